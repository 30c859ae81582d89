/*
 * Turns one invoice ID into the service's XML document: a generator builds the invoice model, the
 * XML writer serialises it, and a missing invoice passes through as null.
 */
#include "custominvoicegenerator.h"

#include "invoicedataxml.h"

std::unique_ptr<TNOIXMLDocument> TCustomInvoiceGenerator::CreateInvoiceXML(int64_t AInvoiceID, int64_t ACegID)
{
  std::unique_ptr<TNOIInvoice> invoice = CreateInvoice(AInvoiceID, ACegID);
  if (!invoice)
    return nullptr;
  return TNOIInvoiceGenerator().CreateXML(*invoice);
}

std::unique_ptr<TNOIXMLDocument> CreateInvoiceXMLDocument(const TInvoiceGeneratorClass &AGeneratorClass,
                                                          zef::TzefDatabaseController *AConnection,
                                                          zef::TzefTransaction *ATransaction, int64_t AInvoiceID,
                                                          int64_t ACegID)
{
  // The generator lives only for this call; the connection and transaction stay the caller's and
  // are not ended here.
  std::unique_ptr<TCustomInvoiceGenerator> generator = AGeneratorClass(AConnection, ATransaction);
  return generator->CreateInvoiceXML(AInvoiceID, ACegID);
}
