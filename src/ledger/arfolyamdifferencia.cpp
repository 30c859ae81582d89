/*
 * Searches for exchange rate differences and books them. Both kinds of search fill a vector of
 * TArfolyamDiff through ReadRecords, and ArfolyamDiffKonyvel passes such records one by one to the
 * booking procedure in the transaction it is given. CheckNaploAndFkvsz tests the journal and the
 * two accounts, but the booking does not call it, so a caller has to do so first. There is no
 * commit or rollback here; ending the transaction is left to the caller.
 */
#include "arfolyamdifferencia.h"

#include "common/appconfig.h"
#include "common/feladasconfig.h"
#include "shell/shellsql.h"

#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

// A replaceable function object. CheckNaploAndFkvsz reads its result as 1 for an account that does
// not exist, 2 for one that cannot be booked on, and anything else as usable.
std::function<int(int, const QString &)> TArfolyamDifferencia::CheckKonyvelheto =
    [](int AUzletiEvID, const QString &AFkvsz) { return SzamlatukorCache().CheckKonyvelheto(AUzletiEvID, AFkvsz); };
// Called again for each record booked, so the user id is not held here.
std::function<int()> TArfolyamDifferencia::CurrentUserID = [] { return TAppconfig::Instance().CurrentUserID; };

namespace {

// Falls back to the main connection and raises when there is none either, so callers can use the
// reference without a test.
zef::TzefDatabaseController &Ctl(zef::TzefDatabaseController *AController)
{
  zef::TzefDatabaseController *c = AController ? AController : zef::TZefDBControllers::Instance().MainController();
  if (!c)
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs adatbázis kapcsolat!"));
  return *c;
}

// A column the result does not have counts as Null instead of an error, which lets one reader
// serve searches with different columns.
Variant FieldOr(const zef::TzefDataSet &ADs, const char *AName)
{
  const zef::TzefField *f = ADs.FindField(QString::fromLatin1(AName));
  return f ? f->Value() : Variant::Null();
}

// Rows of a search procedure into records; the invoice number is OUT_KOTESSZAM or, for
// the unrealised search, OUT_SZAMLASZAM.
bool ReadRecords(zef::TzefDataSet &ADs, std::vector<TArfolyamDiff> &ARecords)
{
  // Records are appended, so callers clear the vector first; only then does the result tell
  // whether this search found something.
  for (ADs.First(); !ADs.Eof(); ADs.Next()) {
    TArfolyamDiff r;
    r.OUT_DATUM = ADs.FieldByName(QStringLiteral("OUT_DATUM")).Value().AsDateTime();
    r.OUT_PARTNER_ID = ADs.FieldByName(QStringLiteral("OUT_PARTNER_ID")).AsInteger();
    Variant szam = FieldOr(ADs, "OUT_KOTESSZAM");
    // The second column is also tried when OUT_KOTESSZAM exists but is Null; if both give nothing,
    // the number is an empty string.
    if (szam.IsNull())
      szam = FieldOr(ADs, "OUT_SZAMLASZAM");
    r.OUT_KOTESSZAM = szam.IsNull() ? QString() : szam.AsString();
    r.OUT_FSZJELLEG = int16_t(ADs.FieldByName(QStringLiteral("OUT_FSZJELLEG")).AsInteger());
    // Gain and loss stay Variants, so a Null amount reaches the booking procedure as Null and not
    // as zero.
    r.OUT_ARFOLYAMNYERESEG = ADs.FieldByName(QStringLiteral("OUT_ARFOLYAMNYERESEG")).Value();
    r.OUT_ARFOLYAMVESZTESEG = ADs.FieldByName(QStringLiteral("OUT_ARFOLYAMVESZTESEG")).Value();
    r.OUT_ARFOLYAM = TRate::FromVariant(ADs.FieldByName(QStringLiteral("OUT_ARFOLYAM")).Value());
    ARecords.push_back(r);
  }
  return !ARecords.empty();
}

// Drops the time of day, so 5 March 14:30 is searched as 5 March; a missing date goes on as Null.
Variant DateParam(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return Variant::Null();
  return Variant(zef::TDateTime(AValue.AsDateTime().DatePart()));
}

} // namespace

bool TArfolyamDifferencia::GetArfolyamDifRecord(int AUzletievID, const Variant &AKezdete, const Variant &AVege,
                                                const Variant &ADatum, const Variant &AArfolyam, int AKonyvelesID,
                                                std::vector<TArfolyamDiff> &ARecords,
                                                zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction)
{
  // Cleared before anything can fail, so an error does not leave the records of an earlier search
  // behind.
  ARecords.clear();
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\selectarfolyamdifferencia"));
  // A missing rate stays Null; a given one passes through TRate, the type the records also use for
  // their rate.
  const Variant rate =
      AArfolyam.IsNull() || AArfolyam.IsEmpty() ? Variant::Null() : TRate::FromVariant(AArfolyam).ToVariant();
  zef::TzefDataSetPtr ds = Ctl(AController).ExecSQLResult(
      sql,
      {QStringLiteral("IN_UZLETIEV_ID"), QStringLiteral("IN_KEZDETE"), QStringLiteral("IN_VEGE"),
       QStringLiteral("IN_DIF_DATUM"), QStringLiteral("IN_DIF_ARFOLYAM"), QStringLiteral("IN_KONYVELES_ID")},
      {Variant(AUzletievID), DateParam(AKezdete), DateParam(AVege), DateParam(ADatum), rate,
       AKonyvelesID > 0 ? Variant(AKonyvelesID) : Variant::Null()},
      ATransaction);
  return ReadRecords(*ds, ARecords);
}

// Searches by the entry alone within the year, with dates and rate Null. An AKonyvelesID of 0 or
// less is turned into Null too, leaving the year as the only criterion.
bool TArfolyamDifferencia::GetArfolyamDifRecord(int AUzletievID, int AKonyvelesID, std::vector<TArfolyamDiff> &ARecords,
                                                zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction)
{
  return GetArfolyamDifRecord(AUzletievID, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                              AKonyvelesID, ARecords, AController, ATransaction);
}

// Works by firm and currency instead of business year and takes no transaction. The rows come
// ordered by date and then invoice number, and the vector keeps that order.
bool TArfolyamDifferencia::GetNemRealizaltRecord(int ACegID, int APenznemID, zef::TDateTime ADatum, TRate AArfolyam,
                                                 std::vector<TArfolyamDiff> &ARecords,
                                                 zef::TzefDatabaseController *AController)
{
  ARecords.clear();
  zef::TzefDataSetPtr ds = Ctl(AController).ExecSQLResult(
      QStringLiteral("select * from SP_FK_ARFOLYAMDIFF_NEMREAL(:CEG_ID, :PENZNEM_ID, :DATUM, :ARFOLYAM) order by "
                     "OUT_DATUM, OUT_SZAMLASZAM"),
      {QStringLiteral("CEG_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("ARFOLYAM")},
      {Variant(ACegID), Variant(APenznemID), Variant(zef::TDateTime(ADatum.DatePart())), AArfolyam.ToVariant()});
  return ReadRecords(*ds, ARecords);
}

// Checks the journal, then the loss account, then the gain account, and stops at the first
// failure, so one problem is reported at a time. With ARaise the text travels in the exception;
// without it the caller learns only true or false.
bool TArfolyamDifferencia::CheckNaploAndFkvsz(int AUzletiEvID, const QString &AFkvszVeszteseg,
                                              const QString &AFkvszNyereseg, bool ARaise)
{
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(AUzletiEvID);
  QString message;
  // Returns false exactly when it has set message, which the final test of message relies on. An
  // account of blanks counts as not set because it is trimmed first.
  const auto account = [&](const QString &AFkvsz, const QString &ANev) {
    const QString fkvsz = AFkvsz.trimmed();
    if (fkvsz.isEmpty()) {
      message = QStringLiteral("Az ") + ANev + QStringLiteral(" főkönyvi szám nincs beállítva");
      return false;
    }
    switch (CheckKonyvelheto(AUzletiEvID, fkvsz)) {
    case 1:
      message = QStringLiteral("Az %1(%2) főkönyvi szám nem létezik!").arg(ANev, fkvsz);
      return false;
    case 2:
      message = QStringLiteral("Az %1(%2) főkönyvi szám nem könyvelhető!").arg(ANev, fkvsz);
      return false;
    default:
      return true;
    }
  };
  // The short-circuit keeps a gain account error from overwriting the loss account's. The hint
  // about the settings page is added to account errors only, as the journal text already says
  // where to set it.
  if (cfg.Specialis->ArfolyamDiffNaploID.IsNull() || cfg.Specialis->ArfolyamDiffNaploID.IsEmpty())
    message = QStringLiteral("Nincs napló beállítva az árfolyamkülönbözet elszámoláshoz! A naplót a Naplók törzsben "
                             "lehet kijelölni: „Automatikus árfolyam különbözet elszámolása csak ebben a naplóban”.");
  else if (!account(AFkvszVeszteseg, QStringLiteral("árfolyam veszteség")) ||
           !account(AFkvszNyereseg, QStringLiteral("árfolyam nyereség")))
    message += QStringLiteral(" (Főkönyvi paraméterek, „Árfolyam különbözet” lap)");
  if (!message.isEmpty() && ARaise)
    ZEF_RAISE(EArfolyamDiffException, message);
  return message.isEmpty();
}

void TArfolyamDifferencia::ArfolyamDiffKonyvel(zef::TzefTransaction *ATransaction,
                                               const std::vector<TArfolyamDiff> &ARecords, int AUzletiEvID,
                                               const QString &ANyereseg_FKVSZ, const QString &AVeszteseg_FKVSZ,
                                               bool ARealizalt, const TArfolyamDiffResultProc &AResultProc,
                                               zef::TzefDatabaseController *AController)
{
  // Dropping the cached settings first makes Get load them anew, so a journal changed since the
  // last use is taken into account.
  TFeladasConfigCache::Instance().Invalidate(AUzletiEvID);
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(AUzletiEvID);
  // A copy, so the journal stays the same for the whole run even if the cached settings change
  // meanwhile.
  const Variant naplo = cfg.Specialis->ArfolyamDiffNaploID;
  zef::TzefDatabaseController &c = Ctl(AController);
  // The order matters twice: the call text is built from this list, so it must follow the
  // procedure's parameters, and the values in the loop must be in the same sequence. A new
  // parameter has to be added in both places.
  static const QStringList names = {
      QStringLiteral("IN_DATUM"),           QStringLiteral("IN_UZLETIEV_ID"),
      QStringLiteral("IN_PARTNER_ID"),      QStringLiteral("IN_KOTESSZAM"),
      QStringLiteral("IN_FSZJELLEG"),       QStringLiteral("IN_ARFOLYAM"),
      QStringLiteral("IN_ARFOLYAMNYERESEG"), QStringLiteral("IN_ARFOLYAMVESZTESEG"),
      QStringLiteral("IN_USER_ID"),         QStringLiteral("IN_NAPLO_ID"),
      QStringLiteral("IN_ARFOLYAMNYERESEG_FKVSZ"), QStringLiteral("IN_ARFOLYAMVESZTESEG_FKVSZ"),
      QStringLiteral("IN_REALIZALT")};
  QString sql = QStringLiteral("select OUT_SORSZAM, OUT_KONYVELES_ID, OUT_NAPLOMEGNEV from SP_FK_ARFOLYAMDIFKONYVEL(");
  // Only the first name goes without a comma, giving "(:IN_DATUM, :IN_UZLETIEV_ID, ...".
  for (int i = 0; i < names.size(); ++i)
    sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + names[i];
  sql += QLatin1Char(')');
  // An error on one record ends the loop, with the earlier ones already executed in ATransaction.
  // An empty vector runs nothing.
  for (const TArfolyamDiff &r : ARecords) {
    zef::TzefDataSetPtr ds = c.ExecSQLResult(
        sql, names,
        {Variant(zef::TDateTime(r.OUT_DATUM.DatePart())), Variant(AUzletiEvID), Variant(r.OUT_PARTNER_ID),
         Variant(r.OUT_KOTESSZAM), Variant(r.OUT_FSZJELLEG), r.OUT_ARFOLYAM.ToVariant(), r.OUT_ARFOLYAMNYERESEG,
         r.OUT_ARFOLYAMVESZTESEG, Variant(CurrentUserID()),
         naplo.IsNull() || naplo.IsEmpty() ? Variant::Null() : Variant(naplo.AsInteger()), Variant(ANyereseg_FKVSZ),
         Variant(AVeszteseg_FKVSZ), Variant(int16_t(ARealizalt ? 1 : 0))},
        ATransaction);
    ds->First();
    // A skipped record gives no callback, so there may be fewer results than records.
    if (ds->Eof() || ds->FieldByName(QStringLiteral("OUT_KONYVELES_ID")).IsNull())
      continue; // booked already
    // Called while the loop is still running, so a reported entry can still be undone if the
    // caller rolls back.
    if (AResultProc)
      AResultProc(TArfolyamDiffResult::Create(ds->FieldByName(QStringLiteral("OUT_NAPLOMEGNEV")).Value().AsString(),
                                              ds->FieldByName(QStringLiteral("OUT_KONYVELES_ID")).AsInteger(),
                                              ds->FieldByName(QStringLiteral("OUT_SORSZAM")).AsInteger()));
  }
}
