#pragma once

#include "zefgrid.h"

#include <QKeySequence>
#include <QPixmap>
#include <functional>

class QPainter;
class QAction;

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFGridHelperException, Exception)

enum class TIconPosition { ipLeft, ipRight };

// Selection operations over a grid that list windows, pickers and wizards share.
class TzefTableViewSelectionHelper
{
public:
  TzefTableViewSelectionHelper() = delete;

  static TzefMultiSelectDefinition DefaultDefinition() { return {}; }
  // Switches check-box multi-selection on and adds the select all / none / invert items
  // to the grid's popup menu (creating "pm_MULTISELECT" when it has none). Returns the
  // settings the grid had, for DeActivateMultiSelect.
  static TzefMultiSelectDefinition ActivateMultiSelect(TzefGrid &ATableView,
                                                       const TzefMultiSelectDefinition &ADefinition = {});
  static void DeActivateMultiSelect(TzefGrid &ATableView, const TzefMultiSelectDefinition &AOldSelectDefinition);

  static void SelectAll(TzefGrid &ATableView) { ATableView.SelectAll(); }
  static void ClearSelection(TzefGrid &ATableView) { ATableView.ClearSelection(); }
  static void InvertSelection(TzefGrid &ATableView) { ATableView.InvertSelection(); }
  // Runs a popup item: tag 0 selects, 1 deselects, 2 inverts (of a focused group row's
  // records, else of all rows).
  static void PopupCommand(TzefGrid &ATableView, int ATag);

  // Selects the rows of the given key values (KeyFieldNames); without multi-selection
  // only the first key is used and its row is focused and centred. A key given twice
  // ends unselected.
  static void Select(TzefGrid &ATableView, const QList<Variant> &ASelectData);
  static void Select(TzefGrid &ATableView, const Variant &ASelectData);

  static int GetSelectedRecordCount(const TzefGrid &ATableView, bool AOnlyChecked);
  static bool HasSelection(const TzefGrid &ATableView) { return GetSelectedRecordCount(ATableView, false) > 0; }

  // The value of a column (component or field name, ignoring case) in a view row, or of
  // the data set's field of that name; else EZEFGridHelperException.
  static Variant GetValue(const TzefGrid &ATableView, int ARowIndex, const QString &AName);
  // Values of one column over the selection (the focused row when nothing is checked).
  static bool GetSelectedValues(const TzefGrid &ATableView, const QString &AColumnName, QList<Variant> &AValues);
  // Appends the selected rows to a data set (fields copied first when it has none).
  static bool GetSelectedValues(const TzefGrid &ATableView, TzefDataSet &ADataSet);

  // Scrolls the focused row to the middle of the view (not when grouped).
  static void CenterRecord(TzefGrid &ATableView);
};

// Custom drawing of cells.
class TzefTableViewDrawHelper
{
public:
  TzefTableViewDrawHelper() = delete;
  // A grey forward-diagonal hatch over the background colour.
  static void DrawEmptyCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground);
  // Draws the icons side by side on one side and returns the rectangle left for the text.
  static QRect DrawIconsCell(QPainter &ACanvas, const QRect &ABounds, const QList<QPixmap> &AImages,
                             TIconPosition AIconPosition);
  // Draws the whole cell itself: the background over the client bounds (the background
  // picture of a transparent cell when given), the text in what the icons leave free
  // (with the text flags), then the icons from the freed edge, 2 pixels below the top,
  // each image width + 1 apart. Returns the text rectangle.
  struct TCellDraw
  {
    QRect Bounds;
    QString Text;
    QBrush Background;
    QPixmap BackgroundBitmap; // drawn over the background when not null
    QColor TextColor = Qt::black;
    QFont Font;
    int TextFlags = Qt::AlignLeft | Qt::AlignVCenter;
  };
  static QRect DrawIconsCellExt(QPainter &ACanvas, const TCellDraw &ACell, const QList<QPixmap> &AImages,
                                TIconPosition AIconPosition);
};

// Operations of a grid's table view as a whole.
class TcxGridDBTableViewHelper
{
public:
  TcxGridDBTableViewHelper() = delete;
  // Every column whose header hint is empty takes its alternate caption as hint (one
  // header update).
  static void SetColumnHeaderHints(TzefGrid &ATableView);
  static void CenterRecord(TzefGrid &ATableView) { TzefTableViewSelectionHelper::CenterRecord(ATableView); }
};

// Edit buttons that can be pressed with a keyboard shortcut.
struct TzefEditButton
{
  QKeySequence ClickKey;
  QAction *Action = nullptr; // runs when set
};

class TzefEditButtons
{
public:
  std::vector<TzefEditButton> Items;
  std::function<void(int AButtonIndex)> OnButtonClick;
  // Presses the first button whose ClickKey is Key+Shift; Key becomes 0 when one matched.
  void DoEditKeyDown(int &Key, Qt::KeyboardModifiers Shift);
};

} // namespace zef
