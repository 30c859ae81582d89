#pragma once

#include "frame_optionsbase.h"

class TOptionsPrinterBox;

// "Szállítólevél": what delivery notes show, their payment method, printer, languages
// and the user's printer override.
class Tfrm_OPTIONS_SZALLITOLEVEL : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tfrm_OPTIONS_SZALLITOLEVEL(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  // A stored language is shown only when it is 1, 2 or 3; the box's position + 1 is
  // stored when it is 1, 2 or 3, otherwise 0.
  static int LanguageIndex(int ALanguage);
  static int LanguageOf(int AIndex);

  QCheckBox *chk_DLY_SHOWPRICE, *chk_SHOWKEDVEZMENY, *chk_SHOWWEIGHT, *chk_SHOWUSERKESZLET, *chk_FIRMDLY_AUTOPRINT,
      *chk_ShowLineNumber, *chk_USERDLY_OVERRIDE, *chk_USERDLY_AUTOPRINT;
  QComboBox *lcb_DEFFIZMOD, *cb_NYELV1, *cb_NYELV2;
  TOptionsPrinterBox *FirmPrinter, *UserPrinter;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};
