#pragma once
// Named statements of the petty-cash units, run on a given connection and transaction,
// with the current firm filled in where a statement asks for it.
#include "zef/common/variant.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <cstddef>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefDataSet;
} // namespace zef

class TPenztarSQL
{
public:
  TPenztarSQL() = delete;
  // Every row of the statement; a missing statement raises.
  static std::unique_ptr<zef::TzefDataSet> Rows(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                                const QString &AName, const QStringList &ANames,
                                                const QList<zef::Variant> &AValues);
  // One column of the first row; Null when there is none.
  static zef::Variant Value(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                            const QString &AName, const QString &AField, const QStringList &ANames,
                            const QList<zef::Variant> &AValues);
  // The name (NEV) a one-key statement gives for a key ("Szemely\szemelyinfomini_sel" by
  // SZEMELY_ID, "Users\usernev_sel" by USER_ID, ...); empty without a key or a row.
  static QString Nev(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr, const QString &AName,
                     const QString &AKeyName, const zef::Variant &AKey);
  // Runs a closing step in the wait transaction, then the owner's change event inside it,
  // then commits. A lock time-out or deadlock rolls back and uses up one attempt. A closing
  // that left its voucher open (EOrvenaHPLezarasException) rolls back and is run again
  // without using up an attempt, up to AAttempts times in all; then it is raised again.
  // Any other error rolls back and propagates. False when every attempt met a lock
  // conflict.
  static bool RunInWait(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                        const std::function<void()> &AStep,
                        const std::function<void(zef::TzefTransaction *)> &AOuterEvent, int AAttempts);
  // Closes the voucher in the (wait) transaction through SP_PENZTARBIZONYLATLEZAR and reads
  // it back there: its number, or EOrvenaHPLezarasException when the voucher is not closed
  // and numbered afterwards (the caller rolls the attempt back).
  static QString Lezar(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr, const zef::Variant &AID);
  // "insert into T (K, C1, …) values (:K, :C1, …)" and "update T set C1 = :C1, … where K =
  // :OLD_K" over a data set's stored columns.
  static QString InsertSQL(const char *ATable, const char *AKey, const char *const *AColumns, size_t ACount);
  template <size_t N>
  static QString InsertSQL(const char *ATable, const char *AKey, const char *const (&AColumns)[N])
  {
    return InsertSQL(ATable, AKey, AColumns, N);
  }
  // The "C = :C" parts, for a caller that changes one of them.
  static QStringList ModifySets(const char *const *AColumns, size_t ACount);
  static QString ModifySQL(const char *ATable, const char *AKey, const QStringList &ASets);
  template <size_t N>
  static QString ModifySQL(const char *ATable, const char *AKey, const char *const (&AColumns)[N])
  {
    return ModifySQL(ATable, AKey, ModifySets(AColumns, N));
  }
  // The common parameter's value (Null when the store has no such parameter).
  static zef::Variant CommonParam(const QString &AName);
};
