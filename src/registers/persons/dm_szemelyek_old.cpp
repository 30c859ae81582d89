/*
 * Runs the persons list of the SZEMELYEK_OLD table and refuses a post whose code another person of
 * the same firm already has. Build sets the SQL, the written columns and the handlers. Before each
 * post the clashing rows are counted in the list's own transaction; if there are some,
 * OnDuplicateCode is called when set and an exception stops the post.
 */
#include "dm_szemelyek_old.h"

#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

// The first module built takes this pointer, and only that instance clears it.
QObject *dm_SZEMELYEK_OLD = nullptr;

namespace {
// Ends in a blank because a where clause is appended: by firm for the list, by key for a single
// row.
const char *const kSelectOld = "select S.SZEMELY_ID, S.CEG_ID, S.SZEMELYKOD, S.TITULUS_ID, S.CSALADINEV, S.UTONEV1, S.UTONEV2, "
                               "S.NEV, S.SZEMIGSZAM from SZEMELYEK_OLD S ";
}

Tdm_SZEMELYEK_OLD::Tdm_SZEMELYEK_OLD(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_SZEMELYEK_OLD"), QStringLiteral("uds_SZEMELYEK_OLD"),
                              QString::fromUtf8(kSelectOld) + QStringLiteral("where S.CEG_ID = :CURRENT_CEG_ID order by S.NEV"),
                              QStringLiteral("SZEMELY_ID"))
{
  Build();
}

Tdm_SZEMELYEK_OLD::Tdm_SZEMELYEK_OLD(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_SZEMELYEK_OLD"), QStringLiteral("uds_SZEMELYEK_OLD"),
                              QString::fromUtf8(kSelectOld) + QStringLiteral("where S.CEG_ID = :CURRENT_CEG_ID order by S.NEV"),
                              QStringLiteral("SZEMELY_ID"), AController)
{
  Build();
}

Tdm_SZEMELYEK_OLD::~Tdm_SZEMELYEK_OLD()
{
  if (dm_SZEMELYEK_OLD == this)
    dm_SZEMELYEK_OLD = nullptr;
}

void Tdm_SZEMELYEK_OLD::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // NEV is selected but not written. The generator is the one Tdm_SZEMELYEK names for its persons
  // too.
  SetupSimpleRegister(q, {QStringLiteral("SZEMELYEK_OLD"),
                          QStringLiteral("SZEMELY_ID CEG_ID SZEMELYKOD TITULUS_ID CSALADINEV UTONEV1 UTONEV2 SZEMIGSZAM").split(u' '),
                          {QStringLiteral("SZEMELY_ID")}, QStringLiteral("GEN_SZEMELY_ID"), true});
  q.SetSQLFetchRow(QString::fromUtf8(kSelectOld) + QStringLiteral("where S.SZEMELY_ID = :OLD_SZEMELY_ID"));
  q.RefreshAfterPost = true;
  q.AfterOpen = [prev = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    // As NEV is not written, an empty one must not block a post and nobody should type into it.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("NEV"))) {
      f->Required = false;
      f->ReadOnly = true;
    }
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    const QString code = ADS.FieldByName(QStringLiteral("SZEMELYKOD")).Value().AsString().trimmed();
    // The row's own id is excluded, so saving a person with an unchanged code is no clash. The
    // same code in another firm is allowed.
    zef::TzefDataSetPtr r = FQuery.Query->Controller()->ExecSQLResult(
        QStringLiteral("select count(*) from SZEMELYEK_OLD where CEG_ID = :CEG_ID and SZEMELYKOD = :KOD and SZEMELY_ID <> :ID"),
        {QStringLiteral("CEG_ID"), QStringLiteral("KOD"), QStringLiteral("ID")},
        {ADS.FieldByName(QStringLiteral("CEG_ID")).Value(), Variant(code), ADS.FieldByName(QStringLiteral("SZEMELY_ID")).Value()},
        FQuery.Transaction.get());
    if (!r->IsEmpty() && r->Fields(0).Value().AsInteger() > 0) {
      // Called before the raise, since nothing after it would run.
      if (OnDuplicateCode)
        OnDuplicateCode();
      ZEF_RAISE(EORVENAException, DuplicateCodeText(code));
    }
  };
  ds_SZEMELYEK_OLD = new zef::TzefDataSource(&q, this);
  ds_SZEMELYEK_OLD->setObjectName(QStringLiteral("ds_SZEMELYEK_OLD"));
  if (!dm_SZEMELYEK_OLD)
    dm_SZEMELYEK_OLD = this;
}
