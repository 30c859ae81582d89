/*
 * Edits the links between partners and products, with a list that can be narrowed to either side
 * of the pair. Build moves the one-shot presets into FCopies, and the conditions, new-row defaults
 * and duplicate text read that copy from then on. SetProduct and SetPartner fill a key together
 * with its joined display columns, and BeforePost checks the pair before the row is written.
 * Lookups run in the query's own transaction, so they also see links posted there but not yet
 * committed.
 */
#include "dm_partnertermek.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefqueryconditions.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_PARTNERTERMEK = nullptr;
// Has to be filled before the module is constructed; values set later go to the next instance.
Tdm_PARTNERTERMEK::TPresets Tdm_PARTNERTERMEK::Presets;

namespace {

// Ends without a where clause because the list and the single-row refetch each append their own.
// The joins are inner ones, so a link shows only while both its product and its partner exist.
const char *const kPartnerTermekSelect =
    "select PT.P_TERMEK_ID, PT.CEG_ID, PT.PARTNER_ID, PT.TERMEK_ID, PT.MEGNEVEZES, PT.CIKKSZAM, PT.EDIKOD, "
    "T.CIKKSZAM as TCIKKSZAM, T.CIKKSZAM_COMP as TCIKKSZAM_COMP, T.MEGNEVEZES as TMEGNEVEZES, P.NEV "
    "from P_TERMEKEK PT join TERMEKEK T on T.TERMEK_ID = PT.TERMEK_ID join PARTNEREK P on P.PARTNER_ID = PT.PARTNER_ID ";

QString partnerTermekSelect() { return QString::fromUtf8(kPartnerTermekSelect); }

} // namespace

Tdm_PARTNERTERMEK::Tdm_PARTNERTERMEK(QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FQuery(QStringLiteral("tr_PARTNERTERMEK"), QStringLiteral("uds_PARTNERTERMEK"), QString(), QStringLiteral("P_TERMEK_ID"))
{
  Build();
}

Tdm_PARTNERTERMEK::Tdm_PARTNERTERMEK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FQuery(QStringLiteral("tr_PARTNERTERMEK"), QStringLiteral("uds_PARTNERTERMEK"), QString(), QStringLiteral("P_TERMEK_ID"),
             AController)
{
  Build();
}

Tdm_PARTNERTERMEK::~Tdm_PARTNERTERMEK()
{
  // The query was given a bare pointer to the parameters this object owns, so it is detached
  // before the members are destroyed.
  FQuery.Query->SetCommonParams(nullptr);
  if (dm_PARTNERTERMEK == this)
    dm_PARTNERTERMEK = nullptr;
}

Tdm_PARTNERTERMEK::TMode Tdm_PARTNERTERMEK::GetMode() const
{
  const bool partner = FCopies.PARTNER_ID > 0, termek = FCopies.TERMEK_ID > 0;
  // Equal flags mean that neither side or both sides are preset. Partner 7 with product 0 gives
  // ptmOnePartner, but partner 7 with product 12 gives ptmAll, although ApplyPresets then switches
  // on both conditions.
  if (partner == termek)
    return TMode::ptmAll;
  return partner ? TMode::ptmOnePartner : TMode::ptmOneTermek;
}

QString Tdm_PARTNERTERMEK::DuplicateMessage() const
{
  // In a one-partner list the repeated part is the product, so the text asks for another product,
  // and the other way round for a one-product list. ptmAll leaves the switch for the general text
  // about the pair.
  switch (GetMode()) {
  case TMode::ptmOnePartner:
    return QStringLiteral("A termék már szerepel a listában, válasszon másikat!");
  case TMode::ptmOneTermek:
    return QStringLiteral("A partner már szerepel a listában, válasszon másikat!");
  case TMode::ptmAll:
    break;
  }
  return QStringLiteral("Partner és termék páros már szerepel a listában!");
}

void Tdm_PARTNERTERMEK::ApplyPresets()
{
  zef::TzefSQLParams &params = FParams->Parameters();
  params.GetitemByname(QStringLiteral("PARTNER_ID"))->SetValue(Variant(FCopies.PARTNER_ID));
  params.GetitemByname(QStringLiteral("TERMEK_ID"))->SetValue(Variant(FCopies.TERMEK_ID));
  zef::TzefQueryConditions &c = FQuery.Query->Conditions();
  // A key of 0 means not preset: its condition stays off, so the 0 in the parameter never narrows
  // the list.
  c.SetActive(QStringLiteral("PARTNER"), FCopies.PARTNER_ID > 0);
  c.SetActive(QStringLiteral("TERMEK"), FCopies.TERMEK_ID > 0);
}

void Tdm_PARTNERTERMEK::SetProduct(int ATermekID)
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  zef::TzefDataSetPtr t = q.Controller()->ExecSQLResult(
      QStringLiteral("select CIKKSZAM, CIKKSZAM_COMP, MEGNEVEZES from TERMEKEK where TERMEK_ID = :ID"), {QStringLiteral("ID")},
      {Variant(ATermekID)}, FQuery.Transaction.get());
  // An unknown product leaves the current row as it was, because no field is written before this
  // check.
  if (!t || t->IsEmpty())
    return;
  t->First();
  q.FieldByName(QStringLiteral("TERMEK_ID")).SetValue(Variant(ATermekID));
  q.FieldByName(QStringLiteral("TCIKKSZAM")).SetValue(t->Fields(0).Value());
  q.FieldByName(QStringLiteral("TCIKKSZAM_COMP")).SetValue(t->Fields(1).Value());
  // This write sets off the OnChange handler installed in AfterOpen, which also overwrites
  // MEGNEVEZES. A partner-specific name typed earlier is therefore replaced when a product is
  // picked.
  q.FieldByName(QStringLiteral("TMEGNEVEZES")).SetValue(t->Fields(2).Value());
}

// Works like SetProduct for the other side of the pair, but NEV has no change handler here, so
// MEGNEVEZES keeps its value.
void Tdm_PARTNERTERMEK::SetPartner(int APartnerID)
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  zef::TzefDataSetPtr p = q.Controller()->ExecSQLResult(QStringLiteral("select NEV from PARTNEREK where PARTNER_ID = :ID"),
                                                        {QStringLiteral("ID")}, {Variant(APartnerID)}, FQuery.Transaction.get());
  if (!p || p->IsEmpty())
    return;
  p->First();
  q.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(Variant(APartnerID));
  q.FieldByName(QStringLiteral("NEV")).SetValue(p->Fields(0).Value());
}

void Tdm_PARTNERTERMEK::Build()
{
  // Copy first, then clear: the presets serve exactly one module, and the next one starts
  // unfiltered unless its window sets them again.
  FCopies = Presets;
  Presets = TPresets();
  // Only the two preset keys are added to FParams below, so the firm key used in the select has to
  // come from the shell's parameters behind this master.
  FParams->SetMasterParams(ShellSQLStore().CommonParams());
  FParams->Parameters().Add(QStringLiteral("PARTNER_ID"), Variant(0));
  FParams->Parameters().Add(QStringLiteral("TERMEK_ID"), Variant(0));

  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.SetCommonParams(FParams.get());
  q.SetSQL(partnerTermekSelect() + QStringLiteral("where PT.CEG_ID = :CURRENT_CEG_ID order by P.NEV, T.MEGNEVEZES"));
  q.Conditions().Add(QStringLiteral("TERMEK"), QStringLiteral("(PT.TERMEK_ID = :TERMEK_ID)"), false);
  q.Conditions().Add(QStringLiteral("PARTNER"), QStringLiteral("(P.PARTNER_ID = :PARTNER_ID)"), false);
  // Reaches the parameters and conditions by name, so it must come after they are added.
  ApplyPresets();
  q.SetSQLInsert(QStringLiteral("insert into P_TERMEKEK (P_TERMEK_ID, CEG_ID, PARTNER_ID, TERMEK_ID, MEGNEVEZES, CIKKSZAM, "
                                "EDIKOD) values (:P_TERMEK_ID, :CEG_ID, :PARTNER_ID, :TERMEK_ID, :MEGNEVEZES, :CIKKSZAM, :EDIKOD)"));
  // CEG_ID is left out, so an edited link stays with the firm it was created for.
  q.SetSQLModify(QStringLiteral("update P_TERMEKEK set PARTNER_ID = :PARTNER_ID, TERMEK_ID = :TERMEK_ID, "
                                "MEGNEVEZES = :MEGNEVEZES, CIKKSZAM = :CIKKSZAM, EDIKOD = :EDIKOD "
                                "where P_TERMEK_ID = :OLD_P_TERMEK_ID"));
  q.SetSQLDelete(QStringLiteral("delete from P_TERMEKEK where P_TERMEK_ID = :OLD_P_TERMEK_ID"));
  // Used with RefreshAfterPost to read one row again by key, which brings the joined names and
  // article numbers back from their own tables.
  q.SetSQLFetchRow(partnerTermekSelect() + QStringLiteral("where PT.P_TERMEK_ID = :OLD_P_TERMEK_ID"));
  q.RefreshAfterPost = true;
  // Presets stay this module's own, even when another window set new ones meanwhile.
  q.BeforeOpen = [this](zef::TzefDataSet &) { ApplyPresets(); };
  // Field settings are applied here, after each opening, because they need the fields of the
  // opened data set.
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (const char *n : {"P_TERMEK_ID", "CEG_ID", "TCIKKSZAM", "TCIKKSZAM_COMP", "TMEGNEVEZES", "NEV"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Required = false; // the joined columns are written by the pickers, not typed
    const std::pair<const char *, const char *> labels[] = {
        {"PARTNER_ID", "Partner"},         {"TERMEK_ID", "Termék"},          {"MEGNEVEZES", "Új megnevezés"},
        {"CIKKSZAM", "Új cikkszám"},       {"EDIKOD", "EDI kód"},            {"TCIKKSZAM", "Törzs cikkszám"},
        {"TMEGNEVEZES", "Törzs termék"},   {"NEV", "Név"}};
    for (const auto &[name, label] : labels)
      ADS.FieldByName(QString::fromLatin1(name)).SetDisplayLabel(QString::fromUtf8(label));
    for (const char *n : {"PARTNER_ID", "TERMEK_ID", "MEGNEVEZES"})
      ADS.FieldByName(QString::fromLatin1(n)).Required = true;
    // Choosing a product gives the partner's name of it the product's own name.
    ADS.FieldByName(QStringLiteral("TMEGNEVEZES")).OnChange = [&ADS](zef::TzefField &AField) {
      ADS.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(AField.Value());
    };
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    // The key is drawn as soon as the row is created, so the duplicate check in BeforePost already
    // has an ID to compare with.
    ADS.FieldByName(QStringLiteral("P_TERMEK_ID")).SetValue(Variant(FQuery.NextID("GEN_P_TERMEK_ID")));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    if (FCopies.PARTNER_ID > 0) {
      ADS.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(Variant(FCopies.PARTNER_ID));
      // The name comes from the preset without a lookup, so the opening window must supply it
      // along with the key.
      ADS.FieldByName(QStringLiteral("NEV")).SetValue(Variant(FCopies.PARTNER_NEV));
    }
    if (FCopies.TERMEK_ID > 0) {
      ADS.FieldByName(QStringLiteral("TERMEK_ID")).SetValue(Variant(FCopies.TERMEK_ID));
      ADS.FieldByName(QStringLiteral("TCIKKSZAM")).SetValue(Variant(FCopies.TERMEK_CIKKSZAM));
      ADS.FieldByName(QStringLiteral("TCIKKSZAM_COMP")).SetValue(FCopies.TERMEK_CIKKSZAM_COMP);
      ADS.FieldByName(QStringLiteral("TMEGNEVEZES")).SetValue(Variant(FCopies.TERMEK_MEGNEVEZES));
    }
  };
  // The unique index refuses a second link of a pair; the same check here names it in the
  // window's own terms instead of the engine's.
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    const Variant partner = ADS.FieldByName(QStringLiteral("PARTNER_ID")).Value();
    const Variant termek = ADS.FieldByName(QStringLiteral("TERMEK_ID")).Value();
    // A pair with an empty side cannot be compared; the Required flags set in AfterOpen cover that
    // case.
    if (partner.IsNull() || termek.IsNull())
      return;
    // The row's own key is excluded so that an edit can be posted with its pair unchanged: link 15
    // would otherwise find itself. Any other row with the same partner and product makes the
    // handler raise before the write.
    zef::TzefDataSetPtr d = FQuery.Query->Controller()->ExecSQLResult(
        QStringLiteral("select first 1 1 from P_TERMEKEK where PARTNER_ID = :P and TERMEK_ID = :T and P_TERMEK_ID <> :ID"),
        {QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("ID")},
        {partner, termek, ADS.FieldByName(QStringLiteral("P_TERMEK_ID")).Value()}, FQuery.Transaction.get());
    if (d && !d->IsEmpty())
      ZEF_RAISE(EORVENAException, DuplicateMessage());
  };
  ds_PARTNERTERMEK = new zef::TzefDataSource(&q, this);
  ds_PARTNERTERMEK->setObjectName(QStringLiteral("ds_PARTNERTERMEK"));
  if (!dm_PARTNERTERMEK)
    dm_PARTNERTERMEK = this;
}
