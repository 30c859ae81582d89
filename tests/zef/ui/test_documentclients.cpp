// The PDF and web-page client windows: when the viewer loads its file, what the browser
// shows of a local page and of a page over HTTP.
#include "zef/ui/zefui_frm_basedocumentclients.h"

#include "support/localhttpserver.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Writes a PDF of APages pages and returns its path. The painter is declared after the writer, so
// it is destroyed first and ends the drawing while the writer still exists; the file is complete
// when the caller gets the path.
QString MakePdf(const QString &AFolder, const QString &AName, int APages)
{
  const QString path = AFolder + QLatin1Char('/') + AName;
  QPdfWriter writer(path);
  QPainter painter(&writer);
  for (int i = 0; i < APages; ++i) {
    // A new writer already stands on its first page, so a page is added from the second round on:
    // for APages = 2 newPage runs once.
    if (i > 0)
      writer.newPage();
    painter.drawText(200, 200, QStringLiteral("Kézikönyv %1. oldal").arg(i + 1));
  }
  return path;
}

TEST(PdfClient, TheSameNameLoadsOnceAndANameSetDuringTheSetUpLoadsWhenItEnds)
{
  QTemporaryDir dir;
  const QString two = MakePdf(dir.path(), QStringLiteral("ketto.pdf"), 2);
  const QString three = MakePdf(dir.path(), QStringLiteral("harom.pdf"), 3);

  Tzefui_frm_BASEPDFCLIENT form;
  TzefuiPDFClientProperties *props = form.ZEFProperties();
  props->SetPDFFileName(two); // the window is not set up yet
  EXPECT_EQ(props->LoadCount(), 0);
  EXPECT_EQ(props->Viewer(), nullptr);
  // The stored name is loaded here, once; setting it earlier made neither a load nor a viewer.
  form.Loaded();
  EXPECT_EQ(props->LoadCount(), 1);
  ASSERT_NE(props->Document(), nullptr);
  EXPECT_EQ(props->Document()->pageCount(), 2);
  props->SetPDFFileName(two);
  EXPECT_EQ(props->LoadCount(), 1);
  EXPECT_TRUE(form.LoadDocument(three));
  EXPECT_EQ(props->LoadCount(), 2);
  EXPECT_EQ(props->Document()->pageCount(), 3);
  // The picture is saved when the variable names a folder; otherwise this test does not show the
  // form.
  if (const QString screens = qEnvironmentVariable("ORVENA_SCREENS"); !screens.isEmpty()) {
    form.resize(500, 400);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.grab().save(screens + QStringLiteral("/pdfclient.png"));
  }
  EXPECT_FALSE(form.LoadDocument(dir.path() + QStringLiteral("/nincs.pdf")));
}

TEST(HtmlClient, ShowsALocalPageAndAPageOverHttpAndSaysWhenOneCannotBeLoaded)
{
  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/udvozlo.html");
  {
    // The inner block closes the file at its end, so the whole page is on disk before the browser
    // reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<html><body><h1>Üdvözöljük!</h1></body></html>").toUtf8());
  }
  Tzefui_frm_BASEHTMLCLIENT form;
  TzefWebBrowser *browser = form.ZEFProperties()->Browser();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(form.LoadDocument(QUrl::fromLocalFile(file).toString()));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Üdvözöljük!")));

  orvena::test::LocalHttpServer server;
  orvena::test::LocalHttpServer::Response page;
  page.body = QByteArray("<html><body><p>Új verzió érhető el</p></body></html>");
  server.Serve("/hirek", page);
  // The text is checked right after SetUrl, with no wait in between, so the page has to be loaded
  // by the time the call returns.
  form.ZEFProperties()->SetUrl(server.Url("/hirek"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Új verzió érhető el")));
  // No response is registered for this path, so the browser must replace the previous page with
  // its own error text and the status.
  form.ZEFProperties()->SetUrl(server.Url("/nincs"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Az oldal nem tölthető be")));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("HTTP 404")));
}

} // namespace
