/*
 * Lists the items of an insight by group in a two-level tree, narrows them as the user types and
 * runs the one chosen. Fill writes groups and items into FModel; FFilter filters and sorts them,
 * and the tree shows FFilter, so the view's indexes belong to the filter model, not to FModel.
 * Each data row carries its item index in col_ID, which holds whatever the sorting or filtering.
 * Execute fills the window, runs it modally, reads the focused item index and runs that item last.
 */
#include "frm_insight.h"

#include "zef/common/modalresults.h"
#include "zef/ui/zefforminsight.h"

#include <QApplication>
#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

using namespace zef;

namespace {

// Built once on first use; sorts accented letters by Hungarian rules, which a plain code-point
// comparison would not.
const QCollator &HungarianCollator()
{
  static const QCollator collator = [] {
    QCollator c{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator;
}

} // namespace

// ---------------------------------------------------------------- filter model

TInsightFilterModel::TInsightFilterModel(QObject *AParent) : QSortFilterProxyModel(AParent)
{
  // filterAcceptsRow rejects group rows whenever a filter is set, so without recursion no group,
  // and therefore none of its rows, would appear.
  setRecursiveFilteringEnabled(true);
  setDynamicSortFilter(true);
}

void TInsightFilterModel::SetFilterText(const QString &AText)
{
  FText = AText;
  invalidateFilter();
}

// Example: with the filter "inv" a row captioned "New invoice" passes, and its group comes back
// through the recursive filtering although this method returns false for it.
bool TInsightFilterModel::filterAcceptsRow(int ASourceRow, const QModelIndex &ASourceParent) const
{
  if (FText.isEmpty())
    return true;
  if (!ASourceParent.isValid())
    return false; // a group row is shown through its rows
  const QAbstractItemModel *m = sourceModel();
  const QString name = m->index(ASourceRow, Tfrm_INSIGHT::col_NAME, ASourceParent).data().toString();
  const QString desc = m->index(ASourceRow, Tfrm_INSIGHT::col_DESC, ASourceParent).data().toString();
  return name.contains(FText, Qt::CaseInsensitive) || desc.contains(FText, Qt::CaseInsensitive);
}

// Both indexes belong to the source model, so group names are compared without the count that
// data() appends.
bool TInsightFilterModel::lessThan(const QModelIndex &ALeft, const QModelIndex &ARight) const
{
  return HungarianCollator().compare(ALeft.data().toString(), ARight.data().toString()) < 0;
}

// rowCount counts the group's rows that pass the filter: a group "Reports" with 5 items, 2 of them
// matching, reads "Reports (2)".
QVariant TInsightFilterModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (ARole == Qt::DisplayRole && AIndex.isValid() && !AIndex.parent().isValid() &&
      AIndex.column() == Tfrm_INSIGHT::col_NAME)
    return QStringLiteral("%1 (%2)").arg(QSortFilterProxyModel::data(AIndex, ARole).toString()).arg(rowCount(AIndex));
  return QSortFilterProxyModel::data(AIndex, ARole);
}

// ---------------------------------------------------------------- the list

void TInsightTreeView::keyboardSearch(const QString &ASearch)
{
  if (ASearch.isEmpty() || !model())
    return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // A pause longer than the keyboard input interval starts a new search; quicker keys add up, so
  // "s" then "a" looks for "sa".
  if (now - FLastSearch > QApplication::keyboardInputInterval())
    FSearch.clear();
  FLastSearch = now;
  FSearch += ASearch;
  for (int g = 0; g < model()->rowCount(); ++g) {
    const QModelIndex group = model()->index(g, 0);
    for (int r = 0; r < model()->rowCount(group); ++r) {
      const QModelIndex row = model()->index(r, 0, group);
      // trimmed() drops the five blanks that NameText puts in front, which would keep typed
      // letters from matching. Without a match the current row stays.
      if (row.data().toString().trimmed().startsWith(FSearch, Qt::CaseInsensitive)) {
        setCurrentIndex(row);
        scrollTo(row);
        return;
      }
    }
  }
}

// ---------------------------------------------------------------- the window

Tfrm_INSIGHT::Tfrm_INSIGHT(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_INSIGHT"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption(QStringLiteral("Orvena Insight (Betekintő)"));
  resize(420, 480);

  auto *layout = new QVBoxLayout(pnl_DIALOG);
  layout->setContentsMargins(0, 0, 0, 0);
  ed_FILTER = new QLineEdit(pnl_DIALOG);
  ed_FILTER->setObjectName(QStringLiteral("ed_FILTER"));
  layout->addWidget(ed_FILTER);

  FModel = new QStandardItemModel(0, 4, this);
  FFilter = new TInsightFilterModel(this);
  FFilter->setSourceModel(FModel);

  tv_INSIGHT = new TInsightTreeView(pnl_DIALOG);
  tv_INSIGHT->setObjectName(QStringLiteral("tv_INSIGHT"));
  tv_INSIGHT->setModel(FFilter);
  tv_INSIGHT->setHeaderHidden(true);
  tv_INSIGHT->setRootIsDecorated(false);
  tv_INSIGHT->setItemsExpandable(false); // groups stay expanded
  tv_INSIGHT->setExpandsOnDoubleClick(false);
  tv_INSIGHT->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tv_INSIGHT->setSelectionBehavior(QAbstractItemView::SelectRows);
  tv_INSIGHT->setSelectionMode(QAbstractItemView::SingleSelection);
  tv_INSIGHT->setSortingEnabled(false);
  tv_INSIGHT->header()->setSectionsMovable(false);
  tv_INSIGHT->setColumnHidden(col_GROUP, true);
  tv_INSIGHT->setColumnHidden(col_ID, true);
  tv_INSIGHT->setColumnHidden(col_DESC, true);
  layout->addWidget(tv_INSIGHT, 1);

  setTabOrder(ed_FILTER, tv_INSIGHT);
  setTabOrder(tv_INSIGHT, btn_OK);
  // Enter in the list chooses the row instead of moving on.
  ZEFProperties()->ExcludeFromNextControl << QStringLiteral("TV_INSIGHT");
  DialogProperties()->ActiveControl = ed_FILTER;

  connect(ed_FILTER, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
  // setModel gives the tree a new selection model, so this connection has to come after that call
  // or it would watch the wrong one.
  connect(tv_INSIGHT->selectionModel(), &QItemSelectionModel::currentChanged, this, &Tfrm_INSIGHT::CurrentChanged);
  connect(tv_INSIGHT, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    if (IsDataRow(AIndex))
      done(mrOk);
  });
  // Rows that come back after a filter change are shown expanded.
  connect(FFilter, &QAbstractItemModel::rowsInserted, tv_INSIGHT, [this] { tv_INSIGHT->expandAll(); });
  connect(FFilter, &QAbstractItemModel::layoutChanged, tv_INSIGHT, [this] { tv_INSIGHT->expandAll(); });
  connect(FFilter, &QAbstractItemModel::modelReset, tv_INSIGHT, [this] { tv_INSIGHT->expandAll(); });
}

QString Tfrm_INSIGHT::NameText(const QString &ACaption, const QString &ADescription)
{
  // Example: caption "Print" with description "Ctrl+P" ends as "Print (Ctrl+P)" after the blanks;
  // an empty description adds no brackets.
  QString s = QStringLiteral("     ") + ACaption;
  if (!ADescription.isEmpty())
    s += QStringLiteral(" (") + ADescription + u')';
  return s;
}

void Tfrm_INSIGHT::Fill(const TzefInsightItems &AItems)
{
  tv_INSIGHT->setUpdatesEnabled(false);
  FModel->removeRows(0, FModel->rowCount());
  QHash<QString, QStandardItem *> groups;
  for (int i = 0; i < AItems.Count(); ++i) {
    const TzefInsightItem *item = AItems.Items(i);
    // A reference into the hash: it is null the first time a group name is seen, and assigning the
    // new item to it records the group for later items.
    QStandardItem *&group = groups[item->Group()];
    if (!group) {
      group = new QStandardItem(item->Group());
      group->setFlags(Qt::ItemIsEnabled); // never focused nor selected
      QList<QStandardItem *> row{group};
      for (int c = 1; c < 4; ++c) {
        auto *empty = new QStandardItem;
        empty->setFlags(Qt::ItemIsEnabled);
        row << empty;
      }
      FModel->appendRow(row);
    }
    QList<QStandardItem *> row{new QStandardItem(NameText(item->Caption, item->Description)),
                               new QStandardItem(item->Group()), new QStandardItem(QString::number(i)),
                               new QStandardItem(item->Description)};
    // Kept as a number in this role because FocusedItemIndex, VisibleItemIndexes and FocusItem
    // read it back from here, not from the cell's text.
    row[col_ID]->setData(i, Qt::UserRole);
    for (QStandardItem *cell : row)
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    group->appendRow(row);
  }
  FFilter->sort(col_NAME, Qt::AscendingOrder);
  tv_INSIGHT->expandAll();
  tv_INSIGHT->setUpdatesEnabled(true);
  FocusFirstDataRow();
}

void Tfrm_INSIGHT::FilterChanged()
{
  FFilter->SetFilterText(ed_FILTER->text());
  tv_INSIGHT->expandAll();
  if (!IsDataRow(tv_INSIGHT->currentIndex()))
    FocusFirstDataRow();
}

void Tfrm_INSIGHT::FocusFirstDataRow()
{
  for (int g = 0; g < FFilter->rowCount(); ++g) {
    const QModelIndex group = FFilter->index(g, 0);
    if (FFilter->rowCount(group) > 0) {
      tv_INSIGHT->setCurrentIndex(FFilter->index(0, 0, group));
      return;
    }
  }
  // Nothing is shown: clearing the current index makes FocusedItemIndex return -1, so Execute runs
  // nothing.
  tv_INSIGHT->setCurrentIndex(QModelIndex());
}

// Setting the current index calls this method again, but with a data row or an invalid index,
// which the first check lets go, so it doesn't loop. Example: Up from the first row of the second
// group reaches its group row and is passed on to the last row of the first group; Down from there
// goes back to the second group's first row.
void Tfrm_INSIGHT::CurrentChanged(const QModelIndex &ACurrent, const QModelIndex &APrevious)
{
  if (!ACurrent.isValid() || IsDataRow(ACurrent))
    return;
  // A group row passes the focus on: up to the row above it when coming from below,
  // otherwise down to its first row.
  QModelIndex target;
  if (APrevious.isValid() && APrevious.parent() == ACurrent.sibling(ACurrent.row(), 0))
    target = tv_INSIGHT->indexAbove(ACurrent);
  if (!IsDataRow(target))
    target = FFilter->index(0, 0, ACurrent.sibling(ACurrent.row(), 0));
  // A group without rows offers no target, so the focus returns to the previous row, or to nothing
  // if that isn't a data row.
  if (!IsDataRow(target))
    target = APrevious;
  tv_INSIGHT->setCurrentIndex(IsDataRow(target) ? target : QModelIndex());
}

int Tfrm_INSIGHT::FocusedItemIndex() const
{
  const QModelIndex current = tv_INSIGHT->currentIndex();
  if (!IsDataRow(current))
    return -1;
  return current.sibling(current.row(), col_ID).data(Qt::UserRole).toInt();
}

QList<int> Tfrm_INSIGHT::VisibleItemIndexes() const
{
  QList<int> result;
  for (int g = 0; g < FFilter->rowCount(); ++g) {
    const QModelIndex group = FFilter->index(g, 0);
    for (int r = 0; r < FFilter->rowCount(group); ++r)
      result << FFilter->index(r, col_ID, group).data(Qt::UserRole).toInt();
  }
  return result;
}

bool Tfrm_INSIGHT::FocusItem(int AItemIndex)
{
  for (int g = 0; g < FFilter->rowCount(); ++g) {
    const QModelIndex group = FFilter->index(g, 0);
    for (int r = 0; r < FFilter->rowCount(group); ++r)
      if (FFilter->index(r, col_ID, group).data(Qt::UserRole).toInt() == AItemIndex) {
        tv_INSIGHT->setCurrentIndex(FFilter->index(r, col_NAME, group));
        return true;
      }
  }
  return false;
}

void Tfrm_INSIGHT::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  // Handled only while the list has the focus and a data row is current; in the filter edit Enter
  // goes to the base class.
  if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && QApplication::focusWidget() == tv_INSIGHT &&
      FocusedItemIndex() >= 0) {
    AHandled = true;
    done(mrOk);
    return;
  }
  Tfrm_EBASEBUTTONDIALOG::ChildKeyDown(AKey, AShift, AHandled);
}

void Tfrm_INSIGHT::Execute(TzefFormInsight *AFormInsight)
{
  if (!AFormInsight)
    return;
  // exec() runs an event loop in which the insight may be destroyed; the QPointer is then null and
  // no item is run.
  QPointer<TzefFormInsight> insight = AFormInsight;
  int index = -1;
  {
    auto form = ZefuiCreateForm<Tfrm_INSIGHT>(qobject_cast<QWidget *>(AFormInsight->parent()));
    form->Fill(AFormInsight->InsightItems());
    if (form->exec() == mrOk)
      index = form->FocusedItemIndex();
  }
  // The index is checked against the count once more because the items may have changed while the
  // window was open.
  if (insight && index >= 0 && index < insight->InsightItems().Count())
    insight->InsightItems().Items(index)->Execute();
}
