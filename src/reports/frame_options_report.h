#pragma once

// The options page of the reports: how report previews are zoomed when they open
// (TAppconfig::DefaultReportPageZoom).

#include <QWidget>

class QComboBox;
class TAppconfig;

namespace zef::report {

class Tframe_OPTIONS_REPORT : public QWidget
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

  QComboBox *cb_ZOOMMODE = nullptr;
};

} // namespace zef::report
