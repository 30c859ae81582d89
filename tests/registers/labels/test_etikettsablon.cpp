/*
 * Checks label templates from the geometry up to the printed page. The plain layout tests paint a
 * preview into an image and count its lines, and compute which cell a label goes to. The database
 * tests then cover the defaults of a new template, the form that chooses the default one, and a
 * report prepared from a template and an in-memory table of partners. The form tests change
 * process-wide state, the firm's settings and the save callback, and the one that does so restores
 * them at its end.
 */
#include "common/gridpreviewtest.h"
#include "registers/registerstestdb.h"

#include "registers/labels/dm_etikettsablon.h"
#include "common/etikettlayout.h"
#include "registers/labels/frm_etikettsablon.h"
#include "registers/registersmodules.h"

#include "common/firmconfig.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QImage>
#include <QPainter>

using zef::Variant;

namespace {

// The black grid lines the preview drew: the columns of pixels that are black in the
// middle of the first row of labels, and the rows black in the middle of the first column.
std::pair<int, int> GridLines(const QImage &AImage, const std::vector<QRect> &ACells)
{
  // The middle of a label is crossed by no line of its own, so a scan through the first cell's
  // centre meets only the grid lines that run across it.
  const QRect first = ACells.front();
  const int y = first.center().y(), x = first.center().x();
  // A limit on the grey value instead of pure black, so that slightly softened lines still count.
  auto black = [&](int AX, int AY) { return qGray(AImage.pixel(AX, AY)) < 60; };
  int vertical = 0, horizontal = 0;
  // A line is counted where a black pixel follows one that is not black, so its thickness does not
  // matter. The outermost pixels are left out as starting points because they belong to the
  // paper's frame.
  for (int i = 1; i < AImage.width() - 1; ++i)
    if (black(i, y) && !black(i - 1, y))
      ++vertical;
  for (int j = 1; j < AImage.height() - 1; ++j)
    if (black(x, j) && !black(x, j - 1))
      ++horizontal;
  return {vertical, horizontal};
}

} // namespace

TEST(EtikettLayout, ThePreviewDrawsTheTemplatesLabelGridAndCountsZeroColumnsAsOne)
{
  struct Case
  {
    int X, Y, Labels;
  };
  // The last case has zero columns, which count as one: 1 x 3 = 3 labels.
  for (const Case &c : {Case{3, 7, 21}, Case{2, 5, 10}, Case{4, 12, 48}, Case{0, 3, 3}}) {
    SCOPED_TRACE(testing::Message() << c.X << " x " << c.Y);
    TEtikettSablon s;
    s.CellCountX = c.X;
    s.CellCountY = c.Y;
    const TEtikettPreview preview(s);
    const QSize box = preview.BoxSize(420);
    // An A4 sheet of 210 x 297 mm scaled to a width of 420 is 2 pixels a millimetre, so the height
    // is 594.
    EXPECT_EQ(box, QSize(420, 594));
    QImage image(box, QImage::Format_RGB32);
    QPainter p(&image);
    preview.Paint(p, box, TEtikettFocus::None);
    // Painting has to be finished before the pixels are read.
    p.end();
    const std::vector<QRect> cells = preview.Cells(box);
    EXPECT_EQ(int(cells.size()), c.Labels);
    EXPECT_EQ(s.LabelsPerPage(), c.Labels);
    // Inside the paper's frame: one grid line more than the labels each way.
    const auto [vertical, horizontal] = GridLines(image, cells);
    // Three columns need four vertical lines. Zero columns are raised to one first and so need
    // two.
    EXPECT_EQ(vertical, std::max(c.X, 1) + 1);
    EXPECT_EQ(horizontal, std::max(c.Y, 1) + 1);
    // 10 mm margins at 2 pixels a millimetre.
    EXPECT_EQ(cells.front().topLeft(), QPoint(20, 20));
  }
}

TEST(EtikettLayout, LabelsFollowThePrintOrder)
{
  TEtikettSablon s; // 3 x 7
  EXPECT_EQ(s.CellOfLabel(0), QPoint(0, 0));
  EXPECT_EQ(s.CellOfLabel(1), QPoint(0, 1)); // column by column
  // A point is column, then row. With 7 labels in a column, label 7 gives 7 / 7 = 1 and remainder
  // 0: the top of the second column.
  EXPECT_EQ(s.CellOfLabel(7), QPoint(1, 0));
  EXPECT_EQ(s.CellOfLabel(21), QPoint(0, 0)); // the next page starts again
  s.PrintDirection = 1;
  EXPECT_EQ(s.CellOfLabel(1), QPoint(1, 0)); // row by row
  // With 3 labels in a row, label 3 starts the second row.
  EXPECT_EQ(s.CellOfLabel(3), QPoint(0, 1));
}

namespace {
// Adds nothing to the base; it gives these tests a suite name of their own.
class EtikettSablonTest : public registerstest::RegistersDbTest
{
};
} // namespace

TEST_F(EtikettSablonTest, ANewTemplateIsAnA4SheetOfThreeBySevenAndTheListShowsItsTexts)
{
  Tdm_EtikettSablon dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_EtikettSablon();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1); // the seeded one
  q.Append();
  q.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("Boríték")));
  // Read before Post, so the values come from the defaults of a record that only has its name
  // filled in.
  const TEtikettSablon s = TEtikettSablon::FromDataSet(q);
  EXPECT_EQ(std::tuple(s.PaperWidth, s.PaperHeight, s.MarginLeft, s.MarginTop, s.MarginRight, s.MarginBottom),
            std::tuple(210, 297, 10, 10, 10, 10));
  // Compared as one tuple, in the order of columns, rows, vertical and horizontal alignment,
  // direction, border and font size.
  EXPECT_EQ(std::tuple(s.CellCountX, s.CellCountY, s.TextAlignVert, s.TextAlignHorz, s.PrintDirection, s.DrawBorder, s.FontSize),
            std::tuple(3, 7, 1, 1, 0, false, 9));
  q.Post();
  dm.Commit();
  // These four are display texts built from the stored numbers: 210 and 297 become "210 * 297",
  // and the alignments 1 and 1 become "lent, jobb".
  EXPECT_EQ(q.FieldByName(QStringLiteral("PAPER_SIZE")).Value().AsString(), QStringLiteral("210 * 297"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("CELLS")).Value().AsString(), QStringLiteral("3 * 7"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("TEXT_ALIGN")).Value().AsString(), QStringLiteral("lent, jobb"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("CALC_PRINT_DIRECTION")).Value().AsString(), QStringLiteral("oszloponként, balról jobbra"));
  // No sheet without labels.
  EXPECT_THROW(Exec("update ETIKETT_SABLON set CELL_COUNT_X = 0"), std::exception);
}

TEST_F(EtikettSablonTest, TheDefaultIsStoredWhenItChangedAndCannotBeDeleted)
{
  TRegistersModules::RegisterModules();
  auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QStringLiteral("Tfrm_EtikettSablon")));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ActionName, QStringLiteral("a_ADM_ETIKETT_SABLON"));
  EXPECT_EQ(info->RightCode, 517);
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  Exec("insert into ETIKETT_SABLON (ID, MEGNEVEZES) values (20, 'Z második')");
  int saved = 0;
  // SaveFirmConfig gives access to one shared callback. It is replaced by a counter, so the test
  // sees whether a save was asked for without storing anything.
  const std::function<void()> keep = Tfrm_EtikettSablon::SaveFirmConfig();
  Tfrm_EtikettSablon::SaveFirmConfig() = [&] { ++saved; };
  // Set before the form is created, because the value at opening is what a later choice is
  // compared with.
  TFirmConfig::Instance().Default_EtikettSablon_ID = 1;
  {
    // The form lives only in this block. The counter is read after the block, when the form has
    // been destroyed and has had its last chance to save.
    std::unique_ptr<Tfrm_EtikettSablon> w = zef::ZefuiCreateForm<Tfrm_EtikettSablon>();
    zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
    ASSERT_TRUE(ds && ds->Active());
    ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), Variant(1)));
    // The actions are brought up to date for the row just located before their state is read.
    w->seg_MAIN->ValidateActions();
    // Row 1 is the current default: it can neither be deleted nor chosen again.
    EXPECT_FALSE(w->a_DB_DELETE->isEnabled());
    EXPECT_FALSE(w->a_DEFAULT->isEnabled());
    ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), Variant(20)));
    w->seg_MAIN->ValidateActions();
    EXPECT_TRUE(w->a_DEFAULT->isEnabled());
    w->a_DEFAULT->trigger();
    // The choice takes effect in the settings at once; only storing it waits.
    EXPECT_EQ(TFirmConfig::Instance().Default_EtikettSablon_ID, 20);
    EXPECT_FALSE(w->a_DB_DELETE->isEnabled());
    // Choosing back leaves nothing to store.
    ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), Variant(1)));
    w->a_DEFAULT->trigger();
  }
  // The default went from 1 to 20 and back to 1, so it ended where it began.
  EXPECT_EQ(saved, 0);
  {
    // A second form starts again from 1 and is left at 20, which must cause exactly one save.
    std::unique_ptr<Tfrm_EtikettSablon> w = zef::ZefuiCreateForm<Tfrm_EtikettSablon>();
    zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
    ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), Variant(20)));
    w->a_DEFAULT->trigger();
  }
  EXPECT_EQ(saved, 1);
  Tfrm_EtikettSablon::SaveFirmConfig() = keep;
  // The settings object is shared by the whole process, so later tests must find the first
  // template as the default again.
  TFirmConfig::Instance().Default_EtikettSablon_ID = 1;
}

// The list shows each template's print order under its row, without a line limit.
TEST_F(EtikettSablonTest, TheListShowsThePrintOrderUnderEachRow)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Inserted before the form is created, so that its list already contains the row.
  Exec("insert into ETIKETT_SABLON (ID, MEGNEVEZES, PRINT_DIRECTION) values (21, 'Soronként', 1)");
  std::unique_ptr<Tfrm_EtikettSablon> w = zef::ZefuiCreateForm<Tfrm_EtikettSablon>();
  w->resize(900, 500);
  orvena::test::ExpectPreviewLine({w->gr_DBCLIENT, "ID", QStringLiteral("21"), "CALC_PRINT_DIRECTION", 0, 1});
  zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
  ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), Variant(21)));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("CALC_PRINT_DIRECTION")).AsString().trimmed(), QStringLiteral("soronként, fentről le"));
}

#include "reports/etikettreport.h"
#include "reports/zeffrxmemtable.h"
#include "reports/zefreport.h"

namespace {

// Makes a text literal: quotes inside are doubled and the whole is enclosed, so it's becomes
// 'it''s'. An undoubled quote would end the literal early. The report's text variables are passed
// this way, while the template's id is a plain number.
QString Quoted(const QString &AText)
{
  return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Builds the table in memory, with the columns defined before the first row is added. The rows are
// numbered from 1, so a label's text tells its place in the print order. The cursor is left on the
// last row.
std::unique_ptr<zef::report::TzefFRXMemTable> PartnerLabels(int ACount)
{
  auto t = std::make_unique<zef::report::TzefFRXMemTable>(QStringLiteral("ETIKETT_DATA"));
  zef::report::TzefFieldDefs defs;
  for (const char *n : {"NEV", "HELYSEG", "FULL_CIM", "IRSZAM"}) {
    zef::report::TzefFieldDef &d = defs.Add();
    d.Name = QString::fromLatin1(n);
    d.DataType = zef::TzefFieldType::ftString;
    d.Size = 60;
  }
  t->SetZEFFieldDefs(defs);
  for (int i = 1; i <= ACount; ++i) {
    t->Append();
    t->FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Partner %1 Kft.").arg(i)));
    t->FieldByName(QStringLiteral("HELYSEG")).SetValue(Variant(QStringLiteral("Győr")));
    t->FieldByName(QStringLiteral("FULL_CIM")).SetValue(Variant(QStringLiteral("Fő utca %1.").arg(i)));
    t->FieldByName(QStringLiteral("IRSZAM")).SetValue(Variant(QStringLiteral("9021")));
    t->Post();
  }
  return t;
}

} // namespace

TEST(EtikettReport, ThePartnerTextIsTheBoldNameABlankLineThePlaceTheAddressABlankLineAndTheCode)
{
  auto t = PartnerLabels(1);
  // EtikettLines formats the current record, so the table has to stand on one.
  t->First();
  const std::vector<zef::report::TEtikettLine> lines = zef::report::EtikettLines(zef::report::PartnerEtikettFormat(), *t);
  // The loop below indexes the expected list with the same counter, so the sizes must agree first.
  ASSERT_EQ(lines.size(), 6u);
  const std::pair<const char *, bool> expected[] = {{"Partner 1 Kft.", true}, {"", false}, {"Győr", false},
                                                    {"Fő utca 1.", false},    {"", false}, {"9021", false}};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].Text, QString::fromUtf8(expected[i].first)) << i;
    EXPECT_EQ(lines[i].Bold, expected[i].second) << i;
  }
  // A name that is not a column stays as written.
  EXPECT_EQ(zef::report::EtikettLines(QStringLiteral("[NINCS] [IRSZAM]"), *t).front().Text, QStringLiteral("[NINCS] 9021"));
  // Nothing to print: nothing happens, and no table is touched.
  zef::report::PrintEtikett(nullptr, QStringLiteral("[NEV]"), QStringLiteral("Partner etikett"), zef::report::TReportMode::rmBrowse);
  zef::report::PrintEtikett(t.get(), QString(), QStringLiteral("Partner etikett"), zef::report::TReportMode::rmBrowse);
  EXPECT_TRUE(t->Active());
}

TEST_F(EtikettSablonTest, TheLabelReportPutsAsManyLabelsOnAPageAsTheTemplateHoldsInItsOrder)
{
  // A 2 x 3 sheet, row by row, framed.
  Exec("insert into ETIKETT_SABLON (ID, MEGNEVEZES, CELL_COUNT_X, CELL_COUNT_Y, PRINT_DIRECTION, DRAW_BORDER, MARGIN_LEFT) "
       "values (30, 'Kicsi', 2, 3, 1, 1, 15)");
  // Seven labels on a sheet for six: the smallest number that also shows the start of a second
  // page.
  auto data = PartnerLabels(7);
  zef::report::TzefReport r;
  r.DatabaseController = Controller.get();
  ASSERT_TRUE(r.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/ETIKETT.xml")));
  // The variables and the prepare callback must be in place before PrepareReport, which uses them
  // to lay out the page.
  r.SetVariable(QStringLiteral("IN_ETIKETT_ID"), QStringLiteral("30"));
  r.SetVariable(QStringLiteral("IN_DATA_XML"), Quoted(data->SaveToXML()));
  r.SetVariable(QStringLiteral("IN_TEXT_FORMAT"), Quoted(zef::report::PartnerEtikettFormat()));
  r.OnPrepareReport = [this](zef::report::TzefReport *ASender, const QString &) {
    zef::report::PrepareEtikettReport(*ASender, Controller.get());
  };
  ASSERT_TRUE(r.PrepareReport());
  const auto &pages = r.PreparedPages().Pages;
  ASSERT_EQ(pages.size(), 2u); // 6 labels a page
  // Picks the name line of each label. Only that line starts with "Partner", so the number of
  // items equals the number of labels. The pointers lead into the prepared pages and are valid
  // only as long as r is.
  auto named = [](const zef::report::TPreparedPage &APage) {
    std::vector<const zef::report::TPreparedItem *> items;
    for (const auto &i : APage.Items)
      if (i.Kind == zef::report::TPreparedItemKind::Text && i.Text.startsWith(QLatin1String("Partner")))
        items.push_back(&i);
    return items;
  };
  const auto first = named(pages[0]), second = named(pages[1]);
  ASSERT_EQ(first.size(), 6u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second.front()->Text, QStringLiteral("Partner 7 Kft."));
  for (const auto *i : first)
    EXPECT_TRUE(i->Font.bold()) << i->Text.toStdString();
  // Row by row: label 2 beside label 1, label 3 under label 1.
  auto at = [&](int AIndex) { return first[size_t(AIndex)]->Rect; };
  EXPECT_EQ(first[0]->Text, QStringLiteral("Partner 1 Kft."));
  EXPECT_EQ(first[1]->Text, QStringLiteral("Partner 2 Kft."));
  EXPECT_NEAR(at(1).top(), at(0).top(), 0.01);
  // The width left by the margins is shared by two columns: (210 - 15 - 10) / 2 = 92.5 mm.
  EXPECT_NEAR(at(1).left() - at(0).left(), (210.0 - 15 - 10) / 2, 0.01);
  EXPECT_EQ(first[2]->Text, QStringLiteral("Partner 3 Kft."));
  EXPECT_NEAR(at(2).left(), at(0).left(), 0.01);
  // With margins of 10 mm at the top and bottom a row is (297 - 20) / 3, about 92 mm, high. The
  // loose limit of 80 only proves that label 3 is a whole row lower.
  EXPECT_GT(at(2).top(), at(0).top() + 80);
  EXPECT_NEAR(at(0).left(), 15, 0.01); // the template's left margin
  EXPECT_EQ(pages[0].PaperSize, QSizeF(210, 297));
  // Each label is framed.
  const auto frames = std::count_if(pages[0].Items.begin(), pages[0].Items.end(),
                                    [](const zef::report::TPreparedItem &i) { return i.FrameSides == zef::report::fsAll; });
  // One item with all four sides framed for each of the six labels on the first page. The template
  // asked for this with DRAW_BORDER, which is off by default.
  EXPECT_EQ(frames, 6);
}
