#pragma once
// Readers of queried invoice data, one per published schema version, and the registry
// that picks one by version. A reader turns the decoded invoice data XML into the
// version-independent model.

#include "importinvoice.h"
#include "preloadparams.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TNOIXMLDocument;
typedef struct _xmlNode xmlNode;

class TCustomInvoiceReader;
using TInvoiceReaderClass = std::function<std::unique_ptr<TCustomInvoiceReader>()>;

class TCustomInvoiceReader
{
public:
  TCustomInvoiceReader() = default;
  virtual ~TCustomInvoiceReader() = default;
  TCustomInvoiceReader(const TCustomInvoiceReader &) = delete;
  TCustomInvoiceReader &operator=(const TCustomInvoiceReader &) = delete;

  // Adds or replaces the reader of a version. The three built-in readers are there
  // from the first use of the registry on.
  static void RegisterReader(TNOIVersion AVersion, TInvoiceReaderClass AReaderClass);
  // Null when no reader is registered for the version.
  static std::unique_ptr<TCustomInvoiceReader> CreateReader(TNOIVersion AVersion);

  // Sets the invoice's NOVersion (the line setters depend on it), then reads.
  void Read(TImportInvoice *AInvoice, const TNOIXMLDocument *AXMLDocument);

  const TNOIXMLDocument *XMLDocument() const { return FXMLDocument; }
  TImportInvoice *Invoice() const { return FInvoice; }
  TNOIVersion Version() const { return FVersion; }

protected:
  virtual void DoRead() = 0;

  // Values below a node by a "\"-separated path; a missing element gives the empty text.
  QString GetStr(xmlNode *AParent, const QString &APath) const;
  zef::TDateTime GetDate(xmlNode *AParent, const QString &APath) const;  // unset date when it does not parse
  zef::Currency GetCurr(xmlNode *AParent, const QString &APath) const;   // 0 when it does not parse
  bool GetBool(xmlNode *AParent, const QString &APath) const;            // EConvertError for a bad text
  int GetInt(xmlNode *AParent, const QString &APath) const;              // EConvertError for a bad text
  xmlNode *Find(xmlNode *AParent, const QString &APath) const;

  // Schemas 2.0 and 3.0: reads the number and issue date of "InvoiceData" and gives the
  // "invoice" element to read: the only one, or the one of the invoice's batch index
  // (null when no batch member has it).
  xmlNode *InvoiceDataInvoice();
  // The 2.0 and 3.0 completion of a normal line's amounts.
  void CompleteNormalAmounts(TImportInvoiceLine &ALine) const;

  // Parts shared by the versions.
  void ReadReference(xmlNode *AReference);
  // The detail (1.x "invoiceData", later "invoiceDetail") of the head.
  void ReadHeaderDetail(xmlNode *ADetail, bool ACashPaymentDate);
  void ReadPartnerName(xmlNode *AInfo, const QString &APrefix, TImportInvoicePartner &APartner);
  void ReadTaxNumbers(xmlNode *AInfo, const QString &ATaxNumberPath, const QString &AGroupPath,
                      TImportInvoicePartner &APartner);
  void ReadAddress(xmlNode *AAddressParent, TImportInvoicePartner &APartner);
  // The common head of a line; the line is appended by ReadLines.
  void ReadLineCommon(xmlNode *ALineNode, TImportInvoiceLine &ALine);
  // The rate block's flags and codes as 1.x and 2.0 write them.
  void ReadVatRateTexts(xmlNode *ARate, TImportInvoiceLine &ALine);
  void ReadLines(xmlNode *ALines, const QString &AOnlyName,
                 const std::function<void(xmlNode *, TImportInvoiceLine &)> &AReadLine);
  // "vatPercentage" 0.27 as 27, a half to the even neighbour.
  static int PercentOf(zef::Currency ARate);
  static zef::Currency Whole(long double AValue);
  zef::Currency ToDecimals(long double AValue) const;

private:
  TImportInvoice *FInvoice = nullptr;
  const TNOIXMLDocument *FXMLDocument = nullptr;
  TNOIVersion FVersion = TNOIVersion::nv1;
};

// The text after "OSA/" up to the next "/" in the namespace of the document's top
// element ("3.0"); empty when there is none.
QString NOIVersionTextOfDocument(const TNOIXMLDocument *AXMLDocument);
// The versions the readers know: "1.0", "1.1" … for 1.x, "2.0", "3.0".
std::optional<TNOIVersion> NOIKnownVersion(const QString &AVersionText);

// Reads one invoice's data with the reader of its schema version. A version the
// program does not know, or one without a reader, leaves the invoice unread and adds an
// error row naming the version; a failure while reading adds the exception's row.
bool NOIReadImportInvoice(TImportInvoice &AInvoice, const TNOIXMLDocument &AXMLDocument,
                          std::vector<TNOIErrorRecord> &AErrors);
