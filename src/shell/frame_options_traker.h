/*
 * Declares the options page for error reports. The constructor creates the public controls, and
 * LoadParameters has to run before they show stored values.
 */
#pragma once

#include "frame_optionsbase.h"

class QGroupBox;

// "Hibajelentés": the crash reports' screenshot switch and proxy.
class Tframe_OPTIONS_TRAKER : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_TRAKER(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QCheckBox *cb_SENDSCREENSHOOT, *cb_USEPROXY;
  QGroupBox *gb_PROXY;
  QLineEdit *ed_URL, *ed_PROXYUSER, *ed_PROXYPASSWORD;
  QSpinBox *spe_PROXYPORT;
};
