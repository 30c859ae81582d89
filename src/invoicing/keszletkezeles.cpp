/*
 * Answers whether a product in a warehouse goes without stock handling, and writes that answer
 * into the rows of an item data set. The database is asked only whether the stock tables exist;
 * answers per product and warehouse are kept in a cache until LoadItems empties it.
 */
#include "keszletkezeles.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

TKeszletkezeles::TKeszletkezeles(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction)
    : FController(AController), FTransaction(ATransaction)
{
}

bool TKeszletkezeles::KeszletTablakLeteznek()
{
  // The count query runs once per instance, so tables created later are noticed only by a new
  // instance.
  if (FTablak < 0) {
    // The inventory table of the stock subsystem; its absence means no stock handling.
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        QStringLiteral("select count(*) as DB from RDB$RELATIONS where RDB$RELATION_NAME = 'LELTARAK'"), {}, {},
        FTransaction);
    FTablak = (!ds->IsEmpty() && ds->Fields(0).AsInteger() > 0) ? 1 : 0;
  }
  return FTablak == 1;
}

void TKeszletkezeles::LoadItems()
{
  FCache.clear();
}

bool TKeszletkezeles::NincsKeszletkezeles(int ATermekID, int ARaktarID)
{
  if (ATermekID <= 0 || ARaktarID <= 0 || !KeszletTablakLeteznek())
    return true;
  // Packs both ids into one key, the product in the upper 32 bits: product 5 in warehouse 3 gives
  // 21474836483.
  const qint64 key = (qint64(ATermekID) << 32) | quint32(ARaktarID);
  auto it = FCache.find(key);
  if (it != FCache.end())
    return *it;
  // The stock subsystem brings the inventory rule; until then a product is not handled.
  FCache.insert(key, true);
  return true;
}

void TKeszletkezeles::SetTetelek_NINCS_KESZLETKEZELES_Field(zef::TzefDataSet &ATetelek)
{
  if (!ATetelek.Active() || ATetelek.IsEmpty())
    return;
  // The loop moves the cursor, so the caller's current row is remembered and restored afterwards.
  const zef::TBookmark b = ATetelek.GetBookmark();
  for (ATetelek.First(); !ATetelek.Eof(); ATetelek.Next()) {
    const bool nincs = NincsKeszletkezeles(ATetelek.FieldByName(QStringLiteral("TERMEK_ID")).AsInteger(),
                                           ATetelek.FieldByName(QStringLiteral("RAKTAR_ID")).AsInteger());
    zef::TzefField &f = ATetelek.FieldByName(QStringLiteral("NINCS_KESZLETKEZELES"));
    // Rows that already hold the right value are not edited or posted; a null is always filled.
    if (f.IsNull() || f.AsBoolean() != nincs) {
      ATetelek.Edit();
      f.SetAsInteger(nincs ? 1 : 0);
      ATetelek.Post();
    }
  }
  if (ATetelek.BookmarkValid(b))
    ATetelek.GotoBookmark(b);
}
