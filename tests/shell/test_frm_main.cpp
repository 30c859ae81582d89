// The main window: caption, rights hook, firm change, invoice and business years, modules,
// window parameters and the close.
#include "test_frm_main_fixture.h"

#include "shell/arfolyamcache.h"
#include "shell/businessyear.h"
#include "shell/frm_selectfirm.h"
#include "shell/hostmoduleparameters.h"
#include "shell/rightscontroller.h"
#include "common/zefcommonapp.h"
#include "zef/common/serializerxml.h"
#include "zef/ui/zefbarcodereader.h"
#include "zef/ui/zefheader.h"
#include "zef/ui/zefnavbarmenu.h"
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefvirtualtreemenu.h"

#include "common/frm_basedbclientsimple.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

// A firm register as a register module builds it: its data module on the main connection
// and its list window, registered under the firm action.
class Tdm_MWCEGEK : public QObject
{
  Q_OBJECT
public:
  // The query takes its connection from dm_MAIN, so the main module must exist before this one is
  // made.
  explicit Tdm_MWCEGEK(QObject *AOwner = nullptr)
    : QObject(AOwner), Query(QStringLiteral("uds_CEGEK"), &dm_MAIN->fdc_MAIN())
  {
    Query.SetSQL(QStringLiteral("select CEG_ID, CEGNEV from CEGEK order by CEG_ID"));
    Source = new zef::TzefDataSource(&Query, this);
    // The list window finds the source by this object name; it must stay equal to the
    // DataSourceName set there.
    Source->setObjectName(QStringLiteral("ds_CEGEK"));
  }
  // The body runs before the member Query is destroyed and before QObject deletes its child
  // Source, so the query closes while both still exist.
  ~Tdm_MWCEGEK() override { Query.Close(); }
  zef::TzefFiredacQuery Query;
  zef::TzefDataSource *Source;
};
// Its address is handed over with the class when the data module is registered.
QObject *dm_MWCEGEK = nullptr;

// A list window that knows its data by name only: the data module's class name and the source's
// object name are strings here, so renaming either in Tdm_MWCEGEK without changing them breaks the
// link, and the compiler does not notice.
class Tfrm_MWCEGEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_MWCEGEK(QWidget *AOwner = nullptr) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
  {
    SetCaption(QStringLiteral("Cégek karbantartása"));
    zef::TzefuiDBClientProperties *p = DBProperties();
    p->DatabaseController = &dm_MAIN->fdc_MAIN();
    p->DataModuleClassName = QStringLiteral("Tdm_MWCEGEK");
    zef::TzefuiDataSegment *s = p->DataSegments().Add();
    s->Name = QStringLiteral("ds_CEGEK");
    s->DataSourceName = QStringLiteral("ds_CEGEK");
    s->SetGrid(gr_DBCLIENT);
    gr_DBCLIENT->KeyFieldNames = QStringLiteral("CEG_ID");
  }
};

// A module that takes barcodes, as the product list does.
class Tfrm_MWBARCODE : public zef::Tzefui_frm_BASECLIENT, public zef::IzefuiBarCodeModule
{
  Q_OBJECT
public:
  explicit Tfrm_MWBARCODE(QWidget *AOwner = nullptr) : zef::Tzefui_frm_BASECLIENT(AOwner)
  {
    SetCaption(QStringLiteral("Vonalkódos modul"));
    // Gives the tests a control to type into, so they can tell keys that reach the module from
    // keys that are taken for a barcode.
    Edit = new QLineEdit(this);
  }
  // Records what is delivered; a test compares the list with what was typed.
  void BarCodeReceived(const QString &ABarCode) override { Codes << ABarCode; }
  QLineEdit *Edit;
  QStringList Codes;
};

using mainwintest::waitFor;
using orvena::test::onModal;
using shelltest::answerMessage;

namespace {

// Helpers for tests that run the real main window over a test database. The usual order is
// connect, create the window, choose the firm, then register modules and bind their actions;
// stored parameters have to be written before the window is created.
class MainWin_Window : public mainwintest::MainWindowFixture
{
protected:
  // Connected, the window made and the demo firm chosen.
  void LoggedInWithFirm()
  {
    Connect();
    CreateMain();
    ASSERT_TRUE(Main->FirmChange());
  }

  QStringList Items(QComboBox *ACombo)
  {
    QStringList items;
    for (int i = 0; i < ACombo->count(); ++i)
      items << ACombo->itemText(i);
    return items;
  }

  // The window's parameter file as a previous run left it.
  void StoreParameters(const std::function<void(THostModuleParameters &)> &AFill)
  {
    // Starts from default parameters, so a test states just the values it needs.
    THostModuleParameters p;
    AFill(p);
    QDir().mkpath(zef::ZefuiDefaultParameterDir);
    // The window reads this file name when it is created and writes it again when it is destroyed.
    zef::XMLSerializeToFile(&p, zef::ZefuiDefaultParameterDir + QStringLiteral("frm_main.cfg"), false, true,
                            QStringLiteral("iso-8859-2"));
  }

  // The name must belong to an existing action. As with a user's click, a disabled action does
  // nothing.
  void Trigger(const char *AAction) { Main->Host().GetAction(QString::fromLatin1(AAction))->trigger(); }

  // Shown as at a start, without the start-up sequence (nobody logs in here).
  void ShowMainWithoutStartUp()
  {
    Main->show();
    // The first show posts the start-up message. It has to be taken out of the queue before any
    // events are processed, or the login would begin.
    QCoreApplication::removePostedEvents(Main.get(), TMainMessageEvent::TypeOf(TMainMessage::StartUp));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    QApplication::processEvents();
  }
};

} // namespace

TEST_F(MainWin_Window, TheCaptionShowsVersionAndProfileForEveryProfileButORVENA)
{
  const QString title = zef::common::app::GetAppTitle();
  TAppconfig::Instance().AppFullVersion = QStringLiteral("1.2.3.4");
  // The comparison is case-sensitive: only the exact "ORVENA" gets the bare title, while "Orvena"
  // is shown with version and profile like "TESZT".
  const struct
  {
    const char *profile;
    QString caption;
  } cases[] = {{"ORVENA", title},
               {"Orvena", title + QStringLiteral(" - 1.2.3.4 (Orvena)")},
               {"TESZT", title + QStringLiteral(" - 1.2.3.4 (TESZT)")}};
  for (const auto &c : cases) {
    // Set before the window is made, since the caption is read right after its creation.
    TAppconfig::Instance().ProfileName = QString::fromLatin1(c.profile);
    CreateMain();
    EXPECT_EQ(Main->windowTitle(), c.caption) << c.profile;
    // The header does not depend on the profile.
    EXPECT_EQ(Main->dh_CONTENTHEADER->Caption(), title + QStringLiteral(" munkaasztal"));
    Main.reset();
  }
}

TEST_F(MainWin_Window, TheRightsControllerAnswersFromTheUsersRights)
{
  // An ordinary user without any rights yet; the two rows below grant the only ones, so right 510
  // stays wholly refused.
  Admin->ExecSQL(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, PWDMODE_LOGIN, PWDCHANGE, TOROLT) values "
                                "(70, 'Jogos', 'jogos', 2, 0, 0)"));
  // Right 530: execute, insert and delete; right 520: edit and export.
  Admin->ExecSQL(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (70, 530, 44)"));
  // The values are sums of bits: 44 is 4 + 8 + 32 and 80 is 16 + 64, so the two rights share no
  // bit and cannot be mistaken for each other.
  Admin->ExecSQL(QStringLiteral("insert into USER_RIGHTS (USER_ID, RIGHT_ID, RIGHT_VALUE) values (70, 520, 80)"));
  Connect();
  UserRights().SetUser_ID(70);
  TRightsController rights;
  const struct
  {
    int code;
    bool insert, edit, del, exp, execute;
  } cases[] = {{530, true, false, true, false, true}, {520, false, true, false, true, false},
               {510, false, false, false, false, false}};
  for (const auto &c : cases) {
    // Each flag starts as the opposite of what is expected, so a flag that StandardRights does not
    // write fails the check.
    bool insert = !c.insert, edit = !c.edit, del = !c.del, exp = !c.exp;
    rights.StandardRights(c.code, insert, edit, del, exp);
    EXPECT_EQ(insert, c.insert) << c.code;
    EXPECT_EQ(edit, c.edit) << c.code;
    EXPECT_EQ(del, c.del) << c.code;
    EXPECT_EQ(exp, c.exp) << c.code;
    EXPECT_EQ(rights.RightEnabled(c.code, zef::TzefuiRightMask::rmExecute), c.execute) << c.code;
  }
  // Every asked bit must be set.
  EXPECT_TRUE(rights.CheckRight(530, 8 | 32));
  // Of the asked 8 and 16 the value 44 holds only 8, and a partial match is not enough.
  EXPECT_FALSE(rights.CheckRight(530, 8 | 16));
  // The administrator may do everything.
  UserRights().SetUser_ID(1);
  // Right 510 has no row, yet user 1 gets all eight asked bits.
  EXPECT_TRUE(rights.CheckRight(510, 255));

  // The window's controller is the framework's hook: a refused module does not open.
  UserRights().SetUser_ID(70);
  // The window is made with user 70 active again; as administrator nothing would be refused.
  CreateMain();
  // Right 530 includes execute, so this module may open; the next one hangs on 520, which allows
  // edit and export but not execute.
  Register<mainwintest::TStandInModule>(QStringLiteral("a_ADM_TERMEK"), QStringLiteral("Tfrm_TERMEKEK"), 530);
  Register<mainwintest::TStandInLedger>(QStringLiteral("a_ADM_PARTNER"), QStringLiteral("Tfrm_PARTNEREK"), 520);
  Main->Host().BindActions(true);
  QString refused;
  // Registered before the trigger, because the message box blocks until it is answered.
  onModal([&](QDialog *d) { refused = answerMessage(d); });
  Trigger("a_ADM_PARTNER");
  EXPECT_EQ(refused, QStringLiteral("Ön nem jogosult végrehajtani a funkciót!"));
  EXPECT_EQ(Main->Host().OpenedModuleCount(), 0);
  Trigger("a_ADM_TERMEK");
  EXPECT_EQ(Main->Host().OpenedModuleCount(), 1);
}

TEST_F(MainWin_Window, TheFirmChangeSetsTheFirmsParametersAndACancelledChoiceKeepsThePreviousFirm)
{
  // Written before the firm is chosen, so that the change has something to carry over into the
  // firm's settings.
  Admin->ExecSQL(QStringLiteral("update CEGEK set NAVUSERLOGIN = 'techuser', NAVADOSZAM = '12345676241' where CEG_ID = %1")
                   .arg(FirmID));
  // A second firm, so the choice is asked.
  Admin->ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, EUADOSZAM, BIZONYLAT_EV, AKTIV, PENZNEM_ID) "
                                "values (801, 'Második Kft.', '11111801-2-41', 'HU11111801', 2025, 1, 1)"));
  Admin->ExecSQL(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, ORSZAG_ID, IRSZAM, "
                                "HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (811, 801, 'Iroda', 1, 14, '1051', "
                                "'Budapest', 'Minta', 1, '1.')"));
  Admin->ExecSQL(QStringLiteral("insert into TELEPHELYVALTOZATOK (TELEPHELYVALTOZAT_ID, TELEPHELY_ID, CEG_ID, MEGNEVEZES, "
                                "ORSZAG_ID, IRSZAM, HELYSEG, UTCA, KOZTERJELLEG_ID, HAZSZAM) values (811, 811, 801, "
                                "'Iroda', 14, '1051', 'Budapest', 'Minta', 1, '1.')"));
  Connect();
  CreateMain();
  // Opened before the change, to show that changing the firm closes the module windows.
  Register<mainwintest::TStandInModule>(QStringLiteral("a_TEST_MODULE"), QStringLiteral("TStandInModule"));
  Main->Host().BindActions(true);
  Trigger("a_TEST_MODULE");
  ASSERT_EQ(Main->Host().OpenedModuleCount(), 1);
  // A cached rate that must be gone after the change: the count is expected to fall from 1 to 0.
  GetArfolyamCache().Add(2, 1, zef::Variant(400), zef::TDateTime(46000.0));
  int downloads = 0;
  // Counts the downloads instead of starting one, and checks that the window passes itself as
  // owner.
  MainWindowHooks().StartExchangeRateDownload = [&](QObject *AOwner) {
    EXPECT_EQ(AOwner, Main.get());
    ++downloads;
  };

  // Picks the firm in the dialog and confirms it with a real click. The handler must be in place
  // first, since FirmChange blocks while the dialog is open.
  onModal([&](QDialog *d) {
    auto *dlg = qobject_cast<Tfrm_SELECTFIRM *>(d);
    ASSERT_NE(dlg, nullptr);
    dlg->LocateFirm(FirmID);
    dlg->btn_OK->click();
  });
  ASSERT_TRUE(Main->FirmChange());
  EXPECT_EQ(Main->FirmID(), FirmID);
  EXPECT_EQ(Main->PanelText(5), QStringLiteral("Minta Kereskedelmi Kft.  (Központ)"));
  EXPECT_EQ(Main->Host().OpenedModuleCount(), 0); // every module window was closed
  // From here on the common parameters carry the chosen firm, its site and its year, which named
  // statements pick up by themselves.
  EXPECT_EQ(Param("CURRENT_CEG_ID").AsInteger(), FirmID);
  EXPECT_EQ(Param("CURRENT_TELEPHELY_ID").AsInteger(), SiteID);
  EXPECT_EQ(Param("CURRENT_BIZ_YEAR").AsInteger(), FirmYear);
  const TFirmConfig &fc = TFirmConfig::Instance();
  EXPECT_EQ(fc.CurrentFirmNOSInfo.NAVUSERLOGIN, QStringLiteral("techuser"));
  EXPECT_EQ(fc.CurrentFirmNOSInfo.NAVADOSZAM, QStringLiteral("12345676241"));
  Tdm_MAIN &dm = Modules->Main();
  // The session values are stored as text in the database session: the user's number as "1", a
  // switch as "1" or "0".
  EXPECT_EQ(dm.UserSessionValue_Get(QStringLiteral("AppConfig\\CurrentUserID")), QStringLiteral("1"));
  EXPECT_EQ(dm.UserSessionValue_Get(QStringLiteral("FirmConfig\\AutoCustomerCode")),
            fc.AutoCustomerCode ? QStringLiteral("1") : QStringLiteral("0"));
  EXPECT_EQ(GetArfolyamCache().Count(), 0);
  // Whether a download starts is the firm's own setting, so the test accepts either value as long
  // as the call follows it.
  EXPECT_EQ(downloads, fc.AutoDevizaRefresh ? 1 : 0);
  EXPECT_TRUE(Modules->DataCommon().Initialized());
  EXPECT_FALSE(Main->BusinessYearActive());
  EXPECT_EQ(Main->BusinessYearCallText(), QStringLiteral("könyvelés"));

  // Cancelled: the previous firm stays in the status bar.
  onModal([](QDialog *d) { d->reject(); });
  EXPECT_FALSE(Main->FirmChange());
  EXPECT_EQ(Main->FirmID(), FirmID);
  EXPECT_EQ(Main->PanelText(5), QStringLiteral("Minta Kereskedelmi Kft.  (Központ)"));
}

TEST_F(MainWin_Window, TheInvoiceYearsComeFromTheDocumentBlocksAndTheSavedChoiceIsRestored)
{
  const QString all = QStringLiteral("Összes"), prev = QStringLiteral("Aktuális és előző");
  // Each case pairs the years that have document blocks with a saved choice. The saved number has
  // two meanings: 0 and 1 are the two fixed items, anything larger is a year.
  const struct
  {
    QList<int> blocks;
    int saved;
    QString text;
    // The years follow the two fixed items, so the first year, 2024, has index 2. With -1 no item
    // is selected and the text alone shows the year.
    int index;
    // A 0 in the table means the firm's year, which the loop fills in from FirmYear.
    int currentYear; // CURRENT_YEAR's value; -1 with its condition off
    // Coded like the field above. At most one of the two year conditions is on; with "Összes" both
    // are off, so neither limits the years.
    int currentAndPrev;
    int appYear;     // 0: the firm's year
  } cases[] = {
    // No blocks: only the two fixed items, and a saved year that is gone gives the firm's year.
    {{}, 2019, QString(), -1, 0, -1, 0},
    {{2024, 2025}, 0, all, 0, -1, -1, 0},
    {{2024, 2025}, 1, prev, 1, -1, 0, 0},
    {{2024, 2025}, 2024, QStringLiteral("2024"), 2, 2024, -1, 2024},
  };
  // The database and the connection stay the same over the cases, while the blocks, the parameter
  // file and the window are made anew.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.saved);
    Admin->ExecSQL(QStringLiteral("delete from BIZONYLATSZAMOK"));
    Admin->ExecSQL(QStringLiteral("delete from BIZONYLATTIPUSOK"));
    if (!c.blocks.isEmpty())
      AddDocumentBlocks(c.blocks);
    // Has to come before CreateMain and replaces what the previous case's window saved when it was
    // destroyed.
    StoreParameters([&](THostModuleParameters &p) { p.FCurrentYear = c.saved; });
    // Only the first case has to connect.
    if (!Modules->Main().Connected())
      Connect();
    CreateMain();
    ASSERT_TRUE(Main->FirmChange());

    QStringList expected{all, prev};
    for (int y : c.blocks)
      expected << QString::number(y);
    EXPECT_EQ(Items(Main->cb_YEARS), expected);
    EXPECT_EQ(Main->cb_YEARS->currentIndex(), c.index);
    const QString text = c.text.isEmpty() ? QString::number(FirmYear) : c.text;
    EXPECT_EQ(Main->cb_YEARS->currentText(), text);
    const int currentYear = c.currentYear == 0 ? FirmYear : c.currentYear;
    EXPECT_EQ(Param("CURRENT_YEAR").AsInteger(), currentYear);
    EXPECT_EQ(ParamCondition("CURRENT_YEAR"), currentYear != -1);
    const int currentAndPrev = c.currentAndPrev == 0 ? FirmYear : c.currentAndPrev;
    EXPECT_EQ(Param("CURRENTANDPREV_YEAR").AsInteger(), currentAndPrev);
    EXPECT_EQ(ParamCondition("CURRENTANDPREV_YEAR"), currentAndPrev != -1);
    // The application needs a single year even when the choice covers several, so both fixed items
    // give the firm's year.
    EXPECT_EQ(TAppconfig::Instance().CurrentAppYear, c.appYear == 0 ? FirmYear : c.appYear);
    // The lists are in ascending order, so the last block is the highest year; without blocks it
    // is 0.
    EXPECT_EQ(Modules->Main().Max_Year(), c.blocks.isEmpty() ? 0 : c.blocks.last());
    Main.reset();
  }
}

TEST_F(MainWin_Window, TheChosenInvoiceYearIsSavedWithTheWindowAndComesBackAtTheNextStart)
{
  AddDocumentBlocks({2023, 2024});
  LoggedInWithFirm();
  // The combo is moved by code, so the test calls the handler for the user's choice itself.
  Main->cb_YEARS->setCurrentIndex(Main->cb_YEARS->findText(QStringLiteral("2023")));
  Main->InvoiceYearChanged();
  EXPECT_EQ(Param("CURRENT_YEAR").AsInteger(), 2023);
  // Both sides get a width, so the splitter is stored as opened, which the last check reads back.
  Main->spl_MAIN->setSizes({180, 600});
  Main.reset(); // saves the parameters

  CreateMain();
  // The saved year is applied with the firm, so the combo is checked only after this call.
  ASSERT_TRUE(Main->FirmChange());
  EXPECT_EQ(Main->cb_YEARS->currentText(), QStringLiteral("2023"));
  EXPECT_EQ(TAppconfig::Instance().CurrentAppYear, 2023);
  // "Aktuális és előző" is stored as its index.
  Main->cb_YEARS->setCurrentIndex(1);
  Main->InvoiceYearChanged();
  Main.reset();
  // Reads the file directly, since the window alone would not show whether the index or a year was
  // stored.
  THostModuleParameters stored;
  zef::XMLDeserializeFromFile(&stored, zef::ZefuiDefaultParameterDir + QStringLiteral("frm_main.cfg"));
  EXPECT_EQ(stored.FCurrentYear, 1);
  EXPECT_EQ(stored.FMainSplitterState, zef::TzefSplitterState::ssOpened);
}

TEST_F(MainWin_Window, BusinessYearModulesActivateTheBusinessYearWhateverTheLetterCase)
{
  LoggedInWithFirm();
  // The class names are registered in odd letter case on purpose: the business year must be
  // switched on for "tfrm_KONYVELESEK" and "TFRM_ELOROGZITESEK" alike.
  Register<mainwintest::TStandInLedger>(QStringLiteral("a_SRVO_ROGZITES"), QStringLiteral("tfrm_KONYVELESEK"));
  Register<mainwintest::TStandInLedger>(QStringLiteral("a_SRVO_ELOROGZITES"), QStringLiteral("TFRM_ELOROGZITESEK"));
  Register<mainwintest::TStandInModule>(QStringLiteral("a_ADM_PARTNER"), QStringLiteral("Tfrm_PARTNEREK"));
  Main->Host().BindActions(true);
  ASSERT_NE(Main->BusinessYearsCombo(), nullptr);
  const int year = Scalar("select UZLETIEV_ID from UZLETIEVEK", "UZLETIEV_ID").AsInteger();
  EXPECT_EQ(BusinessYear().ID(), year);

  // The steps build on each other: a ledger turns the business year on, an ordinary module turns
  // it off, and the second ledger turns it on again with its own wording.
  const struct
  {
    const char *action;
    bool active;
    QString callText;
    QString panel;
  } steps[] = {
    {"a_SRVO_ROGZITES", true, QStringLiteral("könyvelés"), QStringLiteral("Üzleti év:")},
    {"a_ADM_PARTNER", false, QStringLiteral("könyvelés"), QStringLiteral("Számla év:")},
    {"a_SRVO_ELOROGZITES", true, QStringLiteral("könyvelés előrögzítésének"), QStringLiteral("Üzleti év:")},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.action);
    Trigger(s.action);
    EXPECT_EQ(Main->BusinessYearActive(), s.active);
    EXPECT_EQ(Main->BusinessYearCallText(), s.callText);
    EXPECT_EQ(Main->PanelText(6), s.panel);
    // The window is not shown in this test, so isVisible() would be false for both combos.
    // isVisibleTo() tells whether they would be seen if it were.
    EXPECT_EQ(Main->BusinessYearsCombo()->isVisibleTo(Main.get()), s.active);
    EXPECT_EQ(Main->cb_YEARS->isVisibleTo(Main.get()), !s.active);
  }
  // The header follows the active module; switching tabs switches the year panel too.
  EXPECT_EQ(Main->dh_CONTENTHEADER->Caption(), QStringLiteral("Könyvelés"));
  // Tab 1 is the partner module, the second one opened above.
  Main->pc_DOCK->setCurrentIndex(1);
  EXPECT_FALSE(Main->BusinessYearActive());
  EXPECT_EQ(Main->dh_CONTENTHEADER->Caption(), QStringLiteral("Helyettes modul"));
}

TEST_F(MainWin_Window, WithoutABusinessYearTheLedgerIsRefusedAndTheRegisterOpens)
{
  // Deleted before the firm is chosen, because the choice decides whether the business-year combo
  // is made at all.
  Admin->ExecSQL(QStringLiteral("delete from UZLETIEVEK"));
  LoggedInWithFirm();
  EXPECT_EQ(Main->BusinessYearsCombo(), nullptr);
  EXPECT_TRUE(Main->cb_YEARS->isVisibleTo(Main.get()));
  // One module that needs a business year and the register in which one can be made; only the
  // first may be refused.
  Register<mainwintest::TStandInLedger>(QStringLiteral("a_SRVO_ROGZITES"), QStringLiteral("Tfrm_KONYVELESEK"));
  Register<mainwintest::TStandInYears>(QStringLiteral("a_SRVO_UZLETIEVEK"), QStringLiteral("Tfrm_UZLETIEVEK"));
  Main->Host().BindActions(true);

  QString message;
  onModal([&](QDialog *d) { message = answerMessage(d); });
  Trigger("a_SRVO_ROGZITES");
  EXPECT_EQ(message, QStringLiteral("A könyvelés megkezdéséhez létre kell hoznia legalább egy üzleti évet!"));
  // Nothing is open yet: the register is opened by a posted message, which is handled once the
  // event loop runs.
  EXPECT_EQ(Main->Host().OpenedModuleCount(), 0);
  EXPECT_FALSE(Main->BusinessYearActive());
  // The posted WM_USER+12 opens the business-year register.
  ASSERT_TRUE(waitFor([&] { return Main->Host().OpenedModuleCount() == 1; }, 5000));
  EXPECT_EQ(Main->pc_DOCK->tabText(0), QStringLiteral("Üzleti évek"));
}

TEST_F(MainWin_Window, ARegisteredListWindowOpensAsATabOverItsOwnDataModule)
{
  LoggedInWithFirm();
  // The window names this class by string, so it has to be registered before the window is opened.
  zef::zefuiModules().RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_MWCEGEK>(), &dm_MWCEGEK);
  Register<Tfrm_MWCEGEK>(QStringLiteral("a_SYS_CEGEK"), QStringLiteral("Tfrm_CEG"), -2);
  Main->Host().BindActions(true);

  Trigger("a_SYS_CEGEK");
  ASSERT_EQ(Main->pc_DOCK->count(), 1);
  // The tab page is the module window itself, so a failed cast would mean that the wrong window
  // was opened.
  auto *list = qobject_cast<Tfrm_MWCEGEK *>(Main->pc_DOCK->widget(0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Main->pc_DOCK->tabText(0), QStringLiteral("Cégek karbantartása"));
  EXPECT_EQ(Main->dh_CONTENTHEADER->Caption(), QStringLiteral("Cégek karbantartása"));
  zef::TzefuiDataSegment *segment = list->DBProperties()->ActiveDataSegment();
  ASSERT_NE(segment, nullptr);
  ASSERT_NE(segment->DataSet(), nullptr);
  // The test opens no query itself; an active data set with the one firm shows that opening the
  // window also made the data module and opened its query.
  EXPECT_TRUE(segment->DataSet()->Active());
  EXPECT_EQ(segment->DataSet()->RecordCount(), 1);
  EXPECT_EQ(segment->DataSet()->FieldValues(QStringLiteral("CEGNEV")).AsString(), QStringLiteral("Minta Kereskedelmi Kft."));
  // Ctrl+F4's command closes it and frees it.
  QPointer<QWidget> guard(list);
  Main->CloseActiveModule();
  // The guard turns null when the window is deleted. No events are processed in between, so the
  // window must be freed within the call.
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(Main->pc_DOCK->count(), 0);
  // With no module left the header returns to the workbench title.
  EXPECT_EQ(Main->dh_CONTENTHEADER->Caption(), zef::common::app::GetAppTitle() + QStringLiteral(" munkaasztal"));
}

TEST_F(MainWin_Window, ABarcodeGoesToTheActiveModuleWhenItTakesBarcodes)
{
  // No connection is made: reading barcodes works without a login.
  CreateMain();
  Register<Tfrm_MWBARCODE>(QStringLiteral("a_ADM_TERMEK"), QStringLiteral("Tfrm_MWBARCODE"));
  Register<mainwintest::TStandInModule>(QStringLiteral("a_ADM_PARTNER"), QStringLiteral("Tfrm_PARTNEREK"));
  Main->Host().BindActions(true);
  ASSERT_NE(Main->bc_VONALKOD, nullptr);
  EXPECT_TRUE(Main->bc_VONALKOD->Active());

  Trigger("a_ADM_TERMEK");
  auto *products = qobject_cast<Tfrm_MWBARCODE *>(Main->pc_DOCK->widget(0));
  ASSERT_NE(products, nullptr);
  // The exclamation marks frame the code. The module gets only the digits between them, and the
  // text field stays empty because the keys are held back.
  QTest::keyClicks(products->Edit, QStringLiteral("!5990000000017!"));
  EXPECT_EQ(products->Codes, QStringList{QStringLiteral("5990000000017")});
  EXPECT_EQ(products->Edit->text(), QString());
  // Typing by hand reaches the control.
  QTest::keyClicks(products->Edit, QStringLiteral("abc"));
  EXPECT_EQ(products->Edit->text(), QStringLiteral("abc"));

  // Another module is active: the code is read (and swallowed) but given to nobody.
  Trigger("a_ADM_PARTNER");
  // The keys below still go to the first module's field, but the second tab is the active one and
  // takes no barcodes.
  ASSERT_EQ(Main->pc_DOCK->currentIndex(), 1);
  QTest::keyClicks(products->Edit, QStringLiteral("!123!"));
  // Still the one code from before, and the field keeps just the "abc" typed by hand.
  EXPECT_EQ(products->Codes.size(), 1);
  EXPECT_EQ(products->Edit->text(), QStringLiteral("abc"));
}

// More tabs than the bar has room for: each keeps its whole caption and the bar scrolls.
TEST_F(MainWin_Window, TabCaptionsAreNeverCutWhenTheTabsDoNotFit)
{
  CreateMain();
  Register<mainwintest::TStandInModule>(QStringLiteral("a_ADM_PARTNER"), QStringLiteral("Tfrm_PARTNEREK"));
  Main->Host().BindActions(true);
  ShowMainWithoutStartUp();
  // The first start is maximised, so the window is restored before it gets a width that twelve
  // tabs cannot fit into.
  Main->showNormal();
  Main->resize(700, 500);
  // An ordinary module opens anew on every trigger, which gives twelve tabs with the same caption.
  for (int i = 0; i < 12; ++i)
    Trigger("a_ADM_PARTNER");
  ASSERT_EQ(Main->pc_DOCK->count(), 12);
  QApplication::processEvents();
  QTabBar *bar = Main->pc_DOCK->tabBar();
  int total = 0;
  for (int i = 0; i < bar->count(); ++i) {
    total += bar->tabRect(i).width();
    // A tab must be at least as wide as its caption in the bar's font; a smaller width would mean
    // a shortened text.
    EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << "tab " << i;
  }
  EXPECT_GT(total, bar->width()) << "the tabs scroll rather than shrink";
  // Neither value of the options' several-rows setting brings cutting back.
  const bool was = TAppconfig::Instance().WindowConfig->MultiLinePages;
  for (const bool multi : {false, true}) {
    TAppconfig::Instance().WindowConfig->MultiLinePages = multi;
    Main->ApplyWindowSettings();
    EXPECT_EQ(bar->elideMode(), Qt::ElideNone) << multi;
  }
  TAppconfig::Instance().WindowConfig->MultiLinePages = was;
}

TEST_F(MainWin_Window, TheFourStartPagesStaySingleOtherModulesOpenAgain)
{
  CreateMain();
  Register<mainwintest::Tfrm_DASHBOARD>(QStringLiteral("a_HLP_DASHBOARD"), QStringLiteral("Tfrm_DASHBOARD"));
  Register<mainwintest::TStandInModule>(QStringLiteral("a_ADM_PARTNER"), QStringLiteral("Tfrm_PARTNEREK"));
  Main->Host().BindActions(true);
  // In this mode a second trigger opens a second window, so the dashboard staying single below is
  // the exception and not the general rule.
  ASSERT_EQ(Main->Host().ModuleDockOptions, zef::TzefModuleDockOption::mdoMulti);

  Trigger("a_HLP_DASHBOARD");
  Trigger("a_ADM_PARTNER");
  ASSERT_EQ(Main->pc_DOCK->currentIndex(), 1);
  Trigger("a_HLP_DASHBOARD"); // activates the open dashboard instead of a second one
  EXPECT_EQ(Main->pc_DOCK->count(), 2);
  EXPECT_EQ(Main->pc_DOCK->currentIndex(), 0);
  EXPECT_EQ(Main->Host().ActiveModule()->Module->windowTitle(), QStringLiteral("Dashboard"));
  // The partner module was open already, and the count still rises from 2 to 3.
  Trigger("a_ADM_PARTNER");
  EXPECT_EQ(Main->pc_DOCK->count(), 3);

  // The dashboard's message (WM_USER+9) runs an enabled action only.
  Main->Host().CloseAllModule();
  QAction *dashboard = Main->Host().GetAction(QStringLiteral("a_HLP_DASHBOARD"));
  dashboard->setEnabled(false);
  Tfrm_MAIN::PostExecuteAction(QStringLiteral("a_HLP_DASHBOARD"));
  // Lets the posted message arrive; with the action disabled it must have no effect.
  QApplication::processEvents();
  EXPECT_EQ(Main->pc_DOCK->count(), 0);
  dashboard->setEnabled(true);
  Tfrm_MAIN::PostExecuteAction(QStringLiteral("a_HLP_DASHBOARD"));
  ASSERT_TRUE(waitFor([&] { return Main->pc_DOCK->count() == 1; }, 5000));
  // The main window comes first in the list, followed by the open modules.
  EXPECT_EQ(Main->OpenWindowClassNames(), (QStringList{QStringLiteral("Tfrm_MAIN"), QStringLiteral("Tfrm_DASHBOARD")}));
}

TEST_F(MainWin_Window, TheCloseAsksAboutUnsentInvoicesOnlyOnceAndNoKeepsEverythingOpen)
{
  bool allSent = false;
  // The hook reads the variable by reference, so each case can change the answer without setting
  // it again.
  MainWindowHooks().AllInvoicesDoneOrManualSend = [&] { return allSent; };
  LoggedInWithFirm();
  // Writes the login record in which the final close must enter the logout time.
  Main->WriteLoginLog(true);
  Register<mainwintest::TStandInModule>(QStringLiteral("a_ADM_PARTNER"), QStringLiteral("Tfrm_PARTNEREK"));
  Main->Host().BindActions(true);
  Trigger("a_ADM_PARTNER");
  Main->show();
  // Logged in already: the start-up that the first show posts is not wanted here.
  QCoreApplication::removePostedEvents(Main.get(), TMainMessageEvent::TypeOf(TMainMessage::StartUp));

  // The order matters: the first two cases answer No and leave the window and its module open for
  // the next one, so the case that closes has to be last.
  const struct
  {
    bool allSent;
    const char *answer;
    const char *expectedStart;
    bool closes;
  } cases[] = {
    {false, "No", "Van legalább egy számla, ami nem lett elküldve", false},
    {true, "No", "Befejezi a program használatát?", false},
    {false, "Yes", "Van legalább egy számla, ami nem lett elküldve", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expectedStart);
    allSent = c.allSent;
    QStringList questions;
    {
      // Answers the questions only while the close runs. Their texts are copied out before the
      // object goes out of scope.
      mainwintest::TAutoAnswer answer(c.answer);
      Main->CloseMainWindow();
      questions = answer.Texts;
    }
    // Without a question first() could not be used, so the test stops here.
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions.first().startsWith(QString::fromUtf8(c.expectedStart))) << questions.first().toStdString();
    EXPECT_EQ(Main->isVisible(), !c.closes);
    EXPECT_EQ(Main->Host().OpenedModuleCount(), c.closes ? 0 : 1);
    // The termination is counted and not carried out, so the test goes on after the close.
    EXPECT_EQ(Terminations, c.closes ? 1 : 0);
    if (c.closes) {
      // No "Befejezi a program használatát?" after the Yes.
      EXPECT_EQ(questions.size(), 1) << questions.join('|').toStdString();
      EXPECT_EQ(Main->PanelText(3), QStringLiteral("Nincs bejelentkezve"));
      // Exactly one login was written, so exactly one record may have a logout time.
      EXPECT_EQ(Admin
                  ->ExecSQLResult(QStringLiteral("select count(*) as N from LOGINLOGS where LOGOUT_TIME is not null"),
                                  {QStringLiteral("N")})
                  .AsInteger(),
                1);
    }
  }
}

// Nothing stored yet: a maximised window whose side bar and status bar show their captions
// whole. The next start keeps what the user made of it.
TEST_F(MainWin_Window, TheFirstStartIsRoomyAndLaterStartsKeepWhatTheUserSet)
{
  CreateMain();
  // The placement it gets before it is shown maximised: what it returns to when restored.
  const QRect screen = Main->screen()->availableGeometry();
  // The size is limited by the screen: 1280 is required on a screen 1920 wide, but only 1024 on
  // one that is 1024 wide.
  EXPECT_GE(Main->width(), std::min(1280, screen.width()));
  EXPECT_GE(Main->height(), std::min(800, screen.height()));
  ShowMainWithoutStartUp();
  EXPECT_TRUE(Main->isMaximized());

  zef::TzefCustomNavbarMenu *bar = Main->nbc_MAIN->MenuNavBar();
  ASSERT_GE(bar->GroupCount(), 5);
  for (int i = 0; i < bar->GroupCount(); ++i) {
    QToolButton *button = bar->Group(i)->HeaderButton();
    SCOPED_TRACE(button->text().toStdString());
    // A button narrower than its size hint would cut its text.
    EXPECT_GE(button->width(), button->sizeHint().width());
  }
  // Every entry of every tree shows whole (none of today's needs more than the cap).
  for (int t = 0; t < bar->TreeMenuCount(); ++t) {
    zef::TzefVirtualTreeMenu *tree = bar->GetTreeMenu(t);
    ASSERT_NE(tree, nullptr);
    // The tree's group is made active and its nodes are opened, so that the entries are laid out
    // and have a rectangle to measure.
    bar->SetActiveGroup(qobject_cast<zef::TzefNavBarGroup *>(tree->parentWidget()));
    tree->expandAll();
    QApplication::processEvents();
    // Bold text is wider, so entries drawn in bold have to be measured with a bold font.
    QFont bold = tree->font();
    bold.setBold(true);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      // An item that is not a menu node is measured by its plain text.
      const auto *node = dynamic_cast<const zef::TzefMenuNode *>(*it);
      const QString text = node ? node->ShownText() : (*it)->text(0);
      SCOPED_TRACE(text.toStdString());
      const QFontMetrics fm(node && node->Bold ? bold : tree->font());
      // The left edge includes the indentation, so deeper entries have less room: indentation plus
      // text must fit into the visible width.
      EXPECT_LE(tree->visualItemRect(*it).left() + fm.horizontalAdvance(text), tree->viewport()->width());
    }
  }
  zef::TzefHeader *favourites = Main->nbc_MAIN->FavoritesHeader();
  EXPECT_GE(favourites->GradientTextRect().width(), favourites->fontMetrics().horizontalAdvance(favourites->Caption()));
  // Each of these panels must be a label wide enough for its present text.
  for (const int panel : {0, 1, 2, 3, 4, 5, 6}) {
    auto *label = qobject_cast<QLabel *>(Main->Panel(panel));
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
  }

  // The user makes it smaller and the side bar narrower.
  Main->showNormal();
  // The size lies above both the window's own minimum and 600 by 420. A size below the minimum
  // would be enlarged, and the comparison after the restart would fail.
  const QSize userSize = Main->minimumSizeHint().expandedTo(QSize(600, 420)) + QSize(10, 10);
  Main->resize(userSize);
  // The side bar gets 150 and the content the rest, so the sum matches the new width.
  Main->spl_MAIN->setSizes({150, userSize.width() - 150});
  QApplication::processEvents();
  // The saved state must be the restored one, so this is made certain before the window is
  // destroyed.
  ASSERT_FALSE(Main->isMaximized());
  Main.reset(); // saves the parameters

  CreateMain();
  ShowMainWithoutStartUp();
  EXPECT_FALSE(Main->isMaximized());
  EXPECT_EQ(Main->size(), userSize);
  EXPECT_EQ(Main->spl_MAIN->sizes().value(0), 150);
}

// The parameters are saved after the window has closed. A window manager may take the
// maximised state off a withdrawn window and move or shrink it; the next start still
// shows the window as the user last saw it.
TEST_F(MainWin_Window, TheNextStartShowsThePlacementTheUserSawNotWhatBecameOfTheClosedWindow)
{
  // One case for each state in which the user can leave the window, since the same later changes
  // must not affect either.
  struct TCase
  {
    const char *Name;
    bool UserMaximized;
  };
  for (const TCase c : {TCase{"maximised", true}, TCase{"restored by the user", false}}) {
    SCOPED_TRACE(c.Name);
    // Removes the stored parameters, so each case begins as a first start and therefore maximised.
    QDir(zef::ZefuiDefaultParameterDir).removeRecursively();
    CreateMain();
    ShowMainWithoutStartUp();
    ASSERT_TRUE(Main->isMaximized());
    QSize userSize;
    if (!c.UserMaximized) {
      Main->showNormal();
      // At least 720 by 520, so it clearly differs from the size forced on the hidden window
      // below.
      Main->resize(Main->minimumSizeHint().expandedTo(QSize(700, 500)) + QSize(20, 20));
      QApplication::processEvents();
      userSize = Main->size(); // what the user sees, never under the window's minimum
    }
    // Closed, then what a window manager does to the withdrawn window.
    Main->hide();
    // Both changes come after the hide: the state loses its maximised flag and the geometry
    // becomes 933 by 323. Neither may reach the saved parameters.
    Main->setWindowState(Qt::WindowNoState);
    Main->setGeometry(40, 40, 933, 323);
    QApplication::processEvents();
    Main.reset(); // saves the parameters

    CreateMain();
    ShowMainWithoutStartUp();
    // The maximised case must come back maximised although the flag was gone when the parameters
    // were saved.
    EXPECT_EQ(Main->isMaximized(), c.UserMaximized);
    if (!c.UserMaximized) {
      // Compared only for the restored window, since the maximised case sets no size of its own.
      EXPECT_EQ(Main->size(), userSize);
    }
    Main.reset();
  }
}

#include "test_frm_main.moc"
