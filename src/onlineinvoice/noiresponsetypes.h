/*
 * Holds the answers in memory as a tree of readers: ReadXML takes the libxml2 node of an element
 * and fills the fields, and nested elements become further readers held by shared_ptr. Repeated
 * elements sit in lists derived from TNOICollection, which are given an element name. Answers that
 * carry the common header, result and software blocks build on TNOIBasicResponseType and add their
 * own part. Until ReadXML has run, a field shows the start value given in its declaration, so a
 * start value alone does not prove that the service sent it.
 */
#pragma once
// The readers of the online invoice service's answers (interface 3.0), one class per
// element kind of the response schema. Code texts are kept as their ordinals: the
// service's own code tables (noi.h) give -1 for an unknown text; the invoice data
// model's tables give the documented default.

#include "noi.h"
#include "noixmlreader.h"

// Common parts

class TNOIBasicHeaderType : public TNOIXMLReader
{
  NOI_READ_FIELD(QString, RequestId, {})
  NOI_READ_FIELD(zef::TDateTime, Timestamp, {})
  NOI_READ_FIELD(QString, RequestVersion, {})
  NOI_READ_FIELD(QString, HeaderVersion, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIBasicResultType : public TNOIXMLReader
{
  // FuncCode starts as NOIUnknownCode rather than 0, because 0 is an ordinal and would look like a
  // real answer before anything has been read.
  NOI_READ_FIELD(int, FuncCode, NOIUnknownCode)
  NOI_READ_FIELD(QString, ErrorCode, {})
  NOI_READ_FIELD(QString, Message, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOISoftwareType : public TNOIXMLReader
{
  NOI_READ_FIELD(QString, SoftwareId, {})
  NOI_READ_FIELD(QString, SoftwareName, {})
  NOI_READ_FIELD(int, SoftwareOperation, NOIUnknownCode)
  NOI_READ_FIELD(QString, SoftwareMainVersion, {})
  NOI_READ_FIELD(QString, SoftwareDevName, {})
  NOI_READ_FIELD(QString, SoftwareDevContact, {})
  NOI_READ_FIELD(QString, SoftwareDevCountryCode, {})
  NOI_READ_FIELD(QString, SoftwareDevTaxNumber, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIBasicResponseType : public TNOIXMLReader
{
  // All three blocks start as null pointers, so code that reaches through them needs a null check
  // unless it knows that the answer carried them.
  NOI_READ_FIELD(std::shared_ptr<TNOIBasicHeaderType>, Header, nullptr)
  NOI_READ_FIELD(std::shared_ptr<TNOIBasicResultType>, Result, nullptr)
  NOI_READ_FIELD(std::shared_ptr<TNOISoftwareType>, Software, nullptr)
public:
  // The derived answers override this method again, and virtual dispatch runs only the most
  // derived version. An override therefore has to call this one if it is to fill the common
  // blocks.
  void ReadXML(xmlNode *AXMLNode) override;
};

// Validation messages

class TNOITechnicalValidationResultType : public TNOIXMLReader
{
  NOI_READ_FIELD(int, ValidationResultCode, NOIUnknownCode)
  NOI_READ_FIELD(QString, ValidationErrorCode, {})
  NOI_READ_FIELD(QString, Message, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIPointerType : public TNOIXMLReader
{
  // Line is unsigned and starts at 0, so 0 cannot be told apart from a line number that was never
  // read.
  NOI_READ_FIELD(QString, Tag, {})
  NOI_READ_FIELD(QString, Value, {})
  NOI_READ_FIELD(unsigned, Line, 0)
  NOI_READ_FIELD(QString, OriginalInvoiceNumber, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIBusinessValidationResultType : public TNOIXMLReader
{
  // Carries the same three values as the technical result plus a Pointer to the place concerned.
  // The two classes share no base that holds these values, so code that handles both kinds of
  // message has to treat them separately. Pointer starts null and must be checked before use.
  NOI_READ_FIELD(int, ValidationResultCode, NOIUnknownCode)
  NOI_READ_FIELD(QString, ValidationErrorCode, {})
  NOI_READ_FIELD(QString, Message, {})
  NOI_READ_FIELD(std::shared_ptr<TNOIPointerType>, Pointer, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOITechnicalValidationResultTypeList : public TNOICollection<TNOITechnicalValidationResultType>
{
public:
  // The text is an element name of the service's schema and must match it letter for letter, since
  // XML names are case sensitive. TNOICollection can stand without its template argument here
  // because the name is inherited from the base class.
  TNOITechnicalValidationResultTypeList() : TNOICollection(QStringLiteral("technicalValidationMessages")) {}
};

class TNOIBusinessValidationResultTypeList : public TNOICollection<TNOIBusinessValidationResultType>
{
public:
  TNOIBusinessValidationResultTypeList() : TNOICollection(QStringLiteral("businessValidationMessages")) {}
};

// General answers

class TNOIGeneralErrorResponseType : public TNOIBasicResponseType
{
  // A list and not a single reader, because one refused request can bring several messages. The
  // pointer to the list itself starts null, which is a different state from an empty list.
  NOI_READ_FIELD(std::shared_ptr<TNOITechnicalValidationResultTypeList>, TechnicalValidationMessages, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

// Adds no fields, but gives the GeneralErrorResponse root a type of its own, which
// ReadErrorResponse creates.
class TNOIGeneralErrorResponse : public TNOIGeneralErrorResponseType
{
};

// Derives from the plain result and not from TNOIBasicResponseType, so it has a code and a message
// but no header, software block or validation list. A cast to TNOIBasicResponseType fails for this
// answer.
class TNOIGeneralExceptionResponse : public TNOIBasicResultType
{
};

// Taxpayer

class TNOIDetailedAddressType_data : public TNOIXMLReader
{
  // Every part is text, including Number and PostalCode, so values such as "12/A" or a leading
  // zero survive unchanged.
  NOI_READ_FIELD(QString, CountryCode, {})
  NOI_READ_FIELD(QString, Region, {})
  NOI_READ_FIELD(QString, PostalCode, {})
  NOI_READ_FIELD(QString, City, {})
  NOI_READ_FIELD(QString, StreetName, {})
  NOI_READ_FIELD(QString, PublicPlaceCategory, {})
  NOI_READ_FIELD(QString, Number, {})
  NOI_READ_FIELD(QString, Building, {})
  NOI_READ_FIELD(QString, Staircase, {})
  NOI_READ_FIELD(QString, Floor, {})
  NOI_READ_FIELD(QString, Door, {})
  NOI_READ_FIELD(QString, LotNumber, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

// Kind 0 is the start value, the result for "HQ" and the result for an unknown text, so it does
// not prove that the service sent "HQ".
class TNOITaxpayerAddressItemType : public TNOIXMLReader
{
  // "HQ", "SITE", "BRANCH"; an unknown text gives the first.
  NOI_READ_FIELD(int, TaxpayerAddressKind, 0)
  NOI_READ_FIELD(std::shared_ptr<TNOIDetailedAddressType_data>, TaxpayerAddress, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOITaxpayerAddressListType : public TNOICollection<TNOITaxpayerAddressItemType>
{
public:
  TNOITaxpayerAddressListType() : TNOICollection(QStringLiteral("taxpayerAddressItem")) {}
};

class TNOITaxpayerDataType : public TNOIXMLReader
{
  NOI_READ_FIELD(QString, TaxpayerName, {})
  NOI_READ_FIELD(QString, TaxpayerShortName, {})
  NOI_READ_FIELD(QString, VatGroupMembership, {})
  // "ORGANIZATION", "SELF_EMPLOYED", "TAXABLE_PERSON"; an unknown text gives the first.
  NOI_READ_FIELD(int, Incorporation, 0)
  NOI_READ_FIELD(std::shared_ptr<TNOITaxpayerAddressListType>, AndressList, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIQueryTaxpayerResponseType : public TNOIBasicResponseType
{
  // Starts false, so a taxpayer counts as not valid until the answer says otherwise. TaxpayerData
  // is separate and starts null; check it on its own, whatever the flag says.
  NOI_READ_FIELD(bool, TaxpayerValidity, false)
  NOI_READ_FIELD(std::shared_ptr<TNOITaxpayerDataType>, TaxpayerData, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

// Token exchange

class TNOITokenExchangeResponseType : public TNOIBasicResponseType
{
  // UserExchangePass is an input and not part of the answer: it is the key that ReadXML needs to
  // turn EncodedExchangeToken into ExchangeToken. It therefore has to be in place before ReadXML
  // is called.
  NOI_READ_FIELD(QString, UserExchangePass, {})
  NOI_READ_FIELD(QString, EncodedExchangeToken, {})
  NOI_READ_FIELD(QString, ExchangeToken, {})
  NOI_READ_FIELD(zef::TDateTime, TokenValidityFrom, {})
  NOI_READ_FIELD(zef::TDateTime, TokenValidityTo, {})
public:
  // The initializer here takes precedence over the empty start value in the field's declaration.
  // With the default argument this is also the default constructor, which leaves the key empty.
  // The keyword explicit keeps a plain QString from turning into a response unnoticed.
  explicit TNOITokenExchangeResponseType(QString AUserExchangePassword = QString())
      : FUserExchangePass(std::move(AUserExchangePassword))
  {
  }
  // Decrypts the token with the exchange key; a failure leaves this reader.
  void ReadXML(xmlNode *AXMLNode) override;
};

// Sending and status

class TNOITransactionResponseType : public TNOIBasicResponseType
{
  // This id is what a later transaction status query needs as its ATransactionID.
  NOI_READ_FIELD(QString, TransactionId, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIManageInvoiceResponseType : public TNOITransactionResponseType
{
};

class TNOIAnnulmentDataType : public TNOIXMLReader
{
  // AnnulmentDecisionDate starts as a default TDateTime, while the digest's dates start as
  // NOIUnsetDate. A test for an unset date written for one class need not hold for the other.
  NOI_READ_FIELD(int, AnnulmentVerificationStatus, NOIUnknownCode)
  NOI_READ_FIELD(zef::TDateTime, AnnulmentDecisionDate, {})
  NOI_READ_FIELD(QString, AnnulmentDecisionUser, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIProcessingResultType : public TNOIXMLReader
{
  // Index links a result to the operation of the request it belongs to; DoManageInvoice sends a
  // single operation numbered 1. Both indexes start at 0 here, but at -1 in TNOIAuditDataType.
  NOI_READ_FIELD(int, Index, 0)
  NOI_READ_FIELD(int, BatchIndex, 0)
  NOI_READ_FIELD(int, InvoiceStatus, NOIUnknownCode)
  NOI_READ_FIELD(std::shared_ptr<TNOITechnicalValidationResultTypeList>, TechnicalValidationMessages, nullptr)
  NOI_READ_FIELD(std::shared_ptr<TNOIBusinessValidationResultTypeList>, BusinessValidationMessages, nullptr)
  NOI_READ_FIELD(bool, CompressedContentIndicator, false)
  NOI_READ_FIELD(QString, OriginalRequest, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIProcessingResultTypeList : public TNOICollection<TNOIProcessingResultType>
{
public:
  TNOIProcessingResultTypeList() : TNOICollection(QStringLiteral("processingResult")) {}
};

class TNOIProcessingResultListType : public TNOIXMLReader
{
  // This reader is the wrapper element, while TNOIProcessingResultTypeList is the collection
  // inside it. The path from a status answer to one result is ProcessingResults, then
  // ProcessingResult, then the item, and both pointers on that path start null.
  NOI_READ_FIELD(std::shared_ptr<TNOIProcessingResultTypeList>, ProcessingResult, nullptr)
  NOI_READ_FIELD(QString, OriginalRequestVersion, {})
  NOI_READ_FIELD(std::shared_ptr<TNOIAnnulmentDataType>, AnnulmentData, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIQueryTransactionStatusResponseType : public TNOIBasicResponseType
{
  NOI_READ_FIELD(std::shared_ptr<TNOIProcessingResultListType>, ProcessingResults, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIQueryInvoiceCheckResponseType : public TNOIBasicResponseType
{
  // Starts false, so an answer that has not been read looks the same as a negative check.
  NOI_READ_FIELD(bool, InvoiceCheckResult, false)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

// Queried invoices

class TNOIAuditDataType : public TNOIXMLReader
{
  // Index and BatchIndex start at -1, which keeps a received 0 distinguishable from a value that
  // was not read.
  NOI_READ_FIELD(zef::TDateTime, Insdate, {})
  NOI_READ_FIELD(QString, InsCusUser, {})
  NOI_READ_FIELD(QString, Source, {})
  NOI_READ_FIELD(QString, TransactionId, {})
  NOI_READ_FIELD(int, Index, -1)
  NOI_READ_FIELD(int, BatchIndex, -1)
  NOI_READ_FIELD(QString, OriginalRequestVersion, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIInvoiceDataResultType : public TNOIXMLReader
{
  // Decoding the Base64 text is left to the user of this field. When CompressedContentIndicator is
  // true, the decoded bytes are still compressed and have to be unpacked before they can be parsed
  // as XML.
  NOI_READ_FIELD(QString, InvoiceData, {}) // Base64, as received
  NOI_READ_FIELD(std::shared_ptr<TNOIAuditDataType>, AuditData, nullptr)
  NOI_READ_FIELD(bool, CompressedContentIndicator, false)
  NOI_READ_FIELD(QString, ElectorincInvoiceHash, {})
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIQueryInvoiceDataResponseType : public TNOIBasicResponseType
{
  NOI_READ_FIELD(std::shared_ptr<TNOIInvoiceDataResultType>, InvoiceDataResult, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

// One invoice of a digest page. The code fields hold the ordinal of the invoice data
// model's texts (operation CREATE/MODIFY/STORNO, category NORMAL/SIMPLIFIED/AGGREGATE,
// payment TRANSFER/CASH/CARD/VOUCHER/OTHER, appearance PAPER/ELECTRONIC/EDI/UNKNOWN), -1
// for an unknown text.
class TNOIInvoiceDigestType : public TNOIXMLReader
{
  // The start values are ordinals too: an unread digest shows operation 0 (CREATE), category 0
  // (NORMAL) and payment 1 (CASH). PaymentMethodInvalid starts true, so PaymentMethod 1 together
  // with that flag must not be taken as a received CASH. Currency likewise starts as "HUF" before
  // anything is read.
  NOI_READ_FIELD(QString, InvoiceNumber, {})
  NOI_READ_FIELD(int, BatchIndex, 0)
  NOI_READ_FIELD(int, InvoiceOperation, 0)
  NOI_READ_FIELD(int, InvoiceCategory, 0)
  NOI_READ_FIELD(zef::TDateTime, InvoiceIssueDate, NOIUnsetDate)
  NOI_READ_FIELD(QString, SupplierTaxNumber, {})
  NOI_READ_FIELD(QString, SupplierGroupMemberTaxNumber, {})
  NOI_READ_FIELD(QString, SupplierName, {})
  NOI_READ_FIELD(QString, CustomerTaxNumber, {})
  NOI_READ_FIELD(QString, CustomerGroupMemberTaxNumber, {})
  NOI_READ_FIELD(QString, CustomerName, {})
  NOI_READ_FIELD(int, PaymentMethod, 1) // cash
  NOI_READ_FIELD(zef::TDateTime, PaymentDate, NOIUnsetDate)
  NOI_READ_FIELD(int, InvoiceAppearance, 0)
  NOI_READ_FIELD(QString, Source, {})
  NOI_READ_FIELD(zef::TDateTime, InvoiceDeliveryDate, NOIUnsetDate)
  NOI_READ_FIELD(QString, Currency, QStringLiteral("HUF"))
  NOI_READ_FIELD(zef::Currency, InvoiceNetAmount, {})
  NOI_READ_FIELD(zef::Currency, InvoiceNetAmountHUF, {})
  NOI_READ_FIELD(zef::Currency, InvoiceVatAmount, {})
  NOI_READ_FIELD(zef::Currency, InvoiceVatAmountHUF, {})
  NOI_READ_FIELD(QString, TransactionId, {})
  NOI_READ_FIELD(int, Index, 0)
  NOI_READ_FIELD(QString, OriginalInvoiceNumber, {})
  NOI_READ_FIELD(int, ModificationIndex, 0)
  NOI_READ_FIELD(zef::TDateTime, InsDate, NOIUnsetDate)
  NOI_READ_FIELD(bool, PaymentMethodInvalid, true)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIInvoiceDigestTypeList : public TNOICollection<TNOIInvoiceDigestType>
{
public:
  TNOIInvoiceDigestTypeList() : TNOICollection(QStringLiteral("invoiceDigest")) {}
};

class TNOIInvoiceDigestResultType : public TNOIXMLReader
{
  // The two numbers drive paging: while CurrentPage is below AvailablePage there is another page
  // to request. With 1 and 3, pages 2 and 3 are left; the start values 0 and 0 mean no further
  // page.
  NOI_READ_FIELD(int, CurrentPage, 0)
  NOI_READ_FIELD(int, AvailablePage, 0)
  NOI_READ_FIELD(std::shared_ptr<TNOIInvoiceDigestTypeList>, InvoiceDigest, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};

class TNOIQueryInvoiceDigestResponseType : public TNOIBasicResponseType
{
  NOI_READ_FIELD(std::shared_ptr<TNOIInvoiceDigestResultType>, InvoiceDigestResult, nullptr)
public:
  void ReadXML(xmlNode *AXMLNode) override;
};
