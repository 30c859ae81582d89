/*
 * Holds the special-price lists of one kind and their items as a master query and a detail query
 * sharing one transaction and one parameter store. Build takes the one-shot presets, reads the
 * currency data, configures the list query and then calls BuildItems; opening the lists opens the
 * items. In an item row the percentage and the two prices drive each other through field change
 * handlers, and FinCalc and FinCalc2 stop those handlers from going round in circles. Batch
 * inserts leave the shared transaction open for the caller to commit, while Recalc commits it
 * itself.
 */
#include "dm_egyediar.h"

#include "egyediarcalc.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefqueryconditions.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Currency;
using zef::Variant;

QObject *dm_EGYEDIAR = nullptr;
QString Tdm_EGYEDIAR::Filter_Tipus = QStringLiteral("AKCIO");
int Tdm_EGYEDIAR::Filter_PARTNER_ID = -1;

namespace {

// A null, an empty variant and an empty string all count as not filled in, so handlers and checks
// need only one test.
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().isEmpty(); }

// The final sort goes by column position: 9 is ERVENYBEN and 7 is KEZDETE, so valid lists come
// first and later starts before earlier ones. Inserting a column ahead of these changes the order
// unless the numbers are adjusted too.
const char *const kListSelect =
    "select E.EGYEDIAR_ID, E.CEG_ID, E.EGYEDIARCSOPORT_ID, E.MEGNEVEZES, E.PARTNER_ID, E.DATUM, E.KEZDETE, E.VEGE, "
    "coalesce((select V.ERVENYES from SP_PERIOD_VALID(E.KEZDETE, E.VEGE) V), 0) as ERVENYBEN, "
    "(select D.ELTERO from SP_EGYEDIARTETELEKFOGYAR_VALID(E.EGYEDIAR_ID, :FIRM_PENZNEM_TORZSTIZEDES, "
    ":FIRM_PENZNEM2_TORZSTIZEDES) D) as ELTERO "
    "from EGYEDIARAK E where E.CEG_ID = :CURRENT_CEG_ID order by 9 desc, 7 desc";

// Ends in a space and without a where clause because BuildItems appends one for the whole list and
// another for a single row. For DIFF, a product price of 1000 at 10 percent gives 900: a stored
// 850 yields -50, a stored 900 yields null. A missing first product price counts as 0, whereas a
// missing second one makes DIFF_2 null.
const char *const kItemSelect =
    "select I.EGYEDIAR_ID, I.TERMEK_ID, I.KEDVEZMENY, I.FOGYAR, I.FOGYAR_2, I.MINDARABSZAM, T.CIKKSZAM, T.CIKKSZAM_COMP, "
    "T.VONALKOD, T.MEGNEVEZES, T.FOGYAR as TERMEKAR, T.FOGYAR_2 as TERMEKAR2, "
    // The stored price less the one computed from the product's current price; null when
    // they agree.
    "nullif(I.FOGYAR - round(coalesce(T.FOGYAR, 0) * (100 - I.KEDVEZMENY) / 100, "
    "cast(:FIRM_PENZNEM_TORZSTIZEDES as smallint)), 0) as DIFF, "
    "nullif(I.FOGYAR_2 - round(T.FOGYAR_2 * (100 - I.KEDVEZMENY) / 100, "
    "cast(:FIRM_PENZNEM2_TORZSTIZEDES as smallint)), 0) as DIFF_2 "
    "from EGYEDIARTETELEK I join TERMEKEK T on T.TERMEK_ID = I.TERMEK_ID ";

// The defaults, no decimals and an empty code, also serve as the answer when the currency can't be
// read.
struct TCurrencyInfo
{
  int Decimals = 0;
  QString Code;
};

// A currency's master-data decimals for the current firm and its code.
TCurrencyInfo currencyInfo(zef::TzefDatabaseController *AController, int APenznemID)
{
  // Keys start at 1 here; without a connection or with a smaller key the defaults are returned and
  // no query is run.
  if (!AController || APenznemID < 1)
    return {};
  zef::TzefDataSetPtr ds = AController->ExecSQLResult(
      QStringLiteral("select (select TIZEDES from SP_TORZSTIZEDES(:CEG, :PNEM)), DEVIZANEM from PENZNEMEK "
                     "where PENZNEM_ID = :PNEM"),
      {QStringLiteral("CEG"), QStringLiteral("PNEM")}, {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(APenznemID)});
  if (!ds || ds->IsEmpty())
    return {};
  ds->First();
  // A null decimal count becomes 0. The code is trimmed because it is put directly into labels and
  // hints.
  return {ds->Fields(0).Value().IsNull() ? 0 : ds->Fields(0).Value().AsInteger(), ds->Fields(1).Value().AsString().trimmed()};
}

} // namespace

// Gives the EGYEDIARCSOPORT_ID stored with a new list. The numbers must match those in the
// conditions Build adds, otherwise a list would vanish from its own view once saved. Any text
// other than the three tested here yields 3, the group of MAKCIO.
int Tdm_EGYEDIAR::KindID(const QString &ATipus)
{
  if (ATipus == QLatin1String("PEGYEDI"))
    return 1;
  if (ATipus == QLatin1String("PAKCIO"))
    return 4;
  if (ATipus == QLatin1String("AKCIO"))
    return 2;
  return 3;
}

// FParams is declared before FLists and FItems, so it is destroyed after both queries, which keep
// a plain pointer to it. That member order in the class has to stay.
Tdm_EGYEDIAR::Tdm_EGYEDIAR(QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FLists(QStringLiteral("tr_EGYEDIARAK"), QStringLiteral("uds_EGYEDIARAK"), QString::fromUtf8(kListSelect),
             QStringLiteral("EGYEDIAR_ID"))
{
  Build();
}

Tdm_EGYEDIAR::Tdm_EGYEDIAR(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FLists(QStringLiteral("tr_EGYEDIARAK"), QStringLiteral("uds_EGYEDIARAK"), QString::fromUtf8(kListSelect),
             QStringLiteral("EGYEDIAR_ID"), AController)
{
  Build();
}

Tdm_EGYEDIAR::~Tdm_EGYEDIAR()
{
  // The items are detached from the list query first, so that they no longer follow a master that
  // is being torn down.
  if (FItems)
    FItems->SetMasterSource(nullptr, QString());
  if (dm_EGYEDIAR == this)
    dm_EGYEDIAR = nullptr;
}

// Runs once from either constructor. The order matters: the kind, the partner and the decimals
// must be known before the parameters and conditions that use them are set.
void Tdm_EGYEDIAR::Build()
{
  // The presets are copied and put back to their defaults at once, so a later module doesn't
  // inherit this one's kind or partner.
  Tipus = Filter_Tipus;
  const int partner = Filter_PARTNER_ID;
  Filter_Tipus = QStringLiteral("AKCIO");
  Filter_PARTNER_ID = -1;
  FReportName = Tipus == QLatin1String("PEGYEDI") ? QStringLiteral("EGYEDIAR")
                : Tipus == QLatin1String("PAKCIO") ? QStringLiteral("PAKCIOSAR")
                                                   : QStringLiteral("AKCIOSAR");
  const bool partnerKind = Tipus == QLatin1String("PEGYEDI") || Tipus == QLatin1String("PAKCIO");
  // Only the two partner kinds keep a partner. For the others, and for a preset below 1, FPID is
  // 0, and new lists then get no PARTNER_ID.
  FPID = partnerKind && partner > 0 ? partner : 0;
  zef::TzefDatabaseController *c = FLists.Query->Controller();
  if (FPID > 0 && c) {
    zef::TzefDataSetPtr p = c->ExecSQLResult(QStringLiteral("select NEV from PARTNEREK where PARTNER_ID = :ID"),
                                             {QStringLiteral("ID")}, {Variant(FPID)});
    if (p && !p->IsEmpty()) {
      p->First();
      PartnerNev = p->Fields(0).Value().AsString();
    }
  }
  const TFirmConfig &firm = TFirmConfig::Instance();
  // Without a currency set for the firm, the one with key 1 is used. The second currency has no
  // such fallback: its decimals stay 0 and its code empty.
  const TCurrencyInfo first = currencyInfo(c, firm.CurrentFirmCurrencyID > 0 ? firm.CurrentFirmCurrencyID : 1);
  const TCurrencyInfo second = firm.CurrentFirmCurrencyID2 >= 1 ? currencyInfo(c, firm.CurrentFirmCurrencyID2) : TCurrencyInfo();
  Dec1 = first.Decimals;
  Dec2 = second.Decimals;
  FCode1 = first.Code;
  FCode2 = second.Code;
  // The shell's common parameters are the master set, and the module adds its own on top. Both
  // queries use this store, so :PID and the two decimal counts need no binding of their own.
  FParams->SetMasterParams(ShellSQLStore().CommonParams());
  FParams->Parameters().Add(QStringLiteral("PID"), Variant(FPID));
  FParams->Parameters().Add(QStringLiteral("FIRM_PENZNEM_TORZSTIZEDES"), Variant(int16_t(Dec1)));
  FParams->Parameters().Add(QStringLiteral("FIRM_PENZNEM2_TORZSTIZEDES"), Variant(int16_t(Dec2)));

  zef::TzefFiredacQuery &q = *FLists.Query;
  q.SetCommonParams(FParams.get());
  q.SetSQL(QString::fromUtf8(kListSelect));
  // Each of the four conditions is tied to one value of Tipus, so at most one is switched on. The
  // two partner kinds also filter by :PID, which is FPID.
  q.Conditions().Add(QStringLiteral("AKCIO"), QStringLiteral("(E.EGYEDIARCSOPORT_ID = 2)"), Tipus == QLatin1String("AKCIO"));
  q.Conditions().Add(QStringLiteral("PAKCIO"), QStringLiteral("(E.EGYEDIARCSOPORT_ID = 4 and E.PARTNER_ID = :PID)"),
                     Tipus == QLatin1String("PAKCIO"));
  q.Conditions().Add(QStringLiteral("PEGYEDI"), QStringLiteral("(E.EGYEDIARCSOPORT_ID = 1 and E.PARTNER_ID = :PID)"),
                     Tipus == QLatin1String("PEGYEDI"));
  q.Conditions().Add(QStringLiteral("MAKCIO"), QStringLiteral("(E.EGYEDIARCSOPORT_ID = 3)"), Tipus == QLatin1String("MAKCIO"));
  // DATUM is set by the database at insertion. The update below leaves out firm, group and
  // partner, so these stay as they were when the list was created.
  q.SetSQLInsert(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID, "
                                "DATUM, KEZDETE, VEGE) values (:EGYEDIAR_ID, :CEG_ID, :EGYEDIARCSOPORT_ID, :MEGNEVEZES, "
                                ":PARTNER_ID, 'now', :KEZDETE, :VEGE)"));
  q.SetSQLModify(QStringLiteral("update EGYEDIARAK set MEGNEVEZES = :MEGNEVEZES, KEZDETE = :KEZDETE, VEGE = :VEGE "
                                "where EGYEDIAR_ID = :OLD_EGYEDIAR_ID"));
  q.SetSQLDelete(QStringLiteral("delete from EGYEDIARAK where EGYEDIAR_ID = :OLD_EGYEDIAR_ID"));
  // ERVENYBEN and ELTERO are computed by the select and depend on the dates just saved, so the row
  // has to be read again after a post.
  q.RefreshAfterPost = true;
  // Fields filled by the database or by OnNewRecord are not demanded from the user. The items are
  // opened here too, once there is a list query to follow.
  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    for (const char *n : {"EGYEDIAR_ID", "CEG_ID", "ERVENYBEN", "ELTERO", "DATUM", "EGYEDIARCSOPORT_ID"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Required = false;
    // Every kind but PEGYEDI needs a start date; a partner's special prices may run without any
    // period.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("KEZDETE")))
      f->Required = Tipus != QLatin1String("PEGYEDI");
    if (FItems && !FItems->Active())
      FItems->Open();
  };
  // The key is drawn from the generator before the row is stored, so items can refer to it. The
  // group is derived from Tipus, which keeps the new row within the active condition.
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    if (zef::TzefDatabaseController *ctl = FLists.Query->Controller())
      ADS.FieldByName(QStringLiteral("EGYEDIAR_ID"))
          .SetValue(Variant(int(ctl->GetNextGeneratorValue(QStringLiteral("GEN_EGYEDIAR_ID")))));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    if (FPID > 0)
      ADS.FieldByName(QStringLiteral("PARTNER_ID")).SetValue(Variant(FPID));
    ADS.FieldByName(QStringLiteral("EGYEDIARCSOPORT_ID")).SetValue(Variant(KindID(Tipus)));
  };
  // Allowed are no dates at all, a start alone, or a start with an end on or after it. An end
  // without a start is refused, and so is an end earlier than the start; equal values pass.
  q.BeforePost = [](zef::TzefDataSet &ADS) {
    const Variant start = ADS.FieldByName(QStringLiteral("KEZDETE")).Value();
    const Variant end = ADS.FieldByName(QStringLiteral("VEGE")).Value();
    if (isBlank(start) && isBlank(end))
      return;
    if (isBlank(start))
      ZEF_RAISE(EORVENAException, QStringLiteral("A kezdő dátum nélkül nem adhat meg vége dátumot!"));
    if (!isBlank(end) && end.AsDateTime().Value() < start.AsDateTime().Value())
      ZEF_RAISE(EORVENAException, QStringLiteral("A kezdő dátum nem lehet nagyobb, mint a vége dátum!"));
  };
  ds_EGYEDIARAK = new zef::TzefDataSource(&q, this);
  ds_EGYEDIARAK->setObjectName(QStringLiteral("ds_EGYEDIARAK"));
  BuildItems();
  // The first living instance takes the global pointer; further ones leave it alone, and the
  // destructor clears it only if it points to itself.
  if (!dm_EGYEDIAR)
    dm_EGYEDIAR = this;
}

// Reads the product's current prices in the lists' transaction. Both results are set to null
// first, so a blank key or an unknown product leaves nulls rather than old values.
void Tdm_EGYEDIAR::ProductPrices(const Variant &ATermekID, Variant &AFogyar, Variant &AFogyar2)
{
  AFogyar = Variant::Null();
  AFogyar2 = Variant::Null();
  if (isBlank(ATermekID))
    return;
  zef::TzefDataSetPtr ds = FLists.Query->Controller()->ExecSQLResult(
      QStringLiteral("select FOGYAR, FOGYAR_2 from TERMEKEK where TERMEK_ID = :ID"), {QStringLiteral("ID")}, {ATermekID},
      FLists.Transaction.get());
  if (!ds || ds->IsEmpty())
    return;
  ds->First();
  AFogyar = ds->Fields(0).Value();
  AFogyar2 = ds->Fields(1).Value();
}

// Without an open item query or a current product, key 0 is bound, so the caller still gets a
// result from the same statement.
zef::TzefDataSetPtr Tdm_EGYEDIAR::OpenTermekInfo()
{
  const Variant id = FItems->Active() ? FItems->FieldByName(QStringLiteral("TERMEK_ID")).Value() : Variant::Null();
  return FLists.Query->Controller()->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Termek\\termekinfomini_sel")),
                                                   {QStringLiteral("TERMEK_ID")},
                                                   {isBlank(id) ? Variant(int(0)) : id}, FLists.Transaction.get());
}

// Works out prices without touching an item row, using the same calculation as PricesFromPercent.
// Without a second currency the second price is null.
void Tdm_EGYEDIAR::CalcPrices(int ATERMEK_ID, Currency AKedvezmeny, Variant &AKFOGYAR, Variant &AKFOGYAR2)
{
  Variant p1, p2;
  ProductPrices(Variant(ATERMEK_ID), p1, p2);
  AKFOGYAR = TEgyediArCalc::PriceFromPercent(p1, AKedvezmeny, Dec1);
  AKFOGYAR2 = TFirmConfig::Instance().CurrentFirmCurrencyID2 >= 1 ? TEgyediArCalc::PriceFromPercent(p2, AKedvezmeny, Dec2)
                                                                   : Variant::Null();
}

// Sets both prices of the row from its percentage; called when the percentage or the product
// changes. Without a product nothing happens, so a new row can get its percentage before its
// product. A blank percentage counts as zero, and a null result leaves the price as it is.
void Tdm_EGYEDIAR::PricesFromPercent(zef::TzefDataSet &AItem)
{
  const Variant id = AItem.FieldByName(QStringLiteral("TERMEK_ID")).Value();
  const Variant pct = AItem.FieldByName(QStringLiteral("KEDVEZMENY")).Value();
  if (isBlank(id))
    return;
  Variant p1, p2;
  ProductPrices(id, p1, p2);
  const Currency percent = isBlank(pct) ? Currency() : pct.AsCurrency();
  // FinCalc is already set when the percentage came from a price typed into FOGYAR. Suppose the
  // typed price amounts to 15 percent: it is kept exactly as typed, and only FOGYAR_2 is worked
  // out from the 15 percent.
  if (!FinCalc) {
    const Variant v = TEgyediArCalc::PriceFromPercent(p1, percent, Dec1);
    if (!v.IsNull()) {
      FinCalc = true;
      try {
        AItem.FieldByName(QStringLiteral("FOGYAR")).SetValue(v);
      } catch (...) {
        // The flag must be cleared on failure as well. Left set, it would silently switch off the
        // repricing of every later change.
        FinCalc = false;
        throw;
      }
      FinCalc = false;
    }
  }
  // The mirror case for the second price: it is skipped while a typed FOGYAR_2 is being handled,
  // without a second currency, and when RecalcSecondPrice is off, which lets the second price be
  // kept independently.
  if (RecalcSecondPrice && !FinCalc2 && TFirmConfig::Instance().CurrentFirmCurrencyID2 >= 1) {
    const Variant v = TEgyediArCalc::PriceFromPercent(p2, percent, Dec2);
    if (!v.IsNull()) {
      FinCalc2 = true;
      try {
        AItem.FieldByName(QStringLiteral("FOGYAR_2")).SetValue(v);
      } catch (...) {
        FinCalc2 = false;
        throw;
      }
      FinCalc2 = false;
    }
  }
}

// Sets up the item query. It relies on the list query, the parameter store, the decimals and the
// currency codes, so Build calls it last.
void Tdm_EGYEDIAR::BuildItems()
{
  FItems = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_EgyediArTetelek"), FLists.Query->Controller());
  zef::TzefFiredacQuery &i = *FItems;
  i.SetCommonParams(FParams.get());
  i.SetSQL(QString::fromUtf8(kItemSelect) + QStringLiteral("where I.EGYEDIAR_ID = :EGYEDIAR_ID order by T.CIKKSZAM"));
  // The minimum quantity is part of the key, so one product can stand in a list several times with
  // different minimums.
  i.KeyFields = QStringLiteral("EGYEDIAR_ID;TERMEK_ID;MINDARABSZAM");
  // Reading and writing go through the lists' transaction, so a new list and its items are
  // committed or rolled back together.
  i.Transaction = FLists.Transaction.get();
  i.UpdateTransaction = FLists.Transaction.get();
  // A missing first price or minimum is stored as 0, while a missing second price stays null.
  i.SetSQLInsert(QStringLiteral("insert into EGYEDIARTETELEK (EGYEDIAR_ID, TERMEK_ID, KEDVEZMENY, FOGYAR, FOGYAR_2, "
                                "MINDARABSZAM) values (:EGYEDIAR_ID, :TERMEK_ID, :KEDVEZMENY, coalesce(:FOGYAR, 0), :FOGYAR_2, "
                                "coalesce(:MINDARABSZAM, 0))"));
  // Product and minimum quantity can be edited although they belong to the key, so the row is
  // located by its OLD_ values.
  i.SetSQLModify(QStringLiteral("update EGYEDIARTETELEK set TERMEK_ID = :TERMEK_ID, KEDVEZMENY = :KEDVEZMENY, "
                                "FOGYAR = :FOGYAR, FOGYAR_2 = :FOGYAR_2, MINDARABSZAM = :MINDARABSZAM where "
                                "EGYEDIAR_ID = :OLD_EGYEDIAR_ID and TERMEK_ID = :OLD_TERMEK_ID and "
                                "MINDARABSZAM = :OLD_MINDARABSZAM"));
  i.SetSQLDelete(QStringLiteral("delete from EGYEDIARTETELEK where EGYEDIAR_ID = :OLD_EGYEDIAR_ID and "
                                "TERMEK_ID = :OLD_TERMEK_ID and MINDARABSZAM = :OLD_MINDARABSZAM"));
  // Reads one row with the same columns as the list, so the joined product data and the
  // differences are renewed along with it.
  i.SetSQLFetchRow(QString::fromUtf8(kItemSelect) +
                   QStringLiteral("where I.EGYEDIAR_ID = :OLD_EGYEDIAR_ID and I.TERMEK_ID = :OLD_TERMEK_ID and "
                                  "I.MINDARABSZAM = :OLD_MINDARABSZAM"));
  i.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // These columns come from the product or are computed, and the insert and update statements
    // don't write them, hence read-only and not required.
    for (const char *n : {"CIKKSZAM", "CIKKSZAM_COMP", "VONALKOD", "MEGNEVEZES", "TERMEKAR", "TERMEKAR2", "DIFF", "DIFF_2"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n))) {
        f->Required = false;
        f->ReadOnly = true;
      }
    for (const char *n : {"EGYEDIAR_ID", "FOGYAR", "MINDARABSZAM"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Required = false;
    // Prices and differences are labelled with their currency.
    auto label = [&ADS](const char *AField, const QString &AText) {
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField)))
        f->SetDisplayLabel(AText);
    };
    label("FOGYAR", QStringLiteral("%1 kedv. ár").arg(FCode1));
    label("TERMEKAR", QStringLiteral("%1 nettó ár").arg(FCode1));
    label("DIFF", QStringLiteral("%1 eltérés").arg(FCode1));
    const bool second = TFirmConfig::Instance().CurrentFirmCurrencyID2 >= 1;
    if (second) {
      label("FOGYAR_2", QStringLiteral("%1 kedv. ár").arg(FCode2));
      label("TERMEKAR2", QStringLiteral("%1 nettó ár").arg(FCode2));
      label("DIFF_2", QStringLiteral("%1 eltérés").arg(FCode2));
    }
    // Without a second currency its three columns are hidden but remain in the data set.
    for (const char *n : {"FOGYAR_2", "TERMEKAR2", "DIFF_2"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->Visible = second;
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("KEDVEZMENY"))) {
      f->DisplayFormat = QStringLiteral("0,.##%");
      // The percentage is checked before it is accepted, so the change handler below prices only
      // from a value that passed CheckPercent.
      f->OnValidate = [](zef::TzefField &, const Variant &AValue) {
        const QString msg = TEgyediArCalc::CheckPercent(AValue);
        if (!msg.isEmpty())
          ZEF_RAISE(EORVENAException, msg);
      };
      // The last percentage is remembered for the next new item, including one derived from a
      // typed price. Blanking the field keeps the remembered value but still reprices the row.
      f->OnChange = [this](zef::TzefField &AField) {
        if (!isBlank(AField.Value())) {
          LastPercent = AField.Value().AsCurrency();
          HasLastPercent = true;
        }
        PricesFromPercent(*AField.DataSet());
      };
    }
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("FOGYAR")))
      f->OnChange = [this](zef::TzefField &AField) {
        // A price written by PricesFromPercent ends here. Turning it back into a percentage could
        // alter, through rounding, the percentage it was computed from.
        if (FinCalc || FinCalc2)
          return;
        Variant p1, p2;
        ProductPrices(AField.DataSet()->FieldByName(QStringLiteral("TERMEK_ID")).Value(), p1, p2);
        const Variant pct = TEgyediArCalc::PercentFromPrice(AField.Value(), p1);
        if (pct.IsNull())
          return;
        // Held while the percentage is set: its change handler runs inside SetValue and would
        // otherwise overwrite the price just typed.
        FinCalc = true;
        try {
          AField.DataSet()->FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(pct);
        } catch (...) {
          FinCalc = false;
          throw;
        }
        FinCalc = false;
      };
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("FOGYAR_2")))
      f->OnChange = [this](zef::TzefField &AField) {
        // Works like the FOGYAR handler but from the second product price. With RecalcSecondPrice
        // off, a typed second price leaves the percentage alone.
        if (!RecalcSecondPrice || FinCalc || FinCalc2)
          return;
        Variant p1, p2;
        ProductPrices(AField.DataSet()->FieldByName(QStringLiteral("TERMEK_ID")).Value(), p1, p2);
        const Variant pct = TEgyediArCalc::PercentFromPrice(AField.Value(), p2);
        if (pct.IsNull())
          return;
        FinCalc2 = true;
        try {
          AField.DataSet()->FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(pct);
        } catch (...) {
          FinCalc2 = false;
          throw;
        }
        FinCalc2 = false;
      };
    // Choosing another product keeps the row's percentage and reprices it from the new product's
    // prices.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("TERMEK_ID")))
      f->OnChange = [this](zef::TzefField &AField) {
        if (!isBlank(AField.Value()))
          LASTTERMEK_ID = AField.Value().AsInteger();
        PricesFromPercent(*AField.DataSet());
      };
  };
  i.BeforeInsert = [this](zef::TzefDataSet &) {
    // A partner's special-price list comes into being with its first item.
    zef::TzefFiredacQuery &l = *FLists.Query;
    if (!l.Active())
      l.Open();
    // A list still being entered is posted first, so its row exists before an item refers to it.
    // If its date check fails, the exception stops the item's insertion too.
    if (l.State() == zef::TDataSetState::dsInsert)
      l.Post();
    else if (l.IsEmpty()) {
      l.Append();
      l.Post();
    }
  };
  i.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("EGYEDIAR_ID")).SetValue(FLists.Query->FieldByName(QStringLiteral("EGYEDIAR_ID")).Value());
    // Setting the percentage fires its change handler, but the row has no product yet, so prices
    // appear only once TERMEK_ID is filled in.
    if (HasLastPercent)
      ADS.FieldByName(QStringLiteral("KEDVEZMENY")).SetValue(Variant(LastPercent));
    // Only MAKCIO works with minimum quantities; the other kinds start from 0 because the column
    // is part of the key.
    if (Tipus != QLatin1String("MAKCIO"))
      ADS.FieldByName(QStringLiteral("MINDARABSZAM")).SetValue(Variant(Currency()));
  };
  i.BeforePost = [this](zef::TzefDataSet &ADS) {
    if (Tipus == QLatin1String("MAKCIO")) {
      const QString msg = TEgyediArCalc::CheckMinimum(ADS.FieldByName(QStringLiteral("MINDARABSZAM")).Value());
      if (!msg.isEmpty())
        ZEF_RAISE(EORVENAException, msg);
    }
    if (isBlank(ADS.FieldByName(QStringLiteral("KEDVEZMENY")).Value()))
      ZEF_RAISE(EORVENAException, QStringLiteral("A kedvezmény nem lehet 0%!"));
  };
  i.RefreshAfterPost = true;
  // Supplies :EGYEDIAR_ID of the item select from the current list row, so the items follow as the
  // user moves between lists.
  i.SetMasterSource(FLists.Query.get(), QStringLiteral("EGYEDIAR_ID"));
  ds_EgyediArTetelek = new zef::TzefDataSource(&i, this);
  ds_EgyediArTetelek->setObjectName(QStringLiteral("ds_EgyediArTetelek"));
}

// The stored statement runs in the shared transaction, which is then committed. Any pending list
// or item changes and uncommitted batches are therefore saved along with it.
void Tdm_EGYEDIAR::Recalc(int AID)
{
  zef::TzefDatabaseController *c = FLists.Query->Controller();
  zef::TzefTransaction *tr = FLists.Transaction.get();
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  try {
    ShellSQLStore().ExecSQL(QStringLiteral("EgyediAr\\egyediar_recalc"), false, {QStringLiteral("INN_EGYEDIAR_ID")},
                            {Variant(AID)}, tr, false);
    c->CommitTransaction(tr, true);
  } catch (...) {
    // A failure rolls back the whole shared transaction, including earlier work not yet committed,
    // and the exception goes on to the caller.
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, true);
    throw;
  }
  // The prices were changed in the database behind the open item query, so it has to be read
  // again.
  if (FItems->Active())
    FItems->Refresh();
}

// Sends the keys as a single text parameter, for example "12,15,18". An empty batch does nothing
// and one above BatchSize is refused before anything is sent. Nothing is committed here; the
// caller ends the transaction.
void Tdm_EGYEDIAR::AddBatchToAkcio(int AEGYEDIAR_ID, const std::vector<int> &ATermekIDs, Currency AKedvezmeny,
                                   const Variant &AMINDARABSZAM)
{
  if (ATermekIDs.empty())
    return;
  if (int(ATermekIDs.size()) > BatchSize)
    ZEF_RAISE(EORVENAException, QStringLiteral("Egyszerre legfeljebb %1 termék küldhető.").arg(BatchSize));
  QStringList keys;
  for (int id : ATermekIDs)
    keys << QString::number(id);
  zef::TzefDatabaseController *c = FLists.Query->Controller();
  if (!c->IsTransactionActive(FLists.Transaction.get()))
    c->StartTransaction(FLists.Transaction.get());
  ShellSQLStore().ExecSQL(QStringLiteral("EgyediAr\\egyeditetelmultibatch"), false,
                          {QStringLiteral("INN_EGYEDIAR_ID"), QStringLiteral("INN_TERMEK_IDS"), QStringLiteral("INN_KEDV"),
                           QStringLiteral("INN_MINDARABSZAM")},
                          {Variant(AEGYEDIAR_ID), Variant(keys.join(u',')), Variant(AKedvezmeny), AMINDARABSZAM},
                          FLists.Transaction.get(), false);
  // Reached only if the statement succeeded, so the last product stays unchanged after a failure.
  LASTTERMEK_ID = ATermekIDs.back();
}

// If a batch fails, the exception ends the loop and the batches already sent remain uncommitted in
// the open transaction, so the caller can still roll back all of them.
int Tdm_EGYEDIAR::AddToAkcioInBatches(int AEGYEDIAR_ID, const std::vector<int> &ATermekIDs, Currency AKedvezmeny,
                                      const Variant &AMINDARABSZAM, const std::function<void(int ASent)> &AProgress)
{
  int batches = 0;
  // With 95 keys the ranges are 0 to 40, 40 to 80 and 80 to 95: three batches, with AProgress
  // called with 40, 80 and 95. An empty list returns 0.
  for (size_t from = 0; from < ATermekIDs.size(); from += BatchSize) {
    const size_t to = std::min(ATermekIDs.size(), from + size_t(BatchSize));
    AddBatchToAkcio(AEGYEDIAR_ID, std::vector<int>(ATermekIDs.begin() + long(from), ATermekIDs.begin() + long(to)),
                    AKedvezmeny, AMINDARABSZAM);
    ++batches;
    if (AProgress)
      AProgress(int(to));
  }
  // One refresh after the last batch is enough to show all the new items.
  if (FItems->Active())
    FItems->Refresh();
  return batches;
}

// Reads the current row of the list query, so a list must be open and not empty; Print checks this
// beforehand.
TRegisterReportRequest Tdm_EGYEDIAR::PrintRequest() const
{
  const zef::TzefFiredacQuery &l = *FLists.Query;
  const Variant partner = l.FieldByName(QStringLiteral("PARTNER_ID")).Value();
  const Variant start = l.FieldByName(QStringLiteral("KEZDETE")).Value();
  QString caption;
  // The caption follows the row's data rather than Tipus: without a partner it shows the start
  // date, with one the partner's name, worded differently depending on whether there is a start
  // date.
  if (isBlank(partner) || partner.AsInteger() <= 0)
    caption = QStringLiteral("Akció (") +
              (isBlank(start) ? QString() : zef::FormatDateTime(QStringLiteral("yyyy.mm.dd."), start.AsDateTime())) + u')';
  else if (isBlank(start))
    caption = QStringLiteral("Egyedi árak (") + PartnerNev + u')';
  else
    caption = QStringLiteral("Egyedi akció (") + PartnerNev + u')';
  return {FReportName, TRegisterReport::rmBrowse, caption,
          {{QStringLiteral("IN_EGYEDIAR_ID"), l.FieldByName(QStringLiteral("EGYEDIAR_ID")).Value()},
           {QStringLiteral("IN_CEG_ID"), Variant(TFirmConfig::Instance().CurrentFirmID)}}};
}

void Tdm_EGYEDIAR::Print()
{
  const zef::TzefFiredacQuery &l = *FLists.Query;
  if (!l.Active() || l.IsEmpty())
    return;
  TRegisterReport::ShowReportDirect(PrintRequest());
}

QString Tdm_EGYEDIAR::Get_FogyArHint() const { return QStringLiteral("%1 kedvezményes ár / felár").arg(FCode1); }

QString Tdm_EGYEDIAR::Get_FogyAr2Hint() const
{
  // FCode2 is empty both when the firm has no second currency and when that currency could not be
  // read.
  return FCode2.isEmpty() ? QString() : QStringLiteral("%1 kedvezményes ár / felár").arg(FCode2);
}
