#pragma once

// Errors of the report catalogue and of preparing a report from it (a missing or broken
// catalogue file, a report not in it, a required parameter without value, a template that
// does not load).

#include "zef/common/zefexception.h"

namespace zef::report {

ZEF_DECLARE_EXCEPTION(ERMException, Exception)

}  // namespace zef::report
