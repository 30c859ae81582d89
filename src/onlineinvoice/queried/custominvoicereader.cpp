/*
 * Reads invoice data documents of several schema versions into one import model.
 * NOIReadImportInvoice takes the version from the root's namespace, gets a matching reader from
 * the registry and runs it, turning failures into error records. The base class stores the invoice
 * and the document in Read and then calls DoRead, where the version's reader does its work. The
 * helpers here look up paths, convert texts and fill the common parts through those two stored
 * pointers, so they can work only after Read has set them.
 */
#include "custominvoicereader.h"

#include "invoicereaderv1.h"
#include "invoicereaderv2.h"
#include "invoicereaderv3.h"

#include "onlineinvoice/noixml.h"
#include "onlineinvoice/noiutils.h"
#include "registers/money/kerekit.h"
#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

#include <QDate>
#include <QRegularExpression>
#include <map>
#include <mutex>

#include <libxml/tree.h>

namespace {

// Maps a version to the factory of its reader; Lock guards each access to the map.
struct TReaderRegistry
{
  std::mutex Lock;
  std::map<TNOIVersion, TInvoiceReaderClass> Classes;
};

TReaderRegistry &ReaderRegistry()
{
  // Filled on first use, which the language makes safe between threads. The object is never
  // deleted, so it stays usable while other statics are being destroyed at exit.
  static TReaderRegistry *registry = [] {
    auto *r = new TReaderRegistry;
    r->Classes[TNOIVersion::nv1] = [] { return std::unique_ptr<TCustomInvoiceReader>(new TInvoiceReaderV1); };
    r->Classes[TNOIVersion::nv2] = [] { return std::unique_ptr<TCustomInvoiceReader>(new TInvoiceReaderV2); };
    r->Classes[TNOIVersion::nv3] = [] { return std::unique_ptr<TCustomInvoiceReader>(new TInvoiceReaderV3); };
    return r;
  }();
  return *registry;
}

} // namespace

// Replaces the factory of a version. An empty factory removes the entry, after which CreateReader
// returns nullptr for that version.
void TCustomInvoiceReader::RegisterReader(TNOIVersion AVersion, TInvoiceReaderClass AReaderClass)
{
  TReaderRegistry &r = ReaderRegistry();
  std::lock_guard guard(r.Lock);
  if (AReaderClass)
    r.Classes[AVersion] = std::move(AReaderClass);
  else
    r.Classes.erase(AVersion);
}

std::unique_ptr<TCustomInvoiceReader> TCustomInvoiceReader::CreateReader(TNOIVersion AVersion)
{
  TInvoiceReaderClass factory;
  {
    TReaderRegistry &r = ReaderRegistry();
    std::lock_guard guard(r.Lock);
    const auto it = r.Classes.find(AVersion);
    if (it == r.Classes.end())
      return nullptr;
    // The factory is copied and called after the lock is released. A factory that used the
    // registry itself would otherwise block on the mutex, which is not recursive.
    factory = it->second;
  }
  std::unique_ptr<TCustomInvoiceReader> reader = factory();
  if (reader)
    reader->FVersion = AVersion;
  return reader;
}

// Keeps plain pointers without owning them, so the invoice and the document must both live until
// DoRead returns. The version stamped on by CreateReader is passed on to the invoice first.
void TCustomInvoiceReader::Read(TImportInvoice *AInvoice, const TNOIXMLDocument *AXMLDocument)
{
  FInvoice = AInvoice;
  FXMLDocument = AXMLDocument;
  AInvoice->NOVersion = FVersion;
  DoRead();
}

xmlNode *TCustomInvoiceReader::Find(xmlNode *AParent, const QString &APath) const
{
  return TNOIXML::FindNode(FXMLDocument, AParent, APath);
}

QString TCustomInvoiceReader::GetStr(xmlNode *AParent, const QString &APath) const
{
  return TNOIXML::GetNodeData(FXMLDocument, AParent, APath);
}

// A missing date, or one not in this form, gives NOIUnsetDate and no exception.
zef::TDateTime TCustomInvoiceReader::GetDate(xmlNode *AParent, const QString &APath) const
{
  const QDate d = QDate::fromString(GetStr(AParent, APath).trimmed(), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? zef::TDateTime::FromQDate(d) : NOIUnsetDate;
}

// A missing or unreadable amount is zero, so callers cannot tell it from a zero that was written
// out. CompleteNormalAmounts relies on this when it takes zero as not given.
zef::Currency TCustomInvoiceReader::GetCurr(xmlNode *AParent, const QString &APath) const
{
  return zef::Currency::Parse(GetStr(AParent, APath).trimmed(), u'.').value_or(zef::Currency());
}

bool TCustomInvoiceReader::GetBool(xmlNode *AParent, const QString &APath) const
{
  const QString text = GetStr(AParent, APath).trimmed();
  // An absent or blank flag is false; other text has to be a Boolean or the reading stops with an
  // exception.
  if (text.isEmpty())
    return false;
  bool value = false;
  if (!zef::TryStrToBool(text, value))
    ZEF_RAISE(zef::EConvertError, QStringLiteral("'%1' is not a valid boolean value").arg(text));
  return value;
}

int TCustomInvoiceReader::GetInt(xmlNode *AParent, const QString &APath) const
{
  const QString text = GetStr(AParent, APath).trimmed();
  // Only a blank text becomes 0; anything else is left to StrToInt.
  return text.isEmpty() ? 0 : zef::StrToInt(text);
}

int TCustomInvoiceReader::PercentOf(zef::Currency ARate)
{
  // Turns a fraction into whole percent: 0.27 becomes 27. Rounding comes before the cast because
  // the product may fall just under the whole number, and a bare cast would then give 26.
  return int(Kerekit(0, kmHalfEven, ARate.ToLongDouble() * 100));
}

zef::Currency TCustomInvoiceReader::Whole(long double AValue)
{
  // Rounds to a whole amount with halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return zef::Currency::FromDouble(Kerekit(0, kmHalfEven, AValue));
}

zef::Currency TCustomInvoiceReader::ToDecimals(long double AValue) const
{
  // Unlike Whole, this rounds to the number of digits that the invoice itself asks for.
  return zef::Currency::FromDouble(NOIRound(AValue, FInvoice->RoundDigit()));
}

// Finds the invoice element that the version's reader goes on with, or returns nullptr. The number
// and issue date come from the top element and are stored first, so they are filled even when no
// invoice element is found.
xmlNode *TCustomInvoiceReader::InvoiceDataInvoice()
{
  xmlNode *top = Find(nullptr, QStringLiteral("InvoiceData"));
  if (!top)
    return nullptr;
  FInvoice->InvoiceNumber = GetStr(top, QStringLiteral("invoiceNumber"));
  FInvoice->InvoiceIssueDate = GetDate(top, QStringLiteral("invoiceIssueDate"));
  xmlNode *main = Find(top, QStringLiteral("invoiceMain"));
  if (!main)
    return nullptr;
  // Index 0 means a document with a single invoice directly under invoiceMain. Any other index is
  // looked up among the batch's children.
  if (FInvoice->BatchIndex == 0)
    return Find(main, QStringLiteral("invoice"));
  for (xmlNode *child = main->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE)
      continue;
    // A child without a batchIndex reads as 0 and cannot match, since the wanted index is not 0
    // here.
    if (GetInt(child, QStringLiteral("batchIndex")) == FInvoice->BatchIndex)
      return Find(child, QStringLiteral("invoice"));
  }
  return nullptr;
}

// Fills in the VAT and gross amounts that a line leaves out, taking zero as missing. The VAT comes
// first because the gross may be built from it. With net 1000, 27 percent and nothing else, the
// VAT becomes 270 and the gross 1270. At zero percent the VAT stays as read.
void TCustomInvoiceReader::CompleteNormalAmounts(TImportInvoiceLine &ALine) const
{
  const TImportInvoice &inv = *FInvoice;
  if (ALine.LineVatAmount == zef::Currency() && ALine.VatPercentage > 0) {
    // A given gross is preferred to the percentage, so that net and VAT add up to it exactly: 1270
    // less 1000 gives 270.
    if (ALine.LineGrossAmount != zef::Currency()) {
      ALine.LineVatAmount = ALine.LineGrossAmount - ALine.LineNetAmount;
      ALine.LineVatAmountHUF = ALine.LineGrossAmountHUF - ALine.LineNetAmountHUF;
    } else {
      ALine.LineVatAmount = ToDecimals(ALine.LineNetAmount.ToLongDouble() * ALine.VatPercentage / 100);
      // In a forint invoice both values are the same; otherwise the VAT just computed is converted
      // at the invoice's rate.
      ALine.LineVatAmountHUF = inv.CurrencyCode() == QStringLiteral("HUF")
                                   ? ALine.LineVatAmount
                                   : NOIAmountByRate(ALine.LineVatAmount, inv.ExchangeRate, inv.RoundDigit(), false);
    }
  }
  if (ALine.LineGrossAmount == zef::Currency()) {
    ALine.LineGrossAmount = ALine.LineNetAmount + ALine.LineVatAmount;
    ALine.LineGrossAmountHUF = ALine.LineNetAmountHUF + ALine.LineVatAmountHUF;
  }
}

void TCustomInvoiceReader::ReadReference(xmlNode *AReference)
{
  // Without a reference element the invoice keeps the original number it already had.
  if (AReference)
    FInvoice->OriginalInvoiceNumber = GetStr(AReference, QStringLiteral("originalInvoiceNumber"));
}

// Reads the invoice's detail element; a null element changes nothing. With ACashPaymentDate, a
// cash invoice without a payment date takes its issue date, so that date must have been read
// before this call.
void TCustomInvoiceReader::ReadHeaderDetail(xmlNode *ADetail, bool ACashPaymentDate)
{
  if (!ADetail)
    return;
  TImportInvoice &inv = *FInvoice;
  const QString category = GetStr(ADetail, QStringLiteral("invoiceCategory"));
  // The default is set before the search, so a missing or unknown category stays normal. The codes
  // are compared without regard to case.
  inv.InvoiceCategory = TInvoiceCategory::icNormal;
  for (int i = 0; i < 3; ++i)
    if (category.compare(NOICode(TInvoiceCategory(i)), Qt::CaseInsensitive) == 0)
      inv.InvoiceCategory = TInvoiceCategory(i);
  inv.InvoiceDeliveryDate = GetDate(ADetail, QStringLiteral("invoiceDeliveryDate"));
  inv.InvoiceDeliveryPeriodStart = GetDate(ADetail, QStringLiteral("invoiceDeliveryPeriodStart"));
  inv.InvoiceDeliveryPeriodEnd = GetDate(ADetail, QStringLiteral("invoiceDeliveryPeriodEnd"));
  inv.PaymentDate = GetDate(ADetail, QStringLiteral("paymentDate"));
  QString method;
  // The flag records that the lookup of the payment method failed. The method itself then stays at
  // cash, the default set before the search.
  inv.PaymentMethodInvalid = !TNOIXML::GetNodeData(FXMLDocument, ADetail, QStringLiteral("paymentMethod"), method);
  inv.PaymentMethod = TPaymentMethod::pmCash;
  for (int i = 0; i < 5; ++i)
    if (method.trimmed().compare(NOICode(TPaymentMethod(i)), Qt::CaseInsensitive) == 0)
      inv.PaymentMethod = TPaymentMethod(i);
  inv.SetCurrencyCode(GetStr(ADetail, QStringLiteral("currencyCode")));
  // Only a missing or non-positive rate means "no rate": a currency worth less than a
  // forint keeps its own.
  const std::optional<TInvoiceDataRate> rate =
      TInvoiceDataRate::Parse(GetStr(ADetail, QStringLiteral("exchangeRate")).trimmed());
  // A missing, unreadable or zero rate becomes 1, while a rate such as 0.25 is kept.
  inv.ExchangeRate = rate && *rate > TInvoiceDataRate() ? *rate : TInvoiceDataRate(1);
  inv.SmallBusiness = GetBool(ADetail, QStringLiteral("smallBusinessIndicator"));
  inv.SelfBilling = GetBool(ADetail, QStringLiteral("selfBillingIndicator"));
  inv.CashAccounting = GetBool(ADetail, QStringLiteral("cashAccountingIndicator"));
  // The test uses the method settled above, so an invoice whose method fell back to cash gets the
  // date as well.
  if (ACashPaymentDate && inv.PaymentMethod == TPaymentMethod::pmCash && !NOIDateIsSet(inv.PaymentDate))
    inv.PaymentDate = inv.InvoiceIssueDate;
}

void TCustomInvoiceReader::ReadPartnerName(xmlNode *AInfo, const QString &APrefix, TImportInvoicePartner &APartner)
{
  // The element name is built from the prefix: "supplier" reads supplierName.
  APartner.Name = GetStr(AInfo, APrefix + QStringLiteral("Name"));
}

void TCustomInvoiceReader::ReadTaxNumbers(xmlNode *AInfo, const QString &ATaxNumberPath, const QString &AGroupPath,
                                          TImportInvoicePartner &APartner)
{
  // Joins the parts with dashes and leaves out empty ones: 12345678, 2 and 42 give
  // "12345678-2-42", and without a county code "12345678-2". A missing node gives an empty text.
  const auto taxNumber = [&](const QString &APath) {
    xmlNode *node = Find(AInfo, APath);
    if (!node)
      return QString();
    QString text = GetStr(node, QStringLiteral("taxpayerId"));
    const QString vat = GetStr(node, QStringLiteral("vatCode"));
    if (!vat.isEmpty())
      text += u'-' + vat;
    const QString county = GetStr(node, QStringLiteral("countyCode"));
    if (!county.isEmpty())
      text += u'-' + county;
    return text;
  };
  const QString own = taxNumber(ATaxNumberPath);
  const QString member = taxNumber(AGroupPath);
  // When a group member's number is present, it becomes the partner's tax number and the number
  // from the main path moves to the group field. Without one, GroupTaxNumber is left alone.
  if (member.isEmpty()) {
    APartner.TaxNumber = own;
  } else {
    APartner.TaxNumber = member;
    APartner.GroupTaxNumber = own;
  }
}

void TCustomInvoiceReader::ReadAddress(xmlNode *AAddressParent, TImportInvoicePartner &APartner)
{
  if (!AAddressParent)
    return;
  xmlNode *simple = Find(AAddressParent, QStringLiteral("simpleAddress"));
  // The simple form wins when it is present; the detailed one is looked up only without it.
  xmlNode *address = simple ? simple : Find(AAddressParent, QStringLiteral("detailedAddress"));
  if (!address)
    return;
  APartner.CountryCode = GetStr(address, QStringLiteral("countryCode"));
  APartner.PostalCode = GetStr(address, QStringLiteral("postalCode"));
  APartner.City = GetStr(address, QStringLiteral("city"));
  // The simple form has its street and house in one text, which goes to StreetName whole. The
  // separate fields below are not touched.
  if (simple) {
    APartner.StreetName = GetStr(address, QStringLiteral("additionalAddressDetail"));
    return;
  }
  APartner.StreetName = GetStr(address, QStringLiteral("streetName"));
  APartner.PublicPlaceCategory = GetStr(address, QStringLiteral("publicPlaceCategory"));
  APartner.Number = GetStr(address, QStringLiteral("number"));
  APartner.Building = GetStr(address, QStringLiteral("building"));
  APartner.Staircase = GetStr(address, QStringLiteral("staircase"));
  APartner.Floor = GetStr(address, QStringLiteral("floor"));
  APartner.Door = GetStr(address, QStringLiteral("door"));
  APartner.LotNumber = GetStr(address, QStringLiteral("lotNumber"));
}

void TCustomInvoiceReader::ReadLineCommon(xmlNode *ALineNode, TImportInvoiceLine &ALine)
{
  ALine.LineDescription = GetStr(ALineNode, QStringLiteral("lineDescription"));
  ALine.UnitOfMeasure = StrToUnitOfMeasure(GetStr(ALineNode, QStringLiteral("unitOfMeasure")).trimmed());
  ALine.SetUnitOfMeasureStr(GetStr(ALineNode, QStringLiteral("unitOfMeasureOwn")));
  // A missing price or quantity reads as zero.
  ALine.UnitPrice = GetCurr(ALineNode, QStringLiteral("unitPrice"));
  ALine.Quantity = GetCurr(ALineNode, QStringLiteral("quantity"));
}

void TCustomInvoiceReader::ReadVatRateTexts(xmlNode *ARate, TImportInvoiceLine &ALine)
{
  // Without a rate element the line keeps its VAT fields as they were.
  if (!ARate)
    return;
  ALine.SetVatExemption(GetStr(ARate, QStringLiteral("vatExemption")));
  ALine.SetVatOutOfScope(GetStr(ARate, QStringLiteral("vatOutOfScope")));
  ALine.VatDomesticReverseCharge = GetBool(ARate, QStringLiteral("vatDomesticReverseCharge"));
  ALine.MarginsSchemeVAT = GetBool(ARate, QStringLiteral("marginSchemeVat"));
  ALine.MarginsSchemeNoVAT = GetBool(ARate, QStringLiteral("marginSchemeNoVat"));
}

// Walks the element children of ALines and lets AReadLine fill a new line from each. An empty
// AOnlyName accepts every element; otherwise the local name must match exactly, including case.
void TCustomInvoiceReader::ReadLines(xmlNode *ALines, const QString &AOnlyName,
                                     const std::function<void(xmlNode *, TImportInvoiceLine &)> &AReadLine)
{
  if (!ALines)
    return;
  for (xmlNode *child = ALines->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE)
      continue;
    if (!AOnlyName.isEmpty() && TNOIXML::LocalName(child) != AOnlyName)
      continue;
    // A line that fails half-way is dropped; the lines read before stay.
    auto line = std::make_unique<TImportInvoiceLine>(FInvoice);
    // An exception from here also ends the loop, so the lines after the failing one are not read.
    AReadLine(child, *line);
    FInvoice->AddLine(std::move(line));
  }
}

// Cuts the version out of the root element's namespace: one that ends in "OSA/3.0/data" gives
// "3.0". No document, root or namespace, or one without the marker, gives an empty text.
QString NOIVersionTextOfDocument(const TNOIXMLDocument *AXMLDocument)
{
  if (!AXMLDocument)
    return QString();
  xmlNode *top = AXMLDocument->DocumentElement();
  if (!top || !top->ns || !top->ns->href)
    return QString();
  const QString ns = QString::fromUtf8(reinterpret_cast<const char *>(top->ns->href));
  const qsizetype at = ns.indexOf(QStringLiteral("OSA/"));
  if (at < 0)
    return QString();
  // Skips the four characters of the marker; the version runs to the next slash, or to the end
  // when there is none.
  const qsizetype from = at + 4;
  const qsizetype to = ns.indexOf(u'/', from);
  return ns.mid(from, to < 0 ? -1 : to - from);
}

std::optional<TNOIVersion> NOIKnownVersion(const QString &AVersionText)
{
  // Any minor number of version 1 is accepted, so "1.0" and "1.1" share a reader. The later
  // versions must match exactly, and "2.1" is unknown.
  static const QRegularExpression v1(QStringLiteral("^1\\.\\d+$"));
  if (v1.match(AVersionText).hasMatch())
    return TNOIVersion::nv1;
  if (AVersionText == QStringLiteral("2.0"))
    return TNOIVersion::nv2;
  if (AVersionText == QStringLiteral("3.0"))
    return TNOIVersion::nv3;
  return std::nullopt;
}

// Returns true only when the whole document was read. Otherwise an entry is added to AErrors, and
// after an exception AInvoice may already hold the parts read up to that point.
bool NOIReadImportInvoice(TImportInvoice &AInvoice, const TNOIXMLDocument &AXMLDocument,
                          std::vector<TNOIErrorRecord> &AErrors)
{
  const QString versionText = NOIVersionTextOfDocument(&AXMLDocument);
  const std::optional<TNOIVersion> version = NOIKnownVersion(versionText);
  // The reader is null for an unknown version and also for a known one whose factory was removed;
  // both are reported as an unknown schema version.
  std::unique_ptr<TCustomInvoiceReader> reader = version ? TCustomInvoiceReader::CreateReader(*version) : nullptr;
  if (!reader) {
    const QString shown = versionText.isEmpty() ? QStringLiteral("nincs megadva") : versionText;
    AddNOIError(AErrors, QStringLiteral("Séma verzió"), QStringLiteral("UNKNOWN_SCHEMA_VERSION"),
                QStringLiteral("A(z) \"%1\" számla adatai ismeretlen séma verzióban érkeztek (%2), a számla nem "
                               "olvasható be!")
                    .arg(AInvoice.InvoiceNumber, shown));
    return false;
  }
  try {
    // Conversion errors from the helpers come out of this call; those derived from std::exception
    // become an error record, so one bad invoice does not end the caller's work.
    reader->Read(&AInvoice, &AXMLDocument);
  } catch (const std::exception &e) {
    AddNOIExceptionError(AErrors, QStringLiteral("App. Exception"), &e);
    return false;
  }
  return true;
}
