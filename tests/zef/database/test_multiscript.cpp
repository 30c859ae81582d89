// The schema-upgrade file: byte layout, version order, extraction and damaged files.
#include "fakeschematarget.h"
#include "zef/database/zefdatabasemultiscript.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace zef;

namespace {

// Checks the multi-version script file at byte level and through its class. The layout is an
// 11-byte signature, a 32-bit count, one 32-byte header per version and then the zlib blocks that
// the headers point to, with integers in little-endian order. The fixture gives each test its own
// temporary directory. The tests either write files through the class and check the result, or
// build and damage bytes by hand and expect a refusal. SetFileName comes first; adding and
// extracting then work on a closed object too.
class MultiScriptTest : public ::testing::Test
{
protected:
  QString path(const QString &name) const { return dir.filePath(name); }
  // Uses EXPECT and not ASSERT, because a fatal assertion needs a function that returns void, as
  // writeFile does.
  QByteArray fileBytes(const QString &name) const
  {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  void writeFile(const QString &name, const QByteArray &bytes) const
  {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QStringList versions(TzefDatabaseMultiScript &ms) const
  {
    QStringList out;
    for (const auto &h : ms.VersionHeaders())
      out << h.Version;
    return out;
  }
  QTemporaryDir dir;
};

// Does no range check: the caller has to know that sizeof(T) bytes exist from this offset on.
template <class T>
T le(const QByteArray &b, qsizetype at)
{
  return qFromLittleEndian<T>(b.constData() + at);
}

// size goes in as the capacity and comes back from zlib as the real length, so out is cut to it.
// Too small a capacity fails the expectation.
QByteArray inflateAll(const QByteArray &packed, uLongf size)
{
  QByteArray out(static_cast<qsizetype>(size), '\0');
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                       reinterpret_cast<const Bytef *>(packed.constData()), static_cast<uLong>(packed.size())),
            Z_OK);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

} // namespace

TEST_F(MultiScriptTest, FileLayoutIsByteExact)
{
  TzefDatabaseMultiScript ms;
  ms.SetFileName(path("u.dat"));
  const QByteArray s1 = "create table A (X integer);";
  const QByteArray s2 = "insert into A values (1);\r\ninsert into A values (2);";
  ms.AddScriptBytes(s1, QStringLiteral("1.0"));
  ms.AddScriptBytes(s2, QStringLiteral("1.0.0.12"));
  EXPECT_FALSE(ms.Active()); // closed again: it was not open before

  const QByteArray b = fileBytes("u.dat");
  ASSERT_GE(b.size(), 15 + 2 * 32);
  EXPECT_EQ(b.left(11), QByteArray("MultiScript"));
  EXPECT_EQ(le<int32_t>(b, 11), 2);
  const qsizetype h1 = 15, h2 = 15 + 32;
  EXPECT_EQ(b.at(h1), 3);
  EXPECT_EQ(b.mid(h1 + 1, 3), QByteArray("1.0"));
  // A header is a length byte, 15 bytes for the version padded with zeros, then position and
  // length at 16 and 24. For 1.0 that leaves 12 zero bytes.
  EXPECT_EQ(b.mid(h1 + 4, 12), QByteArray(12, '\0'));
  EXPECT_EQ(b.at(h2), 8);
  EXPECT_EQ(b.mid(h2 + 1, 8), QByteArray("1.0.0.12"));
  const int64_t pos1 = le<int64_t>(b, h1 + 16), len1 = le<int64_t>(b, h1 + 24);
  const int64_t pos2 = le<int64_t>(b, h2 + 16), len2 = le<int64_t>(b, h2 + 24);
  // The first block starts right after the table, at 79. With one header the table ends at 47, so
  // adding a second version has to move the data and rewrite the position.
  EXPECT_EQ(pos1, 15 + 2 * 32);
  EXPECT_EQ(pos2, pos1 + len1);
  EXPECT_EQ(b.size(), pos2 + len2);
  // Each script is a plain zlib stream at the default level, readable by zlib alone.
  const QByteArray packed1 = b.mid(pos1, len1);
  EXPECT_EQ(static_cast<uint8_t>(packed1.at(0)), 0x78);
  EXPECT_EQ(static_cast<uint8_t>(packed1.at(1)), 0x9C);
  EXPECT_EQ(inflateAll(packed1, 1000), s1);
  EXPECT_EQ(inflateAll(b.mid(pos2, len2), 1000), s2);
}

TEST_F(MultiScriptTest, VersionsAreKeptInAscendingOrderWithTheirData)
{
  TzefDatabaseMultiScript ms;
  ms.SetFileName(path("u.dat"));
  ms.AddScriptBytes("-- 1.2", QStringLiteral("1.2"));
  ms.AddScriptBytes("-- 1.0", QStringLiteral("1.0"));
  ms.AddScriptBytes("-- 1.10", QStringLiteral("1.10"));
  ms.AddScriptBytes("-- 1.1", QStringLiteral("1.1"));
  // Each add closed the file again, and the header list is filled only while it is open.
  ms.OpenMultiScript();
  // Parts compare as numbers: 10 is above 2, although text order would put 1.10 before 1.2.
  EXPECT_EQ(versions(ms), (QStringList{"1.0", "1.1", "1.2", "1.10"}));
  EXPECT_EQ(ms.FirstVersion(), QStringLiteral("1.0"));
  EXPECT_EQ(ms.LastVersion(), QStringLiteral("1.10"));
  EXPECT_EQ(ms.ExtractScriptBytes({}, {}), QByteArray("-- 1.0\r\n-- 1.1\r\n-- 1.2\r\n-- 1.10\r\n"));
  // The data must follow version order too: the first block starts at 143 and each next one where
  // the last ended, up to the file size.
  int64_t expected = 15 + 4 * 32;
  for (const auto &h : ms.VersionHeaders()) {
    EXPECT_EQ(h.ScriptPos, expected);
    expected += h.ScriptLen;
  }
  EXPECT_EQ(QFileInfo(path("u.dat")).size(), expected);

  try {
    // Missing parts count as zero, so this equals 1.1; the message repeats the version as it was
    // given.
    ms.AddScriptBytes("again", QStringLiteral("1.1.0.0"));
    FAIL() << "an existing version was added";
  } catch (const EzefMultiScriptException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ez a verzió 1.1.0.0, már létezik a scriptben!"));
  }
  EXPECT_EQ(ms.Count(), 4);
  ms.CloseMultiScript();
  EXPECT_EQ(ms.Count(), 0);
  EXPECT_TRUE(ms.LastVersion().isEmpty());
}

TEST_F(MultiScriptTest, ExtractsARangeWithOptionalCommits)
{
  TzefDatabaseMultiScript ms;
  ms.SetFileName(path("u.dat"));
  for (const char *v : {"1.0", "1.1", "1.2"})
    ms.AddScriptBytes(QByteArray("-- ") + v, QString::fromLatin1(v));

  // Both ends are included. A reversed range gives an empty result and no error.
  EXPECT_EQ(ms.ExtractScriptBytes(QStringLiteral("1.1"), QStringLiteral("1.2")), QByteArray("-- 1.1\r\n-- 1.2\r\n"));
  EXPECT_EQ(ms.ExtractScriptBytes(QStringLiteral("1.2"), QStringLiteral("1.0")), QByteArray());
  ms.SetAddCommit(true);
  // An empty end means up to the last version, and the commit line follows each script.
  EXPECT_EQ(ms.ExtractScriptBytes(QStringLiteral("1.2.0.0"), {}), QByteArray("-- 1.2\r\nCommit work;\r\n"));

  // A stream is written from its start and keeps nothing of its older content.
  QBuffer buffer;
  buffer.setData(QByteArray(200, 'x'));
  buffer.open(QIODevice::ReadWrite);
  buffer.seek(50);
  ms.ExtractScript(buffer, QStringLiteral("1.0"), QStringLiteral("1.0"));
  // Of 200 old bytes only 22 new ones remain, 8 of script and 14 of commit: writing starts at 0
  // despite the seek, and the rest is cut off.
  EXPECT_EQ(buffer.data(), QByteArray("-- 1.0\r\nCommit work;\r\n"));

  try {
    // A bound must be an existing version; there is no falling back to a neighbour as in
    // GetNextVersion.
    ms.ExtractScriptBytes(QStringLiteral("0.9"), {});
    FAIL() << "an unknown version was extracted";
  } catch (const EzefMultiScriptException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nem található a(z) 0.9 verzió a script fájlban %1!").arg(path("u.dat")));
  }
}

TEST_F(MultiScriptTest, NextVersion)
{
  TzefDatabaseMultiScript ms;
  ms.SetFileName(path("u.dat"));
  ms.CreateMultiScript();
  EXPECT_EQ(ms.GetNextVersion(QStringLiteral("1.0")), QString());
  for (const char *v : {"1.0", "1.1", "1.2"})
    ms.AddScriptBytes("x", QString::fromLatin1(v));
  struct Case { const char *in; const char *next; };
  // An unknown 0.5 gives the next higher version, while the last version and an empty input give
  // an empty string.
  for (const Case &c : {Case{"1.0", "1.1"}, Case{"1.1.0.0", "1.2"}, Case{"0.5", "1.0"}, Case{"1.2", ""}, Case{"", ""}})
    EXPECT_EQ(ms.GetNextVersion(QString::fromLatin1(c.in)), QString::fromLatin1(c.next)) << c.in;
}

TEST_F(MultiScriptTest, RefusesMissingAndDamagedFiles)
{
  TzefDatabaseMultiScript ms;
  auto message = [&](auto &&call) -> QString {
    try {
      call();
    } catch (const EzefMultiScriptException &e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  EXPECT_EQ(message([&] { ms.OpenMultiScript(); }), QStringLiteral("Nincs megadva script fájl!"));
  ms.SetFileName(path("none.dat"));
  EXPECT_EQ(message([&] { ms.OpenMultiScript(); }), QStringLiteral("Nem található a(z) %1 fájl!").arg(path("none.dat")));

  ms.SetFileName(path("good.dat"));
  ms.AddScriptBytes("select 1 from RDB$DATABASE;", QStringLiteral("1.0"));
  const QByteArray good = fileBytes("good.dat");
  // Edits a fresh copy of the good bytes and extracts everything with a new object, because damage
  // inside a block shows only on unpacking.
  auto damaged = [&](auto &&edit) {
    QByteArray b = good;
    edit(b);
    writeFile("bad.dat", b);
    TzefDatabaseMultiScript bad;
    bad.SetFileName(path("bad.dat"));
    return message([&] { bad.ExtractScriptBytes({}, {}); });
  };
  const QString corrupt = QStringLiteral("A(z) %1 fájl sérült, vagy nem frissítő script fájl!").arg(path("bad.dat"));
  EXPECT_EQ(damaged([](QByteArray &b) { b[0] = 'm'; }), corrupt);
  // A million headers would need 32,000,000 bytes, far more than the file has.
  EXPECT_EQ(damaged([](QByteArray &b) { qToLittleEndian<int32_t>(1000000, b.data() + 11); }), corrupt);
  EXPECT_EQ(damaged([](QByteArray &b) { qToLittleEndian<int32_t>(-1, b.data() + 11); }), corrupt);
  EXPECT_EQ(damaged([](QByteArray &b) { qToLittleEndian<int64_t>(1 << 20, b.data() + 15 + 24); }), corrupt);
  // A length of 40 does not fit the 15 bytes kept for the version.
  EXPECT_EQ(damaged([](QByteArray &b) { b[15] = 40; }), corrupt);
  EXPECT_EQ(damaged([](QByteArray &b) { b.chop(3); }), corrupt);
  // Offset 51 is the fifth byte of the only block. The table is still valid, so the error comes
  // from unpacking and has another message.
  EXPECT_EQ(damaged([](QByteArray &b) { b[15 + 32 + 4] = char(b[15 + 32 + 4] ^ 0x55); }),
            QStringLiteral("A script kicsomagolása nem sikerült!"));
}

// A file from elsewhere cannot make a small file unpack to a huge script: headers that
// share or overlap a range are refused, and so is one script that unpacks beyond the limit.
TEST_F(MultiScriptTest, RefusesSharedRangesAndOversizedScripts)
{
  const QByteArray block = TzefDatabaseMultiScript::Compress(QByteArray(60000, ';'));
  // count headers, each naming a range in one data block that follows the table
  const auto build = [&](const QList<std::pair<int64_t, int64_t>> &ranges, const QByteArray &data) {
    QByteArray out = "MultiScript";
    out.append(4, '\0');
    qToLittleEndian<int32_t>(int32_t(ranges.size()), out.data() + 11);
    const int64_t dataStart = 15 + 32 * int64_t(ranges.size());
    for (qsizetype i = 0; i < ranges.size(); ++i) {
      QByteArray h(32, '\0');
      const QByteArray v = QByteArray::number(i + 1) + ".0";
      h[0] = char(v.size());
      h.replace(1, v.size(), v);
      // Ranges are given relative to the data, so a case does not depend on the size of the table.
      qToLittleEndian<int64_t>(dataStart + ranges[i].first, h.data() + 16);
      qToLittleEndian<int64_t>(ranges[i].second, h.data() + 24);
      out += h;
    }
    return out + data;
  };
  const auto refusal = [&](const QByteArray &file) -> QString {
    writeFile("hostile.dat", file);
    TzefDatabaseMultiScript ms;
    ms.SetFileName(path("hostile.dat"));
    try {
      ms.ExtractScript(path("out.sql"), {}, {});
    } catch (const EzefMultiScriptException &e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  const qsizetype len = block.size();
  const QString corrupt = QStringLiteral("A(z) %1 fájl sérült, vagy nem frissítő script fájl!").arg(path("hostile.dat"));
  struct Case { const char *name; QList<std::pair<int64_t, int64_t>> ranges; QByteArray data; };
  // The ranges stay inside the data, so only the sharing can cause the refusal. 63 headers on one
  // block would give 3,780,000 bytes of semicolons. The tail case overlaps by a single byte, and
  // so does the next one, but with the later range listed first, so positions cannot be assumed to
  // rise along the table.
  const Case cases[] = {
      {"63 headers on one block", QList<std::pair<int64_t, int64_t>>(63, {0, len}), block},
      {"two on one block", {{0, len}, {0, len}}, block},
      {"overlapping tail", {{0, len}, {len - 1, len}}, block + block},
      {"listed in another order", {{len, len}, {0, len + 1}}, block + block},
      {"same start, empty", {{0, 0}, {0, len}}, block},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(refusal(build(c.ranges, c.data)), corrupt) << c.name;
    EXPECT_FALSE(QFile::exists(path("out.sql"))) << c.name;
  }
  // ranges side by side, in any order of the table, are fine
  EXPECT_EQ(refusal(build({{len, len}, {0, len}}, block + block)), QStringLiteral("no error"));
  // Two scripts of 60000 bytes, each with its CRLF, make 120004.
  EXPECT_EQ(QFile(path("out.sql")).size(), 2 * (60000 + 2));
  // Removed so that the later check for no output file means something.
  QFile::remove(path("out.sql"));

  // one script that unpacks beyond the limit: the reader's own error, no output
  const QByteArray huge = TzefDatabaseMultiScript::Compress(QByteArray(TzefDatabaseMultiScript::MaxScriptSize + 1, ' '));
  EXPECT_EQ(refusal(build({{0, huge.size()}}, huge)), QStringLiteral("A script kicsomagolva nagyobb 64 MB-nál, a fájl sérült!"));
  EXPECT_FALSE(QFile::exists(path("out.sql")));
  EXPECT_THROW(TzefDatabaseMultiScript::Decompress(huge), EzefMultiScriptException);
  // Exactly the limit still passes, while one byte more was refused above.
  const QByteArray most = QByteArray(TzefDatabaseMultiScript::MaxScriptSize, ' ');
  EXPECT_EQ(TzefDatabaseMultiScript::Decompress(TzefDatabaseMultiScript::Compress(most)).size(), most.size());
}
