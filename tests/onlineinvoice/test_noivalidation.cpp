/*
 * Checks how XML answers of the online invoice service are read, judged valid or turned into
 * records, and how credentials and clients are prepared. readAnswer parses a literal text and
 * hands its root element to a reader class, so the reader tests need no server. The validation
 * test passes such readers on to TNOIValidation::IsResponseValid and inspects the records it
 * fills. The last two tests leave XML aside and cover TRestParams with its cache, then
 * CreateNOIRestClient. The client test changes the shared NOIParams and NOIEndpoints, so it has to
 * put them back before it ends.
 */
#include "onlineinvoice/noiendpoints.h"
#include "onlineinvoice/noiresponsetypes.h"
#include "onlineinvoice/noirestclientfactory.h"
#include "onlineinvoice/noirestparamscache.h"
#include "onlineinvoice/noivalidation.h"

#include <QTimeZone>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <thread>

namespace {

// Reads one answer element with the reader of the given class.
template <class T>
std::shared_ptr<T> readAnswer(const QByteArray &AXml)
{
  // The document is freed when this function returns, while the tests use the reader afterwards. A
  // reader must therefore copy what it needs and keep no pointer into the tree.
  std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> doc(xmlReadMemory(AXml.constData(), int(AXml.size()), "a.xml", nullptr, 0),
                                                  xmlFreeDoc);
  // ASSERT_TRUE returns without a value, which a function returning a reader cannot do. Malformed
  // XML is therefore recorded as a failure and execution goes on.
  EXPECT_TRUE(doc);
  auto reader = std::make_shared<T>();
  reader->ReadXML(xmlDocGetRootElement(doc.get()));
  return reader;
}

// The prefix is deliberate test data: the other answers here use bare names, so the readers have
// to match elements by local name, whatever prefix they carry.
const QByteArray kResultOk = "<c:result xmlns:c=\"urn:c\"><c:funcCode>OK</c:funcCode></c:result>";

QByteArray technical(const char *ACode, const char *AError, const char *AMessage)
{
  // Starting from a QByteArray makes each + a concatenation, since two plain char pointers cannot
  // be added. The arguments go in unescaped, so they must not contain XML markup characters.
  return QByteArray("<technicalValidationMessages><validationResultCode>") + ACode +
         "</validationResultCode><validationErrorCode>" + AError + "</validationErrorCode><message>" + AMessage +
         "</message></technicalValidationMessages>";
}

} // namespace

TEST(NOIReaders, GeneralErrorListsKeepDocumentOrderAndAbsentListIsNothing)
{
  // The messages are repeated siblings with no wrapper element, and a foreign element stands
  // between the first two. The reader has to skip it and still gather all three in order.
  const auto three = readAnswer<TNOIGeneralErrorResponse>(
      "<GeneralErrorResponse><result><funcCode>ERROR</funcCode><errorCode>SCHEMA_VIOLATION</errorCode>"
      "<message>m</message></result>" +
      technical("CRITICAL", "A", "első") + "<other/>" + technical("ERROR", "B", "második") +
      technical("BOGUS", "C", "harmadik") + "</GeneralErrorResponse>");
  // A fatal check, because the lines below dereference the list.
  ASSERT_TRUE(three->TechnicalValidationMessages());
  ASSERT_EQ(three->TechnicalValidationMessages()->Count(), 3);
  EXPECT_EQ(three->TechnicalValidationMessages()->GetItem(0)->ValidationErrorCode(), QStringLiteral("A"));
  EXPECT_EQ(three->TechnicalValidationMessages()->GetItem(1)->ValidationResultCode(), trError);
  // An unknown code such as BOGUS becomes -1; the message stays in the list and nothing is thrown.
  EXPECT_EQ(three->TechnicalValidationMessages()->GetItem(2)->ValidationResultCode(), -1);

  // Without such elements the list is a null pointer rather than an empty list, so callers must
  // test it before asking for Count.
  const auto none = readAnswer<TNOIGeneralErrorResponse>("<GeneralErrorResponse>" + kResultOk + "</GeneralErrorResponse>");
  EXPECT_EQ(none->TechnicalValidationMessages(), nullptr);
  EXPECT_EQ(none->Result()->FuncCode(), fcOk);
}

TEST(NOIReaders, DigestDefaultsHufTwinsAndPaymentMethod)
{
  // Left without its closing tag so that each case can append its own children and then close the
  // element. It has no currency, payment method or HUF amounts, which lets the cases show the
  // defaults.
  const QByteArray base = "<invoiceDigest><invoiceNumber>SZ-1</invoiceNumber><invoiceIssueDate>2024-02-01"
                          "</invoiceIssueDate><insDate>2024-02-02T10:00:00.000Z</insDate>"
                          "<invoiceNetAmount>1234.5</invoiceNetAmount><invoiceVatAmount>333.32</invoiceVatAmount>";
  const auto eur = readAnswer<TNOIInvoiceDigestType>(base + "<currency>EUR</currency></invoiceDigest>");
  // Raw currency values count ten-thousandths: 1234.5 * 10000 = 12345000.
  EXPECT_EQ(eur->InvoiceNetAmount(), zef::Currency::FromRaw(12345000));
  // With a foreign currency and no HUF amount in the answer, the HUF twin stays zero; the EUR
  // figure is not copied into it.
  EXPECT_EQ(eur->InvoiceNetAmountHUF(), zef::Currency());
  EXPECT_EQ(eur->PaymentMethod(), 1); // cash until told otherwise
  // The value 1 alone cannot tell a real cash payment from a missing element; this flag does.
  EXPECT_TRUE(eur->PaymentMethodInvalid());
  EXPECT_EQ(eur->PaymentDate().Value(), NOIUnsetDate.Value());
  EXPECT_EQ(eur->InvoiceIssueDate(), zef::EncodeDate(2024, 2, 1));
  // The zone designator is honoured: the instant is kept, shown in local time.
  EXPECT_EQ(eur->InsDate(),
            zef::TDateTime::FromQDateTime(QDateTime(QDate(2024, 2, 2), QTime(10, 0), QTimeZone::utc()).toLocalTime()));

  // No currency is given, so HUF is assumed and the missing HUF twins take over the plain amounts:
  // 333.32 becomes raw 3333200. The lower-case "storno" is still recognised, as 2.
  const auto huf = readAnswer<TNOIInvoiceDigestType>(base + "<paymentMethod>TRANSFER</paymentMethod><invoiceOperation>"
                                                            "storno</invoiceOperation></invoiceDigest>");
  EXPECT_EQ(huf->Currency(), QStringLiteral("HUF"));
  EXPECT_EQ(huf->InvoiceNetAmountHUF(), huf->InvoiceNetAmount());
  EXPECT_EQ(huf->InvoiceVatAmountHUF(), zef::Currency::FromRaw(3333200));
  EXPECT_EQ(huf->PaymentMethod(), 0);
  EXPECT_FALSE(huf->PaymentMethodInvalid());
  EXPECT_EQ(huf->InvoiceOperation(), 2);

  // A required child missing, an amount that is not a number.
  try {
    // invoiceNumber is absent here too, yet the error names invoiceIssueDate. The message text is
    // part of the check, hence try and catch instead of EXPECT_THROW.
    readAnswer<TNOIInvoiceDigestType>("<invoiceDigest><insDate>2024-02-02T10:00:00Z</insDate></invoiceDigest>");
    ADD_FAILURE();
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A node \"invoiceIssueDate\" nem található!"));
  }
  // A decimal comma is rejected rather than read as 12 or 125. The HUF twin is parsed when
  // present, even though the currency defaults to HUF here.
  EXPECT_THROW(readAnswer<TNOIInvoiceDigestType>(base + "<invoiceVatAmountHUF>12,5</invoiceVatAmountHUF></invoiceDigest>"),
               zef::EConvertError);
}

TEST(NOIReaders, BooleansProcessingResultsAndTokens)
{
  // An absent Boolean is false rather than a conversion error; a bad one still fails.
  EXPECT_FALSE(readAnswer<TNOIQueryInvoiceCheckResponseType>("<R>" + kResultOk + "</R>")->InvoiceCheckResult());
  // Upper-case TRUE is accepted as well.
  EXPECT_TRUE(readAnswer<TNOIQueryInvoiceCheckResponseType>("<R><invoiceCheckResult>TRUE</invoiceCheckResult></R>")
                  ->InvoiceCheckResult());
  EXPECT_THROW(readAnswer<TNOIQueryTaxpayerResponseType>("<R><taxpayerValidity>igen</taxpayerValidity></R>"),
               zef::EConvertError);

  // originalRequestVersion sits inside the same wrapper as the results, so the count of 2 below
  // also shows that it is not taken for a result.
  const auto status = readAnswer<TNOIQueryTransactionStatusResponseType>(
      "<R><processingResults><processingResult><index>1</index><invoiceStatus>done</invoiceStatus>"
      "<businessValidationMessages><validationResultCode>WARN</validationResultCode><message>w</message>"
      "</businessValidationMessages></processingResult><processingResult><index>2</index><invoiceStatus>unknown"
      "</invoiceStatus></processingResult><originalRequestVersion>3.0</originalRequestVersion></processingResults></R>");
  ASSERT_TRUE(status->ProcessingResults());
  const auto &list = status->ProcessingResults()->ProcessingResult();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetItem(0)->InvoiceStatus(), isDone);
  EXPECT_EQ(list->GetItem(1)->InvoiceStatus(), -1);
  // The first result has a message without a pointer element, the second has no messages at all;
  // both absences are read as null pointers.
  EXPECT_EQ(list->GetItem(0)->BusinessValidationMessages()->GetItem(0)->Pointer(), nullptr);
  EXPECT_EQ(list->GetItem(1)->BusinessValidationMessages(), nullptr);
  EXPECT_FALSE(list->GetItem(0)->CompressedContentIndicator());

  const auto token = readAnswer<TNOITokenExchangeResponseType>("<R><encodedExchangeToken></encodedExchangeToken></R>");
  EXPECT_TRUE(token->ExchangeToken().isEmpty());
}

// The same records variable goes through all the calls. The sizes expected after each one (0, 3,
// 3, 1) hold only if IsResponseValid starts from an empty list instead of appending.
TEST(NOIValidation, RecordsOfEveryResultKind)
{
  TValidationRecords records;
  // An OK answer is valid.
  EXPECT_TRUE(TNOIValidation::IsResponseValid(
      readAnswer<TNOIManageInvoiceResponseType>("<R>" + kResultOk + "<transactionId>T</transactionId></R>"), records));
  EXPECT_TRUE(records.isEmpty());

  // A general error with ERROR and two technical messages: the general error first.
  const auto general = readAnswer<TNOIGeneralErrorResponse>(
      "<G><result><funcCode>ERROR</funcCode><errorCode>INVALID_SECURITY_USER</errorCode><message>Helytelen!</message>"
      "</result>" +
      technical("CRITICAL", "X1", "egy") + technical("ERROR", "X2", "kettő") + "</G>");
  EXPECT_FALSE(TNOIValidation::IsResponseValid(general, records));
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records[0].ValidationType, TValidationType::vaGeneralError);
  // The general error carries no severity, so its ResultCode is null; the technical records after
  // it have one. Index 2 is thus the second technical message, whose ERROR is stored as 1.
  EXPECT_TRUE(records[0].ResultCode.IsNull());
  EXPECT_EQ(records[0].ErrorCode.AsString(), QStringLiteral("INVALID_SECURITY_USER"));
  EXPECT_EQ(records[2].ValidationType, TValidationType::vaTechnical);
  EXPECT_EQ(records[2].ResultCode.AsInteger(), 1);
  EXPECT_EQ(records[2].Message, QStringLiteral("kettő"));

  // Business messages with their pointer lines; an unknown code is 255.
  const auto business = readAnswer<TNOIBusinessValidationResultTypeList>(
      "<P><businessValidationMessages><validationResultCode>ERROR</validationResultCode><validationErrorCode>"
      "INVOICE_NUMBER_NOT_UNIQUE</validationErrorCode><message>Már létezik.</message><pointer><tag>invoiceNumber</tag>"
      "<line>12</line></pointer></businessValidationMessages><businessValidationMessages><validationResultCode>NEW"
      "</validationResultCode><message>m</message><pointer><value>7</value><line></line></pointer>"
      "</businessValidationMessages><businessValidationMessages><validationResultCode>INFO</validationResultCode>"
      "<message>nincs mutató</message></businessValidationMessages></P>");
  EXPECT_FALSE(TNOIValidation::IsResponseValid(business, records));
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records[0].Message, QStringLiteral("Már létezik.\r\nPointer tag: invoiceNumber\r\nPointer line: 12"));
  // The lines come in the fixed order tag, line, value, although this answer has value before
  // line. A missing tag adds no line at all, while an empty line element counts as 0.
  EXPECT_EQ(records[1].Message, QStringLiteral("m\r\nPointer line: 0\r\nPointer value: 7"));
  // The record holds 255 for an unknown code, where the technical message reader above gives -1.
  EXPECT_EQ(records[1].ResultCode.AsInteger(), 255);
  EXPECT_EQ(records[2].Message, QStringLiteral("nincs mutató"));
  EXPECT_EQ(records[2].ResultCode.AsInteger(), int(brInfo));

  // An exception result, a general exception, an answer with ERROR, an answer without
  // its result element.
  EXPECT_FALSE(TNOIValidation::IsResponseValid(CreateExceptionResult(QStringLiteral("ENOResponseException"),
                                                                     QStringLiteral("Hiányzó response tag")),
                                               records));
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].ValidationType, TValidationType::vaException);
  EXPECT_EQ(records[0].ErrorCode.AsString(), QStringLiteral("ENOResponseException"));

  // This kind of answer has funcCode directly under its root, without a result element.
  EXPECT_TRUE(TNOIValidation::IsResponseValid(
      readAnswer<TNOIGeneralExceptionResponse>("<E><funcCode>OK</funcCode></E>"), records));
  EXPECT_FALSE(TNOIValidation::IsResponseValid(
      readAnswer<TNOIGeneralExceptionResponse>("<E><funcCode>ERROR</funcCode><message>x</message></E>"), records));
  EXPECT_EQ(records[0].ValidationType, TValidationType::vaGeneralError);

  EXPECT_FALSE(TNOIValidation::IsResponseValid(
      readAnswer<TNOIQueryTaxpayerResponseType>("<R><result><funcCode>ERROR</funcCode><message>baj</message></result></R>"),
      records));
  ASSERT_EQ(records.size(), 1);
  // An ordinary answer whose result says ERROR is recorded as vaException, unlike the two general
  // kinds above, which give vaGeneralError. Its ErrorCode is null because the answer has no
  // errorCode element.
  EXPECT_EQ(records[0].ValidationType, TValidationType::vaException);
  EXPECT_TRUE(records[0].ErrorCode.IsNull());

  // A missing result element counts as a failure with a record of its own, so an empty answer
  // cannot pass for success.
  EXPECT_FALSE(TNOIValidation::IsResponseValid(readAnswer<TNOIQueryTaxpayerResponseType>("<R/>"), records));
  EXPECT_EQ(records.size(), 1);
}

TEST(NOICredentials, EmptinessCompletenessStatusesAndCache)
{
  TRestParams p{QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("12345678-2-42"), QStringLiteral("  \t"),
                QStringLiteral("k")};
  // Starts non-empty so that the check below proves IsValid clears the text on success.
  QString error = QStringLiteral("x");
  EXPECT_TRUE(p.IsEmpty());  // the blank sign key counts as empty once trimmed
  EXPECT_TRUE(p.IsValid(error)); // but is present
  EXPECT_TRUE(error.isEmpty());
  // Only the password is set, so the four other fields are reported together, one per line,
  // instead of stopping at the first gap.
  TRestParams missing;
  missing.UserPassword = QStringLiteral("p");
  EXPECT_FALSE(missing.IsValid(error));
  EXPECT_EQ(error, QStringLiteral("A cég adószáma hiányzik!\r\nA NAV felhasználó nincs megadva!\r\n"
                                  "A NAV aláírókulcs nincs megadva!\r\nA NAV cserekulcs nincs megadva!"));

  // A null status means the invoice was never sent and maps to 5, while a stored number such as 3
  // keeps its own meaning.
  EXPECT_EQ(VariantToInvoiceStatus(zef::Variant::Null()), 5);
  EXPECT_EQ(NOIInvoiceStatusName(VariantToInvoiceStatus(zef::Variant::Null())), QStringLiteral("Nincs elküldve"));
  EXPECT_EQ(NOIInvoiceStatusName(VariantToInvoiceStatus(zef::Variant(int32_t(3)))), QStringLiteral("Befogadva"));
  EXPECT_EQ(NOIInvoiceStatusName(6), QStringLiteral("Kézzel beküldve (felhasználó)"));

  TNOIRestParamsCache cache;
  // These parameters passed IsValid above, so the cache asks for more than presence: a blank sign
  // key is enough to refuse them.
  EXPECT_FALSE(cache.Add(TNOIRestParamsSource::Firm, 1, p)); // not complete: not kept
  p.UserSignKey = QStringLiteral("sk");
  // Two threads adding the same key: the later one replaces, nothing fails.
  std::thread a([&] {
    for (int i = 0; i < 200; ++i)
      cache.Add(TNOIRestParamsSource::Firm, 1, p);
  });
  // A copy is needed because the running thread reads p by reference; changing p.UserName here
  // would be a data race.
  TRestParams q = p;
  q.UserName = QStringLiteral("other");
  for (int i = 0; i < 200; ++i)
    cache.Add(TNOIRestParamsSource::Partner, 1, q);
  // Joined before the checks so that all adds are finished; destroying a thread that is still
  // joinable would end the program.
  a.join();
  // The 400 adds leave two entries, because the source is part of the key: Firm 1 and Partner 1 do
  // not overwrite each other.
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.Find(TNOIRestParamsSource::Firm, 1)->UserName, QStringLiteral("u"));
  EXPECT_EQ(cache.Find(TNOIRestParamsSource::Partner, 1)->UserName, QStringLiteral("other"));
  EXPECT_FALSE(cache.Find(TNOIRestParamsSource::Firm, 2));
}

TEST(NOIClientFactory, CopiesParametersAndCutsTheTaxNumber)
{
  // The settings are shared by the whole process, so copies are kept for restoring at the end. The
  // checks below are EXPECT_ ones, since a failing ASSERT_ would return before the restore.
  const TNOIParams savedParams = NOIParams();
  const TNOIEndpoints savedEndpoints = NOIEndpoints();
  NOIParams().FServer = nsTest;
  NOIParams().SoftwareID = QStringLiteral("FYDPDH-VO-14538269");
  NOIParams().SoftwareName = QStringLiteral("Orvena ügyviteli rendszer");
  NOIParams().SoftwareDevName = QStringLiteral("Fejlesztő");
  NOIParams().SoftwareDevContact = QStringLiteral("a@b.hu");
  NOIEndpoints().CAFile = QStringLiteral("/tmp/ca.pem");
  // The clients become children of this object, and Qt deletes them with it at the end of the
  // test, so nothing here deletes them by hand.
  QObject owner;
  const TRestParams p{QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("12345678-2-42"), QStringLiteral("s"),
                      QStringLiteral("e")};
  TNOIRestClient *client = CreateNOIRestClient(&owner, p);
  EXPECT_EQ(client->parent(), &owner);
  EXPECT_EQ(client->BaseURL(), NOIEndpoints().TestURL);
  // Only the part before the first hyphen is kept: 12345678-2-42 becomes 12345678.
  EXPECT_EQ(client->UserTAXNumber(), QStringLiteral("12345678"));
  EXPECT_EQ(client->SoftwareMainVersion(), QStringLiteral("2.0"));
  EXPECT_EQ(client->SoftwareName(), QStringLiteral("Orvena ügyviteli rendszer"));
  EXPECT_EQ(client->SoftwareOperation(), soLocal);
  EXPECT_EQ(client->CAFile(), QStringLiteral("/tmp/ca.pem"));
  EXPECT_EQ(client->ReadTimeout(), 5000);
  // The test fixes no exact request number, only the range 0 to 999999.
  EXPECT_GE(client->RequestID(), 0);
  EXPECT_LT(client->RequestID(), 1000000);
  // The server is chosen when a client is created, so switching the setting now gives the next
  // client the live address.
  NOIParams().FServer = nsLive;
  EXPECT_EQ(CreateNOIRestClient(&owner, p)->BaseURL(), NOIEndpoints().LiveURL);
  NOIParams() = savedParams;
  NOIEndpoints() = savedEndpoints;
}
