#pragma once

// The program's current business year and the objects that follow it.

#include "zef/common/datetime.h"
#include "zef/database/zefdbrefreshmanager.h"

#include <functional>
#include <vector>

// Told when the current business year changes; the listener reads the new values from
// BusinessYear().
// {537ADF2C-9DA8-4FD7-955B-879B49D7406A}
class IBusinessYear
{
public:
  virtual ~IBusinessYear() = default;
  virtual void BusinessYearChanged() = 0;
};

// The values of one business year as the firm's list holds them.
struct TBusinessYearData
{
  int ID = -1; // -1: no such year
  int CurrencyID = 1;
  zef::TDateTime BeginDate{-700000.0};
  zef::TDateTime EndDate{-700000.0};
  bool Closed = false;
};

// The one current business year of the program. It listens to the change event
// "UZLETIEVEK": when a year is written here or on another workstation, the current year's
// values are read again from the firm's reloaded list and the listeners are told.
class TBusinessYear : public zef::IzefDBRefreshListener
{
public:
  // The firm's business years reloaded and the year with the given id looked up in them
  // (ID -1 when it is not there). The common data module installs it.
  using TReloadBusinessYear = std::function<TBusinessYearData(int AID)>;

  static constexpr double EmptyDate = -700000.0;

  // No year. It listens to the hub the main data module hands it (SetRefreshManager), so
  // that it never stays registered with a hub that is gone.
  TBusinessYear();
  ~TBusinessYear() override;
  TBusinessYear(const TBusinessYear &) = delete;
  TBusinessYear &operator=(const TBusinessYear &) = delete;

  int ID() const { return FID; }
  int CurrencyID() const { return FCurrencyID; }
  zef::TDateTime BeginDate() const { return FBeginDate; }
  zef::TDateTime EndDate() const { return FEndDate; }
  bool Closed() const { return FClosed; }

  // Nothing happens when AID is the current id (whatever the other values); otherwise all
  // five are taken and every listener is told in registration order.
  void SetBusinessYearData(int AID, int ACurrencyID, zef::TDateTime ABeginDate, zef::TDateTime AEndDate, bool AClosed);

  void RegisterListener(IBusinessYear *AListener);   // no duplicates
  void UnRegisterListener(IBusinessYear *AListener); // when present
  int ListenerCount() const { return int(FListeners.size()); }

  // Listens to "UZLETIEVEK" on AManager instead of the hub it listens to now (none: stops).
  void SetRefreshManager(zef::TzefDBRefreshManager *AManager);
  zef::TzefDBRefreshManager *RefreshManager() const { return FRefreshManager; }
  // Stops listening to "UZLETIEVEK" (the main data module, when it is destroyed).
  void RemoveDBRefreshListner() { SetRefreshManager(nullptr); }

  void SetReloadHandler(TReloadBusinessYear AHandler) { FReload = std::move(AHandler); }

  // The "UZLETIEVEK" event.
  void RefreshListenerEvent() override;

private:
  void NotifyListeners();

  zef::TDateTime FEndDate{EmptyDate};
  zef::TDateTime FBeginDate{EmptyDate};
  int FID = -1;
  std::vector<IBusinessYear *> FListeners;
  int FCurrencyID = 1;
  bool FClosed = false;
  zef::TzefDBRefreshManager *FRefreshManager = nullptr;
  TReloadBusinessYear FReload;
};

// The process-wide current business year, created on first use.
TBusinessYear &BusinessYear();
