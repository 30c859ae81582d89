// Text helpers and the CP1250 byte conversions under them.
#include "zef/common/ansicodepage.h"
#include "zef/common/strutils.h"
#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;

TEST(Text_AnsiCodePage, HungarianLettersRoundTripAsSingleBytes)
{
  const QString word = QStringLiteral("Árvíztűrő tükörfúrógép €");
  const QByteArray bytes = StringToAnsi(word);
  // The sizes can be equal because every character here is one UTF-16 unit and has one byte in
  // code page 1250; in UTF-8 the accented letters would take two bytes.
  EXPECT_EQ(bytes.size(), word.size());
  EXPECT_EQ(uchar(bytes[0]), 0xC1);          // Á
  EXPECT_EQ(uchar(bytes.at(6)), 0xFB);       // ű
  EXPECT_EQ(uchar(bytes.back()), 0x80);      // €
  EXPECT_EQ(AnsiToString(bytes), word);
  // characters outside the code page become its substitute, surrogate pairs included
  EXPECT_EQ(StringToAnsi(QStringLiteral("a漢b😀c")), QByteArray("a?b?c"));
  EXPECT_EQ(DecodeWithByteOrderMark(QByteArray("\xEF\xBB\xBF\xC3\xA1")), QStringLiteral("á"));
  // Without a byte order mark the bytes are taken as code page 1250. With one, the mark selects
  // UTF-8 or little-endian UTF-16, and it does not appear in the decoded text.
  EXPECT_EQ(DecodeWithByteOrderMark(QByteArray("\xE1")), QStringLiteral("á"));
  EXPECT_EQ(DecodeWithByteOrderMark(QByteArray("\xFF\xFE\x51\x01", 4)), QStringLiteral("ő"));
}

// The shortcut must keep exactly what a conversion there and back keeps.
TEST(Text_AnsiCodePage, ThroughAnsiKeepsWhatTheConversionKeeps)
{
  // Goes through all 65536 code units in blocks of 256, leaving out surrogates, which are no
  // characters by themselves. The eight blocks from U+D800 to U+DFFF thus give an empty chunk; the
  // list below covers surrogates instead.
  for (int from = 0; from < 0x10000; from += 256) {
    QString chunk;
    for (int c = from; c < from + 256; ++c)
      if (!QChar::isSurrogate(char32_t(c)))
        chunk += QChar(char16_t(c));
    ASSERT_EQ(ThroughAnsi(chunk), AnsiToString(StringToAnsi(chunk))) << "from U+" << QString::number(from, 16).toStdString();
  }
  const QString pair = QString::fromUcs4(U"\U0001F600");
  // A pair must turn into one substitute, while halves standing alone, in reversed order or at the
  // end of the text must be treated just as the full conversion treats them.
  for (const QString &t : {QStringLiteral("a") + pair + QStringLiteral("b"), pair, QString(QChar(0xD800)),
                           QStringLiteral("x") + QChar(0xDC00) + QChar(0xD800), QStringLiteral("ő") + QChar(0xD83D),
                           QStringLiteral("\u0081\u0090 €"), QString()})
    EXPECT_EQ(ThroughAnsi(t), AnsiToString(StringToAnsi(t))) << t.toStdString();
  // a text the code page holds comes back as it is, not copied
  const QString held = QString::fromUtf8("Árvíztűrő tükörfúrógép");
  // Equal data pointers mean that both strings share one buffer. The text is built with fromUtf8
  // so that it has a buffer of its own, and constData does not detach it.
  EXPECT_EQ(ThroughAnsi(held).constData(), held.constData());
  EXPECT_EQ(ThroughAnsi(QStringLiteral("ő漢")), QStringLiteral("ő?"));
}

TEST(Text_Trim, SetsLimitsAndQuotes)
{
  // A tab is not counted as a blank, so it stops the trimming at the front, while the space,
  // carriage return and line feed at the end go. The next check shows that a backspace is trimmed.
  EXPECT_EQ(TrimBlanks(QStringLiteral("\t x \r\n")), QStringLiteral("\t x"));
  EXPECT_EQ(TrimBlanks(QStringLiteral("\b x\b")), QStringLiteral("x"));
  // The last argument limits how many characters are removed: 2 takes two of the three zeros, and
  // 0, as in the next check, sets no limit.
  EXPECT_EQ(TrimLeftChars(QStringLiteral("000120"), TSysCharSet{u'0'}, 2), QStringLiteral("0120"));
  EXPECT_EQ(TrimChars(QStringLiteral("xxaxx"), TSysCharSet{u'x'}, 0), QStringLiteral("a"));
  EXPECT_EQ(TrimRightChars(QStringLiteral("a;;;"), TSysCharSet{u';'}, 1), QStringLiteral("a;;"));
  EXPECT_EQ(TrimLineBreaks(QStringLiteral("\r\n a \n")), QStringLiteral(" a "));
  // Quotes of both kinds are stripped from the ends, even when nested, but the apostrophe inside
  // "it's" stays.
  EXPECT_EQ(TrimQuotes(QStringLiteral("\"'it's'\"")), QStringLiteral("it's"));
  EXPECT_EQ(TrimQuotes(QStringLiteral("\"\"''")), QString());
  // CR LF becomes one space and not two, and a backspace is replaced by a space as well.
  EXPECT_EQ(RemoveLineBreaks(QStringLiteral("a\r\nb\bc")), QStringLiteral("a b c"));
  EXPECT_EQ(RemoveQuotes(QStringLiteral("\"a'b\"")), QStringLiteral("ab"));
  EXPECT_EQ(CollapseSpaces(QStringLiteral("   a  b ")), QStringLiteral(" a b "));
  // With true the members of the set are kept, with false all the others; ő is outside the digits
  // and so survives the second call.
  EXPECT_EQ(FilterChars(QStringLiteral("a1b2"), TSysCharSet::Range(u'0', u'9'), true), QStringLiteral("12"));
  EXPECT_EQ(FilterChars(QStringLiteral("a1b2ő"), TSysCharSet::Range(u'0', u'9'), false), QStringLiteral("abő"));
  // without "replace all" only the first occurrence of each character changes
  EXPECT_EQ(ReplaceChars(QStringLiteral("a.b,c.d"), {u'.', u','}, {}, u'-'), QStringLiteral("a-b-c.d"));
  EXPECT_EQ(ReplaceChars(QStringLiteral("aAa"), {u'a'}, TReplaceFlag::rfReplaceAll | TReplaceFlag::rfIgnoreCase, u'x'),
            QStringLiteral("xxx"));
}

TEST(Text_Search, CountsAndPositions)
{
  EXPECT_EQ(CountChar(QStringLiteral("aabaa"), u'a'), 4);
  EXPECT_EQ(CountChar(QStringLiteral("aabaa"), u'a', true), 2);
  EXPECT_EQ(CountCharsInSet(QStringLiteral("a1ő2"), TSysCharSet::Range(u'0', u'9')), 2);
  // a character above 255 is never a member
  EXPECT_FALSE(ContainsCharInSet(QStringLiteral("ő"), TSysCharSet::Range(0, 255)));
  EXPECT_TRUE(ContainsCharNotInSet(QStringLiteral(" 12a "), TSysCharSet::Range(u'0', u'9')));
  // The spaces and the carriage return are not in the digit set either, but they do not count as
  // foreign characters, so a padded number passes.
  EXPECT_FALSE(ContainsCharNotInSet(QStringLiteral(" 12 \r"), TSysCharSet::Range(u'0', u'9')));
  EXPECT_FALSE(ContainsCharInSet(QString(), TSysCharSet::Range(0, 255)));
  // Positions here start at 0 and a miss gives -1. A limit beyond the end of the text does no
  // harm, and the limit 2 in the next check stops before the separator at index 2.
  EXPECT_EQ(FindFirstOf(QStringLiteral("ab;cd;"), {u';'}, 3, 10), 5);
  EXPECT_EQ(FindFirstOf(QStringLiteral("ab;cd;"), {u';'}, 0, 2), -1);
  // The separator at index 2 lies between quotes and is passed over when the last argument is
  // true, so the one at index 5 is found.
  EXPECT_EQ(FindFirstOf(QStringLiteral("\"a;b\";c"), {u';'}, 0, 7, true), 5);
  // an earlier element of the array wins over an earlier place in the text
  EXPECT_EQ(PosOfAny({QStringLiteral("cd"), QStringLiteral("ab")}, QStringLiteral("abcd")), 3);
  // Unlike FindFirstOf, these functions count from 1 and give 0 for a miss. The search starts at
  // position 2, so the "ab" at position 1 is passed over.
  EXPECT_EQ(PosOfAny({QStringLiteral("ab")}, QStringLiteral("abab"), 2), 3);
  EXPECT_EQ(PosOfAny({}, QStringLiteral("abab")), 0);
  EXPECT_EQ(LastPos(QStringLiteral("ab"), QStringLiteral("abab")), 3);
  EXPECT_EQ(LastPos(QStringLiteral("AB"), QStringLiteral("abab")), 0);
  EXPECT_EQ(LastPosOfAny({QStringLiteral("x"), QStringLiteral("a")}, QStringLiteral("abab")), 3);
}

TEST(Text_Fields, TokensFromStartAndEnd)
{
  // The separator at the start does not open an empty field: a, b and c are fields 1, 2 and 3, and
  // index 0 gives the first one too. Empty fields inside a text do count, as "a;;c" shows.
  const QString t = QStringLiteral(";a;b;c");
  EXPECT_EQ(GetToken(t, u';', 2), QStringLiteral("b"));
  EXPECT_EQ(GetToken(t, u';', 2, true), QStringLiteral("b;c"));
  EXPECT_EQ(GetToken(t, u';', 5), QString());
  EXPECT_EQ(GetToken(t, u';', 0), QStringLiteral("a"));
  EXPECT_EQ(GetToken(QStringLiteral("a;;c"), u';', 2), QString());
  EXPECT_EQ(GetToken(QStringLiteral("a;;c"), u';', 3), QStringLiteral("c"));
  const QString e = QStringLiteral("a,b,c");
  // Counting from the end starts at 0, while GetToken numbers its fields from 1.
  EXPECT_EQ(GetTokenFromEnd(e, u',', 0), QStringLiteral("c"));
  EXPECT_EQ(GetTokenFromEnd(e, u',', 1), QStringLiteral("b"));
  EXPECT_EQ(GetTokenFromEnd(e, u',', 2), QStringLiteral("a"));
  EXPECT_EQ(GetTokenFromEnd(e, u',', 3), QString()); // before the first field: nothing
  EXPECT_EQ(GetTokenFromEnd(e, u',', 4), QString());

  // Empty parts are dropped here, unlike in GetToken, so the position of a part in the result need
  // not be its field number.
  EXPECT_EQ(SplitByChars(QStringLiteral("a;;b;"), {u';'}), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  // With the quote option a separator between quotes does not split, and the quotes stay in the
  // result.
  EXPECT_EQ(SplitByChars(QStringLiteral("x\"a;b\";c"), {u';'}, true),
            (QStringList{QStringLiteral("x\"a;b\""), QStringLiteral("c")}));
  EXPECT_EQ(SplitByChars(QStringLiteral("x\"a;b\""), {u';'}, false),
            (QStringList{QStringLiteral("x\"a"), QStringLiteral("b\"")}));
  EXPECT_EQ(JoinIntegers({1, -2, 30}, u','), QStringLiteral("1,-2,30"));
  QStringList list{QStringLiteral("old")};
  // The old items are replaced, not added to.
  SetStringsItems({QStringLiteral("a"), QStringLiteral("b")}, list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(Text_Words, CasePaddingArticle)
{
  EXPECT_EQ(ProperCase(QStringLiteral("ÁRVÍZ tűrő  TÜKÖR")), QStringLiteral("Árvíz Tűrő  Tükör"));
  // With the second argument true just the first word gets its capital; the rest of the capitals
  // in it still become small letters.
  EXPECT_EQ(ProperCase(QStringLiteral("ÁRVÍZ tűrő"), true), QStringLiteral("Árvíz tűrő"));
  EXPECT_EQ(PadLeft(QStringLiteral("123"), u'0', 5), QStringLiteral("00123"));
  // Text longer than the width is cut, and it is the right end that is lost: the 6 goes, the 1
  // stays.
  EXPECT_EQ(PadLeft(QStringLiteral("123456"), u'0', 5), QStringLiteral("12345"));
  struct Case { const char16_t *word; bool cap; const char16_t *article; };
  // Covers a vowel, a consonant, a capital vowel and a leading space, which is skipped to find the
  // deciding letter. Blank text gives no article, and a digit is treated like a consonant.
  const Case cases[] = {{u"alma", false, u"az"}, {u"körte", false, u"a"}, {u"Őz", false, u"az"},
                        {u"alma", true, u"Az"},  {u" ügy", false, u"az"}, {u"  ", false, u""},
                        {u"1", false, u"a"}};
  for (const auto &c : cases)
    EXPECT_EQ(HungarianArticle(QString::fromUtf16(c.word), c.cap), QString::fromUtf16(c.article))
        << QString::fromUtf16(c.word).toStdString();
  int vowels = 0;
  for (QChar ch : QStringLiteral("aáeéiíoóöőuúüűAÁEÉIÍOÓÖŐUÚÜŰyx"))
    vowels += IsHungarianVowel(ch) ? 1 : 0;
  // The string holds 14 vowels in small letters and the same 14 as capitals; y and x are not
  // counted.
  EXPECT_EQ(vowels, 28);
  // The whole part of the value is days and the fraction is time: 2.5 is two days and 12 hours.
  // The day part is left out when it is zero.
  EXPECT_EQ(DaysTimeToStr(TDateTime(2.5)), QStringLiteral("2 nap 12:00:00"));
  EXPECT_EQ(DaysTimeToStr(TDateTime(0.25)), QStringLiteral("6:00:00"));
}

TEST(Text_Hex, AnsiBytesAsUpperCaseDigits)
{
  // The digits describe code page 1250 bytes, so ő is the one byte F5 and not the two bytes of
  // UTF-8.
  EXPECT_EQ(StringToHex(QStringLiteral("Aő")), QStringLiteral("41F5"));
  EXPECT_EQ(HexToString(QStringLiteral("41f5")), QStringLiteral("Aő"));
  EXPECT_EQ(HexToString(QStringLiteral("414")), QStringLiteral("A")); // odd digit ignored
  EXPECT_THROW(HexToString(QStringLiteral("4G")), EConvertError);
}

TEST(Text_FileNames, InvalidCharactersOfEverySystem)
{
  EXPECT_EQ(ValidFileName(QStringLiteral("a:b"), u'_'), QStringLiteral("a_b"));
  // The replacement is itself invalid in a file name, so the character is deleted instead of
  // exchanged.
  EXPECT_EQ(ValidFileName(QStringLiteral("a:b"), u':'), QStringLiteral("ab"));
  // The text has nine invalid characters, the tab among them, and each gives one dash;
  // neighbouring ones are not merged.
  EXPECT_EQ(ValidFileName(QStringLiteral("x\"*/<>?\\|\ty"), u'-'), QStringLiteral("x---------y"));
  // The result is cut to 260 characters without an error.
  EXPECT_EQ(ValidFileName(QString(300, u'a'), u'_').size(), 260);

  QString s = QStringLiteral("a/b");
  EXPECT_TRUE(ReplaceInvalidFileNameChars(s, u'_'));
  EXPECT_EQ(s, QStringLiteral("a_b"));
  s = QStringLiteral("ab");
  EXPECT_FALSE(ReplaceInvalidFileNameChars(s, u'_'));
  s = QStringLiteral("::");
  // The replacement is invalid, so both colons are deleted and nothing is left. The result is
  // false although the text changed, so false does not mean that the text is as it was.
  EXPECT_FALSE(ReplaceInvalidFileNameChars(s, u'?'));
  EXPECT_EQ(s, QString());

  // pairs, an invalid target falling back to the default, invalid characters to the default
  EXPECT_EQ(ReplaceFileNameChars(QStringLiteral("a b:c/d"), {u' ', u'_', u'/', u'*', u'-'}),
            QStringLiteral("a_b-c-d"));
  // without a default, invalid characters are deleted
  EXPECT_EQ(ReplaceFileNameChars(QStringLiteral("a b:c"), {u' ', u'_'}), QStringLiteral("a_bc"));
}

TEST(Text_Files, LoadSaveAppendAndFolders)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString f = dir.filePath(QStringLiteral("t.txt"));
  // A missing file is no error when reading: it gives an empty text and the size 0.
  EXPECT_EQ(LoadFileToString(f), QString());
  EXPECT_EQ(GetFileSize64(f), 0);
  SaveStringToFile(f, QStringLiteral("ár"));
  SaveStringToFile(f, QStringLiteral("víz"), true);
  // Two characters and then three appended, with one byte each in code page 1250, make 5; UTF-8
  // would need more for the accented letters.
  EXPECT_EQ(GetFileSize64(f), 5);
  EXPECT_EQ(LoadFileToString(f), QStringLiteral("árvíz"));
  SaveBytesToFile(f, QByteArray("\xF5"));
  EXPECT_EQ(LoadFileToString(f), QStringLiteral("ő"));
  // Saving does not create missing folders, so the caller has to do that first.
  EXPECT_THROW(SaveStringToFile(dir.filePath(QStringLiteral("missing/x.txt")), QStringLiteral("x")), EInOutError);

  // The doubled and the closing separator must not count as folders with empty names.
  const QString deep = dir.filePath(QStringLiteral("a/b//c/"));
  EXPECT_TRUE(ForceDirectoriesUNC(deep));
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("a/b/c"))).exists());
  EXPECT_TRUE(ForceDirectoriesUNC(deep)); // existing folders are fine
  EXPECT_FALSE(ForceDirectoriesUNC(f + QStringLiteral("/sub"))); // a file stands in the way
}

TEST(Text_FileSize, LargeSparseFileKeepsItsFullSize)
{
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("big.bin")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The cast comes before the shift because 5 << 30 does not fit in a 32-bit int. A size cut to 32
  // bits would come back as 1 GiB + 7, so the comparison would notice it.
  const qint64 size = (qint64(5) << 30) + 7; // 5 GiB, sparse
  ASSERT_TRUE(f.resize(size));
  f.close();
  EXPECT_EQ(GetFileSize64(f.fileName()), size);
}

TEST(Text_Sql, DecodeQuotesLabels)
{
  // The labels are numbered from 0 by their place in the list, which must therefore match the
  // codes stored in the column. The length 20 limits both the text and the varchar type.
  EXPECT_EQ(BuildDecodeSQL(QStringLiteral(","), QStringLiteral("s.ALLAPOT"), QStringLiteral("ALLAPOT_TXT"), 20,
                           {QStringLiteral("Nyitott"), QStringLiteral("Zárt")}),
            QStringLiteral(", cast(left(trim(decode(s.ALLAPOT, 0, 'Nyitott', 1, 'Zárt')),20) as varchar(20)) ALLAPOT_TXT"));
  // An apostrophe inside a label is doubled, as SQL requires within a quoted text; otherwise it
  // would end the literal after the O.
  EXPECT_TRUE(BuildDecodeSQL(QString(), QStringLiteral("x"), QStringLiteral("a"), 5, {QStringLiteral("O'Neil")})
                  .contains(QStringLiteral("'O''Neil'")));
}
