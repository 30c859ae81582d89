/*
 * Holds the current business year and tells the registered listeners when it changes. New values
 * come through SetBusinessYearData when another year is chosen, or through the refresh event, when
 * FReload reads the current year again. Both end in NotifyListeners, after all fields are set.
 * Listeners and refresh manager are plain pointers that this object does not own.
 */
#include "businessyear.h"

#include <algorithm>
#include <memory>

namespace {
const QString kEventName = QStringLiteral("UZLETIEVEK");
}

TBusinessYear::TBusinessYear() = default;

TBusinessYear::~TBusinessYear() { SetRefreshManager(nullptr); }

void TBusinessYear::SetBusinessYearData(int AID, int ACurrencyID, zef::TDateTime ABeginDate, zef::TDateTime AEndDate,
                                        bool AClosed)
{
  // Changed dates of the same year come in through RefreshListenerEvent instead.
  if (AID == FID)
    return;
  FID = AID;
  FCurrencyID = ACurrencyID;
  FBeginDate = ABeginDate;
  FEndDate = AEndDate;
  FClosed = AClosed;
  NotifyListeners();
}

void TBusinessYear::RegisterListener(IBusinessYear *AListener)
{
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TBusinessYear::UnRegisterListener(IBusinessYear *AListener)
{
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

void TBusinessYear::SetRefreshManager(zef::TzefDBRefreshManager *AManager)
{
  if (AManager == FRefreshManager)
    return;
  // The old hub is left before the new one is joined, so this object is registered with one at
  // most.
  if (FRefreshManager)
    FRefreshManager->UnRegisterEvent(kEventName, static_cast<zef::IzefDBRefreshListener *>(this));
  FRefreshManager = AManager;
  if (FRefreshManager)
    FRefreshManager->RegisterEvent(kEventName, static_cast<zef::IzefDBRefreshListener *>(this));
}

void TBusinessYear::RefreshListenerEvent()
{
  if (FID <= 0 || !FReload)
    return;
  const TBusinessYearData found = FReload(FID);
  if (found.ID == -1)
    return;
  // The id stays; the listeners hear of it even when nothing differs.
  FBeginDate = found.BeginDate;
  FEndDate = found.EndDate;
  FCurrencyID = found.CurrencyID;
  FClosed = found.Closed;
  NotifyListeners();
}

void TBusinessYear::NotifyListeners()
{
  // A copy: a listener may unregister itself (or another) while being told.
  const std::vector<IBusinessYear *> listeners = FListeners;
  // Each one is looked up again in the live list, since a listener told earlier may have removed
  // and destroyed it.
  for (IBusinessYear *l : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end())
      l->BusinessYearChanged();
}

TBusinessYear &BusinessYear()
{
  static std::unique_ptr<TBusinessYear> instance = std::make_unique<TBusinessYear>();
  return *instance;
}
