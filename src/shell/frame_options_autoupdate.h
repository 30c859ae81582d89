#pragma once

#include "frame_optionsbase.h"

class TOptionsFolderBox;

// "Automatikus frissítések": the download folder and the update check at start-up.
class Tframe_OPTIONS_AUTOUPDATE : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_AUTOUPDATE(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  TOptionsFolderBox *ed_DOWNLOADDIR;
  QCheckBox *chk_AUTOCHECK;
};
