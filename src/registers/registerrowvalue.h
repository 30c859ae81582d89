#pragma once
// A column's value on a row of a list's data set by the row's data index, as the grid's
// row-look hooks ask for it; Null when the data set has no such column.
#include "zef/common/variant.h"

namespace zef {
class TzefDataSet;
}

zef::Variant RegisterRowValue(const zef::TzefDataSet &ADataSet, int ADataIndex, const char *AField);
// The column holds 1 on that row.
bool RegisterRowFlag(const zef::TzefDataSet &ADataSet, int ADataIndex, const char *AField);
