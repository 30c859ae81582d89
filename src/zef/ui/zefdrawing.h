#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

class QIcon;
class QLabel;
class QPainter;
class QWidget;

namespace zef {

// Painting helpers shared by the framework's own controls (alert window, task dialog) and
// by business windows. They live beside the widgets because they need QtGui; the core
// library stays free of it.

// Result of DrawHTMLText: the link under the asked point (empty when none) and the extent
// of the text.
struct THtmlInfo
{
  QString TagValue;
  QSize Size;
};

// Gradient styles of GradientFillRect.
enum class TGradientStyle : int {
  gsHorizontal = 0, gsVertical = 1, gsElliptic = 2, gsRectangular = 3,
  gsVerticalMirrored = 4, gsHorizontalMirrored = 5
};

// Fills ARect with a gradient from AStartColor to AEndColor; AStyle 0 to 5 (see
// TGradientStyle), any other value draws nothing. Drawing never leaves ARect.
void GradientFillRect(QPainter &APainter, const QRect &ARect, const QColor &AStartColor, int AStyle,
                      const QColor &AEndColor);

// Per channel (1 - ARatio) * c1 + ARatio * c2, halves rounded to even.
QColor BlendColors(const QColor &AColor1, const QColor &AColor2, double ARatio);
// Per channel c - c * APercent / 100 (rounded, halves away from zero).
QColor DarkenColor(const QColor &AColor, int APercent);
// Per channel c + (255 - c) * APercent / 100: each channel moves that part of the way to 255.
QColor LightenColor(const QColor &AColor, int APercent);

// The contrast ratio of two colours as the accessibility guidelines define it: from 1 (the
// same luminance) to 21 (black on white); 4.5 is their minimum for normal text.
double ContrastRatio(const QColor &AColor1, const QColor &AColor2);
// AWanted when it keeps at least AMinRatio against every one of ABackgrounds, else black or
// white, whichever keeps the better worst case.
QColor ReadableTextColor(const QColor &AWanted, const QList<QColor> &ABackgrounds, double AMinRatio = 4.5);

// Extent of a text in the painter's current font.
QSize TextExtent(const QPainter &APainter, const QString &AText);
// A window's design-time font at a screen density (96 = the design density): point sizes
// scale exactly, pixel sizes stay at least 1.
QFont FontForPPI(const QFont &ADesignFont, int APPI);
int TextWidth(const QPainter &APainter, const QString &AText);
int TextHeight(const QPainter &APainter, const QString &AText);
QSize TextExtent(const QFont &AFont, const QString &AText);

// Draws image AIndex of the list (at ASize) into a 32-bit image with alpha, passes it
// through PNG and shows it in the label. An index outside the list clears the picture.
void ImageListToPicture(QLabel *AImage, const QList<QIcon> &AImageList, int AIndex,
                        const QSize &ASize = QSize(16, 16));

// Draws (ADraw true) or only measures a text with a tiny HTML subset: <b>, <i>, <u>, <br>,
// <font color= name= size=> and <a href=>. With ADraw false the link whose text covers
// APoint (relative to ARect's top-left) is returned in AInfo.TagValue. A font size that
// is not a decimal integer raises EConvertError.
void DrawHTMLText(QPainter &APainter, const QRect &ARect, const QString &AText, THtmlInfo &AInfo, bool ADraw,
                  const QPoint &AOffset = QPoint(), const QPoint &APoint = QPoint());

// The colour of an HTML colour text ("#RRGGBB" or one of the named colours); an invalid
// QColor (no colour) when it cannot be read.
QColor HtmlColorToColor(const QString &AText);

// Shift, Alt and Ctrl as the keyboard holds them now.
Qt::KeyboardModifiers GetCurrentShiftState();

// Moves the keyboard focus inside AWindow to the next (previous) control that takes focus
// by Tab, from the control that has it now.
void FocusNextControl(QWidget *AWindow);
void FocusPreviousControl(QWidget *AWindow);

} // namespace zef
