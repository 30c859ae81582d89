/*
 * Builds the insert, update and delete statements of a one-table register from its column lists
 * and attaches two handlers to the query. The statements are put together once, during the setup
 * call; the handlers run later, on opening and on each new row. The first lifts the Required flag
 * from the columns that the second fills in by itself.
 */
#include "simpleregister.h"

#include "common/firmconfig.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"

using zef::Variant;

void SetupSimpleRegister(zef::TzefFiredacQuery &AQuery, const TSimpleRegisterTable &T)
{
  // With Columns A, B and key A, the insert reads "(A, B) values (:A, :B)" and sets starts as "B =
  // :B".
  QStringList params, sets, where, oldWhere;
  for (const QString &c : T.Columns) {
    params << u':' + c;
    if (!T.KeyColumns.contains(c))
      sets << QStringLiteral("%1 = :%1").arg(c);
  }
  // The row is found by its old key values, so an update that changes the key still hits the right
  // row.
  for (const QString &k : T.KeyColumns)
    oldWhere << QStringLiteral("%1 = :OLD_%1").arg(k);
  // A register whose key is typed in may change it too.
  if (T.Generator.isEmpty())
    for (const QString &k : T.KeyColumns)
      sets << QStringLiteral("%1 = :%1").arg(k);
  const QString cond = oldWhere.join(QStringLiteral(" and "));
  AQuery.SetSQLInsert(QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(T.Table, T.Columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
  AQuery.SetSQLModify(QStringLiteral("update %1 set %2 where %3").arg(T.Table, sets.join(QStringLiteral(", ")), cond));
  AQuery.SetSQLDelete(QStringLiteral("delete from %1 where %2").arg(T.Table, cond));
  AQuery.KeyFields = T.KeyColumns.join(u';');
  // The handlers outlive this call, so they capture a copy and not the caller's reference.
  const TSimpleRegisterTable table = T;
  AQuery.AfterOpen = [table](zef::TzefDataSet &ADS) {
    if (!table.Generator.isEmpty())
      if (zef::TzefField *f = ADS.FindField(table.KeyColumns.first()))
        f->Required = false;
    if (table.FirmScoped)
      if (zef::TzefField *f = ADS.FindField(QStringLiteral("CEG_ID")))
        f->Required = false;
  };
  AQuery.OnNewRecord = [table](zef::TzefDataSet &ADS) {
    auto *q = static_cast<zef::TzefFiredacQuery *>(&ADS);
    // The generator feeds the first key column only; without a controller the key is left unset.
    if (!table.Generator.isEmpty())
      if (zef::TzefDatabaseController *c = q->Controller())
        ADS.FieldByName(table.KeyColumns.first()).SetValue(Variant(int(c->GetNextGeneratorValue(table.Generator))));
    if (table.FirmScoped)
      ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
  };
}
