/*
 * Describes a list window as data and lets SetupRegisterList build it, so the window itself has
 * hardly any logic. RegisterModule makes the data module, this window and its edit dialog known by
 * class name, which is how the description refers to them.
 */
#include "frm_befeszkbekerules.h"

#include "dm_befeszkbekerules.h"
#include "frm_befeszkbekerulesmod.h"

#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"

Tfrm_BefeszkBekerules::Tfrm_BefeszkBekerules(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkBekerules"));
  setWindowTitle(QStringLiteral("Bekerülési jogcímek"));
  TRegisterListSpec spec;
  // Class names are given as text here, so the compiler does not notice a renamed class; they have
  // to match those used in RegisterModule.
  spec.DataModuleClass = QStringLiteral("Tdm_BefeszkBekerules");
  spec.SegmentName = QStringLiteral("BEFESZK_BEKERULES");
  spec.DataSourceName = QStringLiteral("ds_Bekerules");
  spec.KeyFields = QStringLiteral("ID");
  spec.Columns = {{"MEGNEVEZES", QStringLiteral("Megnevezés"), 300}};
  spec.RightCode = Tdm_BefeszkBekerules::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_BefeszkBekerulesMod");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("BEFESZK_BEKERULES")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

void Tfrm_BefeszkBekerules::RegisterModule()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // Each registration is guarded by a lookup, so calling RegisterModule again adds nothing twice.
  if (!modules.GetItemByName(QStringLiteral("Tdm_BefeszkBekerules")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_BefeszkBekerules>(), &dm_BefeszkBekerules);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_BefeszkBekerules")))
    modules.RegisterModule<Tfrm_BefeszkBekerules>(QStringLiteral("a_BEFESZK_BEKERULES"), Tdm_BefeszkBekerules::RightCode);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_BefeszkBekerulesMod")))
    modules.RegisterModule<Tfrm_BefeszkBekerulesMod>(QString(), -7000);
}

void Tfrm_BefeszkBekerules::Loaded()
{
  // The base class goes first; the search fields and actions are brought up to date after it.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
