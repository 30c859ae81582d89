#pragma once

#include <QByteArray>
#include <QString>

namespace orvena::test {

// A throw-away certificate authority and a server certificate it signed for 127.0.0.1
// and localhost, made with OpenSSL when a test needs them, so that TLS clients are
// tested with verification on: the client trusts CaPem (written to a file by
// WriteCaFile) and nothing else.
struct TestCertificateAuthority
{
  QByteArray CaPem;
  QByteArray ServerCertificatePem;
  QByteArray ServerKeyPem;

  // The common name tells two authorities apart in a failed check's message.
  static TestCertificateAuthority Make(const QByteArray &ACommonName = "Orvena Test CA");
  // Writes the CA certificate as PEM into the folder; returns the file's path.
  QString WriteCaFile(const QString &ADir) const;
};

} // namespace orvena::test
