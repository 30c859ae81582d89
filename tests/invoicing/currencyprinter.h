#pragma once
// Money and texts in test failures as text.
#include "zef/common/currency.h"

#include <QString>

#include <ostream>

namespace zef {
inline void PrintTo(const Currency &AValue, std::ostream *AOut)
{
  *AOut << AValue.ToString().toStdString();
}
} // namespace zef

inline void PrintTo(const QString &AValue, std::ostream *AOut)
{
  *AOut << '"' << AValue.toStdString() << '"';
}
