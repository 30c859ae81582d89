/*
 * Shows the change log as an HTML page in a dialog, with two extras when start-up asked for the
 * window: a box that switches the page off for the next login and a magnifying lens. The request
 * is a flag set before the window is made; the constructor takes it over into FShowOptions and
 * clears it. LoadPage() leaves either the browser or the error label, and the lens is made at the
 * first showing if there is a browser. From then on the viewport's mouse events reach the event
 * filter, which moves or hides the lens.
 */
#include "frm_versionhistory.h"

#include "changelogrenderer.h"

#include "common/appconfig.h"
#include "common/zefcommonapp.h"
#include "shell/dm_main.h"
#include "zef/ui/zefuimodules.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Shared by all windows of the class, because the request is made before the window exists.
bool &StartupRequest()
{
  static bool request = false;
  return request;
}
// The lens is kLensSize wide and half as high, 220 by 110 pixels, and shows a piece of the page
// kLensZoom times smaller each way.
constexpr int kLensSize = 220;
constexpr int kLensZoom = 2;
} // namespace

// Returns a reference to the stored function, so assigning to the result replaces it for the whole
// program. The default tests dm_MAIN at the time of the call and does nothing without it.
std::function<void(int, const QString &)> &Tfrm_VERSIONHISTORY::DisableVersionHistory()
{
  static std::function<void(int, const QString &)> f = [](int AUserID, const QString &AVersion) {
    if (dm_MAIN)
      dm_MAIN->DisableVersionHistory(AUserID, AVersion);
  };
  return f;
}

// The function is called when a window is made, so the program folder is read then and not at
// registration.
std::function<QString()> &Tfrm_VERSIONHISTORY::ChangeLogFile()
{
  static std::function<QString()> f = [] {
    return QDir(TAppconfig::Instance().AppDir).filePath(QStringLiteral("changelog.xml"));
  };
  return f;
}

void Tfrm_VERSIONHISTORY::SetStartupRequest() { StartupRequest() = true; }

void Tfrm_VERSIONHISTORY::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_VERSIONHISTORY>(QStringLiteral("a_HLP_VERSIONHISTORY"), -7000, QString(), true);
}

Tfrm_VERSIONHISTORY::Tfrm_VERSIONHISTORY(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_VERSIONHISTORY"));
  SetCaption(QStringLiteral("Verziótörténet"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
  setSizeGripEnabled(true);
  resize(760, 560);
  // 1.-2.
  FShowOptions = StartupRequest();
  // Cleared at once, so a window opened later from the menu shows the page without the options.
  StartupRequest() = false;
  btn_OK->hide();
  fp_ButtonsLeft->hide();
  btn_CANCEL->setText(QStringLiteral("Bezár"));
  chk_DISABLESHOW =
    new QCheckBox(QStringLiteral("A következő bejelentkezéskor nem kérem a verziótörténet megjelenítését"), pnl_ButtonsBase);
  chk_DISABLESHOW->setObjectName(QStringLiteral("chk_DISABLESHOW"));
  // The cast relies on the base laying out pnl_ButtonsBase with a box layout; another kind of
  // layout there would break this line.
  static_cast<QBoxLayout *>(pnl_ButtonsBase->layout())->insertWidget(0, chk_DISABLESHOW);
  chk_DISABLESHOW->setVisible(FShowOptions);
  auto *l = new QVBoxLayout(pnl_DIALOG);
  l->setContentsMargins(0, 0, 0, 0);
  lb_Error = new QLabel(pnl_DIALOG);
  lb_Error->setObjectName(QStringLiteral("lb_Error"));
  lb_Error->setAlignment(Qt::AlignCenter);
  lb_Error->setWordWrap(true);
  lb_Error->hide();
  l->addWidget(lb_Error);
  FBrowser = nullptr;
  // 3.-4.
  LoadPage(ChangeLogFile()());
  if (FBrowser)
    FBrowser->setFocus();
}

Tfrm_VERSIONHISTORY::~Tfrm_VERSIONHISTORY() = default;

// Creates the browser first and then keeps one of two widgets: on success lb_Error is deleted and
// set to null, on any std::exception the browser is. An empty file name gives an empty page and no
// error. The failure branch uses lb_Error, so the function must not be called again after a
// success.
void Tfrm_VERSIONHISTORY::LoadPage(const QString &AFileName)
{
  try {
    FBrowser = new QTextBrowser(pnl_DIALOG);
    FBrowser->setObjectName(QStringLiteral("FBrowser"));
    FBrowser->setOpenLinks(false); // the page is ours; nothing navigates away from it
    FBrowser->setAcceptDrops(false);
    pnl_DIALOG->layout()->addWidget(FBrowser);
    if (!AFileName.isEmpty())
      FBrowser->setHtml(TChangeLogRenderer::Render(AFileName, zef::common::app::GetAppTitle(),
                                                   zef::common::app::GetVersionHistoryStart()));
    delete lb_Error;
    lb_Error = nullptr;
  } catch (const std::exception &e) {
    // The program's own exceptions carry a QString message; for others what() is read in the local
    // 8-bit encoding.
    const auto *z = dynamic_cast<const zef::Exception *>(&e);
    lb_Error->setText(QStringLiteral("Hiba a verziótörténet megjelenítésekor!\r\n") +
                      (z ? z->Message() : QString::fromLocal8Bit(e.what())));
    lb_Error->show();
    delete FBrowser;
    FBrowser = nullptr;
  }
}

// Both accept() and reject() of QDialog end here, so the switch-off is noticed however the dialog
// is closed. FClosedOnce keeps a second call from reporting it again.
void Tfrm_VERSIONHISTORY::done(int AResult)
{
  if (FShowOptions && !FClosedOnce && chk_DISABLESHOW->isChecked()) {
    FClosedOnce = true;
    DisableVersionHistory()(TAppconfig::Instance().CurrentUserID, TAppconfig::Instance().AppVersion);
  }
  Tfrm_EBASEBUTTONDIALOG::done(AResult);
}

void Tfrm_VERSIONHISTORY::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEBUTTONDIALOG::showEvent(AEvent);
  if (!FShowOptions || FLens || !FBrowser)
    return;
  // The magnifier: a lens over the page that follows the mouse, while the window is at
  // most 1.3 times the size of its first showing.
  FLimit = QSize(int(width() * 1.3), int(height() * 1.3));
  // The lens is made once, at the first showing, as a child of the viewport so that its position
  // uses the same coordinates as the mouse events. If that showing is 760 by 560, the limit above
  // is 988 by 728.
  FLens = new QLabel(FBrowser->viewport());
  FLens->setObjectName(QStringLiteral("img_MAGNIFIER"));
  FLens->setFixedSize(kLensSize, kLensSize / 2);
  FLens->setFrameShape(QFrame::Box);
  // The lens lets the mouse through, otherwise it would take moves away from the viewport when the
  // pointer meets it. Tracking is needed below to get moves with no button pressed.
  FLens->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLens->hide();
  FBrowser->viewport()->setMouseTracking(true);
  FBrowser->viewport()->installEventFilter(this);
}

bool Tfrm_VERSIONHISTORY::MagnifierActive() const
{
  return FLens && width() <= FLimit.width() && height() <= FLimit.height();
}

void Tfrm_VERSIONHISTORY::UpdateLens(const QPoint &APos)
{
  if (!MagnifierActive() || !FBrowser->viewport()->rect().contains(APos)) {
    if (FLens)
      FLens->hide();
    return;
  }
  // The source is 220 / 2 = 110 by 220 / 2 / 2 = 55 pixels around the pointer, scaled up to 220 by
  // 110.
  const QSize source(kLensSize / kLensZoom, kLensSize / 2 / kLensZoom);
  // The lens is a child of the viewport, so it is hidden during the grab; left visible it could
  // appear in its own picture.
  FLens->hide();
  const QPixmap shot = FBrowser->viewport()->grab(QRect(APos - QPoint(source.width() / 2, source.height() / 2), source));
  FLens->setPixmap(shot.scaled(FLens->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  FLens->move(APos + QPoint(16, 16));
  FLens->show();
}

bool Tfrm_VERSIONHISTORY::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // FLens exists here because showEvent() installs the filter after making it. The wheel hides the
  // lens since the page scrolls away under the picture taken earlier. The events are passed on to
  // the base, so the browser still scrolls and selects.
  if (FBrowser && AWatched == FBrowser->viewport()) {
    if (AEvent->type() == QEvent::MouseMove)
      UpdateLens(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
    else if (AEvent->type() == QEvent::Leave || AEvent->type() == QEvent::Wheel)
      FLens->hide();
  }
  return Tfrm_EBASEBUTTONDIALOG::eventFilter(AWatched, AEvent);
}
