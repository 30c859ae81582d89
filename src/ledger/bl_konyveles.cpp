/*
 * Carries bookkeeping entries through the database: posting from the editor, finalising
 * pre-recorded entries in batches, reversing, copying, deleting and moving them to another
 * journal, with the look-ups the editor needs. The editor's work shares one long-lived
 * transaction, FTr, which the methods start on demand and which Konyvel commits or rolls back;
 * batches, reversals and journal changes run in transactions of their own. Most of the data work
 * is done by stored procedures and named statements, and this code decides their order, the
 * retries and what is undone. The window is reached through optional callbacks, and other
 * listeners through named events sent after a commit.
 */
#include "bl_konyveles.h"

#include "common/feladasconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefretryhelper.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDate>
#include <QSet>

using zef::Variant;

namespace {

// Recognises a deadlock by the word in the message, whatever its case, so it depends on the
// wording of the database's error text and not on an error code.
bool isDeadlock(const std::exception &AError)
{
  return QString::fromUtf8(AError.what()).toUpper().contains(QStringLiteral("DEADLOCK"));
}

// Two workstations giving a journal its first number at once both find no counter row and
// both insert one: the later insert is refused by the key, and is busy as a deadlock is.
bool isFirstCounterCollision(const std::exception &AError)
{
  // The match is on the key's name. If that key were renamed in the database, the collision would
  // count as an ordinary error and GenerateNaploSorszam would throw instead of trying again.
  return QString::fromUtf8(AError.what()).toUpper().contains(QStringLiteral("PK_NAPLOSORSZAMOK"));
}


// Reads one column of the first row. An empty result and a column the result does not have both
// give Null, so callers test the value and need no separate check for a missing row. It also moves
// the cursor back to the first row.
Variant first(zef::TzefDataSet &ADS, const char *AName)
{
  if (ADS.IsEmpty())
    return Variant::Null();
  ADS.First();
  zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  return f ? f->Value() : Variant::Null();
}

} // namespace

// Creates FTr without starting it; the methods start it when they first need it. The listener and
// refresh registrations made here hold a pointer to this object, and the destructor takes them
// back.
Tbl_KONYVELES::Tbl_KONYVELES(TKonyvelesClass AClass, zef::TzefDatabaseController *AController)
  : FClass(AClass),
    FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  FTr = FController->CreateTransaction(QStringLiteral("tr_KONYVELES"), zef::TzefTransactionKind::tkWait);
  // An entry another workstation edits is reported after a short wait, and a journal
  // counter held by another post is waited for as long.
  FTr->Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                 QStringLiteral("wait"), QStringLiteral("lock_timeout=%1").arg(LockTimeoutSeconds)};
  // The line maker gets the same transaction as the editor, so the lines it makes are committed or
  // rolled back together with the entry.
  FKeszito = std::make_unique<TGazdEsemKeszito>(*FController, *FTr);
  FKeszito->GetAfaBontas = [](int AEv, int AKulcs, int AFsz, int AAfatipus, const QString &AT, const QString &AK) {
    Variant id;
    // An id of 0 counts as not found, as does a missing data module. The caller gets Null in all
    // these cases and has one value to test.
    if (dm_DataCommon && dm_DataCommon->GetAfaBontasIDFromFkvsz(AEv, AKulcs, AFsz, AAfatipus, AT, AK, id) &&
        !id.IsNull() && id.AsInteger() != 0)
      return id;
    return Variant::Null();
  };
  FInternalFeladasConfig = std::make_unique<TFeladasConfig>();
  BusinessYear().RegisterListener(this);
  SetRefreshManager(zef::RefreshManager(false));
}

// Moves the configuration subscription from the old hub to the new one. The old one is dropped
// first, because its callback captures this object and would otherwise stay registered. With null
// it only unsubscribes, which is how the destructor uses it; handle 0 stands for no subscription.
void Tbl_KONYVELES::SetRefreshManager(zef::TzefDBRefreshManager *AHub)
{
  if (FHub && FFeladasCfgHandle)
    FHub->UnRegisterEvent(QStringLiteral("FELADASCFG"), FFeladasCfgHandle);
  FHub = AHub;
  FFeladasCfgHandle = FHub ? FHub->RegisterEvent(QStringLiteral("FELADASCFG"), [this] { FeladasConfigChanged(); }) : 0;
}

// A store set on this object goes before the process-wide cache's store. The result may be null,
// and both callers test for it.
IFeladasConfigStore *Tbl_KONYVELES::ConfigStore() const
{
  return FeladasConfigStore ? FeladasConfigStore : TFeladasConfigCache::Instance().Store();
}

// Keeps the settings of one year at a time. Asking for year 7 twice loads once; asking for year 8
// then reloads the same object, so a reference obtained earlier shows year 8 from that moment. A
// year of 0 or below is loaded on each call.
TFeladasConfig &Tbl_KONYVELES::FeladasConfig(int AUzletievID)
{
  if (FInternalFeladasConfig->UzletievID != AUzletievID || AUzletievID <= 0) {
    IFeladasConfigStore *store = ConfigStore();
    if (!store)
      ZEF_RAISE(EORVENAException, QStringLiteral("A feladási beállítások nem olvashatók!"));
    FInternalFeladasConfig->Load(AUzletievID, *store);
  }
  return *FInternalFeladasConfig;
}

// Reloads the year held at present. With none loaded there is nothing to refresh, as the next
// FeladasConfig call loads it anyway. A missing store is passed over here, while FeladasConfig
// raises for it.
void Tbl_KONYVELES::FeladasConfigChanged()
{
  const int ev = FInternalFeladasConfig->UzletievID;
  if (ev <= 0)
    return;
  if (IFeladasConfigStore *store = ConfigStore())
    FInternalFeladasConfig->Load(ev, *store);
}

void Tbl_KONYVELES::BusinessYearChanged()
{
  const int ev = BusinessYear().ID();
  if (ev > 0)
    SetBaseCurrency(ev);
  else {
    FBaseCurrencyID = 1;
    FBaseCurrencyDEV = QStringLiteral("HUF");
  }
}

// Takes the row lock in FTr, so the entry stays locked until that transaction ends. False means
// one thing, that somebody else holds the row, and the user has been told if a handler is set;
// other errors are thrown on.
bool Tbl_KONYVELES::LockKonyveles(int AKONYVELES_ID)
{
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  try {
    FController->ExecSQLResult(
        QStringLiteral("select KONYVELES_ID from KONYVELESEK where KONYVELES_ID = :ID with lock"),
        {QStringLiteral("ID")}, {Variant(AKONYVELES_ID)}, FTr.get());
    return true;
  } catch (const std::exception &e) {
    if (!zef::IsRowHeldError(e))
      throw;
    if (OnEditSimpleError)
      OnEditSimpleError(LockErrorText());
    return false;
  }
}

Tbl_KONYVELES::~Tbl_KONYVELES()
{
  // Both registrations lead back to this object, so they are removed before its members are
  // destroyed; a later notification would otherwise reach a dead object.
  SetRefreshManager(nullptr);
  BusinessYear().UnRegisterListener(this);
}

void Tbl_KONYVELES::Event(const QString &AName) const
{
  if (SendEvent)
    SendEvent(AName);
}

// Runs a statement from the SQL store by its name. An unknown name raises here with that name,
// instead of sending an empty statement to the database.
zef::TzefDataSetPtr Tbl_KONYVELES::Named(const QString &AName, const QStringList &ANames,
                                         const QList<Variant> &AValues, zef::TzefTransaction *ATr) const
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  return FController->ExecSQLResult(sql, ANames, AValues, ATr);
}

// The same look-up for statements without a result. With deNone the transaction is left open, so
// the caller decides when the work becomes final.
void Tbl_KONYVELES::NamedExec(const QString &AName, const QStringList &ANames, const QList<Variant> &AValues,
                              zef::TzefTransaction *ATr) const
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  FController->ExecSQL(sql, ANames, AValues, ATr, zef::TzefTransactionEnd::deNone);
}

TCheckKonyvelesError Tbl_KONYVELES::NewErrorList() const
{
  TCheckKonyvelesError e;
  e.Now = Now;
  return e;
}

// Draws the next number of the entry's journal within the given transaction, or FTr when none is
// given. False means that every attempt met a competing post; ASorszam is then unchanged and the
// transaction is still open, so the caller must undo its own work. Errors of other kinds are
// thrown.
bool Tbl_KONYVELES::GenerateNaploSorszam(int AKONYVELES_ID, int &ASorszam, zef::TzefTransaction *ATransaction)
{
  zef::TzefTransaction *tr = ATransaction ? ATransaction : FTr.get();
  if (!FController->IsTransactionActive(tr))
    FController->StartTransaction(tr);
  // The loop has no end condition of its own: it leaves by a number, by a foreign error or by the
  // attempt limit. With a limit of 3, the third busy answer returns false.
  for (int attempt = 1;; ++attempt) {
    try {
      const Variant v = FController->ExecSQLResult(
          QStringLiteral("select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:IN_KONYVELES_ID)"),
          {QStringLiteral("OUT_SORSZAM")}, {QStringLiteral("IN_KONYVELES_ID")}, {Variant(AKONYVELES_ID)}, tr,
          zef::TzefTransactionEnd::deNone);
      const Variant s = zef::TzefDatabaseController::GetVarResult(v, 0, 0);
      ASorszam = s.AsInteger();
      return true;
    } catch (const std::exception &e) {
      // The failed statement is undone by itself; the transaction goes on, and the next
      // attempt reads the counter as the competing transaction committed it.
      if (!isDeadlock(e) && !isFirstCounterCollision(e))
        throw;
      if (attempt >= MaxDeadlockAttempts)
        return false;
    }
  }
}

// Posts the entry in the editor. True means it passed the check and was committed. False can mean
// that the user declined, the rows could not be posted, the check failed or no number could be
// had; in these cases a normal entry stays uncommitted in FTr. A pre-recorded entry is committed
// even when the check fails, without a number, and still gives false.
bool Tbl_KONYVELES::Konyvel(bool AShowNaploSorszam, bool AShowQuestion)
{
  // When a question is wanted but no handler is set, the answer counts as no and nothing is
  // started.
  const bool ok = !AShowQuestion || (OnPostQuestion && OnPostQuestion(*this));
  if (!ok)
    return false;
  FIsNeedRefresh_Konyveles = true;
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  const bool posted = OnInternalPostDataSets && OnInternalPostDataSets(*this);
  if (!posted)
    return false;
  // A new entry has its key once its rows are posted. What the post does from here on goes
  // back to this point when the entry cannot have its number: the rows the user typed stay
  // in the editor's transaction (uncommitted, as after a failed check) and in the window.
  FController->ExecSQL(QStringLiteral("savepoint KONYVEL_POST"), FTr.get(), zef::TzefTransactionEnd::deNone);
  const int id = CurrentKonyvelesID;
  // The id is noted before the risky steps and cleared at the end on success, so after a refusal
  // or an error it still names the entry concerned.
  FNeedRefresh_KonyvelesID = id;
  FController->ExecSQL(QStringLiteral("execute procedure SP_FK_KONYVELESTETELEK_ROUND(:IN_KONYVELES_ID)"),
                       {QStringLiteral("IN_KONYVELES_ID")}, {Variant(id)}, FTr.get(), zef::TzefTransactionEnd::deNone);
  // Read in FTr after the rounding, so it sees the rows just posted though they are not committed.
  // The two counts serve only as yes or no flags that choose the follow-up after the commit.
  zef::TzefDataSetPtr head = FController->ExecSQLResult(
      QStringLiteral("select K.NAPLO_ID, K.UZLETIEV_ID, K.NAPLOSORSZAM, K.ELOROGZITES, N.NAPLOTIPUS_ID, "
                     "(select count(*) from KONYVELESTETELCSOPORTOK C where C.KONYVELES_ID = K.KONYVELES_ID "
                     "and C.FSZJELLEG in (1, 2) and C.AFATIPUS = 20) as KIEGY, "
                     "(select count(*) from KONYVELESTETELCSOPORTOK C join FIZETESIMODOK F on F.FIZETESIMOD_ID = "
                     "C.FIZETESIMOD_ID where C.KONYVELES_ID = K.KONYVELES_ID and F.KP = 1 and C.FSZJELLEG in (1, 2) "
                     "and C.AFATIPUS > 0 and C.AFATIPUS <> 20) as KP "
                     "from KONYVELESEK K join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID where K.KONYVELES_ID = :ID"),
      {QStringLiteral("ID")}, {Variant(id)}, FTr.get());
  if (head->IsEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("A könyvelés (ID: %1) nem létezik!").arg(id));
  const Variant naplo = first(*head, "NAPLO_ID"), ev = first(*head, "UZLETIEV_ID");
  // An entry that already has a journal number keeps it: posting it again after an edit draws no
  // second one.
  const bool numbered = !first(*head, "NAPLOSORSZAM").IsNull();
  const int tipus = first(*head, "NAPLOTIPUS_ID").AsInteger();
  const bool kiegy = first(*head, "KIEGY").AsInteger() > 0;
  // The count alone is not enough, the journal's type must be 1 or 2 as well. With a count of 3,
  // type 2 gives true and type 5 gives false.
  const bool kp = first(*head, "KP").AsInteger() > 0 && (tipus == 1 || tipus == 2);
  bool result = true;
  TCheckKonyvelesError errors = NewErrorList();
  {
    // The check works in FTr too, because the rows it has to judge are not yet visible to other
    // transactions. Its findings are copied to the error list before the controller goes out of
    // scope.
    TKonyvelesCheckController controller(CegID, FTr.get(), FController);
    controller.SetUtkozoFKVSZ(UtkozoFKVSZ);
    controller.Errors().Now = Now;
    TKonyvelesCheck check;
    if (!check.Check(controller, id)) {
      errors.AddFromKonyvelesError(controller.Errors());
      if (OnKonyvelesError)
        OnKonyvelesError(*this, errors.ToString());
      result = false;
    }
  }
  // A normal entry gets past this point only with a passed check; otherwise FTr stays open with
  // the user's rows. A pre-recorded one goes on either way, since it may be stored incomplete.
  if (result || IsElorogzites()) {
    try {
      if (!IsElorogzites())
        FController->ExecSQL(QStringLiteral("execute procedure SP_FK_UPDATEKTFKVSZ(:IN_KONYVELES_ID)"),
                             {QStringLiteral("IN_KONYVELES_ID")}, {Variant(id)}, FTr.get(),
                             zef::TzefTransactionEnd::deNone);
      NamedExec(QStringLiteral("Konyveles\\calckonyveles_kontirbrutto"), {QStringLiteral("KONYVELES_ID")},
                {Variant(id)}, FTr.get());
      int sorszam = 0;
      bool newNumber = false;
      // The number is drawn as late as possible, after the check and the calculations. A refused
      // entry therefore uses up no number, and the journal's counter row is held only briefly
      // before the commit.
      if (!IsElorogzites() && result && !numbered) {
        if (!GenerateNaploSorszam(id, sorszam, FTr.get())) {
          // Never final without a number: the post goes back, nothing is committed.
          FController->ExecSQL(QStringLiteral("rollback to savepoint KONYVEL_POST"), FTr.get(),
                               zef::TzefTransactionEnd::deNone);
          if (OnKonyvelesError)
            OnKonyvelesError(*this, SorszamFailedText());
          FLastNaploID = naplo;
          FLastUzletiEvID = ev;
          return false;
        }
        newNumber = true;
      }
      FController->CommitTransaction(FTr.get(), false);
      if (newNumber) {
        Event(QStringLiteral("KONYVELES"));
        if (AShowNaploSorszam && OnShowNaploSorszam)
          OnShowNaploSorszam(sorszam);
      }
    } catch (...) {
      // Unlike the return to the savepoint above, this drops the whole transaction, the rows the
      // user typed included, and the error goes on to the caller.
      FController->RollbackTransaction(FTr.get(), false);
      throw;
    }
  }
  FLastNaploID = naplo;
  FLastUzletiEvID = ev;
  // Follow-ups start from a committed, final entry and stand outside the try block, so an error in
  // them does not roll back FTr.
  if (!IsElorogzites() && result)
    RunFollowUps(id, true, kiegy, kp);
  if (result)
    FNeedRefresh_KonyvelesID = 0;
  return result;
}

// At most one follow-up runs, and the settlement flag wins: with both flags set only
// CalcArfolyamKulonbozet is called. The batch path does not use this method and can run both for
// one entry.
void Tbl_KONYVELES::RunFollowUps(int AKonyvelesID, bool AShow, bool AKiegyenlites, bool AKp)
{
  if (!FollowUps)
    return;
  if (AKiegyenlites)
    FollowUps->CalcArfolyamKulonbozet(*this, AKonyvelesID, AShow);
  else if (AKp)
    FollowUps->MakeKPKiegyenlites(*this, AKonyvelesID, AShow);
}

// Checks the chosen entries, then makes final those that passed. One id is checked by the short
// form and goes on only if it passes; for several, the failures are collected and the rest
// continue. The result is true whatever happened, and refusals reach the user through
// OnKonyvelesError.
bool Tbl_KONYVELES::ElorogzitesKonyvel(const QList<int> &AKONYVELES_IDS)
{
  TCheckKonyvelesError errors = NewErrorList();
  if (AKONYVELES_IDS.size() == 1) {
    if (TKonyvelesCheckController::Execute(CegID, AKONYVELES_IDS.first(), errors, nullptr, FController))
      InnerElorogziteskonyvel(AKONYVELES_IDS, errors);
  } else if (!AKONYVELES_IDS.isEmpty()) {
    QList<int> passed;
    TKonyvelesCheckController controller(CegID, nullptr, FController);
    controller.SetUtkozoFKVSZ(UtkozoFKVSZ);
    controller.Errors().Now = Now;
    controller.Execute(AKONYVELES_IDS, passed);
    if (controller.Errors().ErrorObjectCount() > 0)
      errors.AddFromKonyvelesError(controller.Errors());
    controller.ShowInfo(QStringLiteral("Adatok átvezetése a könyvelésbe (") + QString::number(passed.size()) +
                            QStringLiteral(" db.)\r\nMár csak egy kicsit kell várni ..."),
                        false);
    InnerElorogziteskonyvel(passed, errors);
  }
  if (errors.ErrorObjectCount() > 0 && OnKonyvelesError)
    OnKonyvelesError(*this, errors.ToString());
  return true;
}

// One transaction for the batch, committed every BatchEntries entries and at the end: a
// commit per entry would bound the batch by the disk. Each entry is one statement, which
// the database undoes alone when it fails, so a busy entry is rolled back by itself and
// the entries before it stay; an entry counts as final (its number announced, its
// follow-ups run) only once the commit that holds it went through. The journal's counter
// row stays locked until the next commit, a fraction of a second.
void Tbl_KONYVELES::InnerElorogziteskonyvel(const QList<int> &AKONYVELES_IDS, TCheckKonyvelesError &AErrors)
{
  std::unique_ptr<zef::TzefTransaction> tr =
      FController->CreateTransaction(QStringLiteral("TR_ELOROGZITESKONYVEL"), zef::TzefTransactionKind::tkWait);
  TNaploSorszamDictionary dictionary;
  QSet<int> handled;
  const bool single = AKONYVELES_IDS.size() == 1;
  bool any = false;
  // What is needed about an entry once its commit has gone through. Until then it waits in
  // pending, because a failed commit takes back its number as well.
  struct TFinal
  {
    int Id = 0;
    zef::Variant NaploID, Naplo, Sorszam;
    bool Kp = false;
  };
  std::vector<TFinal> pending;
  // Adds a refused entry to the error list under its journal and document number, with a filler
  // text where either is Null. For a deadlock the user gets the common busy text instead of the
  // database's message.
  const auto refused = [&](int AId, bool ADeadlock, const QString &AMessage) {
    zef::TzefDataSetPtr info =
        Named(QStringLiteral("Konyveles\\konyvelesinfo"), {QStringLiteral("KONYVELES_ID")}, {Variant(AId)}, nullptr);
    const Variant naplo = first(*info, "NAPLO_MEGNEV"), biz = first(*info, "BIZONYLATSZAM");
    TKonyvelesError &e = AErrors.NewError(naplo.IsNull() ? QStringLiteral("Nem kitöltött") : naplo.AsString(),
                                          biz.IsNull() ? QStringLiteral("Nem kitöltött") : biz.AsString());
    e.Add(ADeadlock ? DeadlockText() : AMessage);
  };
  const auto commit = [&] {
    // With no transaction running there is nothing to commit, as at the closing call after an
    // empty list.
    if (!FController->IsTransactionActive(tr.get()))
      return;
    try {
      FController->CommitTransaction(tr.get(), true);
    } catch (const zef::Exception &e) {
      // A failed commit loses every entry since the last successful one, so each of them is
      // reported with the same reason. Earlier batches stay final, and the loop can go on with a
      // new transaction.
      FController->RollbackTransaction(tr.get(), true);
      for (const TFinal &f : pending)
        refused(f.Id, zef::TzefDeadLockRetryHelper::IsDeadlock(e), e.Message());
      pending.clear();
      return;
    }
    // The list is taken over and emptied before the follow-ups run, so the next batch starts with
    // none of these entries and cannot announce them again.
    const std::vector<TFinal> done = std::move(pending);
    pending.clear();
    for (const TFinal &f : done)
      if (!f.Sorszam.IsNull())
        dictionary.AddNaploSorszam(f.NaploID.AsInteger(), f.Naplo.AsString(), f.Sorszam.AsInteger());
    any = any || !done.empty();
    if (FollowUps)
      for (const TFinal &f : done) {
        FollowUps->CalcArfolyamKulonbozet(*this, f.Id, single);
        if (f.Kp)
          FollowUps->MakeKPKiegyenlites(*this, f.Id, single);
      }
  };
  for (int id : AKONYVELES_IDS) {
    if (handled.contains(id))
      continue;
    // An id listed twice is handled once: 7, 7, 9 finalises 7 and 9. A second run would meet an
    // entry this same batch had already worked on.
    handled.insert(id);
    if (!FController->IsTransactionActive(tr.get()))
      FController->StartTransaction(tr.get());
    bool deadlock = false;
    QString message;
    zef::TzefDataSetPtr row;
    // A failure comes back as a flag and a message instead of an exception, so one bad entry is
    // noted and the loop continues with the next.
    const bool ok = zef::TzefDeadLockRetryHelper::DoRetryNoRaise(
        MaxDeadlockAttempts, BatchRetryDelayMs,
        [&] {
          row = Named(QStringLiteral("Konyveles\\elorogziteskonyvel"), {QStringLiteral("KONYVELES_ID")}, {Variant(id)},
                      tr.get());
        },
        deadlock, message);
    if (!ok) {
      refused(id, deadlock, message);
      continue;
    }
    TFinal f;
    f.Id = id;
    // Without a result row the fields stay Null: the entry still counts as done after the commit,
    // but no number is announced for it.
    if (row && !row->IsEmpty()) {
      f.NaploID = first(*row, "OUT_NAPLO_ID");
      f.Naplo = first(*row, "OUT_NAPLOMEGNEV");
      f.Sorszam = first(*row, "OUT_SORSZAM");
      f.Kp = first(*row, "OUT_KP").AsInteger() == 1;
    }
    pending.push_back(std::move(f));
    // Only successful entries count towards the limit. If it were 100, then 250 successes would be
    // committed at 100, at 200 and, by the call after the loop, the last 50.
    if (int(pending.size()) >= BatchEntries)
      commit();
  }
  commit();
  // Events are sent once for the whole run and only if some commit succeeded, so listeners do not
  // refresh for each batch.
  if (any) {
    Event(QStringLiteral("KONYVELES"));
    Event(QStringLiteral("ELOROGZITES"));
  }
  if (!dictionary.isEmpty())
    ShowNaploSorszam(QStringLiteral("Napló sorszám"), dictionary);
}

// Makes a reversing entry for each id and returns the new ids in the order of the list, duplicates
// left out. Unlike the batch above it is all or nothing: one failure rolls back every reversal and
// is thrown.
QList<int> Tbl_KONYVELES::StornoKonyveles(const QList<int> &AKONYVELES_IDS)
{
  QList<int> result;
  std::unique_ptr<zef::TzefTransaction> tr =
      FController->CreateTransaction(QStringLiteral("TR_STORNO"), zef::TzefTransactionKind::tkWait);
  FController->StartTransaction(tr.get());
  try {
    QSet<int> seen;
    for (int id : AKONYVELES_IDS) {
      if (seen.contains(id))
        continue;
      seen.insert(id);
      zef::TzefDataSetPtr row =
          Named(QStringLiteral("Konyveles\\stornokonyveles"), {QStringLiteral("KONYVELES_ID")}, {Variant(id)}, tr.get());
      const Variant newId = first(*row, "OUT_KONYVELES_ID");
      if (newId.IsNull())
        ZEF_RAISE(EORVENAException, QStringLiteral("A könyvelés (ID: %1) nem létezik!").arg(id));
      result << newId.AsInteger();
      // The calculation is run for the new entry, not for the one being reversed, and in the same
      // transaction, so no reversal is committed without it.
      NamedExec(QStringLiteral("Konyveles\\calckonyveles_kontirbrutto"), {QStringLiteral("KONYVELES_ID")}, {newId},
                tr.get());
    }
    FController->CommitTransaction(tr.get(), true);
  } catch (...) {
    FController->RollbackTransaction(tr.get(), true);
    throw;
  }
  Event(QStringLiteral("KONYVELES"));
  Event(QStringLiteral("ELOROGZITES"));
  // The follow-ups come after the commit, and they may show something to the user only when a
  // single reversal was made.
  if (FollowUps)
    for (int id : result)
      FollowUps->MakeKPKiegyenlites(*this, id, result.size() == 1);
  return result;
}

// The copy is made in FTr and stays uncommitted until it is posted. CurrentKonyvelesID moves to
// the copy, so the editor goes on with that; when nothing was copied the result is -1 and the
// current entry stays as it was.
int Tbl_KONYVELES::CopyKonyveles(int ID)
{
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  zef::TzefDataSetPtr row =
      Named(QStringLiteral("Konyveles\\copykonyveles"), {QStringLiteral("KONYVELES_ID")}, {Variant(ID)}, FTr.get());
  const Variant newId = first(*row, "OUT_KONYVELES_ID");
  if (newId.IsNull())
    return -1;
  CurrentKonyvelesID = newId.AsInteger();
  return CurrentKonyvelesID;
}

// Committed at once by the statement itself and not as part of FTr, so cancelling the editor does
// not bring the entry back.
void Tbl_KONYVELES::DeleteKonyveles(int AKONYVELES_ID, const QString &ATorlesOka)
{
  FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\deletekonyveles")),
                       {QStringLiteral("TORLESOKA"), QStringLiteral("KONYVELES_ID")},
                       {Variant(ATorlesOka), Variant(AKONYVELES_ID)}, nullptr, zef::TzefTransactionEnd::deCommit);
  Event(QStringLiteral("KONYVELES"));
}

void Tbl_KONYVELES::DeleteElorogzites(int AKONYVELES_ID)
{
  FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\deleteelorogzites")),
                       {QStringLiteral("KONYVELES_ID")}, {Variant(AKONYVELES_ID)}, nullptr,
                       zef::TzefTransactionEnd::deCommit);
  Event(QStringLiteral("ELOROGZITES"));
}

// Moves all the entries or none. The events wait for the commit, so a change that was rolled back
// is announced to nobody.
void Tbl_KONYVELES::ChangeGroupNaplo(const QList<int> &AKONYVELES_IDS, int ANaploID)
{
  std::unique_ptr<zef::TzefTransaction> tr =
      FController->CreateTransaction(QStringLiteral("TR_CHANGENAPLO"), zef::TzefTransactionKind::tkWait);
  FController->StartTransaction(tr.get());
  try {
    for (int id : AKONYVELES_IDS)
      NamedExec(QStringLiteral("Konyveles\\ChangeNaplo"), {QStringLiteral("KONYVELES_ID"), QStringLiteral("NAPLO_ID")},
                {Variant(id), Variant(ANaploID)}, tr.get());
    FController->CommitTransaction(tr.get(), true);
  } catch (...) {
    FController->RollbackTransaction(tr.get(), true);
    throw;
  }
  Event(QStringLiteral("KONYVELES"));
  Event(QStringLiteral("ELOROGZITES"));
  Event(QStringLiteral("BEFESZK_ECS_TETEL"));
}

// Ids come from a counter that only grows, so an id kept after its handler was removed cannot hit
// a newer handler.
Tbl_KONYVELES::THandlerID Tbl_KONYVELES::AddScrollKonyvelesHandler(TScrollKonyvelesHandler AHandler)
{
  const THandlerID id = FNextHandlerID++;
  FScrollHandlers.emplace_back(id, std::move(AHandler));
  return id;
}

void Tbl_KONYVELES::RemoveScrollKonyvelesHandler(THandlerID AID)
{
  for (auto it = FScrollHandlers.begin(); it != FScrollHandlers.end(); ++it)
    if (it->first == AID) {
      FScrollHandlers.erase(it);
      // The erase made the iterator invalid, so the loop has to end here. An unknown id simply
      // runs through without effect.
      return;
    }
}

// While changes are disabled the call is dropped, not queued; EnableEditUIChange can make up for
// it with one call at the end.
void Tbl_KONYVELES::DoChangeEditUI()
{
  if (OnChangeEditUI && FDisableEditUIChangeCount == 0)
    OnChangeEditUI(*this);
}

// Disabling can be nested. From a count of 2 the first call only lowers it to 1, and the second
// reaches 0 and updates the window once if AChange is set. A surplus call at 0 is ignored, so the
// count cannot turn negative.
void Tbl_KONYVELES::EnableEditUIChange(bool AChange)
{
  if (FDisableEditUIChangeCount < 1)
    return;
  --FDisableEditUIChangeCount;
  if (FDisableEditUIChangeCount == 0 && AChange && OnChangeEditUI)
    OnChangeEditUI(*this);
}

void Tbl_KONYVELES::InitEditUI()
{
  DoChangeEditUI();
  if (OnChangeGazdEsem)
    OnChangeGazdEsem(*this);
}

void Tbl_KONYVELES::ScrollKonyveles(const Variant &ABizonylatszam)
{
  // The copy also means that a handler removed by another one during this round is still called
  // once more.
  const auto handlers = FScrollHandlers; // a handler may remove itself
  for (const auto &h : handlers)
    h.second(*this);
  // Stored after the handlers ran, so that during the round the field still holds the previous
  // document number.
  FPrewValue_Bizonylatszam = ABizonylatszam;
}

// Handles the four button codes tested below; for others ADone is false and nothing is touched.
// The order matters: pending edits are cancelled before the move, and the edit step then tries to
// lock the record arrived at.
bool Tbl_KONYVELES::Navigate(int AButtonIndex, bool &ADone)
{
  if (AButtonIndex != 0 && AButtonIndex != 2 && AButtonIndex != 3 && AButtonIndex != 5) {
    ADone = false;
    return false;
  }
  ADone = true;
  if (OnInternalCancelDataSets)
    OnInternalCancelDataSets(*this);
  if (Navigator.Move)
    Navigator.Move(AButtonIndex);
  if (Navigator.SetDisableHandleLockError)
    Navigator.SetDisableHandleLockError(true);
  try {
    bool locked = false;
    // Edit returns false when the record is held elsewhere. A deleted record is not put into edit
    // at all and so does not count as locked.
    if (Navigator.Edit && !(Navigator.IsDeleted && Navigator.IsDeleted()))
      locked = !Navigator.Edit();
    if (locked) {
      // The lock message once; the editor disables itself for the notification.
      if (OnEditSimpleError)
        OnEditSimpleError(LockErrorText());
      // Holds only while DoChangeEditUI runs below, so the window can draw itself as locked; it is
      // cleared before the method returns.
      FIsLocked = true;
    }
    DoChangeEditUI();
  } catch (...) {
    // Anything else of the edit step is not the navigation's failure.
  }
  if (Navigator.SetDisableHandleLockError)
    Navigator.SetDisableHandleLockError(false);
  FIsLocked = false;
  return true;
}

void Tbl_KONYVELES::SetBaseCurrency(int ABusinessYearID)
{
  // The defaults are set first, so a year without a row or a currency ends with these and not with
  // the currency of the year shown before.
  FBaseCurrencyID = 1;
  FBaseCurrencyDEV = QStringLiteral("HUF");
  zef::TzefDataSetPtr ds = Named(QStringLiteral("Konyveles\\uzletievinfo_sel"), {QStringLiteral("UZLETIEV_ID")},
                                 {Variant(ABusinessYearID)}, nullptr);
  ds->First();
  if (ds->IsEmpty() || ds->FieldByName(QStringLiteral("PENZNEM_ID")).IsNull())
    return;
  FBaseCurrencyID = ds->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger();
  FBaseCurrencyDEV = ds->FieldByName(QStringLiteral("DEVIZANEM")).AsString();
}

// Proposes a date for a new line from the latest one on record, or today when there is none.
// Without a journal, date type 1 is used whatever was asked. For journal type 5 or 6 with lines
// the search goes by the entry and the journal is passed as Null; otherwise it goes by the journal
// and the entry is Null.
zef::TDateTime Tbl_KONYVELES::GetDefaultDatum(const Variant &AUzletievID, const Variant &ANaploID, int ANaploTipus,
                                              const Variant &AKonyvelesID, bool AHasLines, int AKonyvelesDatuma)
{
  const zef::TDateTime today = zef::TDateTime::FromQDate(QDate::currentDate());
  const bool noJournal = ANaploID.IsNull() || ANaploID.IsEmpty();
  const int kind = noJournal ? 1 : AKonyvelesDatuma;
  const bool byEntry = !noJournal && (ANaploTipus == 5 || ANaploTipus == 6) && AHasLines;
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  zef::TzefDataSetPtr ds =
      Named(QStringLiteral("Konyveles\\GetMaxDate"),
            {QStringLiteral("UZLETIEV_ID"), QStringLiteral("KONYVELES_ID"), QStringLiteral("NAPLO_ID"), QStringLiteral("DATETYPE")},
            {AUzletievID, byEntry ? AKonyvelesID : Variant::Null(), byEntry ? Variant::Null() : ANaploID, Variant(kind)},
            FTr.get());
  ds->First();
  if (ds->IsEmpty() || ds->Fields(0).IsNull())
    return today;
  // The time of day is cut off, so the result can be compared with and stored as a plain date.
  return zef::TDateTime(ds->Fields(0).AsDateTime().DatePart());
}

Variant Tbl_KONYVELES::GetPenznemIDBySzamlaszam(const QString &ASzamlaszam, const Variant &APartnerID,
                                                const Variant &AFszJelleg, int AType)
{
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  zef::TzefDataSetPtr ds = Named(QStringLiteral("Konyveles\\getpenznemid"),
                                 {QStringLiteral("IN_SZAMLASZAM"), QStringLiteral("IN_TYPE"), QStringLiteral("IN_PARTNER_ID"),
                                  QStringLiteral("IN_FSZJELLEG")},
                                 {Variant(ASzamlaszam), Variant(AType), APartnerID, AFszJelleg}, FTr.get());
  ds->First();
  return ds->IsEmpty() ? Variant::Null() : ds->Fields(0).Value();
}

// Warns when the partner's document number is already recorded. It blocks nothing: the text is
// shown and returned, and an empty string means no match or nothing to check.
QString Tbl_KONYVELES::CheckSzamlaszamExists(int ACurrentKonyvelesID, const Variant &ABizonylatszam,
                                             const Variant &APartnerID, const Variant &AFszJelleg,
                                             const Variant &AAfatipus)
{
  const auto none = [](const Variant &A) { return A.IsNull() || A.IsEmpty(); };
  // The empty tests stand before each conversion, so AsInteger and AsString are not called on
  // Null. Kind 3 and type 20 are left out of the check.
  if (none(AFszJelleg) || AFszJelleg.AsInteger() == 3 || none(APartnerID) || none(ABizonylatszam) ||
      ABizonylatszam.AsString().isEmpty() || none(AAfatipus) || AAfatipus.AsInteger() == 20)
    return QString();
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  zef::TzefDataSetPtr ds = Named(QStringLiteral("Konyveles\\checkszamlaszamexists2"),
                                 {QStringLiteral("CURRENT_KONYVELES_ID"), QStringLiteral("BIZONYLATSZAM"),
                                  QStringLiteral("PARTNER_ID"), QStringLiteral("FSZJELLEG")},
                                 {Variant(ACurrentKonyvelesID), ABizonylatszam, APartnerID, AFszJelleg}, FTr.get());
  ds->First();
  if (ds->IsEmpty())
    return QString();
  // Both values go into one arg call, which fills the places in a single pass, so a percent sign
  // with a digit in the partner's name is not taken for a placeholder.
  QString text = QStringLiteral("Figyelem! \"%1\" partner \"%2\" számlaszámú bizonylata már rögzítve van.\r\n")
                     .arg(ds->FieldByName(QStringLiteral("PARTNER")).AsString(), ABizonylatszam.AsString());
  int n = 0;
  for (; !ds->Eof(); ds->Next(), ++n) {
    // At most 20 matches are listed. With 25 the text has 20 lines and then the dots; with exactly
    // 20 the loop ends first and no dots appear.
    if (n == 20) {
      text += QStringLiteral("\r\n...");
      break;
    }
    const QString ev = ds->FieldByName(QStringLiteral("UZLETIEV")).AsString();
    const QString naplo = ds->FieldByName(QStringLiteral("NAPLO")).AsString();
    if (ds->FieldByName(QStringLiteral("ELOROGZITES")).AsInteger() == 1)
      text += QStringLiteral("\r\n\"%1\" üzleti év, \"%2\" napló, <előrögzítés>").arg(ev, naplo);
    else
      text += QStringLiteral("\r\n\"%1\" üzleti év, \"%2\" napló, \"%3\" sorszám")
                  .arg(ev, naplo, ds->FieldByName(QStringLiteral("SORSZAM")).AsString().trimmed());
  }
  if (OnEditSimpleError)
    OnEditSimpleError(text);
  return text;
}

bool Tbl_KONYVELES::EditGazdEsemMegnev(int AKTetelGazdEsemCsoportID, const Variant &ACurrentName,
                                       const Variant &ATemplateName)
{
  if (!OnGetGazdEsemMegnev)
    return false;
  // The user starts from the group's own name, else the template's, else an empty one. Accepting
  // it unchanged counts as no edit, so a template name left as it is gets no write.
  const QString old = !ACurrentName.IsNull() && !ACurrentName.IsEmpty() ? ACurrentName.AsString()
                      : !ATemplateName.IsNull() && !ATemplateName.IsEmpty() ? ATemplateName.AsString()
                                                                              : QString();
  QString name = old;
  if (!OnGetGazdEsemMegnev(*this, name) || name == old)
    return false;
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  NamedExec(QStringLiteral("Konyveles\\updatektetelcsopmegnev"),
            {QStringLiteral("KTETELGAZDESEMCSOPORT_ID"), QStringLiteral("CSOP_MEGNEVEZES")},
            {Variant(AKTetelGazdEsemCsoportID), Variant(name)}, FTr.get());
  return true;
}

// Works inside the open entry in FTr and becomes final with it, whereas StornoKonyveles creates
// separate entries and commits them itself.
void Tbl_KONYVELES::EditGazdEsemenyStorno(int AKonyvelesID, const Variant &AKTetelGazdEsemCsoportID)
{
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  NamedExec(QStringLiteral("Konyveles\\gazdesemgroupstorno"), {QStringLiteral("KONYVELES_ID"), QStringLiteral("GROUP")},
            {Variant(AKonyvelesID), AKTetelGazdEsemCsoportID}, FTr.get());
}

// Lets the user choose open items and turns them into settlement lines of the entry, in FTr. True
// means the line maker was called; a wrong journal type, a missing handler, a cancelled choice or
// a refused modification gives false.
bool Tbl_KONYVELES::Kiegyenlites(const TKiegyenlitesHely &AHely, bool AModosit)
{
  if (AHely.NaploTipus != 0 && AHely.NaploTipus != 5 && AHely.NaploTipus != 6)
    return false;
  if (!OnGetKiegyData)
    return false;
  int penznem = AHely.PenznemID, gazdesem = AHely.GazdEsemID;
  QList<TKiegyRecord> list;
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  // The currency and the economic event are passed by reference and may come back changed, which
  // is why the copies are used from here on instead of the fields of AHely.
  if (!OnGetKiegyData(AHely.SzKelte, Variant::Null(), AHely.FszJelleg, FTr.get(), penznem, gazdesem, list))
    return false;
  if (penznem != AHely.PenznemID && AHely.PenznemChange)
    AHely.PenznemChange(penznem);
  // Modifying replaces one existing settlement, so it accepts a single chosen item: two records
  // show the message and stop, one goes on. When adding, any number is allowed.
  if (AModosit && list.size() > 1) {
    if (OnKonyvelesError)
      OnKonyvelesError(*this, KiegyenlitesModositasText());
    return false;
  }
  FKeszito->MakeGazdEsemKiegyenlites(AHely.KonyvelesID, AHely.KTCsoportID, gazdesem, list, AModosit, AHely.TelephelyID);
  return true;
}
