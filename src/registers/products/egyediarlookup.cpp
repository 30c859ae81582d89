/*
 * Finds the special price of a product by running a stored query whose row order decides the
 * winner. The price type supplies the order clause and the base-price flag, and the first row is
 * then read in the firm's currency, in its second currency, or converted to the document's. The
 * request overload only unpacks its fields into the long one.
 */
#include "egyediarlookup.h"

#include "registers/money/pricehelpers.h"

#include "shell/shellsql.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::Variant;

QString EgyediArOrderClause(TPrice APriceType)
{
  // The base price falls through to an empty clause, so the query text keeps whatever order it has
  // itself.
  switch (APriceType) {
  case TPrice::prLowest:
    return QStringLiteral("order by OUT_FOGYAR, OUT_EGYEDIARCSOPORT_ID desc");
  case TPrice::prOrder:
    return QStringLiteral("order by OUT_EGYEDIARCSOPORT_ID desc, OUT_FOGYAR");
  case TPrice::prBase:
    break;
  }
  return QString();
}

Currency GetEgyediAr(zef::TzefTransaction *ATransaction, int APartnerID, int ATermekID, zef::TDateTime ADatum,
                     Currency AMennyiseg, int ADocCurrencyID, int AFirmCurrencyID, int AFirmCurrencyID2,
                     Currency AArfolyam, TPrice APriceType, int ADecimals)
{
  // The clause goes on a line of its own after the stored text, so that text must end where an
  // order by may follow.
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("EgyediAr\\egyediar_sel2")) + u'\n' +
                      EgyediArOrderClause(APriceType);
  std::unique_ptr<zef::TzefDataSet> ds = ShellSQLStore().ExecSQLResult(
      sql, true,
      {QStringLiteral("TERMEK_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("DATUM"), QStringLiteral("DARAB"),
       QStringLiteral("BASEPRICE")},
      {Variant(ATermekID), Variant(APartnerID), Variant(ADatum), Variant(AMennyiseg),
       Variant(int16_t(APriceType == TPrice::prBase ? 1 : 0))},
      static_cast<QObject *>(ATransaction));
  // No result and an empty result both give 0, so a caller cannot tell them from a price of 0.
  if (!ds || ds->IsEmpty())
    return Currency();
  ds->First();
  const Variant fogyar = ds->FieldByName(QStringLiteral("FOGYAR")).Value();
  const Variant fogyar2 = ds->FieldByName(QStringLiteral("FOGYAR_2")).Value();
  auto blank = [](const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); };
  if (ADocCurrencyID == AFirmCurrencyID)
    return blank(fogyar) ? Currency() : fogyar.AsCurrency();
  // A second currency id of 0 or less counts as not set. When the second price is blank, the code
  // goes on to convert the first one instead of returning 0.
  if (AFirmCurrencyID2 > 0 && ADocCurrencyID == AFirmCurrencyID2 && !blank(fogyar2))
    return fogyar2.AsCurrency();
  // Any other currency: the firm's price converted and rounded.
  return EgyediArKonverzio(blank(fogyar) ? Currency() : fogyar.AsCurrency(), AFirmCurrencyID, ADocCurrencyID, AArfolyam,
                           ADecimals, ATransaction);
}

Currency GetEgyediAr(zef::TzefTransaction *ATransaction, const TEgyediArRequest &ARequest)
{
  return GetEgyediAr(ATransaction, ARequest.PartnerID, ARequest.TermekID, ARequest.Datum, ARequest.Mennyiseg,
                     ARequest.PenznemID, ARequest.FirmCurrencyID, ARequest.FirmCurrencyID2, ARequest.Arfolyam,
                     static_cast<TPrice>(ARequest.PriceType), ARequest.Tizedes);
}
