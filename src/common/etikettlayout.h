#pragma once
// The geometry of a label sheet (one ETIKETT_SABLON row): the label cells in millimetres or
// scaled into a box, the order labels are printed in, and the painted paper preview of the
// template dialog.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;

namespace zef {
class TzefDataSet;
}

struct TEtikettSablon
{
  int PaperWidth = 210, PaperHeight = 297;
  int MarginLeft = 10, MarginTop = 10, MarginRight = 10, MarginBottom = 10;
  int CellCountX = 3, CellCountY = 7;
  int TextAlignVert = 1; // 0 top, 2 middle, 1 bottom
  int TextAlignHorz = 1; // 0 left, 2 centre, 1 right
  int PrintDirection = 0; // 0 column by column, 1 row by row
  bool DrawBorder = false;
  int FontSize = 9; // 0: none given

  // The current row of a template data set (empty columns keep the defaults, the font
  // size becomes 0).
  static TEtikettSablon FromDataSet(const zef::TzefDataSet &ADataSet);
  int LabelsPerPage() const { return std::max(CellCountX, 1) * std::max(CellCountY, 1); }
  // Column and row (from 0) of the label of index AIndex on its page, in print order.
  QPoint CellOfLabel(int AIndex) const;
};

// Which editor of the dialog has the focus: its part of the preview is drawn in orange.
enum class TEtikettFocus {
  None, PaperWidth, PaperHeight, MarginLeft, MarginTop, MarginRight, MarginBottom, CellCountX, CellCountY,
  TextAlign, FontSize, PrintDirection
};

class TEtikettPreview
{
public:
  explicit TEtikettPreview(const TEtikettSablon &ASablon) : FSablon(ASablon) {}
  // The box for a paint area of AWidth pixels: the paper scaled to that width.
  QSize BoxSize(int AWidth) const;
  // The label cells of a box of ABox (the right and bottom margins take what is left).
  std::vector<QRect> Cells(const QSize &ABox) const;
  // Paints the paper into a box of ABox pixels at the painter's origin.
  void Paint(QPainter &APainter, const QSize &ABox, TEtikettFocus AFocus) const;

private:
  TEtikettSablon FSablon;
};
