/*
 * Drives the list windows and dialogs of the document set-up registers as a user would and checks
 * the result in the database or on the screen. The windows run on the process's main connection,
 * so tests that open lists skip themselves when the fixture's controller is not that one. Modal
 * windows block the code that opens them; a handler is therefore queued with onModal before the
 * action is triggered, and results are read after the call returns. RunDialog packs this sequence
 * for the edit dialogs. Other tests cover module rights, dialog layout, row styles, preview lines,
 * the code picker and refreshing by events.
 */
#include "registers/docsetuptestdb.h"
#include "common/gridpreviewtest.h"
#include "registers/gridrows.h"
#include "support/modaldialogs.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zeflookupcombobox.h"

#include "registers/firms/frm_bizonylattombmod.h"
#include "registers/money/frm_cimletmod.h"
#include "registers/firms/frm_footermod.h"
#include "registers/firms/frm_bizonylattombok.h"
#include "registers/firms/frm_fizetesimodok.h"
#include "registers/firms/frm_footerek.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/firms/frm_gyujtokodok.h"
#include "registers/firms/frm_megjegyzesek.h"
#include "registers/firms/frm_naplok.h"
#include "registers/products/frm_paritasok.h"
#include "registers/firms/frm_ugyletek.h"
#include "registers/firms/frm_uzletievek.h"
#include "registers/registerdbcontrols.h"
#include "registers/registersmodules.h"
#include "shell/mainactions.h"

#include "common/frm_basedbdialog.h"
#include "zef/common/modalresults.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefgrid.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QLayout>
#include <QValidator>

namespace {

// What the user does in a dialog: types into a line editor or a text box, ticks a box,
// picks a drop-down entry; the widgets are found by their field names.
struct TUserStep
{
  const char *Widget; // object name
  QString Text;       // typed text; a drop-down's entry text; empty for a tick
};

// Adds the window modules and a dialog driver to the database fixture.
class DocSetupWindowTest : public registerstest::DocSetupDbTest
{
protected:
  // The database has to be up before the modules are registered. This runs for each test of the
  // fixture, so RegisterModules must bear being called repeatedly in one process.
  void SetUp() override
  {
    DocSetupDbTest::SetUp();
    TRegistersModules::RegisterModules();
  }
  // ZefuiCreateForm is given no controller, so the windows cannot be pointed at the fixture's own
  // one. If something else in the process holds the main place, the windows would work on one
  // database while Exec and Value used another.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }

  // Runs AAction of AList, does the steps in the dialog it opens and presses "OK"; returns
  // the dialog's title and, through AInspect, lets the caller look at the dialog first.
  // AAfterOk runs once the dialog has closed, before the list goes on (a question the list
  // asks next is answered from there).
  QString RunDialog(QAction *AAction, const std::vector<TUserStep> &ASteps,
                    const std::function<void(QDialog *)> &AInspect = nullptr,
                    const std::function<void()> &AAfterOk = nullptr)
  {
    QString title;
    // The handler has to be in place before trigger, which does not return while the dialog is
    // open. Capturing the locals by reference is possible for the same reason: the handler runs
    // while RunDialog is still on the stack.
    orvena::test::onModal([&](QDialog *d) {
      title = d->windowTitle();
      for (const TUserStep &s : ASteps) {
        QWidget *w = d->findChild<QWidget *>(QString::fromLatin1(s.Widget));
        if (!w) {
          // A missing widget is recorded without leaving the handler, so the remaining steps run
          // and the dialog is still closed. Returning here would leave it open and trigger would
          // not come back.
          ADD_FAILURE() << "no " << s.Widget;
          continue;
        }
        if (auto *cb = qobject_cast<TRegisterDBComboBox *>(w)) {
          const int i = cb->findText(s.Text);
          EXPECT_GE(i, 0) << s.Widget;
          // Setting the index from code does not emit activated, which Qt keeps for a choice made
          // by the user. It is sent by hand so that whatever listens for the user's choice reacts.
          cb->setCurrentIndex(i);
          emit cb->activated(i);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
          // click toggles the box and sends the signals of a real click, so a step on a box that
          // is already ticked would clear it.
          check->click();
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
          memo->setPlainText(s.Text);
        } else if (auto *ed = qobject_cast<QLineEdit *>(w)) {
          // As typed: the validator sees it, the editor writes it into the field.
          QString text = s.Text;
          // setText does not send textEdited, so the validator is run by hand and the signal is
          // emitted afterwards. validate takes the text by reference and may change it, and it is
          // the changed text that goes into the editor.
          int pos = int(text.size());
          if (ed->validator())
            ed->validator()->validate(text, pos);
          ed->setText(text);
          emit ed->textEdited(text);
        }
      }
      if (AInspect)
        AInspect(d);
      auto *dialog = qobject_cast<Tfrm_BASEDBDIALOG *>(d);
      ASSERT_NE(dialog, nullptr);
      // "Valóban rögzíti az adatokat?"
      orvena::test::onModal([](QDialog *AQuestion) { AQuestion->done(zef::mrYes); });
      dialog->btn_OK->click();
      // If saving was refused, the dialog is still open at this point. Closing it lets trigger
      // return, and the test then fails on its checks instead of hanging.
      orvena::test::closeIfStillOpen(d);
      if (AAfterOk)
        AAfterOk();
    });
    // Blocks until the dialog and whatever the list does after it are finished, so title is filled
    // when it is returned.
    AAction->trigger();
    return title;
  }
};

TEST_F(DocSetupWindowTest, EachRegistersDialogSavesANewRow)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // One register: how to open its list, what to type, how the dialog's title must begin, and the
  // statement that proves the saved row.
  struct Case
  {
    const char *Name;
    std::function<std::unique_ptr<Tfrm_EBASEDBCLIENTSIMPLE>()> Open;
    std::vector<TUserStep> Steps;
    const char *Title;
    const char *Check; // a statement whose first column must be 1 afterwards
  };
  // The argument is a null pointer that carries nothing but the window's type. release() hands the
  // new form to a pointer to the common base class, which is what lets lists of different types
  // stand in one table.
  auto open = [](auto *ATag) {
    using T = std::remove_pointer_t<decltype(ATag)>;
    return [] { return std::unique_ptr<Tfrm_EBASEDBCLIENTSIMPLE>(zef::ZefuiCreateForm<T>().release()); };
  };
  // The statements also check values that no step enters, such as payment type 9 and the start of
  // the business year in the year after the current one. Tick boxes add up to bits:
  // ed_BIZONYLATRA1 and ed_BIZONYLATRA16 give 17.
  const Case cases[] = {
      {"journal", open((Tfrm_NAPLOK *)nullptr),
       {{"ed_NAPLOTIPUS_ID", QStringLiteral("VEGYES")}, {"ed_MEGNEVEZES", QStringLiteral("Vegyes napló")},
        {"ed_ARFOLYAMDIFFELSZAMOLAS", QString()}},
       "Napló adatainak megadása",
       "select count(*) from NAPLOK where MEGNEVEZES = 'Vegyes napló' and NAPLOTIPUS_ID = 0 and ARFOLYAMDIFFELSZAMOLAS = 1"},
      {"business year", open((Tfrm_UZLETIEVEK *)nullptr), {{"ed_MEGNEVEZES", QStringLiteral("Következő")}},
       "Üzleti év adatainak megadása",
       "select count(*) from UZLETIEVEK where MEGNEVEZES = 'Következő' and extract(year from KEZDETE) = "
       "extract(year from current_date) + 1"},
      {"payment method", open((Tfrm_FIZETESIMODOK *)nullptr),
       {{"ed_MEGNEVEZES", QStringLiteral("Csekk")}, {"ed_SZAMLARA", QStringLiteral("Csekk")}, {"ed_FIZHAT", QStringLiteral("8")}},
       "Fizetési mód adatainak megadása",
       "select count(*) from FIZETESIMODOK where MEGNEVEZES = 'Csekk' and FIZHAT = 8 and FIZETESIMODTIPUS_ID = 9"},
      {"collection code", open((Tfrm_GYUJTOKODOK *)nullptr),
       {{"ed_TIPUS", QStringLiteral("Költséghely")}, {"ed_MEGNEVEZES", QStringLiteral("Iroda")}, {"ed_GYUJTOKOD", QStringLiteral("K01")}},
       "Gyűjtőkód adatainak megadása",
       "select count(*) from GYUJTOKODOK where GYUJTOKOD = 'K01' and TIPUS = 2 and TIPUS_MEGNEVEZES = 'Költséghely'"},
      {"deal", open((Tfrm_UGYLETEK *)nullptr),
       {{"ed_UGYLETSZAM", QStringLiteral("U-77")}, {"ed_MEGNEVEZES", QStringLiteral("Tetőcsere")}},
       "Ügylet adatainak megadása", "select count(*) from UGYLETEK where UGYLETSZAM = 'U-77' and CLOSED = 0"},
      {"footer", open((Tfrm_FOOTEREK *)nullptr),
       {{"ed_MEGNEVEZES", QStringLiteral("Köszönet")}, {"ed_FOOTER", QStringLiteral("Köszönjük a vásárlást!")},
        {"ed_BIZONYLATRA1", QString()}, {"ed_BIZONYLATRA16", QString()}, {"ed_BIZTIPUS2", QString()}},
       "Bizonylat lábléc adatainak megadása",
       "select count(*) from FOOTEREK where MEGNEVEZES = 'Köszönet' and BIZONYLATRA = 17 and BIZTIPUS = 2 "
       "and FOOTER = 'Köszönjük a vásárlást!'"},
      {"remark", open((Tfrm_MEGJEGYZESEK *)nullptr),
       {{"ed_MEGNEVEZES", QStringLiteral("EU")}, {"ed_MEGJEGYZES", QStringLiteral("Közösségen belüli")},
        {"ed_BIZONYLATRA8", QString()}, {"ed_BIZTIPUS1", QString()}},
       "Megjegyzés adatainak megadása",
       "select count(*) from MEGJEGYZESEK where MEGNEVEZES = 'EU' and BIZONYLATRA = 8 and BIZTIPUS = 1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case has its own list, destroyed at the end of the pass, so no window of an earlier
    // register is left open beside the next one.
    std::unique_ptr<Tfrm_EBASEDBCLIENTSIMPLE> list = c.Open();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->a_DB_INSERT->isEnabled());
    const QString title = RunDialog(list->a_DB_INSERT, c.Steps);
    // Only the beginning is compared, so the dialog may add something after the fixed part of its
    // title.
    EXPECT_TRUE(title.startsWith(QString::fromUtf8(c.Title))) << title.toStdString();
    EXPECT_EQ(Value(QString::fromUtf8(c.Check)).AsInteger(), 1);
  }
}

// A year recorded through the list is offered the carry-over at once: "Igen" opens it for
// the new year's key with every data kind, "Nem" leaves it at the saved year.
TEST_F(DocSetupWindowTest, ANewYearIsOfferedTheCarryOverOfItsData)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const QString carryOver = QStringLiteral("Tfrm_ADATATEMELES");
  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  if (commands.IsRegistered(carryOver))
    GTEST_SKIP() << "the carry-over wizard itself is in this process";
  // The wizard stands in as a command that records how it was opened.
  std::vector<QList<zef::Variant>> opened;
  commands.Register(carryOver, [&opened](QList<zef::Variant> &AArgs) {
    opened.push_back(AArgs);
    return zef::Variant();
  });
  // The registry is shared by the whole process. The destructor takes the command out again even
  // when an ASSERT leaves the test early; otherwise a later call would reach a dead reference.
  struct TUnregister
  {
    TMainCommandRegistry &Commands;
    QString Name;
    ~TUnregister() { Commands.Unregister(Name); }
  } unregister{commands, carryOver};
  struct Case
  {
    const char *Name;
    const char *Button;  // pressed on the question
    bool Opens;
  };
  // The names differ so that each year can be found by its own name; the second is recorded while
  // the first is already in the table.
  const Case cases[] = {{"Első új év", "Yes", true}, {"Második új év", "No", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    opened.clear();
    std::unique_ptr<Tfrm_UZLETIEVEK> list = zef::ZefuiCreateForm<Tfrm_UZLETIEVEK>();
    ASSERT_NE(list, nullptr);
    QString question;
    // The question appears after the edit dialog has closed but before trigger returns. Its
    // handler therefore has to be queued from AAfterOk; queued any earlier, it could be used up by
    // another modal window.
    RunDialog(list->a_DB_INSERT, {{"ed_MEGNEVEZES", QString::fromUtf8(c.Name)}}, nullptr, [&] {
      orvena::test::onModal([&](QDialog *AQuestion) {
        if (auto *m = AQuestion->findChild<QLabel *>(QStringLiteral("Message")))
          question = m->text();
        if (auto *b = AQuestion->findChild<QPushButton *>(QString::fromLatin1(c.Button))) {
          b->click();
        } else {
          ADD_FAILURE() << "no button " << c.Button;
          // Closes the question with a code that is no button's, so that a renamed button ends in
          // a failure and not in an endless wait.
          AQuestion->done(-99);
        }
      });
    });
    EXPECT_EQ(question, QStringLiteral("Szeretne adatokat importálni az új üzleti évbe?"));
    // Looked up for both answers, because the year has to be saved whichever button is pressed;
    // the question only decides about the carry-over.
    const int newYear = Value(QStringLiteral("select UZLETIEV_ID from UZLETIEVEK where MEGNEVEZES = '%1'")
                                  .arg(QString::fromUtf8(c.Name))).AsInteger();
    ASSERT_GT(newYear, 0) << "the year was not saved";
    if (!c.Opens) {
      EXPECT_TRUE(opened.empty());
      continue;
    }
    // The sizes are asserted before the elements are read, as indexing past the end would bring
    // the whole process down. The first argument must be the key just saved, and "*" asks for
    // every kind of data.
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0].size(), 2);
    EXPECT_EQ(opened[0][0].AsInteger(), newYear);
    EXPECT_EQ(opened[0][1].AsString(), QStringLiteral("*"));
  }
}

TEST_F(DocSetupWindowTest, BlockDialogShowsTheExampleAndSavesTheTags)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // The configuration is process-wide, so the year is set here instead of being taken from
  // whatever an earlier test left. The dialog's sample number is built with it.
  TFirmConfig::Instance().CurrentFirmYear = Year;
  // Starting and current serial are both 1, which makes the block unused: it can be edited but not
  // closed and followed by a new one.
  const int id = AddBlock(1, QStringLiteral("A%EV%"), QString(), 0, 1, 1, 5);
  std::unique_ptr<Tfrm_BIZONYLATTOMBOK> list = zef::ZefuiCreateForm<Tfrm_BIZONYLATTOMBOK>();
  ASSERT_TRUE(list->a_DB_EDIT->isEnabled());
  EXPECT_FALSE(list->a_BT_CLONE->isEnabled()); // unused
  // The list offers no way to enter a block by hand, so its insert action is hidden and not merely
  // disabled.
  EXPECT_FALSE(list->a_DB_INSERT->isVisible());
  QString example;
  // The label is read after the steps and before OK, while the dialog still exists, so it shows
  // that the sample follows the typing and does not wait for saving.
  RunDialog(list->a_DB_EDIT, {{"ed_ELOTAG", QStringLiteral("sz%ev%")}, {"ed_SORSZAMHOSSZ", QStringLiteral("3")}},
            [&](QDialog *d) { example = d->findChild<QLabel *>(QStringLiteral("lbl_5"))->text(); });
  // The typed sz%ev% must appear in capitals and with the year filled in, and length 3 turns
  // serial 1 into 001. The table keeps the placeholder itself, so the saved prefix is SZ%EV%.
  EXPECT_EQ(example, QStringLiteral("Példa: SZ%1-001/").arg(Year));
  EXPECT_EQ(Value(QStringLiteral("select ELOTAG || '|' || SORSZAMHOSSZ from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1")
                      .arg(id)).AsString(),
            QStringLiteral("SZ%EV%|3"));
}

TEST_F(DocSetupWindowTest, RegistersOpenFromTheirMainWindowActionsWithTheirRights)
{
  struct Case
  {
    const char *Module, *Action;
    int Right;
  };
  // The dialogs have no main window action and share the code -7000. Footers and remarks use the
  // same right, 510.
  const Case cases[] = {
      {"Tfrm_NAPLOK", "a_SRVO_NAPLOK", 703},          {"Tfrm_UZLETIEVEK", "a_SRVO_UZLETIEVEK", 702},
      {"Tfrm_FIZETESIMODOK", "a_ADM_FIZETESIMOD", 504}, {"Tfrm_GYUJTOKODOK", "a_ADM_GYUJTOKODOK", 511},
      {"Tfrm_UGYLETEK", "a_ADM_UGYLETEK", 514},        {"Tfrm_BIZONYLATTOMBOK", "a_SYS_BIZONYLATTOMBOK", -10},
      {"Tfrm_FOOTEREK", "a_ADM_FOOTEREK", 510},        {"Tfrm_MEGJEGYZESEK", "a_ADM_MEGJEGYZESEK", 510},
      {"Tfrm_NAPLOMOD", "", -7000},                  {"Tfrm_BIZONYLATTOMBMOD", "", -7000},
      {"Tfrm_FOOTERMOD", "", -7000},                 {"Tfrm_MEGJEGYZESMOD", "", -7000},
  };
  for (const Case &c : cases) {
    // Gives null when the name is unknown and also when the entry is of another type. The ASSERT
    // is needed because info is read right after it.
    auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(c.Module)));
    ASSERT_NE(info, nullptr) << c.Module;
    EXPECT_EQ(info->ActionName, QString::fromLatin1(c.Action)) << c.Module;
    EXPECT_EQ(info->RightCode, c.Right) << c.Module;
    // A real right must have exactly one row with a description, or it could not be shown by name;
    // the comparison with '' leaves out empty and null texts alike. This holds for the negative
    // code -10 too, while -7000 has no such row to look for.
    if (c.Right != -7000) {
      EXPECT_EQ(Value(QStringLiteral("select count(*) from RIGHTS where RIGHT_ID = %1 and DESCRIPTION > ''").arg(c.Right))
                    .AsInteger(), 1) << c.Module;
    }
  }
}

} // namespace

namespace {

// The rows of a register dialog stand one below the other in the dialog's panel (they
// were once given to a widget that already had a layout, so they all sat at the top).
TEST(RegisterDialogLayout, RowsAreLaidOutInThePanelOneBelowTheOther)
{
  auto check = [](Tfrm_EBASEDBPANELDIALOG &ADialog, const std::vector<QWidget *> &AEditors) {
    ASSERT_GE(AEditors.size(), 2u);
    ASSERT_NE(ADialog.pnl_DBDIALOG->layout(), nullptr);
    // Widgets get their places when their window is shown, and these dialogs never are. Activating
    // the layout by hand computes the geometry.
    ADialog.pnl_DBDIALOG->layout()->activate();
    int y = -1;
    for (QWidget *w : AEditors) {
      // Positions are relative to the parent, so comparing them makes sense only when all editors
      // sit directly in the panel.
      EXPECT_EQ(w->parentWidget(), ADialog.pnl_DBDIALOG) << w->objectName().toStdString();
      // The comparison is strict, so two editors at the same height fail. Starting from -1 lets
      // the first one stand at 0.
      EXPECT_GT(w->geometry().y(), y) << w->objectName().toStdString();
      y = w->geometry().y();
    }
  };
  Tfrm_CIMLETMOD money;
  // The editors have to be listed from top to bottom, since each is compared with the one before
  // it.
  check(money, {money.lcb_PENZNEM_ID, money.ce_ERTEK, money.cb_TIPUS});
  Tfrm_FOOTERMOD footer;
  check(footer, footer.Editors);
}

} // namespace

namespace {
using registerstest::GridRowOf;
// The three ways a row can be drawn, as far as the tests tell them apart.
enum class TLook { Plain, Default, Deleted };
// Without a skin the default row is bold and the deleted one struck out in grey.
TLook LookOf(zef::TzefGrid &AGrid, int ARow)
{
  // Only the first column is looked at and taken for the whole row. A model that gives no font
  // leaves the row plain.
  const QVariant font = AGrid.Model()->index(ARow, 0).data(Qt::FontRole);
  if (!font.isValid())
    return TLook::Plain;
  // Struck out is tested first, so a row that is both bold and struck out counts as deleted.
  if (font.value<QFont>().strikeOut())
    return TLook::Deleted;
  return font.value<QFont>().bold() ? TLook::Default : TLook::Plain;
}
} // namespace

// The lists draw a locked journal, a cash payment method and an open business year in the
// default-row style, a closed block and a closed deal in the deleted style; the locked
// journal's name tells who holds the lock.
TEST_F(DocSetupWindowTest, ListsDrawDefaultAndDeletedRows)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Each list gets one row in the special style and one plain row, so a list that drew everything
  // alike would fail. The rows go in before the windows are created, because the lists load when
  // they open.
  const int locked = AddNaplo(QStringLiteral("Zárolt napló"), 0);
  const int free = AddNaplo(QStringLiteral("Szabad napló"), 0);
  Exec(QStringLiteral("insert into NAPLO_KONYVLOCK (NAPLO_ID, CONNECTION_ID, LOCK_START) values (%1, 999, '2026-03-04 08:05:00')")
         .arg(locked));
  const int openBlock = AddBlock(1, QStringLiteral("NY%EV%"), QString(), 0, 3);
  const int closedBlock = AddBlock(1, QStringLiteral("ZA%EV%"), QString(), 0, 9);
  Exec(QStringLiteral("update BIZONYLATSZAMOK set LEZARVA = 1 where BIZONYLATSZAM_ID = %1").arg(closedBlock));
  Exec(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) values (801, %1, 'U1', 'Nyitott', 0)").arg(FirmID));
  Exec(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) values (802, %1, 'U2', 'Lezárt', 1)").arg(FirmID));
  Exec("insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, KP, FIZETESIMODTIPUS_ID) values (801, 'Kp', 'Készpénz', 1, 1)");
  Exec("insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, KP, FIZETESIMODTIPUS_ID) values (802, 'Utalás', 'Átutalás', 0, 1)");
  // The styles run opposite ways: for years the open one stands out and the closed one is plain,
  // for blocks the closed one is struck out. Closing the fixture's own year supplies the plain
  // row.
  Exec(QStringLiteral("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = %1").arg(UzletiEvID));
  Exec(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID) "
                      "values (801, %1, 'Nyitott év', '2030-01-01', '2030-12-31', 0, 1)").arg(FirmID));

  std::unique_ptr<Tfrm_NAPLOK> journals = zef::ZefuiCreateForm<Tfrm_NAPLOK>();
  std::unique_ptr<Tfrm_BIZONYLATTOMBOK> blocks = zef::ZefuiCreateForm<Tfrm_BIZONYLATTOMBOK>();
  std::unique_ptr<Tfrm_UGYLETEK> deals = zef::ZefuiCreateForm<Tfrm_UGYLETEK>();
  deals->a_CLOSED->setChecked(true); // closed deals shown too
  std::unique_ptr<Tfrm_FIZETESIMODOK> methods = zef::ZefuiCreateForm<Tfrm_FIZETESIMODOK>();
  std::unique_ptr<Tfrm_UZLETIEVEK> years = zef::ZefuiCreateForm<Tfrm_UZLETIEVEK>();
  const struct
  {
    zef::TzefGrid *Grid;
    const char *Key;
    int Id;
    TLook Look;
  } rows[] = {
    {journals->gr_DBCLIENT, "NAPLO_ID", locked, TLook::Default},     {journals->gr_DBCLIENT, "NAPLO_ID", free, TLook::Plain},
    {blocks->gr_DBCLIENT, "BIZONYLATSZAM_ID", closedBlock, TLook::Deleted},
    {blocks->gr_DBCLIENT, "BIZONYLATSZAM_ID", openBlock, TLook::Plain},
    {deals->gr_DBCLIENT, "UGYLET_ID", 802, TLook::Deleted},          {deals->gr_DBCLIENT, "UGYLET_ID", 801, TLook::Plain},
    {methods->gr_DBCLIENT, "FIZETESIMOD_ID", 801, TLook::Default},   {methods->gr_DBCLIENT, "FIZETESIMOD_ID", 802, TLook::Plain},
    {years->gr_DBCLIENT, "UZLETIEV_ID", 801, TLook::Default},        {years->gr_DBCLIENT, "UZLETIEV_ID", UzletiEvID, TLook::Plain},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(std::string(r.Key) + " " + std::to_string(r.Id));
    // Both parts are needed before the row is searched for: a grid without a data set or with a
    // closed one has no rows to find.
    ASSERT_TRUE(r.Grid->DataSet() && r.Grid->DataSet()->Active());
    const int row = GridRowOf(*r.Grid, r.Key, r.Id);
    // A negative number means that the row is not in the list; asking for its font would then
    // report a misleading style.
    ASSERT_GE(row, 0);
    EXPECT_EQ(LookOf(*r.Grid, row), r.Look);
  }
  zef::TzefGrid &jg = *journals->gr_DBCLIENT;
  const int name = jg.ColumnByName(QStringLiteral("MEGNEVEZES"));
  const int type = jg.ColumnByName(QStringLiteral("NAPLOTIPUS"));
  // The lock was written for connection 999, about which the test stores nothing more, so the
  // parts naming the holder read "Ismeretlen". The time is shown without seconds. The tip belongs
  // to the name column of a locked journal alone, as the next two checks show.
  EXPECT_EQ(jg.Model()->index(GridRowOf(jg, "NAPLO_ID", locked), name).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Ismeretlen [Ismeretlen/Ismeretlen], Zárolva: 2026.03.04 08:05"));
  EXPECT_FALSE(jg.Model()->index(GridRowOf(jg, "NAPLO_ID", locked), type).data(Qt::ToolTipRole).isValid());
  EXPECT_FALSE(jg.Model()->index(GridRowOf(jg, "NAPLO_ID", free), name).data(Qt::ToolTipRole).isValid());
}

// The collection-code picker for one kind lists only the codes of that kind, starts on the
// given code and hands back the chosen key; the preset is gone afterwards. A cancelled
// pick leaves the value as it was.
TEST_F(DocSetupWindowTest, CollectionCodePickerKeepsToOneKind)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Two codes of the wanted kind with one of another kind on either side, so a missing filter
  // would show in the list of kinds.
  const std::pair<int, int> codes[] = {{701, 1}, {702, 2}, {703, 2}, {704, 3}};
  for (const auto &[id, kind] : codes)
    Exec(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, GYUJTOKOD, MEGNEVEZES) "
                        "values (%1, %2, %3, 'K%1', 'Kód %1')").arg(id).arg(FirmID).arg(kind));
  QList<int> kinds;
  int startedOn = 0;
  orvena::test::onModal([&](QDialog *d) {
    auto *w = qobject_cast<Tfrm_GYUJTOKODOK *>(d);
    ASSERT_NE(w, nullptr);
    zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
    // Read before the loop moves the cursor. This is the row on which the picker opened, which
    // must be the code passed in.
    startedOn = ds->FieldByName(QStringLiteral("GYUJTOKOD_ID")).AsInteger();
    for (ds->First(); !ds->Eof(); ds->Next())
      kinds << ds->FieldByName(QStringLiteral("TIPUS")).AsInteger();
    // The loop ends past the last row, so the cursor has to be put on a code before selecting. 703
    // is taken because it differs from the starting 702, which proves that the choice is handed
    // back.
    ASSERT_TRUE(ds->Locate(QStringLiteral("GYUJTOKOD_ID"), zef::Variant(703)));
    w->a_DB_SELECT->trigger();
  });
  zef::Variant value(702);
  // value works both ways: it gives the row to start on and receives the chosen key. The result
  // tells whether a choice was made at all.
  ASSERT_TRUE(Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(value, 2));
  EXPECT_EQ(value.AsInteger(), 703);
  EXPECT_EQ(startedOn, 702);
  // The inner parentheses keep the comma of the braces from being read as a separator of macro
  // arguments.
  EXPECT_EQ(kinds, (QList<int>{2, 2}));
  EXPECT_EQ(Tdm_GYUJTOKOD::NextTipus, 0);

  orvena::test::onModal([](QDialog *d) {
    auto *w = qobject_cast<Tfrm_GYUJTOKODOK *>(d);
    ASSERT_NE(w, nullptr);
    w->a_DB_CANCEL->trigger();
  });
  // 703 is of kind 2 and cannot be found in a list of kind 3. Cancelling must still leave it in
  // value, and the preset must be cleared on this path too.
  EXPECT_FALSE(Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(value, 3));
  EXPECT_EQ(value.AsInteger(), 703);
  EXPECT_EQ(Tdm_GYUJTOKOD::NextTipus, 0);
}

// Footers and remarks show their whole text under each row, the parities their remark
// (three lines at most); the text is no column of its own.
TEST_F(DocSetupWindowTest, ListsShowTheirTextsAsPreviewLines)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Four lines here and one in the remark, to show that their previews grow with the text.
  Exec(QStringLiteral("insert into FOOTEREK (FOOTER_ID, CEG_ID, MEGNEVEZES, FOOTER) values "
                      "(801, %1, 'Lábléc', 'első sor\nmásodik sor\nharmadik sor\nnegyedik sor')").arg(FirmID));
  Exec(QStringLiteral("insert into MEGJEGYZESEK (MEGJEGYZES_ID, CEG_ID, MEGNEVEZES, MEGJEGYZES) values "
                      "(801, %1, 'Szállítás', 'Egy sor')").arg(FirmID));
  // Five lines, more than the parity list may show, so the limit is really put to the test.
  Exec("insert into PARITASOK (PARITAS_ID, MEGNEVEZES, MEGNEVEZES_IDEGEN, MEGJEGYZES) values "
       "('ZZA', 'Próba', 'Test', 'a\nb\nc\nd\ne')");
  std::unique_ptr<Tfrm_FOOTEREK> footers = zef::ZefuiCreateForm<Tfrm_FOOTEREK>();
  std::unique_ptr<Tfrm_MEGJEGYZESEK> remarks = zef::ZefuiCreateForm<Tfrm_MEGJEGYZESEK>();
  std::unique_ptr<Tfrm_PARITASOK> parities = zef::ZefuiCreateForm<Tfrm_PARITASOK>();
  // The last two numbers are the line limit, with 0 for none, and the lines expected: the footer
  // shows all 4 of its lines, the remark 1, and the parity 3 of its 5.
  const orvena::test::TPreviewCase cases[] = {
    {footers->gr_DBCLIENT, "FOOTER_ID", QStringLiteral("801"), "FOOTER", 0, 4},
    {remarks->gr_DBCLIENT, "MEGJEGYZES_ID", QStringLiteral("801"), "MEGJEGYZES", 0, 1},
    {parities->gr_DBCLIENT, "PARITAS_ID", QStringLiteral("ZZA"), "MEGJEGYZES", 3, 3},
  };
  for (const auto &c : cases)
    orvena::test::ExpectPreviewLine(c);
}

// A register list follows its event sent elsewhere (the year closing of the ledger sends
// "UZLETIEVEK"): at once when shown, and when its module is shown again after it was hidden.
TEST_F(DocSetupWindowTest, TheYearsListFollowsAChangeSentElsewhere)
{
  // The program's hub (the main data module's); this process may not have one yet.
  std::unique_ptr<zef::TzefDBRefreshManager> own;
  // Created only when the process has no hub, since RefreshManager must find it afterwards. It is
  // declared before the window and so destroyed after it, which keeps the hub alive as long as the
  // list may use it.
  if (!zef::RefreshManager())
    own = std::make_unique<zef::TzefDBRefreshManager>();
  zef::TzefDBRefreshManager *hub = zef::RefreshManager();
  ASSERT_TRUE(hub);
  std::unique_ptr<Tfrm_UZLETIEVEK> years = zef::ZefuiCreateForm<Tfrm_UZLETIEVEK>();
  zef::TzefDataSet *ds = years->gr_DBCLIENT->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  // Reads the flag from the rows the list has loaded and not from the table; the difference
  // between the two is what this test is about. The row is located each time because a refresh may
  // move the cursor.
  const auto shownClosed = [&] {
    EXPECT_TRUE(ds->Locate(QStringLiteral("UZLETIEV_ID"), zef::Variant(UzletiEvID)));
    return ds->FieldByName(QStringLiteral("LEZARVA")).AsInteger();
  };
  ASSERT_EQ(shownClosed(), 0);
  Exec(QStringLiteral("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = %1").arg(UzletiEvID));
  // Exec changed the table behind the list's back, so the list still holds 0 until this event
  // arrives.
  hub->SendEvent(nullptr, QStringLiteral("UZLETIEVEK"), false);
  EXPECT_EQ(shownClosed(), 1) << "the closing's event refreshes the list";
  // Another tab in front: the change waits, and is shown when the list is in front again.
  years->DBProperties()->SetModuleActive(false);
  Exec(QStringLiteral("update UZLETIEVEK set LEZARVA = 0 where UZLETIEV_ID = %1").arg(UzletiEvID));
  hub->SendEvent(nullptr, QStringLiteral("UZLETIEVEK"), false);
  // The event came while the list was hidden and is not sent again. Coming to the front must be
  // enough to make up for it.
  years->DBProperties()->SetModuleActive(true);
  EXPECT_EQ(shownClosed(), 0) << "the closing deleted while the list was hidden";
  // Events of other names leave it alone.
  Exec(QStringLiteral("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = %1").arg(UzletiEvID));
  hub->SendEvent(nullptr, QStringLiteral("NAPLOK"), false);
  // The table holds 1 by now and the list still shows 0, so the old value proves that the foreign
  // event caused no refresh.
  EXPECT_EQ(shownClosed(), 0);
}
