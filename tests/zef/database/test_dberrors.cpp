// Firebird errors, provoked for real, and how they are classified.
#include "support/fbtestdatabase.h"
#include "zef/common/exceptiontext.h"
#include "zef/database/common_unique.h"
#include "zef/database/zefdberror.h"

#include <QElapsedTimer>
#include <atomic>
#include <future>

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::FbTestDatabase;

namespace {

// Two connections, a and b, to the same test database, so that a transaction of one can run into a
// row held by the other. SetUp puts in partners 1 and 2, which the tests then update or try to
// repeat. Tr and Update leave the transaction open, which keeps the row locked while the other
// side tries; Catch turns the expected exception into a value to examine.
class Db_Errors : public ::testing::Test
{
protected:
  FbTestDatabase db;
  // Declared after db on purpose: members are destroyed in reverse order, so both connections are
  // gone before the database object is.
  std::unique_ptr<TzefFirebirdController> a = db.Connect();
  std::unique_ptr<TzefFirebirdController> b = db.Connect();

  void SetUp() override
  {
    a->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (1, 'P001')"));
    a->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (2, 'P002')"));
  }
  // Returns a copy of the exception, so the checks can run after the statement is over. When f
  // does not throw, the test is marked failed but goes on with an empty exception; an exception of
  // another type is not caught here.
  static EzefFirebirdException Catch(const std::function<void()> &f)
  {
    try {
      f();
    } catch (const EzefFirebirdException &e) {
      return e;
    }
    ADD_FAILURE() << "no database error";
    return EzefFirebirdException(QString());
  }
  // The parameters must be in place before StartTransaction, because Firebird fixes isolation and
  // wait mode when a transaction starts. The caller owns the result and ends it, or lets it go out
  // of scope.
  std::unique_ptr<TzefTransaction> Tr(TzefFirebirdController &c, QStringList params)
  {
    auto t = c.CreateTransaction(QStringLiteral("tr"));
    t->Params = std::move(params);
    c.StartTransaction(t.get());
    return t;
  }
  // deNone leaves t open after the statement, so the updated row stays locked. Ending t here would
  // leave nothing to collide with.
  static int Update(TzefFirebirdController &c, int id, TzefTransaction *t)
  {
    return c.ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = 'x' where PARTNER_ID = :ID"), {QStringLiteral("ID")},
                     {Variant(id)}, t, TzefTransactionEnd::deNone);
  }
};

TEST_F(Db_Errors, UniqueAndForeignKeysAndOwnException)
{
  // PARTNER_ID 3 is new and P001 belongs to partner 1, so the code is the one repeated value.
  const auto unique = Catch([&] { a->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD) values (3, 'P001')")); });
  EXPECT_EQ(unique.Kind(), TzefDBErrorKind::dekUniqueKey);
  EXPECT_TRUE(IsUniqueKeyErrorText(unique.Message())) << unique.Message().toStdString();
  // The server's own text of the program's partner register goes through the message table.
  a->ExecSQL(QStringLiteral(
      "insert into CEGEK (CEG_ID, CEGNEV, JELLEG, ADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID, AFAFIZETESIMOD_ID, "
      "KONYVELESIFORMA_ID, ADOZASIFORMA_ID, PENZFORGALMI, NEMFOLYOSZAMLASTIZEDES, NAVALLINVOICESEND) "
      "values (900, 'Teszt Kft.', 3, '12345676-2-41', 2026, 1, 1, 1, 1, 1, 0, 0, 0)"));
  a->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD) values (900, 900, 'A', 'P001')"));
  // Differs from the row before it in PARTNER_ID and NEV but repeats CEG_ID and PARTNERKOD. The
  // message function gets nothing but the server's text, so the P001 in the expected sentence has
  // to be cut out of that text.
  const auto register_ = Catch([&] {
    a->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD) values (901, 900, 'B', 'P001')"));
  });
  EXPECT_EQ(register_.Kind(), TzefDBErrorKind::dekUniqueKey);
  EXPECT_EQ(GetUniqueErrorMessage(register_.Message()), QStringLiteral("Ilyen partnerkód \"P001\", már létezik!"))
      << register_.Message().toStdString();
  // PARTNERKOD is left out, so the primary key alone repeats; it is expected under the same kind
  // as a unique constraint.
  const auto pk = Catch([&] { a->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID) values (1)")); });
  EXPECT_EQ(pk.Kind(), TzefDBErrorKind::dekUniqueKey);
  // A foreign key can be broken from both sides: here by pointing to partner 99, which does not
  // exist, and below by deleting partner 1 while a row refers to it. The insert between the two
  // must succeed, or the delete would have nothing to break.
  const auto fk = Catch([&] { a->ExecSQL(QStringLiteral("insert into T_SZAMLAK (SZAMLA_ID, PARTNER_ID) values (1, 99)")); });
  EXPECT_EQ(fk.Kind(), TzefDBErrorKind::dekForeignKey);
  a->ExecSQL(QStringLiteral("insert into T_SZAMLAK (SZAMLA_ID, PARTNER_ID) values (1, 1)"));
  const auto fkDel = Catch([&] { a->ExecSQL(QStringLiteral("delete from T_PARTNEREK where PARTNER_ID = 1")); });
  EXPECT_EQ(fkDel.Kind(), TzefDBErrorKind::dekForeignKey);
  // The procedure raises the text it gets in M. Name and text of the database exception arrive in
  // separate fields, apart from the full message.
  const auto own = Catch([&] {
    a->ExecSQL(QStringLiteral("execute procedure SP_RAISE(:M)"), {QStringLiteral("M")}, {Variant(QStringLiteral("Zárolt időszak!"))});
  });
  EXPECT_EQ(own.Kind(), TzefDBErrorKind::dekUserException);
  EXPECT_EQ(own.ExceptionName, QStringLiteral("EXP_ORVENA_EXCEPTION"));
  EXPECT_EQ(own.ExceptionText, QStringLiteral("Zárolt időszak!"));
  EXPECT_EQ(ClassifyDBError(own), TzefDBErrorKind::dekUserException);
  // The user reads the program's own refusal without the engine's frame, and any other
  // database error as a Hungarian sentence, never the engine's text.
  EXPECT_EQ(own.UserMessage(), QStringLiteral("Zárolt időszak!"));
  EXPECT_EQ(zef::UserTextOf(own), QStringLiteral("Zárolt időszak!"));
  // The line feed inside the text comes back as CR LF in the user message.
  const auto twoLines = Catch([&] {
    a->ExecSQL(QStringLiteral("execute procedure SP_RAISE(:M)"), {QStringLiteral("M")},
               {Variant(QStringLiteral("Az első sor.\nA második sor."))});
  });
  EXPECT_EQ(twoLines.UserMessage(), QStringLiteral("Az első sor.\r\nA második sor."));
  // "violation" is a word of the engine's English constraint messages, so finding it would mean
  // that the engine's text got through to the user.
  for (const EzefFirebirdException *e : {&pk, &fk}) {
    EXPECT_TRUE(e->UserMessage().startsWith(QStringLiteral("A művelet adatbázishiba miatt nem hajtható végre")));
    EXPECT_FALSE(zef::UserTextOf(*e).contains(QStringLiteral("violation"), Qt::CaseInsensitive));
  }
  // An exception that does not come from the database is accepted too and falls into dekOther.
  EXPECT_EQ(ClassifyDBError(std::runtime_error("x")), TzefDBErrorKind::dekOther);
}

TEST_F(Db_Errors, LockConflictOfNoWaitTransaction)
{
  auto t1 = Tr(*a, {"write", "read_committed", "rec_version", "wait"});
  EXPECT_EQ(Update(*a, 1, t1.get()), 1);
  // With nowait the update fails at once. With a plain wait it would hang, because t1 holds row 1
  // and is not ended while this thread waits.
  auto t2 = Tr(*b, {"write", "read_committed", "rec_version", "nowait"});
  const auto e = Catch([&] { Update(*b, 1, t2.get()); });
  EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekLockConflict) << e.Message().toStdString();
  EXPECT_TRUE(e.IsDeadlock()); // the retry helpers retry it
  EXPECT_TRUE(t2->Active());   // the caller's transaction: the caller decides
}

TEST_F(Db_Errors, LockTimeoutOfWaitingTransaction)
{
  auto t1 = Tr(*a, {"write", "read_committed", "rec_version", "wait"});
  Update(*a, 1, t1.get());
  auto t2 = Tr(*b, {"write", "read_committed", "rec_version", "wait", "lock_timeout=2"});
  // Started after both transactions are open, so it measures the blocked update alone. t1 stays
  // open throughout, which leaves the lock time-out as the way out; 900 ms is a little under the
  // shortest wait of one second.
  QElapsedTimer timer;
  timer.start();
  const auto e = Catch([&] { Update(*b, 1, t2.get()); });
  // It waited: the server counts its time-out in whole-second ticks, so 2 s means 1 to 2 s.
  EXPECT_GE(timer.elapsed(), 900);
  EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekLockTimeout) << e.Message().toStdString();
  EXPECT_TRUE(e.IsDeadlock());
}

TEST_F(Db_Errors, UpdateConflictOfSnapshot)
{
  auto snap = Tr(*b, {"write", "concurrency", "nowait"});
  // The snapshot has started; a committed change of the row comes after it.
  a->ExecSQL(QStringLiteral("update T_PARTNEREK set NEV = 'a' where PARTNER_ID = 1"));
  // Row 1 is not locked any more, as the change was committed. The update fails because the row
  // has a newer version than the snapshot can see, which is why the kind differs from a lock
  // conflict.
  const auto e = Catch([&] { Update(*b, 1, snap.get()); });
  EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekUpdateConflict);
  EXPECT_TRUE(e.IsDeadlock());
}

// Two connections lock one row each and then ask for the other's row, so neither can go on until
// the engine picks a loser. Which side loses is not fixed, and the checks accept either.
TEST_F(Db_Errors, DeadlockBetweenWaitingTransactions)
{
  // The lock manager looks for deadlocks after DeadlockTimeout seconds of waiting.
  FbTestDatabase fast;
  // Uses connections of its own, because DeadlockTimeout has to be set before connecting; one
  // second keeps the test short.
  auto connect = [&] {
    auto c = std::make_unique<TzefFirebirdController>();
    c->SetConnectionParam(QStringLiteral("Config"), QStringLiteral("DeadlockTimeout=1"));
    c->ConnectDatabase({QStringLiteral("CONNECT"), fast.Path(), QStringLiteral("USER"), QStringLiteral("SYSDBA")});
    return c;
  };
  auto x = connect();
  auto y = connect();
  x->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID) values (1)"));
  x->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID) values (2)"));
  const QStringList wait{"write", "read_committed", "rec_version", "wait"}; // no time-out
  auto tx = Tr(*x, wait);
  auto ty = Tr(*y, wait);
  // Both first locks are taken before the thread starts. If one were taken later, a side could get
  // both rows and finish without a deadlock.
  Update(*x, 1, tx.get());
  Update(*y, 2, ty.get());
  // x waits for y's row in another thread; y then asks for x's row: one of them must lose.
  auto other = std::async(std::launch::async, [&]() -> std::optional<EzefFirebirdException> {
    try {
      Update(*x, 2, tx.get());
    } catch (const EzefFirebirdException &e) {
      // The loser has to roll back to free its row. The winner is still waiting for that row
      // without a time-out and would not return otherwise.
      x->RollbackTransaction(tx.get(), true);
      return e;
    }
    x->CommitTransaction(tx.get(), true);
    return std::nullopt;
  });
  std::optional<EzefFirebirdException> mine;
  try {
    Update(*y, 1, ty.get());
  } catch (const EzefFirebirdException &e) {
    mine = e;
    y->RollbackTransaction(ty.get(), true);
  }
  if (!mine)
    y->CommitTransaction(ty.get(), true);
  ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  std::optional<EzefFirebirdException> theirs = other.get();
  // An exclusive or: no failure means that no deadlock arose, two failures mean that the survivor
  // did not get its row.
  ASSERT_TRUE(mine.has_value() != theirs.has_value())
    << "exactly one side fails: " << (mine ? mine->Message().toStdString() : std::string("-")) << " / "
    << (theirs ? theirs->Message().toStdString() : std::string("-"));
  // The assertion above guarantees that theirs holds a value when mine is empty.
  const EzefFirebirdException &e = mine ? *mine : *theirs;
  EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekDeadlock) << e.Message().toStdString();
  EXPECT_TRUE(e.IsDeadlock());
}

} // namespace
