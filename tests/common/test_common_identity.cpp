/*
 * Checks the program's identity data and its command line switches. The version tests derive the
 * shortened version texts and the debug flag from a full version, then read the version data of
 * the running program and of a file that has none. The identity tests pin fixed texts, tables and
 * the developer line by language. The command line tests parse argument lists into the static
 * fields of TOrvenaCMDLine, which have to be reset between parses because they outlive a test.
 */
#include "common/appconfig.h"
#include "common/common_consts.h"
#include "common/orvenacmdline.h"
#include "common/zefcommonapp.h"
#include "common/zefversioninfo.h"

#include "zef/common/version.h"
#include "zef/common/sysutils.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zef::common::app;

TEST(Common_VersionTexts, FullVersionGivesVersionShortAndDebugFlag)
{
  struct Case
  {
    const char *Full, *Version, *Short;
    bool Debug;
  };
  for (const Case &c : {Case{"2.0.0.0", "2.0.0.0", "2", false}, Case{"2.1.5.3", "2.1.5.0", "2.1.5", true},
                        Case{"1.2.0.7", "1.2.0.0", "1.2", false}, Case{"3.0", "3.0", "3", false}}) {
    SCOPED_TRACE(c.Full);
    const QString v = TAppconfig::VersionOf(QString::fromLatin1(c.Full));
    EXPECT_EQ(v, QString::fromLatin1(c.Version));
    EXPECT_EQ(TAppconfig::VersionShortOf(v), QString::fromLatin1(c.Short));
    EXPECT_EQ(TAppconfig::IsDebugVersion(QString::fromLatin1(c.Full)), c.Debug);
  }
}

TEST(Common_VersionTexts, RunningProgramCarriesTheBuildVersion)
{
  TzefVersionInfo info;
  // The program version has one part fewer than the file version, hence the added ".0".
  EXPECT_EQ(info.FileVersion(), zef::ProgramVersion() + QStringLiteral(".0"));
  EXPECT_EQ(info.LanguageCodePage(), QStringLiteral("040E04E2"));
  EXPECT_EQ(GetAppFileVersion(), info.FileVersion());
  EXPECT_FALSE(info.ProductName().isEmpty());
  EXPECT_EQ(TzefVersionInfo::LanguageStr(0x040E), QStringLiteral("Hungarian"));
}

// A file without version data is no error: the texts are empty and the language code is all zeros.
// SetFileName must also drop what the object held for the running program.
TEST(Common_VersionTexts, AFileWithoutVersionTextsGivesEmptyTexts)
{
  QTemporaryDir dir;
  const QString other = dir.filePath(QStringLiteral("other.bin"));
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  TzefVersionInfo info;
  info.SetFileName(other);
  EXPECT_TRUE(info.FileVersion().isEmpty());
  EXPECT_TRUE(info.CompanyName().isEmpty());
  EXPECT_EQ(info.LanguageCodePage(), QStringLiteral("00000000"));
  EXPECT_EQ(info.FileName(), QFileInfo(other).absoluteFilePath());
}

TEST(Common_VersionTexts, EndOfAppYearIsTheLastMillisecond)
{
  QTemporaryDir dir;
  TAppconfig cfg(TAppconfigLocations{dir.filePath("app"), dir.filePath("common"), dir.filePath("user"), dir.filePath("docs")});
  cfg.CurrentAppYear = 2024;
  // In this format "nn" stands for minutes, because "mm" is already the month.
  EXPECT_EQ(zef::FormatDateTime(QStringLiteral("yyyy.mm.dd. hh:nn:ss.zzz"), cfg.EndOfCurrentAppYear()),
            QStringLiteral("2024.12.31. 23:59:59.999"));
  EXPECT_EQ(cfg.StartOfCurrentAppYear(), zef::EncodeDate(2024, 1, 1));
}

// Language 5 has no label of its own and gets the Hungarian one, the same as language 0. The last
// check makes sure that the placeholder in the template has been replaced.
TEST(Common_Identity, DeveloperLineByLanguage)
{
  for (auto [lang, label] : {std::pair{0, "Programfejlesztő"}, std::pair{5, "Programfejlesztő"},
                             std::pair{1, "Developer"}, std::pair{2, "Entwickler"}}) {
    const QString text = GetAppDeveloperText(lang);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(label) + QStringLiteral(" <b>") + GetAppDeveloperName() +
                                QStringLiteral("</b> ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(",\r\nE-mail:") + GetAppEmail() + QStringLiteral(", Web:") +
                              GetAppWebAddress()));
    EXPECT_FALSE(text.contains(QStringLiteral("@PROGRAMFEJLESZTO@")));
  }
}

TEST(Common_Identity, FixedTextsAndTables)
{
  EXPECT_EQ(GetAppTitle(), QStringLiteral("Orvena Ügyviteli Rendszer"));
  EXPECT_TRUE(GetAppCopyright().contains(QStringLiteral("2024")));
  EXPECT_EQ(GetVersionHistoryStart(), QStringLiteral("2016.03.01."));
  EXPECT_EQ(common_consts::MonthNames().size(), 12);
  // The enum value is the index into the text table, so the enum and the table must be kept in the
  // same order.
  EXPECT_EQ(common_consts::PriceTexts().at(int(TPrice::prBase)), QStringLiteral("Törzs ár"));
  EXPECT_EQ(common_consts::KonyvelesDatumaTexts().at(int(TKonyvelesDatuma::kdRogzitesNapja)),
            QStringLiteral("Rögzítés napja szerint"));
  EXPECT_EQ(common_consts::InvoiceVariantCodes().at(0), QString());
  EXPECT_EQ(common_consts::NoDefaultPrinterText(), QStringLiteral("Nincs alapértelmezett nyomtató kiválasztva!"));
}

// The parsed switches are static, so they are reset before and after each test; otherwise one
// test's switches would show up in the next.
class Common_CommandLine : public ::testing::Test
{
protected:
  void SetUp() override { TOrvenaCMDLine::DefaultParams(); }
  void TearDown() override { TOrvenaCMDLine::DefaultParams(); }
  // The list holds only the arguments, with no program name in front.
  static void Parse(std::initializer_list<const char *> args)
  {
    QStringList l;
    for (const char *a : args)
      l << QString::fromLatin1(a);
    TOrvenaCMDLine::ParseCommandLine(l);
  }
};

TEST_F(Common_CommandLine, ProfileFileAndBackupWinsOverRestore)
{
  // BackupMode is 1 for a backup and 2 for a restore. With both switches given the result must be
  // 1, not the value of the later switch.
  Parse({"/db", "my.cfg", "/backup", "/restore"});
  EXPECT_EQ(TOrvenaCMDLine::DBConfigFile, QStringLiteral("my.cfg"));
  EXPECT_EQ(TOrvenaCMDLine::BackupMode, 1);
  EXPECT_FALSE(TOrvenaCMDLine::UpdateRequested);
}

TEST_F(Common_CommandLine, SwitchFollowedBySwitchKeepsAnEmptyValue)
{
  // The word after /DB starts with a slash, so it is read as the next switch and not as the name
  // of the configuration file.
  Parse({"/DB", "/UPDATE"});
  EXPECT_TRUE(TOrvenaCMDLine::DBConfigFile.isEmpty());
  EXPECT_TRUE(TOrvenaCMDLine::UpdateRequested);
}

TEST_F(Common_CommandLine, OnlineServiceChoice)
{
  Parse({"/navserver", "live"});
  EXPECT_EQ(TOrvenaCMDLine::NavServer, TNavServerChoice::Live);
  // Without this reset the Live or Test value of the previous parse could hide that a later one
  // set nothing.
  TOrvenaCMDLine::DefaultParams();
  Parse({"/NAVSERVER", "Test"});
  EXPECT_EQ(TOrvenaCMDLine::NavServer, TNavServerChoice::Test);
  TOrvenaCMDLine::DefaultParams();
  Parse({"/NAVSERVER", "other"});
  EXPECT_EQ(TOrvenaCMDLine::NavServer, TNavServerChoice::Unchanged);
}

TEST_F(Common_CommandLine, FlagsInAnyCaseAndLooseValuesIgnored)
{
  // "loose" stands before any switch and "tail" follows one that takes no value. Neither may end
  // up in DBConfigFile.
  Parse({"loose", "/ClearUpdates", "/clearadmin", "/Tavseg", "/restore", "tail"});
  EXPECT_TRUE(TOrvenaCMDLine::ClearUpdates);
  EXPECT_TRUE(TOrvenaCMDLine::ClearAdmin);
  EXPECT_TRUE(TOrvenaCMDLine::RemoteSupport);
  EXPECT_EQ(TOrvenaCMDLine::BackupMode, 2);
  EXPECT_TRUE(TOrvenaCMDLine::DBConfigFile.isEmpty());
}
