#pragma once
// The write transaction and query of a register's data module on a controller, with the
// shell's shared parameters.
#include "zef/database/zeffiredacquery.h"

#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

struct TRegisterQuery
{
  std::unique_ptr<zef::TzefTransaction> Transaction;
  std::unique_ptr<zef::TzefFiredacQuery> Query;

  // AController null: the main one.
  TRegisterQuery(const QString &ATransactionName, const QString &AQueryName, const QString &ASQL,
                 const QString &AKeyFields, zef::TzefDatabaseController *AController = nullptr);
  // Commits the transaction when it runs (keeping it open for the list).
  void Commit();
  // The next value of a generator on the query's controller.
  int NextID(const char *AGenerator) const;
  // The column AField of the first row of a named statement run in the module's
  // transaction (Null when no row came back).
  zef::Variant NamedValue(const QString &AName, const QString &AField, const QStringList &ANames,
                          const QList<zef::Variant> &AValues) const;
};

// Appends a row to a detail query while its master is still being inserted: the master is
// not posted first (its key came from its generator on the new row).
void AppendDetailBeforeMasterPost(zef::TzefFiredacQuery &ADetail);
