#include "zefcheckcombobox.h"

namespace zef {

void TzefCheckComboboxProperties::SetCustomDisplayValue(const QString &AValue)
{
  if (FCustomDisplayValue == AValue)
    return;
  FCustomDisplayValue = AValue;
  Changed();
}

QString TzefCheckComboboxProperties::PackText(const TcxCheckStates &AStates) const
{
  QStringList ticked;
  for (int i = 0; i < AStates.size() && i < Items.size(); ++i)
    if (AStates[i] == TcxCheckBoxState::cbsChecked)
      ticked.append(Items[i]);
  return ticked.isEmpty() ? EmptySelectionText : ticked.join(Delimiter);
}

QString TzefCheckComboboxProperties::GetDisplayText(const TcxCheckStates &AStates) const
{
  if (!FCustomDisplayValue.isEmpty())
    return FCustomDisplayValue;
  if (OnGetDisplayValue) {
    const QString s = OnGetDisplayValue(parent(), AStates);
    if (!s.isEmpty())
      return s;
  }
  return PackText(AStates);
}

QString TzefCheckComboboxProperties::DisplayValue(const TcxCheckStates &ACurrentStates) const
{
  if (!FCustomDisplayValue.isEmpty())
    return FCustomDisplayValue;
  if (OnGetDisplayValue) {
    const QString s = OnGetDisplayValue(parent(), {});
    if (!s.isEmpty())
      return s;
  }
  return PackText(ACurrentStates);
}

} // namespace zef
