#pragma once

// The dashboard: a start page of tiles in groups. A tile opens a module, a report, a new
// document or the calendar, or unfolds an information view. The arrangement is the
// user's and is kept in the window's parameters (TDashBoardParameters).

#include "dashboardtiles.h"
#include "frame_tiledockbase.h"

#include "common/frm_ebaseclient.h"

#include <QHash>
#include <QPointer>

class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TDashBoardParameters;

class Tfrm_DASHBOARD : public Tfrm_EBASECLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_DASHBOARD(QWidget *AOwner = nullptr);
  ~Tfrm_DASHBOARD() override;

  static void RegisterModule();
  // Every open dashboard window.
  static const QList<Tfrm_DASHBOARD *> &OpenDashboards();

  TDashBoardLayout &Layout() { return FLayout; }
  TDashBoardParameters *Parameters() const;
  // Draws the tiles again after the layout changed.
  void Rebuild();

  // The actions of the bar (tests trigger them).
  void AddSpecial(int ACode);
  void DeleteChecked();
  void SetCheckedSize(TDashBoardTileSize ASize);
  void ClickTile(int ATile);
  // A menu entry dropped over a group (-1: none under the cursor).
  void DropModule(int AGroup, const QString &ACaption, const QString &AActionName);
  void DropReport(int AGroup, const QString &ACaption, const QString &AReportName);
  // The unfolded information view, or null.
  Tframe_TILEDOCKBASE *DetailView() const;
  void FoldDetail();

  // What a click asks of the program; tests replace them.
  static std::function<void(const QString &AActionName)> &RunAction();
  static std::function<void(const QString &AModule, const QString &ASegment)> &OpenNewDocument();
  static std::function<void(const QString &AReport, const QString &ACaption)> &OpenReport();
  // The drag format of a report (caption and report name, one line each) that report
  // lists hand the dashboard.
  static const char *ReportMimeType();

  QMenu *pm_SPECIAL = nullptr;

protected:
  void showEvent(QShowEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  void SetParameters(TDashBoardParameters &AParameters);
  void DefineParameters(TDashBoardParameters &AParameters);
  void RenameGroups();
  void UnfoldDetail(int ATile);
  int GroupAt(const QPoint &AGlobal) const;
  QToolButton *MakeTileButton(int ATile, QWidget *AParent);

  TDashBoardLayout FLayout;
  bool FLoadPending = false;
  bool FOpenWithOthers = false; // another dashboard was open beside this one
  QToolBar *tb_ACTIONS = nullptr;
  QStackedWidget *st_PAGES = nullptr;
  QScrollArea *sc_TILES = nullptr;
  QWidget *pnl_DETAIL = nullptr;
  QLabel *lb_DETAIL = nullptr;
  QList<QWidget *> FGroupWidgets; // by group index (null for hidden groups)
  QHash<int, QPointer<Tframe_TILEDOCKBASE>> FDetailViews; // by code
  int FDetailCode = 0;
};
