#pragma once
// Ties invoicing and petty cash into the program: their windows and data modules in the
// module registry under the main window's action names, and the hooks the lower layers
// call (the partner list's document search, the invoice's petty-cash voucher).
class TInvoicingModules
{
public:
  TInvoicingModules() = delete;
  // Once, before the shell's modules are made (the program entry's caller).
  static void Install();
};
