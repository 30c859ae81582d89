/*
 * Sets up the editable data set over GYUJTOKODOK for the current firm and offers a picker for one
 * kind of code. The static NextTipus carries the wanted kind into the next module constructed,
 * whose Build turns it into a filter and clears it. The filter then also decides the kind of new
 * rows. The two SelectFrom_GYUJTOKOD overloads set the preset just before the selector runs and
 * clear it on every way out.
 */
#include "dm_gyujtokod.h"

#include "registers/registerui.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_GYUJTOKOD = nullptr;
int Tdm_GYUJTOKOD::NextTipus = 0;

namespace {
// Shared by the list and the single-row fetch, so a row read again has the same columns as the
// list.
const char *const kSelect = "select g.GYUJTOKOD_ID, g.CEG_ID, g.TIPUS, g.TIPUS_MEGNEVEZES, g.GYUJTOKOD, g.MEGNEVEZES "
                            "from GYUJTOKODOK g ";
QString listSQL()
{
  return QString::fromLatin1(kSelect) + QStringLiteral("where g.CEG_ID = :CURRENT_CEG_ID order by g.TIPUS, g.GYUJTOKOD");
}
} // namespace

Tdm_GYUJTOKOD::Tdm_GYUJTOKOD(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_GYUJTOKOD"), QStringLiteral("uds_GYUJTOKOD"), listSQL(),
                              QStringLiteral("GYUJTOKOD_ID"))
{
  Build();
}

Tdm_GYUJTOKOD::Tdm_GYUJTOKOD(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_GYUJTOKOD"), QStringLiteral("uds_GYUJTOKOD"), listSQL(),
                              QStringLiteral("GYUJTOKOD_ID"), AController)
{
  Build();
}

Tdm_GYUJTOKOD::~Tdm_GYUJTOKOD() = default;

QString Tdm_GYUJTOKOD::TipusName(int ATipus)
{
  switch (ATipus) {
  case 1: return QStringLiteral("Munkaszám");
  case 2: return QStringLiteral("Költséghely");
  case 3: return QStringLiteral("Költségviselő");
  default: return QString();
  }
}

void Tdm_GYUJTOKOD::Build()
{
  // A preset outside 1 to 3 means no filter: 2 gives 2, while 0 or 7 gives 0. With 0 the condition
  // below is still added, but switched off.
  FFilterTipus = (NextTipus >= 1 && NextTipus <= 3) ? NextTipus : 0;
  NextTipus = 0;
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.Conditions().Add(QStringLiteral("TIPUS"), QStringLiteral("g.TIPUS = %1").arg(FFilterTipus), FFilterTipus != 0);
  q.SetSQLInsert(QStringLiteral(
      "insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, TIPUS_MEGNEVEZES, GYUJTOKOD, MEGNEVEZES) "
      "values (:GYUJTOKOD_ID, :CEG_ID, :TIPUS, :TIPUS_MEGNEVEZES, :GYUJTOKOD, :MEGNEVEZES)"));
  // CEG_ID is left out of the update, so editing a code never moves it to another firm.
  q.SetSQLModify(QStringLiteral(
      "update GYUJTOKODOK set TIPUS = :TIPUS, TIPUS_MEGNEVEZES = :TIPUS_MEGNEVEZES, GYUJTOKOD = :GYUJTOKOD, "
      "MEGNEVEZES = :MEGNEVEZES where GYUJTOKOD_ID = :OLD_GYUJTOKOD_ID"));
  q.SetSQLDelete(QStringLiteral("delete from GYUJTOKODOK where GYUJTOKOD_ID = :OLD_GYUJTOKOD_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral("where g.GYUJTOKOD_ID = :OLD_GYUJTOKOD_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    const std::pair<const char *, const char *> labels[] = {
        {"TIPUS", "Típus"}, {"GYUJTOKOD", "Gyűjtőkód"}, {"MEGNEVEZES", "Megnevezés"}};
    for (const auto &[name, label] : labels)
      ADS.FieldByName(QString::fromLatin1(name)).SetDisplayLabel(QString::fromUtf8(label));
    // The kind's name is stored in the row beside its number, so it must follow each change: going
    // from 1 to 2 rewrites it to "Költséghely". A null or unknown kind gives an empty name.
    ADS.FieldByName(QStringLiteral("TIPUS")).OnChange = [](zef::TzefField &AField) {
      if (AField.DataSet()->IsEditing())
        AField.DataSet()->FieldByName(QStringLiteral("TIPUS_MEGNEVEZES"))
            .SetValue(Variant(TipusName(AField.IsNull() ? 0 : AField.AsInteger())));
    };
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("GYUJTOKOD_ID")).SetValue(Variant(FQuery.NextID("GEN_GYUJTOKOD_ID")));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    // Under a filter a new code takes the filtered kind, so it belongs to the list it was added
    // in; without a filter it starts as 1.
    ADS.FieldByName(QStringLiteral("TIPUS")).SetValue(Variant(int16_t(NewTipus())));
    ADS.FieldByName(QStringLiteral("TIPUS_MEGNEVEZES")).SetValue(Variant(TipusName(NewTipus())));
  };
  ds_GYUJTOKOD = new zef::TzefDataSource(&q, this);
  ds_GYUJTOKOD->setObjectName(QStringLiteral("ds_GYUJTOKOD"));
}

void Tdm_GYUJTOKOD::Commit()
{
  // The event goes out only once the commit has succeeded.
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("GYUJTOKODOK"));
}

bool Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(zef::TzefField &AField, int ATipus)
{
  NextTipus = ATipus;
  bool chosen = false;
  try {
    chosen = TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfGyujtokod, AField, false, TAutoEditMode::aeEdit);
  } catch (...) {
    NextTipus = 0; // a picker that did not open leaves no preset behind
    throw;
  }
  // Cleared after a normal return too, in case the preset was not used up; otherwise the next
  // module would open filtered.
  NextTipus = 0;
  return chosen;
}

bool Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(zef::Variant &AValue, int ATipus)
{
  NextTipus = ATipus;
  // The choice is received in a separate variable and copied to AValue only when a code was
  // chosen.
  zef::Variant picked;
  bool modified = false, chosen = false;
  try {
    chosen = TCommon_Selector::SelectForm<zef::Variant>(TKnowSelectorForm::ksfGyujtokod, false, picked, modified, AValue);
  } catch (...) {
    NextTipus = 0;
    throw;
  }
  NextTipus = 0;
  if (chosen)
    AValue = picked;
  return chosen;
}
