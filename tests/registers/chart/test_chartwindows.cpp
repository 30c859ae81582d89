// The chart-of-accounts and business-event windows as the user drives them: the event
// dialog's lines, the account dialog's choices, and the printed chart.
#include "registers/chartfixture.h"

#include "common/commonwindowtest.h"
#include "common/firmconfig.h"
#include "registers/chart/dm_gazdasagiesemeny.h"
#include "registers/chart/dm_szamlatukor.h"
#include "registers/chart/frm_gazdasagiesemenyek.h"
#include "registers/chart/frm_gazdasagiesemenymod.h"
#include "registers/chart/frm_szamlatukormod.h"
#include "registers/chart/frm_szamlatukrok.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/registerpickers.h"
#include "registers/registerreport.h"
#include "registers/registersmodules.h"
#include "reports/zefreport.h"
#include "shell/mainactions.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using zef::Variant;

namespace {

// Answers the modal messages that come one after the other: each step's button is
// clicked and the message's text kept.
struct TAnswer
{
  // Button is the push button's object name, not its caption. Text may be null when the message
  // does not matter; otherwise it must outlive the dialog it is filled from.
  const char *Button;
  QString *Text;
};
// Call this before the action that opens the first message, because that action does not return
// until the message is closed. The steps are taken by value, as the handler runs later, when the
// caller's list is gone.
void AnswerInTurn(std::vector<TAnswer> ASteps)
{
  if (ASteps.empty())
    return;
  const TAnswer step = ASteps.front();
  ASteps.erase(ASteps.begin());
  orvena::test::onModal([step, rest = std::move(ASteps)](QDialog *d) {
    if (step.Text)
      if (auto *m = d->findChild<QLabel *>(QStringLiteral("Message")))
        *step.Text = m->text();
    // The next step is set up before the click, since the click can open the next message before
    // it returns.
    AnswerInTurn(rest);
    if (auto *b = d->findChild<QPushButton *>(QString::fromLatin1(step.Button)))
      b->click();
    else {
      // Without a click the message would stay open and the test would hang, so the failure is
      // recorded and the dialog is closed by force.
      ADD_FAILURE() << "no button " << step.Button << " on " << d->windowTitle().toStdString();
      d->done(-99);
    }
  });
}

// In Qt setText does not emit textEdited, which is kept for the user's own typing, so the signal
// is sent by hand for the bound edit to take the text as input.
void TypeInto(zef::TzefDBEdit *AEdit, const QString &AText)
{
  AEdit->setText(AText);
  emit AEdit->textEdited(AText);
}

// As with typing, setting the index from code does not emit activated. Both are done, so the
// choice counts as the user's.
void Choose(QComboBox *ACombo, const QString &AText)
{
  const int i = ACombo->findText(AText);
  // A failed assertion leaves only this helper: the test goes on with the choice unmade, so later
  // failures may only follow from this one.
  ASSERT_GE(i, 0) << AText.toStdString();
  ACombo->setCurrentIndex(i);
  emit ACombo->activated(i);
}

class ChartWindowTest : public registerstest::RegistersDbTest
{
protected:
  int YearID = 0;
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    TRegistersModules::RegisterModules();
    // The query has no condition, so it takes the year the base fixture has put into the table.
    YearID = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
    // Set before a test creates a window, because the windows get no year as an argument.
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(YearID));
  }
  // The windows are created without being given a connection and use the program's main one. If
  // that is not this fixture's, they would not work on the rows the tests write through
  // Controller, so the tests skip.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
  // A percent-mode event of the year with its lines ("T|K|value"); its key.
  int AddEvent(const char *AName, const QStringList &ALines, const Variant &ANaplo = Variant::Null())
  {
    // The key is drawn first because the lines refer to it. Journal type 0 and nature 3 are the
    // values the dialog stores for VEGYES and Nem folyószámlás.
    const int id = Value("select gen_id(GEN_GAZDASAGIESEMENY_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                       "NAPLOTIPUS_ID, NAPLO_ID, UZLETIEV_ID, FSZJELLEG) values (:I, :C, :N, 0, :J, :Y, 3)"),
                        {QStringLiteral("I"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("J"), QStringLiteral("Y")},
                        {Variant(id), Variant(FirmID), Variant(QString::fromUtf8(AName)), ANaplo, Variant(YearID)});
    for (const QString &l : ALines) {
      // An empty part becomes null, not an empty account: 311||100 is a line with only a T
      // account. The text needs both bars and a number at the end, since the parsed value is used
      // directly.
      const QStringList f = l.split(u'|');
      Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, "
                                         "GAZDASAGIESEMENY_ID, T_FKVSZ, K_FKVSZ, ERTEK) values "
                                         "(gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :I, :T, :K, :E)"),
                          {QStringLiteral("I"), QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("E")},
                          {Variant(id), f[0].isEmpty() ? Variant::Null() : Variant(f[0]),
                           f[1].isEmpty() ? Variant::Null() : Variant(f[1]), Variant(*zef::Currency::Parse(f[2]))});
    }
    return id;
  }
  // The lines the module holds for its current event, as "T|K|value".
  static QStringList ModuleLines(Tdm_GAZDASAGIESEMENY &ADM)
  {
    QStringList out;
    zef::TzefDataSet &l = *ADM.uds_GazdEsemenyTetelek();
    // This walks the module's own data set, so it sees changes not yet saved, but it also moves
    // the position: a line needed afterwards has to be located again.
    for (l.First(); !l.Eof(); l.Next())
      out << l.FieldByName(QStringLiteral("T_FKVSZ")).AsString() + u'|' + l.FieldByName(QStringLiteral("K_FKVSZ")).AsString() +
                 u'|' + l.FieldByName(QStringLiteral("ERTEK")).AsCurrency().ToString(2, QChar(u'.'), QChar());
    return out;
  }
  // Reads the lines from the database, in the order their keys were drawn, where ModuleLines reads
  // what the window holds. An unknown name gives an empty list, the same as an event without
  // lines.
  QStringList EventLines(const QString &AName)
  {
    QStringList out;
    // The coalesce calls are needed because one null would turn the whole joined text into null.
    // The inner cast fixes two decimals, so 100 reads as 100.00.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select coalesce(T.T_FKVSZ, '') || '|' || coalesce(T.K_FKVSZ, '') || '|' || "
                       "cast(cast(T.ERTEK as numeric(18,2)) as varchar(20)) from GAZDASAGIESEMENYTETELEK T "
                       "join GAZDASAGIESEMENYEK G on G.GAZDASAGIESEMENY_ID = T.GAZDASAGIESEMENY_ID "
                       "where G.MEGNEVEZES = :N order by T.GAZDASAGIESEMENYTETEL_ID"),
        {QStringLiteral("N")}, {Variant(AName)});
    for (ds->First(); !ds->Eof(); ds->Next())
      out << ds->Fields(0).AsString();
    return out;
  }
};

} // namespace

// A new business event is written with its lines through the dialog; an unbalanced one
// is refused with the check's message, stays open, and leaves nothing behind on Cancel.
TEST_F(ChartWindowTest, BusinessEventDialogSavesItsLinesAndRefusesAnUnbalancedEvent)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  ASSERT_TRUE(list->a_DB_INSERT->isEnabled());

  struct TLine
  {
    // A null T or K leaves that account untouched, which makes a one-sided line.
    const char *T, *K, *Ertek;
  };
  // Fills the header first and then the lines, through the same buttons and fields the user has,
  // so the dialog's own rules run on the way.
  auto fill = [](Tfrm_GAZDASAGIESEMENYMOD *ADialog, const QString &AName, const std::vector<TLine> &ALines) {
    TypeInto(ADialog->Editors[0], AName);
    Choose(ADialog->cb_NAPLOTIPUS, QStringLiteral("VEGYES"));
    Choose(ADialog->cb_FSZJELLEG, QStringLiteral("Nem folyószámlás"));
    for (const TLine &l : ALines) {
      // Beginning a new line posts the one before it. After the loop only the last line is still
      // being edited.
      ADialog->btn_TETEL_UJ->click();
      if (l.T)
        TypeInto(ADialog->ed_T_FKVSZ, QString::fromLatin1(l.T));
      if (l.K)
        TypeInto(ADialog->ed_K_FKVSZ, QString::fromLatin1(l.K));
      TypeInto(ADialog->ed_ERTEK, QString::fromLatin1(l.Ertek));
    }
  };

  QString postQuestion, footer;
  // Set only after the cast has succeeded. A failed assertion inside the handler leaves just the
  // handler, so the check after the trigger is what catches a dialog that never came or was of
  // another kind.
  bool seen = false;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    seen = true;
    fill(dialog, QStringLiteral("Bérleti díj"), {{"311", nullptr, "100"}, {nullptr, "911", "100"}});
    // The totals follow the lines once the last one is posted.
    dialog->btn_TETEL_UJ->click();
    dialog->btn_TETEL_TOROL->click(); // a line just begun goes without a question
    // The footer is brought up to date through the event loop, so the waiting events have to run
    // before its text is read.
    QCoreApplication::processEvents();
    footer = dialog->lbl_OSSZESEN->text();
    registerstest::Picture(*dialog, "gazdasagiesemenymod", QSize());
    // The answer has to be ready before OK is clicked: the click returns only when the question
    // has been closed.
    AnswerInTurn({{"Yes", &postQuestion}});
    dialog->btn_OK->click();
    orvena::test::closeIfStillOpen(d);
  });
  // The trigger returns once the dialog is closed, so the handler above has already run and its
  // captured texts can be checked afterwards.
  list->a_DB_INSERT->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(postQuestion, QStringLiteral("Valóban rögzíti az adatokat?"));
  EXPECT_EQ(footer, QStringLiteral("Tartozik: 100 %   Követel: 100 %")) << "in the percentages' format";
  // Two lines are stored, not three: the extra one, begun only to post the second, was deleted
  // before saving.
  EXPECT_EQ(EventLines(QStringLiteral("Bérleti díj")), (QStringList{"311||100.00", "|911|100.00"}));
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK where MEGNEVEZES = 'Bérleti díj' and FSZJELLEG = 3 "
                  "and NAPLOTIPUS_ID = 0 and PERCENTMODE = 1")
                .AsInteger(),
            1);

  QString refusal, cancelQuestion;
  bool stayedOpen = false;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    // 100 on the T side against 90 on the K side leaves a difference of 10 on T, the amount the
    // refusal names.
    fill(dialog, QStringLiteral("Féloldalas"), {{"311", nullptr, "100"}, {nullptr, "911", "90"}});
    // Two messages follow each other here: the question whether to save, answered Yes, and then
    // the refusal, closed with OK.
    AnswerInTurn({{"Yes", nullptr}, {"OK", &refusal}});
    dialog->btn_OK->click();
    // Read before Cancel closes the dialog, because it tells whether the refusal kept the dialog
    // open.
    stayedOpen = dialog->isVisible();
    // The refused lines are posted; a changed description makes Cancel ask.
    TypeInto(dialog->Editors[1], QStringLiteral("Javítandó"));
    AnswerInTurn({{"Yes", &cancelQuestion}});
    dialog->btn_CANCEL->click();
    orvena::test::closeIfStillOpen(d);
  });
  list->a_DB_INSERT->trigger();
  EXPECT_EQ(refusal, QStringLiteral("A tartozik és a követel oldal egyenlege nem egyezik meg!\r\n\nT: 10,00"));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(cancelQuestion, QStringLiteral("Valóban kilép rögzítés nélkül?"));
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK where MEGNEVEZES = 'Féloldalas'").AsInteger(), 0);
  EXPECT_EQ(EventLines(QStringLiteral("Féloldalas")), QStringList{});
}

// The event's header follows the journal type chosen: a closing journal books without open
// items and VAT, so nature, VAT type, partner and payment method are fixed; a general one
// leaves them free, and lists its journals of the year. A copy answered No makes nothing.
TEST_F(ChartWindowTest, BusinessEventHeaderFollowsTheJournalTypeAndACopyAnsweredNoDoesNothing)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int firm = Value("select CEG_ID from CEGEK").AsInteger();
  // The year gets one journal of the general type and none of the closing type, so the journal
  // list has to change with the type chosen.
  Controller->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                                     "values (gen_id(GEN_NAPLO_ID, 1), :C, :Y, 0, 'Vegyes napló')"),
                      {QStringLiteral("C"), QStringLiteral("Y")}, {Variant(firm), Variant(YearID)});
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  bool seen = false;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    seen = true;
    TypeInto(dialog->Editors[0], QStringLiteral("Zárás"));
    // Choosing the closing type sets the nature to Nem folyószámlás and clears the VAT type by
    // itself; the test sets neither.
    Choose(dialog->cb_NAPLOTIPUS, QStringLiteral("ZÁRÓ"));
    EXPECT_EQ(dialog->cb_FSZJELLEG->currentText(), QStringLiteral("Nem folyószámlás"));
    EXPECT_TRUE(dialog->cb_AFATIPUS->currentText().isEmpty());
    for (TRegisterDBComboBox *c : {dialog->cb_FSZJELLEG, dialog->cb_AFATIPUS, dialog->cb_PARTNER, dialog->cb_FIZETESIMOD})
      EXPECT_TRUE(c->isReadOnly()) << c->objectName().toStdString();
    EXPECT_EQ(dialog->cb_NAPLO->count(), 1) << "no closing journal this year: the empty choice only";
    // Going back frees the nature and the VAT type, but the nature keeps the value the closing
    // type gave it. That value still locks the partner, and choosing Vevő is what opens it.
    Choose(dialog->cb_NAPLOTIPUS, QStringLiteral("VEGYES"));
    EXPECT_FALSE(dialog->cb_FSZJELLEG->isReadOnly());
    EXPECT_FALSE(dialog->cb_AFATIPUS->isReadOnly());
    EXPECT_TRUE(dialog->cb_PARTNER->isReadOnly()) << "still without open items";
    EXPECT_GE(dialog->cb_NAPLO->findText(QStringLiteral("Vegyes napló")), 0);
    Choose(dialog->cb_FSZJELLEG, QStringLiteral("Vevő"));
    EXPECT_FALSE(dialog->cb_PARTNER->isReadOnly());
    EXPECT_FALSE(dialog->cb_FIZETESIMOD->isReadOnly());
    // Percentages are shown as such; fixed amounts in the currency's decimals.
    EXPECT_EQ(dialog->gr_TETELEK->Column(2).DisplayFormat, QStringLiteral("0,.### %"));
    // A new event starts in percent mode, so one click switches it to fixed amounts. The grid's
    // format must follow at once, without the dialog being opened again.
    dialog->chk_PERCENTMODE->click();
    EXPECT_EQ(dialog->gr_TETELEK->Column(2).DisplayFormat, QStringLiteral("#,##0"));
    registerstest::Picture(*dialog, "gazdasagiesemenymod-fej", QSize());
    AnswerInTurn({{"Yes", nullptr}});
    dialog->btn_CANCEL->click();
    orvena::test::closeIfStillOpen(d);
  });
  list->a_DB_INSERT->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK where MEGNEVEZES = 'Zárás'").AsInteger(), 0);

  // An event to copy; No leaves the register as it was.
  Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                     "NAPLOTIPUS_ID, UZLETIEV_ID, FSZJELLEG) values (gen_id(GEN_GAZDASAGIESEMENY_ID, 1), "
                                     ":C, 'Másolandó', 0, :Y, 3)"),
                      {QStringLiteral("C"), QStringLiteral("Y")}, {Variant(firm), Variant(YearID)});
  // The row was inserted past the list, so the list has to read it first and then work out its
  // actions again. Without both steps the copy action would still be judged by an empty list.
  list->seg_MAIN->RefreshKeepingPosition();
  list->seg_MAIN->ValidateActions();
  ASSERT_TRUE(list->a_COPY->isEnabled());
  QString question;
  AnswerInTurn({{"No", &question}});
  list->a_COPY->trigger();
  EXPECT_EQ(question, QStringLiteral("Lemásolja a(z) „Másolandó” gazdasági eseményt?"));
  // The one event is the original: neither the copy answered No nor the cancelled event above has
  // been stored.
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK").AsInteger(), 1);
}

// The petty-cash register's windows say so and offer the petty-cash journal type only.
TEST_F(ChartWindowTest, ThePettyCashBusinessEventsOfferThePettyCashJournalTypeOnly)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // The window takes no argument, so the request is left in this flag before the window is
  // created. The title checked next shows that the window picked it up.
  TMainOneShotRequests::GazdEsemPenztar() = true;
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  EXPECT_EQ(list->windowTitle(), QStringLiteral("Gazdasági események pénztárban"));
  QString title;
  QStringList types;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    for (int i = 0; i < dialog->cb_NAPLOTIPUS->count(); ++i)
      types << dialog->cb_NAPLOTIPUS->itemText(i);
    // The typed name is a change, so Cancel asks its question and the Yes below is needed.
    TypeInto(dialog->Editors[0], QStringLiteral("Pénztári esemény"));
    AnswerInTurn({{"Yes", nullptr}});
    dialog->btn_CANCEL->click();
    orvena::test::closeIfStillOpen(d);
  });
  list->a_DB_INSERT->trigger();
  // The list adds the record's mark ("(*)" for a new one) after the caption.
  EXPECT_TRUE(title.startsWith(QStringLiteral("Gazdasági esemény adatainak megadása pénztárban (")))
      << title.toStdString();
  EXPECT_EQ(types, QStringList{QStringLiteral("PÉNZTÁR")});
}

// The list's detail page holds the editor docked read-only: it shows the list's current
// event (header, journal, lines, totals) and follows the row; nothing in it edits.
TEST_F(ChartWindowTest, TheDetailPageShowsTheCurrentEventInTheDockedEditor)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  Controller->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                                     "values (gen_id(GEN_NAPLO_ID, 1), :C, :Y, 0, 'Vegyes napló')"),
                      {QStringLiteral("C"), QStringLiteral("Y")}, {Variant(FirmID), Variant(YearID)});
  const Variant naplo = Value("select max(NAPLO_ID) from NAPLOK where MEGNEVEZES = 'Vegyes napló'");
  // This event has a journal and the next has none, so the docked journal field must go from
  // Vegyes napló to empty and not keep the earlier row's value.
  AddEvent("Amortizáció", {"571|119|100"}, naplo);
  // 100 on one side against 60 + 40 on the other: three lines, yet the same totals as the first
  // event, whose single line counts on both sides.
  AddEvent("Bérleti díj", {"311||100", "|911|60", "|912|40"});
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  Tfrm_GAZDASAGIESEMENYMOD *docked = list->DockedDialog();
  ASSERT_NE(docked, nullptr);
  // The dialog puts its content into DockableControl, and it is this control, not the dialog
  // window, that has to sit inside the list's detail panel.
  auto *props = docked->ZEFPropertiesAs<zef::TzefuiDBDialogProperties>();
  ASSERT_TRUE(props && props->DockableControl);
  EXPECT_TRUE(list->pnl_DETAIL->isAncestorOf(props->DockableControl));
  list->resize(1100, 720);
  list->show();
  list->pc_DBCLIENT->setCurrentWidget(list->ts_DETAIL);
  // Handling one event can queue another, so a single round may leave the editor half updated;
  // three rounds let such follow-up work finish.
  const auto settle = [] {
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  };
  zef::TzefDataSet *ds = list->seg_MAIN->DataSet();
  struct TShown
  {
    const char *Name, *Naplo;
    int Lines;
  } const shown[] = {{"Amortizáció", "Vegyes napló", 1}, {"Bérleti díj", "", 3}};
  // Moving the list's row is the only action here; the docked editor is not touched and must
  // follow by itself.
  for (const TShown &c : shown) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(ds->Locate(QStringLiteral("MEGNEVEZES"), Variant(QString::fromUtf8(c.Name))));
    settle();
    EXPECT_EQ(docked->Editors[0]->text(), QString::fromUtf8(c.Name));
    EXPECT_EQ(docked->cb_NAPLO->currentText(), QString::fromUtf8(c.Naplo));
    EXPECT_EQ(docked->gr_TETELEK->Model()->rowCount(), c.Lines);
    EXPECT_EQ(docked->lbl_OSSZESEN->text(), QStringLiteral("Tartozik: 100 %   Követel: 100 %"));
    if (c.Lines == 1)
      registerstest::Picture(*list, "frm_GAZDASAGIESEMENYEK_reszletek", QSize(1100, 720));
  }
  // A widget passes when it is disabled, or when it is a line edit set to read-only. For a button
  // the second form does not exist, so it has to be disabled.
  for (QWidget *w : std::initializer_list<QWidget *>{docked->Editors[0], docked->Editors[1], docked->cb_NAPLO,
                                                     docked->ed_T_FKVSZ, docked->btn_TETEL_UJ, docked->btn_AUTOTETEL,
                                                     docked->btn_T_FKVSZ, docked->lcb_MUNKASZAM})
    EXPECT_TRUE(!w->isEnabled() || (qobject_cast<QLineEdit *>(w) && qobject_cast<QLineEdit *>(w)->isReadOnly()))
        << w->objectName().toStdString();
  // 1 line of the first event and 3 of the second, as written at the start.
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYTETELEK").AsInteger(), 4) << "showing wrote nothing";
}

// The line's accounts and collection codes have their pickers (button and F2, in the grid
// too): the accounts from the chart of the event's year, each code of its own kind; the
// chosen values are stored with the line and the grid shows the codes.
TEST_F(ChartWindowTest, TheLinePickersWriteTheAccountsAndTheCodesOfTheirKind)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // One code of each kind, K1 to K3, so a button that asked for the wrong kind would bring back a
  // recognisably different code.
  for (int tipus = 1; tipus <= 3; ++tipus)
    Controller->ExecSQL(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, GYUJTOKOD, MEGNEVEZES) "
                                       "values (gen_id(GEN_GYUJTOKOD_ID, 1), :C, :T, :K, 'Próba')"),
                        {QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("K")},
                        {Variant(FirmID), Variant(tipus), Variant(QStringLiteral("K%1").arg(tipus))});
  // Value takes a C string. The converted bytes live until the end of the whole expression, so the
  // pointer stays valid during the call.
  auto code = [&](int ATipus) {
    return Value(QStringLiteral("select GYUJTOKOD_ID from GYUJTOKODOK where TIPUS = %1").arg(ATipus).toUtf8().constData());
  };
  // What one picker call was asked for. Year is the value of NextUzletiEvID at the moment of the
  // call, as it is not among the picker's arguments.
  struct TCall
  {
    TKnowSelectorForm Form;
    QString Field;
    int Tipus;
    Variant Year;
  };
  std::vector<TCall> calls;
  const TRegisterFieldPicker old = RegisterFieldPicker();
  // The picker and the year are shared by the whole process and the new picker refers to locals of
  // this test, so both are reset even when an assertion ends it early. The guard is created before
  // the list and therefore runs after the list is gone.
  const auto restore = qScopeGuard([&] {
    RegisterFieldPicker() = old;
    TCommon_Szamlatukor::NextUzletiEvID = Variant::Null();
  });
  // Answers in place of the selection window: it notes the request and writes a fixed account, or
  // the key of the code of the requested kind, into the field.
  RegisterFieldPicker() = [&](QWidget *, TKnowSelectorForm AForm, zef::TzefField &AField, int ATipus) {
    calls.push_back({AForm, AField.FieldName(), ATipus, TCommon_Szamlatukor::NextUzletiEvID});
    // The year is cleared once it has been read, so the window has to set it again for the next
    // account. A year left from T_FKVSZ cannot pass for the one due with K_FKVSZ.
    TCommon_Szamlatukor::NextUzletiEvID = Variant::Null();
    const Variant value = AForm == TKnowSelectorForm::ksfFokonyviszam
                              ? Variant(AField.FieldName() == QStringLiteral("T_FKVSZ") ? QStringLiteral("311")
                                                                                        : QStringLiteral("911"))
                              : code(ATipus);
    // The data set has to be in edit state before a field may be written. The true returned
    // afterwards reports that a choice was made.
    AField.DataSet()->Edit();
    AField.SetValue(value);
    return true;
  };
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  QStringList shownCodes;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    TypeInto(dialog->Editors[0], QStringLiteral("Választott"));
    Choose(dialog->cb_NAPLOTIPUS, QStringLiteral("VEGYES"));
    Choose(dialog->cb_FSZJELLEG, QStringLiteral("Nem folyószámlás"));
    dialog->btn_T_FKVSZ->click(); // no line yet: the pick begins one
    // F2 in the field has to lead to the same picker as the button beside it, here for the other
    // account.
    QTest::keyClick(dialog->ed_K_FKVSZ, Qt::Key_F2);
    TypeInto(dialog->ed_ERTEK, QStringLiteral("100"));
    dialog->btn_MUNKASZAM->click();
    QTest::keyClick(dialog->lcb_KOLTSEGHELY, Qt::Key_F2);
    // F2 in the grid picks for the current column.
    QAbstractItemView *view = dialog->gr_TETELEK->View();
    // The column is looked up by its field name, so the test does not depend on the order of the
    // grid's columns.
    int column = -1;
    for (int i = 0; i < dialog->gr_TETELEK->ColumnCount(); ++i)
      if (dialog->gr_TETELEK->Column(i).FieldName == QStringLiteral("KOLTSEGVISELOKOD"))
        column = i;
    ASSERT_GE(column, 0);
    // F2 acts on the current cell, so the cell of the first line is made current before the key is
    // sent.
    view->setCurrentIndex(view->model()->index(0, column));
    QTest::keyClick(view, Qt::Key_F2);
    QCoreApplication::processEvents();
    zef::TzefDataSet &lines = *dialog->gr_TETELEK->DataSet();
    // The line may still be open for editing after the last pick. It is posted here so that the
    // codes are read from a finished line, before OK asks anything.
    if (lines.IsEditing())
      lines.Post();
    for (const char *f : {"MUNKASZAMKOD", "KOLTSEGHELYKOD", "KOLTSEGVISELOKOD"})
      shownCodes << lines.FieldByName(QString::fromLatin1(f)).AsString();
    for (int i = 0; i < 2; ++i) // the totals, then the layout they ask for
      QCoreApplication::processEvents();
    registerstest::Picture(*dialog, "gazdasagiesemenymod-gyujtokodok", QSize());
    AnswerInTurn({{"Yes", nullptr}});
    dialog->btn_OK->click();
    orvena::test::closeIfStillOpen(d);
  });
  list->a_DB_INSERT->trigger();
  // In the order of the clicks and keys above: the T account by button, the K account by F2, then
  // the three kinds of code by button, by F2 and from the grid.
  const std::vector<TCall> expected = {{TKnowSelectorForm::ksfFokonyviszam, QStringLiteral("T_FKVSZ"), 0, Variant(YearID)},
                                       {TKnowSelectorForm::ksfFokonyviszam, QStringLiteral("K_FKVSZ"), 0, Variant(YearID)},
                                       {TKnowSelectorForm::ksfGyujtokod, QStringLiteral("GYKOD_MUNKASZAM_ID"), 1, Variant::Null()},
                                       {TKnowSelectorForm::ksfGyujtokod, QStringLiteral("GYKOD_KOLTSEGHELY_ID"), 2, Variant::Null()},
                                       {TKnowSelectorForm::ksfGyujtokod, QStringLiteral("GYKOD_KOLTSEGVISELO_ID"), 3, Variant::Null()}};
  // Has to stop the test when it fails, because the loop below uses one index for both lists.
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(expected[i].Field.toStdString());
    EXPECT_EQ(calls[i].Form, expected[i].Form);
    EXPECT_EQ(calls[i].Field, expected[i].Field);
    EXPECT_EQ(calls[i].Tipus, expected[i].Tipus);
    // The year is compared for the account picks only.
    if (expected[i].Form == TKnowSelectorForm::ksfFokonyviszam) {
      EXPECT_EQ(calls[i].Year.AsInteger(), YearID) << "the chart of the event's year";
    }
  }
  EXPECT_EQ(shownCodes, (QStringList{"K1", "K2", "K3"}));
  EXPECT_EQ(EventLines(QStringLiteral("Választott")), QStringList{"311|911|100.00"});
  // The line stores keys, not the codes shown. Comparing each column with the key of its own kind
  // proves that none of the three were exchanged.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from GAZDASAGIESEMENYTETELEK where GYKOD_MUNKASZAM_ID = %1 and "
                                 "GYKOD_KOLTSEGHELY_ID = %2 and GYKOD_KOLTSEGVISELO_ID = %3")
                      .arg(code(1).AsInteger())
                      .arg(code(2).AsInteger())
                      .arg(code(3).AsInteger())
                      .toUtf8()
                      .constData())
                .AsInteger(),
            1);
}

// A save that is refused and then cancelled rolls back whole: the lines changed, added or
// deleted in the meantime are read again as stored, in the list's module too.
TEST_F(ChartWindowTest, ACancelledEditLeavesTheLinesAsStored)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Balanced as stored, 100 against 100. The third line has the value 0, so deleting it later does
  // not change the balance but does change the number of lines.
  AddEvent("Tárolt", {"311||100", "|911|100", "312|913|0"});
  const QStringList stored{"311||100.00", "|911|100.00", "312|913|0.00"};
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  // The dialog edits through the list's own data module. That is why the lines can be reached from
  // here while the dialog is open, and why a cancelled edit could be left behind in the list.
  auto *dm = qobject_cast<Tdm_GAZDASAGIESEMENY *>(list->DBProperties()->DataModule());
  ASSERT_NE(dm, nullptr);
  ASSERT_TRUE(list->seg_MAIN->DataSet()->Locate(QStringLiteral("MEGNEVEZES"), Variant(QStringLiteral("Tárolt"))));
  QString refusal, cancelQuestion;
  QStringList whileOpen;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    zef::TzefDataSet &lines = *dm->uds_GazdEsemenyTetelek();
    // The dialog's fields follow the current line, so the line has to be located before its value
    // is typed over.
    ASSERT_TRUE(lines.Locate(QStringLiteral("T_FKVSZ"), Variant(QStringLiteral("311"))));
    TypeInto(dialog->ed_ERTEK, QStringLiteral("90"));
    dialog->btn_TETEL_UJ->click();
    TypeInto(dialog->ed_K_FKVSZ, QStringLiteral("914"));
    TypeInto(dialog->ed_ERTEK, QStringLiteral("5"));
    // No further new line is begun to post this one, so it is posted by hand before the position
    // moves on to the line to be deleted.
    lines.Post();
    ASSERT_TRUE(lines.Locate(QStringLiteral("T_FKVSZ"), Variant(QStringLiteral("312"))));
    // A stored line asks before it is deleted, unlike a line just begun.
    AnswerInTurn({{"Yes", nullptr}});
    dialog->btn_TETEL_TOROL->click();
    // The sides now stand at 90 against 100 + 5, so the save is refused.
    AnswerInTurn({{"Yes", nullptr}, {"OK", &refusal}});
    dialog->btn_OK->click();
    // Read after the refusal and before Cancel, to show that the refused save did not already undo
    // the changes.
    whileOpen = ModuleLines(*dm);
    TypeInto(dialog->Editors[1], QStringLiteral("Elvetendő"));
    AnswerInTurn({{"Yes", &cancelQuestion}});
    dialog->btn_CANCEL->click();
    orvena::test::closeIfStillOpen(d);
  });
  list->a_DB_EDIT->trigger();
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("A tartozik és a követel oldal egyenlege nem egyezik meg!"))) << refusal.toStdString();
  EXPECT_EQ(whileOpen, (QStringList{"311||90.00", "|911|100.00", "|914|5.00"})) << "the changes were made";
  EXPECT_EQ(cancelQuestion, QStringLiteral("Valóban kilép rögzítés nélkül?"));
  EXPECT_EQ(EventLines(QStringLiteral("Tárolt")), stored);
  // The description typed after the refusal is gone as well, so the header was rolled back
  // together with the lines.
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK where LEIRAS is null").AsInteger(), 1);
  // The module holds the lines of the list's current event, so the list is put back on this event
  // before they are compared.
  ASSERT_TRUE(list->seg_MAIN->DataSet()->Locate(QStringLiteral("MEGNEVEZES"), Variant(QStringLiteral("Tárolt"))));
  EXPECT_EQ(ModuleLines(*dm), stored);
}

// Deleting runs in its own transaction: a delete the database refuses leaves the event
// with its lines (in the list too) and the next delete is committed on its own.
TEST_F(ChartWindowTest, ADeleteThatFailsLeavesTheEventWithItsLines)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  Controller->ExecSQL(QStringLiteral("create exception TST_NO_DELETE 'Ez a tétel nem törölhető'"));
  // The trigger refuses only a line whose T account is 319. For a line without a T account the
  // comparison with null is not true, so that line may be deleted.
  Controller->ExecSQL(QStringLiteral("create trigger TST_GESEMTETEL_NO_DELETE for GAZDASAGIESEMENYTETELEK before delete "
                                     "as begin if (old.T_FKVSZ = '319') then exception TST_NO_DELETE; end"));
  // The line that may go is stored before the one that may not. Should the first be deleted before
  // the second is refused, both still have to be there afterwards, which the count of 2 checks.
  const int kept = AddEvent("Megmarad", {"|911|100", "319||100"});
  const int gone = AddEvent("Törlendő", {"311||100", "|911|100"});
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  zef::TzefDataSet *ds = list->seg_MAIN->DataSet();
  const auto count = [&](const char *ATable, int AID) {
    return Value(QStringLiteral("select count(*) from %1 where GAZDASAGIESEMENY_ID = %2")
                     .arg(QString::fromLatin1(ATable))
                     .arg(AID)
                     .toUtf8()
                     .constData())
        .AsInteger();
  };
  ASSERT_TRUE(ds->Locate(QStringLiteral("GAZDASAGIESEMENY_ID"), Variant(kept)));
  QString error;
  // Delete asks first; the database's refusal then comes out of it as an exception, which is kept
  // so that its text can be checked.
  AnswerInTurn({{"Yes", nullptr}});
  try {
    list->seg_MAIN->Delete(false, true);
  } catch (const zef::Exception &e) {
    error = e.Message();
  }
  EXPECT_TRUE(error.contains(QStringLiteral("Ez a tétel nem törölhető"))) << error.toStdString();
  EXPECT_EQ(count("GAZDASAGIESEMENYEK", kept), 1);
  EXPECT_EQ(count("GAZDASAGIESEMENYTETELEK", kept), 2);
  EXPECT_TRUE(ds->Locate(QStringLiteral("GAZDASAGIESEMENY_ID"), Variant(kept))) << "still listed";

  ASSERT_TRUE(ds->Locate(QStringLiteral("GAZDASAGIESEMENY_ID"), Variant(gone)));
  // The same list and data set are used again right after the failure, so anything left over from
  // the failed transaction would show here.
  AnswerInTurn({{"Yes", nullptr}});
  EXPECT_TRUE(list->seg_MAIN->Delete(false, true));
  // Another connection sees the committed delete.
  std::unique_ptr<zef::TzefFirebirdController> other = ConnectAgain();
  // Unlike count, which asks on the test's own connection and would also see changes not yet
  // committed, this one sees committed rows only.
  const auto seen = [&](int AID) {
    return other
        ->ExecSQLResult(QStringLiteral("select count(*) from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = %1").arg(AID))
        ->Fields(0)
        .AsInteger();
  };
  EXPECT_EQ(seen(gone), 0);
  EXPECT_EQ(seen(kept), 1);
  EXPECT_EQ(count("GAZDASAGIESEMENYTETELEK", gone), 0);
}

// "Másolat" answered Yes opens the copy, with the copied lines, in the editor; "Import"
// runs the carry-over for business events of the list's year and lists what it brought.
TEST_F(ChartWindowTest, ACopyOpensInTheEditorAndAnImportIsListed)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int original = AddEvent("Eredeti", {"311||100", "|911|100"});
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  zef::TzefDataSet *ds = list->seg_MAIN->DataSet();
  ASSERT_TRUE(ds->Locate(QStringLiteral("GAZDASAGIESEMENY_ID"), Variant(original)));
  list->seg_MAIN->ValidateActions();
  QString question;
  int editedID = 0, editedLines = -1;
  // The first dialog is the question and the second the editor. The editor's handler is set up
  // inside the question's, before Yes is clicked, because the click leads straight on to the
  // editor.
  orvena::test::onModal([&](QDialog *d) {
    if (auto *m = d->findChild<QLabel *>(QStringLiteral("Message")))
      question = m->text();
    orvena::test::onModal([&](QDialog *AEditor) {
      auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(AEditor);
      ASSERT_NE(dialog, nullptr);
      // The list's current row is read while the editor is open: it must already be the copy, not
      // the event the copy was made from.
      editedID = ds->FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger();
      editedLines = dialog->gr_TETELEK->Model()->rowCount();
      // Gives Cancel something to ask about. Only this text is thrown away, as the copy itself is
      // expected to stay.
      TypeInto(dialog->Editors[1], QStringLiteral("Nem kell"));
      AnswerInTurn({{"Yes", nullptr}});
      dialog->btn_CANCEL->click();
      orvena::test::closeIfStillOpen(AEditor);
    });
    if (auto *b = d->findChild<QPushButton *>(QStringLiteral("Yes")))
      b->click();
  });
  list->a_COPY->trigger();
  EXPECT_EQ(question, QStringLiteral("Lemásolja a(z) „Eredeti” gazdasági eseményt?"));
  // The copy was stored before the editor opened, so cancelling the editor leaves original and
  // copy, two events.
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK").AsInteger(), 2);
  // Keys come from a rising generator, so the highest one belongs to the copy.
  const int copy = Value("select max(GAZDASAGIESEMENY_ID) from GAZDASAGIESEMENYEK").AsInteger();
  EXPECT_NE(copy, original);
  EXPECT_EQ(editedID, copy) << "the editor opened on the copy";
  EXPECT_EQ(editedLines, 2);

  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  const QString command = QStringLiteral("Tfrm_ADATATEMELES");
  QList<Variant> got;
  // Takes the place of the carry-over window: it keeps the arguments and adds an event as an
  // import would. The list can show that event only if it reads its rows again afterwards.
  commands.Register(command, [&](QList<Variant> &AArgs) {
    got = AArgs;
    AddEvent("Átemelt", {"311|911|100"});
    return Variant(true);
  });
  // The handler refers to locals of this test, so it is removed even when the assertion below ends
  // the test early.
  const auto unregister = qScopeGuard([&] { commands.Unregister(command); });
  list->a_IMPORT->trigger();
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0].AsInteger(), YearID);
  EXPECT_EQ(got[1].AsString(), QStringLiteral("idtGazdEsem"));
  EXPECT_TRUE(ds->Locate(QStringLiteral("MEGNEVEZES"), Variant(QStringLiteral("Átemelt")))) << "listed after the import";
}

// The account dialog's choices are bound controls on the dialog's panel: a choice is
// written into the row, and a choice the row's rules clear shows empty again. Cancel
// asks before it throws the changes away and leaves the stored row as it was.
TEST_F(ChartWindowTest, AccountDialogShowsWhatTheRulesLeaveOfAChoice)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  registerstest::ApplyDemoChart(*Controller);
  std::unique_ptr<Tfrm_SZAMLATUKROK> chart = zef::ZefuiCreateForm<Tfrm_SZAMLATUKROK>();
  zef::TzefDataSet *ds = chart->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Locate(QStringLiteral("FOKONYVISZAMLA"), Variant(QStringLiteral("911"))));
  // Puts the four fields into one text so that a single comparison covers them. Nulls are read as
  // 0, because one null would make the whole text null.
  const QString stored = QStringLiteral("select coalesce(TIPUS, 0) || '|' || coalesce(AFATIPUS, 0) || '|' || "
                                        "coalesce(ELOLEG_ADOTT, 0) || '|' || coalesce(ELOLEG_KAPOTT, 0) "
                                        "from SZAMLATUKROK where FOKONYVISZAMLA = '911'");
  const QString before = Value(stored.toUtf8().constData()).AsString();
  ASSERT_TRUE(chart->a_DB_EDIT->isEnabled());
  bool seen = false;
  QString question;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_SZAMLATUKORMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    seen = true;
    EXPECT_TRUE(dialog->pnl_DBDIALOG->isAncestorOf(dialog->cb_TIPUS));
    registerstest::Picture(*dialog, "szamlatukormod", QSize());
    // Chooses by position, unlike the helper that goes by text. Entry 0 is the empty one, so 1 is
    // the first real choice.
    auto choose = [](QComboBox *ACombo, int AIndex) {
      ACombo->setCurrentIndex(AIndex);
      emit ACombo->activated(AIndex);
    };
    // The VAT type has to be chosen first: the later choice of TIPUS is what clears it, and with
    // the order turned round there would be nothing to clear.
    choose(dialog->cb_AFATIPUS, 1);
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("AFATIPUS")).IsNull());
    choose(dialog->cb_TIPUS, 1);
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("TIPUS")).IsNull());
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("AFATIPUS")).IsNull());
    EXPECT_EQ(dialog->cb_AFATIPUS->currentIndex(), 0); // the empty entry
    // The two advance flags exclude each other: ticking the second one takes the tick off the
    // first.
    dialog->chk_ELOLEG_ADOTT->click();
    dialog->chk_ELOLEG_KAPOTT->click();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ELOLEG_KAPOTT")).AsInteger(), 1);
    EXPECT_FALSE(dialog->chk_ELOLEG_ADOTT->isChecked());
    AnswerInTurn({{"Yes", &question}});
    dialog->btn_CANCEL->click();
    orvena::test::closeIfStillOpen(d);
  });
  chart->a_DB_EDIT->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(question, QStringLiteral("Valóban kilép rögzítés nélkül?"));
  EXPECT_EQ(Value(stored.toUtf8().constData()).AsString(), before);
  // Cancel has to take the row out of edit state too, or the next move in the list would still
  // carry the open edit.
  EXPECT_EQ(ds->State(), zef::TDataSetState::dsBrowse);
}

// "Nyomtatás" hands report "SZAMLATUKOR" of the row's year to the report manager; the
// template, run with those variables, prints the year's chart in account order.
TEST_F(ChartWindowTest, PrintHandsTheYearsChartToTheReportWhichListsIt)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  registerstest::ApplyDemoChart(*Controller);
  const QString firm = Value("select CEGNEV from CEGEK").AsString();
  // The report's title begins with this name, so it is set before the print action puts the title
  // together.
  TFirmConfig::Instance().CurrentFirmName = firm;
  std::unique_ptr<Tfrm_SZAMLATUKROK> chart = zef::ZefuiCreateForm<Tfrm_SZAMLATUKROK>();
  ASSERT_TRUE(chart->a_PRINT->isEnabled());
  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  const QString command = QString::fromLatin1(TRegisterReport::CommandName);
  QList<Variant> got;
  // Takes the report manager's place and only keeps the arguments: the report's name, the mode,
  // the title, and then a variable's name followed by its value.
  commands.Register(command, [&got](QList<Variant> &AArgs) {
    got = AArgs;
    return Variant(true);
  });
  chart->a_PRINT->trigger();
  // Removed before the assertions, since one of them may end the test while the handler still
  // refers to a local.
  commands.Unregister(command);
  ASSERT_EQ(got.size(), 5);
  EXPECT_EQ(got[0].AsString(), QStringLiteral("SZAMLATUKOR"));
  EXPECT_EQ(got[1].AsInteger(), TRegisterReport::rmBrowse);
  EXPECT_EQ(got[2].AsString(), firm + QStringLiteral(" számlatükör"));
  ASSERT_EQ(got[3].AsString(), QStringLiteral("IN_UZLETIEV_ID"));
  EXPECT_EQ(got[4].AsInteger(), YearID);

  zef::report::TzefReport report;
  ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/SZAMLATUKOR.xml")));
  // The template reads the program's named statement, so the report prints its rows.
  ASSERT_EQ(report.Template().DataSets.size(), 1u);
  // Simplifying both texts makes differences in line breaks and spacing harmless; only the
  // statement itself has to agree.
  EXPECT_EQ(report.Template().DataSets[0].SQL.simplified(),
            ShellSQLStore().GetSQL(QStringLiteral("szamlatukor_rpt"), QStringLiteral("Szamlatukor")).simplified());
  report.DatabaseController = Controller.get();
  // The variable is set from the arguments the window sent, not from the test's own values, so a
  // wrong name or year would show in the printed rows. It has to be set before the report is
  // prepared.
  report.SetVariable(got[3].AsString(), QString::number(got[4].AsInteger()));
  ASSERT_TRUE(report.PrepareReport());
  const int pages = int(report.PreparedPages().Pages.size());
  ASSERT_GE(pages, 2); // the demo's chart does not fit on one page
  // The page count has been checked by now. Reading the printed text needs an outside tool, so
  // without it the rest is skipped and not reported as a failure.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("szamlatukor.pdf"));
  report.ExportToPdf(pdf);
  QProcess p;
  // The layout option keeps the cells of a table row on one line, and the dash sends the text to
  // standard output.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  // Page pictures are made only when this variable names a folder; no check depends on them.
  const QString screens = qEnvironmentVariable("ORVENA_TEST_SCREENS");
  if (!screens.isEmpty())
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   pdf, screens + QStringLiteral("/szamlatukor_report")});

  const int accounts = Value("select count(*) from SZAMLATUKROK").AsInteger();
  auto name = [this](const char *AFkvsz) {
    return Value(QStringLiteral("select MEGNEVEZES_HU from SZAMLATUKROK where FOKONYVISZAMLA = '%1'")
                     .arg(QString::fromLatin1(AFkvsz))
                     .toUtf8()
                     .constData())
        .AsString();
  };
  // With 3 pages the first one says 1/3 and the last 3/3. The last entry of the list below gets
  // both numbers from one argument, because each occurrence of the same place is filled.
  EXPECT_TRUE(text.contains(QStringLiteral("1/%1").arg(pages)));
  // In reading order: title, firm, headers, the accounts by number, the count, the last page.
  const QStringList order{QStringLiteral("Számlatükör"),
                          firm,
                          QStringLiteral("Főkönyvi szám"),
                          QStringLiteral("ÁFA típus"),
                          QStringLiteral("311"),
                          name("311"),
                          QStringLiteral("Vevő"),
                          QStringLiteral("466"),
                          QStringLiteral("Előzetesen felsz. ÁFA"),
                          QStringLiteral("911"),
                          name("911"),
                          QStringLiteral("Számlák száma: %1").arg(accounts),
                          QStringLiteral("%1/%1").arg(pages)};
  // Each search starts where the last hit ended, so a text that is present but stands too early
  // counts as missing. Account 311, for example, is looked for only after the column headers.
  qsizetype at = 0;
  for (const QString &expected : order) {
    const qsizetype found = text.indexOf(expected, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << expected.toStdString();
    at = found + expected.size();
  }
}

// "Importálás" is offered only while the year's chart is empty; it runs the carry-over
// command for the list's year and the chart, and the list shows what it brought.
TEST_F(ChartWindowTest, ImportRunsTheCarryOverForAnEmptyYearAndShowsItsAccounts)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_SZAMLATUKROK> chart = zef::ZefuiCreateForm<Tfrm_SZAMLATUKROK>();
  zef::TzefDataSet *ds = chart->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Active() && ds->IsEmpty());
  ASSERT_TRUE(chart->a_IMPORT->isEnabled());
  TMainCommandRegistry &commands = TMainCommandRegistry::Instance();
  const QString command = QStringLiteral("Tfrm_ADATATEMELES");
  QList<Variant> got;
  // Takes the carry-over window's place. The account is stored under the year received as the
  // first argument, so it appears in the list only if the window passed its own year.
  commands.Register(command, [&](QList<Variant> &AArgs) {
    got = AArgs;
    Controller->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, "
                                       "JELLEG, MEGNEVEZES_HU, TERMEKFKVSZ, UMODDATE) values (gen_id(GEN_SZAMLATUKOR_ID, "
                                       "1), :C, :Y, '311', 1, 'Belföldi vevők', 0, current_timestamp)"),
                        {QStringLiteral("C"), QStringLiteral("Y")}, {Variant(FirmID), AArgs.value(0)});
    return Variant(true);
  });
  chart->a_IMPORT->trigger();
  commands.Unregister(command);
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0].AsInteger(), YearID);
  EXPECT_EQ(got[1].AsString(), QStringLiteral("idtSzamlatukor"));
  // The test does not refresh the list itself, so the one account shows that the import action
  // did.
  EXPECT_EQ(ds->RecordCount(), 1);
  // The actions are worked out again by hand; the chart now has an account, so the import must no
  // longer be offered.
  chart->seg_MAIN->ValidateActions();
  EXPECT_FALSE(chart->a_IMPORT->isEnabled());
}

// A new event starts without lines, whatever event the list stood on (its lines were
// already read for the detail page): saving it without lines is refused, and the other
// event's lines stay its own.
TEST_F(ChartWindowTest, ANewEventStartsWithoutTheLinesOfTheRowItBeganOn)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddEvent("Meglévő", {"311||100", "|911|100"});
  std::unique_ptr<Tfrm_GAZDASAGIESEMENYEK> list = zef::ZefuiCreateForm<Tfrm_GAZDASAGIESEMENYEK>();
  // Puts the list on the event with two lines, the very row whose lines the new event must not
  // take over.
  ASSERT_TRUE(list->seg_MAIN->DataSet()->Locate(QStringLiteral("MEGNEVEZES"), Variant(QStringLiteral("Meglévő"))));
  int shownLines = -1;
  QString refusal;
  orvena::test::onModal([&](QDialog *d) {
    auto *dialog = qobject_cast<Tfrm_GAZDASAGIESEMENYMOD *>(d);
    ASSERT_NE(dialog, nullptr);
    // Counted before anything is typed, so it shows what the new event opened with.
    shownLines = dialog->gr_TETELEK->Model()->rowCount();
    TypeInto(dialog->Editors[0], QStringLiteral("Új esemény"));
    Choose(dialog->cb_NAPLOTIPUS, QStringLiteral("VEGYES"));
    Choose(dialog->cb_FSZJELLEG, QStringLiteral("Vevő"));
    AnswerInTurn({{"Yes", nullptr}, {"OK", &refusal}});
    // F10 saves like the OK button. The key goes to the widget that has the focus, as it would for
    // the user, and to the dialog itself when none has it.
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F10);
    // The refusal left the typed name in place, so Cancel still has a change to ask about.
    AnswerInTurn({{"Yes", nullptr}});
    dialog->btn_CANCEL->click();
    orvena::test::closeIfStillOpen(d);
  });
  list->a_DB_INSERT->trigger();
  EXPECT_EQ(shownLines, 0);
  EXPECT_EQ(refusal, QStringLiteral("A bizonylat nem rögzíthető, mert legalább egy tételt rögzíteni kell benne!"));
  EXPECT_EQ(Value("select count(*) from GAZDASAGIESEMENYEK where MEGNEVEZES = 'Új esemény'").AsInteger(), 0);
  // A new event that took over the lines in memory could have moved them to itself on saving, so
  // the old event's lines are read from the database as well.
  EXPECT_EQ(EventLines(QStringLiteral("Meglévő")), (QStringList{"311||100.00", "|911|100.00"}));
}
