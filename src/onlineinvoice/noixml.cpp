/*
 * Builds, searches and prints libxml2 trees by path. AddNode and FindNode split the path the same
 * way and walk it one segment at a time through noiChildByName, which ends in FirstChildElement;
 * GetNodeData adds the text of the node found. Nodes belong to the tree of their TNOIXMLDocument,
 * so the returned pointers are not to be freed and become invalid once that document is cleared or
 * activated again. Most entry points call CheckXMLDocument first, so a null document raises an
 * exception.
 */
#include "noixml.h"

#include "noiencryption.h"

#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

QStringList noiPathSegments(const QString &APath)
{
  static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
  // Empty parts are skipped, so "/a//b" and "a\b" both give a and b, and an empty path gives no
  // segments at all.
  return APath.split(separators, Qt::SkipEmptyParts);
}

// Only a view into the array's buffer, so the QByteArray must outlive its use. A temporary lasts
// until the end of the full statement, which suffices for a call that copies the text.
const xmlChar *noiXmlStr(const QByteArray &AUtf8) { return reinterpret_cast<const xmlChar *>(AUtf8.constData()); }

// The first child element of that local name: among the top level when AParent is null.
xmlNode *noiChildByName(xmlDoc *ADoc, const xmlNode *AParent, const QString &AName)
{
  // The cast works because libxml2's document and node structures begin with the same fields,
  // including the children pointer that the search reads.
  if (!AParent)
    return ADoc ? TNOIXML::FirstChildElement(reinterpret_cast<xmlNode *>(ADoc), AName) : nullptr;
  return TNOIXML::FirstChildElement(AParent, AName);
}

QString noiEncoded(const QString &AValue, TNOIEncode AEncode)
{
  switch (AEncode) {
  case TNOIEncode::neSHA512:
    return TNOIEncryption::SHA512Hash(AValue);
  case TNOIEncode::neSHA3_512:
    return TNOIEncryption::SHA3_512Hash(AValue);
  case TNOIEncode::neBase64:
    return TNOIEncryption::Base64Encode(AValue);
  case TNOIEncode::neNone:
    break;
  }
  return AValue;
}

} // namespace

TNOIXMLDocument *TNOIXML::CreateXMLDocument(QObject *AOwner)
{
  if (!AOwner)
    ZEF_RAISE(ENOIXMLException, QStringLiteral("XML component requied an owner component!"));
  return new TNOIXMLDocument(AOwner); // the owner frees it
}

void TNOIXML::CheckXMLDocument(const TNOIXMLDocument *AXMLDoc)
{
  if (!AXMLDoc)
    ZEF_RAISE(ENOIXMLException, QStringLiteral("XML Document not assigned!"));
}

void TNOIXML::ClearXMLDocument(TNOIXMLDocument *AXMLDoc)
{
  CheckXMLDocument(AXMLDoc);
  AXMLDoc->Clear();
}

void TNOIXML::AddXMLHeader(TNOIXMLDocument *AXMLDoc)
{
  CheckXMLDocument(AXMLDoc);
  // Activate starts a fresh document, so whatever the tree held before is freed.
  AXMLDoc->Activate();
}

xmlNode *TNOIXML::AddNode(TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath,
                          const QString &AValue, const QString &ANameSpaceUri, bool AAddIfEmptyValue,
                          bool AEnableDuplicates, TNOIEncode AEncode)
{
  CheckXMLDocument(AXMLDoc);
  // Tested before the document is activated, so a skipped value leaves an inactive document
  // inactive.
  if (AValue.isEmpty() && !AAddIfEmptyValue)
    return nullptr;
  if (!AXMLDoc->Active())
    AXMLDoc->Activate();
  xmlDoc *doc = AXMLDoc->Doc();
  const QByteArray nsUri = ANameSpaceUri.toUtf8();
  xmlNode *current = AParentNode;
  for (const QString &segment : noiPathSegments(ANamePath)) {
    // Adding "a/b" twice normally reuses both elements and replaces the text of b. With
    // AEnableDuplicates it makes a second a with its own b, so repeated rows should be added below
    // a parent node already in hand.
    xmlNode *child = AEnableDuplicates ? nullptr : noiChildByName(doc, current, segment);
    if (!child) {
      const QByteArray name = segment.toUtf8();
      if (!current) {
        child = xmlNewDocNode(doc, nullptr, noiXmlStr(name), nullptr);
        // xmlDocSetRootElement would replace an existing root, so it is used only while there is
        // none.
        if (xmlDocGetRootElement(doc))
          xmlAddChild(reinterpret_cast<xmlNode *>(doc), child);
        else
          xmlDocSetRootElement(doc, child);
      } else {
        xmlNs *ns = nullptr;
        if (!nsUri.isEmpty()) {
          // Looks for a declaration of this URI in scope at the parent, so that its prefix is
          // reused and not declared again.
          ns = xmlSearchNsByHref(doc, current, noiXmlStr(nsUri));
        } else if (current->ns && !current->ns->prefix) {
          ns = current->ns; // a plain child stays in its parent's default namespace
        }
        child = xmlNewChild(current, ns, noiXmlStr(name), nullptr);
        // No declaration was in scope, so the child declares the namespace as its own default. The
        // explicit xmlSetNs is needed because xmlNewChild lets a child without a namespace inherit
        // its parent's.
        if (!nsUri.isEmpty() && !ns)
          xmlSetNs(child, xmlNewNs(child, noiXmlStr(nsUri), nullptr));
      }
    }
    current = child;
  }
  // An empty value leaves the content of an element that already existed as it was.
  if (current && !AValue.isEmpty()) {
    const QByteArray text = noiEncoded(AValue, AEncode).toUtf8();
    // xmlNodeSetContent reads its input as XML content with entity references, so a raw "&" would
    // be misread. "A & B" is passed as "A &amp; B" and stored as "A & B" again.
    xmlChar *escaped = xmlEncodeSpecialChars(doc, noiXmlStr(text));
    xmlNodeSetContent(current, escaped);
    xmlFree(escaped);
  }
  return current;
}

xmlNode *TNOIXML::FindNode(const TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath,
                           bool ARaiseError)
{
  CheckXMLDocument(AXMLDoc);
  // With an empty path the loop does not run and AParentNode itself comes back, even if it is null
  // and ARaiseError is set.
  xmlNode *current = AParentNode;
  for (const QString &segment : noiPathSegments(ANamePath)) {
    current = noiChildByName(AXMLDoc->Doc(), current, segment);
    // Must leave here: a null current would make the next segment be searched from the document's
    // top level.
    if (!current) {
      if (ARaiseError)
        ZEF_RAISE(ENOIXMLException, QStringLiteral("\"%1\" node not found!").arg(segment));
      return nullptr;
    }
  }
  return current;
}

bool TNOIXML::GetNodeData(const TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath,
                          QString &AData)
{
  CheckXMLDocument(AXMLDoc);
  const xmlNode *node = FindNode(AXMLDoc, AParentNode, ANamePath);
  // AData is emptied when the node is missing, so no earlier text remains. The return value tells
  // a missing node from an empty one, which the overload below cannot do.
  AData = node ? NodeText(node) : QString();
  return node != nullptr;
}

QString TNOIXML::GetNodeData(const TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath)
{
  QString data;
  GetNodeData(AXMLDoc, AParentNode, ANamePath, data);
  return data;
}

QString TNOIXML::GetXMLDocText(const TNOIXMLDocument *AXMLDoc)
{
  CheckXMLDocument(AXMLDoc);
  return QString::fromUtf8(AXMLDoc->XML());
}

QByteArray TNOIXML::StringToUTF8(const QString &AValue) { return AValue.toUtf8(); }

QString TNOIXML::FormatXMLData(QObject *AOwner, const QString &AXMLText)
{
  if (!AOwner)
    ZEF_RAISE(ENOIXMLException, QStringLiteral("XML component requied an owner component!"));
  const QByteArray utf8 = AXMLText.toUtf8();
  // Blank text between elements is dropped so that the writer indents afresh.
  xmlDoc *doc = xmlReadMemory(utf8.constData(), int(utf8.size()), "log.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc)
    ZEF_RAISE(ENOIXMLParseError, QStringLiteral("A szöveg nem értelmezhető XML."));
  xmlChar *mem = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc, &mem, &size, "UTF-8", 1);
  // Copies the buffer, so it has to come before the xmlFree; the dump and the parsed document are
  // released separately.
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(mem), size);
  xmlFree(mem);
  xmlFreeDoc(doc);
  return text;
}

void TNOIXML::SetAttribute(xmlNode *ANode, const QString &AName, const QString &AValue)
{
  const QByteArray value = AValue.toUtf8();
  if (AName == QLatin1String("xmlns")) {
    xmlSetNs(ANode, xmlNewNs(ANode, noiXmlStr(value), nullptr));
  } else if (AName.startsWith(QLatin1String("xmlns:"))) {
    // Cuts off the six characters of "xmlns:", so "xmlns:p" declares the prefix p. The element
    // itself is not moved into that namespace.
    xmlNewNs(ANode, noiXmlStr(value), noiXmlStr(AName.mid(6).toUtf8()));
  } else {
    // Replaces an attribute of the same name. The value goes in unescaped, since libxml2 escapes
    // attributes when it writes them.
    xmlSetProp(ANode, noiXmlStr(AName.toUtf8()), noiXmlStr(value));
  }
}

QString TNOIXML::LocalName(const xmlNode *ANode)
{
  // libxml2 keeps the prefix apart from the name, so an element written "p:result" gives "result".
  return ANode && ANode->name ? QString::fromUtf8(reinterpret_cast<const char *>(ANode->name)) : QString();
}

QString TNOIXML::NodeText(const xmlNode *ANode)
{
  // Gathers the text of all descendants, not just the node's own, into a new buffer that the
  // caller has to free.
  xmlChar *content = xmlNodeGetContent(ANode);
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
  xmlFree(content);
  return text;
}

xmlNode *TNOIXML::FirstChildElement(const xmlNode *AParent, const QString &ALocalName)
{
  const QByteArray name = ALocalName.toUtf8();
  // Looks at direct children only and passes over text and comments. The namespace is not
  // compared, so the first element with that local name wins, whatever its prefix.
  for (xmlNode *c = AParent ? AParent->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, noiXmlStr(name)) == 0)
      return c;
  return nullptr;
}
