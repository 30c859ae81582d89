/*
 * Compiles a set of XSD files into one libxml2 schema and checks documents against it. The
 * constructor writes a wrapper schema in memory that imports each file and parses it into FSchema,
 * which the object owns until its destructor. Validate parses the document first and runs the
 * schema check only on one that is well-formed. In both phases libxml2 reports through
 * CollectXsdError, which adds each message to a list of the running call.
 */
#include "xsdvalidator.h"

#include "zef/common/zefexception.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

namespace {

// Callback for libxml2; userData is the QStringList given at registration, so that list must
// outlive the parse or check.
void CollectXsdError(void *userData, xmlErrorPtr error)
{
  if (!error || !userData)
    return;
  QString text = QString::fromUtf8(error->message ? error->message : "").trimmed();
  if (error->line > 0)
    text = QStringLiteral("line %1: %2").arg(error->line).arg(text);
  static_cast<QStringList *>(userData)->append(text);
}

struct XsdParserCtxtFree
{
  void operator()(xmlSchemaParserCtxt *p) const { xmlSchemaFreeParserCtxt(p); }
};
struct XsdValidCtxtFree
{
  void operator()(xmlSchemaValidCtxt *p) const { xmlSchemaFreeValidCtxt(p); }
};
struct XsdDocFree
{
  void operator()(xmlDoc *p) const { xmlFreeDoc(p); }
};

// The result goes between double quotes, so the quote has to be escaped along with the markup
// characters: a&b becomes a&amp;b.
QByteArray XmlEscapedAttr(const QString &s)
{
  return s.toHtmlEscaped().toUtf8();
}

} // namespace

TXsdValidator::TXsdValidator(const QList<TSchemaFile> &AFiles)
{
  QByteArray wrapper = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
  for (const TSchemaFile &f : AFiles) {
    // Checked up front so that the message names the missing path.
    if (!QFileInfo::exists(f.Path))
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Schema file not found: %1").arg(f.Path));
    wrapper += "  <xs:import namespace=\"" + XmlEscapedAttr(f.Namespace) + "\" schemaLocation=\"" +
               XmlEscapedAttr(QUrl::fromLocalFile(QFileInfo(f.Path).absoluteFilePath()).toString()) + "\"/>\n";
  }
  wrapper += "</xs:schema>\n";

  QStringList errors;
  // The parser context reads the wrapper's bytes in place, so the wrapper must stay alive and
  // unchanged until xmlSchemaParse is done.
  std::unique_ptr<xmlSchemaParserCtxt, XsdParserCtxtFree> parser(
      xmlSchemaNewMemParserCtxt(wrapper.constData(), int(wrapper.size())));
  xmlSchemaSetParserStructuredErrors(parser.get(), CollectXsdError, &errors);
  FSchema = xmlSchemaParse(parser.get());
  // A set that compiled but left a message is refused as well.
  if (!FSchema || !errors.isEmpty()) {
    // The destructor does not run when a constructor throws, so the schema has to be freed here.
    if (FSchema)
      xmlSchemaFree(FSchema);
    FSchema = nullptr;
    ZEF_RAISE(zef::EZEFException, QStringLiteral("The schema set does not compile:\n%1").arg(errors.join(u'\n')));
  }
}

TXsdValidator::~TXsdValidator()
{
  if (FSchema)
    xmlSchemaFree(FSchema);
}

QStringList TXsdValidator::Validate(const QByteArray &AXml) const
{
  QStringList errors;
  // Parse errors go to the thread's own handler, which is set only for this read.
  xmlSetStructuredErrorFunc(&errors, CollectXsdError);
  std::unique_ptr<xmlDoc, XsdDocFree> doc(
      xmlReadMemory(AXml.constData(), int(AXml.size()), "document.xml", nullptr, XML_PARSE_NONET));
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (!doc) {
    if (errors.isEmpty())
      errors << QStringLiteral("The document is not well-formed XML.");
    return errors;
  }
  errors.clear(); // warnings of a document that did parse are not validation errors
  // The document and the context belong to this call; only FSchema is shared between calls.
  std::unique_ptr<xmlSchemaValidCtxt, XsdValidCtxtFree> ctxt(xmlSchemaNewValidCtxt(FSchema));
  xmlSchemaSetValidStructuredErrors(ctxt.get(), CollectXsdError, &errors);
  const int rc = xmlSchemaValidateDoc(ctxt.get(), doc.get());
  // The caller reads an empty list as valid, so a failure that left no message needs one of its
  // own.
  if (rc != 0 && errors.isEmpty())
    errors << QStringLiteral("Validation failed (code %1).").arg(rc);
  return errors;
}

QList<TXsdValidator::TSchemaFile> TXsdValidator::InvoiceDataSchemaSet(const QString &AXsdFolder,
                                                                     const QString &ACommonXsd)
{
  const QDir dir(AXsdFolder);
  // The order matters, since each file may refer to the namespaces before it. Nothing is checked
  // here; a missing file shows up in the constructor.
  return {{QStringLiteral("http://schemas.nav.gov.hu/NTCA/1.0/common"), ACommonXsd},
          {QStringLiteral("http://schemas.nav.gov.hu/OSA/3.0/base"), dir.filePath(QStringLiteral("invoiceBase.xsd"))},
          {QStringLiteral("http://schemas.nav.gov.hu/OSA/3.0/data"), dir.filePath(QStringLiteral("invoiceData.xsd"))}};
}
