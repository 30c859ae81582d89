#pragma once

// Value converters: turn a dynamic value into a value of another type, with an optional
// parameter (a format pattern, format settings). A factory finds the converter for a
// pair of types by exact type first, then by type kind.

#include "nullable.h"
#include "rtti.h"
#include "sysutils.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace zef {

const TTypeInfo *ZefTypeInfo(TFormatSettings *);

using TTypeKinds = std::vector<TTypeKind>;
TTypeKinds TextKinds();    // tkString, tkLString, tkWString, tkUString
TTypeKinds IntegerKinds(); // tkInteger, tkInt64

class IValueConverter
{
public:
  virtual ~IValueConverter() = default;
  virtual TValue Convert(const TValue &value, const TTypeInfo *target) = 0;
  virtual TValue Convert(const TValue &value, const TTypeInfo *target, const TValue &parameter) = 0;
  virtual bool TryConvert(const TValue &value, const TTypeInfo *target, TValue &result) = 0;
  virtual bool TryConvert(const TValue &value, const TTypeInfo *target, TValue &result, const TValue &parameter) = 0;
};
using IValueConverterPtr = std::shared_ptr<IValueConverter>;

// Base of the converters: every operation goes through ConvertCore; TryConvert turns any
// error of it into False (the result is then left empty).
class TValueConverter : public IValueConverter
{
public:
  TValue Convert(const TValue &value, const TTypeInfo *target) override;
  TValue Convert(const TValue &value, const TTypeInfo *target, const TValue &parameter) override;
  bool TryConvert(const TValue &value, const TTypeInfo *target, TValue &result) override;
  bool TryConvert(const TValue &value, const TTypeInfo *target, TValue &result, const TValue &parameter) override;

  // The process-wide default converter (lives for the whole run).
  static IValueConverter &Default();

protected:
  virtual TValue ConvertCore(const TValue &value, const TTypeInfo *target, const TValue &parameter) = 0;
  [[noreturn]] static void RaiseTrying(const TValue &value, const TTypeInfo *target);
};

// The registry: four dictionaries (type-type, type-kind, kind-type, kind-kind), each
// with its own lock. Each Register call creates one converter and stores it under every
// resulting key; an existing entry for a key is replaced.
class TValueConverterFactory
{
public:
  static void RegisterInstance(const TTypeKinds &sources, const TTypeInfo *target, IValueConverterPtr c);
  static void RegisterInstance(const TTypeInfo *source, const TTypeKinds &targets, IValueConverterPtr c);
  static void RegisterInstance(const TTypeInfo *source, const TTypeInfo *target, IValueConverterPtr c);
  static void RegisterInstance(const TTypeKinds &sources, const TTypeKinds &targets, IValueConverterPtr c);

  template <class C, class S, class T>
  static void Register(const S &source, const T &target)
  {
    RegisterInstance(source, target, std::make_shared<C>());
  }

  static IValueConverterPtr FindConverter(const TTypeInfo *source, const TTypeInfo *target);
};

// Reads a date-time by a format of the tokens YYYY, YY, MM, DD, HH, NN, SS, ZZZ.
bool TryStrToDateTimeByFormat(const QString &text, const QString &format, TDateTime &value);
TDateTime StrToDateTimeByFormat(const QString &text, const QString &format);

// Float text by a format pattern ("0.00", "#,##0.###", "0.0E+00" not supported):
// '0' a digit always shown, '#' a digit when significant, '.' the decimal separator,
// ',' anywhere before it turns on thousands separators; other characters as they are.
QString FormatFloat(const QString &pattern, long double value, const TFormatSettings &fs = FormatSettings());

// The colour texts: the name when the colour has one ("clRed"), else "$00BBGGRR".
QString ColorToString(TColor color);
bool TryStringToColor(const QString &text, TColor &color);

} // namespace zef
