/*
 * Keeps working copies of four settings objects and of the registered extras. The constructor
 * assigns live to copy and GiveBack assigns copy to live; destroying the object without GiveBack
 * drops the edits. The current-copies pointer and the factory list are shared by the whole
 * process. Factories run in the constructor, so a registration only affects objects created after
 * it.
 */
#include "optionsworkcopies.h"

#include "dm_main.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"


namespace {

// Returns the pointer by reference so that callers can assign it. It doesn't own the object.
TOptionsWorkCopies *&CurrentCopies()
{
  static TOptionsWorkCopies *current = nullptr;
  return current;
}

// A function-local static is built at first use, so registering during static initialisation works
// in whatever order the units start.
std::vector<std::pair<QString, TOptionsWorkCopies::TExtraFactory>> &ExtraFactories()
{
  static std::vector<std::pair<QString, TOptionsWorkCopies::TExtraFactory>> factories;
  return factories;
}

} // namespace

TOptionsLiveObjects TOptionsLiveObjects::ProcessWide()
{
  TOptionsLiveObjects live;
  live.AppConfig = &TAppconfig::Instance();
  live.DatabaseConfig = dm_MAIN ? &dm_MAIN->DatabaseConfiguration() : &TDatabaseConfiguration::Instance();
  live.FirmConfig = &TFirmConfig::Instance();
  live.GlobalConfig = &TGlobalConfig::Instance();
  return live;
}

// All four live pointers must be set, as they are dereferenced unchecked, and the live objects
// must outlive this one because GiveBack writes through them.
TOptionsWorkCopies::TOptionsWorkCopies(const TOptionsLiveObjects &ALive)
    : FLive(ALive), FApp(std::make_unique<TAppconfig>(ALive.AppConfig->Locations())),
      FDatabase(std::make_unique<TDatabaseConfiguration>()), FFirm(std::make_unique<TFirmConfig>()),
      FGlobal(std::make_unique<TGlobalConfig>())
{
  FApp->Assign(*FLive.AppConfig);
  // The run-time folders the pages reset to come from the live object's profile.
  FApp->DownloadDirDefault = FLive.AppConfig->DownloadDirDefault;
  FApp->DBBackupDirDefault = FLive.AppConfig->DBBackupDirDefault;
  FApp->DocArchivePathDefault = FLive.AppConfig->DocArchivePathDefault;
  FApp->AppArchivePathDefault = FLive.AppConfig->AppArchivePathDefault;
  FDatabase->Assign(*FLive.DatabaseConfig);
  FFirm->Assign(*FLive.FirmConfig);
  FGlobal->Assign(*FLive.GlobalConfig);
  for (const auto &[name, factory] : ExtraFactories())
    FExtra.emplace_back(name, factory());
}

TOptionsWorkCopies::~TOptionsWorkCopies()
{
  // Clears the pointer only if it still refers to this object, so another set made current in the
  // meantime stays.
  if (CurrentCopies() == this)
    CurrentCopies() = nullptr;
}

void *TOptionsWorkCopies::ExtraCopy(const QString &AName) const
{
  // The result carries no type: the caller has to cast it to the class registered under that name.
  // The copy remains owned by FExtra.
  for (const auto &[name, copy] : FExtra)
    if (name == AName)
      return copy->Object();
  return nullptr;
}

void TOptionsWorkCopies::GiveBack()
{
  FLive.AppConfig->Assign(*FApp);
  FLive.DatabaseConfig->Assign(*FDatabase);
  FLive.FirmConfig->Assign(*FFirm);
  FLive.GlobalConfig->Assign(*FGlobal);
  for (const auto &[name, copy] : FExtra)
    copy->Give();
}

TOptionsWorkCopies *TOptionsWorkCopies::Current()
{
  return CurrentCopies();
}

void TOptionsWorkCopies::SetCurrent(TOptionsWorkCopies *ACopies)
{
  CurrentCopies() = ACopies;
}

void TOptionsWorkCopies::RegisterExtraCopy(const QString &AName, TExtraFactory AFactory)
{
  // Removing first keeps names unique and moves a repeated name to the end: A, B, then A again
  // gives B, A, which is also the order GiveBack follows.
  UnregisterExtraCopy(AName);
  ExtraFactories().emplace_back(AName, std::move(AFactory));
}

void TOptionsWorkCopies::UnregisterExtraCopy(const QString &AName)
{
  auto &f = ExtraFactories();
  std::erase_if(f, [&](const auto &AEntry) { return AEntry.first == AName; });
}
