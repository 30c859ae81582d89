/*
 * Checks the byte scrambler and the password forms of TPasswordCoder against fixed results and by
 * round trips. A text is turned into CP1250 bytes, each byte is scrambled, and the result is
 * written as hex; the etSimple form gives that same hex. The SHA and PBKDF2 forms cannot be turned
 * back, so they are tested by encoding and verifying. A PBKDF2 text carries its own iteration
 * count and salt, which lets VerifyPassword repeat the derivation. The fixed results pin what is
 * already stored: a changed constant, code page or field order breaks them.
 */
#include "zef/common/passwordcoder.h"
#include "zef/common/zefexception.h"
#include "zef/common/passwordscrambler.h"
#include "zef/common/encryption/zefbuffer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace zef;

TEST(Crypto_Scrambler, BytesSwapHalvesThenXorTheConstant)
{
  // The explicit length is needed because the second byte is zero and would end the text early.
  const QByteArray in("\x12\x00\xFF\x77", 4);
  const QByteArray out = ScrambleBytes(in);
  ASSERT_EQ(out.size(), 4);
  // 0x12 with its halves swapped is 0x21, and 0x21 XOR 0xA7 gives 0x86.
  EXPECT_EQ(uint8_t(out[0]), uint8_t(0x21 ^ kScrambleConstant));
  EXPECT_EQ(uint8_t(out[1]), uint8_t(kScrambleConstant));
  // Equal halves: only the XOR changes the byte.
  EXPECT_EQ(uint8_t(out[2]), uint8_t(0xFF ^ kScrambleConstant));
  EXPECT_EQ(uint8_t(out[3]), uint8_t(0x77 ^ kScrambleConstant));
  EXPECT_EQ(UnscrambleBytes(out), in);

  QByteArray all;
  for (int i = 0; i < 256; ++i)
    all.append(char(i));
  EXPECT_EQ(UnscrambleBytes(ScrambleBytes(all)), all);
}

TEST(Crypto_Scrambler, TextsRoundTripThroughTheAnsiCodePage)
{
  const QStringList texts = {QString(), QStringLiteral("a"), QStringLiteral("SYSDBA masterkey"),
                             QStringLiteral("Árvíztűrő tükörfúrógép ŐŰőű"), QStringLiteral("€ „idézet” – §")};
  for (const QString &t : texts) {
    EXPECT_EQ(UnscrambleString(ScrambleString(t)), t) << t.toStdString();
    const QString hex = ScrambleToHex(t);
    // One code page byte per character and two hex digits per byte; a character taking more than
    // one byte would break this.
    EXPECT_EQ(hex.size(), 2 * t.size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(hex).hasMatch()) << hex.toStdString();
    EXPECT_EQ(UnscrambleFromHex(hex), t);
    // Reading accepts lower-case digits, although writing gives upper case.
    EXPECT_EQ(UnscrambleFromHex(hex.toLower()), t);
  }
  // Every byte value survives the code page, the five CP1250 leaves undefined too.
  QByteArray bytes;
  for (int i = 0; i < 256; ++i)
    bytes.append(char(i));
  // Decodes the 256 bytes into a text of 256 characters, so the text functions can be compared
  // with ScrambleBytes on the same bytes.
  const QString allBytes = TzefBuffer(bytes).ToString();
  EXPECT_EQ(UnscrambleString(ScrambleString(allBytes)), allBytes);
  EXPECT_EQ(ScrambleToHex(allBytes), QString::fromLatin1(ScrambleBytes(bytes).toHex().toUpper()));
}

TEST(Crypto_Scrambler, StoredFormIsStable)
{
  // Stored passwords must keep reading back: this pins the constant and the byte rule.
  EXPECT_EQ(kScrambleConstant, 0xA7);
  // Traced: "A" is 0x41, swapped 0x14, XOR 0xA7 gives B3; "ő" is 0xF5 in CP1250, swapped 0x5F,
  // which gives F8.
  EXPECT_EQ(ScrambleToHex(QStringLiteral("Ab1ő")), QStringLiteral("B381B4F8"));
}

TEST(Crypto_Scrambler, OutsideTheCodePageAndBadHex)
{
  // Cyrillic is not in CP1250: it turns into '?'.
  EXPECT_EQ(UnscrambleString(ScrambleString(QStringLiteral("aЖb"))), QStringLiteral("a?b"));
  // A single digit left over at the end is dropped, while a pair that is not hex raises, even
  // after a good pair.
  EXPECT_EQ(UnscrambleFromHex(ScrambleToHex(QStringLiteral("xy")) + QStringLiteral("F")), QStringLiteral("xy"));
  EXPECT_THROW(UnscrambleFromHex(QStringLiteral("B3ZZ")), EConvertError);
}

TEST(Crypto_PasswordCoder, OldFormsAreTheSystemsOwn)
{
  EXPECT_EQ(TPasswordCoder::EncodePassword(QString(), TPasswordEncodeType::etSha),
            QStringLiteral("CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"));
  // SHA-512 of the UTF-16LE code units of "abc".
  EXPECT_EQ(TPasswordCoder::EncodePassword(QStringLiteral("abc"), TPasswordEncodeType::etSha),
            QStringLiteral("ADD8B8154DF7A734D2947A981F4E61C5366710D610040E5B54894D1006E89283CBA082287ED5DD4C25CDAA5AF56D24AB9FBEDC56897130B0B5F3E50C7F9EE6DF"));
  // The same text and result as in StoredFormIsStable: the simple form is the scrambler's hex.
  EXPECT_EQ(TPasswordCoder::EncodePassword(QStringLiteral("Ab1ő"), TPasswordEncodeType::etSimple), QStringLiteral("B381B4F8"));
}

TEST(Crypto_PasswordCoder, Pbkdf2KnownAnswers)
{
  // PBKDF2-HMAC-SHA512, P = "password", S = "salt" (the published test vectors).
  struct Case
  {
    int iterations;
    const char *hash;
  };
  const Case cases[] = {
      {1, "867F70CF1ADE02CFF3752599A3A53DC4AF34C7A669815AE5D513554E1C8CF252C02D470A285A0501BAD999BFE943C08F050235D7D68B1DA55E63F73B60A57FCE"},
      {2, "E1D9C16AA681708A45F5C7C4E215CEB66E011A2E9F0040713F18AEFDB866D53CF76CAB2868A39B9F7840EDCE4FEF5A82BE67335C77A6068E04112754F27CCF4E"},
      {4096, "D197B1B33DB0143E018B12F3D1D1479E6CDEBDCC97C5C0F87F6902E072F457B5143F30602641B3D55CD335988CB36B84376060ECD532E039B742A239434AF2D5"},
  };
  for (const Case &c : cases) {
    // Passing the salt makes the result repeatable; EncodePassword picks a new one on each call.
    const QString stored = TPasswordCoder::EncodePbkdf2(QStringLiteral("password"), c.iterations, QByteArray("salt"));
    // Five fields parted by "$": scheme, hash name, iteration count, salt in hex ("salt" is
    // 73616C74) and the derived key in hex.
    EXPECT_EQ(stored, QStringLiteral("PBKDF2$SHA512$%1$73616C74$%2").arg(c.iterations).arg(QLatin1String(c.hash)));
    EXPECT_TRUE(TPasswordCoder::VerifyPassword(QStringLiteral("password"), stored, TPasswordEncodeType::etPbkdf2));
  }
}

TEST(Crypto_PasswordCoder, NewFormIsSaltedAndVerifies)
{
  const QString pw = QStringLiteral("Titkos jelszó 2026!");
  const QString a = TPasswordCoder::EncodePassword(pw, TPasswordEncodeType::etPbkdf2);
  const QString b = TPasswordCoder::EncodePassword(pw, TPasswordEncodeType::etPbkdf2);
  EXPECT_NE(a, b); // random salt
  // 32 hex digits are a 16-byte salt and 128 are a 64-byte key, the full output of SHA-512.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^PBKDF2\\$SHA512\\$210000\\$[0-9A-F]{32}\\$[0-9A-F]{128}$")).match(a).hasMatch()) << a.toStdString();
  EXPECT_TRUE(TPasswordCoder::VerifyPassword(pw, a, TPasswordEncodeType::etPbkdf2));
  EXPECT_TRUE(TPasswordCoder::VerifyPassword(pw, b, TPasswordEncodeType::etPbkdf2));
  // The password is not trimmed: a trailing space makes it another one.
  EXPECT_FALSE(TPasswordCoder::VerifyPassword(pw + QLatin1Char(' '), a, TPasswordEncodeType::etPbkdf2));
  EXPECT_FALSE(TPasswordCoder::PasswordNeedsUpgrade(a, TPasswordEncodeType::etPbkdf2));
}

TEST(Crypto_PasswordCoder, VerifyAcceptsOldFormsAndRefusesMalformedOnes)
{
  const QString pw = QStringLiteral("régi");
  const QString sha = TPasswordCoder::EncodePassword(pw, TPasswordEncodeType::etSha);
  const QString simple = TPasswordCoder::EncodePassword(pw, TPasswordEncodeType::etSimple);
  EXPECT_TRUE(TPasswordCoder::VerifyPassword(pw, sha, TPasswordEncodeType::etSha));
  // The hex of a stored hash may be in either case, but the password itself is compared with case,
  // as "Régi" shows.
  EXPECT_TRUE(TPasswordCoder::VerifyPassword(pw, sha.toLower(), TPasswordEncodeType::etSha));
  EXPECT_TRUE(TPasswordCoder::VerifyPassword(pw, simple, TPasswordEncodeType::etSimple));
  EXPECT_FALSE(TPasswordCoder::VerifyPassword(QStringLiteral("Régi"), sha, TPasswordEncodeType::etSha));
  // The type passed in decides how the stored text is read; it is not guessed from the text.
  EXPECT_FALSE(TPasswordCoder::VerifyPassword(pw, sha, TPasswordEncodeType::etSimple));
  EXPECT_TRUE(TPasswordCoder::PasswordNeedsUpgrade(sha, TPasswordEncodeType::etSha));
  EXPECT_TRUE(TPasswordCoder::PasswordNeedsUpgrade(simple, TPasswordEncodeType::etSimple));

  const QString good = TPasswordCoder::EncodePbkdf2(pw, 1000, QByteArray("0123456789abcdef"));
  EXPECT_TRUE(TPasswordCoder::PasswordNeedsUpgrade(good, TPasswordEncodeType::etPbkdf2)); // below today's count
  // In order: nothing, missing fields, a key one byte short, a sixth field, a zero count, a huge
  // count, another hash name, and a plain SHA text.
  const QStringList malformed = {
      QString(), QStringLiteral("PBKDF2$SHA512$"), good.left(good.size() - 2), good + QStringLiteral("$00"),
      QString(good).replace(QStringLiteral("$1000$"), QStringLiteral("$0$")),
      QString(good).replace(QStringLiteral("$1000$"), QStringLiteral("$999999999$")),
      QString(good).replace(QStringLiteral("SHA512"), QStringLiteral("SHA1")), sha};
  for (const QString &m : malformed) {
    EXPECT_FALSE(TPasswordCoder::VerifyPassword(pw, m, TPasswordEncodeType::etPbkdf2)) << m.toStdString();
    // The huge count is above today's 210000, so here the upgrade is asked for because the text is
    // refused, not because its count is low.
    EXPECT_TRUE(TPasswordCoder::PasswordNeedsUpgrade(m, TPasswordEncodeType::etPbkdf2)) << m.toStdString();
  }
  // Encoding raises on a zero count, whereas verifying a stored zero count just answers false.
  EXPECT_THROW(TPasswordCoder::EncodePbkdf2(pw, 0, QByteArray("s")), EArgumentOutOfRangeException);
}
