/*
 * Makes a certificate authority and a server certificate in memory and returns both, with the
 * server's key, as PEM text. Make builds the authority first, because the server certificate takes
 * its issuer name and key identifier from it and is signed with its key. In each certificate the
 * names and extensions come before the signature, which covers them.
 */
#include "testcertificateauthority.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace orvena::test {

namespace {

// The pointer from BIO_get_mem_data leads into the BIO's own memory, so the bytes are copied out
// before the caller frees the BIO.
QByteArray caBioText(BIO *ABio)
{
  char *data = nullptr;
  const long n = BIO_get_mem_data(ABio, &data);
  return QByteArray(data, int(n));
}

void caAddExtension(X509 *ACert, X509 *AIssuer, int ANid, const char *AValue)
{
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Values such as "hash" and "keyid" are computed from the certificates in this context, so the
  // subject's key must already be set.
  X509V3_set_ctx(&ctx, AIssuer, ACert, nullptr, nullptr, 0);
  X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, ANid, AValue);
  if (!ext)
    throw std::runtime_error("bad certificate extension");
  // The certificate takes a copy, appended at the end (-1), so the extension is still freed here.
  X509_add_ext(ACert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509 *caNewCertificate(EVP_PKEY *AKey, const char *ACommonName, long ASerial)
{
  X509 *cert = X509_new();
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), ASerial);
  // Valid from an hour ago until a day ahead, so a clock slightly behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, AKey);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char *>(ACommonName), -1, -1, 0);
  return cert;
}

QByteArray caCertificatePem(X509 *ACert)
{
  BIO *bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, ACert);
  const QByteArray pem = caBioText(bio);
  BIO_free(bio);
  return pem;
}

} // namespace

TestCertificateAuthority TestCertificateAuthority::Make(const QByteArray &ACommonName)
{
  EVP_PKEY *caKey = EVP_EC_gen("P-256");
  X509 *ca = caNewCertificate(caKey, ACommonName.constData(), 1);
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  caAddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  caAddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  caAddExtension(ca, ca, NID_subject_key_identifier, "hash");
  X509_sign(ca, caKey, EVP_sha256());

  EVP_PKEY *serverKey = EVP_EC_gen("P-256");
  X509 *server = caNewCertificate(serverKey, "localhost", 2);
  X509_set_issuer_name(server, X509_get_subject_name(ca));
  caAddExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
  caAddExtension(server, ca, NID_ext_key_usage, "serverAuth");
  caAddExtension(server, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  // Copies the authority's subject key identifier, so that extension must already be on the CA
  // certificate.
  caAddExtension(server, ca, NID_authority_key_identifier, "keyid:always");
  X509_sign(server, caKey, EVP_sha256());

  TestCertificateAuthority r;
  r.CaPem = caCertificatePem(ca);
  r.ServerCertificatePem = caCertificatePem(server);
  BIO *k = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(k, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
  r.ServerKeyPem = caBioText(k);
  BIO_free(k);
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(caKey);
  return r;
}

QString TestCertificateAuthority::WriteCaFile(const QString &ADir) const
{
  const QString path = QDir(ADir).filePath(QStringLiteral("test-ca.pem"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(CaPem) != CaPem.size())
    throw std::runtime_error("cannot write the test CA file");
  return path;
}

} // namespace orvena::test
