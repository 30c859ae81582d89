/*
 * Describes block ciphers as a set of stored settings plus message calls, and gives ciphers a base
 * class to build on. A derived class hands its legal sizes to the base constructor and supplies
 * BeginMessage and the two single-block operations, while key, IV, mode and padding stay in
 * private fields reached through the getters and setters. Those settings live as long as the
 * object, so a change affects the messages that follow it. A small interface for random bytes
 * stands beside the ciphers.
 */
#pragma once

#include "zefbuffer.h"
#include "zef/common/rtti.h"
#include "zef/common/zefexception.h"

#include <QList>

#include <cstdint>
#include <string>

class QIODevice;

namespace zef {

// Stored ordinals: the numbers are part of saved settings.
enum class TCipherMode : int { CBC = 0, ECB = 1 };
// In the schemes known by these names, a 16-byte block with 11 data bytes ends in 05 05 05 05 05
// for PKCS7, in 00 00 00 00 05 for ANSIX923, and in four random bytes and 05 for ISO10126. Zeros
// records no count, so its padding cannot be told from data that ends in zero bytes.
enum class TPaddingMode : int { None = 0, PKCS7 = 1, Zeros = 2, ANSIX923 = 3, ISO10126 = 4 };
ZEF_DECLARE_ENUM(TCipherMode)
ZEF_DECLARE_ENUM(TPaddingMode)

ZEF_DECLARE_EXCEPTION(EzefCryptographicException, EZEFException)

// A block cipher with its modes, padding, key and IV.
class ISymmetricAlgorithm
{
public:
  virtual ~ISymmetricAlgorithm() = default;

  // Buffers count in bytes, so divide by 8 before comparing: a block size of 128 is a TzefBuffer
  // of Size() 16.
  virtual int32_t GetBlockSize() const = 0; // bits
  virtual int32_t GetKeySize() const = 0;   // bits
  virtual QList<int32_t> GetLegalBlockSizes() const = 0;
  virtual QList<int32_t> GetLegalKeySizes() const = 0;
  virtual TCipherMode GetCipherMode() const = 0;
  virtual TPaddingMode GetPaddingMode() const = 0;
  // Not const, because the call may have to create the key. A generated key must be read here and
  // kept, or the data cannot be decrypted later by another object.
  virtual TzefBuffer GetKey() = 0; // generated at random on first use when empty
  virtual TzefBuffer GetIV() = 0;

  virtual void SetBlockSize(int32_t AValue) = 0;
  virtual void SetKeySize(int32_t AValue) = 0;
  virtual void SetCipherMode(TCipherMode AValue) = 0;
  virtual void SetPaddingMode(TPaddingMode AValue) = 0;
  virtual void SetKey(const TzefBuffer &AValue) = 0;
  virtual void SetIV(const TzefBuffer &AValue) = 0;

  virtual TzefBuffer Encrypt(const TzefBuffer &AInput) = 0;
  virtual TzefBuffer Encrypt(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount) = 0;
  virtual TzefBuffer Encrypt(const void *AInput, qsizetype ACount) = 0;
  // The same text gives different input here and in the std::string overload: "AB" is 41 00 42 00
  // as a QString but 41 42 as a std::string. Both sides have to agree on the form.
  virtual TzefBuffer Encrypt(const QString &AInput) = 0;     // its UTF-16LE code units
  virtual TzefBuffer Encrypt(const std::string &AInput) = 0; // raw bytes
  virtual void Encrypt(QIODevice *AInputStream, QIODevice *AOutputStream) = 0;

  virtual TzefBuffer Decrypt(const TzefBuffer &AInput) = 0;
  virtual TzefBuffer Decrypt(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount) = 0;
  virtual TzefBuffer Decrypt(const void *AInput, qsizetype ACount) = 0;
  virtual TzefBuffer Decrypt(const QString &AInput) = 0;
  virtual TzefBuffer Decrypt(const std::string &AInput) = 0;
  virtual void Decrypt(QIODevice *AInputStream, QIODevice *AOutputStream) = 0;
};

// Modes and paddings written once over a cipher's single-block operation.
class TSymmetricAlgorithmBase : public virtual ISymmetricAlgorithm
{
public:
  // The class has no setter for these two lists, so a cipher must pass its complete sets here, in
  // bits.
  TSymmetricAlgorithmBase(const QList<int32_t> &ALegalBlockSizes, const QList<int32_t> &ALegalKeySizes);

  int32_t GetBlockSize() const override { return fBlockSize; }
  int32_t GetKeySize() const override { return fKeySize; }
  QList<int32_t> GetLegalBlockSizes() const override { return fLegalBlockSizes; }
  QList<int32_t> GetLegalKeySizes() const override { return fLegalKeySizes; }
  TCipherMode GetCipherMode() const override { return fCipherMode; }
  TPaddingMode GetPaddingMode() const override { return fPaddingMode; }
  TzefBuffer GetKey() override;
  TzefBuffer GetIV() override;

  void SetBlockSize(int32_t AValue) override;
  void SetKeySize(int32_t AValue) override;
  void SetCipherMode(TCipherMode AValue) override;
  // Changes this field alone; key and IV stay as they are. Decryption needs the padding mode that
  // encryption used.
  void SetPaddingMode(TPaddingMode AValue) override { fPaddingMode = AValue; }
  void SetKey(const TzefBuffer &AValue) override;
  void SetIV(const TzefBuffer &AValue) override;

  TzefBuffer Encrypt(const TzefBuffer &AInput) override;
  TzefBuffer Encrypt(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount) override;
  TzefBuffer Encrypt(const void *AInput, qsizetype ACount) override;
  TzefBuffer Encrypt(const QString &AInput) override;
  TzefBuffer Encrypt(const std::string &AInput) override;
  void Encrypt(QIODevice *AInputStream, QIODevice *AOutputStream) override;

  TzefBuffer Decrypt(const TzefBuffer &AInput) override;
  TzefBuffer Decrypt(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount) override;
  TzefBuffer Decrypt(const void *AInput, qsizetype ACount) override;
  TzefBuffer Decrypt(const QString &AInput) override;
  TzefBuffer Decrypt(const std::string &AInput) override;
  void Decrypt(QIODevice *AInputStream, QIODevice *AOutputStream) override;

protected:
  // Returns nothing, so an override that adds a cipher's own key rules can refuse a key only by
  // raising.
  virtual void ValidateKey(const TzefBuffer &AKey) const;
  // Being const, these two hand back a new value and leave storing it to the caller.
  virtual TzefBuffer GenerateIV() const;
  virtual TzefBuffer GenerateKey() const;
  // One block of BlockSize/8 bytes in, one out. BeginMessage runs before each message,
  // so a cipher can set up its key schedule once per message.
  virtual void BeginMessage(bool AEncrypt, const TzefBuffer &AKey) = 0;
  // The pointers carry no length: both must cover a full block, 16 bytes at a block size of 128.
  virtual void EncryptBlock(const uint8_t *AIn, uint8_t *AOut) = 0;
  virtual void DecryptBlock(const uint8_t *AIn, uint8_t *AOut) = 0;
  virtual TzefBuffer DoEncrypt(const uint8_t *AInput, qsizetype ACount);
  virtual TzefBuffer DoDecrypt(const uint8_t *AInput, qsizetype ACount);

private:
  void Pad(uint8_t *ABlock, qsizetype AFrom, qsizetype ACount) const;
  // A whole block can be padding: with PKCS7, 16 data bytes in 16-byte blocks get a second block
  // of sixteen 10 hex bytes, of which 0 are kept.
  qsizetype Unpad(const uint8_t *ABlock, qsizetype ABlockBytes) const; // bytes kept

  TCipherMode fCipherMode = TCipherMode::CBC;
  TPaddingMode fPaddingMode = TPaddingMode::PKCS7;
  int32_t fBlockSize = 0;
  int32_t fKeySize = 0;
  // An empty buffer means that no key has been set or generated yet.
  TzefBuffer fKey;
  TzefBuffer fIV;
  QList<int32_t> fLegalBlockSizes;
  QList<int32_t> fLegalKeySizes;
};

// Cryptographically secure random bytes from the operating system's source.
class IRandomNumberGenerator
{
public:
  virtual ~IRandomNumberGenerator() = default;
  // There is no count parameter, so the caller sizes the array to the number of bytes wanted
  // before the call.
  virtual void GetBytes(QByteArray &AData) = 0;        // 0..255
  virtual void GetNonZeroBytes(QByteArray &AData) = 0; // 1..255
};

// Adds no fields, so there is no seed to set and one instance serves as well as another.
class TRandomNumberGenerator : public IRandomNumberGenerator
{
public:
  void GetBytes(QByteArray &AData) override;
  void GetNonZeroBytes(QByteArray &AData) override;
};

} // namespace zef
