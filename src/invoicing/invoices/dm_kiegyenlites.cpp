/*
 * Keeps the settlements of one direction, outgoing or incoming, and helps the user enter them.
 * Choosing an invoice on a row sets off a chain of field handlers that fill in partner, rates,
 * currency and the open amount; RefreshInfo keeps the details of the current row's invoice and
 * partner for them. BeforePost checks the row, and each post or delete is committed at once and
 * announced. The direction is taken from the global KiegyenlitesCreateIrany, which must be set
 * right before the module is created.
 */
#include "dm_kiegyenlites.h"

#include "invoicing/pettycash/penztarsql.h"
#include "szamlatetelcalc.h"

#include "common/firmconfig.h"
#include "registers/registerui.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffieldchange.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QDate>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

int KiegyenlitesCreateIrany = -1;
QObject *dm_KIEGYENLITES = nullptr;

namespace {
// The columns written by both insert and update. The names and amounts that the select joins from
// other tables are for display only and must stay out of this list.
const char *const kKiegyenlitesColumns[] = {"CEG_ID",   "IRANY",      "SZAMLA_ID", "PARTNER_ID",     "DATUM",
                                            "ATUTALAS", "OSSZEG",     "PENZNEM_ID", "ARFOLYAM",      "SZAMLAARFOLYAM",
                                            "CEGBANKSZAMLA_ID", "BANKTRANAZON", "MEGJEGYZES"};

// Every row of the firm, with what the list shows of the invoice, the partner, the two
// currencies and the firm's account. The site filter keeps a branch to its own invoices.
const char *const kKiegyenlitesSelect =
    "select K.*, coalesce(KP.NEV, SP.NEV) as P_NEV, S.SZAMLASZAM, S.SZ_FIZHAT, S.BRUTTO as SZ_OSSZEG, "
    "SPN.DEVIZANEM as SZ_DEVIZANEM, PN.DEVIZANEM, CB.BANKSZAMLASZAM_GIRO "
    "from KIEGYENLITESEK K "
    "join PENZNEMEK PN on PN.PENZNEM_ID = K.PENZNEM_ID "
    "left join SZAMLAK S on S.SZAMLA_ID = K.SZAMLA_ID "
    "left join PENZNEMEK SPN on SPN.PENZNEM_ID = S.PENZNEM_ID "
    "left join PARTNEREK KP on KP.PARTNER_ID = K.PARTNER_ID "
    "left join PARTNEREK SP on SP.PARTNER_ID = S.PARTNER_ID "
    "left join CEGBANKSZAMLAK CB on CB.CEGBANKSZAMLA_ID = K.CEGBANKSZAMLA_ID ";

zef::TzefField &kFld(const zef::TzefDataSet &ADS, const char *AName)
{
  return ADS.FieldByName(QString::fromLatin1(AName));
}
Currency kCur(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = kFld(ADS, AName);
  return f.IsNull() ? Currency() : f.AsCurrency();
}
// Null and empty both become 0, which the code below reads as "no currency" or "no decimals".
int kInt(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInteger(); }
} // namespace

Tdm_KIEGYENLITES::Tdm_KIEGYENLITES(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  // The direction holds for exactly this creation.
  FIrany = KiegyenlitesCreateIrany == 1 ? 1 : -1;
  KiegyenlitesCreateIrany = -1;
  // The date comes through a function, so it can be replaced; an emptied one falls back to the
  // system date in Ma.
  Today = [] { return TDateTime::FromQDate(QDate::currentDate()); };
  SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
  FTr = FController->CreateTransaction(QStringLiteral("tr_KIEGYENLITES"), zef::TzefTransactionKind::tkWrite);
  Build();
}

Tdm_KIEGYENLITES::~Tdm_KIEGYENLITES()
{
  // The field watcher holds a pointer to the query, so it is taken down first, while the query
  // still exists.
  fc_KIEGYENLITES.reset();
  // The global is cleared only if it points to this object, so a newer module registered there is
  // left alone.
  if (dm_KIEGYENLITES == this)
    dm_KIEGYENLITES = nullptr;
}

void Tdm_KIEGYENLITES::Build()
{
  FKiegyenlitesek = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_KIEGYENLITESEK"), FController);
  zef::TzefFiredacQuery &q = *FKiegyenlitesek;
  q.SetCommonParams(ShellSQLStore().CommonParams());
  // A head office, KOZPONT = 1, sees every settlement of the firm, another site only those of its
  // own invoices. The invoice is joined from the left, so a settlement without one has no site and
  // shows at the head office only.
  q.SetSQL(QString::fromLatin1(kKiegyenlitesSelect) +
           QStringLiteral("where K.CEG_ID = :CURRENT_CEG_ID and ((select first 1 T.KOZPONT from TELEPHELYEK T where "
                          "T.TELEPHELY_ID = :CURRENT_TELEPHELY_ID) = 1 or S.TELEPHELY_ID = :CURRENT_TELEPHELY_ID) "
                          "order by K.DATUM desc, S.SZAMLASZAM"));
  q.KeyFields = QStringLiteral("KIEGYENLITES_ID");
  q.Transaction = FTr.get();
  // Reading and writing share one transaction, so the commit after a post covers everything the
  // module did.
  q.UpdateTransaction = FTr.get();
  // FIrany is either 1 or -1, so exactly one of these two conditions is on. The year conditions
  // start switched off.
  q.Conditions().Add(QStringLiteral("KIMENO"), QStringLiteral("(K.IRANY = -1)"), FIrany == -1);
  q.Conditions().Add(QStringLiteral("BEJOVO"), QStringLiteral("(K.IRANY = 1)"), FIrany == 1);
  q.Conditions().Add(QStringLiteral("CURRENT_YEAR"), QStringLiteral("(extract(year from K.DATUM) = :CURRENT_YEAR)"),
                     false);
  q.Conditions().Add(QStringLiteral("CURRENTANDPREV_YEAR"),
                     QStringLiteral("(extract(year from K.DATUM) between :CURRENTANDPREV_YEAR - 1 and "
                                    ":CURRENTANDPREV_YEAR)"),
                     false);
  q.SetSQLInsert(TPenztarSQL::InsertSQL("KIEGYENLITESEK", "KIEGYENLITES_ID", kKiegyenlitesColumns));
  q.SetSQLModify(TPenztarSQL::ModifySQL("KIEGYENLITESEK", "KIEGYENLITES_ID", kKiegyenlitesColumns));
  q.SetSQLDelete(QStringLiteral("delete from KIEGYENLITESEK where KIEGYENLITES_ID = :OLD_KIEGYENLITES_ID"));
  // The row is read again through the same select, so the joined columns follow a changed invoice
  // or partner. It is found by its key alone, without the site filter, so a row just saved can
  // still be read.
  q.SetSQLFetchRow(QString::fromLatin1(kKiegyenlitesSelect) +
                   QStringLiteral("where K.KIEGYENLITES_ID = :OLD_KIEGYENLITES_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    // No field is required by the data set itself; what a row must have is checked in BeforePost,
    // with a message for the user.
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("OSSZEG")))
      f->DisplayFormat = QStringLiteral("#,##0.00");
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) { NewRecord(ADS); };
  q.AfterEdit = [this](zef::TzefDataSet &ADS) {
    // An existing settlement keeps the sign it was stored with.
    FKiegyenlitesIrany = TSzamlaTetelCalc::KiegyenlitesIrany(kCur(ADS, "OSSZEG"));
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) { BeforePost(ADS); };
  q.AfterScroll = [this](zef::TzefDataSet &) { RefreshInfo(); };
  q.AfterPost = [this](zef::TzefDataSet &) { Commit(); };
  q.AfterDelete = [this](zef::TzefDataSet &) { Commit(); };

  fc_KIEGYENLITES = std::make_unique<zef::TzefFieldChange>();
  fc_KIEGYENLITES->DataSource = FKiegyenlitesek.get();
  fc_KIEGYENLITES->AddField(QStringLiteral("SZAMLA_ID"),
                            [this](const QString &, const Variant &, const Variant &ANew) { SzamlaChanged(ANew); });
  fc_KIEGYENLITES->AddField(QStringLiteral("PARTNER_ID"),
                            [this](const QString &, const Variant &, const Variant &) { PartnerChanged(); });
  fc_KIEGYENLITES->AddField(QStringLiteral("PENZNEM_ID"),
                            [this](const QString &, const Variant &, const Variant &ANew) { PenznemChanged(ANew); });
  // Called once the data source and all the watched fields are set.
  fc_KIEGYENLITES->Loaded();
  ds_KIEGYENLITESEK = new zef::TzefDataSource(FKiegyenlitesek.get(), this);
  ds_KIEGYENLITESEK->setObjectName(QStringLiteral("ds_KIEGYENLITESEK"));
}

void Tdm_KIEGYENLITES::Open()
{
  // Calling this again on an open list does nothing; it does not refresh.
  if (!FKiegyenlitesek->Active())
    FKiegyenlitesek->Open();
}

void Tdm_KIEGYENLITES::Commit()
{
  // The commit comes before the events, so listeners that read again find the stored row. The
  // settlements are announced first, then the invoices, whose settled state depends on them.
  if (FController->IsTransactionActive(FTr.get()))
    FController->CommitTransaction(FTr.get(), true);
  if (SendEvent)
    SendEvent(QStringLiteral("KIEGYENLITESEK"));
  AfterRefreshKiegyenlites();
}

void Tdm_KIEGYENLITES::AfterRefreshKiegyenlites()
{
  if (SendEvent)
    SendEvent(QStringLiteral("SZAMLAK"));
}

TDateTime Tdm_KIEGYENLITES::Ma() const
{
  return Today ? Today() : TDateTime::FromQDate(QDate::currentDate());
}

Variant Tdm_KIEGYENLITES::Arfolyam(const Variant &APenznemID, TDateTime ADatum) const
{
  return Arfolyam(FController, FTr.get(), APenznemID, ADatum);
}

Variant Tdm_KIEGYENLITES::Arfolyam(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                   const Variant &APenznemID, TDateTime ADatum)
{
  // Currency 1 is the base with a rate of 1 and needs no lookup. Without a currency there is no
  // rate.
  if (kInt(APenznemID) == 1)
    return Variant(Currency(1));
  if (kInt(APenznemID) == 0)
    return Variant::Null();
  const Variant v = TPenztarSQL::Value(AController, ATr, QStringLiteral("Szamla\\arfolyam_sel"),
                                       QStringLiteral("ARFOLYAM"), {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
                                       {APenznemID, Variant(ADatum)});
  // A stored rate of zero is treated like a missing one, so callers have just one case to handle:
  // null means that nothing can be converted.
  return v.IsNull() || v.AsCurrency() == Currency() ? Variant::Null() : v;
}

Variant Tdm_KIEGYENLITES::SzamlaInfo(const char *AField) const
{
  // Null stands both for no invoice on the row and for an invoice the query did not find.
  if (!FSzamlaInfo || FSzamlaInfo->IsEmpty())
    return Variant::Null();
  FSzamlaInfo->First();
  return kFld(*FSzamlaInfo, AField).Value();
}

void Tdm_KIEGYENLITES::RefreshInfo()
{
  zef::TzefDataSet &k = *FKiegyenlitesek;
  // A row being inserted into an empty list counts as a row.
  const bool row = k.Active() && (k.IsEditing() || !k.IsEmpty());
  const Variant szamla = row ? kFld(k, "SZAMLA_ID").Value() : Variant::Null();
  const Variant partner = row ? kFld(k, "PARTNER_ID").Value() : Variant::Null();
  // Dropped before the new lookup, so the data of the previous row's invoice cannot remain when
  // this row has none.
  FSzamlaInfo.reset();
  if (!szamla.IsNull())
    FSzamlaInfo = TPenztarSQL::Rows(FController, FTr.get(), QStringLiteral("Kiegyenlites\\szamlainfo_sel"),
                                    {QStringLiteral("SZAMLA_ID")}, {szamla});
  // The invoice's partner, followed by the settlement's own one: the last row stands.
  FPartnerNev.clear();
  if (!szamla.IsNull() || !partner.IsNull()) {
    std::unique_ptr<zef::TzefDataSet> p =
        TPenztarSQL::Rows(FController, FTr.get(), QStringLiteral("Kiegyenlites\\partnerinfo_sel"),
                          {QStringLiteral("SZAMLA_ID"), QStringLiteral("PARTNER_ID")}, {szamla, partner});
    for (p->First(); !p->Eof(); p->Next())
      FPartnerNev = kFld(*p, "NEV").AsString();
  }
}

void Tdm_KIEGYENLITES::NewRecord(zef::TzefDataSet &ADS)
{
  // While the counter is above zero the field handlers return at once, so defaults are not taken
  // for the user's entries.
  ++FDefaults;
  kFld(ADS, "KIEGYENLITES_ID").SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KIEGYENLITES_ID"))));
  kFld(ADS, "DATUM").SetAsDateTime(Ma());
  kFld(ADS, "ATUTALAS").SetAsInteger(1);
  kFld(ADS, "IRANY").SetAsInteger(FIrany);
  kFld(ADS, "CEG_ID").SetAsInteger(TFirmConfig::Instance().CurrentFirmID);
  --FDefaults;
  // Zero means that the sign is not known yet; it is settled when an invoice gives an open amount.
  FKiegyenlitesIrany = 0;
  FSzamlaInfo.reset();
  FPartnerNev.clear();
}

void Tdm_KIEGYENLITES::SzamlaChanged(const Variant &ANew)
{
  if (FDefaults)
    return;
  // The invoice's data must be loaded first, since every value set below comes from it.
  RefreshInfo();
  if (ANew.IsNull() || !FSzamlaInfo || FSzamlaInfo->IsEmpty())
    return;
  zef::TzefDataSet &k = *FKiegyenlitesek;
  // What is still to be paid: with 10000 payable and 4000 settled, 6000 is proposed. It is kept in
  // a local value because setting PARTNER_ID can run RefreshInfo, which replaces FSzamlaInfo.
  const Currency nyitott = kCur(*FSzamlaInfo, "FIZETENDO") - kCur(*FSzamlaInfo, "KIEGYENLITVE");
  kFld(k, "PARTNER_ID").SetValue(SzamlaInfo("PARTNER_ID"));
  kFld(k, "OSSZEG").SetAsCurrency(nyitott);
  kFld(k, "CEG_ID").SetValue(SzamlaInfo("CEG_ID"));
  // The invoice rate first: the currency rule converts through it.
  const Variant penznem = SzamlaInfo("PENZNEM_ID");
  kFld(k, "SZAMLAARFOLYAM").SetValue(Arfolyam(penznem, Ma()));
  // Setting a field to the value it already has is no change and would not run the currency rule,
  // so the rule is called directly then. Otherwise the field change sets it off.
  if (Variant::SameValue(kFld(k, "PENZNEM_ID").Value(), penznem))
    PenznemChanged(penznem);
  else
    kFld(k, "PENZNEM_ID").SetValue(penznem);
  kFld(k, "IRANY").SetAsInteger(FIrany);
}

void Tdm_KIEGYENLITES::PartnerChanged()
{
  // Only the displayed name follows a new partner; amount and currency stay as they are.
  if (!FDefaults)
    RefreshInfo();
}

void Tdm_KIEGYENLITES::PenznemChanged(const Variant &ANew)
{
  zef::TzefDataSet &k = *FKiegyenlitesek;
  if (FDefaults || !k.IsEditing())
    return;
  kFld(k, "ARFOLYAM").SetValue(Arfolyam(ANew, Ma()));
  // The rate is renewed on every edited row, but an amount is proposed only for a new one. On a
  // stored settlement the amount remains the user's own.
  if (k.State() != zef::TDataSetState::dsInsert || ANew.IsNull() || !FSzamlaInfo || FSzamlaInfo->IsEmpty())
    return;
  const Currency nyitott = kCur(*FSzamlaInfo, "FIZETENDO") - kCur(*FSzamlaInfo, "KIEGYENLITVE");
  const Variant valto = TPenztarSQL::Value(FController, FTr.get(), QStringLiteral("Szamla\\penznemtizedes_sel"),
                                           QStringLiteral("VALTOEGYSEG"), {QStringLiteral("PENZNEM_ID")}, {ANew});
  // The open amount is in the invoice's currency and is converted through both rates to the chosen
  // one, with that currency's number of decimals. No value comes back when it cannot be worked
  // out.
  const std::optional<Currency> osszeg = TSzamlaTetelCalc::KiegyenlitesOsszeg(
      nyitott, kInt(SzamlaInfo("PENZNEM_ID")), kInt(ANew), kCur(k, "SZAMLAARFOLYAM"), kCur(k, "ARFOLYAM"),
      kInt(valto));
  // Without the rate nothing is proposed: the user types the amount.
  if (osszeg)
    kFld(k, "OSSZEG").SetAsCurrency(*osszeg);
  else
    kFld(k, "OSSZEG").Clear();
  if (FKiegyenlitesIrany == 0)
    FKiegyenlitesIrany = TSzamlaTetelCalc::KiegyenlitesIrany(nyitott);
}

void Tdm_KIEGYENLITES::BeforePost(zef::TzefDataSet &ADS)
{
  const bool uj = ADS.State() == zef::TDataSetState::dsInsert;
  // The required marks of the fields were taken off on opening, so this test is what keeps a row
  // without an invoice from being stored.
  if (kFld(ADS, "SZAMLA_ID").IsNull())
    ZEF_RAISE(EORVENAException, QStringLiteral("A kiegyenlítéshez válasszon számlát!"));
  // Covers a new row whose sign was not settled while the fields were filled in. An edited row
  // already got its sign from the stored amount in AfterEdit.
  if (uj && FKiegyenlitesIrany == 0 && FSzamlaInfo && !FSzamlaInfo->IsEmpty())
    FKiegyenlitesIrany = TSzamlaTetelCalc::KiegyenlitesIrany(kCur(*FSzamlaInfo, "FIZETENDO") -
                                                             kCur(*FSzamlaInfo, "KIEGYENLITVE"));
  // The check returns the message for the user, or nothing when the amount is acceptable. Raising
  // here stops the post, so the commit after it does not run.
  if (const std::optional<QString> hiba = TSzamlaTetelCalc::KiegyenlitesHiba(kCur(ADS, "OSSZEG"), FKiegyenlitesIrany, uj))
    ZEF_RAISE(EORVENAException, *hiba);
}
