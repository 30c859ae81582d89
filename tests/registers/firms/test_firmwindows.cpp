/*
 * Drives the firm register's windows against a test database: the lists, the firm dialog and its
 * sub-dialogs, and the translation dialog. Most dialog tests go the same way: OpenDialog puts a
 * fresh data module on the firm's row in edit mode and passes it to the dialog, Type sends key
 * events to the editors, PostData saves, and Stored reads the column back from the database.
 * ModalAnswerer closes message boxes from a timer, so a blocking box cannot hang a test, and its
 * texts show which boxes came up. Several tests swap static hooks such as PickPartner or the web
 * opener, which outlive a test and so have to be put back or cleared. Tests that create the list
 * forms are skipped unless the fixture's connection is the main one.
 */
#include "registers/registerstestdb.h"

#include "registers/firms/dm_ceg.h"
#include "registers/firms/dm_jbalapkamat.h"
#include "registers/firms/frm_bankszamlaszamok.h"
#include "registers/firms/frm_ceg.h"
#include "registers/firms/frm_cegdevkermod.h"
#include "registers/firms/frm_cegmod.h"
#include "registers/firms/frm_cegpenztarmod.h"
#include "registers/firms/frm_cegtelephelymod.h"
#include "registers/firms/frm_jbalapkamat.h"
#include "registers/frm_languageoptionsmod.h"
#include "registers/registerdbcontrols.h"
#include "registers/registersmodules.h"
#include "shell/webtools.h"

#include "common/firmsecretcipher.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/common/modalresults.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QUrlQuery>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <type_traits>

using zef::Variant;

namespace {

// Answers every modal message or question that comes up over the dialog under test
// ("Yes" where there is one) and keeps its text.
class ModalAnswerer
{
public:
  // AUnderTest is only compared, so it may be null; then whichever modal dialog is active gets
  // answered.
  explicit ModalAnswerer(QWidget *AUnderTest)
  {
    // The connection ends with FTimer, a member of this object, so the lambda cannot run on a
    // ModalAnswerer that is already gone.
    QObject::connect(&FTimer, &QTimer::timeout, [this, AUnderTest] {
      // With no modal widget, or one that is not a QDialog, the cast gives null and the tick does
      // nothing. The dialog under test is passed over too, otherwise it would be accepted in the
      // middle of a test.
      auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!d || d == AUnderTest)
        return;
      QStringList texts;
      for (QLabel *l : d->findChildren<QLabel *>())
        texts << l->text();
      // One entry per answered box, its labels joined by line breaks, so Texts.size() counts the
      // boxes. The text is taken before the click because the box may be gone afterwards.
      Texts << texts.join(u'\n');
      // The button is found by its object name, not its caption. A box without such a button is a
      // plain message and is accepted.
      if (auto *yes = d->findChild<QPushButton *>(QStringLiteral("Yes")))
        yes->click();
      else
        d->accept();
    });
    // The timer repeats every 5 ms. A modal box runs its own event loop inside the call that
    // opened it, and the timer still fires there, which is what lets that call return.
    FTimer.start(5);
  }
  // Grows over the life of the object; a test that counts boxes per step has to clear it before
  // each step.
  QStringList Texts;

private:
  QTimer FTimer;
};

// Fixture for the window tests. It owns the data module, and the dialogs built on that module are
// locals of the test bodies, so they are destroyed before it.
class FirmWindowTest : public registerstest::RegistersDbTest
{
protected:
  void SetUp() override
  {
    QStandardPaths::setTestModeEnabled(true); // the key file goes to the test folders
    RegistersDbTest::SetUp();
    TRegistersModules::RegisterModules();
  }
  // The list forms are created without naming a connection, so the tests that open them first ask
  // whether the fixture's own connection is the main one.
  bool IsMain() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }

  // The dialog gets this as a plain pointer, so the module has to outlive it. A second OpenDialog
  // replaces the module, so the earlier dialog must be destroyed first.
  std::unique_ptr<Tdm_CEG> DM;
  // The order matters: the module is opened, placed on the firm and put into edit mode before the
  // dialog is created on it. A failed Locate is only recorded, since a fatal ASSERT cannot be used
  // in a function that returns a value.
  std::unique_ptr<Tfrm_CEGMOD> OpenDialog()
  {
    DM = std::make_unique<Tdm_CEG>(Controller.get(), nullptr);
    DM->Open();
    EXPECT_TRUE(DM->uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
    DM->uds_CEGEK->Edit();
    zef::ZefuiNextDataModule = DM.get();
    auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_CEGMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
    d->DBProperties()->DatabaseController = Controller.get();
    return d;
  }
  // Replaces the whole content as a user would: select all, delete, then type. An empty AText
  // therefore just clears the editor.
  static void Type(QLineEdit *AEdit, const QString &AText)
  {
    AEdit->setFocus();
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Delete);
    // Typed one character at a time, accents included (the line edit inserts the event text).
    for (QChar ch : AText) {
      // The key code is unknown on purpose, as the text carries the character; this also covers
      // letters such as "ő" that have no simple key. sendEvent delivers at once, so the editor has
      // handled one character before the next is sent.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(AEdit, &press);
    }
  }
  // Asks the database rather than the dialog's dataset, so it shows what a post really wrote.
  // AField goes into the SQL text as it is and must be a plain column name. Surrounding blanks are
  // trimmed and cannot be checked with this.
  QString Stored(const char *AField)
  {
    return Value(QStringLiteral("select %1 from CEGEK where CEG_ID = %2").arg(QString::fromLatin1(AField)).arg(FirmID).toUtf8().constData())
        .AsString()
        .trimmed();
  }
};

TEST_F(FirmWindowTest, TheModulesAreReachableWithTheirRights)
{
  // The three list windows have an action and a right of their own; the editing dialogs have an
  // empty action name and share the code -7000.
  struct Case
  {
    const char *Module;
    const char *Action;
    int Right;
  };
  const Case cases[] = {{"Tfrm_CEG", "a_SYS_CEGEK", -2},
                        {"Tfrm_JBALAPKAMAT", "a_PU_JBALAPKAMAT", 214},
                        {"Tfrm_BANKSZAMLASZAMOK", "a_HP_BANKSZAMLASZAMOK", 794},
                        {"Tfrm_CEGMOD", "", -7000},
                        {"Tfrm_CEGTELEPHELYMOD", "", -7000},
                        {"Tfrm_CEGPENZTARMOD", "", -7000},
                        {"Tfrm_CEGBANKSZAMLAMOD", "", -7000},
                        {"Tfrm_CEGTAGMOD", "", -7000},
                        {"Tfrm_CEGUGYINTEZOMOD", "", -7000},
                        {"Tfrm_CEGDEVKERMOD", "", -7000},
                        {"Tfrm_JBALAPKAMATMOD", "", -7000},
                        {"Tfrm_BANKSZAMLASZAMMOD", "", -7000}};
  for (const Case &c : cases) {
    // The cast gives null both for a module that is not registered and for one of another type, so
    // the single ASSERT below covers both.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action)) << c.Module;
    EXPECT_EQ(info->RightCode, c.Right) << c.Module;
  }
  // 215 is checked as well, though no module in the table carries it. The condition leaves out
  // null and empty descriptions, so a count of 1 means exactly one described row for the code.
  for (int code : {-2, 214, 215, 794}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = %1 and DESCRIPTION > ''").arg(code).toUtf8().constData())
                  .AsInteger(),
              1);
  }
}

TEST_F(FirmWindowTest, ListsOpenOnTheirOwnDataModules)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Firm 500 is inactive. The list therefore starts with one row, the fixture's firm, and has two
  // once a_SHOWDELETED is checked.
  Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV, AKTIV) values (500, 'Inaktív Kft.', '22222222-2-22', 2025, 0)");
  std::unique_ptr<Tfrm_CEG> firms = zef::ZefuiCreateForm<Tfrm_CEG>();
  zef::TzefDataSet *ds = firms->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("CEG_ID")).AsInteger(), FirmID);
  firms->a_SHOWDELETED->setChecked(true);
  EXPECT_EQ(ds->RecordCount(), 2);
  ASSERT_TRUE(ds->Locate(QStringLiteral("CEG_ID"), Variant(500)));
  // On an inactive row the delete command turns into its opposite, restoring the firm.
  EXPECT_EQ(firms->DeleteText(), QStringLiteral("Visszaállít"));
  EXPECT_EQ(firms->SearchText(0), QStringLiteral("Inaktív Kft. 22222222-2-22"));

  std::unique_ptr<Tfrm_JBALAPKAMAT> rates = zef::ZefuiCreateForm<Tfrm_JBALAPKAMAT>();
  ASSERT_TRUE(rates->seg_MAIN->DataSet()->Active());
  std::unique_ptr<Tfrm_BANKSZAMLASZAMOK> accounts = zef::ZefuiCreateForm<Tfrm_BANKSZAMLASZAMOK>();
  ASSERT_TRUE(accounts->seg_MAIN->DataSet()->Active());
}

// The demo firm in the dialog: every page built, a changed name and a typed SMTP password
// saved; the password reaches the database only encrypted. With ORVENA_SCREENS set, each
// page is saved there as a picture.
TEST_F(FirmWindowTest, TheDemoFirmIsEditedAndSaved)
{
  std::unique_ptr<Tfrm_CEGMOD> d = OpenDialog();
  ModalAnswerer answers(d.get());
  // Fatal, because captions.at(i) below would run past its 13 entries if there were more pages.
  // The identifier test further down also relies on this page order, for example 2 for "Székhely"
  // and 12 for "E-mail".
  ASSERT_EQ(d->PageCount(), 13);
  const QStringList captions = {QStringLiteral("Általános"), QStringLiteral("Megjegyzés"), QStringLiteral("Székhely"),
                                QStringLiteral("Telephelyek"), QStringLiteral("Pénzeszközök"), QStringLiteral("Pénzügy"),
                                QStringLiteral("Tagok"), QStringLiteral("Ügyintézők"), QStringLiteral("Képviselők"),
                                QStringLiteral("Azonosítók"), QStringLiteral("Cég logó"), QStringLiteral("Online számla"),
                                QStringLiteral("E-mail")};
  for (int i = 0; i < d->PageCount(); ++i)
    EXPECT_EQ(d->pc_DBDIALOG->tabText(i), captions.at(i));
  d->show();
  const QString screens = qEnvironmentVariable("ORVENA_SCREENS");
  if (!screens.isEmpty()) {
    QDir().mkpath(screens);
    for (int i = 0; i < d->PageCount(); ++i) {
      d->pc_DBDIALOG->setCurrentIndex(i);
      // Lets the newly chosen page lay itself out and paint before it is grabbed. The number is
      // padded to two digits, so the files run from cegmod_01.png to cegmod_13.png.
      QApplication::processEvents();
      d->grab().save(QStringLiteral("%1/cegmod_%2.png").arg(screens).arg(i + 1, 2, 10, QChar(u'0')));
    }
    // Back to the first page, so the rest of the test starts from the same page with or without
    // pictures.
    d->pc_DBDIALOG->setCurrentIndex(0);
  }
  EXPECT_TRUE(d->cb_RAKTAR->isEnabled()); // no sites yet
  EXPECT_EQ(d->Edit(QStringLiteral("CEGNEV"))->text(), QStringLiteral("Minta Kereskedelmi Kft."));
  Type(d->Edit(QStringLiteral("CEGNEV")), QStringLiteral("Minta Kereskedelmi és Szolgáltató Kft."));
  Type(d->ed_SMTPPASSWORD, QStringLiteral("Titkos-Jelszó1"));
  ASSERT_TRUE(d->PostData());
  EXPECT_EQ(Stored("CEGNEV"), QStringLiteral("Minta Kereskedelmi és Szolgáltató Kft."));
  // Two checks are needed: the column must hold the encrypted form, and a cipher made with default
  // arguments must get the typed password back, which shows that the dialog encrypted with that
  // same key.
  const QString stored = Stored("SMTP_PASSWORD");
  EXPECT_TRUE(TFirmSecretCipher::IsEncrypted(stored)) << stored.toStdString();
  EXPECT_EQ(TFirmSecretCipher().Decrypt(stored, TFirmSecretLegacyForm::lfScrambledHex), QStringLiteral("Titkos-Jelszó1"));
  EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(u'|').toStdString();
}

// The negative-stock ban sits with the default warehouse on the first page, off for the
// demo firm, and is stored and shown again both ways.
TEST_F(FirmWindowTest, TheNegativeStockBanIsSetBesideTheDefaultWarehouseAndSaved)
{
  std::unique_ptr<Tfrm_CEGMOD> d = OpenDialog();
  ModalAnswerer answers(d.get());
  d->show();
  ASSERT_NE(d->chk_NEGATIVKESZLET_TILTVA, nullptr);
  EXPECT_EQ(d->chk_NEGATIVKESZLET_TILTVA->text(), QStringLiteral("Negatív készlet tiltása"));
  EXPECT_TRUE(d->Page(0)->isAncestorOf(d->chk_NEGATIVKESZLET_TILTVA));
  EXPECT_TRUE(d->chk_NEGATIVKESZLET_TILTVA->isVisible());
  // Each value is what the click should store, so before the click the box must show the opposite.
  // First pass: unchecked, click, "1" is stored. Second pass on a reopened dialog: checked, click,
  // "0" is stored, and the last dialog shows it unchecked again.
  for (const char *stored : {"1", "0"}) {
    SCOPED_TRACE(stored);
    EXPECT_EQ(d->chk_NEGATIVKESZLET_TILTVA->isChecked(), QString::fromLatin1(stored) == u"0")
        << "the box shows the stored setting";
    QTest::mouseClick(d->chk_NEGATIVKESZLET_TILTVA, Qt::LeftButton);
    ASSERT_TRUE(d->PostData());
    EXPECT_EQ(Stored("NEGATIVKESZLET_TILTVA"), QString::fromLatin1(stored));
    // The old dialog has to go before OpenDialog runs, because OpenDialog replaces the data module
    // that dialog still uses. A plain assignment would destroy the dialog only after its module.
    d.reset();
    d = OpenDialog();
    d->show();
  }
  EXPECT_FALSE(d->chk_NEGATIVKESZLET_TILTVA->isChecked());
  EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(u'|').toStdString();
}

// Person and company mode follow the personal fields as they are typed.
TEST_F(FirmWindowTest, PersonalFieldsSwitchBetweenPersonAndCompanyMode)
{
  std::unique_ptr<Tfrm_CEGMOD> d = OpenDialog();
  d->show();
  // A company's personal group opens only once its name is emptied.
  EXPECT_FALSE(d->gb_PERSON->isEnabled());
  Type(d->Edit(QStringLiteral("CEGNEV")), QString());
  EXPECT_TRUE(d->gb_PERSON->isEnabled());
  // The typed personal fields and tax numbers, then the expected name, mode and required flags.
  struct Case
  {
    const char *Titulus, *Vezeteknev, *Keresztnev1, *Keresztnev2, *Adoazonosito, *Adoszam;
    const char *Name;
    bool Person, AdoszamRequired, AdoazonositoRequired;
  };
  // With a family name the row is a person, and the name is put together from its parts with
  // capitals: "dr.", "kovács", "éva" give "dr. Kovács Éva". A person needs one of the two numbers,
  // so each is required while the other is empty: both given, neither is required; both empty,
  // both are. A company always needs ADOSZAM and never ADOAZONOSITO.
  const Case cases[] = {
      {"dr.", "kovács", "éva", "", "", "12345676-2-41", "dr. Kovács Éva", true, true, false},
      {"", "Kovács", "Éva", "Mária", "8123456789", "", "Kovács Éva Mária", true, false, true},
      {"", "Kovács", "Éva", "", "8123456789", "12345676-2-41", "Kovács Éva", true, false, false},
      {"", "Kovács", "", "", "", "", "Kovács", true, true, true},
      {"", "", "", "", "", "12345676-2-41", "", false, true, false},
  };
  zef::TzefFiredacQuery *c = DM->uds_CEGEK;
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.Vezeteknev) + "/" + k.Adoazonosito + "/" + k.Adoszam);
    const std::pair<const char *, const char *> fields[] = {{"ADOSZAM", k.Adoszam}, {"PS_TITULUS", k.Titulus},
                                                            {"PS_VEZETEKNEV", k.Vezeteknev}, {"PS_KERESZTNEV1", k.Keresztnev1},
                                                            {"PS_KERESZTNEV2", k.Keresztnev2}, {"ADOAZONOSITO", k.Adoazonosito}};
    // All six fields are typed for each row, the empty ones too, because the same dialog serves
    // every row and would otherwise keep the previous row's values. The last row clears the
    // personal fields this way and so tests the way back to company mode.
    for (const auto &[f, v] : fields)
      Type(d->Edit(QString::fromLatin1(f)), QString::fromUtf8(v));
    EXPECT_EQ(d->Edit(QStringLiteral("CEGNEV"))->text(), QString::fromUtf8(k.Name));
    // In person mode the name is derived from the personal fields, so its editor is read-only and
    // the field itself is not required; the family name is required instead.
    EXPECT_EQ(d->Edit(QStringLiteral("CEGNEV"))->isReadOnly(), k.Person);
    EXPECT_EQ(c->FieldByName(QStringLiteral("CEGNEV")).Required, !k.Person);
    EXPECT_EQ(c->FieldByName(QStringLiteral("PS_VEZETEKNEV")).Required, k.Person);
    EXPECT_EQ(c->FieldByName(QStringLiteral("ADOSZAM")).Required, k.AdoszamRequired);
    EXPECT_EQ(c->FieldByName(QStringLiteral("ADOAZONOSITO")).Required, k.AdoazonositoRequired);
  }
}

// Needs no fixture: both functions are static and work on the passed texts alone.
TEST(FirmGroupVat, WarningsFollowTheVatCodeAndTheGroupNumber)
{
  struct Case
  {
    const char *OldAdoszam, *NewAdoszam, *OldCsop, *NewCsop;
    int Warnings;
    const char *First;
  };
  // Two independent changes warn: the digit between the hyphens becoming 4 or 5 when it was
  // neither, and the group number being filled when it was empty. From "-2-" to "-4-" with a new
  // group number gives both, the VAT code's warning first. Replacing one group number with another
  // gives none.
  const Case cases[] = {
      {"12345676-2-41", "12345676-4-41", "", "", 1, "Csoportos áfa alanyiság"},
      {"12345676-2-41", "12345676-5-41", "", "", 1, "Csoportos áfa alanyiság"},
      {"12345676-4-41", "12345676-4-41", "", "", 0, ""},  // it was a member already
      {"12345676-4-41", "12345676-2-41", "", "", 0, ""},  // back to a plain number
      {"12345676-2-41", "12345676-3-41", "", "", 0, ""},
      {"12345676-2-41", "12345676-2-41", "", "17777777-5-41", 1, "Csoportos adóalanyiság"},
      {"12345676-2-41", "12345676-4-41", "", "17777777-5-41", 2, "Csoportos áfa alanyiság"},
      {"12345676-2-41", "12345676-2-41", "17777777-5-41", "18888888-5-41", 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.OldAdoszam) + " -> " + c.NewAdoszam + ", " + c.OldCsop + " -> " + c.NewCsop);
    // The flags hold the state before the edit and the warnings compare the new values with them,
    // so the flags must be taken from the old numbers.
    const int flags = Tdm_CEG::GroupVatFlags(QString::fromLatin1(c.OldAdoszam), QString::fromLatin1(c.OldCsop));
    const QStringList w = Tdm_CEG::GroupVatWarnings(flags, QString::fromLatin1(c.NewAdoszam), QString::fromLatin1(c.NewCsop));
    ASSERT_EQ(w.size(), c.Warnings);
    // front() may not be called on an empty list, so the text is looked at only when a warning is
    // expected.
    if (c.Warnings) {
      EXPECT_TRUE(w.front().startsWith(QString::fromUtf8(c.First)));
    }
  }
}

TEST_F(FirmWindowTest, TurningIntoAGroupMemberWarnsOnceAfterThePost)
{
  std::unique_ptr<Tfrm_CEGMOD> d = OpenDialog();
  ModalAnswerer answers(d.get());
  d->show();
  Type(d->Edit(QStringLiteral("ADOSZAM")), QStringLiteral("12345676-4-41"));
  ASSERT_TRUE(d->PostData());
  // Exactly one box: the tax code's warning comes up, and the group number, which was not touched,
  // adds none.
  ASSERT_EQ(answers.Texts.size(), 1);
  EXPECT_TRUE(answers.Texts.front().contains(QStringLiteral("FIGYELEM!\nCsoportos áfa alanyiság esetén")));
  EXPECT_EQ(Stored("ADOSZAM"), QStringLiteral("12345676-4-41"));
}

TEST_F(FirmWindowTest, ServiceTestsUseThePageValuesAndTheirHooks)
{
  std::unique_ptr<Tfrm_CEGMOD> d = OpenDialog();
  ModalAnswerer answers(d.get());
  d->show();
  // The parameters are checked before the hook is looked at, so a page that is not filled in gets
  // this message whatever the hook is.
  EXPECT_EQ(d->TestOnlineInvoice(false), QStringLiteral("Nem töltött ki minden paramétert!"));
  Type(d->Edit(QStringLiteral("NAVUSERLOGIN")), QStringLiteral("techuser"));
  Type(d->Edit(QStringLiteral("NAVADOSZAM")), QStringLiteral("12345676-2-41"));
  Type(d->ed_NAVPASSWORD, QStringLiteral("jelszo"));
  Type(d->ed_NAVSIGNKEY, QStringLiteral("alairo"));
  Type(d->ed_NAVEXCHANGEKEY, QStringLiteral("csere"));
  // Now that the fields are filled, an empty hook is the next thing to stop the test, with a
  // message of its own.
  Tfrm_CEGMOD::OnlineInvoiceRegistrationTest = nullptr;
  EXPECT_EQ(d->TestOnlineInvoice(false), QStringLiteral("Az online számla adatszolgáltatás nincs beállítva ebben a programban."));
  TOnlineServiceParams seen;
  // Keeps the parameters it was given, to show that the passwords arrive as typed although nothing
  // was posted. Returning false makes the dialog put AText under its failure headline.
  Tfrm_CEGMOD::OnlineInvoiceRegistrationTest = [&](const TOnlineServiceParams &P, QString &AText) {
    seen = P;
    AText = QStringLiteral("INVALID_SECURITY_USER");
    return false;
  };
  Tfrm_CEGMOD::CashRegisterServiceTest = [](const TOnlineServiceParams &, QString &AText) {
    AText = QStringLiteral("2 pénztárgép");
    return true;
  };
  EXPECT_EQ(d->TestOnlineInvoice(false), QStringLiteral("Sikertelen OSA kapcsolat teszt!\nINVALID_SECURITY_USER"));
  EXPECT_EQ(seen.Password, QStringLiteral("jelszo"));
  EXPECT_EQ(seen.ExchangeKey, QStringLiteral("csere"));
  // The argument picks the service: true goes to the cash register hook, false to the online
  // invoice hook.
  EXPECT_EQ(d->TestOnlineInvoice(true), QStringLiteral("Sikeres OPG kapcsolat teszt.\n2 pénztárgép"));
  // The hooks are static and the first one refers to the local variable seen, so they must be
  // cleared before the test returns.
  Tfrm_CEGMOD::OnlineInvoiceRegistrationTest = nullptr;
  Tfrm_CEGMOD::CashRegisterServiceTest = nullptr;
  // Nothing typed on the page was stored by the tests.
  EXPECT_TRUE(Stored("NAVUSERPASSWORD").isEmpty());
  // The SMTP test reports a server that cannot be reached, and changes nothing.
  Type(d->Edit(QStringLiteral("SMTP_SERVER")), QStringLiteral("127.0.0.1"));
  // Counts on nothing listening on port 1 of the local machine. Only the beginning of the message
  // is compared, as the reason after it depends on the system.
  Type(d->Edit(QStringLiteral("SMTP_PORT")), QStringLiteral("1"));
  EXPECT_TRUE(d->TestEmail().startsWith(QStringLiteral("Nem sikerült az e-mail szerver tesztelése\n\n")));
}

} // namespace

namespace {

// The translations go into the caller's transaction: they stay with its commit and go with
// its rollback; a second text of a language is refused by the key.
TEST_F(FirmWindowTest, LanguageTextsLiveInTheCallersTransaction)
{
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_CALLER"), zef::TzefTransactionKind::tkWrite);
  Controller->StartTransaction(tr.get());
  // Counted in a transaction of its own, which sees only what was committed.
  const auto count = [&] {
    std::unique_ptr<zef::TzefTransaction> read =
        Controller->CreateTransaction(QStringLiteral("tr_COUNT"), zef::TzefTransactionKind::tkReadOnly);
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select count(*) from NYELV_SZOVEGEK where TABLE_ID = 1 and PRKEY = 77"), {}, {}, read.get());
    ds->First();
    return ds->Fields(0).AsInteger();
  };
  // The rollback has to come first. Both passes insert the same table, key and language, so a row
  // committed earlier would make the second insert fail and spoil the count of 0.
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    // The first pass uses the transaction started above; its rollback ends it, so the second pass
    // starts it again.
    if (!Controller->IsTransactionActive(tr.get()))
      Controller->StartTransaction(tr.get());
    zef::ZefuiNextDialogMode = zef::TzefuiDialogMode::dmEdit;
    // Table 1, key 77 and a text limit of 20 are passed in here. The test sets only the language
    // and the text, yet the row is found under TABLE_ID 1 and PRKEY 77, so the dialog fills in
    // those two itself.
    Tfrm_LANGUAGEOPTIONSMOD d(tr.get(), 1, 77, 20, 1);
    zef::TzefFiredacQuery *q = d.qry_NYELV_SZOVEGEK();
    EXPECT_EQ(d.ed_SZOVEG->maxLength(), 20);
    q->Append();
    EXPECT_EQ(q->FieldByName(QStringLiteral("TABLE_ID")).AsInteger(), 1);
    q->FieldByName(QStringLiteral("NYELV_ID")).SetValue(Variant(2));
    q->FieldByName(QStringLiteral("SZOVEG")).SetValue(Variant(QStringLiteral("Bank transfer")));
    q->Post();
    // The row is posted, but only inside the caller's transaction, so the separate reading
    // transaction must not see it yet.
    EXPECT_EQ(count(), 0); // not committed yet
    if (commit)
      Controller->CommitTransaction(tr.get(), true);
    else
      Controller->RollbackTransaction(tr.get(), true);
    EXPECT_EQ(count(), commit ? 1 : 0);
  }
  Controller->StartTransaction(tr.get());
  Tfrm_LANGUAGEOPTIONSMOD d(tr.get(), 1, 77, 20, 1);
  zef::TzefFiredacQuery *q = d.qry_NYELV_SZOVEGEK();
  // The one row is what the commit pass left; the rollback pass left nothing.
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName(QStringLiteral("NYELV")).AsString(), QStringLiteral("Angol"));
  q->Append();
  q->FieldByName(QStringLiteral("NYELV_ID")).SetValue(Variant(2));
  q->FieldByName(QStringLiteral("SZOVEG")).SetValue(Variant(QStringLiteral("Again")));
  // Language 2 already has a text for this table and key, so the database refuses the second one
  // when it is posted.
  EXPECT_ANY_THROW(q->Post()); // PK_NYELV_SZOVEGEK
  // After the failed post the row is still being edited, so it is dropped before the transaction
  // is rolled back.
  q->Cancel();
  Controller->RollbackTransaction(tr.get(), true);
}

} // namespace

namespace {

// OK is refused while an identifier does not have its shape: the kind's message is shown,
// the editor's page comes forward, and nothing is stored. Once mended, OK may close.
TEST_F(FirmWindowTest, MalformedIdentifiersKeepTheDialogOpenOnTheirPage)
{
  TFirmConfig::Instance().TelFixFormat = true;
  std::unique_ptr<Tfrm_CEGMOD> d = OpenDialog();
  ModalAnswerer answers(d.get());
  d->show();
  struct TCase
  {
    const char *Source; // the firm row, the head office or the delegate
    const char *Field;
    const char *Typed;
    int Page;
    const char *Message;
  };
  const TCase cases[] = {
    {"CEGEK", "ADOSZAM", "12345678-2", 0, "Hibás formátumú adószám (\"12345678-2\")! A helyes formátum: 12345678-1-12"},
    {"CEGEK", "CSOPADOSZAM", "12345678-5-1", 0,
     "Hibás formátumú csoportos adószám (\"12345678-5-1\")! A helyes formátum 12345678-5-12"},
    {"CEGEK", "EUADOSZAM", "HU1", 0, "Hibás formátumú EU adószám (\"HU1\")! A helyes formátum: HU12345678"},
    {"KOZPONT", "EMAIL", "info@minta", 2, "Hibás formátumú e-mail cím!"},
    {"KOZPONT", "TELEFON", "+", 2, "Hibás formátumú telefonszám (\"+\")! A helyes formátum: [+12[3](12[4])] 123-123[5][/12345]"},
    {"CEGKEPVISELOK", "NYILVANTARTASI_SZAM", "123", 8,
     "Hibás formátumú nyilvántartási szám (\"123\")! A helyes formátum: 123456"},
    {"CEGEK", "CEGJEGYZEKSZAM", "01-09-12", 9, "Hibás formátumú cégjegyzékszám (\"01-09-12\")! A helyes formátum: 12-12-123456"},
    {"CEGEK", "VPID_SZAM", "HU12", 9, "Hibás formátumú VPOP szám (\"HU12\")! A helyes formátum: HU1234567890"},
    {"CEGEK", "EMAIL_BCCADDRESSES", "a@pelda.hu;b@", 12, "Hibás formátumú e-mail címlista!"},
  };
  // Any name other than "KOZPONT" and "CEGEK" ends up at the delegates, so a row for a further
  // source needs its own branch here.
  const auto source = [this](const char *AName) {
    return QString::fromLatin1(AName) == u"KOZPONT"   ? DM->ds_KOZPONT
           : QString::fromLatin1(AName) == u"CEGEK" ? DM->ds_CEGEK
                                                     : DM->ds_CEGKEPVISELOK;
  };
  const QString before = Stored("CEGJEGYZEKSZAM");
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Field);
    // Looked up by data source and field together, because the rows are spread over three sources.
    zef::TzefDBEdit *e = d->BoundEdit(source(c.Source), QString::fromLatin1(c.Field));
    ASSERT_NE(e, nullptr);
    d->pc_DBDIALOG->setCurrentIndex(c.Page);
    Type(e, QString::fromUtf8(c.Typed));
    EXPECT_EQ(e->text(), QString::fromUtf8(c.Typed)) << "a value that can still grow is let through while typing";
    // Leaves the editor's page on purpose: page 0 is left for 1, any other page for 0. Only then
    // does the later check of currentIndex prove that the refusal brought the right page forward.
    d->pc_DBDIALOG->setCurrentIndex(c.Page == 0 ? 1 : 0);
    answers.Texts.clear();
    // Starts as true, so the handler itself has to refuse. It is called directly with the OK
    // result, and the dialog stays open for the next row.
    bool canClose = true;
    d->DBProperties()->OnCanCloseDialog(d.get(), zef::mrOk, canClose);
    EXPECT_FALSE(canClose);
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts.front().contains(QString::fromUtf8(c.Message))) << answers.Texts.front().toStdString();
    EXPECT_EQ(d->pc_DBDIALOG->currentIndex(), c.Page);
    d->pc_DBDIALOG->setCurrentIndex(c.Page);
    // Emptied again so that the next row meets only its own mistake. Empty identifiers pass this
    // check, which is why OK is let through after the loop.
    Type(e, QString());
    EXPECT_TRUE(e->text().isEmpty()) << e->text().toStdString();
  }
  answers.Texts.clear();
  bool canClose = true;
  d->DBProperties()->OnCanCloseDialog(d.get(), zef::mrOk, canClose);
  EXPECT_TRUE(canClose) << answers.Texts.join(u'|').toStdString();
  EXPECT_TRUE(answers.Texts.isEmpty());
  EXPECT_EQ(Stored("CEGJEGYZEKSZAM"), before);
}

// The firm list: the current firm in the default-row style, other inactive firms in the
// deleted style, active ones plain.
TEST_F(FirmWindowTest, FirmListDrawsTheCurrentAndTheInactiveFirms)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV, AKTIV) values (500, 'Inaktív Kft.', '22222222-2-22', 2025, 0)");
  Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV, AKTIV) values (501, 'Aktív Bt.', '33333333-2-22', 2025, 1)");
  std::unique_ptr<Tfrm_CEG> firms = zef::ZefuiCreateForm<Tfrm_CEG>();
  firms->a_SHOWDELETED->setChecked(true);
  zef::TzefGrid &grid = *firms->gr_DBCLIENT;
  zef::TzefDataSet *ds = grid.DataSet();
  ASSERT_TRUE(ds && ds->Active());
  const int key = ds->FieldByName(QStringLiteral("CEG_ID")).Index();
  int seen = 0;
  for (int r = 0; r < grid.Model()->rowCount(); ++r) {
    // DataIndex turns the grid's row into the dataset's row, so the id belongs to the line whose
    // font is read, whatever order the grid shows.
    const int id = ds->ViewValue(grid.Model()->DataIndex(r), key).AsInteger();
    // A row without a font of its own gives a default QFont here, neither bold nor struck out,
    // which is what active firm 501 should look like.
    const QFont font = grid.Model()->index(r, 0).data(Qt::FontRole).value<QFont>();
    SCOPED_TRACE(id);
    EXPECT_EQ(font.bold(), id == FirmID);
    EXPECT_EQ(font.strikeOut(), id == 500);
    ++seen;
  }
  // Guards the loop: with an empty grid none of its checks would run and the test would still
  // pass. The three rows are the fixture's firm, 500 and 501.
  EXPECT_EQ(seen, 3);
}

// The firm list's web searches and map go through the shared web tools with the row's texts.
TEST_F(FirmWindowTest, WebSearchAndMapUseTheFirmsData)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_CEG> firms = zef::ZefuiCreateForm<Tfrm_CEG>();
  zef::TzefDataSet *ds = firms->gr_DBCLIENT->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  ASSERT_TRUE(ds->Locate(QStringLiteral("CEG_ID"), zef::Variant(FirmID)));
  const auto field = [ds](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).AsString(); };
  QList<QUrl> opened;
  auto previous = TWebTools::Opener();
  // Collects the addresses instead of opening a browser.
  TWebTools::Opener() = [&opened](const QUrl &AUrl) { opened << AUrl; };
  firms->a_GOOGLE_ID->trigger();
  firms->a_GOOGLE_MAP->trigger();
  // Restored before the first ASSERT, because a failed one returns at once and would leave an
  // opener that refers to the local list.
  TWebTools::Opener() = previous;
  ASSERT_EQ(opened.size(), 2);
  const auto q = [](const QUrl &AUrl) { return QUrlQuery(AUrl).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded); };
  EXPECT_TRUE(q(opened[0]).startsWith(field("CEGNEV") + u' ' + field("ADOSZAM"))) << q(opened[0]).toStdString();
  EXPECT_EQ(opened[1].path(), QStringLiteral("/maps"));
  // The expected text goes through the same NormalizeText as the form's, from street, town and
  // postcode in that order, with a blank after the postcode.
  EXPECT_EQ(q(opened[1]), TWebTools::NormalizeText(field("UTCA") + u' ' + field("HELYSEG") + QStringLiteral(", ") +
                                                   field("IRSZAM") + u' '));
}

// The sub-dialogs' own rules: the site dialog copies the site address and checks its
// e-mail; a cash desk with vouchers keeps its site, date and strict flag; the decimals
// dialog shows the currency's register values as placeholders and a filled value bold.
TEST_F(FirmWindowTest, SubDialogsCarryTheirRules)
{
  // OpenDialog is not used here: the sub-dialogs edit the detail datasets, so the firm's row only
  // has to be the current one and is not put into edit mode.
  DM = std::make_unique<Tdm_CEG>(Controller.get(), nullptr);
  DM->Open();
  ASSERT_TRUE(DM->uds_CEGEK->Locate(QStringLiteral("CEG_ID"), Variant(FirmID)));
  // Null because several dialogs are opened in turn and none of them has to be spared.
  ModalAnswerer answers(nullptr);
  // With ORVENA_SCREENS set, each dialog is saved there as a picture.
  const QString screens = qEnvironmentVariable("ORVENA_SCREENS");
  // ATag only carries the dialog's type: callers pass a null pointer of that type, and it is never
  // dereferenced.
  const auto open = [this, &screens](auto *ATag) {
    using T = std::remove_pointer_t<decltype(ATag)>;
    zef::ZefuiNextDataModule = DM.get();
    auto dialog = Tfrm_EBASEDBPANELDIALOG::CreateDialog<T>(nullptr, zef::TzefuiDialogMode::dmEdit);
    // Cleared at once, so that a window created later does not pick up this module by accident.
    zef::ZefuiNextDataModule = nullptr;
    if (!screens.isEmpty()) {
      QDir().mkpath(screens);
      dialog->show();
      QApplication::processEvents();
      dialog->grab().save(QStringLiteral("%1/%2.png").arg(screens, dialog->objectName()));
    }
    return dialog;
  };

  zef::TzefFiredacQuery *t = DM->uds_TELEPHELYEK;
  t->Append();
  t->FieldByName(QStringLiteral("TH_IRSZAM")).SetValue(Variant(QStringLiteral("6800")));
  t->FieldByName(QStringLiteral("TH_HELYSEG")).SetValue(Variant(QStringLiteral("Hódmezővásárhely")));
  {
    auto site = open(static_cast<Tfrm_CEGTELEPHELYMOD *>(nullptr));
    // The two copy buttons have different targets: this one fills the LEV_ fields and must leave
    // HELYSEG empty, while btn_COPY_SZ fills the fields without a prefix.
    site->btn_COPY_L->click();
    EXPECT_EQ(t->FieldByName(QStringLiteral("LEV_HELYSEG")).AsString(), QStringLiteral("Hódmezővásárhely"));
    EXPECT_TRUE(t->FieldByName(QStringLiteral("HELYSEG")).IsNull());
    site->btn_COPY_SZ->click();
    // The editors are reached by position, here 5 for the postcode and 15 for the e-mail address,
    // so a change in the order of Editors has to be followed here.
    EXPECT_EQ(static_cast<QLineEdit *>(site->Editors[5])->text(), QStringLiteral("6800"));
    Type(static_cast<QLineEdit *>(site->Editors[15]), QStringLiteral("iroda@"));
    bool canClose = true;
    site->DBProperties()->OnCanCloseDialog(site.get(), zef::mrOk, canClose);
    EXPECT_FALSE(canClose);
    ASSERT_FALSE(answers.Texts.isEmpty());
    EXPECT_TRUE(answers.Texts.last().contains(QStringLiteral("Hibás formátumú e-mail cím!")));
  }
  // Drops the unfinished site, so it is never posted and the later steps work with the stored
  // sites only.
  t->Cancel();

  Exec("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES, PENZTAR_NYITASA) "
       "select 7, CEG_ID, TELEPHELY_ID, 'Házipénztár', current_date from TELEPHELYEK where KOZPONT = 1");
  // One voucher on desk 7 is enough to lock the desk's site, date and strict flag.
  Exec("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, PENZTAR_ID, IRANY, "
       "KELTE, KIALLITO_ID, BASEPENZNEM_ID, T_MEGNEVEZES, LEZARVA) "
       "select 1, T.CEG_ID, T.TELEPHELY_ID, U.UZLETIEV_ID, 7, 1, current_date, 1, 1, 'Alfa Kft.', 1 "
       "from TELEPHELYEK T join UZLETIEVEK U on U.CEG_ID = T.CEG_ID where T.KOZPONT = 1");
  // The desk was inserted by plain SQL behind the open dataset, which would not find it without a
  // refresh.
  DM->uds_PENZTARAK->Refresh();
  ASSERT_TRUE(DM->uds_PENZTARAK->Locate(QStringLiteral("PENZTAR_ID"), Variant(7)));
  DM->uds_PENZTARAK->Edit();
  {
    auto desk = open(static_cast<Tfrm_CEGPENZTARMOD *>(nullptr));
    EXPECT_TRUE(static_cast<QComboBox *>(desk->Editors[2])->currentText().startsWith(QStringLiteral("Központi cím [")))
      << static_cast<QComboBox *>(desk->Editors[2])->currentText().toStdString() << " of " << static_cast<QComboBox *>(desk->Editors[2])->count();
    // One entry per editor, in the order of Editors; the loop runs to the size of Editors, so an
    // added editor needs an entry here as well.
    const bool expected[] = {true, true, false, false, true, false}; // code, name, site, date, currency, strict
    for (size_t i = 0; i < desk->Editors.size(); ++i)
      EXPECT_EQ(desk->Editors[i]->isEnabled(), expected[i]) << i;
  }
  DM->uds_PENZTARAK->Cancel();
  // The counterpart: a desk that is only being added has no vouchers, so nothing is locked.
  DM->uds_PENZTARAK->Append();
  {
    auto desk = open(static_cast<Tfrm_CEGPENZTARMOD *>(nullptr));
    for (QWidget *w : desk->Editors)
      EXPECT_TRUE(w->isEnabled());
  }
  DM->uds_PENZTARAK->Cancel();

  AddCurrencies();
  DM->uds_PENZNEMKEREKITESEK->Append();
  {
    auto dec = open(static_cast<Tfrm_CEGDEVKERMOD *>(nullptr));
    auto *item = static_cast<QLineEdit *>(dec->Editors[1]);
    auto *master = static_cast<QLineEdit *>(dec->Editors[2]);
    // Set while the dialog is open, to show that the placeholders follow the chosen currency and
    // not only the state at opening.
    DM->uds_PENZNEMKEREKITESEK->FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(Variant(2)); // EUR: 2 and 4
    EXPECT_EQ(item->placeholderText(), QStringLiteral("2"));
    EXPECT_EQ(master->placeholderText(), QStringLiteral("4"));
    // Only the item decimals get a value of their own, 3 instead of the register's 2, so only that
    // editor turns bold; the other stays empty and keeps its placeholder.
    Type(item, QStringLiteral("3"));
    EXPECT_EQ(DM->uds_PENZNEMKEREKITESEK->FieldByName(QStringLiteral("TETELTIZEDES")).AsInteger(), 3);
    EXPECT_TRUE(item->font().bold());
    EXPECT_FALSE(master->font().bold());
  }
  DM->uds_PENZNEMKEREKITESEK->Cancel();
}

} // namespace

// "Hozzáad" of the related companies picks a partner through the partner register's picker
// (set when the registers are installed) and adds it; a cancelled pick adds nothing.
TEST_F(FirmWindowTest, TheRelatedCompanyButtonAddsThePickedPartner)
{
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM) values "
                                     "(950, %1, 'Kapcsolt Kft.', '12345678-2-13')")
                          .arg(FirmID));
  const auto saved = Tfrm_CEGMOD::PickPartner;
  int picks = 0, answer = 0;
  // Stands in for the partner picker and returns a partner id; 0 means that the pick was
  // cancelled. It refers to locals of the test, so the saved hook has to be put back at the end.
  Tfrm_CEGMOD::PickPartner = [&](QWidget *) {
    ++picks;
    return answer;
  };
  {
    std::unique_ptr<Tfrm_CEGMOD> d = OpenDialog();
    ModalAnswerer answers(d.get());
    auto *add = d->findChild<QPushButton *>(QStringLiteral("btn_KAPCSOLT_Hozzaad"));
    ASSERT_TRUE(add);
    add->click(); // cancelled
    EXPECT_EQ(DM->uds_KAPCSOLT_VALLALKOZASOK->RecordCount(), 0);
    answer = 950;
    add->click();
    // Both clicks reached the picker, so the first one added nothing because of the 0 and not
    // because the button did nothing.
    EXPECT_EQ(picks, 2);
    ASSERT_EQ(DM->uds_KAPCSOLT_VALLALKOZASOK->RecordCount(), 1);
    // The picker gave only the id 950; the name shown comes from the partner's own row.
    EXPECT_EQ(DM->uds_KAPCSOLT_VALLALKOZASOK->FieldByName(QStringLiteral("NEV")).AsString(), QStringLiteral("Kapcsolt Kft."));
    EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(u'|').toStdString();
  }
  Tfrm_CEGMOD::PickPartner = saved;
}
