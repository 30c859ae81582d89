/*
 * Registers the dashboard's layout text as a field and keeps tile properties in a hash by tile
 * key, where the bool lookup reports a missing key and the value-returning one raises
 * EDashBoardException.
 */
#include "dashboardparameters.h"

ZEF_RTTI_DEFINE_CLASS(TDashBoardParameters, "startpages.frm_dashboard")
{
  b.Field(QStringLiteral("DashBoardStream"), &Self::FDashBoardStream);
}

bool TDashBoardParameters::GetProperties(int ATile, TControlItemProperties &AProperties) const
{
  const auto it = FControlItemPropertyList.constFind(ATile);
  if (it == FControlItemPropertyList.constEnd())
    return false;
  AProperties = *it;
  return true;
}

TControlItemProperties TDashBoardParameters::GetProperties(int ATile) const
{
  TControlItemProperties p;
  if (!GetProperties(ATile, p))
    ZEF_RAISE(EDashBoardException, QStringLiteral("Nem találhato az item"));
  return p;
}

void TDashBoardParameters::SetProperties(int ATile, const TControlItemProperties &AProperties)
{
  // Replaces the entry of a key that is already present.
  FControlItemPropertyList.insert(ATile, AProperties);
}
