#pragma once

// The client window that shows a prepared report in our preview, embedded in the window.
// The program's report client window derives from it; the report manager, direct printing
// and the report browser open that one.

#include "zef/ui/zefui_frm_base.h"
#include "zef/ui/zefuiproperties.h"

namespace zef::report {

class TReportPreview;
class TzefReport;

class TzefUIFastreportClientProperties : public TzefuiClientProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefUIFastreportClientProperties, TzefuiClientProperties)
public:
  using TzefuiClientProperties::TzefuiClientProperties;
};

class Tzefui_frm_BASEFASTREPORTCLIENT : public Tzefui_frm_BASECLIENT
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEFASTREPORTCLIENT(QWidget *AOwner = nullptr);
  ~Tzefui_frm_BASEFASTREPORTCLIENT() override;

  // Shows a prepared report; with AFreeReport the window frees it when it is destroyed.
  void ShowReport(const QString &ACaption, TzefReport *AReport, bool AFreeReport);
  // Loads and prepares a template into a report object the window keeps for its lifetime.
  // False (the message shown) when the template does not load or prepare.
  bool ShowReport(const QString &ACaption, const QString &AReportFile);

  TReportPreview *PreviewForm() const { return FPreview; }
  TzefReport *Report() const { return FReport; }
  TzefUIFastreportClientProperties *ZEFProperties() const
  {
    return ZEFPropertiesAs<TzefUIFastreportClientProperties>();
  }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TzefReport *FReport = nullptr;
  bool FFreeReport = false;
  TReportPreview *FPreview = nullptr;
};

}  // namespace zef::report
