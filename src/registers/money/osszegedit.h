#pragma once
// Amounts as the program shows them in document windows: thousands grouped, the currency's
// register decimals; and the price or amount editor of a document line.
#include "registers/money/dm_penznemcache.h"
#include "shell/dm_main.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefcurrencyformatcache.h"

namespace penznem {

// An amount of a currency: thousands grouped, the currency's register decimals, and with
// AKoddal the currency's code after it. Two decimals (and ATartalekKod as the code) while
// the currencies are unknown (no currency cache).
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

// A line's price or amount editor: the amount in the currency's format while it has no
// focus, the plain number while it has; it takes up to four decimals and writes the field
// when left.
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

} // namespace penznem
