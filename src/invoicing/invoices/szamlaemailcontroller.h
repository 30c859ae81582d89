#pragma once
// E-mail of invoices: one e-mail per invoice to the partner's address, the invoice's print
// image as the PDF "Számla <number>.pdf" made from its layout's template, the body merged
// from the firm's invoice e-mail template; every successful sending stores its time in
// SZAMLA_EMAIL (the invoice lists show it) and sends "SZAMLAK".
#include "emailcontroller.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <functional>

namespace zef {
class TzefDatabaseController;
}

struct TInvoiceData
{
  int SZAMLA_ID = 0;
  QString SZAMLASZAM;
  zef::TDateTime SZ_KELTE, SZ_FIZHAT;
  zef::Currency FIZETENDO;
  QString PARTNERNEV;
  QString RECIPIENTS;
  QString DEVIZANEM;
  zef::Variant LNG1, LNG2;
  QString CEGBANKSZAMLA;
  QString REPORTNAME;
  // Filled and changed in code.
  QString Subject, Template, BCCAddresses, CCAddresses;
};

class TSzamlaEmailController : public TCustomEmailController
{
public:
  // AController: the connection the invoices, their reports and the results use (null:
  // the program's main one).
  explicit TSzamlaEmailController(QList<int> AKeys, zef::TzefDatabaseController *AController = nullptr);

  std::unique_ptr<zef::TzefMemTable> CreateMergeFields() override;
  void FillMergeData(int i, zef::TzefDataSet &ADataSet) override;
  void GetAttachment(int i, int j, QByteArray &ABytes) override;
  void SaveResults(const std::vector<TEmailLogRecord> &ALog) override;
  void Prepare() override;
  int GetCount() const override { return int(FInvoices.size()); }
  QString GetRecipients(int i) const override { return FInvoices.at(i).RECIPIENTS; }
  QString GetCCAddresses(int i) const override { return FInvoices.at(i).CCAddresses; }
  QString GetBCCAddresses(int i) const override { return FInvoices.at(i).BCCAddresses; }
  QString GetSubject(int i) const override { return FInvoices.at(i).Subject; }
  int GetAttachmentCount(int) const override { return 1; }
  QString GetAttachmentName(int i, int j) const override;
  QString GetTemplate(int i) const override { return FInvoices.at(i).Template; }
  QString GetInfo(int i) const override { return FInvoices.at(i).SZAMLASZAM; }
  QString GetCommonTemplate() const override { return FCommonTemplate; }
  QString GetCaption() const override { return QStringLiteral("Számlák küldése e-mailben"); }
  void SetRecipients(int i, const QString &AValue) override { FInvoices[i].RECIPIENTS = AValue; }
  void SetCCAddresses(int i, const QString &AValue) override { FInvoices[i].CCAddresses = AValue; }
  void SetBCCAddresses(int i, const QString &AValue) override { FInvoices[i].BCCAddresses = AValue; }
  void SetSubject(int i, const QString &AValue) override { FInvoices[i].Subject = AValue; }
  void SetTemplate(int i, const QString &AValue) override { FInvoices[i].Template = AValue; }

  const std::vector<TInvoiceData> &Invoices() const { return FInvoices; }

  // The payable text: the amount with thousands grouped and two decimals, then the
  // currency code.
  static QString FizetendoText(const TInvoiceData &AInvoice);
  // The keys as the statement takes them: chunks of at most ASize, in the order given.
  static QList<QList<int>> KeyChunks(const QList<int> &AKeys, int ASize = 20);
  // The statement for one chunk.
  static QString InvoiceSQL(const QList<int> &AChunk);

  // A change event after the results were stored; by default the main data module's.
  std::function<void(const QString &)> OnSendEvent;

private:
  void LoadInvoices();
  zef::TzefDatabaseController *FController;
  std::vector<TInvoiceData> FInvoices;
  QString FCommonTemplate;
};

// Makes the invoice controller for invoice keys (SZAMLA_ID).
std::shared_ptr<IEmailController> CreateSzamlaEmailController(const QList<int> &AKeys);

// The one entry point of invoice e-mail (single and group send): the controller for the
// keys and its e-mail window. True when the window closed with every e-mail sent.
bool SendSzamlakEmail(const QList<int> &AKeys);
