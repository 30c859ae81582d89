#pragma once

#include "listerror.h"

#include <QList>
#include <memory>
#include <utility>

namespace zef {

// A last-in-first-out stack of untyped pointers; it owns nothing.
class TzefCustomStack
{
public:
  TzefCustomStack() = default;
  TzefCustomStack(const TzefCustomStack &) = delete;
  TzefCustomStack &operator=(const TzefCustomStack &) = delete;
  virtual ~TzefCustomStack() { Clear(); }

  int Count() const { return int(FList.size()); }

  // Not virtual: the typed stack below answers the same calls with its own value type.
  void Push(void *AValue) { FList.append(AValue); }
  // EListError on an empty stack.
  void *Pop();
  // The top entry, nullptr when the stack is empty.
  void *Get() const { return FList.isEmpty() ? nullptr : FList.last(); }

  // Pops until empty; a derived stack frees its cells in DiscardTop.
  void Clear()
  {
    while (Count() > 0)
      DiscardTop();
  }

protected:
  virtual void DiscardTop() { Pop(); }

private:
  QList<void *> FList;
};

inline void *TzefCustomStack::Pop()
{
  if (FList.isEmpty())
    ZEF_RAISE(EListError, QStringLiteral("List index out of bounds (%1)").arg(FList.size() - 1));
  return FList.takeLast();
}

// A typed stack: each value is copied into a cell that the stack owns until it is popped.
template <class T>
class TzefPackagedStack : public TzefCustomStack
{
public:
  struct TStackObject
  {
    T Value;
  };

  TzefPackagedStack() = default;
  // The base destructor cannot reach DiscardTop of this class any more, so the cells
  // are freed here.
  ~TzefPackagedStack() override { Clear(); }

  void Push(const T &AValue)
  {
    auto cell = std::make_unique<TStackObject>(TStackObject{AValue});
    TzefCustomStack::Push(cell.get());
    cell.release(); // owned by the stack now
  }

  // The top value; the cell is freed. EListError on an empty stack.
  T Pop()
  {
    std::unique_ptr<TStackObject> cell(static_cast<TStackObject *>(TzefCustomStack::Pop()));
    return std::move(cell->Value);
  }

  // The top value, T() when the stack is empty.
  T Get() const
  {
    const auto *cell = static_cast<const TStackObject *>(TzefCustomStack::Get());
    return cell ? cell->Value : T();
  }

protected:
  void DiscardTop() override { (void)Pop(); }
};

} // namespace zef
