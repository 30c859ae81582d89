#pragma once
// Path-wise building and lookup of XML documents for the online invoice client. A path
// is split at "/" and "\" (both may be mixed); each segment is looked up by local name
// among the children of the current node (the document's top level for the first
// segment when no parent is given).

#include "noixmldocument.h"
#include "noiutils.h"

#include <QString>

enum class TNOIEncode { neNone, neSHA512, neSHA3_512, neBase64 };

class TNOIXML
{
public:
  TNOIXML() = delete;

  // Raises ENOIXMLException without an owner.
  static TNOIXMLDocument *CreateXMLDocument(QObject *AOwner);
  static void CheckXMLDocument(const TNOIXMLDocument *AXMLDoc);
  static void ClearXMLDocument(TNOIXMLDocument *AXMLDoc);
  static void AddXMLHeader(TNOIXMLDocument *AXMLDoc);

  // The element at the end of the path, created where missing (every segment anew with
  // AEnableDuplicates). An empty AValue without AAddIfEmptyValue creates nothing and
  // gives nullptr. A namespaced element takes the prefix declared for it on an ancestor.
  static xmlNode *AddNode(TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath,
                          const QString &AValue, const QString &ANameSpaceUri = QString(),
                          bool AAddIfEmptyValue = true, bool AEnableDuplicates = false,
                          TNOIEncode AEncode = TNOIEncode::neNone);
  // nullptr for a missing segment, or ENOIXMLException naming it with ARaiseError.
  static xmlNode *FindNode(const TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath,
                           bool ARaiseError = false);
  static bool GetNodeData(const TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath,
                          QString &AData);
  static QString GetNodeData(const TNOIXMLDocument *AXMLDoc, xmlNode *AParentNode, const QString &ANamePath);
  static QString GetXMLDocText(const TNOIXMLDocument *AXMLDoc);
  static QByteArray StringToUTF8(const QString &AValue);
  // The same XML re-indented, one element per line (answers are logged this way).
  static QString FormatXMLData(QObject *AOwner, const QString &AXMLText);

  // An attribute; "xmlns" and "xmlns:p" declare namespaces (the default one also puts
  // the element itself into it).
  static void SetAttribute(xmlNode *ANode, const QString &AName, const QString &AValue);
  // Element helpers shared by the readers: local name, text, children by local name.
  static QString LocalName(const xmlNode *ANode);
  static QString NodeText(const xmlNode *ANode);
  static xmlNode *FirstChildElement(const xmlNode *AParent, const QString &ALocalName);
};
