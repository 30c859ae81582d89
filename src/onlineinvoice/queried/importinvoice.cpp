/*
 * Holds an imported invoice with its lines and derives what posting needs from them: group lines,
 * postings as text, the VAT type and totals per rate. For grouping, a line turns the chosen
 * criteria into a text and hashes it to a key; lines with equal keys are summed in one group line.
 * The invoice owns lines and group lines, and a new grouping destroys the former group lines, so
 * pointers from an earlier collapsed GetLines must not be kept. NOVersion has to be set before the
 * exemption and out-of-scope texts, because their setters classify the text at once.
 */
#include "importinvoice.h"

#include "onlineinvoice/noiutils.h"
#include "registers/money/kerekit.h"
#include "zef/common/sysutils.h"

#include <QCryptographicHash>

namespace {

// These words go into the hashed group text, so another spelling would change the keys.
QString ImportBoolText(bool AValue) { return AValue ? QStringLiteral("True") : QStringLiteral("False"); }

// Null and empty accounts give the same text and therefore fall into the same group.
QString ImportAccountText(const zef::Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString(); }

QString ImportKontirPair(const zef::Variant &ADebit, const zef::Variant &ACredit, zef::Currency AAmount,
                         const QString &ACurrency)
{
  const zef::TFormatSettings &fs = zef::FormatSettings();
  // Accounts 311 and 911 with 1000 EUR give "T311 - K911 : 1 000,00 EUR" if the separators are a
  // space and a comma. Two decimals are written for HUF too.
  return QStringLiteral("T%1 - K%2 : %3 %4")
      .arg(ImportAccountText(ADebit), ImportAccountText(ACredit),
           AAmount.ToString(2, fs.DecimalSeparator, fs.ThousandSeparator), ACurrency);
}

} // namespace

const TLineGroupCodes &NOIAllLineGroupCodes()
{
  // A new criterion must be added here and in GroupCodeText, whose loop ends at gcAccountNumbers.
  static const TLineGroupCodes all{
      TLineGroupCode::gcVatPercentage,       TLineGroupCode::gcVatExemption,
      TLineGroupCode::gcVatExemptionSimple,  TLineGroupCode::gcVatOutOfScope,
      TLineGroupCode::gcVatDomesticReverseCharge, TLineGroupCode::gcMarginsSchemeVAT,
      TLineGroupCode::gcMarginsSchemeNoVAT,  TLineGroupCode::gcMarginScheme,
      TLineGroupCode::gcAdvanceIndicator,    TLineGroupCode::gcAccountNumbers};
  return all;
}

QString NOIGroupKeyHash(const QString &AText)
{
  QByteArray bytes;
  bytes.reserve(AText.size() * 2);
  for (QChar c : AText) {
    // Low byte first on any machine: "A" (0x0041) gives the bytes 41 00. The key thus does not
    // depend on the processor's byte order.
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

zef::Currency NOIAmountByRate(zef::Currency AAmount, TInvoiceDataRate ARate, int ADecimals, bool AHalfEven)
{
  // Raw holds the rate multiplied by Scale. With six decimals, 380.5 is held as 380500000, and an
  // amount of 10 becomes 3805. Rounding happens once, on the finished product.
  const long double value =
      AAmount.ToLongDouble() * (static_cast<long double>(ARate.Raw()) / TInvoiceDataRate::Scale);
  return zef::Currency::FromDouble(Kerekit(ADecimals, AHalfEven ? kmHalfEven : kmHalfUp, value));
}

// --- lines ---

TCustomImportInvoiceLine::TCustomImportInvoiceLine(TImportInvoice *AInvoice) : FInvoice(AInvoice) {}

void TCustomImportInvoiceLine::SetVatExemption(const QString &AValue)
{
  FVatExemption = AValue;
  // An empty text means no exemption in any schema, which stays distinct from a text whose code is
  // not recognised. A line without an invoice is treated like an older schema. The case is not
  // worked out again if NOVersion changes later.
  if (AValue.isEmpty())
    FVatExemptionCase = TVatExemption::veNONE;
  else if (FInvoice && FInvoice->NOVersion == TNOIVersion::nv3)
    FVatExemptionCase = StrToVatExemption(AValue);
  else
    FVatExemptionCase = TVatExemption::veUNKNOWN;
}

void TCustomImportInvoiceLine::SetVatOutOfScope(const QString &AValue)
{
  FVatOutOfScope = AValue;
  // Same choice as in SetVatExemption, with the same need for NOVersion to be set first.
  if (AValue.isEmpty())
    FVatOutOfScopeCase = TVatOutOfScope::vosNONE;
  else if (FInvoice && FInvoice->NOVersion == TNOIVersion::nv3)
    FVatOutOfScopeCase = StrToVatOutOfScope(AValue);
  else
    FVatOutOfScopeCase = TVatOutOfScope::vosUNKNOWN;
}

zef::Variant &TCustomImportInvoiceLine::AccountNumber(int AIndex)
{
  switch (AIndex) {
  case 0: return LineNetAccountNumber;
  case 1: return LineVatAccountNumberPayable;
  case 2: return LineVatAccountNumberReclaimable;
  // Any index other than 0 to 2 ends here, so a wrong index reads or overwrites the reverse
  // account without notice.
  default: return LineVatAccountNumberReverse;
  }
}

const zef::Variant &TCustomImportInvoiceLine::AccountNumber(int AIndex) const
{
  // The cast lets both overloads share one switch; the other overload changes nothing itself.
  return const_cast<TCustomImportInvoiceLine *>(this)->AccountNumber(AIndex);
}

QString TCustomImportInvoiceLine::GetKontirStr() const
{
  // Unlike the setters above, this needs an invoice: currency, direction and gross account come
  // from it.
  const QString currency = FInvoice->CurrencyCode();
  const zef::Variant &g = FInvoice->GrossAccountNumber;
  QStringList pairs;
  if (FInvoice->Direction == TInvoiceDirection::idOutbound) {
    // Outbound: the gross account is debited, first against the net account, then against the
    // payable VAT account if there is one.
    pairs << ImportKontirPair(g, LineNetAccountNumber, LineNetAmount, currency);
    if (!LineVatAccountNumberPayable.IsNull())
      pairs << ImportKontirPair(g, LineVatAccountNumberPayable, LineVatAmount, currency);
  } else {
    pairs << ImportKontirPair(LineNetAccountNumber, g, LineNetAmount, currency);
    // Inbound without a reverse account: the reclaimable VAT is debited against the gross account,
    // and no VAT pair is written when that account is null.
    if (LineVatAccountNumberReverse.IsNull()) {
      if (!LineVatAccountNumberReclaimable.IsNull())
        pairs << ImportKontirPair(LineVatAccountNumberReclaimable, g, LineVatAmount, currency);
    } else {
      zef::Currency a = LineVatAmount;
      // A reverse-charge line may carry no VAT amount. It is then taken as 27% of the net: 1000
      // net gives 270.
      if (a == zef::Currency())
        a = zef::Currency::FromDouble(NOIRound(LineNetAmount.ToLongDouble() * 27 / 100, 2));
      // The reverse account is debited here and credited by the same amount in the next pair, so
      // it ends at zero and the gross account bears only the net.
      pairs << ImportKontirPair(LineVatAccountNumberReverse, LineVatAccountNumberPayable, a, currency);
      pairs << ImportKontirPair(LineVatAccountNumberReclaimable, LineVatAccountNumberReverse, a, currency);
    }
  }
  return pairs.join(QStringLiteral(" | "));
}

void TCustomImportInvoiceLine::AddAmounts(const TCustomImportInvoiceLine &ALine)
{
  // Gross is summed on its own, not recomputed from net and VAT, so rounding differences in the
  // lines are carried over.
  LineNetAmount += ALine.LineNetAmount;
  LineNetAmountHUF += ALine.LineNetAmountHUF;
  LineVatAmount += ALine.LineVatAmount;
  LineVatAmountHUF += ALine.LineVatAmountHUF;
  LineGrossAmount += ALine.LineGrossAmount;
  LineGrossAmountHUF += ALine.LineGrossAmountHUF;
}

void TCustomImportInvoiceLine::CopyGroupFieldsFrom(const TCustomImportInvoiceLine &ALine)
{
  AdvanceIndicator = ALine.AdvanceIndicator;
  VatPercentage = ALine.VatPercentage;
  // Going through the setters works out the case again from the version of the target's own
  // invoice.
  SetVatExemption(ALine.VatExemption());
  SetVatOutOfScope(ALine.VatOutOfScope());
  VatDomesticReverseCharge = ALine.VatDomesticReverseCharge;
  MarginsSchemeVAT = ALine.MarginsSchemeVAT;
  MarginsSchemeNoVAT = ALine.MarginsSchemeNoVAT;
  // Assigned, not added: the first line starts the totals of its group, and later ones come in
  // through AddAmounts.
  LineNetAmount = ALine.LineNetAmount;
  LineNetAmountHUF = ALine.LineNetAmountHUF;
  LineVatAmount = ALine.LineVatAmount;
  LineVatAmountHUF = ALine.LineVatAmountHUF;
  LineGrossAmount = ALine.LineGrossAmount;
  LineGrossAmountHUF = ALine.LineGrossAmountHUF;
  for (int i = 0; i < 4; ++i)
    AccountNumber(i) = ALine.AccountNumber(i);
}

QString TImportInvoiceLine::UnitOfMeasureStr() const
{
  if (!FUnitOfMeasureStr.isEmpty())
    return FUnitOfMeasureStr;
  // Indexed by the numeric value of the unit, so the order must follow TUnitOfMeasure. A value
  // past the end gives an empty text.
  static const char16_t *const texts[] = {u"db", u"kg", u"tn", u"kwh", u"nap", u"óra", u"perc", u"hó",
                                          u"L",  u"Km", u"kbm", u"m",  u"fm",  u"kart", u"csom", u"ismeretlen"};
  const size_t i = size_t(UnitOfMeasure);
  return i < std::size(texts) ? QString::fromUtf16(texts[i]) : QString();
}

QString TImportInvoiceLine::GroupCodeText(const TLineGroupCodes &ACodes) const
{
  QString text;
  auto add = [&text](const QString &AField) { text += u'|' + AField; };
  // Criteria are taken in enum order, whatever order the set was built in, so equal sets give
  // equal texts. Reordering TLineGroupCode would change the keys.
  for (int c = 0; c <= int(TLineGroupCode::gcAccountNumbers); ++c) {
    const auto code = TLineGroupCode(c);
    if (!ACodes.Contains(code))
      continue;
    switch (code) {
    case TLineGroupCode::gcVatPercentage: add(QString::number(VatPercentage)); break;
    case TLineGroupCode::gcVatExemption: add(NOICode(VatExemption_Case())); break;
    case TLineGroupCode::gcVatExemptionSimple: add(ImportBoolText(VatExemption().isEmpty())); break;
    case TLineGroupCode::gcVatOutOfScope: add(NOICode(VatOutofScope_Case())); break;
    case TLineGroupCode::gcVatDomesticReverseCharge: add(ImportBoolText(VatDomesticReverseCharge)); break;
    case TLineGroupCode::gcMarginsSchemeVAT: add(ImportBoolText(MarginsSchemeVAT)); break;
    case TLineGroupCode::gcMarginsSchemeNoVAT: add(ImportBoolText(MarginsSchemeNoVAT)); break;
    case TLineGroupCode::gcMarginScheme: add(NOICode(MarginSchemeIndicator)); break;
    case TLineGroupCode::gcAdvanceIndicator: add(ImportBoolText(AdvanceIndicator)); break;
    case TLineGroupCode::gcAccountNumbers:
      // Missing accounts keep their place as empty parts: 911, none, 466, none gives "911||466|".
      // Without that, the same number in another column could give the same key.
      add(QStringList{ImportAccountText(LineNetAccountNumber), ImportAccountText(LineVatAccountNumberPayable),
                      ImportAccountText(LineVatAccountNumberReclaimable), ImportAccountText(LineVatAccountNumberReverse)}
              .join(u'|'));
      break;
    }
  }
  return text.mid(1);
}

QString TImportInvoiceLine::GetGroupCode(const TLineGroupCodes &ACodes) const
{
  // Without criteria the key is empty for every line, so CreateGroupLines puts them all into one
  // group.
  if (ACodes.IsEmpty())
    return QString();
  return NOIGroupKeyHash(GroupCodeText(ACodes));
}

QString TImportInvoiceLine::GetGroupDesc(const TLineGroupCodes &ACodes) const
{
  QStringList parts;
  using C = TLineGroupCode;
  if (ACodes.Contains(C::gcVatPercentage)) {
    // The percentage is left out when a recognised exemption or out-of-scope code is going to be
    // shown, as the code says more than "0%". An unknown case, or a criterion not in the set,
    // keeps the percentage.
    const bool outOfScopeCode = ACodes.Contains(C::gcVatOutOfScope) && VatOutofScope_Case() != TVatOutOfScope::vosNONE &&
                                VatOutofScope_Case() != TVatOutOfScope::vosUNKNOWN;
    const bool exemptionCode = ACodes.Contains(C::gcVatExemption) && VatExemption_Case() != TVatExemption::veNONE &&
                               VatExemption_Case() != TVatExemption::veUNKNOWN;
    if (!outOfScopeCode && !exemptionCode)
      parts << QString::number(VatPercentage) + u'%';
  }
  if (ACodes.Contains(C::gcVatExemption) && VatExemption_Case() != TVatExemption::veNONE)
    parts << NOICode(VatExemption_Case());
  if (ACodes.Contains(C::gcVatOutOfScope) && VatOutofScope_Case() != TVatOutOfScope::vosNONE)
    parts << NOICode(VatOutofScope_Case());
  if (ACodes.Contains(C::gcVatDomesticReverseCharge) && VatDomesticReverseCharge)
    parts << QStringLiteral("FAD");
  if (ACodes.Contains(C::gcMarginsSchemeVAT) && MarginsSchemeVAT)
    parts << QStringLiteral("Különbözet ÁFA");
  if (ACodes.Contains(C::gcMarginsSchemeNoVAT) && MarginsSchemeNoVAT)
    parts << QStringLiteral("Különbözet ÁFA NINCS");
  if (ACodes.Contains(C::gcMarginScheme) && MarginSchemeIndicator != TMarginSchemeIndicator::miNone)
    parts << QStringLiteral("Különbözet ÁFA");
  // The sign of the net tells an advance from its deduction: an advance line of -50000 is
  // described as "Előleg-visszavét".
  if (ACodes.Contains(C::gcAdvanceIndicator) && AdvanceIndicator)
    parts << (LineNetAmount < zef::Currency() ? QStringLiteral("Előleg-visszavét") : QStringLiteral("Előleg"));
  return parts.join(QStringLiteral(", "));
}

// --- group lines ---

TCustomImportInvoiceLine *TImportInvoiceGroupLines::Find(const QString &AKey) const
{
  // The index stores positions, not pointers. They stay right because lines are only appended, or
  // cleared together with the index.
  const auto it = FIndex.find(AKey);
  return it == FIndex.end() ? nullptr : FLines[it->second].second.get();
}

TCustomImportInvoiceLine *TImportInvoiceGroupLines::Add(const QString &AKey,
                                                         std::unique_ptr<TCustomImportInvoiceLine> ALine)
{
  // The size is read before the line is appended, when it equals the new line's position. A key
  // added twice would point to the newer line while the older one stayed in Values, so Find has to
  // be asked first.
  FIndex[AKey] = FLines.size();
  FLines.emplace_back(AKey, std::move(ALine));
  return FLines.back().second.get();
}

void TImportInvoiceGroupLines::Clear()
{
  FIndex.clear();
  FLines.clear();
}

std::vector<TCustomImportInvoiceLine *> TImportInvoiceGroupLines::Values() const
{
  // The pointers do not own the lines and are valid until Clear or the end of this object.
  std::vector<TCustomImportInvoiceLine *> result;
  result.reserve(FLines.size());
  for (const auto &[key, line] : FLines)
    result.push_back(line.get());
  return result;
}

// --- invoice ---

TImportInvoice::TImportInvoice() = default;
TImportInvoice::~TImportInvoice()
{
  // Group lines first: they refer to this invoice.
  FGroupLines.reset();
  FLines.clear();
}

void TImportInvoice::SetCurrencyCode(const QString &AValue)
{
  // Returning early for HUF on a new invoice is right because the fields start as HUF with 0
  // digits.
  if (AValue == FCurrencyCode)
    return;
  FCurrencyCode = AValue;
  // Anything else gets 2 digits, an empty code included.
  FRoundDigit = AValue == QStringLiteral("HUF") ? 0 : 2;
}

TImportInvoiceLine *TImportInvoice::AddLine(std::unique_ptr<TImportInvoiceLine> ALine)
{
  FLines.push_back(std::move(ALine));
  // The invoice now owns the line. The pointer survives later calls, since a growing vector moves
  // the unique_ptr and not the line.
  return FLines.back().get();
}

TImportInvoiceGroupLines &TImportInvoice::EnsureGroupLines()
{
  if (!FGroupLines)
    FGroupLines = std::make_unique<TImportInvoiceGroupLines>();
  return *FGroupLines;
}

QString TImportInvoice::DefaultGroupName() const
{
  return Direction == TInvoiceDirection::idInBound ? QStringLiteral("Beszerzés") : QStringLiteral("Értékesítés");
}

void TImportInvoice::CreateGroupLines(const TLineGroupCodes &ACodes)
{
  TImportInvoiceGroupLines &groups = EnsureGroupLines();
  groups.Clear();
  for (const auto &line : FLines) {
    // Lines with zero gross form no group, so the groups may be fewer than expected or none at
    // all.
    if (line->LineGrossAmount == zef::Currency())
      continue;
    const QString key = line->GetGroupCode(ACodes);
    if (TCustomImportInvoiceLine *group = groups.Find(key)) {
      group->AddAmounts(*line);
      continue;
    }
    auto group = std::make_unique<TCustomImportInvoiceLine>(this);
    // The description comes from the first line of the group; lines joining later only add their
    // amounts. An outbound 27% advance gives "Értékesítés (27%, Előleg)".
    const QString desc = line->GetGroupDesc(ACodes);
    group->LineDescription = DefaultGroupName() + (desc.isEmpty() ? QString() : QStringLiteral(" (") + desc + u')');
    group->CopyGroupFieldsFrom(*line);
    groups.Add(key, std::move(group));
  }
}

std::vector<TCustomImportInvoiceLine *> TImportInvoice::GetLines(bool ACollapsedItems)
{
  if (ACollapsedItems) {
    // The call is virtual. An override has to create the container with EnsureGroupLines, because
    // it is dereferenced right after. Grouping again at each call takes in accounts changed since
    // the last one.
    CreateGroupLines(NOIAllLineGroupCodes());
    return FGroupLines->Values();
  }
  std::vector<TCustomImportInvoiceLine *> result;
  result.reserve(FLines.size());
  for (const auto &line : FLines)
    result.push_back(line.get());
  return result;
}

TImportInvoicePartner &TImportInvoice::GetPartner(bool AMain)
{
  const bool outbound = Direction == TInvoiceDirection::idOutbound;
  // Equal flags mean the supplier. For an inbound invoice with AMain false both are false, which
  // gives the supplier, the firm's partner there.
  return (AMain == outbound) ? FSupplier : FCustomer;
}

const TImportInvoicePartner &TImportInvoice::GetPartner(bool AMain) const
{
  return const_cast<TImportInvoice *>(this)->GetPartner(AMain);
}

bool TImportInvoice::IsBelfoldiPartner() const
{
  const QString &country = GetPartner(false).CountryCode;
  // A missing country code counts as domestic.
  return country.isEmpty() || country == QStringLiteral("HU");
}

bool TImportInvoice::IsDevizas() const { return !FCurrencyCode.isEmpty() && FCurrencyCode != QStringLiteral("HUF"); }

bool TImportInvoice::IsEU() const
{
  // Both EU tax numbers are needed and no line may carry VAT. Lines are tested one by one, so VAT
  // of +270 and -270 still fails although the total is zero; an invoice without lines passes.
  if (FCustomer.EUTaxNumber.isEmpty() || FSupplier.EUTaxNumber.isEmpty())
    return false;
  for (const auto &line : FLines)
    if (line->LineVatAmount != zef::Currency())
      return false;
  return true;
}

bool TImportInvoice::IsExport() const { return GetAfaTipus() == TImportAFATipus::atEUKivulAFA; }

bool TImportInvoice::IsKP() const { return PaymentMethod == TPaymentMethod::pmCash; }

bool TImportInvoice::IsStorno() const
{
  // Both are required: a storno operation without the number of the original invoice is not taken
  // as one.
  return !OriginalInvoiceNumber.isEmpty() && InvoiceOperation == TInvoiceOperation::ioStorno;
}

const TImportInvoiceLine *TImportInvoice::FirstAdvanceLine() const
{
  // Only the first advance line in the order of adding decides between the next two methods.
  for (const auto &line : FLines)
    if (line->AdvanceIndicator)
      return line.get();
  return nullptr;
}

bool TImportInvoice::IsElolegSzamla() const
{
  const TImportInvoiceLine *line = FirstAdvanceLine();
  // Zero or a positive net makes an advance invoice, a negative one the final invoice that deducts
  // the advance, so the two tests are never both true.
  return InvoiceOperation == TInvoiceOperation::ioCreate && line && line->LineNetAmount >= zef::Currency();
}

bool TImportInvoice::IsElolegVegSzamla() const
{
  const TImportInvoiceLine *line = FirstAdvanceLine();
  return InvoiceOperation == TInvoiceOperation::ioCreate && line && line->LineNetAmount < zef::Currency();
}

bool TImportInvoice::VanForditottafaTetel() const
{
  for (const auto &line : FLines)
    if (line->VatDomesticReverseCharge)
      return true;
  return false;
}

TImportAFATipus TImportInvoice::GetAfaTipus() const
{
  if (FLines.empty())
    return TImportAFATipus::atNormal;
  // The first line stands for the whole invoice; codes on later lines have no effect on the type.
  const TImportInvoiceLine &l = *FLines.front();
  // Tested before reverse charge, so a line with both marks is classed as outside the EU.
  if (l.VatOutofScope_Case() == TVatOutOfScope::vosHO || l.VatExemption_Case() == TVatExemption::veEAM)
    return TImportAFATipus::atEUKivulAFA;
  if (l.VatDomesticReverseCharge)
    return TImportAFATipus::atForditottAdozas;
  // This is the VAT total of the invoice header, not a sum over the lines as in IsEU.
  const bool zeroVat = InvoiceVatAmountHUF == zef::Currency();
  const bool bothEU = !FCustomer.EUTaxNumber.isEmpty() && !FSupplier.EUTaxNumber.isEmpty();
  if (zeroVat && bothEU) {
    const TVatOutOfScope vos = l.VatOutofScope_Case();
    const TVatExemption ve = l.VatExemption_Case();
    // In the two older schemas the setters recognise no codes, so zero VAT and two EU tax numbers
    // are enough. In the newer one the first line must also carry one of the listed codes.
    if (NOVersion == TNOIVersion::nv1 || NOVersion == TNOIVersion::nv2 || vos == TVatOutOfScope::vosEUFAD37 ||
        vos == TVatOutOfScope::vosEUFADE || vos == TVatOutOfScope::vosEUE || ve == TVatExemption::veKBAET ||
        ve == TVatExemption::veKBAUK || ve == TVatExemption::veNAM)
      return TImportAFATipus::atEUAfa;
  }
  // veNAM counts as an EU case when both partners have an EU tax number, which was returned above,
  // and as outside the EU otherwise.
  if (NOVersion == TNOIVersion::nv3 && zeroVat && l.VatExemption_Case() == TVatExemption::veNAM && !bothEU)
    return TImportAFATipus::atEUKivulAFA;
  return TImportAFATipus::atNormal;
}

std::vector<TAfaSzazSummaryRecord> TImportInvoice::SummaryByAFASzaz() const
{
  std::vector<TAfaSzazSummaryRecord> result;
  for (const auto &line : FLines) {
    // The search keeps the rates in order of first appearance. Only the whole percentage is
    // compared, so exempt lines with 0 share a record with other 0% lines.
    auto it = std::find_if(result.begin(), result.end(),
                           [&](const TAfaSzazSummaryRecord &r) { return r.AfaSzaz == line->VatPercentage; });
    if (it == result.end()) {
      result.push_back(TAfaSzazSummaryRecord{line->VatPercentage, {}, {}, {}});
      // push_back may move the records and invalidate the old iterator, so it is taken anew.
      it = result.end() - 1;
    }
    it->Netto += line->LineNetAmount;
    it->Afa += line->LineVatAmount;
    it->Brutto += line->LineGrossAmount;
  }
  return result;
}
