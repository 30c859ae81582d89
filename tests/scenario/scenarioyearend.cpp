#include "scenario/scenarioyearend.h"

#include "shell/datacommonfixture.h"

#include "common/feladasconfig.h"
#include "ledger/arfolyamdifferencia.h"
#include "ledger/controllerconfigstore.h"
#include "ledger/dm_merleg.h"
#include "ledger/dm_zaras.h"
#include "ledger/uzletievadatimport.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QFile>
#include <stdexcept>

namespace orvena::scenario {

using zef::Currency;
using zef::Variant;

namespace {

Variant ValueOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  zef::TzefDataSetPtr ds = AC.ExecSQLResult(ASQL);
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return ds->Fields(0).Value();
}

int IntOf(zef::TzefDatabaseController &AC, const QString &ASQL)
{
  const Variant v = ValueOf(AC, ASQL);
  if (v.IsNull())
    throw std::runtime_error("the year-end lacks: " + ASQL.toStdString());
  return v.AsInteger();
}

// AValue (millionths) rounded half away from zero to ADecimals, as a Currency.
Currency Kerekit(__int128 AMilliomod, int ADecimals)
{
  __int128 unit = 1;
  for (int i = ADecimals; i < 6; ++i)
    unit *= 10;
  const __int128 half = unit / 2;
  const __int128 r = (AMilliomod >= 0 ? (AMilliomod + half) / unit : -((-AMilliomod + half) / unit)) * unit;
  return Currency::FromRaw(int64_t(r / (1000000 / Currency::Scale)));
}

// A rate of the database in millionths (exact: the column holds six decimals at most).
int64_t Milliomod(zef::TzefDatabaseController &AC, const QString &AExpr)
{
  const Variant v = ValueOf(AC, QStringLiteral("select cast(round((%1) * 1000000, 0) as bigint) from RDB$DATABASE").arg(AExpr));
  if (v.IsNull())
    throw std::runtime_error("no rate: " + AExpr.toStdString());
  return v.AsInt64();
}

int Rate(TKulcs AK)
{
  switch (AK) {
  case TKulcs::k27: return 27;
  case TKulcs::k18: return 18;
  case TKulcs::k5: return 5;
  default: return 0;
  }
}

} // namespace

struct TScenarioYearEnd::TPrivate
{
  std::unique_ptr<TControllerConfigStore> Store;
  int TelephelyID = 0;
};

TScenarioYearEnd::TScenarioYearEnd(TScenarioYear &AYear, zef::TzefDatabaseController &AController, int AMonths)
    : FYear(AYear), FMonths(AMonths), FController(AController), F(std::make_unique<TPrivate>())
{
}

TScenarioYearEnd::~TScenarioYearEnd() = default;

void TScenarioYearEnd::SetUp()
{
  zef::TzefDatabaseController &c = FController;
  F->TelephelyID = IntOf(c, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK order by KOZPONT desc"));
  // The next year as the business-year register records it, then its registers carried over.
  KovetkezoEvID = int(c.GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
  const QDate kezdete(FYear.Year + 1, 1, 1);
  c.ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID) "
                           "values (:ID, :CEG, :NEV, :K, :V, 0, 1)"),
            {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("K"), QStringLiteral("V")},
            {Variant(KovetkezoEvID), Variant(FYear.FirmID), Variant(QString::number(kezdete.year())),
             Variant(zef::TDateTime::FromQDate(kezdete)), Variant(zef::TDateTime::FromQDate(kezdete.addYears(1).addDays(-1)))});
  F->Store = std::make_unique<TControllerConfigStore>(&c);
  TUzletievAdatImport import(&c);
  import.CegID = FYear.FirmID;
  import.ToBusinessYearID = KovetkezoEvID;
  import.SelectedDataTypes = {TImportDataType::idtSzamlatukor, TImportDataType::idtNaplo};
  import.ImportDefaultData = false;
  import.FromFirmID = Variant(FYear.FirmID);
  import.FromBusinessYearID = Variant(FYear.UzletievID);
  import.ConfigStore = F->Store.get();
  if (!import.Execute())
    throw std::runtime_error("the carry-over of the registers failed: " + import.ErrorMessage().toStdString());
  // The demo firm's posting, closing and exchange-difference settings of both years.
  QFile f(orvena::test::sourceDir() + QStringLiteral("/db/demo/310_demo_ledgersettings.sql"));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read the demo ledger settings");
  c.ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
  TFeladasConfigCache::Instance().SetStore(F->Store.get());
}

TScenarioYearEnd::TErtekeles TScenarioYearEnd::Ertekeles()
{
  zef::TzefDatabaseController &c = FController;
  TErtekeles e;
  const QDate nap(FYear.Year, 12, 31);
  const int tizedes = IntOf(c, QStringLiteral("select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(%1, 1)").arg(FYear.FirmID));
  const int64_t evvegi =
      Milliomod(c, QStringLiteral("select OUT_ARFOLYAM from SP_ARFOLYAM_GET_EXT(%1, 2, '%2', 0)")
                       .arg(FYear.FirmID)
                       .arg(nap.toString(Qt::ISODate)));

  // The generator's euro invoices in the order they were written (none of them paid), and
  // the database's in the order of their ids: the same invoices.
  struct TEuro
  {
    bool Bejovo;
    int Partner;
    std::vector<int64_t> Sorok; // each line's gross, whole euros
  };
  std::vector<TEuro> terv;
  for (int month = 1; month <= FMonths; ++month)
    for (const TTervSzamla &s : FYear.Plan(month))
      if (s.Fajta == TSzamlaFajta::Euro || s.Deviza) {
        TEuro e{s.Fajta == TSzamlaFajta::Bejovo, s.Partner, {}};
        for (const TTervSor &l : s.Sorok)
          e.Sorok.push_back(int64_t(l.Ar) * l.Mennyiseg * (100 + Rate(l.Kulcs)) / 100);
        terv.push_back(e);
      }
  zef::TzefDataSetPtr ds = c.ExecSQLResult(
      QStringLiteral("select SZAMLASZAM, PARTNER_ID, cast(round(ARFOLYAM * 1000000, 0) as bigint) from SZAMLAK where "
                     "CEG_ID = %1 and PENZNEM_ID = 2 and LEZARVA = 1 order by SZAMLA_ID")
          .arg(FYear.FirmID));
  size_t i = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++i) {
    if (i >= terv.size() || ds->Fields(1).AsInteger() != terv[i].Partner)
      throw std::runtime_error("the euro invoices of the database are not the generator's");
    const TEuro &t = terv[i];
    // The item's book value: the posting charges each line's gross at the invoice's rate
    // on its own; its value: the whole open amount at the year-end rate.
    Currency konyv;
    __int128 brutto = 0;
    for (const int64_t b : t.Sorok) {
      konyv += Kerekit(__int128(b) * ds->Fields(2).Value().AsInt64(), tizedes);
      brutto += b;
    }
    const Currency ertek = Kerekit(brutto * evvegi, tizedes);
    const int jelleg = t.Bejovo ? 2 : 1;
    if (ertek != konyv)
      e.Vart[{jelleg, t.Partner, ds->Fields(0).AsString()}] = ertek - konyv;
    // a customer's balance is a debit, a supplier's a credit
    e.VartEgyenleg[{t.Bejovo ? QStringLiteral("455") : QStringLiteral("312"), t.Partner}] += t.Bejovo ? -ertek : ertek;
  }
  if (i != terv.size())
    throw std::runtime_error("the database lacks euro invoices of the generator");

  // The program: the unrealised differences of the euro items at that day and rate, booked
  // as the window books them (the settings' valuation accounts, one transaction).
  std::vector<TArfolyamDiff> records;
  TArfolyamDifferencia::GetNemRealizaltRecord(FYear.FirmID, 2, zef::TDateTime::FromQDate(nap), TRate::FromRaw(evvegi),
                                              records, &c);
  for (const TArfolyamDiff &r : records) {
    const TTetelKulcs k{r.OUT_FSZJELLEG, r.OUT_PARTNER_ID, r.OUT_KOTESSZAM};
    const bool nyereseg = !r.OUT_ARFOLYAMNYERESEG.IsNull() && r.OUT_ARFOLYAMNYERESEG.AsCurrency() != Currency();
    const Currency d = nyereseg ? r.OUT_ARFOLYAMNYERESEG.AsCurrency() : -r.OUT_ARFOLYAMVESZTESEG.AsCurrency();
    // a supplier's gain lowers the debt's value
    e.Talalt[k] = r.OUT_FSZJELLEG == 2 ? -d : d;
    if (!e.Vart.contains(k))
      ++e.NemvartTetelek;
  }
  TFeladasConfigCache::Instance().Invalidate(FYear.UzletievID);
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(FYear.UzletievID);
  const QString nyer = cfg.Specialis->ArfolyamNyeresegNR, veszt = cfg.Specialis->ArfolyamVesztesegNR;
  TArfolyamDifferencia::CheckNaploAndFkvsz(FYear.UzletievID, veszt, nyer, true);
  std::unique_ptr<zef::TzefTransaction> tr =
      c.CreateTransaction(QStringLiteral("tr_ARFOLYAMDIF"), zef::TzefTransactionKind::tkWait);
  c.StartTransaction(tr.get());
  try {
    TArfolyamDifferencia::ArfolyamDiffKonyvel(tr.get(), records, FYear.UzletievID, nyer, veszt, false,
                                              [&](const TArfolyamDiffResult &) { ++e.Tetelek; }, &c);
    c.CommitTransaction(tr.get(), true);
  } catch (...) {
    c.RollbackTransaction(tr.get(), true);
    throw;
  }

  // The ledger's forint balances of the euro partner accounts after the booking.
  zef::TzefDataSetPtr l = c.ExecSQLResult(QStringLiteral(
      "select X.FKVSZ, X.PARTNER_ID, sum(X.OSSZEG) from (select T.T_FKVSZ as FKVSZ, C.PARTNER_ID, T.OSSZEG_BASE as OSSZEG "
      "from KONYVELESEK K join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.T_FKVSZ in ('312', '455') "
      "union all select T.K_FKVSZ, C.PARTNER_ID, -T.OSSZEG_BASE from KONYVELESEK K "
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID "
      "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
      "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
      "where K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 and K.TOROLT = 0 and T.K_FKVSZ in ('312', '455')) X group by 1, 2")
                                                      .arg(FYear.UzletievID));
  for (l->First(); !l->Eof(); l->Next())
    e.Egyenleg[{l->Fields(0).AsString().trimmed(), l->Fields(1).AsInteger()}] = l->Fields(2).AsCurrency();
  return e;
}

int TScenarioYearEnd::Zaras()
{
  Tdm_Zaras z(&FController);
  z.CegID = FYear.FirmID;
  z.TelephelyID = F->TelephelyID;
  z.ConfigStore = F->Store.get();
  z.OnQuestion = [this](const QString &AText) {
    FYear.Questions << AText;
    return true;
  };
  // Every month's cost types merged at its end.
  for (int month = 1; month <= FMonths; ++month) {
    const QDate kezdete(FYear.Year, month, 1), vege = kezdete.addMonths(1).addDays(-1);
    if (!z.GenerateZaras(FYear.UzletievID, false, kezdete, vege, vege, unsigned(TZarasMuvelet::zmOsszevezetes)))
      throw std::runtime_error("the period closing was refused");
  }
  // The rest of the year too (the stornos' month), then the year.
  const QDate evvege(FYear.Year, 12, 31);
  if (FMonths < 12 &&
      !z.GenerateZaras(FYear.UzletievID, false, QDate(FYear.Year, FMonths + 1, 1), evvege, evvege,
                       unsigned(TZarasMuvelet::zmOsszevezetes)))
    throw std::runtime_error("the period closing was refused");
  int id = 0;
  if (!z.GenerateZaras(FYear.UzletievID, true, QDate(FYear.Year, 1, 1), evvege, evvege,
                       unsigned(TZarasMuvelet::zmEredmenySzamlak) | unsigned(TZarasMuvelet::zmAdozottEredmeny) |
                           unsigned(TZarasMuvelet::zmZaras) | unsigned(TZarasMuvelet::zmNyitas),
                       &id))
    throw std::runtime_error("the year closing was refused");
  return id;
}

Currency TScenarioYearEnd::ZarasEredmeny() const
{
  const Variant v = ValueOf(
      FController,
      QStringLiteral("select sum(iif(T.K_FKVSZ = '419', T.OSSZEG_BASE, 0) - iif(T.T_FKVSZ = '419', T.OSSZEG_BASE, 0)) from "
                     "FK_ZARAS Z join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = Z.KONYV_ADOZOTT_EREDMENY_ID "
                     "join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
                     "join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID "
                     "where Z.UZLETIEV_ID = %1 and Z.TELJES_EV_ZARAS = 1")
          .arg(FYear.UzletievID));
  return v.IsNull() ? Currency() : v.AsCurrency();
}

TScenarioYearEnd::TBeszamolo TScenarioYearEnd::Beszamolo()
{
  TBeszamolo b;
  const auto make = [&](int ATipus) {
    Tdm_MERLEG dm(&FController);
    dm.CegID = FYear.FirmID;
    dm.UzletievID = FYear.UzletievID;
    const int sablon = IntOf(FController, QStringLiteral("select first 1 MERLEGSABLON_ID from MERLEGSABLONOK where CEG_ID "
                                                         "is null and MERLEGSABLONTIPUS_ID = %1 order by MERLEGSABLON_ID")
                                              .arg(ATipus));
    const int id = dm.CopySchema(sablon);
    if (id <= 0)
      throw std::runtime_error("no statement was made of the template");
    // in forints: a statement in thousands rounds each row apart
    dm.SetKerekites(0);
    dm.Recalculate();
    dm.Save();
    if (!dm.Open(id))
      throw std::runtime_error("the stored statement cannot be read back");
    const auto row = [&](const char *AAzon) {
      for (const TMerlegSor &s : dm.Sorok())
        if (s.Azonosito == QLatin1String(AAzon))
          return s.TargyevMod ? *s.TargyevMod : s.Targyev.value_or(Currency());
      throw std::runtime_error(std::string("the statement lacks its row ") + AAzon);
    };
    if (ATipus == 1) {
      b.MerlegID = id;
      b.Eszkozok = row("EOSSZ");
      b.Forrasok = row("FOSSZ");
      b.Egyezik = dm.EszkozForrasEgyezik();
    } else {
      b.EredmenyID = id;
      b.AdozottEredmeny = row("RD");
    }
  };
  make(1);
  make(3);
  return b;
}

} // namespace orvena::scenario
