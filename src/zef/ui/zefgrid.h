#pragma once

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdatasetmodel.h"
#include "zefgridfilter.h"
#include "zefgridmodel.h"
#include "zefgridpreview.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPrinter;
class QMenu;
class QPainter;
class QTimer;

namespace zef {

class TzefQuery;
class TzefGridFooter;
class TzefGridFilterRow;
class TzefGridFilterPanel;
class TzefGridGroupPanel;
class TzefGridFilterDialog;
class TzefGridCursorLink;

enum class TzefExportType { etXLSX, etXLS, edCSV, etTEXT, etXML, etHTML };

enum class TcxGridMultiSelectMode { msmStandard, msmPersistent };
enum class TcxGridCheckBoxPosition { cbpFirstColumn, cbpIndicator };
enum TcxGridCheckBoxVisibilityFlag { cbvDataRow = 1, cbvGroupRow = 2, cbvColumnHeader = 4 };

// How a grid shows its multi-selection.
struct TzefMultiSelectDefinition
{
  bool Indicator = true;
  TcxGridMultiSelectMode MultiSelectMode = TcxGridMultiSelectMode::msmPersistent;
  TcxGridCheckBoxPosition CheckBoxPosition = TcxGridCheckBoxPosition::cbpIndicator;
  int CheckBoxVisiblity = cbvDataRow;
  static TzefMultiSelectDefinition Create(bool AIndicator, TcxGridMultiSelectMode AMultiSelectMode,
                                          TcxGridCheckBoxPosition ACheckBoxPosition, int ACheckBoxVisiblity)
  {
    return {AIndicator, AMultiSelectMode, ACheckBoxPosition, ACheckBoxVisiblity};
  }
  friend bool operator==(const TzefMultiSelectDefinition &, const TzefMultiSelectDefinition &) = default;
};

// The physical SQL expression for a result field name, or "" (then the select parser's).
using TOnGetPhysicalSortFields = std::function<QString(QObject *Sender, const QString &ALogicalFieldName)>;

struct TzefGridSortItem
{
  int Column = -1;
  TzefSortOrder Order = TzefSortOrder::soAscending;
};

// The framework's grid: a table view over a data set with columns bound to fields, a
// filter row, sorting by header clicks, grouping with group rows, footer and group
// summaries, multi-selection with check boxes, layout store, print preview and export.
// In grid mode (large lists of a query) filtering and sorting run on the server: the
// structured filter becomes a WHERE with parameters and the sort an ORDER BY.
class TzefGrid : public QWidget
{
  Q_OBJECT
public:
  explicit TzefGrid(QWidget *parent = nullptr);
  ~TzefGrid() override;

  // The data set shown (not owned). Columns are kept; call AddFieldColumns for defaults.
  void SetDataSet(TzefDataSet *dataSet);
  TzefDataSet *DataSet() const;
  TzefGridColumn &AddColumn(const QString &fieldName, const QString &caption = QString(),
                            const QString &displayFormat = QString());
  void AddFieldColumns(); // one column per visible field
  void ClearColumns();
  int ColumnCount() const;
  TzefGridColumn &Column(int index);
  int ColumnByName(const QString &name) const; // component name or field name, ignoring case
  void ColumnsChanged(); // after editing Column(i)

  QTableView *View() const { return FView; }
  TzefGridModel *Model() const { return FModel.get(); }

  // Database side.
  TzefDatabaseController *DatabaseController = nullptr; // null: the main controller
  TzefDatabaseController *Controller() const;
  bool LocalSortOnly = false;
  TOnGetPhysicalSortFields OnGetPhysicalSortFields;
  TOnGetPhysicalSortFields OnGetPhysicalFilterFields;
  // Grid mode: filter and sort on the server (the data set must be a query). The query's
  // SQL at the moment grid mode is switched on is the base the conditions are added to.
  void SetGridMode(bool on);
  bool GridMode() const { return FGridMode; }
  QString BaseSQL() const { return FBaseSQL; }
  QString LastServerSQL() const { return FLastServerSQL; }
  const QStringList &LastServerParamNames() const { return FLastParamNames; }
  const QList<Variant> &LastServerParamValues() const { return FLastParamValues; }

  // Conditions other parts add to the server query (the search box): key → condition
  // with its own parameters. An empty text removes it. Applied at once.
  void SetExternalCondition(const QString &key, const QString &sql, const QStringList &names = {},
                            const QList<Variant> &values = {});

  // Sorting.
  void SetSort(const QList<TzefGridSortItem> &items);
  void SortByColumn(int column, TzefSortOrder order, bool additive = false);
  const QList<TzefGridSortItem> &SortItems() const { return FSortItems; }
  bool IsLocalSort() const;
  // ORDER BY text (SQL) or index text ("A:D, B:A") of the current sorting.
  QString GetOrderString(bool local) const;

  // Filtering.
  void SetFilter(const TzefGridFilter &filter);
  const TzefGridFilter &Filter() const { return FFilter; }
  void ClearFilter();
  // The filter row: a text per column, read by ParseFilterRowText. False when the text
  // does not fit the column's type (nothing applied).
  bool SetFilterRowText(int column, const QString &text);
  QString FilterRowText(int column) const;
  void SetFilterRowVisible(bool visible);
  // The filter dialog (modal); true when applied.
  bool ShowFilterDialog();
  // Called with the filter dialog once it is made, before it is shown (its owner's colours
  // and zoom).
  std::function<void(TzefGrid *Sender, TzefGridFilterDialog &ADialog)> OnFilterDialogShow;
  // Hungarian text of the active filter ("<Nincs megadva feltétel>" when none).
  QString FilterCaption() const;
  // The bar under the rows that shows the active filter (hidden while none) and its text.
  QWidget *FilterPanel() const;
  QString FilterPanelText() const;

  // Grouping.
  void GroupByColumns(const QList<int> &columns);
  void GroupByFields(const QStringList &fieldNames);
  void UnGroup() { GroupByColumns({}); }
  // Groups by one more column at a place of the grouping order (a column already
  // grouped moves there); what the grouping box does with a dropped header.
  void GroupByColumnAt(int column, int position);
  // Removes one column from the grouping (a group box dragged back to the header).
  void UngroupColumn(int column);
  // The grouping box ("Húzzon ide egy fejlécet a csoportosításhoz" while not grouped).
  TzefGridGroupPanel *GroupPanel() const { return FGroupPanel; }
  // Drawn in the empty view ("<Nincs megjeleníthető adat>"); empty: nothing.
  QString EmptyText() const { return FEmptyText; }
  void SetEmptyText(const QString &text);
  // Column customisation (visibility and order), from the header's context menu too.
  bool ShowCustomizationDialog();
  QString FooterSummaryText(int column) const { return FModel->FooterSummaryText(column); }

  // Multi-selection with check boxes (selection kept by bookmark).
  void SetMultiSelect(bool on, bool checkBoxes = true);
  TzefMultiSelectDefinition SelectDefinition() const { return FSelectDefinition; }
  void SetSelectDefinition(const TzefMultiSelectDefinition &definition);
  // The view's context menu (a child of the grid or of its owner; null = none).
  QMenu *PopupMenu = nullptr;
  // Key fields of the data set, ";"-separated (locating by keys, centring).
  QString KeyFieldNames;
  bool MultiSelect() const { return FMultiSelect; }
  void SelectAll();
  void ClearSelection();
  void InvertSelection();
  int SelectedCount() const { return FModel->SelectedCount(); }
  // The data set's view indexes of the selected rows, in view order.
  std::vector<int> SelectedDataIndexes() const;
  // Focused row of the view and its data index (-1 when none or a group row).
  int FocusedRow() const;
  int FocusedDataIndex() const;
  void FocusDataIndex(int dataIndex);

  // The preview line under each data row (the column named is then no column of its
  // own). Rows grow with the wrapped text, up to the line limit.
  void SetPreview(const TzefGridPreview &APreview);
  const TzefGridPreview &Preview() const { return FPreview; }
  // The column whose text is the preview line; -1 while none is shown.
  int PreviewColumn() const { return FPreviewColumn; }
  QString PreviewText(int row) const;
  // Where a row's preview line is drawn (viewport coordinates); empty when it has none.
  QRect PreviewRect(int row) const;
  // How a row's preview line is drawn: the row's selection and its data's style (the
  // preview column's font and colours, as the cells get them).
  TzefGridPreviewLook PreviewLook(int row) const;
  // Changes the look of a row's preview line last (a list window's own selection colours).
  std::function<void(int ARow, TzefGridPreviewLook &ALook)> OnGetPreviewLook;
  // The part of a cell of the row that is the cell itself (without the preview line):
  // where its editor goes.
  QRect CellRect(const QModelIndex &index) const;
  QRect CellRectOf(int row, const QRect &rowRect) const;
  // The height of a row without preview line.
  int CellBandHeight() const;
  // Sizes the rows to their preview lines (first..last; -1: to the end).
  void UpdatePreviewHeights(int first = 0, int last = -1);

  // Layout: column order, widths, visibility, sort and grouping as JSON.
  QByteArray StoreLayout() const;
  void RestoreLayout(const QByteArray &layout);

  // Printing through Qt PrintSupport; the document is the HTML export.
  void Print(QPrinter &printer);
  void PrintPreview();

  // Export of every row, groups expanded.
  void ExportToFile(TzefExportType type, const QString &fileName);
  // Asks for file and format ("Adatok exportálása fájlba"), remembering folder and format.
  void ExportGrid(const QString &fileName);
  // One format, with or without dialog; asks whether to open the result.
  void ExportGrid(TzefExportType type, bool dialog, const QString &fileName);
  static QString ExportFilter();
  static QString &LastExportFolder();
  static int &LastExportFilterIndex(); // 1-based
  // Tests answer the save dialog here (title, filter, folder, default extension; name
  // and 1-based filter index in and out); unset: QFileDialog.
  static std::function<bool(const QString &title, const QString &filter, const QString &folder,
                            const QString &defaultExt, QString &fileName, int &filterIndex)> SaveDialogHook;

  // Texts of the table for exports and printing (the display text of each cell).
  QStringList VisibleColumnCaptions() const;
  QList<int> VisibleColumns() const;

  // Parts of the grid that list windows switch on and off.
  void SetGroupPanelVisible(bool visible);
  bool GroupPanelVisible() const;
  void SetFooterVisible(bool visible);
  bool FooterVisible() const;
  bool FilterRowVisible() const;
  // The status line under the grid: while the data set reads its rows behind the first
  // screen, how many are read so far; hidden otherwise.
  QLabel *FetchStatus() const { return FFetchLabel; }
  // The rows still to read after an open (or a read again) wait this long, so typing on and
  // the first paint never wait behind them; then they come in slices of at most about
  // kFetchSliceMs, read kFetchSliceRows at a time.
  static constexpr int kFetchPauseMs = 250, kFetchSliceMs = 15, kFetchSliceRows = 200;

signals:
  void FilterChanged();
  void SortChanged();
  // The rows the data set read behind its first screen are all there now (what counts
  // the whole set, such as a summary beside the grid, may count it).
  void AllRowsRead();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  friend class TzefGridView;
  void PaintPreviewLines(QPainter &painter, const QRect &dirty) const;
  int PreviewTextWidth() const;
  int PreviewHeight(int row) const;
  void ResolvePreviewColumn();
  void HeaderClicked(int section);
  void ApplySort();
  void ApplyFilter();
  void ApplyServer();
  QString PhysicalExpr(const QString &fieldName, bool forSort) const;
  void UpdateGroupPanel();
  TzefQuery *Query() const;

  void StartHeaderDrag(int section);
  // The data set's current row and the view's current row follow each other: a click
  // moves the data set (so commands act on the row the user chose), a move of the data
  // set (locate, refresh, insert, delete) moves the view.
  friend class TzefGridCursorLink;
  void ViewCurrentChanged(const QModelIndex &current);
  void ShowDataSetCurrent();
  // Rows still to be read are read from the event loop a slice at a time.
  void FetchStateChanged();
  void FetchInBackground();
  void PauseFetchAfterRead();
  QLabel *FFetchLabel = nullptr;
  QTimer *FFetchTimer = nullptr;
  bool FInFetchSlice = false;
  QElapsedTimer FFetchShown; // when the status line was last written
  std::unique_ptr<TzefGridCursorLink> FCursorLink;
  TzefDataSet *FLinkedDataSet = nullptr;
  bool FCursorSyncing = false;
  TzefGridGroupPanel *FGroupPanel = nullptr;
  QString FEmptyText;
  int FHeaderPressSection = -1;
  QPoint FHeaderPressPos;
  TzefGridFilterRow *FFilterRow = nullptr;
  TzefGridFilterPanel *FFilterPanel = nullptr;
  QTableView *FView = nullptr;
  TzefGridFooter *FFooter = nullptr;
  std::unique_ptr<TzefDataSetModel> FSourceModel;
  std::unique_ptr<TzefGridModel> FModel;
  bool FGridMode = false;
  bool FMultiSelect = false;
  QString FBaseSQL, FLastServerSQL;
  QStringList FLastParamNames;
  QList<Variant> FLastParamValues;
  QList<TzefGridSortItem> FSortItems;
  TzefGridFilter FFilter;
  QMap<int, QString> FFilterRowTexts;
  TzefMultiSelectDefinition FSelectDefinition;
  struct External { QString SQL; QStringList Names; QList<Variant> Values; };
  QMap<QString, External> FExternal;
  TzefGridPreview FPreview;
  int FPreviewColumn = -1;
  bool FRowsSized = false; // rows were sized to preview lines
  QTimer *FPreviewTimer = nullptr;
};

} // namespace zef
