/*
 * Holds the program-wide settings as a tree of objects under TGlobalConfig, with defaults,
 * copying, and loading and saving through a data set. The class definitions at the top tell the
 * serializer which members exist and which it must leave out. Loading resets the tree and then
 * reads the stored value over it; saving first brings the proxy password into its protected form
 * and then writes the tree as XML. The update account takes another path: it comes from a file or
 * the installation settings and isn't part of the stored XML.
 */
#include "globalconfig.h"

#include "configstore.h"
#include "installationsettings.h"

#include "zef/common/passwordscrambler.h"
#include "zef/common/serializerattr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

ZEF_DEFINE_ENUM(TBizConvert, "common.config", "bcNo", "bcYes", "bcQuestion")

using zef::TMemberVisibility;

ZEF_RTTI_DEFINE_CLASS(TGlobalCommonConfig, "common.config")
{
}

ZEF_RTTI_DEFINE_CLASS(TGlobalInvoiceConfig, "common.config")
{
  b.Field("DutyTariff", &Self::DutyTariff, TMemberVisibility::mvPublished);
  b.Field("DutyTariffCopy", &Self::DutyTariffCopy, TMemberVisibility::mvPublished);
  b.Field("ShowTermekCikkszam", &Self::ShowTermekCikkszam, TMemberVisibility::mvPublished);
  b.Field("ShowSzolgCikkszam", &Self::ShowSzolgCikkszam, TMemberVisibility::mvPublished);
  b.Field("ShowEanCode", &Self::ShowEanCode, TMemberVisibility::mvPublished);
  b.Field("ShowLineNumber", &Self::ShowLineNumber, TMemberVisibility::mvPublished);
  b.Field("InvoicePrinterConfig", &Self::InvoicePrinterConfig, TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TUpdateConfig, "common.config")
{
  // The account is excluded from the stored settings because LoadAccount obtains it on each
  // installation.
  b.Field("UpdateServer", &Self::UpdateServer).Attr<zef::NonSerialized>();
  b.Field("UpdateUser", &Self::UpdateUser).Attr<zef::NonSerialized>();
  b.Field("UpdatePassword", &Self::UpdatePassword).Attr<zef::NonSerialized>();
}

ZEF_RTTI_DEFINE_CLASS(TMantisConfig, "common.config")
{
  b.Field("SendScreenShot", &Self::SendScreenShot, TMemberVisibility::mvPublished);
  b.Field("ProxyActive", &Self::ProxyActive, TMemberVisibility::mvPublished);
  b.Field("ProxyUrl", &Self::ProxyUrl, TMemberVisibility::mvPublished);
  b.Field("ProxyPort", &Self::ProxyPort, TMemberVisibility::mvPublished);
  b.Field("ProxyUser", &Self::ProxyUser, TMemberVisibility::mvPublished);
  // The name is bound to the raw member, not to the accessors, so the serializer sees the stored
  // form with its prefix and not the readable password.
  b.Field("ProxyPassword", &Self::FProxyPassword);
}

ZEF_RTTI_DEFINE_CLASS(TGlobalLedgerConfig, "common.config")
{
  b.Field("CopyBizonylatszam", &Self::CopyBizonylatszam, TMemberVisibility::mvPublished);
  b.Field("KeepBizonylatszamOnNew", &Self::KeepBizonylatszamOnNew, TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TGlobalConfig, "common.config")
{
  b.Field("InvoiceConfig", &Self::InvoiceConfig, TMemberVisibility::mvPublished);
  b.Field("DeliveryPrinterConfig", &Self::DeliveryPrinterConfig, TMemberVisibility::mvPublished);
  b.Field("UpdateConfig", &Self::UpdateConfig, TMemberVisibility::mvPublished);
  b.Field("MantisConfig", &Self::MantisConfig, TMemberVisibility::mvPublished);
  b.Field("FPettyCashPrinterConfig", &Self::FPettyCashPrinterConfig);
  b.Field("LedgerConfig", &Self::LedgerConfig, TMemberVisibility::mvPublished);
  // Neither this path nor the GUID is stored with the settings. Reset also clears the path, so
  // code that sets it has to do so after loading.
  b.Field("DocManagerRootPath", &Self::DocManagerRootPath).Attr<zef::NonSerialized>();
  b.Field("DatabaseGuid", &Self::DatabaseGuid).Attr<zef::NonSerialized>();
}

TGlobalInvoiceConfig::TGlobalInvoiceConfig() : InvoicePrinterConfig(std::make_unique<TInvoicePrinterConfig>())
{
  // Reset writes into InvoicePrinterConfig, so that object has to be created in the initializer
  // list first.
  Reset();
}

void TGlobalInvoiceConfig::Reset()
{
  DutyTariff = TBizConvert::bcYes;
  DutyTariffCopy = 1;
  ShowTermekCikkszam = true;
  ShowSzolgCikkszam = true;
  ShowEanCode = true;
  ShowLineNumber = false;
  InvoicePrinterConfig->SetInvoiceDefaults();
}

void TGlobalInvoiceConfig::Assign(const TGlobalInvoiceConfig &ASource)
{
  DutyTariff = ASource.DutyTariff;
  DutyTariffCopy = ASource.DutyTariffCopy;
  ShowTermekCikkszam = ASource.ShowTermekCikkszam;
  ShowSzolgCikkszam = ASource.ShowSzolgCikkszam;
  ShowEanCode = ASource.ShowEanCode;
  ShowLineNumber = ASource.ShowLineNumber;
  // Copies the contents into this object's own printer settings; the two configurations never
  // share one.
  InvoicePrinterConfig->Assign(*ASource.InvoicePrinterConfig);
}

TUpdateConfig::TUpdateConfig()
{
  // applicationDirPath needs an application object; if the configuration is created before there
  // is one, the current directory is used.
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  LoadAccount(QDir(dir).filePath(QStringLiteral("update.srv")));
}

void TUpdateConfig::LoadAccount(const QString &AUpdateSrvFile)
{
  // An existing file replaces the installation settings completely: a key missing from it gives an
  // empty value and doesn't fall back to them.
  if (QFileInfo::exists(AUpdateSrvFile)) {
    QSettings ini(AUpdateSrvFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("UpdateServer"));
    UpdatePassword = ini.value(QStringLiteral("Password")).toString();
    UpdateUser = ini.value(QStringLiteral("User")).toString();
    UpdateServer = ini.value(QStringLiteral("Host")).toString();
    return;
  }
  const TInstallationSettings &s = TInstallationSettings::Instance();
  UpdateUser = s.UpdateUser;
  UpdatePassword = s.UpdatePassword;
  UpdateServer = s.UpdateServer;
}

void TUpdateConfig::Assign(const TUpdateConfig &ASource)
{
  UpdateServer = ASource.UpdateServer;
  UpdateUser = ASource.UpdateUser;
  UpdatePassword = ASource.UpdatePassword;
}

TMantisConfig::TMantisConfig()
{
  Reset();
}

void TMantisConfig::Reset()
{
  SendScreenShot = true;
  ProxyActive = false;
  ProxyUrl.clear();
  ProxyPort = 8080;
  ProxyUser.clear();
  FProxyPassword.clear();
}

void TMantisConfig::Assign(const TMantisConfig &ASource)
{
  SendScreenShot = ASource.SendScreenShot;
  ProxyActive = ASource.ProxyActive;
  ProxyUrl = ASource.ProxyUrl;
  ProxyPort = ASource.ProxyPort;
  ProxyUser = ASource.ProxyUser;
  // Copied in its stored form, without decoding and encoding it again.
  FProxyPassword = ASource.FProxyPassword;
}

// The prefix tells the two stored forms apart. Protected text that can't be converted reads as an
// empty password instead of throwing to the caller.
QString TMantisConfig::ProxyPassword() const
{
  const QString prefix = QString::fromLatin1(kProtectedPrefix);
  if (!FProxyPassword.startsWith(prefix))
    return FProxyPassword; // a plain value of older settings
  try {
    return zef::UnscrambleFromHex(FProxyPassword.mid(prefix.size()));
  } catch (const zef::EConvertError &) {
    return QString();
  }
}

void TMantisConfig::SetProxyPassword(const QString &APassword)
{
  // An empty password is stored without the prefix, so "no password" stays an empty string.
  FProxyPassword = APassword.isEmpty() ? QString() : QString::fromLatin1(kProtectedPrefix) + zef::ScrambleToHex(APassword);
}

// Reading accepts both forms while writing produces only the protected one, so a plain "abc"
// becomes the prefix plus its hex text. A value already protected keeps its meaning.
void TMantisConfig::ProtectStoredPassword()
{
  SetProxyPassword(ProxyPassword());
}

void TGlobalLedgerConfig::Assign(const TGlobalLedgerConfig &ASource)
{
  CopyBizonylatszam = ASource.CopyBizonylatszam;
  KeepBizonylatszamOnNew = ASource.KeepBizonylatszamOnNew;
}

TGlobalConfig::TGlobalConfig()
    : InvoiceConfig(std::make_unique<TGlobalInvoiceConfig>()),
      DeliveryPrinterConfig(std::make_unique<TDeliveryPrinterConfig>()),
      UpdateConfig(std::make_unique<TUpdateConfig>()), MantisConfig(std::make_unique<TMantisConfig>()),
      FPettyCashPrinterConfig(std::make_unique<TPettyCashPrinterConfig>()),
      LedgerConfig(std::make_unique<TGlobalLedgerConfig>())
{
  // All the sub-objects must exist by now, since Reset writes into them without checking.
  Reset();
}

void TGlobalConfig::Reset()
{
  DocManagerRootPath.clear();
  InvoiceConfig->Reset();
  UpdateConfig->Reset();
  MantisConfig->Reset();
  LedgerConfig->CopyBizonylatszam = false;
  LedgerConfig->KeepBizonylatszamOnNew = false;
  // The auto-print and line-number switches and the petty-cash printer keep their values.
  DeliveryPrinterConfig->Printer = QStringLiteral("Default");
  DeliveryPrinterConfig->Copy = 3;
  DeliveryPrinterConfig->ShowPrintDialog = false;
  DeliveryPrinterConfig->Language1 = 1;
  DeliveryPrinterConfig->Language2 = 0;
}

// Copies the sub-objects' contents; DocManagerRootPath and DatabaseGuid aren't copied and keep the
// target's values.
void TGlobalConfig::Assign(const TGlobalConfig &AGlobalConfig)
{
  InvoiceConfig->Assign(*AGlobalConfig.InvoiceConfig);
  DeliveryPrinterConfig->Assign(*AGlobalConfig.DeliveryPrinterConfig);
  MantisConfig->Assign(*AGlobalConfig.MantisConfig);
  UpdateConfig->Assign(*AGlobalConfig.UpdateConfig);
  LedgerConfig->Assign(*AGlobalConfig.LedgerConfig);
  FPettyCashPrinterConfig->Assign(*AGlobalConfig.FPettyCashPrinterConfig);
}

void TGlobalConfig::Load(const zef::TzefDataSet &ADataSet)
{
  zef::Variant v;
  // When no parameters are read, the current settings stay as they are.
  if (configstore::ReadParameters(ADataSet, v))
    LoadFromValue(v);
}

void TGlobalConfig::LoadFromValue(const zef::Variant &AParameters)
{
  if (AParameters.IsNull() || AParameters.IsEmpty())
    return;
  // Defaults come first so that a setting absent from the stored value doesn't keep what an
  // earlier load left. An empty value has returned above, before anything was reset.
  Reset();
  configstore::FromValue(this, AParameters);
}

QString TGlobalConfig::SaveToXml()
{
  // Has to precede ToXml, or a password loaded in plain form would be written out plain again.
  // This is why saving changes the object and the method isn't const.
  MantisConfig->ProtectStoredPassword();
  return configstore::ToXml(this, true);
}

void TGlobalConfig::Save(zef::TzefDataSet &ADataSet, const std::function<void()> &ACommit)
{
  // The XML is complete before WriteParameters starts, so an error while building it leaves the
  // data set untouched.
  configstore::WriteParameters(ADataSet, SaveToXml(), ACommit);
}

// Created on the first call, which also reads the update account; an update.srv changed later has
// no effect until LoadAccount is called again.
TGlobalConfig &TGlobalConfig::Instance()
{
  static TGlobalConfig instance;
  return instance;
}
