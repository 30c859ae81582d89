#pragma once

// The base of the report export filters: one object per output format that writes the
// prepared pages of a report to a file or a device. A filter carries its settings as
// published fields (so the report data module can copy them from and to the user's
// export settings by name), the file it writes, and two events around the export.

#include "preparedreport.h"
#include "reporttemplate.h"

#include "zef/common/rtti.h"
#include "zef/common/zefexception.h"

#include <QIODevice>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace zef::report {

class TzefReport;

// One of the report errors, so a caller of the engine catches both.
ZEF_DECLARE_EXCEPTION(EReportExportError, EReportError)

class TExportFilter : public ::zef::TObject
{
  ZEF_RTTI_CLASS(TExportFilter, ::zef::TObject)
public:
  using TExportEvent = std::function<void(TExportFilter &ASender)>;

  ~TExportFilter() override;

  // The format's name in lists ("PDF állomány").
  virtual QString Description() const = 0;

  QString DefaultExt; // with its dot: ".pdf"
  QString FileName;   // the file written; a name without folder lands in DefaultPath
  QString DefaultPath;
  bool OpenAfterExport = false;
  bool OverwritePrompt = false;
  bool DataOnly = false;
  bool ShowDialog = true;
  bool ShowProgress = true;
  bool UseFileCache = true;

  // The preview the exported report is shown in, when it is exported from one; the
  // export title is read from the window around it.
  QPointer<QWidget> Preview;
  // The report object being exported, when the export knows it (the e-mail export reads
  // its recipient and subject from the report's Params).
  const TzefReport *Report = nullptr;

  // Raised before the filter's dialog, and after it was confirmed (FileName then holds
  // the full path of the file about to be written).
  TExportEvent OnBeforeExport;
  TExportEvent OnBeginExport;
  // The filter's dialog (settings and file name) when ShowDialog is on; false cancels
  // the export. Without it the export goes on with the settings as they are.
  std::function<bool(TExportFilter &ASender)> OnShowDialog;

  // The whole export with its events and questions: false when the user cancelled,
  // EReportExportError when writing failed.
  bool Export(const TPreparedReport &AReport);
  // Writes the report to the file or device without events or questions.
  void ExportToFile(const TPreparedReport &AReport, const QString &AFileName);
  void ExportToDevice(const TPreparedReport &AReport, QIODevice &ADevice);

  // FileName with DefaultPath (or the user's documents folder) in front when it names
  // no folder.
  QString ResolvedFileName() const;

  // The overwrite question (true: overwrite) and the opening of a written file. The
  // defaults ask with the program's dialog and open with the desktop's handler; tests
  // put their own in.
  static std::function<bool(const QString &AFileName)> &ConfirmOverwrite();
  static std::function<void(const QString &AFileName)> &OpenFile();

protected:
  TExportFilter() = default;

  // Writes one file; by default the device output into a file that replaces the old one
  // only when it is whole.
  virtual void WriteFile(const TPreparedReport &AReport, const QString &AFileName);
  virtual void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) = 0;
};

// Makes a new filter of one format (the report helper exports through one per run).
using TExportFilterFactory = std::function<std::unique_ptr<TExportFilter>()>;
template <class TFilter> TExportFilterFactory ExportFilterOf()
{
  return [] { return std::make_unique<TFilter>(); };
}

// Writes bytes into the device; EReportExportError when it takes fewer.
void WriteBytes(QIODevice &ADevice, const QByteArray &ABytes);
// Writes bytes into a file that replaces the old one only when complete.
void WriteWholeFile(const QString &AFileName, const QByteArray &ABytes);
// Copies a written file into a device (for writers that can only write files).
void CopyFileToDevice(const QString &AFileName, QIODevice &ADevice);

} // namespace zef::report
