#include "invoicing/invoicingmodules.h"
#include "onlineinvoice/onlineinvoicemodules.h"
#include "registers/registersmodules.h"
#include "reports/reportsmodules.h"
#include "shell/programentry.h"
#include "shell/smokehook.h"
#include "startpages/startpagesmodules.h"
#include "stock/stockmodules.h"

int main(int argc, char **argv)
{
  TRegistersModules::Install();
  TReportsModules::Install();
  TInvoicingModules::Install();
  TOnlineInvoiceModules::Install();
  TStartPagesModules::Install();
  TStockModules::Install();
  TSmokeHook::ArmFromEnvironment(); // only the display smoke run sets its variable
  return RunOrvenaProgram(argc, argv);
}
