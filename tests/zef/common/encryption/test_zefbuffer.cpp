/*
 * Exercises the byte buffer TzefBuffer: conversion to and from hex and text, copying, range
 * checks, padding, operators and stream reading and writing. Each test builds its own buffers, so
 * nothing is shared between them and their order does not matter. Results are mostly compared as
 * hex text or as a QByteArray, which also shows zero bytes. Bad arguments are expected to raise
 * exceptions, and in two tests the exact message is part of the contract.
 */
#include "zef/common/zefexception.h"
#include "zef/common/encryption/zefbuffer.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace zef;

TEST(Crypto_Buffer, HexTextInAndOut)
{
  // If the zeros of the 0x prefixes counted as digits, the six digits 0 0 A 0 1 b would give the
  // three bytes 00 A0 1B instead of 0A 1B.
  const TzefBuffer b = TzefBuffer::FromHexString(QStringLiteral("0x0A 0x1b"));
  ASSERT_EQ(b.Size(), 2);
  EXPECT_EQ(b.Byte(0), 10);
  EXPECT_EQ(b.Byte(1), 27);
  EXPECT_EQ(b.ToHexString(), QStringLiteral("0A1B"));
  EXPECT_EQ(b.ToHexString(QStringLiteral("0x"), QStringLiteral(", ")), QStringLiteral("0x0A, 0x1B"));
  EXPECT_EQ(TzefBuffer().ToHexString(QStringLiteral("0x"), QStringLiteral(",")), QString());
  // Junk between digits is skipped; a final odd digit is dropped.
  EXPECT_EQ(TzefBuffer::FromHexString(QStringLiteral("ff-Z-e0 7")).ToHexString(), QStringLiteral("FFE0"));
  // The text is read as hex without regard to case, and the lengths must match: a buffer that is
  // only the start of the text is not equal.
  EXPECT_TRUE(b.Equals(QStringLiteral("0a1b")));
  EXPECT_FALSE(b.Equals(QStringLiteral("0a1b00")));
}

TEST(Crypto_Buffer, TextsAreUtf16LittleEndianWithoutTerminator)
{
  // A is U+0041 and gives 41 00; ő is U+0151 and gives 51 01. The low byte comes first.
  const TzefBuffer b(QStringLiteral("Aő"));
  EXPECT_EQ(b.ToHexString(), QStringLiteral("41005101"));
  EXPECT_EQ(TzefBuffer(std::string("Ab")).ToHexString(), QStringLiteral("4162"));
  const QString s = QStringLiteral("xyz");
  // Start and length count UTF-16 units, not bytes: two units from index 1 are y and z, which make
  // four bytes.
  EXPECT_EQ(TzefBuffer(s.constData(), 1, 2).ToHexString(), QStringLiteral("79007A00"));
}

TEST(Crypto_Buffer, CopiesAreIndependentOfTheOriginal)
{
  TzefBuffer a(QByteArray("\x01\x02\x03", 3));
  TzefBuffer shared = a;
  TzefBuffer clone = a.Clone();
  a.SetByte(0, 0xFF);
  EXPECT_EQ(clone.Byte(0), 1);
  EXPECT_EQ(a.Byte(0), 0xFF);
  EXPECT_EQ(shared.Byte(0), 1); // writes detach, so an earlier copy never changes under its holder
}

TEST(Crypto_Buffer, RangesAreChecked)
{
  const TzefBuffer b(QByteArray("abcdef"));
  EXPECT_EQ(b.Left(2).ToBytes(), QByteArray("ab"));
  EXPECT_EQ(b.Right(2).ToBytes(), QByteArray("ef"));
  EXPECT_EQ(b.Mid(1, 3).ToBytes(), QByteArray("bcd"));
  EXPECT_EQ(b.Copy(4, 2), QByteArray("ef"));
  EXPECT_EQ(b.Reverse().ToBytes(), QByteArray("fedcba"));
  EXPECT_EQ(b.First(), 'a');
  EXPECT_EQ(b.Last(), 'f');
  EXPECT_EQ(b.Left(0).Size(), 0);

  EXPECT_THROW(b.Left(7), EArgumentOutOfRangeException);
  EXPECT_THROW(b.Right(-1), EArgumentOutOfRangeException);
  // Index 5 is valid by itself, but 5 + 2 = 7 runs past the size of 6.
  EXPECT_THROW(b.Mid(5, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(b.Copy(-1, 1), EArgumentOutOfRangeException);
  EXPECT_THROW(b.Byte(6), EArgumentOutOfRangeException);
  EXPECT_THROW(TzefBuffer().First(), EArgumentOutOfRangeException);
  EXPECT_THROW(TzefBuffer(qsizetype(-1)), EArgumentOutOfRangeException);
  EXPECT_THROW(TzefBuffer(QByteArray("abc"), 2, 2), EArgumentOutOfRangeException);
  try {
    (void)b.Left(9);
    FAIL();
  } catch (const EArgumentOutOfRangeException &e) {
    // The message ends with the name of the argument that was out of range.
    EXPECT_EQ(e.Message(), QStringLiteral("Specified argument was out of the range of valid values: count"));
  }
}

TEST(Crypto_Buffer, EnsureSizeNeverShortens)
{
  const TzefBuffer b(QByteArray("ab"));
  EXPECT_EQ(b.EnsureSize(4).ToHexString(), QStringLiteral("61620000"));
  EXPECT_EQ(b.EnsureSize(3, 'x').ToBytes(), QByteArray("abx"));
  EXPECT_EQ(b.EnsureSize(1).ToBytes(), QByteArray("ab"));
}

TEST(Crypto_Buffer, OperatorsConcatenateAndCombine)
{
  const TzefBuffer a = TzefBuffer::FromHexString(QStringLiteral("F00F"));
  const TzefBuffer b = TzefBuffer::FromHexString(QStringLiteral("FF00"));
  EXPECT_EQ((a ^ b).ToHexString(), QStringLiteral("0F0F"));
  EXPECT_EQ((a & b).ToHexString(), QStringLiteral("F000"));
  EXPECT_EQ((a | b).ToHexString(), QStringLiteral("FF0F"));
  EXPECT_EQ((a + b).ToHexString(), QStringLiteral("F00FFF00"));
  // The uint8_t casts make each number a single byte, added in front of or behind the buffer.
  EXPECT_EQ((uint8_t(1) + a + uint8_t(2)).ToHexString(), QStringLiteral("01F00F02"));
  EXPECT_TRUE(a == a.Clone());
  EXPECT_TRUE(a != b);

  const TzefBuffer three(qsizetype(3));
  const TzefBuffer four(qsizetype(4));
  try {
    (void)(three ^ four);
    FAIL();
  } catch (const EInvalidOpException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Buffer size should be the same."));
  }
}

TEST(Crypto_Buffer, StreamsReadFromTheirPosition)
{
  QByteArray data("0123456789");
  QBuffer in(&data);
  in.open(QIODevice::ReadOnly);
  // Moves past 0123, so the constructor starts at 4 and reads to the end without rewinding.
  in.seek(4);
  const TzefBuffer b(&in);
  EXPECT_EQ(b.ToBytes(), QByteArray("456789"));

  QByteArray outData;
  QBuffer out(&outData);
  out.open(QIODevice::WriteOnly);
  b.SaveToStream(&out);
  EXPECT_EQ(outData, QByteArray("456789"));
  EXPECT_THROW(TzefBuffer().LoadFromStream(nullptr), EZEFArgumentNullException);
}

TEST(Crypto_Buffer, ToStringReadsTheAnsiCodePage)
{
  // 0xF5 is "ő" and 0xFB is "ű" in CP1250 (they differ from Latin-1).
  EXPECT_EQ(TzefBuffer(QByteArray("\xF5\xFB", 2)).ToString(), QStringLiteral("őű"));
}
