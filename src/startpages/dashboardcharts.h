#pragma once

// The charts of the dashboard's views (Qt Charts): amounts as "#,##0 Ft", the hint of a
// value is its category, " összesen: " and the amount.

#include "zef/common/currency.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QChart;

namespace dashboardcharts {
using TSeries = QPair<QString, QList<zef::Currency>>;
QString MoneyText(zef::Currency AValue);
QString HintText(const QString &ACategory, zef::Currency AValue);
// Columns by category, one set per series, the value axis titled.
QChart *ColumnChart(const QStringList &ACategories, const QList<TSeries> &ASeries, const QString &AValueTitle);
// A horizontal bar chart of one series "Összeg", categories in reverse order (the largest
// on top), the values beside the bars, no legend.
QChart *BarChart(const QString &ATitle, const QString &ACategoryTitle, const QStringList &ACategories,
                 const QList<zef::Currency> &AValues);
QChart *PieChart(const QString &ATitle, const QStringList &ACategories, const QList<zef::Currency> &AValues);
} // namespace dashboardcharts
