// The simple wizard host: page order, refusals, button captions, duplicate registration.
#include "commonwindowtest.h"

#include "common/ebase_wizard.h"

#include "zef/common/modalresults.h"
#include "zef/ui/zefui_frm_base_create.h"

using namespace orvena::test;

namespace {

// What the pages report to the test: the order of their load and save calls, and in return whether
// page one should refuse to be left.
struct TPageLog
{
  QStringList Calls;
  bool RefuseNext = false;
};
// The wizard creates its pages itself, so the test can't hand them a log; they reach it here. They
// don't check for null, so it must be set before a wizard with these pages is created.
TPageLog *GLog = nullptr;

class TPageOne : public Tframe_WIZARDBASE
{
  Q_OBJECT
public:
  using Tframe_WIZARDBASE::Tframe_WIZARDBASE;
  void LoadParams() override { GLog->Calls << QStringLiteral("load1"); }
  void SaveParams() override { GLog->Calls << QStringLiteral("save1"); }
  void CanNext(bool &Accept) override { Accept = !GLog->RefuseNext; }
  QString GetCaption() override { return QStringLiteral("Bizonylattípus"); }
};

// Overrides neither GetCaption nor CanNext, so the base class's defaults are tested through this
// page.
class TPageTwo : public Tframe_WIZARDBASE
{
  Q_OBJECT
public:
  using Tframe_WIZARDBASE::Tframe_WIZARDBASE;
  void LoadParams() override { GLog->Calls << QStringLiteral("load2"); }
  void SaveParams() override { GLog->Calls << QStringLiteral("save2"); }
  QString GetFinishButtonCaption() override { return QStringLiteral("Befejez"); }
  QString GetNextButtonCaption() override { return QStringLiteral("Tovább"); }
};

// Registers three times but ends up with two pages, as a page type that is already registered is
// not added again.
class TTwoPageWizard : public TEBase_WIZARD
{
  Q_OBJECT
public:
  explicit TTwoPageWizard(QWidget *AOwner = nullptr) : TEBase_WIZARD(AOwner)
  {
    RegisterWizardPage<TPageOne>();
    RegisterWizardPage<TPageTwo>();
    RegisterWizardPage<TPageOne>(); // already there
  }
};

class WizardBase_Pages : public ::testing::Test
{
protected:
  void SetUp() override { GLog = &Log; }
  // Runs after the test body, whose local wizard is gone by then, and before Log is destroyed, so
  // no pointer to a dead log remains.
  void TearDown() override { GLog = nullptr; }
  TPageLog Log;
};

TEST_F(WizardBase_Pages, NextAndBackSaveFirstAndFollowThePagesRefusals)
{
  auto w = zef::ZefuiCreateForm<TTwoPageWizard>();
  ASSERT_EQ(w->PageCount(), 2);
  EXPECT_EQ(w->PageIndex(), 0);
  EXPECT_EQ(w->pnl_CAPTION->text(), QStringLiteral("Bizonylattípus"));
  EXPECT_FALSE(w->btn_BACK->isEnabled());
  EXPECT_TRUE(w->btn_NEXT->isEnabled());
  EXPECT_EQ(w->btn_CANCEL->text(), QStringLiteral("Mégsem"));
  // Page two is registered but not loaded; a page's LoadParams runs when the page is entered.
  EXPECT_EQ(Log.Calls, QStringList{QStringLiteral("load1")});

  Log.RefuseNext = true;
  w->btn_NEXT->click();
  EXPECT_EQ(w->PageIndex(), 0); // refused, but saved already
  EXPECT_EQ(Log.Calls.last(), QStringLiteral("save1"));

  Log.RefuseNext = false;
  w->btn_NEXT->click();
  EXPECT_EQ(w->PageIndex(), 1);
  // The calls are now load1, save1, save1, load2: the refused click left the first save1. Only the
  // last two belong to this click.
  EXPECT_EQ(Log.Calls.mid(Log.Calls.size() - 2), (QStringList{QStringLiteral("save1"), QStringLiteral("load2")}));
  // The last page: Next disabled, its own captions on the host's buttons.
  EXPECT_FALSE(w->btn_NEXT->isEnabled());
  EXPECT_TRUE(w->btn_BACK->isEnabled());
  EXPECT_EQ(w->btn_CANCEL->text(), QStringLiteral("Befejez"));
  EXPECT_EQ(w->btn_NEXT->text(), QStringLiteral("Tovább"));
  EXPECT_EQ(w->btn_BACK->text(), QStringLiteral("<   Előző"));
  // Page two gives no caption of its own, so the default replaces "Bizonylattípus".
  EXPECT_EQ(w->pnl_CAPTION->text(), QStringLiteral("Wizard Page"));
  // The page is not a direct child of pnl_HOST; one widget lies between them.
  EXPECT_EQ(w->ActivePage()->parentWidget()->parentWidget(), w->pnl_HOST);

  w->btn_BACK->click();
  EXPECT_EQ(w->PageIndex(), 0);
  // Going back saves the page being left, then loads page one again, so LoadParams must cope with
  // repeated calls.
  EXPECT_EQ(Log.Calls.mid(Log.Calls.size() - 2), (QStringList{QStringLiteral("save2"), QStringLiteral("load1")}));

  // Cancel saves the page and closes, whatever its caption.
  w->show();
  w->btn_CANCEL->click();
  EXPECT_EQ(Log.Calls.last(), QStringLiteral("save1"));
  EXPECT_FALSE(w->isVisible());
  // The result stays mrCancel although the page was saved, so a caller can't tell from it that
  // nothing was stored.
  EXPECT_EQ(w->result(), zef::mrCancel);
}

TEST_F(WizardBase_Pages, AWizardWithoutPagesShowsTheDefaultCaptionAndNoWayOn)
{
  auto w = zef::ZefuiCreateForm<TEBase_WIZARD>();
  EXPECT_EQ(w->PageCount(), 0);
  // Without pages the index is -1 rather than 0, and ActivePage is null, so callers must check
  // before using it.
  EXPECT_EQ(w->PageIndex(), -1);
  EXPECT_EQ(w->ActivePage(), nullptr);
  EXPECT_EQ(w->pnl_CAPTION->text(), QStringLiteral("Wizard Page"));
  EXPECT_FALSE(w->btn_BACK->isEnabled());
  EXPECT_FALSE(w->btn_NEXT->isEnabled());
}

} // namespace

#include "test_common_wizardbase.moc"
