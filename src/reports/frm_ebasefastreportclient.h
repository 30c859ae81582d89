#pragma once

// The program's report window: a prepared report in the embedded preview, which takes the
// focus and the user's default zoom (whole page, page width, 100 %) once it is shown.

#include "zefui_frm_basefastreportclient.h"

class Tfrm_EBASEFASTREPORTCLIENT : public zef::report::Tzefui_frm_BASEFASTREPORTCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEFASTREPORTCLIENT(QWidget *AOwner = nullptr);

  void ShowReport(const QString &ACaption, zef::report::TzefReport *AReport, bool AFreeReport);
  bool ShowReport(const QString &ACaption, const QString &AReportFile);
  // The report in this window inside a modal dialog of its own, closed by "Bezárás" or Esc.
  static void ExecInDialog(QWidget *AParent, const QString &ACaption, zef::report::TzefReport &AReport);

private:
  // After the window got its size: the focus and the zoom of the settings.
  void ApplyPreviewDefaults();
};
