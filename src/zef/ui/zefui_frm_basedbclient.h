#pragma once

// The list window: the base of every list module. It shows the records of its data
// segments in grids, makes its own instance of its data module, keeps the grid layout in
// its parameter file, offers the standard grid actions and exports, reacts to typing,
// Insert, Delete and Enter, and serves as a record picker (selection mode) or as a hidden
// carrier of one insert or edit (direct mode).

#include "zef/common/collection.h"
#include "zef/database/zefsearchcommon.h"
#include "zefgrid.h"
#include "zefgridsearch.h"
#include "zefui_frm_base.h"
#include "zefui_frm_basecustomhost.h"
#include "zefui_frm_basedbdialog.h"
#include "zefuiactionscontroller.h"
#include "zefuidatasegment.h"
#include "zefuimodules.h"

#include <QAction>
#include <QPointer>
#include <functional>
#include <memory>

namespace zef {

class TzefuiGridOperationHelper;
class Tzefui_frm_BASEDBCLIENT;

ZEF_DECLARE_ENUM(TzefSortOrder)
ZEF_DECLARE_ENUM(TzefSearchOperator)
enum class TcxGridLines { glBoth, glNone, glHorizontal, glVertical };
ZEF_DECLARE_ENUM(TcxGridLines)

// ---- the saved layout --------------------------------------------------------------------

class TzefuiMPColumn : public TCollectionItem
{
  ZEF_RTTI_CLASS(TzefuiMPColumn, TCollectionItem)
public:
  int32_t FSortIndex = -1;
  int32_t FWidth = 0;
  int32_t FColumnIndex = 0;
  int32_t FGroupIndex = -1;
  bool FVisible = true;
  TzefSortOrder FSortOrder = TzefSortOrder::soNone;
  QString FName;
};

class TzefuiMPTablaview : public TCollectionItem
{
  ZEF_RTTI_CLASS(TzefuiMPTablaview, TCollectionItem)
public:
  bool FInvertSelect = false;
  TcxGridLines FGridLines = TcxGridLines::glBoth;
  bool FColumnsAutoWidth = false;
  bool FHeader = true;
  bool FFiltering = false;
  bool FFooter = true;
  bool FGroupByBox = true;
  bool FIndicator = false;
  bool FPreview = false;
  QString FName;
};

class TzefuiMPDataSegment : public TCollectionItem
{
  ZEF_RTTI_CLASS(TzefuiMPDataSegment, TCollectionItem)
public:
  QString FOrderSQL;
  bool FLocalSearch = true;
  TzefSearchOperator FSearchOperator = TzefSearchOperator::dsoStartingWith;
  QString FSearchFieldName;
  int32_t FDocSort = 1;
  int32_t FDocSortDirection = 0;
};

class TzefuiMPColumns : public TCollection
{
  ZEF_RTTI_CLASS(TzefuiMPColumns, TCollection)
public:
  TzefuiMPColumns() : TCollection(TzefuiMPColumn::StaticTypeInfo()) {}
  TzefuiMPColumn *Item(int AIndex) const { return static_cast<TzefuiMPColumn *>(GetItem(AIndex)); }
  TzefuiMPColumn *AddItem() { return static_cast<TzefuiMPColumn *>(Add()); }
};
class TzefuiMPTablaviews : public TCollection
{
  ZEF_RTTI_CLASS(TzefuiMPTablaviews, TCollection)
public:
  TzefuiMPTablaviews() : TCollection(TzefuiMPTablaview::StaticTypeInfo()) {}
  TzefuiMPTablaview *Item(int AIndex) const { return static_cast<TzefuiMPTablaview *>(GetItem(AIndex)); }
  TzefuiMPTablaview *AddItem() { return static_cast<TzefuiMPTablaview *>(Add()); }
};
class TzefuiMPDataSegments : public TCollection
{
  ZEF_RTTI_CLASS(TzefuiMPDataSegments, TCollection)
public:
  TzefuiMPDataSegments() : TCollection(TzefuiMPDataSegment::StaticTypeInfo()) {}
  TzefuiMPDataSegment *Item(int AIndex) const { return static_cast<TzefuiMPDataSegment *>(GetItem(AIndex)); }
  TzefuiMPDataSegment *AddItem() { return static_cast<TzefuiMPDataSegment *>(Add()); }
};

class TzefuiDBClientModuleParameters : public TzefuiModuleParameters
{
  ZEF_RTTI_CLASS(TzefuiDBClientModuleParameters, TzefuiModuleParameters)
public:
  TzefuiDBClientModuleParameters() = default;
  TzefuiMPColumns &Columns() const { return *FColumns; }
  TzefuiMPTablaviews &TableView() const { return *FTableView; }
  TzefuiMPDataSegments &DataSegments() const { return *FDataSegments; }

  std::unique_ptr<TzefuiMPColumns> FColumns = std::make_unique<TzefuiMPColumns>();
  std::unique_ptr<TzefuiMPTablaviews> FTableView = std::make_unique<TzefuiMPTablaviews>();
  std::unique_ptr<TzefuiMPDataSegments> FDataSegments = std::make_unique<TzefuiMPDataSegments>();
};

// ---- grid actions ------------------------------------------------------------------------

// The form's actions for the grid operations (any may be null).
class TzefuiGridActions
{
public:
  QPointer<QAction> ShowGroupPanel, ShowSummaryFooter, ShowHeaders, ShowGrid, AutoWidth, ShowPreview,
    InvertSelection, BestFit, FullCollapse, FullExpand, Print, Preview, ExportToHTML, ExportToXML, ExportToXLS,
    ExportToTXT, ShowIndicator, FilterVisible;
  // Spreadsheets and other programs read CSV; the list offers it beside the four kinds.
  QPointer<QAction> ExportToCSV;
};

class TzefuiGridActionsController : public TzefuiActionsController
{
  Q_OBJECT
public:
  explicit TzefuiGridActionsController(TzefuiDBClientProperties *AOwner);
  void ActionExecute(QAction *ASender) override;

private:
  TzefuiDBClientProperties *FOwner;
};

// Export kinds of the list window (the stored order; CSV added last).
enum class TzefuiExportKind { ekHTML = 0, ekXML = 1, ekXLS = 2, ekTXT = 3, ekCSV = 4 };

enum class TzefuiEditDirectMode { edmInsert, edmEdit };

// Set by the host just before it constructs a picker; the properties take it and the
// form constructor resets it.
extern bool ZefuiNextSelectionMode;

using TDataSegmentChangeEvent = std::function<void(TzefuiDBClientProperties *Sender, TzefuiDataSegment *ADataSegment)>;
using TzefuiGetRightsEvent = std::function<void(TzefuiDBClientProperties *Sender)>;
using TzefuiNotifyEvent = std::function<void(TzefuiDBClientProperties *Sender)>;
using TzefuiGridUpdateStateEvent = std::function<void(TzefuiDBClientProperties *Sender, TzefuiGridOperationHelper *)>;

class TzefuiDBClientProperties : public TzefuiClientProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiDBClientProperties, TzefuiClientProperties)
public:
  explicit TzefuiDBClientProperties(Tzefui_frm_BASE *AOwner);
  ~TzefuiDBClientProperties() override;

  // Null: the main controller.
  TzefDatabaseController *DatabaseController = nullptr;
  TzefDatabaseController *Controller() const;
  QString DataModuleClassName;
  TzefuiDataSegments &DataSegments() { return *FDataSegments; }
  const TzefuiDataSegments &DataSegments() const { return *FDataSegments; }
  TzefuiGridActions &GridActions() { return FGridActions; }
  TzefBarSearchEdit *SearchEdit() const { return FSearchEdit; }
  void SetSearchEdit(TzefBarSearchEdit *AValue);
  bool NativeExportXLS = false;

  TDataSegmentChangeEvent OnBeforeDataSegmentChange, OnAfterDataSegmentChange;
  TzefuiNotifyEvent OnBeforeGridActionUpdateState, OnAfterGridActionUpdateState;
  TzefuiGridUpdateStateEvent OnGridUpdateState;
  TzefuiGetRightsEvent OnGetRights;
  TzefuiNotifyEvent OnBeforeExport, OnAfterExport;

  TzefuiDataSegment *ActiveDataSegment() const { return FDataSegments->ActiveDataSegment(); }
  QObject *DataModule() const { return FDataModule.get(); }
  QString DataModuleName() const { return FDataModuleName; }
  PzefuiDataModulePtr DataModulePtr() const { return FDataModulePtr; }
  int WakeUpCount() const { return FWakeUpCount; }
  TzefuiActionsController &DataActionsController() { return *FDataActionsController; }
  TzefuiGridActionsController &GridActionsController() { return *FGridActionsController; }
  TzefuiGridOperationHelper *GridOperationHelper() const { return FOperation.get(); }
  bool SelectionMode() const { return FSelectionMode; }
  const Variant &SelectionResult() const { return FSelectionResult; }
  bool SelectionModified() const;
  bool DirectMode() const { return FDirectMode; }
  void SetDirectMode(bool AValue) { FDirectMode = AValue; }
  bool MultiSelect() const { return FMultiSelect; }
  QString ResultFields() const { return FResultFields; }
  int KeyColumnIndex() const { return FKeyColumnIndex; }
  TzefTransaction *Transaction() const { return FTransaction; }
  void SetTransaction(TzefTransaction *AValue);

  void AddAfterCommitHandler(IzefAfterCommitHandler *AHandler);
  void RemoveAfterCommitHandler(IzefAfterCommitHandler *AHandler);

  void SetupSelection(const QString &AResultFields, bool AMultiSelect, const Variant &ADefaultSelection);
  void SelectDefaultSelection();
  // Fills SelectionResult from the focused row (or the checked rows with multi-select):
  // the values of the result fields; false when no row is chosen.
  bool FillSelectionResult();
  // Closes a picker with OK, after taking its result.
  void CloseWithSelection();
  void Sleep_DataModule(bool AForced);
  void WakeUp_DataModule(bool AForced);

  void DoDataActionInsert(QAction *AAction);
  void DoDataActionEdit(QAction *AAction);
  void DoDataActionDelete(QAction *AAction);
  void DoDataActionSelect(QAction *AAction);
  void GridActionExecute(QAction *AAction);
  void UpdateGridActionsState();
  // Export of the active segment's grid; without a file name a save dialog asks for it.
  void Export(TzefuiExportKind AKind, const QString &AFileName = QString());
  // Tests answer the export's save dialog here (default extension, filter; name in/out).
  static std::function<bool(const QString &ADefaultExt, const QString &AFilter, QString &AFileName)> ExportDialogHook;

  // Positions the first segment's data set on the record (host search requests).
  bool LocateRecord(const QString &AFieldNames, const Variant &AValues);

  virtual void DoAfterDataSegmentChange();
  virtual void DoBeforeDataSegmentChange();
  void ActiveSegmentChanged(TzefuiDataSegment *AOld, TzefuiDataSegment *ANew);

  bool GetIsFocusControled() const override;
  bool IsFocusControl(const QString &AName) const override;
  void GetParameters(TzefuiModuleParameters *AParameters) override;
  void ApplyParameters(TzefuiModuleParameters *AParameters) override;
  void DoLoaded() override;
  void DoBeforeDestruction() override;
  TzefuiModuleParameterClass GetDefaultModuleParameterClass() override;
  void SetModuleActive(bool AActive) override;

  // The form's grids and the segments' bindings go before the data module they show.
  void ReleaseDataModule();
  Tzefui_frm_BASEDBCLIENT *DBClientForm() const;

private:
  void CreateDataModule();
  void BindSegmentDataSources();
  void RegisterGridActions();
  void RegisterDataActions();
  TzefuiDataSegment *SegmentOfAction(QAction *AAction, QAction *TzefuiDataSegment::*AMember) const;
  TzefGrid *ActiveGrid() const;
  void AfterCommit(TzefTransaction &ATransaction);
  void CopySearchEditIntoSegment(TzefuiDataSegment *ASegment);

  std::unique_ptr<TzefuiDataSegments> FDataSegments;
  TzefuiGridActions FGridActions;
  QPointer<TzefBarSearchEdit> FSearchEdit;
  std::unique_ptr<QObject> FDataModule;
  QString FDataModuleName;
  PzefuiDataModulePtr FDataModulePtr = nullptr;
  int FWakeUpCount = 0;
  std::unique_ptr<TzefuiActionsController> FDataActionsController;
  std::unique_ptr<TzefuiGridActionsController> FGridActionsController;
  std::unique_ptr<TzefuiGridOperationHelper> FOperation;
  bool FSelectionMode = false;
  Variant FSelectionResult;
  bool FDirectMode = false;
  QString FResultFields;
  bool FMultiSelect = false;
  Variant FDefaultSelection;
  int FKeyColumnIndex = -1;
  TzefMultiSelectDefinition FOldSelectDefinition;
  bool FMultiSelectActivated = false;
  std::vector<IzefAfterCommitHandler *> FAfterCommitHandlers;
  TzefTransaction *FTransaction = nullptr;
  QPointer<TzefTransaction> FTransactionGuard;
  TNotifyEvent FOldAfterCommit;
};

class Tzefui_frm_BASEDBCLIENT : public Tzefui_frm_BASECLIENT,
                                public IzefuiSearchableModule,
                                public IzefuiSelectableModule
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEDBCLIENT(QWidget *AOwner = nullptr,
                                   std::unique_ptr<TzefuiDBClientProperties> AProperties = nullptr);
  ~Tzefui_frm_BASEDBCLIENT() override;

  TzefuiDBClientProperties *DBProperties() const { return ZEFPropertiesAs<TzefuiDBClientProperties>(); }
  void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled) override;

  // One insert or edit of a registered list module without showing its list; true when
  // the dialog ended with OK.
  static bool CreateDirectMode(const QString &AModuleName, const QString &ADataSegmentName,
                               TzefuiEditDirectMode ADirectMode, const QString &AFilter);
  // The same with parameters for the filter (values never go into its text).
  static bool CreateDirectMode(const QString &AModuleName, const QString &ADataSegmentName,
                               TzefuiEditDirectMode ADirectMode, const QString &AFilter,
                               const QStringList &AParamNames, const QList<Variant> &AParamValues);

  bool LocateModuleRecord(const QString &AFieldNames, const Variant &AValues) override;
  void SetupSelection(const QString &AResultFields, bool AMultiSelect, const Variant &ADefaultSelection) override;

  // The double click of a segment's grid on a data cell.
  void GridDoubleClick(TzefuiDataSegment *ASegment, const QModelIndex &AIndex);
};

} // namespace zef
