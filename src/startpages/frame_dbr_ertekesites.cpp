/*
 * Draws three sales charts from the rows of three queries. Reload runs the queries through one
 * data object, keeps the rows in the public lists and then splits each list into names and amounts
 * for the chart helpers. The constructor only lays out the empty views and registers the two table
 * names with ListenTo.
 */
#include "frame_dbr_ertekesites.h"

#include "dashboardcharts.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QtCharts/QChartView>

namespace {
// Serves the queries whose name column is NEV; a NULL sum counts as zero.
QList<TDashBoardTopRow> ReadTop(const TDashBoardData &AData, const QString &ASQL)
{
  QList<TDashBoardTopRow> rows;
  zef::TzefDataSetPtr ds = AData.Open(ASQL);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    zef::TzefField &sum = ds->FieldByName(QStringLiteral("OSSZEG"));
    rows << TDashBoardTopRow{ds->FieldByName(QStringLiteral("NEV")).AsString(),
                             sum.IsNull() ? zef::Currency() : sum.Value().AsCurrency()};
  }
  return rows;
}
// Appends to both lists, so the caller must clear them between charts. Each row adds one entry to
// each, which keeps names and amounts aligned by index; an empty name gets a placeholder label.
void Split(const QList<TDashBoardTopRow> &ARows, QStringList &ANames, QList<zef::Currency> &AValues)
{
  for (const TDashBoardTopRow &r : ARows) {
    ANames << (r.Name.isEmpty() ? QStringLiteral("(nincs megadva)") : r.Name);
    AValues << r.Osszeg;
  }
}
} // namespace

Tframe_DBR_ERTEKESITES::Tframe_DBR_ERTEKESITES(QWidget *AOwner) : Tframe_TILEDOCKBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_DBR_ERTEKESITES"));
  auto *root = new QVBoxLayout(this);
  root->addWidget(CreatePeriodRow(this));
  auto *grid = new QGridLayout;
  root->addLayout(grid, 1);
  ch_VASARLO = new QChartView(this);
  ch_ERTEKESITO = new QChartView(this);
  ch_TERMEK = new QChartView(this);
  for (QChartView *v : {ch_VASARLO, ch_ERTEKESITO, ch_TERMEK})
    v->setMinimumHeight(240);
  grid->addWidget(ch_VASARLO, 0, 0);
  grid->addWidget(ch_ERTEKESITO, 0, 1);
  // The product chart takes the whole second row, across both columns.
  grid->addWidget(ch_TERMEK, 1, 0, 1, 2);
  ListenTo(QStringLiteral("SZAMLAK"));
  ListenTo(QStringLiteral("SZAMLATETELEK"));
}

void Tframe_DBR_ERTEKESITES::Reload()
{
  const TDashBoardData data = Data();
  TopCustomers = ReadTop(data, TDashBoardQueries::TopCustomers());
  TopSellers = ReadTop(data, TDashBoardQueries::TopSellers());
  // Read separately because the product query names its text column MEGNEVEZES, which ReadTop does
  // not look for.
  TopProducts.clear();
  zef::TzefDataSetPtr ds = data.Open(TDashBoardQueries::TopProducts());
  for (ds->First(); !ds->Eof(); ds->Next()) {
    zef::TzefField &sum = ds->FieldByName(QStringLiteral("OSSZEG"));
    TopProducts << TDashBoardTopRow{ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                    sum.IsNull() ? zef::Currency() : sum.Value().AsCurrency()};
  }
  QStringList names;
  QList<zef::Currency> values;
  Split(TopCustomers, names, values);
  ch_VASARLO->setChart(dashboardcharts::BarChart(QStringLiteral("Top 10 vásárló"), QStringLiteral("Partnerek"), names, values));
  // Without clearing, the customers would show up again among the sellers.
  names.clear();
  values.clear();
  Split(TopSellers, names, values);
  ch_ERTEKESITO->setChart(
    dashboardcharts::BarChart(QStringLiteral("Top 10 értékesítő"), QStringLiteral("Értékesítő"), names, values));
  names.clear();
  values.clear();
  Split(TopProducts, names, values);
  ch_TERMEK->setChart(dashboardcharts::PieChart(QStringLiteral("Top 10 termék"), names, values));
}
