#pragma once

// Edit dialogs whose content is one panel group box (pnl_DBDIALOG); the E form adds
// zoom, refresh after commit and the user's window settings.

#include "frm_basedbdialog.h"
#include "moduleconfig.h"

class Tfrm_BASEDBPANELDIALOG : public Tfrm_BASEDBDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BASEDBPANELDIALOG(QWidget *AOwner = nullptr);
  QWidget *pnl_DBDIALOG;
};

class Tfrm_EBASEDBPANELDIALOG : public Tfrm_BASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEDBPANELDIALOG(QWidget *AOwner = nullptr);
  template <class T>
  static std::unique_ptr<T> CreateDialog(QWidget *AOwner, zef::TzefuiDialogMode ADialogMode)
  {
    auto d = zef::Tzefui_frm_BASEDBDIALOG::CreateDialog<T>(AOwner, ADialogMode);
    TModuleConfig::SetDBDialogConfig(d.get());
    return d;
  }
};
