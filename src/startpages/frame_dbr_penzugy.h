#pragma once

// "Aktuális pénzügyi információk": the closed outgoing invoices of the period, the
// turnover with its balance and ratio, the VAT by direction and rate, and the monthly
// turnover as a column chart.

#include "frame_tiledockbase.h"

#include "zef/common/currency.h"

class QTableWidget;
class QTreeWidget;
class QChartView;

struct TDashBoardVatRow
{
  int Irany;
  QString AfaMegnev;
  zef::Currency Netto, Afa, Brutto, ENetto, EAfa, EBrutto;
};

class Tframe_DBR_PENZUGY : public Tframe_TILEDOCKBASE
{
  Q_OBJECT
public:
  explicit Tframe_DBR_PENZUGY(QWidget *AOwner = nullptr);

  // The figures shown (after Activate).
  zef::Currency Bevetel, Kiadas, Egyenleg, Arany;
  QList<TDashBoardVatRow> VatRows;
  int InvoiceCount() const;
  QList<QPair<int, QPair<zef::Currency, zef::Currency>>> Monthly; // month, income, expense

  QComboBox *cb_REFERENCE = nullptr;

protected:
  void Reload() override;

private:
  void ReloadChart();
  QTableWidget *gr_SZAMLAK;
  QLabel *lb_BEVETEL, *lb_KIADAS, *lb_EGYENLEG, *lb_ARANY;
  QTreeWidget *gr_AFA;
  QChartView *ch_FORGALOM;
};
