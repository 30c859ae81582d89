/*
 * Maintains the register of discounts with their percentage rates. SetupSimpleRegister supplies
 * the common behaviour, and Build then adds to its handlers or sets its own. The rules hinge on
 * USED, a computed column telling whether an invoice discount row refers to the record: a used
 * discount keeps its rate and is only marked as deleted. Rows are therefore read again before an
 * edit or a deletion.
 */
#include "dm_kedvezmenyek.h"

#include "registers/frm_languageoptionsmod.h"
#include "registers/registerui.h"
#include "registers/simpleregister.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Currency;
using zef::Variant;

QObject *dm_KEDVEZMENYEK = nullptr;

namespace {
// Build cuts off the tail from "where K.TOROLT = 0" by exact text to get the single-row select, so
// the two places must be changed together.
QString selectSQL()
{
  return QStringLiteral("select K.KEDVEZMENY_ID, K.MEGNEVEZES, K.KEDVEZMENYSZAZ, K.TOROLT, cast(iif(exists(select 1 "
                        "from SZAMLA_KEDV S where S.KEDVEZMENY_ID = K.KEDVEZMENY_ID), 1, 0) as smallint) as USED, ") +
         LanguageTextsColumnSQL(Tdm_KEDVEZMENYEK::LanguageTableID, QStringLiteral("K.KEDVEZMENY_ID"), 90) +
         QStringLiteral(" as NYELVSZOVEGEK from KEDVEZMENYEK K where K.TOROLT = 0 order by K.MEGNEVEZES");
}
const char *const kSoftDelete = "update KEDVEZMENYEK set TOROLT = 1 where (KEDVEZMENY_ID = :KEDVEZMENY_ID);";
const char *const kHardDelete = "delete from KEDVEZMENYEK where KEDVEZMENY_ID = :OLD_KEDVEZMENY_ID";
} // namespace

Tdm_KEDVEZMENYEK::Tdm_KEDVEZMENYEK(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_KEDVEZMENYEK"), QStringLiteral("uds_KEDVEZMENYEK"),
                              selectSQL(), QStringLiteral("KEDVEZMENY_ID"))
{
  Build();
}

Tdm_KEDVEZMENYEK::Tdm_KEDVEZMENYEK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_KEDVEZMENYEK"), QStringLiteral("uds_KEDVEZMENYEK"),
                              selectSQL(), QStringLiteral("KEDVEZMENY_ID"), AController)
{
  Build();
}

Tdm_KEDVEZMENYEK::~Tdm_KEDVEZMENYEK()
{
  if (dm_KEDVEZMENYEK == this)
    dm_KEDVEZMENYEK = nullptr;
}

// Answers from the USED value last read, so callers needing a current answer refresh the row
// first. A closed or empty query and a row still being inserted count as not used.
bool Tdm_KEDVEZMENYEK::Used() const
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  if (!q.Active() || q.IsEmpty() || q.State() == zef::TDataSetState::dsInsert)
    return false;
  const Variant u = q.FieldByName(QStringLiteral("USED")).Value();
  return !u.IsNull() && !u.IsEmpty() && u.AsInteger() == 1;
}

void Tdm_KEDVEZMENYEK::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("KEDVEZMENYEK"),
                          {QStringLiteral("KEDVEZMENY_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("KEDVEZMENYSZAZ"),
                           QStringLiteral("TOROLT")},
                          {QStringLiteral("KEDVEZMENY_ID")},
                          QStringLiteral("GEN_KEDVEZMENY_ID"),
                          false});
  // The single-row select finds the record by its key alone, without the TOROLT filter. If the
  // replaced text did not match, the whole list would be selected instead.
  q.SetSQLFetchRow(selectSQL()
                       .replace(QStringLiteral("where K.TOROLT = 0 order by K.MEGNEVEZES"),
                                QStringLiteral("where K.KEDVEZMENY_ID = :OLD_KEDVEZMENY_ID")));
  // Assigning a handler replaces the previous one, so the one already set is captured and called
  // first.
  q.AfterOpen = [prev = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    for (const char *n : {"USED", "NYELVSZOVEGEK"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Required = false;
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("KEDVEZMENYSZAZ"))) {
      f->DisplayFormat = QStringLiteral("0,.####%");
      // A rate of 120 is cut to 100 and the user is told. Setting the value fires this handler
      // again, but 100 is not above the limit, so it ends there.
      f->OnChange = [](zef::TzefField &AField) {
        if (!AField.Value().IsNull() && AField.Value().AsCurrency() > Currency(100)) {
          AField.SetValue(Variant(Currency(100)));
          TRegisterUi::Message()(QStringLiteral("100%-nál nem lehet nagyobb a kedvezmény mértéke!"));
        }
      };
    }
  };
  q.OnNewRecord = [prev = q.OnNewRecord](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    // The starting rate of 0 is refused by BeforePost, so a new discount can't be saved until a
    // real rate is entered.
    ADS.FieldByName(QStringLiteral("KEDVEZMENYSZAZ")).SetValue(Variant(Currency()));
    ADS.FieldByName(QStringLiteral("TOROLT")).SetValue(Variant(int16_t(0)));
  };
  // The row again from the database, so that USED is current.
  q.BeforeEdit = [](zef::TzefDataSet &ADS) { ADS.RefreshRecord(); };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    const Variant rate = ADS.FieldByName(QStringLiteral("KEDVEZMENYSZAZ")).Value();
    if (rate.IsNull() || rate.IsEmpty() || rate.AsCurrency() == Currency())
      ZEF_RAISE(EORVENAException, QStringLiteral("A kervezmény mértéke nem lehet 0-a!"));
    // The new rate is compared with the stored one, so a used discount can still be renamed. With
    // 5 stored, posting 5 passes and posting 7 is refused.
    if (ADS.State() == zef::TDataSetState::dsEdit && Used()) {
      zef::TzefDataSetPtr stored = FQuery.Query->Controller()->ExecSQLResult(
          QStringLiteral("select KEDVEZMENYSZAZ from KEDVEZMENYEK where KEDVEZMENY_ID = :ID"), {QStringLiteral("ID")},
          {ADS.FieldByName(QStringLiteral("KEDVEZMENY_ID")).Value()}, FQuery.Transaction.get());
      if (stored && !stored->IsEmpty()) {
        stored->First();
        if (stored->Fields(0).Value().AsCurrency() != rate.AsCurrency())
          ZEF_RAISE(EORVENAException,
                    QStringLiteral("Ha a kedvezmény használva van, akkor a mértéke nem módosítható!"));
      }
    }
  };
  // The kind of deletion is chosen for each row just before it happens, from a freshly read USED.
  // A used discount gets TOROLT = 1, which removes it from the list while its invoice rows keep a
  // valid reference; an unused one is really deleted.
  q.BeforeDelete = [this](zef::TzefDataSet &ADS) {
    ADS.RefreshRecord();
    FQuery.Query->SetSQLDelete(QString::fromUtf8(Used() ? kSoftDelete : kHardDelete));
  };
  ds_KEDVEZMENYEK = new zef::TzefDataSource(&q, this);
  ds_KEDVEZMENYEK->setObjectName(QStringLiteral("ds_KEDVEZMENYEK"));
  if (!dm_KEDVEZMENYEK)
    dm_KEDVEZMENYEK = this;
}
