/*
 * Keeps a list of the register's discounts beside the invoice module's header dataset and writes
 * changes through that module. Load fills the list, and the row index given to Valaszt refers to
 * it, so Load must come first and again when the current invoice changes. Valaszt and SetDiscount
 * both test the combined percentage plus the other discounts against 100 before they write.
 * Valaszt stores its row in the invoice transaction and has the module recalculate, while
 * SetDiscount only sets a field in the header's edit.
 */
#include "szamlakedvezmenylista.h"

#include "dm_szamla.h"

#include "registers/money/kerekit.h"
#include "zef/common/discountpercent.h"
#include "zef/common/valueconverters.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

using zef::Currency;
using zef::Variant;

namespace {

// A null amount counts as zero, so an unset discount does not disturb the sum.
Currency szamlaCur(Tdm_SZAMLA &ADm, const char *AField)
{
  const zef::TzefField &f = ADm.uds_Szamla()->FieldByName(QString::fromLatin1(AField));
  return f.IsNull() ? Currency() : f.AsCurrency();
}

} // namespace

QString TSzamlaKedvezmenyLista::Szazalek(Currency AValue)
{
  // Unneeded decimals are dropped: 28.00 shows as "28".
  return zef::FormatFloat(QStringLiteral("0.##"), AValue.ToLongDouble());
}

bool TSzamlaKedvezmenyLista::Discount() const
{
  const zef::TzefField &f = FDm.uds_Szamla()->FieldByName(QStringLiteral("DISCOUNT"));
  // Only the value 1 switches the step-wise calculation on; null means off.
  return !f.IsNull() && f.AsInteger() == 1;
}

void TSzamlaKedvezmenyLista::Load()
{
  // The old rows go before the test, so an inactive dataset leaves an empty list and not the
  // previous invoice's rows.
  FSorok.clear();
  zef::TzefDataSet &h = *FDm.uds_Szamla();
  if (!h.Active())
    return;
  // A new invoice not yet saved has chosen nothing yet.
  const Variant id = h.IsEmpty() && h.State() != zef::TDataSetState::dsInsert
                         ? Variant::Null()
                         : h.FieldByName(QStringLiteral("SZAMLA_ID")).Value();
  // The left join marks the invoice's choices. A discount flagged TOROLT is still listed when this
  // invoice has chosen it, so it stays visible and can be dropped. A null key is replaced by 0.
  std::unique_ptr<zef::TzefDataSet> ds = FDm.Controller()->ExecSQLResult(
      QStringLiteral("select K.KEDVEZMENY_ID, K.MEGNEVEZES, K.KEDVEZMENYSZAZ, iif(SK.KEDVEZMENY_ID is null, 0, 1) "
                     "as VALASZTOTT from KEDVEZMENYEK K left join SZAMLA_KEDV SK on SK.KEDVEZMENY_ID = "
                     "K.KEDVEZMENY_ID and SK.SZAMLA_ID = :SZAMLA_ID where K.TOROLT = 0 or SK.KEDVEZMENY_ID is not "
                     "null order by K.MEGNEVEZES, K.KEDVEZMENY_ID"),
      {QStringLiteral("SZAMLA_ID")}, {id.IsNull() ? Variant(0) : id}, FDm.tr_SZAMLA());
  for (ds->First(); !ds->Eof(); ds->Next())
    FSorok.push_back({ds->FieldByName(QStringLiteral("KEDVEZMENY_ID")).AsInteger(),
                      ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                      ds->FieldByName(QStringLiteral("KEDVEZMENYSZAZ")).AsCurrency(),
                      ds->FieldByName(QStringLiteral("VALASZTOTT")).AsInteger() == 1});
}

Currency TSzamlaKedvezmenyLista::CalcKedvezmenyOsszesen(const std::vector<TSzamlaKedvezmenySor> &ASorok,
                                                        bool ADiscount)
{
  Currency osszeg;
  if (ADiscount) {
    // TDiscountPercent keeps its running result in static state, so it must be cleared first, and
    // no other calculation may use it between here and the reading of CombinedPercent.
    zef::TDiscountPercent::Clear();
    for (const TSzamlaKedvezmenySor &s : ASorok)
      if (s.Valasztott)
        zef::TDiscountPercent::Add(float(s.Szazalek.ToDouble()));
    // Chosen discounts of 20 and 10 give 28 here, since the 10 applies to the remaining 80; the
    // plain sum in the other branch gives 30.
    osszeg = Currency::FromDouble(static_cast<long double>(zef::TDiscountPercent::CombinedPercent));
  } else {
    for (const TSzamlaKedvezmenySor &s : ASorok)
      if (s.Valasztott)
        osszeg = osszeg + s.Szazalek;
  }
  // Rounding happens once, on the total, so the limit checks and the displayed text work with the
  // same two-decimal figure.
  return KerekitCurrency(2, kmHalfUp, osszeg);
}

Currency TSzamlaKedvezmenyLista::EgyebKedvezmeny() const
{
  // TetelMaxKedvezmeny is read as the module last set it and is not recalculated here.
  return szamlaCur(FDm, "KEDVEZMENY_FIZMOD") + szamlaCur(FDm, "KEDVEZMENY") + FDm.TetelMaxKedvezmeny;
}

QString TSzamlaKedvezmenyLista::FooterText() const
{
  const bool d = Discount();
  return (d ? QStringLiteral("Diszkont kedvezmény: ") : QStringLiteral("Összesített kedvezmény: ")) +
         Szazalek(CalcKedvezmenyOsszesen(d)) + QLatin1Char('%');
}

void TSzamlaKedvezmenyLista::Valaszt(int AIndex, bool AValue)
{
  // An index outside the list, or a row already in the wanted state, is ignored without an error
  // or a write.
  if (AIndex < 0 || AIndex >= int(FSorok.size()) || FSorok[size_t(AIndex)].Valasztott == AValue)
    return;
  // The change is tried on a copy, so a refusal or a failing statement leaves the list as it was.
  std::vector<TSzamlaKedvezmenySor> uj = FSorok;
  uj[size_t(AIndex)].Valasztott = AValue;
  if (AValue) {
    const bool d = Discount();
    const Currency c = CalcKedvezmenyOsszesen(uj, d);
    const Currency o = EgyebKedvezmeny();
    // Exactly 100 is allowed: 30 with 70 of other discounts passes, 30 with 70.01 is refused.
    // Dropping a row skips this test because it cannot raise the total.
    if (o + c > Currency(100))
      ZEF_RAISE(EORVENAException, QStringLiteral("Nem választható ki a kedvezmény!\r\n\r\n") + Szazalek(c) +
                                      QStringLiteral("% ") + (d ? QStringLiteral("diszkont") : QStringLiteral("összesített")) +
                                      QStringLiteral(" kedvezménnyel és a(z) ") + Szazalek(o) +
                                      QStringLiteral("% egyéb kedvezménnyel meghaladjuk az adható 100%-ot!"));
  }
  zef::TzefDataSet &h = *FDm.uds_Szamla();
  // Pending header edits are posted before the choice is written and before the key is read for
  // it.
  if (h.IsEditing())
    FDm.PostSzamla(false, false);
  const QStringList names{QStringLiteral("SZAMLA_ID"), QStringLiteral("KEDVEZMENY_ID")};
  const QList<Variant> values{h.FieldByName(QStringLiteral("SZAMLA_ID")).Value(),
                              Variant(uj[size_t(AIndex)].KedvezmenyID)};
  // The matching clause makes choosing repeatable: a pair already stored is updated and not
  // duplicated. The transaction stays open, so the choice is kept or lost with the rest of the
  // invoice.
  FDm.Controller()->ExecSQL(
      AValue ? QStringLiteral("update or insert into SZAMLA_KEDV (SZAMLA_ID, KEDVEZMENY_ID) values (:SZAMLA_ID, "
                              ":KEDVEZMENY_ID) matching (SZAMLA_ID, KEDVEZMENY_ID)")
             : QStringLiteral("delete from SZAMLA_KEDV where SZAMLA_ID = :SZAMLA_ID and KEDVEZMENY_ID = :KEDVEZMENY_ID"),
      names, values, FDm.tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
  FSorok = std::move(uj);
  // The recalculation comes last because the stored choices must already hold the change.
  FDm.RecalcSzamlaKedvezmeny();
}

void TSzamlaKedvezmenyLista::SetDiscount(bool AValue)
{
  if (AValue == Discount())
    return;
  // Only switching off is tested, since the plain sum can exceed the step-wise result: 60 and 50
  // give 80 in steps but 110 as a sum.
  if (!AValue) {
    const Currency c = CalcKedvezmenyOsszesen(false);
    const Currency o = EgyebKedvezmeny();
    if (o + c > Currency(100))
      ZEF_RAISE(EORVENAException, QStringLiteral("Nem változtatható meg a diszkont kedvezmény számítás!\r\n\r\n") +
                                      Szazalek(c) + QStringLiteral("% összesített kedvezménnyel és a(z) ") +
                                      Szazalek(o) +
                                      QStringLiteral("% egyéb kedvezménnyel meghaladjuk az adható 100%-ot!"));
  }
  zef::TzefDataSet &h = *FDm.uds_Szamla();
  // An edit already in progress is continued. The new value stays in the header's edit buffer, as
  // nothing is posted here.
  if (!h.IsEditing())
    h.Edit();
  h.FieldByName(QStringLiteral("DISCOUNT")).SetAsInteger(AValue ? 1 : 0);
}
