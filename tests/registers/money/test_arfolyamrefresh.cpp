#include "registers/arfolyamtestserver.h"
#include "registers/registerstestdb.h"

#include "registers/money/arfolyamrefresh.h"

#include "zef/common/eventloopwait.h"

#include <QPointer>

using zef::TDateTime;
using zef::Variant;

namespace {

class ArfolyamRefreshTest : public registerstest::RegistersDbTest
{
protected:
  QStringList Alerts;
  std::function<void(const QString &)> SavedHandler;

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    AddCurrencies();
    SavedHandler = TArfolyamRefresh::ShowInfoHandler();
    TArfolyamRefresh::ShowInfoHandler() = [this](const QString &AText) { Alerts << AText; };
  }
  void TearDown() override
  {
    TArfolyamRefresh::ShowInfoHandler() = SavedHandler;
    RegistersDbTest::TearDown();
  }
  // Runs one refresh to its end (the refresher deletes itself) and the queued alerts.
  void RunRefresh()
  {
    QPointer<TArfolyamRefresh> refresh = new TArfolyamRefresh(nullptr);
    refresh->Controller = Controller.get();
    refresh->Execute();
    ASSERT_TRUE(orvena::test::WaitUntil([&] { return refresh.isNull(); }, 10000));
    QCoreApplication::processEvents();
  }
  int Rows() { return Value("select count(*) from ARFOLYAMOK").AsInteger(); }
};

} // namespace

TEST_F(ArfolyamRefreshTest, DownloadsInTheBackgroundAndInsertsEveryRate)
{
  registerstest::MNBServer mnb;
  // 250 rates: more than two batches of the insert.
  QString days;
  const QDate today = QDate::currentDate();
  for (int i = 1; i <= 125; ++i)
    days += registerstest::Day(today.addDays(-i),
                               registerstest::Rate("EUR", 1, "380,5") + registerstest::Rate("JPY", 100, "1,23456"));
  mnb.Answer(registerstest::RatesAnswer(registerstest::Rates(days)));
  const int batchesBefore = Tdm_ARFOLYAM::InsertBatchCount();
  RunRefresh();
  EXPECT_EQ(Rows(), 250);
  EXPECT_EQ(Alerts, QStringList{QStringLiteral("Az árfolyam frissítés befejeződött!")});
  // The background refresh rounds 1,23456 / 100 to four decimals, a half to even.
  EXPECT_EQ(TRate::FromVariant(Value("select max(ARFOLYAM) from ARFOLYAMOK where PENZNEM_ID = 3")).ToString(),
            QStringLiteral("0.0123"));
  // 250 rates go in three statements: 100, 100 and 50 rows.
  EXPECT_EQ(Tdm_ARFOLYAM::InsertBatchCount() - batchesBefore, 3);
  // The background range starts on 15 December of the year before.
  ASSERT_EQ(mnb.Server.Bodies().size(), 1);
  EXPECT_TRUE(mnb.Server.Bodies().front().contains(
      "<startDate>" + QDate(Year - 1, 12, 15).toString(Qt::ISODate).toLatin1() + "</startDate>"));
}

TEST_F(ArfolyamRefreshTest, UpToDateFirmStartsNoDownload)
{
  registerstest::MNBServer mnb;
  for (int id : {2, 3})
    Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                       "values (:C, :P, current_date, 0, 3)"),
                        {QStringLiteral("C"), QStringLiteral("P")}, {Variant(FirmID), Variant(id)});
  RunRefresh();
  EXPECT_EQ(Alerts, QStringList{QStringLiteral("Ön a legfrissebb árfolyamokkal dolgozik!")});
  EXPECT_TRUE(mnb.Server.Requests().isEmpty());
}

TEST_F(ArfolyamRefreshTest, FailedDownloadsStoreNothing)
{
  const QDate d1 = QDate::currentDate().addDays(-1);
  {
    // Unreachable or failing service: quietly nothing.
    registerstest::MNBServer mnb;
    mnb.Answer(registerstest::FaultAnswer("Szerver hiba"), 500);
    RunRefresh();
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(Alerts.isEmpty()) << Alerts.join(u'|').toStdString();
  }
  {
    // An unsound rate refuses the whole answer, aloud.
    registerstest::MNBServer mnb;
    mnb.Answer(registerstest::RatesAnswer(registerstest::Rates(
        registerstest::Day(d1, registerstest::Rate("EUR", 1, "382") + registerstest::Rate("JPY", 100, "n/a")))));
    RunRefresh();
    EXPECT_EQ(Rows(), 0);
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts.front().contains(QStringLiteral("JPY")));
  }
  {
    // An answer without rates: the firm is as up to date as the bank.
    Alerts.clear();
    registerstest::MNBServer mnb;
    mnb.Answer(registerstest::RatesAnswer(QString()));
    RunRefresh();
    EXPECT_EQ(Alerts, QStringList{QStringLiteral("Ön a legfrissebb árfolyamokkal dolgozik!")});
  }
}
