#pragma once

// The report manager window: the list of reports the user may run, the parameter grid of
// the chosen one, and clear / preview / Excel buttons. Its class-level entry points are how
// every module prints: ShowReportDirect prepares named reports with given parameter values
// and previews, prints or exports them (normally without showing the window);
// ShowReportManager opens the window on a public report, ShowReportManagerNonPublic on any
// report with given values.

#include "defaultreportfunctions.h"

#include "common/frm_ebasedialog.h"

#include "zef/common/variant.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace zef::report {

class TzefPublicReports;
class TzefReport;
class TzefReportManager;

class Tfrm_REPORTMANAGER : public Tfrm_EBASEDIALOG
{
  Q_OBJECT

public:
  explicit Tfrm_REPORTMANAGER(QWidget *AOwner = nullptr);
  ~Tfrm_REPORTMANAGER() override;

  TReportMode ReportMode = TReportMode::rmBrowse;
  bool ReportSelected() const;
  void SetReportSelected(bool AValue);
  void LoadReportRights(const QStringList &AVisibleReports);

  TzefReportManager *rm_REPORTS() const { return FManager; }
  TzefPublicReports *pr_REPORTS() const { return FReports; }
  QToolButton *btn_PREVIEW() const { return FPreview; }
  QToolButton *btn_EXCEL() const { return FExcel; }
  QToolButton *btn_CLEARPARAMS() const { return FClear; }
  QPlainTextEdit *mm_COMMENT() const { return FComment; }

  // The size of the next window opened by ShowReportManager(NonPublic); put back after use.
  static int ReportManagerHeight;
  static int ReportManagerWidth;
  static Variant DirectReportExcelEnabled;  // Null: not set; applies to the next direct call
  // How messages and questions reach the user (tests answer them).
  static std::function<void(const QString &)> &ShowMessage();
  static std::function<bool(const QString &)> &AskYesNoQuestion();
  // The printers the system knows and its default one.
  static std::function<QStringList()> &PrinterNames();
  static std::function<QString()> &DefaultPrinterName();
  // The reports the current user may run (the execute right of each report's right code).
  static std::function<QStringList()> &VisibleReports();

  static TReportMode DisplayReportMode(TReportMode AMode);

  static void ShowReportDirect(const QStringList &AReports, const std::vector<int16_t> &APld, const QStringList &AVariables,
                               const QList<Variant> &AVaraiableValues, const QString &ACaption, TReportMode AReportMode,
                               const QString &APrinter = {}, bool AShowDialog = false);
  static void ShowReportDirect(const QString &AConfigFile, const QString &AReportsDir, const QStringList &AReports,
                               const std::vector<int16_t> &APld, const QStringList &AVariables,
                               const QList<Variant> &AVaraiableValues, const QString &ACaption, TReportMode AReportMode,
                               const QString &APrinter = {}, bool AShowDialog = false);
  static void ShowReportDirect(TzefReportManager &AReportManager, const QString &ACaption, TReportMode AReportMode,
                               const QString &APrinter = {}, bool AShowDialog = false);
  static void ShowReportManager(const QString &AReport, TReportMode AReportMode);
  static void ShowReportManagerNonPublic(const QString &AReportName, const QString &ACaption, const QStringList &AVariables,
                                         const QList<Variant> &AVaraiableValues, TReportMode AReportMode);

  // The preview button's action.
  void PreviewClick();

protected:
  void showEvent(QShowEvent *AEvent) override;

private:
  void AfterAddReport();
  void ChangeComment(const QString &AText);
  void FitHeight();
  QLabel *FListLabel = nullptr;
  TzefPublicReports *FReports = nullptr;
  TzefReportManager *FManager = nullptr;
  QPlainTextEdit *FComment = nullptr;
  QToolButton *FClear = nullptr;
  QToolButton *FPreview = nullptr;
  QToolButton *FExcel = nullptr;
};

}  // namespace zef::report
