/*
 * Builds the invoice model from two queries that take the same invoice id, one for the head and
 * one for the lines. CreateInvoice reads the head first, because its results steer the lines: the
 * currency and rate decide the forint amounts, the original's id decides the line references, and
 * the invoice type takes part in the VAT case. TRow gives access to the current row of a dataset,
 * and the Fill functions copy a group of columns chosen by a prefix. The object itself keeps only
 * the two statement texts.
 */
#include "orvenainvoicegenerator.h"

#include "registers/money/kerekit.h"
#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::TzefDataSet;
using zef::Variant;

namespace {

// Reads columns of the dataset's current row by name. It holds a reference and no copy, so the
// values follow the cursor and the dataset must outlive it. The typed readers treat null and empty
// alike and return a default for both.
struct TRow
{
  const TzefDataSet &DS;
  Variant V(const char *AName) const { return DS.FieldByName(QString::fromLatin1(AName)).Value(); }
  QString S(const char *AName) const { return V(AName).AsString(); }
  QString S(const QString &APrefix, const char *AName) const
  {
    return DS.FieldByName(APrefix + QString::fromLatin1(AName)).Value().AsString();
  }
  Variant V(const QString &APrefix, const char *AName) const
  {
    return DS.FieldByName(APrefix + QString::fromLatin1(AName)).Value();
  }
  int I(const char *AName, int ADefault = 0) const
  {
    const Variant v = V(AName);
    return v.IsNull() || v.IsEmpty() ? ADefault : v.AsInteger();
  }
  bool Filled(const char *AName) const
  {
    const Variant v = V(AName);
    return !v.IsNull() && !v.IsEmpty();
  }
  Currency C(const char *AName) const
  {
    const Variant v = V(AName);
    return v.IsNull() || v.IsEmpty() ? Currency() : v.AsCurrency();
  }
  // A missing date becomes NOIUnsetDate, so that it can be told from a real one.
  zef::TDateTime D(const char *AName) const
  {
    const Variant v = V(AName);
    return v.IsNull() || v.IsEmpty() ? NOIUnsetDate : v.AsDateTime();
  }
};

// The address of one side from its columns: detailed when a public-place kind is given,
// else the street text as a simple address.
void FillAddress(TNOICustomPartner &APartner, const TRow &AR, const QString &APrefix)
{
  TNOICustomAddress *address = nullptr;
  // Only a null kind selects the simple form; an empty text that is not null still makes a
  // detailed address.
  if (AR.V(APrefix, "KOZTERJELLEG").IsNull()) {
    auto *a = APartner.NewAddress<TNOISimpleAddress>();
    a->AdditionalAddressDetail = AR.S(APrefix, "UTCA");
    address = a;
  } else {
    auto *a = APartner.NewAddress<TNOIDetailedAddress>();
    a->StreetName = AR.S(APrefix, "UTCA");
    a->PublicPlaceCategory = AR.S(APrefix, "KOZTERJELLEG");
    a->Number = AR.S(APrefix, "HAZSZAM");
    a->Building = AR.S(APrefix, "EPULET");
    a->Staircase = AR.S(APrefix, "LEPCSOHAZ");
    a->Floor = AR.S(APrefix, "EMELET");
    a->Door = AR.S(APrefix, "AJTO");
    address = a;
  }
  // Both address forms share these three fields, so they are filled once through the base pointer.
  address->CountryCode = AR.S(APrefix, "ORSZAG_KOD");
  address->PostalCode = AR.S(APrefix, "IRSZAM");
  address->City = AR.S(APrefix, "HELYSEG");
}

// The prefix selects the columns of one side: "C_" with "ADOSZAM" reads C_ADOSZAM. The same code
// thus serves supplier and customer, whichever way round they are.
void FillSide(TNOIInvoicePartner &ASide, const TRow &AR, const QString &APrefix)
{
  const QString eu = AR.S(APrefix, "EUADOSZAM").trimmed();
  // A text of one character or none is not taken as a community VAT number, and the field stays as
  // it was.
  if (eu.size() > 1)
    ASide.CommunityVatNumber = eu;
  ASide.GroupTaxNumber = AR.S(APrefix, "CSOPADOSZAM").trimmed();
  ASide.TaxNumber = AR.S(APrefix, "ADOSZAM").trimmed();
  ASide.Name = AR.S(APrefix, "NEV");
  ASide.BankAccountNumber = AR.S(APrefix, "BANKSZAMLASZAM_GIRO").trimmed();
  FillAddress(ASide, AR, APrefix);
}

TCustomerVatStatus VatStatusOf(const Variant &AJelleg)
{
  // A missing kind is taken as 3 and so ends as domestic.
  const int jelleg = AJelleg.IsNull() || AJelleg.IsEmpty() ? 3 : AJelleg.AsInteger();
  switch (jelleg) {
  case 0:
    return TCustomerVatStatus::cvsPrivatePerson;
  case 4:
    return TCustomerVatStatus::cvsOther;
  default: // 1 to 3, and kinds the registers do not make
    return TCustomerVatStatus::cvsDomestic;
  }
}

// The forint value of an amount: times the invoice's rate, rounded to the line decimals
// with halves away from zero by the shared rounding routine.
Currency ToHUF(Currency AValue, TInvoiceDataRate ARate, int ADecimals)
{
  // Raw() is the rate as a scaled integer, so dividing by Scale restores its real value. For
  // example, 12.35 at a rate of 390.5 is 4822.675, which becomes 4823 with 0 decimals.
  const long double rate = static_cast<long double>(ARate.Raw()) / TInvoiceDataRate::Scale;
  return Currency::FromDouble(Kerekit(ADecimals, kmHalfUp, AValue.ToLongDouble() * rate));
}

// Sets the amount in the invoice's currency and, for a foreign currency, its forint value too. The
// invoice must have its currency and rate before the first call, since both are read here.
void SetAmount(TNOIAmount &AAmount, Currency AValue, TNOIInvoice &AInvoice, int ADecimals)
{
  AAmount.Set(AValue);
  if (!AInvoice.IsHUFInvoice())
    AAmount.SetHUF(ToHUF(AValue, AInvoice.ExchangeRate(), ADecimals));
}

} // namespace

TOrvenaInvoiceGenerator::TOrvenaInvoiceGenerator(zef::TzefDatabaseController *AConnection,
                                                 zef::TzefTransaction *ATransaction, QString ASzamlaSQL,
                                                 QString ASzamlaTetelSQL)
    : TCustomInvoiceGenerator(AConnection, ATransaction), FSzamlaSQL(std::move(ASzamlaSQL)),
      FSzamlaTetelSQL(std::move(ASzamlaTetelSQL))
{
}

TInvoiceGeneratorClass TOrvenaInvoiceGenerator::Class(const QString &ASzamlaSQL, const QString &ASzamlaTetelSQL)
{
  // The texts are captured by value, so the factory stays usable after the caller's strings are
  // gone.
  return [ASzamlaSQL, ASzamlaTetelSQL](zef::TzefDatabaseController *AConnection, zef::TzefTransaction *ATransaction) {
    return std::unique_ptr<TCustomInvoiceGenerator>(
        std::make_unique<TOrvenaInvoiceGenerator>(AConnection, ATransaction, ASzamlaSQL, ASzamlaTetelSQL));
  };
}

TInvoiceGeneratorClass TOrvenaInvoiceGenerator::ClassFromStore()
{
  return Class(ShellSQLStore().GetSQL(QStringLiteral("OnlineSzamla\\SzamlaV3")),
               ShellSQLStore().GetSQL(QStringLiteral("OnlineSzamla\\SzamlaTetelV3")));
}

// Returns nullptr when the head query finds no row. The lines are queried only after that check,
// in the same transaction.
std::unique_ptr<TNOIInvoice> TOrvenaInvoiceGenerator::CreateInvoice(int64_t AInvoiceID, int64_t)
{
  const QStringList names{QStringLiteral("SZAMLA_ID")};
  const QList<Variant> values{Variant(AInvoiceID)};
  zef::TzefDataSetPtr head = FConnection->ExecSQLResult(FSzamlaSQL, names, values, FTransaction);
  if (head->IsEmpty())
    return nullptr;
  head->First();
  zef::TzefDataSetPtr lines = FConnection->ExecSQLResult(FSzamlaTetelSQL, names, values, FTransaction);
  // Reads the head's current row throughout the method, so the head cursor must not move while the
  // lines are walked.
  const TRow h{*head};

  auto invoice = std::make_unique<TNOIInvoice>(TInvoiceCategory::icNormal);
  TNOIInvoice &inv = *invoice;
  // 2 is a storno and 3 a modification; a missing value counts as 1 and, like other values, gives
  // a newly created invoice.
  const int jelleg = h.I("S_SZAMLAJELLEG_ID", 1);
  inv.InvoiceOperation = jelleg == 2 ? TInvoiceOperation::ioStorno
                         : jelleg == 3 ? TInvoiceOperation::ioModify
                                       : TInvoiceOperation::ioCreate;

  // Head.
  const int type = h.I("SZAMLATIPUS_ID");
  // 1 is EU and 2 export; a missing or other value is domestic, which is also a condition of the
  // reverse charge below.
  inv.InvoiceType = type == 1 ? TNOIInvoiceType::nitEU : type == 2 ? TNOIInvoiceType::nitExport : TNOIInvoiceType::nitDomestic;
  const bool selfBilling = h.I("S_ONSZAMLA") == 1;
  inv.SelfBillingIndicator = selfBilling;
  inv.CashAccountingIndicator = h.I("S_PENZFORGALMI") == 1;
  inv.InvoiceAppearance = TInvoiceAppearance::iaPaper;
  inv.PaymentMethod = StrToPaymentMethod(h.S("S_FIZMOD_NAV").trimmed());
  inv.InvoiceNumber = h.S("S_SZAMLASZAM");
  inv.InvoiceIssueDate = h.D("S_SZ_KELTE");
  inv.InvoiceDeliveryDate = h.D("S_SZ_TELJIDO");
  inv.PaymentDate = h.D("S_SZ_FIZHAT");
  // A period needs both of its ends; with only one filled the invoice keeps its single delivery
  // date. The end of the period also serves as the accounting delivery date.
  if (h.Filled("S_SZVT_TELJIDO1") && h.Filled("S_SZVT_TELJIDO2")) {
    inv.PeriodicalSettlement = true;
    inv.InvoiceDeliveryPeriodStart = h.D("S_SZVT_TELJIDO1");
    inv.InvoiceDeliveryPeriodEnd = h.D("S_SZVT_TELJIDO2");
    inv.InvoiceAccountingDeliveryDate = h.D("S_SZVT_TELJIDO2");
  }
  // Decides both the reference in the head and the modification reference on each line, so the two
  // appear together.
  const bool hasOriginal = h.Filled("S_ORIGINALSZAMLA_ID");
  if (hasOriginal) {
    TNOIInvoiceReference *ref = inv.InvoiceReference();
    ref->OriginalInvoiceNumber = h.S("S_ORIGINALSZAMLASZAM");
    // Only status 3 of the original gives false. A missing status is read as -1 and so gives true.
    ref->ModifyWithoutMaster = h.I("NOI_O_STATUS", -1) != 3;
    ref->ModificationIndex = uint16_t(h.I("S_MODIFYCOUNT"));
  }

  // On a self-billed invoice the P_ columns describe the supplier and the C_ columns the customer;
  // otherwise it is the reverse.
  const QString supplier = selfBilling ? QStringLiteral("P_") : QStringLiteral("C_");
  const QString customer = selfBilling ? QStringLiteral("C_") : QStringLiteral("P_");
  FillSide(inv.SupplierInfo(), h, supplier);
  TNOICustomerInfo &cust = inv.CustomerInfo();
  // MAGAN set to 1 makes the customer a private person whatever the kind column of that side says.
  cust.CustomerVatStatus =
      h.I("MAGAN") == 1 ? TCustomerVatStatus::cvsPrivatePerson : VatStatusOf(h.V(customer, "JELLEG"));
  // This column belongs to the P_ side, which is the customer only when the invoice is not
  // self-billed.
  if (!selfBilling)
    cust.ThirdStateTaxId = h.S("P_ADOSZAM_IDEGEN").trimmed();
  FillSide(cust, h, customer);
  // The name decides whether there is a representative at all; with an empty name the other PK_
  // columns are not read.
  if (!h.S("PK_NEV").isEmpty()) {
    TNOIFiscalRepresentativeInfo *rep = inv.FiscalRepresentativeInfo();
    rep->TaxNumber = h.S("PK_ADOSZAM").trimmed();
    rep->Name = h.S("PK_NEV");
    FillAddress(*rep, h, QStringLiteral("PK_"));
  }
  const Variant smallBusiness = h.V(customer, "ADOZASIFORMA_ID");
  inv.SmallBusinessIndicator = !smallBusiness.IsNull() && !smallBusiness.IsEmpty() && smallBusiness.AsInteger() == 3;
  const QString currency = h.S("S_DEVIZANEM").trimmed();
  // The currency and the rate have to be in place before the lines, because SetAmount takes both
  // from the invoice. A forint invoice gets no rate here.
  inv.SetCurrencyCode(currency);
  if (currency != QLatin1String("HUF"))
    inv.SetExchangeRate(TInvoiceDataRate(h.C("S_ARFOLYAM")));

  // Lines.
  const int decimals = h.I("S_TETELTIZEDES");
  const int startingLine = h.I("S_MODIFYSTARTINGLINENUMBER");
  const bool advanceInvoice = h.I("S_ELOLEG") == 1;
  // The flag takes effect on domestic invoices only; on EU and export invoices each line follows
  // its own VAT columns.
  const bool reverseCharge = inv.InvoiceType == TNOIInvoiceType::nitDomestic && h.I("S_FORDITOTTAFA") == 1;
  int number = 0;
  for (lines->First(); !lines->Eof(); lines->Next()) {
    const TRow r{*lines};
    TNOIInvoiceLine *line = inv.NewInvoiceLine();
    line->LineNumber = uint16_t(++number);
    if (hasOriginal) {
      TNOILineModificationReference *mod = line->LineModificationReference();
      // The referenced number is an offset from the starting line. With a start of 5, the second
      // line refers to 7 unless NOS_LINE_NUMBER gives another offset.
      mod->LineNumberReference = uint16_t(startingLine + r.I("NOS_LINE_NUMBER", number));
      mod->LineOperation = r.I("ISMODIFICATIONLINE") != 0 ? TLineOperation::loModify : TLineOperation::loCreate;
    }
    TNOIAdvanceData *advance = line->NewAdvaceData();
    const bool settlesAdvance = r.Filled("ELOLEGSZAMLA_ID");
    // The indicator is set on each line of an advance invoice and on a line that settles an
    // earlier advance. Only the settling line also names the advance invoice, its payment date and
    // its rate.
    advance->AdvanceIndicator = advanceInvoice || settlesAdvance;
    if (settlesAdvance) {
      advance->AdvanceOriginalInvoice = r.S("ELOLEGSZAMLASZAM");
      advance->AdvancePaymentDate = r.D("ELOLEGSZ_FIZHAT");
      advance->AdvanceExchangeRate = TInvoiceDataRate(r.C("ELOLEGARFOLYAM"));
    }
    // A line can carry two product codes: the firm's own item number and, from the next block, one
    // from a public classification.
    if (!r.S("CIKKSZAM").trimmed().isEmpty()) {
      TNOIProductCode *code = line->NewProductCode();
      code->ProductCodeCategory = TProductCodeCategory::pcOWN;
      code->ProductCode = r.S("CIKKSZAM").trimmed();
    }
    if (!r.S("BR_AZONOSITO").trimmed().isEmpty()) {
      TNOIProductCode *code = line->NewProductCode();
      const int kind = r.I("BR_TIPUS");
      // 1 is SZJ and 2 is TESZOR; a missing or other kind is reported as VTSZ.
      code->ProductCodeCategory = kind == 1   ? TProductCodeCategory::pcSZJ
                                  : kind == 2 ? TProductCodeCategory::pcTESZOR
                                              : TProductCodeCategory::pcVTSZ;
      code->ProductCode = r.S("BR_AZONOSITO").trimmed();
    }
    line->LineExpressionIndicator = true;
    // A line tied to a RAKTAR_ID is reported as a product, and one without it as a service.
    line->LineNatureIndicator = r.Filled("RAKTAR_ID") ? TLineNatureIndicator::lniProduct : TLineNatureIndicator::lniService;
    line->LineDescription = r.S("MEGNEVEZES");
    line->Quantity = r.C("MENNYISEG");
    line->UnitOfMeasure = StrToUnitOfMeasure(r.S("MEEGYS_NAV").trimmed());
    // The program's own unit name is passed on only when the code did not map to one of the listed
    // units.
    if (line->UnitOfMeasure == TUnitOfMeasure::umOwn)
      line->UnitOfMeasureOwn = r.S("MEEGYS");
    SetAmount(line->UnitPrice, r.C("SZLA_AR"), inv, decimals);
    TNOILineAmountsNormal *amounts = line->LineAmountsNormal();
    SetAmount(amounts->LineNetAmount, r.C("NETTO"), inv, decimals);
    SetAmount(amounts->LineVatAmount, r.C("AFA"), inv, decimals);
    SetAmount(amounts->LineGrossAmountNormal, r.C("BRUTTO"), inv, decimals);
    TNOIVATRate &rate = amounts->LineVatRate();
    const Currency kulcs = r.C("KULCS");
    // The order of these tests sets the precedence. Reverse charge wins over any percentage, and a
    // nonzero KULCS wins over the AFKM columns. With a zero KULCS, AFKM_TIPUS 0 reads AFKM_KOD as
    // an exemption and 1 reads it as out of scope, while a line without a type may still carry a
    // margin scheme.
    if (reverseCharge) {
      rate.VatDomesticReverseCharge = true;
    } else if (kulcs != Currency()) {
      rate.VatPercentage = kulcs;
    } else if (!r.Filled("AFKM_TIPUS")) {
      if (r.Filled("KULONBOZETI_ADOZAS"))
        rate.MarginSchemeIndicator = static_cast<TMarginSchemeIndicator>(r.I("KULONBOZETI_ADOZAS"));
    } else if (r.I("AFKM_TIPUS") == 0) {
      rate.VatExemption = StrToVatExemption(r.S("AFKM_KOD").trimmed());
    } else if (r.I("AFKM_TIPUS") == 1) {
      rate.VatOutOfScope = StrToVatOutOfScope(r.S("AFKM_KOD").trimmed());
    }
    line->IntermediatedService = r.I("KOZV_SZOLGALTATAS") == 1;
  }
  return invoice;
}
