#pragma once

// The value editors of the report parameter grid, one per editor kind of a row: a line
// edit for texts and numbers, a date edit, a combo of the row's items, a combo over the
// lookup list's data set, a check box and a check list for check groups. Finishing an
// edit sets the value through the manager, so dependent queries and events follow.

#include <QStyledItemDelegate>

namespace zef::report {

class TzefReportManager;
class TzefEditorRow;

class TParamRowDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  TParamRowDelegate(TzefReportManager *AManager, QObject *AParent);

  QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override;
  void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override;

private:
  TzefEditorRow *RowAt(const QModelIndex &AIndex) const;
  TzefReportManager *FManager;
};

}  // namespace zef::report
