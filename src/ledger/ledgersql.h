#pragma once
// The ledger engines' named statements: the text of one by its category and name from the
// shell's store (a missing one is a fault of the build, raised as such), and a unit of work
// in one transaction: committed when it returns, rolled back whole when it raises.
#include <QString>
#include <functional>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

QString LedgerNamedSql(const QString &AName);
void LedgerInTransaction(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATransaction,
                         const std::function<void()> &AWork);
