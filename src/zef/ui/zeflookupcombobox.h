#pragma once

// Lookup combo boxes: the list is a data set (through a data source), the editor's value
// is the key of the chosen list row and the text is the row's list field. The drop-down
// is a table of the list fields; typing filters it.

#include "zefcustomedit.h"
#include "zefdbedit.h"

#include <QComboBox>
#include <QPointer>
#include <memory>

class QSortFilterProxyModel;
class QTableView;

namespace zef {

class TzefDataSetModel;
class TzefLookupCombobox;

// A data link whose data-set-change notification raises OnDataSetChange.
class TzefLookupDataLink : private IzefDataSetObserver
{
public:
  explicit TzefLookupDataLink(TzefDataSet *ADataSet);
  ~TzefLookupDataLink() override;
  TzefLookupDataLink(const TzefLookupDataLink &) = delete;
  TzefLookupDataLink &operator=(const TzefLookupDataLink &) = delete;
  TzefDataSet *DataSet() const { return FDataSet; }
  std::function<void()> OnDataSetChange;

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override
  {
    if (ADataSet == FDataSet)
      FDataSet = nullptr;
  }
  TzefDataSet *FDataSet;
};

class TzefCustomLookupComboBoxProperties : public TzefCustomEditProperties
{
  Q_OBJECT
  Q_PROPERTY(QString KeyFieldNames READ KeyFieldNames WRITE SetKeyFieldNames)
  Q_PROPERTY(QString ListFieldNames READ ListFieldNames WRITE SetListFieldNames)
  Q_PROPERTY(int ListFieldIndex READ ListFieldIndex WRITE SetListFieldIndex)
  Q_PROPERTY(QObject *ListSource READ ListSourceObject WRITE SetListSourceObject)
public:
  explicit TzefCustomLookupComboBoxProperties(QObject *AParent = nullptr) : TzefCustomEditProperties(AParent) {}

  QString KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const QString &AValue);
  // The fields the drop-down shows, ";"-separated; the one at ListFieldIndex is the text.
  QString ListFieldNames() const { return FListFieldNames; }
  void SetListFieldNames(const QString &AValue);
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int AValue);
  TzefDataSource *ListSource() const { return FListSource; }
  QObject *ListSourceObject() const { return FListSource.data(); }
  void SetListSourceObject(QObject *AValue);
  void SetListSource(TzefDataSource *AValue) { SetListSourceObject(AValue); }
  // The list field the editor's text comes from.
  QString ListFieldName() const;

  void Assign(const TzefCustomEditProperties &ASource) override;

private:
  QString FKeyFieldNames;
  QString FListFieldNames;
  int FListFieldIndex = 0;
  QPointer<TzefDataSource> FListSource;
};

class TzefDBLookupComboBoxProperties : public TzefCustomLookupComboBoxProperties
{
  Q_OBJECT
public:
  using TzefCustomLookupComboBoxProperties::TzefCustomLookupComboBoxProperties;
};

class TzefLookupComboBoxProperties : public TzefCustomLookupComboBoxProperties
{
  Q_OBJECT
  Q_PROPERTY(bool LookupSync READ LookupSync WRITE SetLookupSync)
public:
  using TzefCustomLookupComboBoxProperties::TzefCustomLookupComboBoxProperties;
  bool LookupSync() const { return FLookupSync; }
  // Acts only when the owner is a TzefLookupCombobox; otherwise only stored.
  void SetLookupSync(bool AValue);
  TzefLookupCombobox *LookupComboBox() const;
  void Assign(const TzefCustomEditProperties &ASource) override;

private:
  bool FLookupSync = false;
};

class TzefExtLookupComboBoxProperties : public TzefCustomLookupComboBoxProperties
{
  Q_OBJECT
public:
  using TzefCustomLookupComboBoxProperties::TzefCustomLookupComboBoxProperties;
};

// A lookup combo box with embedded buttons of its own.
class TzefButtonLookupComboBoxProperties : public TzefCustomLookupComboBoxProperties
{
  Q_OBJECT
public:
  using TzefCustomLookupComboBoxProperties::TzefCustomLookupComboBoxProperties;
  static QString RegisteredName()
  {
    return QStringLiteral("ZEFButtonLookupComboBox|Represents a lookup combo box control with embedded buttons");
  }
};

// The lookup editor: value = key of the chosen row.
class TzefLookupCombobox : public QComboBox, public TzefSimpleEditState
{
  Q_OBJECT
public:
  explicit TzefLookupCombobox(QWidget *AParent = nullptr);
  ~TzefLookupCombobox() override;

  TzefCustomLookupComboBoxProperties *Properties() const { return FProperties.get(); }
  TzefCustomLookupComboBoxProperties *ActiveProperties() const { return FProperties.get(); }
  void SetProperties(const TzefCustomLookupComboBoxProperties &AValue) { FProperties->Assign(AValue); }

  // IzefEdit
  TzefCustomEditProperties *EditProperties() const override { return FProperties.get(); }
  Variant EditValue() const override { return FValue; }
  void SetEditValue(const Variant &AValue) override;
  QWidget *Widget() override { return this; }

  // The list data set (null without a list source).
  TzefDataSet *ListDataSet() const;
  // Filters the drop-down's rows to those whose list field contains the text.
  void SetListFilter(const QString &AText);
  // The value of a list field in the drop-down's focused row (its current one when the
  // drop-down is closed); Null when no row is focused.
  Variant FocusedRowValue(const QString &AFieldName) const;
  QTableView *ListView() const { return FListView; }
  // Chooses the row of the drop-down with that index (as the user does).
  void SelectListRow(int AVisibleRow);
  // Whether the LookupSync data link exists (tests and diagnostics).
  bool HasLookupDataLink() const { return FDataLink != nullptr; }
  void UpdateLookupSync();

signals:
  void EditValueChanged();

protected:
  TzefLookupCombobox(std::unique_ptr<TzefCustomLookupComboBoxProperties> AProperties, QWidget *AParent);
  void keyPressEvent(QKeyEvent *AEvent) override;
  // The user chose a row.
  virtual void UserChoseKey(const Variant &AKey);
  void ShowKey();

private:
  void Init();
  void RebuildModel();
  void LookupDataSetChanged();
  Variant KeyOfSourceRow(int ASourceRow) const;
  int SourceRowOfKey(const Variant &AKey) const;
  std::unique_ptr<TzefCustomLookupComboBoxProperties> FProperties;
  std::unique_ptr<TzefDataSetModel> FSourceModel;
  QSortFilterProxyModel *FProxy;
  QTableView *FListView;
  std::unique_ptr<TzefLookupDataLink> FDataLink;
  Variant FValue;
  bool FShowing = false;
  TzefDataSet *FModelDataSet = nullptr;
};

// Writes the chosen key into a field and follows the field.
class TzefLookupFieldLink : public QObject, private IzefDataSetObserver
{
  Q_OBJECT
public:
  explicit TzefLookupFieldLink(TzefLookupCombobox *AEdit);
  TzefDataBinding *DataBinding() const { return FBinding; }
  void UpdateFromField();
  void WriteToField(const Variant &AKey);

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override { FObserved.Forget(ADataSet); }
  void Attach();
  TzefLookupCombobox *FEdit;
  TzefDataBinding *FBinding;
  TzefFieldObserverLink FObserved{this};
  bool FUpdating = false;
};

class TzefDBLookupCombobox : public TzefLookupCombobox
{
  Q_OBJECT
public:
  explicit TzefDBLookupCombobox(QWidget *AParent = nullptr);
  TzefDataBinding *DataBinding() const { return FLink->DataBinding(); }
  void Bind(TzefDataSource *ASource, const QString &AFieldName);

protected:
  void UserChoseKey(const Variant &AKey) override;

private:
  TzefLookupFieldLink *FLink; // child
};

// The extended lookup: the drop-down shows every list field as a grid column.
class TzefCustomExtLookupComboBox : public TzefLookupCombobox
{
  Q_OBJECT
public:
  explicit TzefCustomExtLookupComboBox(QWidget *AParent = nullptr);
};

class TzefDBExtLookupComboBox : public TzefCustomExtLookupComboBox
{
  Q_OBJECT
public:
  explicit TzefDBExtLookupComboBox(QWidget *AParent = nullptr);
  TzefDataBinding *DataBinding() const { return FLink->DataBinding(); }
  void Bind(TzefDataSource *ASource, const QString &AFieldName);

protected:
  void UserChoseKey(const Variant &AKey) override;

private:
  TzefLookupFieldLink *FLink; // child
};

} // namespace zef
