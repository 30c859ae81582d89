/*
 * Drives the factory-made invoice client through complete exchanges with a service started inside
 * the test, over a TLS connection checked against that service's own authority file. A test first
 * starts the service and gives it what it should answer: a sequence of statuses, stored invoices
 * and taxpayers, or a fault. It then asks the fixture for a client, which writes the service's
 * address into the shared endpoint settings, so the service has to exist before the client.
 * Answers come back as general results; the helper template validates them and narrows them to the
 * expected type, while transport failures arrive as exceptions. The settings are shared by the
 * whole process, and the fixture puts them back after each test.
 */
#include "onlineinvoice/invoicedata.h"
#include "onlineinvoice/invoicedataxml.h"
#include "onlineinvoice/noiencryption.h"
#include "onlineinvoice/noiendpoints.h"
#include "onlineinvoice/noiresponsetypes.h"
#include "onlineinvoice/noirestclientfactory.h"
#include "onlineinvoice/noivalidation.h"

#include "support/localonlineinvoiceservice.h"
#include "test_invoicedataschema.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

using orvena::test::LocalOnlineInvoiceService;

namespace {

// The accented supplier name is there for the encoding: the first test compares the bytes kept by
// the service with this text, so a wrong character set on the way would show up.
const QString kInvoiceXml = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><InvoiceData xmlns=\"http://schemas.nav.gov.hu/OSA/3.0/data\">"
    "<invoiceNumber>SZ-2024/0001</invoiceNumber><invoiceIssueDate>2024-03-05</invoiceIssueDate>"
    "<invoiceMain><invoice><invoiceHead><supplierInfo><supplierTaxNumber><taxpayerId>12345678</taxpayerId>"
    "</supplierTaxNumber><supplierName>Szállító Kft.</supplierName></supplierInfo></invoiceHead></invoice>"
    "</invoiceMain></InvoiceData>");

// A client made by the factory, pointed at the local service and trusting its authority.
class NOILocalService : public ::testing::Test
{
protected:
  // The accessors return references to shared objects, so the copies must be taken before the
  // first assignment; taken later, they would save the test's values and TearDown would restore
  // those.
  void SetUp() override
  {
    FSavedParams = NOIParams();
    FSavedEndpoints = NOIEndpoints();
    // Goes together with Client(), which fills in TestURL: the test server has to be selected for
    // that address to be the one in use.
    NOIParams().FServer = nsTest;
    NOIParams().SoftwareID = QStringLiteral("FYDPDH-VO-14538269");
    NOIParams().SoftwareName = QStringLiteral("Orvena ügyviteli rendszer");
    NOIParams().SoftwareDevName = QStringLiteral("Fejlesztő Kft.");
    NOIParams().SoftwareDevContact = QStringLiteral("dev@example.hu");
  }
  // GoogleTest runs this even when an ASSERT has ended the test body early, so a failed test
  // doesn't leave its server address behind for the next one.
  void TearDown() override
  {
    NOIParams() = FSavedParams;
    NOIEndpoints() = FSavedEndpoints;
  }
  // The endpoints are written before the factory runs, so the new client is built with this
  // service's port and authority file. A test may call it several times with other parameters;
  // each call makes a further client under the same owner, and no test deletes the pointer.
  TNOIRestClient *Client(const LocalOnlineInvoiceService &AService, TRestParams AParams = Credentials())
  {
    NOIEndpoints().TestURL = AService.BaseUrl();
    NOIEndpoints().CAFile = AService.CaFile();
    return CreateNOIRestClient(&FOwner, AParams);
  }
  // The initializer is positional: login, password, tax number, signing key, exchange key. The
  // suffix turns the service's bare tax number into its long form, so the ordinary tests log in
  // with the long form while the service knows the user by the short one.
  static TRestParams Credentials()
  {
    const LocalOnlineInvoiceService::TechnicalUser u;
    return TRestParams{u.Login, u.Password, u.TaxNumber + QStringLiteral("-2-42"), u.SignKey, u.ExchangeKey};
  }
  // Lives as long as the fixture, hence longer than the service, which is a local variable of the
  // test body. What it owns must therefore tolerate being destroyed after the service has gone.
  QObject FOwner;
  TNOIParams FSavedParams;
  TNOIEndpoints FSavedEndpoints;
};

// Uses EXPECT and not ASSERT because a fatal assertion can't be used in a function that returns a
// value. After a failure it still returns, possibly with null, so a caller that goes on to
// dereference the result should assert on it first.
template <class T>
std::shared_ptr<T> validAs(const INOIResult &AResult)
{
  TValidationRecords records;
  // The streamed text is evaluated only when the check fails. The test for an empty list is needed
  // because an answer may be refused without leaving a record to quote.
  EXPECT_TRUE(TNOIValidation::IsResponseValid(AResult, records))
      << (records.isEmpty() ? std::string() : records[0].Message.toStdString());
  // Gives null when the service answered with another type, for instance a general error in place
  // of the operation's own response.
  auto typed = std::dynamic_pointer_cast<T>(AResult);
  EXPECT_TRUE(typed);
  return typed;
}

} // namespace

TEST_F(NOILocalService, SubmitAndFollowAnInvoiceToItsEnd)
{
  LocalOnlineInvoiceService service;
  // The last three values are the pointer's tag, value and line; they reappear, in another order,
  // in the message text expected at the end of the test.
  LocalOnlineInvoiceService::ValidationMessage warning{QStringLiteral("WARN"), QStringLiteral("TAX_NUMBER_MISMATCH"),
                                                      QStringLiteral("Eltérő adószám."), true,
                                                      QStringLiteral("customerTaxNumber"), QStringLiteral("11111111"), 3};
  // Each entry holds a status, the technical messages and the business messages, and each poll
  // below moves one entry on. Three entries thus serve exactly three polls, with the warning
  // arriving only at the last.
  service.SetStatusSequence({{QStringLiteral("RECEIVED"), {}, {}},
                             {QStringLiteral("PROCESSING"), {}, {}},
                             {QStringLiteral("DONE"), {}, {warning}}});
  TNOIRestClient *client = Client(service);

  const auto token = validAs<TNOITokenExchangeResponseType>(client->TokenExchange());
  ASSERT_TRUE(token);
  EXPECT_EQ(token->ExchangeToken().size(), 33); // decrypted with the exchange key
  EXPECT_GT(token->TokenValidityTo(), token->TokenValidityFrom());

  // This call fetches a token of its own before it sends the invoice and doesn't reuse the one
  // obtained above, which is why tokenExchange stands twice in the list of operations at the end.
  const auto sent = validAs<TNOIManageInvoiceResponseType>(client->ManageInvoice(kInvoiceXml, TInvoiceOperation::ioCreate));
  ASSERT_TRUE(sent);
  EXPECT_FALSE(sent->TransactionId().isEmpty());
  // Fatal, since the next lines index the list.
  ASSERT_EQ(service.Invoices().size(), 1);
  EXPECT_EQ(service.Invoices()[0].InvoiceNumber, QStringLiteral("SZ-2024/0001"));
  // The service keeps the decoded payload, so equality here means that the XML survived the
  // encoding and decoding unchanged.
  EXPECT_EQ(QString::fromUtf8(service.Invoices()[0].Data), kInvoiceXml);

  QList<int> statuses;
  TValidationRecords messages;
  for (int poll = 0; poll < 3; ++poll) {
    const auto status =
        validAs<TNOIQueryTransactionStatusResponseType>(client->QueryTransactionStatus(sent->TransactionId(), false));
    // The first half also guards the second: a failed cast gives null, and the && stops before it
    // is dereferenced.
    ASSERT_TRUE(status && status->ProcessingResults());
    const auto item = status->ProcessingResults()->ProcessingResult()->GetItem(0);
    statuses << item->InvoiceStatus();
    // The container is null when a status brought no business messages, as in the first two polls.
    // The returned verdict is left aside here; what counts is the records gathered over all polls,
    // of which there must be exactly one.
    if (item->BusinessValidationMessages())
      TNOIValidation::IsResponseValid(item->BusinessValidationMessages(), messages);
  }
  EXPECT_EQ(statuses, (QList<int>{isReceived, isProcessing, isDone}));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].ResultCode.AsInteger(), int(brWarn));
  // The pointer's details are appended to the message as separate lines ending in CR LF, in the
  // order tag, line, value.
  EXPECT_EQ(messages[0].Message, QStringLiteral("Eltérő adószám.\r\nPointer tag: customerTaxNumber\r\n"
                                                "Pointer line: 3\r\nPointer value: 11111111"));
  // Every request had a number of its own.
  EXPECT_EQ(service.Operations(), (QList<QByteArray>{"tokenExchange", "tokenExchange", "manageInvoice",
                                                     "queryTransactionStatus", "queryTransactionStatus",
                                                     "queryTransactionStatus"}));
}

// The client sends an invoice of the model as the writer makes it, under the invoice's
// own operation; the service checks the request signature over that very payload (a hash
// of other bytes is refused), keeps the invoice and answers a transaction id that the
// status query then follows.
TEST_F(NOILocalService, AnInvoiceOfTheModelTravelsAsTheWriterMakesIt)
{
  LocalOnlineInvoiceService service;
  // A single entry, so the first status query already finds the invoice finished.
  service.SetStatusSequence({{QStringLiteral("DONE"), {}, {}}});
  TNOIRestClient *client = Client(service);

  TNOIInvoice invoice(TInvoiceCategory::icNormal);
  invoice.InvoiceOperation = TInvoiceOperation::ioModify;
  invoice.InvoiceNumber = QStringLiteral("ORV-2024/000777");
  invoice.InvoiceIssueDate = zef::EncodeDate(2024, 6, 3);
  invoice.InvoiceDeliveryDate = zef::EncodeDate(2024, 6, 3);
  // A modification has to name the invoice it changes; without this reference the document would
  // be an ordinary new invoice sent under the MODIFY operation.
  invoice.InvoiceReference()->OriginalInvoiceNumber = QStringLiteral("ORV-2024/000700");
  invoice.InvoiceReference()->ModificationIndex = 1;
  invoice.SupplierInfo().TaxNumber = QStringLiteral("12345678-2-42");
  invoice.SupplierInfo().Name = QStringLiteral("Eladó Kft.");
  // The supplier info creates the address and hands back a plain pointer for filling in; the test
  // doesn't free it. The same goes for the invoice line below.
  TNOIDetailedAddress *address = invoice.SupplierInfo().NewAddress<TNOIDetailedAddress>();
  address->PostalCode = QStringLiteral("1111");
  address->City = QStringLiteral("Budapest");
  address->StreetName = QStringLiteral("Fő");
  address->PublicPlaceCategory = QStringLiteral("utca");
  address->Number = QStringLiteral("1.");
  // With this status the test gives no customer name, tax number or address, and the schema check
  // further down confirms that the document is complete without them.
  invoice.CustomerInfo().CustomerVatStatus = TCustomerVatStatus::cvsPrivatePerson;
  TNOIInvoiceLine *line = invoice.NewInvoiceLine();
  line->LineNumber = 1;
  line->LineDescription = QStringLiteral("Árvíztűrő tükörfúrógép");
  line->Quantity = 1;
  line->UnitPrice.Set(1000);
  line->LineModificationReference()->LineNumberReference = 2;
  TNOILineAmountsNormal *amounts = line->LineAmountsNormal();
  // The line's amounts are entered, not calculated: 1 piece at 1000 is 1000 net, 27 percent of
  // that is 270, and together they make 1270 gross. The summary is left unset on purpose, as its
  // gross amount is checked after sending.
  amounts->LineVatRate().VatPercentage = 27;
  amounts->LineNetAmount.Set(1000);
  amounts->LineVatAmount.Set(270);
  amounts->LineGrossAmountNormal.Set(1270);

  const auto sent = validAs<TNOIManageInvoiceResponseType>(client->ManageInvoice(invoice));
  ASSERT_TRUE(sent);
  EXPECT_FALSE(sent->TransactionId().isEmpty());
  // Writing rebuilt the invoice's summary from its line.
  EXPECT_EQ(invoice.InvoiceSummary().InvoiceGrossAmount.Value(), zef::Currency(1270));

  ASSERT_EQ(service.Invoices().size(), 1);
  const LocalOnlineInvoiceService::Invoice kept = service.Invoices()[0];
  EXPECT_EQ(kept.Operation, QStringLiteral("MODIFY"));
  EXPECT_EQ(kept.InvoiceNumber, QStringLiteral("ORV-2024/000777"));
  EXPECT_EQ(kept.TransactionId, sent->TransactionId());
  // Writes the same model a second time and compares it with what was sent. This holds only while
  // writing is repeatable: a generated timestamp, or a change made to the model by the first
  // writing that altered the second, would break it.
  EXPECT_EQ(kept.Data, TNOIInvoiceGenerator().CreateXMLText(invoice));
  // The comparison above sets the writer against itself and can't notice a mistake made both
  // times; the schema is the independent check.
  const QStringList errors = invoicedatatest::Validator().Validate(kept.Data);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

  const auto status =
      validAs<TNOIQueryTransactionStatusResponseType>(client->QueryTransactionStatus(sent->TransactionId(), false));
  ASSERT_TRUE(status && status->ProcessingResults());
  EXPECT_EQ(status->ProcessingResults()->ProcessingResult()->GetItem(0)->InvoiceStatus(), isDone);
}

// Submission and processing fail separately: ManageInvoice still gives a valid answer with a
// transaction id, and the errors appear only in the status query. The test also covers the STORNO
// operation name.
TEST_F(NOILocalService, AbortedInvoiceCarriesItsValidationMessages)
{
  LocalOnlineInvoiceService service;
  // The first list holds the technical messages and the second the business ones. The two entries
  // differ in the flag before the pointer values: false for the technical entry, true for the
  // business entry.
  service.SetStatusSequence({{QStringLiteral("ABORTED"),
                              {{QStringLiteral("ERROR"), QStringLiteral("SCHEMA_VIOLATION"), QStringLiteral("Séma hiba"),
                                false, {}, {}, 0}},
                              {{QStringLiteral("ERROR"), QStringLiteral("INVOICE_LINE_MISSING"),
                                QStringLiteral("Hiányzó tétel"), true, {}, {}, 0}}}});
  TNOIRestClient *client = Client(service);
  const auto sent = validAs<TNOIManageInvoiceResponseType>(client->ManageInvoice(kInvoiceXml, TInvoiceOperation::ioStorno));
  ASSERT_TRUE(sent);
  EXPECT_EQ(service.Invoices()[0].Operation, QStringLiteral("STORNO"));
  const auto status =
      validAs<TNOIQueryTransactionStatusResponseType>(client->QueryTransactionStatus(sent->TransactionId(), false));
  const auto item = status->ProcessingResults()->ProcessingResult()->GetItem(0);
  EXPECT_EQ(item->InvoiceStatus(), isABorted);
  // Two lists, so that each source can be counted by itself.
  TValidationRecords technical, business;
  EXPECT_FALSE(TNOIValidation::IsResponseValid(item->TechnicalValidationMessages(), technical));
  EXPECT_FALSE(TNOIValidation::IsResponseValid(item->BusinessValidationMessages(), business));
  ASSERT_EQ(technical.size(), 1);
  EXPECT_EQ(technical[0].ErrorCode.AsString(), QStringLiteral("SCHEMA_VIOLATION"));
  ASSERT_EQ(business.size(), 1);
  // The pointer's tag and value were empty and leave no line behind, but the line number is
  // written even when it is 0.
  EXPECT_EQ(business[0].Message, QStringLiteral("Hiányzó tétel\r\nPointer line: 0"));
}

// Queries data put straight into the service, without any submission before it. Each kind of query
// is tried both with a match and without one, except the last, which fetches the payload itself.
TEST_F(NOILocalService, TaxpayerAndInvoiceQueries)
{
  LocalOnlineInvoiceService service;
  // Positional again: full name, short name, kind of taxpayer, then postal code, city, street,
  // kind of street and house number. No country is given, although the answer below carries HU.
  service.AddTaxpayer(QStringLiteral("87654321"),
                      {QStringLiteral("Vevő Zártkörűen Működő Részvénytársaság"), QStringLiteral("Vevő Zrt."),
                       QStringLiteral("ORGANIZATION"), QStringLiteral("1111"), QStringLiteral("Budapest"),
                       QStringLiteral("Fő"), QStringLiteral("utca"), QStringLiteral("1.")});
  LocalOnlineInvoiceService::Invoice inbound;
  inbound.InvoiceNumber = QStringLiteral("BE-77");
  inbound.Direction = QStringLiteral("INBOUND");
  inbound.SupplierTaxNumber = QStringLiteral("87654321");
  inbound.SupplierName = QStringLiteral("Vevő Zrt.");
  inbound.IssueDate = QDate(2024, 3, 10);
  inbound.Currency = QStringLiteral("EUR");
  inbound.NetAmount = QStringLiteral("100.50");
  inbound.Data = "<InvoiceData><invoiceNumber>BE-77</invoiceNumber></InvoiceData>";
  service.AddInvoice(inbound);
  TNOIRestClient *client = Client(service);

  // The taxpayer was stored under eight digits, and the long form must find it all the same.
  const auto known = validAs<TNOIQueryTaxpayerResponseType>(client->QueryTaxPayer(QStringLiteral("87654321-2-41")));
  ASSERT_TRUE(known && known->TaxpayerData());
  EXPECT_TRUE(known->TaxpayerValidity());
  EXPECT_EQ(known->TaxpayerData()->TaxpayerShortName(), QStringLiteral("Vevő Zrt."));
  const auto address = known->TaxpayerData()->AndressList()->GetItem(0)->TaxpayerAddress();
  EXPECT_EQ(address->CountryCode(), QStringLiteral("HU")); // read by local name under another prefix
  EXPECT_EQ(address->City(), QStringLiteral("Budapest"));
  // An unknown number isn't an error: the answer passes validation, says that the number is not
  // valid and carries no taxpayer data.
  const auto unknown = validAs<TNOIQueryTaxpayerResponseType>(client->QueryTaxPayer(QStringLiteral("11112222")));
  EXPECT_FALSE(unknown->TaxpayerValidity());
  EXPECT_EQ(unknown->TaxpayerData(), nullptr);

  EXPECT_TRUE(validAs<TNOIQueryInvoiceCheckResponseType>(
                  client->QueryInvoiceCheck(QStringLiteral("BE-77"), TInvoiceDirection::idInBound,
                                            QStringLiteral("87654321")))
                  ->InvoiceCheckResult());
  // The invoice number is the same as before; it was stored as inbound, so a search among outbound
  // invoices must not find it.
  EXPECT_FALSE(validAs<TNOIQueryInvoiceCheckResponseType>(
                   client->QueryInvoiceCheck(QStringLiteral("BE-77"), TInvoiceDirection::idOutbound, QString()))
                   ->InvoiceCheckResult());

  // The stored issue date, 10 March, lies within the range of 1 to 31 March; the April query
  // further down is the counterpart without a hit.
  const auto digest = validAs<TNOIQueryInvoiceDigestResponseType>(
      client->QueryInvoiceDigest(TNOIQueryInvoiceDigestOperationType::optIssueDate, zef::EncodeDate(2024, 3, 1),
                                 zef::EncodeDate(2024, 3, 31), TInvoiceDirection::idInBound, 1));
  ASSERT_TRUE(digest && digest->InvoiceDigestResult() && digest->InvoiceDigestResult()->InvoiceDigest());
  const auto first = digest->InvoiceDigestResult()->InvoiceDigest()->GetItem(0);
  EXPECT_EQ(first->InvoiceNumber(), QStringLiteral("BE-77"));
  // The raw value counts ten-thousandths: 100.50 times 10000 is 1005000.
  EXPECT_EQ(first->InvoiceNetAmount(), zef::Currency::FromRaw(1005000));
  EXPECT_EQ(first->InvoiceNetAmountHUF(), zef::Currency()); // EUR without its HUF twin
  const auto outside = validAs<TNOIQueryInvoiceDigestResponseType>(
      client->QueryInvoiceDigest(TNOIQueryInvoiceDigestOperationType::optIssueDate, zef::EncodeDate(2024, 4, 1),
                                 zef::EncodeDate(2024, 4, 30), TInvoiceDirection::idInBound, 1));
  // With no hits the result object is still there and only its list is null, so callers have to
  // test the list before asking for its first item.
  EXPECT_EQ(outside->InvoiceDigestResult()->InvoiceDigest(), nullptr);

  const auto data = validAs<TNOIQueryInvoiceDataResponseType>(
      client->QueryInvoiceData(QStringLiteral("BE-77"), 0, TInvoiceDirection::idInBound, QStringLiteral("87654321")));
  ASSERT_TRUE(data && data->InvoiceDataResult());
  // The client hands over the payload still in Base64; decoding it is up to the caller.
  EXPECT_EQ(TNOIEncryption::Base64Decode(data->InvoiceDataResult()->InvoiceData()), QString::fromUtf8(inbound.Data));
  EXPECT_EQ(data->InvoiceDataResult()->AuditData()->Source(), QStringLiteral("MGM"));
}

// These refusals come back as ordinary results that fail validation, although the HTTP status is
// 401 or 400; no exception is expected for them.
TEST_F(NOILocalService, WrongCredentialsAreRefusedAsTheServiceDoes)
{
  LocalOnlineInvoiceService service;
  struct Case
  {
    std::function<void(TRestParams &)> Spoil;
    const char *ErrorCode;
    int Status;
  };
  // A wrong password, login or tax number gives the same error code. Only the last case has a
  // correct user and a bad signature, hence the other code and status.
  const Case cases[] = {
      {[](TRestParams &p) { p.UserPassword += QLatin1Char('x'); }, "INVALID_SECURITY_USER", 401},
      {[](TRestParams &p) { p.UserName = QStringLiteral("masik"); }, "INVALID_SECURITY_USER", 401},
      {[](TRestParams &p) { p.UserTAXNumber = QStringLiteral("99999999"); }, "INVALID_SECURITY_USER", 401},
      {[](TRestParams &p) { p.UserSignKey += QLatin1Char('x'); }, "INVALID_REQUEST_SIGNATURE", 400},
  };
  for (const Case &c : cases) {
    // A new copy for each case, so that exactly one value is wrong at a time.
    TRestParams p = Credentials();
    c.Spoil(p);
    TNOIRestClient *client = Client(service, p);
    TValidationRecords records;
    EXPECT_FALSE(TNOIValidation::IsResponseValid(client->QueryTaxPayer(QStringLiteral("87654321")), records));
    ASSERT_FALSE(records.isEmpty()) << c.ErrorCode;
    EXPECT_EQ(records[0].ValidationType, TValidationType::vaGeneralError);
    EXPECT_EQ(records[0].ErrorCode.AsString(), QString::fromLatin1(c.ErrorCode));
    EXPECT_EQ(client->LastResponseCode(), c.Status);
  }
  // A wrong exchange key: the token cannot be decrypted, so no invoice is sent.
  TRestParams p = Credentials();
  // Still 16 characters, as long as the key used in the client tests, so it is the value and not
  // the length that is wrong.
  p.UserExchangeKey = QStringLiteral("0000000000000000");
  EXPECT_ANY_THROW(Client(service, p)->ManageInvoice(kInvoiceXml, TInvoiceOperation::ioCreate));
  EXPECT_TRUE(service.Invoices().isEmpty());
}

// One client goes through all the faults in turn, so the test also shows that it stays usable
// after a failed request.
TEST_F(NOILocalService, TransportFaultsGiveTheirExceptionsAndTexts)
{
  LocalOnlineInvoiceService service;
  TNOIRestClient *client = Client(service);
  client->SetReadTimeout(2000);

  service.SetFault("queryTaxpayer", LocalOnlineInvoiceService::Fault::NotFound);
  try {
    client->QueryTaxPayer(QStringLiteral("87654321"));
    // Reached only if nothing was thrown. It marks the test as failed but lets the remaining
    // faults run; an exception of another type would leave the test body and fail it too.
    ADD_FAILURE();
  } catch (const ENOIRestHttpException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Not Found")));
    EXPECT_EQ(client->LastResponseCode(), 404);
  }

  service.SetFault("queryTaxpayer", LocalOnlineInvoiceService::Fault::GatewayTimeout);
  try {
    client->QueryTaxPayer(QStringLiteral("87654321"));
    ADD_FAILURE();
  } catch (const ENOIReadTimeout &e) {
    // A gateway's 504 is reported with the same exception type as the client's own time-out, so
    // callers can treat both as a missing answer.
    EXPECT_EQ(e.Message(), QStringLiteral("504 Gateway timeout Error"));
  }

  service.SetFault("queryTaxpayer", LocalOnlineInvoiceService::Fault::ResetConnection);
  try {
    client->QueryTaxPayer(QStringLiteral("87654321"));
    ADD_FAILURE();
  } catch (const ENOISocketError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A NAV eluitasította (bontotta) a kapcsolatot (socket error 10054)"));
    // No HTTP answer arrived, so the status is -1 and not the 504 of the request before.
    EXPECT_EQ(client->LastResponseCode(), -1);
  }

  service.SetFault("queryTaxpayer", LocalOnlineInvoiceService::Fault::GeneralException);
  // A general exception sent by the service is a result to be read, not an exception to be caught.
  const auto general = std::dynamic_pointer_cast<TNOIGeneralExceptionResponse>(client->QueryTaxPayer(QStringLiteral("1")));
  ASSERT_TRUE(general);
  EXPECT_EQ(general->ErrorCode(), QStringLiteral("OPERATION_FAILED"));

  service.SetFault("queryTaxpayer", LocalOnlineInvoiceService::Fault::EmptyOk);
  // An empty body with a good status isn't thrown either: the client returns a result object
  // holding the error's text.
  const auto missing = std::dynamic_pointer_cast<TNOIException>(client->QueryTaxPayer(QStringLiteral("1")));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Message(), QStringLiteral("Hiányó response tag: QueryTaxpayerResponse"));

  // A slow answer: the read time-out ends the wait.
  service.SetFault("queryTaxpayer", LocalOnlineInvoiceService::Fault::NeverAnswer);
  // Short, to keep the test quick; the same number must appear in the message below.
  client->SetReadTimeout(300);
  QElapsedTimer timer;
  timer.start();
  try {
    client->QueryTaxPayer(QStringLiteral("87654321"));
    ADD_FAILURE();
  } catch (const ENOIReadTimeout &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("A NAV nem válaszolt 300 ms alatt."))) << qPrintable(e.Message());
  }
  // Far above the 300 ms limit, to leave room for a slow machine while still catching a wait that
  // ignores the limit.
  EXPECT_LT(timer.elapsed(), 5000);
}

// TokenExchange blocks the calling thread until it ends, so the cancellation has to come from a
// second one.
TEST_F(NOILocalService, CancelEndsAWaitingRequest)
{
  LocalOnlineInvoiceService service;
  service.SetFault("tokenExchange", LocalOnlineInvoiceService::Fault::NeverAnswer);
  TNOIRestClient *client = Client(service);
  // Longer than the ten seconds allowed at the end, so a pass means that the cancellation ended
  // the wait and not the time-out.
  client->SetReadTimeout(60000);
  std::thread canceller([&] {
    // Once the request is being served (and waits for an answer that never comes).
    EXPECT_TRUE(service.WaitForRequests(1, 10000));
    client->CancelOperation();
  });
  QElapsedTimer timer;
  timer.start();
  EXPECT_THROW(client->TokenExchange(), ENOIOperationCancelled);
  // Has to be reached before the thread object goes out of scope, since destroying a joinable
  // std::thread terminates the program. EXPECT_THROW doesn't leave the function when it fails, so
  // the join takes place in that case as well.
  canceller.join();
  EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(NOILocalService, UntrustedCertificateFailsTheRequest)
{
  // With false the service shows a certificate that the authority file given to the client doesn't
  // vouch for.
  LocalOnlineInvoiceService service(false);
  TNOIRestClient *client = Client(service);
  try {
    client->TokenExchange();
    ADD_FAILURE();
  } catch (const ENOITlsError &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("A NAV kiszolgáló tanúsítványa nem ellenőrizhető.")));
  }
  // The connection fails during the TLS handshake, before any HTTP status could exist.
  EXPECT_EQ(client->LastResponseCode(), -1);
}
