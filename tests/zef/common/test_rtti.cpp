// Nullable values, value converters, the generic value conversion and the object factory.
#include "zef/common/nullable.h"
#include "zef/common/rtti.h"
#include "zef/common/rttihelper.h"
#include "zef/common/sysutils.h"
#include "zef/common/type.h"
#include "zef/common/valueconverters.h"
#include "zef/common/encryption/symmetricalgorithm.h"
#include "zef/common/passwordcoder.h"
#include "zef/common/zefenum.h"
#include "zef/common/zeffreenotification.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zef;

namespace rttitest {

// The ordinals run from 0 to 2. The tests below use 3, 5 and -1 as values outside the members.
enum class TTrafficLight { tlRed, tlAmber, tlGreen };
// The names are listed by hand in the order of the members, as an ordinal is turned into a name by
// its place. The unit name given here qualifies the type name.
ZEF_DECLARE_ENUM(TTrafficLight)
ZEF_DEFINE_ENUM(TTrafficLight, "rttitest", "tlRed", "tlAmber", "tlGreen")

enum class TFontStyle { fsBold, fsItalic, fsUnderline };
// Base type of the set TFontStyles, whose text form is a bracketed list of these member names.
ZEF_DECLARE_ENUM(TFontStyle)
ZEF_DEFINE_ENUM(TFontStyle, "rttitest", "fsBold", "fsItalic", "fsUnderline")
ZEF_DECLARE_SET(TFontStyles, TFontStyle)
ZEF_DEFINE_SET(TFontStyles, TFontStyle, "rttitest")

class TShape : public TObject
{
  ZEF_RTTI_CLASS(TShape, TObject)
public:
  // The conversion of an object to a string ends here, so "shape:4" shows that the object's own
  // text was used.
  QString ToString() const override { return QStringLiteral("shape:%1").arg(FSides); }
  // Read by TShapeToIntegerConverter and registered as a field below; the two see the same member.
  int32_t FSides = 0;
};
ZEF_RTTI_DEFINE_CLASS(TShape, "rttitest")
{
  // Registers the member under its name, so that reflective code can reach it through the type
  // info.
  b.Field(QStringLiteral("FSides"), &Self::FSides);
}

// Adds nothing to TShape. It serves to show that a converter registered for the ancestor is found
// for a descendant.
class TSquare : public TShape
{
  ZEF_RTTI_CLASS(TSquare, TShape)
};
ZEF_RTTI_DEFINE_CLASS(TSquare, "rttitest") {}

// Only constructors with parameters.
class TPoint : public TObject
{
  // With no constructor without parameters, creating it without arguments must fail.
  ZEF_RTTI_CLASS(TPoint, TObject)
public:
  // FArgs records which constructor ran, so the factory test can tell which one was chosen.
  explicit TPoint(int32_t x) : FX(x), FArgs(1) {}
  TPoint(int32_t x, int32_t y) : FX(x), FY(y), FArgs(2) {}
  int32_t FX = 0, FY = 0, FArgs = 0;
};
ZEF_RTTI_DEFINE_CLASS(TPoint, "rttitest")
{
  // The constructor with two parameters is registered first, yet a single argument must still
  // reach the other one: the choice does not simply take the first entry.
  b.Constructor<int32_t, int32_t>();
  b.Constructor<int32_t>();
}

class IPrintable
{
public:
  virtual ~IPrintable() = default;
  virtual QString Print() const = 0;
};
ZEF_DECLARE_INTERFACE(IPrintable)
ZEF_DEFINE_INTERFACE(IPrintable, "rttitest", "{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}", nullptr)

class ILabel
{
public:
  virtual ~ILabel() = default;
};
// The last argument makes IPrintable the parent of ILabel in the type info. The C++ class ILabel
// does not derive from IPrintable, so the relation exists in the type info alone.
ZEF_DECLARE_INTERFACE(ILabel)
ZEF_DEFINE_INTERFACE(ILabel, "rttitest", "{11111111-2222-3333-4444-555555555555}", ZefTypeInfo(static_cast<IPrintable *>(nullptr)))

class TInvoiceText : public TObject, public ILabel
{
  ZEF_RTTI_CLASS(TInvoiceText, TObject)
};
ZEF_RTTI_DEFINE_CLASS(TInvoiceText, "rttitest")
{
  // Only ILabel is named; IPrintable is reached through its parent entry.
  b.Implements(TypeInfo<ILabel>());
}

// Used by the factory test alone, so that no other test here has its constructor looked up
// beforehand.
class TCounter : public TObject
{
  ZEF_RTTI_CLASS(TCounter, TObject)
};
ZEF_RTTI_DEFINE_CLASS(TCounter, "rttitest") {}

// A converter registered for the ancestor class only.
class TShapeToIntegerConverter : public TValueConverter
{
protected:
  // Called with an object that must be a TShape or a descendant and not nil, as the cast is
  // unchecked. The parameter value is not used.
  TValue ConvertCore(const TValue &value, const TTypeInfo *target, const TValue &) override
  {
    // The offset of 100 marks the result as coming from this converter: 4 sides give 104.
    return TValue::FromOrdinal(target, 100 + static_cast<TShape *>(value.AsObject())->FSides);
  }
};

} // namespace rttitest

using namespace rttitest;

// ---- Nullable -----------------------------------------------------------------------

TEST(Rtti_Nullable, StateMarkerAndModifiedFlag)
{
  Nullable<int32_t> n;
  EXPECT_TRUE(n.GetIsNull());
  // Reading a null value does not raise; it gives the zero value of the type. Null and a real 0
  // are still unequal.
  EXPECT_EQ(n.GetValue(), 0);
  EXPECT_TRUE(n == Nullable<int32_t>());
  EXPECT_FALSE(n == Nullable<int32_t>(0));

  n.ClearValue();
  EXPECT_FALSE(n.Modified()); // clearing a null one changes nothing
  n.SetValue(5);
  EXPECT_FALSE(n.Modified()); // the first value is no change
  n.SetValue(5);
  EXPECT_TRUE(n.Modified()); // a replacement counts even with the same value

  Nullable<int32_t> d;
  // A default fills the stored value without making it a value: GetValue still gives 0, while
  // RawValue shows the 7.
  d.SetDefault(7);
  EXPECT_TRUE(d.GetIsNull());
  EXPECT_EQ(d.GetValue(), 0);
  EXPECT_EQ(d.RawValue(), 7);
  EXPECT_EQ(d.Default(), 7);
  EXPECT_EQ(d.InitDefault(), QStringLiteral("I"));

  Nullable<int32_t> c(3);
  // Clearing removes the marker only; the old 3 stays in the storage and is hidden by GetValue.
  c.ClearValue();
  EXPECT_EQ(c.RawValue(), 3);
  EXPECT_EQ(c.GetValue(), 0);
  EXPECT_TRUE(c.Modified());

  // Null can be assigned from a TNullRecord, and a plain value can be read without an explicit
  // call.
  const Nullable<int32_t> fromNull = TNullRecord{};
  EXPECT_TRUE(fromNull.GetIsNull());
  const int32_t plain = Nullable<int32_t>(9);
  EXPECT_EQ(plain, 9);
}

TEST(Rtti_Nullable, ArithmeticByValueKind)
{
  // Each value kind has its own set of operators. An operator the kind lacks gives null instead of
  // an error, as with the subtraction of Booleans, the product of strings and the sum of two
  // WideStrings.
  EXPECT_EQ((Nullable<bool>(true) + Nullable<bool>(false)).GetValue(), false);
  EXPECT_FALSE((Nullable<bool>(true) + Nullable<bool>(true)).GetIsNull());
  EXPECT_TRUE((Nullable<bool>(true) - Nullable<bool>(true)).GetIsNull());
  // One null operand makes the whole result null, not "a".
  EXPECT_TRUE((Nullable<QString>(QStringLiteral("a")) + Nullable<QString>()).GetIsNull());
  EXPECT_EQ((Nullable<QString>(QStringLiteral("a")) + QStringLiteral("b")).GetValue(), QStringLiteral("ab"));
  EXPECT_TRUE((Nullable<QString>(QStringLiteral("a")) * Nullable<QString>(QStringLiteral("b"))).GetIsNull());
  // The sum wraps within the type: 300 - 256 = 44.
  EXPECT_EQ((Nullable<uint8_t>(200) + Nullable<uint8_t>(100)).GetValue(), 44);
  // 3000000000 does not fit a signed 32-bit number, so the division must be done unsigned.
  EXPECT_EQ((Nullable<uint32_t>(3000000000u) / Nullable<uint32_t>(2)).GetValue(), 1500000000u);
  // The overflow wraps to the smallest value instead of raising.
  EXPECT_EQ((Nullable<int32_t>(INT32_MAX) + Nullable<int32_t>(1)).GetValue(), INT32_MIN);
  EXPECT_EQ((Nullable<int32_t>(7) / Nullable<int32_t>(2)).GetValue(), 3);
  // The raw number counts ten-thousandths: 15000 is 1.5, and twice that is 3.0000.
  EXPECT_EQ((Nullable<Currency>(Currency::FromRaw(15000)) * Nullable<Currency>(Currency(2))).GetValue().ToString(4),
            QStringLiteral("3.0000"));
  EXPECT_EQ((Nullable<double>(1.0) / Nullable<double>(4.0)).GetValue(), 0.25);
  EXPECT_TRUE((Nullable<WideString>(WideString(QStringLiteral("x"))) + Nullable<WideString>(WideString(QStringLiteral("y")))).GetIsNull());
  EXPECT_THROW(Nullable<int32_t>(1) / Nullable<int32_t>(0), EDivByZero);
}

TEST(Rtti_Nullable, TypeTestsAndReflectiveAccess)
{
  const TTypeInfo *t = Nullable<int32_t>::StaticTypeInfo();
  EXPECT_EQ(t->Name, QStringLiteral("Nullable<Integer>"));
  // An assertion, as the next lines and a later step read the first two fields by index.
  ASSERT_GE(t->Struct->Fields.size(), 2u);
  EXPECT_EQ(t->Struct->Fields[0].Name, QStringLiteral("FValue"));
  EXPECT_EQ(t->Struct->Fields[1].Name, QStringLiteral("FInitValue"));
  EXPECT_TRUE(IsNullableTypeInfo(t));
  EXPECT_TRUE(IsNullableType(t));
  EXPECT_EQ(GetUnderlyingType(t), TypeInfo<int32_t>());
  EXPECT_EQ(GetUnderlyingType(TypeInfo<int32_t>()), nullptr);

  // The name test of the descriptor ignores case; the type-object test does not.
  TTypeInfo lower = *t;
  // The copy changes the name only, so it tells the two tests apart: one goes by the start of the
  // name, ignoring case, the other does not accept this spelling.
  lower.Name = QStringLiteral("nullableThing");
  lower.UnitName = QStringLiteral("x");
  EXPECT_TRUE(IsNullableTypeInfo(&lower));
  EXPECT_FALSE(IsNullableType(&lower));

  // The plain call raises on a type that is not nullable; the Try form answers false.
  EXPECT_THROW(GetNullableValue(TValue::From(int32_t(1))), EZEFRttiException);
  TValue dummy;
  EXPECT_FALSE(TryGetNullableValue(TValue::From(int32_t(1)), dummy));

  // A reflective writer fills FValue and the marker; any non-empty marker is a value
  // for a reflective reader, while the type's own operations want exactly "I".
  TValue v = TValue::From(Nullable<int32_t>());
  SetNullableValue(v, TValue::From(int32_t(42)));
  EXPECT_EQ(v.AsType<Nullable<int32_t>>().GetValue(), 42);
  // Writes a marker other than "I" straight into the field. The value 42 stays in place, so the
  // two readers now disagree about it.
  t->Struct->Fields[1].SetValue(v.GetReferenceToRawData(), TValue::From(QStringLiteral("X")));
  EXPECT_TRUE(v.AsType<Nullable<int32_t>>().GetIsNull());
  EXPECT_EQ(GetNullableValue(v).AsType<int32_t>(), 42);
  // An empty value means null in both directions.
  SetNullableValue(v, TValue());
  EXPECT_TRUE(GetNullableValue(v).IsEmpty());
  // The value must already have the underlying type; a text is not converted on this path.
  EXPECT_THROW(SetNullableValue(v, TValue::From(QStringLiteral("12"))), EInvalidCast);
}

// ---- Converters ---------------------------------------------------------------------

namespace {
// Shortcut to the default converter. The optional parameter carries a format text or whole format
// settings.
TValue convert(const TValue &v, const TTypeInfo *target, const TValue &param = TValue())
{
  return TValueConverter::Default().Convert(v, target, param);
}
} // namespace

TEST(Rtti_Converters, TextAndNumbers)
{
  EXPECT_EQ(convert(TValue::From(QStringLiteral("42")), TypeInfo<uint8_t>()).AsType<uint8_t>(), 42);
  // The text is read as a larger number and then cut to its low byte: 300 - 256 = 44.
  EXPECT_EQ(convert(TValue::From(QStringLiteral("300")), TypeInfo<uint8_t>()).AsType<uint8_t>(), 44);
  EXPECT_THROW(convert(TValue::From(QStringLiteral("abc")), TypeInfo<int32_t>()), EConvertError);
  TValue r;
  // The Try form turns the failure that Convert raises into false.
  EXPECT_FALSE(TValueConverter::Default().TryConvert(TValue::From(QStringLiteral("abc")), TypeInfo<int32_t>(), r));
  // 256 has a zero low byte, so this shows that the whole number is tested and not just one byte.
  EXPECT_TRUE(convert(TValue::From(int32_t(256)), TypeInfo<bool>()).AsType<bool>());
  EXPECT_FALSE(convert(TValue::From(int32_t(0)), TypeInfo<bool>()).AsType<bool>());
  EXPECT_EQ(convert(TValue::From(3.0), TypeInfo<int32_t>()).AsType<int32_t>(), 3);
  try {
    // 3.0 passes because nothing is lost; 3.5 would lose its fraction and is refused, with both
    // type names in the text.
    convert(TValue::From(3.5), TypeInfo<int32_t>());
    ADD_FAILURE() << "no error";
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Trying to convert Double to Integer"));
  }
  try {
    // The ordinal must be one of 0 to 2; the error names the argument "value".
    convert(TValue::From(int32_t(5)), TypeInfo<TTrafficLight>());
    ADD_FAILURE() << "no error";
  } catch (const EArgumentOutOfRangeException &e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral(": value")));
  }
  EXPECT_EQ(convert(TValue::From(int32_t(2)), TypeInfo<TTrafficLight>()).AsType<TTrafficLight>(), TTrafficLight::tlGreen);
  EXPECT_EQ(convert(TValue::From(QStringLiteral("TLAMBER")), TypeInfo<TTrafficLight>()).AsType<TTrafficLight>(), TTrafficLight::tlAmber);
  EXPECT_EQ(convert(TValue::From(TTrafficLight::tlAmber), TypeInfo<QString>()).AsString(), QStringLiteral("tlAmber"));
  EXPECT_EQ(convert(TValue::From(TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}), TypeInfo<QString>()).AsString(),
            QStringLiteral("[fsBold,fsUnderline]"));
  // Brackets may be missing, blanks are allowed and the order of the names does not matter.
  EXPECT_EQ(convert(TValue::From(QStringLiteral("fsItalic, fsBold")), TypeInfo<TFontStyles>()).AsType<TFontStyles>(),
            (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_THROW(convert(TValue::From(QStringLiteral("[fsNone]")), TypeInfo<TFontStyles>()), EConvertError);
  EXPECT_EQ(convert(TValue::From(true), TypeInfo<QString>()).AsString(), QStringLiteral("True"));
  EXPECT_EQ(convert(TValue::From(true), TypeInfo<int64_t>()).AsType<int64_t>(), 1);
  EXPECT_TRUE(convert(TValue::From(QStringLiteral("true")), TypeInfo<bool>()).AsType<bool>());
  // Exact-type keys come first: a text to Currency is not read as a float.
  EXPECT_EQ(convert(TValue::From(QStringLiteral("12,3456")), TypeInfo<Currency>()).AsType<Currency>().Raw(), 123456);
  // The decimal separator in force is the comma, so a text with a point is no number.
  EXPECT_THROW(convert(TValue::From(QStringLiteral("1.5")), TypeInfo<double>()), EConvertError);
  EXPECT_EQ(convert(TValue::From(12.5), TypeInfo<QString>(), TValue::From(QStringLiteral("0.00"))).AsString(),
            QStringLiteral("12,50"));
  // The low byte is red. A colour without a name is written as "$" and eight hex digits.
  EXPECT_EQ(convert(TValue::From(TColor(0x0000FF)), TypeInfo<QString>()).AsString(), QStringLiteral("clRed"));
  EXPECT_EQ(convert(TValue::From(TColor(0x123456)), TypeInfo<QString>()).AsString(), QStringLiteral("$00123456"));
  // A system colour has 0xFF in its top byte, so it is negative as a signed 32-bit value.
  EXPECT_EQ(convert(TValue::From(QStringLiteral("clBtnFace")), TypeInfo<TColor>()).AsType<TColor>().Value, int32_t(0xFF00000F));
  const TGUID g = TGUID::FromString(QStringLiteral("{C60EDE35-7527-41CD-A6DE-31C76BA68B2A}"));
  EXPECT_EQ(convert(TValue::From(g), TypeInfo<QByteArray>()).TypeInfo(), TypeInfo<QString>()); // always Unicode
  EXPECT_EQ(convert(TValue::From(QStringLiteral("{C60EDE35-7527-41CD-A6DE-31C76BA68B2A}")), TypeInfo<TGUID>()).AsType<TGUID>(), g);
  EXPECT_EQ(convert(TValue::From(QStringLiteral("é")), TypeInfo<WideString>()).TypeInfo()->Kind, TTypeKind::tkWString);
}

TEST(Rtti_Converters, DatesByFormat)
{
  TDateTime d;
  ASSERT_TRUE(TryStrToDateTimeByFormat(QStringLiteral("2024.03.15."), QStringLiteral("YYYY.MM.DD."), d));
  EXPECT_EQ(d, EncodeDate(2024, 3, 15));
  // Text left over after the end of the format makes the reading fail.
  EXPECT_FALSE(TryStrToDateTimeByFormat(QStringLiteral("2024.03.15.1"), QStringLiteral("YYYY.MM.DD."), d));
  ASSERT_TRUE(TryStrToDateTimeByFormat(QStringLiteral("240105"), QStringLiteral("yymmdd"), d));
  // A two-digit year falls in the current century: in 2026, 2026 / 100 * 100 is 2000, plus 24
  // gives 2024.
  EXPECT_EQ(d, EncodeDate(QDate::currentDate().year() / 100 * 100 + 24, 1, 5));
  ASSERT_TRUE(TryStrToDateTimeByFormat(QStringLiteral("14:05"), QStringLiteral("HH:NN"), d));
  EXPECT_EQ(d, EncodeTime(14, 5, 0)); // on the zero date
  // The digits fit the format, but month 13 is no date; this too is answered with false.
  EXPECT_FALSE(TryStrToDateTimeByFormat(QStringLiteral("2024.13.15."), QStringLiteral("YYYY.MM.DD."), d));
  EXPECT_FALSE(TryStrToDateTimeByFormat(QStringLiteral("2024.x3.15."), QStringLiteral("YYYY.MM.DD."), d));
  try {
    StrToDateTimeByFormat(QStringLiteral("nope"), QStringLiteral("YYYY"));
    ADD_FAILURE();
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"nope\" is not a valid date and time."));
  }
  // As the parameter of a conversion, the text is the format to read by.
  const TValue v = convert(TValue::From(QStringLiteral("2024.03.15.")), TypeInfo<TDateTime>(),
                           TValue::From(QStringLiteral("YYYY.MM.DD.")));
  EXPECT_EQ(v.AsType<TDateTime>(), EncodeDate(2024, 3, 15));
  // The parameter may also be whole format settings, which then replace the Hungarian ones for
  // this call.
  TFormatSettings fs = TFormatSettings::Invariant();
  EXPECT_EQ(convert(TValue::From(TDate(EncodeDate(2024, 3, 15))), TypeInfo<QString>(), TValue::From(fs)).AsString(),
            QStringLiteral("2024-03-15"));
}

TEST(Rtti_Converters, NullablesAndClassAncestors)
{
  EXPECT_EQ(convert(TValue::From(Nullable<int32_t>()), TypeInfo<QString>()).AsString(), QString());
  EXPECT_EQ(convert(TValue::From(Nullable<int32_t>(5)), TypeInfo<QString>()).AsString(), QStringLiteral("5"));
  const auto n12 = convert(TValue::From(QStringLiteral("12")), Nullable<int32_t>::StaticTypeInfo()).AsType<Nullable<int32_t>>();
  EXPECT_FALSE(n12.GetIsNull());
  EXPECT_EQ(n12.GetValue(), 12);
  // Into a nullable, a text that is no number gives null and no error, unlike the conversion to a
  // plain Integer.
  EXPECT_TRUE(convert(TValue::From(QStringLiteral("x")), Nullable<int32_t>::StaticTypeInfo()).AsType<Nullable<int32_t>>().GetIsNull());

  // No kind entry leads from a class to an integer, so the ancestor's exact entry is used.
  TValueConverterFactory::Register<TShapeToIntegerConverter>(TShape::StaticTypeInfo(), TypeInfo<int32_t>());
  // The registration above goes to the factory shared by the process, and this test does not take
  // it back.
  TSquare sq;
  sq.FSides = 4;
  // There is no entry for TSquare, so its ancestor TShape is tried: 100 + 4 = 104.
  EXPECT_EQ(convert(TValue::From(&sq), TypeInfo<int32_t>()).AsType<int32_t>(), 104);
  EXPECT_EQ(convert(TValue::From(&sq), TypeInfo<QString>()).AsString(), QStringLiteral("shape:4")); // the kind entry
  try {
    // No converter leads from a class to a Variant, and the message names the object's actual
    // class.
    convert(TValue::From(&sq), TypeInfo<Variant>());
    ADD_FAILURE();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Could not convert value: TSquare to Variant."));
  }
}

// ---- TryConvertValue ----------------------------------------------------------------

TEST(Rtti_ConvertValue, TableOfCases)
{
  struct Case
  {
    const char *name;
    TValue in;
    const TTypeInfo *target;
    // The result TryConvertValue must return. It answers a value it cannot convert with false.
    bool ok;
    // Left empty in the rows that must fail, where it is not compared.
    TValue expected;
  };
  // The last row holds a value that itself contains a value; the inner 9 is what gets converted.
  const Case cases[] = {
      {"empty to Integer", TValue(), TypeInfo<int32_t>(), true, TValue::From(int32_t(0))},
      {"300 to Byte keeps low bits", TValue::From(int32_t(300)), TypeInfo<uint8_t>(), true, TValue::From(uint8_t(44))},
      {"5 to Int64", TValue::From(int32_t(5)), TypeInfo<int64_t>(), true, TValue::From(int64_t(5))},
      {"5 to Cardinal", TValue::From(int32_t(5)), TypeInfo<uint32_t>(), true, TValue::From(uint32_t(5))},
      {"2.0 to Integer", TValue::From(2.0), TypeInfo<int32_t>(), true, TValue::From(int32_t(2))},
      {"2.5 to Integer", TValue::From(2.5), TypeInfo<int32_t>(), false, TValue()},
      {"text 12 to Integer", TValue::From(QStringLiteral("12")), TypeInfo<int32_t>(), true, TValue::From(int32_t(12))},
      {"text 12,5 to Double", TValue::From(QStringLiteral("12,5")), TypeInfo<double>(), true, TValue::From(12.5)},
      {"text abc to Integer", TValue::From(QStringLiteral("abc")), TypeInfo<int32_t>(), false, TValue()},
      {"nil object to Boolean", TValue::From(static_cast<TShape *>(nullptr)), TypeInfo<bool>(), true, TValue::From(false)},
      {"object to another enum", TValue::From(static_cast<TShape *>(nullptr)), TypeInfo<TTrafficLight>(), false, TValue()},
      {"null nullable to string", TValue::From(Nullable<int32_t>()), TypeInfo<QString>(), true, TValue::From(QString())},
      {"nullable 7 to Integer", TValue::From(Nullable<int32_t>(7)), TypeInfo<int32_t>(), true, TValue::From(int32_t(7))},
      {"Integer 7 to string", TValue::From(int32_t(7)), TypeInfo<QString>(), true, TValue::From(QStringLiteral("7"))},
      {"enum to string", TValue::From(TTrafficLight::tlGreen), TypeInfo<QString>(), true, TValue::From(QStringLiteral("tlGreen"))},
      {"text to enum", TValue::From(QStringLiteral("TLRED")), TypeInfo<TTrafficLight>(), true, TValue::From(TTrafficLight::tlRed)},
      {"unknown member", TValue::From(QStringLiteral("blue")), TypeInfo<TTrafficLight>(), false, TValue()},
      {"3 to enum of 3 out of range", TValue::From(int32_t(3)), TypeInfo<TTrafficLight>(), false, TValue()},
      {"date to text", TValue::From(TDate(EncodeDate(2024, 2, 27))), TypeInfo<QString>(), true, TValue::From(QStringLiteral("2024.02.27."))},
      {"text to TDateTime", TValue::From(QStringLiteral("2024.02.27 18:00")), TypeInfo<TDateTime>(), true, TValue::From(TDateTime(45349.75))},
      {"Integer to Single", TValue::From(int32_t(3)), TypeInfo<float>(), true, TValue::From(3.0f)},
      {"boxed value", TValue::From(TValue::From(int32_t(9))), TypeInfo<int64_t>(), true, TValue::From(int64_t(9))},
  };
  for (const Case &c : cases) {
    TValue r;
    const bool ok = TryConvertValue(c.in, c.target, r);
    EXPECT_EQ(ok, c.ok) << c.name;
    // The result is compared only when the conversion was expected to succeed and did.
    if (ok && c.ok) {
      // The type is checked as well as the value: 300 to Byte must give a Byte of 44, not an
      // Integer of 44.
      EXPECT_EQ(r.TypeInfo(), c.target) << c.name;
      EXPECT_TRUE(r == c.expected) << c.name << ": " << r.ToString().toStdString();
    }
  }
  TValue r = TValue::From(int32_t(1));
  // With no target type the call succeeds and empties the result, so the earlier 1 must not
  // remain.
  EXPECT_TRUE(TryConvertValue(TValue::From(int32_t(1)), nullptr, r));
  EXPECT_TRUE(r.IsEmpty());
}

TEST(Rtti_ConvertValue, IntoNullables)
{
  TValue r;
  ASSERT_TRUE(TryConvertValue(TValue::From(QStringLiteral("42")), Nullable<int32_t>::StaticTypeInfo(), r));
  EXPECT_FALSE(r.AsType<Nullable<int32_t>>().GetIsNull());
  EXPECT_EQ(r.AsType<Nullable<int32_t>>().GetValue(), 42);
  // The call succeeds and the result is null, while the same kind of text fails for a plain
  // Integer in the table above.
  ASSERT_TRUE(TryConvertValue(TValue::From(QStringLiteral("x")), Nullable<int32_t>::StaticTypeInfo(), r));
  EXPECT_TRUE(r.AsType<Nullable<int32_t>>().GetIsNull());
}

TEST(Rtti_Helper, VariantsTypesAndPredicates)
{
  // A Null variant is a value and stays wrapped as a Variant; an unassigned one becomes an empty
  // TValue.
  const TValue n = TzefRTTI::ValueFromVariant(Variant::Null());
  EXPECT_FALSE(n.IsEmpty());
  EXPECT_EQ(n.TypeInfo(), TypeInfo<Variant>());
  EXPECT_TRUE(TzefRTTI::ValueFromVariant(Variant()).IsEmpty());
  // A decimal number without a fraction becomes an Int64, one with a fraction a Double.
  const TValue whole = TzefRTTI::ValueFromVariant(Variant::FromFMTBcd(QStringLiteral("12")));
  EXPECT_EQ(whole.TypeInfo(), TypeInfo<int64_t>());
  EXPECT_EQ(whole.AsOrdinal(), 12);
  const TValue frac = TzefRTTI::ValueFromVariant(Variant::FromFMTBcd(QStringLiteral("1.5")));
  EXPECT_EQ(frac.TypeInfo(), TypeInfo<double>());
  EXPECT_EQ(frac.AsType<double>(), 1.5);
  const TValue ts = TzefRTTI::ValueFromVariant(Variant::FromSQLTimeStamp(TDateTime(45349.75)));
  EXPECT_EQ(ts.AsType<TDateTime>(), TDateTime(45349.75));
  // The width of the number is kept: a 16-bit variant is not widened to Integer.
  EXPECT_EQ(TzefRTTI::ValueFromVariant(Variant(int16_t(3))).TypeInfo(), TypeInfo<int16_t>());
  EXPECT_EQ(TzefRTTI::ValueFromVariant(Variant(QStringLiteral("x"))).TypeInfo(), TypeInfo<QString>());

  // A Boolean counts as numeric and as Boolean at once, so the order of such tests matters to a
  // caller.
  EXPECT_TRUE(IsNumericValue(TValue::From(true)));
  EXPECT_TRUE(IsBooleanValue(TValue::From(true)));
  EXPECT_FALSE(IsDateValue(TValue::From(TDateTime(1.0))));
  EXPECT_TRUE(IsDateTimeValue(TValue::From(TDateTime(1.0))));
  // The time of day is kept: the .75, which is 18:00, is still there.
  EXPECT_EQ(ValueToDate(TValue::From(TDateTime(45349.75))).Value(), 45349.75);
  EXPECT_THROW(ValueToDate(TValue::From(QStringLiteral("x"))), EInvalidCast);
  EXPECT_EQ(SetFloatValue(CompTypeInfo(), 2.5L).AsExtended(), 2.0L); // a half to even
  // 1.23455 is 12345.5 ten-thousandths and is rounded to 12346.
  EXPECT_EQ(SetFloatValue(TypeInfo<Currency>(), 1.23455L).AsType<Currency>().Raw(), 12346);
  try {
    // A missing type info is written as "<unknown>" in the message.
    RaiseConvertError(nullptr, TypeInfo<int32_t>());
    ADD_FAILURE();
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("<unknown> cannot be converted to Integer"));
  }

  const TTypeInfo *found = nullptr;
  ASSERT_TRUE(TzefRTTI::FindType(QStringLiteral("rttitest.TShape"), found));
  EXPECT_EQ(found, TShape::StaticTypeInfo());
  // The unit name may be left out, and case is ignored.
  ASSERT_TRUE(TzefRTTI::FindType(QStringLiteral("tsquare"), found));
  EXPECT_EQ(found, TSquare::StaticTypeInfo());
  EXPECT_FALSE(TzefRTTI::FindType(QStringLiteral("TNoSuchClass"), found));
}

TEST(Rtti_Helper, Interfaces)
{
  TInvoiceText obj;
  const TTypeInfo *printable = TypeInfo<IPrintable>();
  const TTypeInfo *label = TypeInfo<ILabel>();
  EXPECT_TRUE(obj.SupportsInterface(label->Guid));
  EXPECT_TRUE(obj.SupportsInterface(printable->Guid)); // through the parent interface
  TValue intf;
  ASSERT_TRUE(TryGetInterface(TValue::From(&obj), printable, intf));
  EXPECT_EQ(intf.TypeInfo(), printable);
  // The interface value still leads back to the object that implements it.
  EXPECT_EQ(intf.AsObject(), &obj);
  TValue asLabel = TValue::FromInterface(&obj, label);
  // The value already holds an interface here, and its type info names the wanted one as parent.
  ASSERT_TRUE(TryGetInterface(asLabel, printable, intf)); // an ancestor interface, no query
  TShape shape;
  EXPECT_FALSE(TryGetInterface(TValue::From(&shape), printable, intf));
  TValue back;
  // Turns an interface value back into its object through the general conversion.
  ASSERT_TRUE(TryConvertValue(asLabel, TObject::StaticTypeInfo(), back));
  EXPECT_EQ(back.AsObject(), &obj);
  const TTypeInfo *found = nullptr;
  // An interface can also be found by its GUID.
  ASSERT_TRUE(TzefRTTI::FindType(TGUID::FromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")), found));
  EXPECT_EQ(found, label);
  // TShape does not implement the interface: TryGetInterface answers false, the converter raises.
  EXPECT_THROW(TValueConverter::Default().Convert(TValue::From(&shape), printable), EConvertError);
}

// ---- Object factory -----------------------------------------------------------------

TEST(Rtti_Factory, CreatesByClass)
{
  // The constructor is looked up once per class and process: a repeated run of the suite
  // finds it already known.
  const int before = TType::ConstructorLookups();
  auto a = TType::CreateInstance(TCounter::StaticTypeInfo());
  const int afterFirst = TType::ConstructorLookups();
  EXPECT_LE(afterFirst - before, 1);
  auto b = TType::CreateInstance(TCounter::StaticTypeInfo());
  // The second instance must come from the remembered constructor, so the counter stands still.
  EXPECT_EQ(TType::ConstructorLookups(), afterFirst);
  EXPECT_EQ(a->ClassName(), QStringLiteral("TCounter"));

  EXPECT_THROW(TType::CreateInstance(TPoint::StaticTypeInfo()), ENotSupportedException);
  EXPECT_THROW(TType::CreateInstance(nullptr), EAssertionFailed);
  auto p = TType::CreateInstance(TPoint::StaticTypeInfo(), {TValue::From(int32_t(7))});
  // The factory returns the object under a base type, so a cast is needed to reach the fields.
  auto *pt = dynamic_cast<TPoint *>(p.get());
  ASSERT_NE(pt, nullptr);
  EXPECT_EQ(pt->FArgs, 1);
  EXPECT_EQ(pt->FX, 7);
  // The arguments need not have the exact types: the text "3" and the Int64 4 are converted to the
  // Integer parameters.
  auto p2 = TType::CreateInstance(TPoint::StaticTypeInfo(), {TValue::From(QStringLiteral("3")), TValue::From(int64_t(4))});
  EXPECT_EQ(dynamic_cast<TPoint *>(p2.get())->FY, 4);
  // "x" cannot become an Integer, so no constructor fits. The error is that of a missing
  // constructor, not a conversion error.
  EXPECT_THROW(TType::CreateInstance(TPoint::StaticTypeInfo(), {TValue::From(QStringLiteral("x"))}), ENotSupportedException);
}

TEST(Rtti_Factory, FreeNotificationFires)
{
  // Declared before the component, and still alive when the component is destroyed and the event
  // fires.
  TzefFreeNotification watcher;
  QObject *seen = nullptr;
  int calls = 0;
  watcher.OnFreeNotification = [&](QObject *c) {
    seen = c;
    ++calls;
  };
  auto component = std::make_unique<QObject>();
  // Kept for comparing addresses only; the object is gone by the time it is used.
  QObject *raw = component.get();
  watcher.FreeNotification(raw);
  watcher.FreeNotification(raw); // once is enough
  component.reset();
  EXPECT_EQ(seen, raw);
  // Registering the same component twice must not call the handler twice.
  EXPECT_EQ(calls, 1);
}

TEST(Rtti_EnumNames, MessagesNameTheMembersAsTheTypeDeclaresThem)
{
  EXPECT_EQ(TzefEnum::GetName(TTrafficLight::tlRed), QStringLiteral("tlRed"));
  EXPECT_EQ(TzefEnum::GetName(TTrafficLight::tlGreen), QStringLiteral("tlGreen"));
  EXPECT_EQ(TzefEnum::GetName(TCipherMode::ECB), QStringLiteral("ECB"));
  EXPECT_EQ(TzefEnum::GetName(TPasswordEncodeType::etPbkdf2), QStringLiteral("etPbkdf2"));
  // Runs the action and returns the text of the enum error. "no error" stands for an action that
  // returns normally, and other exceptions pass through to the test.
  const auto message = [](const std::function<void()> &AAction) {
    try {
      AAction();
    } catch (const EZEFInvalidEnumArgumentException &e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  // Outside the members: the ordinal, below and above the range alike.
  EXPECT_EQ(message([] { TzefEnum::GetName(static_cast<TTrafficLight>(3)); }), QStringLiteral("Invalid enum argument: 3"));
  EXPECT_EQ(message([] { TzefEnum::GetName(static_cast<TTrafficLight>(-1)); }), QStringLiteral("Invalid enum argument: -1"));
  // Given a valid member, the message shows its name and not its ordinal.
  EXPECT_EQ(message([] { TzefEnum::RaiseInvalidArgument(TTrafficLight::tlAmber); }),
            QStringLiteral("Invalid enum argument: tlAmber"));
  // The password coder reports an unknown type through the same message.
  EXPECT_EQ(message([] { TPasswordCoder::EncodePassword(QStringLiteral("x"), static_cast<TPasswordEncodeType>(9)); }),
            QStringLiteral("Invalid enum argument: 9"));
}
