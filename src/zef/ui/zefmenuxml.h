#pragma once

#include <QString>

#include <libxml/tree.h>

#include <memory>

namespace zef {

// The small part of an XML DOM the menu controls need: parse a text, walk elements, add
// elements with attributes, and write one element back as text.
class TzefMenuXml
{
public:
  TzefMenuXml(); // an empty document
  // Parses the text; returns false (and leaves the document empty) when it is not XML.
  bool Load(const QString &AText);

  xmlDocPtr Doc() const { return FDoc.get(); }
  xmlNodePtr Root() const;
  xmlNodePtr CreateRoot(const char *AName);

  // The first element of that name in document order, anywhere below (and including) the node.
  static xmlNodePtr FindFirst(xmlNodePtr ANode, const char *AName);
  static xmlNodePtr FirstElementChild(xmlNodePtr ANode);
  static xmlNodePtr NextElement(xmlNodePtr ANode);
  static bool IsElement(xmlNodePtr ANode, const char *AName);
  static bool HasAttribute(xmlNodePtr ANode, const char *AName);
  static QString Attribute(xmlNodePtr ANode, const char *AName);
  static void SetAttribute(xmlNodePtr ANode, const char *AName, const QString &AValue);
  static xmlNodePtr AppendElement(xmlNodePtr AParent, const char *AName);
  // Runs an XPath query from the document and gives the first element found, or null.
  xmlNodePtr SelectFirst(const QString &AXPath, xmlNodePtr AContext = nullptr) const;
  // The element's XML text as the DOM writes it (no declaration, no indentation).
  QString NodeXml(xmlNodePtr ANode) const;
  // Imports a copy of an element of another document as the last child of AParent.
  void AppendCopy(xmlNodePtr AParent, xmlNodePtr ASource);

private:
  struct DocFree { void operator()(xmlDocPtr d) const { xmlFreeDoc(d); } };
  std::unique_ptr<xmlDoc, DocFree> FDoc;
};

} // namespace zef
