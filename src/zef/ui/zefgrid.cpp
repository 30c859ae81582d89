/*
 * Shows a data set in a table view and adds grouping, a filter row, a footer, preview lines,
 * selection, layouts and export. Rows pass from the data set through TzefDataSetModel and
 * TzefGridModel to the view, so view rows and data indexes differ and are translated by the grid
 * model. Sorting and filtering work on the data set locally or, in grid mode, by rebuilding the
 * query's SQL from a kept base text in ApplyServer. Column changes go through ColumnsChanged,
 * which brings view, preview and filter row into line. The view's current row and the data set's
 * cursor follow each other under the FCursorSyncing guard, and a timer reads outstanding rows in
 * short slices.
 */
#include "zefgrid.h"

#include "zef/common/dialogs.h"
#include "zef/common/strutils.h"
#include "zef/database/sqltextutils.h"
#include "zef/database/zefquery.h"
#include "zef/database/zefselectparser.h"
#include "zefcontrolpacktexts.h"
#include "zefgridcustomizationdialog.h"
#include "zefgridexport.h"
#include "zefgridfilterdialog.h"
#include "zefgridgrouppanel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLocale>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QPointer>
#include <QHash>
#include <QUrl>
#include <QVBoxLayout>

namespace zef {

// ---- footer and filter row ---------------------------------------------------------

// The footer summaries, drawn under the header's sections (one widget, no cell widgets).
class TzefGridFooter : public QWidget
{
public:
  TzefGridFooter(QTableView *view, TzefGridModel *model, QWidget *parent) : QWidget(parent), FView(view), FModel(model)
  {
    setFixedHeight(fontMetrics().height() + 6);
  }
  void SetModel(TzefGridModel *model) { FModel = model; update(); }

protected:
  void paintEvent(QPaintEvent *) override
  {
    if (!FModel)
      return;
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QHeaderView *h = FView->horizontalHeader();
    // The viewport starts to the right of the row header, so the columns do not start at the
    // footer's left edge. With the viewport at x 20 and the footer at x 0 of their common parent,
    // the texts shift by 20.
    const int offset = FView->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    for (int c = 0; c < FModel->columnCount(); ++c) {
      if (h->isSectionHidden(c))
        continue;
      const QString t = FModel->FooterSummaryText(c);
      if (t.isEmpty())
        continue;
      // The section's viewport position already includes horizontal scrolling. Two pixels stay
      // free on each side.
      const QRect r(offset + h->sectionViewportPosition(c) + 2, 0, h->sectionSize(c) - 4, height());
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, t);
    }
  }

private:
  QTableView *FView;
  TzefGridModel *FModel;
};

// One line editor per visible column, kept over the header sections.
class TzefGridFilterRow : public QWidget
{
public:
  TzefGridFilterRow(TzefGrid *grid, QWidget *parent) : QWidget(parent), FGrid(grid)
  {
    setFixedHeight(QLineEdit().sizeHint().height());
  }
  void Rebuild()
  {
    // The editors of the columns still there are kept: a list adding its columns one by
    // one makes each editor once, not once per column added after it.
    const int n = FGrid->ColumnCount();
    // Editors are bound to a column index, not to a column, so surplus ones are taken from the end
    // whichever column was removed.
    while (FEdits.size() > n)
      delete FEdits.takeLast();
    for (int c = int(FEdits.size()); c < n; ++c) {
      auto *e = new QLineEdit(this); // owned by the row
      // Leaving an editor also ends editing, so unchanged text is not applied again and causes no
      // new filtering. A text the grid refuses stays in the editor in red while the old filter
      // remains.
      connect(e, &QLineEdit::editingFinished, this, [this, c, e] {
        if (e->text() != FGrid->FilterRowText(c) && !FGrid->SetFilterRowText(c, e->text()))
          e->setStyleSheet(QStringLiteral("color: red"));
        else
          e->setStyleSheet(QString());
      });
      FEdits << e;
    }
    // A kept editor may now stand over another column, so its text is taken from the grid again
    // and a red mark from before is cleared.
    for (int c = 0; c < n; ++c) {
      QLineEdit *e = FEdits[c];
      if (e->text() != FGrid->FilterRowText(c))
        e->setText(FGrid->FilterRowText(c));
      if (!e->styleSheet().isEmpty())
        e->setStyleSheet(QString());
    }
    Place();
  }
  // Has to run after each resize, move, hiding or scrolling of the header sections, since the
  // editors are in no layout that would follow them.
  void Place()
  {
    const QHeaderView *h = FGrid->View()->horizontalHeader();
    const int offset = FGrid->View()->viewport()->mapTo(FGrid, QPoint(0, 0)).x() - x();
    for (int c = 0; c < FEdits.size(); ++c) {
      FEdits[c]->setVisible(!h->isSectionHidden(c));
      FEdits[c]->setGeometry(offset + h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
    }
  }
  // Takes the stored texts over after they were cleared elsewhere. Setting text in code does not
  // end editing, so no filter is applied from here.
  void Sync()
  {
    for (int c = 0; c < FEdits.size(); ++c)
      FEdits[c]->setText(FGrid->FilterRowText(c));
  }

protected:
  void resizeEvent(QResizeEvent *) override { Place(); }

private:
  TzefGrid *FGrid;
  QList<QLineEdit *> FEdits;
};

// The active filter in words under the rows, with its clear and edit buttons; hidden
// while nothing is filtered.
class TzefGridFilterPanel : public QWidget
{
public:
  TzefGridFilterPanel(TzefGrid *grid) : QWidget(grid)
  {
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(4, 2, 4, 2);
    auto *clear = new QToolButton(this);
    clear->setText(QStringLiteral("\u00D7"));
    clear->setToolTip(ZefuiText("grid", "Clear"));
    clear->setAutoRaise(true);
    FText = new QLabel(this);
    // The caption can hold values typed by the user; as plain text a "<" in them is shown and not
    // read as markup.
    FText->setTextFormat(Qt::PlainText);
    FText->setWordWrap(true);
    auto *edit = new QPushButton(ZefuiText("filter", "Customize..."), this);
    h->addWidget(clear);
    h->addWidget(FText, 1);
    h->addWidget(edit);
    connect(clear, &QToolButton::clicked, grid, &TzefGrid::ClearFilter);
    connect(edit, &QPushButton::clicked, grid, [grid] { grid->ShowFilterDialog(); });
  }
  QLabel *Text() const { return FText; }

private:
  QLabel *FText;
};

// The table view; while it has no rows it shows the grid's empty text. With preview
// lines its cells keep the upper band of each row and the lines are drawn under them.
class TzefGridView : public QTableView
{
public:
  TzefGridView(TzefGrid *grid) : QTableView(grid), FGrid(grid) {}

  // Wraps the delegate the view would use in one that knows about the preview lines. Without a
  // preview column the plain delegate is returned.
  QAbstractItemDelegate *itemDelegateForIndex(const QModelIndex &index) const override
  {
    QAbstractItemDelegate *d = QTableView::itemDelegateForIndex(index);
    if (!d || FGrid->PreviewColumn() < 0)
      return d;
    QPointer<TzefGridPreviewDelegate> &proxy = FProxies[d];
    // The view asks for a delegate cell by cell, so the wrapper is kept per inner delegate. It is
    // made anew if it was destroyed or if its Inner() is no longer this delegate, which an address
    // used again could cause.
    if (!proxy || proxy->Inner() != d)
      proxy = new TzefGridPreviewDelegate(FGrid, d, const_cast<TzefGridView *>(this)); // owned by the view
    return proxy;
  }

protected:
  void paintEvent(QPaintEvent *e) override
  {
    QTableView::paintEvent(e);
    // This painter ends with the block, before the one for the empty text begins; Qt allows one
    // active painter on a device at a time.
    if (model() && FGrid->PreviewColumn() >= 0) {
      QPainter p(viewport());
      FGrid->PaintPreviewLines(p, e->rect());
    }
    if (!model() || model()->rowCount() > 0 || FGrid->EmptyText().isEmpty())
      return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    const QRect r = viewport()->rect().adjusted(4, 4, -4, -4);
    p.drawText(QRect(r.left(), r.top(), r.width(), fontMetrics().height() * 2), Qt::AlignHCenter | Qt::AlignVCenter,
               FGrid->EmptyText());
  }

private:
  TzefGrid *FGrid;
  mutable QHash<QAbstractItemDelegate *, QPointer<TzefGridPreviewDelegate>> FProxies;
};

// ---- the data set's cursor ---------------------------------------------------------

// Hears the data set after the grid's model did: once rows were re-read, inserted,
// removed or the cursor moved, the view shows the data set's current row.
class TzefGridCursorLink : public IzefDataSetObserver
{
public:
  explicit TzefGridCursorLink(TzefGrid *AGrid) : FGrid(AGrid) {}
  bool WantsRowsAppended() const override { return true; }
  // Without this the destructor and SetDataSet would call RemoveObserver on a data set that is
  // gone.
  void DataSetDestroyed(TzefDataSet *ADataSet) override
  {
    if (FGrid->FLinkedDataSet == ADataSet)
      FGrid->FLinkedDataSet = nullptr;
  }
  void DataEvent(TzefDataEvent AEvent, int) override
  {
    switch (AEvent) {
    case TzefDataEvent::deRowsAppended: FGrid->FetchStateChanged(); break;
    case TzefDataEvent::deLayoutChanged:
    case TzefDataEvent::deDataSetChanged:
      // Order matters: the pause stops the timer and restores the long wait, then
      // FetchStateChanged starts it if rows are outstanding. The other way round the timer would
      // stay stopped.
      FGrid->PauseFetchAfterRead();
      FGrid->FetchStateChanged();
      FGrid->ShowDataSetCurrent();
      break;
    case TzefDataEvent::deRowInserted:
    case TzefDataEvent::deRowDeleted:
    case TzefDataEvent::deStateChanged:
    case TzefDataEvent::deScrolled: FGrid->ShowDataSetCurrent(); break;
    default: break;
    }
  }

private:
  TzefGrid *FGrid;
};

// Carries a move in the view to the data set; ShowDataSetCurrent is the way back. Nothing is done
// while that method is setting the row or while the source model's rows are changing.
void TzefGrid::ViewCurrentChanged(const QModelIndex &current)
{
  TzefDataSet *ds = DataSet();
  if (FCursorSyncing || !current.isValid() || !ds || !ds->Active() || FSourceModel->RowsChanging())
    return;
  const int dataIndex = FModel->DataIndex(current.row());
  // Rows with no fetched data row behind them have nothing to move to, and the data set's present
  // row needs no move.
  if (dataIndex < 0 || dataIndex >= ds->FetchedCount() || dataIndex == ds->CurrentIndex())
    return;
  FCursorSyncing = true;
  try {
    FSourceModel->SetCurrentRow(dataIndex); // posts a pending in-place edit of the old row
  } catch (const std::exception &e) {
    // The flag has to fall before the call below, which returns at once while it is set. The
    // message comes last, so the view already shows the right row while the dialog is open.
    FCursorSyncing = false;
    ShowDataSetCurrent(); // the row that could not be left stays current
    ShowMessageOK(QString::fromUtf8(e.what()), TzefDialogKind::dkError);
    return;
  }
  FCursorSyncing = false;
}

// Brings the view to the data set's current row. It leaves the view alone when the set is closed
// or empty, or when the row lies in a collapsed group.
void TzefGrid::ShowDataSetCurrent()
{
  TzefDataSet *ds = DataSet();
  if (FCursorSyncing || !ds || !ds->Active() || ds->IsEmpty() || FSourceModel->RowsChanging())
    return;
  const int dataIndex = ds->CurrentIndex();
  if (dataIndex < 0 || dataIndex >= ds->FetchedCount())
    return;
  int row = FModel->RowOfDataIndex(dataIndex);
  // The model hands out its rows in portions, so more are taken until the wanted one has a view
  // row. With grouping a missing row is a matter of collapsed groups, which fetching would not
  // change.
  while (row < 0 && !FModel->IsGrouped() && FModel->canFetchMore({})) {
    FModel->fetchMore({});
    row = FModel->RowOfDataIndex(dataIndex);
  }
  if (row < 0)
    return; // in a collapsed group
  const QModelIndex old = FView->currentIndex();
  // Both tests are needed: a row can be current without being selected, and then it still has to
  // be set.
  if (old.isValid() && old.row() == row && FView->selectionModel()->isRowSelected(row, {}))
    return;
  // Keeps the user's column. If it is hidden, the next visible one to the right is taken, and
  // column 0 if there is none.
  int col = old.isValid() ? old.column() : 0;
  while (col < ColumnCount() && FView->isColumnHidden(col))
    ++col;
  if (col >= FModel->columnCount())
    col = 0;
  FCursorSyncing = true;
  // In multi-selection a cursor move by the data set must leave the user's selected rows alone; in
  // single selection the selected row goes along.
  const auto flags = FMultiSelect ? QItemSelectionModel::NoUpdate
                                  : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  FView->selectionModel()->setCurrentIndex(FModel->index(row, col), flags);
  FCursorSyncing = false;
}

// ---- grid ----------------------------------------------------------------------------

std::function<bool(const QString &, const QString &, const QString &, const QString &, QString &, int &)>
  TzefGrid::SaveDialogHook;

TzefGrid::TzefGrid(QWidget *parent) : QWidget(parent)
{
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  FEmptyText = ZefuiText("grid", "<No data to display>");
  FGroupPanel = new TzefGridGroupPanel(this);
  FView = new TzefGridView(this);
  FFilterRow = new TzefGridFilterRow(this, this);
  FSourceModel = std::make_unique<TzefDataSetModel>();
  FModel = std::make_unique<TzefGridModel>(FSourceModel.get());
  FFooter = new TzefGridFooter(FView, FModel.get(), this);
  lay->addWidget(FGroupPanel);
  lay->addWidget(FFilterRow);
  lay->addWidget(FView);
  lay->addWidget(FFooter);
  FFilterPanel = new TzefGridFilterPanel(this);
  FFilterPanel->setVisible(false);
  lay->addWidget(FFilterPanel);
  FFetchLabel = new QLabel(this);
  FFetchLabel->setObjectName(QStringLiteral("lbl_FETCH"));
  FFetchLabel->setContentsMargins(4, 1, 4, 1);
  FFetchLabel->setVisible(false);
  lay->addWidget(FFetchLabel);
  FFetchTimer = new QTimer(this);
  FFetchTimer->setInterval(kFetchPauseMs);
  // The timer repeats by itself until FetchStateChanged stops it, so one start is enough to read a
  // whole set.
  connect(FFetchTimer, &QTimer::timeout, this, [this] { FetchInBackground(); });
  FView->setModel(FModel.get());
  FCursorLink = std::make_unique<TzefGridCursorLink>(this);
  // The selection model is created by setModel, so this connection can only be made after it.
  connect(FView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) { ViewCurrentChanged(current); });
  FView->setSortingEnabled(false);
  FView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  FView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // no per-row measuring
  FView->horizontalHeader()->setSectionsMovable(true);
  FView->horizontalHeader()->setSortIndicatorShown(true);
  FView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // no mark until sorted
  FView->installEventFilter(this);
  // Headers are dragged to the grouping box; group boxes come back to be removed.
  FView->horizontalHeader()->viewport()->installEventFilter(this);
  FView->horizontalHeader()->viewport()->setAcceptDrops(true);
  FView->viewport()->installEventFilter(this);
  FView->viewport()->setAcceptDrops(true);
  FView->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FView->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    QMenu menu(this);
    menu.addAction(ZefuiText("grid", "Customize..."), this, [this] { ShowCustomizationDialog(); });
    menu.exec(FView->horizontalHeader()->viewport()->mapToGlobal(p));
  });
  connect(FView->horizontalHeader(), &QHeaderView::sectionClicked, this, &TzefGrid::HeaderClicked);
  // The filter editors and the footer are widgets of their own and must be moved or repainted
  // whenever the header's sections change or scroll.
  auto place = [this] {
    FFilterRow->Place();
    FFooter->update();
  };
  // Column widths change the preview lines' wrapping; a drag resizes many times, so the
  // rows are measured once it rests.
  FPreviewTimer = new QTimer(this);
  FPreviewTimer->setSingleShot(true);
  FPreviewTimer->setInterval(0);
  connect(FPreviewTimer, &QTimer::timeout, this, [this] { UpdatePreviewHeights(); });
  connect(FView->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (FPreviewColumn >= 0)
      FPreviewTimer->start();
  });
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] {
    if (FPreviewColumn >= 0)
      FView->setColumnHidden(FPreviewColumn, true);
    UpdatePreviewHeights();
    // A reset takes the view's current cell: the data set's row is focused again, so that
    // a list that opens (or changes its columns) has its row focused at once, not only
    // after the next move.
    ShowDataSetCurrent();
  });
  connect(FModel.get(), &QAbstractItemModel::layoutChanged, this, [this] { UpdatePreviewHeights(); });
  // Only the new rows are measured here, and below only the changed ones, so long lists are not
  // measured again as a whole.
  connect(FModel.get(), &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &, int first, int last) { UpdatePreviewHeights(first, last); });
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &tl, const QModelIndex &br) { UpdatePreviewHeights(tl.row(), br.row()); });
  connect(FView->horizontalHeader(), &QHeaderView::sectionResized, this, place);
  connect(FView->horizontalHeader(), &QHeaderView::sectionMoved, this, place);
  connect(FView->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
  connect(FModel.get(), &QAbstractItemModel::modelReset, FFooter, [this] { FFooter->update(); });
  FView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FView, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    if (PopupMenu)
      PopupMenu->popup(FView->viewport()->mapToGlobal(p));
  });
  connect(FView, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
    if (FModel->IsGroupRow(i.row()))
      FModel->SetGroupExpanded(i.row(), !FModel->GroupExpanded(i.row()));
  });
  SetFilterRowVisible(true);
  UpdateGroupPanel();
}

TzefGrid::~TzefGrid()
{
  // The link is a member of the grid, so it must leave a data set that lives on.
  if (FLinkedDataSet)
    FLinkedDataSet->RemoveObserver(FCursorLink.get());
  // Member models are destroyed before the child widgets, so the view lets go of its model first.
  FView->setModel(nullptr);
}

void TzefGrid::SetDataSet(TzefDataSet *dataSet)
{
  // The cursor link hears the data set after the model (it reads the model's rows).
  if (FLinkedDataSet)
    FLinkedDataSet->RemoveObserver(FCursorLink.get());
  // Stays null while the source model changes over, and is set again only after the link is
  // registered with the new set.
  FLinkedDataSet = nullptr;
  FSourceModel->SetDataSet(dataSet);
  if (dataSet) {
    dataSet->AddObserver(FCursorLink.get());
    FLinkedDataSet = dataSet;
  }
  PauseFetchAfterRead();
  FetchStateChanged();
  FModel->ColumnsChanged();
  // Sort, filter, filter-row texts and grid mode belong to the old set and start anew, while the
  // columns stay. SetGridMode must therefore be called after the data set is given.
  FSortItems.clear();
  FView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  FFilter = {};
  FFilterRowTexts.clear();
  FFilterPanel->setVisible(false);
  FGridMode = false;
}

TzefDataSet *TzefGrid::DataSet() const { return FSourceModel->DataSet(); }

// The column can be found later as "col_" plus the field name or by the field name alone. Width or
// Visible changed through the returned reference reach the view when ColumnsChanged runs again.
TzefGridColumn &TzefGrid::AddColumn(const QString &fieldName, const QString &caption, const QString &displayFormat)
{
  TzefGridColumn c;
  c.Name = QStringLiteral("col_") + fieldName;
  c.FieldName = fieldName;
  c.Caption = caption;
  c.DisplayFormat = displayFormat;
  FModel->Columns().push_back(c);
  ColumnsChanged();
  return FModel->Columns().back();
}

// Adds to the columns already there; call ClearColumns first for a fresh set. ColumnsChanged runs
// once at the end, not per field.
void TzefGrid::AddFieldColumns()
{
  if (TzefDataSet *ds = DataSet())
    for (int i = 0; i < ds->FieldCount(); ++i)
      if (ds->Fields(i).Visible) {
        TzefGridColumn c;
        c.Name = QStringLiteral("col_") + ds->Fields(i).FieldName();
        c.FieldName = ds->Fields(i).FieldName();
        FModel->Columns().push_back(c);
      }
  ColumnsChanged();
}

void TzefGrid::ClearColumns()
{
  FModel->Columns().clear();
  ColumnsChanged();
}

int TzefGrid::ColumnCount() const { return int(FModel->Columns().size()); }
TzefGridColumn &TzefGrid::Column(int index) { return FModel->Columns().at(size_t(index)); }

// Letter case is ignored and the first column that fits wins, so both "col_ID" and "id" find the
// column added for field ID. Columns without a field can match by name only. The result is -1 for
// an unknown name.
int TzefGrid::ColumnByName(const QString &name) const
{
  const auto &cols = FModel->Columns();
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].Name.compare(name, Qt::CaseInsensitive) == 0 ||
        (!cols[i].FieldName.isEmpty() && cols[i].FieldName.compare(name, Qt::CaseInsensitive) == 0))
      return int(i);
  return -1;
}

void TzefGrid::ColumnsChanged()
{
  // The model goes first so that the header has the sections set below. The filter row comes after
  // the preview column is resolved, because it reads which sections are hidden.
  FModel->ColumnsChanged();
  const auto &cols = FModel->Columns();
  for (size_t i = 0; i < cols.size(); ++i) {
    FView->setColumnHidden(int(i), !cols[i].Visible);
    FView->setColumnWidth(int(i), cols[i].Width);
  }
  ResolvePreviewColumn();
  FFilterRow->Rebuild();
  FFooter->update();
}

// ---- preview lines ------------------------------------------------------------------------

namespace {
constexpr int KPreviewIndent = 20;  // the line starts under the row's text, a little in
constexpr int KPreviewPadding = 2;  // above and below the lines
} // namespace

void TzefGrid::SetPreview(const TzefGridPreview &APreview)
{
  FPreview = APreview;
  FPreview.MaxLineCount = std::max(0, FPreview.MaxLineCount);
  ColumnsChanged();
}

// Looks the preview column up by name again, as its index may have shifted. FPreviewColumn is -1
// when the preview is off or names no column, and the other preview methods test for that.
void TzefGrid::ResolvePreviewColumn()
{
  const int old = FPreviewColumn;
  FPreviewColumn = FPreview.Visible && !FPreview.Column.isEmpty() ? ColumnByName(FPreview.Column) : -1;
  // The former preview column gets its own visibility back, provided that index still exists.
  if (old >= 0 && old != FPreviewColumn && old < ColumnCount())
    FView->setColumnHidden(old, !Column(old).Visible);
  if (FPreviewColumn >= 0)
    FView->setColumnHidden(FPreviewColumn, true);
  // A row taller than the view must still be seen whole.
  FView->setVerticalScrollMode(FPreviewColumn >= 0 ? QAbstractItemView::ScrollPerPixel
                                                   : QAbstractItemView::ScrollPerItem);
  UpdatePreviewHeights();
  FView->viewport()->update();
}

int TzefGrid::CellBandHeight() const { return FView->verticalHeader()->defaultSectionSize(); }

// Empty for group rows, for rows out of range and when no preview is set, so callers need only
// test the text.
QString TzefGrid::PreviewText(int row) const
{
  if (FPreviewColumn < 0 || row < 0 || row >= FModel->rowCount() || FModel->IsGroupRow(row))
    return QString();
  return FModel->data(FModel->index(row, FPreviewColumn), Qt::DisplayRole).toString();
}

// The length of all sections less the indent and 4 pixels at the right: 600 gives 576. Measuring
// and painting both use it, so their lines break at the same places. Without sections the
// viewport's width serves, and the result is at least 1.
int TzefGrid::PreviewTextWidth() const
{
  const int length = FView->horizontalHeader()->length();
  return std::max(1, (length > 0 ? length : FView->viewport()->width()) - KPreviewIndent - 4);
}

// Three lines with a spacing of 16 need 3 * 16 + 2 * 2 = 52 pixels. The font comes from
// PreviewLook, as in painting, so a font set by OnGetPreviewLook is measured too.
int TzefGrid::PreviewHeight(int row) const
{
  const QString text = PreviewText(row);
  if (text.isEmpty())
    return 0;
  const QFont font = PreviewLook(row).Font;
  const qsizetype lines = GridPreviewLines(text, font, PreviewTextWidth(), FPreview.MaxLineCount).size();
  return lines > 0 ? int(lines) * QFontMetrics(font).lineSpacing() + 2 * KPreviewPadding : 0;
}

void TzefGrid::UpdatePreviewHeights(int first, int last)
{
  // FRowsSized remembers that rows were enlarged, so switching the preview off still runs one pass
  // back to the plain height. After that, grids without a preview leave here at once.
  if (FPreviewColumn < 0 && !FRowsSized)
    return;
  QHeaderView *v = FView->verticalHeader();
  // The smaller count keeps the loop within the sections that the header has.
  const int rows = std::min(FModel->rowCount(), v->count());
  // A negative or too large last means up to the final row.
  last = last < 0 || last >= rows ? rows - 1 : last;
  first = std::max(0, first);
  const int base = CellBandHeight();
  for (int r = first; r <= last; ++r) {
    const int h = FPreviewColumn >= 0 ? base + PreviewHeight(r) : base;
    // Rows that already have their height are skipped, which spares the header the work of a
    // resize.
    if (v->sectionSize(r) != h)
      v->resizeSection(r, h);
  }
  FRowsSized = FPreviewColumn >= 0;
}

// Cuts a data row's rectangle to its upper band so that cells stay clear of the preview lines.
// Group rows keep their full height.
QRect TzefGrid::CellRectOf(int row, const QRect &rowRect) const
{
  QRect r = rowRect;
  if (FPreviewColumn >= 0 && row >= 0 && row < FModel->rowCount() && !FModel->IsGroupRow(row))
    r.setHeight(std::min(r.height(), CellBandHeight()));
  return r;
}

QRect TzefGrid::CellRect(const QModelIndex &index) const { return CellRectOf(index.row(), FView->visualRect(index)); }

QRect TzefGrid::PreviewRect(int row) const
{
  if (FPreviewColumn < 0 || row < 0 || row >= FModel->rowCount() || FModel->IsGroupRow(row))
    return {};
  // With the grid shown, a pixel stays free for the line. A row at y 40 with height 70 and a band
  // of 22 gives top 62 and height 70 - 22 - 1 = 47.
  const int grid = FView->showGrid() ? 1 : 0;
  const int top = FView->rowViewportPosition(row) + CellBandHeight();
  const int height = FView->rowHeight(row) - CellBandHeight() - grid;
  if (height <= 0)
    return {};
  const QHeaderView *h = FView->horizontalHeader();
  const int width = (h->length() > 0 ? h->length() : FView->viewport()->width()) - grid;
  // Starts at the negative scroll offset and spans the header's length, so the lines scroll
  // sideways with the columns.
  return QRect(-h->offset(), top, std::max(width, 1), height);
}

namespace {
// Colour roles may hold a colour or a brush. Anything else gives an invalid colour, which
// PreviewLook takes as not set.
QColor ColorOf(const QVariant &v)
{
  if (v.typeId() == QMetaType::QColor)
    return v.value<QColor>();
  if (v.typeId() == QMetaType::QBrush)
    return v.value<QBrush>().color();
  return {};
}
} // namespace

// Builds the look in layers, each over the one before: the view's palette, the model's roles, the
// selection colours and finally the handler. OnGetPreviewLook can thus override even a selected
// row.
TzefGridPreviewLook TzefGrid::PreviewLook(int row) const
{
  const QPalette &pal = FView->palette();
  TzefGridPreviewLook look;
  look.Font = FView->font();
  look.TextColor = pal.color(QPalette::Text);
  look.Background = FView->alternatingRowColors() && row % 2 == 1 ? pal.alternateBase() : pal.base();
  if (FPreviewColumn >= 0 && row >= 0 && row < FModel->rowCount()) {
    const QModelIndex i = FModel->index(row, FPreviewColumn);
    // Attributes that the model's font leaves open are filled in from the view's font.
    if (const QVariant font = FModel->data(i, Qt::FontRole); font.isValid())
      look.Font = font.value<QFont>().resolve(FView->font());
    if (const QColor text = ColorOf(FModel->data(i, Qt::ForegroundRole)); text.isValid())
      look.TextColor = text;
    if (const QVariant back = FModel->data(i, Qt::BackgroundRole); back.isValid())
      look.Background = back.typeId() == QMetaType::QColor ? QBrush(back.value<QColor>()) : back.value<QBrush>();
    if (FView->selectionModel() && FView->selectionModel()->rowIntersectsSelection(row, {})) {
      const QPalette::ColorGroup cg = FView->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
      look.Background = pal.brush(cg, QPalette::Highlight);
      look.TextColor = pal.color(cg, QPalette::HighlightedText);
    }
  }
  if (OnGetPreviewLook)
    OnGetPreviewLook(row, look);
  return look;
}

void TzefGrid::PaintPreviewLines(QPainter &painter, const QRect &dirty) const
{
  // Only rows touching the area to repaint are visited. No row at its top means that the area lies
  // below the last row.
  const int first = FView->rowAt(std::max(0, dirty.top()));
  if (first < 0)
    return;
  int last = FView->rowAt(dirty.bottom());
  // The area reaches past the last row, so the loop runs to the end of the model.
  if (last < 0)
    last = FModel->rowCount() - 1;
  const int width = PreviewTextWidth();
  for (int row = first; row <= last; ++row) {
    const QRect r = PreviewRect(row);
    // A row without preview text is only as high as its cell band, so its rectangle is empty and
    // it is passed over.
    if (r.isEmpty() || !r.intersects(dirty))
      continue;
    const TzefGridPreviewLook look = PreviewLook(row);
    painter.fillRect(r, look.Background);
    painter.setPen(look.TextColor);
    painter.setFont(look.Font);
    const int spacing = QFontMetrics(look.Font).lineSpacing();
    int y = r.top() + KPreviewPadding;
    // Called with the same text, font, width and limit as in PreviewHeight, so the lines drawn are
    // those the row's height was measured for.
    for (const QString &line : GridPreviewLines(PreviewText(row), look.Font, width, FPreview.MaxLineCount)) {
      painter.drawText(QRect(r.left() + KPreviewIndent, y, width, spacing), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       line);
      y += spacing;
    }
  }
}

TzefDatabaseController *TzefGrid::Controller() const
{
  return TZefDBControllers::Instance().CheckController(DatabaseController);
}

// Null when the data set is no query; grid mode and the building of server statements depend on
// this test.
TzefQuery *TzefGrid::Query() const { return dynamic_cast<TzefQuery *>(DataSet()); }

void TzefGrid::SetGridMode(bool on)
{
  if (on && !Query())
    ZEF_RAISE(Exception, QStringLiteral("Grid mode needs a query"));
  FGridMode = on;
  if (on) {
    TzefDatabaseController *c = Controller();
    // Keeps the statement that ApplyServer later extends. Nothing is run here; the next sort or
    // filter does that.
    FBaseSQL = c ? c->GetSQL(Query(), TzefSQLType::stSelect) : Query()->SQL();
  }
}

// ---- sorting ---------------------------------------------------------------------------

void TzefGrid::HeaderClicked(int section)
{
  const bool additive = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
  // A column outside the sort starts ascending and one inside it flips, so repeated clicks never
  // remove the sort.
  TzefSortOrder next = TzefSortOrder::soAscending;
  for (const TzefGridSortItem &s : FSortItems)
    if (s.Column == section)
      next = s.Order == TzefSortOrder::soAscending ? TzefSortOrder::soDescending : TzefSortOrder::soAscending;
  SortByColumn(section, next, additive);
}

void TzefGrid::SortByColumn(int column, TzefSortOrder order, bool additive)
{
  QList<TzefGridSortItem> items = additive ? FSortItems : QList<TzefGridSortItem>{};
  // The column's old entry is removed and the new one goes to the end. With A then B sorted,
  // adding A again gives B then A; soNone just takes the column out.
  items.removeIf([column](const TzefGridSortItem &s) { return s.Column == column; });
  if (order != TzefSortOrder::soNone)
    items << TzefGridSortItem{column, order};
  SetSort(items);
}

void TzefGrid::SetSort(const QList<TzefGridSortItem> &items)
{
  FSortItems = items;
  // The header can mark one column only, so the first and most significant one is shown.
  if (!items.isEmpty())
    FView->horizontalHeader()->setSortIndicator(items.first().Column, items.first().Order == TzefSortOrder::soDescending
                                                                        ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
  else
    FView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // The signal follows the sorting, so listeners see the rows in their new order.
  ApplySort();
  emit SortChanged();
}

bool TzefGrid::IsLocalSort() const
{
  // One sorted column that has no data field behind it makes the whole sort local, because the
  // server cannot order by it. An empty sort in grid mode counts as not local, so the statement is
  // rebuilt without the added order.
  if (LocalSortOnly || !FGridMode)
    return true;
  TzefDataSet *ds = DataSet();
  for (const TzefGridSortItem &s : FSortItems) {
    const int fi = FModel->FieldIndexOfColumn(s.Column);
    if (fi < 0 || !ds->Fields(fi).IsDataField())
      return true;
  }
  return false;
}

// Turns a field name into the expression for the server's statement. The handler's answer comes
// first; when it is empty a sort uses the bare name, while a filter goes on to look the field up
// in the base SQL.
QString TzefGrid::PhysicalExpr(const QString &fieldName, bool forSort) const
{
  const TOnGetPhysicalSortFields &handler = forSort ? OnGetPhysicalSortFields : OnGetPhysicalFilterFields;
  if (handler) {
    const QString s = handler(const_cast<TzefGrid *>(this), fieldName);
    if (!s.isEmpty())
      return s;
    if (forSort)
      return fieldName; // an empty answer keeps the name as it is
  }
  TZefSelectParser p;
  p.SetSQL(FBaseSQL.isEmpty() && Query() ? Query()->SQL() : FBaseSQL);
  return p.GetPhysicalFieldExpr(fieldName);
}

// Writes the sort in one of two forms: "NAME:A, CITY:D" for the data set, or "expr asc, expr desc"
// for the statement. Columns that no longer exist are left out.
QString TzefGrid::GetOrderString(bool local) const
{
  QStringList parts;
  for (const TzefGridSortItem &s : FSortItems) {
    if (s.Column < 0 || s.Column >= ColumnCount())
      continue;
    const QString field = FModel->Columns()[size_t(s.Column)].FieldName;
    const QString dir = s.Order == TzefSortOrder::soAscending    ? (local ? QStringLiteral(":A") : QStringLiteral(" asc"))
                        : s.Order == TzefSortOrder::soDescending ? (local ? QStringLiteral(":D") : QStringLiteral(" desc"))
                                                                 : QString();
    if (local) {
      parts << field + dir;
      continue;
    }
    const QString expr = PhysicalExpr(field, true);
    // An expression of several columns gets the direction on each of them.
    QStringList pieces = sqltext::SplitTopLevelCommas(expr);
    // A comma at the end of the expression leaves an empty last piece, which would become a
    // direction with nothing before it.
    if (pieces.size() > 1 && pieces.last().isEmpty())
      pieces.removeLast();
    // An expression "a, b" sorted descending becomes "a desc, b desc", as in SQL a direction holds
    // for one entry only.
    for (const QString &p : pieces)
      parts << p + dir;
  }
  return parts.join(QStringLiteral(", "));
}

void TzefGrid::ApplySort()
{
  TzefDataSet *ds = DataSet();
  if (!ds)
    return;
  // The check-box selection is kept by bookmark, so it survives the reordering.
  if (IsLocalSort()) {
    // The controller, if there is one, sets the index fields itself; otherwise the order text is
    // translated here for the data set.
    const QString order = GetOrderString(true);
    if (TzefDatabaseController *c = Controller())
      c->SetIndexFieldNames(ds, order);
    else
      ds->SetIndexFieldNames(TzefDatabaseController::IndexFieldNamesFromOrder(order));
    // Setting the same group columns again has the model group the rows in their new order.
    if (FModel->IsGrouped())
      FModel->SetGroupColumns(FModel->GroupColumns());
    return;
  }
  ApplyServer();
}

// ---- filtering -------------------------------------------------------------------------

void TzefGrid::SetFilter(const TzefGridFilter &filter)
{
  // Stored first, because ApplyFilter and FilterCaption read the member. FFilterRowTexts is not
  // touched here, so callers bring it up to date before they call.
  FFilter = filter;
  // Filter-row texts show the conditions they produced; a dialog filter clears them.
  ApplyFilter();
  FFilterPanel->Text()->setText(FilterCaption());
  FFilterPanel->setVisible(!FFilter.IsEmpty());
  emit FilterChanged();
}

void TzefGrid::ClearFilter()
{
  FFilterRowTexts.clear();
  FFilterRow->Sync();
  SetFilter({});
}

// Replaces the filter-row condition of one column; blank text removes it. False means that the
// column has no field or the text cannot be read, and then neither filter nor stored text changes.
bool TzefGrid::SetFilterRowText(int column, const QString &text)
{
  if (column < 0 || column >= ColumnCount() || !DataSet())
    return false;
  const int fi = FModel->FieldIndexOfColumn(column);
  if (fi < 0)
    return false;
  TzefGridFilterCondition cond;
  const bool empty = text.trimmed().isEmpty();
  if (!empty && !ParseFilterRowText(text, DataSet()->Fields(fi), cond))
    return false;
  TzefGridFilter f = FFilter;
  // The filter row's conditions sit at the top with AND; a dialog filter of another
  // shape becomes one group beside them.
  if (f.Root.Negated || (f.Root.Join == TzefGridFilterJoin::fjOr && f.Root.Items.size() > 1)) {
    TzefGridFilterGroup old = std::move(f.Root);
    f.Root = {};
    TzefGridFilterItem item;
    item.IsGroup = true;
    item.Group = std::move(old);
    f.Root.Items.push_back(std::move(item));
  }
  f.Root.Join = TzefGridFilterJoin::fjAnd;
  const QString field = DataSet()->Fields(fi).FieldName();
  // Only conditions at the top level are replaced, including one on the same field that came from
  // the dialog. Groups are left whole, since taking a part out would change their meaning.
  std::erase_if(f.Root.Items,
                [&](const TzefGridFilterItem &i) { return !i.IsGroup && i.Condition.FieldName == field; });
  if (!empty)
    f.Root.Add(cond);
  // The text is stored before SetFilter, so a listener of FilterChanged already reads the new one.
  if (empty)
    FFilterRowTexts.remove(column);
  else
    FFilterRowTexts[column] = text;
  SetFilter(f);
  return true;
}

QString TzefGrid::FilterRowText(int column) const { return FFilterRowTexts.value(column); }

void TzefGrid::SetFilterRowVisible(bool visible) { FFilterRow->setVisible(visible); }

bool TzefGrid::ShowFilterDialog()
{
  TzefGridFilterDialog dlg(this);
  dlg.SetFilter(FFilter);
  if (OnFilterDialogShow)
    OnFilterDialogShow(this, dlg);
  if (dlg.exec() != QDialog::Accepted)
    return false;
  // The accepted filter may no longer match what was typed in the row, so those texts are emptied.
  // Cancelling the dialog leaves filter and texts as they were.
  FFilterRowTexts.clear();
  FFilterRow->Sync();
  SetFilter(dlg.GetFilter());
  return true;
}

// Puts the filter into the user's words: column captions for field names and the cell's display
// format for values. A field that no column shows keeps its name and plain value.
QString TzefGrid::FilterCaption() const
{
  return FilterText(
    FFilter,
    [this](const QString &field) {
      const int col = FModel->ColumnOfField(field);
      return col >= 0 ? FModel->ColumnCaption(col) : field;
    },
    [this](const QString &field, const Variant &value) {
      const int col = FModel->ColumnOfField(field);
      return col >= 0 ? FModel->FormatCell(col, value) : value.AsString();
    });
}

void TzefGrid::ApplyFilter()
{
  TzefDataSet *ds = DataSet();
  if (!ds)
    return;
  if (FGridMode) {
    ApplyServer();
    return;
  }
  if (FFilter.IsEmpty()) {
    ds->OnFilterRecord = nullptr;
    ds->SetFiltered(false);
  } else {
    // The handler holds its own copy, so the filtering in force does not depend on later changes
    // to FFilter.
    const TzefGridFilter f = FFilter;
    ds->OnFilterRecord = [f](TzefDataSet &d) { return FilterMatches(f, d); };
    // When filtering is already on, only the handler has changed and the flag stays the same, so
    // the rows must be tested again explicitly.
    if (ds->Filtered())
      ds->Refilter();
    else
      ds->SetFiltered(true);
  }
  if (FModel->IsGrouped())
    FModel->SetGroupColumns(FModel->GroupColumns());
}

// Rebuilds the statement from the base text plus the grid's filter, the external conditions and
// the order, and opens the query again if it was open.
void TzefGrid::ApplyServer()
{
  TzefQuery *q = Query();
  if (!q)
    return;
  // The base is taken once, before anything was added to it. Each call starts from it again, so
  // conditions from earlier calls do not pile up.
  if (FBaseSQL.isEmpty()) {
    TzefDatabaseController *c = Controller();
    FBaseSQL = c ? c->GetSQL(q, TzefSQLType::stSelect) : q->SQL();
  }
  QStringList names;
  // Names and values run in parallel: the value at each index belongs to the name at that index.
  QList<Variant> values;
  // The grid's own filter goes to the server in grid mode only. External conditions are added in
  // either mode.
  const QString where = FGridMode ? BuildServerFilter(FFilter, *q, [this](const QString &f) { return PhysicalExpr(f, false); },
                                                      names, values)
                                  : QString();
  QString sql = TZefSelectParser::AddWhere(FBaseSQL, where);
  // Each added part is parenthesised by AddWhere: "(old) and (new)".
  for (const External &e : std::as_const(FExternal)) {
    sql = TZefSelectParser::AddWhere(sql, e.SQL);
    names << e.Names;
    values << e.Values;
  }
  // Without a server sort the base text keeps whatever order it has, and the rows are ordered
  // locally.
  const QString order = !FGridMode || IsLocalSort() ? QString() : GetOrderString(false);
  if (!order.isEmpty())
    sql = TZefSelectParser::SetOrderBy(sql, order);
  // Parameters of the base text keep their values across SetSQL; ours are set afresh.
  const bool active = q->Active();
  // The order of steps counts: close, change the text, set the parameters that the new text
  // brings, then open. A query that was closed gets its new text but stays closed.
  q->Close();
  q->SetSQL(sql);
  for (int i = 0; i < names.size(); ++i)
    q->SetParamValue(names[i], values[i]);
  FLastServerSQL = sql;
  FLastParamNames = names;
  FLastParamValues = values;
  if (active)
    q->Open();
  // The rows were read again, so the groups are formed again from them.
  if (FModel->IsGrouped())
    FModel->SetGroupColumns(FModel->GroupColumns());
}

// ---- grouping ---------------------------------------------------------------------------

void TzefGrid::GroupByColumns(const QList<int> &columns)
{
  FModel->SetGroupColumns(columns);
  UpdateGroupPanel();
}

// Fields without a column are skipped; the others keep their order as group levels.
void TzefGrid::GroupByFields(const QStringList &fieldNames)
{
  QList<int> cols;
  for (const QString &f : fieldNames) {
    const int c = FModel->ColumnOfField(f);
    if (c >= 0)
      cols << c;
  }
  GroupByColumns(cols);
}

void TzefGrid::UpdateGroupPanel() { FGroupPanel->Refresh(); }

// Adds a column to the grouping at a place counted in the present list, or moves it there if it is
// already grouped.
void TzefGrid::GroupByColumnAt(int column, int position)
{
  if (column < 0 || column >= ColumnCount())
    return;
  QList<int> groups = FModel->GroupColumns();
  const qsizetype old = groups.indexOf(column);
  if (old >= 0) {
    groups.removeAt(old);
    // Moving A in A, B, C to place 2 first leaves B, C and place 1, which gives B, A, C.
    if (old < position)
      --position; // the drop place was counted with the column still in the list
  }
  // The limits let a drop beyond the end append the column.
  groups.insert(std::clamp<qsizetype>(position, 0, groups.size()), column);
  GroupByColumns(groups);
}

// A column that is not grouped changes nothing, so the rows are not grouped again for it.
void TzefGrid::UngroupColumn(int column)
{
  QList<int> groups = FModel->GroupColumns();
  if (groups.removeAll(column) > 0)
    GroupByColumns(groups);
}

void TzefGrid::SetEmptyText(const QString &text)
{
  FEmptyText = text;
  FView->viewport()->update();
}

bool TzefGrid::ShowCustomizationDialog()
{
  TzefGridCustomizationDialog dlg(this);
  return dlg.exec() == QDialog::Accepted;
}

void TzefGrid::StartHeaderDrag(int section)
{
  TzefGridGroupPanel::StartHeaderDrag(FView->horizontalHeader(), this, section);
}

// ---- selection ---------------------------------------------------------------------------

void TzefGrid::SetSelectDefinition(const TzefMultiSelectDefinition &definition)
{
  FSelectDefinition = definition;
  FView->verticalHeader()->setVisible(definition.Indicator);
  // Check boxes need multi-selection as well as the data-row flag, so the order in which
  // SetMultiSelect and this method are called does not matter for that flag.
  FModel->CheckBoxes = FMultiSelect && (definition.CheckBoxVisiblity & cbvDataRow);
  // Hands the present selection back to the model: a new definition keeps the marked rows, unlike
  // SetMultiSelect, which clears them.
  FModel->SetSelectedBookmarks(FModel->SelectedBookmarks());
}

// Keeps one condition per key; the same key replaces it and blank SQL removes it. There must be a
// value for each name, and different keys need different parameter names, since values are set by
// name. The query is rebuilt at once.
void TzefGrid::SetExternalCondition(const QString &key, const QString &sql, const QStringList &names,
                                    const QList<Variant> &values)
{
  if (sql.trimmed().isEmpty())
    FExternal.remove(key);
  else
    FExternal[key] = External{sql, names, values};
  ApplyServer();
}

void TzefGrid::SetMultiSelect(bool on, bool checkBoxes)
{
  FMultiSelect = on;
  FModel->CheckBoxes = on && checkBoxes && (FSelectDefinition.CheckBoxVisiblity & cbvDataRow);
  FView->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // Switching the mode in either direction starts with nothing marked.
  FModel->SetSelectedBookmarks({});
}

void TzefGrid::SelectAll()
{
  TzefDataSet *ds = DataSet();
  if (!ds || !FMultiSelect)
    return;
  // Goes through the data set and not the view's rows, so rows inside collapsed groups are marked
  // too.
  QSet<TBookmark> all;
  all.reserve(ds->RecordCount());
  for (int i = 0; i < ds->RecordCount(); ++i)
    all.insert(ds->ViewBookmark(i));
  FModel->SetSelectedBookmarks(std::move(all));
}

void TzefGrid::ClearSelection() { FModel->SetSelectedBookmarks({}); }

void TzefGrid::InvertSelection()
{
  TzefDataSet *ds = DataSet();
  if (!ds || !FMultiSelect)
    return;
  // The inverse is collected in a set of its own, because cur refers to the model's selection
  // while it is being read.
  QSet<TBookmark> inv;
  const QSet<TBookmark> &cur = FModel->SelectedBookmarks();
  for (int i = 0; i < ds->RecordCount(); ++i) {
    const TBookmark b = ds->ViewBookmark(i);
    if (!cur.contains(b))
      inv.insert(b);
  }
  FModel->SetSelectedBookmarks(std::move(inv));
}

// Data indexes come out ascending, in the data set's present order and not in the order of
// marking.
std::vector<int> TzefGrid::SelectedDataIndexes() const
{
  std::vector<int> out;
  TzefDataSet *ds = DataSet();
  if (!ds)
    return out;
  // Only rows read can have been selected.
  for (int i = 0; i < ds->FetchedCount(); ++i)
    if (FModel->SelectedBookmarks().contains(ds->ViewBookmark(i)))
      out.push_back(i);
  return out;
}

// A view row, which may be a group row, or -1 when no cell is current.
int TzefGrid::FocusedRow() const
{
  const QModelIndex i = FView->currentIndex();
  return i.isValid() ? i.row() : -1;
}

int TzefGrid::FocusedDataIndex() const { return FModel->DataIndex(FocusedRow()); }

void TzefGrid::FocusDataIndex(int dataIndex)
{
  // As in ShowDataSetCurrent, more rows are taken from the model until this one appears. A row in
  // a collapsed group is not focused.
  int row = FModel->RowOfDataIndex(dataIndex);
  while (row < 0 && !FModel->IsGrouped() && FModel->canFetchMore({})) {
    FModel->fetchMore({});
    row = FModel->RowOfDataIndex(dataIndex);
  }
  if (row < 0)
    return;
  int col = 0;
  while (col < ColumnCount() && FView->isColumnHidden(col))
    ++col;
  FView->setCurrentIndex(FModel->index(row, col));
  if (TzefDataSet *ds = DataSet())
    if (dataIndex >= 0 && dataIndex < ds->FetchedCount())
      ds->SetRecNo(dataIndex + 1);
}

// Brings the loading label and the timer in line with the data set. It is safe to call repeatedly:
// while rows are outstanding it keeps both going, otherwise it ends them and reports the end once.
void TzefGrid::FetchStateChanged()
{
  TzefDataSet *ds = DataSet();
  if (ds && ds->Active() && ds->FetchPending()) {
    // The count changes with every block; a few updates a second are enough to read.
    if (FFetchLabel->isHidden() || !FFetchShown.isValid() || FFetchShown.hasExpired(250)) {
      FFetchLabel->setText(QStringLiteral("Betöltés folyamatban: %1 sor…")
                             .arg(QLocale(QLocale::Hungarian, QLocale::Hungary).toString(ds->FetchedCount())));
      FFetchLabel->setVisible(true);
      FFetchShown.start();
      // Reading the rest at once (a sort, a group, an export) shows its progress too.
      if (!FInFetchSlice && FFetchLabel->isVisible())
        FFetchLabel->repaint();
    }
    // Starting a running timer would begin its wait afresh, and frequent blocks could then hold
    // the next slice back.
    if (!FFetchTimer->isActive())
      FFetchTimer->start();
    return;
  }
  FFetchTimer->stop();
  FFetchShown.invalidate();
  // Tested as hidden, not as visible: a grid not on screen yet has its label hidden too.
  if (!FFetchLabel->isHidden()) {
    FFetchLabel->setVisible(false);
    FFooter->update();
    emit AllRowsRead();
  }
}

void TzefGrid::PauseFetchAfterRead()
{
  // A set just opened or read again (each letter of a search does it) waits a moment
  // before its rest is read, so typing on and the first paint never wait behind a slice.
  FFetchTimer->stop();
  // FetchInBackground lowers the interval to 0 after the first wait, so it must be raised again
  // for the next set.
  FFetchTimer->setInterval(kFetchPauseMs);
}

void TzefGrid::FetchInBackground()
{
  TzefDataSet *ds = DataSet();
  // The set may have been closed, replaced or read to its end since the timer was started; the
  // call then clears label and timer.
  if (!ds || !ds->Active() || !ds->FetchPending()) {
    FetchStateChanged();
    return;
  }
  // A slice short enough for the window to stay responsive: read in steps small enough to
  // keep to it (a whole block of a wide list takes far longer), the next slice at once.
  FFetchTimer->setInterval(0);
  QElapsedTimer slice;
  slice.start();
  FInFetchSlice = true;
  try {
    // Time is checked between steps only, so a slice can run over by the length of one step.
    while (ds->FetchPending() && !slice.hasExpired(kFetchSliceMs))
      ds->FetchNextBlock(kFetchSliceRows);
  } catch (const std::exception &e) {
    // Cleared on this way out as well, or a later reading in one go would not repaint its
    // progress.
    FInFetchSlice = false;
    FetchStateChanged();
    ShowMessageOK(QString::fromUtf8(e.what()), TzefDialogKind::dkError);
    return;
  }
  FInFetchSlice = false;
  FetchStateChanged();
}

bool TzefGrid::eventFilter(QObject *watched, QEvent *event)
{
  QHeaderView *header = FView->horizontalHeader();
  // A header drag matters only while the grouping box is there to receive it. FHeaderPressSection
  // carries the pressed section from one mouse event to the next.
  if (watched == header->viewport() && FGroupPanel->isVisible() &&
      TzefGridGroupPanel::FollowHeaderDrag(header, this, event, FHeaderPressSection))
    return true;
  if ((watched == header->viewport() || watched == FView->viewport()) &&
      (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
    // Qt's drag-enter and drag-move events derive from the drop event, so the cast holds for the
    // three kinds tested above.
    auto *d = static_cast<QDropEvent *>(event);
    const int column = TzefGridGroupPanel::ColumnOfMimeData(d->mimeData(), this, true);
    // Drags that do not name a column are passed on to the normal handling. For the others enter
    // and move must be accepted too, or Qt would not deliver the drop.
    if (column >= 0) {
      d->acceptProposedAction();
      if (event->type() == QEvent::Drop)
        UngroupColumn(column);
      return true;
    }
  }
  // Space toggles the check box of the focused row.
  if (watched == FView && event->type() == QEvent::KeyPress && FModel->CheckBoxes) {
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() == Qt::Key_Space) {
      const int di = FocusedDataIndex();
      // On a row without data behind it Space keeps its usual effect. Otherwise the event ends
      // here, so the view does not also change its selection.
      if (di >= 0) {
        FModel->SetSelectedIndex(di, !FModel->IsSelectedIndex(di));
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- layout ---------------------------------------------------------------------------

QByteArray TzefGrid::StoreLayout() const
{
  // Columns, sort and groups are written by column name and not by index, so a stored layout still
  // fits after columns were added or removed.
  QJsonObject root;
  QJsonArray cols;
  const QHeaderView *h = FView->horizontalHeader();
  const auto &c = FModel->Columns();
  for (size_t i = 0; i < c.size(); ++i) {
    QJsonObject o;
    o[QStringLiteral("name")] = c[i].Name;
    // A hidden section reports size 0, so the column's own width is stored in its place and is
    // there when the column is shown again.
    o[QStringLiteral("width")] = h->sectionSize(int(i)) > 0 ? h->sectionSize(int(i)) : c[i].Width;
    // The preview column is hidden as a column but keeps its own visibility.
    o[QStringLiteral("visible")] = int(i) == FPreviewColumn ? c[i].Visible : !h->isSectionHidden(int(i));
    // The visual position holds the order the user dragged the columns into; the array itself
    // stays in logical order.
    o[QStringLiteral("position")] = h->visualIndex(int(i));
    cols.append(o);
  }
  root[QStringLiteral("columns")] = cols;
  QJsonArray sort;
  for (const TzefGridSortItem &s : FSortItems)
    sort.append(QJsonObject{{QStringLiteral("name"), c[size_t(s.Column)].Name},
                            {QStringLiteral("desc"), s.Order == TzefSortOrder::soDescending}});
  root[QStringLiteral("sort")] = sort;
  QJsonArray group;
  for (int g : FModel->GroupColumns())
    group.append(c[size_t(g)].Name);
  root[QStringLiteral("group")] = group;
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void TzefGrid::RestoreLayout(const QByteArray &layout)
{
  // Text that is no JSON object, or an empty one, gives an empty object and leaves the grid as it
  // is.
  const QJsonObject root = QJsonDocument::fromJson(layout).object();
  if (root.isEmpty())
    return;
  QHeaderView *h = FView->horizontalHeader();
  std::vector<std::pair<int, int>> positions;
  for (const QJsonValue &v : root[QStringLiteral("columns")].toArray()) {
    const QJsonObject o = v.toObject();
    const int col = ColumnByName(o[QStringLiteral("name")].toString());
    if (col < 0)
      continue; // a column the program no longer has
    TzefGridColumn &c = Column(col);
    // Missing entries have fallbacks: the present width, visible, and the column's own index as
    // position.
    c.Width = o[QStringLiteral("width")].toInt(c.Width);
    c.Visible = o[QStringLiteral("visible")].toBool(true);
    positions.emplace_back(o[QStringLiteral("position")].toInt(col), col);
  }
  // Applies the widths and visibility set above before the sections are moved.
  ColumnsChanged();
  // Moves run from left to right, so a later move does not disturb the places already filled. With
  // A at 2, B at 0 and C at 1, B goes to 0, then C to 1, then A to 2.
  std::sort(positions.begin(), positions.end());
  for (const auto &[pos, col] : positions)
    if (pos >= 0 && pos < ColumnCount())
      h->moveSection(h->visualIndex(col), pos);
  QList<TzefGridSortItem> sort;
  for (const QJsonValue &v : root[QStringLiteral("sort")].toArray()) {
    const int col = ColumnByName(v.toObject()[QStringLiteral("name")].toString());
    if (col >= 0)
      sort << TzefGridSortItem{col, v.toObject()[QStringLiteral("desc")].toBool() ? TzefSortOrder::soDescending
                                                                                   : TzefSortOrder::soAscending};
  }
  QList<int> group;
  for (const QJsonValue &v : root[QStringLiteral("group")].toArray()) {
    const int col = ColumnByName(v.toString());
    if (col >= 0)
      group << col;
  }
  // Sorting comes first, so the groups are formed from ordered rows. A layout without sort or
  // groups clears those the grid has.
  SetSort(sort);
  GroupByColumns(group);
}

// ---- printing and export -----------------------------------------------------------------

QList<int> TzefGrid::VisibleColumns() const
{
  QList<int> out;
  const QHeaderView *h = FView->horizontalHeader();
  for (int v = 0; v < h->count(); ++v) {
    const int c = h->logicalIndex(v);
    if (!h->isSectionHidden(c) && FModel->Columns()[size_t(c)].Visible && c != FPreviewColumn)
      out << c;
  }
  return out;
}

QStringList TzefGrid::VisibleColumnCaptions() const
{
  QStringList out;
  for (int c : VisibleColumns())
    out << FModel->ColumnCaption(c);
  return out;
}

void TzefGrid::Print(QPrinter &printer)
{
  QTextDocument doc;
  // Printing goes through the HTML export, so paper and file show the same content.
  doc.setHtml(TzefGridExporter::ToHtml(*this));
  doc.print(&printer);
}

void TzefGrid::PrintPreview()
{
  QPrintPreviewDialog dlg(this);
  dlg.setWindowTitle(ZefuiText("print", "Page Title"));
  // The dialog asks for its pages again whenever the printer settings change, so the document is
  // laid out anew for each request.
  connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { Print(*p); });
  dlg.exec();
}

void TzefGrid::ExportToFile(TzefExportType type, const QString &fileName)
{
  TzefGridExporter::Export(*this, type, fileName);
}

QString TzefGrid::ExportFilter()
{
  // Pairs of description and pattern. Their order must match the two tables in ExportGrid, because
  // the dialog answers with the number of the pair, counted from 1.
  return QStringLiteral("Excel munkafüzet|*.xlsx|Excel (97-2003-as) munkafüzet|*.xls|CSV fájl|*.csv|"
                        "Szöveges fájl|*.txt|XML-alapú fájl|*.xml|Weblap formátumú fájl|*.html");
}

QString &TzefGrid::LastExportFolder()
{
  // One folder shared by all grids for the program's run; it starts as the user's documents
  // folder.
  static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder;
}

int &TzefGrid::LastExportFilterIndex()
{
  static int index = 1;
  return index;
}

namespace {
// The save dialog: the hook when set, else a Qt file dialog with the "|" filter list.
bool RunSaveDialog(QWidget *parent, const QString &title, const QString &filter, const QString &folder,
                   const QString &ext, QString &fileName, int &filterIndex)
{
  // The hook replaces the dialog completely and gets the same values, including the file name and
  // filter index to be changed.
  if (TzefGrid::SaveDialogHook)
    return TzefGrid::SaveDialogHook(title, filter, folder, ext, fileName, filterIndex);
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // Two parts make one Qt filter: "CSV fájl|*.csv" becomes "CSV fájl (*.csv)". A last part without
  // a partner is ignored.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
  QFileDialog dlg(parent, title, folder);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setNameFilters(filters);
  dlg.setDefaultSuffix(ext);
  // The index counts from 1; a value outside the list leaves the dialog on its own first choice.
  if (filterIndex >= 1 && filterIndex <= filters.size())
    dlg.selectNameFilter(filters[filterIndex - 1]);
  dlg.selectFile(fileName);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return false;
  fileName = dlg.selectedFiles().first();
  // An unknown filter gives -1 + 1 = 0, which ExportGrid then raises to 1.
  filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
  return true;
}
} // namespace

void TzefGrid::ExportGrid(const QString &fileName)
{
  // The two tables run in step with ExportFilter. The second pair writes the older type under the
  // newer extension.
  static const char *exts[] = {"xlsx", "xlsx", "csv", "txt", "xml", "html"};
  static const TzefExportType types[] = {TzefExportType::etXLSX, TzefExportType::etXLS, TzefExportType::edCSV,
                                         TzefExportType::etTEXT, TzefExportType::etXML, TzefExportType::etHTML};
  int index = LastExportFilterIndex();
  QString name = fileName;
  // The remembered index is limited before it is used, so the lookup stays within the six entries.
  const QString ext = QString::fromLatin1(exts[std::clamp(index, 1, 6) - 1]);
  if (!RunSaveDialog(this, QStringLiteral("Adatok exportálása fájlba"), ExportFilter(), LastExportFolder(), ext, name,
                     index))
    return;
  index = std::clamp(index, 1, 6);
  // Filter and folder are remembered only after the dialog was accepted; cancelling keeps the
  // earlier ones.
  LastExportFilterIndex() = index;
  LastExportFolder() = QFileInfo(name).absolutePath();
  // The old spreadsheet format is written as a workbook of today's format.
  QFileInfo fi(name);
  const QString want = QString::fromLatin1(exts[index - 1]);
  // With the second filter, "a.xls" becomes "a.xlsx" and a bare "a" gets ".xlsx" too. Another
  // extension such as "a.dat" is left as the user typed it.
  if (fi.suffix().compare(want, Qt::CaseInsensitive) != 0)
    name = fi.suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0
             ? name + u'x'
             : (fi.suffix().isEmpty() ? name + u'.' + want : name);
  // Here the separator is fixed as a comma, so CSV is written directly and not through
  // ExportToFile.
  if (types[index - 1] == TzefExportType::edCSV)
    TzefGridExporter::ToCsvFile(*this, name, u',');
  else
    ExportToFile(types[index - 1], name);
}

void TzefGrid::ExportGrid(TzefExportType type, bool dialog, const QString &fileName)
{
  QString name = fileName;
  // Without the dialog flag a given name goes straight to the export. The switch below runs only
  // when the dialog is needed, so the types it does not list raise an error there but can be
  // exported with a name.
  if (name.isEmpty() || dialog) {
    QString title, ext, def, filter;
    switch (type) {
    case TzefExportType::etXLS:
      title = QStringLiteral("Exportálás XLS-be");
      ext = QStringLiteral("xlsx");
      def = QStringLiteral("ment.xlsx");
      filter = QStringLiteral("Microsoft Excel (*.xlsx)|*.xlsx");
      break;
    case TzefExportType::etTEXT:
      title = QStringLiteral("Exportálás TXT-be");
      ext = QStringLiteral("txt");
      def = QStringLiteral("ment.txt");
      filter = QStringLiteral("Szöveg fájl (*.txt)|*.txt");
      break;
    case TzefExportType::etXML:
      title = QStringLiteral("Exportálás XML-be");
      ext = QStringLiteral("xml");
      def = QStringLiteral("ment.xml");
      filter = QStringLiteral("XML fájl (*.xml)|*.xml");
      break;
    case TzefExportType::etHTML:
      title = QStringLiteral("Exportálás HTML-be");
      ext = QStringLiteral("html");
      def = QStringLiteral("ment.htm");
      filter = QStringLiteral("HTML fájl (*.html)|*.html");
      break;
    default: ZEF_RAISE(Exception, QStringLiteral("Not supported type!"));
    }
    name = ValidFileName(name.isEmpty() ? def : name, QChar());
    // One filter is offered, so the index returned is not used. The folder is read here but not
    // remembered, unlike in the other overload.
    int index = 1;
    if (!RunSaveDialog(this, title, filter, LastExportFolder(), ext, name, index))
      return;
  }
  // The file gets the format its name says; a name without a known extension keeps the
  // type asked for. The old spreadsheet format is written as today's workbook.
  const TzefExportType written = TzefGridExporter::TypeOfFileName(name, type);
  if (written == TzefExportType::etXLS && QFileInfo(name).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
    name += u'x';
  ExportToFile(written, name);
  if (ShowMessageDialog(QStringLiteral("Megnyitja az exportált adatokat?"), TzefDialogKind::dkConfirmation,
                        {TzefDialogButton::dbYes, TzefDialogButton::dbNo}) == 6)
    QDesktopServices::openUrl(QUrl::fromLocalFile(name));
}

// ---- switchable parts (list windows) ------------------------------------------------

void TzefGrid::SetGroupPanelVisible(bool visible) { FGroupPanel->setVisible(visible); }
// Asks for the part's own switch and not whether it is on screen, so the answer is right even
// before the window is shown. The footer and filter row below do the same.
bool TzefGrid::GroupPanelVisible() const { return !FGroupPanel->isHidden(); }
void TzefGrid::SetFooterVisible(bool visible) { FFooter->setVisible(visible); }
bool TzefGrid::FooterVisible() const { return !FFooter->isHidden(); }
bool TzefGrid::FilterRowVisible() const { return !FFilterRow->isHidden(); }
QWidget *TzefGrid::FilterPanel() const { return FFilterPanel; }
QString TzefGrid::FilterPanelText() const { return FFilterPanel->Text()->text(); }

} // namespace zef
