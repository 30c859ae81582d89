/*
 * Gives the version texts of the running executable and leaves them empty for another file.
 * Setting a file name stores its absolute path and reads at once: the old texts are cleared, then
 * filled from the build's version number and the application texts if the path leads to the
 * running program. The getters therefore reflect the last name set, and the constructor starts
 * with the program itself.
 */
#include "zefversioninfo.h"

#include "zefcommonapp.h"
#include "zef/common/zefversion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr uint16_t kHungarian = 0x040E;
constexpr uint16_t kCodePage1250 = 1250;

} // namespace

TzefVersionInfo::TzefVersionInfo()
{
  SetFileName(ApplicationFilePath());
}

QString TzefVersionInfo::ApplicationFilePath()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationFilePath();
  // Without an application object the kernel still knows our own executable.
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void TzefVersionInfo::SetFileName(const QString &AFileName)
{
  FFileName = AFileName.isEmpty() ? QString() : QFileInfo(AFileName).absoluteFilePath();
  Read();
}

void TzefVersionInfo::Clear()
{
  FLanguage = 0;
  FCodePage = 0;
  FHasTranslation = false;
  for (QString *s : {&FCompanyName, &FFileDescription, &FFileVersion, &FInternalName, &FLegalCopyright,
                     &FLegalTradeMarks, &FOriginalFileName, &FProductName, &FProductVersion, &FComments})
    s->clear();
}

void TzefVersionInfo::Read()
{
  Clear();
  const QString self = QFileInfo(ApplicationFilePath()).canonicalFilePath();
  const QString asked = QFileInfo(FFileName).canonicalFilePath();
  // The canonical path is empty for a file that does not exist, so a missing file ends here with
  // empty texts. Symbolic links are resolved on both sides, so a link to the program counts as the
  // program.
  if (asked.isEmpty() || asked != self)
    return;
  // The running program: its texts as the build set them, Hungarian with code page 1250.
  FHasTranslation = true;
  FLanguage = kHungarian;
  FCodePage = kCodePage1250;
  const QString version = zef::VersionToString(zef::ProgramVersionNumber());
  FCompanyName = zef::common::app::GetAppDeveloperName();
  FFileDescription = zef::common::app::GetAppTitle();
  FFileVersion = version;
  FProductVersion = version;
  FInternalName = QFileInfo(self).completeBaseName();
  FOriginalFileName = QFileInfo(self).fileName();
  FProductName = zef::common::app::GetAppTitle();
  FLegalCopyright = zef::common::app::GetAppCopyright();
}

QString TzefVersionInfo::LanguageCodePage() const
{
  if (!FHasTranslation)
    return QStringLiteral("00000000");
  // Two groups of four hexadecimal digits, padded with zeros: 0x040E and 1250 (0x4E2) give
  // "040E04E2".
  return QStringLiteral("%1%2")
      .arg(FLanguage, 4, 16, QLatin1Char('0'))
      .arg(FCodePage, 4, 16, QLatin1Char('0'))
      .toUpper();
}

QString TzefVersionInfo::LanguageStr(uint16_t ALanguage)
{
  // The identifiers the program meets: the primary language in the low ten bits.
  QLocale::Language lang = QLocale::AnyLanguage;
  // The mask drops the regional part, so 0x0407 and 0x0C07 both come down to 0x07, German.
  switch (ALanguage & 0x3FF) {
  case 0x0E: lang = QLocale::Hungarian; break;
  case 0x09: lang = QLocale::English; break;
  case 0x07: lang = QLocale::German; break;
  case 0x0C: lang = QLocale::French; break;
  case 0x10: lang = QLocale::Italian; break;
  case 0x1B: lang = QLocale::Slovak; break;
  case 0x05: lang = QLocale::Czech; break;
  case 0x15: lang = QLocale::Polish; break;
  case 0x18: lang = QLocale::Romanian; break;
  default: return QString();
  }
  return QLocale::languageToString(lang).left(512);
}

QString GetAppFileVersion()
{
  // The constructor has already read the running program's texts, so nothing else needs calling
  // first.
  TzefVersionInfo info;
  return info.FileVersion();
}
