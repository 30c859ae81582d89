#pragma once

// The object serializer: turns an object graph into a neutral sequence of begin, value
// and end steps and back, driven only by the registered type information. A concrete
// format (the XML format) implements the steps.

#include "rtti.h"
#include "sysutils.h"

#include <functional>
#include <memory>
#include <vector>

namespace zef {

using TzefMemberVisiblities = TSet<TMemberVisibility>;

// Pairs (pointer, id), looked up by linear scans in insertion order.
class TzefObjectStore
{
public:
  void AddValue(const void *AObject, int AID);
  void AddOrSetValue(const void *AObject, int AID);
  bool GetID(const void *AObject, int &AID) const;
  bool TryGetValue(int AID, const void *&AFoundValue) const;
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }

private:
  struct TPair
  {
    const void *Object;
    int ID;
  };
  std::vector<TPair> FItems;
};

enum class TzefReadResult { rrContent, rrReference, rrNothing };

class TzefSerializer
{
public:
  TzefSerializer();
  virtual ~TzefSerializer();
  TzefSerializer(const TzefSerializer &) = delete;
  TzefSerializer &operator=(const TzefSerializer &) = delete;

  // Writes the graph that starts at AObject.
  virtual void Serialize(TObject *AObject);
  // Fills AObject from what the format has loaded.
  void Deserialize(TObject *AObject);
  // Creates the top-level object from the stored class name (it must be ADeclared or
  // derive from it) and fills it; nullptr when nothing could be created.
  std::unique_ptr<TObject> DeserializeNew(const TTypeInfo *ADeclared = TObject::StaticTypeInfo());

  // Start-up only: the field AFieldName declared by AClassName is never walked.
  static void AddNonSerializable(const QString &AClassName, const QString &APropertyName);
  // What a write error inside one field is reported to (the user interface shows it in
  // a message box); by default a warning on the log channel.
  static std::function<void(const QString &AText)> &FieldErrorHandler();

  TFormatSettings FormatSettings;
  TzefMemberVisiblities EnabledVisiblities;

  const TRttiField *CurrentMember() const { return FCurrentMember; }
  const TRttiField *CurrentField() const { return FCurrentMember; }
  const TRttiField *CurrentProperty() const { return nullptr; } // properties are never walked
  bool IsMemberProperty() const { return false; }
  const QString &CurrentMemberName() const { return FCurrentMemberName; }
  int CurrentMemberIndex() const { return FCurrentMemberIndex; }
  TTypeKind CurrentTypeKind() const;

  // Member texts that could not be converted during the last read (the member kept
  // its value); "Class.Field: text".
  const QStringList &ReadWarnings() const { return FReadWarnings; }

  // Whether the field takes part (visibility, markers, the non-serialisable list).
  bool IsSerializable(const TRttiField &AField) const;
  static QString ElementName(const TRttiField &AField);

protected:
  // The format's operations.
  virtual void BeginSerialize() = 0;
  virtual void EndSerialize() = 0;
  virtual void BeginWriteClass(const TTypeInfo *AType, int AID) = 0;
  virtual void EndWriteClass() = 0;
  virtual void WriteNilClass() = 0;
  virtual void WriteClassReference(int AID) = 0;
  virtual void BeginWriteCollection(const TTypeInfo *AType, int AID, int ACount, const TTypeInfo *AItemClass) = 0;
  virtual void EndWriteCollection() = 0;
  virtual void WriteNilCollection() = 0;
  virtual void WriteCollectionReference(int AID) = 0;
  virtual void BeginWriteArray(int ACount) = 0;
  virtual void EndWriteArray() = 0;
  virtual void BeginWriteDynArray(int ACount, int AID) = 0;
  virtual void EndWriteDynArray() = 0;
  virtual void WriteNilDynArray() = 0;
  virtual void WriteDynArrayReference(int AID) = 0;
  virtual void BeginWriteRecord(int AID) = 0;
  virtual void EndWriteRecord() = 0;
  virtual void WriteNilRecord() = 0;
  virtual void WriteRecordReference(int AID) = 0;
  virtual void WriteValue(const TTypeInfo *AType, const QString &AText) = 0;
  virtual void BeginDeserialize() = 0;
  virtual void EndDeserialize() = 0;
  virtual TzefReadResult BeginReadClass(const TTypeInfo *AType, QString &AClassName, int &AID) = 0;
  virtual void EndReadClass() = 0;
  virtual TzefReadResult BeginReadCollection(const TTypeInfo *AType, QString &AClassName, int &AID, int &ACount) = 0;
  virtual void EndReadCollection() = 0;
  virtual void BeginReadArray(int &ACount) = 0;
  virtual void EndReadArray() = 0;
  virtual TzefReadResult BeginReadDynArray(int &ACount, int &AID) = 0;
  virtual void EndReadDynArray() = 0;
  virtual void BeginReadRecord() = 0;
  virtual void EndReadRecord() = 0;
  virtual Variant ReadValue(const TTypeInfo *AType) = 0;

  void SetCurrentMember(const TRttiField *AMember, const QString &AName, int AIndex);
  void ClearCurrentMember();

  const TRttiField *FCurrentMember = nullptr;
  QString FCurrentMemberName;
  int FCurrentMemberIndex = -1;
  TzefObjectStore FClassStore;
  TzefObjectStore FDynArrayStore;
  int FLastID = 0;

private:
  struct TObjectSlot;

  void WriteData(const void *AData, const TTypeInfo *AType);
  void WriteObject(TObject *AObject);
  void WriteClass(TObject *AObject);
  void WriteCollection(TObject *AObject);
  void WriteRecord(const void *AData, const TTypeInfo *AType);
  void WriteFields(const void *AInstance, const TTypeInfo *AType, bool ACatchErrors);

  void ReadData(void *AData, const TTypeInfo *AType);
  void ReadObject(TObjectSlot &ASlot);
  void ReadClass(TObjectSlot &ASlot);
  void ReadCollection(TObjectSlot &ASlot);
  void ReadFields(void *AInstance, const TTypeInfo *AType);
  void ReadSimple(void *AData, const TTypeInfo *AType);
  void Warn(const QString &AText);

  QStringList FReadWarnings;
  std::unique_ptr<TObject> FCreatedRoot;
};

} // namespace zef
