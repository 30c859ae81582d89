/*
 * Tests the AES-128 and DES block ciphers against known vectors, then the DES-based cipher stream
 * built on a pass phrase. The block tests go through CheckVectors, which drives a cipher both ways
 * through its common interface. The stream tests go through RunCipherStream, where a mode number
 * picks encryption or decryption and the header handling, and a format number picks the form of
 * the cipher text. Some stream results are compared with a DES object set up by hand, so the two
 * halves check each other.
 */
#include "hexbuffer.h"
#include "zef/common/zefexception.h"
#include "zef/common/encryption/aes128.h"
#include "zef/common/encryption/des.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace zef;
using orvena::test::Hex;

namespace {


// One known answer, with all data in hexadecimal. A null iv leaves the cipher's IV alone, for
// modes that use none. The cipher text must be in upper case, because it is compared with
// ToHexString as text.
struct BlockVector
{
  const char *source;
  TCipherMode mode;
  const char *key;
  const char *iv;
  const char *plain;
  const char *cipher;
};

// Runs every vector through the same object, so mode, padding and key are set anew each time and
// nothing carries over from the vector before. Padding is off because the expected cipher texts
// are exactly as long as their plain texts; a padded result would be one block longer.
void CheckVectors(ISymmetricAlgorithm &c, const std::vector<BlockVector> &vectors)
{
  for (const BlockVector &v : vectors) {
    c.SetCipherMode(v.mode);
    c.SetPaddingMode(TPaddingMode::None);
    c.SetKey(Hex(v.key));
    if (v.iv)
      c.SetIV(Hex(v.iv));
    EXPECT_EQ(c.Encrypt(Hex(v.plain)).ToHexString(), QString::fromLatin1(v.cipher)) << v.source;
    EXPECT_EQ(c.Decrypt(Hex(v.cipher)), Hex(v.plain)) << v.source;
  }
}

} // namespace

// The defaults are checked first, since CheckVectors changes both the mode and the padding.
TEST(Crypto_Aes, PublishedVectors)
{
  auto aes = CreateAES128();
  EXPECT_EQ(aes->GetCipherMode(), TCipherMode::CBC);
  EXPECT_EQ(aes->GetPaddingMode(), TPaddingMode::PKCS7);
  CheckVectors(*aes, {
      {"FIPS 197 appendix B", TCipherMode::ECB, "2B7E151628AED2A6ABF7158809CF4F3C", nullptr,
       "3243F6A8885A308D313198A2E0370734", "3925841D02DC09FBDC118597196A0B32"},
      {"FIPS 197 appendix C.1", TCipherMode::ECB, "000102030405060708090A0B0C0D0E0F", nullptr,
       "00112233445566778899AABBCCDDEEFF", "69C4E0D86A7B0430D8CDB78070B4C55A"},
      {"SP 800-38A F.1.1 ECB", TCipherMode::ECB, "2B7E151628AED2A6ABF7158809CF4F3C", nullptr,
       "6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51",
       "3AD77BB40D7A3660A89ECAF32466EF97F5D3D58503B9699DE785895A96FDBAAF"},
      {"SP 800-38A F.2.1 CBC", TCipherMode::CBC, "2B7E151628AED2A6ABF7158809CF4F3C", "000102030405060708090A0B0C0D0E0F",
       "6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51",
       "7649ABAC8119B246CEE98E9B12E9197D5086CB9B507219EE95DB113A917678B2"},
  });
}

// PKCS7 has to add at least one byte, so a 16-byte message gets 16 more and encrypts to 32.
// Cutting that to 17 bytes leaves one whole block and a stray byte, which decryption must refuse.
TEST(Crypto_Aes, Pkcs7AddsAWholeBlockToAWholeMessage)
{
  auto aes = CreateAES128();
  aes->SetCipherMode(TCipherMode::ECB);
  aes->SetKey(TzefBuffer(QByteArray("0123456789abcdef"))); // a key text's UTF-8 bytes
  const TzefBuffer plain(QByteArray("sixteen bytes!!!"));
  const TzefBuffer enc = aes->Encrypt(plain);
  EXPECT_EQ(enc.Size(), 32);
  EXPECT_EQ(aes->Decrypt(enc), plain);
  EXPECT_THROW(aes->Decrypt(enc.Left(17)), EzefCryptographicException);

  // The string forms take UTF-16 code units in both directions.
  const QString text = QStringLiteral("árvíztűrő tükörfúrógép");
  const TzefBuffer encText = aes->Encrypt(text);
  EXPECT_EQ(aes->Decrypt(encText), TzefBuffer(text));
  // 24 bytes is a legal AES key length in general, but not for this 128-bit cipher.
  EXPECT_THROW(aes->SetKey(TzefBuffer(qsizetype(24))), EzefCryptographicException);
}

TEST(Crypto_Des, PublishedVectors)
{
  auto des = CreateDES();
  CheckVectors(*des, {
      {"FIPS 46 worked example", TCipherMode::ECB, "133457799BBCDFF1", nullptr, "0123456789ABCDEF", "85E813540F0AB405"},
      {"FIPS 81 ECB", TCipherMode::ECB, "0123456789ABCDEF", nullptr, "4E6F77206973207468652074696D6520666F7220616C6C20",
       "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"},
      {"FIPS 81 CBC", TCipherMode::CBC, "0123456789ABCDEF", "1234567890ABCDEF",
       "4E6F77206973207468652074696D6520666F7220616C6C20", "E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6"},
  });
}

// DES uses 56 of the 64 key bits and skips the lowest bit of each byte, so 0x13 and 0x12, or 0x34
// and 0x35, count as the same key byte.
TEST(Crypto_Des, ParityBitsOfTheKeyAreIgnored)
{
  auto a = CreateDES();
  auto b = CreateDES();
  a->SetCipherMode(TCipherMode::ECB);
  b->SetCipherMode(TCipherMode::ECB);
  a->SetKey(Hex("133457799BBCDFF1"));
  b->SetKey(Hex("123556789ABDDEF0")); // every byte's lowest bit flipped
  const TzefBuffer plain(QByteArray("parity check"));
  EXPECT_EQ(a->Encrypt(plain), b->Encrypt(plain));
}

namespace {

// Runs DecryptCipherStream over memory buffers; despite its name it also encrypts. As the tests
// below show, mode 0 encrypts without a header and 1 puts "ZEFZ" in front; 2 decrypts text without
// a header, 3 insists on the header, and 4 returns input without one unchanged. Format 1 is
// hexadecimal and 2 is Base64.
QByteArray RunCipherStream(const QByteArray &AInput, uint8_t AMode, const QString &APass, uint8_t AFormat)
{
  QByteArray in = AInput;
  QBuffer inDev(&in);
  inDev.open(QIODevice::ReadOnly);
  QByteArray out;
  QBuffer outDev(&out);
  outDev.open(QIODevice::WriteOnly);
  DecryptCipherStream(&inDev, &outDev, AMode, APass, AFormat);
  return out;
}

} // namespace

TEST(Crypto_CipherStream, RoundTripInEveryFormat)
{
  QByteArray plain;
  // 300 bytes hold every byte value at least once and end in a part block (37 blocks of 8 and 4
  // bytes), so the padding is exercised too.
  for (int i = 0; i < 300; ++i)
    plain.append(char(i % 256));
  for (uint8_t format : {0, 1, 2}) {
    const QByteArray enc = RunCipherStream(plain, 1, QStringLiteral("jelszó"), format);
    EXPECT_TRUE(enc.startsWith("ZEFZ")) << int(format);
    EXPECT_EQ(RunCipherStream(enc, 4, QStringLiteral("jelszó"), format), plain) << int(format);
    EXPECT_EQ(RunCipherStream(enc, 3, QStringLiteral("jelszó"), format), plain) << int(format);
    // Without its four header bytes the text is what mode 2 expects.
    EXPECT_EQ(RunCipherStream(enc.mid(4), 2, QStringLiteral("jelszó"), format), plain) << int(format);
    EXPECT_EQ(RunCipherStream(RunCipherStream(plain, 0, QStringLiteral("x"), format), 2, QStringLiteral("x"), format),
              plain)
        << int(format);
  }
}

TEST(Crypto_CipherStream, TextFormsAndKeyRules)
{
  // The key is DES-ECB with the pass phrase's first 8 ANSI bytes, zero-filled; the hex form
  // is the upper-case cipher text, the Base64 form breaks lines after 76 characters.
  auto des = CreateDES();
  des->SetCipherMode(TCipherMode::ECB);
  // The length is given because a QByteArray made from the literal alone would stop at the first
  // zero byte.
  des->SetKey(TzefBuffer(QByteArray("abc\0\0\0\0\0", 8)));
  const QByteArray plain(100, 'q');
  const TzefBuffer cipher = des->Encrypt(TzefBuffer(plain));
  EXPECT_EQ(RunCipherStream(plain, 0, QStringLiteral("abc"), 1), cipher.ToHexString().toLatin1());
  const QByteArray b64 = RunCipherStream(plain, 0, QStringLiteral("abc"), 2);
  // 100 bytes pad to 104, which make 140 Base64 characters: a line of 76 and one of 64. The last
  // line gets its line break as well.
  EXPECT_EQ(b64, cipher.ToBytes().toBase64().left(76) + "\r\n" + cipher.ToBytes().toBase64().mid(76) + "\r\n");

  EXPECT_EQ(RunCipherStream(plain, 0, QStringLiteral("12345678"), 0),
            RunCipherStream(plain, 0, QStringLiteral("12345678 and more"), 0));
  // A seven-character phrase leaves the eighth key byte zero instead of 0x38, a difference beyond
  // the ignored parity bit.
  EXPECT_NE(RunCipherStream(plain, 0, QStringLiteral("12345678"), 0), RunCipherStream(plain, 0, QStringLiteral("1234567"), 0));
}

// Input shorter than the header, such as "ZE", also counts as having none. The message is compared
// letter for letter, so its spelling is part of what is tested.
TEST(Crypto_CipherStream, HeaderRules)
{
  const QByteArray notCiphered("plain settings file\r\n");
  EXPECT_EQ(RunCipherStream(notCiphered, 4, QStringLiteral("k"), 2), notCiphered);
  EXPECT_EQ(RunCipherStream(QByteArray("ZE"), 4, QStringLiteral("k"), 2), QByteArray("ZE"));
  try {
    RunCipherStream(notCiphered, 3, QStringLiteral("k"), 2);
    FAIL();
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream is not crypted width ZEF"));
  }

  // Empty input: the header alone, and back to nothing.
  const QByteArray empty = RunCipherStream(QByteArray(), 1, QStringLiteral("k"), 2);
  EXPECT_EQ(empty, QByteArray("ZEFZ"));
  EXPECT_EQ(RunCipherStream(empty, 4, QStringLiteral("k"), 2), QByteArray());
}

// A wrong key may garble the last block into something that still looks like valid padding, so
// there are two accepted outcomes: different bytes, or the cipher text error. Each wrong phrase
// differs from "right" in more than parity bits.
TEST(Crypto_CipherStream, WrongPassPhraseIsNotASilentSuccess)
{
  const QByteArray enc = RunCipherStream(QByteArray("secret form definition"), 1, QStringLiteral("right"), 2);
  for (const QString &wrong : {QStringLiteral("wrong"), QStringLiteral("Right"), QStringLiteral("righ"), QStringLiteral("x")}) {
    try {
      EXPECT_NE(RunCipherStream(enc, 4, wrong, 2), QByteArray("secret form definition"));
    } catch (const EzefCryptographicException &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Illegal cipher text."));
    }
  }
  // The header is recognised here, so the failure comes from the Base64 conversion and has another
  // exception type.
  EXPECT_THROW(RunCipherStream(QByteArray("ZEFZ!!!not base64"), 4, QStringLiteral("k"), 2), EConvertError);
}
