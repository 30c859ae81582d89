/*
 * Carries out shared operations on a grid: switching check-box selection on and off with its popup
 * items, selecting rows by key, reading the values of the selection, and drawing cells with icons.
 * The selection part works on data indexes, the record positions in the data set, and asks the
 * model for view rows where grouping makes the two differ. ActivateMultiSelect and
 * DeActivateMultiSelect form a pair: the settings returned by the first go into the second, and
 * object names mark the menu items to take away. With nothing checked, GetSelectedValues falls
 * back to the focused row.
 */
#include "zefgridhelper.h"

#include "zef/database/zefdataset.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

namespace zef {

namespace {
// Entry 0 is the separator and entry tag + 1 belongs to the command with that tag.
// DeActivateMultiSelect finds the items by these names, so both sides have to use this table.
const char *kItemNames[] = {"mi_MS_SEPARATOR", "mi_MS_SELECTALL", "mi_MS_UNSELECTALL", "mi_MS_INVERTSELECT"};

// The mode is set again after the definition, so that the wanted state is the last one applied.
// Clearing comes at the end, which lets either mode start with nothing checked.
void SetMultiSelect(TzefGrid &grid, bool on, const TzefMultiSelectDefinition &def)
{
  grid.SetMultiSelect(on, true);
  grid.SetSelectDefinition(def);
  grid.SetMultiSelect(on, true);
  grid.ClearSelection();
}
} // namespace

// Reads the old definition before anything is changed, since that is what gets returned. Pair each
// call with one DeActivateMultiSelect: a second call in a row would add the items again and return
// the definition set by the first.
TzefMultiSelectDefinition TzefTableViewSelectionHelper::ActivateMultiSelect(TzefGrid &ATableView,
                                                                            const TzefMultiSelectDefinition &ADefinition)
{
  const TzefMultiSelectDefinition old = ATableView.SelectDefinition();
  SetMultiSelect(ATableView, true, ADefinition);
  QMenu *menu = ATableView.PopupMenu;
  if (menu) {
    QAction *sep = menu->addSeparator();
    sep->setObjectName(QString::fromLatin1(kItemNames[0]));
  } else {
    menu = new QMenu(&ATableView); // owned by the grid
    // This name tells DeActivateMultiSelect that the whole menu was made here and can be deleted.
    menu->setObjectName(QStringLiteral("pm_MULTISELECT"));
    ATableView.PopupMenu = menu;
  }
  static const char *captions[] = {"Összes sort kijelöli", "Összes kijelölést visszavonja", "Kijelölést megfordítja"};
  for (int tag = 0; tag < 3; ++tag) {
    QAction *a = menu->addAction(QString::fromUtf8(captions[tag]));
    a->setObjectName(QString::fromLatin1(kItemNames[tag + 1]));
    a->setData(tag);
    TzefGrid *grid = &ATableView;
    // The menu is the context object, so the connection ends with it. The grid is captured as a
    // plain pointer and has to live as long as the menu does.
    QObject::connect(a, &QAction::triggered, menu, [grid, tag] { PopupCommand(*grid, tag); });
  }
  return old;
}

void TzefTableViewSelectionHelper::DeActivateMultiSelect(TzefGrid &ATableView,
                                                         const TzefMultiSelectDefinition &AOldSelectDefinition)
{
  SetMultiSelect(ATableView, false, AOldSelectDefinition);
  QMenu *menu = ATableView.PopupMenu;
  if (!menu)
    return;
  if (menu->objectName() == QStringLiteral("pm_MULTISELECT")) {
    // The grid lets go of the menu before the delete, so its PopupMenu does not dangle.
    ATableView.PopupMenu = nullptr;
    delete menu;
    return;
  }
  // Works on a copy of the list, because the loop removes actions from the menu.
  const QList<QAction *> actions = menu->actions();
  for (QAction *a : actions)
    for (const char *n : kItemNames)
      if (a->objectName() == QString::fromLatin1(n)) {
        menu->removeAction(a);
        delete a;
        // The action is gone after the delete, so the name loop has to stop before it reads the
        // object name again.
        break;
      }
}

void TzefTableViewSelectionHelper::PopupCommand(TzefGrid &ATableView, int ATag)
{
  TzefGridModel &m = *ATableView.Model();
  const int row = ATableView.FocusedRow();
  if (m.IsGroupRow(row)) {
    // Covers the records of nested groups too, and works on a collapsed group since the indexes
    // come from the sorted rows. It has to run before the expansion below, which renumbers the
    // view rows.
    for (int di : m.GroupDataIndexes(row))
      m.SetSelectedIndex(di, ATag == 0 ? true : ATag == 1 ? false : !m.IsSelectedIndex(di));
    if (!m.GroupExpanded(row))
      m.SetGroupExpanded(row, true);
    return;
  }
  if (ATag == 1)
    ATableView.ClearSelection();
  else if (ATag == 2)
    ATableView.InvertSelection();
  else
    ATableView.SelectAll();
}

void TzefTableViewSelectionHelper::Select(TzefGrid &ATableView, const Variant &ASelectData)
{
  QList<Variant> keys;
  // A byte array is one binary key, not a list of keys, so it is wrapped like a single value.
  if (ASelectData.IsArray() && !ASelectData.IsBytes())
    keys = ASelectData.ArrayItems();
  else
    keys << ASelectData;
  Select(ATableView, keys);
}

void TzefTableViewSelectionHelper::Select(TzefGrid &ATableView, const QList<Variant> &ASelectData)
{
  TzefDataSet *ds = ATableView.DataSet();
  if (!ds || !ds->Active() || ASelectData.isEmpty() || ATableView.KeyFieldNames.isEmpty())
    return;
  const bool multi = ATableView.MultiSelect();
  const int count = multi ? int(ASelectData.size()) : 1;
  // Locate moves the current record, so its place is remembered first. With multi-selection it is
  // restored afterwards; without it the located record stays current.
  const TBookmark saved = ds->GetBookmark();
  ATableView.ClearSelection();
  ds->DisableControls();
  int lastFound = -1;
  try {
    for (int i = 0; i < count; ++i) {
      // A key that is not found is skipped and the remaining ones are still tried.
      if (!ds->Locate(ATableView.KeyFieldNames, ASelectData[i]))
        continue;
      const int di = ds->CurrentIndex();
      lastFound = di;
      if (multi)
        ATableView.Model()->SetSelectedIndex(di, !ATableView.Model()->IsSelectedIndex(di));
    }
  } catch (...) {
    // DisableControls has to be matched on the error path too, or the data set's controls would
    // stay disabled.
    ds->EnableControls();
    throw;
  }
  if (multi && saved && ds->BookmarkValid(saved))
    ds->GotoBookmark(saved);
  ds->EnableControls();
  // Focusing waits until the controls are enabled again, as the grid has to follow this move.
  if (!multi && lastFound >= 0) {
    ATableView.FocusDataIndex(lastFound);
    ATableView.Model()->SetSelectedIndex(lastFound, true);
    CenterRecord(ATableView);
  }
}

// With multi-selection on, nothing checked and a row focused, the result is 0 for AOnlyChecked and
// 1 otherwise. Without multi-selection the focused row counts as the selection whatever
// AOnlyChecked says.
int TzefTableViewSelectionHelper::GetSelectedRecordCount(const TzefGrid &ATableView, bool AOnlyChecked)
{
  if (!ATableView.MultiSelect())
    return ATableView.FocusedDataIndex() >= 0 ? 1 : 0;
  if (ATableView.SelectedCount() > 0)
    return ATableView.SelectedCount();
  if (AOnlyChecked)
    return 0;
  return ATableView.FocusedDataIndex() >= 0 ? 1 : 0;
}

// A column takes precedence over a field of the same name. A group row has no data index and gives
// Null. The field fallback reads the current record, whatever ARowIndex is.
Variant TzefTableViewSelectionHelper::GetValue(const TzefGrid &ATableView, int ARowIndex, const QString &AName)
{
  const int col = ATableView.ColumnByName(AName);
  TzefDataSet *ds = ATableView.DataSet();
  if (col >= 0) {
    const int fi = ATableView.Model()->FieldIndexOfColumn(col);
    const int di = ATableView.Model()->DataIndex(ARowIndex);
    if (fi >= 0 && di >= 0)
      return ds->ViewValue(di, fi);
    return Variant::Null();
  }
  if (ds && ds->Active())
    if (TzefField *f = ds->FindField(AName))
      return f->Value();
  ZEF_RAISE(EZEFGridHelperException, QStringLiteral("A mező vagy oszlop nem létezik \"%1\" !").arg(AName));
}

bool TzefTableViewSelectionHelper::GetSelectedValues(const TzefGrid &ATableView, const QString &AColumnName,
                                                     QList<Variant> &AValues)
{
  if (AColumnName.isEmpty())
    ZEF_RAISE(Exception, QStringLiteral("AColumnName parameter is required for GetSelectedValues"));
  // Cleared before the selection test, so a false result leaves no old values behind. The
  // exception for an empty name comes earlier and leaves the list as it was.
  AValues.clear();
  if (!HasSelection(ATableView))
    return false;
  std::vector<int> rows = ATableView.SelectedDataIndexes();
  if (rows.empty())
    rows.push_back(ATableView.FocusedDataIndex());
  const TzefGridModel &m = *ATableView.Model();
  // Several checked rows: a field the grid shows no column of is read from each row itself
  // (the current record is only one of them).
  TzefField *hidden = ATableView.ColumnByName(AColumnName) < 0 && ATableView.MultiSelect() && ATableView.DataSet()
                        ? ATableView.DataSet()->FindField(AColumnName)
                        : nullptr;
  for (int di : rows) {
    // Without grouping the data index is the view row itself. With grouping the row is -1 when a
    // collapsed group hides the record, and the value is then read from the data set by index.
    const int row = m.IsGrouped() ? m.RowOfDataIndex(di) : di;
    if (hidden)
      AValues << ATableView.DataSet()->ViewValue(di, hidden->Index());
    else if (row >= 0)
      AValues << GetValue(ATableView, row, AColumnName);
    else if (TzefField *f = ATableView.DataSet()->FindField(AColumnName))
      AValues << ATableView.DataSet()->ViewValue(di, f->Index()); // in a collapsed group
  }
  return !AValues.isEmpty();
}

bool TzefTableViewSelectionHelper::GetSelectedValues(const TzefGrid &ATableView, TzefDataSet &ADataSet)
{
  if (!HasSelection(ATableView))
    return false;
  TzefDataSet *src = ATableView.DataSet();
  if (ADataSet.FieldCount() == 0)
    for (int i = 0; i < src->FieldCount(); ++i)
      ADataSet.AddField(src->Fields(i).FieldName(), src->Fields(i).DataType(), src->Fields(i).Size());
  // Fields have to be in place before the data set is opened, so this follows the copying of the
  // definitions.
  if (!ADataSet.Active())
    ADataSet.Open();
  std::vector<int> rows = ATableView.SelectedDataIndexes();
  if (rows.empty())
    rows.push_back(ATableView.FocusedDataIndex());
  ADataSet.DisableControls();
  int added = 0;
  try {
    for (int di : rows) {
      ADataSet.Append();
      // Fields are matched by name; a target field unknown to the source gets no value here.
      for (int i = 0; i < ADataSet.FieldCount(); ++i)
        if (TzefField *f = src->FindField(ADataSet.Fields(i).FieldName()))
          ADataSet.Fields(i).SetValue(src->ViewValue(di, f->Index()));
      ADataSet.Post();
      ++added;
    }
  } catch (...) {
    ADataSet.EnableControls();
    throw;
  }
  ADataSet.EnableControls();
  return added > 0;
}

void TzefTableViewSelectionHelper::CenterRecord(TzefGrid &ATableView)
{
  if (ATableView.Model()->IsGrouped())
    return;
  const QModelIndex i = ATableView.View()->currentIndex();
  if (i.isValid())
    ATableView.View()->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void TzefTableViewDrawHelper::DrawEmptyCell(QPainter &ACanvas, const QRect &ABounds, const QColor &ABackground)
{
  ACanvas.fillRect(ABounds, ABackground);
  // The hatch brush paints just its lines, so the plain fill has to come first.
  ACanvas.fillRect(ABounds, QBrush(Qt::gray, Qt::FDiagPattern));
}

// The first image's width sets the step for all of them. Two 16-pixel icons on the right of a cell
// 0..99 take 2 * 17 + 2 = 36 pixels: they start at 64 and 81, and the text ends at 63. Without
// images the whole cell is left for text.
QRect TzefTableViewDrawHelper::DrawIconsCell(QPainter &ACanvas, const QRect &ABounds, const QList<QPixmap> &AImages,
                                             TIconPosition AIconPosition)
{
  if (AImages.isEmpty())
    return ABounds;
  const int w = AImages.first().width() + 1;
  const int total = w * int(AImages.size()) + (AIconPosition == TIconPosition::ipRight ? 2 : 0);
  int x = AIconPosition == TIconPosition::ipLeft ? ABounds.left() : ABounds.right() + 1 - total;
  for (const QPixmap &p : AImages) {
    ACanvas.drawPixmap(x, ABounds.top() + 1, p);
    x += w;
  }
  QRect text = ABounds;
  if (AIconPosition == TIconPosition::ipLeft)
    text.setLeft(ABounds.left() + total);
  else
    text.setRight(ABounds.right() - total);
  return text;
}

QRect TzefTableViewDrawHelper::DrawIconsCellExt(QPainter &ACanvas, const TCellDraw &ACell, const QList<QPixmap> &AImages,
                                                TIconPosition AIconPosition)
{
  ACanvas.save();
  ACanvas.fillRect(ACell.Bounds, ACell.Background);
  if (!ACell.BackgroundBitmap.isNull())
    ACanvas.drawTiledPixmap(ACell.Bounds, ACell.BackgroundBitmap);
  QRect text = ACell.Bounds;
  const int w = AImages.isEmpty() ? 0 : AImages.first().width() + 1;
  const int total = w * int(AImages.size());
  if (AIconPosition == TIconPosition::ipLeft)
    text.setLeft(ACell.Bounds.left() + total);
  else
    text.setRight(ACell.Bounds.right() - total);
  ACanvas.setFont(ACell.Font);
  ACanvas.setPen(ACell.TextColor);
  ACanvas.drawText(text, ACell.TextFlags, ACell.Text);
  // On the right the icons begin just after the text rectangle. For a cell 0..99 and two 16-pixel
  // icons the text ends at 65 and the icons start at 66 and 83.
  int x = AIconPosition == TIconPosition::ipLeft ? ACell.Bounds.left() : text.right() + 1;
  for (const QPixmap &p : AImages) {
    ACanvas.drawPixmap(x, ACell.Bounds.top() + 2, p);
    x += w;
  }
  ACanvas.restore();
  return text;
}

void TcxGridDBTableViewHelper::SetColumnHeaderHints(TzefGrid &ATableView)
{
  bool changed = false;
  for (int i = 0; i < ATableView.ColumnCount(); ++i) {
    TzefGridColumn &c = ATableView.Column(i);
    // An existing hint is kept, so a second call finds nothing to change and sends no signal.
    if (c.HeaderHint.isEmpty() && !c.AlternateCaption.isEmpty()) {
      c.HeaderHint = c.AlternateCaption;
      changed = true;
    }
  }
  if (changed && ATableView.ColumnCount() > 0)
    emit ATableView.Model()->headerDataChanged(Qt::Horizontal, 0, ATableView.ColumnCount() - 1);
}

void TzefEditButtons::DoEditKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
  // Key 0 means that the key press has already been handled.
  if (Key == 0)
    return;
  const QKeySequence pressed(QKeyCombination(Shift, Qt::Key(Key)));
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i].ClickKey.isEmpty() || Items[i].ClickKey != pressed)
      continue;
    // An action takes precedence over OnButtonClick. The key is used up by the match even when
    // neither is set.
    if (Items[i].Action)
      Items[i].Action->trigger();
    else if (OnButtonClick)
      OnButtonClick(int(i));
    Key = 0;
    return;
  }
}

} // namespace zef
