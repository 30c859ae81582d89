// Windows open at a size that fits the screen; a stored placement is kept only where it fits.
#include "zef/ui/zefui_frm_base.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zef;

namespace zef {
// A form that loads and saves its parameters and placement. A test chooses its starting geometry
// through NextGeometry before creating it.
class Tfrm_FITTEST : public Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit Tfrm_FITTEST(QWidget *AOwner = nullptr) : Tzefui_frm_BASE(AOwner)
  {
    ZEFProperties()->ParamOptions = {TzefuiParamOption::dupActive, TzefuiParamOption::dupAutoLoadParameters,
                                     TzefuiParamOption::dupAutoSaveParameters,
                                     TzefuiParamOption::dupSaveWindowPlacement};
    // Sets the form's own geometry first; a stored placement that fits the screen replaces it
    // afterwards, and one that does not leaves it as it is.
    setGeometry(NextGeometry);
  }
  // Shared by all forms of the class and read once, in the constructor; a later change does not
  // move a form that exists.
  static inline QRect NextGeometry{60, 40, 300, 200};
};
} // namespace zef

namespace {

TEST(WindowFit, AWindowLargerThanTheScreenIsShownInsideIt)
{
  QTemporaryDir dir; // no stored placement
  const QString old = ZefuiDefaultParameterDir;
  ZefuiDefaultParameterDir = dir.path() + u'/';
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  // 300 wider and 200 higher than the free area, so no position could make it fit.
  Tfrm_FITTEST::NextGeometry = QRect(free.left() + 50, free.top() + 40, free.width() + 300, free.height() + 200);
  auto form = ZefuiCreateForm<Tfrm_FITTEST>();
  form->show();
  // Lets the pending show and resize events run before the geometry is read.
  QApplication::processEvents();
  EXPECT_TRUE(free.contains(form->geometry())) << form->geometry().width() << "x" << form->geometry().height();
  // One that fits keeps its own size and place.
  Tfrm_FITTEST::NextGeometry = QRect(free.left() + 20, free.top() + 30, free.width() / 2, free.height() / 2);
  auto small = ZefuiCreateForm<Tfrm_FITTEST>();
  small->show();
  QApplication::processEvents();
  EXPECT_EQ(small->geometry(), Tfrm_FITTEST::NextGeometry);
  ZefuiDefaultParameterDir = old;
}

TEST(WindowFit, AStoredPlacementOffTheScreenIsNotTaken)
{
  QTemporaryDir dir;
  const QString old = ZefuiDefaultParameterDir;
  ZefuiDefaultParameterDir = dir.path() + u'/';
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect own(free.left() + 10, free.top() + 10, 300, 200);
  Tfrm_FITTEST::NextGeometry = own;
  {
    auto form = ZefuiCreateForm<Tfrm_FITTEST>();
    // The left edge lies 500 beyond the right edge of the screen. The placement is stored when the
    // form goes out of scope.
    form->setGeometry(free.right() + 500, free.top() + 10, 400, 300); // on a monitor that is gone
  }
  {
    auto again = ZefuiCreateForm<Tfrm_FITTEST>();
    EXPECT_EQ(again->geometry(), own);
  }
  {
    auto form = ZefuiCreateForm<Tfrm_FITTEST>();
    // All four values differ from those in own, so the check below can pass only with the stored
    // placement.
    form->setGeometry(free.left() + 30, free.top() + 20, 320, 240);
  }
  auto kept = ZefuiCreateForm<Tfrm_FITTEST>();
  EXPECT_EQ(kept->geometry(), QRect(free.left() + 30, free.top() + 20, 320, 240));
  ZefuiDefaultParameterDir = old;
}

} // namespace

#include "test_windowfit.moc"
