/*
 * Checks a petty-cash voucher against its cash desk before it is stored or closed. The voucher
 * comes from the module's dataset; the desk's limits and balance are queried in the module's
 * transaction. SetBaseline records the total the voucher came with and Validate later counts only
 * the difference from it, so SetBaseline has to run before the total is edited. Validate changes
 * nothing and stops at the first failed check.
 */
#include "hpbizonylatellenorzes.h"

#include "dm_penztarbizonylat.h"
#include "penztarsql.h"

#include "common/firmconfig.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

using zef::Currency;
using zef::Variant;

namespace {
Currency ellCur(const zef::TzefDataSet &ADS, const char *AName)
{
  // FindField lets a column the dataset lacks count as 0, just like a null one.
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  return !f || f->IsNull() ? Currency() : f->AsCurrency();
}
} // namespace

THPBizonylatEllenorzes::THPBizonylatEllenorzes(Tdm_PENZTARBIZONYLAT &AModule, zef::TzefDatabaseController *AController)
    : FModule(AModule), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
}

void THPBizonylatEllenorzes::SetBaseline()
{
  zef::TzefDataSet &h = *FModule.uds_PENZTARBIZONYLAT();
  // An unstored voucher has no earlier total to offset, so its whole amount has to count as change
  // in Validate.
  const bool uj = h.State() == zef::TDataSetState::dsInsert || h.IsEmpty();
  FOriginalOsszeg = uj ? Currency() : ellCur(h, "OSSZEG_KEREKITVE");
}

void THPBizonylatEllenorzes::Validate() const
{
  zef::TzefDataSet &h = *FModule.uds_PENZTARBIZONYLAT();
  const zef::TzefField &penztar = h.FieldByName(QStringLiteral("PENZTAR_ID"));
  std::unique_ptr<zef::TzefDataSet> p =
      penztar.IsNull() ? nullptr
                       : TPenztarSQL::Rows(FController, FModule.tr_PENZTARBIZONYLAT(),
                                           QStringLiteral("Penztar\\penztarinfo_sel"), {QStringLiteral("PENZTAR_ID")},
                                           {penztar.Value()});
  if (!p || p->IsEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs pénztár megadva!"));
  p->First();
  const Currency osszeg = ellCur(h, "OSSZEG_KEREKITVE");
  if (osszeg < Currency())
    ZEF_RAISE(EORVENAException, QStringLiteral("A bizonylat nem zárható le, mert a végösszeg nem lehet negatív!"));
  if (FModule.uds_HPTETELGAZDESEMCSOPORT()->IsEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("A bizonylat nem rögzíthető, mert nincsenek tételei!"));
  // A missing direction counts as a receipt (1); a payment is -1 and turns the total into a
  // deduction.
  const int irany = h.FieldByName(QStringLiteral("IRANY")).IsNull() ? 1 : h.FieldByName(QStringLiteral("IRANY")).AsInteger();
  // An opening balance of 10 000 and a payment of 4 000 give 10 000 + (-1) * 4 000 = 6 000. A
  // result equal to a limit passes, and a null limit is not checked.
  const Currency zaro = ellCur(h, "NYITOEGYENLEG") + Currency(irany) * osszeg;
  const zef::TzefField &minimum = p->FieldByName(QStringLiteral("MINIMUM_PENZKESZLET"));
  if (!minimum.IsNull() && minimum.AsCurrency() > zaro)
    ZEF_RAISE(EORVENAException, QStringLiteral("A pénztár minimum pénzkészlete alá csökkent az egyenleg!"));
  const zef::TzefField &maximum = p->FieldByName(QStringLiteral("MAXIMUM_PENZKESZLET"));
  if (!maximum.IsNull() && maximum.AsCurrency() < zaro)
    ZEF_RAISE(EORVENAException, QStringLiteral("A pénztár maximum pénzkészlete fölé ment az egyenleg!"));
  const zef::TzefField &egyenleg = p->FieldByName(QStringLiteral("ZAROEGYENLEG"));
  // With a desk balance of 1 000, a payment raised from 300 to 500 leaves 1 000 - (500 - 300) =
  // 800. Using the full 500 would deduct the first 300 twice.
  if (!egyenleg.IsNull() && egyenleg.AsCurrency() + Currency(irany) * (osszeg - FOriginalOsszeg) < Currency() &&
      !TFirmConfig::Instance().PettyCashConfig().NegativErtekuPenztar)
    ZEF_RAISE(EORVENAException,
              QStringLiteral("A bizonylat nem zárható le, mert a pénztár egyenlege nem lehet negatív!"));
}
