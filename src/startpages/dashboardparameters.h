#pragma once

// What the dashboard keeps per user: the Base64 text of its layout stream.

#include "dashboardtiles.h"

#include "zef/common/zefexception.h"
#include "zef/ui/zefuimoduleparameters.h"

#include <QHash>

class EDashBoardException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
};

class TDashBoardParameters : public zef::TzefuiModuleParameters
{
  ZEF_RTTI_CLASS(TDashBoardParameters, zef::TzefuiModuleParameters)
public:
  TDashBoardParameters() = default;

  QString DashBoardStream() const { return FDashBoardStream; }
  void SetDashBoardStream(const QString &AValue) { FDashBoardStream = AValue; }

  // The properties of the tile with a key (the window's tile identity).
  bool GetProperties(int ATile, TControlItemProperties &AProperties) const;
  TControlItemProperties GetProperties(int ATile) const; // EDashBoardException "Nem találhato az item"
  void SetProperties(int ATile, const TControlItemProperties &AProperties);
  void ClearProperties() { FControlItemPropertyList.clear(); }
  int PropertyCount() const { return int(FControlItemPropertyList.size()); }

  QString FDashBoardStream;

private:
  QHash<int, TControlItemProperties> FControlItemPropertyList; // run time only
};
