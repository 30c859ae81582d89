#pragma once

// What the main window keeps from one run to the next in its per-user parameter file:
// the framework's placement plus the side bar, favourites, skin, zoom and invoice year.

#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefuimoduleparameters.h"

#include <QString>

namespace zef {
ZEF_DECLARE_ENUM(TzefSplitterState)
}

class THostModuleParameters : public zef::TzefuiModuleParameters
{
  ZEF_RTTI_CLASS(THostModuleParameters, zef::TzefuiModuleParameters)
public:
  THostModuleParameters() = default;

  int32_t FMenuWidth = 0;
  zef::TzefSplitterState FMainSplitterState = zef::TzefSplitterState::ssOpened;
  int32_t FFavoritesHeight = 0;
  zef::TzefSplitterState FFavoritesSplitterState = zef::TzefSplitterState::ssOpened;
  QString FFavorites;
  QString FActiveMenuGroupName;
  QString FSkin;
  int32_t FZoom = 100;
  // The selected year past the invoice-year choice's two first items, else the item
  // index (0 "Összes", 1 "Aktuális és előző").
  int32_t FCurrentYear = 0;
};
