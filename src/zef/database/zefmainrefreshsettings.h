#pragma once

#include <cstdint>
#include <functional>

namespace zef {

class TzefDBRefreshManager;

// The user's remote-refresh settings as the application configuration keeps them.
struct TzefRemoteRefreshSettings
{
  bool RemoteRefresh = true;          // poll the event table at all
  std::uint32_t RemoteRefreshPeriod = 30; // seconds
};

// What the main data module does with its hub: the event table's names and 10 s period
// as its form sets them, and its activation handler, which reads the settings each time
// polling is asked to start (the application configuration provides them).
class TzefMainRefreshSettings
{
public:
  using TSettingsSource = std::function<TzefRemoteRefreshSettings()>;

  // Table ORVENA_EVENTS, key ORVENAEVENT_ID, event EVENTNAME, sender SENDER_ID,
  // generator GEN_ORVENAEVENT_ID, period 10000 ms; installs the activation handler.
  static void Configure(TzefDBRefreshManager &AManager, TSettingsSource ASettings);

  // The handler: stopping is always allowed; starting is refused while the setting is
  // off, else the period becomes the setting's seconds times 1000 and the event table is
  // emptied when fewer than 2 workstations are attached.
  static bool RemoteRefreshActivate(TzefDBRefreshManager &AManager, bool AActivate,
                                    const TzefRemoteRefreshSettings &ASettings);
};

} // namespace zef
