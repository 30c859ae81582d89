/*
 * Keeps the asset list and two dependent detail queries, history items and investments, on one
 * shared transaction. Opening or scrolling the list calls RefreshDetail, which closes both details
 * and opens the one that FDetail selects, for the current ID. The checks for a new operation, the
 * proposed date, the chart and the footer read what is loaded there, and the report call is filled
 * from the current list row. Inactivate writes through the same transaction and leaves reopening
 * the list to Refresh.
 */
#include "dm_befeszkeszkozok.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"
#include "zef/database/zeffield.h"

using zef::Currency;
using zef::Variant;

QObject *dm_BefeszkEszkozok = nullptr;

namespace {
QString sql(const char *AName) { return ShellSQLStore().GetSQL(QString::fromLatin1(AName)); }

void refuse(const QString &AText) { ZEF_RAISE(EORVENAException, AText); }

// Amounts show with thousands separators (the book currency's decimals are at most two).
void amountFormats(zef::TzefDataSet &ADS, std::initializer_list<const char *> AFields, const char *AFormat)
{
  for (const char *name : AFields)
    if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
      f->DisplayFormat = QString::fromLatin1(AFormat);
}
} // namespace

Tdm_BefeszkEszkozok::Tdm_BefeszkEszkozok(QObject *AOwner)
    : QObject(AOwner), FEszkoz(QStringLiteral("tr_Local"), QStringLiteral("uds_Eszkoz"), sql("BefEszk\\Eszkozok"),
                               QStringLiteral("ID"))
{
  zef::TzefFiredacQuery &q = *FEszkoz.Query;
  // On from the start, so deleted assets stay out until SetActiveOnly(false). The alias V has to
  // exist in the stored SELECT.
  q.Conditions().Add(QStringLiteral("ACTIVE_ONLY"), QStringLiteral("V.TOROLT = 0"), true);
  // The previous handler is captured before the assignment and still runs first. RefreshDetail
  // uses the two detail queries created further down, so the list must not be opened before they
  // exist.
  q.AfterScroll = [this, next = q.AfterScroll](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    RefreshDetail();
  };
  q.AfterOpen = [this, next = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    amountFormats(ADS, {"BESZERZES_ERTEK", "KONYV_ERTEK", "BEKERULES_ERTEK", "BERUHAZAS_ERTEK", "MARADVANY_ERTEK"},
                  "#,##0.00");
    // Optional decimals, four at most: 2.5 shows one. The exchange rate format below keeps at
    // least two, so 1.5 shows as 1.50.
    amountFormats(ADS, {"MENNYISEG"}, "#,##0.####");
    amountFormats(ADS, {"BESZERZES_ARFOLYAM"}, "0.00###");
    RefreshDetail();
  };
  ds_Eszkoz = new zef::TzefDataSource(&q, this);
  ds_Eszkoz->setObjectName(QStringLiteral("ds_Eszkoz"));

  FEcsTetel = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_EcsTetel"), q.Controller());
  // Borrowed from FEszkoz, which is declared before the detail queries in the class and is
  // therefore destroyed after them.
  FEcsTetel->Transaction = FEszkoz.Transaction.get();
  FEcsTetel->SetSQL(sql("BefEszk\\EcsTetelLista"));
  FEcsTetel->AfterOpen = [](zef::TzefDataSet &ADS) {
    amountFormats(ADS, {"BRUTTO_PLUSZ", "BRUTTO_MINUSZ", "BRUTTO_OSSZEG_HALM", "ECS_PLUSZ", "ECS_MINUSZ",
                        "ECS_OSSZEG_HALM", "EH_PLUSZ", "EH_MINUSZ", "EH_OSSZEG_HALM", "NETTO_ERTEK", "NETTO_ERTEK_EH",
                        "MARADVANY_VALT"},
                  "#,##0.00");
  };
  ds_EcsTetel = new zef::TzefDataSource(FEcsTetel.get(), this);
  ds_EcsTetel->setObjectName(QStringLiteral("ds_EcsTetel"));

  FBeruhazas = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_Beruhazas2"), q.Controller());
  FBeruhazas->Transaction = FEszkoz.Transaction.get();
  FBeruhazas->SetSQL(sql("BefEszk\\Beruhazasok2"));
  FBeruhazas->AfterOpen = [](zef::TzefDataSet &ADS) {
    amountFormats(ADS, {"ERTEK", "KONYV_ERTEK"}, "#,##0.00");
    amountFormats(ADS, {"ARFOLYAM"}, "0.00###");
  };
  ds_Beruhazas2 = new zef::TzefDataSource(FBeruhazas.get(), this);
  ds_Beruhazas2->setObjectName(QStringLiteral("ds_Beruhazas2"));
  // The global keeps the first living instance; a later one leaves it alone, and the destructor
  // clears it only for the registered instance.
  if (!dm_BefeszkEszkozok)
    dm_BefeszkEszkozok = this;
}

Tdm_BefeszkEszkozok::~Tdm_BefeszkEszkozok()
{
  if (dm_BefeszkEszkozok == this)
    dm_BefeszkEszkozok = nullptr;
}

zef::TzefDataSet *Tdm_BefeszkEszkozok::EcsTetel() const { return FEcsTetel.get(); }
zef::TzefDataSet *Tdm_BefeszkEszkozok::Beruhazas() const { return FBeruhazas.get(); }
zef::TzefDatabaseController *Tdm_BefeszkEszkozok::Controller() const { return FEszkoz.Query->Controller(); }

// Zero stands for no current asset: the list is closed or empty, or the row's ID is null.
int Tdm_BefeszkEszkozok::CurrentID() const
{
  const zef::TzefFiredacQuery &q = *FEszkoz.Query;
  if (!q.Active() || q.IsEmpty())
    return 0;
  const zef::TzefField &f = q.FieldByName(QStringLiteral("ID"));
  return f.IsNull() ? 0 : f.AsInteger();
}

// One module is created on first use and reopened by each call, so a reference returned earlier
// shows the asset of the latest call. ANew, or a CurrentID of 0, sets it up for a new asset.
Tdm_BefeszkEszkoz &Tdm_BefeszkEszkozok::Modul(bool ANew)
{
  if (!FModul)
    FModul = std::make_unique<Tdm_BefeszkEszkoz>(Controller(), TFirmConfig::Instance().CurrentFirmID);
  const int id = ANew ? 0 : CurrentID();
  if (id)
    FModul->OpenEszkoz(id);
  else
    FModul->NewEszkoz();
  return *FModul;
}

void Tdm_BefeszkEszkozok::SetActiveOnly(bool AValue)
{
  FEszkoz.Query->Conditions().SetActive(QStringLiteral("ACTIVE_ONLY"), AValue);
}

bool Tdm_BefeszkEszkozok::ActiveOnly() const
{
  return FEszkoz.Query->Conditions().GetActive(QStringLiteral("ACTIVE_ONLY"));
}

void Tdm_BefeszkEszkozok::Refresh(int AID)
{
  zef::TzefFiredacQuery &q = *FEszkoz.Query;
  q.Close();
  q.Open();
  if (AID)
    q.Locate(QStringLiteral("ID"), Variant(AID));
  // Locate may find nothing or stay on the same row, so the detail is loaded explicitly and not
  // left to AfterScroll.
  RefreshDetail();
}

void Tdm_BefeszkEszkozok::SetDetail(TDetail ADetail)
{
  FDetail = ADetail;
  RefreshDetail();
}

void Tdm_BefeszkEszkozok::RefreshDetail()
{
  const int id = CurrentID();
  // Closing both keeps the unselected detail from holding rows of an earlier asset; ChartPoints or
  // BeruhazasFooter then gives an empty result for it. Without a current asset the selected query
  // still opens, with 0 as the asset ID.
  FEcsTetel->Close();
  FBeruhazas->Close();
  if (FDetail == TDetail::Befektetesek) {
    FBeruhazas->SetParamValue(QStringLiteral("BEFESZK_ESZKOZ_ID"), Variant(id));
    FBeruhazas->Open();
  } else {
    FEcsTetel->SetParamValue(QStringLiteral("BEFESZK_ESZKOZ_ID"), Variant(id));
    FEcsTetel->SetParamValue(QStringLiteral("TORVENY"), Variant(Torveny()));
    FEcsTetel->Open();
  }
}

bool Tdm_BefeszkEszkozok::IsKonyvelt(int AID)
{
  zef::TzefDataSetPtr ds = Controller()->ExecSQLResult(sql("BefEszk\\EcsTetelIsKonyvelt"),
                                                        {QStringLiteral("BEFESZK_ESZKOZ_ID")}, {Variant(AID)},
                                                        FEszkoz.Transaction.get());
  ds->First();
  // Only a RESULT of 1 counts as posted; no row or another value gives false.
  return !ds->IsEmpty() && ds->FieldByName(QStringLiteral("RESULT")).AsInteger() == 1;
}

void Tdm_BefeszkEszkozok::Inactivate(int AID, const QString &ATorlesOka)
{
  // Checked before the transaction is touched, so a blank reason changes nothing.
  if (ATorlesOka.trimmed().isEmpty())
    refuse(QStringLiteral("A törlés oka kötelező kitöltésű."));
  zef::TzefDatabaseController *c = Controller();
  zef::TzefTransaction *tr = FEszkoz.Transaction.get();
  // Work already open on the shared transaction is committed first, so the rollback below can undo
  // only the inactivation.
  if (c->IsTransactionActive(tr))
    c->CommitTransaction(tr, false);
  c->StartTransaction(tr);
  try {
    // The depreciation parameters stay (the database marks them inactive), so the part of a
    // development reserve the asset used stays used.
    c->ExecSQL(sql("BefEszk\\EszkozInactivate"), {QStringLiteral("ID"), QStringLiteral("TORLES_OKA")},
               {Variant(AID), Variant(ATorlesOka)}, tr, zef::TzefTransactionEnd::deNone);
    c->CommitTransaction(tr, false);
  } catch (...) {
    // The transaction may have ended before the exception arrives here, hence the check. The
    // caller still gets the exception.
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, false);
    throw;
  }
}

// The loaded history row is tried first: with the method ecmNincs no plan is needed and the
// database is not asked. Otherwise, also when the history is closed or empty, the plan items of
// the current asset are counted, and no row or a count of 0 raises the error.
void Tdm_BefeszkEszkozok::CheckNewMuvelet()
{
  zef::TzefDataSet *t = FEcsTetel.get();
  if (t->Active() && !t->IsEmpty()) {
    const zef::TzefField &m = t->FieldByName(QStringLiteral("MODSZER"));
    if (!m.IsNull() && m.AsInteger() == ecmNincs)
      return;
  }
  zef::TzefDataSetPtr ds = Controller()->ExecSQLResult(sql("BefEszk\\EcsTetelCountTsz"),
                                                        {QStringLiteral("BEFESZK_ESZKOZ_ID")}, {Variant(CurrentID())},
                                                        FEszkoz.Transaction.get());
  ds->First();
  if (ds->IsEmpty() || ds->Fields(0).AsInteger() == 0)
    refuse(QStringLiteral("Nincs értékcsökkenési terv, nem hozhat létre új műveletet."));
}

// Gives an invalid QDate when there is no history row or its date is null. An item dated 31
// December proposes 1 January.
QDate Tdm_BefeszkEszkozok::ProposedDate() const
{
  const zef::TzefDataSet *t = FEcsTetel.get();
  if (!t->Active() || t->IsEmpty())
    return {};
  const zef::TzefField &d = t->FieldByName(QStringLiteral("DATUM"));
  return d.IsNull() ? QDate() : d.AsDateTime().ToQDate().addDays(1);
}

// ASame makes no difference for Brutto, which has its own eight kinds. For the other two it joins
// their lists: 3 to 5 and 6 to 7 become 3 to 7.
QList<int> Tdm_BefeszkEszkozok::ChartKinds(TSeries ASeries, bool ASame)
{
  if (ASeries != TSeries::Brutto && ASame)
    return {3, 4, 5, 6, 7};
  switch (ASeries) {
  case TSeries::Netto: return {3, 4, 5};
  case TSeries::EhNetto: return {6, 7};
  case TSeries::Brutto: break;
  }
  return {8, 9, 10, 11, 12, 13, 14, 15};
}

std::vector<Tdm_BefeszkEszkozok::TChartPoint> Tdm_BefeszkEszkozok::ChartPoints() const
{
  std::vector<TChartPoint> points;
  zef::TzefDataSet *t = FEcsTetel.get();
  if (!t->Active())
    return points;
  const int d = t->FieldByName(QStringLiteral("DATUM")).Index();
  const int eh = t->FieldByName(QStringLiteral("NETTO_ERTEK_EH")).Index();
  const int br = t->FieldByName(QStringLiteral("BRUTTO_OSSZEG_HALM")).Index();
  const int ne = t->FieldByName(QStringLiteral("NETTO_ERTEK")).Index();
  for (int i = 0; i < t->RecordCount(); ++i) {
    auto cur = [&](int AField) {
      const Variant v = t->ViewValue(i, AField);
      return v.IsNull() || v.IsEmpty() ? Currency() : v.AsCurrency();
    };
    // The order must follow the members of TChartPoint. The three amounts share one type, so a
    // swap would compile unnoticed.
    points.push_back({t->ViewValue(i, d).AsDateTime().ToQDate(), cur(eh), cur(br), cur(ne)});
  }
  return points;
}

// Needs an open list with a current row, as the fields are read without a check. Names and Values
// pair up by position, ten of each, so a new parameter goes into both at the same place.
Tdm_BefeszkEszkozok::TReportCall Tdm_BefeszkEszkozok::KartonReport() const
{
  const zef::TzefFiredacQuery &q = *FEszkoz.Query;
  TReportCall r;
  r.Report = QStringLiteral("BEFESZK_KARTON_2");
  r.Caption = q.FieldByName(QStringLiteral("CALC_LELTARI_SZAM")).AsString() + QStringLiteral(" beruházások");
  const Variant postfix = q.FieldByName(QStringLiteral("LELTARI_SZAM_POSTFIX")).Value();
  r.Names = {QStringLiteral("IN_LELTARTOL"),  QStringLiteral("IN_LELTARIG"),    QStringLiteral("IN_TIPUS"),
             QStringLiteral("IN_ALLAPOT"),    QStringLiteral("IN_TERV_PARAM"),  QStringLiteral("IN_TERV_TETEL"),
             QStringLiteral("IN_ECS_TETEL"),  QStringLiteral("IN_RENDEZES"),    QStringLiteral("IN_VISIBLE_BERUHAZASOK"),
             QStringLiteral("IN_ISMODE_BERUHAZASLISTA")};
  r.Values = {postfix,   postfix,   Variant(255), Variant(255), Variant(0),
              Variant(0), Variant(0), Variant(0),  Variant(true), Variant(true)};
  return r;
}

QString Tdm_BefeszkEszkozok::BeruhazasFooter() const
{
  zef::TzefDataSet *b = FBeruhazas.get();
  if (!b->Active() || b->IsEmpty())
    return {};
  const int f = b->FieldByName(QStringLiteral("KONYV_ERTEK")).Index();
  Currency sum;
  for (int i = 0; i < b->RecordCount(); ++i) {
    const Variant v = b->ViewValue(i, f);
    // Null and empty values are left out: 100, null and 50 add up to 150.
    if (!v.IsNull() && !v.IsEmpty())
      sum += v.AsCurrency();
  }
  const zef::TzefFiredacQuery &q = *FEszkoz.Query;
  // The decimals come from the asset's row in the list, the currency code from the investments. A
  // null BASE_TIZEDES means no decimals.
  const zef::TzefField &dec = q.FieldByName(QStringLiteral("BASE_TIZEDES"));
  const int decimals = dec.IsNull() ? 0 : dec.AsInteger();
  return sum.ToString(decimals, u',', QChar(0x00A0)) + u' ' +
         b->FieldByName(QStringLiteral("BASE_DEVIZANEM")).AsString();
}
