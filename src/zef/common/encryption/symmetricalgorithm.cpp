/*
 * Enciphers and deciphers whole messages on top of a block transform that subclasses supply. The
 * overloads reduce their input to a pointer and a count and end in DoEncrypt or DoDecrypt, which
 * fetch the key and, for CBC, the IV, call BeginMessage once, and then do the chaining and padding
 * block by block. Settings stay in the object between calls. A key or IV that was not set is drawn
 * at random on first use and kept, so such a message can be read back only with those same values.
 */
#include "symmetricalgorithm.h"

#include "zef/common/zefenum.h"

#include <QIODevice>

#include <openssl/rand.h>

#include <cstring>
#include <vector>

namespace zef {

ZEF_DEFINE_ENUM(TCipherMode, "zef.crypto", "CBC", "ECB")
ZEF_DEFINE_ENUM(TPaddingMode, "zef.crypto", "None", "PKCS7", "Zeros", "ANSIX923", "ISO10126")

namespace {

[[noreturn]] void RaiseCrypto(const QString &AText) { ZEF_RAISE(EzefCryptographicException, AText); }

[[noreturn]] void RaiseCountOutOfRange()
{
  ZEF_RAISE(EArgumentOutOfRangeException,
            QStringLiteral("Specified argument was out of the range of valid values: %1").arg(QStringLiteral("count")));
}

// GetBytes fills an array to its present length, so the array is sized first.
QByteArray RandomBytes(qsizetype ACount)
{
  QByteArray out(ACount, '\0');
  TRandomNumberGenerator().GetBytes(out);
  return out;
}

// The pointer holds only while the array lives unchanged, which is why callers keep the array in a
// local variable.
const uint8_t *MemoryOf(const QByteArray &A) { return reinterpret_cast<const uint8_t *>(A.constData()); }

QByteArray Utf16Le(const QString &AText) { return TzefBuffer(AText).ToBytes(); }

QByteArray ReadRest(QIODevice *AStream, const char *AName)
{
  if (!AStream)
    ZEF_RAISE(EZEFArgumentNullException,
              QStringLiteral("Specified argument cannot be nil: %1").arg(QLatin1String(AName)));
  return AStream->readAll();
}

void WriteAll(QIODevice *AStream, const TzefBuffer &AData)
{
  if (!AStream)
    ZEF_RAISE(EZEFArgumentNullException, QStringLiteral("Specified argument cannot be nil: %1").arg(QStringLiteral("outputStream")));
  AData.SaveToStream(AStream);
}

} // namespace

TSymmetricAlgorithmBase::TSymmetricAlgorithmBase(const QList<int32_t> &ALegalBlockSizes,
                                                 const QList<int32_t> &ALegalKeySizes)
    : fLegalBlockSizes(ALegalBlockSizes), fLegalKeySizes(ALegalKeySizes)
{
}

TzefBuffer TSymmetricAlgorithmBase::GetKey()
{
  if (fKey.IsEmpty())
    fKey = GenerateKey();
  return fKey;
}

// The IV stays the same from message to message until SetIV replaces it, since the chaining works
// on a copy. Deciphering with the same object depends on that.
TzefBuffer TSymmetricAlgorithmBase::GetIV()
{
  if (fIV.IsEmpty())
    fIV = GenerateIV();
  return fIV;
}

void TSymmetricAlgorithmBase::SetBlockSize(int32_t AValue)
{
  if (!fLegalBlockSizes.contains(AValue))
    RaiseCrypto(QStringLiteral("Illegal block size: %1.").arg(AValue));
  fBlockSize = AValue;
}

void TSymmetricAlgorithmBase::SetKeySize(int32_t AValue)
{
  if (!fLegalKeySizes.contains(AValue))
    RaiseCrypto(QStringLiteral("Illegal key size: %1.").arg(AValue));
  fKeySize = AValue;
}

void TSymmetricAlgorithmBase::SetCipherMode(TCipherMode AValue)
{
  // DoEncrypt and DoDecrypt treat whatever is not CBC as ECB, so a stray value has to be stopped
  // here.
  if (AValue != TCipherMode::CBC && AValue != TCipherMode::ECB)
    TzefEnum::RaiseInvalidArgument(AValue);
  fCipherMode = AValue;
}

void TSymmetricAlgorithmBase::SetKey(const TzefBuffer &AValue)
{
  // The check comes first, so a rejected key leaves the previous one in place.
  ValidateKey(AValue);
  fKey = AValue.Clone();
}

void TSymmetricAlgorithmBase::SetIV(const TzefBuffer &AValue)
{
  // The IV must be exactly one block, because that many bytes are copied from it later; the block
  // size therefore has to be set first. A 128-bit block needs 16 bytes.
  if (AValue.Size() != fBlockSize / 8)
    RaiseCrypto(QStringLiteral("Illegal IV size: %1.").arg(AValue.Size()));
  fIV = AValue.Clone();
}

void TSymmetricAlgorithmBase::ValidateKey(const TzefBuffer &AKey) const
{
  // Legal sizes are in bits, while the message reports bytes: a 5-byte key is looked up as 40 and
  // reported as 5.
  if (!fLegalKeySizes.contains(int32_t(AKey.Size() * 8)))
    RaiseCrypto(QStringLiteral("Illegal key size: %1.").arg(AKey.Size()));
}

TzefBuffer TSymmetricAlgorithmBase::GenerateIV() const { return TzefBuffer(RandomBytes(fBlockSize / 8)); }

TzefBuffer TSymmetricAlgorithmBase::GenerateKey() const { return TzefBuffer(RandomBytes(fKeySize / 8)); }

// Fills the last ACount bytes of a block, starting at AFrom. ACount must be at least 1, as two
// modes write a length into the final byte; DoEncrypt ensures this by passing B - r with r < B.
// With 13 of 16 bytes used, PKCS7 writes 03 03 03, ANSIX923 writes 00 00 03, and ISO10126 writes
// two random bytes and 03.
void TSymmetricAlgorithmBase::Pad(uint8_t *ABlock, qsizetype AFrom, qsizetype ACount) const
{
  uint8_t *p = ABlock + AFrom;
  switch (fPaddingMode) {
  case TPaddingMode::None:
    break;
  case TPaddingMode::PKCS7:
    std::memset(p, int(ACount), size_t(ACount));
    break;
  case TPaddingMode::Zeros:
    std::memset(p, 0, size_t(ACount));
    break;
  case TPaddingMode::ANSIX923:
    std::memset(p, 0, size_t(ACount - 1));
    p[ACount - 1] = uint8_t(ACount);
    break;
  case TPaddingMode::ISO10126: {
    QByteArray random(ACount - 1, '\0');
    TRandomNumberGenerator().GetBytes(random);
    std::memcpy(p, random.constData(), size_t(ACount - 1));
    p[ACount - 1] = uint8_t(ACount);
    break;
  }
  }
}

// Returns how many leading bytes of the last block belong to the message, from 0 for a block of
// padding alone up to the full block.
qsizetype TSymmetricAlgorithmBase::Unpad(const uint8_t *ABlock, qsizetype ABlockBytes) const
{
  switch (fPaddingMode) {
  case TPaddingMode::None:
    return ABlockBytes;
  case TPaddingMode::Zeros: {
    // Zeros stores no length, so zero bytes at the end of the message itself are dropped too: 41
    // 00 00 comes back as 41.
    qsizetype n = ABlockBytes;
    while (n > 0 && ABlock[n - 1] == 0)
      --n;
    return n;
  }
  case TPaddingMode::PKCS7:
  case TPaddingMode::ANSIX923:
  case TPaddingMode::ISO10126: {
    // Every padded message ends in a pad length of 1..B, and PKCS7 repeats it in every pad
    // byte, ANSI X.923 fills the rest with zeros; anything else is a wrong key or damaged
    // data and must not come back as a plain text.
    const qsizetype v = ABlock[ABlockBytes - 1];
    // This also keeps the start index of the loop below from going negative.
    if (v == 0 || v > ABlockBytes)
      RaiseCrypto(QStringLiteral("Illegal cipher text."));
    // The last byte is the length itself, so the loop stops before it: with 8-byte blocks and v =
    // 3 it checks bytes 5 and 6.
    for (qsizetype i = ABlockBytes - v; i < ABlockBytes - 1; ++i) {
      const bool ok = fPaddingMode == TPaddingMode::PKCS7    ? ABlock[i] == v
                      : fPaddingMode == TPaddingMode::ANSIX923 ? ABlock[i] == 0
                                                        : true;
      if (!ok)
        RaiseCrypto(QStringLiteral("Illegal cipher text."));
    }
    return ABlockBytes - v;
  }
  }
  return ABlockBytes;
}

TzefBuffer TSymmetricAlgorithmBase::DoEncrypt(const uint8_t *AInput, qsizetype ACount)
{
  if (ACount < 0)
    RaiseCountOutOfRange();
  // Empty input gives empty output without a padding block, whatever the mode; DoDecrypt mirrors
  // this.
  if (ACount == 0)
    return TzefBuffer::Empty();
  const qsizetype B = fBlockSize / 8;
  if (fPaddingMode == TPaddingMode::None && ACount % B != 0)
    RaiseCrypto(QStringLiteral("Padding mode is missing"));
  const bool cbc = fCipherMode == TCipherMode::CBC;
  const TzefBuffer key = GetKey();
  // In CBC this holds the previous cipher block, starting with the IV; in ECB it is just the
  // output buffer.
  std::vector<uint8_t> chain(size_t(B), 0);
  if (cbc) {
    const TzefBuffer iv = GetIV();
    std::memcpy(chain.data(), iv.Memory(), size_t(B));
  }
  BeginMessage(true, key);

  QByteArray out;
  out.reserve(ACount + B);
  std::vector<uint8_t> block(static_cast<size_t>(B));
  const uint8_t *p = AInput;
  // r counts the bytes left. The loop also runs at r = 0, so that a message of whole blocks is
  // followed by a block of padding alone. With B = 16, 32 bytes give r = 32, 16, 0 and 48 bytes of
  // output; 20 bytes give r = 20, 4 and 32 bytes of output.
  for (qsizetype r = ACount; r >= 0; r -= B, p += B) {
    if (r < B) {
      if (fPaddingMode == TPaddingMode::None)
        break; // r is 0 here: checked above
      std::memcpy(block.data(), p, size_t(r));
      Pad(block.data(), r, B - r);
    } else {
      std::memcpy(block.data(), p, size_t(B));
    }
    if (cbc)
      for (qsizetype i = 0; i < B; ++i)
        block[i] ^= chain[i];
    // Writing the result into chain makes it the XOR input of the next block.
    EncryptBlock(block.data(), chain.data());
    out.append(reinterpret_cast<const char *>(chain.data()), B);
  }
  return TzefBuffer(out);
}

TzefBuffer TSymmetricAlgorithmBase::DoDecrypt(const uint8_t *AInput, qsizetype ACount)
{
  if (ACount < 0)
    RaiseCountOutOfRange();
  const qsizetype B = fBlockSize / 8;
  // Checked first so that a damaged message raises before any work, with the same text.
  if (ACount % B != 0)
    RaiseCrypto(QStringLiteral("Illegal cipher text."));
  if (ACount == 0)
    return TzefBuffer::Empty();
  const bool cbc = fCipherMode == TCipherMode::CBC;
  const TzefBuffer key = GetKey();
  std::vector<uint8_t> chain(size_t(B), 0);
  if (cbc) {
    const TzefBuffer iv = GetIV();
    std::memcpy(chain.data(), iv.Memory(), size_t(B));
  }
  BeginMessage(false, key);

  QByteArray out;
  out.reserve(ACount);
  std::vector<uint8_t> plain(static_cast<size_t>(B));
  for (qsizetype pos = 0; pos < ACount; pos += B) {
    const uint8_t *c = AInput + pos;
    DecryptBlock(c, plain.data());
    if (cbc) {
      for (qsizetype i = 0; i < B; ++i)
        plain[i] ^= chain[i];
      // The next block is chained to this cipher block, not to its plain text. The copy must
      // follow the XOR, which still needs the previous block.
      std::memcpy(chain.data(), c, size_t(B));
    }
    // Only the final block carries padding; in earlier blocks, bytes that look like it are message
    // data.
    const qsizetype keep = pos + B == ACount ? Unpad(plain.data(), B) : B;
    out.append(reinterpret_cast<const char *>(plain.data()), keep);
  }
  return TzefBuffer(out);
}

TzefBuffer TSymmetricAlgorithmBase::Encrypt(const TzefBuffer &AInput) { return DoEncrypt(AInput.Memory(), AInput.Size()); }

TzefBuffer TSymmetricAlgorithmBase::Encrypt(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount)
{
  const TzefBuffer range(AInput, AStartIndex, ACount);
  return DoEncrypt(range.Memory(), range.Size());
}

TzefBuffer TSymmetricAlgorithmBase::Encrypt(const void *AInput, qsizetype ACount)
{
  return DoEncrypt(static_cast<const uint8_t *>(AInput), ACount);
}

TzefBuffer TSymmetricAlgorithmBase::Encrypt(const QString &AInput)
{
  const QByteArray bytes = Utf16Le(AInput);
  return DoEncrypt(MemoryOf(bytes), bytes.size());
}

TzefBuffer TSymmetricAlgorithmBase::Encrypt(const std::string &AInput)
{
  return DoEncrypt(reinterpret_cast<const uint8_t *>(AInput.data()), qsizetype(AInput.size()));
}

void TSymmetricAlgorithmBase::Encrypt(QIODevice *AInputStream, QIODevice *AOutputStream)
{
  const QByteArray bytes = ReadRest(AInputStream, "inputStream");
  // The whole message is enciphered in memory first, so an error on the way writes nothing.
  WriteAll(AOutputStream, DoEncrypt(MemoryOf(bytes), bytes.size()));
}

TzefBuffer TSymmetricAlgorithmBase::Decrypt(const TzefBuffer &AInput) { return DoDecrypt(AInput.Memory(), AInput.Size()); }

TzefBuffer TSymmetricAlgorithmBase::Decrypt(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount)
{
  const TzefBuffer range(AInput, AStartIndex, ACount);
  return DoDecrypt(range.Memory(), range.Size());
}

TzefBuffer TSymmetricAlgorithmBase::Decrypt(const void *AInput, qsizetype ACount)
{
  return DoDecrypt(static_cast<const uint8_t *>(AInput), ACount);
}

TzefBuffer TSymmetricAlgorithmBase::Decrypt(const QString &AInput)
{
  // The code units themselves are taken as cipher text, low byte first; hex or Base64 text is not
  // decoded here.
  const QByteArray bytes = Utf16Le(AInput);
  return DoDecrypt(MemoryOf(bytes), bytes.size());
}

TzefBuffer TSymmetricAlgorithmBase::Decrypt(const std::string &AInput)
{
  return DoDecrypt(reinterpret_cast<const uint8_t *>(AInput.data()), qsizetype(AInput.size()));
}

void TSymmetricAlgorithmBase::Decrypt(QIODevice *AInputStream, QIODevice *AOutputStream)
{
  const QByteArray bytes = ReadRest(AInputStream, "inputStream");
  WriteAll(AOutputStream, DoDecrypt(MemoryOf(bytes), bytes.size()));
}

void TRandomNumberGenerator::GetBytes(QByteArray &AData)
{
  if (AData.isEmpty())
    return;
  if (RAND_bytes(reinterpret_cast<unsigned char *>(AData.data()), int(AData.size())) != 1)
    ZEF_RAISE(EzefCryptographicException, QStringLiteral("The random number generator failed."));
}

// Draws all bytes at once and then replaces the zeros singly; about one byte in 256 needs it.
void TRandomNumberGenerator::GetNonZeroBytes(QByteArray &AData)
{
  GetBytes(AData);
  for (qsizetype i = 0; i < AData.size(); ++i) {
    // Redraw zero bytes rather than mapping them, so 1..255 stay uniform.
    while (AData[i] == '\0') {
      QByteArray one(1, '\0');
      GetBytes(one);
      AData[i] = one[0];
    }
  }
}

} // namespace zef
