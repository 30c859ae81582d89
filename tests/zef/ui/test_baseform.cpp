// The base window: parameter files, zoom, close question, keys (offscreen).
#include "uimodaltest.h"
#include "zef/common/serializerxml.h"
#include "zef/ui/zefui_frm_base.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace zef;

namespace zef {
// Exercises the base window through a small derived form and through the plain base class:
// parameter file, zoom, close question, keys and caption. Tfrm_PARAMTEST copies NextParamOptions
// in its constructor, so a test sets that static before it creates a form. In the file tests,
// destroying one form writes its placement and creating the next reads it back, which makes the
// block scopes part of the test. The parameter directory, NextParamOptions and
// ZefuiDisableLoadParameters are shared state that outlives a single form.
class Tfrm_PARAMTEST : public Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit Tfrm_PARAMTEST(QWidget *AOwner = nullptr) : Tzefui_frm_BASE(AOwner)
  {
    // What the form resource would set.
    ZEFProperties()->ParamOptions = NextParamOptions;
    // SetZoom is ignored without this option, so the zoom of 120 in the round-trip test would have
    // no effect.
    ZEFProperties()->Options = {TzefuiOption::doEnableZoomControl};
    // The designed placement: tests that expect the file to be ignored compare against exactly
    // this rectangle.
    setGeometry(100, 80, 400, 300);
  }
  static inline TzefuiParamOptions NextParamOptions;
};
} // namespace zef

namespace {

const TzefuiParamOptions AllParams{TzefuiParamOption::dupActive, TzefuiParamOption::dupAutoLoadParameters,
                                   TzefuiParamOption::dupAutoSaveParameters, TzefuiParamOption::dupSaveWindowPlacement};

// Gives each test its own temporary directory for parameter files, so a file left by one test
// cannot be read by another.
class BaseForm_Parameters : public ::testing::Test
{
protected:
  void SetUp() override { ZefuiDefaultParameterDir = FDir.path() + u'/'; }
  // The expected name is the class name in lower case without its leading T: Tfrm_PARAMTEST gives
  // frm_paramtest.cfg.
  QString FileName() const { return FDir.path() + QStringLiteral("/frm_paramtest.cfg"); }
  QTemporaryDir FDir;
};

TEST_F(BaseForm_Parameters, FileIsWrittenCompressedAndReadBack)
{
  Tfrm_PARAMTEST::NextParamOptions = AllParams;
  {
    // The form must die at the end of this block, because its destruction saves the file opened
    // below.
    auto form = ZefuiCreateForm<Tfrm_PARAMTEST>();
    EXPECT_EQ(form->ZEFProperties()->GetParameterFileName(), FileName());
    form->setGeometry(150, 120, 520, 410);
    // The zoom must not leak into the stored size: the second form expects width 520, not 520 *
    // 1.2 = 624.
    form->ZEFProperties()->SetZoom(120); // stored unzoomed
  }
  QFile f(FileName());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("ZEFZ"));
  const QByteArray xml = ZefzDecode(bytes);
  EXPECT_TRUE(xml.contains("iso-8859-2")) << xml.constData();
  EXPECT_TRUE(xml.contains("FWidth")) << xml.constData();

  auto again = ZefuiCreateForm<Tfrm_PARAMTEST>();
  const QRect g = again->geometry();
  EXPECT_EQ(g, QRect(150, 120, 520, 410));
  // Set when the placement came from the file; it stays false below, where dupSaveWindowPlacement
  // is missing.
  EXPECT_TRUE(again->SetWindowState);
  ASSERT_NE(again->ZEFProperties()->ModuleParameters(), nullptr);
  EXPECT_EQ(again->ZEFProperties()->ModuleParameters()->Width(), 520);
}

TEST_F(BaseForm_Parameters, SwitchesDecideWhetherTheFileIsUsed)
{
  // Without dupActive nothing is read or written.
  Tfrm_PARAMTEST::NextParamOptions = {TzefuiParamOption::dupAutoLoadParameters, TzefuiParamOption::dupAutoSaveParameters};
  // Creating and destroying at once passes both the load and the save point, so one line covers
  // both switches.
  ZefuiCreateForm<Tfrm_PARAMTEST>().reset();
  EXPECT_FALSE(QFile::exists(FileName()));

  Tfrm_PARAMTEST::NextParamOptions = AllParams;
  {
    auto form = ZefuiCreateForm<Tfrm_PARAMTEST>();
    form->setGeometry(10, 20, 333, 222);
  }
  // Read but not placed without dupSaveWindowPlacement.
  Tfrm_PARAMTEST::NextParamOptions = {TzefuiParamOption::dupActive, TzefuiParamOption::dupAutoLoadParameters};
  {
    auto form = ZefuiCreateForm<Tfrm_PARAMTEST>();
    EXPECT_EQ(form->geometry(), QRect(100, 80, 400, 300));
    EXPECT_FALSE(form->SetWindowState);
    // The file was read, since its width 333 is in the parameters, although the window kept its
    // designed 400.
    EXPECT_EQ(form->ZEFProperties()->ModuleParameters()->Width(), 333);
  }
  // Reopening with defaults ignores the file once; the next window reads it again.
  Tfrm_PARAMTEST::NextParamOptions = AllParams;
  // A one-shot switch: creating the next form uses it up and sets it back to false.
  ZefuiDisableLoadParameters = true;
  {
    auto form = ZefuiCreateForm<Tfrm_PARAMTEST>();
    EXPECT_EQ(form->geometry(), QRect(100, 80, 400, 300));
    EXPECT_FALSE(ZefuiDisableLoadParameters);
    // Overwrites the 333 x 222 file. If the old one survived, the next form would open at 10, 20
    // instead of 100, 80.
    form->BeforeDestruction(); // writes the designed placement
  }
  auto next = ZefuiCreateForm<Tfrm_PARAMTEST>();
  EXPECT_EQ(next->geometry(), QRect(100, 80, 400, 300));
}

TEST_F(BaseForm_Parameters, DamagedFileOpensWithTheDefaults)
{
  {
    QFile f(FileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The marker is right but the body is not valid, so the damage shows only once decoding
    // starts. The block closes the file before the form reads it.
    f.write("ZEFZ\x01\x02garbage");
  }
  Tfrm_PARAMTEST::NextParamOptions = AllParams;
  std::unique_ptr<Tfrm_PARAMTEST> form;
  ASSERT_NO_THROW(form = ZefuiCreateForm<Tfrm_PARAMTEST>());
  EXPECT_EQ(form->geometry(), QRect(100, 80, 400, 300));
}

TEST(BaseForm_Zoom, PixelDensityAndTheZoomSwitch)
{
  // The density is 96 * zoom / 100, rounded to nearest: 80 gives 76.8 and so 77, 110 gives 105.6
  // and so 106. Truncating would fail both.
  const std::pair<int, int> cases[] = {{100, 96}, {125, 120}, {150, 144}, {80, 77}, {110, 106}};
  for (auto [zoom, ppi] : cases)
    EXPECT_EQ(TzefuiProperties::ZoomToPPI(zoom), ppi) << zoom;

  Tzefui_frm_BASE form;
  form.Loaded();
  form.ZEFProperties()->SetZoom(150); // zoom control off: ignored
  EXPECT_EQ(form.ZEFProperties()->Zoom(), 100);
  form.ZEFProperties()->Options.Include(TzefuiOption::doEnableZoomControl);
  int before = 0, after = 0;
  // Packs old and new zoom into one number, so a single comparison checks both: 100 to 125 becomes
  // 100125.
  form.ZEFProperties()->OnBeforeZoom = [&](TzefuiProperties *, int o, int n) { before = o * 1000 + n; };
  form.ZEFProperties()->OnAfterZoom = [&](TzefuiProperties *, int o, int n) { after = o * 1000 + n; };
  form.ZEFProperties()->SetZoom(125);
  EXPECT_EQ(before, 100125);
  EXPECT_EQ(after, 100125);
  // Not shown yet: the density waits for the show.
  EXPECT_EQ(form.ZEFProperties()->DelayedPPI(), 120);
  // Showing the form applies the waiting 120 (96 * 1.25) and resets the delayed value to 0.
  form.show();
  EXPECT_EQ(form.CurrentPPI(), 120);
  EXPECT_EQ(form.ZEFProperties()->DelayedPPI(), 0);
}

TEST(BaseForm_Close, QuestionAndDisableClose)
{
  Tzefui_frm_BASE form;
  form.Loaded();
  form.ZEFProperties()->SetDisableCloseForm(true);
  EXPECT_FALSE(form.CloseQuery());
  form.ZEFProperties()->SetDisableCloseForm(false);
  EXPECT_TRUE(form.CloseQuery());
  form.ZEFProperties()->Options.Include(TzefuiOption::doQuestionOnClose);
  form.ZEFProperties()->OnGetCloseQuestion = [](TzefuiProperties *, QString &q) { q = QStringLiteral("Bezárja?"); };
  QString asked;
  // The answer has to be arranged before CloseQuery, which returns only once the question has been
  // answered.
  orvena::test::AnswerMessage(QStringLiteral("No"), &asked);
  EXPECT_FALSE(form.CloseQuery());
  EXPECT_EQ(asked, QStringLiteral("Bezárja?"));
  orvena::test::AnswerMessage(QStringLiteral("Yes"));
  EXPECT_TRUE(form.CloseQuery());
}

TEST(BaseForm_Keys, EnterMovesEscClosesButtonsKeepEnter)
{
  Tzefui_frm_BASE form;
  form.ZEFProperties()->Options = {TzefuiOption::doEnterToNextControl, TzefuiOption::doESCToClose};
  auto *a = new QLineEdit(&form);
  auto *b = new QLineEdit(&form);
  auto *radio = new QRadioButton(&form);
  auto *button = new QPushButton(&form);
  a->setObjectName(QStringLiteral("a"));
  b->setObjectName(QStringLiteral("b"));
  b->move(0, 30);
  radio->move(0, 60);
  button->move(0, 90);
  form.Loaded();
  form.show();
  form.activateWindow();
  a->setFocus();
  // Focus arrives through the event loop after activation, and the key checks below depend on
  // which control has it.
  ASSERT_TRUE(orvena::test::WaitUntil([&] { return a->hasFocus(); }));
  EXPECT_TRUE(form.HandleChildKey(Qt::Key_Return, Qt::NoModifier));
  EXPECT_TRUE(b->hasFocus());
  EXPECT_TRUE(form.HandleChildKey(Qt::Key_Return, Qt::ShiftModifier));
  EXPECT_TRUE(a->hasFocus());
  EXPECT_FALSE(form.HandleChildKey(Qt::Key_Return, Qt::ControlModifier)); // left to the control
  // The object is named "a", so the exclusion list matches names regardless of case. False means
  // Enter is left to the control.
  form.ZEFProperties()->ExcludeFromNextControl = {QStringLiteral("A")};
  EXPECT_FALSE(form.HandleChildKey(Qt::Key_Return, Qt::NoModifier));
  form.ZEFProperties()->ExcludeFromNextControl.clear();
  radio->setFocus();
  EXPECT_TRUE(form.HandleChildKey(Qt::Key_Return, Qt::NoModifier)); // radio buttons move on
  button->setFocus();
  EXPECT_FALSE(form.HandleChildKey(Qt::Key_Return, Qt::NoModifier)); // a button clicks itself
  int childKeys = 0;
  // Marks whatever key it receives as handled but counts only F5. Escape still closes the form
  // below with this handler in place.
  form.ZEFProperties()->OnChildKeyDown = [&](Tzefui_frm_BASE *, int k, Qt::KeyboardModifiers, bool &h) {
    childKeys += k == Qt::Key_F5;
    h = true;
  };
  EXPECT_TRUE(form.HandleChildKey(Qt::Key_F5, Qt::NoModifier));
  EXPECT_EQ(childKeys, 1);
  EXPECT_TRUE(form.HandleChildKey(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_FALSE(form.isVisible());
}

TEST(BaseForm_Caption, ChangesAreReportedOnce)
{
  Tzefui_frm_BASE form;
  QStringList seen;
  form.ZEFProperties()->OnChangeCaption = [&](Tzefui_frm_BASE *, const QString &c) { seen << c; };
  form.SetCaption(QStringLiteral("Számlák"));
  // The same text again raises no second event, so the list keeps one entry.
  form.SetCaption(QStringLiteral("Számlák"));
  EXPECT_EQ(seen, QStringList{QStringLiteral("Számlák")});
  EXPECT_EQ(form.Caption(), QStringLiteral("Számlák"));
}

} // namespace

#include "test_baseform.moc"
