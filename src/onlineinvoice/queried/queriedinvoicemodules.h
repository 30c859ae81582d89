#pragma once
// Puts the queried-invoice windows in the module registry: the account-assignment
// schemes register (its data module, list window and edit dialog).

class TQueriedInvoiceModules
{
public:
  static void Install();
};
