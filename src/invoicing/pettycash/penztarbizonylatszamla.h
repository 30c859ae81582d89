#pragma once
// The petty-cash voucher of a cash invoice that names a cash desk: made by the statement
// block "Penztarbizonylat\makepenztarbizonylat", closed in the invoice module's wait
// transaction and, when the firm prints vouchers at once, printed.
#include "invoicing/invoices/szamlatypes.h"

#include <QString>
#include <functional>

namespace zef {
class TzefDatabaseController;
}
class Tdm_SZAMLA;

class TPenztarbizonylatSzamla
{
public:
  TPenztarbizonylatSzamla() = delete;
  using THook = std::function<bool(int ASZAMLA_ID, QString &OMessage, TPPrinterParams PPrinterParams)>;
  // The invoice module's closing hook over its connection.
  static THook Hook(Tdm_SZAMLA &AModule, zef::TzefDatabaseController *AController);
  // ASZAMLA_ID must be the module's current header row. False with the reason in
  // OMessage when the voucher could not be closed; raises when no voucher was made.
  static bool MakePenztarbizonylat(Tdm_SZAMLA &AModule, zef::TzefDatabaseController *AController, int ASZAMLA_ID,
                                   QString &OMessage, TPPrinterParams PPrinterParams);
  // The same; a failure's reason is shown as a plain message.
  static void MakePenztarbizonylat(Tdm_SZAMLA &AModule, zef::TzefDatabaseController *AController, int ASZAMLA_ID);
};
