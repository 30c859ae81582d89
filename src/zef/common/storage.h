#pragma once

// Saving and restoring grouped named parameters in an INI, XML or JSON file, or as XML
// or JSON in a field of a database record. The object that owns the parameters offers
// them through IzefStoredObject; every form merges into what is already stored.

#include "rtti.h"
#include "variant.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

struct _xmlDoc;

namespace zef {

class IzefStoredObject
{
public:
  virtual ~IzefStoredObject() = default;
  virtual bool GetGroupNames(QStringList &AList) = 0;
  virtual bool GetParamNames(const QString &AGroupName, QStringList &AList) = 0;
  virtual Variant GetValue(const QString &AGroupName, const QString &AParamName) = 0;
  virtual uint16_t GetValueType(const QString &AGroupName, const QString &AParamName) = 0;
  virtual void SetValue(const QString &AGroupName, const QString &AParamName, const Variant &AValue) = 0;
};
ZEF_DECLARE_INTERFACE(IzefStoredObject)

// The current record of a data set as the database forms see it: the data layer adapts
// its data sets to this; TzefStorageBuffer keeps one record in memory.
class IzefStorageDataSet
{
public:
  virtual ~IzefStorageDataSet() = default;
  virtual bool Active() const = 0;
  virtual void Open() = 0;
  virtual bool IsEmpty() const = 0; // no current record
  virtual bool FieldIsNull(const QString &AFieldName) const = 0;
  virtual QByteArray FieldBytes(const QString &AFieldName) const = 0;
  // Puts the record in edit mode, sets the field and posts it.
  virtual void WriteField(const QString &AFieldName, const QByteArray &AValue) = 0;
};

// One record with named byte fields, optionally empty (no record).
class TzefStorageBuffer : public IzefStorageDataSet
{
public:
  explicit TzefStorageBuffer(bool AHasRecord = true) : FHasRecord(AHasRecord) {}
  bool Active() const override { return FActive; }
  void Open() override { FActive = true; }
  bool IsEmpty() const override { return !FHasRecord; }
  bool FieldIsNull(const QString &AFieldName) const override { return !FFields.contains(AFieldName.toUpper()); }
  QByteArray FieldBytes(const QString &AFieldName) const override { return FFields.value(AFieldName.toUpper()); }
  void WriteField(const QString &AFieldName, const QByteArray &AValue) override;
  void SetField(const QString &AFieldName, const QByteArray &AValue) { FFields.insert(AFieldName.toUpper(), AValue); }
  int PostCount() const { return FPosts; }

private:
  bool FHasRecord;
  bool FActive = false;
  int FPosts = 0;
  QHash<QString, QByteArray> FFields;
};

class TzefCustomReader
{
public:
  explicit TzefCustomReader(const QString &AStorageName) : FStorageName(AStorageName) {}
  TzefCustomReader(const QString &AFieldName, IzefStorageDataSet *ADataSet);
  virtual ~TzefCustomReader() = default;

  virtual void BeginRestore() {}
  virtual void EndRestore() {}
  // Leaves AValue empty when the storage has no value.
  virtual void RestoreValue(const QString &AParamName, Variant &AValue) = 0;

  const QString &StorageName() const { return FStorageName; }
  const QString &CurrentProcessedGroup() const { return FCurrentProcessedGroupName; }
  void SetCurrentProcessedGroup(const QString &g) { FCurrentProcessedGroupName = g; }

protected:
  QString FStorageName;
  QString FCurrentProcessedGroupName;
  QString FFieldName;
  IzefStorageDataSet *FDataSet = nullptr;
};

class TzefCustomWriter
{
public:
  explicit TzefCustomWriter(const QString &AStorageName) : FStorageName(AStorageName) {}
  TzefCustomWriter(const QString &AStorageName, bool ACompress) : FStorageName(AStorageName), FCompress(ACompress) {}
  TzefCustomWriter(const QString &AFieldName, IzefStorageDataSet *ADataSet);
  TzefCustomWriter(const QString &AFieldName, IzefStorageDataSet *ADataSet, bool ACompress);
  virtual ~TzefCustomWriter() = default;

  virtual void BeginStore() {}
  virtual void EndStore() {}
  virtual void BeginGroup(const QString &) {}
  virtual void EndGroup(const QString &) {}
  virtual void StoreValue(const QString &, const Variant &) {}

  const QString &StorageName() const { return FStorageName; }
  const QString &CurrentProcessedGroup() const { return FCurrentProcessedGroupName; }
  void SetCurrentProcessedGroup(const QString &g) { FCurrentProcessedGroupName = g; }

protected:
  QString FStorageName;
  QString FCurrentProcessedGroupName;
  QString FFieldName;
  IzefStorageDataSet *FDataSet = nullptr;
  bool FCompress = false;
};

// ---- INI ----------------------------------------------------------------------------

// An INI file kept as its lines, so that writing changes only the keys it writes. Section
// and key names are compared without regard to case; a missing file reads as empty.
class TzefIniFile
{
public:
  explicit TzefIniFile(const QString &fileName);
  // False when the section or the key is missing. One pair of surrounding quotes is
  // taken off the value.
  bool ReadString(const QString &section, const QString &key, QString &value) const;
  void WriteString(const QString &section, const QString &key, const QString &value);
  // Writes the file (UTF-8, CRLF lines); a failed save leaves the old file.
  void Save() const;

private:
  bool findSection(const QString &section, int &first, int &end) const;
  int findKey(const QString &key, int first, int end) const;

  QString FFileName;
  QStringList FLines;
};

class TzefIniWriter : public TzefCustomWriter
{
public:
  using TzefCustomWriter::TzefCustomWriter;
  ~TzefIniWriter() override;
  void BeginStore() override;
  void EndStore() override;
  void StoreValue(const QString &AParamName, const Variant &AValue) override;

private:
  std::unique_ptr<TzefIniFile> FIniFile;
};

class TzefIniReader : public TzefCustomReader
{
public:
  using TzefCustomReader::TzefCustomReader;
  ~TzefIniReader() override;
  void BeginRestore() override;
  void EndRestore() override;
  void RestoreValue(const QString &AParamName, Variant &AValue) override;

private:
  std::unique_ptr<TzefIniFile> FIniFile;
};

// The INI section of a group: "[" becomes "<", "]" becomes ">".
QString IniSectionName(const QString &AGroupName);

// A Boolean key of an INI file, written "True" or "False"; reading takes the run-time's
// text-to-Boolean rules with ADefault for a missing key or an unreadable text.
bool IniReadBool(const QString &AFileName, const QString &ASection, const QString &AKey, bool ADefault);
void IniWriteBool(const QString &AFileName, const QString &ASection, const QString &AKey, bool AValue);

// ---- XML ----------------------------------------------------------------------------

class TzefXMLWriter : public TzefCustomWriter
{
public:
  using TzefCustomWriter::TzefCustomWriter;
  ~TzefXMLWriter() override;
  void BeginStore() override;
  void EndStore() override;
  void StoreValue(const QString &AParamName, const Variant &AValue) override;

protected:
  virtual QByteArray LoadText(bool &AExists);
  virtual void SaveText(const QByteArray &AText);
  _xmlDoc *FXMLDoc = nullptr;
};

class TzefXMLReader : public TzefCustomReader
{
public:
  using TzefCustomReader::TzefCustomReader;
  ~TzefXMLReader() override;
  void BeginRestore() override;
  void EndRestore() override;
  void RestoreValue(const QString &AParamName, Variant &AValue) override;

protected:
  virtual QByteArray LoadText(bool &AExists);
  _xmlDoc *FXMLDoc = nullptr;
};

class TzefXMLDBWriter : public TzefXMLWriter
{
public:
  TzefXMLDBWriter(const QString &AFieldName, IzefStorageDataSet *ADataSet) : TzefXMLWriter(AFieldName, ADataSet) {}
  const QString &FieldName() const { return FFieldName; }
  IzefStorageDataSet *DataSet() const { return FDataSet; }

protected:
  QByteArray LoadText(bool &AExists) override;
  void SaveText(const QByteArray &AText) override;
};

class TzefXMLDBReader : public TzefXMLReader
{
public:
  TzefXMLDBReader(const QString &AFieldName, IzefStorageDataSet *ADataSet) : TzefXMLReader(AFieldName, ADataSet) {}
  const QString &FieldName() const { return FFieldName; }
  IzefStorageDataSet *DataSet() const { return FDataSet; }

protected:
  QByteArray LoadText(bool &AExists) override;
};

// ---- JSON ---------------------------------------------------------------------------

struct TzefJsonTree;

class TzefJSonWriter : public TzefCustomWriter
{
public:
  using TzefCustomWriter::TzefCustomWriter;
  ~TzefJSonWriter() override;
  void BeginStore() override;
  void EndStore() override;
  void StoreValue(const QString &AParamName, const Variant &AValue) override;
  bool Compress() const { return FCompress; }
  void SetCompress(bool v) { FCompress = v; }

  virtual void LoadJSONText(QString &AText);
  virtual void SaveJSONToStream(QIODevice *AStream);
  QByteArray SaveJSONToBytes();

protected:
  std::shared_ptr<TzefJsonTree> FSO; // shared: the tree type stays private to the unit
  QString FLastGroup;
  void *FLastFSO = nullptr;
};

class TzefJSonReader : public TzefCustomReader
{
public:
  using TzefCustomReader::TzefCustomReader;
  ~TzefJSonReader() override;
  void BeginRestore() override;
  void RestoreValue(const QString &AParamName, Variant &AValue) override;
  virtual void LoadJSONText(QString &AText);

protected:
  std::shared_ptr<TzefJsonTree> FSO; // shared: the tree type stays private to the unit
  QString FLastGroup;
  void *FLastFSO = nullptr;
};

class TzefJSONDBWriter : public TzefJSonWriter
{
public:
  TzefJSONDBWriter(const QString &AFieldName, IzefStorageDataSet *ADataSet, bool ACompress = false)
      : TzefJSonWriter(AFieldName, ADataSet, ACompress) {}
  void EndStore() override;
  void LoadJSONText(QString &AText) override;
  const QString &FieldName() const { return FFieldName; }
  IzefStorageDataSet *DataSet() const { return FDataSet; }
};

class TzefJSONDBReader : public TzefJSonReader
{
public:
  TzefJSONDBReader(const QString &AFieldName, IzefStorageDataSet *ADataSet) : TzefJSonReader(AFieldName, ADataSet) {}
  void LoadJSONText(QString &AText) override;
  const QString &FieldName() const { return FFieldName; }
  IzefStorageDataSet *DataSet() const { return FDataSet; }
};

// The helpers of the JSON forms.
class TSOHelper
{
public:
  // The object names that a group path walks (see the storage's group rules).
  static QStringList GetGroupList(const QString &AGroupName);
  static QString LoadJSON(const QString &AFileName);
  static QString LoadJSON(IzefStorageDataSet *ADataSet, const QString &AFieldName);
  static QString ConvertJSONStream(const QByteArray &ABytes);
};

// ---- The storage --------------------------------------------------------------------

enum class TzefStorageForm { sfIni, sfXML, sfXMLDB, sfJSON, sfJSONDB };

class TzefStorage
{
public:
  explicit TzefStorage(const QString &AStorageName);
  TzefStorage(const QString &AStorageName, bool ACompress);
  TzefStorage(const QString &AFieldName, IzefStorageDataSet *ADataSet);
  TzefStorage(const QString &AFieldName, IzefStorageDataSet *ADataSet, bool ACompress);
  virtual ~TzefStorage() = default;

  virtual void RestoreObject(TzefCustomReader &AReader);
  virtual void StoreObject(TzefCustomWriter &AWriter);
  virtual void RestoreFrom(IzefStoredObject *AObject, TzefStorageForm AReaderClass);
  virtual void StoreTo(IzefStoredObject *AObject, TzefStorageForm AWriterClass);
  void StoreToIni(IzefStoredObject *AObject) { StoreTo(AObject, TzefStorageForm::sfIni); }
  void StoreToJSON(IzefStoredObject *AObject) { StoreTo(AObject, TzefStorageForm::sfJSON); }
  void StoreToXML(IzefStoredObject *AObject) { StoreTo(AObject, TzefStorageForm::sfXML); }
  void StoreToXMLDB(IzefStoredObject *AObject) { StoreTo(AObject, TzefStorageForm::sfXMLDB); }
  void StoreToJSONDB(IzefStoredObject *AObject) { StoreTo(AObject, TzefStorageForm::sfJSONDB); }
  virtual void RestoreWithExistsingReader(IzefStoredObject *AObject, TzefCustomReader *AReader);
  virtual void StoreWithExistsingWriter(IzefStoredObject *AObject, TzefCustomWriter *AWriter);
  void RestoreFromIni(IzefStoredObject *AObject) { RestoreFrom(AObject, TzefStorageForm::sfIni); }
  void RestoreFromJSON(IzefStoredObject *AObject) { RestoreFrom(AObject, TzefStorageForm::sfJSON); }
  void RestoreFromJSONDB(IzefStoredObject *AObject) { RestoreFrom(AObject, TzefStorageForm::sfJSONDB); }
  void RestoreFromXML(IzefStoredObject *AObject) { RestoreFrom(AObject, TzefStorageForm::sfXML); }
  void RestoreFromXMLDB(IzefStoredObject *AObject) { RestoreFrom(AObject, TzefStorageForm::sfXMLDB); }

  const QString &StorageName() const { return FStorageName; }
  IzefStoredObject *StoredObject() const { return FStoredObject; }
  const QString &FieldName() const { return FFieldName; }
  IzefStorageDataSet *DataSet() const { return FDataSet; }

private:
  IzefStoredObject *FStoredObject = nullptr;
  QString FStorageName;
  IzefStorageDataSet *FDataSet = nullptr;
  QString FFieldName;
  bool FCompress = false;
};

// ---- Helpers ------------------------------------------------------------------------

// Standard Base64 with a CR LF after every 76th output character.
void Base64EncodeStream(QIODevice *AInput, QIODevice *AOutput);
// Skips every character outside the alphabet and "=", wherever it stands.
void Base64DecodeStream(QIODevice *AInput, QIODevice *AOutput);
QByteArray Base64Encode(const QByteArray &AData);
QByteArray Base64Decode(const QByteArray &AText);
// The characters as bytes of the ANSI code page (1250), and back.
QString Base64EncodeString(const QString &AText);
QString Base64DecodeString(const QString &AText);

// Re-indents the document in place: a line break and two blanks per level (the DOM
// keeps no raw carriage return in text, so the break is a line feed).
void FormatXMLDocument(_xmlDoc *ADocument);
// The document's text as the DOM saves it (in its declared encoding).
QByteArray XMLDocumentToString(_xmlDoc *ADocument);

} // namespace zef
