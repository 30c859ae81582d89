#pragma once

#include "frame_optionsbase.h"

// "Számla adattartalom": what the invoice shows, and the default payment method.
class Tframe_OPTIONS_INVOICEDATA : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_INVOICEDATA(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QCheckBox *chk_ShowTermekCikkszam, *chk_SHOWSZOLGCIKKSZAM, *chk_SHOWEAN, *chk_SHOWLINENUMBER, *chk_SHOWUSER,
      *chk_SHOWDISCOUNT, *chk_SHOWMEGRENDELES, *chk_USEIBAN, *chk_FIZHATWORKDAY, *chk_SHOWVATSUMMARY;
  QComboBox *lcb_DEFFIZMOD;
};
