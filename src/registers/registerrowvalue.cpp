/*
 * Reads cells by data index through the data set's view.
 */
#include "registerrowvalue.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

zef::Variant RegisterRowValue(const zef::TzefDataSet &ADataSet, int ADataIndex, const char *AField)
{
  const zef::TzefField *f = ADataSet.FindField(QString::fromLatin1(AField));
  return f ? ADataSet.ViewValue(ADataIndex, f->Index()) : zef::Variant::Null();
}

bool RegisterRowFlag(const zef::TzefDataSet &ADataSet, int ADataIndex, const char *AField)
{
  const zef::Variant v = RegisterRowValue(ADataSet, ADataIndex, AField);
  // Null and empty are ruled out before the conversion; values such as 0 or 2 also give false.
  return !v.IsNull() && !v.IsEmpty() && v.AsInteger() == 1;
}
