/*
 * Supplies an editable dataset of the learned statement rules in BANK_KNOWNITEMS, limited to one
 * business year. Both constructors build the query from SelectSQL and then run Build, which names
 * the writable columns and the key generator, hooks the open and new-record events and exposes the
 * result through a data source. The list filters by the parameter CURRENT_UZLETIEV_ID, and a new
 * record takes its year from the shell's common parameter of the same name.
 */
#include "dm_bankitetelek.h"

#include "knownbankitems.h"

#include "registers/simpleregister.h"
#include "shell/shellsql.h"

#include "zef/common/strutils.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_BANKITETELEK = nullptr;

namespace {

// Null when the shell has no common parameters or none of this name; a new record then starts
// without a year, although UZLETIEV_ID is a required field.
Variant currentUzletiEv()
{
  zef::TzefSQLCommonParams *params = ShellSQLStore().CommonParams();
  const zef::TzefSQLParam *p = params ? params->GetitemByname(QStringLiteral("CURRENT_UZLETIEV_ID")) : nullptr;
  return p ? p->Value() : Variant::Null();
}

} // namespace

QString Tdm_BANKITETELEK::SelectSQL()
{
  const QString terheles = zef::BuildDecodeSQL(QString(), QStringLiteral("BKI.TERHELES"), QStringLiteral("TERHELESNEV"), 10,
                                               {KnownTerhelesTypeName(thJovairas), KnownTerhelesTypeName(thTerheles)});
  const QString itemtype = zef::BuildDecodeSQL(
    QString(), QStringLiteral("BKI.ITEMTYPE"), QStringLiteral("ITEMTYPENEV"), 10,
    {KnownBankItemKindName(kiInfo), KnownBankItemKindName(kiKozlemeny), KnownBankItemKindName(kiBankszamaszam)});
  // The order by counts result columns: each decoded name adds one, so 4 is TERHELESNEV and 6 is
  // ITEMTYPENEV. A column inserted before them would shift both positions.
  return QStringLiteral("select BKI.BANK_KNOWNITEMS_ID, BKI.UZLETIEV_ID, BKI.TERHELES,%1, BKI.ITEMTYPE,%2, "
                        "BKI.ITEMTEXT, BKI.FKVSZ from BANK_KNOWNITEMS BKI "
                        "where BKI.UZLETIEV_ID = :CURRENT_UZLETIEV_ID order by 4, 6, BKI.ITEMTEXT")
    .arg(terheles, itemtype);
}

Tdm_BANKITETELEK::Tdm_BANKITETELEK(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_BANKITETEL"), QStringLiteral("uds_BankiTetel"), SelectSQL(),
                              QStringLiteral("BANK_KNOWNITEMS_ID"))
{
  Build();
}

Tdm_BANKITETELEK::Tdm_BANKITETELEK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_BANKITETEL"), QStringLiteral("uds_BankiTetel"), SelectSQL(),
                              QStringLiteral("BANK_KNOWNITEMS_ID"), AController)
{
  Build();
}

Tdm_BANKITETELEK::~Tdm_BANKITETELEK()
{
  // Only the registered instance clears the pointer, so destroying a second module leaves the
  // first one reachable.
  if (dm_BANKITETELEK == this)
    dm_BANKITETELEK = nullptr;
}

void Tdm_BANKITETELEK::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // TERHELESNEV and ITEMTYPENEV are left out here because they are computed by the select and are
  // not columns of the table.
  SetupSimpleRegister(q, {QStringLiteral("BANK_KNOWNITEMS"),
                          {QStringLiteral("BANK_KNOWNITEMS_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("TERHELES"),
                           QStringLiteral("ITEMTYPE"), QStringLiteral("ITEMTEXT"), QStringLiteral("FKVSZ")},
                          {QStringLiteral("BANK_KNOWNITEMS_ID")},
                          QStringLiteral("GEN_BANK_KNOWNITEMS_ID"),
                          false});
  // A handler already on the query is captured and run first, so the new one extends it instead of
  // replacing it.
  auto afterOpen = q.AfterOpen;
  q.AfterOpen = [afterOpen](zef::TzefDataSet &ADS) {
    if (afterOpen)
      afterOpen(ADS);
    struct Label
    {
      const char *Field;
      QString Caption;
      bool ReadOnly;
    };
    // Code and decoded name share a caption: the code is what gets edited, while the name is
    // read-only because it has no column to be written to.
    const Label labels[] = {{"TERHELES", QStringLiteral("Jelleg"), false},
                            {"TERHELESNEV", QStringLiteral("Jelleg"), true},
                            {"ITEMTYPE", QStringLiteral("Séma típusa"), false},
                            {"ITEMTYPENEV", QStringLiteral("Séma típusa"), true},
                            {"ITEMTEXT", QStringLiteral("Séma szöveg"), false},
                            {"FKVSZ", QStringLiteral("Főkönyvi szám"), false}};
    for (const Label &l : labels)
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(l.Field))) {
        f->SetDisplayLabel(l.Caption);
        f->ReadOnly = l.ReadOnly;
      }
    for (const char *required : {"UZLETIEV_ID", "TERHELES", "ITEMTYPE", "ITEMTEXT"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(required)))
        f->Required = true;
  };
  auto newRecord = q.OnNewRecord;
  q.OnNewRecord = [newRecord](zef::TzefDataSet &ADS) {
    if (newRecord)
      newRecord(ADS);
    ADS.FieldByName(QStringLiteral("ITEMTYPE")).SetValue(Variant(int(kiInfo)));
    ADS.FieldByName(QStringLiteral("TERHELES")).SetValue(Variant(int(thTerheles)));
    ADS.FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(currentUzletiEv());
  };
  ds_BANKITETEL = new zef::TzefDataSource(&q, this);
  ds_BANKITETEL->setObjectName(QStringLiteral("ds_BANKITETEL"));
  // The first module created becomes the global one; later ones leave it alone.
  if (!dm_BANKITETELEK)
    dm_BANKITETELEK = this;
}
