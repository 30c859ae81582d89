#pragma once

#include "frame_optionsbase.h"

// "Sorszámozás": automatic partner codes and item numbers of the firm.
class Tframe_OPTIONS_SORSZAMOZAS : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_SORSZAMOZAS(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QCheckBox *chk_AUTOPARTNERKOD, *chk_AUTOCIKKSZAM;
};
