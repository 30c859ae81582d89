#pragma once
// The options page "Online számla": this workstation's sender settings (the sending
// interval, whether it sends invoices, whether invoices recorded afterwards are sent).
// They are the workstation's own file, not part of the dialog's working copies: the page
// writes them when the dialog is confirmed; the new values apply at the next connect.

#include "navonlineszamlaconfig.h"

#include "shell/frame_optionsbase.h"

class Tframe_OPTIONS_ONLINEINVOICE : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_ONLINEINVOICE(QWidget *AParent = nullptr, TNAVOnlineSzamlaConfig *AConfig = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QSpinBox *spe_ONLINETIMER;
  QCheckBox *chk_ONLINESENDER, *chk_SENDUTOLAGOS;

private:
  TNAVOnlineSzamlaConfig &Config() const { return FConfig ? *FConfig : TNAVOnlineSzamlaConfig::Instance(); }
  TNAVOnlineSzamlaConfig *FConfig;
};
