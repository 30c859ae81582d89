/*
 * Computes and stores financial statements (balance sheet or profit and loss) for one firm and
 * business year. One statement and its lines are held in memory, filled from the database or
 * handed in by the caller, and stay there until saved. Each line's formula is evaluated level by
 * level; line IDs become expression variables, while account terms are answered by a callback that
 * queries balances. Those balances depend on a work table loaded for the statement's period, so
 * the period must be set before calculating. After opening a statement the variables are prepared
 * first, then it is recalculated, then saved; closing saves by itself.
 */
#include "dm_merleg.h"

#include "ledgersql.h"

#include "registers/money/kerekit.h"
#include "registers/registerreport.h"
#include "shell/shellsql.h"

#include "zef/common/datetime.h"
#include "zef/common/strutils.h"
#include "zef/common/zefexception.h"
#include "zef/common/zefexpression.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <algorithm>
#include <cmath>

using zef::Currency;
using zef::Variant;

namespace {

QString Sql(const QString &AName) { return LedgerNamedSql(AName); }

// An invalid date and a database null stand for each other, here on writing and in ToDate on
// reading.
Variant D(const QDate &ADate) { return ADate.isValid() ? Variant(zef::TDateTime::FromQDate(ADate)) : Variant::Null(); }
QDate ToDate(const zef::TzefField &AField) { return AField.IsNull() ? QDate() : AField.AsDateTime().ToQDate(); }
QDateTime ToDateTime(const zef::TzefField &AField)
{
  return AField.IsNull() ? QDateTime() : AField.AsDateTime().ToQDateTime();
}
// A null amount stays an empty optional instead of becoming zero, so Save can write the null back
// and SetTargyevMod can tell an emptied figure from a typed 0.
std::optional<Currency> Money(const zef::TzefField &AField)
{
  return AField.IsNull() ? std::nullopt : std::optional<Currency>(AField.AsCurrency());
}
Variant MoneyOrNull(const std::optional<Currency> &AValue) { return AValue ? Variant(*AValue) : Variant::Null(); }

// A 32-bit integer written with digits only (a sign is never part of a formula's term).
bool IsInt32(const QString &AText)
{
  if (AText.isEmpty())
    return false;
  for (const QChar c : AText)
    if (!c.isDigit())
      return false;
  bool ok = false;
  AText.toInt(&ok);
  return ok;
}

} // namespace

Tdm_MERLEG::Tdm_MERLEG(zef::TzefDatabaseController *AController)
    : FController(AController), tr_MERLEG(AController->CreateTransaction(QStringLiteral("tr_MERLEG"))),
      expr_MERLEG(std::make_unique<zef::TzefExpression>())
{
  // The expression calls back here for the terms of a formula. The handler captures this, and the
  // expression belongs to the module.
  expr_MERLEG->OnTransformValue = [this](QObject *, const QString &AValueStr, double &AValue) {
    return TransformValue(AValueStr, AValue);
  };
}

Tdm_MERLEG::~Tdm_MERLEG() = default;

TMerleg Tdm_MERLEG::MerlegFromRow(const zef::TzefDataSet &ARow)
{
  auto f = [&](const char *AName) -> const zef::TzefField & { return ARow.FieldByName(QString::fromLatin1(AName)); };
  TMerleg m;
  m.ID = f("MERLEG_ID").AsInteger();
  m.SablonID = f("MERLEGSABLON_ID").AsInteger();
  m.VerID = f("MERLEGSABLONVER_ID").IsNull() ? 0 : f("MERLEGSABLONVER_ID").AsInteger();
  m.SablonVerID = f("SABLONVER_ID").AsInteger();
  m.UzletievID = f("UZLETIEV_ID").AsInteger();
  m.Kezdete = ToDate(f("KEZDETE"));
  m.Vege = ToDate(f("VEGE"));
  m.Kerekites = f("KEREKITES").AsInteger();
  m.Keszult = ToDateTime(f("KESZULT"));
  m.Lezarva = ToDateTime(f("LEZARVA"));
  m.KeszitetteUser = f("KESZITETTEUSER").AsString();
  m.LezartaUser = f("LEZARTAUSER").AsString();
  m.Megjegyzes = f("MEGJEGYZES").AsString();
  m.Nyito = f("NYITO").AsInteger() == 1;
  m.Eredmeny = f("EREDMENY").AsInteger() == 1;
  m.SablonMegnev = f("MERLEGSABLON_MEGNEV").AsString();
  m.MaxLevel = f("MAXLEVEL").AsInteger();
  return m;
}

TMerlegSor Tdm_MERLEG::SorFromRow(const zef::TzefDataSet &ARow)
{
  auto f = [&](const char *AName) -> const zef::TzefField & { return ARow.FieldByName(QString::fromLatin1(AName)); };
  TMerlegSor s;
  s.ID = f("MERLEGSOR_ID").AsInteger();
  s.SablonSorID = f("MERLEGSABLONSOR_ID").AsInteger();
  s.KezzelMegadva = f("KEZZELMEGADVA").AsInteger() == 1;
  s.Elozoev = Money(f("ELOZOEV"));
  s.ElozoevMod = Money(f("ELOZOEVMOD"));
  s.Targyev = Money(f("TARGYEV"));
  s.TargyevMod = Money(f("TARGYEVMOD"));
  s.Azonosito = f("AZONOSITO").AsString().trimmed();
  s.Sorszam = f("SORSZAM").AsString();
  s.Megnev = f("MERLEGSOR_MEGNEV").AsString();
  // Trimming matters: CalculateData treats an empty formula as no formula, so one made of blanks
  // must not reach the evaluator.
  s.Keplet = f("KEPLET").AsString().trimmed();
  s.Szint = f("SZINT").AsInteger();
  s.OrderNo = f("ORDERNO").AsInteger();
  return s;
}

// Reads statement headers of the current firm and business year. With AMerlegID 0 the ID parameter
// is null, which is how Merlegek asks for the whole list.
std::vector<TMerleg> Tdm_MERLEG::Select(int AMerlegID)
{
  std::vector<TMerleg> r;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
    Sql(QStringLiteral("Merleg\\merlegek_sel")),
    {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("MERLEG_ID")},
    {Variant(CegID), Variant(UzletievID), AMerlegID ? Variant(AMerlegID) : Variant::Null()});
  for (ds->First(); !ds->Eof(); ds->Next())
    r.push_back(MerlegFromRow(*ds));
  return r;
}

std::vector<TMerleg> Tdm_MERLEG::Merlegek() { return Select(0); }

// Replaces the statement in memory, dropping unsaved changes. With ID 0, or one not found for this
// firm and year, the module is left empty and the result is false. Nothing is recalculated; the
// stored figures are shown as they are.
bool Tdm_MERLEG::Open(int AMerlegID)
{
  const std::vector<TMerleg> found = AMerlegID ? Select(AMerlegID) : std::vector<TMerleg>();
  FMerleg = found.empty() ? TMerleg() : found.front();
  FSorok.clear();
  if (FMerleg.ID)
    LoadRows();
  FModified = false;
  return FMerleg.ID != 0;
}

// Takes over a statement and lines the caller already has, without reading the database. It counts
// as unmodified.
void Tdm_MERLEG::Show(const TMerleg &AMerleg, std::vector<TMerlegSor> ASorok)
{
  FMerleg = AMerleg;
  FSorok = std::move(ASorok);
  FModified = false;
}

void Tdm_MERLEG::LoadRows()
{
  FSorok.clear();
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Merleg\\merlegsorok_sel")),
                                                      {QStringLiteral("MERLEG_ID")}, {Variant(FMerleg.ID)});
  for (ds->First(); !ds->Eof(); ds->Next())
    FSorok.push_back(SorFromRow(*ds));
}

// Creates a statement from a template, calculates it at once and saves the result. Returns the new
// ID, or 0 when the query gave none or the new statement cannot be opened.
int Tdm_MERLEG::CopySchema(int ASchemaID)
{
  // Forgetting the last loaded period makes CalculateData fill the work table again, even if the
  // previous statement had the same dates.
  FKezdete = FVege = QDate();
  zef::TzefTransaction *tr = tr_MERLEG.get();
  int id = 0;
  LedgerInTransaction(*FController, tr, [&] {
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      Sql(QStringLiteral("Merleg\\CopySchemaToMerleg")),
      {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("MERLEGSABLON_ID"), QStringLiteral("USER_ID")},
      {Variant(CegID), Variant(UzletievID), Variant(ASchemaID), Variant(UserID)}, tr);
    if (!ds->IsEmpty() && !ds->Fields(0).IsNull())
      id = ds->Fields(0).AsInteger();
  });
  // The new statement is opened only after the transaction block has ended, through Select, which
  // uses no explicit transaction.
  if (!id || !Open(id))
    return 0;
  PrepareForCalc();
  Recalculate();
  Save();
  return id;
}

// Runs the template update in the database, then reloads the statement if it is the one in memory.
// Line figures not yet saved are replaced by the stored ones; only the four header fields restored
// below survive.
void Tdm_MERLEG::UpdateSchemaToMerleg(int AMerlegID)
{
  FController->ExecSQL(Sql(QStringLiteral("Merleg\\UpdateSchemaToMerleg")), {QStringLiteral("MERLEG_ID")},
                       {Variant(AMerlegID)});
  if (FMerleg.ID == AMerlegID) {
    const TMerleg kept = FMerleg;
    Open(AMerlegID);
    // The period, rounding and remark being edited stay.
    FMerleg.Kezdete = kept.Kezdete;
    FMerleg.Vege = kept.Vege;
    FMerleg.Kerekites = kept.Kerekites;
    FMerleg.Megjegyzes = kept.Megjegyzes;
    // Open has cleared the flag, but the restored header fields may differ from the stored ones.
    FModified = true;
  }
  if (SendEvent)
    SendEvent(QStringLiteral("MERLEGSOROK"));
}

// The name under which a line's value is known in formulas: its ID without one closing point, so
// "A.I." becomes "A.I". Empty for an index outside the list or a line without ID, and such a line
// gets no variable.
QString Tdm_MERLEG::LineID(int AIndex) const
{
  if (AIndex < 0 || AIndex >= int(FSorok.size()))
    return QString();
  QString id = FSorok[size_t(AIndex)].Azonosito.trimmed();
  if (id.endsWith(u'.'))
    id.chop(1);
  return id;
}

// Registers every line ID with the value 0 before calculating, so a formula naming a line not yet
// calculated finds a variable. Clearing first removes the names of the statement calculated
// before. Lines sharing an ID share one variable.
void Tdm_MERLEG::PrepareForCalc()
{
  expr_MERLEG->Variables().Clear();
  for (int i = 0; i < int(FSorok.size()); ++i) {
    const QString id = LineID(i);
    if (id.isEmpty() || expr_MERLEG->Variables().IsVariable(id))
      continue;
    zef::TzefExpressionVariable *v = expr_MERLEG->Variables().Add();
    v->Name = id;
    v->Value = 0.0;
  }
}

// Only stores the dates. The figures stay as they were until the next calculation, which notices
// the new period and reloads the work table.
void Tdm_MERLEG::SetPeriod(const QDate &AKezdete, const QDate &AVege)
{
  FModified = FModified || AKezdete != FMerleg.Kezdete || AVege != FMerleg.Vege;
  FMerleg.Kezdete = AKezdete;
  FMerleg.Vege = AVege;
}

// Account balances are scaled while formulas are evaluated, so a new rounding shows only after a
// recalculation.
void Tdm_MERLEG::SetKerekites(int AKerekites)
{
  FModified = FModified || AKerekites != FMerleg.Kerekites;
  FMerleg.Kerekites = AKerekites;
}

void Tdm_MERLEG::SetMegjegyzes(const QString &AText)
{
  FModified = FModified || AText != FMerleg.Megjegyzes;
  FMerleg.Megjegyzes = AText;
}

// Calculates everything afresh, which also discards figures entered by hand. IsLoading is put back
// to its earlier value even when a formula throws, otherwise SetTargyevMod would stop
// recalculating.
void Tdm_MERLEG::Recalculate()
{
  const bool was = IsLoading;
  IsLoading = true;
  FModified = FModified || FMerleg.ID != 0;
  try {
    CalculateData(false);
  } catch (...) {
    IsLoading = was;
    throw;
  }
  IsLoading = was;
}

// The period is passed to the database only here. GetEgyenleg sends no dates, so its balances rely
// on this having run for the statement's current period.
void Tdm_MERLEG::PreloadWorkTable()
{
  FController->ExecSQL(Sql(QStringLiteral("Merleg\\PreloadMerleg")),
                       {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("KEZDETE"),
                        QStringLiteral("VEGE")},
                       {Variant(CegID), Variant(UzletievID), D(FMerleg.Kezdete), D(FMerleg.Vege)});
}

// Calculates the lines in memory. With AModified false each line's computed and modified figure
// are both set anew, and a line without formula becomes 0. With AModified true, as after a typed
// figure, the computed figure (Targyev) is left alone and only modified figures change.
void Tdm_MERLEG::CalculateData(bool AModified)
{
  if (!FMerleg.ID)
    return;
  // Loading is skipped while the period is the same, so typing one figure after another does not
  // refill the work table.
  if (FMerleg.Kezdete != FKezdete || FMerleg.Vege != FVege) {
    FKezdete = FMerleg.Kezdete;
    FVege = FMerleg.Vege;
    PreloadWorkTable();
  }
  // The stored level count may be lower than the deepest line, and the loop below would then miss
  // lines.
  int maxLevel = FMerleg.MaxLevel;
  for (const TMerlegSor &s : FSorok)
    maxLevel = std::max(maxLevel, s.Szint);
  // Lower levels come first because their results are put into variables that formulas of higher
  // levels read. Within a level the list order decides, so a formula sees new values only of lines
  // before it.
  for (int level = 0; level <= maxLevel; ++level) {
    for (int i = 0; i < int(FSorok.size()); ++i) {
      TMerlegSor &row = FSorok[size_t(i)];
      if (row.Szint != level)
        continue;
      double v = AModified && row.TargyevMod ? row.TargyevMod->ToDouble() : 0.0;
      const bool hasFormula = !row.Keplet.isEmpty();
      if (hasFormula || !AModified) {
        // A figure typed on level 0 or 1 wins over the formula and v keeps it; on deeper levels
        // the formula is evaluated regardless. If a level 1 line computed as 100 is overtyped with
        // 120, a level 2 formula using it works with 120.
        if (hasFormula && (level > 1 || !AModified || !row.KezzelMegadva))
          v = expr_MERLEG->Evaluate(row.Keplet);
        const Currency stored = Currency::FromDouble(v);
        if (!AModified) {
          row.Targyev = stored;
          row.KezzelMegadva = false;
        }
        row.TargyevMod = stored;
        // The variable gets the value as stored in Currency, not the raw double, so totals add up
        // from the same figures the lines show.
        v = stored.ToDouble();
      }
      const QString id = LineID(i);
      if (id.isEmpty())
        continue;
      // PrepareForCalc normally created the variable; adding it here covers a calculation started
      // without it. With a duplicate ID the line calculated last sets the value.
      zef::TzefExpressionVariable *var = expr_MERLEG->Variables().GetVariable(id);
      if (!var) {
        var = expr_MERLEG->Variables().Add();
        var->Name = id;
      }
      var->Value = v;
    }
  }
}

// Rounds a balance with Kerekit and expresses it in units of a power of ten. The divisor uses the
// absolute value, so 3 and -3 both divide by 1000: a rounded 1235000 becomes 1235. Zero rounding
// returns the amount untouched, decimals included.
double Tdm_MERLEG::ScaleAccountValue(double AValue, int AKerekites)
{
  if (AValue == 0.0 || AKerekites == 0)
    return AValue;
  const long double rounded = Kerekit(AKerekites, kmHalfUp, AValue);
  return double(std::trunc(rounded / std::pow(10.0L, std::abs(AKerekites))));
}

// Resolves the account terms of a formula: "381" is the signed balance of that account, "T381" its
// debit and "K381" its credit total, in either letter case. For other text it returns false and
// leaves AValue alone. Scaling is applied to each term, so a sum adds rounded figures.
bool Tdm_MERLEG::TransformValue(const QString &AValueStr, double &AValue)
{
  const QString token = AValueStr.trimmed();
  if (token.isEmpty())
    return false;
  if (IsInt32(token)) {
    AValue = GetEgyenleg(token, u'E');
  } else if (token.size() >= 2 && (token.at(0).toUpper() == u'T' || token.at(0).toUpper() == u'K') &&
             IsInt32(token.mid(1))) {
    AValue = GetEgyenleg(token.mid(1), token.at(0).toUpper());
  } else {
    return false;
  }
  AValue = ScaleAccountValue(AValue, FMerleg.Kerekites);
  return true;
}

// Debit total for type T, credit total for K, signed balance for E; a missing row or null total
// counts as zero. With debit 200 and credit 500, account 454 gives 300 for E, account 381 gives
// -300, and an account of class 6 gives -700.
double Tdm_MERLEG::GetEgyenleg(const QString &AFkvsz, QChar AType)
{
  const QString fkvsz = AFkvsz.trimmed();
  if (fkvsz.isEmpty())
    return 0.0;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
    Sql(QStringLiteral("Merleg\\Egyenleg")),
    {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("FOKONYVISZAMLA")},
    {Variant(CegID), Variant(UzletievID), Variant(fkvsz)});
  Currency t, k;
  if (!ds->IsEmpty()) {
    if (!ds->FieldByName(QStringLiteral("T_EGYENLEG")).IsNull())
      t = ds->FieldByName(QStringLiteral("T_EGYENLEG")).AsCurrency();
    if (!ds->FieldByName(QStringLiteral("K_EGYENLEG")).IsNull())
      k = ds->FieldByName(QStringLiteral("K_EGYENLEG")).AsCurrency();
  }
  switch (AType.toUpper().unicode()) {
  case u'T': return t.ToDouble();
  case u'K': return k.ToDouble();
  case u'E': {
    // Classes 1, 2, 3, 5 and 8 debit less credit, 4 and 9 credit less debit; the other
    // classes (0, 6, 7) take both totals with the sign -1, as the value handler signs them.
    const QChar cls = fkvsz.at(0);
    if (cls == u'4' || cls == u'9')
      return (k - t).ToDouble();
    if (cls == u'1' || cls == u'2' || cls == u'3' || cls == u'5' || cls == u'8')
      return (t - k).ToDouble();
    return (-(t + k)).ToDouble();
  }
  default: return 0.0;
  }
}

// Takes a figure typed for a line of level 0 or 1 and recalculates the lines that depend on it;
// deeper levels are computed only and are ignored. A changed value marks the line as entered by
// hand, which protects it from its formula until it is emptied or Recalculate runs.
void Tdm_MERLEG::SetTargyevMod(int AIndex, std::optional<Currency> AValue)
{
  if (AIndex < 0 || AIndex >= int(FSorok.size()))
    return;
  TMerlegSor &row = FSorok[size_t(AIndex)];
  if (row.Szint > 1)
    return;
  if (AValue != row.TargyevMod && !IsLoading)
    row.KezzelMegadva = true;
  // Both comparisons with the old figure must come before the assignment.
  FModified = FModified || AValue != row.TargyevMod;
  row.TargyevMod = AValue;
  // An emptied figure takes the computed one again.
  if (!row.TargyevMod) {
    // With the mark removed, CalculateData evaluates the line's formula again, if it has one;
    // otherwise the computed figure copied here stays.
    row.TargyevMod = row.Targyev;
    row.KezzelMegadva = false;
  }
  // While a calculation is running the value is only stored; starting another one from here would
  // nest them.
  if (IsLoading)
    return;
  IsLoading = true;
  try {
    CalculateData(true);
  } catch (...) {
    IsLoading = false;
    throw;
  }
  IsLoading = false;
}

// Writes the header and every line through the one transaction. Does nothing without a statement
// and throws for a closed one.
void Tdm_MERLEG::Save()
{
  if (!FMerleg.ID)
    return;
  if (FMerleg.Closed())
    ZEF_RAISE(EORVENAException, QStringLiteral("A lezárt beszámoló nem módosítható!"));
  const auto none = zef::TzefTransactionEnd::deNone;
  zef::TzefTransaction *tr = tr_MERLEG.get();
  LedgerInTransaction(*FController, tr, [&] {
    FController->ExecSQL(QStringLiteral("update MERLEGEK set KEZDETE = :KEZDETE, VEGE = :VEGE, KEREKITES = :KEREKITES, "
                                        "MEGJEGYZES = :MEGJ where MERLEG_ID = :ID and LEZARVA is null"),
                         {QStringLiteral("KEZDETE"), QStringLiteral("VEGE"), QStringLiteral("KEREKITES"),
                          QStringLiteral("MEGJ"), QStringLiteral("ID")},
                         {D(FMerleg.Kezdete), D(FMerleg.Vege), Variant(int16_t(FMerleg.Kerekites)),
                          FMerleg.Megjegyzes.isEmpty() ? Variant::Null() : Variant(FMerleg.Megjegyzes),
                          Variant(FMerleg.ID)},
                         tr, none);
    for (const TMerlegSor &s : FSorok)
      FController->ExecSQL(QStringLiteral("update MERLEGSOROK set KEZZELMEGADVA = :KEZ, ELOZOEV = :EE, ELOZOEVMOD = :EEM, "
                                          "TARGYEV = :TE, TARGYEVMOD = :TEM where MERLEGSOR_ID = :ID"),
                           {QStringLiteral("KEZ"), QStringLiteral("EE"), QStringLiteral("EEM"), QStringLiteral("TE"),
                            QStringLiteral("TEM"), QStringLiteral("ID")},
                           {Variant(int16_t(s.KezzelMegadva ? 1 : 0)), MoneyOrNull(s.Elozoev), MoneyOrNull(s.ElozoevMod),
                            MoneyOrNull(s.Targyev), MoneyOrNull(s.TargyevMod), Variant(s.ID)},
                           tr, none);
  });
  // Reached only when the writes did not throw, so a failed save leaves the statement marked as
  // modified and sends no events.
  FModified = false;
  if (SendEvent) {
    SendEvent(QStringLiteral("MERLEGEK"));
    SendEvent(QStringLiteral("MERLEGSOROK"));
  }
}

void Tdm_MERLEG::Delete(int AMerlegID)
{
  FController->ExecSQL(QStringLiteral("delete from MERLEGEK where MERLEG_ID = :ID and LEZARVA is null"),
                       {QStringLiteral("ID")}, {Variant(AMerlegID)});
  if (FMerleg.ID == AMerlegID) {
    FMerleg = TMerleg();
    FSorok.clear();
  }
  if (SendEvent)
    SendEvent(QStringLiteral("MERLEGEK"));
}

// True when the period contains the whole business year; a longer period counts too. For a year
// from 1 January to 31 December, a period ending on 30 November gives false. False as well when
// the year is not found.
bool Tdm_MERLEG::CoversBusinessYear()
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Uzletiev\\uzletiev_by_uzletievID")),
                                                      {QStringLiteral("UZLETIEV_ID")}, {Variant(UzletievID)});
  if (ds->IsEmpty())
    return false;
  const QDate kezdete = ToDate(ds->FieldByName(QStringLiteral("KEZDETE")));
  const QDate vege = ToDate(ds->FieldByName(QStringLiteral("VEGE")));
  return FMerleg.Kezdete <= kezdete && FMerleg.Vege >= vege;
}

// Asks for a statement of the same kind as the one in memory (EREDMENY) in the current year; 0
// when there is none.
int Tdm_MERLEG::FirstFullMerleg()
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Merleg\\GetFirstFullMerleg")),
                                                      {QStringLiteral("UZLETIEV_ID"), QStringLiteral("EREDMENY")},
                                                      {Variant(UzletievID), Variant(int16_t(FMerleg.Eredmeny ? 1 : 0))});
  return ds->IsEmpty() || ds->Fields(0).IsNull() ? 0 : ds->Fields(0).AsInteger();
}

// Saves first, so pending edits are stored before closing and an already closed statement throws
// here. Reopening afterwards brings the closing data into memory.
void Tdm_MERLEG::Close(bool AIsNyito)
{
  Save();
  FController->ExecSQL(Sql(QStringLiteral("Merleg\\CloseMerleg")),
                       {QStringLiteral("MERLEG_ID"), QStringLiteral("USER_ID"), QStringLiteral("NYITO")},
                       {Variant(FMerleg.ID), Variant(UserID), Variant(int16_t(AIsNyito ? 1 : 0))});
  Open(FMerleg.ID);
  if (SendEvent)
    SendEvent(QStringLiteral("MERLEGEK"));
}

// Compares the modified figures of the lines FOSSZ and EOSSZ. A missing line or an empty figure
// counts as zero.
bool Tdm_MERLEG::EszkozForrasEgyezik() const
{
  auto total = [this](const char *AAzon) {
    for (const TMerlegSor &s : FSorok)
      if (s.Azonosito.compare(QString::fromLatin1(AAzon), Qt::CaseInsensitive) == 0)
        return s.TargyevMod.value_or(Currency());
    return Currency();
  };
  return total("FOSSZ") == total("EOSSZ");
}

// The report receives only the statement's ID, not the lines held in memory.
bool Tdm_MERLEG::Print(bool AModal)
{
  TRegisterReportRequest r;
  r.Name = QStringLiteral("MERLEG_FK");
  r.Mode = AModal ? 1 : TRegisterReport::rmBrowse; // rmFloat when modal
  r.Caption = FMerleg.SablonMegnev;
  r.Variables = {{QStringLiteral("IN_MERLEG_ID"), Variant(FMerleg.ID)}};
  return TRegisterReport::ShowReportDirect(r);
}

QString Tdm_MERLEG::BeszameoloTypeStr() const
{
  return FMerleg.Eredmeny ? QStringLiteral("Eredmény") : QStringLiteral("Mérleg");
}

// The word is put in lower case with its Hungarian article for use inside a sentence, as in "a
// mérleg" or "az eredmény".
QString Tdm_MERLEG::BeszameoloTypeStrAz() const
{
  const QString word = BeszameoloTypeStr().toLower();
  return zef::HungarianArticle(word) + u' ' + word;
}
