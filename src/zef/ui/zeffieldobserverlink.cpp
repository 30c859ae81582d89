/*
 * Keeps one observer registered with at most one data set, moving it in Observe and removing it on
 * destruction.
 */
#include "zeffieldobserverlink.h"

namespace zef {

TzefFieldObserverLink::~TzefFieldObserverLink()
{
  if (FDataSet)
    FDataSet->RemoveObserver(FObserver);
}

void TzefFieldObserverLink::Observe(TzefDataSet *ADataSet)
{
  // Naming the same set again must not register the observer twice.
  if (ADataSet == FDataSet)
    return;
  if (FDataSet)
    FDataSet->RemoveObserver(FObserver);
  FDataSet = ADataSet;
  if (FDataSet)
    FDataSet->AddObserver(FObserver);
}

bool TzefFieldObserverLink::HasRecord() const
{
  return FDataSet && FDataSet->Active() && (!FDataSet->IsEmpty() || FDataSet->IsEditing());
}

} // namespace zef
