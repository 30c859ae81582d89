/*
 * Enciphers and deciphers whole streams with DES on top of the shared mode and padding framework.
 * The cipher comes from a private OpenSSL library context that is built on first use and kept
 * until the program ends. DecryptCipherStream derives the key, then either enciphers and encodes
 * the input, or strips the header, decodes the text form and deciphers. The header stays outside
 * the encoding: it stands as raw bytes before hex or Base64 text too.
 */
#include "des.h"

#include "zef/common/ansicodepage.h"

#include <QIODevice>

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace zef {

namespace {

// Single DES lives in OpenSSL 3's legacy provider. It is loaded into a library context of
// our own, so the rest of the program keeps the default provider set untouched.
class LegacyDes
{
public:
  LegacyDes()
  {
    FLibCtx = OSSL_LIB_CTX_new();
    if (!FLibCtx)
      return;
    FLegacy = OSSL_PROVIDER_load(FLibCtx, "legacy");
    // Loading a provider explicitly stops OpenSSL from loading the default one by itself, so it is
    // named here as well.
    FDefault = OSSL_PROVIDER_load(FLibCtx, "default");
    if (FLegacy && FDefault)
      FCipher = EVP_CIPHER_fetch(FLibCtx, "DES-ECB", nullptr);
  }
  ~LegacyDes()
  {
    // The cipher goes before the providers it was fetched from, and the context goes last. Both
    // free calls accept null, so a partly failed set-up is cleaned up here too.
    EVP_CIPHER_free(FCipher);
    if (FDefault)
      OSSL_PROVIDER_unload(FDefault);
    if (FLegacy)
      OSSL_PROVIDER_unload(FLegacy);
    OSSL_LIB_CTX_free(FLibCtx);
  }
  LegacyDes(const LegacyDes &) = delete;
  LegacyDes &operator=(const LegacyDes &) = delete;

  const EVP_CIPHER *Cipher() const { return FCipher; }

private:
  OSSL_LIB_CTX *FLibCtx = nullptr;
  OSSL_PROVIDER *FLegacy = nullptr;
  OSSL_PROVIDER *FDefault = nullptr;
  EVP_CIPHER *FCipher = nullptr;
};

const EVP_CIPHER *DesEcb()
{
  static const LegacyDes des; // thread-safe one-time set-up
  // The set-up runs only once, so after a failed load later calls raise as well.
  if (!des.Cipher())
    ZEF_RAISE(EzefCryptographicException,
              QStringLiteral("DES is not available: the OpenSSL legacy provider could not be loaded."));
  return des.Cipher();
}

const QByteArray &Header()
{
  static const QByteArray header("ZEFZ", 4);
  return header;
}

QByteArray Base64Lines(const QByteArray &ABytes)
{
  const QByteArray text = ABytes.toBase64();
  QByteArray out;
  // Each line adds two bytes: 100 characters make two lines, and 100 + 1 * 2 + 2 = 104 bytes are
  // reserved.
  out.reserve(text.size() + text.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < text.size(); i += 76) {
    out.append(text.mid(i, 76));
    out.append("\r\n");
  }
  return out;
}

QByteArray FromBase64Lines(const QByteArray &AText)
{
  QByteArray text = AText;
  // The strict decoding below rejects line breaks, so they have to go first.
  text.removeIf([](char c) { return c == '\r' || c == '\n'; });
  const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    ZEF_RAISE(EConvertError, QStringLiteral("Invalid Base64 text in the enciphered stream."));
  return decoded.decoded;
}

void Write(QIODevice *AOut, const QByteArray &ABytes)
{
  if (!ABytes.isEmpty() && AOut->write(ABytes) != ABytes.size())
    ZEF_RAISE(Exception, QStringLiteral("Stream write error: %1").arg(AOut->errorString()));
}

} // namespace

TDES::TDES() : TSymmetricAlgorithmBase({64}, {64})
{
  SetBlockSize(64);
  SetKeySize(64);
}

void TDES::BeginMessage(bool AEncrypt, const TzefBuffer &AKey) { FCipher.Init(DesEcb(), AEncrypt, AKey); }

void TDES::EncryptBlock(const uint8_t *AIn, uint8_t *AOut) { FCipher.Block(AIn, AOut, 8); }

void TDES::DecryptBlock(const uint8_t *AIn, uint8_t *AOut) { FCipher.Block(AIn, AOut, 8); }

std::unique_ptr<IDES> CreateDES() { return std::make_unique<TDES>(); }

void DecryptCipherStream(QIODevice *AInStream, QIODevice *AOutStream, uint8_t AMode, const QString &APassPhrase,
                         uint8_t AFormat)
{
  if (!AInStream)
    ZEF_RAISE(EZEFArgumentNullException, QStringLiteral("Specified argument cannot be nil: %1").arg(QStringLiteral("AInStream")));
  if (!AOutStream)
    ZEF_RAISE(EZEFArgumentNullException, QStringLiteral("Specified argument cannot be nil: %1").arg(QStringLiteral("AOutStream")));

  if (AFormat > 2)
    ZEF_RAISE(EZEFInvalidEnumArgumentException, QStringLiteral("Invalid enum argument: %1").arg(AFormat));

  TDES des;
  des.SetCipherMode(TCipherMode::ECB);
  des.SetPaddingMode(TPaddingMode::PKCS7);
  // The second cut keeps the key at eight bytes even if the conversion yields more bytes than
  // characters. The pass phrase "abc" becomes 61 62 63 and five zero bytes.
  QByteArray key = StringToAnsi(APassPhrase.left(8)).left(8);
  key.append(QByteArray(8 - key.size(), '\0'));
  des.SetKey(TzefBuffer(key));

  if (AMode <= 1) {
    if (AMode == 1)
      Write(AOutStream, Header());
    if (AFormat == 0) {
      des.Encrypt(AInStream, AOutStream);
      return;
    }
    // Empty input enciphers to nothing, without a padding block, so mode 1 then leaves just the
    // header in the output.
    const TzefBuffer cipher = des.Encrypt(TzefBuffer(AInStream->readAll()));
    if (AFormat == 1)
      Write(AOutStream, cipher.ToHexString().toLatin1());
    else
      Write(AOutStream, Base64Lines(cipher.ToBytes()));
    return;
  }

  QByteArray input = AInStream->readAll();
  if (AMode >= 3) {
    if (!input.startsWith(Header())) {
      if (AMode == 3)
        ZEF_RAISE(Exception, QStringLiteral("Stream is not crypted width ZEF"));
      // The copy is made whatever AFormat says; nothing is decoded.
      Write(AOutStream, input);
      return;
    }
    input.remove(0, Header().size());
  }
  TzefBuffer cipher;
  if (AFormat == 2)
    cipher = TzefBuffer(FromBase64Lines(input));
  else if (AFormat == 1)
    cipher = TzefBuffer::FromHexString(AnsiToString(input));
  else
    cipher = TzefBuffer(input);
  // Decoding, deciphering and the padding check are finished before the first byte is written, so
  // bad input leaves the output untouched.
  Write(AOutStream, des.Decrypt(cipher).ToBytes());
}

} // namespace zef
