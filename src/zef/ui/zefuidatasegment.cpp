/*
 * Ties a dataset to its grid, its edit dialog and the actions that work on it. The segment
 * observes its dataset, and each finished change leads through DataChanged to ValidateActions.
 * Insert and Edit put the dataset into its editing state, run the registered dialog modally and
 * cancel what was not accepted; deleting goes through the dataset or a delete statement. The
 * collection owns the segments and knows the active one, and link objects connect controls inside
 * a dialog to a segment by name. Alerts refresh the list at once, or are held back while a dialog
 * is open.
 */
#include "zefuidatasegment.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefquery.h"
#include "zefgrid.h"
#include "zefgridsearch.h"
#include "zefui_frm_basedbclient.h"
#include "zefui_frm_basedbdialog.h"
#include "zefuiexception.h"
#include "zefuimodules.h"

#include <QRegularExpression>
#include <QToolButton>
#include <QVariant>

namespace zef {

const char *const SZefuiFormClassNotRegistered = "A form oszály \"%1\", nincs regisztrálva!";
const char *const SZefuiDataModuleNotRegistered = "A datamodule osztály \"%1\", nincs regisztrálva!";
const char *const SZefuiDeleteQuestion = "Valóban törölni akarja?";

namespace {

// Dynamic property under which a dialog carries the segment that opened it.
const char *const KDialogSegmentProperty = "zefDialogDataSegment";

QString Msg(const char *AFormat, const QString &AArg) { return QString::fromUtf8(AFormat).arg(AArg); }

// Suspends the remote refresh of the segment's hub for a scope.
class TRemoteRefreshPause
{
public:
  // A missing client or manager turns the pause into a no-op, so callers need not test for one.
  explicit TRemoteRefreshPause(TZefDBRefreshClient *AClient)
      : FManager(AClient ? AClient->Manager(false) : nullptr)
  {
    if (FManager)
      FManager->SuspendRemoteRefresh();
  }
  ~TRemoteRefreshPause()
  {
    if (FManager)
      FManager->ResumeRemoteRefresh();
  }
  // A copy would resume the refresh a second time for one suspension.
  TRemoteRefreshPause(const TRemoteRefreshPause &) = delete;
  TRemoteRefreshPause &operator=(const TRemoteRefreshPause &) = delete;

private:
  TzefDBRefreshManager *FManager;
};

// Wakes the list window's data module for a scope (an edit dialog reaches "the" data
// module through its global variable meanwhile).
class TDataModuleAwake
{
public:
  // Without properties, as for a segment outside a client window, the scope does nothing.
  explicit TDataModuleAwake(TzefuiDBClientProperties *AProperties) : FProperties(AProperties)
  {
    if (FProperties)
      FProperties->WakeUp_DataModule(false);
  }
  ~TDataModuleAwake()
  {
    if (FProperties)
      FProperties->Sleep_DataModule(false);
  }
  TDataModuleAwake(const TDataModuleAwake &) = delete;
  TDataModuleAwake &operator=(const TDataModuleAwake &) = delete;

private:
  TzefuiDBClientProperties *FProperties;
};

bool ContainsIgnoringCase(const QStringList &AList, const QString &AName)
{
  return AList.contains(AName, Qt::CaseInsensitive);
}

} // namespace

// Null for no dialog and for one that was not opened by a segment.
TzefuiDataSegment *ZefuiDialogDataSegment(const QWidget *ADialog)
{
  if (!ADialog)
    return nullptr;
  return qobject_cast<TzefuiDataSegment *>(ADialog->property(KDialogSegmentProperty).value<QObject *>());
}

// ---- segment ------------------------------------------------------------------------------

TzefuiDataSegment::TzefuiDataSegment(TzefuiDataSegments *ACollection)
    : FCollection(ACollection), FSearchProperties(std::make_unique<TzefBasicSearchProperties>(this))
{
}

// The collection is told first, so that its active and previous pointers do not outlive the
// segment. Then the dataset stops reporting to it, before the docked dialog is freed.
TzefuiDataSegment::~TzefuiDataSegment()
{
  if (FCollection)
    FCollection->Removing(this);
  DetachDataSet();
  QObject::disconnect(FGridLink);
  FreeDockDialog();
}

// Builds a segment by names alone. ADataModule works both ways: an existing module is used as it
// is, and a null one is replaced by a new instance of the registered class, which the caller then
// owns.
TzefuiDataSegment *TzefuiDataSegment::CreateOuter(TzefDatabaseController *ADatabaseController,
                                                  TzefuiDataSegments *&ADataSegments, const QString &AName,
                                                  QObject *&ADataModule, const QString &ADataModuleClass,
                                                  const QString &ADialogClass, const QString &ADataSourceName,
                                                  bool AOpen, const QString &AFilter)
{
  if (!ADataSegments)
    ZEF_RAISE(EZefuiException, QStringLiteral("No data segment collection given"));
  // Set only for a collection without form properties, since DatabaseController() would ask those
  // first anyway.
  if (ADatabaseController && !ADataSegments->Properties())
    ADataSegments->DatabaseController = ADatabaseController;
  TzefuiDataSegment *segment = ADataSegments->Add();
  segment->Name = AName;
  segment->DialogClassName = ADialogClass;
  if (!ADataModule) {
    auto *info = dynamic_cast<TzefuiDataModuleInfo *>(zefuiModules().GetItemByName(ADataModuleClass));
    if (!info)
      ZEF_RAISE(EZefuiException, Msg(SZefuiDataModuleNotRegistered, ADataModuleClass));
    ADataModule = info->DataModuleClass.Create().release(); // the caller owns it (its variable)
    if (info->DataModulePtr)
      *info->DataModulePtr = ADataModule;
  }
  // The first data source whose name matches, ignoring case, is taken; with no match the segment
  // stays without one.
  for (auto *source : ADataModule->findChildren<TzefDataSource *>())
    if (source->objectName().compare(ADataSourceName, Qt::CaseInsensitive) == 0) {
      segment->SetDataSource(source);
      break;
    }
  // The filter goes in before the opening below, so the first read is already filtered. It applies
  // to queries only.
  auto *query = dynamic_cast<TzefQuery *>(segment->DataSet());
  if (!AFilter.isEmpty() && query)
    if (TzefDatabaseController *c = segment->DatabaseController())
      c->SetFilter(query, AFilter);
  if (AOpen)
    segment->OpenDataSet();
  return segment;
}

TzefuiDBClientProperties *TzefuiDataSegment::Properties() const
{
  return FCollection ? FCollection->Properties() : nullptr;
}

bool TzefuiDataSegment::IsActive() const { return FCollection && FCollection->ActiveDataSegment() == this; }

// Looks from the nearest to the most general: the form's controller, the one set on the
// collection, the query's own, and at last the main controller.
TzefDatabaseController *TzefuiDataSegment::DatabaseController() const
{
  if (TzefuiDBClientProperties *p = Properties())
    return p->Controller();
  if (FCollection && FCollection->DatabaseController)
    return FCollection->DatabaseController;
  if (auto *q = dynamic_cast<TzefQuery *>(DataSet()))
    return q->Controller();
  return TZefDBControllers::Instance().MainController();
}

bool TzefuiDataSegment::InDirectMode() const { return Properties() && Properties()->DirectMode(); }
bool TzefuiDataSegment::InSelectionMode() const { return Properties() && Properties()->SelectionMode(); }

// The old dataset is left before the source changes, so the segment is never registered with two
// datasets.
void TzefuiDataSegment::SetDataSource(TzefDataSource *AValue)
{
  if (AValue == FDataSource)
    return;
  DetachDataSet();
  FDataSource = AValue;
  AttachDataSet();
}

void TzefuiDataSegment::AttachDataSet()
{
  DetachDataSet();
  if (TzefDataSet *ds = DataSet()) {
    ds->AddObserver(this);
    FObserved = ds;
    FSearchProperties->SetDataSource(ds);
  }
}

void TzefuiDataSegment::DetachDataSet()
{
  // Uses the dataset that was really observed, because the data source may point to another one by
  // now.
  if (FObserved)
    FObserved->RemoveObserver(this);
  FObserved = nullptr;
  if (FSearchProperties)
    FSearchProperties->SetDataSource(nullptr);
}

void TzefuiDataSegment::SetGrid(TzefGrid *AValue)
{
  if (AValue == FGrid)
    return;
  QObject::disconnect(FGridLink);
  FGrid = AValue;
  if (FGrid) {
    FSearchProperties->SetFocusControl(FGrid);
    // A double click in the grid is passed to the client form, which decides what it means;
    // without a form it does nothing.
    FGridLink = connect(FGrid->View(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &AIndex) {
      if (TzefuiDBClientProperties *p = Properties())
        if (Tzefui_frm_BASEDBCLIENT *form = p->DBClientForm())
          form->GridDoubleClick(this, AIndex);
    });
  }
}

// The code is kept as text but must read as an integer, because ApplyRights converts it without a
// check. "120" is accepted and "12a" raises; an empty text turns the standard rights off.
void TzefuiDataSegment::SetActionsRightCode(const QString &AValue)
{
  if (!AValue.isEmpty()) {
    bool ok = false;
    AValue.toInt(&ok);
    if (!ok)
      ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid integer value").arg(AValue));
  }
  FActionsRightCode = AValue;
}

// The action states depend on the flag, so a real change recomputes them.
void TzefuiDataSegment::SetReadOnly(bool AValue)
{
  if (AValue == FReadOnly)
    return;
  FReadOnly = AValue;
  ValidateActions();
}

void TzefuiDataSegment::SetCommonEventNames(const QStringList &AValue) { FCommonEventNames = AValue; }

void TzefuiDataSegment::ChangeCommonEvent(const QString &AEventNames)
{
  // Line breaks and semicolons both separate, and empty parts are dropped: "A;;B" gives A and B.
  // The order matters, as the first name is the one used for sending.
  FCommonEventNames = AEventNames.split(QRegularExpression(QStringLiteral("[\r\n;]+")), Qt::SkipEmptyParts);
}

QString TzefuiDataSegment::DeleteQuestion() const
{
  QString question = QString::fromUtf8(SZefuiDeleteQuestion);
  if (OnDeleteQuestion)
    OnDeleteQuestion(const_cast<TzefuiDataSegment *>(this), question);
  return question;
}

// Adds an action once and returns the segment, so that calls can be chained. ValidateActions will
// not enable a listed action.
TzefuiDataSegment *TzefuiDataSegment::AddDisabledAction(QAction *AAction)
{
  if (AAction && !DisabledActions.contains(AAction))
    DisabledActions.append(AAction);
  return this;
}

void TzefuiDataSegment::AddCustomRight(QAction *AAction, int32_t ARightCode, TzefuiRightMask ARightMask)
{
  auto item = std::make_unique<TzefuiCustomRightItem>();
  item->Action = AAction;
  item->RightCode = ARightCode;
  item->RightMask = ARightMask;
  CustomRights.push_back(std::move(item));
}

// ---- action states and rights -------------------------------------------------------------

void TzefuiDataSegment::SetActionEnabled(QAction *AAction, bool AEnabled)
{
  if (!AAction)
    return;
  // The handler can only restrict further: it is asked when the action would be enabled, so it
  // cannot bring back one that is in DisabledActions.
  bool enabled = AEnabled && !DisabledActions.contains(AAction);
  if (enabled && OnValidateAction)
    OnValidateAction(this, AAction, enabled);
  AAction->setEnabled(enabled);
}

void TzefuiDataSegment::ValidateActions()
{
  TzefDataSet *ds = DataSet();
  // While a record is being inserted or edited (its dialog is open over the list) the
  // list's commands keep their states: their checks read the current record, which is
  // then the half-filled new one. Posting or cancelling it validates them again.
  if (ds && ds->IsEditing())
    return;
  // An open but empty list allows Insert only; Edit, Delete and Select also need a row, and Select
  // needs selection mode.
  const bool open = ds && ds->Active();
  const bool rows = open && !ds->IsEmpty();
  SetActionEnabled(Action_Insert, open && !FReadOnly);
  SetActionEnabled(Action_Edit, rows && !FReadOnly);
  SetActionEnabled(Action_Delete, rows && !FReadOnly);
  SetActionEnabled(Action_Select, rows && InSelectionMode());
  // Actions of this category are offered as enabled and left to OnValidateAction. The others in
  // the list are only ever switched off here, never on.
  for (const QPointer<QAction> &a : std::as_const(ActionList)) {
    if (!a)
      continue;
    if (a->property("Category").toString().toUpper() == QStringLiteral("CAT_VALIDATEACTIONS"))
      SetActionEnabled(a, true);
    else if (DisabledActions.contains(a.data()))
      a->setEnabled(false);
  }
}

// Turns rights into entries of DisabledActions, which later calls of ValidateActions respect.
// Setting the enabled state alone would not last, since the next change of data computes it again.
void TzefuiDataSegment::ApplyRights()
{
  TzefuiRightsController *rights = zefuiRightsController();
  auto apply = [this](QAction *AAction, bool AEnabled) {
    if (!AAction)
      return;
    AAction->setEnabled(AEnabled);
    if (AEnabled)
      DisabledActions.removeAll(AAction);
    else
      AddDisabledAction(AAction);
  };
  // Without a rights controller or a code, the standard actions and ExportableData keep their
  // values.
  if (rights && !FActionsRightCode.isEmpty()) {
    bool insert = false, edit = false, del = false, exportable = false;
    rights->StandardRights(FActionsRightCode.toInt(), insert, edit, del, exportable);
    apply(Action_Insert, insert);
    apply(Action_Edit, edit);
    apply(Action_Delete, del);
    ExportableData = exportable;
  }
  if (rights)
    for (const auto &item : CustomRights)
      apply(item->Action, rights->RightEnabled(item->RightCode, item->RightMask));
  // Comes last, so the handler works on the finished list.
  if (OnAddDisabledActions)
    OnAddDisabledActions(this);
}

void TzefuiDataSegment::DataEvent(TzefDataEvent AEvent, int)
{
  switch (AEvent) {
  // These two announce a change that has not happened yet, so the row count would still be the old
  // one.
  case TzefDataEvent::deRowInserting:
  case TzefDataEvent::deRowDeleting:
    return;
  default:
    DataChanged();
  }
}

void TzefuiDataSegment::DataChanged()
{
  // An inactive segment stays silent unless it is marked private; it is validated when it becomes
  // the active one.
  if (IsActive() || ActionOptions.Contains(TzefuiActionOption::aoPrivate)) {
    ValidateActions();
    if (OnDataSegmentDataChange)
      OnDataSegmentDataChange(this);
  }
}

// ---- opening ------------------------------------------------------------------------------

void TzefuiDataSegment::OpenDataSet()
{
  TzefDataSet *ds = DataSet();
  // Opening twice does no harm: an active dataset is left alone, and no handler runs.
  if (!OpenMainDataSet || !ds || ds->Active())
    return;
  if (OnBeforeOpenDataSet)
    OnBeforeOpenDataSet(this, ds);
  auto *query = dynamic_cast<TzefQuery *>(ds);
  TzefDatabaseController *c = query ? DatabaseController() : nullptr;
  bool orderChanged = false;
  QString designedOrder;
  // A stored order is used only in a client window with module parameters. The designed one is
  // saved first, for the fallback below.
  if (c && Properties() && Properties()->ModuleParameters() && !OrderSQL.trimmed().isEmpty()) {
    designedOrder = c->GetOrderBy(query);
    c->SetOrderBy(query, OrderSQL);
    orderChanged = true;
  }
  // A list shows its first screen at once; its grid reads the rest behind it.
  if (FGrid)
    ds->FetchInBlocks = true;
  // The query's open path takes care of its read transaction.
  try {
    ds->Open();
  } catch (const std::exception &) {
    // An error that the order cannot have caused goes to the caller. After the fallback there is
    // no second rescue: if that open fails too, its error gets out.
    if (!orderChanged)
      throw;
    // A stored ordering that no longer fits the statement falls back to the designed one.
    OrderSQL = designedOrder;
    c->SetOrderBy(query, designedOrder);
    ds->Open();
  }
  // Done after the open, when the fields are there to make columns from. Columns that already
  // exist are kept.
  if (FGrid) {
    if (FGrid->DataSet() != ds)
      FGrid->SetDataSet(ds);
    if (FGrid->ColumnCount() == 0)
      FGrid->AddFieldColumns();
    if (GridMode && query && !FGrid->GridMode())
      FGrid->SetGridMode(true);
  }
  if (OnAfterOpenDataSet)
    OnAfterOpenDataSet(this, ds);
}

void TzefuiDataSegment::RefreshKeepingPosition()
{
  TzefDataSet *ds = DataSet();
  if (!ds || !ds->Active())
    return;
  // Keeps the bound controls from following the cursor during the reload. Every way out must
  // enable them again, which is why the catch block repeats the call.
  ds->DisableControls();
  try {
    const TBookmark bookmark = ds->GetBookmark();
    if (TzefDatabaseController *c = DatabaseController())
      c->RefreshQuery(ds);
    else
      ds->Refresh();
    // When the row is gone, the cursor stays where the refresh left it.
    if (bookmark && ds->BookmarkValid(bookmark))
      ds->GotoBookmark(bookmark);
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}

// ---- dialogs ------------------------------------------------------------------------------

QString TzefuiDataSegment::GetDisplayFieldEditValue() const
{
  QString info;
  TzefDataSet *ds = DataSet();
  // A new record has no value to show yet, so a star stands for it; the handler may replace either
  // text.
  if (ds && ds->State() == TDataSetState::dsInsert)
    info = QStringLiteral("*");
  else if (ds && !DisplayFieldOnEdit.isEmpty())
    if (TzefField *f = ds->FindField(DisplayFieldOnEdit))
      info = f->AsString();
  if (OnGetCustomInfoOnEdit)
    OnGetCustomInfoOnEdit(const_cast<TzefuiDataSegment *>(this), info);
  return info;
}

// ARegistered tells an unknown class name apart from other failures: it is false, with a null
// result, only when no module has that name. A missing execute right leaves by exception.
std::unique_ptr<QWidget> TzefuiDataSegment::CreateRegisteredDialog(int ADialogMode, bool &ARegistered)
{
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(DialogClassName));
  ARegistered = info != nullptr;
  if (!info)
    return nullptr;
  // Opening a module from a segment asks the same execute right as the menu does.
  ZefuiCheckModuleExecuteRight(*info);
  // The form's constructor gets no arguments, so its mode and data module are passed in globals.
  // They are reset on success and on failure, or the next form created would pick them up.
  ZefuiNextDialogMode = TzefuiDialogMode(ADialogMode);
  ZefuiNextDataModule = Properties() ? Properties()->DataModule() : nullptr;
  std::unique_ptr<QWidget> dialog;
  try {
    dialog = info->ModuleClass.Create();
  } catch (...) {
    ZefuiNextDialogMode = TzefuiDialogMode::dmView;
    ZefuiNextDataModule = nullptr;
    throw;
  }
  ZefuiNextDialogMode = TzefuiDialogMode::dmView;
  ZefuiNextDataModule = nullptr;
  return dialog;
}

// Gives a new dialog its dataset, its segment and its title. All this happens before the modal
// run, and OnDialogCreated comes last, so it sees the dialog as the user will.
void TzefuiDataSegment::PrepareDialog(QWidget *ADialog)
{
  auto *form = qobject_cast<Tzefui_frm_BASE *>(ADialog);
  if (auto *props = form ? form->ZEFPropertiesAs<TzefuiDBDialogProperties>() : nullptr) {
    if (TzefDataSet *ds = DataSet()) {
      // The dialog learns the state it starts from, so the caller must have put the dataset into
      // insert or edit before.
      props->_AddDataSet(ds);
      props->SetStartingDBState(ds->State());
    }
  }
  ADialog->setProperty(KDialogSegmentProperty, QVariant::fromValue<QObject *>(this));
  // Link objects inside the dialog can look up their segment by name only after they have the
  // collection.
  for (auto *link : ADialog->findChildren<TzefuiLinkDataSegment *>())
    link->SetDataSegments(FCollection);
  // A title "Item" becomes "Item (*)" for a new record; an empty info leaves it unchanged.
  const QString info = GetDisplayFieldEditValue();
  if (!info.isEmpty())
    ADialog->setWindowTitle(ADialog->windowTitle() + QStringLiteral(" (%1)").arg(info));
  if (OnDialogCreated)
    OnDialogCreated(this, ADialog);
}

// Expects a dataset that is already in insert or edit state. True means the dialog was accepted;
// every other way out cancels an edit that is still pending, so the list is not left half edited.
bool TzefuiDataSegment::RunEditDialog()
{
  TzefDataSet *ds = DataSet();
  if (DialogClassName.isEmpty()) {
    ds->Cancel();
    return false;
  }
  bool registered = false;
  std::unique_ptr<QWidget> dialog;
  try {
    // Awake only while the form is created; the scope ends before a message can appear. A second
    // one below covers the dialog's run.
    TDataModuleAwake awake(Properties());
    dialog = CreateRegisteredDialog(int(TzefuiDialogMode::dmEdit), registered);
  } catch (...) {
    ds->Cancel();
    throw;
  }
  if (!registered) {
    ShowMessageOK(Msg(SZefuiFormClassNotRegistered, DialogClassName));
    ds->Cancel();
    return false;
  }
  TDataModuleAwake awake(Properties());
  auto *handler = dynamic_cast<IzefAfterCommitHandler *>(dialog.get());
  if (handler && Properties())
    Properties()->AddAfterCommitHandler(handler);
  bool result = false;
  // Shared by the normal and the failing path. The commit handler is a part of the dialog, so it
  // is deregistered before the dialog is destroyed, and the focus returns to the grid last.
  auto finish = [&] {
    // A refresh that was held back is made up for now, when the cursor may move again.
    if (FAlertWhileDialog && FNeedRefresh)
      RefreshKeepingPosition();
    FAlertWhileDialog = false;
    FNeedRefresh = false;
    CommonEventActive = true;
    if (handler && Properties())
      Properties()->RemoveAfterCommitHandler(handler);
    dialog.reset();
    FocusGrid();
  };
  try {
    PrepareDialog(dialog.get());
    FNeedRefresh = false;
    FAlertWhileDialog = false;
    // While this is false, OnAlert only remembers an alert, because a refresh would disturb the
    // record being edited.
    CommonEventActive = false;
    if (auto *form = qobject_cast<Tzefui_frm_BASE *>(dialog.get()))
      if (auto *props = form->ZEFPropertiesAs<TzefuiDBDialogProperties>())
        props->OnSendDialogEvent = [this](TzefuiDBDialogProperties *) {
          if (!FCommonEventNames.isEmpty())
            SendEvent(FCommonEventNames.first());
        };
    auto *modal = qobject_cast<QDialog *>(dialog.get());
    // A form that is not a QDialog is not run and counts as not accepted.
    const int answer = modal ? modal->exec() : 0;
    if (answer == QDialog::Accepted) {
      result = true;
      Modified = true;
      SendDialogEvents();
    }
    // After an accepted dialog the dataset is left as the dialog left it; only a refused edit is
    // cancelled.
    if (ds->IsEditing() && !result)
      ds->Cancel();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

namespace {
// Remembers the row a dialog posted as new, so that the list can show it selected when
// something the save did (a refresh of the groups, a detail's reopen) moved the cursor.
class TPostedRowWatch : public IzefDataSetObserver
{
public:
  // The starting state is recorded before observing begins, so the first event already has
  // something to be compared with.
  explicit TPostedRowWatch(TzefDataSet &ADataSet) : FDataSet(ADataSet), FLast(ADataSet.State())
  {
    FDataSet.AddObserver(this);
  }
  ~TPostedRowWatch() override { FDataSet.RemoveObserver(this); }
  TPostedRowWatch(const TPostedRowWatch &) = delete;
  TPostedRowWatch &operator=(const TPostedRowWatch &) = delete;

  void DataEvent(TzefDataEvent, int) override
  {
    const TDataSetState now = FDataSet.State();
    // The step from insert to browse marks a posted row. A cancel makes the same step, which is
    // why Insert calls Restore only for an accepted dialog. If several rows are posted, the last
    // one counts.
    if (FLast == TDataSetState::dsInsert && now == TDataSetState::dsBrowse && FDataSet.Active() && !FDataSet.IsEmpty()) {
      FSeen = true;
      FBookmark = FDataSet.GetBookmark();
      const QString key = FDataSet.KeyFields.trimmed();
      // Only a single key field is remembered by value. A compound key such as "A;B" leaves it
      // null, and Restore then relies on the bookmark.
      FKey = !key.isEmpty() && !key.contains(u';') && FDataSet.FindField(key) ? FDataSet.FieldByName(key).Value()
                                                                               : Variant::Null();
    }
    FLast = now;
  }

  // Back on the posted row when the cursor left it.
  void Restore()
  {
    if (!FSeen || !FDataSet.Active() || FDataSet.State() != TDataSetState::dsBrowse)
      return;
    const QString key = FDataSet.KeyFields.trimmed();
    if (!FKey.IsNull()) {
      // Searches only when the cursor stands on another row, so an undisturbed list is not moved.
      if (FDataSet.FieldByName(key).Value().IsNull() || Variant::Compare(FDataSet.FieldByName(key).Value(), FKey) != 0)
        FDataSet.Locate(key, FKey);
      return;
    }
    if (FDataSet.GetBookmark() != FBookmark)
      try {
        FDataSet.GotoBookmark(FBookmark);
      } catch (const Exception &) {
        // The row is not in the list (its filter leaves it out).
      }
  }

private:
  TzefDataSet &FDataSet;
  TDataSetState FLast;
  bool FSeen = false;
  TBookmark FBookmark = 0;
  Variant FKey;
};
} // namespace

bool TzefuiDataSegment::Insert(bool AForced)
{
  // A forced call skips the action's state, and with it the rights and read-only checks behind
  // that state.
  if (!AForced && !(Action_Insert && Action_Insert->isEnabled()))
    return false;
  TzefDataSet *ds = DataSet();
  if (!ds)
    return false;
  if (!ds->Active())
    ds->Open();
  // A new master has to be stored before details can refer to it. It is put back into edit at
  // once, so its own dialog can carry on.
  if (PostMasterDatasetOnNew)
    if (TzefDataSet *master = ds->MasterSource(); master && master->Active() &&
                                                  master->State() == TDataSetState::dsInsert) {
      master->Post();
      master->Edit();
    }
  bool result = false;
  {
    // Both guards end with this block: the watch first, then the remote refresh resumes, and only
    // after that is OnAfterInsert told.
    TRemoteRefreshPause pause(DBRefreshClient);
    TPostedRowWatch posted(*ds);
    // The insert starts after the watch was set, so the watch sees the whole way from insert to
    // browse.
    ds->Insert();
    result = RunEditDialog();
    if (result)
      posted.Restore();
  }
  if (OnAfterInsert)
    OnAfterInsert(this, result);
  return result;
}

bool TzefuiDataSegment::Edit(bool AForced)
{
  if (!AForced && !(Action_Edit && Action_Edit->isEnabled()))
    return false;
  TzefDataSet *ds = DataSet();
  // Unlike Insert, this does not open a closed dataset, as there would be no chosen record to
  // edit.
  if (!ds || !ds->Active())
    return false;
  bool result = false;
  {
    TRemoteRefreshPause pause(DBRefreshClient);
    ds->CheckBrowseMode();
    ds->Edit();
    result = RunEditDialog();
  }
  if (OnAFterEdit)
    OnAFterEdit(this, result);
  return result;
}

// Shows the record in the same dialog in view mode, without an edit state and so with nothing to
// cancel. It needs an enabled edit action, which also guarantees a current row when
// ValidateActions set it.
void TzefuiDataSegment::View()
{
  TzefDataSet *ds = DataSet();
  if (DialogClassName.isEmpty() || !(Action_Edit && Action_Edit->isEnabled()) || !ds)
    return;
  TRemoteRefreshPause pause(DBRefreshClient);
  ds->CheckBrowseMode();
  bool registered = false;
  std::unique_ptr<QWidget> dialog;
  {
    TDataModuleAwake awake(Properties());
    dialog = CreateRegisteredDialog(int(TzefuiDialogMode::dmView), registered);
  }
  if (!registered) {
    ShowMessageOK(Msg(SZefuiFormClassNotRegistered, DialogClassName));
    return;
  }
  PrepareDialog(dialog.get());
  if (auto *modal = qobject_cast<QDialog *>(dialog.get()))
    modal->exec();
  dialog.reset();
  FocusGrid();
}

// Creates the dialog without running it and moves one of its controls into the list window. The
// form itself is kept in FDockDialog, because the control still works with its properties.
void TzefuiDataSegment::GetDockDialog()
{
  QWidget *site = DialogDockSite;
  if (OnGetDialogDockSite)
    OnGetDialogDockSite(this, site);
  if (!site || DialogClassName.isEmpty())
    return;
  bool registered = false;
  std::unique_ptr<QWidget> dialog;
  try {
    dialog = CreateRegisteredDialog(int(TzefuiDialogMode::dmView), registered);
  } catch (const EzefuiRightException &) {
    return; // without the dialog's right the list opens without the docked view
  }
  if (!registered) {
    ShowMessageOK(Msg(SZefuiFormClassNotRegistered, DialogClassName));
    return;
  }
  auto *form = qobject_cast<Tzefui_frm_BASE *>(dialog.get());
  auto *props = form ? form->ZEFPropertiesAs<TzefuiDBDialogProperties>() : nullptr;
  // A form without a dockable control is of no use here, and the local pointer frees it on return.
  if (!props || !props->DockableControl)
    return; // freed: nothing to dock
  if (Properties())
    props->SetDataModule(Properties()->DataModule());
  dialog->setProperty(KDialogSegmentProperty, QVariant::fromValue<QObject *>(this));
  for (auto *link : dialog->findChildren<TzefuiLinkDataSegment *>())
    link->SetDataSegments(FCollection);
  QWidget *control = props->DockableControl;
  // Changing the parent hides a widget in Qt, hence the show() after it.
  control->setParent(site);
  control->move(3, 3);
  control->show();
  FDockDialog = std::move(dialog);
}

void TzefuiDataSegment::FreeDockDialog()
{
  if (!FDockDialog)
    return;
  auto *form = qobject_cast<Tzefui_frm_BASE *>(FDockDialog.get());
  if (auto *props = form ? form->ZEFPropertiesAs<TzefuiDBDialogProperties>() : nullptr)
    delete props->DockableControl.data(); // docked into the list window, so not the dialog's child any more
  FDockDialog.reset();
}

// ---- deleting -----------------------------------------------------------------------------

bool TzefuiDataSegment::Delete(bool AForced, bool AAutoSendToDB)
{
  // Deletes through the dataset unless the handler picks another type, which prefers the query's
  // own delete statement.
  TzefuiDeleteType type = TzefuiDeleteType::dtDelete;
  if (OnGetDeleteType)
    OnGetDeleteType(this, type);
  if (OnBeforeDelete)
    OnBeforeDelete(this);
  const bool result = InternalDelete(AForced, AAutoSendToDB, type == TzefuiDeleteType::dtDelete);
  if (OnAfterDelete)
    OnAfterDelete(this, result);
  return result;
}

// Goes straight to the delete statement, without asking for a type or calling OnBeforeDelete.
bool TzefuiDataSegment::DeleteExec(bool AForced, bool AAutoSendToDB)
{
  const bool result = InternalDelete(AForced, AAutoSendToDB, false);
  if (OnAfterDelete)
    OnAfterDelete(this, result);
  return result;
}

// The common path of both deletes: a handler may take over, then the user is asked, then the row
// is deleted inside a transaction. False means that nothing was deleted; a database error rolls
// back and is thrown on.
bool TzefuiDataSegment::InternalDelete(bool AForced, bool AAutoSendToDB, bool ADeleteThroughDataSet)
{
  // Its destructor gives the focus back to the grid on each return and on an exception.
  struct TFocusAtEnd
  {
    TzefuiDataSegment *S;
    ~TFocusAtEnd() { S->FocusGrid(); }
  } focusAtEnd{this};
  TzefDataSet *ds = DataSet();
  if (!ds || !(AForced || (Action_Delete && Action_Delete->isEnabled())))
    return false;
  auto *query = dynamic_cast<TzefQuery *>(ds);
  TzefDatabaseController *c = query ? DatabaseController() : nullptr;
  TzefTransaction *transaction = nullptr;
  if (c) {
    // The query's own transaction is preferred, so the delete belongs to the same work as the
    // query; the default one is the substitute.
    transaction = c->GetQueryTransaction(query, true);
    if (!transaction)
      transaction = c->DefaultTransaction();
  }
  bool handled = false;
  if (OnActionDelete)
    OnActionDelete(Action_Delete, handled);
  // A handler that did the work itself skips the question, the statement and the commit, but its
  // change is still announced.
  if (handled) {
    Modified = true;
    if (!FCommonEventNames.isEmpty())
      SendEvent(FCommonEventNames.first());
    SendDialogEvents();
    return true;
  }
  if (!AskYesNo(DeleteQuestion()))
    return false;
  bool started = false;
  try {
    // Remembers whether this call began the transaction; commit and rollback both receive it.
    if (c)
      started = c->StartTransaction(transaction);
    const QString deleteSQL = c ? c->GetSQL(query, TzefSQLType::stDelete) : QString();
    // Without a delete statement, the dataset's own delete is used whatever type was chosen.
    if (ADeleteThroughDataSet || deleteSQL.trimmed().isEmpty()) {
      ds->Delete();
    } else {
      // The statement's parameters are the fields it names; the closing separator also
      // finds a parameter at the very end of the text.
      QString text = deleteSQL.toUpper() + u',';
      for (QChar ch : {QChar(u' '), QChar(u';'), QChar(8), QChar(u'\n'), QChar(u'\r'), QChar(u'('), QChar(u')')})
        text.replace(ch, u',');
      QStringList names;
      QList<Variant> values;
      for (int i = 0; i < ds->FieldCount(); ++i) {
        const QString name = ds->Fields(i).FieldName().toUpper();
        // "WHERE ID = :ID" ends as ":ID," and matches the field ID. The comma keeps ID from
        // matching a parameter :ID2, which reads ":ID2,".
        if (text.contains(u':' + name + u',')) {
          names << name;
          values << ds->Fields(i).Value();
        }
      }
      // The statement leaves the transaction open for the commit further down. The dataset knows
      // nothing of the deleted row, hence the refresh.
      c->ExecSQL(deleteSQL, names, values, transaction, TzefTransactionEnd::deNone);
      c->RefreshQuery(ds);
    }
  } catch (...) {
    if (c && c->IsTransactionActive(transaction))
      c->RollbackTransaction(transaction, started);
    throw;
  }
  Modified = true;
  if (!FCommonEventNames.isEmpty())
    SendEvent(FCommonEventNames.first());
  // Without AAutoSendToDB the transaction stays open and the caller must end it. When there is a
  // commit, it comes before the events, so those who refresh on them find the row gone.
  if (AAutoSendToDB && c)
    c->CommitTransaction(transaction, started);
  SendDialogEvents();
  return true;
}

void TzefuiDataSegment::FocusGrid()
{
  if (InDirectMode())
    return;
  // A hidden or disabled grid is left alone, and direct mode never moves the focus.
  if (FGrid && FGrid->isVisible() && FGrid->isEnabled())
    FGrid->View()->setFocus();
}

// ---- change events ------------------------------------------------------------------------

void TzefuiDataSegment::SendEvent(const QString &AEventMame)
{
  // Database alerts need an alerter, which this system does not install; the refresh
  // client carries the change events instead.
  (void)AEventMame;
}

void TzefuiDataSegment::SendOuterEvent(const QString &AEventName, TzefTransaction *ATransaction, bool ACommit)
{
  TzefDatabaseController *c = DatabaseController();
  if (!c)
    return;
  const bool started = c->StartTransaction(ATransaction);
  // An empty name stands for the segment's first common event.
  const QString name = AEventName.isEmpty() ? (FCommonEventNames.isEmpty() ? QString() : FCommonEventNames.first())
                                            : AEventName;
  if (name.isEmpty())
    return;
  // Noted before sending, so that OnAlert can recognise the echo and spare the list a needless
  // refresh.
  if (!FOwnSent.contains(name, Qt::CaseInsensitive))
    FOwnSent << name;
  c->SendEvent(name, QString(), ATransaction);
  if (ACommit)
    c->CommitTransaction(ATransaction, started);
}

void TzefuiDataSegment::SendDialogEvents()
{
  if (!DBRefreshClient)
    return;
  // Each event goes out once, however many items name it: A, a and B send A and B.
  QStringList sent;
  const TzefRefreshCollection &items = DBRefreshClient->RefreshCollection();
  for (int i = 0; i < items.Count(); ++i) {
    const TzefRefreshCollectionItem &item = items.Items(i);
    if (item.DataSetType != TzefRefreshDataSetType::rdtDialog || item.EventName.isEmpty() ||
        sent.contains(item.EventName, Qt::CaseInsensitive))
      continue;
    sent << item.EventName;
    DBRefreshClient->SendEvent(item.EventName);
  }
}

void TzefuiDataSegment::OnAlert(const QString &AName)
{
  TzefDataSet *ds = DataSet();
  if (!ds || !ContainsIgnoringCase(FCommonEventNames, AName))
    return;
  if (CommonEventActive) {
    // One noted name is used up by one alert, so the next alert of that name refreshes the list
    // again.
    for (int i = 0; i < FOwnSent.size(); ++i)
      if (FOwnSent[i].compare(AName, Qt::CaseInsensitive) == 0) {
        FOwnSent.removeAt(i); // the echo of its own event
        return;
      }
    RefreshKeepingPosition();
  } else {
    // The dialog's end refreshes only if both flags are set, and the second one needs a query with
    // a refresh statement.
    FAlertWhileDialog = true;
    if (auto *q = dynamic_cast<TzefQuery *>(ds); q && !q->SQLRefresh.trimmed().isEmpty())
      FNeedRefresh = true;
  }
}

// ---- search fields ------------------------------------------------------------------------

void TzefuiDataSegment::UpdateSearchFieldsFromGrid(bool IsRefreshSearchEdit)
{
  if (!FGrid)
    return;
  TzefDataSet *ds = FGrid->DataSet();
  TzefSearchFields &fields = FSearchProperties->SearchFields();
  // The fields are rebuilt from the grid's columns in their order. Columns without a field name
  // and boolean fields are left out.
  fields.Clear();
  for (int i = 0; i < FGrid->ColumnCount(); ++i) {
    const TzefGridColumn &col = FGrid->Column(i);
    TzefField *field = ds ? ds->FindField(col.FieldName) : nullptr;
    if (col.FieldName.isEmpty() || (field && field->DataType() == TzefFieldType::ftBoolean))
      continue;
    TzefSearchField &f = fields.Add();
    f.SetFieldName(col.FieldName);
    // The column's caption comes first, then the field's label, then the bare field name.
    f.Caption = !col.Caption.isEmpty() ? col.Caption : (field ? field->DisplayLabel() : col.FieldName);
  }
  if (!IsRefreshSearchEdit || !Properties())
    return;
  if (TzefBarSearchEdit *box = Properties()->SearchEdit()) {
    const bool shown = box->isVisible();
    box->SearchProperties().Assign(*FSearchProperties);
    // A box that was hidden appears only if there is something to search, and it starts with the
    // first field.
    if (!shown) {
      box->setVisible(fields.Count() > 0);
      if (fields.Count() > 0)
        box->SearchProperties().SetSearchFieldName(fields.GetItem(0).FieldName());
    }
  }
}

// ---- collection ---------------------------------------------------------------------------

TzefuiDataSegments::~TzefuiDataSegments()
{
  // Cleared before the segments go, and the segments go while the collection is still intact,
  // because each one calls Removing on it from its destructor.
  FActive = FPrevious = nullptr;
  FItems.clear();
}

TzefuiDataSegment *TzefuiDataSegments::Add()
{
  // The list holds pointers, so the returned segment keeps its address when the list grows.
  FItems.push_back(std::make_unique<TzefuiDataSegment>(this));
  return FItems.back().get();
}

int TzefuiDataSegments::IndexOf(const TzefuiDataSegment *ASegment) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ASegment)
      return int(i);
  return -1;
}

TzefuiDataSegment *TzefuiDataSegments::GetItemByName(const QString &AName) const
{
  for (const auto &s : FItems)
    if (s->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return s.get();
  return nullptr;
}

// Null is allowed and leaves no segment active. The order is fixed: the first hook still sees the
// old segment as active, the new one is then validated, and the later hooks see its final states.
void TzefuiDataSegments::SetActiveDataSegment(TzefuiDataSegment *AValue)
{
  if (AValue == FActive)
    return;
  TzefuiDataSegment *old = FActive;
  FPrevious = old;
  if (FProperties)
    FProperties->DoBeforeDataSegmentChange();
  FActive = AValue;
  if (FActive) {
    FActive->ValidateActions();
    if (FActive->OnDataSegmentDataChange)
      FActive->OnDataSegmentDataChange(FActive);
  }
  if (FProperties) {
    FProperties->DoAfterDataSegmentChange();
    FProperties->ActiveSegmentChanged(old, FActive);
  }
}

// Only forgets the pointers. No change hooks run, since the segment is already being destroyed.
void TzefuiDataSegments::Removing(TzefuiDataSegment *ASegment)
{
  if (FActive == ASegment)
    FActive = nullptr;
  if (FPrevious == ASegment)
    FPrevious = nullptr;
}

// ---- link component -----------------------------------------------------------------------

TzefuiLinkDataSegment::TzefuiLinkDataSegment(QObject *AOwner) : QObject(AOwner) {}

TzefuiLinkDataSegment::~TzefuiLinkDataSegment() { Unlink(); }

namespace {
// A tool button takes the action as its default one, and a null action removes it again. Other
// controls get it in a property named "Action".
void SetControlAction(QObject *AControl, QAction *AAction)
{
  if (!AControl)
    return;
  if (auto *button = qobject_cast<QToolButton *>(AControl)) {
    if (AAction)
      button->setDefaultAction(AAction);
    else if (QAction *old = button->defaultAction())
      button->removeAction(old);
    return;
  }
  AControl->setProperty("Action", QVariant::fromValue<QObject *>(AAction));
}
} // namespace

void TzefuiLinkDataSegment::Unlink()
{
  QObject::disconnect(FGridLink);
  // Controls are cleared only if a link had given them actions, so a control that was never linked
  // is not touched.
  if (FLinked) {
    SetControlAction(FInsertControl, nullptr);
    SetControlAction(FEditControl, nullptr);
    SetControlAction(FDeleteControl, nullptr);
  }
  FLinked = nullptr;
}

// May be called at any time and starts from a clean state. While the collection is missing or the
// name finds no segment it just returns, so the setters work in any order.
void TzefuiLinkDataSegment::Link()
{
  Unlink();
  if (!FDataSegments)
    return;
  TzefuiDataSegment *segment = FDataSegments->GetItemByName(FDataSegmentName);
  if (!segment)
    return;
  FLinked = segment;
  SetControlAction(FInsertControl, segment->Action_Insert);
  SetControlAction(FEditControl, segment->Action_Edit);
  SetControlAction(FDeleteControl, segment->Action_Delete);
  // A double click acts as the edit action and obeys its state, so a disabled edit cannot be
  // started from the grid.
  if (FGridView)
    FGridLink = connect(FGridView->View(), &QAbstractItemView::doubleClicked, this, [this] {
      if (FLinked && FLinked->Action_Edit && FLinked->Action_Edit->isEnabled())
        FLinked->Action_Edit->trigger();
    });
  segment->ValidateActions();
}

void TzefuiLinkDataSegment::SetDataSegmentName(const QString &AValue)
{
  FDataSegmentName = AValue;
  Link();
}
void TzefuiLinkDataSegment::SetInsertControl(QObject *AValue)
{
  // The old control has to give up its action before the field is overwritten, or it would keep it
  // for good. The other control setters follow the same order.
  Unlink();
  FInsertControl = AValue;
  Link();
}
void TzefuiLinkDataSegment::SetEditControl(QObject *AValue)
{
  Unlink();
  FEditControl = AValue;
  Link();
}
void TzefuiLinkDataSegment::SetDeleteControl(QObject *AValue)
{
  Unlink();
  FDeleteControl = AValue;
  Link();
}
void TzefuiLinkDataSegment::SetGridView(TzefGrid *AValue)
{
  Unlink();
  FGridView = AValue;
  Link();
}
void TzefuiLinkDataSegment::SetDataSegments(TzefuiDataSegments *AValue)
{
  FDataSegments = AValue;
  // No separate Unlink is needed, because Link begins with one and that does not use the
  // collection.
  Link();
}

} // namespace zef
