/*
 * Slides a small notice window out of the taskbar edge, holds it open and slides it back, and
 * handles its painting and mouse input. Popup takes a place in a stack shared by the open windows
 * and starts the animation timer; AnimationStep then grows the window through Place and, once it
 * is full, starts the delay timer. DelayTick or Close reverses the direction, and CloseNow ends
 * the cycle, frees the stack place and reports OnClose. FHeight follows the slide, while painting
 * and hit tests use FFixedHeight, so the content keeps its layout as the window changes size.
 */
#include "zefalertwindow.h"

#include "zefdrawing.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace zef {

// ---- glyph settings, margins

void TzefGlyphSettings::SetNormalGlyph(const QImage &AGlyph)
{
  FNormalGlyph = AGlyph;
  // Reported on each call, even for an equal glyph, unlike the setters of TzefIndent, which
  // compare first.
  Changed();
}

void TzefGlyphSettings::SetTransparent(bool AValue)
{
  FTransparent = AValue;
  Changed();
}

void TzefGlyphSettings::SetTransparentColor(const QColor &AValue)
{
  FTransparentColor = AValue;
  Changed();
}

// Works on a copy, so the stored glyph keeps its key colour and a later change of the transparency
// settings still applies. A null glyph comes back null, which the drawing code tests for.
QImage TzefGlyphSettings::Prepared(const QImage &AGlyph) const
{
  if (AGlyph.isNull())
    return AGlyph;
  QImage img = AGlyph.convertToFormat(QImage::Format_ARGB32);
  if (FTransparent && FTransparentColor.isValid()) {
    // The alpha byte is masked off on both sides, so a pixel matches by its exact red, green and
    // blue alone; a match becomes 0, fully transparent.
    const QRgb key = FTransparentColor.rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key)
          line[x] = 0;
    }
  }
  return img;
}

void TzefActiveGlyphSettings::SetHoverGlyph(const QImage &AGlyph)
{
  FHoverGlyph = AGlyph;
  Changed();
}

QRect TzefMargins::AsRect(int AWidth, int AHeight) const
{
  // A QRect built from two points includes both of them, hence the -1. With the default margins 9,
  // 5, 8, 4 a 100 by 50 area gives (9, 5) to (91, 45), which is 83 by 41.
  return QRect(QPoint(FLeft, FTop), QPoint(AWidth - FRight - 1, AHeight - FBottom - 1));
}

void TzefMargins::SetRect(int ALeft, int ATop, int ARight, int ABottom)
{
  // The fields are written directly because the single setters would each run OnChange, up to four
  // times and with half-set margins.
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (OnChange)
    OnChange();
}

// ---- the stack of open windows

namespace {

// One entry per open window, shared by all instances: the distance from the taskbar edge to the
// window's far side. Popup adds an entry and CloseNow removes it.
std::vector<int> &offsets()
{
  static std::vector<int> list;
  return list;
}

// Takes exclusive right and bottom edges, whereas QRect's own right() and bottom() are inclusive:
// edges(0, 1040, 1920, 1080) is 40 high and its bottom() is 1079.
QRect edges(int ALeft, int ATop, int ARight, int ABottom)
{
  return QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}

} // namespace

QList<int> TzefAlertWindow::OpenOffsets()
{
  return QList<int>(offsets().begin(), offsets().end());
}

// ---- window

TzefAlertWindow::TzefAlertWindow(QWidget *AOwner)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FDelayTimer(new QTimer(this)), FAnimationTimer(new QTimer(this))
{
  // above all windows, without a taskbar button, and never taking the focus
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Qt does not clear the background first, so paintEvent has to cover every pixel; with btCustom
  // the header handler must fill its whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Move events are needed without a pressed button, for the hover glyph and the link cursor.
  setMouseTracking(true);
  Color = QApplication::palette().color(QPalette::Base);
  HeaderFont = font();
  resize(211, 116);
  FRealHeight = FFixedHeight = 116;
  FAnimationTimer->setInterval(1);
  FDelayTimer->setInterval(FCloseDelay);
  connect(FAnimationTimer, &QTimer::timeout, this, [this] { AnimationStep(); });
  connect(FDelayTimer, &QTimer::timeout, this, [this] { DelayTick(); });
  // A virtual call from the constructor reaches this class's version, so a derived class must load
  // its own glyphs in its own constructor.
  LoadDefaultGlyphs();
  hide();
}

TzefAlertWindow::~TzefAlertWindow()
{
  // Without this the entry of a window destroyed while open would stay in the stack and push later
  // windows up. OnClose runs too, with a sender already in destruction.
  if (FInProgress)
    CloseNow();
}

void TzefAlertWindow::SetCaption(const QString &AValue)
{
  FCaption = AValue;
  update();
}

void TzefAlertWindow::SetText(const QString &AValue)
{
  FText = AValue;
  update();
}

void TzefAlertWindow::SetCloseDelay(int AValue)
{
  FCloseDelay = AValue;
  // Zero and negative values leave the timer's interval as it was. AnimationStep tests for -1
  // alone, so a delay of 0 still closes the window, after the last positive interval.
  if (AValue > 0)
    FDelayTimer->setInterval(AValue);
}

QColor TzefAlertWindow::AccentColor() const
{
  return AdaptiveColors ? QColor(227, 239, 255) : ForegroundColor;
}

void TzefAlertWindow::LoadDefaultGlyphs()
{
  // 8 by 8 crosses on lime, lime being the transparent colour
  auto cross = [](const QColor &AInk) {
    QImage img(8, 8, QImage::Format_RGB888);
    img.fill(QColor(0, 255, 0));
    for (int i = 0; i < 8; ++i) {
      img.setPixelColor(i, i, AInk);
      img.setPixelColor(7 - i, i, AInk);
    }
    return img;
  };
  CloseGlyph.SetNormalGlyph(cross(QColor(90, 90, 90)));
  CloseGlyph.SetHoverGlyph(cross(QColor(200, 0, 0)));
  CloseGlyph.SetTransparentColor(QColor(0, 255, 0));
  CloseGlyph.SetTransparent(true);
}

// Finds the taskbar by comparing the primary screen's full and available areas, the bottom edge
// first. On a 1920 by 1080 screen with 40 rows reserved below, the rectangle starts at row 1040
// and the thickness is 40. The fallback has height 0, so Place then measures from the screen edge
// itself.
TzefAlertWindow::TTaskbar TzefAlertWindow::Taskbar() const
{
  TTaskbar t;
  const QScreen *s = QGuiApplication::primaryScreen();
  const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
  const QRect a = s ? s->availableGeometry() : g;
  using E = TTaskbar::TEdge;
  if (a.bottom() < g.bottom()) {
    t.Edge = E::Bottom;
    t.Rect = edges(g.left(), a.bottom() + 1, g.right() + 1, g.bottom() + 1);
  } else if (a.top() > g.top()) {
    t.Edge = E::Top;
    t.Rect = edges(g.left(), g.top(), g.right() + 1, a.top());
  } else {
    // no taskbar, or one on a side edge: the window rises from the bottom screen edge
    t.Edge = E::Bottom;
    t.Rect = edges(g.left(), g.bottom() + 1, g.right() + 1, g.bottom() + 1);
  }
  t.Thickness = t.Rect.height();
  return t;
}

// At a top taskbar the upper edge stays put and the window grows downwards; otherwise the upper
// edge rises with the height. Both bottom formulas agree at full height: with the taskbar at row
// 1040, height 116 and indent 0 the top is 924, and a second such window with indent 116 lands at
// 808.
void TzefAlertWindow::Place(int AHeight, bool AFull)
{
  const QScreen *s = QGuiApplication::primaryScreen();
  const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
  const TTaskbar tb = Taskbar();
  const int left = PopupLocation == TzefPopupLocation::plTaskbarLeft ? g.left() + 16 : g.right() + 1 - width() - 16;
  int top;
  if (tb.Edge == TTaskbar::TEdge::Top)
    top = tb.Rect.bottom() + 1 + FIndent;
  else if (AFull)
    top = g.bottom() + 1 - tb.Thickness - FRealHeight - FIndent;
  else
    top = tb.Rect.top() - AHeight - FIndent;
  setGeometry(left, top, width(), std::max(AHeight, 1));
  show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) // that platform has no stacking order
    raise();
}

void TzefAlertWindow::Popup()
{
  hide();
  if (FAnimationTimer->isActive()) {
    // A slide cut short leaves the widget at a partial height, which must not be taken for the
    // full one. When no slide runs, the current height counts, so a resize made while closed takes
    // effect here.
    resize(width(), FRealHeight);
    FAnimationTimer->stop();
  } else {
    FRealHeight = height();
  }
  FFullOpen = false;
  FDelayTimer->stop();
  FFixedHeight = height();
  // A window already in progress keeps its place. A new one goes above the highest entry: with 116
  // and 232 in the list it gets indent 232 and adds 348. A gap left lower down is not filled.
  if (!FInProgress) {
    const auto &list = offsets();
    FIndent = list.empty() ? 0 : *std::max_element(list.begin(), list.end());
    offsets().push_back(FIndent + FFixedHeight);
  }
  // The window may reopen without a mouse move, and a hover left from the last showing would still
  // be drawn.
  FCloseHover = false;
  FHeight = 0;
  FDirection = TzefAlertDirection::adUp;
  FAnimationTimer->start();
  FInProgress = true;
}

void TzefAlertWindow::Popup(const QString &AText, int ACloseDelay)
{
  // An empty text keeps the present one, and a delay of 0 keeps the present delay; -1 is passed on
  // and holds the window open.
  if (!AText.isEmpty())
    SetText(AText);
  if (ACloseDelay != 0)
    SetCloseDelay(ACloseDelay);
  Popup();
}

void TzefAlertWindow::Popup(const QString &AFormat, const QStringList &AArgs)
{
  QString text = AFormat;
  for (const QString &a : AArgs)
    text = text.arg(a);
  SetText(text);
  Popup();
}

// Starts from the current FHeight, so a window still rising turns round where it is. OnClose
// follows later, from CloseNow at the end of the slide.
void TzefAlertWindow::Close()
{
  if (!FInProgress)
    return;
  FFullOpen = false;
  FDelayTimer->stop();
  FDirection = TzefAlertDirection::adDown;
  FAnimationTimer->start();
}

void TzefAlertWindow::CloseNow()
{
  // Remembered before the state is cleared, so that a second call neither touches the stack nor
  // repeats OnClose.
  const bool wasInProgress = FInProgress;
  FDirection = TzefAlertDirection::adNone;
  FInProgress = false;
  FFullOpen = false;
  FDelayTimer->stop();
  FAnimationTimer->stop();
  hide();
  // Restores the full height, which the next Popup reads back from the widget.
  resize(width(), FRealHeight);
  if (!wasInProgress)
    return;
  auto &list = offsets();
  const auto it = std::find(list.begin(), list.end(), FIndent + FFixedHeight);
  if (it != list.end())
    list.erase(it);
  // Runs last, with the stack place freed and the state reset, so a handler can call Popup again
  // and get a new place.
  if (OnClose)
    OnClose(this);
}

void TzefAlertWindow::AnimationStep()
{
  switch (FDirection) {
  case TzefAlertDirection::adUp: {
    // With a height of 116 the steps go 5, 10 and so on to 115; the 24th tick would give 120 and
    // opens the window at exactly 116 instead.
    const int h = FHeight + 5;
    if (h < FRealHeight) {
      FHeight = h;
      Place(h, false);
      return;
    }
    FHeight = FRealHeight;
    Place(FRealHeight, true);
    // The timers and FFullOpen are set before OnPopup runs, so a Close or Popup called by the
    // handler is not undone afterwards.
    FAnimationTimer->stop();
    if (FCloseDelay != -1)
      FDelayTimer->start();
    FFullOpen = true;
    if (OnPopup)
      OnPopup(this);
    if (PopupSound != TzefMessageBeepSound::msNone)
      QApplication::beep();
    return;
  }
  case TzefAlertDirection::adDown:
    // Height 0 is still placed, as one pixel row, and the next tick closes the window.
    if (FHeight < 1) {
      CloseNow();
      return;
    }
    FHeight = std::max(FHeight - 5, 0);
    Place(FHeight, false);
    return;
  case TzefAlertDirection::adNone: return;
  }
}

bool TzefAlertWindow::CloseDelayRunning() const
{
  return FDelayTimer->isActive();
}

bool TzefAlertWindow::IsCursorInside() const
{
  return isVisible() && frameGeometry().contains(QCursor::pos());
}

void TzefAlertWindow::DelayTick()
{
  // The timer repeats, so the next check comes a full interval later: with 5000 ms the window can
  // stay that long after the mouse has left.
  if (IsCursorInside())
    return; // asked again at the next tick
  FFullOpen = false;
  FDelayTimer->stop();
  FDirection = TzefAlertDirection::adDown;
  FAnimationTimer->start();
}

// ---- painting

QRect TzefAlertWindow::GetCloseButtonRect() const
{
  const QImage &g = CloseGlyph.NormalGlyph();
  // Both drawing and hit tests use this rectangle. At width 211 and header size 22 the 8 by 8
  // default glyph sits at (192, 9). The normal glyph sets the size, so a hover glyph should match
  // it.
  const int left = width() - 4 - g.width() - 7;
  const int top = HeaderSize / 2 - g.height() / 2 + 2;
  return QRect(left, top, g.width(), g.height());
}

QRect TzefAlertWindow::GetOptionsLinkRect() const
{
  const QSize s = TextExtent(font(), OptionsText);
  const int right = width(), left = right - s.width() - 4;
  const int bottom = FFixedHeight - 4, top = bottom - s.height();
  return edges(left, top, right, bottom);
}

QRect TzefAlertWindow::TextRect() const
{
  // At 211 by 116 with the default margins this runs from (11, 29) to the exclusive edges (201,
  // 110). LargeGlyph does not shift it; room for the glyph has to come from TextMargins.
  return edges(TextMargins.Left() + 2, HeaderSize + TextMargins.Top() + 2, width() - TextMargins.Right() - 2,
               FFixedHeight - TextMargins.Bottom() - 2);
}

void TzefAlertWindow::DrawHeaderBackground(QPainter &APainter, const QRect &ARect)
{
  switch (BackgroundStyle) {
  case TzefBackgroundStyle::btAuto: GradientFillRect(APainter, ARect, AccentColor(), 1, Qt::white); break;
  case TzefBackgroundStyle::btSolid: APainter.fillRect(ARect, Qt::white); break;
  case TzefBackgroundStyle::btCustom:
    if (OnCustomDrawHeader)
      OnCustomDrawHeader(this, APainter, ARect);
    break;
  }
}

void TzefAlertWindow::DrawHeader(QPainter &APainter)
{
  APainter.setFont(HeaderFont);
  APainter.setPen(HeaderFontColor);
  const QImage small = SmallGlyph.Prepared(SmallGlyph.NormalGlyph());
  if (!small.isNull())
    APainter.drawImage(5, 2 + HeaderSize / 2 - small.height() / 2 - 1, small);
  const QRect r = edges(small.width() + 10, 2, width(), HeaderSize + 2);
  const QString shown = QFontMetrics(HeaderFont).elidedText(FCaption, Qt::ElideRight, r.width());
  APainter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void TzefAlertWindow::DrawMessageBackground(QPainter &APainter, const QRect &ARect)
{
  switch (BackgroundStyle) {
  case TzefBackgroundStyle::btAuto: {
    const int span = FFixedHeight - HeaderSize;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y) {
      // The share is 0 at window row span / 2 and grows with the distance from it. For a span of
      // 94 it is 0 at row 47, about 0.12 at row 24 and about 0.35 at row 113.
      const double t = span > 0 ? std::abs(span / 2 - y) / double(span) * 0.5 : 0;
      APainter.fillRect(QRect(ARect.left(), y, ARect.width(), 1), BlendColors(Color, AccentColor(), t));
    }
    break;
  }
  case TzefBackgroundStyle::btSolid: APainter.fillRect(ARect, Qt::white); break;
  case TzefBackgroundStyle::btCustom: break;
  }
  // Called for every background style, over what was just painted, whereas the header's handler
  // replaces the background and runs for btCustom alone.
  if (OnCustomDrawMessage)
    OnCustomDrawMessage(this, APainter, ARect);
}

void TzefAlertWindow::DrawMessage(QPainter &APainter)
{
  const QImage large = LargeGlyph.Prepared(LargeGlyph.NormalGlyph());
  if (!large.isNull()) {
    if (GlyphPosition == TzefGlyphPosition::gpLeft)
      APainter.drawImage(10, (FFixedHeight - HeaderSize) / 2 + HeaderSize - large.height() / 2, large);
    else
      APainter.drawImage(width() / 2 - large.width() / 2, HeaderSize + 5, large);
  }
  const QRect r = TextRect();
  APainter.setFont(font());
  APainter.setPen(FontColor);
  if (Options.Contains(TzefAlertOption::aoHtmlText)) {
    try {
      THtmlInfo info;
      DrawHTMLText(APainter, r, FText, info, true);
      return;
    } catch (const std::exception &) {
      // a malformed text is shown as it is rather than not at all
    }
  }
  int flags = int(Alignment | VerticalAlignment) | (WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
  APainter.drawText(r, flags, FText);
}

void TzefAlertWindow::DrawCloseButton(QPainter &APainter)
{
  const QImage g = CloseGlyph.Prepared(FCloseHover && !CloseGlyph.HoverGlyph().isNull() ? CloseGlyph.HoverGlyph()
                                                                                       : CloseGlyph.NormalGlyph());
  APainter.drawImage(GetCloseButtonRect().topLeft(), g);
}

void TzefAlertWindow::DrawWindowFrame(QPainter &APainter)
{
  const QRect r = rect();
  APainter.setPen(QColor(166, 180, 207));
  APainter.drawRect(r.adjusted(0, 0, -1, -1));
  APainter.setPen(QColor(69, 86, 144));
  APainter.drawRect(r.adjusted(1, 1, -2, -2));
  APainter.setPen(Qt::white);
  APainter.drawRect(r.adjusted(2, 2, -3, -3));
  APainter.setPen(QColor(207, 222, 244));
  APainter.drawRect(r.adjusted(3, 3, -4, -4));
}

void TzefAlertWindow::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  const int w = width();
  const QColor accent = AccentColor();
  // outer frame and the white inner one
  p.setPen(LightenColor(accent, 53));
  p.setBrush(Qt::NoBrush);
  // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, hence the
  // -1 on both far edges.
  p.drawRect(QRect(0, 0, w, FFixedHeight).adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  p.drawRect(QRect(1, 1, w - 2, FFixedHeight - 2).adjusted(0, 0, -1, -1));

  const QRect header = edges(2, 2, w - 2, HeaderSize + 2);
  // With a header size of 22 the background covers rows 2 to 21, the two lines take rows 22 and
  // 23, and the message area starts at row 24, leaving no row unpainted.
  DrawHeaderBackground(p, header.adjusted(0, 0, 0, -2));
  p.setPen(accent);
  p.drawLine(2, HeaderSize, w - 3, HeaderSize);
  p.setPen(Qt::white);
  p.drawLine(2, HeaderSize + 1, w - 3, HeaderSize + 1);
  DrawHeader(p);

  DrawMessageBackground(p, edges(2, HeaderSize + 2, w - 2, FFixedHeight - 2));
  DrawMessage(p);

  if (Options.Contains(TzefAlertOption::aoOptionsLink)) {
    p.setFont(font());
    p.setPen(palette().color(QPalette::Highlight));
    p.drawText(GetOptionsLinkRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, OptionsText);
  }
  if (Options.Contains(TzefAlertOption::aoCloseButton))
    DrawCloseButton(p);
}

// ---- mouse

QString TzefAlertWindow::HtmlLinkAt(const QPoint &APoint) const
{
  QImage scratch(1, 1, QImage::Format_ARGB32);
  QPainter p(&scratch);
  p.setFont(font());
  THtmlInfo info;
  const QRect r = TextRect();
  try {
    DrawHTMLText(p, r, FText, info, false, QPoint(), APoint - r.topLeft());
  } catch (const std::exception &) {
    return QString();
  }
  return info.TagValue;
}

void TzefAlertWindow::mouseMoveEvent(QMouseEvent *AEvent)
{
  const QPoint pt = AEvent->position().toPoint();
  if (Options.Contains(TzefAlertOption::aoHtmlText)) {
    if (!HtmlLinkAt(pt).isEmpty())
      setCursor(Qt::PointingHandCursor);
    else
      unsetCursor();
  }
  const bool hover = GetCloseButtonRect().contains(pt);
  // Repaints just the button, and just when the pointer enters or leaves it.
  if (hover != FCloseHover) {
    FCloseHover = hover;
    update(GetCloseButtonRect());
  }
  QWidget::mouseMoveEvent(AEvent);
}

void TzefAlertWindow::mouseReleaseEvent(QMouseEvent *AEvent)
{
  // The three areas are tested independently, so one click can set off more than one handler. The
  // window is still used after each handler, so none may delete it directly. A close click reports
  // OnCloseClick, then OnClose through CloseNow, without a slide.
  const QPoint pt = AEvent->position().toPoint();
  if (Options.Contains(TzefAlertOption::aoOptionsLink) && GetOptionsLinkRect().contains(pt) && OnOptionsClick)
    OnOptionsClick(this);
  if (Options.Contains(TzefAlertOption::aoHtmlText) && OnLinkClick) {
    const QString href = HtmlLinkAt(pt);
    if (!href.isEmpty())
      OnLinkClick(this, href);
  }
  if (Options.Contains(TzefAlertOption::aoCloseButton) && GetCloseButtonRect().contains(pt)) {
    if (OnCloseClick)
      OnCloseClick(this);
    CloseNow();
  }
  QWidget::mouseReleaseEvent(AEvent);
}

} // namespace zef
