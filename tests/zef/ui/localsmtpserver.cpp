/*
 * Runs a small SMTP dialogue on a loopback port, makes the certificate it needs for TLS, and picks
 * attachments out of a received mail. The constructor loads the certificate into an SSL context
 * and then creates the listener, whose callback passes a socket to session(). There a Channel
 * hides whether bytes travel plain or encrypted, and the command loop answers line by line. What
 * arrives is stored under FMutex, and the accessors return copies taken under the same mutex, so a
 * test can ask while a session is running.
 */
#include "localsmtpserver.h"

#include <poll.h>
#include <sys/socket.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace orvena::test {

namespace {

// The pointer from BIO_get_mem_data belongs to the BIO; the QByteArray copies the bytes, so the
// result outlives BIO_free.
QByteArray BioText(BIO *bio)
{
  char *data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  return QByteArray(data, n);
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is freed here; -1 appends it.
void AddExtension(X509 *cert, int nid, const char *value)
{
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Reads and writes one connection, plain or through TLS.
class Channel
{
public:
  explicit Channel(int fd) : FFd(fd) {}
  // Frees only the TLS state. SSL_set_fd does not take over the descriptor, so closing it is left
  // to whoever opened it.
  ~Channel()
  {
    if (FSsl) {
      SSL_shutdown(FSsl);
      SSL_free(FSsl);
    }
  }
  // FSsl is set before the handshake, so Tls() is true even when this returns false; session()
  // ends at once in that case.
  bool StartTls(SSL_CTX *ctx)
  {
    FSsl = SSL_new(ctx);
    SSL_set_fd(FSsl, FFd);
    return SSL_accept(FSsl) == 1;
  }
  bool Tls() const { return FSsl != nullptr; }
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test process.
  bool Send(const QByteArray &data)
  {
    if (FSsl)
      return SSL_write(FSsl, data.constData(), int(data.size())) == data.size();
    return ::send(FFd, data.constData(), size_t(data.size()), MSG_NOSIGNAL) == data.size();
  }
  // One line without its CR LF; false when the client went away or was silent too long.
  bool ReadLine(QByteArray &line)
  {
    // Bytes after the first CR LF stay in FBuffer, so two lines arriving together are returned by
    // two calls, and a line split over several reads is put together.
    while (true) {
      const qsizetype eol = FBuffer.indexOf("\r\n");
      if (eol >= 0) {
        line = FBuffer.left(eol);
        FBuffer.remove(0, eol + 2);
        return true;
      }
      // Decrypted bytes may already wait inside the SSL object, where poll cannot see them;
      // polling then could sit out the 10 seconds with data at hand.
      if (!(FSsl && SSL_pending(FSsl) > 0)) {
        pollfd p{FFd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
          return false;
      }
      char buf[4096];
      const int n = FSsl ? SSL_read(FSsl, buf, sizeof buf) : int(::recv(FFd, buf, sizeof buf, 0));
      if (n <= 0)
        return false;
      FBuffer.append(buf, n);
    }
  }

private:
  int FFd;
  SSL *FSsl = nullptr;
  QByteArray FBuffer;
};

} // namespace

TestCertificate TestCertificate::Make()
{
  EVP_PKEY *key = EVP_EC_gen("P-256");
  X509 *cert = X509_new();
  // The stored number is one less than the version: 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME *name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1, -1, 0);
  // Issuer equal to subject, together with signing by its own key, makes the certificate
  // self-signed.
  X509_set_issuer_name(cert, name);
  AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  // A client connecting by address matches the IP entry, not the common name.
  AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  // Signing comes last because the signature covers all fields and extensions set above.
  X509_sign(cert, key, EVP_sha256());

  TestCertificate r;
  BIO *c = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(c, cert);
  r.CertificatePem = BioText(c);
  BIO_free(c);
  BIO *k = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  r.KeyPem = BioText(k);
  BIO_free(k);
  X509_free(cert);
  EVP_PKEY_free(key);
  return r;
}

// Without a certificate FContext stays null, which fits Mode::Plain only: the two TLS modes pass
// it to StartTls.
LocalSmtpServer::LocalSmtpServer(Mode mode, const TestCertificate *certificate, QByteArray user, QByteArray password)
  : FMode(mode), FUser(std::move(user)), FPassword(std::move(password))
{
  if (certificate) {
    FContext = SSL_CTX_new(TLS_server_method());
    BIO *c = BIO_new_mem_buf(certificate->CertificatePem.constData(), int(certificate->CertificatePem.size()));
    X509 *cert = PEM_read_bio_X509(c, nullptr, nullptr, nullptr);
    BIO_free(c);
    BIO *k = BIO_new_mem_buf(certificate->KeyPem.constData(), int(certificate->KeyPem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(k, nullptr, nullptr, nullptr);
    BIO_free(k);
    SSL_CTX_use_certificate(FContext, cert);
    SSL_CTX_use_PrivateKey(FContext, key);
    // The context holds its own references, so these calls drop only the local ones.
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  FListener = std::make_unique<LoopbackListener>([this](int fd) { session(fd); });
}

LocalSmtpServer::~LocalSmtpServer()
{
  // Sessions use FContext, so the listener goes before the context is freed.
  FListener.reset();
  if (FContext)
    SSL_CTX_free(FContext);
}

QList<LocalSmtpServer::Message> LocalSmtpServer::Messages() const
{
  std::lock_guard lock(FMutex);
  return FMessages;
}

QList<bool> LocalSmtpServer::LoginsOverTls() const
{
  std::lock_guard lock(FMutex);
  return FLogins;
}

QList<QByteArray> LocalSmtpServer::Commands() const
{
  std::lock_guard lock(FMutex);
  return FCommands;
}

void LocalSmtpServer::session(int fd)
{
  Channel ch(fd);
  // With implicit TLS the handshake precedes the greeting.
  if (FMode == Mode::ImplicitTls && !ch.StartTls(FContext))
    return;
  ch.Send("220 localhost ESMTP teszt\r\n");
  Message current;
  auto note = [&](const QByteArray &line) {
    std::lock_guard lock(FMutex);
    FCommands.append(line);
  };
  // Records the attempt before comparing, so refused logins are listed too. The outcome decides
  // only the reply; no login state is kept.
  auto checkLogin = [&](const QByteArray &user, const QByteArray &password) {
    {
      std::lock_guard lock(FMutex);
      FLogins.append(ch.Tls());
    }
    const bool ok = user == FUser && password == FPassword;
    ch.Send(ok ? "235 2.7.0 Authentication successful\r\n" : "535 5.7.8 Authentication credentials invalid\r\n");
  };
  QByteArray line;
  while (ch.ReadLine(line)) {
    const QByteArray upper = line.toUpper();
    // Both "AUTH PLAIN" and "AUTH LOGIN" are 10 characters long, so the mechanism is kept and the
    // rest masked. Lines read inside a branch, such as credentials or message data, do not pass
    // through note().
    note(upper.startsWith("AUTH") ? line.left(10) + " ***" : line);
    if (upper.startsWith("EHLO") || upper.startsWith("HELO")) {
      QByteArray reply = "250-localhost\r\n";
      // After the upgrade the client's next EHLO no longer gets this offer.
      if (FMode == Mode::StartTls && !ch.Tls())
        reply += "250-STARTTLS\r\n";
      ch.Send(reply + "250 AUTH PLAIN LOGIN\r\n");
    } else if (upper == "STARTTLS" && FMode == Mode::StartTls && !ch.Tls()) {
      // This reply must still go out in plain text, as the client starts its handshake on
      // receiving it.
      ch.Send("220 2.0.0 Ready to start TLS\r\n");
      if (!ch.StartTls(FContext))
        return;
    } else if (upper.startsWith("AUTH PLAIN")) {
      QByteArray payload = line.mid(10).trimmed();
      if (payload.isEmpty()) {
        ch.Send("334 \r\n");
        if (!ch.ReadLine(payload))
          return;
      }
      // The payload is identity, NUL, user, NUL, password: "\0eva\0pw" splits into "", "eva" and
      // "pw". value() gives an empty array for a missing part.
      const QList<QByteArray> parts = QByteArray::fromBase64(payload).split('\0');
      checkLogin(parts.value(1), parts.value(2));
    } else if (upper.startsWith("AUTH LOGIN")) {
      // The user name may follow the command or be asked for; the password is always asked for
      // separately.
      QByteArray user = line.mid(10).trimmed(), password;
      if (user.isEmpty()) {
        ch.Send("334 VXNlcm5hbWU6\r\n");
        if (!ch.ReadLine(user))
          return;
      }
      ch.Send("334 UGFzc3dvcmQ6\r\n");
      if (!ch.ReadLine(password))
        return;
      checkLogin(QByteArray::fromBase64(user), QByteArray::fromBase64(password));
    } else if (upper.startsWith("MAIL FROM:")) {
      // Starts a fresh message, so recipients of an earlier one are not carried over. The stored
      // sender keeps its angle brackets and any parameters.
      current = Message();
      current.MailFrom = line.mid(10).trimmed();
      ch.Send("250 2.1.0 OK\r\n");
    } else if (upper.startsWith("RCPT TO:")) {
      current.Recipients.append(line.mid(8).trimmed());
      ch.Send("250 2.1.5 OK\r\n");
    } else if (upper == "DATA") {
      ch.Send("354 End data with <CR><LF>.<CR><LF>\r\n");
      QByteArray data, l;
      // A lone dot ends the data; a line sent as "..x" is stored as ".x".
      while (ch.ReadLine(l) && l != ".")
        data += (l.startsWith("..") ? l.mid(1) : l) + "\r\n";
      current.Data = data;
      {
        // Stored before the reply, so a client that has seen the 250 finds its mail in Messages().
        std::lock_guard lock(FMutex);
        FMessages.append(current);
      }
      ch.Send("250 2.0.0 OK queued\r\n");
    } else if (upper == "QUIT") {
      ch.Send("221 2.0.0 Bye\r\n");
      return;
    } else if (upper == "NOOP" || upper == "RSET") {
      ch.Send("250 2.0.0 OK\r\n");
    } else {
      ch.Send("502 5.5.2 Unknown command\r\n");
    }
  }
}

bool TestCertificate::SaveCertificate(const QString &AFile) const
{
  QFile f(AFile);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(CertificatePem) == CertificatePem.size();
}

QList<MailAttachment> MailAttachments(const QByteArray &AMessage)
{
  QList<MailAttachment> out;
  static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
  for (qsizetype at = AMessage.indexOf("filename="); at >= 0; at = AMessage.indexOf("filename=", at + 1)) {
    const qsizetype body = AMessage.indexOf("\r\n\r\n", at) + 4;
    const QByteArray header = AMessage.mid(at + 9, body - at - 9);
    MailAttachment a;
    QByteArray name;
    // A long name may be split into several encoded words. Their bytes are joined first and
    // decoded as UTF-8 afterwards, so a character cut between two words survives.
    for (auto it = word.globalMatch(QString::fromLatin1(header)); it.hasNext();)
      name += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    // Without encoded words the name is the quoted text: from "a.pdf" in quotes, left() cuts
    // before the closing quote and mid(1) drops the opening one.
    a.FileName = name.isEmpty() ? QString::fromLatin1(header.left(header.indexOf('"', 1)).mid(1)) : QString::fromUtf8(name);
    // The content runs to the next boundary line; fromBase64 skips the line breaks inside it.
    a.Bytes = QByteArray::fromBase64(AMessage.mid(body, AMessage.indexOf("\r\n--", body) - body));
    out << a;
  }
  return out;
}

} // namespace orvena::test
