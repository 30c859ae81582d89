#pragma once
// Turns one closed invoice of the program, with its own lines, into the service's invoice
// model: the sides (swapped on a self-billed invoice), addresses, the reference to the
// original of a storno or correction, the VAT case of every line and the forint twins of
// the amounts. Two read-only queries, "OnlineSzamla\SzamlaV3" and
// "OnlineSzamla\SzamlaTetelV3", whose texts the queue data module hands over.

#include "custominvoicegenerator.h"

#include <QString>

class TOrvenaInvoiceGenerator : public TCustomInvoiceGenerator
{
public:
  TOrvenaInvoiceGenerator(zef::TzefDatabaseController *AConnection, zef::TzefTransaction *ATransaction,
                          QString ASzamlaSQL, QString ASzamlaTetelSQL);

  // ACegID is not used: the firm is the invoice's own.
  std::unique_ptr<TNOIInvoice> CreateInvoice(int64_t AInvoiceID, int64_t ACegID) override;

  // The class reference with the two statement texts.
  static TInvoiceGeneratorClass Class(const QString &ASzamlaSQL, const QString &ASzamlaTetelSQL);
  // The same with the texts of the program's named-statement store.
  static TInvoiceGeneratorClass ClassFromStore();

private:
  QString FSzamlaSQL, FSzamlaTetelSQL;
};
