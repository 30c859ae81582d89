/*
 * Plays a database for schema-update tests without a server, by recognising a few SQL statements
 * by their text and keeping their effect in memory. Statements change a pending state; a commit
 * copies it over the committed one and a rollback copies it back. The connection has to be open
 * before a statement runs, but a transaction starts by itself when one is needed. Connection calls
 * are logged, and tests can seed the version row, make chosen SQL fail or simulate a lock
 * conflict.
 */
#include "fakeschematarget.h"

#include "zef/common/zefexception.h"

#include <QRegularExpression>

namespace orvena::test {

using zef::Variant;

namespace {

// Upper case, without comments, quotes of names and runs of blanks.
QString normalised(const QString &sql)
{
  // The dot matches line breaks too, so a block comment may span lines, while a -- comment ends at
  // the line break or the end of the text.
  static const QRegularExpression comments(QStringLiteral("--[^\n]*(\n|$)|/\\*.*?\\*/"),
                                           QRegularExpression::DotMatchesEverythingOption);
  QString s = sql;
  s.replace(comments, QStringLiteral(" "));
  // The patterns below are anchored and expect single blanks, so all SQL must pass through here
  // first. Text inside literals is changed to upper case as well.
  return s.simplified().toUpper().remove(u'"');
}

// Names and values are paired by position and the name must match in letter case. A missing name
// or too short a value list raises, so a caller's slip does not pass as null.
Variant param(const QStringList &names, const QList<Variant> &values, const QString &name)
{
  const qsizetype i = names.indexOf(name);
  if (i < 0 || i >= values.size())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Parameter %1 not given").arg(name));
  return values[i];
}

} // namespace

void FakeSchemaTarget::SeedVersionTable(const Variant &version, int updating)
{
  committed.tables.insert(QStringLiteral("ORVENA"));
  committed.hasVersionRow = true;
  committed.version = version;
  committed.updating = updating;
  // Both states get the row, so it is visible at once and a later rollback does not remove it.
  pending = committed;
}

void FakeSchemaTarget::SetConnectionActive(bool AActive)
{
  // A repeated call returns before logging, so the log holds only real changes.
  if (connected == AActive)
    return;
  // Closing drops uncommitted work without adding to the rollback count.
  if (!AActive && inTransaction) {
    pending = committed;
    inTransaction = false;
  }
  connected = AActive;
  log << (AActive ? QStringLiteral("open") : QStringLiteral("close"));
}

void FakeSchemaTarget::SetConnectionParam(const QString &AParamName, const QString &AParamValue)
{
  connectionParams[AParamName] = AParamValue;
  log << QStringLiteral("param %1=%2").arg(AParamName, AParamValue);
}

void FakeSchemaTarget::CreateDatabase(const QStringList &AParams)
{
  log << QStringLiteral("create ") + AParams.join(u'|');
  committed = State();
  pending = State();
  inTransaction = false;
  connected = true;
}

void FakeSchemaTarget::DropDatabase(const QStringList &AParams)
{
  log << QStringLiteral("drop ") + AParams.join(u'|');
  connected = false;
  inTransaction = false;
}

void FakeSchemaTarget::ConnectDatabase(const QStringList &AParams)
{
  log << QStringLiteral("connect ") + AParams.join(u'|');
  connected = true;
  inTransaction = false;
}

bool FakeSchemaTarget::StartTransaction()
{
  if (!connected)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("connection is not active"));
  // False tells the caller that a transaction was already open; its pending changes are kept.
  if (inTransaction)
    return false;
  inTransaction = true;
  pending = committed;
  return true;
}

void FakeSchemaTarget::CommitTransaction(bool AClose)
{
  if (!inTransaction)
    return;
  committed = pending;
  // From here on statements may use the tables that this transaction created.
  createdInTransaction.clear();
  ++commits;
  // Without AClose the transaction stays open and goes on from the state just committed.
  if (AClose)
    inTransaction = false;
}

void FakeSchemaTarget::RollbackTransaction(bool AClose)
{
  if (!inTransaction)
    return;
  pending = committed;
  createdInTransaction.clear();
  ++rollbacks;
  if (AClose)
    inTransaction = false;
}

void FakeSchemaTarget::ensureTransaction()
{
  if (!inTransaction)
    StartTransaction();
}

void FakeSchemaTarget::checkFail(const QString &sql) const
{
  // Looks at the SQL as the caller wrote it, before any state has changed. An empty failOn
  // switches the check off.
  if (!failOn.isEmpty() && sql.contains(failOn, Qt::CaseInsensitive))
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Dynamic SQL Error\n-SQL error code = -104\n-Token unknown"));
}

void FakeSchemaTarget::requireTable(const QString &name) const
{
  // A table made in the running transaction counts as unknown until a commit: create T, then
  // insert into T raises, but with a commit in between it passes.
  if (!pending.tables.contains(name) || createdInTransaction.contains(name))
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-%1").arg(name));
}

void FakeSchemaTarget::DirectExecSQL(const QString &ASQL)
{
  ensureTransaction();
  checkFail(ASQL);
  const QString sql = normalised(ASQL);
  static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+)"));
  static const QRegularExpression dml(QStringLiteral("^(?:INSERT INTO|UPDATE|DELETE FROM) (\\w+)"));
  if (const auto m = createTable.match(sql); m.hasMatch()) {
    if (pending.tables.contains(m.captured(1)))
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Table %1 already exists").arg(m.captured(1)));
    // The table shows up at once in the RDB$RELATIONS lookup of SelectValue, although statements
    // on it still have to wait.
    pending.tables.insert(m.captured(1));
    createdInTransaction.insert(m.captured(1));
  } else if (const auto d = dml.match(sql); d.hasMatch()) {
    // Other tables of the tests are taken as existing; created ones wait for a commit.
    if (d.captured(1) == u"ORVENA" || createdInTransaction.contains(d.captured(1)))
      requireTable(d.captured(1));
    if (d.captured(1) == u"ORVENA" && sql.startsWith(u"INSERT")) {
      pending.hasVersionRow = true;
      // A row inserted by a script starts with the updating flag at 0, while the insert through
      // ExecSQL sets it to 1.
      pending.updating = 0;
    }
  }
  // The intermediate version a packed script records after each completed file.
  static const QRegularExpression mark(QStringLiteral("UPDATE ORVENA SET DBVERSION = '([^']*)'"));
  // The pattern is not anchored, so the update is also found in the middle of a longer text.
  if (const auto m = mark.match(sql); m.hasMatch()) {
    requireTable(QStringLiteral("ORVENA"));
    if (!pending.hasVersionRow)
      pending.updating = 1;
    pending.hasVersionRow = true;
    pending.version = Variant(m.captured(1));
  }
  // Reached only when nothing raised. The list is part of the pending state, so a rollback also
  // forgets these statements.
  pending.statements << ASQL;
}

void FakeSchemaTarget::DefineWaitTransaction()
{
  // Open work is discarded first, so the next statement begins a new transaction.
  if (inTransaction)
    RollbackTransaction(true);
  waitDefined = true;
}

int FakeSchemaTarget::ExecSQL(const QString &ASQL, const QStringList &AParamNames,
                              const QList<Variant> &AParamValues)
{
  ensureTransaction();
  checkFail(ASQL);
  const QString sql = normalised(ASQL);
  static const QRegularExpression probe(QStringLiteral("^UPDATE ORVENA SET DBVERSION = DBVERSION$"));
  static const QRegularExpression flag(QStringLiteral("^UPDATE ORVENA SET UPDATING = :LOCKFLAG$"));
  static const QRegularExpression version(QStringLiteral("^UPDATE ORVENA SET DBVERSION = :VERSION\\b"));
  static const QRegularExpression insert(QStringLiteral("^INSERT INTO ORVENA\\b"));
  requireTable(QStringLiteral("ORVENA"));
  // The probe writes the version onto itself: it changes nothing and serves only to meet a lock
  // held by someone else.
  if (probe.match(sql).hasMatch()) {
    if (lockConflict)
      ZEF_RAISE(zef::EZEFException, QStringLiteral("lock conflict on no wait transaction\n-deadlock\n-update conflicts with concurrent update"));
  } else if (flag.match(sql).hasMatch()) {
    // Without a row the update does nothing, and the 0 returned at the end tells the caller so.
    if (pending.hasVersionRow)
      pending.updating = param(AParamNames, AParamValues, QStringLiteral("LOCKFLAG")).AsInteger();
  } else if (version.match(sql).hasMatch()) {
    if (pending.hasVersionRow)
      pending.version = param(AParamNames, AParamValues, QStringLiteral("VERSION"));
  } else if (insert.match(sql).hasMatch()) {
    pending.hasVersionRow = true;
    pending.updating = 1;
    pending.version = param(AParamNames, AParamValues, QStringLiteral("VERSION"));
    return 1;
  } else {
    // Unknown SQL raises instead of being ignored, so a changed statement in the program shows up
    // in the tests.
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Fake database does not know: %1").arg(ASQL));
  }
  return pending.hasVersionRow ? 1 : 0;
}

Variant FakeSchemaTarget::SelectValue(const QString &ASQL, const QStringList &AParamNames,
                                      const QList<Variant> &AParamValues)
{
  ensureTransaction();
  checkFail(ASQL);
  const QString sql = normalised(ASQL);
  if (sql.contains(u"RDB$RELATIONS")) {
    // Table names are stored in upper case and compared exactly, so NAME has to be given in upper
    // case.
    const QString name = param(AParamNames, AParamValues, QStringLiteral("NAME")).AsString();
    return pending.tables.contains(name) ? Variant(1) : Variant::Null();
  }
  requireTable(QStringLiteral("ORVENA"));
  // An existing table without a row gives null, while a missing table has already raised above.
  if (!pending.hasVersionRow)
    return Variant::Null();
  if (sql == u"SELECT FIRST 1 DBVERSION FROM ORVENA")
    return pending.version;
  if (sql == u"SELECT UPDATING FROM ORVENA")
    return Variant(pending.updating);
  ZEF_RAISE(zef::EZEFException, QStringLiteral("Fake database does not know: %1").arg(ASQL));
}

} // namespace orvena::test
