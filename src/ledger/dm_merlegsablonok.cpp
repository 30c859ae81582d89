/*
 * Keeps one template's rows in memory while they are edited and writes the changed ones back
 * together. PrepareEdit loads the rows and forgets earlier changes; the row operations then alter
 * FEditSorok and note a status per row id in FUpdates. StoreData runs the formula check, turns the
 * noted statuses into SQL in one transaction and reloads the rows. FCheckInfo is an index derived
 * from the rows, so a change to them has to be followed by RebuildCheckInfo, or the uniqueness and
 * formula checks judge old data. Listing, copying and deleting templates go to the database and
 * leave the editing state alone.
 */
#include "dm_merlegsablonok.h"

#include "ledgersql.h"

#include "shell/shellsql.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <algorithm>

using zef::Variant;

namespace {

QString Sql(const QString &AName) { return LedgerNamedSql(AName); }

// Does not return, so the checks below need no else branch after calling it.
[[noreturn]] void Fail(const QString &AText) { ZEF_RAISE(EORVENAException, AText); }

// The text must fit an int: "311" passes, while "99999999999" is beyond the int range and counts
// as no integer.
bool IsInteger(const QString &AText)
{
  if (AText.isEmpty())
    return false;
  bool ok = false;
  AText.toInt(&ok);
  return ok;
}

bool IsOperator(QChar AChar)
{
  return AChar == u'+' || AChar == u'-' || AChar == u'*' || AChar == u'/';
}

// The one spelling used both to fill and to search FCheckInfo: " a1" and "A1" both become "A1",
// which makes identifiers unique regardless of case.
QString Key(const QString &AAzonosito) { return AAzonosito.trimmed().toUpper(); }

// Empty text is stored as SQL null; text made of blanks is not empty and is stored as it stands.
Variant TextOrNull(const QString &AText) { return AText.isEmpty() ? Variant::Null() : Variant(AText); }

} // namespace

// The controller is borrowed and has to outlive this object. CopySchema and StoreData share the
// one transaction object created here.
Tdm_MERLEGSABLONOK::Tdm_MERLEGSABLONOK(zef::TzefDatabaseController *AController)
    : FController(AController), tr_SABLONOK(AController->CreateTransaction(QStringLiteral("tr_SABLONOK")))
{
}

// Defined here because the header only forward-declares TzefTransaction, and the unique_ptr needs
// the complete type to destroy it.
Tdm_MERLEGSABLONOK::~Tdm_MERLEGSABLONOK() = default;

// ---- the formula language ----

bool Tdm_MERLEGSABLONOK::IsFkvsz(const QString &AData)
{
  const QString s = AData.trimmed();
  if (IsInteger(s))
    return true;
  // Guards at(0) below against empty text. "T311" and "k911" go on to the integer test of the part
  // after the letter; "TA1" fails there.
  if (s.size() < 2)
    return false;
  const QChar c = s.at(0).toUpper();
  return (c == u'T' || c == u'K') && IsInteger(s.mid(1));
}

// Empty text passes: a missing identifier is found by FirstIncompleteRow, not here.
void Tdm_MERLEGSABLONOK::CheckAzonositoChars(const QString &AAzonosito)
{
  const QString s = AAzonosito.trimmed();
  if (s.isEmpty())
    return;
  for (const QChar c : s)
    if (!(c == u'$' || c == u'.' || c.isDigit() || c.isLetter()))
      Fail(QStringLiteral("Az azonosító csak betűket vagy számokat tartalmazhat!"));
  // CheckAll tests for an account before it looks for a row, so a row named "T311" could not be
  // reached from a formula.
  if (IsFkvsz(s))
    Fail(QStringLiteral("Az azonosító nem tartalmazhat csak számokat, illetve az első betű nem lehet \"T\" vagy \"K\" "
                        "és a többi szám (pld: T311, K911)!"));
}

// Looks at the characters and the two ends only. "A1++A2" passes here and is reported by CheckAll,
// which finds the empty operand between the signs.
void Tdm_MERLEGSABLONOK::CheckKeplet(const QString &AKeplet)
{
  const QString s = AKeplet.trimmed();
  if (s.isEmpty())
    return;
  for (const QChar c : s)
    if (!(c == u' ' || c == u'$' || IsOperator(c) || c == u'.' || c.isDigit() || c.isLetter()))
      Fail(QStringLiteral("A képlet csak betűket vagy számokat, illetve matematikai jeleket tartalmazhat!"));
  if (IsOperator(s.front()) || (s.size() >= 2 && IsOperator(s.back())))
    Fail(QStringLiteral("A képlet nem kezdődhet vagy végződhet matematikai művelettel!"));
}

// ---- the list ----

std::vector<TMerlegSablon> Tdm_MERLEGSABLONOK::Sablonok()
{
  std::vector<TMerlegSablon> r;
  zef::TzefDataSetPtr ds =
    FController->ExecSQLResult(Sql(QStringLiteral("Merleg\\sablonok_sel")), {QStringLiteral("CEG_ID")}, {Variant(CegID)});
  for (ds->First(); !ds->Eof(); ds->Next())
    r.push_back(SablonFromRow(*ds));
  return r;
}

TMerlegSablon Tdm_MERLEGSABLONOK::SablonFromRow(const zef::TzefDataSet &ADataSet)
{
  auto f = [&](const char *AName) -> const zef::TzefField & { return ADataSet.FieldByName(QString::fromLatin1(AName)); };
  TMerlegSablon s;
  s.ID = f("MERLEGSABLON_ID").AsInteger();
  // The type and the firm stay Variants so that a null from the database is kept; an int would
  // turn it into a number.
  s.TipusID = f("MERLEGSABLONTIPUS_ID").Value();
  s.TipusMegnev = f("MERLEGSABLONTIPUS_MEGNEV").AsString();
  s.CegID = f("CEG_ID").Value();
  s.Megnev = f("MERLEGSABLON_MEGNEV").AsString();
  s.Megjegyzes = f("MEGJEGYZES").AsString();
  s.Eredmeny = f("EREDMENY").AsInteger() == 1;
  s.VerID = f("MERLEGSABLONVER_ID").AsInteger();
  s.UsedCount = f("USEDCOUNT").AsInteger();
  s.System = f("SYSTEM").AsInteger() == 1;
  s.MaxLevel = f("MAXLEVEL").AsInteger();
  return s;
}

// InsertRow and the swaps treat a row's place in this vector as its ORDERNO order, so the query
// has to deliver the rows in that order.
std::vector<TMerlegSablonSor> Tdm_MERLEGSABLONOK::Sorok(int ASablonID)
{
  std::vector<TMerlegSablonSor> r;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Merleg\\sablonsorok_sel")),
                                                      {QStringLiteral("MERLEGSABLON_ID")}, {Variant(ASablonID)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TMerlegSablonSor s;
    s.ID = ds->FieldByName(QStringLiteral("MERLEGSABLONSOR_ID")).AsInteger();
    s.SablonID = ASablonID;
    s.Azonosito = ds->FieldByName(QStringLiteral("AZONOSITO")).AsString().trimmed();
    s.Sorszam = ds->FieldByName(QStringLiteral("SORSZAM")).AsString();
    s.Szint = ds->FieldByName(QStringLiteral("SZINT")).AsInteger();
    s.Megnev = ds->FieldByName(QStringLiteral("MERLEGSOR_MEGNEV")).AsString();
    s.Keplet = ds->FieldByName(QStringLiteral("KEPLET")).AsString();
    s.OrderNo = ds->FieldByName(QStringLiteral("ORDERNO")).AsInteger();
    r.push_back(s);
  }
  return r;
}

int Tdm_MERLEGSABLONOK::CopySchema(int ASchemaID)
{
  int id = 0;
  LedgerInTransaction(*FController, tr_SABLONOK.get(), [&] {
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(QStringLiteral("Merleg\\CopySchema")),
                                                        {QStringLiteral("CEG_ID"), QStringLiteral("MERLEGSABLON_ID")},
                                                        {Variant(CegID), Variant(ASchemaID)}, tr_SABLONOK.get());
    // An empty result or a null first field leaves the id 0, and then no event is sent.
    if (!ds->IsEmpty() && !ds->Fields(0).IsNull())
      id = ds->Fields(0).AsInteger();
  });
  if (id && SendEvent) {
    SendEvent(QStringLiteral("MERLEGSABLONOK"));
    SendEvent(QStringLiteral("MERLEGSABLONSOROK"));
  }
  return id;
}

void Tdm_MERLEGSABLONOK::DeleteSablon(int ASablonID)
{
  // The row is flagged, not removed. The condition on CEG_ID keeps system templates out: for such
  // an id the update matches nothing and raises no error.
  FController->ExecSQL(QStringLiteral("update MERLEGSABLONOK set TOROLT = 1 where MERLEGSABLON_ID = :ID and CEG_ID is not null"),
                       {QStringLiteral("ID")}, {Variant(ASablonID)});
  if (SendEvent)
    SendEvent(QStringLiteral("MERLEGSABLONOK"));
}

// StoreData takes a new version for each save that passes its checks, and
// Tdm_MERLEG::VersionChanged compares versions to see that a statement was built from other rows.
int Tdm_MERLEGSABLONOK::GetNextVerID() { return int(FController->GetNextGeneratorValue(QStringLiteral("GEN_MERLEGSABLONVER_ID"))); }

// ---- editing ----

void Tdm_MERLEGSABLONOK::PrepareEdit(int ASablonID)
{
  FSablonID = ASablonID;
  // Unsaved changes of the template edited before are dropped here without a question; a caller
  // that cares asks Modified first.
  FUpdates.clear();
  FEditSorok = Sorok(ASablonID);
  RebuildCheckInfo();
}

// Rebuilt in full, since one insertion can move the OrderNo of many rows and the index holds
// copies. Rows without an identifier are left out because no formula can name them.
void Tdm_MERLEGSABLONOK::RebuildCheckInfo()
{
  FCheckInfo.clear();
  for (const TMerlegSablonSor &s : FEditSorok) {
    if (s.Azonosito.trimmed().isEmpty())
      continue;
    FCheckInfo.insert(Key(s.Azonosito), TSorInfo{s.ID, s.Sorszam, s.Megnev, s.Szint, s.OrderNo, s.Keplet});
  }
}

int Tdm_MERLEGSABLONOK::InsertRow(int AIndex)
{
  // An index equal to the row count appends; a negative one inserts at the front.
  AIndex = std::clamp(AIndex, 0, int(FEditSorok.size()));
  // The new row takes the focused row's place; that row and the ones after it move down.
  const int order = AIndex < int(FEditSorok.size()) ? FEditSorok[size_t(AIndex)].OrderNo
                                                    : (FEditSorok.empty() ? 1 : FEditSorok.back().OrderNo + 1);
  // With order numbers 1, 2, 3 and AIndex 1 the new row gets 2 and the old second and third rows
  // become 3 and 4.
  for (size_t i = size_t(AIndex); i < FEditSorok.size(); ++i) {
    ++FEditSorok[i].OrderNo;
    // A status already noted is kept: a row inserted in this session must stay usInserted, or
    // StoreData would try to update a row the table does not have yet.
    if (!FUpdates.count(FEditSorok[i].ID))
      FUpdates[FEditSorok[i].ID] = TUpdateStatus::usModified;
  }
  TMerlegSablonSor s;
  // The id is drawn now, before anything is stored, because FUpdates and the uniqueness check tell
  // rows apart by it.
  s.ID = int(FController->GetNextGeneratorValue(QStringLiteral("GEN_MERLEGSABLONSOR_ID")));
  s.SablonID = FSablonID;
  s.OrderNo = order;
  FEditSorok.insert(FEditSorok.begin() + AIndex, s);
  FUpdates[s.ID] = TUpdateStatus::usInserted;
  RebuildCheckInfo();
  return AIndex;
}

void Tdm_MERLEGSABLONOK::PostRow(int AIndex, const TMerlegSablonSor &AValues)
{
  if (AIndex < 0 || AIndex >= int(FEditSorok.size()))
    return;
  TMerlegSablonSor &row = FEditSorok[size_t(AIndex)];
  const QString azon = AValues.Azonosito.trimmed();
  // The checks come before the first assignment, so a refused value raises and leaves the row as
  // it was.
  CheckAzonositoChars(azon);
  if (!azon.isEmpty()) {
    auto it = FCheckInfo.constFind(Key(azon));
    // The row's own entry is excused, so posting it again with an unchanged identifier is no
    // duplicate.
    if (it != FCheckInfo.constEnd() && it->SorID != row.ID)
      Fail(QStringLiteral("Ez az azonosító \"%1\" már létezik, válasszon másikat!").arg(azon));
  }
  CheckKeplet(AValues.Keplet);
  // Identifier, serial and name belong to level-0 rows; summary rows keep theirs.
  if (row.Szint == 0) {
    row.Azonosito = azon;
    row.Sorszam = AValues.Sorszam.trimmed();
    row.Megnev = AValues.Megnev;
  }
  // The formula can be changed at every level, unlike the three fields above.
  row.Keplet = AValues.Keplet.trimmed();
  if (!FUpdates.count(row.ID))
    FUpdates[row.ID] = TUpdateStatus::usModified;
  RebuildCheckInfo();
}

void Tdm_MERLEGSABLONOK::DeleteRow(int AIndex)
{
  if (AIndex < 0 || AIndex >= int(FEditSorok.size()))
    return;
  const TMerlegSablonSor &row = FEditSorok[size_t(AIndex)];
  if (row.Szint > 0)
    Fail(QStringLiteral("Az összesítő sorok nem törölhetőek!"));
  auto it = FUpdates.find(row.ID);
  // A row inserted in this session is not in the table yet, so forgetting its mark is enough; a
  // stored row needs a delete statement at StoreData.
  if (it != FUpdates.end() && it->second == TUpdateStatus::usInserted)
    FUpdates.erase(it);
  else
    FUpdates[row.ID] = TUpdateStatus::usDeleted;
  // Erased last, because row refers into the vector and its ID is read above. The other rows keep
  // their numbers: after deleting 2 from 1, 2, 3 the order 1, 3 still holds.
  FEditSorok.erase(FEditSorok.begin() + AIndex);
  RebuildCheckInfo();
}

int Tdm_MERLEGSABLONOK::SwapRecordsUp(int AIndex)
{
  if (AIndex <= 0 || AIndex >= int(FEditSorok.size()) || FEditSorok[size_t(AIndex)].Szint != 0)
    return AIndex;
  TMerlegSablonSor &a = FEditSorok[size_t(AIndex)], &b = FEditSorok[size_t(AIndex - 1)];
  // The numbers are exchanged first and the rows afterwards, so each position keeps its number:
  // A(4), B(5) becomes B(4), A(5). Doing one without the other would break the match between
  // vector order and OrderNo.
  std::swap(a.OrderNo, b.OrderNo);
  for (const int id : {a.ID, b.ID})
    if (!FUpdates.count(id))
      FUpdates[id] = TUpdateStatus::usModified;
  std::swap(a, b);
  RebuildCheckInfo();
  return AIndex - 1;
}

int Tdm_MERLEGSABLONOK::SwapRecordsDown(int AIndex)
{
  if (AIndex < 0 || AIndex + 1 >= int(FEditSorok.size()) || FEditSorok[size_t(AIndex)].Szint != 0)
    return AIndex;
  // Moving down is done by lifting the following row, so that row must be of level 0 too. A result
  // of AIndex from the lift means that the exchange took place.
  return SwapRecordsUp(AIndex + 1) == AIndex ? AIndex + 1 : AIndex;
}

// StoreData does not consult this; a caller that insists on complete rows asks before storing.
int Tdm_MERLEGSABLONOK::FirstIncompleteRow() const
{
  for (size_t i = 0; i < FEditSorok.size(); ++i)
    if (FEditSorok[i].Azonosito.trimmed().isEmpty() || FEditSorok[i].Megnev.trimmed().isEmpty())
      return int(i);
  return -1;
}

// Reports one entry per faulty operand, so a row can appear several times. Rows without an
// identifier or a formula are passed over.
bool Tdm_MERLEGSABLONOK::CheckAll(std::vector<TErrorInfo> &AErrors) const
{
  AErrors.clear();
  for (const TMerlegSablonSor &row : FEditSorok) {
    if (row.Azonosito.trimmed().isEmpty())
      continue;
    const QString keplet = row.Keplet.trimmed();
    if (keplet.isEmpty())
      continue;
    auto error = [&](const QString &AText) {
      AErrors.push_back(TErrorInfo{row.Azonosito, row.Sorszam, row.Megnev, row.Keplet, AText});
    };
    // The formula is cut at its operators: "311+T454-A1" gives "311", "T454" and "A1". An operator
    // with nothing on one side leaves an empty piece.
    QStringList pieces;
    QString piece;
    for (const QChar c : keplet) {
      if (IsOperator(c)) {
        pieces << piece;
        piece.clear();
      } else {
        piece += c;
      }
    }
    // The last operand has no operator after it, so it is added once the loop has ended.
    pieces << piece;
    for (QString p : pieces) {
      // Parentheses are blanked so that "(A1" is looked up as "A1".
      p.replace(u'(', u' ').replace(u')', u' ');
      p = p.trimmed();
      if (p.isEmpty()) {
        error(QStringLiteral("A matematikai művelet egyik oldala hiányzik!"));
        continue;
      }
      // Constants and accounts do not depend on other rows. Whether the account exists in a chart
      // is not tested here.
      if (p.contains(u'.') || IsFkvsz(p))
        continue;
      // For a row of level 1 and order 5, a level 2 operand is refused, and so is a level 1
      // operand of order 7, as neither has its value yet. A level 0 operand is accepted wherever
      // it stands.
      auto it = FCheckInfo.constFind(Key(p));
      if (it == FCheckInfo.constEnd())
        error(QStringLiteral("A(z) \"%1\" azonosító nem létezik!").arg(p));
      else if (it->Level > row.Szint)
        error(QStringLiteral("A(z) \"%1\" azonosító felsőbb szintre mutat, ezért nem lehet a számolás során "
                             "kiértékelni!")
                .arg(p));
      else if (it->Level == row.Szint && it->OrderNo > row.OrderNo)
        error(QStringLiteral("A(z) \"%1\" azonosító a sorban hátrább szerepel, ezért nem lehet a számolás során "
                             "kiértékelni!")
                .arg(p));
    }
  }
  return AErrors.empty();
}

// Formula errors give false and fill AErrors; an empty name or a database error raises instead.
// When the check passes, AErrors is left untouched.
bool Tdm_MERLEGSABLONOK::StoreData(const QString &AMegnev, const QString &AMegjegyzes, std::vector<TErrorInfo> *AErrors)
{
  std::vector<TErrorInfo> errors;
  if (!CheckAll(errors)) {
    if (AErrors)
      *AErrors = errors;
    return false;
  }
  if (AMegnev.trimmed().isEmpty())
    Fail(QStringLiteral("A sablon megnevezését kötelező megadni!"));
  // The statements run with deNone so that none of them ends the shared transaction.
  const auto none = zef::TzefTransactionEnd::deNone;
  zef::TzefTransaction *tr = tr_SABLONOK.get();
  LedgerInTransaction(*FController, tr, [&] {
    FController->ExecSQL(QStringLiteral("update MERLEGSABLONOK set MERLEGSABLON_MEGNEV = :NEV, MEGJEGYZES = :MEGJ, "
                                        "MERLEGSABLONVER_ID = :VER where MERLEGSABLON_ID = :ID"),
                         {QStringLiteral("NEV"), QStringLiteral("MEGJ"), QStringLiteral("VER"), QStringLiteral("ID")},
                         {Variant(AMegnev.trimmed()), TextOrNull(AMegjegyzes), Variant(GetNextVerID()), Variant(FSablonID)},
                         tr, none);
    const QStringList names = {QStringLiteral("ID"),     QStringLiteral("SABLON"), QStringLiteral("AZON"),
                               QStringLiteral("SORSZAM"), QStringLiteral("SZINT"),  QStringLiteral("NEV"),
                               QStringLiteral("KEPLET"), QStringLiteral("ORDERNO")};
    // The values follow the order of names above, so the two lists have to be changed together.
    // Level and order number are narrowed to 16 bits, which limits both to 32767.
    auto values = [](const TMerlegSablonSor &s) {
      return QList<Variant>{Variant(s.ID),        Variant(s.SablonID), Variant(s.Azonosito),
                            TextOrNull(s.Sorszam), Variant(int16_t(s.Szint)), Variant(s.Megnev),
                            TextOrNull(s.Keplet),  Variant(int16_t(s.OrderNo))};
    };
    auto inMemory = [this](int AID) -> const TMerlegSablonSor * {
      for (const TMerlegSablonSor &s : FEditSorok)
        if (s.ID == AID)
          return &s;
      return nullptr;
    };
    // The map is sorted by row id, so the statements run in that order and not in the rows' order.
    for (const auto &[id, status] : FUpdates) {
      if (status == TUpdateStatus::usDeleted) {
        FController->ExecSQL(QStringLiteral("delete from MERLEGSABLONSOROK where MERLEGSABLONSOR_ID = :ID"),
                             {QStringLiteral("ID")}, {Variant(id)}, tr, none);
      } else if (const TMerlegSablonSor *s = inMemory(id)) {
        const QString sql = status == TUpdateStatus::usInserted
                              ? QStringLiteral("insert into MERLEGSABLONSOROK (MERLEGSABLONSOR_ID, MERLEGSABLON_ID, AZONOSITO, "
                                               "SORSZAM, SZINT, MERLEGSOR_MEGNEV, KEPLET, ORDERNO) values (:ID, :SABLON, "
                                               ":AZON, :SORSZAM, :SZINT, :NEV, :KEPLET, :ORDERNO)")
                              : QStringLiteral("update MERLEGSABLONSOROK set MERLEGSABLON_ID = :SABLON, AZONOSITO = :AZON, "
                                               "SORSZAM = :SORSZAM, SZINT = :SZINT, MERLEGSOR_MEGNEV = :NEV, KEPLET = :KEPLET, "
                                               "ORDERNO = :ORDERNO where MERLEGSABLONSOR_ID = :ID");
        FController->ExecSQL(sql, names, values(*s), tr, none);
      }
    }
  });
  // Reached only when the transaction's work did not raise, so after a failure the changes are
  // still noted and the save can be tried again.
  FUpdates.clear();
  FEditSorok = Sorok(FSablonID);
  RebuildCheckInfo();
  if (SendEvent) {
    SendEvent(QStringLiteral("MERLEGSABLONOK"));
    SendEvent(QStringLiteral("MERLEGSABLONSOROK"));
  }
  return true;
}

QByteArray Tdm_MERLEGSABLONOK::ErrorListCsv(const std::vector<TErrorInfo> &AErrors)
{
  QStringList lines{QStringLiteral("Azonosító;Sorszám;Megnevezés;Képlet;Hiba")};
  for (const TErrorInfo &e : AErrors)
    lines << QStringList{e.Azon, e.Sorszam, e.Megnevezes, e.Keplet, e.ErrorText}.join(u';');
  // The lines are joined by CR LF with none after the last; an empty error list gives the heading
  // alone.
  return zef::StringToAnsi(lines.join(QStringLiteral("\r\n")));
}
