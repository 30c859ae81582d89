/*
 * Describes a list window of storage locations to the shared register code and enters its classes
 * in the module registry. The constructor only fills a specification and hands it to
 * SetupRegisterList; the segment that comes back is what Loaded works on later. The data module
 * and the edit dialog are referred to by class-name strings, which match the names used in
 * RegisterModule.
 */
#include "frm_befeszkhely.h"

#include "dm_befeszkhely.h"
#include "frm_befeszkhelymod.h"

#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"

Tfrm_BefeszkHely::Tfrm_BefeszkHely(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkHely"));
  setWindowTitle(QStringLiteral("Tárolási helységek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_BefeszkHely");
  spec.SegmentName = QStringLiteral("BEFESZK_HELY");
  spec.DataSourceName = QStringLiteral("ds_Hely");
  spec.KeyFields = QStringLiteral("ID");
  spec.Columns = {{"TELEPHELY_MEGNEVEZES", QStringLiteral("Telephely"), 160},
                  {"MEGNEVEZES", QStringLiteral("Megnevezés"), 220},
                  {"EMAIL", QStringLiteral("E-mail"), 180},
                  {"TELEFON", QStringLiteral("Telefon"), 120}};
  spec.RightCode = Tdm_BefeszkHely::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_BefeszkHelyMod");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("BEFESZK_HELY")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

void Tfrm_BefeszkHely::RegisterModule()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // Each registration is skipped when its name is already present, so a repeated call adds nothing
  // twice.
  if (!modules.GetItemByName(QStringLiteral("Tdm_BefeszkHely")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_BefeszkHely>(), &dm_BefeszkHely);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_BefeszkHely")))
    modules.RegisterModule<Tfrm_BefeszkHely>(QStringLiteral("a_BEFESZK_HELY"), Tdm_BefeszkHely::RightCode);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_BefeszkHelyMod")))
    modules.RegisterModule<Tfrm_BefeszkHelyMod>(QString(), -7000);
}

void Tfrm_BefeszkHely::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
