/*
 * Closes a firm's business year, or part of it, by booking its account balances in up to five
 * steps: merging, result accounts, taxed result, closing and opening. GenerateZaras checks the
 * request, then inside InWrite locks the year, loads the balances with LoadMerleg, tries the steps
 * in CheckChart and runs them through RunSteps, where WriteStep books an entry for each. The steps
 * work on one list in a fixed order, each starting from what the one before left. The entries, the
 * year's closed flag and the run's row share the transaction FWrite, so they stand or fall
 * together; DeleteZaras takes a run back the same way.
 */
#include "dm_zaras.h"

#include "controllerconfigstore.h"
#include "ledgersql.h"

#include "registers/money/kerekit.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QHash>
#include <QSet>
#include <set>

using zef::Variant;

namespace {

// Compared as text, not as a number: "4799" sorts before "5" and is a balance-sheet account, while
// "511" and "911" sort after it and are result accounts.
const QString kEredmenyStart = QStringLiteral("5");
// Where the closing's journals and accounts are set.
const QString kBeallitas = QStringLiteral(" (Főkönyvi paraméterek, „Főkönyvi paraméterek (zárás, nyitás)” lap)");

QString Sql(const QString &AName) { return LedgerNamedSql(AName); }

// An invalid date becomes SQL null.
Variant D(const QDate &ADate) { return ADate.isValid() ? Variant(zef::TDateTime::FromQDate(ADate)) : Variant::Null(); }
Variant IdOrNull(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? Variant::Null() : AValue; }

[[noreturn]] void Fail(const QString &AText) { ZEF_RAISE(EORVENAException, AText); }

// The order in which RunSteps runs the steps. kStepColumns below runs parallel to it: the same
// index gives the column that holds the step's entry in the run's row, so the two arrays are
// changed together.
constexpr TZarasMuvelet kSteps[5] = {TZarasMuvelet::zmOsszevezetes, TZarasMuvelet::zmEredmenySzamlak,
                                     TZarasMuvelet::zmAdozottEredmeny, TZarasMuvelet::zmZaras, TZarasMuvelet::zmNyitas};

const char *const kStepColumns[5] = {"KONYV_OSSZEVEZETES_ID", "KONYV_EREDMENY_SZAMLAK_ID", "KONYV_ADOZOTT_EREDMENY_ID",
                                     "KONYV_ZARAS_ID", "KONYV_NYITAS_ID"};

} // namespace

Tdm_Zaras::Tdm_Zaras(zef::TzefDatabaseController *AController)
    : FController(AController), FWrite(AController->CreateTransaction(QStringLiteral("tr_Write"))),
      FOwnStore(std::make_unique<TControllerConfigStore>(AController))
{
  // A plain pointer to the store FOwnStore owns. GenerateZaras reads the settings through it, so
  // it has to point at a live store whenever a closing runs.
  ConfigStore = FOwnStore.get();
}

Tdm_Zaras::~Tdm_Zaras() = default;

std::vector<TZarasUzletiEv> Tdm_Zaras::UzletiEvek()
{
  std::vector<TZarasUzletiEv> r;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Zaras\\uzletiev_sel")),
                                                      {QStringLiteral("CEG_ID")}, {Variant(CegID)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TZarasUzletiEv y;
    y.ID = ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
    y.Megnevezes = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString().trimmed();
    y.CalcMegnevezes = ds->FieldByName(QStringLiteral("CALC_MEGNEVEZES")).AsString();
    y.Kezdete = ds->FieldByName(QStringLiteral("KEZDETE")).Value().AsDateTime().ToQDate();
    y.Vege = ds->FieldByName(QStringLiteral("VEGE")).Value().AsDateTime().ToQDate();
    y.Lezarva = ds->FieldByName(QStringLiteral("LEZARVA")).AsInteger() != 0;
    r.push_back(y);
  }
  return r;
}

std::vector<TZarasRow> Tdm_Zaras::Zarasok(int AUzletievID)
{
  std::vector<TZarasRow> r;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Zaras\\fkzaras_sel")),
                                                      {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID")},
                                                      {Variant(CegID), Variant(AUzletievID)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TZarasRow z;
    z.ID = ds->FieldByName(QStringLiteral("ID")).AsInteger();
    z.UzletievID = ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
    z.TeljesEv = ds->FieldByName(QStringLiteral("TELJES_EV_ZARAS")).AsInteger() != 0;
    // A null column stays null in the Variant and means that the run holds no entry for that step.
    for (int i = 0; i < 5; ++i)
      z.Konyveles[i] = ds->FieldByName(QString::fromLatin1(kStepColumns[i])).Value();
    r.push_back(z);
  }
  return r;
}

void Tdm_Zaras::LoadMerleg(int AUzletievID, const QDate &ADatumtol, const QDate &ADatumig, TMerlegList &AList)
{
  // Reads the settings FConfig holds, so FConfig.Load has to have run for this year; GenerateZaras
  // does that first.
  const TZarasConfig &cfg = *FConfig.ZarasConfig;
  const auto text = [](const QString &A) { return A.isEmpty() ? Variant::Null() : Variant(A); };
  AList.Clear();
  // Inside a run the query goes through the write transaction, so it sees the state that
  // transaction works on; otherwise no transaction is passed.
  zef::TzefTransaction *tr = FController->IsTransactionActive(FWrite.get()) ? FWrite.get() : nullptr;
  // A missing date is replaced by 1900 or 2100, which in effect removes that limit. GenerateZaras
  // uses this for a full-year closing.
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      Sql(QStringLiteral("Zaras\\merleg")),
      {QStringLiteral("UZLETIEV_ID"), QStringLiteral("DATUMTOL"), QStringLiteral("DATUMIG"), QStringLiteral("ZAROFKVSZ"),
       QStringLiteral("EREDMENYFKVSZ"), QStringLiteral("ADOZOTTEREDMENYFKVSZ")},
      {Variant(AUzletievID), D(ADatumtol.isValid() ? ADatumtol : QDate(1900, 1, 1)),
       D(ADatumig.isValid() ? ADatumig : QDate(2100, 1, 1)), text(cfg.ZarasFksz), text(cfg.EredmenySzamlakFksz),
       Variant(QStringLiteral("AE"))},
      tr);
  // Each pair's sum is a debit of its debit account and a credit of its credit account.
  QHash<QString, zef::Currency> egyenleg;
  // A positive balance is a debit balance. A pair of debit 381, credit 311 and sum 100 adds 100 to
  // 381 and takes 100 from 311. A null side is skipped, so a one-sided line moves one account
  // only.
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const zef::Currency osszeg = ds->Fields(2).AsCurrency();
    if (!ds->Fields(0).IsNull())
      egyenleg[ds->Fields(0).AsString().trimmed()] += osszeg;
    if (!ds->Fields(1).IsNull())
      egyenleg[ds->Fields(1).AsString().trimmed()] -= osszeg;
  }
  // Every account with a balance, with its id in the year's chart; an account the chart
  // lacks still counts (the closing refuses to book it, it never drops its lines).
  zef::TzefDataSetPtr chart = FController->ExecSQLResult(Sql(QStringLiteral("Zaras\\merleg_szamlatukor")),
                                                         {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)}, tr);
  for (chart->First(); !chart->Eof(); chart->Next()) {
    const QString fksz = chart->Fields(1).AsString().trimmed();
    const auto at = egyenleg.constFind(fksz);
    if (at == egyenleg.constEnd())
      continue;
    // Accounts whose debits and credits cancel out need no closing and are left out of the list.
    if (*at != zef::Currency())
      AList.Add(std::make_unique<TMerlegItem>(chart->Fields(0).AsInteger(), fksz, *at));
    // Erased even when the balance is zero, so that the loop below meets just the accounts the
    // chart does not have.
    egyenleg.erase(at);
  }
  // These get id 0 in place of a chart id. They stay in the list so that CheckChart can name them.
  for (auto it = egyenleg.constBegin(); it != egyenleg.constEnd(); ++it)
    if (*it != zef::Currency() && !it.key().isEmpty())
      AList.Add(std::make_unique<TMerlegItem>(0, it.key(), *it));
  // The items added last come from a hash, which has no fixed order.
  AList.DoSort();
}

// Runs before the first entry is written, so that a missing account is refused by name and not
// halfway through the booking. It goes through the same RunSteps as the real run, so the two
// cannot differ in what they book.
void Tdm_Zaras::CheckChart(const TMerlegList &AList, const TZarasConfig &AConfig, TZarasMuveletek AMuveletek,
                           bool AIsTeljesEv, int AUzletievID, int ANextYear)
{
  // The steps on a copy, collecting what each written entry would book, in step order.
  std::vector<std::pair<TZarasMuvelet, QStringList>> booked;
  // RunSteps rewrites sources and targets in the list it is given, and the caller still needs the
  // original for the real run.
  TMerlegList dry;
  dry.Assign(AList);
  RunSteps(dry, AConfig, AMuveletek, AIsTeljesEv, [&](TZarasMuvelet AOp, const TMerlegList &AStep) {
    QStringList accounts;
    for (int i = 0; i < AStep.Count(); ++i) {
      const TMerlegItem &item = AStep[i];
      // The same test as in WriteStep: an item without a target is not booked, so its account need
      // not be in the chart at this step.
      if (item.CelFksz.isEmpty())
        continue;
      accounts << item.ForrasFksz;
      // WriteStep books through the intermediate account in the merging step alone, so it is not
      // asked for in the others.
      if (AOp == TZarasMuvelet::zmOsszevezetes && !item.KoztesFksz.isEmpty())
        accounts << item.KoztesFksz;
      accounts << item.CelFksz;
    }
    booked.emplace_back(AOp, accounts);
  });
  // Each year's chart is read once and kept, since up to four steps look at the same year. The
  // reference chartOf returns is good until its next call, which may insert and move the hash's
  // contents.
  QHash<int, QSet<QString>> charts;
  const auto chartOf = [&](int AYear) -> const QSet<QString> & {
    auto it = charts.find(AYear);
    if (it == charts.end()) {
      QSet<QString> set;
      zef::TzefDataSetPtr ds = FController->ExecSQLResult(
          Sql(QStringLiteral("Zaras\\merleg_szamlatukor")), {QStringLiteral("UZLETIEV_ID")}, {Variant(AYear)},
          FController->IsTransactionActive(FWrite.get()) ? FWrite.get() : nullptr);
      for (ds->First(); !ds->Eof(); ds->Next())
        set.insert(ds->Fields(1).AsString().trimmed());
      it = charts.insert(AYear, set);
    }
    return *it;
  };
  for (const auto &[op, accounts] : booked) {
    // The opening is booked in the following year and needs its accounts there. ANextYear is 0
    // when no opening was requested, but then RunSteps reports no such step and the 0 is not used.
    const bool next = op == TZarasMuvelet::zmNyitas;
    const QSet<QString> &chart = chartOf(next ? ANextYear : AUzletievID);
    for (const QString &fksz : accounts)
      if (!chart.contains(fksz))
        Fail(QStringLiteral("A(z) %1 főkönyvi szám nem szerepel %2 számlatükrében (%3), a zárás nem végrehajtható. "
                            "Vegye fel a számlatükörbe, vagy javítsa a zárás főkönyvi számait.%4")
                 .arg(fksz, next ? QStringLiteral("a következő üzleti év") : QStringLiteral("az üzleti év"),
                      ZarasMuveletNev(op), kBeallitas));
  }
}

// Steps 2 to 5 reshape the list even when they are not requested, because the next step builds on
// the result; only the call of AWrite depends on the request and on a journal being set. The
// merging is the exception: when not requested it changes nothing. Closing and opening are written
// for a full year only.
void Tdm_Zaras::RunSteps(TMerlegList &AList, const TZarasConfig &AConfig, TZarasMuveletek AMuveletek, bool AIsTeljesEv,
                         const std::function<void(TZarasMuvelet, const TMerlegList &)> &AWrite)
{
  // 1. Cost-type merging: the first range that holds an account gives its targets.
  if (Has(AMuveletek, TZarasMuvelet::zmOsszevezetes)) {
    const TZarasFkszList &ranges = AConfig.FkszList();
    for (int i = AList.Count() - 1; i >= 0; --i) {
      TMerlegItem &item = AList[i];
      for (int r = 0; r < ranges.Count(); ++r) {
        const TZarasFksz &range = *ranges[r];
        // The search stops at the first range that holds the account, so with overlapping ranges
        // their order in the settings decides.
        if (!item.InFkszRange(range.ForrasFkszTol, range.ForrasFkszIg))
          continue;
        // Without an intermediate account the item is booked straight from source to target.
        if (!range.KoztesFksz.isEmpty())
          item.KoztesFksz = range.KoztesFksz;
        item.CelFksz = range.CelFksz;
        break;
      }
    }
    AList.DoSort();
    if (AConfig.OsszevezetesNaploID > 0)
      AWrite(TZarasMuvelet::zmOsszevezetes, AList);
    // The regrouping follows whether or not the step was written. Step 3 looks for the result
    // account among the items, and step 2 has so far named it only as a target.
    AList.GroupAndReset();
  }
  // 2. Result accounts into the result account.
  for (int i = 0; i < AList.Count(); ++i)
    if (AList[i].ForrasFksz.compare(kEredmenyStart) >= 0)
      AList[i].CelFksz = AConfig.EredmenySzamlakFksz;
  AList.DoSort();
  if (Has(AMuveletek, TZarasMuvelet::zmEredmenySzamlak) && AConfig.EredmenySzamlakNaploID > 0)
    AWrite(TZarasMuvelet::zmEredmenySzamlak, AList);
  AList.GroupAndReset();
  // 3. The result into the taxed result.
  if (TMerlegItem *item = AList.Find(AConfig.EredmenySzamlakFksz))
    item->CelFksz = AConfig.AdozottEredmenyFksz;
  // With no item for the result account Find gives null and step 3 sets no target.
  AList.DoSort();
  if (Has(AMuveletek, TZarasMuvelet::zmAdozottEredmeny) && AConfig.AdozottEredmenyNaploID > 0)
    AWrite(TZarasMuvelet::zmAdozottEredmeny, AList);
  AList.GroupAndReset();
  // 4. Balance-sheet accounts into the closing account.
  for (int i = 0; i < AList.Count(); ++i)
    if (AList[i].ForrasFksz.compare(kEredmenyStart) < 0)
      AList[i].CelFksz = AConfig.ZarasFksz;
  AList.DoSort();
  // No regrouping after this step: the opening needs the single accounts again, and they would be
  // merged into the closing account.
  if (AIsTeljesEv && Has(AMuveletek, TZarasMuvelet::zmZaras) && AConfig.ZarasNaploID > 0)
    AWrite(TZarasMuvelet::zmZaras, AList);
  // 5. The opening: each account against the opening account.
  for (int i = 0; i < AList.Count(); ++i) {
    // The account has to be copied to the target before the opening account overwrites the source.
    // The sides turn with it: a debit balance of 100 on 381 is closed by debiting the closing
    // account and crediting 381, and opened by debiting 381 and crediting the opening account.
    AList[i].CelFksz = AList[i].ForrasFksz;
    AList[i].KoztesFksz.clear();
    AList[i].ForrasFksz = AConfig.NyitasFksz;
  }
  AList.DoSort();
  if (AIsTeljesEv && Has(AMuveletek, TZarasMuvelet::zmNyitas) && AConfig.NyitasNaploID > 0)
    AWrite(TZarasMuvelet::zmNyitas, AList);
}

void Tdm_Zaras::CheckAtfedes(const QDate &ADatumtol, const QDate &ADatumig, TZarasMuveletek &AValid, bool AIsTeljesEv)
{
  // GenerateZaras calls this twice, before and inside the write transaction; the second call has
  // to read through that transaction to judge the state found after the lock.
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      Sql(QStringLiteral("Zaras\\atfedes")),
      {QStringLiteral("CEG_ID"), QStringLiteral("TELJES_EV_ZARAS"), QStringLiteral("DATUMTOL"), QStringLiteral("DATUMIG")},
      {Variant(CegID), Variant(int16_t(AIsTeljesEv ? 1 : 0)), D(ADatumtol), D(ADatumig)},
      FController->IsTransactionActive(FWrite.get()) ? FWrite.get() : nullptr);
  // Takes away the steps for which a run found by the query already has an entry. Flags are only
  // removed, so the caller starts from the full set.
  for (ds->First(); !ds->Eof(); ds->Next())
    for (int i = 0; i < 5; ++i)
      if (!ds->FieldByName(QString::fromLatin1(kStepColumns[i])).IsNull())
        AValid &= ~unsigned(kSteps[i]);
}

// Returns false when the user answers no to a question, and raises when the request or the
// settings do not fit. Both questions are asked before the transaction starts, so the year's row
// is not locked while somebody thinks about an answer.
bool Tdm_Zaras::GenerateZaras(int AUzletievID, bool AIsTeljesEv, const QDate &ADatumtol, const QDate &ADatumig,
                              const QDate &AKonyvDatum, TZarasMuveletek AMuveletek, int *AZarasID)
{
  // 1. The year and its settings.
  if (AUzletievID <= 0)
    Fail(QStringLiteral("Üzleti év megadása kötelező"));
  // Loaded before anything else, because cfg refers into FConfig and LoadMerleg reads it too.
  FConfig.Load(AUzletievID, *ConfigStore);
  const TZarasConfig &cfg = *FConfig.ZarasConfig;
  TZarasUzletiEv year;
  bool found = false;
  for (const TZarasUzletiEv &y : UzletiEvek())
    if (y.ID == AUzletievID) {
      year = y;
      found = true;
    }
  if (!found)
    Fail(QStringLiteral("Üzleti év nem található"));
  // 2.-3. The dates.
  if (!ADatumtol.isValid())
    Fail(QStringLiteral("Kezdő dátum megadása kötelező"));
  if (!ADatumig.isValid())
    Fail(QStringLiteral("Vége dátum megadása kötelező"));
  // Equal dates pass, so a single day can be closed.
  if (ADatumtol > ADatumig)
    Fail(QStringLiteral("A kezdő dátumnak korábbinak kell lennie a vége dátumnál"));
  if (!AKonyvDatum.isValid())
    Fail(QStringLiteral("Könyvelési dátum megadása kötelező"));
  if (ADatumtol < year.Kezdete)
    Fail(QStringLiteral("A kezdő dátum nem lehet korábbi az üzleti év kezdeténél"));
  if (ADatumig > year.Vege)
    Fail(QStringLiteral("A vége dátum nem lehet későbbi az üzleti év végénél"));
  // 4.-7. The operations.
  if ((AMuveletek & ZarasMindenMuvelet) == 0)
    Fail(QStringLiteral("Legalább egy könyvelési műveletet kötelező megadni"));
  // The booking date is not tied to the range; a later one just needs consent, and that in a
  // full-year closing only.
  if (AIsTeljesEv && AKonyvDatum > ADatumig &&
      !Question(QStringLiteral("A könyvelés dátuma túlmutat a megadott üzleti éven, folytatja?")))
    return false;
  TZarasMuveletek valid = ZarasMindenMuvelet;
  CheckAtfedes(ADatumtol, ADatumig, valid, AIsTeljesEv);
  // Leaves the requested steps that lost their flag. If closing and opening are requested and an
  // overlapping run holds a closing entry, the closing bit remains and the request is refused.
  if ((AMuveletek & ~valid & ZarasMindenMuvelet) != 0)
    Fail(QStringLiteral("A dátumok átfedésben vannak egy vagy több, már meglévő művelettel"));
  // With no ranges set the merging finds no targets to give, so the user is asked first.
  if (Has(AMuveletek, TZarasMuvelet::zmOsszevezetes) && cfg.FkszList().Count() == 0 &&
      !Question(QStringLiteral("Nincs megadva az összevezetések főkönyvi számai. Folytatja?")))
    return false;
  // 8. The next year for the opening.
  int nextYear = 0;
  QDate nextStart;
  // The following year gives the opening both its date and the year it is booked in; without one
  // the request is refused before anything is written.
  if (Has(AMuveletek, TZarasMuvelet::zmNyitas)) {
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Zaras\\newuzletiev")),
                                                        {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)});
    if (ds->IsEmpty())
      Fail(QStringLiteral("Nem található nyitott üzleti év a mérleg nyitáshoz"));
    ds->First();
    nextYear = ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
    nextStart = ds->FieldByName(QStringLiteral("KEZDETE")).Value().AsDateTime().ToQDate();
  }
  // 9. Journals and accounts of the requested steps.
  const auto naploOk = [this](int ANaplo, int AYear) {
    // An unset journal is refused without a query. The year is passed as well, so the opening's
    // journal is tested against the following year.
    if (ANaplo <= 0)
      return false;
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Zaras\\checknaplo")),
                                                        {QStringLiteral("NAPLO_ID"), QStringLiteral("UZLETIEV_ID")},
                                                        {Variant(ANaplo), Variant(AYear)});
    return !ds->IsEmpty();
  };
  struct TCheck
  {
    TZarasMuvelet Op;
    int Naplo, Year;
    // Null for the merging, whose accounts come from the ranges. The others point into cfg, so
    // FConfig must not be reloaded while the table is in use.
    const QString *Fksz;
    const char *Text;
  };
  const TCheck checks[] = {
      {TZarasMuvelet::zmOsszevezetes, cfg.OsszevezetesNaploID, AUzletievID, nullptr,
       "Nincs megadva összevezetés napló vagy nem érvényes naplóra hivatkozik, a zárás nem végrehajtható"},
      {TZarasMuvelet::zmEredmenySzamlak, cfg.EredmenySzamlakNaploID, AUzletievID, &cfg.EredmenySzamlakFksz,
       "Nincs megadva eredmény napló vagy nem érvényes naplóra hivatkozik és/vagy hibás/hiányzó főkönyvi szám, a zárás "
       "nem végrehajtható"},
      {TZarasMuvelet::zmAdozottEredmeny, cfg.AdozottEredmenyNaploID, AUzletievID, &cfg.AdozottEredmenyFksz,
       "Nincs megadva adózott eredmény napló vagy nem érvényes naplóra hivatkozik és/vagy hibás/hiányzó főkönyvi szám, a "
       "zárás nem végrehajtható"},
      {TZarasMuvelet::zmZaras, cfg.ZarasNaploID, AUzletievID, &cfg.ZarasFksz,
       "Nincs megadva zárás napló vagy nem érvényes naplóra hivatkozik és/vagy hibás/hiányzó főkönyvi szám, a zárás nem "
       "végrehajtható"},
      {TZarasMuvelet::zmNyitas, cfg.NyitasNaploID, nextYear, &cfg.NyitasFksz,
       "Nincs megadva nyitás napló vagy nem érvényes naplóra hivatkozik és/vagy hibás/hiányzó főkönyvi szám, a zárás "
       "nem végrehajtható"},
  };
  for (const TCheck &c : checks)
    if (Has(AMuveletek, c.Op) && (!naploOk(c.Naplo, c.Year) || (c.Fksz && c.Fksz->trimmed().isEmpty())))
      Fail(QString::fromUtf8(c.Text) + kBeallitas);

  // The run: one transaction for every entry, the year's flag and the row.
  Variant ids[5] = {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()};
  InWrite([&] {
    // Two workstations closing the same year: the year's row orders them, and the overlap
    // is checked again once it is held, against what the other one committed.
    FController->ExecSQLResult(QStringLiteral("select UZLETIEV_ID from UZLETIEVEK where UZLETIEV_ID = :ID with lock"),
                               {QStringLiteral("ID")}, {Variant(AUzletievID)}, FWrite.get());
    // A fresh set, because the earlier one was worked out before the lock and may be out of date.
    TZarasMuveletek still = ZarasMindenMuvelet;
    CheckAtfedes(ADatumtol, ADatumig, still, AIsTeljesEv);
    if ((AMuveletek & ~still & ZarasMindenMuvelet) != 0)
      Fail(QStringLiteral("A dátumok átfedésben vannak egy vagy több, már meglévő művelettel"));
    TMerlegList list;
    // A full-year closing passes no dates, so the given range does not limit the balances it
    // takes; a partial closing takes the movements of its range.
    if (AIsTeljesEv)
      LoadMerleg(AUzletievID, QDate(), QDate(), list);
    else
      LoadMerleg(AUzletievID, ADatumtol, ADatumig, list);
    // A refusal here leaves through InWrite, which rolls back and releases the year's row.
    CheckChart(list, cfg, AMuveletek, AIsTeljesEv, AUzletievID, nextYear);
    RunSteps(list, cfg, AMuveletek, AIsTeljesEv, [&](TZarasMuvelet AOp, const TMerlegList &AList) {
      // RunSteps reports only operations listed in kSteps, so the search ends.
      int at = 0;
      while (kSteps[at] != AOp)
        ++at;
      if (BeforeWriteStep)
        BeforeWriteStep(AOp);
      switch (AOp) {
      case TZarasMuvelet::zmOsszevezetes:
        ids[at] = WriteStep(AOp, AList, cfg.OsszevezetesNaploID, AKonyvDatum, AUzletievID);
        break;
      case TZarasMuvelet::zmEredmenySzamlak:
        ids[at] = WriteStep(AOp, AList, cfg.EredmenySzamlakNaploID, AKonyvDatum, AUzletievID);
        break;
      case TZarasMuvelet::zmAdozottEredmeny:
        ids[at] = WriteStep(AOp, AList, cfg.AdozottEredmenyNaploID, AKonyvDatum, AUzletievID);
        break;
      case TZarasMuvelet::zmZaras:
        ids[at] = WriteStep(AOp, AList, cfg.ZarasNaploID, AKonyvDatum, AUzletievID);
        // Closed only with its closing entry, so that deleting the run reopens it.
        if (!ids[at].IsNull())
          SetLezarva(AUzletievID, true);
        break;
      case TZarasMuvelet::zmNyitas:
        // Booked on the first day of the following year and into that year, not on the booking
        // date the user gave.
        ids[at] = WriteStep(AOp, AList, cfg.NyitasNaploID, nextStart, nextYear);
        break;
      }
    });
    const int zarasID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_FK_ZARAS")));
    QStringList names = {QStringLiteral("ID"),       QStringLiteral("CEG_ID"),      QStringLiteral("UZLETIEV_ID"),
                         QStringLiteral("DATUMTOL"), QStringLiteral("DATUMIG"),     QStringLiteral("KONYV_DATUM"),
                         QStringLiteral("TELJES_EV_ZARAS")};
    QList<Variant> values = {Variant(zarasID),  Variant(CegID),         Variant(AUzletievID),
                             D(ADatumtol),      D(ADatumig),            D(AKonyvDatum),
                             Variant(int16_t(AIsTeljesEv ? 1 : 0))};
    // A step that was not requested, or found nothing to book, gets null in its column.
    // CheckAtfedes reads that as not done, so a later run may still do it.
    for (int i = 0; i < 5; ++i) {
      names << QString::fromLatin1(kStepColumns[i]);
      values << (Has(AMuveletek, kSteps[i]) ? IdOrNull(ids[i]) : Variant::Null());
    }
    FController->ExecSQL(Sql(QStringLiteral("Zaras\\ins_fkzaras")), names, values, FWrite.get(),
                         zef::TzefTransactionEnd::deNone);
    if (AZarasID)
      *AZarasID = zarasID;
  });
  return true;
}

// Runs the work in one transaction: it commits when the work returns and rolls back when it
// raises. The lists are told only after the commit, so they do not show entries that might still
// vanish.
void Tdm_Zaras::InWrite(const std::function<void()> &AWork)
{
  // With read_committed the overlap check after the lock sees what the other workstation has
  // committed; a snapshot would go on showing the state from the start of the transaction. The
  // wait for a lock is limited by LockTimeoutSeconds.
  FWrite->Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                    QStringLiteral("wait"), QStringLiteral("lock_timeout=%1").arg(LockTimeoutSeconds)};
  // Outside the try block, as a failed start leaves no work to undo.
  FController->StartTransaction(FWrite.get());
  try {
    AWork();
    FController->CommitTransaction(FWrite.get(), true);
  } catch (...) {
    // The exception may come from the commit itself, so whether there is still a transaction to
    // roll back is asked first.
    if (FController->IsTransactionActive(FWrite.get()))
      FController->RollbackTransaction(FWrite.get(), true);
    throw;
  }
  // Committed: a list that fails to follow is reported apart, never as the run's failure.
  for (const char *name : {"FK_ZARAS", "KONYVELES", "UZLETIEVEK"}) {
    // Kept per list, so that one failing refresh does not stop the others.
    QString error;
    try {
      Event(QString::fromLatin1(name));
    } catch (const zef::Exception &e) {
      error = e.Message();
    } catch (const std::exception &e) {
      error = QString::fromLocal8Bit(e.what());
    }
    if (!error.isEmpty() && OnNotice)
      OnNotice(QStringLiteral("A művelet elkészült, de egy lista frissítése nem sikerült: %1").arg(error));
  }
}

// Works in FWrite and therefore belongs inside InWrite; the flag is undone together with the
// entries when the run fails.
void Tdm_Zaras::SetLezarva(int AUzletievID, bool ALezarva)
{
  FController->ExecSQL(Sql(QStringLiteral("Zaras\\upd_olduzletiev")), {QStringLiteral("LEZARVA"), QStringLiteral("UZLETIEV_ID")},
                       {Variant(int16_t(ALezarva ? 1 : 0)), Variant(AUzletievID)}, FWrite.get(),
                       zef::TzefTransactionEnd::deNone);
}

// Books one step as one ledger entry: the entry, its single group, then for each item with a
// target an account group and one line, or two when an intermediate account is used. The number
// and the summary follow when the lines are in. Gives the entry's id, or null when no item has a
// target.
Variant Tdm_Zaras::WriteStep(TZarasMuvelet AOp, const TMerlegList &AList, int ANaploID, const QDate &ADatum,
                             int AUzletievID)
{
  bool any = false;
  for (int i = 0; i < AList.Count() && !any; ++i)
    any = !AList[i].CelFksz.isEmpty();
  // Decided before the first generator value is drawn, so an idle step leaves no empty entry
  // behind.
  if (!any)
    return Variant::Null();
  zef::TzefTransaction *tr = FWrite.get();
  const auto none = zef::TzefTransactionEnd::deNone;
  zef::TzefDataSetPtr pn = FController->ExecSQLResult(Sql(QStringLiteral("Zaras\\penznem")),
                                                      {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)}, tr);
  pn->First();
  // Currency and decimals are those of the year that is booked into, for the opening the following
  // one.
  const int penznem = pn->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger();
  const int tizedes = pn->FieldByName(QStringLiteral("FOKONYVTIZEDES")).AsInteger();

  // The ids are drawn before the inserts because each lower record names the one above it: the
  // group names the entry, the account group names the group and the line names the account group.
  const int konyvelesID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELES_ID")));
  FController->ExecSQL(Sql(QStringLiteral("Zaras\\ins_konyveles")),
                       {QStringLiteral("KONYVELES_ID"), QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"),
                        QStringLiteral("NAPLO_ID"), QStringLiteral("BIZONYLATSZAM"), QStringLiteral("USER_ID")},
                       {Variant(konyvelesID), Variant(CegID), Variant(AUzletievID), Variant(ANaploID),
                        Variant(ZarasBizonylatszam(AOp)), Variant(UserID)},
                       tr, none);
  const int csoportID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID")));
  FController->ExecSQL(Sql(QStringLiteral("Zaras\\ins_konyvtetcsop")),
                       {QStringLiteral("KONYVELESTETELCSOPORT_ID"), QStringLiteral("KONYVELES_ID"), QStringLiteral("DATUM"),
                        QStringLiteral("PENZNEM_ID"), QStringLiteral("TIZEDES"), QStringLiteral("TELEPHELY_ID")},
                       {Variant(csoportID), Variant(konyvelesID), D(ADatum), Variant(penznem),
                        Variant(int16_t(tizedes)), Variant(TelephelyID)},
                       tr, none);
  const QString insTetel = Sql(QStringLiteral("Zaras\\ins_konyvtetel"));
  // Sets, so that each account appears once and in text order in the summary.
  std::set<QString> tartozik, kovetel;
  zef::Currency brutto;
  // Collects the summary while writing. Every line adds to the gross, so 100 booked through an
  // intermediate account adds 200.
  const auto line = [&](int AGE, const QString &AT, const QString &AK, zef::Currency AOsszeg) {
    tartozik.insert(AT);
    kovetel.insert(AK);
    brutto += AOsszeg;
    FController->ExecSQL(insTetel,
                         {QStringLiteral("KONYVELESTETEL_ID"), QStringLiteral("KTETELGAZDESEMCSOPORT_ID"),
                          QStringLiteral("T_FKVSZ"), QStringLiteral("K_FKVSZ"), QStringLiteral("OSSZEG")},
                         {Variant(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETEL_ID")))),
                          Variant(AGE), Variant(AT), Variant(AK), Variant(AOsszeg)},
                         tr, none);
  };
  const QString insGE = Sql(QStringLiteral("Zaras\\ins_konyvgecsop"));
  for (int i = 0; i < AList.Count(); ++i) {
    const TMerlegItem &item = AList[i];
    if (item.CelFksz.isEmpty())
      continue;
    // The account being opened stands in the target, as RunSteps put the opening account in the
    // source.
    const QString nev = AOp == TZarasMuvelet::zmNyitas ? item.CelFksz : item.ForrasFksz;
    const int ge = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
    FController->ExecSQL(insGE,
                         {QStringLiteral("KTETELGAZDESEMCSOPORT_ID"), QStringLiteral("KONYVELESTETELCSOPORT_ID"),
                          QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("FKSZ"),
                          QStringLiteral("ISMERETLEN")},
                         {Variant(ge), Variant(csoportID), Variant(CegID), Variant(AUzletievID), Variant(nev),
                          Variant((QStringLiteral("ismeretlen számlatükör [") + nev + QLatin1Char(']')).left(60))},
                         tr, none);
    // Lines carry no minus sign: a credit balance changes sides instead. Closing 454 with -250
    // debits 454 and credits the closing account with 250.
    const bool negativ = item.Egyenleg < zef::Currency();
    // The amount is rounded without its sign, so a debit and a credit balance of the same size
    // round alike.
    const zef::Currency osszeg =
        KerekitCurrency(tizedes, kmHalfUp, negativ ? -item.Egyenleg : item.Egyenleg);
    const auto write = [&](const QString &AT, const QString &AK) {
      if (negativ)
        line(ge, AK, AT, osszeg);
      else
        line(ge, AT, AK, osszeg);
    };
    // The intermediate account is debited by the first line and credited by the second with the
    // same sum, so it ends where it began.
    if (AOp == TZarasMuvelet::zmOsszevezetes && !item.KoztesFksz.isEmpty()) {
      write(item.KoztesFksz, item.ForrasFksz);
      write(item.CelFksz, item.KoztesFksz);
    } else {
      write(item.CelFksz, item.ForrasFksz);
    }
  }
  // Selected for the procedure's work alone; the value it returns is not read.
  FController->ExecSQLResult(QStringLiteral("select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(:IN_KONYVELES_ID)"),
                             {QStringLiteral("IN_KONYVELES_ID")}, {Variant(konyvelesID)}, tr);
  // The group's account summary and gross as SP_FK_CALCKONYVKONTIRBR gives them, from the
  // lines just written: the procedure reads them back at a cost that grows with the year.
  const auto join = [](const std::set<QString> &ASet) { return QStringList(ASet.begin(), ASet.end()).join(QStringLiteral(", ")); };
  // For example "T: 381, 384 ; K: 491"; a longer text is cut at 50 characters.
  const QString kontir = (QStringLiteral("T: ") + join(tartozik) + QStringLiteral(" ; K: ") + join(kovetel)).left(50);
  FController->ExecSQL(Sql(QStringLiteral("Zaras\\upd_konyvtetcsop")),
                       {QStringLiteral("KONYVELES_ID"), QStringLiteral("KONTIR"), QStringLiteral("BRUTTO")},
                       {Variant(konyvelesID), Variant(kontir), Variant(brutto)}, tr, none);
  return Variant(konyvelesID);
}

// Takes back a run's entries, its closed flag and its row in one transaction. An unknown id ends
// quietly, without a transaction or a refresh of the lists.
void Tdm_Zaras::DeleteZaras(int AZarasID)
{
  zef::TzefDataSetPtr row = FController->ExecSQLResult(Sql(QStringLiteral("Zaras\\fkzaras_row")), {QStringLiteral("ID")},
                                                       {Variant(AZarasID)});
  if (row->IsEmpty())
    return;
  row->First();
  const int year = row->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
  const bool teljes = row->FieldByName(QStringLiteral("TELJES_EV_ZARAS")).AsInteger() != 0;
  const auto none = zef::TzefTransactionEnd::deNone;
  InWrite([&] {
    const QString del = Sql(QStringLiteral("Konyveles\\deletekonyveles"));
    for (int i = 0; i < 5; ++i) {
      // The run's row was read before the transaction began, and its dataset has to stay alive
      // until the loop is done.
      const Variant id = row->FieldByName(QString::fromLatin1(kStepColumns[i])).Value();
      if (!id.IsNull())
        FController->ExecSQL(del, {QStringLiteral("KONYVELES_ID"), QStringLiteral("TORLESOKA")},
                             {id, Variant(QStringLiteral("zárás törlése"))}, FWrite.get(), none);
      // The counterpart of the closing in GenerateZaras, which sets the flag only with a closing
      // entry of a full year. Deleting another kind of run leaves the year's flag as it is.
      if (kSteps[i] == TZarasMuvelet::zmZaras && teljes && !id.IsNull())
        SetLezarva(year, false);
    }
    // Once the row is gone CheckAtfedes no longer finds its steps, and the same period can be
    // closed again.
    FController->ExecSQL(Sql(QStringLiteral("Zaras\\del_fkzaras")), {QStringLiteral("ID")}, {Variant(AZarasID)},
                         FWrite.get(), none);
  });
}
