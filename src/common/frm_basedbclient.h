#pragma once

// The program's list window: the list toolbar (grid actions, exports, printing, the
// database navigator and the search box), the bottom buttons that follow the active data
// segment (new, edit, delete, help; select and cancel for a picker), the popup menu, the
// refresh button and the selection highlight. Descendants put their grid into pnl_CLIENT.

#include "zef/ui/zefgridsearch.h"
#include "zef/ui/zefui_frm_basedbclient.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QToolButton>

class QPainter;

namespace zef {
class TzefGridFilterDialog;
}

// The navigator of the list toolbar: first, previous, next, last and refresh over one data
// source.
class TBarDBNavigator : public QObject
{
  Q_OBJECT
public:
  explicit TBarDBNavigator(QObject *AOwner);
  zef::TzefDataSource *DataSource() const { return FDataSource; }
  void SetDataSource(zef::TzefDataSource *AValue);
  QAction *First, *Prior, *Next, *Last, *Refresh;

private:
  zef::TzefDataSet *DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  QPointer<zef::TzefDataSource> FDataSource;
};

class Tfrm_BASEDBCLIENT : public zef::Tzefui_frm_BASEDBCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_BASEDBCLIENT(QWidget *AOwner = nullptr,
                             std::unique_ptr<zef::TzefuiDBClientProperties> AProperties = nullptr);
  ~Tfrm_BASEDBCLIENT() override;

  // Recomputes the bottom buttons from the active data segment.
  virtual void UpdateButtons();
  // The colours of a selected row that the grid does not draw as selected: the font takes
  // the selection background, the brush the selection text colour lightened or darkened
  // by 20 percent.
  static void SelectionHighlightColors(const QColor &ASelectionBackground, const QColor &ASelectionText,
                                       QColor &AFont, QColor &ABrush);
  // The selection highlight of a data cell (the grids' cell drawing calls it).
  void CustomDrawSelections(zef::TzefGrid *ASender, QPainter *ACanvas, QStyleOptionViewItem &AViewInfo,
                            const QModelIndex &AIndex);

  void zefui_frm_BASEDBCLIENTZEFPropertiesAfterDataSegmentChange(zef::TzefuiDBClientProperties *Sender,
                                                                 zef::TzefuiDataSegment *ADataSegment);
  void zefui_frm_BASEDBCLIENTZEFPropertiesAfterGridActionUpdateState(zef::TzefuiDBClientProperties *Sender);
  void zefui_frm_BASEDBCLIENTZEFPropertiesBeforeGridActionUpdateState(zef::TzefuiDBClientProperties *Sender);
  void dxBarDBNavRefresh1Click();
  void a_DB_CANCELExecute();
  void Loaded() override;

  // A right click on a column header: no popup; a column bound to one of the search box's
  // search fields makes that field the search field and focuses the search box.
  void HeaderRightClick(zef::TzefGrid *AGrid, int AColumn);
  // Hooks the header right click of a grid (simple and multi forms).
  void InstallHeaderSearchPick(zef::TzefGrid *AGrid);
  // The search box's clear button switches the grid's filter off.
  void ClearFilterOnSearchClear(zef::TzefGrid *AGrid);

  // The filter dialog of a list grid: its four texts take the skin's red, green, maroon
  // and blue text colours, and a host zoom other than 100 percent rescales it. Nothing
  // here may keep the dialog from opening.
  void tv_DBCLIENTFilterControlDialogShow(zef::TzefGrid *Sender, zef::TzefGridFilterDialog &ADialog);
  // Where those four colours come from (red, green, maroon, blue text, in this order); the
  // skin module installs its own, the default is the system look's.
  static std::function<QList<QColor>()> &FilterDialogTextColors();

  // Adds a button to the left strip, before the help button.
  QToolButton *AddLeftButton(QAction *AAction);
  // Makes a grid one of the window's list grids: its cells get the selection highlight and
  // its popup menu the general menu.
  void SetupListGrid(zef::TzefGrid *AGrid);

  QToolBar *tb_GRID;
  zef::TzefBarSearchEdit *dbs_DBCLIENT;
  QAction *dbs_DBCLIENTItem; // the toolbar item of the search box
  TBarDBNavigator *bdn_DBCLIENT;
  QWidget *pnl_CLIENT;
  QWidget *pnl_ButtonBase;
  QWidget *fp_ButtonRight;
  QWidget *fp_DBCLIENT;
  QToolButton *btn_INSERT, *btn_EDIT, *btn_DELETE, *btn_HELP, *btn_SELECT, *btn_CANCEL;
  QAction *a_DB_INSERT, *a_DB_EDIT, *a_DB_DELETE, *a_DB_SELECT, *a_DB_CANCEL, *a_HELP;
  QAction *a_GR_BESTFIT, *a_GR_EXPORTTOHTML, *a_GR_EXPORTTOTXT, *a_GR_EXPORTTOXLS, *a_GR_EXPORTTOXML, *a_GR_FILTER,
    *a_GR_FULLCOLLAPSE, *a_GR_FULLEXPAND, *a_GR_INVERTSELECTION, *a_GR_PREVIEW, *a_GR_PRINT, *a_GR_SHOWGRID,
    *a_GR_SHOWGROUPPANEL, *a_GR_SHOWHEADERS, *a_GR_SHOWINDICATOR, *a_GR_SHOWPREVIEW, *a_GR_SHOWSUMMARYFOOTER;
  QMenu *pm_General;
  int BatchUpdateDepth() const { return FBatchUpdate; }

private:
  QAction *MakeAction(const char *AName, const QString &ACaption, const char *ACategory, bool ACheckable = false);
  QToolButton *MakeButton(QWidget *AParent, const char *AName, QAction *AAction);
  int FBatchUpdate = 0;
};
