#pragma once

namespace zef {

// The first block (TzefDataSet::FirstBlockRows) of the data sets made from now on. Tests of
// whole windows over small databases make it small, so that their lists read in blocks too.
int &DefaultFirstBlockRows();

} // namespace zef
