#pragma once
// The register import: a whole chart of accounts, partner or product register read from a
// reader (dataimport.h) into the current firm through the table import engine — the rows
// are checked and converted, staged in the kind's staging table and inserted by the kind's
// database block, which skips keys that exist already. All of it runs in the caller's
// transaction; a run that does not end with a result to commit leaves the registers as
// they were.
#include "zef/common/variant.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDataImport;

namespace zef {
class TzefDatabaseController;
class TzefImportColumns;
class TzefTransaction;
} // namespace zef

enum class TRegisterImportKind { Szamlatukor = 0, Partnerek = 1, Termekek = 2 };

struct TRegisterImportParams
{
  int CegID = 0;
  int UzletievID = 0; // the chart's business year
  int UserID = 0;     // the products' MODOSITOTTA_ID
};

struct TRegisterImportResult
{
  int Code = 0;
  int RowCount = 0;
  int ImportedCount = 0;
  QStringList Log;
  QString Message;    // the text the user is shown
  bool Commit = false;
  bool ShowLog = false; // the message goes into the task dialog that offers the log
};

class TRegisterImport
{
public:
  TRegisterImport() = delete;

  // The file's columns, in order, and their staging table.
  static int ColumnCount(TRegisterImportKind AKind);
  static QStringList Captions(TRegisterImportKind AKind);
  static QString StagingTable(TRegisterImportKind AKind);
  static QString EventName(TRegisterImportKind AKind);
  static QString KindCaption(TRegisterImportKind AKind);
  // The column whose value names a row while it is processed (1-based).
  static int NameColumn(TRegisterImportKind AKind);
  // The staging columns (the file's, then the row number SOR) with their types.
  static void DefineColumns(TRegisterImportKind AKind, zef::TzefImportColumns &AColumns);
  // The database block of the kind, with %V_CEG_ID%, %V_UZLETIEV_ID% and %V_USER_ID% for
  // the engine to fill.
  static QStringList Script(TRegisterImportKind AKind);
  // A cell as it is staged: the chart's and partners' conversions.
  static QString Convert(TRegisterImportKind AKind, int ACol, const QString &AValue);
  // An empty text when the reader's header fits the kind's layout; else why not.
  static QString CheckLayout(TRegisterImportKind AKind, const QStringList &AHeader);
  // The message and commit decision of an engine result.
  static TRegisterImportResult Interpret(int ACode, int ARowCount, int AImportedCount, const QStringList &ALog);
  // The chart's column guide (empty for the other kinds).
  static QString ColumnGuide(TRegisterImportKind AKind);

  // The whole run in ATransaction; the transaction is committed or rolled back by the
  // result. AProgress gets each row (and finishing = true once the block runs);
  // ACancelled, when it answers true, stops the run with nothing imported.
  static TRegisterImportResult Run(const TDataImport &AReader, TRegisterImportKind AKind, const TRegisterImportParams &AParams,
                                   zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction,
                                   std::function<void(int ARow, const QString &AName, bool AFinishing)> AProgress = {},
                                   std::function<bool()> ACancelled = {});
};
