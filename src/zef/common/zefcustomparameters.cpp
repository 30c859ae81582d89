/*
 * Keeps named values in named groups in memory and copies them to and from a storage. DefineGroup
 * sorts groups by name without regard to case, and a group's id is simply its position; a group
 * gets its parameter list at the first write. The overloads that take names resolve them to ids
 * and end in the id versions, where the checks are. A write that changes a value sets FModified,
 * without which Store does nothing; Store and Restore clear it. The file and database methods only
 * pick the storage and the form.
 */
#include "zefcustomparameters.h"

namespace zef {

ZEF_RTTI_DEFINE_CLASS(TzefStorageProperties, "zef.components.parameters") {}
ZEF_RTTI_DEFINE_CLASS(TzefFileStorageProperties, "zef.components.parameters")
{
  b.Field(QStringLiteral("FStorageName"), &Self::FStorageName);
}
ZEF_RTTI_DEFINE_CLASS(TzefINIStorageProperties, "zef.components.parameters") {}
ZEF_RTTI_DEFINE_CLASS(TzefXMLStorageProperties, "zef.components.parameters") {}
ZEF_RTTI_DEFINE_CLASS(TzefJSONStorageProperties, "zef.components.parameters")
{
  b.Field(QStringLiteral("FCompress"), &Self::FCompress);
}
ZEF_RTTI_DEFINE_CLASS(TzefJSONDBStorageProperties, "zef.components.parameters")
{
  b.Field(QStringLiteral("FFieldName"), &Self::FFieldName);
  b.Field(QStringLiteral("FCompress"), &Self::FCompress);
}
ZEF_RTTI_DEFINE_CLASS(TzefXMLDBStorageProperties, "zef.components.parameters")
{
  b.Field(QStringLiteral("FFieldName"), &Self::FFieldName);
}

namespace {
// Detects changes for WriteParameter. The types must match first, so a number 1 replaced by the
// text "1" counts as a change; a pair whose comparison throws counts as different too, which at
// worst causes one extra save.
bool sameValue(const Variant &a, const Variant &b)
{
  if (a.Type() != b.Type())
    return false;
  try {
    return Variant::SameValue(a, b);
  } catch (const Exception &) {
    return false;
  }
}
} // namespace

TzefCustomParameters::TzefCustomParameters(QObject *AOwner) : QObject(AOwner) {}

TzefCustomParameters::~TzefCustomParameters() { ClearParams(); }

// Finds the group or inserts it at its sorted place, and returns the position. An insertion moves
// later groups up: with only "B" present its id is 0, and after DefineGroup("A") A is 0 and B is
// 1. Ids kept from before must be looked up again with GetGroupID.
int TzefCustomParameters::DefineGroup(const QString &AGroupName)
{
  auto it = FGroups.begin();
  while (it != FGroups.end() && it->Name.compare(AGroupName, Qt::CaseInsensitive) < 0)
    ++it;
  // The scan stopped at the first name not less than AGroupName, so an equal name can only be
  // here. "colors" finds "Colors", and the first spelling is kept.
  if (it != FGroups.end() && it->Name.compare(AGroupName, Qt::CaseInsensitive) == 0)
    return int(it - FGroups.begin());
  it = FGroups.insert(it, TGroup{AGroupName, nullptr});
  return int(it - FGroups.begin());
}

int TzefCustomParameters::GetGroupID(const QString &GroupName) const
{
  for (size_t i = 0; i < FGroups.size(); ++i)
    if (FGroups[i].Name.compare(GroupName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// Unknown group names arrive here as -1 from GetGroupID, so this check is also what rejects them.
void TzefCustomParameters::CheckGroup(int AGroupID) const
{
  if (AGroupID < 0 || AGroupID >= GroupCount())
    ZEF_RAISE(EzefParameterError, QStringLiteral("A paraméter csoport \"%1\" nem létezik!").arg(AGroupID));
}

QString TzefCustomParameters::GetGroupName(int GroupID) const
{
  CheckGroup(GroupID);
  return FGroups[size_t(GroupID)].Name;
}

int TzefCustomParameters::GetParamCount(int GroupID) const
{
  CheckGroup(GroupID);
  const auto &p = FGroups[size_t(GroupID)].Params;
  return p ? int(p->size()) : 0;
}

QString TzefCustomParameters::GetParamName(int GroupID, int Index) const
{
  // GetParamCount is 0 for a group that has no list yet, so every index raises here and the null
  // Params below is never dereferenced.
  if (Index < 0 || Index >= GetParamCount(GroupID))
    ZEF_RAISE(EzefParameterError, QStringLiteral("A paraméter \"%1\" nem létezik!").arg(Index));
  return (*FGroups[size_t(GroupID)].Params)[size_t(Index)].first;
}

// Scans the whole list instead of relying on the sort order, since SetGroupParams can put in a
// list in another order.
int TzefCustomParameters::FindParam(const TzefParamList &list, const QString &name) const
{
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].first.compare(name, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

void TzefCustomParameters::WriteParameter(int AGroupID, const QString &AParamName, const Variant &AValue)
{
  CheckGroup(AGroupID);
  auto &params = FGroups[size_t(AGroupID)].Params;
  if (!params)
    params = std::make_unique<TzefParamList>();
  int at = FindParam(*params, AParamName);
  if (at < 0) {
    auto it = params->begin();
    while (it != params->end() && it->first.compare(AParamName, Qt::CaseInsensitive) < 0)
      ++it;
    // A new parameter starts as an empty Variant, so the comparison below finds a first value of
    // another type different and sets FModified.
    const auto inserted = params->insert(it, {AParamName, Variant()});
    at = int(inserted - params->begin());
  }
  Variant &stored = (*params)[size_t(at)].second;
  if (!sameValue(stored, AValue))
    FModified = true;
  stored = AValue;
}

void TzefCustomParameters::WriteParameter(const QString &AGroup, const QString &AParamName, const Variant &AValue)
{
  WriteParameter(GetGroupID(AGroup), AParamName, AValue);
}

// Id 0 is the group that sorts first, not the one defined first; "Parameters" is created only when
// there is no group at all.
void TzefCustomParameters::WriteParameter(const QString &AParamName, const Variant &AValue)
{
  if (FGroups.empty())
    DefineGroup(QStringLiteral("Parameters"));
  WriteParameter(0, AParamName, AValue);
}

// A missing parameter gives an empty Variant, while a missing group raises.
Variant TzefCustomParameters::ReadParameter(int AGroupID, const QString &AParamName) const
{
  CheckGroup(AGroupID);
  const auto &params = FGroups[size_t(AGroupID)].Params;
  if (!params)
    return Variant();
  const int at = FindParam(*params, AParamName);
  return at < 0 ? Variant() : (*params)[size_t(at)].second;
}

Variant TzefCustomParameters::ReadParameter(const QString &AGroupName, const QString &AParamName) const
{
  return ReadParameter(GetGroupID(AGroupName), AParamName);
}

Variant TzefCustomParameters::ReadParameter(const QString &AParamName) const
{
  if (FGroups.empty())
    ZEF_RAISE(Exception, QStringLiteral("No group defined!"));
  return ReadParameter(0, AParamName);
}

void TzefCustomParameters::DeleteParameter(int AGroupID, const QString &AParamName)
{
  CheckGroup(AGroupID);
  auto &params = FGroups[size_t(AGroupID)].Params;
  const int at = params ? FindParam(*params, AParamName) : -1;
  if (at < 0)
    ZEF_RAISE(EzefParameterError, QStringLiteral("A paraméter \"%1\" nem létezik!").arg(-1));
  params->erase(params->begin() + at);
  FModified = true;
}

void TzefCustomParameters::ClearParams() { FGroups.clear(); }

void TzefCustomParameters::GetGroupParams(int AGroupID, TzefParamList *AParams) const
{
  CheckGroup(AGroupID);
  if (!AParams)
    return;
  AParams->clear();
  if (const auto &params = FGroups[size_t(AGroupID)].Params)
    *AParams = *params;
}

void TzefCustomParameters::SetGroupParams(int AGroupID, const TzefParamList *AParams)
{
  CheckGroup(AGroupID);
  auto &params = FGroups[size_t(AGroupID)].Params;
  if (!AParams || !params)
    return;
  *params = *AParams;
}

bool TzefCustomParameters::GetGroupNames(QStringList &AList)
{
  AList.clear();
  for (const TGroup &g : FGroups)
    AList << g.Name;
  return true;
}

// An unknown group gives an empty list here rather than an exception, which is why the id is
// tested instead of passed to CheckGroup.
bool TzefCustomParameters::GetParamNames(const QString &AGroupName, QStringList &AList)
{
  AList.clear();
  const int id = GetGroupID(AGroupName);
  if (id >= 0 && FGroups[size_t(id)].Params)
    for (const auto &p : *FGroups[size_t(id)].Params)
      AList << p.first;
  return true;
}

Variant TzefCustomParameters::GetValue(const QString &AGroupName, const QString &AParamName)
{
  return ReadParameter(AGroupName, AParamName);
}

uint16_t TzefCustomParameters::GetValueType(const QString &AGroupName, const QString &AParamName)
{
  return ReadParameter(AGroupName, AParamName).Type();
}

void TzefCustomParameters::SetValue(const QString &AGroupName, const QString &AParamName, const Variant &AValue)
{
  WriteParameter(AGroupName, AParamName, AValue);
}

void TzefCustomParameters::Store(TzefStorage &AStorage, TzefStorageForm AForm)
{
  // Without a change since the last Store or Restore nothing is written, whatever the storage or
  // form.
  if (!FModified)
    return;
  AStorage.StoreTo(this, AForm);
  // Reached only when StoreTo did not throw, so a save that raises leaves the flag set and the
  // next Store tries again.
  FModified = false;
}

void TzefCustomParameters::Restore(TzefStorage &AStorage, TzefStorageForm AForm)
{
  AStorage.RestoreFrom(this, AForm);
  // Any WriteParameter made during the restore can set the flag; clearing it last marks the
  // restored values as unchanged.
  FModified = false;
}

void TzefCustomParameters::StoreToIniFile(const QString &AStorageName)
{
  TzefStorage s(AStorageName);
  Store(s, TzefStorageForm::sfIni);
}

void TzefCustomParameters::StoreToXMLFile(const QString &AStorageName)
{
  TzefStorage s(AStorageName);
  Store(s, TzefStorageForm::sfXML);
}

void TzefCustomParameters::StoreToJSONFile(const QString &AStorageName, bool ACompress)
{
  TzefStorage s(AStorageName, ACompress);
  Store(s, TzefStorageForm::sfJSON);
}

void TzefCustomParameters::StoreToXMLDB(const QString &AFieldName, IzefStorageDataSet *ADataSet)
{
  TzefStorage s(AFieldName, ADataSet);
  Store(s, TzefStorageForm::sfXMLDB);
}

void TzefCustomParameters::StoreToJSONDB(const QString &AFieldName, IzefStorageDataSet *ADataSet, bool ACompress)
{
  TzefStorage s(AFieldName, ADataSet, ACompress);
  Store(s, TzefStorageForm::sfJSONDB);
}

void TzefCustomParameters::RestoreFromIniFile(const QString &AStorageName)
{
  TzefStorage s(AStorageName);
  Restore(s, TzefStorageForm::sfIni);
}

void TzefCustomParameters::RestoreFromXMLFile(const QString &AStorageName)
{
  TzefStorage s(AStorageName);
  Restore(s, TzefStorageForm::sfXML);
}

// Unlike StoreToJSONFile, no compression argument is given when reading.
void TzefCustomParameters::RestoreFromJSONFile(const QString &AStorageName)
{
  TzefStorage s(AStorageName);
  Restore(s, TzefStorageForm::sfJSON);
}

void TzefCustomParameters::RestoreFromXMLDB(const QString &AFieldName, IzefStorageDataSet *ADataSet)
{
  TzefStorage s(AFieldName, ADataSet);
  Restore(s, TzefStorageForm::sfXMLDB);
}

void TzefCustomParameters::RestoreFromJSONDB(const QString &AFieldName, IzefStorageDataSet *ADataSet)
{
  TzefStorage s(AFieldName, ADataSet);
  Restore(s, TzefStorageForm::sfJSONDB);
}

} // namespace zef
