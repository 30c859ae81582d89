/*
 * Checks the EU tax number query against a local HTTP server, and the conversion of special prices
 * against the rate table. For the query, serveVat puts a prepared answer on the server,
 * CheckEUAdoszam runs, and the test reads the text shown from the program's Messages and the
 * request sent from the server's Bodies. An answer must be served before the check that is to
 * receive it. The envelope test needs neither server nor database.
 */
#include "registers/arfolyamtestserver.h"
#include "registers/registerstestdb.h"

#include "registers/partners/checkvatport.h"
#include "registers/money/pricehelpers.h"
#include "registers/registersmodules.h"
#include "zef/ui/soaphttpclient.h"

#include "shell/dm_datacommon.h"

namespace {

// Country, number and address are fixed whatever was asked. A null AName leaves the name element
// out altogether instead of writing an empty one.
QByteArray vatAnswer(const char *AValid, const char *AName)
{
  return QByteArray("<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                    "<env:Body><ns2:checkVatResponse xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">"
                    "<ns2:countryCode>HU</ns2:countryCode><ns2:vatNumber>12345678</ns2:vatNumber>"
                    "<ns2:requestDate>2024-03-01+01:00</ns2:requestDate><ns2:valid>") +
         AValid + "</ns2:valid>" + (AName ? QByteArray("<ns2:name>") + AName + "</ns2:name>" : QByteArray()) +
         "<ns2:address>1111 Budapest, Fő utca 1.</ns2:address></ns2:checkVatResponse></env:Body></env:Envelope>";
}

// Serving the path again puts the new answer in place of the earlier one, which lets one test go
// through several outcomes.
void serveVat(orvena::test::LocalHttpServer &AServer, const QByteArray &ABody, int AStatus = 200)
{
  orvena::test::LocalHttpServer::Response r;
  r.status = AStatus;
  r.reason = AStatus == 200 ? "OK" : "Internal Server Error";
  r.body = ABody;
  AServer.Serve("/checkVatService", r);
}

class CheckVatTest : public registerstest::RegistersDbTest
{
};

} // namespace

TEST_F(CheckVatTest, CommonModuleCheckShowsTheAnswerOrTheReason)
{
  TRegistersModules::Install();
  // The exchange rate server is used here only for its local HTTP server, to which serveVat adds
  // the tax service's path.
  registerstest::MNBServer services;
  auto program = std::make_unique<orvena::test::TDataCommonProgram>(Db, FirmID);

  serveVat(services.Server, vatAnswer("true", "Minta Kft."));
  // The blanks around the number are dropped before it is split into the two country letters and
  // the rest.
  program->Module->CheckEUAdoszam(QStringLiteral("  HU12345678 "));
  // Messages keeps growing over the checks, so the later steps look at its last entry.
  ASSERT_EQ(program->Messages.size(), 1);
  EXPECT_EQ(program->Messages.back(),
            QStringLiteral("Státusz: Rendben\r\nNév: Minta Kft.\r\nCím: 1111 Budapest, Fő utca 1."));
  // The number goes as country HU and the eight digits.
  const QByteArray body = services.Server.Bodies().back();
  EXPECT_TRUE(body.contains("<countryCode>HU</countryCode><vatNumber>12345678</vatNumber>")) << body.constData();

  // Without a name element the text keeps its name line and leaves it empty.
  serveVat(services.Server, vatAnswer("false", nullptr));
  program->Module->CheckEUAdoszam(QStringLiteral("HU12345678"));
  EXPECT_TRUE(program->Messages.back().startsWith(QStringLiteral("Státusz: Nem élő EU. adószám\r\nNév: \r\n")));

  // This answer also comes with an error status, but its body is a SOAP fault, and INVALID_INPUT
  // in it selects the message about the number's format.
  serveVat(services.Server,
           "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>"
           "<env:Fault><faultcode>env:Server</faultcode><faultstring>INVALID_INPUT</faultstring></env:Fault>"
           "</env:Body></env:Envelope>",
           500);
  program->Module->CheckEUAdoszam(QStringLiteral("HU1"));
  EXPECT_EQ(program->Messages.back(),
            QStringLiteral("Az ellenőrzést nem lehet végrehajtani, mert hibás formátumú az adószám!"));

  // An error whose body is no SOAP answer counts as an unreachable service. Only the start of the
  // message is compared, because more text may follow the line break.
  serveVat(services.Server, "<html>karbantartás</html>", 503);
  program->Module->CheckEUAdoszam(QStringLiteral("HU12345678"));
  EXPECT_TRUE(program->Messages.back().startsWith(
      QStringLiteral("Nem lehet elérni az internetes oldalt, ahol a lekérdezést végre lehet hajtani!\r\n")));
  const int before = int(program->Messages.size());
  program->Module->CheckEUAdoszam(QStringLiteral("   "));
  EXPECT_EQ(program->Messages.size(), before); // an empty number asks nothing
}

TEST(CheckVatPort, OptionalElementsAreWrittenOnlyWhenSet)
{
  checkVatApprox request{QStringLiteral("DE"), QStringLiteral("123"), {}, {}, {}, {}, {}, {}, {}};
  // The ampersand shows that text is escaped on its way into the envelope.
  request.traderCity = QStringLiteral("Köln & Co");
  const QByteArray envelope = checkVatPortType::CheckVatApproxEnvelope(request);
  EXPECT_TRUE(envelope.contains("<traderCity>Köln &amp; Co</traderCity>")) << envelope.constData();
  EXPECT_FALSE(envelope.contains("traderName"));
  // The elements have no prefix, so this default namespace is what ties them to the service's
  // schema.
  EXPECT_TRUE(envelope.contains("xmlns=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\""));
}

// The arguments are the price, its currency, the document's currency, the document's rate and the
// decimals to round to. The conversion goes through forint: first times the price currency's
// stored rate, then divided by the document's rate. In the last case currency 3 has no stored
// rate, so 2.555 is only rounded, to 2.56.
TEST_F(CheckVatTest, SpecialPriceConversion)
{
  using zef::Currency;
  AddCurrencies();
  // 0 stays 0 whatever the currencies.
  EXPECT_EQ(EgyediArKonverzio(Currency(), 2, 2, Currency(400), 2, nullptr), Currency());
  // A forint price on a euro document: divided by the document's rate, rounded to 2.
  EXPECT_EQ(EgyediArKonverzio(Currency(1000), 1, 2, Currency(400), 2, nullptr).ToString(), QStringLiteral("2.5"));
  // 1000 / 383.3 is about 2.6089, which rounds to 2.61.
  EXPECT_EQ(EgyediArKonverzio(Currency(1000), 1, 2, *Currency::Parse(u"383.3"), 2, nullptr).ToString(),
            QStringLiteral("2.61"));
  // A euro firm's price: through the euro's latest rate up to today into forint first.
  Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                     "values (:C, 2, current_date - 3, 0, 400)"),
                      {QStringLiteral("C")}, {zef::Variant(FirmID)});
  // A rate dated after today must be passed over; with it the price below would come to 2.5 * 999
  // = 2497.5 before rounding.
  Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) "
                                     "values (:C, 2, current_date + 3, 0, 999)"),
                      {QStringLiteral("C")}, {zef::Variant(FirmID)});
  // 2.5 * 400 = 1000 forint, and the forint document's rate of 1 leaves it unchanged.
  EXPECT_EQ(EgyediArKonverzio(*Currency::Parse(u"2.5"), 2, 1, Currency(1), 0, nullptr), Currency(1000));
  // No rate for the firm's currency: the value goes on unconverted.
  EXPECT_EQ(EgyediArKonverzio(*Currency::Parse(u"2.555"), 3, 1, Currency(1), 2, nullptr).ToString(),
            QStringLiteral("2.56"));
}
