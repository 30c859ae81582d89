// Stock documents shared by several workstations on the Firebird server: numbering under
// concurrent closing, and the ledger after a random mix of documents and invoices.
#include "stocktestdb.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using stocktest::StockServerTest;
using zef::Variant;

namespace {

// The tests prepare their documents first and then let several connections close them. CloseAll
// runs on worker threads, so it asserts nothing; it returns the errors as text for the test's own
// thread to check after the join.
class KeszletServerTest : public StockServerTest
{
protected:
  // Closes the documents one by one on the connection, each in its own wait transaction,
  // retrying lock conflicts; the errors that remain.
  static QStringList CloseAll(zef::TzefDatabaseController &AC, const QList<int> &ADocs)
  {
    QStringList errors;
    // One transaction object serves the whole list and is started afresh for each attempt. As a
    // wait transaction it waits for a row another workstation holds instead of failing at once.
    auto tr = AC.CreateTransaction(QStringLiteral("tr_WAIT"), zef::TzefTransactionKind::tkWait);
    for (int id : ADocs) {
      for (int attempt = 1;; ++attempt) {
        try {
          AC.StartTransaction(tr.get());
          // The call commits on success, so the locks taken by one closing are released before the
          // next document starts. The break below leaves only the retry loop.
          AC.ExecProc(QStringLiteral("SP_SZALLITOLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                      {QStringLiteral("IN_SZALLITOLEVEL_ID")}, {Variant(id)}, tr.get(),
                      zef::TzefTransactionEnd::deCommit);
          break;
        } catch (const zef::EzefFirebirdException &e) {
          // The failed attempt has to be rolled back before the next StartTransaction on the same
          // object. The check covers an error that left no transaction active.
          if (AC.IsTransactionActive(tr.get()))
            AC.RollbackTransaction(tr.get(), true);
          // Only these two codes are tried again. Any other error, or the twentieth failure in a
          // row, is recorded, and the loop goes on with the next document, so one bad document
          // does not hide the rest.
          if (!(e.HasCode(335544510) || e.HasCode(335544336)) || attempt >= 20) {
            errors << e.Message();
            break;
          }
        }
      }
    }
    return errors;
  }
};

TEST_F(KeszletServerTest, TwoWorkstationsClosingOneBlockGetEveryNumberOnce)
{
  // One open receipt first, so that the products' stock rows exist.
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "1000");
  ASSERT_EQ(Close(be), QString());
  // Each thread gets its own connection. All documents are written beforehand through the
  // fixture's controller, so only the closings compete.
  auto first = Db.ConnectServer(), second = Db.ConnectServer();
  QList<int> a, b;
  // The two lists alternate in creation order and differ in quantity, 1 against 2, so the
  // remaining stock also shows whether both lists were booked in full.
  for (int i = 0; i < 50; ++i) {
    a << NewDoc(4);
    AddLine(a.last(), Raktar1, Termek, "1");
    b << NewDoc(4);
    AddLine(b.last(), Raktar1, Termek, "2");
  }
  // A closing rolled back in between gives its number back.
  const int rolledBack = NewDoc(4);
  AddLine(rolledBack, Raktar1, Termek, "1");
  // The last argument keeps the closing from being committed. Had it used up a number, the 100
  // notes closed afterwards could not run from 1 to 100.
  ASSERT_EQ(Close(rolledBack, nullptr, false), QString());
  QStringList errorsA, errorsB;
  // Each thread writes only its own error list, and the lists are read after both joins, so no
  // lock is needed.
  std::thread ta([&] { errorsA = CloseAll(*first, a); });
  std::thread tb([&] { errorsB = CloseAll(*second, b); });
  ta.join();
  tb.join();
  EXPECT_TRUE(errorsA.isEmpty()) << errorsA.join(u'\n').toStdString();
  EXPECT_TRUE(errorsB.isEmpty()) << errorsB.join(u'\n').toStdString();
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4 and LEZARVA = 1")), 100);
  EXPECT_EQ(Num(QStringLiteral("select count(distinct SORSZAM) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4 and "
                               "LEZARVA = 1")), 100);
  // This query and the next one do not ask for LEZARVA, so a number left behind on the rolled-back
  // note would count here too. With 100 different numbers between 1 and 100 there can be no gap.
  EXPECT_EQ(Num(QStringLiteral("select min(SORSZAM) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4")), 1);
  EXPECT_EQ(Num(QStringLiteral("select max(SORSZAM) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4")), 100);
  // 50 notes of 1 and 50 notes of 2 take 150 from the 1000 received. The rolled-back note takes
  // nothing.
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 1000 - 150);
  EXPECT_EQ(LedgerMismatches(), 0);
}

// 8 workstations (ORVENA_TEST_NUMBERING_CONNECTIONS) x 250 delivery notes of one block,
// closed at once, neighbours in turn: every serial once, none left out.
TEST_F(KeszletServerTest, WorkstationsTimesTwoHundredFiftyInOneBlockNumberWithoutGaps)
{
  const int kConnections = orvena::test::FbTestDatabase::NumberingConnections();
  constexpr int kPerConnection = 250;
  const int be = NewDoc(7);
  AddLine(be, Raktar1, Termek, "100000");
  ASSERT_EQ(Close(be), QString());
  const int total = kConnections * kPerConnection;
  // The notes and their lines in one statement: one commit instead of thousands.
  const int first = Value("select gen_id(GEN_SZALLITOLEVEL_ID, 0) from RDB$DATABASE").AsInteger() + 1;
  // Each turn of the block draws a key and writes one note with one line of quantity 1. "set term"
  // changes the script's terminator to ^, so the semicolons inside the block do not cut it apart.
  // The keys are taken to run on without a break from first, so nothing else may draw from this
  // generator in the meantime.
  Controller->ExecScriptSQL(
      QStringLiteral("set term ^ ;\nexecute block as declare i integer = 0; declare id integer; begin\n"
                     "while (i < %1) do begin\n"
                     "  id = gen_id(GEN_SZALLITOLEVEL_ID, 1);\n"
                     "  insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, TELEPHELY_ID, "
                     "PARTNER_ID, SZ_KELTE, USER_ID) values (:id, %2, %3, -1, 4, %4, 900, current_date, 1);\n"
                     "  insert into SZALLITOTETELEK (SZALLITOTETEL_ID, SZALLITOLEVEL_ID, RAKTAR_ID, TERMEK_ID, CIKKSZAM, "
                     "MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, MENNYISEG, MEEGYS_ID, MENNYISEG_ALAP, MEEGYSALAP_ID, NETTO, "
                     "AFA, BRUTTO) values (gen_id(GEN_SZALLITOTETEL_ID, 1), :id, %5, %6, 'T-1', 'Termék', 9, 100, 100, 1, "
                     "1, 1, 1, 100, 27, 127);\n"
                     "  i = i + 1;\nend\nend^\nset term ; ^\n")
          .arg(total).arg(FirmID).arg(Year).arg(TelephelyID).arg(Raktar1).arg(Termek),
      nullptr, true);
  std::vector<std::unique_ptr<zef::TzefFirebirdController>> workstations;
  // The number in braces is a size here: it makes kConnections empty lists, one for each
  // workstation.
  std::vector<QList<int>> docs{size_t(kConnections)};
  for (int c = 0; c < kConnections; ++c) {
    workstations.push_back(Db.ConnectServer());
    // Deals the keys out in turn. With 8 connections, connection 2 gets first + 2, first + 10,
    // first + 18 and so on, so neighbouring notes are closed by different workstations.
    for (int i = 0; i < kPerConnection; ++i)
      docs[size_t(c)] << first + i * kConnections + c;
  }
  // Sized in full before the threads start: each thread writes its own element, and the vector
  // never grows while they run.
  std::vector<QStringList> errors{size_t(kConnections)};
  std::vector<std::thread> threads;
  // c is captured by value because the loop changes it while the threads already run; by
  // reference, a thread could pick up another workstation's index.
  for (int c = 0; c < kConnections; ++c)
    threads.emplace_back([&, c] { errors[size_t(c)] = CloseAll(*workstations[size_t(c)], docs[size_t(c)]); });
  for (std::thread &t : threads)
    t.join();
  for (const QStringList &e : errors)
    EXPECT_TRUE(e.isEmpty()) << e.join(u'\n').toStdString();
  // The shared tail of the four queries below. Total numbers filled in, total different ones, the
  // lowest 1 and the highest total together leave room only for each serial from 1 to total
  // exactly once.
  const QString w = QStringLiteral(" from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 4 and LEZARVA = 1");
  EXPECT_EQ(Num(QStringLiteral("select count(*)") + w + QStringLiteral(" and SORSZAM is not null")), total);
  EXPECT_EQ(Num(QStringLiteral("select count(distinct SORSZAM)") + w), total);
  EXPECT_EQ(Num(QStringLiteral("select min(SORSZAM)") + w), 1);
  EXPECT_EQ(Num(QStringLiteral("select max(SORSZAM)") + w), total);
  // Every note issues 1 piece, so 8 connections leave 100000 - 2000 = 98000.
  EXPECT_DOUBLE_EQ(Szabad(Termek, Raktar1), 100000 - total);
  EXPECT_EQ(LedgerMismatches(), 0);
}

// Random documents are closed first, then the surviving orders are converted, and at the end the
// stock is worked out again from the documents. In that last query a transfer counts twice, plus
// in the line's warehouse and minus in the header's. Invoice lines that come from a stock document
// are left out, since the document already moved their goods.
TEST_F(KeszletServerTest, ARandomMixLeavesTheLedgerSound)
{
  // The fixed seed gives the same sequence on every run, so a failure can be repeated. An added,
  // removed or reordered pick() changes everything that follows it.
  std::mt19937 rng(20261216);
  const int raktarak[] = {Raktar1, Raktar2};
  const int termekek[] = {Termek, Termek2};
  // Gives 0 to AN - 1. The plain remainder yields the same values with every standard library,
  // which std::uniform_int_distribution does not promise.
  auto pick = [&](int AN) { return int(rng() % unsigned(AN)); };
  QList<int> rendelesek;
  auto workstation = Db.ConnectServer();
  for (int i = 0; i < 60; ++i) {
    const int kind = pick(7);
    const int r = raktarak[pick(2)], t = termekek[pick(2)];
    const QByteArray qty = QByteArray::number(1 + pick(9));
    int d = 0;
    switch (kind) {
    case 0: d = NewDoc(7); break;                              // receipt
    case 1: d = NewDoc(4); break;                              // delivery note
    // The header names the source and the line the destination. Taking the other warehouse for the
    // header keeps a transfer from pointing at itself.
    case 2: d = NewDoc(11, r == Raktar1 ? Raktar2 : Raktar1); break; // transfer
    case 3: d = NewDoc(16); break;                             // customer return
    case 4: d = NewDoc(6); break;                              // customer order
    case 5: d = NewDoc(22); break;                             // supplier return
    default:                                                   // an invoice
      // An invoice brings its own line and is closed here, so continue skips the line, the closing
      // and the possible deletion meant for stock documents.
      CloseInvoice(NewInvoice({{r, t, QString::fromLatin1(qty), 0}}), workstation.get());
      continue;
    }
    AddLine(d, r, t, qty.constData());
    ASSERT_EQ(Close(d, workstation.get()), QString());
    // Remembered before the possible deletion just below, so this list can hold orders that are
    // deleted by the time they are converted.
    if (kind == 4)
      rendelesek << d;
    // Now and then a closed document is deleted again.
    if (pick(10) == 0)
      Exec(QStringLiteral("update SZALLITOLEVELEK set TOROLT = 1 where SZALLITOLEVEL_ID = %1").arg(d).toUtf8());
  }
  // Every order still standing is converted into a delivery note and closed.
  for (int o : rendelesek) {
    // A deleted order is left alone: it must not become a delivery note.
    if (Num(QStringLiteral("select TOROLT from SZALLITOLEVELEK where SZALLITOLEVEL_ID = %1").arg(o)) == 1)
      continue;
    // Turns the order into a document of type 4 and returns its key. It commits at once, because
    // the closing below runs on the other connection, which could not see an uncommitted note.
    const Variant res = Controller->ExecProc(
        QStringLiteral("SP_SZALLITOFROMSZALLITO"), {QStringLiteral("OUT_SZALLITOLEVEL_ID")},
        {QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_EV"), QStringLiteral("IN_DESTSZALLITOLEVEL_ID"),
         QStringLiteral("IN_BIZONYLATTIPUS_ID"), QStringLiteral("IN_CONVERTDATE")},
        {Variant(o), Variant(Year), Variant::Null(), Variant(4), Variant(0)}, nullptr,
        zef::TzefTransactionEnd::deCommit);
    ASSERT_EQ(Close(zef::TzefDatabaseController::GetVarResult(res, 0, 0).AsInteger(), workstation.get()), QString());
  }
  EXPECT_EQ(LedgerMismatches(workstation.get()), 0);
  // Converted orders keep no open quantity and reserve nothing.
  EXPECT_EQ(Num(QStringLiteral("select count(*) from SZALLITOTETELEK T join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = "
                               "T.SZALLITOLEVEL_ID left join SP_SZALLITOTETEL_NYITOTT(T.SZALLITOTETEL_ID) N on 1 = 1 "
                               "where S.BIZONYLATTIPUS_ID = 6 and S.TOROLT = 0 and N.OUT_NYITOTT <> 0")), 0);
  // Holds only after the loop above: by now each order is either deleted or converted and closed,
  // so no reservation may be left in any warehouse.
  EXPECT_EQ(Num(QStringLiteral("select count(*) from KESZLETEK where LEKOTOTT <> 0")), 0);
  // Each warehouse's stock is what its closed, not deleted documents and closed invoices moved.
  EXPECT_EQ(Num(QStringLiteral(
                "select count(*) from KESZLETEK K where K.SZABAD <> coalesce((select sum(X.Q) from ("
                "select T.TERMEK_ID, T.RAKTAR_ID as R, iif(S.IRANY = 0, 1, S.IRANY) * T.MENNYISEG_ALAP as Q "
                "from SZALLITOTETELEK T join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID "
                "where S.LEZARVA = 1 and S.TOROLT = 0 and S.BIZONYLATTIPUS_ID not in (5, 6, 12) "
                "union all select T.TERMEK_ID, S.RAKTAR_ID, -T.MENNYISEG_ALAP "
                "from SZALLITOTETELEK T join SZALLITOLEVELEK S on S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID "
                "where S.LEZARVA = 1 and S.TOROLT = 0 and S.IRANY = 0 "
                "union all select T.TERMEK_ID, T.RAKTAR_ID, SZ.IRANY * T.MENNYISEG_ALAP "
                "from SZAMLATETELEK T join SZAMLAK SZ on SZ.SZAMLA_ID = T.SZAMLA_ID "
                "where SZ.LEZARVA = 1 and T.RAKTAR_ID is not null and T.SZALLITOTETEL_ID is null) X "
                "where X.TERMEK_ID = K.TERMEK_ID and X.R = K.RAKTAR_ID), 0)")), 0);
}

} // namespace
