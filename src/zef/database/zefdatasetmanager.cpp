/*
 * Switches whole groups of data sets on and off and keeps group names and the data sets within a
 * group unique. The manager owns the groups, a group owns its items, and an item only points to a
 * data set, so one data set may belong to several groups. SetActiveGroup walks the items of the
 * new and the previous group and drives the data sets through them.
 */
#include "zefdatasetmanager.h"

namespace zef {

// Null detaches the item. The duplicate check runs before the assignment, so a refused data set
// leaves the old one in place.
void TzefGroupDataSet::SetDataSet(TzefDataSet *ADataSet)
{
  if (ADataSet == FDataSet)
    return;
  if (ADataSet && FCollection)
    if (auto *other = FCollection->GetGroupDataSet(ADataSet); other && other != this)
      ZEF_RAISE(EDatasetManagerException,
                QStringLiteral("Ez a dataset (%1) már létezik a groupban!").arg(ADataSet->Name));
  FDataSet = ADataSet;
}

void TzefGroupDataSet::SetActive(bool AValue)
{
  if (FDataSet)
    FDataSet->SetActive(AValue);
}

QString TzefGroupDataSet::DisplayName() const
{
  if (FDataSet)
    return FDataSet->Name;
  return QStringLiteral("Unknown") + QString::number(FCollection ? FCollection->IndexOf(this) : 0);
}

TzefGroupDataSet &TzefGroupDataSets::Add()
{
  FItems.push_back(std::make_unique<TzefGroupDataSet>(this));
  return *FItems.back();
}

int TzefGroupDataSets::IndexOf(const TzefGroupDataSet *AItem) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AItem)
      return int(i);
  return -1;
}

TzefGroupDataSet *TzefGroupDataSets::GetGroupDataSet(const TzefDataSet *ADataSet) const
{
  for (const auto &i : FItems)
    if (i->DataSet() == ADataSet)
      return i.get();
  return nullptr;
}

// An empty group counts as active, while an item without a data set makes the whole group
// inactive.
bool TzefGroupDataSets::Active() const
{
  for (const auto &i : FItems)
    if (!i->Active())
      return false;
  return true;
}

void TzefGroupDataSets::SetActive(bool AValue)
{
  for (auto &i : FItems)
    i->SetActive(AValue);
}

void TzefDataSetGroup::SetName(const QString &AName)
{
  if (AName == FName)
    return;
  if (AName.isEmpty())
    ZEF_RAISE(EDatasetManagerException, QStringLiteral("A \"Name\" property nem lehet üres!"));
  if (FCollection)
    if (auto *other = FCollection->GetDataSetGroup(AName); other && other != this)
      ZEF_RAISE(EDatasetManagerException, QStringLiteral("Ez a csoport (%1) már létezik!").arg(AName));
  FName = AName;
}

QString TzefDataSetGroups::GetNextGroupName() const
{
  int largest = 0;
  for (const auto &g : FItems)
    if (g->Name().contains(QStringLiteral("GROUP"), Qt::CaseInsensitive)) {
      bool ok = false;
      // The number is read from a fixed position, right after a leading five-letter word: "Group2"
      // and "group10" give 2 and 10, so the next name is "Group11". "Group" alone gives no number
      // and is passed over.
      const int n = g->Name().mid(5, 10).toInt(&ok); // characters 6 to 15
      if (ok && n > largest)
        largest = n;
    }
  return QStringLiteral("Group") + QString::number(largest + 1);
}

TzefDataSetGroup &TzefDataSetGroups::Add() { return Add(GetNextGroupName()); }

TzefDataSetGroup &TzefDataSetGroups::Add(const QString &AName)
{
  // The group starts under a generated name and SetName then checks the wanted one against the
  // other groups. If it refuses, the last item is this group and is removed again.
  auto group = std::make_unique<TzefDataSetGroup>(this, GetNextGroupName());
  auto &ref = *group;
  FItems.push_back(std::move(group));
  try {
    ref.SetName(AName);
  } catch (...) {
    FItems.pop_back();
    throw;
  }
  return ref;
}

TzefDataSetGroup *TzefDataSetGroups::GetDataSetGroup(const QString &AName) const
{
  for (const auto &g : FItems)
    if (g->Name().compare(AName, Qt::CaseInsensitive) == 0)
      return g.get();
  return nullptr;
}

void TzefDataSetManager::SetActiveGroup(TzefDataSetGroup *AGroup)
{
  if (AGroup == FActiveGroup)
    return;
  // The new group opens first: if that throws, FActiveGroup is unchanged and nothing has been
  // closed. Going from {x, y} to {y, z} opens y and z, then closes only x.
  if (AGroup)
    for (int i = 0; i < AGroup->DataSets().Count(); ++i)
      AGroup->DataSets().Items(i).SetActive(true);
  if (FActiveGroup)
    for (int i = 0; i < FActiveGroup->DataSets().Count(); ++i) {
      auto &item = FActiveGroup->DataSets().Items(i);
      if (!AGroup || !AGroup->DataSets().GetGroupDataSet(item.DataSet()))
        item.SetActive(false);
    }
  FActiveGroup = AGroup;
}

} // namespace zef
