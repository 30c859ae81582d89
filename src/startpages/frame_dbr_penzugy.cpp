/*
 * Fills a finance view of four boxes: an invoice list, turnover labels, a VAT tree and a monthly
 * column chart. The constructor only builds the widgets, puts the base's period row on top and
 * subscribes to two change events; queries run later, when the base calls Reload on unfolding or
 * on a change. Reload reads the boxes one after the other and ends with ReloadChart, which the
 * reference box can also call alone, since that choice affects nothing but the chart. The figures
 * stay in public members beside the widgets that show them.
 */
#include "frame_dbr_penzugy.h"

#include "dashboardcharts.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefcurrencyedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QChartView>

namespace {
// Money0 asks for no decimals and writes Ft after the number; Money2 asks for two decimals and
// names no currency, as the invoice list has the currency in a column of its own.
QString Money0(zef::Currency AValue) { return zef::FormatCurrencyByFormat(QStringLiteral("#,##0 Ft"), AValue, 0); }
QString Money2(zef::Currency AValue) { return zef::FormatCurrencyByFormat(QStringLiteral("0,.00"), AValue, 2); }

QLabel *BoldBox(QWidget *AParent)
{
  auto *l = new QLabel(AParent);
  l->setFrameShape(QFrame::StyledPanel);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(140);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// Reads a null field as zero: an SQL sum over no rows is null, and an empty period has to show 0.
zef::Currency Cur(zef::TzefDataSet &ADs, const char *AName)
{
  zef::TzefField &f = ADs.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() ? zef::Currency() : f.Value().AsCurrency();
}
} // namespace

Tframe_DBR_PENZUGY::Tframe_DBR_PENZUGY(QWidget *AOwner) : Tframe_TILEDOCKBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_DBR_PENZUGY"));
  auto *root = new QVBoxLayout(this);
  // This already writes the first period into the view's parameters. It causes no query, because
  // the view is not active yet.
  root->addWidget(CreatePeriodRow(this));
  auto *grid = new QGridLayout;
  root->addLayout(grid, 1);

  auto *boxSzamlak = new QGroupBox(QStringLiteral("Bevételi számlák"), this);
  auto *ls = new QVBoxLayout(boxSzamlak);
  gr_SZAMLAK = new QTableWidget(0, 6, boxSzamlak);
  gr_SZAMLAK->setObjectName(QStringLiteral("gr_SZAMLAK"));
  gr_SZAMLAK->setHorizontalHeaderLabels({QStringLiteral("SZAMLA_ID"), QStringLiteral("Számlaszám"), QStringLiteral("Kelte"),
                                         QStringLiteral("Végösszeg"), QStringLiteral("Dev."), QStringLiteral("Partner")});
  // The id keeps its place as column 0 though it is not shown, so the visible columns are 1 to 5
  // in Reload.
  gr_SZAMLAK->setColumnHidden(0, true);
  gr_SZAMLAK->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gr_SZAMLAK->setSelectionBehavior(QAbstractItemView::SelectRows);
  gr_SZAMLAK->horizontalHeader()->setStretchLastSection(true);
  gr_SZAMLAK->verticalHeader()->hide();
  gr_SZAMLAK->verticalHeader()->setDefaultSectionSize(gr_SZAMLAK->fontMetrics().height() + 6);
  ls->addWidget(gr_SZAMLAK);
  grid->addWidget(boxSzamlak, 0, 0);

  auto *boxForgalom =
    new QGroupBox(QStringLiteral("Forgalom (kiadás, bevétel) alakulása számla kelte figyelembevételével"), this);
  auto *lf = new QGridLayout(boxForgalom);
  lb_BEVETEL = BoldBox(boxForgalom);
  lb_KIADAS = BoldBox(boxForgalom);
  lb_EGYENLEG = BoldBox(boxForgalom);
  lb_ARANY = BoldBox(boxForgalom);
  lf->addWidget(new QLabel(QStringLiteral("Bevétel:"), boxForgalom), 0, 0);
  lf->addWidget(lb_BEVETEL, 0, 1);
  lf->addWidget(new QLabel(QStringLiteral("KIadás:"), boxForgalom), 1, 0);
  lf->addWidget(lb_KIADAS, 1, 1);
  lf->addWidget(new QLabel(QStringLiteral("Egyenleg:"), boxForgalom), 2, 0);
  lf->addWidget(lb_EGYENLEG, 2, 1);
  lf->addWidget(lb_ARANY, 2, 2);
  lf->setColumnStretch(3, 1);
  lf->setRowStretch(3, 1);
  grid->addWidget(boxForgalom, 0, 1);

  auto *boxAfa = new QGroupBox(QStringLiteral("ÁFA alakulása"), this);
  auto *la = new QVBoxLayout(boxAfa);
  gr_AFA = new QTreeWidget(boxAfa);
  gr_AFA->setObjectName(QStringLiteral("gr_AFA"));
  gr_AFA->setHeaderLabels({QStringLiteral("ÁFA"), QStringLiteral("Adóalap"), QStringLiteral("Adó"), QStringLiteral("Bruttó")});
  gr_AFA->setItemsExpandable(false);
  gr_AFA->header()->setStretchLastSection(false);
  gr_AFA->setRootIsDecorated(false);
  la->addWidget(gr_AFA);
  grid->addWidget(boxAfa, 1, 0);

  auto *boxChart = new QGroupBox(QStringLiteral("Éves forgalmi kimutatás"), this);
  auto *lc = new QVBoxLayout(boxChart);
  auto *refRow = new QHBoxLayout;
  refRow->addWidget(new QLabel(QStringLiteral("Referencia:"), boxChart));
  cb_REFERENCE = new QComboBox(boxChart);
  cb_REFERENCE->setObjectName(QStringLiteral("cb_REFERENCE"));
  // ReloadChart casts the chosen index to TDashBoardReference, so the order of these texts must
  // match the order of that enumeration.
  cb_REFERENCE->addItems(TDashBoardQueries::ReferenceTexts());
  refRow->addWidget(cb_REFERENCE);
  refRow->addStretch(1);
  lc->addLayout(refRow);
  ch_FORGALOM = new QChartView(boxChart);
  ch_FORGALOM->setMinimumHeight(220);
  lc->addWidget(ch_FORGALOM, 1);
  grid->addWidget(boxChart, 1, 1);
  // The signal comes from the user's choice only, not from setCurrentIndex. A folded view can
  // ignore it, because Activate reloads everything, the chart included.
  connect(cb_REFERENCE, &QComboBox::activated, this, [this](int) {
    if (IsActive())
      ReloadChart();
  });

  // Either event repeats the whole Reload, but only while the view is unfolded.
  ListenTo(QStringLiteral("SZAMLAK"));
  ListenTo(QStringLiteral("KIEGYENLITESEK"));
}

// Counts the grid's rows, so it is 0 before the first Reload and keeps the last count while the
// view is folded.
int Tframe_DBR_PENZUGY::InvoiceCount() const { return gr_SZAMLAK->rowCount(); }

void Tframe_DBR_PENZUGY::Reload()
{
  const TDashBoardData data = Data();
  // Invoices.
  zef::TzefDataSetPtr ds = data.Open(TDashBoardQueries::IncomingInvoiceList());
  // Empties the list but keeps its header; without this a reload would append to the earlier rows.
  gr_SZAMLAK->setRowCount(0);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const int r = gr_SZAMLAK->rowCount();
    gr_SZAMLAK->insertRow(r);
    gr_SZAMLAK->setItem(r, 0, new QTableWidgetItem(ds->FieldByName(QStringLiteral("SZAMLA_ID")).AsString()));
    gr_SZAMLAK->setItem(r, 1, new QTableWidgetItem(ds->FieldByName(QStringLiteral("SZAMLASZAM")).AsString()));
    gr_SZAMLAK->setItem(
      r, 2,
      new QTableWidgetItem(ds->FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."))));
    auto *amount = new QTableWidgetItem(Money2(Cur(*ds, "FIZETENDO")));
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gr_SZAMLAK->setItem(r, 3, amount);
    gr_SZAMLAK->setItem(r, 4, new QTableWidgetItem(ds->FieldByName(QStringLiteral("DEVIZANEM")).AsString()));
    gr_SZAMLAK->setItem(r, 5, new QTableWidgetItem(ds->FieldByName(QStringLiteral("NEV")).AsString()));
  }
  gr_SZAMLAK->resizeColumnsToContents();
  // Turnover.
  zef::TzefDataSetPtr t = data.Open(TDashBoardQueries::Turnover());
  // Only the first row is read: the query is used as a single row of totals.
  t->First();
  Bevetel = Cur(*t, "BEVETEL");
  Kiadas = Cur(*t, "KIADAS");
  Egyenleg = Cur(*t, "EGYENLEG");
  Arany = TDashBoardData::Ratio(Bevetel, Kiadas);
  lb_BEVETEL->setText(Money2(Bevetel));
  lb_KIADAS->setText(Money2(Kiadas));
  lb_EGYENLEG->setText(Money2(Egyenleg));
  lb_ARANY->setText(zef::FormatCurrencyByFormat(QStringLiteral("#,##0.## %"), Arany, 2));
  // The division drops the fraction toward zero, so the colour follows whole units: -1.50 becomes
  // -1 and is red, while -0.50 becomes 0 and stays green.
  const bool negative = Egyenleg.Raw() / zef::Currency::Scale < 0;
  const QString colour = negative ? QStringLiteral("color: red;") : QStringLiteral("color: green;");
  lb_EGYENLEG->setStyleSheet(colour);
  lb_ARANY->setStyleSheet(colour);
  // VAT.
  VatRows.clear();
  zef::TzefDataSetPtr v = data.Open(TDashBoardQueries::Vat());
  for (v->First(); !v->Eof(); v->Next())
    VatRows << TDashBoardVatRow{v->FieldByName(QStringLiteral("IRANY")).AsInteger(),
                                v->FieldByName(QStringLiteral("AFA_MEGNEV")).AsString(),
                                Cur(*v, "NETTO"), Cur(*v, "AFA"), Cur(*v, "BRUTTO"),
                                Cur(*v, "E_NETTO"), Cur(*v, "E_AFA"), Cur(*v, "E_BRUTTO")};
  gr_AFA->clear();
  // The totals add up the E fields, not the amounts shown in the rows, so the last line may differ
  // from the sum of the visible column.
  zef::Currency sn, sa, sb;
  QTreeWidgetItem *group = nullptr;
  int groupIrany = 0;
  for (const TDashBoardVatRow &r : VatRows) {
    // Only -1 counts as income; any other value, 0 too, goes under expense.
    const int dir = r.Irany == -1 ? -1 : 1;
    // A new heading starts whenever the direction changes, so the rows must arrive ordered by it:
    // -1, -1, 1 gives two groups, but -1, 1, -1 would give three.
    if (!group || dir != groupIrany) {
      group = new QTreeWidgetItem(gr_AFA, {dir == -1 ? QStringLiteral("Bevétel") : QStringLiteral("Kiadás")});
      QFont f = group->font(0);
      f.setBold(true);
      group->setFont(0, f);
      groupIrany = dir;
    }
    auto *item = new QTreeWidgetItem(group, {r.AfaMegnev, Money0(r.Netto), Money0(r.Afa), Money0(r.Brutto)});
    for (int c = 1; c < 4; ++c)
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    sn += r.ENetto;
    sa += r.EAfa;
    sb += r.EBrutto;
  }
  // A top-level item added last, so it stands below the groups; with no VAT rows it still appears,
  // with zeros.
  auto *footer = new QTreeWidgetItem(gr_AFA, {QStringLiteral("Összesen"), Money0(sn), Money0(sa), Money0(sb)});
  QFont bold = footer->font(0);
  bold.setBold(true);
  for (int c = 0; c < 4; ++c) {
    footer->setFont(c, bold);
    if (c > 0)
      footer->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  }
  // New items start collapsed and the user cannot open them here, so they are expanded after each
  // fill, and before the columns are measured.
  gr_AFA->expandAll();
  for (int c = 0; c < 4; ++c)
    gr_AFA->resizeColumnToContents(c);
  ReloadChart();
}

void Tframe_DBR_PENZUGY::ReloadChart()
{
  Monthly.clear();
  // An empty box has index -1, which is taken as the first reference.
  zef::TzefDataSetPtr m =
    Data().Open(TDashBoardQueries::MonthlyTurnover(TDashBoardReference(std::max(0, cb_REFERENCE->currentIndex()))));
  QStringList categories;
  QList<zef::Currency> income, expense;
  // The language is fixed, so the month names do not depend on the system's settings.
  const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
  // Each row adds one entry to all three lists, so position i means the same month in each. A
  // month without a row is left out of the chart, not drawn as zero.
  for (m->First(); !m->Eof(); m->Next()) {
    const int month = m->FieldByName(QStringLiteral("HONAP")).AsInteger();
    Monthly.append({month, {Cur(*m, "BEVETEL_OSSZEG"), Cur(*m, "KIADAS_OSSZEG")}});
    categories << hu.monthName(month, QLocale::ShortFormat);
    income << Monthly.last().second.first;
    expense << Monthly.last().second.second;
  }
  ch_FORGALOM->setChart(dashboardcharts::ColumnChart(categories, {{QStringLiteral("Bevétel"), income},
                                                                  {QStringLiteral("Kiadás"), expense}},
                                                     QStringLiteral("Összeg")));
}
