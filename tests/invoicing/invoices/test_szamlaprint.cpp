// Printing an invoice: the report, printer and variables handed to the report manager, and
// the invoice template itself rendered to PDF from a closed invoice.
#include "invoicing/invoicetestdb.h"
#include "registers/money/afakulcsok.h"
#include "invoicing/test_dm_szamla_pdf.h"

#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "reports/reportcatalogue.h"
#include "reports/zefreport.h"
#include "shell/shellsql.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using invoicingtest::InvoiceDbTest;
using zef::Variant;
using zef::report::TReportMode;

namespace {

// The order matters: the closing test compares this list as a whole with the names of the print
// job, so a new variable has to be inserted here at the place where the print adds it.
const QStringList kVariables{
    QStringLiteral("IN_SZAMLA_ID"),          QStringLiteral("IN_PLD"),
    QStringLiteral("IN_ORIGINAL"),           QStringLiteral("IN_HITELES"),
    QStringLiteral("IN_REPORTPATH"),         QStringLiteral("IN_LANGUAGE1"),
    QStringLiteral("IN_LANGUAGE2"),          QStringLiteral("IN_SHOWSZOLGCIKKSZAM"),
    QStringLiteral("IN_SHOWTERMEKCIKKSZAM"), QStringLiteral("IN_SHOWEAN"),
    QStringLiteral("IN_SHOWLINENUMBER"),     QStringLiteral("IN_PAGEMARGIN_BOTTOM"),
    QStringLiteral("IN_PAGEMARGIN_TOP"),     QStringLiteral("IN_TETELMARGIN_BOTTOM")};

// Fixture with one open invoice of two lines and four printers that can be told apart. The prints
// are collected in PrintJobs instead of going to a printer, and the tests look at the jobs or
// render the templates themselves.
class SzamlaPrint : public InvoiceDbTest
{
protected:
  std::unique_ptr<Tdm_SZAMLA> M;
  // Copies of the settings as they were before the test. The configuration objects are shared by
  // the whole process, so TearDown has to write these values back into them.
  TInvoicePrinterConfig SavedGlobal;
  TUserInvoicePrinterConfig SavedUser;

  void SetUp() override
  {
    InvoiceDbTest::SetUp();
    Exec("update NYELVEK set CID = 1038 where NYELV_ID = 1");
    Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES, CID) values (2, 'Angol', 1033) matching (NYELV_ID)");
    TGlobalInvoiceConfig &g = *TGlobalConfig::Instance().InvoiceConfig;
    SavedGlobal.Assign(*g.InvoicePrinterConfig);
    TAppconfig &app = TAppconfig::Instance();
    // The user's configuration may not exist yet. It has to be created before its values are saved
    // and changed below.
    if (!app.InvoicePrinterConfig)
      app.InvoicePrinterConfig = std::make_unique<TUserInvoicePrinterConfig>();
    SavedUser.Assign(*app.InvoicePrinterConfig);
    // The four printers differ in name and number of copies (3, 2, 4 and 5), and the dialog switch
    // differs between the installation's and the user's printer of the same kind. A wrong choice
    // therefore shows in more than one value.
    SetPrinter(*g.InvoicePrinterConfig->InvoicePrinter, "Telepítés számla", 3, false);
    SetPrinter(*g.InvoicePrinterConfig->ProInvoicePrinter, "Telepítés proforma", 2, true);
    SetPrinter(*app.InvoicePrinterConfig->InvoicePrinter, "Saját számla", 4, true);
    SetPrinter(*app.InvoicePrinterConfig->ProInvoicePrinter, "Saját proforma", 5, false);
    Override(false, false);
    M = Module();
    NewInvoice(*M);
    // The lines come to net 2000 (1000 times 2) and 250, together 2250. Later tests find the lines
    // by these two amounts and check the sum, so a change here must be carried over there.
    AddLine(*M, "1000", "0", "2", AfaKulcs::Afa27);
    AddLine(*M, "250", "0", "1", AfaKulcs::Afa27);
    M->PostSzamla(true, false);
  }
  void TearDown() override
  {
    // The data module goes first, while the settings and the database it was built on are still
    // there. Only then are the settings restored and the base class cleaned up.
    M.reset();
    TGlobalConfig::Instance().InvoiceConfig->InvoicePrinterConfig->Assign(SavedGlobal);
    TAppconfig::Instance().InvoicePrinterConfig->Assign(SavedUser);
    InvoiceDbTest::TearDown();
  }
  static void SetPrinter(TPrinterConfig &AConfig, const char *AName, int ACopy, bool ADialog)
  {
    AConfig.Printer = QString::fromUtf8(AName);
    AConfig.Copy = ACopy;
    AConfig.ShowPrintDialog = ADialog;
  }
  // Sets both switches at once, so a test states the full combination and nothing remains from an
  // earlier call.
  static void Override(bool AInvoice, bool AProforma)
  {
    TUserInvoicePrinterConfig &u = *TAppconfig::Instance().InvoicePrinterConfig;
    u.InvoicePrinterOverride = AInvoice;
    u.ProInvoicePrinterOverride = AProforma;
  }
  int Id() { return Field(*M, "SZAMLA_ID").AsInteger(); }
  // Closes the invoice and returns the number it got. A closing with a warning counts as closed
  // too. The check is an EXPECT because the fatal ASSERT form cannot be used in a function that
  // returns a value, so after a failure the caller goes on with whatever number the row holds.
  QString Close()
  {
    QString info, message;
    const TSzamlaCloseResult r = M->SzamlaLezar(info, message, nullptr);
    EXPECT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning) << message.toStdString();
    return Field(*M, "SZAMLASZAM").AsString();
  }
};

// Closing prints the closed invoice once, directly, on the installation's invoice printer,
// with every variable in order.
TEST_F(SzamlaPrint, ClosingPrintsTheInvoiceDirectlyWithItsVariables)
{
  const QString szam = Close();
  ASSERT_FALSE(szam.isEmpty());
  ASSERT_EQ(PrintJobs.size(), 1);
  const TSzamlaPrintJob &j = PrintJobs[0];
  EXPECT_EQ(j.Reports, QStringList{QStringLiteral("SZAMLA")});
  // The 3 copies are those set for the installation's invoice printer; the same number comes back
  // below in IN_PLD.
  EXPECT_EQ(j.Pld, std::vector<int16_t>{3});
  EXPECT_EQ(j.Mode, TReportMode::rmPrint);
  EXPECT_EQ(j.Caption, QStringLiteral("Szamla ") + szam);
  EXPECT_EQ(j.Printer, QStringLiteral("Telepítés számla"));
  EXPECT_FALSE(j.ShowDialog);
  EXPECT_EQ(j.Variables, kVariables);
  // Names and values are matched by position, so their counts must agree before single values are
  // looked up by name.
  ASSERT_EQ(j.Values.size(), kVariables.size());
  EXPECT_EQ(j.Value(QStringLiteral("IN_SZAMLA_ID")).AsInteger(), Id());
  EXPECT_EQ(j.Value(QStringLiteral("IN_PLD")).AsInteger(), 3);
  EXPECT_FALSE(j.Value(QStringLiteral("IN_ORIGINAL")).AsBoolean());
  EXPECT_FALSE(j.Value(QStringLiteral("IN_HITELES")).AsBoolean());
  EXPECT_EQ(j.Value(QStringLiteral("IN_LANGUAGE1")).AsString(), QStringLiteral("1038"));
  // The invoice has no second language, and that is handed over as an empty text.
  EXPECT_EQ(j.Value(QStringLiteral("IN_LANGUAGE2")).AsString(), QString());
}

// The variants of the print: preview, delivery note, a caller's printer, languages.
TEST_F(SzamlaPrint, PreviewDeliveryNoteCallerPrinterAndLanguages)
{
  // An open invoice has no number: its caption names the partner.
  M->PrintPreview(true, true);
  ASSERT_EQ(PrintJobs.size(), 1);
  EXPECT_EQ(PrintJobs[0].Caption, QStringLiteral("Szamla Vevő Kft."));
  EXPECT_EQ(PrintJobs[0].Mode, TReportMode::rmFloat);
  EXPECT_TRUE(PrintJobs[0].Value(QStringLiteral("IN_HITELES")).AsBoolean());
  M->PrintPreview(false, false);
  // The jobs pile up through the whole test, so every print has its own index. A print added in
  // between shifts all the later ones.
  EXPECT_EQ(PrintJobs[1].Mode, TReportMode::rmBrowse);

  // The delivery note: no printer, no copies, no dialog.
  M->PrintSzamla(false, false, Id(), true, true, QStringLiteral("SZAMLA"), QStringLiteral("x"), false, nullptr);
  // The call names the report SZAMLA, yet the job holds SZAMLA_SZALL: the delivery note switch
  // replaces the report.
  EXPECT_EQ(PrintJobs[2].Reports, QStringList{QStringLiteral("SZAMLA_SZALL")});
  EXPECT_EQ(PrintJobs[2].Pld, std::vector<int16_t>{0});
  EXPECT_TRUE(PrintJobs[2].Printer.isEmpty());
  EXPECT_FALSE(PrintJobs[2].ShowDialog);
  EXPECT_TRUE(PrintJobs[2].Value(QStringLiteral("IN_ORIGINAL")).AsBoolean());

  // A caller's printer wins, without a dialog, and its copies are IN_PLD.
  Override(true, false);
  // The user's override is switched on just before, so without these parameters "Saját számla"
  // with 4 copies and a dialog would be the choice. The job must show the caller's name and 2
  // copies instead.
  TPrinterParams params{QStringLiteral("Hívó nyomtató"), 2};
  M->PrintDirect(&params);
  EXPECT_EQ(PrintJobs[3].Printer, QStringLiteral("Hívó nyomtató"));
  EXPECT_EQ(PrintJobs[3].Pld, std::vector<int16_t>{2});
  EXPECT_FALSE(PrintJobs[3].ShowDialog);
  EXPECT_EQ(PrintJobs[3].Value(QStringLiteral("IN_PLD")).AsInteger(), 2);

  // A second language gives its locale id; a language without one gives an empty id.
  Exec("update or insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (3, 'Ismeretlen') matching (NYELV_ID)");
  // The statement above leaves CID as it is when language 3 already exists, so it has to be
  // emptied separately.
  Exec("update NYELVEK set CID = null where NYELV_ID = 3");
  M->uds_Szamla()->Edit();
  Field(*M, "NYELV1_ID").SetAsInteger(3);
  Field(*M, "NYELV2_ID").SetAsInteger(2);
  // The changed languages are posted before the next print, which is then expected to carry them.
  M->PostSzamla(true, false);
  M->PrintDirect(&params);
  EXPECT_EQ(PrintJobs[4].Value(QStringLiteral("IN_LANGUAGE1")).AsString(), QString());
  EXPECT_EQ(PrintJobs[4].Value(QStringLiteral("IN_LANGUAGE2")).AsString(), QStringLiteral("1033"));
}

// Which printer an instance takes, by its kind and the user's override switches.
TEST_F(SzamlaPrint, PrinterChoiceByKindAndOverride)
{
  struct Case
  {
    TSzamlaClass Kind;
    bool InvoiceOverride, ProformaOverride;
    const char *Printer;
    int Pld;
    bool Dialog;
  };
  const Case cases[] = {
      {TSzamlaClass::scSzamla, false, false, "Telepítés számla", 3, false},
      {TSzamlaClass::scSzamla, true, false, "Saját számla", 4, true},
      // The pro-forma override never gives an invoice the pro-forma printer.
      {TSzamlaClass::scSzamla, false, true, "Telepítés számla", 3, false},
      {TSzamlaClass::scProforma, false, false, "Telepítés proforma", 2, true},
      {TSzamlaClass::scProforma, false, true, "Saját proforma", 5, false},
      {TSzamlaClass::scProforma, true, false, "Telepítés proforma", 2, true},
  };
  for (const Case &c : cases) {
    // Several cases expect the same printer, so the switches that are on are added to the trace to
    // tell them apart.
    SCOPED_TRACE(std::string(c.Printer) + (c.InvoiceOverride ? " inv" : "") + (c.ProformaOverride ? " pro" : ""));
    Override(c.InvoiceOverride, c.ProformaOverride);
    // The module learns its kind from these parameters, so they must be set before it is
    // constructed; that is why every case builds a module of its own.
    SzamlaCreateParams.SzamlaClass = c.Kind;
    Tdm_SZAMLA dm(Controller.get());
    QString printer;
    int pld = 0;
    // Starts as the opposite of the expected value, so the check passes only if GetPrinterData
    // really writes it.
    bool dialog = !c.Dialog;
    dm.GetPrinterData(printer, pld, dialog);
    EXPECT_EQ(printer, QString::fromUtf8(c.Printer));
    EXPECT_EQ(pld, c.Pld);
    EXPECT_EQ(dialog, c.Dialog);
  }
}

// The invoice template, run with the variables of the closing's print, prints the closed
// invoice's number, partner, lines and totals.
TEST_F(SzamlaPrint, ClosedInvoicePdfHoldsNumberPartnerLinesAndTotals)
{
  // The lines are renamed while the invoice is still open, because the database refuses changes to
  // the lines of a closed one. They are found by their net amounts from SetUp.
  Exec("update SZAMLATETELEK set MEGNEVEZES = 'Csavarhúzó készlet' where NETTO = 2000");
  Exec("update SZAMLATETELEK set MEGNEVEZES = 'Fúrószár' where NETTO = 250");
  const QString szam = Close();
  ASSERT_EQ(PrintJobs.size(), 1);
  const TSzamlaPrintJob &job = PrintJobs[0];

  // Every variable the print hands over is a row of the report's catalogue entry, so the
  // report manager takes them all.
  zef::report::TzefReport report;
  ASSERT_TRUE(invoicingtest::LoadJobTemplate(job, report));
  // The template reads the program's named statements.
  const QStringList named{QStringLiteral("szamla_rpt"), QStringLiteral("szamlatetel_rpt"),
                          QStringLiteral("szamlaafa_rpt")};
  // The loop below indexes the data sets by the position of the named statements, so the counts
  // must agree first. The statements are compared with their whitespace collapsed; a different
  // line break is no difference, a different word is.
  ASSERT_EQ(report.Template().DataSets.size(), size_t(named.size()));
  for (int i = 0; i < named.size(); ++i)
    EXPECT_EQ(report.Template().DataSets[size_t(i)].SQL.simplified(),
              ShellSQLStore().GetSQL(named[i], QStringLiteral("Szamla")).simplified());
  report.DatabaseController = Controller.get();
  report.SetVariable(QStringLiteral("IN_SZAMLA_ID"), QString::number(job.Value(QStringLiteral("IN_SZAMLA_ID")).AsInteger()));
  ASSERT_TRUE(report.PrepareReport());
  // The skip stands after the checks of the template and its statements, so these run even where
  // the text of the PDF cannot be extracted.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const QString text = invoicingtest::PdfText(report);

  // The totals as the database kept them on the header.
  const zef::Currency netto = Money(QStringLiteral("select NETTO from SZAMLAK where SZAMLA_ID = %1").arg(Id()));
  const zef::Currency brutto = Money(QStringLiteral("select BRUTTO from SZAMLAK where SZAMLA_ID = %1").arg(Id()));
  const zef::Currency afa = Money(QStringLiteral("select AFA from SZAMLAK where SZAMLA_ID = %1").arg(Id()));
  // 2000 and 250 from the two lines of SetUp. The VAT and the gross total are read from the header
  // instead of being written down here, so the PDF is compared with what the database holds.
  ASSERT_EQ(netto, C("2250"));
  ASSERT_GT(afa, zef::Currency());
  // Two decimals after a comma and a space between thousands, the way the template prints amounts:
  // 2250 is looked for as "2 250,00".
  auto money = [](zef::Currency AValue) { return AValue.ToString(2, QLatin1Char(','), QLatin1Char(' ')); };
  // Each piece is looked for after the one before it, so an amount must follow its own label. The
  // gross total stands here twice, as the total and as the amount to pay.
  const QStringList order{QStringLiteral("SZÁMLA"),
                          szam,
                          QStringLiteral("Vevő Kft."),
                          QStringLiteral("1011 Budapest, Fő"),
                          QStringLiteral("12345676-2-41"),
                          QStringLiteral("Csavarhúzó készlet"),
                          QStringLiteral("Fúrószár"),
                          QStringLiteral("Nettó összesen:"),
                          money(netto),
                          QStringLiteral("ÁFA összesen:"),
                          money(afa),
                          QStringLiteral("Bruttó összesen:"),
                          money(brutto),
                          QStringLiteral("Fizetendő összesen:"),
                          money(brutto)};
  invoicingtest::ExpectInOrder(text, order);
}

} // namespace

TEST_F(SzamlaPrint, IncomingInvoiceTemplateNamesThePartnerAsSupplier)
{
  Close();
  // It takes every variable an invoice print hands over.
  zef::report::TzefReport report;
  // The invoice at hand is an outgoing one. That is enough here, since the test only looks at
  // which party the template puts under which heading.
  ASSERT_TRUE(invoicingtest::PrepareInvoiceTemplate(QStringLiteral("SZAMLABE"), Controller.get(), Id(), report));
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const QString text = invoicingtest::PdfText(report);
  const QString firm =
      Value(QStringLiteral("select CEGNEV from CEGEK where CEG_ID = %1").arg(FirmID).toUtf8().constData()).AsString();
  // Side by side: the supplier's box (the partner) left, the buyer's (the firm) right.
  const qsizetype title = text.indexOf(QStringLiteral("BEJÖVŐ SZÁMLA"));
  const qsizetype boxes = text.indexOf(QStringLiteral("Szállító"));
  // A text that is missing gives -1, and the searches below start from the position of the boxes.
  // Without these two fatal checks they would start from a meaningless place.
  ASSERT_GE(title, 0) << text.toStdString();
  ASSERT_GT(boxes, title) << text.toStdString();
  const qsizetype vevo = text.indexOf(QStringLiteral("Vevő"), boxes);
  const qsizetype partner = text.indexOf(QStringLiteral("Vevő Kft."), boxes);
  const qsizetype firmAt = text.indexOf(firm, boxes);
  EXPECT_GT(vevo, boxes);
  // "Vevő" is also the beginning of "Vevő Kft.". If the heading were missing, both searches would
  // find the same position, and the strict comparison would fail.
  EXPECT_GT(partner, vevo) << text.toStdString();
  EXPECT_GT(firmAt, partner) << text.toStdString();
}

namespace {

// What the VAT act asks of an invoice, read back from the PDF of each invoice layout: the
// seller's and the buyer's name, address and tax numbers, the account to pay to, the
// exemption or reverse-charge wording, the rate and the VAT in forints of a foreign-currency
// invoice, and on a storno the invoice it cancels with the reason.
TEST_F(SzamlaPrint, InvoiceLayoutsPrintWhatTheVatActAsks)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const QString szam = Close();
  const int id = Id();
  Exec("update PARTNEREK set ADOSZAM = '10773381-2-44' where PARTNER_ID = 900");
  // The partner's data is kept in PARTNEREK and in PARTNERVALTOZATOK, and both get the same
  // number, so the print shows it whichever of them it reads. The premises below are treated the
  // same way.
  Exec("update PARTNERVALTOZATOK set ADOSZAM = '10773381-2-44' where PARTNER_ID = 900");
  Exec("update TELEPHELYEK set IRSZAM = '1234', HELYSEG = 'Eladóváros', UTCA = 'Gyár', HAZSZAM = '7'");
  Exec("update TELEPHELYVALTOZATOK set IRSZAM = '1234', HELYSEG = 'Eladóváros', UTCA = 'Gyár', HAZSZAM = '7'");
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANK, BANKSZAMLASZAM_GIRO, "
                                     "D_EFAULT) values (gen_id(GEN_CEGBANKSZAMLA_ID, 1), %1, 'Bank', "
                                     "'11773016-11111018-00000000', 0)")
                          .arg(FirmID));
  // The account is attached directly by SQL because the invoice is already closed. The reference
  // to an account variant is cleared so that only the new account is left on the invoice.
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set CEGBANKSZAMLA_ID = (select max(CEGBANKSZAMLA_ID) from "
                                     "CEGBANKSZAMLAK), CEGBANKSZAMLAVALTOZAT_ID = null where SZAMLA_ID = %1")
                          .arg(id));
  Exec("update or insert into AFAKULCS_MENTESSEG (AFAKULCS_MENTESSEG_ID, AFKM_KOD, AFKM_LEIRAS, AFKM_TIPUS) values "
       "(90, 'KBAET', 'Adómentes Közösségen belüli termékértékesítés', 0) matching (AFAKULCS_MENTESSEG_ID)");
  // VAT key 190 points to exemption 90, whose description is the wording that the "eu" case
  // expects on the print.
  Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, D_EFAULT, ORSZAG_ID, SZAMLATIPUS_BIN, "
       "AFAKULCS_MENTESSEG_ID) values (190, 'KBAET', 'KBAET', 0, 0, 14, 2, 90)");
  AddCurrencies();
  const auto sql = [&](const QString &AText) { Controller->ExecSQL(AText.arg(id)); };
  // The lines of a closed invoice refuse changes unless the session switch is on. It is set just
  // for this one update and cleared right after it, because it belongs to the connection and would
  // otherwise let later statements through too.
  const auto lines = [&](const char *ASet) {
    Exec("execute block as begin rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', '1'); end");
    Controller->ExecSQL(QStringLiteral("update SZAMLATETELEK set %1 where SZAMLA_ID = %2")
                            .arg(QString::fromLatin1(ASet))
                            .arg(id));
    Exec("execute block as begin rdb$set_context('USER_SESSION', 'ENABLEINVOICECLOSEDUPDATE', null); end");
  };
  // Each case changes the same invoice and builds on what the previous one left. "forditott" takes
  // back the invoice type and the EU tax numbers of "eu", and "deviza" takes back the reverse
  // charge. A new or moved case has to keep this chain intact.
  const struct
  {
    const char *Name;
    std::function<void()> Prepare;
    QStringList InOrder;
    QStringList Absent;
  } cases[] = {
      {"belfoldi",
       [] {},
       {szam, QStringLiteral("1234 Eladóváros, Gyár"), QStringLiteral("1011 Budapest, Fő"), QStringLiteral("12345676-2-41"),
        QStringLiteral("10773381-2-44"), QStringLiteral("Bankszámlaszám: 11773016-11111018-00000000")},
       {QStringLiteral("Fordított adózás"), QStringLiteral("Árfolyam"), QStringLiteral("sztornója")}},
      {"eu",
       [&] {
         Exec("update CEGEK set EUADOSZAM = 'HU12345676'");
         Exec("update PARTNEREK set EUADOSZAM = 'ATU12345678'");
         Exec("update PARTNERVALTOZATOK set EUADOSZAM = 'ATU12345678'");
         sql(QStringLiteral("update SZAMLAK set SZAMLATIPUS_ID = 2 where SZAMLA_ID = %1"));
         lines("AFAKULCS_ID = 190");
       },
       {QStringLiteral("Közösségi adószám: HU12345676"), QStringLiteral("Közösségi adószám: ATU12345678"),
        QStringLiteral("Adómentes Közösségen belüli termékértékesítés")},
       {QStringLiteral("Fordított adózás")}},
      {"forditott",
       [&] {
         Exec("update CEGEK set EUADOSZAM = null");
         Exec("update PARTNEREK set EUADOSZAM = null");
         Exec("update PARTNERVALTOZATOK set EUADOSZAM = null");
         sql(QStringLiteral("update SZAMLAK set SZAMLATIPUS_ID = 1, FORDITOTTAFA = 1 where SZAMLA_ID = %1"));
         lines("AFAKULCS_ID = 11");
       },
       {QStringLiteral("Fordított adózás")},
       {QStringLiteral("Közösségi adószám")}},
      {"deviza",
       [&] {
         // The rate has two decimals, but the print is expected to show four, "390,1200".
         sql(QStringLiteral("update SZAMLAK set FORDITOTTAFA = 0, PENZNEM_ID = 2, ARFOLYAM = 390.12 where SZAMLA_ID = %1"));
       },
       {QStringLiteral("EUR"), QStringLiteral("Árfolyam: 390,1200 HUF/EUR"), QStringLiteral("ÁFA forintban:")},
       {QStringLiteral("Fordított adózás")}},
  };
  // The layouts share the one invoice, so the second pass starts from the state that the last case
  // of the first pass left behind.
  for (const char *report : {"SZAMLA", "SZAMLA2"})
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(report) + " " + c.Name);
      c.Prepare();
      zef::report::TzefReport r;
      ASSERT_TRUE(invoicingtest::PrepareInvoiceTemplate(QString::fromLatin1(report), Controller.get(), id, r));
      const QString text = invoicingtest::PdfText(r, QStringLiteral("%1_%2").arg(QString::fromLatin1(report),
                                                                                QString::fromLatin1(c.Name)));
      invoicingtest::ExpectInOrder(text, c.InOrder);
      for (const QString &s : c.Absent)
        EXPECT_FALSE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
      // Compared as a string_view because Name is a char pointer, and == on the pointers would
      // compare addresses instead of texts.
      if (std::string_view(c.Name) == "deviza") {
        // The VAT in forints: the invoice's VAT at the rate.
        const zef::Currency afa = Money(QStringLiteral("select AFA from SZAMLAK where SZAMLA_ID = %1").arg(id));
        // Multiplies the VAT stored on the header by the rate that the "deviza" case has just set,
        // so the expected forint amount follows the invoice and is not a fixed number.
        const zef::Currency huf = *zef::Currency::Parse(QStringLiteral("390.12")) * afa;
        EXPECT_TRUE(text.contains(huf.ToString(2, QLatin1Char(','), QLatin1Char(' ')) + QStringLiteral(" HUF")))
            << text.toStdString();
      }
      // Goes back to currency 1 at rate 1 after every case. The first case of the next layout
      // expects no exchange rate on the print and would otherwise still find the euro invoice.
      sql(QStringLiteral("update SZAMLAK set PENZNEM_ID = 1, ARFOLYAM = 1 where SZAMLA_ID = %1"));
    }
}

// The storno invoice says it is the storno of the original, with its number and the reason.
TEST_F(SzamlaPrint, StornoPrintNamesTheOriginalAndTheReason)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const QString szam = Close();
  // The stored procedure makes the storno and returns its id as a row. The reason passed here is
  // the text looked for at the end of the print.
  const int storno = Value(QStringLiteral("select OUT_SZAMLA_ID from SP_STORNOSZAMLA(%1, 'Téves ár', 0)")
                               .arg(Id())
                               .toUtf8()
                               .constData())
                         .AsInteger();
  ASSERT_GT(storno, 0);
  for (const char *report : {"SZAMLA", "SZAMLA2"}) {
    SCOPED_TRACE(report);
    zef::report::TzefReport r;
    ASSERT_TRUE(invoicingtest::PrepareInvoiceTemplate(QString::fromLatin1(report), Controller.get(), storno, r));
    const QString text = invoicingtest::PdfText(r, QStringLiteral("%1_storno").arg(QString::fromLatin1(report)));
    // The layouts write the title differently, in capitals on SZAMLA and in normal letters on
    // SZAMLA2. After it the order is the same: the reference to the original, its number, then the
    // reason.
    invoicingtest::ExpectInOrder(text, {std::string_view(report) == "SZAMLA" ? QStringLiteral("SZTORNÓ SZÁMLA")
                                                                             : QStringLiteral("Sztornó számla"),
                                        QStringLiteral("sztornója"), szam,
                                        QStringLiteral("A sztornózás oka: Téves ár")});
  }
}

} // namespace
