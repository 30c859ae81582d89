/*
 * Loads rows supplied by a callback into a Firebird global temporary table and then runs a
 * caller-supplied SQL script over them. Import creates and commits the table, turns each cell into
 * a checked SQL literal through GetData, sends the inserts in blocks and finally runs the script
 * with its placeholders filled in. Inserts and script share one uncommitted transaction, because
 * the table loses its rows at commit. The script reports back through USER_SESSION context
 * variables, which decide the return code. Finalize belongs after Import: it commits or rolls back
 * that transaction and drops the table.
 */
#include "zeffirebirddataimport.h"

#include "zef/common/datetime.h"
#include "zef/common/strutils.h"

#include <QRegularExpression>

namespace zef {

namespace {

enum class TColumnClass { ccOther, ccFloat, ccInteger, ccBigInt, ccDate, ccTimeStamp, ccTime };

QString BaseType(const QString &sqlType)
{
  // Cuts at the first blank or parenthesis, so "varchar(20)" gives VARCHAR and "double precision"
  // gives DOUBLE; the lookups below compare with upper-case names.
  QString t = sqlType.trimmed();
  const qsizetype cut = t.indexOf(QRegularExpression(QStringLiteral("[( ]")));
  if (cut >= 0)
    t = t.left(cut);
  return t.toUpper();
}

TColumnClass ClassOf(const QString &base)
{
  static const QStringList floats{QStringLiteral("NUMBER"), QStringLiteral("NUMERIC"), QStringLiteral("FLOAT"),
                                  QStringLiteral("DOUBLE"), QStringLiteral("DECIMAL")};
  if (floats.contains(base))
    return TColumnClass::ccFloat;
  if (base == u"INTEGER" || base == u"SMALLINT")
    return TColumnClass::ccInteger;
  if (base == u"BIGINT")
    return TColumnClass::ccBigInt;
  if (base == u"DATE")
    return TColumnClass::ccDate;
  if (base == u"TIMESTAMP")
    return TColumnClass::ccTimeStamp;
  if (base == u"TIME")
    return TColumnClass::ccTime;
  return TColumnClass::ccOther;
}

bool IsQuoted(const QString &base)
{
  static const QStringList quoted{QStringLiteral("CHAR"), QStringLiteral("VARCHAR"), QStringLiteral("DATE"),
                                  QStringLiteral("TIME"), QStringLiteral("TIMESTAMP"), QStringLiteral("BLOB")};
  return quoted.contains(base);
}

// The length in parentheses of a CHAR or VARCHAR type; -1 when there is none.
int LengthLimit(const QString &base, const QString &sqlType)
{
  if (base != u"CHAR" && base != u"VARCHAR")
    return -1;
  // Takes the first parenthesised part: "VARCHAR(20)" gives 20, while text that is not a number
  // counts as no limit.
  static const QRegularExpression re(QStringLiteral("\\(\\s*([^)]*?)\\s*\\)"));
  const auto m = re.match(sqlType);
  if (!m.hasMatch())
    return -1;
  bool ok = false;
  const int n = m.captured(1).toInt(&ok);
  return ok ? n : -1;
}

// Blanks and control characters at both ends.
QString TrimControls(const QString &s)
{
  // Every UTF-16 unit up to 32 counts as blank, so "\t12\r\n" becomes "12" and a cell of only such
  // characters becomes empty.
  qsizetype a = 0, b = s.size();
  while (a < b && s[a].unicode() <= 32)
    ++a;
  while (b > a && s[b - 1].unicode() <= 32)
    --b;
  return s.mid(a, b - a);
}

} // namespace

void TzefImportColumn::SetFieldName(const QString &AName)
{
  // The caption follows the field name while it has not been set to something else.
  if (FCaption.isEmpty() || FCaption == FFieldName)
    FCaption = AName;
  FFieldName = AName;
}

TzefImportColumn &TzefImportColumns::Add()
{
  // The list holds pointers, so a reference handed out earlier stays valid when more columns are
  // added.
  FItems.push_back(std::make_unique<TzefImportColumn>());
  return *FItems.back();
}

TzefImportColumn &TzefImportColumns::Add(const QString &AFieldName, const QString &ASQLType, bool ARequired)
{
  TzefImportColumn &c = Add();
  c.SetFieldName(AFieldName);
  c.SQLType = ASQLType;
  c.Required = ARequired;
  return c;
}

TzefFirebirdDataImport::TzefFirebirdDataImport()
{
  // The formats are fixed here so that checking a cell does not depend on the user's regional
  // settings; "nn" stands for minutes.
  FSQLFormats = FormatSettings();
  FSQLFormats.DateSeparator = u'-';
  FSQLFormats.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  FSQLFormats.TimeSeparator = u':';
  FSQLFormats.ShortTimeFormat = QStringLiteral("hh:nn");
  FSQLFormats.LongTimeFormat = QStringLiteral("hh:nn:ss");
  FSQLFormats.DecimalSeparator = u'.';
}

TzefFirebirdDataImport::~TzefFirebirdDataImport() = default;

TzefDatabaseController *TzefFirebirdDataImport::Controller() const
{
  return TZefDBControllers::Instance().CheckController(DatabaseController);
}

void TzefFirebirdDataImport::SetImportScriptParam(const QString &AParamName, const QString &AParamValue)
{
  // A name already present, compared with case, is overwritten in place, so each name keeps one
  // line and its position in the substitution order.
  for (QString &line : FScriptParams)
    if (line.section(u'=', 0, 0) == AParamName) {
      line = QStringLiteral("%1=%2").arg(AParamName, AParamValue);
      return;
    }
  FScriptParams << QStringLiteral("%1=%2").arg(AParamName, AParamValue);
}

void TzefFirebirdDataImport::AddLog(const QString &AMessage)
{
  int y, mo, d, h, mi, s, ms;
  const TDateTime now = Now();
  DecodeDate(now, y, mo, d);
  DecodeTime(now, h, mi, s, ms);
  // Both texts go in through a single arg call, so percent signs inside a logged message are not
  // taken for placeholders.
  FLOG << QStringLiteral("-- %1 -------------------\r\n%2")
            .arg(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s), TrimBlanks(AMessage));
}

QString TzefFirebirdDataImport::CreateTableSQL() const
{
  QStringList cols;
  for (int i = 0; i < FImportColumns.Count(); ++i) {
    const TzefImportColumn &c = FImportColumns.Items(i);
    QString col = QStringLiteral("  %1 %2").arg(c.FieldName(), c.SQLType);
    // The first column becomes the primary key, so its values must be present and unique among the
    // loaded rows.
    if (i == 0)
      col += QStringLiteral(" primary key");
    cols << col;
  }
  const QString list = u'(' + cols.join(QStringLiteral(",\r\n")) + QStringLiteral(")\r\n");
  return QStringLiteral("create global temporary table %1\r\n%2on commit delete rows;").arg(TableName, list);
}

// Row and column numbers start at 1. The result is an SQL literal ready to be spliced into an
// insert, or an empty string for a cell without data, which the caller leaves out of the column
// list. Bad data raises an exception carrying the row and column.
QString TzefFirebirdDataImport::GetData(int ARow, int ACol)
{
  QString data;
  if (!OnGetImportData)
    return data;
  OnGetImportData(ARow, ACol, data);
  const TzefImportColumn &col = FImportColumns.Items(ACol - 1);
  // The default replaces a blank cell before the required check, so a required column with a
  // default does not fail on blanks.
  if (TrimControls(data).isEmpty() && !col.DefaultData.isEmpty())
    data = col.DefaultData;
  if (TrimControls(data).isEmpty()) {
    if (col.Required)
      throw EzefImportGetDataException(
        QStringLiteral("Nincs adat a(z) %1. sor %2. oszlopában (%3)!").arg(ARow).arg(ACol).arg(col.Caption()), ARow, ACol);
    return QString();
  }
  const QString base = BaseType(col.SQLType);
  const TColumnClass cls = ClassOf(base);
  // The check below expects a decimal point, so "1,5" is turned into "1.5" first.
  if (cls == TColumnClass::ccFloat)
    data.replace(u',', u'.');
  data = TrimControls(data);
  auto fail = [&](const QString &format) {
    throw EzefImportGetDataException(format.arg(ARow).arg(ACol).arg(col.Caption()), ARow, ACol);
  };
  TDateTime dt;
  // The parsed values are thrown away: the switch only proves that the text is valid, and the text
  // itself goes into the statement.
  switch (cls) {
  case TColumnClass::ccFloat: {
    long double v;
    if (!TryStrToFloat(data, v, FSQLFormats))
      fail(QStringLiteral("Hibás lebegőpontos adat a(z) %1. sor %2. oszlopában (%3)!"));
    break;
  }
  case TColumnClass::ccInteger: {
    int32_t v;
    if (!TryStrToInt(data, v))
      fail(QStringLiteral("Hibás egész szám adat a(z) %1. sor %2. oszlopában (%3)!"));
    break;
  }
  case TColumnClass::ccBigInt: {
    int64_t v;
    if (!TryStrToInt64(data, v))
      fail(QStringLiteral("Hibás nagy szám a(z) %1. sor %2. oszlopában (%3)!"));
    break;
  }
  case TColumnClass::ccDate:
    if (!TryStrToDate(data, dt, FSQLFormats))
      fail(QStringLiteral("Hibás dátum formátum a(z) %1. sor %2. oszlopában (%3)!"));
    break;
  case TColumnClass::ccTimeStamp:
    if (!TryStrToDateTime(data, dt, FSQLFormats))
      fail(QStringLiteral("Hibás dátum + idő formátum a(z) %1. sor %2. oszlopában (%3)!"));
    break;
  case TColumnClass::ccTime:
    if (!TryStrToTime(data, dt, FSQLFormats))
      fail(QStringLiteral("Hibás idő formátum a(z) %1. sor %2. oszlopában (%3)!"));
    break;
  case TColumnClass::ccOther: break;
  }
  // Cutting comes before quoting, so the limit counts characters of the data and a doubled quote
  // is never split: with CHAR(3), O'Neil becomes O'N and then 'O''N'.
  const int limit = LengthLimit(base, col.SQLType);
  if (limit >= 0 && data.size() > limit)
    data.truncate(limit);
  // A type without a check of its own is quoted as well, so that no value can reach the
  // statement as SQL text; the server converts the literal to the column type.
  if (IsQuoted(base) || cls == TColumnClass::ccOther)
    data = u'\'' + data.replace(u'\'', QStringLiteral("''")) + u'\'';
  return data;
}

// Reads a context variable of the current connection as a number; one that is not set gives 0.
int TzefFirebirdDataImport::ReadSessionVariable(const QString &AName)
{
  // The name comes from this class only; it is never taken from input.
  const QString sql = QStringLiteral("execute block\r\nreturns (OUT_VALUE integer)\r\nas\r\nbegin\r\n"
                                     "  OUT_VALUE = rdb$get_context('USER_SESSION', '%1');\r\n  suspend;\r\nend")
                        .arg(AName);
  Variant v;
  Controller()->ExecSQLResultT(sql, QStringLiteral("OUT_VALUE"), {}, {}, Transaction, v);
  return (v.IsNull() || v.IsEmpty()) ? 0 : v.AsInteger();
}

// Returns 0 when the script's count equals RowCount, 1 if the old table could not be dropped, 2 if
// creating it again failed, 3 without rows, 4 if a row or insert block failed, 5 if the script
// counted nothing, 6 if its count differs from RowCount, and 7 for any other exception.
// CancelledCode means the user stopped it. The transaction is left open for Finalize.
int TzefFirebirdDataImport::Import()
{
  FLOG.clear();
  FImportedCount = 0;
  TzefDatabaseController *c = Controller();
  try {
    // Names are spliced into the statements: only plain identifiers are accepted.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // Allows words around at most one pair of parentheses with one or two numbers, such as
    // "numeric(15, 2)" or "varchar(20) not null"; quotes and semicolons are refused.
    static const QRegularExpression type(QStringLiteral("^[A-Za-z][A-Za-z0-9_ ]*(\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?[A-Za-z0-9_ ]*$"));
    if (!ident.match(TableName).hasMatch())
      throw EzefImportException(QStringLiteral("Invalid table name: %1").arg(TableName));
    for (int j = 0; j < FImportColumns.Count(); ++j) {
      const TzefImportColumn &col = FImportColumns.Items(j);
      if (!ident.match(col.FieldName()).hasMatch() || !type.match(col.SQLType.trimmed()).hasMatch())
        throw EzefImportException(QStringLiteral("Invalid column definition: %1 %2").arg(col.FieldName(), col.SQLType));
    }
    const QString create = CreateTableSQL();
    try {
      // Committed at once, since Firebird lets statements use a new table only after its creation
      // is committed.
      c->ExecSQL(create, Transaction, TzefTransactionEnd::deCommit);
    } catch (const std::exception &) {
      // A failed create is treated as a table left over from an earlier run: it is dropped and the
      // create is tried once more.
      try {
        c->ExecSQL(QStringLiteral("drop table %1;").arg(TableName), Transaction, TzefTransactionEnd::deCommit);
      } catch (const std::exception &) {
        return 1;
      }
      try {
        c->ExecSQL(create, Transaction, TzefTransactionEnd::deCommit);
      } catch (const std::exception &) {
        return 2;
      }
    }
    if (RowCount < 1)
      return 3;

    int result = 0;
    QStringList pending;
    int collected = 0;
    for (int i = 1; i <= RowCount; ++i) {
      if (OnCancelled && OnCancelled()) {
        AddLog(QStringLiteral("Az importálást a felhasználó megszakította a(z) %1. sornál.").arg(i));
        return CancelledCode;
      }
      try {
        QStringList names, values;
        for (int j = 1; j <= FImportColumns.Count(); ++j) {
          const QString v = GetData(i, j);
          if (v.isEmpty())
            continue;
          names << FImportColumns.Items(j - 1).FieldName();
          values << v;
        }
        if (!names.isEmpty())
          pending << QStringLiteral("  insert into %1 (%2)\r\n    values(%3);")
                       .arg(TableName, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        ++collected;
        // A block is sent when it is full or at the last row: with a block size of 100 and 250
        // rows, after rows 100, 200 and 250. A row with no data adds no insert but still counts.
        if (collected >= FMaxInsertBlockCount || i == RowCount) {
          QString text = pending.join(QStringLiteral("\r\n"));
          // Several inserts can go to the server as one statement only inside an execute block;
          // with a block size of 1 the insert is sent bare.
          if (FMaxInsertBlockCount > 1 && !text.isEmpty())
            text = QStringLiteral("execute block\r\nas\r\nbegin\r\n%1\r\nend").arg(text);
          pending.clear();
          collected = 0;
          // After the first error nothing more is sent, but the remaining rows are still read and
          // checked so that the log lists their errors too.
          if (result == 0 && !text.trimmed().isEmpty())
            c->ExecSQL(text.trimmed(), Transaction, TzefTransactionEnd::deNone);
          if (OnImport)
            OnImport(i, false);
        }
      } catch (const std::exception &e) {
        // Both bad cells and server errors land here; the rows collected so far in the block are
        // dropped with the failing one.
        AddLog(QString::fromUtf8(e.what()));
        result = 4;
        pending.clear();
        collected = 0;
      }
    }
    if (result != 0)
      return result;

    QString script = ImportScript.join(QStringLiteral("\r\n"));
    // A line "LIMIT=5" replaces each %LIMIT% in the script. The split is at the first equals sign,
    // so a value may contain more of them. Parameters are applied in order, so a later one also
    // acts on text inserted by an earlier one.
    for (const QString &line : std::as_const(FScriptParams)) {
      const qsizetype eq = line.indexOf(u'=');
      const QString name = eq < 0 ? line : line.left(eq);
      const QString value = eq < 0 ? QString() : line.mid(eq + 1);
      script.replace(u'%' + name + u'%', value, Qt::CaseSensitive);
    }
    if (OnImport)
      OnImport(RowCount, true);
    try {
      c->ExecSQL(script.trimmed(), Transaction, TzefTransactionEnd::deNone);
    } catch (const std::exception &e) {
      QString message = QString::fromUtf8(e.what());
      // The script can name the row it stopped at in IMPORTERROR_ROW; a positive number is put in
      // front of the logged message.
      const int errorRow = ReadSessionVariable(QStringLiteral("IMPORTERROR_ROW"));
      if (errorRow > 0)
        message = QStringLiteral("AdatSor: %1\r\n%2").arg(errorRow).arg(message);
      AddLog(message);
    }
    // Nothing in this class sets IMPORTED_COUNT, so the import script has to do it for the result
    // to be 0.
    FImportedCount = ReadSessionVariable(QStringLiteral("IMPORTED_COUNT"));
    if (FImportedCount == RowCount)
      return 0;
    return FImportedCount < 1 ? 5 : 6;
  } catch (const std::exception &e) {
    AddLog(QString::fromUtf8(e.what()));
    return 7;
  }
}

void TzefFirebirdDataImport::Finalize(bool ACommit)
{
  TzefDatabaseController *c = Controller();
  TzefTransaction *tr = Transaction ? Transaction : c->DefaultTransaction();
  // The transaction is ended before the drop: ACommit decides whether the script's changes are
  // kept, and the temporary rows vanish either way.
  if (c->IsTransactionActive(tr)) {
    if (ACommit)
      c->CommitTransaction(tr, true);
    else
      c->RollbackTransaction(tr, true);
  }
  // Failure to drop is ignored, as the table may not exist, for example when Import stopped before
  // creating it.
  try {
    c->ExecSQL(QStringLiteral("drop table %1;").arg(TableName), Transaction, TzefTransactionEnd::deCommit);
  } catch (const std::exception &) {
  }
}

} // namespace zef
