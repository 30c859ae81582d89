// Stock valuation as of a date: each of the eight methods over one product's receipts and
// issues, the valuation day, reversed documents and shortfalls, refused arguments, and two
// connections valuing at once.
#include "stocktestdb.h"

#include "stock/keszletertekeles.h"

#include "reports/reportpreparehook.h"
#include "reports/zefreport.h"
#include "support/testsupport.h"

#include "zef/common/zefexception.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using stocktest::StockDbTest;
using zef::Variant;

namespace {

class KeszletErtekelesTest : public StockDbTest
{
protected:
  int NextTetel = 1000000;

  // One journal row: the signed quantity at the price on the day (2026-01-DD); the line
  // key names a movement that a reversal can refer to.
  int Move(int ATermek, int ARaktar, const char *AMennyiseg, const char *AAr, int ANap, int AStornoOf = 0)
  {
    const int tetel = AStornoOf ? AStornoOf : ++NextTetel;
    Controller->ExecSQL(QStringLiteral("insert into KESZLETMOZGASOK (CEG_ID, TERMEK_ID, RAKTAR_ID, MENNYISEG, AR, DATUM, "
                                       "SZALLITOTETEL_ID, STORNO) values (%1, %2, %3, %4, %5, '2026-01-%6', %7, %8)")
                            .arg(FirmID).arg(ATermek).arg(ARaktar).arg(QString::fromLatin1(AMennyiseg))
                            .arg(QString::fromLatin1(AAr)).arg(ANap, 2, 10, QLatin1Char('0')).arg(tetel)
                            .arg(AStornoOf ? 1 : 0));
    return tetel;
  }
  static Variant Day(int ANap) { return Variant(zef::TDateTime::FromQDate(QDate(2026, 1, ANap))); }

  void Run(int AMethod, int ANap, const Variant &ARaktar, zef::TzefDatabaseController *AC = nullptr)
  {
    TKeszletErtekeles::Run(AC ? *AC : *Controller, FirmID, ARaktar, Day(ANap), Variant(AMethod));
  }
  // "quantity value" of the product's row for this connection; empty when it has none.
  QString Row(int ATermek, int ARaktar, zef::TzefDatabaseController *AC = nullptr)
  {
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    zef::TzefDataSetPtr ds = c.ExecSQLResult(
        QStringLiteral("select cast(MENNYISEG as numeric(18,2)) || ' ' || ERTEK from KESZLETERTEKELES where "
                       "CONNECTION_ID = current_connection and TERMEK_ID = %1 and RAKTAR_ID = %2").arg(ATermek).arg(ARaktar));
    if (ds->IsEmpty())
      return QString();
    ds->First();
    return ds->Fields(0).AsString();
  }

  // 10 at 100 and 5 at 120; 12 out (the first lot of 10 goes whole, 2 of the second);
  // a customer return of 2 at 110; 8 at 90; 4 out. 9 remain.
  void OneProduct()
  {
    Move(Termek, Raktar1, "10", "100", 1);
    Move(Termek, Raktar1, "5", "120", 2);
    Move(Termek, Raktar1, "-12", "150", 3);
    Move(Termek, Raktar1, "2", "110", 4);
    Move(Termek, Raktar1, "8", "90", 5);
    Move(Termek, Raktar1, "-4", "150", 6);
  }
};

TEST_F(KeszletErtekelesTest, EachMethodValuesOneProductsLotsReturnsAndIssues)
{
  OneProduct();
  struct Case
  {
    int Method;
    const char *Procedure;
    const char *Expected;  // quantity and value
    const char *Why;
  };
  const Case cases[] = {
      {1, "SP_KERT_FIFO", "9.00 830.0000", "the 3 left of the 120 lot go exactly; 1 of the return and the 8 at 90 stay"},
      {2, "SP_KERT_LIFO", "9.00 880.0000", "3 of the first lot, the return and 4 of the 90 lot stay"},
      {3, "SP_KERT_HIFO", "9.00 820.0000", "the dearest go first: 1 at 100 and 8 at 90 stay"},
      {4, "SP_KERT_LOFO", "9.00 940.0000", "the cheapest go first: 3 at 120, 2 at 110 and 4 at 90 stay"},
      {5, "SP_KERT_HALMATLAG", "9.00 914.4000", "2540 / 25 = 101.6 for every piece"},
      {6, "SP_KERT_CSUATLAG", "9.00 872.3076", "issues at 106.6667 and then 96.9230"},
      {7, "SP_KERT_ELSZAR", "9.00 810.0000", "the last receipt's 90"},
      {8, "SP_KERT_BESZAR", "9.00 900.0000", "the product's purchase price of 100"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(TKeszletErtekeles::ProcedureName(c.Method), QString::fromLatin1(c.Procedure));
    Run(c.Method, 31, Variant(Raktar1));
    EXPECT_EQ(Row(Termek, Raktar1), QString::fromLatin1(c.Expected)) << c.Procedure;
    // The procedure called by its name gives the same row.
    Controller->ExecSQL(QStringLiteral("execute procedure %1(%2, %3, '2026-01-31 12:00:00')")
                            .arg(QString::fromLatin1(c.Procedure)).arg(FirmID).arg(Raktar1));
    EXPECT_EQ(Row(Termek, Raktar1), QString::fromLatin1(c.Expected)) << c.Procedure;
  }
}

TEST_F(KeszletErtekelesTest, TheValuationDayReversalsShortfallsAndWarehouses)
{
  OneProduct();
  // A receipt of 3 at 500 on the 2nd whose document was deleted on the 4th.
  const int torolt = Move(Termek, Raktar1, "3", "500", 2);
  Move(Termek, Raktar1, "-3", "500", 4, torolt);
  // In the second warehouse 2 at 100, 5 out, then 4 at 80: the shortfall of 3 is filled first.
  Move(Termek, Raktar2, "2", "100", 1);
  Move(Termek, Raktar2, "-5", "150", 2);
  Move(Termek, Raktar2, "4", "80", 3);
  // Product 2 only moved after the day of the first valuation.
  Move(Termek2, Raktar1, "1", "50", 20);

  Run(1, 2, Variant(Raktar1));
  EXPECT_EQ(Row(Termek, Raktar1), QStringLiteral("18.00 3100.0000")) << "the deleted receipt still counted on the 2nd";
  EXPECT_EQ(Row(Termek2, Raktar1), QString()) << "no row for what moved later";
  EXPECT_EQ(Row(Termek, Raktar2), QString()) << "only the warehouse asked for";

  Run(1, 3, Variant(Raktar1));
  EXPECT_EQ(Row(Termek, Raktar1), QStringLiteral("6.00 1860.0000")) << "12 out of the oldest lots, the 500 lot stays";
  Run(1, 31, Variant(Raktar1));
  EXPECT_EQ(Row(Termek, Raktar1), QStringLiteral("9.00 830.0000")) << "the deleted receipt and its reversal are both left out";

  // Every warehouse of the firm.
  Run(1, 31, Variant::Null());
  EXPECT_EQ(Row(Termek, Raktar1), QStringLiteral("9.00 830.0000"));
  EXPECT_EQ(Row(Termek, Raktar2), QStringLiteral("1.00 80.0000"));
  EXPECT_EQ(Row(Termek2, Raktar1), QStringLiteral("1.00 50.0000"));
  // A shortfall left at the day is valued at the last receipt price.
  Run(1, 2, Variant::Null());
  EXPECT_EQ(Row(Termek, Raktar2), QStringLiteral("-3.00 -300.0000"));
  Run(6, 2, Variant::Null());
  EXPECT_EQ(Row(Termek, Raktar2), QStringLiteral("-3.00 -300.0000"));
}

// A lot's age is its day: a receipt written late for an earlier day (an invoice entered
// after the next receipt) is the older lot.
TEST_F(KeszletErtekelesTest, ALotWrittenLateForAnEarlierDayIsTheOlder)
{
  Move(Termek, Raktar1, "5", "200", 10); // written first, for the 10th
  Move(Termek, Raktar1, "5", "100", 2);  // written next, for the 2nd
  Move(Termek, Raktar1, "-4", "300", 12);
  const struct
  {
    int Method;
    const char *Expected, *Why;
  } cases[] = {
      {1, "6.00 1100.0000", "first in: 4 of the 2nd's lot at 100 leave"},
      {2, "6.00 700.0000", "last in: 4 of the 10th's lot at 200 leave"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Why);
    Run(c.Method, 31, Variant(Raktar1));
    EXPECT_EQ(Row(Termek, Raktar1), QString::fromLatin1(c.Expected));
  }
}

TEST_F(KeszletErtekelesTest, BadTypesAndDatesAreRefusedBeforeAnyCall)
{
  OneProduct();
  Run(1, 31, Variant(Raktar1));
  const QString before = Row(Termek, Raktar1);
  ASSERT_FALSE(before.isEmpty());
  const Variant types[] = {Variant(0), Variant(9), Variant(-1), Variant(QStringLiteral("FIFO")), Variant::Null(),
                           Variant(QStringLiteral("1; drop table TERMEKEK"))};
  for (const Variant &type : types) {
    EXPECT_THROW(TKeszletErtekeles::Run(*Controller, FirmID, Variant(Raktar1), Day(31), type), EORVENAException)
        << type.AsString().toStdString();
    EXPECT_EQ(Row(Termek, Raktar1), before) << "the last valuation stays";
  }
  // Dates only in the program's own forms, never read by the locale.
  const Variant dates[] = {Variant(QStringLiteral("01/31/2026")), Variant(QStringLiteral("31.01.2026")),
                           Variant(QStringLiteral("2026.02.30.")), Variant::Null(), Variant(QStringLiteral(""))};
  for (const Variant &date : dates)
    EXPECT_THROW(TKeszletErtekeles::Run(*Controller, FirmID, Variant(Raktar1), date, Variant(1)), EORVENAException)
        << date.AsString().toStdString();
  for (const char *text : {"2026.01.02.", "2026-01-02"}) {
    TKeszletErtekeles::Run(*Controller, FirmID, Variant(Raktar1), Variant(QString::fromLatin1(text)), Variant(QStringLiteral("1")));
    EXPECT_EQ(Row(Termek, Raktar1), QStringLiteral("15.00 1600.0000")) << text;
  }
  // The database refuses what bypasses the program's check.
  EXPECT_NE(Fails(QStringLiteral("execute procedure SP_KERT_ERTEKEL(%1, %2, current_timestamp, 9)").arg(FirmID).arg(Raktar1)),
            QString());
  EXPECT_NE(Fails(QStringLiteral("execute procedure SP_KERT_FIFO(%1, %2, null)").arg(FirmID).arg(Raktar1)), QString());
}

TEST_F(KeszletErtekelesTest, TwoConnectionsValuingOneWarehouseAtOnceReadOnlyTheirOwnRows)
{
  OneProduct();
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  // The first connection's valuation is still uncommitted while the second one runs whole.
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_A"));
  Controller->StartTransaction(tr.get());
  Controller->ExecSQL(QStringLiteral("execute procedure SP_KERT_FIFO(:C, :R, :D)"),
                      {QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("D")},
                      {Variant(FirmID), Variant(Raktar1), Day(2)}, tr.get(), zef::TzefTransactionEnd::deNone);
  Run(1, 31, Variant(Raktar1), other.get());
  Controller->CommitTransaction(tr.get(), true);

  EXPECT_EQ(Row(Termek, Raktar1), QStringLiteral("15.00 1600.0000"));
  EXPECT_EQ(Row(Termek, Raktar1, other.get()), QStringLiteral("9.00 830.0000"));
  // Each sees only its own rows, whatever the filter.
  EXPECT_EQ(Str(QStringLiteral("select count(*) from KESZLETERTEKELES")), QStringLiteral("1"));
  Run(2, 31, Variant(Raktar1));
  EXPECT_EQ(Row(Termek, Raktar1, other.get()), QStringLiteral("9.00 830.0000")) << "a later valuation of one leaves the other's";
}

TEST_F(KeszletErtekelesTest, TheValuationReportValuesBeforeItReadsAndPrintsPerWarehouse)
{
  OneProduct();
  Move(Termek2, Raktar1, "3", "50", 1);
  Move(Termek, Raktar2, "2", "80", 1);
  // The report object as the report manager hands it over: the date in the program's text
  // form, the type from the radio group as text.
  zef::report::TzefReport report;
  ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/FIFO.xml")));
  report.DatabaseController = Controller.get();
  report.SetVariable(QStringLiteral("IN_CEG_ID"), QString::number(FirmID));
  report.SetVariable(QStringLiteral("IN_DATUM"), QStringLiteral("'2026.01.31.'"));
  report.SetVariable(QStringLiteral("IN_RAKTAR_ID"), QStringLiteral("Null"));
  report.SetVariable(QStringLiteral("IN_TYPE"), QStringLiteral("'1'"));
  report.SetVariable(QStringLiteral("IN_TYPE_NAME"), QStringLiteral("'FIFO (először be, először ki)'"));
  std::vector<QString> calls;
  zef::report::TStockValuationHook old = zef::report::StockValuationHook();
  zef::report::StockValuationHook() = [&](const Variant &AType, const Variant &ARaktar, const Variant &ADatum) {
    calls.push_back(AType.AsString() + u'|' + (ARaktar.IsNull() ? QStringLiteral("null") : ARaktar.AsString()));
    TKeszletErtekeles::Run(*Controller, FirmID, ARaktar, ADatum, AType);
  };
  report.OnPrepareReport = zef::report::PrepareReportHook;
  const bool prepared = report.PrepareReport();
  zef::report::StockValuationHook() = old;
  ASSERT_TRUE(prepared) << report.Errors().join(u'\n').toStdString();
  EXPECT_EQ(calls, std::vector<QString>{QStringLiteral("1|null")});
  ASSERT_FALSE(report.PreparedPages().Pages.empty());
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    return;
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("FIFO.pdf"));
  report.ExportToPdf(pdf);
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    QFile::remove(keep + QStringLiteral("/FIFO.pdf"));
    QFile::copy(pdf, keep + QStringLiteral("/FIFO.pdf"));
  }
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xA0), u' ');
  EXPECT_TRUE(text.contains(QStringLiteral("KÉSZLETÉRTÉKELÉS"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Főraktár"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Második raktár"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("830,00"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("980,00"))) << "830 + 150 in the first warehouse" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1 140,00"))) << "the total of both" << text.toStdString();
}

}  // namespace
