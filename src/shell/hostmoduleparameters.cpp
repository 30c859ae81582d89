/*
 * Registers the splitter state enum and the main window's parameter fields with the framework's
 * RTTI, under text names.
 */
#include "hostmoduleparameters.h"

namespace zef {
ZEF_DEFINE_ENUM(TzefSplitterState, "zef.ui.navbarmenucontrol", "ssOpened", "ssClosed")
}

ZEF_RTTI_DEFINE_CLASS(THostModuleParameters, "shell.frm_main")
{
  // The name is a separate string, so renaming the member in the header does not change it here.
  b.Field(QStringLiteral("FMenuWidth"), &Self::FMenuWidth);
  b.Field(QStringLiteral("FMainSplitterState"), &Self::FMainSplitterState);
  b.Field(QStringLiteral("FFavoritesHeight"), &Self::FFavoritesHeight);
  b.Field(QStringLiteral("FFavoritesSplitterState"), &Self::FFavoritesSplitterState);
  b.Field(QStringLiteral("FFavorites"), &Self::FFavorites);
  b.Field(QStringLiteral("FActiveMenuGroupName"), &Self::FActiveMenuGroupName);
  b.Field(QStringLiteral("FSkin"), &Self::FSkin);
  b.Field(QStringLiteral("FZoom"), &Self::FZoom);
  b.Field(QStringLiteral("FCurrentYear"), &Self::FCurrentYear);
}
