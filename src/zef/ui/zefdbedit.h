#pragma once

// Editors bound to a field of a data set: the data source names the data set, the
// editor's "DataBinding" object names the field (the paths "DataBinding.DataField" and
// "DataBinding.DataSource" are how the dialogs and the required-field marker find them).

#include "zef/database/zefdataset.h"
#include "zef/ui/zeffieldobserverlink.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>

namespace zef {

class TzefDataSource : public QObject
{
  Q_OBJECT
public:
  explicit TzefDataSource(TzefDataSet *ADataSet = nullptr, QObject *AParent = nullptr)
      : QObject(AParent), FDataSet(ADataSet) {}
  TzefDataSet *DataSet() const { return FDataSet; }
  void SetDataSet(TzefDataSet *ADataSet) { FDataSet = ADataSet; }

private:
  TzefDataSet *FDataSet;
};

class TzefDataBinding : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
  Q_PROPERTY(QObject *DataSource READ DataSourceObject WRITE SetDataSourceObject)
public:
  explicit TzefDataBinding(QObject *AParent) : QObject(AParent) { setObjectName(QStringLiteral("DataBinding")); }
  QString DataField() const { return FDataField; }
  void SetDataField(const QString &v) { FDataField = v; emit Changed(); }
  TzefDataSource *DataSource() const { return FDataSource; }
  QObject *DataSourceObject() const { return FDataSource.data(); }
  void SetDataSourceObject(QObject *v) { FDataSource = qobject_cast<TzefDataSource *>(v); emit Changed(); }
  // Sets the source, then the field (each step reports the change).
  void Bind(TzefDataSource *ASource, const QString &AFieldName)
  {
    SetDataSourceObject(ASource);
    SetDataField(AFieldName);
  }
  TzefDataSet *DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  TzefField *Field() const;

signals:
  void Changed();

private:
  QString FDataField;
  QPointer<TzefDataSource> FDataSource;
};

// A line editor bound to a field: shows the current record's value and writes what the
// user types into the field (the data set goes into edit state).
class TzefDBEdit : public QLineEdit, private IzefDataSetObserver
{
  Q_OBJECT
  Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
public:
  explicit TzefDBEdit(QWidget *AParent = nullptr);
  TzefDataBinding *DataBinding() const { return FBinding; }
  void Bind(TzefDataSource *ASource, const QString &AFieldName);
  void UpdateFromField();

protected:
  void contextMenuEvent(QContextMenuEvent *AEvent) override;

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override { FObserved.Forget(ADataSet); }
  void WriteToField(const QString &AText);
  void Attach();
  TzefDataBinding *FBinding;
  TzefFieldObserverLink FObserved{this};
  bool FUpdating = false;
};

} // namespace zef
