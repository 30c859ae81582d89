/*
 * Runs cash vouchers from creation to printing. Three queries share one write transaction: the
 * voucher header, its item groups and their ledger lines, the last two following the header row.
 * InsertTetelek writes items and lines with direct SQL, and the header is posted and reread around
 * it so that totals kept by the database reach the screen. Closing, reversal and settlement
 * numbers run in a second, waiting transaction, so pending header changes must be committed first.
 * Printing gathers its settings into a job and passes that to a replaceable report function.
 */
#include "dm_penztarbizonylat.h"

#include "penztarlistak.h"
#include "penztarsql.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "registers/money/dm_penznemcache.h"
#include "registers/money/kerekit.h"
#include "reports/frm_reportmanager.h"
#include "shell/shellsql.h"

#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDate>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

QObject *dm_PENZTARBIZONYLAT = nullptr;
// One-shot filter requests for the next instance to be created; its constructor takes them over.
bool Tdm_PENZTARBIZONYLAT::NextOnlyNemSzigoru = false;
bool Tdm_PENZTARBIZONYLAT::NextOnlyNemPenztarLezart = false;

namespace {
// Item limits per voucher by direction, checked by the item list's BeforeInsert handler.
constexpr int kHpMaxTetelKiadasi = 30;
constexpr int kHpMaxTetelBeveteli = 20;

// The columns a voucher row writes back; the database keeps number, serial, sequence,
// closing period, the closed and reversed marks and the totals (sums of the items).
const char *const kHpInsertColumns[] = {
    "CEG_ID", "TELEPHELY_ID", "UZLETIEV_ID", "PENZTAR_ID", "UTOLAGOS", "IRANY", "KELTE", "BIZONYLATSZAM",
    "NYITOEGYENLEG", "MELLEKLET", "LEZARVA", "KIALLITO_ID", "UTALVANYOZO_ID", "BASEPENZNEM_ID", "KONYVELPENZNEM_ID",
    "KIEGYPENZNEM_ID", "KEREKITES_HUF", "KEREKITES_BASE", "KEREKITES_KONYVEL", "KEREKITES_KIEGY", "TIPUS",
    "T_MEGNEVEZES", "T_SZEMELY_ID", "T_PARTNER_ID", "T_CEGBANKSZAMLA_ID", "T_PENZTAR_ID", "STORNO", "STORNOZOTT"};
// Compared with the insert list this leaves out the firm, the opening balance, the issuer and the
// closed and reversal marks, so posting an edited header does not write them.
const char *const kHpModifyColumns[] = {
    "TELEPHELY_ID", "UZLETIEV_ID", "PENZTAR_ID", "UTOLAGOS", "IRANY", "KELTE", "BIZONYLATSZAM", "MELLEKLET",
    "UTALVANYOZO_ID", "BASEPENZNEM_ID", "KONYVELPENZNEM_ID", "KIEGYPENZNEM_ID", "KEREKITES_HUF", "KEREKITES_BASE",
    "KEREKITES_KONYVEL", "KEREKITES_KIEGY", "TIPUS", "T_MEGNEVEZES", "T_SZEMELY_ID", "T_PARTNER_ID",
    "T_CEGBANKSZAMLA_ID", "T_PENZTAR_ID"};

// ZAROEGYENLEG is worked out per voucher: with IRANY -1, an opening balance of 10 000 and a
// rounded total of 2 500 it is 7 500. AKTPENZTAREGYENLEG is the desk's present balance and may
// differ. The desk must exist, while the left joins keep a voucher that has no settlement number
// or closing period yet.
const char *const kHpSelect =
    "select B.*, P.PENZTARKOD, P.MEGNEVEZES as PENZTAR, P.ZAROEGYENLEG as AKTPENZTAREGYENLEG, P.PENZTAR_NYITASA, "
    "P.SZIGORU_SZAMADASU, PN.DEVIZANEM, PN.PENZEGYSEG_NEVE as PENZNEM, E.BIZONYLATSZAM as ELSZNYILVANTARTOSZAM, "
    "E.HATARIDO, iif(PZ.ZARAS is null, 0, 1) as LEZARTPENZTAR, PZ.ZARAS as PENZTARZARAS, "
    "B.OSSZEG_KEREKITVE - B.OSSZEG_KONYVEL as OSSZEG_KEREKITES, "
    "B.IRANY * B.OSSZEG_KEREKITVE + B.NYITOEGYENLEG as ZAROEGYENLEG, iif(B.INFROM is null, 0, 1) as EXPORTALT, "
    "cast((select OUT_TEXT from SP_PATH_ELLIPSIS(cast((select list(distinct trim(H.SZAMLASZAM), '; ') "
    "from HPTETELGAZDESEMCSOPORTOK H where H.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID and "
    "trim(H.SZAMLASZAM) <> '') as varchar(4000)), '; ', 100)) as varchar(100)) as SZAMLASZAMOK "
    "from PENZTARBIZONYLATOK B "
    "join PENZTARAK P on P.PENZTAR_ID = B.PENZTAR_ID "
    "left join PENZNEMEK PN on PN.PENZNEM_ID = B.KONYVELPENZNEM_ID "
    "left join HPELSZAMBIZSZAMOK E on E.HPELSZAMBIZSZAM_ID = B.HPELSZAMBIZSZAM_ID "
    "left join PENZTARZARASOK PZ on PZ.PENZTARZARAS_ID = B.PENZTARZARAS_ID ";

// The debit and credit accounts of an item's lines of one kind (0 ordinary, 1 rounding).
QString fokonyviszamokSQL(int AKerekito)
{
  // This text is inserted three times, in the existence test and in both account lists. An item
  // with debit account 381 and credit account 911 gives T:381, K:911. A kind without lines gives
  // an empty text, so the caller can join both kinds and trim the gap.
  const QString where = QStringLiteral("from PENZTARBIZONYLATTETELEK L where L.HPTETELGAZDESEMCSOPORT_ID = "
                                       "H.HPTETELGAZDESEMCSOPORT_ID and L.KEREKITO_TETEL = %1")
                            .arg(AKerekito);
  return QStringLiteral("iif(exists(select 1 %1), 'T:' || coalesce(cast((select list(distinct L.T_FKVSZ, ',') %1) as "
                        "varchar(95)), '') || ', K:' || coalesce(cast((select list(distinct L.K_FKVSZ, ',') %1) as "
                        "varchar(95)), ''), '')")
      .arg(where);
}

zef::TzefField &hpFld(const zef::TzefDataSet &ADS, const char *AName)
{
  return ADS.FieldByName(QString::fromLatin1(AName));
}
// Null reads as 0, which suits flags and directions. Code that must tell a missing value from 0
// uses Field together with hpIsNull.
int hpInt(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = hpFld(ADS, AName);
  return f.IsNull() ? 0 : f.AsInteger();
}
Currency hpCur(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = hpFld(ADS, AName);
  return f.IsNull() ? Currency() : f.AsCurrency();
}
bool hpIsNull(const Variant &AValue)
{
  // Null and empty values both count as missing, so optional arguments, fields and lookup results
  // are tested in the same way.
  return AValue.IsNull() || AValue.IsEmpty();
}
QString hpDate(const Variant &AValue)
{
  return AValue.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd"));
}
Currency hpRound(Currency AValue, int ADecimals)
{
  // Rounds half up: 2.5 with 0 decimals becomes 3, and 2.345 with 2 decimals becomes 2.35.
  return KerekitCurrency(ADecimals, kmHalfUp, AValue);
}
} // namespace

Tdm_PENZTARBIZONYLAT::Tdm_PENZTARBIZONYLAT(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  // The filters must be taken over before BuildBizonylat, which uses them as the starting state of
  // its conditions. Clearing the statics right after keeps the next instance unfiltered unless it
  // is asked for again.
  FOnlyNemSzigoru = NextOnlyNemSzigoru;
  FOnlyNemPenztarLezart = NextOnlyNemPenztarLezart;
  NextOnlyNemSzigoru = false;
  NextOnlyNemPenztarLezart = false;
  Today = [] { return TDateTime::FromQDate(QDate::currentDate()); };
  // "Igen" to the missing default desk: the cash-desk register opens on a new desk.
  CreatePenztar = [] {
    return zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_PENZTARAK"), QStringLiteral("PENZTAR"),
                                                          zef::TzefuiEditDirectMode::edmInsert, QString());
  };
  // Has to be set before SetParams, which falls back to the business year of today only when this
  // value is missing.
  UzletievID = TPenztarSQL::CommonParam(QStringLiteral("CURRENT_UZLETIEV_ID"));

  FTrWrite = FController->CreateTransaction(QStringLiteral("tr_PENZTARBIZONYLAT"), zef::TzefTransactionKind::tkWrite);
  // Steps passed to RunInWait use this transaction. It is separate from the editing one, so row
  // locks still held there would stand in its way; that is why closing and reversal commit the
  // voucher first.
  FTrWait = FController->CreateTransaction(QStringLiteral("tr_WAIT"), zef::TzefTransactionKind::tkWait);
  BuildBizonylat();
  BuildTetelek();
  ds_PENZTARBIZONYLAT = new zef::TzefDataSource(FBizonylat.get(), this);
  ds_PENZTARBIZONYLAT->setObjectName(QStringLiteral("ds_PENZTARBIZONYLAT"));
  ds_HPTETELGAZDESEMCSOPORT = new zef::TzefDataSource(FTetelCsoport.get(), this);
  ds_HPTETELGAZDESEMCSOPORT->setObjectName(QStringLiteral("ds_HPTETELGAZDESEMCSOPORT"));
  SetParams();
}

Tdm_PENZTARBIZONYLAT::~Tdm_PENZTARBIZONYLAT() = default;

std::function<void(const TSzamlaPrintJob &)> &Tdm_PENZTARBIZONYLAT::ReportManager()
{
  // One function is shared by all instances and returned by reference, so a caller can replace it
  // and receive the print jobs instead of the report manager.
  static std::function<void(const TSzamlaPrintJob &)> f = [](const TSzamlaPrintJob &AJob) {
    zef::report::Tfrm_REPORTMANAGER::ShowReportDirect(AJob.Reports, AJob.Pld, AJob.Variables, AJob.Values,
                                                      AJob.Caption, AJob.Mode, AJob.Printer, AJob.ShowDialog);
  };
  return f;
}

std::unique_ptr<zef::TzefFiredacQuery> Tdm_PENZTARBIZONYLAT::MakeQuery(const char *AName, const QString &ASQL,
                                                                        const char *AKey) const
{
  auto q = std::make_unique<zef::TzefFiredacQuery>(QString::fromLatin1(AName), FController);
  q->SetCommonParams(ShellSQLStore().CommonParams());
  q->SetSQL(ASQL);
  q->KeyFields = QString::fromLatin1(AKey);
  // Reading and updating in the same transaction lets each of these queries see rows that
  // InsertTetelek has written but not yet committed.
  q->Transaction = FTrWrite.get();
  q->UpdateTransaction = FTrWrite.get();
  return q;
}

void Tdm_PENZTARBIZONYLAT::BuildBizonylat()
{
  // A null HP_TELEPHELY_ID lists the vouchers of all sites. The casts give the parameter a type in
  // the null test, where no column supplies one.
  FBizonylat = MakeQuery("uds_PENZTARBIZONYLAT",
                         QString::fromLatin1(kHpSelect) +
                             QStringLiteral("where B.CEG_ID = :HP_CEG_ID and B.UZLETIEV_ID = :HP_UZLETIEV_ID and "
                                            "(cast(:HP_TELEPHELY_ID as integer) is null or B.TELEPHELY_ID = "
                                            "cast(:HP_TELEPHELY_ID as integer)) "
                                            "order by B.SORREND, B.PENZTARBIZONYLAT_ID"),
                         "PENZTARBIZONYLAT_ID");
  zef::TzefFiredacQuery &q = *FBizonylat;
  q.Conditions().Add(QStringLiteral("ONLYNEMSZIGORU"), QStringLiteral("(P.SZIGORU_SZAMADASU = 0)"), FOnlyNemSzigoru);
  q.Conditions().Add(QStringLiteral("OnlyNemPenztarLezart"), QStringLiteral("(PZ.ZARAS is null)"),
                     FOnlyNemPenztarLezart);
  q.SetSQLInsert(TPenztarSQL::InsertSQL("PENZTARBIZONYLATOK", "PENZTARBIZONYLAT_ID", kHpInsertColumns));
  q.SetSQLModify(TPenztarSQL::ModifySQL("PENZTARBIZONYLATOK", "PENZTARBIZONYLAT_ID", kHpModifyColumns));
  q.SetSQLDelete(QStringLiteral("delete from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :OLD_PENZTARBIZONYLAT_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kHpSelect) +
                   QStringLiteral("where B.PENZTARBIZONYLAT_ID = :OLD_PENZTARBIZONYLAT_ID"));
  // The required marks are cleared so that a header can be posted while columns kept by the
  // database are still empty.
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) { NewBizonylat(ADS); };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    // An existing header keeps its key; only one without a key draws from the generator. A null
    // T_MEGNEVEZES is turned into empty text, so the column is not posted as null.
    if (hpFld(ADS, "PENZTARBIZONYLAT_ID").IsNull())
      hpFld(ADS, "PENZTARBIZONYLAT_ID")
          .SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_PENZTARBIZONYLAT_ID"))));
    if (hpFld(ADS, "T_MEGNEVEZES").IsNull())
      hpFld(ADS, "T_MEGNEVEZES").SetAsString(QString());
  };
  // Remembers the desk of the last posted voucher. At the head office NewBizonylat offers it ahead
  // of the firm's default desk.
  q.AfterPost = [this](zef::TzefDataSet &ADS) { LastPenztarID = hpFld(ADS, "PENZTAR_ID").Value(); };
}

void Tdm_PENZTARBIZONYLAT::BuildTetelek()
{
  FTetelCsoport = MakeQuery(
      "uds_HPTETELGAZDESEMCSOPORT",
      QStringLiteral("select H.*, cast(trim(%1 || ' ' || %2) as varchar(200)) as FOKONYVISZAMOK "
                     "from HPTETELGAZDESEMCSOPORTOK H where H.PENZTARBIZONYLAT_ID = :PENZTARBIZONYLAT_ID "
                     "order by H.HPTETELGAZDESEMCSOPORT_ID")
          .arg(fokonyviszamokSQL(0), fokonyviszamokSQL(1)),
      "HPTETELGAZDESEMCSOPORT_ID");
  zef::TzefFiredacQuery &c = *FTetelCsoport;
  // Items and ledger lines are both detail queries keyed by the current voucher, so they follow it
  // when another header row becomes current.
  c.SetMasterSource(FBizonylat.get(), QStringLiteral("PENZTARBIZONYLAT_ID"));
  c.SetSQLDelete(QStringLiteral(
      "delete from HPTETELGAZDESEMCSOPORTOK where HPTETELGAZDESEMCSOPORT_ID = :OLD_HPTETELGAZDESEMCSOPORT_ID"));
  c.BeforeInsert = [this](zef::TzefDataSet &ADS) {
    const int limit = IranyAllapot == THPDirectionState::dsKiadasi ? kHpMaxTetelKiadasi : kHpMaxTetelBeveteli;
    // The test counts the rows already present: with a limit of 30 the thirtieth item still goes
    // in and the next one is aborted.
    if (ADS.RecordCount() >= limit)
      ZEF_RAISE(zef::EAbort, QString());
    // The header is posted and committed before the item is started, so the item has a stored
    // voucher to belong to.
    PostPenztarbizonylat(true);
  };
  c.AfterDelete = [this](zef::TzefDataSet &) {
    // Posting makes the header reread its totals without the deleted item, and then editing
    // resumes. A header that is merely being browsed is left alone.
    if (FBizonylat->IsEditing()) {
      PostPenztarbizonylat(false);
      FBizonylat->Edit();
    }
  };

  FTetelek = MakeQuery("uds_PENZTARBIZONYLATTETELEK",
                       QStringLiteral("select L.*, G1.GYUJTOKOD as GYKOD_MUNKASZAM, G2.GYUJTOKOD as GYKOD_KOLTSEGHELY, "
                                      "G3.GYUJTOKOD as GYKOD_KOLTSEGVISELO from PENZTARBIZONYLATTETELEK L "
                                      "left join GYUJTOKODOK G1 on G1.GYUJTOKOD_ID = L.GYKOD_MUNKASZAM_ID "
                                      "left join GYUJTOKODOK G2 on G2.GYUJTOKOD_ID = L.GYKOD_KOLTSEGHELY_ID "
                                      "left join GYUJTOKODOK G3 on G3.GYUJTOKOD_ID = L.GYKOD_KOLTSEGVISELO_ID "
                                      "where L.PENZTARBIZONYLAT_ID = :PENZTARBIZONYLAT_ID "
                                      "order by L.PENZTARBIZONYLATTETEL_ID"),
                       "PENZTARBIZONYLATTETEL_ID");
  FTetelek->SetMasterSource(FBizonylat.get(), QStringLiteral("PENZTARBIZONYLAT_ID"));
  // Ledger lines are only shown through this query; InsertTetelek writes them with its own SQL.
  FTetelek->ReadOnly = true;
  FTetelCsoport->ReadOnly = false;
}

int Tdm_PENZTARBIZONYLAT::GroupDelete(const QList<int> &AKeys)
{
  // The array command: one statement with a slot per key of a batch; unused slots stay
  // Null and match nothing.
  QStringList helyek, names;
  // With an array size of N, a list of N + 1 keys makes two runs, the second holding one key and N
  // - 1 nulls. The fixed number of slots keeps the statement text the same for each run.
  for (int i = 0; i < GroupDeleteArraySize; ++i) {
    names << QStringLiteral("K%1").arg(i);
    helyek << QLatin1Char(':') + names.last();
  }
  // The server tests the conditions at the moment of deletion. Closed vouchers and those of desks
  // with SZIGORU_SZAMADASU set are passed over silently, so fewer rows may be deleted than keys
  // were given.
  const QString sql = QStringLiteral("delete from PENZTARBIZONYLATOK B where B.PENZTARBIZONYLAT_ID in (%1) and "
                                     "B.LEZARVA = 0 and exists (select 1 from PENZTARAK P where P.PENZTAR_ID = "
                                     "B.PENZTAR_ID and P.SZIGORU_SZAMADASU = 0)")
                          .arg(helyek.join(QStringLiteral(", ")));
  // Counts executed statements, not deleted rows; an empty key list gives 0.
  int runs = 0;
  try {
    QList<Variant> values;
    auto run = [&] {
      while (values.size() < GroupDeleteArraySize)
        values << Variant::Null();
      FController->ExecSQL(sql, names, values, FTrWrite.get(), zef::TzefTransactionEnd::deNone);
      ++runs;
      values.clear();
    };
    for (int key : AKeys) {
      values << Variant(key);
      if (values.size() == GroupDeleteArraySize)
        run();
    }
    if (!values.isEmpty())
      run();
    // A single commit covers all batches, and an exception rolls them back together before it is
    // passed on. Other uncommitted work in the same transaction shares that outcome, so pending
    // edits should be settled before the call.
    FController->CommitTransaction(FTrWrite.get(), false);
  } catch (...) {
    if (FController->IsTransactionActive(FTrWrite.get()))
      FController->RollbackTransaction(FTrWrite.get(), false);
    throw;
  }
  if (FBizonylat->Active())
    FBizonylat->Refresh();
  Event(QStringLiteral("PENZTARBIZONYLATOK"));
  return runs;
}

void Tdm_PENZTARBIZONYLAT::SetParams()
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  FBizonylat->SetParamValue(QStringLiteral("HP_CEG_ID"), Variant(firm.CurrentFirmID));
  Variant ev = UzletievID;
  // The year comes from UzletievID, else from the business year covering today. If neither exists
  // the parameter is null, and since an SQL comparison with null is never true, the list stays
  // empty.
  if (hpIsNull(ev)) {
    const int id = UzletievOf(Ma());
    ev = id > 0 ? Variant(id) : Variant::Null();
  }
  FBizonylat->SetParamValue(QStringLiteral("HP_UZLETIEV_ID"), ev);
  FBizonylat->SetParamValue(QStringLiteral("HP_TELEPHELY_ID"),
                            TPenztarSQL::CommonParam(QStringLiteral("CURRENT_TELEPHELY_ID")));
}

void Tdm_PENZTARBIZONYLAT::Open()
{
  // Conditions and parameters are set before the header is opened, and an open header is closed
  // first so that they take effect. The detail queries come last because they need a current
  // voucher to follow; once open they are left open.
  FBizonylat->Conditions().SetActive(QStringLiteral("ONLYNEMSZIGORU"), FOnlyNemSzigoru);
  FBizonylat->Conditions().SetActive(QStringLiteral("OnlyNemPenztarLezart"), FOnlyNemPenztarLezart);
  SetParams();
  if (FBizonylat->Active())
    FBizonylat->Close();
  FBizonylat->Open();
  if (!FTetelCsoport->Active())
    FTetelCsoport->Open();
  if (!FTetelek->Active())
    FTetelek->Open();
}

void Tdm_PENZTARBIZONYLAT::Commit()
{
  if (FController->IsTransactionActive(FTrWrite.get()))
    FController->CommitTransaction(FTrWrite.get(), false);
}

TDateTime Tdm_PENZTARBIZONYLAT::Ma() const
{
  return Today ? Today() : TDateTime::FromQDate(QDate::currentDate());
}

Variant Tdm_PENZTARBIZONYLAT::Field(const char *AName) const
{
  return hpFld(*FBizonylat, AName).Value();
}

void Tdm_PENZTARBIZONYLAT::Event(const QString &AName) const
{
  if (SendEvent)
    SendEvent(AName);
}

Variant Tdm_PENZTARBIZONYLAT::NamedValue(const QString &AName, const QString &AField, const QStringList &ANames,
                                         const QList<Variant> &AValues, zef::TzefTransaction *ATr) const
{
  // Without an explicit transaction the lookup runs in the editing one and so sees its uncommitted
  // changes.
  return TPenztarSQL::Value(FController, ATr ? ATr : FTrWrite.get(), AName, AField, ANames, AValues);
}

std::unique_ptr<zef::TzefDataSet> Tdm_PENZTARBIZONYLAT::NamedRows(const QString &AName, const QStringList &ANames,
                                                                  const QList<Variant> &AValues,
                                                                  zef::TzefTransaction *ATr) const
{
  return TPenztarSQL::Rows(FController, ATr ? ATr : FTrWrite.get(), AName, ANames, AValues);
}

Variant Tdm_PENZTARBIZONYLAT::Rate(int APenznemID, TDateTime ADatum) const
{
  // Currency 1 needs no lookup. For the others the result may be null when no rate is found;
  // InsertTetelek then calculates with 1 but stores the null.
  if (APenznemID == 1)
    return Variant(Currency(1));
  return NamedValue(QStringLiteral("Szamla\\arfolyam_sel"), QStringLiteral("ARFOLYAM"),
                    {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")}, {Variant(APenznemID), Variant(ADatum)});
}

int Tdm_PENZTARBIZONYLAT::UzletievOf(TDateTime ADatum, bool *ALezarva) const
{
  std::unique_ptr<zef::TzefDataSet> ev =
      NamedRows(QStringLiteral("Szamla\\uzletiev_datum_sel"), {QStringLiteral("DATUM")}, {Variant(ADatum)});
  // The output is reset before any row is examined, so it is false also when no year covers the
  // date. Lezar depends on this to tell a missing year from a closed one.
  if (ALezarva)
    *ALezarva = false;
  if (ev->IsEmpty())
    return 0;
  ev->First();
  if (ALezarva)
    *ALezarva = hpInt(*ev, "LEZARVA") == 1;
  return hpInt(*ev, "UZLETIEV_ID");
}

// ---------------------------------------------------------------------------------------
// State

void Tdm_PENZTARBIZONYLAT::SetUtolagos(bool AValue)
{
  // An unchanged value returns early and fires no caption event, unlike SetBeveteli, which
  // rebuilds the caption on each call.
  if (FUtolagos == AValue)
    return;
  FUtolagos = AValue;
  RebuildIranyCaption();
}

void Tdm_PENZTARBIZONYLAT::SetBeveteli(bool AValue)
{
  FBeveteli = AValue;
  RebuildIranyCaption();
}

void Tdm_PENZTARBIZONYLAT::SetTipus(int AValue)
{
  if (FTipus == AValue)
    return;
  FTipus = AValue;
  if (OnChangeTipus)
    OnChangeTipus();
}

void Tdm_PENZTARBIZONYLAT::RebuildIranyCaption()
{
  // Late entry and incoming direction together give UTÓLAGOS RÖGZÍTÉSŰ BEVÉTELI PÉNZTÁRBIZONYLAT.
  // The text is complete before the handler is called, so the handler may read it.
  FIranyCaption = (FUtolagos ? QStringLiteral("UTÓLAGOS RÖGZÍTÉSŰ ") : QString()) +
                  (FBeveteli ? QStringLiteral("BEVÉTELI PÉNZTÁRBIZONYLAT") : QStringLiteral("KIADÁSI PÉNZTÁRBIZONYLAT"));
  if (OnChangeIranyCaption)
    OnChangeIranyCaption();
}

// ---------------------------------------------------------------------------------------
// New voucher, posting, copy

void Tdm_PENZTARBIZONYLAT::NewBizonylat(zef::TzefDataSet &ADS)
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  // 1. The cash desk: the site's own away from the head office, else the last one used,
  // else the firm's default.
  Variant penztar;
  // Away from the head office the site's own desk is compulsory. Without one the new voucher is
  // aborted, and neither the last desk nor the default is tried.
  if (!firm.CurrentTHKozpont) {
    penztar = NamedValue(QStringLiteral("Penztar\\getfirstpenztarintelephely"), QStringLiteral("PENZTAR_ID"),
                         {QStringLiteral("TELEPHELY_ID")}, {Variant(firm.CurrentTelephelyID)});
    if (hpIsNull(penztar)) {
      Dialogs.Message(QStringLiteral("A kiválasztott telephelynek nincs még pénztára rögzítve, így "
                                     "pénztárbizonylatot nem hozhat létre!"));
      ZEF_RAISE(zef::EAbort, QString());
    }
  }
  auto defaultPenztar = [this] {
    return NamedValue(QStringLiteral("Penztar\\getpenztardef_sel"), QStringLiteral("PENZTAR_ID"), {}, {});
  };
  if (hpIsNull(penztar))
    penztar = !hpIsNull(LastPenztarID) ? LastPenztarID : defaultPenztar();
  // 2. None yet: the user may make one.
  if (hpIsNull(penztar)) {
    if (!Dialogs.Confirm(QStringLiteral("Nincs alapértelmezett pénztár! Létrehozza?")))
      ZEF_RAISE(zef::EAbort, QString());
    // CreatePenztar reports only success, not the key of the new desk, so the default is queried
    // again afterwards. If there is still no default, the voucher is aborted.
    if (!CreatePenztar || !CreatePenztar())
      ZEF_RAISE(zef::EAbort, QString());
    penztar = defaultPenztar();
    if (hpIsNull(penztar))
      ZEF_RAISE(zef::EAbort, QString());
  }
  // 3., 4.
  std::unique_ptr<zef::TzefDataSet> p =
      NamedRows(QStringLiteral("Penztar\\penztarinfo_sel"), {QStringLiteral("PENZTAR_ID")}, {penztar});
  if (p->IsEmpty())
    ZEF_RAISE(zef::EAbort, QString());
  p->First();
  const TDateTime ma = Ma();
  hpFld(ADS, "KELTE").SetValue(Variant(ma));
  hpFld(ADS, "CEG_ID").SetAsInteger(firm.CurrentFirmID);
  hpFld(ADS, "TELEPHELY_ID").SetAsInteger(firm.CurrentTelephelyID);
  // The year is sought in three steps: the one covering today, the shared current year, then the
  // module's UzletievID. It may remain null, and the base currency below then falls back to 1.
  int ev = UzletievOf(ma);
  Variant evID = ev > 0 ? Variant(ev) : TPenztarSQL::CommonParam(QStringLiteral("CURRENT_UZLETIEV_ID"));
  if (hpIsNull(evID))
    evID = UzletievID;
  hpFld(ADS, "UZLETIEV_ID").SetValue(evID);
  hpFld(ADS, "PENZTAR_ID").SetValue(penztar);
  hpFld(ADS, "UTOLAGOS").SetAsInteger(FUtolagos ? 1 : 0);
  hpFld(ADS, "STORNO").SetAsInteger(0);
  hpFld(ADS, "STORNOZOTT").SetAsInteger(0);
  // The requested direction is used up by one voucher. After an outgoing one the state returns to
  // incoming, so a caller must set it again before each further outgoing voucher.
  if (IranyAllapot == THPDirectionState::dsBeveteli) {
    hpFld(ADS, "IRANY").SetAsInteger(1);
  } else {
    hpFld(ADS, "IRANY").SetAsInteger(-1);
    IranyAllapot = THPDirectionState::dsBeveteli;
  }
  for (const char *f : {"OSSZEG_BASE", "OSSZEG_KONYVEL", "OSSZEG_KIEGY", "OSSZEG_KEREKITVE"})
    hpFld(ADS, f).SetAsCurrency(Currency());
  hpFld(ADS, "NYITOEGYENLEG").SetAsCurrency(hpCur(*p, "ZAROEGYENLEG"));
  hpFld(ADS, "MELLEKLET").SetAsInteger(0);
  hpFld(ADS, "LEZARVA").SetAsInteger(0);
  hpFld(ADS, "KIALLITO_ID").SetAsInteger(TAppconfig::Instance().CurrentUserID);
  hpFld(ADS, "UTALVANYOZO_ID").SetValue(hpFld(*p, "UTALVANYOZO_ID").Value());
  Variant base = hpIsNull(evID) ? Variant::Null()
                                : Variant(FController->ExecSQLResult(
                                      QStringLiteral("select PENZNEM_ID from UZLETIEVEK where UZLETIEV_ID = :ID"),
                                      {QStringLiteral("PENZNEM_ID")}, {QStringLiteral("ID")}, {evID}, FTrWrite.get(),
                                      zef::TzefTransactionEnd::deNone));
  hpFld(ADS, "BASEPENZNEM_ID").SetValue(hpIsNull(base) ? Variant(1) : base);
  hpFld(ADS, "KONYVELPENZNEM_ID").SetAsInteger(hpFld(*p, "PENZNEM_ID").IsNull() ? 1 : hpInt(*p, "PENZNEM_ID"));
  for (const char *f : {"KEREKITES_HUF", "KEREKITES_BASE", "KEREKITES_KONYVEL", "KEREKITES_KIEGY"})
    hpFld(ADS, f).SetAsInteger(0);
  hpFld(ADS, "TIPUS").SetAsInteger(2);
}

void Tdm_PENZTARBIZONYLAT::PostPenztarbizonylat(bool ACommit)
{
  zef::TzefDataSet &h = *FBizonylat;
  if (h.IsEditing())
    h.Post();
  // Another user may have deleted the voucher since it was read, so its existence is checked
  // before the row is reread. The commit comes last, so a missing voucher raises before this
  // method commits anything. With an empty list the check is skipped.
  if (!h.IsEmpty()) {
    const Variant id = hpFld(h, "PENZTARBIZONYLAT_ID").Value();
    const Variant still = FController->ExecSQLResult(
        QStringLiteral("select PENZTARBIZONYLAT_ID from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = :ID"),
        {QStringLiteral("PENZTARBIZONYLAT_ID")}, {QStringLiteral("ID")}, {id}, FTrWrite.get(),
        zef::TzefTransactionEnd::deNone);
    if (hpIsNull(still))
      ZEF_RAISE(EOrvenaDeletedHPException,
                QStringLiteral("A művelet nem végrehajtható, a pénztárbizonylatot valaki törölte!"));
    // Brings back what the database keeps itself, such as the number and the totals summed from
    // the items.
    h.RefreshRecord();
  }
  if (ACommit)
    Commit();
}

int Tdm_PENZTARBIZONYLAT::CopyPenztarbizonylat(int APenztarbizonylatID)
{
  const Variant id = NamedValue(QStringLiteral("Penztarbizonylat\\copypenztarbizonylat"),
                                QStringLiteral("OUT_PENZTARBIZONYLAT_ID"), {QStringLiteral("PENZTARBIZONYLAT_ID")},
                                {Variant(APenztarbizonylatID)});
  // A result of -1 tells the caller that no copy was made. This method issues no commit of its own
  // and does not reload the list.
  return hpIsNull(id) ? -1 : id.AsInteger();
}

// ---------------------------------------------------------------------------------------
// Items

Currency Tdm_PENZTARBIZONYLAT::KeszpenzKerekites(Currency AOsszeg)
{
  // The absolute value is rounded and the sign put back, so negatives mirror positives. 12.90 is
  // cut to 12, leaves remainder 2 and gives 10; 13 leaves 3 and gives 15; -13 gives -15.
  const bool negativ = AOsszeg < Currency();
  // The whole-forint part decides; the fillér part goes with the rounding.
  const int64_t forint = (negativ ? -AOsszeg : AOsszeg).Trunc();
  const int64_t maradek = forint % 5;
  const Currency kerek(maradek < 3 ? forint - maradek : forint + (5 - maradek));
  return negativ ? -kerek : kerek;
}

void Tdm_PENZTARBIZONYLAT::GetPenznemFieldNames(THPDevType AHPDevizaTipus, QString &APenznemFieldName,
                                                QString &AKerekitesFieldName, QString &AArfolyamFieldName)
{
  // HUF has neither a currency column nor a rate column, and the empty rate name tells
  // CurrencyChange that there is nothing to update. The other kinds return a matching set:
  // currency and decimals on the header, rate on the item.
  switch (AHPDevizaTipus) {
  case THPDevType::hpdtHUF:
    APenznemFieldName.clear();
    AKerekitesFieldName = QStringLiteral("KEREKITES_HUF");
    AArfolyamFieldName.clear();
    break;
  case THPDevType::hpdtBASE:
    APenznemFieldName = QStringLiteral("BASEPENZNEM_ID");
    AKerekitesFieldName = QStringLiteral("KEREKITES_BASE");
    AArfolyamFieldName = QStringLiteral("ARFOLYAM_BASE");
    break;
  case THPDevType::hpdtKONYVELES:
    APenznemFieldName = QStringLiteral("KONYVELPENZNEM_ID");
    AKerekitesFieldName = QStringLiteral("KEREKITES_KONYVEL");
    AArfolyamFieldName = QStringLiteral("ARFOLYAM_KONYVEL");
    break;
  case THPDevType::hpdtKIEGYENLITES:
    APenznemFieldName = QStringLiteral("KIEGYPENZNEM_ID");
    AKerekitesFieldName = QStringLiteral("KEREKITES_KIEGY");
    AArfolyamFieldName = QStringLiteral("ARFOLYAM_KIEGY");
    break;
  }
}

void Tdm_PENZTARBIZONYLAT::GetArfolyamFieldName(THPDevType AHPDevizaTipus, QString &AArfolyamFieldName)
{
  QString penznem, kerekites;
  GetPenznemFieldNames(AHPDevizaTipus, penznem, kerekites, AArfolyamFieldName);
}

void Tdm_PENZTARBIZONYLAT::CurrencyChange(THPDevType AHPDevizaTipus)
{
  QString penznem, kerekites, arfolyam;
  GetPenznemFieldNames(AHPDevizaTipus, penznem, kerekites, arfolyam);
  if (arfolyam.isEmpty())
    return;
  const Variant p = Field(penznem.toLatin1().constData());
  const int penznemID = hpIsNull(p) ? 1 : p.AsInteger();
  // Currency 1 is stored with a null rate, just as InsertTetelek leaves it when the caller gives
  // none. For other currencies the rate belongs to the voucher's date, and all items of the
  // voucher receive it.
  const Variant rate = penznemID == 1 ? Variant::Null() : Rate(penznemID, Field("KELTE").AsDateTime());
  // The column name comes from the table above, never from input.
  FController->ExecSQL(QStringLiteral("update HPTETELGAZDESEMCSOPORTOK set %1 = :ARFOLYAM where PENZTARBIZONYLAT_ID = "
                                      ":PENZTARBIZONYLAT_ID")
                           .arg(arfolyam),
                       {QStringLiteral("ARFOLYAM"), QStringLiteral("PENZTARBIZONYLAT_ID")},
                       {rate, Field("PENZTARBIZONYLAT_ID")}, FTrWrite.get(), zef::TzefTransactionEnd::deNone);
  // The update went past the item query, so it is reread to show the new rates. Nothing is
  // committed here.
  FTetelCsoport->Refresh();
}

QString Tdm_PENZTARBIZONYLAT::GetPartnerInfo(int AID)
{
  const Variant v = FController->ExecSQLResult(QStringLiteral("select NEV from PARTNEREK where PARTNER_ID = :ID"),
                                               {QStringLiteral("NEV")}, {QStringLiteral("ID")}, {Variant(AID)},
                                               FTrWrite.get(), zef::TzefTransactionEnd::deNone);
  // An unknown partner gives an empty text rather than an error.
  return hpIsNull(v) ? QString() : v.AsString();
}

QString Tdm_PENZTARBIZONYLAT::GetSzamlaInfo(int AID, Variant &AOsszeg)
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      QStringLiteral("select SZAMLASZAM, FIZETENDO from SZAMLAK where SZAMLA_ID = :ID"), {QStringLiteral("ID")},
      {Variant(AID)}, FTrWrite.get());
  // For an unknown invoice the amount is set to zero, so the caller's variable does not keep an
  // earlier value.
  if (ds->IsEmpty()) {
    AOsszeg = Variant(Currency());
    return QString();
  }
  ds->First();
  AOsszeg = hpFld(*ds, "FIZETENDO").Value();
  return hpFld(*ds, "SZAMLASZAM").AsString();
}

QString Tdm_PENZTARBIZONYLAT::GetCloseQuestion() const
{
  // A null total reads as zero and therefore gets the zero warning. This method only words the
  // question; zero and negative totals are refused in Lezar.
  const Currency c = hpCur(*FBizonylat, "OSSZEG_KEREKITVE");
  QString text;
  if (c == Currency())
    text = QStringLiteral("A bizonylat végösszege nulla! ");
  else if (c < Currency())
    text = QStringLiteral("A bizonylat végösszege kisebb, mint nulla! ");
  return text + QStringLiteral("Valóban rögzíti az adatokat?");
}

// Adds one item to the current voucher and expands it into ledger lines taken from the chosen
// business event. AOsszeg is treated as an amount in the voucher's own currency, and base and
// settlement amounts are derived from it. Everything is written in the editing transaction without
// a commit, so the caller decides when it becomes final.
void Tdm_PENZTARBIZONYLAT::InsertTetelek(const Variant &AGazdEsemID, const Variant &ASzamlaID,
                                         const Variant &ASzamlaszam, const Variant &ASzamlaPenznemID,
                                         const Variant &ASzoveg, const Variant &APenznemID,
                                         const Variant &ABasePenznemID, const Variant &AArfolyam,
                                         const Variant &ABaseArfolyam, const Variant &AOsszeg,
                                         const Variant &ABaseOsszeg, const Variant &AGazdEsem,
                                         bool AKerekitesTetelenkent, const Variant &aGYKOD_Munkaszam,
                                         const Variant &aGYKOD_Koltseghely, const Variant &aGYKOD_Koltsegviselo,
                                         bool AGyujtokodToAll)
{
  zef::TzefDataSet &h = *FBizonylat;
  // 1. The voucher row exists before its items, and stays in edit whatever follows.
  if (h.IsEditing())
    PostPenztarbizonylat(false);
  h.Edit();
  const Variant hpID = Field("PENZTARBIZONYLAT_ID");
  const TDateTime kelte = Field("KELTE").AsDateTime();

  // 2.
  const bool szamlas = !hpIsNull(ASzamlaID) || !hpIsNull(ASzamlaszam);
  const int konyvPenznem = hpIsNull(Field("KONYVELPENZNEM_ID")) ? 1 : Field("KONYVELPENZNEM_ID").AsInteger();
  // A base currency already recorded on the header wins over the argument, so later items of the
  // voucher keep to it.
  const Variant baseField = Field("BASEPENZNEM_ID");
  const int basePenznem = !hpIsNull(baseField) ? baseField.AsInteger()
                                               : (hpIsNull(ABasePenznemID) ? 1 : ABasePenznemID.AsInteger());
  // Only an invoice item sets the settlement currency, with the voucher's own as fallback. The
  // value stays on the header, so a later item without an invoice may still find it filled;
  // vanKiegy and szamlas are therefore separate questions.
  if (szamlas)
    hpFld(h, "KIEGYPENZNEM_ID").SetValue(hpIsNull(ASzamlaPenznemID) ? Variant(konyvPenznem) : ASzamlaPenznemID);
  const Variant kiegyField = Field("KIEGYPENZNEM_ID");
  const bool vanKiegy = !hpIsNull(kiegyField);
  const int kiegyPenznem = vanKiegy ? kiegyField.AsInteger() : 0;

  // 3. Ledger decimals of the four currencies.
  Tdm_PENZNEMCACHE &cache = Tdm_PENZNEMCACHE::GetPenznemCache();
  // The decimals are stored on the header, so the rounding used for the items is kept with the
  // voucher. These writes need the edit state opened in step 1.
  hpFld(h, "KEREKITES_HUF").SetAsInteger(cache.GetFokonyvTizedes(1, 0));
  hpFld(h, "KEREKITES_BASE").SetAsInteger(cache.GetFokonyvTizedes(basePenznem, 0));
  hpFld(h, "KEREKITES_KONYVEL").SetAsInteger(cache.GetFokonyvTizedes(konyvPenznem, 0));
  if (vanKiegy)
    hpFld(h, "KEREKITES_KIEGY").SetAsInteger(cache.GetFokonyvTizedes(kiegyPenznem, 0));
  const int tizBase = hpInt(h, "KEREKITES_BASE");
  const int tizKonyv = hpInt(h, "KEREKITES_KONYVEL");
  const Variant tizKiegy = vanKiegy ? Field("KEREKITES_KIEGY") : Variant::Null();

  // 4. Rates on the issue date. The settlement rate is derived whether or not the caller
  // gave the voucher's own rate: the settlement amount is always in its own currency.
  Variant rk = AArfolyam;
  if (hpIsNull(rk) && konyvPenznem != 1)
    rk = Rate(konyvPenznem, kelte);
  // Where two currencies are equal, the rate already found is reused instead of being looked up
  // again. Currency 1 keeps a null rate unless the caller gave one.
  Variant rb = ABaseArfolyam;
  if (hpIsNull(rb) && basePenznem != 1)
    rb = basePenznem == konyvPenznem ? rk : Rate(basePenznem, kelte);
  Variant rs = Variant::Null();
  if (vanKiegy && kiegyPenznem != 1) {
    if (kiegyPenznem == konyvPenznem)
      rs = rk;
    else if (kiegyPenznem == basePenznem)
      rs = rb;
    else
      rs = Rate(kiegyPenznem, kelte);
  }

  // 5. The business event.
  std::unique_ptr<zef::TzefDataSet> esem = NamedRows(QStringLiteral("Gazdesem\\getgazdeseminfo_sel"),
                                                     {QStringLiteral("GAZDASAGIESEMENY_ID")}, {AGazdEsemID});
  // Nothing has been inserted yet, so an unknown event leaves the voucher without a new item and
  // the header still in edit.
  if (esem->IsEmpty())
    return;
  esem->First();
  const bool percent = hpInt(*esem, "PERCENTMODE") == 1;

  // 6. The 5-forint cash rounding of a forint item.
  const Currency osszeg = hpIsNull(AOsszeg) ? Currency() : AOsszeg.AsCurrency();
  Currency c = osszeg;
  // The amount is rounded only on request and only in currency 1: 1002 gives c = 1000 and 1003
  // gives c = 1005, with d = 2 in both cases. As d carries no sign, step 12 finds the direction by
  // comparing c with osszeg.
  if (AKerekitesTetelenkent && !hpIsNull(APenznemID) && APenznemID.AsInteger() == 1)
    c = KeszpenzKerekites(osszeg);
  const Currency d = c > osszeg ? c - osszeg : osszeg - c;

  // 7., 8. Amounts; missing rates count as 1.
  std::unique_ptr<zef::TzefDataSet> sorok =
      NamedRows(QStringLiteral("Gazdesem\\tetelinfo"), {QStringLiteral("GAZDASAGIESEMENY_ID")}, {AGazdEsemID});
  const Currency one(1);
  const Currency rK = hpIsNull(rk) ? one : rk.AsCurrency();
  const Currency rB = hpIsNull(rb) ? one : rb.AsCurrency();
  const Currency rS = hpIsNull(rs) ? one : rs.AsCurrency();
  Currency k = osszeg;
  Currency b;
  // The conversion goes through both rates: 100 at a rate of 400 into a base at rate 1 gives 100 *
  // 400 / 1 = 40 000. A base amount from the caller is used only when the two currencies differ.
  if (basePenznem == konyvPenznem)
    b = k;
  else if (!hpIsNull(ABaseOsszeg))
    b = ABaseOsszeg.AsCurrency();
  else
    b = Currency::FromDouble(k.ToLongDouble() * rK.ToLongDouble() / rB.ToLongDouble());
  b = hpRound(b, tizBase);
  // Stays null when the voucher has no settlement currency, and the item row then stores that
  // null.
  Variant s = Variant::Null();
  if (vanKiegy) {
    Currency sv = kiegyPenznem == konyvPenznem
                      ? k
                      : Currency::FromDouble(k.ToLongDouble() * rK.ToLongDouble() / rS.ToLongDouble());
    if (!hpIsNull(tizKiegy))
      sv = hpRound(sv, tizKiegy.AsInteger());
    s = Variant(sv);
  }
  // The voucher amounts are rounded only after the base and settlement amounts were derived, so
  // both conversions start from the unrounded sum.
  c = hpRound(c, tizKonyv);
  k = hpRound(k, tizKonyv);

  // 9. The item.
  const int csopID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_HPTETELGAZDESEMCSOPORT_ID")));
  // The key was drawn beforehand because the ledger lines below refer to it, and this row goes in
  // before them. Names and values are paired by position, so the two lists must be changed
  // together.
  FController->ExecSQL(
      ShellSQLStore().GetSQL(QStringLiteral("Penztarbizonylat\\newhptetelgazdesemcsoport")),
      {QStringLiteral("HPTETELGAZDESEMCSOPORT_ID"), QStringLiteral("PENZTARBIZONYLAT_ID"),
       QStringLiteral("GAZDASAGIESEMENY_ID"), QStringLiteral("CSOP_MEGNEVEZES"), QStringLiteral("OSSZEG_BASE"),
       QStringLiteral("OSSZEG_KONYVEL"), QStringLiteral("OSSZEG_KIEGY"), QStringLiteral("OSSZEG_KEREKITVE"),
       QStringLiteral("ARFOLYAM_BASE"), QStringLiteral("ARFOLYAM_KONYVEL"), QStringLiteral("ARFOLYAM_KIEGY"),
       QStringLiteral("SZAMLA_ID"), QStringLiteral("SZAMLASZAM"), QStringLiteral("SZOVEG")},
      {Variant(csopID), hpID, AGazdEsemID, AGazdEsem, Variant(b), Variant(k), s, Variant(c), rb, rk, rs, ASzamlaID,
       ASzamlaszam, ASzoveg},
      FTrWrite.get(), zef::TzefTransactionEnd::deNone);

  // 10., 11. One ledger line per event line.
  auto share = [percent](Currency ATotal, const Variant &AErtek, const Variant &ADecimals) {
    // In percent mode a line value of 27 on a total of 10 000 gives 2 700; otherwise the line's
    // value is itself the amount, whatever the total. A missing value counts as 0, and null
    // decimals leave the result unrounded.
    const Currency ertek = hpIsNull(AErtek) ? Currency() : AErtek.AsCurrency();
    Currency v = percent ? ATotal * ertek / Currency(100) : ertek;
    if (!hpIsNull(ADecimals))
      v = hpRound(v, ADecimals.AsInteger());
    return v;
  };
  const bool vanKod = !hpIsNull(aGYKOD_Munkaszam) || !hpIsNull(aGYKOD_Koltseghely) || !hpIsNull(aGYKOD_Koltsegviselo);
  // Accounts are looked up by business year: the one covering the issue date, else the shared
  // current one, else 0.
  int afaEv = UzletievOf(kelte);
  if (afaEv <= 0) {
    const Variant cur = TPenztarSQL::CommonParam(QStringLiteral("CURRENT_UZLETIEV_ID"));
    afaEv = hpIsNull(cur) ? 0 : cur.AsInteger();
  }
  auto afaAlap = [afaEv](const QString &AFkvsz) {
    if (AFkvsz.trimmed().isEmpty())
      return false;
    // Only an account of type 1 or 2 qualifies for the caller's codes. A blank account, or one for
    // which no type is found, does not.
    const zef::Nullable<std::int32_t> t = SzamlatukorCache().GetAfaTipus(afaEv, AFkvsz);
    return t.HasValue() && (t.GetValue() == 1 || t.GetValue() == 2);
  };
  // The rounding line of step 12 uses this statement as well. Line keys come from the generator
  // inside the statement, since nothing here refers back to them.
  const QString lineSQL = QStringLiteral(
      "insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID, "
      "GAZDASAGIESEMENYTETEL_ID, T_FKVSZ, K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, OSSZEG_BASE, OSSZEG_KONYVEL, "
      "OSSZEG_KIEGY, KEREKITO_TETEL, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID) values "
      "(next value for GEN_PENZTARBIZONYLATTETEL_ID, :PENZTARBIZONYLAT_ID, :HPTETELGAZDESEMCSOPORT_ID, "
      ":GAZDASAGIESEMENYTETEL_ID, :T_FKVSZ, :K_FKVSZ, :AFAKULCS_ID, :AFABONTAS_ID, :OSSZEG_BASE, :OSSZEG_KONYVEL, "
      ":OSSZEG_KIEGY, :KEREKITO_TETEL, :GYKOD_MUNKASZAM_ID, :GYKOD_KOLTSEGHELY_ID, :GYKOD_KOLTSEGVISELO_ID)");
  const QStringList lineNames{QStringLiteral("PENZTARBIZONYLAT_ID"), QStringLiteral("HPTETELGAZDESEMCSOPORT_ID"),
                              QStringLiteral("GAZDASAGIESEMENYTETEL_ID"), QStringLiteral("T_FKVSZ"),
                              QStringLiteral("K_FKVSZ"), QStringLiteral("AFAKULCS_ID"), QStringLiteral("AFABONTAS_ID"),
                              QStringLiteral("OSSZEG_BASE"), QStringLiteral("OSSZEG_KONYVEL"),
                              QStringLiteral("OSSZEG_KIEGY"), QStringLiteral("KEREKITO_TETEL"),
                              QStringLiteral("GYKOD_MUNKASZAM_ID"), QStringLiteral("GYKOD_KOLTSEGHELY_ID"),
                              QStringLiteral("GYKOD_KOLTSEGVISELO_ID")};
  const Variant tizKonyvV = Field("KEREKITES_KONYVEL");
  const Variant tizBaseV = Field("KEREKITES_BASE");
  for (sorok->First(); !sorok->Eof(); sorok->Next()) {
    const zef::TzefDataSet &l = *sorok;
    const Variant ertek = hpFld(l, "ERTEK").Value();
    const QString t = hpFld(l, "T_FKVSZ").AsString();
    const QString kk = hpFld(l, "K_FKVSZ").AsString();
    Variant m = hpFld(l, "GYKOD_MUNKASZAM_ID").Value(), kh = hpFld(l, "GYKOD_KOLTSEGHELY_ID").Value(),
            kv = hpFld(l, "GYKOD_KOLTSEGVISELO_ID").Value();
    // A single code from the caller replaces the whole set of the event line, so the codes the
    // caller left empty become null. Lines with no qualifying account lose their codes too, unless
    // AGyujtokodToAll is set. With no code given, the event's own codes stay.
    if (vanKod) {
      const bool ide = AGyujtokodToAll || afaAlap(t) || afaAlap(kk);
      m = ide ? aGYKOD_Munkaszam : Variant::Null();
      kh = ide ? aGYKOD_Koltseghely : Variant::Null();
      kv = ide ? aGYKOD_Koltsegviselo : Variant::Null();
    }
    // Lines of an item without an invoice get a settlement amount of 0, even if the header holds a
    // settlement currency from an earlier item.
    const Variant kiegy =
        szamlas ? Variant(share(hpIsNull(s) ? k : s.AsCurrency(), ertek, tizKiegy)) : Variant(Currency());
    FController->ExecSQL(lineSQL, lineNames,
                         {hpID, Variant(csopID), hpFld(l, "GAZDASAGIESEMENYTETEL_ID").Value(), Variant(t),
                          Variant(kk), hpFld(l, "AFAKULCS_ID").Value(), hpFld(l, "AFABONTAS_ID").Value(),
                          Variant(share(b, ertek, tizBaseV)), Variant(share(k, ertek, tizKonyvV)), kiegy,
                          Variant(int16_t(0)), m, kh, kv},
                         FTrWrite.get(), zef::TzefTransactionEnd::deNone);
  }

  // 12. The cash-rounding line.
  if (d > Currency()) {
    QString penztar, nyereseg, veszteseg;
    THPFokonyviszamok::KerekitesFokonyviszamok(hpInt(h, "UZLETIEV_ID"), Field("PENZTAR_ID"), penztar, nyereseg,
                                               veszteseg, FController, FTrWrite.get());
    // An incoming 1002 cut to 1000 debits the loss account and credits the desk with 2; 1003
    // raised to 1005 debits the desk and credits the gain account. For an outgoing voucher it is
    // the reverse: paying less is a gain and paying more a loss.
    const bool bevetel = hpInt(h, "IRANY") == 1;
    const bool le = c < osszeg;
    QString t, kk;
    if (bevetel) {
      t = le ? veszteseg : penztar;
      kk = le ? penztar : nyereseg;
    } else {
      t = le ? penztar : veszteseg;
      kk = le ? nyereseg : penztar;
    }
    // KEREKITO_TETEL = 1 sets this line apart from the ordinary ones, and it has no event line
    // behind it. The difference is booked in the voucher's own currency only; the base and
    // settlement amounts are 0.
    FController->ExecSQL(lineSQL, lineNames,
                         {hpID, Variant(csopID), Variant::Null(), Variant(t), Variant(kk), Variant::Null(),
                          Variant::Null(), Variant(Currency()), Variant(d), Variant(Currency()), Variant(int16_t(1)),
                          Variant::Null(), Variant::Null(), Variant::Null()},
                         FTrWrite.get(), zef::TzefTransactionEnd::deNone);
  }

  // 13.
  if (h.IsEditing())
    PostPenztarbizonylat(false);
  // The post above made the header reread totals that include the new item. Both lists are then
  // reread, since their rows were written past the queries.
  h.Edit();
  FTetelek->Refresh();
  FTetelCsoport->Refresh();
}

// ---------------------------------------------------------------------------------------
// Closing

bool Tdm_PENZTARBIZONYLAT::Lezar()
{
  // The checks run in order and the first one that fails ends the method, so the user sees one
  // reason at a time. Nothing is written before PenztarbizonylatLezar. Voucher values come from
  // the loaded row, while the desk's data is queried afresh.
  zef::TzefDataSet &h = *FBizonylat;
  auto refuse = [this](const QString &AText) {
    Dialogs.Message(AText);
    return false;
  };
  const TDateTime kelteDT = Field("KELTE").AsDateTime();
  const QDate kelte = kelteDT.ToQDate();
  // 1.
  bool lezart = false;
  // UzletievOf is evaluated first and fills lezart, so the message can tell a closed year from a
  // missing one.
  if (UzletievOf(kelteDT, &lezart) <= 0 || lezart)
    return refuse(lezart ? QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma lezárt üzleti "
                                          "évet érint!")
                         : QStringLiteral("A bizonylatot nem lehet lezárni, mert nincs a rendszerben kiállítás "
                                          "dátuma szerinti üzleti év!"));
  std::unique_ptr<zef::TzefDataSet> p =
      NamedRows(QStringLiteral("Penztar\\penztarinfo_sel"), {QStringLiteral("PENZTAR_ID")}, {Field("PENZTAR_ID")});
  if (p->IsEmpty())
    return refuse(QStringLiteral("A bizonylat pénztára nem található!"));
  p->First();
  // 2.
  const Variant nyitas = hpFld(*p, "PENZTAR_NYITASA").Value();
  // A voucher issued on the opening day itself is accepted, and a desk without an opening date
  // skips this check.
  if (!hpIsNull(nyitas) && nyitas.AsDateTime().ToQDate() > kelte)
    return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint a "
                                 "pénztár nyitási dátuma [%1]!")
                      .arg(hpDate(nyitas)));
  // 3.
  const Currency konyvel = hpCur(h, "OSSZEG_KONYVEL");
  if (konyvel < Currency())
    return refuse(QStringLiteral("A bizonylat nem zárható le, mert a végösszeg nem lehet negatív!"));
  if (konyvel == Currency())
    return refuse(QStringLiteral("A bizonylat nem zárható le, mert a végösszeg nem lehet nulla!"));
  // 4. The balance after this voucher, from the desk's balance as it is now: the opening
  // balance copied when the voucher was started may be out of date by then.
  const Currency zaro = hpCur(*p, "ZAROEGYENLEG") + hpCur(h, "OSSZEG_KEREKITVE") * Currency(hpInt(h, "IRANY"));
  // A desk holding 10 000 with an outgoing voucher of 12 000 comes to 10 000 + 12 000 * -1 = -2
  // 000 and is refused, unless the settings allow a negative desk. A balance of exactly zero is
  // accepted.
  if (zaro < Currency() && !TFirmConfig::Instance().PettyCashConfig().NegativErtekuPenztar)
    return refuse(QStringLiteral("A bizonylat nem zárható le, mert a pénztár egyenlege nem lehet negatív!"));
  // 5.
  if (hpInt(*p, "SZIGORU_SZAMADASU") == 1) {
    const Variant maxd = NamedValue(QStringLiteral("Penztarbizonylat\\maxpenztarbizonylatdatum"),
                                    QStringLiteral("MAXDATUM"), {QStringLiteral("PENZTAR_ID")}, {Field("PENZTAR_ID")});
    // On these desks issue dates may not go backwards: a date before the latest one found is
    // refused, the same day is allowed. A future date is therefore asked about below, as it would
    // shut out the days before it.
    if (!hpIsNull(maxd) && maxd.AsDateTime().ToQDate() > kelte)
      return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint "
                                   "[%1]!")
                        .arg(hpDate(maxd)));
    if (kelte > Ma().ToQDate() &&
        !Dialogs.Confirm(QStringLiteral("Figyelem! A pénztárbizonylat kelte nagyobb, mint az aktuális dátum. "
                                        "Amennyiben lezárja a bizonylatot, akkor korábbi dátumra már nem fog tudni "
                                        "készíteni másik bizonylatot! Ennek ellenére folytatja?")))
      return false;
  }
  // 6.
  const Variant zaras = NamedValue(QStringLiteral("Penztar\\getmaxpenztarzaras"), QStringLiteral("ZARAS"),
                                   {QStringLiteral("PENZTAR_ID")}, {Field("PENZTAR_ID")});
  // The day of the desk's closing is itself already shut: after a closing on 10 May the earliest
  // accepted issue date is 11 May.
  if (!hpIsNull(zaras) && zaras.AsDateTime().ToQDate() >= kelte)
    return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint a "
                                 "pénztár zárási dátuma [%1]!")
                      .arg(hpDate(zaras)));
  // 7., 8.
  if (!Dialogs.Confirm(QStringLiteral("Valóban lezárja?")))
    return false;
  return PenztarbizonylatLezar();
}

bool Tdm_PENZTARBIZONYLAT::RunInWait(const std::function<void()> &AStep)
{
  // False means that the step did not get through, and the three callers in this class report it
  // as a busy system. A step should do its database work in tr_WAIT, so that its parts succeed or
  // fail together.
  return TPenztarSQL::RunInWait(FController, FTrWait.get(), AStep, SendOuterEvent, MaxLezarasKiserlet);
}

void Tdm_PENZTARBIZONYLAT::CloseInWait(const Variant &AID)
{
  TPenztarSQL::Lezar(FController, FTrWait.get(), AID);
}

bool Tdm_PENZTARBIZONYLAT::PenztarbizonylatLezar()
{
  // The voucher's own row must be committed: the closing locks it in tr_WAIT.
  PostPenztarbizonylat(true);
  // The key is kept in a variable because event handlers run before the settlement update uses it,
  // and the update must address the voucher that was closed.
  const Variant id = Field("PENZTARBIZONYLAT_ID");
  const bool closed = RunInWait([&] { CloseInWait(id); });
  if (!closed) {
    Dialogs.Message(QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg "
                                   "újra!"));
    return false;
  }
  for (const char *e : {"PENZTARAK", "PENZTARBIZONYLATOK", "PENZTARBIZONYLATTETELEK", "HPTETELGAZDESEMCSOPORTOK"})
    Event(QString::fromLatin1(e));
  // Only an outgoing voucher with Elszamolas set gets a settlement number, and only after the
  // closing has gone through. The update that links the number ends with its own commit.
  if (Elszamolas && hpInt(*FBizonylat, "IRANY") == -1) {
    const int elsz = GenElszamolasiBizonylatszam();
    FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Penztarbizonylat\\updatehpelszambizszamid")),
                         {QStringLiteral("HPELSZAMBIZSZAM_ID"), QStringLiteral("PENZTARBIZONYLAT_ID")},
                         {Variant(elsz), id}, FTrWrite.get(), zef::TzefTransactionEnd::deCommit);
  }
  // The closing changed the row outside this query, so it is reread before printing: the caption
  // of the print job is taken from BIZONYLATSZAM in the current row.
  FBizonylat->RefreshRecord();
  if (TFirmConfig::Instance().PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas)
    Print(false, false);
  return true;
}

int Tdm_PENZTARBIZONYLAT::GenElszamolasiBizonylatszam()
{
  struct TEventAtEnd
  {
    const Tdm_PENZTARBIZONYLAT *M;
    // Sends the event on each way out, including the exception raised at the end. As it runs in a
    // destructor, the SendEvent handler must not let an exception escape.
    ~TEventAtEnd() { M->Event(QStringLiteral("HPELSZAMBIZSZAMOK")); }
  } atEnd{this};
  const TFirmConfig &firm = TFirmConfig::Instance();
  // Firebird generators stand outside transactions, so the key can be drawn before the step; a
  // failure only leaves this value unused.
  const int key = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_HPELSZAMBIZSZAM_ID")));
  // The number and its row commit together, so a failed insert gives the number back.
  const bool done = RunInWait([&] {
    const Variant szam =
        FController->ExecProc(QStringLiteral("SP_GETHPELSZAMBIZSZAM"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                              {QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_EV")},
                              {Variant(firm.CurrentFirmID), Variant(firm.CurrentFirmYear)}, FTrWait.get(),
                              zef::TzefTransactionEnd::deNone);
    FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Penztarbizonylat\\insertelszambizszam")),
                         {QStringLiteral("HPELSZAMBIZSZAM_ID"), QStringLiteral("CEG_ID"), QStringLiteral("BIZONYLATSZAM"),
                          QStringLiteral("HATARIDO"), QStringLiteral("EV")},
                         {Variant(key), Variant(firm.CurrentFirmID), szam, Variant(Ma()),
                          Variant(int16_t(firm.CurrentFirmYear))},
                         FTrWait.get(), zef::TzefTransactionEnd::deNone);
  });
  if (!done)
    ZEF_RAISE(EORVENAException, QStringLiteral("Az elszámolási bizonylatszámot nem lehet kiadni, mert a rendszer "
                                               "foglalt! Kérem próbálja meg újra!"));
  return key;
}

void Tdm_PENZTARBIZONYLAT::PenztarbizonylatStorno()
{
  // As with closing, the editing transaction is committed first, since tr_WAIT works on the same
  // voucher.
  PostPenztarbizonylat(true);
  const Variant id = Field("PENZTARBIZONYLAT_ID");
  Variant uj;
  // The reversal, its closing and the original's mark commit together or not at all.
  const bool done = RunInWait([&] {
    // The procedure returns the key of the reversal voucher. That new voucher, not the original,
    // is the one closed in the same step.
    uj = FController->ExecProc(QStringLiteral("SP_STORNOPENZTARBIZONYLAT"), {QStringLiteral("OUT_HP_ID")},
                               {QStringLiteral("IN_HP_ID"), QStringLiteral("IN_KIALLITO_ID")},
                               {id, Variant(TAppconfig::Instance().CurrentUserID)}, FTrWait.get(),
                               zef::TzefTransactionEnd::deNone);
    CloseInWait(uj);
  });
  if (!done) {
    Dialogs.Message(QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg "
                                   "újra!"));
    return;
  }
  for (const char *e : {"PENZTARAK", "PENZTARBIZONYLATOK", "PENZTARBIZONYLATTETELEK", "HPTETELGAZDESEMCSOPORTOK"})
    Event(QString::fromLatin1(e));
  FBizonylat->Refresh();
  // Print works on the current row, so the reversal must first be found in the refreshed list. If
  // the list's filters hide it, Locate fails and nothing is printed.
  if (!hpIsNull(uj) && FBizonylat->Locate(QStringLiteral("PENZTARBIZONYLAT_ID"), uj) &&
      TFirmConfig::Instance().PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas)
    Print(false, false);
}

void Tdm_PENZTARBIZONYLAT::PenztarbizonylatokUjrasorszamozasa(int AEv)
{
  QString log;
  try {
    std::unique_ptr<zef::TzefDataSet> rows =
        NamedRows(QStringLiteral("Penztarbizonylat\\ujrasorszamozas"), {QStringLiteral("PENZTAR_ID"), QStringLiteral("EV")},
                  {Field("PENZTAR_ID"), Variant(AEv)});
    int n = 0;
    // Each renumbered voucher becomes a line of old and new number behind a counter padded to four
    // digits, so the first starts with 0001. An empty result leaves the log empty, and ShowLog is
    // then not called.
    for (rows->First(); !rows->Eof(); rows->Next())
      log += QStringLiteral(" %1  %2 -> %3\n")
                 .arg(++n, 4, 10, QLatin1Char('0'))
                 .arg(hpFld(*rows, "OUT_BIZONYLATSZAM_OLD").AsString(), hpFld(*rows, "OUT_BIZONYLATSZAM_NEW").AsString());
    FBizonylat->Refresh();
    // The events and the log follow only after this commit, so nobody is told of numbers that were
    // rolled back. An exception before it undoes the renumbering and is passed on.
    FController->CommitTransaction(FTrWrite.get(), false);
  } catch (...) {
    if (FController->IsTransactionActive(FTrWrite.get()))
      FController->RollbackTransaction(FTrWrite.get(), false);
    throw;
  }
  Event(QStringLiteral("PENZTARAK"));
  Event(QStringLiteral("PENZTARBIZONYLATOK"));
  if (!log.isEmpty() && ShowLog)
    ShowLog(QStringLiteral("A következő bizonylatszámok változtak meg"), log);
}

// ---------------------------------------------------------------------------------------
// Printing

void Tdm_PENZTARBIZONYLAT::GetPrinterData_HP(QString &APrinter, int &APld, bool &AShowDialog)
{
  const TUserPettyCashPrinterConfig *user = TAppconfig::Instance().PettyCashPrinterConfig.get();
  // The user's own settings apply only when the override is set, and they replace the global ones
  // as a whole. If the chosen configuration is null the arguments stay untouched, so a caller must
  // fill in defaults first, as PrintJob does.
  const TPrinterConfig *cfg = user && user->PettyCashPrinterOverride
                                  ? user->PettyCashPrinter.get()
                                  : TGlobalConfig::Instance().PettyCashPrinterConfig().PettyCashPrinter.get();
  if (!cfg)
    return;
  APrinter = cfg->Printer;
  APld = cfg->Copy;
  AShowDialog = cfg->ShowPrintDialog;
}

TSzamlaPrintJob Tdm_PENZTARBIZONYLAT::VoucherPrintJob(const QString &aID_List, zef::report::TReportMode aReportMode,
                                                      const QString &ACaption, const QString &APrinter, int APld,
                                                      bool AShowDialog, const Variant &AUzletievID)
{
  TSzamlaPrintJob job;
  job.Reports << QStringLiteral("HP_PENZTARBIZONYLAT");
  job.Caption = ACaption;
  job.Printer = APrinter;
  job.ShowDialog = AShowDialog;
  // Asking for the print dialog forces rmPrint, whatever mode was requested.
  job.Mode = AShowDialog ? zef::report::TReportMode::rmPrint : aReportMode;
  job.Pld.push_back(int16_t(APld));
  QString penztar, nyereseg, veszteseg;
  // Without a business year the lookup is skipped, and the three account variables go to the
  // report as empty texts.
  if (!hpIsNull(AUzletievID))
    THPFokonyviszamok::KerekitesFokonyviszamok(AUzletievID.AsInteger(), penztar, nyereseg, veszteseg);
  // An empty id list is sent as 0, so the report does not receive a blank list. Names and values
  // are appended in the same loop, which keeps the two lists equal in length and order.
  const QList<std::pair<const char *, Variant>> vars{
      {"IN_ID_LIST", Variant(aID_List.isEmpty() ? QStringLiteral("0") : aID_List)},
      {"IN_PLD", Variant(int32_t(APld))},
      {"IN_SHOWKONTIR", Variant(TFirmConfig::Instance().PettyCashConfig().KontirozasMegjelenitese)},
      {"IN_FKVSZ_PENZTAR", Variant(penztar)},
      {"IN_FKVSZ_NYERESEG", Variant(nyereseg)},
      {"IN_FKVSZ_VESZTESEG", Variant(veszteseg)}};
  for (const auto &[name, value] : vars) {
    job.Variables << QString::fromLatin1(name);
    job.Values << value;
  }
  return job;
}

TSzamlaPrintJob Tdm_PENZTARBIZONYLAT::PrintJob(const QString &aID_List, zef::report::TReportMode aReportMode,
                                               const QString &ACaption) const
{
  QString printer;
  int pld = 1;
  bool showDialog = false;
  GetPrinterData_HP(printer, pld, showDialog);
  // The year of the current voucher decides which rounding accounts are used; the module's
  // UzletievID stands in when no voucher is loaded.
  const Variant ev = FBizonylat->Active() && !FBizonylat->IsEmpty() ? Field("UZLETIEV_ID") : UzletievID;
  return VoucherPrintJob(aID_List, aReportMode, ACaption, printer, pld, showDialog, ev);
}

void Tdm_PENZTARBIZONYLAT::Print(const QString &aID_List, zef::report::TReportMode aReportMode, const QString &ACaption)
{
  ReportManager()(PrintJob(aID_List, aReportMode, ACaption));
}

void Tdm_PENZTARBIZONYLAT::Print(bool APreview, bool AFloating)
{
  using zef::report::TReportMode;
  const QString szam = hpFld(*FBizonylat, "BIZONYLATSZAM").AsString();
  // A voucher that has no number yet is titled with its T_MEGNEVEZES instead.
  const QString caption =
      QStringLiteral("Pénztárbizonylat: ") + (szam.isEmpty() ? hpFld(*FBizonylat, "T_MEGNEVEZES").AsString() : szam);
  // AFloating matters only for a preview; a direct print ignores it.
  const TReportMode mode = !APreview ? TReportMode::rmPrint : (AFloating ? TReportMode::rmFloat : TReportMode::rmBrowse);
  Print(QString::number(hpInt(*FBizonylat, "PENZTARBIZONYLAT_ID")), mode, caption);
}

void Tdm_PENZTARBIZONYLAT::Print_Batch()
{
  if (!PickPenztarbizonylatok)
    return;
  // Too large a selection returns to the picker after the message. The loop ends after one print
  // or as soon as nothing is picked.
  for (;;) {
    const QList<TPenztarbizonylatValasztas> picked = PickPenztarbizonylatok(ListFilter);
    if (picked.isEmpty())
      return;
    // The 1400 in the message is fixed text, so it has to be changed together with MaxBatchPrint.
    if (picked.size() > MaxBatchPrint) {
      Dialogs.Message(QStringLiteral("Technikai korlátok miatt a kiválasztott tételek darabszáma nem lehet 1400 "
                                     "darabnál több! Válasszon ki kevesebbet!"));
      continue;
    }
    QStringList ids;
    for (const TPenztarbizonylatValasztas &v : picked)
      ids << QString::number(v.PENZTARBIZONYLAT_ID);
    const QString caption =
        picked.size() == 1
            ? QStringLiteral("Pénztárbizonylat: ") +
                  (picked.first().BIZONYLATSZAM.isEmpty() ? QStringLiteral("(nincs megadva)") : picked.first().BIZONYLATSZAM)
            : QStringLiteral("%1, %2 db. pénztárbizonylat.").arg(TFirmConfig::Instance().CurrentFirmName).arg(picked.size());
    // The picked vouchers go out as a single job: the keys 5, 8 and 9 become the list 5,8,9.
    Print(ids.join(QLatin1Char(',')), zef::report::TReportMode::rmFloat, caption);
    return;
  }
}
