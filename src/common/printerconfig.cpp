/*
 * Registers the fields of the printer settings for run-time type information, copies settings
 * between objects and picks the printer in force. The user variants of Assign let their base class
 * copy first and take the override flags only from a source that has them, so the installation's
 * settings can be copied into a user's object without changing its flags. The Effective functions
 * then choose by those flags.
 */
#include "printerconfig.h"

#include <QPrinterInfo>

ZEF_RTTI_DEFINE_CLASS(TPrinterConfig, "common.config")
{
  b.Field("Printer", &Self::Printer, zef::TMemberVisibility::mvPublished);
  b.Field("Copy", &Self::Copy, zef::TMemberVisibility::mvPublished);
  b.Field("ShowPrintDialog", &Self::ShowPrintDialog, zef::TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TInvoicePrinterConfig, "common.config")
{
  b.Field("InvoicePrinter", &Self::InvoicePrinter, zef::TMemberVisibility::mvPublished);
  b.Field("ProInvoicePrinter", &Self::ProInvoicePrinter, zef::TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TUserInvoicePrinterConfig, "common.config")
{
  b.Field("InvoicePrinterOverride", &Self::InvoicePrinterOverride, zef::TMemberVisibility::mvPublished);
  b.Field("ProInvoicePrinterOverride", &Self::ProInvoicePrinterOverride, zef::TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TDeliveryPrinterConfig, "common.config")
{
  b.Field("DeliveryAutoPrint", &Self::DeliveryAutoPrint, zef::TMemberVisibility::mvPublished);
  b.Field("Language1", &Self::Language1, zef::TMemberVisibility::mvPublished);
  b.Field("Language2", &Self::Language2, zef::TMemberVisibility::mvPublished);
  b.Field("ShowLineNumber", &Self::ShowLineNumber, zef::TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TUserDeliveryPrinterConfig, "common.config")
{
  b.Field("PrinterOverride", &Self::PrinterOverride, zef::TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TPettyCashPrinterConfig, "common.config")
{
  b.Field("PettyCashPrinter", &Self::PettyCashPrinter, zef::TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TUserPettyCashPrinterConfig, "common.config")
{
  b.Field("PettyCashPrinterOverride", &Self::PettyCashPrinterOverride, zef::TMemberVisibility::mvPublished);
}

void TPrinterConfig::Assign(const TPrinterConfig &ASource)
{
  Printer = ASource.Printer;
  Copy = ASource.Copy;
  ShowPrintDialog = ASource.ShowPrintDialog;
}

// Both nested printers exist from construction on. Assign and the Effective functions dereference
// them unchecked, so neither pointer may become null.
TInvoicePrinterConfig::TInvoicePrinterConfig()
    : InvoicePrinter(std::make_unique<TPrinterConfig>()), ProInvoicePrinter(std::make_unique<TPrinterConfig>())
{
}

// Copies values into the existing printer objects rather than replacing them, so the two
// configurations share nothing and references to the target's printers stay valid.
void TInvoicePrinterConfig::Assign(const TInvoicePrinterConfig &ASource)
{
  InvoicePrinter->Assign(*ASource.InvoicePrinter);
  ProInvoicePrinter->Assign(*ASource.ProInvoicePrinter);
}

// A TPrinterConfig starts with 1 copy and the dialog on; this call overwrites that, and would
// equally overwrite values loaded before it.
void TInvoicePrinterConfig::SetInvoiceDefaults()
{
  for (TPrinterConfig *p : {InvoicePrinter.get(), ProInvoicePrinter.get()}) {
    p->Printer = QStringLiteral("Default");
    p->Copy = 3;
    p->ShowPrintDialog = false;
  }
}

void TUserInvoicePrinterConfig::Assign(const TInvoicePrinterConfig &ASource)
{
  TInvoicePrinterConfig::Assign(ASource);
  // An installation source fails this cast, and both override flags keep their values.
  if (auto *u = dynamic_cast<const TUserInvoicePrinterConfig *>(&ASource)) {
    InvoicePrinterOverride = u->InvoicePrinterOverride;
    ProInvoicePrinterOverride = u->ProInvoicePrinterOverride;
  }
}

// Accepts a plain TPrinterConfig too: then only the printer, copy count and dialog flag change.
void TDeliveryPrinterConfig::Assign(const TPrinterConfig &ASource)
{
  TPrinterConfig::Assign(ASource);
  if (auto *d = dynamic_cast<const TDeliveryPrinterConfig *>(&ASource)) {
    DeliveryAutoPrint = d->DeliveryAutoPrint;
    Language1 = d->Language1;
    Language2 = d->Language2;
    ShowLineNumber = d->ShowLineNumber;
  }
}

void TUserDeliveryPrinterConfig::Assign(const TPrinterConfig &ASource)
{
  TDeliveryPrinterConfig::Assign(ASource);
  if (auto *u = dynamic_cast<const TUserDeliveryPrinterConfig *>(&ASource))
    PrinterOverride = u->PrinterOverride;
}

// Overrides the inherited start values of 1 copy and a shown dialog; the nested printer keeps
// them.
TPettyCashPrinterConfig::TPettyCashPrinterConfig() : PettyCashPrinter(std::make_unique<TPrinterConfig>())
{
  Printer.clear();
  Copy = 0;
  ShowPrintDialog = false;
}

// TPrinterConfig::Assign is not called, so the inherited elements stay as they are; a source of
// another type changes nothing.
void TPettyCashPrinterConfig::Assign(const TPrinterConfig &ASource)
{
  // Only the nested printer is meaningful here.
  if (auto *p = dynamic_cast<const TPettyCashPrinterConfig *>(&ASource))
    PettyCashPrinter->Assign(*p->PettyCashPrinter);
}

void TUserPettyCashPrinterConfig::Assign(const TPrinterConfig &ASource)
{
  TPettyCashPrinterConfig::Assign(ASource);
  if (auto *u = dynamic_cast<const TUserPettyCashPrinterConfig *>(&ASource))
    PettyCashPrinterOverride = u->PettyCashPrinterOverride;
}

// Returns a reference into one of the arguments, which must outlive its use. An override takes the
// user's whole printer, including copies and dialog flag, not just the name.
const TPrinterConfig &EffectiveInvoicePrinter(const TUserInvoicePrinterConfig &AUser, const TInvoicePrinterConfig &AGlobal)
{
  return AUser.InvoicePrinterOverride ? *AUser.InvoicePrinter : *AGlobal.InvoicePrinter;
}

// Has its own flag, so a user can override one invoice printer and leave the other to the
// installation.
const TPrinterConfig &EffectiveProInvoicePrinter(const TUserInvoicePrinterConfig &AUser, const TInvoicePrinterConfig &AGlobal)
{
  return AUser.ProInvoicePrinterOverride ? *AUser.ProInvoicePrinter : *AGlobal.ProInvoicePrinter;
}

const TDeliveryPrinterConfig &EffectiveDeliveryPrinter(const TUserDeliveryPrinterConfig &AUser,
                                                       const TDeliveryPrinterConfig &AGlobal)
{
  // The settings object is itself the printer here, so an override also brings the user's
  // languages, auto print and line number choice.
  return AUser.PrinterOverride ? AUser : AGlobal;
}

const TPrinterConfig &EffectivePettyCashPrinter(const TUserPettyCashPrinterConfig &AUser,
                                                const TPettyCashPrinterConfig &AGlobal)
{
  return AUser.PettyCashPrinterOverride ? *AUser.PettyCashPrinter : *AGlobal.PettyCashPrinter;
}

QStringList AvailablePrinterNames()
{
  return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
  return QPrinterInfo::defaultPrinterName();
}

// Case is ignored, so "DEFAULT" also gives the system's printer. Other names come back unchanged,
// without a check that such a printer exists; with no default printer set the result is empty.
QString ResolvePrinterName(const QString &APrinterSetting)
{
  if (APrinterSetting.isEmpty() || APrinterSetting.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0)
    return DefaultPrinterName();
  return APrinterSetting;
}
