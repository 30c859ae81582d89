#pragma once

#include "currency.h"
#include "datetime.h"
#include "variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zef {

// The questions every module asks of a dynamic value (null? empty? a number?) and its
// typed conversions with a fall-back value. The To... conversions never raise: a value
// that does not convert gives the default the caller passed.
class TVariantHelper
{
public:
  using TStrArray = QStringList;

  // Process-wide switches; written only at start-up and shutdown, read without a lock.
  // When AllowEmptyString is false, HasValue counts an empty text as no value.
  static inline bool AllowEmptyString = false;
  // Words that ToBoolean reads as True / False (compared without regard to case).
  static inline TStrArray TrueStrings;
  static inline TStrArray FalseStrings;

  TVariantHelper() = delete;

  static bool IsNull(const Variant &AValue) { return AValue.IsNull(); }
  static bool IsEmpty(const Variant &AValue) { return AValue.IsEmpty(); }
  static bool IsArray(const Variant &AValue) { return AValue.IsArray(); }
  static bool IsString(const Variant &AValue) { return AValue.IsStr(); }
  // Numeric type, or a text that reads as a 64-bit whole number.
  static bool IsNumeric(const Variant &AValue);
  // Empty or Null; with AStrict false also an empty text.
  static bool IsNullOrEmpty(const Variant &AValue, bool AStrict = false);
  // Neither Null nor Empty, and (unless AllowEmptyString) not an empty text.
  static bool HasValue(const Variant &AValue);

  // The value comparison; incomparable types give false instead of an error.
  static bool Equals(const Variant &AValue, const Variant &AOther);
  // Two Nulls (or two Empties) are the same; Null and a value are not.
  static bool SameValue(const Variant &AValue, const Variant &AOther);
  static Variant NullIf(const Variant &AValue, const Variant &AOther);
  static Variant IfNull(const Variant &AValue, const Variant &AReplace);
  static Variant IfNullOrEmpty(const Variant &AValue, const Variant &AReplace, bool AStrict = false);
  static void SetNull(Variant &AValue) { AValue = Variant::Null(); }
  static uint16_t VarGetType(const Variant &AValue) { return AValue.Type(); }

  static QString ToString(const Variant &AValue, const QString &ADefault = QString());
  static int32_t ToInteger(const Variant &AValue, int32_t ADefault = 0);
  static int64_t ToInt64(const Variant &AValue, int64_t ADefault = 0);
  // 0 unless IsNumeric; raises EVariantOverflowError for a number outside 32 bits.
  static int32_t AsInteger(const Variant &AValue);
  static long double ToFloat(const Variant &AValue, long double ADefault = 0);
  static Currency ToCurrency(const Variant &AValue, Currency ADefault = Currency());
  static TDateTime ToDateTime(const Variant &AValue, TDateTime ADefault = TDateTime());
  static bool ToBoolean(const Variant &AValue, bool ADefault = false);
};

// Type codes of the SQL time-stamp kinds, for the readers that must recognise them.
inline constexpr uint16_t SQLTimeStampVariantType = varSQLTimeStamp;
inline constexpr uint16_t SQLTimeStampOffsetVariantType = varSQLTimeStampOffset;

// Null for the empty text, else a Unicode-string value.
Variant StrToVariant(const QString &AText);
// "String" 256, "UnicodeString" 258, "Any" 257, the run-time type names 0..21 by their
// position; 0xFFFF (-1 as a 16-bit code) for an unknown name. Case does not matter.
uint16_t VarTypeFromName(const QString &AName);
// The 8-bit and Unicode string codes and their by-reference argument forms (not OleStr).
bool IsStringVarType(uint16_t AType);

} // namespace zef
