/*
 * Ties the year-end forms to the program's actions and registers the carry-over command, whose
 * handler turns loose arguments into a target year and a set of kinds before the wizard opens.
 */
#include "zarasmodules.h"

#include "frm_merlegek.h"
#include "frm_merlegsablonok.h"
#include "frm_uzletievadatimport.h"
#include "frm_zaras.h"

#include "shell/mainactions.h"

#include "zef/ui/zefuimodules.h"

void TZarasModules::Install()
{
  Tfrm_Zaras::RegisterModules();
  Tfrm_MERLEGEK::RegisterModules();
  Tfrm_MERLEGSABLONOK::RegisterModules();
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_ADATATEMELES"), [](QList<zef::Variant> &AArgs) {
    // A missing or null year becomes 0, refused below together with an empty set.
    const int year = AArgs.size() > 0 && !AArgs[0].IsNull() ? AArgs[0].AsInteger() : 0;
    const TImportDataTypes kinds =
      TImportDataTypes::FromName(AArgs.size() > 1 ? AArgs[1].AsString() : QStringLiteral("*"));
    if (!year || kinds.Empty())
      return zef::Variant(false);
    return zef::Variant(Tfrm_UZLETIEVADATIMPORT::Execute(year, kinds));
  });
}
