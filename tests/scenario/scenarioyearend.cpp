/*
 * Runs a firm's year-end on a test database through the program's own engines and puts the
 * generator's expected figures beside what the engines booked, for the caller to compare. SetUp
 * has to come first: it records the next business year, loads the settings the valuation reads and
 * supplies the store and TelephelyID the closing uses. Ertekeles then books the exchange
 * differences, Zaras closes the months and the year, and ZarasEredmeny, Beszamolo, Dbase and
 * Bevallas read results back. Engine refusals and data that cannot be matched throw, while
 * differing figures are only returned. The configuration cache is shared state: it points at this
 * object's store from SetUp until the destructor.
 */
#include "scenario/scenarioyearend.h"

#include "shell/datacommonfixture.h"
#include "shell/shellsql.h"

#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "postings-external/ksexport.h"
#include "zef/common/zefdbfreader.h"
#include "ledger/arfolyamdifferencia.h"
#include "ledger/controllerconfigstore.h"
#include "ledger/dm_merleg.h"
#include "ledger/dm_zaras.h"
#include "ledger/uzletievadatimport.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QDir>
#include <QFile>
#include <set>
#include <stdexcept>

namespace orvena::scenario {

using zef::Currency;
using zef::Variant;

namespace {

// AValue (units of 10^-AScale) rounded half away from zero to ADecimals.
__int128 KerekitSkala(__int128 AValue, int ADecimals, int AScale)
{
  // The unit is the size of one step of the wanted precision: ADecimals 2 at AScale 6 gives 10000.
  // If ADecimals is not below AScale the loop does not run, the unit stays 1 and the value comes
  // back unchanged.
  __int128 unit = 1;
  for (int i = ADecimals; i < AScale; ++i)
    unit *= 10;
  const __int128 half = unit / 2;
  // The sign is taken off before the division because C++ integer division cuts towards zero;
  // adding half to a negative value would round it the wrong way. The result keeps the scale of
  // AValue: 12345678 (12.345678) to two decimals is 12350678 / 10000 = 1235, times 10000 =
  // 12350000.
  return (AValue >= 0 ? (AValue + half) / unit : -((-AValue + half) / unit)) * unit;
}

// AValue (millionths) rounded half away from zero to ADecimals, as a Currency.
Currency Kerekit(__int128 AMilliomod, int ADecimals)
{
  // Rounding happens first, on the full millionths; the division only changes the scale to that of
  // Currency, so it loses nothing as long as ADecimals is no finer than a Currency can hold.
  return Currency::FromRaw(int64_t(KerekitSkala(AMilliomod, ADecimals, 6) / (1000000 / Currency::Scale)));
}

// An amount (to the cent or finer) at a rate (millionths) as the ledger values it: its
// whole units and its fraction each at the rate to six decimals, the sum rounded to
// ADecimals.
Currency Ertek(Currency AOsszeg, int64_t AArfolyam, int ADecimals)
{
  // The remainder has the sign of the amount, so a negative amount is split into two negative
  // parts. The product is 128 bits wide, which leaves room for a rate in millionths.
  const __int128 tort = __int128(AOsszeg.Raw() % Currency::Scale) * AArfolyam; // 10^-10
  // The inner rounding leaves a multiple of 10000, so the division down to millionths is exact.
  // Example: 10.50 at 400.123456 gives 4001234560 + 200061728 = 4201296288 millionths, which is
  // 4201.30 to two decimals.
  return Kerekit(__int128(AOsszeg.Trunc()) * AArfolyam + KerekitSkala(tort, 6, 10) / 10000, ADecimals);
}

// A rate of the database in millionths (exact: the column holds six decimals at most).
int64_t Milliomod(zef::TzefDatabaseController &AC, const QString &AExpr)
{
  // Scaling and rounding are done by the database and only an integer crosses over, so no binary
  // floating point can disturb the last digit of the rate here.
  const Variant v = ValueOf(AC, QStringLiteral("select cast(round((%1) * 1000000, 0) as bigint) from RDB$DATABASE").arg(AExpr));
  if (v.IsNull())
    throw std::runtime_error("no rate: " + AExpr.toStdString());
  // A missing rate has thrown by now, so a caller cannot value anything at a silent zero.
  return v.AsInt64();
}

// A planned line's gross, whole currency units (whole forints of VAT at every rate).
int64_t Gross(const TTervSor &ALine)
{
  // The multiplication comes before the division, in 64 bits, so the cut to whole units happens
  // once at the end: 3 pieces at 1000 with 27 percent VAT give 3000 * 127 / 100 = 3810.
  return int64_t(ALine.Ar) * ALine.Mennyiseg * (100 + Rate(ALine.Kulcs)) / 100;
}

} // namespace

// Builds the planned list first and then fills in number, rate and id from the database by
// position, so both sides must be in the order the invoices were written. The id is what Ertekeles
// needs to find an invoice's payments.
std::vector<TScenarioYearEnd::TEuroSzamla> TScenarioYearEnd::EuroSzamlak() const
{
  // None of them is paid; the database's are the generator's in the order of their ids.
  std::vector<TEuroSzamla> terv;
  // An incoming invoice gets in through its Deviza flag, an outgoing one through the flag or its
  // Euro kind; the first field pushed records which side it is on.
  for (int month = 1; month <= FMonths; ++month)
    for (const TTervSzamla &s : FYear.Plan(month))
      if (s.Fajta == TSzamlaFajta::Euro || s.Deviza)
        terv.push_back({s.Fajta == TSzamlaFajta::Bejovo, s.Partner, month, 0, QString(), 0, s.Sorok});
  // The query is not limited to a year: each closed euro invoice of the firm is returned, and one
  // the plan does not know breaks the matching below.
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(
      QStringLiteral("select SZAMLASZAM, PARTNER_ID, cast(round(ARFOLYAM * 1000000, 0) as bigint), SZAMLA_ID from SZAMLAK where "
                     "CEG_ID = %1 and PENZNEM_ID = 2 and LEZARVA = 1 order by SZAMLA_ID")
          .arg(FYear.FirmID));
  size_t i = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++i) {
    // The size test must stay first, as it guards the access to terv[i]. Comparing partners
    // catches a shift in the order, except between neighbouring invoices of the same partner.
    if (i >= terv.size() || ds->Fields(1).AsInteger() != terv[i].Partner)
      throw std::runtime_error("the euro invoices of the database are not the generator's");
    terv[i].Szamlaszam = ds->Fields(0).AsString();
    terv[i].Arfolyam = ds->Fields(2).Value().AsInt64();
    terv[i].ID = ds->Fields(3).AsInteger();
  }
  // The loop catches surplus rows; this catches the opposite case, planned invoices left without a
  // row and so without an id or rate.
  if (i != terv.size())
    throw std::runtime_error("the database lacks euro invoices of the generator");
  return terv;
}

// State that lives from SetUp to the destructor. Store is owned here, while OldStore is only
// borrowed.
struct TScenarioYearEnd::TPrivate
{
  std::unique_ptr<TControllerConfigStore> Store;
  IFeladasConfigStore *OldStore = nullptr; // the year's, given back when the year-end goes
  int TelephelyID = 0;
};

// The year and the controller are kept by reference and must outlive this object. No database work
// is done until SetUp.
TScenarioYearEnd::TScenarioYearEnd(TScenarioYear &AYear, zef::TzefDatabaseController &AController, int AMonths)
    : FYear(AYear), FMonths(AMonths), FController(AController), F(std::make_unique<TPrivate>())
{
}

// The destructor body runs before F is destroyed, so the cache lets go of the store before it is
// freed. The old store is put back only if the cache still points at ours; a SetUp that failed
// early, or someone else's later store, is left alone.
TScenarioYearEnd::~TScenarioYearEnd()
{
  if (F->Store && TFeladasConfigCache::Instance().Store() == F->Store.get())
    TFeladasConfigCache::Instance().SetStore(F->OldStore);
}

void TScenarioYearEnd::SetUp()
{
  zef::TzefDatabaseController &c = FController;
  // KOZPONT descending puts a flagged site ahead of the others. Zaras passes this id to the
  // closing module.
  F->TelephelyID = IntOf(c, QStringLiteral("select first 1 TELEPHELY_ID from TELEPHELYEK order by KOZPONT desc"));
  // The next year as the business-year register records it, then its registers carried over.
  KovetkezoEvID = int(c.GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
  // The end date is derived from this one: a year later less a day, so 1 January 2025 gives 31
  // December 2025.
  const QDate kezdete(FYear.Year + 1, 1, 1);
  c.ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID) "
                           "values (:ID, :CEG, :NEV, :K, :V, 0, 1)"),
            {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("K"), QStringLiteral("V")},
            {Variant(KovetkezoEvID), Variant(FYear.FirmID), Variant(QString::number(kezdete.year())),
             Variant(zef::TDateTime::FromQDate(kezdete)), Variant(zef::TDateTime::FromQDate(kezdete.addYears(1).addDays(-1)))});
  // The store is created before the import because the import is handed a pointer to it.
  F->Store = std::make_unique<TControllerConfigStore>(&c);
  // Copies from the current business year to the one just inserted, within the same firm. The
  // target row has to exist by now, and only the chart of accounts and the journals are selected.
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
  // Runs after the new year has been inserted and filled, since the settings are for both years.
  c.ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
  // The old store has to be read before the next line replaces it; in the other order the
  // destructor would hand the cache a pointer to a store about to be freed.
  F->OldStore = TFeladasConfigCache::Instance().Store();
  TFeladasConfigCache::Instance().SetStore(F->Store.get());
}

// Works out the expected differences and balances from the plan, lets the program find and book
// its own, then reads the ledger. It writes to the books, and the year-end rate is fetched once so
// that both sides use the same one.
TScenarioYearEnd::TErtekeles TScenarioYearEnd::Ertekeles()
{
  zef::TzefDatabaseController &c = FController;
  TErtekeles e;
  const QDate nap(FYear.Year, 12, 31);
  const int tizedes = Tizedes();
  const int64_t evvegi =
      Milliomod(c, QStringLiteral("select OUT_ARFOLYAM from SP_ARFOLYAM_GET_EXT(%1, 2, '%2', 0)")
                       .arg(FYear.FirmID)
                       .arg(nap.toString(Qt::ISODate)));

  {
    // Looked up before anything is booked here, and only the count is kept.
    std::vector<TArfolyamDiff> realizalt;
    TArfolyamDifferencia::GetArfolyamDifRecord(FYear.UzletievID, Variant::Null(), Variant::Null(), Variant::Null(),
                                               Variant::Null(), 0, realizalt, &c);
    e.NemKonyveltRealizalt = int(realizalt.size());
  }

  const std::map<int, TScenarioYear::TDevizaFizetes> &fizetesek = FYear.DevizaFizetesek();
  // Each invoice adds one signed difference per item and, whether or not there is a difference,
  // its value to the balance of its partner.
  for (const TEuroSzamla &t : EuroSzamlak()) {
    // The item's book value: the posting charges each line's gross at the invoice's rate
    // on its own, less the book value of what the euro statements settled (their realised
    // differences booked); its value: what is left open at the year-end rate. An item
    // paid in full is worth nothing and has nothing to value.
    Currency konyv, nyitott;
    for (const TTervSor &l : t.Sorok) {
      const int64_t b = Gross(l);
      // Rounded line by line, as a rounding of the total can differ. With no decimals, two lines
      // of 127 euros at 400.123456 give 50816 each, 101632 together, while 254 euros in one go
      // would give 101631.
      konyv += Kerekit(__int128(b) * t.Arfolyam, tizedes);
      nyitott += Currency(b);
    }
    // Payments are keyed by invoice id; an invoice without an entry stays open at its full gross.
    // Both the euro amount and its book value must be taken off, or the settled part would show up
    // as a difference.
    if (const auto f = fizetesek.find(t.ID); f != fizetesek.end()) {
      nyitott -= f->second.Osszeg;
      konyv -= f->second.Konyv;
    }
    const Currency ertek = Ertek(nyitott, evvegi, tizedes);
    const int jelleg = t.Bejovo ? 2 : 1;
    // An item without a difference gets no entry. 100 euros booked at 390 and valued at 400 give
    // 40000 - 39000 = +1000 for customer and supplier alike; only the balance below carries the
    // side, +40000 or -40000.
    if (ertek != konyv)
      e.Vart[{jelleg, t.Partner, t.Szamlaszam}] = ertek - konyv;
    // a customer's balance is a debit, a supplier's a credit
    e.VartEgyenleg[{t.Bejovo ? QStringLiteral("455") : QStringLiteral("312"), t.Partner}] += t.Bejovo ? -ertek : ertek;
  }

  // The program: the unrealised differences of the euro items at that day and rate, booked
  // as the window books them (the settings' valuation accounts, one transaction).
  std::vector<TArfolyamDiff> records;
  TArfolyamDifferencia::GetNemRealizaltRecord(FYear.FirmID, 2, zef::TDateTime::FromQDate(nap), TRate::FromRaw(evvegi),
                                              records, &c);
  for (const TArfolyamDiff &r : records) {
    // The same three parts as the keys of Vart, so the two maps can be compared entry by entry.
    const TTetelKulcs k{r.OUT_FSZJELLEG, r.OUT_PARTNER_ID, r.OUT_KOTESSZAM};
    // A record shows its result in one of two fields. An empty or zero gain means the loss field
    // is used, with its sign turned, so that d is positive for a gain and negative for a loss.
    const bool nyereseg = !r.OUT_ARFOLYAMNYERESEG.IsNull() && r.OUT_ARFOLYAMNYERESEG.AsCurrency() != Currency();
    const Currency d = nyereseg ? r.OUT_ARFOLYAMNYERESEG.AsCurrency() : -r.OUT_ARFOLYAMVESZTESEG.AsCurrency();
    // a supplier's gain lowers the debt's value
    e.Talalt[k] = r.OUT_FSZJELLEG == 2 ? -d : d;
    // Tested against the expected differences, so a record for an open item whose book value
    // should already equal its year-end value counts here too.
    if (!e.Vart.contains(k))
      ++e.NemvartTetelek;
  }
  // Drops what the cache may still hold for the year, so that the accounts come from the settings
  // SetUp loaded.
  TFeladasConfigCache::Instance().Invalidate(FYear.UzletievID);
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(FYear.UzletievID);
  const QString nyer = cfg.Specialis->ArfolyamNyeresegNR, veszt = cfg.Specialis->ArfolyamVesztesegNR;
  // The loss account goes first here, but the gain account goes first in the booking call below.
  // Both are plain strings, so the compiler would not notice a swap.
  TArfolyamDifferencia::CheckNaploAndFkvsz(FYear.UzletievID, veszt, nyer, true);
  std::unique_ptr<zef::TzefTransaction> tr =
      c.CreateTransaction(QStringLiteral("tr_ARFOLYAMDIF"), zef::TzefTransactionKind::tkWait);
  c.StartTransaction(tr.get());
  try {
    // The callback runs for the results the booking reports, and that count becomes Tetelek. An
    // exception from the booking or the commit undoes the whole set and is passed on.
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
  // Debits were summed as positive and credits as negative, matching the signs of VartEgyenleg.
  // The account is trimmed because padding would make its key differ from "312" or "455".
  for (l->First(); !l->Eof(); l->Next())
    e.Egyenleg[{l->Fields(0).AsString().trimmed(), l->Fields(1).AsInteger()}] = l->Fields(2).AsCurrency();
  return e;
}

// Closes in date order: the written months one by one, the remainder of the year in one span, then
// the full year. SetUp must have run, as the store, the site and the next year to be opened come
// from there.
int TScenarioYearEnd::Zaras()
{
  Tdm_Zaras z(&FController);
  z.CegID = FYear.FirmID;
  z.TelephelyID = F->TelephelyID;
  z.ConfigStore = F->Store.get();
  // Each question is answered with yes so that the run needs no user; the text is kept in the
  // year's list, where a caller can see what was asked.
  z.OnQuestion = [this](const QString &AText) {
    FYear.Questions << AText;
    return true;
  };
  // Every month's cost types merged at its end.
  for (int month = 1; month <= FMonths; ++month) {
    // Going to the first of the next month and back a day finds the month's end whatever its
    // length: February gives the 28th or the 29th.
    const QDate kezdete(FYear.Year, month, 1), vege = kezdete.addMonths(1).addDays(-1);
    if (!z.GenerateZaras(FYear.UzletievID, false, kezdete, vege, vege, unsigned(TZarasMuvelet::zmOsszevezetes)))
      throw std::runtime_error("the period closing was refused");
  }
  // The rest of the year too (the stornos' month), then the year.
  const QDate evvege(FYear.Year, 12, 31);
  // With 10 months written this covers 1 November to 31 December. With 12 the first test stops the
  // evaluation, so no date with month 13 is formed.
  if (FMonths < 12 &&
      !z.GenerateZaras(FYear.UzletievID, false, QDate(FYear.Year, FMonths + 1, 1), evvege, evvege,
                       unsigned(TZarasMuvelet::zmOsszevezetes)))
    throw std::runtime_error("the period closing was refused");
  int id = 0;
  // The four steps are combined as bit flags in a single full-year run. Cost-type merging is not
  // among them because the calls above have covered the whole year.
  if (!z.GenerateZaras(FYear.UzletievID, true, QDate(FYear.Year, 1, 1), evvege, evvege,
                       unsigned(TZarasMuvelet::zmEredmenySzamlak) | unsigned(TZarasMuvelet::zmAdozottEredmeny) |
                           unsigned(TZarasMuvelet::zmZaras) | unsigned(TZarasMuvelet::zmNyitas),
                       &id))
    throw std::runtime_error("the year closing was refused");
  return id;
}

// Takes credits less debits on 419 from the entry that the full-year closing row points to, so a
// loss comes out negative.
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
  // A sum over no rows is null in SQL, so before the year has been closed the result is zero.
  return v.IsNull() ? Currency() : v.AsCurrency();
}

// Makes two statements with the same steps, each in a module object of its own, and picks the
// totals out of the stored copies. Run it after Zaras if the figures are to include the closing.
TScenarioYearEnd::TBeszamolo TScenarioYearEnd::Beszamolo()
{
  TBeszamolo b;
  const auto make = [&](int ATipus) {
    Tdm_MERLEG dm(&FController);
    dm.CegID = FYear.FirmID;
    dm.UzletievID = FYear.UzletievID;
    // Templates without a firm are the system's; the lowest id is taken so that the choice is the
    // same on each run.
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
    // Opening the statement again after Save means the totals below come from what was stored and
    // not from the values left over from the calculation.
    if (!dm.Open(id))
      throw std::runtime_error("the stored statement cannot be read back");
    // A modified figure takes precedence over the calculated one: 500 modified and 480 calculated
    // gives 500. A row with neither counts as zero, while a row that does not exist throws, so a
    // changed template cannot pass for a zero total.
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
  // Type 1 fills the balance sheet fields; any other type goes to the profit and loss branch, so a
  // further type would need a branch of its own.
  make(1);
  make(3);
  return b;
}

// Exports the year, groups the rows of the written file by invoice number, and compares those
// groups with the closed invoices in the database and with the plan.
TScenarioYearEnd::TDbase TScenarioYearEnd::Dbase(const QString &AFolder)
{
  TDbase d;
  // The firm's accounts as the export's settings name them (the invoices' own accounts
  // come first).
  TSarvoFeladasConfig cfg;
  // Pairs of member pointer and account number, so the loop can assign each setting without a
  // statement of its own.
  for (const auto &[member, value] : std::vector<std::pair<QString TSarvoFeladasConfig::*, const char *>>{
           {&TSarvoFeladasConfig::ALAP_VEVO_SZAMLA, "911"},      {&TSarvoFeladasConfig::ALAP_VEVO_SZAMLA_ELOLEG, "453"},
           {&TSarvoFeladasConfig::ALAP_SZALL_SZAMLA, "511"},     {&TSarvoFeladasConfig::ALAP_SZALL_SZAMLA_ELOLEG, "353"},
           {&TSarvoFeladasConfig::ALAP_AFA_VEVO_SZAMLA, "467"},  {&TSarvoFeladasConfig::ALAP_AFA_SZALL_SZAMLA, "466"},
           {&TSarvoFeladasConfig::ALAP_PENZTARSZAMLA, "381"},    {&TSarvoFeladasConfig::KIEGY_FOKONYVISZAMLA, "384"},
           {&TSarvoFeladasConfig::KIEGY_VEVOI_SZAMLA_K, "311"},  {&TSarvoFeladasConfig::KIEGY_SZALL_SZAMLA_T, "454"},
           {&TSarvoFeladasConfig::FA_SZALL_SZAMLA_T, "511"},     {&TSarvoFeladasConfig::FA_SZALL_SZAMLA_K, "454"},
           {&TSarvoFeladasConfig::FA_SZALL_SZAMLA_K_KP, "381"},  {&TSarvoFeladasConfig::FA_FIZETENDO_AFA_K, "467"},
           {&TSarvoFeladasConfig::FA_VISSZA_AFA_T, "466"},       {&TSarvoFeladasConfig::FA_TECHNIKAI_SZAMLA, "4791"},
           {&TSarvoFeladasConfig::KK_KP_RAFORDITASA, "869"},     {&TSarvoFeladasConfig::KK_KP_BEVETELE, "969"},
           {&TSarvoFeladasConfig::KK_KP_ATVEZETESI_SZLASZAM, "389"}, {&TSarvoFeladasConfig::KK_KI_RAFORDITASA, "869"},
           {&TSarvoFeladasConfig::KK_KI_BEVETELE, "969"},        {&TSarvoFeladasConfig::KK_KI_VEVO_SZLASZAM, "311"},
           {&TSarvoFeladasConfig::KK_BE_RAFORDITASA, "869"},     {&TSarvoFeladasConfig::KK_BE_BEVETELE, "969"},
           {&TSarvoFeladasConfig::KK_BE_SZALL_SZLASZAM, "454"}})
    cfg.*member = QString::fromLatin1(value);
  TKSExport job;
  job.Controller = &FController;
  job.Params.CegID = FYear.FirmID;
  job.Params.Mettol = QDate(FYear.Year, 1, 1);
  job.Params.Meddig = QDate(FYear.Year, 12, 31);
  job.Params.Utvonal = QDir(AFolder).filePath(QStringLiteral("ks"));
  job.Params.Kiegyenlitesek = false;
  // The job gets only a pointer, so cfg must stay alive until Run has returned.
  job.Params.Config = &cfg;
  job.Run();
  d.Exportalt = job.InvoiceCount;

  // The export's rows per invoice number: the serials it gave, the debits and credits.
  struct TSzamla
  {
    // A set, because an invoice has several rows that repeat its serial; more than one element
    // means the invoice was given more than one.
    std::set<qint64> Sorszamok;
    Currency Tartozik, Kovetel;
    bool Kimeno = false, Deviza = false;
  };
  std::map<QString, TSzamla> fa;
  zef::TzefDbfReader r(job.FaFileName());
  const auto money = [&](const char *AName) {
    const Variant v = r.Value(QString::fromLatin1(AName));
    return v.IsNull() ? Currency() : v.AsCurrency();
  };
  while (r.Next()) {
    // The number is trimmed here and in the database list below, as dBASE pads character fields
    // with blanks and the keys would otherwise not meet.
    TSzamla &s = fa[r.Value(QStringLiteral("D_BSZAM")).AsString().trimmed()];
    // a technical VAT row ("F") has a voucher number of its own
    const QString vs = r.Value(QStringLiteral("D_VS")).AsString();
    // Only the serial of such a row is left out; its amounts still go into the sums below, where
    // they count towards the balance.
    if (vs != QLatin1String("F"))
      s.Sorszamok.insert(r.Value(QStringLiteral("D_SZAM")).AsInt64());
    if (vs == QLatin1String("V"))
      s.Kimeno = true;
    s.Tartozik += money("D_TA");
    s.Kovetel += money("D_KO");
    // One row with a foreign currency amount is enough to mark the whole invoice, which keeps it
    // out of the forint total.
    s.Deviza = s.Deviza || money("D_TD") != Currency() || money("D_KD") != Currency();
  }
  // The year is taken from SZ_ELTEROAFATELJIDO where that is filled and from SZ_KELTE otherwise.
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(
      QStringLiteral("select SZAMLASZAM from SZAMLAK where CEG_ID = %1 and LEZARVA = 1 and extract(year from "
                     "coalesce(SZ_ELTEROAFATELJIDO, SZ_KELTE)) = %2")
          .arg(FYear.FirmID)
          .arg(FYear.Year));
  std::set<QString> lezart;
  for (ds->First(); !ds->Eof(); ds->Next())
    lezart.insert(ds->Fields(0).AsString().trimmed());
  // The comparison goes both ways: this loop finds closed invoices the file lacks, the next one
  // finds invoices in the file that are not among the closed ones.
  for (const QString &sz : lezart)
    if (!fa.contains(sz))
      d.Hianyzo << sz;
  for (const auto &[sz, s] : fa) {
    if (!lezart.contains(sz))
      d.Idegen << sz;
    // No serial at all is reported here as well, which happens when an invoice has only technical
    // rows.
    if (s.Sorszamok.size() != 1)
      d.Tobbszor << sz;
    if (s.Tartozik != s.Kovetel)
      d.Kiegyensulyozatlan << QStringLiteral("%1: %2 / %3").arg(sz, s.Tartozik.ToString(), s.Kovetel.ToString());
    // Credits hold net and VAT together: 1000 net with 270 VAT adds 1270, the same as Netto + Afa
    // on the expected side.
    if (s.Kimeno && !s.Deviza)
      d.KimenoForint += s.Kovetel;
  }
  // Goes through all twelve months and not just the written ones, since stornos fall in a later
  // month.
  for (int month = 1; month <= 12; ++month)
    for (const auto &[k, v] : FYear.Expected(month))
      if (std::get<0>(k) < 0 && std::get<2>(k) == 1)
        d.VartKimenoForint += v.Netto + v.Afa;
  return d;
}

int TScenarioYearEnd::Tizedes() const
{
  return IntOf(FController, QStringLiteral("select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(%1, 1)").arg(FYear.FirmID));
}

std::map<std::pair<int, int>, TOsszeg> TScenarioYearEnd::Bevallas() const
{
  return FYear.Bevallas(QDate(FYear.Year, 1, 1), QDate(FYear.Year, 12, 31));
}

// Adds up the months key by key so that the result has the same shape as Bevallas.
std::map<std::pair<int, int>, TOsszeg> TScenarioYearEnd::VartBevallas() const
{
  TBevallasSorok v;
  for (int month = 1; month <= 12; ++month)
    for (const auto &[k, o] : FYear.ExpectedBevallas(month)) {
      v[k].Netto += o.Netto;
      v[k].Afa += o.Afa;
    }
  // Rows that cancel out over the year are dropped: 1000 in one month and -1000 in a later one
  // leave no entry instead of a zero one.
  std::erase_if(v, [](const auto &AKv) { return AKv.second == TOsszeg{}; });
  return v;
}

} // namespace orvena::scenario
