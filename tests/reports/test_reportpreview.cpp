// The report client window and its embedded preview, offscreen.
#include "reportfixtures.h"

#include "reports/frm_ebasefastreportclient.h"
#include "reports/reportfolder.h"
#include "reports/reportpreview.h"
#include "reports/zefreport.h"
#include "reports/zefui_frm_basefastreportclient.h"

#include "common/appconfig.h"
#include "support/modaldialogs.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace zef::report;

namespace {

// A prepared three-page report shown in a client window. Report is a QPointer, so it turns null by
// itself when the window deletes the report. Window is declared last and therefore destroyed
// first, while Data, which the report was registered with, still exists.
struct ReportClient : ::testing::Test
{
  orvena::test::TInvoiceData Data = orvena::test::MakeInvoice(100);
  QPointer<TzefReport> Report = new TzefReport;
  std::unique_ptr<Tzefui_frm_BASEFASTREPORTCLIENT> Window;
  void SetUp() override
  {
    // Removed for the whole process, so a folder set in the caller's environment cannot redirect
    // the report files.
    qunsetenv("ORVENA_REPORTS_DIR");
    ASSERT_TRUE(Report->LoadFromFile(ReportFile(QStringLiteral("SZAMLA_MINTA"))));
    // The data has to be registered between loading and preparing, as preparing builds the pages
    // from it.
    Data.RegisterOn(*Report);
    ASSERT_TRUE(Report->PrepareReport());
    Window = zef::ZefuiCreateForm<Tzefui_frm_BASEFASTREPORTCLIENT>();
    // Esc is allowed to close this window, so the Esc test shows that the preview holds the key
    // back and not that the window ignores it.
    Window->ZEFProperties()->Options = {zef::TzefuiOption::doESCToClose};
    // Small enough that a page does not fit, which gives the wheel test something to scroll.
    Window->resize(640, 420);
    // The last argument hands the report over to the window; no test deletes it.
    Window->ShowReport(QStringLiteral("Számla előnézet"), Report.data(), true);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }
  TReportPreview &Preview() { return *Window->PreviewForm(); }
  QString PageLabel() { return Preview().findChild<QLabel *>(QStringLiteral("PageLabel"))->text(); }
  void Click(const char *AButton)
  {
    QTest::mouseClick(Preview().findChild<QToolButton *>(QString::fromLatin1(AButton)), Qt::LeftButton);
  }
};

}  // namespace

// The 100 invoice lines fill three pages. PageIndex counts from 0 and the label from 1, so index 1
// reads "2 / 3".
TEST_F(ReportClient, ShowsThePreparedReportAndMovesBetweenPages)
{
  EXPECT_EQ(Window->Caption(), QStringLiteral("Számla előnézet"));
  EXPECT_EQ(Preview().Report(), Report.data());
  EXPECT_EQ(PageLabel(), QStringLiteral("1 / 3"));
  Click("NextB");
  EXPECT_EQ(Preview().PageIndex(), 1);
  EXPECT_EQ(PageLabel(), QStringLiteral("2 / 3"));
  Click("LastB");
  Click("NextB");  // stays on the last page
  EXPECT_EQ(Preview().PageIndex(), 2);
  Click("PriorB");
  EXPECT_EQ(Preview().PageIndex(), 1);
  Click("FirstB");
  EXPECT_EQ(Preview().PageIndex(), 0);

  // The shown page is painted: the view holds dark ink where the title is.
  const QImage shot = Preview().ScrollArea()->widget()->grab().toImage();
  // Looks at every second pixel in both directions and counts those with a grey value below 80 of
  // 255; blank white paper would add nothing.
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2)
      dark += qGray(shot.pixel(x, y)) < 80;
  EXPECT_GT(dark, 200);
}

TEST_F(ReportClient, EscInThePreviewDoesNothing)
{
  Preview().setFocus();
  // Sent to the preview and to its viewport, since either can have the focus when the key is
  // pressed.
  QTest::keyClick(&Preview(), Qt::Key_Escape);
  QTest::keyClick(Preview().ScrollArea()->viewport(), Qt::Key_Escape);
  // Lets events that were only posted take effect before the window is checked.
  QApplication::processEvents();
  EXPECT_TRUE(Window->isVisible());
  EXPECT_FALSE(Report.isNull());
  EXPECT_EQ(Window->result(), 0);
}

TEST_F(ReportClient, TheWheelScrollsAndZoomChangesThePageSize)
{
  QScrollBar *bar = Preview().ScrollArea()->verticalScrollBar();
  // With no scroll range the wheel could not move the bar, and the comparison below would say
  // nothing.
  ASSERT_GT(bar->maximum(), 0);
  const int before = bar->value();
  QWidget *viewport = Preview().ScrollArea()->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  // An angle delta of -120 is one wheel notch towards the user, which scrolls down and so raises
  // the bar's value.
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  EXPECT_GT(bar->value(), before);

  const int width = Preview().ScrollArea()->widget()->width();
  Click("ZoomInB");
  EXPECT_GT(Preview().ScrollArea()->widget()->width(), width);
}

TEST_F(ReportClient, ClosingTheWindowFreesTheReportItOwns)
{
  // The check follows at once, so the report must be deleted together with the window and not
  // later from the event loop.
  Window.reset();
  EXPECT_TRUE(Report.isNull());
}

TEST(ReportClientFile, TheFileOverloadPreparesAndKeepsItsReportWithTheWindow)
{
  auto window = zef::ZefuiCreateForm<Tzefui_frm_BASEFASTREPORTCLIENT>();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("egyszeru.xml"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"(<report><page name="P"><band type="MasterData" name="MD" height="8">
    <memo name="M" left="0" top="0" width="50" height="8">Helló</memo></band></page></report>)");
  // Closing flushes the buffered text; ShowReport opens the file by name and needs it complete.
  f.close();
  ASSERT_TRUE(window->ShowReport(QStringLiteral("Egyszerű"), file));
  QPointer<TzefReport> report = window->Report();
  ASSERT_FALSE(report.isNull());
  // The test never calls PrepareReport, so the one page proves that this overload prepared the
  // report itself.
  EXPECT_EQ(report->PreparedPages().PageCount(), 1);
  window.reset();
  EXPECT_TRUE(report.isNull());
}

// A preview in a window of its own closes with Esc from inside the preview and with its
// "Bezárás" button, though the embedded preview swallows Esc otherwise.
TEST(ProgramReportClient, APreviewInItsOwnWindowClosesWithEscOrItsButton)
{
  orvena::test::TInvoiceData data = orvena::test::MakeInvoice(3);
  // A local object passed by reference: it stays with the test and serves both rounds, so the
  // dialog must not delete it.
  TzefReport report;
  ASSERT_TRUE(report.LoadFromFile(ReportFile(QStringLiteral("SZAMLA_MINTA"))));
  data.RegisterOn(report);
  ASSERT_TRUE(report.PrepareReport());
  for (const bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "Bezárás");
    // The checks in the handler run only if a dialog opens; this flag makes the test fail if none
    // does.
    bool shown = false;
    orvena::test::onModal([&](QDialog *ADialog) {
      shown = true;
      auto *close = ADialog->findChild<QPushButton *>(QStringLiteral("btn_CLOSE"));
      ASSERT_NE(close, nullptr);
      EXPECT_EQ(close->text(), QStringLiteral("Bezárás"));
      auto *preview = ADialog->findChild<TReportPreview *>();
      ASSERT_NE(preview, nullptr);
      EXPECT_EQ(preview->Report(), &report);
      if (esc) {
        preview->setFocus();
        QTest::keyClick(preview->ScrollArea()->viewport(), Qt::Key_Escape);
      } else
        close->click();
      // Keeps ExecInDialog from waiting for ever when neither Esc nor the button closed the
      // dialog.
      orvena::test::closeIfStillOpen(ADialog);
    });
    Tfrm_EBASEFASTREPORTCLIENT::ExecInDialog(nullptr, QStringLiteral("Számla"), report);
    EXPECT_TRUE(shown);
  }
}

TEST(ProgramReportClient, ThePreviewTakesTheZoomOfTheSettings)
{
  TAppconfig &app = TAppconfig::Instance();
  const TfrxZoomMode saved = app.DefaultReportPageZoom;
  // Puts the shared setting back from its destructor, so a failed ASSERT in the loop cannot leave
  // another zoom for later tests.
  struct Restore
  {
    TAppconfig &App;
    TfrxZoomMode Mode;
    ~Restore() { App.DefaultReportPageZoom = Mode; }
  } restore{app, saved};
  orvena::test::TInvoiceData data = orvena::test::MakeInvoice(3);
  struct Case
  {
    TfrxZoomMode Mode;
    bool Width; // the page's width fills the visible area
  };
  for (const Case c : {Case{TfrxZoomMode::zmPageWidth, true}, Case{TfrxZoomMode::zmWholePage, false},
                       Case{TfrxZoomMode::zmDefault, false}}) {
    // Set before the window is created and filled, so the new window starts with this mode.
    app.DefaultReportPageZoom = c.Mode;
    auto *report = new TzefReport;
    ASSERT_TRUE(report->LoadFromFile(ReportFile(QStringLiteral("SZAMLA_MINTA"))));
    data.RegisterOn(*report);
    ASSERT_TRUE(report->PrepareReport());
    auto window = zef::ZefuiCreateForm<Tfrm_EBASEFASTREPORTCLIENT>();
    EXPECT_EQ(window->Caption(), QStringLiteral("Jelentés"));
    window->resize(700, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Called once the window is exposed, so the viewport already has its real size when the zoom
    // is worked out from it.
    window->ShowReport(QStringLiteral("Számla"), report, true);
    TReportPreview &preview = *window->PreviewForm();
    QCoreApplication::processEvents();
    const int viewport = preview.ScrollArea()->viewport()->width() - 20;
    // 210 mm at 96 pixels per inch is about 793.7 pixels. With 660 pixels left in viewport, the
    // page-width zoom would be about 0.83.
    const qreal a4Width = 210 * 96.0 / 25.4;
    if (c.Mode == TfrxZoomMode::zmDefault)
      EXPECT_DOUBLE_EQ(preview.Zoom(), 1.0);
    else if (c.Width)
      EXPECT_NEAR(preview.Zoom(), viewport / a4Width, 0.01);
    else
      EXPECT_LT(preview.Zoom(), viewport / a4Width); // the height decides in a wide window
  }
}
