#pragma once

#include "zef/common/zefexception.h"

namespace zef {

// Errors of the window framework (unregistered modules, missing actions, no dock control).
ZEF_DECLARE_EXCEPTION(EZefuiException, EZEFException)
// A refused right on a path that opens a module from code ("Önnek nincs jogosultsága %s!").
ZEF_DECLARE_EXCEPTION(EzefuiRightException, EZefuiException)

} // namespace zef
