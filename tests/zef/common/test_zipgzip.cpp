#include "zef/common/gzip.h"
#include "zef/common/zefzipfile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <map>

using namespace zef;

namespace {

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
  std::map<std::string, QByteArray> out;
  int err = 0;
  zip_t *za = zip_open(QFile::encodeName(AZip).constData(), ZIP_RDONLY, &err);
  if (!za) {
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
  zip_discard(za);
  return out;
}

using NameList = std::vector<std::string>;

class Zip_Archive : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(tmp.isValid());
    src = tmp.filePath(QStringLiteral("data/"));
    WriteFile(src + QStringLiteral("orvena.cfg"), "profiles");
    WriteFile(src + QStringLiteral("NOEXT"), "no extension");
    WriteFile(src + QStringLiteral("run.LOG"), "log at top");
    WriteFile(src + QStringLiteral("Modules/frm_SZAMLAK.cfg"), QByteArray(20000, 'x'));
    WriteFile(src + QStringLiteral("Modules/old.log"), "log below");
    WriteFile(src + QStringLiteral("Backup/db.fbk"), "backup");
    WriteFile(src + QStringLiteral("Backup/deep/more.fbk"), "backup 2");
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
  int initCount = -1;
  QStringList seen;
  zip.SetOnInit([&](TzefZipFile *, int n) { initCount = n; });
  zip.SetOnZipFile([&](TzefZipFile *, const QString &file, int index, bool &) {
    seen.append(file);
    EXPECT_EQ(index, seen.size());
  });
  zip.CreateFromDirectoryContents(zipName, src, {}, TZipCompressionMethod::zcDeflate);
  EXPECT_EQ(initCount, 7);
  EXPECT_EQ(seen.size(), 7);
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
    EXPECT_EQ(EntryNames(), c.expected) << c.path.toStdString() << " " << c.excluded.join(QLatin1Char(',')).toStdString();
  }
}

TEST_F(Zip_Archive, CancelKeepsWhatWasAddedAndEmptyRunsGiveAValidArchive)
{
  TzefZipFile zip;
  zip.SetOnZipFile([](TzefZipFile *, const QString &, int index, bool &cancel) { cancel = index == 2; });
  zip.CreateFromDirectoryContents(zipName, src, {}, TZipCompressionMethod::zcDeflate);
  EXPECT_EQ(EntryNames().size(), 2u);

  TzefZipFile none;
  none.CreateFromDirectoryContents(zipName, src + QStringLiteral("*.nothing"), {}, TZipCompressionMethod::zcDeflate);
  ASSERT_TRUE(QFile::exists(zipName));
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
  const QString dest = tmp.filePath(QStringLiteral("restored"));
  TzefZipFile::ExtractToDirectory(zipName, dest);
  QFile f(dest + QStringLiteral("/Backup/deep/more.fbk"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("backup 2"));
}

TEST_F(Zip_Archive, ExtractRefusesEntriesThatLeaveTheFolder)
{
  const char *unsafe[] = {"../evil.txt", "/etc/evil", "a/../../evil", "C:/evil", "sub\\..\\..\\evil"};
  for (const char *name : unsafe) {
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zipName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    static const char safe[] = "harmless";
    zip_file_add(za, "ok.txt", zip_source_buffer(za, safe, sizeof(safe) - 1, 0), ZIP_FL_ENC_UTF_8);
    zip_file_add(za, name, zip_source_buffer(za, safe, sizeof(safe) - 1, 0), ZIP_FL_ENC_UTF_8);
    ASSERT_EQ(zip_close(za), 0);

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

TEST(Zip_Mask, Wildcards)
{
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("/a/b/c.LOG"), QStringLiteral("/a/*.log")));
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("abc"), QStringLiteral("a?c")));
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("ac"), QStringLiteral("a*c*")));
  EXPECT_FALSE(TzefZipFile::MatchesMask(QStringLiteral("ac"), QStringLiteral("a?c")));
  EXPECT_FALSE(TzefZipFile::MatchesMask(QStringLiteral("abcd"), QStringLiteral("*c")));
  EXPECT_TRUE(TzefZipFile::MatchesMask(QStringLiteral("ŐRÜLT.txt"), QStringLiteral("őrült.*")));
}

TEST(Zip_Gzip, RoundTripsAndFormat)
{
  QByteArray big;
  for (int i = 0; i < 300000; ++i)
    big.append(char((qint64(i) * 7919) % 253));
  for (const QByteArray &in : {QByteArray(), QByteArray("a"), big}) {
    const QByteArray gz = TGzip::Compress(in);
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
  EXPECT_THROW(TGzip::DeCompress(gz.left(gz.size() - 6)), EZDecompressionError); // cut short
  QByteArray flipped = gz;
  flipped[flipped.size() - 5] = char(flipped[flipped.size() - 5] ^ 0x01); // CRC trailer
  EXPECT_THROW(TGzip::DeCompress(flipped), EZDecompressionError);
  EXPECT_THROW(TGzip::DeCompress(QStringLiteral("H4sI*!!"), QStringConverter::Utf8), EEncodingError);
  EXPECT_THROW(TGzip::DeCompress(gz + "trailing junk"), EZDecompressionError);
}

TEST(Zip_Gzip, ConcatenatedMembersAreOneStream)
{
  EXPECT_EQ(TGzip::DeCompress(TGzip::Compress(QByteArray("first,")) + TGzip::Compress(QByteArray("second"))),
            QByteArray("first,second"));
}
