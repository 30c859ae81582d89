#pragma once

// Shared fixtures of the report tests: memory tables standing in for a module's data,
// the sample invoice's data, and reading a PDF back as text.

#include "reports/zefreport.h"

#include "zef/database/zefmemtable.h"

#include <QString>

#include <memory>
#include <vector>

#include <ostream>

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &AText, std::ostream *AOut) { *AOut << '"' << AText.toStdString() << '"'; }
QT_END_NAMESPACE

namespace orvena::test {

struct TInvoiceData
{
  std::unique_ptr<zef::TzefMemTable> Szamla, Tetel, AfaTetel;
  // Registers the three data sets on a report.
  void RegisterOn(zef::report::TzefReport &AReport) const;
};

// An invoice with AItems items; every seventh item's name is long enough to wrap.
// VAT rates cycle 27, 18, 5 %; item i has quantity i, unit price 100 + i.
TInvoiceData MakeInvoice(int AItems);

// A memory table with the given fields (all texts unless named in ACurrencyFields / AIntFields).
std::unique_ptr<zef::TzefMemTable> MakeTable(const QString &AName, const QStringList &AFields,
                                             const std::vector<std::vector<zef::Variant>> &ARows);

// The text of a PDF through pdftotext (layout kept); empty when the tool is missing.
QString PdfText(const QByteArray &APdf);
bool PdfToolsPresent();

// All text items of a prepared page, in painting order.
QStringList PageTexts(const zef::report::TPreparedPage &APage);
// The items of an object on a page.
std::vector<const zef::report::TPreparedItem *> ItemsOf(const zef::report::TPreparedPage &APage, const QString &AObject);

}  // namespace orvena::test
