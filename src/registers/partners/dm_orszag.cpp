/*
 * Serves the register of countries, each row carrying its names in the other languages as one
 * computed column. Build configures the query and then adds three rules to it: the language column
 * is read-only, a posted row is read back, and the protected country refuses edit and delete. The
 * list and the single-row read share one select text, so both return the same columns.
 */
#include "dm_orszag.h"

#include "registers/frm_languageoptionsmod.h"
#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_ORSZAG = nullptr;

namespace {
// The country with its name in the other languages.
QString selectSQL()
{
  return QStringLiteral("select O.ORSZAG_ID, O.ORSZAG_KOD, O.MEGNEVEZES, O.ALLAMPOLGARSAG, O.EU, ") +
         LanguageTextsColumnSQL(Tdm_ORSZAG::LanguageTableID, QStringLiteral("O.ORSZAG_ID"), 100) +
         QStringLiteral(" as NYELVSZOVEGEK from ORSZAGOK O ");
}
// The shared select ends with a space, so either this ordering or the where clause of the row read
// can be appended directly.
QString listSQL() { return selectSQL() + QStringLiteral("order by O.MEGNEVEZES"); }
}

Tdm_ORSZAG::Tdm_ORSZAG(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_ORSZAG"), QStringLiteral("uds_ORSZAG"), listSQL(),
                              QStringLiteral("ORSZAG_ID"))
{
  Build();
}

Tdm_ORSZAG::Tdm_ORSZAG(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_ORSZAG"), QStringLiteral("uds_ORSZAG"), listSQL(),
                              QStringLiteral("ORSZAG_ID"), AController)
{
  Build();
}

Tdm_ORSZAG::~Tdm_ORSZAG()
{
  if (dm_ORSZAG == this)
    dm_ORSZAG = nullptr;
}

bool Tdm_ORSZAG::EditEnabled(const Variant &AOrszagID)
{
  // A row with no key yet is editable. Otherwise 14 gives false and 15 gives true.
  return AOrszagID.IsNull() || AOrszagID.IsEmpty() || AOrszagID.AsInteger() != ProtectedID;
}

void Tdm_ORSZAG::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("ORSZAGOK"), {QStringLiteral("ORSZAG_ID"), QStringLiteral("ORSZAG_KOD"), QStringLiteral("MEGNEVEZES"), QStringLiteral("ALLAMPOLGARSAG"), QStringLiteral("EU")}, {QStringLiteral("ORSZAG_ID")},
                          QStringLiteral("GEN_ORSZAG_ID"), false});
  // Raising from a before-event stops the operation before the row changes.
  const auto refuse = [](zef::TzefDataSet &ADS) {
    if (!EditEnabled(ADS.FieldByName(QStringLiteral("ORSZAG_ID")).Value()))
      ZEF_RAISE(EORVENAException, QStringLiteral("Ez az ország nem módosítható és nem törölhető!"));
  };
  // The handler already on the query is copied and called first; plain assignment would lose what
  // it does.
  q.AfterOpen = [prev = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("NYELVSZOVEGEK"))) {
      // The column is computed by the select and is not a column of ORSZAGOK, so it must be
      // neither demanded nor typed into.
      f->Required = false;
      f->ReadOnly = true;
    }
  };
  q.RefreshAfterPost = true; // the texts the dialog wrote
  // Finds the row by the key it had before the edit.
  q.SetSQLFetchRow(selectSQL() + QStringLiteral("where O.ORSZAG_ID = :OLD_ORSZAG_ID"));
  q.BeforeEdit = refuse;
  q.BeforeDelete = refuse;
  ds_ORSZAG = new zef::TzefDataSource(&q, this);
  ds_ORSZAG->setObjectName(QStringLiteral("ds_ORSZAG"));
  if (!dm_ORSZAG)
    dm_ORSZAG = this;
}
