/*
 * Builds and rearranges an ordered tree in which each node owns its children through FChildrens
 * and points back to its parent through FParent without owning it. Nodes enter through AddChild,
 * which sets both links, and leave through RemoveChild, which undoes both. Move joins the two, and
 * the Append methods create a node and then hand it over. Sibling lookups rest on ChildIndex, a
 * linear scan of the parent's list, while Find climbs to the root and walks down.
 */
#include "zeftreedata.h"

namespace zef {

int TzefTreeData::AddChild(std::unique_ptr<TzefTreeData> AData)
{
  if (!AData)
    ZEF_RAISE(ETreeDataException, QStringLiteral("Cannot add a missing node!"));
  if (AData->FParent)
    ZEF_RAISE(ETreeDataException, QStringLiteral("The node already has a parent!"));
  // A node under its own subtree would form a cycle and be freed twice.
  for (const TzefTreeData *n = this; n; n = n->FParent)
    if (n == AData.get())
      ZEF_RAISE(ETreeDataException, QStringLiteral("A node cannot become a child of its own subtree!"));
  // The parent is set before the push, because std::move leaves AData empty.
  AData->FParent = this;
  FChildrens.push_back(std::move(AData));
  return ChildCount() - 1;
}

TzefTreeData *TzefTreeData::AppendChild()
{
  auto node = _Create();
  // The raw pointer is taken first, since AddChild empties node; the tree keeps the ownership.
  TzefTreeData *raw = node.get();
  AddChild(std::move(node));
  return raw;
}

TzefTreeData *TzefTreeData::AppendSibling()
{
  if (!FParent)
    ZEF_RAISE(ETreeDataException, QStringLiteral("Only one root element allowed!"));
  auto node = _Create();
  TzefTreeData *raw = node.get();
  FParent->AddChild(std::move(node));
  return raw;
}

std::unique_ptr<TzefTreeData> TzefTreeData::RemoveChild(TzefTreeData *AChildData)
{
  for (auto it = FChildrens.begin(); it != FChildrens.end(); ++it) {
    if (it->get() == AChildData) {
      // Ownership leaves the slot before the erase, which would otherwise free the node with its
      // subtree.
      std::unique_ptr<TzefTreeData> child = std::move(*it);
      FChildrens.erase(it);
      child->FParent = nullptr;
      return child;
    }
  }
  return nullptr;
}

void TzefTreeData::Move(TzefTreeData *DestData)
{
  if (!DestData)
    ZEF_RAISE(ETreeDataException, QStringLiteral("Cannot move a node to a missing parent!"));
  // A root belongs to its creator, not to a parent, so it cannot be handed to another node.
  if (!FParent)
    ZEF_RAISE(ETreeDataException, QStringLiteral("Cannot move a root element!"));
  // The checks come before RemoveChild, so a refused move leaves the tree as it was. Moving to the
  // present parent makes the node last: moving A in A, B, C gives B, C, A.
  for (const TzefTreeData *n = DestData; n; n = n->FParent)
    if (n == this)
      ZEF_RAISE(ETreeDataException, QStringLiteral("A node cannot become a child of its own subtree!"));
  DestData->AddChild(FParent->RemoveChild(this));
}

void TzefTreeData::DeleteChildrens()
{
  FChildrens.clear();
}

TzefTreeData *TzefTreeData::findIn(const TzefTreeData *node, const TzefTreeSearch &search)
{
  for (const auto &child : node->FChildrens) {
    // A node is tested before its descendants, and the first match ends the search.
    if (search(child.get()))
      return child.get();
    if (TzefTreeData *found = findIn(child.get(), search))
      return found;
  }
  return nullptr;
}

TzefTreeData *TzefTreeData::Find(const TzefTreeSearch &ATreeSearch) const
{
  return findIn(Root(), ATreeSearch);
}

TzefTreeData *TzefTreeData::GetChildren(int Index) const
{
  if (Index < 0 || Index >= ChildCount())
    ZEF_RAISE(EListError, QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FChildrens[size_t(Index)].get();
}

TzefTreeData *TzefTreeData::Root() const
{
  const TzefTreeData *n = this;
  while (n->FParent)
    n = n->FParent;
  return const_cast<TzefTreeData *>(n);
}

int TzefTreeData::ChildIndex() const
{
  if (!FParent)
    return -1;
  for (size_t i = 0; i < FParent->FChildrens.size(); ++i)
    if (FParent->FChildrens[i].get() == this)
      return int(i);
  return -1;
}

TzefTreeData *TzefTreeData::NextSibling() const
{
  const int i = ChildIndex();
  // A root has index -1, so this test also keeps a null FParent from being used.
  if (i < 0 || i + 1 >= FParent->ChildCount())
    return nullptr;
  return FParent->GetChildren(i + 1);
}

TzefTreeData *TzefTreeData::PrevSibling() const
{
  const int i = ChildIndex();
  if (i <= 0)
    return nullptr;
  return FParent->GetChildren(i - 1);
}

TzefTreeData *TzefTreeData::FirstSibling() const
{
  return FParent ? FParent->FirstChild() : const_cast<TzefTreeData *>(this);
}

TzefTreeData *TzefTreeData::LastSibling() const
{
  return FParent ? FParent->LastChild() : const_cast<TzefTreeData *>(this);
}

} // namespace zef
