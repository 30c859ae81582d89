#pragma once
// One XML document of the online invoice client over libxml2, owned by a component
// (its QObject parent) like the documents the client builds its requests in.

#include "noiexceptions.h"

#include <QByteArray>
#include <QObject>
#include <QString>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

// The text of a libxml2 document, indented, with its declaration in UTF-8.
QByteArray NOIXMLText(xmlDoc *ADoc);

class TNOIXMLDocument : public QObject
{
public:
  explicit TNOIXMLDocument(QObject *AOwner);
  ~TNOIXMLDocument() override;

  // Replaces the content by the parsed text; an empty text (or only a declaration)
  // leaves an active document without elements. Raises ENOIXMLParseError.
  void LoadFromXML(const QByteArray &AXml);
  // Empties the document and deactivates it.
  void Clear();
  // An empty active document with the declaration 1.0 / UTF-8.
  void Activate();
  bool Active() const { return FDoc != nullptr; }

  xmlDoc *Doc() const { return FDoc; }
  xmlNode *DocumentElement() const;
  // The text, indented, with its declaration; empty when inactive.
  QByteArray XML() const;

private:
  xmlDoc *FDoc = nullptr;
};
