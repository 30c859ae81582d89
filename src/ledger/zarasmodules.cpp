#include "zarasmodules.h"

#include "frm_zaras.h"

void TZarasModules::Install() { Tfrm_Zaras::RegisterModules(); }
