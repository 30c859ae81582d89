#pragma once

#include "listerror.h"

#include <functional>
#include <memory>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(ETreeDataException, Exception)

// A node of an ordered tree. A node owns its children; a root is owned by whoever made
// it. Derived node classes override _Create so that AppendChild and AppendSibling make
// nodes of their own class.
class TzefTreeData
{
public:
  using TzefTreeSearch = std::function<bool(TzefTreeData *)>;

  TzefTreeData() = default;
  TzefTreeData(const TzefTreeData &) = delete;
  TzefTreeData &operator=(const TzefTreeData &) = delete;
  virtual ~TzefTreeData() = default; // frees the subtree

  // A new, parentless node of this node's class.
  virtual std::unique_ptr<TzefTreeData> _Create() const { return std::make_unique<TzefTreeData>(); }

  // Takes AData over as the last child; returns its position. ETreeDataException when
  // AData already has a parent or would become its own ancestor.
  int AddChild(std::unique_ptr<TzefTreeData> AData);
  TzefTreeData *AppendChild();
  // A new last child of the parent; ETreeDataException "Only one root element allowed!" on a root.
  TzefTreeData *AppendSibling();
  // Takes a child out of the list and clears its parent; the caller owns it then.
  // nullptr when AChildData is not a child of this node.
  std::unique_ptr<TzefTreeData> RemoveChild(TzefTreeData *AChildData);
  // Moves this node (with its subtree) to the end of DestData's children.
  void Move(TzefTreeData *DestData);
  void DeleteChildrens();
  // Depth first from the root, children in order; the root itself is not tested.
  TzefTreeData *Find(const TzefTreeSearch &ATreeSearch) const;
  // EListError for a position the node does not have.
  TzefTreeData *GetChildren(int Index) const;

  TzefTreeData *Parent() const { return FParent; }
  TzefTreeData *Root() const;
  int ChildCount() const { return int(FChildrens.size()); }
  bool HasChild() const { return ChildCount() > 0; }
  int ChildIndex() const; // -1 for a root
  TzefTreeData *FirstChild() const { return FChildrens.empty() ? nullptr : FChildrens.front().get(); }
  TzefTreeData *LastChild() const { return FChildrens.empty() ? nullptr : FChildrens.back().get(); }
  TzefTreeData *NextSibling() const;
  TzefTreeData *PrevSibling() const;
  TzefTreeData *FirstSibling() const;
  TzefTreeData *LastSibling() const;

private:
  static TzefTreeData *findIn(const TzefTreeData *node, const TzefTreeSearch &search);

  std::vector<std::unique_ptr<TzefTreeData>> FChildrens;
  TzefTreeData *FParent = nullptr;
};

} // namespace zef
