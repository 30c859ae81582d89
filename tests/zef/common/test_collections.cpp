// Stacks, owned collections, trees and the string-array helpers.
#include "zef/common/stringarrayhelpers.h"
#include "zef/common/zefcollection.h"
#include "zef/common/zefcustomstack.h"
#include "zef/common/zeftreedata.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Counts live instances, so a test sees whether the owner freed them.
struct Counted
{
  // Shared by all instances, so a test that relies on it sets it to 0 first.
  static inline int Alive = 0;
  int Value = 0;
  Counted(int v = 0) : Value(v) { ++Alive; }
  Counted(const Counted &o) : Value(o.Value) { ++Alive; }
  // A moved-from object still runs its destructor, so the move constructor has to count as well or
  // the balance would go negative.
  Counted(Counted &&o) noexcept : Value(o.Value) { ++Alive; }
  // Assignment neither creates nor destroys an object and leaves the count alone.
  Counted &operator=(const Counted &) = default;
  ~Counted() { --Alive; }
};

} // namespace

TEST(Collections_Stack, PointerStackIsLastInFirstOut)
{
  TzefCustomStack stack;
  int a = 1, b = 2;
  // On an empty stack Get returns null, while Pop throws.
  EXPECT_EQ(stack.Get(), nullptr);
  EXPECT_THROW(stack.Pop(), EListError);
  stack.Push(&a);
  stack.Push(&b);
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Get(), &b);
  EXPECT_EQ(stack.Pop(), &b);
  EXPECT_EQ(stack.Pop(), &a);
  EXPECT_EQ(stack.Count(), 0);
}

TEST(Collections_Stack, PackagedStackOwnsItsCells)
{
  Counted::Alive = 0;
  {
    TzefPackagedStack<Counted> stack;
    // If this default value stayed alive inside the stack, the count after the three pushes would
    // be 4 instead of 3.
    EXPECT_EQ(stack.Get().Value, 0); // the default value when empty
    stack.Push(Counted(1));
    stack.Push(Counted(2));
    stack.Push(Counted(3));
    EXPECT_EQ(Counted::Alive, 3); // one cell per value, the temporaries are gone
    EXPECT_EQ(stack.Get().Value, 3);
    EXPECT_EQ(stack.Pop().Value, 3);
    // Values 1 and 2 are still stacked here, so the end of the scope has cells to free.
    EXPECT_EQ(stack.Count(), 2);
  }
  EXPECT_EQ(Counted::Alive, 0); // destroying the stack freed the remaining cells
  {
    TzefPackagedStack<QString> stack;
    stack.Push(QStringLiteral("a"));
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_THROW(stack.Pop(), EListError);
  }
}

namespace {

// A collection item with one field to copy, used to check typed access and assignment.
class TNamedItem : public TzefInterfacedCollectionItem
{
public:
  using TzefInterfacedCollectionItem::TzefInterfacedCollectionItem;
  QString Name;
  void Assign(const TCollectionItem &ASource) override
  {
    // The cast also accepts classes derived from TNamedItem. Any other source goes to the base
    // class, which raises EConvertError, as the typed collection test expects.
    if (auto *src = dynamic_cast<const TNamedItem *>(&ASource))
      Name = src->Name;
    else
      TzefInterfacedCollectionItem::Assign(ASource);
  }
};

class INamed
{
public:
  virtual ~INamed() = default;
  virtual QString GetName() const = 0;
};

// Joins the item and the INamed interface in one object, so that QueryInterface has something to
// find; TNamedItem alone does not offer INamed.
class TNamedInterfaceItem : public TNamedItem, public INamed
{
public:
  using TNamedItem::TNamedItem;
  QString GetName() const override { return Name; }
};

// A collection that counts the references handed out of its items.
class TCountingCollection : public TzefCollection<TNamedInterfaceItem>, public IzefRefCounted
{
public:
  // Only a number to look at: reaching zero frees nothing, as the collection is a local variable
  // of the test.
  int Refs = 0;
  int32_t _AddRef() override { return ++Refs; }
  int32_t _Release() override { return --Refs; }
};

} // namespace

TEST(Collections_Collection, TypedItemsSearchAndEnumeration)
{
  TzefCollection<TNamedItem> coll;
  coll.Add()->Name = QStringLiteral("b");
  // Inserting at 0 moves b to index 1, so with c added at the end the order is a, b, c.
  coll.Insert(0)->Name = QStringLiteral("a");
  coll.Add()->Name = QStringLiteral("c");
  ASSERT_EQ(coll.Count(), 3);
  EXPECT_EQ(coll[0]->Name, QStringLiteral("a"));
  EXPECT_EQ(coll.Items(2)->Index(), 2);
  EXPECT_EQ(coll.Items(1)->Collection(), &coll);
  EXPECT_THROW(coll.Items(3), EListError);
  // With three items, 5 lies beyond the end and is refused instead of being treated as an append.
  EXPECT_THROW(coll.Insert(5), EListError);

  EXPECT_EQ(coll.GetItemByFunc([](TNamedItem *i) { return i->Name == QStringLiteral("b"); }), coll[1]);
  EXPECT_EQ(coll.GetItemByFunc([](TNamedItem *) { return false; }), nullptr);

  QString seen;
  // The enumerator starts before the first item, so MoveNext has to succeed before Current is
  // read.
  auto e = coll.GetEnumerator();
  while (e.MoveNext())
    seen += e.Current()->Name;
  EXPECT_EQ(seen, QStringLiteral("abc"));
  EXPECT_FALSE(e.MoveNext()); // stays at the end
  seen.clear();
  for (TNamedItem *item : coll)
    seen += item->Name;
  EXPECT_EQ(seen, QStringLiteral("abc"));

  // An item may exist without a collection; a null owner makes it a free-standing source.
  TNamedItem source(nullptr);
  source.Name = QStringLiteral("x");
  coll.SetItems(1, source);
  EXPECT_EQ(coll[1]->Name, QStringLiteral("x"));
  TCollectionItem plain(nullptr);
  // The source is no TNamedItem, so Assign hands it to the base class, which refuses it.
  EXPECT_THROW(coll[0]->Assign(plain), EConvertError);

  coll.Delete(0);
  EXPECT_EQ(coll[0]->Name, QStringLiteral("x"));
  // The index follows the position: x moved from 1 to 0 when the item before it was deleted.
  EXPECT_EQ(coll[0]->Index(), 0);
}

TEST(Collections_Collection, InterfacedItemsForwardCountingToTheirCollection)
{
  TzefCollection<TNamedInterfaceItem> plain;
  auto *item = plain.Add();
  EXPECT_EQ(item->_AddRef(), -1); // an uncounted owner: no counting at all
  EXPECT_EQ(item->_Release(), -1);
  INamed *named = nullptr;
  EXPECT_EQ(item->QueryInterface(named), S_OK);
  // The cast gives the address of the INamed part, which may differ from that of the item, and
  // QueryInterface must return exactly that address.
  EXPECT_EQ(named, static_cast<INamed *>(item));
  IzefRefCounted *counted = nullptr;
  EXPECT_EQ(item->QueryInterface(counted), S_OK);

  TzefCollection<TNamedItem> other;
  // A dummy value that is never dereferenced; it shows that a failed query sets the pointer to
  // null and does not just leave it.
  INamed *none = reinterpret_cast<INamed *>(1);
  EXPECT_EQ(other.Add()->QueryInterface(none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  TCountingCollection counting;
  auto *c = counting.Add();
  EXPECT_EQ(c->_AddRef(), 1);
  EXPECT_EQ(c->_AddRef(), 2);
  EXPECT_EQ(c->_Release(), 1);
  // The item's calls went up to 2 and back to 1 on the collection's own counter.
  EXPECT_EQ(counting.Refs, 1);
}

namespace {

class TLabelNode : public TzefTreeData
{
public:
  QString Label;
  // New nodes made by AppendChild and AppendSibling come from here, so a tree that starts with a
  // TLabelNode holds only that class. The casts in label and hasLabel depend on it.
  std::unique_ptr<TzefTreeData> _Create() const override { return std::make_unique<TLabelNode>(); }
};

// Names a freshly appended node and returns it with its real type. The cast result is used
// unchecked, so the node must be a TLabelNode.
TLabelNode *label(TzefTreeData *n, const char *text)
{
  auto *l = dynamic_cast<TLabelNode *>(n);
  l->Label = QString::fromLatin1(text);
  return l;
}

// root
//  +- a
//  |  +- a1
//  |  +- a2
//  +- b
struct Tree
{
  // The root is a plain member and owns the nodes below it through their parents. The four
  // pointers only point into the tree and are valid as long as their nodes exist.
  TLabelNode root;
  TLabelNode *a, *a1, *a2, *b;
  Tree()
  {
    root.Label = QStringLiteral("root");
    a = label(root.AppendChild(), "a");
    a1 = label(a->AppendChild(), "a1");
    // A sibling is added under the same parent, so a2 becomes the second child of a.
    a2 = label(a1->AppendSibling(), "a2");
    b = label(a->AppendSibling(), "b");
  }
};

bool hasLabel(TzefTreeData *n, const char *text)
{
  return static_cast<TLabelNode *>(n)->Label == QLatin1String(text);
}

} // namespace

TEST(Collections_Tree, NavigationAndNodeClass)
{
  Tree t;
  EXPECT_EQ(t.root.ChildCount(), 2);
  EXPECT_EQ(t.a->Parent(), &t.root);
  EXPECT_EQ(t.a2->Root(), &t.root);
  EXPECT_EQ(t.root.Root(), &t.root);
  EXPECT_EQ(t.a2->ChildIndex(), 1);
  // Child indexes start at 0; the root is nobody's child and answers -1.
  EXPECT_EQ(t.root.ChildIndex(), -1);
  EXPECT_EQ(t.a->FirstChild(), t.a1);
  EXPECT_EQ(t.a->LastChild(), t.a2);
  EXPECT_EQ(t.b->FirstChild(), nullptr);
  EXPECT_FALSE(t.b->HasChild());
  EXPECT_EQ(t.a1->NextSibling(), t.a2);
  EXPECT_EQ(t.a2->NextSibling(), nullptr);
  EXPECT_EQ(t.a1->PrevSibling(), nullptr);
  EXPECT_EQ(t.b->PrevSibling(), t.a);
  EXPECT_EQ(t.a2->FirstSibling(), t.a1);
  EXPECT_EQ(t.a1->LastSibling(), t.a2);
  // Stepping past either end gives null, but the first sibling of a root is the root itself.
  EXPECT_EQ(t.root.FirstSibling(), &t.root);
  EXPECT_EQ(t.root.NextSibling(), nullptr);
  EXPECT_EQ(t.root.GetChildren(1), t.b);
  EXPECT_THROW(t.root.GetChildren(2), EListError);

  try {
    // A sibling of the root would be a second root.
    t.root.AppendSibling();
    FAIL();
  } catch (const ETreeDataException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Only one root element allowed!"));
  }
}

TEST(Collections_Tree, FindIsDepthFirstAndSkipsTheRoot)
{
  Tree t;
  QStringList order;
  // The search covers the whole tree even when started from the leaf a2. Returning false for each
  // node keeps it going, so the full visiting order is recorded.
  EXPECT_EQ(t.a2->Find([&](TzefTreeData *n) {
    order << static_cast<TLabelNode *>(n)->Label;
    return false;
  }), nullptr);
  EXPECT_EQ(order, QStringList({"a", "a1", "a2", "b"}));
  EXPECT_EQ(t.b->Find([](TzefTreeData *n) { return hasLabel(n, "a2"); }), t.a2);
  // The label exists, but the root is never passed to the function, so nothing matches.
  EXPECT_EQ(t.a->Find([](TzefTreeData *n) { return hasLabel(n, "root"); }), nullptr);
}

TEST(Collections_Tree, MoveRemoveAndDelete)
{
  Tree t;
  // The argument is the new parent. The tree becomes root, b, a, with a1 and a2 still under a.
  t.a->Move(t.b);
  EXPECT_EQ(t.a->Parent(), t.b);
  EXPECT_EQ(t.root.ChildCount(), 1);
  EXPECT_EQ(t.b->ChildCount(), 1);
  EXPECT_EQ(t.a->ChildCount(), 2); // the subtree came along
  EXPECT_EQ(t.a1->Root(), &t.root);

  // a node cannot go under its own subtree, and a root has no parent to leave
  EXPECT_THROW(t.b->Move(t.a1), ETreeDataException);
  // The refused move has changed nothing: b is still under the root.
  EXPECT_EQ(t.b->Parent(), &t.root);
  EXPECT_THROW(t.root.Move(t.a), ETreeDataException);

  // Ownership passes to the caller, so a1 stays valid only because removed holds it.
  std::unique_ptr<TzefTreeData> removed = t.a->RemoveChild(t.a1);
  ASSERT_EQ(removed.get(), t.a1);
  EXPECT_EQ(removed->Parent(), nullptr);
  EXPECT_EQ(t.a->ChildCount(), 1);
  // A node that is not a direct child gives a null result, not an exception.
  EXPECT_EQ(t.a->RemoveChild(t.b), nullptr); // not a child of a
  EXPECT_THROW(t.a->AddChild(std::unique_ptr<TzefTreeData>()), ETreeDataException);
  // The result is the new child's index: b is at 0, so a1 gets 1.
  EXPECT_EQ(t.root.AddChild(std::move(removed)), 1);
  EXPECT_EQ(t.a1->Parent(), &t.root);

  // From here on a, a1, a2 and b point to freed nodes; only the root may still be used.
  t.root.DeleteChildrens();
  EXPECT_EQ(t.root.ChildCount(), 0);
  EXPECT_EQ(t.root.Find([](TzefTreeData *) { return true; }), nullptr);
}

TEST(Collections_StringArrays, JoinIndexAndDelete)
{
  const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
  EXPECT_EQ(JoinStrings(ab, QStringLiteral(";"), false), QStringLiteral("a;b"));
  EXPECT_EQ(JoinStrings(ab, QStringLiteral(";"), true), QStringLiteral("\"a\";\"b\""));
  // Quotes inside a quoted item are doubled, so they can be told from the enclosing ones.
  EXPECT_EQ(JoinStrings({QStringLiteral("say \"hi\"")}, QStringLiteral(","), true), QStringLiteral("\"say \"\"hi\"\"\""));
  EXPECT_EQ(JoinStrings({}, QStringLiteral(";"), true), QString());

  const QStringList items{QStringLiteral("x"), QStringLiteral("Y"), QStringLiteral("y"), QStringLiteral("y")};
  // 99 is neither a valid index nor -1, so both calls below show that the function writes the
  // index, found or not.
  int index = 99;
  EXPECT_TRUE(StringArrayIndexOf(items, QStringLiteral("y"), index));
  EXPECT_EQ(index, 2); // the first exact match; "Y" differs in case
  EXPECT_FALSE(StringArrayIndexOf(items, QStringLiteral("z"), index));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(IndexOfString(items, QStringLiteral("Y")), 1);
  EXPECT_EQ(IndexOfString({}, QStringLiteral("Y")), -1);

  QStringList one{QStringLiteral("a")};
  DeleteArrayItem(one, 0);
  EXPECT_TRUE(one.isEmpty());
  QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  // Indexes outside the list, here -1 and the size 3, are ignored and leave the list as it was.
  DeleteArrayItem(three, -1);
  DeleteArrayItem(three, 3);
  EXPECT_EQ(three.size(), 3);
  DeleteArrayItem(three, 1);
  EXPECT_EQ(three, QStringList({"a", "c"}));
}
