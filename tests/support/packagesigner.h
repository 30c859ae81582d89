#pragma once

// A publisher's key pair made for a test, signing files as the release process does
// (SHA-256 for RSA and EC keys, the message itself for Ed25519).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace orvena::test {

class PackageSigner
{
public:
  explicit PackageSigner(const char *AType = "EC")
  {
    // The key type's own parameter is a variadic argument: a curve name or a bit count.
    if (qstrcmp(AType, "EC") == 0)
      FKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    else if (qstrcmp(AType, "RSA") == 0)
      FKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
    else
      FKey = EVP_PKEY_Q_keygen(nullptr, nullptr, AType);
    FWholeMessage = qstrcmp(AType, "ED25519") == 0;
  }
  ~PackageSigner() { EVP_PKEY_free(FKey); }
  PackageSigner(const PackageSigner &) = delete;
  PackageSigner &operator=(const PackageSigner &) = delete;

  void WritePublicKey(const QString &AFile) const
  {
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, FKey);
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QFile f(AFile);
    if (f.open(QIODevice::WriteOnly))
      f.write(data, n);
    BIO_free(bio);
  }

  QByteArray Sign(const QByteArray &AData) const
  {
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, FWholeMessage ? nullptr : EVP_sha256(), nullptr, FKey);
    size_t len = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(AData.constData());
    EVP_DigestSign(ctx, nullptr, &len, in, size_t(AData.size()));
    QByteArray sig(qsizetype(len), '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &len, in, size_t(AData.size()));
    sig.resize(qsizetype(len));
    EVP_MD_CTX_free(ctx);
    return sig;
  }

private:
  EVP_PKEY *FKey = nullptr;
  bool FWholeMessage = false;
};

} // namespace orvena::test
