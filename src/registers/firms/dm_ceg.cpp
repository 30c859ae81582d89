/*
 * Loads and saves a firm with everything that hangs on it: sites, bank accounts, petty cashes,
 * members, representatives and rounding rules. Build makes all queries on one shared transaction,
 * with the firm query as master of the detail ones; opening the firms opens the details through
 * AfterOpen. Posting a detail first posts a new firm, so foreign keys hold, and nothing is final
 * until Commit. The choice lists do not depend on the firm and are opened apart by OpenLists. The
 * static methods at the end hold name and tax number rules that need no database.
 */
#include "dm_ceg.h"

#include "common/firmconfig.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

#include <QDate>

using zef::TzefDataSet;
using zef::TzefFiredacQuery;
using zef::Variant;

QObject *dm_CEG = nullptr;

namespace {

// The firm's own columns, as written back.
const QStringList &firmColumns()
{
  // The select, the insert and the update are all built from this list, so a column added here
  // reaches all three. The text is split at single blanks, so every piece except the last must end
  // with exactly one. CEG_ID is not in it, because the key must stay out of the update's set list.
  static const QStringList c = QStringLiteral(
      "CEGNEV JELLEG ALAPITAS ADOSZAM EUADOSZAM CSOPADOSZAM VALLIGSZAM ADOAZONOSITO PS_TITULUS PS_VEZETEKNEV "
      "PS_KERESZTNEV1 PS_KERESZTNEV2 BIZONYLAT_EV AKTIV PENZNEM_ID PENZNEM_2_ID DEVKER_ID RAKTAR_ID "
      "AFAFIZETESIMOD_ID KONYVELESIFORMA_ID ADOZASIFORMA_ID KULONBOZETI_ADOZAS PENZFORGALMI NEMFOLYOSZAMLASTIZEDES "
      "CEGJEGYZEKSZAM STATISZTIKAI_SZAMJEL JOVEDEKI_ENGSZAM VPID_SZAM KAMARA_REGSZAM EORI_SZAM EKAER_SZAM NETA_SZAM "
      "NEBIH_SZAM MVH_REGSZAM FELIR_SZAM LOGO MEGJEGYZES NAVUSERLOGIN NAVUSERPASSWORD NAVUSERSIGNPASS "
      "NAVUSEREXCHANGEPASS NAVALLINVOICESEND NAVADOSZAM SMTP_SERVER SMTP_PORT SMTP_USER SMTP_PASSWORD SMTP_SECURITY "
      "SMTP_SENDEREMAIL SMTP_SENDERNAME EMAIL_BCCADDRESSES EMAIL_SIGNING NEGATIVKESZLET_TILTVA")
                                .split(u' ');
  return c;
}

// The order is the same for every prefix, and CopySiteAddress relies on it when it pairs columns
// by position. With "TH_" the second name is TH_IRSZAM.
QStringList addressColumns(const QString &APrefix)
{
  QStringList r;
  for (const char *n : {"ORSZAG_ID", "IRSZAM", "HELYSEG", "UTCA", "KOZTERJELLEG_ID", "HAZSZAM", "EPULET", "LEPCSOHAZ",
                        "EMELET", "AJTO"})
    r << APrefix + QString::fromLatin1(n);
  return r;
}

QStringList siteColumns()
{
  QStringList c = QStringLiteral("MEGNEVEZES KOZPONT TELEFON TELEFAX EMAIL EMAIL2 WEB TEAOR_SZAM IPA_SZAM ADOFSZ_SZAM")
                      .split(u' ');
  // The site table holds three addresses of ten columns each: without a prefix, with TH_ and with
  // LEV_. With the ten columns above this makes 40.
  c << addressColumns(QString()) << addressColumns(QStringLiteral("TH_")) << addressColumns(QStringLiteral("LEV_"));
  return c;
}

// Puts the prefix before each name, so CEG_ID and AKTIV with ":" and ", " become ":CEG_ID,
// :AKTIV", the value list of an insert.
QString join(const QStringList &AColumns, const QString &APrefix, const QString &ASeparator)
{
  QStringList r;
  for (const QString &c : AColumns)
    r << APrefix + c;
  return r.join(ASeparator);
}

QString firmSelect()
{
  // The address shown is that of the central site, and the left joins keep firms that have none.
  // TOROLT is AKTIV turned round, 1 to 0 and 0 to 1. The text ends without a where clause so that
  // the single-row fetch can append its own.
  return QStringLiteral("select c.CEG_ID, %1, th.IRSZAM, th.HELYSEG, "
                        "trim(coalesce(th.UTCA, '') || ' ' || coalesce(k.MEGNEVEZES, '') || ' ' || "
                        "coalesce(th.HAZSZAM, '')) as UTCA, th.TELEFON, th.EMAIL, p.DEVIZANEM, "
                        "a.MEGNEVEZES as AFAFIZMOD, bin_xor(c.AKTIV, 1) as TOROLT "
                        "from CEGEK c "
                        "left join TELEPHELYEK th on th.CEG_ID = c.CEG_ID and th.KOZPONT = 1 "
                        "left join KOZTERJELLEGEK k on k.KOZTERJELLEG_ID = th.KOZTERJELLEG_ID "
                        "left join PENZNEMEK p on p.PENZNEM_ID = c.PENZNEM_ID "
                        "left join AFAFIZETESIMODOK a on a.AFAFIZETESIMOD_ID = c.AFAFIZETESIMOD_ID")
      .arg(join(firmColumns(), QStringLiteral("c."), QStringLiteral(", ")));
}

void notRequired(TzefDataSet &ADS, const QStringList &ANames)
{
  // Names that a data set lacks are skipped, which lets one list of names serve several queries.
  for (const QString &n : ANames)
    if (zef::TzefField *f = ADS.FindField(n))
      f->Required = false;
}

bool filled(const TzefDataSet &ADS, const char *AField)
{
  zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  // Blanks alone count as empty, and so does a field that the data set does not have.
  return f && !f->IsNull() && !f->AsString().trimmed().isEmpty();
}

} // namespace

Tdm_CEG::Tdm_CEG(QObject *AOwner) : Tdm_CEG(nullptr, AOwner) {}

Tdm_CEG::Tdm_CEG(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  setObjectName(QStringLiteral("dm_CEG"));
  // Every query of the module reads and writes in this one transaction, so an edit of the firm and
  // its details is committed or dropped as a whole. Without a controller there is none, which is
  // why later steps test FController.
  if (FController)
    FTransaction = FController->CreateTransaction(QStringLiteral("tr_CEG"), zef::TzefTransactionKind::tkWrite);
  Build();
}

Tdm_CEG::~Tdm_CEG()
{
  // The detail queries refer to the firm query, which is destroyed along with them in the same
  // vector. Cutting the links first means that no query goes while another still points at it.
  for (auto &q : FQueries)
    q->SetMasterSource(nullptr, QString());
}

// Creates a query, keeps it in FQueries and returns a plain pointer, which stays valid as the
// vector grows because only the owning pointers move. The data source is named after the part
// behind the first underscore: "uds_CEGEK" and "qry_RAKTARAK" give "ds_CEGEK" and "ds_RAKTARAK".
TzefFiredacQuery *Tdm_CEG::AddQuery(const QString &AName, const QString &ASQL, const QString &AKeyFields,
                                    zef::TzefDataSource **ASource)
{
  auto q = std::make_unique<TzefFiredacQuery>(AName, FController);
  q->SetCommonParams(ShellSQLStore().CommonParams());
  q->SetSQL(ASQL);
  q->KeyFields = AKeyFields;
  q->Transaction = FTransaction.get();
  q->UpdateTransaction = FTransaction.get();
  TzefFiredacQuery *raw = q.get();
  FQueries.push_back(std::move(q));
  *ASource = new zef::TzefDataSource(raw, this);
  (*ASource)->setObjectName(QStringLiteral("ds_") + AName.mid(AName.indexOf(u'_') + 1));
  return raw;
}

// Generates the write statements of a detail table and ties it to the firm. With an empty key only
// the insert is made, and the caller must supply what else it needs for its two-part key. The
// handlers set here are replaced by a later assignment, so callers that add to them have to call
// the earlier one or repeat its work.
void Tdm_CEG::SetupSubTable(TzefFiredacQuery *AQuery, const QString &ATable, const QString &AKey,
                            const QString &AGenerator, const QStringList &AColumns)
{
  QStringList cols = AColumns;
  if (!AKey.isEmpty())
    cols.prepend(AKey);
  // CEG_ID is prepended last and so comes first: key CEGTAG_ID yields the columns CEG_ID,
  // CEGTAG_ID, MEGNEVEZES and so on, and the value list keeps the same order.
  cols.prepend(QStringLiteral("CEG_ID"));
  AQuery->SetSQLInsert(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(ATable, cols.join(QStringLiteral(", ")), join(cols, QStringLiteral(":"), QStringLiteral(", "))));
  if (!AKey.isEmpty()) {
    QStringList sets;
    for (const QString &c : AColumns)
      sets << c + QStringLiteral(" = :") + c;
    // CEG_ID is not in the set list, so a detail row cannot be moved to another firm by an update.
    AQuery->SetSQLModify(
        QStringLiteral("update %1 set %2 where %3 = :OLD_%3").arg(ATable, sets.join(QStringLiteral(", ")), AKey));
    AQuery->SetSQLDelete(QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(ATable, AKey));
  }
  AQuery->SetMasterSource(uds_CEGEK, QStringLiteral("CEG_ID"));
  // The key and generator names are captured by value because the handler runs long after this
  // call has ended.
  AQuery->OnNewRecord = [this, AKey, AGenerator](TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(uds_CEGEK->FieldByName(QStringLiteral("CEG_ID")).Value());
    if (!AGenerator.isEmpty() && FController)
      ADS.FieldByName(AKey).SetValue(Variant(int(FController->GetNextGeneratorValue(AGenerator))));
  };
  // A detail row of a firm that is still being inserted would otherwise reach the database before
  // the row it refers to.
  AQuery->BeforePost = [this](TzefDataSet &) { PostFirmFirst(); };
}

void Tdm_CEG::Build()
{
  // The firm query has to exist before any SetupSubTable call, since that reads uds_CEGEK to set
  // the master link.
  uds_CEGEK = AddQuery(QStringLiteral("uds_CEGEK"), firmSelect(), QStringLiteral("CEG_ID"), &ds_CEGEK);
  uds_CEGEK->Conditions().Add(QStringLiteral("ACTIVE"), QStringLiteral("C.AKTIV = 1"), true);
  uds_CEGEK->SetOrderSQL(QStringLiteral("c.CEGNEV"));
  {
    QStringList cols = firmColumns();
    cols.prepend(QStringLiteral("CEG_ID"));
    QStringList sets;
    for (const QString &c : firmColumns())
      sets << c + QStringLiteral(" = :") + c;
    uds_CEGEK->SetSQLInsert(QStringLiteral("insert into CEGEK (%1) values (%2)")
                                .arg(cols.join(QStringLiteral(", ")), join(cols, QStringLiteral(":"), QStringLiteral(", "))));
    uds_CEGEK->SetSQLModify(QStringLiteral("update CEGEK set %1 where CEG_ID = :OLD_CEG_ID").arg(sets.join(QStringLiteral(", "))));
    // A firm is never removed: the delete switches it inactive (or back).
    uds_CEGEK->SetSQLDelete(QStringLiteral("update CEGEK set AKTIV = bin_xor(AKTIV, 1) where CEG_ID = :OLD_CEG_ID"));
    uds_CEGEK->SetSQLFetchRow(firmSelect() + QStringLiteral(" where c.CEG_ID = :OLD_CEG_ID"));
  }
  uds_CEGEK->AfterOpen = [this](TzefDataSet &ADS) {
    // Besides the joined columns, ADOSZAM is released too: a firm may give ADOAZONOSITO instead,
    // and BeforePost checks that one of the two is filled.
    notRequired(ADS, QStringLiteral("IRSZAM HELYSEG UTCA TELEFON EMAIL DEVIZANEM AFAFIZMOD TOROLT ADOSZAM").split(u' '));
    // The warehouse lists follow the firm's default warehouse.
    ADS.FieldByName(QStringLiteral("RAKTAR_ID")).OnChange = [this](zef::TzefField &AField) {
      // Only a change made while editing is announced; values that change in any other state raise
      // no event.
      if (AField.DataSet()->IsEditing())
        SendEvent(QStringLiteral("RAKTARAK"));
    };
    // What hangs on the firm rows opens with them (a list opens only its main data set).
    for (TzefFiredacQuery *q : {qry_RAKTARAK, qry_UGYINTEZO_TIPUSOK, uds_PENZTARAK, uds_KAPCSOLT_VALLALKOZASOK,
                                uds_CEGBANKSZAMLAK, uds_CEGTAGOK, uds_CEGUGYINTEZOK, uds_PENZNEMKEREKITESEK, uds_KOZPONT,
                                uds_TELEPHELYEK, qry_TELEPHELYVIEW})
      if (!q->Active())
        q->Open();
    // This query has a second parameter, TIPUS, that does not come from the firm row, so it is
    // opened through the method that sets it.
    if (!uds_CEGKEPVISELOK->Active())
      KepviselokOpen();
  };
  // Fills in a new firm so that it can be posted with few entries. The key comes from the
  // generator at once, because detail rows copy it from here.
  uds_CEGEK->OnNewRecord = [this](TzefDataSet &ADS) {
    if (FController)
      ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_CEG_ID")))));
    // In JellegText 3 is a domestic company, the usual case for a new firm.
    ADS.FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(int16_t(3)));
    // The current year, not a year fixed when the program was written.
    ADS.FieldByName(QStringLiteral("BIZONYLAT_EV")).SetValue(Variant(int16_t(QDate::currentDate().year())));
    for (const char *n : {"NAVALLINVOICESEND", "NEMFOLYOSZAMLASTIZEDES", "PENZFORGALMI", "NEGATIVKESZLET_TILTVA"})
      ADS.FieldByName(QString::fromLatin1(n)).SetValue(Variant(int16_t(0)));
    ADS.FieldByName(QStringLiteral("AKTIV")).SetValue(Variant(int16_t(1)));
    ADS.FieldByName(QStringLiteral("SMTP_SECURITY")).SetValue(Variant(int16_t(0)));
    for (const char *n : {"PENZNEM_ID", "AFAFIZETESIMOD_ID", "KONYVELESIFORMA_ID", "ADOZASIFORMA_ID"})
      ADS.FieldByName(QString::fromLatin1(n)).SetValue(Variant(1));
  };
  uds_CEGEK->BeforePost = [this](TzefDataSet &ADS) {
    const zef::TzefField &p1 = ADS.FieldByName(QStringLiteral("PENZNEM_ID"));
    const zef::TzefField &p2 = ADS.FieldByName(QStringLiteral("PENZNEM_2_ID"));
    // An empty second currency is fine; only two filled and equal values are refused, such as 1
    // and 1.
    if (!p1.IsNull() && !p2.IsNull() && p1.AsInteger() == p2.AsInteger())
      ZEF_RAISE(EORVENAException, QStringLiteral("A másodlagos pénznem nem lehet azonos az elsődleges pénznemmel!"));
    if (!filled(ADS, "ADOSZAM") && !filled(ADS, "ADOAZONOSITO"))
      ZEF_RAISE(EORVENAException, QStringLiteral("Az adószám vagy az adóazonosító jel megadása kötelező!"));
    // The default warehouse of the firm is dropped as soon as it has a site besides the centre,
    // whatever was entered.
    if (HasSites())
      ADS.FieldByName(QStringLiteral("RAKTAR_ID")).Clear();
  };
  uds_CEGEK->AfterPost = [this](TzefDataSet &ADS) {
    // A new firm (or one whose document year has moved) gets an open block for every
    // document type it numbers, committed with the firm; blocks it has are kept.
    if (FController)
      FController->ExecSQL(QStringLiteral("execute procedure SP_BIZONYLATTOMB_POTLAS(:CEG_ID, :EV)"),
                           {QStringLiteral("CEG_ID"), QStringLiteral("EV")},
                           {ADS.FieldByName(QStringLiteral("CEG_ID")).Value(),
                            ADS.FieldByName(QStringLiteral("BIZONYLAT_EV")).Value()},
                           FTransaction.get(), zef::TzefTransactionEnd::deNone);
    for (TzefFiredacQuery *q : {uds_KOZPONT, uds_TELEPHELYEK})
      if (q->IsEditing()) {
        // Site rows still open in the dialog are saved along with the firm. They go back into edit
        // state afterwards, so the user can continue typing in them.
        q->Post();
        q->Edit();
      }
    if (qry_TELEPHELYVIEW->Active())
      qry_TELEPHELYVIEW->ReOpen();
    TFirmConfig &fc = TFirmConfig::Instance();
    // The running program keeps some data of the selected firm in memory. They are renewed only if
    // the posted firm is that one.
    if (ADS.FieldByName(QStringLiteral("CEG_ID")).AsInteger() == fc.CurrentFirmID) {
      const auto text = [&ADS](const char *n) { return ADS.FieldByName(QString::fromLatin1(n)).AsString().trimmed(); };
      fc.CurrentFirmNOSInfo.NAVUSERLOGIN = text("NAVUSERLOGIN");
      fc.CurrentFirmNOSInfo.NAVADOSZAM = text("NAVADOSZAM");
      // The secrets themselves are decoded by the firm selection when it reloads.
    }
  };

  // Each detail select has to give its main table the alias t for this clause to fit. The
  // parameter takes its value from the firm row through the master link.
  const QString sub = QStringLiteral(" where t.CEG_ID = :CEG_ID");
  uds_KOZPONT = AddQuery(QStringLiteral("uds_KOZPONT"),
                         QStringLiteral("select t.* from TELEPHELYEK t") + sub + QStringLiteral(" and t.KOZPONT = 1"),
                         QStringLiteral("TELEPHELY_ID"), &ds_KOZPONT);
  uds_TELEPHELYEK = AddQuery(QStringLiteral("uds_TELEPHELYEK"),
                             QStringLiteral("select t.* from TELEPHELYEK t") + sub + QStringLiteral(" and t.KOZPONT = 0 order by t.MEGNEVEZES"),
                             QStringLiteral("TELEPHELY_ID"), &ds_TELEPHELYEK);
  QStringList site = siteColumns();
  // This loop must come before the OnNewRecord assignments below, which wrap the handlers it
  // installs.
  for (TzefFiredacQuery *q : {uds_KOZPONT, uds_TELEPHELYEK})
    SetupSubTable(q, QStringLiteral("TELEPHELYEK"), QStringLiteral("TELEPHELY_ID"), QStringLiteral("GEN_TELEPHELY_ID"), site);
  // The capture copies the present handler before the new one is assigned, so next fills the firm
  // and the key first and the centre's own values follow.
  uds_KOZPONT->OnNewRecord = [next = uds_KOZPONT->OnNewRecord](TzefDataSet &ADS) {
    next(ADS);
    ADS.FieldByName(QStringLiteral("KOZPONT")).SetValue(Variant(int16_t(1)));
    ADS.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("Központ")));
  };
  uds_TELEPHELYEK->OnNewRecord = [next = uds_TELEPHELYEK->OnNewRecord](TzefDataSet &ADS) {
    next(ADS);
    // The select of this list asks for KOZPONT = 0, so a new site needs the value to show up when
    // the list is read again.
    ADS.FieldByName(QStringLiteral("KOZPONT")).SetValue(Variant(int16_t(0)));
  };
  uds_TELEPHELYEK->BeforeDelete = [](TzefDataSet &ADS) {
    // The program works with the selected site, so removing that row is refused by an exception
    // before the delete runs.
    if (ADS.FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger() == TFirmConfig::Instance().CurrentTelephelyID)
      ZEF_RAISE(EORVENAException, QStringLiteral("Az aktuálisan kiválasztott telephely nem törölhető!"));
  };
  // The display addresses come from a separate query, which sees the change only after it is
  // reopened.
  for (TzefFiredacQuery *q : {uds_KOZPONT, uds_TELEPHELYEK})
    q->AfterPost = [this](TzefDataSet &) { TELEPHELYEK_ReOpen(); };

  uds_CEGBANKSZAMLAK = AddQuery(QStringLiteral("uds_CEGBANKSZAMLAK"),
                                QStringLiteral("select t.*, p.DEVIZANEM from CEGBANKSZAMLAK t "
                                               "left join PENZNEMEK p on p.PENZNEM_ID = t.PENZNEM_ID") +
                                    sub + QStringLiteral(" order by t.BANKSZAMLASZAM_GIRO"),
                                QStringLiteral("CEGBANKSZAMLA_ID"), &ds_CEGBANKSZAMLAK);
  SetupSubTable(uds_CEGBANKSZAMLAK, QStringLiteral("CEGBANKSZAMLAK"), QStringLiteral("CEGBANKSZAMLA_ID"),
                QStringLiteral("GEN_CEGBANKSZAMLA_ID"),
                QStringLiteral("BANK BANKSZAMLASZAM_GIRO BANKSZAMLASZAM_IBAN SWIFTCODE MEGNEVEZES D_EFAULT PENZNEM_ID "
                               "DEVKER_ID TELEPHELY_ID").split(u' '));
  uds_CEGBANKSZAMLAK->OnNewRecord = [next = uds_CEGBANKSZAMLAK->OnNewRecord](TzefDataSet &ADS) {
    next(ADS);
    // A new account never starts as the default; SetDefault makes it so.
    ADS.FieldByName(QStringLiteral("D_EFAULT")).SetValue(Variant(int16_t(0)));
  };

  uds_PENZTARAK = AddQuery(QStringLiteral("uds_PENZTARAK"),
                           QStringLiteral("select t.*, p.DEVIZANEM from PENZTARAK t "
                                          "left join PENZNEMEK p on p.PENZNEM_ID = t.PENZNEM_ID") +
                               sub + QStringLiteral(" and t.TOROLT = 0 and t.LEZARVA = 0 order by t.MEGNEVEZES"),
                           QStringLiteral("PENZTAR_ID"), &ds_PENZTARAK);
  SetupSubTable(uds_PENZTARAK, QStringLiteral("PENZTARAK"), QStringLiteral("PENZTAR_ID"), QStringLiteral("GEN_PENZTAR_ID"),
                QStringLiteral("TELEPHELY_ID D_EFAULT PENZTARKOD MEGNEVEZES LEZARVA PENZTAR_NYITASA PENZNEM_ID "
                               "NYITO_ARFOLYAM NYITOEGYENLEG ZAROEGYENLEG FOKONYVISZAM KEREKITES KESZLETERTEK_MOD TOROLT "
                               "SZIGORU_SZAMADASU MINIMUM_PENZKESZLET MAXIMUM_PENZKESZLET PENZTAROS_ID UTALVANYOZO_ID")
                    .split(u' '));
  uds_PENZTARAK->OnNewRecord = [next = uds_PENZTARAK->OnNewRecord](TzefDataSet &ADS) {
    next(ADS);
    const TPettyCashConfig &pc = TFirmConfig::Instance().PettyCashConfig();
    // Opening date, rounding and valuation method come from the current day and the petty cash
    // settings of the selected firm.
    ADS.FieldByName(QStringLiteral("PENZTAR_NYITASA")).SetValue(Variant(zef::Date()));
    ADS.FieldByName(QStringLiteral("KEREKITES")).SetValue(Variant(int16_t(pc.KerekitesModja)));
    ADS.FieldByName(QStringLiteral("KESZLETERTEK_MOD")).SetValue(Variant(int16_t(pc.PenzeszkozokErtekesiModszere)));
    // LEZARVA and TOROLT must be 0 here, because the list shows only rows where both are 0.
    for (const char *n : {"D_EFAULT", "LEZARVA", "TOROLT", "SZIGORU_SZAMADASU"})
      ADS.FieldByName(QString::fromLatin1(n)).SetValue(Variant(int16_t(0)));
    ADS.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(Variant(1));
    ADS.FieldByName(QStringLiteral("NYITO_ARFOLYAM")).SetValue(Variant(zef::Currency(1)));
  };

  uds_CEGTAGOK = AddQuery(QStringLiteral("uds_CEGTAGOK"), QStringLiteral("select t.* from CEGTAGOK t") + sub + QStringLiteral(" order by t.MEGNEVEZES"),
                          QStringLiteral("CEGTAG_ID"), &ds_CEGTAGOK);
  QStringList tag = QStringLiteral("MEGNEVEZES ADOAZONOSITO ADOSZAM CEGJEGYZEKSZAM TULAJDONI_HANYAD").split(u' ');
  tag << addressColumns(QString());
  SetupSubTable(uds_CEGTAGOK, QStringLiteral("CEGTAGOK"), QStringLiteral("CEGTAG_ID"), QStringLiteral("GEN_CEGTAG_ID"), tag);

  uds_KAPCSOLT_VALLALKOZASOK = AddQuery(
      QStringLiteral("uds_KAPCSOLT_VALLALKOZASOK"),
      QStringLiteral("select t.CEG_ID, t.PARTNER_ID, p.NEV, p.ADOSZAM from KAPCSOLT_VALLALKOZASOK t "
                     "join PARTNEREK p on p.PARTNER_ID = t.PARTNER_ID") + sub + QStringLiteral(" order by p.NEV"),
      QStringLiteral("CEG_ID;PARTNER_ID"), &ds_KAPCSOLT_VALLALKOZASOK);
  SetupSubTable(uds_KAPCSOLT_VALLALKOZASOK, QStringLiteral("KAPCSOLT_VALLALKOZASOK"), QString(), QString(),
                {QStringLiteral("PARTNER_ID")});
  // A link consists of its two keys, so it gets no update statement, and the delete must name
  // both: with CEG_ID alone it would remove all links of the firm.
  uds_KAPCSOLT_VALLALKOZASOK->SetSQLDelete(
      QStringLiteral("delete from KAPCSOLT_VALLALKOZASOK where CEG_ID = :OLD_CEG_ID and PARTNER_ID = :OLD_PARTNER_ID"));

  uds_CEGUGYINTEZOK = AddQuery(QStringLiteral("uds_CEGUGYINTEZOK"),
                               QStringLiteral("select t.*, u.MEGNEVEZES as UGYINTEZO_TIPUS from CEGUGYINTEZOK t "
                                              "left join UGYINTEZO_TIPUSOK u on u.UGYINTEZO_TIPUS_ID = t.UGYINTEZO_TIPUS_ID") +
                                   sub + QStringLiteral(" order by t.NEV"),
                               QStringLiteral("CEGUGYINTEZO_ID"), &ds_CEGUGYINTEZOK);
  SetupSubTable(uds_CEGUGYINTEZOK, QStringLiteral("CEGUGYINTEZOK"), QStringLiteral("CEGUGYINTEZO_ID"),
                QStringLiteral("GEN_CEGUGYINTEZO_ID"), QStringLiteral("UGYINTEZO_TIPUS_ID NEV TELEFON EMAIL").split(u' '));

  uds_CEGKEPVISELOK = AddQuery(QStringLiteral("uds_CEGKEPVISELOK"),
                               QStringLiteral("select t.* from CEGKEPVISELOK t") + sub + QStringLiteral(" and t.TIPUS = :TIPUS"),
                               QStringLiteral("CEGKEPVISELO_ID"), &ds_CEGKEPVISELOK);
  QStringList kep = QStringLiteral("TIPUS CEGNEV NEV ADOSZAM ADOAZONOSITO IGSZAM KAMARA_REGSZAM NYILVANTARTASI_SZAM").split(u' ');
  kep << addressColumns(QString());
  SetupSubTable(uds_CEGKEPVISELOK, QStringLiteral("CEGKEPVISELOK"), QStringLiteral("CEGKEPVISELO_ID"),
                QStringLiteral("GEN_CEGKEPVISELO_ID"), kep);
  uds_CEGKEPVISELOK->OnNewRecord = [this, next = uds_CEGKEPVISELOK->OnNewRecord](TzefDataSet &ADS) {
    next(ADS);
    // The list is filtered by this kind, so a new representative takes the one being shown and
    // stays visible after a reload.
    ADS.FieldByName(QStringLiteral("TIPUS")).SetValue(Variant(int16_t(FKepviseloTipus)));
  };

  uds_PENZNEMKEREKITESEK = AddQuery(
      QStringLiteral("uds_PENZNEMKEREKITESEK"),
      QStringLiteral("select t.CEG_ID, t.PENZNEM_ID, t.TETELTIZEDES, t.TORZSTIZEDES, p.DEVIZANEM, "
                     "p.TETELTIZEDES as TETELTIZEDES_ALAP, p.TORZSTIZEDES as TORZSTIZEDES_ALAP "
                     "from PENZNEMKEREKITESEK t join PENZNEMEK p on p.PENZNEM_ID = t.PENZNEM_ID") +
          sub + QStringLiteral(" order by decode(t.PENZNEM_ID, 1, 0, 1), p.DEVIZANEM"),
      QStringLiteral("CEG_ID;PENZNEM_ID"), &ds_PENZNEMKEREKITESEK);
  SetupSubTable(uds_PENZNEMKEREKITESEK, QStringLiteral("PENZNEMKEREKITESEK"), QString(), QString(),
                QStringLiteral("PENZNEM_ID TETELTIZEDES TORZSTIZEDES").split(u' '));
  // The currency is part of the key but may be changed, so the new value stands in the set list
  // and the old one finds the row.
  uds_PENZNEMKEREKITESEK->SetSQLModify(
      QStringLiteral("update PENZNEMKEREKITESEK set PENZNEM_ID = :PENZNEM_ID, TETELTIZEDES = :TETELTIZEDES, "
                     "TORZSTIZEDES = :TORZSTIZEDES where CEG_ID = :OLD_CEG_ID and PENZNEM_ID = :OLD_PENZNEM_ID"));
  uds_PENZNEMKEREKITESEK->SetSQLDelete(
      QStringLiteral("delete from PENZNEMKEREKITESEK where CEG_ID = :OLD_CEG_ID and PENZNEM_ID = :OLD_PENZNEM_ID"));
  uds_PENZNEMKEREKITESEK->OnNewRecord = [this, next = uds_PENZNEMKEREKITESEK->OnNewRecord](TzefDataSet &ADS) {
    next(ADS);
    DevkerRowChanged(ADS, false);
  };
  // The required flags belong to the fields and not to a row, so they are worked out again when
  // another row is edited.
  uds_PENZNEMKEREKITESEK->AfterEdit = [this](TzefDataSet &ADS) { DevkerRowChanged(ADS, false); };
  uds_PENZNEMKEREKITESEK->BeforePost = [this](TzefDataSet &ADS) {
    // This handler replaces the one from SetupSubTable, so it has to post a new firm itself before
    // the row goes out.
    PostFirmFirst();
    if (ADS.FieldByName(QStringLiteral("TETELTIZEDES")).IsNull() && ADS.FieldByName(QStringLiteral("TORZSTIZEDES")).IsNull())
      ZEF_RAISE(EORVENAException, QStringLiteral("A számla vagy a termék tizedes megadása kötelező!"));
  };

  for (TzefFiredacQuery *q : {uds_KOZPONT, uds_TELEPHELYEK, uds_CEGBANKSZAMLAK, uds_PENZTARAK, uds_CEGUGYINTEZOK,
                              uds_KAPCSOLT_VALLALKOZASOK, uds_PENZNEMKEREKITESEK})
    q->AfterOpen = [](TzefDataSet &ADS) {
      notRequired(ADS, QStringLiteral("DEVIZANEM UGYINTEZO_TIPUS NEV ADOSZAM TETELTIZEDES_ALAP TORZSTIZEDES_ALAP").split(u' '));
    };
  // The general handler is kept as next and runs first. The change handlers are set on each
  // opening, so they also exist if the fields are created anew.
  uds_PENZNEMKEREKITESEK->AfterOpen = [this, next = uds_PENZNEMKEREKITESEK->AfterOpen](TzefDataSet &ADS) {
    next(ADS);
    ADS.FieldByName(QStringLiteral("PENZNEM_ID")).OnChange = [this](zef::TzefField &AField) {
      if (AField.DataSet()->IsEditing())
        DevkerRowChanged(*AField.DataSet(), true);
    };
    for (const char *n : {"TETELTIZEDES", "TORZSTIZEDES"})
      ADS.FieldByName(QString::fromLatin1(n)).OnChange = [this](zef::TzefField &AField) {
        // Filling or emptying either decimals field changes whether the other is required, but the
        // currency data need no new lookup.
        if (AField.DataSet()->IsEditing())
          DevkerRowChanged(*AField.DataSet(), false);
      };
  };

  qry_RAKTARAK = AddQuery(QStringLiteral("qry_RAKTARAK"),
                          QStringLiteral("select t.RAKTAR_ID, t.MEGNEVEZES, t.TELEPHELY_ID from RAKTARAK t") + sub +
                              QStringLiteral(" and t.TOROLT = 0 order by t.MEGNEVEZES"),
                          QStringLiteral("RAKTAR_ID"), &ds_RAKTARAK);
  // The warehouses are only read here, so the query gets the master link without write statements
  // or handlers.
  qry_RAKTARAK->SetMasterSource(uds_CEGEK, QStringLiteral("CEG_ID"));
  qry_UGYINTEZO_TIPUSOK = AddQuery(QStringLiteral("qry_UGYINTEZO_TIPUSOK"),
                                   QStringLiteral("select UGYINTEZO_TIPUS_ID, MEGNEVEZES from UGYINTEZO_TIPUSOK order by MEGNEVEZES"),
                                   QStringLiteral("UGYINTEZO_TIPUS_ID"), &ds_UGYINTEZO_TIPUSOK);
  // The display address: country, "(szla) " postal code, settlement, then the street parts.
  const QString billing = QStringLiteral(
      "trim(coalesce(o.MEGNEVEZES || ', ', '') || coalesce('(szla) ' || t.IRSZAM || ' ', '') || "
      "coalesce(t.HELYSEG || ', ', '') || coalesce(t.UTCA, '') || coalesce(' ' || k.MEGNEVEZES, '') || "
      "coalesce(' ' || t.HAZSZAM, '') || coalesce(' ' || t.EPULET, '') || coalesce(' ' || t.LEPCSOHAZ, '') || "
      "coalesce(' ' || t.EMELET, '') || coalesce(' ' || t.AJTO, ''))");
  // Joining with null gives null in SQL, so each coalesce drops an empty part together with its
  // separator. Without a country and a building the text is, for example, "1111 Budapest, Fő utca
  // 1".
  const QString own = QStringLiteral(
      "trim(coalesce(o2.MEGNEVEZES || ', ', '') || coalesce(t.TH_IRSZAM || ' ', '') || coalesce(t.TH_HELYSEG || ', ', '') || "
      "coalesce(t.TH_UTCA, '') || coalesce(' ' || k2.MEGNEVEZES, '') || coalesce(' ' || t.TH_HAZSZAM, '') || "
      "coalesce(' ' || t.TH_EPULET, '') || coalesce(' ' || t.TH_LEPCSOHAZ, '') || coalesce(' ' || t.TH_EMELET, '') || "
      "coalesce(' ' || t.TH_AJTO, ''))");
  // One line per site, the centre first. The centre shows the billing address; other sites show
  // their own, and nullif turns an empty one into null so that the billing address steps in.
  qry_TELEPHELYVIEW = AddQuery(
      QStringLiteral("qry_TELEPHELYVIEW"),
      QStringLiteral("select t.TELEPHELY_ID, t.KOZPONT, t.MEGNEVEZES, cast(case when t.KOZPONT = 1 then "
                     "'Központi cím [' || %1 || ']' else 'Telephely (' || t.MEGNEVEZES || ') - [' || "
                     "coalesce(nullif(%2, ''), %1) || ']' end as varchar(400)) as CIM "
                     "from TELEPHELYEK t left join ORSZAGOK o on o.ORSZAG_ID = t.ORSZAG_ID "
                     "left join KOZTERJELLEGEK k on k.KOZTERJELLEG_ID = t.KOZTERJELLEG_ID "
                     "left join ORSZAGOK o2 on o2.ORSZAG_ID = t.TH_ORSZAG_ID "
                     "left join KOZTERJELLEGEK k2 on k2.KOZTERJELLEG_ID = t.TH_KOZTERJELLEG_ID")
              .arg(billing, own) +
          sub + QStringLiteral(" order by t.KOZPONT desc, t.MEGNEVEZES"),
      QStringLiteral("TELEPHELY_ID"), &ds_TELEPHELYVIEW);
  qry_TELEPHELYVIEW->SetMasterSource(uds_CEGEK, QStringLiteral("CEG_ID"));

  // The lists rename their columns to ID and MEGNEVEZES, so each of them can be bound to a combo
  // in the same way.
  const auto list = [this](const char *AName, const QString &ASQL, zef::TzefDataSource **ASource) {
    return AddQuery(QString::fromLatin1(AName), ASQL, QStringLiteral("ID"), ASource);
  };
  // The decode gives 0 for currency 1 and 1 for the rest, which puts that currency first and sorts
  // the others by code.
  qry_PENZNEMEK = list("qry_PENZNEMEK", QStringLiteral("select PENZNEM_ID as ID, DEVIZANEM as MEGNEVEZES from PENZNEMEK "
                                                       "order by decode(PENZNEM_ID, 1, 0, 1), DEVIZANEM"), &ds_PENZNEMEK);
  qry_AFAFIZETESIMODOK = list("qry_AFAFIZETESIMODOK", QStringLiteral("select AFAFIZETESIMOD_ID as ID, MEGNEVEZES from "
                                                                     "AFAFIZETESIMODOK order by 1"), &ds_AFAFIZETESIMODOK);
  qry_KONYVELESIFORMAK = list("qry_KONYVELESIFORMAK", QStringLiteral("select KONYVELESIFORMA_ID as ID, MEGNEVEZES from "
                                                                     "KONYVELESIFORMAK order by 1"), &ds_KONYVELESIFORMAK);
  qry_ADOZASIFORMAK = list("qry_ADOZASIFORMAK", QStringLiteral("select ADOZASIFORMA_ID as ID, MEGNEVEZES from ADOZASIFORMAK "
                                                               "order by 1"), &ds_ADOZASIFORMAK);
  qry_KOZTERJELLEGEK = list("qry_KOZTERJELLEGEK", QStringLiteral("select KOZTERJELLEG_ID as ID, MEGNEVEZES from "
                                                                 "KOZTERJELLEGEK order by MEGNEVEZES"), &ds_KOZTERJELLEGEK);
  qry_ORSZAGOK = list("qry_ORSZAGOK", QStringLiteral("select ORSZAG_ID as ID, MEGNEVEZES from ORSZAGOK order by MEGNEVEZES"),
                      &ds_ORSZAGOK);
  // Fixed choices as lists of their own, so that every choice on the dialog is one kind of combo.
  const auto fixed = [](const std::vector<std::pair<int, QString>> &AItems) {
    // Each item becomes a select from RDB$DATABASE, a table with exactly one row, and union all
    // makes a list of them. The text goes straight into an SQL literal, so it must not hold an
    // apostrophe or exceed 40 characters.
    QStringList rows;
    for (const auto &[id, text] : AItems)
      rows << QStringLiteral("select cast(%1 as smallint) as ID, cast('%2' as varchar(40)) as MEGNEVEZES from RDB$DATABASE")
                  .arg(id)
                  .arg(text);
    return rows.join(QStringLiteral(" union all "));
  };
  // Only three of the five kinds known to JellegText are offered; 0 and 4 cannot be chosen for a
  // firm.
  qry_JELLEG = list("qry_JELLEG", fixed({{1, JellegText(1)}, {2, JellegText(2)}, {3, JellegText(3)}}), &ds_JELLEG);
  qry_IGENNEM = list("qry_IGENNEM", fixed({{0, QStringLiteral("Nem")}, {1, QStringLiteral("Igen")}}), &ds_IGENNEM);
  qry_SMTPSECURITY = list("qry_SMTPSECURITY", fixed({{0, QStringLiteral("NINCS")}, {1, QStringLiteral("STARTTLS")},
                                                     {2, QStringLiteral("SSL/TLS")}}),
                          &ds_SMTPSECURITY);
}

void Tdm_CEG::OpenLists()
{
  // Lists that are already open are left alone, so calling this again costs nothing but also does
  // not reload them.
  for (TzefFiredacQuery *q : {qry_PENZNEMEK, qry_AFAFIZETESIMODOK, qry_KONYVELESIFORMAK, qry_ADOZASIFORMAK, qry_KOZTERJELLEGEK,
                              qry_ORSZAGOK, qry_JELLEG, qry_IGENNEM, qry_SMTPSECURITY})
    if (!q->Active())
      q->Open();
}

void Tdm_CEG::SetAKTIV(bool AValue)
{
  FAktiv = AValue;
  // True removes the condition instead of reversing it, so the list then holds active and inactive
  // firms together.
  uds_CEGEK->Conditions().SetActive(QStringLiteral("ACTIVE"), !AValue);
}

// The transaction is started before the query opens, and one that is already running is reused.
// Opening the firms sets off AfterOpen, which opens the detail queries in turn.
void Tdm_CEG::Open()
{
  if (FController && !FController->IsTransactionActive(FTransaction.get()))
    FController->StartTransaction(FTransaction.get());
  uds_CEGEK->Open();
}

// Shows the representative of the kind in FKepviseloTipus. Pending input is posted first, as
// closing the query would lose it, and the parameter is set between closing and opening so that
// the new rows match it.
void Tdm_CEG::KepviselokOpen()
{
  if (uds_CEGKEPVISELOK->IsEditing())
    uds_CEGKEPVISELOK->Post();
  uds_CEGKEPVISELOK->Close();
  uds_CEGKEPVISELOK->SetParamValue(QStringLiteral("TIPUS"), Variant(FKepviseloTipus));
  uds_CEGKEPVISELOK->Open();
}

void Tdm_CEG::PostFirmFirst()
{
  // Sub-rows need the firm's row in the database first.
  if (uds_CEGEK->State() == zef::TDataSetState::dsInsert) {
    // The post runs the checks of the firm's BeforePost; if they raise an exception, the detail
    // row that asked for this is not saved either. Going back to edit state keeps the firm's
    // fields open for the user.
    uds_CEGEK->Post();
    uds_CEGEK->Edit();
  }
}

bool Tdm_CEG::HasSites() const
{
  // A closed query counts as having no sites. The centre is not counted, since the query leaves it
  // out.
  return uds_TELEPHELYEK->Active() && !uds_TELEPHELYEK->IsEmpty();
}

void Tdm_CEG::TELEPHELYEK_ReOpen()
{
  if (qry_TELEPHELYVIEW->Active())
    qry_TELEPHELYVIEW->ReOpen();
}

// Makes the current bank account or petty cash the default through a stored statement. It runs in
// the shared transaction and does not commit, so the change is undone if the user cancels the
// firm.
void Tdm_CEG::SetDefault(TFundsTypes AType)
{
  const bool bank = AType == TFundsTypes::ftBankAccount;
  TzefFiredacQuery *q = bank ? uds_CEGBANKSZAMLAK : uds_PENZTARAK;
  if (q->IsEmpty())
    return;
  const QString key = bank ? QStringLiteral("CEGBANKSZAMLA_ID") : QStringLiteral("PENZTAR_ID");
  // The key is read before the refresh, which may move the cursor, and leads back to the same row
  // afterwards.
  const Variant id = q->FieldByName(key).Value();
  ShellSQLStore().ExecSQL(bank ? QStringLiteral("Ceg\\cbankszamladefault_upd") : QStringLiteral("Penztar\\penztardefault_upd"),
                          false, {key}, {id}, FTransaction.get(), false);
  q->Refresh();
  q->Locate(key, id);
}

void Tdm_CEG::AddKapcsoltVallalkozas(int APartnerID)
{
  // The statement works past the data set, so no BeforePost runs and a new firm has to be posted
  // here.
  PostFirmFirst();
  ShellSQLStore().ExecSQL(QStringLiteral("Ceg\\kapcsolt_vallalkozas_add"), false,
                          {QStringLiteral("CEG_ID"), QStringLiteral("PARTNER_ID")},
                          {uds_CEGEK->FieldByName(QStringLiteral("CEG_ID")).Value(), Variant(APartnerID)},
                          FTransaction.get(), false);
  uds_KAPCSOLT_VALLALKOZASOK->ReOpen();
}

// Switches the firm between active and inactive and saves at once. The commit takes in everything
// pending in the shared transaction, not just this flag.
void Tdm_CEG::ToggleAktiv()
{
  if (uds_CEGEK->IsEmpty())
    return;
  if (!uds_CEGEK->IsEditing())
    uds_CEGEK->Edit();
  zef::TzefField &a = uds_CEGEK->FieldByName(QStringLiteral("AKTIV"));
  a.SetValue(Variant(int16_t(a.AsInteger() == 1 ? 0 : 1)));
  uds_CEGEK->Post();
  Commit();
  // TOROLT is computed by the select from AKTIV, so the row is read again before listeners are
  // told.
  uds_CEGEK->RefreshRecord();
  SendEvent(QStringLiteral("CEGEK"));
}

void Tdm_CEG::Commit()
{
  // Without a running transaction this does nothing, so it may be called more than once.
  if (FController && FController->IsTransactionActive(FTransaction.get()))
    FController->CommitTransaction(FTransaction.get(), false);
}

void Tdm_CEG::Rollback()
{
  if (FController && FController->IsTransactionActive(FTransaction.get()))
    FController->RollbackTransaction(FTransaction.get(), false);
}

// Keeps a rounding row consistent while it is edited. Every call renews the required flags; only a
// changed currency also leads to a lookup of its code and base decimals.
void Tdm_CEG::DevkerRowChanged(TzefDataSet &ADS, bool ACurrencyChanged)
{
  zef::TzefField &item = ADS.FieldByName(QStringLiteral("TETELTIZEDES"));
  zef::TzefField &master = ADS.FieldByName(QStringLiteral("TORZSTIZEDES"));
  // One of the two must be given: while both are empty both are required, else neither.
  const bool none = item.IsNull() && master.IsNull();
  // With both empty both are required. Once TETELTIZEDES is 2, neither is, and TORZSTIZEDES may
  // stay empty.
  item.Required = none;
  master.Required = none;
  if (!ACurrencyChanged)
    return;
  // The chosen currency's code and register decimals are shown with the row.
  const zef::TzefField &currency = ADS.FieldByName(QStringLiteral("PENZNEM_ID"));
  // Starting from null means that a cleared or unknown currency empties the three shown fields
  // instead of leaving those of the previous one.
  Variant code = Variant::Null(), itemBase = Variant::Null(), masterBase = Variant::Null();
  if (!currency.IsNull() && FController) {
    auto r = ShellSQLStore().ExecSQLResult(
      QStringLiteral("select DEVIZANEM, TETELTIZEDES, TORZSTIZEDES from PENZNEMEK where PENZNEM_ID = :PENZNEM_ID"), true,
      {QStringLiteral("PENZNEM_ID")}, {currency.Value()}, FTransaction.get());
    if (r && !r->IsEmpty()) {
      code = r->FieldByName(QStringLiteral("DEVIZANEM")).Value();
      itemBase = r->FieldByName(QStringLiteral("TETELTIZEDES")).Value();
      masterBase = r->FieldByName(QStringLiteral("TORZSTIZEDES")).Value();
    }
  }
  // These fields come from the join and are not in the write statements, so setting them changes
  // only what the user sees.
  ADS.FieldByName(QStringLiteral("DEVIZANEM")).SetValue(code);
  ADS.FieldByName(QStringLiteral("TETELTIZEDES_ALAP")).SetValue(itemBase);
  ADS.FieldByName(QStringLiteral("TORZSTIZEDES_ALAP")).SetValue(masterBase);
}

void Tdm_CEG::CopySiteAddress(const QString &ATargetPrefix)
{
  TzefFiredacQuery *q = uds_TELEPHELYEK;
  // An empty list is still accepted while it is editing, because then a new site that has not been
  // posted is being entered.
  if (!q->Active() || (q->IsEmpty() && !q->IsEditing()))
    return;
  if (!q->IsEditing())
    q->Edit();
  // Both lists come from the same function, so equal positions mean the same part: with target
  // "LEV_", TH_IRSZAM goes to LEV_IRSZAM. The row is left in edit state for the caller to post or
  // cancel.
  const QStringList from = addressColumns(QStringLiteral("TH_"));
  const QStringList to = addressColumns(ATargetPrefix);
  for (qsizetype i = 0; i < from.size(); ++i)
    q->FieldByName(to[i]).SetValue(q->FieldByName(from[i]).Value());
}

// Tells whether the current petty cash is already in use, judged by a count above 0 from the
// database. A row still being inserted is not locked and needs no query.
bool Tdm_CEG::PenztarLocked() const
{
  if (!uds_PENZTARAK->Active() || uds_PENZTARAK->IsEmpty() || uds_PENZTARAK->State() == zef::TDataSetState::dsInsert)
    return false;
  const Variant n = ShellSQLStore().ExecSQLResult(QStringLiteral("Penztar\\getpenztarpbcount"), false, {QStringLiteral("PBCOUNT")},
                                                  {QStringLiteral("PENZTAR_ID")},
                                                  {uds_PENZTARAK->FieldByName(QStringLiteral("PENZTAR_ID")).Value()},
                                                  FTransaction.get(), false);
  return !n.IsNull() && n.AsInteger() > 0;
}

std::vector<std::pair<int, QString>> Tdm_CEG::SiteChoices() const
{
  std::vector<std::pair<int, QString>> r;
  TzefFiredacQuery *v = qry_TELEPHELYVIEW;
  if (!v->Active())
    return r;
  // The loop moves the cursor of a query that is also shown elsewhere, so the position is saved
  // and put back at the end.
  const zef::TBookmark here = v->GetBookmark();
  for (v->First(); !v->Eof(); v->Next())
    r.emplace_back(v->FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger(), v->FieldByName(QStringLiteral("CIM")).AsString());
  v->GotoBookmark(here);
  return r;
}

std::vector<std::pair<int, QString>> Tdm_CEG::DevkerCurrencyChoices() const
{
  const int firm = uds_CEGEK->Active() && !uds_CEGEK->IsEmpty() ? uds_CEGEK->FieldByName(QStringLiteral("CEG_ID")).AsInteger() : 0;
  const zef::TzefField *own = uds_PENZNEMKEREKITESEK->Active() ? uds_PENZNEMKEREKITESEK->FindField(QStringLiteral("PENZNEM_ID")) : nullptr;
  // Null stands for no own row. A comparison with null is not true in SQL, so the first half of
  // the condition then selects nothing.
  const Variant ownId = own && !uds_PENZNEMKEREKITESEK->IsEmpty() ? own->Value() : Variant::Null();
  std::vector<std::pair<int, QString>> r;
  // Offers currencies without a rule for this firm, plus the current row's own, which would
  // otherwise vanish from its combo. If the firm has rules for 1 and 2 and the row is 2, then 1 is
  // left out while 2 and the unused ones remain.
  auto rows = ShellSQLStore().ExecSQLResult(
    QStringLiteral("select p.PENZNEM_ID, p.DEVIZANEM from PENZNEMEK p where p.PENZNEM_ID = :OWN_ID or not exists "
                   "(select 1 from PENZNEMKEREKITESEK k where k.CEG_ID = :CEG_ID and k.PENZNEM_ID = p.PENZNEM_ID) "
                   "order by decode(p.PENZNEM_ID, 1, 0, 1), p.DEVIZANEM"),
    true, {QStringLiteral("OWN_ID"), QStringLiteral("CEG_ID")}, {ownId, Variant(firm)}, FTransaction.get());
  if (rows)
    for (rows->First(); !rows->Eof(); rows->Next())
      r.emplace_back(rows->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(), rows->FieldByName(QStringLiteral("DEVIZANEM")).AsString());
  return r;
}

void Tdm_CEG::SendEvent(const QString &AName) const
{
  // The module's own listener is told before the main module, and either may be absent.
  if (OnSendEvent)
    OnSendEvent(AName);
  if (dm_MAIN)
    dm_MAIN->SendEvent(AName);
}

QString Tdm_CEG::JellegText(int AJelleg)
{
  switch (AJelleg) {
  case 0: return QStringLiteral("Magánszemély");
  case 1: return QStringLiteral("Adószámos magánszemély");
  case 2: return QStringLiteral("Egyéni vállalkozó");
  case 3: return QStringLiteral("Belföldi cég");
  case 4: return QStringLiteral("Egyéb szervezet");
  default: return QString();
  }
}

bool Tdm_CEG::IsGroupMemberTaxNumber(const QString &AAdoszam)
{
  // The VAT code is the digit after the first "-": 4 and 5 mark group members.
  const int dash = AAdoszam.indexOf(u'-');
  // Without a dash, or with the dash as last character, there is no code to read and the answer is
  // false. In "12345678-5-42" the dash is at index 8, the code at 9 is 5, and the result is true.
  if (dash < 0 || dash + 1 >= AAdoszam.size())
    return false;
  const QChar code = AAdoszam.at(dash + 1);
  return code == u'4' || code == u'5';
}

// Once any personal field is filled, the firm's name is no longer typed but the person's names are
// demanded. With no personal field the default rules are returned.
Tdm_CEG::TPersonRules Tdm_CEG::PersonRules(bool AAnyPersonalField, bool AAdoszamEmpty, bool AAdoazonositoEmpty)
{
  TPersonRules r;
  r.PersonMode = AAnyPersonalField;
  if (!r.PersonMode)
    return r;
  r.NameReadOnly = true;
  r.NameRequired = false;
  r.PersonNamesRequired = true;
  // Each number is required only while the other is empty: with both empty both are required, with
  // ADOSZAM filled ADOAZONOSITO becomes optional.
  r.AdoszamRequired = AAdoazonositoEmpty;
  r.AdoazonositoRequired = AAdoszamEmpty;
  return r;
}

QString Tdm_CEG::PersonName(const QStringList &AParts)
{
  QStringList parts;
  // Empty parts are skipped so that they leave no double blanks: "Dr.", "" and " Minta " give "Dr.
  // Minta".
  for (const QString &p : AParts)
    if (!p.trimmed().isEmpty())
      parts << p.trimmed();
  return parts.join(u' ');
}

int Tdm_CEG::GroupVatFlags(const QString &AAdoszam, const QString &ACsopAdoszam)
{
  // Bit 1 says that the tax number does not mark a group member, bit 2 that the group number is
  // empty. Both together give 3, and 0 means that nothing is left to warn about.
  return (IsGroupMemberTaxNumber(AAdoszam) ? 0 : 1) | (ACsopAdoszam.trimmed().isEmpty() ? 2 : 0);
}

// A warning appears when a flag taken earlier says no and the present value says yes. With flags
// 3, a number with code 5 and an empty group number bring the first text alone; with flags 0
// nothing is repeated.
QStringList Tdm_CEG::GroupVatWarnings(int AFlags, const QString &AAdoszam, const QString &ACsopAdoszam)
{
  QStringList r;
  if ((AFlags & 1) && IsGroupMemberTaxNumber(AAdoszam))
    r << QStringLiteral("Csoportos áfa alanyiság esetén egyeztessen a csoport tagokkal, hogy elkülönített számla "
                        "sorszámtartományt használjanak számlázás esetén!");
  if ((AFlags & 2) && !ACsopAdoszam.trimmed().isEmpty())
    r << QStringLiteral("Csoportos adóalanyiság esetén a csoporttagok által használt számla bizonylattömbök egyedi "
                        "előtaggal kell hogy rendelkezzenek!");
  return r;
}
