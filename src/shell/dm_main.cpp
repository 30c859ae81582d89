/*
 * Owns the connection, controller, transactions and SQL store, and carries statements from callers
 * to the database while dealing with a lost connection on the way. OpenDatabase copies a profile
 * into the connection, opens it and runs AfterConnect, which does the start-up work, tells the
 * connection handlers and turns on the polling for other workstations' events. The public
 * statement methods funnel into a few private ones, and these run inside Guarded, which hands a
 * lost connection to HandleConnectionLost and rethrows. A separate filter turns exceptions into
 * Hungarian text for the user or leaves them unhandled. The rest are small lookups, session
 * values, journal locks and business-year settings built on those statements.
 */
#include "dm_main.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/installationsettings.h"
#include "common/orvenacmdline.h"
#include "zef/common/dialogs.h"
#include "zef/common/systemhelpers.h"
#include "zef/common/zefapplication.h"
#include "zef/database/common_unique.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zefmainrefreshsettings.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

using namespace zef;

// The first module constructed claims this pointer, and its destructor clears it again. Later
// modules leave it alone, so it is also the test for which instance feeds the posting settings
// cache.
Tdm_MAIN *dm_MAIN = nullptr;

namespace {

// Receives the original class name and message of an error when the user was shown different
// wording.
Q_LOGGING_CATEGORY(lcShownErrors, "orvena.errors")

const QString kCRLF = QStringLiteral("\r\n");

// Switches the controller's parameter check off for one call and on again afterwards,
// also when the call fails.
class TNoParamCheck
{
public:
  // The former value is saved even when AActive is false, so the destructor can restore without
  // asking. Because the saved value comes back rather than a fixed true, nesting works: a checked
  // call made inside an unchecked one leaves the check off, and it returns when the outer object
  // ends.
  TNoParamCheck(TzefDatabaseController &AController, bool AActive) : FController(AController), FOld(AController.FCheckParams)
  {
    if (AActive)
      FController.FCheckParams = false;
  }
  ~TNoParamCheck() { FController.FCheckParams = FOld; }
  // A copy would restore the flag a second time, at a moment unrelated to the call it guards.
  TNoParamCheck(const TNoParamCheck &) = delete;
  TNoParamCheck &operator=(const TNoParamCheck &) = delete;

private:
  TzefDatabaseController &FController;
  bool FOld;
};

// A quoted SQL string literal of a text (quotes doubled).
QString QuotedSQL(const QString &AText)
{
  // Doubling keeps a quote inside the text from ending the literal: O'Hara becomes 'O''Hara', and
  // an empty text becomes ''.
  QString s = AText;
  s.replace(u'\'', QStringLiteral("''"));
  return u'\'' + s + u'\'';
}

// The store's handle of a transaction (a plain pointer would pick the store's row-mapping
// overloads).
TzefSQLGroupedStore::Transaction StoreTransaction(TzefTransaction *ATransaction)
{
  return static_cast<TzefSQLGroupedStore::Transaction>(ATransaction);
}

bool IsPlainIdentifier(const QString &AName)
{
  // One letter, then up to 62 letters, digits, underscores or dollar signs, so 63 characters at
  // the longest. GEN_AUTOINC_ID passes; a name holding a space, a quote or a semicolon, or
  // starting with a digit, does not.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
  return re.match(AName).hasMatch();
}

} // namespace

// ---- creation ------------------------------------------------------------------------

Tdm_MAIN::Tdm_MAIN(QObject *AParent) : Tdm_BASEDATAMODULE(AParent)
{
  // The order matters: the controller is built on the connection, and the transactions are made by
  // the controller. The destructor takes them down with the controller last.
  FConnection = std::make_unique<TzefFBConnection>();
  FController = std::make_unique<TzefFirebirdController>(FConnection.get());
  FTrMain = FController->CreateTransaction(QStringLiteral("tr_MAIN"));
  // MemDataSource falls back to this read-only transaction when its caller names none, so filling
  // lookup tables does not touch tr_MAIN.
  FTrRead = FController->CreateTransaction(QStringLiteral("tr_READ"), TzefTransactionKind::tkReadOnly);

  FCommonParams = std::make_unique<TzefSQLCommonParams>();
  TzefSQLParams &p = FCommonParams->Parameters();
  // The parameters exist from the start with null values, so a later lookup by name finds them.
  // BusinessYearChanged relies on this: it uses the result for CURRENT_UZLETIEV_ID without a null
  // check.
  p.Add(QStringLiteral("CURRENT_YEAR"), Variant::Null(), true, true);
  p.Add(QStringLiteral("CURRENT_CEG_ID"), Variant::Null());
  p.Add(QStringLiteral("CURRENTANDPREV_YEAR"), Variant::Null(), true, false);
  p.Add(QStringLiteral("CURRENT_BIZ_YEAR"), Variant::Null());
  p.Add(QStringLiteral("CURRENT_USER_ID"), Variant::Null());
  p.Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant::Null());
  p.Add(QStringLiteral("CURRENT_TELEPHELY_ID"), Variant::Null());

  FExecutor = std::make_unique<TzefControllerSQLStoreExecutor>(FController.get());
  FStore = std::make_unique<TzefSQLGroupedStore>();
  // The store gets its parameters, executor and default transaction before its statements are
  // loaded. It receives plain pointers here, so these objects have to outlive its use.
  FStore->SetCommonParams(FCommonParams.get());
  FStore->SetDatabaseController(FExecutor.get());
  FStore->SetDefaultTransaction(FController->Transaction());
  FStore->LoadBuiltInStatements();

  // A second module in one process (a tool, a test) stands for another workstation.
  FRefreshManager = std::make_unique<TzefDBRefreshManager>(
    zef::RefreshManager(false) ? TzefDBRefreshManager::TScope::Private : TzefDBRefreshManager::TScope::Process);
  FRefreshManager->DatabaseController = FController.get();
  // The settings are given as a function and not as values, so each call reads what Appconfig()
  // holds at that moment. The function captures this module and must not be called after it is
  // gone.
  TzefMainRefreshSettings::Configure(*FRefreshManager, [this] {
    TzefRemoteRefreshSettings s;
    s.RemoteRefresh = Appconfig().RemoteRefresh;
    s.RemoteRefreshPeriod = Appconfig().RemoteRefreshTime;
    return s;
  });

  // Both end the process at once, past the entry's own end: the settings are saved here.
  OnRestart = [this](const QStringList &AParams) {
    SaveAppconfigQuietly();
    TzefApplication::Restart(AParams);
  };
  OnExit = [this](int AExitCode) {
    SaveAppconfigQuietly();
    TzefApplication::Terminate(AExitCode);
  };
  // A check of the other workstations' events that finds the connection gone reports it
  // as every statement does; the hub has stopped polling by then.
  FRefreshManager->OnConnectionLost = [this] { HandleConnectionLost(); };

  // Only the first module connects the process-wide business year and posting settings cache to
  // itself. A second one would otherwise redirect them to its own hub and connection, and leave
  // them dangling when destroyed. The destructor undoes these steps under the same condition.
  if (!dm_MAIN) {
    dm_MAIN = this;
    BusinessYear().SetRefreshManager(FRefreshManager.get());
    TFeladasConfigCache::Instance().SetStore(this);
  }
  // Unlike the block above, this is done for every instance, since each has its own
  // CURRENT_UZLETIEV_ID parameter to keep up to date.
  BusinessYear().RegisterListener(this);
  FTryReconnect = false;
  // Keeps HandleConnectionLost quiet until AfterConnect has done its start-up steps. Before that,
  // a failure is reported through the error text of OpenDatabase, not by a question about
  // reconnecting.
  FNoRecover = true;
}

Tdm_MAIN::~Tdm_MAIN()
{
  // Handlers are dropped first and the connection is closed directly below, not through
  // CloseDatabase, so no handler is told of this disconnect. Their owners may already be gone by
  // now.
  FConnectionHandlers.clear();
  BusinessYear().UnRegisterListener(this);
  if (dm_MAIN == this) {
    BusinessYear().RemoveDBRefreshListner();
    TFeladasConfigCache::Instance().SetStore(nullptr);
    TFeladasConfigCache::Instance().Clear();
    dm_MAIN = nullptr;
  }
  // Destructors are noexcept by default, so an exception leaving this one would end the process.
  // Switching off the polling and closing the connection are therefore each wrapped, and a failure
  // in one does not skip the remaining steps.
  try {
    FRefreshManager->SetRemoteActive(false);
  } catch (...) {
  }
  // The hub, the store and the transactions go while the controller they work with still exists.
  // The connection is closed after the transactions are released, and the controller is freed
  // last.
  FRefreshManager.reset();
  FStore.reset();
  FTrMain.reset();
  FTrRead.reset();
  try {
    FConnection->Close();
  } catch (...) {
  }
  FController.reset();
}

// A configuration set on this module takes precedence over the process-wide one, which lets a
// second module work with settings of its own. Appconfig() follows the same rule.
TDatabaseConfiguration &Tdm_MAIN::DatabaseConfiguration() const
{
  return FDatabaseConfiguration ? *FDatabaseConfiguration : TDatabaseConfiguration::Instance();
}

TAppconfig &Tdm_MAIN::Appconfig() const { return FAppconfig ? *FAppconfig : TAppconfig::Instance(); }

// ---- connection ----------------------------------------------------------------------

bool Tdm_MAIN::Connected() const { return FConnection->Connected(); }

// Only sets parameters; nothing connects until Open is called. An empty driver name becomes FB,
// and the host is trimmed so that stray spaces do not count as a server name. The password is
// decoded only here, on its way into the connection.
void Tdm_MAIN::CopyProfile(const TDatabaseConfigItem &AItem)
{
  TzefFBConnection &c = *FConnection;
  c.SetParam(QStringLiteral("DriverID"), AItem.DriverName().isEmpty() ? QStringLiteral("FB") : AItem.DriverName());
  c.SetParam(QStringLiteral("Database"), AItem.DatabaseName());
  c.SetParam(QStringLiteral("Server"), AItem.Host().trimmed());
  c.SetParam(QStringLiteral("Protocol"), AItem.Protocol);
  c.SetParam(QStringLiteral("Port"), QString::number(AItem.Port()));
  c.SetParam(QStringLiteral("CharacterSet"), AItem.CharSet);
  c.SetParam(QStringLiteral("RoleName"), AItem.Role());
  c.SetParam(QStringLiteral("User_Name"), AItem.UserName());
  c.SetParam(QStringLiteral("Password"), AItem.DecodedPassword());
  c.SetParam(QStringLiteral("ExtendedMetadata"), QStringLiteral("True"));
}

// Returns the state of the connection, not whether everything went well. When Open succeeds but a
// step in AfterConnect raises, the result is true and ADBConnectError holds the message, so the
// two are read separately. Only zef::Exception is turned into text; other exceptions pass to the
// caller.
bool Tdm_MAIN::OpenDatabase(int AConfigIndex, QString &ADBConnectError)
{
  ADBConnectError.clear();
  TDatabaseConfiguration &config = DatabaseConfiguration();
  // An index below zero or past the end gives no item, which is answered with a text and false and
  // leaves a connection that is already open untouched.
  TDatabaseConfigItem *item =
    AConfigIndex >= 0 && AConfigIndex < config.Count() ? config.GetDatabaseConfig(AConfigIndex) : nullptr;
  if (!item) {
    ADBConnectError = QStringLiteral("%1 adatbázis konfiguráció nem található!").arg(AConfigIndex);
    return false;
  }
  const QString name = item->Name();
  FDatabaseInUse = false;
  try {
    // An open database goes through the full CloseDatabase, so the handlers hear of the disconnect
    // before they are told of the new connection. It has to happen before the profile is
    // overwritten.
    if (Connected())
      CloseDatabase();
    CopyProfile(*item);
    FConnection->Open();
    AfterConnect();
  } catch (const zef::Exception &e) {
    // Kept apart from the general text so that callers can tell this case by the flag
    // FDatabaseInUse, which was reset before the attempt.
    FDatabaseInUse = IsDatabaseInUseError(e);
    ADBConnectError = FDatabaseInUse ? QString::fromUtf8(SDatabaseInUse) : e.Message();
  }
  // Recorded after a failed attempt too: the active configuration is the one last tried, not the
  // one last opened. An unknown index returns earlier and leaves both values as they were.
  FActiveDatabaseConfigIndex = AConfigIndex;
  FActiveDatabaseConfigName = name;
  return Connected();
}

bool Tdm_MAIN::OpenDatabase(const QString &AConfigName, QString &ADBConnectError)
{
  // An unknown name raises here, while the overload taking an index returns false with a text for
  // an unknown index. Callers holding a name need to be ready for the exception.
  const int index = DatabaseConfiguration().GetConfigIndex(AConfigName);
  if (index < 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("%1 adatbázis konfiguráció nem található!").arg(AConfigName));
  return OpenDatabase(index, ADBConnectError);
}

// Polling stops while the connection is still open, so no check runs into a closed one. FNoRecover
// is set before the handlers are told, so a handler that still touches the database does not bring
// up the reconnect question. Without a connection nothing happens and no handler is called.
void Tdm_MAIN::CloseDatabase()
{
  if (!Connected())
    return;
  BeforeDisconnect();
  FConnection->Close();
  FNoRecover = true;
  AfterDisconnect();
}

// Returns null when the file dialog is cancelled, and nothing is added then. The new item stays
// owned by the configuration, so the caller must not delete it. Picking data/firm.fdb gives the
// name firm.fdb and the chosen path as database name; the configuration is saved before returning.
TDatabaseConfigItem *Tdm_MAIN::AddNewDatabase(bool IsDeveloper)
{
  QString fileName;
  if (!OpenFileDialog(false, fileName, QStringLiteral("Adatbázis fájl|*.fdb")))
    return nullptr;
  TDatabaseConfiguration &config = DatabaseConfiguration();
  const int index = config.AddConfig();
  TDatabaseConfigItem *item = config.GetDatabaseConfig(index);
  item->SetName(QFileInfo(fileName).fileName());
  item->SetDatabaseName(fileName);
  item->SetPort(IsDeveloper ? 3050 : 3060);
  config.Save();
  return item;
}

void Tdm_MAIN::SaveAppconfigQuietly()
{
  try {
    Appconfig().Save();
  } catch (...) {
    // The program ends anyway; a settings file that cannot be written is not worth a stop.
  }
}

// The flag is set before OnExit because the default OnExit ends the process and does not return.
// Exit code 1 marks this path; giving up on a lost connection uses 2.
void Tdm_MAIN::AppTerminate()
{
  FAppTerminated = true;
  if (OnExit)
    OnExit(1);
}

void Tdm_MAIN::ClearAdmin()
{
  // The administrator's password becomes the installation's setting, stored salted and
  // iterated; the next login must change it.
  const QString stored =
    TPasswordCoder::EncodePassword(TInstallationSettings::Instance().DBAdminPassword, TPasswordEncodeType::etPbkdf2);
  // The failed-login counter of the name goes in the same transaction, so the reset
  // administrator can log in at once (and a failed reset leaves both as they were).
  const QString loginName = QStringLiteral("admin");
  // Both statements run with automatic transaction handling off, so the single commit below covers
  // them together. Passing true to either would separate the password from the failed-login
  // counter.
  FController->StartTransaction(tr_MAIN());
  try {
    ExecSQL(QStringLiteral("Users\\clearadmin"),
            {QStringLiteral("USER_ID"), QStringLiteral("LOGIN_NAME"), QStringLiteral("LOGIN_PSWD"),
             QStringLiteral("PWDMODE_LOGIN")},
            {Variant(1), Variant(loginName), Variant(stored), Variant(int(TPasswordEncodeType::etPbkdf2))}, tr_MAIN(),
            false);
    ExecSQL(QStringLiteral("Users\\loginfail_reset"), {QStringLiteral("LOGIN_NAME")}, {Variant(loginName)}, tr_MAIN(),
            false);
    FController->CommitTransaction(tr_MAIN(), true);
  } catch (...) {
    // The failure may already have ended the transaction, so it is rolled back only while active.
    // The original error is then rethrown, and OpenDatabase puts it into its error text if it is a
    // zef::Exception.
    if (tr_MAIN()->Active())
      FController->RollbackTransaction(tr_MAIN(), true);
    throw;
  }
}

// The order is deliberate. Command-line repairs, reindexing, the schema check and the renumbering
// run while FNoRecover is still true, so a connection lost during them raises no reconnect
// question. Then recovery is enabled, the handlers are told, polling starts and the caches are
// filled last. An exception in any step skips the ones after it.
void Tdm_MAIN::AfterConnect()
{
  FTryReconnect = false;
  if (TOrvenaCMDLine::ClearAdmin) {
    // Cleared before the work, so a reset that fails is not tried again at the next connect. The
    // ClearUpdates switch below is cleared after its statement and therefore stays set when that
    // fails.
    TOrvenaCMDLine::ClearAdmin = false;
    ClearAdmin();
  }
  if (TOrvenaCMDLine::ClearUpdates) {
    ExecSQL(QStringLiteral("Orvena\\version_up0"), {}, {}, nullptr, true);
    TOrvenaCMDLine::ClearUpdates = false;
  }
  Reindex();
  // When the schema is behind, the program restarts with /UPDATE. The default OnRestart does not
  // return; with a replaced hook that does return, the steps below still run.
  if (OnSchemaCheck) {
    bool needUpdate = false;
    OnSchemaCheck(needUpdate);
    if (needUpdate && OnRestart)
      OnRestart({QStringLiteral("/UPDATE")});
  }
  // The years' posting settings the VAT keys' renumbering listed (none once done).
  RenumberListedAfabontas(*FController);
  FDbGensInfo = ExecSQLResult(QStringLiteral("Common\\DbGensInfo"), {QStringLiteral("INFO")}, {}, {}, nullptr, true)
                  .AsString();
  if (OnOpenCalendar)
    OnOpenCalendar();
  FNoRecover = false;
  CallHandlers(true);
  FRefreshManager->SetRemoteActive(true);
  if (OnAfterConnectCaches)
    OnAfterConnectCaches();
}

void Tdm_MAIN::BeforeDisconnect() { FRefreshManager->SetRemoteActive(false); }

void Tdm_MAIN::AfterDisconnect() { CallHandlers(false); }

// Decides whether this connect rebuilds the indexes. riNone does nothing, and riAlways does it on
// every connect made as the only user. The remaining modes ask the database whether this is the
// first login since a start date, without looking at the number of users.
void Tdm_MAIN::Reindex()
{
  using R = TDbAfterConnectReindex;
  const R mode = Appconfig().DbAfterConnectReindex;
  if (mode == R::riNone)
    return;
  if (mode == R::riAlways) {
    // A count of 1 is this program's own connection, so with anyone else connected the reindexing
    // is skipped.
    if (FController->GetConnectedUserCount() == 1)
      ExecSQL(QStringLiteral("Database\\Reindex"), {}, {}, nullptr, true);
    return;
  }
  const QDate today = QDate::currentDate();
  // Start of the period. Weekly goes back to Monday: on a Wednesday dayOfWeek() is 3, so 1 - 3 =
  // -2 days. Monthly takes the first of the month, and any other mode keeps today.
  QDate from = today;
  if (mode == R::riOncePerWeek)
    from = today.addDays(1 - today.dayOfWeek());
  else if (mode == R::riOncePerMonth)
    from = QDate(today.year(), today.month(), 1);
  const Variant first = ExecSQLResult(QStringLiteral("Database\\FirstLogin"), {QStringLiteral("FIRSTLOGIN")},
                                      {QStringLiteral("FROMDATE")}, {Variant(TDateTime::FromQDate(from))}, nullptr, true);
  if (!first.IsNull() && first.AsInteger() == 1)
    ExecSQL(QStringLiteral("Database\\Reindex"), {}, {}, nullptr, true);
}

// Scales the alert window with the monitor height, with lower limits that keep it readable. At
// 1080: the text is 10.8 rounded to 11, the caption 13, the icon 48. At 600: 6 is raised to 8, the
// caption is 10, and the icon's 27 is raised to 36.
TAlertWindowSizes Tdm_MAIN::CustomAlertSizes(int AMonitorHeight)
{
  TAlertWindowSizes r;
  r.TextFontSize = std::max(8, int(std::nearbyint(AMonitorHeight / 100.0)));
  r.CaptionFontSize = r.TextFontSize + 2;
  r.IconSize = std::max(36, int(std::nearbyint(AMonitorHeight / 22.5)));
  return r;
}

// Compares pointers, so it finds this very action and not one with equal text. Gives -1 when it is
// not in the list, which includes an empty list.
int Tdm_MAIN::IndexOfAction(const QList<QAction *> &AActions, const QAction *AAction)
{
  for (int i = 0; i < AActions.size(); ++i)
    if (AActions[i] == AAction)
      return i;
  return -1;
}

// ---- connection handlers -------------------------------------------------------------

TConnectionHandlerID Tdm_MAIN::RegisterConnectionHandler(TConnectionHandlerProc AHandler)
{
  // An empty function is refused with ID 0, because CallHandlers calls every stored entry without
  // testing it.
  if (!AHandler)
    return 0;
  const TConnectionHandlerID id = FNextHandlerID++;
  FConnectionHandlers.push_back({id, AHandler});
  // A handler registered while connected is told at once, so it does not miss the connection that
  // is already there. This happens before the ID is returned: the caller cannot yet unregister by
  // ID from inside that first call.
  if (Connected())
    AHandler(true);
  return id;
}

void Tdm_MAIN::UnRegisterConnectionHandler(TConnectionHandlerID AHandler)
{
  // An unknown ID changes nothing. The return right after erase is needed, because erasing
  // invalidates the iterator the loop would go on with.
  for (auto it = FConnectionHandlers.begin(); it != FConnectionHandlers.end(); ++it)
    if (it->ID == AHandler) {
      FConnectionHandlers.erase(it);
      return;
    }
}

void Tdm_MAIN::CallHandlers(bool AConnected)
{
  // A copy: a handler may register or remove handlers while being told.
  const std::vector<HandlerEntry> handlers = FConnectionHandlers;
  // The round follows the copy, in order of registration. A handler removed by an earlier one is
  // still called this time, and one added during the round is not called by it. An exception from
  // a handler ends the round for the rest.
  for (const HandlerEntry &h : handlers)
    h.Proc(AConnected);
}

// ---- error checks ----------------------------------------------------------------------

bool Tdm_MAIN::IsUniqueError(const std::exception &AError)
{
  // Anything that is not a Firebird exception is not a unique error, whatever its text says.
  // Either of the two codes is enough.
  const auto *fb = dynamic_cast<const EzefFirebirdException *>(&AError);
  return fb && (fb->HasCode(335544665) || fb->HasCode(335544349));
}

bool Tdm_MAIN::IsLockError(const std::exception &AError)
{
  const auto *fb = dynamic_cast<const EzefFirebirdException *>(&AError);
  // The engine reports a no-wait conflict also as a deadlock with an update conflict; the
  // controller tells that case apart.
  return fb && (fb->HasCode(335544345) || fb->Kind() == TzefDBErrorKind::dekLockConflict);
}

const char *const Tdm_MAIN::SDatabaseInUse =
  "Az adatbázis már meg van nyitva a program egy másik, futó példányában!\r\n"
  "A beépített adatbázismotorral egy adatbázist egyszerre csak egy program használhat. Közös használathoz "
  "Firebird adatbázisszerver kell: a kapcsolatban a szerver nevét is meg kell adni (lásd a README fájlt).";

bool Tdm_MAIN::IsDatabaseInUseError(const std::exception &AError)
{
  const auto *fb = dynamic_cast<const EzefFirebirdException *>(&AError);
  return fb && fb->HasCode(335545107); // isc_already_opened
}

bool Tdm_MAIN::IsConnectionLostError(const std::exception &AError)
{
  return ClassifyDBError(AError) == TzefDBErrorKind::dekConnectionLost;
}

bool Tdm_MAIN::CheckUniqueError(const std::exception &AError, const QString &AMessage)
{
  // The result is true for a unique error even when AMessage is empty; an empty message only means
  // that nothing is shown. CheckLockError works the same way, so callers can test quietly or test
  // and tell in one call.
  const bool result = IsUniqueError(AError);
  if (result && !AMessage.isEmpty())
    ShowMessageDialog(AMessage, TzefDialogKind::dkCustom, TzefDialogButtons{TzefDialogButton::dbOK});
  return result;
}

bool Tdm_MAIN::CheckLockError(const std::exception &AError, const QString &AMessage)
{
  const bool result = IsLockError(AError);
  if (result && !AMessage.isEmpty())
    ShowMessageDialog(AMessage, TzefDialogKind::dkCustom, TzefDialogButtons{TzefDialogButton::dbOK});
  return result;
}

// ---- the exception filter ----------------------------------------------------------------

namespace {

QString ClassNameOf(const std::exception &E)
{
  // Exceptions from outside the framework give an empty name, so none of the checks by class name
  // in FilterException match them.
  if (const auto *z = dynamic_cast<const zef::Exception *>(&E))
    return QString::fromLatin1(z->ClassName());
  return QString();
}

QString MessageOf(const std::exception &E)
{
  if (const auto *z = dynamic_cast<const zef::Exception *>(&E))
    return z->Message();
  return QString::fromUtf8(E.what());
}

// Line breaks as single line feeds, so the engine's lines are found whichever way they
// were joined.
QString Lines(const QString &AText)
{
  // The pair is replaced before the single carriage return; the other way round one line break
  // would turn into two. With the dash rule, "A\r\n-B" comes out as "A\nB".
  QString s = AText;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  // The engine starts every line after the first with a dash.
  s.replace(QStringLiteral("\n-"), QStringLiteral("\n"));
  return s;
}

// Narrows the range from both ends and cuts once. For a text of blanks only, b reaches e, the
// second loop does not run and the result is empty.
QString TrimBreaks(const QString &AText)
{
  qsizetype b = 0, e = AText.size();
  auto blank = [](QChar c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; };
  while (b < e && blank(AText[b]))
    ++b;
  while (e > b && blank(AText[e - 1]))
    --e;
  return AText.mid(b, e - b);
}

QString WithCRLF(const QString &ALines)
{
  QString s = ALines;
  s.replace(u'\n', kCRLF);
  return s;
}

// Cuts the engine's location line ("At trigger ...", "At procedure ...", "At block line")
// and everything after it.
QString CutLocation(const QString &ALines)
{
  // Takes the earliest of the markers, because an error raised through several levels can name
  // more than one place. "Not enough\nAt trigger X" keeps "Not enough\n"; a text without a marker
  // comes back unchanged.
  qsizetype cut = -1;
  for (const char *marker : {"AT TRIGGER", "AT PROCEDURE", "AT BLOCK LINE"}) {
    const qsizetype at = ALines.indexOf(QLatin1String(marker), 0, Qt::CaseInsensitive);
    if (at >= 0 && (cut < 0 || at < cut))
      cut = at;
  }
  return cut >= 0 ? ALines.left(cut) : ALines;
}

// The message a database exception raised in a trigger or procedure carried.
QString ExtractTriggerMessage(const QString &AText, TExceptionFilterResult &AResult)
{
  // Text without a location is returned as it is, and one with a location but without the word
  // EXCEPTION gets a general sentence in front. Otherwise the lines are taken apart: "exception
  // 12\nE_STOCK\nNot enough\nAt trigger X" loses its first line, stores E_STOCK in
  // AResult.TriggerException and returns "Not enough".
  const QString upper = AText.toUpper();
  if (!upper.contains(QStringLiteral("AT TRIGGER")) && !upper.contains(QStringLiteral("AT PROCEDURE")))
    return AText;
  if (!upper.contains(QStringLiteral("EXCEPTION")))
    return QStringLiteral("A művelet során hiba keletkezett: ") + kCRLF + AText;
  AResult.IsTriggerException = true;
  QString t = Lines(AText);
  const qsizetype at = t.indexOf(QStringLiteral("EXCEPTION"), 0, Qt::CaseInsensitive);
  t = t.mid(at + 9 + 1); // the word and the character after it (the exception's number follows)
  qsizetype nl = t.indexOf(u'\n');
  t = nl >= 0 ? t.mid(nl + 1) : QString();
  nl = t.indexOf(u'\n');
  // The line after the number is the exception's name. FilterException passes it on in its result,
  // and HandleApplicationException stores it, so code can react to a particular database exception
  // without reading the worded text.
  AResult.TriggerException = TrimBreaks(nl >= 0 ? t.left(nl) : t);
  t = nl >= 0 ? t.mid(nl + 1) : QString();
  t = WithCRLF(TrimBreaks(CutLocation(t)));
  // A text that is not laid out as the engine lays exceptions out is shown whole.
  return t.isEmpty() ? AText : t;
}

// The name after AMarker in the engine's text, quoted ("on table \"RAKTARAK\"") or not
// ("on view or table CIMLET").
QString NameAfter(const QString &AText, const QString &AMarker)
{
  // Quoted names are read up to the closing quote, so they may hold spaces. Unquoted ones end at
  // the first character that is not a letter, digit, underscore or dollar sign. A missing marker
  // or closing quote gives an empty name, and the callers then leave out the table line.
  const qsizetype at = AText.indexOf(AMarker, 0, Qt::CaseInsensitive);
  if (at < 0)
    return QString();
  const QString rest = AText.mid(at + AMarker.size()).trimmed();
  if (rest.startsWith(u'"')) {
    const qsizetype close = rest.indexOf(u'"', 1);
    return close < 0 ? QString() : rest.mid(1, close - 1);
  }
  qsizetype end = 0;
  while (end < rest.size() && (rest[end].isLetterOrNumber() || rest[end] == u'_' || rest[end] == u'$'))
    ++end;
  return rest.left(end);
}

// The Hungarian text of a refused constraint, empty for other errors.
QString ConstraintErrorText(const QString &AMessage)
{
  // Keywords are looked up in an upper-case copy, while names are cut from the original text to
  // keep their case.
  const QString M = AMessage.toUpper();
  // A foreign key violation where references are present is the opposite case, a row still used
  // elsewhere. It is excluded here because FilterException has its own sentence for it.
  if (M.contains(QStringLiteral("FOREIGN KEY REFERENCE TARGET DOES NOT EXIST")) ||
      (M.contains(QStringLiteral("VIOLATION OF FOREIGN KEY CONSTRAINT")) &&
       !M.contains(QStringLiteral("FOREIGN KEY REFERENCES ARE PRESENT")))) {
    const QString table = NameAfter(AMessage, QStringLiteral(" table "));
    return QStringLiteral("A művelet nem végrehajtható, mert a megadott adatok között olyan hivatkozás van, "
                          "amely nem létező adatra mutat!") +
           (table.isEmpty() ? QString() : kCRLF + QStringLiteral("Tábla: ") + table) + kCRLF +
           QStringLiteral("Ellenőrizze a kiválasztott értékeket! Az adatok nem változtak.");
  }
  if (M.contains(QStringLiteral("VALIDATION ERROR FOR COLUMN")) && M.contains(QStringLiteral("*** NULL ***"))) {
    // validation error for column "PENZTARAK"."MEGNEVEZES", value "*** null ***"
    const qsizetype at = M.indexOf(QStringLiteral("VALIDATION ERROR FOR COLUMN"));
    // 27 is the length of the marker just found. From the example above, the part before the first
    // comma is "PENZTARAK"."MEGNEVEZES", and without its quotes the message shows
    // PENZTARAK.MEGNEVEZES.
    QString column = AMessage.mid(at + 27).section(u',', 0, 0).trimmed();
    column.remove(u'"');
    return QStringLiteral("Egy kötelező adat hiányzik (%1), ezért az adatok nem rögzíthetők!").arg(column);
  }
  if (M.contains(QStringLiteral("VIOLATES CHECK CONSTRAINT"))) {
    const QString table = NameAfter(AMessage, QStringLiteral(" table "));
    return QStringLiteral("A megadott adatok nem felelnek meg az adatbázis ellenőrzési szabályának, "
                          "ezért nem rögzíthetők!") +
           (table.isEmpty() ? QString() : kCRLF + QStringLiteral("Tábla: ") + table);
  }
  return QString();
}

const QStringList &KnownClasses()
{
  // Errors of these classes are shown to the user with their own message instead of being left
  // unhandled. The names are compared with the upper-cased class name, so a new entry has to be
  // written in capitals or it will not match.
  static const QStringList names = {
    QStringLiteral("EZEFREQUIREDEXCEPTION"), QStringLiteral("EORVENAEXCEPTION"), QStringLiteral("ERMEXCEPTION"),
    QStringLiteral("EZEFSEARCHEXCEPTION"), QStringLiteral("ECXEDITVALIDATIONERROR"), QStringLiteral("EFCREATEERROR"),
    QStringLiteral("EDOCMANAGEREXCEPTION"), QStringLiteral("EARFOLYAMDIFFEXCEPTION"),
    QStringLiteral("EBACKUPRESTOREEXCEPTION"), QStringLiteral("EUSERRIGHTEXCEPTION"),
    QStringLiteral("EZEFWEBUPDATEEXCEPTION"), QStringLiteral("EZEFINETEXCEPTION"), QStringLiteral("EDASHBOARDEXCEPTION"),
    QStringLiteral("EORVENADELETEDHPEXCEPTION"), QStringLiteral("EORVENADELETEDINVOICEEXCEPTION"),
    QStringLiteral("EANYKEXCEPTION"), QStringLiteral("EFOPENERROR"), QStringLiteral("EFELADASEXCEPTION"),
    QStringLiteral("EZEFUIEXCEPTION"), QStringLiteral("EOPTIONEXCEPTION"), QStringLiteral("EXMLAUDITEXCEPTION"),
    QStringLiteral("EBANKREADEREXCEPTION")};
  return names;
}

} // namespace

// First works out which kinds apply, since one error can be several at once, then builds the text
// in steps where a later kind overwrites an earlier one. Handled stays false for an error that no
// rule claims, and the caller then leaves it to others. The method shows nothing itself.
TExceptionFilterResult Tdm_MAIN::FilterException(const std::exception &AError)
{
  TExceptionFilterResult r;
  const QString message = MessageOf(AError);
  const QString M = message.toUpper();
  const QString className = ClassNameOf(AError);
  const auto *fb = dynamic_cast<const EzefFirebirdException *>(&AError);

  const bool unique = IsUniqueError(AError);
  // The word exception also appears in messages that no trigger or procedure raised on purpose,
  // such as arithmetic or fatal exceptions. These are excluded, because cutting them up by lines
  // would not give a sensible message.
  const bool trigger = M.contains(QStringLiteral("EXCEPTION")) &&
                       (M.contains(QStringLiteral("AT TRIGGER")) || M.contains(QStringLiteral("AT PROCEDURE"))) &&
                       !M.contains(QStringLiteral("ARITHMETIC EXCEPTION")) &&
                       !M.contains(QStringLiteral("FATAL EXCEPTION")) && !M.contains(QStringLiteral("EXCEPTION OCCURED"));
  const bool foreignKey = M.contains(QStringLiteral("FOREIGN KEY REFERENCES ARE PRESENT FOR THE RECORD"));
  // The other constraints the database refuses a row by: a reference to a row that does
  // not exist, an empty required column, a check constraint. Shown in Hungarian; the
  // operation changes nothing.
  const QString constraint = fb ? ConstraintErrorText(message) : QString();
  const bool invalidNumber = message.contains(QStringLiteral("is not a valid BCD value"), Qt::CaseInsensitive);
  const bool own = fb && M.contains(QStringLiteral("EXP_ORVENA_EXCEPTION"));
  const bool printer = className == QStringLiteral("EPrinter") &&
                       message.contains(QStringLiteral("There is no default printer currently selected"));
  const bool validation = TakeEditorValidationFlag();
  const bool knownClass = KnownClasses().contains(className.toUpper());
  const bool fieldValue = message.contains(QStringLiteral("adat nem megfelelő érték a következő mezőnek:"), Qt::CaseInsensitive);

  // Reached by errors none of the recognised kinds fits. Most of them stay unhandled; the branches
  // inside pick out those that can still be told as a sentence.
  if (!(unique || trigger || foreignKey || invalidNumber || own || printer || validation || knownClass || fieldValue ||
        !constraint.isEmpty())) {
    // A network failure is the crash reporter's only when the read itself failed.
    if (M.contains(QStringLiteral("UNABLE TO COMPLETE NETWORK REQUEST TO HOST")) &&
        !M.contains(QStringLiteral("ERROR READING DATA FROM THE CONNECTION."))) {
      r.Handled = true;
      r.Text = message;
      return r;
    }
    // Anything else the database refused, and a framework error worded for the user, is
    // told as a sentence; a lost connection stays the crash reporter's.
    const bool connection = M.contains(QStringLiteral("CONNECTION")) || M.contains(QStringLiteral("NETWORK"));
    if ((fb && !connection) || className.toUpper() == QStringLiteral("EZEFEXCEPTION")) {
      const auto *own = dynamic_cast<const zef::Exception *>(&AError);
      r.Handled = true;
      r.Warning = true;
      r.Text = own ? own->UserMessage() : message;
    }
    return r;
  }
  r.Handled = true;
  QString T;
  if (unique) {
    // A quoted index or constraint name is what GetUniqueErrorMessage can work with. When it
    // returns the message unchanged it had no translation, and the upper-cased text is shown
    // instead.
    if (M.contains(QStringLiteral("IN UNIQUE INDEX \"")) || M.contains(QStringLiteral("UNIQUE KEY CONSTRAINT \""))) {
      // The engine's own text keeps the offending value's case; an index the table does
      // not know shows the whole (upper-cased) message.
      const QString translated = GetUniqueErrorMessage(message);
      T = translated == message ? M : translated;
    } else {
      T = QStringLiteral("Kulcs ütközés!") + QStringLiteral("\r\n\n") + M;
    }
  } else {
    T = message;
  }
  // The extraction runs for a foreign key error too, although its text is replaced right after.
  // When such an error came out of a trigger, the trigger flag and name are still recorded in the
  // result.
  if (foreignKey || trigger) {
    T = ExtractTriggerMessage(T, r);
    if (foreignKey)
      T = QStringLiteral("A művelet nem végrehajtható, mert az adatot egy másik adathalmaz tartalmazza!");
  }
  if (invalidNumber) {
    // The offending value stands before the phrase: "12a is not a valid BCD value" is shown as Nem
    // szám érték: "12a". If the phrase is not found in T, the whole text goes between the quotes.
    const qsizetype at = T.indexOf(QStringLiteral(" is not a valid BCD value"), 0, Qt::CaseInsensitive);
    T = QStringLiteral("Nem szám érték: \"") + (at >= 0 ? T.left(at) : T) + u'"';
  }
  if (own) {
    // Starts again from the original message, so it replaces what the trigger step made of it but
    // keeps the flag and name set there. 20 is the length of EXP_ORVENA_EXCEPTION. From
    // "EXP_ORVENA_EXCEPTION\nStop\nAt trigger X" the line break after the name and the location
    // go, leaving "Stop".
    QString rest = Lines(message);
    const qsizetype at = rest.indexOf(QStringLiteral("EXP_ORVENA_EXCEPTION"), 0, Qt::CaseInsensitive);
    rest = rest.mid(at + 20);
    if (rest.startsWith(u'\n'))
      rest = rest.mid(1);
    T = WithCRLF(TrimBreaks(CutLocation(rest)));
  }
  if (printer)
    T = QStringLiteral("Jelenleg nincs alapértelmezett nyomtató kiválasztva. Állítson be alapértelmezett nyomtatót!");
  // The general constraint sentence is used only when no more exact kind applied; otherwise it
  // would hide the message a trigger or the program itself had worded.
  if (!constraint.isEmpty() && !(unique || trigger || foreignKey || own))
    T = constraint;
  r.Text = T;
  return r;
}

// Returns false without showing anything when the filter does not claim the error. The trigger
// fields are overwritten on every call, before that test, so they describe the latest error and
// not the latest trigger error.
bool Tdm_MAIN::HandleApplicationException(const std::exception &AError)
{
  const TExceptionFilterResult r = FilterException(AError);
  FIsTriggerException = r.IsTriggerException;
  FTriggerException = r.TriggerException;
  if (!r.Handled)
    return false;
  // The user reads the worded text; what the engine said goes to the log.
  if (const QString technical = MessageOf(AError); technical != r.Text)
    qCWarning(lcShownErrors).noquote() << ClassNameOf(AError) << technical;
  ShowMessageDialog(r.Text, r.Warning ? TzefDialogKind::dkWarning : TzefDialogKind::dkError,
                    TzefDialogButtons{TzefDialogButton::dbOK});
  return true;
}

// ---- connection loss ---------------------------------------------------------------------

bool Tdm_MAIN::HandleConnectionLost()
{
  // The first flag covers the time before start-up is done, after a close and after the user has
  // given up. The second stops re-entry: a statement that meets the dead connection while the
  // question is open returns at once instead of asking again.
  if (FNoRecover || FInRecovery)
    return false;
  FInRecovery = true;
  FRefreshManager->SuspendRemoteRefresh();
  bool restored = false;
  try {
    // Asks until a reconnect works or the user says no. A failed attempt leaves FTryReconnect
    // true, so the next question says that restoring failed. Only framework exceptions lead to
    // another round; any other goes to the outer handler.
    for (;;) {
      const QString text = (FTryReconnect ? QStringLiteral("Az adatbázis kapcsolatot nem sikerült helyreállítani!")
                                          : QStringLiteral("Megszakadt a kapcsolat az adatbázis szerverrel!")) +
                           kCRLF + QStringLiteral("Megpróbál újrakapcsolódni?");
      if (!AskYesNo(text, TzefDialogKind::dkConfirmation))
        break;
      FTryReconnect = true;
      try {
        FConnection->Close();
        FConnection->Open();
        restored = true;
        FTryReconnect = false;
        break;
      } catch (const zef::Exception &) {
      }
    }
  } catch (...) {
    // Both have to be undone on this path too; with FInRecovery left true, no later connection
    // loss would be handled.
    FRefreshManager->ResumeRemoteRefresh();
    FInRecovery = false;
    throw;
  }
  FRefreshManager->ResumeRemoteRefresh();
  FInRecovery = false;
  // Open alone does not bring the program back: AfterConnect and the handlers have not run for the
  // new connection. So the program is restarted instead of going on with its old state.
  if (restored) {
    ShowMessageDialog(QStringLiteral("A kapcsolat sikeresen helyreállt, a program automatikusan újrabetöltődik!"),
                      TzefDialogKind::dkCustom, TzefDialogButtons{TzefDialogButton::dbOK});
    if (OnRestart)
      OnRestart({});
  } else {
    // Reported once: whatever still meets the dead connection while the program ends
    // asks nothing more.
    FNoRecover = true;
    ShowMessageDialog(QStringLiteral("A program automatikusan ki fog lépni!"), TzefDialogKind::dkCustom,
                      TzefDialogButtons{TzefDialogButton::dbOK});
    if (OnExit)
      OnExit(2);
  }
  return restored;
}

template <class F>
auto Tdm_MAIN::Guarded(F &&AWork) -> decltype(AWork())
{
  // Runs the work and returns its result, void included. A lost connection is first handled with
  // the user and then rethrown like any other error: the statement is not repeated even after a
  // successful reconnect, so the caller always sees the failure.
  try {
    return AWork();
  } catch (const EzefFirebirdException &e) {
    if (e.Kind() == TzefDBErrorKind::dekConnectionLost)
      HandleConnectionLost();
    throw;
  }
}

// ---- statements --------------------------------------------------------------------------

void Tdm_MAIN::Exec(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                    const QList<Variant> &AParamValues, Transaction ATransAction, bool AAutoTransaction, TCheck ACheck)
{
  Guarded([&] {
    // Lives inside the guarded function, so the parameter check is back in its former state before
    // Guarded reacts to an error and possibly asks the user.
    TNoParamCheck npc(*FController, ACheck == TCheck::Unchecked);
    FStore->ExecSQL(ASQL, ADirect, AParamNames, AParamValues,
                    StoreTransaction(ATransAction ? ATransAction : tr_CONTROLLER()), AAutoTransaction);
  });
}

std::unique_ptr<TzefDataSet> Tdm_MAIN::Open(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                            const QList<Variant> &AParamValues, Transaction ATransAction, TCheck ACheck)
{
  return Guarded([&] {
    TNoParamCheck npc(*FController, ACheck == TCheck::Unchecked);
    // A null transaction means the controller's own. It is settled once here, so the statement and
    // the clean-up below refer to the same transaction.
    Transaction tr = ATransAction ? ATransAction : tr_CONTROLLER();
    // Noted before the statement, which may start the transaction itself. Only a transaction that
    // was already running is rolled back here, and only while the connection lives; after a lost
    // one the rollback would fail too and hide the first error.
    const bool wasActive = tr->Active();
    try {
      return FStore->ExecSQLResult(ASQL, ADirect, AParamNames, AParamValues, StoreTransaction(tr));
    } catch (...) {
      // The caller's transaction stays active, its uncommitted work undone.
      if (wasActive && tr->Active() && Connected())
        FController->RollbackTransaction(tr, false);
      throw;
    }
  });
}

Variant Tdm_MAIN::Result(const QString &ASQL, bool ADirect, const QStringList &AResultFieldNames,
                         const QStringList &AParamNames, const QList<Variant> &AParamValues, Transaction ATransAction,
                         bool AAutoTransaction, TCheck ACheck)
{
  return Guarded([&] {
    TNoParamCheck npc(*FController, ACheck == TCheck::Unchecked);
    Transaction tr = ATransAction ? ATransAction : tr_CONTROLLER();
    // The same rule as in Open: on failure, work the caller had pending in an already active
    // transaction is undone while the transaction itself stays open. Callers that catch the error
    // must not count on their earlier statements.
    const bool wasActive = tr->Active();
    try {
      return FStore->ExecSQLResult(ASQL, ADirect, AResultFieldNames, AParamNames, AParamValues, StoreTransaction(tr),
                                   AAutoTransaction);
    } catch (...) {
      if (wasActive && tr->Active() && Connected())
        FController->RollbackTransaction(tr, false);
      throw;
    }
  });
}

// This and the following wrappers differ in two switches. The Direct forms take SQL text where the
// others take the name of a stored statement, and the _NPC forms turn the parameter check off for
// that one call. Transactions, rollback and connection loss are dealt with in Exec, Open and
// Result.
void Tdm_MAIN::ExecSQL(const QString &ASQLName, const QStringList &AParamNames, const QList<Variant> &AParamValues,
                       Transaction ATransAction, bool AAutoTransaction)
{
  Exec(ASQLName, false, AParamNames, AParamValues, ATransAction, AAutoTransaction, TCheck::Checked);
}

void Tdm_MAIN::ExecSQLDirect(const QString &ASQL, const QStringList &AParamNames, const QList<Variant> &AParamValues,
                             Transaction ATransAction, bool AAutoTransaction)
{
  Exec(ASQL, true, AParamNames, AParamValues, ATransAction, AAutoTransaction, TCheck::Checked);
}

void Tdm_MAIN::ExecSQL_NPC(const QString &ASQLName, const QStringList &AParamNames, const QList<Variant> &AParamValues,
                           Transaction ATransAction, bool AAutoTransaction)
{
  Exec(ASQLName, false, AParamNames, AParamValues, ATransAction, AAutoTransaction, TCheck::Unchecked);
}

void Tdm_MAIN::ExecSQLDirect_NPC(const QString &ASQL, const QStringList &AParamNames,
                                 const QList<Variant> &AParamValues, Transaction ATransAction, bool AAutoTransaction)
{
  Exec(ASQL, true, AParamNames, AParamValues, ATransAction, AAutoTransaction, TCheck::Unchecked);
}

// Without a list of result fields the whole data set is returned and belongs to the caller. The
// overload with field names returns just the values, as a Variant, which is null when there is
// nothing to give.
std::unique_ptr<TzefDataSet> Tdm_MAIN::ExecSQLResult(const QString &ASQLName, const QStringList &AParamNames,
                                                     const QList<Variant> &AParamValues, Transaction ATransAction)
{
  return Open(ASQLName, false, AParamNames, AParamValues, ATransAction, TCheck::Checked);
}

std::unique_ptr<TzefDataSet> Tdm_MAIN::ExecSQLResultDirect(const QString &ASQL, const QStringList &AParamNames,
                                                           const QList<Variant> &AParamValues, Transaction ATransAction)
{
  return Open(ASQL, true, AParamNames, AParamValues, ATransAction, TCheck::Checked);
}

std::unique_ptr<TzefDataSet> Tdm_MAIN::ExecSQLResult_NPC(const QString &ASQLName, const QStringList &AParamNames,
                                                         const QList<Variant> &AParamValues, Transaction ATransAction)
{
  return Open(ASQLName, false, AParamNames, AParamValues, ATransAction, TCheck::Unchecked);
}

std::unique_ptr<TzefDataSet> Tdm_MAIN::ExecSQLResultDirect_NPC(const QString &ASQL, const QStringList &AParamNames,
                                                               const QList<Variant> &AParamValues,
                                                               Transaction ATransAction)
{
  return Open(ASQL, true, AParamNames, AParamValues, ATransAction, TCheck::Unchecked);
}

Variant Tdm_MAIN::ExecSQLResult(const QString &ASQLName, const QStringList &AResultFieldNames,
                                const QStringList &AParamNames, const QList<Variant> &AParamValues,
                                Transaction ATransAction, bool AAutoTransaction)
{
  return Result(ASQLName, false, AResultFieldNames, AParamNames, AParamValues, ATransAction, AAutoTransaction,
                TCheck::Checked);
}

Variant Tdm_MAIN::ExecSQLResultDirect(const QString &ASQL, const QStringList &AResultFieldNames,
                                      const QStringList &AParamNames, const QList<Variant> &AParamValues,
                                      Transaction ATransAction, bool AAutoTransaction)
{
  return Result(ASQL, true, AResultFieldNames, AParamNames, AParamValues, ATransAction, AAutoTransaction,
                TCheck::Checked);
}

Variant Tdm_MAIN::ExecSQLResult_NPC(const QString &ASQLName, const QStringList &AResultFieldNames,
                                    const QStringList &AParamNames, const QList<Variant> &AParamValues,
                                    Transaction ATransAction, bool AAutoTransaction)
{
  return Result(ASQLName, false, AResultFieldNames, AParamNames, AParamValues, ATransAction, AAutoTransaction,
                TCheck::Unchecked);
}

Variant Tdm_MAIN::ExecSQLResultDirect_NPC(const QString &ASQL, const QStringList &AResultFieldNames,
                                          const QStringList &AParamNames, const QList<Variant> &AParamValues,
                                          Transaction ATransAction, bool AAutoTransaction)
{
  return Result(ASQL, true, AResultFieldNames, AParamNames, AParamValues, ATransAction, AAutoTransaction,
                TCheck::Unchecked);
}

void Tdm_MAIN::ExecSQLBlock(const QString &CommandTexts, Transaction ATransaction, bool AutoTransaction)
{
  // Goes straight to the controller without the store, so the texts take no parameters and are
  // inserted unchanged. Each command needs its own semicolon: "delete from A;" becomes the body
  // between begin and end. Values have to be quoted by the caller.
  Guarded([&] {
    FController->ExecSQL(QStringLiteral("execute block as begin\r") + CommandTexts + QStringLiteral("\rend"), {}, {},
                         ATransaction ? ATransaction : tr_CONTROLLER(),
                         AutoTransaction ? TzefTransactionEnd::deCommit : TzefTransactionEnd::deNone);
  });
}

// ---- generators and change events ------------------------------------------------------------

std::int64_t Tdm_MAIN::Gen_ID(const QString &AGeneratorName)
{
  // A blank name means the common generator. Each call advances it by one and returns the new
  // value. Firebird generators stand outside transactions, so a number taken is not given back by
  // a rollback and gaps are normal.
  const QString name = AGeneratorName.trimmed().isEmpty() ? QStringLiteral("GEN_AUTOINC_ID") : AGeneratorName.trimmed();
  // The name is spliced into the statement: only a plain identifier is taken.
  if (!IsPlainIdentifier(name))
    ZEF_RAISE(EZEFException, QStringLiteral("Invalid generator name: %1").arg(name));
  const Variant v = ExecSQLResultDirect(QStringLiteral("select gen_id(%1, 1) as GENVALUE from RDB$DATABASE").arg(name),
                                        {QStringLiteral("GENVALUE")}, {}, {}, nullptr, true);
  return v.AsInt64();
}

void Tdm_MAIN::SendEvent(const QString &AEventName) { FRefreshManager->SendEvent(nullptr, AEventName, false); }

// ---- data sets, queries and transactions -----------------------------------------------------

std::unique_ptr<TzefMemTable> Tdm_MAIN::MemDataSource(const QString &ASQL, bool ADirect, const QStringList &AParamNames,
                                                      const QList<Variant> &AParamValues, Transaction ATransaction)
{
  // Copies the rows into memory, so the result can be used after the source data set is gone. Any
  // failure gives null instead of an exception, so callers have to test the pointer. A lost
  // connection has already been handled with the user inside Open by then.
  try {
    std::unique_ptr<TzefDataSet> ds =
      Open(ASQL, ADirect, AParamNames, AParamValues, ATransaction ? ATransaction : tr_READ(), TCheck::Checked);
    auto table = std::make_unique<TzefMemTable>();
    CopyRowsInto(*ds, *table);
    return table;
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<TzefMemTable> Tdm_MAIN::GetMemDataSource(const QString &SQLStoredName, Transaction ATransaction)
{
  return MemDataSource(SQLStoredName, false, {}, {}, ATransaction);
}

std::unique_ptr<TzefMemTable> Tdm_MAIN::GetMemDataSource(const QString &SQLStoredName, const QStringList &ParamNames,
                                                         const QList<Variant> &ParamValues, Transaction ATransaction)
{
  return MemDataSource(SQLStoredName, false, ParamNames, ParamValues, ATransaction);
}

std::unique_ptr<TzefMemTable> Tdm_MAIN::GetMemDataSource_Direct(const QString &SQLText, Transaction ATransaction)
{
  return MemDataSource(SQLText, true, {}, {}, ATransaction);
}

std::unique_ptr<TzefMemTable> Tdm_MAIN::GetMemDataSource_Direct(const QString &SQLText, const QStringList &ParamNames,
                                                                const QList<Variant> &ParamValues,
                                                                Transaction ATransaction)
{
  return MemDataSource(SQLText, true, ParamNames, ParamValues, ATransaction);
}

std::unique_ptr<TzefFiredacQuery> Tdm_MAIN::CreateQuery(Transaction ATransaction)
{
  // The query belongs to the caller but uses this module's controller, so it must not outlive the
  // module. Reading and updating share one transaction, which means its changes are seen by its
  // own later reads.
  auto q = std::make_unique<TzefFiredacQuery>(QString(), FController.get());
  q->Transaction = ATransaction ? ATransaction : tr_CONTROLLER();
  q->UpdateTransaction = q->Transaction;
  return q;
}

std::unique_ptr<TzefTransaction> Tdm_MAIN::CreateTransaction(bool ReadOnly)
{
  return FController->CreateTransaction(QString(),
                                        ReadOnly ? TzefTransactionKind::tkReadOnly : TzefTransactionKind::tkWrite);
}

void Tdm_MAIN::DefineWaitTransaction(Transaction ATransaction) { FController->DefineWaitTransaction(ATransaction); }

// ---- session values ------------------------------------------------------------------------

void Tdm_MAIN::SetUserSessionContext(const QString &AName, const Variant &AValue, Transaction ATransaction)
{
  ExecSQLDirect(QStringLiteral("execute procedure SP_SET_USERSESSIONCONTEXT (:IN_CONTEXTNAME, :IN_VALUE)"),
                {QStringLiteral("IN_CONTEXTNAME"), QStringLiteral("IN_VALUE")}, {Variant(AName), AValue}, ATransaction,
                true);
}

void Tdm_MAIN::UserSessionValue_Set(const QStringList &DataList)
{
  // Names and values are quoted literals (quotes doubled), never bare text.
  QString sql = QStringLiteral("execute block as begin ");
  // Splits at the first equals sign only: "NOTE=a=b" sets NOTE to a=b. A line without a sign, or
  // with a blank value such as "LANG=", stores NULL, which removes the variable. All lines go in
  // one block and are committed together.
  for (const QString &line : DataList) {
    const qsizetype eq = line.indexOf(u'=');
    const QString name = eq >= 0 ? line.left(eq) : line;
    const QString value = eq >= 0 ? line.mid(eq + 1) : QString();
    sql += QStringLiteral("rdb$set_context('USER_SESSION',") + QuotedSQL(name) + u',' +
           (value.trimmed().isEmpty() ? QStringLiteral("NULL") : QuotedSQL(value)) + QStringLiteral(");") + kCRLF;
  }
  sql += QStringLiteral("end");
  Guarded([&] { FController->ExecSQL(sql, {}, {}, tr_CONTROLLER(), TzefTransactionEnd::deCommit); });
}

bool Tdm_MAIN::UserSessionValue_Set(const QString &Name, const QString &Value)
{
  // Firebird's rdb$set_context returns 1 when the variable existed before and 0 when it is new. So
  // true means that a value was replaced, and false does not mean failure. The casts give the
  // parameters a type and limit the name to 80 and the value to 255 characters.
  const Variant v = ExecSQLResultDirect(
    QStringLiteral("select rdb$set_context('USER_SESSION', cast(:NAME as varchar(80)), cast(:DATA as varchar(255))) "
                   "as EXISTED from rdb$database"),
    {QStringLiteral("EXISTED")}, {QStringLiteral("NAME"), QStringLiteral("DATA")}, {Variant(Name), Variant(Value)},
    nullptr, true);
  return !v.IsNull() && v.AsInteger() == 1;
}

QString Tdm_MAIN::UserSessionValue_Get(const QString &Name)
{
  const Variant v = ExecSQLResultDirect(
    QStringLiteral("select rdb$get_context('USER_SESSION', cast(:NAME as varchar(80))) as DATA from rdb$database"),
    {QStringLiteral("DATA")}, {QStringLiteral("NAME")}, {Variant(Name)}, nullptr, true);
  // A missing name gives a null string; UserSessionValue_Exist is the direct way to ask whether
  // there is one.
  return v.IsNull() ? QString() : v.AsString();
}

bool Tdm_MAIN::UserSessionValue_Exist(const QString &Name)
{
  // The context always gives a row: a name without a value reads as null.
  const Variant v = ExecSQLResultDirect(
    QStringLiteral("select rdb$get_context('USER_SESSION', cast(:NAME as varchar(80))) as DATA from rdb$database"),
    {QStringLiteral("DATA")}, {QStringLiteral("NAME")}, {Variant(Name)}, nullptr, true);
  return !v.IsNull();
}

// ---- lookups ---------------------------------------------------------------------------------

int Tdm_MAIN::ConnectedUsers(QString &Names)
{
  // Names is replaced, not extended. It gets one line per user, counted from 1, for example
  // "Felhasználó (1): PC7 (win) > user", and the number of users is returned. The read uses a
  // transaction of its own, so it does not disturb the module's shared ones.
  Names.clear();
  std::unique_ptr<TzefTransaction> tr = CreateTransaction(true);
  FController->StartTransaction(tr.get());
  std::vector<TConnectedUsers> users;
  ExecSQLResultT(QStringLiteral("Common\\ConnectedUsers"), {}, {}, tr.get(), users);
  for (size_t i = 0; i < users.size(); ++i)
    Names += QStringLiteral("Felhasználó (") + QString::number(i + 1) + QStringLiteral("): ") + users[i].COMPUTER +
             QStringLiteral(" (") + users[i].WINUSER + QStringLiteral(") > ") + users[i].USERNAME + kCRLF;
  return int(users.size());
}

void Tdm_MAIN::GetUserLoginMode(const QString &ALoginName, TPasswordEncodeType &ALoginMode, int &AUserID,
                                QString &APassword, bool &ANeedPasswordChange)
{
  const Variant v = ExecSQLResult(QStringLiteral("Users\\getuserloginmode"),
                                  {QStringLiteral("PWDMODE_LOGIN"), QStringLiteral("PWDCHANGE"),
                                   QStringLiteral("LOGIN_PSWD"), QStringLiteral("USER_ID")},
                                  {QStringLiteral("LOGIN_NAME")}, {Variant(ALoginName)}, nullptr, true);
  // An unknown login name is no error: the outputs get neutral values and AUserID becomes -1,
  // which is what callers can test.
  if (v.IsNull() || !v.IsArray()) {
    ALoginMode = TPasswordEncodeType::etSimple;
    ANeedPasswordChange = false;
    APassword.clear();
    AUserID = -1;
    return;
  }
  // Several rows would give a two-dimensional array: the first row counts.
  const Variant row = v[0].IsArray() ? v[0] : v;
  // The positions follow the order of the field names asked for above, so the list and these
  // indexes have to change together. A null mode counts as 0, and a null password as an empty one.
  ALoginMode = TPasswordEncodeType(row[0].IsNull() ? 0 : row[0].AsInteger());
  ANeedPasswordChange = !row[1].IsNull() && row[1].AsInteger() == 1;
  APassword = row[2].IsNull() ? QString() : row[2].AsString();
  AUserID = row[3].AsInteger();
}

bool Tdm_MAIN::VersionHistoryIsDisabled(int AUserID, const QString &AVersion)
{
  const Variant v = ExecSQLResult(QStringLiteral("Users\\versionhistoryisdisabled"), {QStringLiteral("USER_ID")},
                                  {QStringLiteral("USER_ID"), QStringLiteral("VERSION")},
                                  {Variant(AUserID), Variant(AVersion)}, nullptr, true);
  // The statement is used as a test for a row: null means none was found. The value itself does
  // not matter. CheckOnlineSzamlaParams answers in the same way.
  return !v.IsNull();
}

void Tdm_MAIN::DisableVersionHistory(int AUserID, const QString &AVersion)
{
  ExecSQL(QStringLiteral("Users\\disableVersionhistory"), {QStringLiteral("USER_ID"), QStringLiteral("VERSION")},
          {Variant(AUserID), Variant(AVersion)}, nullptr, true);
}

int Tdm_MAIN::GetPrevBusinessYearCount(int AToBusinessYearID)
{
  const Variant v = ExecSQLResult(QStringLiteral("Ceg\\getprevbusinessyearcount"), {QStringLiteral("DB")},
                                  {QStringLiteral("UZLETIEV_ID")}, {Variant(AToBusinessYearID)}, nullptr, true);
  return v.IsNull() ? 0 : v.AsInteger();
}

bool Tdm_MAIN::CheckOnlineSzamlaParams(int ACegID)
{
  const Variant v = ExecSQLResult(QStringLiteral("OnlineSzamla\\CheckParams"), {QStringLiteral("CEG_ID")},
                                  {QStringLiteral("CEG_ID")}, {Variant(ACegID)}, nullptr, true);
  return !v.IsNull();
}

bool Tdm_MAIN::check_PartnerBankImpAzon(int BankImpAzonID, const QString &BankImpAzon, const QString &Kozlemeny)
{
  // Tells a string never set from an empty one: QString() is passed as null, while "" is passed as
  // an empty text. Callers choose by this whether the statement gets a value to compare.
  auto textOrNull = [](const QString &AText) { return AText.isNull() ? Variant::Null() : Variant(AText); };
  const Variant row = ExecSQLResult(QStringLiteral("Partner\\check_BankImpAzon"),
                                    {QStringLiteral("NEV"), QStringLiteral("PARTNERKOD"), QStringLiteral("TOROLT")},
                                    {QStringLiteral("BANKIMPAZON_ID"), QStringLiteral("BANKIMPAZON"),
                                     QStringLiteral("KOZLEMENY")},
                                    {Variant(BankImpAzonID), textOrNull(BankImpAzon), textOrNull(Kozlemeny)}, nullptr,
                                    true);
  // No row means the identifier is not taken, so the check passes. Otherwise the user is shown the
  // partner that has it, marked when deleted, and false tells the caller to stop.
  if (row.IsNull() || !row.IsArray())
    return true;
  QString text = QStringLiteral("Létező banki import azonosító: ") + row[0].AsString() + QStringLiteral(" (") +
                 (row[1].IsNull() ? QString() : row[1].AsString()) + u')';
  if (!row[2].IsNull() && row[2].AsInteger() == 1)
    text += QStringLiteral(" TÖRÖLT!");
  ShowMessageDialog(text, TzefDialogKind::dkError, TzefDialogButtons{TzefDialogButton::dbOK});
  return false;
}

// ---- journal locks -----------------------------------------------------------------------

bool Tdm_MAIN::Naplo_IsWhoLock(int Id, TNaplo_WhoLock &WhoLock)
{
  return ExecSQLResultT(QStringLiteral("Naplo\\WhoLock"), {QStringLiteral("NAPLO_ID")}, {Variant(Id)}, WhoLock);
}

bool Tdm_MAIN::Naplo_IsLock(int Id)
{
  TNaplo_WhoLock who;
  return Naplo_IsWhoLock(Id, who);
}

TDateTime Tdm_MAIN::Naplo_LockStart(int Id)
{
  TNaplo_WhoLock who;
  // A journal that is not locked gives a default TDateTime, so callers that need to know whether
  // there is a lock ask Naplo_IsLock. Both make a fresh query, and the state can change between
  // two calls.
  return Naplo_IsWhoLock(Id, who) ? who.LOCK_START : TDateTime();
}

bool Tdm_MAIN::Naplo_Lock(int Id)
{
  // The statement returns the start of the lock when it was obtained. Null means it was not, so
  // the result has to be checked before working on the journal.
  const Variant start = ExecSQLResult(QStringLiteral("Naplo\\Lock"), {QStringLiteral("LOCK_START")},
                                      {QStringLiteral("NAPLO_ID")}, {Variant(Id)}, nullptr, true);
  return !start.IsNull();
}

void Tdm_MAIN::Naplo_UnLock(int Id)
{
  ExecSQL(QStringLiteral("Naplo\\Unlock"), {QStringLiteral("NAPLO_ID")}, {Variant(Id)}, nullptr, false);
}

// ---- login log -----------------------------------------------------------------------------

void Tdm_MAIN::UpdateLoginLog()
{
  // Login statistics must not get in the user's way, so without a connection nothing happens and
  // standard exceptions are swallowed after a rollback. The event is sent after the commit, since
  // other workstations that reload on it could not see uncommitted rows.
  if (!Connected())
    return;
  try {
    FController->StartTransaction(tr_MAIN());
    ExecSQL(QStringLiteral("Users\\loginlog_upd"), {QStringLiteral("USER_ID"), QStringLiteral("COMPUTER")},
            {Variant(Appconfig().CurrentUserID), Variant(GetComputerName())}, tr_MAIN(), false);
    FController->CommitTransaction(tr_MAIN(), true);
    SendEvent(QStringLiteral("LOGINLOGS"));
  } catch (const std::exception &) {
    try {
      if (tr_MAIN()->Active())
        FController->RollbackTransaction(tr_MAIN(), true);
    } catch (...) {
    }
  }
}

// ---- business year -------------------------------------------------------------------------

void Tdm_MAIN::SetBusinessYear(int AID, int ACurrencyID, TDateTime ABeginDate, TDateTime AEndDate, bool AClosed)
{
  // Any negative ID means that no year is chosen and is stored uniformly as -1, with currency 1
  // and empty dates; the other arguments are ignored except AClosed. The SQL parameter is not set
  // here but in BusinessYearChanged.
  if (AID < 0)
    BusinessYear().SetBusinessYearData(-1, 1, TDateTime(TBusinessYear::EmptyDate), TDateTime(TBusinessYear::EmptyDate),
                                       AClosed);
  else
    BusinessYear().SetBusinessYearData(AID, ACurrencyID, ABeginDate, AEndDate, AClosed);
}

void Tdm_MAIN::BusinessYearChanged()
{
  const int id = BusinessYear().ID();
  TzefSQLParam *p = FCommonParams->GetitemByname(QStringLiteral("CURRENT_UZLETIEV_ID"));
  // Without a year the parameter becomes null, so statements using it do not go on reading the
  // previous year's rows.
  if (id < 0) {
    p->SetValue(Variant::Null());
    return;
  }
  p->SetValue(Variant(id));
  // The year's posting settings are read again (they may have been saved elsewhere).
  if (dm_MAIN == this && Connected()) {
    // Invalidate has to come before Get, which could otherwise answer from the cache. The result
    // of Get is dropped on purpose: the call is made to load the settings now. Only the instance
    // that is the cache's store does this, and only while connected.
    TFeladasConfigCache::Instance().Invalidate(id);
    TFeladasConfigCache::Instance().Get(id);
  }
}

// ---- posting configuration store -------------------------------------------------------------

Variant Tdm_MAIN::ReadParameters(int AUzletievID)
{
  return ExecSQLResult(QStringLiteral("Konyveles\\getfeladasconfig"), {QStringLiteral("PARAMETERS")},
                       {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)}, nullptr, true);
}

Variant Tdm_MAIN::ReadArfolyamDiffNaplo(int AUzletievID)
{
  const Variant v = ExecSQLResult(QStringLiteral("Konyveles\\getarfolyamdiffnaplo"), {QStringLiteral("NAPLO_ID")},
                                  {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)}, nullptr, true);
  // Several marked journals: the first one.
  if (v.IsArray() && v.ArrayCount() > 0)
    return v[0].IsArray() ? v[0][0] : v[0];
  return v;
}

void Tdm_MAIN::WriteParameters(int AUzletievID, const QString &AXml)
{
  // Uses a write transaction of its own that ends with the statement, so saving the settings
  // neither commits nor rolls back work pending in tr_MAIN.
  std::unique_ptr<TzefTransaction> tr = CreateTransaction(false);
  ExecSQL(QStringLiteral("Konyveles\\savefeladasconfig"), {QStringLiteral("UZLETIEV_ID"), QStringLiteral("PARAMETER")},
          {Variant(AUzletievID), Variant(AXml)}, tr.get(), true);
}
