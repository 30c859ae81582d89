#pragma once
// Writes a TNOIInvoice as the service's InvoiceData document (schema 3.0), in the
// schema's element order. The invoice's summary is cleared and rebuilt from the lines as
// they are written, so the written summary always agrees with the lines.

#include "noixmldocument.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TNOIInvoice;

class TNOIInvoiceGenerator
{
public:
  static const char *const DataNamespace;
  static const char *const BaseNamespace;

  // The document of one invoice; the invoice is in writing mode meanwhile (its optional
  // parts are read without being created). Keeps no state between calls, so one
  // generator serves several threads, each with its own invoice.
  // The document is the client's own kind, without a parent: the caller owns it.
  std::unique_ptr<TNOIXMLDocument> CreateXML(TNOIInvoice &AInvoice) const;
  // The same as UTF-8 text with its declaration.
  QByteArray CreateXMLText(TNOIInvoice &AInvoice) const;
};
