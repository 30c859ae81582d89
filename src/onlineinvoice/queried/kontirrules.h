#pragma once
// The account assignment of queried invoices before they are posted: the gross account
// of every invoice and the four accounts of every line, filled from the posting defaults,
// the partner's own parameters and the learned schemes, with the source of each value;
// the user's changes and the menu actions of the account-assignment dialog; the partner
// parameters written to the register. No window here: the dialog calls these rules.
#include "kontirutils.h"
#include "orvenaimportinvoice.h"

#include <QString>
#include <functional>
#include <optional>

namespace zef {
class TzefDatabaseController;
}
class Tdm_NoiTetelek;

// Set when a dialog stored or deleted a partner's gross-side parameter; the posting
// wizard reloads its partner cache before the next run when it finds it set.
extern bool PartnerParamsChanged;

// One scheme (a row of NOI_KNOWNITEMS) as the assignment uses it.
struct TNoiSema
{
  zef::Variant NoiKnowItemID = zef::Variant::Null();
  QString Szoveg, Csoport;
  std::array<zef::Variant, 4> Fkvsz{zef::Variant::Null(), zef::Variant::Null(), zef::Variant::Null(),
                                    zef::Variant::Null()}; // NETTO, AFA_FIZET, AFA_VISSZA, AFA_FORDIT
  int64_t CalcCsoportID = 0;
};

// The scheme whose text occurs in a line's description (the longest wins), or none.
class INoiSemaSource
{
public:
  virtual ~INoiSemaSource() = default;
  virtual std::optional<TNoiSema> Find(const QString &ADescription) = 0;
  // The schemes are read again (after a change).
  virtual void Reload() = 0;
};

// The schemes of the register's data module of one type ("V" or "S").
class TNoiTetelekSemaSource : public INoiSemaSource
{
public:
  explicit TNoiTetelekSemaSource(Tdm_NoiTetelek &ADm) : FDm(ADm) {}
  std::optional<TNoiSema> Find(const QString &ADescription) override;
  void Reload() override;

private:
  Tdm_NoiTetelek &FDm;
};

// Writes one account parameter of a partner: the column (FKVSZ_VEVO, FKVSZ_SZALLITO,
// FKVSZ_ARBEVETEL or FKVSZ_KOLTSEG) and the value, null to delete.
using TPartnerParamWriter = std::function<void(int APartnerID, const QString &AColumn, const zef::Variant &AValue)>;
// Through the fixed statement of each column ("Partner\fkvsz_<column>_upd", values
// bound), committed at once; a gross-side change sends "PARTNEREK".
TPartnerParamWriter NOIPartnerParamWriter(zef::TzefDatabaseController *AController);

class TKontirRules
{
public:
  TKontirRules(TOrvenaImportInvoiceList &AInvoices, TKontirUtils &AUtils, INoiSemaSource *ASemak,
               TPartnerParamWriter AWriter);

  TPaymentMethod EmptyAsPaymentMethod = TPaymentMethod::pmTransfer;
  // The firm's VAT payment kind (the firm configuration's by default).
  std::function<zef::Variant()> FirmAfaFizmod;

  bool Vevo() const { return FInvoices.VevoSzamlak; }
  TOrvenaImportInvoiceList &Invoices() { return FInvoices; }
  TKontirUtils &Utils() { return FUtils; }
  const TKnowPartner *KnowPartner(const TOrvenaImportInvoice &AInvoice) const;

  // Once, when the dialog opens.
  void Prepare();
  void AssignInvoice(TOrvenaImportInvoice &AInvoice);

  // Where an entered account came from.
  TAccNumSource GrossSourceOf(const TOrvenaImportInvoice &AInvoice, const zef::Variant &AValue) const;
  TAccNumSource LineSourceOf(const TOrvenaImportInvoice &AInvoice, const TImportInvoiceExtLine &AExt, int AIndex,
                             const zef::Variant &AValue) const;

  // The gross account cannot be changed: the journal's own account, or the cash
  // journal's for a cash invoice, is used.
  bool IsGrossLocked(const TOrvenaImportInvoice &AInvoice) const;
  // Whether a line's account of a column may be edited.
  bool CanEditLineAccount(const TImportInvoiceLine &ALine, int AIndex) const;

  // Edits; false (and nothing changed) for an empty value or an invoice without data.
  bool SetGrossAccount(TOrvenaImportInvoice &AInvoice, const zef::Variant &AValue);
  bool SetPaymentMethod(TOrvenaImportInvoice &AInvoice, const QString &ACode);
  bool SetPaymentDate(TOrvenaImportInvoice &AInvoice, zef::TDateTime ADate);
  bool SetLineAccount(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex, const zef::Variant &AValue);

  // The actions on an invoice's gross account.
  void Gross_SetBaseDefault(TOrvenaImportInvoice &AInvoice);
  void Gross_SetBaseDefaultAll();
  void Gross_SetPartnerDefault(TOrvenaImportInvoice &AInvoice);
  void Gross_SetPartnerDefaultAll(const TOrvenaImportInvoice &AInvoice);
  void Gross_PartnerChange(TOrvenaImportInvoice &AInvoice);
  void Gross_PartnerDelete(TOrvenaImportInvoice &AInvoice);

  // The actions on a line's accounts (column AIndex).
  void Line_ChangeFromCurrent(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex);
  void Line_SetBaseDefault(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex);
  void Line_SetPartnerDefault(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine);
  void Line_SetSchemaDefault(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex);
  void Line_PartnerChange(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine);
  void Line_PartnerDelete(TOrvenaImportInvoice &AInvoice);

  // The schemes read again and applied to every line.
  void ReapplySchemes();

  // Every invoice with data has a payment deadline; else AError gets the message.
  bool CanContinue(QString &AError) const;

  // The partner's account column of a side for this run's direction.
  QString PartnerColumn(bool AGross) const;

private:
  static bool Empty(const zef::Variant &AValue);
  static QString Text(const zef::Variant &AValue);
  void RewriteAfaMentes(TOrvenaImportInvoice &AInvoice);
  void ApplySema(TImportInvoiceExtLine &AExt, const TNoiSema &ASema, bool AReapply);
  void SetLine(TImportInvoiceExtLine &AExt, int AIndex, const zef::Variant &AValue, TAccNumSource ASource);
  TOrvenaImportInvoice *Invoice(size_t AIndex) const;
  // Every invoice with data of the partner.
  void ForEachOfPartner(int APartnerID, const std::function<void(TOrvenaImportInvoice &)> &AProc) const;
  TKnowPartner *KnownOf(const TOrvenaImportInvoice &AInvoice);

  TOrvenaImportInvoiceList &FInvoices;
  TKontirUtils &FUtils;
  INoiSemaSource *FSemak;
  TPartnerParamWriter FWriter;
  TKontir FKontir;
  bool FKontirLoaded = false;
};
