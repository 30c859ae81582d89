/*
 * Keeps the list of database connection profiles and moves it between memory and one file. Startup
 * picks the file, reads it into a temporary configuration and copies the result over, or falls
 * back to a single default profile. Save and Load both work on FileName, so it has to be set
 * before either is called; Startup does that. Profiles are matched by ItemID when one list is
 * assigned to another, but looked up by name through GetConfigIndex.
 */
#include "databaseconfiguration.h"

#include "appconfig.h"
#include "configstore.h"
#include "installationsettings.h"
#include "zefversioninfo.h"

#include "zef/common/passwordscrambler.h"
#include "zef/common/serializerattr.h"
#include "zef/common/serializerxml.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using zef::TMemberVisibility;

ZEF_RTTI_DEFINE_CLASS(TDatabaseConfigItem, "common.databaseconfig")
{
  b.Field("ConfigName", &Self::FName);
  b.Field("DriverName", &Self::FDriverName);
  b.Field("Port", &Self::FPort);
  b.Field("DatabaseName", &Self::FDatabaseName);
  b.Field("Password", &Self::FPassword);
  b.Field("Host", &Self::FHost);
  b.Field("UserName", &Self::FUserName);
  b.Field("Role", &Self::FRole);
  // These three stay out of the file. A profile built by either constructor starts with a new
  // ItemID, so the identity lasts only in memory and in copies made by Assign.
  b.Field("Protocol", &Self::Protocol).Attr<zef::NonSerialized>();
  b.Field("CharSet", &Self::CharSet).Attr<zef::NonSerialized>();
  b.Field("FItemID", &Self::FItemID).Attr<zef::NonSerialized>();
}

ZEF_RTTI_DEFINE_CLASS(TDatabaseConfigItems, "common.databaseconfig")
{
}

ZEF_RTTI_DEFINE_CLASS(TDatabaseConfiguration, "common.databaseconfig")
{
  b.Field("Items", &Self::FItems);
  b.Field("LastUsedConfigName", &Self::LastUsedConfigName);
  b.Field("FileName", &Self::FileName).Attr<zef::NonSerialized>();
}

namespace {

zef::TGUID NewGuid()
{
  return zef::TGUID::FromString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
}

} // namespace

TDatabaseConfigItem::TDatabaseConfigItem()
{
  SetDefaults();
}

TDatabaseConfigItem::TDatabaseConfigItem(zef::TCollection *ACollection) : zef::TCollectionItem(ACollection)
{
  SetDefaults();
}

void TDatabaseConfigItem::SetDefaults()
{
  FName = QStringLiteral("Orvena");
  FDriverName = QStringLiteral("FB");
  FPort = 3060;
  FDatabaseName = QStringLiteral("ORVENA");
  // The field holds the scrambled form from the start, because DecodedPassword unscrambles
  // whatever is stored here.
  FPassword = zef::ScrambleToHex(TInstallationSettings::Instance().DBAdminPassword);
  FHost = QStringLiteral("LOCALHOST");
  FUserName = QStringLiteral("SYSDBA");
  FRole.clear();
  FItemID = NewGuid();
}

void TDatabaseConfigItem::Assign(const zef::TCollectionItem &ASource)
{
  auto *s = dynamic_cast<const TDatabaseConfigItem *>(&ASource);
  if (!s) {
    zef::TCollectionItem::Assign(ASource); // raises the assignment error
    return;
  }
  FName = s->FName;
  FDriverName = s->FDriverName;
  FPort = s->FPort;
  FDatabaseName = s->FDatabaseName;
  FPassword = s->FPassword;
  FHost = s->FHost;
  FUserName = s->FUserName;
  FRole = s->FRole;
  // The copy takes over the source's identity, which lets a later list Assign pair the two again.
  FItemID = s->FItemID;
  Protocol = s->Protocol;
  CharSet = s->CharSet;
}

QString TDatabaseConfigItem::DecodedPassword() const
{
  try {
    return zef::UnscrambleFromHex(FPassword);
  } catch (const zef::EConvertError &) {
    return QString();
  }
}

void TDatabaseConfigItem::SetPlainPassword(const QString &APlain)
{
  SetPassword(zef::ScrambleToHex(APlain));
}

QString TDatabaseConfigItem::ClientLibrary() const
{
  const QString dir = QFileInfo(TzefVersionInfo::ApplicationFilePath()).absolutePath();
  return QDir(dir).filePath(QStringLiteral("libfbclient.so"));
}

TDatabaseConfiguration *TDatabaseConfigItem::DatabaseConfiguration() const
{
  // Gives nullptr for a profile outside such a collection, and also when the collection has no
  // owner.
  auto *items = dynamic_cast<TDatabaseConfigItems *>(Collection());
  return items ? items->Owner() : nullptr;
}

QString TDatabaseConfigItem::ConnectionString() const
{
  if (IsEmbedded())
    return FDatabaseName;
  // The default profile gives "LOCALHOST/3060:ORVENA".
  return QStringLiteral("%1/%2:%3").arg(FHost).arg(FPort).arg(FDatabaseName);
}

void TDatabaseConfigItems::Assign(const TDatabaseConfigItems &ASource)
{
  // Runs backwards so that a deletion does not shift the indexes still to be visited. With own
  // profiles A, B and source B, C, this loop removes A; the next one updates B and appends C.
  for (int i = Count() - 1; i >= 0; --i) {
    const zef::TGUID id = Items(i)->ItemID();
    if (!ASource.GetItemByFunc([&](TDatabaseConfigItem *s) { return s->ItemID() == id; }))
      Delete(i);
  }
  for (int i = 0; i < ASource.Count(); ++i) {
    const TDatabaseConfigItem *src = ASource.Items(i);
    TDatabaseConfigItem *own = GetItemByFunc([&](TDatabaseConfigItem *o) { return o->ItemID() == src->ItemID(); });
    // The added profile has a fresh ItemID until the Assign below replaces it with the source's.
    if (!own)
      own = Add();
    own->Assign(*src);
  }
}

TDatabaseConfiguration::TDatabaseConfiguration() : FItems(std::make_unique<TDatabaseConfigItems>(this))
{
}

void TDatabaseConfiguration::Assign(const TCustomConfig &ASourceConfig)
{
  auto *s = dynamic_cast<const TDatabaseConfiguration *>(&ASourceConfig);
  if (!s)
    ZEF_RAISE(zef::EConvertError, QStringLiteral("Cannot assign a %1 to a %2").arg(ASourceConfig.ClassName(), ClassName()));
  // FileName is not copied, so the target goes on saving to its own file.
  LastUsedConfigName = s->LastUsedConfigName;
  FItems->Assign(*s->FItems);
}

void TDatabaseConfiguration::Save()
{
  configstore::WriteOwnerOnlyFile(FileName, configstore::ToBytes(this, false, true));
}

void TDatabaseConfiguration::Load()
{
  zef::XMLDeserializeFromFile(this, FileName);
  // Profiles reach their configuration through this back pointer, so it is set again once the list
  // has been read.
  FItems->SetOwner(this);
}

int TDatabaseConfiguration::AddConfig()
{
  FItems->Add();
  return FItems->Count() - 1;
}

void TDatabaseConfiguration::DeleteConfig(int AIndex)
{
  FItems->Delete(AIndex);
}

int TDatabaseConfiguration::GetConfigIndex(const QString &AConfigName) const
{
  // Case is ignored, so "ORVENA" finds "Orvena". Among equal names the lowest index wins, and an
  // empty list gives -1.
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Name().compare(AConfigName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TDatabaseConfiguration::GetDBConfigNames(std::vector<std::pair<QString, int>> &AList) const
{
  AList.clear();
  for (int i = 0; i < FItems->Count(); ++i)
    AList.emplace_back(FItems->Items(i)->Name(), i);
}

QStringList TDatabaseConfiguration::ConfigNames() const
{
  QStringList r;
  for (int i = 0; i < FItems->Count(); ++i)
    r << FItems->Items(i)->Name();
  return r;
}

QString TDatabaseConfiguration::LocateFile(const QString &ASwitchFile, const QString &AAppDir, const QString &AAppDataDir)
{
  if (!ASwitchFile.isEmpty() && QFileInfo::exists(ASwitchFile))
    return ASwitchFile;
  const QString inApp = QDir(AAppDir).filePath(QStringLiteral("orvena.cfg"));
  if (QFileInfo::exists(inApp))
    return inApp;
  // Returned without an existence check, so the caller must be ready for a path where no file is
  // present yet.
  return QDir(AAppDataDir).filePath(QStringLiteral("orvena.cfg"));
}

TDatabaseConfiguration::TStartupResult TDatabaseConfiguration::Startup(const QString &ASwitchFile,
                                                                       const QString &AAppDir,
                                                                       const QString &AAppDataDir,
                                                                       const std::function<bool(const QString &)> &AConfirmNew)
{
  // Set even when no file exists there, so a later Save creates it at this place.
  FileName = LocateFile(ASwitchFile, AAppDir, AAppDataDir);
  if (QFileInfo::exists(FileName)) {
    try {
      // A whole new object is read, so a half-read file leaves nothing behind.
      TDatabaseConfiguration read;
      // Load reads from the object's own FileName, so the temporary object needs the path first.
      read.FileName = FileName;
      read.Load();
      LastUsedConfigName = read.LastUsedConfigName;
      // Reached only after a complete read; an error in Load leaves the present list untouched.
      FItems->Clear();
      for (int i = 0; i < read.Count(); ++i)
        FItems->Add()->Assign(*read.GetDatabaseConfig(i));
      return TStartupResult::Loaded;
    } catch (const std::exception &e) {
      const QString text = u'"' + QFileInfo(TzefVersionInfo::ApplicationFilePath()).fileName() +
                           QStringLiteral("\" alkalmazás konfigurációs fájl feldolgozásakor probléma:\r\n\r\n") +
                           QString::fromUtf8(e.what()) + QStringLiteral("\r\nÚj konfigurációs fájl létrehozása?");
      // Without a callback the answer counts as no, and the damaged file stays where it is.
      if (!AConfirmNew || !AConfirmNew(text))
        return TStartupResult::Terminate;
      // The name gains a ten-digit stamp down to the minute and ".tmp". QFile::rename does not
      // overwrite, so a second attempt within the same minute ends in RenameFailed.
      const QString aside =
          FileName + QDateTime::currentDateTime().toString(QStringLiteral(".yyMMddhhmm")) + QStringLiteral(".tmp");
      if (!QFile::rename(FileName, aside))
        return TStartupResult::RenameFailed; // the caller shows the error and ends
    }
  }
  // Reached when there was no file or the damaged one was moved away. The default profile exists
  // only in memory until Save is called.
  LastUsedConfigName.clear();
  FItems->Clear();
  AddConfig();
  return TStartupResult::NewDefault;
}

TDatabaseConfiguration &TDatabaseConfiguration::Instance()
{
  // Created on the first call and shared by all callers; its list is empty until Startup or
  // another caller fills it.
  static TDatabaseConfiguration instance;
  return instance;
}
