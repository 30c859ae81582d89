/*
 * Parses XML with libxml2 and answers simple path queries on the result. TFeladasXMLDocument owns
 * the parsed tree; TFeladasXMLNode is a bare pointer into it, so nodes must not be used after the
 * document is destroyed or loaded again. Loading goes through FeladasXMLRead, which records the
 * first parse error, and the load functions copy that error into the document's public fields.
 * Queries start at Root() and go through Select, which walks the tree one path step at a time.
 */
#include "feladasxmldoc.h"

#include <QFile>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace {

QString NodeName(const xmlNode *ANode) { return QString::fromUtf8(reinterpret_cast<const char *>(ANode->name)); }

// An empty name accepts an element of any name; text and comment nodes are refused either way.
bool IsElement(const xmlNode *ANode, const QString &AName)
{
  return ANode->type == XML_ELEMENT_NODE && (AName.isEmpty() || NodeName(ANode) == AName);
}

void Descendants(xmlNode *ANode, const QString &AName, std::vector<xmlNode *> &AOut)
{
  for (xmlNode *c = ANode->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) {
      if (NodeName(c) == AName)
        AOut.push_back(c);
      // A matching element is searched too, so nested elements of the same name are found as well,
      // in document order.
      Descendants(c, AName, AOut);
    }
}

// A path of element names; a leading "//" finds its first step anywhere below.
std::vector<xmlNode *> Select(xmlNode *AStart, const QString &APath, bool AFirstOnly)
{
  // Holds the nodes reached so far. Each step replaces them with their matching children, so for
  // "a/b" the set goes from the start node to its "a" children, then to the "b" children of those.
  std::vector<xmlNode *> current{AStart};
  QString path = APath.trimmed();
  bool anywhere = false;
  if (path.startsWith(QStringLiteral("//"))) {
    // The search covers what lies below the start node, not the whole document.
    anywhere = true;
    path.remove(0, 2);
  } else if (path.startsWith(u'/')) {
    path.remove(0, 1);
    // Climbs to the document node, which has no parent, so the first step of an absolute path is
    // compared with the root element.
    while (AStart && AStart->parent)
      AStart = AStart->parent;
    current = {AStart};
  }
  const QStringList steps = path.split(u'/', Qt::SkipEmptyParts);
  if (steps.isEmpty())
    return {};
  for (int i = 0; i < steps.size(); ++i) {
    std::vector<xmlNode *> next;
    for (xmlNode *n : current) {
      if (!n)
        continue;
      if (i == 0 && anywhere)
        Descendants(n, steps[i], next);
      else
        for (xmlNode *c = n->children; c; c = c->next)
          if (IsElement(c, steps[i]))
            next.push_back(c);
    }
    current.swap(next);
    if (current.empty())
      break;
  }
  // Cut only at the end: an earlier "a" may have no "b", while a later one does.
  if (AFirstOnly && current.size() > 1)
    current.resize(1);
  return current;
}

void FirstError(void *AUser, xmlErrorPtr AError)
{
  auto *e = static_cast<TFeladasXMLError *>(AUser);
  // Later errors are ignored, since they often just follow from the first one.
  if (e->Set || !AError)
    return;
  e->Set = true;
  e->Message = QString::fromUtf8(AError->message ? AError->message : "").trimmed();
  e->Line = AError->line;
  // For parser errors libxml2 passes the column in int2.
  e->Column = AError->int2;
}

} // namespace

QString TFeladasXMLError::SourceLine(const QByteArray &AData) const
{
  const QList<QByteArray> lines = AData.split('\n');
  return Line >= 1 && Line <= lines.size() ? QString::fromUtf8(lines[Line - 1]).trimmed().left(500) : QString();
}

QString TFeladasXMLError::Text(const QByteArray &AData) const
{
  return QStringLiteral("Hiba XML fájl megnyitáskor:\r\n%1\r\n%2 at %3: %4")
      .arg(Message.trimmed(), SourceLine(AData))
      .arg(Line)
      .arg(Column);
}

xmlDoc *FeladasXMLRead(const QByteArray &AData, const char *AEncoding, int AOptions, TFeladasXMLError &AError)
{
  AError = TFeladasXMLError();
  xmlSetStructuredErrorFunc(&AError, FirstError);
  xmlDoc *doc = xmlReadMemory(AData.constData(), int(AData.size()), nullptr, AEncoding, AOptions);
  // The handler points at the caller's AError, so it has to be removed before that object can go
  // out of scope.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  return doc;
}

QString TFeladasXMLNode::Name() const { return FNode ? NodeName(FNode) : QString(); }

QString TFeladasXMLNode::Text() const
{
  if (!FNode)
    return QString();
  // libxml2 allocates this string and the caller has to release it with xmlFree.
  xmlChar *c = xmlNodeGetContent(FNode);
  const QString t = c ? QString::fromUtf8(reinterpret_cast<const char *>(c)) : QString();
  xmlFree(c);
  return t;
}

TFeladasXMLNode TFeladasXMLNode::SelectSingleNode(const QString &APath) const
{
  if (!FNode)
    return {};
  const std::vector<xmlNode *> r = Select(FNode, APath, true);
  return r.empty() ? TFeladasXMLNode() : TFeladasXMLNode(r.front());
}

std::vector<TFeladasXMLNode> TFeladasXMLNode::SelectNodes(const QString &APath) const
{
  std::vector<TFeladasXMLNode> l;
  if (FNode)
    for (xmlNode *n : Select(FNode, APath, false))
      l.emplace_back(n);
  return l;
}

std::vector<TFeladasXMLNode> TFeladasXMLNode::ChildElements(const QString &AName) const
{
  std::vector<TFeladasXMLNode> l;
  if (FNode)
    for (xmlNode *c = FNode->children; c; c = c->next)
      if (IsElement(c, AName))
        l.emplace_back(c);
  return l;
}

std::optional<QString> TFeladasXMLNode::SelectSingleNodeText(const QString &APath) const
{
  const TFeladasXMLNode n = SelectSingleNode(APath);
  if (n.IsNull())
    return std::nullopt;
  return n.Text();
}

QString TFeladasXMLNode::TextOf(const QString &APath) const { return SelectSingleNodeText(APath).value_or(QString()).trimmed(); }

TFeladasXMLDocument::TFeladasXMLDocument() = default;

TFeladasXMLDocument::~TFeladasXMLDocument()
{
  if (FDoc)
    xmlFreeDoc(FDoc);
}

bool TFeladasXMLDocument::LoadXML(const QByteArray &AData)
{
  // The old tree goes first, which invalidates the nodes taken from it.
  if (FDoc) {
    xmlFreeDoc(FDoc);
    FDoc = nullptr;
  }
  ErrorReason.clear();
  ErrorSource.clear();
  ErrorLine = ErrorColumn = 0;
  // No network, no external entities, no entity expansion: a file cannot reach outside.
  TFeladasXMLError first;
  FDoc = FeladasXMLRead(AData, nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING, first);
  if (FDoc && !xmlDocGetRootElement(FDoc)) {
    xmlFreeDoc(FDoc);
    FDoc = nullptr;
  }
  if (FDoc)
    return true;
  ErrorReason = first.Set ? first.Message : QStringLiteral("Üres dokumentum");
  ErrorLine = first.Line;
  ErrorColumn = first.Column;
  ErrorSource = first.SourceLine(AData);
  return false;
}

bool TFeladasXMLDocument::Load(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened also drops the earlier document, so IsLoaded() turns false.
    if (FDoc) {
      xmlFreeDoc(FDoc);
      FDoc = nullptr;
    }
    ErrorReason = f.errorString();
    ErrorSource.clear();
    ErrorLine = ErrorColumn = 0;
    return false;
  }
  return LoadXML(f.readAll());
}

QString TFeladasXMLDocument::ParseErrorText() const
{
  return QStringLiteral("Hiba XML fájl megnyitáskor:\r\n%1\r\n%2 at %3: %4")
      .arg(ErrorReason.trimmed(), ErrorSource.trimmed())
      .arg(ErrorLine)
      .arg(ErrorColumn);
}

// The cast works because xmlDoc and xmlNode begin with the same fields, including type, children
// and parent. Without a loaded document the result is a null node, on which selections come back
// empty.
TFeladasXMLNode TFeladasXMLDocument::Root() const { return TFeladasXMLNode(reinterpret_cast<xmlNode *>(FDoc)); }
