#pragma once

// Applies the user's window settings (the application configuration's window settings)
// to list windows and edit dialogs when they are created.

#include "appconfig.h"

#include "zef/ui/zefuiproperties.h"

#include <functional>

namespace zef {
class Tzefui_frm_BASE;
class Tzefui_frm_BASEDBDIALOG;
} // namespace zef

class TModuleConfig
{
public:
  TModuleConfig() = delete;

  // List window: doQuestionOnClose follows FormOptions, dupActive follows
  // SaveWindowParams, and a picker always closes with Esc.
  static void SetDBClientConfig(zef::Tzefui_frm_BASE *AForm);
  // Edit dialog: doESCToClose and doEnterToNextControl follow FormOptions; the post and
  // cancel questions follow ConfirmPost and ConfirmCancel through the DBOptions setter
  // (a dialog with DBOptionsActive keeps its own).
  static void SetDBDialogConfig(zef::Tzefui_frm_BASEDBDIALOG *AForm);

  // The window settings in force: the application configuration's unless a source is
  // set (tests, tools without a configuration).
  static const TWindowConfig &WindowConfig();
  using TWindowConfigSource = std::function<const TWindowConfig &()>;
  // Returns the previous source; an empty source restores the configuration's.
  static TWindowConfigSource SetWindowConfigSource(TWindowConfigSource ASource);

  // The configured form options in the framework's own option set.
  static zef::TzefuiOptions FormOptions();
};
