/*
 * Covers a window with a tinted layer and a running dot indicator while work goes on, optionally
 * only after a delay. Show either opens the display at once or notes the start time, and then the
 * timer or a call to Process opens it through CheckDelay. OpenDisplay disables the covered form
 * and builds the overlay, the indicator form and the info label; CloseDisplay takes them down in
 * reverse and enables the form again. The indicator control is reused between displays, so it must
 * be detached before its parent is deleted.
 */
#include "zefactivityindicator.h"

#include "zefui_frm_basecustomhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

namespace zef {

namespace {

// Value of a control's "Tag" property that leaves its rectangle clear in the shadow image.
constexpr int kUntintedTag = -100;

// The tinted layer over the covered form: it paints the shadow image and takes no input
// of its own (the form under it is disabled anyway).
class TOverlayForm : public QWidget
{
public:
  explicit TOverlayForm(QWidget *ACovered) : QWidget(ACovered)
  {
    setObjectName(QStringLiteral("OVERLAYNOSKIN"));
    setCursor(Qt::ForbiddenCursor);
    setFocusPolicy(Qt::NoFocus);
    // Only the half-transparent image is painted, so the form below shows through.
    setAttribute(Qt::WA_NoSystemBackground);
  }
  QImage Bitmap;

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.drawImage(0, 0, Bitmap);
  }
};

// The controls of a form, depth first in child order (the form itself left out).
template <class F>
void WalkControls(QWidget *AParent, F &&AVisit)
{
  for (QObject *child : AParent->children()) {
    auto *w = qobject_cast<QWidget *>(child);
    // Child windows such as dialogs are skipped with everything in them, because they do not lie
    // on the form's surface.
    if (!w || w->isWindow())
      continue;
    AVisit(w);
    WalkControls(w, AVisit);
  }
}

} // namespace

// --- the running indicator -------------------------------------------------------------

TzefActivityIndicatorControl::TzefActivityIndicatorControl(QWidget *AParent)
    : QWidget(AParent), FTimer(new QTimer(this))
{
  setAttribute(Qt::WA_TranslucentBackground);
  // One step moves the lead by one of the eight dots, so a full turn takes 0.8 s. The steps need a
  // running event loop.
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, [this] {
    ++FStep;
    update();
  });
}

void TzefActivityIndicatorControl::SetActive(bool AActive)
{
  if (AActive)
    FTimer->start();
  else
    FTimer->stop();
}

bool TzefActivityIndicatorControl::Active() const { return FTimer->isActive(); }

void TzefActivityIndicatorControl::paintEvent(QPaintEvent *)
{
  constexpr int kDots = 8;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int side = qMin(width(), height());
  // Too small an area to draw separate dots in.
  if (side < 8)
    return;
  const QPointF centre(width() / 2.0, height() / 2.0);
  const qreal ring = side * 0.35;
  const qreal dot = side * 0.06;
  for (int i = 0; i < kDots; ++i) {
    const qreal angle = 2 * M_PI * i / kDots;
    QColor c = FColor;
    // The lead dot is full, the ones behind it fade.
    const int age = ((FStep - i) % kDots + kDots) % kDots;
    // The added kDots keeps the remainder from being negative: with FStep 3 and dot 5, -2 becomes
    // age 6 and alpha 255 - 150 = 105. The oldest dot, age 7, still has alpha 80.
    c.setAlpha(255 - age * 25);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre + QPointF(qCos(angle) * ring, qSin(angle) * ring), dot, dot);
  }
}

// --- styles ----------------------------------------------------------------------------

std::unique_ptr<TzefIndicatorStyleProperties> MakeIndicatorStyleProperties(const QString &AClassName)
{
  if (AClassName == TzefCircularDotsIndicatorProperties::StaticClassName())
    return std::make_unique<TzefCircularDotsIndicatorProperties>();
  return nullptr;
}

void TzefIndicatorProperties::SetPropertiesClassName(const QString &AName)
{
  if (AName.isEmpty()) {
    FProperties.reset();
    return;
  }
  // Setting the same name again keeps the current object and the settings in it.
  if (FProperties && FProperties->ClassName() == AName)
    return;
  if (auto made = MakeIndicatorStyleProperties(AName))
    FProperties = std::move(made);
  // an unknown name leaves the current style
}

void TzefIndicatorProperties::SetProperties(const TzefIndicatorStyleProperties *AValue)
{
  if (!AValue)
    return;
  // The style is replaced only if its class is now the current one; with an unknown class the old
  // style stays. The copy is made before the old object is freed, so passing the current style
  // itself works.
  SetPropertiesClassName(AValue->ClassName());
  if (FProperties && FProperties->ClassName() == AValue->ClassName())
    FProperties = AValue->Clone();
}

// --- info line ---------------------------------------------------------------------------

void TzefIndicatorInfo::SetCaption(const QString &AValue)
{
  if (AValue == FCaption)
    return;
  FCaption = AValue;
  // The label exists only while the display is open; repaint draws the text without waiting for
  // the event loop.
  if (FOwner.FInfoLabel) {
    FOwner.FInfoLabel->setText(AValue);
    FOwner.FInfoLabel->repaint();
  }
  // Lets a caller that only updates the caption also keep the dots moving or open a display whose
  // delay has passed.
  FOwner.Process();
}

// --- the component -----------------------------------------------------------------------

TzefActivitiyIndicator::TzefActivitiyIndicator(QObject *AOwner)
    : QObject(AOwner), FIndicator(new TzefActivityIndicatorControl), FDelayTimer(new QTimer(this))
{
  // Work that spins the event loop itself (a nested wait) opens the delayed display too.
  Clock = [timer = std::make_shared<QElapsedTimer>()] {
    // The clock starts at its first call, which returns about 0; later calls give the milliseconds
    // since then.
    if (!timer->isValid())
      timer->start();
    return timer->elapsed();
  };
  FDelayTimer->setSingleShot(true);
  FDelayTimer->setTimerType(Qt::PreciseTimer);
  connect(FDelayTimer, &QTimer::timeout, this, &TzefActivitiyIndicator::CheckDelay);
}

TzefActivitiyIndicator::~TzefActivitiyIndicator()
{
  FDelayTimer->stop();
  CloseDisplay();
  // CloseDisplay has left the indicator without a parent, so nothing else would delete it.
  delete FIndicator.data();
}

void TzefActivitiyIndicator::Show()
{
  // Forgets the earlier choice, so CoveredForm picks the form anew for this display.
  FParentForm = nullptr;
  if (DelayedStart < 1) {
    OpenDisplay();
    return;
  }
  FDelayStartedAt = Clock();
  FDelayTimer->start(DelayedStart);
}

void TzefActivitiyIndicator::Process()
{
  // Event handlers may run inside this call, so a caller must be ready for its own slots being
  // entered. Before the display is open only the delay is checked and no events are processed.
  if (IsVisibled())
    QCoreApplication::processEvents();
  else
    CheckDelay();
}

void TzefActivitiyIndicator::CheckDelay()
{
  // A negative start time means that no delayed display is pending.
  if (DelayedStart < 1 || FDelayStartedAt < 0)
    return;
  const qint64 waited = Clock() - FDelayStartedAt;
  if (waited >= DelayedStart) {
    // Cleared before opening, so a later check cannot open the display a second time.
    FDelayStartedAt = -1;
    FDelayTimer->stop();
    OpenDisplay();
  } else if (!FDelayTimer->isActive()) {
    // A timer may fire a little early: wait for the rest of the delay.
    FDelayTimer->start(int(DelayedStart - waited));
  }
}

void TzefActivitiyIndicator::Close()
{
  // Also cancels a display that is still waiting for its delay.
  FDelayStartedAt = -1;
  FDelayTimer->stop();
  CloseDisplay();
}

void TzefActivitiyIndicator::UpdateOverlay()
{
  if (IsVisibled())
    DrawShadow();
}

QWidget *TzefActivitiyIndicator::CoveredForm()
{
  if (FParentForm)
    return FParentForm;
  // The choice goes from the owner's window, if visible, to the active window and then to the
  // host's form. It may end as null, in which case OpenDisplay does nothing.
  if (auto *owner = qobject_cast<QWidget *>(parent())) {
    FParentForm = owner->window();
    if (FParentForm->isVisible())
      return FParentForm;
  }
  QWidget *focused = QApplication::activeWindow();
  if (focused && focused->isVisible())
    FParentForm = focused;
  else
    FParentForm = zefuiHost ? zefuiHost->UIForm() : nullptr;
  return FParentForm;
}

QImage TzefActivitiyIndicator::ShadowImage(QWidget *ACovered) const
{
  QImage image(ACovered->size(), QImage::Format_ARGB32_Premultiplied);
  QColor tint = BlendColorValue;
  tint.setAlpha(qBound(0, BlendValue, 255));
  image.fill(tint);
  QPainter p(&image);
  // Clear mode erases the tint already there; normal drawing with a transparent colour would
  // change nothing.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  WalkControls(ACovered, [&](QWidget *AControl) {
    if (AControl->property("Tag").toInt() != kUntintedTag || !AControl->isVisibleTo(ACovered))
      return;
    // pos() is relative to the control's parent, so the mapping starts from the parent.
    const QPoint topLeft = AControl->parentWidget()->mapTo(ACovered, AControl->pos());
    p.fillRect(QRect(topLeft, AControl->size()), Qt::transparent);
  });
  return image;
}

void TzefActivitiyIndicator::DrawShadow()
{
  // The overlay must exist here, which is why OpenDisplay sets FOverlay before calling this.
  auto *overlay = static_cast<TOverlayForm *>(FOverlay.data());
  QWidget *covered = overlay->parentWidget();
  overlay->Bitmap = ShadowImage(covered);
  overlay->setGeometry(covered->rect());
  overlay->raise();
  if (overlay->isVisible())
    overlay->update();
  else
    overlay->show();
}

void TzefActivitiyIndicator::OpenDisplay()
{
  QWidget *covered = CoveredForm();
  if (!covered || IsVisibled())
    return;
  // The indicator is a child of the covered form while shown, so it is gone if that form was
  // destroyed meanwhile.
  if (!FIndicator)
    FIndicator = new TzefActivityIndicatorControl;
  auto *overlay = new TOverlayForm(covered);
  FOverlay = overlay;
  // Only a form disabled here is remembered, so CloseDisplay does not enable one that was disabled
  // before.
  if (covered->isEnabled()) {
    covered->setEnabled(false);
    FDisabledForm = covered;
  }
  // Gives the overlay its size, which the placing of the indicator form below depends on.
  DrawShadow();

  auto *form = new QWidget(overlay);
  form->setObjectName(QStringLiteral("INDICATORNOSKIN"));
  form->setCursor(Qt::ForbiddenCursor);
  form->setAttribute(Qt::WA_TranslucentBackground);
  auto *layout = new QVBoxLayout(form);
  layout->setContentsMargins(4, 4, 4, 4);
  auto *label = new QLabel(form);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFixedHeight(FInfo.Height);
  label->setStyleSheet(FInfo.StyleSheet);
  // The covered form is disabled, and the line with it: keep it in the enabled colours.
  QPalette palette = label->palette();
  palette.setColor(QPalette::Disabled, QPalette::WindowText, palette.color(QPalette::Active, QPalette::WindowText));
  label->setPalette(palette);
  label->setText(FInfo.Caption());
  FInfoLabel = label;
  FIndicator->setParent(form);
  FIndicator->SetStyleClassName(FIndicatorProperties.PropertiesClassName());
  if (const TzefIndicatorStyleProperties *style = FIndicatorProperties.Properties())
    FIndicator->SetColor(style->Color);
  layout->addWidget(FIndicator, 1);
  layout->addWidget(label);
  const int height = FInfo.Height + FIndicatorProperties.Height;
  // Full width, centred vertically: an overlay 600 high with a total height of 100 puts the form
  // at y = 250.
  form->setGeometry(0, (overlay->height() - height) / 2, overlay->width(), height);
  FIndicatorForm = form;
  FIndicator->show();
  FIndicator->SetActive(true);
  // A child added to a parent that is already visible stays hidden until it is shown itself.
  form->show();
}

void TzefActivitiyIndicator::CloseDisplay()
{
  if (!FIndicator)
    FIndicator = new TzefActivityIndicatorControl;
  FIndicator->SetActive(false);
  FIndicator->hide();
  // Must come before the deletes below, as the indicator form would otherwise delete the indicator
  // with its other children.
  FIndicator->setParent(nullptr);
  FIndicator->SetStyleClassName(QString());
  if (!FOverlay)
    return;
  delete FIndicatorForm.data();
  delete FOverlay.data();
  // Disabling the form took the keyboard focus from it, so the focus is given back after enabling.
  if (FDisabledForm) {
    FDisabledForm->setEnabled(true);
    if (FDisabledForm->focusPolicy() != Qt::NoFocus || FDisabledForm->isWindow())
      FDisabledForm->setFocus();
  }
  FDisabledForm = nullptr;
}

} // namespace zef
