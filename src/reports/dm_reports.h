#pragma once

// The report service module: the export filters every report output uses, the program's
// decisions around an export (the folder it starts in, the file's name, the user's
// settings a filter starts with and gives back) and the prepare hook of the report
// manager. One instance per program (dm_REPORTS()).

#include "exportdocx.h"
#include "exportemail.h"
#include "exporthtml.h"
#include "exportimage.h"
#include "exportodf.h"
#include "exportpdf.h"
#include "exportrtf.h"
#include "exportxls.h"
#include "exportxlsx.h"

#include "common/fastreportconfig.h"

#include "zef/database/zefsqlcommonparams.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class TAppconfig;
class TCustomReportsMethod;
class QMenu;
class QWidget;

namespace zef::report {
class TzefReport;
}

class Tdm_REPORTS
{
public:
  // The settings are those of AConfig (its FastReportConfig, DownloadDir and version).
  explicit Tdm_REPORTS(TAppconfig &AConfig);
  ~Tdm_REPORTS();
  Tdm_REPORTS(const Tdm_REPORTS &) = delete;
  Tdm_REPORTS &operator=(const Tdm_REPORTS &) = delete;

  std::unique_ptr<zef::report::TExportPDF> fr_PDF;
  std::unique_ptr<zef::report::TExportXLS> fr_XLS;
  std::unique_ptr<zef::report::TExportXLSX> fr_XLSX;
  std::unique_ptr<zef::report::TExportRTF> fr_RTF;
  std::unique_ptr<zef::report::TExportDOCX> fr_DOCX;
  std::unique_ptr<zef::report::TExportODS> fr_ODS;
  std::unique_ptr<zef::report::TExportODT> fr_ODT;
  std::unique_ptr<zef::report::TExportHTML> fr_HTML;
  std::unique_ptr<zef::report::TExportJPEG> fr_JPEG;
  std::unique_ptr<zef::report::TExportEMAIL> fr_EMAIL;
  // The common parameters of the data sets the report manager makes for a report; none
  // of its own, chained to the main data module's.
  zef::TzefSQLCommonParams cp_Reports;

  // Empties the file names of the PDF, XLS, RTF and e-mail exports.
  void ClearExports();
  // Empties the e-mail export's recipients and subject.
  void UpdatesParams();
  // The mail hook of report scripts: the e-mail export's recipients and subject.
  void SetMailAddressAndSubject(const QString &AAddress, const QString &ASubject);

  // The folder exports start in: the saved export folder, the user's documents folder,
  // the download folder, whichever exists first; else the temporary folder.
  QString DocumentsPath() const;
  // Remembers the folder as the saved export folder of the user's settings.
  void SetDocumentsPath(const QString &APath);

  // The caption of the window the filter's preview sits in, else ADefault.
  QString GetExportTitle(const zef::report::TExportFilter &AFilter, const QString &ADefault) const;
  // Title (7-bit best fit), a blank and the time "YYYYMMDD_HHNN", every blank a no-break
  // space; without folder or extension.
  QString GetExportFileName(const zef::report::TExportFilter &AFilter) const;
  // The text in 7-bit ASCII: accented Latin letters as their plain letters, characters
  // without a counterpart as "?".
  static QString ToAsciiBestFit(const QString &AText);

  // The export handlers, bound to the filters at creation. Before: the start folder, the
  // user's settings of the format, the file name and OpenAfterExport; begin: the settings
  // back into the user's, and the chosen folder as the next start folder.
  void fr_PDFBeforeExport(zef::report::TExportFilter &ASender);
  void fr_PDFBeginExport(zef::report::TExportFilter &ASender);
  void fr_XLSBeforeExport(zef::report::TExportFilter &ASender);
  void fr_XLSBeginExport(zef::report::TExportFilter &ASender);
  void fr_XLSXBeforeExport(zef::report::TExportFilter &ASender);
  void fr_XLSXBeginExport(zef::report::TExportFilter &ASender);
  void fr_RTFBeforeExport(zef::report::TExportFilter &ASender);
  void fr_RTFBeginExport(zef::report::TExportFilter &ASender);
  void fr_HTMLBeforeExport(zef::report::TExportFilter &ASender);
  void fr_HTMLBeginExport(zef::report::TExportFilter &ASender);
  void fr_JPEGBeforeExport(zef::report::TExportFilter &ASender);
  void fr_JPEGBeginExport(zef::report::TExportFilter &ASender);
  // E-mail: before, the recipients (the report's "EMAIL_ADDRESS", then the firm's
  // addresses, one a line), subject ("EMAIL_SUBJECT", else the export's base name) and
  // the user's sender and server settings; begin, the settings back (the password in its
  // stored form; recipients and subject are not kept). The send hook sends over SMTP and
  // returns the error text, empty when it went.
  void fr_EMAILBeforeExport(zef::report::TExportFilter &ASender);
  void fr_EMAILBeginExport(zef::report::TExportFilter &ASender);
  QString fr_EMAILSendMail(zef::report::TExportEMAIL &ASender, const QStringList &AAttachments);
  // The formats the e-mail export can attach the report in (the dialog's list).
  std::vector<zef::report::TExportFilter *> MailFormats() const;
  // The e-mail dialog (the export, its formats) -> confirmed. The program's shows
  // TfrxMailExportDialog; tests put their own in.
  static std::function<bool(zef::report::TExportEMAIL &, const std::vector<zef::report::TExportFilter *> &)> &
  MailDialog();
  // The firm's e-mail addresses, one a line ("Ceg\GetCegEmails"); tests put their own in.
  std::function<QString()> FirmEmails;

  // DOCX, ODS and ODT: only the file name before, only the folder after.
  void fr_SetReportFileName(zef::report::TExportFilter &ASender); // DOCX, ODS, ODT
  void fr_SaveDefaultPath(zef::report::TExportFilter &ASender);

  // The report manager's prepare hook: the engine's PrepareReportHook (the stock
  // valuation through StockValuationHook() before "FIFO", then the spreadsheet page
  // reshaping of every report).
  void OnPrepareReport(zef::report::TzefReport *ASender, const QString &AName);
  // The stock valuation before the valuation report (date, warehouse, valuation type), through
  // the stock module's StockValuationHook(); refused while none is installed, errors propagate.
  void RunStockValuation(const zef::Variant &ADatum, const zef::Variant &ARaktarID, const zef::Variant &AType);
  // The report parameters' pickers, which the report manager window and the report browser
  // hand to their grid as CustomMethods; owned by this module.
  TCustomReportsMethod *CustomReportMethods() const { return FCustomReportMethods.get(); }

  // What the module reads from its surroundings; tests put their own in.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
  QString PersonalFolder; // the user's documents folder (QStandardPaths at creation)
  std::function<QString()> CurrentFirmName;

  TFastReportConfig &FastReportConfig() const;

  // The file exports of a shown report, in the order the preview's export menu lists them.
  std::vector<zef::report::TExportFilter *> ExportFilters() const;
  // The preview's export menu: one entry per file export ("PDF dokumentum…", …).
  void FillExportMenu(QMenu &AMenu, zef::report::TzefReport &AReport, QWidget *APreview);
  // One export of the shown report with the program's handlers: the before-export handler,
  // the save dialog (the base name in the documents folder), the overwrite question, the
  // begin-export handler, the export. False when the user cancelled; a failure is shown.
  bool ExportReport(zef::report::TExportFilter &AFilter, zef::report::TzefReport &AReport, QWidget *APreview);
  // The save dialog (caption, proposed path, file type filter) -> the chosen path, "" when
  // cancelled. The program's asks with QFileDialog; tests put their own in.
  static std::function<QString(QWidget *AParent, const QString &ACaption, const QString &APath,
                               const QString &AFilter)> &SaveFileDialog();

private:
  // The settings a filter shares with its group of the user's settings, by field name
  // (both sides carry the same names and types).
  struct TSettingsLink
  {
    fastreportconfig::TBaseExport *Group = nullptr;
    std::vector<std::pair<zef::TObject *, QStringList>> Parts;
  };
  TSettingsLink PDFLink() const;
  TSettingsLink XLSLink() const;
  TSettingsLink XLSXLink() const;
  TSettingsLink RTFLink() const;
  TSettingsLink HTMLLink() const;
  TSettingsLink JPEGLink() const;
  void BeforeExport(zef::report::TExportFilter &AFilter, const TSettingsLink &ALink);
  void BeginExport(zef::report::TExportFilter &AFilter, const TSettingsLink &ALink);

  TAppconfig &FConfig;
  std::unique_ptr<TCustomReportsMethod> FCustomReportMethods;
};

// The program's one instance, created on first use.
Tdm_REPORTS &dm_REPORTS();
