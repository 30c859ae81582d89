/*
 * Ties one query to the rules for editing a chart of accounts. The constructors take the static
 * presets, then Build attaches the event handlers that do most of the work: a row is locked before
 * an edit or delete, field handlers keep exclusive values apart, CheckSave can refuse a post, and
 * the account caches are cleared after a post or delete. Larger operations such as the sub-account
 * and the balance transfer run stored statements in the same transaction, so they see its
 * uncommitted changes. After committing they refresh the list and send events through dm_MAIN.
 * Questions and messages go through the replaceable Ask and Inform.
 */
#include "dm_szamlatukor.h"

#include "fszafatipus.h"
#include "fsztipus.h"

#include "common/feladasconfig.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/valueconverters.h"
#include "zef/common/zefexception.h"
#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zefquery.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

using zef::Variant;

QObject *dm_SZAMLATUKOR = nullptr;
Variant Tdm_SZAMLATUKOR::NextUzletiEvID = Variant::Null();
bool Tdm_SZAMLATUKOR::NextOnlyKonyvelheto = false;

namespace {
const QString kCategory = QStringLiteral("Szamlatukor");

// Null and empty both count as "no value" here. Callers use this before AsInteger or AsString so
// that either form takes the fallback path.
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }

// The list statement with the texts the grid shows: role, type, VAT type and the flags.
QString listSQL(bool ABallance)
{
  // Both statements come from the SQL store under the same category, so the text columns below are
  // spliced into whichever one is chosen.
  QString sql = ShellSQLStore().GetSQL(ABallance ? QStringLiteral("select_szamlatukor_withegyenleg")
                                                 : QStringLiteral("select_szamlatukor"),
                                       kCategory);
  // The fragment starts with a comma because it follows the last column of the stored select list,
  // and ends with a space because "from" comes right after it. The -1 turns a stored code into the
  // position the decoder is given: TIPUS 1 becomes 0, TIPUS 3 becomes 2.
  const QString texts =
      QStringLiteral(", cast(iif(SZT.JELLEG = 0, 'Főszámla', 'Könyvelhető') as varchar(12)) as JELLEGNEV,") +
      TFszTipus::GetDecodeSQL(QString(), QStringLiteral("SZT.TIPUS-1"), QStringLiteral("as TIPUSNEV,")) +
      TFszAFATipus::GetDecodeSQL(QString(), QStringLiteral("SZT.AFATIPUS-1"), QStringLiteral("as AFATIPUSNEV,")) +
      QStringLiteral(" cast(iif(SZT.TERMEKFKVSZ = 1, 'Igen', '') as varchar(4)) as TERMEKNEV,"
                     " cast(iif(SZT.ELOLEG_ADOTT = 1, 'Igen', '') as varchar(4)) as ADOTTNEV,"
                     " cast(iif(SZT.ELOLEG_KAPOTT = 1, 'Igen', '') as varchar(4)) as KAPOTTNEV ");
  // The match is exact, including case and spacing. A stored statement that words its from clause
  // differently is returned unchanged, and the list then has no JELLEGNEV, TIPUSNEV or other text
  // columns.
  const qsizetype at = sql.indexOf(QStringLiteral("from SZAMLATUKROK SZT"));
  if (at > 0)
    sql.insert(at, texts);
  return sql;
}

// Rows of a named statement in the given transaction.
std::unique_ptr<zef::TzefDataSet> rows(const QString &AName, const QStringList &ANames, const QList<Variant> &AValues,
                                       zef::TzefTransaction *ATransaction)
{
  // The false marks AName as the name of a stored statement; calls in this code that pass literal
  // SQL use true. The caller owns the returned data set. Passing tr_SZAMLATUKOR() lets the read
  // see what the module has written but not yet committed.
  return ShellSQLStore().ExecSQLResult(AName, false, ANames, AValues, static_cast<QObject *>(ATransaction));
}
} // namespace

Tdm_SZAMLATUKOR::Tdm_SZAMLATUKOR(QObject *AOwner) : Tdm_SZAMLATUKOR(nullptr, AOwner) {}

// The query starts with the plain statement, which matches the initial false of FBallance.
// ShowBallance relies on the two agreeing.
Tdm_SZAMLATUKOR::Tdm_SZAMLATUKOR(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_SZAMLATUKOR"), QStringLiteral("uds_SZAMLATUKOR"), listSQL(false),
             QStringLiteral("SZAMLATUKOR_ID"), AController)
{
  // The presets are static, so they must be reset at once or they would leak into the next module.
  // With NextUzletiEvID set to 12, this module works on year 12, while the one built after it
  // finds Null and follows the current business year. Both must be read before Build, which uses
  // them for the parameters and the filter.
  FUzletiEvID = NextUzletiEvID;
  NextUzletiEvID = Variant::Null();
  FOnlyKonyvelheto = NextOnlyKonyvelheto;
  NextOnlyKonyvelheto = false;
  FDevizaPenznemID = Variant::Null();
  Build();
}

Tdm_SZAMLATUKOR::~Tdm_SZAMLATUKOR() = default;

zef::TzefDatabaseController *Tdm_SZAMLATUKOR::Controller() const { return FQuery.Query->Controller(); }

// Does nothing when the transaction is already active, so a step can call it freely and join work
// in progress. That is how a balance transfer started from CheckSave ends up in the transaction
// that already holds the row lock.
void Tdm_SZAMLATUKOR::StartTransaction()
{
  zef::TzefDatabaseController *c = Controller();
  if (c && !c->IsTransactionActive(tr_SZAMLATUKOR()))
    c->StartTransaction(tr_SZAMLATUKOR());
}

int Tdm_SZAMLATUKOR::UzletiEvID() const
{
  // A year given at construction wins for the module's whole life. Without one the shared
  // parameter is read on each call, so the result follows a change of the current year; 0 means
  // neither is set.
  if (!isBlank(FUzletiEvID))
    return FUzletiEvID.AsInteger();
  const Variant v = ShellCommonParams().GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID"));
  return isBlank(v) ? 0 : v.AsInteger();
}

void Tdm_SZAMLATUKOR::SetDevizaPenznemID(const Variant &AValue)
{
  // Unchanged values leave early. The null flags are compared first, so AsInteger is reached only
  // when both sides hold a value.
  if (FDevizaPenznemID.IsNull() == AValue.IsNull() &&
      (AValue.IsNull() || FDevizaPenznemID.AsInteger() == AValue.AsInteger()))
    return;
  FDevizaPenznemID = isBlank(AValue) ? Variant::Null() : AValue;
  // Build adds PENZNEM_ID to the parameters, so the lookup by name has something to find. Only the
  // parameter changes here; the query is not reopened, so rows already loaded stay as they are.
  FParams.Parameters().GetitemByname(QStringLiteral("PENZNEM_ID"))->SetValue(FDevizaPenznemID);
}

QString Tdm_SZAMLATUKOR::BaseDevizanem() const
{
  const Variant v = ShellSQLStore().ExecSQLResult(
      QStringLiteral("select P.DEVIZANEM from UZLETIEVEK U join PENZNEMEK P on P.PENZNEM_ID = U.PENZNEM_ID "
                     "where U.UZLETIEV_ID = :UZLETIEV_ID"),
      true, {QStringLiteral("DEVIZANEM")}, {QStringLiteral("UZLETIEV_ID")}, {Variant(UzletiEvID())});
  // A year that is not found, or one without a currency code, is shown as HUF.
  return isBlank(v) ? QStringLiteral("HUF") : v.AsString();
}

std::unique_ptr<zef::TzefDataSet> Tdm_SZAMLATUKOR::KonyvelesiPenznemek() const
{
  // No transaction is passed, so this read is not tied to the module's pending changes. The caller
  // owns the result.
  return rows(QStringLiteral("Szamlatukor\\konyvelesipenznemek"), {QStringLiteral("CURRENT_UZLETIEV_ID")},
              {Variant(UzletiEvID())}, nullptr);
}

QString Tdm_SZAMLATUKOR::EgyenlegText(const Variant &AT, const Variant &AK)
{
  // A missing side counts as zero. Debit 1500 and credit 500 give "T: " with 1000; a Null debit
  // and credit 250 give "K: " with 250; two Null sides are equal and give an empty text.
  const zef::Currency t = isBlank(AT) ? zef::Currency() : AT.AsCurrency();
  const zef::Currency k = isBlank(AK) ? zef::Currency() : AK.AsCurrency();
  if (t == k)
    return QString();
  // The smaller amount is subtracted from the larger, so the number never carries a minus sign and
  // the prefix alone tells the side.
  const zef::Currency diff = t > k ? t - k : k - t;
  return (t > k ? QStringLiteral("T: ") : QStringLiteral("K: ")) +
         zef::FormatFloat(QStringLiteral("#,##0.###"), diff.ToLongDouble());
}

void Tdm_SZAMLATUKOR::SetListSQL()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQL(listSQL(FBallance));
}

void Tdm_SZAMLATUKOR::ShowBallance(bool AShow)
{
  if (AShow == FBallance)
    return;
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // The open state and record number must be read before Close, which gives up the position.
  const bool wasOpen = q.Active();
  const int recNo = q.RecNo();
  q.Close();
  FBallance = AShow;
  SetListSQL();
  if (wasOpen) {
    q.Open();
    // The other statement may return fewer rows. If the user stood on record 12 and only 10 come
    // back, the position is left where Open put it. The number is a position and not a key, so it
    // finds the same account only if both statements list the same rows.
    if (recNo > 0 && recNo <= q.RecordCount())
      q.SetRecNo(recNo);
  }
}

bool Tdm_SZAMLATUKOR::Egyenleges(const QString &AFkvsz, int AUzletiEvID) const
{
  auto ds = rows(QStringLiteral("Szamlatukor\\egyenlegexists"),
                 {QStringLiteral("UZLETIEV_ID"), QStringLiteral("FOKONYVISZAMLA")},
                 {Variant(AUzletiEvID), Variant(AFkvsz)}, tr_SZAMLATUKOR());
  // Only the presence of a row counts; no amount is read, so a true result does not say that the
  // account has a net balance.
  return !ds->IsEmpty();
}

bool Tdm_SZAMLATUKOR::GetParentKonyvelheto(int ASzamlatukor_ID, const QString &AFkvsz, bool &AParent,
                                           QString &AAccount, int AJelleg) const
{
  AParent = false;
  AAccount.clear();
  // The direct parent is the number without its last character: for "3112" the statement gets
  // "311" as PARENT_FKVSZ. It runs in the module's transaction, so a conflict created there and
  // not yet committed is found as well.
  auto ds = rows(QStringLiteral("Szamlatukor\\getparentkonyvelheto"),
                 {QStringLiteral("UZLETIEV_ID"), QStringLiteral("SZAMLATUKOR_ID"), QStringLiteral("PARENT_FKVSZ"),
                  QStringLiteral("JELLEG"), QStringLiteral("FOKONYVISZAMLA")},
                 {Variant(UzletiEvID()), Variant(ASzamlatukor_ID), Variant(AFkvsz.left(AFkvsz.size() - 1)),
                  Variant(AJelleg), Variant(AFkvsz)},
                 tr_SZAMLATUKOR());
  if (ds->IsEmpty())
    return true;
  ds->First();
  AAccount = ds->Fields(0).AsString();
  // The length tells which kind of conflict was found. For "3112", a returned "311" is shorter and
  // sets AParent to true, while "31121" is longer and leaves it false. Only the first returned row
  // is looked at, and AAccount stays empty when there is no conflict.
  AParent = AAccount.size() < AFkvsz.size();
  return false;
}

// Starts the transaction if needed but never commits. ChangeBallance commits right after it,
// whereas CheckSave leaves the transfer pending so that it stands or falls with the edited row.
void Tdm_SZAMLATUKOR::SzamlatukorChangeEgyenleg(int AFromID, int AToID)
{
  StartTransaction();
  ShellSQLStore().ExecSQL(QStringLiteral("Szamlatukor\\egyenlegchange"), false,
                          {QStringLiteral("IN_FROM_SZAMLATUKOR_ID"), QStringLiteral("IN_TO_SZAMLATUKOR_ID")},
                          {Variant(AFromID), Variant(AToID)}, tr_SZAMLATUKOR(), false);
}

bool Tdm_SZAMLATUKOR::ChangeBallance(const QString &AFrom, const QString &ATo)
{
  if (AFrom.isEmpty() || ATo.isEmpty()) {
    Inform(QStringLiteral("Mind a két főkönyvi számot meg kell adni!"));
    return false;
  }
  const int year = UzletiEvID();
  // The source is checked before the target, so when both numbers are wrong the user hears about
  // the source first. Code 1 is reported as an unknown account and code 2 as one that cannot be
  // posted to; any other result passes.
  for (const QString &number : {AFrom, ATo}) {
    const int check = SzamlatukorCache().CheckKonyvelheto(year, number);
    if (check == 1) {
      Inform(QStringLiteral("Ez a főkönyvi szám \"%1\" nem létezik!").arg(number));
      return false;
    }
    if (check == 2) {
      Inform(QStringLiteral("Erre a főkönyvi számra \"%1\" nem lehet könyvelni!").arg(number));
      return false;
    }
  }
  // An unused source and an already used target are unusual but allowed, so each only needs a Yes.
  // Both questions come before the transfer, and a No leaves the balances as they were.
  if (!Egyenleges(AFrom, year) &&
      !Ask(QStringLiteral("Ennek a főkönyvi számnak \"%1\" az egyenlege üres! Biztos folytatni akarja?").arg(AFrom)))
    return false;
  if (Egyenleges(ATo, year) &&
      !Ask(QStringLiteral("Ennek a főkönyvi számnak \"%1\" az egyenlege nem üres! Biztos folytatni akarja?").arg(ATo)))
    return false;
  const int fromID = SzamlatukorCache().GetID(year, AFrom, true);
  const int toID = SzamlatukorCache().GetID(year, ATo, true);
  // The commit is inside the try block, so a failing commit is rolled back like a failing
  // transfer. The exception is passed on, which means that false is returned only for a failed
  // check or a No.
  try {
    SzamlatukorChangeEgyenleg(fromID, toID);
    Controller()->CommitTransaction(tr_SZAMLATUKOR(), false);
  } catch (...) {
    Controller()->RollbackTransaction(tr_SZAMLATUKOR(), false);
    throw;
  }
  // The amounts in an open list were read before the transfer and would stay on screen without
  // this refresh.
  if (FQuery.Query->Active())
    FQuery.Query->Refresh();
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("KONYVELESTETELEK"));
  return true;
}

// First half of a two-step operation. On success the new account and the changed journals are
// written but the transaction stays open, so the caller must finish with EndUjAlabontas. On a
// statement error in the first block, or when no number comes back, it rolls back and raises.
QString Tdm_SZAMLATUKOR::UjAlabontas(int AID, QString &AJournalLines)
{
  AJournalLines.clear();
  StartTransaction();
  zef::TzefDatabaseController *c = Controller();
  QString newNumber;
  QString oldNumber;
  try {
    // The original number is fetched because journals refer to the account by number and not by
    // key; it is what the journal search below looks for.
    auto old = ShellSQLStore().ExecSQLResult(
        QStringLiteral("select FOKONYVISZAMLA from SZAMLATUKROK where SZAMLATUKOR_ID = :ID"), true,
        {QStringLiteral("ID")}, {Variant(AID)}, static_cast<QObject *>(tr_SZAMLATUKOR()));
    if (!old->IsEmpty()) {
      old->First();
      oldNumber = old->Fields(0).AsString();
    }
    auto ds = rows(QStringLiteral("Szamlatukor\\ujalabontas"), {QStringLiteral("SZAMLATUKOR_ID")}, {Variant(AID)},
                   tr_SZAMLATUKOR());
    if (!ds->IsEmpty()) {
      ds->First();
      newNumber = ds->Fields(0).AsString();
    }
  } catch (const std::exception &e) {
    c->RollbackTransaction(tr_SZAMLATUKOR(), false);
    const QString text = QString::fromUtf8(e.what());
    // A lock held elsewhere is recognised by the error text, whatever its case, and gets a message
    // the user can act on. Other errors keep their own text after a general heading.
    if (text.contains(QStringLiteral("lock conflict"), Qt::CaseInsensitive))
      ZEF_RAISE(EORVENAException, QStringLiteral("Alábontás nem hajtható végre, mert a főkönyvi szám, vagy a vele "
                                                 "kapcsolatos könyvelés kizárólagos szerkesztés alatt áll!"));
    ZEF_RAISE(EORVENAException, QStringLiteral("Hiba a főkönyviszám létrehozása során!\r\n") + text);
  }
  // The statement can finish without an error and still give no number. That counts as failure,
  // because an empty number would otherwise be written into the journals.
  if (newNumber.isEmpty()) {
    c->RollbackTransaction(tr_SZAMLATUKOR(), false);
    ZEF_RAISE(EORVENAException, QStringLiteral("Nem sikerült az új főkönyviszám létrehozása!"));
  }
  // Journals of the year that use the old number are switched to the new one in the same
  // transaction, so a later No restores them together with the account.
  auto journals = rows(QStringLiteral("Naplo\\Naplo_FKSZ_Check"),
                       {QStringLiteral("UZLETIEV_ID"), QStringLiteral("FOKONYVISZAM")},
                       {Variant(UzletiEvID()), Variant(oldNumber)}, tr_SZAMLATUKOR());
  for (journals->First(); !journals->Eof(); journals->Next()) {
    ShellSQLStore().ExecSQL(QStringLiteral("Naplo\\Naplo_UpdateFksz"), false,
                            {QStringLiteral("FOKONYVISZAM"), QStringLiteral("NAPLO_ID")},
                            {Variant(newNumber), journals->FieldByName(QStringLiteral("NAPLO_ID")).Value()},
                            tr_SZAMLATUKOR(), false);
    // Each line begins with a carriage return, so the caller can append the text directly to its
    // question. An empty text also tells NewAlabontas that no journal was touched.
    AJournalLines += QStringLiteral("\r\"") + journals->FieldByName(QStringLiteral("MEGNEVEZES")).AsString() +
                     QStringLiteral("\" napló főkönyvi szám paramétere módosításra kerül az új főkönyvi számra.");
  }
  return newNumber;
}

void Tdm_SZAMLATUKOR::EndUjAlabontas(bool ACommit)
{
  zef::TzefDatabaseController *c = Controller();
  // With no active transaction there is nothing to finish, so an extra call does no harm.
  if (!c->IsTransactionActive(tr_SZAMLATUKOR()))
    return;
  if (ACommit)
    c->CommitTransaction(tr_SZAMLATUKOR(), false);
  else
    c->RollbackTransaction(tr_SZAMLATUKOR(), false);
}

QString Tdm_SZAMLATUKOR::NewAlabontas()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  if (!q.Active() || q.IsEmpty())
    return QString();
  q.CheckBrowseMode();
  // Key and number are copied out now because the row position can change with the refresh below,
  // and the old number is still needed after it.
  const int id = q.FieldByName(QStringLiteral("SZAMLATUKOR_ID")).AsInteger();
  const QString x = q.FieldByName(QStringLiteral("FOKONYVISZAMLA")).AsString();
  QString journals;
  const QString newNumber = UjAlabontas(id, journals);
  const QString question =
      QStringLiteral("Az új automatikus alábontás főkönyvi száma: %1.\r\rAmennyiben a %2 rendelkezik egyenleggel, "
                     "akkor az átterhelésre kerül az új főkönyvi számra.")
          .arg(newNumber, x) +
      journals + QStringLiteral("\r\r") + QStringLiteral("Rögzíti az adatokat?");
  // The question is asked after the work is done, since the new number and the affected journals
  // are known only then. The transaction, with any locks it holds, stays open until the user
  // answers.
  if (!Ask(question)) {
    EndUjAlabontas(false);
    return QString();
  }
  EndUjAlabontas(true);
  q.Refresh();
  if (dm_MAIN) {
    for (const char *e : {"SZAMLATUKROK", "KONYVELESTETELEK", "SZAMLATUKOREGYENLEG"})
      dm_MAIN->SendEvent(QString::fromLatin1(e));
    // Journal listeners are told only when at least one journal was switched.
    if (!journals.isEmpty())
      dm_MAIN->SendEvent(QStringLiteral("NAPLOK"));
  }
  SzamlatukorCache().Clear();
  // The old number is checked, not the new one: posting parameters that still name it are the ones
  // the user has to change.
  FeladasParamCheck(x);
  // Must follow Refresh, since the new account is not in the list before it.
  q.Locate(QStringLiteral("FOKONYVISZAMLA"), Variant(newNumber));
  return newNumber;
}

void Tdm_SZAMLATUKOR::DeleteGroup(int ACegID, int AUzletiEvID, const QString &AFkvsz)
{
  zef::TzefDatabaseController *c = Controller();
  // A separate write transaction keeps this commit from also committing edits that are pending in
  // the module's transaction.
  std::unique_ptr<zef::TzefTransaction> tr = c->CreateTransaction(QStringLiteral("tr_DELETEGROUP"),
                                                                  zef::TzefTransactionKind::tkWrite);
  c->StartTransaction(tr.get());
  try {
    const QStringList names{QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("FOKONYVISZAMLA")};
    const QList<Variant> values{Variant(ACegID), Variant(AUzletiEvID), Variant(AFkvsz)};
    // Deleting an account that lines use would leave those lines without an account.
    auto used = rows(QStringLiteral("Szamlatukor\\groupkonyvelt"), names, values, tr.get());
    // The used accounts are collected so that the message can name each of them. The exception is
    // raised inside the try block, so the handler below rolls back before the user sees it.
    if (!used->IsEmpty()) {
      QStringList numbers;
      for (used->First(); !used->Eof(); used->Next())
        numbers << used->Fields(0).AsString();
      ZEF_RAISE(EORVENAException,
                QStringLiteral("A főkönyvi számla nem törölhető, mert a következő főkönyvi számokon könyvelés van: %1!")
                    .arg(numbers.join(QStringLiteral(", "))));
    }
    ShellSQLStore().ExecSQL(QStringLiteral("Szamlatukor\\deletesztukorgroup"), false, names, values, tr.get(), false);
    c->CommitTransaction(tr.get(), true);
  } catch (...) {
    c->RollbackTransaction(tr.get(), true);
    throw;
  }
  // The caches are emptied only after a successful commit, so a refused delete leaves them as they
  // were. The event goes last, so listeners that look up accounts do not meet the deleted ones in
  // these caches.
  SzamlatukorCache().Clear();
  SzamlatukorSameOrParentCache().Clear();
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("SZAMLATUKROK"));
}

// Runs from BeforePost, so any exception raised here stops the row from being saved. The checks go
// from cheap field tests to a database lookup, and the question to the user comes last.
void Tdm_SZAMLATUKOR::CheckSave()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  const zef::TzefField &tipus = q.FieldByName(QStringLiteral("TIPUS"));
  const zef::TzefField &afatipus = q.FieldByName(QStringLiteral("AFATIPUS"));
  // The field handlers clear one of the two when the other is set, but a row can already hold both
  // when it is loaded; this catches that case.
  if (!tipus.IsNull() && !afatipus.IsNull())
    ZEF_RAISE(EORVENAException, QStringLiteral("A főkönyvi szám \"típus\" és \"áfa típus\" adata nem lehet egyszerre "
                                               "kitöltött!"));
  const int id = q.FieldByName(QStringLiteral("SZAMLATUKOR_ID")).AsInteger();
  const QString fkvsz = q.FieldByName(QStringLiteral("FOKONYVISZAMLA")).AsString();
  const int jelleg = q.FieldByName(QStringLiteral("JELLEG")).AsInteger();
  bool parent = false;
  QString account;
  if (!GetParentKonyvelheto(id, fkvsz, parent, account, jelleg)) {
    if (parent)
      ZEF_RAISE(EORVENAException, QStringLiteral("Ez a főkönyvi szám nem lehet főszámla, mert a %1 számú főkönyvi "
                                                 "szám könyvelhető!")
                                      .arg(account));
    ZEF_RAISE(EORVENAException, QStringLiteral("Ez a főkönyvi szám nem lehet könyvelhető, mert a %1 számú főkönyvi "
                                               "szám könyvelhető!")
                                    .arg(account));
  }
  // Only a main account (JELLEG 0) with both balance columns filled goes further. The test is for
  // Null and not for zero, so an account with 0 on both sides is still asked about.
  if (jelleg != 0 || q.FieldByName(QStringLiteral("T_EGYENLEG")).IsNull() ||
      q.FieldByName(QStringLiteral("K_EGYENLEG")).IsNull())
    return;
  const QString refused = QStringLiteral("A főszámlának nem lehet egyenlege, ezért a rögzítés nem lehetséges!");
  if (!Ask(QStringLiteral("A %1 számú főkönyvi szám egyenleg nem üres!\r\nÁtterheli az egyenlegeket egy könyvelhető "
                          "főkönyvi számra?")
               .arg(fkvsz)))
    ZEF_RAISE(EORVENAException, refused);
  // Build does not set a picker, so without one assigned from outside the choice counts as
  // cancelled and the save is refused.
  const Variant target = PickKonyvelheto ? PickKonyvelheto() : Variant::Null();
  if (isBlank(target))
    ZEF_RAISE(EORVENAException, refused);
  if (target.AsInteger() == id)
    ZEF_RAISE(EORVENAException, QStringLiteral("Ugyanazt a főkönyvi számlát nem választhatja!"));
  // The transfer is not committed here. It shares the transaction with the row being saved, so a
  // rollback undoes both.
  SzamlatukorChangeEgyenleg(id, target.AsInteger());
}

QString Tdm_SZAMLATUKOR::FeladasParamLines(const TFeladasConfig &AConfig, const QString &AFkvsz)
{
  const auto &p = *AConfig.Partner;
  const auto &t = *AConfig.Termek;
  const auto &s = *AConfig.Specialis;
  const auto &z = *AConfig.ZarasConfig;
  // The table holds pointers into AConfig, so no number is copied and it is valid only during this
  // call. Its order is the order of the message lines. A new posting parameter needs a row here,
  // or a changed account will not be reported for it.
  const std::pair<const QString *, const char *> params[] = {
      {&p.Vevo->Belfoldi->FkvszHUF, "(Számla -> Főkönyv) Vevő - Belföldi - Forint"},
      {&p.Vevo->Belfoldi->FkvszDEV, "(Számla -> Főkönyv) Vevő - Belföldi - Devizás"},
      {&p.Vevo->Kulfoldi->FkvszHUF, "(Számla -> Főkönyv) Vevő - Külföldi - Forint"},
      {&p.Vevo->Kulfoldi->FkvszDEV, "(Számla -> Főkönyv) Vevő - Külföldi - Devizás"},
      {&p.Szallito->Belfoldi->FkvszHUF, "(Számla -> Főkönyv) Szállító - Belföldi - Forint"},
      {&p.Szallito->Belfoldi->FkvszDEV, "(Számla -> Főkönyv) Szállító - Belföldi - Devizás"},
      {&p.Szallito->Kulfoldi->FkvszHUF, "(Számla -> Főkönyv) Szállító - Külföldi - Forint"},
      {&p.Szallito->Kulfoldi->FkvszDEV, "(Számla -> Főkönyv) Szállító - Külföldi - Devizás"},
      {&t.BelfoldiErtekeites->FkvszTermek, "(Számla -> Főkönyv) Belföldi árbevétel - Termék értékesítéséből"},
      {&t.BelfoldiErtekeites->FkvszSzolgaltatas, "(Számla -> Főkönyv) Belföldi árbevétel - Szolgáltatás értékesítéséből"},
      {&t.ExportErtekesites->FkvszTermek, "(Számla -> Főkönyv) Export - Export termék értékesítéséből"},
      {&t.ExportErtekesites->FkvszSzolgaltatas, "(Számla -> Főkönyv) Export - Export szolgáltatás értékesítéséből"},
      {&t.Beszerzes->FkvszTermek, "(Számla -> Főkönyv) Beszerzés - Termék"},
      {&t.Beszerzes->FkvszSzolgaltatas, "(Számla -> Főkönyv) Beszerzés - Szolgáltatás"},
      {&AConfig.Afa->FkvszErtekesites, "(Számla -> Főkönyv) ÁFA - Fizetendő ÁFA"},
      {&AConfig.Afa->FkvszBeszerzes, "(Számla -> Főkönyv) ÁFA - Előzetesen felszámított ÁFA"},
      {&s.Eloleg->FkvszAdott, "(Számla -> Főkönyv) Speciális - Adott előleg"},
      {&s.Eloleg->FFKvszKapott, "(Számla -> Főkönyv) Speciális - Kapott előleg"},
      {&s.FkvszForditottAFA, "(Számla -> Főkönyv) Speciális - Fordított ÁFA"},
      {&s.KerekitesiNyereseg, "(Számla -> Főkönyv) Kerekitési különbözet - Nyereség"},
      {&s.KerekitesiVeszteseg, "(Számla -> Főkönyv) Kerekitési különbözet - Veszteség"},
      {&AConfig.Penzeszkozok->Bank, "(Számla -> Főkönyv) Pénzeszközök - Bank"},
      {&AConfig.Penzeszkozok->Penztar, "(Számla -> Főkönyv) Pénzeszközök - Pénztár"},
      {&z.EredmenySzamlakFksz, "(Főkönyvi paraméterek) Eredményszámlák zárása"},
      {&z.AdozottEredmenyFksz, "(Főkönyvi paraméterek) Adózott eredmény"},
      {&z.ZarasFksz, "(Főkönyvi paraméterek) Mérlegszámlák zárása"},
      {&z.NyitasFksz, "(Főkönyvi paraméterek) Mérlegszámlák nyitása"},
      {&s.ArfolyamNyereseg, "(Árfolyam különbözet) Realizált árfolyam - Nyereség"},
      {&s.ArfolyamVeszteseg, "(Árfolyam különbözet) Realizált árfolyam - Veszteség"},
      {&s.ArfolyamNyeresegNR, "(Árfolyam különbözet) Nem realizált árfolyam - Nyereség"},
      {&s.ArfolyamVesztesegNR, "(Árfolyam különbözet) Nem realizált árfolyam - Veszteség"},
  };
  QString lines;
  // Numbers must match exactly, so a parameter set to "3111" is not reported for "311". The empty
  // test matters because unset parameters are empty too and would all match an empty number. An
  // account used by two parameters gives two lines.
  for (const auto &[value, line] : params)
    if (!AFkvsz.isEmpty() && *value == AFkvsz)
      lines += u'\r' + QString::fromUtf8(line);
  return lines;
}

void Tdm_SZAMLATUKOR::FeladasParamCheck(const QString &AFkvsz)
{
  const int year = UzletiEvID();
  const QString lines = FeladasParamLines(TFeladasConfigCache::Instance().Get(year), AFkvsz);
  if (lines.isEmpty())
    return;
  const Variant name = ShellSQLStore().ExecSQLResult(QStringLiteral("Uzletiev\\uzletiev_by_uzletievID"), false,
                                                     {QStringLiteral("MEGNEVEZES")}, {QStringLiteral("UZLETIEV_ID")},
                                                     {Variant(year)});
  Inform(u'"' + (isBlank(name) ? QString() : name.AsString()) +
         QStringLiteral("\" üzleti év felsorolt főkönyvi paramétereinek szükséges módosítani a főkönyvi számait:\r") +
         lines);
  // The main window's posting settings, when it offers them.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *a = w->findChild<QAction *>(QStringLiteral("a_SRVO_FAD_PARAM"))) {
      // The search ends at the first window that has the action, even when the action is disabled
      // or hidden, so the settings are opened at most once.
      if (a->isEnabled() && a->isVisible())
        a->trigger();
      break;
    }
}

void Tdm_SZAMLATUKOR::Build()
{
  // Default dialogs, set before any handler can need them. The handlers read these members when
  // they run, so a replacement assigned after construction takes effect.
  Ask = [](const QString &AText) { return zef::AskYesNo(AText); };
  Inform = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };

  FParams.SetMasterParams(ShellSQLStore().CommonParams());
  // PENZNEM_ID has to exist from the start, even as Null, because SetDevizaPenznemID looks it up
  // by name and uses the result directly.
  zef::TzefSQLParam *penznem = FParams.Parameters().Add();
  penznem->SetName(QStringLiteral("PENZNEM_ID"));
  penznem->SetValue(Variant::Null());
  // The year is added only when the module was made for a given one. Otherwise the value is left
  // to the shared master parameters, which is what lets the list follow the current year.
  if (!isBlank(FUzletiEvID)) {
    zef::TzefSQLParam *ev = FParams.Parameters().Add();
    ev->SetName(QStringLiteral("CURRENT_UZLETIEV_ID"));
    ev->SetValue(FUzletiEvID);
  }

  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetCommonParams(&FParams);
  // The two balance texts are calculated fields; the data fields are defined from the
  // statement's columns first, because a query with fields of its own makes none.
  q.BeforeOpen = [this](zef::TzefDataSet &ADS) {
    // The EGYENLEG field doubles as the mark that the fields are already built. Later opens, such
    // as those from ShowBallance, return here and do not add the fields twice.
    if (ADS.FindField(QStringLiteral("EGYENLEG")))
      return;
    // The probe wraps the plain list in a select whose condition is never true, so it returns the
    // column definitions without rows. Its parameters are set to Null because their values cannot
    // matter.
    zef::TzefQuery probe(QStringLiteral("qry_SZAMLATUKOR_FIELDS"), Controller());
    probe.Transaction = tr_SZAMLATUKOR();
    probe.SetSQL(QStringLiteral("select * from (") + listSQL(false) + QStringLiteral(") where 1 = 0"));
    for (const QString &name : probe.ParamNames())
      probe.SetParamValue(name, Variant::Null());
    probe.Open();
    for (int i = 0; i < probe.FieldCount(); ++i) {
      const zef::TzefField &pf = probe.Fields(i);
      zef::TzefField &f = ADS.AddField(pf.FieldName(), pf.DataType(), pf.Size(), pf.Required);
      f.Precision = pf.Precision;
      f.Scale = pf.Scale;
      f.Origin = pf.Origin;
    }
    ADS.AddCalcField(QStringLiteral("EGYENLEG"), zef::TzefFieldType::ftString, 40)
        .SetDisplayLabel(QStringLiteral("Egyenleg"));
    ADS.AddCalcField(QStringLiteral("D_EGYENLEG"), zef::TzefFieldType::ftString, 40)
        .SetDisplayLabel(QStringLiteral("Egyenleg"));
  };
  q.SetOrderSQL(QStringLiteral("SZT.FOKONYVISZAMLA"));
  // The condition is registered in either case; the preset flag only decides whether it starts
  // switched on. JELLEG 1 marks an account that can be posted to.
  q.Conditions().Add(QStringLiteral("ONLYKONYVELHETO"), QStringLiteral("(SZT.JELLEG = 1)"), FOnlyKonyvelheto);
  q.SetSQLInsert(QStringLiteral(
      "insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, AFATIPUS, "
      "MEGNEVEZES_HU, MEGNEVEZES_EN, MEGNEVEZES_DE, MEGNEVEZES_FR, MERLEGSORSZAMLA, MASODLAGOSSZAMLA, UMODDATE, "
      "TERMEKFKVSZ, ELOLEG_ADOTT, ELOLEG_KAPOTT) values (:SZAMLATUKOR_ID, :CEG_ID, :UZLETIEV_ID, :FOKONYVISZAMLA, "
      ":JELLEG, :TIPUS, :AFATIPUS, :MEGNEVEZES_HU, :MEGNEVEZES_EN, :MEGNEVEZES_DE, :MEGNEVEZES_FR, "
      ":MERLEGSORSZAMLA, :MASODLAGOSSZAMLA, :UMODDATE, :TERMEKFKVSZ, :ELOLEG_ADOTT, :ELOLEG_KAPOTT)"));
  // CEG_ID and UZLETIEV_ID are left out, so an edit cannot move an account to another firm or
  // year. The row is found by the key's old value.
  q.SetSQLModify(QStringLiteral(
      "update SZAMLATUKROK set FOKONYVISZAMLA = :FOKONYVISZAMLA, JELLEG = :JELLEG, TIPUS = :TIPUS, "
      "AFATIPUS = :AFATIPUS, MEGNEVEZES_HU = :MEGNEVEZES_HU, MEGNEVEZES_EN = :MEGNEVEZES_EN, "
      "MEGNEVEZES_DE = :MEGNEVEZES_DE, MEGNEVEZES_FR = :MEGNEVEZES_FR, MERLEGSORSZAMLA = :MERLEGSORSZAMLA, "
      "MASODLAGOSSZAMLA = :MASODLAGOSSZAMLA, TERMEKFKVSZ = :TERMEKFKVSZ, ELOLEG_ADOTT = :ELOLEG_ADOTT, "
      "ELOLEG_KAPOTT = :ELOLEG_KAPOTT where SZAMLATUKOR_ID = :OLD_SZAMLATUKOR_ID"));
  q.SetSQLDelete(QStringLiteral("delete from SZAMLATUKROK where SZAMLATUKOR_ID = :OLD_SZAMLATUKOR_ID"));
  // The account is locked for the module's transaction before it is edited or deleted; one
  // another user holds is told after a short wait instead of waiting for good.
  if (zef::TzefTransaction *tr = tr_SZAMLATUKOR();
      tr && tr->Params.filter(QStringLiteral("lock_timeout")).isEmpty())
    tr->Params << QStringLiteral("lock_timeout=%1").arg(LockTimeoutSeconds);
  // Used for both edit and delete. A record without a key, such as an empty list, has nothing to
  // lock and passes through.
  const auto lockRow = [this](zef::TzefDataSet &ADS) {
    const zef::TzefField *id = ADS.FindField(QStringLiteral("SZAMLATUKOR_ID"));
    if (!id || id->IsNull() || !Controller())
      return;
    StartTransaction();
    try {
      // Selecting "with lock" makes the database hold the row until the transaction ends, so the
      // lock lasts through the edit and its save.
      Controller()->ExecSQLResult(
          QStringLiteral("select SZAMLATUKOR_ID from SZAMLATUKROK where SZAMLATUKOR_ID = :ID with lock"),
          {QStringLiteral("ID")}, {id->Value()}, tr_SZAMLATUKOR());
    } catch (const std::exception &e) {
      // Only an error that means the row is held by someone else gets the friendly message; others
      // go on unchanged. EAbort with no text then cancels the edit without a second message.
      if (!zef::IsRowHeldError(e))
        throw;
      if (Inform)
        Inform(LockText());
      ZEF_RAISE(zef::EAbort, QString());
    }
  };
  q.BeforeEdit = lockRow;
  q.BeforeDelete = lockRow;

  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // These columns are either filled by the program or only displayed, so a post must not demand
    // a value for them from the user.
    for (const char *name : {"T_EGYENLEG", "K_EGYENLEG", "D_T_EGYENLEG", "D_K_EGYENLEG", "PENZNEM_ID", "UMODDATE",
                             "JELLEG", "TERMEKFKVSZ", "JELLEGNEV", "TIPUSNEV", "AFATIPUSNEV", "TERMEKNEV", "ADOTTNEV",
                             "KAPOTTNEV"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->Required = false;
    for (const char *name : {"T_EGYENLEG", "K_EGYENLEG", "D_T_EGYENLEG", "D_K_EGYENLEG"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->DisplayFormat = QStringLiteral("#,##0.##");
    // A type clears the VAT type and the other way round; one advance flag clears the other.
    const std::pair<const char *, const char *> exclusive[] = {
        {"TIPUS", "AFATIPUS"}, {"AFATIPUS", "TIPUS"}, {"ELOLEG_ADOTT", "ELOLEG_KAPOTT"}, {"ELOLEG_KAPOTT", "ELOLEG_ADOTT"}};
    // Each pair is listed in both directions so that whichever field is changed last wins.
    for (const auto &[own, other] : exclusive) {
      zef::TzefField *f = ADS.FindField(QString::fromLatin1(own));
      const QString otherName = QString::fromLatin1(other);
      const bool flag = QByteArray(own).startsWith("ELOLEG");
      // Clearing the other field can fire its own handler, but the chain ends there: a type is
      // cleared to Null, which returns at once, and a flag is cleared to 0, which is not 1.
      // Setting ELOLEG_ADOTT to 1 therefore sets ELOLEG_KAPOTT to 0 and stops.
      if (f)
        f->OnChange = [&ADS, otherName, flag](zef::TzefField &AField) {
          if (!ADS.IsEditing() || AField.IsNull())
            return;
          zef::TzefField &o = ADS.FieldByName(otherName);
          if (!flag)
            o.SetValue(Variant::Null());
          else if (AField.AsInteger() == 1)
            o.SetValue(Variant(int16_t(0)));
        };
    }
    // The number of an account that lines use stays.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("FOKONYVISZAMLA")))
      f->OnValidate = [this, &ADS](zef::TzefField &AField, const Variant &) {
        // A new account has no entries under an earlier number, so only edits of existing rows are
        // checked.
        if (ADS.State() != zef::TDataSetState::dsEdit)
          return;
        const QString stored = AField.OldValue().IsNull() ? QString() : AField.OldValue().AsString();
        if (stored.isEmpty())
          return;
        // The count is taken for the stored number, not the one being typed, because existing
        // entries refer to the account by the old number.
        const Variant n = ShellSQLStore().ExecSQLResult(
            QStringLiteral("Konyveles\\checkkonyvelesbyfkvsz"), false, {QStringLiteral("DB")},
            {QStringLiteral("UZLETIEV_ID"), QStringLiteral("FOKONYVISZAMLA")}, {Variant(UzletiEvID()), Variant(stored)});
        if (!isBlank(n) && n.AsInteger() > 0)
          ZEF_RAISE(EORVENAException, QStringLiteral("Nem módosítható! Mert könyvelt ezen a főkönyvi számon (%1)! "
                                                     "<visszavonás: ESC>")
                                          .arg(stored));
      };
  };
  // The texts are worked out from the debit and credit columns of the row, once for the EGYENLEG
  // pair and once for the pair prefixed with D_.
  q.OnCalcFields = [](zef::TzefDataSet &ADS) {
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("EGYENLEG")))
      f->SetValue(Variant(EgyenlegText(ADS.FieldByName(QStringLiteral("T_EGYENLEG")).Value(),
                                       ADS.FieldByName(QStringLiteral("K_EGYENLEG")).Value())));
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("D_EGYENLEG")))
      f->SetValue(Variant(EgyenlegText(ADS.FieldByName(QStringLiteral("D_T_EGYENLEG")).Value(),
                                       ADS.FieldByName(QStringLiteral("D_K_EGYENLEG")).Value())));
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    // The key is drawn from the generator as soon as the record is begun, so CheckSave already has
    // an id to pass on. A cancelled record leaves a gap in the numbering.
    if (zef::TzefDatabaseController *c = Controller())
      ADS.FieldByName(QStringLiteral("SZAMLATUKOR_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_SZAMLATUKOR_ID")))));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(ShellCommonParams().GetParamValue(QStringLiteral("CURRENT_CEG_ID")));
    ADS.FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(Variant(UzletiEvID()));
    // A new account starts as a main account with its flags at 0, and becomes postable only when
    // JELLEG is changed.
    ADS.FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(0));
    for (const char *name : {"TERMEKFKVSZ", "ELOLEG_ADOTT", "ELOLEG_KAPOTT"})
      ADS.FieldByName(QString::fromLatin1(name)).SetValue(Variant(int16_t(0)));
    ADS.FieldByName(QStringLiteral("UMODDATE")).SetValue(Variant::FromSQLTimeStamp(zef::Now()));
  };
  q.BeforePost = [this](zef::TzefDataSet &) { CheckSave(); };
  // Both caches answer lookups by account number, so a saved change would otherwise leave old
  // answers in use. The same handler serves deletes.
  q.AfterPost = [](zef::TzefDataSet &) {
    SzamlatukorCache().Clear();
    SzamlatukorSameOrParentCache().Clear();
  };
  q.AfterDelete = q.AfterPost;
  ds_SZAMLATUKOR = new zef::TzefDataSource(&q, this);
  ds_SZAMLATUKOR->setObjectName(QStringLiteral("ds_SZAMLATUKOR"));
}

// Static, so the year and firm name come from the caller and not from the module's own year. The
// year reaches the report as its only parameter, IN_UZLETIEV_ID.
TRegisterReportRequest Tdm_SZAMLATUKOR::SzamlatukorReport(int AUzletiEvID, const QString &AFirmName)
{
  return {QStringLiteral("SZAMLATUKOR"), TRegisterReport::rmBrowse, AFirmName + QStringLiteral(" számlatükör"),
          {{QStringLiteral("IN_UZLETIEV_ID"), Variant(int32_t(AUzletiEvID))}}};
}
