#pragma once

// The demonstration database of a first run: when the workstation has no connection
// profile yet, an embedded database is made in the user's data folder from the program's
// packed upgrade file and the demo scripts beside the program (a sample firm, and an
// administrator who must choose a new password at the first login), and a profile
// "Demo" points at it.

#include <QString>

class TDatabaseConfiguration;

// Where the database is made from: the packed upgrade file and the folder of demo scripts
// (applied in name order after the upgrade).
struct TDemoDatabaseSources
{
  QString UpgradeFile;
  QString ScriptDir;
  // Both beside the program: "orvena_sqlupd.dat" and the folder "demo".
  static TDemoDatabaseSources InProgramFolder(const QString &AAppDir);
};

class TDemoDatabase
{
public:
  static constexpr const char *ProfileName = "Demo";
  static constexpr const char *DatabaseFileName = "orvena_demo.fdb";
  static constexpr const char *ScriptFolderName = "demo";
  // The administrator of the demo scripts; the first login must replace its password.
  static constexpr const char *AdminLoginName = "admin";
  static constexpr const char *AdminFirstPassword = "demo";

  enum class TResult {
    NotNeeded, // the workstation has profiles of its own
    Created,   // a new database and the profile
    Reused,    // the database of an earlier run was there: only the profile is new
    Failed,    // nothing was kept; AError says why
  };

  // Gives a workstation without profiles the demo profile (saved to AProfiles.FileName),
  // with the database in ADataDir. ANewList: the list is the start-up's new one (no
  // profiles file existed), whose one placeholder profile gives way to the demo. An
  // existing database file is never overwritten: it is taken as the earlier demo. A
  // failure keeps no database and no profile (the placeholder comes back).
  static TResult EnsureDemoProfile(TDatabaseConfiguration &AProfiles, bool ANewList, const QString &ADataDir,
                                   const TDemoDatabaseSources &ASources, QString &AError);

  // Makes the database at AFileName, which must not exist: a new WIN1250 / PXW_HUN
  // database brought to the newest version by the upgrade file, then the demo scripts.
  // It is built under a name of its own and renamed when complete, so a failure (raised)
  // leaves nothing at AFileName.
  static void CreateDatabase(const QString &AFileName, const TDemoDatabaseSources &ASources);
  // Gives the demo database its document server (a database beside it whose local folder
  // is "Documents" beside it) when it has none; false when it could not be made.
  static bool EnsureDocumentServer(const QString &ADatabaseFile);
};
