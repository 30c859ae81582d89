// The demo firm's year-end statements: a small year booked on the demo chart of accounts,
// the system's balance sheet and profit and loss account computed from it (assets equal
// sources, the result flows into equity), printed through the report "MERLEG_FK" and read
// back from the PDF. ORVENA_SCREENS keeps the PDFs for looking at them.
#include "ledgertestdb.h"

#include "ledger/dm_merleg.h"
#include "ledger/dm_merlegsablonok.h"
#include "reports/preparedreport.h"
#include "reports/reporthelper.h"
#include "reports/zefreport.h"
#include "support/testsupport.h"
#include "zef/common/datetime.h"

#include <QFile>
#include <algorithm>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ledgertest;
using zef::Currency;
using zef::Variant;

namespace {

// Each test starts from the same booked year and adds postings of its own where it needs them. The
// tests share one path: SystemTemplate finds a template, CopySchema turns it into a computed
// statement, and Row reads a line of it.
class MerlegNyomtatasTest : public LedgerDbTest
{
protected:
  void SetUp() override
  {
    // The base fixture has to run first, because the connection, the firm, the business year and
    // the journals used below come from it.
    LedgerDbTest::SetUp();
    QFile f(orvena::test::sourceDir() + QStringLiteral("/db/demo/080_demo_chart.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Controller->ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
    zef::TzefDataSetPtr y = Controller->ExecSQLResult(
      QStringLiteral("select KEZDETE from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID));
    const QDate kezdete = y->Fields(0).AsDateTime().ToQDate();
    // Debit account, credit account and amount in forints, while the statements are expected in
    // thousands. The bank account 384, for example, ends at 3 000 + 1 000 - 1 016 - 120 - 400 = 2
    // 464, and the supplier account 454 at 800 + 216 + 500 - 1 016 = 500 on the credit side.
    const char *const year[][3] = {{"384", "411", "3000000"}, {"141", "454", "800000"}, {"466", "454", "216000"},
                                   {"454", "384", "1016000"}, {"261", "454", "500000"}, {"311", "911", "1200000"},
                                   {"311", "467", "324000"},  {"384", "311", "1000000"}, {"814", "261", "350000"},
                                   {"529", "384", "120000"},  {"541", "471", "400000"},  {"471", "384", "400000"},
                                   {"561", "462", "52000"},   {"571", "141", "80000"}};
    int no = 0;
    for (const auto &l : year) {
      TCsoport g;
      g.Esemenyek = {{TSor{l[0], l[1], l[2]}}};
      const int id = AddEntry(Naplo[0], false, Variant(QStringLiteral("D-%1").arg(++no)), {g});
      Controller->ExecSQL(QStringLiteral("update KONYVELESEK set NAPLOSORSZAM = %1 where KONYVELES_ID = %2").arg(no).arg(id));
      // The entries are dated a week apart, from day 7 to day 98 after the year's start, so that
      // all fourteen fall inside the business year being reported.
      Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = :D where KONYVELES_ID = :ID"),
                          {QStringLiteral("D"), QStringLiteral("ID")},
                          {Variant(zef::TDateTime::FromQDate(kezdete.addDays(no * 7))), Variant(id)});
    }
  }

  // One final entry of one line on the year's 200th day.
  void Post(const char *AT, const char *AK, const char *AOsszeg)
  {
    TCsoport g;
    g.Esemenyek = {{TSor{AT, AK, AOsszeg}}};
    const int id = AddEntry(Naplo[0], false, S("X"), {g});
    Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = (select KEZDETE + 200 from "
                                       "UZLETIEVEK where UZLETIEV_ID = %1) where KONYVELES_ID = %2")
                            .arg(UzletievID)
                            .arg(id));
  }

  // Only templates that belong to no firm are searched, so the copies made for the test firm
  // cannot be found in their place. The name is matched as a prefix, so callers give just its
  // distinguishing beginning.
  int SystemTemplate(const char *AName)
  {
    return Int(QStringLiteral("select MERLEGSABLON_ID from MERLEGSABLONOK where CEG_ID is null and MERLEGSABLON_MEGNEV "
                              "starting with '%1'")
                 .arg(QString::fromUtf8(AName)));
  }
  // Gives the first row with this identifier from the rows ADM holds at the moment. A missing row
  // yields nullopt, which differs from every amount, so a line expected to be zero still fails
  // when the layout lacks it.
  static std::optional<Currency> Row(const Tdm_MERLEG &ADM, const char *AAzon)
  {
    for (const TMerlegSor &s : ADM.Sorok())
      if (s.Azonosito == QLatin1String(AAzon))
        return s.TargyevMod;
    return std::nullopt;
  }
  // The statement printed to PDF, as text; APrepared gets the prepared pages' text items
  // (object name, text, bold) and the number of pages.
  struct TPrinted
  {
    struct TItem
    {
      QString Object, Text;
      bool Bold = false;
      // Counted from 1; 0 means not set.
      int Page = 0;
    };
    std::vector<TItem> Items;
    int Pages = 0;
  };
  // Prepares the report for one statement, exports it and converts the PDF back with pdftotext.
  // Callers must have made sure that this tool is installed.
  QString Print(int AMerlegID, const QString &AFile, TPrinted *APrepared = nullptr)
  {
    zef::report::TzefReport report;
    // Checks here are EXPECT and not ASSERT, since a fatal assertion returns without a value and
    // will not compile in a function that returns a string.
    EXPECT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/MERLEG_FK.xml")));
    // The connection and the statement's ID must both be in place before PrepareReport, which
    // fills the pages from them.
    report.DatabaseController = Controller.get();
    report.SetVariable(QStringLiteral("IN_MERLEG_ID"), zef::report::TReportHelper::ValueExpression(Variant(AMerlegID)));
    EXPECT_TRUE(report.PrepareReport());
    if (APrepared) {
      const auto &pages = report.PreparedPages().Pages;
      APrepared->Pages = int(pages.size());
      for (size_t p = 0; p < pages.size(); ++p)
        for (const auto &it : pages[p].Items)
          if (it.Kind == zef::report::TPreparedItemKind::Text && !it.Text.isEmpty())
            APrepared->Items.push_back({it.ObjectName, it.Text, it.Font.bold(), int(p) + 1});
    }
    // The directory and the PDF in it are deleted when the function returns, so a copy to keep has
    // to be made before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(AFile);
    report.ExportToPdf(pdf);
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
      // QFile::copy refuses to overwrite, so without this the PDF of an earlier run would stay in
      // the folder.
      QFile::remove(keep + u'/' + AFile);
      QFile::copy(pdf, keep + u'/' + AFile);
    }
    QProcess p;
    // The layout option keeps the cells of a row on one text line, and the final dash sends the
    // text to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
};

} // namespace

TEST_F(MerlegNyomtatasTest, BalanceSheetAndProfitAndLossOfTheDemoYear)
{
  Tdm_MERLEG dm(Controller.get());
  dm.CegID = FirmID;
  dm.UzletievID = UzletievID;
  const int merleg = dm.CopySchema(SystemTemplate("Mérleg \"A\""));
  ASSERT_GT(merleg, 0);
  EXPECT_TRUE(dm.EszkozForrasEgyezik());
  // Expected amounts in thousands, each traceable to the booked year: BII1 is 1 200 + 324 - 1 000
  // = 524, BI2 is 500 - 350 = 150 and FIII2 is 324 + 52 = 376. DVI is the year's result, 1 200 -
  // 350 - 120 - 400 - 52 - 80 = 198, without which the sources would not reach 4 074.
  struct
  {
    const char *Azon;
    int Ezer;
  } merlegSorok[] = {{"AII3", 720}, {"BI2", 150},  {"BII1", 524},  {"BII2", 216},  {"BIV2", 2464},
                     {"EOSSZ", 4074}, {"DI", 3000},  {"DVI", 198},   {"FIII1", 500}, {"FIII2", 376},
                     {"FOSSZ", 4074}};
  for (const auto &r : merlegSorok)
    EXPECT_EQ(Row(dm, r.Azon), Currency(r.Ezer)) << r.Azon;
  // Row reads what dm holds now, so the checks of version A must come before this copy and those
  // of version B after it.
  const int mB = dm.CopySchema(SystemTemplate("Mérleg \"B\""));
  ASSERT_GT(mB, 0);
  EXPECT_EQ(Row(dm, "F"), Currency(2478)); // 150 + 524 + 216 + 2 464 - 500 - 376
  EXPECT_EQ(Row(dm, "K"), Currency(3198)); // the equity: 3 000 subscribed and 198 of result
  // Two missing rows would compare equal too; the check of K just above rules that out.
  EXPECT_EQ(Row(dm, "K"), Row(dm, "G"));
  const int eredmeny = dm.CopySchema(SystemTemplate("Eredménykimutatás \"A\""));
  ASSERT_GT(eredmeny, 0);
  // RIV is 350 + 120 = 470 and RV is 400 + 52 = 452, so RA is 1 200 - 470 - 452 - 80 = 198, the
  // same result the balance sheet carries in DVI.
  struct
  {
    const char *Azon;
    int Ezer;
  } eredmenySorok[] = {{"RI", 1200}, {"RIV", 470}, {"RV", 452}, {"RVI", 80}, {"RA", 198}, {"RC", 198}, {"RD", 198}};
  for (const auto &r : eredmenySorok)
    EXPECT_EQ(Row(dm, r.Azon), Currency(r.Ezer)) << r.Azon;

  // Skipping only here lets the computed amounts be checked on machines without the tool as well.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "no pdftotext";
  TPrinted printed;
  const QString m = Print(merleg, QStringLiteral("MERLEG_FK_merleg.pdf"), &printed);
  // Totals bold, other rows plain, each name once; every page holds rows; at the end the
  // place and date and the signature line.
  const auto item = [&printed](const QString &AText) -> const TPrinted::TItem * {
    // The returned pointer leads into printed.Items, so that vector must not change while it is in
    // use; the later Print calls do not receive it. No-break spaces are turned into plain ones so
    // that a grouped number matches "4 074".
    for (const auto &i : printed.Items)
      if (QString(i.Text).replace(QChar(0x00a0), u' ').replace(QChar(0x202f), u' ').trimmed() == AText)
        return &i;
    return nullptr;
  };
  for (const auto &[text, bold] : {std::pair{"ESZKÖZÖK (AKTÍVÁK) ÖSSZESEN", true}, std::pair{"4 074", true},
                                   std::pair{"FORRÁSOK (PASSZÍVÁK) ÖSSZESEN", true}, std::pair{"524", false},
                                   std::pair{"Nem lezárt beszámoló", false}}) {
    const TPrinted::TItem *i = item(QString::fromUtf8(text));
    ASSERT_TRUE(i) << text;
    EXPECT_EQ(i->Bold, bold) << text << " " << i->Object.toStdString();
  }
  EXPECT_EQ(std::count_if(printed.Items.begin(), printed.Items.end(),
                          [](const TPrinted::TItem &i) {
                            return i.Text.trimmed() == QStringLiteral("ESZKÖZÖK (AKTÍVÁK) ÖSSZESEN");
                          }),
            1);
  // The signature line counts as content, so a last page holding nothing but the closing part
  // passes, while a blank page does not.
  for (int page = 1; page <= printed.Pages; ++page)
    EXPECT_TRUE(std::any_of(printed.Items.begin(), printed.Items.end(),
                            [page](const TPrinted::TItem &i) {
                              return i.Page == page && (i.Object == QStringLiteral("Sorszam") ||
                                                        i.Object == QStringLiteral("AlairasNev"));
                            }))
        << "page " << page << " of " << printed.Pages << " holds no row";
  const TPrinted::TItem *kelt = nullptr;
  for (const auto &i : printed.Items)
    if (i.Object == QStringLiteral("Kelt"))
      kelt = &i;
  ASSERT_TRUE(kelt);
  EXPECT_TRUE(kelt->Text.startsWith(QStringLiteral("Kelt: "))) << kelt->Text.toStdString();
  EXPECT_TRUE(kelt->Text.endsWith(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd.")))) << kelt->Text.toStdString();
  EXPECT_TRUE(item(QStringLiteral("a vállalkozás vezetője (képviselője)")));
  for (const char *s : {"MÉRLEG", "Mérleg \"A\" változat", "Adatok ezer forintban", "ESZKÖZÖK (AKTÍVÁK) ÖSSZESEN",
                        "FORRÁSOK (PASSZÍVÁK) ÖSSZESEN", "4 074", "Nem lezárt beszámoló", "A tétel megnevezése"})
    EXPECT_TRUE(m.contains(QString::fromUtf8(s))) << s << "\n" << m.toStdString();
  const QString e = Print(eredmeny, QStringLiteral("MERLEG_FK_eredmeny.pdf"));
  for (const char *s : {"EREDMÉNYKIMUTATÁS", "összköltség eljárással", "ADÓZOTT EREDMÉNY", "1 200", "198"})
    EXPECT_TRUE(e.contains(QString::fromUtf8(s))) << s << "\n" << e.toStdString();
  // The text is not examined; the call checks that version B loads, prepares and converts, and
  // leaves its PDF in the kept folder.
  Print(mB, QStringLiteral("MERLEG_FK_merleg_b.pdf"));
}

// The input VAT is a receivable and the output VAT a liability, whichever is larger: a
// year whose input VAT exceeds its output VAT shows no negative liability. The profit and
// loss account shows the cost types alike before and after they were merged into class 8
// at the year-end.
TEST_F(MerlegNyomtatasTest, VatSidesAndMergedCostTypes)
{
  Post("466", "454", "200000"); // input VAT 416 000 against output VAT 324 000
  Tdm_MERLEG dm(Controller.get());
  dm.CegID = FirmID;
  dm.UzletievID = UzletievID;
  ASSERT_GT(dm.CopySchema(SystemTemplate("Mérleg \"A\"")), 0);
  EXPECT_TRUE(dm.EszkozForrasEgyezik());
  // Netting the two VAT accounts would give 416 - 324 = 92 here and leave only 52 among the
  // liabilities; each side has to show its full balance.
  EXPECT_EQ(Row(dm, "BII2"), Currency(416));
  EXPECT_EQ(Row(dm, "FIII2"), Currency(376));
  ASSERT_GT(dm.CopySchema(SystemTemplate("Mérleg \"B\"")), 0);
  EXPECT_EQ(Row(dm, "B2"), Currency(524 + 416));
  EXPECT_EQ(Row(dm, "D"), Currency(700 + 376)); // suppliers 500 + 200 and the other liabilities

  struct
  {
    const char *Azon;
    int Ezer;
  } sorok[] = {{"R06", 120}, {"R08", 350}, {"RIV", 470}, {"R10", 400}, {"R12", 52},
               {"RV", 452},  {"RVI", 80},  {"RA", 198},  {"RD", 198}};
  // A failed ASSERT inside the lambda leaves only the lambda, so the test carries on with the
  // postings below. Each call copies the template anew, so that the statement takes in the entries
  // posted since the previous one.
  const auto check = [&](const char *AWhen) {
    ASSERT_GT(dm.CopySchema(SystemTemplate("Eredménykimutatás \"A\"")), 0);
    for (const auto &r : sorok)
      EXPECT_EQ(Row(dm, r.Azon), Currency(r.Ezer)) << AWhen << " " << r.Azon;
  };
  check("before the merging");
  // These four entries credit each cost account with its whole balance and bring it to zero. A
  // layout reading only class 5 would now show 0 in R06, and one adding up turnover instead of
  // balances could show the cost twice.
  Post("812", "529", "120000");
  Post("821", "541", "400000");
  Post("823", "561", "52000");
  Post("831", "571", "80000");
  check("after the merging");
}

// The financial lines of both profit and loss accounts: the demo chart's exchange
// differences are other financial income and expenses, not interest or impairment, and
// every numbered line of the layout is there in order.
TEST_F(MerlegNyomtatasTest, FinancialLinesOfBothProfitAndLossAccounts)
{
  Post("384", "977", "30000"); // exchange gain
  Post("877", "384", "12000"); // exchange loss
  Tdm_MERLEG dm(Controller.get());
  dm.CegID = FirmID;
  dm.UzletievID = UzletievID;
  // Both layouts have the same financial lines under different identifiers, version B's numbered
  // ones standing four lower. Sorok is the count of numbered lines the template must have.
  struct
  {
    const char *Sablon;
    int Sorok;
    const char *Kamat, *Egyeb, *Bevetel, *Ertekvesztes, *EgyebRaford, *Raford;
  } const sablonok[] = {{"Eredménykimutatás \"A\"", 22, "R16", "R17", "RVIII", "R21", "R22", "RIX"},
                        {"Eredménykimutatás \"B\"", 18, "R12", "R13", "RVII", "R17", "R18", "RVIII"}};
  for (const auto &s : sablonok) {
    SCOPED_TRACE(s.Sablon);
    const int sablon = SystemTemplate(s.Sablon);
    zef::TzefDataSetPtr q = Controller->ExecSQLResult(
      QStringLiteral("select SORSZAM from MERLEGSABLONSOROK where MERLEGSABLON_ID = %1 and SZINT = 0 order by ORDERNO")
        .arg(sablon));
    QStringList sorszamok, vart;
    for (q->First(); !q->Eof(); q->Next())
      sorszamok << q->Fields(0).AsString().trimmed();
    // Numbers are padded to two digits, 1 becoming "01". Comparing whole lists catches a gap, a
    // repeated number and a wrong order alike.
    for (int i = 1; i <= s.Sorok; ++i)
      vart << QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'));
    EXPECT_EQ(sorszamok, vart);
    ASSERT_GT(dm.CopySchema(sablon), 0);
    // The zeros prove that neither difference slipped into interest or impairment; RB is the
    // balance of the two, 30 - 12 = 18.
    for (const auto &[azon, ezer] : {std::pair{s.Kamat, 0}, std::pair{s.Egyeb, 30}, std::pair{s.Bevetel, 30},
                                     std::pair{s.Ertekvesztes, 0}, std::pair{s.EgyebRaford, 12}, std::pair{s.Raford, 12},
                                     std::pair{"RB", 18}})
      EXPECT_EQ(Row(dm, azon), Currency(ezer)) << azon;
  }
}
