#pragma once
// Delivery notes closed in a test print nothing and ask nothing: no automatic print, no
// print dialog, the first language only, no printer chosen by the user.
#include "common/appconfig.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"

#include <memory>

namespace stocktest {

inline void QuietDeliveryPrinting()
{
  TGlobalConfig &g = TGlobalConfig::Instance();
  if (!g.DeliveryPrinterConfig)
    g.DeliveryPrinterConfig = std::make_unique<TDeliveryPrinterConfig>();
  g.DeliveryPrinterConfig->DeliveryAutoPrint = false;
  g.DeliveryPrinterConfig->ShowPrintDialog = false;
  g.DeliveryPrinterConfig->Language1 = 1;
  g.DeliveryPrinterConfig->Language2 = 0;
  TAppconfig &app = TAppconfig::Instance();
  if (!app.DeliveryPrinterConfig)
    app.DeliveryPrinterConfig = std::make_unique<TUserDeliveryPrinterConfig>();
  app.DeliveryPrinterConfig->PrinterOverride = false;
}

} // namespace stocktest
