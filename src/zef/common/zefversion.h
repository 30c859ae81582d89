#pragma once

#include "zefexception.h"

#include <QString>
#include <cstdint>

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFVersionException, EZEFException)

// A four-part version number such as 2.5.13.0; each part keeps its low 16 bits.
struct TzefVersion
{
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;

  TzefVersion() = default;
  TzefVersion(uint16_t AMajor, uint16_t AMinor, uint16_t ARelease, uint16_t ABuild)
      : Major(AMajor), Minor(AMinor), Release(ARelease), Build(ABuild) {}
  friend bool operator==(const TzefVersion &, const TzefVersion &) = default;
};

// Up to four numbers separated by "."; missing parts are 0. More than four parts raise
// EZEFVersionException "Too many version tag!", a part that is no integer EConvertError.
TzefVersion ParseVersion(const QString &Text);
// 0 when equal, 1 when Version is greater than the parsed Text, 2 when it is smaller.
int CompareVersion(const TzefVersion &Version, const QString &Text);
int CompareVersions(const QString &Text1, const QString &Text2);
QString VersionToString(const TzefVersion &Version); // always four parts

// The running program's version, from the build's project version (build part 0).
TzefVersion ProgramVersionNumber();

} // namespace zef
