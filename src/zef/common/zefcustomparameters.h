/*
 * Keeps parameters as groups in one vector, where a group's position is its identifier and each
 * group holds a list of name and value pairs. Callers reach a value through the group's position,
 * through its name, or with no group given. The object also presents its content as an
 * IzefStoredObject, and one private pair, Store and Restore, takes any TzefStorage together with a
 * storage form. The TzefStorageProperties classes at the end hold no parameters; they only
 * describe a place and format matching the public StoreTo and RestoreFrom methods.
 */
#pragma once

// Named values in named groups, kept in memory and stored through TzefStorage to an INI,
// JSON or XML file or to a JSON or XML text in a database field.

#include "rtti.h"
#include "storage.h"
#include "variant.h"

#include <QObject>
#include <memory>
#include <utility>
#include <vector>

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefParameterError, Exception)

using TzefParamList = std::vector<std::pair<QString, Variant>>;

// QObject has to stay the first base class, because moc requires it when a class has several
// bases.
class TzefCustomParameters : public QObject, public IzefStoredObject
{
  Q_OBJECT
public:
  explicit TzefCustomParameters(QObject *AOwner = nullptr);
  ~TzefCustomParameters() override;

  // Groups are kept sorted (case-insensitive); an identifier is a position, so defining
  // a group can move the ones that sort after it.
  int DefineGroup(const QString &AGroupName);
  // The result is good only until the next DefineGroup. With groups "A" and "C" at 0 and 1,
  // defining "B" makes "C" number 2, so a kept 1 would then mean "B".
  int GetGroupID(const QString &GroupName) const;
  QString GetGroupName(int GroupID) const;
  int GetParamCount(int GroupID) const;
  QString GetParamName(int GroupID, int Index) const;
  int GroupCount() const { return int(FGroups.size()); }
  bool Modified() const { return FModified; }
  // Public, so a caller can set or clear the flag without touching a value.
  void SetModified(bool v) { FModified = v; }

  void WriteParameter(int AGroupID, const QString &AParamName, const Variant &AValue);
  void WriteParameter(const QString &AGroup, const QString &AParamName, const Variant &AValue);
  void WriteParameter(const QString &AParamName, const Variant &AValue);
  Variant ReadParameter(int AGroupID, const QString &AParamName) const;
  Variant ReadParameter(const QString &AGroupName, const QString &AParamName) const;
  Variant ReadParameter(const QString &AParamName) const;
  void DeleteParameter(int AGroupID, const QString &AParamName);
  void ClearParams();
  void GetGroupParams(int AGroupID, TzefParamList *AParams) const;
  void SetGroupParams(int AGroupID, const TzefParamList *AParams);

  void StoreToIniFile(const QString &AStorageName);
  void StoreToXMLFile(const QString &AStorageName);
  void StoreToJSONFile(const QString &AStorageName, bool ACompress);
  void StoreToXMLDB(const QString &AFieldName, IzefStorageDataSet *ADataSet);
  void StoreToJSONDB(const QString &AFieldName, IzefStorageDataSet *ADataSet, bool ACompress);
  void RestoreFromIniFile(const QString &AStorageName);
  void RestoreFromXMLFile(const QString &AStorageName);
  void RestoreFromJSONFile(const QString &AStorageName);
  void RestoreFromXMLDB(const QString &AFieldName, IzefStorageDataSet *ADataSet);
  void RestoreFromJSONDB(const QString &AFieldName, IzefStorageDataSet *ADataSet);

  // IzefStoredObject
  bool GetGroupNames(QStringList &AList) override;
  bool GetParamNames(const QString &AGroupName, QStringList &AList) override;
  Variant GetValue(const QString &AGroupName, const QString &AParamName) override;
  uint16_t GetValueType(const QString &AGroupName, const QString &AParamName) override;
  void SetValue(const QString &AGroupName, const QString &AParamName, const Variant &AValue) override;

private:
  // The unique_ptr makes a group movable but not copyable, so the vector moves groups when it
  // grows or when one is inserted in the middle.
  struct TGroup
  {
    QString Name;
    // Null means a group that is defined but has never been written, so code that reads a group
    // must test the pointer first.
    std::unique_ptr<TzefParamList> Params; // created on the first write
  };
  void CheckGroup(int AGroupID) const;
  int FindParam(const TzefParamList &list, const QString &name) const;
  void Store(TzefStorage &AStorage, TzefStorageForm AForm);
  void Restore(TzefStorage &AStorage, TzefStorageForm AForm);

  // The order is part of the contract: positions are handed out as identifiers, so appending
  // without regard to the sort order would break it.
  std::vector<TGroup> FGroups;
  bool FModified = false;
};

// Where a parameter set is stored (described in a window's settings).
class TzefStorageProperties : public TObject
{
  ZEF_RTTI_CLASS(TzefStorageProperties, TObject)
};

class TzefFileStorageProperties : public TzefStorageProperties
{
  ZEF_RTTI_CLASS(TzefFileStorageProperties, TzefStorageProperties)
public:
  QString FStorageName;
};

// Adds no field of its own; the class itself is what tells the format.
class TzefINIStorageProperties : public TzefFileStorageProperties
{
  ZEF_RTTI_CLASS(TzefINIStorageProperties, TzefFileStorageProperties)
};

class TzefXMLStorageProperties : public TzefFileStorageProperties
{
  ZEF_RTTI_CLASS(TzefXMLStorageProperties, TzefFileStorageProperties)
};

class TzefJSONStorageProperties : public TzefFileStorageProperties
{
  ZEF_RTTI_CLASS(TzefJSONStorageProperties, TzefFileStorageProperties)
public:
  // Matches the ACompress argument of StoreToJSONFile. The restoring methods take no such flag.
  bool FCompress = false;
};

class TzefJSONDBStorageProperties : public TzefStorageProperties
{
  ZEF_RTTI_CLASS(TzefJSONDBStorageProperties, TzefStorageProperties)
public:
  // A plain pointer that this class never frees. As it is not stored, it has to be set again after
  // the properties are loaded.
  IzefStorageDataSet *DataSet = nullptr; // not stored
  QString FFieldName;
  bool FCompress = false;
};

class TzefXMLDBStorageProperties : public TzefStorageProperties
{
  ZEF_RTTI_CLASS(TzefXMLDBStorageProperties, TzefStorageProperties)
public:
  IzefStorageDataSet *DataSet = nullptr; // not stored
  QString FFieldName;
};

} // namespace zef
