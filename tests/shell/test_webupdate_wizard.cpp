/*
 * Drives the update wizard through its button handlers, with no modal loop, and checks the page,
 * the texts and the side effects after a step. The fixture swaps several of the wizard's shared
 * services for recording lambdas. A run goes from a control file, on the local HTTP server or in
 * the download folder, through search, download and signature check to a recorded installer call.
 * Services, application settings, installation settings and the update account are global state,
 * so SetUp saves them before changing them and TearDown puts them back. Packages and hooks must be
 * in place before the click that uses them.
 */
#include "shell/frm_webupdate.h"
#include "shell/mainactions.h"

#include "common/appconfig.h"
#include "common/globalconfig.h"
#include "common/installationsettings.h"

#include "zef/ui/zefwebupdate.h"

#include "support/localhttpserver.h"
#include "support/packagesigner.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvena::test::LocalHttpServer;
using orvena::test::PackageSigner;
using orvena::test::readTestFile;
using orvena::test::writeTestFile;

namespace {

// Puts the application section first and then one section for each entry of AFiles. FileCount
// comes from the list, so header and sections agree; an empty list gives FileCount=0 and no file
// section. An entry that needs several settings joins them with CRLF itself, as ServeUpdate does.
QByteArray WzControl(const QString &AVersion, const QStringList &AFiles)
{
  QString s = QStringLiteral("[Application]\r\nSignature=RazozoRIV\r\nPackageVersion=%1\r\nFileCount=%2\r\n")
                  .arg(AVersion)
                  .arg(AFiles.size());
  // Sections count from 1 while the list counts from 0: two entries give File1 and File2, in step
  // with FileCount=2.
  for (int i = 0; i < AFiles.size(); ++i)
    s += QStringLiteral("[File%1]\r\n%2\r\n").arg(i + 1).arg(AFiles.at(i));
  return s.toUtf8();
}

// The wizard's surroundings: a download folder, an update server on 127.0.0.1 with the
// installation's account, the publisher's key, the running version 2.0.0.0, and a
// recorded installer in place of the system's.
class WebUpdateWizard : public ::testing::Test
{
protected:
  LocalHttpServer server;
  QTemporaryDir dir;
  PackageSigner publisher;
  // Its public key is not the one written to publisher.pem, so a package it signs must be refused.
  PackageSigner stranger;
  TWebUpdateServices savedServices;
  QString savedDownloadDir;
  QString savedVersion;
  TInstallationSettings savedInstall;
  // Holds the contents, not the pointer: SetUp changes the live account in place, so a saved
  // pointer would show the changed values.
  TUpdateConfig savedAccount;
  QStringList installed;
  // Read at the moment the recorded installer runs, so a test can change it between two wizards.
  uint32_t installerExit = 0;
  int backups = 0;
  int restarts = 0;
  // Three separate lists for three ways of telling: the plain box, the quiet report and the error
  // handler. A test can thus check that a silent search used only the quiet one.
  QList<QString> plainMessages;
  QList<QString> quietReports;
  QList<QString> errors;
  // 15 + 4000 = 4015 bytes; the progress check relies on this length.
  const QByteArray package = QByteArray("orvena package ") + QByteArray(4000, 'o');

  // The saving comes before the first change, since TearDown can only give back what was read
  // here.
  void SetUp() override
  {
    savedServices = Tfrm_WEBUPDATE::Services();
    savedDownloadDir = TAppconfig::Instance().DownloadDir;
    savedVersion = TAppconfig::Instance().AppFullVersion;
    savedInstall = TInstallationSettings::Instance();
    savedAccount.Assign(*TGlobalConfig::Instance().UpdateConfig);

    TAppconfig::Instance().DownloadDir = Downloads();
    TAppconfig::Instance().AppFullVersion = QStringLiteral("2.0.0.0");
    // A reference to the shared account object, so the settings below reach whoever else holds
    // that object.
    TUpdateConfig &account = *TGlobalConfig::Instance().UpdateConfig;
    account.UpdateServer = server.Url("/Box");
    account.UpdateUser = QStringLiteral("box");
    account.UpdatePassword = QStringLiteral("Olvar3pe");
    TInstallationSettings install;
    install.UpdatePublicKeyFile = dir.filePath("publisher.pem");
    install.UpdateInstaller = QStringLiteral("pkexec apt-get install -y");
    TInstallationSettings::SetInstance(install);
    publisher.WritePublicKey(dir.filePath("publisher.pem"));

    TWebUpdateServices &s = Tfrm_WEBUPDATE::Services();
    s.SearchStepMs = 0;
    s.IsConnected = [] { return true; };
    s.ShowPlainMessage = [this](const QString &AText) { plainMessages << AText; };
    s.ReportQuietly = [this](const QString &AText) { quietReports << AText; };
    // The error arrives as an exception pointer, and throwing it again is the way to reach its
    // message. Only zef::Exception is recorded; another type would leave the handler as an
    // exception.
    s.HandleError = [this](std::exception_ptr AError) {
      try {
        std::rethrow_exception(AError);
      } catch (const zef::Exception &e) {
        errors << e.Message();
      }
    };
    s.Backup = [this] { ++backups; };
    s.RestartApp = [this] { ++restarts; };
    // Replaces the component's way of starting the installer, so no package is really installed.
    // The hook notes program and arguments as one line joined by blanks and returns true whatever
    // the exit code, which leaves the wizard to judge the code itself.
    s.Configure = [this](zef::TzefWEBUpdate &AComponent) {
      AComponent.RunInstaller = [this](uint32_t &AExit, const QString &AProgram, const QStringList &AArgs,
                                       const QString &) {
        installed << (QStringList{AProgram} + AArgs).join(u' ');
        AExit = installerExit;
        return true;
      };
    };
    // Returns at once, so Execute does not wait for a user. Tests that need clicks inside Execute
    // put their own function here.
    s.ShowModal = [](QDialog &) { return 0; };
  }

  // The hooks hold this fixture, and those of some tests hold references to the test's local
  // variables, so the saved services must be back before either is used again. The account is
  // copied back into the same object.
  void TearDown() override
  {
    Tfrm_WEBUPDATE::Services() = savedServices;
    TAppconfig::Instance().DownloadDir = savedDownloadDir;
    TAppconfig::Instance().AppFullVersion = savedVersion;
    TInstallationSettings::SetInstance(savedInstall);
    TGlobalConfig::Instance().UpdateConfig->Assign(savedAccount);
  }

  QString Downloads() const { return dir.filePath("Downloads"); }

  void ServeAuthorized(const QByteArray &APath, const QByteArray &ABody)
  {
    server.Serve(APath, {200, "OK", ABody, "Basic Ym94Ok9sdmFyM3Bl"});
  }

  // A newer package on the server: the program (signed by APackageSigner) and a note.
  void ServeUpdate(const PackageSigner &APackageSigner, bool ARestart = true)
  {
    ServeAuthorized("/Box/orvena_2.1.deb", package);
    // Found at the package's address plus ".sig". A signature by the wrong key leaves the download
    // working and makes the install step refuse the package.
    ServeAuthorized("/Box/orvena_2.1.deb.sig", APackageSigner.Sign(package));
    ServeAuthorized("/Box/notes.txt", "notes");
    // The first entry is marked Execute=True and goes to the installer. The second has only an
    // address: it is downloaded and listed, but not installed.
    ServeAuthorized("/Box/update.ini",
                    WzControl("2.1.0.0", {"Url=" + server.Url("/Box/orvena_2.1.deb") +
                                              "\r\nDescription=Orvena 2.1\r\nExecute=True\r\nRestart=" +
                                              (ARestart ? "True" : "False"),
                                          "Url=" + server.Url("/Box/notes.txt")}));
  }

  // A package downloaded earlier, described by the local control file.
  QString PlaceLocalPackage(const char *AVersion)
  {
    const QString deb = Downloads() + "/" + AVersion + "/orvena_local.deb";
    EXPECT_TRUE(writeTestFile(deb, package));
    // Signed with the expected key, so the tests using this package get past the signature check
    // to the installer.
    EXPECT_TRUE(writeTestFile(deb + ".sig", publisher.Sign(package)));
    EXPECT_TRUE(writeTestFile(Downloads() + "/update.ini",
            WzControl(QString::fromLatin1(AVersion), {"Url=" + deb + "\r\nExecute=True\r\nRestart=True"})));
    return deb;
  }

  // Counts over the whole test and over all its wizards, so an expected number includes the
  // searches made before.
  int ServerRequests() const { return int(server.Requests().size()); }
};

} // namespace

// Sets the pages directly, without a search or a download, so the texts are checked apart from the
// steps that lead to them.
TEST_F(WebUpdateWizard, PagesShowTheirTextsAndButtons)
{
  Tfrm_WEBUPDATE w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvena szoftver frissítés"));
  EXPECT_EQ(w.ActivePage(), w.wcp_1_SEARCH);
  struct Row
  {
    QWidget *Page;
    const char *Title;
    const char *Description;
    const char *Next;
    bool Cancel;
  };
  const Row rows[] = {
    {w.wcp_1_SEARCH, "Frissítés keresése", "Nyomja meg a \"Frissítés keresése\" gombot a fríssítés kereséséhez",
     "&Frissítés keresése", true},
    {w.wcp_2_NOTFOUND, "Befejezés",
     "A varázsló befejezte a frissítések keresését és nem talált újabb frissítést. Kattintson a \"Befejezés\" gombra "
     "a varázsló befejezéséhez",
     "&Befejezés", false},
    {w.wcp_3_FOUNDUPDATE, "Felkészülés a letöltésre", "A varázsló új programverziót talált", "&Letöltés", true},
    {w.wcp_4_SETUP, "Felkészülés a telepítésre", "Nyomja meg a \"Telepít\" gombot a frissítés telepítéséhez",
     "&Telepítés", true},
    {w.wcp_5_FINISH, "Befejezés", "A varázsló befejezte a program frissítések telepítését", "&Befejezés", false},
    {w.wcp_6_FOUNDLOCALUPDATE, "Felkészülés a telepítésre",
     "A varázsló a következő, már letöltött új frissítéseket találta", "&Telepítés", true},
  };
  for (const Row &r : rows) {
    w.SetActivePage(r.Page);
    SCOPED_TRACE(r.Title);
    EXPECT_EQ(w.PageTitle(), QString::fromUtf8(r.Title));
    EXPECT_EQ(w.PageDescription(), QString::fromUtf8(r.Description));
    EXPECT_EQ(w.btn_NEXT->text(), QString::fromUtf8(r.Next));
    // The wizard is not shown here, so isVisible() would be false for every button. isVisibleTo()
    // tells whether the button would appear if the window were shown.
    EXPECT_EQ(w.btn_CANCEL->isVisibleTo(&w), r.Cancel);
    EXPECT_FALSE(w.btn_BACK->isEnabled());
  }
  EXPECT_TRUE(w.chk_NET_BACKUPDATABASE->isChecked());
  EXPECT_TRUE(w.chk_LOCAL_BACKUPDATABASE->isChecked());
  EXPECT_TRUE(w.lb_SETUPCOMMENT->text().contains(QStringLiteral("programot.  Amennyiben"))); // two blanks
  EXPECT_EQ(w.LocalControlFile(), Downloads() + "/update.ini");
  EXPECT_EQ(w.ServerControlFile(), server.Url("/Box/update.ini"));
  EXPECT_EQ(w.wu_ORVENA->Signature, QStringLiteral("RazozoRIV"));
  EXPECT_TRUE(w.wu_ORVENA->VersionedDownload);
  // The single command string from the settings is split at its blanks into a program and three
  // arguments.
  EXPECT_EQ(w.wu_ORVENA->InstallerCommand, QStringList({"pkexec", "apt-get", "install", "-y"}));
}

// Three clicks lead from search through download to install, and a fourth closes the finished
// wizard. Each ASSERT on the page stops the test early, since the next click would otherwise do
// the work of another page.
TEST_F(WebUpdateWizard, ServerPackageIsDownloadedCheckedInstalledAndRestarts)
{
  ServeUpdate(publisher);
  Tfrm_WEBUPDATE w;
  w.btn_NEXTClick(); // search
  ASSERT_EQ(w.ActivePage(), w.wcp_3_FOUNDUPDATE) << errors.join("\n").toStdString();
  EXPECT_EQ(w.NewVersion(), TCheckState::csInternet);
  ASSERT_EQ(w.lb_UPDATES1->count(), 2);
  EXPECT_EQ(w.lb_UPDATES1->item(0)->text(), "Orvena 2.1");
  EXPECT_EQ(w.lb_UPDATES1->item(1)->text(), "notes.txt"); // no description: the address's file name

  w.btn_NEXTClick(); // download
  ASSERT_EQ(w.ActivePage(), w.wcp_4_SETUP) << errors.join("\n").toStdString();
  EXPECT_EQ(w.pb_DOWNLOAD->value(), w.pb_DOWNLOAD->maximum());
  // The total is the sum of the listed files: 4015 bytes of package and 5 of "notes" make 4020.
  // The signature's bytes are not part of it.
  EXPECT_EQ(w.pb_DOWNLOAD->maximum(), package.size() + 5);
  EXPECT_TRUE(w.lb_PROGRESSINFO->text().startsWith(QStringLiteral("Letöltési folyamat: ")));
  const QString deb = Downloads() + "/2.1.0.0/orvena_2.1.deb";
  EXPECT_TRUE(QFileInfo::exists(deb));
  // The local control file now offers the package without the network.
  zef::TzefWEBUpdate local;
  local.Signature = QStringLiteral("RazozoRIV");
  local.UpdateType = zef::TzefUpdateType::utFileUpdate;
  local.ControlFileUrl = Downloads() + "/update.ini";
  ASSERT_TRUE(local.CheckNewPackage("2.0.0.0"));
  // The entry now names the file on disk instead of the server's address, which is what lets a
  // later search offer it offline.
  EXPECT_EQ(local.UpdateFiles().Items(0).Url, deb);

  w.btn_NEXTClick(); // install
  EXPECT_EQ(backups, 1);
  // One installer call with the package alone; the notes, not marked Execute=True, are left out.
  EXPECT_EQ(installed, QStringList({"pkexec apt-get install -y " + deb}));
  ASSERT_EQ(w.ActivePage(), w.wcp_5_FINISH);
  EXPECT_TRUE(w.UpdateIsOk());
  EXPECT_TRUE(w.RestartApp());
  EXPECT_TRUE(w.lb_RESTARTINFO->isVisibleTo(&w));
  EXPECT_FALSE(w.lb_FAILUREINFO->isVisibleTo(&w));
  EXPECT_TRUE(w.lb_FINISHUPDATE->text().startsWith(QStringLiteral("A frissítés sikeresen megtörtént.")));
  w.btn_NEXTClick();
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The foreign signature stops neither the search nor the download. The refusal comes in the
// install step, before the installer is called, and the wizard still moves on to its last page to
// report it.
TEST_F(WebUpdateWizard, BadlySignedPackageIsNotInstalledAndTheWizardSaysWhereItIs)
{
  ServeUpdate(stranger);
  Tfrm_WEBUPDATE w;
  w.btn_NEXTClick();
  ASSERT_EQ(w.ActivePage(), w.wcp_3_FOUNDUPDATE);
  w.btn_NEXTClick();
  ASSERT_EQ(w.ActivePage(), w.wcp_4_SETUP);
  // The backup is switched off by hand, so the count of 0 below does not tell whether a refused
  // signature alone would prevent one.
  w.chk_NET_BACKUPDATABASE->setChecked(false);
  w.btn_NEXTClick();
  EXPECT_TRUE(installed.isEmpty());
  EXPECT_EQ(backups, 0);
  ASSERT_EQ(w.ActivePage(), w.wcp_5_FINISH);
  EXPECT_FALSE(w.UpdateIsOk());
  EXPECT_EQ(w.lb_FINISHUPDATE->text(),
            QStringLiteral("A frissítés során problémák merültek fel, ezért a frissítés nem lett telepítve!"));
  EXPECT_TRUE(w.lb_FINISHUPDATE->styleSheet().contains("red"));
  EXPECT_TRUE(w.lb_FAILUREINFO->isVisibleTo(&w));
  EXPECT_TRUE(w.lb_FAILUREINFO->text().contains(Downloads() + "/2.1.0.0/orvena_2.1.deb"));
  EXPECT_FALSE(w.lb_RESTARTINFO->isVisibleTo(&w));
}

// Codes 2 and 126 count as stopped by the user, while 100 gives the general failure text. None of
// them may show the restart note.
TEST_F(WebUpdateWizard, InstallerExitCodesChooseTheFinishText)
{
  struct Row
  {
    uint32_t Exit;
    const char *Text;
  };
  const Row rows[] = {
    {2, "A frissítés folyamatát a felhasználó megszakította, ezért a frissítés nem lett telepítve!"},
    {126, "A frissítés folyamatát a felhasználó megszakította, ezért a frissítés nem lett telepítve!"},
    {100, "A frissítés során problémák merültek fel, ezért a frissítés nem lett telepítve!"},
  };
  PlaceLocalPackage("2.2.0.0");
  for (const Row &r : rows) {
    installerExit = r.Exit;
    Tfrm_WEBUPDATE w;
    w.btn_NEXTClick();
    ASSERT_EQ(w.ActivePage(), w.wcp_6_FOUNDLOCALUPDATE);
    w.btn_NEXTClick();
    ASSERT_EQ(w.ActivePage(), w.wcp_5_FINISH);
    EXPECT_EQ(w.lb_FINISHUPDATE->text(), QString::fromUtf8(r.Text)) << r.Exit;
    EXPECT_FALSE(w.lb_RESTARTINFO->isVisibleTo(&w));
  }
}

// The server is given nothing to serve, so a search that went there would show up as a request and
// as an error.
TEST_F(WebUpdateWizard, MenuSearchOffersAnEarlierDownloadWithoutAskingTheServer)
{
  const QString deb = PlaceLocalPackage("2.3.0.0");
  Tfrm_WEBUPDATE w;
  w.btn_NEXTClick();
  ASSERT_EQ(w.ActivePage(), w.wcp_6_FOUNDLOCALUPDATE);
  EXPECT_EQ(ServerRequests(), 0);
  ASSERT_EQ(w.lb_UPDATES2->count(), 1);
  EXPECT_EQ(w.lb_UPDATES2->item(0)->text(), "orvena_local.deb");
  w.btn_NEXTClick();
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(installed, QStringList({"pkexec apt-get install -y " + deb}));
  EXPECT_TRUE(w.UpdateIsOk());

  // Once installed, the same package is no longer newer and the server is asked.
  TAppconfig::Instance().AppFullVersion = QStringLiteral("2.3.0.0");
  Tfrm_WEBUPDATE again;
  again.btn_NEXTClick();
  EXPECT_EQ(ServerRequests(), 1);
  // The server has no control file: the 404 goes to the error handler and the wizard stays.
  EXPECT_EQ(again.ActivePage(), again.wcp_1_SEARCH);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().contains(QStringLiteral("Nem található")));
}

TEST_F(WebUpdateWizard, NoUpdateAndSearchErrors)
{
  ServeAuthorized("/Box/update.ini", WzControl("2.0.0.0", {"Url=" + server.Url("/Box/x.deb")}));
  {
    Tfrm_WEBUPDATE w;
    w.btn_NEXTClick();
    EXPECT_EQ(w.ActivePage(), w.wcp_2_NOTFOUND);
    EXPECT_FALSE(w.btn_CANCEL->isVisibleTo(&w));
    EXPECT_EQ(w.pb_SEARCH->value(), 100);
    EXPECT_FALSE(w.pb_SEARCH->isTextVisible());
    w.btn_NEXTClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
  // A broken local control file: the error reaches the handler and the wizard stays.
  EXPECT_TRUE(writeTestFile(Downloads() + "/update.ini", "[Application]\r\nSignature=RazozoRIV\r\nFileCount=1\r\n"));
  {
    Tfrm_WEBUPDATE w;
    w.btn_NEXTClick();
    EXPECT_EQ(w.ActivePage(), w.wcp_1_SEARCH);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first(), QStringLiteral("Hiba a frissítés keresése során (GetControlFile)!\r\n\n"
                                             "Csomag verzió nem található az információs fájlban!"));
    // Without raising, the message goes to the plain box and the server is skipped.
    EXPECT_EQ(w.CheckNewVersion(false), TCheckState::csNoUpdate);
    EXPECT_EQ(plainMessages.size(), 1);
    // Still the one request of the first wizard: a faulty local control file ends the search
    // before the server's turn, with and without raising.
    EXPECT_EQ(ServerRequests(), 1);
  }
}

// The first flag of Execute makes the check silent, so the wizard appears only when there is an
// update; the second asks only the server and passes over a local package. The sections share one
// server, one set of lists and one request count, so their order matters.
TEST_F(WebUpdateWizard, ExecuteAtStartUpAndFromTheMenu)
{
  TWebUpdateServices &s = Tfrm_WEBUPDATE::Services();
  QList<QWidget *> shownOn;
  s.ShowModal = [&shownOn](QDialog &AWizard) {
    shownOn << static_cast<Tfrm_WEBUPDATE &>(AWizard).ActivePage();
    return 0;
  };
  auto pageName = [&]() { return shownOn.isEmpty() ? QString() : shownOn.last()->objectName(); };

  // Start-up check without a network: no window, no message.
  s.IsConnected = [] { return false; };
  QList<zef::Variant> args{zef::Variant(true), zef::Variant(true)};
  bool found = false;
  TMainCommandRegistry::Instance().Run(QStringLiteral("Tfrm_WEBUPDATE"), args, found);
  Tfrm_WEBUPDATE::Register();
  TMainCommandRegistry::Instance().Run(QStringLiteral("Tfrm_WEBUPDATE"), args, found);
  Tfrm_WEBUPDATE::Unregister();
  EXPECT_TRUE(found);
  EXPECT_TRUE(shownOn.isEmpty());
  EXPECT_TRUE(plainMessages.isEmpty());
  EXPECT_EQ(ServerRequests(), 0);
  s.IsConnected = [] { return true; };

  // Silent with nothing new: the wizard is not shown.
  ServeAuthorized("/Box/update.ini", WzControl("1.0", {"Url=" + server.Url("/Box/x.deb")}));
  Tfrm_WEBUPDATE::Execute(true, true);
  EXPECT_TRUE(shownOn.isEmpty());

  // Silent with a server error: no message box before the login; the log and the status
  // line get the error.
  server.Serve("/Box/update.ini", {500, "Internal Server Error", {}, {}});
  Tfrm_WEBUPDATE::Execute(true, true);
  EXPECT_TRUE(shownOn.isEmpty());
  EXPECT_TRUE(plainMessages.isEmpty());
  ASSERT_EQ(quietReports.size(), 1);
  EXPECT_TRUE(quietReports[0].startsWith(QStringLiteral("Hiba a frissítés keresése során (GetControlFile)!")))
      << quietReports[0].toStdString();

  // No update address (a new installation): the check asks nobody and says nothing.
  {
    TUpdateConfig &account = *TGlobalConfig::Instance().UpdateConfig;
    const QString address = account.UpdateServer;
    account.UpdateServer.clear();
    // Requests add up during the test, so the count is compared with its value just before the
    // call.
    const int asked = ServerRequests();
    Tfrm_WEBUPDATE::Execute(true, true);
    EXPECT_EQ(ServerRequests(), asked);
    EXPECT_TRUE(shownOn.isEmpty());
    // Still the single report from the 500 reply; this check adds none.
    EXPECT_EQ(quietReports.size(), 1);
    EXPECT_TRUE(plainMessages.isEmpty());
    account.UpdateServer = address;
  }

  // Silent with a newer server package: shown on the download page.
  ServeUpdate(publisher);
  Tfrm_WEBUPDATE::Execute(true, true);
  EXPECT_EQ(pageName(), "wcp_3_FOUNDUPDATE");

  // The "UPDATE" switch: the search page, and only the server is asked even with a local package.
  PlaceLocalPackage("2.9.0.0");
  QString searched;
  // Replaces the hook above: it notes the page the wizard opens on, clicks once, and keeps the
  // name of the page on which the search ended.
  s.ShowModal = [&](QDialog &AWizard) {
    auto &w = static_cast<Tfrm_WEBUPDATE &>(AWizard);
    shownOn << w.ActivePage();
    w.btn_NEXTClick();
    searched = w.ActivePage()->objectName();
    return 0;
  };
  Tfrm_WEBUPDATE::Execute(false, true);
  EXPECT_EQ(pageName(), "wcp_1_SEARCH");
  EXPECT_EQ(searched, "wcp_3_FOUNDUPDATE");

  // The menu: the local package first.
  Tfrm_WEBUPDATE::Execute(false, false);
  EXPECT_EQ(searched, "wcp_6_FOUNDLOCALUPDATE");
  EXPECT_EQ(restarts, 0);
}

// The modal hook returns 0 in every run, so the restart depends on the installation's result and
// the package's restart mark, not on the dialog's return value.
TEST_F(WebUpdateWizard, RestartOnlyAfterASuccessfulInstallThatAsksForIt)
{
  TWebUpdateServices &s = Tfrm_WEBUPDATE::Services();
  bool agentActive = true;
  QList<bool> agentSwitches;
  s.InvoiceAgentActive = [&agentActive] { return agentActive; };
  // Both hooks work on agentActive, so the wizard reads back what it last set, while the list
  // keeps the order of the switches.
  s.SetInvoiceAgentActive = [&](bool AActive) {
    agentSwitches << AActive;
    agentActive = AActive;
  };
  // Search, download, install, finish.
  s.ShowModal = [&agentActive](QDialog &AWizard) {
    auto &w = static_cast<Tfrm_WEBUPDATE &>(AWizard);
    EXPECT_FALSE(agentActive); // stopped while the wizard runs
    // Three clicks reach the last page. The limit of 4 ends the loop when a step fails and the
    // page stays where it is.
    for (int i = 0; i < 4 && w.ActivePage() != w.wcp_5_FINISH; ++i)
      w.btn_NEXTClick();
    return 0;
  };

  ServeUpdate(publisher, true);
  Tfrm_WEBUPDATE::Execute(false, true);
  EXPECT_EQ(restarts, 1);
  // Exactly one pair: off before the wizard, on again after it.
  EXPECT_EQ(agentSwitches, QList<bool>({false, true}));

  // A package without a file marked for restart: no restart.
  QDir(Downloads()).removeRecursively();
  ServeUpdate(publisher, false);
  Tfrm_WEBUPDATE::Execute(false, true);
  // The installer did run a second time, so the unchanged restart count comes from Restart=False
  // and not from a skipped installation.
  EXPECT_EQ(installed.size(), 2);
  EXPECT_EQ(restarts, 1);

  // A failed installation never restarts.
  installerExit = 2;
  ServeUpdate(publisher, true);
  Tfrm_WEBUPDATE::Execute(false, true);
  // The package asks for a restart this time and the installer was called, which leaves exit code
  // 2 as the reason for none.
  EXPECT_EQ(installed.size(), 3);
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(agentActive);
}

// Tries to cancel, reject and close from inside the installer hook, the moment at which the wizard
// must hold on to its window.
TEST_F(WebUpdateWizard, RefusesToCloseWhileInstalling)
{
  PlaceLocalPackage("2.4.0.0");
  Tfrm_WEBUPDATE *current = nullptr;
  QList<bool> visibleDuringInstall;
  // Takes the place of the fixture's hook, so nothing is added to the installed list here.
  Tfrm_WEBUPDATE::Services().Configure = [&](zef::TzefWEBUpdate &AComponent) {
    AComponent.RunInstaller = [&](uint32_t &AExit, const QString &, const QStringList &, const QString &) {
      current->btn_CANCELClick();
      current->reject();
      current->close();
      visibleDuringInstall << current->isVisible() << current->Busy();
      AExit = 0;
      return true;
    };
  };
  Tfrm_WEBUPDATE w;
  // The hook reads this pointer when the installer runs, so it must be set before the installing
  // click.
  current = &w;
  // isVisible() is true only for a window that has been shown, so this test needs a real show().
  w.show();
  w.btn_NEXTClick();
  ASSERT_EQ(w.ActivePage(), w.wcp_6_FOUNDLOCALUPDATE);
  w.btn_NEXTClick();
  EXPECT_EQ(visibleDuringInstall, QList<bool>({true, true}));
  EXPECT_EQ(w.ActivePage(), w.wcp_5_FINISH);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.Busy());
  // No longer busy, so the same window now closes.
  w.btn_NEXTClick();
  EXPECT_FALSE(w.isVisible());
}
