/*
 * Paints a caption with an optional image on one of two backgrounds: a gradient drawn here, or a
 * header section drawn by the widget's style. The setters store a value and ask for a repaint with
 * update(), doing nothing when the value is unchanged; paintEvent then reads the stored state
 * afresh. The place of a right-hand image is worked out both in GradientTextRect and in
 * paintEvent, so the two sums must stay in step.
 */
#include "zefheader.h"

#include "zef/ui/zefdrawing.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace zef {

TzefHeader::TzefHeader(QWidget *AOwner) : QWidget(AOwner)
{
  setFocusPolicy(Qt::NoFocus); // no tab stop by default
  setAttribute(Qt::WA_OpaquePaintEvent); // paints every pixel itself: no erase, no flicker
}

// The height follows the font but stays at 24 or more: a 20 pixel font gives 28, a 12 pixel font
// 24.
QSize TzefHeader::sizeHint() const { return {200, qMax(24, fontMetrics().height() + 8)}; }

void TzefHeader::SetCaption(const QString &AValue)
{
  if (AValue == FCaption)
    return;
  FCaption = AValue;
  update();
}

void TzefHeader::SetImages(TzefImageList *AValue)
{
  if (AValue == FImages)
    return;
  FImages = AValue;
  update();
}

void TzefHeader::SetImageIndex(int AValue)
{
  if (AValue == FImageIndex)
    return;
  FImageIndex = AValue;
  update();
}

void TzefHeader::SetAAlignmentVert(TzefHeaderVertAlignment AValue)
{
  if (AValue == FAlignmentVert)
    return;
  FAlignmentVert = AValue;
  update();
}

void TzefHeader::SetAlignmentHorz(TzefHeaderHorzAlignment AValue)
{
  if (AValue == FAlignmentHorz)
    return;
  FAlignmentHorz = AValue;
  update();
}

void TzefHeader::SetImagePosition(TzefHeaderImagePosition AValue)
{
  if (AValue == FImagePosition)
    return;
  FImagePosition = AValue;
  update();
}

void TzefHeader::SetPaintStyle(TzefHeaderPaintStyle AValue)
{
  if (AValue == FPaintStyle)
    return;
  FPaintStyle = AValue;
  update();
}

// FImages is a QPointer, so a destroyed image list reads as null here and the header goes on
// without an image. The index -1 means no image.
bool TzefHeader::HasImage() const { return FImages && FImageIndex >= 0 && !FImages->Image(FImageIndex).isNull(); }

QSize TzefHeader::ImageSize() const { return FImages ? FImages->ImageSize() : QSize(); }

// With a width of 200 and no image, the text spans x 10 to 189. A 16 pixel image on the right
// starts at 174, and the text then ends at 163, which leaves a gap of 10.
QRect TzefHeader::GradientTextRect() const
{
  const int textHeight = fontMetrics().height();
  const int top = (height() - textHeight) / 2;
  int right = width() - 10;
  if (HasImage()) {
    const int imageLeft =
      FImagePosition == TzefHeaderImagePosition::ipLeft ? 0 : width() - ImageSize().width() - 10;
    right = imageLeft - 10;
  }
  QRect r(QPoint(10, top), QPoint(right - 1, top + textHeight - 1));
  // paintEvent tests isNull(), which a rectangle of negative width does not meet, so a plain
  // QRect() is returned here.
  return r.width() < 10 ? QRect() : r;
}

void TzefHeader::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  if (FPaintStyle == TzefHeaderPaintStyle::hpsGradient) {
    const QColor c1 = palette().color(QPalette::Button).lighter(115);
    const QColor c2 = palette().color(QPalette::Mid);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, c1);
    g.setColorAt(1, c2);
    p.fillRect(rect(), g);
    p.setPen(c2);
    // A one-pixel outline falls one pixel beyond the right and bottom of its rectangle, hence the
    // -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect tr = GradientTextRect();
    if (!tr.isNull()) {
      // The wished text colour (the side bar asks white) stays only where it reads well on
      // both ends of the gradient, which a light skin makes light.
      p.setPen(ReadableTextColor(palette().color(QPalette::ButtonText), {c1, c2}));
      p.setFont(font());
      p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(FCaption, Qt::ElideRight, tr.width()));
    }
  } else {
    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.rect = rect();
    opt.text = FCaption;
    opt.position = QStyleOptionHeader::OnlyOneSection;
    Qt::Alignment align;
    align |= FAlignmentHorz == TzefHeaderHorzAlignment::taLeftJustify ? Qt::AlignLeft
             : FAlignmentHorz == TzefHeaderHorzAlignment::taRightJustify ? Qt::AlignRight
                                                                         : Qt::AlignHCenter;
    align |= FAlignmentVert == TzefHeaderVertAlignment::vaTop      ? Qt::AlignTop
             : FAlignmentVert == TzefHeaderVertAlignment::vaBottom ? Qt::AlignBottom
                                                                   : Qt::AlignVCenter;
    opt.textAlignment = align;
    // This control element covers the section's background; the caption is drawn separately below,
    // with a text colour checked against the button colour.
    style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
    p.setFont(font());
    p.setPen(ReadableTextColor(palette().color(QPalette::ButtonText), {palette().color(QPalette::Button)}));
    p.drawText(rect().adjusted(10, 0, 0, 0), int(align), FCaption);
  }
  if (HasImage()) {
    const QSize s = ImageSize();
    // The image comes last, over the background and caption. A 16 pixel image in a height of 24
    // gets y = 4.
    const int y = (height() - s.height()) / 2;
    const int x = FImagePosition == TzefHeaderImagePosition::ipLeft ? 0 : width() - s.width() - 10;
    FImages->Image(FImageIndex).paint(&p, QRect(QPoint(x, y), s));
  }
}

} // namespace zef
