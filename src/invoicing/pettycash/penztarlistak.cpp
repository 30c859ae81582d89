/*
 * Supplies the fixed choices for voucher direction and counterparty kind, and the ledger accounts
 * used for cash rounding. The numbers paired with the texts are the values the rest of the code
 * works with, so a text may change but its number may not. The accounts come from the business
 * year's cached settings, and a cash desk can replace the cash account with its own.
 */
#include "penztarlistak.h"

#include "common/feladasconfig.h"
#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

void THPIrany::LoadItems(std::vector<TItem> &AItems)
{
  AItems.clear();
  AItems.emplace_back(QStringLiteral("Kiadási"), -1);
  AItems.emplace_back(QStringLiteral("Bevételi"), 1);
}

QString THPIrany::GetDisplayText(int AIrany)
{
  switch (AIrany) {
  case -1: return QStringLiteral("Kiadási");
  // 0 can be displayed but is not offered by LoadItems, so it cannot be picked from the list.
  case 0: return QStringLiteral("-");
  case 1: return QStringLiteral("Bevételi");
  default: return QString();
  }
}

void THPTipus::LoadItems(std::vector<TItem> &AItems)
{
  AItems.clear();
  // The texts come from GetDisplayText, so a new kind needs a case there and a higher bound here;
  // raising only the bound would add an entry with no text.
  for (int t = 1; t <= 4; ++t)
    AItems.emplace_back(GetDisplayText(t), t);
}

QString THPTipus::GetDisplayText(int ATipus)
{
  switch (ATipus) {
  case 1: return QStringLiteral("Személy");
  case 2: return QStringLiteral("Partner");
  case 3: return QStringLiteral("Bankszámla");
  case 4: return QStringLiteral("Pénztár");
  default: return QString();
  }
}

void THPFokonyviszamok::KerekitesFokonyviszamok(int AUzletievID, QString &AFkvszPenztar, QString &AFkvszNyereseg,
                                                QString &AFkvszVeszteseg)
{
  const TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(AUzletievID);
  AFkvszPenztar = cfg.Penzeszkozok->Penztar;
  AFkvszNyereseg = cfg.Specialis->KerekitesiNyereseg;
  AFkvszVeszteseg = cfg.Specialis->KerekitesiVeszteseg;
}

void THPFokonyviszamok::KerekitesFokonyviszamok(int AUzletievID, const zef::Variant &APENZTAR_ID,
                                                QString &AFkvszPenztar, QString &AFkvszNyereseg,
                                                QString &AFkvszVeszteseg, zef::TzefDatabaseController *AController,
                                                zef::TzefTransaction *ATransaction)
{
  // Runs first so that all three outputs are set before any early return below; the desk lookup
  // can then replace only the cash account.
  KerekitesFokonyviszamok(AUzletievID, AFkvszPenztar, AFkvszNyereseg, AFkvszVeszteseg);
  if (APENZTAR_ID.IsNull() || APENZTAR_ID.IsEmpty())
    return;
  zef::TzefDatabaseController *c = AController ? AController : zef::TZefDBControllers::Instance().MainController();
  zef::TzefDataSetPtr ds = c->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Penztar\\penztarinfo_sel")),
                                            {QStringLiteral("PENZTAR_ID")}, {APENZTAR_ID}, ATransaction);
  if (ds->IsEmpty())
    return;
  ds->First();
  const zef::TzefField &f = ds->FieldByName(QStringLiteral("FOKONYVISZAM"));
  // An account made up of blanks counts as missing and keeps the year's account; otherwise
  // surrounding blanks are cut, so " 381 " becomes "381".
  if (!f.IsNull() && !f.AsString().trimmed().isEmpty())
    AFkvszPenztar = f.AsString().trimmed();
}
