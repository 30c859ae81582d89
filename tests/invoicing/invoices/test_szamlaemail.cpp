// Invoice e-mail: the invoice controller (the e-mails read in chunks, subjects, attachment
// names, the merge fields filled from an invoice, the send log stored in SZAMLA_EMAIL) and
// the e-mail window's send run to a loopback SMTP server, whose PDF attachment is read
// back as text; the attachment view through a private temporary file.
#include "invoicing/invoicetestdb.h"

#include "common/appconfig.h"
#include "invoicing/invoices/frm_email.h"
#include "invoicing/invoices/szamlaemailcontroller.h"
#include "registers/templates/common_template.h"
#include "registers/templates/frame_richcontrol.h"
#include "registers/templates/mailmerge.h"
#include "support/testsupport.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/localsmtpserver.h"
#include "zef/ui/zefemailsender.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>
#include <QLabel>
#include <QDir>

using invoicingtest::InvoiceDbTest;
using orvena::test::LocalSmtpServer;
using orvena::test::TestCertificate;
using zef::Variant;

namespace {

using TAttachment = orvena::test::MailAttachment;
QList<TAttachment> Attachments(const QByteArray &AMessage) { return orvena::test::MailAttachments(AMessage); }

// The decoded text of the HTML part of a received message.
QString HtmlPart(const QByteArray &AMessage)
{
  // A message without an HTML part gives a null string, so a caller's contains() check then fails
  // instead of reading some other part.
  const qsizetype at = AMessage.indexOf("text/html");
  if (at < 0)
    return QString();
  // The part's headers end at the first empty line; the 4 added steps over its two line ends, so
  // the body starts at its first own byte. The transfer encoding is then looked for only between
  // the content type and that point.
  const qsizetype body = AMessage.indexOf("\r\n\r\n", at) + 4;
  const QByteArray header = AMessage.mid(at, body - at);
  // The body runs up to the line end before the next boundary, which starts with two dashes.
  const QByteArray raw = AMessage.mid(body, AMessage.indexOf("\r\n--", body) - body);
  // Base64 arrives broken into lines; fromBase64 skips the line ends by default, so the body needs
  // no joining first.
  if (header.contains("base64"))
    return QString::fromUtf8(QByteArray::fromBase64(raw));
  if (header.contains("quoted-printable")) {
    QByteArray out;
    // Quoted-printable is undone byte by byte into a byte array. For example "=C5=91" becomes the
    // two bytes C5 91, which turn into the single letter ő only in the UTF-8 step after the loop.
    for (qsizetype i = 0; i < raw.size(); ++i) {
      if (raw[i] == '=' && i + 2 < raw.size()) {
        // An equals sign at a line's end is a soft break put in by the encoder: all three
        // characters are dropped, and a word cut there is joined again.
        if (raw[i + 1] == '\r' && raw[i + 2] == '\n') {
          i += 2;
          continue;
        }
        // The two hex digits after the equals sign give one byte; the index then moves over them,
        // and the loop's own step passes the last one.
        out += char(raw.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
      } else {
        out += raw[i];
      }
    }
    // Decoding waits until the whole body is collected, because the bytes of one accented letter
    // come from separate escapes.
    return QString::fromUtf8(out);
  }
  return QString::fromUtf8(raw);
}

// Gets the text of a PDF by writing the bytes to a temporary folder and running the pdftotext
// program on the file. The result is a null string when the file cannot be opened, or when the
// program does not start or finish within 30 seconds. The folder and the file go away with the
// QTemporaryDir on return.
QString PdfText(const QByteArray &APdf)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.pdf"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly))
    return QString();
  f.write(APdf);
  // Closing flushes the buffered bytes; the other process would otherwise read a file that is
  // still short.
  f.close();
  QProcess p;
  // The last argument, a single dash, sends the text to standard output instead of a file beside
  // the PDF; -layout keeps the words of one printed line together.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  if (!p.waitForFinished(30000))
    return QString();
  // No-break spaces become plain ones, so that a name such as "Vevő Kft." is found whichever kind
  // of space was printed.
  return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
}

// Each test starts with two invoices of the same partner, one closed and one open, and with the
// firm's mail settings pointed at a server on the local machine. The settings changed here belong
// to the whole process, so SetUp keeps the old values and TearDown puts them back.
class SzamlaEmail : public InvoiceDbTest
{
protected:
  // One certificate serves the whole suite; the servers present it and SetUp saves it as the CA
  // file the senders check against.
  static void SetUpTestSuite() { Certificate = new TestCertificate(TestCertificate::Make()); }
  static void TearDownTestSuite()
  {
    delete Certificate;
    Certificate = nullptr;
  }

  std::unique_ptr<Tdm_SZAMLA> M;
  QList<int> Ids;       // [0] closed, [1] open (no number)
  QString Szam;         // the closed invoice's number
  QStringList Events;
  QTemporaryDir Dir;
  QString CaFile;
  // The next three hold the process-wide values as they were before SetUp replaced them.
  TEMailConfig SavedMail;
  QString SavedReportsDir;
  Tfrm_EMAIL::TSenderFactory SavedFactory;

  void SetUp() override
  {
    // The base comes first: the partner update and the module below need its database.
    InvoiceDbTest::SetUp();
    // The send tests expect this address as the recipient of every message, so the partner must
    // have it before a controller reads the invoices.
    Exec("update PARTNEREK set EMAIL = 'vevo@pelda.hu' where PARTNER_ID = 900");
    M = Module();
    M->Print = nullptr;
    for (int n = 0; n < 2; ++n) {
      NewInvoice(*M);
      AddLine(*M, "1000", "0", "2", 9);
      M->PostSzamla(true, false);
      Ids << Field(*M, "SZAMLA_ID").AsInteger();
      // Only the first invoice is closed. The second stays without a number, which gives the tests
      // both forms of the subject and of the attachment name.
      if (n == 0) {
        QString info, message;
        const TSzamlaCloseResult r = M->SzamlaLezar(info, message, nullptr);
        // A success with a warning has closed the invoice too, so both results are accepted. The
        // assertion leaves SetUp early on anything else.
        ASSERT_TRUE(r == TSzamlaCloseResult::scrSuccess || r == TSzamlaCloseResult::scrSuccessWarning)
            << message.toStdString();
        Szam = Field(*M, "SZAMLASZAM").AsString();
        ASSERT_FALSE(Szam.isEmpty());
      }
    }
    // The copy has to be taken before the reference below is written through, since both name the
    // same object.
    SavedMail = TFirmConfig::Instance().CurrentFirmEmailConfig;
    TEMailConfig &mail = TFirmConfig::Instance().CurrentFirmEmailConfig;
    // The user and password match what the send-run test's server accepts; the refused-login test
    // starts its server with another password instead of changing these.
    mail.SMTPServer = QStringLiteral("127.0.0.1");
    mail.SMTPUser = QStringLiteral("kata");
    mail.SMTPPassword = QStringLiteral("titok");
    mail.SMTPSecurity = TzefEmailSecurityMode::esmStartTLS;
    mail.SMTPSenderEmail = QStringLiteral("szamla@minta.hu");
    mail.SMTPSenderName = QStringLiteral("Minta Kft.");
    mail.Email_Signing = QStringLiteral("Kiss Anna");
    mail.Email_BCCAddresses = QStringLiteral("archiv@minta.hu");
    // The report layouts are read from the source tree, so the PDFs can be made without an
    // installed program.
    SavedReportsDir = TAppconfig::Instance().ReportsDir;
    TAppconfig::Instance().ReportsDir = orvena::test::sourceDir() + QStringLiteral("/reports");
    ASSERT_TRUE(Dir.isValid());
    CaFile = Dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(Certificate->SaveCertificate(CaFile));
    SavedFactory = Tfrm_EMAIL::SenderFactory();
    // The window gets its senders from this factory. Each one is given the test's CA file, because
    // the server's certificate is made for the test and is not known to the system. The lambda
    // holds this fixture, so it must not stay in place after TearDown.
    Tfrm_EMAIL::SenderFactory() = [this](const QString &AHost, const QString &AUser, const QString &APassword) {
      auto s = std::make_shared<zef::TzefEmailSender>(AHost, AUser, APassword);
      s->SetCAInfo(CaFile);
      return s;
    };
  }
  void TearDown() override
  {
    Tfrm_EMAIL::SenderFactory() = SavedFactory;
    TAppconfig::Instance().ReportsDir = SavedReportsDir;
    TFirmConfig::Instance().CurrentFirmEmailConfig = SavedMail;
    // The module came from the base fixture, so it is released before the base tears its own
    // things down.
    M.reset();
    InvoiceDbTest::TearDown();
  }

  // Builds a controller over the given invoices and reads them. A port is put into the firm's
  // settings first, because the controller works from a copy of them; with port 0 the setting is
  // left as it is.
  std::shared_ptr<TSzamlaEmailController> Make(const QList<int> &AIds, int APort = 0)
  {
    if (APort)
      TFirmConfig::Instance().CurrentFirmEmailConfig.SMTPPort = int16_t(APort);
    auto c = std::make_shared<TSzamlaEmailController>(AIds, Controller.get());
    // Collects the event names, from which the tests see whether, and how many times, a stored
    // result was announced.
    c->OnSendEvent = [this](const QString &AEvent) { Events << AEvent; };
    c->Prepare();
    return c;
  }
  // Replaces the window's three outward hooks, so that a run needs nobody at the screen: message
  // texts go into the caller's list, requests to show the log are only counted, and opening a file
  // does nothing. The list and the counter are held by reference and must be alive while the
  // window can call them.
  static void Quiet(Tfrm_EMAIL &AWindow, QStringList &AMessages, int &ALogs)
  {
    AWindow.Message = [&AMessages](const QString &AText) { AMessages << AText; };
    AWindow.ShowLog = [&ALogs] { ++ALogs; };
    AWindow.OpenFile = [](const QString &) {};
  }
  static TestCertificate *Certificate;
};

TestCertificate *SzamlaEmail::Certificate = nullptr;

// One e-mail per existing invoice, in the order given: the partner's address, the firm's
// blind copy, the subject and attachment name with and without a number.
TEST_F(SzamlaEmail, ControllerReadsTheInvoices)
{
  // The open invoice comes first and the missing key stands between the two. So index 0 is the
  // open one and index 1 the closed one, which shows that a dropped key shifts the later ones down
  // and that the order is not by key.
  auto c = Make({Ids[1], 999999, Ids[0]});
  ASSERT_EQ(c->GetCount(), 2) << "a key without an invoice gives no e-mail";
  EXPECT_EQ(c->Invoices()[0].SZAMLA_ID, Ids[1]);
  EXPECT_EQ(c->GetCaption(), QStringLiteral("Számlák küldése e-mailben"));
  EXPECT_EQ(c->GetRecipients(1), QStringLiteral("vevo@pelda.hu"));
  EXPECT_EQ(c->GetBCCAddresses(1), QStringLiteral("archiv@minta.hu"));
  EXPECT_TRUE(c->GetCCAddresses(1).isEmpty());
  EXPECT_EQ(c->GetSubject(1), QStringLiteral("Számla Vevő Kft. - ") + Szam);
  EXPECT_EQ(c->GetAttachmentName(1, 0), QStringLiteral("Számla ") + Szam + QStringLiteral(".pdf"));
  EXPECT_EQ(c->GetInfo(1), Szam);
  EXPECT_EQ(c->GetSubject(0), QStringLiteral("Számla Vevő Kft."));
  EXPECT_EQ(c->GetAttachmentName(0, 0), QStringLiteral("Számla.pdf"));
  EXPECT_EQ(c->GetAttachmentCount(0), 1);
  EXPECT_EQ(c->Invoices()[1].REPORTNAME, QStringLiteral("SZAMLA"));
  EXPECT_EQ(c->Invoices()[1].DEVIZANEM, QStringLiteral("HUF"));
  QString firm;
  // The expected text is read through the same template function, not written out here, so a
  // reworded firm template does not break the test.
  GetSzamlaTemplateText(FirmID, TTemplate::TTemplateType::ttInvoice, nullptr, firm, Controller.get());
  EXPECT_EQ(c->GetCommonTemplate(), firm);
  // The run's SMTP settings are a copy: changing them leaves the firm's as they were.
  c->SetSMTPServer(QStringLiteral("masik.hu"));
  EXPECT_EQ(TFirmConfig::Instance().CurrentFirmEmailConfig.SMTPServer, QStringLiteral("127.0.0.1"));
  // This is how the STARTTLS mode set in SetUp comes back from the controller's copy.
  EXPECT_EQ(c->GetSMTPSecurity(), 1);
}

// The layout name read from the database is taken only as a plain file name of the
// reports folder, never as a path.
TEST_F(SzamlaEmail, LayoutNameIsNeverAPath)
{
  // The name climbs out of the reports folder and ends in a layout that is otherwise used, so a
  // lookup by path could find a file.
  Exec("update FORMATUMOK set FORM = '../../SZAMLA' where FORMATUM_ID = 1");
  // Reading the invoices succeeds even with the bad name; it is refused only when the attachment
  // is made.
  auto c = Make({Ids[0]});
  ASSERT_EQ(c->GetCount(), 1);
  QByteArray bytes;
  ExpectRefusal([&] { c->GetAttachment(0, 0, bytes); },
                QStringLiteral("A számla nyomtatási formátumának neve érvénytelen: \"../../SZAMLA\""));
  // The caller's buffer stays empty after a refusal, so no partial PDF can be taken for an
  // attachment.
  EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(SzamlaEmail, KeysGoInChunksOfTwenty)
{
  QList<int> keys;
  for (int i = 1; i <= 45; ++i)
    keys << i;
  // 45 keys split into 20, 20 and 5: the second chunk begins with 21 and the last holds 41 to 45.
  const QList<QList<int>> chunks = TSzamlaEmailController::KeyChunks(keys);
  ASSERT_EQ(chunks.size(), 3);
  EXPECT_EQ(chunks[0].size(), 20);
  EXPECT_EQ(chunks[1].size(), 20);
  EXPECT_EQ(chunks[2], keys.mid(40));
  EXPECT_EQ(chunks[1].first(), 21);
  // The keys go into the statement in the order given, unsorted.
  EXPECT_TRUE(TSzamlaEmailController::InvoiceSQL({3, 1, 2}).contains(QStringLiteral("in (3,1,2)")));
  // No keys give no chunk at all, not one empty chunk, whose statement would have an empty list.
  EXPECT_TRUE(TSzamlaEmailController::KeyChunks({}).isEmpty());
}

// The merge fields of an invoice, and the common template merged with them.
TEST_F(SzamlaEmail, MergeFieldsFilledFromTheInvoice)
{
  auto c = Make({Ids[0]});
  ASSERT_EQ(c->GetCount(), 1);
  // The account has both a domestic number and an IBAN with a Swift code, so that only the
  // invoice's flag decides which one is merged.
  Controller->ExecSQL(QStringLiteral("insert into CEGBANKSZAMLAK (CEGBANKSZAMLA_ID, CEG_ID, BANKSZAMLASZAM_GIRO, "
                                     "BANKSZAMLASZAM_IBAN, SWIFTCODE) values (9001, %1, '11773016-11111018-00000000', "
                                     "'HU42117730161111101800000000', 'OTPVHUHB')")
                          .arg(FirmID));
  Controller->ExecSQL(QStringLiteral("update SZAMLAK set CEGBANKSZAMLA_ID = 9001 where SZAMLA_ID = %1").arg(Ids[0]));
  // The amount and the date are taken from the stored row and only their formatting is spelled out
  // below, so the test does not depend on the fixture's prices.
  const zef::Currency fizetendo = Money(QStringLiteral("select FIZETENDO from SZAMLAK where SZAMLA_ID = %1").arg(Ids[0]));
  const QDate kelte = Value(QStringLiteral("select SZ_KELTE from SZAMLAK where SZAMLA_ID = %1").arg(Ids[0]).toUtf8().constData())
                          .AsDateTime()
                          .ToQDate();
  const struct
  {
    const char *Case;
    const char *Update;
    QString Bankszamla;
  } cases[] = {
      {"domestic account", "update SZAMLAK set USEIBANWHENEXISTS = 0 where SZAMLA_ID = %1",
       QStringLiteral("11773016-11111018-00000000")},
      {"IBAN asked for", "update SZAMLAK set USEIBANWHENEXISTS = 1 where SZAMLA_ID = %1",
       QStringLiteral("HU42117730161111101800000000 Swift kód: OTPVHUHB")},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.Case);
    Controller->ExecSQL(QString::fromLatin1(k.Update).arg(Ids[0]));
    // The controller holds what it read earlier, so it has to read the invoice again after the
    // flag was changed in the database.
    c->Prepare();
    // The table comes with its columns but without a row; filling it adds the one record that the
    // merge uses.
    std::unique_ptr<zef::TzefMemTable> t = c->CreateMergeFields();
    c->FillMergeData(0, *t);
    ASSERT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(TMailMerge::FieldText(*t, QStringLiteral("PARTNERNEV")), QStringLiteral("Vevő Kft."));
    EXPECT_EQ(TMailMerge::FieldText(*t, QStringLiteral("SZAMLASZAM")), Szam);
    EXPECT_EQ(TMailMerge::FieldText(*t, QStringLiteral("SZ_KELTE")), kelte.toString(QStringLiteral("yyyy.MM.dd.")));
    // Two decimals after a comma, thousands set apart by a no-break space, then the currency: the
    // gross of a line of 2 x 1000 at 27% would read "2 540,00 HUF".
    EXPECT_EQ(TMailMerge::FieldText(*t, QStringLiteral("FIZETENDO_OSSZEG")),
              fizetendo.ToString(2, u',', QChar(0x00A0)) + QStringLiteral(" HUF"));
    EXPECT_EQ(TMailMerge::FieldText(*t, QStringLiteral("UGYINTEZO")), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(TMailMerge::FieldText(*t, QStringLiteral("CEGBANKSZAMLA")), k.Bankszamla);
    const QString body = TMailMerge::Merge(c->GetCommonTemplate(), *t, TMailMergeFormat::mfPlainText);
    EXPECT_TRUE(body.contains(QStringLiteral("Tisztelt Vevő Kft.!"))) << body.toStdString();
    EXPECT_TRUE(body.contains(Szam));
    EXPECT_TRUE(body.contains(k.Bankszamla));
  }
  // A thousands amount is grouped with a no-break space.
  TInvoiceData d;
  // The single decimal is padded to two: 1234567.5 is shown with ",50" at its end.
  d.FIZETENDO = *zef::Currency::Parse(QStringLiteral("1234567.5"));
  d.DEVIZANEM = QStringLiteral("EUR");
  EXPECT_EQ(TSzamlaEmailController::FizetendoText(d), QStringLiteral("1\u00A0234\u00A0567,50 EUR"));
}

// Successful entries not yet stored are written, one row per invoice with the latest
// time; nothing written, no event.
TEST_F(SzamlaEmail, SendLogStoredPerInvoice)
{
  auto c = Make({Ids[0], Ids[1]});
  const auto at = [](int AHour) {
    return zef::TDateTime::FromQDateTime(QDateTime(QDate(2026, 5, 4), QTime(AHour, 0)));
  };
  // The records stand in the controller's order, so log[0] belongs to Ids[0]. Neither is to be
  // stored at first: the one failed, the other is marked as stored already.
  std::vector<TEmailLogRecord> log(2);
  log[0].Status = TEmailStatus::esSendError;
  log[1].Status = TEmailStatus::esSendOk;
  log[1].Processed = true;
  c->SaveResults(log);
  EXPECT_TRUE(Events.isEmpty());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLA_EMAIL")), 0);

  log[0].Status = TEmailStatus::esSendOk;
  log[0].LogTime = at(9);
  c->SaveResults(log);
  // The first record is still not marked as processed after the save, so the same entry with a
  // later time is stored once more.
  log[0].LogTime = at(11);
  c->SaveResults(log);
  EXPECT_EQ(Events, (QStringList{"SZAMLAK", "SZAMLAK"}));
  // The second save replaced the time in the invoice's row instead of adding another row; both
  // saves sent their event all the same.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLA_EMAIL")), 1);
  EXPECT_EQ(Value(QStringLiteral("select EMAILSENDED from SZAMLA_EMAIL where SZAMLA_ID = %1").arg(Ids[0]).toUtf8().constData())
                .AsDateTime()
                .ToQDateTime(),
            at(11).ToQDateTime());
}

// A whole run: both e-mails reach the server with the merged body and the invoice's PDF,
// the window closes with OK and the sending times are stored.
TEST_F(SzamlaEmail, SendRunCarriesTheInvoicePdf)
{
  // The server has to exist before the controller, which needs its port.
  LocalSmtpServer server(LocalSmtpServer::Mode::StartTls, Certificate, "kata", "titok");
  auto c = Make({Ids[0], Ids[1]}, server.Port());
  Tfrm_EMAIL w(c);
  QStringList messages;
  int logs = 0;
  Quiet(w, messages, logs);
  w.LoadSettings();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Számlák küldése e-mailben"));
  // The window is not shown here; isVisibleTo tells whether the control would be visible once it
  // is.
  EXPECT_TRUE(w.li_NAVIGATION->isVisibleTo(&w));
  EXPECT_NE(w.FChangeTemplateButton, nullptr);
  EXPECT_EQ(w.cb_SMTP_SECURITY->currentText(), QStringLiteral("STARTTLS"));
  // The first number is the count of e-mails, the second the position of the current one.
  EXPECT_EQ(w.lb_NAVINFO->text(), QStringLiteral("2/1"));
  EXPECT_EQ(w.me_RCPADDRESSES->text(), QStringLiteral("vevo@pelda.hu"));
  // With ORVENA_SCREENS set the window's two pages are kept there, to be looked at.
  if (const QString screens = qEnvironmentVariable("ORVENA_SCREENS"); !screens.isEmpty()) {
    w.show();
    w.grab().save(screens + QStringLiteral("/frm_email.png"));
    w.tc_MAIN->setCurrentIndex(1);
    w.grab().save(screens + QStringLiteral("/frm_email_beallitasok.png"));
    // The first page is put back so that the steps below start from the same state with or without
    // the pictures.
    w.tc_MAIN->setCurrentIndex(0);
    w.hide();
  }
  // Without a password there is nothing to send with.
  w.ed_SMTP_PASSWORD->setText(QString());
  EXPECT_FALSE(w.a_SENDEMAIL->isEnabled());
  w.ed_SMTP_PASSWORD->setText(QStringLiteral("titok"));
  EXPECT_TRUE(w.a_SENDEMAIL->isEnabled());
  // A copy address typed for the second e-mail goes into its message.
  w.Navigator().Next();
  w.me_CCADDRESSES->setText(QStringLiteral("konyveles@pelda.hu"));
  // Qt sends textEdited only for typing, not for setText, so the signal the window listens to is
  // given by hand.
  emit w.me_CCADDRESSES->textEdited(w.me_CCADDRESSES->text());
  EXPECT_EQ(c->GetCCAddresses(1), QStringLiteral("konyveles@pelda.hu"));

  // The spy is set up before the run starts. A run that ends inside SendEmails is then already
  // counted, and wait() is needed only when the signal is still to come.
  QSignalSpy finished(&w, &Tfrm_EMAIL::SendFinished);
  w.SendEmails();
  ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Minden levél sikeresen elküldésre került!")});
  EXPECT_EQ(w.result(), int(QDialog::Accepted));
  // The log is not brought up after a run without errors.
  EXPECT_EQ(logs, 0);
  for (const TEmailLogRecord &r : w.EmailLog()) {
    EXPECT_EQ(r.Status, TEmailStatus::esSendOk) << r.LogMessage.toStdString();
    EXPECT_TRUE(r.Processed);
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLA_EMAIL")), 2);
  // Both invoices were stored with a single event, not one for each.
  EXPECT_EQ(Events, QStringList{QStringLiteral("SZAMLAK")});

  const QList<LocalSmtpServer::Message> received = server.Messages();
  ASSERT_EQ(received.size(), 2);
  // Looked up once, before the messages are checked. Without the program only the look into the
  // PDF's text is left out.
  const bool pdftotext = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
  bool numbered = false;
  // The order of arrival is not relied on: the attachment's name tells which invoice a message
  // belongs to.
  for (const LocalSmtpServer::Message &m : received) {
    EXPECT_TRUE(m.Recipients.contains("<vevo@pelda.hu>")) << m.Recipients.join(' ').toStdString();
    // The blind copy address is looked for among the recipients given to the server, where it has
    // to appear for the copy to be delivered.
    EXPECT_TRUE(m.Recipients.contains("<archiv@minta.hu>"));
    const QString html = HtmlPart(m.Data);
    EXPECT_TRUE(html.contains(QStringLiteral("Tisztelt Vevő Kft.!"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Kiss Anna")));
    // Braces left in the body would mean a merge field that was not replaced.
    EXPECT_FALSE(html.contains(QStringLiteral("{{")));
    const QList<TAttachment> attachments = Attachments(m.Data);
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_TRUE(attachments[0].Bytes.startsWith("%PDF"));
    const bool isNumbered = attachments[0].FileName == QStringLiteral("Számla ") + Szam + QStringLiteral(".pdf");
    // The copy was typed on the second e-mail, which is the open invoice, so it belongs to the
    // message whose attachment has no number.
    EXPECT_EQ(m.Recipients.contains("<konyveles@pelda.hu>"), !isNumbered) << "the copy only on the second e-mail";
    if (!isNumbered) {
      EXPECT_EQ(attachments[0].FileName, QStringLiteral("Számla.pdf"));
      continue;
    }
    numbered = true;
    EXPECT_TRUE(html.contains(Szam));
    if (pdftotext) {
      const QString text = PdfText(attachments[0].Bytes);
      EXPECT_TRUE(text.contains(Szam)) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("Vevő Kft."))) << text.toStdString();
    }
  }
  EXPECT_TRUE(numbered) << "the closed invoice's PDF went under its number";
  // The skip stands at the very end, so that everything that does not need the program has been
  // checked by then.
  if (!pdftotext)
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
}

// A server that refuses the login: nothing is sent or stored, every e-mail says why.
TEST_F(SzamlaEmail, ServerTestFailureSendsNothing)
{
  // The password differs from the one in the settings, so the login fails while the window is
  // still testing the server.
  LocalSmtpServer server(LocalSmtpServer::Mode::StartTls, Certificate, "kata", "masik");
  auto c = Make({Ids[0]}, server.Port());
  Tfrm_EMAIL w(c);
  QStringList messages;
  int logs = 0;
  Quiet(w, messages, logs);
  w.LoadSettings();
  EXPECT_FALSE(w.li_NAVIGATION->isVisibleTo(&w)) << "one e-mail: no navigator";
  EXPECT_EQ(w.FChangeTemplateButton, nullptr) << "one e-mail: no template toggle";
  QSignalSpy finished(&w, &Tfrm_EMAIL::SendFinished);
  w.SendEmails();
  ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Hiba a levelezőszerver tesztelése közben!\r\n\r\n"))) << messages[0].toStdString();
  // Text longer than the fixed opening means that the reason of the failure follows it.
  EXPECT_GT(messages[0].size(), int(QStringLiteral("Hiba a levelezőszerver tesztelése közben!\r\n\r\n").size()));
  ASSERT_EQ(w.EmailLog().size(), 1u);
  EXPECT_EQ(w.EmailLog()[0].Status, TEmailStatus::esSMTPTestError);
  EXPECT_EQ(EmailStatusText(w.EmailLog()[0].Status), QStringLiteral("SMTP hiba"));
  EXPECT_TRUE(server.Messages().isEmpty());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from SZAMLA_EMAIL")), 0);
  EXPECT_TRUE(Events.isEmpty());
  // The window does not close with OK after a failed run, unlike after a complete one.
  EXPECT_NE(w.result(), int(QDialog::Accepted));
}

// The common body edited on one e-mail shows on the next; an e-mail's own template is
// kept for it alone and dropped when it goes back to the common one.
TEST_F(SzamlaEmail, CommonAndOwnTemplates)
{
  auto c = Make({Ids[0], Ids[1]});
  Tfrm_EMAIL w(c);
  QStringList messages;
  int logs = 0;
  Quiet(w, messages, logs);
  w.LoadSettings();
  w.rc_EMAIL->SetRTFText(QStringLiteral("<p>Közös {{PARTNERNEV}}</p>"), true);
  w.Navigator().Next(); // leaving stores nothing by itself: the buttons store
  w.Navigator().First();
  // The text is set again because the two moves made directly on the navigator did not store it;
  // the button click that follows does.
  w.rc_EMAIL->SetRTFText(QStringLiteral("<p>Közös {{PARTNERNEV}}</p>"), true);
  w.btn_NEXT->click();
  EXPECT_EQ(w.CommonTemplate(), QStringLiteral("<p>Közös {{PARTNERNEV}}</p>"));
  EXPECT_EQ(w.rc_EMAIL->RTFText(), w.CommonTemplate());
  EXPECT_EQ(w.FChangeTemplateButton->text(), QStringLiteral("<KÖZÖS SABLON>"));

  // Switches the second e-mail, the one now shown, to a template of its own.
  w.FChangeTemplateButton->click();
  EXPECT_TRUE(w.CustomTemplate());
  EXPECT_EQ(w.FChangeTemplateButton->text(), QStringLiteral("<EGYEDI SABLON>"));
  EXPECT_TRUE(c->GetTemplate(1).isEmpty()) << "an own template never modified stays empty";
  w.rc_EMAIL->SetRTFText(QStringLiteral("<p>Csak neki</p>"), true);
  // Leaving by the button stores the text under the second e-mail only; the first one has none and
  // shows the common text again.
  w.btn_PRIOR->click();
  EXPECT_EQ(c->GetTemplate(1), QStringLiteral("<p>Csak neki</p>"));
  EXPECT_TRUE(c->GetTemplate(0).isEmpty());
  EXPECT_EQ(w.rc_EMAIL->RTFText(), w.CommonTemplate());
  EXPECT_FALSE(w.CustomTemplate());

  w.btn_NEXT->click();
  EXPECT_TRUE(w.CustomTemplate());
  EXPECT_EQ(w.rc_EMAIL->RTFText(), QStringLiteral("<p>Csak neki</p>"));
  // Going back to the common template empties the stored own text at once, without a move to
  // another e-mail.
  w.FChangeTemplateButton->click();
  EXPECT_FALSE(w.CustomTemplate());
  EXPECT_TRUE(c->GetTemplate(1).isEmpty());
  EXPECT_EQ(w.rc_EMAIL->RTFText(), w.CommonTemplate());
}

// The attachment is viewed through a private temporary file of the user, never a fixed
// name in the shared temporary folder.
TEST_F(SzamlaEmail, AttachmentViewedThroughAPrivateFile)
{
  auto c = Make({Ids[0]});
  Tfrm_EMAIL w(c);
  QStringList messages, opened;
  int logs = 0;
  Quiet(w, messages, logs);
  // Set after Quiet, which would otherwise replace it with the hook that does nothing.
  w.OpenFile = [&opened](const QString &APath) { opened << APath; };
  w.LoadSettings();
  EXPECT_EQ(w.btn_ATTACHMENTS->text(), QStringLiteral("Számla ") + Szam + QStringLiteral(".pdf"));
  // The same attachment is viewed twice to show that each view gets a file of its own, so a viewer
  // still holding the first is not disturbed by the second.
  const QString first = w.ViewAttachment(0);
  const QString second = w.ViewAttachment(0);
  ASSERT_FALSE(first.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(opened, (QStringList{first, second}));
  EXPECT_NE(first, second);
  EXPECT_FALSE(first.startsWith(QDir::tempPath()));
  EXPECT_NE(QFileInfo(first).fileName(), QStringLiteral("orvena.tmp.szamla.pdf"));
  EXPECT_TRUE(first.endsWith(QStringLiteral(".pdf")));
  const QFileDevice::Permissions p = QFile::permissions(first);
  EXPECT_TRUE(p & QFileDevice::ReadOwner);
  // The file may be read by its owner, and neither the group nor others may read or write it.
  EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
  QFile f(first);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(4) == "%PDF");
  f.close();
  const QString folder = QFileInfo(first).absolutePath();
  // The folder is closed to others as well, so they can neither list it nor reach a file in it by
  // name.
  EXPECT_FALSE(QFile::permissions(folder) & (QFileDevice::ReadOther | QFileDevice::ExeOther));
}

} // namespace
