/*
 * Reads, converts, formats and parses the value of one typed column. The typed getters go through
 * Value(), which asks the data set for its active record; the setters end in SetValue, which hands
 * the value to the data set. Text from an editor is parsed by SetEditText for the field's type and
 * then stored the same way, while FormatValue turns a value back into text. Coerce brings a value
 * to the storage type and passes one that already has it on unchanged. A field without a data set
 * reads as Null and refuses a write.
 */
#include "zeffield.h"

#include "zef/common/sysutils.h"
#include "zef/common/zefcontrolpacktexts.h"
#include "zefdataset.h"

namespace zef {

namespace {

// Takes everything up to the blank (0x20) as trimmable, so tabs and line breaks go too, while a
// no-break space (0xA0) stays.
bool IsTrimmed(QChar c) { return c.unicode() <= 0x20; }

// For these two types an empty text is a value to store; SetAsString and SetEditText turn it into
// Null for the others.
bool IsTextType(TzefFieldType t) { return t == TzefFieldType::ftString || t == TzefFieldType::ftMemo; }

// Whether ApplyTrimOption would change the text.
bool NeedsTrim(QStringView s, TFieldTrimOptions option)
{
  // front() and back() below need at least one character.
  if (s.isEmpty())
    return false;
  const bool left = option == TFieldTrimOptions::toTrim || option == TFieldTrimOptions::toLeft;
  const bool right = option == TFieldTrimOptions::toTrim || option == TFieldTrimOptions::toRight;
  // The two end characters decide: trimming stops at the first character it keeps, so if neither
  // end is trimmable nothing changes.
  return (left && IsTrimmed(s.front())) || (right && IsTrimmed(s.back()));
}

} // namespace

// Moves two indexes inwards and copies what lies between. " ab " with toTrim ends at b = 1 and e =
// 3 and gives "ab"; a text of blanks alone ends with b == e and gives an empty text.
QString ApplyTrimOption(const QString &s, TFieldTrimOptions option)
{
  qsizetype b = 0, e = s.size();
  if (option == TFieldTrimOptions::toTrim || option == TFieldTrimOptions::toLeft)
    while (b < e && IsTrimmed(s[b]))
      ++b;
  if (option == TFieldTrimOptions::toTrim || option == TFieldTrimOptions::toRight)
    while (e > b && IsTrimmed(s[e - 1]))
      --e;
  // An unchanged text is returned as the same shared string, without a new buffer.
  return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

TzefField::TzefField(const QString &fieldName, TzefFieldType dataType, int size)
  : FFieldName(fieldName), FDataType(dataType), FSize(size)
{
  // String fields trim both ends unless TrimOption is set otherwise afterwards; a memo keeps the
  // header's default and so its blanks.
  if (dataType == TzefFieldType::ftString)
    TrimOption = TFieldTrimOptions::toTrim;
}

// A width set by hand wins over the type's default. A string of size 40 gives 40, one without a
// size gives 20.
int TzefField::EffectiveDisplayWidth() const
{
  if (DisplayWidth > 0)
    return DisplayWidth;
  switch (FDataType) {
  case TzefFieldType::ftString: return FSize > 0 ? FSize : 20;
  case TzefFieldType::ftSmallint: return 6;
  case TzefFieldType::ftInteger: return 10;
  case TzefFieldType::ftLargeint: return 15;
  case TzefFieldType::ftBoolean: return 5;
  case TzefFieldType::ftDate: return 11;
  case TzefFieldType::ftTime: return 8;
  case TzefFieldType::ftDateTime: return 18;
  default: return 10;
  }
}

// Follows the data set's active record, so the answer changes as the data set moves or is edited.
// Without a data set it gives Null, where SetValue raises.
Variant TzefField::Value() const
{
  if (!FDataSet)
    return Variant::Null();
  return FDataSet->ActiveValue(FIndex);
}

void TzefField::SetValue(const Variant &value)
{
  if (!FDataSet)
    ZEF_RAISE(EDatabaseError, QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
  FDataSet->SetFieldValue(*this, value);
}

// Same rule as the copying form; the move lets the data set take over the contents of a temporary.
void TzefField::SetValue(Variant &&value)
{
  if (!FDataSet)
    ZEF_RAISE(EDatabaseError, QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
  FDataSet->SetFieldValue(*this, std::move(value));
}

// Reads the current row directly and not the active record, so an edit in progress does not show.
// An inserted record has no earlier row and gives Null.
Variant TzefField::OldValue() const
{
  if (!FDataSet)
    return Variant::Null();
  const auto *row = FDataSet->CurrentRow();
  if (!row || FDataSet->State() == TDataSetState::dsInsert)
    return Variant::Null();
  return (*row)[size_t(FIndex)];
}

QString TzefField::AsString() const
{
  const Variant v = Value();
  if (v.IsNull() || v.IsEmpty())
    return QString();
  // Bytes are decoded as UTF-8, so text held in a binary value still reads as text.
  if (v.IsBytes())
    return QString::fromUtf8(v.AsBytes());
  return v.AsString();
}

// A text field takes the text as it is, even an empty one. In the other types an empty text clears
// the field and the rest is parsed as if typed into an editor, with the separators of the format
// settings.
void TzefField::SetAsString(QString s)
{
  if (IsTextType(FDataType)) {
    SetValue(Variant(std::move(s)));
    return;
  }
  if (s.isEmpty()) {
    Clear();
    return;
  }
  SetEditText(s);
}

// Null reads as 0 here, so only IsNull() tells a missing value from a stored zero. The getters
// below follow the same rule with the default of their type.
int32_t TzefField::AsInteger() const
{
  const Variant v = Value();
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}

int64_t TzefField::AsLargeInt() const
{
  const Variant v = Value();
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsInt64();
}

Currency TzefField::AsCurrency() const
{
  const Variant v = Value();
  return v.IsNull() || v.IsEmpty() ? Currency() : v.AsCurrency();
}

TDateTime TzefField::AsDateTime() const
{
  const Variant v = Value();
  return v.IsNull() || v.IsEmpty() ? TDateTime() : v.AsDateTime();
}

bool TzefField::AsBoolean() const
{
  const Variant v = Value();
  return !(v.IsNull() || v.IsEmpty()) && v.AsBoolean();
}

QByteArray TzefField::AsBytes() const
{
  const Variant v = Value();
  return v.IsNull() || v.IsEmpty() ? QByteArray() : v.AsBytes();
}

// A value already of the storage type is given back as it came: copied from a constant,
// taken over from a temporary.
template <class V> Variant TzefField::CoerceValue(V &&value) const
{
  // Null and Empty both come out as Null, whatever the field's type.
  if (value.IsNull() || value.IsEmpty())
    return Variant::Null();
  switch (FDataType) {
  case TzefFieldType::ftString:
  case TzefFieldType::ftMemo: {
    // A text that stays as it is is kept, without building the value again.
    if (value.Type() == varUString) {
      if (TextStoresAsIs(value.TextView()))
        return std::forward<V>(value);
    }
    // Trimming comes before the cut: "  abcdef" in a field of size 5 gives "abcde", while cutting
    // first would leave only "abc". A size of 0 means no limit, and a memo is not cut.
    const QString text = value.IsBytes() ? QString::fromUtf8(value.AsBytes()) : value.AsString();
    QString s = ApplyTrimOption(text, TrimOption);
    if (FDataType == TzefFieldType::ftString && FSize > 0 && s.size() > FSize)
      s.truncate(FSize);
    return Variant(std::move(s));
  }
  case TzefFieldType::ftSmallint: return value.AsType(varSmallint);
  case TzefFieldType::ftInteger: return value.AsType(varInteger);
  case TzefFieldType::ftLargeint: return value.AsType(varInt64);
  case TzefFieldType::ftBoolean: return Variant(value.AsBoolean());
  case TzefFieldType::ftFloat: return value.AsType(varDouble);
  case TzefFieldType::ftCurrency: return Variant(value.AsCurrency());
  case TzefFieldType::ftFMTBcd:
    if (value.Type() == varFMTBcd)
      return std::forward<V>(value);
    // A text keeps its own digits. Other types go by way of Currency and so bring at most four
    // decimals.
    if (value.IsStr())
      return Variant::FromFMTBcd(value.AsString());
    return Variant::FromFMTBcd(value.AsCurrency().ToString());
  case TzefFieldType::ftDate:
  case TzefFieldType::ftTime:
  case TzefFieldType::ftDateTime: return Variant(value.AsDateTime());
  case TzefFieldType::ftBlob: return Variant(value.AsBytes());
  case TzefFieldType::ftUnknown: return std::forward<V>(value);
  }
  return std::forward<V>(value);
}

// Must agree with the trimming and cutting in CoerceValue, since a text that passes here is stored
// without either.
bool TzefField::TextStoresAsIs(QStringView text) const
{
  return !NeedsTrim(text, TrimOption) && !(FDataType == TzefFieldType::ftString && FSize > 0 && text.size() > FSize);
}

Variant TzefField::Coerce(const Variant &value) const { return CoerceValue(value); }
Variant TzefField::Coerce(Variant &&value) const { return CoerceValue(std::move(value)); }

// Finds the number part between the first and the last placeholder, formats the value by it and
// puts the literal text back around it. "#,##0.00 kg" has start 0 and end 8, so 1234.5 gets two
// decimals and thousands groups, and " kg" follows unchanged.
QString FormatFloatPattern(const QString &pattern, Currency value)
{
  // Pattern: [prefix] [#,]0[.00##] [suffix]; sections beyond the first are ignored.
  const QString pat = pattern.section(u';', 0, 0);
  qsizetype start = -1, end = -1;
  for (qsizetype i = 0; i < pat.size(); ++i) {
    const QChar c = pat[i];
    // A comma or dot counts only once a placeholder has been seen, so one in the prefix stays
    // literal.
    if (c == u'#' || c == u'0' || ((c == u',' || c == u'.') && start >= 0)) {
      if (start < 0)
        start = i;
      end = i + 1;
    }
  }
  // Without a placeholder there is no place for the number, and the first section is returned as
  // plain text.
  if (start < 0)
    return pat;
  const QString num = pat.mid(start, end - start);
  const bool thousands = num.contains(u',');
  const qsizetype dot = num.indexOf(u'.');
  int minDec = 0, maxDec = 0;
  // "0" is a required decimal and "#" an optional one: "0.0#" gives minDec 1 and maxDec 2.
  if (dot >= 0)
    for (qsizetype i = dot + 1; i < num.size(); ++i) {
      if (num[i] == u'0') {
        ++minDec;
        ++maxDec;
      } else if (num[i] == u'#')
        ++maxDec;
    }
  const TFormatSettings &fs = FormatSettings();
  QString text = value.ToString(maxDec, fs.DecimalSeparator, thousands ? fs.ThousandSeparator : QChar());
  if (maxDec > minDec) {
    // Drop optional trailing zeros.
    const qsizetype sep = text.indexOf(fs.DecimalSeparator);
    if (sep >= 0) {
      qsizetype keep = text.size();
      // With "0.0##" the text "2,500" has sep 1 and minDec 1, so keep goes from 5 down to 3 and
      // "2,5" is left.
      while (keep > sep + 1 + minDec && text[keep - 1] == u'0')
        --keep;
      // No decimal is left, so the separator goes as well: "2,00" under "0.##" becomes "2".
      if (keep == sep + 1)
        --keep;
      text.truncate(keep);
    }
  }
  // "0000": at least that many digits before the decimal separator (42 -> 0042).
  const QString whole = dot >= 0 ? num.left(dot) : num;
  const qsizetype minInt = whole.count(u'0');
  if (minInt > 1 && !thousands) {
    const bool negative = text.startsWith(u'-');
    const qsizetype from = negative ? 1 : 0;
    qsizetype digits = text.indexOf(fs.DecimalSeparator, from);
    if (digits < 0)
      digits = text.size();
    // The zeros go in behind the sign: "-42" under "0000" has two digits from position 1, lacks
    // two and becomes "-0042".
    if (digits - from < minInt)
      text.insert(from, QString(minInt - (digits - from), u'0'));
  }
  return pat.left(start) + text + pat.mid(end);
}

// forEdit selects EditFormat instead of DisplayFormat. An empty format falls back to the plain
// form of the type, or to the global date and time settings.
QString TzefField::FormatValue(const Variant &v, bool forEdit) const
{
  if (v.IsNull() || v.IsEmpty())
    return QString();
  const QString &fmt = forEdit ? EditFormat : DisplayFormat;
  const TFormatSettings &fs = FormatSettings();
  switch (FDataType) {
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger:
  case TzefFieldType::ftLargeint:
    if (!fmt.isEmpty()) {
      if (FDataType == TzefFieldType::ftFloat)
        return FormatFloatPattern(fmt, Currency::FromDouble(v.AsExtended()));
      return FormatFloatPattern(fmt, FDataType == TzefFieldType::ftCurrency ? v.AsCurrency() : Currency(v.AsInt64()));
    }
    if (FDataType == TzefFieldType::ftCurrency)
      return CurrToStr(v.AsCurrency());
    if (FDataType == TzefFieldType::ftFloat)
      return FloatToStr(v.AsExtended());
    return v.AsString();
  case TzefFieldType::ftDate:
    return FormatDateTime(fmt.isEmpty() ? fs.ShortDateFormat : fmt, v.AsDateTime());
  case TzefFieldType::ftTime:
    return FormatDateTime(fmt.isEmpty() ? fs.LongTimeFormat : fmt, v.AsDateTime());
  case TzefFieldType::ftDateTime:
    return fmt.isEmpty() ? DateTimeToStr(v.AsDateTime()) : FormatDateTime(fmt, v.AsDateTime());
  case TzefFieldType::ftBoolean:
    // Shown as the check box's values ("Igen"/"Nem"); edited in the invariant form.
    if (forEdit)
      return v.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    return v.AsBoolean() ? ZefuiText("editor", "True") : ZefuiText("editor", "False");
  // The contents of a binary value are not turned into text; a fixed marker stands for them.
  case TzefFieldType::ftBlob:
    return QStringLiteral("(BLOB)");
  default:
    return v.IsBytes() ? QString::fromUtf8(v.AsBytes()) : v.AsString();
  }
}

QString TzefField::DisplayText() const { return FormatValue(Value(), false); }

QString TzefField::EditText() const
{
  const Variant v = Value();
  if (EditFormat.isEmpty() && (FDataType == TzefFieldType::ftCurrency))
    return v.IsNull() || v.IsEmpty() ? QString() : CurrToStr(v.AsCurrency());
  return FormatValue(v, true);
}

// Parses the text for the field's type and stores it through SetValue. The parsing comes first, so
// a text that is refused leaves the record as it was.
void TzefField::SetEditText(const QString &text)
{
  const QString t = text.trimmed();
  if (t.isEmpty() && !IsTextType(FDataType)) {
    Clear();
    return;
  }
  const TFormatSettings &fs = FormatSettings();
  switch (FDataType) {
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger:
  case TzefFieldType::ftLargeint: {
    QString digits = t;
    // Grouping has to go before the conversion: with "." as the thousands separator "1.234" means
    // 1234.
    digits.remove(fs.ThousandSeparator).remove(u' ');
    SetValue(Variant(StrToInt64(digits)));
    return;
  }
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFMTBcd: {
    QString s = t;
    s.remove(u' ').remove(fs.ThousandSeparator);
    SetValue(Variant(StrToCurr(s)));
    return;
  }
  case TzefFieldType::ftFloat:
    SetValue(Variant(double(StrToFloat(t))));
    return;
  case TzefFieldType::ftDate:
    SetValue(Variant(StrToDate(t)));
    return;
  case TzefFieldType::ftTime: {
    TDateTime v;
    if (!TryStrToTime(t, v))
      ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid time").arg(t));
    SetValue(Variant(v));
    return;
  }
  case TzefFieldType::ftDateTime:
    SetValue(Variant(StrToDateTime(t)));
    return;
  case TzefFieldType::ftBoolean: {
    bool b = false;
    // The captions DisplayText shows are accepted first, in any case, then the forms TryStrToBool
    // knows.
    if (t.compare(ZefuiText("editor", "True"), Qt::CaseInsensitive) == 0)
      b = true;
    else if (t.compare(ZefuiText("editor", "False"), Qt::CaseInsensitive) == 0)
      b = false;
    else if (!TryStrToBool(t, b))
      ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid boolean value").arg(t));
    SetValue(Variant(b));
    return;
  }
  // Stores the text as typed and not the trimmed copy, because blanks in a text field are the
  // business of TrimOption.
  default:
    SetValue(Variant(text));
  }
}

} // namespace zef
