// Machine, user, process, file-kind and code-page questions in their Linux form.
#include "zef/common/sysutils.h"
#include "zef/common/systemhelpers.h"
#include "zef/common/zefexception.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/modaldialogs.h"

using namespace zef;

// The pure helpers run through tables of inputs and expected results, and a failed row prints its
// input. The helpers that touch the system are checked against something real: a child process,
// temporary files, a 64 MB block of memory, or Qt's own idea of a folder. The folder chooser
// blocks until it is closed, so its test registers a callback that plays the user before it makes
// the call. The tests share no state and can run in any order.
TEST(Sys_WindowsVersion, ClassificationTable)
{
  using P = TWindowsPlatform;
  struct Case { P p; int major, minor; const char *sp; bool ws; int kind; };
  // The number alone does not decide the kind. 4.10 gives 2, but 3 with the service pack " A". 6.1
  // gives 9 as a workstation and 0 otherwise, while 5.0 and 10.0 get their kinds with ws false.
  // Combinations without a kind of their own, such as 5.2 on a workstation, give 0.
  const Case cases[] = {
      {P::wp9x, 4, 0, "", true, 1},   {P::wp9x, 4, 10, "", true, 2}, {P::wp9x, 4, 10, " A", true, 3},
      {P::wp9x, 4, 90, "", true, 5},  {P::wpNT, 4, 0, "", true, 4},  {P::wpNT, 3, 51, "", true, 4},
      {P::wpNT, 5, 0, "", false, 6},  {P::wpNT, 5, 1, "", true, 7},  {P::wpNT, 5, 2, "", true, 0},
      {P::wpNT, 6, 0, "", true, 8},   {P::wpNT, 6, 1, "", true, 9},  {P::wpNT, 6, 2, "", true, 10},
      {P::wpNT, 6, 3, "", true, 11},  {P::wpNT, 6, 1, "", false, 0}, {P::wpNT, 10, 0, "", false, 12},
      {P::wpOther, 10, 0, "", true, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ClassifyWindowsVersion(c.p, c.major, c.minor, QString::fromLatin1(c.sp), c.ws), c.kind)
        << c.major << "." << c.minor;
  // The running machine is reported as the kind that the NT 10.0 row gives, although it is no
  // Windows.
  EXPECT_EQ(GetWindowsVersionKind(), 12);
}

TEST(Sys_ByteSize, UnitsBordersAndForms)
{
  struct Case { uint64_t n; bool shortForm; const char16_t *text; };
  // A unit changes only above its border: 1024 is still bytes and 1025 is the first KB, just as
  // 1048576 stays 1024 KB. Values keep at most two decimals and lose trailing zeros: 1059062 /
  // 1048576 gives 1,01 and 1025 / 1024 gives 1. The long form puts the ungrouped byte count in
  // front.
  const Case cases[] = {
      {0, false, u"0 bytes"},
      {1024, false, u"1\u00A0024 bytes"},
      {1023, true, u"1\u00A0023 bytes"},
      {1025, true, u"1 KB"},
      {1025, false, u"1025  (1 KB)"},
      {1536, true, u"1,5 KB"},
      {1048576, true, u"1024 KB"},
      {1048577 + 10485, true, u"1,01 MB"},
      {uint64_t(1) << 30, true, u"1024 MB"},
      {(uint64_t(5) << 30) / 2, false, u"2684354560  (2,5 GB)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatByteSize(c.shortForm, c.n), QString::fromUtf16(c.text)) << c.n;
  // The replace call inserts a no-break space after the first digit, so grouping is expected from
  // 1000 on.
  EXPECT_EQ(FormatByteSize(false, 1000), QStringLiteral("1000 bytes").replace(1, 0, QChar(0xA0)));
}

TEST(Sys_CodePages, TableAndFallback)
{
  // The fixed count makes a lost or added table entry show up even if no row below asks for it.
  EXPECT_EQ(CodePageTableSize(), 140);
  struct Case { int cp; const char *name; };
  // Names are compared with their exact case, which differs between entries. The unknown pages 0,
  // 1259 and -5 fall back to iso-8859-2, the same name that 28592 really has, so a caller cannot
  // tell the two cases apart by the result.
  const Case cases[] = {{1250, "windows-1250"}, {1252, "Windows-1252"}, {28592, "iso-8859-2"}, {65001, "utf-8"},
                        {1200, "utf-16"},       {1201, "unicodeFFFE"},  {949, "ks_c_5601-1987"},
                        {50220, "iso-2022-jp"}, {50222, "iso-2022-jp"}, {50221, "csISO2022JP"},
                        {20932, "EUC-JP"},      {51932, "euc-jp"},      {37, "IBM037"}, {0, "iso-8859-2"},
                        {1259, "iso-8859-2"},   {-5, "iso-8859-2"}};
  for (const auto &c : cases)
    EXPECT_EQ(CodePageToCharsetName(c.cp), QString::fromLatin1(c.name)) << c.cp;
  EXPECT_EQ(GetAnsiCodePage(), 1250);
}

TEST(Sys_Processes, KillByProgramNameIgnoresCase)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A private copy with the process id in its name keeps the kill away from other sleep processes
  // and from parallel test runs. The name is also longer than the 15 characters Linux keeps as a
  // process's short name, so a match on that short name alone would not do.
  const QString name = QStringLiteral("OrvenaKillProbe%1").arg(QCoreApplication::applicationPid());
  const QString exe = dir.filePath(name);
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
  QProcess p;
  // Sixty seconds is longer than all the waits below together, so an end within them comes from
  // the kill.
  p.start(exe, {QStringLiteral("60")});
  ASSERT_TRUE(p.waitForStarted(5000));

  // a name with a folder part matches nothing
  EXPECT_TRUE(KillProcessByName(exe));
  // KillProcessByName returns true even when nothing matched, so only the child still running
  // shows that the full path hit nothing.
  EXPECT_FALSE(p.waitForFinished(200));
  EXPECT_TRUE(KillProcessByName(name.toLower()));
  ASSERT_TRUE(p.waitForFinished(5000));
  // QProcess reports CrashExit for a child ended by a signal; a normal exit would fail here.
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
  // nothing left to end
  EXPECT_TRUE(KillProcessByName(name));
}

TEST(Sys_Files, TempFilesFoldersAndKinds)
{
  const QString t1 = CreateTempFileName(QStringLiteral("orvena"));
  const QString t2 = CreateTempFileName(QStringLiteral("orvena"));
  EXPECT_NE(t1, t2);
  // Only the first three letters of the prefix are asked for, not the whole "orvena".
  EXPECT_TRUE(QFileInfo(t1).fileName().startsWith(QStringLiteral("orv")));
  EXPECT_EQ(QFileInfo(t1).size(), 0);
  EXPECT_EQ(QFileInfo(t1).absolutePath(), QDir(QDir::tempPath()).absolutePath());
  QFile::remove(t1);
  QFile::remove(t2);

  EXPECT_EQ(GetSpecialFolderPath(nullptr, CSIDL_PROFILE), QDir::homePath());
  EXPECT_EQ(GetSpecialFolderPath(nullptr, CSIDL_APPDATA),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  // The extra bit 0x8000 on top of the folder number must not change which folder is found.
  EXPECT_EQ(GetSpecialFolderPath(nullptr, CSIDL_PERSONAL | 0x8000),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  EXPECT_FALSE(GetSpecialFolderPath(nullptr, CSIDL_COMMON_APPDATA).isEmpty());
  // A folder with no counterpart here and an unknown number both give an empty path instead of an
  // error.
  EXPECT_TRUE(GetSpecialFolderPath(nullptr, CSIDL_WINDOWS).isEmpty());
  EXPECT_TRUE(GetSpecialFolderPath(nullptr, 0x3F).isEmpty());

  // The argument may be a bare extension, one with a dot and blanks around it, or a whole file
  // name in any case; all three lead to the same icon index.
  EXPECT_EQ(GetFileSmallIconIndex(QStringLiteral("pdf")), GetFileSmallIconIndex(QStringLiteral(" .pdf ")));
  EXPECT_EQ(GetFileSmallIconIndex(QStringLiteral("pdf")), GetFileSmallIconIndex(QStringLiteral("szamla.PDF")));
  EXPECT_NE(GetFileSmallIconIndex(QStringLiteral("pdf")), GetFileSmallIconIndex(QStringLiteral(".")));
  EXPECT_EQ(GetFileSmallIconIndex(QString()), -1);
  EXPECT_FALSE(GetFileSmallIconName(GetFileSmallIconIndex(QStringLiteral("pdf"))).isEmpty());
  EXPECT_EQ(GetFileTypeName(QStringLiteral("pdf")), GetFileTypeName(QStringLiteral(".pdf")));
  EXPECT_FALSE(GetFileTypeName(QStringLiteral("pdf")).isEmpty());
  EXPECT_NE(GetFileTypeName(QStringLiteral(".")), GetFileTypeName(QStringLiteral("pdf")));
}

TEST(Sys_Machine, NamesAndMemory)
{
  EXPECT_FALSE(GetComputerName().isEmpty());
  EXPECT_FALSE(GetWindowsUserName().isEmpty());
  const uint64_t before = GetProcessWorkingSetSize();
  // A result given in kilobytes or pages instead of bytes would most likely stay below this limit.
  EXPECT_GT(before, uint64_t(1) << 20);
  std::vector<char> block(64 << 20, 1); // touched, so it is resident
  // Half of the 64 MB is enough to pass, which leaves room for other pages leaving memory in the
  // meantime.
  EXPECT_GT(GetProcessWorkingSetSize(), before + (32u << 20));
  // Reading the block after the measurement keeps it in use until then.
  EXPECT_EQ(block[12345], 1);
}

TEST(Sys_Folders, BrowseForFolderStartsOnTheCleanedFolderAndReturnsTheChoice)
{
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).absolutePath();
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("alma")));
  QString title, shown;
  // Starts as the opposite of what the first dialog should show, so the check below passes only if
  // the callback ran.
  bool readOnly = true;
  orvena::test::onModal([&](QDialog *d) {
    auto *fd = qobject_cast<QFileDialog *>(d);
    ASSERT_NE(fd, nullptr);
    title = fd->windowTitle();
    shown = fd->directory().absolutePath();
    readOnly = fd->testOption(QFileDialog::ReadOnly);
    fd->selectFile(folder + QStringLiteral("/alma"));
    d->accept(); // QFileDialog::accept, reached through the base
  });
  // The start folder comes with blanks and a trailing separator, as stored settings hold it.
  const QString chosen = BrowseForFolder(QStringLiteral("Válassza ki a mappát"), BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE,
                                         QStringLiteral("  ") + folder + QStringLiteral("/ "));
  EXPECT_EQ(title, QStringLiteral("Válassza ki a mappát"));
  EXPECT_EQ(shown, folder);
  EXPECT_FALSE(readOnly);
  // QDir drops a trailing separator, so the result may come with or without one.
  EXPECT_EQ(QDir(chosen).absolutePath(), folder + QStringLiteral("/alma"));

  // Cancelled: empty; without a new-folder button the chooser creates no folders.
  orvena::test::onModal([&](QDialog *d) {
    readOnly = qobject_cast<QFileDialog *>(d)->testOption(QFileDialog::ReadOnly);
    d->reject();
  });
  EXPECT_TRUE(BrowseForFolder(QStringLiteral("x"), BIF_NONEWFOLDERBUTTON, folder).isEmpty());
  // The first dialog left this false, so true can only come from the second one and its flag.
  EXPECT_TRUE(readOnly);
}
