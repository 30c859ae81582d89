/*
 * Decides which ledger accounts an imported invoice and its lines get, and remembers where each
 * account came from. Prepare runs first: it applies the posting rules through AssignInvoice, then
 * lets the partner's own gross account override the result. Line accounts start from the rules and
 * are replaced by a scheme matching the line's description or, failing that, by the partner's net
 * account. The later edit, reset and partner actions rely on the recorded source to tell which
 * accounts may follow a change and which were typed in. Partner changes go to the database through
 * the writer and to the known partners in memory, so the two have to be kept in step.
 */
#include "kontirrules.h"

#include "dm_noitetelek.h"
#include "noifeladas.h"

#include "common/firmconfig.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

// Raised when a partner's gross account is saved or deleted through Gross_PartnerChange or
// Gross_PartnerDelete.
bool PartnerParamsChanged = false;

namespace {

// Stores a missing account as Null, never as an empty text, so that IsNull tests work on the
// result.
Variant Acc(const QString &AText) { return AText.isEmpty() ? Variant::Null() : Variant(AText); }

// A missing field, a null and a blank value all come back as empty text, so callers need a single
// test.
QString FieldText(const zef::TzefDataSet &ADs, const char *AName)
{
  const zef::TzefField *f = ADs.FindField(QString::fromLatin1(AName));
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

} // namespace

// ---- the schemes and the partner register -------------------------------------------------

std::optional<TNoiSema> TNoiTetelekSemaSource::Find(const QString &ADescription)
{
  // A successful search leaves the dataset on the matching record, and all the reads below depend
  // on that position.
  if (!FDm.Locate_NoiTetelSZOVEG(ADescription))
    return std::nullopt;
  const zef::TzefDataSet &ds = *FDm.uds_NoiTetel();
  TNoiSema s;
  const zef::TzefField *id = ds.FindField(QStringLiteral("NOI_KNOWNITEM_ID"));
  s.NoiKnowItemID = id && !id->IsNull() ? id->Value() : Variant::Null();
  s.Szoveg = FieldText(ds, "SZOVEG");
  s.Csoport = FieldText(ds, "CSOPORT");
  // The order sets the index in Fkvsz, which has to match the line account indexes used by
  // ApplySema and CanEditLineAccount: 0 net, 1 payable, 2 reclaimable, 3 reverse.
  const char *names[4] = {"NETTO", "AFA_FIZET", "AFA_VISSZA", "AFA_FORDIT"};
  for (int i = 0; i < 4; ++i)
    s.Fkvsz[size_t(i)] = Acc(FieldText(ds, names[i]));
  const zef::TzefField *g = ds.FindField(QStringLiteral("CALC_CSOPORT_ID"));
  // Zero stands for a scheme without a calculation group.
  s.CalcCsoportID = g && !g->IsNull() ? g->Value().AsInt64() : 0;
  return s;
}

void TNoiTetelekSemaSource::Reload() { FDm.uds_NoiTetel()->ReOpen(); }

// Returns a function that saves one account of a partner. It keeps the bare controller pointer, so
// the controller has to outlive every copy of the writer.
TPartnerParamWriter NOIPartnerParamWriter(zef::TzefDatabaseController *AController)
{
  return [AController](int APartnerID, const QString &AColumn, const Variant &AValue) {
    static const QStringList columns{QStringLiteral("FKVSZ_VEVO"), QStringLiteral("FKVSZ_SZALLITO"),
                                     QStringLiteral("FKVSZ_ARBEVETEL"), QStringLiteral("FKVSZ_KOLTSEG")};
    // Limits the column to the four known names before it becomes part of a statement name.
    // PartnerColumn returns exactly these, so a new column has to be added in both places.
    if (!columns.contains(AColumn))
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Ismeretlen partner paraméter: ") + AColumn);
    // One fixed statement per column; the account travels as a bound value.
    const QString name = QStringLiteral("Partner\\fkvsz_%1_upd").arg(AColumn.mid(6).toLower());
    // The first six characters, FKVSZ_, are cut off: FKVSZ_VEVO asks for Partner\fkvsz_vevo_upd.
    const QString sql = ShellSQLStore().GetSQL(name);
    if (sql.isEmpty())
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + name);
    AController->ExecSQL(sql, {QStringLiteral("FKVSZ"), QStringLiteral("PARTNER_ID")}, {AValue, Variant(APartnerID)});
    // Only the two gross-account columns announce the change, and only while the main data module
    // exists.
    if ((AColumn == columns[0] || AColumn == columns[1]) && dm_MAIN)
      dm_MAIN->SendEvent(QStringLiteral("PARTNEREK"));
  };
}

// ---- TKontirRules ---------------------------------------------------------------------------

TKontirRules::TKontirRules(TOrvenaImportInvoiceList &AInvoices, TKontirUtils &AUtils, INoiSemaSource *ASemak,
                           TPartnerParamWriter AWriter)
    : FInvoices(AInvoices), FUtils(AUtils), FSemak(ASemak), FWriter(std::move(AWriter))
{
  // Held as a replaceable function and evaluated on each call, so the setting of the firm current
  // at that moment is used.
  FirmAfaFizmod = [] { return TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID; };
}

bool TKontirRules::Empty(const Variant &AValue) { return Text(AValue).isEmpty(); }

// The common form for comparing accounts: Null and Empty become empty text and outer spaces are
// dropped, so two accounts are equal when their trimmed texts are.
QString TKontirRules::Text(const Variant &AValue)
{
  return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString().trimmed();
}

TOrvenaImportInvoice *TKontirRules::Invoice(size_t AIndex) const
{
  // Gives null when the item is of another invoice type, which is why the loops test the pointer
  // before using it.
  return dynamic_cast<TOrvenaImportInvoice *>(FInvoices.Items()[AIndex].get());
}

// Calls AProc for the loaded invoices of one partner; those with NoData are passed over. The
// invoice an action started from is included if it is in the list.
void TKontirRules::ForEachOfPartner(int APartnerID, const std::function<void(TOrvenaImportInvoice &)> &AProc) const
{
  for (size_t i = 0; i < FInvoices.Items().size(); ++i)
    if (TOrvenaImportInvoice *inv = Invoice(i); inv && !inv->NoData && inv->CustomerID == APartnerID)
      AProc(*inv);
}

// The writable twin of KnowPartner, for the actions that change a partner's accounts. The map
// keeps ownership, and null means the customer is not a known partner.
TKnowPartner *TKontirRules::KnownOf(const TOrvenaImportInvoice &AInvoice)
{
  const auto it = FInvoices.KnowPartners().find(AInvoice.CustomerID);
  return it == FInvoices.KnowPartners().end() ? nullptr : it->second.get();
}

const TKnowPartner *TKontirRules::KnowPartner(const TOrvenaImportInvoice &AInvoice) const
{
  const auto it = FInvoices.KnowPartners().find(AInvoice.CustomerID);
  return it == FInvoices.KnowPartners().end() ? nullptr : it->second.get();
}

// Gross accounts go to the customer or supplier column, net accounts to the revenue or cost
// column, with Vevo() choosing the side.
QString TKontirRules::PartnerColumn(bool AGross) const
{
  if (AGross)
    return Vevo() ? QStringLiteral("FKVSZ_VEVO") : QStringLiteral("FKVSZ_SZALLITO");
  return Vevo() ? QStringLiteral("FKVSZ_ARBEVETEL") : QStringLiteral("FKVSZ_KOLTSEG");
}

void TKontirRules::Prepare()
{
  // The rules are fetched once and kept; AssignInvoice makes the same check because it can also be
  // called without Prepare.
  if (!FKontirLoaded) {
    FKontir = TKontirUtils::GetKontir(false);
    FKontirLoaded = true;
  }
  for (size_t i = 0; i < FInvoices.Items().size(); ++i) {
    TOrvenaImportInvoice *inv = Invoice(i);
    if (!inv)
      continue;
    // The payment method has to be replaced before AssignInvoice and the IsKP test below, as cash
    // handling depends on it.
    if (inv->PaymentMethodInvalid)
      inv->PaymentMethod = EmptyAsPaymentMethod;
    AssignInvoice(*inv);
    // Saved between the rules and the partner override. Taken any later, it would hold the
    // partner's account, and Gross_SetBaseDefault would have no rule result to go back to.
    inv->BaseGrossAccountNumber = inv->GrossAccountNumber;
    inv->GrossAccNumSource = TAccNumSource::accDefault;
    const TKnowPartner *kp = KnowPartner(*inv);
    // The partner's account is used only if NaploFkvsz gives none, the invoice is not a cash one
    // covered by KPNaploFkvsz, and the partner has an account for this side.
    if (FUtils.NaploFkvsz().IsNull() && kp && !(!FUtils.KPNaploFkvsz().IsNull() && inv->IsKP()) &&
        !kp->GetFKVSZ_Brutto(Vevo()).IsNull()) {
      inv->GrossAccountNumber = kp->GetFKVSZ_Brutto(Vevo());
      inv->GrossAccNumSource = TAccNumSource::accPartner;
    }
  }
}

// Removes the VAT from the lines when NOIIsAfaMentesCeg accepts the firm's mode for this invoice.
// EU and reverse-charge invoices are left alone, as are margin-scheme lines.
void TKontirRules::RewriteAfaMentes(TOrvenaImportInvoice &AInvoice)
{
  const Variant mode = FirmAfaFizmod ? FirmAfaFizmod() : Variant::Null();
  if (!NOIIsAfaMentesCeg(mode, AInvoice))
    return;
  const TImportAFATipus t = AInvoice.GetAfaTipus();
  if (t == TImportAFATipus::atEUAfa || t == TImportAFATipus::atForditottAdozas)
    return;
  for (const auto &l : AInvoice.Lines()) {
    if (l->MarginSchemeIndicator != TMarginSchemeIndicator::miNone)
      continue;
    l->VatPercentage = 0;
    // Kind 5 is the exempt taxpayer; kind 4 keeps no VAT at all: out of scope.
    if (mode.AsInteger() == 5) {
      // One marker is cleared as the other is set, so a line does not carry both an exemption and
      // an out-of-scope reason.
      l->SetVatOutOfScope(QString());
      l->SetVatExemption(QStringLiteral("AAM"));
    } else {
      l->SetVatExemption(QString());
      l->SetVatOutOfScope(QStringLiteral("ATK"));
    }
    l->LineVatAmount = zef::Currency();
    l->LineVatAmountHUF = zef::Currency();
    // The gross stays and the VAT becomes part of the net: 1000 + 270 = 1270 turns into net 1270,
    // VAT 0. Running it again on the same line gives the same amounts, which matters because
    // SetPaymentMethod may assign an invoice a second time.
    l->LineNetAmount = l->LineGrossAmount;
    l->LineNetAmountHUF = l->LineGrossAmountHUF;
    l->VatDomesticReverseCharge = false;
  }
}

// Builds the accounts of one invoice from the start: VAT rewrite, posting rules, then scheme or
// partner account for each line. Extension lines are thrown away and made again, so sources
// recorded earlier do not survive a call.
void TKontirRules::AssignInvoice(TOrvenaImportInvoice &AInvoice)
{
  if (!FKontirLoaded) {
    FKontir = TKontirUtils::GetKontir(false);
    FKontirLoaded = true;
  }
  RewriteAfaMentes(AInvoice);
  AInvoice.ExtLines().clear();
  const bool vevo = AInvoice.Direction == TInvoiceDirection::idOutbound;
  const TKnowPartner *kp = KnowPartner(AInvoice);
  for (const auto &lp : AInvoice.Lines()) {
    TImportInvoiceLine &l = *lp;
    const TKontirType type = FUtils.GetKontirType(AInvoice, l);
    // The type of the line selects the rule list, and each rule in it fills one kind of account.
    for (const TKontirRecord &r : FKontir[size_t(type)]) {
      const QString t = Text(FUtils.GetFokonyviSzam(r.Tartozik, AInvoice, l));
      const QString c = Text(FUtils.GetFokonyviSzam(r.Kovetel, AInvoice, l));
      // The account comes from the Tartozik side unless the rule leaves that side as fkvnull, and
      // then from Kovetel.
      const QString a = r.Tartozik != TFKVSZType::fkvnull ? t : c;
      switch (r.CurrencyType) {
      case TCurrencyType::ctBrutto:
        // The gross account belongs to the invoice, so when several lines have such a rule the
        // last one processed decides.
        AInvoice.GrossAccountNumber = Acc(a);
        break;
      case TCurrencyType::ctNetto:
        l.LineNetAccountNumber = Acc(a);
        break;
      case TCurrencyType::ctAfa:
        if (!vevo) {
          // An incoming line with ordinary VAT gets a reclaimable account, and only if it has a
          // VAT amount.
          if (r.Tartozik != TFKVSZType::fkvForditottAfa && r.Kovetel != TFKVSZType::fkvForditottAfa) {
            if (l.LineVatAmount != zef::Currency())
              l.LineVatAccountNumberReclaimable = Acc(a);
          } else if (r.AfaSor == TAfaSor::asFizetendo) {
            // Reverse charge needs accounts on both sides, whatever the VAT amount is. An
            // asFizetendo rule fills payable from Kovetel and reverse from Tartozik; the other
            // kind fills reclaimable from Tartozik and reverse from Kovetel. An empty account
            // overwrites nothing, so two rules can complete each other.
            if (!c.isEmpty())
              l.LineVatAccountNumberPayable = Acc(c);
            if (!t.isEmpty())
              l.LineVatAccountNumberReverse = Acc(t);
          } else {
            if (!t.isEmpty())
              l.LineVatAccountNumberReclaimable = Acc(t);
            if (!c.isEmpty())
              l.LineVatAccountNumberReverse = Acc(c);
          }
        } else if (r.AfaSor == TAfaSor::asFizetendo && l.LineVatAmount != zef::Currency())
          l.LineVatAccountNumberPayable = Acc(a);
        break;
      }
    }
    // Made after the rules have put their accounts on the line. The reference stays valid after
    // the move, because only the owning pointer goes into the map, not the object.
    auto ext = std::make_unique<TImportInvoiceExtLine>(&l);
    TImportInvoiceExtLine &e = *ext;
    AInvoice.ExtLines()[&l] = std::move(ext);
    // A scheme found by the line's description takes precedence; the partner's net account is
    // tried only when there is none.
    const std::optional<TNoiSema> sema = FSemak ? FSemak->Find(l.LineDescription) : std::nullopt;
    if (sema)
      ApplySema(e, *sema, false);
    else if (kp && !Empty(kp->GetFKVSZ_Netto(Vevo())))
      SetLine(e, 0, kp->GetFKVSZ_Netto(Vevo()), TAccNumSource::accPartner);
  }
}

// Value and source are set together, because the partner and scheme actions choose lines by source
// alone. Setting one without the other would make them replace or skip the wrong account.
void TKontirRules::SetLine(TImportInvoiceExtLine &AExt, int AIndex, const Variant &AValue, TAccNumSource ASource)
{
  AExt.SetLineAccNumValues(AIndex, AValue);
  AExt.SetAccNumSources(AIndex, ASource);
}

// Copies a scheme's accounts and group data to a line. AReapply is true when schemes are applied
// again to lines that may already have scheme accounts.
void TKontirRules::ApplySema(TImportInvoiceExtLine &AExt, const TNoiSema &ASema, bool AReapply)
{
  if (!Empty(ASema.Fkvsz[0])) {
    AExt.SetAccNumValuesSchema(0, ASema.Fkvsz[0]);
    SetLine(AExt, 0, ASema.Fkvsz[0], TAccNumSource::accSchema);
  }
  for (int i = 1; i < 4; ++i) {
    // A scheme can replace a VAT account but not introduce one: where the rules gave none, the
    // line has no such posting.
    if (Empty(AExt.GetLineAccNumValues(i)))
      continue;
    if (!Empty(ASema.Fkvsz[size_t(i)])) {
      AExt.SetAccNumValuesSchema(i, ASema.Fkvsz[size_t(i)]);
      SetLine(AExt, i, ASema.Fkvsz[size_t(i)], TAccNumSource::accSchema);
    } else if (AReapply && AExt.GetAccNumSources(i) == TAccNumSource::accSchema) {
      // The scheme has no account here any more, so one that came from a scheme goes back to the
      // default. Accounts from other sources stay.
      AExt.SetAccNumValuesSchema(i, Variant::Null());
      SetLine(AExt, i, AExt.GetAccNumValuesDefault(i), TAccNumSource::accDefault);
    }
  }
  AExt.NoiKnowItemID = ASema.NoiKnowItemID;
  AExt.CalcCsoportID = ASema.CalcCsoportID;
  AExt.GroupName = ASema.Csoport;
  AExt.Schema = ASema.Szoveg;
}

// Finds the source by comparing values, with the default tested first: if the rules and the
// partner both give 311, then 311 counts as accDefault. Empty is caught early, as it would
// otherwise match an empty base account.
TAccNumSource TKontirRules::GrossSourceOf(const TOrvenaImportInvoice &AInvoice, const Variant &AValue) const
{
  const QString v = Text(AValue);
  if (v.isEmpty())
    return TAccNumSource::accUser;
  if (v == Text(AInvoice.BaseGrossAccountNumber))
    return TAccNumSource::accDefault;
  const TKnowPartner *kp = KnowPartner(AInvoice);
  if (kp && v == Text(kp->GetFKVSZ_Brutto(Vevo())))
    return TAccNumSource::accPartner;
  return TAccNumSource::accUser;
}

// The first match wins, in the order scheme, partner, default, and anything else was typed in.
// Callers must reject an empty value first, since it would equal an empty scheme account and be
// taken for accSchema.
TAccNumSource TKontirRules::LineSourceOf(const TOrvenaImportInvoice &AInvoice, const TImportInvoiceExtLine &AExt,
                                         int AIndex, const Variant &AValue) const
{
  const QString v = Text(AValue);
  if (v == Text(AExt.GetAccNumValuesSchema(AIndex)))
    return TAccNumSource::accSchema;
  const TKnowPartner *kp = KnowPartner(AInvoice);
  if (kp && v == Text(kp->GetFKVSZ_Netto(Vevo())))
    return TAccNumSource::accPartner;
  if (v == Text(AExt.GetAccNumValuesDefault(AIndex)))
    return TAccNumSource::accDefault;
  return TAccNumSource::accUser;
}

// The gross account is fixed when NaploFkvsz is set, or when KPNaploFkvsz is set and the invoice
// is paid in cash.
bool TKontirRules::IsGrossLocked(const TOrvenaImportInvoice &AInvoice) const
{
  if (FUtils.KPNaploFkvsz().IsNull())
    return !FUtils.NaploFkvsz().IsNull();
  if (AInvoice.PaymentMethod == TPaymentMethod::pmCash)
    return true;
  return !FUtils.NaploFkvsz().IsNull();
}

// Tells which accounts make sense for a line. At 27% without reverse charge, an outgoing line
// allows net and payable (0, 1) and an incoming one net and reclaimable (0, 2). An incoming
// reverse-charge line allows all four; index 3 is also open for incoming EU invoices.
bool TKontirRules::CanEditLineAccount(const TImportInvoiceLine &ALine, int AIndex) const
{
  const bool reverse = ALine.VatDomesticReverseCharge;
  switch (AIndex) {
  case 0: return true;
  case 1: return reverse || (ALine.VatPercentage != 0 && Vevo());
  case 2: return !Vevo() && (ALine.VatPercentage != 0 || reverse);
  case 3: return !Vevo() && (reverse || (ALine.Invoice() && ALine.Invoice()->IsEU()));
  default: return false;
  }
}

bool TKontirRules::SetGrossAccount(TOrvenaImportInvoice &AInvoice, const Variant &AValue)
{
  // False means nothing was changed. An empty value is refused, so an account cannot be cleared
  // this way.
  if (AInvoice.NoData || Empty(AValue))
    return false;
  AInvoice.GrossAccountNumber = Variant(Text(AValue));
  AInvoice.GrossAccNumSource = GrossSourceOf(AInvoice, AValue);
  return true;
}

bool TKontirRules::SetPaymentMethod(TOrvenaImportInvoice &AInvoice, const QString &ACode)
{
  const QString code = ACode.trimmed().toUpper();
  if (AInvoice.NoData || code.isEmpty())
    return false;
  // The position in the list is cast to TPaymentMethod, so this order has to follow the enum:
  // "card" becomes CARD, index 2, TPaymentMethod(2). An unknown code becomes cash.
  static const QStringList codes{QStringLiteral("TRANSFER"), QStringLiteral("CASH"), QStringLiteral("CARD"),
                                 QStringLiteral("VOUCHER"), QStringLiteral("OTHER")};
  const int i = int(codes.indexOf(code));
  // Has to be taken before the method changes, because the test below compares the old state with
  // the new.
  const bool wasKP = AInvoice.IsKP();
  AInvoice.PaymentMethod = i < 0 ? TPaymentMethod::pmCash : TPaymentMethod(i);
  AInvoice.PaymentMethodInvalid = false;
  // Accounts are rebuilt only when the invoice moves into or out of cash and cash has its own
  // account; changing from transfer to card, for example, leaves them alone.
  if (!FUtils.KPNaploFkvsz().IsNull() && wasKP != AInvoice.IsKP()) {
    AssignInvoice(AInvoice);
    const TKnowPartner *kp = KnowPartner(AInvoice);
    // AssignInvoice brings back the rule's gross account, so the partner's has to be applied again
    // under the same conditions as in Prepare.
    if (!AInvoice.IsKP() && FUtils.NaploFkvsz().IsNull() && kp && !kp->GetFKVSZ_Brutto(Vevo()).IsNull())
      AInvoice.GrossAccountNumber = kp->GetFKVSZ_Brutto(Vevo());
  }
  return true;
}

bool TKontirRules::SetPaymentDate(TOrvenaImportInvoice &AInvoice, zef::TDateTime ADate)
{
  // An unset date is refused, so a date that CanContinue accepts cannot be removed here.
  if (AInvoice.NoData || !NOIDateIsSet(ADate))
    return false;
  AInvoice.PaymentDate = ADate;
  return true;
}

bool TKontirRules::SetLineAccount(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex,
                                  const Variant &AValue)
{
  if (AInvoice.NoData || Empty(AValue) || !CanEditLineAccount(ALine, AIndex))
    return false;
  // Extension lines are keyed by the address of the line, so ALine has to be one of this invoice's
  // own lines.
  TImportInvoiceExtLine &e = AInvoice.ExtLine(&ALine);
  SetLine(e, AIndex, Variant(Text(AValue)), LineSourceOf(AInvoice, e, AIndex, AValue));
  return true;
}

// ---- gross-account actions -------------------------------------------------------------------

void TKontirRules::Gross_SetBaseDefault(TOrvenaImportInvoice &AInvoice)
{
  // Returns to the account that Prepare saved before the partner override.
  AInvoice.GrossAccountNumber = AInvoice.BaseGrossAccountNumber;
  AInvoice.GrossAccNumSource = TAccNumSource::accDefault;
}

void TKontirRules::Gross_SetBaseDefaultAll()
{
  for (size_t i = 0; i < FInvoices.Items().size(); ++i)
    if (TOrvenaImportInvoice *inv = Invoice(i); inv && !inv->NoData)
      Gross_SetBaseDefault(*inv);
}

void TKontirRules::Gross_SetPartnerDefault(TOrvenaImportInvoice &AInvoice)
{
  if (const TKnowPartner *kp = KnowPartner(AInvoice)) {
    AInvoice.GrossAccountNumber = kp->GetFKVSZ_Brutto(Vevo());
    AInvoice.GrossAccNumSource = TAccNumSource::accPartner;
  }
}

void TKontirRules::Gross_SetPartnerDefaultAll(const TOrvenaImportInvoice &AInvoice)
{
  ForEachOfPartner(AInvoice.CustomerID, [this](TOrvenaImportInvoice &AInv) { Gross_SetPartnerDefault(AInv); });
}

// Makes the invoice's current gross account the partner's own and passes it on to the partner's
// other invoices. Does nothing for an unknown partner or an empty account.
void TKontirRules::Gross_PartnerChange(TOrvenaImportInvoice &AInvoice)
{
  TKnowPartner *known = KnownOf(AInvoice);
  if (!known || Empty(AInvoice.GrossAccountNumber))
    return;
  TKnowPartner &kp = *known;
  const Variant value(Text(AInvoice.GrossAccountNumber));
  // The database comes first: if the writer raises, the invoices and the partner in memory are
  // still unchanged.
  FWriter(kp.ID, PartnerColumn(true), value);
  // Read before SetFKVSZ_Brutto below, which would make it always true. If the partner had an
  // account, the invoices using it follow; if not, those still on the default do. Typed accounts
  // match neither and are kept.
  const bool hadBefore = !Empty(kp.GetFKVSZ_Brutto(Vevo()));
  const TAccNumSource from = hadBefore ? TAccNumSource::accPartner : TAccNumSource::accDefault;
  ForEachOfPartner(AInvoice.CustomerID, [&](TOrvenaImportInvoice &AInv) {
    if (AInv.GrossAccNumSource != from)
      return;
    AInv.GrossAccountNumber = value;
    AInv.GrossAccNumSource = TAccNumSource::accPartner;
  });
  // The starting invoice is marked separately, because its account may have been typed in and the
  // loop would then pass it over.
  AInvoice.GrossAccNumSource = TAccNumSource::accPartner;
  kp.SetFKVSZ_Brutto(Vevo(), value);
  PartnerParamsChanged = true;
}

void TKontirRules::Gross_PartnerDelete(TOrvenaImportInvoice &AInvoice)
{
  TKnowPartner *known = KnownOf(AInvoice);
  if (!known)
    return;
  TKnowPartner &kp = *known;
  FWriter(kp.ID, PartnerColumn(true), Variant::Null());
  // Only invoices that use the partner's account go back to their base; typed and default ones are
  // not touched.
  ForEachOfPartner(AInvoice.CustomerID, [this](TOrvenaImportInvoice &AInv) {
    if (AInv.GrossAccNumSource == TAccNumSource::accPartner)
      Gross_SetBaseDefault(AInv);
  });
  kp.SetFKVSZ_Brutto(Vevo(), Variant::Null());
  PartnerParamsChanged = true;
}

// ---- line-account actions --------------------------------------------------------------------

void TKontirRules::Line_ChangeFromCurrent(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex)
{
  const Variant v = ALine.AccountNumber(AIndex);
  if (Empty(v))
    return;
  for (const auto &l : AInvoice.Lines()) {
    const Variant &cur = l->AccountNumber(AIndex);
    // Lines with no account at this index are skipped, so a VAT account does not appear on a line
    // that has none.
    if (Empty(cur) || Text(cur) == Text(v))
      continue;
    TImportInvoiceExtLine &e = AInvoice.ExtLine(l.get());
    // The source is worked out for each line, since the same account may be the scheme's on one
    // line and typed in on another.
    SetLine(e, AIndex, v, LineSourceOf(AInvoice, e, AIndex, v));
  }
}

void TKontirRules::Line_SetBaseDefault(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex)
{
  TImportInvoiceExtLine &e = AInvoice.ExtLine(&ALine);
  SetLine(e, AIndex, e.GetAccNumValuesDefault(AIndex), TAccNumSource::accDefault);
}

void TKontirRules::Line_SetPartnerDefault(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine)
{
  if (const TKnowPartner *kp = KnowPartner(AInvoice))
    SetLine(AInvoice.ExtLine(&ALine), 0, kp->GetFKVSZ_Netto(Vevo()), TAccNumSource::accPartner);
}

void TKontirRules::Line_SetSchemaDefault(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine, int AIndex)
{
  TImportInvoiceExtLine &e = AInvoice.ExtLine(&ALine);
  // A line without a scheme account keeps what it has instead of being emptied.
  if (!Empty(e.GetAccNumValuesSchema(AIndex)))
    SetLine(e, AIndex, e.GetAccNumValuesSchema(AIndex), TAccNumSource::accSchema);
}

// Saves the line's net account as the partner's and spreads it over the lines of all the partner's
// invoices, again writing to the database before memory.
void TKontirRules::Line_PartnerChange(TOrvenaImportInvoice &AInvoice, TImportInvoiceLine &ALine)
{
  TKnowPartner *known = KnownOf(AInvoice);
  if (!known || Empty(ALine.LineNetAccountNumber))
    return;
  TKnowPartner &kp = *known;
  const Variant value(Text(ALine.LineNetAccountNumber));
  FWriter(kp.ID, PartnerColumn(false), value);
  const bool hadBefore = !Empty(kp.GetFKVSZ_Netto(Vevo()));
  TImportInvoiceExtLine &focused = AInvoice.ExtLine(&ALine);
  // Gives the starting line the source that the loop looks for; with accUser, a typed account
  // would be passed over.
  focused.SetAccNumSources(0, hadBefore ? TAccNumSource::accPartner : TAccNumSource::accDefault);
  ForEachOfPartner(AInvoice.CustomerID, [&](TOrvenaImportInvoice &AInv) {
    for (auto &[line, ext] : AInv.ExtLines()) {
      (void)line;
      // With an earlier partner account, the lines using it change. Without one, only default
      // lines with no scheme do, so that a scheme keeps precedence over the partner.
      if (hadBefore ? ext->GetAccNumSources(0) == TAccNumSource::accPartner
                    : ext->GetAccNumSources(0) == TAccNumSource::accDefault && ext->Schema.isEmpty())
        SetLine(*ext, 0, value, TAccNumSource::accPartner);
    }
  });
  kp.SetFKVSZ_Netto(Vevo(), value);
}

void TKontirRules::Line_PartnerDelete(TOrvenaImportInvoice &AInvoice)
{
  TKnowPartner *known = KnownOf(AInvoice);
  if (!known)
    return;
  TKnowPartner &kp = *known;
  FWriter(kp.ID, PartnerColumn(false), Variant::Null());
  ForEachOfPartner(AInvoice.CustomerID, [this](TOrvenaImportInvoice &AInv) {
    for (auto &[line, ext] : AInv.ExtLines()) {
      (void)line;
      if (ext->GetAccNumSources(0) != TAccNumSource::accPartner)
        continue;
      // Lines with a scheme return to its account, the others to the default of the rules.
      if (ext->Schema.isEmpty())
        SetLine(*ext, 0, ext->GetAccNumValuesDefault(0), TAccNumSource::accDefault);
      else
        SetLine(*ext, 0, ext->GetAccNumValuesSchema(0), TAccNumSource::accSchema);
    }
  });
  kp.SetFKVSZ_Netto(Vevo(), Variant::Null());
}

// Applies changed schemes to invoices already loaded, without running the posting rules again.
void TKontirRules::ReapplySchemes()
{
  // The schemes are reopened first, otherwise the searches below would work on the old records.
  if (FSemak)
    FSemak->Reload();
  for (size_t i = 0; i < FInvoices.Items().size(); ++i) {
    TOrvenaImportInvoice *inv = Invoice(i);
    if (!inv)
      continue;
    const TKnowPartner *kp = KnowPartner(*inv);
    for (auto &[line, ext] : inv->ExtLines()) {
      const std::optional<TNoiSema> sema = FSemak ? FSemak->Find(line->LineDescription) : std::nullopt;
      if (sema) {
        ApplySema(*ext, *sema, true);
        continue;
      }
      // No scheme matches the description any more, so its data is dropped. Only accounts marked
      // accSchema are then replaced; typed and partner accounts stay.
      ext->DeleteSchemaData();
      if (ext->GetAccNumSources(0) == TAccNumSource::accSchema) {
        // The same fallback order as in AssignInvoice: the partner's net account, then the
        // default.
        if (kp && !Empty(kp->GetFKVSZ_Netto(Vevo())))
          SetLine(*ext, 0, kp->GetFKVSZ_Netto(Vevo()), TAccNumSource::accPartner);
        else
          SetLine(*ext, 0, ext->GetAccNumValuesDefault(0), TAccNumSource::accDefault);
      }
      // A partner has no VAT accounts, so these go straight back to the default.
      for (int c = 1; c < 4; ++c)
        if (ext->GetAccNumSources(c) == TAccNumSource::accSchema)
          SetLine(*ext, c, ext->GetAccNumValuesDefault(c), TAccNumSource::accDefault);
    }
  }
}

// Stops at the first loaded invoice without a payment date and puts the message in AError. On
// success AError is not touched, so it means something only after false.
bool TKontirRules::CanContinue(QString &AError) const
{
  for (size_t i = 0; i < FInvoices.Items().size(); ++i) {
    const TOrvenaImportInvoice *inv = Invoice(i);
    if (inv && !inv->NoData && !NOIDateIsSet(inv->PaymentDate)) {
      AError = QStringLiteral("Az importálást nem lehet folytatni, mert van olyan számla, amelynek a fizetési "
                              "határideje nem kitöltött!");
      return false;
    }
  }
  return true;
}
