#pragma once

// The insight's search window "Orvena Insight (Betekintő)": a filter edit over the items
// of one window, grouped, and running the chosen item.

#include "frm_ebasebuttondialog.h"

#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

namespace zef {
class TzefFormInsight;
class TzefInsightItems;
}

// The rows that the filter text lets through: data rows whose name or description holds
// it (any letter case); group rows while any of their rows is shown, with their count.
class TInsightFilterModel : public QSortFilterProxyModel
{
  Q_OBJECT
public:
  explicit TInsightFilterModel(QObject *AParent = nullptr);
  void SetFilterText(const QString &AText);
  QString FilterText() const { return FText; }
  QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;

protected:
  bool filterAcceptsRow(int ASourceRow, const QModelIndex &ASourceParent) const override;
  bool lessThan(const QModelIndex &ALeft, const QModelIndex &ARight) const override;

private:
  QString FText;
};

// The list: incremental search on the item captions.
class TInsightTreeView : public QTreeView
{
  Q_OBJECT
public:
  using QTreeView::QTreeView;
  void keyboardSearch(const QString &ASearch) override;

private:
  QString FSearch;
  qint64 FLastSearch = 0;
};

class Tfrm_INSIGHT : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  enum TInsightColumn { col_NAME = 0, col_GROUP = 1, col_ID = 2, col_DESC = 3 };

  explicit Tfrm_INSIGHT(QWidget *AOwner = nullptr);

  // Shows the window over the insight's items and runs the chosen one. The window is
  // freed before the item runs, whatever the answer.
  static void Execute(zef::TzefFormInsight *AFormInsight);

  // One row per item, in one update: index, group, name, description.
  void Fill(const zef::TzefInsightItems &AItems);
  // The text of the name column: five blanks, the caption and " (description)".
  static QString NameText(const QString &ACaption, const QString &ADescription);
  // The item index of the focused row; -1 for a group row or none.
  int FocusedItemIndex() const;
  // The item indexes of the data rows shown, in their order.
  QList<int> VisibleItemIndexes() const;
  // Focuses the data row of an item index; false when it is not shown.
  bool FocusItem(int AItemIndex);

  QLineEdit *ed_FILTER;
  TInsightTreeView *tv_INSIGHT;
  QStandardItemModel *Model() const { return FModel; }
  TInsightFilterModel *FilterModel() const { return FFilter; }

protected:
  void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled) override;

private:
  void FilterChanged();
  void CurrentChanged(const QModelIndex &ACurrent, const QModelIndex &APrevious);
  void FocusFirstDataRow();
  bool IsDataRow(const QModelIndex &AIndex) const { return AIndex.isValid() && AIndex.parent().isValid(); }
  QStandardItemModel *FModel;
  TInsightFilterModel *FFilter;
};
