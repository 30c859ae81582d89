#include "hexbuffer.h"
#include "zef/common/zefexception.h"
#include "zef/common/encryption/symmetricalgorithm.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace zef;
using orvena::test::Hex;

namespace {

// A see-through 8-byte "cipher" (identity block transform), so the framework's modes and
// paddings show in the output bytes.
class IdentityCipher : public TSymmetricAlgorithmBase
{
public:
  IdentityCipher() : TSymmetricAlgorithmBase({64}, {64, 128})
  {
    SetBlockSize(64);
    SetKeySize(64);
    SetKey(TzefBuffer(qsizetype(8)));
  }

protected:
  void BeginMessage(bool, const TzefBuffer &) override {}
  void EncryptBlock(const uint8_t *AIn, uint8_t *AOut) override { std::copy(AIn, AIn + 8, AOut); }
  void DecryptBlock(const uint8_t *AIn, uint8_t *AOut) override { std::copy(AIn, AIn + 8, AOut); }
};


class Crypto_CipherFramework : public ::testing::Test
{
protected:
  void SetUp() override { c.SetCipherMode(TCipherMode::ECB); }
  IdentityCipher c;
};

} // namespace

TEST_F(Crypto_CipherFramework, PaddingBytesPerMode)
{
  struct Case
  {
    TPaddingMode mode;
    const char *plain;
    const char *cipher; // '?' digits are random
  };
  const Case cases[] = {
      {TPaddingMode::PKCS7, "AABBCC", "AABBCC0505050505"},
      {TPaddingMode::PKCS7, "0102030405060708", "01020304050607080808080808080808"},
      {TPaddingMode::Zeros, "AABBCC", "AABBCC0000000000"},
      {TPaddingMode::ANSIX923, "AABBCC", "AABBCC0000000005"},
      {TPaddingMode::None, "0102030405060708", "0102030405060708"},
  };
  for (const Case &k : cases) {
    c.SetPaddingMode(k.mode);
    const TzefBuffer enc = c.Encrypt(Hex(k.plain));
    EXPECT_EQ(enc.ToHexString(), QString::fromLatin1(k.cipher)) << int(k.mode);
    if (k.mode != TPaddingMode::Zeros) {
      EXPECT_EQ(c.Decrypt(enc), Hex(k.plain)) << int(k.mode);
    }
  }

  c.SetPaddingMode(TPaddingMode::ISO10126);
  const TzefBuffer enc = c.Encrypt(Hex("AABBCC"));
  ASSERT_EQ(enc.Size(), 8);
  EXPECT_EQ(enc.Left(3), Hex("AABBCC"));
  EXPECT_EQ(enc.Last(), 5);
  EXPECT_EQ(c.Decrypt(enc), Hex("AABBCC"));
}

TEST_F(Crypto_CipherFramework, EmptyInputGivesEmptyOutputInEveryPadding)
{
  for (const TPaddingMode m : {TPaddingMode::None, TPaddingMode::PKCS7, TPaddingMode::Zeros, TPaddingMode::ANSIX923,
                               TPaddingMode::ISO10126}) {
    c.SetPaddingMode(m);
    EXPECT_TRUE(c.Encrypt(TzefBuffer()).IsEmpty());
    EXPECT_TRUE(c.Decrypt(TzefBuffer()).IsEmpty());
  }
}

TEST_F(Crypto_CipherFramework, IllegalCipherTexts)
{
  auto expectIllegal = [this](const TzefBuffer &in) {
    try {
      (void)c.Decrypt(in);
      ADD_FAILURE() << in.ToHexString().toStdString();
    } catch (const EzefCryptographicException &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Illegal cipher text."));
    }
  };
  expectIllegal(Hex("0102030405060708AA"));         // not whole blocks
  expectIllegal(Hex("0102030405060709"));           // pad length beyond the block
  expectIllegal(Hex("0102030405060700"));           // pad length 0: damaged, not a message
  c.SetPaddingMode(TPaddingMode::ANSIX923);
  expectIllegal(Hex("01020304050607FF"));

  // The pad bytes before the length must be what the mode writes: a wrong key whose last
  // byte happens to look like a length is not taken for a message.
  expectIllegal(Hex("0102030405010003")); // ANSI X.923: non-zero filler
  EXPECT_EQ(c.Decrypt(Hex("0102030405000003")), Hex("0102030405"));
  c.SetPaddingMode(TPaddingMode::PKCS7);
  expectIllegal(Hex("0102030405030203"));
  expectIllegal(Hex("0102030405060302"));
  EXPECT_EQ(c.Decrypt(Hex("0102030405030303")), Hex("0102030405"));

  // A pad length equal to the block drops the whole last block.
  EXPECT_EQ(c.Decrypt(Hex("11111111111111110808080808080808")), Hex("1111111111111111"));
}

TEST_F(Crypto_CipherFramework, ZerosPaddingStripsOnlyTrailingZeros)
{
  c.SetPaddingMode(TPaddingMode::Zeros);
  EXPECT_EQ(c.Decrypt(c.Encrypt(Hex("0100020000"))), Hex("010002"));
  // Zeros inside earlier blocks survive; only the last block's tail is stripped.
  EXPECT_EQ(c.Decrypt(Hex("0000000000000000AB00000000000000")), Hex("0000000000000000AB"));
}

TEST_F(Crypto_CipherFramework, NoPaddingNeedsWholeBlocks)
{
  c.SetPaddingMode(TPaddingMode::None);
  try {
    (void)c.Encrypt(Hex("010203"));
    FAIL();
  } catch (const EzefCryptographicException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Padding mode is missing"));
  }
}

TEST_F(Crypto_CipherFramework, CbcChainsThroughTheIv)
{
  c.SetCipherMode(TCipherMode::CBC);
  c.SetPaddingMode(TPaddingMode::None);
  c.SetIV(Hex("FF00FF00FF00FF00"));
  // Identity block: C1 = P1 ^ IV, C2 = P2 ^ C1.
  const TzefBuffer enc = c.Encrypt(Hex("0F0F0F0F0F0F0F0F0000000000000000"));
  EXPECT_EQ(enc.ToHexString(), QStringLiteral("F00FF00FF00FF00FF00FF00FF00FF00F"));
  EXPECT_EQ(c.Decrypt(enc), Hex("0F0F0F0F0F0F0F0F0000000000000000"));
}

TEST_F(Crypto_CipherFramework, SizesKeysAndModesAreValidated)
{
  auto message = [](auto &&f) {
    try {
      f();
    } catch (const zef::Exception &e) {
      return e.Message();
    }
    return QString();
  };
  EXPECT_EQ(message([&] { c.SetBlockSize(128); }), QStringLiteral("Illegal block size: 128."));
  EXPECT_EQ(message([&] { c.SetKeySize(56); }), QStringLiteral("Illegal key size: 56."));
  EXPECT_EQ(message([&] { c.SetKey(TzefBuffer(qsizetype(7))); }), QStringLiteral("Illegal key size: 7."));
  EXPECT_EQ(message([&] { c.SetIV(TzefBuffer(qsizetype(16))); }), QStringLiteral("Illegal IV size: 16."));
  EXPECT_THROW(c.SetCipherMode(static_cast<TCipherMode>(2)), EZEFInvalidEnumArgumentException);
  EXPECT_EQ(c.GetCipherMode(), TCipherMode::ECB); // a refused value leaves the old one
  EXPECT_EQ(c.GetBlockSize(), 64);

  // A longer legal key is accepted and does not change KeySize.
  c.SetKey(TzefBuffer(qsizetype(16)));
  EXPECT_EQ(c.GetKeySize(), 64);
}

TEST(Crypto_CipherDefaults, KeyAndIvAreGeneratedOnceOnFirstUse)
{
  IdentityCipher c;
  EXPECT_EQ(c.GetCipherMode(), TCipherMode::CBC);
  EXPECT_EQ(c.GetPaddingMode(), TPaddingMode::PKCS7);
  const TzefBuffer iv = c.GetIV();
  EXPECT_EQ(iv.Size(), 8);
  EXPECT_EQ(c.GetIV(), iv);
}

TEST(Crypto_Random, NonZeroBytesHaveNoZero)
{
  TRandomNumberGenerator rng;
  QByteArray data(4096, '\0');
  rng.GetNonZeroBytes(data);
  EXPECT_FALSE(data.contains('\0'));
  QByteArray other(32, '\0');
  QByteArray again(32, '\0');
  rng.GetBytes(other);
  rng.GetBytes(again);
  EXPECT_NE(other, again);
}
