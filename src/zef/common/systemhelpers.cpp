/*
 * Answers questions about processes, memory, folders, file types, code pages and byte sizes by
 * reading /proc, asking the C library and Qt, or searching a constant table. The functions are
 * mostly independent and may be called in whatever order suits. The one piece of shared, growing
 * state is the icon name list: GetFileSmallIconIndex hands out positions in it and
 * GetFileSmallIconName turns them back into names, both under the same mutex. The byte size texts
 * take their separators from FormatSettings() at the moment of the call, so a change of settings
 * shows in the next result.
 */
#include "systemhelpers.h"

#include "ansicodepage.h"
#include "sysutils.h"
#include "zefexception.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace zef {

// ---- Windows version ----------------------------------------------------------------

int ClassifyWindowsVersion(TWindowsPlatform APlatform, int AMajor, int AMinor, const QString &AServicePack,
                           bool AWorkstation)
{
  // The 9x family shares major version 4 and is told apart by the minor number alone; another
  // major number is unknown.
  if (APlatform == TWindowsPlatform::wp9x) {
    if (AMajor != 4)
      return 0;
    if (AMinor == 0)
      return 1;
    // The second edition is recognised by an 'A' as the second character of the service pack text,
    // so " A " gives 3 and an empty text gives 2. The length test must come before the index.
    if (AMinor == 10)
      return (AServicePack.size() >= 2 && AServicePack[1] == u'A') ? 3 : 2;
    if (AMinor == 90)
      return 5;
    return 0;
  }
  if (APlatform != TWindowsPlatform::wpNT)
    return 0;
  // Versions below 4 are folded into the same kind, so NT 3.51 also gives 4.
  if (AMajor <= 4)
    return 4;
  // Minor numbers other than 0 and 1 are unknown here, so 5.2 gives 0.
  if (AMajor == 5)
    return AMinor == 0 ? 6 : (AMinor == 1 ? 7 : 0);
  // A server with major version 6 skips this block and ends at the final 0. The test for 10.0
  // below does not look at AWorkstation, so a server of that version still gives 12.
  if (AMajor == 6 && AWorkstation) {
    switch (AMinor) {
    case 0: return 8;
    case 1: return 9;
    case 2: return 10;
    case 3: return 11;
    default: return 0;
    }
  }
  if (AMajor == 10 && AMinor == 0)
    return 12;
  return 0;
}

// Gives the same number as ClassifyWindowsVersion does for an NT platform of version 10.0.
int GetWindowsVersionKind()
{
  return 12;
}

// ---- processes --------------------------------------------------------------------

namespace {

// Finds the program file name for one /proc/<pid> folder, first from the exe link, then from the
// command line. The result is empty when neither can be read, for instance because the process
// ended in the meantime.
QString programNameOf(const QString &pidDir)
{
  QString exe = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
  // The kernel adds this 10-character suffix to the link target once the program file is removed
  // or replaced on disk. Without the cut, a program updated while running would no longer match
  // its name.
  if (exe.endsWith(QStringLiteral(" (deleted)")))
    exe.chop(10);
  if (!exe.isEmpty())
    return QFileInfo(exe).fileName();
  // Not readable (another user's process): the first word of its command line.
  QFile cmd(pidDir + QStringLiteral("/cmdline"));
  if (!cmd.open(QIODevice::ReadOnly))
    return {};
  const QByteArray line = cmd.readAll();
  // The arguments in cmdline are separated by NUL bytes, so the part before the first one is the
  // program as it was started. Kernel threads have an empty command line and end up with an empty
  // name.
  const QByteArray argv0 = line.left(line.indexOf('\0'));
  return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
}

} // namespace

// Works on one listing of /proc taken at the start, so a process started during the loop is not
// seen. SIGKILL is sent without waiting, so a process may still be listed for a moment after the
// function returns.
bool KillProcessByName(const QString &AName)
{
  if (AName.isEmpty() || AName.contains(u'/'))
    return true; // a name with a folder part matches no program file name
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  const qint64 self = QCoreApplication::applicationPid();
  for (const QString &p : pids) {
    bool ok = false;
    const qint64 pid = p.toLongLong(&ok);
    // Only the numeric folders are processes; entries such as "sys" fail the conversion.
    if (!ok || pid == self)
      continue;
    const QString name = programNameOf(QStringLiteral("/proc/") + p);
    // A process whose name could not be read is passed over and does not turn the result to false.
    if (name.isEmpty() || name.compare(AName, Qt::CaseInsensitive) != 0)
      continue;
    // ESRCH means the process ended between the listing and the signal, which counts as success.
    // Any other error, such as missing permission, stops the loop at once and leaves later matches
    // running.
    if (::kill(pid_t(pid), SIGKILL) != 0 && errno != ESRCH)
      return false;
  }
  return true;
}

uint64_t GetProcessWorkingSetSize()
{
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EOSError, QStringLiteral("System Error. Code: %1. %2").arg(errno).arg(f.errorString()));
  // statm is one line of counts in memory pages, the second being the resident part. With
  // 4096-byte pages, "2500 600 ..." gives 600 * 4096 = 2457600 bytes.
  const QList<QByteArray> parts = f.readAll().simplified().split(' ');
  bool ok = false;
  // With fewer than two fields `ok` stays false, so unusable content raises an error instead of
  // being reported as 0 bytes.
  const uint64_t pages = parts.size() > 1 ? parts[1].toULongLong(&ok) : 0;
  if (!ok)
    ZEF_RAISE(EOSError, QStringLiteral("System Error. The memory counters cannot be read."));
  return pages * uint64_t(::sysconf(_SC_PAGESIZE));
}

// ---- files and folders ------------------------------------------------------------

QString CreateTempFileName(const QString &APrefix)
{
  QTemporaryFile f(QDir::tempPath() + u'/' + APrefix.left(3) + QStringLiteral("XXXXXX.tmp"));
  // Without this the destructor of `f` would delete the file on return and free the name for
  // others. Removing the file is thus up to the caller.
  f.setAutoRemove(false);
  if (!f.open())
    ZEF_RAISE(Exception, f.errorString());
  return f.fileName();
}

QString GetComputerName()
{
  return QSysInfo::machineHostName();
}

QString BrowseForFolder(const QString &ATitle, unsigned AFlags, const QString &AStartFolder)
{
  const QString start = AStartFolder.trimmed();
  QFileDialog::Options options = QFileDialog::ShowDirsOnly;
  // ReadOnly is what takes the means of creating folders out of the dialog; the other bits of
  // AFlags have no effect here.
  if (AFlags & BIF_NONEWFOLDERBUTTON)
    options |= QFileDialog::ReadOnly;
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), ATitle,
                                           start.isEmpty() ? QString() : QDir::cleanPath(start), options);
}

QString GetWindowsUserName()
{
  // Asks for the effective user, so the answer follows the rights the process runs with. The
  // record lies in storage the C library reuses, hence the immediate copy. The environment
  // variable serves only when the user has no passwd entry.
  if (const passwd *pw = ::getpwuid(::geteuid()))
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString GetSpecialFolderPath(QObject *AOwner, int AFolder)
{
  Q_UNUSED(AOwner);
  using SP = QStandardPaths;
  // Masking keeps the low byte, so 0x801A is handled as 0x1A = 26, CSIDL_APPDATA.
  switch (AFolder & 0xFF) { // the high byte holds the shell's flags
  case CSIDL_DESKTOP:
  case CSIDL_DESKTOPDIRECTORY: return SP::writableLocation(SP::DesktopLocation);
  case CSIDL_PERSONAL: return SP::writableLocation(SP::DocumentsLocation);
  case CSIDL_MYMUSIC: return SP::writableLocation(SP::MusicLocation);
  case CSIDL_MYVIDEO: return SP::writableLocation(SP::MoviesLocation);
  case CSIDL_MYPICTURES: return SP::writableLocation(SP::PicturesLocation);
  case CSIDL_FONTS: return SP::writableLocation(SP::FontsLocation);
  // The Generic locations carry no application name, so callers get the common parent folder, as
  // they would from the Windows shell.
  case CSIDL_APPDATA: return SP::writableLocation(SP::GenericConfigLocation);
  case CSIDL_LOCAL_APPDATA: return SP::writableLocation(SP::GenericDataLocation);
  case CSIDL_INTERNET_CACHE: return SP::writableLocation(SP::GenericCacheLocation);
  case CSIDL_COMMON_APPDATA: {
    // the data folders shared by every user come after the user's own one
    const QStringList all = SP::standardLocations(SP::GenericDataLocation);
    // Only the first shared folder is returned; with no shared folder in the list the result is
    // empty.
    return all.size() > 1 ? all[1] : QString();
  }
  case CSIDL_PROFILE: return SP::writableLocation(SP::HomeLocation);
  default: return {};
  }
}

namespace {

// Brings the accepted spellings to one file name and looks up its type: "pdf" and ".pdf" become
// "x.pdf", "a.pdf" becomes "x.a.pdf". Blank text gives an invalid type, which the callers have to
// test for.
QMimeType mimeOfKind(const QString &AExtension)
{
  static const QMimeDatabase db;
  const QString kind = AExtension.trimmed();
  if (kind == QStringLiteral("."))
    return db.mimeTypeForName(QStringLiteral("inode/directory"));
  if (kind.isEmpty())
    return {};
  const QString name = kind.startsWith(u'.') ? QStringLiteral("x") + kind : QStringLiteral("x.") + kind;
  // MatchExtension decides by the name alone, so the made-up file need not exist.
  return db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}

// Guards the list behind iconNames(); hold it for as long as the returned reference is in use.
QMutex iconLock;
QStringList &iconNames()
{
  static QStringList names;
  return names;
}

} // namespace

QString GetFileTypeName(const QString &AExtension)
{
  const QMimeType t = mimeOfKind(AExtension);
  return t.isValid() ? t.comment() : QString();
}

int GetFileSmallIconIndex(const QString &AExtension)
{
  const QMimeType t = mimeOfKind(AExtension);
  if (!t.isValid())
    return -1;
  const QString icon = t.iconName();
  QMutexLocker lock(&iconLock);
  QStringList &names = iconNames();
  // A new icon name goes to the end: the first one seen gets 0, the next different one 1. Entries
  // must never be removed or reordered, since callers keep the numbers.
  qsizetype i = names.indexOf(icon);
  if (i < 0) {
    names.append(icon);
    i = names.size() - 1;
  }
  return int(i);
}

QString GetFileSmallIconName(int AIndex)
{
  QMutexLocker lock(&iconLock);
  // value() returns an empty string for an index outside the list, so the -1 of a failed lookup
  // can be passed straight in.
  return iconNames().value(AIndex);
}

// ---- code pages -------------------------------------------------------------------

namespace {

struct CodePageName
{
  int codePage;
  const char *name;
};

// Windows code-page identifiers with their MIME names, in ascending order.
constexpr CodePageName codePages[] = {
    {37, "IBM037"}, {437, "IBM437"}, {500, "IBM500"}, {708, "ASMO-708"}, {720, "DOS-720"},
    {737, "ibm737"}, {775, "ibm775"}, {850, "ibm850"}, {852, "ibm852"}, {855, "IBM855"},
    {857, "ibm857"}, {858, "IBM00858"}, {860, "IBM860"}, {861, "ibm861"}, {862, "DOS-862"},
    {863, "IBM863"}, {864, "IBM864"}, {865, "IBM865"}, {866, "cp866"}, {869, "ibm869"},
    {870, "IBM870"}, {874, "windows-874"}, {875, "cp875"}, {932, "shift_jis"}, {936, "gb2312"},
    {949, "ks_c_5601-1987"}, {950, "big5"}, {1026, "IBM1026"}, {1047, "IBM01047"}, {1140, "IBM01140"},
    {1141, "IBM01141"}, {1142, "IBM01142"}, {1143, "IBM01143"}, {1144, "IBM01144"}, {1145, "IBM01145"},
    {1146, "IBM01146"}, {1147, "IBM01147"}, {1148, "IBM01148"}, {1149, "IBM01149"}, {1200, "utf-16"},
    {1201, "unicodeFFFE"}, {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "Windows-1252"},
    {1253, "windows-1253"}, {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"},
    {1257, "windows-1257"}, {1258, "windows-1258"}, {1361, "Johab"}, {10000, "macintosh"},
    {10001, "x-mac-japanese"}, {10002, "x-mac-chinesetrad"}, {10003, "x-mac-korean"}, {10004, "x-mac-arabic"},
    {10005, "x-mac-hebrew"}, {10006, "x-mac-greek"}, {10007, "x-mac-cyrillic"}, {10008, "x-mac-chinesesimp"},
    {10010, "x-mac-romanian"}, {10017, "x-mac-ukrainian"}, {10021, "x-mac-thai"}, {10029, "x-mac-ce"},
    {10079, "x-mac-icelandic"}, {10081, "x-mac-turkish"}, {10082, "x-mac-croatian"}, {12000, "utf-32"},
    {12001, "utf-32BE"}, {20000, "x-Chinese_CNS"}, {20001, "x-cp20001"}, {20002, "x_Chinese-Eten"},
    {20003, "x-cp20003"}, {20004, "x-cp20004"}, {20005, "x-cp20005"}, {20105, "x-IA5"},
    {20106, "x-IA5-German"}, {20107, "x-IA5-Swedish"}, {20108, "x-IA5-Norwegian"}, {20127, "us-ascii"},
    {20261, "x-cp20261"}, {20269, "x-cp20269"}, {20273, "IBM273"}, {20277, "IBM277"}, {20278, "IBM278"},
    {20280, "IBM280"}, {20284, "IBM284"}, {20285, "IBM285"}, {20290, "IBM290"}, {20297, "IBM297"},
    {20420, "IBM420"}, {20423, "IBM423"}, {20424, "IBM424"}, {20833, "x-EBCDIC-KoreanExtended"},
    {20838, "IBM-Thai"}, {20866, "koi8-r"}, {20871, "IBM871"}, {20880, "IBM880"}, {20905, "IBM905"},
    {20924, "IBM00924"}, {20932, "EUC-JP"}, {20936, "x-cp20936"}, {20949, "x-cp20949"}, {21025, "cp1025"},
    {21866, "koi8-u"}, {28591, "iso-8859-1"}, {28592, "iso-8859-2"}, {28593, "iso-8859-3"},
    {28594, "iso-8859-4"}, {28595, "iso-8859-5"}, {28596, "iso-8859-6"}, {28597, "iso-8859-7"},
    {28598, "iso-8859-8"}, {28599, "iso-8859-9"}, {28603, "iso-8859-13"}, {28605, "iso-8859-15"},
    {29001, "x-Europa"}, {38598, "iso-8859-8-i"}, {50220, "iso-2022-jp"}, {50221, "csISO2022JP"},
    {50222, "iso-2022-jp"}, {50225, "iso-2022-kr"}, {50227, "x-cp50227"}, {51932, "euc-jp"},
    {51936, "EUC-CN"}, {51949, "euc-kr"}, {52936, "hz-gb-2312"}, {54936, "GB18030"}, {57002, "x-iscii-de"},
    {57003, "x-iscii-be"}, {57004, "x-iscii-ta"}, {57005, "x-iscii-te"}, {57006, "x-iscii-as"},
    {57007, "x-iscii-or"}, {57008, "x-iscii-ka"}, {57009, "x-iscii-ma"}, {57010, "x-iscii-gu"},
    {57011, "x-iscii-pa"}, {65000, "utf-7"}, {65001, "utf-8"},
};

} // namespace

QString CodePageToCharsetName(int ACodePage)
{
  const auto *end = std::end(codePages);
  // The binary search relies on the ascending order of the table; a row added out of place could
  // be missed. It stops at the first entry not below the number asked for, so 1259 lands on 1361
  // and the equality test sends it to the fallback.
  const auto *it = std::lower_bound(std::begin(codePages), end, ACodePage,
                                    [](const CodePageName &e, int cp) { return e.codePage < cp; });
  if (it != end && it->codePage == ACodePage)
    return QString::fromLatin1(it->name);
  return QStringLiteral("iso-8859-2");
}

int CodePageTableSize()
{
  return int(std::size(codePages));
}

int GetAnsiCodePage()
{
  return AnsiCodePage;
}

// ---- byte sizes -------------------------------------------------------------------

namespace {

// At most two decimals, trailing zeros dropped, no grouping.
QString twoDecimals(double v)
{
  // The fixed format with two decimals guarantees a point, so the loop below cannot eat zeros of
  // the whole part: "10.00" becomes "10." and then "10".
  QString s = QString::number(v, 'f', 2);
  while (s.endsWith(u'0'))
    s.chop(1);
  if (s.endsWith(u'.'))
    s.chop(1);
  // The separator is exchanged last because the trimming above looks for '.'.
  s.replace(u'.', FormatSettings().DecimalSeparator);
  return s;
}

QString grouped(uint64_t n)
{
  QString digits = QString::number(n);
  const QChar sep = FormatSettings().ThousandSeparator;
  // Inserts from the right so that positions still to come stay valid: 1234567 gets separators at
  // 4 and then 1. The test i > 0 keeps a three-digit number from starting with a separator.
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
    digits.insert(i, sep);
  return digits;
}

} // namespace

QString FormatByteSize(bool AShortForm, uint64_t AByteCount)
{
  constexpr uint64_t KB = 1024, MB = KB * 1024, GB = MB * 1024;
  QString text;
  // The comparisons are strict, so an exact limit stays in the smaller unit: 1048576 gives "1024
  // KB", and 1024 is still shown in bytes.
  if (AByteCount > GB)
    text = twoDecimals(double(AByteCount) / double(GB)) + QStringLiteral(" GB");
  else if (AByteCount > MB)
    text = twoDecimals(double(AByteCount) / double(MB)) + QStringLiteral(" MB");
  else if (AByteCount > KB)
    text = twoDecimals(double(AByteCount) / double(KB)) + QStringLiteral(" KB");
  else
    return grouped(AByteCount) + QStringLiteral(" bytes");
  // Counts up to 1024 have already returned above, so AShortForm makes no difference for them.
  if (AShortForm)
    return text;
  return QStringLiteral("%1  (%2)").arg(AByteCount).arg(text);
}

} // namespace zef
