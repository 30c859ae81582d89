/*
 * Shows a report in the embedded preview and then applies the focus and the configured zoom. Both
 * ShowReport overloads let the base class load the report first and queue ApplyPreviewDefaults for
 * the next turn of the event loop. ExecInDialog puts the same window into a dialog.
 */
#include "frm_ebasefastreportclient.h"

#include "reportpreview.h"
#include "reportpreviewdialog.h"

#include "common/appconfig.h"
#include "zef/ui/zefui_frm_base.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QTimer>

using namespace zef::report;

Tfrm_EBASEFASTREPORTCLIENT::Tfrm_EBASEFASTREPORTCLIENT(QWidget *AOwner) : Tzefui_frm_BASEFASTREPORTCLIENT(AOwner)
{
  SetCaption(QStringLiteral("Jelentés"));
  setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));
}

void Tfrm_EBASEFASTREPORTCLIENT::ShowReport(const QString &ACaption, TzefReport *AReport, bool AFreeReport)
{
  Tzefui_frm_BASEFASTREPORTCLIENT::ShowReport(ACaption, AReport, AFreeReport);
  // Queued: the preview knows its visible area only once the window is laid out.
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (self)
      self->ApplyPreviewDefaults();
  });
}

bool Tfrm_EBASEFASTREPORTCLIENT::ShowReport(const QString &ACaption, const QString &AReportFile)
{
  // A report that could not be shown returns before any focus or zoom change is queued.
  if (!Tzefui_frm_BASEFASTREPORTCLIENT::ShowReport(ACaption, AReportFile))
    return false;
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (self)
      self->ApplyPreviewDefaults();
  });
  return true;
}

void Tfrm_EBASEFASTREPORTCLIENT::ExecInDialog(QWidget *AParent, const QString &ACaption, TzefReport &AReport)
{
  ExecPreviewDialog(AParent, ACaption, [&](QDialog &ADialog, QVBoxLayout &ALayout) {
    auto *client = new Tfrm_EBASEFASTREPORTCLIENT(&ADialog);
    // Called before the form is embedded; the zoom stays queued until the event loop runs. The
    // false goes with AReport being a reference that remains the caller's.
    client->ShowReport(ACaption, &AReport, false);
    zef::ZefuiEmbedForm(*client, ALayout);
  }, QSize(1000, 750));
}

void Tfrm_EBASEFASTREPORTCLIENT::ApplyPreviewDefaults()
{
  TReportPreview *preview = PreviewForm();
  if (!preview)
    return;
  preview->setFocus(Qt::OtherFocusReason);
  // The setting is read at each showing, so a changed default applies to the next report.
  switch (TAppconfig::Instance().DefaultReportPageZoom) {
  case TfrxZoomMode::zmDefault: preview->SetZoom(1.0); break;
  case TfrxZoomMode::zmPageWidth: preview->ZoomToFit(false); break;
  case TfrxZoomMode::zmWholePage:
  case TfrxZoomMode::zmManyPages: preview->ZoomToFit(true); break; // one page at a time here
  }
}
