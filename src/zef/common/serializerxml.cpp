/*
 * Writes an object graph as an XML document and reads it back, through libxml2, with an optional
 * zlib-compressed container around the bytes. The base serializer walks the objects and calls the
 * steps implemented here. While writing, FCurrentNode is the open element and new elements go
 * below it; while reading, FNodeStack holds the open elements and lookups search the children of
 * its top. Both point into the document owned by Fxml_DOC, so they are reset whenever it is
 * replaced. Reading has to start with Load, which unpacks, parses and checks the whole document
 * before a target object is touched.
 */
#include "serializerxml.h"
#include "zef/common/xmlchars.h"

#include "sysutils.h"

#include <QFile>
#include <QMetaObject>
#include <QSaveFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <zlib.h>

#include <mutex>

namespace zef {

// ---- The container ------------------------------------------------------------------

namespace {
// Four raw characters without a terminating zero. The length 4 is repeated as a literal in the
// test, the writer and the decoder, so a marker of another length means changing all of them.
const char ZefzMagic[4] = {'Z', 'E', 'F', 'Z'};
constexpr qsizetype MaxInflatedSize = qsizetype(256) * 1024 * 1024; // far above any settings file
} // namespace

// The size test comes first so that memcmp does not read past the end of shorter data.
bool IsZefzContainer(const QByteArray &ABytes)
{
  return ABytes.size() >= 4 && memcmp(ABytes.constData(), ZefzMagic, 4) == 0;
}

QByteArray ZefzCompress(const QByteArray &AData)
{
  // compressBound gives the worst-case size, so the buffer can be allocated once. compress2 then
  // overwrites size with the length really used, and the buffer is cut to the marker plus that
  // length.
  uLongf size = compressBound(uLong(AData.size()));
  QByteArray out(4 + qsizetype(size), Qt::Uninitialized);
  memcpy(out.data(), ZefzMagic, 4);
  const int rc = compress2(reinterpret_cast<Bytef *>(out.data() + 4), &size,
                           reinterpret_cast<const Bytef *>(AData.constData()), uLong(AData.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK)
    ZEF_RAISE(EZEFException, QStringLiteral("Compression of the settings data failed (zlib error %1)").arg(rc));
  out.truncate(4 + qsizetype(size));
  return out;
}

// Data without the marker is returned unchanged, which lets Load take plain XML and compressed
// data through the same call.
QByteArray ZefzDecode(const QByteArray &ABytes)
{
  if (!IsZefzContainer(ABytes))
    return ABytes;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK)
    ZEF_RAISE(EZEFException, QStringLiteral("The decompressor could not be started"));
  // Input starts behind the marker. The const_cast is needed only because next_in is declared
  // non-const; inflate just reads from it.
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(ABytes.constData() + 4));
  zs.avail_in = uInt(ABytes.size() - 4);
  QByteArray out;
  char chunk[16384];
  int rc = Z_OK;
  // Each round unpacks at most one chunk. The loop goes on while zlib reports Z_OK, and
  // Z_STREAM_END is the one result accepted afterwards.
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef *>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_OK || rc == Z_STREAM_END)
      out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    // With no input left, a completely filled chunk is not yet an error, because inflate may still
    // hold output for the next round. Only a chunk with room left proves that data is missing.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
      rc = Z_BUF_ERROR; // the input ended before the stream did
    // Tested in every round, so a small input that unpacks to a huge size is stopped at most one
    // chunk (16384 bytes) past the limit. It also overrides Z_STREAM_END, so an oversized but
    // complete stream is refused too.
    if (out.size() > MaxInflatedSize)
      rc = Z_MEM_ERROR;
  }
  // Copied while the stream is still open, and inflateEnd runs before the raise so that the error
  // path releases the zlib state as well.
  const QString msg = zs.msg ? QString::fromLatin1(zs.msg) : QString();
  inflateEnd(&zs);
  if (rc != Z_STREAM_END)
    ZEF_RAISE(EZEFException, QStringLiteral("The compressed settings data is damaged or truncated (%1)")
                                 .arg(msg.isEmpty() ? (rc == Z_BUF_ERROR ? QStringLiteral("unexpected end of data")
                                                                         : QStringLiteral("zlib error %1").arg(rc))
                                                    : msg));
  return out;
}

// ---- Document -----------------------------------------------------------------------

struct TzefSerializerXML::TDoc
{
  // Owns the libxml2 document and the XPath context made for it. Nodes held elsewhere in the
  // serializer are borrowed from this document.
  xmlDocPtr Doc = nullptr;
  xmlXPathContextPtr XPath = nullptr;
  ~TDoc() { Reset(); }
  void Reset()
  {
    // The context refers to the document, so it is freed first. Both pointers are set to null,
    // which makes repeated calls and the later destructor harmless.
    if (XPath)
      xmlXPathFreeContext(XPath);
    XPath = nullptr;
    if (Doc)
      xmlFreeDoc(Doc);
    Doc = nullptr;
  }
};

namespace {

void initLibrary()
{
  // Shared by all serializers in the process: the first constructor runs the library start-up, and
  // constructors on other threads wait until it is done.
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

QString nodeText(xmlNodePtr n)
{
  // xmlNodeGetContent returns a newly allocated copy, with the text of nested elements included,
  // which has to be released with xmlFree. No content gives an empty string.
  xmlChar *c = xmlNodeGetContent(n);
  const QString s = c ? QString::fromUtf8(reinterpret_cast<const char *>(c)) : QString();
  xmlFree(c);
  return s;
}

// Returns false and leaves value untouched when the attribute is missing; an attribute that is
// present but empty returns true with an empty text.
bool attr(xmlNodePtr n, const char *name, QString &value)
{
  xmlChar *v = xmlGetProp(n, X(name));
  if (!v)
    return false;
  value = QString::fromUtf8(reinterpret_cast<const char *>(v));
  xmlFree(v);
  return true;
}

// False means missing or not an int. A missing attribute leaves value as it was, but unreadable
// text sets it to 0, so callers must go by the result. Surrounding blanks are accepted: " 7 "
// gives 7.
bool intAttr(xmlNodePtr n, const char *name, int &value)
{
  QString s;
  if (!attr(n, name, s))
    return false;
  bool ok = false;
  value = s.trimmed().toInt(&ok);
  return ok;
}

// Counts elements only, since the line breaks and indentation of formatted output are child nodes
// too.
int elementChildren(xmlNodePtr n)
{
  int c = 0;
  for (xmlNodePtr ch = n->children; ch; ch = ch->next)
    if (ch->type == XML_ELEMENT_NODE)
      ++c;
  return c;
}

// Recognises what the WriteNil steps produce, such as <class>nil</class>. The first child must be
// a text that is exactly "nil"; blanks around it or another letter case do not match.
bool saysNil(xmlNodePtr n)
{
  xmlNodePtr first = n->children;
  return first && (first->type == XML_TEXT_NODE || first->type == XML_CDATA_SECTION_NODE) &&
         nodeText(first) == u"nil";
}

[[noreturn]] void damaged(const QString &what, xmlNodePtr n)
{
  ZEF_RAISE(EZEFException, QStringLiteral("The settings document is damaged: %1 (element <%2>, line %3)")
                               .arg(what, QString::fromUtf8(reinterpret_cast<const char *>(n->name)))
                               .arg(xmlGetLineNo(n)));
}

// A member text of a built-in number or Boolean type that no reader can take is damage,
// not a value written by any version of the program.
bool memberTextValid(const QString &type, const QString &text)
{
  // WriteValue leaves an empty text out of the element, so empty content is a legitimate value for
  // every type.
  if (text.isEmpty())
    return true;
  static const QStringList signedTypes{QStringLiteral("ShortInt"), QStringLiteral("SmallInt"), QStringLiteral("Integer"),
                                       QStringLiteral("Int64"), QStringLiteral("TColor")};
  static const QStringList unsignedTypes{QStringLiteral("Byte"), QStringLiteral("Word"), QStringLiteral("Cardinal"),
                                         QStringLiteral("UInt64")};
  static const QStringList floatTypes{QStringLiteral("Single"), QStringLiteral("Double"), QStringLiteral("Extended"),
                                      QStringLiteral("Currency"), QStringLiteral("Comp")};
  // Type names outside the three lists and Boolean keep this true, so enumerations, strings and
  // the like pass unchecked. The integer tests cover form, sign and the 64-bit range: "-1" is
  // refused for Byte, while "300" is let through.
  bool ok = true;
  if (signedTypes.contains(type))
    text.toLongLong(&ok);
  else if (unsignedTypes.contains(type))
    text.toULongLong(&ok);
  else if (floatTypes.contains(type)) {
    // The parsed number is thrown away; only whether the text can be parsed counts. Invariant
    // settings are used here, independent of the FormatSettings member.
    long double f = 0;
    ok = TryStrToFloat(text, f, TFormatSettings::Invariant());
  } else if (type == u"Boolean")
    ok = text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0;
  return ok;
}

// The structure a reader relies on, checked before anything is read.
void checkElement(xmlNodePtr n)
{
  // Each of these may be absent, but if present it must be a non-negative int. "-1", "abc" and
  // "3000000000" all raise, the last because it does not fit an int.
  static const char *const numeric[] = {"index", "count", "reference", "reference_id"};
  for (const char *a : numeric) {
    int v = 0;
    QString s;
    if (attr(n, a, s) && (!intAttr(n, a, v) || v < 0))
      damaged(QStringLiteral("attribute %1=\"%2\" is not a whole number").arg(QString::fromLatin1(a), s), n);
  }
  const QByteArray name(reinterpret_cast<const char *>(n->name));
  QString dummy;
  QString type;
  if (name == "member" && attr(n, "type", type) && !memberTextValid(type, nodeText(n)))
    damaged(QStringLiteral("\"%1\" is no %2 value").arg(nodeText(n), type), n);
  // References and nil elements carry no items of their own and are skipped. Otherwise count may
  // not exceed the child elements: count="3" with two children raises, with four it passes. A
  // missing count is left to the BeginRead steps.
  if ((name == "collection" || name == "array" || name == "dynarray") && !attr(n, "reference", dummy) && !saysNil(n)) {
    int count = 0;
    if (intAttr(n, "count", count) && count > elementChildren(n))
      damaged(QStringLiteral("%1 items announced, %2 present").arg(count).arg(elementChildren(n)), n);
  }
  // Goes down through the whole tree, so one call on the root checks every element, including ones
  // no field will ask for.
  for (xmlNodePtr ch = n->children; ch; ch = ch->next)
    if (ch->type == XML_ELEMENT_NODE)
      checkElement(ch);
}

} // namespace

TzefSerializerXML::TzefSerializerXML() : Fxml_DOC(std::make_unique<TDoc>()) { initLibrary(); }

// Defined here, where TDoc is a complete type, because the owning pointer needs that to delete it.
TzefSerializerXML::~TzefSerializerXML() = default;

void TzefSerializerXML::NewDocument()
{
  // Frees the old tree, so the current node and the stack, which point into it, must be cleared
  // along with it.
  Fxml_DOC->Reset();
  Fxml_DOC->Doc = xmlNewDoc(X("1.0"));
  FCurrentNode = nullptr;
  FNodeStack.clear();
}

// ---- Writing ------------------------------------------------------------------------

QByteArray TzefSerializerXML::SerializeToBytes(TObject *AObject)
{
  // Starts from an empty document on each call, so one serializer can be used repeatedly. The
  // finished tree stays in Fxml_DOC afterwards, and SerializeToString depends on that.
  NewDocument();
  TzefSerializer::Serialize(AObject);
  xmlChar *mem = nullptr;
  int size = 0;
  const QByteArray enc = FEncoding.toLatin1();
  // FEncoding decides both the byte encoding and the name in the XML declaration. With an encoding
  // libxml2 does not know, mem stays null and the error below is raised.
  xmlDocDumpFormatMemoryEnc(Fxml_DOC->Doc, &mem, &size, enc.constData(), FFormated ? 1 : 0);
  if (!mem)
    ZEF_RAISE(EZEFException, QStringLiteral("The settings document could not be saved in encoding %1").arg(FEncoding));
  QByteArray out(reinterpret_cast<const char *>(mem), size);
  xmlFree(mem);
  return FCrypt ? ZefzCompress(out) : out;
}

QString TzefSerializerXML::SerializeToString(TObject *AObject)
{
  // Called even when plain text is wanted: it builds the tree that is dumped again below, and it
  // raises if the chosen encoding cannot be used.
  const QByteArray bytes = SerializeToBytes(AObject);
  if (FCrypt)
    return QString::fromLatin1(bytes);
  // Back into text from the document's own encoding.
  xmlDocPtr d = Fxml_DOC->Doc;
  // The second dump uses UTF-8 whatever FEncoding is, so the conversion to QString needs no
  // knowledge of that encoding.
  xmlChar *mem = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(d, &mem, &size, "UTF-8", FFormated ? 1 : 0);
  QString s = QString::fromUtf8(reinterpret_cast<const char *>(mem), size);
  xmlFree(mem);
  // The declaration keeps naming the document's encoding.
  s.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"%1\"").arg(FEncoding));
  return s;
}

void TzefSerializerXML::SerializeToStream(TObject *AObject, QIODevice *AStream)
{
  // The bytes are complete before the stream is touched, so an error raised during serialization
  // writes nothing. A short write counts as an error.
  const QByteArray bytes = SerializeToBytes(AObject);
  if (AStream->write(bytes) != bytes.size())
    ZEF_RAISE(EStreamError, QStringLiteral("Stream write error: %1").arg(AStream->errorString()));
}

void TzefSerializerXML::SerializeToFile(TObject *AObject, const QString &AFileName)
{
  const QByteArray bytes = SerializeToBytes(AObject);
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
  // leaves an existing settings file as it was.
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly))
    ZEF_RAISE(EFCreateError, QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, f.errorString()));
  if (f.write(bytes) != bytes.size() || !f.commit())
    ZEF_RAISE(EFCreateError, QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, f.errorString()));
}

// Every element is created here: below the open element, or as the document root when none is
// open. With AEnter the new element becomes the open one and needs a matching End step; without it
// the position does not move.
void *TzefSerializerXML::AddChild(const char *AName, bool AEnter)
{
  auto *parent = static_cast<xmlNodePtr>(FCurrentNode);
  xmlNodePtr n = xmlNewDocNode(Fxml_DOC->Doc, nullptr, X(AName), nullptr);
  if (parent)
    xmlAddChild(parent, n);
  else
    xmlDocSetRootElement(Fxml_DOC->Doc, n);
  SetMemberAttributes(n);
  if (AEnter)
    FCurrentNode = n;
  return n;
}

void TzefSerializerXML::SetMemberAttributes(void *ANode)
{
  auto *n = static_cast<xmlNodePtr>(ANode);
  // Name and index are the keys FindChild searches by. An empty name or a negative index means
  // there is none, and the attribute is left out.
  if (!FCurrentMemberName.isEmpty())
    xmlSetProp(n, X("name"), X(FCurrentMemberName.toUtf8().constData()));
  if (FCurrentMemberIndex >= 0)
    xmlSetProp(n, X("index"), X(QByteArray::number(FCurrentMemberIndex).constData()));
}

static void setAttr(void *node, const char *name, const QString &value)
{
  xmlSetProp(static_cast<xmlNodePtr>(node), X(name), X(value.toUtf8().constData()));
}
static void setAttr(void *node, const char *name, int value) { setAttr(node, name, QString::number(value)); }

void TzefSerializerXML::BeginSerialize()
{
  FCurrentNode = nullptr;
  const QString name, saved = FCurrentMemberName;
  // The member name is hidden while the root is created, because AddChild would otherwise write it
  // as a name attribute, and is put back afterwards.
  FCurrentMemberName.clear();
  FCurrentNode = AddChild("root", true);
  FCurrentMemberName = saved;
}

void TzefSerializerXML::EndSerialize() { FCurrentNode = nullptr; }

void TzefSerializerXML::BeginWriteClass(const TTypeInfo *AType, int AID)
{
  void *n = AddChild("class", true);
  setAttr(n, "classtype", AType->Name);
  setAttr(n, "reference_id", AID);
}

// Closes the open element by stepping to its parent. The End steps for collections, arrays and
// records share it, since closing does not depend on the element's kind.
void TzefSerializerXML::EndWriteClass() { FCurrentNode = static_cast<xmlNodePtr>(FCurrentNode)->parent; }

void TzefSerializerXML::WriteNilClass() { xmlNodeAddContent(static_cast<xmlNodePtr>(AddChild("class", false)), X("nil")); }

// Holds just the id of an object written earlier, so shared or circular references do not repeat
// the content.
void TzefSerializerXML::WriteClassReference(int AID) { setAttr(AddChild("class", false), "reference", AID); }

void TzefSerializerXML::BeginWriteCollection(const TTypeInfo *AType, int AID, int ACount, const TTypeInfo *AItemClass)
{
  void *n = AddChild("collection", true);
  setAttr(n, "classtype", AType->Name);
  // The item class is written for information: the reading steps here use classtype, count and
  // reference_id but not this attribute.
  setAttr(n, "itemclass", AItemClass ? AItemClass->Name : QString());
  setAttr(n, "count", ACount);
  setAttr(n, "reference_id", AID);
}

void TzefSerializerXML::EndWriteCollection() { EndWriteClass(); }

void TzefSerializerXML::WriteNilCollection()
{
  xmlNodeAddContent(static_cast<xmlNodePtr>(AddChild("collection", false)), X("nil"));
}

void TzefSerializerXML::WriteCollectionReference(int AID) { setAttr(AddChild("collection", false), "reference", AID); }

// Arrays get no reference_id, as the serializer has no step for referring to one; BeginReadArray
// accordingly returns only a count.
void TzefSerializerXML::BeginWriteArray(int ACount) { setAttr(AddChild("array", true), "count", ACount); }

void TzefSerializerXML::EndWriteArray() { EndWriteClass(); }

void TzefSerializerXML::BeginWriteDynArray(int ACount, int AID)
{
  void *n = AddChild("dynarray", true);
  setAttr(n, "count", ACount);
  setAttr(n, "reference_id", AID);
}

void TzefSerializerXML::EndWriteDynArray() { EndWriteClass(); }

void TzefSerializerXML::WriteNilDynArray() { xmlNodeAddContent(static_cast<xmlNodePtr>(AddChild("dynarray", false)), X("nil")); }

void TzefSerializerXML::WriteDynArrayReference(int AID) { setAttr(AddChild("dynarray", false), "reference", AID); }

void TzefSerializerXML::BeginWriteRecord(int AID) { setAttr(AddChild("record", true), "reference_id", AID); }

void TzefSerializerXML::EndWriteRecord() { EndWriteClass(); }

void TzefSerializerXML::WriteNilRecord() { xmlNodeAddContent(static_cast<xmlNodePtr>(AddChild("record", false)), X("nil")); }

void TzefSerializerXML::WriteRecordReference(int AID) { setAttr(AddChild("record", false), "reference", AID); }

void TzefSerializerXML::WriteValue(const TTypeInfo *AType, const QString &AText)
{
  void *n = AddChild("member", false);
  // The type name is part of the contract with ReadValue, which ignores a member whose stored type
  // differs from the field's type. Renaming a type therefore makes its stored values unreadable.
  setAttr(n, "type", AType->Name);
  // xmlNodeAddContent takes raw text, and characters such as & and < are escaped when the document
  // is saved, so AText must not be escaped beforehand.
  if (!AText.isEmpty())
    xmlNodeAddContent(static_cast<xmlNodePtr>(n), X(AText.toUtf8().constData()));
}

// ---- Reading ------------------------------------------------------------------------

void TzefSerializerXML::Load(const QByteArray &ABytes, bool AForceUtf8)
{
  // Decoded before the old document is dropped, so a damaged container raises with the previous
  // document still in place.
  const QByteArray data = ZefzDecode(ABytes);
  NewDocument();
  // Discards the empty document NewDocument has just made. Doc stays null while parsing, so after
  // a parse error no document is loaded.
  Fxml_DOC->Reset();
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt)
    ZEF_RAISE(EZEFException, QStringLiteral("The XML parser could not be started"));
  // No network, no entity expansion, no messages on the console.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // A forced UTF-8 overrides the encoding named in the declaration; with null the parser works it
  // out from the byte order mark or the declaration.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, data.constData(), int(data.size()), "settings.xml",
                                    AForceUtf8 ? "UTF-8" : nullptr, options);
  if (!doc || !ctxt->wellFormed) {
    // The error record belongs to the parser context, so message and line are copied before the
    // context is freed.
    const xmlError *e = xmlCtxtGetLastError(ctxt);
    const QString msg = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("unreadable data");
    const int line = e ? e->line : 0;
    if (doc)
      xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    ZEF_RAISE(EZEFException, QStringLiteral("The settings data is not a well-formed XML document: %1 (line %2)").arg(msg).arg(line));
  }
  xmlFreeParserCtxt(ctxt);
  // Handed to its owner before the remaining checks, so the tree is released even when one of them
  // raises.
  Fxml_DOC->Doc = doc;
  xmlNodePtr root = xmlDocGetRootElement(doc);
  if (!root || xmlStrcmp(root->name, X("root")) != 0)
    ZEF_RAISE(EZEFException, QStringLiteral("The settings document has no <root> element"));
  // Only direct children of the root count, and only class or collection elements. A root holding
  // just a record or an array is refused.
  bool hasObject = false;
  for (xmlNodePtr ch = root->children; ch; ch = ch->next)
    if (ch->type == XML_ELEMENT_NODE && (!xmlStrcmp(ch->name, X("class")) || !xmlStrcmp(ch->name, X("collection"))))
      hasObject = true;
  if (!hasObject)
    ZEF_RAISE(EZEFException, QStringLiteral("The settings document holds no object"));
  checkElement(root);
  // Created last, so a document that failed a check has no XPath context and FindChild finds
  // nothing in it.
  Fxml_DOC->XPath = xmlXPathNewContext(doc);
  FNodeStack.clear();
}

void TzefSerializerXML::Deserialize(TObject *AObject, const QString &AXml)
{
  // The string is converted to UTF-8 here, while its declaration may still name another encoding,
  // such as the one SerializeToString puts there. Forcing UTF-8 makes the parser ignore that name.
  Load(AXml.toUtf8(), true);
  TzefSerializer::Deserialize(AObject);
}

void TzefSerializerXML::DeserializeFromBytes(TObject *AObject, const QByteArray &ABytes)
{
  Load(ABytes, false);
  TzefSerializer::Deserialize(AObject);
}

std::unique_ptr<TObject> TzefSerializerXML::DeserializeNewFromBytes(const QByteArray &ABytes, const TTypeInfo *ADeclared)
{
  Load(ABytes, false);
  return TzefSerializer::DeserializeNew(ADeclared);
}

void TzefSerializerXML::DeserializeFromStream(TObject *AObject, QIODevice *AStream)
{
  // A seekable stream is read from its start wherever it stands; a sequential one is read from its
  // current position.
  if (!AStream->isSequential())
    AStream->seek(0);
  DeserializeFromBytes(AObject, AStream->readAll());
}

void TzefSerializerXML::DeserializeFromFile(TObject *AObject, const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EFOpenError, QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, f.errorString()));
  const QByteArray bytes = f.readAll();
  // readAll returns whatever it got before an error, so the error state is checked separately to
  // avoid parsing part of a file.
  if (f.error() != QFileDevice::NoError)
    ZEF_RAISE(EFOpenError, QStringLiteral("Cannot read file \"%1\". %2").arg(AFileName, f.errorString()));
  DeserializeFromBytes(AObject, bytes);
}

void *TzefSerializerXML::FindChild(const char *AName) const
{
  // A null top means the enclosing element was not found, so everything looked up inside it is
  // reported as missing too.
  if (FNodeStack.empty() || !FNodeStack.back() || !Fxml_DOC->XPath)
    return nullptr;
  QString pred;
  // The name takes precedence over the index. For a field named Width the path becomes
  // member[@name="Width"], for item 2 of a list member[@index="2"], and with neither just the
  // element name.
  if (FCurrentMember || !FCurrentMemberName.isEmpty())
    pred = QStringLiteral("@name=\"%1\" ").arg(FCurrentMemberName);
  else if (FCurrentMemberIndex >= 0)
    pred = QStringLiteral("@index=\"%1\" ").arg(FCurrentMemberIndex);
  pred = pred.trimmed();
  const QString path = QString::fromLatin1(AName) + (pred.isEmpty() ? QString() : u'[' + pred + u']');
  xmlXPathContextPtr ctx = Fxml_DOC->XPath;
  // The relative path is evaluated from this node, so only its direct children match and equal
  // names at deeper levels do not interfere. If several children match, the first is taken.
  ctx->node = static_cast<xmlNodePtr>(FNodeStack.back());
  xmlXPathObjectPtr r = xmlXPathEvalExpression(X(path.toUtf8().constData()), ctx);
  xmlNodePtr found = nullptr;
  if (r && r->type == XPATH_NODESET && r->nodesetval && r->nodesetval->nodeNr > 0)
    found = r->nodesetval->nodeTab[0];
  if (r)
    xmlXPathFreeObject(r);
  return found;
}

void TzefSerializerXML::Push(void *ANode) { FNodeStack.push_back(ANode); }

void TzefSerializerXML::Pop()
{
  if (!FNodeStack.empty())
    FNodeStack.pop_back();
}

void TzefSerializerXML::BeginDeserialize()
{
  // Starts at the root of the loaded document. Without a document a null entry is pushed, and
  // every lookup then finds nothing.
  FNodeStack.clear();
  Push(Fxml_DOC->Doc ? xmlDocGetRootElement(Fxml_DOC->Doc) : nullptr);
}

void TzefSerializerXML::EndDeserialize() { Pop(); }

TzefReadResult TzefSerializerXML::BeginReadClass(const TTypeInfo *, QString &AClassName, int &AID)
{
  auto *n = static_cast<xmlNodePtr>(FindChild("class"));
  // Pushed even when null, so that each Begin step adds exactly one entry for its End step to
  // remove. The other BeginRead steps follow the same rule.
  Push(n);
  if (!n)
    return TzefReadResult::rrNothing;
  QString s;
  // Tested before reference_id, because a reference element carries only the id of the object it
  // points to. AID then names that earlier object rather than a new one.
  if (attr(n, "reference", s))
    return intAttr(n, "reference", AID) ? TzefReadResult::rrReference : TzefReadResult::rrNothing;
  if (saysNil(n))
    return TzefReadResult::rrNothing;
  // A missing classtype leaves AClassName as the caller passed it, whereas a missing reference_id
  // makes the whole element count as absent.
  attr(n, "classtype", AClassName);
  if (!intAttr(n, "reference_id", AID))
    return TzefReadResult::rrNothing;
  return TzefReadResult::rrContent;
}

void TzefSerializerXML::EndReadClass() { Pop(); }

TzefReadResult TzefSerializerXML::BeginReadCollection(const TTypeInfo *, QString &AClassName, int &AID, int &ACount)
{
  auto *n = static_cast<xmlNodePtr>(FindChild("collection"));
  Push(n);
  if (!n)
    return TzefReadResult::rrNothing;
  QString s;
  if (attr(n, "reference", s))
    return intAttr(n, "reference", AID) ? TzefReadResult::rrReference : TzefReadResult::rrNothing;
  if (saysNil(n))
    return TzefReadResult::rrNothing;
  attr(n, "classtype", AClassName);
  // Both are required. checkElement has already made sure that count is not larger than the number
  // of child elements.
  if (!intAttr(n, "count", ACount) || !intAttr(n, "reference_id", AID))
    return TzefReadResult::rrNothing;
  return TzefReadResult::rrContent;
}

void TzefSerializerXML::EndReadCollection() { Pop(); }

void TzefSerializerXML::BeginReadArray(int &ACount)
{
  auto *n = static_cast<xmlNodePtr>(FindChild("array"));
  Push(n);
  // A missing array or count is reported as zero items, as this step has no result to say that
  // nothing was there.
  if (!n || !intAttr(n, "count", ACount))
    ACount = 0;
}

void TzefSerializerXML::EndReadArray() { Pop(); }

TzefReadResult TzefSerializerXML::BeginReadDynArray(int &ACount, int &AID)
{
  auto *n = static_cast<xmlNodePtr>(FindChild("dynarray"));
  Push(n);
  if (!n)
    return TzefReadResult::rrNothing;
  QString s;
  if (attr(n, "reference", s))
    return intAttr(n, "reference", AID) ? TzefReadResult::rrReference : TzefReadResult::rrNothing;
  if (saysNil(n))
    return TzefReadResult::rrNothing;
  if (!intAttr(n, "count", ACount) || !intAttr(n, "reference_id", AID))
    return TzefReadResult::rrNothing;
  return TzefReadResult::rrContent;
}

void TzefSerializerXML::EndReadDynArray() { Pop(); }

// Only moves to the element; reference_id and nil content are not looked at. If the record is
// missing, null is pushed and its members read as Null.
void TzefSerializerXML::BeginReadRecord() { Push(FindChild("record")); }

void TzefSerializerXML::EndReadRecord() { Pop(); }

Variant TzefSerializerXML::ReadValue(const TTypeInfo *AType)
{
  auto *n = static_cast<xmlNodePtr>(FindChild("member"));
  if (!n)
    return Variant::Null();
  QString type;
  // Null stands for a missing member or one stored under another type name, compared exactly. An
  // empty element of the right type returns an empty text instead, so the two cases stay distinct.
  if (!attr(n, "type", type) || type != AType->Name)
    return Variant::Null();
  return Variant(nodeText(n));
}

// ---- Free functions -----------------------------------------------------------------

QString XMLSerialize(TObject *AObject, bool AFormated, bool ACrypt, const QString &AEncoding)
{
  // Each of these functions uses its own serializer, so no document or setting carries over
  // between calls. The options must be set before the serialize call, which reads them while
  // producing the output.
  TzefSerializerXML s;
  s.SetFormated(AFormated);
  s.SetCrypt(ACrypt);
  s.SetEncoding(AEncoding);
  return s.SerializeToString(AObject);
}

void XMLSerializeToStream(TObject *AObject, QIODevice *AStream, bool AFormated, bool ACrypt, const QString &AEncoding)
{
  TzefSerializerXML s;
  s.SetFormated(AFormated);
  s.SetCrypt(ACrypt);
  s.SetEncoding(AEncoding);
  s.SerializeToStream(AObject, AStream);
}

void XMLSerializeToFile(TObject *AObject, const QString &AFileName, bool AFormated, bool ACrypt, const QString &AEncoding)
{
  TzefSerializerXML s;
  s.SetFormated(AFormated);
  s.SetCrypt(ACrypt);
  s.SetEncoding(AEncoding);
  s.SerializeToFile(AObject, AFileName);
}

void XMLDeserialize(TObject *AObject, const QString &AXML)
{
  TzefSerializerXML s;
  s.Deserialize(AObject, AXML);
}

void XMLDeserializeFromStream(TObject *AObject, QIODevice *AStream)
{
  // No option for compression or encoding is needed: Load recognises the container by its marker
  // and the parser finds the encoding itself.
  TzefSerializerXML s;
  s.DeserializeFromStream(AObject, AStream);
}

void XMLDeserializeFromFile(TObject *AObject, const QString &AFileName)
{
  TzefSerializerXML s;
  s.DeserializeFromFile(AObject, AFileName);
}

bool InheritsFromClassName(const TObject *AComponent, const QString &AClassName)
{
  if (!AComponent)
    return false;
  // Starts with the object's own class, so an exact match counts as inheriting, and goes up until
  // there is no parent. Letter case is ignored.
  for (const TTypeInfo *t = AComponent->ClassInfo(); t; t = t->ClassParent())
    if (t->Name.compare(AClassName, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool InheritsFromClassName(const QObject *AComponent, const QString &AClassName)
{
  if (!AComponent)
    return false;
  for (const QMetaObject *m = AComponent->metaObject(); m; m = m->superClass()) {
    QString name = QString::fromLatin1(m->className());
    // Qt reports names with their namespace, so everything up to the last colon is cut: in
    // "zef::TPanel" that colon is at 4 and mid(5) leaves "TPanel". Without a colon, -1 + 1 keeps
    // the whole name. AClassName must therefore be given without a namespace.
    name = name.mid(name.lastIndexOf(u':') + 1);
    if (name.compare(AClassName, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

} // namespace zef
