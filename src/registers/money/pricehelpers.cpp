#include "pricehelpers.h"

#include "afa.h"
#include "kerekit.h"

#include "shell/shellsql.h"

#include "common/firmconfig.h"
#include "zef/common/datetime.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::Variant;

Variant NettoFromBrutto(const Variant &ABrutto, const Variant &AAfakulcsID)
{
  if (ABrutto.IsNull() || AAfakulcsID.IsNull() || ABrutto.IsEmpty() || AAfakulcsID.IsEmpty())
    return Variant(Currency());
  try {
    const Currency kulcs = TAFA::KulcsCurrency(AAfakulcsID.AsInteger(), false);
    return Variant(ABrutto.AsCurrency() * Currency(100) / (kulcs + Currency(100)));
  } catch (...) {
    return Variant(Currency());
  }
}

Currency EgyediArKonverzio(Currency AValue, int AFirmCurrencyID, int ADocCurrencyID, Currency ADocArfolyam,
                           int ADecimals, zef::TzefTransaction *ATransaction)
{
  if (AValue == Currency())
    return AValue;
  Currency value = AValue;
  if (AFirmCurrencyID != 1) {
    // The firm's own rate source (the central bank when none is chosen).
    const Variant &devker = TFirmConfig::Instance().CurrentFirmArfolyamDevKer;
    std::unique_ptr<zef::TzefDataSet> ds = ShellSQLStore().ExecSQLResult(
        QStringLiteral("Arfolyam\\getarfolyam_sel"), false,
        {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("DEVKER_ID")},
        {Variant(AFirmCurrencyID), Variant(zef::Date()),
         Variant(devker.IsNull() || devker.IsEmpty() ? 0 : devker.AsInteger())},
        static_cast<QObject *>(ATransaction));
    if (!ds->IsEmpty()) {
      ds->First();
      const Variant rate = ds->FieldByName(QStringLiteral("ARFOLYAM")).Value();
      if (!rate.IsNull() && !rate.IsEmpty() && rate.AsCurrency() > Currency())
        value = value * rate.AsCurrency();
    }
  }
  if (ADocCurrencyID != 1 && ADocArfolyam > Currency())
    value = value / ADocArfolyam;
  return KerekitCurrency(ADecimals, kmHalfUp, value);
}
