/*
 * Install connects the outside postings to the program in two ways: the wizards become named
 * commands of the main window's registry, and the export form becomes a module of the user
 * interface.
 */
#include "postingsexternalmodules.h"

#include "frm_feladasberkulso.h"
#include "frm_feladasszladata_export.h"
#include "frm_feladasszladata_import.h"
#include "frm_feladaswebszamla.h"
#include "frm_feladasxls.h"
#include "frm_feladasxml.h"
#include "frm_ksexport.h"

#include "shell/mainactions.h"
#include "zef/ui/zefuimodules.h"

void TPostingsExternalModules::Install()
{
  // Each command is a small function that ignores its argument list, runs its wizard through
  // Execute and hands the result back as a Variant. The wizard is not created before the command
  // is called. The text is the key under which the command is found, so it must stay equal to what
  // the callers use.
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasSzlaData_Export"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasSzlaData_Export>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasSzlaData_Import"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasSzlaData_Import>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasXMLNAV"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasXMLNAV>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasXLS"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasXLS>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasBerKulso"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasBerKulso>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasXMLEgyedi"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasXMLEgyedi>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FELADASWEBSZAMLA"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FELADASWEBSZAMLA>());
  });
  zef::TzefuiModules &modules = zef::zefuiModules();
  // The name is looked up first, so a second Install does not register the module twice.
  if (!modules.GetItemByName(QStringLiteral("Tfrm_KSEXPORT")))
    modules.RegisterModule<Tfrm_KSEXPORT>(QStringLiteral("a_SYS_KSEXPORT"), -14, QString(), true);
}
