#pragma once
// The grid row that shows a data-set row, found by the row's key, for the list tests.
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"

namespace registerstest {

// The grid row of the data-set row whose AKeyField is AKey; -1 when it is not shown.
inline int GridRowOf(zef::TzefGrid &AGrid, const char *AKeyField, int AKey)
{
  zef::TzefGridModel *m = AGrid.Model();
  zef::TzefDataSet *ds = AGrid.DataSet();
  const int fi = ds->FieldByName(QString::fromLatin1(AKeyField)).Index();
  for (int r = 0; r < m->rowCount(); ++r) {
    const int di = m->DataIndex(r);
    if (di >= 0 && ds->ViewValue(di, fi).AsInteger() == AKey)
      return r;
  }
  return -1;
}

} // namespace registerstest
