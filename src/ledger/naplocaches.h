#pragma once
// The process-wide journal and payment-method caches of the ledger, made on first use and
// emptied by the "NAPLOK" and "FIZETESIMODOK" change events (or Clear).
#include "zef/database/fizmodcache.h"
#include "zef/database/naplocache.h"

TNaploCache &NaploCache();
TNaploCacheMegnev &NaploCacheMegnev();
TFizmodCache &FizmodCache();
// Frees the three (the program's end; tests).
void FreeNaploCaches();
