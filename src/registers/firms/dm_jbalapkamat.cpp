/*
 * Maintains the table of base rates by date and fills it from a spreadsheet. Build gives the query
 * its write statements and the defaults of a new row. ImportExcel reads the whole sheet first,
 * then passes each row through ReadImportRow, which uses ParseDate for text dates, and stores the
 * result inside the module's own transaction. A row that cannot be read throws, which undoes the
 * entire import.
 */
#include "dm_jbalapkamat.h"

#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QDateTime>

#include <cmath>

using zef::Variant;

QObject *dm_JBALAPKAMAT = nullptr;

namespace {
const char *const kSelect = "select JBANKIALAPKAMAT_ID, DATUM, KAMAT from JBANKIALAPKAMATOK";
}

Tdm_JBALAPKAMAT::Tdm_JBALAPKAMAT(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_JBALAPKAMAT"), QStringLiteral("uds_JBALAPKAMAT"),
                              QString::fromLatin1(kSelect) + QStringLiteral(" order by DATUM desc"),
                              QStringLiteral("JBANKIALAPKAMAT_ID"))
{
  Build();
}

Tdm_JBALAPKAMAT::Tdm_JBALAPKAMAT(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_JBALAPKAMAT"), QStringLiteral("uds_JBALAPKAMAT"),
                              QString::fromLatin1(kSelect) + QStringLiteral(" order by DATUM desc"),
                              QStringLiteral("JBANKIALAPKAMAT_ID"), AController)
{
  Build();
}

Tdm_JBALAPKAMAT::~Tdm_JBALAPKAMAT() = default;

void Tdm_JBALAPKAMAT::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQLInsert(QStringLiteral("insert into JBANKIALAPKAMATOK (JBANKIALAPKAMAT_ID, DATUM, KAMAT) "
                                "values (:JBANKIALAPKAMAT_ID, :DATUM, :KAMAT)"));
  q.SetSQLModify(QStringLiteral("update JBANKIALAPKAMATOK set DATUM = :DATUM, KAMAT = :KAMAT "
                                "where JBANKIALAPKAMAT_ID = :OLD_JBANKIALAPKAMAT_ID"));
  q.SetSQLDelete(QStringLiteral("delete from JBANKIALAPKAMATOK where JBANKIALAPKAMAT_ID = :OLD_JBANKIALAPKAMAT_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral(" where JBANKIALAPKAMAT_ID = :OLD_JBANKIALAPKAMAT_ID"));
  q.OnNewRecord = [](zef::TzefDataSet &ADS) {
    // The handler is set only on this module's query, so the cast holds. Without a controller no
    // key is drawn and the field stays unset.
    auto *query = static_cast<zef::TzefFiredacQuery *>(&ADS);
    if (zef::TzefDatabaseController *c = query->Controller())
      ADS.FieldByName(QStringLiteral("JBANKIALAPKAMAT_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_JBANKIALAPKAMAT_ID")))));
    ADS.FieldByName(QStringLiteral("DATUM")).SetValue(Variant(zef::Date()));
    ADS.FieldByName(QStringLiteral("KAMAT")).SetValue(Variant(zef::Currency(0)));
  };
  ds_JBALAPKAMAT = new zef::TzefDataSource(&q, this);
  ds_JBALAPKAMAT->setObjectName(QStringLiteral("ds_JBALAPKAMAT"));
}

// Gives no value when the text does not fit. "2024.01.31. 8:05" splits at the first blank into
// "2024.01.31." and "8:05"; a date with blanks inside, such as "2024. 01. 31.", leaves only "2024"
// as its date part and is refused.
std::optional<zef::TDateTime> Tdm_JBALAPKAMAT::ParseDate(const QString &AText)
{
  // The date as the Hungarian locale writes it ("yyyy.MM.dd.", the last dot optional),
  // with an optional time "hh:mm" or "hh:mm:ss".
  QString t = AText.trimmed();
  QString time;
  const int blank = t.indexOf(u' ');
  if (blank > 0) {
    time = t.mid(blank + 1).trimmed();
    t = t.left(blank);
  }
  if (t.endsWith(u'.'))
    t.chop(1);
  const QDate d = QDate::fromString(t, QStringLiteral("yyyy.MM.dd"));
  if (!d.isValid())
    return std::nullopt;
  QTime tm(0, 0);
  if (!time.isEmpty()) {
    // The form with seconds is tried first, then the one without; H accepts the hour with one
    // digit or two. A time that fits neither makes the whole text invalid, not midnight.
    tm = QTime::fromString(time, QStringLiteral("H:mm:ss"));
    if (!tm.isValid())
      tm = QTime::fromString(time, QStringLiteral("H:mm"));
    if (!tm.isValid())
      return std::nullopt;
  }
  return zef::TDateTime::FromQDateTime(QDateTime(d, tm));
}

Tdm_JBALAPKAMAT::TImportRow Tdm_JBALAPKAMAT::ReadImportRow(const std::vector<TSheetCell> &ARow, int ARowNumber)
{
  // A row may have fewer than two cells; a missing one is replaced by a default cell, so the
  // checks below need no further bounds test.
  const TSheetCell a = ARow.size() > 0 ? ARow[0] : TSheetCell();
  const TSheetCell b = ARow.size() > 1 ? ARow[1] : TSheetCell();
  TImportRow r;
  std::optional<zef::TDateTime> date;
  // A number outside the range leaves the date empty and ends in the same error as unreadable
  // text.
  if (a.Type == TSheetCell::Kind::Date || a.Type == TSheetCell::Kind::Number) {
    // A date cell, or a plain day number: both count days since 1899-12-30.
    if (a.Number >= 1 && a.Number < 2958466)
      date = zef::TDateTime(a.Number);
  } else {
    date = ParseDate(a.Text);
  }
  if (!date)
    ZEF_RAISE(EORVENAException, QStringLiteral("A(z) %1. sor A oszlopa nem érvényes dátum: \"%2\"! Semmi sem került importálásra.")
                                    .arg(ARowNumber)
                                    .arg(a.Type == TSheetCell::Kind::Text ? a.Text : QString::number(a.Number)));
  r.Datum = *date;
  std::optional<zef::Currency> rate;
  if (b.Type == TSheetCell::Kind::Number && std::isfinite(b.Number) && std::fabs(b.Number) < 1e9) {
    // The sheet holds a fraction and the table a percentage: 0.065 is stored as 6.5. The limits
    // above keep infinite, NaN and very large numbers away from the conversion.
    rate = zef::Currency::FromDouble((long double)(b.Number) * 100);
  } else if (b.Type == TSheetCell::Kind::Text) {
    QString t = b.Text.trimmed();
    // Accepts the decimal comma: "0,065" becomes "0.065", and raising the raw amount a hundredfold
    // makes it 6.5.
    t.replace(u',', u'.');
    if (const std::optional<zef::Currency> v = zef::Currency::Parse(t))
      rate = zef::Currency::FromRaw(v->Raw() * 100);
  }
  // An unreadable rate is refused rather than stored as 0%.
  if (!rate)
    ZEF_RAISE(EORVENAException, QStringLiteral("A(z) %1. sor B oszlopa nem érvényes kamat: \"%2\"! Semmi sem került importálásra.")
                                    .arg(ARowNumber)
                                    .arg(b.Text));
  r.Kamat = *rate;
  return r;
}

int Tdm_JBALAPKAMAT::ImportExcel(const QString &AFileName)
{
  // Read before the transaction is touched, so a file that cannot be opened changes nothing there.
  const TSheetRows rows = TSheetReader::Open(AFileName)->FirstSheet();
  zef::TzefDatabaseController *c = FQuery.Query->Controller();
  zef::TzefTransaction *tr = FQuery.Transaction.get();
  // A transaction already running is joined, so changes pending in it are committed or rolled back
  // together with the import.
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  int stored = 0;
  try {
    // Index 0 is the heading row. The sheet counts its rows from 1, so index 1 is reported as row
    // 2 in error messages.
    for (size_t i = 1; i < rows.size(); ++i) {
      // The first gap in column A ends the import; rows below it are not read.
      if (rows[i].empty() || rows[i][0].IsEmpty())
        break;
      const TImportRow r = ReadImportRow(rows[i], int(i) + 1);
      // Only the day is stored; a time given in the sheet is checked by the parser and then
      // dropped.
      ShellSQLStore().ExecSQL(QStringLiteral("JBAlapKamat\\jbankialapkamat_imp"), false,
                              {QStringLiteral("DATUM"), QStringLiteral("KAMAT")},
                              {Variant(zef::TDateTime(r.Datum.DatePart())), Variant(r.Kamat)}, tr, false);
      ++stored;
    }
    c->CommitTransaction(tr, false);
  } catch (...) {
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, false);
    throw;
  }
  // Runs after the commit and outside the try block, so a failing refresh cannot undo the stored
  // rows.
  if (FQuery.Query->Active())
    FQuery.Query->Refresh();
  return stored;
}
