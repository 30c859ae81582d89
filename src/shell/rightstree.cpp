/*
 * Builds a tree over a caller's vector of rights and writes ticks straight back into it. Fill
 * makes one item per row, stores the row's index under kRowRole and draws it with ShowRow; a tick
 * comes back through ItemChanged, which uses that index to update the row and emit RowChanged. The
 * vector must therefore stay alive and keep its order until the next Fill. The search only hides
 * items and leaves the rows alone.
 */
#include "rightstree.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <functional>
#include <map>

namespace {

constexpr int kRowRole = Qt::UserRole + 1;

// Entry i of both arrays belongs to Tdm_RIGHTS::Bits[i] and column i + 1, so the three must be
// reordered together.
const char *const kCaptions[8] = {"L", "O", "F", "U", "M", "T", "E", "NY"};
const char *const kHints[8] = {"Látható", "Csak olvasható", " F   - Futtatható", " U   - Újat vehet fel",
                               " M   - Módosítható", " T   - Törölhető", " E   - Exportálható", "NY   - Nyomtatható"};

} // namespace

int TRightsTree::ColumnOfBit(int ABit)
{
  for (int i = 0; i < 8; ++i)
    if (Tdm_RIGHTS::Bits[i] == ABit)
      return i + 1;
  return -1;
}

// Callers take 0 as "no check box here"; it also covers the -1 of a missing current column.
int TRightsTree::BitOfColumn(int AColumn)
{
  return AColumn >= 1 && AColumn <= 8 ? Tdm_RIGHTS::Bits[AColumn - 1] : 0;
}

TRightsTree::TRightsTree(QWidget *AParent) : QTreeWidget(AParent)
{
  setColumnCount(9);
  QStringList headers{QStringLiteral("Jogoultság megnevezése")};
  for (const char *c : kCaptions)
    headers << QString::fromUtf8(c);
  setHeaderLabels(headers);
  for (int i = 0; i < 8; ++i) {
    headerItem()->setToolTip(i + 1, QString::fromUtf8(kHints[i]));
    headerItem()->setTextAlignment(i + 1, Qt::AlignCenter);
  }
  // The visible and read-only bits exist but are not edited here.
  setColumnHidden(ColumnOfBit(1), true);
  setColumnHidden(ColumnOfBit(2), true);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c <= 8; ++c) {
    header()->setSectionResizeMode(c, QHeaderView::Fixed);
    setColumnWidth(c, 34);
  }
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setAllColumnsShowFocus(true);
  connect(this, &QTreeWidget::itemChanged, this, &TRightsTree::ItemChanged);
}

void TRightsTree::ShowRow(QTreeWidgetItem *AItem, const TRightRow &ARow)
{
  // A right whose mask lacks the visible bit is drawn empty.
  const bool visible = ARow.Allows(1);
  AItem->setText(0, visible ? ARow.Description : QString());
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  for (int c = 1; c <= 8; ++c) {
    const int bit = BitOfColumn(c);
    if (visible && ARow.Allows(bit)) {
      AItem->setData(c, Qt::CheckStateRole, ARow.Has(bit) ? Qt::Checked : Qt::Unchecked);
      flags |= Qt::ItemIsUserCheckable;
    } else {
      // An invalid variant removes the box, while Qt::Unchecked would draw one.
      AItem->setData(c, Qt::CheckStateRole, QVariant());
    }
  }
  AItem->setFlags(flags);
}

void TRightsTree::Fill(std::vector<TRightRow> *ARows)
{
  // ShowRow's setData calls can emit itemChanged; the flag keeps ItemChanged from taking them for
  // ticks.
  FFilling = true;
  setUpdatesEnabled(false);
  clear();
  FRows = ARows;
  if (FRows) {
    std::map<int, QTreeWidgetItem *> items;
    // All items are made before any is linked, so a child may come before its parent in the rows.
    // The map needs each RightID to be unique.
    for (int i = 0; i < int(FRows->size()); ++i) {
      auto *item = new QTreeWidgetItem;
      item->setData(0, kRowRole, i);
      items[(*FRows)[size_t(i)].RightID] = item;
    }
    for (int i = 0; i < int(FRows->size()); ++i) {
      const TRightRow &row = (*FRows)[size_t(i)];
      QTreeWidgetItem *item = items[row.RightID];
      auto parent = items.find(row.ParentID);
      // A row goes to the top level when its ParentID is -1, names no row of this vector, or is
      // its own RightID.
      if (row.ParentID != -1 && parent != items.end() && parent->second != item)
        parent->second->addChild(item);
      else
        addTopLevelItem(item);
      ShowRow(item, row);
    }
  }
  setUpdatesEnabled(true);
  FFilling = false;
  // The rows of another group keep to what the search panel holds.
  if (FSearch && !FSearch->text().trimmed().isEmpty())
    ApplySearch(FSearch->text());
}

void TRightsTree::ItemChanged(QTreeWidgetItem *AItem, int AColumn)
{
  if (FFilling || !FRows)
    return;
  const int bit = BitOfColumn(AColumn);
  const int index = AItem->data(0, kRowRole).toInt();
  if (!bit || index < 0 || index >= int(FRows->size()))
    return;
  TRightRow &row = (*FRows)[size_t(index)];
  if (!row.Allows(bit))
    return;
  const bool on = AItem->data(AColumn, Qt::CheckStateRole).toInt() == Qt::Checked;
  // With a value of 8, ticking bit 16 gives 24; unticking bit 8 then leaves 16.
  const int value = on ? (row.Value | bit) : (row.Value & ~bit);
  // itemChanged also fires for changes that leave the bit as it was; these are not reported.
  if (value == row.Value)
    return;
  // Stored before the signal, so a receiver reads the new value from the row.
  row.Value = value;
  emit RowChanged(index);
}

int TRightsTree::CurrentRow() const
{
  QTreeWidgetItem *item = currentItem();
  return item ? item->data(0, kRowRole).toInt() : -1;
}

int TRightsTree::CurrentBit() const
{
  return BitOfColumn(currentColumn());
}

QTreeWidgetItem *TRightsTree::ItemOfRight(int ARightID) const
{
  if (!FRows)
    return nullptr;
  // The iterator takes only a non-const tree, hence the cast; nothing is changed. It visits hidden
  // and collapsed items too.
  for (QTreeWidgetItemIterator it(const_cast<TRightsTree *>(this)); *it; ++it) {
    const int index = (*it)->data(0, kRowRole).toInt();
    if (index >= 0 && index < int(FRows->size()) && (*FRows)[size_t(index)].RightID == ARightID)
      return *it;
  }
  return nullptr;
}

void TRightsTree::SelectRight(int ARightID)
{
  if (QTreeWidgetItem *item = ItemOfRight(ARightID))
    setCurrentItem(item);
}

TRightsTree::TState TRightsTree::SaveState() const
{
  TState state;
  int position = 0;
  // Null for an empty tree, which leaves Top at -1.
  const QTreeWidgetItem *top = itemAt(0, 0);
  // A position is the item's place in a walk with each parent before its children, so a state fits
  // another group only as far as both trees have the same shape.
  for (QTreeWidgetItemIterator it(const_cast<TRightsTree *>(this)); *it; ++it, ++position) {
    state.Expanded.push_back((*it)->isExpanded());
    if (*it == currentItem())
      state.Selected = position;
    if (*it == top)
      state.Top = position;
  }
  return state;
}

void TRightsTree::RestoreState(const TState &AState)
{
  int position = 0;
  QTreeWidgetItem *selected = nullptr, *top = nullptr;
  for (QTreeWidgetItemIterator it(this); *it; ++it, ++position) {
    // Rows beyond the saved ones keep their present state; saved flags beyond the last row are
    // ignored.
    if (position < int(AState.Expanded.size()))
      (*it)->setExpanded(AState.Expanded[size_t(position)]);
    if (position == AState.Selected)
      selected = *it;
    if (position == AState.Top)
      top = *it;
  }
  if (selected)
    setCurrentItem(selected);
  // Scrolling comes last because setCurrentItem may itself scroll to the selected row.
  if (top)
    scrollToItem(top, QAbstractItemView::PositionAtTop);
}

// Set the object name before calling, as the search box derives its own from it. The returned
// widget has no parent yet, and the layout makes it the parent of this tree.
QWidget *TRightsTree::WithSearchPanel()
{
  auto *box = new QWidget;
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FSearch = new QLineEdit(box);
  FSearch->setObjectName(objectName() + QStringLiteral("_SEARCH"));
  FSearch->setPlaceholderText(QStringLiteral("Beírásra keres..."));
  FSearch->setToolTip(QStringLiteral("Keresőpanel megjelenítés"));
  FSearch->hide();
  connect(FSearch, &QLineEdit::textChanged, this, &TRightsTree::ApplySearch);
  layout->addWidget(FSearch);
  layout->addWidget(this, 1);
  return box;
}

void TRightsTree::ToggleSearchPanel()
{
  if (!FSearch)
    return;
  if (FSearch->isHidden()) {
    FSearch->show();
    FSearch->setFocus();
  } else {
    // Clearing emits textChanged, which runs ApplySearch with an empty text and so unhides the
    // rows before the panel goes.
    FSearch->clear();
    FSearch->hide();
    setFocus();
  }
}

void TRightsTree::ApplySearch(const QString &AText)
{
  const QString text = AText.trimmed();
  // True when the item or one below it matches; hides what neither does.
  std::function<bool(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *AItem) {
    bool below = false;
    // walk() stands left of the || so that it runs for every child; the other way round, the first
    // match would leave later siblings with their old hidden state.
    for (int i = 0; i < AItem->childCount(); ++i)
      below = walk(AItem->child(i)) || below;
    const bool match = text.isEmpty() || AItem->text(DescriptionColumn).contains(text, Qt::CaseInsensitive);
    AItem->setHidden(!(match || below));
    // Opens the path down to a match. Emptying the search does not collapse it again.
    if (below && !text.isEmpty())
      AItem->setExpanded(true);
    return match || below;
  };
  for (int i = 0; i < topLevelItemCount(); ++i)
    walk(topLevelItem(i));
}
