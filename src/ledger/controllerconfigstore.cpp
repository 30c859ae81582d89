/*
 * Loads and saves a business year's posting settings by running named statements straight on the
 * connection handed in at construction; nothing is kept between calls. The reads take the first
 * column of the first row, and a year without a row gives Null.
 */
#include "controllerconfigstore.h"

#include "ledgersql.h"

#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

namespace {
QString Sql(const QString &AName) { return LedgerNamedSql(AName); }
} // namespace

Variant TControllerConfigStore::ReadParameters(int AUzletievID)
{
  zef::TzefDataSetPtr ds = FC->ExecSQLResult(Sql(QStringLiteral("Konyveles\\getfeladasconfig")),
                                             {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)});
  // Emptiness is tested first, as an empty result has no row to take the value from.
  return ds->IsEmpty() ? Variant::Null() : ds->Fields(0).Value();
}

Variant TControllerConfigStore::ReadArfolyamDiffNaplo(int AUzletievID)
{
  zef::TzefDataSetPtr ds = FC->ExecSQLResult(Sql(QStringLiteral("Konyveles\\getarfolyamdiffnaplo")),
                                             {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)});
  return ds->IsEmpty() ? Variant::Null() : ds->Fields(0).Value();
}

void TControllerConfigStore::WriteParameters(int AUzletievID, const QString &AXml)
{
  FC->ExecSQL(Sql(QStringLiteral("Konyveles\\savefeladasconfig")),
              {QStringLiteral("UZLETIEV_ID"), QStringLiteral("PARAMETER")}, {Variant(AUzletievID), Variant(AXml)});
}
