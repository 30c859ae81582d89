#pragma once
// The base of the classes that turn one invoice of the program into the service's
// invoice model. A generator reads through the connection and transaction it is given;
// the sending agent makes one on its own connection, the monitor window on the main one.

#include "invoicedata.h"
#include "noixmldocument.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

class TCustomInvoiceGenerator
{
public:
  TCustomInvoiceGenerator(zef::TzefDatabaseController *AConnection, zef::TzefTransaction *ATransaction)
      : FConnection(AConnection), FTransaction(ATransaction)
  {
  }
  virtual ~TCustomInvoiceGenerator() = default;
  TCustomInvoiceGenerator(const TCustomInvoiceGenerator &) = delete;
  TCustomInvoiceGenerator &operator=(const TCustomInvoiceGenerator &) = delete;

  zef::TzefDatabaseController *Connection() const { return FConnection; }
  zef::TzefTransaction *Transaction() const { return FTransaction; }

  // The invoice in the service's model, or null when the invoice does not exist.
  virtual std::unique_ptr<TNOIInvoice> CreateInvoice(int64_t AInvoiceID, int64_t ACegID) = 0;
  // Its invoice data document, or null when the invoice does not exist.
  std::unique_ptr<TNOIXMLDocument> CreateInvoiceXML(int64_t AInvoiceID, int64_t ACegID);

protected:
  zef::TzefDatabaseController *FConnection;
  zef::TzefTransaction *FTransaction;
};

// The class reference of a generator: makes one on a connection and a transaction.
using TInvoiceGeneratorClass =
    std::function<std::unique_ptr<TCustomInvoiceGenerator>(zef::TzefDatabaseController *, zef::TzefTransaction *)>;

// A generator of that class on the connection writes the invoice's document (null when
// the invoice cannot be found).
std::unique_ptr<TNOIXMLDocument> CreateInvoiceXMLDocument(const TInvoiceGeneratorClass &AGeneratorClass,
                                                          zef::TzefDatabaseController *AConnection,
                                                          zef::TzefTransaction *ATransaction, int64_t AInvoiceID,
                                                          int64_t ACegID);
