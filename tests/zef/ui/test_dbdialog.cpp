// The data-editing dialog over a memory table: post, cancel, questions, required fields,
// view mode (offscreen).
#include "uimodaltest.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefrequiredfields.h"
#include "zef/ui/zefui_frm_basedbdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <vector>

using namespace zef;

namespace zef {
// A partner edit dialog as a module would design it.
class Tfrm_PARTNER_EDIT : public Tzefui_frm_BASEDBDIALOG
{
  Q_OBJECT
public:
  // The editors sit on Panel and Button sits inside NameEdit, which gives the view mode test
  // nested controls to look at. Every control has a Qt parent that deletes it, so the members are
  // plain pointers.
  explicit Tfrm_PARTNER_EDIT(QWidget *AOwner = nullptr) : Tzefui_frm_BASEDBDIALOG(AOwner)
  {
    Panel = new QWidget(this);
    NameEdit = new TzefDBEdit(Panel);
    CityEdit = new TzefDBEdit(Panel);
    Caption = new QLabel(QStringLiteral("&Név:"), Panel);
    // The buddy link ties the caption to its editor. The required-field message takes its name
    // from it, with "&Név:" reduced to "Név".
    Caption->setBuddy(NameEdit);
    Active = new QCheckBox(Panel);
    Button = new QToolButton(NameEdit);
    DBProperties()->DockableControl = Panel;
    DBProperties()->SetDBOptions({TzefuiDBOption::dudAutoTransaction, TzefuiDBOption::dudQuestionOnCancel});
  }
  QWidget *Panel;
  TzefDBEdit *NameEdit, *CityEdit;
  QLabel *Caption;
  QCheckBox *Active;
  QToolButton *Button;
};
} // namespace zef

namespace {

// The table and its source belong to the fixture, while the dialogs are locals of the tests. A
// dialog is therefore destroyed before the data its editors are bound to.
class DBDialog_MemTable : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Table.Name = QStringLiteral("PARTNEREK");
    Table.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
    // The last argument makes NEV a required field. VAROS is left without it, so the tests can
    // compare a marked editor with an unmarked one.
    Table.AddField(QStringLiteral("NEV"), TzefFieldType::ftString, 40, true);
    Table.AddField(QStringLiteral("VAROS"), TzefFieldType::ftString, 40);
    Table.Open();
    Table.AppendRecord({Variant(1), Variant(QStringLiteral("Kovács Kft.")), Variant(QStringLiteral("Pécs"))});
    Table.First();
    Source.SetDataSet(&Table);
  }
  // The caller owns the dialog returned. Table is the first data set added, which makes it the
  // main one.
  std::unique_ptr<Tfrm_PARTNER_EDIT> Open(TzefuiDialogMode AMode = TzefuiDialogMode::dmEdit)
  {
    auto d = Tzefui_frm_BASEDBDIALOG::CreateDialog<Tfrm_PARTNER_EDIT>(nullptr, AMode);
    d->NameEdit->Bind(&Source, QStringLiteral("NEV"));
    d->CityEdit->Bind(&Source, QStringLiteral("VAROS"));
    d->DBProperties()->_AddDataSet(&Table);
    return d;
  }
  // QLineEdit emits textEdited for the user's own edits but not for setText, so the signal is
  // emitted by hand to imitate typing.
  void Type(QLineEdit *AEdit, const QString &AText)
  {
    AEdit->setText(AText);
    emit AEdit->textEdited(AText);
  }
  TzefMemTable Table;
  TzefDataSource Source;
};

// Two dialogs work on the same table in turn. The first stores a new name, the second drops a new
// city, so the row must end with the first change and without the second.
TEST_F(DBDialog_MemTable, OkPostsTheEditAndCancelRollsItBack)
{
  auto d = Open();
  EXPECT_EQ(d->DBProperties()->DialogMode(), TzefuiDialogMode::dmEdit);
  EXPECT_EQ(ZefuiNextDialogMode, TzefuiDialogMode::dmView); // taken and reset
  EXPECT_EQ(d->DBProperties()->MainDataset(), &Table);
  EXPECT_EQ(d->DBProperties()->GetDataSet(QStringLiteral("partnerek")), &Table);
  EXPECT_EQ(d->NameEdit->text(), QStringLiteral("Kovács Kft."));
  Type(d->NameEdit, QStringLiteral("Szabó Bt."));
  // No Edit call was made: typing into the bound editor put the table into edit state.
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  int sent = 0;
  QStringList order;
  d->DBProperties()->OnSendDialogEvent = [&](TzefuiDBDialogProperties *) { ++sent; };
  // The four handlers append to one list, which shows that the post is finished before the commit
  // begins. The commit events come even though a memory table has no server behind it.
  d->DBProperties()->OnBeforePost = [&](Tzefui_frm_BASE *, TzefDataSet *) { order << QStringLiteral("beforepost"); };
  d->DBProperties()->OnAfterPost = [&](Tzefui_frm_BASE *, TzefDataSet *) { order << QStringLiteral("afterpost"); };
  d->DBProperties()->OnBeforeCommit = [&](Tzefui_frm_BASE *, TzefDataSet *) { order << QStringLiteral("beforecommit"); };
  d->DBProperties()->OnAfterCommit = [&](Tzefui_frm_BASE *, TzefDataSet *) { order << QStringLiteral("aftercommit"); };
  d->show();
  // 1 is QDialog::Accepted, the same result the OK path gives.
  d->done(1);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.FieldValues(QStringLiteral("NEV")).AsString(), QStringLiteral("Szabó Bt."));
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(order, (QStringList{"beforepost", "afterpost", "beforecommit", "aftercommit"}));

  // A second dialog: the change is cancelled, with the question answered Yes.
  auto second = Open();
  Type(second->CityEdit, QStringLiteral("Győr"));
  second->show();
  QString asked;
  // The answer has to be waiting before reject is called, because the question is modal and reject
  // does not return until it is closed.
  orvena::test::AnswerMessage(QStringLiteral("Yes"), &asked);
  second->reject();
  EXPECT_EQ(asked, QStringLiteral("Valóban kilép rögzítés nélkül?"));
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(Table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table.FieldValues(QStringLiteral("VAROS")).AsString(), QStringLiteral("Pécs"));
}

// Answers No to the post question and then to the cancel question; after each the dialog must stay
// open and the edit must stay pending.
TEST_F(DBDialog_MemTable, QuestionsCanKeepTheDialogOpen)
{
  auto d = Open();
  d->DBProperties()->SetDBOptions({TzefuiDBOption::dudAutoTransaction, TzefuiDBOption::dudQuestionOnPost,
                                   TzefuiDBOption::dudQuestionOnCancel});
  // From here on the option set is locked. The empty set passed next is ignored, as the check for
  // dudQuestionOnPost shows.
  d->DBProperties()->DBOptionsActive = true;
  d->DBProperties()->SetDBOptions({}); // locked after loading
  EXPECT_TRUE(d->DBProperties()->DBOptions().Contains(TzefuiDBOption::dudQuestionOnPost));
  Type(d->NameEdit, QStringLiteral("Új név"));
  d->show();
  QString asked;
  orvena::test::AnswerMessage(QStringLiteral("No"), &asked);
  // F10 is OK, post question included.
  bool handled = false;
  // The key handler is called directly, so no keyboard focus is needed. The flag comes back true
  // although the answer was No: the key was used, even if nothing was posted.
  d->ChildKeyDown(Qt::Key_F10, Qt::NoModifier, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(asked, QStringLiteral("Valóban rögzíti az adatokat?"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  orvena::test::AnswerMessage(QStringLiteral("No"), &asked);
  d->reject();
  EXPECT_TRUE(d->isVisible()); // "No" to leaving without saving
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  // A handler that takes F10 leaves nothing more to do.
  d->DBProperties()->OnChildKeyDown = [](Tzefui_frm_BASE *, int, Qt::KeyboardModifiers, bool &h) { h = true; };
  handled = false;
  // With the flag set by the handler, the dialog's own F10 action is skipped. No answer is
  // prepared here, because no question should come.
  d->ChildKeyDown(Qt::Key_F10, Qt::NoModifier, handled);
  EXPECT_TRUE(d->isVisible());
  // Drops the typed name, so the Edit that follows opens an unmodified record. With the change
  // still pending, reject would ask again.
  d->DBProperties()->CancelDataSets();
  // Unmodified: Esc closes without a question (no dialog appears to answer).
  Table.Edit();
  d->reject();
  EXPECT_FALSE(d->isVisible());
}

// Two separate states are followed: an editor is marked while its field is required, and framed
// while it is also empty. The test goes from filled to emptied, through a refused post, to a
// requirement that is taken away.
TEST_F(DBDialog_MemTable, RequiredFieldStopsThePostAndEditorsAreMarked)
{
  auto d = Open();
  QString reported;
  // The handler is given the field name NEV, whereas the message to the user uses the caption.
  d->DBProperties()->OnRequiredError = [&](Tzefui_frm_BASE *, TzefDataSet *, const QString &t) { reported = t; };
  d->show();
  EXPECT_TRUE(TzefRequiredFields::IsMarked(d->NameEdit));
  EXPECT_FALSE(TzefRequiredFields::IsMarked(d->CityEdit));
  // The frame shows only while the required editor is empty.
  EXPECT_FALSE(TzefRequiredFields::IsFramed(d->NameEdit)) << "a filled required field is not framed";
  EXPECT_TRUE(d->NameEdit->styleSheet().isEmpty()) << d->NameEdit->styleSheet().toStdString();
  Type(d->NameEdit, QString());
  EXPECT_TRUE(TzefRequiredFields::IsFramed(d->NameEdit));
  // The frame is drawn through the editor's style sheet, so the sheet is empty without a frame and
  // contains the required colour with one.
  EXPECT_TRUE(d->NameEdit->styleSheet().contains(TzefRequiredFields::RequiredColor.name()));
  EXPECT_FALSE(TzefRequiredFields::IsFramed(d->CityEdit));
  // Emptied text is stored as null, not as an empty string, and null is what the required check
  // refuses.
  EXPECT_TRUE(Table.FieldByName(QStringLiteral("NEV")).IsNull());
  // Moves the focus away first. Otherwise the later focus check would pass even if the refusal did
  // nothing.
  d->CityEdit->setFocus();
  // The refusal names the field by its editor's caption and puts the focus on the editor.
  QString message;
  orvena::test::AnswerMessage(QStringLiteral("OK"), &message);
  d->done(1);
  EXPECT_EQ(reported, QStringLiteral("NEV"));
  EXPECT_EQ(message.toStdString(), "A(z) \"Név\" mező megadása kötelező!");
  EXPECT_EQ(d->focusWidget(), d->NameEdit);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  // The refused post must leave the data change events switched on, because the user goes on
  // editing in the same dialog.
  EXPECT_TRUE(d->DBProperties()->IsDataChangeEventEnabled());
  // Ends the requirement and the frame, but the editor stays in the remembered list until it is
  // destroyed.
  TzefRequiredFields::RemoveRequiredControl(d->NameEdit);
  EXPECT_FALSE(TzefRequiredFields::IsMarked(d->NameEdit));
  EXPECT_FALSE(TzefRequiredFields::IsFramed(d->NameEdit)) << "an editor no longer required loses its frame";
  EXPECT_TRUE(TzefRequiredFields::IsRemembered(d->NameEdit));
  d->DBProperties()->CancelAndRollbackDataSets();
  EXPECT_EQ(Table.FieldValues(QStringLiteral("NEV")).AsString(), QStringLiteral("Kovács Kft."));
  // The list is shared by all dialogs, so the count is compared before and after the dialog is
  // freed and not with a fixed number.
  const int remembered = TzefRequiredFields::RememberedCount();
  d.reset();
  EXPECT_LT(TzefRequiredFields::RememberedCount(), remembered); // freed editors leave the list
}

// A value the field refuses while it is being typed ("-" of a number) waits for the user to
// leave the editor; only then is the refusal shown, once.

// Each kind of editor: framed while empty, unframed once something is typed or chosen,
// framed again when cleared; a composite editor follows the editor inside it.
TEST(RequiredFields, TheFrameFollowsWhetherTheEditorIsEmpty)
{
  QWidget host;
  auto *line = new QLineEdit(&host);
  auto *combo = new QComboBox(&host);
  // The first entry is empty, so index 0 is the empty state of the combo and index 1 the filled
  // one.
  combo->addItems({QString(), QStringLiteral("HUF")});
  auto *memo = new QPlainTextEdit(&host);
  // The outer widget is the one marked as required, while the text goes into the line edit inside
  // it.
  auto *composite = new QWidget(&host);
  auto *inner = new QLineEdit(composite);
  struct TCase
  {
    const char *name;
    QWidget *editor;
    // The lambdas refer to the local widget pointers, so the cases may be used only within this
    // test.
    std::function<void()> fill, clear;
  };
  const std::vector<TCase> cases{
      {"line", line, [&] { line->setText(QStringLiteral("x")); }, [&] { line->clear(); }},
      {"combo", combo, [&] { combo->setCurrentIndex(1); }, [&] { combo->setCurrentIndex(0); }},
      {"memo", memo, [&] { memo->setPlainText(QStringLiteral("x")); }, [&] { memo->clear(); }},
      {"composite", composite, [&] { inner->setText(QStringLiteral("x")); }, [&] { inner->clear(); }},
  };
  for (const TCase &c : cases) {
    TzefRequiredFields::AddRequiredControl(c.editor);
    // All four editors start empty, so the frame has to appear with the marking itself, before any
    // change signal.
    EXPECT_TRUE(TzefRequiredFields::IsFramed(c.editor)) << c.name;
    c.fill();
    EXPECT_FALSE(TzefRequiredFields::IsFramed(c.editor)) << c.name;
    EXPECT_TRUE(c.editor->styleSheet().isEmpty()) << c.name;
    EXPECT_TRUE(TzefRequiredFields::IsMarked(c.editor)) << c.name << ": still required";
    c.clear();
    EXPECT_TRUE(TzefRequiredFields::IsFramed(c.editor)) << c.name;
    // Marked a second time: watched once, framed as before.
    TzefRequiredFields::AddRequiredControl(c.editor);
    c.fill();
    EXPECT_FALSE(TzefRequiredFields::IsFramed(c.editor)) << c.name;
    // The requirement is removed while the editor is filled. The clear that follows would bring
    // the frame back if the editor were still being watched.
    TzefRequiredFields::RemoveRequiredControl(c.editor);
    c.clear();
    EXPECT_FALSE(TzefRequiredFields::IsFramed(c.editor)) << c.name << ": no longer required";
  }
}

// Takes one numeric editor through "-", "-5" and "-5x". Refused text makes the field null but
// stays in the editor, and the message is held back until the editor is left.
TEST_F(DBDialog_MemTable, AHalfTypedValueIsJudgedWhenTheEditorIsLeft)
{
  TzefDBEdit id;
  id.Bind(&Source, QStringLiteral("ID"));
  QStringList shown;
  QTimer watch; // any message while typing is a fault: recorded and closed
  // A message box would block the test in its own event loop, where this timer still fires. It
  // notes the text of the label named Message and closes the box, so the test can go on and count.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
      if (auto *m = d->findChild<QLabel *>(QStringLiteral("Message"))) {
        shown << m->text();
        d->done(1);
      }
  });
  watch.start(5);
  Type(&id, QStringLiteral("-"));
  EXPECT_TRUE(Table.FieldByName(QStringLiteral("ID")).IsNull()) << "no stale value while the text is refused";
  EXPECT_EQ(id.text(), QStringLiteral("-"));
  Type(&id, QStringLiteral("-5"));
  EXPECT_EQ(Table.FieldByName(QStringLiteral("ID")).AsInteger(), -5);
  Type(&id, QStringLiteral("-5x"));
  // A message opened during typing would already be in the list, since Type could not have
  // returned before the timer closed it.
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
  emit id.editingFinished();
  // Gives a message that was queued, not opened straight from the signal, the chance to appear
  // before the count.
  QApplication::processEvents();
  EXPECT_EQ(shown.size(), 1) << "the refusal is shown once the editor is left";
  // "-5x" had left the field null, so showing the field again means an empty editor, not the
  // earlier -5.
  EXPECT_EQ(id.text(), QString()) << "the editor shows the field again";
  Table.Cancel();
}

// dpmNew stores the record and at once opens another insert, so one dialog can take several
// records in a row.
TEST_F(DBDialog_MemTable, PostForNewRecordStartsTheNextOne)
{
  auto d = Open();
  Table.Append();
  Table.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
  Type(d->NameEdit, QStringLiteral("Második Zrt."));
  ASSERT_TRUE(d->DBProperties()->PostDataSets(TzefDBPostMode::dpmNew));
  EXPECT_EQ(Table.State(), TDataSetState::dsInsert);
  EXPECT_EQ(d->DBProperties()->StartingDBState(), TDataSetState::dsInsert);
  // Called directly to show the change of the starting state: it is still dsInsert after the post
  // and becomes dsEdit here.
  d->AfterCommit();
  EXPECT_EQ(d->DBProperties()->StartingDBState(), TDataSetState::dsEdit);
  // Discards the insert that dpmNew opened. What remains is the fixture's row and the one posted,
  // hence two records.
  d->DBProperties()->CancelDataSets();
  EXPECT_EQ(Table.RecordCount(), 2);
}

TEST_F(DBDialog_MemTable, ViewModeIsReadOnlyAndQuiet)
{
  auto d = Open(TzefuiDialogMode::dmView);
  EXPECT_FALSE(d->NameEdit->isEnabled());
  EXPECT_FALSE(d->Button->isEnabled());
  EXPECT_FALSE(d->Active->isEnabled());
  // The label and the panel stay enabled. A disabled panel would also disable everything on it, so
  // view mode has to act on the single editors.
  EXPECT_TRUE(d->Caption->isEnabled());
  EXPECT_TRUE(d->Panel->isEnabled());
  d->show();
  // NEV is still a required field, but nothing can be typed here, so its editor carries no mark.
  EXPECT_FALSE(TzefRequiredFields::IsMarked(d->NameEdit));
  // Editing the table from outside must not switch on the dialog's reaction to data changes in
  // view mode.
  Table.Edit();
  EXPECT_FALSE(d->DBProperties()->IsDataChangeEventEnabled());
  Table.Cancel();
}

} // namespace

#include "test_dbdialog.moc"
