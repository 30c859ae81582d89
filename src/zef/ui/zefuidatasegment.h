#pragma once

// Data segments: what a list window is made of. Each binds a data source of the window's
// data module to a grid, to the four standard actions (new, edit, delete, select), to an
// edit dialog named in the module registry, to right codes, search settings and change
// events, and performs the record operations.

#include "zef/common/nullable.h"
#include "zef/common/rtti.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsearchcommon.h"
#include "zefdbedit.h"
#include "zefuirightscontroller.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TzefDatabaseController;
class TzefTransaction;
class TzefGrid;
class TZefDBRefreshClient;
class TzefuiDBClientProperties;
class TzefuiDataSegments;
class TzefuiDataSegment;
class Tzefui_frm_BASE;

enum class TzefuiActionOption { aoPrivate, aoAutoDeleteTransaction };
using TzefuiActionOptions = TSet<TzefuiActionOption>;
enum class TzefuiDeleteType { dtDelete, dtExecute };

// Events (Sender is the segment unless said otherwise).
using TzefuiActionNotificationEvent = std::function<void(QAction *Action, bool &AHandled)>;
using TzefuiValidateActionEvent = std::function<void(TzefuiDataSegment *Sender, QAction *Action, bool &Enabled)>;
using TzefuiDataSetEvent = std::function<void(TzefuiDataSegment *Sender, TzefDataSet *ADataSet)>;
using TzefuiGetDeleteQuestionEvent = std::function<void(TzefuiDataSegment *Sender, QString &AQuestion)>;
using TzefuiOnGetDeleteTypeEvent = std::function<void(TzefuiDataSegment *Sender, TzefuiDeleteType &ADeleteType)>;
using TzefuiAddDiabledActions = std::function<void(TzefuiDataSegment *Sender)>;
using TzefuiAfterDataSetEvent = std::function<void(TzefuiDataSegment *Sender, bool AModified)>;
using TzefuiBeforeDataSetEvent = std::function<void(TzefuiDataSegment *Sender)>;
using TzefCustomInfoOnEditEvent = std::function<void(TzefuiDataSegment *Sender, QString &AInfo)>;
using TzefEditButtonModeEvent = std::function<void(TzefuiDataSegment *Sender, bool &AIsViewMode)>;
using TzefDialogDockInfoEvent = std::function<void(TzefuiDataSegment *Sender, QWidget *&ADialogDockSite)>;
using TzefuiDataSegmentDataChangeEvent = std::function<void(TzefuiDataSegment *Sender)>;

// A further action with its own right code and mask.
class TzefuiCustomRightItem
{
public:
  QPointer<QAction> Action;
  int32_t RightCode = 0;
  TzefuiRightMask RightMask = TzefuiRightMask::rmExecute;
  QString DisplayName() const { return Action ? Action->objectName() : QString(); }
};

// Which table and key identify the documents of the segment's current record.
class TzefuiDocManagerInfo
{
public:
  bool Enabled = false;
  QString TableName;
  QString KeyFieldNames;
  int32_t DocSort = 1;
  int32_t DocSortDirection = 0;
  // Documents may be attached to the segment's records of ATableName, keyed by the fields.
  void Attach(const QString &ATableName, const QString &AKeyFieldNames)
  {
    Enabled = true;
    TableName = ATableName;
    KeyFieldNames = AKeyFieldNames;
  }
};

// The message for an unregistered edit dialog (the module registry's own spelling).
extern const char *const SZefuiFormClassNotRegistered; // "A form oszály \"%s\", nincs regisztrálva!"
extern const char *const SZefuiDataModuleNotRegistered; // "A datamodule osztály \"%s\", nincs regisztrálva!"
extern const char *const SZefuiDeleteQuestion;          // "Valóban törölni akarja?"

class TzefuiDataSegment : public QObject, private IzefDataSetObserver
{
  Q_OBJECT
public:
  explicit TzefuiDataSegment(TzefuiDataSegments *ACollection);
  ~TzefuiDataSegment() override;

  // A segment for code that holds its data module itself: the data module registered
  // under ADataModuleClass is made when ADataModule is null (stored in its global
  // instance variable too); the data source is its child named ADataSourceName.
  static TzefuiDataSegment *CreateOuter(TzefDatabaseController *ADatabaseController,
                                        TzefuiDataSegments *&ADataSegments, const QString &AName,
                                        QObject *&ADataModule, const QString &ADataModuleClass,
                                        const QString &ADialogClass, const QString &ADataSourceName, bool AOpen,
                                        const QString &AFilter);

  QString Name;
  TzefDataSource *DataSource() const { return FDataSource; }
  void SetDataSource(TzefDataSource *AValue);
  // The data source's component name inside the window's data module; the list window
  // binds it when it has made its data module (its own instance, so no design-time link).
  QString DataSourceName;
  TzefDataSet *DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  TzefGrid *Grid() const { return FGrid; }
  void SetGrid(TzefGrid *AValue);
  // The grid runs filter and sort on the server once the data set is open (queries).
  bool GridMode = false;

  QPointer<QAction> Action_Insert, Action_Edit, Action_Delete, Action_Select;
  QList<QPointer<QAction>> ActionList;
  TzefuiActionOptions ActionOptions{TzefuiActionOption::aoAutoDeleteTransaction};
  QString ActionsRightCode() const { return FActionsRightCode; }
  void SetActionsRightCode(const QString &AValue); // digits or empty; EConvertError otherwise
  Nullable<int32_t> ARightCode;
  std::vector<std::unique_ptr<TzefuiCustomRightItem>> CustomRights;
  QString DialogClassName;
  QPointer<QWidget> DialogDockSite;
  QString DisplayFieldOnEdit;
  TzefuiDocManagerInfo DocManagerInfo;
  bool ExportableData = true;
  QPointer<QWidget> FocusControl;
  bool OpenMainDataSet = true;
  bool PostMasterDatasetOnNew = false;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  TzefBasicSearchProperties &SearchProperties() const { return *FSearchProperties; }
  TZefDBRefreshClient *DBRefreshClient = nullptr;
  QStringList CommonEventNames() const { return FCommonEventNames; }
  void SetCommonEventNames(const QStringList &AValue);

  TzefuiDataSetEvent OnAfterOpenDataSet, OnBeforeOpenDataSet;
  TzefuiAfterDataSetEvent OnAfterInsert, OnAFterEdit, OnAfterDelete;
  TzefuiBeforeDataSetEvent OnBeforeDelete;
  TzefuiDataSegmentDataChangeEvent OnDataSegmentDataChange;
  TzefuiGetDeleteQuestionEvent OnDeleteQuestion;
  TzefuiOnGetDeleteTypeEvent OnGetDeleteType;
  TzefuiValidateActionEvent OnValidateAction;
  TzefCustomInfoOnEditEvent OnGetCustomInfoOnEdit;
  TzefuiActionNotificationEvent OnActionDelete;
  // Set: the action keeps its own handler and is not routed through the list window.
  TzefuiActionNotificationEvent OnActionEdit, OnActionInsert, OnActionSelect;
  TzefEditButtonModeEvent OnGetEditButtonMode;
  TzefDialogDockInfoEvent OnGetDialogDockSite;
  TzefuiAddDiabledActions OnAddDisabledActions;

  bool CommonEventActive = true;
  TzefDatabaseController *DatabaseController() const;
  QString DeleteQuestion() const;
  QList<QAction *> DisabledActions;
  bool Modified = false;
  QString OrderSQL;
  TzefuiDBClientProperties *Properties() const;
  TzefuiDataSegments *Collection() const { return FCollection; }
  QWidget *DockDialog() const { return FDockDialog.get(); }
  // Frees the docked dialog and its docked panel (before the data module goes).
  void FreeDockDialog();
  bool IsActive() const;

  void OpenDataSet();
  bool Insert(bool AForced);
  bool Edit(bool AForced);
  void View();
  bool Delete(bool AForced, bool AAutoSendToDB);
  bool DeleteExec(bool AForced, bool AAutoSendToDB);
  void ValidateActions();
  void ApplyRights();
  void SendEvent(const QString &AEventMame);
  void SendOuterEvent(const QString &AEventName, TzefTransaction *ATransaction, bool ACommit);
  void SendDialogEvents();
  void ChangeCommonEvent(const QString &AEventNames);
  void GetDockDialog();
  QString GetDisplayFieldEditValue() const;
  TzefuiDataSegment *AddDisabledAction(QAction *AAction);
  void AddCustomRight(QAction *AAction, int32_t ARightCode, TzefuiRightMask ARightMask);
  void UpdateSearchFieldsFromGrid(bool IsRefreshSearchEdit);
  void OnAlert(const QString &AName);
  void FreeNotifyer() {}
  // Refreshes the data set keeping the current record when it still exists.
  void RefreshKeepingPosition();
  // Fires the data-change handling as the data source would.
  void DataChanged();

  // The edit dialog last created by this segment (null once freed); for the caller's hooks.
  std::function<void(TzefuiDataSegment *, QWidget *ADialog)> OnDialogCreated;

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override
  {
    if (ADataSet == FObserved)
      FObserved = nullptr;
  }
  void AttachDataSet();
  void DetachDataSet();
  bool RunEditDialog();
  bool InternalDelete(bool AForced, bool AAutoSendToDB, bool ADeleteThroughDataSet);
  void FocusGrid();
  bool InDirectMode() const;
  bool InSelectionMode() const;
  void SetActionEnabled(QAction *AAction, bool AEnabled);
  std::unique_ptr<QWidget> CreateRegisteredDialog(int ADialogMode, bool &ARegistered);
  void PrepareDialog(QWidget *ADialog);

  TzefuiDataSegments *FCollection;
  QPointer<TzefDataSource> FDataSource;
  TzefDataSet *FObserved = nullptr;
  QPointer<TzefGrid> FGrid;
  QMetaObject::Connection FGridLink;
  QString FActionsRightCode;
  bool FReadOnly = false;
  std::unique_ptr<TzefBasicSearchProperties> FSearchProperties;
  QStringList FCommonEventNames;
  QStringList FOwnSent;
  bool FNeedRefresh = false;
  bool FAlertWhileDialog = false;
  std::unique_ptr<QWidget> FDockDialog;
};

// The owned collection of a list window's segments.
class TzefuiDataSegments
{
public:
  explicit TzefuiDataSegments(TzefuiDBClientProperties *AProperties = nullptr) : FProperties(AProperties) {}
  ~TzefuiDataSegments();
  TzefuiDataSegments(const TzefuiDataSegments &) = delete;
  TzefuiDataSegments &operator=(const TzefuiDataSegments &) = delete;

  TzefuiDataSegment *Add();
  int Count() const { return int(FItems.size()); }
  TzefuiDataSegment *GetItem(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  TzefuiDataSegment *operator[](int AIndex) const { return GetItem(AIndex); }
  int IndexOf(const TzefuiDataSegment *ASegment) const;
  // By segment name ignoring case; null when none.
  TzefuiDataSegment *GetItemByName(const QString &AName) const;
  TzefuiDataSegment *ActiveDataSegment() const { return FActive; }
  TzefuiDataSegment *PreviousActiveDataSegment() const { return FPrevious; }
  void SetActiveDataSegment(TzefuiDataSegment *AValue);
  TzefuiDBClientProperties *Properties() const { return FProperties; }
  // Controller of segments outside a list window (CreateOuter).
  TzefDatabaseController *DatabaseController = nullptr;
  // Clears the active segment without the window's hooks (destruction).
  void ForgetActive() { FActive = FPrevious = nullptr; }

private:
  friend class TzefuiDataSegment;
  void Removing(TzefuiDataSegment *ASegment);
  TzefuiDBClientProperties *FProperties;
  std::vector<std::unique_ptr<TzefuiDataSegment>> FItems;
  TzefuiDataSegment *FActive = nullptr;
  TzefuiDataSegment *FPrevious = nullptr;
};

// Placed on edit dialogs: binds controls and a grid of the dialog to a segment of the list
// window that opened the dialog (its insert, edit and delete actions, the grid's double
// click running the edit action).
class TzefuiLinkDataSegment : public QObject
{
  Q_OBJECT
public:
  explicit TzefuiLinkDataSegment(QObject *AOwner = nullptr);
  ~TzefuiLinkDataSegment() override;

  QString DataSegmentName() const { return FDataSegmentName; }
  void SetDataSegmentName(const QString &AValue);
  // Components with an "Action" property (buttons, tool buttons).
  QObject *InsertControl() const { return FInsertControl; }
  void SetInsertControl(QObject *AValue);
  QObject *EditControl() const { return FEditControl; }
  void SetEditControl(QObject *AValue);
  QObject *DeleteControl() const { return FDeleteControl; }
  void SetDeleteControl(QObject *AValue);
  TzefGrid *GridView() const { return FGridView; }
  void SetGridView(TzefGrid *AValue);
  TzefuiDataSegments *DataSegments() const { return FDataSegments; }
  void SetDataSegments(TzefuiDataSegments *AValue);
  TzefuiDataSegment *LinkedSegment() const { return FLinked; }

private:
  void Unlink();
  void Link();
  QString FDataSegmentName;
  QPointer<QObject> FInsertControl, FEditControl, FDeleteControl;
  QPointer<TzefGrid> FGridView;
  TzefuiDataSegments *FDataSegments = nullptr;
  QPointer<TzefuiDataSegment> FLinked;
  QMetaObject::Connection FGridLink;
};

// The segment that opened a data dialog (null for other windows).
TzefuiDataSegment *ZefuiDialogDataSegment(const QWidget *ADialog);

} // namespace zef
