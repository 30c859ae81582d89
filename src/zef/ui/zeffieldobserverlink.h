#pragma once

// The data-set side of a data-aware control: the control stays registered as an observer
// of the data set its binding currently names, and only of that one.

#include "zef/database/zefdataset.h"

namespace zef {

class TzefFieldObserverLink
{
public:
  explicit TzefFieldObserverLink(IzefDataSetObserver *AObserver) : FObserver(AObserver) {}
  ~TzefFieldObserverLink();
  TzefFieldObserverLink(const TzefFieldObserverLink &) = delete;
  TzefFieldObserverLink &operator=(const TzefFieldObserverLink &) = delete;

  // Moves the observer to ADataSet (null: observes nothing); the old data set is left first.
  void Observe(TzefDataSet *ADataSet);
  TzefDataSet *DataSet() const { return FDataSet; }
  // The observer's answer to its data set being destroyed: the set is never left later.
  void Forget(TzefDataSet *ADataSet)
  {
    if (ADataSet == FDataSet)
      FDataSet = nullptr;
  }
  // Whether there is a record to show: the data set is open and holds rows, or a new
  // record is being edited in it.
  bool HasRecord() const;

private:
  IzefDataSetObserver *FObserver;
  TzefDataSet *FDataSet = nullptr;
};

} // namespace zef
