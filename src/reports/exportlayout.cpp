/*
 * Rebuilds a table from freely placed text items. Build picks the items, derives the column starts
 * from their left edges, then groups the items into rows by page and band top. The cells point at
 * the report's own items, so the report has to outlive the layout. WriteTextRuns and CellValueKind
 * need no layout: they prepare a text or a value for the formats that are written from one.
 */
#include "exportlayout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zef::report {

namespace {

// Left edges closer than this are one column: items of one column printed by different
// bands rarely line up to the hundredth of a millimetre.
constexpr qreal kColumnTolerance = 1.0; // mm

// ALefts must be ascending. With starts 10 and 50, an edge at 10.6 gives column 0 and one at 50
// gives column 1; the clamp covers an empty list and an edge left of the first start.
int ColumnOf(const std::vector<qreal> &ALefts, qreal ALeft)
{
  // The columns start at the first left edge of each cluster: the last start not right of it.
  const auto it = std::upper_bound(ALefts.begin(), ALefts.end(), ALeft);
  return std::max(0, int(it - ALefts.begin()) - 1);
}

} // namespace

bool IsPageHeaderOrFooter(TPreparedBandKind AKind)
{
  return AKind == TPreparedBandKind::PageHeader || AKind == TPreparedBandKind::PageFooter;
}

TExportLayout TExportLayout::Build(const TPreparedReport &AReport, const TOptions &AOptions)
{
  std::vector<std::pair<int, const TPreparedItem *>> items;
  for (int p = 0; p < AReport.PageCount(); ++p) {
    if (AOptions.Page >= 0 && p != AOptions.Page)
      continue;
    for (const TPreparedItem &i : AReport.Pages[size_t(p)].Items)
      if (i.Kind == TPreparedItemKind::Text && !(AOptions.SkipPageHeadersFooters && IsPageHeaderOrFooter(i.BandKind)))
        items.emplace_back(p, &i);
  }

  TExportLayout l;
  std::vector<qreal> lefts;
  for (const auto &[p, i] : items)
    lefts.push_back(i->Rect.left());
  std::sort(lefts.begin(), lefts.end());
  // Distance is taken from the start of the cluster, not from the previous edge: 10.0, 10.6 and
  // 11.2 give columns at 10.0 and 11.2.
  for (qreal x : lefts)
    if (l.ColumnLefts.empty() || x - l.ColumnLefts.back() >= kColumnTolerance)
      l.ColumnLefts.push_back(x);

  // The last column has no right neighbour, so it stays 0 here and grows to its widest item in the
  // loop over the items.
  l.FColumnWidths.assign(l.ColumnLefts.size(), 0);
  for (size_t c = 0; c + 1 < l.ColumnLefts.size(); ++c)
    l.FColumnWidths[c] = l.ColumnLefts[c + 1] - l.ColumnLefts[c];

  // Rows keyed by page and band top, cells by column, in reading order.
  std::map<std::pair<int, qreal>, std::map<int, TExportLayoutCell>> rows;
  // This order decides which item becomes a cell's first one and how joined texts follow each
  // other. Items at the same position keep their order from the page.
  std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
    if (a.first != b.first)
      return a.first < b.first;
    if (a.second->BandTop != b.second->BandTop)
      return a.second->BandTop < b.second->BandTop;
    if (a.second->Rect.top() != b.second->Rect.top())
      return a.second->Rect.top() < b.second->Rect.top();
    return a.second->Rect.left() < b.second->Rect.left();
  });
  for (const auto &[p, i] : items) {
    const int c = ColumnOf(l.ColumnLefts, i->Rect.left());
    if (!l.ColumnLefts.empty() && size_t(c) + 1 == l.ColumnLefts.size())
      l.FColumnWidths[size_t(c)] = std::max(l.FColumnWidths[size_t(c)], i->Rect.width());
    TExportLayoutCell &cell = rows[{p, i->BandTop}][c];
    if (!cell.Item) {
      cell.Column = c;
      cell.Item = i;
      cell.Text = i->Text;
    } else {
      cell.Text += u'\n' + i->Text; // two lines of one band in one column
    }
    cell.Items.push_back(i);
  }
  // The maps iterate by page, band top and column, so rows and cells come out sorted.
  for (auto &[key, cells] : rows) {
    TExportLayoutRow r;
    r.Page = key.first;
    r.Top = key.second;
    for (auto &[c, cell] : cells)
      r.Cells.push_back(std::move(cell));
    l.Rows.push_back(std::move(r));
  }
  return l;
}

QStringList TExportLayout::RowTexts(const TExportLayoutRow &ARow) const
{
  // The row must come from this layout, because its column numbers index the list directly.
  QStringList texts;
  for (int c = 0; c < ColumnCount(); ++c)
    texts << QString();
  for (const TExportLayoutCell &cell : ARow.Cells)
    texts[cell.Column] = cell.Text;
  return texts;
}

} // namespace zef::report

namespace zef::report {

QString TExportLayout::RowLine(const TExportLayoutRow &ARow)
{
  // Empty columns leave no gap: cells in columns 0 and 3 are parted by a single tab.
  QStringList texts;
  for (const TExportLayoutCell &c : ARow.Cells)
    texts << c.Text;
  return texts.join(u'\t');
}

void WriteTextRuns(const QString &AText, const std::function<void(const QString &)> &AOnRun,
                   const std::function<void(QChar)> &AOnControl)
{
  // "A\r\nB\tC" calls back with A, the line break, B, the tab and C; empty runs are not reported.
  QString run;
  for (QChar c : AText) {
    if (c == u'\t' || c == u'\n') {
      if (!run.isEmpty())
        AOnRun(run);
      run.clear();
      AOnControl(c);
    } else if (c != u'\r') {
      run += c;
    }
  }
  if (!run.isEmpty())
    AOnRun(run);
}

TCellValueKind CellValueKind(const QVariant &AValue)
{
  switch (AValue.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort: return TCellValueKind::Integer;
  case QMetaType::Double:
  case QMetaType::Float: return TCellValueKind::Number;
  case QMetaType::QDate: return TCellValueKind::Date;
  case QMetaType::QDateTime: return TCellValueKind::DateTime;
  case QMetaType::Bool: return TCellValueKind::Boolean;
  // An invalid variant, one without a value, also ends here.
  default: return TCellValueKind::Text;
  }
}

} // namespace zef::report
