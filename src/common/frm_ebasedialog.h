#pragma once

// The program's plain dialog: dialog border, Tahoma, centred on the main window, Esc
// closes, Enter moves on, zoomable; invisible until it is activated.

#include "zef/ui/zefui_frm_basedialog.h"

class TFadeInOnActivate;

class Tfrm_EBASEDIALOG : public zef::Tzefui_frm_BASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEDIALOG(QWidget *AOwner = nullptr);
  TFadeInOnActivate *FadeIn() const { return FFadeIn; }

protected:
  void DoShow() override;

private:
  TFadeInOnActivate *FFadeIn;
};
