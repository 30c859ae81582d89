#pragma once

// The options page of the reports: how report previews are zoomed when they open
// (TAppconfig::DefaultReportPageZoom).

#include "shell/frame_optionsbase.h"

class QComboBox;
class TAppconfig;

namespace zef::report {

class Tframe_OPTIONS_REPORT : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  // Its place in the options dialog: page 30 under page 1, caption "Jelentések".
  static constexpr int PageIndex = 30;
  static constexpr int ParentPageIndex = 1;
  static QString PageCaption() { return QStringLiteral("Jelentések"); }

  explicit Tframe_OPTIONS_REPORT(QWidget *AParent = nullptr);

  // The list shows the configuration's zoom mode; saving writes the chosen position back.
  void LoadParameters(const TAppconfig &AConfig);
  void SaveParameters(TAppconfig &AConfig) const;
  // In the options dialog: the same on the dialog's working copy of the configuration.
  void LoadParameters() override;
  void SaveParameters() override;

  QComboBox *cb_ZOOMMODE = nullptr;
};

} // namespace zef::report
