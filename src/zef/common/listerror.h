#pragma once

#include "zefexception.h"

namespace zef {

// A list asked for a position it does not hold ("List index out of bounds (%d)").
ZEF_DECLARE_EXCEPTION(EListError, Exception)

} // namespace zef
