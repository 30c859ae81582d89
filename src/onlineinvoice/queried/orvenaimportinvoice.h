#pragma once
// The queried invoice as the posting run needs it: the partner found in the register,
// the accounts of every line with where each came from, the grouping by scheme group,
// and the list of one run's invoices with the partners met and the run's options.

#include "importinvoice.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TOrvenaImportInvoiceList;

// The account-assignment extension of one line.
class TImportInvoiceExtLine
{
public:
  enum class TAccNumSource { accDefault, accPartner, accSchema, accUser };

  explicit TImportInvoiceExtLine(TImportInvoiceLine *ALine);

  TImportInvoiceLine *Line() const { return FLine; }

  zef::Variant NoiKnowItemID = zef::Variant::Null();
  int64_t CalcCsoportID = 0;
  QString GroupName, GroupDesc, Schema;

  TAccNumSource GetAccNumSources(int AIndex) const;
  void SetAccNumSources(int AIndex, TAccNumSource AValue);
  const zef::Variant &GetAccNumValuesDefault(int AIndex) const;
  void SetAccNumValuesDefault(int AIndex, const zef::Variant &AValue);
  const zef::Variant &GetAccNumValuesSchema(int AIndex) const;
  void SetAccNumValuesSchema(int AIndex, const zef::Variant &AValue);
  // The line's own account of a column (0 net … 3 reverse); raises "Develop error"
  // for any other index.
  zef::Variant GetLineAccNumValues(int AIndex) const;
  void SetLineAccNumValues(int AIndex, const zef::Variant &AValue);

  // The default values by column.
  const zef::Variant &LineNetAccountNumber() const { return GetAccNumValuesDefault(0); }
  const zef::Variant &LineVatAccountNumberPayable() const { return GetAccNumValuesDefault(1); }
  const zef::Variant &LineVatAccountNumberReclaimable() const { return GetAccNumValuesDefault(2); }
  const zef::Variant &LineVatAccountNumberReverse() const { return GetAccNumValuesDefault(3); }

  bool IsDefaultValues() const;
  // Forgets the scheme; the sources and the default values stay.
  void DeleteSchemaData();

private:
  static void CheckIndex(int AIndex);
  TImportInvoiceLine *FLine;
  std::array<zef::Variant, 4> FDefault, FSchema;
  std::array<TAccNumSource, 4> FSource{};
};

using TAccNumSource = TImportInvoiceExtLine::TAccNumSource;

// A partner of the register met in the run, with its own accounts.
class TKnowPartner
{
public:
  TKnowPartner(int AID, const zef::Variant &AFKVSZ_Vevo, const zef::Variant &AFKVSZ_Szallito,
               const zef::Variant &AFKVSZ_Koltseg, const zef::Variant &AFKVSZ_Arbevetel, const QString &AInfoHint);
  TKnowPartner(int AID, const zef::Variant &AFKVSZ_Vevo, const zef::Variant &AFKVSZ_Szallito,
               const zef::Variant &AFKVSZ_Koltseg, const zef::Variant &AFKVSZ_Arbevetel,
               const zef::Variant &AFizetesimod_ID, const QString &AInfoHint);

  int ID = 0;
  zef::Variant FKVSZ_Vevo, FKVSZ_Szallito, FKVSZ_Koltseg, FKVSZ_Arbevetel;
  zef::Variant Fizetesimod_ID = zef::Variant::Null();
  QString InfoHint;

  // The gross side: the customer account for customer invoices, else the supplier's.
  const zef::Variant &GetFKVSZ_Brutto(bool AIsVevo) const { return AIsVevo ? FKVSZ_Vevo : FKVSZ_Szallito; }
  void SetFKVSZ_Brutto(bool AIsVevo, const zef::Variant &AValue) { (AIsVevo ? FKVSZ_Vevo : FKVSZ_Szallito) = AValue; }
  // The net side: revenue for customer invoices, else cost.
  const zef::Variant &GetFKVSZ_Netto(bool AIsVevo) const { return AIsVevo ? FKVSZ_Arbevetel : FKVSZ_Koltseg; }
  void SetFKVSZ_Netto(bool AIsVevo, const zef::Variant &AValue) { (AIsVevo ? FKVSZ_Arbevetel : FKVSZ_Koltseg) = AValue; }
};

class TOrvenaImportInvoice : public TImportInvoice
{
public:
  explicit TOrvenaImportInvoice(TOrvenaImportInvoiceList *AOwner = nullptr);
  ~TOrvenaImportInvoice() override;

  TOrvenaImportInvoiceList *Owner() const { return FOwner; }
  // One extension per line; the account-assignment dialog builds them.
  std::map<const TImportInvoiceLine *, std::unique_ptr<TImportInvoiceExtLine>> &ExtLines() { return FExtLines; }
  const std::map<const TImportInvoiceLine *, std::unique_ptr<TImportInvoiceExtLine>> &ExtLines() const
  {
    return FExtLines;
  }
  // The extension of a line, made when missing.
  TImportInvoiceExtLine &ExtLine(TImportInvoiceLine *ALine);

  int CustomerID = 0;
  int AdozasiFormaID = 0;
  zef::Variant BaseGrossAccountNumber = zef::Variant::Null();
  TAccNumSource GrossAccNumSource = TAccNumSource::accDefault;
  QString PreloadInfo;

  // Lines of different scheme groups never merge; each extension learns the
  // description of the group line it fell into.
  void CreateGroupLines(const TLineGroupCodes &ACodes) override;

private:
  TOrvenaImportInvoiceList *FOwner;
  std::map<const TImportInvoiceLine *, std::unique_ptr<TImportInvoiceExtLine>> FExtLines;
};

class TOrvenaImportInvoiceList
{
public:
  std::vector<std::unique_ptr<TImportInvoice>> &Items() { return FItems; }
  const std::vector<std::unique_ptr<TImportInvoice>> &Items() const { return FItems; }
  TOrvenaImportInvoice *Add(std::unique_ptr<TOrvenaImportInvoice> AInvoice);
  int Count() const { return int(FItems.size()); }

  std::map<int, std::unique_ptr<TKnowPartner>> &KnowPartners() { return FKnowPartners; }
  const std::map<int, std::unique_ptr<TKnowPartner>> &KnowPartners() const { return FKnowPartners; }

  bool OsszevontTetel = false;
  bool VevoSzamlak = false;
  int UzletievID = 0;

  // At least two invoices whose gross account did not come from the defaults.
  bool IsMany_AccNumSource_NotDefault() const;
  // At least two invoices of the partner whose gross account is not the partner's own.
  bool IsMany_AccNumSource_NotPartner(int ACustomerID) const;

private:
  std::vector<std::unique_ptr<TImportInvoice>> FItems;
  std::map<int, std::unique_ptr<TKnowPartner>> FKnowPartners;
};
