#pragma once

#include "frame_optionsbase.h"

class TOptionsPrinterBox;

// "Proforma számla": the installation's pro-forma printer and the user's override.
class Tframe_OPTIONS_PROFINVOICE : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_PROFINVOICE(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  TOptionsPrinterBox *FirmPrinter, *UserPrinter;
  QCheckBox *chk_USERINV_OVERRIDE;
};
