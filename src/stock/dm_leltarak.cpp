/*
 * Holds the data side of the stock counts: a master query of counts and a detail query of the
 * current count's lines, with opening, closing, deleting and printing built on them. Opening runs
 * from UjLeltar through NyitasAkadaly and the question to NewLeltar, closing from Lezaras through
 * ConfirmCloseLeltar to CloseLeltar. Both queries, the opening and the deleting share FTr, while
 * closing has FTrWait to itself. Closing, printing and deleting act on the row FLeltarak stands
 * on, so the cursor must be on the right count first. When a procedure fails, its transaction is
 * rolled back and the exception goes on to the caller.
 */
#include "dm_leltarak.h"

#include "common/firmconfig.h"
#include "registers/registerui.h"
#include "reports/frm_reportmanager.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QScopeGuard>

using zef::Variant;

QObject *dm_LELTARAK = nullptr;

namespace {
// Shared by the list and the one-row refetch so that both deliver the same columns. The trailing
// space matters, because a where clause is appended directly.
const char *const kLeltarSelect =
    "select L.*, R.MEGNEVEZES as RAKTAR from LELTARAK L join RAKTARAK R on R.RAKTAR_ID = L.RAKTAR_ID ";
// ADD_MENNYISEG has no stored column behind it: the typed null gives the grid a numeric field to
// enter into, and it comes back empty on every fetch. The left join keeps lines whose product has
// no unit.
const char *const kTetelSelect =
    "select LT.*, T.CIKKSZAM, T.CIKKSZAM_COMP, T.MEGNEVEZES as TERMEK_MEGNEV, ME.MEEGYS_ROVID, "
    "cast(null as numeric(18,6)) as ADD_MENNYISEG from LELTARTETELEK LT join TERMEKEK T on T.TERMEK_ID = LT.TERMEK_ID "
    "left join MEEGYSEGEK ME on ME.MEEGYSEG_ID = T.MEEGYS1_ID ";
// The typed quantity itself in replace mode (so two counters never add up to a wrong
// figure, and a price-only change keeps the count), added to the count otherwise.
const char *const kModifyAdditive =
    "update LELTARTETELEK set LELTARKESZLET = LELTARKESZLET + coalesce(:ADD_MENNYISEG, 0), ELSZAMOLOAR = "
    ":ELSZAMOLOAR where LELTARTETEL_ID = :OLD_LELTARTETEL_ID";
// With 10 counted and 3 typed this stores 3, where the additive statement stores 13. With nothing
// typed both leave 10, and both write ELSZAMOLOAR.
const char *const kModifyReplace =
    "update LELTARTETELEK set LELTARKESZLET = coalesce(:ADD_MENNYISEG, LELTARKESZLET), ELSZAMOLOAR = :ELSZAMOLOAR "
    "where LELTARTETEL_ID = :OLD_LELTARTETEL_ID";

// An absent field and a null both read as 0, so a caller cannot tell them from a stored 0.
int intOf(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

// "|leltár!|számla!|…" split at the bars: part 0 is the text before the first bar.
QString resz(int AKod)
{
  // Splitting gives six parts, 0 to 5, and part 0 is empty because the text starts with a bar. So
  // code 1 gives "leltár!" and code 2 "számla!".
  const QStringList r = QStringLiteral("|leltár!|számla!|készlet bizonylat!|készlet bizonylat tétel!|készlet "
                                       "bizonylat (tételnél)!")
                            .split(u'|');
  // A code outside 0 to 5 gives an empty string, and the refusal text then ends without naming a
  // document kind.
  return AKod >= 0 && AKod < r.size() ? r[AKod] : QString();
}
} // namespace

// Without a controller the main one is used. The transactions are created before the queries,
// because the make helper hands FTr to each of them.
Tdm_LELTARAK::Tdm_LELTARAK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  FTr = FController->CreateTransaction(QStringLiteral("tr_LELTARAK"), zef::TzefTransactionKind::tkWrite);
  FTrWait = FController->CreateTransaction(QStringLiteral("tr_LELTARWAIT"), zef::TzefTransactionKind::tkWait);
  const auto make = [this](const char *AName, const QString &ASQL, const char *AKey) {
    auto q = std::make_unique<zef::TzefFiredacQuery>(QString::fromLatin1(AName), FController);
    q->SetCommonParams(ShellSQLStore().CommonParams());
    q->SetSQL(ASQL);
    q->KeyFields = QString::fromLatin1(AKey);
    q->Transaction = FTr.get();
    q->UpdateTransaction = FTr.get();
    return q;
  };
  // A null TELEPHELY_ID switches the site condition off. The casts give the parameter a type,
  // which the bare "is null" test could not supply.
  FLeltarak = make("uds_LELTARAK",
                   QString::fromLatin1(kLeltarSelect) +
                       QStringLiteral("where L.CEG_ID = :CURRENT_CEG_ID and (cast(:TELEPHELY_ID as integer) is null or "
                                      "R.TELEPHELY_ID = cast(:TELEPHELY_ID as integer)) order by L.DATUM desc, "
                                      "L.LEZARVA, L.LELTAR_ID"),
                   "LELTAR_ID");
  FLeltarak->SetSQLDelete(QStringLiteral("delete from LELTARAK where LELTAR_ID = :OLD_LELTAR_ID"));
  FLeltarak->SetSQLFetchRow(QString::fromLatin1(kLeltarSelect) + QStringLiteral("where L.LELTAR_ID = :OLD_LELTAR_ID"));
  FLeltarak->ReadOnly = false;
  FTetelek = make("uds_LELTARTETELEK",
                  QString::fromLatin1(kTetelSelect) +
                      QStringLiteral("where LT.LELTAR_ID = :LELTAR_ID order by T.MEGNEVEZES, LT.LELTARTETEL_ID"),
                  "LELTARTETEL_ID");
  // The lines take their LELTAR_ID parameter from the current count, so moving in the list changes
  // which lines are shown.
  FTetelek->SetMasterSource(FLeltarak.get(), QStringLiteral("LELTAR_ID"));
  // Matches the initial FAdditive = true; the flag and this statement have to change together,
  // which SetAdditive does.
  FTetelek->SetSQLModify(QString::fromLatin1(kModifyAdditive));
  FTetelek->SetSQLFetchRow(QString::fromLatin1(kTetelSelect) +
                           QStringLiteral("where LT.LELTARTETEL_ID = :OLD_LELTARTETEL_ID"));
  // Every field is locked first and two are reopened afterwards, so a column added to the select
  // later is read-only unless it is named here. Required is dropped so that a null in one of the
  // columns does not hold up a post.
  FTetelek->AfterOpen = [](zef::TzefDataSet &ADS) {
    for (int i = 0; i < ADS.FieldCount(); ++i) {
      ADS.Fields(i).Required = false;
      ADS.Fields(i).ReadOnly = true;
    }
    // Only the settlement price and the entered quantity are typed.
    for (const char *f : {"ELSZAMOLOAR", "ADD_MENNYISEG"})
      ADS.FieldByName(QString::fromLatin1(f)).ReadOnly = false;
  };
  // Each posted line is committed at once. The row is then reread, which shows the quantity the
  // server worked out and empties ADD_MENNYISEG. Without that a typed 3 would stay in the row, and
  // a later price change in additive mode would add it again: 10, 13, then 16.
  FTetelek->AfterPost = [this](zef::TzefDataSet &ADS) {
    if (FController->IsTransactionActive(FTr.get()))
      FController->CommitTransaction(FTr.get(), false);
    ADS.RefreshRecord();
  };
  ds_LELTARAK = new zef::TzefDataSource(FLeltarak.get(), this);
  ds_LELTARAK->setObjectName(QStringLiteral("ds_LELTARAK"));
  ds_LELTARTETELEK = new zef::TzefDataSource(FTetelek.get(), this);
  ds_LELTARTETELEK->setObjectName(QStringLiteral("ds_LELTARTETELEK"));
  // Default receivers of the change events and prints. Both are replaceable and may be emptied, so
  // their users test them before calling.
  SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
  // The non-public list opens through the report manager, the other report directly. Either way
  // the count's key travels as text in IN_LELTAR_ID.
  Nyomtatas = [](const QString &AReport, bool ANemPublikus, const QString &ACaption, int ALeltarID) {
    const QStringList vars{QStringLiteral("IN_LELTAR_ID")};
    const QList<Variant> values{Variant(QString::number(ALeltarID))};
    if (ANemPublikus)
      zef::report::Tfrm_REPORTMANAGER::ShowReportManagerNonPublic(AReport, ACaption, vars, values,
                                                                 zef::report::TReportMode::rmBrowse);
    else
      zef::report::Tfrm_REPORTMANAGER::ShowReportDirect({AReport}, {1}, vars, values, ACaption,
                                                       zef::report::TReportMode::rmBrowse);
  };
}

Tdm_LELTARAK::~Tdm_LELTARAK() = default;

// Swaps the statement used by later posts; lines already saved keep their quantity.
void Tdm_LELTARAK::SetAdditive(bool AValue)
{
  FAdditive = AValue;
  FTetelek->SetSQLModify(QString::fromLatin1(AValue ? kModifyAdditive : kModifyReplace));
}

// Sets the site filter before the first opening, and opens the master before the detail that takes
// its key from it. Queries that are already open are not reopened.
void Tdm_LELTARAK::Open()
{
  const TFirmConfig &ceg = TFirmConfig::Instance();
  // At the head office, or with no site chosen, the parameter is null and counts of all the firm's
  // sites are listed. At site 3 only counts of that site's warehouses are.
  FLeltarak->SetParamValue(QStringLiteral("TELEPHELY_ID"),
                           ceg.CurrentTHKozpont || ceg.CurrentTelephelyID <= 0 ? Variant::Null()
                                                                               : Variant(ceg.CurrentTelephelyID));
  if (!FLeltarak->Active())
    FLeltarak->Open();
  if (!FTetelek->Active())
    FTetelek->Open();
}

QString Tdm_LELTARAK::FormatLeltarDatum(const QDate &ADatum) { return ADatum.toString(QStringLiteral("yyyy.MM.dd")); }

// The date is added in brackets after the document kind, and left out when the query gave none.
QString Tdm_LELTARAK::KesobbiSzoveg(int AKod, const Variant &ADatum)
{
  QString s = QStringLiteral("Nem lehet leltárat nyitni, mert már van a rendszerben ehhez a raktárhoz kapcsolt nagyobb "
                             "dátumú ") +
              resz(AKod);
  if (!ADatum.IsNull() && !ADatum.IsEmpty())
    s += QStringLiteral(" (") + FormatLeltarDatum(ADatum.AsDateTime().ToQDate()) + u')';
  return s;
}

QString Tdm_LELTARAK::LezaratlanSzoveg(int AKod)
{
  return QStringLiteral("Nem lehet leltárat nyitni, mert még van a rendszerben ehhez a raktárhoz kapcsolt lezáratlan ") +
         resz(AKod);
}

// Asks first for later documents, then for unclosed ones, and returns the text of the first
// obstacle found. No row or a code of 0 means no obstacle, so an empty result allows the opening.
QString Tdm_LELTARAK::NyitasAkadaly(int ARaktarID, const QDate &ADatum) const
{
  const Variant ceg(TFirmConfig::Instance().CurrentFirmID);
  {
    const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Leltar\\getraktar_maxbizonylatdatum")),
        {QStringLiteral("CEG_ID"), QStringLiteral("RAKTAR_ID"), QStringLiteral("DATUM")},
        {ceg, Variant(ARaktarID), Variant(zef::TDateTime::FromQDate(ADatum))}, FTr.get());
    ds->First();
    const int kod = ds->IsEmpty() ? 0 : intOf(*ds, "OUT_CODE");
    if (kod != 0)
      return KesobbiSzoveg(kod, ds->FieldByName(QStringLiteral("OUT_DATUM")).Value());
  }
  const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Leltar\\getraktar_lezaratlanbizonylat")),
      {QStringLiteral("CEG_ID"), QStringLiteral("RAKTAR_ID")}, {ceg, Variant(ARaktarID)}, FTr.get());
  ds->First();
  const int kod = ds->IsEmpty() ? 0 : intOf(*ds, "OUT_CODE");
  return kod != 0 ? LezaratlanSzoveg(kod) : QString();
}

// Creates the count and fills its settlement prices as one unit: both calls leave the transaction
// open (deNone), and the commit comes after the second. A failure in either rolls both back. A
// returned 0 means that no key came back or that the list does not contain the count.
int Tdm_LELTARAK::NewLeltar(int ARaktarID, const QDate &ADatum, bool ANullKeszlet, bool ANeedNullaKeszlet)
{
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  Variant r;
  try {
    r = FController->ExecProc(
        QStringLiteral("SP_NEWLELTAR"), {QStringLiteral("OUT_LELTAR_ID")},
        {QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_RAKTAR_ID"), QStringLiteral("IN_NULLKESZLET"),
         QStringLiteral("IN_DATUM"), QStringLiteral("IN_NEEDNULLAKESZLET")},
        {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(ARaktarID), Variant(ANullKeszlet ? 1 : 0),
         Variant(zef::TDateTime::FromQDate(ADatum)), Variant(ANeedNullaKeszlet ? 1 : 0)},
        FTr.get(), zef::TzefTransactionEnd::deNone);
    // Its lines propose the stock's cost on the day as their settlement price.
    FController->ExecSQL(QStringLiteral("execute procedure SP_LELTAR_ELSZAMOLOAR(:IN_LELTAR_ID)"),
                         {QStringLiteral("IN_LELTAR_ID")}, {zef::TzefDatabaseController::GetVarResult(r, 0, 0)},
                         FTr.get(), zef::TzefTransactionEnd::deNone);
    FController->CommitTransaction(FTr.get(), false);
  } catch (...) {
    // The transaction may already have ended when the commit itself fails, so its state is checked
    // before rolling back.
    if (FController->IsTransactionActive(FTr.get()))
      FController->RollbackTransaction(FTr.get(), false);
    throw;
  }
  const Variant id = zef::TzefDatabaseController::GetVarResult(r, 0, 0);
  if (!FLeltarak->Active())
    Open();
  // The list has to be reread before Locate can find the new row; Locate also makes it the current
  // count, which UjLeltar relies on for printing.
  FLeltarak->Refresh();
  if (id.IsNull() || !FLeltarak->Locate(QStringLiteral("LELTAR_ID"), id))
    return 0;
  if (SendEvent)
    SendEvent(QStringLiteral("LELTARAK"));
  return id.AsInteger();
}

// The obstacle check comes before the question, so the user is not asked about a count that cannot
// be opened. Refusal, a declined question and a count not found all return 0.
int Tdm_LELTARAK::UjLeltar(int ARaktarID, const QDate &ADatum, bool ANullKeszlet, bool ANeedNullaKeszlet)
{
  const QString akadaly = NyitasAkadaly(ARaktarID, ADatum);
  if (!akadaly.isEmpty()) {
    Dialogs.Message(akadaly);
    return 0;
  }
  if (!Dialogs.Confirm(QStringLiteral("Nyithatom a leltárat?")))
    return 0;
  const int id = NewLeltar(ARaktarID, ADatum, ANullKeszlet, ANeedNullaKeszlet);
  if (id > 0 && Dialogs.Confirm(QStringLiteral("Nyomtassam a leltárívet?")))
    PrintLeltariv();
  return id;
}

bool Tdm_LELTARAK::Aktualis() const { return FLeltarak->Active() && !FLeltarak->IsEmpty(); }

// Also false when there is no current count, so callers that need an open one test Aktualis as
// well.
bool Tdm_LELTARAK::Lezart() const { return Aktualis() && intOf(*FLeltarak, "LEZARVA") == 1; }

// A count dated before or after today gets the stronger question. A current row is required, since
// its date is read unchecked.
bool Tdm_LELTARAK::ConfirmCloseLeltar()
{
  const QDate datum = FLeltarak->FieldByName(QStringLiteral("DATUM")).AsDateTime().ToQDate();
  if (datum != QDate::currentDate())
    return Dialogs.Confirm(QStringLiteral("A leltár dátuma eltér a mai naptól!\r\nValóban lezárja?"));
  return Dialogs.Confirm(QStringLiteral("Valóban lezárja?"));
}

// Asks and checks nothing itself; Lezaras makes sure there is a current, open count.
void Tdm_LELTARAK::CloseLeltar()
{
  const Variant id = FLeltarak->FieldByName(QStringLiteral("LELTAR_ID")).Value();
  if (!FController->IsTransactionActive(FTrWait.get()))
    FController->StartTransaction(FTrWait.get());
  try {
    FController->ExecProc(QStringLiteral("SP_CLOSELELTAR"), {}, {QStringLiteral("IN_LELTAR_ID")}, {id}, FTrWait.get(),
                          zef::TzefTransactionEnd::deNone);
    FController->CommitTransaction(FTrWait.get(), false);
  } catch (...) {
    if (FController->IsTransactionActive(FTrWait.get()))
      FController->RollbackTransaction(FTrWait.get(), false);
    throw;
  }
  // The header is reread so that Lezart sees the state the procedure left, then the lines.
  FLeltarak->RefreshRecord();
  FTetelek->Refresh();
  if (SendEvent)
    SendEvent(QStringLiteral("KESZLETEK"));
}

// The tests run left to right, so the question appears only for an existing open count. Declining
// the print still returns true, because the count is closed by then.
bool Tdm_LELTARAK::Lezaras()
{
  if (!Aktualis() || Lezart() || !ConfirmCloseLeltar())
    return false;
  CloseLeltar();
  if (Dialogs.Confirm(QStringLiteral("Nyomtassam a leltárt?")))
    PrintLeltar();
  return true;
}

void Tdm_LELTARAK::PrintLeltariv()
{
  if (!Aktualis() || !Nyomtatas)
    return;
  // Both texts are filled in by one arg call, so a "%2" inside a warehouse name is not taken for
  // the date's place.
  Nyomtatas(QStringLiteral("LELTARIV"), false,
            QStringLiteral("Leltárív - %1 (%2)")
                .arg(FLeltarak->FieldByName(QStringLiteral("RAKTAR")).AsString(),
                     FormatLeltarDatum(FLeltarak->FieldByName(QStringLiteral("DATUM")).AsDateTime().ToQDate())),
            intOf(*FLeltarak, "LELTAR_ID"));
}

void Tdm_LELTARAK::PrintLeltar()
{
  if (!Aktualis() || !Nyomtatas)
    return;
  Nyomtatas(QStringLiteral("LELTAR"), true,
            QStringLiteral("Leltár lista - %1 (%2)")
                .arg(FLeltarak->FieldByName(QStringLiteral("RAKTAR")).AsString(),
                     FormatLeltarDatum(FLeltarak->FieldByName(QStringLiteral("DATUM")).AsDateTime().ToQDate())),
            intOf(*FLeltarak, "LELTAR_ID"));
}

// Outside editing there is nothing to save and no commit. Otherwise Post runs the mode's
// statement, and the AfterPost handler commits and rereads the line.
void Tdm_LELTARAK::PostTetel()
{
  if (FTetelek->IsEditing())
    FTetelek->Post();
}

// Closed counts are left alone without a message. The event goes out after the commit, so it is
// not sent for a failed delete.
void Tdm_LELTARAK::Torles()
{
  if (!Aktualis() || Lezart())
    return;
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  try {
    FLeltarak->Delete();
    FController->CommitTransaction(FTr.get(), false);
  } catch (...) {
    if (FController->IsTransactionActive(FTr.get()))
      FController->RollbackTransaction(FTr.get(), false);
    // Comes after the rollback, so that the list again shows what the database holds.
    FLeltarak->Refresh();
    throw;
  }
  if (SendEvent)
    SendEvent(QStringLiteral("LELTARAK"));
}
