/*
 * Drives the TPTGClientV1 SOAP client over real TLS against a local HTTPS server and checks both
 * what it sends and what it makes of the answers. A test fills the Service fixture's canned reply,
 * points a client at it with setUp, makes a blocking call, then compares the returned values with
 * the requests the server recorded. The cases go from request numbering and digests through status
 * lists and faults to multipart downloads and the exchange log. The reply must be set before each
 * call, since the handler returns whatever it holds at that moment.
 */
#include "statutory/ptgclient.h"

#include "zef/ui/soaphttpclient.h"
#include "support/localhttpsserver.h"
#include "support/testcertificateauthority.h"
#include "zef/common/ansicodepage.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <mutex>

using orvena::test::LocalHttpsServer;
using orvena::test::TestCertificateAuthority;

namespace {

// Wraps an inner fragment in a SOAP 1.2 envelope under the given response element. AInner is
// inserted as it stands, so its api: and common: prefixes resolve through the namespaces declared
// on the envelope; a fragment with another prefix has to declare it itself.
QByteArray answerEnvelope(const QByteArray &ABodyElement, const QByteArray &AInner)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:api=\"http://schemas.nav.gov.hu/OPF/1.0/api\" xmlns:common=\"http://schemas.nav.gov.hu/NTCA/1.0/common\">"
         "<env:Body><api:" + ABodyElement + "><common:header><common:requestId>1</common:requestId></common:header>" +
         AInner + "</api:" + ABodyElement + "></env:Body></env:Envelope>";
}

const QByteArray kOk = "<common:result><common:funcCode>OK</common:funcCode></common:result>";

// Member order matters here. The server is built from ca and its handler uses m, requests and
// reply through this, so server is declared last: it is constructed after all of them and
// destroyed before them. Moving it up would let the handler touch members that do not exist yet or
// any more.
struct Service
{
  Service()
    : ca(TestCertificateAuthority::Make("Cash register test CA")),
      server(ca, [this](const LocalHttpsServer::Request &r) {
        // The handler works while the test is inside a client call. The tests change reply and
        // read requests only between calls, which is why the lock is taken here alone.
        std::lock_guard<std::mutex> lock(m);
        requests << r;
        return reply;
      })
  {
    caFile = ca.WriteCaFile(dir.path());
  }
  // Gives the client the server's address, the CA that issued its certificate and a complete set
  // of credentials. The Service must outlive the client's calls, because CaFile names a file in
  // its temporary folder.
  void setUp(TPTGClientV1 &c) const
  {
    c.BaseUrl = server.Url("/api");
    c.CaFile = caFile;
    c.User().SetTaxNumber(QStringLiteral("12345678-2-41"));
    c.User().UserName = QStringLiteral("techuser");
    c.User().Password = QStringLiteral("jelszó");
    c.User().SignKey = QStringLiteral("sign-key-1");
    c.Software().ID = QStringLiteral("HU12345678ORVENA1");
  }
  QTemporaryDir dir;
  TestCertificateAuthority ca;
  QString caFile;
  std::mutex m;
  QList<LocalHttpsServer::Request> requests;
  LocalHttpsServer::Reply reply;
  LocalHttpsServer server;
};

} // namespace

TEST(PtgClient, RequestIdsTimeAndDigests)
{
  // The counter is raised before it is formatted, so a client started at 41 gives 42 first. The
  // number is padded with zeros to 15 digits.
  TPTGClientV1 c(41);
  EXPECT_EQ(c.RequestID(), QStringLiteral("000000000000042"));
  EXPECT_EQ(c.RequestID(), QStringLiteral("000000000000043"));

  // 14:05:09.731 on a workstation one hour ahead of UTC.
  c.SetRequestTime(QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9, 731), QTimeZone(3600)));
  // The time is kept as an instant with its milliseconds cut off, not rounded: 14:05:09.731 at
  // +01:00 becomes 13:05:09.000 UTC, where rounding would give second 10.
  EXPECT_EQ(c.RequestTime().toUTC().toString(Qt::ISODateWithMs), QStringLiteral("2026-03-02T13:05:09.000Z"));

  // Tax numbers of 11 and of 13 digits both shrink to their first eight, so setting the second one
  // shows no trace of the first.
  for (const char *tax : {"12345678901", "1234567890123"}) {
    c.User().SetTaxNumber(QString::fromLatin1(tax));
    EXPECT_EQ(c.User().TaxNumber(), QStringLiteral("12345678"));
  }
  c.User().Password = QStringLiteral("árvíztűrő");
  c.User().SignKey = QStringLiteral("kulcs");
  const QString pw = c.PasswordHash();
  // The digest is taken over the ANSI code page bytes of the password, not its UTF-8 form. The
  // accented letters make the two differ, so a change of encoding would fail here. SHA-512 gives
  // 64 bytes, hence 128 hex digits in upper case.
  EXPECT_EQ(pw, QString::fromLatin1(QCryptographicHash::hash(zef::StringToAnsi(c.User().Password),
                                                              QCryptographicHash::Sha512).toHex().toUpper()));
  EXPECT_EQ(pw.size(), 128);
  const QString sig = c.RequestSignature(QStringLiteral("000000000000044"));
  // The signed text is three pieces without separators: the request id 000000000000044, the UTC
  // request time 20260302130509 and the sign key kulcs. Local time would give hour 14 and another
  // digest. The time comes from SetRequestTime above, so that call has to precede this one.
  EXPECT_EQ(sig, QString::fromLatin1(QCryptographicHash::hash("00000000000004420260302130509kulcs",
                                                               QCryptographicHash::Sha3_512).toHex().toUpper()));
  EXPECT_EQ(sig.size(), 128);
  EXPECT_EQ(sig, sig.toUpper());
}

TEST(PtgClient, StatusListOfTheRegisters)
{
  Service s;
  s.reply.ContentType = "application/soap+xml; charset=UTF-8";
  // The registers stand in descending order and in mixed letter case, so that the later sort has
  // something to do. One timestamp has milliseconds and the others have none; both forms must be
  // read.
  s.reply.Body = answerEnvelope("QueryCashRegisterStatusResponse",
    kOk + "<api:cashRegisterStatusResult><api:cashRegisterStatusList>"
          "<api:cashRegisterStatus><api:APNumber>B12300042</api:APNumber>"
          "<api:lastCommunicationDate>2026-12-01T10:00:00.000Z</api:lastCommunicationDate>"
          "<api:lastFileDate>2026-11-30T22:15:00Z</api:lastFileDate>"
          "<api:minAvailableFileNumber>3</api:minAvailableFileNumber><api:maxAvailableFileNumber>120</api:maxAvailableFileNumber>"
          "</api:cashRegisterStatus>"
          "<api:cashRegisterStatus><api:APNumber>a00000007</api:APNumber>"
          "<api:lastCommunicationDate>2026-12-02T08:30:00Z</api:lastCommunicationDate>"
          "<api:lastFileDate>2026-12-02T08:30:00Z</api:lastFileDate>"
          "<api:minAvailableFileNumber>1</api:minAvailableFileNumber><api:maxAvailableFileNumber>9</api:maxAvailableFileNumber>"
          "</api:cashRegisterStatus></api:cashRegisterStatusList></api:cashRegisterStatusResult>");
  TPTGClientV1 c(0);
  s.setUp(c);
  QList<TPTGCashRegisterStatus> list;
  QString msg;
  ASSERT_TRUE(c.QueryCashRegisterStatus(list, msg)) << msg.toStdString();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].APNumber, QStringLiteral("B12300042")); // the answer's order
  EXPECT_EQ(list[0].LastCommunicationDate, QDateTime(QDate(2026, 12, 1), QTime(10, 0), QTimeZone::utc()));
  // QDateTime compares instants, so the equality above would hold for a UTC value too. This line
  // pins that the client hands out local time.
  EXPECT_EQ(list[0].LastCommunicationDate.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(list[0].MinAvailableFileNumber, 3);
  EXPECT_EQ(list[0].MaxAvailableFileNumber, 120);

  // The order ignores letter case. By character code B would come before a, and the list would
  // stay as it arrived.
  TPTGCashRegisterStatusList_Helper::Sort(list);
  EXPECT_EQ(list[0].APNumber, QStringLiteral("a00000007"));
  int at = -1;
  // The search relies on the order made by Sort and ignores case in the same way, so a lower-case
  // b finds the entry stored as B12300042.
  EXPECT_TRUE(TPTGCashRegisterStatusList_Helper::BinarySearch(list, QStringLiteral("b12300042"), at));
  EXPECT_EQ(at, 1);
  // On a miss the index is the place where the key would be inserted: A5 sorts after a00000007 and
  // before B12300042, which gives 1. The result must therefore be tested before the index is used
  // as a hit.
  EXPECT_FALSE(TPTGCashRegisterStatusList_Helper::BinarySearch(list, QStringLiteral("A5"), at));
  EXPECT_EQ(at, 1);

  // What went on the wire.
  ASSERT_EQ(s.requests.size(), 1);
  const LocalHttpsServer::Request &r = s.requests[0];
  EXPECT_EQ(r.Path, QByteArray("/api/queryCashRegisterFile/v1/queryCashRegisterStatus"));
  // A query without a register number sends the element empty, with no APNumberList inside it.
  EXPECT_TRUE(r.Body.contains("<api:cashRegisterStatusQuery></api:cashRegisterStatusQuery>"));
  EXPECT_FALSE(r.Body.contains("APNumberList"));
  EXPECT_TRUE(r.Body.contains("<common:requestId>000000000000001</common:requestId>"));
  EXPECT_TRUE(r.Body.contains("<common:taxNumber>12345678</common:taxNumber>"));
  EXPECT_TRUE(r.Body.contains("<common:passwordHash cryptoType=\"SHA-512\">" + c.PasswordHash().toLatin1() + "<"));
  EXPECT_TRUE(r.Body.contains("<api:softwareOperation>LOCAL_SOFTWARE</api:softwareOperation>"));
  EXPECT_TRUE(r.Body.contains("http://www.w3.org/2003/05/soap-envelope"));
  // Header names and media types are case-insensitive, so each line is lowered before the
  // comparison. One matching line is enough.
  bool soap12 = false;
  for (const QByteArray &h : r.Headers)
    soap12 |= h.toLower().startsWith("content-type: application/soap+xml");
  EXPECT_TRUE(soap12);

  // A list of two registers goes as APNumberList.
  c.QueryCashRegisterStatus(QStringList{QStringLiteral("A1"), QStringLiteral("A2")}, list, msg);
  EXPECT_TRUE(s.requests.last().Body.contains(
    "<api:APNumberList><api:APNumber>A1</api:APNumber><api:APNumber>A2</api:APNumber></api:APNumberList>"));
}

TEST(PtgClient, FailuresOfTheStatusQuery)
{
  Service s;
  TPTGClientV1 c(0);
  s.setUp(c);
  QList<TPTGCashRegisterStatus> list;
  QString msg;

  // The service says OK but sends no status list. The client treats that as a failure with its own
  // message, so an empty result is never reported as success.
  s.reply.Body = answerEnvelope("QueryCashRegisterStatusResponse", kOk);
  EXPECT_FALSE(c.QueryCashRegisterStatus(list, msg));
  EXPECT_TRUE(msg.startsWith(QStringLiteral("NAV által visszaadott, a pénztárgépekhez elérhető adatfájlok listája üres!\r")));

  s.reply.Body = answerEnvelope("QueryCashRegisterStatusResponse",
    "<common:result><common:funcCode>ERROR</common:funcCode><common:errorCode>INVALID_SECURITY_USER</common:errorCode>"
    "<common:message>Érvénytelen technikai felhasználó</common:message></common:result>");
  // For an ERROR result the call returns false and msg is the service's message alone, without the
  // error code. This also covers the overload that takes a single register number.
  EXPECT_FALSE(c.QueryCashRegisterStatus(QStringLiteral("A1"), list, msg));
  EXPECT_EQ(msg, QStringLiteral("Érvénytelen technikai felhasználó"));

  // A SOAP fault and an untrusted certificate end the call with their text.
  s.reply.Status = 500;
  // The fault comes with HTTP status 500, yet the body is still parsed: the caller gets ESoapFault
  // with the Reason text rather than a transport error for the status.
  s.reply.Body = "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
                 "<env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"hu\">"
                 "Belső hiba</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>";
  try {
    c.QueryCashRegisterStatus(list, msg);
    FAIL() << "no fault raised";
  } catch (const ESoapFault &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Belső hiba"));
  }
  QTemporaryDir other;
  // The server's certificate was issued by a different CA, so the connection fails before the
  // fault body still held in reply can be read. That is why the expected type changes to
  // ESoapTransportError. The folder in other has to live until the call below is over.
  c.CaFile = TestCertificateAuthority::Make("Another CA").WriteCaFile(other.path());
  EXPECT_THROW(c.QueryCashRegisterStatus(list, msg), ESoapTransportError);
}

TEST(PtgClient, DownloadHandsEveryAttachmentToTheSaveProcedure)
{
  Service s;
  TPTGClientV1 c(100);
  s.setUp(c);
  const QByteArray root = answerEnvelope("QueryCashRegisterFileDataResponse",
    kOk + "<api:cashRegisterFileDataResult><api:allFilesSent>false</api:allFilesSent>"
          "<api:filesNotSentReason>SIZE</api:filesNotSentReason></api:cashRegisterFileDataResult>");
  // The contents try to upset the multipart splitter. The length 11 takes in the literal's closing
  // zero byte, the second file holds a line that starts with two dashes but is not the boundary,
  // and the third is far longer than a line.
  const QList<QByteArray> files = {QByteArray("PK\x03\x04 first", 11), QByteArray("second\r\n--not-a-boundary\r\n"),
                                   QByteArray(3000, 'x')};
  // The CRLF before each boundary belongs to the delimiter, not to the content. That is why one is
  // added after each file and must not turn up in what the save procedure reads, while the second
  // file keeps its own.
  QByteArray body = "--uuid:b1\r\nContent-Type: application/xop+xml; charset=UTF-8; type=\"application/soap+xml\"\r\n"
                    "Content-ID: <root>\r\n\r\n" + root + "\r\n";
  for (int i = 0; i < files.size(); ++i)
    body += "--uuid:b1\r\nContent-Type: application/octet-stream\r\nContent-ID: <f" + QByteArray::number(i) +
            ">\r\nContent-Transfer-Encoding: binary\r\n\r\n" + files[i] + "\r\n";
  body += "--uuid:b1--\r\n";
  s.reply.ContentType = "multipart/related; type=\"application/xop+xml\"; boundary=\"uuid:b1\"; start=\"<root>\"";
  s.reply.Body = body;

  QList<QByteArray> got;
  QString msg;
  // The save procedure runs once for each attachment with a device to read it from. These files
  // have no references in the root part, so they come in the order of the parts.
  ASSERT_TRUE(c.QueryCashRegisterFile(QStringLiteral("A1"), 5, 7, [&](QIODevice &d) { got << d.readAll(); }, msg));
  EXPECT_EQ(got, files);
  EXPECT_FALSE(c.LastAllFilesSent());
  EXPECT_EQ(c.LastFilesNotSentReason(), QStringLiteral("SIZE"));
  const QByteArray &req = s.requests.last().Body;
  EXPECT_TRUE(req.contains("<api:fileNumberStart>5</api:fileNumberStart><api:fileNumberEnd>7</api:fileNumberEnd>"));
  EXPECT_EQ(s.requests.last().Path, QByteArray("/api/queryCashRegisterFile/v1/queryCashRegisterFile"));

  // No attachment: never called, still true.
  s.reply.ContentType = "application/soap+xml; charset=UTF-8";
  // This answer has no file data result at all. The flag left false by the previous call must go
  // back to true, or a caller looping until all files are sent would never stop.
  s.reply.Body = answerEnvelope("QueryCashRegisterFileDataResponse", kOk);
  got.clear();
  ASSERT_TRUE(c.QueryCashRegisterFile(QStringLiteral("A1"), 8, 9, [&](QIODevice &d) { got << d.readAll(); }, msg));
  EXPECT_TRUE(got.isEmpty());
  EXPECT_TRUE(c.LastAllFilesSent());

  // An error of the save procedure ends the call with it.
  s.reply.ContentType = "multipart/related; boundary=uuid:b1";
  s.reply.Body = body;
  // The exception keeps its own type and is not wrapped in a SOAP or transport error, so callers
  // can tell a local save failure from a service failure.
  EXPECT_THROW(c.QueryCashRegisterFile(QStringLiteral("A1"), 5, 7,
                                       [](QIODevice &) { throw std::runtime_error("disk full"); }, msg),
               std::runtime_error);
}

// The answer lists its files with XOP references: each file is the part its Content-ID
// names, whatever order the parts arrive in, with its transfer encoding undone.
TEST(PtgClient, AttachmentsAreTakenByContentIdAndDecoded)
{
  Service s;
  TPTGClientV1 c(0);
  s.setUp(c);
  const QByteArray first("PK\x03\x04\x00\xff first file", 20), second("második=fájl\r\n"), third(700, 'z');
  // Builds one list entry whose content is only a cid: reference. The first reference is written
  // f1%40nav while its part is named f1@nav, so the client has to undo the percent encoding before
  // it compares the two.
  auto fileData = [](const QByteArray &AName, const QByteArray &ACid) {
    return "<api:cashRegisterFileData><api:cashRegisterFileName>" + AName + "</api:cashRegisterFileName>"
           "<api:cashRegisterFile><xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:" +
           ACid + "\"/></api:cashRegisterFile><api:fileValidationResultCode>OK</api:fileValidationResultCode>"
           "</api:cashRegisterFileData>";
  };
  const QByteArray root = answerEnvelope(
    "QueryCashRegisterFileDataResponse",
    kOk + "<api:cashRegisterFileDataResult><api:cashRegisterFileDataList>" + fileData("0001.zip", "f1%40nav") +
      fileData("0002.zip", "f2@nav") + fileData("0003.zip", "f3@nav") +
      "</api:cashRegisterFileDataList><api:allFilesSent>true</api:allFilesSent></api:cashRegisterFileDataResult>");
  auto part = [](const QByteArray &ACid, const QByteArray &AEncoding, const QByteArray &ABody) {
    return "--B\r\nContent-Type: application/octet-stream\r\nContent-ID: <" + ACid +
           ">\r\nContent-Transfer-Encoding: " + AEncoding + "\r\n\r\n" + ABody + "\r\n";
  };
  QByteArray b64 = third.toBase64();
  // Each inserted CRLF moves the rest by two, so the next break is 76 + 2 = 78 further on. The 700
  // bytes become 936 base64 characters, enough for several lines.
  for (qsizetype at = 76; at < b64.size(); at += 78)
    b64.insert(at, "\r\n"); // MIME lines of 76
  // The root part is not the first one: the content type's start names it.
  const QByteArray body = part("f3@nav", "base64", b64) +
                          "--B\r\nContent-Type: application/xop+xml\r\nContent-ID: <root.message@nav>\r\n\r\n" +
                          root + "\r\n" + part("f2@nav", "quoted-printable", "m=C3=A1sodik=3Df=C3=A1jl=\r\n\r\n") +
                          part("f1@nav", "binary", first) + "--B--\r\n";
  s.reply.ContentType = "multipart/related; type=\"application/xop+xml\"; boundary=B; start=\"<root.message@nav>\"";
  s.reply.Body = body;
  QList<QByteArray> got;
  QString msg;
  ASSERT_TRUE(c.QueryCashRegisterFile(QStringLiteral("A1"), 1, 3, [&](QIODevice &d) { got << d.readAll(); }, msg)) << msg.toStdString();
  // The order is that of the references in the root part, not that of the parts on the wire.
  EXPECT_EQ(got, (QList<QByteArray>{first, second, third}));

  // A reference to a part the answer lacks, or an encoding that does not decode, fails the call.
  s.reply.Body = part("f3@nav", "base64", b64) + "--B\r\nContent-ID: <root.message@nav>\r\n\r\n" + root + "\r\n--B--\r\n";
  // This body has only the third file, so the first two references lead nowhere. The save
  // procedure does nothing, which leaves the client itself as the source of the error.
  EXPECT_THROW(c.QueryCashRegisterFile(QStringLiteral("A1"), 1, 3, [](QIODevice &) {}, msg), ESoapTransportError);
  s.reply.Body = body;
  // An encoding name the client does not handle must raise an error; passing the bytes on
  // undecoded would save a damaged file.
  s.reply.Body.replace("Content-Transfer-Encoding: base64", "Content-Transfer-Encoding: x-uuencode");
  EXPECT_THROW(c.QueryCashRegisterFile(QStringLiteral("A1"), 1, 3, [](QIODevice &) {}, msg), ESoapTransportError);
}

TEST(PtgClient, ExchangeLogAppendsRequestAndResponse)
{
  Service s;
  TPTGClientV1 c(0);
  s.setUp(c);
  s.reply.Body = answerEnvelope("GenerateCashRegisterTestDataResponse", kOk);
  c.LogFileName = s.dir.filePath(QStringLiteral("ptg.log"));
  QString msg;
  EXPECT_TRUE(c.CreateCashRegisterTestData(QStringLiteral("A1"), msg)); // logging off: no file
  EXPECT_FALSE(QFile::exists(c.LogFileName));
  c.Logging = true;
  EXPECT_TRUE(c.CreateCashRegisterTestData(QStringLiteral("A1"), msg));
  EXPECT_TRUE(c.CreateCashRegisterTestData(QStringLiteral("A1"), msg));
  QFile f(c.LogFileName);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray log = f.readAll();
  // Two logged calls write a request and a response each, so four entries. The second call must
  // append: a log opened anew would hold only its last entries.
  EXPECT_EQ(log.count("] <?xml"), 4);
  EXPECT_EQ(log.count(" [Request] "), 2);
  EXPECT_EQ(log.count(" [Response] "), 2);
  EXPECT_TRUE(log.endsWith("\r\n"));
  // The digests never reach the log: the password hash and the signature are masked.
  EXPECT_FALSE(log.contains(c.PasswordHash().toLatin1()));
  // Only requests carry the two digests, hence two of each rather than four. The elements stay in
  // the log with their content replaced.
  EXPECT_EQ(log.count("<common:passwordHash cryptoType=\"SHA-512\">***</common:passwordHash>"), 2);
  EXPECT_EQ(log.count("<common:requestSignature cryptoType=\"SHA3-512\">***</common:requestSignature>"), 2);
  EXPECT_TRUE(log.contains("<common:login>techuser</common:login>"));
  EXPECT_TRUE(s.requests.last().Body.contains(c.PasswordHash().toLatin1())) << "the service still gets them";
  EXPECT_EQ(s.requests.last().Path, QByteArray("/api/generateCashRegisterTestData/v1/generateCashRegisterTestData"));
}
