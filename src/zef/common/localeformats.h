#pragma once

#include "datetime.h"

#include <cstdint>

namespace zef {

// Puts the fixed Hungarian parts into the process-wide format settings: short date
// "yyyy.mm.dd.", date separator ".", the no-break space between thousands and the
// decimal comma. Call it again after anything that changed the global settings.
void SetHungarianFormatSettings();

// The whole-day part of a day number (days since 1899-12-30) as a 16-bit number: 0 when
// it is 0 or above 65535; a negative day gives its low 16 bits.
uint16_t DateToDayNumber(TDateTime AValue);

// The start-up refresh: the process-wide settings become the Hungarian locale's and the
// fixed Hungarian parts are applied; Qt's default locale becomes Hungarian too, so Qt's
// own editors show the same formats. The workstation's locale is not read: the program
// shows Hungarian formats whatever it is, and nothing refreshes the settings later.
// It runs by itself when the application object is created; running it again is harmless.
void InitializeLocaleFormats();

} // namespace zef
