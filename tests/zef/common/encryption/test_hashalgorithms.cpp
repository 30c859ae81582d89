/*
 * Tests the SHA-512, SHA3-512, MD5 and CRC-32 classes through their shared hash interface. A table
 * of known answers covers the digests themselves; the later tests cover the ways of passing input:
 * text, byte ranges, streams and files. These mostly compare one input form with another, or with
 * a digest already in the table, so a failure there with the table passing points to the input
 * handling rather than the algorithm.
 */
#include "zef/common/encryption/crc32.h"
#include "zef/common/encryption/md5.h"
#include "zef/common/encryption/sha3_512.h"
#include "zef/common/encryption/sha512.h"
#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace zef;

namespace {

// A row holds a factory instead of an object, so each vector starts with a fresh algorithm. The
// bits are the expected HashSize, and the digest is upper-case hexadecimal, as ToHexString writes
// it.
struct HashVector
{
  const char *name;
  std::function<std::unique_ptr<IHashAlgorithm>()> create;
  int bits;
  std::string input;
  const char *digest;
};

std::string Repeat(const char *s, int n)
{
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

} // namespace

// Published vectors: FIPS 180-4 / NIST CAVS for SHA-512, FIPS 202 for SHA3-512,
// RFC 1321 appendix A.5 for MD5, the CRC-32/ISO-HDLC check value.
TEST(Crypto_Hash, KnownAnswers)
{
  // The lambdas turn each factory's result into a pointer to the common interface, so that all
  // four fit the table's create field.
  auto sha = [] { return std::unique_ptr<IHashAlgorithm>(CreateSHA512()); };
  auto sha3 = [] { return std::unique_ptr<IHashAlgorithm>(CreateSHA3_512()); };
  auto md5 = [] { return std::unique_ptr<IHashAlgorithm>(CreateMD5()); };
  auto crc = [] { return std::unique_ptr<IHashAlgorithm>(CreateCRC32()); };
  const HashVector vectors[] = {
      {"sha512-empty", sha, 512, "",
       "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"},
      {"sha512-abc", sha, 512, "abc",
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
      {"sha512-two-blocks", sha, 512,
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909"},
      {"sha3-512-empty", sha3, 512, "",
       "A69F73CCA23A9AC5C8B567DC185A756E97C982164FE25859E0D1DCC1475C80A615B2123AF1F5F94C11E3E9402C3AC558F500199D95B6D3E301758586281DCD26"},
      {"sha3-512-abc", sha3, 512, "abc",
       "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E10E116E9192AF3C91A7EC57647E3934057340B4CF408D5A56592F8274EEC53F0"},
      {"sha3-512-200-bytes", sha3, 512, Repeat("a", 200), // longer than one 72-byte rate block
       "EAE6C85C6904F11075DE9F9D5E1064371D000510FA3D2D79D40CF9BE34892FB01859D0A0234E138BCB0AD5C84F6C0DCA226A414B0C9A2897CB695F5185FE36EC"},
      {"md5-empty", md5, 128, "", "D41D8CD98F00B204E9800998ECF8427E"},
      {"md5-a", md5, 128, "a", "0CC175B9C0F1B6A831C399E269772661"},
      {"md5-abc", md5, 128, "abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"md5-message-digest", md5, 128, "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"md5-alphabet", md5, 128, "abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"md5-digits", md5, 128, Repeat("1234567890", 8), "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {"crc32-empty", crc, 32, "", "00000000"},
      {"crc32-check", crc, 32, "123456789", "CBF43926"},
  };
  for (const HashVector &v : vectors) {
    auto h = v.create();
    EXPECT_EQ(h->HashSize(), v.bits) << v.name;
    const TzefBuffer d = h->ComputeHash(v.input);
    EXPECT_EQ(d.ToHexString(), QString::fromLatin1(v.digest)) << v.name;
    // Fails if state of the first message is left in the object, since the second digest would
    // then continue from it.
    EXPECT_EQ(h->ComputeHash(v.input), d) << v.name << " (second call on one object)";
  }
}

// A QString is hashed by its 16-bit code units, low byte first: "abc" becomes 61 00 62 00 63 00.
// The std::string overload hashes the three bytes 61 62 63, so the same letters give another
// digest.
TEST(Crypto_Hash, TextsAreHashedAsUtf16LittleEndian)
{
  auto sha = CreateSHA512();
  const TzefBuffer asText = sha->ComputeHash(QStringLiteral("abc"));
  EXPECT_NE(asText, sha->ComputeHash(std::string("abc")));
  // The length 6 is needed to keep the zero bytes within the literal.
  EXPECT_EQ(asText, sha->ComputeHash(QByteArray("a\0b\0c\0", 6)));
  EXPECT_EQ(asText.ToHexString(),
            QStringLiteral("ADD8B8154DF7A734D2947A981F4E61C5366710D610040E5B54894D1006E89283CBA082287ED5DD4C25CDAA5AF56D24AB9FBEDC56897130B0B5F3E50C7F9EE6DF"));
  // Accented letters: the code units, not an 8-bit code page.
  EXPECT_EQ(sha->ComputeHash(QStringLiteral("árvíztűrő")).ToHexString(),
            QStringLiteral("D0830BEB989FFD8118DBB7BC9093A42A30B640FB39D4B60ABD9D596E1016558FFA883F3F43C7868939FC74C4DA8134BA8DF99F11509CBE9522C8A818C4C3B51C"));
  EXPECT_EQ(CreateMD5()->ComputeHash(QStringLiteral("abc")).ToHexString(), QStringLiteral("CE1473CF80C6B3FDA8E3DFC006ADC315"));
}

// The digest holds the checksum with its highest byte first, CB F4 39 26, while CRCValue gives the
// last result as a number. The decimal text shows that it is unsigned; as a signed 32-bit value it
// would print as negative.
TEST(Crypto_Hash, Crc32ValueAndByteOrder)
{
  auto crc = CreateCRC32();
  const TzefBuffer d = crc->ComputeHash(std::string("123456789"));
  // Stops the test on a wrong size, before the bytes are read by index.
  ASSERT_EQ(d.Size(), 4);
  EXPECT_EQ(d.Byte(0), 0xCB);
  EXPECT_EQ(d.Byte(3), 0x26);
  EXPECT_EQ(crc->CRCValue(), 0xCBF43926u);
  EXPECT_EQ(QString::number(crc->CRCValue()), QStringLiteral("3421780262"));
}

TEST(Crypto_Hash, RangesStreamsAndFiles)
{
  auto md5 = CreateMD5();
  const QByteArray data("xxabcyy");
  // Offset 2 and count 3 select "abc", so the digest is the one in the table.
  EXPECT_EQ(md5->ComputeHash(data, 2, 3).ToHexString(), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  // Offset 5 plus 3 bytes would end at 8, past the 7 bytes there are.
  EXPECT_THROW(md5->ComputeHash(data, 5, 3), EArgumentOutOfRangeException);
  EXPECT_THROW(md5->ComputeHash(data, -1, 1), EArgumentOutOfRangeException);

  QByteArray streamData("----abc");
  QBuffer stream(&streamData);
  stream.open(QIODevice::ReadOnly);
  // Hashing starts at the stream's current position, so the four dashes are left out.
  stream.seek(4);
  EXPECT_EQ(md5->ComputeHash(&stream).ToHexString(), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
  // The cast picks the stream overload; a bare nullptr would not say which one is meant.
  EXPECT_THROW(md5->ComputeHash(static_cast<QIODevice *>(nullptr)), EZEFArgumentNullException);

  // A file over the 1 MiB chunk size digests the same as the bytes in memory.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Three full chunks and a tail of 17 bytes. The fill repeats every 251 bytes, which does not
  // divide the chunk size, so the chunks differ and a skipped, repeated or swapped one would
  // change the digest.
  QByteArray big(3 * (1 << 20) + 17, '\0');
  for (qsizetype i = 0; i < big.size(); ++i)
    big[i] = char(i * 31 % 251);
  QFile f(dir.filePath(QStringLiteral("big.bin")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(big);
  // Closing flushes the buffered bytes, so the hash reads the complete file.
  f.close();
  auto sha3 = CreateSHA3_512();
  EXPECT_EQ(sha3->ComputeHashOfFile(f.fileName()), sha3->ComputeHash(big));
  EXPECT_THROW(sha3->ComputeHashOfFile(dir.filePath(QStringLiteral("missing"))), EZEFException);
}
