/*
 * Shows a table with grouped column headers and a left band that stays put while the rest scrolls
 * sideways. The fixed band is a second table view laid over the row header, with the same model
 * and selection; a column is shown in at most one of the two views. Changes of bands, model or
 * visibility go through ApplyColumns and UpdateFixedGeometry to updateGeometries, which makes the
 * room. The vertical scroll bars drive each other, and the key handlers carry the current cell
 * across the border. A separate delegate puts buttons into cells and uses one rectangle function
 * for painting, clicks, hints and editors.
 */
#include "bandedtableview.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <algorithm>

// ---- the header ------------------------------------------------------------------------------

TBandHeader::TBandHeader(QWidget *AParent) : QHeaderView(Qt::Horizontal, AParent)
{
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignCenter);
}

void TBandHeader::SetBands(const std::vector<TGridBand> &ABands)
{
  FBands = ABands;
  // The size hint includes the band row, so going from no bands to some changes the height and
  // needs a new layout besides the repaint.
  updateGeometry();
  viewport()->update();
}

// Both ends of a band's range belong to it; if ranges overlap, the first band in the list wins.
int TBandHeader::BandOf(int AColumn) const
{
  for (size_t i = 0; i < FBands.size(); ++i)
    if (AColumn >= FBands[i].First && AColumn <= FBands[i].Last)
      return int(i);
  return -1;
}

// Zero without bands, which leaves sizeHint and paintSection with the height and position of a
// plain header.
int TBandHeader::BandRowHeight() const { return FBands.empty() ? 0 : fontMetrics().height() + 8; }

QSize TBandHeader::sizeHint() const
{
  QSize s = QHeaderView::sizeHint();
  s.setHeight(s.height() + BandRowHeight());
  return s;
}

// Spans from the leftmost to the rightmost visible section of the band. Sections at x 100 (50
// wide) and x 150 (80 wide) give a rectangle from 100, 130 wide. If every section is hidden or
// lies past the header's count, left and right keep their start values and the result is empty.
QRect TBandHeader::BandRect(int ABand) const
{
  if (ABand < 0 || ABand >= int(FBands.size()))
    return {};
  int left = INT_MAX, right = INT_MIN;
  for (int c = FBands[size_t(ABand)].First; c <= FBands[size_t(ABand)].Last && c < count(); ++c) {
    if (isSectionHidden(c))
      continue;
    const int x = sectionViewportPosition(c);
    left = std::min(left, x);
    right = std::max(right, x + sectionSize(c));
  }
  if (left >= right)
    return {};
  return QRect(left, 0, right - left, BandRowHeight());
}

void TBandHeader::paintSection(QPainter *APainter, const QRect &ARect, int ALogicalIndex) const
{
  // The column caption in the lower row; the band row is painted over the sections.
  QHeaderView::paintSection(APainter, ARect.adjusted(0, BandRowHeight(), 0, 0), ALogicalIndex);
}

void TBandHeader::paintEvent(QPaintEvent *AEvent)
{
  QHeaderView::paintEvent(AEvent);
  if (FBands.empty())
    return;
  QPainter p(viewport());
  for (int b = 0; b < int(FBands.size()); ++b) {
    // The caption stays in sight while the band is partly scrolled away.
    const QRect r = BandRect(b).intersected(viewport()->rect());
    if (r.isEmpty())
      continue;
    QStyleOptionHeader opt;
    // The style option starts from the header's own state, then the band's rectangle, index and
    // caption replace those of a section.
    initStyleOption(&opt);
    opt.rect = r;
    opt.section = b;
    opt.text = FBands[size_t(b)].Caption;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_Header, &opt, &p, this);
  }
}

// ---- the view --------------------------------------------------------------------------------

TBandedTableView::TBandedTableView(QWidget *AParent) : QTableView(AParent)
{
  FHeader = new TBandHeader(this);
  setHorizontalHeader(FHeader);
  FFixed = new QTableView(this);
  FFixed->setObjectName(QStringLiteral("tv_FixedBand"));
  FFixedHeader = new TBandHeader(FFixed);
  FFixed->setHorizontalHeader(FFixedHeader);
  FFixed->verticalHeader()->hide();
  FFixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFixed->setFrameShape(QFrame::NoFrame);
  // The scroll bar values are copied between the views as plain numbers, so both must count in the
  // same unit, rows or pixels.
  FFixed->setVerticalScrollMode(verticalScrollMode());
  FFixed->hide();
  // The fixed view's key presses pass through eventFilter first, where the step into the scrolling
  // band is caught.
  FFixed->installEventFilter(this);
  // One vertical position for both views.
  connect(FFixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
  // The pair of connections does not run in circles, because a slider emits valueChanged only when
  // its value really changes.
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, FFixed->verticalScrollBar(), &QAbstractSlider::setValue);
  connect(FFixedHeader, &QHeaderView::sectionResized, this, [this] { UpdateFixedGeometry(); });
  connect(FHeader, &QHeaderView::sectionResized, this, [this](int AColumn, int, int ASize) {
    if (!IsFixedColumn(AColumn))
      return;
    FFixed->setColumnWidth(AColumn, ASize);
  });
}

void TBandedTableView::SetBands(const std::vector<TGridBand> &ABands)
{
  // Both headers get the whole list. Each paints just the bands it has visible columns of, since
  // BandRect is empty for the others.
  FBands = ABands;
  FHeader->SetBands(ABands);
  FFixedHeader->SetBands(ABands);
  ApplyColumns();
}

bool TBandedTableView::IsFixedColumn(int AColumn) const
{
  for (const TGridBand &b : FBands)
    if (b.Fixed && AColumn >= b.First && AColumn <= b.Last)
      return true;
  return false;
}

QTableView *TBandedTableView::ViewOf(int AColumn) { return IsFixedColumn(AColumn) ? FFixed : this; }

void TBandedTableView::setModel(QAbstractItemModel *AModel)
{
  // QTableView makes a new selection model when it gets a model, so the shared one can be handed
  // to the fixed view only after this call. Delegate, edit triggers and context menu policy are
  // copied at this moment too: set them on this view before the model if the fixed band is to have
  // them.
  QTableView::setModel(AModel);
  FFixed->setModel(AModel);
  if (AModel) {
    FFixed->setSelectionModel(selectionModel());
    FFixed->setItemDelegate(itemDelegate());
    FFixed->setEditTriggers(editTriggers());
    FFixed->setContextMenuPolicy(contextMenuPolicy());
  }
  ApplyColumns();
}

// The caller's wish is remembered apart from the split between the views, so ApplyColumns can
// apply it again after the bands or the model change. The list grows on demand, and columns past
// its end count as visible. A negative column is ignored.
void TBandedTableView::SetColumnVisible(int AColumn, bool AVisible)
{
  if (AColumn < 0)
    return;
  if (size_t(AColumn) >= FHidden.size())
    FHidden.resize(size_t(AColumn) + 1, false);
  FHidden[size_t(AColumn)] = !AVisible;
  ApplyColumns();
}

// Deals the columns out to the two views. With columns 0 to 1 fixed, 2 to 4 scrolling and column 1
// hidden by the caller, the fixed view shows 0 and this view shows 2 to 4. If no fixed column
// remains visible, the fixed view is hidden as a whole.
void TBandedTableView::ApplyColumns()
{
  const int n = model() ? model()->columnCount() : 0;
  bool anyFixed = false;
  for (int c = 0; c < n; ++c) {
    const bool hidden = size_t(c) < FHidden.size() && FHidden[size_t(c)];
    const bool fixed = IsFixedColumn(c);
    anyFixed = anyFixed || (fixed && !hidden);
    setColumnHidden(c, hidden || fixed);
    FFixed->setColumnHidden(c, hidden || !fixed);
  }
  FFixed->setVisible(anyFixed);
  UpdateFixedGeometry();
}

void TBandedTableView::FitColumns()
{
  resizeColumnsToContents();
  FFixed->resizeColumnsToContents();
  UpdateFixedGeometry();
}

void TBandedTableView::UpdateFixedGeometry()
{
  int width = 0;
  // isHidden asks for the explicit hiding done in ApplyColumns. isVisible would also be false
  // before the window is first shown, and the band would then get no width.
  if (!FFixed->isHidden() && model())
    for (int c = 0; c < model()->columnCount(); ++c)
      if (!FFixed->isColumnHidden(c))
        width += FFixed->columnWidth(c);
  // This is the full width of the band's columns; updateGeometries decides how much of it is
  // shown.
  FFixedWidth = width;
  updateGeometries();
}

void TBandedTableView::updateGeometries()
{
  // The fixed band lies over the row header, whose width the table keeps free at the left of
  // its rows whenever it lays itself out; so the row header (never seen) is as wide as the
  // band. A left margin of our own would be undone by the next layout of the table. In a
  // narrow window the band keeps at most two thirds of the width and scrolls within itself,
  // so neither band is ever pushed out of sight.
  const int room = std::max(0, (width() - 2 * frameWidth()) * 2 / 3);
  // With 600 pixels inside the frame the room is 400: a band of 300 is shown whole, one of 500
  // gets 400 and its own horizontal scroll bar.
  const int shown = std::min(FFixedWidth, room);
  QHeaderView *rows = verticalHeader();
  // The width is set only when it differs, because setting it can bring on another layout of the
  // table.
  if (rows->minimumWidth() != shown || rows->maximumWidth() != shown)
    rows->setFixedWidth(shown);
  QTableView::updateGeometries();
  // The steps below can lead back into this method. A nested call stops here after the base
  // layout, which keeps the two from calling each other without end.
  if (FInGeometries)
    return;
  FInGeometries = true;
  FFixed->setHorizontalScrollBarPolicy(shown < FFixedWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The top margin is the room the table keeps for its header. Giving the fixed header the same
  // height lines up the rows of both views.
  const int top = viewportMargins().top();
  const QRect vg = viewport()->geometry();
  FFixedHeader->setFixedHeight(top);
  // The fixed view starts left of and above the viewport. With the viewport at (300, 50), 300
  // pixels shown and a top margin of 50, it is placed at (0, 0).
  FFixed->setGeometry(vg.left() - shown, vg.top() - top, shown, vg.height() + top);
  FFixed->raise();
  FFixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
  FInGeometries = false;
}

int TBandedTableView::EdgeColumn(const QTableView &AView, bool ALast)
{
  const QHeaderView *h = AView.horizontalHeader();
  const int n = h->count();
  for (int i = 0; i < n; ++i) {
    // Goes by visual order, so a column that was moved counts where it is seen, not where the
    // model has it.
    const int c = h->logicalIndex(ALast ? n - 1 - i : i);
    if (!AView.isColumnHidden(c))
      return c;
  }
  return -1;
}

// Moves the current cell to another column of the same row, in the view given. Focus goes along,
// so that the next key reaches the view that now holds the cell. Without a model, a column or a
// current cell nothing happens.
void TBandedTableView::MoveTo(QTableView &AView, int AColumn)
{
  const QModelIndex cur = currentIndex();
  if (!model() || AColumn < 0 || !cur.isValid())
    return;
  AView.setFocus();
  const QModelIndex to = model()->index(cur.row(), AColumn);
  selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
  AView.scrollTo(to);
}

bool TBandedTableView::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AObject == FFixed && AEvent->type() == QEvent::KeyPress) {
    const auto *k = static_cast<QKeyEvent *>(AEvent);
    const bool forward = (k->key() == Qt::Key_Right && k->modifiers() == Qt::NoModifier) ||
                         (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier);
    // The key is taken over only on the band's last visible column, and only if the scrolling band
    // shows a column to go to. Otherwise the fixed view handles it as usual.
    if (forward && currentIndex().isValid() && currentIndex().column() == EdgeColumn(*FFixed, true) &&
        EdgeColumn(*this, false) >= 0) {
      MoveTo(*this, EdgeColumn(*this, false));
      return true;
    }
  }
  return QTableView::eventFilter(AObject, AEvent);
}

void TBandedTableView::keyPressEvent(QKeyEvent *AEvent)
{
  // Shift+Tab arrives as Key_Backtab, with Shift among its modifiers, so only the Left key is
  // tested for having none.
  const bool back = (AEvent->key() == Qt::Key_Left && AEvent->modifiers() == Qt::NoModifier) ||
                    AEvent->key() == Qt::Key_Backtab;
  if (back && !FFixed->isHidden() && currentIndex().isValid() && currentIndex().column() == EdgeColumn(*this, false) &&
      EdgeColumn(*FFixed, true) >= 0) {
    MoveTo(*FFixed, EdgeColumn(*FFixed, true));
    AEvent->accept();
    return;
  }
  QTableView::keyPressEvent(AEvent);
}

void TBandedTableView::resizeEvent(QResizeEvent *AEvent)
{
  QTableView::resizeEvent(AEvent);
  // The limit of two thirds depends on the width of the widget, so the band is measured again
  // after each resize.
  updateGeometries();
}

void TBandedTableView::scrollContentsBy(int ADx, int ADy)
{
  QTableView::scrollContentsBy(ADx, ADy);
  if (ADy != 0)
    FFixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// ---- cell buttons ----------------------------------------------------------------------------

QRect TCellButtonDelegate::ButtonRect(const QRect &ACell, int AIndex, int ACount)
{
  // Buttons are counted from the left and packed against the right edge. In a cell 100 wide and 20
  // high with its left at 0, two buttons are 20 wide each: button 0 covers x 60 to 79 and button 1
  // covers 80 to 99. A cell 30 high still gets buttons of 22.
  const int w = std::min(ACell.height(), MaxButtonWidth);
  const int right = ACell.right() - (ACount - 1 - AIndex) * w;
  return QRect(right - w + 1, ACell.top(), w, ACell.height());
}

// Without a callback no cell has buttons, and the delegate works like its base class. The callback
// is asked anew for each paint, click, hint and measurement, so it should be quick and give the
// same answer for an unchanged cell.
std::vector<TCellButton> TCellButtonDelegate::ButtonsOf(const QModelIndex &AIndex) const
{
  return CellButtons ? CellButtons(AIndex) : std::vector<TCellButton>();
}

void TCellButtonDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  const std::vector<TCellButton> buttons = ButtonsOf(AIndex);
  if (buttons.empty()) {
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    return;
  }
  const int n = int(buttons.size());
  QStyleOptionViewItem text = AOption;
  // Button 0 is the leftmost, so the text ends one pixel before it and is never drawn under a
  // button.
  text.rect.setRight(ButtonRect(AOption.rect, 0, n).left() - 1);
  QStyledItemDelegate::paint(APainter, text, AIndex);
  QStyle *style = AOption.widget ? AOption.widget->style() : QApplication::style();
  for (int i = 0; i < n; ++i) {
    QStyleOptionButton b;
    b.rect = ButtonRect(AOption.rect, i, n);
    b.text = buttons[size_t(i)].Glyph;
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    b.fontMetrics = AOption.fontMetrics;
    style->drawControl(QStyle::CE_PushButton, &b, APainter, AOption.widget);
  }
}

bool TCellButtonDelegate::editorEvent(QEvent *AEvent, QAbstractItemModel *AModel, const QStyleOptionViewItem &AOption,
                                      const QModelIndex &AIndex)
{
  if (AEvent->type() == QEvent::MouseButtonRelease || AEvent->type() == QEvent::MouseButtonPress ||
      AEvent->type() == QEvent::MouseButtonDblClick) {
    // The hit test uses the same rectangles as paint, so a click lands on the button that is seen.
    // Positions beside the buttons fall through to the base class.
    const std::vector<TCellButton> buttons = ButtonsOf(AIndex);
    const QPoint pos = static_cast<QMouseEvent *>(AEvent)->position().toPoint();
    for (int i = 0; i < int(buttons.size()); ++i)
      if (ButtonRect(AOption.rect, i, int(buttons.size())).contains(pos)) {
        // The press and a double click only keep the cell from starting its editor.
        if (AEvent->type() == QEvent::MouseButtonRelease && OnCellButton)
          OnCellButton(AIndex, buttons[size_t(i)].Id);
        return true;
      }
  }
  return QStyledItemDelegate::editorEvent(AEvent, AModel, AOption, AIndex);
}

bool TCellButtonDelegate::helpEvent(QHelpEvent *AEvent, QAbstractItemView *AView, const QStyleOptionViewItem &AOption,
                                    const QModelIndex &AIndex)
{
  if (AEvent && AEvent->type() == QEvent::ToolTip) {
    const std::vector<TCellButton> buttons = ButtonsOf(AIndex);
    for (int i = 0; i < int(buttons.size()); ++i)
      if (ButtonRect(AOption.rect, i, int(buttons.size())).contains(AEvent->pos())) {
        QToolTip::showText(AEvent->globalPos(), buttons[size_t(i)].Hint, AView);
        return true;
      }
  }
  return QStyledItemDelegate::helpEvent(AEvent, AView, AOption, AIndex);
}

void TCellButtonDelegate::updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                                               const QModelIndex &AIndex) const
{
  QStyledItemDelegate::updateEditorGeometry(AEditor, AOption, AIndex);
  const std::vector<TCellButton> buttons = ButtonsOf(AIndex);
  if (!buttons.empty()) {
    // The editor leaves the buttons free, so they stay at hand while editing.
    QRect r = AEditor->geometry();
    r.setRight(ButtonRect(AOption.rect, 0, int(buttons.size())).left() - 1);
    AEditor->setGeometry(r);
  }
}

QSize TCellButtonDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
  QSize s = QStyledItemDelegate::sizeHint(AOption, AIndex);
  // Each button is counted at its greatest width, whatever the row height turns out to be: two
  // buttons add 44 pixels.
  const int n = int(ButtonsOf(AIndex).size());
  if (n > 0)
    s.setWidth(s.width() + n * MaxButtonWidth);
  return s;
}
