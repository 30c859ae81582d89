#include "frame_options_report.h"

#include "common/appconfig.h"

#include <QComboBox>
#include <QFormLayout>

namespace zef::report {

Tframe_OPTIONS_REPORT::Tframe_OPTIONS_REPORT(QWidget *AParent) : QWidget(AParent)
{
  auto *layout = new QFormLayout(this);
  cb_ZOOMMODE = new QComboBox(this);
  cb_ZOOMMODE->setEditable(false);
  // In the order of TfrxZoomMode.
  cb_ZOOMMODE->addItems({QStringLiteral("Alapértelemezett"), QStringLiteral("Egész lap"), QStringLiteral("Lapszélesség"),
                         QStringLiteral("Több lap")});
  layout->addRow(QStringLiteral("Jelentések nagyításának módja"), cb_ZOOMMODE);
}

void Tframe_OPTIONS_REPORT::LoadParameters(const TAppconfig &AConfig)
{
  cb_ZOOMMODE->setCurrentIndex(int(AConfig.DefaultReportPageZoom));
}

void Tframe_OPTIONS_REPORT::SaveParameters(TAppconfig &AConfig) const
{
  if (cb_ZOOMMODE->currentIndex() >= 0)
    AConfig.DefaultReportPageZoom = TfrxZoomMode(cb_ZOOMMODE->currentIndex());
}

} // namespace zef::report
