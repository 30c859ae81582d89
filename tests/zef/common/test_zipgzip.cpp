/*
 * Checks packing a folder or a single file into a zip archive, unpacking it again, matching file
 * masks and compressing with gzip. The archive tests share a fixture that lays out a small source
 * tree in a temporary folder, and they read results back through libzip or from disk instead of
 * relying on the class under test alone. Malformed archives are put together byte by byte by the
 * helpers, since an ordinary packer would not write them. Refused input must raise the expected
 * exception and leave the target folder as it was.
 */
#include "zef/common/gzip.h"
#include "zef/common/zefzipfile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

#include <map>

using namespace zef;

namespace {

// Creates missing parent folders first, so callers can name nested paths directly. A failed
// assertion here ends only this helper; the calling test records the failure and runs on.
void WriteFile(const QString &APath, const QByteArray &AData)
{
  QDir().mkpath(QFileInfo(APath).absolutePath());
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << APath.toStdString();
  f.write(AData);
}

// Entry name -> contents, read back with libzip directly.
std::map<std::string, QByteArray> ReadArchive(const QString &AZip)
{
  // The map sorts by name in byte order, capitals before small letters, so expected lists are
  // written in that order and not in the order of packing. A repeated name would keep only its
  // last contents.
  std::map<std::string, QByteArray> out;
  int err = 0;
  zip_t *za = zip_open(QFile::encodeName(AZip).constData(), ZIP_RDONLY, &err);
  if (!za) {
    // The ASSERT macros need a function that returns void, so the failure is added by hand and an
    // empty map is returned.
    ADD_FAILURE() << "cannot open " << AZip.toStdString() << " error " << err;
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, zip_uint64_t(i), 0, &st);
    QByteArray data(qsizetype(st.size), '\0');
    zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
    zip_fread(zf, data.data(), st.size);
    zip_fclose(zf);
    out[st.name] = data;
  }
  // Closes the archive without writing anything back, as it was opened only for reading.
  zip_discard(za);
  return out;
}


// An archive laid out by hand, as a hostile one is: stored entries at chosen places and a
// central directory whose entries may point anywhere.
struct RawEntry
{
  // Written as given into both the local header and the directory entry, with no check of its
  // form.
  QByteArray Name;
  QByteArray Data;
};

// Lowest byte first, as the zip format stores numbers: Le(0x04034b50, 4) gives 50 4B 03 04.
// Callers use widths of 2 and 4; more than 4 would shift a 32-bit value out of range.
QByteArray Le(quint32 v, int bytes)
{
  QByteArray b;
  for (int i = 0; i < bytes; ++i)
    b.append(char((v >> (8 * i)) & 0xFF));
  return b;
}

// The 26 bytes that a local header and a directory entry have in common, so both agree on
// checksum, sizes and name length. The size appears twice because a stored entry is as long packed
// as unpacked.
QByteArray EntryFields(const RawEntry &e)
{
  const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(e.Data.constData()), uInt(e.Data.size())));
  // version 2.0, no flags, stored, 1980-01-01 00:00, crc, sizes, name length, no extra
  return Le(20, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0x21, 2) + Le(crc, 4) + Le(quint32(e.Data.size()), 4) +
         Le(quint32(e.Data.size()), 4) + Le(quint32(e.Name.size()), 2) + Le(0, 2);
}

// The fixed part is 4 + 26 = 30 bytes, then come the name and the data. The tests below rely on
// that 30 when they work out offsets.
QByteArray LocalEntry(const RawEntry &e) { return Le(0x04034b50, 4) + EntryFields(e) + e.Name + e.Data; }

// The archive: the local bytes, then one directory entry per (entry, offset) pair.
QByteArray RawArchive(const QByteArray &ALocal, const QList<std::pair<RawEntry, quint32>> &ADirectory)
{
  QByteArray cd;
  // The offset goes into the entry unchecked, which lets a test point several entries at the same
  // bytes or into the middle of another entry.
  for (const auto &[e, offset] : ADirectory)
    cd += Le(0x02014b50, 4) + Le(20, 2) + EntryFields(e) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) + Le(offset, 4) + e.Name;
  const quint32 n = quint32(ADirectory.size());
  // The directory follows the local bytes directly, so its start is simply the length of ALocal.
  // The entry count is written twice, for this disk and for the whole archive.
  return ALocal + cd + Le(0x06054b50, 4) + Le(0, 2) + Le(0, 2) + Le(n, 2) + Le(n, 2) + Le(quint32(cd.size()), 4) +
         Le(quint32(ALocal.size()), 4) + Le(0, 2);
}

// Every file below a folder with its contents, by path relative to it.
std::map<QString, QByteArray> Tree(const QString &ADir)
{
  std::map<QString, QByteArray> out;
  // Hidden files and folders are listed too, so a leftover with a leading dot would show up in a
  // comparison.
  QDirIterator it(ADir, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    QFile f(p);
    // A folder cannot be opened for reading as a file, so it is recorded as "<dir>". Even a stray
    // empty folder then makes two trees differ.
    out[QDir(ADir).relativeFilePath(p)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<dir>");
  }
  return out;
}

using NameList = std::vector<std::string>;

// Each test gets a new fixture object and with it a temporary folder of its own, which is removed
// with its contents when the test ends.
class Zip_Archive : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(tmp.isValid());
    // The trailing delimiter matters: names and masks are appended to src directly.
    src = tmp.filePath(QStringLiteral("data/"));
    WriteFile(src + QStringLiteral("orvena.cfg"), "profiles");
    WriteFile(src + QStringLiteral("NOEXT"), "no extension");
    WriteFile(src + QStringLiteral("run.LOG"), "log at top");
    // Long and uniform, so deflate has something to shrink and the round trip covers more than a
    // few bytes.
    WriteFile(src + QStringLiteral("Modules/frm_SZAMLAK.cfg"), QByteArray(20000, 'x'));
    WriteFile(src + QStringLiteral("Modules/old.log"), "log below");
    WriteFile(src + QStringLiteral("Backup/db.fbk"), "backup");
    WriteFile(src + QStringLiteral("Backup/deep/more.fbk"), "backup 2");
    // The archive lies beside the source folder and not in it, so it cannot become one of the
    // files to pack.
    zipName = tmp.filePath(QStringLiteral("out.zip"));
  }

  std::vector<std::string> EntryNames() const
  {
    std::vector<std::string> names;
    for (const auto &[name, data] : ReadArchive(zipName))
      names.push_back(name);
    return names;
  }

  QTemporaryDir tmp;
  QString src;
  QString zipName;
};


} // namespace

TEST_F(Zip_Archive, PacksTheTreeWithRelativeSlashNames)
{
  TzefZipFile zip;
  // Starts at -1 so that a callback that never ran cannot be taken for a count.
  int initCount = -1;
  QStringList seen;
  zip.SetOnInit([&](TzefZipFile *, int n) { initCount = n; });
  zip.SetOnZipFile([&](TzefZipFile *, const QString &file, int index, bool &) {
    seen.append(file);
    // The file is appended before the comparison, so the index has to count from 1: for the first
    // file the list has size 1.
    EXPECT_EQ(index, seen.size());
  });
  zip.CreateFromDirectoryContents(zipName, src, {}, TZipCompressionMethod::zcDeflate);
  EXPECT_EQ(initCount, 7);
  EXPECT_EQ(seen.size(), 7);
  // The callback gets the full path, while the names inside the archive are relative to the source
  // folder.
  EXPECT_TRUE(seen.first().startsWith(src));
  const auto contents = ReadArchive(zipName);
  EXPECT_EQ(EntryNames(), (NameList{"Backup/db.fbk", "Backup/deep/more.fbk", "Modules/frm_SZAMLAK.cfg", "Modules/old.log",
                                    "NOEXT", "orvena.cfg", "run.LOG"}));
  EXPECT_EQ(contents.at("Modules/frm_SZAMLAK.cfg"), QByteArray(20000, 'x'));

  // The same folder named without its trailing delimiter packs the same files.
  TzefZipFile again;
  again.CreateFromDirectoryContents(zipName, tmp.filePath(QStringLiteral("data")), {}, TZipCompressionMethod::zcStored);
  EXPECT_EQ(EntryNames().size(), 7u);
}

TEST_F(Zip_Archive, MaskAndExclusions)
{
  struct Case
  {
    QString path;
    QStringList excluded;
    NameList expected;
  };
  // The path may end in a mask, which is searched for in sub-folders too. In the second row *.*
  // also takes NOEXT, which has no dot; leaving out Modules and the .fbk files then reduces seven
  // files to three. The last row excludes by full path instead of by a relative one.
  const Case cases[] = {
      {src + QStringLiteral("*.cfg"), {}, {"Modules/frm_SZAMLAK.cfg", "orvena.cfg"}},
      {src + QStringLiteral("*.*"), {QStringLiteral("Modules\\*"), QStringLiteral("*.fbk")}, {"NOEXT", "orvena.cfg", "run.LOG"}},
      // No folder part: every folder, letter case ignored.
      {src, {QStringLiteral("*.log")}, {"Backup/db.fbk", "Backup/deep/more.fbk", "Modules/frm_SZAMLAK.cfg", "NOEXT", "orvena.cfg"}},
      // A sub-folder mask, written either way and with a leading delimiter.
      {src, {QStringLiteral("Backup\\*")}, {"Modules/frm_SZAMLAK.cfg", "Modules/old.log", "NOEXT", "orvena.cfg", "run.LOG"}},
      {src, {QStringLiteral("/backup/*"), QStringLiteral("\\*.cfg")}, {"Modules/old.log", "NOEXT", "run.LOG"}},
      {src, {src + QStringLiteral("Modules/*")}, {"Backup/db.fbk", "Backup/deep/more.fbk", "NOEXT", "orvena.cfg", "run.LOG"}},
  };
  for (const Case &c : cases) {
    TzefZipFile zip;
    zip.CreateFromDirectoryContents(zipName, c.path, c.excluded, TZipCompressionMethod::zcDeflate);
    // All rows write to the same archive path, so a right result also shows that the entries of
    // the row before are gone.
    EXPECT_EQ(EntryNames(), c.expected) << c.path.toStdString() << " " << c.excluded.join(QLatin1Char(',')).toStdString();
  }
}

TEST_F(Zip_Archive, CancelKeepsWhatWasAddedAndEmptyRunsGiveAValidArchive)
{
  TzefZipFile zip;
  // Cancelling at index 2 still leaves two entries: the file being reported is added and the run
  // stops after it.
  zip.SetOnZipFile([](TzefZipFile *, const QString &, int index, bool &cancel) { cancel = index == 2; });
  zip.CreateFromDirectoryContents(zipName, src, {}, TZipCompressionMethod::zcDeflate);
  EXPECT_EQ(EntryNames().size(), 2u);

  TzefZipFile none;
  none.CreateFromDirectoryContents(zipName, src + QStringLiteral("*.nothing"), {}, TZipCompressionMethod::zcDeflate);
  ASSERT_TRUE(QFile::exists(zipName));
  // The path still held the two entries of the cancelled run, so an empty list proves that the
  // archive was replaced. A mask without a match is no error, unlike the missing folder below.
  EXPECT_TRUE(EntryNames().empty());

  TzefZipFile missing;
  EXPECT_THROW(missing.CreateFromDirectoryContents(zipName, tmp.filePath(QStringLiteral("nope/")), {},
                                                   TZipCompressionMethod::zcDeflate),
               EZipException);
}

TEST_F(Zip_Archive, ExtractRoundTrip)
{
  TzefZipFile zip;
  zip.CreateFromDirectoryContents(zipName, src, {}, TZipCompressionMethod::zcDeflate);
  // The folder does not exist yet, so unpacking has to create it and the two levels below it.
  const QString dest = tmp.filePath(QStringLiteral("restored"));
  TzefZipFile::ExtractToDirectory(zipName, dest);
  QFile f(dest + QStringLiteral("/Backup/deep/more.fbk"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("backup 2"));
}

TEST_F(Zip_Archive, OneFileWithCommentAndPasswordReplacesTheArchiveOnlyWhenWhole)
{
  const QString file = tmp.filePath(QStringLiteral("one.fbk"));
  WriteFile(file, QByteArray("database backup"));
  // Accented letters, a double blank and a line break all have to come back unchanged from the
  // archive comment.
  const QString comment = QStringLiteral("Mentés időpontja:  2024.01.31 15:45\r\nJelszóval védett!");
  TzefZipFile::PackFile(zipName, file, QStringLiteral("one.fbk"), comment, QStringLiteral("jelszó"));
  const TzefZipFile::TzefZipInfo info = TzefZipFile::ReadInfo(zipName);
  EXPECT_EQ(info.Comment, comment);
  EXPECT_EQ(info.EntryNames, QStringList{"one.fbk"});
  EXPECT_FALSE(QFileInfo::exists(zipName + QStringLiteral(".part")));

  // Encrypted: no password or a wrong one unpacks nothing.
  for (const QString &password : {QString(), QStringLiteral("jelszo")}) {
    // The second password differs from the right one only in the accent of its last letter, so
    // letters must not be reduced to plain ones on the way.
    const QString dest = tmp.filePath(QStringLiteral("wrong"));
    EXPECT_THROW(TzefZipFile::ExtractToDirectory(zipName, dest, password), EZipException);
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/one.fbk")));
  }
  const QString dest = tmp.filePath(QStringLiteral("right"));
  TzefZipFile::ExtractToDirectory(zipName, dest, QStringLiteral("jelszó"));
  QFile f(dest + QStringLiteral("/one.fbk"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("database backup"));

  // A failed pack (the source is gone) keeps the earlier archive as it was.
  EXPECT_THROW(TzefZipFile::PackFile(zipName, tmp.filePath(QStringLiteral("gone.fbk")), QStringLiteral("gone.fbk"),
                                     QString(), QString()),
               EZipException);
  // The archive still lists its old entry after the failed pack, and no .part file is left behind.
  EXPECT_EQ(TzefZipFile::ReadInfo(zipName).EntryNames, QStringList{"one.fbk"});
  EXPECT_FALSE(QFileInfo::exists(zipName + QStringLiteral(".part")));
  // An entry name that climbs out of the folder is refused when packing too, not only when
  // unpacking.
  EXPECT_THROW(TzefZipFile::PackFile(zipName, file, QStringLiteral("../one.fbk"), QString(), QString()), EZipException);
  EXPECT_THROW(TzefZipFile::ReadInfo(file), EZipException) << "no archive";
}

TEST_F(Zip_Archive, ExtractRefusesEntriesThatLeaveTheFolder)
{
  // In turn: a step to the parent, an absolute path, a climb hidden behind a folder, a drive
  // letter and backslashes as delimiters. In a/../../evil the first .. only undoes a, and the
  // second leaves the target.
  const char *unsafe[] = {"../evil.txt", "/etc/evil", "a/../../evil", "C:/evil", "sub\\..\\..\\evil"};
  for (const char *name : unsafe) {
    int err = 0;
    // Truncating drops the archive of the previous round, so each one holds just ok.txt and the
    // name under test.
    zip_t *za = zip_open(QFile::encodeName(zipName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // libzip does not copy this buffer and reads it only in zip_close, so it has to outlive the
    // calls that add it. The -1 leaves out the closing NUL.
    static const char safe[] = "harmless";
    // The harmless entry comes first on purpose: unpacking that checked names one by one while
    // writing would already have put it on disk.
    zip_file_add(za, "ok.txt", zip_source_buffer(za, safe, sizeof(safe) - 1, 0), ZIP_FL_ENC_UTF_8);
    zip_file_add(za, name, zip_source_buffer(za, safe, sizeof(safe) - 1, 0), ZIP_FL_ENC_UTF_8);
    ASSERT_EQ(zip_close(za), 0);

    // The target is two levels deep so that ../evil.txt would land in x, still inside the
    // temporary folder, where the last check looks for it.
    const QString dest = tmp.filePath(QStringLiteral("x/y"));
    try {
      TzefZipFile::ExtractToDirectory(zipName, dest);
      ADD_FAILURE() << name;
    } catch (const EZipException &e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(name))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/ok.txt"))) << "nothing is written from a refused archive";
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("x/evil.txt"))));
  }
}

// Archives built to unpack far more than they hold: entries that share bytes, and more
// than the limit. Each is refused before anything reaches the target folder.
TEST_F(Zip_Archive, ExtractRefusesArchivesThatReuseOrExceed)
{
  const RawEntry a{"a.txt", QByteArray(1000, 'a')};
  const RawEntry b{"b.txt", "bee"};
  // aLocal is 30 + 5 + 1000 = 1035 bytes long, which is the offset given for b further down when
  // the two entries are placed side by side.
  const QByteArray aLocal = LocalEntry(a);
  // one entry whose stored bytes hold the whole of another, header and all
  const RawEntry inner{"inner.txt", QByteArray(500, 'i')};
  const RawEntry outer{"outer.txt", LocalEntry(inner)};
  QList<std::pair<RawEntry, quint32>> manyNames, sameName;
  for (int i = 0; i < 20; ++i) {
    // Every directory entry points at offset 0, where the local header says a.txt, so here the
    // names disagree as well. In sameName they agree and only the repetition is left.
    manyNames.append({RawEntry{"copy" + QByteArray::number(i) + ".txt", a.Data}, 0});
    sameName.append({a, 0});
  }
  struct Case { const char *name; QByteArray archive; const char *message; };
  // In the third row the inner entry starts at 30 + 9 = 39, the first data byte of outer. Both
  // entries are well formed by themselves, so this one is refused for the shared bytes, while the
  // first two rows already fail at opening.
  const Case cases[] = {
      {"directory entries with other names on one local entry", RawArchive(aLocal, manyNames), "Cannot open the archive"},
      {"one name repeated on one local entry", RawArchive(aLocal, sameName), "Cannot open the archive"},
      {"an entry inside another", RawArchive(LocalEntry(outer), {{outer, 0}, {inner, quint32(30 + outer.Name.size())}}),
       "share bytes"},
  };
  const QString dest = tmp.filePath(QStringLiteral("target"));
  // A file with the name of a packed entry but other contents, so that a partial overwrite would
  // show in the comparison with the earlier tree.
  WriteFile(dest + QStringLiteral("/a.txt"), "mine");
  const auto before = Tree(tmp.path() + QStringLiteral("/target"));
  for (const Case &c : cases) {
    WriteFile(zipName, c.archive);
    try {
      TzefZipFile::ExtractToDirectory(zipName, dest);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EZipException &e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << c.name << ": " << e.Message().toStdString();
    }
    EXPECT_EQ(Tree(dest), before) << c.name;
  }

  // the same builder, entries side by side: unpacked
  WriteFile(zipName, RawArchive(aLocal + LocalEntry(b), {{a, 0}, {b, quint32(aLocal.size())}}));
  const QString fresh = tmp.filePath(QStringLiteral("fresh"));
  TzefZipFile::ExtractToDirectory(zipName, fresh);
  EXPECT_EQ(Tree(fresh), (std::map<QString, QByteArray>{{QStringLiteral("a.txt"), a.Data}, {QStringLiteral("b.txt"), "bee"}}));

  // more than the limit: refused; within it, the entries replace files of the same name
  // and leave the others
  WriteFile(dest + QStringLiteral("/other.txt"), "other");
  const auto full = Tree(dest);
  try {
    // The third argument is a byte limit here, not a password. The entries unpack to 1000 + 3 =
    // 1003 bytes, so 1002 is one too few and 1003, used below, is just enough: the limit itself is
    // allowed.
    TzefZipFile::ExtractToDirectory(zipName, dest, 1002);
    ADD_FAILURE() << "no error over the limit";
  } catch (const EZipException &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("more than 1002 bytes"))) << e.Message().toStdString();
  }
  EXPECT_EQ(Tree(dest), full);
  TzefZipFile::ExtractToDirectory(zipName, dest, 1003);
  EXPECT_EQ(Tree(dest), (std::map<QString, QByteArray>{
                            {QStringLiteral("a.txt"), a.Data}, {QStringLiteral("b.txt"), "bee"}, {QStringLiteral("other.txt"), "other"}}));
  // no working folder is left beside the target
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("data"), QStringLiteral("fresh"), QStringLiteral("out.zip"), QStringLiteral("target")}));
}

TEST(Zip_Mask, Wildcards)
{
  // The star also runs across folder delimiters, here over b/c, and letter case is ignored.
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("/a/b/c.LOG"), QStringLiteral("/a/*.log")));
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("abc"), QStringLiteral("a?c")));
  // A star may stand for nothing, twice in this mask, while a question mark needs exactly one
  // character.
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("ac"), QStringLiteral("a*c*")));
  EXPECT_FALSE(TzefZipFile::MatchesMask(QStringLiteral("ac"), QStringLiteral("a?c")));
  // The mask has to cover the whole text: the d left over after c makes it fail.
  EXPECT_FALSE(TzefZipFile::MatchesMask(QStringLiteral("abcd"), QStringLiteral("*c")));
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("ŐRÜLT.txt"), QStringLiteral("őrült.*")));
}

TEST(Zip_Gzip, RoundTripsAndFormat)
{
  QByteArray big;
  // The product reaches about 2.4 thousand million, more than a 32-bit int can hold, hence the
  // qint64.
  for (int i = 0; i < 300000; ++i)
    big.append(char((qint64(i) * 7919) % 253));
  for (const QByteArray &in : {QByteArray(), QByteArray("a"), big}) {
    const QByteArray gz = TGzip::Compress(in);
    // A gzip header has at least 10 bytes and the trailer has 8.
    ASSERT_GE(gz.size(), 18); // header + trailer even for nothing
    EXPECT_EQ(uint8_t(gz[0]), 0x1F);
    EXPECT_EQ(uint8_t(gz[1]), 0x8B);
    EXPECT_EQ(TGzip::DeCompress(gz), in);
  }

  QByteArray inData = big;
  QBuffer inDev(&inData);
  inDev.open(QIODevice::ReadOnly);
  inDev.seek(1000); // the stream forms take the whole stream from position 0
  QByteArray gzData("prefix");
  QBuffer gzDev(&gzData);
  gzDev.open(QIODevice::ReadWrite);
  // The output is written from the current position of the device, so the six bytes of the prefix
  // must survive and are cut off again before unpacking.
  gzDev.seek(gzData.size());
  TGzip::Compress(&inDev, &gzDev);
  EXPECT_TRUE(gzData.startsWith("prefix"));
  QByteArray gzOnly = gzData.mid(6);
  QBuffer gzIn(&gzOnly);
  gzIn.open(QIODevice::ReadOnly);
  QByteArray outData;
  QBuffer outDev(&outData);
  outDev.open(QIODevice::WriteOnly);
  TGzip::DeCompress(&gzIn, &outDev);
  EXPECT_EQ(outData, big);
}

TEST(Zip_Gzip, TextFormIsOneLineOfBase64)
{
  QString text;
  for (int i = 0; i < 2000; ++i)
    text += QStringLiteral("<számla sorszám=\"%1\">árvíztűrő</számla>").arg(i * 7);
  const QString packed = TGzip::Compress(text, QStringConverter::Utf8);
  EXPECT_FALSE(packed.contains(QLatin1Char('\n')));
  EXPECT_FALSE(packed.contains(QLatin1Char('\r')));
  // 76 is the usual line length of MIME Base64, so only a longer result proves that no breaks are
  // put in.
  EXPECT_GT(packed.size(), 76);
  EXPECT_EQ(TGzip::DeCompress(packed, QStringConverter::Utf8), text);
  // What an outside service sends: gzip bytes of UTF-8 in Base64.
  EXPECT_EQ(TGzip::DeCompress(QString::fromLatin1(TGzip::Compress(QByteArray("kész")).toBase64()), QStringConverter::Utf8),
            QStringLiteral("kész"));
}

TEST(Zip_Gzip, DamagedInputRaises)
{
  const QByteArray gz = TGzip::Compress(QByteArray(5000, 'z'));
  EXPECT_THROW(TGzip::DeCompress(QByteArray("not gzip at all")), EZDecompressionError);
  // Cuts into the 8-byte trailer and leaves two bytes of the checksum. The compressed data is
  // still complete, so the missing trailer alone has to raise.
  EXPECT_THROW(TGzip::DeCompress(gz.left(gz.size() - 6)), EZDecompressionError); // cut short
  QByteArray flipped = gz;
  // The trailer is four bytes of CRC and four of length, so the fifth byte from the end is the
  // last one of the CRC.
  flipped[flipped.size() - 5] = char(flipped[flipped.size() - 5] ^ 0x01); // CRC trailer
  EXPECT_THROW(TGzip::DeCompress(flipped), EZDecompressionError);
  // The characters * and ! are not in the Base64 alphabet, so this fails in decoding, before gzip
  // is reached, and with another exception type.
  EXPECT_THROW(TGzip::DeCompress(QStringLiteral("H4sI*!!"), QStringConverter::Utf8), EEncodingError);
  EXPECT_THROW(TGzip::DeCompress(gz + "trailing junk"), EZDecompressionError);
}

TEST(Zip_Gzip, ConcatenatedMembersAreOneStream)
{
  // A second gzip header straight after a trailer continues the output, whereas other bytes there
  // raise, as in the test above.
  EXPECT_EQ(TGzip::DeCompress(TGzip::Compress(QByteArray("first,")) + TGzip::Compress(QByteArray("second"))),
            QByteArray("first,second"));
}
