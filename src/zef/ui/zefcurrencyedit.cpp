/*
 * Edits a currency amount: typed text passes a validator, is read into a value rounded to the
 * decimal places, and is shown through the display or the edit format. The properties object holds
 * both formats and the decimals, and a change there makes the editor round its value again and
 * refresh its text. The data-bound editor first takes the formats of its field, then loads the
 * field's value, and writes the user's value back in PostEditValue. FUpdating keeps data set
 * events from reloading the editor during its own loads and writes.
 */
#include "zefcurrencyedit.h"

#include "zef/common/sysutils.h"
#include "zef/database/zeffield.h"

#include <QValidator>

namespace zef {

namespace {

// Lets through what can become a number with at most the decimal places: a sign, digits,
// one decimal separator (comma or full stop) and blanks between thousands.
class TzefCurrencyTextValidator : public QValidator
{
public:
  TzefCurrencyTextValidator(const TzefCurrencyEditProperties *AProperties, QObject *AParent)
      : QValidator(AParent), FProperties(AProperties)
  {
  }
  // With 2 places "-1 234,50" is Acceptable, "1,234" is Invalid at its third decimal, and a lone
  // "-" or an empty text is Intermediate, so the user can go on typing. The places are read from
  // the properties on each call, so a change of them needs no new validator.
  State validate(QString &AInput, int &) const override
  {
    // -1 until the separator is met, then the number of decimals read so far; this also refuses a
    // second separator and blanks among the decimals.
    int decimals = -1;
    bool digits = false;
    for (qsizetype i = 0; i < AInput.size(); ++i) {
      const QChar c = AInput[i];
      // isDigit() also accepts the digits of other scripts, so the range check keeps to ASCII.
      if (c.isDigit() && c.unicode() < 128) {
        digits = true;
        if (decimals >= 0 && ++decimals > FProperties->DecimalPlaces())
          return Invalid;
      } else if ((c == u'-' || c == u'+') && i == 0) {
        continue;
      } else if ((c == u',' || c == u'.') && decimals < 0 && FProperties->DecimalPlaces() > 0) {
        decimals = 0;
      } else if ((c == u' ' || c == QChar(0x00A0)) && decimals < 0) {
        continue;
      } else {
        return Invalid;
      }
    }
    return digits ? Acceptable : Intermediate;
  }

private:
  const TzefCurrencyEditProperties *FProperties;
};

} // namespace

// ---------------------------------------------------------------- properties

TzefCurrencyEditProperties::TzefCurrencyEditProperties(QObject *AParent) : TzefCustomEditProperties(AParent) {}

int TzefCurrencyEditProperties::DecimalsOfEditFormat(const QString &AEditFormat)
{
  if (AEditFormat.isEmpty())
    return 2;
  const qsizetype dot = AEditFormat.indexOf(u'.');
  if (dot < 0)
    return 0;
  // Digits are counted on both sides of other characters, so "0,.00### HUF" gives 5 and "#." gives
  // 0.
  int n = 0;
  for (qsizetype i = dot + 1; i < AEditFormat.size(); ++i)
    if (AEditFormat[i] == u'#' || AEditFormat[i] == u'0')
      ++n;
  return n;
}

void TzefCurrencyEditProperties::SetDisplayFormat(const QString &AValue)
{
  if (FDisplayFormat == AValue)
    return;
  FDisplayFormat = AValue;
  Changed();
}

void TzefCurrencyEditProperties::SetEditFormat(const QString &AValue)
{
  BeginUpdate();
  SetRawEditFormat(AValue);
  // Runs even when the edit format is unchanged, so setting the same format again puts back the
  // derived decimals over a number set by SetDecimalPlaces.
  SetDecimalPlaces(DecimalsOfEditFormat(AValue));
  EndUpdate();
}

void TzefCurrencyEditProperties::SetRawEditFormat(const QString &AValue)
{
  if (FEditFormat == AValue)
    return;
  FEditFormat = AValue;
  Changed();
}

void TzefCurrencyEditProperties::SetDecimalPlaces(int AValue)
{
  // Values keep four decimals; more places only allow typing them (rounded on reading).
  AValue = std::max(AValue, 0);
  if (FDecimalPlaces == AValue)
    return;
  FDecimalPlaces = AValue;
  Changed();
}

void TzefCurrencyEditProperties::SetFormats(int ADecimals, const QString &AEditFormat, const QString &ADisplayFormat)
{
  BeginUpdate();
  SetEditFormat(AEditFormat);
  SetDisplayFormat(ADisplayFormat);
  // Has to come last: SetEditFormat has just set the derived number, so "#.##" with ADecimals 0
  // goes to 2 and then to 0.
  SetDecimalPlaces(ADecimals);
  EndUpdate();
}

void TzefCurrencyEditProperties::Assign(const TzefCustomEditProperties &ASource)
{
  BeginUpdate();
  TzefCustomEditProperties::Assign(ASource);
  if (auto *s = qobject_cast<const TzefCurrencyEditProperties *>(&ASource)) {
    SetDisplayFormat(s->FDisplayFormat);
    // The raw setter is used because the source's decimals may differ from those its edit format
    // would give; they are copied as they are on the next line.
    SetRawEditFormat(s->FEditFormat);
    SetDecimalPlaces(s->FDecimalPlaces);
  }
  EndUpdate();
}

// ---------------------------------------------------------------- formatting

Currency RoundCurrency(Currency AValue, int ADecimals)
{
  ADecimals = std::clamp(ADecimals, 0, 4);
  // The raw value counts ten-thousandths. For 1.235 and 2 places the scale is 100 and raw 12350
  // splits into q 123 and r 50; 50 * 2 reaches 100, so q becomes 124 and the result is 1.24.
  // Division truncates toward zero, so -1.235 gives -1.24 in the same way. With 4 places the scale
  // is 1, r is 0 and nothing changes.
  int64_t scale = 1;
  for (int i = ADecimals; i < 4; ++i)
    scale *= 10;
  const int64_t raw = AValue.Raw();
  int64_t q = raw / scale;
  const int64_t r = raw % scale;
  if ((r < 0 ? -r : r) * 2 >= scale)
    q += raw < 0 ? -1 : 1;
  return Currency::FromRaw(q * scale);
}

QString FormatCurrencyByFormat(const QString &AFormat, Currency AValue, int ADecimals)
{
  if (AFormat.isEmpty())
    return AValue.ToString(std::clamp(ADecimals, 0, 4), FormatSettings().DecimalSeparator);
  return FormatFloatPattern(AFormat, AValue);
}

// ---------------------------------------------------------------- editor

TzefCurrencyEdit::TzefCurrencyEdit(QWidget *AParent)
    : TzefCurrencyEdit(std::make_unique<TzefCurrencyEditProperties>(), AParent)
{
}

TzefCurrencyEdit::TzefCurrencyEdit(std::unique_ptr<TzefCurrencyEditProperties> AProperties, QWidget *AParent)
    : TzefTextEdit(std::move(AProperties), AParent)
{
  setAlignment(Qt::AlignRight);
  // The base constructor has already run its own PropertiesChanged, so the currency validator is
  // set here, after it.
  setValidator(new TzefCurrencyTextValidator(Properties(), this));
  FValue = Variant::Null();
}

TzefCurrencyEditProperties *TzefCurrencyEdit::Properties() const
{
  return static_cast<TzefCurrencyEditProperties *>(TzefTextEdit::Properties());
}

void TzefCurrencyEdit::PropertiesChanged()
{
  // Masks do not apply to numbers; the decimal places and formats do.
  setReadOnly(Properties()->ReadOnly());
  RebuildButtons();
  // The value itself is rounded, not just its text: 1.239 becomes 1.24 at 2 places and stays 1.24
  // if the places are raised later. No EditValueChanged is sent, and the previous value and the
  // modified flag stay as they were.
  if (!FValue.IsNull() && !FValue.IsEmpty())
    FValue = Variant(RoundCurrency(FValue.AsCurrency(), Properties()->DecimalPlaces()));
  ShowValue();
}

void TzefCurrencyEdit::SetEditValue(const Variant &AValue)
{
  Variant v = AValue;
  // Empty and Null both end up as Null, so readers of the value have one form of "no amount" to
  // handle.
  if (!v.IsNull() && !v.IsEmpty())
    v = Variant(RoundCurrency(v.AsCurrency(), Properties()->DecimalPlaces()));
  else
    v = Variant::Null();
  TzefTextEdit::SetEditValue(v);
}

QString TzefCurrencyEdit::DisplayTextOf(const Variant &AValue) const
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QString();
  return FormatCurrencyByFormat(Properties()->DisplayFormat(), AValue.AsCurrency(), Properties()->DecimalPlaces());
}

QString TzefCurrencyEdit::EditTextOf(const Variant &AValue) const
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QString();
  return FormatCurrencyByFormat(Properties()->EditFormat(), AValue.AsCurrency(), Properties()->DecimalPlaces());
}

Variant TzefCurrencyEdit::ValueOfText(const QString &AText) const
{
  QString t = AText.trimmed();
  t.remove(u' ').remove(QChar(0x00A0)).remove(FormatSettings().ThousandSeparator);
  // A sign alone is a number just begun, so it counts as no amount.
  if (t.isEmpty() || t == u"-" || t == u"+")
    return Variant::Null();
  const auto c = Currency::Parse(t, u',');
  // Text that cannot be parsed keeps the value the editor already holds.
  if (!c)
    return FValue;
  return Variant(RoundCurrency(*c, Properties()->DecimalPlaces()));
}

void TzefCurrencyEdit::focusOutEvent(QFocusEvent *AEvent)
{
  TzefTextEdit::focusOutEvent(AEvent);
}

// ---------------------------------------------------------------- data binding

TzefCurrencyDataBinding::TzefCurrencyDataBinding(TzefDBCurrencyEdit *AEdit) : TzefDataBinding(AEdit), FEdit(AEdit)
{
  // Connected while the editor is still building its FBinding member, thus before the editor
  // connects Attach to the same signal. Slots run in connection order, so the field's decimals are
  // in place when Attach loads and rounds the value.
  connect(this, &TzefDataBinding::Changed, this, [this] { ApplyFieldFormats(); });
}

void TzefCurrencyDataBinding::ApplyFieldFormats()
{
  TzefField *f = Field();
  if (!f)
    return;
  TzefCurrencyEditProperties *p = FEdit->Properties();
  p->BeginUpdate();
  switch (f->DataType()) {
  case TzefFieldType::ftSmallint:
  case TzefFieldType::ftInteger:
  case TzefFieldType::ftLargeint:
  case TzefFieldType::ftFloat:
  case TzefFieldType::ftCurrency:
  case TzefFieldType::ftFMTBcd:
    // A field without a display format leaves the editor's own one in place.
    if (!f->DisplayFormat.isEmpty())
      p->SetDisplayFormat(f->DisplayFormat);
    break;
  default:
    break;
  }
  const QString mask = f->EditFormat.trimmed();
  if (!mask.isEmpty())
    p->SetEditFormat(mask);
  p->EndUpdate();
}

TzefDBCurrencyEdit::TzefDBCurrencyEdit(QWidget *AParent)
    : TzefCurrencyEdit(AParent), FBinding(new TzefCurrencyDataBinding(this))
{
  connect(FBinding, &TzefDataBinding::Changed, this, [this] { Attach(); });
}

void TzefDBCurrencyEdit::Bind(TzefDataSource *ASource, const QString &AFieldName)
{
  FBinding->Bind(ASource, AFieldName);
}

void TzefDBCurrencyEdit::Attach()
{
  FObserved.Observe(FBinding->DataSet());
  UpdateFromField();
}

void TzefDBCurrencyEdit::UpdateFromField()
{
  // The value is rounded for the editor only; loading does not write to the field.
  FUpdating = true;
  TzefField *f = FBinding->Field();
  const bool has = f && FObserved.HasRecord();
  Variant value = Variant::Null();
  if (has && !f->IsNull()) {
    // A text field whose text is no number shows as empty rather than failing.
    try {
      value = Variant(f->AsCurrency());
    } catch (const Exception &) {
    }
  }
  SetEditValue(value);
  FUpdating = false;
}

void TzefDBCurrencyEdit::DataEvent(TzefDataEvent, int)
{
  // Whatever the event, the field is read again. Without the guard, an event arriving during
  // PostEditValue could put the field's old content over the value about to be written.
  if (!FUpdating)
    UpdateFromField();
}

void TzefDBCurrencyEdit::PostEditValue()
{
  TzefField *f = FBinding->Field();
  TzefDataSet *ds = FObserved.DataSet();
  if (!f || !ds || !ds->Active() || Properties()->ReadOnly())
    return;
  FUpdating = true;
  try {
    if (!ds->IsEditing())
      ds->Edit();
    if (FValue.IsNull() || FValue.IsEmpty())
      f->Clear();
    else
      f->SetAsCurrency(FValue.AsCurrency());
  } catch (...) {
    // The flag must be cleared before the exception goes on, or later data events would be
    // ignored. The previous value is left alone when the write fails.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
  // What was written becomes the new value to compare later changes with.
  SetPrevEditValue(FValue);
}

} // namespace zef
