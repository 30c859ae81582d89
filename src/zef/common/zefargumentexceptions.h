#pragma once

#include "zefexception.h"

namespace zef {

// Argument errors of the framework; the texts are fixed by RaiseArgumentNull and
// RaiseArgumentOutOfRange (argumentchecks.h) so every caller words them alike.
ZEF_DECLARE_EXCEPTION(EZEFArgumentNullException, EZEFException)
ZEF_DECLARE_EXCEPTION(EZEFInvalidEnumArgumentException, EZEFException)

} // namespace zef
