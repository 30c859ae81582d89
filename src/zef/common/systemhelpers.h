#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace zef {

// Questions about the machine, the user, processes, files and code pages, in their Linux
// form. Routines named after Windows keep their names, since the callers use them.

// The Windows version kind of a set of version facts (0 unknown, 1 95, 2 98, 3 98 SE,
// 4 NT 4, 5 ME, 6 2000, 7 XP, 8 Vista, 9 7, 10 8, 11 8.1, 12 10 and later).
enum class TWindowsPlatform { wp9x, wpNT, wpOther };
int ClassifyWindowsVersion(TWindowsPlatform APlatform, int AMajor, int AMinor, const QString &AServicePack,
                           bool AWorkstation);
// On Linux the answer is 12: callers that pick a dialog or feature by the Windows version
// take the path meant for current systems.
int GetWindowsVersionKind();

// Ends (SIGKILL) every process of this user's reach whose program file name, without
// folder, equals `AName` ignoring case; this process itself is spared. True when every
// match ended (also when there is none), false at the first that could not be ended.
bool KillProcessByName(const QString &AName);

// Creates an empty file with a unique name made from the first three characters of the
// prefix in the temporary folder and returns its full name; raises Exception on failure.
QString CreateTempFileName(const QString &APrefix);

QString GetComputerName();      // the host name; empty on failure
QString GetWindowsUserName();   // the logged-on user's login name; empty on failure

// Shell folder numbers the program uses.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_MYMUSIC = 13;
constexpr int CSIDL_MYVIDEO = 14;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_FONTS = 20;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_INTERNET_CACHE = 32;
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_WINDOWS = 36;
constexpr int CSIDL_SYSTEM = 37;
constexpr int CSIDL_MYPICTURES = 39;
constexpr int CSIDL_PROFILE = 40;
// The folder for a shell folder number, through QStandardPaths; not created. Empty for a
// number without a Linux counterpart (the Windows and system folders among them).
QString GetSpecialFolderPath(QObject *AOwner, int AFolder);

// Folder-browser flags as the callers pass them. A folder chooser shows file-system folders
// in the current style anyway; only BIF_NONEWFOLDERBUTTON changes it (no new folders).
constexpr unsigned BIF_RETURNONLYFSDIRS = 0x0001;
constexpr unsigned BIF_NEWDIALOGSTYLE = 0x0040;
constexpr unsigned BIF_NONEWFOLDERBUTTON = 0x0200;
// The folder chooser over the active window, titled ATitle and opened on AStartFolder
// (trimmed, without a trailing separator); the chosen folder, or empty when cancelled.
QString BrowseForFolder(const QString &ATitle, unsigned AFlags, const QString &AStartFolder);

// The type name of files of a kind ("pdf", ".pdf" or "a.pdf"), from the MIME database in
// the user interface's language; "." stands for a folder.
QString GetFileTypeName(const QString &AExtension);
// A small number standing for the kind's icon: kinds sharing an icon share the number,
// which stays the same for the life of the process; -1 when the kind is unknown.
int GetFileSmallIconIndex(const QString &AExtension);
// The freedesktop icon name behind a number of GetFileSmallIconIndex; empty when unknown.
QString GetFileSmallIconName(int AIndex);

// The MIME charset name of a Windows code page; "iso-8859-2" when not in the table.
QString CodePageToCharsetName(int ACodePage);
int CodePageTableSize();
// The program's ANSI code page: 1250 whatever the workstation's locale.
int GetAnsiCodePage();

// The resident memory of this process in bytes; EOSError when it cannot be read.
uint64_t GetProcessWorkingSetSize();

// "1,5 KB", "12 MB", "1 023 bytes"; unless the short form is asked for, counts above 1024
// bytes get the exact count in front: "1536  (1,5 KB)".
QString FormatByteSize(bool AShortForm, uint64_t AByteCount);

} // namespace zef
