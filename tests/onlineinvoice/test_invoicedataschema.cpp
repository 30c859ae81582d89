/*
 * Gives the invoice data tests their schema validators and a way to read values back out of
 * written XML. Each validator is compiled on its first use and then shared for the rest of the
 * run. The XPath helpers parse the document anew on every call, run one expression and copy the
 * result out before the parsed tree is freed. XML that can't be parsed ends up as an empty string
 * or a count of 0, not as a failure.
 */
#include "test_invoicedataschema.h"

#include "support/testsupport.h"

#include <QDir>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace invoicedatatest {

namespace {

QString SchemaFolder()
{
  return orvena::test::sharedTestDataDir() + QStringLiteral("/nav-online-invoice/xsd");
}

// The service's own common-type schema.
QString CommonXsd()
{
  return SchemaFolder() + QStringLiteral("/common/common.xsd");
}

struct XPathDoc
{
  explicit XPathDoc(const QByteArray &xml)
      : Doc(xmlReadMemory(xml.constData(), int(xml.size()), "doc.xml", nullptr, XML_PARSE_NONET))
  {
    if (!Doc)
      return;
    Ctx = xmlXPathNewContext(Doc);
    xmlXPathRegisterNs(Ctx, reinterpret_cast<const xmlChar *>("d"),
                       reinterpret_cast<const xmlChar *>("http://schemas.nav.gov.hu/OSA/3.0/data"));
    xmlXPathRegisterNs(Ctx, reinterpret_cast<const xmlChar *>("b"),
                       reinterpret_cast<const xmlChar *>("http://schemas.nav.gov.hu/OSA/3.0/base"));
  }
  // Frees in the reverse order of creation, since the result's nodes point into the document.
  ~XPathDoc()
  {
    if (Result)
      xmlXPathFreeObject(Result);
    if (Ctx)
      xmlXPathFreeContext(Ctx);
    if (Doc)
      xmlFreeDoc(Doc);
  }
  // The returned node set belongs to Result, so it is valid only until the next Eval or the end of
  // this object. It is null when there is no document or the expression fails.
  xmlNodeSetPtr Eval(const QString &expr)
  {
    if (Result)
      xmlXPathFreeObject(Result);
    Result = Ctx ? xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expr.toUtf8().constData()), Ctx) : nullptr;
    return Result ? Result->nodesetval : nullptr;
  }
  xmlDocPtr Doc = nullptr;
  xmlXPathContextPtr Ctx = nullptr;
  xmlXPathObjectPtr Result = nullptr;
  XPathDoc(const XPathDoc &) = delete;
  XPathDoc &operator=(const XPathDoc &) = delete;
};

} // namespace

QString SamplesDir()
{
  return orvena::test::sharedTestDataDir() + QStringLiteral("/nav-online-invoice/data-samples");
}

const TXsdValidator &Validator()
{
  static const TXsdValidator validator(TXsdValidator::InvoiceDataSchemaSet(SchemaFolder(), CommonXsd()));
  return validator;
}

const TXsdValidator &ApiValidator()
{
  static const TXsdValidator validator([] {
    QList<TXsdValidator::TSchemaFile> files = TXsdValidator::InvoiceDataSchemaSet(SchemaFolder(), CommonXsd());
    files.append({QStringLiteral("http://schemas.nav.gov.hu/OSA/3.0/api"), SchemaFolder() + QStringLiteral("/invoiceApi.xsd")});
    return files;
  }());
  return validator;
}

QString XPathText(const QByteArray &AXml, const QString &AExpression)
{
  XPathDoc doc(AXml);
  xmlNodeSetPtr set = doc.Eval(AExpression);
  if (!set || set->nodeNr == 0)
    return QString();
  xmlChar *content = xmlNodeGetContent(set->nodeTab[0]);
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
  xmlFree(content);
  return text;
}

int XPathCount(const QByteArray &AXml, const QString &AExpression)
{
  XPathDoc doc(AXml);
  xmlNodeSetPtr set = doc.Eval(AExpression);
  const int n = set ? set->nodeNr : 0;
  return n;
}

} // namespace invoicedatatest
