/*
 * Maintains the business years of the current firm, from proposing the dates of a new year to
 * deleting one with its dependent data. Build attaches the handlers that fill a new row and check
 * it before posting. DeleteCurrent works apart from Commit: it sets a session variable around the
 * delete, commits by itself and turns database errors into a refusal text. Both send the
 * UZLETIEVEK event after their commit.
 */
#include "dm_uzletiev.h"

#include "registers/registerui.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::TDateTime;
using zef::Variant;

QObject *dm_UZLETIEV = nullptr;

namespace {
const char *const kSelect = "select u.UZLETIEV_ID, u.CEG_ID, u.MEGNEVEZES, u.KEZDETE, u.VEGE, u.LEZARVA, u.PENZNEM_ID, "
                            "p.DEVIZANEM from UZLETIEVEK u left join PENZNEMEK p on p.PENZNEM_ID = u.PENZNEM_ID ";
// Setting and clearing must use the same key, which is why the name is kept in one place.
const char *const kCascade = "ENABLESZAMLATUKORCASCADEDELETE";
QString listSQL()
{
  // Ordering by LEZARVA first puts open years ahead of closed ones, the latest start on top in
  // each group.
  return QString::fromLatin1(kSelect) +
         QStringLiteral("where u.CEG_ID = :CURRENT_CEG_ID order by u.LEZARVA, u.KEZDETE desc");
}
} // namespace

Tdm_UZLETIEV::Tdm_UZLETIEV(QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_UZLETIEV"), QStringLiteral("uds_UZLETIEV"), listSQL(), QStringLiteral("UZLETIEV_ID"))
{
  Build();
}

Tdm_UZLETIEV::Tdm_UZLETIEV(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_UZLETIEV"), QStringLiteral("uds_UZLETIEV"), listSQL(),
                              QStringLiteral("UZLETIEV_ID"), AController)
{
  Build();
}

Tdm_UZLETIEV::~Tdm_UZLETIEV() = default;

// A last end of 2023-12-31 gives 2024-01-01 to 2024-12-31. An invalid date means there is no
// earlier year, and the calendar year AAppYear is proposed.
std::pair<QDate, QDate> Tdm_UZLETIEV::NewYearDates(const QDate &ALastEnd, int AAppYear)
{
  if (!ALastEnd.isValid())
    return {QDate(AAppYear, 1, 1), QDate(AAppYear, 12, 31)};
  return {ALastEnd.addDays(1), ALastEnd.addMonths(12)};
}

void Tdm_UZLETIEV::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetSQLInsert(QStringLiteral(
      "insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID) "
      "values (:UZLETIEV_ID, :CEG_ID, :MEGNEVEZES, :KEZDETE, :VEGE, :LEZARVA, :PENZNEM_ID)"));
  q.SetSQLModify(QStringLiteral(
      "update UZLETIEVEK set MEGNEVEZES = :MEGNEVEZES, KEZDETE = :KEZDETE, VEGE = :VEGE, LEZARVA = :LEZARVA, "
      "PENZNEM_ID = :PENZNEM_ID where UZLETIEV_ID = :OLD_UZLETIEV_ID"));
  q.SetSQLDelete(QStringLiteral("delete from UZLETIEVEK where UZLETIEV_ID = :OLD_UZLETIEV_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral("where u.UZLETIEV_ID = :OLD_UZLETIEV_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("DEVIZANEM"))) {
      f->Required = false;
      f->ReadOnly = true;
    }
    const std::pair<const char *, const char *> labels[] = {{"MEGNEVEZES", "Megnevezés"}, {"KEZDETE", "Kezdete"},
                                                            {"VEGE", "Vége"}, {"PENZNEM_ID", "Könyvvezetés pénzneme"}};
    for (const auto &[name, label] : labels)
      ADS.FieldByName(QString::fromLatin1(name)).SetDisplayLabel(QString::fromUtf8(label));
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    const Variant lastEnd = FQuery.NamedValue(QStringLiteral("Konyveles\\getuzletievmaxdate_sel"),
                                              QStringLiteral("VEGE"), {}, {});
    // A missing last end becomes an invalid QDate, which NewYearDates takes as the sign for the
    // firm's first year.
    const QDate last = (lastEnd.IsNull() || lastEnd.IsEmpty()) ? QDate() : lastEnd.AsDateTime().ToQDateTime().date();
    const auto [start, end] = NewYearDates(last, TAppconfig::Instance().CurrentAppYear);
    ADS.FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(Variant(FQuery.NextID("GEN_UZLETIEV_ID")));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    ADS.FieldByName(QStringLiteral("KEZDETE")).SetValue(Variant(TDateTime::FromQDateTime(start.startOfDay())));
    ADS.FieldByName(QStringLiteral("VEGE")).SetValue(Variant(TDateTime::FromQDateTime(end.startOfDay())));
    ADS.FieldByName(QStringLiteral("LEZARVA")).SetValue(Variant(int16_t(0)));
    const int currency = TFirmConfig::Instance().CurrentFirmCurrencyID;
    // Falls back to currency 1 when the firm has no positive currency number.
    ADS.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(Variant(currency > 0 ? currency : 1));
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    const zef::TzefField &start = ADS.FieldByName(QStringLiteral("KEZDETE"));
    const zef::TzefField &end = ADS.FieldByName(QStringLiteral("VEGE"));
    // A start and end on the same day pass. A missing date skips this comparison.
    if (!start.IsNull() && !end.IsNull() && end.Value().AsDateTime().Value() < start.Value().AsDateTime().Value())
      ZEF_RAISE(EORVENAException, QStringLiteral("A kezdő dátum nem lehet nagyobb a végénél!"));
    const QString name = ADS.FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
    // The row's own key is excluded, so saving a year under its unchanged name does not collide
    // with itself. The query runs in the module's transaction.
    const Variant same = ShellSQLStore().ExecSQLResult(
        QStringLiteral("select count(*) from UZLETIEVEK where CEG_ID = :CEG_ID and MEGNEVEZES = :MEGNEVEZES "
                       "and UZLETIEV_ID <> :UZLETIEV_ID"),
        true, QStringList{QStringLiteral("COUNT")},
        {QStringLiteral("CEG_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("UZLETIEV_ID")},
        {ADS.FieldByName(QStringLiteral("CEG_ID")).Value(), Variant(name),
         ADS.FieldByName(QStringLiteral("UZLETIEV_ID")).Value()},
        tr_UZLETIEV(), false);
    if (!same.IsNull() && same.AsInteger() > 0)
      ZEF_RAISE(EORVENAException, QStringLiteral("Ez az üzleti év \"%1\" már létezik!").arg(name));
  };
  ds_UZLETIEV = new zef::TzefDataSource(&q, this);
  ds_UZLETIEV->setObjectName(QStringLiteral("ds_UZLETIEV"));
}

// A null result counts as no entries.
bool Tdm_UZLETIEV::HasEntries(int AUzletiEvID) const
{
  const Variant n = FQuery.NamedValue(QStringLiteral("Konyveles\\uzletiev_konyvelesexists"), QStringLiteral("DB"),
                                      {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletiEvID)});
  return !n.IsNull() && n.AsInteger() > 0;
}

// The currency of a stored year can be changed only while the year has no entries. The insert and
// empty cases return first, as there is no stored year to ask about.
bool Tdm_UZLETIEV::CurrencyEnabled() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  if (q.State() == zef::TDataSetState::dsInsert || q.IsEmpty())
    return true;
  return !HasEntries(q.FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger());
}

// Inserts the heading after the second line feed: "A\nB\nC" becomes the lines A and B, the
// heading, then C. With fewer than two line feeds the whole text follows the heading.
QString Tdm_UZLETIEV::DeleteRefusalText(const QString &ADatabaseText)
{
  const QString heading = QStringLiteral("Üzleti év az alábbi ok miatt nem törölhető:\r\n- ");
  int at = ADatabaseText.indexOf(QLatin1Char('\n'));
  if (at >= 0)
    at = ADatabaseText.indexOf(QLatin1Char('\n'), at + 1);
  if (at < 0)
    return heading + ADatabaseText;
  return ADatabaseText.left(at + 1) + heading + ADatabaseText.mid(at + 1);
}

// The session variable outlives the transaction, so both the success and the failure path set it
// back to null; left at 1, it would still be set for later deletes on the same connection.
void Tdm_UZLETIEV::DeleteCurrent()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  zef::TzefDatabaseController *c = q.Controller();
  // The variable's name is put into the text, while its value is a parameter, so the same
  // statement can set 1 and clear with null.
  auto setCascade = [&](const Variant &AValue) {
    // The session context lives on the connection; it is set in the module's transaction.
    ShellSQLStore().ExecSQL(QStringLiteral("select rdb$set_context('USER_SESSION', '%1', :V) from RDB$DATABASE")
                                .arg(QString::fromLatin1(kCascade)),
                            true, {QStringLiteral("V")}, {AValue}, tr_UZLETIEV(), false);
  };
  setCascade(Variant(QStringLiteral("1")));
  try {
    q.Delete();
    FQuery.Commit();
  } catch (const zef::Exception &e) {
    // The failed delete is rolled back first; otherwise the commit that follows the clearing could
    // make part of its work final.
    if (c && c->IsTransactionActive(tr_UZLETIEV()))
      c->RollbackTransaction(tr_UZLETIEV(), false);
    setCascade(Variant::Null());
    FQuery.Commit();
    // An EORVENAException already carries a text for the user and goes on unchanged; other
    // database errors get the refusal heading.
    if (dynamic_cast<const EORVENAException *>(&e))
      throw;
    ZEF_RAISE(EORVENAException, DeleteRefusalText(e.Message()));
  }
  // The delete is already committed here, so clearing the variable needs a commit of its own
  // before the event goes out.
  setCascade(Variant::Null());
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("UZLETIEVEK"));
}

void Tdm_UZLETIEV::Commit()
{
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("UZLETIEVEK"));
}
