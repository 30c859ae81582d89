#pragma once
// The one rounding routine of the program. It works on the binary value in 80-bit
// extended precision with no tolerance, so a decimal half that binary cannot hold (1.005)
// rounds by where its binary value falls; database procedures that round are checked
// against it.
#include "zef/common/currency.h"

#include <cstdint>

// Tie modes of Kerekit: a half goes away from zero (1), to even (2), to odd (3); any other
// mode rounds a half towards zero.
enum TKerekitMode : uint8_t { kmHalfDown = 0, kmHalfUp = 1, kmHalfEven = 2, kmHalfOdd = 3 };

// ADecimals below 0 round to tens, hundreds, ...
long double Kerekit(int ADecimals, uint8_t AMode, long double AValue);
// Kerekit(0, 1, AValue) as a whole number.
int64_t KerekitInt(long double AValue);
// A four-decimal amount rounded through Kerekit (divided into extended and back).
zef::Currency KerekitCurrency(int ADecimals, uint8_t AMode, zef::Currency AValue);
