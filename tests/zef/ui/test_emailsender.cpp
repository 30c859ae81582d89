// The SMTP sender against a loopback server: the message as it arrives (encoded headers,
// body and attachments), the three security modes with certificate checks, logins only
// over TLS, and the Hungarian errors of a refused login or a missing server.
#include "localsmtpserver.h"
#include "zef/ui/zefemailsender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using namespace orvena::test;

namespace {

// Tests compare Body directly with the bytes they sent, because the transfer encoding is already
// undone here. Headers keep their sent form, so encoded words in them still need DecodeWords.
struct Part
{
  QMap<QByteArray, QByteArray> Headers; // lower-case names
  QByteArray Body;                      // decoded
};

// Splits at LF and drops one CR before it, so lines may end either way. A header name that comes
// twice keeps only its last value.
QMap<QByteArray, QByteArray> ParseHeaders(const QByteArray &block)
{
  QMap<QByteArray, QByteArray> h;
  QByteArray last;
  for (const QByteArray &line : block.split('\n')) {
    const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
    // A continuation belongs to the header stored last. Before the first header there is nothing
    // to join, so such a line goes on to the colon check.
    if ((l.startsWith(' ') || l.startsWith('\t')) && !last.isEmpty()) {
      h[last] += "\r\n" + l; // folded lines kept as sent
      continue;
    }
    // Both a missing colon (-1) and an empty name (0) fail the test below, and the line is
    // skipped.
    const qsizetype colon = l.indexOf(':');
    if (colon <= 0)
      continue;
    last = l.left(colon).toLower();
    h[last] = l.mid(colon + 1).trimmed();
  }
  return h;
}

// Turns "=XX" into one byte and removes soft line breaks, so "=C3=A9" gives the two UTF-8 bytes of
// é.
QByteArray DecodeQuotedPrintable(const QByteArray &in)
{
  QByteArray out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    // The soft break has to be tested before the hex form. Otherwise its CR LF would be read as
    // two hex digits, which toInt turns into 0, and a zero byte would enter the text.
    if (in[i] == '=' && in.mid(i + 1, 2) == "\r\n") {
      i += 2;
    } else if (in[i] == '=' && i + 2 < in.size()) {
      out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
      i += 2;
    } else {
      // An "=" with fewer than two characters after it also lands here and is copied as it stands.
      out += in[i];
    }
  }
  return out;
}

// The header block of the message and its MIME parts, decoded.
QList<Part> ParseMessage(const QByteArray &data, QMap<QByteArray, QByteArray> &headers)
{
  // The first empty line ends the header block, and the 4 added further down skips its CR LF CR
  // LF.
  const qsizetype split = data.indexOf("\r\n\r\n");
  headers = ParseHeaders(data.left(split));
  const QByteArray type = headers.value("content-type");
  // The 9 is the length of "boundary=". Everything after it is taken and only quotes are removed,
  // so boundary has to be the last parameter of the header. Delimiter lines put "--" before the
  // value.
  const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9).replace("\"", "");
  QList<Part> parts;
  QByteArray body = data.mid(split + 4);
  qsizetype at = body.indexOf(boundary);
  while (at >= 0) {
    const qsizetype start = at + boundary.size();
    // The closing delimiter carries two more dashes, and no part follows it.
    if (body.mid(start, 2) == "--")
      break;
    const qsizetype next = body.indexOf(boundary, start);
    // The line break before a delimiter belongs to the delimiter. A part that ends with a CR LF of
    // its own therefore keeps it, which the attached text file relies on.
    const QByteArray raw = body.mid(start + 2, next - start - 2 - 2); // without CR LF around
    const qsizetype hs = raw.indexOf("\r\n\r\n");
    Part p;
    p.Headers = ParseHeaders(raw.left(hs));
    const QByteArray content = raw.mid(hs + 4);
    const QByteArray encoding = p.Headers.value("content-transfer-encoding").toLower();
    // fromBase64 skips characters outside its alphabet, so wrapped base64 lines need no joining
    // first.
    p.Body = encoding == "base64" ? QByteArray::fromBase64(content)
             : encoding == "quoted-printable" ? DecodeQuotedPrintable(content)
                                              : content;
    parts << p;
    at = next;
  }
  return parts;
}

// The text of RFC 2047 words ("=?UTF-8?B?...?=" separated by folding).
QString DecodeWords(const QByteArray &value)
{
  static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
  // The bytes of all words are collected before the UTF-8 decoding. Text outside the words is left
  // out, which is why the From header gives only the name here and its address is checked apart.
  QByteArray out;
  for (auto it = word.globalMatch(QString::fromLatin1(value)); it.hasNext();)
    out += QByteArray::fromBase64(it.next().captured(1).toLatin1());
  return QString::fromUtf8(out);
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort()
{
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port number asks bind for any free port. The socket never listens and is closed
  // again, so a connection to that port is refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  // bind does not tell which port it got; getsockname writes it into addr, in network byte order.
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

// One certificate serves the whole suite, while each test gets a folder of its own with that
// certificate saved as the CA file. Servers receive the shared pointer, so it lives until the last
// test is over.
class EmailSender : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Certificate = new TestCertificate(TestCertificate::Make()); }
  static void TearDownTestSuite()
  {
    delete Certificate;
    Certificate = nullptr;
  }
  // A failed ASSERT here keeps the test body from running. The file is closed when f goes out of
  // scope, before a sender can read it.
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    CaFile = Dir.filePath(QStringLiteral("ca.pem"));
    QFile f(CaFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Certificate->CertificatePem);
  }
  // The default password and the fixed login name are those the servers are started with, so a
  // test changes only what it wants to see fail.
  std::shared_ptr<IzefEmailSender> Sender(int port, TzefEmailSecurityMode mode, const QString &password = "titok")
  {
    auto s = CreateEmailSender(QStringLiteral("127.0.0.1"), QStringLiteral("felhasznalo"), password);
    // The CA file is set for every sender, even one without TLS. A test that wants an unknown
    // issuer has to clear it again.
    s->SetPort(uint32_t(port)).SetSecurityMode(mode).SetCAInfo(CaFile).SetTimeout(5000);
    return s;
  }
  static TestCertificate *Certificate;
  QTemporaryDir Dir;
  QString CaFile;
};
TestCertificate *EmailSender::Certificate = nullptr;

} // namespace

// Sends one message with every kind of attachment source, then checks what the server recorded
// from outside inwards: envelope, header block, parts.
TEST_F(EmailSender, StartTlsMessageArrivesWithEncodedHeadersBodyAndAttachments)
{
  LocalSmtpServer server(LocalSmtpServer::Mode::StartTls, Certificate, "felhasznalo", "titok");
  // The tail needs its length of 7 because it starts with a zero byte. Its lone dot between line
  // breaks is the SMTP end-of-data mark, so the attachment arrives whole only if it is encoded.
  // The 3000 bytes before it hold no line break at all.
  const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\x01') + QByteArray("\x00\xff\r\n.\r\n", 7);
  const QString filePath = Dir.filePath(QStringLiteral("melléklet.txt"));
  {
    QFile f(filePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second line starts with a dot, which SMTP treats specially, so this file shows that such
    // a line comes through unchanged.
    f.write("Első sor\r\n.második sor\r\n");
  }
  QBuffer callerStream;
  // The data is set before open, since QBuffer ignores setData while it is open.
  callerStream.setData("a;b\r\n1;2\r\n");
  callerStream.open(QIODevice::ReadOnly);
  // Leaves the stream in the middle of the first line break. Reading on from here would lose "a;b"
  // and the CR.
  callerStream.seek(4);

  const QString subject = QStringLiteral("Számla 2016/1 – árvíztűrő tükörfúrógép");
  // In quoted-printable each é takes six characters, so these 80 would need 480, far over that
  // encoding's 76-character line. Such a body arrives only with soft breaks inside.
  const QString html = QStringLiteral("<p>Tisztelt Ügyfelünk!</p>\n<p>Mellékelten küldjük a számlát. ")+
                       QString(80, u'é') + QStringLiteral("</p>");
  auto s = Sender(server.Port(), TzefEmailSecurityMode::esmStartTLS);
  s->SetFromAddress(QStringLiteral("szamlazas@orvena.test"))
      .SetFromName(QStringLiteral("Orvena Számlázás"))
      .AddRecipients(QStringLiteral("vevo@example.test;;masik@example.test;VEVO@example.test"))
      .AddCC(QStringLiteral("konyvelo@example.test"))
      .AddBCC(QStringLiteral("archiv@example.test"))
      .SetSubject(subject)
      .SetBody(html, TzefEmailBodyStyle::ebsHtml)
      .AddAttachment(QStringLiteral("számla 2016-1.pdf"), pdf)
      .AddAttachment(QStringLiteral("adatok.csv"), &callerStream)
      .AddAttachment(filePath);
  QString error;
  ASSERT_TRUE(s->Send(error)) << error.toStdString();
  EXPECT_EQ(error, QString());

  ASSERT_EQ(server.Messages().size(), 1);
  const LocalSmtpServer::Message m = server.Messages().first();
  // One login took place, and the connection was already encrypted at that moment.
  EXPECT_EQ(server.LoginsOverTls(), (QList<bool>{true}));
  EXPECT_EQ(m.MailFrom, "<szamlazas@orvena.test>");
  // Seven addresses or gaps were given and four recipients remain: the empty entry and the
  // upper-case repeat of vevo are dropped. BCC shows up only here in the envelope, never in the
  // header block.
  EXPECT_EQ(m.Recipients, (QList<QByteArray>{"<vevo@example.test>", "<masik@example.test>", "<konyvelo@example.test>",
                                             "<archiv@example.test>"}));
  for (const QByteArray &c : server.Commands())
    EXPECT_FALSE(c.contains("titok")) << c.constData();

  QMap<QByteArray, QByteArray> headers;
  const QList<Part> parts = ParseMessage(m.Data, headers);
  EXPECT_EQ(DecodeWords(headers.value("subject")), subject);
  EXPECT_TRUE(headers.value("subject").startsWith("=?UTF-8?B?"));
  EXPECT_EQ(DecodeWords(headers.value("from")), QStringLiteral("Orvena Számlázás"));
  // The address stays outside the encoded word, in plain characters.
  EXPECT_TRUE(headers.value("from").endsWith(" <szamlazas@orvena.test>"));
  EXPECT_EQ(headers.value("to"), "<vevo@example.test>, <masik@example.test>");
  EXPECT_EQ(headers.value("cc"), "<konyvelo@example.test>");
  EXPECT_FALSE(headers.contains("bcc"));
  // The anchors make the whole value count: 18 to 20 digits, a dot and the sender's address within
  // angle brackets.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^<\\d{17}\\d{1,3}\\.szamlazas@orvena\\.test>$"))
                  .match(QString::fromLatin1(headers.value("message-id")))
                  .hasMatch())
      << headers.value("message-id").constData();

  // The body comes first, then the three attachments in the order they were added. The ASSERT
  // protects the indexing below.
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0].Headers.value("content-type"), "text/html; charset=utf-8");
  EXPECT_EQ(parts[0].Body, html.toUtf8());
  EXPECT_EQ(parts[1].Body, pdf);
  EXPECT_EQ(parts[1].Headers.value("content-type"), "application/pdf");
  // The á in the file name forces an encoded word inside the quotes.
  EXPECT_TRUE(parts[1].Headers.value("content-disposition").contains("filename=\"=?UTF-8?B?"));
  EXPECT_EQ(parts[2].Body, "a;b\r\n1;2\r\n"); // a caller's stream is read from its start
  EXPECT_EQ(parts[3].Body, QByteArray("Első sor\r\n.második sor\r\n"));
  EXPECT_EQ(parts[3].Headers.value("content-type"), "text/plain");
  // An attachment given by path carries the full path as its content id, accents included as raw
  // UTF-8.
  EXPECT_EQ(parts[3].Headers.value("content-id"), "<" + filePath.toUtf8() + ">");

  // The message content stays: the same message can be sent again.
  ASSERT_TRUE(s->Send(error)) << error.toStdString();
  ASSERT_EQ(server.Messages().size(), 2);
  // Part 1 is the PDF again. A stream left at its end by the first Send would arrive empty here.
  EXPECT_EQ(ParseMessage(server.Messages()[1].Data, headers)[1].Body, pdf);
}

TEST_F(EmailSender, LoginIsRefusedInTheClearUnlessTheServerAllowsIt)
{
  // A plain server needs no certificate, hence the null pointer.
  LocalSmtpServer server(LocalSmtpServer::Mode::Plain, nullptr, "felhasznalo", "titok");
  QString error;
  auto s = Sender(server.Port(), TzefEmailSecurityMode::esmNone);
  EXPECT_FALSE(s->TestConnection(error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("A bejelentkezés titkosítatlan kapcsolaton nem engedélyezett!")));
  // The refusal comes from the sender's own settings, so no command may have reached the server.
  EXPECT_TRUE(server.Commands().isEmpty()); // not even connected

  s->SetAllowPlainTextLogin(true);
  EXPECT_TRUE(s->TestConnection(error)) << error.toStdString();
  EXPECT_EQ(error, QString());
  // The permission belongs to one sender object, so the second one needs it set again.
  auto wrong = Sender(server.Port(), TzefEmailSecurityMode::esmNone, QStringLiteral("rossz"));
  wrong->SetAllowPlainTextLogin(true);
  EXPECT_FALSE(wrong->TestConnection(error));
  // The server's own reply is put after the Hungarian text, code included.
  EXPECT_EQ(error, QStringLiteral("Az e-mail szerver elutasította a bejelentkezést: "
                                  "535 5.7.8 Authentication credentials invalid"));
  // A login is recorded whether or not it succeeds: one accepted, one refused, both unencrypted.
  // The first attempt, stopped before connecting, added nothing.
  EXPECT_EQ(server.LoginsOverTls(), (QList<bool>{false, false}));

  // STARTTLS asked of a server that does not offer it: no login in the clear.
  auto tls = Sender(server.Port(), TzefEmailSecurityMode::esmStartTLS);
  // The password is right here, so the missing STARTTLS is the sole reason to fail, and the
  // unchanged count of two shows that no login followed.
  EXPECT_FALSE(tls->TestConnection(error));
  EXPECT_EQ(error, QStringLiteral("Az e-mail szerver nem támogatja a titkosított kapcsolatot (STARTTLS)."));
  EXPECT_EQ(server.LoginsOverTls().size(), 2);
}

TEST_F(EmailSender, CertificatesAreVerifiedInBothTlsModes)
{
  LocalSmtpServer startTls(LocalSmtpServer::Mode::StartTls, Certificate, "felhasznalo", "titok");
  LocalSmtpServer implicit(LocalSmtpServer::Mode::ImplicitTls, Certificate, "felhasznalo", "titok");
  QString error;
  EXPECT_TRUE(Sender(startTls.Port(), TzefEmailSecurityMode::esmStartTLS)->TestConnection(error)) << error.toStdString();
  EXPECT_TRUE(Sender(implicit.Port(), TzefEmailSecurityMode::esmSSL_TLS)->TestConnection(error)) << error.toStdString();
  // The handshake succeeds with our CA, so the error has to speak of the login and not of the
  // certificate.
  EXPECT_FALSE(Sender(implicit.Port(), TzefEmailSecurityMode::esmSSL_TLS, QStringLiteral("rossz"))->TestConnection(error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Az e-mail szerver elutasította a bejelentkezést:")));

  // Without our CA the self-signed certificate is not trusted: no login is sent.
  for (auto [port, mode] : {std::pair{startTls.Port(), TzefEmailSecurityMode::esmStartTLS},
                            std::pair{implicit.Port(), TzefEmailSecurityMode::esmSSL_TLS}}) {
    auto s = Sender(port, mode);
    // Takes back the CA file that Sender() set.
    s->SetCAInfo(QString());
    EXPECT_FALSE(s->TestConnection(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Az e-mail szerver tanúsítványa nem ellenőrizhető:")) ||
                error.startsWith(QStringLiteral("Nem sikerült titkosított kapcsolatot létesíteni")))
        << error.toStdString();
  }
  // The untrusted attempts left no trace: one good login on the first server, a good and a wrong
  // one on the second.
  EXPECT_EQ(startTls.LoginsOverTls(), (QList<bool>{true}));
  EXPECT_EQ(implicit.LoginsOverTls(), (QList<bool>{true, true}));
}

TEST_F(EmailSender, NoServerAndBadMessagesFailWithHungarianTexts)
{
  QString error;
  const int port = ClosedPort();
  auto s = Sender(port, TzefEmailSecurityMode::esmStartTLS);
  EXPECT_FALSE(s->TestConnection(error));
  EXPECT_EQ(error, QStringLiteral("Nem sikerült kapcsolódni az e-mail szerverhez (127.0.0.1:%1).").arg(port));

  // The port is still closed in all the checks below. Since each error is about the message and
  // not the connection, the message is examined before the sender connects.
  s->SetFromAddress(QStringLiteral("a@b.test"));
  EXPECT_FALSE(s->Send(error));
  EXPECT_EQ(error, QStringLiteral("Nincs megadva címzett!"));
  // A line break inside an address would start a header line of its own, here a Bcc, so the
  // address is refused.
  s->AddRecipients(QStringLiteral("x@y.test\r\nBcc: z@w.test"));
  EXPECT_FALSE(s->Send(error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Érvénytelen e-mail cím:")));
  // ClearMessage removes the bad address, which lets Send get as far as the attachment. A missing
  // file is not reported until then.
  s->ClearMessage().AddRecipients(QStringLiteral("x@y.test")).AddAttachment(Dir.filePath(QStringLiteral("nincs.pdf")));
  EXPECT_FALSE(s->Send(error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("A csatolmány nem olvasható:")));
}

// Works on the class itself and not through the interface, so that the stored fields can be read.
// No server takes part.
TEST(EmailSenderSettings, AddressesPortsAndOwnedStreams)
{
  TzefEmailSender s(QStringLiteral("smtp.example.test"), QString(), QString());
  s.AddRecipients(QStringLiteral("a@x.test;b@x.test;;A@X.TEST; c@x.test"));
  // Repeats are compared without regard to case and the first spelling stays. Blanks around an
  // address are kept at this stage.
  EXPECT_EQ(s.Recipients, (QStringList{"a@x.test", "b@x.test", " c@x.test"}));

  struct PortCase
  {
    uint32_t Port;
    TzefEmailSecurityMode Mode;
    uint32_t Expected;
  };
  // Port 0 means the usual port of the security mode; a number given by the caller wins over the
  // mode, as 2525 does.
  for (const PortCase c : {PortCase{0, TzefEmailSecurityMode::esmNone, 25},
                           PortCase{0, TzefEmailSecurityMode::esmStartTLS, 587},
                           PortCase{0, TzefEmailSecurityMode::esmSSL_TLS, 465},
                           PortCase{2525, TzefEmailSecurityMode::esmSSL_TLS, 2525}}) {
    s.SetPort(c.Port).SetSecurityMode(c.Mode);
    EXPECT_EQ(s.EffectivePort(), c.Expected);
  }

  QBuffer mine;
  mine.open(QIODevice::ReadOnly);
  s.AddAttachment(QStringLiteral("a.bin"), QByteArray("xyz")).AddAttachment(QStringLiteral("b.bin"), &mine);
  // QPointer turns null when its object is deleted, so it shows that ClearMessage freed the stream
  // made for the byte array. The caller's own buffer must stay open.
  QPointer<QIODevice> own = s.Attachments[0].DataStream;
  EXPECT_TRUE(s.Attachments[0].InternalStream);
  EXPECT_FALSE(s.Attachments[1].InternalStream);
  s.SetFromName(QStringLiteral("x")).SetTimeout(10).ClearMessage();
  EXPECT_TRUE(own.isNull());
  EXPECT_TRUE(mine.isOpen());
  EXPECT_TRUE(s.Attachments.empty() && s.Recipients.isEmpty());
  // ClearMessage leaves the sender's settings alone; Clear resets them too.
  EXPECT_EQ(s.FromName, QStringLiteral("x"));
  s.Clear();
  EXPECT_EQ(s.FromName, QString());
  EXPECT_EQ(s.Timeout, 0u);
}

TEST(EmailSenderSettings, LongHeaderTextsBecomeShortEncodedWords)
{
  EXPECT_EQ(EncodeMailHeaderText(QStringLiteral("Plain subject")), "Plain subject");
  // In UTF-8 this is 80 + 5 + 4 + 6 = 95 bytes, or 128 base64 characters, too long for a single
  // encoded word.
  const QString text = QString(40, u'ő') + QStringLiteral(" és 😀 vége");
  const QByteArray encoded = EncodeMailHeaderText(text);
  const QList<QByteArray> words = encoded.split('\n');
  EXPECT_GT(words.size(), 1);
  for (const QByteArray &w : words) {
    // The cut below removes the 10 characters of "=?UTF-8?B?" and the 2 of "?=". That leaves at
    // most 60 base64 characters, or 45 bytes. A cut at 45 would split the 23rd ő, and decoding the
    // word alone would then give U+FFFD.
    const QByteArray word = w.trimmed();
    EXPECT_LE(word.size(), 75);
    // every word holds whole characters
    EXPECT_FALSE(QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12))).contains(QChar(0xFFFD)));
  }
  EXPECT_EQ(DecodeWords(encoded), text);
}
