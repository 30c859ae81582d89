/*
 * Builds Qt charts from category names and currency amounts: grouped columns, horizontal bars and
 * a pie. The caller gets a QChart without a parent and has to take it over; the series, sets and
 * axes belong to the chart and go with it. Amounts become doubles for drawing, while the hover
 * hints keep the currency value and format it through MoneyText. The hover handlers carry their
 * own copies of the data, since they fire after the builder has returned.
 */
#include "dashboardcharts.h"

#include "zef/ui/zefcurrencyedit.h"

#include <QCursor>
#include <QToolTip>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

namespace dashboardcharts {

namespace {
const QList<QColor> &Palette()
{
  static const QList<QColor> colours{QColor(219, 106, 1), QColor(254, 165, 0), QColor(88, 166, 188), QColor(192, 59, 2),
                                     QColor(48, 106, 122), QColor(140, 42, 0),  QColor(34, 139, 34),  QColor(106, 90, 205),
                                     QColor(199, 21, 133), QColor(112, 128, 144)};
  return colours;
}
qreal Real(zef::Currency AValue) { return qreal(AValue.ToDouble()); } // display only
} // namespace

QString MoneyText(zef::Currency AValue) { return zef::FormatCurrencyByFormat(QStringLiteral("#,##0 Ft"), AValue, 0); }

QString HintText(const QString &ACategory, zef::Currency AValue)
{
  return ACategory + QStringLiteral(" összesen: ") + MoneyText(AValue);
}

QChart *ColumnChart(const QStringList &ACategories, const QList<TSeries> &ASeries, const QString &AValueTitle)
{
  auto *chart = new QChart;
  auto *series = new QBarSeries(chart);
  for (int s = 0; s < ASeries.size(); ++s) {
    auto *set = new QBarSet(ASeries[s].first, series);
    // The palette has ten colours, so the eleventh series (s = 10) starts again with the first.
    set->setColor(Palette().at(s % Palette().size()));
    for (zef::Currency v : ASeries[s].second)
      *set << Real(v);
    // ASeries is a reference that may be gone when the handler runs, so the handler gets this copy
    // of the amounts.
    const QList<zef::Currency> values = ASeries[s].second;
    QObject::connect(set, &QBarSet::hovered, set, [ACategories, values](bool AOn, int AIndex) {
      // The two lists may differ in length; a column without a category or an amount hides the tip
      // instead of reading past the end.
      if (AOn && AIndex >= 0 && AIndex < values.size() && AIndex < ACategories.size())
        QToolTip::showText(QCursor::pos(), HintText(ACategories[AIndex], values[AIndex]));
      else
        QToolTip::hideText();
    });
    series->append(set);
  }
  chart->addSeries(series);
  auto *axisX = new QBarCategoryAxis(chart);
  axisX->append(ACategories);
  chart->addAxis(axisX, Qt::AlignBottom);
  // An axis can be attached only when both it and the series are in the chart, hence addSeries and
  // addAxis come first.
  series->attachAxis(axisX);
  auto *axisY = new QValueAxis(chart);
  axisY->setTitleText(AValueTitle);
  axisY->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisY);
  // Rounds the range the axis took from the series on attaching, so it has to follow attachAxis.
  axisY->applyNiceNumbers();
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

QChart *BarChart(const QString &ATitle, const QString &ACategoryTitle, const QStringList &ACategories,
                 const QList<zef::Currency> &AValues)
{
  auto *chart = new QChart;
  chart->setTitle(ATitle);
  auto *series = new QHorizontalBarSeries(chart);
  series->setLabelsVisible(true);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  QStringList categories;
  QList<zef::Currency> values;
  // The first (largest) on top.
  for (int i = int(ACategories.size()) - 1; i >= 0; --i) {
    // The category axis on the left counts upwards from the bottom: A, B, C is stored as C, B, A,
    // and A is drawn on top.
    categories << ACategories[i];
    // value(i) gives a default amount where AValues is shorter, which keeps the two lists equally
    // long.
    values << AValues.value(i);
  }
  auto *axisY = new QBarCategoryAxis(chart);
  axisY->append(categories);
  axisY->setTitleText(ACategoryTitle);
  auto *set = new QBarSet(QStringLiteral("Összeg"), series);
  set->setColor(Palette().at(0));
  set->setLabelColor(Qt::black);
  for (zef::Currency v : values)
    *set << Real(v);
  QObject::connect(set, &QBarSet::hovered, set, [categories, values](bool AOn, int AIndex) {
    // AIndex counts in the reversed lists, which is why those are captured; their equal length
    // makes one upper bound enough.
    if (AOn && AIndex >= 0 && AIndex < values.size())
      QToolTip::showText(QCursor::pos(), HintText(categories[AIndex], values[AIndex]));
    else
      QToolTip::hideText();
  });
  series->append(set);
  series->setLabelsFormat(QStringLiteral("@value Ft"));
  chart->addSeries(series);
  chart->addAxis(axisY, Qt::AlignLeft);
  series->attachAxis(axisY);
  auto *axisX = new QValueAxis(chart);
  axisX->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(axisX, Qt::AlignBottom);
  series->attachAxis(axisX);
  axisX->applyNiceNumbers();
  chart->legend()->hide();
  return chart;
}

QChart *PieChart(const QString &ATitle, const QStringList &ACategories, const QList<zef::Currency> &AValues)
{
  auto *chart = new QChart;
  chart->setTitle(ATitle);
  auto *series = new QPieSeries(chart);
  for (int i = 0; i < ACategories.size(); ++i) {
    QPieSlice *slice = series->append(ACategories[i], Real(AValues.value(i)));
    slice->setColor(Palette().at(i % Palette().size()));
    slice->setLabel(ACategories[i] + QStringLiteral(": ") + MoneyText(AValues.value(i)));
    slice->setLabelVisible(true);
    // The slice's hovered signal brings a state but no index, so each slice gets its finished hint
    // here.
    const QString hint = HintText(ACategories[i], AValues.value(i));
    QObject::connect(slice, &QPieSlice::hovered, slice, [hint](bool AOn) {
      if (AOn)
        QToolTip::showText(QCursor::pos(), hint);
      else
        QToolTip::hideText();
    });
  }
  chart->addSeries(series);
  chart->legend()->hide();
  return chart;
}

} // namespace dashboardcharts
