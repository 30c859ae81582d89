// The persons registers, the label templates, the register import and their dialogs.
#include "registers/registersmodules.h"

#include "registers/labels/dm_etikettsablon.h"
#include "dm_szemelyek.h"
#include "dm_szemelyek_old.h"
#include "registers/labels/frm_etikettsablon.h"
#include "registers/import/frm_importalas.h"
#include "frm_szemelydetailmod.h"
#include "frm_szemelyek.h"
#include "frm_szemelyek_old.h"
#include "frm_szemelymod.h"

#include "zef/ui/zefuimodules.h"

// Registers the data modules and forms of this group with the global module list, which makes them
// available by class name.
void TRegistersModules::RegisterPersonModules()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // One class stands for the whole group: if it is present, the rest was registered in the same
  // earlier call, so calling again changes nothing.
  if (modules.GetItemByName(QStringLiteral("Tfrm_SZEMELYEK")))
    return;
  // Each data module class is registered together with the address of its global dm_ variable.
  modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_SZEMELYEK>(), &dm_SZEMELYEK);
  modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_SZEMELYEK_OLD>(), &dm_SZEMELYEK_OLD);
  // The list windows carry the name of the action they belong to and the right code declared by
  // their data module.
  modules.RegisterModule<Tfrm_SZEMELYEK>(QStringLiteral("a_HR_SZEMELYEK"), Tdm_SZEMELYEK::RightCode);
  modules.RegisterModule<Tfrm_SZEMELYEK_OLD>(QStringLiteral("a_HR_SZEMELYEK_OLD"), Tdm_SZEMELYEK_OLD::RightCode);
  // The dialogs have neither an action name nor a right check of their own. A list refers to its
  // dialog by class name, as Tfrm_SZEMELYEK_OLD does in DialogClass, so that name must match a
  // class registered here.
  modules.RegisterModule<Tfrm_SZEMELYMOD>(QString(), zef::ZefuiNoRightCheck);
  modules.RegisterModule<Tfrm_SZEMELYMOD_OLD>(QString(), zef::ZefuiNoRightCheck);
  modules.RegisterModule<Tfrm_SZEMELYBANKSZAMLAMOD>(QString(), zef::ZefuiNoRightCheck);
  modules.RegisterModule<Tfrm_NYELVISMERETMOD>(QString(), zef::ZefuiNoRightCheck);
  modules.RegisterModule<Tfrm_OKTATASMOD>(QString(), zef::ZefuiNoRightCheck);
  // The label templates.
  modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_EtikettSablon>(), &dm_EtikettSablon);
  modules.RegisterModule<Tfrm_EtikettSablon>(QStringLiteral("a_ADM_ETIKETT_SABLON"), Tdm_EtikettSablon::RightCode);
  modules.RegisterModule<Tfrm_EtikettSablonMod>(QString(), zef::ZefuiNoRightCheck);
  // The register import wizard (modal).
  modules.RegisterModule<Tfrm_IMPORTALAS>(QStringLiteral("a_SYS_IMPORT"), zef::ZefuiNoRightCheck);
}
