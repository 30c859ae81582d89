#pragma once

#include "frame_optionsbase.h"

// "Moduláris beállítások": new products and partners, rate download, tax-number check.
class Tframe_OPTIONS_GLOBAL : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_GLOBAL(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QCheckBox *chk_TERMEKISSERVICE, *chk_AutoDevizaRefresh, *chk_Customer_VATNumberExistCheck;
  // The partner kinds of a new partner, bits 1, 2, 4 and 8.
  QCheckBox *cb_CUSTOMERTYPE[4];
};
