/*
 * Declares an options page made of check boxes, combo boxes and one decimal field; as a
 * Tframe_OPTIONSBASE it has to override both the load and the save, which are pure virtual there.
 */
#pragma once

#include "frame_optionsbase.h"

// "Ablakok és lapok": the window settings of the user.
class Tframe_OPTIONS_WINDOWS : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_WINDOWS(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QCheckBox *chk_SAVEWINDOWPARAMS, *chk_SHOWWELCOMESCREEN, *chk_SHOWREPORTBROWSER, *chk_SHOWDASHBOARD,
      *chk_MULTIPAGEWINDOW, *chk_MOVETABS, *chk_QUESTIONONCLOSE, *chk_QUESTIONONPOST, *chk_QUESTIONONCANCEL,
      *chk_ReportExcelExportAutoOpen, *chk_WindowHeaderHide;
  QComboBox *cb_HOSTFORMMODE, *cb_MenuBoldText, *cb_MenuPartsShow;
  QDoubleSpinBox *spe_FULLSCREENZOOM;
};
