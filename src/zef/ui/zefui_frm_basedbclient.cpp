/*
 * Runs list windows: it creates the data module, opens the data segments, binds grid and data
 * actions, and saves and restores the grid layout. DoLoaded sets the order, from data module to
 * sources, data sets, stored layout, transaction, actions and rights, and later steps rely on the
 * earlier ones. The active segment decides which grid, search settings and actions are in use. The
 * same window can serve as a picker, which returns chosen rows through FillSelectionResult, or as
 * a hidden carrier for one edit through CreateDirectMode. On the way out the layout is saved
 * first, and then grids, segments and search box are detached before the data module is freed.
 */
#include "zefui_frm_basedbclient.h"

#include "zef/common/dialogs.h"
#include "zef/common/strutils.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefquery.h"
#include "zef/database/zefselectparser.h"
#include "zefgridexport.h"
#include "zefgridhelper.h"
#include "zefgridsearch.h"
#include "zefuiexception.h"
#include "zefuigridoperationhelper.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>
#include <QUrl>
#include <algorithm>

namespace zef {

// A one-shot switch: CreateModule sets it, the properties constructor copies it into
// FSelectionMode, and the form constructor clears it.
bool ZefuiNextSelectionMode = false;

// When set, it stands in for the save dialog of Export; it gets extension, filter and proposed
// name, may change the name, and returns false to cancel.
std::function<bool(const QString &, const QString &, QString &)> TzefuiDBClientProperties::ExportDialogHook;

ZEF_DEFINE_ENUM(TzefSortOrder, "zef.devexpress.grid", "soNone", "soAscending", "soDescending")
ZEF_DEFINE_ENUM(TzefSearchOperator, "zef.database.searchcommon", "dsoEqual", "dsoNotEqual", "dsoLessThan",
                "dsoGreaterThan", "dsoEqualLess", "dsoEqualGreater", "dsoStartingWith", "dsoContaining",
                "dsoEndingwith")
ZEF_DEFINE_ENUM(TcxGridLines, "zef.devexpress.grid", "glBoth", "glNone", "glHorizontal", "glVertical")

ZEF_RTTI_DEFINE_CLASS(TzefuiMPColumn, "zef.ui.basedbclient")
{
  // Place of the column in a sort over several columns, counted from 0; -1 when the column is not
  // sorted.
  b.Field(QStringLiteral("FSortIndex"), &Self::FSortIndex);
  // Applied only between 1 and 1999 pixels.
  b.Field(QStringLiteral("FWidth"), &Self::FWidth);
  b.Field(QStringLiteral("FColumnIndex"), &Self::FColumnIndex);
  // Grouping level from 0, or -1 when the rows are not grouped by this column.
  b.Field(QStringLiteral("FGroupIndex"), &Self::FGroupIndex);
  b.Field(QStringLiteral("FVisible"), &Self::FVisible);
  b.Field(QStringLiteral("FSortOrder"), &Self::FSortOrder);
  // The key made by ColumnKey, by which the stored column is found again.
  b.Field(QStringLiteral("FName"), &Self::FName);
}
ZEF_RTTI_DEFINE_CLASS(TzefuiMPTablaview, "zef.ui.basedbclient")
{
  b.Field(QStringLiteral("FInvertSelect"), &Self::FInvertSelect);
  b.Field(QStringLiteral("FGridLines"), &Self::FGridLines);
  b.Field(QStringLiteral("FColumnsAutoWidth"), &Self::FColumnsAutoWidth);
  b.Field(QStringLiteral("FHeader"), &Self::FHeader);
  b.Field(QStringLiteral("FFiltering"), &Self::FFiltering);
  b.Field(QStringLiteral("FFooter"), &Self::FFooter);
  b.Field(QStringLiteral("FGroupByBox"), &Self::FGroupByBox);
  b.Field(QStringLiteral("FIndicator"), &Self::FIndicator);
  b.Field(QStringLiteral("FPreview"), &Self::FPreview);
  // The grid's object name; a grid without one gets no item of this kind.
  b.Field(QStringLiteral("FName"), &Self::FName);
}
ZEF_RTTI_DEFINE_CLASS(TzefuiMPDataSegment, "zef.ui.basedbclient")
{
  // Segment items carry no name: they are matched by position, so reordering a window's segments
  // gives them each other's stored settings.
  b.Field(QStringLiteral("FOrderSQL"), &Self::FOrderSQL);
  b.Field(QStringLiteral("FLocalSearch"), &Self::FLocalSearch);
  b.Field(QStringLiteral("FSearchOperator"), &Self::FSearchOperator);
  // Taken over only while the segment still offers a search field of this name.
  b.Field(QStringLiteral("FSearchFieldName"), &Self::FSearchFieldName);
  // Raised to at least 1 when applied.
  b.Field(QStringLiteral("FDocSort"), &Self::FDocSort);
  b.Field(QStringLiteral("FDocSortDirection"), &Self::FDocSortDirection);
}
ZEF_RTTI_DEFINE_CLASS(TzefuiMPColumns, "zef.ui.basedbclient") {}
ZEF_RTTI_DEFINE_CLASS(TzefuiMPTablaviews, "zef.ui.basedbclient") {}
ZEF_RTTI_DEFINE_CLASS(TzefuiMPDataSegments, "zef.ui.basedbclient") {}
ZEF_RTTI_DEFINE_CLASS(TzefuiDBClientModuleParameters, "zef.ui.basedbclient")
{
  b.Field(QStringLiteral("FColumns"), &Self::FColumns);
  b.Field(QStringLiteral("FTableView"), &Self::FTableView);
  b.Field(QStringLiteral("FDataSegments"), &Self::FDataSegments);
}
ZEF_RTTI_DEFINE_CLASS(TzefuiDBClientProperties, "zef.ui.basedbclient") {}

namespace {

const char *const KDataModuleNotFound = "Datamodule class \"%1\" not found";
const char *const KNoPrimaryKey = "Az elsődleges kulcs nincs beállítva!";
const char *const KDirectNotFound = "A módosítani kívánt adat nem található";
const char *const KExportDone = "Az exportálás befejeződött! Megnyitja az exportált állomány?";
// Name of a dynamic property on the transaction; it holds the address of the window properties
// whose after-commit handler is the current one.
const char *const KAfterCommitOwner = "zefAfterCommitOwner";

QString U(const char *AText) { return QString::fromUtf8(AText); }

// The stable name of a grid column in the parameter file: the grid's name and the
// column's component name (or field name), since column names repeat across grids.
QString ColumnKey(const TzefGrid &AGrid, const TzefGridColumn &AColumn)
{
  // With grid Grid1, an unnamed column on field CITY gets the key Grid1.CITY; in an unnamed grid
  // the key is just CITY.
  const QString col = AColumn.Name.isEmpty() ? AColumn.FieldName : AColumn.Name;
  return AGrid.objectName().isEmpty() ? col : AGrid.objectName() + u'.' + col;
}

// Pads to five digits so that text order equals number order in a QMap: 00002 comes before 00010,
// while 2 would come after 10.
QString Key5(int AValue) { return PadLeft(QString::number(AValue), u'0', 5); }

// Typing that starts a search: digits, letters (with the accented ones of the Hungarian
// keyboard) and the punctuation keys, without Ctrl or Alt.
bool IsSearchKey(int AKey, Qt::KeyboardModifiers AShift)
{
  if (AShift & (Qt::ControlModifier | Qt::AltModifier))
    return false;
  if ((AKey >= Qt::Key_0 && AKey <= Qt::Key_9) || (AKey >= Qt::Key_A && AKey <= Qt::Key_Z))
    return true;
  // The accented Latin ranges without the multiplication sign (0xD7) and the division sign (0xF7),
  // which sit among the letters.
  if ((AKey >= 0xC0 && AKey <= 0xFF && AKey != 0xD7 && AKey != 0xF7) || (AKey >= 0x100 && AKey <= 0x17F))
    return true;
  switch (AKey) {
  case Qt::Key_Semicolon:
  case Qt::Key_Equal:
  case Qt::Key_Slash:
  case Qt::Key_QuoteLeft:
  case Qt::Key_BracketLeft:
  case Qt::Key_Backslash:
  case Qt::Key_BracketRight:
  case Qt::Key_Apostrophe:
  case Qt::Key_Less:
  case Qt::Key_Greater:
    return true;
  default:
    return false;
  }
}

QString KeyText(int AKey, Qt::KeyboardModifiers AShift)
{
  // Qt's key codes for letters are the upper-case characters, so 0x41 becomes "a" without Shift
  // and "A" with it.
  QChar ch(char16_t(AKey & 0xFFFF));
  if (ch.isLetter() && !(AShift & Qt::ShiftModifier))
    ch = ch.toLower();
  return QString(ch);
}

// A null widget gives false, so callers can pass the focus widget without a test of their own.
bool IsTextEditor(const QWidget *AWidget)
{
  return qobject_cast<const QLineEdit *>(AWidget) || qobject_cast<const QTextEdit *>(AWidget) ||
         qobject_cast<const QPlainTextEdit *>(AWidget) || qobject_cast<const QAbstractSpinBox *>(AWidget);
}

bool IsOwnedBy(const QObject *AObject, const QObject *AOwner)
{
  // The walk begins at the object itself, so an object counts as owned by itself; a null object is
  // owned by nobody.
  for (const QObject *o = AObject; o; o = o->parent())
    if (o == AOwner)
      return true;
  return false;
}

// Runs before the form's base class is built, so AForm must not be used as a finished window by
// the properties constructor.
std::unique_ptr<TzefuiProperties> PropertiesOrDefault(std::unique_ptr<TzefuiDBClientProperties> AProperties,
                                                      Tzefui_frm_BASE *AForm)
{
  if (AProperties)
    return AProperties;
  return std::make_unique<TzefuiDBClientProperties>(AForm);
}

} // namespace

// ---- grid actions controller ----------------------------------------------------------------

TzefuiGridActionsController::TzefuiGridActionsController(TzefuiDBClientProperties *AOwner)
    : TzefuiActionsController(nullptr), FOwner(AOwner)
{
}

void TzefuiGridActionsController::ActionExecute(QAction *ASender)
{
  // The action runs first, since the state shown afterwards depends on what it changed in the
  // grid.
  TzefuiActionsController::ActionExecute(ASender);
  FOwner->UpdateGridActionsState();
}

// ---- properties -----------------------------------------------------------------------------

TzefuiDBClientProperties::TzefuiDBClientProperties(Tzefui_frm_BASE *AOwner)
    : TzefuiClientProperties(AOwner), FDataSegments(std::make_unique<TzefuiDataSegments>(this)),
      FDataActionsController(std::make_unique<TzefuiActionsController>()),
      FGridActionsController(std::make_unique<TzefuiGridActionsController>(this)),
      FSelectionMode(ZefuiNextSelectionMode)
{
}

TzefuiDBClientProperties::~TzefuiDBClientProperties()
{
  // The after-commit hook is taken back while this object is still whole. The segments go last,
  // because ReleaseDataModule walks through them; if the form's destructor has already released
  // the module, that call finds nothing left to free.
  FAfterCommitHandlers.clear();
  SetTransaction(nullptr);
  FDataActionsController.reset();
  FGridActionsController.reset();
  FOperation.reset();
  ReleaseDataModule();
  FDataSegments.reset();
}

Tzefui_frm_BASEDBCLIENT *TzefuiDBClientProperties::DBClientForm() const
{
  return qobject_cast<Tzefui_frm_BASEDBCLIENT *>(UIForm());
}

// The controller set for this window wins over the program's main one. Callers test the result for
// null.
TzefDatabaseController *TzefuiDBClientProperties::Controller() const
{
  return DatabaseController ? DatabaseController : TZefDBControllers::Instance().MainController();
}

bool TzefuiDBClientProperties::SelectionModified() const
{
  for (int i = 0; i < FDataSegments->Count(); ++i)
    if (FDataSegments->GetItem(i)->Modified)
      return true;
  return false;
}

// Can be called again: without a data module it stops after detaching the active segment and the
// grid helper. The form's destructor and the one of this class both call it.
void TzefuiDBClientProperties::ReleaseDataModule()
{
  if (FDataSegments)
    FDataSegments->ForgetActive();
  if (FOperation)
    FOperation->SetGrid(nullptr);
  if (!FDataModule)
    return;
  // Nothing may keep pointing into the data module's data sets once it is gone.
  if (FDataSegments)
    for (int i = 0; i < FDataSegments->Count(); ++i)
      FDataSegments->GetItem(i)->FreeDockDialog();
  if (FSearchEdit)
    FSearchEdit->SearchProperties().SetDataSource(nullptr);
  // Grids lose their data set whoever owns it, while the segments below lose their source only
  // when it belongs to the data module.
  if (UIForm())
    for (TzefGrid *grid : UIForm()->findChildren<TzefGrid *>())
      if (grid->DataSet())
        grid->SetDataSet(nullptr);
  if (FDataSegments)
    for (int i = 0; i < FDataSegments->Count(); ++i) {
      TzefuiDataSegment *s = FDataSegments->GetItem(i);
      if (IsOwnedBy(s->DataSource(), FDataModule.get()))
        s->SetDataSource(nullptr);
    }
  // Gives a sleeping module its name and global pointer back, so the pointer can then be cleared.
  // It is cleared only if it still points here, as another window may have stored its own module
  // there.
  WakeUp_DataModule(false);
  if (FDataModulePtr && *FDataModulePtr == FDataModule.get())
    *FDataModulePtr = nullptr;
  FDataModule.reset();
  FDataModuleName.clear();
}

void TzefuiDBClientProperties::SetSearchEdit(TzefBarSearchEdit *AValue)
{
  FSearchEdit = AValue;
  if (!FSearchEdit)
    return;
  FSearchEdit->DatabaseController = DatabaseController;
  // The handler already on the box is kept and called first, so code that hooked the box earlier
  // goes on working.
  auto previous = FSearchEdit->OnAfterSearch;
  FSearchEdit->OnAfterSearch = [this, previous](TzefBarSearchEdit &ABox) {
    if (previous)
      previous(ABox);
    // A narrowing search in a multi-select picker shows other rows: the old checks go.
    if (FSelectionMode && FMultiSelect && !ABox.SearchProperties().LocalSearch() && FDataSegments->Count() > 0)
      if (TzefGrid *g = FDataSegments->GetItem(0)->Grid())
        g->ClearSelection();
  };
}

// ---- data module ---------------------------------------------------------------------------

void TzefuiDBClientProperties::CreateDataModule()
{
  // A window without a data module is allowed; its segments then need data sources set by other
  // code.
  if (DataModuleClassName.isEmpty())
    return;
  auto *info = dynamic_cast<TzefuiDataModuleInfo *>(zefuiModules().GetItemByName(DataModuleClassName));
  // An unknown class is reported, but loading goes on without a data module, and
  // BindSegmentDataSources then binds nothing.
  if (!info) {
    ShowMessageOK(U(KDataModuleNotFound).arg(DataModuleClassName));
    return;
  }
  FDataModule = info->DataModuleClass.Create();
  if (FDataModule->objectName().isEmpty()) {
    // The component name is what sleeping takes away; a data module made in code has
    // none, so it gets its class name without the leading T.
    QString name = ZefuiBareClassName(FDataModule->metaObject());
    // For example, TdmOrders is named dmOrders.
    if (name.startsWith(u'T'))
      name.remove(0, 1);
    FDataModule->setObjectName(name);
  }
  FDataModulePtr = info->DataModulePtr;
  if (FDataModulePtr)
    *FDataModulePtr = FDataModule.get();
  // The module starts awake with one user; the Sleep_DataModule call in DoLoaded takes that one
  // away.
  FWakeUpCount = 1;
}

void TzefuiDBClientProperties::BindSegmentDataSources()
{
  for (int i = 0; i < FDataSegments->Count(); ++i) {
    TzefuiDataSegment *s = FDataSegments->GetItem(i);
    // A source that was set directly is kept; only segments that have just a name are looked up,
    // and they take the first match without regard to case.
    if (s->DataSource() || s->DataSourceName.isEmpty() || !FDataModule)
      continue;
    for (auto *source : FDataModule->findChildren<TzefDataSource *>())
      if (source->objectName().compare(s->DataSourceName, Qt::CaseInsensitive) == 0) {
        s->SetDataSource(source);
        break;
      }
  }
}

// While the module sleeps, neither its object name nor the global pointer leads to it. Unforced
// calls are counted in pairs with WakeUp_DataModule; a forced call acts at once and leaves the
// count alone.
void TzefuiDBClientProperties::Sleep_DataModule(bool AForced)
{
  if (!AForced)
    --FWakeUpCount;
  if (!FDataModule)
    return;
  if ((!FDataModule->objectName().isEmpty() && FWakeUpCount == 0) || AForced) {
    // An empty name is not stored, so a second forced sleep cannot wipe out the name kept for
    // waking.
    if (!FDataModule->objectName().isEmpty())
      FDataModuleName = FDataModule->objectName();
    FDataModule->setObjectName(QString());
    if (FDataModulePtr && *FDataModulePtr == FDataModule.get())
      *FDataModulePtr = nullptr;
  }
}

void TzefuiDBClientProperties::WakeUp_DataModule(bool AForced)
{
  // Only the first of nested wake-ups restores anything. From count 0, two wake-ups and two sleeps
  // go 1, 2, 1, 0: the name returns at the first step and is taken away at the last.
  if (FDataModule && ((FDataModule->objectName().isEmpty() && FWakeUpCount == 0) || AForced)) {
    if (!FDataModuleName.isEmpty())
      FDataModule->setObjectName(FDataModuleName);
    if (FDataModulePtr)
      *FDataModulePtr = FDataModule.get();
  }
  if (!AForced)
    ++FWakeUpCount;
}

// ---- transaction and after-commit handlers ---------------------------------------------------

void TzefuiDBClientProperties::AddAfterCommitHandler(IzefAfterCommitHandler *AHandler)
{
  // Null and repeated handlers are ignored, so one handler is called once per commit.
  if (AHandler && std::find(FAfterCommitHandlers.begin(), FAfterCommitHandlers.end(), AHandler) ==
                    FAfterCommitHandlers.end())
    FAfterCommitHandlers.push_back(AHandler);
}

void TzefuiDBClientProperties::RemoveAfterCommitHandler(IzefAfterCommitHandler *AHandler)
{
  FAfterCommitHandlers.erase(std::remove(FAfterCommitHandlers.begin(), FAfterCommitHandlers.end(), AHandler),
                             FAfterCommitHandlers.end());
}

void TzefuiDBClientProperties::AfterCommit(TzefTransaction &)
{
  // A copy, because a handler may add or remove handlers during its call. One removed in the
  // middle of a round is still called in that round and must live until its end.
  const auto handlers = FAfterCommitHandlers;
  for (IzefAfterCommitHandler *h : handlers)
    h->AfterCommit();
}

// Moves the after-commit hook from the old transaction to AValue; nullptr only unhooks. Handlers
// form a chain: if window B hooks after window A, B's handler calls A's first, and when B leaves,
// A's handler and A's owner mark are put back.
void TzefuiDBClientProperties::SetTransaction(TzefTransaction *AValue)
{
  if (AValue == FTransaction)
    return;
  TzefDatabaseController *c = Controller();
  // The object's own address serves as its mark in the owner property.
  const qulonglong me = qulonglong(quintptr(this));
  if (FTransactionGuard && c) {
    // The shared transaction may have been hooked by a later window meanwhile: only the
    // window whose handler is still the current one puts the previous one back.
    if (FTransactionGuard->property(KAfterCommitOwner).toULongLong() == me) {
      c->SetTransactionEvent(FTransactionGuard, TzefTransactionEvent::teAfterCommit, FOldAfterCommit);
      FTransactionGuard->setProperty(KAfterCommitOwner, FTransactionGuard->property("zefAfterCommitPrevOwner"));
    }
  }
  FOldAfterCommit = nullptr;
  FTransaction = AValue;
  FTransactionGuard = AValue;
  if (!FTransaction || !c)
    return;
  // Must be read before the new handler is installed, or the chain would lead back to itself.
  FOldAfterCommit = c->GetTransactionEvent(FTransaction, TzefTransactionEvent::teAfterCommit);
  FTransaction->setProperty("zefAfterCommitPrevOwner", FTransaction->property(KAfterCommitOwner));
  FTransaction->setProperty(KAfterCommitOwner, me);
  QPointer<TzefuiDBClientProperties> self(this);
  // The handler gets a copy of its own, since FOldAfterCommit is reset by the next SetTransaction.
  TNotifyEvent previous = FOldAfterCommit;
  // The handler holds the window weakly: a window gone before the chain was restored
  // only forwards to the handler it found.
  c->SetTransactionEvent(FTransaction, TzefTransactionEvent::teAfterCommit, [self, previous](TzefTransaction &t) {
    // The earlier handler runs first, so windows hooked before this one hear of the commit before
    // it does.
    if (previous)
      previous(t);
    if (self)
      self->AfterCommit(t);
  });
}

// ---- loading ------------------------------------------------------------------------------

void TzefuiDBClientProperties::DoLoaded()
{
  // The base class comes first, then data module, sources and data sets. Actions are registered
  // only after the data sets are open, and rights are applied after OnGetRights had its chance to
  // set them.
  TzefuiClientProperties::DoLoaded();
  CreateDataModule();
  BindSegmentDataSources();
  for (int i = 0; i < FDataSegments->Count(); ++i)
    FDataSegments->GetItem(i)->OpenDataSet();
  // Columns made from the fields at opening get the stored layout now.
  if (auto *p = dynamic_cast<TzefuiDBClientModuleParameters *>(ModuleParameters()); p && p->Columns().Count() > 0)
    ApplyParameters(p);
  // The first segment whose data set is a TzefQuery decides the transaction for the whole window;
  // without one of its own, the controller's default is used.
  for (int i = 0; i < FDataSegments->Count(); ++i)
    if (auto *q = dynamic_cast<TzefQuery *>(FDataSegments->GetItem(i)->DataSet())) {
      if (TzefDatabaseController *c = Controller()) {
        TzefTransaction *t = c->GetQueryTransaction(q, true);
        SetTransaction(t ? t : c->DefaultTransaction());
      }
      break;
    }
  // Done before the sleep below, while the data module still has its name and its global pointer.
  for (int i = 0; i < FDataSegments->Count(); ++i)
    FDataSegments->GetItem(i)->GetDockDialog();
  Sleep_DataModule(false);
  RegisterGridActions();
  RegisterDataActions();
  if (OnGetRights)
    OnGetRights(this);
  for (int i = 0; i < FDataSegments->Count(); ++i) {
    TzefuiDataSegment *s = FDataSegments->GetItem(i);
    s->ApplyRights();
    if (TzefGrid *g = s->Grid()) {
      // Sorting and filtering by hand change what the grid actions should show, so both refresh
      // the action states.
      QObject::connect(g, &TzefGrid::SortChanged, this, [this] { UpdateGridActionsState(); });
      QObject::connect(g, &TzefGrid::FilterChanged, this, [this] { UpdateGridActionsState(); });
    }
  }
  // Comes last, so that the actions are registered and the rights applied when the first segment
  // becomes active.
  if (FDataSegments->Count() > 0)
    FDataSegments->SetActiveDataSegment(FDataSegments->GetItem(0));
}

void TzefuiDBClientProperties::RegisterGridActions()
{
  TzefuiGridActions &a = FGridActions;
  // A window may leave out any of these actions. They share one handler, which tells them apart by
  // pointer, and the IsRegistered test keeps an action from running twice.
  for (QAction *action : {a.ShowGroupPanel.data(), a.ShowSummaryFooter.data(), a.ShowHeaders.data(),
                          a.ShowGrid.data(), a.AutoWidth.data(), a.ShowPreview.data(), a.InvertSelection.data(),
                          a.BestFit.data(), a.FullCollapse.data(), a.FullExpand.data(), a.Print.data(),
                          a.Preview.data(), a.ExportToHTML.data(), a.ExportToXML.data(), a.ExportToXLS.data(),
                          a.ExportToTXT.data(), a.ShowIndicator.data(), a.FilterVisible.data(),
                          a.ExportToCSV.data()})
    if (action && !FGridActionsController->IsRegistered(action))
      FGridActionsController->RegisterAction(action, [this](QAction *x) { GridActionExecute(x); });
}

void TzefuiDBClientProperties::RegisterDataActions()
{
  for (int i = 0; i < FDataSegments->Count(); ++i) {
    TzefuiDataSegment *s = FDataSegments->GetItem(i);
    // Registers a default handler unless the segment brings its own. An action shared by several
    // segments is registered once, and SegmentOfAction finds the segment when it runs.
    auto reg = [this](QAction *AAction, bool AOwnHandler, void (TzefuiDBClientProperties::*AHandler)(QAction *)) {
      if (AAction && !AOwnHandler && !FDataActionsController->IsRegistered(AAction))
        FDataActionsController->RegisterAction(AAction, [this, AHandler](QAction *x) { (this->*AHandler)(x); });
    };
    reg(s->Action_Insert, bool(s->OnActionInsert), &TzefuiDBClientProperties::DoDataActionInsert);
    reg(s->Action_Edit, bool(s->OnActionEdit), &TzefuiDBClientProperties::DoDataActionEdit);
    reg(s->Action_Delete, false, &TzefuiDBClientProperties::DoDataActionDelete);
    reg(s->Action_Select, bool(s->OnActionSelect), &TzefuiDBClientProperties::DoDataActionSelect);
    // The select action makes sense only in a picker; SetupSelection shows it later if the window
    // becomes one after loading.
    if (s->Action_Select)
      s->Action_Select->setVisible(FSelectionMode);
  }
}

void TzefuiDBClientProperties::DoBeforeDestruction()
{
  // GetParameters reads the search settings from the segments, not from the box, so what the user
  // last set has to be copied back before the base class goes on.
  if (TzefuiDataSegment *active = ActiveDataSegment())
    CopySearchEditIntoSegment(active);
  TzefuiClientProperties::DoBeforeDestruction();
}

void TzefuiDBClientProperties::CopySearchEditIntoSegment(TzefuiDataSegment *ASegment)
{
  if (!FSearchEdit || !ASegment)
    return;
  TzefBasicSearchProperties &box = FSearchEdit->SearchProperties();
  TzefBasicSearchProperties &seg = ASegment->SearchProperties();
  // Only the choices a user can change are copied; the segment's list of search fields stays as it
  // is.
  seg.SetLocalSearch(box.LocalSearch());
  seg.SetSearchOperator(box.SearchOperator());
  seg.SetSearchFieldName(box.SearchFieldName());
}

TzefuiModuleParameterClass TzefuiDBClientProperties::GetDefaultModuleParameterClass()
{
  // A handler may put in another class, but it should derive from TzefuiDBClientModuleParameters:
  // GetParameters and ApplyParameters skip the grid layout for other classes.
  TzefuiModuleParameterClass result = TzefuiDBClientModuleParameters::StaticTypeInfo();
  if (OnGetModuleParameterClass)
    OnGetModuleParameterClass(this, result);
  return result;
}

// The refresh clients of an inactive window are suspended, and resumed when it becomes active
// again; segments without a client are passed over.
void TzefuiDBClientProperties::SetModuleActive(bool AActive)
{
  for (int i = 0; i < FDataSegments->Count(); ++i)
    if (TZefDBRefreshClient *client = FDataSegments->GetItem(i)->DBRefreshClient)
      client->SetSuspended(!AActive);
}

bool TzefuiDBClientProperties::GetIsFocusControled() const
{
  for (int i = 0; i < FDataSegments->Count(); ++i)
    if (FDataSegments->GetItem(i)->FocusControl)
      return true;
  return TzefuiClientProperties::GetIsFocusControled();
}

bool TzefuiDBClientProperties::IsFocusControl(const QString &AName) const
{
  for (int i = 0; i < FDataSegments->Count(); ++i) {
    TzefuiDataSegment *s = FDataSegments->GetItem(i);
    if (s->FocusControl && s->FocusControl->objectName().toUpper() == AName.toUpper()) {
      // The question has a side effect: a hit makes that control's segment the active one. Names
      // are compared without regard to case.
      FDataSegments->SetActiveDataSegment(s);
      return true;
    }
  }
  return TzefuiClientProperties::IsFocusControl(AName);
}

// ---- active segment and grid actions -----------------------------------------------------------

void TzefuiDBClientProperties::DoAfterDataSegmentChange()
{
  if (OnAfterDataSegmentChange)
    OnAfterDataSegmentChange(this, ActiveDataSegment());
}

void TzefuiDBClientProperties::DoBeforeDataSegmentChange()
{
  if (OnBeforeDataSegmentChange)
    OnBeforeDataSegmentChange(this, ActiveDataSegment());
}

void TzefuiDBClientProperties::ActiveSegmentChanged(TzefuiDataSegment *AOld, TzefuiDataSegment *ANew)
{
  // The helper is made at the first segment change; until then UpdateGridActionsState does
  // nothing.
  if (!FOperation) {
    FOperation = std::make_unique<TzefuiGridOperationHelper>();
    FOperation->OnOperationsUpdate = [this] { UpdateGridActionsState(); };
  }
  // The box is shown only for a segment that has something to search in.
  if (FSearchEdit)
    FSearchEdit->setVisible(ANew && ANew->SearchProperties().SearchFields().Count() > 0);
  if (!ANew) {
    FOperation->SetGrid(nullptr);
    return;
  }
  if (FSearchEdit) {
    // The order matters: Assign overwrites the box, so its settings are first saved into the
    // segment being left. At the first activation AOld may be null, which the copy accepts.
    CopySearchEditIntoSegment(AOld);
    FSearchEdit->SearchProperties().Assign(ANew->SearchProperties());
  }
  FOperation->SetGrid(ANew->Grid());
  UpdateGridActionsState();
}

TzefGrid *TzefuiDBClientProperties::ActiveGrid() const
{
  // The grid held by the helper comes first; the active segment's grid is the fallback while the
  // helper has none.
  if (FOperation && FOperation->Grid())
    return FOperation->Grid();
  TzefuiDataSegment *s = ActiveDataSegment();
  return s ? s->Grid() : nullptr;
}

// Brings visibility, enabled state and check marks of the grid actions in line with the grid;
// segment changes, grid actions, sorting and filtering all lead here. The before event runs ahead
// of the changes; the after event comes once all but FilterVisible are set, so a handler can
// override those but not FilterVisible.
void TzefuiDBClientProperties::UpdateGridActionsState()
{
  if (!FOperation)
    return;
  if (OnBeforeGridActionUpdateState)
    OnBeforeGridActionUpdateState(this);
  TzefuiGridActions &a = FGridActions;
  const std::pair<QAction *, TzefuiGridOperation> toggles[] = {
    {a.ShowGroupPanel, TzefuiGridOperation::goGroupBox},   {a.ShowIndicator, TzefuiGridOperation::goIndicator},
    {a.InvertSelection, TzefuiGridOperation::goInvertSelect}, {a.ShowHeaders, TzefuiGridOperation::goHeaders},
    {a.ShowSummaryFooter, TzefuiGridOperation::goFooter},  {a.ShowGrid, TzefuiGridOperation::goGridLines},
    {a.AutoWidth, TzefuiGridOperation::goColumnAutoWidth}, {a.ShowPreview, TzefuiGridOperation::goPreview}};
  for (const auto &[action, op] : toggles) {
    if (!action)
      continue;
    // Accessible decides whether the action is visible at all, enabled whether it can be used now,
    // and showing whether it is checked.
    const bool visible = FOperation->IsAccessible(op);
    action->setVisible(visible);
    if (visible) {
      action->setCheckable(true);
      action->setEnabled(FOperation->IsEnabled(op));
      action->setChecked(FOperation->IsShowing(op));
    }
  }
  TzefGrid *grid = FOperation->Grid();
  const bool table = grid != nullptr;
  if (a.BestFit) {
    a.BestFit->setVisible(table);
    if (table)
      a.BestFit->setEnabled(a.AutoWidth ? !a.AutoWidth->isChecked()
                                        : !TzefuiGridOperationHelper::ColumnAutoWidth(*grid));
  }
  if (a.FullCollapse) {
    a.FullCollapse->setVisible(table);
    // Expanding and collapsing need grouped rows; testing table first keeps a missing grid from
    // being used.
    a.FullCollapse->setEnabled(table && grid->Model()->IsGrouped());
  }
  if (a.FullExpand) {
    a.FullExpand->setVisible(table);
    a.FullExpand->setEnabled(table && grid->Model()->IsGrouped());
  }
  // Exporting follows the segment's export right.
  const bool exportable = ActiveDataSegment() && ActiveDataSegment()->ExportableData;
  for (QAction *e : {a.ExportToHTML.data(), a.ExportToXML.data(), a.ExportToXLS.data(), a.ExportToTXT.data(),
                     a.ExportToCSV.data()})
    if (e)
      e->setEnabled(table && exportable);
  if (OnAfterGridActionUpdateState)
    OnAfterGridActionUpdateState(this);
  if (a.FilterVisible) {
    a.FilterVisible->setVisible(table);
    a.FilterVisible->setCheckable(true);
    a.FilterVisible->setChecked(table && grid->FilterRowVisible());
  }
}

void TzefuiDBClientProperties::GridActionExecute(QAction *AAction)
{
  TzefGrid *grid = ActiveGrid();
  if (!grid || !AAction)
    return;
  TzefuiGridActions &a = FGridActions;
  // ActiveGrid can take its grid from the segment alone, so there may be a grid before there is a
  // helper.
  if (!FOperation) {
    FOperation = std::make_unique<TzefuiGridOperationHelper>();
    FOperation->SetGrid(grid);
  }
  const std::pair<QAction *, TzefuiGridOperation> toggles[] = {
    {a.ShowGroupPanel, TzefuiGridOperation::goGroupBox},   {a.ShowIndicator, TzefuiGridOperation::goIndicator},
    {a.InvertSelection, TzefuiGridOperation::goInvertSelect}, {a.ShowHeaders, TzefuiGridOperation::goHeaders},
    {a.ShowSummaryFooter, TzefuiGridOperation::goFooter},  {a.ShowGrid, TzefuiGridOperation::goGridLines},
    {a.AutoWidth, TzefuiGridOperation::goColumnAutoWidth}, {a.ShowPreview, TzefuiGridOperation::goPreview}};
  // The on/off actions are looked up in the table and go to the helper; the rest are single
  // commands handled below.
  for (const auto &[action, op] : toggles)
    if (action == AAction) {
      FOperation->Toggle(op);
      return;
    }
  if (AAction == a.BestFit) {
    grid->View()->resizeColumnsToContents();
    // The columns have a Width of their own, which ApplyParameters puts into the view, so the
    // measured widths are copied there as well.
    for (int i = 0; i < grid->ColumnCount(); ++i)
      grid->Column(i).Width = grid->View()->columnWidth(i);
  } else if (AAction == a.FullCollapse || AAction == a.FullExpand) {
    grid->Model()->ExpandAll(AAction == a.FullExpand);
  } else if (AAction == a.FilterVisible) {
    const bool show = !grid->FilterRowVisible();
    grid->SetFilterRowVisible(show);
    // The filter dialog opens only when the row is switched on; switching it off just hides the
    // row.
    if (show)
      grid->ShowFilterDialog();
  } else if (AAction == a.Print) {
    QPrinter printer;
    QPrintDialog dialog(&printer, UIForm());
    if (dialog.exec() == QDialog::Accepted)
      grid->Print(printer);
  } else if (AAction == a.Preview) {
    grid->PrintPreview();
  } else if (AAction == a.ExportToHTML) {
    Export(TzefuiExportKind::ekHTML);
  } else if (AAction == a.ExportToXML) {
    Export(TzefuiExportKind::ekXML);
  } else if (AAction == a.ExportToXLS) {
    Export(TzefuiExportKind::ekXLS);
  } else if (AAction == a.ExportToTXT) {
    Export(TzefuiExportKind::ekTXT);
  } else if (AAction == a.ExportToCSV) {
    Export(TzefuiExportKind::ekCSV);
  }
}

// Asks for a file only when AFileName is empty, so code can export without the dialog. The
// question at the end comes in both cases.
void TzefuiDBClientProperties::Export(TzefuiExportKind AKind, const QString &AFileName)
{
  TzefGrid *grid = ActiveGrid();
  if (!grid)
    return;
  // Disabled actions do not cover calls from code, so the export right is checked here again and
  // raises when missing.
  if (TzefuiDataSegment *s = ActiveDataSegment(); s && !s->ExportableData)
    ZEF_RAISE(EzefuiRightException,
              QString::fromUtf8(SZefuiNoRightFmt).replace(QStringLiteral("%s"), QStringLiteral("exportálni")));
  // The spreadsheet kind writes the current format (.xlsx), not the old binary one.
  static const struct
  {
    const char *Ext;
    const char *Filter;
    TzefExportType Type;
  } kinds[] = {
    {"html", "HTML fájl (*.html)|*.html", TzefExportType::etHTML},
    {"xml", "XML Fájl (*.xml)|*.xml", TzefExportType::etXML},
    {"xlsx", "Microsoft Excel munkafüzet (*.xlsx)|*.xlsx", TzefExportType::etXLSX},
    {"txt", "Text fájl (*.txt)|*.txt", TzefExportType::etTEXT},
    {"csv", "CSV fájl (*.csv)|*.csv", TzefExportType::edCSV},
  };
  // The kind is used as an index, so the table has to keep the order of TzefuiExportKind, and a
  // new kind needs its row at the same place.
  const auto &kind = kinds[int(AKind)];
  QString fileName = AFileName;
  if (fileName.isEmpty()) {
    QString proposed;
    // The proposed name is the window title without the characters a file name may not hold;
    // without a form it starts empty.
    for (QChar ch : UIForm() ? UIForm()->windowTitle() : QString())
      if (IsValidFileNameChar(ch))
        proposed += ch;
    fileName = proposed;
    const QString ext = QString::fromLatin1(kind.Ext);
    const QString filter = QString::fromUtf8(kind.Filter);
    const bool ok = ExportDialogHook ? ExportDialogHook(ext, filter, fileName)
                                     : SaveFileDialog(false, fileName, ext, filter);
    if (!ok || fileName.isEmpty())
      return;
  }
  if (OnBeforeExport)
    OnBeforeExport(this);
  try {
    TzefGridExporter::Export(*grid, kind.Type, fileName);
  } catch (...) {
    // The after event runs on failure too, so whatever OnBeforeExport prepared can be undone; the
    // error then goes on to the caller and the question about opening the file is skipped.
    if (OnAfterExport)
      OnAfterExport(this);
    throw;
  }
  if (OnAfterExport)
    OnAfterExport(this);
  if (AskYesNo(U(KExportDone)))
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

// ---- data actions -----------------------------------------------------------------------------

TzefuiDataSegment *TzefuiDBClientProperties::SegmentOfAction(QAction *AAction,
                                                              QAction *TzefuiDataSegment::*AMember) const
{
  (void)AMember;
  // A segment with aoPrivate keeps its actions to itself, whichever segment is active. Other
  // actions work on the active segment: if two segments share one edit action and the second is
  // active, the second is edited.
  for (int i = 0; i < FDataSegments->Count(); ++i) {
    TzefuiDataSegment *s = FDataSegments->GetItem(i);
    const bool mine = s->Action_Insert == AAction || s->Action_Edit == AAction || s->Action_Delete == AAction ||
                      s->Action_Select == AAction;
    if (mine && s->ActionOptions.Contains(TzefuiActionOption::aoPrivate))
      return s;
  }
  return ActiveDataSegment();
}

void TzefuiDBClientProperties::DoDataActionInsert(QAction *AAction)
{
  if (TzefuiDataSegment *s = SegmentOfAction(AAction, nullptr))
    s->Insert(false);
}

void TzefuiDBClientProperties::DoDataActionEdit(QAction *AAction)
{
  TzefuiDataSegment *s = SegmentOfAction(AAction, nullptr);
  if (!s)
    return;
  // Editing is the default; the segment's handler may turn the same button into a read-only view.
  bool viewMode = false;
  if (s->OnGetEditButtonMode)
    s->OnGetEditButtonMode(s, viewMode);
  if (viewMode)
    s->View();
  else
    s->Edit(false);
}

void TzefuiDBClientProperties::DoDataActionDelete(QAction *AAction)
{
  // With aoAutoDeleteTransaction the segment is told, by the second argument, to handle the
  // transaction of the delete itself.
  if (TzefuiDataSegment *s = SegmentOfAction(AAction, nullptr))
    s->Delete(false, s->ActionOptions.Contains(TzefuiActionOption::aoAutoDeleteTransaction));
}

void TzefuiDBClientProperties::DoDataActionSelect(QAction *) { CloseWithSelection(); }

// ---- selection mode -------------------------------------------------------------------------

void TzefuiDBClientProperties::SetupSelection(const QString &AResultFields, bool AMultiSelect,
                                              const Variant &ADefaultSelection)
{
  // Reset, as a search that finds no key column must not leave the index of an earlier call.
  FKeyColumnIndex = -1;
  FResultFields = AResultFields;
  FMultiSelect = AMultiSelect;
  FDefaultSelection = ADefaultSelection;
  FSelectionMode = true;
  // A picker closes without the close question.
  Options.Exclude(TzefuiOption::doQuestionOnClose);
  TzefuiDataSegment *s = ActiveDataSegment();
  TzefGrid *grid = s ? s->Grid() : nullptr;
  // Without a grid the window is still marked as a picker, but there is nothing to select in yet.
  if (!grid)
    return;
  if (FMultiSelect) {
    FOldSelectDefinition = TzefTableViewSelectionHelper::ActivateMultiSelect(*grid);
    FMultiSelectActivated = true;
  }
  // The whole key text is compared with single field names, so a key of several fields matches no
  // column. An empty key skips the loop, or it would match a column without a field.
  const QString keys = grid->KeyFieldNames.toUpper();
  for (int i = 0; i < grid->ColumnCount() && !keys.isEmpty(); ++i)
    if (grid->Column(i).FieldName.toUpper() == keys) {
      FKeyColumnIndex = i;
      break;
    }
  // Several rows can be picked only by a single key column, so its absence ends the setup with an
  // exception.
  if (FMultiSelect && FKeyColumnIndex < 0)
    ZEF_RAISE(EZefuiException, U(KNoPrimaryKey));
  for (int i = 0; i < FDataSegments->Count(); ++i) {
    TzefuiDataSegment *seg = FDataSegments->GetItem(i);
    if (seg->Action_Select)
      seg->Action_Select->setVisible(true);
    seg->ValidateActions();
  }
  // Comes last, when multi-select is already active and the key column is known.
  SelectDefaultSelection();
}

void TzefuiDBClientProperties::SelectDefaultSelection()
{
  if (FDefaultSelection.IsNull() || FDefaultSelection.IsEmpty())
    return;
  TzefuiDataSegment *s = ActiveDataSegment();
  if (TzefGrid *grid = s ? s->Grid() : nullptr)
    TzefTableViewSelectionHelper::Select(*grid, FDefaultSelection);
}

bool TzefuiDBClientProperties::FillSelectionResult()
{
  // Cleared first, so after a false result no rows of an earlier choice remain.
  FSelectionResult = Variant();
  TzefuiDataSegment *s = ActiveDataSegment();
  TzefDataSet *ds = s ? s->DataSet() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty() || FResultFields.isEmpty())
    return false;
  const QStringList fields = SplitFieldList(FResultFields);
  // One result field gives the bare value, several give an array: the row with ID 17 yields 17 for
  // ID alone, and [17, name] when the name is asked for too.
  auto rowValue = [&](int AViewIndex) {
    QList<Variant> values;
    // The name is resolved through FieldByName first, so the index is looked up with the data
    // set's own spelling.
    for (const QString &f : fields)
      values << ds->ViewValue(AViewIndex, ds->FieldNames().indexOf(ds->FieldByName(f).FieldName()));
    return values.size() == 1 ? values.first() : Variant::VarArrayOf(values);
  };
  TzefGrid *grid = s->Grid();
  // A multi-select result is an array of rows even for one row. Without checked rows the focused
  // one counts as the choice.
  if (FMultiSelect && grid) {
    QList<Variant> rows;
    for (int index : grid->SelectedDataIndexes())
      rows << rowValue(index);
    if (rows.isEmpty() && grid->FocusedDataIndex() >= 0)
      rows << rowValue(grid->FocusedDataIndex());
    if (rows.isEmpty())
      return false;
    FSelectionResult = Variant::VarArrayOf(rows);
    return true;
  }
  // The grid's focused row goes first; the data set's current record is used when there is no grid
  // or no focus in it.
  const int current = grid && grid->FocusedDataIndex() >= 0 ? grid->FocusedDataIndex() : ds->CurrentIndex();
  if (current < 0)
    return false;
  FSelectionResult = rowValue(current);
  return true;
}

void TzefuiDBClientProperties::CloseWithSelection()
{
  // The window closes with 1 even when no row could be taken, so the caller has to look at the
  // selection result as well.
  FillSelectionResult();
  if (Tzefui_frm_BASE *form = UIForm())
    form->done(1);
}

bool TzefuiDBClientProperties::LocateRecord(const QString &AFieldNames, const Variant &AValues)
{
  if (FDataSegments->Count() == 0)
    return false;
  // Searches in the first segment, whichever one is active.
  TzefuiDataSegment *s = FDataSegments->GetItem(0);
  TzefDataSet *ds = s->DataSet();
  if (!ds || !ds->Active())
    return false;
  const bool found = ds->Locate(AFieldNames, AValues);
  if (found)
    if (TzefGrid *grid = s->Grid()) {
      // The data set has moved, but the grid has to be told: it focuses the same record and
      // scrolls it into the middle.
      grid->FocusDataIndex(ds->CurrentIndex());
      TzefTableViewSelectionHelper::CenterRecord(*grid);
    }
  return found;
}

// ---- layout ---------------------------------------------------------------------------------

void TzefuiDBClientProperties::GetParameters(TzefuiModuleParameters *AParameters)
{
  TzefuiClientProperties::GetParameters(AParameters);
  auto *p = dynamic_cast<TzefuiDBClientModuleParameters *>(AParameters);
  if (!p || !UIForm())
    return;
  // The object may already hold a layout; without clearing, the columns would be listed twice.
  p->Columns().Clear();
  p->TableView().Clear();
  p->DataSegments().Clear();
  for (TzefGrid *grid : UIForm()->findChildren<TzefGrid *>()) {
    QHeaderView *h = grid->View()->horizontalHeader();
    const QList<int> groups = grid->Model()->GroupColumns();
    const QList<TzefGridSortItem> &sort = grid->SortItems();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      const TzefGridColumn &col = grid->Column(i);
      TzefuiMPColumn *item = p->Columns().AddItem();
      item->FName = ColumnKey(*grid, col);
      // A hidden column has no width in the view, so its own Width is stored and it comes back as
      // wide as before.
      item->FWidth = col.Visible && grid->View()->columnWidth(i) > 0 ? grid->View()->columnWidth(i) : col.Width;
      // indexOf gives -1 for a column that is not grouped, which ApplyParameters reads as no
      // grouping.
      item->FGroupIndex = int32_t(groups.indexOf(i));
      item->FVisible = col.Visible;
      item->FSortIndex = -1;
      item->FSortOrder = TzefSortOrder::soNone;
      // With a sort by DATE and then NAME, DATE gets index 0, NAME gets 1 and the other columns
      // keep -1.
      for (int k = 0; k < sort.size(); ++k)
        if (sort[k].Column == i) {
          item->FSortIndex = k;
          item->FSortOrder = sort[k].Order;
        }
      // The position on the screen after the user has dragged columns, not the column's number in
      // the grid.
      item->FColumnIndex = h->visualIndex(i);
    }
    // View settings are found again by the grid's name, so an unnamed grid has only its columns
    // stored.
    if (grid->objectName().isEmpty())
      continue;
    TzefuiMPTablaview *view = p->TableView().AddItem();
    view->FName = grid->objectName();
    view->FGridLines = grid->View()->showGrid() ? TcxGridLines::glBoth : TcxGridLines::glNone;
    view->FColumnsAutoWidth = TzefuiGridOperationHelper::ColumnAutoWidth(*grid);
    view->FInvertSelect = TzefuiGridOperationHelper::InvertSelect(*grid);
    view->FIndicator = !grid->View()->verticalHeader()->isHidden();
    view->FHeader = !h->isHidden();
    view->FGroupByBox = grid->GroupPanelVisible();
    view->FPreview = false;
    view->FFooter = grid->FooterVisible();
    view->FFiltering = grid->FilterRowVisible();
  }
  TzefDatabaseController *c = Controller();
  for (int i = 0; i < FDataSegments->Count(); ++i) {
    TzefuiDataSegment *s = FDataSegments->GetItem(i);
    TzefuiMPDataSegment *item = p->DataSegments().AddItem();
    auto *q = dynamic_cast<TzefQuery *>(s->DataSet());
    // Only queries have an ORDER BY to ask for; other data sets, or a missing controller, store an
    // empty text.
    item->FOrderSQL = q && c ? c->GetOrderBy(q) : QString();
    item->FLocalSearch = s->SearchProperties().LocalSearch();
    item->FSearchFieldName = s->SearchProperties().SearchFieldName();
    item->FSearchOperator = s->SearchProperties().SearchOperator();
    item->FDocSort = s->DocManagerInfo.DocSort;
    item->FDocSortDirection = s->DocManagerInfo.DocSortDirection;
  }
}

// Runs in several steps: widths and visibility first, then view options and segment settings, then
// column order, and last sorting and grouping. DoLoaded calls it again once the data sets are
// open, so it must give the same result when repeated.
void TzefuiDBClientProperties::ApplyParameters(TzefuiModuleParameters *AParameters)
{
  TzefuiClientProperties::ApplyParameters(AParameters);
  auto *p = dynamic_cast<TzefuiDBClientModuleParameters *>(AParameters);
  if (!p || !UIForm())
    return;
  const QList<TzefGrid *> grids = UIForm()->findChildren<TzefGrid *>();
  // Painting stays off until the last loop, so the steps in between do not flicker.
  for (TzefGrid *grid : grids)
    grid->View()->setUpdatesEnabled(false);
  struct TPlaced
  {
    TzefGrid *Grid;
    int Column;
    TzefSortOrder Order;
  };
  // QMap goes through its keys in sorted order, so filling these maps already sorts the columns by
  // stored index.
  QMap<QString, TPlaced> byColumnIndex, bySortIndex;
  QMap<TzefGrid *, QMap<QString, int>> groups;
  for (int k = 0; k < p->Columns().Count(); ++k) {
    const TzefuiMPColumn *item = p->Columns().Item(k);
    for (TzefGrid *grid : grids)
      for (int i = 0; i < grid->ColumnCount(); ++i) {
        TzefGridColumn &col = grid->Column(i);
        if (ColumnKey(*grid, col) != item->FName)
          continue;
        // Widths of 0 or less and of 2000 or more are ignored, and the column keeps the width it
        // has.
        if (item->FWidth > 0 && item->FWidth < 2000) {
          col.Width = item->FWidth;
          grid->View()->setColumnWidth(i, item->FWidth);
        }
        col.Visible = item->FVisible;
        // Within one grid the key is the level alone, so if two stored columns claim the same
        // level, the later one wins.
        if (item->FGroupIndex >= 0)
          groups[grid][Key5(item->FGroupIndex)] = i;
        // The item number after the bar keeps equal indexes apart: the first columns of two grids
        // may become 00000|0 and 00000|7, where 00000 alone would lose one of them.
        byColumnIndex.insert(Key5(item->FColumnIndex) + u'|' + QString::number(k), {grid, i, item->FSortOrder});
        if (item->FSortOrder != TzefSortOrder::soNone)
          bySortIndex.insert(Key5(item->FSortIndex) + u'|' + QString::number(k), {grid, i, item->FSortOrder});
      }
  }
  // The grids take over the new visibility before headers and positions are touched.
  for (TzefGrid *grid : grids)
    grid->ColumnsChanged();
  for (int k = 0; k < p->TableView().Count(); ++k) {
    const TzefuiMPTablaview *item = p->TableView().Item(k);
    for (TzefGrid *grid : grids)
      if (grid->objectName() == item->FName) {
        grid->View()->setShowGrid(item->FGridLines != TcxGridLines::glNone);
        TzefuiGridOperationHelper::SetColumnAutoWidth(*grid, item->FColumnsAutoWidth);
        grid->View()->verticalHeader()->setVisible(item->FIndicator);
        grid->View()->horizontalHeader()->setVisible(item->FHeader);
        grid->SetGroupPanelVisible(item->FGroupByBox);
        grid->SetFooterVisible(item->FFooter);
        TzefuiGridOperationHelper::SetInvertSelect(*grid, item->FInvertSelect);
        grid->SetFilterRowVisible(item->FFiltering);
      }
  }
  // Matched by position up to the shorter list, so segments added since the layout was stored keep
  // their defaults.
  for (int k = 0; k < p->DataSegments().Count() && k < FDataSegments->Count(); ++k) {
    const TzefuiMPDataSegment *item = p->DataSegments().Item(k);
    TzefuiDataSegment *s = FDataSegments->GetItem(k);
    s->OrderSQL = item->FOrderSQL;
    s->SearchProperties().SetLocalSearch(item->FLocalSearch);
    // A field that is no longer offered is dropped, and the segment stays with its current search
    // field.
    if (s->SearchProperties().SearchFields().GetItemByName(item->FSearchFieldName))
      s->SearchProperties().SetSearchFieldName(item->FSearchFieldName);
    s->SearchProperties().SetSearchOperator(item->FSearchOperator);
    s->DocManagerInfo.DocSort = std::max<int32_t>(1, item->FDocSort);
    s->DocManagerInfo.DocSortDirection = item->FDocSortDirection;
  }
  // Positions and sort indexes in the order of the stored indexes.
  QMap<TzefGrid *, int> nextPosition;
  for (const TPlaced &c : std::as_const(byColumnIndex)) {
    QHeaderView *h = c.Grid->View()->horizontalHeader();
    // Positions are counted anew for each grid, so gaps close: stored indexes 0, 2 and 5 become 0,
    // 1 and 2.
    const int target = nextPosition[c.Grid]++;
    // Filled from the left, so placed columns are not moved again. For A B C with stored order C A
    // B, C moves from 2 to 0, and A and B are then already in place. The count test passes over
    // targets the header does not have yet.
    if (h->visualIndex(c.Column) != target && target < h->count())
      h->moveSection(h->visualIndex(c.Column), target);
  }
  // Sorting and grouping need the rows; before the data sets open they wait for the
  // second pass that loading makes.
  QMap<TzefGrid *, QList<TzefGridSortItem>> sorts;
  for (const TPlaced &c : std::as_const(bySortIndex))
    sorts[c.Grid].append({c.Column, c.Order});
  for (TzefGrid *grid : grids) {
    if (grid->DataSet() && grid->DataSet()->Active()) {
      // Sorting comes before grouping, and a grid without stored sort or groups is left as it is.
      if (sorts.contains(grid))
        grid->SetSort(sorts[grid]);
      // values() follows the padded level keys, so the outermost group comes first.
      if (groups.contains(grid))
        grid->GroupByColumns(groups[grid].values());
    }
    // A sort in grid mode reads the rows again, which resets the view's sections.
    for (int i = 0; i < grid->ColumnCount(); ++i)
      if (grid->Column(i).Visible)
        grid->View()->setColumnWidth(i, grid->Column(i).Width);
    grid->View()->setUpdatesEnabled(true);
  }
}

// ---- the form -----------------------------------------------------------------------------

Tzefui_frm_BASEDBCLIENT::Tzefui_frm_BASEDBCLIENT(QWidget *AOwner, std::unique_ptr<TzefuiDBClientProperties> AProperties)
    : Tzefui_frm_BASECLIENT(AOwner, PropertiesOrDefault(std::move(AProperties), this))
{
  // The properties have read the switch by now; clearing it here keeps a window made by a derived
  // constructor from becoming a picker too.
  ZefuiNextSelectionMode = false;
}

Tzefui_frm_BASEDBCLIENT::~Tzefui_frm_BASEDBCLIENT()
{
  // The layout is saved while the grids still show their data; then the data module goes
  // before the grids that point into it.
  try {
    // Exceptions are swallowed because one leaving a destructor would end the program; losing the
    // layout is the smaller harm.
    BeforeDestruction();
  } catch (...) {
  }
  if (TzefuiDBClientProperties *p = DBProperties())
    p->ReleaseDataModule();
}

void Tzefui_frm_BASEDBCLIENT::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  Tzefui_frm_BASECLIENT::ChildKeyDown(AKey, AShift, AHandled);
  TzefuiDBClientProperties *p = DBProperties();
  TzefuiDataSegment *s = p->ActiveDataSegment();
  TzefBarSearchEdit *box = p->SearchEdit();
  QWidget *focus = QApplication::focusWidget();
  // A typed character starts a search only when the segment has search fields and the focus is
  // neither in the search box nor in another editor, where the key belongs to the text.
  if (IsSearchKey(AKey, AShift) && box && box->SearchProperties().SearchFields().Count() > 0 &&
      !(focus && (box->isAncestorOf(focus) || IsTextEditor(focus)))) {
    AHandled = true;
    if (box->isHidden()) {
      box->hide();
      box->show();
    }
    box->EditControl()->setFocus();
    // The key is posted, not sent, so it arrives after the focus change and the first character is
    // not lost. Qt frees the event after delivery.
    QCoreApplication::postEvent(box->EditControl(),
                                new QKeyEvent(QEvent::KeyPress, AKey, AShift, KeyText(AKey, AShift)));
    return;
  }
  if (!s)
    return;
  // A missing or disabled action leaves AHandled untouched, so the key can still be used
  // elsewhere.
  auto run = [&](QAction *AAction) {
    if (AAction && AAction->isEnabled()) {
      AHandled = true;
      AAction->trigger();
    }
  };
  switch (AKey) {
  case Qt::Key_Insert:
    run(s->Action_Insert);
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (IsTextEditor(focus))
      break; // Enter in an editor (the search box, the filter row) is the editor's own
    // Enter edits in a normal window and also in a multi-select picker; in a single-select picker
    // it takes the focused row and closes.
    if (!p->SelectionMode() || p->MultiSelect()) {
      run(s->Action_Edit);
    } else {
      AHandled = true;
      p->CloseWithSelection();
    }
    break;
  case Qt::Key_Delete:
    // In an editor Delete removes text, so it must not reach the record.
    if (!IsTextEditor(focus))
      run(s->Action_Delete);
    break;
  default:
    break;
  }
}

void Tzefui_frm_BASEDBCLIENT::GridDoubleClick(TzefuiDataSegment *ASegment, const QModelIndex &AIndex)
{
  (void)ASegment;
  TzefGrid *grid = ASegment ? ASegment->Grid() : nullptr;
  // Clicks beside the rows and on group headings are ignored, since no record lies under them.
  if (!AIndex.isValid() || !grid || grid->Model()->IsGroupRow(AIndex.row()))
    return;
  TzefuiDBClientProperties *p = DBProperties();
  // In a picker a double click ends the selection, with several rows allowed as well;
  // FillSelectionResult then returns the checked rows.
  if (p->SelectionMode()) {
    p->CloseWithSelection();
    return;
  }
  // The action comes from the active segment; ASegment served only to find the grid and test the
  // row.
  if (TzefuiDataSegment *s = p->ActiveDataSegment(); s && s->Action_Edit && s->Action_Edit->isEnabled())
    s->Action_Edit->trigger();
}

bool Tzefui_frm_BASEDBCLIENT::LocateModuleRecord(const QString &AFieldNames, const Variant &AValues)
{
  return DBProperties()->LocateRecord(AFieldNames, AValues);
}

void Tzefui_frm_BASEDBCLIENT::SetupSelection(const QString &AResultFields, bool AMultiSelect,
                                             const Variant &ADefaultSelection)
{
  DBProperties()->SetupSelection(AResultFields, AMultiSelect, ADefaultSelection);
}

bool Tzefui_frm_BASEDBCLIENT::CreateDirectMode(const QString &AModuleName, const QString &ADataSegmentName,
                                               TzefuiEditDirectMode ADirectMode, const QString &AFilter)
{
  return CreateDirectMode(AModuleName, ADataSegmentName, ADirectMode, AFilter, {}, {});
}

// Makes a list window only to edit or insert one record through its segment, without showing it
// here. The window belongs to this call and is freed on return or on an exception. AFilter and the
// parameters count only for edmEdit; other modes insert.
bool Tzefui_frm_BASEDBCLIENT::CreateDirectMode(const QString &AModuleName, const QString &ADataSegmentName,
                                               TzefuiEditDirectMode ADirectMode, const QString &AFilter,
                                               const QStringList &AParamNames, const QList<Variant> &AParamValues)
{
  auto *info = dynamic_cast<TzefuiModuleInfo *>(zefuiModules().GetItemByName(AModuleName));
  if (!info)
    ZEF_RAISE(EZefuiException, QString::fromUtf8(SZefuiFormClassNotRegistered).arg(AModuleName));
  ZefuiCheckModuleExecuteRight(*info);
  std::unique_ptr<QWidget> widget = info->ModuleClass.Create();
  auto *form = qobject_cast<Tzefui_frm_BASEDBCLIENT *>(widget.get());
  if (!form)
    ZEF_RAISE(EZefuiException, QStringLiteral("\"%1\" is not a list window").arg(AModuleName));
  TzefuiDBClientProperties *p = form->DBProperties();
  // Set before the segment is looked up and used, so the edit below already runs in direct mode.
  p->SetDirectMode(true);
  TzefuiDataSegment *s = p->DataSegments().GetItemByName(ADataSegmentName);
  if (!s)
    ZEF_RAISE(EZefuiException, QStringLiteral("Data segment \"%1\" not found").arg(ADataSegmentName));
  if (ADirectMode == TzefuiEditDirectMode::edmEdit) {
    if (!AFilter.isEmpty())
      if (auto *q = dynamic_cast<TzefQuery *>(s->DataSet())) {
        // The query is closed before its text changes. For a TzefFiredacQuery the common condition
        // is emptied and the filter set on its own; other queries get a new WHERE in their SQL.
        q->Close();
        if (auto *fq = dynamic_cast<TzefFiredacQuery *>(q)) {
          fq->SetCommonWhere(QString());
          fq->SetFilterSQL(AFilter);
        } else {
          q->SetSQL(TZefSelectParser::SetWhere(q->SQL(), AFilter));
        }
        // Names and values are paired by position, and the surplus of the longer list is ignored:
        // three names with two values set two parameters. They are set after the filter that uses
        // them and before opening.
        for (int i = 0; i < AParamNames.size() && i < AParamValues.size(); ++i)
          q->SetParamValue(AParamNames[i], AParamValues[i]);
        q->Open();
      }
    // Without a record there is nothing to edit, which is an error for the caller; the data set
    // may also be empty when no filter was given.
    if (!s->DataSet() || !s->DataSet()->Active() || s->DataSet()->IsEmpty())
      ZEF_RAISE(EZefuiException, U(KDirectNotFound));
    // The actions are brought up to date with the record just loaded before the edit starts.
    s->ValidateActions();
    s->Edit(false);
  } else {
    s->ValidateActions();
    s->Insert(false);
  }
  // Read before the window is freed; true tells the caller that data was changed and its own view
  // needs a refresh.
  return s->Modified;
}

} // namespace zef
