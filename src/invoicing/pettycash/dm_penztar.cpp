/*
 * Keeps the firm's cash desks: one query lists and edits the PENZTARAK rows, and a data source
 * hands it to the screens. The query, its updates and the named statements run in a single write
 * transaction, which the module's own actions commit before they refresh the list and send a
 * change event. Creating and posting a row go through the query's callbacks, where defaults,
 * balances and limits are applied. Several rules turn on the voucher count: while it is zero, the
 * closing balance follows the opening balance.
 */
#include "dm_penztar.h"

#include "penztarsql.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/strutils.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <iterator>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

QObject *dm_PENZTAR = nullptr;

namespace {
// Insert and update share this list. The key is not in it, since it is handed to the SQL builders
// separately. A column that the select returns but that is missing here is not written back.
const char *const kPenztarColumns[] = {
    "CEG_ID", "TELEPHELY_ID", "D_EFAULT", "PENZTARKOD", "MEGNEVEZES", "LEZARVA", "PENZTAR_NYITASA", "PENZNEM_ID",
    "NYITO_ARFOLYAM", "NYITOEGYENLEG", "ZAROEGYENLEG", "MINIMUM_PENZKESZLET", "MAXIMUM_PENZKESZLET", "FOKONYVISZAM",
    "PENZTAROS_ID", "UTALVANYOZO_ID", "KEREKITES", "KESZLETERTEK_MOD", "TOROLT", "SZIGORU_SZAMADASU"};

// The select line the module replaces with the decode of the rounding mode.
const char *const kPenztarSelect =
    "select P.*, PN.DEVIZANEM, "
    "(select first 1 Z.PENZTARZARAS_ID from PENZTARZARASOK Z where Z.PENZTAR_ID = P.PENZTAR_ID and Z.ZARAS is null) "
    "as PENZTARZARAS_ID, "
    "(select first 1 B.PENZTARBIZONYLAT_ID from PENZTARBIZONYLATOK B where B.PENZTAR_ID = P.PENZTAR_ID) "
    "as PENZTARBIZONYLAT_ID, "
    "(select max(Z.ZARAS) from PENZTARZARASOK Z where Z.PENZTAR_ID = P.PENZTAR_ID) as UTOLSOZARASDATUMA, "
    "S1.SZEMELYKOD as KOD_PENZTAROS, S2.SZEMELYKOD as KOD_UTALVANYOZO, \n"
    "/*KEREKITMOD*/\n"
    "cast(decode(P.KESZLETERTEK_MOD, 0, 'Nincs', 1, 'FIFO', 2, 'Súlyozott átlagár', '') as varchar(20)) "
    "as KESZLETERTEK_MODNEV, "
    "iif(P.TOROLT = 1, 1, iif(P.LEZARVA = 1, 2, iif(P.D_EFAULT = 1, 3, 0))) as ROW_STATE "
    "from PENZTARAK P "
    "left join PENZNEMEK PN on PN.PENZNEM_ID = P.PENZNEM_ID "
    "left join SZEMELYEK_OLD S1 on S1.SZEMELY_ID = P.PENZTAROS_ID "
    "left join SZEMELYEK_OLD S2 on S2.SZEMELY_ID = P.UTALVANYOZO_ID ";

// Once a voucher is closed the balance is the closings', not the row read earlier.
QString penztarModifySQL()
{
  QStringList sets = TPenztarSQL::ModifySets(kPenztarColumns, std::size(kPenztarColumns));
  // The replacement looks for the exact text that ModifySets produces. If that text changed,
  // nothing would be replaced, no error would be raised, and the posted value would overwrite the
  // balance again.
  sets.replaceInStrings(QStringLiteral("ZAROEGYENLEG = :ZAROEGYENLEG"),
                        QStringLiteral("ZAROEGYENLEG = iif(exists(select 1 from PENZTARBIZONYLATOK B where "
                                       "B.PENZTAR_ID = PENZTARAK.PENZTAR_ID and B.LEZARVA = 1), ZAROEGYENLEG, "
                                       ":ZAROEGYENLEG)"));
  return TPenztarSQL::ModifySQL("PENZTARAK", "PENZTAR_ID", sets);
}

zef::TzefField &pFld(const zef::TzefDataSet &ADS, const char *AName)
{
  return ADS.FieldByName(QString::fromLatin1(AName));
}
// A null flag counts as 0, so a row with no value in LEZARVA or TOROLT is treated as neither
// archived nor deleted.
int pInt(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = pFld(ADS, AName);
  return f.IsNull() ? 0 : f.AsInteger();
}
} // namespace

Tdm_PENZTAR::Tdm_PENZTAR(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  Now = [] { return TDateTime::FromQDate(QDate::currentDate()); };
  // The transaction has to exist before Build, which hands its raw pointer to the query for both
  // reading and updating.
  FTr = FController->CreateTransaction(QStringLiteral("tr_PENZTAR"), zef::TzefTransactionKind::tkWrite);
  Build();
}

Tdm_PENZTAR::~Tdm_PENZTAR()
{
  // The global may refer to another instance by now, so it is cleared only while it still points
  // to this one.
  if (dm_PENZTAR == this)
    dm_PENZTAR = nullptr;
}

void Tdm_PENZTAR::Build()
{
  FPenztar = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_PENZTAR"), FController);
  zef::TzefFiredacQuery &q = *FPenztar;
  q.SetCommonParams(ShellSQLStore().CommonParams());
  // One select text serves both the list and the single-row fetch, so a reread row has the same
  // columns as the list. The marker must be replaced before either statement is set, otherwise
  // KEREKITESNEV would be missing.
  QString select = QString::fromUtf8(kPenztarSelect);
  // The rounding texts are built into the statement once, cut to the field's size.
  select.replace(QStringLiteral("/*KEREKITMOD*/"),
                 zef::BuildDecodeSQL(QString(), QStringLiteral("P.KEREKITES"), QStringLiteral("KEREKITESNEV"), 15,
                                     {QStringLiteral("Tételenként"), QStringLiteral("Végösszesen")}) +
                     QStringLiteral(","));
  q.SetSQL(select + QStringLiteral("where P.CEG_ID = :CURRENT_CEG_ID "
                                   "order by P.D_EFAULT desc, P.TOROLT, P.LEZARVA, P.PENZTARKOD"));
  q.KeyFields = QStringLiteral("PENZTAR_ID");
  q.Transaction = FTr.get();
  q.UpdateTransaction = FTr.get();
  // Both filters start active, matching FTorolt and FArchivalt being false; the setters switch
  // them with the opposite value.
  q.Conditions().Add(QStringLiteral("TOROLT"), QStringLiteral("(P.TOROLT = 0)"), true);
  q.Conditions().Add(QStringLiteral("ARCHIVALT"), QStringLiteral("(P.LEZARVA = 0)"), true);
  q.SetSQLInsert(TPenztarSQL::InsertSQL("PENZTARAK", "PENZTAR_ID", kPenztarColumns));
  q.SetSQLModify(penztarModifySQL());
  // The xor flips the mark: 0 becomes 1 and 1 becomes 0, so the row itself is not removed.
  q.SetSQLDelete(QStringLiteral("update PENZTARAK set TOROLT = bin_xor(TOROLT, 1) where PENZTAR_ID = :OLD_PENZTAR_ID"));
  q.SetSQLFetchRow(select + QStringLiteral("where P.PENZTAR_ID = :OLD_PENZTAR_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    // The module fills the key and the balances itself; what the user gives is checked
    // by the dialog, each field by its caption.
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
    for (const char *f : {"TELEPHELY_ID", "MEGNEVEZES", "PENZTAR_NYITASA", "PENZNEM_ID"})
      pFld(ADS, f).Required = true;
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) { NewPenztar(ADS); };
  q.BeforePost = [this](zef::TzefDataSet &ADS) { BeforePost(ADS); };
  ds_PENZTAR = new zef::TzefDataSource(FPenztar.get(), this);
  ds_PENZTAR->setObjectName(QStringLiteral("ds_PENZTAR"));
}

void Tdm_PENZTAR::SetTorolt(bool AValue)
{
  // Showing deleted desks means switching the filter off, hence the negation below. A closed query
  // only remembers the setting and uses it at the next Open.
  FTorolt = AValue;
  FPenztar->Conditions().SetActive(QStringLiteral("TOROLT"), !AValue);
  if (FPenztar->Active())
    FPenztar->ReOpen();
}

void Tdm_PENZTAR::SetArchivalt(bool AValue)
{
  // Works like SetTorolt, on the LEZARVA filter. The two switches are independent, so a desk that
  // is both deleted and archived appears only with both on.
  FArchivalt = AValue;
  FPenztar->Conditions().SetActive(QStringLiteral("ARCHIVALT"), !AValue);
  if (FPenztar->Active())
    FPenztar->ReOpen();
}

void Tdm_PENZTAR::Open()
{
  FPenztar->Open();
}

void Tdm_PENZTAR::Commit()
{
  if (FController->IsTransactionActive(FTr.get()))
    FController->CommitTransaction(FTr.get(), false);
}

void Tdm_PENZTAR::NewPenztar(zef::TzefDataSet &ADS)
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  pFld(ADS, "CEG_ID").SetAsInteger(firm.CurrentFirmID);
  if (firm.CurrentTelephelyID > 0) // otherwise chosen in the dialog
    pFld(ADS, "TELEPHELY_ID").SetAsInteger(firm.CurrentTelephelyID);
  pFld(ADS, "PENZTAR_NYITASA").SetValue(Variant(Now()));
  pFld(ADS, "KEREKITES").SetAsInteger(int(firm.PettyCashConfig().KerekitesModja));
  pFld(ADS, "KESZLETERTEK_MOD").SetAsInteger(int(firm.PettyCashConfig().PenzeszkozokErtekesiModszere));
  // Currency 1 is the one SetNyitoegyenleg rounds to multiples of 5, and it starts with a rate of
  // 1.
  pFld(ADS, "PENZNEM_ID").SetAsInteger(1);
  pFld(ADS, "NYITO_ARFOLYAM").SetAsCurrency(Currency(1));
  pFld(ADS, "NYITOEGYENLEG").SetAsCurrency(Currency());
  pFld(ADS, "ZAROEGYENLEG").SetAsCurrency(Currency());
  for (const char *f : {"D_EFAULT", "LEZARVA", "TOROLT", "SZIGORU_SZAMADASU"})
    pFld(ADS, f).SetAsInteger(0);
}

int Tdm_PENZTAR::GetPBCount() const
{
  const zef::TzefField &id = pFld(*FPenztar, "PENZTAR_ID");
  // A row still being inserted cannot have vouchers, so the query is skipped. BeforePost and
  // SetNyitoegyenleg rely on this 0 to copy the opening balance of a new desk.
  if (FPenztar->State() == zef::TDataSetState::dsInsert || id.IsNull())
    return 0;
  const Variant n = TPenztarSQL::Value(FController, FTr.get(), QStringLiteral("Penztar\\getpenztarpbcount"),
                                       QStringLiteral("PBCOUNT"), {QStringLiteral("PENZTAR_ID")}, {id.Value()});
  return n.IsNull() ? 0 : n.AsInteger();
}

void Tdm_PENZTAR::BeforePost(zef::TzefDataSet &ADS)
{
  const int n = GetPBCount();
  // 1. Until the first closed voucher the current balance is the opening balance.
  if (n == 0)
    pFld(ADS, "ZAROEGYENLEG").SetValue(pFld(ADS, "NYITOEGYENLEG").Value());
  // 2. The holding limits are asked about once vouchers move the balance.
  if (n > 0) {
    // The comparisons below are strict and a null limit is skipped: with a minimum of 50 000, a
    // balance of 50 000 passes and 49 999 asks. Answering no raises EAbort, which stops the post.
    const zef::TzefField &zaro = pFld(ADS, "ZAROEGYENLEG");
    const Currency egyenleg = zaro.IsNull() ? Currency() : zaro.AsCurrency();
    const zef::TzefField &min = pFld(ADS, "MINIMUM_PENZKESZLET");
    const zef::TzefField &max = pFld(ADS, "MAXIMUM_PENZKESZLET");
    const QString kilep = QStringLiteral("\n\r\n\rBiztosan kilép?");
    if (!min.IsNull() && min.AsCurrency() > egyenleg &&
        !Dialogs.Confirm(QStringLiteral("Az egyenleg kevesebb a minimum pénzkészletnél!") + kilep))
      ZEF_RAISE(zef::EAbort, QString());
    if (!max.IsNull() && max.AsCurrency() < egyenleg &&
        !Dialogs.Confirm(QStringLiteral("Az egyenleg nagyobb a maximum pénzkészletnél!") + kilep))
      ZEF_RAISE(zef::EAbort, QString());
  }
  // A new desk gets its key here, after the count above has been taken; a row that already has one
  // keeps it.
  if (pFld(ADS, "PENZTAR_ID").IsNull())
    pFld(ADS, "PENZTAR_ID").SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_PENZTAR_ID"))));
}

void Tdm_PENZTAR::Exec(const QString &AName, const Variant &AID)
{
  // The statement is left uncommitted, so each caller follows with Commit before it refreshes the
  // list and reports the change.
  FController->ExecSQL(ShellSQLStore().GetSQL(AName), {QStringLiteral("PENZTAR_ID")}, {AID}, FTr.get(),
                       zef::TzefTransactionEnd::deNone);
}

void Tdm_PENZTAR::SetDefault()
{
  // The id is saved before the refresh because the list is ordered by D_EFAULT first: the desk
  // moves to another place, and Locate needs the id to return to it.
  const Variant id = pFld(*FPenztar, "PENZTAR_ID").Value();
  Exec(QStringLiteral("Penztar\\penztardefault_upd"), id);
  Commit();
  FPenztar->Refresh();
  FPenztar->Locate(QStringLiteral("PENZTAR_ID"), id);
  if (SendEvent)
    SendEvent(QStringLiteral("PENZTARAK"));
}

bool Tdm_PENZTAR::Archivalas()
{
  const QString nev = pFld(*FPenztar, "MEGNEVEZES").AsString();
  if (!Dialogs.Confirm(QStringLiteral("Biztos, hogy archiválja a \"%1\" pénztárt?\r\n\r\nA művelet végrehajtása után "
                                      "az archivált pénztárba nem tud több bizonylatot rögzíteni!")
                           .arg(nev)))
    return false;
  // A refusal above returns before anything is written. From here the commit precedes the refresh
  // and the event, so listeners reading through other transactions can find the change.
  Exec(QStringLiteral("Penztar\\penztararchivalas"), pFld(*FPenztar, "PENZTAR_ID").Value());
  Commit();
  FPenztar->Refresh();
  if (SendEvent)
    SendEvent(QStringLiteral("PENZTARAK"));
  return true;
}

void Tdm_PENZTAR::Torles()
{
  // PENZTARBIZONYLAT_ID comes from the list's subselect and holds one voucher of the desk, closed
  // or open, so a single unfinished voucher blocks the delete. An empty list ends with the same
  // message.
  if (FPenztar->IsEmpty() || !pFld(*FPenztar, "PENZTARBIZONYLAT_ID").IsNull())
    ZEF_RAISE(EORVENAException, QStringLiteral("A pénztár nem törölhető, mert már van bizonylata!"));
  Exec(QStringLiteral("Penztar\\penztartorles"), pFld(*FPenztar, "PENZTAR_ID").Value());
  Commit();
  FPenztar->Refresh();
  if (SendEvent)
    SendEvent(QStringLiteral("PENZTARAK"));
}

bool Tdm_PENZTAR::CanEdit() const
{
  return !FPenztar->IsEmpty() && pInt(*FPenztar, "LEZARVA") == 0 && pInt(*FPenztar, "TOROLT") == 0;
}

bool Tdm_PENZTAR::CanSetDefault() const
{
  return CanEdit() && pInt(*FPenztar, "D_EFAULT") == 0;
}

bool Tdm_PENZTAR::CanDelete() const
{
  // Unlike CanEdit, this does not look at LEZARVA: an archived desk without vouchers can still be
  // deleted. The voucher condition matches the check in Torles.
  return !FPenztar->IsEmpty() && pInt(*FPenztar, "TOROLT") == 0 && pFld(*FPenztar, "PENZTARBIZONYLAT_ID").IsNull();
}

// Works on the raw fixed-point value, so no floating-point error enters. 12.49 plus 2.5 is 14.99,
// which holds two whole fives and gives 10; 12.50 plus 2.5 is 15 and gives 15.
Currency Tdm_PENZTAR::NyitoegyenlegKerekites(Currency AValue)
{
  // trunc((value + 2.5) / 5) * 5, towards zero as the rule says.
  const int64_t otos = (AValue + Currency::FromRaw(25000)).Raw() / (5 * Currency::Scale);
  return Currency(otos * 5);
}

void Tdm_PENZTAR::SetNyitoegyenleg(Currency AValue)
{
  zef::TzefDataSet &q = *FPenztar;
  if (!q.IsEditing())
    q.Edit();
  // The rounding comes before both writes, so the opening balance and its copy in ZAROEGYENLEG
  // stay equal. Other currencies are stored as typed.
  if (pInt(q, "PENZNEM_ID") == 1)
    AValue = NyitoegyenlegKerekites(AValue);
  pFld(q, "NYITOEGYENLEG").SetAsCurrency(AValue);
  if (GetPBCount() == 0)
    pFld(q, "ZAROEGYENLEG").SetAsCurrency(AValue);
}

QDate Tdm_PENZTAR::MinNyitasDatum() const
{
  // The receipt blocks are found by prefix: desk code P1 is looked up as B-P1. If the smallest
  // year found is 2021, the result is 1 January 2021. Without one the date is invalid, and
  // CheckNyitasDatum then accepts any date.
  const QString kod = pFld(*FPenztar, "PENZTARKOD").AsString().trimmed();
  const Variant ev = TPenztarSQL::Value(FController, FTr.get(), QStringLiteral("Penztar\\GetMinBizonylatEv"),
                                        QStringLiteral("EV"), {QStringLiteral("ELOTAG")},
                                        {Variant(QStringLiteral("B-") + kod)});
  if (ev.IsNull() || ev.IsEmpty())
    return QDate();
  return QDate(ev.AsInteger(), 1, 1);
}

QDate Tdm_PENZTAR::CheckNyitasDatum(const QDate &ADatum)
{
  const QDate min = MinNyitasDatum();
  if (min.isValid() && ADatum < min) {
    Dialogs.Message(QStringLiteral("Pénztár nyitása nem lehet korábbi mint: ") + min.toString(QStringLiteral("yyyy.MM.dd")));
    return min;
  }
  return ADatum;
}

QString Tdm_PENZTAR::OkHibak() const
{
  QStringList hibak;
  const zef::TzefField &nyitas = pFld(*FPenztar, "PENZTAR_NYITASA");
  // A missing date gives no message here; the query's AfterOpen marks the field as required
  // instead.
  if (!nyitas.IsNull()) {
    const QDate d = nyitas.AsDateTime().ToQDate();
    if (d > Now().ToQDate())
      hibak << QStringLiteral("Pénztár nyítás dátuma nem lehet jövőbeli!");
    const int ev = TFirmConfig::Instance().CurrentFirmYear;
    // Only the year is compared: with a firm year of 2024, 31 December 2024 passes and 1 January
    // 2025 fails, even when that day is already past. A date may fail both checks and then gets
    // two lines.
    if (d.year() > ev)
      hibak << QStringLiteral("Pénztár nyítás dátumnak éve nem lehet jövőbeli a cég aktuális bizonylat évéhez képest!") +
                   QStringLiteral(" (%1)").arg(ev);
  }
  return hibak.join(QLatin1Char('\n'));
}
