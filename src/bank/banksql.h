#pragma once
// Named statements of the bank statement posting on a given connection: the store's
// text, with the firm bound by name where the statement asks for the current one, so the
// posting job can run them on the connection it was handed.
#include "zef/common/variant.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QStringList>

namespace zef {
class TzefDatabaseController;
}

zef::TzefDataSetPtr BankNamedResult(zef::TzefDatabaseController &AController, int ACegID, const QString &AName,
                                    QStringList ANames, QList<zef::Variant> AValues);
