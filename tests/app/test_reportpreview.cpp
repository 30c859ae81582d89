// A report shown in a window of its own (the invoice preview, "Nyomtat", the report
// browser's "Megtekint") shows its pages inside that window.
#include "reports/defaultreportfunctions.h"
#include "reports/frm_ebasefastreportclient.h"
#include "reports/frm_reportmanager.h"
#include "reports/reportpreview.h"
#include "reports/zefreport.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zef::report;

namespace {

// The report name SZLA and the parameter IN_ID must match the arguments of ShowReportDirect below,
// and File must match the name the template is written under. The text is saved byte for byte, so
// the source has to stay UTF-8 as the XML header says.
const char *const Catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Reports>
  <Report Name="SZLA" Title="Számla" File="szla.xml"><Parameters>
    <Parameter Name="IN_ID"><Datatype>Integer</Datatype></Parameter></Parameters></Report>
</Reports>)";

// One page with one 5-high band, so the prepared report comes to a single page, the count expected
// at the end.
const char *const Template = R"(<report name="T"><variables><variable name="IN_ID" value="0"/></variables>
  <page name="P"><band type="MasterData" name="B" height="5"><memo name="M" left="0" top="0" width="80" height="5">SZ-[IN_ID]</memo></band></page></report>)";

TEST(ReportWindow, TheFloatingPreviewShowsItsPagesInsideItsWindow)
{
  QTemporaryDir dir;
  // An ASSERT inside a lambda leaves the lambda, not the test, and compiles because the lambda
  // returns void.
  auto write = [&](const char *AName, const char *AText) {
    QFile f(dir.filePath(QString::fromLatin1(AName)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AText);
  };
  write("direct.cfg", Catalogue);
  write("szla.xml", Template);
  DefaultReportFunctions().OpenReportClient = nullptr;
  bool seen = false, embedded = false;
  int pages = 0;
  QTimer look;
  // ShowReportDirect does not come back while its modal dialog is open, so the window is examined
  // from a timer that fires inside the dialog's event loop.
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!d || !d->isVisible() || seen)
      return;
    seen = true;
    auto *client = d->findChild<Tfrm_EBASEFASTREPORTCLIENT *>();
    if (client) {
      // A child shown in the window, not a hidden window of its own.
      embedded = !client->isWindow() && client->isVisible() && client->width() > 0 &&
                 d->rect().contains(client->geometry());
      if (TReportPreview *p = client->PreviewForm())
        pages = p->isVisible() ? p->PageCount() : 0;
    }
    // Closes the dialog even when no client was found. Otherwise the call below would never return
    // and the test would hang instead of failing.
    d->reject();
  });
  look.start(5);
  Tfrm_REPORTMANAGER::ShowReportDirect(dir.filePath(QStringLiteral("direct.cfg")), dir.path(), {QStringLiteral("SZLA")},
                                       {1}, {QStringLiteral("IN_ID")}, {zef::Variant(2)}, QStringLiteral("Számla"),
                                       TReportMode::rmFloat, QString());
  ASSERT_TRUE(seen);
  EXPECT_TRUE(embedded);
  EXPECT_EQ(pages, 1);
}

} // namespace
