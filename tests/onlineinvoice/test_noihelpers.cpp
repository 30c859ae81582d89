/*
 * Exercises the helpers behind the online invoice client: text digests, Base64 and token
 * decryption, conversion of variants to XML text, XML building by path, code tables, and the
 * choice between live and test server. The tests build their own inputs and can run in any order.
 * Inside the XML test the order does matter, since one document grows step by step and the last
 * checks read its serialised text. The endpoint test changes settings shared by the whole process,
 * so it saves them first and puts them back at the end.
 */
#include "onlineinvoice/noi.h"
#include "onlineinvoice/noiencryption.h"
#include "onlineinvoice/noiendpoints.h"
#include "onlineinvoice/noiutils.h"
#include "onlineinvoice/noixml.h"

#include "zef/common/datetime.h"
#include "zef/common/encryption/symmetricalgorithm.h"

#include "support/localonlineinvoiceservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libxml/tree.h>

namespace {

// Encrypted straight through OpenSSL, so the round trip does not check the decryption
// against itself.
QString encryptForTest(const QByteArray &APlain, const QByteArray &AKey)
{
  // The helper returns Base64, which is plain ASCII, so the Latin-1 conversion loses nothing.
  return QString::fromLatin1(orvena::test::EncryptExchangeToken(APlain, AKey));
}

} // namespace

TEST(NOIEncryption, DigestsAreUpperHexOfKnownVectors)
{
  // FIPS 180-4 / FIPS 202 vectors of "abc".
  EXPECT_EQ(TNOIEncryption::SHA512Hash(QStringLiteral("abc")),
            QStringLiteral("DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                           "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"));
  EXPECT_EQ(TNOIEncryption::SHA3_512Hash(QStringLiteral("abc")),
            QStringLiteral("B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E"
                           "10E116E9192AF3C91A7EC57647E3934057340B4CF408D5A56592F8274EEC53F0"));
  // The CRC comes back as unsigned decimal text, unlike the hex digests above. The value is
  // 0xCBF43926, which is beyond the signed 32-bit range, so signed formatting would print a
  // negative number.
  EXPECT_EQ(TNOIEncryption::CRC32Hash(QStringLiteral("123456789")), QStringLiteral("3421780262"));
  // The hashed bytes are the ANSI code page's, not UTF-8: "ő" is one byte in CP1250.
  EXPECT_EQ(TNOIEncryption::CRC32Hash(QStringLiteral("ő")), TNOIEncryption::CRC32Hash(QString(QChar(0x151))));
  EXPECT_NE(TNOIEncryption::CRC32Hash(QStringLiteral("ő")), QString::number(0x3D2F8C1Bu)); // UTF-8 "ő"
}

TEST(NOIEncryption, Base64IsOneLineOfUtf8AndRefusesBadText)
{
  // In UTF-8 each "á" takes two bytes, so the 200 bytes become 268 Base64 characters, well past
  // the 64 or 76 columns at which encoders commonly wrap.
  const QString longText(100, QChar(u'á'));
  const QString encoded = TNOIEncryption::Base64Encode(longText);
  EXPECT_FALSE(encoded.contains(QChar(u'\n')));
  EXPECT_EQ(TNOIEncryption::Base64Decode(encoded), longText);
  EXPECT_EQ(TNOIEncryption::Base64Encode(QStringLiteral("Abcd1234")), QStringLiteral("QWJjZDEyMzQ="));
  // Without the "*" the rest is valid Base64 for "Abcd12", so a lenient decoder that skips foreign
  // characters would return text here instead of throwing.
  EXPECT_THROW(TNOIEncryption::Base64Decode(QStringLiteral("QWJj*ZDEy")), ENOIEncryptionException);
}

TEST(NOIEncryption, ExchangeTokenDecryptionRoundTrip)
{
  const QByteArray key = "FE8b1C2d3E4f5A6b"; // 16 bytes, as the service issues them
  // These 41 bytes are not a multiple of the 16-byte AES block, so the round trip also proves that
  // the padding is removed.
  const QByteArray token = "9f1e2d3c-4b5a-6978-8a9b-0c1d2e3f4a5bTOKEN";
  EXPECT_EQ(TNOIEncryption::DecryptAES128ECB(encryptForTest(token, key), QString::fromLatin1(key)),
            QString::fromLatin1(token));

  // A key of the wrong length, a cipher text cut short, a wrong key (bad padding).
  EXPECT_THROW(TNOIEncryption::DecryptAES128ECB(encryptForTest(token, key), QStringLiteral("short")),
               zef::EzefCryptographicException);
  QByteArray cut = QByteArray::fromBase64(encryptForTest(token, key).toLatin1());
  // The cut is made on the raw bytes, which are then encoded again, so the Base64 stays valid and
  // the length is what fails: 48 bytes become 45, which is not a whole number of blocks.
  cut.chop(3);
  EXPECT_ANY_THROW(TNOIEncryption::DecryptAES128ECB(QString::fromLatin1(cut.toBase64()), QString::fromLatin1(key)));
  EXPECT_ANY_THROW(TNOIEncryption::DecryptAES128ECB(encryptForTest(token, key), QStringLiteral("0000000000000000")));
  // Bytes that are no token text (what a wrong key with a lucky padding gives) are refused.
  EXPECT_THROW(TNOIEncryption::DecryptAES128ECB(encryptForTest(QByteArray("abc\x01\xF3" "def"), key), QString::fromLatin1(key)),
               zef::EzefCryptographicException);
}

TEST(NOIUtils, TrimAndValueKinds)
{
  // Control characters such as \x01 are trimmed along with white space, but the space inside the
  // text stays.
  EXPECT_EQ(NOITrim(QStringLiteral("\t\r\n ab c \x01")), QStringLiteral("ab c"));
  EXPECT_EQ(NOITrim(QStringLiteral(" \t ")), QString());
  // Halves go away from zero.
  EXPECT_EQ(NOIRound(2.5L, 0), 3.0L);
  EXPECT_EQ(NOIRound(-2.5L, 0), -3.0L);
  // 0.125 is exact in binary, so this is a true tie; rounding half to even would give 0.12 here
  // and 2 for 2.5.
  EXPECT_EQ(NOIRound(0.125L, 2), 0.13L);

  struct Case
  {
    zef::Variant value;
    int kind;
    const char *expected;
  };
  // FromRaw counts ten-thousandths: 123450 is 12.345 and rounds to 12.35, while 3905000 is
  // 390.5000 and keeps two decimals as 390.50. The integer 9007199254740993 is 2^53 + 1, which a
  // double cannot hold, so it must not pass through floating point. As a boolean, -1 gives false,
  // so the conversion is not a plain non-zero test. The date-time gets its "Z" without any shift
  // of the hour.
  const Case cases[] = {
      {zef::Variant(int32_t(-1)), xvBoolean, "false"},
      {zef::Variant(int32_t(3)), xvBoolean, "true"},
      {zef::Variant(true), xvBoolean, "true"},
      {zef::Variant(int64_t(9007199254740993)), xvInteger, "9007199254740993"},
      {zef::Variant(12.3), xvAmount, "12.30"},
      {zef::Variant(2.0), xvRate, "2"},
      {zef::Variant(zef::Currency::FromRaw(1234567)), xvExchangeRate, "123.4567"},
      {zef::Variant(0.1234564), xvQuantity, "0.123456"},
      // Four-decimal amounts are formatted exactly, as the invoice writer does.
      {zef::Variant(zef::Currency::FromRaw(3905000)), xvExchangeRate, "390.50"},
      {zef::Variant(zef::Currency::FromRaw(123450)), xvAmount, "12.35"},
      {zef::Variant(zef::Currency::FromRaw(-123450)), xvAmount, "-12.35"},
      {zef::Variant(zef::Currency::FromRaw(15000)), xvQuantity, "1.50"},
      {zef::Variant(zef::Currency::FromRaw(2700)), xvRate, "0.27"},
      {zef::Variant(int32_t(1)), xvPaymentMethod, "CASH"},
      {zef::Variant(QStringLiteral(" ")), xvCodeDefaulted, "0000"},
      {zef::Variant::Null(), xvCodeDefaulted, "0000"},
      {zef::Variant(QStringLiteral("AB-12/3")), xvCode, "AB123"},
      {zef::Variant(zef::EncodeDate(2024, 2, 29)), xvDate, "2024-02-29"},
      {zef::Variant(zef::TDateTime(zef::EncodeDate(2024, 7, 1).Value() + zef::EncodeTime(8, 5, 9).Value())),
       xvDateTime, "2024-07-01T08:05:09.000Z"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(VariantToXMLValue(c.value, c.kind, QStringLiteral("ctx")), QString::fromUtf8(c.expected))
        << "kind " << c.kind << " expected " << c.expected;

  struct BadCase
  {
    zef::Variant value;
    int kind;
    const char *message;
  };
  // Each message quotes the value, then adds CR LF and the caller's context. A double is shown
  // with a decimal comma, "1,5", while a string is quoted as it came.
  const BadCase bad[] = {
      {zef::Variant(QStringLiteral("x12")), xvInteger, "Nem lehet átalakítani \"x12\" értéket egész számmá!\r\nsor 3"},
      {zef::Variant(1.5), xvBoolean, "Nem lehet átalakítani \"1,5\" értéket logikai adattipusra!\r\nsor 3"},
      {zef::Variant(QStringLiteral("2024")), xvDate, "Nem lehet átalakítani \"2024\" értéket dátummá!\r\nsor 3"},
      {zef::Variant(QStringLiteral("1.5")), xvAmount,
       "Nem lehet átalakítani \"1.5\" értéket lebegőpontos számmá!\r\nsor 3"},
  };
  for (const BadCase &c : bad) {
    // Caught by hand because the message text is compared as well as the type. ADD_FAILURE does
    // not stop the test, so the remaining rows still run.
    try {
      VariantToXMLValue(c.value, c.kind, QStringLiteral("sor 3"));
      ADD_FAILURE() << "no exception for kind " << c.kind;
    } catch (const ENAVXMLInvoiceFormatException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
  }
}

TEST(NOIXML, PathsBuildFindAndEncode)
{
  QObject owner;
  EXPECT_THROW(TNOIXML::CreateXMLDocument(nullptr), ENOIXMLException);
  EXPECT_THROW(TNOIXML::AddNode(nullptr, nullptr, QStringLiteral("a"), QStringLiteral("b")), ENOIXMLException);
  TNOIXMLDocument *doc = TNOIXML::CreateXMLDocument(&owner);
  TNOIXML::AddXMLHeader(doc);
  xmlNode *root = TNOIXML::AddNode(doc, nullptr, QStringLiteral("Root"), QString());
  // Both namespaces are declared on the root before a child uses them. Later calls pass just the
  // URI, and the prefix is found from here.
  TNOIXML::SetAttribute(root, QStringLiteral("xmlns"), QStringLiteral("urn:api"));
  TNOIXML::SetAttribute(root, QStringLiteral("xmlns:common"), QStringLiteral("urn:common"));

  EXPECT_EQ(TNOIXML::AddNode(doc, root, QStringLiteral("skip"), QString(), QString(), false), nullptr);
  // With the flag set to true an empty value still makes an element. It stays empty even with
  // hashing requested, rather than holding the SHA-512 of an empty string.
  xmlNode *hashed = TNOIXML::AddNode(doc, root, QStringLiteral("empty"), QString(), QString(), true, false,
                                     TNOIEncode::neSHA512);
  ASSERT_NE(hashed, nullptr);
  EXPECT_EQ(TNOIXML::NodeText(hashed), QString());

  TNOIXML::AddNode(doc, root, QStringLiteral("user/login"), QStringLiteral("first"), QStringLiteral("urn:common"));
  // Slash and backslash both separate path steps. This call finds the existing user/login and
  // replaces "first", so the document keeps one login element.
  TNOIXML::AddNode(doc, root, QStringLiteral("user\\login"), QStringLiteral("second"), QStringLiteral("urn:common"));
  TNOIXML::AddNode(doc, root, QStringLiteral("user/passwordHash"), QStringLiteral("abc"), QStringLiteral("urn:common"),
                   true, false, TNOIEncode::neSHA512);
  TNOIXML::AddNode(doc, root, QStringLiteral("software/id"), QStringLiteral("a<b&c"));
  // The last flag asks for new elements instead of reuse, and it applies to the whole path: two
  // calls give two "dup" parents, each with its own "x".
  TNOIXML::AddNode(doc, root, QStringLiteral("dup/x"), QStringLiteral("1"), QString(), true, true);
  TNOIXML::AddNode(doc, root, QStringLiteral("dup/x"), QStringLiteral("2"), QString(), true, true);

  EXPECT_EQ(TNOIXML::GetNodeData(doc, root, QStringLiteral("user/login")), QStringLiteral("second"));
  // With no start node the path begins at the document, so it has to name the root itself.
  EXPECT_EQ(TNOIXML::GetNodeData(doc, nullptr, QStringLiteral("Root\\user/passwordHash")),
            TNOIEncryption::SHA512Hash(QStringLiteral("abc")));
  // Filled beforehand to show that a failed lookup clears the output instead of leaving the old
  // value.
  QString data = QStringLiteral("stale");
  EXPECT_FALSE(TNOIXML::GetNodeData(doc, root, QStringLiteral("user/nothing"), data));
  EXPECT_TRUE(data.isEmpty());
  try {
    // The error names the first step that cannot be found, "missing", not the last step or the
    // full path.
    TNOIXML::FindNode(doc, root, QStringLiteral("user/missing/deeper"), true);
    ADD_FAILURE();
  } catch (const ENOIXMLException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"missing\" node not found!"));
  }

  // Serialised, the namespaced elements carry the root's prefix, plain ones the default
  // namespace, text is escaped, and duplicates made two elements.
  const QString text = TNOIXML::GetXMLDocText(doc);
  EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))) << qPrintable(text);
  EXPECT_EQ(text.count(QStringLiteral("<common:user>")), 1) << qPrintable(text);
  EXPECT_EQ(text.count(QStringLiteral("<common:login>second</common:login>")), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("<id>a&lt;b&amp;c</id>")));
  EXPECT_EQ(text.count(QStringLiteral("<dup>")), 2);
  EXPECT_EQ(text.count(QStringLiteral("xmlns:common=")), 1);

  const QString formatted = TNOIXML::FormatXMLData(&owner, QStringLiteral("<?xml version=\"1.0\"?><a><b>1</b><c/></a>"));
  EXPECT_TRUE(formatted.contains(QStringLiteral("\n  <b>1</b>\n  <c/>\n"))) << qPrintable(formatted);
}

TEST(NOICodeTables, TextsAndUnknownCodes)
{
  // Codes are matched without regard to case, while the conversions back to text give upper case.
  EXPECT_EQ(TNOI::NOIInvoiceStatusType(QStringLiteral("done")), isDone);
  EXPECT_EQ(TNOI::NOIInvoiceStatusType(QString()), -1);
  // The unknown result -1 becomes 255 when narrowed to a byte.
  EXPECT_EQ(uint8_t(TNOI::NOIInvoiceStatusType(QStringLiteral("x"))), 255);
  EXPECT_EQ(TNOI::NOIAnnulmentVerificationStatusType(QStringLiteral("Verification_Rejected")), avsRejected);
  EXPECT_EQ(TNOI::NOIBusinessResultCodeType(QStringLiteral("INFO")), brInfo);
  EXPECT_EQ(TNOI::NOISoftwareOperationTypeToStr(soOnlineService), QStringLiteral("ONLINE_SERVICE"));
  EXPECT_EQ(TNOI::NOIInvoiceStatusTypeToStr(isABorted), QStringLiteral("ABORTED"));
  EXPECT_EQ(StrToNOIVersion(QStringLiteral("3.0")), TNOIVersion::nv3);
  // An unknown version falls back to nv1 rather than raising an error.
  EXPECT_EQ(StrToNOIVersion(QStringLiteral("4.0")), TNOIVersion::nv1);
}

TEST(NOIEndpoints, MarkerFileSwitchesTheAutomaticChoiceOnTheNextRead)
{
  QTemporaryDir dir;
  // A copy, not a reference, since the next line modifies the shared object.
  const TNOIEndpoints saved = NOIEndpoints();
  NOIEndpoints().ProgramDir = dir.path();
  TNOIParams params;
  params.FServer = nsAuto;
  EXPECT_EQ(NOIURL(params), NOIEndpoints().LiveURL);
  QFile marker(QDir(dir.path()).filePath(QString::fromLatin1(NOITestMarkerFileName)));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  // The file stays empty; its presence alone switches nsAuto to the test server.
  marker.close();
  // The same params now give another URL, so the marker is looked up on each call and not
  // remembered.
  EXPECT_EQ(NOIURL(params), NOIEndpoints().TestURL);
  params.FServer = nsLive;
  // The marker still exists here, which shows that an explicit nsLive overrides it.
  EXPECT_FALSE(NOIIsTestServer(params));
  marker.remove();
  params.FServer = nsTest;
  EXPECT_TRUE(NOIIsTestServer(params));
  EXPECT_TRUE(NOIEndpoints().LiveURL.endsWith(QStringLiteral("/invoiceService/v3")));
  NOIEndpoints() = saved;
}
