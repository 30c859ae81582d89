#pragma once

#include "frame_optionsbase.h"

class TOptionsPrinterBox;

// "Házi pénztár": the petty-cash voucher printer (installation and the user's override)
// and the firm's petty-cash options.
class Tframe_OPTIONS_HAZIPENZTAR : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_HAZIPENZTAR(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  TOptionsPrinterBox *FirmPrinter, *UserPrinter;
  QCheckBox *chk_USERINV_OVERRIDE, *chk_ENABLE_NEGATIVPENZTAR, *chk_ENABLE_AZONNALIPENZTARBIZPRINT,
      *chk_ENABLE_PENZTARBIZKONTIR;
  QComboBox *cb_KEREKITESMOD, *cb_PENZESZKOZ_ERTEKELESIMOD;

private:
  // The override switch enables the user's boxes; while it is off they show the
  // installation's values.
  void OverrideChanged();
};
