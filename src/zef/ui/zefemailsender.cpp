/*
 * Builds one e-mail message and passes it to an SMTP server through libcurl. The chained setters
 * only store fields; Send and TestConnection both enter Run, which checks the fields, opens a
 * fresh curl handle and either stops after the login or adds headers, envelope, body and
 * attachments and transfers them. While curl talks to the server, DebugCallback keeps the reply
 * lines in a CurlState, from which ErrorText makes the user's message on failure. The fields
 * survive a Send, so ClearMessage or Clear must come before a different message.
 */
#include "zefemailsender.h"

#include "zef/common/ansicodepage.h"

#include <curl/curl.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace zef {

namespace {

bool IsPlainAscii(const QString &s)
{
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E)
      return false;
  return true;
}

// Line breaks in a header value would start a header of their own.
QString OneLine(const QString &s)
{
  QString r = s;
  r.replace(u'\r', u' ');
  r.replace(u'\n', u' ');
  return r;
}

// Without a name the result is the bare address in angle brackets. A plain ASCII name becomes a
// quoted string; any other goes through EncodeMailHeaderText, which may fold it over several
// lines.
QByteArray Mailbox(const QString &name, const QString &address)
{
  const QByteArray addr = "<" + address.trimmed().toUtf8() + ">";
  if (name.isEmpty())
    return addr;
  QByteArray shown;
  if (IsPlainAscii(name)) {
    QString quoted = name;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
    // for each quote would itself be doubled. The name A"B becomes "A\"B".
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'"', QStringLiteral("\\\""));
    shown = "\"" + quoted.toLatin1() + "\"";
  } else {
    shown = EncodeMailHeaderText(name);
  }
  return shown + " " + addr;
}

QByteArray AddressList(const QStringList &list)
{
  QByteArray r;
  for (const QString &a : list) {
    if (!r.isEmpty())
      r += ", ";
    r += Mailbox(QString(), a);
  }
  return r;
}

struct CurlState
{
  QByteArray LastReply; // the server's last answer line (never what we sent)
  QByteArray LastError; // its last 4xx or 5xx answer line
  char Error[CURL_ERROR_SIZE] = {0};
};

// For SMTP, CURLINFO_HEADER_IN carries the server's replies; the other kinds of traffic are
// dropped. The data is not null-terminated, hence the copy by size. A later 4xx or 5xx line
// replaces an earlier one, but a 2xx line leaves LastError as it is.
int DebugCallback(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
  if (type == CURLINFO_HEADER_IN) {
    QByteArray line(data, qsizetype(size));
    line = line.trimmed();
    auto *st = static_cast<CurlState *>(user);
    if (!line.isEmpty())
      st->LastReply = line;
    if (line.startsWith('4') || line.startsWith('5'))
      st->LastError = line;
  }
  return 0;
}

// A reply code of the last answer (first three digits), 0 when none.
int ReplyCode(const QByteArray &reply)
{
  bool ok = false;
  const int code = reply.left(3).toInt(&ok);
  return ok ? code : 0;
}

// Curl's code picks the text first. The server's own words appear for a refused login and, in the
// default case, when LastError starts with a number of 400 or more: "550 No such user" is quoted
// whole. Otherwise curl's detail is shown, taken from the error buffer or, if that is empty, from
// curl_easy_strerror.
QString ErrorText(CURLcode rc, const CurlState &st, const QString &host, uint32_t port)
{
  const QString detail = QString::fromUtf8(st.Error[0] ? st.Error : curl_easy_strerror(rc));
  // The closing QUIT may have been answered after the refusal: the refusal counts.
  const QString reply = QString::fromUtf8(st.LastError.isEmpty() ? st.LastReply : st.LastError);
  switch (rc) {
  case CURLE_COULDNT_RESOLVE_HOST:
    return QStringLiteral("Az e-mail szerver nem található: %1").arg(host);
  case CURLE_COULDNT_CONNECT:
    return QStringLiteral("Nem sikerült kapcsolódni az e-mail szerverhez (%1:%2).").arg(host).arg(port);
  case CURLE_OPERATION_TIMEDOUT:
    return QStringLiteral("Az e-mail szerver nem válaszolt időben (%1:%2).").arg(host).arg(port);
  case CURLE_LOGIN_DENIED:
    return QStringLiteral("Az e-mail szerver elutasította a bejelentkezést: %1").arg(reply.isEmpty() ? detail : reply);
  case CURLE_USE_SSL_FAILED:
    return QStringLiteral("Az e-mail szerver nem támogatja a titkosított kapcsolatot (STARTTLS).");
  case CURLE_PEER_FAILED_VERIFICATION:
    return QStringLiteral("Az e-mail szerver tanúsítványa nem ellenőrizhető: %1").arg(detail);
  case CURLE_SSL_CONNECT_ERROR:
    return QStringLiteral("Nem sikerült titkosított kapcsolatot létesíteni az e-mail szerverrel: %1").arg(detail);
  default:
    break;
  }
  if (ReplyCode(st.LastError) >= 400)
    return QStringLiteral("Az e-mail szerver hibát jelzett: %1").arg(reply);
  return QStringLiteral("Az e-mail küldése nem sikerült: %1").arg(detail);
}

long CurlSslVersion(TzefSSLVersion v)
{
  switch (v) {
  case TzefSSLVersion::sslvTLSv1: return CURL_SSLVERSION_TLSv1_0;
  case TzefSSLVersion::sslvTLSv1_1: return CURL_SSLVERSION_TLSv1_1;
  case TzefSSLVersion::sslvTLSv1_2: return CURL_SSLVERSION_TLSv1_2;
  case TzefSSLVersion::sslvTLSv1_3: return CURL_SSLVERSION_TLSv1_3;
  }
  return CURL_SSLVERSION_TLSv1_2;
}

// Owns a curl_slist. curl_slist_append copies the text, so temporary byte arrays may be passed to
// Add. Code that hands List to another owner must null it, or it is freed twice.
struct SList
{
  curl_slist *List = nullptr;
  ~SList() { curl_slist_free_all(List); }
  void Add(const QByteArray &line) { List = curl_slist_append(List, line.constData()); }
};

} // namespace

// Collects whole characters in chunk and flushes when the next one would pass 30 bytes. Sixteen
// letters ő, 2 bytes each, give one word of 30 bytes and a second of 2, joined by a line break and
// a space.
QByteArray EncodeMailHeaderText(const QString &AText)
{
  if (IsPlainAscii(AText))
    return AText.toLatin1();
  // Up to 30 bytes of UTF-8 per word keep a word at 52 characters, so the first one fits
  // on the header's own line; a character is never split between two words.
  QByteArray out;
  QByteArray chunk;
  auto flush = [&] {
    if (chunk.isEmpty())
      return;
    if (!out.isEmpty())
      out += "\r\n ";
    out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < AText.size(); ++i) {
    // A surrogate pair is taken as one unit, since neither half has a valid UTF-8 form alone.
    qsizetype len = AText[i].isHighSurrogate() && i + 1 < AText.size() ? 2 : 1;
    const QByteArray ch = AText.mid(i, len).toUtf8();
    if (chunk.size() + ch.size() > 30)
      flush();
    chunk += ch;
    i += len - 1;
  }
  flush();
  return out;
}

TzefEmailSender::TzefEmailSender(const QString &ASmtpServer, const QString &AUserName, const QString &APassword)
  : StmpServer(ASmtpServer), UserName(AUserName), Password(APassword)
{
  static const bool curlReady = (curl_global_init(CURL_GLOBAL_DEFAULT), true);
  (void)curlReady;
  Clear();
}

TzefEmailSender::~TzefEmailSender()
{
  ClearAttachments();
}

std::shared_ptr<IzefEmailSender> CreateEmailSender(const QString &ASmtpServer, const QString &AUserName,
                                                   const QString &APassword)
{
  return std::make_shared<TzefEmailSender>(ASmtpServer, AUserName, APassword);
}

// Adds to the list instead of replacing it. Empty parts and repeats that differ only in case are
// dropped: "x;y;;X" adds x and y. Spaces around a part stay here and are trimmed in Run and
// Mailbox.
void TzefEmailSender::AddAddresses(QStringList &AList, const QString &AText)
{
  for (const QString &part : AText.split(u';'))
    if (!part.isEmpty() && !AList.contains(part, Qt::CaseInsensitive))
      AList.append(part);
}

IzefEmailSender &TzefEmailSender::SetBody(const QString &AText, TzefEmailBodyStyle AStyle)
{
  Body = AText;
  BodyStyle = AStyle;
  return *this;
}

IzefEmailSender &TzefEmailSender::AddAttachment(const QString &AFileName)
{
  Attachments.push_back({AFileName, nullptr, false});
  return *this;
}

// The caller keeps ownership of the stream, which must stay alive while the attachment is listed,
// because Run reads it only at Send. With a null stream, Run takes AName as a file path.
IzefEmailSender &TzefEmailSender::AddAttachment(const QString &AName, QIODevice *AStream)
{
  if (AStream)
    AStream->seek(0);
  Attachments.push_back({AName, AStream, false});
  return *this;
}

IzefEmailSender &TzefEmailSender::AddAttachment(const QString &AName, const QByteArray &ABytes)
{
  auto *buffer = new QBuffer; // freed by ClearAttachments
  buffer->setData(ABytes);
  buffer->open(QIODevice::ReadOnly);
  Attachments.push_back({AName, buffer, true});
  return *this;
}

IzefEmailSender &TzefEmailSender::ClearAttachments()
{
  // Internal buffers are deleted before the vector is emptied, because TzefEmailAttachment has no
  // destructor to free them. Streams given by the caller are left alone.
  for (TzefEmailAttachment &a : Attachments)
    if (a.InternalStream)
      delete a.DataStream;
  Attachments.clear();
  return *this;
}

// Resets the time-out and the sender besides the message. Server, login, port, security mode, TLS
// version, CAInfo, CharSet and AllowPlainTextLogin stay as set.
IzefEmailSender &TzefEmailSender::Clear()
{
  Timeout = 0;
  FromName.clear();
  FromAddress.clear();
  return ClearMessage();
}

IzefEmailSender &TzefEmailSender::ClearMessage()
{
  ClearAttachments();
  Recipients.clear();
  CCAddresses.clear();
  BCCAddresses.clear();
  Subject.clear();
  Body.clear();
  return *this;
}

uint32_t TzefEmailSender::EffectivePort() const
{
  // An explicit port wins in each security mode; 0 means that none was set.
  if (Port != 0)
    return Port;
  switch (SecurityMode) {
  case TzefEmailSecurityMode::esmNone: return 25;
  case TzefEmailSecurityMode::esmStartTLS: return 587;
  case TzefEmailSecurityMode::esmSSL_TLS: return 465;
  }
  return 25;
}

// BCCAddresses are left out, as these lines reach all recipients; Run puts them into the envelope
// only. Run also adds the Date, Message-ID and X-Mailer lines.
QStringList TzefEmailSender::MessageHeaders() const
{
  QStringList h;
  h << QString::fromUtf8("From: " + Mailbox(OneLine(FromName), OneLine(FromAddress)));
  if (!Recipients.isEmpty())
    h << QString::fromUtf8("To: " + AddressList(Recipients));
  if (!CCAddresses.isEmpty())
    h << QString::fromUtf8("Cc: " + AddressList(CCAddresses));
  h << QString::fromUtf8("Subject: " + EncodeMailHeaderText(OneLine(Subject)));
  return h;
}

bool TzefEmailSender::TestConnection(QString &ErrorMessage)
{
  return Run(false, ErrorMessage);
}

bool TzefEmailSender::Send(QString &ErrorMessage)
{
  return Run(true, ErrorMessage);
}

// Shared path of TestConnection (ASend false) and Send (ASend true). The field checks come before
// any connection is made, and a test skips those for sender and recipients. Each false return
// leaves a text in ErrorMessage.
bool TzefEmailSender::Run(bool ASend, QString &ErrorMessage)
{
  ErrorMessage.clear();
  const bool tls = SecurityMode != TzefEmailSecurityMode::esmNone;
  if (!UserName.isEmpty() && !tls && !AllowPlainTextLogin) {
    ErrorMessage = QStringLiteral("A bejelentkezés titkosítatlan kapcsolaton nem engedélyezett! Válasszon "
                                  "STARTTLS vagy SSL/TLS biztonsági módot.");
    return false;
  }
  // Addresses are later put between angle brackets in header and envelope lines, so a bracket or
  // line break inside one would end it early or begin another line. Surrounding spaces pass,
  // because they are trimmed there.
  auto isBad = [](const QString &address) {
    return address.trimmed().isEmpty() || address.contains(u'\r') || address.contains(u'\n') ||
           address.contains(u'<') || address.contains(u'>');
  };
  if (ASend) {
    if (isBad(FromAddress)) {
      ErrorMessage = QStringLiteral("Érvénytelen feladó e-mail cím: \"%1\"").arg(FromAddress);
      return false;
    }
    if (Recipients.isEmpty() && CCAddresses.isEmpty() && BCCAddresses.isEmpty()) {
      ErrorMessage = QStringLiteral("Nincs megadva címzett!");
      return false;
    }
    for (const QStringList *list : {&Recipients, &CCAddresses, &BCCAddresses})
      for (const QString &a : *list)
        if (isBad(a)) {
          ErrorMessage = QStringLiteral("Érvénytelen e-mail cím: \"%1\"").arg(a);
          return false;
        }
  }

  CURL *curl = curl_easy_init();
  if (!curl) {
    ErrorMessage = QStringLiteral("Az e-mail küldő nem indítható el.");
    return false;
  }
  std::unique_ptr<CURL, void (*)(CURL *)> guard(curl, curl_easy_cleanup);
  CurlState state;
  const uint32_t port = EffectivePort();
  const QByteArray url = (SecurityMode == TzefEmailSecurityMode::esmSSL_TLS ? "smtps://" : "smtp://") +
                         StmpServer.trimmed().toUtf8() + ":" + QByteArray::number(port);
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state.Error);
  // libcurl calls the debug function only in verbose mode, so without this line ErrorText would
  // have no server replies.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, DebugCallback);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &state);
  const long timeoutMs = Timeout != 0 ? long(Timeout) : 20000L;
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // This option counts whole seconds, so milliseconds are rounded up: 1500 becomes 2, and 200
  // becomes 1 rather than 0.
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, (timeoutMs + 999) / 1000));
  if (SecurityMode == TzefEmailSecurityMode::esmStartTLS)
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)); // no STARTTLS offered: no login in clear
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, CurlSslVersion(SSLVersion));
  const QByteArray caInfo = QFile::encodeName(CAInfo);
  if (!CAInfo.isEmpty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, caInfo.constData());
  const QByteArray user = UserName.toUtf8();
  const QByteArray password = Password.toUtf8();
  if (!UserName.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }

  if (!ASend) {
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L); // greeting, EHLO, STARTTLS and login
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
      ErrorMessage = ErrorText(rc, state, StmpServer, port);
      return false;
    }
    return true;
  }

  // The message: headers of our own, the body and the attachments as MIME parts.
  SList headers, recipients;
  // curl does not copy the header and recipient lists, so both must stay alive in this scope until
  // the transfer ends.
  for (const QString &h : MessageHeaders())
    headers.Add(h.toUtf8());
  const QDateTime now = QDateTime::currentDateTime();
  headers.Add("Date: " + now.toString(Qt::RFC2822Date).toLatin1());
  const QByteArray messageId = now.toString(QStringLiteral("yyyyMMddhhmmsszzz")).toLatin1() +
                               QByteArray::number(QRandomGenerator::global()->bounded(999)) + "." +
                               OneLine(FromAddress).trimmed().toUtf8();
  headers.Add("Message-ID: <" + messageId + ">");
  headers.Add("X-Mailer: Orvena");
  // The envelope, not the To and Cc lines, decides who receives the message, so all three lists go
  // in here.
  for (const QStringList *list : {&Recipients, &CCAddresses, &BCCAddresses})
    for (const QString &a : *list)
      recipients.Add("<" + a.trimmed().toUtf8() + ">");
  const QByteArray from = "<" + FromAddress.trimmed().toUtf8() + ">";
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.List);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.List);

  curl_mime *mime = curl_mime_init(curl);
  std::unique_ptr<curl_mime, void (*)(curl_mime *)> mimeGuard(mime, curl_mime_free);
  curl_mimepart *body = curl_mime_addpart(mime);
  QByteArray bodyBytes, bodyType;
  switch (BodyStyle) {
  case TzefEmailBodyStyle::ebsRtf:
    bodyBytes = Body.toUtf8();
    bodyType = "text/richtext";
    break;
  case TzefEmailBodyStyle::ebsPlain:
  case TzefEmailBodyStyle::ebsHtml: {
    // The bytes and the charset label must agree. An empty CharSet gives UTF-8 bytes and, for
    // plain text, "text/plain; charset=utf-8"; a name other than utf-8 sends the text through
    // EncodeText and goes into the label.
    const QByteArray charset = CharSet.isEmpty() ? QByteArray("utf-8") : CharSet.toLatin1();
    bodyBytes = CharSet.isEmpty() || charset.compare("utf-8", Qt::CaseInsensitive) == 0
                    ? Body.toUtf8()
                    : EncodeText(Body, charset.constData());
    bodyType = (BodyStyle == TzefEmailBodyStyle::ebsHtml ? "text/html" : "text/plain") +
               QByteArray("; charset=") + charset;
    break;
  }
  }
  // curl_mime_data copies the bytes, so the loop below may let each attachment's data go out of
  // scope before the transfer.
  curl_mime_data(body, bodyBytes.constData(), size_t(bodyBytes.size()));
  curl_mime_type(body, bodyType.constData());
  curl_mime_encoder(body, "quoted-printable");

  QMimeDatabase mimeTypes;
  for (const TzefEmailAttachment &a : Attachments) {
    QByteArray data;
    QString shown = a.Name;
    SList partHeaders;
    if (a.DataStream) {
      // Rewound for each Send, because readAll leaves the stream at its end and a repeated Send
      // would attach nothing.
      a.DataStream->seek(0);
      data = a.DataStream->readAll();
    } else {
      QFile f(a.Name);
      if (!f.open(QIODevice::ReadOnly)) {
        ErrorMessage = QStringLiteral("A csatolmány nem olvasható: %1").arg(a.Name);
        return false;
      }
      data = f.readAll();
      shown = QFileInfo(a.Name).fileName();
      partHeaders.Add("Content-ID: <" + OneLine(a.Name).toUtf8() + ">");
    }
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, data.constData(), size_t(data.size()));
    // A long non-ASCII name comes back folded; the fold is removed so that the file name stays on
    // one line.
    curl_mime_filename(part, EncodeMailHeaderText(OneLine(shown)).replace("\r\n ", "").constData());
    const QByteArray type = mimeTypes.mimeTypeForFile(shown, QMimeDatabase::MatchExtension).name().toLatin1();
    curl_mime_type(part, type.constData());
    curl_mime_encoder(part, "base64");
    if (partHeaders.List) {
      curl_mime_headers(part, partHeaders.List, 1); // the part frees the list
      partHeaders.List = nullptr;
    }
  }
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    ErrorMessage = ErrorText(rc, state, StmpServer, port);
    return false;
  }
  return true;
}

} // namespace zef
