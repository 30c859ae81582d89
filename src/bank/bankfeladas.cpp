/*
 * Turns the lines of a bank statement into bookkeeping entries. LoadToKonyvelesCollection finds
 * the dates of the business year, looks for earlier postings of the same file, then goes through
 * the lines by SORSZAM, skips those whose status forbids posting and builds the others into one
 * entry per BIZONYLATSZAM. A line that fails is taken out and logged, while an earlier posting
 * that may not be replaced ends the run. The two SQL methods delete the replaced entries and
 * record the file's hash; the deletion relies on FReplaced and FFirstEntry, so the load must come
 * first.
 */
#include "bankfeladas.h"

#include "banksql.h"

#include "common/firmconfig.h"
#include "registers/money/kerekit.h"
#include "zef/common/varianthelper.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

#include <algorithm>
#include <map>
#include <numeric>

using zef::Currency;
using zef::Variant;

namespace {
// A missing date and an invalid one both become a database null.
Variant DateValue(const std::optional<QDate> &ADate)
{
  return ADate && ADate->isValid() ? Variant(zef::TDateTime::FromQDate(*ADate)) : Variant::Null();
}
Currency Abs(Currency AValue) { return AValue < Currency() ? -AValue : AValue; }
const int NotPostable = UtalasHibak;
} // namespace

TBankFeladas::TBankFeladas(zef::TzefDatabaseController *AController) : TCustomFokonyviFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffBank;
  // A function rather than a value, so the firm's setting is read when a group is built, not when
  // this object is made. A setting that cannot be read as a number counts as 0.
  Penzforgalmi = [] { return zef::TVariantHelper::ToInteger(TFirmConfig::Instance().CurrentFirmPENZFORGALMI, 0) != 0; };
}

TBankFeladas::~TBankFeladas() = default;

// An environment set in FEnv takes precedence. Otherwise one over the database is made at the
// first call and kept, with the CegID of that moment, so the context has to be in place before
// anything asks for a currency or a rate.
IBankFeladasEnv &TBankFeladas::Env()
{
  if (FEnv)
    return *FEnv;
  if (!FOwnEnv)
    FOwnEnv = std::make_unique<TBankFeladasDBEnv>(Controller(), Context().CegID);
  return *FOwnEnv;
}

// Gives "3. sor" for a line with a single row and "3. sor (1/2)" for the first of two rows with
// the same number.
QString TBankFeladas::LogKey(int ASorszam, int AIndex, int ACount)
{
  QString k = QStringLiteral("%1. sor").arg(ASorszam);
  if (ACount > 1)
    k += QStringLiteral(" (%1/%2)").arg(AIndex).arg(ACount);
  return k;
}

QString TBankFeladas::VeglegesText(const QString &AKivonatszam)
{
  return QStringLiteral("A(z) \"%1\" bankkivonat főkönyvi feladása már végleges, nem adható fel újra.").arg(AKivonatszam);
}

QString TBankFeladas::MarFeladvaText(const QString &AKivonatszam)
{
  return QStringLiteral("A(z) \"%1\" bankkivonat már fel van adva. Az előrögzített tételek cseréjéhez jelölje be a "
                        "\"Tételek újrafeladása\" beállítást!")
      .arg(AKivonatszam);
}

void TBankFeladas::ReadUzletiev()
{
  // If both dates are set already, the query is left out. With one missing, both are read from the
  // table.
  if (UzletievKezdete.isValid() && UzletievVege.isValid())
    return;
  zef::TzefDataSetPtr ds = Controller().ExecSQLResult(
      QStringLiteral("select KEZDETE, VEGE from UZLETIEVEK where UZLETIEV_ID = :UZLETIEV_ID"),
      {QStringLiteral("UZLETIEV_ID")}, {Variant(UzletievID())});
  if (ds->IsEmpty())
    ZEF_RAISE(EFeladasException, QStringLiteral("Az üzleti év (%1) nem található!").arg(UzletievID()));
  ds->First();
  UzletievKezdete = ds->FieldByName(QStringLiteral("KEZDETE")).AsDateTime().ToQDate();
  UzletievVege = ds->FieldByName(QStringLiteral("VEGE")).AsDateTime().ToQDate();
}

// Returns the keys of the entries that this run replaces. It raises if an entry is already final,
// whatever UjraFelad says, or if provisional ones exist and UjraFelad is off. Without a file hash
// there is nothing to look for and the list is empty.
std::vector<int> TBankFeladas::CheckEarlierPosting()
{
  std::vector<int> old;
  if (FajlHash.isEmpty())
    return old;
  zef::TzefDataSetPtr ds =
      BankNamedResult(Controller(), Context().CegID, QStringLiteral("Bank\\feladasok_sel"),
                      {QStringLiteral("FAJL_HASH"), QStringLiteral("KIVONATSZAM")}, {Variant(FajlHash), Variant(Kivonatszam)});
  bool final = false;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    // One entry with another value than 1 is enough to make the whole statement final.
    if (ds->FieldByName(QStringLiteral("ELOROGZITES")).AsInteger() != 1)
      final = true;
    old.push_back(ds->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger());
  }
  if (final)
    ZEF_RAISE(EFeladasException, VeglegesText(Kivonatszam));
  if (!old.empty() && !UjraFelad)
    ZEF_RAISE(EFeladasException, MarFeladvaText(Kivonatszam));
  return old;
}

// An empty result has two meanings: currency 1, which needs no rate, and a rate that is not found.
// A caller that treats the second as an error must rule out currency 1 first, as rateOf does.
std::optional<long double> TBankFeladas::Rate(int APenznemID, const QDate &ADatum)
{
  if (APenznemID == 1 || !ADatum.isValid())
    return std::nullopt;
  return Env().Arfolyam(APenznemID, ADatum);
}

void TBankFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  // Cleared before anything can return or raise, so that no replaced keys or entry pointers of an
  // earlier load reach the SQL methods.
  FFirstEntry = nullptr;
  FReplaced.clear();
  FByBizonylatszam.clear();
  if (!DataSet)
    return;
  ReadUzletiev();
  FReplaced = CheckEarlierPosting();
  std::vector<TUtalasRow> &rows = *DataSet;
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Only indexes are sorted; the rows stay where they are. The stable sort keeps rows with the
  // same SORSZAM in their given order, which the numbering in the log keys follows.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].SORSZAM < rows[b].SORSZAM; });
  // Counted over all rows beforehand, because the first log key of a split line already needs the
  // total.
  std::map<int, int> perLine;
  for (const TUtalasRow &r : rows)
    ++perLine[r.SORSZAM];
  std::map<int, int> seen;
  int n = 0;
  for (const size_t idx : order) {
    if (WizardCancelled())
      break;
    const TUtalasRow &row = rows[idx];
    // Skipped rows are counted too, here and in seen, so record numbers and log keys do not depend
    // on which rows are posted.
    ++n;
    const QString key = LogKey(row.SORSZAM, ++seen[row.SORSZAM], perLine[row.SORSZAM]);
    const int status = UtalasStatus(row, UzletievKezdete, UzletievVege);
    // These two cases come before the general mask because they have messages of their own; the
    // mask would log the collected status text instead.
    if (status & usIdoszakonKivul) {
      LogRecord(n, key,
                QStringLiteral("Kihagyva: az értéknap (%1) az üzleti év időszakán kívül esik.")
                    .arg(row.ERTEKNAP->toString(QStringLiteral("yyyy.MM.dd."))),
                TLogStatus::lsError);
      continue;
    }
    if (status & usNemKonyvelt) {
      LogRecord(n, key, QStringLiteral("Kihagyva: a bank még nem könyvelte a tételt."), TLogStatus::lsError);
      continue;
    }
    if (AShowInfo)
      AShowInfo(QStringLiteral("Feldolgozás alatt: ") + row.KOZLEMENY);
    LogRecord(n, key, QString(), TLogStatus::lsProcessing);
    if (status & NotPostable) {
      LogRecord(n, key, UtalasStatusText(status).replace(u'\n', QStringLiteral("; ")), TLogStatus::lsError);
      continue;
    }
    // The row is built into its own item group; on failure the group, the statements
    // the row added and an entry made only for it are taken away again.
    bool created = false;
    TKonyvelesItem *entry = nullptr;
    TKonyvelesTetelCsoportItem *group = nullptr;
    size_t necessary = 0;
    // Warnings left from an earlier row must not be taken for warnings of this one.
    ClearWarnings();
    try {
      entry = &ProcessKonyvelesItem(row, created);
      // The entry may hold statements of earlier lines. This count marks where those of the
      // current row begin, so a failure can cut off exactly these.
      necessary = entry->NecessarySQLs.size();
      group = &ProcessKonyvelesTetelCsoportItem(*entry, row);
      TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(*group, row);
      AddBankKonyvelestetelek(g, row);
      const QString w = TakeWarnings();
      // The good result is kept with the entry instead of being logged at once. A row with
      // warnings shows them in place of its KOZLEMENY.
      entry->DeferredLogs.push_back(TKonyvelesItem::TDeferredLog{
          n, key, int(w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning),
          w.isEmpty() ? row.KOZLEMENY : w});
    } catch (const zef::Exception &e) {
      // Undoes only what was reached: entry and group are still null if the failure came before
      // them.
      if (entry) {
        if (group)
          entry->KonyvelesTetelCsoport.Remove(group);
        entry->NecessarySQLs.resize(std::min(necessary, entry->NecessarySQLs.size()));
        // An entry that already carried other lines stays. One made for this row goes, and both
        // pointers to it are dropped before the entry itself is removed.
        if (created) {
          if (FFirstEntry == entry)
            FFirstEntry = nullptr;
          FByBizonylatszam.remove(row.BIZONYLATSZAM);
          Konyvelesek().Remove(entry);
        }
      }
      ClearWarnings();
      LogRecord(n, key, QString(e.Message()).replace(u'\r', u' ').replace(u'\n', u' '), TLogStatus::lsError);
      if (WizardCancelled())
        break;
    }
  }
  // The entries that replace an earlier posting take its removal with the first of them.
  if (!FReplaced.empty() && Konyvelesek().Count() > 0) {
    // GetFeladasTorloSQL compares its argument with this pointer, so the deletion is issued once,
    // however many entries the file gives. If no line could be posted there is no first entry, and
    // the earlier posting stays.
    TKonyvelesItem &first = Konyvelesek().First();
    first.BizonylatFeladva = true;
    first.FeladasElorogzitesben = true;
    FFirstEntry = &first;
  }
}

TKonyvelesItem *TBankFeladas::FindKonyvelesByBizonylatszam(const QString &ABizonylatszam)
{
  return FByBizonylatszam.value(ABizonylatszam, nullptr);
}

// Lines with the same BIZONYLATSZAM share one entry. ACreated tells the caller whether the entry
// is new, and so whether it must be removed if the line fails.
TKonyvelesItem &TBankFeladas::ProcessKonyvelesItem(const TUtalasRow &ARow, bool &ACreated)
{
  if (TKonyvelesItem *k = FindKonyvelesByBizonylatszam(ARow.BIZONYLATSZAM)) {
    ACreated = false;
    return *k;
  }
  TKonyvelesItem &k = TCustomFokonyviFeladas::ProcessKonyvelesItem();
  ACreated = true;
  k.Set(u"UZLETIEV_ID", Variant(UzletievID()));
  k.Set(u"NAPLO_ID", Variant(NaploID()));
  k.Set(u"BIZONYLATSZAM", Variant(ARow.BIZONYLATSZAM));
  k.Set(u"MEGNEVEZES", Variant(QStringLiteral("Banki feladás (") + ARow.BIZONYLATSZAM + u')'));
  // The index holds a bare pointer, so it relies on the collection keeping the entry in place
  // while others are added.
  FByBizonylatszam.insert(ARow.BIZONYLATSZAM, &k);
  return k;
}

TKonyvelesTetelCsoportItem &TBankFeladas::ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AEntry, const TUtalasRow &ARow)
{
  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(AEntry);
  cs.Set(u"MEGNEVEZES", Variant(ARow.TIPUS == 3 ? QStringLiteral("Költség") : QStringLiteral("Kiegyenlítés")));
  // The line's value date serves for all four dates of the group; without one they are all null.
  const Variant d = DateValue(ARow.ERTEKNAP);
  cs.Set(u"EFTDATUM", d);
  cs.Set(u"AFADATUM", d);
  cs.Set(u"SZ_KELTE", d);
  cs.Set(u"SZ_FIZHAT", d);
  cs.Set(u"FSZJELLEG", Variant(int16_t(ARow.TIPUS)));
  // The 20 set for settlements is what ProcessKTetelGazdesemCsoportItem later tests to decide
  // whether a settlement rate is needed.
  cs.Set(u"AFATIPUS", Variant(int16_t(ARow.TIPUS == 3 ? 1 : 20)));
  cs.Set(u"PARTNER_ID", ARow.PARTNER_ID ? Variant(*ARow.PARTNER_ID) : Variant::Null());
  // The account that was looked up is taken over only if it belongs to the partner now on the
  // line. If the partner differs from the one looked up, the group gets no account.
  if (ARow.LOOK_TIPUS && *ARow.LOOK_TIPUS >= 3 && *ARow.LOOK_TIPUS <= 5 && ARow.LOOK_TOID && ARow.PARTNER_ID &&
      ARow.LOOK_ID && *ARow.LOOK_ID == *ARow.PARTNER_ID)
    cs.Set(u"PBANKSZAMLA_ID", Variant(*ARow.LOOK_TOID));
  cs.Set(u"KOTESSZAM", ARow.KOTESSZAM.isEmpty() ? Variant::Null() : Variant(ARow.KOTESSZAM));
  cs.Set(u"PENZFORGALMI", Variant(int16_t(Penzforgalmi && Penzforgalmi() ? 1 : 0)));
  const auto penznem = [this](const QString &ACode) { return Env().PenznemID(ACode); };
  // An unknown currency code does not stop the line: it is posted with a warning and ends up as
  // lsProcessedWarning in the log.
  if (!cs.UpdateWithText_KONYVELPENZNEM_ID(ARow.BANK_DEVIZANEM, penznem))
    AddWarning(QStringLiteral("Hiányzó pénznem adat: %1. Helyette %2 lett megadva a könyvelés pénznemének, kézi "
                              "módosítás szükséges!")
                   .arg(ARow.BANK_DEVIZANEM, QStringLiteral("HUF")));
  if (ARow.TIPUS != 3) {
    // An empty or equal code takes over the key from KONYVELPENZNEM_ID, which therefore has to be
    // set before this point. Cost lines get no settlement currency at all.
    if (ARow.KIEGY_DEVIZANEM == ARow.BANK_DEVIZANEM || ARow.KIEGY_DEVIZANEM.isEmpty())
      cs.Set(u"KIEGYPENZNEM_ID", cs.Get(u"KONYVELPENZNEM_ID"));
    else if (!cs.UpdateWithText_KIEGYPENZNEM_ID(ARow.KIEGY_DEVIZANEM, penznem))
      AddWarning(QStringLiteral("Hiányzó pénznem adat: %1. Helyette %2 lett megadva a könyvelés pénznemének, kézi "
                                "módosítás szükséges!")
                     .arg(ARow.KIEGY_DEVIZANEM, QStringLiteral("HUF")));
  }
  return cs;
}

TKTetelGazdesemCsoportItem &TBankFeladas::ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AGroup,
                                                                          const TUtalasRow &ARow)
{
  TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(AGroup);
  g.Set(u"CSOP_MEGNEVEZES", Variant(ARow.KOZLEMENY.isEmpty() ? ARow.INFO : ARow.KOZLEMENY));
  const QDate eft = ARow.ERTEKNAP ? *ARow.ERTEKNAP : QDate();
  // Gives null for a missing currency and for currency 1. For others a missing rate raises, and
  // the load then takes the whole line out again.
  const auto rateOf = [&](const Variant &APenznem) -> Variant {
    if (!APenznem.IsNumeric() || APenznem.AsInteger() == 1)
      return Variant::Null();
    const std::optional<long double> r = Rate(APenznem.AsInteger(), eft);
    if (!r)
      ZEF_RAISE(EFeladasException, QStringLiteral("Nincs rögzítve árfolyam: %1, %2")
                                       .arg(Env().Devizanem(APenznem.AsInteger()), eft.toString(QStringLiteral("yyyy.MM.dd."))));
    return Variant(double(*r));
  };
  g.Set(u"ARFOLYAM_BASE", rateOf(AGroup.Get(u"BASEPENZNEM_ID")));
  const Variant konyvel = rateOf(AGroup.Get(u"KONYVELPENZNEM_ID"));
  g.Set(u"ARFOLYAM_KONYVEL", konyvel);
  Variant kiegy = Variant::Null();
  if (AGroup.Get(u"AFATIPUS").AsInteger() == 20) {
    const Variant kp = AGroup.Get(u"KIEGYPENZNEM_ID"), bp = AGroup.Get(u"KONYVELPENZNEM_ID");
    // With one currency on both sides the same rate is used as it is, so no rounding can set the
    // two apart.
    if (kp.IsNumeric() && bp.IsNumeric() && kp.AsInteger() == bp.AsInteger()) {
      kiegy = konyvel;
    } else if (ARow.KIEGY_DEVIZANEM != QLatin1String("HUF") && ARow.KIEGY_OSSZEG && *ARow.KIEGY_OSSZEG != Currency()) {
      // The settlement rate is the forint value of the bank amount divided by the settled amount.
      // For -100 EUR at 400 settled as 125 USD, h becomes 40000 and the rate 320. Without a
      // settled amount, or with zero, the rate stays null and nothing is divided.
      long double h = Abs(ARow.BANK_OSSZEG).ToLongDouble();
      if (ARow.BANK_DEVIZANEM != QLatin1String("HUF")) {
        // A line without a rate of its own (the fixed-width export gives none) is worth its
        // currency's rate of the day, which the group carries already; one as a rate would
        // settle a foreign amount as if it were forints.
        long double rb = 1.0L;
        // The line's own rate counts only when it is positive, and then as at least 1.
        if (ARow.BANK_ARFOLYAM && *ARow.BANK_ARFOLYAM > Currency())
          rb = std::max(ARow.BANK_ARFOLYAM->ToLongDouble(), 1.0L);
        else if (konyvel.IsNumeric())
          rb = konyvel.AsExtended();
        h *= rb;
      }
      // The rate is rounded to the number of decimals the environment gives for the settlement
      // currency, or to whole numbers if that currency is not known.
      const int dec = kp.IsNumeric() ? Env().FokonyvTizedes(kp.AsInteger()) : 0;
      kiegy = Variant(double(Kerekit(dec, kmHalfUp, h / Abs(*ARow.KIEGY_OSSZEG).ToLongDouble())));
    }
  }
  g.Set(u"ARFOLYAM_KIEGY", kiegy);
  return g;
}

void TBankFeladas::AddBankKonyvelestetelek(TKTetelGazdesemCsoportItem &AGroup, const TUtalasRow &ARow)
{
  // A missing or zero rate counts as 1, so amounts in currency 1 pass unchanged and the division
  // by rbase cannot be by zero.
  const auto num = [](const Variant &AValue) {
    return AValue.IsNumeric() && AValue.AsExtended() != 0 ? AValue.AsExtended() : 1.0L;
  };
  const long double rk = num(AGroup.Get(u"ARFOLYAM_KONYVEL")), rbase = num(AGroup.Get(u"ARFOLYAM_BASE"));
  const Currency amount = ARow.BANK_OSSZEG;
  // Converts through the two rates: 100 at a rate of 400 with a base rate of 320 gives 125 in the
  // base currency.
  const Variant base(Currency::FromDouble(amount.ToLongDouble() * rk / rbase));
  const Variant kiegy = ARow.KIEGY_OSSZEG ? Variant(*ARow.KIEGY_OSSZEG) : Variant::Null();
  TKonyvelestetelItem &t = ProcessKonyvelestetelItem(AGroup);
  t.Set(u"T_FKVSZ", Variant(ARow.T_FKVSZ));
  t.Set(u"OSSZEG_BASE", base);
  t.Set(u"OSSZEG_KONYVEL", Variant(amount));
  t.Set(u"OSSZEG_KIEGY", ARow.TIPUS == 3 ? Variant::Null() : kiegy);
  // In the one-row form a single item carries both account numbers. Otherwise a second item
  // follows with K_FKVSZ and the same base and bank amounts.
  if (Egysoros) {
    t.Set(u"K_FKVSZ", Variant(ARow.K_FKVSZ));
    return;
  }
  TKonyvelestetelItem &k = ProcessKonyvelestetelItem(AGroup);
  k.Set(u"K_FKVSZ", Variant(ARow.K_FKVSZ));
  k.Set(u"OSSZEG_BASE", base);
  k.Set(u"OSSZEG_KONYVEL", Variant(amount));
  if (ARow.TIPUS != 3)
    k.Set(u"OSSZEG_KIEGY", ARow.KIEGY_OSSZEG ? Variant(Abs(*ARow.KIEGY_OSSZEG)) : Variant::Null());
}

std::vector<TFeladasSQL> TBankFeladas::GetFeladasTorloSQL(TKonyvelesItem &AKonyveles)
{
  std::vector<TFeladasSQL> l;
  // For all entries but the first the list is empty, so the earlier posting is not deleted again
  // with each of them.
  if (&AKonyveles != FFirstEntry)
    return l;
  for (const int id : FReplaced) {
    // The condition on ELOROGZITES is repeated at the moment of deletion: an entry made final
    // since CheckEarlierPosting is left alone. The literal and the bound form must stay the same
    // statement.
    TFeladasSQL s(QStringLiteral("  delete from KONYVELESEK where KONYVELES_ID = %1 and ELOROGZITES = 1;").arg(id));
    s.Bound = QStringLiteral("delete from KONYVELESEK where KONYVELES_ID = ? and ELOROGZITES = 1;");
    s.Params = {TFeladasParam{QStringLiteral("integer"), Variant(id)}};
    l.push_back(std::move(s));
  }
  return l;
}

std::vector<TFeladasSQL> TBankFeladas::GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles)
{
  // Without a file hash nothing is recorded, so a later run cannot recognise the file either.
  if (FajlHash.isEmpty())
    return {};
  const int id = int(Keys().Next(QStringLiteral("GEN_BANK_FELADAS_ID")));
  // Ties the entry's key to the file's hash and statement number, the two values
  // CheckEarlierPosting searches by. The literals and the typed parameters both follow the order
  // of the column names, so a new column has to be added in all three lists.
  return {MakeFeladasInsert(
      QStringLiteral("BANK_FELADASOK"),
      {QStringLiteral("BANK_FELADAS_ID"), QStringLiteral("CEG_ID"), QStringLiteral("FAJL_HASH"),
       QStringLiteral("KIVONATSZAM"), QStringLiteral("KONYVELES_ID")},
      {QString::number(id), QString::number(Context().CegID), u'\'' + FajlHash + u'\'',
       u'\'' + QString(Kivonatszam).replace(u'\'', QStringLiteral("''")) + u'\'', QString::number(AKonyveles.Key())},
      {TFeladasParam{QStringLiteral("integer"), Variant(id)}, TFeladasParam{QStringLiteral("integer"), Variant(Context().CegID)},
       TFeladasParam{QStringLiteral("varchar(64)"), Variant(FajlHash)},
       TFeladasParam{QStringLiteral("varchar(30)"), Variant(Kivonatszam.left(30))},
       TFeladasParam{QStringLiteral("integer"), Variant(AKonyveles.Key())}})};
}
