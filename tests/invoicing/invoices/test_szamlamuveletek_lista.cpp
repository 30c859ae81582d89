// The invoice lists' storno, copy and correction commands and the group actions: the
// order the picked invoices are worked in, the log and the summary of a group closing,
// the printer rule, the e-mail hook and the PDF of print images.
#include "invoicing/invoicelistwindowtest.h"

#include "common/commonwindowtest.h"
#include "invoicing/invoices/dm_szamla.h"
#include "invoicing/invoices/frm_szamlak.h"
#include "invoicing/invoices/szamlakakciok.h"
#include "invoicing/invoices/szamlamuveletek.h"

#include "common/globalconfig.h"
#include "common/printerconfig.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QAction>
#include <QScopeGuard>

using invoicingtest::InvoiceListDbTest;
using zef::Variant;

namespace {

// Builds an invoice record in memory, so the static helpers of TSzamlaCsoportos can be tested
// without a database. The default direction -1 stands for an outgoing invoice, 1 for an incoming
// one; callers set just the fields that the rule under test reads, and the others keep the
// defaults.
TSzamlaData Adat(int AId, QDate ANap, int AIrany = -1, bool AKP = false, int APenztar = 0, int AEv = 2026,
                 const char *ASzam = "", const char *ANev = "")
{
  TSzamlaData d;
  d.SZAMLA_ID = AId;
  d.SZ_KELTE = zef::TDateTime::FromQDate(ANap);
  d.IRANY = AIrany;
  d.KP = AKP;
  d.PENZTAR_ID = APenztar;
  d.EV = AEv;
  d.SZAMLASZAM = QString::fromUtf8(ASzam);
  d.NEV = QString::fromUtf8(ANev);
  return d;
}

// Reduces a list to its ids in list order, so one comparison checks both the content and the
// order.
QList<int> Ids(const QList<TSzamlaData> &AList)
{
  QList<int> ids;
  for (const TSzamlaData &d : AList)
    ids << d.SZAMLA_ID;
  return ids;
}

TEST(SzamlaCsoportos, OrderPrinterRuleSummaryAndNames)
{
  const QDate d(2026, 3, 2);
  QList<TSzamlaData> l = {Adat(9, d), Adat(3, d.addDays(1)), Adat(5, d), Adat(1, d.addDays(2))};
  l[0].SZ_KELTE = zef::TDateTime(double(l[0].SZ_KELTE) + 0.75); // the time of day does not count
  TSzamlaCsoportos::RendezKeltere(l);
  // 9 and 5 share 2 March, 3 is a day later and 1 two days later. The result 5, 9, 3, 1 shows that
  // the day outranks the id and that the input order of 9 and 5 is not kept.
  EXPECT_EQ(Ids(l), (QList<int>{5, 9, 3, 1}));

  QList<TSzamlaData> p = {Adat(1, d, -1, false, 0, 2026, "b-2"), Adat(2, d, -1, false, 0, 2025, "Z-9"),
                          Adat(3, d, -1, false, 0, 2026, "A-3")};
  TSzamlaCsoportos::RendezSzamra(p);
  // The year outranks the number: Z-9 of 2025 comes before A-3 of 2026, although Z sorts after A.
  // Within 2026 A-3 precedes b-2, which gives the ids 2, 3, 1.
  EXPECT_EQ(Ids(p), (QList<int>{2, 3, 1}));

  // Incoming transfers need no printer; an outgoing or self-billed one the invoice printer;
  // a cash invoice with a desk the petty-cash printer.
  QList<TSzamlaData> be = {Adat(1, d, 1), Adat(2, d, 1, true, 0)};
  EXPECT_FALSE(TSzamlaCsoportos::KellSzamlaNyomtato(be));
  EXPECT_FALSE(TSzamlaCsoportos::KellHPNyomtato(be));
  // One self-billed invoice in the list is enough to need the invoice printer; the other one is
  // still a plain incoming invoice.
  be[1].ONSZAMLA = true;
  EXPECT_TRUE(TSzamlaCsoportos::KellSzamlaNyomtato(be));
  be[0].PENZTAR_ID = 4;
  // At this point the first invoice has desk 4 without cash payment and the second has cash
  // payment with desk 0. The answer stays false, so both conditions must hold for the same invoice
  // and may not be put together from two of them.
  EXPECT_FALSE(TSzamlaCsoportos::KellHPNyomtato(be)) << "a desk without cash payment";
  be[0].KP = true;
  EXPECT_TRUE(TSzamlaCsoportos::KellHPNyomtato(be));

  // Starts as true so that the false expected below can only come from the call itself.
  bool warning = true;
  EXPECT_EQ(TSzamlaCsoportos::Osszegzes(false, 3, {}, warning), QStringLiteral("3 darab számla lezárása sikeresen végrehajtva."));
  EXPECT_FALSE(warning);
  // A log row is made of the invoice number in brackets, the text of the closing result and the
  // message, joined by " ... ". The summary checks below treat one such row as one invoice that
  // failed.
  const QString sor = TSzamlaCsoportos::NaploSor(QStringLiteral("SZ-2"), TSzamlaCsoportos::EredmenySzoveg(TSzamlaCloseResult::scrProblem),
                                                 QStringLiteral("Hiba"));
  EXPECT_EQ(sor, QStringLiteral(" - [SZ-2] ... Lezárás nem lehetséges! ... Hiba"));
  // The success count is the total less the log rows: 3 invoices with 1 row give 2. The first
  // argument chooses the wording, true for printing and false for closing.
  EXPECT_EQ(TSzamlaCsoportos::Osszegzes(true, 3, {sor}, warning),
            QStringLiteral("Csoportos számlanyomtatás során létrejött üzenetek:\r\n") + sor +
                QStringLiteral("\r\n2 darab számla nyomtatása sikeresen végrehajtva."));
  EXPECT_TRUE(warning);
  // With 1 invoice and 1 log row the count is 0, and then the closing sentence about successes is
  // left out altogether instead of reporting zero.
  EXPECT_EQ(TSzamlaCsoportos::Osszegzes(false, 1, {sor}, warning),
            QStringLiteral("Csoportos számlalezárás során létrejött üzenetek:\r\n") + sor);

  const QDate ma(2026, 6, 15);
  // A single invoice gives its partner's name, the singular caption, its number in brackets and
  // the day as yyyyMMdd. The day is passed in, so the expected name does not depend on when the
  // test runs.
  EXPECT_EQ(TSzamlaCsoportos::PdfNev({Adat(1, d, -1, false, 0, 2026, "SZ-7", "Vevő Kft.")}, QStringLiteral("számla"),
                                     QStringLiteral("Számlák"), false, ma),
            QStringLiteral("Vevő Kft. számla (SZ-7) 20260615"));
  const QList<TSzamlaData> ketto = {Adat(1, d, -1, false, 0, 2026, "SZ-7", "Vevő Kft."), Adat(2, d)};
  EXPECT_EQ(TSzamlaCsoportos::PdfNev(ketto, QStringLiteral("számla"), QStringLiteral("Számlák"), false, ma),
            QStringLiteral("Számlák (2 db) 20260615"));
  // With the switch on, the name of the first invoice's partner goes in front and the plural
  // caption turns to lower case. The second invoice has no name here, so the name can only come
  // from the first.
  EXPECT_EQ(TSzamlaCsoportos::PdfNev(ketto, QStringLiteral("számla"), QStringLiteral("Számlák"), true, ma),
            QStringLiteral("Vevő Kft. számlák (2 db) 20260615"));
  EXPECT_EQ(TSzamlaCsoportos::KulcsLista(ketto), QStringLiteral("1,2"));
}

// Fixture for the commands of the list windows. The invoice picker and the printer dialog are
// replaced by hooks: a test fills Picked and NyomtatoOK, runs a command, then reads PickParams,
// Messages and the database to see what the command asked for and what it did.
class SzamlakMuveletekWindow : public invoicingtest::InvoiceListWindowTest
{
protected:
  // What the picker hook hands back on its next call, in this order. Tests list the ids out of
  // date or number order on purpose, so that any sorting must come from the command.
  QList<TSzamlaData> Picked;
  // Grows by one entry with every picker call and is not cleared between commands, so last() is
  // the request of the latest command.
  QList<TSzamlaCreateParams> PickParams;
  // The answer of the printer dialog; false plays the user's Cancel.
  bool NyomtatoOK = true;
  void SetUp() override
  {
    InvoiceListWindowTest::SetUp();
    // Moving the pointer out leaves the global one null, so a group command finds no printer
    // settings and has to ask for a printer. The saved object stays alive in FInvoiceConfig until
    // TearDown.
    FInvoiceConfig = std::move(TGlobalConfig::Instance().InvoiceConfig); // no invoice printer settings
    // Complete online-invoice parameters: a plain closing is a success without warning.
    Exec("update CEGEK set NAVUSERLOGIN = 'u', NAVUSERPASSWORD = 'p', NAVUSERSIGNPASS = 's', NAVUSEREXCHANGEPASS = 'e'");
  }
  // Puts the saved configuration back before the base class cleans up. The assignment also
  // destroys a configuration that a test has installed in the meantime, so no reference into that
  // one may be used after this.
  void TearDown() override
  {
    TGlobalConfig::Instance().InvoiceConfig = std::move(FInvoiceConfig);
    InvoiceListWindowTest::TearDown();
  }
  // Hides the base class's Window and calls it by its qualified name, then adds the hooks. The
  // lambdas hold this, so the window must not outlive the fixture; the tests keep it in a local
  // pointer.
  template <class W>
  std::unique_ptr<W> Window()
  {
    std::unique_ptr<W> w = InvoiceListWindowTest::Window<W>();
    w->SzamlaValasztas = [this](const TSzamlaCreateParams &AParams, int, const QString &) {
      PickParams << AParams;
      return Picked;
    };
    // Writes a marker into Messages, the list where the message texts are collected too, so a
    // single comparison shows whether the dialog came up and at what point relative to the
    // summary. The printer name is filled in even when the answer is Cancel.
    w->NyomtatoValasztas = [this](QString &APrinter) {
      Messages << QStringLiteral("<nyomtató>");
      APrinter = QStringLiteral("Nyomtató 1");
      return NyomtatoOK;
    };
    // The partner check is replaced by one that passes, so a closing in these tests cannot be held
    // up by the partner's data.
    if (Tdm_SZAMLA *dm = w->DataModule())
      dm->PartnerCheck = [](Tdm_SZAMLA &, QString &) { return true; };
    return w;
  }
  // Copies the issue date and the direction as they are stored now, so a test that changes the
  // date must do so before calling this. Number, year and partner stay unset; a test that depends
  // on them fills them in itself.
  TSzamlaData Pick(int AId)
  {
    TSzamlaData d;
    d.SZAMLA_ID = AId;
    d.SZ_KELTE = Value(QStringLiteral("select SZ_KELTE from SZAMLAK where SZAMLA_ID = %1").arg(AId).toUtf8().constData()).AsDateTime();
    d.IRANY = Int(QStringLiteral("select IRANY from SZAMLAK where SZAMLA_ID = %1").arg(AId));
    return d;
  }
  // Adds one line of net 100 plus VAT 27, together 127, which matches the payable amount of the
  // invoices that are closed in these tests.
  void Line(int ASzamla)
  {
    Exec(QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, FOGYAR, SZLA_AR, "
                        "MENNYISEG, MEEGYS_ID, NETTO, AFA, BRUTTO) values (gen_id(GEN_SZAMLATETEL_ID, 1), %1, 'Áru', 9, "
                        "100, 100, 1, 1, 100, 27, 127)")
             .arg(ASzamla)
             .toUtf8()
             .constData());
  }

private:
  std::unique_ptr<TGlobalInvoiceConfig> FInvoiceConfig;
};

TEST_F(SzamlakMuveletekWindow, GroupClosingWorksInIssueDateOrderLogsAFailureAndGoesOn)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  for (int id : {740, 741, 742}) {
    AddInvoice({.Id = id, .Fizetendo = "127", .Lezarva = false});
    Line(id);
  }
  // Gives the highest id the earliest day, so the expected order cannot come from sorting by id.
  // The dates change before Pick reads them further down.
  Exec("update SZAMLAK set SZ_KELTE = dateadd(-1 day to current_date), SZ_TELJIDO = dateadd(-1 day to current_date) "
       "where SZAMLA_ID = 742");
  auto w = Window<Tfrm_SZAMLAK>();
  Tdm_SZAMLA &dm = *w->DataModule();
  Answers = {true, true, true}; // the earlier issue date is asked about
  QList<int> order;
  // Runs during the closing of each invoice and takes the id from the data module's current row.
  // The id is noted before the exception is raised, so the failing invoice appears in the order as
  // well.
  dm.SendOuterEvent = [&](zef::TzefTransaction *) {
    const int id = dm.uds_Szamla()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger();
    order << id;
    if (id == 740)
      ZEF_RAISE(EORVENAException, QStringLiteral("Próba\r\nhiba"));
  };
  Exec("update TELEPHELYEK set KOZPONT = 1");
  Picked = {Pick(741), Pick(740), Pick(742)};
  w->oe_GROUPEDCLOSURE();
  ASSERT_EQ(PickParams.size(), 1);
  EXPECT_EQ(PickParams[0].Szamla_Lezarva, TTreeBool::tbFalse);
  EXPECT_TRUE(PickParams[0].SzamlazasTiltva);
  // Picked as 741, 740, 742. Yesterday's 742 comes first, then today's two by id, so the failing
  // 740 sits in the middle and 741 proves that the loop goes on after a failure.
  EXPECT_EQ(order, (QList<int>{742, 740, 741}));
  EXPECT_EQ(Int("select count(*) from SZAMLAK where SZAMLA_ID in (741, 742) and LEZARVA = 1"), 2);
  EXPECT_EQ(Int("select LEZARVA from SZAMLAK where SZAMLA_ID = 740"), 0);
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_EQ(Messages[0], QStringLiteral("<nyomtató>")) << "no printer settings: the dialog is asked once";
  const QString summary = Messages.last();
  EXPECT_TRUE(summary.startsWith(QStringLiteral("Csoportos számlalezárás során létrejött üzenetek:\r\n - [")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("] ... Nem várt probléma! A felmerült problémáról értesítse a fejlesztőket. ... Próba hiba")))
      << summary.toStdString();
  EXPECT_TRUE(summary.endsWith(QStringLiteral("\r\n2 darab számla lezárása sikeresen végrehajtva."))) << summary.toStdString();
  // Only the failed invoice leaves a log row. This fits the count in the last sentence of the
  // summary: 3 invoices less 1 row are 2 closed ones.
  EXPECT_EQ(summary.count(QStringLiteral(" - [")), 1);
}

TEST_F(SzamlakMuveletekWindow, GroupClosingAllSuccessfulAndThePrinterDialogCancel)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  for (int id : {750, 751}) {
    AddInvoice({.Id = id, .Fizetendo = "127", .Lezarva = false});
    Line(id);
  }
  auto w = Window<Tfrm_SZAMLAK>();
  Picked = {Pick(750), Pick(751)};
  // Without printer settings the printer dialog is asked: Cancel ends before anything is closed.
  NyomtatoOK = false;
  w->oe_GROUPEDCLOSURE();
  // The marker is the only entry, so after Cancel not even a summary is shown.
  EXPECT_EQ(Messages, QStringList{QStringLiteral("<nyomtató>")});
  EXPECT_EQ(Int("select count(*) from SZAMLAK where SZAMLA_ID in (750, 751) and LEZARVA = 1"), 0);

  // A printer set without the dialog switch: no dialog; every closing succeeds.
  TGlobalConfig::Instance().InvoiceConfig = std::make_unique<TGlobalInvoiceConfig>();
  TGlobalInvoiceConfig &inv = *TGlobalConfig::Instance().InvoiceConfig;
  // The parts of the configuration are created only where they are missing, so the test works
  // whether or not the constructor makes them. The objects live until TearDown puts the saved
  // configuration back.
  if (!inv.InvoicePrinterConfig)
    inv.InvoicePrinterConfig = std::make_unique<TInvoicePrinterConfig>();
  if (!inv.InvoicePrinterConfig->InvoicePrinter)
    inv.InvoicePrinterConfig->InvoicePrinter = std::make_unique<TPrinterConfig>();
  inv.InvoicePrinterConfig->InvoicePrinter->Printer = QStringLiteral("Nyomtató 1");
  inv.InvoicePrinterConfig->InvoicePrinter->ShowPrintDialog = false;
  Messages.clear();
  // NyomtatoOK is still false here. Were the dialog asked after all, the run would be cancelled,
  // so the two closings below also show that the stored printer was enough.
  w->oe_GROUPEDCLOSURE();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("2 darab számla lezárása sikeresen végrehajtva.")});
  EXPECT_EQ(Int("select count(*) from SZAMLAK where SZAMLA_ID in (750, 751) and LEZARVA = 1"), 2);
}

TEST_F(SzamlakMuveletekWindow, StornoCopyAndCorrectionFromTheList)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddInvoice({.Id = 760, .Fizetendo = "127", .Lezarva = false});
  Line(760);
  auto w = Window<Tfrm_SZAMLAK>();
  Tdm_SZAMLA &dm = *w->DataModule();
  ASSERT_TRUE(Goto(*w, 760));
  QString info, msg;
  ASSERT_EQ(dm.SzamlaLezar(info, msg, nullptr), TSzamlaCloseResult::scrSuccess) << msg.toStdString();
  // The closing has changed the row, so the list is read again and positioned on the invoice
  // before the number is taken from it. The number is needed for the expected question texts.
  w->seg_SZAMLA->RefreshKeepingPosition();
  ASSERT_TRUE(Goto(*w, 760));
  const QString szam = dm.uds_Szamla()->FieldByName(QStringLiteral("SZAMLASZAM")).AsString();
  QStringList kerdesek;
  QList<bool> memok;
  bool igen = false;
  // Fills in a reason on either answer and returns igen, which is captured by reference. The test
  // can therefore switch from No to Yes between two triggers without installing another hook.
  w->StornoKerdes = [&](const QString &AText, bool AMemo, QString &AOka) {
    kerdesek << AText;
    memok << AMemo;
    AOka = QStringLiteral("Téves");
    return igen;
  };
  // Stands in for the edit dialog and reports that it was accepted, so the correction and the copy
  // run to their end without a window.
  TSzamlaEditors::Instance().Edit = [](QWidget *, Tdm_SZAMLA &, TSzamlaEditMode) { return true; };

  // Correction first: asked, made, and the dialog opens on it.
  Answers = {true};
  w->a_HELYESBIT->trigger();
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_EQ(Questions[0], QStringLiteral("Valóban helyesbíti a \"%1\" számú bizonylatot?").arg(szam));
  // After the command the data module stands on the new correction and no longer on invoice 760,
  // which is how its id is learned.
  const int helyesbito = dm.uds_Szamla()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger();
  EXPECT_EQ(Int(QStringLiteral("select SZAMLAJELLEG_ID from SZAMLAK where SZAMLA_ID = %1").arg(helyesbito)), 3);
  // Deleting the open correction goes through the segment and clears the session switch.
  Exec(QStringLiteral("delete from SZAMLAK where SZAMLA_ID = %1").arg(helyesbito).toUtf8().constData());
  // The correction was removed by a plain SQL statement that the list knows nothing of, so the
  // list must be read again before going back to invoice 760.
  w->seg_SZAMLA->RefreshKeepingPosition();

  // Copy: asked twice (copy, dates), an open draft.
  ASSERT_TRUE(Goto(*w, 760));
  Questions.clear();
  Answers = {true, false};
  // Counted before the command and compared as a difference, so other open invoices in the
  // database do not matter.
  const int nyitott = Int("select count(*) from SZAMLAK where SZAMLAJELLEG_ID = 1 and LEZARVA = 0");
  w->a_COPY->trigger();
  EXPECT_EQ(Questions, (QStringList{QStringLiteral("Lemásolja a bizonylatot?"),
                                    QStringLiteral("Konvertálja az új bizonylat dátumait a mai dátumnak megfelelően?")}));
  EXPECT_EQ(Int("select count(*) from SZAMLAK where SZAMLAJELLEG_ID = 1 and LEZARVA = 0"), nyitott + 1);

  // Storno: "Sztornó" asks with the memo; No changes nothing, Yes cancels with the reason.
  ASSERT_TRUE(Goto(*w, 760));
  // The text of the delete action depends on the current row, and a closed invoice shows it as a
  // storno. The row must therefore be selected before the text is read or the action triggered.
  EXPECT_EQ(w->a_DB_DELETE->text(), QStringLiteral("Sztornó"));
  w->a_DB_DELETE->trigger();
  ASSERT_EQ(kerdesek.size(), 1);
  EXPECT_EQ(kerdesek[0], QStringLiteral("Valóban sztornózni akarja a \"%1\" számú bizonylatot?").arg(szam));
  EXPECT_EQ(memok, QList<bool>{true});
  EXPECT_EQ(Int("select STORNOZOTT from SZAMLAK where SZAMLA_ID = 760"), 0);
  igen = true;
  ASSERT_TRUE(Goto(*w, 760));
  w->a_DB_DELETE->trigger();
  EXPECT_EQ(Int("select STORNOZOTT from SZAMLAK where SZAMLA_ID = 760"), 1);
  // The storno is a row of its own: kind 2, pointing to the original through ELLENSZAMLA_ID, and
  // it is this row that carries the reason. The original only gets the STORNOZOTT flag.
  EXPECT_EQ(Value("select STORNOZASOKA from SZAMLAK where ELLENSZAMLA_ID = 760 and SZAMLAJELLEG_ID = 2").AsString(),
            QStringLiteral("Téves"));
}

TEST_F(SzamlakMuveletekWindow, EmailGoesThroughItsHookAndThePdfIsOneComposite)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddInvoice({.Id = 770, .Fizetendo = "127"});
  AddInvoice({.Id = 771, .Fizetendo = "254"});
  auto w = Window<Tfrm_SZAMLAK>();
  ASSERT_TRUE(Goto(*w, 770));
  TSzamlaEditors::Instance().SendSzamlakEmail = nullptr;
  w->a_SENDEMAIL->trigger();
  EXPECT_EQ(Messages, QStringList{QStringLiteral("A számla küldése e-mailben ebben a telepítésben még nem érhető el!")});
  QList<QList<int>> sent;
  TSzamlaEditors::Instance().SendSzamlakEmail = [&](QWidget *, const QList<int> &AIds) { sent << AIds; };
  w->a_SENDEMAIL->trigger();
  Picked = {Pick(771), Pick(770)};
  w->a_SENDGROUPEDEMAIL->trigger();
  // The single command passes the id of the current row alone. The group command passes the picked
  // ids in the order of picking, 771 before 770, unlike the PDF below, which sorts them.
  EXPECT_EQ(sent, (QList<QList<int>>{{770}, {771, 770}}));
  EXPECT_EQ(PickParams.last().Szamla_Lezarva, TTreeBool::tbNotUsed);

  // The PDF: sorted by number, every invoice but the last into the composite, the last saves.
  Picked[0].EV = Picked[1].EV = Year;
  // Pick leaves number and year empty, so they are set here. The years are equal and the numbers
  // run against the picked order, so 770 can come first in the PDF only through sorting.
  Picked[0].SZAMLASZAM = QStringLiteral("SZ-771");
  Picked[1].SZAMLASZAM = QStringLiteral("SZ-770");
  QString fajl;
  // Receives the proposed file name and accepts it by returning true, in place of a save dialog.
  w->PdfFajlnev = [&](QString &AName) {
    fajl = AName;
    return true;
  };
  PrintJobs.clear();
  w->a_Szamla_SaveToPDF->trigger();
  EXPECT_EQ(fajl, QStringLiteral("Számlák (2 db) ") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
  ASSERT_EQ(PrintJobs.size(), 2);
  EXPECT_EQ(PrintJobs[0].Mode, zef::report::TReportMode::rmComposite);
  EXPECT_EQ(PrintJobs[0].Value(QStringLiteral("IN_SZAMLA_ID")).AsInteger(), 770);
  EXPECT_EQ(PrintJobs[1].Mode, zef::report::TReportMode::rmToSavePDF);
  EXPECT_EQ(PrintJobs[1].Value(QStringLiteral("IN_SZAMLA_ID")).AsInteger(), 771);
  // The PDF offers only closed invoices in the picker, while the group e-mail above makes no
  // restriction.
  EXPECT_EQ(PickParams.last().Szamla_Lezarva, TTreeBool::tbTrue);
  EXPECT_EQ(w->DataModule()->uds_Szamla()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger(), 770)
      << "the list stays where it was";
}

TEST(SzamlakAkciokHiba, TheDatabasesOwnMessageFormatIsCleanedToo)
{
  // As the database layer reports a refusal of a procedure or a trigger.
  const QString proc = QStringLiteral("exception 1\n-EXP_ORVENA_EXCEPTION\n-A proforma számlából már készült "
                                      "számla!\n-At procedure 'SP_SZAMLAFROMPROFORMA' line: 27, col: 5");
  // Of the database's text only the sentence between the exception's name and the "At procedure"
  // part may reach the user. A message broken over two lines in the source string is one sentence
  // here.
  EXPECT_EQ(TSzamlakAkciok::FormatExceptionMessage(proc, false), QStringLiteral("A proforma számlából már készült számla!"));
  const QString trig = QStringLiteral("exception 1\n-EXP_ORVENA_EXCEPTION\n-Lezárt számla tételei nem módosíthatók!\n-At "
                                      "trigger 'SZAMLATETELEK_BIUD_LEZARVA' line: 9, col: 5");
  EXPECT_EQ(TSzamlakAkciok::FormatExceptionMessage(trig, true), QStringLiteral("Lezárt számla tételei nem módosíthatók!"));
}

TEST_F(SzamlakMuveletekWindow, InvoiceFromAProformaOpensTheDialogAndASecondOneSaysWhy)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddInvoice({.Id = 780, .Fizetendo = "127", .Lezarva = false, .Csoport = 2});
  Line(780);
  Close(780);
  auto w = Window<Tfrm_SZAMLAK>();
  QList<TSzamlaCreateParams> asked;
  w->ProformaValasztas = [&](const TSzamlaCreateParams &AParams) {
    asked << AParams;
    return 780;
  };
  QList<int> edited;
  TSzamlaEditors::Instance().Edit = [&](QWidget *, Tdm_SZAMLA &ADm, TSzamlaEditMode) {
    edited << ADm.uds_Szamla()->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger();
    return true;
  };
  Answers = {false}; // keep the pro-forma's dates
  w->a_SZAMLAFROMPROFORMA->trigger();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].SzamlaClass, TSzamlaClass::scProforma);
  EXPECT_TRUE(asked[0].ProformaToSzamla);
  // The new invoice is found through its link back to the pro-forma. The same link is counted at
  // the end to show that the second attempt created nothing.
  const int uj = Int("select SZAMLA_ID from SZAMLAK where PROFORMASZAMLA_ID = 780");
  ASSERT_GT(uj, 0);
  EXPECT_EQ(edited, QList<int>{uj});
  EXPECT_EQ(Int(QStringLiteral("select SZAMLACSOPORT_ID from SZAMLAK where SZAMLA_ID = %1").arg(uj)), 1);

  Messages.clear();
  Answers = {false};
  w->a_SZAMLAFROMPROFORMA->trigger();
  // The second attempt fails in the database. The user sees the general problem text with the code
  // SZLA04, and under it the database's own sentence freed of its technical lines.
  EXPECT_EQ(Messages, QStringList{TSzamlaCsoportos::NemVartProblema(QStringLiteral("SZLA04")) +
                                  QStringLiteral("\r\nA proforma számlából már készült számla!")});
  EXPECT_EQ(Int("select count(*) from SZAMLAK where PROFORMASZAMLA_ID = 780"), 1);
}

TEST_F(SzamlakMuveletekWindow, GroupPrintingPrintsEachInDateOrderWithTheChosenPrinter)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddInvoice({.Id = 790, .Fizetendo = "127"});
  AddInvoice({.Id = 791, .Fizetendo = "127"});
  Exec("update SZAMLAK set SZ_KELTE = dateadd(-3 day to current_date) where SZAMLA_ID = 791");
  auto w = Window<Tfrm_SZAMLAK>();
  Picked = {Pick(790), Pick(791)};
  PrintJobs.clear();
  w->oe_GROUPEDPRINT();
  EXPECT_EQ(PickParams.last().Szamla_Lezarva, TTreeBool::tbNotUsed);
  ASSERT_EQ(PrintJobs.size(), 2);
  EXPECT_EQ(PrintJobs[0].Value(QStringLiteral("IN_SZAMLA_ID")).AsInteger(), 791);
  EXPECT_EQ(PrintJobs[1].Value(QStringLiteral("IN_SZAMLA_ID")).AsInteger(), 790);
  EXPECT_EQ(PrintJobs[0].Printer, QStringLiteral("Nyomtató 1")) << "the printer of the dialog";
  // Two invoices are printed but the marker appears once: the printer is chosen before the loop
  // and used for the whole group.
  EXPECT_EQ(Messages, (QStringList{QStringLiteral("<nyomtató>"), QStringLiteral("2 darab számla nyomtatása sikeresen végrehajtva.")}));

  // A settled invoice: the storno question says so.
  AddSettlement(790, "100");
  w->seg_SZAMLA->RefreshKeepingPosition();
  ASSERT_TRUE(Goto(*w, 790));
  QStringList kerdesek;
  // Answers No, so invoice 790 is not cancelled; only the wording is of interest. 100 of 127 has
  // been settled, which makes the question name the settlement first.
  w->StornoKerdes = [&](const QString &AText, bool, QString &) {
    kerdesek << AText;
    return false;
  };
  w->a_DB_DELETE->trigger();
  EXPECT_EQ(kerdesek, QStringList{QStringLiteral("Az számla \"SZ-790\" pénzügyileg részben vagy egészben rendezve "
                                                 "van!\r\nValóban sztornózni akarja a bizonylatot?")});
}

} // namespace

#include "common/common_selector.h"
#include "reports/etikettreport.h"
#include "invoicing/test_dm_szamla_pdf.h"

// Address labels: the picker starts with the list's filter and is the pro-forma picker on a
// pro-forma row; the picked invoices' names and billing addresses become one label each,
// printed with the invoice text and caption.
TEST_F(SzamlakMuveletekWindow, LabelsOfPickedInvoicesCarryTheirNamesAndBillingAddresses)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddInvoice({.Id = 780, .Fizetendo = "100", .Lezarva = false});
  AddInvoice({.Id = 781, .Fizetendo = "200"});
  AddInvoice({.Id = 782, .Fizetendo = "300", .Lezarva = false, .Csoport = 2});
  Exec("insert into PCIMVALTOZATOK (PCIMVALTOZAT_ID, PCIM_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) "
       "values (9001, 900, '1011', 'Budapest', 'Fő', '12.')");
  Exec("update SZAMLAK set PCIMVALTOZAT_ID = 9001 where SZAMLA_ID in (780, 782)");
  // 780 is closed only after its billing address has been set. 781 gets no address, which provides
  // the label with a name alone, and 782 stays an open pro-forma for the last part.
  Close(780);

  struct TNyomtatas
  {
    QString Xml, Format, Caption;
  };
  QList<TNyomtatas> nyomtatasok;
  QList<std::pair<int, QString>> valasztasok;
  // The picker reads the rows by column name, as it does from the list it opens.
  const auto valaszt = [&](Tfrm_SZAMLAK &AW, QList<int> AIds) {
    // The list of ids and the pointer to the window are captured by value, because the parameters
    // of the outer lambda are gone by the time the hook runs. Everything else refers to locals of
    // the test.
    AW.SzamlaValasztas = [&, AIds, w = &AW](const TSzamlaCreateParams &, int AKind, const QString &AFilter) {
      valasztasok << std::pair{AKind, AFilter};
      QList<TSzamlaData> sorok;
      zef::TzefFiredacQuery &ds = *w->DataModule()->uds_Szamla();
      for (int id : AIds) {
        EXPECT_TRUE(ds.Locate(QStringLiteral("SZAMLA_ID"), Variant(id)));
        TSzamlaData d;
        d.SZAMLA_ID = id;
        d.NEV = ds.FieldByName(QStringLiteral("NEV")).AsString();
        d.IRSZAM = ds.FieldByName(QStringLiteral("IRSZAM")).AsString();
        d.HELYSEG = ds.FieldByName(QStringLiteral("HELYSEG")).AsString();
        d.CIM_UTCAHSZAM = ds.FieldByName(QStringLiteral("CIM_UTCAHSZAM")).AsString();
        sorok << d;
      }
      return sorok;
    };
    AW.EtikettNyomtatas = [&](zef::report::TzefFRXMemTable &AData, const QString &AFormat, const QString &ACaption) {
      nyomtatasok << TNyomtatas{AData.SaveToXML(), AFormat, ACaption};
    };
  };

  auto w = Window<Tfrm_SZAMLAK>();
  ASSERT_TRUE(Goto(*w, 780));
  ASSERT_TRUE(w->a_ETIKETT->isEnabled());
  w->DataModule()->uds_Szamla()->SetFilterSQL(QStringLiteral("S.SZAMLA_ID >= 780"));
  w->DataModule()->uds_Szamla()->ReOpen();
  ASSERT_TRUE(Goto(*w, 780));
  valaszt(*w, {});
  w->a_ETIKETT->trigger(); // nothing picked: nothing printed
  EXPECT_TRUE(nyomtatasok.isEmpty());
  valaszt(*w, {780, 781});
  w->a_ETIKETT->trigger();
  ASSERT_EQ(valasztasok.size(), 2);
  // The call with the empty pick was entry 0, so this is entry 1. The filter must arrive
  // unchanged, so that the picker offers the same range as the list.
  EXPECT_EQ(valasztasok[1], (std::pair{int(TKnowSelectorForm::ksfSzamlak), QStringLiteral("S.SZAMLA_ID >= 780")}));
  ASSERT_EQ(nyomtatasok.size(), 1);
  EXPECT_EQ(nyomtatasok[0].Caption, QStringLiteral("Számla etikett"));
  EXPECT_EQ(nyomtatasok[0].Format, QStringLiteral("<b>[NEV]</b>\r\n\r\n[HELYSEG]\r\n[FULL_CIM]\r\n\r\n[IRSZAM]"));
  ASSERT_EQ(w->mt_EtikettLista.RecordCount(), 2);
  const std::pair<const char *, int> mezok[] = {{"NEV", 100}, {"IRSZAM", 10}, {"HELYSEG", 50}, {"FULL_CIM", 82}};
  for (const auto &[nev, meret] : mezok) {
    const zef::TzefField *f = w->mt_EtikettLista.FindField(QString::fromLatin1(nev));
    ASSERT_NE(f, nullptr) << nev;
    EXPECT_EQ(f->Size(), meret) << nev;
  }

  // The labels as printed: the bold name, the place, the street part, the postal code; an
  // invoice without a billing address has its name alone.
  zef::report::TzefReport r;
  r.DatabaseController = Controller.get();
  ASSERT_TRUE(r.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/ETIKETT.xml")));
  // Makes a quoted literal with inner quotes doubled, so a'b becomes 'a''b'. The XML and the
  // format may contain quotes, which would otherwise end the text too early.
  const auto quoted = [](const QString &AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; };
  r.SetVariable(QStringLiteral("IN_ETIKETT_ID"), QStringLiteral("1"));
  r.SetVariable(QStringLiteral("IN_DATA_XML"), quoted(nyomtatasok[0].Xml));
  r.SetVariable(QStringLiteral("IN_TEXT_FORMAT"), quoted(nyomtatasok[0].Format));
  r.OnPrepareReport = [this](zef::report::TzefReport *ASender, const QString &) {
    zef::report::PrepareEtikettReport(*ASender, Controller.get());
  };
  ASSERT_TRUE(r.PrepareReport());
  const QString text = invoicingtest::PdfText(r, QStringLiteral("szamla-etikett"));
  // Both labels name the partner, but only 780 has a billing address, hence two names and one
  // "Budapest".
  EXPECT_EQ(text.count(QStringLiteral("Vevő Kft.")), 2) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("Budapest")), 1) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Fő 12."))) << text.toStdString();
  // The street part leaves an empty part out and marks the staircase and the door.
  Exec("update PCIMVALTOZATOK set EPULET = 'B', LEPCSOHAZ = '2', EMELET = '3', AJTO = '4' where PCIMVALTOZAT_ID = 9001");
  w->DataModule()->uds_Szamla()->ReOpen();
  ASSERT_TRUE(w->DataModule()->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), Variant(780)));
  // The parts follow as street, house number, building, staircase with "lh.", floor, and the door
  // after a slash. The labels were rendered before this change, so the checks on their text are
  // not affected by it.
  EXPECT_EQ(w->DataModule()->uds_Szamla()->FieldByName(QStringLiteral("CIM_UTCAHSZAM")).AsString(),
            QStringLiteral("Fő 12. B 2 lh. 3 /4"));
  EXPECT_TRUE(text.contains(QStringLiteral("1011"))) << text.toStdString();

  // On a pro-forma row the pro-forma picker.
  auto pw = Window<Tfrm_PROFORMASZAMLAK>();
  ASSERT_TRUE(Goto(*pw, 782));
  valaszt(*pw, {782});
  pw->a_ETIKETT->trigger();
  ASSERT_EQ(valasztasok.size(), 3);
  EXPECT_EQ(valasztasok[2].first, int(TKnowSelectorForm::ksfProformaszamla));
  ASSERT_EQ(nyomtatasok.size(), 2);
  EXPECT_EQ(pw->mt_EtikettLista.RecordCount(), 1);
}
