#pragma once

// The program's PDF and web-page windows (Tahoma), and the web-page window of the
// program's own site. They open by class name as tabs of the main window.

#include "zef/ui/zefui_frm_basedocumentclients.h"

class Tfrm_EBASEPDFCLIENT : public zef::Tzefui_frm_BASEPDFCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEPDFCLIENT(QWidget *AOwner = nullptr);
};

class Tfrm_EBASEHTMLCLIENT : public zef::Tzefui_frm_BASEHTMLCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEHTMLCLIENT(QWidget *AOwner = nullptr);
};

class Tfrm_Website : public Tfrm_EBASEHTMLCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_Website(QWidget *AOwner = nullptr) : Tfrm_EBASEHTMLCLIENT(AOwner) {}
};

// The three windows in the module registry under their class names: no action, no modal
// use, no right check. Once per program.
void RegisterDocumentClientModules();
