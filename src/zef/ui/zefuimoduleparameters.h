#pragma once

// What a window keeps from one run to the next in its per-user parameter file.

#include "zef/common/rtti.h"

namespace zef {

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
ZEF_DECLARE_ENUM(TWindowState)

class TzefuiModuleParameters : public TObject
{
  ZEF_RTTI_CLASS(TzefuiModuleParameters, TObject)
public:
  TzefuiModuleParameters() = default;

  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool v) { FLoaded = v; }
  int32_t Left() const { return FLeft; }
  void SetLeft(int32_t v) { FLeft = v; }
  int32_t Top() const { return FTop; }
  void SetTop(int32_t v) { FTop = v; }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t v) { FWidth = v; }
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t v) { FHeight = v; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState v) { FWindowState = v; }

  // The member names in the file are the field names, in this order.
  bool FLoaded = false;
  int32_t FWidth = 0;
  TWindowState FWindowState = TWindowState::wsNormal;
  int32_t FTop = 0;
  int32_t FHeight = 0;
  int32_t FLeft = 0;
};

// A parameter class: its type information (TzefuiModuleParameters or a descendant).
using TzefuiModuleParameterClass = const TTypeInfo *;

} // namespace zef
