// The options dialog: the page tree from the registry, the working copies (OK gives them
// back to the live objects, Cancel leaves those as they were) and the shell's pages.
#include "shelltestdb.h"
#include "support/modaldialogs.h"

#include "shell/frame_options_archivpath.h"
#include "shell/frame_options_dbconnection.h"
#include "shell/frame_options_feladas.h"
#include "shell/frame_options_fokonyv.h"
#include "shell/frame_options_formatum.h"
#include "shell/frame_options_global.h"
#include "shell/frame_options_hazipenztar.h"
#include "shell/frame_options_invoice.h"
#include "shell/frame_options_profinvoice.h"
#include "shell/frm_options_szallitolevel.h"
#include "shell/optionslookups.h"
#include "shell/optionsprinterbox.h"
#include "shell/frame_options_sorszamozas.h"
#include "shell/frame_options_traker.h"
#include "shell/frame_options_windows.h"
#include "shell/frm_options.h"
#include "shell/optionsfolderbox.h"
#include "shell/shelloptionpages.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "zef/common/unhandledexception.h"
#include "zef/common/zefexception.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using orvena::test::onModal;

namespace {

// Gives every test its own configuration objects and a temporary folder. Live points at those
// objects, so a test compares them before and after the dialog to see what OK or Cancel did.
class OptionsDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Runs for every test although the registry outlives them. A repeated ID keeps its first
    // registration, so the tree does not gain duplicates.
    RegisterShellOptionPages();
    Locations = TAppconfigLocations{Dir.filePath("app"), Dir.filePath("common"), Dir.filePath("user"),
                                    Dir.filePath("docs")};
    App = std::make_unique<TAppconfig>(Locations);
    Profiles.FileName = Dir.filePath("orvena.cfg");
    // Host, path and password all contain the profile's name, so a value that lands on the wrong
    // profile is noticed.
    for (const char *name : {"Első", "Második", "Harmadik"}) {
      // AddConfig returns the index of the new entry, which GetDatabaseConfig turns into the
      // object to fill.
      TDatabaseConfigItem *p = Profiles.GetDatabaseConfig(Profiles.AddConfig());
      p->SetName(QString::fromUtf8(name));
      p->SetHost(QStringLiteral("host-") + QString::fromUtf8(name));
      p->SetDatabaseName(QStringLiteral("/db/") + QString::fromUtf8(name) + QStringLiteral(".fdb"));
      p->SetPlainPassword(QStringLiteral("titok-") + QString::fromUtf8(name));
    }
    Live = TOptionsLiveObjects{App.get(), &Profiles, &Firm, &Global};
  }

  // Runs the dialog over the fixture's live objects; AAction works on it and ends it.
  bool Run(int APage, bool AHideTree, std::function<void(Tfrm_OPTIONS &)> AAction)
  {
    // The handler has to be set up first, because ShowOptionsDialog does not return until the
    // dialog ends. AAction must therefore finish with OK or Cancel. An ASSERT in here leaves only
    // the lambda, not the test.
    onModal([AAction](QDialog *d) {
      auto *dlg = qobject_cast<Tfrm_OPTIONS *>(d);
      ASSERT_NE(dlg, nullptr);
      AAction(*dlg);
    });
    return ShowOptionsDialog(APage, AHideTree, Live);
  }

  // On a page of another type this records a failure and returns null without ending the test, so
  // some callers assert the result before using it.
  template <class T> static T *Page(Tfrm_OPTIONS &ADialog)
  {
    auto *page = dynamic_cast<T *>(ADialog.CurrentPage());
    EXPECT_NE(page, nullptr);
    return page;
  }

  // A null node gives an empty list, so a missing parent shows as a failed comparison instead of a
  // crash.
  static QStringList Children(QTreeWidgetItem *ANode)
  {
    QStringList captions;
    for (int i = 0; ANode && i < ANode->childCount(); ++i)
      captions << ANode->child(i)->text(0);
    return captions;
  }

  // Declared first and so destroyed last: the folder is removed only after the objects that were
  // given paths in it.
  QTemporaryDir Dir;
  TAppconfigLocations Locations;
  std::unique_ptr<TAppconfig> App;
  TDatabaseConfiguration Profiles;
  TFirmConfig Firm;
  TGlobalConfig Global;
  // Holds plain pointers to the members above and owns none of them.
  TOptionsLiveObjects Live;
  shelltest::ErrorCapture Capture;
  // A reference into Capture, so it must be declared after it.
  QStringList &Errors = Capture.Errors;
};

} // namespace

TEST_F(OptionsDialog, TreeFollowsRegistrationOrderAndGivesLateParentsTheirNodes)
{
  // A child registered before its parent still goes under it; a second registration of
  // an ID keeps the first; a page whose parent is not registered is a top node.
  Tfrm_OPTIONS::RegisterPage(9003, 9020, QStringLiteral("Gyerek"));
  Tfrm_OPTIONS::RegisterPage(9020, 0, QStringLiteral("Szülő"));
  Tfrm_OPTIONS::RegisterPage(9004, 9003, QStringLiteral("Unoka A"));
  Tfrm_OPTIONS::RegisterPage(9005, 9003, QStringLiteral("Unoka B"));
  // Has no effect: 9003 keeps its first caption and stays under 9020 instead of moving to the top.
  Tfrm_OPTIONS::RegisterPage(9003, 0, QStringLiteral("Másodszor"));
  Tfrm_OPTIONS::RegisterPage(9006, 9999, QStringLiteral("Árva"));
  // This test builds the dialog directly and not through ShowOptionsDialog, so it has to provide
  // the working copies itself before the constructor runs.
  TOptionsWorkCopies copies(Live);
  TOptionsWorkCopies::SetCurrent(&copies);
  {
    // The inner block destroys the dialog before its pages are removed from the registry.
    Tfrm_OPTIONS dlg;
    QTreeWidgetItem *parent = dlg.NodeOf(9020);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(Children(parent), QStringList{QStringLiteral("Gyerek")});
    EXPECT_EQ(Children(dlg.NodeOf(9003)), (QStringList{QStringLiteral("Unoka A"), QStringLiteral("Unoka B")}));
    ASSERT_NE(dlg.NodeOf(9006), nullptr);
    EXPECT_EQ(dlg.NodeOf(9006)->parent(), nullptr);
    EXPECT_EQ(Children(dlg.NodeOf(1)),
              (QStringList{QStringLiteral("Ablakok és lapok"), QStringLiteral("Arhcív könyvtárak"),
                           QStringLiteral("Automatikus frissítések"), QStringLiteral("Sorszámozás"),
                           QStringLiteral("Formátumok"), QStringLiteral("Hibajelentés")}));
    EXPECT_EQ(Children(dlg.NodeOf(5)), QStringList{QStringLiteral("Adatbázis kapcsolat")});
    // The first node, a grouping one, asks for a choice.
    EXPECT_EQ(dlg.tv_OPTIONS->currentItem(), dlg.NodeOf(1));
    EXPECT_EQ(dlg.CurrentPage(), nullptr);
    EXPECT_FALSE(dlg.lb_NOPAGE->isHidden());
    EXPECT_EQ(dlg.lb_NOPAGE->text(), QStringLiteral("Kérem válasszon az alcsoportok közül a bal oldali paraméterfán!"));
    dlg.SelectPage(2);
    EXPECT_NE(dynamic_cast<Tframe_OPTIONS_WINDOWS *>(dlg.CurrentPage()), nullptr);
    EXPECT_TRUE(dlg.lb_NOPAGE->isHidden());
    EXPECT_EQ(dlg.pc_OPTIONS->tabText(0), QStringLiteral("Ablakok és lapok"));
  }
  // The registry is static, so pages left in it would appear in the trees of later tests.
  for (int id : {9003, 9020, 9004, 9005, 9006})
    Tfrm_OPTIONS::UnregisterPage(id);
}

TEST_F(OptionsDialog, SettingsSavedThroughTheDialogAreReadBackByTheirOwners)
{
  // Both settings must start as true, otherwise clearing their boxes would change nothing and the
  // test would pass without saving.
  ASSERT_TRUE(App->WindowConfig->ShowDashBoard);
  ASSERT_TRUE(Firm.AutoItemNumber);
  const bool ok = Run(2, false, [](Tfrm_OPTIONS &d) {
    Page<Tframe_OPTIONS_WINDOWS>(d)->chk_SHOWDASHBOARD->setChecked(false);
    Page<Tframe_OPTIONS_WINDOWS>(d)->chk_QUESTIONONCLOSE->setChecked(false);
    d.SelectPage(12); // switching saves the first page into the copies
    Page<Tframe_OPTIONS_SORSZAMOZAS>(d)->chk_AUTOCIKKSZAM->setChecked(false);
    d.SelectPage(13);
    Page<Tframe_OPTIONS_TRAKER>(d)->ed_URL->setText(QStringLiteral("proxy.example"));
    d.SelectPage(6);
    auto *db = Page<Tframe_OPTIONS_DBCONNECTION>(d);
    // The page opens on the first profile, so the new host is expected at index 0.
    db->ed_HOST->setText(QStringLiteral("szerver"));
    db->chk_BACKUPONEXIT->setChecked(false);
    d.btn_OK->click();
  });
  ASSERT_TRUE(ok);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  // The other window options stay.
  EXPECT_TRUE(App->WindowConfig->FormOptions.Contains(TzefuiOption::doESCToClose));

  App->Save();
  // A second object over the same folders reads the file, so the checks below see what was written
  // and not what is still in memory.
  TAppconfig readApp(Locations);
  readApp.Load();
  EXPECT_FALSE(readApp.WindowConfig->ShowDashBoard);
  EXPECT_FALSE(readApp.WindowConfig->FormOptions.Contains(TzefuiOption::doQuestionOnClose));
  EXPECT_TRUE(readApp.WindowConfig->FormOptions.Contains(TzefuiOption::doESCToClose));
  // The box is on the connection page, but its value belongs to the application's settings and not
  // to a profile.
  EXPECT_FALSE(readApp.BackupQuestionOnExit);

  TFirmConfig readFirm;
  // The firm and global settings are passed on as XML text in a Variant, so the round trip needs
  // no database.
  readFirm.LoadFromValue(zef::Variant(Firm.SaveToXml()));
  EXPECT_FALSE(readFirm.AutoItemNumber);
  TGlobalConfig readGlobal;
  readGlobal.LoadFromValue(zef::Variant(Global.SaveToXml()));
  EXPECT_EQ(readGlobal.MantisConfig->ProxyUrl, QStringLiteral("proxy.example"));

  Profiles.Save();
  TDatabaseConfiguration readProfiles;
  // The reader needs the same file name, as it has no default here that leads to the test's
  // folder.
  readProfiles.FileName = Profiles.FileName;
  readProfiles.Load();
  ASSERT_EQ(readProfiles.Count(), 3);
  EXPECT_EQ(readProfiles.GetDatabaseConfig(0)->Host(), QStringLiteral("szerver"));
  // No password was typed: the stored one stays.
  EXPECT_EQ(readProfiles.GetDatabaseConfig(0)->DecodedPassword(), QStringLiteral("titok-Első"));
}

TEST_F(OptionsDialog, CancelLeavesEveryLiveSettingAsItWas)
{
  // Comparing the whole XML catches a change in any stored setting, not only in those edited
  // below.
  const QString firmBefore = Firm.SaveToXml();
  const QString globalBefore = Global.SaveToXml();
  const bool ok = Run(2, false, [](Tfrm_OPTIONS &d) {
    Page<Tframe_OPTIONS_WINDOWS>(d)->chk_SHOWDASHBOARD->setChecked(false);
    d.SelectPage(12);
    Page<Tframe_OPTIONS_SORSZAMOZAS>(d)->chk_AUTOPARTNERKOD->setChecked(false);
    d.SelectPage(13);
    Page<Tframe_OPTIONS_TRAKER>(d)->cb_SENDSCREENSHOOT->setChecked(false);
    d.SelectPage(6);
    auto *db = Page<Tframe_OPTIONS_DBCONNECTION>(d);
    db->ed_DATABASE->setText(QStringLiteral("/mas/hely.fdb"));
    // Adds a fourth profile to the working copy; after Cancel the live list must still count
    // three.
    db->btn_ADD->click();
    d.SelectPage(2); // the copies now hold every change
    d.btn_CANCEL->click();
  });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(App->WindowConfig->ShowDashBoard);
  EXPECT_EQ(Firm.SaveToXml(), firmBefore);
  EXPECT_EQ(Global.SaveToXml(), globalBefore);
  ASSERT_EQ(Profiles.Count(), 3);
  EXPECT_EQ(Profiles.GetDatabaseConfig(0)->DatabaseName(), QStringLiteral("/db/Első.fdb"));
}

TEST_F(OptionsDialog, ConnectionPageAloneShowsNoPasswordAndRefusesAnUnconfirmedOne)
{
  struct Case
  {
    const char *Password1, *Password2;
    bool Accepted;
    const char *Stored;
  };
  // Two empty boxes mean "keep the stored password", and a matching pair replaces it. A missing
  // confirmation is refused, and so is one that differs only in the case of its last letter.
  const Case cases[] = {{"", "", true, "titok-Első"},
                        {"uj-jelszo", "uj-jelszo", true, "uj-jelszo"},
                        {"uj-jelszo", "", false, "titok-Első"},
                        {"uj-jelszo", "uj-jelszO", false, "titok-Első"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Password1 + std::string("/") + c.Password2);
    Errors.clear();
    // The second case stores a new password, so the starting value is set again for each round;
    // otherwise the refused cases would compare against the wrong one.
    Profiles.GetDatabaseConfig(0)->SetPlainPassword(QStringLiteral("titok-Első"));
    bool stayedOpen = false;
    const bool ok = Run(6, true, [&](Tfrm_OPTIONS &d) {
      EXPECT_TRUE(d.tv_OPTIONS->isHidden());
      auto *db = Page<Tframe_OPTIONS_DBCONNECTION>(d);
      ASSERT_NE(db, nullptr);
      // The boxes stay empty although a password is stored, so nothing on the page reveals that
      // one exists.
      EXPECT_EQ(db->ed_PASSWORD1->text(), QString());
      EXPECT_EQ(db->ed_PASSWORD2->text(), QString());
      EXPECT_EQ(db->ed_PASSWORD1->echoMode(), QLineEdit::Password);
      db->ed_PASSWORD1->setText(QString::fromUtf8(c.Password1));
      db->ed_PASSWORD2->setText(QString::fromUtf8(c.Password2));
      d.btn_OK->click();
      // A refused OK leaves the dialog open. It then has to be cancelled here, or Run would never
      // return.
      stayedOpen = d.isVisible();
      if (stayedOpen) {
        EXPECT_EQ(d.CurrentPage(), db); // the refusing page stays
        d.btn_CANCEL->click();
      }
    });
    EXPECT_EQ(ok, c.Accepted);
    EXPECT_EQ(stayedOpen, !c.Accepted);
    // A refusal reports exactly one error, and an accepted password reports none.
    EXPECT_EQ(Errors, c.Accepted ? QStringList()
                                 : QStringList{QStringLiteral("A jelszó nem egyezik meg az ellenőrző jelszóval!")});
    EXPECT_EQ(Profiles.GetDatabaseConfig(0)->DecodedPassword(), QString::fromUtf8(c.Stored));
  }
}

TEST_F(OptionsDialog, ProfilesAddedAndDeletedKeepEveryEntryOnItsOwnProfile)
{
  const bool ok = Run(6, true, [](Tfrm_OPTIONS &d) {
    auto *db = Page<Tframe_OPTIONS_DBCONNECTION>(d);
    ASSERT_NE(db, nullptr);
    // Deleting the middle profile: its edits go nowhere, the last one is shown.
    db->cb_DATABASESETTINGS->setCurrentIndex(1);
    EXPECT_EQ(db->ed_HOST->text(), QStringLiteral("host-Második"));
    db->ed_HOST->setText(QStringLiteral("elvesző"));
    // The answer is prepared before the click, because the confirmation blocks inside click(). It
    // opens on top of the options dialog, which is already modal.
    onModal([](QDialog *q) { shelltest::answerMessage(q, "Yes"); });
    db->btn_DELETE->click();
    ASSERT_EQ(db->cb_DATABASESETTINGS->count(), 2);
    EXPECT_EQ(db->cb_DATABASESETTINGS->currentText(), QStringLiteral("Harmadik"));
    EXPECT_EQ(db->ed_HOST->text(), QStringLiteral("host-Harmadik"));
    // Going back to the first entry checks that the remaining list entries still lead to their own
    // profiles after the deletion.
    db->cb_DATABASESETTINGS->setCurrentIndex(0);
    EXPECT_EQ(db->ed_HOST->text(), QStringLiteral("host-Első"));
    // A new profile of a list of two gets the index 2.
    db->btn_ADD->click();
    EXPECT_EQ(db->cb_DATABASESETTINGS->currentText(), QStringLiteral("Új konfiguráció_2"));
    EXPECT_EQ(db->se_PORT->value(), 3060);
    db->ed_DATABASE->setText(QStringLiteral("/db/uj.fdb"));
    d.btn_OK->click();
  });
  ASSERT_TRUE(ok);
  ASSERT_EQ(Profiles.Count(), 3);
  // Harmadik moves up from index 2 to 1 and the new profile takes index 2, so the count is three
  // again.
  EXPECT_EQ(Profiles.GetDatabaseConfig(0)->Host(), QStringLiteral("host-Első"));
  EXPECT_EQ(Profiles.GetDatabaseConfig(1)->Host(), QStringLiteral("host-Harmadik"));
  EXPECT_EQ(Profiles.GetDatabaseConfig(2)->Name(), QStringLiteral("Új konfiguráció_2"));
  EXPECT_EQ(Profiles.GetDatabaseConfig(2)->DatabaseName(), QStringLiteral("/db/uj.fdb"));
  // The host typed before the deletion must not have been saved into the neighbour that was shown
  // next.
  for (int i = 0; i < Profiles.Count(); ++i)
    EXPECT_NE(Profiles.GetDatabaseConfig(i)->Host(), QStringLiteral("elvesző"));
}

TEST_F(OptionsDialog, DeletingTheOnlyProfileIsRefused)
{
  // Deletes from the end, so the indexes of the remaining entries do not shift and the first
  // profile is the one left.
  while (Profiles.Count() > 1)
    Profiles.DeleteConfig(Profiles.Count() - 1);
  QString message;
  Run(6, true, [&](Tfrm_OPTIONS &d) {
    // Set up before the click, since the refusal appears as a message box that blocks until it is
    // answered.
    onModal([&](QDialog *m) { message = shelltest::answerMessage(m); });
    Page<Tframe_OPTIONS_DBCONNECTION>(d)->btn_DELETE->click();
    d.btn_OK->click();
  });
  EXPECT_EQ(message, QStringLiteral("A törlés nem lehetséges, mert legalább egy konfigurációnak léteznie kell!"));
  EXPECT_EQ(Profiles.Count(), 1);
}

TEST_F(OptionsDialog, VersionChangeFolderEqualToTheSharedDocumentsIsStoredEmpty)
{
  // The expected form is the cleaned path with one slash at the end.
  const QString shared = QDir::cleanPath(Locations.DocumentsDir) + u'/';
  struct Case
  {
    QString Typed, Stored;
  };
  // The first three count as the shared folder: the exact path, the path in capitals and, with
  // chopped(1), the path without its last slash. Only the fourth is a different folder and is
  // stored as typed.
  const Case cases[] = {{shared, QString()},
                        {shared.toUpper(), QString()},
                        {shared.chopped(1), QString()},
                        {Dir.filePath("mashol"), Dir.filePath("mashol")}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    // Starts from a third value, so an empty result shows that the page really wrote it.
    App->VerChangePDFPath = QStringLiteral("/regi/");
    ASSERT_TRUE(Run(25, false, [&](Tfrm_OPTIONS &d) {
      Page<Tframe_OPTIONS_ArchivPath>(d)->ed_VersionChangePath->SetText(c.Typed);
      d.btn_OK->click();
    }));
    EXPECT_EQ(App->VerChangePDFPath, c.Stored);
  }
  // Empty shows the shared documents folder again.
  App->VerChangePDFPath.clear();
  Run(25, false, [&](Tfrm_OPTIONS &d) {
    EXPECT_EQ(Page<Tframe_OPTIONS_ArchivPath>(d)->ed_VersionChangePath->Text(), shared);
    d.btn_CANCEL->click();
  });
}

TEST_F(OptionsDialog, ZoomStaysWithinItsRangeAndAutomaticCodesLockTheirFormats)
{
  // A stored value below the range is shown as 0. Typing 45 is cut to the upper limit, and that 40
  // is what gets saved.
  App->WindowConfig->ZoomOnFullScreen = -5;
  // Automatic item numbers lock the three item controls on page 11, while the partner controls
  // stay open because their automatic code is off.
  Firm.AutoItemNumber = true;
  Firm.AutoCustomerCode = false;
  ASSERT_TRUE(Run(2, false, [](Tfrm_OPTIONS &d) {
    auto *w = Page<Tframe_OPTIONS_WINDOWS>(d);
    EXPECT_EQ(w->spe_FULLSCREENZOOM->value(), 0.0);
    w->spe_FULLSCREENZOOM->setValue(45);
    EXPECT_EQ(w->spe_FULLSCREENZOOM->value(), 40.0);
    d.SelectPage(11);
    auto *f = Page<Tframe_OPTIONS_FORMATUM>(d);
    EXPECT_FALSE(f->ed_CikkszamFormat->isEnabled());
    EXPECT_FALSE(f->ed_CikkszamFormat_Test->isEnabled());
    EXPECT_FALSE(f->cb_Cikkszam_NumericSort->isEnabled());
    EXPECT_TRUE(f->ed_PartnerkodFormat->isEnabled());
    EXPECT_TRUE(f->ed_PartnerkodFormat_Test->isEnabled());
    d.btn_OK->click();
  }));
  EXPECT_EQ(App->WindowConfig->ZoomOnFullScreen, 40);
}

TEST(OptionsFormatTest, TestBoxTakesTheMaskInCapitals)
{
  QLineEdit box;
  Tframe_OPTIONS_FORMATUM::ApplyTestMask(&box, QStringLiteral("[A-Z]{2}\\d{3}"));
  struct Case
  {
    const char *Typed;
    QValidator::State State;
  };
  // Small letters pass although the mask names only capitals. "AB12" still lacks a digit and is
  // merely incomplete, while a fourth digit or a leading digit can never match.
  for (const Case c : {Case{"ab123", QValidator::Acceptable}, Case{"AB12", QValidator::Intermediate},
                       Case{"AB1234", QValidator::Invalid}, Case{"1B123", QValidator::Invalid}}) {
    SCOPED_TRACE(c.Typed);
    // validate() takes the text and the position by reference and may change them, so each case
    // has its own copies.
    QString text = QString::fromLatin1(c.Typed);
    int pos = int(text.size());
    EXPECT_EQ(box.validator()->validate(text, pos), c.State);
  }
}

TEST_F(OptionsDialog, ModulePagesHangUnderTheirParentsAndSaveIntoTheFirmsSettings)
{
  TOptionsWorkCopies copies(Live);
  TOptionsWorkCopies::SetCurrent(&copies);
  {
    Tfrm_OPTIONS dlg;
    // "Számla és készlet" is registered before "Moduláris beállítások" and still hangs under it.
    EXPECT_EQ(Children(dlg.NodeOf(20)), (QStringList{QStringLiteral("Számla és készlet"), QStringLiteral("Házi pénztár"),
                                                     QStringLiteral("Főkönyv")}));
    EXPECT_EQ(Children(dlg.NodeOf(3)), (QStringList{QStringLiteral("Számla"), QStringLiteral("Számla adattartalom"),
                                                    QStringLiteral("Proforma számla"), QStringLiteral("Szállítólevél")}));
    EXPECT_EQ(Children(dlg.NodeOf(15)),
              (QStringList{QStringLiteral("Fordított ÁFA"), QStringLiteral("Kerekítési különbözet")}));
  }
  // The copies live until the end of the test but must not remain the current set, because Run
  // opens the next dialog over the live objects.
  TOptionsWorkCopies::SetCurrent(nullptr);

  Firm.SarvoFeladasConfig().KK_BE_SZALL_SZLASZAM = QStringLiteral("454");
  ASSERT_TRUE(Run(20, false, [](Tfrm_OPTIONS &d) {
    auto *g = Page<Tframe_OPTIONS_GLOBAL>(d);
    // All boxes are cleared first, so the saved number depends only on the two set below.
    for (QCheckBox *c : g->cb_CUSTOMERTYPE)
      c->setChecked(false);
    g->cb_CUSTOMERTYPE[0]->setChecked(true); // "Vevő"
    g->cb_CUSTOMERTYPE[2]->setChecked(true); // "Fuvarozó"
    d.SelectPage(16);
    // The account box is looked up by the name of its setting; the assert guards against a name
    // the page does not know.
    QLineEdit *account = Page<Tframe_OPTIONS_FELADAS_KK>(d)->Box(QStringLiteral("KK_BE_SZALL_SZLASZAM"));
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->text(), QStringLiteral("454"));
    // A letter is refused, digits are taken.
    QString letter = QStringLiteral("45a");
    int pos = 3;
    EXPECT_EQ(account->validator()->validate(letter, pos), QValidator::Invalid);
    account->setText(QStringLiteral("4541"));
    d.SelectPage(21);
    Page<Tframe_OPTIONS_FOKONYV>(d)->chk_COPYBIZONYLATSZAM->setChecked(true);
    d.btn_OK->click();
  }));
  TFirmConfig read;
  read.LoadFromValue(zef::Variant(Firm.SaveToXml()));
  // Boxes 0 and 2 are stored as bits: 1 + 4 = 5.
  EXPECT_EQ(read.NewCustomerType, 5);
  EXPECT_EQ(read.SarvoFeladasConfig().KK_BE_SZALL_SZLASZAM, QStringLiteral("4541"));
  EXPECT_TRUE(Global.LedgerConfig->CopyBizonylatszam);
}

TEST_F(OptionsDialog, PrinterOverridesKeepOrStoreTheUsersOwnPrinterAsEachPageSays)
{
  // Petty cash: with the override off the user's boxes follow the installation's, and
  // the user's stored printer stays. Pro-forma: the user's values are stored anyway.
  App->PettyCashPrinterConfig->PettyCashPrinterOverride = false;
  App->PettyCashPrinterConfig->PettyCashPrinter->Copy = 2;
  App->InvoicePrinterConfig->ProInvoicePrinterOverride = false;
  App->InvoicePrinterConfig->ProInvoicePrinter->Copy = 3;
  ASSERT_TRUE(Run(23, false, [](Tfrm_OPTIONS &d) {
    auto *cash = Page<Tframe_OPTIONS_HAZIPENZTAR>(d);
    EXPECT_FALSE(cash->UserPrinter->Copy->isEnabled());
    // With the override off, the user's box mirrors the installation's value, so 3 appears in
    // both. Only the installation's setting takes it: the user's stored 2 is still there after OK.
    cash->FirmPrinter->Copy->setValue(3);
    EXPECT_EQ(cash->UserPrinter->Copy->value(), 3);
    d.SelectPage(14);
    auto *pro = Page<Tframe_OPTIONS_PROFINVOICE>(d);
    EXPECT_EQ(pro->UserPrinter->Copy->value(), 3);
    // Here the user's value is saved although the override is off, so the stored 3 becomes 7.
    pro->UserPrinter->Copy->setValue(7);
    d.btn_OK->click();
  }));
  EXPECT_EQ(Global.PettyCashPrinterConfig().PettyCashPrinter->Copy, 3);
  EXPECT_EQ(App->PettyCashPrinterConfig->PettyCashPrinter->Copy, 2);
  EXPECT_EQ(App->InvoicePrinterConfig->ProInvoicePrinter->Copy, 7);
}

TEST_F(OptionsDialog, DeliveryLanguagesOutsideTheFirstThreeAreShownEmptyAndStoredAsNone)
{
  const auto previous = TOptionsLookups::LanguageNames();
  // The lookup is static, and ASSERT_TRUE can leave the test early; the guard restores it on every
  // way out.
  auto restore = qScopeGuard([previous] { TOptionsLookups::LanguageNames() = previous; });
  TOptionsLookups::LanguageNames() = [] { return QStringList{QStringLiteral("Angol"), QStringLiteral("Német")}; };
  struct Case
  {
    int Stored, Shown, Saved;
  };
  // Stored numbers start at 1 and list indexes at 0, so 2 is shown at index 1 and 3 at index 2.
  // Both 5 and 0 show no selection, and that is saved as 0, so the unknown 5 is lost on OK.
  for (const Case c : {Case{5, -1, 0}, Case{0, -1, 0}, Case{2, 1, 2}, Case{3, 2, 3}}) {
    SCOPED_TRACE(c.Stored);
    Global.DeliveryPrinterConfig->Language1 = c.Stored;
    ASSERT_TRUE(Run(18, false, [&](Tfrm_OPTIONS &d) {
      EXPECT_EQ(Page<Tfrm_OPTIONS_SZALLITOLEVEL>(d)->cb_NYELV1->currentIndex(), c.Shown);
      d.btn_OK->click();
    }));
    EXPECT_EQ(Global.DeliveryPrinterConfig->Language1, c.Saved);
  }
}

TEST_F(OptionsDialog, InvoiceLayoutsDropASecondLanguageEqualToTheFirstAndOverrideOffStillStoresTheUsersPrinter)
{
  const auto previousLanguages = TOptionsLookups::LanguageNames();
  const auto previousFormats = TOptionsLookups::FormatNames();
  // Captures by reference, which works because both saved values are declared earlier and so
  // outlive the guard.
  auto restore = qScopeGuard([&] {
    TOptionsLookups::LanguageNames() = previousLanguages;
    TOptionsLookups::FormatNames() = previousFormats;
  });
  TOptionsLookups::LanguageNames() = [] { return QStringList{QStringLiteral("Angol"), QStringLiteral("Német")}; };
  TOptionsLookups::FormatNames() = [] { return QStringList{QStringLiteral("Klasszikus"), QStringLiteral("Modern")}; };
  // Language 2 is the first looked-up name and 3 the second, since 1 is "Magyar"; the summary
  // below therefore reads Angol, Német.
  Firm.FinancialDocConfig->FormInvoiceEU->Set(TInvoiceFormat::ifModern, 2, 3);
  App->InvoicePrinterConfig->InvoicePrinterOverride = false;
  ASSERT_TRUE(Run(4, false, [](Tfrm_OPTIONS &d) {
    auto *inv = Page<Tframe_OPTIONS_INVOICE>(d);
    EXPECT_EQ(inv->pe_EUFORMATUM.Summary->text(), QStringLiteral("Modern (Angol, Német)"));
    // "Magyar" as both languages leaves the second empty.
    inv->pe_INTERNALFORMATUM.Language1->setCurrentIndex(0);
    inv->pe_INTERNALFORMATUM.Language2->setCurrentIndex(0);
    // The second box is cleared at once on the page, not only when saving, and the summary then
    // names one language.
    EXPECT_EQ(inv->pe_INTERNALFORMATUM.Language2->currentIndex(), -1);
    EXPECT_EQ(inv->pe_INTERNALFORMATUM.Summary->text(), QStringLiteral("Klasszikus (Magyar)"));
    inv->UserPrinter->Copy->setValue(9);
    d.btn_OK->click();
  }));
  // Index 0 is saved as 1 and the cleared box, at -1, as 0.
  EXPECT_EQ(Firm.FinancialDocConfig->FormInvoiceInternal->Language1, 1);
  EXPECT_EQ(Firm.FinancialDocConfig->FormInvoiceInternal->Language2, 0);
  // The other layout was only looked at, so its second language must come through the save
  // unchanged.
  EXPECT_EQ(Firm.FinancialDocConfig->FormInvoiceEU->Language2, 3);
  // As with the pro-forma page, the user's printer is stored even while its override is off.
  EXPECT_EQ(App->InvoicePrinterConfig->InvoicePrinter->Copy, 9);
}
