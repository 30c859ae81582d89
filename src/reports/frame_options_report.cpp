/*
 * Shows and stores the default report zoom in a combo box whose positions double as the enum
 * values. The overloads without arguments run the other two on the options dialog's working
 * configuration.
 */
#include "frame_options_report.h"

#include "common/appconfig.h"
#include "shell/optionsworkcopies.h"

#include <QComboBox>
#include <QFormLayout>

namespace zef::report {

Tframe_OPTIONS_REPORT::Tframe_OPTIONS_REPORT(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  // In the order of TfrxZoomMode.
  cb_ZOOMMODE = AddCombo(AddForm(), "cb_ZOOMMODE", QStringLiteral("Jelentések nagyításának módja"),
                         {QStringLiteral("Alapértelemezett"), QStringLiteral("Egész lap"),
                          QStringLiteral("Lapszélesség"), QStringLiteral("Több lap")});
  cb_ZOOMMODE->setEditable(false);
  Finish();
}

void Tframe_OPTIONS_REPORT::LoadParameters()
{
  LoadParameters(Work().WorkAppConfig());
}

void Tframe_OPTIONS_REPORT::SaveParameters()
{
  SaveParameters(Work().WorkAppConfig());
}

void Tframe_OPTIONS_REPORT::LoadParameters(const TAppconfig &AConfig)
{
  cb_ZOOMMODE->setCurrentIndex(int(AConfig.DefaultReportPageZoom));
}

void Tframe_OPTIONS_REPORT::SaveParameters(TAppconfig &AConfig) const
{
  // The index is -1 when nothing is selected; the stored mode is then kept instead of being
  // overwritten with a value outside the enum.
  if (cb_ZOOMMODE->currentIndex() >= 0)
    AConfig.DefaultReportPageZoom = TfrxZoomMode(cb_ZOOMMODE->currentIndex());
}

} // namespace zef::report
