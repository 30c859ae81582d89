/*
 * Builds the tables and reads the results that report tests share: invoice data in memory tables
 * on the way in, prepared pages and PDF text on the way out. MakeInvoice computes the rows and
 * passes them to MakeTable; RegisterOn then hands the tables to a report under fixed names. The
 * caller keeps the invoice object alive while a report uses it, since the tables belong to it.
 */
#include "reportfixtures.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/database/zeffield.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orvena::test {

using zef::Currency;
using zef::TzefFieldType;
using zef::Variant;

std::unique_ptr<zef::TzefMemTable> MakeTable(const QString &AName, const QStringList &AFields,
                                             const std::vector<std::vector<Variant>> &ARows)
{
  auto t = std::make_unique<zef::TzefMemTable>(AName);
  // Field types follow the first row's values.
  for (int i = 0; i < AFields.size(); ++i) {
    // Without rows there is no value to judge by, so the fields become texts. With rows, the first
    // one needs a value for each field, as the index is not checked.
    const Variant &v = ARows.empty() ? Variant(QString()) : ARows.front()[size_t(i)];
    TzefFieldType type = TzefFieldType::ftString;
    if (v.Type() == zef::varCurrency)
      type = TzefFieldType::ftCurrency;
    else if (v.IsOrdinal())
      type = TzefFieldType::ftInteger;
    else if (v.Type() == zef::varDate)
      type = TzefFieldType::ftDate;
    t->AddField(AFields[i], type, type == TzefFieldType::ftString ? 400 : 0);
  }
  std::vector<zef::TzefDataSet::Row> rows;
  for (const auto &r : ARows)
    rows.push_back(r);
  t->LoadRows(std::move(rows));
  return t;
}

void TInvoiceData::RegisterOn(zef::report::TzefReport &AReport) const
{
  AReport.RegisterDataSet(QStringLiteral("Szamla"), Szamla.get());
  AReport.RegisterDataSet(QStringLiteral("Tetel"), Tetel.get());
  AReport.RegisterDataSet(QStringLiteral("AfaTetel"), AfaTetel.get());
}

TInvoiceData MakeInvoice(int AItems)
{
  TInvoiceData d;
  const Variant kelt(zef::TDateTime::FromQDate(QDate(2025, 2, 3)));
  d.Szamla = MakeTable(QStringLiteral("Szamla"),
                       {"SORSZAM", "ELADO_NEV", "ELADO_CIM", "ELADO_ADOSZAM", "ELADO_BANK", "VEVO_NEV", "VEVO_CIM",
                        "VEVO_ADOSZAM", "KELT", "TELJESITES", "HATARIDO"},
                       {{Variant("SZ-2025/0042"), Variant("Minta Kereskedő Kft."), Variant("1111 Budapest, Fő utca 1."),
                         Variant("12345678-2-41"), Variant("11111111-22222222-33333333"),
                         Variant("Vevő és Társa Bt."), Variant("6720 Szeged, Kárász utca 9."),
                         Variant("87654321-1-06"), kelt, kelt,
                         Variant(zef::TDateTime::FromQDate(QDate(2025, 2, 11)))}});
  const int rates[] = {27, 18, 5};
  std::vector<std::vector<Variant>> items;
  for (int i = 1; i <= AItems; ++i) {
    // Item 2 has rate 18, quantity 2 and price 102: net 204, gross 204 + 204 * 18 / 100 = 240.72.
    const int rate = rates[(i - 1) % 3];
    const Currency qty(i);
    const Currency price = Currency(100 + i);
    const Currency net = qty * price;
    const Currency gross = net + net * Currency(rate) / Currency(100);
    QString name = QStringLiteral("Termék %1").arg(i);
    if (i % 7 == 0)
      name += QStringLiteral(" – hosszú megnevezés, amely a tételsorban több sorra törik, mert nem fér el egy sorban");
    items.push_back({Variant(name), Variant(qty), Variant("db"), Variant(price), Variant(int32_t(rate)),
                     Variant(net), Variant(gross)});
  }
  const QStringList fields{"NEV", "MENNY", "EGYSEG", "EGYSEGAR", "AFA_KULCS", "NETTO", "BRUTTO"};
  d.Tetel = MakeTable(QStringLiteral("Tetel"), fields, items);
  // Sorts by AFA_KULCS, which is column 4 of fields, highest first. Stability keeps the item order
  // within a rate: four items come out as 1, 4, 2, 3. Tetel was filled before this and keeps the
  // plain order.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto &a, const auto &b) { return a[4].AsInteger() > b[4].AsInteger(); });
  d.AfaTetel = MakeTable(QStringLiteral("AfaTetel"), fields, items);
  return d;
}

bool PdfToolsPresent()
{
  return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString PdfText(const QByteArray &APdf)
{
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("in.pdf"));
  QFile f(in);
  if (!f.open(QIODevice::WriteOnly))
    return {};
  f.write(APdf);
  // Closing flushes the bytes, so the tool finds the whole file.
  f.close();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), in, QStringLiteral("-")});
  // The wait also fails when the tool could not start, so a missing pdftotext, a run over 30
  // seconds and an error exit all give an empty text.
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList PageTexts(const zef::report::TPreparedPage &APage)
{
  QStringList out;
  for (const auto &it : APage.Items)
    if (it.Kind == zef::report::TPreparedItemKind::Text)
      out << it.Text;
  return out;
}

// The pointers lead into APage.Items, so they hold only while the page lives and its list is
// unchanged.
std::vector<const zef::report::TPreparedItem *> ItemsOf(const zef::report::TPreparedPage &APage, const QString &AObject)
{
  std::vector<const zef::report::TPreparedItem *> out;
  for (const auto &it : APage.Items)
    if (it.ObjectName == AObject)
      out.push_back(&it);
  return out;
}

}  // namespace orvena::test
