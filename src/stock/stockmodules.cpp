#include "stockmodules.h"

#include "dm_keszlet.h"
#include "keszletertekeles.h"
#include "dm_leltarak.h"
#include "frm_keszlet.h"
#include "frm_keszletmod.h"
#include "frm_keszletmonitor.h"
#include "frm_keszletmod_bevetelezes.h"
#include "frm_keszletmod_szamla.h"
#include "frm_keszlettetelmod_ar.h"
#include "frm_keszlettetelmod_kedvez.h"
#include "frm_keszlettetelmod_raktar.h"
#include "frm_keszlettetelmod_szallev.h"
#include "frm_leltarak.h"
#include "frm_leltarmod.h"
#include "frm_leltartetelmod.h"

#include "invoicing/invoices/szamlaeditors.h"
#include "shell/mainwindowhooks.h"
#include "zef/ui/zefuimodules.h"

namespace {
using zef::ZefuiRegisterModuleOnce;

template <class T>
void registerList(TSzallevClass AClass)
{
  const TKeszletLista &l = TKeszletListaSzabalyok::Lista(AClass);
  ZefuiRegisterModuleOnce<T>(l.Action, l.Right);
}
} // namespace

void TStockModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // The kind of the next instance is read by its creation, so a list window that makes
  // the module by class name sets NextFilter_SzallevClass first.
  zef::ZefuiRegisterDataModuleOnce<Tdm_KESZLET>(&dm_KESZLET);
  // The valuation report ("FIFO") values the stock through the database before it reads it.
  TKeszletErtekeles::InstallReportHook();

  // The stock document lists, each under its command and right.
  registerList<Tfrm_ARAJANLATOK>(TSzallevClass::scArajanlat);
  registerList<Tfrm_SZALLITOIRENDELESEK>(TSzallevClass::scSzallitoiRendeles);
  registerList<Tfrm_VEVOIRENDELESEK>(TSzallevClass::scVevoiRendeles);
  registerList<Tfrm_SZALLITOLEVELEK>(TSzallevClass::scSzallitolevel);
  registerList<Tfrm_BEVETELEZESEK>(TSzallevClass::scBevetelezes);
  registerList<Tfrm_RAKTARIATADASOK>(TSzallevClass::scRaktariAtadas);
  registerList<Tfrm_SELEJTEZESEK>(TSzallevClass::scSelejtezes);
  registerList<Tfrm_VVISSZARU>(TSzallevClass::scVisszaru);
  registerList<Tfrm_SVISSZARU>(TSzallevClass::scSVisszaru);
  registerList<Tfrm_EGYEBTERMEKMOZGASOKBE>(TSzallevClass::scEgyebTermekmozgasBe);
  registerList<Tfrm_EGYEBTERMEKMOZGASOKKI>(TSzallevClass::scEgyebTermekmozgasKi);
  // Their document and item dialogs, opened by the lists' segments (no right of their own).
  ZefuiRegisterModuleOnce<Tfrm_KESZLETMOD>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_KESZLETMOD_SZAMLA>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_KeszletMod_Bevetelezes>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_KESZLETTETELMOD_RAKTAR>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_KESZLETTETELMOD_AR>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_KESZLETTETELMOD_KEDVEZ>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_KESZLETTETELMOD_SZALLEV>("", zef::ZefuiNoRightCheck);

  // The invoice lists pick stock documents to invoice through the stock lists.
  TSzamlaEditors::Instance().KeszletValasztoSzuro = [](bool ALezart, bool AFelhasznalhato, bool AElfogadott) {
    NextFilter_LezartBizonylatok = ALezart;
    NextFilter_Felhasznalhato = AFelhasznalhato;
    NextFilter_ArajanlatElfogadva = AElfogadott;
  };

  // Inventory counts.
  zef::ZefuiRegisterDataModuleOnce<Tdm_LELTARAK>(&dm_LELTARAK);
  ZefuiRegisterModuleOnce<Tfrm_LELTARAK>("a_KESZ_LELTARAK", Tdm_LELTARAK::RightCode);
  ZefuiRegisterModuleOnce<Tfrm_LELTARMOD>("", zef::ZefuiNoRightCheck);
  ZefuiRegisterModuleOnce<Tfrm_LELTARTETELMOD>("", zef::ZefuiNoRightCheck);

  // The stock monitor: the main window docks it in its side bar and reopens it after every
  // login and firm selection.
  ZefuiRegisterModuleOnce<Tfrm_KESZLETMONITOR>("", zef::ZefuiNoRightCheck);
  TMainWindowHooks &hooks = MainWindowHooks();
  hooks.StockMonitorReopen = [] {
    if (Tfrm_KESZLETMONITOR *m = Tfrm_KESZLETMONITOR::Instance())
      m->ReOpenMonitor();
  };
  hooks.StockMonitorUpdateSiteFilter = [] {
    if (Tfrm_KESZLETMONITOR *m = Tfrm_KESZLETMONITOR::Instance())
      m->UpdateTelephelyFilter();
  };

}
