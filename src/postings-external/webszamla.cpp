/*
 * Reads CSV rows, one per invoice line, into invoices that own their lines. Both entry points set
 * up the reader before parsing and then pass it to ReadRows, which finds or creates the invoice of
 * each row by its identity and adds the row as a line or sums it into an existing one. Rows of one
 * invoice need not be adjacent, and invoices keep the order of their first rows.
 */
#include "webszamla.h"

#include "zef/common/zeftokencsv.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>

using zef::Currency;

// ---- the invoices of the file ------------------------------------------------------------------

Currency TWebSzamla::AFA() const
{
  Currency s;
  for (const auto &[key, t] : Tetelek)
    s += t->Afa;
  return s;
}

// Gives null when the key is absent; the line stays owned by the invoice.
TWebTetel *TWebSzamla::Tetel(const QString &AKey) const
{
  for (const auto &[key, t] : Tetelek)
    if (key == AKey)
      return t.get();
  return nullptr;
}

QString TWebSzamla::GetInternalID(int AAfaTipus, const QString &ASzamlaszam, const QString &ANev, const QString &AIrsz,
                                  const QString &AHelyseg, const QString &AUtca, const QString &AAdoszam)
{
  // The VAT type is part of the identity, so rows of one invoice number with the codes "27" and
  // "EU" (types 1 and 3) become two invoices.
  const QString text = QStringList{QString::number(AAfaTipus), ASzamlaszam, ANev, AIrsz, AHelyseg, AUtca, AAdoszam}.join(u';');
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool TWebSzamla::IsKeszpenzes(const QStringList &ACashTexts) const
{
  // The first answer is kept: later calls ignore a different list or a changed Fizmod. The whole
  // trimmed text must match, not a part of it.
  if (!FKeszpenzes)
    FKeszpenzes = ACashTexts.contains(Fizmod.trimmed(), Qt::CaseInsensitive);
  return *FKeszpenzes;
}

// The comparison is exact and case-sensitive; every other code, a plain rate included, counts as
// domestic.
int WebSzamlaAfaTipusFromKod(const QString &AKod)
{
  if (AKod == QLatin1String("EU"))
    return 3;
  if (AKod == QLatin1String("EUK"))
    return 2;
  if (AKod == QLatin1String("F.AFA"))
    return 4;
  return 1;
}

namespace {

void SetupReader(zef::TzefTokenCSV &csv)
{
  csv.SetSkipRowCount(1);
  csv.FormatSettings.ShortDateFormat = QStringLiteral("yyyy.mm.dd.");
  csv.FormatSettings.DateSeparator = u'.';
  csv.FormatSettings.DecimalSeparator = u',';
}

TWebSzamlak ReadRows(const zef::TzefTokenCSV &csv, bool OsszevontTetel, const std::function<void(const QString &)> &AShowInfo)
{
  TWebSzamlak Szamlak;
  QHash<QString, TWebSzamla *> byId;
  // A row may be shorter than the columns read here; missing cells give an empty text, a zero
  // amount or a zero date.
  auto text = [&](int ARow, int ACol) { return ACol < csv.GetLine(ARow).size() ? csv.GetDataValue(ARow, ACol) : QString(); };
  auto money = [&](int ARow, int ACol) {
    if (ACol >= csv.GetLine(ARow).size())
      return Currency();
    return csv.GetValue<Currency>(ARow, ACol);
  };
  auto date = [&](int ARow, int ACol) {
    if (ACol >= csv.GetLine(ARow).size())
      return zef::TDateTime();
    return zef::TDateTime(csv.GetValue<zef::TDate>(ARow, ACol));
  };
  // Blank text becomes empty, so that later isEmpty tests are enough to detect a missing value.
  auto opt = [](const QString &A) { return A.trimmed().isEmpty() ? QString() : A; };
  for (int r = 0; r < csv.RowCount(); ++r) {
    const int tipus = WebSzamlaAfaTipusFromKod(text(r, 34));
    const QString id =
        TWebSzamla::GetInternalID(tipus, text(r, 0), text(r, 12), text(r, 15), text(r, 16), text(r, 17), text(r, 18));
    TWebSzamla *sz = byId.value(id, nullptr);
    // The header data comes from the first row of an invoice; its later rows contribute only
    // lines.
    if (!sz) {
      if (AShowInfo)
        AShowInfo(QStringLiteral("Előfeldolgozás alatt: ") + text(r, 0));
      auto n = std::make_unique<TWebSzamla>();
      n->AfaTipus = tipus;
      n->Szamlaszam = text(r, 0);
      n->Szamlatipus = text(r, 1);
      n->EredetiSzamlaSzama = !text(r, 2).trimmed().isEmpty() && n->Szamlatipus != QLatin1String("VS") ? text(r, 2) : QString();
      n->Kelte = date(r, 3);
      n->Teljido = date(r, 4);
      n->Fizhat = date(r, 5);
      n->Fizmod = text(r, 6);
      const QString dev = text(r, 9).trimmed().toUpper();
      n->Deviza = dev == QLatin1String("FT") || dev.isEmpty() ? QStringLiteral("HUF") : text(r, 9).toUpper();
      // A forint invoice keeps no rate at all, which differs from a rate of 0.
      if (n->Deviza != QLatin1String("HUF"))
        n->Arfolyam = money(r, 11);
      n->Nev = text(r, 12);
      n->Azonosito = text(r, 13);
      n->Orszag = text(r, 14);
      n->Irsz = text(r, 15);
      n->Helyseg = text(r, 16);
      n->Utca = text(r, 17);
      n->Adoszam = opt(text(r, 18));
      n->AdoszamEU = opt(text(r, 19));
      n->PartnerFkvsz = opt(text(r, 25));
      // The plain pointer stays valid after the move and while the vector grows, because the
      // object itself does not change its place.
      sz = n.get();
      byId.insert(id, sz);
      Szamlak.emplace_back(id, std::move(n));
    }
    const QString menny = text(r, 31);
    const bool vissza = sz->Szamlatipus == QLatin1String("VS") && !menny.isEmpty() && menny.startsWith(u'-');
    // Merged lines are keyed by VAT code, with "-" in front for a deducted advance, so "27" and
    // "-27" stay apart. Otherwise the row number makes every row a line of its own.
    const QString key = OsszevontTetel ? (vissza ? QStringLiteral("-") : QString()) + text(r, 34) : QString::number(r);
    const Currency netto = money(r, 35), afa = money(r, 36), brutto = money(r, 37);
    // Only the amounts are added; name, quantity and account numbers remain those of the first row
    // with this key.
    if (TWebTetel *meglevo = sz->Tetel(key)) {
      meglevo->Netto += netto;
      meglevo->Afa += afa;
      meglevo->Brutto += brutto;
    } else {
      auto t = std::make_unique<TWebTetel>();
      t->Megnevezes = text(r, 29);
      t->Mennyiseg = menny;
      t->Afakulcs = text(r, 34);
      t->Netto = netto;
      t->Afa = afa;
      t->Brutto = brutto;
      t->NettoFkvsz = opt(text(r, 38));
      t->AfaFksz = opt(text(r, 39));
      t->ElolegVissza = vissza;
      sz->Tetelek.emplace_back(key, std::move(t));
    }
  }
  return Szamlak;
}

} // namespace

TWebSzamlak ParseWebSzamlaCSV(const QString &AText, bool AOsszevont, const std::function<void(const QString &)> &AProgress)
{
  zef::TzefTokenCSV csv;
  SetupReader(csv);
  csv.ParseText(AText);
  return ReadRows(csv, AOsszevont, AProgress);
}

TWebSzamlak ReadWebSzamlaFile(const QString &AFileName, bool AOsszevont, const std::function<void(const QString &)> &AProgress)
{
  zef::TzefTokenCSV csv;
  SetupReader(csv);
  csv.Parse(AFileName);
  return ReadRows(csv, AOsszevont, AProgress);
}
