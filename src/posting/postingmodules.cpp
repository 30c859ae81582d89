/*
 * Registers the posting wizards by name in the main command registry, so that a command name is
 * enough to start one. Each command ignores its argument list and hands back the result of the
 * wizard's Execute.
 */
#include "postingmodules.h"

#include "frm_feladasbefeszk.h"
#include "frm_feladashazipenztar.h"
#include "frm_feladassetting.h"
#include "frm_feladasszamla.h"
#include "frm_fokonyvhpfeladas.h"

#include "shell/mainactions.h"
#include "zef/ui/zefuimodules.h"

void TPostingModules::Install()
{
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasSzamla"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasSzamla>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasHaziPenztar"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasHaziPenztar>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FOKONYVHPFELADAS"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FOKONYVHPFELADAS>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasBefeszk"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasBefeszk>());
  });
  // The settings module is registered only when its name is not yet known, so a repeated call or
  // an earlier registration elsewhere does not add it twice.
  if (!zef::zefuiModules().GetItemByName(QStringLiteral("Tfrm_FeladasSetting")))
    Tfrm_FeladasSetting::RegisterModule();
}
