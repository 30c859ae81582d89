#pragma once
// Registers the ledger's windows and data modules with the framework.
class TLedgerModules
{
public:
  static void Install();
  // The program's display of serial-number and cash-settlement alerts (ShowNaploSorszam,
  // ShowCustom); a sink set before is kept.
  static void InstallAlerts();
};
