#pragma once

// Printer settings of the installation and the user's overrides of them.

#include "zef/common/rtti.h"

#include <QStringList>
#include <memory>

class TPrinterConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TPrinterConfig, zef::TObject)
public:
  TPrinterConfig() = default;
  virtual void Assign(const TPrinterConfig &ASource);

  QString Printer;          // "Default": the system's default printer
  int Copy = 1;
  bool ShowPrintDialog = true;
};

class TInvoicePrinterConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TInvoicePrinterConfig, zef::TObject)
public:
  TInvoicePrinterConfig();
  virtual void Assign(const TInvoicePrinterConfig &ASource);
  // Both printers "Default", 3 copies, no print dialog.
  void SetInvoiceDefaults();

  std::unique_ptr<TPrinterConfig> InvoicePrinter;
  std::unique_ptr<TPrinterConfig> ProInvoicePrinter;
};

class TUserInvoicePrinterConfig : public TInvoicePrinterConfig
{
  ZEF_RTTI_CLASS(TUserInvoicePrinterConfig, TInvoicePrinterConfig)
public:
  TUserInvoicePrinterConfig() = default;
  void Assign(const TInvoicePrinterConfig &ASource) override;

  bool InvoicePrinterOverride = false;
  bool ProInvoicePrinterOverride = false;
};

class TDeliveryPrinterConfig : public TPrinterConfig
{
  ZEF_RTTI_CLASS(TDeliveryPrinterConfig, TPrinterConfig)
public:
  TDeliveryPrinterConfig() = default;
  void Assign(const TPrinterConfig &ASource) override;

  bool DeliveryAutoPrint = true;
  int Language1 = 1;
  int Language2 = 0;
  bool ShowLineNumber = false;
};

class TUserDeliveryPrinterConfig : public TDeliveryPrinterConfig
{
  ZEF_RTTI_CLASS(TUserDeliveryPrinterConfig, TDeliveryPrinterConfig)
public:
  TUserDeliveryPrinterConfig() = default;
  void Assign(const TPrinterConfig &ASource) override;

  bool PrinterOverride = false;
};

// The three inherited printer elements are not used; they are stored empty, 0 and false.
class TPettyCashPrinterConfig : public TPrinterConfig
{
  ZEF_RTTI_CLASS(TPettyCashPrinterConfig, TPrinterConfig)
public:
  TPettyCashPrinterConfig();
  void Assign(const TPrinterConfig &ASource) override;

  std::unique_ptr<TPrinterConfig> PettyCashPrinter;
};

class TUserPettyCashPrinterConfig : public TPettyCashPrinterConfig
{
  ZEF_RTTI_CLASS(TUserPettyCashPrinterConfig, TPettyCashPrinterConfig)
public:
  TUserPettyCashPrinterConfig() = default;
  void Assign(const TPrinterConfig &ASource) override;

  bool PettyCashPrinterOverride = false;
};

// The printer a module prints on: the user's when the user's override is on, else the
// installation's.
const TPrinterConfig &EffectiveInvoicePrinter(const TUserInvoicePrinterConfig &AUser, const TInvoicePrinterConfig &AGlobal);
const TPrinterConfig &EffectiveProInvoicePrinter(const TUserInvoicePrinterConfig &AUser, const TInvoicePrinterConfig &AGlobal);
const TDeliveryPrinterConfig &EffectiveDeliveryPrinter(const TUserDeliveryPrinterConfig &AUser,
                                                       const TDeliveryPrinterConfig &AGlobal);
const TPrinterConfig &EffectivePettyCashPrinter(const TUserPettyCashPrinterConfig &AUser,
                                                const TPettyCashPrinterConfig &AGlobal);

// The printers of this system (through the print system's list), the default one, and
// the real printer name of a setting ("Default" and empty give the default printer).
QStringList AvailablePrinterNames();
QString DefaultPrinterName();
QString ResolvePrinterName(const QString &APrinterSetting);
