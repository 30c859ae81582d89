/*
 * Makes the statutory windows and wizards reachable from the rest of the program: one call fills
 * the module registry and the main command registry, and sets the hook that checks cash-register
 * journal files.
 */
#include "statutorymodules.h"

#include "dm_penztargep.h"
#include "frm_penztargepek.h"
#include "frm_penztargepmod.h"
#include "frm_xmlexport.h"
#include "frm_feladasopg.h"
#include "frm_anyk.h"
#include "frm_mkvkxmlaudit.h"
#include "ptgdata.h"

#include "common/ptgxmltest.h"

#include "shell/mainactions.h"
#include "zef/ui/zefuimodules.h"

void TStatutoryModules::Install()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // Modules are looked up by name first, so one that is already registered is not added a second
  // time.
  if (!modules.GetItemByName(QStringLiteral("Tdm_Penztargep")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_Penztargep>(), &dm_Penztargep);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_Penztargepek")))
    modules.RegisterModule<Tfrm_Penztargepek>(QStringLiteral("a_SRVO_Penztargepek"), Tdm_Penztargep::RightCode);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_PenztargepMod")))
    modules.RegisterModule<Tfrm_PenztargepMod>(QString(), zef::ZefuiNoRightCheck);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_XMLEXPORT")))
    Tfrm_XMLEXPORT::RegisterModule();
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasOPG"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasOPG>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_MKVKXMLAUDIT"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_MKVKXMLAUDIT>());
  });
  // The form-filler exports: "65", "A60" and the PTGSZLAH data sheet, by document kind.
  RegisterAnykConfigViews();
  // The first argument is optional; without it the wizard gets an empty string.
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_ANYK"), [](QList<zef::Variant> &AArgs) {
    return zef::Variant(Tfrm_ANYK::Execute(AArgs.isEmpty() ? QString() : AArgs.first().AsString()));
  });
  // Each call works on its own TPtgData, so a check shares no journals or tax days with an open
  // window. The 0 asks for all five receipt types.
  PtgXmlFileTest() = [](const QStringList &AFiles, QString &AMessage) {
    TPtgData data;
    data.Clear();
    data.IsXmlFileTest = true;
    data.ReadNavOPGFiles(AFiles);
    return data.ReadTaxDays(AMessage, 0);
  };
}
