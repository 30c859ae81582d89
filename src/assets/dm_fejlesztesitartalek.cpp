/*
 * Manages the development reserves together with a second query listing the assets that use the
 * current one. Opening or scrolling the reserves calls RefreshFelhasznalas, which reloads the
 * usage list and then has UpdateTizedes put the right decimals on the amounts of both queries.
 * Changing a reserve's currency calls UpdateTizedes directly. FUpdateTizedes_PrevPenznemID
 * remembers the currency last applied, and -1 forces the next call to do its work.
 */
#include "dm_fejlesztesitartalek.h"

#include "befeszkwidgets.h"

#include "assets/befeszkertek.h"
#include "common/firmconfig.h"
#include "registers/simpleregister.h"

#include "zef/common/datetime.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Currency;
using zef::Variant;

QObject *dm_FejlesztesiTartalek = nullptr;

namespace {
// The used amount is summed from the parameter rows at each opening and is not stored with the
// reserve. The coalesce turns a reserve without uses into 0, so its remainder is the full limit:
// 1000 with uses of 300 and 200 leaves 500, without uses 1000.
const char *const kSelect =
    "select T.ID, T.CEG_ID, T.MEGNEVEZES, T.BASE_PENZNEM_ID, T.KEPZES_DATUM, T.LEJARAT_DATUM, T.KERET_OSSZEG, "
    "P.DEVIZANEM, coalesce((select sum(E.FEJL_TART_ERTEK) from BEFESZK_ECS_TERV_PARAM E where E.FEJL_TART_ID = T.ID), 0) "
    "as FELHASZNALT_OSSZEG, T.KERET_OSSZEG - coalesce((select sum(E.FEJL_TART_ERTEK) from BEFESZK_ECS_TERV_PARAM E "
    "where E.FEJL_TART_ID = T.ID), 0) as MARADEK_OSSZEG "
    "from BEFESZK_FEJL_TART T left join PENZNEMEK P on P.PENZNEM_ID = T.BASE_PENZNEM_ID "
    "where T.CEG_ID = :CURRENT_CEG_ID order by T.KEPZES_DATUM desc, T.ID desc";
const char *const kFelhasznalas =
    "select P.ID, E.CALC_LELTARI_SZAM, E.CSOPORTOS_ESZKOZ_JEL, E.MEGNEVEZES_HU, P.FEJL_TART_ERTEK "
    "from BEFESZK_ECS_TERV_PARAM P join BEFESZK_ESZKOZ E on E.ID = P.BEFESZK_ESZKOZ_ID "
    "where P.FEJL_TART_ID = :FEJL_TART_ID order by E.CALC_LELTARI_SZAM";
} // namespace

Tdm_FejlesztesiTartalek::Tdm_FejlesztesiTartalek(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_Local"), QStringLiteral("uds_FejlesztesiTartalek"),
                              QString::fromLatin1(kSelect), QStringLiteral("ID"))
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // The listed columns are those of the table itself. The currency code and the two calculated
  // amounts are missing here and are made read-only below.
  SetupSimpleRegister(q, {QStringLiteral("BEFESZK_FEJL_TART"),
                          {QStringLiteral("ID"), QStringLiteral("CEG_ID"), QStringLiteral("MEGNEVEZES"),
                           QStringLiteral("BASE_PENZNEM_ID"), QStringLiteral("KEPZES_DATUM"),
                           QStringLiteral("LEJARAT_DATUM"), QStringLiteral("KERET_OSSZEG")},
                          {QStringLiteral("ID")},
                          QStringLiteral("GEN_BEFESZK_FEJL_TART"),
                          true});
  q.AfterOpen = [this, next = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    const std::pair<const char *, const char *> labels[] = {
        {"MEGNEVEZES", "Megnevezés"},       {"KEPZES_DATUM", "Képzés dátum"},
        {"LEJARAT_DATUM", "Lejárat dátum"}, {"KERET_OSSZEG", "Keretösszeg"},
        {"DEVIZANEM", "Deviza"},            {"FELHASZNALT_OSSZEG", "Felhasznált összeg"},
        {"MARADEK_OSSZEG", "Maradék összeg"}};
    for (const auto &[name, label] : labels)
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->SetDisplayLabel(QString::fromUtf8(label));
    // A starting format only; RefreshFelhasznalas at the end of this handler replaces it with the
    // decimals of the currency.
    for (const char *name : {"KERET_OSSZEG", "FELHASZNALT_OSSZEG", "MARADEK_OSSZEG"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->DisplayFormat = QStringLiteral("#,##0.00");
    for (const char *name : {"DEVIZANEM", "FELHASZNALT_OSSZEG", "MARADEK_OSSZEG"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name))) {
        f->ReadOnly = true;
        // These values come from the join and the sums, so an empty one on a new row must not
        // block saving.
        f->Required = false;
      }
    FUpdateTizedes_PrevPenznemID = -1;
    // Amounts follow the currency while it is being edited, before the record is saved. A cleared
    // currency is passed on as 0.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("BASE_PENZNEM_ID")))
      f->OnChange = [this](zef::TzefField &AField) { UpdateTizedes(AField.IsNull() ? 0 : AField.AsInteger()); };
    RefreshFelhasznalas();
  };
  q.AfterScroll = [this, next = q.AfterScroll](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    RefreshFelhasznalas();
  };
  q.OnNewRecord = [this, next = q.OnNewRecord](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    // Read once, so that both dates start from the same day even around midnight. Today can be
    // replaced to work with a fixed date.
    const QDate today = Today();
    ADS.FieldByName(QStringLiteral("KEPZES_DATUM")).SetValue(Variant(zef::TDateTime::FromQDate(today)));
    ADS.FieldByName(QStringLiteral("LEJARAT_DATUM")).SetValue(Variant(zef::TDateTime::FromQDate(LejaratDatum(today))));
    ADS.FieldByName(QStringLiteral("BASE_PENZNEM_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmCurrencyID));
  };
  ds_FejlesztesiTartalek = new zef::TzefDataSource(&q, this);
  ds_FejlesztesiTartalek->setObjectName(QStringLiteral("ds_FejlesztesiTartalek"));
  FFelhasznalas = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_Felhasznalas"), q.Controller());
  // Reads within the transaction of the reserves, so both lists see the same state of the data.
  FFelhasznalas->Transaction = FQuery.Transaction.get();
  FFelhasznalas->SetSQL(QString::fromLatin1(kFelhasznalas));
  FFelhasznalas->AfterOpen = [](zef::TzefDataSet &ADS) {
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("FEJL_TART_ERTEK")))
      f->DisplayFormat = QStringLiteral("#,##0.00");
  };
  ds_Felhasznalas = new zef::TzefDataSource(FFelhasznalas.get(), this);
  ds_Felhasznalas->setObjectName(QStringLiteral("ds_Felhasznalas"));
  if (!dm_FejlesztesiTartalek)
    dm_FejlesztesiTartalek = this;
}

Tdm_FejlesztesiTartalek::~Tdm_FejlesztesiTartalek()
{
  if (dm_FejlesztesiTartalek == this)
    dm_FejlesztesiTartalek = nullptr;
}

zef::TzefDataSet *Tdm_FejlesztesiTartalek::uds_Felhasznalas() const { return FFelhasznalas.get(); }

// Reloads the uses of the current reserve. When the list is closed or empty, or the ID is null, it
// opens with 0 as the reserve ID and the firm's own currency decides the decimals.
void Tdm_FejlesztesiTartalek::RefreshFelhasznalas()
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  int id = 0;
  if (q.Active() && !q.IsEmpty() && !q.FieldByName(QStringLiteral("ID")).IsNull())
    id = q.FieldByName(QStringLiteral("ID")).AsInteger();
  FFelhasznalas->Close();
  FFelhasznalas->SetParamValue(QStringLiteral("FEJL_TART_ID"), Variant(id));
  FFelhasznalas->Open();
  // The usage list's fields are new: they take the shown currency's decimals again.
  const zef::TzefField *penznem = q.Active() && !q.IsEmpty() ? q.FindField(QStringLiteral("BASE_PENZNEM_ID")) : nullptr;
  // Without this, an unchanged currency would make UpdateTizedes return early and leave the new
  // usage field with its two starting decimals.
  FUpdateTizedes_PrevPenznemID = -1;
  UpdateTizedes(penznem && !penznem->IsNull() ? penznem->AsInteger() : TFirmConfig::Instance().CurrentFirmCurrencyID);
  // Called last, when the rows and their formats are both in place. The callback is optional.
  if (Outside_FelhasznalasAfterOpen)
    Outside_FelhasznalasAfterOpen();
}

void Tdm_FejlesztesiTartalek::UpdateTizedes(int APenznemID)
{
  if (APenznemID == FUpdateTizedes_PrevPenznemID)
    return;
  zef::TzefFiredacQuery &q = *FQuery.Query;
  // The decimals depend on the firm as well as on the currency, and are looked up within the
  // reserves' transaction.
  FTizedes = BefeszkFokonyvTizedes(q.Controller(), FQuery.Transaction.get(), TFirmConfig::Instance().CurrentFirmID,
                                   APenznemID);
  // Three decimals give "#,##0.000"; zero gives "#,##0", without a decimal point.
  const QString format = FTizedes > 0 ? QStringLiteral("#,##0.") + QString(FTizedes, u'0') : QStringLiteral("#,##0");
  for (const char *name : {"KERET_OSSZEG", "FELHASZNALT_OSSZEG", "MARADEK_OSSZEG"})
    if (zef::TzefField *f = q.FindField(QString::fromLatin1(name)))
      f->DisplayFormat = format;
  if (zef::TzefField *f = FFelhasznalas->FindField(QStringLiteral("FEJL_TART_ERTEK")))
    f->DisplayFormat = format;
  // Stored only at the end, so if the lookup throws, the next call with the same currency tries
  // again.
  FUpdateTizedes_PrevPenznemID = APenznemID;
}

bool Tdm_FejlesztesiTartalek::CanDelete() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  if (!q.Active() || q.IsEmpty())
    return false;
  const zef::TzefField &f = q.FieldByName(QStringLiteral("FELHASZNALT_OSSZEG"));
  // The rounded amount is compared, so a residue that rounds to zero does not block deletion. A
  // null amount counts as unused.
  return f.IsNull() || BefeszkRound(f.AsCurrency(), 0) == Currency();
}

// A reserve formed on 29 February 2024 expires on 29 February 2028, as both are leap years.
QDate Tdm_FejlesztesiTartalek::LejaratDatum(const QDate &AKepzes)
{
  return AKepzes.addMonths(48); // Qt keeps the last valid day: 29 February goes to 28 February
}
