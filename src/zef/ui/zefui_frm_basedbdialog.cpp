/*
 * Drives a data dialog from the first registered data set to its close. AddDataSet collects the
 * data sets, takes the first one as the main one and starts the transaction that the later steps
 * share. When the dialog closes, CloseQuery reads the dialog result and either asks and posts
 * through PostDataSets, or cancels through CancelAndRollbackDataSets. Posting checks required
 * fields before it stores anything and then commits; cancelling undoes pending edits before it
 * rolls back. The starting state records whether the dialog began with a new record, which decides
 * how the local data is repaired after a rollback.
 */
#include "zefui_frm_basedbdialog.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefquery.h"
#include "zefrequiredfields.h"

#include <QApplication>
#include <algorithm>

namespace zef {

TzefuiDialogMode ZefuiNextDialogMode = TzefuiDialogMode::dmEdit;
QObject *ZefuiNextDataModule = nullptr;

ZEF_RTTI_DEFINE_CLASS(TzefuiDBDialogProperties, "zef.ui.basedbdialog") {}

namespace {
bool IsEditState(const TzefDataSet *ADataSet)
{
  return ADataSet && (ADataSet->State() == TDataSetState::dsEdit || ADataSet->State() == TDataSetState::dsInsert);
}
} // namespace

// The initialisers copy the two hand-over globals before the body resets them, so the next dialog
// cannot inherit this one's mode or data module.
TzefuiDBDialogProperties::TzefuiDBDialogProperties(Tzefui_frm_BASE *AOwner)
    : TzefuiDialogProperties(AOwner), FDialogMode(ZefuiNextDialogMode), FDataModule(ZefuiNextDataModule)
{
  ZefuiNextDialogMode = TzefuiDialogMode::dmView;
  ZefuiNextDataModule = nullptr;
}

void TzefuiDBDialogProperties::SetDBOptions(TzefuiDBOptions AValue)
{
  // Locked once the form is loaded and the lock is on.
  if (UIForm() && UIForm()->IsLoaded() && DBOptionsActive)
    return;
  FDBOptions = AValue;
}

// Needs both edit mode and a main data set in dsEdit or dsInsert; with no data set registered it
// is false.
bool TzefuiDBDialogProperties::MainDataEditing() const
{
  return FDialogMode == TzefuiDialogMode::dmEdit && IsEditState(MainDataset());
}

// Setting the same state again is ignored, so the change event fires once per real change.
void TzefuiDBDialogProperties::SetStartingDBState(TDataSetState AValue)
{
  if (AValue == FStartingDBState)
    return;
  FStartingDBState = AValue;
  if (OnStartingDBStateChange)
    OnStartingDBStateChange(this);
}

TzefDatabaseController *TzefuiDBDialogProperties::Controller() const
{
  return DatabaseController ? DatabaseController : TZefDBControllers::Instance().MainController();
}

TzefDatabaseController *TzefuiDBDialogProperties::TransactionController() const
{
  // The transaction is ended by the controller it was taken from.
  return FTransactionController ? FTransactionController : Controller();
}

void TzefuiDBDialogProperties::AddDataSet(TzefDataSet *ADataSet, int APoz)
{
  // Null and already registered data sets are ignored, so no data set is posted or cancelled
  // twice.
  if (!ADataSet || std::find(FDataSets.begin(), FDataSets.end(), ADataSet) != FDataSets.end())
    return;
  // A negative or too large position appends. With two data sets registered, position 0 makes the
  // new one the main data set, 2 puts it last, and 5 is appended.
  if (APoz < 0 || size_t(APoz) > FDataSets.size())
    FDataSets.push_back(ADataSet);
  else
    FDataSets.insert(FDataSets.begin() + APoz, ADataSet);
  // Runs until a transaction has been found, and looks at the main data set, not at the one just
  // added. While the main data set is not a TzefQuery, no transaction is taken; a later call tries
  // again. Once taken, the transaction stays even if another data set moves to the front.
  if (!FTransaction)
    if (auto *query = dynamic_cast<TzefQuery *>(MainDataset())) {
      TzefDatabaseController *c = query->DatabaseController ? query->DatabaseController : Controller();
      if (c) {
        // A query without a transaction of its own writes in the connection's default
        // one, so that is the one this dialog must hold open and end.
        FTransaction = c->GetQueryTransaction(query, true);
        if (!FTransaction)
          FTransaction = c->DefaultTransaction();
        if (FTransaction) {
          FTransactionController = c;
          // The result of the start is kept because commit and rollback hand it back to the
          // controller.
          FTransactionStarted = c->StartTransaction(FTransaction);
        }
      }
    }
}

void TzefuiDBDialogProperties::_AddDataSet(TzefDataSet *ADataSet, int APoz)
{
  // The event follows even when AddDataSet ignored its argument.
  AddDataSet(ADataSet, APoz);
  if (OnAfterAddDataSets)
    OnAfterAddDataSets(UIForm());
}

TzefDataSet *TzefuiDBDialogProperties::GetDataSet(const QString &AName) const
{
  // Names match without regard to case, and the first match in list order wins.
  for (auto *ds : FDataSets)
    if (ds->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return ds;
  return nullptr;
}

bool TzefuiDBDialogProperties::PostQuestion()
{
  if (!FDBOptions.Contains(TzefuiDBOption::dudQuestionOnPost))
    return true;
  // A dialog that stored its data itself (a save-and-close button) has nothing left to
  // post: its close does not ask a second time.
  if (!FDataSets.empty() &&
      std::none_of(FDataSets.begin(), FDataSets.end(), [](const TzefDataSet *ADS) { return ADS->IsEditing(); }))
    return true;
  // The handler receives the default text by reference and may replace it before the user sees it.
  QString question = QStringLiteral("Valóban rögzíti az adatokat?");
  if (OnPostQuestion)
    OnPostQuestion(this, question);
  return AskYesNo(question);
}

// Returns the name of the first required field that is still null, or an empty string when nothing
// is missing.
QString TzefuiDBDialogProperties::CheckRequired(TzefDataSet *ADataSet) const
{
  if (auto *c = Controller())
    return c->CheckRequiredFields(ADataSet, false);
  // The controller's check, for data that has none (memory tables).
  for (int i = 0; i < ADataSet->FieldCount(); ++i) {
    TzefField &f = ADataSet->Fields(i);
    if (f.Required && !f.ReadOnly && f.IsDataField() && f.IsNull())
      return f.FieldName();
  }
  return QString();
}

bool TzefuiDBDialogProperties::InternalPostDataSets()
{
  // This pass checks all data sets before the next loop posts any, so a missing field in the
  // second one leaves the first unposted as well. OnBeforePost runs ahead of the check, which lets
  // a handler fill required fields in time.
  for (auto *ds : FDataSets) {
    if (OnBeforePost)
      OnBeforePost(UIForm(), ds);
    if (IsEditState(ds)) {
      const QString text = CheckRequired(ds);
      if (!text.isEmpty()) {
        if (OnRequiredError)
          OnRequiredError(UIForm(), ds, text);
        // The user is told which field is missing and finds its editor focused.
        TzefRequiredFields::RefuseEmptyField(UIForm(), ds, text);
        return false;
      }
    }
  }
  for (auto *ds : FDataSets)
    if (IsEditState(ds))
      ds->Post();
  for (auto *ds : FDataSets)
    if (OnAfterPost)
      OnAfterPost(UIForm(), ds);
  if (OnSendDialogEvent)
    OnSendDialogEvent(this);
  return true;
}

bool TzefuiDBDialogProperties::PostDataSets(TzefDBPostMode APostMode)
{
  // A refused post ends here, before any commit, and the data sets stay in their edit states.
  if (!InternalPostDataSets())
    return false;
  for (auto *ds : FDataSets) {
    if (OnBeforeCommit)
      OnBeforeCommit(UIForm(), ds);
    if (FDBOptions.Contains(TzefuiDBOption::dudAutoTransaction)) {
      // This sits inside the loop over the data sets; the active check keeps a later pass from
      // committing a transaction that an earlier pass has ended.
      if (FTransaction)
        if (auto *c = TransactionController(); c && c->IsTransactionActive(FTransaction))
          c->CommitTransaction(FTransaction, FTransactionStarted);
      if (OnAfterCommit)
        OnAfterCommit(UIForm(), ds);
      if (FDBOptions.Contains(TzefuiDBOption::dudRefreshAfterCommit) && ds->Active())
        ds->RefreshRecord();
    }
  }
  // The main data set can be reopened for the next record once the loop is through. The starting
  // state follows it, so that a later rollback knows whether it deals with a new or an existing
  // record.
  if (auto *main = MainDataset()) {
    if (APostMode == TzefDBPostMode::dpmNew) {
      main->Insert();
      SetStartingDBState(TDataSetState::dsInsert);
    } else if (APostMode == TzefDBPostMode::dpmEdit) {
      main->Edit();
      SetStartingDBState(TDataSetState::dsEdit);
    }
  }
  return true;
}

void TzefuiDBDialogProperties::CancelDataSets()
{
  // Goes from last to first, the reverse of posting, so the main data set is cancelled after the
  // others.
  for (auto it = FDataSets.rbegin(); it != FDataSets.rend(); ++it) {
    if (OnBeforeCancel)
      OnBeforeCancel(UIForm(), *it);
    if (IsEditState(*it))
      (*it)->Cancel();
    if (OnAfterCancel)
      OnAfterCancel(UIForm(), *it);
  }
}

void TzefuiDBDialogProperties::RefreshAfterRollback(TzefDataSet *ADataSet)
{
  if (!FDBOptions.Contains(TzefuiDBOption::dudRefreshAfterRollback) || !ADataSet || !ADataSet->Active())
    return;
  // The handler may switch to a full refresh; without one, the current record alone is reread.
  TzefRefreshMethod method = TzefRefreshMethod::rmRecord;
  if (OnGetRollbackRefreshMethod)
    OnGetRollbackRefreshMethod(this, ADataSet, method);
  if (method == TzefRefreshMethod::rmRecord)
    ADataSet->RefreshRecord();
  else
    ADataSet->Refresh();
}

void TzefuiDBDialogProperties::CancelAndRollbackDataSets()
{
  // Must be read before CancelDataSets, because cancelling takes the main data set out of its edit
  // state.
  const TDataSetState remembered = MainDataset() ? MainDataset()->State() : TDataSetState::dsBrowse;
  CancelDataSets();
  if (!FDBOptions.Contains(TzefuiDBOption::dudAutoTransaction))
    return;
  bool handled = false;
  TzefDatabaseController *c = TransactionController();
  for (auto *ds : FDataSets) {
    // The rollback happens in one pass at most; the other data sets take the else branch and are
    // refreshed. Example: a dialog started with dsInsert, its record was posted, and the main data
    // set is now in dsBrowse. The remembered state is then not dsInsert while the starting state
    // is, so the row is removed locally. If the main data set was still in dsInsert, the cancel
    // has already dropped the row and nothing is repaired here.
    if (!handled && FTransaction && c && c->IsTransactionActive(FTransaction)) {
      if (OnBeforeRollback)
        OnBeforeRollback(UIForm());
      c->RollbackTransaction(FTransaction, FTransactionStarted);
      handled = true;
      if (remembered != TDataSetState::dsInsert) {
        if (FStartingDBState == TDataSetState::dsInsert) {
          // The record posted inside the rolled-back transaction is gone on the server.
          if (ds->Active() && !ds->IsEmpty())
            ds->DeleteRecordLocal();
        } else {
          RefreshAfterRollback(ds);
        }
      }
      if (OnAfterRollback)
        OnAfterRollback(UIForm());
    } else {
      RefreshAfterRollback(ds);
    }
  }
}

bool TzefuiDBDialogProperties::AnyDataSetModified() const
{
  for (auto *ds : FDataSets)
    if (IsEditState(ds) && ds->Modified())
      return true;
  return false;
}

// A null data set skips the state check, leaving the mode and the dialog result to decide. Result
// 0 passes too, since it is the value while no result has been set.
bool TzefuiDBDialogProperties::IsDataChangeEventEnabled(TzefDataSet *ADataSet) const
{
  if (QCoreApplication::closingDown() || FDialogMode != TzefuiDialogMode::dmEdit)
    return false;
  if (ADataSet && !IsEditState(ADataSet))
    return false;
  const int r = UIForm() ? UIForm()->result() : 0;
  // OK, Yes, Continue(11), All, Yes to all are the positive results.
  if (r != 0 && r != 1 && r != 6 && r != 11 && r != 12 && r != 14)
    return false;
  return true;
}

void TzefuiDBDialogProperties::DoLoaded()
{
  // The base class loads first, then the mode handler runs, and view mode locks the controls last.
  TzefuiDialogProperties::DoLoaded();
  if (OnSetDialogMode)
    OnSetDialogMode(this, FDialogMode);
  if (FDialogMode == TzefuiDialogMode::dmView)
    ReadOnlyControls(DockableControl);
}

Tzefui_frm_BASEDBDIALOG::Tzefui_frm_BASEDBDIALOG(QWidget *AOwner)
    : Tzefui_frm_BASEDIALOG(AOwner, std::make_unique<TzefuiDBDialogProperties>(this))
{
}

void Tzefui_frm_BASEDBDIALOG::DoShow()
{
  Tzefui_frm_BASEDIALOG::DoShow();
  // Required editors are marked in edit mode alone, as a view dialog posts nothing.
  if (DBProperties()->DialogMode() == TzefuiDialogMode::dmEdit)
    TzefRequiredFields::ScanControl(this);
}

void Tzefui_frm_BASEDBDIALOG::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  // The base class sees the key first; F10 closes the dialog only if nothing there has handled it.
  Tzefui_frm_BASEDIALOG::ChildKeyDown(AKey, AShift, AHandled);
  if (AKey == Qt::Key_F10 && !AHandled) {
    AHandled = true;
    done(1); // OK: the post runs in CloseQuery
  }
}

void Tzefui_frm_BASEDBDIALOG::CancelData() { DBProperties()->CancelAndRollbackDataSets(); }

bool Tzefui_frm_BASEDBDIALOG::PostData() { return DBProperties()->PostDataSets(TzefDBPostMode::dpmNone); }

void Tzefui_frm_BASEDBDIALOG::AfterCommit()
{
  // After a commit the inserted record exists on the server. A later rollback must therefore
  // refresh it instead of deleting it locally, which is what the change to dsEdit brings about.
  if (DBProperties()->StartingDBState() == TDataSetState::dsInsert)
    DBProperties()->SetStartingDBState(TDataSetState::dsEdit);
}

bool Tzefui_frm_BASEDBDIALOG::CloseQuery()
{
  auto *p = DBProperties();
  // The data dialog asks its own questions; the plain close question stays off meanwhile.
  const bool hadQuestion = p->Options.Contains(TzefuiOption::doQuestionOnClose);
  p->Options.Exclude(TzefuiOption::doQuestionOnClose);
  bool base = false;
  // The option is restored on both the normal and the exception path; otherwise a failing base
  // close would leave the question off for good.
  try {
    base = Tzefui_frm_BASEDIALOG::CloseQuery();
  } catch (...) {
    if (hadQuestion)
      p->Options.Include(TzefuiOption::doQuestionOnClose);
    throw;
  }
  if (hadQuestion)
    p->Options.Include(TzefuiOption::doQuestionOnClose);
  if (!base)
    return false;
  const int r = result();
  // These two results close the dialog without posting or cancelling.
  if (r == 0 || r == 3)
    return true;
  // Returning false keeps the dialog open, either because the user declined the question or
  // because a required field is empty.
  if (r == 1)
    return p->PostQuestion() ? PostData() : false;
  // The question appears only if some data set in an edit state was modified; declining it leaves
  // the edits and the transaction as they are.
  if (p->DBOptions().Contains(TzefuiDBOption::dudQuestionOnCancel) && p->AnyDataSetModified() &&
      !AskYesNo(QStringLiteral("Valóban kilép rögzítés nélkül?")))
    return false;
  CancelData();
  return true;
}

} // namespace zef
