#pragma once

// The installation's settings, the same for every workstation: stored as XML in the
// PARAMETERS column of the single row of table ORVENA.

#include "printerconfig.h"

#include "zef/common/variant.h"

#include <functional>

namespace zef {
class TzefDataSet;
}

enum class TBizConvert : int { bcNo, bcYes, bcQuestion };
ZEF_DECLARE_ENUM(TBizConvert)

class TGlobalCommonConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TGlobalCommonConfig, zef::TObject)
public:
  TGlobalCommonConfig() = default;
  virtual void Reset() {}
};

class TGlobalInvoiceConfig : public TGlobalCommonConfig
{
  ZEF_RTTI_CLASS(TGlobalInvoiceConfig, TGlobalCommonConfig)
public:
  TGlobalInvoiceConfig();
  void Reset() override;
  void Assign(const TGlobalInvoiceConfig &ASource);

  TBizConvert DutyTariff = TBizConvert::bcYes;
  int DutyTariffCopy = 1;
  bool ShowTermekCikkszam = true;
  bool ShowSzolgCikkszam = true;
  bool ShowEanCode = true;
  bool ShowLineNumber = false;
  std::unique_ptr<TInvoicePrinterConfig> InvoicePrinterConfig;
};

// The update server account; nothing of it is stored.
class TUpdateConfig : public TGlobalCommonConfig
{
  ZEF_RTTI_CLASS(TUpdateConfig, TGlobalCommonConfig)
public:
  TUpdateConfig(); // from "update.srv" in the program folder, else the installation's default
  // From AUpdateSrvFile when it exists, else the installation's default account.
  void LoadAccount(const QString &AUpdateSrvFile);
  void Assign(const TUpdateConfig &ASource);

  QString UpdateServer;
  QString UpdateUser;
  QString UpdatePassword;
};

class TMantisConfig : public TGlobalCommonConfig
{
  ZEF_RTTI_CLASS(TMantisConfig, TGlobalCommonConfig)
public:
  TMantisConfig();
  void Reset() override;
  void Assign(const TMantisConfig &ASource);

  bool SendScreenShot = true;
  bool ProxyActive = false;
  QString ProxyUrl;
  int ProxyPort = 8080;
  QString ProxyUser;

  // The password in the clear; stored only in its protected form.
  QString ProxyPassword() const;
  void SetProxyPassword(const QString &APassword);
  // Protects a plain value read from older settings (done before every save).
  void ProtectStoredPassword();
  const QString &StoredProxyPassword() const { return FProxyPassword; }

  // Protected values carry this prefix followed by the scrambled hex form.
  static constexpr const char *kProtectedPrefix = "ZSCR:";

private:
  QString FProxyPassword;
};

class TGlobalLedgerConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TGlobalLedgerConfig, zef::TObject)
public:
  TGlobalLedgerConfig() = default;
  void Assign(const TGlobalLedgerConfig &ASource);

  bool CopyBizonylatszam = false;
  bool KeepBizonylatszamOnNew = false;
};

class TGlobalConfig : public TGlobalCommonConfig
{
  ZEF_RTTI_CLASS(TGlobalConfig, TGlobalCommonConfig)
public:
  TGlobalConfig();
  void Reset() override;
  void Assign(const TGlobalConfig &AGlobalConfig);

  // From the data set's current row when it has one and PARAMETERS is not null.
  void Load(const zef::TzefDataSet &ADataSet);
  void LoadFromValue(const zef::Variant &AParameters); // null: nothing is read
  void Save(zef::TzefDataSet &ADataSet, const std::function<void()> &ACommit = {});
  QString SaveToXml();

  std::unique_ptr<TGlobalInvoiceConfig> InvoiceConfig;
  std::unique_ptr<TDeliveryPrinterConfig> DeliveryPrinterConfig;
  std::unique_ptr<TUpdateConfig> UpdateConfig;
  std::unique_ptr<TMantisConfig> MantisConfig;
  std::unique_ptr<TPettyCashPrinterConfig> FPettyCashPrinterConfig;
  std::unique_ptr<TGlobalLedgerConfig> LedgerConfig;

  TPettyCashPrinterConfig &PettyCashPrinterConfig() const { return *FPettyCashPrinterConfig; }

  // Run-time values.
  QString DocManagerRootPath;
  QString DatabaseGuid;

  static TGlobalConfig &Instance();
};
