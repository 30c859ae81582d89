/*
 * Splits the dialog into a properties object, which holds the data sets, the transaction and the
 * event hooks, and a form that turns keys and closing into calls on it. A caller sets the mode,
 * constructs the form, and registers data sets with the main one in front. The form's virtual
 * PostData and CancelData are the points where a derived dialog can change what closing does.
 */
#pragma once

// The data-editing dialog: edits the current record of one or more data sets inside one
// update transaction; posts or cancels them in a fixed order, commits or rolls back, asks
// the post and cancel questions, marks the required editors and closes with F10 as OK.

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zefui_frm_basedialog.h"

#include <vector>

namespace zef {

enum class TzefuiDialogMode { dmEdit, dmView };
enum class TzefRefreshMethod { rmFull, rmRecord };
// dudAutoTransaction governs both commit and rollback. Without it, PostDataSets posts but does not
// commit, and the refresh after a commit is skipped too.
enum class TzefuiDBOption { dudAutoTransaction, dudQuestionOnPost, dudQuestionOnCancel, dudRefreshAfterCommit,
                            dudRefreshAfterRollback };
using TzefuiDBOptions = TSet<TzefuiDBOption>;
// Says what the main data set does after a successful post: stay as it is, start a new record, or
// go back into editing.
enum class TzefDBPostMode { dpmNone, dpmNew, dpmEdit };

// The mode and data module for the next data dialog constructed (taken and reset by it).
extern TzefuiDialogMode ZefuiNextDialogMode;
extern QObject *ZefuiNextDataModule;

// The list window's properties keep such handlers as plain pointers and do not own them.
class IzefAfterCommitHandler
{
public:
  virtual ~IzefAfterCommitHandler() = default;
  virtual void AfterCommit() = 0;
};

// Holds the editing logic apart from the form. Data sets, data module and controllers are plain
// pointers that are not owned here, so they must outlive their use by the dialog.
class TzefuiDBDialogProperties : public TzefuiDialogProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiDBDialogProperties, TzefuiDialogProperties)
public:
  explicit TzefuiDBDialogProperties(Tzefui_frm_BASE *AOwner);

  using TDataSetEvent = std::function<void(Tzefui_frm_BASE *, TzefDataSet *)>;
  // Null selects the main controller; a query that names its own controller takes precedence when
  // the transaction is taken.
  TzefDatabaseController *DatabaseController = nullptr;
  TzefuiDBOptions DBOptions() const { return FDBOptions; }
  void SetDBOptions(TzefuiDBOptions AValue);
  // While false, the options may still be changed after loading.
  bool DBOptionsActive = false;
  QPointer<QWidget> DockableControl;

  TDataSetEvent OnBeforePost, OnAfterPost, OnBeforeCancel, OnAfterCancel, OnBeforeCommit, OnAfterCommit;
  std::function<void(Tzefui_frm_BASE *)> OnBeforeRollback, OnAfterRollback, OnAfterAddDataSets;
  // Called with the name of the empty field, before the user is told about it.
  std::function<void(Tzefui_frm_BASE *, TzefDataSet *, const QString &)> OnRequiredError;
  std::function<void(TzefuiDBDialogProperties *, TzefuiDialogMode)> OnSetDialogMode;
  // The last argument arrives as rmRecord and is read back after the call.
  std::function<void(TzefuiDBDialogProperties *, TzefDataSet *, TzefRefreshMethod &)> OnGetRollbackRefreshMethod;
  std::function<void(TzefuiDBDialogProperties *, QString &)> OnPostQuestion;
  std::function<void(TzefuiDBDialogProperties *)> OnSendDialogEvent, OnStartingDBStateChange;

  QObject *DataModule() const { return FDataModule; }
  void SetDataModule(QObject *AValue) { FDataModule = AValue; }
  TzefuiDialogMode DialogMode() const { return FDialogMode; }
  // The main data set is whichever stands first, so inserting at position 0 replaces it.
  TzefDataSet *MainDataset() const { return FDataSets.empty() ? nullptr : FDataSets.front(); }
  bool MainDataEditing() const;
  TDataSetState StartingDBState() const { return FStartingDBState; }
  void SetStartingDBState(TDataSetState AValue);
  int DataSetCount() const { return int(FDataSets.size()); }

  void AddDataSet(TzefDataSet *ADataSet, int APoz = -1);
  void _AddDataSet(TzefDataSet *ADataSet, int APoz = -1);
  TzefDataSet *GetDataSet(const QString &AName) const;
  bool PostQuestion();
  bool InternalPostDataSets();
  bool PostDataSets(TzefDBPostMode APostMode);
  void CancelDataSets();
  void CancelAndRollbackDataSets();
  bool IsDataChangeEventEnabled(TzefDataSet *ADataSet) const;
  bool IsDataChangeEventEnabled() const { return IsDataChangeEventEnabled(MainDataset()); }
  bool AnyDataSetModified() const;
  void DoLoaded() override;
  TzefTransaction *UpdateTransaction() const { return FTransaction; }

private:
  TzefDatabaseController *Controller() const;
  TzefDatabaseController *TransactionController() const;
  QString CheckRequired(TzefDataSet *ADataSet) const;
  void RefreshAfterRollback(TzefDataSet *ADataSet);
  // The order matters: posting runs forwards and cancelling backwards.
  std::vector<TzefDataSet *> FDataSets;
  TzefuiDBOptions FDBOptions;
  TzefuiDialogMode FDialogMode;
  QObject *FDataModule;
  TDataSetState FStartingDBState = TDataSetState::dsBrowse;
  // Stays null until a registered main query supplies a transaction; commit and rollback are
  // skipped while it is null.
  TzefTransaction *FTransaction = nullptr;
  bool FTransactionStarted = false;
  // Kept separately because DatabaseController, or the main controller, may differ from the one
  // that started the transaction.
  TzefDatabaseController *FTransactionController = nullptr;
};

class Tzefui_frm_BASEDBDIALOG : public Tzefui_frm_BASEDIALOG, public IzefAfterCommitHandler
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEDBDIALOG(QWidget *AOwner = nullptr);
  // How data dialogs are made: the mode for this one, then the constructors and Loaded.
  template <class T>
  static std::unique_ptr<T> CreateDialog(QWidget *AOwner, TzefuiDialogMode ADialogMode)
  {
    // Set directly before construction, because any data dialog built in between would take the
    // mode and reset it.
    ZefuiNextDialogMode = ADialogMode;
    return ZefuiCreateForm<T>(AOwner);
  }
  TzefuiDBDialogProperties *DBProperties() const { return ZEFPropertiesAs<TzefuiDBDialogProperties>(); }

  virtual void CancelData();
  virtual bool PostData();
  void AfterCommit() override;
  bool CloseQuery() override;
  void ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled) override;

protected:
  void DoShow() override;
};

} // namespace zef
