#include "invoicingmodules.h"

void TInvoicingModules::Install()
{
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  // Each area adds its registrations below in a block of its own.
}
