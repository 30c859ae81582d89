#pragma once
// An invoice read back from the online invoice service, in a form that no longer depends
// on the schema version it came in: header, both partners, the lines with their amounts in
// the invoice currency and in HUF, and the facts that posting relies on. Lines can be
// collapsed into group lines by a set of criteria.

#include "onlineinvoice/invoicedatarate.h"
#include "onlineinvoice/invoicedatasimpletypes.h"
#include "onlineinvoice/noiendpoints.h"
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TImportInvoice;

enum class TImportAFATipus { atNormal, atEUKivulAFA, atEUAfa, atForditottAdozas, atHatarozott, atImport, atNincs };

enum class TLineGroupCode : uint8_t {
  gcVatPercentage, gcVatExemption, gcVatExemptionSimple, gcVatOutOfScope, gcVatDomesticReverseCharge,
  gcMarginsSchemeVAT, gcMarginsSchemeNoVAT, gcMarginScheme, gcAdvanceIndicator, gcAccountNumbers
};

// A set of grouping criteria, one bit per code.
class TLineGroupCodes
{
public:
  constexpr TLineGroupCodes() = default;
  constexpr TLineGroupCodes(std::initializer_list<TLineGroupCode> ACodes)
  {
    for (TLineGroupCode c : ACodes)
      FBits |= Bit(c);
  }
  constexpr bool Contains(TLineGroupCode ACode) const { return (FBits & Bit(ACode)) != 0; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr void Include(TLineGroupCode ACode) { FBits |= Bit(ACode); }
  constexpr void Exclude(TLineGroupCode ACode) { FBits &= ~Bit(ACode); }
  friend constexpr bool operator==(TLineGroupCodes, TLineGroupCodes) = default;

private:
  static constexpr uint16_t Bit(TLineGroupCode c) { return uint16_t(1u << unsigned(c)); }
  uint16_t FBits = 0;
};

// Every criterion: the grouping GetLines and the account-assignment dialog use.
const TLineGroupCodes &NOIAllLineGroupCodes();

struct TAfaSzazSummaryRecord
{
  int AfaSzaz = 0;
  zef::Currency Netto, Afa, Brutto;
};

class TImportInvoicePartner
{
public:
  QString Name = QStringLiteral("<Ismeretlen>");
  QString TaxNumber, GroupTaxNumber, EUTaxNumber, ThirdStateTaxNumber;
  TCustomerVatStatus CustomerVatStatus = TCustomerVatStatus::cvsDomestic;
  QString CountryCode, PostalCode, City, StreetName, PublicPlaceCategory, Number, Building, Staircase, Floor, Door,
      LotNumber;
};

// One line, or one group line made of several lines.
class TCustomImportInvoiceLine
{
public:
  explicit TCustomImportInvoiceLine(TImportInvoice *AInvoice);
  virtual ~TCustomImportInvoiceLine() = default;
  TCustomImportInvoiceLine(const TCustomImportInvoiceLine &) = delete;
  TCustomImportInvoiceLine &operator=(const TCustomImportInvoiceLine &) = delete;

  TImportInvoice *Invoice() const { return FInvoice; }

  QString LineDescription;
  bool AdvanceIndicator = false;
  int VatPercentage = 0; // whole percent
  bool VatDomesticReverseCharge = false;
  bool MarginsSchemeVAT = false;
  bool MarginsSchemeNoVAT = false;
  TMarginSchemeIndicator MarginSchemeIndicator = TMarginSchemeIndicator::miNone;
  zef::Currency LineNetAmount, LineNetAmountHUF, LineVatAmount, LineVatAmountHUF, LineGrossAmount,
      LineGrossAmountHUF;
  zef::Variant LineNetAccountNumber = zef::Variant::Null();
  zef::Variant LineVatAccountNumberPayable = zef::Variant::Null();
  zef::Variant LineVatAccountNumberReclaimable = zef::Variant::Null();
  zef::Variant LineVatAccountNumberReverse = zef::Variant::Null();

  // The codes are recognised only in schema 3.0 data (the invoice's NOVersion); older
  // schemas give the "unknown" case for any text.
  const QString &VatExemption() const { return FVatExemption; }
  void SetVatExemption(const QString &AValue);
  TVatExemption VatExemption_Case() const { return FVatExemptionCase; }
  const QString &VatOutOfScope() const { return FVatOutOfScope; }
  void SetVatOutOfScope(const QString &AValue);
  TVatOutOfScope VatOutofScope_Case() const { return FVatOutOfScopeCase; }

  // The four accounts by column number: 0 net, 1 payable, 2 reclaimable, 3 reverse.
  zef::Variant &AccountNumber(int AIndex);
  const zef::Variant &AccountNumber(int AIndex) const;

  // The posting of the line as text: "T<debit> - K<credit> : <amount> <currency>" pairs.
  QString GetKontirStr() const;

  // Adds the six amounts of another line.
  void AddAmounts(const TCustomImportInvoiceLine &ALine);
  // Copies what a group line keeps of a line (not the margin-scheme indicator).
  void CopyGroupFieldsFrom(const TCustomImportInvoiceLine &ALine);

private:
  TImportInvoice *FInvoice;
  QString FVatExemption;
  TVatExemption FVatExemptionCase = TVatExemption::veNONE;
  QString FVatOutOfScope;
  TVatOutOfScope FVatOutOfScopeCase = TVatOutOfScope::vosNONE;
};

class TImportInvoiceLine : public TCustomImportInvoiceLine
{
public:
  explicit TImportInvoiceLine(TImportInvoice *AInvoice) : TCustomImportInvoiceLine(AInvoice) {}

  TLineNatureIndicator LineNatureIndicator = TLineNatureIndicator::lniProduct;
  zef::Currency Quantity;
  TUnitOfMeasure UnitOfMeasure = TUnitOfMeasure::umPiece;
  zef::Currency UnitPrice;

  // The stored text, or the unit's own short text when none is stored.
  QString UnitOfMeasureStr() const;
  void SetUnitOfMeasureStr(const QString &AValue) { FUnitOfMeasureStr = AValue; }

  // The key of the group the line falls into (32 hexadecimal digits; empty for no
  // criteria) and its readable description ("27%, Előleg-visszavét").
  QString GetGroupCode(const TLineGroupCodes &ACodes) const;
  QString GetGroupDesc(const TLineGroupCodes &ACodes) const;
  // The text GetGroupCode hashes, without its leading "|".
  QString GroupCodeText(const TLineGroupCodes &ACodes) const;

private:
  QString FUnitOfMeasureStr;
};

// Group lines by their key, in insertion order.
class TImportInvoiceGroupLines
{
public:
  TCustomImportInvoiceLine *Find(const QString &AKey) const;
  TCustomImportInvoiceLine *Add(const QString &AKey, std::unique_ptr<TCustomImportInvoiceLine> ALine);
  void Clear();
  int Count() const { return int(FLines.size()); }
  std::vector<TCustomImportInvoiceLine *> Values() const;

private:
  std::vector<std::pair<QString, std::unique_ptr<TCustomImportInvoiceLine>>> FLines;
  std::map<QString, size_t> FIndex;
};

class TImportInvoice
{
public:
  TImportInvoice();
  virtual ~TImportInvoice();
  TImportInvoice(const TImportInvoice &) = delete;
  TImportInvoice &operator=(const TImportInvoice &) = delete;

  QString InvoiceNumber;
  int BatchIndex = 0;
  TInvoiceDirection Direction = TInvoiceDirection::idOutbound;
  zef::TDateTime InsDate;
  bool NoData = false;
  TNOIVersion NOVersion = TNOIVersion::nv1;
  TInvoiceCategory InvoiceCategory = TInvoiceCategory::icNormal;
  TInvoiceOperation InvoiceOperation = TInvoiceOperation::ioCreate;
  QString OriginalInvoiceNumber;
  zef::TDateTime InvoiceIssueDate = NOIUnsetDate, InvoiceDeliveryDate = NOIUnsetDate,
                 InvoiceDeliveryPeriodStart = NOIUnsetDate, InvoiceDeliveryPeriodEnd = NOIUnsetDate,
                 PaymentDate = NOIUnsetDate;
  TPaymentMethod PaymentMethod = TPaymentMethod::pmCash;
  bool PaymentMethodInvalid = false;
  // Six decimals, as the invoice data carries it.
  TInvoiceDataRate ExchangeRate = 1;
  bool SmallBusiness = false, SelfBilling = false, CashAccounting = false;
  zef::Currency InvoiceNetAmount, InvoiceNetAmountHUF, InvoiceVatAmount, InvoiceVatAmountHUF, InvoiceGrossAmount,
      InvoiceGrossAmountHUF;
  zef::Variant GrossAccountNumber = zef::Variant::Null();

  const QString &CurrencyCode() const { return FCurrencyCode; }
  void SetCurrencyCode(const QString &AValue);
  uint8_t RoundDigit() const { return FRoundDigit; }

  TImportInvoicePartner &Customer() { return FCustomer; }
  const TImportInvoicePartner &Customer() const { return FCustomer; }
  TImportInvoicePartner &Supplier() { return FSupplier; }
  const TImportInvoicePartner &Supplier() const { return FSupplier; }

  const std::vector<std::unique_ptr<TImportInvoiceLine>> &Lines() const { return FLines; }
  TImportInvoiceLine *AddLine(std::unique_ptr<TImportInvoiceLine> ALine);

  // Null until the first grouping.
  TImportInvoiceGroupLines *GroupLines() const { return FGroupLines.get(); }
  virtual void CreateGroupLines(const TLineGroupCodes &ACodes);
  // The group lines under every criterion, or the lines themselves.
  std::vector<TCustomImportInvoiceLine *> GetLines(bool ACollapsedItems);

  // True: the firm's own side (supplier of an outbound, customer of an inbound invoice).
  TImportInvoicePartner &GetPartner(bool AMain);
  const TImportInvoicePartner &GetPartner(bool AMain) const;

  bool IsBelfoldiPartner() const;
  bool IsDevizas() const;
  bool IsEU() const;
  bool IsExport() const;
  bool IsKP() const;
  bool IsStorno() const;
  bool IsElolegSzamla() const;
  bool IsElolegVegSzamla() const;
  bool VanForditottafaTetel() const;
  TImportAFATipus GetAfaTipus() const;
  std::vector<TAfaSzazSummaryRecord> SummaryByAFASzaz() const;

protected:
  TImportInvoiceGroupLines &EnsureGroupLines();
  // "Beszerzés" for an inbound, "Értékesítés" for an outbound invoice.
  QString DefaultGroupName() const;

private:
  const TImportInvoiceLine *FirstAdvanceLine() const;

  QString FCurrencyCode = QStringLiteral("HUF");
  uint8_t FRoundDigit = 0;
  TImportInvoicePartner FCustomer, FSupplier;
  std::vector<std::unique_ptr<TImportInvoiceLine>> FLines;
  std::unique_ptr<TImportInvoiceGroupLines> FGroupLines;
};

// MD5 of the text's UTF-16LE code units as 32 upper-case hexadecimal digits.
QString NOIGroupKeyHash(const QString &AText);
// An amount converted by a rate: rounded to ADecimals by the program's rounding routine,
// a half to the even neighbour when AHalfEven, else away from zero.
zef::Currency NOIAmountByRate(zef::Currency AAmount, TInvoiceDataRate ARate, int ADecimals, bool AHalfEven);
