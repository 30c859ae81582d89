/*
 * Lists and edits the firm's deals and decides whether a deal is deleted or only has its closed
 * flag flipped. Build sets up the statements and handlers with the closed deals hidden, and
 * SetCLOSED switches that condition later. DeleteCurrent asks a stored query whether the deal is
 * in use before choosing. Changes become final in Commit, which also sends the UGYLETEK event.
 */
#include "dm_ugylet.h"

#include "registers/registerui.h"

#include "common/firmconfig.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_UGYLET = nullptr;

namespace {
// With both year parameters negative all years count; CURRENTANDPREV_YEAR 2024 counts 2023 and
// 2024. The nullif turns a count of 0 into null.
const char *const kSelect =
    "select U.UGYLET_ID, U.CEG_ID, U.UGYLETSZAM, U.MEGNEVEZES, U.CLOSED, "
    // Closed, not cancelled invoices and pro formas that are not storno ones, in the year scope.
    "(select nullif(count(*), 0) from SZAMLAK S where S.UGYLET_ID = U.UGYLET_ID and S.LEZARVA = 1 "
    "and coalesce(S.STORNOZOTT, 0) = 0 and S.SZAMLACSOPORT_ID in (1, 2) and S.SZAMLAJELLEG_ID <> 2 "
    "and ((:CURRENT_YEAR < 0 and :CURRENTANDPREV_YEAR < 0) or (:CURRENT_YEAR > 0 and S.EV = :CURRENT_YEAR) "
    "or (:CURRENTANDPREV_YEAR > 0 and S.EV between :CURRENTANDPREV_YEAR - 1 and :CURRENTANDPREV_YEAR))) as DARAB "
    "from UGYLETEK U ";
QString listSQL()
{
  return QString::fromLatin1(kSelect) + QStringLiteral("where U.CEG_ID = :CURRENT_CEG_ID order by U.UGYLETSZAM");
}
} // namespace

Tdm_UGYLET::Tdm_UGYLET(QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_UGYLET"), QStringLiteral("uds_UGYLET"), listSQL(), QStringLiteral("UGYLET_ID"))
{
  Build();
}

Tdm_UGYLET::Tdm_UGYLET(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_UGYLET"), QStringLiteral("uds_UGYLET"), listSQL(),
                              QStringLiteral("UGYLET_ID"), AController)
{
  Build();
}

Tdm_UGYLET::~Tdm_UGYLET() = default;

void Tdm_UGYLET::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // Starts active to match FClosed, which starts as false; the two have to change together, as
  // SetCLOSED does.
  q.Conditions().Add(QStringLiteral("CLOSED"), QStringLiteral("(U.CLOSED = 0)"), true);
  q.SetSQLInsert(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES, CLOSED) "
                                "values (:UGYLET_ID, :CEG_ID, :UGYLETSZAM, :MEGNEVEZES, :CLOSED)"));
  q.SetSQLModify(QStringLiteral("update UGYLETEK set UGYLETSZAM = :UGYLETSZAM, MEGNEVEZES = :MEGNEVEZES, "
                                "CLOSED = :CLOSED where UGYLET_ID = :OLD_UGYLET_ID"));
  q.SetSQLDelete(QStringLiteral("delete from UGYLETEK where UGYLET_ID = :OLD_UGYLET_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral("where U.UGYLET_ID = :OLD_UGYLET_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("DARAB"))) {
      // DARAB is computed by the select and not stored, so a new deal must be postable without it.
      f->Required = false;
      f->ReadOnly = true;
    }
    ADS.FieldByName(QStringLiteral("UGYLETSZAM")).SetDisplayLabel(QStringLiteral("Ügyletszám"));
    ADS.FieldByName(QStringLiteral("MEGNEVEZES")).SetDisplayLabel(QStringLiteral("Megnevezés"));
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("UGYLET_ID")).SetValue(Variant(FQuery.NextID("GEN_UGYLET_ID")));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    ADS.FieldByName(QStringLiteral("CLOSED")).SetValue(Variant(int16_t(0)));
  };
  ds_UGYLET = new zef::TzefDataSource(&q, this);
  ds_UGYLET->setObjectName(QStringLiteral("ds_UGYLET"));
}

// A list that is not open only gets the new condition, which then holds from its next opening.
void Tdm_UGYLET::SetCLOSED(bool AValue)
{
  FClosed = AValue;
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.Conditions().SetActive(QStringLiteral("CLOSED"), !AValue);
  if (q.Active())
    q.ReOpen();
}

bool Tdm_UGYLET::DeleteCurrent()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  const Variant id = q.FieldByName(QStringLiteral("UGYLET_ID")).Value();
  const Variant used = FQuery.NamedValue(QStringLiteral("Szamla\\GetUgyletBizonylatDarab"), QStringLiteral("VALID"),
                                         {QStringLiteral("UGYLET_ID")}, {id});
  // Only a VALID of 1 keeps the row; null or another number lets the deal be deleted and committed
  // at once.
  if (used.IsNull() || used.AsInteger() != 1) {
    q.Delete();
    Commit();
    return true;
  }
  const zef::TzefField &closed = q.FieldByName(QStringLiteral("CLOSED"));
  // A null flag counts as open, so the first call on such a deal closes it.
  const bool wasClosed = !closed.IsNull() && closed.AsInteger() == 1;
  q.Edit();
  q.FieldByName(QStringLiteral("CLOSED")).SetValue(Variant(int16_t(wasClosed ? 0 : 1)));
  q.Post();
  Commit();
  // Needed only when an open deal was just closed while closed ones are hidden. A reopened deal
  // still fits the list, and with closed deals shown the row stays either way.
  if (!wasClosed && !FClosed)
    q.ReOpen(); // the closed deal leaves the list that hides closed ones
  return false;
}

void Tdm_UGYLET::Commit()
{
  // Committing before the event lets listeners reload the changed deals.
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("UGYLETEK"));
}
