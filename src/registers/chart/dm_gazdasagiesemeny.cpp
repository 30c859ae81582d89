/*
 * Maintains economic events, the templates for ledger entries, as a header query with a linked
 * query of debit/credit lines. Build sets up the SQL and the handlers: header changes adjust
 * dependent header fields, while a changed account or VAT rate on a line just raises a flag.
 * LineKeyChange answers that flag by posting the line and, if it stands alone, letting
 * MakeAfaKonyveles split it into partner, net and VAT lines. CheckBeforeSave runs the line checks
 * in a fixed order, several of them built on Sums. Chart, VAT and settings lookups go through
 * FServices and can be replaced.
 */
#include "dm_gazdasagiesemeny.h"

#include "registers/money/afa.h"
#include "registers/money/dm_penznemcache.h"
#include "registers/money/kerekit.h"

#include "common/feladasconfig.h"
#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/valueconverters.h"
#include "zef/common/zefexception.h"
#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <algorithm>
#include <iterator>

using zef::Currency;
using zef::Variant;

QObject *dm_GAZDASAGIESEMENY = nullptr;
bool Tdm_GAZDASAGIESEMENY::NextPenztar_Type = false;
Variant Tdm_GAZDASAGIESEMENY::NextPartnerID = Variant::Null();
Variant Tdm_GAZDASAGIESEMENY::NextUzletiEvID = Variant::Null();

namespace {
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }
QString text(const zef::TzefField &AField) { return AField.IsNull() ? QString() : AField.AsString(); }
// A blank gives the default, so the code fields of the header can be compared as plain integers.
int intOr(const Variant &AValue, int ADefault) { return isBlank(AValue) ? ADefault : AValue.AsInteger(); }

// One side's entries of the list: "account (value unit)", the value without trailing zeros.
QString sideList(const char *ASide)
{
  // The value is cast to three decimals, then loses its end zeros and after them a point left at
  // the end: 12.500 becomes "12,5" and 100.000 becomes "100". The unit is the percent sign or the
  // event's currency code, with currency 1 as the fallback. Because of "distinct", two lines with
  // the same account and value show once.
  return QStringLiteral(
             "(select list(distinct T.%1 || ' (' || replace(trim(trailing '.' from trim(trailing '0' from "
             "cast(cast(T.ERTEK as numeric(10,3)) as varchar(20)))), '.', ',') || "
             "iif(GE.PERCENTMODE = 1, '%', ' ' || coalesce(P.DEVIZANEM, P1.DEVIZANEM)) || ')', ', ') "
             "from GAZDASAGIESEMENYTETELEK T where T.GAZDASAGIESEMENY_ID = GE.GAZDASAGIESEMENY_ID and "
             "T.%1 is not null)")
      .arg(QString::fromLatin1(ASide));
}

QString eventSQL()
{
  // The text ends inside its where clause, so the row-fetch SQL in Build can append a further
  // "and" condition. The left joins keep events that have no journal, journal type or currency.
  return QStringLiteral("select GE.*, N.MEGNEVEZES as NAPLOMEGNEV, NT.MEGNEVEZES as NAPLOTIPUSMEGNEV, "
                        "cast(decode(GE.FSZJELLEG, 1, 'Vevő', 2, 'Szállító', 3, 'Nem folyószámlás') as varchar(20)) "
                        "as FSZJELLEGNEV, ") +
         sideList("T_FKVSZ") + QStringLiteral(" as TETELEK_T, ") + sideList("K_FKVSZ") +
         QStringLiteral(" as TETELEK_K from GAZDASAGIESEMENYEK GE "
                        "left join NAPLOK N on N.NAPLO_ID = GE.NAPLO_ID "
                        "left join NAPLOTIPUSOK NT on NT.NAPLOTIPUS_ID = GE.NAPLOTIPUS_ID "
                        "left join PENZNEMEK P on P.PENZNEM_ID = GE.PENZNEM_ID "
                        "left join PENZNEMEK P1 on P1.PENZNEM_ID = 1 "
                        "where GE.UZLETIEV_ID = :CURRENT_UZLETIEV_ID");
}

// Has no where clause of its own: Build adds one for the lines of an event and another for
// fetching a single row.
const char *const kLineSelect =
    "select T.*, B.AFABONT_AZONOSITO as AFABONTAZON, AK.MEGNEVEZES as AFAKULCSNEV, GM.GYUJTOKOD as MUNKASZAMKOD, "
    "GH.GYUJTOKOD as KOLTSEGHELYKOD, GV.GYUJTOKOD as KOLTSEGVISELOKOD from GAZDASAGIESEMENYTETELEK T "
    "left join AFABONTASOK B on B.AFABONTAS_ID = T.AFABONTAS_ID "
    "left join AFAKULCSOK AK on AK.AFAKULCS_ID = T.AFAKULCS_ID "
    "left join GYUJTOKODOK GM on GM.GYUJTOKOD_ID = T.GYKOD_MUNKASZAM_ID "
    "left join GYUJTOKODOK GH on GH.GYUJTOKOD_ID = T.GYKOD_KOLTSEGHELY_ID "
    "left join GYUJTOKODOK GV on GV.GYUJTOKOD_ID = T.GYKOD_KOLTSEGVISELO_ID";
} // namespace

TGazdEsemServices TGazdEsemServices::Program()
{
  TGazdEsemServices s;
  s.AfaTipus = [](int AEv, const QString &AFkvsz) { return SzamlatukorCache().GetAfaTipus(AEv, AFkvsz); };
  s.Tipus = [](int AEv, const QString &AFkvsz) { return SzamlatukorCache().GetTipus(AEv, AFkvsz); };
  s.Kulcs = [](int AID) { return TAFA::KulcsCurrency(AID, false); };
  s.FokonyvTizedes = [](int APenznem, int AJelleg) { return int(GetPenznemCache().GetFokonyvTizedes(APenznem, AJelleg)); };
  s.AfaBontas = [](int AEv, int AKulcs, int AJelleg, int ATipus, const QString &AT, const QString &AK, Variant &AID) {
    // Without the common data module the answer is false, which callers treat like a breakdown
    // that was not found.
    return dm_DataCommon && dm_DataCommon->GetAfaBontasIDFromFkvsz(AEv, AKulcs, AJelleg, ATipus, AT, AK, AID);
  };
  s.Config = [](int AEv) -> const TFeladasConfig & { return TFeladasConfigCache::Instance().Get(AEv); };
  s.NaploTipus = [](const Variant &ANaploID) {
    // An event without a journal needs no query. The Null type makes ValidNaplotipus answer false.
    if (isBlank(ANaploID))
      return Variant::Null();
    return ShellSQLStore().ExecSQLResult(QStringLiteral("Konyveles\\naploinfo_sel"), false,
                                         {QStringLiteral("NAPLOTIPUS_ID")}, {QStringLiteral("NAPLO_ID")}, {ANaploID});
  };
  return s;
}

Tdm_GAZDASAGIESEMENY::Tdm_GAZDASAGIESEMENY(QObject *AOwner) : Tdm_GAZDASAGIESEMENY(nullptr, AOwner) {}

Tdm_GAZDASAGIESEMENY::Tdm_GAZDASAGIESEMENY(zef::TzefDatabaseController *AController, QObject *AOwner,
                                           TGazdEsemServices AServices)
    : QObject(AOwner), FServices(std::move(AServices)),
      FEvents(QStringLiteral("tr_GAZDESEM"), QStringLiteral("uds_GAZDESEM"), eventSQL(),
              QStringLiteral("GAZDASAGIESEMENY_ID"), AController)
{
  const int firmCurrency = TFirmConfig::Instance().CurrentFirmCurrencyID;
  // Currency 1 or less is kept as Null, so new events get an empty PENZNEM_ID; code that needs a
  // currency then falls back to 1.
  FFirmCurrency = firmCurrency > 1 ? Variant(firmCurrency) : Variant::Null();
  // The presets are taken and cleared together, so they hold for this one module. This has to come
  // before Build, which puts them into the parameters and conditions.
  FPenztar_Type = NextPenztar_Type;
  NextPenztar_Type = false;
  FPartnerID = NextPartnerID;
  NextPartnerID = Variant::Null();
  FUzletiEvID = NextUzletiEvID;
  NextUzletiEvID = Variant::Null();
  Build();
}

Tdm_GAZDASAGIESEMENY::~Tdm_GAZDASAGIESEMENY() = default;

Variant Tdm_GAZDASAGIESEMENY::UzletiEvID() const
{
  // A preset year stands in the module's own parameters in place of the current one.
  return const_cast<zef::TzefSQLCommonParams &>(FParams).GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID"));
}

int Tdm_GAZDASAGIESEMENY::EventYear() const
{
  // The event's own year comes first, since accounts, VAT breakdowns and posting settings are
  // looked up by year. Without one the module's year serves, and at last 0.
  const Variant v = EventValue("UZLETIEV_ID");
  if (!isBlank(v))
    return v.AsInteger();
  return intOr(const_cast<zef::TzefSQLCommonParams &>(FParams).GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID")), 0);
}

Variant Tdm_GAZDASAGIESEMENY::EventValue(const char *AField) const
{
  const zef::TzefFiredacQuery &q = *FEvents.Query;
  // A closed query and an empty list both give Null. The editing test keeps the first event of an
  // empty list readable while it is still being inserted.
  if (!q.Active() || (q.IsEmpty() && !q.IsEditing()))
    return Variant::Null();
  return q.FieldByName(QString::fromLatin1(AField)).Value();
}

void Tdm_GAZDASAGIESEMENY::Build()
{
  FParams.SetMasterParams(ShellSQLStore().CommonParams());
  // PARTNER_ID is added even when it is Null, because the PARTNER condition below names it.
  zef::TzefSQLParam *partner = FParams.Parameters().Add();
  partner->SetName(QStringLiteral("PARTNER_ID"));
  partner->SetValue(FPartnerID);
  // An unset year is left out altogether, so the lookup goes through to the shell's parameters.
  if (!isBlank(FUzletiEvID)) {
    zef::TzefSQLParam *ev = FParams.Parameters().Add();
    ev->SetName(QStringLiteral("CURRENT_UZLETIEV_ID"));
    ev->SetValue(FUzletiEvID);
  }

  zef::TzefFiredacQuery &e = *FEvents.Query;
  e.SetCommonParams(&FParams);
  e.SetOrderSQL(QStringLiteral("GE.MEGNEVEZES"));
  // The last argument follows the cash-desk preset: with it, the list is held to journal type 6.
  e.Conditions().Add(QStringLiteral("PENZTAR_TYPE"), QStringLiteral("(GE.NAPLOTIPUS_ID = 6)"), FPenztar_Type);
  e.Conditions().Add(QStringLiteral("PARTNER"), QStringLiteral("((GE.PARTNER_ID = :PARTNER_ID) or (:PARTNER_ID is null))"),
                     !isBlank(FPartnerID));
  e.SetSQLInsert(QStringLiteral(
      "insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, NAPLO_ID, UZLETIEV_ID, "
      "FSZJELLEG, PARTNER_ID, FIZETESIMOD_ID, PERCENTMODE, LEIRAS, AFATIPUS, CREATED, PENZNEM_ID) values "
      "(:GAZDASAGIESEMENY_ID, :CEG_ID, :MEGNEVEZES, :NAPLOTIPUS_ID, :NAPLO_ID, :UZLETIEV_ID, :FSZJELLEG, :PARTNER_ID, "
      ":FIZETESIMOD_ID, :PERCENTMODE, :LEIRAS, :AFATIPUS, :CREATED, :PENZNEM_ID)"));
  // CEG_ID, UZLETIEV_ID and CREATED are left out: they are written at insert and an edit does not
  // change them.
  e.SetSQLModify(QStringLiteral(
      "update GAZDASAGIESEMENYEK set MEGNEVEZES = :MEGNEVEZES, NAPLOTIPUS_ID = :NAPLOTIPUS_ID, NAPLO_ID = :NAPLO_ID, "
      "FSZJELLEG = :FSZJELLEG, PARTNER_ID = :PARTNER_ID, FIZETESIMOD_ID = :FIZETESIMOD_ID, PERCENTMODE = :PERCENTMODE, "
      "LEIRAS = :LEIRAS, AFATIPUS = :AFATIPUS, PENZNEM_ID = :PENZNEM_ID "
      "where GAZDASAGIESEMENY_ID = :OLD_GAZDASAGIESEMENY_ID"));
  e.SetSQLDelete(QStringLiteral("delete from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = :OLD_GAZDASAGIESEMENY_ID"));
  e.SetSQLFetchRow(eventSQL() + QStringLiteral(" and GE.GAZDASAGIESEMENY_ID = :OLD_GAZDASAGIESEMENY_ID"));
  e.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // These fields come from joins and sub-selects or are filled in OnNewRecord, so the user must
    // not be asked for them.
    for (const char *name : {"NAPLOMEGNEV", "NAPLOTIPUSMEGNEV", "FSZJELLEGNEV", "TETELEK_T", "TETELEK_K", "CREATED", "CEG_ID",
                             "UZLETIEV_ID", "PERCENTMODE"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->Required = false;
    // Wraps a handler so that it acts during an edit or insert only. The handlers write to other
    // fields, which a dataset outside those states would not accept.
    auto onChange = [&ADS](const char *AName, std::function<void(zef::TzefField &)> AHandler) {
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName)))
        f->OnChange = [&ADS, AHandler](zef::TzefField &AField) {
          if (ADS.IsEditing())
            AHandler(AField);
        };
    };
    // Nature 3 has no open items, so a partner and a payment method have no place on the event.
    onChange("FSZJELLEG", [&ADS](zef::TzefField &AField) {
      if (!AField.IsNull() && AField.AsInteger() == 3) {
        ADS.FieldByName(QStringLiteral("PARTNER_ID")).Clear();
        ADS.FieldByName(QStringLiteral("FIZETESIMOD_ID")).Clear();
      }
    });
    // The chosen journal belonged to the old type and goes first. Types 1 and 2 set the nature to
    // the same number, types 3 and 4 set it to 3, and other types leave it alone. Setting nature 3
    // also sets off the handler above, which clears the partner and the payment method.
    onChange("NAPLOTIPUS_ID", [&ADS](zef::TzefField &AField) {
      ADS.FieldByName(QStringLiteral("NAPLO_ID")).Clear();
      // Customer and supplier journals fix the nature; opening and closing journals book
      // without open items and without VAT.
      const int tipus = AField.IsNull() ? -1 : AField.AsInteger();
      zef::TzefField &fsz = ADS.FieldByName(QStringLiteral("FSZJELLEG"));
      if (tipus == 3 || tipus == 4) {
        fsz.SetValue(Variant(int16_t(3)));
        ADS.FieldByName(QStringLiteral("AFATIPUS")).Clear();
      } else if (tipus == 1 || tipus == 2) {
        fsz.SetValue(Variant(int16_t(tipus)));
      }
    });
    // A journal of another type than the event's is taken out again. The Null test also stops a
    // further call caused by that Clear.
    onChange("NAPLO_ID", [this](zef::TzefField &AField) {
      if (!AField.IsNull() && !ValidNaplotipus(AField.Value()))
        AField.Clear();
    });
    // A line still being edited is posted before its value changes meaning between percentage and
    // amount.
    onChange("PERCENTMODE", [this](zef::TzefField &) {
      if (FLines->Active() && FLines->IsEditing())
        FLines->Post();
    });
  };
  e.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    // The key is drawn when the record starts and not at the post, so it is already known when
    // lines refer to it.
    if (zef::TzefDatabaseController *c = FEvents.Query->Controller())
      ADS.FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")))));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(ShellCommonParams().GetParamValue(QStringLiteral("CURRENT_CEG_ID")));
    ADS.FieldByName(QStringLiteral("CREATED")).SetValue(Variant(zef::Date()));
    // The new row has no year yet, so EventYear falls through to the module's year here.
    ADS.FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(Variant(EventYear()));
    ADS.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(FFirmCurrency);
    ADS.FieldByName(QStringLiteral("PERCENTMODE")).SetValue(Variant(int16_t(1)));
  };
  e.AfterInsert = [this](zef::TzefDataSet &) {
    // The master link follows a move of the event, not a new one: lines open since then
    // would still be those of the event the insert began on.
    if (FLines->Active()) {
      FLines->Close();
      FLines->Open();
    }
  };
  e.BeforeDelete = [this](zef::TzefDataSet &ADS) {
    // CheckDelete raises when the event is in use, and the exception stops the deletion.
    CheckDelete(ADS.FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).AsInteger());
  };

  FLines = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_GazdEsemenyTetelek"), FEvents.Query->Controller());
  zef::TzefFiredacQuery &l = *FLines;
  l.SetCommonParams(&FParams);
  // The lines are read and written in tr_GAZDESEM, the transaction of the header, so both are
  // committed or rolled back together.
  l.Transaction = tr_GAZDESEM();
  l.UpdateTransaction = tr_GAZDESEM();
  l.KeyFields = QStringLiteral("GAZDASAGIESEMENYTETEL_ID");
  l.SetSQL(QString::fromLatin1(kLineSelect) + QStringLiteral(" where T.GAZDASAGIESEMENY_ID = :GAZDASAGIESEMENY_ID"));
  l.SetOrderSQL(QStringLiteral("T.GAZDASAGIESEMENYTETEL_ID"));
  l.SetMasterSource(&e, QStringLiteral("GAZDASAGIESEMENY_ID"));
  l.SetSQLInsert(QStringLiteral(
      "insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, GAZDASAGIESEMENY_ID, AFAKULCS_ID, AFABONTAS_ID, "
      "ERTEK, T_FKVSZ, K_FKVSZ, GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID) values "
      "(:GAZDASAGIESEMENYTETEL_ID, :GAZDASAGIESEMENY_ID, :AFAKULCS_ID, :AFABONTAS_ID, :ERTEK, :T_FKVSZ, :K_FKVSZ, "
      ":GYKOD_MUNKASZAM_ID, :GYKOD_KOLTSEGHELY_ID, :GYKOD_KOLTSEGVISELO_ID)"));
  l.SetSQLModify(QStringLiteral(
      "update GAZDASAGIESEMENYTETELEK set AFAKULCS_ID = :AFAKULCS_ID, AFABONTAS_ID = :AFABONTAS_ID, ERTEK = :ERTEK, "
      "T_FKVSZ = :T_FKVSZ, K_FKVSZ = :K_FKVSZ, GYKOD_MUNKASZAM_ID = :GYKOD_MUNKASZAM_ID, "
      "GYKOD_KOLTSEGHELY_ID = :GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID = :GYKOD_KOLTSEGVISELO_ID "
      "where GAZDASAGIESEMENYTETEL_ID = :OLD_GAZDASAGIESEMENYTETEL_ID"));
  l.SetSQLDelete(QStringLiteral(
      "delete from GAZDASAGIESEMENYTETELEK where GAZDASAGIESEMENYTETEL_ID = :OLD_GAZDASAGIESEMENYTETEL_ID"));
  l.SetSQLFetchRow(QString::fromLatin1(kLineSelect) +
                   QStringLiteral(" where T.GAZDASAGIESEMENYTETEL_ID = :OLD_GAZDASAGIESEMENYTETEL_ID"));
  l.AfterOpen = [this](zef::TzefDataSet &ADS) {
    for (const char *name : {"AFABONTAZON", "AFAKULCSNEV", "GAZDASAGIESEMENY_ID", "ERTEK", "MUNKASZAMKOD",
                             "KOLTSEGHELYKOD", "KOLTSEGVISELOKOD"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->Required = false;
    // The handler just notes the change. Splitting the line here would post it in the middle of a
    // field change, so LineKeyChange does that afterwards.
    for (const char *name : {"T_FKVSZ", "K_FKVSZ"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->OnChange = [this, &ADS](zef::TzefField &) {
          if (ADS.IsEditing())
            FLineKeyChanged = true;
        };
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("AFAKULCS_ID")))
      f->OnChange = [this, &ADS](zef::TzefField &AField) {
        if (!ADS.IsEditing())
          return;
        FLineKeyChanged = true;
        // A breakdown has no meaning without a rate, so both go together.
        if (AField.IsNull()) {
          ADS.FieldByName(QStringLiteral("AFABONTAS_ID")).Clear();
          return;
        }
        const int jelleg = intOr(EventValue("FSZJELLEG"), 0);
        const int tipus = intOr(EventValue("AFATIPUS"), 0);
        // The lookup needs both the nature and the VAT type; without one of them the breakdown
        // stays as it is.
        if (jelleg <= 0 || tipus <= 0)
          return;
        // A supplier's EU and reverse-charge lines look the breakdown up by the negated rate.
        const int rate = jelleg == 2 && (tipus == 3 || tipus == 4) ? -AField.AsInteger() : AField.AsInteger();
        Variant bontas;
        if (FServices.AfaBontas(EventYear(), rate, jelleg, tipus, text(ADS.FieldByName(QStringLiteral("T_FKVSZ"))),
                                text(ADS.FieldByName(QStringLiteral("K_FKVSZ"))), bontas))
          ADS.FieldByName(QStringLiteral("AFABONTAS_ID")).SetValue(bontas);
      };
  };
  l.BeforeInsert = [this](zef::TzefDataSet &) {
    zef::TzefFiredacQuery &ev = *FEvents.Query;
    // A line refers to its event by key, so a new event has to be stored before its first line.
    // The Edit afterwards keeps the header open for the user, who has not finished with it.
    if (ev.State() == zef::TDataSetState::dsInsert) {
      ev.Post();
      ev.Edit();
    }
  };
  l.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    if (zef::TzefDatabaseController *c = FLines->Controller())
      ADS.FieldByName(QStringLiteral("GAZDASAGIESEMENYTETEL_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENYTETEL_ID")))));
    ADS.FieldByName(QStringLiteral("GAZDASAGIESEMENY_ID")).SetValue(EventValue("GAZDASAGIESEMENY_ID"));
    ADS.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(Currency()));
  };
  l.BeforePost = [](zef::TzefDataSet &ADS) {
    // One account is enough, because the split writes lines that are filled on one side only.
    if (ADS.FieldByName(QStringLiteral("T_FKVSZ")).IsNull() && ADS.FieldByName(QStringLiteral("K_FKVSZ")).IsNull())
      ZEF_RAISE(EORVENAException, QStringLiteral("A főkönyvi számok közül az egyiket meg kell adni!"));
  };

  FAfaBontas = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_AFABONTAS"), FEvents.Query->Controller());
  // The query gets its transaction and SQL here but stays closed until OpenAfaBontas has
  // parameters for it.
  FAfaBontas->Transaction = tr_GAZDESEM();
  FAfaBontas->SetSQL(ShellSQLStore().GetSQL(QStringLiteral("afabontasok"), QStringLiteral("Gazdesem")));

  ds_GAZDESEM = new zef::TzefDataSource(&e, this);
  ds_GAZDESEM->setObjectName(QStringLiteral("ds_GAZDESEM"));
  ds_GazdEsemenyTetelek = new zef::TzefDataSource(&l, this);
  ds_GazdEsemenyTetelek->setObjectName(QStringLiteral("ds_GazdEsemenyTetelek"));
  ds_AFABONTAS = new zef::TzefDataSource(FAfaBontas.get(), this);
  ds_AFABONTAS->setObjectName(QStringLiteral("ds_AFABONTAS"));
}

// Walks over the lines come back to the line by its key, taken before a pending line is
// posted (the post may leave the cursor elsewhere).
Variant Tdm_GAZDASAGIESEMENY::CurrentLineKey() const
{
  const zef::TzefFiredacQuery &l = *FLines;
  // A line not yet posted has a key as well, since OnNewRecord draws it, so RestoreLine can find
  // it after the post.
  return l.IsEmpty() && !l.IsEditing() ? Variant::Null() : l.FieldByName(QStringLiteral("GAZDASAGIESEMENYTETEL_ID")).Value();
}

void Tdm_GAZDASAGIESEMENY::RestoreLine(const Variant &AKey)
{
  // A blank key means there was no line before the walk, so the cursor stays where the walk left
  // it.
  if (!isBlank(AKey))
    FLines->Locate(QStringLiteral("GAZDASAGIESEMENYTETEL_ID"), AKey);
}

Tdm_GAZDASAGIESEMENY::TSums Tdm_GAZDASAGIESEMENY::Sums()
{
  TSums s;
  zef::TzefFiredacQuery &l = *FLines;
  if (!l.Active())
    return s;
  const Variant at = CurrentLineKey();
  // Posts a pending line so that it is part of the sums. That runs the BeforePost check, which
  // raises if the line has no account.
  l.CheckBrowseMode();
  // Bound controls would otherwise follow the cursor through the whole walk.
  l.DisableControls();
  for (l.First(); !l.Eof(); l.Next()) {
    const Currency v = l.FieldByName(QStringLiteral("ERTEK")).IsNull()
                           ? Currency()
                           : l.FieldByName(QStringLiteral("ERTEK")).Value().AsCurrency();
    if (!l.FieldByName(QStringLiteral("T_FKVSZ")).IsNull()) {
      s.T = s.T + v;
      ++s.TCount;
    }
    if (!l.FieldByName(QStringLiteral("K_FKVSZ")).IsNull()) {
      s.K = s.K + v;
      ++s.KCount;
    }
  }
  RestoreLine(at);
  l.EnableControls();
  return s;
}

bool Tdm_GAZDASAGIESEMENY::CheckEgyenleg(QString &AErrorMessage)
{
  AErrorMessage.clear();
  const TSums s = Sums();
  // Currency values are compared exactly, with no tolerance, which is why CheckBeforeSave rounds
  // the amounts first.
  if (s.T == s.K)
    return true;
  // The message names the heavier side and the difference: 127 on debit against 100 on credit
  // reports "T: " and 27, with "HUF " in front when the event holds fixed amounts.
  const Currency diff = s.T > s.K ? s.T - s.K : s.K - s.T;
  const QString side = s.T > s.K ? QStringLiteral("T: ") : QStringLiteral("K: ");
  const bool percent = intOr(EventValue("PERCENTMODE"), 1) == 1;
  AErrorMessage = (percent ? QString() : QStringLiteral("HUF ")) + side +
                  zef::FormatFloat(QStringLiteral("#,##0.00"), diff.ToLongDouble());
  return false;
}

bool Tdm_GAZDASAGIESEMENY::CheckOneSide()
{
  const TSums s = Sums();
  // The two accounts may stand on different lines, or on one line that fills both sides.
  return s.TCount > 0 && s.KCount > 0;
}

int Tdm_GAZDASAGIESEMENY::CheckPercentValue()
{
  // Results: 0 is in order, which includes fixed amounts, -2 means no debit line, -1 a debit sum
  // below 100 and 1 a sum above it.
  if (intOr(EventValue("PERCENTMODE"), 1) != 1)
    return 0;
  const TSums s = Sums();
  if (s.TCount == 0)
    return -2;
  // The sum is first rounded to a whole number, a half going to the even one: 99.6 counts as 100
  // and passes, 99.4 counts as 99 and gives -1.
  if (Kerekit(0, kmHalfEven, s.T.ToLongDouble()) < 100)
    return -1;
  const int jelleg = intOr(EventValue("FSZJELLEG"), 0);
  const int tipus = intOr(EventValue("AFATIPUS"), 0);
  // A supplier event of VAT type 2 to 4 carries self-assessed VAT on top of its 100 percent. At a
  // rate of 27 the split brings the debit side to 154, so going over 100 is expected here.
  if (jelleg == 2 && tipus >= 2 && tipus <= 4)
    return 0;
  return s.T > Currency(100) ? 1 : 0;
}

void Tdm_GAZDASAGIESEMENY::CheckAfaKulcs()
{
  zef::TzefFiredacQuery &l = *FLines;
  if (!l.Active())
    return;
  // The state is read before CheckBrowseMode, which posts the line and so ends the edit or insert.
  const zef::TDataSetState state = l.State();
  const Variant at = CurrentLineKey();
  l.CheckBrowseMode();
  l.DisableControls();
  Variant first = Variant::Null();
  bool mixed = false;
  // Lines without a rate do not count. The first rate found is the measure, and the walk stops at
  // the first line that differs from it.
  for (l.First(); !l.Eof() && !mixed; l.Next()) {
    const zef::TzefField &f = l.FieldByName(QStringLiteral("AFAKULCS_ID"));
    if (f.IsNull())
      continue;
    if (first.IsNull())
      first = f.Value();
    else if (f.AsInteger() != first.AsInteger())
      mixed = true;
  }
  RestoreLine(at);
  l.EnableControls();
  if (mixed)
    ZEF_RAISE(EORVENAException, QStringLiteral("Egy gazdasági eseményen belül, csak egy fajta áfakulcs szerepelhet!"));
  // Gives the user back the state the walk ended. The line that was being inserted has been posted
  // by now, so an insert goes on with a new empty line.
  if (state == zef::TDataSetState::dsEdit)
    l.Edit();
  else if (state == zef::TDataSetState::dsInsert)
    l.Append();
}

void Tdm_GAZDASAGIESEMENY::AppendLine(const Variant &AAfakulcsID, const Variant &AAfabontasID, const char *ASide,
                                      const QString &AAccount, const char *ACounterSide,
                                      const QString &ACounterAccount, Currency AErtek)
{
  zef::TzefFiredacQuery &l = *FLines;
  l.Append();
  // The rate has to be set before the breakdown: its change handler may look up or clear a
  // breakdown, and the one passed in must have the last word.
  l.FieldByName(QStringLiteral("AFAKULCS_ID")).SetValue(AAfakulcsID);
  l.FieldByName(QStringLiteral("AFABONTAS_ID")).SetValue(AAfabontasID);
  l.FieldByName(QString::fromLatin1(ASide)).SetValue(AAccount.isEmpty() ? Variant::Null() : Variant(AAccount));
  // The counter side is optional; with a null name or an empty account it is not written, and the
  // line stays one-sided.
  if (ACounterSide && !ACounterAccount.isEmpty())
    l.FieldByName(QString::fromLatin1(ACounterSide)).SetValue(Variant(ACounterAccount));
  l.FieldByName(QStringLiteral("ERTEK")).SetValue(Variant(AErtek));
  l.Post();
}

void Tdm_GAZDASAGIESEMENY::InsertAutoTetel(const Variant &AAfakulcsID, const Variant &AAfabontasID)
{
  const int jelleg = intOr(EventValue("FSZJELLEG"), 0);
  const int tipus = intOr(EventValue("AFATIPUS"), 0);
  // Starts the event with a model line, 311/911 for a customer and 511/454 for a supplier, which
  // the split then breaks up. For other natures no line is added, and MakeAfaKonyveles declines
  // them as well.
  if (jelleg == 1 || jelleg == 2) {
    const QString t = jelleg == 1 ? QStringLiteral("311") : QStringLiteral("511");
    const QString k = jelleg == 1 ? QStringLiteral("911") : QStringLiteral("454");
    Variant bontas = AAfabontasID;
    // A breakdown passed in is kept. Otherwise it is looked up with the account across from the
    // partner alone: 911 on credit for a customer, 511 on debit for a supplier.
    if (isBlank(bontas)) {
      Variant found;
      if (!isBlank(AAfakulcsID) && FServices.AfaBontas(EventYear(), AAfakulcsID.AsInteger(), jelleg, tipus,
                                                       jelleg == 1 ? QString() : t, jelleg == 1 ? k : QString(), found))
        bontas = found;
      else
        bontas = Variant::Null();
    }
    // 100 is the whole in percent mode, the mode new events start in.
    AppendLine(AAfakulcsID, bontas, "T_FKVSZ", t, "K_FKVSZ", k, Currency(100));
  }
  MakeAfaKonyveles();
  // Filling in the lines raised the flag through the field handlers; left up, it would make
  // LineKeyChange act on lines the user has not touched.
  FLineKeyChanged = false;
}

bool Tdm_GAZDASAGIESEMENY::LineKeyChange()
{
  if (!FLineKeyChanged)
    return false;
  // Lowered before the post, so that a call coming in while the line is being posted returns at
  // once.
  FLineKeyChanged = false;
  zef::TzefFiredacQuery &l = *FLines;
  if (!l.Active() || !l.IsEditing())
    return false;
  // The post stores the line as the user left it, and Edit puts the user back into it. True
  // therefore tells the caller that the line has been posted and possibly split.
  l.Post();
  l.Edit();
  // A single gross line of a VAT rate is split into its partner, net and VAT lines.
  if (l.RecordCount() < 2)
    MakeAfaKonyveles();
  // What the split wrote is the module's own doing, not a change to answer.
  FLineKeyChanged = false;
  return true;
}

bool Tdm_GAZDASAGIESEMENY::MakeAfaKonyveles()
{
  zef::TzefFiredacQuery &l = *FLines;
  if (!l.Active() || (l.IsEmpty() && !l.IsEditing()))
    return false;
  // The values are copied out now, because the posts and appends below move the cursor to other
  // lines.
  const Variant rateID = l.FieldByName(QStringLiteral("AFAKULCS_ID")).Value();
  const QString t = text(l.FieldByName(QStringLiteral("T_FKVSZ")));
  const QString k = text(l.FieldByName(QStringLiteral("K_FKVSZ")));
  const Currency ertek = l.FieldByName(QStringLiteral("ERTEK")).IsNull()
                             ? Currency()
                             : l.FieldByName(QStringLiteral("ERTEK")).Value().AsCurrency();
  const int jelleg = intOr(EventValue("FSZJELLEG"), 0);
  const int tipus = intOr(EventValue("AFATIPUS"), 0);
  const int year = EventYear();
  // A split needs a rate, both accounts, a value other than zero and nature 1 or 2.
  if (isBlank(rateID) || t.isEmpty() || k.isEmpty() || ertek == Currency() || (jelleg != 1 && jelleg != 2))
    return false;
  auto isBase = [](const zef::Nullable<int> &AAfaTipus) {
    return AAfaTipus.HasValue() && (AAfaTipus.GetValue() == 1 || AAfaTipus.GetValue() == 2);
  };
  // At least one of the accounts must be of VAT type 1 or 2 in the year's chart; a line between
  // two other accounts is left whole.
  if (!isBase(FServices.AfaTipus(year, t)) && !isBase(FServices.AfaTipus(year, k)))
    return false;

  // 1-3: the currency's decimals, the rate, and the net and VAT parts.
  const bool percent = intOr(EventValue("PERCENTMODE"), 1) == 1;
  // An event without a currency takes the firm's, and without that currency 1. It matters for
  // fixed amounts only, since percentages use two decimals.
  const int penznem = intOr(EventValue("PENZNEM_ID"), intOr(FFirmCurrency, 1));
  const int d = percent ? 2 : FServices.FokonyvTizedes(penznem, jelleg);
  const Currency kulcs = FServices.Kulcs(rateID.AsInteger());
  // A customer event of VAT type 3 or 4 charges no VAT: the rate counts as 0, the net is the full
  // value and no VAT line follows.
  const Currency r = jelleg == 1 && (tipus == 3 || tipus == 4) ? Currency() : kulcs;
  // For these supplier events the value is already net and the VAT is worked out on top of it: 100
  // at 27 percent gives a net of 100 and a VAT of 27.
  const bool s = jelleg == 2 && tipus >= 2 && tipus <= 4;
  const long double rl = r.ToLongDouble();
  const Currency net = r == Currency() || s
                           ? ertek
                           : Currency::FromDouble(Kerekit(d, kmHalfUp, ertek.ToLongDouble() / (1 + rl / 100)));
  // In the other cases the VAT is what remains after the rounded net and is not rounded on its
  // own, so net and VAT add up to the gross exactly.
  const Currency afa = s ? Currency::FromDouble(Kerekit(d, kmHalfUp, rl / 100 * net.ToLongDouble())) : ertek - net;

  // 4: which side is split.
  const QString partnerAccount = jelleg == 1 ? t : k;
  const zef::Nullable<int> partnerTipus = FServices.Tipus(year, partnerAccount);
  // An account that the chart does not know ends the split while the lines are still unchanged.
  if (!partnerTipus.HasValue())
    return false;
  const int naplotipus = intOr(EventValue("NAPLOTIPUS_ID"), -1);
  const int pt = partnerTipus.GetValue();
  // The partner account's type has to fit the journal: both equal to the nature, type 3 with
  // journal type 5, or type 4 with 6. Journal type 0 accepts each of these account types, and a
  // missing journal type (-1) fits none.
  const bool recognised = (pt == jelleg && naplotipus == jelleg) || (pt == 3 && naplotipus == 5) ||
                          (pt == 4 && naplotipus == 6) ||
                          (naplotipus == 0 && (pt == jelleg || pt == 3 || pt == 4));
  // In a recognised pairing a customer event splits the credit side and a supplier event the debit
  // side. In any other pairing the sides swap.
  const bool splitDebit = recognised ? jelleg == 2 : jelleg == 1;
  const char *split = splitDebit ? "T_FKVSZ" : "K_FKVSZ";
  const char *counter = splitDebit ? "K_FKVSZ" : "T_FKVSZ";

  // 5: the VAT accounts of the year's posting settings.
  const TFeladasConfig &cfg = FServices.Config(year);
  // Sales VAT for a customer, purchase VAT for a supplier. The reverse-charge account is used for
  // self-assessed VAT only.
  const QString afaAccount = jelleg == 1 ? cfg.Afa->FkvszErtekesites : cfg.Afa->FkvszBeszerzes;
  const QString salesAfa = cfg.Afa->FkvszErtekesites;
  const QString reverse = cfg.Specialis->FkvszForditottAFA;

  // 6: the line keeps the partner side and its value.
  const QString a = splitDebit ? t : k;
  // Has to be read before the clearing below, which empties the breakdown together with the rate.
  const Variant b0 = l.FieldByName(QStringLiteral("AFABONTAS_ID")).Value();
  // The full value stays with the account that is not split. The rate goes from here, since the
  // net and VAT lines carry it from now on.
  l.Edit();
  l.FieldByName(QString::fromLatin1(split)).Clear();
  l.FieldByName(QStringLiteral("AFAKULCS_ID")).Clear();
  l.FieldByName(QStringLiteral("AFABONTAS_ID")).Clear();
  l.Post();

  // 7: the breakdowns of the net and the VAT line.
  Variant netBontas = b0, afaBontas = b0;
  // A customer's net and VAT lines both keep the breakdown of the original line. For a supplier a
  // new one is looked up: with VAT types 2 to 4 it goes to the VAT line, otherwise to the net
  // line, and the other line keeps the original.
  if (jelleg == 2) {
    Variant b1;
    if (!FServices.AfaBontas(year, rateID.AsInteger(), 2, tipus, a, s ? salesAfa : QString(), b1))
      b1 = Variant::Null();
    if (tipus >= 2 && tipus <= 4)
      afaBontas = b1;
    else
      netBontas = b1;
  }
  // 8, 9: the net line, the VAT line and, for self-assessed VAT, its counter line.
  AppendLine(rateID, netBontas, split, a, nullptr, QString(), net);
  // Self-assessed VAT takes two lines. With a VAT of 27 and the debit side split, the first books
  // purchase VAT against the reverse-charge account and the second that account against sales VAT.
  // The reverse-charge account thus gets 27 on each side and evens out.
  if (kulcs != Currency() && afa != Currency()) {
    AppendLine(rateID, afaBontas, split, afaAccount, counter, s ? reverse : QString(), afa);
    if (s)
      AppendLine(rateID, netBontas, split, reverse, counter, salesAfa, afa);
  }
  return true;
}

Currency Tdm_GAZDASAGIESEMENY::GetSummary(const QString &AName)
{
  // Sums would post the line being inserted, so during an insert the last figure worked out under
  // this name is returned, or 0 if there is none yet.
  if (FLines->State() == zef::TDataSetState::dsInsert) {
    auto it = FSummaries.find(AName);
    return it == FSummaries.end() ? Currency() : it->second;
  }
  const TSums s = Sums();
  // KHUFOSSZEG, in any letter case, gives the credit sum; each other name gives the debit sum.
  const Currency v = AName.compare(QStringLiteral("KHUFOSSZEG"), Qt::CaseInsensitive) == 0 ? s.K : s.T;
  FSummaries[AName] = v;
  return v;
}

bool Tdm_GAZDASAGIESEMENY::GazdEsemIsUsed(int AGazdEsemID)
{
  // Runs in the module's own transaction, so changes it has not committed yet are taken into
  // account.
  auto ds = ShellSQLStore().ExecSQLResult(QStringLiteral("Gazdesem\\gazdesemused"), false,
                                          {QStringLiteral("GAZDASAGIESEMENY_ID")}, {Variant(AGazdEsemID)},
                                          static_cast<QObject *>(tr_GAZDESEM()));
  return !ds->IsEmpty();
}

void Tdm_GAZDASAGIESEMENY::CheckDelete(int AGazdEsemID)
{
  auto ds = ShellSQLStore().ExecSQLResult(QStringLiteral("Gazdesem\\gazdesemused"), false,
                                          {QStringLiteral("GAZDASAGIESEMENY_ID")}, {Variant(AGazdEsemID)},
                                          static_cast<QObject *>(tr_GAZDESEM()));
  if (ds->IsEmpty())
    return;
  // Each row stands for one kind of use: 1 in the first column is the cash desk, any other value
  // the ledger entries.
  QStringList lines;
  for (ds->First(); !ds->Eof(); ds->Next())
    lines << (ds->Fields(0).AsInteger() == 1 ? QStringLiteral("Házipénztár") : QStringLiteral("Könyvelések!"));
  ZEF_RAISE(EORVENAException, QStringLiteral("Ez a gazdasági esemény nem törölhető, mert a következő adatokhoz hozzá "
                                             "van rendelve!\r\n") +
                                  lines.join(QStringLiteral("\r\n\n")));
}

bool Tdm_GAZDASAGIESEMENY::ValidNaplotipus(const Variant &ANaploID)
{
  const Variant tipus = FServices.NaploTipus(ANaploID);
  const Variant own = EventValue("NAPLOTIPUS_ID");
  // A blank type on either side counts as no match, so a journal picked while the event has no
  // journal type is cleared again by the NAPLO_ID handler.
  return !isBlank(tipus) && !isBlank(own) && tipus.AsInteger() == own.AsInteger();
}

TGazdEsemFejSzabaly TGazdEsemFejSzabaly::Of(const Variant &ANaplotipus, const Variant &AFszJelleg)
{
  // Mirrors the NAPLOTIPUS_ID handler: journal types 1 to 4 dictate the nature, and 3 and 4 also
  // rule out a VAT type. A missing journal type becomes -1 and leaves both free. A partner goes
  // with natures 1 and 2, so a missing nature (0) has none.
  const int tipus = intOr(ANaplotipus, -1), fsz = intOr(AFszJelleg, 0);
  TGazdEsemFejSzabaly r;
  r.FszJelleg = tipus < 1 || tipus > 4;
  r.AfaTipus = tipus != 3 && tipus != 4;
  r.Partner = fsz == 1 || fsz == 2;
  return r;
}

TGazdEsemFejSzabaly Tdm_GAZDASAGIESEMENY::FejSzabaly() const
{
  return TGazdEsemFejSzabaly::Of(EventValue("NAPLOTIPUS_ID"), EventValue("FSZJELLEG"));
}

TGazdEsemErtekFormat Tdm_GAZDASAGIESEMENY::ErtekFormat() const
{
  TGazdEsemErtekFormat f;
  // Percentages show up to three decimals, the precision the list uses too.
  if (intOr(EventValue("PERCENTMODE"), 1) == 1) {
    f.Decimals = 3;
    f.DisplayFormat = QStringLiteral("0,.### %");
    return f;
  }
  // A missing nature counts as 3 for this lookup. Two decimals give "#,##0.00" and none give
  // "#,##0". RoundAmountLines rounds to the same number, so what is stored is what was shown.
  f.Decimals = FServices.FokonyvTizedes(intOr(EventValue("PENZNEM_ID"), intOr(FFirmCurrency, 1)),
                                        intOr(EventValue("FSZJELLEG"), 3));
  f.DisplayFormat = f.Decimals > 0 ? QStringLiteral("#,##0.") + QString(f.Decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
  return f;
}

std::vector<std::pair<Variant, QString>> Tdm_GAZDASAGIESEMENY::ListItems(const QString &ASQL, const QStringList &ANames,
                                                                        const QList<Variant> &AValues) const
{
  std::vector<std::pair<Variant, QString>> items;
  zef::TzefDatabaseController *c = FEvents.Query->Controller();
  // Without a database controller the list is simply empty.
  if (!c)
    return items;
  // The query has to return the key in its first column and the caption in its second.
  zef::TzefDataSetPtr d = c->ExecSQLResult(ASQL, ANames, AValues);
  for (d->First(); !d->Eof(); d->Next())
    items.emplace_back(d->Fields(0).Value(), d->Fields(1).AsString());
  return items;
}

std::vector<std::pair<Variant, QString>> Tdm_GAZDASAGIESEMENY::NaplotipusItems() const
{
  // PT is 0 outside cash-desk mode, which lets all the journal types through; otherwise type 6
  // alone remains.
  return ListItems(QStringLiteral("select NAPLOTIPUS_ID, MEGNEVEZES from NAPLOTIPUSOK where (:PT = 0 or NAPLOTIPUS_ID = 6) "
                                  "order by NAPLOTIPUS_ID"),
                   {QStringLiteral("PT")}, {Variant(FPenztar_Type ? 1 : 0)});
}

std::vector<std::pair<Variant, QString>> Tdm_GAZDASAGIESEMENY::NaploItems() const
{
  // With no journal type on the event, all the journals of the year are listed. The cast gives the
  // parameter a type, which a bare null test would not.
  return ListItems(QStringLiteral("select NAPLO_ID, MEGNEVEZES from NAPLOK where UZLETIEV_ID = :E and "
                                  "(cast(:T as integer) is null or NAPLOTIPUS_ID = :T) order by MEGNEVEZES"),
                   {QStringLiteral("E"), QStringLiteral("T")}, {Variant(EventYear()), EventValue("NAPLOTIPUS_ID")});
}

bool Tdm_GAZDASAGIESEMENY::CopyGazdesem(int AGazdEsemID, bool ARefresh)
{
  zef::TzefDatabaseController *c = FEvents.Query->Controller();
  // A transaction that is already running is used as it is, so the commit below also makes
  // permanent what was posted in it before the copy.
  if (!c->IsTransactionActive(tr_GAZDESEM()))
    c->StartTransaction(tr_GAZDESEM());
  Variant newID;
  try {
    const Variant year = FParams.GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID"));
    newID = ShellSQLStore().ExecSQLResult(
        QStringLiteral("Gazdesem\\copygazdesem"), false, {QStringLiteral("OUT_GAZDESEM_ID")},
        {QStringLiteral("IN_GAZDESEM_ID"), QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_UZLETIEV_ID")},
        {Variant(AGazdEsemID), ShellCommonParams().GetParamValue(QStringLiteral("CURRENT_CEG_ID")), year},
        static_cast<QObject *>(tr_GAZDESEM()), false);
    c->CommitTransaction(tr_GAZDESEM(), false);
  } catch (...) {
    // The rollback comes before the rethrow, so a failed copy leaves no open transaction behind.
    c->RollbackTransaction(tr_GAZDESEM(), false);
    throw;
  }
  // Sent after the commit, so whoever reloads on this event can already read the copy.
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("GAZDASAGIESEMENYEK"));
  if (!ARefresh)
    return true;
  zef::TzefFiredacQuery &e = *FEvents.Query;
  if (e.Active())
    e.Refresh();
  else
    e.Open();
  // False does not mean that the copy failed: the new event may be outside the list because of its
  // partner or cash-desk condition.
  return !isBlank(newID) && e.Locate(QStringLiteral("GAZDASAGIESEMENY_ID"), newID);
}

void Tdm_GAZDASAGIESEMENY::OpenAfaBontas(int AAFAKulcsID, int AFszJelleg, int AAfatipus)
{
  zef::TzefFiredacQuery &q = *FAfaBontas;
  const int key[3] = {AAFAKulcsID, AFszJelleg, AAfatipus};
  // The query is kept while it is open for the same rate, nature and VAT type; any difference
  // closes and reopens it.
  if (q.Active() && std::equal(std::begin(key), std::end(key), std::begin(FAfaBontasKey)))
    return;
  q.Close();
  // A bit of 0 matches no mask, so nothing is offered without a nature and a VAT type.
  auto bit = [](int ACode) { return ACode > 0 && ACode <= 31 ? 1 << (ACode - 1) : 0; };
  // A code turns into one bit of a mask: 1 gives 1, 2 gives 2 and 3 gives 4. If either the nature
  // or the VAT type is missing, both bits are sent as 0.
  const bool any = AFszJelleg > 0 && AAfatipus > 0;
  q.SetParamValue(QStringLiteral("IN_YEAR"), Variant(TAppconfig::Instance().CurrentAppYear));
  q.SetParamValue(QStringLiteral("AFAKULCS_ID"), Variant(AAFAKulcsID));
  q.SetParamValue(QStringLiteral("JELLEG_BIT"), Variant(any ? bit(AFszJelleg) : 0));
  q.SetParamValue(QStringLiteral("AFATIPUS_BIT"), Variant(any ? bit(AAfatipus) : 0));
  q.Open();
  // Stored after a successful Open, so the remembered key describes what the query holds.
  std::copy(std::begin(key), std::end(key), std::begin(FAfaBontasKey));
}

void Tdm_GAZDASAGIESEMENY::RoundAmountLines()
{
  // Fixed amounts keep the decimals the amount column shows, a half going to even.
  zef::TzefFiredacQuery &l = *FLines;
  // Percentages are left as typed, and with no lines there is nothing to round.
  if (intOr(EventValue("PERCENTMODE"), 1) == 1 || !l.Active() || l.IsEmpty())
    return;
  const int d = ErtekFormat().Decimals;
  // The walk moves the cursor, so the user's line is marked here and found again at the end.
  const zef::TBookmark current = l.GetBookmark();
  l.DisableControls();
  try {
    for (l.First(); !l.Eof(); l.Next()) {
      const Currency ertek = l.FieldByName(QStringLiteral("ERTEK")).AsCurrency();
      const Currency rounded = KerekitCurrency(d, kmHalfEven, ertek);
      // An unchanged line is not posted again. With no decimals, 2.5 becomes 2 and 3.5 becomes 4,
      // while 3 is skipped.
      if (rounded == ertek)
        continue;
      l.Edit();
      l.FieldByName(QStringLiteral("ERTEK")).SetAsCurrency(rounded);
      l.Post();
    }
    l.GotoBookmark(current);
  } catch (...) {
    // Controls must come back on this path as well, or the screen would stay frozen after a failed
    // post.
    l.EnableControls();
    throw;
  }
  l.EnableControls();
}

void Tdm_GAZDASAGIESEMENY::CheckBeforeSave()
{
  zef::TzefFiredacQuery &l = *FLines;
  // A line still being typed is posted first, so that the empty test and the checks that follow
  // take it into account.
  if (l.Active())
    l.CheckBrowseMode();
  if (!l.Active() || l.IsEmpty())
    ZEF_RAISE(EORVENAException,
              QStringLiteral("A bizonylat nem rögzíthető, mert legalább egy tételt rögzíteni kell benne!"));
  // Rounding has to come before the balance check, as it can upset the balance: with no decimals,
  // debits of 2.5 and 2.5 match a credit of 5, but become 2 and 2 against 5.
  CheckAfaKulcs();
  RoundAmountLines();
  QString difference;
  if (!CheckEgyenleg(difference))
    ZEF_RAISE(EORVENAException,
              QStringLiteral("A tartozik és a követel oldal egyenlege nem egyezik meg!\r\n\n") + difference);
  if (!CheckOneSide())
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Tartozik és követel oldalon legalább egy-egy főkönyvi számnak állnia kell!"));
  // Only the negative results refuse the save. A sum above 100 percent (1) goes through the
  // default branch and is accepted.
  switch (CheckPercentValue()) {
  case -2: ZEF_RAISE(EORVENAException, QStringLiteral("A gazdasági eseménynek nincsenek tételei!"));
  case -1:
    ZEF_RAISE(EORVENAException,
              QStringLiteral("A gazdasági esemény %-os értéke kisebb, mint 100%, ezért a rögzítés nem lehetséges!"));
  default: break;
  }
}
