#pragma once
// What the stock windows share: lists read in the document transaction of the list's data
// module, a refusal of the program told through the module's dialogs, and the formats
// their amounts and quantities are shown in.
#include "dm_keszlet.h"

#include "registers/money/dm_penznemcache.h"
#include "registers/money/osszegedit.h"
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

using penznem::OsszegFormatum;

// Quantities: thousands grouped, the decimals a line takes (four), none when whole.
inline const QString MennyisegFormatum = QStringLiteral("0,.####");

using penznem::OsszegEdit;

// The currency of the module's current document; 0 while none is open.
inline int PenznemOf(Tdm_KESZLET *ADm)
{
  return ADm && ADm->uds_SzallitoLevel()->Active() ? IntOf(*ADm->uds_SzallitoLevel(), "PENZNEM_ID") : 0;
}

} // namespace keszletdialog
