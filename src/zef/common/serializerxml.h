#pragma once

// The XML format of the object serializer: the file format of every XML settings file,
// optionally wrapped in the "ZEFZ" container (the four letters, then a zlib stream).

#include "serializer.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <memory>

namespace zef {

// The compressed container: "ZEFZ" and the zlib stream (default level) of the data.
QByteArray ZefzCompress(const QByteArray &AData);
// The data of a container, or the bytes as they are when they do not start with
// "ZEFZ". EZEFException when the zlib stream is damaged or truncated.
QByteArray ZefzDecode(const QByteArray &ABytes);
bool IsZefzContainer(const QByteArray &ABytes);

class TzefSerializerXML : public TzefSerializer
{
public:
  TzefSerializerXML();
  ~TzefSerializerXML() override;

  bool Formated() const { return FFormated; }
  void SetFormated(bool v) { FFormated = v; }
  const QString &Encoding() const { return FEncoding; }
  void SetEncoding(const QString &v) { FEncoding = v; }
  bool Crypt() const { return FCrypt; }
  void SetCrypt(bool v) { FCrypt = v; }

  // The saved document (in the container when Crypt is on).
  QByteArray SerializeToBytes(TObject *AObject);
  // The document as text (a container's bytes one character each).
  QString SerializeToString(TObject *AObject);
  void SerializeToStream(TObject *AObject, QIODevice *AStream);
  // Replaces the file only once the whole document is written.
  void SerializeToFile(TObject *AObject, const QString &AFileName);

  // Every read parses and checks the whole document first: a document that is not
  // well-formed, a damaged container or broken structure raises EZEFException before
  // any member of the object is touched.
  void Deserialize(TObject *AObject, const QString &AXml);
  void DeserializeFromBytes(TObject *AObject, const QByteArray &ABytes);
  void DeserializeFromStream(TObject *AObject, QIODevice *AStream); // from the start
  void DeserializeFromFile(TObject *AObject, const QString &AFileName);
  // The top-level object created from the stored class (ADeclared or a descendant).
  std::unique_ptr<TObject> DeserializeNewFromBytes(const QByteArray &ABytes,
                                                   const TTypeInfo *ADeclared = TObject::StaticTypeInfo());

  using TzefSerializer::Deserialize;
  using TzefSerializer::Serialize;

protected:
  void BeginSerialize() override;
  void EndSerialize() override;
  void BeginWriteClass(const TTypeInfo *AType, int AID) override;
  void EndWriteClass() override;
  void WriteNilClass() override;
  void WriteClassReference(int AID) override;
  void BeginWriteCollection(const TTypeInfo *AType, int AID, int ACount, const TTypeInfo *AItemClass) override;
  void EndWriteCollection() override;
  void WriteNilCollection() override;
  void WriteCollectionReference(int AID) override;
  void BeginWriteArray(int ACount) override;
  void EndWriteArray() override;
  void BeginWriteDynArray(int ACount, int AID) override;
  void EndWriteDynArray() override;
  void WriteNilDynArray() override;
  void WriteDynArrayReference(int AID) override;
  void BeginWriteRecord(int AID) override;
  void EndWriteRecord() override;
  void WriteNilRecord() override;
  void WriteRecordReference(int AID) override;
  void WriteValue(const TTypeInfo *AType, const QString &AText) override;
  void BeginDeserialize() override;
  void EndDeserialize() override;
  TzefReadResult BeginReadClass(const TTypeInfo *AType, QString &AClassName, int &AID) override;
  void EndReadClass() override;
  TzefReadResult BeginReadCollection(const TTypeInfo *AType, QString &AClassName, int &AID, int &ACount) override;
  void EndReadCollection() override;
  void BeginReadArray(int &ACount) override;
  void EndReadArray() override;
  TzefReadResult BeginReadDynArray(int &ACount, int &AID) override;
  void EndReadDynArray() override;
  void BeginReadRecord() override;
  void EndReadRecord() override;
  Variant ReadValue(const TTypeInfo *AType) override;

private:
  struct TDoc;
  void NewDocument();
  void Load(const QByteArray &ABytes, bool AForceUtf8);
  void *AddChild(const char *AName, bool AEnter);
  void SetMemberAttributes(void *ANode);
  void *FindChild(const char *AName) const;
  void Push(void *ANode);
  void Pop();

  std::unique_ptr<TDoc> Fxml_DOC;
  void *FCurrentNode = nullptr;
  std::vector<void *> FNodeStack;
  bool FFormated = true;
  QString FEncoding = QStringLiteral("iso-8859-2");
  bool FCrypt = false;
};

// One call each: a serializer for the call with the given settings.
QString XMLSerialize(TObject *AObject, bool AFormated, bool ACrypt, const QString &AEncoding);
void XMLSerializeToStream(TObject *AObject, QIODevice *AStream, bool AFormated, bool ACrypt, const QString &AEncoding);
void XMLSerializeToFile(TObject *AObject, const QString &AFileName, bool AFormated, bool ACrypt, const QString &AEncoding);
void XMLDeserialize(TObject *AObject, const QString &AXML);
void XMLDeserializeFromStream(TObject *AObject, QIODevice *AStream);
void XMLDeserializeFromFile(TObject *AObject, const QString &AFileName);

// The class of the object or one of its ancestors has the name (case-insensitive).
bool InheritsFromClassName(const TObject *AComponent, const QString &AClassName);
bool InheritsFromClassName(const QObject *AComponent, const QString &AClassName);

} // namespace zef
