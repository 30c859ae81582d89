// Interest letters: the interest of an invoice from its settlements (each late amount from
// the deadline to the day it was paid; nothing for what was paid in time), the letters of
// a run grouped by partner, numbered and closed together or not at all, and their print.
#include "common/gridpreviewtest.h"
#include "invoicing/invoicelisttestdb.h"
#include "invoicing/test_dm_szamla_pdf.h"

#include "invoicing/invoices/dm_kamatlevel.h"
#include "invoicing/invoices/frm_kamatlevelgen.h"
#include "invoicing/invoices/frm_pubizonylatok.h"

#include "common/commonwindowtest.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QAction>
#include <QPixmap>
#include <QDateEdit>
#include <QLineEdit>
#include <QTreeWidget>
#include "invoicing/invoices/kamatszamitas.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffiredacquery.h"

using invoicingtest::InvoiceListDbTest;
using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {

// The own-rate rule: amount × rate / 100 / 365 × days, both days counted.
long double sajatKamat(Currency AOsszeg, TDateTime B, TDateTime E, long double ASzazalek)
{
  // Floor drops the time of day, so what counts is calendar days. The + 1 takes in the first day
  // as well: from deadline + 1 to deadline + 10 gives 10 - 1 + 1 = 10 days.
  const long double napok = std::floor(double(E)) - std::floor(double(B)) + 1;
  return AOsszeg.ToLongDouble() * ASzazalek / 100.0L / 365.0L * napok;
}

TEST(KamatSzamitas, EachLateAmountFromTheDeadlineToItsPayment)
{
  // A fixed date, not today, keeps the table independent of the day it runs. nap(n) is n days
  // after the deadline, and a negative n lies before it.
  const TDateTime d = TDateTime::FromQDate(QDate(2026, 3, 31));
  const auto nap = [&](int ANap) { return TDateTime(double(d) + ANap); };
  struct Case
  {
    const char *Name;
    const char *Fizetendo;
    // The first case lists the later payment first, so the result must not depend on the order in
    // which settlements arrive.
    QList<TKamatKiegyenlites> Kiegyenlitesek;
    const char *Szazalek;
    // Decimals the result is rounded to. The last two cases have the same input and differ here
    // alone: 0.5 becomes 1 at 0 decimals and stays 0.5 at 2.
    int Tizedes;
    const char *Kamat;
  } cases[] = {
      // 500 000 × 10 days + 500 000 × 20 days = 15 000 000 amount-days (at 36.5 %: 15 000),
      // not 1 000 000 × 10 + 500 000 × 20 = 20 000 000.
      {"two halves at D+10 and D+20", "1000000",
       {{nap(20), Currency(500000)}, {nap(10), Currency(500000)}}, "36.5", 0, "15000"},
      // 400 000 paid five days early bears nothing and is no late amount: 600 000 × 10 days.
      {"a payment before the deadline", "1000000",
       {{nap(-5), Currency(400000)}, {nap(10), Currency(600000)}}, "36.5", 0, "6000"},
      {"paid on the deadline", "1000000", {{nap(0), Currency(1000000)}}, "36.5", 0, "0"},
      {"own rate 10 %, 30 days late", "365000", {{nap(30), Currency(365000)}}, "10", 0, "3000"},
      // An overpayment is no late amount beyond what was open.
      {"overpaid", "100000", {{nap(10), Currency(150000)}}, "36.5", 0, "1000"},
      // 1 000 × 36.5 % / 365 × 15 days = 15; at 0 decimals a half goes away from zero.
      {"half a unit rounds up", "1000", {{nap(5), Currency(1000)}}, "3.65", 0, "1"},
      {"two decimals", "1000", {{nap(5), Currency(1000)}}, "3.65", 2, "0.5"},
  };
  for (const Case &c : cases) {
    // The rates are handy per day: 36.5 % is 0.1 % a day, so 500 000 bears 500 a day, 5 000 for 10
    // days and 10 000 for 20. At 10 %, 365 000 bears 100 a day, hence 3 000 for 30 days.
    const long double szazalek = zef::Currency::Parse(QString::fromLatin1(c.Szazalek))->ToLongDouble();
    // Kamat splits the settlements into late amounts and leaves the interest of each to this
    // callback, so the table tests the splitting, the capping at the open amount and the rounding,
    // with the rate formula supplied by the test.
    const Currency k = TKamatSzamitas::Kamat(*Currency::Parse(QString::fromLatin1(c.Fizetendo)), d, c.Kiegyenlitesek,
                                             c.Tizedes, [&](Currency AOsszeg, TDateTime B, TDateTime E) {
                                               // This runs inside the callback, once for each call.
                                               // A case in which Kamat makes no call is held by its
                                               // result alone.
                                               EXPECT_EQ(double(B), double(d) + 1) << c.Name << ": from the day after the deadline";
                                               return sajatKamat(AOsszeg, B, E, szazalek);
                                             });
    EXPECT_EQ(k, *Currency::Parse(QString::fromLatin1(c.Kamat))) << c.Name;
  }
}

// Fixture for letters made in the test database: it adds a second partner, 901, beside the 900
// that the tests use, and gives the module the local own-rate formula, so the expected sums follow
// from the invoice data that Late() writes.
class Kamatlevel : public InvoiceListDbTest
{
protected:
  // Built after the base SetUp, because it takes the Controller, and released before the base
  // TearDown for the same reason.
  std::unique_ptr<Tdm_KAMATLEVEL> M;
  void SetUp() override
  {
    InvoiceListDbTest::SetUp();
    // The select yields one row per firm, so the fixed id 901 relies on CEGEK holding a single
    // firm.
    Exec("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) select 901, CEG_ID, 'Másik Bt.' from CEGEK");
    M = std::make_unique<Tdm_KAMATLEVEL>(Controller.get());
    // Stands in for the module's interest function. The mode must arrive as the 0 that Late()
    // stores in KAMATMOD_ID, and ASajat carries the invoice's own rate from KAMATSZAZ.
    M->KamatFv = [](Currency AOsszeg, int AMod, TDateTime B, TDateTime E, long double ASajat) {
      EXPECT_EQ(AMod, 0);
      return sajatKamat(AOsszeg, B, E, ASajat);
    };
  }
  void TearDown() override
  {
    M.reset();
    InvoiceListDbTest::TearDown();
  }
  // A closed invoice 30 days past its deadline with the own rate 36.5 %, paid in full 10 days late.
  void Late(int AId, int APartner, const char *AOsszeg)
  {
    // The invoice is added with the defaults of AddInvoice; partner, rate and deadline are then
    // set straight in the table by the update below.
    AddInvoice({.Id = AId, .Fizetendo = AOsszeg});
    // Deadline at today - 30 and payment at today - 20 give interest days today - 29 to today -
    // 20, which is 10. At 0.1 % a day that is 1 % of the amount, so 100 000 bears 1 000 whatever
    // day the test runs.
    Exec(QStringLiteral("update SZAMLAK set PARTNER_ID = %1, KAMATMOD_ID = 0, KAMATSZAZ = 36.5, "
                        "SZ_FIZHAT = dateadd(-30 day to current_date) where SZAMLA_ID = %2")
             .arg(APartner)
             .arg(AId)
             .toUtf8()
             .constData());
    AddSettlement(AId, AOsszeg);
    // Has to follow AddSettlement, since it moves the date of the row made there. It touches every
    // settlement of the invoice, which here is one.
    Exec(QStringLiteral("update KIEGYENLITESEK set DATUM = dateadd(-20 day to current_date) where SZAMLA_ID = %1")
             .arg(AId)
             .toUtf8()
             .constData());
  }
};

TEST_F(Kamatlevel, ThreeInvoicesOfTwoPartnersMakeTwoNumberedLetters)
{
  // The partners alternate in the list, so 801 and 803 have to be brought together across 802 to
  // end up on one letter.
  Late(801, 900, "100000");
  Late(802, 901, "200000");
  Late(803, 900, "300000");
  QStringList events;
  M->SendEvent = [&](const QString &AName) { events << AName; };
  const QString keys = M->Generate({Variant(801), Variant(802), Variant(803)});
  const QStringList k = keys.split(QStringLiteral(", "));
  // An assert, not an expect, because k[0] and k[1] are read next.
  ASSERT_EQ(k.size(), 2) << keys.toStdString();
  const int elso = k[0].toInt(), masodik = k[1].toInt();
  EXPECT_EQ(Int(QStringLiteral("select PARTNER_ID from PUBIZONYLATOK where PUBIZONYLAT_ID = %1").arg(elso)), 900);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PUBIZONYLATTETELEK where PUBIZONYLAT_ID = %1").arg(elso)), 2);
  // The link is kept on the invoice too: KAMATLEVEL_ID names the letter it is on, besides the
  // letter's own item rows.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLAK where KAMATLEVEL_ID = %1").arg(elso)), 2);
  EXPECT_EQ(Int(QStringLiteral("select KAMATLEVEL_ID from SZAMLAK where SZAMLA_ID = 802")), masodik);
  // 10 days at 36.5 %: 1 000 per 100 000.
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO from PUBIZONYLATOK where PUBIZONYLAT_ID = %1").arg(elso)), C("4000"));
  // One invoice of 200 000 at 1 %. The first letter's 4 000 is 1 000 + 3 000 from 801 and 803.
  EXPECT_EQ(Money(QStringLiteral("select BRUTTO from PUBIZONYLATOK where PUBIZONYLAT_ID = %1").arg(masodik)), C("2000"));
  EXPECT_EQ(Int("select count(*) from PUBIZONYLATOK where LEZARVA = 1 and BIZONYLATTIPUS_ID = 10"), 2);
  EXPECT_EQ(Value(QStringLiteral("select BIZONYLATSZAM from PUBIZONYLATOK where PUBIZONYLAT_ID = %1").arg(elso).toUtf8().constData())
                .AsString(),
            QStringLiteral("KL-00001/%1").arg(Year));
  EXPECT_EQ(Value(QStringLiteral("select BIZONYLATSZAM from PUBIZONYLATOK where PUBIZONYLAT_ID = %1").arg(masodik).toUtf8().constData())
                .AsString(),
            QStringLiteral("KL-00002/%1").arg(Year));
  EXPECT_EQ(Int("select EV from PUBIZONYLATOK rows 1"), Year);
  // One event per changed table for the whole run, not one per letter: two letters were made, yet
  // each name appears once.
  EXPECT_EQ(events, (QStringList{QStringLiteral("KAMATLEVELEK"), QStringLiteral("SZAMLAK")}));

  // The print gets the letter keys as text and the firm.
  PrintJobs.clear();
  M->Print(keys);
  ASSERT_EQ(PrintJobs.size(), 1);
  EXPECT_EQ(PrintJobs[0].Reports, QStringList{QStringLiteral("KAMATLEVEL")});
  EXPECT_EQ(PrintJobs[0].Value(QStringLiteral("IN_KAMATLEVEL_ID")).AsString(), keys);
  EXPECT_EQ(PrintJobs[0].Value(QStringLiteral("IN_CEG_ID")).AsInteger(), FirmID);
  EXPECT_EQ(PrintJobs[0].Mode, zef::report::TReportMode::rmBrowse);

  // Deleting a letter frees its invoices for a later one.
  Exec(QStringLiteral("delete from PUBIZONYLATOK where PUBIZONYLAT_ID = %1").arg(masodik).toUtf8().constData());
  // Counting the row with a null link proves two things at once: the invoice outlived its letter,
  // and it no longer points to it.
  EXPECT_EQ(Int("select count(*) from SZAMLAK where SZAMLA_ID = 802 and KAMATLEVEL_ID is null"), 1);
}

TEST_F(Kamatlevel, TheLetterTemplatePrintsEachLetterOnItsOwnPage)
{
  Late(831, 900, "100000");
  Late(832, 901, "200000");
  Late(833, 900, "300000");
  const QString keys = M->Generate({Variant(831), Variant(832), Variant(833)});
  zef::report::TzefReport r;
  ASSERT_TRUE(invoicingtest::LoadJobTemplate(M->PrintJob(keys), r));
  r.DatabaseController = Controller.get();
  // The keys go in as one quoted text, such as '1, 2', not as a bare list of numbers; the firm id
  // below is passed without quotes.
  r.SetVariable(QStringLiteral("IN_KAMATLEVEL_ID"), u'\'' + keys + u'\'');
  r.SetVariable(QStringLiteral("IN_CEG_ID"), QString::number(FirmID));
  ASSERT_TRUE(r.PrepareReport());
  const QString text = invoicingtest::PdfText(r, QStringLiteral("KAMATLEVEL"));
  // The order proves the grouping: 833 comes right after 831 under the first partner, then that
  // letter's total, and 832 only after the second partner's heading.
  invoicingtest::ExpectInOrder(text, {QStringLiteral("Vevő Kft."), QStringLiteral("KAMATTERHELŐ LEVÉL"),
                                      QStringLiteral("SZ-831"), QStringLiteral("100 000,00 HUF"),
                                      QStringLiteral("1 000,00 HUF"), QStringLiteral("SZ-833"),
                                      QStringLiteral("3 000,00 HUF"), QStringLiteral("Fizetendő késedelmi kamat:"),
                                      QStringLiteral("4 000,00 HUF"), QStringLiteral("Másik Bt."),
                                      QStringLiteral("KAMATTERHELŐ LEVÉL"), QStringLiteral("SZ-832"),
                                      QStringLiteral("2 000,00 HUF")});
  EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << "two letters, two pages";
  // A key list that is not a list of this firm's letters prints nothing of them.
  r.SetVariable(QStringLiteral("IN_KAMATLEVEL_ID"), QStringLiteral("'0) or (1=1'"));
  // Pasted raw into a bracketed list, the value would read (0) or (1=1) and match every letter.
  // Taken as a text it matches none, so the report still prepares but 831 is missing.
  ASSERT_TRUE(r.PrepareReport());
  EXPECT_FALSE(invoicingtest::PdfText(r).contains(QStringLiteral("SZ-831")));
}

TEST_F(Kamatlevel, AFailingInvoiceLeavesNoLetterOfTheRun)
{
  Late(811, 900, "100000");
  Late(812, 901, "100000");
  // An empty selection is no error: it returns an empty key text, and the count of 1 below shows
  // that it left no letter behind.
  EXPECT_TRUE(M->Generate({}).isEmpty());
  // Puts 812 on a letter first, so that the next run has one good invoice and one that must fail.
  M->Generate({Variant(812)});
  ASSERT_EQ(Int("select count(*) from PUBIZONYLATOK"), 1);
  // 812 is on a letter already: the whole run with 811 is rolled back.
  EXPECT_THROW(M->Generate({Variant(811), Variant(812)}), zef::Exception);
  EXPECT_EQ(Int("select count(*) from PUBIZONYLATOK"), 1);
  // 811 could have had a letter by itself, so its null link shows that the rollback also undid the
  // invoice side.
  EXPECT_EQ(Int("select count(*) from SZAMLAK where SZAMLA_ID = 811 and KAMATLEVEL_ID is null"), 1);
  // The number block gave its serial back: the next letter is the second.
  M->Generate({Variant(811)});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PUBIZONYLATOK where BIZONYLATSZAM = 'KL-00002/%1'").arg(Year)), 1);
}

TEST_F(Kamatlevel, TheInvoicePickerOffersOnlyLateSettledInvoicesNotOnALetter)
{
  Late(821, 900, "100000");
  AddInvoice({.Id = 822, .Fizetendo = "5000"}); // settled on time
  AddSettlement(822, "5000");
  Exec("update SZAMLAK set SZ_FIZHAT = dateadd(-30 day to current_date), KAMATMOD_ID = 0 where SZAMLA_ID = 822");
  Exec("update KIEGYENLITESEK set DATUM = dateadd(-40 day to current_date) where SZAMLA_ID = 822");
  // The picker module is given just the Controller, so its filter travels in this shared object.
  // It is reset first to drop leftover settings, and filled before the module is created and
  // opened.
  SzamlaCreateParams = TSzamlaCreateParams();
  SzamlaCreateParams.KamatHoz = true;
  Tdm_SZAMLA sz(Controller.get());
  sz.Open();
  QList<int> ids;
  for (sz.uds_Szamla()->First(); !sz.uds_Szamla()->Eof(); sz.uds_Szamla()->Next())
    ids << sz.uds_Szamla()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger();
  EXPECT_EQ(ids, QList<int>{821});
}

TEST_F(Kamatlevel, GenerationDialogPicksListsAndGeneratesOnItsModule)
{
  Late(841, 900, "100000");
  Late(842, 901, "100000");
  // The dialog works on the fixture's module, so the interest function set in SetUp applies to the
  // letters it generates.
  Tfrm_KAMATLEVELGEN d(*M);
  QStringList questions, messages;
  QList<bool> answers;
  // Answers are used up in order, and an empty list means no. That makes the refusal the default
  // until the test queues answers.
  d.Confirm = [&](const QString &AText) {
    questions << AText;
    return answers.isEmpty() ? false : answers.takeFirst();
  };
  d.Message = [&](const QString &AText) { messages << AText; };
  QList<TSzamlaCreateParams> asked;
  // Records what the dialog asked for but returns both invoices whatever the filter, so the
  // narrowing is checked on the parameters and not on the list.
  d.SzamlaValasztas = [&](const TSzamlaCreateParams &AParams) {
    asked << AParams;
    return QList<int>{841, 842};
  };
  d.PartnerPicker = [] { return 900; };

  // OK before anything was picked.
  EXPECT_FALSE(d.Rendben());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Nincs leválogatva számla")});

  // No date and no partner: every partner, no deadline limit.
  d.Levalogatas();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].KamatHoz);
  EXPECT_EQ(asked[0].PartnerID, 0);
  EXPECT_EQ(double(asked[0].KamatFizhat), -700000.0);
  ASSERT_EQ(d.lv_KAMAT->topLevelItemCount(), 2);
  EXPECT_EQ(d.lv_KAMAT->topLevelItem(0)->text(0), QStringLiteral("SZ-841"));
  EXPECT_EQ(d.lv_KAMAT->topLevelItem(0)->text(1), QStringLiteral("Vevő Kft."));

  // A partner and a date narrow the picker.
  d.PartnerValasztas();
  EXPECT_EQ(d.PID(), 900);
  EXPECT_EQ(d.be_PARTNER->text(), QStringLiteral("Vevő Kft."));
  d.de_DATUM->setDate(QDate(Year, 5, 1));
  d.Levalogatas();
  EXPECT_EQ(asked[1].PartnerID, 900);
  EXPECT_EQ(asked[1].KamatFizhat.ToQDate(), QDate(Year, 5, 1));
  // A picture is saved just when the variable names a folder; otherwise the window is never shown
  // here.
  if (const QString screens = qEnvironmentVariable("ORVENA_SCREENS"); !screens.isEmpty()) {
    d.show();
    d.grab().save(screens + QStringLiteral("/frm_kamatlevelgen.png"));
  }
  d.PartnerTorles();
  EXPECT_TRUE(d.be_PARTNER->text().isEmpty());

  // No at the question: nothing made. Yes: the letters, then the print question.
  EXPECT_FALSE(d.Rendben());
  EXPECT_EQ(Int("select count(*) from PUBIZONYLATOK"), 0);
  // The first yes starts the generation, the second one the printing.
  answers = {true, true};
  PrintJobs.clear();
  EXPECT_TRUE(d.Rendben());
  // mid(1) skips the start question that was refused above. The first OK, with nothing picked,
  // must have asked nothing, or the list would be shifted.
  EXPECT_EQ(questions.mid(1), (QStringList{QStringLiteral("Kezdődhet a kamatterhelő levelek generálása?"),
                                           QStringLiteral("Nyomtassam az elkészült kamatterhelő leveleket?")}));
  EXPECT_EQ(Int("select count(*) from PUBIZONYLATOK where LEZARVA = 1"), 2);
  ASSERT_EQ(PrintJobs.size(), 1);
  // 841 and 842 belong to different partners, so the one print job carries two keys.
  EXPECT_EQ(PrintJobs[0].Value(QStringLiteral("IN_KAMATLEVEL_ID")).AsString().split(QStringLiteral(", ")).size(), 2);
}

TEST_F(Kamatlevel, TheListShowsTheRemarkUnderTheRowHasNoInsertOrEditAndPrintsItsCurrentLetter)
{
  // The form is created without being handed a controller, so the test makes sense just when the
  // fixture's connection is the main one.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  Late(851, 900, "100000");
  M->Generate({Variant(851)});
  // No where clause is needed, as the run above made the single letter in the table. The line
  // break in the remark tests that more than its first line is shown.
  Exec("update PUBIZONYLATOK set MEGJEGYZES = 'Első sor\nMásodik sor'");
  std::unique_ptr<Tfrm_KAMATLEVELEK> w = zef::ZefuiCreateForm<Tfrm_KAMATLEVELEK>();
  ASSERT_TRUE(w->DataModule());
  // The remark is the row's preview line, whole.
  orvena::test::ExpectPreviewLine({w->gr_DBCLIENT, "PUBIZONYLAT_ID",
                                   QString::number(Int("select PUBIZONYLAT_ID from PUBIZONYLATOK")), "MEGJEGYZES", 0, 2});
  EXPECT_FALSE(w->a_DB_INSERT->isVisible());
  EXPECT_FALSE(w->a_DB_EDIT->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Kamatterhelő levelek"));
  // Called by hand so that the enabled state is brought up to date before it is checked.
  w->UpdateActions();
  EXPECT_TRUE(w->a_PRINT->isEnabled());
  PrintJobs.clear();
  w->a_PRINT->trigger();
  ASSERT_EQ(PrintJobs.size(), 1);
  EXPECT_EQ(PrintJobs[0].Value(QStringLiteral("IN_KAMATLEVEL_ID")).AsString(),
            QString::number(Int("select PUBIZONYLAT_ID from PUBIZONYLATOK")));
}

} // namespace
