#pragma once

// "Program névjegy": the program's logo, version and copyright.

#include "zef/ui/zefui_frm_base.h"

class QLabel;
class QPushButton;

class Tfrm_ABOUT : public zef::Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit Tfrm_ABOUT(QWidget *AOwner = nullptr);
  static void RegisterModule();
  QLabel *img_LOGO, *lb_VERSIONINFO, *lb_COPYRIGHT;
  QPushButton *btn_CLOSE;

protected:
  void showEvent(QShowEvent *AEvent) override;
};
