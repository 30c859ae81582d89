#pragma once
// What the stock windows share: lists read in the document transaction of the list's data
// module, a refusal of the program told through the module's dialogs, and the formats
// their amounts and quantities are shown in.
#include "dm_keszlet.h"

#include "registers/money/dm_penznemcache.h"
#include "registers/registerdbcontrols.h"
#include "shell/dm_main.h"
#include "zef/common/exceptiontext.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefcurrencyformatcache.h"

namespace keszletdialog {

inline TRegisterDBComboBox::TItems Items(Tdm_KESZLET &ADm, const QString &ASQL, const QStringList &ANames = {},
                                         const QList<zef::Variant> &AValues = {})
{
  TRegisterDBComboBox::TItems items;
  std::unique_ptr<zef::TzefDataSet> ds = ADm.Controller()->ExecSQLResult(ASQL, ANames, AValues, ADm.tr_SZALLITOLEVEL());
  for (ds->First(); !ds->Eof(); ds->Next())
    items.emplace_back(ds->Fields(0).Value(), ds->Fields(1).AsString());
  return items;
}

template <class F>
bool Guarded(Tdm_KESZLET &ADm, F AAction)
{
  try {
    AAction();
    return true;
  } catch (const zef::EAbort &) {
    return false;
  } catch (const zef::Exception &e) {
    ADm.Dialogs.Warn(zef::UserTextOf(e));
    return false;
  }
}

inline int IntOf(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

// An amount of a currency as the program shows amounts: thousands grouped, the currency's
// register decimals, and with AKoddal the currency's code after it. Two decimals (and
// ATartalekKod as the code) while the currencies are unknown (no currency cache).
inline QString OsszegFormatum(int APenznemID, bool AKoddal = false, const QString &ATartalekKod = QString())
{
  try {
    // The program makes its currency cache on first use; a test registers its own.
    zef::IzefCurrencyFormatCache &cache =
        dm_MAIN ? static_cast<zef::IzefCurrencyFormatCache &>(Tdm_PENZNEMCACHE::GetPenznemCache()) : zef::CurrencyFormatCache();
    return cache.GetDisplayMask(zef::TDevDec::ddTorzs, APenznemID, AKoddal ? zef::TDevType::dtDev : zef::TDevType::dtNone,
                                QString());
  } catch (const zef::Exception &) {
    return zef::IzefCurrencyFormatCache::BuildDisplayMask(2, AKoddal ? ATartalekKod : QString());
  }
}

// Quantities: thousands grouped, the decimals a line takes (four), none when whole.
inline const QString MennyisegFormatum = QStringLiteral("0,.####");

} // namespace keszletdialog
