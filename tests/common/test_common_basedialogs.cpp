// The program's base dialogs and edit dialogs, and how the user's window settings reach
// them.
#include "commonwindowtest.h"

#include "common/commonformhelpers.h"
#include "common/editorvalidation.h"
#include "common/frm_basedbpagecontroldialog.h"
#include "common/frm_basedbpaneldialog.h"
#include "common/frm_ebasebuttondialog.h"

#include "zef/common/modalresults.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QLineEdit>

using namespace zef;
using namespace orvena::test;

namespace {

// A register dialog that keeps its own post and cancel questions.
class TOwnQuestionsDialog : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  // CreateDialog builds the dialog through this constructor with AOwner, which the tests leave
  // null, so their own pointer owns the dialog.
  explicit TOwnQuestionsDialog(QWidget *AOwner = nullptr) : Tfrm_EBASEDBPANELDIALOG(AOwner)
  {
    // With this flag set the user's ConfirmPost and ConfirmCancel do not reach the dialog. The
    // fourth case below turns both settings off and still expects both questions.
    DBProperties()->DBOptionsActive = true;
  }
};

class BaseDialogs_Config : public ::testing::Test
{
protected:
  // A fixture member, so each TEST_F gets its own object. Within one test it lives across the
  // loop, which is why every case sets what it depends on again.
  TestWindowConfig Settings;
};

TEST_F(BaseDialogs_Config, PostAndCancelQuestionsFollowTheSettingsUnlessTheDialogKeepsItsOwn)
{
  struct Case { bool confirmPost, confirmCancel, ownQuestions, expectPost, expectCancel; };
  // Row two: ConfirmPost is off, ConfirmCancel is on and the dialog keeps no questions of its own,
  // so dudQuestionOnPost must be missing and dudQuestionOnCancel present.
  const Case cases[] = {
    {true, true, false, true, true},
    {false, true, false, false, true},
    {true, false, false, true, false},
    {false, false, true, true, true}, // DBOptionsActive: the designed options stay
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.confirmPost << c.confirmCancel << c.ownQuestions);
    // The settings are written before CreateDialog, as the options are read right after creation
    // and nothing applies the settings a second time.
    Settings.Config.ConfirmPost = c.confirmPost;
    Settings.Config.ConfirmCancel = c.confirmCancel;
    std::unique_ptr<Tfrm_BASEDBDIALOG> d;
    if (c.ownQuestions)
      d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<TOwnQuestionsDialog>(nullptr, TzefuiDialogMode::dmEdit);
    else
      d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_EBASEDBPANELDIALOG>(nullptr, TzefuiDialogMode::dmEdit);
    const TzefuiDBOptions o = d->DBProperties()->DBOptions();
    EXPECT_EQ(o.Contains(TzefuiDBOption::dudQuestionOnPost), c.expectPost);
    EXPECT_EQ(o.Contains(TzefuiDBOption::dudQuestionOnCancel), c.expectCancel);
    // No setting governs these two, so they are expected in all four cases, whichever questions
    // are switched off.
    EXPECT_TRUE(o.Contains(TzefuiDBOption::dudAutoTransaction));
    EXPECT_TRUE(o.Contains(TzefuiDBOption::dudRefreshAfterCommit));
  }
}

TEST_F(BaseDialogs_Config, EscAndEnterFollowTheFormOptionsBitByBit)
{
  struct Case { bool esc, enter; };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.esc << c.enter);
    // The set is emptied first because Settings outlives the iteration. Without this the Esc
    // option of the first case would still be there in the second, which expects it off.
    Settings.Config.FormOptions = {};
    if (c.esc)
      Settings.Config.FormOptions.Include(::TzefuiOption::doESCToClose);
    if (c.enter)
      Settings.Config.FormOptions.Include(::TzefuiOption::doEnterToNextControl);
    auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_EBASEDBPAGECONTROLDIALOG>(nullptr,
                                                                                          TzefuiDialogMode::dmView);
    const zef::TzefuiOptions o = d->DBProperties()->Options;
    EXPECT_EQ(o.Contains(zef::TzefuiOption::doESCToClose), c.esc);
    EXPECT_EQ(o.Contains(zef::TzefuiOption::doEnterToNextControl), c.enter);
    // Zoom stays on even when FormOptions is empty, so it does not depend on the user's settings.
    EXPECT_TRUE(o.Contains(zef::TzefuiOption::doEnableZoomControl));
    EXPECT_EQ(d->DBProperties()->DialogMode(), TzefuiDialogMode::dmView);
  }
}

TEST_F(BaseDialogs_Config, ThePageControlDialogStartsOnItsGeneralPage)
{
  auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_EBASEDBPAGECONTROLDIALOG>(nullptr, TzefuiDialogMode::dmEdit);
  // An assertion rather than an expectation, since the checks below speak of page 0 and make no
  // sense without it.
  ASSERT_EQ(d->pc_DBDIALOG->count(), 1);
  EXPECT_EQ(d->pc_DBDIALOG->tabText(0), QStringLiteral("Általános"));
  EXPECT_EQ(d->pc_DBDIALOG->currentWidget(), d->ts_DEFAULT);
  EXPECT_EQ(d->DBProperties()->DockableControl, d->pc_DBDIALOG);
  EXPECT_EQ(d->btn_OK->text(), QStringLiteral("Rögzít"));
  EXPECT_EQ(d->DBProperties()->FocusExecuteButton, d->btn_OK);
  // False by default, which is what lets the user's post and cancel settings through, unlike in
  // TOwnQuestionsDialog.
  EXPECT_FALSE(d->DBProperties()->DBOptionsActive);
}

TEST(BaseDialogs_Fit, ATallDialogIsShrunkToTheWorkAreaWithAScrollRange)
{
  // An expectMin of -1 means that no exact minimum is checked. An expectRange of 0 means that
  // scrolling stays off.
  struct Case { int height, minHeight, workArea, expectHeight, expectMin, expectRange; };
  // Row two: a 900 high dialog with a minimum of 800 has to fit into 700. Height and minimum both
  // become 700, and the scroll range keeps the original 900 so that all the content can be
  // reached. In the last row a height equal to the work area counts as fitting.
  const Case cases[] = {
    {900, 0, 700, 700, -1, 900},
    {900, 800, 700, 700, 700, 900}, // the minimum height gives way
    {600, 0, 700, 600, -1, 0},      // fits: nothing changes
    {700, 0, 700, 700, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.height);
    auto d = ZefuiCreateForm<Tfrm_BASEDBPANELDIALOG>();
    // Set before the resize because Qt holds a widget's size at or above its minimum. For the same
    // reason FitToWorkArea has to lower an 800 minimum to reach 700.
    d->setMinimumHeight(c.minHeight);
    d->resize(400, c.height);
    // Makes sure the case starts from the height in its row, since the expected scroll range is
    // derived from it.
    ASSERT_EQ(d->height(), c.height);
    d->FitToWorkArea(c.workArea);
    EXPECT_EQ(d->height(), c.expectHeight);
    if (c.expectMin >= 0) {
      EXPECT_EQ(d->minimumHeight(), c.expectMin);
    }
    // Covers the rows without an exact minimum too: a larger minimum would push the dialog past
    // the work area again.
    EXPECT_LE(d->minimumHeight(), c.workArea);
    EXPECT_EQ(d->VertScrollRange(), c.expectRange);
    EXPECT_EQ(d->ScrollingOn(), c.expectRange > 0);
  }
}

TEST(BaseDialogs_Validate, TheMessageTakesTheValueUnlessCancelHasTheFocus)
{
  auto d = ZefuiCreateForm<Tfrm_BASEDBPANELDIALOG>();
  EXPECT_FALSE(EditorValidationFlag()); // creating the dialog clears it
  auto *edit = new QLineEdit(d->pnl_DBDIALOG);
  d->show();
  // Qt gives keyboard focus only within the active window, and ValidateControl's answer depends on
  // which control has it.
  QApplication::setActiveWindow(d.get());
  QString text;
  edit->setFocus();
  // The value replaces %s and the doubled percent sign becomes a single one, so the format follows
  // printf rules.
  EXPECT_TRUE(d->ValidateControl(QStringLiteral("12a"), QStringLiteral("Hibás szám: \"%s\" (100%%)"), text));
  EXPECT_EQ(text, QStringLiteral("Hibás szám: \"12a\" (100%)"));
  // Taking the flag also clears it, as the next line shows.
  EXPECT_TRUE(TakeEditorValidationFlag());
  EXPECT_FALSE(EditorValidationFlag());

  d->btn_CANCEL->setFocus();
  // The focus change may need the event loop. Calling ValidateControl before it has arrived would
  // test the edit case again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->btn_CANCEL->hasFocus(); }, 2000));
  // A marker text, to show that a false result leaves the output parameter untouched.
  text = QStringLiteral("unchanged");
  EXPECT_FALSE(d->ValidateControl(QStringLiteral("12a"), QStringLiteral("Hibás: %s"), text));
  EXPECT_EQ(text, QStringLiteral("unchanged"));
  EXPECT_TRUE(EditorValidationFlag()); // the flag is set either way
  // The flag does not belong to the dialog, so it is lowered here to keep it from reaching later
  // tests.
  ClearEditorValidationFlag();
  d->hide();
}

TEST(BaseDialogs_Plain, TheButtonDialogAnswersOkAndCancelAndAppearsOnActivation)
{
  for (bool ok : {true, false}) {
    auto d = ZefuiCreateForm<Tfrm_EBASEBUTTONDIALOG>();
    // The dialog is created fully transparent and turns opaque only once it is shown and
    // activated.
    EXPECT_EQ(d->windowOpacity(), 0.0);
    const zef::TzefuiOptions o = d->ZEFProperties()->Options;
    EXPECT_TRUE(o.Contains(zef::TzefuiOption::doESCToClose));
    EXPECT_TRUE(o.Contains(zef::TzefuiOption::doEnterToNextControl));
    EXPECT_TRUE(o.Contains(zef::TzefuiOption::doEnableZoomControl));
    EXPECT_TRUE(d->ZEFProperties()->ParamOptions.IsEmpty());
    EXPECT_EQ(d->btn_OK->text(), QStringLiteral("Rendben"));
    EXPECT_EQ(d->btn_CANCEL->text(), QStringLiteral("Mégsem"));
    // Starts at a value no window can have, so the last check fails if the modal handler never
    // ran.
    double opacityWhenShown = -1;
    // Has to be registered before exec, which blocks until the dialog closes. The handler waits
    // for full opacity, then clicks the button that ends exec.
    onModal([&](QDialog *shown) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown->windowOpacity() == 1.0; }, 2000));
      opacityWhenShown = shown->windowOpacity();
      (ok ? d->btn_OK : d->btn_CANCEL)->click();
    });
    EXPECT_EQ(d->exec(), ok ? mrOk : mrCancel);
    EXPECT_EQ(opacityWhenShown, 1.0);
  }
}

} // namespace

#include "test_common_basedialogs.moc"
