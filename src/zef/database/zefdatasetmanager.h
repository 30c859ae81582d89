#pragma once

// Named groups of data sets: activating a group opens its data sets and closes those of
// the previous group that the new one does not need.

#include "zefdataset.h"
#include "zef/common/zefexception.h"

#include <memory>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(EDatasetManagerException, Exception)

class TzefGroupDataSets;

class TzefGroupDataSet
{
public:
  explicit TzefGroupDataSet(TzefGroupDataSets *ACollection) : FCollection(ACollection) {}
  TzefDataSet *DataSet() const { return FDataSet; }
  // EDatasetManagerException when another item of the group holds the data set.
  void SetDataSet(TzefDataSet *ADataSet);
  bool Active() const { return FDataSet && FDataSet->Active(); }
  void SetActive(bool AValue);
  QString DisplayName() const;

private:
  TzefGroupDataSets *FCollection;
  TzefDataSet *FDataSet = nullptr;
};

class TzefGroupDataSets
{
public:
  TzefGroupDataSet &Add();
  int Count() const { return int(FItems.size()); }
  TzefGroupDataSet &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  int IndexOf(const TzefGroupDataSet *AItem) const;
  TzefGroupDataSet *GetGroupDataSet(const TzefDataSet *ADataSet) const;
  bool Active() const;
  void SetActive(bool AValue);

private:
  std::vector<std::unique_ptr<TzefGroupDataSet>> FItems;
};

class TzefDataSetGroups;

class TzefDataSetGroup
{
public:
  TzefDataSetGroup(TzefDataSetGroups *ACollection, QString AName) : FCollection(ACollection), FName(std::move(AName)) {}
  const QString &Name() const { return FName; }
  // Empty names and names of other groups (ignoring case) are refused.
  void SetName(const QString &AName);
  TzefGroupDataSets &DataSets() { return FDataSets; }
  const TzefGroupDataSets &DataSets() const { return FDataSets; }
  QString DisplayName() const { return FName; }

private:
  TzefDataSetGroups *FCollection;
  QString FName;
  TzefGroupDataSets FDataSets;
};

class TzefDataSetGroups
{
public:
  // A new group named "Group" and one more than the largest number in use.
  TzefDataSetGroup &Add();
  TzefDataSetGroup &Add(const QString &AName);
  QString GetNextGroupName() const;
  TzefDataSetGroup *GetDataSetGroup(const QString &AName) const;
  int Count() const { return int(FItems.size()); }
  TzefDataSetGroup &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }

private:
  std::vector<std::unique_ptr<TzefDataSetGroup>> FItems;
};

class TzefDataSetManager
{
public:
  TzefDataSetGroups &DataSetGroups() { return FGroups; }
  TzefDataSetGroup *ActiveGroup() const { return FActiveGroup; }
  void SetActiveGroup(TzefDataSetGroup *AGroup);
  QString ActiveGroupName() const { return FActiveGroup ? FActiveGroup->Name() : QString(); }
  void SetActiveGroupName(const QString &AName) { SetActiveGroup(FGroups.GetDataSetGroup(AName)); }

private:
  TzefDataSetGroups FGroups;
  TzefDataSetGroup *FActiveGroup = nullptr;
};

} // namespace zef
