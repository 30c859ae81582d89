#pragma once

// "Értékesítési információk": the top 10 customers, sellers and products of the period.

#include "frame_tiledockbase.h"

#include "zef/common/currency.h"

class QChartView;

struct TDashBoardTopRow
{
  QString Name;
  zef::Currency Osszeg;
};

class Tframe_DBR_ERTEKESITES : public Tframe_TILEDOCKBASE
{
  Q_OBJECT
public:
  explicit Tframe_DBR_ERTEKESITES(QWidget *AOwner = nullptr);
  QList<TDashBoardTopRow> TopCustomers, TopSellers, TopProducts;

protected:
  void Reload() override;

private:
  QChartView *ch_VASARLO, *ch_ERTEKESITO, *ch_TERMEK;
};
