#pragma once
// Money in test failures as its decimal text.
#include "zef/common/currency.h"

#include <ostream>

namespace zef {
inline void PrintTo(const Currency &AValue, std::ostream *AOut)
{
  *AOut << AValue.ToString().toStdString();
}
} // namespace zef
