// Printing beyond the plain invoice: the customs-tariff summary of export invoices, the
// report-mode print, the petty-cash printer, the layouts and languages of an invoice type,
// and the delivery-note, layout-2 and customs-tariff templates rendered to PDF.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"

#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "invoicing/test_dm_szamla_pdf.h"

#include <QStandardPaths>

using invoicingtest::InvoiceDbTest;
using zef::Variant;
using zef::report::TReportMode;

namespace {

// The fixture posts one two-line invoice per test and gives each test SQL shortcuts to change its
// type, nature and classification. Two configuration singletons outlive a test, so their contents
// are copied aside before the body runs and put back afterwards.
class SzamlaNyomtatas : public InvoiceDbTest
{
protected:
  std::unique_ptr<Tdm_SZAMLA> M;
  TGlobalInvoiceConfig SavedGlobal;
  TFinancialDocConfig SavedFin;

  void SetUp() override
  {
    // The base set-up comes first because the statements below already need its database. The
    // copies are taken before a test body can change a setting.
    InvoiceDbTest::SetUp();
    SavedGlobal.Assign(*TGlobalConfig::Instance().InvoiceConfig);
    SavedFin.Assign(*TFirmConfig::Instance().FinancialDocConfig);
    // "update or insert" works whether or not the row is already there. Tests refer to these rows
    // by id: language 2 has CID 1033, language 3 has CID 1031, and layout 2 prints as SZAMLA2.
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (2, 'Angol', 1033) matching (NYELV_ID)");
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (3, 'Német', 1031) matching (NYELV_ID)");
    Exec("update or insert into FORMATUMOK (FORMATUM_ID, MEGNEVEZES, FORM) values (2, 'Modern számla', 'SZAMLA2') "
         "matching (FORMATUM_ID)");
    Exec("update or insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) values "
         "(9001, 0, '73181595', 'Csavarok és csapszegek') matching (AZONOSITO, TIPUS)");
    M = Module();
    NewInvoice(*M);
    // The two lines get different net amounts, 1000 x 2 = 2000 and 250 x 1 = 250. NETTO then
    // serves as the key by which later SQL picks out one line.
    AddLine(*M, "1000", "0", "2", AfaKulcs::Afa27);
    AddLine(*M, "250", "0", "1", AfaKulcs::Afa27);
    M->PostSzamla(true, false);
  }
  void TearDown() override
  {
    // The module has to go before the base tears down. Left to the member's destructor, it would
    // be destroyed only after TearDown had finished.
    M.reset();
    TGlobalConfig::Instance().InvoiceConfig->Assign(SavedGlobal);
    TFirmConfig::Instance().FinancialDocConfig->Assign(SavedFin);
    InvoiceDbTest::TearDown();
  }
  int Id() { return Field(*M, "SZAMLA_ID").AsInteger(); }
  // Classifies or declassifies just the 2000 line; the 250 line is never touched. The unit weights
  // are written in both cases, so only the classification differs. The update goes straight to the
  // table, past the datasets M has open.
  void Classify(bool AOn)
  {
    Controller->ExecSQL(QStringLiteral("update SZAMLATETELEK set BESOROLASIREND_ID = %1, N_SULY = 0.25, B_SULY = 0.3 "
                                       "where SZAMLA_ID = %2 and NETTO = 2000")
                            .arg(AOn ? QStringLiteral("9001") : QStringLiteral("null"))
                            .arg(Id()));
  }
  // Rewrites type and nature directly in the table. In the cases below, type 1 is domestic and 3
  // export, while nature 1 is a plain invoice, 2 a storno and 3 a correction. M's current row does
  // not follow until it is refreshed.
  void Kind(int ATipus, int AJelleg)
  {
    Controller->ExecSQL(QStringLiteral("update SZAMLAK set SZAMLATIPUS_ID = %1, SZAMLAJELLEG_ID = %2 where SZAMLA_ID = %3")
                            .arg(ATipus)
                            .arg(AJelleg)
                            .arg(Id()));
  }
};

// An export invoice's print adds the customs-tariff summary when its lines are classified,
// as the installation's setting says: always, never, or when the user wants it.
TEST_F(SzamlaNyomtatas, CustomsTariffSummaryOfExportInvoices)
{
  TGlobalInvoiceConfig &g = *TGlobalConfig::Instance().InvoiceConfig;
  // A count other than 1 shows that the summary's copies come from this setting and not from a
  // default.
  g.DutyTariffCopy = 2;
  const struct
  {
    int Tipus, Jelleg;
    bool Besorolt;
    TBizConvert Mode;
    // The reply queued for a question. It matters only with bcQuestion and a classified export
    // invoice; elsewhere Questions is 0 and the reply goes unused.
    bool Answer;
    int Questions;
    int Copies; // of SZAMLA_VTSZ; 0: not printed
  } cases[] = {
      {3, 1, true, TBizConvert::bcYes, false, 0, 2},
      {3, 3, true, TBizConvert::bcYes, false, 0, 2},      // a correction too
      {3, 2, true, TBizConvert::bcYes, false, 0, 0},      // a storno does not
      {1, 1, true, TBizConvert::bcYes, false, 0, 0},      // a domestic invoice does not
      {3, 1, false, TBizConvert::bcYes, false, 0, 0},     // nothing classified
      {3, 1, true, TBizConvert::bcNo, false, 0, 0},
      {3, 1, true, TBizConvert::bcQuestion, true, 1, 2},
      {3, 1, true, TBizConvert::bcQuestion, false, 1, 0}, // No prints the invoice alone
      {3, 1, false, TBizConvert::bcQuestion, true, 0, 0}, // nothing to ask about
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(n++);
    Kind(c.Tipus, c.Jelleg);
    Classify(c.Besorolt);
    g.DutyTariff = c.Mode;
    // Both recordings are emptied for each case, so the counts below belong to a single
    // PrintSzamla call.
    Questions.clear();
    PrintJobs.clear();
    // Assigning the whole list also discards a reply that the previous case never used.
    Answers = {c.Answer};
    M->PrintSzamla(false, true, Id(), false, true, QStringLiteral("SZAMLA"), QStringLiteral("x"), false, nullptr);
    // Exactly one job is expected even when the summary is added, since the summary travels as a
    // second report in the same job. The assertion also protects the indexing below.
    ASSERT_EQ(PrintJobs.size(), 1);
    EXPECT_EQ(Questions.size(), c.Questions);
    if (c.Questions) {
      EXPECT_EQ(Questions[0], QStringLiteral("Kinyomtatja a vámtarifa összesítőt?"));
    }
    const TSzamlaPrintJob &j = PrintJobs[0];
    if (c.Copies) {
      // Reports and Pld run in parallel: the invoice comes first, then the summary, so Pld[1] is
      // the summary's copy count, 2 here.
      EXPECT_EQ(j.Reports, (QStringList{QStringLiteral("SZAMLA"), QStringLiteral("SZAMLA_VTSZ")}));
      ASSERT_EQ(j.Pld.size(), 2u);
      EXPECT_EQ(j.Pld[1], c.Copies);
    } else {
      EXPECT_EQ(j.Reports, QStringList{QStringLiteral("SZAMLA")});
      EXPECT_EQ(j.Pld.size(), 1u);
    }
  }
}

// The print of the current invoice in a report mode: one copy of each report, no printer,
// the summary only when asked for and there is something to summarise.
TEST_F(SzamlaNyomtatas, ReportModePrintOfTheCurrentInvoice)
{
  Kind(3, 1);
  Classify(true);
  // Kind changed the row by SQL. PrintReport takes no invoice id and works on the current record,
  // so that record must be reread first.
  M->uds_Szamla()->RefreshRecord();
  // The first call selects the delivery note and asks for the summary with its fourth argument.
  // The second prints the invoice and does not ask, so it gets no summary although the lines are
  // still classified.
  M->PrintReport(true, false, TReportMode::rmToSavePDF, true, QStringLiteral("Export"));
  M->PrintReport(false, true, TReportMode::rmBrowse, false, QStringLiteral("Előnézet"));
  // The third call does ask for the summary, but by then nothing is classified, so SZAMLA is
  // expected alone.
  Classify(false);
  M->PrintReport(false, true, TReportMode::rmToSavePDF, true, QStringLiteral("E-mail"));
  ASSERT_EQ(PrintJobs.size(), 3);
  const struct
  {
    QStringList Reports;
    TReportMode Mode;
    bool Hiteles;
    QString Caption;
  } expected[] = {
      {{QStringLiteral("SZAMLA_SZALL"), QStringLiteral("SZAMLA_VTSZ")}, TReportMode::rmToSavePDF, true, QStringLiteral("Export")},
      {{QStringLiteral("SZAMLA")}, TReportMode::rmBrowse, false, QStringLiteral("Előnézet")},
      {{QStringLiteral("SZAMLA")}, TReportMode::rmToSavePDF, false, QStringLiteral("E-mail")},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TSzamlaPrintJob &j = PrintJobs[i];
    EXPECT_EQ(j.Reports, expected[i].Reports);
    // The parentheses matter: they build as many ones as there are reports, {1, 1} for the first
    // job. Braces would make a list of the two values instead.
    EXPECT_EQ(j.Pld, std::vector<int16_t>(size_t(expected[i].Reports.size()), 1));
    EXPECT_EQ(j.Mode, expected[i].Mode);
    EXPECT_EQ(j.Caption, expected[i].Caption);
    EXPECT_TRUE(j.Printer.isEmpty());
    EXPECT_FALSE(j.ShowDialog);
    EXPECT_EQ(j.Value(QStringLiteral("IN_SZAMLA_ID")).AsInteger(), Id());
    EXPECT_EQ(j.Value(QStringLiteral("IN_PLD")).AsInteger(), 1);
    EXPECT_FALSE(j.Value(QStringLiteral("IN_ORIGINAL")).AsBoolean());
    EXPECT_EQ(j.Value(QStringLiteral("IN_HITELES")).AsBoolean(), expected[i].Hiteles);
    // The fixed total also catches a variable that is added or dropped without being checked by
    // name above.
    EXPECT_EQ(j.Variables.size(), 14);
  }
  // An incoming invoice exported keeps its own report, not the outgoing layout.
  SzamlaCreateParams.Bejovo = true;
  // The incoming flag is set before this second module is created; M remains the outgoing one.
  auto be = Module();
  NewInvoice(*be);
  be->PrintReport(false, true, TReportMode::rmToSavePDF, false, QStringLiteral("Bejövő"));
  // The job list was not cleared, so the new job is the last one, after the three outgoing ones.
  EXPECT_EQ(PrintJobs.back().Reports, QStringList{QStringLiteral("SZAMLABE")});
}

// The petty-cash printer: the user's own when the user overrides it, else the installation's.
TEST_F(SzamlaNyomtatas, PettyCashPrinterFollowsTheUsersOverride)
{
  // These printer settings are not among those the fixture saves, so the test keeps its own copies
  // and restores them itself.
  TPettyCashPrinterConfig &global = TGlobalConfig::Instance().PettyCashPrinterConfig();
  TAppconfig &app = TAppconfig::Instance();
  if (!app.PettyCashPrinterConfig)
    app.PettyCashPrinterConfig = std::make_unique<TUserPettyCashPrinterConfig>();
  TPrinterConfig savedGlobal, savedUser;
  savedGlobal.Assign(*global.PettyCashPrinter);
  savedUser.Assign(*app.PettyCashPrinterConfig->PettyCashPrinter);
  const bool savedOverride = app.PettyCashPrinterConfig->PettyCashPrinterOverride;
  // Printer, copies and dialog flag all differ between the two sources, so a value taken from the
  // wrong one shows up in each check.
  global.PettyCashPrinter->Printer = QStringLiteral("Pénztár nyomtató");
  global.PettyCashPrinter->Copy = 2;
  global.PettyCashPrinter->ShowPrintDialog = false;
  app.PettyCashPrinterConfig->PettyCashPrinter->Printer = QStringLiteral("Saját pénztár");
  app.PettyCashPrinterConfig->PettyCashPrinter->Copy = 1;
  app.PettyCashPrinterConfig->PettyCashPrinter->ShowPrintDialog = true;
  for (bool over : {false, true}) {
    app.PettyCashPrinterConfig->PettyCashPrinterOverride = over;
    QString printer;
    int pld = 0;
    // The outputs start from values that cannot be right: an empty name, 0 copies and the opposite
    // of the expected flag. A GetPrinterData_HP that left one unset would fail.
    bool dialog = !over;
    M->GetPrinterData_HP(printer, pld, dialog);
    EXPECT_EQ(printer, over ? QStringLiteral("Saját pénztár") : QStringLiteral("Pénztár nyomtató"));
    EXPECT_EQ(pld, over ? 1 : 2);
    EXPECT_EQ(dialog, over);
  }
  // The checks above are EXPECTs, which do not leave the function on failure, so the restore is
  // still reached.
  global.PettyCashPrinter->Assign(savedGlobal);
  app.PettyCashPrinterConfig->PettyCashPrinter->Assign(savedUser);
  app.PettyCashPrinterConfig->PettyCashPrinterOverride = savedOverride;
}

// Each invoice type takes the firm's layout and languages of its kind, repaired in memory:
// no first language means Hungarian, a second equal to the first means none.
TEST_F(SzamlaNyomtatas, LayoutAndLanguagesOfTheInvoiceType)
{
  TFinancialDocConfig &fin = *TFirmConfig::Instance().FinancialDocConfig;
  // Type 1 gets a setting that needs no repair: classic layout, languages 1 and 2. Type 4 is
  // expected to end up with the same values.
  fin.FormInvoiceInternal->Set(TInvoiceFormat::ifClassic, 1, 2);
  fin.FormInvoiceEU->Format = TInvoiceFormat::ifModern;
  // Both repairs apply in turn here: Language1 goes from 0 to 1, and Language2, being 1, now
  // equals it and is dropped. Checking for equal languages first would miss this, as 0 and 1
  // differ.
  fin.FormInvoiceEU->Language1 = 0;
  fin.FormInvoiceEU->Language2 = 1;
  fin.FormInvoiceEXP->Format = TInvoiceFormat::ifModern;
  // Only the second repair applies: 3 and 3 become 3 and none.
  fin.FormInvoiceEXP->Language1 = 3;
  fin.FormInvoiceEXP->Language2 = 3;
  const struct
  {
    int Tipus, Formatum, Nyelv1;
    Variant Nyelv2;
  } cases[] = {
      {1, 1, 1, Variant(2)},
      {2, 2, 1, Variant::Null()}, // Language1 0 and Language2 1
      {3, 2, 3, Variant::Null()},
      {4, 1, 1, Variant(2)}, // any other type: the domestic setting
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Tipus);
    // Not editing: straight into the database.
    M->SetSzamlaFormatumFromParam(c.Tipus);
    M->Commit();
    EXPECT_EQ(Int(QStringLiteral("select FORMATUM_ID from SZAMLAK where SZAMLA_ID = %1").arg(Id())), c.Formatum);
    EXPECT_EQ(Int(QStringLiteral("select NYELV1_ID from SZAMLAK where SZAMLA_ID = %1").arg(Id())), c.Nyelv1);
    // A null second language is read as 0, which is not the id of a language used here, so both
    // outcomes compare as integers.
    EXPECT_EQ(Int(QStringLiteral("select coalesce(NYELV2_ID, 0) from SZAMLAK where SZAMLA_ID = %1").arg(Id())),
              c.Nyelv2.IsNull() ? 0 : c.Nyelv2.AsInteger());
    EXPECT_EQ(M->GetSzamlaFormatum(), c.Formatum == 2 ? QStringLiteral("SZAMLA2") : QStringLiteral("SZAMLA"));
  }
  // The repair is written back into the configuration object: 0 and 1 have become 1 and 0.
  EXPECT_EQ(fin.FormInvoiceEU->Language1, 1);
  EXPECT_EQ(fin.FormInvoiceEU->Language2, 0);
  // Editing: the type's change sets them on the row, and the layout prints with its report.
  M->uds_Szamla()->Edit();
  // The loop ended on type 4, leaving layout 1 with languages 1 and 2. Setting type 3 must
  // therefore change all three fields.
  Field(*M, "SZAMLATIPUS_ID").SetAsInteger(3);
  EXPECT_EQ(Field(*M, "FORMATUM_ID").AsInteger(), 2);
  EXPECT_EQ(Field(*M, "NYELV1_ID").AsInteger(), 3);
  EXPECT_TRUE(Field(*M, "NYELV2_ID").IsNull());
  M->PostSzamla(true, false);
  PrintJobs.clear();
  M->PrintDirect(nullptr);
  ASSERT_EQ(PrintJobs.size(), 1);
  EXPECT_EQ(PrintJobs[0].Reports.first(), QStringLiteral("SZAMLA2"));
  // The report receives the language's CID, 1031 for language 3, and not its id.
  EXPECT_EQ(PrintJobs[0].Value(QStringLiteral("IN_LANGUAGE1")).AsString(), QStringLiteral("1031"));
}

// The layout change brings the lines' second-language descriptions in line: the product's
// translation, else its invoice name; none without a second language.
TEST_F(SzamlaNyomtatas, LayoutChangeRewritesSecondLanguageDescriptions)
{
  // Name and invoice name differ on purpose, so the fallback to 'Csavar M8' cannot be confused
  // with 'Csavar'.
  Controller->ExecSQL(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, SZAMLANEV, CIKKSZAM, "
                                     "AFAKULCS_ID, FOGYAR, SZOLGALTATAS, MEEGYS1_ID, MODOSITOTTA_ID) values (83, %1, "
                                     "'Csavar', 'Csavar M8', 'CS-83', 9, 10, 1, 1, 1)")
                          .arg(FirmID));
  // Only language 2 has a translation for product 83; language 3 has to fall back.
  Exec("insert into NYELV_SZOVEGEK (NYELV_ID, TABLE_ID, PRKEY, FIELD_ID, SZOVEG) values (2, 3, 83, 1, 'Screw M8')");
  zef::TzefDataSet &t = *M->uds_TETELEK();
  t.Append();
  t.FieldByName(QStringLiteral("TERMEK_ID")).SetAsInteger(83);
  t.Post();
  M->Commit();
  // The free-text line is the one without a product. Its hand-written text must survive all three
  // changes below.
  Exec("update SZAMLATETELEK set MEGNEVEZES_IDEGEN = 'Kézi' where TERMEK_ID is null and NETTO = 250");
  // A null description reads as '-', which keeps it apart from an empty text.
  const QString sql = QStringLiteral("select coalesce(MEGNEVEZES_IDEGEN, '-') from SZAMLATETELEK where TERMEK_ID = 83");
  const struct
  {
    int Nyelv2; // 0: none
    const char *Idegen;
  } cases[] = {{2, "Screw M8"}, {3, "Csavar M8"}, {0, "-"}};
  // The cases build on each other: each starts with the text the previous one stored, so a change
  // that rewrote nothing would leave the old text and fail.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Nyelv2);
    M->uds_Szamla()->Edit();
    if (c.Nyelv2)
      Field(*M, "NYELV2_ID").SetAsInteger(c.Nyelv2);
    else
      Field(*M, "NYELV2_ID").Clear();
    M->ForamtumChange(true);
    // The change must leave the invoice in edit mode; it is PostSzamla that stores it, and the
    // description is read from the table only afterwards.
    EXPECT_TRUE(M->uds_Szamla()->IsEditing());
    M->PostSzamla(true, false);
    EXPECT_EQ(Value(sql.toUtf8().constData()).AsString(), QString::fromUtf8(c.Idegen));
  }
  // A free-text line keeps what the user wrote.
  EXPECT_EQ(Value("select MEGNEVEZES_IDEGEN from SZAMLATETELEK where NETTO = 250").AsString(), QStringLiteral("Kézi"));
}

// The delivery note, layout 2 and the customs-tariff summary print the closed invoice's data.
TEST_F(SzamlaNyomtatas, TemplatesPrintTheClosedInvoice)
{
  Exec("update SZAMLATETELEK set MEGNEVEZES = 'Csavarhúzó készlet' where NETTO = 2000");
  Exec("update SZAMLATETELEK set MEGNEVEZES = 'Fúrószár' where NETTO = 250");
  // Only the 2000 line is classified, which is why the tariff summary below must not mention the
  // other line, 'Fúrószár'.
  Classify(true);
  QString info, message;
  // Print is emptied before closing; this test renders the templates itself further down.
  M->Print = nullptr;
  const TSzamlaCloseResult r = M->SzamlaLezar(info, message, nullptr);
  ASSERT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning) << message.toStdString();
  const QString szam = Field(*M, "SZAMLASZAM").AsString();
  // An empty number would be found in any text, and the checks for it below would prove nothing.
  ASSERT_FALSE(szam.isEmpty());
  const zef::Currency netto = Money(QStringLiteral("select NETTO from SZAMLAK where SZAMLA_ID = %1").arg(Id()));
  const zef::Currency brutto = Money(QStringLiteral("select BRUTTO from SZAMLAK where SZAMLA_ID = %1").arg(Id()));
  // Formats amounts as the templates print them, with a decimal comma and spaces between
  // thousands: the net total 2000 + 250 appears as 2 250,00.
  auto money = [](zef::Currency AValue) { return AValue.ToString(2, QLatin1Char(','), QLatin1Char(' ')); };

  const struct
  {
    const char *Report;
    // These texts must appear in this sequence, so a block printed in the wrong place fails too.
    // Those in Absent may appear nowhere; for the delivery notes that covers the payable label.
    QStringList InOrder;
    QStringList Absent;
  } cases[] = {
      {"SZAMLA_SZALL",
       {QStringLiteral("SZÁLLÍTÓLEVÉL"), szam, QStringLiteral("Szállító"), QStringLiteral("Vevő Kft."),
        QStringLiteral("Csavarhúzó készlet"), QStringLiteral("Fúrószár"), QStringLiteral("Átvevő")},
       {QStringLiteral("Fizetendő"), money(netto)}},
      {"SZAMLA2_SZALL",
       {QStringLiteral("SZÁLLÍTÓLEVÉL"), szam, QStringLiteral("Vevő Kft."), QStringLiteral("Fúrószár")},
       {QStringLiteral("Fizetendő")}},
      {"SZAMLA2",
       {QStringLiteral("Számla"), szam, QStringLiteral("VEVŐ"), QStringLiteral("Vevő Kft."),
        QStringLiteral("Csavarhúzó készlet"), QStringLiteral("Fúrószár"), QStringLiteral("Nettó összesen:"),
        money(netto), QStringLiteral("Fizetendő összesen:"), money(brutto)},
       {}},
      {"SZAMLA_VTSZ",
       {QStringLiteral("VÁMTARIFA ÖSSZESÍTŐ"), szam, QStringLiteral("Vevő Kft."), QStringLiteral("73181595"),
        QStringLiteral("Csavarok és csapszegek"), QStringLiteral("0,500"), QStringLiteral("0,600"),
        QStringLiteral("2 000,00"), QStringLiteral("Számla nettó összesen:"), money(netto)},
       {QStringLiteral("Fúrószár")}},
  };
  // Reading the PDF's text needs an external tool. Without it the loop still prepares each
  // template, so one that fails to load is caught anyway.
  const bool pdftotext = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Report);
    zef::report::TzefReport report;
    ASSERT_TRUE(invoicingtest::PrepareInvoiceTemplate(QString::fromLatin1(c.Report), Controller.get(), Id(), report));
    if (!pdftotext)
      continue;
    const QString text = invoicingtest::PdfText(report, QString::fromLatin1(c.Report));
    // For the summary, the expected weights are unit weight times quantity: 0.25 x 2 = 0,500 net
    // and 0.3 x 2 = 0,600 gross.
    invoicingtest::ExpectInOrder(text, c.InOrder);
    for (const QString &s : c.Absent)
      EXPECT_FALSE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
  }
  // The skip comes after the loop so that the preparation checks have already run, and the result
  // does not pass for a full check of the texts.
  if (!pdftotext)
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
}

} // namespace
