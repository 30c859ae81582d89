#pragma once

// Standard button faces painted with the current look: navigator glyphs, arrows, pins,
// expand buttons, sorting marks, filter buttons and the like.

#include "zef/common/zefexception.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFStyleIndexException, EZEFException)

enum class TzefDrawStyle {
  dsIndicator, dsNavigator, dsAlertWindow, dsArrow, dsPin, dsSearch, dsExpand, dsExpandMark, dsSortingMark,
  dsSummarySortingMark, dsFilter, dsSlider
};

enum class TzefButtonKind {
  bikNone, bikArrow, bikEdit, bikInsert, bikMultiDot, bikMultiArrow, bikFilter, bikInplaceEdit,
  bnkFirst, bnkPriorPage, bnkPrior, bnkNext, bnkNextPage, bnkLast, bnkInsert, bnkAppend, bnkDelete, bnkEdit,
  bnkPost, bnkCancel, bnkRefresh, bnkSaveBookmark, bnkGotoBookmark, bnkFilter,
  bawClose, bawPin, bawDropDown, bawPrevious, bawNext, bawCustom,
  badUp, badDown, badLeft, badRight,
  bpiNotPinned, bpiPinned, bseSearch, bexNotExpanded, bexExpanded, bsoAscending, bsoDescending,
  bsfClose, bsfActivate, bsfDropDown, bsfSmartTag
};

// The identifier of a kind ("bnkNext") and of a style's display name ("Pin") and prefix ("bpi").
QString ButtonKindName(TzefButtonKind AKind);
QString DrawStyleName(TzefDrawStyle AStyle);
QString DrawStylePrefix(TzefDrawStyle AStyle);
// Whether the style accepts the kind.
bool DrawStyleAccepts(TzefDrawStyle AStyle, TzefButtonKind AKind);

// Fills the rectangle with the background (an invalid colour: the style's button colour)
// and paints the face; a kind outside the style's range raises EZEFStyleIndexException.
void DrawButtonFace(QPainter &ACanvas, const QRect &ARect, const QColor &AColor, TzefButtonKind AButtonKind,
                    TzefDrawStyle ADrawStale, const QColor &ABackgroundColor = QColor());

} // namespace zef
