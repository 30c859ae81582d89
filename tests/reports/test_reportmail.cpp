// Report e-mail: the recipients and settings the e-mail export starts with, the dialog's
// write-back, the choice of TLS by port, and whole sendings to a loopback SMTP server
// whose PDF attachment is compared byte for byte with the file that was exported.
#include "test_exportfixture.h"

#include "reports/dm_reports.h"
#include "reports/frxmailexportdialog.h"
#include "reports/reportmailsender.h"
#include "reports/zefreport.h"

#include "common/appconfig.h"
#include "zef/ui/localsmtpserver.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

using namespace zef::report;
using orvena::test::LocalSmtpServer;
using orvena::test::TestCertificate;

namespace {

// The default subject has this no-break space between the report's name and the time; an ordinary
// space in the expected text would not match.
const QChar kNbsp(0x00A0);

using TAttachment = orvena::test::MailAttachment;
QList<TAttachment> Attachments(const QByteArray &AMessage) { return orvena::test::MailAttachments(AMessage); }

// Gives an empty array when the file can't be opened, so callers check the content before they
// compare it.
QByteArray ReadAll(const QString &AFile)
{
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sender that connects to the loopback server's port in place of the well-known port
// it was given, so the choice of TLS by port can be tried against a real session.
class RedirectingSender : public zef::TzefEmailSender
{
public:
  RedirectingSender(const QString &AHost, const QString &AUser, const QString &APassword,
                    const std::map<uint32_t, uint32_t> &ARedirect)
      : zef::TzefEmailSender(AHost, AUser, APassword), FRedirect(ARedirect)
  {
  }
  // Remembers the port that was asked for, then hands the base class the mapped one. A port with
  // no entry in the map passes through unchanged. The caller still chooses TLS by the well-known
  // port, while the connection goes to the port the loopback server got.
  zef::IzefEmailSender &SetPort(uint32_t APort) override
  {
    RequestedPort = APort;
    const auto it = FRedirect.find(APort);
    return zef::TzefEmailSender::SetPort(it == FRedirect.end() ? APort : it->second);
  }
  uint32_t RequestedPort = 0;

private:
  std::map<uint32_t, uint32_t> FRedirect;
};

// Gives each test its own configuration folders, report module and clock, and replaces the
// process-wide sender factory. The certificate is shared by the whole suite.
class ReportMail : public ::testing::Test
{
protected:
  // Made once for the suite because it is the same for every test; only its saved copy in the
  // temporary folder is made anew.
  static void SetUpTestSuite() { Certificate = new TestCertificate(TestCertificate::Make()); }
  static void TearDownTestSuite()
  {
    delete Certificate;
    Certificate = nullptr;
  }

  void SetUp() override
  {
    // The assertions in SetUp are fatal, so the test body doesn't run without a usable folder or
    // certificate.
    ASSERT_TRUE(Dir.isValid());
    CaFile = Dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(Certificate->SaveCertificate(CaFile));
    // Every sender of these tests trusts the test certificate and records its settings.
    SavedFactory = ReportMailSenderFactory();
    // The lambda holds the fixture's this, so it must not stay in the global factory after the
    // test; TearDown puts the saved one back. It reads Redirect at the moment a sender is made, so
    // a test has to fill the map before it sends.
    ReportMailSenderFactory() = [this](const QString &AHost, const QString &AUser, const QString &APassword) {
      auto s = std::make_shared<RedirectingSender>(AHost, AUser, APassword, Redirect);
      s->SetCAInfo(CaFile);
      // Keeps the sender alive after the sending, so the tests can read the settings it was given.
      LastSender = s;
      return s;
    };
    Config = std::make_unique<TAppconfig>(TAppconfigLocations{Dir.filePath("app"), Dir.filePath("common"),
                                                              Dir.filePath("user"), Dir.filePath("docs")});
    // The module is built on a reference to the configuration. Config is declared before Dm, so
    // the module is destroyed first.
    Dm = std::make_unique<Tdm_REPORTS>(*Config);
    // A fixed time makes names and subjects predictable: 14:05:59 becomes 1405, with the seconds
    // cut off and not rounded up.
    Dm->Now = [] { return QDateTime(QDate(2025, 2, 3), QTime(14, 5, 59)); };
    Dm->PersonalFolder = Dir.path();
    // Reads the member at each call, so a test can change FirmAddresses at any time after SetUp.
    Dm->FirmEmails = [this] { return FirmAddresses; };
    SavedDialog = Tdm_REPORTS::MailDialog();
  }

  // The factory and the dialog are static and would otherwise reach into later tests with
  // references to a fixture that is gone.
  void TearDown() override
  {
    ReportMailSenderFactory() = SavedFactory;
    Tdm_REPORTS::MailDialog() = SavedDialog;
  }

  fastreportconfig::TMailExport &Group() { return *Config->FastReportConfig->MailExport; }

  static TestCertificate *Certificate;
  QTemporaryDir Dir;
  QString CaFile;
  QString FirmAddresses;
  std::shared_ptr<RedirectingSender> LastSender;
  std::map<uint32_t, uint32_t> Redirect;
  TReportMailSenderFactory SavedFactory;
  std::function<bool(TExportEMAIL &, const std::vector<TExportFilter *> &)> SavedDialog;
  std::unique_ptr<TAppconfig> Config;
  std::unique_ptr<Tdm_REPORTS> Dm;
};

TestCertificate *ReportMail::Certificate = nullptr;

TEST_F(ReportMail, RecipientsAreTheReportsAddressThenTheFirms)
{
  struct Case
  {
    const char *Name;
    QStringList Params;
    QString Firm;
    QString Address, Subject;
  };
  // The subject used when the report gives none: its name, the no-break space and the fixed time.
  const QString base = QStringLiteral("Lista") + kNbsp + QStringLiteral("20250203_1405");
  // Addresses are joined by a carriage return, with the report's own in front, because the dialog
  // offers the first one. An empty side adds no separator, so the list never starts or ends with
  // one in these cases.
  const Case cases[] = {
      {"no report address, two firm addresses", {}, "kozpont@minta.hu\rbolt@minta.hu",
       "kozpont@minta.hu\rbolt@minta.hu", base},
      {"report address and subject first",
       {"EMAIL_ADDRESS=vevo@pelda.hu", "EMAIL_SUBJECT=Számla 12"},
       "kozpont@minta.hu",
       "vevo@pelda.hu\rkozpont@minta.hu",
       "Számla 12"},
      {"report address, firm has none", {"EMAIL_ADDRESS=vevo@pelda.hu"}, "", "vevo@pelda.hu", base},
      {"nothing at all", {}, "", "", base},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TzefReport report;
    report.Params = c.Params;
    FirmAddresses = c.Firm;
    // What a report script set before is overwritten by the report's own values.
    Dm->SetMailAddressAndSubject(QStringLiteral("regi@pelda.hu"), QStringLiteral("régi tárgy"));
    Dm->fr_EMAIL->Report = &report;
    // Calls the handler directly, which fills in the addresses and the subject without showing a
    // dialog or exporting anything.
    Dm->fr_EMAIL->OnBeforeExport(*Dm->fr_EMAIL);
    EXPECT_EQ(Dm->fr_EMAIL->Address, c.Address);
    EXPECT_EQ(Dm->fr_EMAIL->Subject, c.Subject);
  }
}

TEST_F(ReportMail, SettingsTravelBetweenTheUsersConfigurationAndTheDialog)
{
  auto &g = Group();
  g.Connection->Host = QStringLiteral("smtp.minta.hu");
  g.Connection->Port = 587;
  g.Connection->TimeOut = 30;
  g.Connection->Login = QStringLiteral("kata");
  // The configuration holds the password only in its encoded form, so the test has to store it
  // that way for the handler to decode it.
  g.Connection->Password = TFastReportConfig::EncodePassword(QStringLiteral("Tit0k'jelszó"));
  g.ToMail->FromAddress = QStringLiteral("kata@minta.hu");
  g.ToMail->Signature = QStringLiteral("Üdvözlettel\nKata");
  g.Message = QStringLiteral("Mellékelten küldöm.");
  FirmAddresses = QStringLiteral("kozpont@minta.hu\rbolt@minta.hu");

  // Must come before the dialog is made, since it copies the settings and addresses into the
  // export that the dialog reads.
  Dm->fr_EMAIL->OnBeforeExport(*Dm->fr_EMAIL);
  TfrxMailExportDialog dialog(*Dm->fr_EMAIL, Dm->MailFormats());
  // The dialog shows the password decoded and the addresses as a list, the first chosen.
  EXPECT_EQ(dialog.ed_PASSWORD->text(), QStringLiteral("Tit0k'jelszó"));
  ASSERT_EQ(dialog.cb_ADDRESS->count(), 2);
  EXPECT_EQ(dialog.cb_ADDRESS->currentText(), QStringLiteral("kozpont@minta.hu"));
  EXPECT_EQ(dialog.ed_PORT->text(), QStringLiteral("587"));
  EXPECT_EQ(dialog.cb_FORMAT->currentText(), Dm->fr_PDF->Description()); // none attached: the first

  // A port that is not a whole number changes nothing.
  dialog.ed_PORT->setText(QStringLiteral("58x"));
  dialog.ed_SUBJECT->setText(QStringLiteral("új tárgy"));
  // The port has to be read before any field is written back. The new subject was typed in before
  // the call, so its absence from the export afterwards shows that nothing was applied by halves.
  EXPECT_THROW(dialog.Apply(), zef::EConvertError);
  EXPECT_EQ(Dm->fr_EMAIL->SmtpPort, 587);
  EXPECT_NE(Dm->fr_EMAIL->Subject, QStringLiteral("új tárgy"));

  dialog.ed_PORT->setText(QStringLiteral("465"));
  dialog.ed_PASSWORD->setText(QStringLiteral("új jelszó"));
  // A typed address replaces the whole offered list, not only its first entry.
  dialog.cb_ADDRESS->setEditText(QStringLiteral("masik@pelda.hu"));
  dialog.Apply();
  EXPECT_EQ(Dm->fr_EMAIL->Address, QStringLiteral("masik@pelda.hu"));
  EXPECT_EQ(Dm->fr_EMAIL->Subject, QStringLiteral("új tárgy"));
  EXPECT_EQ(Dm->fr_EMAIL->ExportFilter, Dm->fr_PDF.get());

  // Apply changes only the export object; this handler copies the values from there to the user's
  // configuration and encodes the password again.
  Dm->fr_EMAIL->OnBeginExport(*Dm->fr_EMAIL);
  EXPECT_EQ(g.Connection->Port, 465);
  EXPECT_EQ(TFastReportConfig::DecodePassword(g.Connection->Password), QStringLiteral("új jelszó"));
  EXPECT_EQ(g.ToMail->Signature, QStringLiteral("Üdvözlettel\nKata"));
  EXPECT_EQ(g.Message, QStringLiteral("Mellékelten küldöm."));

  // The file keeps only the stored form, and the next export shows it decoded again.
  Config->Save();
  const QByteArray file = ReadAll(Config->ConfigParameterFileName);
  ASSERT_FALSE(file.isEmpty());
  // Looks for the plain ASCII part of the password, so the result doesn't depend on how the file
  // encodes accented letters.
  EXPECT_FALSE(file.contains("jelsz"));
  // Only the owner may read and write the file. Qt reports the owner's rights under both Owner and
  // User, so both pairs belong to the expected value.
  EXPECT_TRUE(QFile::permissions(Config->ConfigParameterFileName) ==
              (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser));
  // A second configuration over the same folders reads what was saved, so the password checked
  // below comes from the file and not from memory.
  TAppconfig reread(TAppconfigLocations{Dir.filePath("app"), Dir.filePath("common"), Dir.filePath("user"),
                                        Dir.filePath("docs")});
  reread.Load();
  Tdm_REPORTS second(reread);
  second.FirmEmails = [] { return QString(); };
  second.fr_EMAIL->OnBeforeExport(*second.fr_EMAIL);
  EXPECT_EQ(second.fr_EMAIL->Password, QStringLiteral("új jelszó"));
}

TEST_F(ReportMail, TlsByPortImplicitOn465StartTlsOn587And25)
{
  struct Case
  {
    int Port;
    zef::TzefEmailSecurityMode Mode;
  };
  const Case cases[] = {{25, zef::TzefEmailSecurityMode::esmStartTLS},
                        {465, zef::TzefEmailSecurityMode::esmSSL_TLS},
                        {587, zef::TzefEmailSecurityMode::esmStartTLS},
                        {2525, zef::TzefEmailSecurityMode::esmNone}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Port);
    // An address nobody answers on: the sending fails quickly, the settings stay to read.
    Dm->fr_EMAIL->SmtpHost = QStringLiteral("127.0.0.2");
    Dm->fr_EMAIL->SmtpPort = c.Port;
    Dm->fr_EMAIL->TimeOut = 2;
    Dm->fr_EMAIL->FromMail = QStringLiteral("kata@minta.hu");
    Dm->fr_EMAIL->Address = QStringLiteral("vevo@pelda.hu");
    // The handler reports failure through its return value, where an empty text would mean
    // success. The sender was fully set up before it tried to connect, so its settings can be
    // checked after the failure.
    const QString error = Dm->fr_EMAILSendMail(*Dm->fr_EMAIL, {});
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(LastSender);
    EXPECT_EQ(LastSender->SecurityMode, c.Mode);
    // The TLS version matters only when TLS is in use, so the plain case leaves it unchecked.
    if (c.Mode != zef::TzefEmailSecurityMode::esmNone) {
      EXPECT_EQ(LastSender->SSLVersion, zef::TzefSSLVersion::sslvTLSv1_2);
    }
    // The export counts the timeout in seconds and the sender in milliseconds: 2 becomes 2000.
    EXPECT_EQ(LastSender->Timeout, 2000u);
  }
}

TEST_F(ReportMail, SendReportMailDeliversTheExportedPdfOverTls)
{
  const QString pdf = Dir.filePath(QStringLiteral("Gyümölcsök 20250203_1405.pdf"));
  Dm->fr_PDF->ExportToFile(exporttest::TwoPageReport(), pdf);
  const QByteArray exported = ReadAll(pdf);
  // An unreadable file would give an empty array, and the byte comparison further down would then
  // prove little.
  ASSERT_TRUE(exported.startsWith("%PDF"));

  // Each well-known port reaches a server that speaks only what that port speaks: a
  // server that wants STARTTLS refuses a TLS greeting and the other way round.
  struct Case
  {
    int Port;
    LocalSmtpServer::Mode Mode;
  };
  const Case cases[] = {{465, LocalSmtpServer::Mode::ImplicitTls},
                        {587, LocalSmtpServer::Mode::StartTls},
                        {25, LocalSmtpServer::Mode::StartTls}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Port);
    // Each case gets its own server, so the message count below belongs to that case alone.
    LocalSmtpServer server(c.Mode, Certificate, "kata", "titok");
    // The server's port is known only once it exists, so the map is filled here, before the call
    // that creates the sender.
    Redirect = {{uint32_t(c.Port), uint32_t(server.Port())}};
    QString error;
    // TLS is chosen from the well-known port, not from the one really connected to. The first
    // attachment is given as a path, an equals sign and a title; the second names a file that
    // doesn't exist and must not stop the sending.
    const bool sent = SendReportMail(QStringLiteral("127.0.0.1"), c.Port, QStringLiteral("kata"), 5, false,
                                     ReportMailUsesTLS(c.Port), error,
                                     {pdf + QStringLiteral("=Gyümölcsök"), Dir.filePath("nincs-ilyen.pdf")},
                                     QStringLiteral("Tisztelt Partnerünk!\r\nMellékelten küldjük."),
                                     QStringLiteral("Havi kimutatás"), QStringLiteral("vevo@pelda.hu, masik@pelda.hu"),
                                     QStringLiteral("kata@minta.hu"), QStringLiteral("titok"));
    ASSERT_TRUE(sent) << error.toStdString();
    EXPECT_EQ(LastSender->RequestedPort, uint32_t(c.Port));
    ASSERT_EQ(server.Messages().size(), 1);
    const LocalSmtpServer::Message m = server.Messages().first();
    EXPECT_EQ(m.MailFrom, QByteArray("<kata@minta.hu>"));
    // The single address text is split at the comma, and each part becomes a recipient of its own
    // without the space.
    EXPECT_EQ(m.Recipients, (QList<QByteArray>{"<vevo@pelda.hu>", "<masik@pelda.hu>"}));
    // Exactly one login, and it came after the connection was encrypted; with STARTTLS this means
    // that the switch happened first.
    EXPECT_EQ(server.LoginsOverTls(), QList<bool>{true});
    // The missing file is left out: one attachment, under its own name, the file's bytes.
    const QList<TAttachment> attachments = Attachments(m.Data);
    ASSERT_EQ(attachments.size(), 1);
    // The name comes from the path, not from the title after the equals sign.
    EXPECT_EQ(attachments[0].FileName, QFileInfo(pdf).fileName());
    EXPECT_EQ(attachments[0].Bytes, exported);
    EXPECT_TRUE(m.Data.contains("windows-1250")) << "the text goes in the program's code page";
  }
}

TEST_F(ReportMail, FailuresComeBackAsTheSendersText)
{
  // The server expects a different password from the one sent below, so TLS is set up properly and
  // the login is what fails.
  LocalSmtpServer server(LocalSmtpServer::Mode::ImplicitTls, Certificate, "kata", "titok");
  Redirect = {{465u, uint32_t(server.Port())}};
  QString error;
  EXPECT_FALSE(SendReportMail(QStringLiteral("127.0.0.1"), 465, QStringLiteral("kata"), 5, false, true,
                              error, {}, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("vevo@pelda.hu"),
                              QStringLiteral("kata@minta.hu"), QStringLiteral("rossz")));
  EXPECT_FALSE(error.isEmpty());
  // A refused login must end the session before a message is handed over.
  EXPECT_TRUE(server.Messages().isEmpty());
  // A login over a plain connection is refused before anything is sent.
  EXPECT_FALSE(SendReportMail(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("kata"), 5, false, false,
                              error, {}, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("vevo@pelda.hu"),
                              QStringLiteral("kata@minta.hu"), QStringLiteral("titok")));
  // The server's own port is not in the map and passes through unchanged. TLS is off but a user
  // name is given, so the sending stops with its own message about the unencrypted connection.
  EXPECT_TRUE(error.contains(QStringLiteral("titkosítatlan"))) << error.toStdString();
}

TEST_F(ReportMail, TheEmailExportSendsTheReportAsAttachedPdf)
{
  // The server asks for neither TLS nor a login. Its own port goes straight into the
  // configuration, so no redirect is needed.
  LocalSmtpServer server(LocalSmtpServer::Mode::Plain, nullptr, "", "");
  Group().Connection->Host = QStringLiteral("127.0.0.1");
  Group().Connection->Port = uint16_t(server.Port());
  Group().ToMail->FromAddress = QStringLiteral("kata@minta.hu");
  FirmAddresses = QStringLiteral("kozpont@minta.hu");
  TzefReport report;
  report.Params = {QStringLiteral("EMAIL_ADDRESS=vevo@pelda.hu")};
  // The user confirms with the PDF format and the first address.
  Tdm_REPORTS::MailDialog() = [](TExportEMAIL &AExport, const std::vector<TExportFilter *> &AFormats) {
    TfrxMailExportDialog d(AExport, AFormats);
    d.Apply();
    return true;
  };
  // What the export hands to the sending, read before the temporary file goes.
  QByteArray attached;
  QStringList names;
  // Wraps the module's own handler, so the message is really sent while the names and bytes are
  // kept. The read must come first, because the temporary file is gone once Export returns.
  Dm->fr_EMAIL->OnSendMail = [&](TExportEMAIL &ASender, const QStringList &AAttachments) {
    names = AAttachments;
    if (!AAttachments.isEmpty())
      attached = ReadAll(AAttachments.first());
    return Dm->fr_EMAILSendMail(ASender, AAttachments);
  };
  Dm->fr_EMAIL->Report = &report;
  ASSERT_TRUE(Dm->fr_EMAIL->Export(exporttest::TwoPageReport()));

  ASSERT_EQ(names.size(), 1);
  ASSERT_TRUE(attached.startsWith("%PDF"));
  ASSERT_EQ(server.Messages().size(), 1);
  const LocalSmtpServer::Message m = server.Messages().first();
  // The firm's address was offered too, but only the chosen first one, which is the report's, gets
  // the message.
  EXPECT_EQ(m.Recipients, QList<QByteArray>{"<vevo@pelda.hu>"});
  const QList<TAttachment> attachments = Attachments(m.Data);
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0].FileName, QFileInfo(names.first()).fileName());
  EXPECT_EQ(attachments[0].Bytes, attached);
  // The attachment's name carries the fixed time from the fixture's clock.
  EXPECT_TRUE(QFileInfo(names.first()).fileName().endsWith(QStringLiteral("20250203_1405.pdf")));
  // Recipients and subject are not remembered.
  Config->Save();
  EXPECT_FALSE(ReadAll(Config->ConfigParameterFileName).contains("vevo@pelda.hu"));
}

} // namespace
