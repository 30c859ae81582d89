#pragma once

#include "common/editorvalidation.h"

// The main data module: the program's one connection to its database, the statement
// routines every module runs its SQL through, generators, change events, session values,
// the shell's small lookups, and the filter that turns known database errors into
// Hungarian messages.

#include "businessyear.h"
#include "dm_basedatamodule.h"

#include "common/feladasconfig.h"
#include "zef/common/datetime.h"
#include "zef/common/passwordcoder.h"
#include "zef/common/variant.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAppconfig;
class TDatabaseConfigItem;
class TDatabaseConfiguration;

// Told true after the connection has been opened and false after it has been closed.
using TConnectionHandlerProc = std::function<void(bool AConnected)>;
// A registration; handlers are functions, which cannot be compared, so they are removed by it.
using TConnectionHandlerID = std::uint64_t;

// Rows the shell reads into records (field names are the column names).
struct TConnectedUsers
{
  QString USERNAME, COMPUTER, WINUSER;
  template <class V> void ZefFields(V &v) { v("USERNAME", USERNAME); v("COMPUTER", COMPUTER); v("WINUSER", WINUSER); }
};

struct TNaplo_WhoLock
{
  zef::Variant USER_ID;
  QString LOCK_USER, COMPUTER, WINUSER;
  zef::TDateTime LOCK_START;
  bool OWN = false;
  template <class V> void ZefFields(V &v)
  {
    v("USER_ID", USER_ID); v("LOCK_USER", LOCK_USER); v("COMPUTER", COMPUTER); v("WINUSER", WINUSER);
    v("LOCK_START", LOCK_START); v("OWN", OWN);
  }
};

struct TSelected_TERMEK
{
  int TERMEK_ID = 0, TERMEKCSOPORT_ID = 0;
  QString CIKKSZAM, MEGNEVEZES;
  zef::Variant GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID;
  template <class V> void ZefFields(V &v)
  {
    v("TERMEK_ID", TERMEK_ID); v("TERMEKCSOPORT_ID", TERMEKCSOPORT_ID); v("CIKKSZAM", CIKKSZAM);
    v("MEGNEVEZES", MEGNEVEZES); v("GYKOD_MUNKASZAM_ID", GYKOD_MUNKASZAM_ID);
    v("GYKOD_KOLTSEGHELY_ID", GYKOD_KOLTSEGHELY_ID); v("GYKOD_KOLTSEGVISELO_ID", GYKOD_KOLTSEGVISELO_ID);
  }
};

struct TPartnerFkvsz
{
  zef::Variant FKVSZ_VEVO, FKVSZ_SZALLITO;
  template <class V> void ZefFields(V &v) { v("FKVSZ_VEVO", FKVSZ_VEVO); v("FKVSZ_SZALLITO", FKVSZ_SZALLITO); }
};

// What the exception filter made of an exception nobody handled.
struct TExceptionFilterResult
{
  bool Handled = false;  // true: show Text as an error and stop silently; false: crash report
  QString Text;
  bool IsTriggerException = false;
  QString TriggerException;
  bool Warning = false; // shown with a warning icon: a worded sentence in place of the technical text
};

// The sizes the custom alert windows take on a monitor of the given height.
struct TAlertWindowSizes
{
  int TextFontSize = 8;
  int CaptionFontSize = 10;
  int IconSize = 36;
};

class QAction;

class Tdm_MAIN : public Tdm_BASEDATAMODULE, public IBusinessYear, public IFeladasConfigStore
{
public:
  using Transaction = zef::TzefTransaction *;

  // Sets dm_MAIN when it is still empty.
  explicit Tdm_MAIN(QObject *AParent = nullptr);
  ~Tdm_MAIN() override;

  // ---- components ----
  zef::TzefFBConnection &con_MAIN() const { return *FConnection; }
  zef::TzefFirebirdController &fdc_MAIN() const { return *FController; }
  Transaction tr_MAIN() const { return FTrMain.get(); }
  Transaction tr_CONTROLLER() const { return FController->Transaction(); }
  Transaction tr_READ() const { return FTrRead.get(); }
  zef::TzefSQLCommonParams &cp_MAIN() const { return *FCommonParams; }
  zef::TzefSQLGroupedStore &gs_MAIN() const { return *FStore; }
  zef::TzefDBRefreshManager &rm_MAIN() const { return *FRefreshManager; }

  // ---- where the settings come from (the process-wide objects unless set) ----
  void SetDatabaseConfiguration(TDatabaseConfiguration *AConfig) { FDatabaseConfiguration = AConfig; }
  TDatabaseConfiguration &DatabaseConfiguration() const;
  void SetAppconfig(TAppconfig *AConfig) { FAppconfig = AConfig; }
  TAppconfig &Appconfig() const;

  // ---- connection ----
  // Copies the profile into the connection and opens it; the after-connect sequence runs
  // inside. The open's error goes to ADBConnectError, and the tried profile becomes the
  // active one whether or not the open succeeded. True when the connection is open.
  bool OpenDatabase(int AConfigIndex, QString &ADBConnectError);
  // EORVENAException "%s adatbázis konfiguráció nem található!" for an unknown name.
  bool OpenDatabase(const QString &AConfigName, QString &ADBConnectError);
  // The last open failed because another program holds the database file through its own
  // embedded engine; ADBConnectError then holds SDatabaseInUse.
  bool DatabaseInUse() const { return FDatabaseInUse; }
  static const char *const SDatabaseInUse;
  // Remote refresh off, the connection closed, the handlers told false.
  void CloseDatabase();
  bool Connected() const;
  // The open-file dialog for a database file; a chosen file becomes a new saved profile.
  TDatabaseConfigItem *AddNewDatabase(bool IsDeveloper);
  // Ends the program with exit code 1.
  void AppTerminate();

  int ActiveDatabaseConfigIndex() const { return FActiveDatabaseConfigIndex; }
  const QString &ActiveDatabaseConfigName() const { return FActiveDatabaseConfigName; }
  bool IsTriggerException() const { return FIsTriggerException; }
  const QString &TriggerException() const { return FTriggerException; }
  bool AppTerminated() const { return FAppTerminated; }
  bool NoRecover() const { return FNoRecover; }
  std::uint16_t Max_Year() const { return FMax_Year; }
  void SetMax_Year(std::uint16_t AValue) { FMax_Year = AValue; }
  const QString &DbGensInfo() const { return FDbGensInfo; }

  // ---- hooks the rest of the program (and the tests) fill ----
  // The schema check of the after-connect sequence (the upgrade dialogs); sets
  // ANeedUpdate when the database is newer than the program's scripts.
  std::function<void(bool &ANeedUpdate)> OnSchemaCheck;
  // Opening the user calendar after connect.
  std::function<void()> OnOpenCalendar;
  // The VAT-rate lists per invoice kind, built at the end of every connect.
  std::function<void()> OnAfterConnectCaches;
  // Restarting and ending the program (the application object unless replaced).
  std::function<void(const QStringList &AParams)> OnRestart;
  std::function<void(int AExitCode)> OnExit;

  // Fonts and icon of the custom alert windows: text max(8, H/100), caption 2 more,
  // icon max(36, H/22.5), rounded half to even.
  static TAlertWindowSizes CustomAlertSizes(int AMonitorHeight);
  // The position of an action in a list of actions, -1 when it is not there.
  static int IndexOfAction(const QList<QAction *> &AActions, const QAction *AAction);

  // ---- connection handlers ----
  // An empty handler is ignored (0); a handler registered while connected is called at once.
  TConnectionHandlerID RegisterConnectionHandler(TConnectionHandlerProc AHandler);
  void UnRegisterConnectionHandler(TConnectionHandlerID AHandler);

  // ---- error checks for callers that catch database errors themselves ----
  static bool IsUniqueError(const std::exception &AError);
  static bool IsLockError(const std::exception &AError);
  static bool IsConnectionLostError(const std::exception &AError);
  // The engine's "already opened with engine instance": a second embedded engine (another
  // copy of the program) has the file open.
  static bool IsDatabaseInUseError(const std::exception &AError);
  bool CheckUniqueError(const std::exception &AError, const QString &AMessage);
  bool CheckLockError(const std::exception &AError, const QString &AMessage);

  // ---- the exception filter ----
  // The editor-validation flag the base windows set just before they raise (one flag for
  // the whole program, shared with the dialog bases).
  static void SetEditorValidationFlag() { ::SetEditorValidationFlag(); }
  // What the filter makes of an exception (reads and clears the validation flag).
  static TExceptionFilterResult FilterException(const std::exception &AError);
  // The program's filter: true when it showed the error itself (the caller then stops
  // silently); false leaves the exception to the crash reporter.
  bool HandleApplicationException(const std::exception &AError);

  // ---- connection loss ----
  // A lost connection met by a statement: asks to reconnect (repeatedly on failure);
  // a restored connection restarts the program, giving up ends it with exit code 2.
  // Ignored before the first completed connect. True when the connection was restored.
  bool HandleConnectionLost();

  // ---- statements (named: "Category\name"; direct: the SQL text) ----
  void ExecSQL(const QString &ASQLName, const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
               Transaction ATransAction, bool AAutoTransaction);
  void ExecSQLDirect(const QString &ASQL, const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                     Transaction ATransAction, bool AAutoTransaction);
  void ExecSQL_NPC(const QString &ASQLName, const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                   Transaction ATransAction, bool AAutoTransaction);
  void ExecSQLDirect_NPC(const QString &ASQL, const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                         Transaction ATransAction, bool AAutoTransaction);

  // Data-set results (open, fully read; the caller owns them).
  std::unique_ptr<zef::TzefDataSet> ExecSQLResult(const QString &ASQLName, const QStringList &AParamNames,
                                                  const QList<zef::Variant> &AParamValues, Transaction ATransAction);
  std::unique_ptr<zef::TzefDataSet> ExecSQLResultDirect(const QString &ASQL, const QStringList &AParamNames,
                                                        const QList<zef::Variant> &AParamValues,
                                                        Transaction ATransAction);
  std::unique_ptr<zef::TzefDataSet> ExecSQLResult_NPC(const QString &ASQLName, const QStringList &AParamNames,
                                                      const QList<zef::Variant> &AParamValues,
                                                      Transaction ATransAction);
  std::unique_ptr<zef::TzefDataSet> ExecSQLResultDirect_NPC(const QString &ASQL, const QStringList &AParamNames,
                                                            const QList<zef::Variant> &AParamValues,
                                                            Transaction ATransAction);

  // Variant results: no names = rows affected; "%ROWSAFFECTED%" = [rows affected];
  // else Null (no row), the value / a row array (one row), a [row][column] array.
  zef::Variant ExecSQLResult(const QString &ASQLName, const QStringList &AResultFieldNames,
                             const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                             Transaction ATransAction, bool AAutoTransaction);
  zef::Variant ExecSQLResultDirect(const QString &ASQL, const QStringList &AResultFieldNames,
                                   const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                                   Transaction ATransAction, bool AAutoTransaction);
  zef::Variant ExecSQLResult_NPC(const QString &ASQLName, const QStringList &AResultFieldNames,
                                 const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                                 Transaction ATransAction, bool AAutoTransaction);
  zef::Variant ExecSQLResultDirect_NPC(const QString &ASQL, const QStringList &AResultFieldNames,
                                       const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                                       Transaction ATransAction, bool AAutoTransaction);

  // "execute block as begin" CR CommandTexts CR "end".
  void ExecSQLBlock(const QString &CommandTexts, Transaction ATransaction, bool AutoTransaction);

  // Records, vectors, data sets or scalars filled from a named statement's rows; true when
  // a row came back (see TzefDatabaseController::ExecSQLResultT).
  template <class T>
  bool ExecSQLResultT(const QString &ASQLName, const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                      T &AResult)
  { return ExecSQLResultT(ASQLName, QString(), AParamNames, AParamValues, nullptr, AResult); }
  template <class T>
  bool ExecSQLResultT(const QString &ASQLName, const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                      Transaction ATransaction, T &AResult)
  { return ExecSQLResultT(ASQLName, QString(), AParamNames, AParamValues, ATransaction, AResult); }
  template <class T>
  bool ExecSQLResultT(const QString &ASQLName, const QString &AFieldName, const QStringList &AParamNames,
                      const QList<zef::Variant> &AParamValues, T &AResult)
  { return ExecSQLResultT(ASQLName, AFieldName, AParamNames, AParamValues, nullptr, AResult); }
  template <class T>
  bool ExecSQLResultT(const QString &ASQLName, const QString &AFieldName, const QStringList &AParamNames,
                      const QList<zef::Variant> &AParamValues, Transaction ATransaction, T &AResult)
  {
    zef::CheckResultTarget(AFieldName, AResult);
    std::unique_ptr<zef::TzefDataSet> ds = ExecSQLResult(ASQLName, AParamNames, AParamValues, ATransaction);
    return zef::MapResultRows(*ds, AFieldName, AResult);
  }

  // ---- generators and change events ----
  // gen_id(name, 1); an empty name is GEN_AUTOINC_ID. The name must be a generator of
  // the database (it is spliced into the statement): anything else is refused.
  std::int64_t Gen_ID(const QString &AGeneratorName);
  // The program's own event: local listeners at once, the other workstations through
  // the event table while remote refresh is active.
  void SendEvent(const QString &AEventName);

  // ---- data sets, queries and transactions for callers ----
  // A memory table with the statement's rows; none (and no exception) on any failure.
  std::unique_ptr<zef::TzefMemTable> GetMemDataSource(const QString &SQLStoredName, Transaction ATransaction);
  std::unique_ptr<zef::TzefMemTable> GetMemDataSource(const QString &SQLStoredName, const QStringList &ParamNames,
                                                      const QList<zef::Variant> &ParamValues, Transaction ATransaction);
  std::unique_ptr<zef::TzefMemTable> GetMemDataSource_Direct(const QString &SQLText, Transaction ATransaction);
  std::unique_ptr<zef::TzefMemTable> GetMemDataSource_Direct(const QString &SQLText, const QStringList &ParamNames,
                                                             const QList<zef::Variant> &ParamValues,
                                                             Transaction ATransaction);
  // A query on the module's connection in ATransaction (none: tr_CONTROLLER), which
  // also writes in it.
  std::unique_ptr<zef::TzefFiredacQuery> CreateQuery(Transaction ATransaction);
  std::unique_ptr<zef::TzefTransaction> CreateTransaction(bool ReadOnly);
  void DefineWaitTransaction(Transaction ATransaction);

  // ---- session values (the connection's USER_SESSION context) ----
  void SetUserSessionContext(const QString &AName, const zef::Variant &AValue, Transaction ATransaction);
  // "name=value" lines; an empty value removes the name.
  void UserSessionValue_Set(const QStringList &DataList);
  // True when the name had a value before.
  bool UserSessionValue_Set(const QString &Name, const QString &Value);
  QString UserSessionValue_Get(const QString &Name);
  bool UserSessionValue_Exist(const QString &Name);

  // ---- lookups of the shell ----
  int ConnectedUsers(QString &Names);
  void GetUserLoginMode(const QString &ALoginName, zef::TPasswordEncodeType &ALoginMode, int &AUserID,
                        QString &APassword, bool &ANeedPasswordChange);
  bool VersionHistoryIsDisabled(int AUserID, const QString &AVersion);
  void DisableVersionHistory(int AUserID, const QString &AVersion);
  int GetPrevBusinessYearCount(int AToBusinessYearID);
  bool CheckOnlineSzamlaParams(int ACegID);
  // False (after an error message naming the partner) when another bank-statement
  // identifier row of the current firm has the same identifier and remark fragment.
  bool check_PartnerBankImpAzon(int BankImpAzonID, const QString &BankImpAzon, const QString &Kozlemeny);

  // ---- journal locks ----
  bool Naplo_IsLock(int Id);
  bool Naplo_IsWhoLock(int Id, TNaplo_WhoLock &WhoLock);
  zef::TDateTime Naplo_LockStart(int Id);
  // Takes the lock unless another attached connection holds it; true when this
  // connection holds it afterwards.
  bool Naplo_Lock(int Id);
  void Naplo_UnLock(int Id);

  // ---- login log ----
  void UpdateLoginLog();

  // ---- business year ----
  void SetBusinessYear(int AID, int ACurrencyID, zef::TDateTime ABeginDate, zef::TDateTime AEndDate, bool AClosed);
  void BusinessYearChanged() override;

  // ---- posting configuration store ----
  zef::Variant ReadParameters(int AUzletievID) override;
  zef::Variant ReadArfolyamDiffNaplo(int AUzletievID) override;
  void WriteParameters(int AUzletievID, const QString &AXml) override;

  // ---- after connect ----
  // Index statistics by the application setting.
  void Reindex();

private:
  enum class TCheck { Checked, Unchecked };
  struct HandlerEntry { TConnectionHandlerID ID; TConnectionHandlerProc Proc; };

  void CopyProfile(const TDatabaseConfigItem &AItem);
  void AfterConnect();
  void BeforeDisconnect();
  void AfterDisconnect();
  void CallHandlers(bool AConnected);
  void ClearAdmin();
  bool RemoteRefreshActivate(bool AActivate);

  void Exec(const QString &ASQL, bool ADirect, const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
            Transaction ATransAction, bool AAutoTransaction, TCheck ACheck);
  std::unique_ptr<zef::TzefDataSet> Open(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                         const QList<zef::Variant> &AParamValues, Transaction ATransAction,
                                         TCheck ACheck);
  zef::Variant Result(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                      const QStringList &AParamNames, const QList<zef::Variant> &AParamValues,
                      Transaction ATransAction, bool AAutoTransaction, TCheck ACheck);
  std::unique_ptr<zef::TzefMemTable> MemDataSource(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                                   const QList<zef::Variant> &AParamValues, Transaction ATransaction);
  void SaveAppconfigQuietly();
  // Runs AWork; a lost connection it meets goes to HandleConnectionLost before the error
  // is raised again.
  template <class F> auto Guarded(F &&AWork) -> decltype(AWork());

  std::unique_ptr<zef::TzefFBConnection> FConnection;
  std::unique_ptr<zef::TzefFirebirdController> FController;
  std::unique_ptr<zef::TzefTransaction> FTrMain, FTrRead;
  std::unique_ptr<zef::TzefSQLCommonParams> FCommonParams;
  std::unique_ptr<zef::TzefControllerSQLStoreExecutor> FExecutor;
  std::unique_ptr<zef::TzefSQLGroupedStore> FStore;
  std::unique_ptr<zef::TzefDBRefreshManager> FRefreshManager;

  TDatabaseConfiguration *FDatabaseConfiguration = nullptr;
  TAppconfig *FAppconfig = nullptr;

  int FActiveDatabaseConfigIndex = -1;
  QString FActiveDatabaseConfigName;
  bool FIsTriggerException = false;
  QString FTriggerException;
  bool FAppTerminated = false;
  bool FTryReconnect = false;
  bool FNoRecover = true;
  bool FDatabaseInUse = false;
  bool FInRecovery = false;
  std::vector<HandlerEntry> FConnectionHandlers;
  TConnectionHandlerID FNextHandlerID = 1;
  std::uint16_t FMax_Year = 0;
  QString FDbGensInfo;

};

// The program's main data module (set by the first Tdm_MAIN created).
extern Tdm_MAIN *dm_MAIN;
