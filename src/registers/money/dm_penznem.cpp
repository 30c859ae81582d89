/*
 * Sets up the currency register's query and keeps the dependent parts of a row consistent as it is
 * posted. The constructors pass the ordered select to FQuery and Build adds the write statements,
 * captions and row handlers. The change unit is stored as an exponent from 0 to 4, and the select,
 * ValtoegysegText and BeforePost all rest on that meaning. Once changes are committed, Committed
 * brings the currency cache up to date and then announces the change.
 */
#include "dm_penznem.h"

#include "dm_penznemcache.h"

#include "shell/dm_main.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_PENZNEM = nullptr;

namespace {
// Has no order or where clause, so that the list and the single-row fetch can each append their
// own. VALTOEGYSEG_DSP is computed here and has no column to be written back to.
const char *const kSelect =
    "select PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE, VALTOEGYSEG, TETELTIZEDES, "
    "TORZSTIZEDES, FOKONYVTIZEDES, "
    // The change unit as the list shows it: "Nincs" for none, else 10 to the power.
    "cast(decode(coalesce(VALTOEGYSEG, 0), 0, 'Nincs', 1, '10', 2, '100', 3, '1000', 4, '10000', VALTOEGYSEG) "
    "as varchar(10)) as VALTOEGYSEG_DSP from PENZNEMEK";
}

Tdm_PENZNEM::Tdm_PENZNEM(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PENZNEM"), QStringLiteral("uds_PENZNEM"),
                              QString::fromLatin1(kSelect) + QStringLiteral(" order by DEVIZANEM"),
                              QStringLiteral("PENZNEM_ID"))
{
  Build();
}

Tdm_PENZNEM::Tdm_PENZNEM(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_PENZNEM"), QStringLiteral("uds_PENZNEM"),
                              QString::fromLatin1(kSelect) + QStringLiteral(" order by DEVIZANEM"),
                              QStringLiteral("PENZNEM_ID"), AController)
{
  Build();
}

Tdm_PENZNEM::~Tdm_PENZNEM() = default;

// Multiplies 1 by ten AValtoegyseg times: 2 gives 100, and zero or a negative gives "Nincs". The
// 64-bit product holds exponents up to 18, far above the 4 that a posted row may have.
QString Tdm_PENZNEM::ValtoegysegText(int AValtoegyseg)
{
  if (AValtoegyseg <= 0)
    return QStringLiteral("Nincs");
  int64_t v = 1;
  for (int i = 0; i < AValtoegyseg; ++i)
    v *= 10;
  return QString::number(v);
}

void Tdm_PENZNEM::Committed()
{
  // The cache is reloaded before the event goes out, so whoever reacts to the event by asking the
  // cache finds the new rows. Without a main module the cache is still reloaded, but no event is
  // sent.
  Tdm_PENZNEMCACHE::GetPenznemCache().ReopenDS();
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("PENZNEMEK"));
}

void Tdm_PENZNEM::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQLInsert(QStringLiteral(
      "insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE, VALTOEGYSEG, "
      "TETELTIZEDES, TORZSTIZEDES, FOKONYVTIZEDES) values (:PENZNEM_ID, :DEVIZANEM, :PENZEGYSEG_NEVE, "
      ":PENZEGYSEG_ROVID, :VALTOEGYSEG_NEVE, :VALTOEGYSEG, :TETELTIZEDES, :TORZSTIZEDES, :FOKONYVTIZEDES)"));
  // The key is matched by its OLD_ value and is not in the set list, so an edit never renumbers a
  // currency.
  q.SetSQLModify(QStringLiteral(
      "update PENZNEMEK set DEVIZANEM = :DEVIZANEM, PENZEGYSEG_NEVE = :PENZEGYSEG_NEVE, "
      "PENZEGYSEG_ROVID = :PENZEGYSEG_ROVID, VALTOEGYSEG_NEVE = :VALTOEGYSEG_NEVE, VALTOEGYSEG = :VALTOEGYSEG, "
      "TETELTIZEDES = :TETELTIZEDES, TORZSTIZEDES = :TORZSTIZEDES, FOKONYVTIZEDES = :FOKONYVTIZEDES "
      "where PENZNEM_ID = :OLD_PENZNEM_ID"));
  q.SetSQLDelete(QStringLiteral("delete from PENZNEMEK where PENZNEM_ID = :OLD_PENZNEM_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral(" where PENZNEM_ID = :OLD_PENZNEM_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    // The database computes this column, so a new row has no value for it and must be postable
    // without one.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("VALTOEGYSEG_DSP")))
      f->Required = false;
    const std::pair<const char *, const char *> labels[] = {
        {"DEVIZANEM", "Dev."}, {"PENZEGYSEG_NEVE", "Pénzegység"}, {"PENZEGYSEG_ROVID", "Jel"},
        {"VALTOEGYSEG_NEVE", "Váltóegység"}, {"VALTOEGYSEG", "Váltó"}, {"TETELTIZEDES", "Számla"},
        {"TORZSTIZEDES", "Termék"}};
    // A field absent from the data set is skipped. The captions go through fromUtf8 because they
    // hold accented letters, while the field names are plain ASCII.
    for (const auto &[field, label] : labels)
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(field)))
        f->SetDisplayLabel(QString::fromUtf8(label));
  };
  q.OnNewRecord = [](zef::TzefDataSet &ADS) {
    auto *query = static_cast<zef::TzefFiredacQuery *>(&ADS);
    // The key comes from the generator as soon as the row is started; with no controller it stays
    // unset.
    if (zef::TzefDatabaseController *c = query->Controller())
      ADS.FieldByName(QStringLiteral("PENZNEM_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_PENZNEM_ID")))));
    ADS.FieldByName(QStringLiteral("VALTOEGYSEG")).SetValue(Variant(0));
    ADS.FieldByName(QStringLiteral("TETELTIZEDES")).SetValue(Variant(0));
    ADS.FieldByName(QStringLiteral("TORZSTIZEDES")).SetValue(Variant(int16_t(0)));
  };
  q.BeforePost = [](zef::TzefDataSet &ADS) {
    const Variant v = ADS.FieldByName(QStringLiteral("VALTOEGYSEG")).Value();
    // A missing change unit counts as 0, and the write further down stores that 0 in place of the
    // null.
    const int valto = v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
    if (valto < 0 || valto > 4)
      ZEF_RAISE(EORVENAException, QStringLiteral("A váltóérték csak Nincs, 10, 100, 1000 vagy 10000 lehet!"));
    // The ledger decimals follow the change unit.
    ADS.FieldByName(QStringLiteral("VALTOEGYSEG")).SetValue(Variant(valto));
    // Overwrites whatever the row held: a change unit of 2 (100 to the unit) gives 2 ledger
    // decimals.
    ADS.FieldByName(QStringLiteral("FOKONYVTIZEDES")).SetValue(Variant(int16_t(valto)));
  };
  ds_PENZNEM = new zef::TzefDataSource(&q, this);
  ds_PENZNEM->setObjectName(QStringLiteral("ds_PENZNEM"));
}
