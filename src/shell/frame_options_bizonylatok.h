#pragma once

#include "frame_optionsbase.h"

class QLabel;

// "Számla és készlet": pricing, the rate date, stock checks and date conversion.
class Tframe_OPTIONS_BIZONYLATOK : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_BIZONYLATOK(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QComboBox *cb_GETAR, *cb_CHANGERATEDATE, *cb_CONVERTDATE;
  QLabel *lb_GETARINFO;
  QCheckBox *cb_AUTOSLECTPRODUCT, *chk_CHECKMINKESZLET, *chk_CHECKMAXKESZLET, *chk_CHECKNULLKESZLET,
      *chk_BAKSZAMLAFROMDEVIZA, *chk_FIZHATTELJIDOHATAROZOTT;
};
