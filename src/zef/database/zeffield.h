#pragma once

#include "zef/common/variant.h"

#include <QString>
#include <functional>

namespace zef {

class TzefDataSet;

enum class TzefFieldType {
  ftUnknown,
  ftString,    // text of at most Size characters
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftBoolean,
  ftFloat,     // non-money floating values
  ftCurrency,  // money, rates and quantities (zef::Currency)
  ftFMTBcd,    // exact decimal with more than four decimals (its text)
  ftDate,
  ftTime,
  ftDateTime,
  ftMemo,      // text BLOB
  ftBlob,      // binary BLOB
};

enum class TzefFieldKind { fkData, fkCalculated };

// Whether the server fills the value (a key from a generator or trigger, a default): such
// a field is not checked as required before posting.
enum class TAutoRefreshFlag { arNone, arAutoInc, arDefault };

// How a string field treats blanks written into it (stored names of the options).
enum class TFieldTrimOptions { ToNoTrim, toTrim, toRight, toLeft };

// Applies a trim option: toTrim strips blanks and control characters at both ends.
QString ApplyTrimOption(const QString &s, TFieldTrimOptions option);

// One typed column of a data set. A field reads and writes the data set's active record
// (the edit buffer while editing, else the current row).
class TzefField
{
public:
  TzefField(const QString &fieldName, TzefFieldType dataType, int size = 0);

  const QString &FieldName() const { return FFieldName; }
  TzefFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  void SetSize(int size) { FSize = size; }
  TzefFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TzefFieldKind kind) { FFieldKind = kind; }
  bool IsDataField() const { return FFieldKind == TzefFieldKind::fkData; }

  bool Required = false;
  TAutoRefreshFlag AutoGenerateValue = TAutoRefreshFlag::arNone;
  bool ReadOnly = false;
  bool Visible = true;
  QString DisplayFormat; // number pattern ("#,##0.00") or date picture ("yyyy.mm.dd.")
  QString EditFormat;
  int DisplayWidth = 0;  // in characters; 0 = from the size
  int Tag = 0;
  // Precision and scale as the database declares them (NUMERIC(p,s)); 0 when not numeric.
  int Precision = 0;
  int Scale = 0;
  TFieldTrimOptions TrimOption = TFieldTrimOptions::ToNoTrim;
  QString Origin; // the table column behind the field, when known

  QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  // The refusal of a post that left this required field empty, with the field's caption.
  QString RequiredMessage() const
  {
    return QStringLiteral("A(z) \"%1\" mező megadása kötelező!").arg(DisplayLabel());
  }
  void SetDisplayLabel(const QString &label) { FDisplayLabel = label; }
  int EffectiveDisplayWidth() const;

  std::function<void(TzefField &)> OnChange;
  // Runs before a new value is stored; may throw to refuse it.
  std::function<void(TzefField &, const Variant &newValue)> OnValidate;

  TzefDataSet *DataSet() const { return FDataSet; }
  int Index() const { return FIndex; } // position in the data set's row

  // Value access on the active record.
  Variant Value() const;
  void SetValue(const Variant &value);
  void SetValue(Variant &&value); // the value is taken over where it is stored as it is
  // The value the row had when it was read or last posted (for :OLD_ parameters).
  Variant OldValue() const;
  bool IsNull() const { return Value().IsNull() || Value().IsEmpty(); }
  void Clear() { SetValue(Variant::Null()); }

  QString AsString() const;
  void SetAsString(QString s);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t v) { SetValue(Variant(v)); }
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t v) { SetValue(Variant(v)); }
  Currency AsCurrency() const;
  void SetAsCurrency(Currency v) { SetValue(Variant(v)); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v) { SetValue(Variant(v)); }
  bool AsBoolean() const;
  void SetAsBoolean(bool v) { SetValue(Variant(v)); }
  QByteArray AsBytes() const;

  // The text shown in a grid cell (Hungarian formats, DisplayFormat when set) and the text
  // an editor starts with (EditFormat, else plain).
  QString DisplayText() const;
  QString EditText() const;
  // Parses an editor's text by the field's type (EConvertError when it is none).
  void SetEditText(const QString &text);

  // Converts a value to the field's storage type (EVariantTypeCastError when impossible).
  Variant Coerce(const Variant &value) const;
  Variant Coerce(Variant &&value) const;
  QString FormatValue(const Variant &v, bool forEdit) const;

private:
  friend class TzefDataSet;
  // Whether Coerce gives the value back as it is (a value of the storage type already).
  bool StoresAsIs(const Variant &value) const;
  // Whether a text is as a text field keeps it: nothing to trim, not longer than the field.
  bool TextStoresAsIs(QStringView text) const;
  template <class V> Variant CoerceValue(V &&value) const;
  QString FFieldName;
  QString FDisplayLabel;
  TzefFieldType FDataType;
  int FSize;
  TzefFieldKind FFieldKind = TzefFieldKind::fkData;
  TzefDataSet *FDataSet = nullptr;
  int FIndex = -1;
};

// Inline: it is asked for every value set.
inline bool TzefField::StoresAsIs(const Variant &value) const
{
  if (value.IsNull())
    return true;
  switch (FDataType) {
  case TzefFieldType::ftSmallint: return value.Type() == varSmallint;
  case TzefFieldType::ftInteger: return value.Type() == varInteger;
  case TzefFieldType::ftLargeint: return value.Type() == varInt64;
  case TzefFieldType::ftBoolean: return value.Type() == varBoolean;
  case TzefFieldType::ftFloat: return value.Type() == varDouble;
  case TzefFieldType::ftCurrency: return value.Type() == varCurrency;
  case TzefFieldType::ftFMTBcd: return value.Type() == varFMTBcd;
  case TzefFieldType::ftDate:
  case TzefFieldType::ftTime:
  case TzefFieldType::ftDateTime: return value.Type() == varDate;
  case TzefFieldType::ftBlob: return value.Type() == varBytes;
  case TzefFieldType::ftUnknown: return !value.IsEmpty();
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo: return value.Type() == varUString && TextStoresAsIs(value.TextView());
  }
  return false;
}

// Formats a number by a display pattern: "0", "0.00", "#,##0.00", with optional literal
// prefix/suffix text; Hungarian separators from the global settings.
QString FormatFloatPattern(const QString &pattern, Currency value);

} // namespace zef
