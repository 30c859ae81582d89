#pragma once
// Registers the ledger's windows and data modules with the framework.
class TLedgerModules
{
public:
  static void Install();
};
