#pragma once

// The workstation's database connection profiles ("orvena.cfg", compressed serializer
// XML, owner-only because it holds the scrambled passwords).

#include "customconfig.h"

#include "zef/common/zefcollection.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TDatabaseConfiguration;

class TDatabaseConfigItem : public zef::TCollectionItem
{
  ZEF_RTTI_CLASS(TDatabaseConfigItem, zef::TCollectionItem)
public:
  TDatabaseConfigItem();
  explicit TDatabaseConfigItem(zef::TCollection *ACollection);
  // Copies every field of another profile, ItemID, Protocol and CharSet included.
  void Assign(const zef::TCollectionItem &ASource) override;

  const QString &Name() const { return FName; }
  void SetName(const QString &v) { FName = v; }
  const QString &DriverName() const { return FDriverName; }
  void SetDriverName(const QString &v) { if (v != FDriverName) FDriverName = v; }
  int Port() const { return FPort; }
  void SetPort(int v) { if (v != FPort) FPort = v; }
  const QString &DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString &v) { if (v != FDatabaseName) FDatabaseName = v; }
  // The scrambled hex form as stored.
  const QString &Password() const { return FPassword; }
  void SetPassword(const QString &v) { if (v != FPassword) FPassword = v; }
  // The password for the connection; an undecodable stored value gives an empty text.
  QString DecodedPassword() const;
  void SetPlainPassword(const QString &APlain);
  const QString &Host() const { return FHost; }
  void SetHost(const QString &v) { if (v != FHost) FHost = v; }
  const QString &UserName() const { return FUserName; }
  void SetUserName(const QString &v) { if (v != FUserName) FUserName = v; }
  const QString &Role() const { return FRole; }
  void SetRole(const QString &v) { if (v != FRole) FRole = v; }

  QString Protocol = QStringLiteral("TCPIP");
  QString CharSet = QStringLiteral("WIN1250");
  const zef::TGUID &ItemID() const { return FItemID; }
  // The client library next to the program.
  QString ClientLibrary() const;
  TDatabaseConfiguration *DatabaseConfiguration() const;

  // An empty host opens the database file through the embedded engine.
  bool IsEmbedded() const { return FHost.trimmed().isEmpty(); }
  // "host/port:path" for a server, the file path for the embedded engine.
  QString ConnectionString() const;

private:
  void SetDefaults();

  QString FName;
  QString FDriverName;
  int FPort = 3060;
  QString FDatabaseName;
  QString FPassword;
  QString FHost;
  QString FUserName;
  QString FRole;
  zef::TGUID FItemID;
};

class TDatabaseConfigItems : public zef::TzefCollection<TDatabaseConfigItem>
{
  ZEF_RTTI_CLASS(TDatabaseConfigItems, zef::TCollection)
public:
  TDatabaseConfigItems() = default;
  explicit TDatabaseConfigItems(TDatabaseConfiguration *AOwner) : FOwner(AOwner) {}
  TDatabaseConfiguration *Owner() const { return FOwner; }
  void SetOwner(TDatabaseConfiguration *AOwner) { FOwner = AOwner; }
  // Merges by ItemID: own profiles missing from the source go, the others are updated
  // in place, new ones are appended.
  void Assign(const TDatabaseConfigItems &ASource);

private:
  TDatabaseConfiguration *FOwner = nullptr;
};

class TDatabaseConfiguration : public TCustomConfig
{
  ZEF_RTTI_CLASS(TDatabaseConfiguration, TCustomConfig)
public:
  TDatabaseConfiguration();

  void Assign(const TCustomConfig &ASourceConfig) override;
  // Writes to FileName: not indented, compressed, owner-only.
  void Save() override;
  void Load() override; // reads FileName (errors reach the caller)

  int Count() const { return FItems->Count(); }
  int AddConfig();
  void DeleteConfig(int AIndex);
  TDatabaseConfigItem *GetDatabaseConfig(int Index) const { return FItems->Items(Index); }
  int GetConfigIndex(const QString &AConfigName) const;
  // Names in order, each with its index.
  void GetDBConfigNames(std::vector<std::pair<QString, int>> &AList) const;
  QStringList ConfigNames() const;

  TDatabaseConfigItems &Items() const { return *FItems; }
  QString LastUsedConfigName;
  QString FileName; // where Save writes (not stored)

  // The profiles file: the "DB" switch's file when given and present, else "orvena.cfg"
  // in the program folder when present, else the one in the common profile folder.
  static QString LocateFile(const QString &ASwitchFile, const QString &AAppDir, const QString &AAppDataDir);

  enum class TStartupResult { Loaded, NewDefault, Terminate, RenameFailed };
  // Locates and reads the file; on a read error asks AConfirmNew (the message text):
  // yes moves the damaged file aside and starts a new list with one default profile.
  TStartupResult Startup(const QString &ASwitchFile, const QString &AAppDir, const QString &AAppDataDir,
                         const std::function<bool(const QString &)> &AConfirmNew);

  static TDatabaseConfiguration &Instance();

private:
  std::unique_ptr<TDatabaseConfigItems> FItems;
};
