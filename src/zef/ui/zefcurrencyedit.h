#pragma once

// The framework's currency editor: a numeric editor with a display format (shown while
// the editor has no focus), an edit format (while it has) and a number of decimal places
// (what the value keeps). Formats use the number syntax "0", "#", "," and "." with any
// text after the digits shown as it is ("0,.00### HUF" shows 1234.5 as "1 234,50 HUF").

#include "zefcustomedit.h"
#include "zefdbedit.h"

#include "zef/common/currency.h"

namespace zef {

class TzefCurrencyEditProperties : public TzefCustomEditProperties
{
  Q_OBJECT
  Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
  Q_PROPERTY(QString EditFormat READ EditFormat WRITE SetEditFormat)
  Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
public:
  explicit TzefCurrencyEditProperties(QObject *AParent = nullptr);

  QString DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const QString &AValue);
  QString EditFormat() const { return FEditFormat; }
  // Sets the edit format, then the decimal places derived from it (DecimalsOfEditFormat).
  void SetEditFormat(const QString &AValue);
  // The edit format alone, leaving the decimal places as they are.
  void SetRawEditFormat(const QString &AValue);
  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int AValue);

  // In one update: the edit format (with its derived decimals), the display format, then
  // ADecimals, which wins over the derived number.
  void SetFormats(int ADecimals, const QString &AEditFormat, const QString &ADisplayFormat);

  // 2 for an empty format; 0 without "."; else the "#" and "0" characters after the first ".".
  static int DecimalsOfEditFormat(const QString &AEditFormat);

  void Assign(const TzefCustomEditProperties &ASource) override;

  // The name the editor's properties class is listed under for grids and repositories.
  static QString RegisteredName() { return QStringLiteral("ZEFCurrencyEditProperties|Represents a currencyedit editor"); }

private:
  QString FDisplayFormat;
  QString FEditFormat;
  int FDecimalPlaces = 2;
};

// Rounds to ADecimals (0..4) places, a half away from zero.
Currency RoundCurrency(Currency AValue, int ADecimals);
// Formats a value by a display or edit format of the syntax above; the empty format gives
// the plain text with the decimals.
QString FormatCurrencyByFormat(const QString &AFormat, Currency AValue, int ADecimals);

class TzefCurrencyEdit : public TzefTextEdit
{
  Q_OBJECT
public:
  explicit TzefCurrencyEdit(QWidget *AParent = nullptr);

  TzefCurrencyEditProperties *Properties() const;
  TzefCurrencyEditProperties *ActiveProperties() const { return Properties(); }
  void SetProperties(const TzefCurrencyEditProperties &AValue) { Properties()->Assign(AValue); }

  // Null when empty, else a Currency rounded to the decimal places.
  Variant Value() const { return FValue; }
  void SetValue(const Variant &AValue) { SetEditValue(AValue); }
  void SetEditValue(const Variant &AValue) override;

protected:
  QString DisplayTextOf(const Variant &AValue) const override;
  QString EditTextOf(const Variant &AValue) const override;
  Variant ValueOfText(const QString &AText) const override;
  void PropertiesChanged() override;
  void focusOutEvent(QFocusEvent *AEvent) override;

  TzefCurrencyEdit(std::unique_ptr<TzefCurrencyEditProperties> AProperties, QWidget *AParent);
};

class TzefDBCurrencyEdit;

// The data binding of the data-aware currency editor: binding a field also takes the
// field's formats (a numeric field's display format; any field's edit format, trimmed).
class TzefCurrencyDataBinding : public TzefDataBinding
{
  Q_OBJECT
public:
  explicit TzefCurrencyDataBinding(TzefDBCurrencyEdit *AEdit);
  void ApplyFieldFormats();

private:
  TzefDBCurrencyEdit *FEdit;
};

class TzefDBCurrencyEdit : public TzefCurrencyEdit, private IzefDataSetObserver
{
  Q_OBJECT
public:
  explicit TzefDBCurrencyEdit(QWidget *AParent = nullptr);

  TzefCurrencyDataBinding *DataBinding() const { return FBinding; }
  void Bind(TzefDataSource *ASource, const QString &AFieldName);
  // Writes the value into the field (the data set goes into edit state).
  void PostEditValue() override;
  void UpdateFromField();

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override { FObserved.Forget(ADataSet); }
  void Attach();
  TzefCurrencyDataBinding *FBinding;
  TzefFieldObserverLink FObserved{this};
  bool FUpdating = false;
};

} // namespace zef
