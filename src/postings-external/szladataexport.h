#pragma once
// The parameters of the invoice-data export and their rules without a window: the
// remembered settings, the automatic file name, the summary, and the job that writes the
// transfer file.
#include "szladata.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zef {
class TzefDatabaseController;
}

struct TSzlaDataExportParams
{
  TSzlaDataSelection Selection;
  bool Overwrite = false;
  bool Compressed = true;
  QString FileName;

  // The settings kept until the program ends (today, both directions, every type, the
  // issue date, compressed, the documents folder).
  static TSzlaDataExportParams &Remembered();
  // The firm name without what cannot stand in a file name, blanks, ".", "_".
  static QString FirmFileName(const QString &AFirmName);
  // "<firm> 20260101k20261231 ALL.zxml" in AFolder.
  QString DefaultFileName(const QString &AFirmName, const QString &AFolder) const;
  // The second page's captions and values.
  static QString SummaryCaptions();
  QString SummaryValues() const;
  // At least one direction and one type stay chosen.
  void KeepOneDirection(bool AIncomingCleared);
  void KeepOneType();
};

// The export job: builds the document, asks before overwriting (AAskOverwrite, in the
// user-interface thread), stores it. The finish text is what the last page shows.
struct TSzlaDataExportJob
{
  using TAsk = std::function<bool(const QString &AText)>;
  zef::TzefDatabaseController *Controller = nullptr;
  TSzlaDataExportParams Params;
  QString Company, VATNumber, PrgName, PrgVersion;
  TSzlaDataWriter::TProgress Progress;
  TAsk AskOverwrite;
  QString FinishMessage;
  bool Written = false;
  // False when cancelled or failed (the text says why); no partial file is left.
  bool Run();
};
