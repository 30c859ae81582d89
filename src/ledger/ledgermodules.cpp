#include "ledgermodules.h"

#include "dm_elorogzitesstatus.h"
#include "frm_elorogzitesstatus.h"
#include "frm_konyvelesek.h"
#include "frm_ledgerdialogs.h"

#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

namespace {
template <class T>
void registerWindow(const char *AAction, int ARightCode)
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QString::fromLatin1(T::staticMetaObject.className())))
    modules.RegisterModule<T>(*AAction ? QString::fromLatin1(AAction) : QString(), ARightCode);
}
template <class T>
void registerDataModule(QObject **AInstance)
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QString::fromLatin1(T::staticMetaObject.className())))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<T>(), AInstance);
}
} // namespace

void TLedgerModules::Install()
{
  registerDataModule<Tdm_KONYVELESLISTA>(&dm_KONYVELESLISTA);
  registerDataModule<Tdm_ElorogzitesStatus>(&dm_ElorogzitesStatus);
  registerWindow<Tfrm_KONYVELESEK>("a_SRVO_ROGZITES", Tfrm_KONYVELESEK::RightCode);
  registerWindow<Tfrm_ELOROGZITESEK>("a_SRVO_ELOROGZITES", Tfrm_ELOROGZITESEK::RightCode);
  registerWindow<Tfrm_ElorogzitesStatus>("a_SRVO_ElorogzitesStatus", zef::ZefuiNoRightCheck);
  registerWindow<Tfrm_ElorogzitesStatusMod>("", zef::ZefuiNoRightCheck);
  registerWindow<Tfrm_PARTNERSZAMLAK>("", zef::ZefuiNoRightCheck);
  registerWindow<Tfrm_KONYVELESBANKMOD>("", zef::ZefuiNoRightCheck);
}
