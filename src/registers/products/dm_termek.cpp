/*
 * Runs the product register: a tree of product groups, the products of the selected group and the
 * stock of the selected product. The three queries form a master-detail chain and share one
 * transaction, so the groups must be open before the products. Build copies the static presets,
 * clears them and wires the queries, while ApplyFieldRules sets labels and change handlers after
 * each opening of the product list. Moves and deletions of groups run through InTransaction, which
 * commits or rolls back as a whole. Bulk deletion has its own loop, because one failing product
 * must not stop the others.
 */
#include "dm_termek.h"

#include "registers/money/afa.h"
#include "registers/registerui.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefqueryconditions.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QDateTime>
#include <algorithm>

using zef::Currency;
using zef::Variant;

QObject *dm_TERMEK = nullptr;
// The three Filter_ values are presets for the next module: set them before constructing it,
// because Build resets them to these defaults.
TTermekFajta Tdm_TERMEK::Filter_TermekFajta = TTermekFajta::tfMind;
bool Tdm_TERMEK::Filter_NoProductSet = false;
int Tdm_TERMEK::Filter_NotInEgyediAr = 0;
// Outlives the module, so that a new one can return to the group selected when the last one was
// destroyed. Zero means none.
int Tdm_TERMEK::LastTermekcsoportID = 0;

namespace {

// Text made up of spaces does not count as blank, since nothing is trimmed here.
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().isEmpty(); }
// Blank becomes 0, so a test such as > 0 covers both a missing id and a zero one. Where 0 could
// itself match, callers test isBlank or != 0 as well.
int intOf(const Variant &AValue) { return isBlank(AValue) ? 0 : AValue.AsInteger(); }

// Shared by the list, the reread of a single row and the column probe, each adding its own ending,
// so the trailing space must stay. The plain join on AFAKULCSOK hides a product without a valid
// VAT rate, while a missing group or collecting code just gives nulls.
const QString &termekSelect()
{
  static const QString s = QStringLiteral(
      "select T.*, C.PARENT_ID, A.MEGNEVEZES as AFAKULCSMEGNEV, "
      "G1.GYUJTOKOD as GYKOD_MUNKASZAM_GYUJTOKOD, G2.GYUJTOKOD as GYKOD_KOLTSEGHELY_GYUJTOKOD, "
      "G3.GYUJTOKOD as GYKOD_KOLTSEGVISELO_GYUJTOKOD "
      "from TERMEKEK T "
      "left join TERMEKCSOPORTOK C on C.TERMEKCSOPORT_ID = T.TERMEKCSOPORT_ID "
      "join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID "
      "left join GYUJTOKODOK G1 on G1.GYUJTOKOD_ID = T.GYKOD_MUNKASZAM_ID "
      "left join GYUJTOKODOK G2 on G2.GYUJTOKOD_ID = T.GYKOD_KOLTSEGHELY_ID "
      "left join GYUJTOKODOK G3 on G3.GYUJTOKOD_ID = T.GYKOD_KOLTSEGVISELO_ID ");
  return s;
}

// Products of the group and all groups below it; products without a group belong to
// the root group.
const char *const kGroupWhere =
    "where T.CEG_ID = :CURRENT_CEG_ID and (T.TERMEKCSOPORT_ID in (select S.TERMEKCSOPORT_ID from "
    "SP_TERMEKCSOPORT_ALCSOPORTOK(:TERMEKCSOPORT_ID) S) or (T.TERMEKCSOPORT_ID is null and exists(select 1 from "
    "TERMEKCSOPORTOK R where R.TERMEKCSOPORT_ID = :TERMEKCSOPORT_ID and R.PARENT_ID is null))) order by T.MEGNEVEZES";

// Each parameter bears its column's name, which is how the query matches fields to it: columns A
// and B of table T give "insert into T (A, B) values (:A, :B)".
QString insertSQL(const QString &ATable, const QStringList &AColumns)
{
  QStringList params;
  for (const QString &c : AColumns)
    params << u':' + c;
  return QStringLiteral("insert into %1 (%2) values (%3)")
      .arg(ATable, AColumns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The key is left out of the set list and matched by its OLD_ value. Columns ID and A with key ID
// give "update T set A = :A where ID = :OLD_ID".
QString modifySQL(const QString &ATable, const QStringList &AColumns, const QString &AKey)
{
  QStringList sets;
  for (const QString &c : AColumns)
    if (c != AKey)
      sets << QStringLiteral("%1 = :%1").arg(c);
  return QStringLiteral("update %1 set %2 where %3 = :OLD_%3").arg(ATable, sets.join(QStringLiteral(", ")), AKey);
}

// A field the data set does not have is skipped, so callers may name columns without checking for
// them first.
void setRequired(zef::TzefDataSet &ADS, const char *AField, bool ARequired)
{
  if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField)))
    f->Required = ARequired;
}

QString kindText(bool AService) { return AService ? QStringLiteral("szolgáltatás") : QStringLiteral("termék"); }

} // namespace

// The columns that are written back; the joined names, the gross prices and CIKKSZAM_COMP stay
// out. The literals are glued together before the split, so each line but the last needs its
// trailing space, or two names would merge into one.
const QStringList &Tdm_TERMEK::TermekColumns()
{
  static const QStringList c = QStringLiteral(
      "TERMEK_ID CEG_ID TOROLT SZOLGALTATAS KOZV_SZOLGALTATAS MEGNEVEZES CIKKSZAM SZAMLANEV MEEGYS1_ID MEEGYS2_ID "
      "MEEGYS2_SZORZO MEEGYS3_ID MEEGYS3_SZORZO MEGJEGYZES MEGJEGYZES2 KERMI_SZAM OETI_SZAM AFAKULCS_ID FOGYAR "
      "FOGYAR_2 BESZAR ELSZAR N_SULY B_SULY NETTO_TERFOGAT BRUTTO_TERFOGAT RAKLAPMENNYISEG RAKLAPMENNYISEG_EURO "
      "SZARMAZASIHELY_ID ARLISTARA VONALKOD FELHASZNTERULET MODOSITVA MODOSITOTTA_ID FKVSZ FKVSZ_KOLTSEG "
      "TERMEKCSOPORT_ID KEDVEZMENY_ADHATO BESOROLASIREND GYKOD_MUNKASZAM_ID GYKOD_KOLTSEGHELY_ID "
      "GYKOD_KOLTSEGVISELO_ID KULONBOZETI_ADOZAS")
                                 .split(u' ');
  return c;
}

// Adds the VAT rate to a net price: 1000 at a rate of 27 gives 1000 * (100 + 27) / 100 = 1270. A
// missing net price stays null instead of becoming zero.
Variant Tdm_TERMEK::Brutto(const Variant &ANetto, const Variant &AAfakulcsID)
{
  if (ANetto.IsNull() || ANetto.IsEmpty())
    return Variant::Null();
  Currency kulcs;
  if (!isBlank(AAfakulcsID)) {
    // Runs while rows are being calculated, so a rate that cannot be looked up must not break the
    // list; the price is then worked out with the default rate value.
    try {
      kulcs = TAFA::KulcsCurrency(AAfakulcsID.AsInteger(), false);
    } catch (...) {
      kulcs = Currency();
    }
  }
  return Variant(ANetto.AsCurrency() * (Currency(100) + kulcs) / Currency(100));
}

Tdm_TERMEK::Tdm_TERMEK(QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FTermek(QStringLiteral("tr_TERMEK"), QStringLiteral("uds_Termek"), termekSelect(), QStringLiteral("TERMEK_ID"))
{
  Build();
}

Tdm_TERMEK::Tdm_TERMEK(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FParams(std::make_unique<zef::TzefSQLCommonParams>()),
      FTermek(QStringLiteral("tr_TERMEK"), QStringLiteral("uds_Termek"), termekSelect(), QStringLiteral("TERMEK_ID"),
              AController)
{
  Build();
}

Tdm_TERMEK::~Tdm_TERMEK()
{
  // Must be read while the group query is still open. A null result, from groups never opened or
  // an empty tree, leaves the earlier remembered group in place.
  const Variant g = SelectedGroup();
  if (!isBlank(g))
    LastTermekcsoportID = g.AsInteger();
  // The details let go of their masters before the masters go.
  if (FKeszlet)
    FKeszlet->SetMasterSource(nullptr, QString());
  FTermek.Query->SetMasterSource(nullptr, QString());
  if (dm_TERMEK == this)
    dm_TERMEK = nullptr;
}

// The order matters: the presets are taken first because the conditions depend on them, the groups
// are built before the products because they are their master, and the stock comes last because it
// hangs on the products.
void Tdm_TERMEK::Build()
{
  FFajta = Filter_TermekFajta;
  FNoProductSet = Filter_NoProductSet;
  FNotInEgyediAr = Filter_NotInEgyediAr;
  Filter_TermekFajta = TTermekFajta::tfMind;
  Filter_NoProductSet = false;
  Filter_NotInEgyediAr = 0;

  // The module's own parameter set sits on top of the shell's, so EGYEDIAR_ID stays private to
  // this module while the shared values remain reachable.
  FParams->SetMasterParams(ShellSQLStore().CommonParams());
  FParams->Parameters().Add(QStringLiteral("EGYEDIAR_ID"), Variant(FNotInEgyediAr));

  BuildGroups();

  zef::TzefFiredacQuery &q = *FTermek.Query;
  q.SetCommonParams(FParams.get());
  q.SetSQL(termekSelect() + QString::fromLatin1(kGroupWhere));
  // On from the start, so deleted products are hidden until SetTOROLT(true) switches the condition
  // off.
  q.Conditions().Add(QStringLiteral("ACTIVE"), QStringLiteral("(T.TOROLT = 0)"), true);
  // This condition and the next exclude each other; with tfMind both are off and the list shows
  // goods and services together.
  q.Conditions().Add(QStringLiteral("NOSZOLG"), QStringLiteral("(T.SZOLGALTATAS = 0)"), FFajta == TTermekFajta::tfTermek);
  q.Conditions().Add(QStringLiteral("NOTERMEK"), QStringLiteral("(T.SZOLGALTATAS = 1)"),
                     FFajta == TTermekFajta::tfSzolgaltatas);
  // Keeps products whose reserved and free stock both add up to 0. A product without stock rows
  // passes too, because coalesce turns its null sum into 0.
  q.Conditions().Add(QStringLiteral("NoProductSet"),
                     QStringLiteral("(coalesce((select sum(K.LEKOTOTT) from KESZLETEK K where K.TERMEK_ID = T.TERMEK_ID), 0) = 0 "
                                    "and coalesce((select sum(K.SZABAD) from KESZLETEK K where K.TERMEK_ID = T.TERMEK_ID), 0) = 0)"),
                     FNoProductSet);
  // Leaves out products that already have an item under the given EGYEDIAR_ID; 0 switches the
  // condition off.
  q.Conditions().Add(QStringLiteral("NotInEgyediAr"),
                     QStringLiteral("(T.TERMEK_ID not in (select I.TERMEK_ID from EGYEDIARTETELEK I where I.EGYEDIAR_ID = :EGYEDIAR_ID))"),
                     FNotInEgyediAr != 0);
  q.SetSQLInsert(insertSQL(QStringLiteral("TERMEKEK"), TermekColumns()));
  q.SetSQLModify(modifySQL(QStringLiteral("TERMEKEK"), TermekColumns(), QStringLiteral("TERMEK_ID")));
  // Flips the flag, 0 to 1 and 1 to 0, so one statement both deletes and restores. GroupDelete
  // relies on this as well.
  q.SetSQLDelete(QStringLiteral("update TERMEKEK set TOROLT = bin_xor(TOROLT, 1) where TERMEK_ID = :TERMEK_ID"));
  q.SetSQLFetchRow(termekSelect() + QStringLiteral("where T.TERMEK_ID = :OLD_TERMEK_ID"));
  // Opening the products opens the groups first, because the selected group fills the
  // TERMEKCSOPORT_ID parameter. The fields are built just once; a later opening finds them and
  // returns early.
  q.BeforeOpen = [this](zef::TzefDataSet &ADS) {
    EnsureGroups();
    // The gross prices are calculated in memory: the stored columns first, then those.
    if (ADS.FieldCount() > 0)
      return;
    auto *self = static_cast<zef::TzefFiredacQuery *>(&ADS);
    zef::TzefFiredacQuery probe(QStringLiteral("probe"), self->Controller());
    probe.Transaction = self->Transaction;
    // The condition 1 = 0 returns no rows but still describes the columns, which is all the probe
    // is for.
    probe.SetSQL(QStringLiteral("select * from (") + termekSelect() + QStringLiteral(") where 1 = 0"));
    probe.Open();
    for (int i = 0; i < probe.FieldCount(); ++i) {
      const zef::TzefField &pf = probe.Fields(i);
      zef::TzefField &f = ADS.AddField(pf.FieldName(), pf.DataType(), pf.Size(), pf.Required);
      f.Precision = pf.Precision;
      f.Scale = pf.Scale;
      f.Origin = pf.Origin;
      f.ReadOnly = pf.ReadOnly;
    }
    for (const char *n : {"FOGYAR_BR", "FOGYAR_2_BR", "BESZAR_BR"})
      ADS.AddCalcField(QString::fromLatin1(n), zef::TzefFieldType::ftCurrency);
  };
  q.AfterOpen = [this](zef::TzefDataSet &ADS) { ApplyFieldRules(ADS); };
  // Recalculates the three gross prices from their net prices and the row's VAT rate, so none of
  // them is stored.
  q.OnCalcFields = [](zef::TzefDataSet &ADS) {
    const Variant afa = ADS.FieldByName(QStringLiteral("AFAKULCS_ID")).Value();
    ADS.FieldByName(QStringLiteral("FOGYAR_BR")).SetValue(Brutto(ADS.FieldByName(QStringLiteral("FOGYAR")).Value(), afa));
    ADS.FieldByName(QStringLiteral("BESZAR_BR")).SetValue(Brutto(ADS.FieldByName(QStringLiteral("BESZAR")).Value(), afa));
    ADS.FieldByName(QStringLiteral("FOGYAR_2_BR")).SetValue(Brutto(ADS.FieldByName(QStringLiteral("FOGYAR_2")).Value(), afa));
  };
  q.AfterScroll = [](zef::TzefDataSet &ADS) { setRequired(ADS, "KULONBOZETI_ADOZAS", false); };
  q.BeforeEdit = [](zef::TzefDataSet &ADS) {
    setRequired(ADS, "MEEGYS2_SZORZO", intOf(ADS.FieldByName(QStringLiteral("MEEGYS2_ID")).Value()) > 0);
    setRequired(ADS, "MEEGYS3_SZORZO", intOf(ADS.FieldByName(QStringLiteral("MEEGYS3_ID")).Value()) > 0);
  };
  // The row to copy has to be read here, while it is still the current one; by OnNewRecord the
  // cursor is on the new record.
  q.BeforeInsert = [this](zef::TzefDataSet &ADS) {
    setRequired(ADS, "MEEGYS2_SZORZO", false);
    setRequired(ADS, "MEEGYS3_SZORZO", false);
    FCopyData.clear();
    if (Termek_IsCopyData && !ADS.IsEmpty() && !isBlank(ADS.FieldByName(QStringLiteral("TERMEK_ID")).Value()))
      Remember(ADS);
    // A copy request holds for one insert. It is dropped even when there was no row to copy, so
    // that a later plain insert does not copy by surprise.
    Termek_IsCopyData = false;
  };
  // Copied values go in first and the fixed ones after them, so the new product gets its own id
  // and an empty item number even when it is a copy. Defaults guarded by isBlank, such as the unit
  // and the net price, give way to what was copied.
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    for (size_t i = 0; i < FCopyData.size(); ++i) {
      // Entry i belongs to field i + 1, because Remember starts at field 1.
      zef::TzefField &f = ADS.Fields(int(i) + 1);
      if (!FCopyData[i].IsNull() && !FCopyData[i].IsEmpty())
        f.SetValue(FCopyData[i]);
    }
    FCopyData.clear();
    const TFirmConfig &firm = TFirmConfig::Instance();
    auto set = [&ADS](const char *AName, const Variant &AValue) {
      ADS.FieldByName(QString::fromLatin1(AName)).SetValue(AValue);
    };
    if (zef::TzefDatabaseController *c = FTermek.Query->Controller())
      set("TERMEK_ID", Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_TERMEK_ID")))));
    set("CIKKSZAM", Variant(QString()));
    set("TOROLT", Variant(int16_t(0)));
    set("CEG_ID", Variant(firm.CurrentFirmID));
    Variant group = SelectedGroup();
    // The root group stands for the whole list, so a product added there goes into the firm's
    // unclassified group, if the firm has one. Otherwise the selected group is used as it is.
    if (IsRootGroup(group) && firm.CurrentFirmNemBesoroltTermekcsoportID != 0)
      group = Variant(firm.CurrentFirmNemBesoroltTermekcsoportID);
    set("TERMEKCSOPORT_ID", group);
    set("SZOLGALTATAS", Variant(int16_t(firm.NewProductIsService ? 1 : 0)));
    set("KOZV_SZOLGALTATAS", Variant(int16_t(0)));
    set("ARLISTARA", Variant(int16_t(1)));
    for (const char *flag : {"KEDVEZMENY_ADHATO"})
      if (isBlank(ADS.FieldByName(QString::fromLatin1(flag)).Value()))
        set(flag, Variant(int16_t(1)));
    if (isBlank(ADS.FieldByName(QStringLiteral("MEEGYS1_ID")).Value()))
      set("MEEGYS1_ID", Variant(1));
    if (isBlank(ADS.FieldByName(QStringLiteral("FOGYAR")).Value()))
      set("FOGYAR", Variant(Currency()));
    set("MODOSITVA", Variant(zef::Now()));
    // The user who made the product, not a fixed user.
    set("MODOSITOTTA_ID", Variant(TAppconfig::Instance().CurrentUserID > 0 ? TAppconfig::Instance().CurrentUserID : 1));
    set("AFAKULCS_ID", Variant(TAFA::GetDefaultAFA_ID()));
  };
  // Checks that the product is of the kind this module was opened for, then prepares the item
  // number or the change stamp. With tfMind neither kind is refused.
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    const bool service = intOf(ADS.FieldByName(QStringLiteral("SZOLGALTATAS")).Value()) == 1;
    if (FFajta == TTermekFajta::tfTermek && service)
      ZEF_RAISE(EORVENAException, QStringLiteral("Ebben a funkcióban csak terméket lehet rögzíteni!"));
    if (FFajta == TTermekFajta::tfSzolgaltatas && !service)
      ZEF_RAISE(EORVENAException, QStringLiteral("Ebben a funkcióban csak szolgáltatást lehet rögzíteni!"));
    // Taken before the post, while the state still tells an insert from an edit.
    FNewTermek = ADS.State() == zef::TDataSetState::dsInsert;
    const TFirmConfig &firm = TFirmConfig::Instance();
    zef::TzefField &cikkszam = ADS.FieldByName(QStringLiteral("CIKKSZAM"));
    // A number typed by the user is kept. Otherwise a variable is set in the database session, and
    // the transaction is left open because the insert follows in it.
    if (FNewTermek && firm.AutoItemNumber && isBlank(cikkszam.Value())) {
      // The database numbers it on insert.
      FTermek.Query->Controller()->ExecSQL(
          QStringLiteral("select rdb$set_context('USER_SESSION', 'FirmConfig\\AutoItemNumber', '1') from RDB$DATABASE"),
          QStringList(), QList<Variant>(), FTermek.Transaction.get(), zef::TzefTransactionEnd::deNone);
    }
    // A new record already got its time and user in OnNewRecord. On an edit without a known user,
    // the earlier user stays.
    if (!FNewTermek) {
      ADS.FieldByName(QStringLiteral("MODOSITVA")).SetValue(Variant(zef::Now()));
      if (TAppconfig::Instance().CurrentUserID > 0)
        ADS.FieldByName(QStringLiteral("MODOSITOTTA_ID")).SetValue(Variant(TAppconfig::Instance().CurrentUserID));
    }
  };
  // While deleted products are hidden, the ordinary delete goes on and its statement flips the
  // flag.
  q.BeforeDelete = [this](zef::TzefDataSet &ADS) {
    // With deleted products shown the row stays in the list with its flag flipped.
    if (!TOROLT())
      return;
    ADS.Edit();
    const Variant t = ADS.FieldByName(QStringLiteral("TOROLT")).Value();
    ADS.FieldByName(QStringLiteral("TOROLT")).SetValue(Variant(int16_t(intOf(t) == 1 ? 0 : 1)));
    ADS.Post();
    // Stops the delete that called this handler. Its statement would flip the flag a second time,
    // 0 to 1 and back to 0, undoing the post above.
    ZEF_RAISE(zef::EAbort, QString());
  };
  // The current group's id becomes the query's parameter, so the list follows the cursor in the
  // tree.
  q.SetMasterSource(FCsoport.get(), QStringLiteral("TERMEKCSOPORT_ID"));
  ds_TERMEK = new zef::TzefDataSource(&q, this);
  ds_TERMEK->setObjectName(QStringLiteral("ds_TERMEK"));

  BuildKeszlet();
  if (!dm_TERMEK)
    dm_TERMEK = this;
}

// Called after each opening, it may run many times on the same fields, so it just assigns values
// and handlers and adds nothing up.
void Tdm_TERMEK::ApplyFieldRules(zef::TzefDataSet &ADS)
{
  // Filled by the database, by a join or by the code here, so the user must not be asked for them.
  for (const char *n : {"TERMEK_ID", "CEG_ID", "CIKKSZAM_COMP", "PARENT_ID", "AFAKULCSMEGNEV", "MODOSITVA", "MODOSITOTTA_ID",
                        "GYKOD_MUNKASZAM_GYUJTOKOD", "GYKOD_KOLTSEGHELY_GYUJTOKOD", "GYKOD_KOLTSEGVISELO_GYUJTOKOD"})
    setRequired(ADS, n, false);
  // With automatic numbering an empty item number has to get past the required check for the
  // database to fill it.
  setRequired(ADS, "CIKKSZAM", !TFirmConfig::Instance().AutoItemNumber);
  const TFirmConfig &firm = TFirmConfig::Instance();
  auto label = [&ADS](const char *AField, const QString &AText) {
    if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField)))
      f->SetDisplayLabel(AText);
  };
  const QString code1 = CurrencyCode(firm.CurrentFirmCurrencyID);
  label("FOGYAR", QStringLiteral("%1 nettó ár").arg(code1));
  label("FOGYAR_BR", QStringLiteral("%1 bruttó ár").arg(code1));
  if (firm.CurrentFirmCurrencyID2 >= 1) {
    const QString code2 = CurrencyCode(firm.CurrentFirmCurrencyID2);
    label("FOGYAR_2", QStringLiteral("%1 nettó ár").arg(code2));
    label("FOGYAR_2_BR", QStringLiteral("%1 bruttó ár").arg(code2));
  }
  // The second price pair is shown just for a firm with a second currency, meaning an id of at
  // least 1.
  for (const char *n : {"FOGYAR_2", "FOGYAR_2_BR"})
    if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
      f->Visible = firm.CurrentFirmCurrencyID2 >= 1;
  for (const char *n : {"N_SULY", "B_SULY"})
    if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n))) {
      f->DisplayFormat = QStringLiteral("0,.### kg");
      f->EditFormat = QStringLiteral("0.###");
    }

  // The invoice name takes over the product name while it is blank. Once it holds text, later
  // renaming does not touch it.
  if (zef::TzefField *f = ADS.FindField(QStringLiteral("MEGNEVEZES")))
    f->OnChange = [](zef::TzefField &AField) {
      zef::TzefDataSet *ds = AField.DataSet();
      zef::TzefField &szamlanev = ds->FieldByName(QStringLiteral("SZAMLANEV"));
      if (isBlank(szamlanev.Value()) && !isBlank(AField.Value()))
        szamlanev.SetValue(AField.Value());
    };
  // VAT rate and margin-scheme type are kept in step by this handler and the one for
  // KULONBOZETI_ADOZAS. Choosing MarginSchemeAfaID fills in the firm's usual type and makes it
  // required; another rate clears it.
  if (zef::TzefField *f = ADS.FindField(QStringLiteral("AFAKULCS_ID")))
    f->OnChange = [this](zef::TzefField &AField) {
      zef::TzefDataSet *ds = AField.DataSet();
      const bool margin = intOf(AField.Value()) == MarginSchemeAfaID && !isBlank(AField.Value());
      setRequired(*ds, "KULONBOZETI_ADOZAS", margin);
      if (FInRule || !ds->IsEditing())
        return;
      // Keeps the partner handler from answering this change. Without it, picking an ordinary rate
      // would clear the type, and the cleared type would then replace the picked rate with the
      // default one.
      FInRule = true;
      try {
        ds->FieldByName(QStringLiteral("KULONBOZETI_ADOZAS"))
            .SetValue(margin ? TFirmConfig::Instance().CurrentFirmKulonbozetiAdozas : Variant::Null());
      } catch (...) {
        // The flag must also fall on an error, or both handlers would stay silent for as long as
        // the module lives.
        FInRule = false;
        throw;
      }
      FInRule = false;
    };
  // The opposite direction: a chosen type forces the margin-scheme rate, and clearing the type
  // brings back the default rate.
  if (zef::TzefField *f = ADS.FindField(QStringLiteral("KULONBOZETI_ADOZAS")))
    f->OnChange = [this](zef::TzefField &AField) {
      zef::TzefDataSet *ds = AField.DataSet();
      if (FInRule || !ds->IsEditing())
        return;
      FInRule = true;
      try {
        ds->FieldByName(QStringLiteral("AFAKULCS_ID"))
            .SetValue(Variant(isBlank(AField.Value()) ? TAFA::GetDefaultAFA_ID() : MarginSchemeAfaID));
      } catch (...) {
        FInRule = false;
        throw;
      }
      FInRule = false;
      setRequired(*ds, "KULONBOZETI_ADOZAS", !isBlank(AField.Value()));
    };
  // The third unit depends on the second. Clearing the second gives 0, so its factor is no longer
  // required and the third unit and its factor are emptied too.
  if (zef::TzefField *f = ADS.FindField(QStringLiteral("MEEGYS2_ID")))
    f->OnChange = [](zef::TzefField &AField) {
      zef::TzefDataSet *ds = AField.DataSet();
      const int unit = intOf(AField.Value());
      setRequired(*ds, "MEEGYS2_SZORZO", unit > 1);
      if (unit <= 1) {
        ds->FieldByName(QStringLiteral("MEEGYS3_ID")).Clear();
        ds->FieldByName(QStringLiteral("MEEGYS3_SZORZO")).Clear();
      }
    };
  if (zef::TzefField *f = ADS.FindField(QStringLiteral("MEEGYS3_ID")))
    f->OnChange = [](zef::TzefField &AField) {
      setRequired(*AField.DataSet(), "MEEGYS3_SZORZO", intOf(AField.Value()) > 1);
    };
}

// Falls back to HUF when the currency id has no row. The query runs in the product transaction and
// needs a controller.
QString Tdm_TERMEK::CurrencyCode(int APenznemID) const
{
  zef::TzefDataSetPtr ds = FTermek.Query->Controller()->ExecSQLResult(
      QStringLiteral("select DEVIZANEM from PENZNEMEK where PENZNEM_ID = :ID"), {QStringLiteral("ID")},
      {Variant(APenznemID)}, FTermek.Transaction.get());
  if (!ds || ds->IsEmpty())
    return QStringLiteral("HUF");
  ds->First();
  return ds->Fields(0).Value().AsString().trimmed();
}

// Field 0 is left out. Read-only and calculated fields are stored as null instead of being
// skipped, so that positions still match the fields when OnNewRecord writes the values back.
void Tdm_TERMEK::Remember(zef::TzefDataSet &ADS)
{
  FCopyData.clear();
  for (int i = 1; i < ADS.FieldCount(); ++i) {
    const zef::TzefField &f = ADS.Fields(i);
    FCopyData.push_back(f.ReadOnly || !f.IsDataField() ? Variant::Null() : f.Value());
  }
}

// The tree holds the firm's own groups and the shared ones without a firm. It uses the product
// transaction, so a change to groups and products is saved or undone together.
void Tdm_TERMEK::BuildGroups()
{
  FCsoport = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_TERMCSOP"), FTermek.Query->Controller());
  zef::TzefFiredacQuery &g = *FCsoport;
  g.SetCommonParams(FParams.get());
  g.SetSQL(QStringLiteral("select G.* from TERMEKCSOPORTOK G where (G.CEG_ID is null or G.CEG_ID = :CURRENT_CEG_ID) "
                          "order by G.MEGNEVEZES"));
  g.KeyFields = QStringLiteral("TERMEKCSOPORT_ID");
  g.Transaction = FTermek.Transaction.get();
  g.UpdateTransaction = FTermek.Transaction.get();
  const QStringList cols = QStringLiteral("TERMEKCSOPORT_ID MEGNEVEZES PARENT_ID CEG_ID NEMBESOROLT").split(u' ');
  g.SetSQLInsert(insertSQL(QStringLiteral("TERMEKCSOPORTOK"), cols));
  // An edit can change just the name; a new parent goes through DragTermekCsoport.
  g.SetSQLModify(QStringLiteral("update TERMEKCSOPORTOK set MEGNEVEZES = :MEGNEVEZES where TERMEKCSOPORT_ID = :OLD_TERMEKCSOPORT_ID"));
  g.SetSQLDelete(QStringLiteral("delete from TERMEKCSOPORTOK where TERMEKCSOPORT_ID = :OLD_TERMEKCSOPORT_ID"));
  g.AfterOpen = [](zef::TzefDataSet &ADS) { setRequired(ADS, "TERMEKCSOPORT_ID", false); };
  // Groups with an id below 1 are special ones, and opening them for editing is refused. A blank
  // id counts as 0 and is refused as well.
  g.BeforeEdit = [](zef::TzefDataSet &ADS) {
    if (intOf(ADS.FieldByName(QStringLiteral("TERMEKCSOPORT_ID")).Value()) < 1)
      ZEF_RAISE(EORVENAException, QStringLiteral("A kiemelt termékcsoportok nem módosíthatók!"));
  };
  g.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    if (zef::TzefDatabaseController *c = FCsoport->Controller())
      ADS.FieldByName(QStringLiteral("TERMEKCSOPORT_ID"))
          .SetValue(Variant(int(c->GetNextGeneratorValue(QStringLiteral("GEN_TERMEKCSOPORT_ID")))));
    // Comes from the PARENT_ID member, which SaveGroup fills before it appends.
    ADS.FieldByName(QStringLiteral("PARENT_ID")).SetValue(PARENT_ID);
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    ADS.FieldByName(QStringLiteral("NEMBESOROLT")).SetValue(Variant(int16_t(0)));
  };
  ds_TERMCSOP = new zef::TzefDataSource(&g, this);
  ds_TERMCSOP->setObjectName(QStringLiteral("ds_TERMCSOP"));
}

// One row per warehouse of the selected product, leaving out deleted warehouses. Apart from the
// key, which identifies the row, just the minimum and maximum can be edited, and the update
// statement writes nothing else.
void Tdm_TERMEK::BuildKeszlet()
{
  FKeszlet = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("uds_KESZLET"), FTermek.Query->Controller());
  zef::TzefFiredacQuery &k = *FKeszlet;
  k.SetCommonParams(FParams.get());
  k.SetSQL(QStringLiteral("select R.MEGNEVEZES, K.TELEPHELY_ID, K.TERMEK_ID, K.RAKTAR_ID, K.SZABAD, K.LEKOTOTT, K.MINIMUM, "
                          "K.MAXIMUM, K.CEG_ID from KESZLETEK K join RAKTAROK R on R.RAKTAR_ID = K.RAKTAR_ID "
                          "where K.TERMEK_ID = :TERMEK_ID and K.CEG_ID = :CURRENT_CEG_ID and R.TOROLT = 0 order by R.MEGNEVEZES")
               .replace(QStringLiteral("RAKTAROK"), QStringLiteral("RAKTARAK")));
  k.KeyFields = QStringLiteral("TERMEK_ID;RAKTAR_ID");
  k.Transaction = FTermek.Transaction.get();
  k.UpdateTransaction = FTermek.Transaction.get();
  // Starts switched off; OpenKeszlet decides on it each time it opens the query.
  k.Conditions().Add(QStringLiteral("TELEPHELY"), QStringLiteral("(R.TELEPHELY_ID = :CURRENT_TELEPHELY_ID)"), false);
  k.SetSQLModify(QStringLiteral("update KESZLETEK set MINIMUM = :MINIMUM, MAXIMUM = :MAXIMUM "
                                "where TERMEK_ID = :OLD_TERMEK_ID and RAKTAR_ID = :OLD_RAKTAR_ID"));
  k.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (const char *n : {"MEGNEVEZES", "SZABAD", "LEKOTOTT", "TELEPHELY_ID", "CEG_ID"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n)))
        f->ReadOnly = true;
  };
  k.SetMasterSource(FTermek.Query.get(), QStringLiteral("TERMEK_ID"));
  ds_KESZLET = new zef::TzefDataSource(&k, this);
  ds_KESZLET->setObjectName(QStringLiteral("ds_KESZLET"));
}

// True while deleted products are shown, which is the reverse of the ACTIVE condition.
// BeforeDelete uses it to choose how a product is deleted.
bool Tdm_TERMEK::TOROLT() const { return !FTermek.Query->Conditions().GetActive(QStringLiteral("ACTIVE")); }

void Tdm_TERMEK::SetTOROLT(bool AValue)
{
  FTermek.Query->Conditions().SetActive(QStringLiteral("ACTIVE"), !AValue);
}

// Opens the tree and picks a starting group: the last remembered one, or the firm's root group if
// that one is unset or not in this firm's tree. An open tree keeps its selection.
void Tdm_TERMEK::EnsureGroups()
{
  if (FCsoport->Active())
    return;
  FCsoport->Open();
  if (LastTermekcsoportID != 0 && SelectGroup(Variant(LastTermekcsoportID)))
    return;
  if (TFirmConfig::Instance().CurrentFirmMindenTermekcsoportID != 0)
    SelectGroup(Variant(TFirmConfig::Instance().CurrentFirmMindenTermekcsoportID));
}

// The call to EnsureGroups comes first because the products may already be open; when they are
// not, their BeforeOpen calls it again without effect.
void Tdm_TERMEK::OpenGroups()
{
  EnsureGroups();
  if (!FTermek.Query->Active())
    FTermek.Query->Open();
}

// Null when the tree is not built, not open or empty, so it can be called at any stage, including
// from the destructor.
Variant Tdm_TERMEK::SelectedGroup() const
{
  if (!FCsoport || !FCsoport->Active() || FCsoport->IsEmpty())
    return Variant::Null();
  return FCsoport->FieldByName(QStringLiteral("TERMEKCSOPORT_ID")).Value();
}

// Moves the tree's cursor, and the product list follows it. False means a closed tree, a blank id
// or a group that was not found.
bool Tdm_TERMEK::SelectGroup(const Variant &AGroupID)
{
  if (!FCsoport->Active() || isBlank(AGroupID))
    return false;
  return FCsoport->Locate(QStringLiteral("TERMEKCSOPORT_ID"), AGroupID);
}

// A blank id and an unset firm setting are both 0; without the first test they would count as a
// match.
bool Tdm_TERMEK::IsRootGroup(const Variant &AGroupID) const
{
  const int id = intOf(AGroupID);
  return id != 0 && id == TFirmConfig::Instance().CurrentFirmMindenTermekcsoportID;
}

bool Tdm_TERMEK::IsUnclassifiedGroup(const Variant &AGroupID) const
{
  const int id = intOf(AGroupID);
  return id != 0 && id == TFirmConfig::Instance().CurrentFirmNemBesoroltTermekcsoportID;
}

// Counts the users of the stock list: it opens with the first and closes with the last. After two
// openings and one closing the count is 1 and the list stays open. An extra closing cannot push
// the count below 0.
void Tdm_TERMEK::OpenKeszlet(bool AOpen)
{
  FOKeszlet = std::max(0, FOKeszlet + (AOpen ? 1 : -1));
  if (FOKeszlet > 0 && !FKeszlet->Active()) {
    const TFirmConfig &firm = TFirmConfig::Instance();
    // Decided just when the list really opens: at the central site it shows the warehouses of all
    // sites, elsewhere those of the current site.
    FKeszlet->Conditions().SetActive(QStringLiteral("TELEPHELY"), !firm.CurrentTHKozpont);
    FKeszlet->Open();
  } else if (FOKeszlet == 0 && FKeszlet->Active())
    FKeszlet->Close();
}

// Runs a named statement of the shell's store inside the product transaction, so InTransaction can
// commit it or roll it back.
void Tdm_TERMEK::Exec(const QString &AName, const QStringList &ANames, const QList<Variant> &AValues)
{
  ShellSQLStore().ExecSQL(AName, false, ANames, AValues, FTermek.Transaction.get(), false);
}

// Starts a transaction if none is active, otherwise joins the running one, and commits it after
// the work. Earlier changes pending in that transaction are therefore saved or lost along with
// this work.
void Tdm_TERMEK::InTransaction(const std::function<void()> &AWork)
{
  zef::TzefDatabaseController *c = FTermek.Query->Controller();
  zef::TzefTransaction *tr = FTermek.Transaction.get();
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  try {
    AWork();
    c->CommitTransaction(tr, true);
  } catch (...) {
    // Half-finished edits are dropped before the rollback, so neither query is left in edit state
    // with values that were not saved. The error then goes on to the caller.
    for (zef::TzefFiredacQuery *q : {FTermek.Query.get(), FCsoport.get()})
      if (q->IsEditing())
        q->Cancel();
    if (c->IsTransactionActive(tr))
      c->RollbackTransaction(tr, true);
    throw;
  }
}

// Does not test the target itself; CanDropProducts answers whether the drop is allowed. The
// product list is not refreshed here.
void Tdm_TERMEK::DragTermek(const Variant &ATarget, const Variant &ATermekID)
{
  InTransaction([&] {
    Exec(QStringLiteral("Termek\\termek_csoport_upd"), {QStringLiteral("TERMEKCSOPORT_ID"), QStringLiteral("TERMEK_ID")},
         {ATarget, ATermekID});
  });
}

// A missing parent is ignored, so a group cannot become a root this way. Nothing here looks for a
// loop in the tree; ask CanDropGroup first.
void Tdm_TERMEK::DragTermekCsoport(const Variant &ANewParent, const Variant &AGroupID)
{
  if (ANewParent.IsNull() || ANewParent.IsEmpty())
    return;
  InTransaction([&] {
    Exec(QStringLiteral("Termek\\termekcsoport_upd"), {QStringLiteral("PARENT_ID"), QStringLiteral("TERMEKCSOPORT_ID")},
         {ANewParent, AGroupID});
  });
  // The statement went past the group query, so its rows have to be read again to show the new
  // parent.
  FCsoport->Refresh();
}

// A null id adds a group under AParent; another id renames that group and ignores AParent. Any
// error, including a group that is not found, undoes the change through InTransaction.
void Tdm_TERMEK::SaveGroup(const Variant &AGroupID, const Variant &AParent, const QString &AName)
{
  InTransaction([&] {
    zef::TzefFiredacQuery &g = *FCsoport;
    if (AGroupID.IsNull()) {
      // Must be set before Append, which triggers OnNewRecord, where the value is read.
      PARENT_ID = AParent;
      g.Append();
    } else {
      if (!g.Locate(QStringLiteral("TERMEKCSOPORT_ID"), AGroupID))
        ZEF_RAISE(EORVENAException, QStringLiteral("A termékcsoport nem található!"));
      g.Edit();
    }
    g.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(AName));
    g.Post();
  });
}

// Refuses blank ids, negative groups, the group itself, the unclassified group, the present parent
// and any target below the dragged group.
bool Tdm_TERMEK::CanDropGroup(const Variant &ATarget, const Variant &AGroupID) const
{
  if (isBlank(ATarget) || isBlank(AGroupID) || intOf(AGroupID) < 0)
    return false;
  const int target = intOf(ATarget), group = intOf(AGroupID);
  if (target == group || IsUnclassifiedGroup(ATarget))
    return false;
  // Walk up from the target: its current parent, and no group below the dragged one.
  const Variant parent = FCsoport->Lookup(QStringLiteral("TERMEKCSOPORT_ID"), AGroupID, QStringLiteral("PARENT_ID"));
  if (intOf(parent) == target)
    return false;
  Variant up = ATarget;
  // With group 5 under 3 and 3 under 1, dropping 3 onto 5 climbs from 5 to 3, meets the dragged
  // group and is refused; dropping 5 onto 1 climbs past 1 to a blank parent and is allowed. The
  // guard ends the climb if the stored parents form a loop.
  for (int guard = 0; guard < 1000 && !isBlank(up); ++guard) {
    if (intOf(up) == group)
      return false;
    up = FCsoport->Lookup(QStringLiteral("TERMEKCSOPORT_ID"), up, QStringLiteral("PARENT_ID"));
  }
  return true;
}

// The root is refused because it just gathers the other groups. Products can move when their
// source group is blank or differs from the target.
bool Tdm_TERMEK::CanDropProducts(const Variant &ATarget, const Variant &ASourceGroup) const
{
  if (isBlank(ATarget) || IsRootGroup(ATarget))
    return false;
  return intOf(ATarget) != intOf(ASourceGroup) || isBlank(ASourceGroup);
}

// Removes a group and hands its products to another one. Ids of 0 or below, blank included, are
// refused before anything is touched.
void Tdm_TERMEK::DeleteGroup(const Variant &AGroupID)
{
  if (intOf(AGroupID) <= 0)
    ZEF_RAISE(EORVENAException, QStringLiteral("A kiemelt termékcsoportok nem törölhetők!"));
  // Looked up while the group is still in the tree. A group 12 under 7 gives 7; directly under the
  // root, or without a parent, it gives the unclassified group.
  Variant target = FCsoport->Lookup(QStringLiteral("TERMEKCSOPORT_ID"), AGroupID, QStringLiteral("PARENT_ID"));
  if (IsRootGroup(target) || isBlank(target))
    target = Variant(TFirmConfig::Instance().CurrentFirmNemBesoroltTermekcsoportID);
  InTransaction([&] {
    // The reassignment has to come before the deletion, while the old group still exists for its
    // products to refer to. Both belong to one transaction, so a failure leaves the group and its
    // products as they were.
    Exec(QStringLiteral("Termek\\termek_csoport_upd2"), {QStringLiteral("TERMEKCSOPORT_ID"), QStringLiteral("OLD_TERMEKCSOPORT_ID")},
         {target, AGroupID});
    Exec(QStringLiteral("Termek\\termekcsoport_del"), {QStringLiteral("TERMEKCSOPORT_ID")}, {AGroupID});
  });
  FCsoport->Refresh();
  // The deleted group was probably the selected one, so the cursor is put on the group that
  // received the products.
  SelectGroup(target);
}

// Saves and goes straight back to editing the same product. If the post raises an error, Edit is
// not reached and the caller gets the error.
void Tdm_TERMEK::PostTermek()
{
  zef::TzefFiredacQuery &q = *FTermek.Query;
  if (!q.IsEditing())
    return;
  q.Post();
  q.Edit();
}

// Orders by number where it can: keys 9 and 10 come in that order, although as text "10" would
// precede "9". Products equal in both keys keep the order they were given in.
void Tdm_TERMEK::SortForGroupDelete(std::vector<TDataTermek> &AProducts)
{
  // The whole numeric key decides (not only its low 32 bits), then the text.
  std::stable_sort(AProducts.begin(), AProducts.end(), [](const TDataTermek &A, const TDataTermek &B) {
    if (A.CIKKSZAM_COMP != B.CIKKSZAM_COMP)
      return A.CIKKSZAM_COMP < B.CIKKSZAM_COMP;
    return A.CIKKSZAM < B.CIKKSZAM;
  });
}

// Flips the deleted flag of each product and returns one log line per product, in sorted order.
// The list is taken by value, so sorting does not disturb the caller's copy.
std::vector<Tdm_TERMEK::TBulkLog> Tdm_TERMEK::GroupDelete(std::vector<TDataTermek> AProducts)
{
  SortForGroupDelete(AProducts);
  std::vector<TBulkLog> log;
  zef::TzefDatabaseController *c = FTermek.Query->Controller();
  zef::TzefTransaction *tr = FTermek.Transaction.get();
  if (!c->IsTransactionActive(tr))
    c->StartTransaction(tr);
  // This is the statement that flips TOROLT, so a product already deleted is restored. The log
  // wording follows from p.TOROLT, the state the caller passed in.
  const QString sql = FTermek.Query->ModifySQL(zef::TzefModifySQLKind::mskDelete);
  for (const TDataTermek &p : AProducts) {
    // A failure is logged with its message and the loop goes on. The successful ones stay pending
    // in the open transaction until the commit after the loop.
    try {
      c->ExecSQL(sql, {QStringLiteral("TERMEK_ID")}, {Variant(p.TERMEK_ID)}, tr, zef::TzefTransactionEnd::deNone);
      log.push_back({p.CIKKSZAM + u' ' + kindText(p.SZOLGALTATAS) + u' ' +
                         (p.TOROLT ? QStringLiteral("visszaállítása") : QStringLiteral("törlése")),
                     false});
    } catch (const std::exception &e) {
      QString msg = QString::fromUtf8(e.what());
      // Database messages often span several lines; this keeps each log entry on one.
      msg.replace(u'\r', u' ').replace(u'\n', u' ');
      log.push_back({p.CIKKSZAM + QStringLiteral(": ") + msg, true});
    }
  }
  c->CommitTransaction(tr, true);
  // Sent after the commit, so that whoever rereads the products on this event finds the new state.
  TRegisterUi::SendEvent(QStringLiteral("TERMEKEK"));
  if (FTermek.Query->Active())
    FTermek.Query->Refresh();
  return log;
}
