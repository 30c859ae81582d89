#pragma once
// The preview line of a list grid, checked for the list tests: the column it shows (hidden
// as a column), its line limit, and the height of the row of a given key as the wrapped
// text makes it.
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QFontMetrics>
#include <QTableView>
#include <gtest/gtest.h>

namespace orvena::test {

struct TPreviewCase
{
  zef::TzefGrid *Grid;
  const char *Key;   // the key field
  QString Id;        // the key of the row looked at
  const char *Field; // the preview's field
  int MaxLines;      // the line limit (0: none)
  int Lines;         // the lines that row shows
};

inline void ExpectPreviewLine(const TPreviewCase &c)
{
  SCOPED_TRACE(std::string(c.Field) + " " + c.Id.toStdString());
  zef::TzefGrid &g = *c.Grid;
  ASSERT_TRUE(g.DataSet() && g.DataSet()->Active());
  EXPECT_TRUE(g.Preview().Visible);
  EXPECT_EQ(g.Preview().MaxLineCount, c.MaxLines);
  const int column = g.ColumnByName(QString::fromLatin1(c.Field));
  ASSERT_GE(column, 0);
  EXPECT_EQ(g.PreviewColumn(), column);
  EXPECT_TRUE(g.View()->isColumnHidden(column));
  EXPECT_FALSE(g.VisibleColumns().contains(column));
  const int key = g.DataSet()->FieldByName(QString::fromLatin1(c.Key)).Index();
  int row = -1;
  for (int r = 0; r < g.Model()->rowCount() && row < 0; ++r)
    if (const int di = g.Model()->DataIndex(r); di >= 0 && g.DataSet()->ViewValue(di, key).AsString().trimmed() == c.Id)
      row = r;
  ASSERT_GE(row, 0);
  const int line = QFontMetrics(g.PreviewLook(row).Font).lineSpacing();
  EXPECT_EQ(g.View()->rowHeight(row), g.CellBandHeight() + c.Lines * line + 4);
}

} // namespace orvena::test
