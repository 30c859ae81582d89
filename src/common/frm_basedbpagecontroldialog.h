#pragma once

// Edit dialogs whose content is a page control (pc_DBDIALOG, first page ts_DEFAULT); the
// E form adds zoom, refresh after commit, the "Általános" page caption and the user's
// window settings.

#include "frm_basedbdialog.h"
#include "moduleconfig.h"

#include <QTabWidget>

class Tfrm_BASEDBPAGECONTROLDIALOG : public Tfrm_BASEDBDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BASEDBPAGECONTROLDIALOG(QWidget *AOwner = nullptr);
  void Loaded() override; // the first page is made active
  QTabWidget *pc_DBDIALOG;
  QWidget *ts_DEFAULT;
};

class Tfrm_EBASEDBPAGECONTROLDIALOG : public Tfrm_BASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEDBPAGECONTROLDIALOG(QWidget *AOwner = nullptr);
  // The framework factory, then the user's window settings.
  template <class T>
  static std::unique_ptr<T> CreateDialog(QWidget *AOwner, zef::TzefuiDialogMode ADialogMode)
  {
    auto d = zef::Tzefui_frm_BASEDBDIALOG::CreateDialog<T>(AOwner, ADialogMode);
    TModuleConfig::SetDBDialogConfig(d.get());
    return d;
  }
};
