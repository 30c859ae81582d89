#pragma once

// The report browser ("Jelentés tallózó"): a module window (and start page) in which the
// user walks the tree of public reports, reads a report's description, fills its
// parameters and shows or exports it.

#include "defaultreportfunctions.h"
#include "zefui_basereportbrowserclient.h"

class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolButton;

namespace zef::report {

class Tfrm_REPORTBROWSERCLIENT : public Tzefui_frm_BASEREPORTBROWSERCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_REPORTBROWSERCLIENT(QWidget *AOwner = nullptr);
  ~Tfrm_REPORTBROWSERCLIENT() override;

  // The mode of the preview button: floating when modules are not docked, else embedded.
  TReportMode ReportMode = TReportMode::rmBrowse;

  QTreeWidget *tv_REPORTS() const { return FTree; }
  TzefReportManager *rm_REPORTS() const { return FManager; }
  QLabel *lbl_TITLE() const { return FTitle; }
  QLabel *lbl_DESCRIPTION() const { return FDescription; }
  QPlainTextEdit *mm_COMMENT() const { return FComment; }
  QToolButton *btn_CLEARPARAMS() const { return FClear; }
  QToolButton *btn_EXCEL() const { return FExcel; }
  QToolButton *btn_PREVIEW() const { return FPreview; }

  void PreviewClick();

  static QString InfoText();

private:
  void SelectReport(const TPublicReportData &AReport);

  QLabel *FInfo = nullptr;
  QSplitter *FSplitter = nullptr;
  QTreeWidget *FTree = nullptr;
  TzefReportManager *FManager = nullptr;
  QLabel *FTitle = nullptr;
  QLabel *FDescription = nullptr;
  QPlainTextEdit *FComment = nullptr;
  QToolButton *FClear = nullptr;
  QToolButton *FExcel = nullptr;
  QToolButton *FPreview = nullptr;
};

} // namespace zef::report
