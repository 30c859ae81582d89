// Closing a cash desk's period, the periodic cash report's figures, denominations and
// PDF, and the voucher checks the editor runs before storing.
#include "invoicing/penztartestdb.h"
#include "invoicing/test_dm_szamla_pdf.h"

#include "invoicing/pettycash/hpbizonylatellenorzes.h"
#include "invoicing/pettycash/hpidoszakijelentes.h"
#include "invoicing/pettycash/penztarzaras.h"
#include "reports/reportcatalogue.h"
#include "reports/zefreport.h"
#include "reports/zefreportmanager.h"
#include "zef/database/zeffiredacquery.h"

using invoicingtest::PenztarDbTest;
using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {

// The vouchers are made by the module M, while the period is closed by a separate object from
// Zaras() on the same database. Its questions, messages and events are collected in lists, so a
// test can run a closing without windows.
class Penztarzaras : public PenztarDbTest
{
protected:
  // Lives from SetUp to TearDown and is handed to the helpers that write vouchers; the editor's
  // checks work on whatever voucher it stands on.
  std::unique_ptr<Tdm_PENZTARBIZONYLAT> M;
  QStringList Events;

  void SetUp() override
  {
    PenztarDbTest::SetUp();
    M = HpModule();
  }
  void TearDown() override
  {
    // The module is released before the base fixture takes down what the module was made from.
    M.reset();
    PenztarDbTest::TearDown();
  }
  // A closed forint voucher of the desk on the day.
  void ClosedVoucher(int APenztar, bool ABevetel, const char *AOsszeg, const QDate &AKelte)
  {
    NewVoucher(*M, APenztar, ABevetel, AOsszeg, false, AKelte);
    // A fatal assertion leaves only this helper, not the calling test, so a test carries on after
    // a failed closing here and its later checks may fail as a consequence.
    ASSERT_TRUE(M->PenztarbizonylatLezar());
  }
  // Builds the closing object and loads the open periods at once. Vouchers and periods made after
  // this call are not in its list until LoadNyitottPenztarZarasok runs again.
  std::unique_ptr<TPenztarZaras> Zaras()
  {
    auto z = std::make_unique<TPenztarZaras>(Controller.get());
    // Each question uses up one prepared answer, and with none left the reply is No. A test that
    // forgets to prepare an answer therefore closes nothing.
    z->Dialogs.Confirm = [this](const QString &AText) {
      Questions << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    z->Dialogs.Message = [this](const QString &AText) { Messages << AText; };
    z->SendEvent = [this](const QString &AName) { Events << AName; };
    z->LoadNyitottPenztarZarasok();
    return z;
  }
  static Variant Day(const QDate &AD) { return Variant(TDateTime::FromQDate(AD)); }
  // Counts over all desks, including the strict ones that the closing object does not offer.
  int OpenPeriods() { return Int(QStringLiteral("select count(*) from PENZTARZARASOK where ZARAS is null")); }
};

// Walks through the closing as its window would: load the list, choose a period, check the day,
// confirm, load again.
TEST_F(Penztarzaras, OffersOpenPeriodsAndClosesThemOneByOne)
{
  const int a = AddPenztar(QStringLiteral("01"), 1, "10000");
  const int b = AddPenztar(QStringLiteral("02"), 1, "10000");
  const int szigoru = AddPenztar(QStringLiteral("03"), 1, "10000", true);
  // The first closed voucher of a desk opens its period, so after these four closings there are
  // three open periods, two of them offered.
  ClosedVoucher(a, true, "1000", QDate(Year, 3, 2));
  ClosedVoucher(a, false, "400", QDate(Year, 3, 10));
  ClosedVoucher(b, true, "500", QDate(Year, 4, 5));
  ClosedVoucher(szigoru, true, "500", QDate(Year, 4, 5));

  std::unique_ptr<TPenztarZaras> z = Zaras();
  ASSERT_EQ(z->FNyitottPenzterzaras_Arry.size(), 2u); // never the strict desk
  EXPECT_EQ(z->FNyitottPenzterzaras_Arry[0].MEGNEVEZES, QStringLiteral("Pénztár 01 (HUF)"));
  // Choosing by index also makes the period current in the object; the calls of ValidateDatum and
  // Zaras below work on that choice.
  const TPenztarZaras::TInfo info = z->Valaszt(0);
  EXPECT_EQ(z->PENZTAR_ID, a);
  EXPECT_EQ(info.Lezart, 2);
  EXPECT_EQ(info.Nyitott, 0);
  EXPECT_TRUE(info.InditasEngedelyezett);
  EXPECT_TRUE(info.DatumEngedelyezett);
  // The earliest allowed day is that of the latest closed voucher, 10 March, and the suggested one
  // is the end of that month, 31 March.
  EXPECT_EQ(TPenztarZaras::DatumText(info.MinDatum), QStringLiteral("%1.03.10.").arg(Year));
  EXPECT_EQ(TPenztarZaras::DatumText(info.Javaslat), QStringLiteral("%1.03.31.").arg(Year));
  EXPECT_EQ(TPenztarZaras::DatumText(info.UtolsoZaras), QStringLiteral("nincs"));
  EXPECT_EQ(TPenztarZaras::DatumText(info.UtolsoLezartBizonylat), QStringLiteral("%1.03.10.").arg(Year));

  // A day before the latest closed voucher goes back to it.
  Variant d = Day(QDate(Year, 3, 5));
  // The day is passed by reference: a refused value returns false and is replaced in the caller's
  // variable by the earliest allowed day.
  EXPECT_FALSE(z->ValidateDatum(d));
  EXPECT_EQ(TPenztarZaras::DatumText(d), QStringLiteral("%1.03.10.").arg(Year));
  EXPECT_EQ(Messages.takeLast(), QStringLiteral("A zárás dátuma nem lehet korábbi, mint az utolsónak lezárt bizonylat dátuma!"));

  // Declining changes nothing; Yes closes, tells the other windows and says so.
  EXPECT_FALSE(z->Zaras(info.Javaslat));
  // Desks 01 and 02 and the strict desk 03 each still have one.
  EXPECT_EQ(OpenPeriods(), 3);
  Answers = {true};
  ASSERT_TRUE(z->Zaras(info.Javaslat));
  EXPECT_EQ(Questions.last(), QStringLiteral("Biztosan lezárja a \"Pénztár 01 (HUF)\" pénztárt 2 bizonylattal és "
                                             "%1.03.31. dátummal?\r\n\r\nLezárást megelőző dátumra nem lehet új "
                                             "pénztárbizonylatott rögzíteni, a már meglévőket nem lehet szerkeszteni!")
                                  .arg(Year));
  EXPECT_EQ(Messages.last(), QStringLiteral("\"Pénztár 01 (HUF)\" pénztár 2 darab pénztárbizonylata a %1.03.31. "
                                            "dátummal sikeresen pénztárzárva!")
                                 .arg(Year));
  // The order counts too: the desks are announced before the vouchers.
  EXPECT_EQ(Events, (QStringList{QStringLiteral("PENZTARAK"), QStringLiteral("PENZTARBIZONYLATOK")}));
  // Read from the table and not from the object, to show that the day was really stored.
  EXPECT_EQ(TPenztarZaras::DatumText(Value(QStringLiteral("select max(ZARAS) from PENZTARZARASOK where PENZTAR_ID = %1")
                                               .arg(a)
                                               .toUtf8()
                                               .constData())),
            QStringLiteral("%1.03.31.").arg(Year));

  // One period is left, then none.
  z->LoadNyitottPenztarZarasok();
  // Desk 02 has moved up to index 0, so an index from before the reload must not be used again.
  ASSERT_EQ(z->FNyitottPenzterzaras_Arry.size(), 1u);
  EXPECT_EQ(z->Valaszt(0).Lezart, 1);
  Answers = {true};
  ASSERT_TRUE(z->Zaras(Day(QDate(Year, 4, 30))));
  z->LoadNyitottPenztarZarasok();
  EXPECT_TRUE(z->FNyitottPenzterzaras_Arry.empty());
  // Choosing from an empty list is allowed: it gives empty figures and resets the current period's
  // key to 0.
  EXPECT_EQ(z->Valaszt(0).Lezart, 0);
  EXPECT_EQ(z->PENZTARZARAS_ID, 0);
}

// Two reasons not to start a closing: an open voucher in the period, and a period without vouchers
// and so without a day. In both cases the refusal has to come before the question.
TEST_F(Penztarzaras, RefusesWhileVouchersAreOpenOrWithoutADay)
{
  const int a = AddPenztar(QStringLiteral("01"), 1, "10000");
  ClosedVoucher(a, true, "1000", QDate(Year, 3, 2));
  NewVoucher(*M, a, true, "300", false, QDate(Year, 3, 3)); // stays open, in no period yet
  // Put the open voucher into the period, as one made there would be.
  Exec(QStringLiteral("update PENZTARBIZONYLATOK set PENZTARZARAS_ID = (select max(PENZTARZARAS_ID) from "
                      "PENZTARZARASOK) where LEZARVA = 0")
           .toUtf8()
           .constData());
  std::unique_ptr<TPenztarZaras> z = Zaras();
  ASSERT_EQ(z->FNyitottPenzterzaras_Arry.size(), 1u);
  TPenztarZaras::TInfo info = z->Valaszt(0);
  // The open voucher counts here because the update above placed it in the period. That is enough
  // to disable the start.
  EXPECT_EQ(info.Nyitott, 1);
  EXPECT_FALSE(info.InditasEngedelyezett);
  EXPECT_EQ(info.Info, QStringLiteral("FIGYELEM! A zárást nem indítható nyitott bizonylat esetén!"));
  std::unique_ptr<zef::TzefDataSet> nyitott = z->NyitottBizonylatok();
  ASSERT_EQ(nyitott->RecordCount(), 1);
  nyitott->First();
  // The list is meant for display: the direction comes as a word, not as 1 or -1.
  EXPECT_EQ(nyitott->FieldByName(QStringLiteral("IRANY")).AsString(), QStringLiteral("BEJOVŐ"));
  // A Yes is waiting, so the refusal cannot be a declined question; the empty list of questions
  // shows that nobody was asked. The answer stays unused and is still there for the empty period
  // below.
  Answers = {true};
  EXPECT_FALSE(z->Zaras(info.Javaslat));
  EXPECT_TRUE(Questions.isEmpty());
  EXPECT_EQ(OpenPeriods(), 1);

  // A period without vouchers offers no day and is not closed without one.
  Exec("delete from PENZTARBIZONYLATOK where LEZARVA = 0");
  const int ures = AddPenztar(QStringLiteral("02"));
  // A period normally appears with the first closed voucher, so one without vouchers has to be
  // inserted directly. The fixed key makes it easy to recognise.
  Controller->ExecSQL(QStringLiteral("insert into PENZTARZARASOK (PENZTARZARAS_ID, PENZTAR_ID) values (900, %1)").arg(ures));
  z->LoadNyitottPenztarZarasok();
  ASSERT_EQ(z->FNyitottPenzterzaras_Arry.size(), 2u);
  // Index 1 is the empty period; the one of desk 01 still stands before it.
  info = z->Valaszt(1);
  EXPECT_EQ(z->PENZTARZARAS_ID, 900);
  EXPECT_FALSE(info.DatumEngedelyezett);
  EXPECT_EQ(TPenztarZaras::DatumText(info.Javaslat), QStringLiteral("nincs"));
  // The list is emptied so that the comparison below sees only what this attempt reports.
  Messages.clear();
  EXPECT_FALSE(z->Zaras(info.Javaslat));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A pénztáridőszaknak nincs bizonylata, így nincs mit lezárni!")});
  EXPECT_TRUE(Questions.isEmpty());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARZARASOK where PENZTARZARAS_ID = 900 and ZARAS is null")), 1);
}

// These are calculations without a database, so no fixture is needed: splitting an amount into
// denominations, rounding to five, naming the difference and checking the input.
TEST(HPIdoszakiJelentes, DenominationsDifferenceAndRounding)
{
  // Listed from the largest down, the order in which the amount is used up.
  const int ertekek[] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5};
  std::vector<THPCimlet> c;
  for (int e : ertekek)
    c.push_back({int(c.size()) + 1, e >= 1000 ? 0 : 1, QString(), e, 7, 0});
  // 38 765 is taken apart from the top: 20 000, 10 000, 5 000, 2 000, 1 000, 500 and 200 leave 65,
  // which is 50, 10 and 5. The 100 and the 20 do not fit and get 0.
  THPIdoszakiJelentes::Cimletez(Currency(38765), c);
  std::vector<int> db;
  for (const THPCimlet &x : c)
    db.push_back(x.MENNYISEG);
  EXPECT_EQ(db, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(THPIdoszakiJelentes::CimletOsszeg(c), 38765);

  // A denomination of 0 or less stops nothing and counts nothing.
  std::vector<THPCimlet> rossz{{1, 0, QString(), 0, 0, 0}, {2, 0, QString(), -5, 0, 0}, {3, 1, QString(), 100, 0, 0}};
  // 350 takes three of 100, and the remaining 50 stays unassigned because no smaller denomination
  // is there. The counts can thus add up to less than the amount.
  THPIdoszakiJelentes::Cimletez(Currency(350), rossz);
  EXPECT_EQ(rossz[0].MENNYISEG, 0);
  EXPECT_EQ(rossz[1].MENNYISEG, 0);
  EXPECT_EQ(rossz[2].MENNYISEG, 3);
  // A negative amount gives no pieces and also clears the 3 left from the call before.
  THPIdoszakiJelentes::Cimletez(Currency(-100), rossz);
  EXPECT_EQ(rossz[2].MENNYISEG, 0);

  struct Kerekit { int In, Out; };
  // The nearest multiple of five wins, upwards or downwards: 12 342 is 2 above 12 340 and goes
  // down, 12 343 is 2 below 12 345 and goes up.
  for (const Kerekit &k : {Kerekit{12342, 12340}, Kerekit{12343, 12345}, Kerekit{12345, 12345}, Kerekit{12347, 12345},
                           Kerekit{12348, 12350}})
    EXPECT_EQ(THPIdoszakiJelentes::KerekitOtre(Currency(k.In)), Currency(k.Out)) << k.In;

  // Receives the size of the difference, which is 10 for the shortage as well as for the surplus.
  // The direction is told by the returned word alone, so both have to be used together.
  Currency e;
  EXPECT_EQ(THPIdoszakiJelentes::ElteresText(Currency(17000), Currency(16990), e), QStringLiteral("hiány"));
  EXPECT_EQ(e, Currency(10));
  EXPECT_EQ(THPIdoszakiJelentes::ElteresText(Currency(17000), Currency(17010), e), QStringLiteral("többlet"));
  EXPECT_EQ(e, Currency(10));
  EXPECT_EQ(THPIdoszakiJelentes::ElteresText(Currency(17000), Currency(17000), e), QStringLiteral("nincs"));

  const Variant ma(TDateTime::FromQDate(QDate(2026, 5, 1)));
  // The faults are gathered into one text, a line each, instead of stopping at the first.
  EXPECT_EQ(THPIdoszakiJelentes::Ellenorzes(ma, Variant(TDateTime::FromQDate(QDate(2026, 4, 1))), Variant::Null(),
                                            Variant::Null()),
            QStringLiteral("A kezdő dátum nem lehet későbbi mint a vége dátum!\r\nNincs kiválasztva pénztár!\r\n"
                           "Nincs megadva tényleges összeg!\r\n"));
  // With both dates absent each is reported by itself, and their order is not judged.
  EXPECT_EQ(THPIdoszakiJelentes::Ellenorzes(Variant::Null(), Variant::Null(), Variant(1), Variant(Currency(1))),
            QStringLiteral("Nincs megadva kezdő dátum!\r\nNincs megadva vége dátum!\r\n"));
  // An interval of a single day is valid.
  EXPECT_TRUE(THPIdoszakiJelentes::Ellenorzes(ma, ma, Variant(1), Variant(Currency(1))).isEmpty());
}

// Opening 10 000, a closed receipt of 5 000 before the interval, then 3 000 in and 1 000
// out inside it (an open voucher counts for nothing): the figures and the printed report.
TEST_F(Penztarzaras, PeriodicReportTotalsEqualTheVouchers)
{
  const int p = AddPenztar(QStringLiteral("01"), 1, "10000");
  Exec(QStringLiteral("update PENZTARAK set NYITOEGYENLEG = 10000 where PENZTAR_ID = %1").arg(p).toUtf8().constData());
  // Lies before the interval, so it may only raise the opening balance and must not be listed in
  // the report.
  ClosedVoucher(p, true, "5000", QDate(Year, 2, 10));
  // This receipt and the payment after it fall on the first and the last day of the interval,
  // which proves that both ends are included.
  ClosedVoucher(p, true, "3000", QDate(Year, 3, 1));
  ClosedVoucher(p, false, "1000", QDate(Year, 3, 31));
  // Left open, and with an amount that occurs nowhere else, so that the printed text can be
  // searched for it.
  NewVoucher(*M, p, true, "777", false, QDate(Year, 3, 15));
  const TDateTime tol = TDateTime::FromQDate(QDate(Year, 3, 1)), ig = TDateTime::FromQDate(QDate(Year, 3, 31));
  // The desk's opening amount is handed in by the caller; the function adds the closed vouchers
  // before the interval to it: 10 000 + 5 000 = 15 000.
  const THPEgyenleg e = THPIdoszakiJelentes::Egyenleg(Controller.get(), nullptr, p, tol, ig, Currency(10000));
  EXPECT_EQ(e.Nyito, Currency(15000));
  EXPECT_EQ(e.Bevet, Currency(3000));
  EXPECT_EQ(e.Kiadas, Currency(1000));
  // Turnover is receipts less payments, 3 000 - 1 000, and the closing balance is the opening one
  // plus this: 15 000 + 2 000 = 17 000.
  EXPECT_EQ(e.Forgalom, Currency(2000));
  EXPECT_EQ(e.Zaro, Currency(17000));

  std::vector<THPCimlet> c{{1, 0, QStringLiteral("Bankjegy"), 10000, 0, 0}, {2, 0, QStringLiteral("Bankjegy"), 5000, 0, 0},
                           {3, 1, QStringLiteral("Érme"), 100, 0, 0}};
  // 16 900 counted in the desk is 10 000, 5 000 and 19 of 100. Against the calculated 17 000 it is
  // 100 short, so the report has a difference to print.
  THPIdoszakiJelentes::Cimletez(Currency(16900), c);
  const TSzamlaPrintJob job = THPIdoszakiJelentes::PrintJob(p, tol, ig, Currency(16900), c, 0,
                                                            zef::report::TReportMode::rmBrowse);
  zef::report::TReportCatalogue catalogue;
  catalogue.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/reports.cfg"));
  const zef::report::TCatalogueReport *entry = catalogue.Find(job.Reports.value(0));
  ASSERT_NE(entry, nullptr);
  QStringList rows;
  for (const zef::report::TCatalogueParameter &prm : entry->Parameters)
    rows << prm.Name;
  // The job passes its values by name. Comparing the full lists, order included, catches a
  // parameter that was added or renamed on one side only.
  EXPECT_EQ(rows, job.Variables);

  zef::report::TzefReport report;
  ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + entry->File));
  report.DatabaseController = Controller.get();
  // The values are turned into expressions before they are set, the form in which the report takes
  // its variables. This has to happen before PrepareReport, which works with them.
  for (int i = 0; i < job.Variables.size(); ++i)
    report.SetVariable(job.Variables[i], zef::report::TzefReportManager::VariableExpression(job.Values[i]));
  ASSERT_TRUE(report.PrepareReport());
  const QString text = invoicingtest::PdfText(report, QStringLiteral("HP_IDOSZAKI_JELENTES"));
  // The texts are looked for one after the other, so a figure that stands under the wrong label is
  // noticed although the same number, such as 3 000,00, occurs twice on the page.
  invoicingtest::ExpectInOrder(text, {QStringLiteral("IDŐSZAKI PÉNZTÁRJELENTÉS"), QStringLiteral("Pénztár 01"),
                                      QStringLiteral("%1.03.01. - %1.03.31.").arg(Year), QStringLiteral("Nyitó egyenleg:"),
                                      QStringLiteral("15 000,00"), QStringLiteral("Tényleges összeg:"),
                                      QStringLiteral("16 900,00"), QStringLiteral("Bevétel:"), QStringLiteral("3 000,00"),
                                      QStringLiteral("Eltérés:"), QStringLiteral("100,00 hiány"),
                                      QStringLiteral("Kiadás:"), QStringLiteral("1 000,00"), QStringLiteral("Forgalom:"),
                                      QStringLiteral("2 000,00"), QStringLiteral("Záró egyenleg:"),
                                      QStringLiteral("17 000,00"), QStringLiteral("%1.03.01.").arg(Year),
                                      QStringLiteral("3 000,00"), QStringLiteral("%1.03.31.").arg(Year),
                                      QStringLiteral("1 000,00"), QStringLiteral("Címletezés"), QStringLiteral("10 000"),
                                      QStringLiteral("1 db"), QStringLiteral("5 000"), QStringLiteral("1 db"),
                                      QStringLiteral("Érme"), QStringLiteral("19 db"), QStringLiteral("1 900"),
                                      QStringLiteral("Címletek összesen:"), QStringLiteral("16 900")});
  EXPECT_FALSE(text.contains(QStringLiteral("777"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("%1.02.10.").arg(Year))) << "a voucher before the interval is listed";

  // Each display mode lists the same two vouchers under the same totals; only the grouped
  // mode prints the direction headings, the others no group band at all.
  for (int mode : {0, 1, 2}) {
    const TSzamlaPrintJob j = THPIdoszakiJelentes::PrintJob(p, tol, ig, Currency(16900), c, mode,
                                                          zef::report::TReportMode::rmBrowse);
    // A fresh report object for each mode, so that no variable or prepared page is left over from
    // the one before.
    zef::report::TzefReport r;
    ASSERT_TRUE(r.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + entry->File));
    r.DatabaseController = Controller.get();
    for (int i = 0; i < j.Variables.size(); ++i)
      r.SetVariable(j.Variables[i], zef::report::TzefReportManager::VariableExpression(j.Values[i]));
    ASSERT_TRUE(r.PrepareReport()) << mode;
    int sorok = 0;
    QStringList csoportok;
    for (const zef::report::TPreparedPage &page : r.PreparedPages().Pages)
      for (const zef::report::TPreparedItem &it : page.Items) {
        // A voucher row is counted by its date field, which has one name in the plain band and
        // another in the grouped one. Counting both finds a row printed in either layout, and a
        // voucher printed in both would make the count too high.
        if (it.ObjectName == QLatin1String("SorKelte") || it.ObjectName == QLatin1String("CsopSorKelte"))
          ++sorok;
        if (it.BandName == QLatin1String("Irany"))
          csoportok << it.Text;
      }
    EXPECT_EQ(sorok, 2) << mode;
    // Mode 1 is the grouped one, with the receipts before the payments.
    EXPECT_EQ(csoportok, mode == 1 ? QStringList({QStringLiteral("Bevétel"), QStringLiteral("Kiadás")}) : QStringList())
        << mode;
    const QString t = invoicingtest::PdfText(r, QStringLiteral("HP_IDOSZAKI_JELENTES_%1").arg(mode));
    invoicingtest::ExpectInOrder(t, {QStringLiteral("Nyitó egyenleg:"), QStringLiteral("15 000,00"),
                                     QStringLiteral("Bevétel:"), QStringLiteral("3 000,00"), QStringLiteral("Kiadás:"),
                                     QStringLiteral("1 000,00"), QStringLiteral("Záró egyenleg:"),
                                     QStringLiteral("17 000,00")});
    // In the grouped mode each voucher has to follow the heading of its own direction.
    if (mode == 1)
      invoicingtest::ExpectInOrder(t, {QStringLiteral("Bevétel"), QStringLiteral("%1.03.01.").arg(Year),
                                       QStringLiteral("Kiadás"), QStringLiteral("%1.03.31.").arg(Year)});
  }
}

// The editor's checks; the negative-balance check counts the change against the total the
// voucher had when the editor came to it, taken afresh for each voucher.
TEST_F(Penztarzaras, VoucherChecksTakeTheBaselineOfEachVoucher)
{
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  // The checks read the voucher on which the module currently stands, so moving the module changes
  // what Validate judges. The baseline stays until SetBaseline is called again.
  THPBizonylatEllenorzes ell(*M, Controller.get());
  // Passes only if Validate throws the editor's exception with exactly this text. ADD_FAILURE
  // records a failure without throwing, so it does not end up in the catch, and an exception of
  // another type leaves the lambda and fails the test.
  auto refused = [&](const QString &AText) {
    try {
      ell.Validate();
      ADD_FAILURE() << "not refused: " << AText.toStdString();
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), AText);
    }
  };
  // A voucher without items cannot be stored at all.
  M->LastPenztarID = Variant(p);
  M->uds_PENZTARBIZONYLAT()->Append();
  HpField(*M, "T_MEGNEVEZES").SetAsString(QStringLiteral("Kovács Béla"));
  M->PostPenztarbizonylat(true);
  ell.SetBaseline();
  refused(QStringLiteral("A bizonylat nem rögzíthető, mert nincsenek tételei!"));
  // The empty voucher is removed again so that it plays no part in the checks that follow.
  M->uds_PENZTARBIZONYLAT()->Delete();
  M->Commit();

  // A stored payment of 800 from a desk of 1 000 is fine; raising it by 1 100 takes the
  // desk 100 below zero.
  NewVoucher(*M, p, false, "800");
  ell.SetBaseline();
  // Taken after the voucher was stored, the baseline is its full 800. An unchanged voucher
  // therefore counts as a change of 0 and passes.
  EXPECT_EQ(ell.OriginalOsszeg(), Currency(800));
  ell.Validate();
  // The total becomes 1 900. Less the baseline of 800 the change is 1 100, which is more than the
  // 1 000 in the desk.
  M->InsertTetelek(Variant(EsemenyID), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant(1),
                   Variant(1), Variant::Null(), Variant::Null(), Variant(Currency(1100)), Variant::Null(),
                   Variant(QStringLiteral("Áru eladás")), false);
  refused(QStringLiteral("A bizonylat nem zárható le, mert a pénztár egyenlege nem lehet negatív!"));
  M->Commit();
  // The next voucher is judged against its own total, not the first one's 800: a new
  // payment of 900 from the 1 000 passes, one of 1 100 does not.
  NewVoucher(*M, p, false, "900");
  M->uds_PENZTARBIZONYLAT()->Append();
  // The baseline is taken while the module stands on a new, empty row, which gives 0 as for a
  // voucher just begun. Cancel drops that row and Last returns to the stored 900, which now counts
  // in full: 1 000 - 900 leaves 100.
  ell.SetBaseline();
  M->uds_PENZTARBIZONYLAT()->Cancel();
  M->uds_PENZTARBIZONYLAT()->Last();
  EXPECT_EQ(ell.OriginalOsszeg(), Currency());
  ell.Validate();
  NewVoucher(*M, p, false, "1100");
  ell.SetBaseline();
  EXPECT_EQ(ell.OriginalOsszeg(), Currency(1100));
  ell.Validate(); // stored already at 1 100: no change against its own baseline
  Messages.clear();
  // Here 1 000 - 1 100 is below zero, so a voucher that passed the editor's check can still be
  // refused at closing.
  EXPECT_FALSE(M->Lezar()); // the closing itself still checks the whole amount
  EXPECT_EQ(Messages.value(0), QStringLiteral("A bizonylat nem zárható le, mert a pénztár egyenlege nem lehet negatív!"));

  // The holding limits.
  Exec(QStringLiteral("update PENZTARAK set MINIMUM_PENZKESZLET = 500 where PENZTAR_ID = %1").arg(p).toUtf8().constData());
  // 1 000 less 600 leaves 400, which is not negative but lies under the minimum of 500.
  NewVoucher(*M, p, false, "600");
  refused(QStringLiteral("A pénztár minimum pénzkészlete alá csökkent az egyenleg!"));
  // The minimum is cleared in the same statement, so that the next refusal can come from the
  // maximum alone.
  Exec(QStringLiteral("update PENZTARAK set MINIMUM_PENZKESZLET = null, MAXIMUM_PENZKESZLET = 1200 where PENZTAR_ID = %1")
           .arg(p)
           .toUtf8()
           .constData());
  // 1 000 and 300 make 1 300, over the limit of 1 200. A receipt is used because a payment could
  // not exceed a maximum.
  NewVoucher(*M, p, true, "300");
  refused(QStringLiteral("A pénztár maximum pénzkészlete fölé ment az egyenleg!"));
}

} // namespace
