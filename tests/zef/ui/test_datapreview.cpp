// The data preview: records matched to the caller's columns by field name, empty cells
// for zero dates and empty nullables, and the four save formats through the grid export.
#include "uimodaltest.h"
#include "zef/common/nullable.h"
#include "zef/ui/zefdatapreview.h"
#include "zef/ui/zefgrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zef;

namespace previewtest {

// Each member brings one case: plain text, an integer, a date that can stay zero, a nullable
// amount, a field shown under another column name, and one without a column.
struct TSendLogRow
{
  ZEF_RTTI_RECORD(TSendLogRow)
  QString Nev;
  int32_t Darab = 0;
  TDateTime Datum;
  Nullable<Currency> Osszeg;
  QString Szoveg;     // shown in the MEGJEGYZES column
  int32_t Rejtett = 0; // no column of that name
  friend bool operator==(const TSendLogRow &, const TSendLogRow &) = default;
};

// The names given here are what the preview compares with the column names. "Nev" fills the column
// NEV, so the comparison ignores case.
ZEF_RTTI_DEFINE_RECORD(TSendLogRow, "tests.datapreview")
{
  b.Field(QStringLiteral("Nev"), &Self::Nev);
  b.Field(QStringLiteral("Darab"), &Self::Darab);
  b.Field(QStringLiteral("Datum"), &Self::Datum);
  b.Field(QStringLiteral("Osszeg"), &Self::Osszeg);
  // Without the attribute this field would go by the name Szoveg, which no column has, and the
  // fifth cell of both rows would have nothing to show.
  b.Field(QStringLiteral("Szoveg"), &Self::Szoveg).Attr<DataPreviewColumnNameAttribute>(QStringLiteral("MEGJEGYZES"));
  b.Field(QStringLiteral("Rejtett"), &Self::Rejtett);
}

} // namespace previewtest

namespace {

using previewtest::TSendLogRow;

// The first row fills every member. The second leaves Datum and Osszeg at their defaults for the
// empty-cell checks, while its Darab of 0 must still be shown as a number.
std::vector<TSendLogRow> Rows()
{
  TSendLogRow a;
  a.Nev = QStringLiteral("Kovács Éva");
  a.Darab = 3;
  a.Datum = TDateTime::FromQDate(QDate(2016, 1, 5));
  a.Osszeg = Nullable<Currency>(Currency(125));
  a.Szoveg = QStringLiteral("elküldve");
  a.Rejtett = 99;
  TSendLogRow b;
  b.Nev = QStringLiteral("Szabó Ádám");
  b.Darab = 0;
  b.Szoveg = QStringLiteral("hiba");
  return {a, b};
}

// Reads the display role, so the tests compare the formatted text a user sees, not the stored
// value.
QString Cell(TzefGrid *grid, int row, int column)
{
  return grid->Model()->data(grid->Model()->index(row, column), Qt::DisplayRole).toString();
}

class DataPreview : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The colon and the slash matter to the save test: both must become underscores in the
    // suggested file name.
    Preview.Caption = QStringLiteral("Küldési napló: 2016/01");
    // The order here fixes the order of the cells, so a collected cell has the index row * 5 +
    // column.
    Preview.TableView = {{QStringLiteral("NEV"), QStringLiteral("Név"), TzefFieldType::ftString, {}, 120},
                         {QStringLiteral("DARAB"), QStringLiteral("Darab"), TzefFieldType::ftInteger, {}, 60},
                         {QStringLiteral("DATUM"), QStringLiteral("Dátum"), TzefFieldType::ftDate, {}, 80},
                         {QStringLiteral("OSSZEG"), QStringLiteral("Összeg"), TzefFieldType::ftCurrency, {}, 80},
                         {QStringLiteral("MEGJEGYZES"), QStringLiteral("Megjegyzés"), TzefFieldType::ftString, {}, 100}};
  }
  // The hook is static and holds a lambda that refers to locals of the test. Left in place, it
  // would outlive them and be called by a later save.
  void TearDown() override { TzefGrid::SaveDialogHook = nullptr; }
  TzefDataPreview Preview;
  QTemporaryDir Dir;
};

} // namespace

// Preview blocks until the dialog closes, so the handler is registered first. It copies what it
// needs into locals, because the form is gone by the time the checks run.
TEST_F(DataPreview, RecordsFillTheColumnsOfTheirNames)
{
  QStringList cells;
  QString gridName, caption;
  orvena::test::OnModal([&](QDialog *d) {
    caption = d->windowTitle();
    auto *grid = d->findChild<TzefGrid *>(QStringLiteral("gr_LOGVIEW"));
    ASSERT_TRUE(grid);
    gridName = grid->objectName();
    ASSERT_EQ(grid->Model()->rowCount(), 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c)
        cells << Cell(grid, r, c);
    d->findChild<QToolButton *>(QStringLiteral("btn_DP_CLOSE"))->click();
  });
  Preview.Preview(Rows());
  EXPECT_EQ(caption, QStringLiteral("Küldési napló: 2016/01"));
  EXPECT_EQ(gridName, QStringLiteral("gr_LOGVIEW"));
  // A failed assertion inside the handler leaves the lambda alone, not the test. This check keeps
  // the indexing below from running past a short list.
  ASSERT_EQ(cells.size(), 10);
  EXPECT_EQ(cells[0], QStringLiteral("Kovács Éva"));
  EXPECT_EQ(cells[1], QStringLiteral("3"));
  EXPECT_EQ(cells[2], QStringLiteral("2016.01.05."));
  // Only the leading digits are compared; what follows them is left to the currency format.
  EXPECT_TRUE(cells[3].startsWith(QStringLiteral("125"))) << cells[3].toStdString();
  EXPECT_EQ(cells[4], QStringLiteral("elküldve")); // the attributed column
  EXPECT_EQ(cells[5], QStringLiteral("Szabó Ádám"));
  EXPECT_EQ(cells[6], QStringLiteral("0"));
  EXPECT_EQ(cells[7], QString()); // a zero date shows nothing
  EXPECT_EQ(cells[8], QString()); // nor does an empty nullable
  EXPECT_EQ(cells[9], QStringLiteral("hiba"));
  EXPECT_EQ(Preview.PreviewForm(), nullptr); // freed when it closed
}

// The actions are triggered while the preview is open. The hook replaces the file dialog, and the
// question after each save is answered No, so no saved file is opened.
TEST_F(DataPreview, SavesEachFormatThroughTheGridExport)
{
  struct Case
  {
    QAction *Action;
    const char *Chosen;  // the name the user gives
    const char *Written; // the file that must appear
    // Selects the content check made on the written file.
    const char *Ext;
  };
  const TzefDataPreviewStandardActions *a = Preview.Actions();
  // The names cover three situations: an older extension that is replaced (xls becomes xlsx), one
  // that already fits, and a missing one that is added (html).
  const Case cases[] = {
      {a->SaveToExcelAction, "napló.xls", "napló.xlsx", "xlsx"},
      {a->SaveToTextAction, "napló.txt", "napló.txt", "txt"},
      {a->SaveToHTMLAction, "napló", "napló.html", "html"},
      {a->SaveToXMLAction, "napló.xml", "napló.xml", "xml"},
  };
  QStringList suggested, extensions, questions;
  QString chosen;
  // The file name arrives as the suggestion and leaves as the user's choice. Returning false means
  // the dialog was cancelled; that call is still recorded, hence five extensions but four
  // questions.
  TzefGrid::SaveDialogHook = [&](const QString &, const QString &, const QString &, const QString &ext,
                                 QString &fileName, int &) {
    suggested << fileName;
    extensions << ext;
    fileName = chosen;
    return !chosen.isEmpty();
  };
  orvena::test::OnModal([&](QDialog *d) {
    for (const Case &c : cases) {
      chosen = Dir.filePath(QString::fromUtf8(c.Chosen));
      QString asked;
      // Must be prepared before the trigger, since the question opens and waits inside it.
      orvena::test::AnswerMessage(QStringLiteral("No"), &asked);
      c.Action->trigger();
      questions << asked;
    }
    // Cancelling the dialog writes nothing and asks nothing.
    chosen.clear();
    a->SaveToTextAction->trigger();
    d->close();
  });
  Preview.Preview(Rows());

  EXPECT_EQ(extensions, (QStringList{"xlsx", "txt", "html", "xml", "txt"}));
  EXPECT_EQ(suggested.first(), QStringLiteral("Küldési napló_ 2016_01.xlsx"));
  for (const QString &q : questions)
    EXPECT_EQ(q, QStringLiteral("Az adatok mentése befejeződött! Megnyitja a mentett állományt?"));
  EXPECT_EQ(questions.size(), 4);
  for (const Case &c : cases) {
    QFile f(Dir.filePath(QString::fromUtf8(c.Written)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.Written;
    const QByteArray content = f.readAll();
    // The text formats are searched for the name in the last row as UTF-8 bytes, which covers both
    // the encoding and the writing of every row.
    if (QByteArray(c.Ext) == "xlsx")
      EXPECT_TRUE(content.startsWith("PK")) << "a workbook is a zip archive";
    else
      EXPECT_TRUE(content.contains(QStringLiteral("Szabó Ádám").toUtf8())) << c.Written;
  }
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("napló.xls"))));
  // One file per case; a cancelled save that still created something would raise the count.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 4);
}
