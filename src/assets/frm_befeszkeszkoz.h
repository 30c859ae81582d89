#pragma once
// "Befektetett eszközök": the fixed-asset register. The firm's assets above; below, the
// current asset's valid history under the accounting or the corporate-tax law (as a table
// or a chart), its investments and its picture. Assets are entered and changed in the asset
// editor, "deleted" by inactivation with a reason, and their value-changing operations are
// recorded and undone through the operation dialogs.
#include "assets/dm_befeszkeszkozok.h"

#include "common/frm_basedbclientsimple.h"
#include "registers/registerreport.h"

#include <functional>
#include <optional>

class QCheckBox;
class QDialog;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTabWidget;

class QChartView;
class QLineSeries;

// The text of a history item's posting state (1 carried over, 2 posted or pre-recorded).
QString BefeszkKonyvelveText(int AKonyvelve, bool AElorogzites);
// The asset list's flag icons: the tick of a set flag (activated, group asset,
// small-enterprise, carried over) and the mark of an inactivated asset.
QIcon BefeszkTickIcon();
QIcon BefeszkInactiveIcon();

class Tfrm_BefeszkEszkoz : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkEszkoz(QWidget *AOwner = nullptr);
  static void RegisterModule();
  void Loaded() override;

  Tdm_BefeszkEszkozok *DM() const;
  zef::TzefuiDataSegment *segment_eszkoz = nullptr;
  QAction *a_Item_NewOperation = nullptr, *a_Item_OperationUndo = nullptr, *a_Item_GraphOrData = nullptr;
  QAction *a_prn_Nyomtat = nullptr, *a_prn_Megtekint = nullptr, *a_prn_SaveToExel = nullptr, *a_prn_SaveToPdf = nullptr;
  QCheckBox *chk_TOROLT = nullptr;
  QSplitter *spl_Main = nullptr;
  QTabWidget *pc_Detail = nullptr;
  QWidget *ts_TetelSZT = nullptr, *ts_TetelTAO = nullptr, *ts_Beruhazas = nullptr, *ts_Kep = nullptr;
  QStackedWidget *sw_Tetel = nullptr;
  zef::TzefGrid *gr_EcsTetel = nullptr, *gr_Beruhazas = nullptr;
  QLabel *lb_BeruhazasOsszeg = nullptr, *img_Kep = nullptr;
  QChartView *ch_Tetel = nullptr;
  QLineSeries *ser_EhNetto = nullptr, *ser_Brutto = nullptr, *ser_Netto = nullptr;

  // Commands (the actions run these).
  void Uj();
  void Modosit(bool AView = false);
  // The user's edit right on assets (code 766); without it the editor opens read-only.
  bool EditAllowed() const;
  // Inactivation; true when the asset was inactivated.
  bool Inaktival();
  // "Új művelet" with the kinds offered (empty: all) and the proposed date.
  void NewOperation(const QList<int> &AKinds = {}, std::optional<QDate> ADate = std::nullopt);
  void OperationUndo();
  // The ledger entry behind a posted history item, in the ledger's list of pre-recorded or
  // final entries; refused for a closed business year.
  void OpenKonyveles(int AKonyvelesID, bool AElorogzites, bool AEvLezarva);
  std::function<void(const QString &AModule, int AKonyvelesID)> OpenLedgerEntry;
  // The hint of a history cell (the posting state, the direction, or the cell's text).
  QString EcsTetelHint(int ARow, const QString &AField) const;
  void GraphOrData();
  bool ChartShown() const;
  // A click on the chart near the point of AIndex of a series.
  void ChartClicked(Tdm_BefeszkEszkozok::TSeries ASeries, int AIndex);
  void Print(int AReportMode);
  void DetailPageChanged();

  // How the window meets the user; tests answer.
  std::function<bool(const QString &)> Ask;
  std::function<std::optional<QString>()> AskTorlesOka;
  std::function<void(const QString &)> ShowError, ShowWarning;
  std::function<int(QDialog *)> RunDialog;
  std::function<void(const TRegisterReportRequest &)> PrintReport;
  // A dialog the window is about to run (tests fill it in).
  std::function<void(QDialog *)> OnDialog;

private:
  void BuildDetail();
  void SetupFlagColumns();
  std::function<QString(const QModelIndex &)> FTetelHint;
  void FillChart();
  void ShowKep();
  void UpdateDetailActions();
  int Exec(QDialog *ADialog);
};
