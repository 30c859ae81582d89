/*
 * Fills the options dialog's page tree and puts two commands into the main window's command
 * registry. Each page is entered with its own number, its parent's number and a caption, so the
 * numbers alone give the tree its shape. The commands are lambdas that capture nothing and work on
 * variant arguments, so a caller needs only the command name. Unregistering finds them again by
 * the same names.
 */
#include "shelloptionpages.h"

#include "frame_options_archivpath.h"
#include "frame_options_autoupdate.h"
#include "frame_options_bizonylatok.h"
#include "frame_options_dbconnection.h"
#include "frame_options_feladas.h"
#include "frame_options_fokonyv.h"
#include "frame_options_formatum.h"
#include "frame_options_global.h"
#include "frame_options_hazipenztar.h"
#include "frame_options_invoice.h"
#include "frame_options_invoicedata.h"
#include "frame_options_profinvoice.h"
#include "frame_options_sorszamozas.h"
#include "frame_options_traker.h"
#include "frame_options_windows.h"
#include "frm_options.h"
#include "frm_options_szallitolevel.h"
#include "frm_rightsmod.h"
#include "zef/ui/frm_sqlmonitor.h" // before mainactions.h, whose QPointer needs the type
#include "mainactions.h"

void RegisterShellOptionPages()
{
  // Registration order orders the nodes under each parent.
  using F = Tfrm_OPTIONS;
  // Parent 0 puts a page at the top level. Pages 1 and 5 are entered without a frame class and
  // serve as headings, while 3, 15 and 20 have both a frame and pages below them.
  F::RegisterPage(1, 0, QStringLiteral("Környezeti beállítások"));
  F::RegisterPageClass<Tframe_OPTIONS_WINDOWS>(2, 1, QStringLiteral("Ablakok és lapok"));
  F::RegisterPageClass<Tframe_OPTIONS_ArchivPath>(25, 1, QStringLiteral("Arhcív könyvtárak"));
  F::RegisterPageClass<Tframe_OPTIONS_AUTOUPDATE>(10, 1, QStringLiteral("Automatikus frissítések"));
  // Names page 20 as its parent although 20 is entered further down, so a parent's number need not
  // be registered before its children. Page 3 is itself the parent of 4, 19, 14 and 18, which puts
  // those at the third level.
  F::RegisterPageClass<Tframe_OPTIONS_BIZONYLATOK>(3, 20, QStringLiteral("Számla és készlet"));
  F::RegisterPage(5, 0, QStringLiteral("Adatbázis"));
  F::RegisterPageClass<Tframe_OPTIONS_DBCONNECTION>(6, 5, QStringLiteral("Adatbázis kapcsolat"));
  F::RegisterPageClass<Tframe_OPTIONS_FELADAS>(15, 0, QStringLiteral("SARVO feladás"));
  F::RegisterPageClass<Tframe_OPTIONS_FELADAS_FA>(17, 15, QStringLiteral("Fordított ÁFA"));
  F::RegisterPageClass<Tframe_OPTIONS_FELADAS_KK>(16, 15, QStringLiteral("Kerekítési különbözet"));
  F::RegisterPageClass<Tframe_OPTIONS_SORSZAMOZAS>(12, 1, QStringLiteral("Sorszámozás"));
  F::RegisterPageClass<Tframe_OPTIONS_GLOBAL>(20, 0, QStringLiteral("Moduláris beállítások"));
  F::RegisterPageClass<Tframe_OPTIONS_FORMATUM>(11, 1, QStringLiteral("Formátumok"));
  F::RegisterPageClass<Tframe_OPTIONS_HAZIPENZTAR>(23, 20, QStringLiteral("Házi pénztár"));
  F::RegisterPageClass<Tframe_OPTIONS_INVOICE>(4, 3, QStringLiteral("Számla"));
  F::RegisterPageClass<Tframe_OPTIONS_INVOICEDATA>(19, 3, QStringLiteral("Számla adattartalom"));
  F::RegisterPageClass<Tframe_OPTIONS_PROFINVOICE>(14, 3, QStringLiteral("Proforma számla"));
  F::RegisterPageClass<Tframe_OPTIONS_TRAKER>(13, 1, QStringLiteral("Hibajelentés"));
  F::RegisterPageClass<Tfrm_OPTIONS_SZALLITOLEVEL>(18, 3, QStringLiteral("Szállítólevél"));
  F::RegisterPageClass<Tframe_OPTIONS_FOKONYV>(21, 20, QStringLiteral("Főkönyv"));
}

void RegisterShellOptionCommands()
{
  TMainCommandRegistry &registry = TMainCommandRegistry::Instance();
  registry.Register(QStringLiteral("ShowOptionsDialog"), [](QList<zef::Variant> &AArgs) {
    // Called without arguments, the command opens page 1, the environment heading; a number passed
    // here must be one of those given in RegisterShellOptionPages.
    const int page = AArgs.size() > 0 ? AArgs[0].AsInteger() : 1;
    // The tree stays visible unless a second argument is given and is true.
    const bool hideTree = AArgs.size() > 1 && AArgs[1].AsBoolean();
    return zef::Variant(ShowOptionsDialog(page, hideTree));
  });
  registry.Register(QStringLiteral("EditRights"), [](QList<zef::Variant> &) {
    Tfrm_RIGHTSMOD::EditRights();
    // Arguments are ignored, and the result is true whenever the call returns, whatever the user
    // did in the window.
    return zef::Variant(true);
  });
}

void UnregisterShellOptionCommands()
{
  TMainCommandRegistry &registry = TMainCommandRegistry::Instance();
  // The names must stay identical to those in RegisterShellOptionCommands, or a command would
  // remain in the registry.
  registry.Unregister(QStringLiteral("ShowOptionsDialog"));
  registry.Unregister(QStringLiteral("EditRights"));
}
