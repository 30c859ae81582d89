#include "postingsexternalmodules.h"

#include "frm_feladasszladata_export.h"
#include "frm_feladasszladata_import.h"

#include "shell/mainactions.h"

void TPostingsExternalModules::Install()
{
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasSzlaData_Export"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasSzlaData_Export>());
  });
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_FeladasSzlaData_Import"), [](QList<zef::Variant> &) {
    return zef::Variant(Tfrm_BASEASYNCWIZARD::Execute<Tfrm_FeladasSzlaData_Import>());
  });
}
