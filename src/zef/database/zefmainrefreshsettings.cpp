/*
 * Prepares a refresh manager for polling its event table and decides, each time polling is asked
 * to start or stop, whether that may happen, from settings fetched at that moment.
 */
#include "zefmainrefreshsettings.h"

#include "zefdatabasecontroller.h"
#include "zefdbrefreshmanager.h"

namespace zef {

void TzefMainRefreshSettings::Configure(TzefDBRefreshManager &AManager, TSettingsSource ASettings)
{
  AManager.SetRemoteRefreshTime(10000);
  AManager.SetRemoteTableName(QStringLiteral("ORVENA_EVENTS"));
  AManager.SetRemoteKeyFieldName(QStringLiteral("ORVENAEVENT_ID"));
  AManager.SetRemoteEventFieldName(QStringLiteral("EVENTNAME"));
  AManager.SetRemoteSenderIDFieldName(QStringLiteral("SENDER_ID"));
  AManager.SetRemoteEventGeneratorName(QStringLiteral("GEN_ORVENAEVENT_ID"));
  AManager.OnRemoteRefreshActivate = [ASettings = std::move(ASettings)](TzefDBRefreshManager *ASender,
                                                                       bool AActivate) {
    // The handler owns its copy of the source, so whatever that captures must outlive the handler.
    // An empty source gives the struct's defaults: polling on, every 30 seconds.
    return RemoteRefreshActivate(*ASender, AActivate, ASettings ? ASettings() : TzefRemoteRefreshSettings());
  };
}

bool TzefMainRefreshSettings::RemoteRefreshActivate(TzefDBRefreshManager &AManager, bool AActivate,
                                                    const TzefRemoteRefreshSettings &ASettings)
{
  if (!AActivate)
    return true;
  // A refusal leaves before the period or the event table is touched.
  if (!ASettings.RemoteRefresh)
    return false;
  // Seconds become milliseconds: 30 gives 30000, replacing the 10000 from Configure.
  AManager.SetRemoteRefreshTime(ASettings.RemoteRefreshPeriod * 1000u);
  // Alone on the database: nobody needs the old rows any more. The generator goes on,
  // so keys stay higher than any a workstation has seen.
  if (AManager.Controller()->GetConnectedUserCount() < 2)
    AManager.ClearEventTable();
  return true;
}

} // namespace zef
