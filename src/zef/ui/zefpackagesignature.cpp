/*
 * Decides whether a file carries a valid detached signature for a given public key, and words the
 * outcome for the user. Verify loads the key, then the signature, then opens the file, and the
 * first step that fails decides the result. The key type then picks the path: Ed25519 and Ed448
 * verify the whole mapped file in one call, other keys hash it with SHA-256 in chunks. The key and
 * the digest context sit in unique_ptr, so early returns free them.
 */
#include "zefpackagesignature.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace zef {

namespace {

// A signature is a few hundred bytes at most; anything far larger is not one.
constexpr qint64 kMaxSignatureSize = 16 * 1024;
constexpr qint64 kChunk = 64 * 1024;

struct PKeyFree
{
  void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree
{
  void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};

std::unique_ptr<EVP_PKEY, PKeyFree> readPublicKey(const QString &AFileName)
{
  if (AFileName.isEmpty())
    return nullptr;
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    return nullptr;
  // Reads at most 16 * 1024 * 4 = 65536 bytes. The memory BIO uses these bytes in place, so pem
  // must outlive it.
  const QByteArray pem = f.read(kMaxSignatureSize * 4);
  BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
  if (!bio)
    return nullptr;
  EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return std::unique_ptr<EVP_PKEY, PKeyFree>(key);
}

// Keys that sign the message itself take no digest and no streamed input.
bool signsWholeMessage(const EVP_PKEY *AKey)
{
  const int id = EVP_PKEY_get_base_id(AKey);
  return id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448;
}

} // namespace

QString TzefPackageSignature::SignatureFileOf(const QString &AFileName)
{
  return AFileName + QStringLiteral(".sig");
}

TzefSignatureCheck TzefPackageSignature::Verify(const QString &AFileName, const QString &ASignatureFile,
                                                const QString &APublicKeyFile)
{
  const auto key = readPublicKey(APublicKeyFile);
  if (!key)
    return TzefSignatureCheck::scNoKey;

  QFile sigFile(ASignatureFile);
  // A size of 16384 bytes still passes; 0 or 16385 is reported as a missing signature before
  // anything is read.
  if (!sigFile.open(QIODevice::ReadOnly) || sigFile.size() <= 0 || sigFile.size() > kMaxSignatureSize)
    return TzefSignatureCheck::scNoSignature;
  const QByteArray signature = sigFile.readAll();
  if (signature.isEmpty())
    return TzefSignatureCheck::scNoSignature;

  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    return TzefSignatureCheck::scNoFile;

  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx)
    return TzefSignatureCheck::scBadSignature;
  const auto *sig = reinterpret_cast<const unsigned char *>(signature.constData());

  if (signsWholeMessage(key.get())) {
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
      return TzefSignatureCheck::scBadSignature;
    const qint64 size = file.size();
    // The one-shot call needs the message as one contiguous block, so the file is mapped instead
    // of read in pieces. An empty file has no mapping and passes the address of a dummy byte with
    // length 0.
    uchar *data = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !data)
      return TzefSignatureCheck::scNoFile;
    static const unsigned char empty = 0;
    // Only 1 means a match; 0 and negative error codes both end as scBadSignature. The mapping
    // must last until this call returns.
    const int ok = EVP_DigestVerify(ctx.get(), sig, size_t(signature.size()), data ? data : &empty, size_t(size));
    if (data)
      file.unmap(data);
    return ok == 1 ? TzefSignatureCheck::scValid : TzefSignatureCheck::scBadSignature;
  }

  if (EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
    return TzefSignatureCheck::scBadSignature;
  QByteArray chunk;
  // A 150 KiB file arrives as 64, 64 and 22 KiB; an empty file skips the loop and is checked as
  // the digest of no data.
  while (!file.atEnd()) {
    chunk = file.read(kChunk);
    if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
      return TzefSignatureCheck::scNoFile;
    if (EVP_DigestVerifyUpdate(ctx.get(), chunk.constData(), size_t(chunk.size())) != 1)
      return TzefSignatureCheck::scBadSignature;
  }
  return EVP_DigestVerifyFinal(ctx.get(), sig, size_t(signature.size())) == 1 ? TzefSignatureCheck::scValid
                                                                              : TzefSignatureCheck::scBadSignature;
}

QString TzefPackageSignature::FailureText(TzefSignatureCheck ACheck, const QString &AFileName)
{
  switch (ACheck) {
  case TzefSignatureCheck::scValid:
    return QString();
  case TzefSignatureCheck::scNoKey:
    return QStringLiteral("A kiadó nyilvános kulcsa nem olvasható, ezért a(z) \"%1\" csomag aláírása nem ellenőrizhető!")
        .arg(AFileName);
  case TzefSignatureCheck::scNoSignature:
    return QStringLiteral("A(z) \"%1\" csomag aláírása nem található!").arg(AFileName);
  case TzefSignatureCheck::scNoFile:
    return QStringLiteral("A(z) \"%1\" csomag nem olvasható!").arg(AFileName);
  case TzefSignatureCheck::scBadSignature:
    // Leaves the switch for the general text at the end, which also serves a value outside the
    // enumeration.
    break;
  }
  return QStringLiteral("A(z) \"%1\" csomag aláírása nem a kiadóé vagy a csomag megsérült!").arg(AFileName);
}

} // namespace zef
