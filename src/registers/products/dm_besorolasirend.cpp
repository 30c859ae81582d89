/*
 * Supplies the read-only list of classification codes, narrowed on request to those valid on one
 * reference day. The day is passed through the static ErvenyessegNapja, which has to be set before
 * the module is constructed; Build moves it into FNapja and clears the static. Build then
 * completes the select by replacing pieces of its text. SelectFrom_BESOROLASIREND runs the picker
 * and clears the static once more, however the picker ends.
 */
#include "dm_besorolasirend.h"

#include "registers/simpleregister.h"
#include "besrendtipus.h"

#include "common/common_selector.h"
#include "zef/common/datetime.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_BESOROLASIREND = nullptr;
zef::TDateTime Tdm_BESOROLASIREND::ErvenyessegNapja;

namespace {
// Build looks for the TIPUSNEV piece and the coalesce expression letter by letter, so a change
// here must be repeated there or the replacement silently does nothing. "order by 9" means the
// ninth column, ERVENYES, which lists valid codes first; a column inserted before it would change
// the sorting.
const char *const kSelect = "select B.BESOROLASIREND_ID, B.TIPUS, B.AZONOSITO, B.MEGNEVEZES_HU, B.MEGNEVEZES_EN, B.MEGNEVEZES_INFO, B.KEZDETE, B.VEGE, "
    "coalesce((select V.ERVENYES from SP_PERIOD_VALID(B.KEZDETE, B.VEGE) V), 0) as ERVENYES, "
    "/*TIPUSNEV*/ cast(null as varchar(10)) as TIPUSNEV "
    "from BESOROLASIRENDEK B where B.TIPUS >= 0 order by 9 desc, B.AZONOSITO";
}

Tdm_BESOROLASIREND::Tdm_BESOROLASIREND(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_BESOROLASIREND"), QStringLiteral("uds_BESOROLASIREND"), QString::fromUtf8(kSelect),
                              QStringLiteral("BESOROLASIREND_ID"))
{
  Build();
}

Tdm_BESOROLASIREND::Tdm_BESOROLASIREND(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_BESOROLASIREND"), QStringLiteral("uds_BESOROLASIREND"), QString::fromUtf8(kSelect),
                              QStringLiteral("BESOROLASIREND_ID"), AController)
{
  Build();
}

Tdm_BESOROLASIREND::~Tdm_BESOROLASIREND()
{
  // Only the instance held by the global pointer clears it; another instance can go without
  // disturbing it.
  if (dm_BESOROLASIREND == this)
    dm_BESOROLASIREND = nullptr;
}

void Tdm_BESOROLASIREND::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("BESOROLASIRENDEK"), {QStringLiteral("BESOROLASIREND_ID"), QStringLiteral("TIPUS"), QStringLiteral("AZONOSITO"), QStringLiteral("MEGNEVEZES_HU"), QStringLiteral("MEGNEVEZES_EN"), QStringLiteral("MEGNEVEZES_INFO"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")}, {QStringLiteral("BESOROLASIREND_ID")}, QStringLiteral("GEN_BESOROLASIREND_ID"), false});
  // Taken over and cleared at once, so the day applies to this instance alone. A value of 0 means
  // no reference day.
  FNapja = ErvenyessegNapja;
  ErvenyessegNapja = zef::TDateTime();
  // The kind's text from the kind texts themselves.
  q.SetSQL(q.SQL().replace(QStringLiteral("/*TIPUSNEV*/ cast(null as varchar(10)) as TIPUSNEV"), TBesrendTipus::DecodeSQL(QStringLiteral("B.TIPUS"))));
  // With a reference day only codes valid that day are listed, so each one is valid.
  if (FNapja.Value() != 0)
    q.SetSQL(q.SQL().replace(QStringLiteral("coalesce((select V.ERVENYES from SP_PERIOD_VALID(B.KEZDETE, B.VEGE) V), 0)"),
                             QStringLiteral("cast(1 as smallint)")));
  // A missing start or end counts as unlimited and both end days are included: a code with no
  // KEZDETE whose VEGE is the reference day itself is still listed.
  q.Conditions().Add(QStringLiteral("ErvenyessegNapja"),
                     QStringLiteral("((B.KEZDETE is null or B.KEZDETE <= :ErvenyessegNapja) and (B.VEGE is null or B.VEGE >= :ErvenyessegNapja))"),
                     FNapja.Value() != 0);
  if (FNapja.Value() != 0)
    q.SetParamValue(QStringLiteral("ErvenyessegNapja"), Variant(FNapja));
  q.ReadOnly = true;
  // Keeps any handler set earlier and runs it first. The two columns are computed by the select,
  // not stored in the table, so they must not count as required.
  q.AfterOpen = [prev = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    for (const char *n : {"ERVENYES", "TIPUSNEV"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Required = false;
  };
  ds_BESOROLASIREND = new zef::TzefDataSource(&q, this);
  ds_BESOROLASIREND->setObjectName(QStringLiteral("ds_BESOROLASIREND"));
  // The first instance becomes the global one; later ones leave it in place.
  if (!dm_BESOROLASIREND)
    dm_BESOROLASIREND = this;
}

// AByCode decides which selector form opens and whether it starts on the field's present value.
// The result tells whether a code was chosen.
bool Tdm_BESOROLASIREND::SelectFrom_BESOROLASIREND(zef::TzefField &AField, bool AByCode)
{
  // A code is no key of the picker's rows, so only the row's key positions it.
  const Variant start = AByCode || AField.IsNull() ? Variant::Null() : AField.Value();
  bool chosen = false;
  try {
    chosen = TCommon_Selector::SelectFrom(AByCode ? TKnowSelectorForm::ksfBesorolasirend : TKnowSelectorForm::ksfBesorolasirendID,
                                          AField, TAutoEditMode::aeEdit, start);
  } catch (...) {
    ErvenyessegNapja = zef::TDateTime(); // a picker that did not open leaves no preset behind
    throw;
  }
  ErvenyessegNapja = zef::TDateTime();
  return chosen;
}
