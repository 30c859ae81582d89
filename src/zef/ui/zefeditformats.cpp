/*
 * Sets display format, edit format and decimal places of a numeric editor together, so that what
 * is shown and what can be typed agree. The fixed formats go through SetFixed, while the currency
 * and quantity ones ask the shared currency format cache for decimals and masks. That cache keeps
 * settings between calls, so the order of calls on it matters. The remaining functions read a
 * currency code or a lookup row, or show and hide a toolbar item.
 */
#include "zefeditformats.h"

#include "zeflookupcombobox.h"

#include "zef/common/varianthelper.h"

#include <QAction>

namespace zef {

namespace {
// Closes the properties update also when the cache raises.
class TUpdateGuard
{
public:
  // Holds only a reference, so the properties must outlive the guard; copying is barred because a
  // copy would end the update twice.
  explicit TUpdateGuard(TzefCurrencyEditProperties &AProperties) : FProperties(AProperties) { FProperties.BeginUpdate(); }
  ~TUpdateGuard() { FProperties.EndUpdate(); }
  TUpdateGuard(const TUpdateGuard &) = delete;
  TUpdateGuard &operator=(const TUpdateGuard &) = delete;

private:
  TzefCurrencyEditProperties &FProperties;
};

void SetFixed(TzefCurrencyEditProperties &P, const QString &ADisplay, const QString &AEdit, int ADecimals)
{
  TUpdateGuard g(P);
  P.SetDisplayFormat(ADisplay);
  P.SetRawEditFormat(AEdit);
  P.SetDecimalPlaces(ADecimals);
}
} // namespace

void SetEditFormats(TzefCurrencyEditProperties &AProperties, int ADecimals, const QString &AEditFormat,
                    const QString &ADisplayFormat)
{
  SetFixed(AProperties, ADisplayFormat, AEditFormat, ADecimals);
}

// Leaves the decimal places alone and uses SetEditFormat, where the other functions here use
// SetRawEditFormat.
void SetEditAndDisplayFormat(TzefCurrencyEditProperties &AProperties, const QString &AEditFormat,
                             const QString &ADisplayFormat)
{
  TUpdateGuard g(AProperties);
  AProperties.SetDisplayFormat(ADisplayFormat);
  AProperties.SetEditFormat(AEditFormat);
}

void SetCurrencyEditFormat(TzefCurrencyEditProperties &AProperties, int APenznemID, TDevType ADevType,
                           TDevDec ADevDec, int AFszJelleg)
{
  TUpdateGuard g(AProperties);
  IzefCurrencyFormatCache &cache = CurrencyFormatCache();
  // Must come before GetDecimalPart, which has no currency parameter of its own.
  cache.SetPenznem_ID(APenznemID);
  const int decimals = cache.GetDecimalPart(ADevDec, AFszJelleg);
  AProperties.SetRawEditFormat(cache.GetEditMask(decimals, APenznemID));
  AProperties.SetDisplayFormat(cache.GetDisplayMask(decimals, APenznemID, ADevType, QString()));
  AProperties.SetDecimalPlaces(decimals);
}

void SetQuantityEditFormat(TzefCurrencyEditProperties &AProperties, TDevDec ADevDec, TDevType ADevType,
                           int AFszJelleg)
{
  TUpdateGuard g(AProperties);
  IzefCurrencyFormatCache &cache = CurrencyFormatCache();
  cache.SetPenznem_ID(0);
  AProperties.SetDecimalPlaces(cache.GetDecimalPart(ADevDec, AFszJelleg));
  // Neither mask call takes AFszJelleg as a parameter, so it is handed to the cache before each of
  // them; keep both calls in place.
  cache.SetPreDataFszJelleg(AFszJelleg);
  AProperties.SetRawEditFormat(cache.GetEditMask(ADevDec, 0));
  cache.SetPreDataFszJelleg(AFszJelleg);
  AProperties.SetDisplayFormat(cache.GetDisplayMask(ADevDec, 0, ADevType, QString()));
}

// Takes the decimals from the caller instead of the cache and empties the raw edit format.
void SetCurrencyDisplayFormat(TzefCurrencyEditProperties &AProperties, int ADecimals, int APenznemID)
{
  TUpdateGuard g(AProperties);
  AProperties.SetDisplayFormat(CurrencyFormatCache().GetDisplayMask(ADecimals, APenznemID, TDevType::dtDev, QString()));
  AProperties.SetRawEditFormat(QString());
  AProperties.SetDecimalPlaces(ADecimals);
}

void SetAmountEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix)
{
  // The decimal places match the pattern: two fixed and three optional digits make 5.
  SetFixed(AProperties, ANoSuffix ? QStringLiteral("0,.00###") : QStringLiteral("0,.00### HUF"),
           QStringLiteral("0.00###"), 5);
}

void SetPercentEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix, bool AZeroFill)
{
  QString display = ANoSuffix ? QStringLiteral("0,.##") : QStringLiteral("0,.## %");
  // Turns the optional decimals into fixed ones, "0,.##" into "0,.00", for display only; the edit
  // format keeps its optional digits.
  if (AZeroFill)
    display.replace(u'#', u'0');
  SetFixed(AProperties, display, QStringLiteral("0.##"), 2);
}

void SetDecimal5EditFormat(TzefCurrencyEditProperties &AProperties)
{
  SetFixed(AProperties, QStringLiteral("0,.#####"), QStringLiteral("0.#####"), 5);
}

void SetDecimal4EditFormat(TzefCurrencyEditProperties &AProperties)
{
  SetFixed(AProperties, QStringLiteral("0,.####"), QStringLiteral("0.####"), 4);
}

void SetWeightEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix)
{
  SetFixed(AProperties, ANoSuffix ? QStringLiteral("0,.###") : QStringLiteral("0,.### kg"), QStringLiteral("0.###"), 3);
}

void SetVolumeEditFormat(TzefCurrencyEditProperties &AProperties, bool ANoSuffix)
{
  SetFixed(AProperties, ANoSuffix ? QStringLiteral("0,.##") : QStringLiteral("0,.## m3"), QStringLiteral("0.##"), 2);
}

void GetCurrencyCodeText(QObject *ASender, Variant &ADisplayValue)
{
  // Only an empty, null or blank-string display value is filled in; typed text and values of other
  // types stay as they are.
  if (!(ADisplayValue.IsStr() || ADisplayValue.IsNull() || ADisplayValue.IsEmpty()) || !ADisplayValue.AsString().isEmpty())
    return;
  Variant value;
  // With a sender that is no editor the value stays empty, and the conversion below falls back to
  // id 0.
  if (IzefEdit *edit = AsZefEdit(ASender))
    value = edit->EditValue();
  const int id = TVariantHelper::ToInteger(value, 0);
  ADisplayValue = Variant(CurrencyFormatCache().GetDevizanem(id));
}

void GetLookupComboValue(const TzefLookupCombobox &ACombo, const QString &AFieldName, Variant &AValue)
{
  AValue = ACombo.FocusedRowValue(AFieldName);
}

void SetBarItemVisible(QAction *AItem, bool AVisible)
{
  if (AItem)
    AItem->setVisible(AVisible);
}

} // namespace zef
