#pragma once
// A year's posting settings through the named statements on one connection, for the
// engines that run on a controller of their own (closing, carry-over).
#include "common/feladasconfig.h"

namespace zef {
class TzefDatabaseController;
}

class TControllerConfigStore : public IFeladasConfigStore
{
public:
  explicit TControllerConfigStore(zef::TzefDatabaseController *AC) : FC(AC) {}
  zef::Variant ReadParameters(int AUzletievID) override;
  zef::Variant ReadArfolyamDiffNaplo(int AUzletievID) override;
  void WriteParameters(int AUzletievID, const QString &AXml) override;

private:
  zef::TzefDatabaseController *FC;
};
