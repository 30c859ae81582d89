/*
 * Registers the bank screens and the import wizard's command, then hands the bank code its two
 * outside services: the store of learned rules and the exchange-rate lookup. The lookup turns a
 * currency code into its ID and asks the common data module for that day's rate.
 */
#include "bankmodules.h"

#include "bankitem.h"
#include "dm_bankitetelek.h"
#include "frm_bankitetelek.h"
#include "frm_bankitetelmod.h"
#include "frm_feladasbank.h"
#include "knownbankitems.h"
#include "knownbankitemsdbstorage.h"

#include "registers/money/dm_penznemcache.h"
#include "shell/dm_datacommon.h"
#include "shell/mainactions.h"

#include "zef/ui/zefuimodules.h"

void TBankModules::Install()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // The list form's registration marks the whole set as done, so a repeated call changes nothing.
  if (modules.GetItemByName(QStringLiteral("Tfrm_BANKITETELEK")))
    return;
  modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_BANKITETELEK>(), &dm_BANKITETELEK);
  modules.RegisterModule<Tfrm_BANKITETELEK>(QStringLiteral("a_SRVO_FAD_BANKITETEL"), Tdm_BANKITETELEK::RightCode);
  modules.RegisterModule<Tfrm_BANKITETELMOD>(QString(), zef::ZefuiNoRightCheck);
  // "Banki tételek importálása" (a_SRVO_FAD_BANK, right 904).
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FELADASBANK"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FELADASBANK>());
  });

  // Static because only its address is handed over, and it must outlive this call.
  static TKnownBankItemsDBStorage storage;
  TKnownBankItems::SetStorage(&storage);
  SetBankRateLookup([](const QString &ADevizanem, zef::TDateTime ADatum) {
    // Tested at each call rather than at installation, so a line read while the data module does
    // not exist just gets no rate.
    if (!dm_DataCommon)
      return zef::Variant::Null();
    const int id = GetPenznemCache().GetPenznemID(ADevizanem, false);
    if (id < 0)
      return zef::Variant::Null();
    return dm_DataCommon->GetArfolyam(id, ADatum);
  });
}
