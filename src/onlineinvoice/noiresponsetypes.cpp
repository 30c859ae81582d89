/*
 * Reads the service's answers into result objects. A ReadXML method takes the element it stands
 * for and copies the values of its child elements into fields, turning some code texts into
 * enumeration values or table positions; ReadChildNode and ReadChildList go down into nested
 * elements the same way. The response types that extend TNOIBasicResponseType call its ReadXML
 * first for the common header, result and software, then read their own part.
 * TNOITokenExchangeResponseType also decrypts through TNOIEncryption, so reading it can raise for
 * a wrong key.
 */
#include "noiresponsetypes.h"

#include "invoicedatasimpletypes.h"
#include "noiencryption.h"

#include <libxml/tree.h>

namespace {

using R = TNOIXMLReader;

// The invoice data model's code tables; an unknown text gives -1.
int modelCode(const QString &AText, std::span<const char *const> ATexts)
{
  // The stored code is the text's position in the table, so reordering a table changes what the
  // numbers mean.
  return TNOI::IndexOfText(AText, ATexts.data(), int(ATexts.size()));
}

} // namespace

void TNOIBasicHeaderType::ReadXML(xmlNode *AXMLNode)
{
  FRequestId = R::GetChildText(AXMLNode, QStringLiteral("requestId"), true);
  FTimestamp = R::ChildDateTime(AXMLNode, QStringLiteral("timestamp"), false);
  FRequestVersion = R::GetChildText(AXMLNode, QStringLiteral("requestVersion"), true);
  FHeaderVersion = R::GetChildText(AXMLNode, QStringLiteral("headerVersion"), true);
}

void TNOIBasicResultType::ReadXML(xmlNode *AXMLNode)
{
  // The function code becomes an enumeration value, while the error code stays text, so codes this
  // client has no name for still reach the caller.
  FFuncCode = TNOI::NOIFunctionCodeType(GetChildText(AXMLNode, QStringLiteral("funcCode")));
  FErrorCode = GetChildText(AXMLNode, QStringLiteral("errorCode"));
  FMessage = GetChildText(AXMLNode, QStringLiteral("message"));
}

void TNOISoftwareType::ReadXML(xmlNode *AXMLNode)
{
  FSoftwareId = GetChildText(AXMLNode, QStringLiteral("softwareId"));
  FSoftwareName = GetChildText(AXMLNode, QStringLiteral("softwareName"));
  FSoftwareOperation = TNOI::NOISoftwareOperationType(GetChildText(AXMLNode, QStringLiteral("softwareOperation")));
  FSoftwareMainVersion = GetChildText(AXMLNode, QStringLiteral("softwareMainVersion"));
  FSoftwareDevName = GetChildText(AXMLNode, QStringLiteral("softwareDevName"));
  FSoftwareDevContact = GetChildText(AXMLNode, QStringLiteral("softwareDevContact"));
  FSoftwareDevCountryCode = GetChildText(AXMLNode, QStringLiteral("softwareDevCountryCode"));
  FSoftwareDevTaxNumber = GetChildText(AXMLNode, QStringLiteral("softwareDevTaxNumber"));
}

void TNOIBasicResponseType::ReadXML(xmlNode *AXMLNode)
{
  // The derived responses pass the whole answer element here, so these three names are looked up
  // beside their own children.
  FHeader = ReadChildNode<TNOIBasicHeaderType>(AXMLNode, QStringLiteral("header"));
  FResult = ReadChildNode<TNOIBasicResultType>(AXMLNode, QStringLiteral("result"));
  FSoftware = ReadChildNode<TNOISoftwareType>(AXMLNode, QStringLiteral("software"));
}

void TNOITechnicalValidationResultType::ReadXML(xmlNode *AXMLNode)
{
  FValidationResultCode =
      TNOI::NOITechnicalResultCodeType(GetChildText(AXMLNode, QStringLiteral("validationResultCode")));
  FValidationErrorCode = GetChildText(AXMLNode, QStringLiteral("validationErrorCode"));
  FMessage = GetChildText(AXMLNode, QStringLiteral("message"));
}

void TNOIPointerType::ReadXML(xmlNode *AXMLNode)
{
  FTag = GetChildText(AXMLNode, QStringLiteral("tag"));
  FValue = GetChildText(AXMLNode, QStringLiteral("value"));
  // A missing line counts as 0, and a negative one is raised to 0 before the cast; without the
  // clamp -1 would become 4294967295 in a 32-bit unsigned.
  FLine = unsigned(std::max(0, ChildInt(AXMLNode, QStringLiteral("line"), 0)));
  FOriginalInvoiceNumber = GetChildText(AXMLNode, QStringLiteral("originalInvoiceNumber"));
}

void TNOIBusinessValidationResultType::ReadXML(xmlNode *AXMLNode)
{
  FValidationResultCode =
      TNOI::NOIBusinessResultCodeType(GetChildText(AXMLNode, QStringLiteral("validationResultCode")));
  FValidationErrorCode = GetChildText(AXMLNode, QStringLiteral("validationErrorCode"));
  FMessage = GetChildText(AXMLNode, QStringLiteral("message"));
  // The pointer tells which part of the invoice the message is about; technical results are read
  // without one.
  FPointer = ReadChildNode<TNOIPointerType>(AXMLNode, QStringLiteral("pointer"));
}

void TNOIGeneralErrorResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  // The messages stand directly under the answer element, without a wrapper, so the list is read
  // from the same node.
  FTechnicalValidationMessages = ReadChildList<TNOITechnicalValidationResultTypeList>(AXMLNode);
}

void TNOIDetailedAddressType_data::ReadXML(xmlNode *AXMLNode)
{
  // Every part stays text, house number and floor included, so a value such as 12/A is kept as it
  // came.
  FCountryCode = GetChildText(AXMLNode, QStringLiteral("countryCode"));
  FRegion = GetChildText(AXMLNode, QStringLiteral("region"));
  FPostalCode = GetChildText(AXMLNode, QStringLiteral("postalCode"));
  FCity = GetChildText(AXMLNode, QStringLiteral("city"));
  FStreetName = GetChildText(AXMLNode, QStringLiteral("streetName"));
  FPublicPlaceCategory = GetChildText(AXMLNode, QStringLiteral("publicPlaceCategory"));
  FNumber = GetChildText(AXMLNode, QStringLiteral("number"));
  FBuilding = GetChildText(AXMLNode, QStringLiteral("building"));
  FStaircase = GetChildText(AXMLNode, QStringLiteral("staircase"));
  FFloor = GetChildText(AXMLNode, QStringLiteral("floor"));
  FDoor = GetChildText(AXMLNode, QStringLiteral("door"));
  FLotNumber = GetChildText(AXMLNode, QStringLiteral("lotNumber"));
}

void TNOITaxpayerAddressItemType::ReadXML(xmlNode *AXMLNode)
{
  // The enumeration value is stored as a plain int, so users of the field must cast it back.
  FTaxpayerAddressKind = int(StrToTaxPayerAddressKind(GetChildText(AXMLNode, QStringLiteral("taxpayerAddressType"))));
  FTaxpayerAddress = ReadChildNode<TNOIDetailedAddressType_data>(AXMLNode, QStringLiteral("taxpayerAddress"));
}

void TNOITaxpayerDataType::ReadXML(xmlNode *AXMLNode)
{
  FTaxpayerName = GetChildText(AXMLNode, QStringLiteral("taxpayerName"), true);
  FTaxpayerShortName = GetChildText(AXMLNode, QStringLiteral("taxpayerShortName"));
  FVatGroupMembership = GetChildText(AXMLNode, QStringLiteral("vatGroupMembership"));
  FIncorporation = int(StrToIncorporation(GetChildText(AXMLNode, QStringLiteral("incorporation"))));
  // Unlike the message lists, the addresses have a wrapper element. Without it the pointer is
  // null, also after a second read, so users must test it before use.
  xmlNode *list = ChildElement(AXMLNode, QStringLiteral("taxpayerAddressList"));
  FAndressList = list ? std::make_shared<TNOITaxpayerAddressListType>() : nullptr;
  if (FAndressList)
    FAndressList->ReadXML(list);
}

void TNOIQueryTaxpayerResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  FTaxpayerValidity = ChildBool(AXMLNode, QStringLiteral("taxpayerValidity"));
  FTaxpayerData = ReadChildNode<TNOITaxpayerDataType>(AXMLNode, QStringLiteral("taxpayerData"));
}

void TNOITokenExchangeResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  // The strict Base64 decoder refuses line breaks, so white space around the token must go first;
  // a break inside it still raises.
  FEncodedExchangeToken = GetChildText(AXMLNode, QStringLiteral("encodedExchangeToken")).trimmed();
  // Cleared before decrypting, so a failure or a missing token does not leave the one from an
  // earlier read.
  FExchangeToken.clear();
  // An absent token is not decrypted and FExchangeToken stays empty. A failed decryption raises
  // out of ReadXML and TokenExchange, so ManageInvoice stops before its own request.
  if (!FEncodedExchangeToken.isEmpty())
    FExchangeToken = TNOIEncryption::DecryptAES128ECB(FEncodedExchangeToken, FUserExchangePass);
  FTokenValidityFrom = ChildDateTime(AXMLNode, QStringLiteral("tokenValidityFrom"), false);
  FTokenValidityTo = ChildDateTime(AXMLNode, QStringLiteral("tokenValidityTo"), false);
}

void TNOITransactionResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  // This id is what QueryTransactionStatus takes to ask about the processing later.
  FTransactionId = GetChildText(AXMLNode, QStringLiteral("transactionId"));
}

void TNOIAnnulmentDataType::ReadXML(xmlNode *AXMLNode)
{
  FAnnulmentVerificationStatus =
      TNOI::NOIAnnulmentVerificationStatusType(GetChildText(AXMLNode, QStringLiteral("annulmentVerificationStatus")));
  FAnnulmentDecisionDate = ChildDateTime(AXMLNode, QStringLiteral("annulmentDecisionDate"), false);
  FAnnulmentDecisionUser = GetChildText(AXMLNode, QStringLiteral("annulmentDecisionUser"));
}

void TNOIProcessingResultType::ReadXML(xmlNode *AXMLNode)
{
  // A missing index gives 0 here but -1 in TNOIAuditDataType, so the two cannot share one test for
  // absence.
  FIndex = ChildInt(AXMLNode, QStringLiteral("index"), 0);
  FBatchIndex = ChildInt(AXMLNode, QStringLiteral("batchIndex"), 0);
  FInvoiceStatus = TNOI::NOIInvoiceStatusType(GetChildText(AXMLNode, QStringLiteral("invoiceStatus")));
  FTechnicalValidationMessages = ReadChildList<TNOITechnicalValidationResultTypeList>(AXMLNode);
  FBusinessValidationMessages = ReadChildList<TNOIBusinessValidationResultTypeList>(AXMLNode);
  // The indicator tells whether the original request is compressed; the text is kept as received,
  // neither decoded nor unpacked.
  FCompressedContentIndicator = ChildBool(AXMLNode, QStringLiteral("compressedContentIndicator"));
  FOriginalRequest = GetChildText(AXMLNode, QStringLiteral("originalRequest"));
}

void TNOIProcessingResultListType::ReadXML(xmlNode *AXMLNode)
{
  // The results can repeat, while the version and the annulment data are read once beside them for
  // the whole list.
  FProcessingResult = ReadChildList<TNOIProcessingResultTypeList>(AXMLNode);
  FOriginalRequestVersion = GetChildText(AXMLNode, QStringLiteral("originalRequestVersion"));
  FAnnulmentData = ReadChildNode<TNOIAnnulmentDataType>(AXMLNode, QStringLiteral("annulmentData"));
}

void TNOIQueryTransactionStatusResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  FProcessingResults = ReadChildNode<TNOIProcessingResultListType>(AXMLNode, QStringLiteral("processingResults"));
}

void TNOIQueryInvoiceCheckResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  FInvoiceCheckResult = ChildBool(AXMLNode, QStringLiteral("invoiceCheckResult"));
}

void TNOIAuditDataType::ReadXML(xmlNode *AXMLNode)
{
  // This element is written insdate, all in lower case, while the digest has insDate; the two
  // spellings must stay apart.
  FInsdate = ChildDateTime(AXMLNode, QStringLiteral("insdate"), true);
  FInsCusUser = GetChildText(AXMLNode, QStringLiteral("insCusUser"), true);
  FSource = GetChildText(AXMLNode, QStringLiteral("source"), true);
  FTransactionId = GetChildText(AXMLNode, QStringLiteral("transactionId"));
  // -1 marks a missing position, so it differs from a 0 that was sent.
  FIndex = ChildInt(AXMLNode, QStringLiteral("index"), -1);
  FBatchIndex = ChildInt(AXMLNode, QStringLiteral("batchIndex"), -1);
  FOriginalRequestVersion = GetChildText(AXMLNode, QStringLiteral("originalRequestVersion"), true);
}

void TNOIInvoiceDataResultType::ReadXML(xmlNode *AXMLNode)
{
  // The invoice stays in the encoded form received; whoever uses it must decode it and, if the
  // indicator is set, unpack it.
  FInvoiceData = GetChildText(AXMLNode, QStringLiteral("invoiceData"), true);
  FAuditData = ReadChildNode<TNOIAuditDataType>(AXMLNode, QStringLiteral("auditData"));
  FCompressedContentIndicator = ChildBool(AXMLNode, QStringLiteral("compressedContentIndicator"), true);
  FElectorincInvoiceHash = GetChildText(AXMLNode, QStringLiteral("electronicInvoiceHash"));
}

void TNOIQueryInvoiceDataResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  FInvoiceDataResult = ReadChildNode<TNOIInvoiceDataResultType>(AXMLNode, QStringLiteral("invoiceDataResult"));
}

void TNOIInvoiceDigestType::ReadXML(xmlNode *AXMLNode)
{
  const auto text = [AXMLNode](const char *AName) { return GetChildText(AXMLNode, QString::fromLatin1(AName)); };
  const auto has = [AXMLNode](const char *AName) { return HasChild(AXMLNode, QString::fromLatin1(AName)); };
  const zef::TDateTime noDate = NOIUnsetDate;
  FInvoiceNumber = text("invoiceNumber");
  // Elements tested with has are optional: when one is absent, the field keeps its former value
  // instead of getting the fallback.
  if (has("batchIndex"))
    FBatchIndex = ChildInt(AXMLNode, QStringLiteral("batchIndex"), 0);
  // An absent operation leaves the field untouched, while a present but unknown text stores -1.
  if (has("invoiceOperation"))
    FInvoiceOperation = modelCode(text("invoiceOperation"), InvoiceOperationCodes());
  if (has("invoiceCategory"))
    FInvoiceCategory = modelCode(text("invoiceCategory"), InvoiceCategoryCodes());
  FInvoiceIssueDate = ChildDateTime(AXMLNode, QStringLiteral("invoiceIssueDate"), true, noDate);
  FSupplierTaxNumber = text("supplierTaxNumber");
  if (has("supplierGroupMemberTaxNumber"))
    FSupplierGroupMemberTaxNumber = text("supplierGroupMemberTaxNumber");
  FSupplierName = text("supplierName");
  FCustomerTaxNumber = text("customerTaxNumber");
  FCustomerGroupMemberTaxNumber = text("customerGroupMemberTaxNumber");
  FCustomerName = text("customerName");
  if (has("paymentMethod")) {
    FPaymentMethod = modelCode(text("paymentMethod"), PaymentMethodCodes());
    FPaymentMethodInvalid = false;
  }
  if (has("paymentDate"))
    FPaymentDate = ChildDateTime(AXMLNode, QStringLiteral("paymentDate"), true, noDate);
  if (has("invoiceAppearance"))
    FInvoiceAppearance = modelCode(text("invoiceAppearance"), InvoiceAppearanceCodes());
  FSource = text("source");
  if (has("invoiceDeliveryDate"))
    FInvoiceDeliveryDate = ChildDateTime(AXMLNode, QStringLiteral("invoiceDeliveryDate"), true, noDate);
  // The currency must be read before the amounts, because the HUF fallbacks below depend on it.
  if (has("currency"))
    FCurrency = text("currency");
  FInvoiceNetAmount = ChildAmount(AXMLNode, QStringLiteral("invoiceNetAmount"), {});
  const bool huf = FCurrency == QLatin1String("HUF");
  // For a HUF invoice the plain amount stands in for a missing HUF amount: net 1000 gives 1000
  // here. For a EUR invoice the fallback is a default Currency, not the 1000, which would be in
  // the wrong unit.
  FInvoiceNetAmountHUF = ChildAmount(AXMLNode, QStringLiteral("invoiceNetAmountHUF"), huf ? FInvoiceNetAmount : zef::Currency());
  FInvoiceVatAmount = ChildAmount(AXMLNode, QStringLiteral("invoiceVatAmount"), {});
  FInvoiceVatAmountHUF = ChildAmount(AXMLNode, QStringLiteral("invoiceVatAmountHUF"), huf ? FInvoiceVatAmount : zef::Currency());
  FTransactionId = text("transactionId");
  if (has("index"))
    FIndex = ChildInt(AXMLNode, QStringLiteral("index"), 0);
  FOriginalInvoiceNumber = text("originalInvoiceNumber");
  if (has("modificationIndex"))
    FModificationIndex = ChildInt(AXMLNode, QStringLiteral("modificationIndex"), 0);
  FInsDate = ChildDateTime(AXMLNode, QStringLiteral("insDate"), true, noDate);
}

void TNOIInvoiceDigestResultType::ReadXML(xmlNode *AXMLNode)
{
  // A caller can ask for page after page until currentPage reaches availablePage; both fall back
  // to 0, so such a loop ends when they are missing.
  FCurrentPage = ChildInt(AXMLNode, QStringLiteral("currentPage"), 0);
  FAvailablePage = ChildInt(AXMLNode, QStringLiteral("availablePage"), 0);
  FInvoiceDigest = ReadChildList<TNOIInvoiceDigestTypeList>(AXMLNode);
}

void TNOIQueryInvoiceDigestResponseType::ReadXML(xmlNode *AXMLNode)
{
  TNOIBasicResponseType::ReadXML(AXMLNode);
  FInvoiceDigestResult = ReadChildNode<TNOIInvoiceDigestResultType>(AXMLNode, QStringLiteral("invoiceDigestResult"));
}
