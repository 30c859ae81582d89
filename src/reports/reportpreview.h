#pragma once

// Our preview of prepared pages: one page at a time in a scroll area, zoomed; the wheel
// scrolls, Esc is swallowed (an embedded preview must not close its window), and a tool
// bar prints, exports and moves between pages.

#include <QMenu>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;

namespace zef::report {

class TzefReport;
class TReportPageView;

class TReportPreview : public QWidget
{
  Q_OBJECT

public:
  explicit TReportPreview(QWidget *AParent = nullptr);
  ~TReportPreview() override;

  // The export entries: the report service module fills the menu of the export button
  // (one action per format, PDF included) for the shown report. Process-wide; empty: the
  // preview's own PDF entry only.
  static std::function<void(QMenu &AMenu, TzefReport &AReport, QWidget *AParent)> &ExportMenuHook();

  void SetReport(TzefReport *AReport);  // not owned; shows its prepared pages
  TzefReport *Report() const { return FReport; }

  int PageIndex() const { return FPage; }  // 0-based
  int PageCount() const;
  void SetPageIndex(int AIndex);  // clamped
  void FirstPage() { SetPageIndex(0); }
  void PriorPage() { SetPageIndex(FPage - 1); }
  void NextPage() { SetPageIndex(FPage + 1); }
  void LastPage() { SetPageIndex(PageCount() - 1); }

  qreal Zoom() const { return FZoom; }  // 1.0 = 100 %
  void SetZoom(qreal AZoom);            // 0.25 .. 4
  // The zoom at which the whole page (or its width) fits the visible area.
  void ZoomToFit(bool AWholePage);

  // Tool-bar actions (also reachable for tests).
  void PrintReport();
  void ExportPdf();  // asks for the file name

  QScrollArea *ScrollArea() const { return FScroll; }
  QMenu &ExportMenu() { return FExportMenu; }

signals:
  void PageChanged(int AIndex);

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void UpdateView();
  TzefReport *FReport = nullptr;
  int FPage = 0;
  qreal FZoom = 1.0;
  QScrollArea *FScroll = nullptr;
  TReportPageView *FView = nullptr;
  QLabel *FPageLabel = nullptr;
  QToolButton *FExportButton = nullptr;
  QMenu FExportMenu;
};

}  // namespace zef::report
