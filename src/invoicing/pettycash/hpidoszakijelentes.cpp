/*
 * Computes the figures of the periodic cash report and packs them into a print job. Egyenleg
 * derives the balances from one query, ElteresText compares the closing balance with the counted
 * cash, and Cimletek loads the denominations that Cimletez then fills with counts. PrintJob turns
 * that filled table into XML through CimletXml and passes it on as a report variable. The
 * functions share no state: what one produces, the caller hands to the next, and the database is
 * only read.
 */
#include "hpidoszakijelentes.h"

#include "penztarsql.h"
#include "penztartypes.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QXmlStreamWriter>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {
// Treats a null as 0, since a sum over no rows is null in SQL.
Currency egyCur(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() ? Currency() : f.AsCurrency();
}
} // namespace

// With a desk opening of 100 000, earlier vouchers worth 20 000, receipts of 50 000 and payments
// of 30 000, Nyito is 120 000, Forgalom 20 000 and Zaro 140 000. If the query returns no row,
// every movement is 0 and the closing balance equals ANyitoegyenleg.
THPEgyenleg THPIdoszakiJelentes::Egyenleg(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                          int APenztarID, TDateTime ATol, TDateTime AIg, Currency ANyitoegyenleg)
{
  std::unique_ptr<zef::TzefDataSet> e = TPenztarSQL::Rows(
      AController, ATr, QStringLiteral("Penztar\\idoszakiegyenleg"),
      {QStringLiteral("P_PENZTAR_ID"), QStringLiteral("P_DATUMTOL"), QStringLiteral("P_DATUMIG")},
      {Variant(APenztarID), Variant(ATol), Variant(AIg)});
  THPEgyenleg r;
  e->First();
  const Currency nyito = e->IsEmpty() ? Currency() : egyCur(*e, "NYITO");
  r.Bevet = e->IsEmpty() ? Currency() : egyCur(*e, "BEVET");
  r.Kiadas = e->IsEmpty() ? Currency() : egyCur(*e, "KIADAS");
  r.Nyito = ANyitoegyenleg + nyito;
  r.Forgalom = r.Bevet - r.Kiadas;
  r.Zaro = r.Nyito + r.Forgalom;
  return r;
}

QString THPIdoszakiJelentes::ElteresText(Currency AZaro, Currency ATenyleges, Currency &AElteres)
{
  // The sign decides the text and is then dropped from AElteres: closing 1 000 against counted 1
  // 200 gives d = -200, so AElteres is 200 and the text "többlet".
  const Currency d = AZaro - ATenyleges;
  AElteres = d < Currency() ? -d : d;
  if (d == Currency())
    return QStringLiteral("nincs");
  return d < Currency() ? QStringLiteral("többlet") : QStringLiteral("hiány");
}

Currency THPIdoszakiJelentes::KerekitOtre(Currency AOsszeg)
{
  // trunc toward zero of (value + 2.5) / 5, in ten-thousandths to stay exact.
  const qint64 raw = (AOsszeg + Currency::FromRaw(25000)).Raw();
  const qint64 ot = Currency(5).Raw();
  // The integer division drops the remainder and the multiplication restores the scale. 12.5
  // becomes 125 000 + 25 000 = 150 000, which is 3 * 50 000, so 15; 12.4 becomes 149 000, which
  // holds 50 000 only twice, so 10.
  return Currency::FromRaw((raw / ot) * ot);
}

// Each denomination takes as many pieces as fit into what the earlier ones left. 37 500 over 20
// 000, 10 000, 5 000, 2 000 and 500 gives one of each, with 17 500, 7 500, 2 500, 500 and 0 left
// in turn. The vector's order therefore matters: a small value placed first would use up the
// amount.
void THPIdoszakiJelentes::Cimletez(Currency AOsszeg, std::vector<THPCimlet> &ACimletek)
{
  // Fractions are dropped here, and whatever is smaller than the last usable denomination stays
  // unsplit; CimletOsszeg shows how much was really covered.
  qint64 marad = AOsszeg.Trunc();
  for (THPCimlet &c : ACimletek) {
    // Earlier counts are overwritten, so the same vector can be split again for another amount.
    c.MENNYISEG = 0;
    // A value of 0 or less would never use anything up.
    if (c.ERTEK > 0 && marad >= c.ERTEK) {
      const qint64 db = marad / c.ERTEK;
      // The count is capped at the largest int. Only the counted pieces are subtracted below, so
      // the rest passes to the following denominations.
      c.MENNYISEG = db > 2147483647 ? 2147483647 : int(db);
      marad -= qint64(c.MENNYISEG) * c.ERTEK;
    }
    // Widened before multiplying, because the product of two ints may not fit into an int.
    c.OSSZEG = qint64(c.ERTEK) * c.MENNYISEG;
  }
}

std::vector<THPCimlet> THPIdoszakiJelentes::Cimletek(zef::TzefDatabaseController *AController,
                                                     zef::TzefTransaction *ATr, int APenznemID)
{
  std::vector<THPCimlet> r;
  // The rows keep the order the statement returns; nothing is sorted here, although Cimletez
  // depends on that order.
  std::unique_ptr<zef::TzefDataSet> q = TPenztarSQL::Rows(AController, ATr, QStringLiteral("Penztar\\cimletek"),
                                                          {QStringLiteral("P_PENZNEM_ID")}, {Variant(APenznemID)});
  for (q->First(); !q->Eof(); q->Next()) {
    THPCimlet c;
    c.ID = q->FieldByName(QStringLiteral("ID")).AsInteger();
    c.TIPUS = q->FieldByName(QStringLiteral("TIPUS")).AsInteger();
    c.CALC_TIPUS = q->FieldByName(QStringLiteral("CALC_TIPUS")).AsString();
    const zef::TzefField &e = q->FieldByName(QStringLiteral("ERTEK"));
    // A null value becomes 0, which Cimletez leaves out of the split.
    c.ERTEK = e.IsNull() ? 0 : e.AsInteger();
    r.push_back(c);
  }
  return r;
}

qint64 THPIdoszakiJelentes::CimletOsszeg(const std::vector<THPCimlet> &ACimletek)
{
  qint64 s = 0;
  for (const THPCimlet &c : ACimletek)
    s += c.OSSZEG;
  return s;
}

QString THPIdoszakiJelentes::CimletXml(const std::vector<THPCimlet> &ACimletek)
{
  QString xml;
  QXmlStreamWriter w(&xml);
  w.writeStartElement(QStringLiteral("memtable"));
  w.writeStartElement(QStringLiteral("fields"));
  // These names must match the attributes written for each row below, so a new column has to be
  // added in both places. OSSZEG is declared Largeint because it is a 64-bit product.
  const struct { const char *Name, *Type; int Size; } fields[] = {
      {"ID", "Integer", 0}, {"TIPUS", "Integer", 0}, {"CALC_TIPUS", "String", 8},
      {"ERTEK", "Integer", 0}, {"MENNYISEG", "Integer", 0}, {"OSSZEG", "Largeint", 0}};
  for (const auto &f : fields) {
    w.writeEmptyElement(QStringLiteral("field"));
    w.writeAttribute(QStringLiteral("name"), QString::fromLatin1(f.Name));
    w.writeAttribute(QStringLiteral("type"), QString::fromLatin1(f.Type));
    if (f.Size > 0)
      w.writeAttribute(QStringLiteral("size"), QString::number(f.Size));
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("rows"));
  for (const THPCimlet &c : ACimletek) {
    w.writeEmptyElement(QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("ID"), QString::number(c.ID));
    w.writeAttribute(QStringLiteral("TIPUS"), QString::number(c.TIPUS));
    w.writeAttribute(QStringLiteral("CALC_TIPUS"), c.CALC_TIPUS);
    w.writeAttribute(QStringLiteral("ERTEK"), QString::number(c.ERTEK));
    w.writeAttribute(QStringLiteral("MENNYISEG"), QString::number(c.MENNYISEG));
    w.writeAttribute(QStringLiteral("OSSZEG"), QString::number(c.OSSZEG));
  }
  w.writeEndElement();
  w.writeEndElement();
  return xml;
}

QString THPIdoszakiJelentes::Ellenorzes(const Variant &ATol, const Variant &AIg, const Variant &APenztarID,
                                        const Variant &ATenyleges)
{
  QString s;
  const QString nl = QStringLiteral("\r\n");
  if (HPUres(ATol))
    s += QStringLiteral("Nincs megadva kezdő dátum!") + nl;
  if (HPUres(AIg))
    s += QStringLiteral("Nincs megadva vége dátum!") + nl;
  // Compared as calendar days, so an interval within one day passes whatever its times of day. The
  // test needs both dates; a missing one has already been reported above.
  if (!HPUres(ATol) && !HPUres(AIg) && ATol.AsDateTime().ToQDate() > AIg.AsDateTime().ToQDate())
    s += QStringLiteral("A kezdő dátum nem lehet későbbi mint a vége dátum!") + nl;
  if (HPUres(APenztarID))
    s += QStringLiteral("Nincs kiválasztva pénztár!") + nl;
  if (HPUres(ATenyleges))
    s += QStringLiteral("Nincs megadva tényleges összeg!") + nl;
  return s;
}

TSzamlaPrintJob THPIdoszakiJelentes::PrintJob(int APenztarID, TDateTime ATol, TDateTime AIg, Currency ATenyleges,
                                              const std::vector<THPCimlet> &ACimletek, int ADisplayMode,
                                              zef::report::TReportMode AMode)
{
  TSzamlaPrintJob job;
  job.Reports << QStringLiteral("HP_IDOSZAKI_JELENTES");
  job.Pld.push_back(1);
  job.Caption = QStringLiteral("Időszaki pénztárjelentés");
  job.Mode = AMode;
  const QList<std::pair<const char *, Variant>> vars{{"IN_PENZTAR_ID", Variant(APenztarID)},
                                                     {"IN_DATUMTOL", Variant(ATol)},
                                                     {"IN_DATUMIG", Variant(AIg)},
                                                     {"IN_TENYLEGES_OSSZEG", Variant(ATenyleges)},
                                                     {"IN_CIMLET_XML", Variant(CimletXml(ACimletek))},
                                                     {"IN_DISPLAY_MODE", Variant(ADisplayMode)}};
  // Variables and Values grow in step: the value at an index belongs to the name at the same
  // index.
  for (const auto &[name, value] : vars) {
    job.Variables << QString::fromLatin1(name);
    job.Values << value;
  }
  return job;
}
