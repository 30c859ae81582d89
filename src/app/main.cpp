/*
 * Installs each program area's modules, arms the smoke hook from the environment, then hands the
 * command line to RunOrvenaProgram, whose result is the exit code. The Install calls come first,
 * so they cannot rely on anything RunOrvenaProgram sets up; main itself creates no QApplication
 * before them. A new area needs its own Install call ahead of that last step.
 */
#include "assets/assetsmodules.h"
#include "bank/bankmodules.h"
#include "invoicing/invoicingmodules.h"
#include "ledger/ledgermodules.h"
#include "ledger/zarasmodules.h"
#include "ledger/openitemsmodules.h"
#include "onlineinvoice/onlineinvoicemodules.h"
#include "postings-external/postingsexternalmodules.h"
#include "posting/postingmodules.h"
#include "registers/registersmodules.h"
#include "reports/reportsmodules.h"
#include "shell/programentry.h"
#include "shell/smokehook.h"
#include "startpages/startpagesmodules.h"
#include "statutory/statutorymodules.h"
#include "stock/stockmodules.h"

int main(int argc, char **argv)
{
  TRegistersModules::Install();
  TReportsModules::Install();
  TInvoicingModules::Install();
  TLedgerModules::Install();
  TOnlineInvoiceModules::Install();
  TPostingsExternalModules::Install();
  TPostingModules::Install();
  TZarasModules::Install();
  TStartPagesModules::Install();
  TStatutoryModules::Install();
  TBankModules::Install();
  TAssetsModules::Install();
  TStockModules::Install();
  TOpenItemsModules::Install();
  TSmokeHook::ArmFromEnvironment(); // only the display smoke run sets its variable
  return RunOrvenaProgram(argc, argv);
}
