// Several workstations closing vouchers of one cash desk at once: each direction's serials
// are consecutive without gaps or repeats, and the balance chain holds in closing order.
#include "invoicing/penztartestdb.h"

#include "zef/database/zeffiredacquery.h"

#include <atomic>
#include <mutex>
#include <thread>

using invoicingtest::PenztarDbTest;

namespace {

class PenztarConcurrency : public PenztarDbTest
{
protected:
  void CloseConcurrently(int kConnections, int kPerConnection);
};

void PenztarConcurrency::CloseConcurrently(int kConnections, int kPerConnection)
{
  const int penztar = AddPenztar(QStringLiteral("01"), 1, "100000");
  const int first = Value("select gen_id(GEN_PENZTARBIZONYLAT_ID, 0) from RDB$DATABASE").AsInteger() + 1;
  // Every third voucher a payment; all in one statement.
  Controller->ExecScriptSQL(
      QStringLiteral("set term ^ ;\nexecute block as declare i integer = 0; begin\n"
                     "while (i < %1) do begin\n"
                     "  insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, "
                     "PENZTAR_ID, UTOLAGOS, IRANY, KELTE, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KEREKITVE, NYITOEGYENLEG, "
                     "KIALLITO_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, TIPUS, T_MEGNEVEZES) values "
                     "(gen_id(GEN_PENZTARBIZONYLAT_ID, 1), %2, %3, %4, %5, 0, iif(mod(:i, 3) = 2, -1, 1), "
                     "'%6-06-15', 100 + :i, 100 + :i, 100 + :i, 0, 1, 1, 1, 1, 'Pénztáros');\n"
                     "  i = i + 1;\nend\nend^\nset term ; ^\n")
          .arg(kConnections * kPerConnection)
          .arg(FirmID)
          .arg(TelephelyID)
          .arg(UzletievID)
          .arg(penztar)
          .arg(Year),
      nullptr, true);
  std::vector<std::unique_ptr<zef::TzefFirebirdController>> controllers;
  std::vector<std::unique_ptr<Tdm_PENZTARBIZONYLAT>> modules;
  std::atomic<int> busy{0}, failures{0};
  std::mutex errorsMutex;
  QStringList errors;
  for (int c = 0; c < kConnections; ++c) {
    controllers.push_back(ConnectAgain());
    modules.push_back(HpModule(controllers.back().get()));
    // Every question and message of a closing thread is counted here: the fixture's own
    // lists are not for several threads.
    modules.back()->Dialogs.Message = [&busy](const QString &) { ++busy; };
    modules.back()->Dialogs.Confirm = [&failures](const QString &) {
      ++failures;
      return false;
    };
    modules.back()->Dialogs.Alert = [&failures](const QString &, const QString &) { ++failures; };
  }
  std::vector<std::thread> threads;
  for (int c = 0; c < kConnections; ++c)
    threads.emplace_back([&, c] {
      Tdm_PENZTARBIZONYLAT &m = *modules[size_t(c)];
      // The connections take turns through the vouchers, so neighbours close at once.
      for (int i = 0; i < kPerConnection; ++i) {
        const int id = first + i * kConnections + c;
        try {
          if (!m.uds_PENZTARBIZONYLAT()->Locate(QStringLiteral("PENZTARBIZONYLAT_ID"), zef::Variant(id))) {
            ++failures;
            continue;
          }
          while (!m.PenztarbizonylatLezar()) {
          }
        } catch (const zef::Exception &e) {
          const std::lock_guard<std::mutex> lock(errorsMutex);
          errors << QStringLiteral("%1: %2").arg(id).arg(e.Message());
          ++failures;
        } catch (...) {
          ++failures;
        }
      }
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(failures.load(), 0) << errors.join(u'\n').toStdString();
  const int total = kConnections * kPerConnection;
  const int kiadas = total / 3;
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where LEZARVA = 1")), total);
  for (const auto &[irany, n] : {std::pair{1, total - kiadas}, std::pair{-1, kiadas}}) {
    const QString w = QStringLiteral(" from PENZTARBIZONYLATOK where LEZARVA = 1 and IRANY = %1").arg(irany);
    EXPECT_EQ(Int(QStringLiteral("select count(distinct SORSZAM)") + w), n);
    EXPECT_EQ(Int(QStringLiteral("select min(SORSZAM)") + w), 1);
    EXPECT_EQ(Int(QStringLiteral("select max(SORSZAM)") + w), n);
    EXPECT_EQ(Int(QStringLiteral("select count(distinct BIZONYLATSZAM)") + w), n);
  }
  // Each voucher opens with the balance the previous one closed with, and the desk holds
  // the last closing balance.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from (select NYITOEGYENLEG, lag(NYITOEGYENLEG + IRANY * "
                               "OSSZEG_KEREKITVE) over (order by SORREND) as ELOZO from PENZTARBIZONYLATOK where "
                               "PENZTAR_ID = %1) where ELOZO is not null and ELOZO <> NYITOEGYENLEG")
                    .arg(penztar)),
            0);
  EXPECT_EQ(Egyenleg(penztar),
            Money(QStringLiteral("select 100000 + sum(IRANY * OSSZEG_KEREKITVE) from PENZTARBIZONYLATOK where "
                                 "PENZTAR_ID = %1")
                      .arg(penztar)));
  modules.clear();
  RecordProperty("busy_retries", busy.load());
}

TEST_F(PenztarConcurrency, FourConnectionsNumberWithoutGaps)
{
  CloseConcurrently(4, 40);
}

// The same on the Firebird server: 8 workstations (ORVENA_TEST_NUMBERING_CONNECTIONS) x 250
// closings of one desk, each direction one block.
class PenztarServerConcurrency : public PenztarConcurrency
{
protected:
  static void SetUpTestSuite() { ThroughServer = true; }
  static void TearDownTestSuite() { ThroughServer = false; }
};

TEST_F(PenztarServerConcurrency, WorkstationsTimesTwoHundredFiftyInOneBlockNumberWithoutGaps)
{
  CloseConcurrently(orvena::test::FbTestDatabase::NumberingConnections(), 250);
}

} // namespace

namespace {

// A closing whose procedure came back without closing and numbering the voucher is a
// failure the user hears of (after the closing's attempts), and nothing of it stays: no
// number, no balance, no open period.
TEST_F(PenztarConcurrency, AClosingThatLeavesTheVoucherUnnumberedFailsLoudly)
{
  const int penztar = AddPenztar(QStringLiteral("01"), 1, "0");
  auto m = HpModule();
  NewVoucher(*m, penztar, true, "1000");
  const int id = HpID(*m);
  const int serial = Int(QStringLiteral("select count(*) from BIZONYLATSZAMOK where SORSZAM > 1"));
  const struct
  {
    const char *Name, *Body;
  } cases[] = {
      {"no number", "update PENZTARAK set ZAROEGYENLEG = ZAROEGYENLEG + 1; OUT_BIZONYLATSZAM = null;"},
      {"a number, the voucher left open",
       "update PENZTARAK set ZAROEGYENLEG = ZAROEGYENLEG + 1; OUT_BIZONYLATSZAM = 'B-01-00001/2026';"},
      {"a number the voucher does not carry",
       "update PENZTARBIZONYLATOK set LEZARVA = 1, BIZONYLATSZAM = 'B-01-00002/2026' where PENZTARBIZONYLAT_ID = "
       ":IN_PENZTARBIZONYLAT_ID; OUT_BIZONYLATSZAM = 'B-01-00001/2026';"},
      {"the procedure's own check", "exception EXP_ORVENA_EXCEPTION 'A pénztárbizonylat lezárása nem sikerült: a "
                                    "bizonylat nyitva maradt!';"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Controller->ExecSQL(QStringLiteral("create or alter procedure SP_PENZTARBIZONYLATLEZAR (IN_PENZTARBIZONYLAT_ID "
                                       "integer) returns (OUT_BIZONYLATSZAM varchar(30)) as begin %1 end")
                            .arg(QString::fromUtf8(c.Body)));
    Messages.clear();
    try {
      m->PenztarbizonylatLezar();
      ADD_FAILURE() << "the closing was reported as done";
    } catch (const EORVENAException &e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("nem kapott sorszámot"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString(); // not taken for a busy desk
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(id)), 0);
    EXPECT_EQ(Egyenleg(penztar), zef::Currency()); // the procedure's change was rolled back
    EXPECT_EQ(Int(QStringLiteral("select count(*) from BIZONYLATSZAMOK where SORSZAM > 1")), serial);
  }
}

} // namespace
