/*
 * Carries the learned statement rules between memory and the database by running named statements
 * of the shell's SQL store. Load turns the result rows of one business year into Row values;
 * Insert returns the key by which Modify later finds the row. ImportFromBusinessYear works inside
 * the database and fills no Row, so the rules it copies reach memory through a later Load.
 */
#include "knownbankitemsdbstorage.h"

#include "shell/shellsql.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

std::vector<IKnownBankItemsStorage::Row> TKnownBankItemsDBStorage::Load(int AUzletiEvID)
{
  std::vector<Row> rows;
  auto ds = ShellSQLStore().ExecSQLResult(QStringLiteral("Bank\\getknownitems"), false,
                                          {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletiEvID)});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    Row r;
    r.ID = ds->FieldByName(QStringLiteral("BANK_KNOWNITEMS_ID")).Value();
    r.UID = ds->FieldByName(QStringLiteral("UZLETIEV_ID")).Value();
    r.ItemType = ds->FieldByName(QStringLiteral("ITEMTYPE")).AsInteger();
    r.Terheles = ds->FieldByName(QStringLiteral("TERHELES")).AsInteger();
    r.ItemText = ds->FieldByName(QStringLiteral("ITEMTEXT")).AsString();
    r.Fkvsz = ds->FieldByName(QStringLiteral("FKVSZ")).Value();
    rows.push_back(std::move(r));
  }
  return rows;
}

Variant TKnownBankItemsDBStorage::Insert(const Variant &AUID, int AItemType, const QString &AItemText,
                                         const Variant &AFkvsz, int ATerheles)
{
  // Run as a query because the statement answers with the new row's key. The text is cut to its
  // first 125 characters, so one of 130 loses its last 5, and an empty account goes in as Null.
  auto ds = ShellSQLStore().ExecSQLResult(
    QStringLiteral("Bank\\insertitem"), false,
    {QStringLiteral("UZLETIEV_ID"), QStringLiteral("ITEMTYPE"), QStringLiteral("ITEMTEXT"), QStringLiteral("FKVSZ"),
     QStringLiteral("TERHELES")},
    {AUID, Variant(AItemType), Variant(AItemText.left(125)), AFkvsz.IsEmpty() ? Variant::Null() : AFkvsz,
     Variant(ATerheles)});
  ds->First();
  return ds->FieldByName(QStringLiteral("BANK_KNOWNITEMS_ID")).Value();
}

// Changes the text and account of the row with key AID; year, direction and item type are not
// passed. The cut at 125 characters matches Insert.
void TKnownBankItemsDBStorage::Modify(const Variant &AID, const QString &AItemText, const Variant &AFkvsz)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Bank\\modifyitem"), false,
                          {QStringLiteral("BANK_KNOWNITEMS_ID"), QStringLiteral("ITEMTEXT"), QStringLiteral("FKVSZ")},
                          {AID, Variant(AItemText.left(125)), AFkvsz.IsEmpty() ? Variant::Null() : AFkvsz}, true);
}

void TKnownBankItemsDBStorage::ImportFromBusinessYear(int AFromUzletiEvID, int AToUzletiEvID)
{
  ShellSQLStore().ExecSQL(QStringLiteral("Bank\\importfrombusinessyear"), false,
                          {QStringLiteral("FROMUZLETIEV_ID"), QStringLiteral("TOUZLETIEV_ID")},
                          {Variant(AFromUzletiEvID), Variant(AToUzletiEvID)}, true);
}
