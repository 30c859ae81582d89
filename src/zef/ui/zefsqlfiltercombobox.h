#pragma once

// A data-bound lookup combo box for lookups too large to load whole (the partners of a
// firm): it edits a key field of a record, shows the display text taken from a field of
// the edited record without loading anything, and loads its list from the database one
// slice at a time (the rows whose list field starts with the first letter typed) through
// a shared TZefSQLFilterDataSource, narrowing it further as the user types.

#include "zef/database/zefmemtable.h"
#include "zefdbedit.h"
#include "zefgridhelper.h"

#include <QComboBox>
#include <QPointer>
#include <memory>

class QTableView;

namespace zef {

class TZefSQLFilterDataSource;
class TzefDataSetModel;
class TzefSQLFilterCombobox;

class TzefSQLFilterComboboxProperties : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QObject *DisplayDataSource READ DisplayDataSourceObject WRITE SetDisplayDataSourceObject)
  Q_PROPERTY(QString DisplayFieldName READ DisplayFieldName WRITE SetDisplayFieldName)
  Q_PROPERTY(QString KeyFieldNames READ KeyFieldNames WRITE SetKeyFieldNames)
  Q_PROPERTY(QString ListFieldNames READ ListFieldNames WRITE SetListFieldNames)
  Q_PROPERTY(int ListFieldIndex READ ListFieldIndex WRITE SetListFieldIndex)
  Q_PROPERTY(bool DropDownAutoHeight MEMBER DropDownAutoHeight)
  Q_PROPERTY(int DropDownRows MEMBER DropDownRows)
public:
  // The name under which the editor's properties are known to the editor repository.
  static QString RepositoryDescription()
  {
    return QStringLiteral("ZEFSQLFilterComboboxProperties|Represents a Zef SQL filter combobox editor");
  }
  explicit TzefSQLFilterComboboxProperties(TzefSQLFilterCombobox *ACombo);

  TzefDataSource *DisplayDataSource() const { return FDisplayDataSource; }
  QObject *DisplayDataSourceObject() const { return FDisplayDataSource.data(); }
  void SetDisplayDataSourceObject(QObject *AValue);
  QString DisplayFieldName() const { return FDisplayFieldName; }
  void SetDisplayFieldName(const QString &AValue);
  TZefSQLFilterDataSource *SQLFilterDataSource() const { return FSQLFilterDataSource; }
  void SetSQLFilterDataSource(TZefSQLFilterDataSource *AValue);
  QString KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const QString &AValue);
  QString ListFieldNames() const { return FListFieldNames; }
  void SetListFieldNames(const QString &AValue);
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int AValue);

  bool DropDownAutoHeight = true;
  int DropDownRows = 12;
  // The usual combo settings, kept with their defaults for the forms that set them.
  bool AutoSelect = false;
  bool IncrementalFiltering = false;
  bool IncrementalSearch = false;
  bool Revertable = true;
  bool UseLeftAlignmentOnEditing = false;
  TzefEditButtons Buttons;

  // A list column still captioned with its field name takes its caption from the data
  // source's ColumnsCaption line, or is hidden when it has none (nothing without lines).
  void UpdateListColumunsCaption();

private:
  void CopyToDataSource();
  TzefSQLFilterCombobox *FCombo;
  QPointer<TzefDataSource> FDisplayDataSource;
  QString FDisplayFieldName;
  QPointer<TZefSQLFilterDataSource> FSQLFilterDataSource;
  QString FKeyFieldNames, FListFieldNames;
  int FListFieldIndex = 0;
};

class TzefSQLFilterCombobox : public QComboBox, private IzefDataSetObserver
{
  Q_OBJECT
public:
  explicit TzefSQLFilterCombobox(QWidget *AParent = nullptr);
  ~TzefSQLFilterCombobox() override;

  TzefSQLFilterComboboxProperties *Properties() const { return FProperties; }
  // "DataBinding.DataField" is the key field of the edited record.
  TzefDataBinding *DataBinding() const { return FBinding; }
  void Bind(TzefDataSource *ASource, const QString &AKeyFieldName);
  Variant KeyValue() const;

  // The list: the last loaded slice.
  TzefMemTable &ListTable() { return FList; }
  QTableView *ListView() const { return FListView; }
  int ListColumnOf(const QString &AFieldName) const;

  // The typed-text lookup: refreshes the slice for the text first (an empty text means
  // the text before the selection, or nothing).
  void LookupText(const QString &AText);
  // Display text from the display field, then the slice for it, then the key's row.
  void SyncDisplay();
  void ClearCache(const QString &AKey);
  void ValidateCache(const QString &AKey);
  // The rows the list shows when it opens.
  int DropDownRowCount() const { return FListRows; }
  QString LastSearchValue() const { return FLastSearchValue; }
  Variant InitSearchValue() const { return FInitSearchValue; }

  void showPopup() override;

  // From the data source.
  void CacheReset();
  void DataSourceDestroyed(TZefSQLFilterDataSource *ASource);

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override
  {
    if (ADataSet == FObserved)
      FObserved = nullptr;
  }
  void Attach();
  void LoadSlice(const Variant &AKey, const Variant &AFilter);
  void SetListHeight();
  void FocusKeyRow();
  void ApplyListColumn();
  void RowChosen(int ARow);
  void SetTextQuietly(const QString &AText);
  friend class TzefSQLFilterComboboxProperties;

  TzefSQLFilterComboboxProperties *FProperties;
  TzefDataBinding *FBinding;
  TzefMemTable FList;
  TzefDataSetModel *FModel; // a child of the combo
  Variant FSyncedKey;
  QString FSyncedText;
  bool FSynced = false;
  QTableView *FListView;
  TzefDataSet *FObserved = nullptr;
  QString FLastSearchValue;
  Variant FInitSearchValue;
  int FListRows = 0;
  bool FUpdating = false;
  bool FTyped = false; // the user's text since the last synchronisation
};

} // namespace zef
