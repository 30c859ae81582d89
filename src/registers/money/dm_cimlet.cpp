/*
 * Supplies the denomination register with its SQL, its new-row defaults and the check made before
 * a row is posted. Both constructors hand the same list query to FQuery and then run Build, which
 * installs the statements and handlers and puts a data source over the query. FLastPenznemID links
 * two of the handlers: BeforePost stores the currency of the row being posted and OnNewRecord
 * offers it for the next one.
 */
#include "dm_cimlet.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_CIMLET = nullptr;

namespace {
const char *const kSelect = "select c.ID, c.PENZNEM_ID, c.TIPUS, c.ERTEK, c.CALC_TIPUS, p.DEVIZANEM "
                            "from CIMLET c join PENZNEMEK p on p.PENZNEM_ID = c.PENZNEM_ID";
QString listSQL()
{
  // The decode yields 0 for currency 1 and 1 for the others, so the home currency sorts ahead of
  // every code in the alphabet.
  return QString::fromLatin1(kSelect) +
         QStringLiteral(" order by decode(c.PENZNEM_ID, 1, 0, 1), p.DEVIZANEM, c.ERTEK desc, c.TIPUS");
}
} // namespace

Tdm_CIMLET::Tdm_CIMLET(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_CIMLET"), QStringLiteral("uds_CIMLET"), listSQL(), QStringLiteral("ID"))
{
  Build();
}

Tdm_CIMLET::Tdm_CIMLET(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_CIMLET"), QStringLiteral("uds_CIMLET"), listSQL(), QStringLiteral("ID"), AController)
{
  Build();
}

Tdm_CIMLET::~Tdm_CIMLET() = default;

void Tdm_CIMLET::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQLInsert(QStringLiteral("insert into CIMLET (ID, PENZNEM_ID, TIPUS, ERTEK) values (:ID, :PENZNEM_ID, :TIPUS, :ERTEK)"));
  q.SetSQLModify(QStringLiteral(
      "update CIMLET set PENZNEM_ID = :PENZNEM_ID, TIPUS = :TIPUS, ERTEK = :ERTEK where ID = :OLD_ID"));
  q.SetSQLDelete(QStringLiteral("delete from CIMLET where ID = :OLD_ID"));
  // Built on the same select as the list, so a row fetched singly carries the joined DEVIZANEM
  // too.
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral(" where c.ID = :OLD_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    // Neither column is written by the insert or update above, so a new row has no value for them
    // and must not be refused for that.
    for (const char *name : {"DEVIZANEM", "CALC_TIPUS"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->Required = false;
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    auto *query = static_cast<zef::TzefFiredacQuery *>(&ADS);
    // Without a controller there is no generator to ask, and ID stays unset.
    if (zef::TzefDatabaseController *c = query->Controller())
      ADS.FieldByName(QStringLiteral("ID")).SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_CIMLET")))));
    ADS.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(Variant(FLastPenznemID));
    ADS.FieldByName(QStringLiteral("TIPUS")).SetValue(Variant(int16_t(0)));
    ADS.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(1));
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    const Variant t = ADS.FieldByName(QStringLiteral("TIPUS")).Value();
    // Null and empty are tested before AsInteger, so a missing type is refused just like a 2.
    if (t.IsNull() || t.IsEmpty() || (t.AsInteger() != 0 && t.AsInteger() != 1))
      ZEF_RAISE(EORVENAException, QStringLiteral("A címlet típusa Bankjegy (0) vagy Érme (1) lehet!"));
    const Variant p = ADS.FieldByName(QStringLiteral("PENZNEM_ID")).Value();
    // Reached only once the type has passed; a row without a currency leaves the remembered one as
    // it was.
    if (!p.IsNull() && !p.IsEmpty())
      FLastPenznemID = p.AsInteger();
  };
  ds_CIMLET = new zef::TzefDataSource(&q, this);
  ds_CIMLET->setObjectName(QStringLiteral("ds_CIMLET"));
}
