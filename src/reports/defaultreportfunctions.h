#pragma once

// The program's default behaviour around every report manager: the standard report
// variables ("IN_CEG_ID", "IN_FOOTER", ...), the business-year defaults, the data sets and
// outside components catalogue entries ask for, previewing and exporting by mode, the
// export file dialog and filters, the waiting indicator all report preparation shares, and
// Tab/F10 in the parameter grid. One instance for the program run.

#include "exportfilter.h"

#include "zef/common/variant.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QTimer;
class QWidget;

namespace zef::report {

class TzefReport;
class TzefReportManager;

enum class TReportMode { rmBrowse, rmFloat, rmPrint, rmComposite, rmToSave, rmToSaveExcel, rmToSavePDF };

// What the standard variables report: taken from the application and firm settings unless
// a caller (a test) supplies them.
struct TReportStandardValues
{
  QString AppVersion, AppTitle;
  QString DeveloperHu, DeveloperEn, DeveloperDe;
  int FirmID = 0, SiteID = 0;
  QString SiteName;
  bool HeadOffice = false;
  int Year = 0;
  int UserID = 0;
  QString UserName;
  QString AdditionalTextR1;
  static TReportStandardValues FromConfig();
};

class TDefaultReportFunctions
{
public:
  TDefaultReportFunctions();
  ~TDefaultReportFunctions();

  struct TCompositeReportData
  {
    std::unique_ptr<TzefReport> Report;
    QPointer<QWidget> Form;
    QString SaveFileName;  // for the next direct export; used once
    QString Remark;        // the PDF subject of the next PDF export; used once
  };
  TCompositeReportData CompositeReportData;

  // Sources of the values; replaceable for tests.
  std::function<TReportStandardValues()> StandardValues = &TReportStandardValues::FromConfig;
  // "IN_UZLETIEV_ID" / "IN_UZLETIEV" defaults; Null on any failure.
  std::function<Variant(const QString &AParamName)> BusinessYearValue;
  // The save dialog: (filter, filter index from 1 in/out, file name in/out) -> accepted.
  std::function<bool(const QString &AFilter, int &AFilterIndex, QString &AFileName)> SaveFileDialog;
  // Asked after an export whether to open the file; the file is opened when it says yes.
  std::function<bool()> AskOpenExported;
  // Spreadsheet filters come from the export module; none registered means no filter.
  std::function<std::unique_ptr<TExportFilter>(const QString &AExt)> SpreadsheetFilterFactory;
  // Opens a prepared report as a tab of the main window (the window takes it); without
  // one, browsing shows the report in a window of its own.
  std::function<void(const QString &ACaption, std::unique_ptr<TzefReport> AReport)> OpenReportClient;
  // Now, for the export file names.
  std::function<QDateTime()> Now = &QDateTime::currentDateTime;

  // Binding to a manager
  void AddFunctionOns(TzefReportManager &ARepMan);
  void ClearFunctionOns(TzefReportManager &ARepMan);
  void AddReport(TzefReportManager &ARepMan);

  // The standard variables: the value for AVarName (Empty when it is not one of them).
  Variant StandardVariable(const QString &AVarName) const;

  // Prepares and shows, floats or exports by mode (AForm: the window of the grid).
  void Preview(QWidget *AForm, TzefReportManager &AManager, TReportMode AMode, const QString &AFileName = {});

  // The export dialog
  static QString DialogFilter(TReportMode AMode);
  static QString DefaultExt(TReportMode AMode);
  // A text as a file name: "/" and "\" become "_", ":", ";" and the other characters a
  // file name cannot hold go.
  static QString CleanFileName(const QString &AText);
  // The caption made a file name, a space and the time stamp "YYYYMMDD_HHNN".
  static QString ProposedFileName(const QString &ACaption, const QDateTime &ANow);
  // The remembered filter index of an export mode (from 1; 0 until one was chosen), 0 for
  // other modes.
  int FilterIndex(TReportMode AMode) const;
  bool Execute_FileNameFormTheUser(TReportMode AMode, QString &AFileName);

  // Exports
  std::unique_ptr<TExportFilter> CreateExportFilter(const QString &AFileName);
  bool ReportExportToFile(TzefReport &AReport, const QString &AFileName, bool AOpenQuestion = true);
  QString LastExportError() const { return FLastExportError; }

  // The waiting indicator; every ProgressStart is paired with a ProgressEnd.
  void ProgressStart();
  void Progress(int AProgress, bool AIsExternal);
  void ProgressEnd();
  int ProgressUsedCount() const { return FProgressUsedCount; }
  bool ExternalProgress = false;
  int ProgressMinIntervalMs = 200;
  QString IndicatorCaption() const;
  static QString IndicatorText() { return QStringLiteral("Kérem várjon türelemmel ..."); }

  // Tab / Shift+Tab move between parameter rows; F10 clicks the preview button. True when
  // the key was consumed.
  bool KeyDown(int AKey, Qt::KeyboardModifiers AShift, TzefReportManager &AReport, QAbstractButton *ABtnPreview);

private:
  static int ModeSlot(TReportMode AMode);
  std::array<int, 3> FFilterIndexs{0, 1, 0};
  TzefReportManager *FLast_RepMan = nullptr;
  int FProgressUsedCount = 0;
  std::unique_ptr<QLabel> FIndicator;
  std::unique_ptr<QTimer> FIndicatorDelay;
  QElapsedTimer FLastCaptionChange;
  QString FLastExportError;
};

TDefaultReportFunctions &DefaultReportFunctions();

}  // namespace zef::report
