#pragma once

#include "currency.h"
#include "datetime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

namespace zef {

// Type codes of the tagged value (the OLE numbering the stored data relies on).
enum VarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varDispatch = 0x0009,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varUnknown = 0x000D,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varStrArg = 0x0048,
  varUStrArg = 0x004A,
  varString = 0x0100,  // 8-bit string
  varAny = 0x0101,
  varUString = 0x0102, // Unicode string
  // Custom kinds (first custom code 0x010F onwards).
  varFMTBcd = 0x0110,          // exact decimal, kept as its text ("-123.4500")
  varSQLTimeStamp = 0x0111,    // date-time of a SQL time stamp
  varSQLTimeStampOffset = 0x0112,
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
  varByRef = 0x4000,
  varBytes = varArray | varByte, // a byte array (BLOB contents)
};

// The dynamic value in which fields, SQL results and parameters travel. Empty (never
// assigned) and Null (a database NULL) are distinct. Conversions follow the run-time
// rules: a Boolean True is the number -1, Null converts to text as the empty text and
// raises EVariantTypeCastError when converted to a number.
class Variant
{
public:
  Variant() = default; // Empty
  Variant(const Variant &) = default;
  Variant(Variant &&) noexcept = default;
  Variant &operator=(const Variant &) = default;
  Variant &operator=(Variant &&) noexcept = default;

  Variant(bool v);
  Variant(int16_t v);
  Variant(int32_t v);
  Variant(int64_t v);
  Variant(uint8_t v);
  Variant(uint16_t v);
  Variant(uint32_t v);
  Variant(uint64_t v);
  Variant(int8_t v);
  Variant(long long v) : Variant(static_cast<int64_t>(v)) {}
  Variant(unsigned long long v) : Variant(static_cast<uint64_t>(v)) {}
  Variant(float v);
  Variant(double v);
  Variant(Currency v);
  Variant(TDateTime v);
  Variant(const QString &v);
  Variant(QString &&v) noexcept : FType(varUString), FString(std::move(v)) {}
  Variant(const char16_t *v) : Variant(QString::fromUtf16(v)) {}
  Variant(const char *v) : Variant(QString::fromUtf8(v)) {}
  Variant(const QByteArray &bytes); // byte array
  Variant(const QList<Variant> &items); // variant array

  static Variant Null();
  // A value of an explicit type code: an 8-bit string, an OLE string, a decimal, a
  // SQL time stamp, or an integer of a given width.
  static Variant FromString(const QString &v, uint16_t type);
  static Variant FromFMTBcd(const QString &decimalText);
  static Variant FromSQLTimeStamp(TDateTime v);
  static Variant FromInteger(int64_t v, uint16_t type);
  static Variant FromDouble(double v, uint16_t type); // varSingle, varDouble or varDate
  static Variant VarArrayOf(const QList<Variant> &items) { return Variant(items); }

  uint16_t Type() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }
  bool IsArray() const { return (FType & varArray) != 0; }
  bool IsBytes() const { return FType == varBytes; }

  // Classification by type code.
  // (Inline: they are asked for every value bound, stored and compared.)
  static bool IsOrdinalType(uint16_t t) // integers of every width and Boolean
  {
    switch (t) {
    case varSmallint: case varInteger: case varBoolean: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
    }
  }
  static bool IsFloatType(uint16_t t) { return t == varSingle || t == varDouble || t == varCurrency; }
  static bool IsNumericType(uint16_t t) { return IsOrdinalType(t) || IsFloatType(t); }
  static bool IsStrType(uint16_t t) { return t == varOleStr || t == varString || t == varUString; } // OleStr, String, UString
  bool IsOrdinal() const { return IsOrdinalType(FType); }
  bool IsFloat() const { return IsFloatType(FType); }
  bool IsNumeric() const { return IsNumericType(FType); }
  bool IsStr() const { return IsStrType(FType); }

  // Run-time conversions. Text conversions use the global format settings.
  QString AsString() const;       // Null and Empty give ""; raises for arrays
  int64_t AsInt64() const;        // EVariantTypeCastError / EVariantOverflowError
  int32_t AsInteger() const;
  uint64_t AsUInt64() const;
  long double AsExtended() const; // EVariantTypeCastError
  double AsDouble() const { return static_cast<double>(AsExtended()); }
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  QByteArray AsBytes() const;     // a byte array as is, a text as UTF-8
  // Converted to another type code (VarAsType); EVariantTypeCastError when impossible.
  Variant AsType(uint16_t type) const;

  // The raw alternatives, valid for the matching type only.
  const QList<Variant> &ArrayItems() const;
  int ArrayCount() const { return IsArray() && !IsBytes() ? int(ArrayItems().size()) : 0; }
  const Variant &operator[](int index) const { return ArrayItems().at(index); }
  QString FMTBcdText() const { return FType == varFMTBcd ? FString : QString(); }
  // The payload as held: the integer of every integer type but UInt64 and the raw units of
  // money; the floating value of Double and of the dates. (For code that has checked the
  // type already and reads many values: the row store.)
  int64_t IntegerPayload() const { return FInt; }
  double DoublePayload() const { return FDouble; }
  // The text of a text value (OleStr, String, UString) or of a decimal, read in place;
  // empty for any other type.
  QStringView TextView() const
  {
    return FType == varUString || FType == varString || FType == varOleStr || FType == varFMTBcd ? QStringView(FString)
                                                                                                  : QStringView();
  }

  // The run-time comparison: Null equals Null, Null never equals a value, numbers
  // compare numerically, a text against a number is read as a number (EVariantTypeCastError
  // when it is none), texts compare exactly.
  static int Compare(const Variant &a, const Variant &b); // <0, 0, >0; raises for incomparable
  static bool Equal(const Variant &a, const Variant &b);  // raises for incomparable
  // Both Empty, both Null, or equal values.
  static bool SameValue(const Variant &a, const Variant &b);

  // Exact identity of type and content (for tests and containers).
  bool IdenticalTo(const Variant &o) const;

  // The type's name as the run-time names it ("Integer", "UnicodeString", ...).
  static QString TypeName(uint16_t type);

private:
  uint16_t FType = varEmpty;
  union {
    int64_t FInt = 0;
    uint64_t FUInt;
    double FDouble;
    float FSingle;
    bool FBool;
  };
  QString FString;
  QByteArray FBytes;
  std::shared_ptr<QList<Variant>> FArray;

  [[noreturn]] void raiseCast(uint16_t target) const;
};

// VarToStr: the text of a value, "" for Null.
inline QString VarToStr(const Variant &v) { return v.AsString(); }
inline bool VarIsNull(const Variant &v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant &v) { return v.IsEmpty(); }

} // namespace zef
