/*
 * Saves the named values of an object to an INI, XML or JSON file, or to a field of a data set,
 * and restores them from there. TzefStorage asks the object for its groups and parameters and
 * passes them one at a time to a writer or reader, which works on a document held in memory
 * between its Begin and End calls. A writer loads what is already stored first, so entries the
 * object does not name survive a save. Groups are named by paths with XPath-like predicates, and
 * each format maps these to its own structure. Helpers for Base64 text, XML indentation and single
 * INI booleans follow at the end.
 */
#include "storage.h"
#include "zef/common/xmlchars.h"

#include "serializerxml.h"
#include "sysutils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <nlohmann/json.hpp>
#include <utility>

namespace zef {

ZEF_DEFINE_INTERFACE(IzefStoredObject, "zef.common.storage", "{C60EDE35-7527-41CD-A6DE-31C76BA68B2A}", nullptr)

void TzefStorageBuffer::WriteField(const QString &AFieldName, const QByteArray &AValue)
{
  SetField(AFieldName, AValue);
  // Counted after SetField returns, so a call that raises is not counted.
  ++FPosts;
}

TzefCustomReader::TzefCustomReader(const QString &AFieldName, IzefStorageDataSet *ADataSet)
    : FFieldName(AFieldName), FDataSet(ADataSet)
{
}

TzefCustomWriter::TzefCustomWriter(const QString &AFieldName, IzefStorageDataSet *ADataSet)
    : FFieldName(AFieldName), FDataSet(ADataSet)
{
}

TzefCustomWriter::TzefCustomWriter(const QString &AFieldName, IzefStorageDataSet *ADataSet, bool ACompress)
    : FFieldName(AFieldName), FDataSet(ADataSet), FCompress(ACompress)
{
}

namespace {

// A missing file is no error: it gives empty bytes with exists set to false, which callers treat
// as a storage without values yet. A file that is there but cannot be opened or read to its end
// raises EFOpenError, so it is not mistaken for an empty one.
QByteArray readWholeFile(const QString &name, bool &exists)
{
  exists = QFileInfo::exists(name);
  if (!exists)
    return QByteArray();
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EFOpenError, QStringLiteral("Cannot open file \"%1\". %2").arg(name, f.errorString()));
  QByteArray b = f.readAll();
  if (f.error() != QFileDevice::NoError)
    ZEF_RAISE(EFOpenError, QStringLiteral("Cannot read file \"%1\". %2").arg(name, f.errorString()));
  return b;
}

void writeWholeFile(const QString &name, const QByteArray &bytes)
{
  // Replaced only once everything is written: a failed save leaves the old file.
  QSaveFile f(name);
  // A short write counts as a failure as well. Without a successful commit the QSaveFile drops its
  // temporary file when it goes out of scope.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    ZEF_RAISE(EFCreateError, QStringLiteral("Cannot create file \"%1\". %2").arg(name, f.errorString()));
}

// Text in UTF-8, or in the ANSI code page when it is not valid UTF-8.
QString decodeText(QByteArray bytes)
{
  // The byte order mark is taken off before decoding; otherwise it could end up in front of the
  // first section name or the opening brace.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  // Stateless makes an incomplete sequence at the end of the bytes an error too, so such text also
  // goes to the ANSI branch instead of losing its last character.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(bytes);
  if (!utf8.hasError())
    return s;
  return AnsiToString(bytes);
}

} // namespace

// ---- INI ----------------------------------------------------------------------------

QString IniSectionName(const QString &AGroupName)
{
  // Group paths may hold predicates in square brackets, which mark section headers in an INI file.
  // item[@name='A'] becomes the section item<@name='A'>. The writer and the reader both go through
  // this function; a change to the mapping makes sections in existing files unreachable.
  QString s = AGroupName;
  s.replace(u'[', u'<');
  s.replace(u']', u'>');
  return s;
}

// Keeps the file as a list of lines without their line ends, so comments, blank lines and unknown
// keys pass through a later Save. A missing file gives an empty list.
TzefIniFile::TzefIniFile(const QString &fileName) : FFileName(fileName)
{
  bool exists = false;
  const QString text = decodeText(readWholeFile(fileName, exists));
  // A zero character points to binary data. Raising here keeps a later Save from replacing such a
  // file with text.
  if (text.contains(QChar(0)))
    ZEF_RAISE(EZEFException, QStringLiteral("The settings file \"%1\" is not a text file").arg(fileName));
  FLines = text.split(u'\n');
  for (QString &l : FLines)
    if (l.endsWith(u'\r'))
      l.chop(1);
  // Text that ends in a line break splits into one extra empty item: "a\r\nb\r\n" gives a, b and
  // an empty string. It is dropped because Save adds the final line break itself; if it stayed,
  // each load and save would add a blank line.
  if (!FLines.isEmpty() && FLines.last().isEmpty())
    FLines.removeLast();
}

// Leaves value untouched and returns false when the section or the key is missing, so a caller can
// tell a missing key from an empty value.
bool TzefIniFile::ReadString(const QString &section, const QString &key, QString &value) const
{
  int first = 0, end = 0;
  if (!findSection(section, first, end))
    return false;
  const int at = findKey(key, first, end);
  if (at < 0)
    return false;
  const QString &l = FLines.at(at);
  // Cut at the first equals sign, so a value may hold further ones: a=b=c reads as b=c.
  value = l.mid(l.indexOf(u'=') + 1).trimmed();
  // One pair of surrounding quotes is taken off, as the system's INI reader does.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return true;
}

// Changes only the lines in memory; Save puts them on disk. An existing key is replaced in place,
// a new key goes to the end of its section, and a new section goes to the end of the file.
void TzefIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
  if (value.contains(u'\n') || value.contains(u'\r'))
    ZEF_RAISE(EZEFException, QStringLiteral("The value of \"%1\" holds a line break, which an INI file cannot keep").arg(key));
  // Such keys could not be found again: a line is split at its first equals sign, a blank key is
  // skipped by findKey, and a line starting with a bracket ends the section in findSection.
  if (key.contains(u'=') || key.trimmed().isEmpty() || key.trimmed().startsWith(u'['))
    ZEF_RAISE(EZEFException, QStringLiteral("\"%1\" cannot be a key of an INI file").arg(key));
  // Quoted when reading would otherwise change it (outer blanks or quotes).
  const bool quote = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() || value.front() == u'"' ||
                                          value.front() == u'\'');
  // Reading strips one matching pair of quotes, so a value that starts with a quote gets a second
  // pair around it: 'x' is written as "'x'" and comes back as 'x'. A quote at the end alone needs
  // none, because both ends must match to be stripped.
  const QString line = key + u'=' + (quote ? u'"' + value + u'"' : value);
  int first = 0, end = 0;
  if (!findSection(section, first, end)) {
    // One blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty())
      FLines.append(QString());
    FLines.append(u'[' + section + u']');
    FLines.append(line);
    return;
  }
  const int at = findKey(key, first, end);
  if (at >= 0) {
    FLines[at] = line;
    return;
  }
  // Steps back over the blank lines at the end of the section, so the new key joins the other keys
  // and the gap before the next header stays. Stopping at first keeps it below its own header.
  int insertAt = end;
  while (insertAt > first && FLines.at(insertAt - 1).trimmed().isEmpty())
    --insertAt;
  FLines.insert(insertAt, line);
}

// The file is written as UTF-8 with CRLF line ends, whatever encoding and line ends it was read
// with.
void TzefIniFile::Save() const
{
  QString text = FLines.join(QStringLiteral("\r\n"));
  text += QStringLiteral("\r\n");
  writeWholeFile(FFileName, text.toUtf8());
}

// The lines after the section header up to the next header.
bool TzefIniFile::findSection(const QString &section, int &first, int &end) const
{
  // The first header with a matching name wins, compared without case and without blanks inside
  // the brackets; a later section of the same name is not reached.
  for (int i = 0; i < FLines.size(); ++i) {
    const QString t = FLines.at(i).trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']') && t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0) {
      first = i + 1;
      end = first;
      // Anything that starts with an opening bracket ends the section, even without a closing one.
      // With no further header, end is the number of lines, which is also a valid place to insert.
      while (end < FLines.size() && !FLines.at(end).trimmed().startsWith(u'['))
        ++end;
      return true;
    }
  }
  return false;
}

int TzefIniFile::findKey(const QString &key, int first, int end) const
{
  for (int i = first; i < end; ++i) {
    const QString &l = FLines.at(i);
    const int eq = l.indexOf(u'=');
    // Skips lines without an equals sign, lines with nothing before it, and comment lines that
    // start with a semicolon.
    if (eq <= 0 || l.trimmed().startsWith(u';'))
      continue;
    if (l.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

TzefIniWriter::~TzefIniWriter() = default;
TzefIniReader::~TzefIniReader() = default;

// Loads the present file first, so sections and keys the object does not store are written back
// unchanged by EndStore.
void TzefIniWriter::BeginStore() { FIniFile = std::make_unique<TzefIniFile>(FStorageName); }

void TzefIniWriter::EndStore()
{
  if (FIniFile)
    FIniFile->Save();
  FIniFile.reset();
}

void TzefIniWriter::StoreValue(const QString &AParamName, const Variant &AValue)
{
  FIniFile->WriteString(IniSectionName(FCurrentProcessedGroupName), AParamName, VarToStr(AValue));
}

void TzefIniReader::BeginRestore() { FIniFile = std::make_unique<TzefIniFile>(FStorageName); }

void TzefIniReader::EndRestore() { FIniFile.reset(); }

void TzefIniReader::RestoreValue(const QString &AParamName, Variant &AValue)
{
  AValue = Variant();
  QString s;
  // A missing key is given the same marker text that a file may hold for "no value". Both leave
  // AValue empty, and TzefStorage then does not touch that parameter of the object.
  if (!FIniFile->ReadString(IniSectionName(FCurrentProcessedGroupName), AParamName, s))
    s = QStringLiteral("<emptynull>");
  if (s != u"<emptynull>")
    AValue = Variant(s);
}

// ---- XML ----------------------------------------------------------------------------

namespace {

xmlDocPtr newStorageDocument()
{
  xmlDocPtr d = xmlNewDoc(X("1.0"));
  // documentBytes saves in the encoding noted on the document, so this one holds for new documents
  // while a loaded one keeps its own. It must be a libxml2 copy because xmlFreeDoc frees it.
  d->encoding = xmlStrdup(X("iso-8859-2"));
  return d;
}

// Returns a document that the caller must free with xmlFreeDoc, or raises EZEFException when the
// text is not well-formed. The name in where only serves the message.
xmlDocPtr parseStorageDocument(const QByteArray &text, const QString &where)
{
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDocPtr doc = ctxt ? xmlCtxtReadMemory(ctxt, text.constData(), int(text.size()), "storage.xml", nullptr, options) : nullptr;
  if (!doc || !ctxt->wellFormed) {
    const xmlError *e = ctxt ? xmlCtxtGetLastError(ctxt) : nullptr;
    // The error record belongs to the parser context, so its text and line are copied before the
    // context is freed, and everything is freed before the raise leaves the function.
    const QString msg = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("unreadable data");
    const int line = e ? e->line : 0;
    if (doc)
      xmlFreeDoc(doc);
    if (ctxt)
      xmlFreeParserCtxt(ctxt);
    ZEF_RAISE(EZEFException, QStringLiteral("The settings in %1 are damaged: %2 (line %3)").arg(where, msg).arg(line));
  }
  xmlFreeParserCtxt(ctxt);
  return doc;
}

// Splits a group path at "/" outside predicates and quotes.
QStringList splitPath(const QString &path)
{
  // Cuts "forms/item[@name='a/b']/x" into forms, item[@name='a/b'] and x: the slash within the
  // predicate does not count. Quotes are tracked apart from brackets, so a bracket inside a quoted
  // text does not change the depth.
  QStringList steps;
  QString cur;
  int depth = 0;
  QChar quote;
  for (QChar c : path) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'[') {
      ++depth;
    } else if (c == u']') {
      --depth;
    } else if (c == u'/' && depth == 0) {
      steps << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  steps << cur;
  // Leading, trailing and doubled slashes leave empty steps, which are removed: "/a//b" gives a
  // and b.
  steps.removeAll(QString());
  return steps;
}

// XPath 1.0 has no escape for quotes inside a literal. A text with one kind of quote is wrapped in
// the other kind; a text with both is put together by concat, so a"b'c becomes concat("a", '"',
// "b'c"). Without this a parameter name with quotes would break the expression.
QString xpathLiteral(const QString &s)
{
  if (!s.contains(u'"'))
    return u'"' + s + u'"';
  if (!s.contains(u'\''))
    return u'\'' + s + u'\'';
  QStringList parts;
  for (const QString &p : s.split(u'"'))
    parts << u'"' + p + u'"';
  return QStringLiteral("concat(%1)").arg(parts.join(QStringLiteral(", '\"', ")));
}

// Gives the first element that matches expr relative to context, or to the document itself when
// context is null. An invalid expression, no match and a match that is not an element all give
// null. The node belongs to the document, so it outlives the freed XPath result.
xmlNodePtr evalFirst(xmlDocPtr doc, xmlNodePtr context, const QString &expr)
{
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  ctx->node = context ? context : reinterpret_cast<xmlNodePtr>(doc);
  xmlXPathObjectPtr r = xmlXPathEvalExpression(X(expr.toUtf8().constData()), ctx);
  xmlNodePtr found = nullptr;
  if (r && r->type == XPATH_NODESET && r->nodesetval && r->nodesetval->nodeNr > 0)
    found = r->nodesetval->nodeTab[0];
  if (r)
    xmlXPathFreeObject(r);
  xmlXPathFreeContext(ctx);
  return found && found->type == XML_ELEMENT_NODE ? found : nullptr;
}

xmlNodePtr appendElement(xmlDocPtr doc, xmlNodePtr parent, const QString &name)
{
  const QByteArray n = name.trimmed().toUtf8();
  // xmlValidateName returns 0 for a valid name. The check comes before the node is made, so a
  // group step that is no element name raises here instead of producing a file that cannot be
  // parsed again.
  if (xmlValidateName(X(n.constData()), 0) != 0)
    ZEF_RAISE(EZEFException, QStringLiteral("\"%1\" is not a valid element name for a settings group").arg(name));
  xmlNodePtr node = xmlNewDocNode(doc, nullptr, X(n.constData()), nullptr);
  if (parent)
    xmlAddChild(parent, node);
  else
    xmlDocSetRootElement(doc, node);
  return node;
}

// A document holds one top element. While all groups start with the same step, that
// step's element is the top one (the form older files have); once a group starts with
// another step, the groups move under one element of this name.
const char *const GroupsElementName = "zefStorageGroups";

bool isGroupsElement(xmlNodePtr node)
{
  return node && xmlStrEqual(node->name, X(GroupsElementName));
}

// The group's element, created on the way when asked.
xmlNodePtr groupElement(xmlDocPtr doc, const QString &group, bool create)
{
  // Walks the path step by step, each step being an XPath expression evaluated below the element
  // found before. Without create, the first step that is not found ends the walk with null and the
  // document stays unchanged.
  xmlNodePtr top = xmlDocGetRootElement(doc);
  xmlNodePtr cur = isGroupsElement(top) ? top : nullptr; // none: the document itself
  bool first = true;
  for (const QString &step : splitPath(group)) {
    const bool firstStep = std::exchange(first, false);
    if (xmlNodePtr found = evalFirst(doc, cur, step)) {
      cur = found;
      continue;
    }
    if (!create)
      return nullptr;
    // Only the first step can need a second top element. If the top is main and the group is
    // other/x, main moves under a new zefStorageGroups element and other is added beside it. On
    // later calls that element is the starting point, so main is still found by its plain path.
    if (firstStep && top && !cur) {
      xmlNodePtr groups = xmlNewDocNode(doc, nullptr, X(GroupsElementName), nullptr);
      xmlDocSetRootElement(doc, groups); // unlinks the former top element, which moves below
      xmlAddChild(groups, top);
      cur = groups;
    }
    // A step such as item[@name='Form1'] is created as the element item with the attribute name
    // set to Form1, so that the same step finds it next time.
    const int br = step.indexOf(u'[');
    cur = appendElement(doc, cur, br < 0 ? step : step.left(br));
    if (br >= 0) {
      QString pred = step.mid(br + 1);
      if (pred.endsWith(u']'))
        pred.chop(1);
      for (const QString &item : pred.split(u',')) {
        const int eq = item.indexOf(u'=');
        if (eq < 0)
          continue;
        // Drops the leading @ of the attribute, so @name gives name.
        const QString name = item.left(eq).trimmed().mid(1).trimmed();
        QString value = item.mid(eq + 1).trimmed();
        value.remove(u'\'');
        value.remove(u'"');
        if (!name.isEmpty() && xmlValidateName(X(name.toUtf8().constData()), 0) == 0)
          xmlSetProp(cur, X(name.toUtf8().constData()), X(value.toUtf8().constData()));
      }
    }
  }
  return cur;
}

// The parameter is a child element of the group, recognized by its name attribute and not by its
// tag, so names that are not valid XML names can be used. Without create, a missing group or
// parameter gives null and adds nothing.
xmlNodePtr parameterElement(xmlDocPtr doc, const QString &group, const QString &param, bool create)
{
  xmlNodePtr g = groupElement(doc, group, create);
  if (!g)
    return nullptr;
  if (xmlNodePtr p = evalFirst(doc, g, QStringLiteral("parameter[@name=%1]").arg(xpathLiteral(param))))
    return p;
  if (!create)
    return nullptr;
  xmlNodePtr p = xmlNewDocNode(doc, nullptr, X("parameter"), nullptr);
  xmlAddChild(g, p);
  xmlSetProp(p, X("name"), X(param.toUtf8().constData()));
  return p;
}

QByteArray documentBytes(xmlDocPtr doc)
{
  xmlChar *mem = nullptr;
  int size = 0;
  // The document is written in its own encoding with formatting off, so no whitespace is added to
  // it. Characters the encoding lacks are written by libxml2 as character references.
  const char *enc = doc->encoding ? reinterpret_cast<const char *>(doc->encoding) : "iso-8859-2";
  xmlDocDumpFormatMemoryEnc(doc, &mem, &size, enc, 0);
  QByteArray b(reinterpret_cast<const char *>(mem), size);
  xmlFree(mem);
  return b;
}

} // namespace

// Frees a document left behind when EndStore did not run; after EndStore the pointer is null.
TzefXMLWriter::~TzefXMLWriter()
{
  if (FXMLDoc)
    xmlFreeDoc(FXMLDoc);
}

QByteArray TzefXMLWriter::LoadText(bool &AExists) { return readWholeFile(FStorageName, AExists); }

void TzefXMLWriter::SaveText(const QByteArray &AText) { writeWholeFile(FStorageName, AText); }

// Parses what is stored already, so StoreValue changes single parameters in it and the rest is
// kept. Missing or blank text starts a new document. EndStore has to follow, as it saves the
// document and releases it.
void TzefXMLWriter::BeginStore()
{
  xmlInitParser();
  bool exists = false;
  const QByteArray text = LoadText(exists);
  // A document that cannot be read is not overwritten: what it held may still be saved.
  FXMLDoc = exists && !text.trimmed().isEmpty() ? parseStorageDocument(text, FStorageName.isEmpty() ? FFieldName : FStorageName)
                                                 : newStorageDocument();
}

void TzefXMLWriter::EndStore()
{
  if (!FXMLDoc)
    return;
  const QByteArray text = documentBytes(FXMLDoc);
  xmlFreeDoc(FXMLDoc);
  // Cleared before SaveText, which can raise: the destructor would otherwise free the document a
  // second time. The text was taken beforehand, so the document is no longer needed.
  FXMLDoc = nullptr;
  SaveText(text);
}

void TzefXMLWriter::StoreValue(const QString &AParamName, const Variant &AValue)
{
  xmlNodePtr p = parameterElement(FXMLDoc, FCurrentProcessedGroupName, AParamName, true);
  // Empties the parameter first, because xmlNodeAddContent appends to what is there.
  xmlNodeSetContent(p, nullptr);
  const QString text = VarToStr(AValue);
  // xmlNodeAddContent takes the text as it is, whereas xmlNodeSetContent would read an ampersand
  // as the start of an entity reference. An empty text leaves an empty element.
  if (!text.isEmpty())
    xmlNodeAddContent(p, X(text.toUtf8().constData()));
}

TzefXMLReader::~TzefXMLReader()
{
  if (FXMLDoc)
    xmlFreeDoc(FXMLDoc);
}

QByteArray TzefXMLReader::LoadText(bool &AExists) { return readWholeFile(FStorageName, AExists); }

void TzefXMLReader::BeginRestore()
{
  xmlInitParser();
  bool exists = false;
  const QByteArray text = LoadText(exists);
  // Missing or blank text gives a document without a top element, in which no parameter is found,
  // so a first start restores nothing and raises nothing.
  FXMLDoc = exists && !text.trimmed().isEmpty() ? parseStorageDocument(text, FStorageName.isEmpty() ? FFieldName : FStorageName)
                                                 : newStorageDocument();
}

void TzefXMLReader::EndRestore()
{
  if (FXMLDoc)
    xmlFreeDoc(FXMLDoc);
  FXMLDoc = nullptr;
}

void TzefXMLReader::RestoreValue(const QString &AParamName, Variant &AValue)
{
  AValue = Variant();
  if (!FXMLDoc)
    return;
  // Looks up with create off, so reading does not add groups. A parameter that is present without
  // content gives an empty text, while a missing one leaves AValue empty.
  if (xmlNodePtr p = parameterElement(FXMLDoc, FCurrentProcessedGroupName, AParamName, false)) {
    xmlChar *c = xmlNodeGetContent(p);
    AValue = Variant(c ? QString::fromUtf8(reinterpret_cast<const char *>(c)) : QString());
    xmlFree(c);
  }
}

QByteArray TzefXMLDBWriter::LoadText(bool &AExists)
{
  if (!FDataSet->Active())
    FDataSet->Open();
  // No record and a null field both count as nothing stored. The data set is opened first because
  // these questions refer to its current record.
  AExists = !FDataSet->IsEmpty() && !FDataSet->FieldIsNull(FFieldName);
  return AExists ? FDataSet->FieldBytes(FFieldName) : QByteArray();
}

void TzefXMLDBWriter::SaveText(const QByteArray &AText)
{
  if (!FDataSet->IsEmpty()) // no record: nothing is stored
    FDataSet->WriteField(FFieldName, AText);
}

QByteArray TzefXMLDBReader::LoadText(bool &AExists)
{
  if (!FDataSet->Active())
    FDataSet->Open();
  AExists = !FDataSet->IsEmpty() && !FDataSet->FieldIsNull(FFieldName);
  return AExists ? FDataSet->FieldBytes(FFieldName) : QByteArray();
}

// ---- JSON ---------------------------------------------------------------------------

struct TzefJsonTree
{
  // Starts as an empty object, so that blank text gives a tree that groups can be added to.
  nlohmann::json Root = nlohmann::json::object();
};

namespace {

// Far deeper than any group path with its values; the settings are objects in objects.
constexpr int MaxJsonDepth = 64;

// Blank text gives an empty tree; damaged text or a top value other than an object raises
// EZEFException. A writer therefore stops in BeginStore and leaves unreadable settings as they
// are.
std::shared_ptr<TzefJsonTree> parseJsonTree(const QString &text, const QString &where)
{
  auto tree = std::make_shared<TzefJsonTree>();
  const QString t = text.trimmed();
  if (t.isEmpty())
    return tree;
  // Turning a value into text walks it recursively, so a value nested without end in a
  // file from elsewhere is refused while it is read, before anything walks it.
  const auto depthCheck = [&where](int depth, nlohmann::json::parse_event_t event, nlohmann::json &) {
    // The outermost object starts at depth 0, so 64 nested levels are accepted and the start of a
    // 65th raises.
    if (depth >= MaxJsonDepth &&
        (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start))
      ZEF_RAISE(EZEFException, QStringLiteral("The settings in %1 are damaged: values are nested deeper than %2 levels")
                                   .arg(where)
                                   .arg(MaxJsonDepth));
    return true;
  };
  try {
    tree->Root = nlohmann::json::parse(t.toStdString(), depthCheck);
  } catch (const nlohmann::json::exception &e) {
    ZEF_RAISE(EZEFException, QStringLiteral("The settings in %1 are damaged: %2").arg(where, QString::fromUtf8(e.what())));
  }
  if (!tree->Root.is_object())
    ZEF_RAISE(EZEFException, QStringLiteral("The settings in %1 are damaged: the JSON text is not an object").arg(where));
  return tree;
}

// Gives the member object of that name. With create, a missing member is added and a member of
// another kind is replaced by an empty object, which drops its old value; without create both
// cases give null. A null obj passes through as null, so soGroup can go on after a miss.
nlohmann::json *soObject(nlohmann::json *obj, const QString &name, bool create)
{
  if (!obj || !obj->is_object())
    return nullptr;
  const std::string key = name.toStdString();
  auto it = obj->find(key);
  if (it == obj->end()) {
    if (!create)
      return nullptr;
    (*obj)[key] = nlohmann::json::object();
    return &(*obj)[key];
  }
  if (!it->is_object()) {
    if (!create)
      return nullptr;
    *it = nlohmann::json::object();
  }
  return &*it;
}

nlohmann::json *soGroup(TzefJsonTree &tree, const QString &group, bool create)
{
  nlohmann::json *o = &tree.Root;
  for (const QString &name : TSOHelper::GetGroupList(group))
    o = soObject(o, name, create);
  return o;
}

// Numbers and booleans keep their JSON kind instead of becoming text. Signed types go through
// 64-bit integers, and varUInt64 has its own case since its upper half does not fit a signed one.
nlohmann::json jsonValue(const Variant &v)
{
  switch (v.Type()) {
  case varEmpty:
  case varNull: return nullptr;
  case varBoolean: return v.AsBoolean();
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord:
  case varLongWord:
  case varInt64: return v.AsInt64();
  case varUInt64: return v.AsUInt64();
  case varSingle:
  case varDouble: return v.AsDouble();
  default: return VarToStr(v).toStdString(); // texts (and dates, decimals) keep their exact text
  }
}

Variant variantOf(const nlohmann::json &j)
{
  if (j.is_string())
    return Variant(QString::fromStdString(j.get<std::string>()));
  if (j.is_boolean())
    return Variant(j.get<bool>());
  // Unsigned is asked before integer, because is_number_integer is also true for unsigned numbers
  // and large ones would then be read as signed.
  if (j.is_number_unsigned())
    return Variant(j.get<uint64_t>());
  if (j.is_number_integer())
    return Variant(j.get<int64_t>());
  if (j.is_number_float())
    return Variant(j.get<double>());
  if (j.is_null())
    return Variant();
  // Objects and arrays come back as their JSON text.
  return Variant(QString::fromStdString(j.dump()));
}

} // namespace

// Turns a group path into the names of nested JSON objects. All steps but the last are used as
// they stand; the last adds only the value of its @name predicate, and nothing when it has none.
// "forms/item[@name='Form1']" gives forms and Form1.
QStringList TSOHelper::GetGroupList(const QString &AGroupName)
{
  QStringList steps = splitPath(AGroupName);
  QStringList result;
  for (int i = 0; i < steps.size(); ++i) {
    const QString &step = steps.at(i);
    if (i + 1 < steps.size()) {
      result << step;
      continue;
    }
    const int at = step.indexOf(QStringLiteral("@name="));
    if (at < 0)
      continue;
    // Skips the six characters of @name=, which leaves 'Form1'] here. The next line makes that
    // Form1', and removing the quotes gives Form1.
    QString name = step.mid(at + 6);
    name = name.mid(1, name.size() - 2); // less the opening quote and the closing bracket
    name.remove(u'\'');
    name.remove(u'"');
    result << name;
  }
  return result;
}

// ZefzDecode passes bytes outside a container through unchanged, so compressed and plain settings
// are both read without a setting that tells which they are.
QString TSOHelper::ConvertJSONStream(const QByteArray &ABytes) { return decodeText(ZefzDecode(ABytes)); }

QString TSOHelper::LoadJSON(const QString &AFileName)
{
  bool exists = false;
  const QByteArray bytes = readWholeFile(AFileName, exists);
  return exists ? ConvertJSONStream(bytes) : QString();
}

QString TSOHelper::LoadJSON(IzefStorageDataSet *ADataSet, const QString &AFieldName)
{
  // The data set is opened when needed. No record, a null field and an empty field all give an
  // empty text, which parseJsonTree turns into an empty tree.
  if (!ADataSet->Active())
    ADataSet->Open();
  if (ADataSet->IsEmpty() || ADataSet->FieldIsNull(AFieldName))
    return QString();
  const QByteArray bytes = ADataSet->FieldBytes(AFieldName);
  return bytes.isEmpty() ? QString() : ConvertJSONStream(bytes);
}

TzefJSonWriter::~TzefJSonWriter() = default;

void TzefJSonWriter::LoadJSONText(QString &AText) { AText = TSOHelper::LoadJSON(FStorageName).trimmed(); }

void TzefJSonWriter::BeginStore()
{
  QString text;
  LoadJSONText(text);
  FSO = parseJsonTree(text, FStorageName.isEmpty() ? FFieldName : FStorageName);
  // The remembered group object points into the previous tree, so it is forgotten together with
  // it.
  FLastGroup.clear();
  FLastFSO = nullptr;
}

void TzefJSonWriter::StoreValue(const QString &AParamName, const Variant &AValue)
{
  // The object of the last group is kept, so the path is split and walked once per group and not
  // once per value. The pointer stays good while values are added to the group, since the members
  // of a JSON object keep their place in memory.
  if (!FLastFSO || FLastGroup != FCurrentProcessedGroupName) {
    FLastFSO = soGroup(*FSO, FCurrentProcessedGroupName, true);
    FLastGroup = FCurrentProcessedGroupName;
  }
  (*static_cast<nlohmann::json *>(FLastFSO))[AParamName.toStdString()] = jsonValue(AValue);
}

QByteArray TzefJSonWriter::SaveJSONToBytes()
{
  const QByteArray text = QByteArray::fromStdString(FSO->Root.dump());
  return FCompress ? ZefzCompress(text) : text;
}

void TzefJSonWriter::SaveJSONToStream(QIODevice *AStream)
{
  const QByteArray bytes = SaveJSONToBytes();
  if (AStream->write(bytes) != bytes.size())
    ZEF_RAISE(EStreamError, QStringLiteral("Stream write error: %1").arg(AStream->errorString()));
}

void TzefJSonWriter::EndStore()
{
  // Does nothing without a preceding BeginStore or when called again, as the tree is released
  // after saving.
  if (!FSO)
    return;
  writeWholeFile(FStorageName, SaveJSONToBytes());
  FSO.reset();
  FLastFSO = nullptr;
}

TzefJSonReader::~TzefJSonReader() = default;

void TzefJSonReader::LoadJSONText(QString &AText) { AText = TSOHelper::LoadJSON(FStorageName).trimmed(); }

void TzefJSonReader::BeginRestore()
{
  QString text;
  LoadJSONText(text);
  FSO = parseJsonTree(text, FStorageName.isEmpty() ? FFieldName : FStorageName);
  FLastGroup.clear();
  FLastFSO = nullptr;
}

void TzefJSonReader::RestoreValue(const QString &AParamName, Variant &AValue)
{
  AValue = Variant();
  // A group that is not in the tree leaves the pointer null, so it is looked up again for each of
  // its parameters, and their values stay empty.
  if (!FLastFSO || FLastGroup != FCurrentProcessedGroupName) {
    FLastFSO = soGroup(*FSO, FCurrentProcessedGroupName, false);
    FLastGroup = FCurrentProcessedGroupName;
  }
  auto *o = static_cast<nlohmann::json *>(FLastFSO);
  if (!o)
    return;
  auto it = o->find(AParamName.toStdString());
  if (it != o->end())
    AValue = variantOf(*it);
}

void TzefJSONDBWriter::LoadJSONText(QString &AText) { AText = TSOHelper::LoadJSON(FDataSet, FFieldName).trimmed(); }

void TzefJSONDBWriter::EndStore()
{
  if (!FSO)
    return;
  // Without a record there is nowhere to store, so the text is dropped without an error.
  if (!FDataSet->IsEmpty())
    FDataSet->WriteField(FFieldName, SaveJSONToBytes());
  FSO.reset();
  FLastFSO = nullptr;
}

void TzefJSONDBReader::LoadJSONText(QString &AText) { AText = TSOHelper::LoadJSON(FDataSet, FFieldName).trimmed(); }

// ---- The storage --------------------------------------------------------------------

TzefStorage::TzefStorage(const QString &AStorageName) : FStorageName(AStorageName) {}
// ACompress reaches only the two JSON writers in StoreTo; the INI and XML forms take no such
// setting.
TzefStorage::TzefStorage(const QString &AStorageName, bool ACompress) : FStorageName(AStorageName), FCompress(ACompress) {}
TzefStorage::TzefStorage(const QString &AFieldName, IzefStorageDataSet *ADataSet) : FDataSet(ADataSet), FFieldName(AFieldName) {}
TzefStorage::TzefStorage(const QString &AFieldName, IzefStorageDataSet *ADataSet, bool ACompress)
    : FDataSet(ADataSet), FFieldName(AFieldName), FCompress(ACompress)
{
}

// The object names its groups and parameters and supplies each value. StoreValue gets no group, so
// the current group must be set before the first parameter of each group.
void TzefStorage::StoreObject(TzefCustomWriter &AWriter)
{
  QStringList groups;
  FStoredObject->GetGroupNames(groups);
  for (const QString &g : groups) {
    AWriter.BeginGroup(g);
    AWriter.SetCurrentProcessedGroup(g);
    QStringList params;
    FStoredObject->GetParamNames(g, params);
    for (const QString &p : params)
      AWriter.StoreValue(p, FStoredObject->GetValue(g, p));
    AWriter.EndGroup(g);
  }
}

void TzefStorage::RestoreObject(TzefCustomReader &AReader)
{
  QStringList groups;
  FStoredObject->GetGroupNames(groups);
  for (const QString &g : groups) {
    AReader.SetCurrentProcessedGroup(g);
    QStringList params;
    FStoredObject->GetParamNames(g, params);
    for (const QString &p : params) {
      Variant v;
      AReader.RestoreValue(p, v);
      // An empty value means that nothing was stored, so the object keeps the value it has.
      if (v.IsEmpty())
        continue;
      // INI and XML give back text and JSON its own number kinds, so the value is converted to the
      // type the object asks for. varEmpty or varNull as the type means no preference, and the
      // value is passed on as it was read.
      const uint16_t type = FStoredObject->GetValueType(g, p);
      FStoredObject->SetValue(g, p, type == varEmpty || type == varNull ? v : v.AsType(type));
    }
  }
}

void TzefStorage::RestoreWithExistsingReader(IzefStoredObject *AObject, TzefCustomReader *AReader)
{
  if (!AReader)
    return;
  FStoredObject = AObject;
  // Stands outside the try: when loading raises, there is nothing to end and the object has not
  // been given a value yet.
  AReader->BeginRestore();
  try {
    RestoreObject(*AReader);
  } catch (...) {
    AReader->EndRestore();
    throw;
  }
  AReader->EndRestore();
}

void TzefStorage::StoreWithExistsingWriter(IzefStoredObject *AObject, TzefCustomWriter *AWriter)
{
  if (!AWriter)
    return;
  FStoredObject = AObject;
  // Stands outside the try, so damaged settings that raise here do not lead to EndStore, and what
  // is stored is not overwritten.
  AWriter->BeginStore();
  try {
    StoreObject(*AWriter);
  } catch (...) {
    AWriter->EndStore();
    throw;
  }
  AWriter->EndStore();
}

void TzefStorage::RestoreFrom(IzefStoredObject *AObject, TzefStorageForm AReaderClass)
{
  std::unique_ptr<TzefCustomReader> r;
  switch (AReaderClass) {
  case TzefStorageForm::sfIni: r = std::make_unique<TzefIniReader>(FStorageName); break;
  case TzefStorageForm::sfXML: r = std::make_unique<TzefXMLReader>(FStorageName); break;
  case TzefStorageForm::sfXMLDB: r = std::make_unique<TzefXMLDBReader>(FFieldName, FDataSet); break;
  case TzefStorageForm::sfJSON: r = std::make_unique<TzefJSonReader>(FStorageName); break;
  case TzefStorageForm::sfJSONDB: r = std::make_unique<TzefJSONDBReader>(FFieldName, FDataSet); break;
  }
  // The constructors only take the pointer; checking it here comes before BeginRestore, where the
  // data set is first used. The file forms do not need one.
  if ((AReaderClass == TzefStorageForm::sfXMLDB || AReaderClass == TzefStorageForm::sfJSONDB) && !FDataSet)
    ZEF_RAISE(EZEFArgumentNullException, QStringLiteral("Specified argument cannot be nil: ADataSet"));
  RestoreWithExistsingReader(AObject, r.get());
}

void TzefStorage::StoreTo(IzefStoredObject *AObject, TzefStorageForm AWriterClass)
{
  std::unique_ptr<TzefCustomWriter> w;
  switch (AWriterClass) {
  case TzefStorageForm::sfIni: w = std::make_unique<TzefIniWriter>(FStorageName); break;
  case TzefStorageForm::sfXML: w = std::make_unique<TzefXMLWriter>(FStorageName); break;
  case TzefStorageForm::sfXMLDB: w = std::make_unique<TzefXMLDBWriter>(FFieldName, FDataSet); break;
  case TzefStorageForm::sfJSON: w = std::make_unique<TzefJSonWriter>(FStorageName, FCompress); break;
  case TzefStorageForm::sfJSONDB: w = std::make_unique<TzefJSONDBWriter>(FFieldName, FDataSet, FCompress); break;
  }
  if ((AWriterClass == TzefStorageForm::sfXMLDB || AWriterClass == TzefStorageForm::sfJSONDB) && !FDataSet)
    ZEF_RAISE(EZEFArgumentNullException, QStringLiteral("Specified argument cannot be nil: ADataSet"));
  StoreWithExistsingWriter(AObject, w.get());
}

// ---- Base64 -------------------------------------------------------------------------

void Base64EncodeStream(QIODevice *AInput, QIODevice *AOutput)
{
  // Carried from chunk to chunk, so every line is 76 characters long whatever the chunk size. A
  // full chunk of 510 bytes gives 680 characters: eight lines and 72 characters, and the next
  // chunk goes on at column 72. A last line of exactly 76 characters also gets its line break, a
  // shorter one gets none.
  int column = 0;
  QByteArray out;
  while (true) {
    const QByteArray chunk = AInput->read(510); // a multiple of 3: no padding inside
    if (chunk.isEmpty())
      break;
    const QByteArray enc = chunk.toBase64();
    out.clear();
    for (char c : enc) {
      out.append(c);
      if (++column == 76) {
        out.append("\r\n");
        column = 0;
      }
    }
    AOutput->write(out);
    // A chunk below 510 bytes is taken as the last one, so the input has to deliver full chunks up
    // to its end.
    if (chunk.size() < 510)
      break;
  }
}

void Base64DecodeStream(QIODevice *AInput, QIODevice *AOutput)
{
  // Keeps only the standard alphabet and the padding sign, which removes the line breaks put in by
  // the encoder. The whole input is held in memory.
  QByteArray clean;
  const QByteArray all = AInput->readAll();
  clean.reserve(all.size());
  for (char c : all)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=')
      clean.append(c);
  AOutput->write(QByteArray::fromBase64(clean));
}

QByteArray Base64Encode(const QByteArray &AData)
{
  // QBuffer needs a byte array it may change, hence the copy of the constant argument.
  QByteArray in = AData, out;
  QBuffer src(&in), dst(&out);
  src.open(QIODevice::ReadOnly);
  dst.open(QIODevice::WriteOnly);
  Base64EncodeStream(&src, &dst);
  return out;
}

QByteArray Base64Decode(const QByteArray &AText)
{
  QByteArray in = AText, out;
  QBuffer src(&in), dst(&out);
  src.open(QIODevice::ReadOnly);
  dst.open(QIODevice::WriteOnly);
  Base64DecodeStream(&src, &dst);
  return out;
}

// The text is encoded from its ANSI bytes, not from UTF-8, and Base64DecodeString converts back
// the same way; both have to change together.
QString Base64EncodeString(const QString &AText) { return QString::fromLatin1(Base64Encode(StringToAnsi(AText))); }

QString Base64DecodeString(const QString &AText) { return AnsiToString(Base64Decode(AText.toLatin1())); }

// ---- XML helpers --------------------------------------------------------------------

namespace {
void indentChildren(xmlDocPtr doc, xmlNodePtr parent, int level)
{
  bool hasElement = false;
  for (xmlNodePtr c = parent->children; c; c = c->next)
    hasElement = hasElement || c->type == XML_ELEMENT_NODE;
  // An element without child elements is left alone, so its text, including blanks that are a
  // value, does not change.
  if (!hasElement)
    return;
  // Blank text between elements is replaced, so formatting twice gives the same text.
  for (xmlNodePtr c = parent->children; c;) {
    // Taken before the node may be freed.
    xmlNodePtr next = c->next;
    if (c->type == XML_TEXT_NODE && xmlIsBlankNode(c)) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
    c = next;
  }
  // Children stand two spaces deeper than their parent: at level 0 a child gets a line break and
  // two spaces, its own children get four. The text node goes before the child, so the loop, which
  // moves forward, does not meet it.
  const QByteArray inner = "\n" + QByteArray(2 * (level + 1), ' ');
  xmlNodePtr last = nullptr;
  for (xmlNodePtr c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) {
      xmlAddPrevSibling(c, xmlNewDocText(doc, X(inner.constData())));
      indentChildren(doc, c, level + 1);
      last = c;
    }
  if (last) {
    // Puts the closing tag on its own line at the depth of the parent.
    const QByteArray outer = "\n" + QByteArray(2 * level, ' ');
    xmlAddNextSibling(last, xmlNewDocText(doc, X(outer.constData())));
  }
}
} // namespace

// Changes the tree itself, while XMLDocumentToString writes it without adding whitespace. To get
// indented text, call this one first. A document without a top element is left as it is.
void FormatXMLDocument(_xmlDoc *ADocument)
{
  if (xmlNodePtr root = xmlDocGetRootElement(ADocument))
    indentChildren(ADocument, root, 0);
}

QByteArray XMLDocumentToString(_xmlDoc *ADocument) { return documentBytes(ADocument); }

// ---- Boolean values of INI files ---------------------------------------------------

bool IniReadBool(const QString &AFileName, const QString &ASection, const QString &AKey, bool ADefault)
{
  const TzefIniFile ini(AFileName);
  QString text;
  // A missing key is replaced by the text of the default, and StrToBoolDef gets the default as
  // well, so text that is no boolean also gives ADefault.
  if (!ini.ReadString(ASection, AKey, text))
    text = BoolToStr(ADefault);
  return StrToBoolDef(text, ADefault);
}

void IniWriteBool(const QString &AFileName, const QString &ASection, const QString &AKey, bool AValue)
{
  // Loads the whole file, changes one line and writes all of it back, so other keys are kept. A
  // missing file is created.
  TzefIniFile ini(AFileName);
  ini.WriteString(ASection, AKey, BoolToStr(AValue));
  ini.Save();
}

} // namespace zef
