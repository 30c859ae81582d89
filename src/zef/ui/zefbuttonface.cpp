/*
 * Paints button glyphs chosen by a style and a kind, and gives the names of both for messages. Two
 * constant tables drive it: one holds a name per kind, the other gives each style its run of
 * accepted kinds. DrawButtonFace checks the kind against that run, fills the background and then
 * either draws lines and triangles itself or takes an icon from the application's style. Many
 * faces are picked by the kind's distance from the first kind of its run, so the order of the
 * enums, the tables and the icon maps has to change together.
 */
#include "zefbuttonface.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

namespace zef {

namespace {

// Indexed by the numeric value of TzefButtonKind, so the entries must stand in the order of the
// enum: bnkNext has the value 11 and finds its name at index 11.
const char *const kKindNames[] = {
  "bikNone", "bikArrow", "bikEdit", "bikInsert", "bikMultiDot", "bikMultiArrow", "bikFilter", "bikInplaceEdit",
  "bnkFirst", "bnkPriorPage", "bnkPrior", "bnkNext", "bnkNextPage", "bnkLast", "bnkInsert", "bnkAppend",
  "bnkDelete", "bnkEdit", "bnkPost", "bnkCancel", "bnkRefresh", "bnkSaveBookmark", "bnkGotoBookmark", "bnkFilter",
  "bawClose", "bawPin", "bawDropDown", "bawPrevious", "bawNext", "bawCustom",
  "badUp", "badDown", "badLeft", "badRight",
  "bpiNotPinned", "bpiPinned", "bseSearch", "bexNotExpanded", "bexExpanded", "bsoAscending", "bsoDescending",
  "bsfClose", "bsfActivate", "bsfDropDown", "bsfSmartTag"};
// Catches a kind added without its name, but two swapped names still compile.
static_assert(std::size(kKindNames) == 45);

struct TStyleInfo
{
  // Both ends belong to the range, which is one unbroken run of enum values.
  TzefButtonKind First, Last;
  const char *Name;
  const char *Prefix;
};

using K = TzefButtonKind;
// One row per TzefDrawStyle value, in the order of that enum. Rows may share a range: Arrow and
// Slider both take the four bad kinds, so a kind alone does not tell its style.
const TStyleInfo kStyles[] = {
  {K::bikNone, K::bikInplaceEdit, "Indicator", "bik"},
  {K::bnkFirst, K::bnkFilter, "Navigator", "bnk"},
  {K::bawClose, K::bawCustom, "AlertWindow", "baw"},
  {K::badUp, K::badRight, "Arrow", "bad"},
  {K::bpiNotPinned, K::bpiPinned, "Pin", "bpi"},
  {K::bseSearch, K::bseSearch, "Search", "bse"},
  {K::bexNotExpanded, K::bexExpanded, "Expand", "bex"},
  {K::bexNotExpanded, K::bexExpanded, "ExpandMark", "bex"},
  {K::bsoAscending, K::bsoDescending, "SortingMark", "bso"},
  {K::bsoAscending, K::bsoDescending, "SummarySortingMark", "bso"},
  {K::bsfClose, K::bsfSmartTag, "Filter", "bsf"},
  {K::badUp, K::badRight, "Slider", "bad"},
};
static_assert(std::size(kStyles) == 12);

const TStyleInfo &Info(TzefDrawStyle AStyle) { return kStyles[static_cast<int>(AStyle)]; }

// Fills a triangle centred in R. Its base is half the shorter side and its height a quarter: in a
// 16 by 16 rectangle s is 4, giving a base of 8 and a height of 4. The direction numbers follow
// the order badUp, badDown, badLeft, badRight, so a kind's offset can be passed straight in.
void Arrow(QPainter &P, const QRectF &R, int ADirection, const QColor &C) // 0 up 1 down 2 left 3 right
{
  const QPointF c = R.center();
  const qreal s = std::min(R.width(), R.height()) / 4;
  QPainterPath path;
  switch (ADirection) {
  case 0: path.moveTo(c.x() - s, c.y() + s / 2); path.lineTo(c.x() + s, c.y() + s / 2); path.lineTo(c.x(), c.y() - s / 2); break;
  case 1: path.moveTo(c.x() - s, c.y() - s / 2); path.lineTo(c.x() + s, c.y() - s / 2); path.lineTo(c.x(), c.y() + s / 2); break;
  case 2: path.moveTo(c.x() + s / 2, c.y() - s); path.lineTo(c.x() + s / 2, c.y() + s); path.lineTo(c.x() - s / 2, c.y()); break;
  default: path.moveTo(c.x() - s / 2, c.y() - s); path.lineTo(c.x() - s / 2, c.y() + s); path.lineTo(c.x() + s / 2, c.y()); break;
  }
  path.closeSubpath();
  P.fillPath(path, C);
}

// The icon comes from the application's current style, so its look follows the platform or theme.
void Standard(QPainter &P, const QRect &R, QStyle::StandardPixmap APixmap)
{
  QApplication::style()->standardIcon(APixmap).paint(&P, R);
}

} // namespace

// The index is not checked here or in the two functions below; the value must be one the enum
// declares.
QString ButtonKindName(TzefButtonKind AKind) { return QString::fromLatin1(kKindNames[static_cast<int>(AKind)]); }
QString DrawStyleName(TzefDrawStyle AStyle) { return QString::fromLatin1(Info(AStyle).Name); }
QString DrawStylePrefix(TzefDrawStyle AStyle) { return QString::fromLatin1(Info(AStyle).Prefix); }

// Compares enum values only, which works as long as the kinds of a style stay next to each other
// in the enum.
bool DrawStyleAccepts(TzefDrawStyle AStyle, TzefButtonKind AKind)
{
  const TStyleInfo &i = Info(AStyle);
  return AKind >= i.First && AKind <= i.Last;
}

void DrawButtonFace(QPainter &ACanvas, const QRect &ARect, const QColor &AColor, TzefButtonKind AButtonKind,
                    TzefDrawStyle ADrawStale, const QColor &ABackgroundColor)
{
  // Raised before the painter is touched, so a refused kind leaves the canvas and its state as
  // they were. For bnkNext with the Pin style the message names "bnkNext", "Pin" and the prefix
  // "bpi".
  if (!DrawStyleAccepts(ADrawStale, AButtonKind))
    ZEF_RAISE(EZEFStyleIndexException,
              QStringLiteral("The ButtonKind parameter \"%1\" is not valid for \"%2\" style!. Use the Buttonkind starting with \"%3\"!")
                .arg(ButtonKindName(AButtonKind), DrawStyleName(ADrawStale), DrawStylePrefix(ADrawStale)));
  const QPalette pal = QApplication::palette();
  // Paired with the restore at the end: the hint, pen and brush set below do not leak to the
  // caller, so no case may return early.
  ACanvas.save();
  ACanvas.setRenderHint(QPainter::Antialiasing);
  ACanvas.fillRect(ARect, ABackgroundColor.isValid() ? ABackgroundColor : pal.color(QPalette::Button));
  const QColor fg = AColor.isValid() ? AColor : pal.color(QPalette::ButtonText);
  // Position of the kind inside its style's run. For bnkNext in the Navigator style it is 11 - 8 =
  // 3, the fourth icon of that map. The range check above keeps it within the maps.
  const int offset = static_cast<int>(AButtonKind) - static_cast<int>(Info(ADrawStale).First);
  switch (ADrawStale) {
  case TzefDrawStyle::dsArrow:
  case TzefDrawStyle::dsSlider:
    Arrow(ACanvas, ARect, offset, fg);
    break;
  case TzefDrawStyle::dsSortingMark:
  case TzefDrawStyle::dsSummarySortingMark:
    // Ascending points up and descending points down.
    Arrow(ACanvas, ARect, AButtonKind == TzefButtonKind::bsoAscending ? 0 : 1, fg);
    break;
  case TzefDrawStyle::dsExpand:
  case TzefDrawStyle::dsExpandMark: {
    // Leaves a quarter of the size free on each side: a 16 by 16 face gets an 8 by 8 box in its
    // middle.
    const QRect box = ARect.adjusted(ARect.width() / 4, ARect.height() / 4, -ARect.width() / 4, -ARect.height() / 4);
    // This frame is the only difference between the two expand styles.
    if (ADrawStale == TzefDrawStyle::dsExpand)
      ACanvas.setPen(fg), ACanvas.drawRect(box);
    ACanvas.setPen(QPen(fg, 1.5));
    ACanvas.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
    // The second stroke turns the minus into a plus, shown while the node can still be expanded.
    if (AButtonKind == TzefButtonKind::bexNotExpanded)
      ACanvas.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    break;
  }
  case TzefDrawStyle::dsPin: {
    ACanvas.setPen(QPen(fg, 1.5));
    const QPoint c = ARect.center();
    // A pinned pin stands upright and an unpinned one lies on its side. At 16 by 16 from the
    // origin the upright head runs down from y 2 to y 10 and the needle goes on to y 14.
    if (AButtonKind == TzefButtonKind::bpiPinned) {
      ACanvas.drawRect(c.x() - 2, ARect.top() + 2, 4, ARect.height() / 2);
      ACanvas.drawLine(c.x(), ARect.top() + 2 + ARect.height() / 2, c.x(), ARect.bottom() - 1);
    } else {
      ACanvas.drawRect(ARect.left() + 2, c.y() - 2, ARect.width() / 2, 4);
      ACanvas.drawLine(ARect.left() + 2 + ARect.width() / 2, c.y(), ARect.right() - 1, c.y());
    }
    break;
  }
  case TzefDrawStyle::dsSearch: {
    ACanvas.setPen(QPen(fg, 1.5));
    // The lens takes half the shorter side. At 16 by 16 its bounding box runs from 2 to 10, and
    // the handle starts at that box's corner (10, 10) and ends at (14, 14).
    const int d = std::min(ARect.width(), ARect.height()) / 2;
    ACanvas.drawEllipse(ARect.left() + 2, ARect.top() + 2, d, d);
    ACanvas.drawLine(ARect.left() + 2 + d, ARect.top() + 2 + d, ARect.right() - 1, ARect.bottom() - 1);
    break;
  }
  case TzefDrawStyle::dsNavigator: {
    // One icon per kind from bnkFirst to bnkFilter, in enum order. Insert and append share the
    // same icon.
    static const QStyle::StandardPixmap map[] = {
      QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight,
      QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward, QStyle::SP_FileDialogNewFolder,
      QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon, QStyle::SP_FileDialogDetailedView,
      QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton, QStyle::SP_BrowserReload,
      QStyle::SP_DialogSaveButton, QStyle::SP_DialogOpenButton, QStyle::SP_FileDialogContentsView};
    Standard(ACanvas, ARect, map[offset]);
    break;
  }
  case TzefDrawStyle::dsAlertWindow: {
    // Six icons in the order bawClose to bawCustom, looked up by offset.
    static const QStyle::StandardPixmap map[] = {QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarShadeButton,
                                                 QStyle::SP_TitleBarUnshadeButton, QStyle::SP_ArrowLeft,
                                                 QStyle::SP_ArrowRight, QStyle::SP_TitleBarMenuButton};
    Standard(ACanvas, ARect, map[offset]);
    break;
  }
  case TzefDrawStyle::dsFilter: {
    // Four icons in the order bsfClose to bsfSmartTag.
    static const QStyle::StandardPixmap map[] = {QStyle::SP_DialogCloseButton, QStyle::SP_DialogApplyButton,
                                                 QStyle::SP_ArrowDown, QStyle::SP_TitleBarContextHelpButton};
    Standard(ACanvas, ARect, map[offset]);
    break;
  }
  case TzefDrawStyle::dsIndicator:
    // Tested kind by kind, not by offset. bikNone matches no branch and leaves just the
    // background.
    if (AButtonKind == TzefButtonKind::bikArrow)
      Arrow(ACanvas, ARect, 3, fg);
    else if (AButtonKind == TzefButtonKind::bikEdit || AButtonKind == TzefButtonKind::bikInplaceEdit)
      ACanvas.setPen(fg), ACanvas.drawLine(ARect.center().x(), ARect.top() + 3, ARect.center().x(), ARect.bottom() - 3);
    else if (AButtonKind == TzefButtonKind::bikInsert)
      ACanvas.setPen(fg), ACanvas.drawText(ARect, Qt::AlignCenter, QStringLiteral("*"));
    else if (AButtonKind == TzefButtonKind::bikMultiDot)
      ACanvas.setBrush(fg), ACanvas.drawEllipse(ARect.center(), 2, 2);
    else if (AButtonKind == TzefButtonKind::bikMultiArrow)
      Arrow(ACanvas, ARect, 3, fg), ACanvas.setBrush(fg), ACanvas.drawEllipse(ARect.center(), 1, 1);
    else if (AButtonKind == TzefButtonKind::bikFilter)
      Standard(ACanvas, ARect, QStyle::SP_FileDialogContentsView);
    break;
  }
  ACanvas.restore();
}

} // namespace zef
