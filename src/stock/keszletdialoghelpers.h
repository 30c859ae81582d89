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
#include "zef/ui/zefcurrencyedit.h"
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

// A line's price or amount editor: the amount in the currency's format (OsszegFormatum)
// while it has no focus, the plain number while it has; it takes up to four decimals and
// writes the field when left.
inline zef::TzefDBCurrencyEdit *OsszegEdit(QWidget *AParent, zef::TzefDataSource *ASource, const char *AField,
                                           const char *AName, int APenznemID)
{
  auto *e = new zef::TzefDBCurrencyEdit(AParent);
  e->setObjectName(QString::fromLatin1(AName));
  e->Bind(ASource, QString::fromLatin1(AField));
  e->Properties()->SetFormats(4, QStringLiteral("0.####"), OsszegFormatum(APenznemID));
  // The editor takes digits only, so it has no error to frame; its framing of one would
  // clear the required field's frame when it is left.
  e->Properties()->ValidationOptions &= ~zef::TzefCustomEditProperties::evoShowErrorIcon;
  return e;
}

// The currency of the module's current document; 0 while none is open.
inline int PenznemOf(Tdm_KESZLET *ADm)
{
  return ADm && ADm->uds_SzallitoLevel()->Active() ? IntOf(*ADm->uds_SzallitoLevel(), "PENZNEM_ID") : 0;
}

} // namespace keszletdialog
