#include "noixmldocument.h"

#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

TNOIXMLDocument::TNOIXMLDocument(QObject *AOwner) : QObject(AOwner) {}

TNOIXMLDocument::~TNOIXMLDocument() { Clear(); }

void TNOIXMLDocument::Clear()
{
  if (FDoc)
    xmlFreeDoc(FDoc);
  FDoc = nullptr;
}

void TNOIXMLDocument::Activate()
{
  Clear();
  FDoc = xmlNewDoc(BAD_CAST "1.0");
  FDoc->encoding = xmlStrdup(BAD_CAST "UTF-8");
}

void TNOIXMLDocument::LoadFromXML(const QByteArray &AXml)
{
  // Only a declaration, or nothing: a document without elements rather than an error,
  // so that the caller sees "no element" the same way for both.
  static const QRegularExpression declarationOnly(QStringLiteral("^\\s*(<\\?xml[^>]*\\?>)?\\s*$"));
  if (declarationOnly.match(QString::fromUtf8(AXml)).hasMatch()) {
    Activate();
    return;
  }
  // No network access and no entity expansion from outside text.
  xmlDoc *doc = xmlReadMemory(AXml.constData(), int(AXml.size()), "answer.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    const xmlError *err = xmlGetLastError();
    const QString why = err && err->message ? QString::fromUtf8(err->message).trimmed() : QString();
    ZEF_RAISE(ENOIXMLParseError, QStringLiteral("A válasz nem értelmezhető XML: %1").arg(why));
  }
  Clear();
  FDoc = doc;
}

xmlNode *TNOIXMLDocument::DocumentElement() const { return FDoc ? xmlDocGetRootElement(FDoc) : nullptr; }

QByteArray NOIXMLText(xmlDoc *ADoc)
{
  xmlChar *mem = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(ADoc, &mem, &size, "UTF-8", 1);
  const QByteArray text(reinterpret_cast<const char *>(mem), size);
  xmlFree(mem);
  return text;
}

QByteArray TNOIXMLDocument::XML() const { return FDoc ? NOIXMLText(FDoc) : QByteArray(); }
