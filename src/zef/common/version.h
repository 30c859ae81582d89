#pragma once

#include <QString>

namespace zef {

// The program's version as set in the build ("0.1.0").
QString ProgramVersion();
// The year the program was built: the cap wherever a year is limited to "the program's year".
int BuildYear();

} // namespace zef
