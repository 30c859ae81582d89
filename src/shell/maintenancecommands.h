#pragma once

// The maintenance windows as main-window commands: "Tfrm_BACKUP" (arguments: the
// operation 0/1/2, by reference, and whether the connected-users check of a restore is
// skipped; result: success), "Tfrm_REINDEX", "Tfrm_CHECKGENERATORS",
// "Tfrm_ARCHIVER.Achive_App" and "Tfrm_ARCHIVER.Achive_Documents" (argument: the archive).

struct TMaintenanceCommands
{
  static void Register();
  static void Unregister();
};
