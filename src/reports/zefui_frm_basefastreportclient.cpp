/*
 * Puts a report into the preview embedded in the window and settles who frees it. The file
 * overload builds the report as a child of the window and hands it to the pointer overload, which
 * records the ownership flag that the destructor and the next call go by.
 */
#include "zefui_frm_basefastreportclient.h"

#include "reportpreview.h"
#include "zefreport.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TzefUIFastreportClientProperties, "zef.ui.basefastreportclient") {}

Tzefui_frm_BASEFASTREPORTCLIENT::Tzefui_frm_BASEFASTREPORTCLIENT(QWidget *AOwner)
    : Tzefui_frm_BASECLIENT(AOwner, std::make_unique<TzefUIFastreportClientProperties>(this))
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPreview = new TReportPreview(this);
  FPreview->setObjectName(QStringLiteral("PreviewForm"));
  layout->addWidget(FPreview);
}

Tzefui_frm_BASEFASTREPORTCLIENT::~Tzefui_frm_BASEFASTREPORTCLIENT()
{
  // The preview is a child widget and outlives this body, so it lets go of the report before the
  // report is deleted.
  FPreview->SetReport(nullptr);
  if (FFreeReport)
    delete FReport;
}

void Tzefui_frm_BASEFASTREPORTCLIENT::ShowReport(const QString &ACaption, TzefReport *AReport, bool AFreeReport)
{
  if (FFreeReport && FReport != AReport)
    delete FReport;
  FReport = AReport;
  FFreeReport = AFreeReport;
  SetCaption(ACaption);
  FPreview->SetReport(AReport);
  if (FPreview->focusPolicy() != Qt::NoFocus)
    FPreview->setFocus(Qt::OtherFocusReason);
}

bool Tzefui_frm_BASEFASTREPORTCLIENT::ShowReport(const QString &ACaption, const QString &AReportFile)
{
  // Owned through the window's children, so nothing is left behind when it closes.
  auto *report = new TzefReport(this);
  try {
    report->LoadFromFile(AReportFile);
    report->PrepareReport();
  } catch (const Exception &e) {
    // FReport has not been touched yet, so after a failure the window keeps the report it had.
    delete report;
    QMessageBox::warning(this, ACaption, e.Message());
    return false;
  }
  ShowReport(ACaption, report, false);
  return true;
}

bool Tzefui_frm_BASEFASTREPORTCLIENT::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Esc inside the embedded preview is swallowed before the window's own key handling
  // would close the window.
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape) {
    auto *w = qobject_cast<QWidget *>(AWatched);
    // isAncestorOf() is false for the widget itself, so the preview is tested separately; a
    // watched object that is no widget goes on to the base.
    if (w && (w == FPreview || FPreview->isAncestorOf(w)))
      return true;
  }
  return Tzefui_frm_BASECLIENT::eventFilter(AWatched, AEvent);
}

}  // namespace zef::report
