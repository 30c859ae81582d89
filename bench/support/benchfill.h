#pragma once
// The benchmarks' bulk fill: ARows rows made on the server in one execute block, the loop
// variable :i running from 0. AStatements is the loop body (one or more statements, each
// ended by ";"), with :i and any local variables AVariables declares.
#include "zef/database/zefdatabasecontroller.h"

#include <QString>

namespace orvena::bench {

inline void FillRows(zef::TzefDatabaseController &AController, int ARows, const QString &AStatements,
                     const QString &AVariables = QString())
{
  AController.ExecSQL(QStringLiteral("execute block as declare i integer = 0; %1 begin while (i < %2) do begin "
                                     "%3 i = i + 1; end end")
                          .arg(AVariables)
                          .arg(ARows)
                          .arg(AStatements));
}

} // namespace orvena::bench
