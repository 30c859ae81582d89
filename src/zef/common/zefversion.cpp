/*
 * Turns version text into four 16-bit parts and back, and orders two versions part by part. Both
 * comparisons go through ParseVersion, so text it rejects raises instead of comparing as smaller.
 */
#include "zefversion.h"

#include "sysutils.h"

#include <QStringList>

namespace zef {

TzefVersion ParseVersion(const QString &Text)
{
  TzefVersion v;
  const QStringList parts = Text.split(u'.');
  if (parts.size() > 4)
    ZEF_RAISE(EZEFVersionException, QStringLiteral("Too many version tag!"));
  // The table maps position to part: "2.5" sets Major and Minor and leaves the rest 0.
  uint16_t *fields[4] = {&v.Major, &v.Minor, &v.Release, &v.Build};
  for (qsizetype i = 0; i < parts.size(); ++i)
    *fields[i] = static_cast<uint16_t>(StrToInt(parts[i]));
  return v;
}

int CompareVersion(const TzefVersion &Version, const QString &Text)
{
  const TzefVersion other = ParseVersion(Text);
  const uint16_t a[4] = {Version.Major, Version.Minor, Version.Release, Version.Build};
  const uint16_t b[4] = {other.Major, other.Minor, other.Release, other.Build};
  // The first differing part decides, as a number: 2.5 against "2.10" gives 2, because 5 is below
  // 10.
  for (int i = 0; i < 4; ++i) {
    if (a[i] > b[i])
      return 1;
    if (a[i] < b[i])
      return 2;
  }
  return 0;
}

int CompareVersions(const QString &Text1, const QString &Text2)
{
  return CompareVersion(ParseVersion(Text1), Text2);
}

QString VersionToString(const TzefVersion &Version)
{
  return QStringLiteral("%1.%2.%3.%4").arg(Version.Major).arg(Version.Minor).arg(Version.Release).arg(Version.Build);
}

TzefVersion ProgramVersionNumber()
{
  return TzefVersion(ORVENA_VERSION_MAJOR, ORVENA_VERSION_MINOR, ORVENA_VERSION_PATCH, 0);
}

} // namespace zef
