/*
 * Keeps one libxml2 document and reads, extends and writes it through node pointers. FDoc owns the
 * tree, so a node pointer is only borrowed and dangles once Load has replaced the document. Text
 * crosses the boundary as UTF-8 in both directions.
 */
#include "zefmenuxml.h"
#include "zef/common/xmlchars.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

namespace zef {

namespace {
// Attributes are written with their accents only when the document says it is UTF-8.
xmlDocPtr NewUtf8Doc()
{
  xmlDocPtr d = xmlNewDoc(X("1.0"));
  d->encoding = xmlStrdup(X("UTF-8"));
  return d;
}
} // namespace

TzefMenuXml::TzefMenuXml() : FDoc(NewUtf8Doc()) {}

bool TzefMenuXml::Load(const QString &AText)
{
  const QByteArray utf8 = AText.toUtf8();
  // The text has just been encoded as UTF-8, so that encoding is passed explicitly and overrides
  // one named in the XML declaration.
  xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc || !xmlDocGetRootElement(doc)) {
    if (doc)
      xmlFreeDoc(doc);
    FDoc.reset(NewUtf8Doc());
    return false;
  }
  // The document owns its encoding string, so the parsed one is freed before a new copy takes its
  // place.
  if (doc->encoding)
    xmlFree(const_cast<xmlChar *>(doc->encoding));
  doc->encoding = xmlStrdup(X("UTF-8"));
  FDoc.reset(doc);
  return true;
}

xmlNodePtr TzefMenuXml::Root() const { return xmlDocGetRootElement(FDoc.get()); }

xmlNodePtr TzefMenuXml::CreateRoot(const char *AName)
{
  xmlNodePtr root = xmlNewDocNode(FDoc.get(), nullptr, X(AName), nullptr);
  xmlDocSetRootElement(FDoc.get(), root);
  return root;
}

bool TzefMenuXml::IsElement(xmlNodePtr ANode, const char *AName)
{
  return ANode && ANode->type == XML_ELEMENT_NODE && xmlStrcmp(ANode->name, X(AName)) == 0;
}

xmlNodePtr TzefMenuXml::FindFirst(xmlNodePtr ANode, const char *AName)
{
  if (!ANode)
    return nullptr;
  if (IsElement(ANode, AName))
    return ANode;
  // Depth first: a match deep inside the first child wins over a match in the second child itself.
  for (xmlNodePtr c = ANode->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE)
      if (xmlNodePtr found = FindFirst(c, AName))
        return found;
  return nullptr;
}

xmlNodePtr TzefMenuXml::FirstElementChild(xmlNodePtr ANode)
{
  for (xmlNodePtr n = ANode ? ANode->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE)
      return n;
  return nullptr;
}

xmlNodePtr TzefMenuXml::NextElement(xmlNodePtr ANode)
{
  for (xmlNodePtr n = ANode ? ANode->next : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE)
      return n;
  return nullptr;
}

bool TzefMenuXml::HasAttribute(xmlNodePtr ANode, const char *AName)
{
  return ANode && xmlHasProp(ANode, X(AName)) != nullptr;
}

QString TzefMenuXml::Attribute(xmlNodePtr ANode, const char *AName)
{
  // xmlGetProp returns a new copy that must be freed here. A missing attribute and an empty one
  // both give an empty string; HasAttribute tells them apart.
  xmlChar *v = ANode ? xmlGetProp(ANode, X(AName)) : nullptr;
  if (!v)
    return {};
  const QString s = QString::fromUtf8(reinterpret_cast<const char *>(v));
  xmlFree(v);
  return s;
}

void TzefMenuXml::SetAttribute(xmlNodePtr ANode, const char *AName, const QString &AValue)
{
  xmlSetProp(ANode, X(AName), X(AValue.toUtf8().constData()));
}

xmlNodePtr TzefMenuXml::AppendElement(xmlNodePtr AParent, const char *AName)
{
  return xmlNewChild(AParent, nullptr, X(AName), nullptr);
}

xmlNodePtr TzefMenuXml::SelectFirst(const QString &AXPath, xmlNodePtr AContext) const
{
  xmlXPathContextPtr ctx = xmlXPathNewContext(FDoc.get());
  if (!ctx)
    return nullptr;
  // Relative paths start at the context node, or at the root element when none is given.
  ctx->node = AContext ? AContext : Root();
  xmlXPathObjectPtr res = xmlXPathEvalExpression(X(AXPath.toUtf8().constData()), ctx);
  xmlNodePtr found = nullptr;
  // Freeing the result releases the node list but not the nodes, which belong to the document, so
  // the pointer outlives it.
  if (res && res->type == XPATH_NODESET && res->nodesetval && res->nodesetval->nodeNr > 0)
    found = res->nodesetval->nodeTab[0];
  if (res)
    xmlXPathFreeObject(res);
  xmlXPathFreeContext(ctx);
  return found;
}

QString TzefMenuXml::NodeXml(xmlNodePtr ANode) const
{
  if (!ANode)
    return {};
  // Written as UTF-8 so that accented names stay as they are (not as character references).
  xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
  if (!out)
    return {};
  xmlNodeDumpOutput(out, FDoc.get(), ANode, 0, 0, "UTF-8");
  xmlOutputBufferFlush(out);
  // The content belongs to the buffer, so it is copied into the string before the buffer is
  // closed.
  const QString s = QString::fromUtf8(reinterpret_cast<const char *>(xmlOutputBufferGetContent(out)),
                                      qsizetype(xmlOutputBufferGetSize(out)));
  xmlOutputBufferClose(out);
  return s;
}

void TzefMenuXml::AppendCopy(xmlNodePtr AParent, xmlNodePtr ASource)
{
  // The 1 asks for a deep copy with attributes and children; the source tree keeps its own
  // element.
  xmlNodePtr copy = xmlDocCopyNode(ASource, FDoc.get(), 1);
  xmlAddChild(AParent, copy);
}

} // namespace zef
