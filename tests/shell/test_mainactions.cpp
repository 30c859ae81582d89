// The main window's action list: the actions as the menus see them, the module binding,
// and the commands that hand their work to other subsystems.
#include "test_mainactions_fixture.h"

#include "shell/userrights.h"

#include "zef/common/unhandledexception.h"

#include <QAction>
#include <QDir>
#include <QLabel>

using namespace zef;
using namespace orvena::test;

namespace {

// ---- the actions --------------------------------------------------------------------------

struct ActionCase
{
  // The key for the lookup, also compared with the action's objectName, so the spelling here has
  // to match in letter case too.
  const char *Name;
  // May be empty: a_CTRL_F4 exists for its short cut and has no caption.
  const char *Caption;
  const char *Keys; // portable text, "" for none
  // Hidden concerns the menus only. The expected value of IsVisibleInMenus is its opposite, while
  // the action stays enabled.
  bool Hidden;
};

// Every short cut and every hidden action, with captions taken from each kind of row.
const ActionCase kActionCases[] = {
    {"a_SYS_OPTIONS", "Program paraméterek", "Ctrl+O", false},
    {"a_HLP_Website", "Weboldal", "Ctrl+W", false},
    {"a_SYS_SQLMONITOR", "SQL Monitor", "Ctrl+S", true},
    {"a_HLP_DASHBOARD", "Dashboard", "Ctrl+D, Alt+D", false},
    {"a_SYS_USERCALENDAR", "Saját naptáram", "Ctrl+N", false},
    {"a_SYS_REPORTBROWSER", "Jelentés tallózó", "Ctrl+J", false},
    {"a_CTRL_F4", "", "Ctrl+F4", false},
    {"a_HLP_WebsiteToBrowser", "Weboldal böngészőben", "Ctrl+Shift+W", false},
    {"a_SYS_FULLSCREEN", "Teljes képernyős mód", "F11", false},
    {"a_SYS_ZOOMIN", "Nagyítás", "Ctrl+Num++", false},
    {"a_SYS_ZOOMOUT", "Kicsinyítés", "Ctrl+Num+-", false},
    {"a_SYS_ZOOM100", "Méret 100%", "Ctrl+Num+0", false},
    {"a_SYS_FIRMEXPORT", "Cég adatok exportálása", "", true},
    {"a_SYS_FIRMIMPORT", "Cég adatok importálása", "", true},
    {"a_SRVO_AUDIT_XMLEXPORT", "Audit XML export", "", false},
    {"a_SRVO_LS_KAMATTERHELO", "Kamatterhelő levél", "", true},
    {"a_HLP_TANUSITVANY", "Megfelelőségi tanúsítvány", "", true},
    {"a_ERT_SZAMLA_KI", "Kimenő számlák", "", false},
    {"a_KESZ_EGYEBKI", "Egyéb készletmozgás -", "", false},
    {"a_SRVO_ANA_VEVOSZAMLAK", "Vevő analitika", "", false},
    {"a_SRVO_FAD_NOI", "NAV online SZÁMLA adatok importálása", "", false},
    {"a_HP_NAPLOK", "Pénztár naplók", "", false},
    {"a_SRVO_KSH_2235", "2235", "", false},
    {"a_HR_JOGVISZONY", "Jogvisznyok", "", false},
    {"a_SYS_DOCMANAGERSETUP", "Dokumentum menedzser", "", false},
};

// The actions that the side-bar menu tables and the quick menu name.
const char *const kMenuActions[] = {
    "a_ERT_AKCIOK", "a_ERT_MAKCIO", "a_ERT_SZAMLA_KI", "a_ERT_PROFORMASZAMLA", "a_PU_BEJOVOSZAMLAK",
    "a_PU_KIEGYENLITESBE", "a_KESZ_ARAJANLATOK", "a_PU_KIEGYENLITES", "a_PU_KAMATLEVEL", "a_PU_JBALAPKAMAT",
    "a_PU_PENZNEM", "a_PU_ARFOLYAM", "a_PU_AFAKULCS", "a_KESZ_BEVETELEZESEK", "a_KESZ_SZALLITOLEVEL",
    "a_KESZ_VEVOIMEGRENDELESEK", "a_KESZ_SZALLITOIMEGRENDELESEK", "a_KESZ_SELEJTEZESEK", "a_KESZ_EGYEBKI",
    "a_KESZ_EGYEBBE", "a_KESZ_VVISZARU", "a_KESZ_SVISSZARU", "a_KESZ_RAKTARTIATADAS", "a_KESZ_LELTARAK",
    "a_ADM_KOZTERJELLEGEK", "a_ADM_IRSZAM", "a_ADM_ORSZAGOK", "a_ADM_MEEGYSEG", "a_ADM_FIZETESIMOD",
    "a_ADM_BESREND", "a_ADM_PARITASOK", "a_ADM_UZLETLANCOK", "a_ADM_PARTNER", "a_ADM_PARTNERTIPUSOK",
    "a_ADM_RAKTAR", "a_ADM_TERMEK", "a_ADM_PARTNERTERMEK", "a_ADM_KEDVEZMENYEK", "a_ADM_MEGJEGYZESEK",
    "a_ADM_FOOTEREK", "a_ADM_GYUJTOKODOK", "a_ADM_UGYLETEK", "a_ADM_ETIKETT_SABLON", "a_SZAMLA_ASZ_PTGSZLA",
    "a_SZAMLA_ASZ_XMLEXPORT", "a_SZAMLA_ASZ_SzlaAdat_Export", "a_ONLINE_SZAMLA", "a_SRVO_UZLETIEVEK",
    "a_SRVO_NAPLOK", "a_SRVO_SZAMLATUKROK", "a_SRVO_FAD_PARAM", "a_SRVO_FAD_BANKITETEL",
    "a_SRVO_FAD_NoiTetelek", "a_SRVO_ElorogzitesStatus", "a_SRVO_Penztargepek", "a_SRVO_ELOROGZITES",
    "a_SRVO_ROGZITES", "a_SRVO_ARFOLYAMDIF", "a_SRVO_ARFOLYAMDIF_NEMREAL", "a_SRVO_KPKIEGYENLITES",
    "a_SRVO_GAZDASAGIESEMENYEK", "a_SRVO_ANA_KIVONAT", "a_SRVO_ANA_KARTON", "a_SRVO_ANA_NAPLO",
    "a_SRVO_ANA_VEVOSZAMLAK", "a_SRVO_ANA_VEVOSZAMLAK_NEW", "a_FK_VevoAnalitikaEgyszeru",
    "a_SRVO_ANA_SZALLSZAMLAK", "a_SRVO_ANA_SZALLSZAMLAK_NEW", "a_FK_SzallitoAnalitikaEgyszeru",
    "a_SRVO_ANA_AFALISTA", "a_SRVO_ANA_EUAFALISTA", "a_SRVO_ANA_KATALISTA", "a_SRVO_ANA_EVALISTA",
    "a_FK_AfaEllenorzesLista", "a_FK_GyujtokodLista", "a_FK_KorositottLista", "a_FK_EgyenlegKozlo",
    "a_FK_65mSegedlista", "a_SRVO_FAD_SZLAIMP", "a_SRVO_FAD_WEBSZAMLA", "a_SRVO_FAD_BANK", "a_SRVO_FAD_NOI",
    "a_SRVO_FAD_HPIMP", "a_SRVO_FAD_BERIMP", "a_SRVO_FAD_KESZLETIMP", "a_SRVO_FAD_NAVXML",
    "a_SRVO_FAD_KULSOXML", "a_SRVO_FAD_KulsoSzla_Import", "a_SRVO_FAD_XLS", "a_SRVO_FAD_OPG",
    "a_SRVO_NYZ_AUTONYZ", "a_SRVO_MERLEGSABONOK", "a_SRVO_ANA_MERLEG", "a_SRVO_ANA_CASHFLOW",
    "a_SRVO_NYZ_MUTATOSZAMOK", "a_SRVO_NYZ_KIEGMELLEKLET", "a_SRVO_ANA_GAZDESEM", "a_SRVO_ANA_SZAMLATUKOR",
    "a_SRVO_ANA_AFASOROK", "a_SRVO_LS_KAMATTERHELO", "a_SRVO_LS_ETIKETT", "a_SRVO_LS_TETELSZAM",
    "a_PU_CIMLETEK", "a_SRVO_ANYK_65", "a_SRVO_ANYK_A60", "a_SRVO_KSH_2235", "a_SRVO_KSH_2236",
    "a_SRVO_KSH_2237", "a_SRVO_KSH_2240", "a_SRVO_CIF_15EB05", "a_SRVO_AUDIT_XMLEXPORT", "a_BEFESZK_BEKERULES",
    "a_BEFESZK_HELY", "a_BEFESZK_CSOPORT", "a_BEFESZK_FEJLTARTALEK", "a_BEFESZK_NAPLOK", "a_BEFESZK_RPT_KARTON",
    "a_BEFESZK_RPT_SELEJTEZES", "a_BEFESZK_RPT_MEGSEMMISITES", "a_BEFESZK_RPT_ALLOMANYBAVETEL",
    "a_BEFESZK_RPT_UZEMBEHELYEZES", "a_BEFESZK_RPT_LELTARFELVETEL", "a_BEFESZK_RPT_LELTARELOKESZITES",
    "a_BEFESZK_RPT_ERTEKCSOKKENES", "a_BEFESZK_RPT_BEFEKTETESITUKOR", "a_BEFESZK_FELADAS", "a_BEFESZK_ESZKOZ",
    "a_HP_PENZTARAK", "a_HP_BANKSZAMLASZAMOK", "a_HP_GAZDASAGIESEMENYEK", "a_HP_NAPLOK",
    "a_HP_PENZTARBIZONYLATOK", "a_HP_ELSZAMBIZSZAMOK", "a_HR_SZEMELYEK_OLD", "a_HP_PENZTARZARAS",
    "a_HP_IDOSZAKIPTJELENTES", "a_HP_FOKONYVIFELADAS", "a_HR_SZEMELYEK",
    // the quick menu's additions
    "a_SYS_USERCALENDAR", "a_SYS_REPORTBROWSER", "a_SYS_CEGEK", "a_SYS_BIZONYLATTOMBOK", "a_HLP_DASHBOARD",
    "a_HLP_BOOK", "a_HLP_Website",
};

// These tests read the actions' properties and trigger none of them, so no module or command has
// to be registered.
class Shell_MainActions_List : public MainActionsTest
{
};

// Compares the sample rows one by one, then counts the hidden actions over the whole list to cover
// the ones the table doesn't name.
TEST_F(Shell_MainActions_List, CaptionsShortCutsAndHiddenFlags)
{
  for (const ActionCase &c : kActionCases) {
    SCOPED_TRACE(c.Name);
    QAction *a = Actions->Action(QString::fromLatin1(c.Name));
    // Stops the test on a missing action, as the lines below read through the pointer.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->objectName(), QString::fromLatin1(c.Name));
    EXPECT_EQ(a->text(), U(c.Caption));
    // The short cuts are written in Qt's portable form, which doesn't depend on platform or
    // language, and joined in their order. a_HLP_DASHBOARD has two and gives "Ctrl+D, Alt+D"; an
    // action without any gives an empty string.
    QStringList keys;
    for (const QKeySequence &k : a->shortcuts())
      keys << k.toString(QKeySequence::PortableText);
    EXPECT_EQ(keys.join(QStringLiteral(", ")), QString::fromLatin1(c.Keys));
    EXPECT_EQ(TMainActions::IsVisibleInMenus(a), !c.Hidden);
    // Hidden only from the menus: still enabled, so its short cut and the host still run it.
    EXPECT_TRUE(a->isEnabled());
  }
  // The table holds five hidden rows and the total must be five as well. An action hidden without
  // a row in the table would make it six and fail here.
  int hidden = 0;
  for (QAction *a : Actions->Actions())
    hidden += TMainActions::IsVisibleInMenus(a) ? 0 : 1;
  EXPECT_EQ(hidden, 5);
}

// Works in both directions: no name occurs twice in the list, and each name used by the menus
// leads to an action.
TEST_F(Shell_MainActions_List, NamesAreUniqueAndEveryMenuEntryHasItsAction)
{
  QSet<QString> names;
  for (QAction *a : Actions->Actions()) {
    // Names are compared in upper case because the lookup ignores letter case; two names that
    // differ in case alone would be the same key.
    EXPECT_FALSE(names.contains(a->objectName().toUpper())) << a->objectName().toStdString();
    names.insert(a->objectName().toUpper());
    // The main form is the parent of each action, so Qt deletes the actions together with it and
    // nobody else has to.
    EXPECT_EQ(a->parent(), Main.Form.get());
  }
  for (const char *name : kMenuActions) {
    QAction *a = Actions->Action(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    EXPECT_FALSE(a->text().isEmpty()) << name; // the menus show the caption
  }
  // Lookup ignores letter case, as the host's does.
  EXPECT_EQ(Actions->Action(QStringLiteral("A_ERT_SZAMLA_KI")), Actions->Action(QStringLiteral("a_ERT_SZAMLA_KI")));
  // An unknown name gives null and no new action, so a caller has to check the result.
  EXPECT_EQ(Actions->Action(QStringLiteral("a_NINCS_ILYEN")), nullptr);
}

TEST_F(Shell_MainActions_List, TagsCategoriesAndCheckableActions)
{
  // The tag tells apart actions of one family: the zoom steps are 5 and -5 with 0 for the full
  // size, and export and import are 0 and 1. An action without the property also reads as 0.
  const std::pair<const char *, int> tags[] = {{"a_SYS_ZOOMIN", 5},     {"a_SYS_ZOOMOUT", -5}, {"a_SYS_ZOOM100", 0},
                                               {"a_SYS_FIRMEXPORT", 0}, {"a_SYS_FIRMIMPORT", 1}};
  for (const auto &[name, tag] : tags)
    EXPECT_EQ(Actions->Action(QString::fromLatin1(name))->property("Tag").toInt(), tag) << name;

  // Both long and short category names are sampled, and an empty text stands for an action that
  // belongs to no category.
  const std::pair<const char *, const char *> categories[] = {
      {"a_SYS_EXIT", "cat_SYSTEM"},          {"a_HLP_ABOUT", "cat_HELP"},
      {"a_ADM_PARTNER", "cat_ADMIN"},        {"a_SRVO_ANA_KIVONAT", "cat_SARVO_ANA"},
      {"a_SRVO_FAD_BANK", "cat_SARVO_FELADAS"}, {"a_SRVO_AUDIT_XMLEXPORT", "cat_SARVO_AUDIT"},
      {"a_FEJLESZTES_ALATT", ""},           {"a_ONLINE_SZAMLA", ""},
      {"a_CTRL_F4", ""},                    {"a_ALT_D", ""}};
  for (const auto &[name, category] : categories)
    EXPECT_EQ(Actions->Action(QString::fromLatin1(name))->property("Category").toString(),
              QString::fromLatin1(category))
        << name;

  // Runs over all actions and not over a sample, so a third action made checkable by mistake fails
  // as well as one of these two losing the flag.
  for (QAction *a : Actions->Actions()) {
    const bool checkable = a->objectName() == QLatin1String("a_HLP_LeftboxMenu") ||
                           a->objectName() == QLatin1String("a_HLP_SearchMenu");
    EXPECT_EQ(a->isCheckable(), checkable) << a->objectName().toStdString();
  }
  EXPECT_EQ(Actions->Action(QStringLiteral("a_CTRL_F4"))->toolTip(), U("Aktív gyermekablak bezárása"));
  EXPECT_EQ(Actions->Action(QStringLiteral("a_SYS_DOCMANAGERSETUP"))->toolTip(),
            U("Dokumentum menedzser beállítása"));
  EXPECT_EQ(Actions->Action(QStringLiteral("a_SRVO_FAD_KulsoSzla_Import"))->statusTip(),
            U("Külső számlázó programból adatok beolvasása könyveléshez"));
}

// ---- modules --------------------------------------------------------------------------------

class Shell_MainActions_Modules : public MainActionsTest
{
};

// The rows are sampled for each sort of right code and for both values of Modal, then the size of
// the whole table is checked.
TEST_F(Shell_MainActions_Modules, ModuleRowsKeepClassAndRightCode)
{
  const struct
  {
    const char *Action, *Class;
    // Negative codes such as -2 and -14 are codes like the others. kMainNoRight alone means that
    // no right is asked.
    int32_t Right;
    bool Modal;
  } cases[] = {{"a_ERT_SZAMLA_KI", "Tfrm_SZAMLAK", 110, false},     {"a_SRVO_FAD_PARAM", "Tfrm_FeladasSetting", 903, true},
               {"a_SYS_CEGEK", "Tfrm_CEG", -2, false},             {"a_HLP_DASHBOARD", "Tfrm_DASHBOARD", kMainNoRight, false},
               {"a_ADM_FOOTEREK", "Tfrm_FOOTEREK", 510, false},     {"a_SYS_KSEXPORT", "Tfrm_KSEXPORT", -14, true},
               {"a_KESZ_LELTARAK", "Tfrm_LELTARAK", 400, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Action);
    const TMainModuleRow *row = Actions->ModuleRow(QString::fromLatin1(c.Action));
    // Has to hold before the row is read below.
    ASSERT_NE(row, nullptr);
    // Compares the characters; two equal class names need not share one address.
    EXPECT_STREQ(row->ModuleClass, c.Class);
    EXPECT_EQ(row->RightCode, c.Right);
    EXPECT_EQ(row->Modal, c.Modal);
    EXPECT_EQ(Actions->Kind(QString::fromLatin1(c.Action)), TMainActionKind::Module);
  }
  // The full number of module rows. Adding or removing a module has to change this number too.
  EXPECT_EQ(TMainActionTables::Modules().size(), 82u);
  // Actions of other kinds have no module row. This one opens a report, so the lookup answers
  // null.
  EXPECT_EQ(Actions->ModuleRow(QStringLiteral("a_SRVO_ANA_KIVONAT")), nullptr);
}

// Runs one module by both ways an action can be started, the trigger a menu uses and Execute by
// name, and then does the same with a module that was never registered.
TEST_F(Shell_MainActions_Modules, TheBoundActionOpensTheRegisteredModule)
{
  zefuiModules().RegisterModule(StandInModuleClass([](QWidget &w) { w.setWindowTitle(QStringLiteral("Számlák")); }),
                                QStringLiteral("a_ERT_SZAMLA_KI"), 110, QStringLiteral("Tfrm_SZAMLAK"));
  // The list is handed over after the registration, so the module is already known when the host
  // receives the actions.
  Main.Host().SetActionList(Actions->Actions());
  ASSERT_EQ(Main.Host().OpenedModuleCount(), 0);

  // Nothing was open before, so the count of 1 belongs to this trigger.
  Actions->Action(QStringLiteral("a_ERT_SZAMLA_KI"))->trigger();
  ASSERT_EQ(Main.Host().OpenedModuleCount(), 1);
  EXPECT_EQ(Main.Tabs->count(), 1);
  EXPECT_EQ(Main.Tabs->tabText(0), QStringLiteral("Számlák"));

  // The command path goes through the same host sequence; an action whose module is not
  // built opens nothing and says so.
  Main.Host().ModuleDockOptions = zef::TzefModuleDockOption::mdoMulti;
  // With mdoMulti the same module may be open more than once, so running it again raises the count
  // from 1 to 2.
  Actions->Execute(QStringLiteral("a_ERT_SZAMLA_KI"));
  EXPECT_EQ(Main.Host().OpenedModuleCount(), 2);
  EXPECT_TRUE(Messages.isEmpty());
  // Each of the two ways must report the missing module once. That makes two equal messages, while
  // the window count stays at 2.
  Actions->Action(QStringLiteral("a_ERT_PROFORMASZAMLA"))->trigger();
  Actions->Execute(QStringLiteral("a_ERT_PROFORMASZAMLA"));
  EXPECT_EQ(Main.Host().OpenedModuleCount(), 2);
  EXPECT_EQ(Messages, QStringList(2, Msg(TzefDialogKind::dkInformation, TMainActions::SNotAvailable)));
}

// Nothing is registered under a_ALT_D itself, so the one window that opens can only come from the
// dashboard action it passes on to.
TEST_F(Shell_MainActions_Modules, AltDRunsTheDashboardAction)
{
  zefuiModules().RegisterModule(StandInModuleClass(), QStringLiteral("a_HLP_DASHBOARD"), kMainNoRight,
                                QStringLiteral("Tfrm_DASHBOARD"));
  Main.Host().SetActionList(Actions->Actions());
  Actions->Action(QStringLiteral("a_ALT_D"))->trigger();
  EXPECT_EQ(Main.Host().OpenedModuleCount(), 1);
}

// ---- reports and wizards ---------------------------------------------------------------------

class Shell_MainActions_Reports : public MainActionsTest
{
};

// A recording command takes the place of the report manager. Each call becomes one line of text
// with all its arguments, so a single comparison checks the name, the caption and the variable.
TEST_F(Shell_MainActions_Reports, EachReportGetsItsNameCaptionAndVariableAfterItsRight)
{
  QStringList log;
  // Puts the recorder under the command name that the report actions look up; without it they
  // would only show the "not available" message.
  Record(QStringLiteral("ShowReportManagerNonPublic"), log);
  const struct
  {
    const char *Action;
    int32_t Right; // kMainNoRight: none asked
    // The arguments in order: report name, caption, variable name, variable value. A report
    // without a variable has an empty name and "null". The two account reports differ in the
    // value, 1 for customers and 2 for suppliers.
    const char *Call;
  } cases[] = {
      {"a_BEFESZK_RPT_KARTON", 776,
       "ShowReportManagerNonPublic(BEFESZK_KARTON,Befektetett eszköz nyilvántartó karton,,null)"},
      {"a_SRVO_ANA_VEVOSZAMLAK", 720, "ShowReportManagerNonPublic(FK_FOLYOSZAMLA_VEVO,Vevő folyószámla,IN_FSZJELLEG,1)"},
      {"a_SRVO_ANA_SZALLSZAMLAK_NEW", 721,
       "ShowReportManagerNonPublic(FK_FOLYOSZAMLA_SZALLITONEW,Szállító folyószámla Új,IN_FSZJELLEG,2)"},
      {"a_FK_VevoAnalitikaEgyszeru", 720,
       "ShowReportManagerNonPublic(FK_VEVO_ANALITIKA_EGYSZERU,Vevő analitika, egyszerűsített,,null)"},
      {"a_SRVO_LS_TETELSZAM", -225, "ShowReportManagerNonPublic(FK_TETELSZAM,Könyvelési tételszám,,null)"},
      {"a_FK_EgyenlegKozlo", kMainNoRight, "ShowReportManagerNonPublic(FOKONYVI_EGYENLEG,Főkönyvi egyenleg,,null)"},
      {"a_BEFESZK_RPT_LELTARELOKESZITES", kMainNoRight,
       "ShowReportManagerNonPublic(BEFESZK_LELTARELOKESZITES,Leltár előkészítés,,null)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Action);
    // Both lists are emptied for each case, so what is compared below comes from this one action.
    log.clear();
    RightChecks.clear();
    Actions->Execute(QString::fromLatin1(c.Action));
    EXPECT_EQ(log, QStringList{U(c.Call)});
    // An action with a right must ask for it exactly once: 776 gives the list {776}. Without a
    // right the list must stay empty, so a needless question fails too.
    EXPECT_EQ(RightChecks, c.Right == kMainNoRight ? std::vector<int32_t>{} : std::vector<int32_t>{c.Right});
  }
  EXPECT_TRUE(Messages.isEmpty());
}

// The same refusal is tried by name and from the menu. By name the exception reaches the caller;
// from the menu it has to end in the program's handler.
TEST_F(Shell_MainActions_Reports, ARefusedRightOpensNothing)
{
  QStringList log;
  Record(QStringLiteral("ShowReportManagerNonPublic"), log);
  Record(QStringLiteral("Tfrm_ANYK"), log);
  // The rights of the two actions below, one a report and the other a wizard, so both kinds are
  // shown to ask before they run their command.
  Refused = {717, 741};
  EXPECT_THROW(Actions->Execute(QStringLiteral("a_SRVO_ANA_KIVONAT")), EUserRightException);
  EXPECT_THROW(Actions->Execute(QStringLiteral("a_SRVO_ANYK_65")), EUserRightException);
  // The commands are registered and would have been logged, so the empty log shows that the
  // refusal comes before the call.
  EXPECT_TRUE(log.isEmpty());
  EXPECT_TRUE(Messages.isEmpty());

  // From the menu the rights error reaches the program's handler, not Qt's signal.
  QStringList handled;
  // The lambda holds a reference to the local list. The old handler is put back right after the
  // trigger and before the first ASSERT, which could leave the function and keep a handler that
  // points at a list already gone.
  const auto old = SetUnhandledExceptionHandler([&handled](std::exception_ptr e) { handled << DescribeException(e); });
  Actions->Action(QStringLiteral("a_SRVO_ANA_KIVONAT"))->trigger();
  SetUnhandledExceptionHandler(old);
  ASSERT_EQ(handled.size(), 1);
  // Looks for the exception's type inside the description, as the rest of that text is not fixed
  // by this test.
  EXPECT_TRUE(handled.first().contains(QStringLiteral("EUserRightException"))) << handled.first().toStdString();
  EXPECT_TRUE(log.isEmpty());
}

// The other tests use the fixture's recorded right check. This one puts the program's standard
// check in its place to show that the two fit together.
TEST_F(Shell_MainActions_Reports, TheProgramsOwnRightsRefuseAUserWithoutRights)
{
  QStringList log;
  Record(QStringLiteral("ShowReportManagerNonPublic"), log);
  Actions->Ui.CheckExecuteRight = TMainActionsUi::Standard().CheckExecuteRight;
  // A precondition: with a user left over from another test the refusal below would prove nothing.
  ASSERT_EQ(::UserRights().User_ID(), 0); // nobody logged in: no right at all
  EXPECT_THROW(Actions->Execute(QStringLiteral("a_SRVO_ANA_NAPLO")), EUserRightException);
  EXPECT_TRUE(log.isEmpty());
  // The same user without rights may open this report, because an action without a right code
  // never reaches the check.
  Actions->Execute(QStringLiteral("a_FK_GyujtokodLista")); // no right code: no check
  EXPECT_EQ(log, QStringList{U("ShowReportManagerNonPublic(FK_GYUJTOKOD,Gyűjtőkód lista,,null)")});
}

// The wizard commands are recorded like the reports, but all in one log, so an action that runs
// another wizard's command is noticed.
TEST_F(Shell_MainActions_Reports, WizardsRunTheirRegisteredCommandWithItsArgument)
{
  QStringList log;
  for (const char *name : {"Tfrm_ANYK", "Tfrm_FELADASNOI", "Tfrm_FeladasSzamla", "Tfrm_HPIdoszakiJelentes",
                           "Tdm_DataCommon.KonyvelesEtikett", "Tfrm_FELADASWEBSZAMLA"})
    Record(QString::fromLatin1(name), log);
  const struct
  {
    const char *Action;
    int32_t Right;
    // A wizard without an argument is called with empty brackets. Three actions share Tfrm_ANYK,
    // and the argument alone tells which form is meant.
    const char *Call;
  } cases[] = {{"a_SRVO_ANYK_65", 741, "Tfrm_ANYK(XX65)"},
               {"a_SRVO_ANYK_A60", 742, "Tfrm_ANYK(XXA60)"},
               {"a_SZAMLA_ASZ_PTGSZLA", kMainNoRight, "Tfrm_ANYK(PTGSZLAH)"},
               {"a_SRVO_FAD_NOI", 906, "Tfrm_FELADASNOI()"},
               {"a_SRVO_FAD_SZLAIMP", 757, "Tfrm_FeladasSzamla()"},
               {"a_HP_IDOSZAKIPTJELENTES", kMainNoRight, "Tfrm_HPIdoszakiJelentes()"},
               {"a_SRVO_LS_ETIKETT", kMainNoRight, "Tdm_DataCommon.KonyvelesEtikett()"},
               {"a_SRVO_FAD_WEBSZAMLA", kMainNoRight, "Tfrm_FELADASWEBSZAMLA()"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Action);
    log.clear();
    RightChecks.clear();
    Actions->Execute(QString::fromLatin1(c.Action));
    EXPECT_EQ(log, QStringList{QString::fromLatin1(c.Call)});
    EXPECT_EQ(RightChecks, c.Right == kMainNoRight ? std::vector<int32_t>{} : std::vector<int32_t>{c.Right});
  }
}

// No command is recorded in this test, so each of these actions finds its name unregistered. The
// answer must be the same single message whatever menu the action belongs to.
TEST_F(Shell_MainActions_Reports, AnUnregisteredCommandSaysSoAndDoesNothingElse)
{
  const char *actions[] = {"a_SRVO_ANA_KARTON", "a_SRVO_FAD_BANK", "a_SYS_CHECKGENERATOR", "a_SYS_REINDEX",
                           "a_SYS_CHECKUPDATE", "a_HLP_TAVSEGITSEG", "a_SYS_USERRIGHTS", "a_SYS_OPTIONS",
                           "a_SYS_BACKUPRESTORE"};
  for (const char *name : actions) {
    SCOPED_TRACE(name);
    // Cleared for each action, so that one message per action is proved and not just one in total.
    Messages.clear();
    Main.Calls.clear();
    Actions->Execute(QString::fromLatin1(name));
    EXPECT_EQ(Messages, QStringList{Msg(TzefDialogKind::dkInformation, TMainActions::SNotAvailable)});
    // The main window's recorded calls must stay empty: an action that can't run may not close or
    // log out anything on the way.
    EXPECT_TRUE(Main.Calls.isEmpty()) << Main.Calls.join(QLatin1Char(' ')).toStdString();
  }
}

// ---- the simple kinds -------------------------------------------------------------------------

class Shell_MainActions_Simple : public MainActionsTest
{
};

// Two kinds that are easily mixed up: actions with a fixed message and actions that do nothing at
// all. Neither of them may give the "not available" answer.
TEST_F(Shell_MainActions_Simple, UnderDevelopmentShowsOneMessageAndEmptyActionsDoNothing)
{
  for (const char *name : {"a_FEJLESZTES_ALATT", "a_SRVO_ANA_CASHFLOW", "a_SRVO_KSH_2235", "a_SRVO_KSH_2240",
                           "a_SRVO_CIF_15EB05", "a_SRVO_NYZ_MUTATOSZAMOK", "a_SRVO_NYZ_KIEGMELLEKLET",
                           "a_SRVO_LS_KAMATTERHELO"}) {
    SCOPED_TRACE(name);
    Messages.clear();
    Actions->Action(QString::fromLatin1(name))->trigger();
    // The dialog kind is part of the comparison. dkCustom sets this message apart from the
    // dkInformation of a command that is not registered.
    EXPECT_EQ(Messages, QStringList{Msg(TzefDialogKind::dkCustom, "Fejlesztés alatt!")});
  }
  // One clearing before the loop is enough, since none of the seven actions may add anything and
  // the lists are checked once at the end.
  Messages.clear();
  for (const char *name : {"a_BESZ_SZAMLA_BE", "a_SZALL_AUTOK", "a_HLP_TANUSITVANY", "a_SRVO_ANYK_KATA",
                           "a_SYS_SQLEXECUTE", "a_DEV_KnAdatokFrissitese", "a_SRVO_FAD_KESZLETIMP"})
    Actions->Execute(QString::fromLatin1(name));
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_TRUE(Main.Calls.isEmpty());
}

// The fixture's main window only records what it is asked to do, so even the exit command can be
// triggered here without closing anything.
TEST_F(Shell_MainActions_Simple, WindowCommandsReachTheMainWindow)
{
  const std::pair<const char *, const char *> cases[] = {{"a_SYS_ATJELENTKEZES", "ReLogin"},
                                                         {"a_SYS_EXIT", "CloseMainWindow"},
                                                         {"a_CTRL_F4", "CloseActiveModule"}};
  for (const auto &[action, call] : cases) {
    // Emptied for each action, so the expected list of one call also rules out a second one.
    Main.Calls.clear();
    Actions->Action(QString::fromLatin1(action))->trigger();
    EXPECT_EQ(Main.Calls, QStringList{QString::fromLatin1(call)}) << action;
  }
}

// The request is a static value set just before a window is opened and cleared after it. The test
// reads it from inside each new window and again when all are open.
TEST_F(Shell_MainActions_Simple, OpenByNameSetsTheOneShotRequestForTheNextWindowOnly)
{
  QList<int> kinds;
  QList<bool> flags;
  // Runs on each new window, at the time when a real module would read its request. Both values
  // are noted each time, so a request left over from the window before would show.
  auto seen = [&kinds, &flags](QWidget &) {
    kinds << TMainOneShotRequests::NaploTipus();
    flags << TMainOneShotRequests::GazdEsemPenztar();
  };
  // The action name is empty because these modules are opened by their class name and not through
  // a bound action.
  zefuiModules().RegisterModule(StandInModuleClass(seen), QString(), 703, QStringLiteral("Tfrm_NAPLOK"));
  zefuiModules().RegisterModule(StandInModuleClass(seen), QString(), 713, QStringLiteral("Tfrm_GAZDASAGIESEMENYEK"));
  zefuiModules().RegisterModule(StandInModuleClass(seen), QString(), kMainNoRight,
                                QStringLiteral("Tfrm_ARFOLYAMDIFF_REALIZALT"));
  // Tfrm_NAPLOK is opened twice below. The second time has to make a new window, or its request
  // would not be read.
  Main.Host().ModuleDockOptions = zef::TzefModuleDockOption::mdoMulti;

  // The first two open the same class with the requests 1 and 2. The third sets only the flag, and
  // the fourth sets nothing, so it must see 0 and false again.
  Actions->Execute(QStringLiteral("a_HP_NAPLOK"));
  Actions->Execute(QStringLiteral("a_BEFESZK_NAPLOK"));
  Actions->Execute(QStringLiteral("a_HP_GAZDASAGIESEMENYEK"));
  Actions->Execute(QStringLiteral("a_SRVO_ARFOLYAMDIF"));
  EXPECT_EQ(kinds, (QList<int>{1, 2, 0, 0}));
  EXPECT_EQ(flags, (QList<bool>{false, false, true, false}));
  EXPECT_EQ(Main.Host().OpenedModuleCount(), 4);
  // Read or not, the request is gone once the window has been opened.
  EXPECT_EQ(TMainOneShotRequests::NaploTipus(), 0);
  EXPECT_FALSE(TMainOneShotRequests::GazdEsemPenztar());

  // A module that is not registered: the message, and no request left for a later window.
  Actions->Execute(QStringLiteral("a_SRVO_ARFOLYAMDIF_NEMREAL"));
  EXPECT_EQ(Messages, QStringList{Msg(TzefDialogKind::dkInformation, TMainActions::SNotAvailable)});
}

// A module that may be open once only is first looked for among the open windows, and a new one is
// made only when that search fails.
TEST_F(Shell_MainActions_Simple, TheReportBrowserStaysSingle)
{
  zefuiModules().RegisterModule(StandInModuleClass(), QString(), kMainNoRight,
                                QStringLiteral("Tfrm_REPORTBROWSERCLIENT"));
  // Makes the fixture's main window answer that this class is already open, without any real
  // window behind it.
  Main.SingleInstanceOpen = {QStringLiteral("Tfrm_REPORTBROWSERCLIENT")};
  Actions->Execute(QStringLiteral("a_SYS_REPORTBROWSER"));
  EXPECT_EQ(Main.Host().OpenedModuleCount(), 0);
  Main.SingleInstanceOpen.clear();
  Actions->Execute(QStringLiteral("a_SYS_REPORTBROWSER"));
  EXPECT_EQ(Main.Host().OpenedModuleCount(), 1);
  // Counted over both runs: the open window is asked for each time, also in the run that ends up
  // making a new one.
  EXPECT_EQ(Main.Calls.count(QStringLiteral("ActivateSingleInstance(Tfrm_REPORTBROWSERCLIENT)")), 2);
}

// Unlike the module actions, this command is silent when its module is missing. It also gives the
// window its caption and tooltip, and it doesn't open a second page.
TEST_F(Shell_MainActions_Simple, WelcomePageOpensOnceWithItsCaption)
{
  Actions->Execute(QStringLiteral("a_HLP_Website")); // nothing registered: nothing opens, nothing said
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(Main.Host().OpenedModuleCount(), 0);

  zefuiModules().RegisterModule(StandInModuleClass(), QString(), kMainNoRight, QStringLiteral("Tfrm_Website"));
  Actions->Execute(QStringLiteral("a_HLP_Website"));
  ASSERT_EQ(Main.Tabs->count(), 1);
  EXPECT_EQ(Main.Tabs->tabText(0), QStringLiteral("Weboldal"));
  EXPECT_FALSE(Main.Tabs->tabToolTip(0).isEmpty()); // the maker's web address
  // From here the page counts as open, so the next run must activate it and leave the tab count at
  // 1.
  Main.SingleInstanceOpen = {QStringLiteral("Tfrm_Website")};
  Actions->Execute(QStringLiteral("a_HLP_Website"));
  EXPECT_EQ(Main.Tabs->count(), 1);
}

// Nothing is registered for the manual, so the command takes its other way and hands the PDF file
// to the system through Ui.OpenFile.
TEST_F(Shell_MainActions_Simple, UserManualFallsBackToTheAssociatedProgram)
{
  // A configuration of its own with fixed folders, so the expected path doesn't depend on the
  // machine or on the program's real settings.
  TAppconfig app(TAppconfigLocations{QStringLiteral("/opt/orvena/"), QStringLiteral("/tmp/c"),
                                     QStringLiteral("/tmp/u"), QStringLiteral("/tmp/d")});
  // Only the address is stored, so app has to live until Execute has returned.
  Actions->Appconfig = &app;
  QStringList opened;
  // Replaces the call that would start an outside program. It notes the file and the working
  // folder with a bar between them and reports success.
  Actions->Ui.OpenFile = [&opened](const QString &AFile, const QString &ADir) {
    opened << AFile + QLatin1Char('|') + ADir;
    return true;
  };
  Actions->Execute(QStringLiteral("a_HLP_BOOK"));
  // QDir joins the folder and the file name with a single slash whether or not AppDir ends in one.
  // The second part shows that the program folder is also passed as the working folder.
  EXPECT_EQ(opened, QStringList{QDir(app.AppDir).filePath(QStringLiteral("Orvena.pdf")) + QLatin1Char('|') + app.AppDir});
}

} // namespace
