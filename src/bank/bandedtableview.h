#pragma once
// A table view whose columns are grouped in bands: a header of two rows (the band
// captions over the column captions) and a fixed left band that stays in place while
// the other columns scroll. The fixed band is a second view beside the scrolling one, over
// the table's row header (which the band takes for its room: leave it shown), over the
// same model and selection, so its cells are edited in place like the others.
//
// Cells may carry buttons at their right edge (TCellButtons): the delegate that draws the
// cells asks for them, draws them, shows their hints and reports a click.
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

struct TGridBand
{
  QString Caption;
  int First = 0, Last = 0; // the model's columns of the band
  bool Fixed = false;      // the leftmost band may be fixed
};

// The header of a banded view: the band captions over its sections.
class TBandHeader : public QHeaderView
{
  Q_OBJECT
public:
  explicit TBandHeader(QWidget *AParent = nullptr);
  void SetBands(const std::vector<TGridBand> &ABands);
  const std::vector<TGridBand> &Bands() const { return FBands; }
  // The band of a column, -1 when none.
  int BandOf(int AColumn) const;
  int BandRowHeight() const;
  // The caption and the rectangle, in the header's coordinates, of the part of a band
  // this header shows (empty when it shows none of it).
  QRect BandRect(int ABand) const;

protected:
  QSize sizeHint() const override;
  void paintEvent(QPaintEvent *AEvent) override;
  void paintSection(QPainter *APainter, const QRect &ARect, int ALogicalIndex) const override;

private:
  std::vector<TGridBand> FBands;
};

class TBandedTableView : public QTableView
{
  Q_OBJECT
public:
  explicit TBandedTableView(QWidget *AParent = nullptr);
  void SetBands(const std::vector<TGridBand> &ABands);
  // The view of the fixed band (hidden while there is none).
  QTableView *FixedView() const { return FFixed; }
  void setModel(QAbstractItemModel *AModel) override;
  // Column widths to their contents and the fixed band's width to its columns.
  void FitColumns();
  // A column hidden or shown in the view that holds it.
  void SetColumnVisible(int AColumn, bool AVisible);
  bool IsFixedColumn(int AColumn) const;
  // The view a column is shown in.
  QTableView *ViewOf(int AColumn);

protected:
  // Right (Tab) from the fixed band's last column goes on into the scrolling band, Left
  // (Shift+Tab) from the scrolling band's first column back into the fixed band.
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void updateGeometries() override;

private:
  void ApplyColumns();
  void UpdateFixedGeometry();
  // The first or last column a view shows, -1 when none.
  static int EdgeColumn(const QTableView &AView, bool ALast);
  void MoveTo(QTableView &AView, int AColumn);
  QTableView *FFixed;
  TBandHeader *FHeader, *FFixedHeader;
  std::vector<TGridBand> FBands;
  std::vector<bool> FHidden; // columns hidden by the caller
  int FFixedWidth = 0;
  bool FInGeometries = false;
};

// A button at the right edge of a cell.
struct TCellButton
{
  int Id = 0;
  QString Glyph; // drawn text
  QString Hint;
};

// Draws the buttons the cells ask for beside their text and reports a click on one.
class TCellButtonDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  std::function<std::vector<TCellButton>(const QModelIndex &)> CellButtons;
  std::function<void(const QModelIndex &, int AId)> OnCellButton;
  static constexpr int MaxButtonWidth = 22;
  // The rectangle of the button AIndex of ACount in a cell (square, at most
  // MaxButtonWidth wide).
  static QRect ButtonRect(const QRect &ACell, int AIndex, int ACount);

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  bool editorEvent(QEvent *AEvent, QAbstractItemModel *AModel, const QStyleOptionViewItem &AOption,
                   const QModelIndex &AIndex) override;
  bool helpEvent(QHelpEvent *AEvent, QAbstractItemView *AView, const QStyleOptionViewItem &AOption,
                 const QModelIndex &AIndex) override;
  void updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  // Room for the buttons beside the text.
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

private:
  std::vector<TCellButton> ButtonsOf(const QModelIndex &AIndex) const;
};
