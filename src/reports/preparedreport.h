#pragma once

// The prepared report: what the engine hands to every output. The engine lays a
// template out into pages of positioned items; the preview, the printer and the PDF
// writer paint those items, and the other exports (spreadsheet, HTML, text, images)
// read them. Nothing here knows about templates, data sets or expressions.
//
// Geometry is in millimetres from the top-left corner of the paper; fonts carry their
// size in points. An item keeps the band it came from, so that data-only exports can
// leave page headers and footers out and rebuild rows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <type_traits>
#include <vector>

namespace zef::report {

enum class TPreparedItemKind { Text, Line, Rect, Image };

// The kind of band an item was laid out in.
enum class TPreparedBandKind {
  ReportTitle,
  PageHeader,
  ColumnHeader,
  GroupHeader,
  MasterData,
  DetailData,
  GroupFooter,
  ReportSummary,
  PageFooter,
  Overlay
};

// Frame sides, as bits of TPreparedItem::FrameSides.
enum TPreparedFrameSide : unsigned {
  fsNone = 0,
  fsLeft = 1,
  fsTop = 2,
  fsRight = 4,
  fsBottom = 8,
  fsAll = 15
};

struct TPreparedItem
{
  // QFont has no move constructor of its own, so without these a growing page would copy
  // every item (font, texts, image) it holds; moving only hands the shared data over.
  TPreparedItem() = default;
  TPreparedItem(const TPreparedItem &) = default;
  TPreparedItem(TPreparedItem &&) noexcept = default;
  TPreparedItem &operator=(const TPreparedItem &) = default;
  TPreparedItem &operator=(TPreparedItem &&) noexcept = default;
  ~TPreparedItem() = default;

  TPreparedItemKind Kind = TPreparedItemKind::Text;
  QRectF Rect;                   // mm; for a line, its start is topLeft and its end bottomRight
  QString Text;                  // the shown text (already formatted)
  QVariant Value;                // the raw value behind Text when it came from one field or
                                 // expression (number, date, text); invalid otherwise
  QString DisplayFormat;         // the format the value was shown with ("" when none)
  QFont Font;
  QColor TextColor = Qt::black;
  QColor FillColor;              // invalid: no fill
  QColor FrameColor = Qt::black;
  unsigned FrameSides = fsNone;  // TPreparedFrameSide bits
  qreal FrameWidth = 0.2;        // mm
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
  bool WordWrap = true;
  qreal GapX = 0, GapY = 0;      // mm between the rectangle and the text
  QImage Image;                  // Kind == Image
  // Where the item came from: the band's kind and name, the template object's name and
  // the row of data the band was printed for (0 for bands not bound to data).
  TPreparedBandKind BandKind = TPreparedBandKind::MasterData;
  QString BandName;
  QString ObjectName;
  int BandRow = 0;
  // Top of the band instance on its page (mm); items printed by one band instance share it,
  // so exports can group them into one row.
  qreal BandTop = 0;
};

// A page grows by thousands of items: they move, never copy, when its vector grows.
static_assert(std::is_nothrow_move_constructible_v<TPreparedItem>);

struct TPreparedPage
{
  QSizeF PaperSize{210, 297};    // mm, as printed (already swapped for landscape)
  bool Landscape = false;
  qreal LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;  // mm
  std::vector<TPreparedItem> Items;  // in painting order
};

// Document information the PDF writer and the exports carry.
struct TPreparedReportInfo
{
  QString Title;
  QString Author;
  QString Subject;
  QString Creator;
};

class TPreparedReport
{
public:
  std::vector<TPreparedPage> Pages;
  TPreparedReportInfo Info;

  int PageCount() const { return int(Pages.size()); }
  bool IsEmpty() const { return Pages.empty(); }
  void Clear() { Pages.clear(); }
};

}  // namespace zef::report
