/*
 * Holds the data sets behind the list and the editor of ledger entries and carries each change
 * through to the rows that depend on it. Entries are the master of item groups and of lines, and
 * all of them work in the business object's one transaction, so nothing typed is lasting until
 * that commits. Group rules run on a copy of the row in KTCsoportChange, which writes back what
 * differs. Rates are stored per economic-event group, so a changed rate is written by SQL, then
 * the lines are read again and recalculated. A parent row must be posted before its children are
 * built.
 */
#include "dm_konyveles.h"
#include "ledgervalues.h"

#include "konyvelesfollowups.h"

#include <QDate>
#include <algorithm>

#include "registers/chart/fszjelleg.h"
#include "registers/money/afa.h"
#include "registers/money/dm_penznemcache.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Variant;

// Set this to kcKonyveles right before making a module for final entries. The constructor copies
// it and puts it back to kcElorogzites, so the choice holds for one instance.
TKonyvelesClass Tdm_KONYVELES::NextKonyvelesClass = TKonyvelesClass::kcElorogzites;

namespace {

using ledgervalues::isNull;

using ledgervalues::sameText;

// The nature's text is made by the database: the marked line's value is replaced when the
// module is made, so that the comment swallows the name part.
const char *const kFszMarker = "/*F1=*/, cast(null as varchar(16)) as FSZJELLEGNEV";

// Returns the select without a where clause; the list and the single-row fetch append their own.
// Groups are joined from the left, so an entry without a group still gives a row, while an entry
// with three groups gives three rows that repeat the entry's columns.
QString konyvelesekSelect()
{
  return QStringLiteral(
             "select K.*, N.MEGNEVEZES as NAPLOMEGNEV, N.NAPLOTIPUS_ID, NT.MEGNEVEZES as NAPLOTIPUSMEGNEV,\n"
             "  P.NEV as PARTNERNEV, P.PARTNERKOD, P.PARTNERKOD_COMP, KTCS.KONYVELESTETELCSOPORT_ID, KTCS.SZ_KELTE,\n"
             "  KTCS.SZ_FIZHAT, KTCS.EFTDATUM, KTCS.AFADATUM, KTCS.SZAMLASZAM, KTCS.KOTESSZAM, KTCS.EREDETISZAMLA_SZAMA,\n"
             "  KTCS.FSZJELLEG, KTCS.KONTIR, KTCS.BRUTTO, KTCS.PARTNER_ID, PN.DEVIZANEM, KTCS.KEREKITES_KONYVEL,\n"
             "  KTCS.KONYVELPENZNEM_ID, KTCS.AFATIPUS, cast(decode(KTCS.AFATIPUS, 1, 'Normál', 2, 'EU-n kívül', 3, 'EU',\n"
             "  4, 'Fordított adózás', 5, 'Határozott', 6, 'Import', 20, 'Kiegyenlítés') as varchar(20)) as AFATIPUSNEV,\n"
             "  KTCS.KATA_ADOZO, KTCS.PENZFORGALMI, KTCS.ELKESETTSZAMLA, KTCS.SZVT_TELJIDO1, KTCS.SZVT_TELJIDO2,\n"
             "  KTCS.SZAMLA_65M, TH.MEGNEVEZES as TELEPHELYMEGNEV, ES.MEGNEVEZES as ELOROGZITESSTATUS,\n"
             "  FM.MEGNEVEZES as FIZETESIMOD\n") +
         QString::fromLatin1(kFszMarker) +
         QStringLiteral("\nfrom KONYVELESEK K\n"
                        "join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID\n"
                        "join NAPLOTIPUSOK NT on NT.NAPLOTIPUS_ID = N.NAPLOTIPUS_ID\n"
                        "left join KONYVELESTETELCSOPORTOK KTCS on KTCS.KONYVELES_ID = K.KONYVELES_ID\n"
                        "left join PARTNEREK P on P.PARTNER_ID = KTCS.PARTNER_ID\n"
                        "left join PENZNEMEK PN on PN.PENZNEM_ID = KTCS.KONYVELPENZNEM_ID\n"
                        "left join TELEPHELYEK TH on TH.TELEPHELY_ID = KTCS.TELEPHELY_ID\n"
                        "left join ELOROGZITESSTATUS ES on ES.ELOROGZITESSTATUS_ID = K.ELOROGZITESSTATUS_ID\n"
                        "left join FIZETESIMODOK FM on FM.FIZETESIMOD_ID = KTCS.FIZETESIMOD_ID\n");
}

// Puts the generated decode in place of the marker. The select builds its text from the same
// constant, so the search text matches to the letter. The decode is handed the nature minus one: a
// stored 1 is looked up as 0. The list and the row fetch both pass through here, which keeps their
// columns alike.
QString withNature(QString ASQL)
{
  ASQL.replace(QString::fromLatin1(kFszMarker),
               QStringLiteral("/*F1=*/, ") + TFszJelleg::GetDecodeSQL(QString(), QStringLiteral("KTCS.FSZJELLEG-1"),
                                                                     QStringLiteral("as FSZJELLEGNEV")));
  return ASQL;
}

// The columns that insert and update write; the statement builders add the key. Each name doubles
// as the parameter name, so it must also be a field of the select. Joined columns such as
// NAPLOMEGNEV must stay out, as they belong to other tables.
const char *const kKonyvelesColumns[] = {"CEG_ID", "UZLETIEV_ID", "ELOROGZITES", "NAPLO_ID", "NAPLOSORSZAM",
                                         "KONYVELESDATUMA", "BIZONYLATSZAM", "TOROLT", "TORLESOKA", "MEGNEVEZES",
                                         "ELOROGZITESSTATUS_ID"};
const char *const kCsoportColumns[] = {
    "KONYVELES_ID", "TELEPHELY_ID", "MEGNEVEZES", "EFTDATUM", "AFADATUM", "ELKESETTSZAMLA", "SZVT_TELJIDO1",
    "SZVT_TELJIDO2", "FSZJELLEG", "FIZETESIMOD_ID", "PARTNER_ID", "PBANKSZAMLA_ID", "KATA_ADOZO", "EVA_ADOZO",
    "PENZFORGALMI", "EREDETISZAMLA_SZAMA", "KOTESSZAM", "SZAMLASZAM", "SZ_KELTE", "SZ_FIZHAT", "MEGJEGYZES", "AFATIPUS",
    "BASEPENZNEM_ID", "KONYVELPENZNEM_ID", "KIEGYPENZNEM_ID", "KEREKITES_HUF", "KEREKITES_BASE", "KEREKITES_KONYVEL",
    "KEREKITES_KIEGY", "SZAMLA_65M", "SZAMLA_NETTO", "SZAMLA_AFA", "SZAMLA_BRUTTO"};
// Currencies, decimals and rates are shown beside each line but are missing here: they belong to
// the item group and the economic-event group. Posting a line does not save them, which is why the
// rate methods below write them with statements of their own.
const char *const kTetelColumns[] = {
    "KTETELGAZDESEMCSOPORT_ID", "GAZDASAGIESEMENYTETEL_ID", "T_FKVSZ", "K_FKVSZ", "T_FKVSZ_ID", "K_FKVSZ_ID",
    "AFAKULCS_ID", "AFABONTAS_ID",
    "OSSZEG_KONYVEL", "OSSZEG_BASE", "OSSZEG_KIEGY", "SULYKG", "BESOROLASIREND_ID", "GYKOD_MUNKASZAM_ID",
    "GYKOD_KOLTSEGHELY_ID", "GYKOD_KOLTSEGVISELO_ID", "EGYENLEGSZORZO"};

// Columns A and B with key ID give "insert into T (ID, A, B) values (:ID, :A, :B)". The key is
// written from its own field, so it must be filled before the post; the OnNewRecord handlers do
// that.
template <size_t N>
QString insertSQL(const char *ATable, const char *AKey, const char *const (&AColumns)[N])
{
  QStringList cols{QString::fromLatin1(AKey)}, vals{u':' + QString::fromLatin1(AKey)};
  for (const char *c : AColumns) {
    cols << QString::fromLatin1(c);
    vals << u':' + QString::fromLatin1(c);
  }
  return QStringLiteral("insert into %1 (%2) values (%3)")
      .arg(QString::fromLatin1(ATable), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
}

// Gives "update T set A = :A, B = :B where ID = :OLD_ID". The row is found by the key it had when
// read, and the key itself is not among the set columns.
template <size_t N>
QString modifySQL(const char *ATable, const char *AKey, const char *const (&AColumns)[N])
{
  QStringList sets;
  for (const char *c : AColumns)
    sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c));
  return QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
      .arg(QString::fromLatin1(ATable), sets.join(QStringLiteral(", ")), QString::fromLatin1(AKey));
}

} // namespace

// The order is part of the contract: BuildKonyvelesek pairs these names by index with its list of
// SQL conditions and switches on the one at index 0. A new filter must go to the same place in
// both lists.
const QStringList &Tdm_KONYVELES::DateFilterNames()
{
  static const QStringList names = {
      QStringLiteral("FLT_CURRENTDAY"), QStringLiteral("FLT_CURRENTWEEK"), QStringLiteral("FLT_CURRENTMONTH"),
      QStringLiteral("FLT_LAST_7DAY"),  QStringLiteral("FLT_LAST_31DAY"),  QStringLiteral("FLT_1_QUARTER"),
      QStringLiteral("FLT_2_QUARTER"),  QStringLiteral("FLT_3_QUARTER"),   QStringLiteral("FLT_4_QUARTER"),
      QStringLiteral("FLT_1_HALFYEAR"), QStringLiteral("FLT_2_HALFYEAR")};
  return names;
}

// The business object comes first because each query is tied to its transaction. Entries are built
// before groups, and groups before bank accounts and partner data, since each detail is handed a
// pointer to its finished master.
Tdm_KONYVELES::Tdm_KONYVELES(zef::TzefDatabaseController *AController, zef::TzefSQLCommonParams *ACommonParams,
                             zef::TzefDBRefreshManager *AHub)
  : FClass(NextKonyvelesClass),
    FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  NextKonyvelesClass = TKonyvelesClass::kcElorogzites;
  FBl = std::make_unique<Tbl_KONYVELES>(FClass, FController);
  FBl->FollowUps = &TKonyvelesFollowUps::Default();
  FParams = std::make_unique<zef::TzefSQLCommonParams>();
  FParams->SetMasterParams(ACommonParams ? ACommonParams : ShellSQLStore().CommonParams());
  FParams->Parameters().Add(QStringLiteral("PARTNER_ID"), Variant(0));
  // Null at the start matters: the list's where clause compares the entry key with it, and a
  // comparison with null is not true, so no extra entry gets in until CopyKonyveles sets an id.
  FParams->Parameters().Add(QStringLiteral("COPY_KONYVELES_ID"), Variant::Null(), true, true);
  BuildKonyvelesek();
  BuildKTCsoportok();
  BuildTetelek();
  FStatus = MakeQuery("uds_ElorogzitesStatus",
                      QStringLiteral("select * from ELOROGZITESSTATUS order by MEGNEVEZES"), "ELOROGZITESSTATUS_ID");
  FVtsz = MakeQuery("qry_VTSZ",
                    QStringLiteral("select BESOROLASIREND_ID, AZONOSITO, MEGNEVEZES_HU, KEZDETE, VEGE from "
                                   "BESOROLASIRENDEK where TIPUS = 0 order by AZONOSITO"),
                    "BESOROLASIREND_ID");
  // Rates of country 14 get '0' before the country name and those of other countries '1', so that
  // country comes first and the rest follow by name; within a country the higher rate is first.
  FAfakulcs = MakeQuery(
      "qry_AFAKULCS",
      QStringLiteral("select A.*, cast(iif(A.ORSZAG_ID = 14, '0', '1') || O.MEGNEVEZES as varchar(50)) as ORSZAGIDX\n"
                     "from AFAKULCSOK A left join ORSZAGOK O on O.ORSZAG_ID = A.ORSZAG_ID\n"
                     "order by iif(A.ORSZAG_ID = 14, '0', '1') || O.MEGNEVEZES, A.KULCS desc, A.SZAMLARA"),
      "AFAKULCS_ID");
  FUzletievek = MakeQuery("uds_UZLETIEVEK",
                          QStringLiteral("select UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA from UZLETIEVEK "
                                         "where CEG_ID = :CURRENT_CEG_ID order by KEZDETE"),
                          "UZLETIEV_ID");
  // Shows the GIRO number, or the IBAN when the GIRO number is null or blank: trimming gives an
  // empty text, nullif turns it into null and coalesce moves on.
  FPBankszamlak = MakeQuery(
      "qry_PBANKSZAMLAK",
      QStringLiteral("select PBANKSZAMLA_ID, PENZNEM_ID, cast(coalesce(nullif(trim(BANKSZAMLASZAM_GIRO), ''), "
                     "BANKSZAMLASZAM_IBAN) as varchar(40)) as BANKSZAMLA from PBANKSZAMLAK where PARTNER_ID = :PARTNER_ID "
                     "order by 3"),
      "PBANKSZAMLA_ID");
  FPBankszamlak->SetMasterSource(FKTCsoportok.get(), QStringLiteral("PARTNER_ID"));
  BuildPartnerInfo();
  // A category is offered when its validity overlaps the year, it suits the nature and
  // the VAT type (bit n-1 of their sets), and, for a domestic rate, it is valid for every
  // rate, or for foreign or ended rates and this one is such, or lists the rate.
  FAfabontas = MakeQuery(
      "uds_AFABONTAS",
      QStringLiteral("select B.AFABONTAS_ID, B.AFABONT_AZONOSITO, B.AFABONT_MEGNEV from AFABONTASOK B\n"
                     "join UZLETIEVEK U on U.UZLETIEV_ID = :UZLETIEV_ID\n"
                     "where U.KEZDETE <= coalesce(B.HATALYOS_IG, U.KEZDETE) and U.VEGE >= B.HATALYOS_TOL\n"
                     "and (:IDEGENAFA = 0 and (B.OSSZESAFA = 1\n"
                     "  or (B.EGYEBAFA = 1 and exists(select 1 from AFAKULCSOK A where A.AFAKULCS_ID = :AFAKULCS_ID\n"
                     "      and (A.ORSZAG_ID <> 14 or (A.VEGE is not null and A.VEGE <= current_date))))\n"
                     "  or exists(select 1 from AFABONTAFAKULCS L where L.AFABONTAS_ID = B.AFABONTAS_ID\n"
                     "      and L.AFAKULCS_ID = :AFAKULCS_ID)))\n"
                     "and :FSZJELLEG > 0 and :AFATIPUS > 0\n"
                     "and bin_and(B.FOLYOSZAMLAJELLEG, bin_shl(1, :FSZJELLEG - 1)) <> 0\n"
                     "and bin_and(B.AFATIPUS, bin_shl(1, :AFATIPUS - 1)) <> 0\n"
                     "order by B.AFABONT_AZONOSITO"),
      "AFABONTAS_ID");
  BuildRefreshClient(AHub);
}

// Opens the VAT category list for one line's choices. A missing nature or VAT type is passed as 0,
// which the select's "> 0" tests turn into an empty list. With AIdegenAfa set the list is empty
// too, as the condition asks for IDEGENAFA = 0. For nature 2 the bit tested is 1 shifted by 1,
// that is 2.
void Tdm_KONYVELES::OpenAfabontas(const Variant &AUzletievID, const Variant &AAfakulcsID, bool AIdegenAfa,
                                  const Variant &AFszJelleg, const Variant &AAfaTipus)
{
  zef::TzefFiredacQuery &q = *FAfabontas;
  const Variant fsz = isNull(AFszJelleg) ? Variant(0) : AFszJelleg;
  const Variant afa = isNull(AAfaTipus) ? Variant(0) : AAfaTipus;
  // The editor asks again on every focus change of a line; the same choices need no
  // round trip. The year is compared too: a copied entry may belong to another one.
  const auto same = [&q](const char *AName, const Variant &AValue) {
    const Variant v = q.ParamValue(QString::fromLatin1(AName));
    return isNull(v) == isNull(AValue) && (isNull(v) || v.AsInteger() == AValue.AsInteger());
  };
  if (q.Active() && same("UZLETIEV_ID", AUzletievID) && same("AFAKULCS_ID", AAfakulcsID) &&
      same("IDEGENAFA", Variant(AIdegenAfa ? 1 : 0)) && same("FSZJELLEG", fsz) && same("AFATIPUS", afa))
    return;
  q.Close();
  q.SetParamValue(QStringLiteral("UZLETIEV_ID"), AUzletievID);
  q.SetParamValue(QStringLiteral("AFAKULCS_ID"), AAfakulcsID);
  q.SetParamValue(QStringLiteral("IDEGENAFA"), Variant(AIdegenAfa ? 1 : 0));
  q.SetParamValue(QStringLiteral("FSZJELLEG"), fsz);
  q.SetParamValue(QStringLiteral("AFATIPUS"), afa);
  q.Open();
}

// Takes the year from the entry the list stands on and works out from the rate whether it is a
// foreign one; no rate counts as not foreign. With a closed list the year is Null, the join to the
// year finds nothing and the result is empty.
void Tdm_KONYVELES::OpenAfabontas(const Variant &AAfakulcsID, const Variant &AFszJelleg, const Variant &AAfaTipus)
{
  const Variant ev = FKonyvelesek->Active() ? FKonyvelesek->FieldByName(QStringLiteral("UZLETIEV_ID")).Value()
                                            : Variant::Null();
  const bool idegen = !isNull(AAfakulcsID) && TAFA::IsIdegenAfa(AAfakulcsID.AsInteger());
  OpenAfabontas(ev, AAfakulcsID, idegen, AFszJelleg, AAfaTipus);
}

// Null gives an empty text, so a missing amount looks different from zero. DisplayMask, when
// assigned, replaces the currency cache as the source of the mask.
QString Tdm_KONYVELES::GetDisplayText(const Variant &AValue, const Variant &AKerekites, const Variant &ADevizanem)
{
  if (isNull(AValue))
    return QString();
  const int decimals = isNull(AKerekites) ? 0 : AKerekites.AsInteger();
  const QString code = isNull(ADevizanem) ? QString() : ADevizanem.AsString();
  const QString mask = DisplayMask ? DisplayMask(decimals, code)
                                   : GetPenznemCache().GetDisplayMask(decimals, 0, zef::TDevType::dtNone, code);
  return Tdm_DataCommon::FormatWithDisplayMask(AValue.AsCurrency(), mask);
}

Tdm_KONYVELES::~Tdm_KONYVELES()
{
  // No event reaches a data set that is gone; the details go before their master, the
  // business object last.
  FRefresh.reset();
  FPartnerInfo.reset();
  FPBankszamlak.reset();
  FTetelek.reset();
  FKTCsoportok.reset();
  FKonyvelesek.reset();
}

// Reads the tax numbers and the type 4 address of the group's partner. The address type stands in
// the join condition: in the where clause it would drop partners without such an address, and
// their tax numbers with them.
void Tdm_KONYVELES::BuildPartnerInfo()
{
  FPartnerInfo = MakeQuery(
      "qry_PARTNERINFO",
      QStringLiteral("select PC.ORSZAG_ID, O.MEGNEVEZES as ORSZAGNEV, PC.IRSZAM, PC.HELYSEG, PC.UTCA,\n"
                     "  KJ.MEGNEVEZES as KOZTERMEGNEV, PC.HAZSZAM, PC.EPULET, PC.LEPCSOHAZ, PC.EMELET, PC.AJTO,\n"
                     "  P.ADOSZAM, P.EUADOSZAM, P.ADOSZAM_IDEGEN\n"
                     "from PARTNEREK P\n"
                     "left join PCIMEK PC on PC.PARTNER_ID = P.PARTNER_ID and PC.CIMTIPUS_ID = 4\n"
                     "left join ORSZAGOK O on O.ORSZAG_ID = PC.ORSZAG_ID\n"
                     "left join KOZTERJELLEGEK KJ on KJ.KOZTERJELLEG_ID = PC.KOZTERJELLEG_ID\n"
                     "where P.PARTNER_ID = :PARTNER_ID"),
      "");
  zef::TzefFiredacQuery &q = *FPartnerInfo;
  // The columns are given here so that the address text can be calculated beside them.
  struct TCol { const char *Name; zef::TzefFieldType Type; int Size; };
  const TCol cols[] = {{"ORSZAG_ID", zef::TzefFieldType::ftInteger, 0}, {"ORSZAGNEV", zef::TzefFieldType::ftString, 50},
                       {"IRSZAM", zef::TzefFieldType::ftString, 10},    {"HELYSEG", zef::TzefFieldType::ftString, 50},
                       {"UTCA", zef::TzefFieldType::ftString, 50},      {"KOZTERMEGNEV", zef::TzefFieldType::ftString, 20},
                       {"HAZSZAM", zef::TzefFieldType::ftString, 10},   {"EPULET", zef::TzefFieldType::ftString, 10},
                       {"LEPCSOHAZ", zef::TzefFieldType::ftString, 10}, {"EMELET", zef::TzefFieldType::ftString, 10},
                       {"AJTO", zef::TzefFieldType::ftString, 10},      {"ADOSZAM", zef::TzefFieldType::ftString, 13},
                       {"EUADOSZAM", zef::TzefFieldType::ftString, 15}, {"ADOSZAM_IDEGEN", zef::TzefFieldType::ftString, 20}};
  for (const TCol &c : cols)
    q.AddField(QString::fromLatin1(c.Name), c.Type, c.Size);
  q.AddCalcField(QStringLiteral("FULLCIM"), zef::TzefFieldType::ftString, 200);
  // Makes the one-line address from its trimmed parts. With town, postcode and street all blank it
  // stays null, even if a house number or a country is present. The text is cut to 200 characters
  // because FULLCIM is declared with that size.
  q.OnCalcFields = [](zef::TzefDataSet &ADS) {
    const auto t = [&ADS](const char *AName) {
      const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AName));
      return f.IsNull() ? QString() : f.AsString().trimmed();
    };
    if (t("HELYSEG").isEmpty() && t("IRSZAM").isEmpty() && t("UTCA").isEmpty())
      return; // no address of that type
    ADS.FieldByName(QStringLiteral("FULLCIM"))
        .SetValue(Variant(Tdm_DataCommon::FullCim(t("IRSZAM"), t("HELYSEG"), t("UTCA"), t("KOZTERMEGNEV"), t("HAZSZAM"),
                                                  t("EPULET"), t("LEPCSOHAZ"), t("EMELET"), t("AJTO"), t("ORSZAGNEV"), 1,
                                                  3)
                              .left(200)));
  };
  q.SetMasterSource(FKTCsoportok.get(), QStringLiteral("PARTNER_ID"));
}

// Connects the module and its business object to the refresh hub: the one given, else the
// process's own. Without either no client is made, and the module works on without hearing of
// changes saved elsewhere.
void Tdm_KONYVELES::BuildRefreshClient(zef::TzefDBRefreshManager *AHub)
{
  if (!AHub)
    AHub = zef::RefreshManager(false);
  FBl->SetRefreshManager(AHub);
  if (!AHub)
    return;
  FRefresh = std::make_unique<zef::TZefDBRefreshClient>(AHub);
  FRefresh->Name = QStringLiteral("rc_KONYVELES");
  const auto add = [this](const QString &AEvent, zef::TzefDataSet *ADataSet) -> zef::TzefRefreshCollectionItem & {
    zef::TzefRefreshCollectionItem &item = FRefresh->RefreshCollection().Add();
    item.EventName = AEvent;
    item.DataSet = ADataSet;
    item.DataSetType = zef::TzefRefreshDataSetType::rdtDialog;
    return item;
  };
  // The entry with its groups and lines is read again unless one of them is being
  // edited here: the editor's own rows are never thrown away.
  add(EventName(), FKonyvelesek.get()).OnRefresh = [this](zef::TzefRefreshCollectionItem &AItem) {
    AItem.SetModified(false);
    for (const zef::TzefDataSet *d : {FKonyvelesek.get(), FKTCsoportok.get(), FTetelek.get()})
      if (d->IsEditing())
        return;
    if (FKonyvelesek->Active())
      FKonyvelesek->Refresh();
  };
  add(QStringLiteral("UZLETIEVEK"), FUzletievek.get());
  add(QStringLiteral("PBANKSZAMLAK"), FPBankszamlak.get());
  add(QStringLiteral("AFAKULCSOK"), FAfakulcs.get());
  add(QStringLiteral("BESOROLASIRENDEK"), FVtsz.get());
  add(QStringLiteral("ELOROGZITESSTATUS"), FStatus.get());
  add(QStringLiteral("PARTNEREK"), FPartnerInfo.get());
  FRefresh->Loaded();
}

// Two decimals give the mask "0,.00" and none gives "0,". A negative or missing number of decimals
// counts as 0.
QString Tdm_KONYVELES::BruttoDisplayText(const Variant &ABrutto, const Variant &AKerekites)
{
  if (isNull(ABrutto))
    return QString();
  const int decimals = isNull(AKerekites) ? 0 : std::max(0, AKerekites.AsInteger());
  return Tdm_DataCommon::FormatWithDisplayMask(
      ABrutto.AsCurrency(), decimals > 0 ? QStringLiteral("0,.") + QString(decimals, u'0') : QStringLiteral("0,"));
}

QString Tdm_KONYVELES::EventName() const
{
  return FClass == TKonyvelesClass::kcKonyveles ? QStringLiteral("KONYVELES") : QStringLiteral("ELOROGZITES");
}

// Makes a query that reads and writes in the business object's transaction. Sharing it lets a
// detail see a master row that was posted a moment ago but not yet committed, and lets the checks
// of Konyvel see the editor's rows.
std::unique_ptr<zef::TzefFiredacQuery> Tdm_KONYVELES::MakeQuery(const char *AName, const QString &ASQL,
                                                               const char *AKey) const
{
  auto q = std::make_unique<zef::TzefFiredacQuery>(QString::fromLatin1(AName), FController);
  q->SetCommonParams(FParams.get());
  q->SetSQL(ASQL);
  q->KeyFields = QString::fromLatin1(AKey);
  q->Transaction = FBl->tr_KONYVELES();
  q->UpdateTransaction = FBl->tr_KONYVELES();
  return q;
}

void Tdm_KONYVELES::BuildKonyvelesek()
{
  // The second half of the year test lets in a freshly copied entry that belongs to another
  // business year; its id arrives in COPY_KONYVELES_ID.
  const QString where = QStringLiteral("where K.CEG_ID = :CURRENT_CEG_ID and (K.UZLETIEV_ID = :CURRENT_UZLETIEV_ID or "
                                       "K.KONYVELES_ID = :COPY_KONYVELES_ID)\norder by K.KONYVELESDATUMA");
  // The key has two parts because an entry appears once for each of its groups, so KONYVELES_ID
  // alone would not tell the rows apart.
  FKonyvelesek = MakeQuery("uds_Konyvelesek", withNature(konyvelesekSelect() + where), "KONYVELES_ID;KONYVELESTETELCSOPORT_ID");
  zef::TzefFiredacQuery &q = *FKonyvelesek;
  // The list shows its first screen as soon as it is read; the grid reads the rest behind it
  // (whatever needs every row reads them first).
  q.FetchInBlocks = true;
  // The first screen must not wait for the engine to order the whole year: the rows up to
  // the booking date of the year's first block of entries (found by the list index
  // IDX_KONYVELESEK_LISTA, one short walk) are read first, the rest by a second statement
  // behind the grid. The parts one after the other are the list's rows in its order; a
  // list in another order, or a year shorter than a block, reads in one statement.
  q.ReadParts = [this]() -> std::optional<zef::TzefQuery::TzefReadParts> {
    zef::TzefFiredacQuery &k = *FKonyvelesek;
    if (k.OrderSQL().trimmed().compare(QStringLiteral("K.KONYVELESDATUMA"), Qt::CaseInsensitive) != 0)
      return std::nullopt;
    // Finds the booking date of the last entry in the first block: with a block of 100 rows it
    // skips 99 and reads one. Deleted entries and filters are not considered, which changes the
    // place of the cut but not what the list contains.
    zef::TzefDataSetPtr d = FController->ExecSQLResult(
        QStringLiteral("select first 1 skip %1 K.KONYVELESDATUMA from KONYVELESEK K where K.CEG_ID = :CEG and "
                       "K.UZLETIEV_ID = :EV and K.ELOROGZITES = :E and K.KONYVELESDATUMA is not null order by "
                       "K.KONYVELESDATUMA")
            .arg(std::max(k.FirstBlockRows - 1, 0)),
        {QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("E")},
        {FParams->GetParamValue(QStringLiteral("CURRENT_CEG_ID")),
         FParams->GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID")),
         Variant(int16_t(FClass == TKonyvelesClass::kcElorogzites ? 1 : 0))},
        FBl->tr_KONYVELES());
    d->First();
    if (d->IsEmpty() || d->Fields(0).IsNull())
      return std::nullopt;
    // The parts share out the rows without overlap. A comparison with null is not true, so undated
    // entries need a part of their own, put first because nulls come first in this ascending
    // order. If the date found is 15 March, all entries of that day fall in the second part, even
    // those beyond the block.
    return zef::TzefQuery::TzefReadParts{{QStringLiteral("K.KONYVELESDATUMA is null"),
                                          QStringLiteral("K.KONYVELESDATUMA <= :LISTA_HATARNAP"),
                                          QStringLiteral("K.KONYVELESDATUMA > :LISTA_HATARNAP")},
                                         {QStringLiteral("LISTA_HATARNAP")},
                                         {d->Fields(0).Value()}};
  };
  q.Conditions().BeginUpdate();
  // Of this condition and the next exactly one is active at the start, chosen by the module's
  // class, so the list does not mix pre-recorded and final entries.
  q.Conditions().Add(QStringLiteral("ELOROGZITES"), QStringLiteral("(K.ELOROGZITES = 1)"), FClass == TKonyvelesClass::kcElorogzites);
  q.Conditions().Add(QStringLiteral("KONYVELES"), QStringLiteral("(K.ELOROGZITES = 0)"), FClass == TKonyvelesClass::kcKonyveles);
  q.Conditions().Add(QStringLiteral("ONLYACTIVE"), QStringLiteral("(K.TOROLT = 0)"), true);
  q.Conditions().Add(QStringLiteral("PARTNER"), QStringLiteral("(KTCS.PARTNER_ID = :PARTNER_ID)"));
  // The quarter and half-year tests rely on whole-number division: for August (8 - 1) / 3 + 1 is 3
  // and (8 - 1) / 6 + 1 is 2. They do not look at the year, since the where clause already holds
  // the list to one business year, a copied entry aside.
  const QString day = QStringLiteral("K.KONYVELESDATUMA");
  const QStringList parts = {
      QStringLiteral("(%1 = current_date)").arg(day),
      QStringLiteral("(extract(year from %1) = extract(year from current_date) and extract(week from %1) = "
                     "extract(week from current_date))").arg(day),
      QStringLiteral("(extract(year from %1) = extract(year from current_date) and extract(month from %1) = "
                     "extract(month from current_date))").arg(day),
      QStringLiteral("(%1 >= current_date - 7)").arg(day), QStringLiteral("(%1 >= current_date - 31)").arg(day),
      QStringLiteral("((extract(month from %1) - 1) / 3 + 1 = 1)").arg(day),
      QStringLiteral("((extract(month from %1) - 1) / 3 + 1 = 2)").arg(day),
      QStringLiteral("((extract(month from %1) - 1) / 3 + 1 = 3)").arg(day),
      QStringLiteral("((extract(month from %1) - 1) / 3 + 1 = 4)").arg(day),
      QStringLiteral("((extract(month from %1) - 1) / 6 + 1 = 1)").arg(day),
      QStringLiteral("((extract(month from %1) - 1) / 6 + 1 = 2)").arg(day)};
  for (int i = 0; i < DateFilterNames().size(); ++i)
    q.Conditions().Add(DateFilterNames().at(i), parts.at(i), i == 0);
  q.Conditions().EndUpdate();
  q.SetSQLInsert(insertSQL("KONYVELESEK", "KONYVELES_ID", kKonyvelesColumns));
  q.SetSQLModify(modifySQL("KONYVELESEK", "KONYVELES_ID", kKonyvelesColumns));
  // A final entry is never removed through the list, only flagged.
  q.SetSQLDelete(FClass == TKonyvelesClass::kcKonyveles
                     ? QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = :OLD_KONYVELES_ID")
                     : QStringLiteral("delete from KONYVELESEK where KONYVELES_ID = :OLD_KONYVELES_ID"));
  q.SetSQLFetchRow(withNature(konyvelesekSelect() + QStringLiteral("where K.KONYVELES_ID = :OLD_KONYVELES_ID")));
  // Turns off the required check on all fields, because the editor posts half-filled rows into the
  // open transaction as soon as a child row needs its parent.
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
  };
  // The key is drawn from the generator when the row is started, not when it is saved, so groups
  // can refer to the entry before anything is committed.
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("KONYVELES_ID"))
        .SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELES_ID"))));
    ADS.FieldByName(QStringLiteral("ELOROGZITES")).SetAsInteger(FClass == TKonyvelesClass::kcElorogzites ? 1 : 0);
    ADS.FieldByName(QStringLiteral("TOROLT")).SetAsInteger(0);
  };
  // Takes the row lock before the list goes into edit mode. When another workstation holds the
  // entry, FLocked is set for Rules and EditKonyveles, and EAbort with an empty text stops the
  // edit without a second message.
  q.BeforeEdit = [this](zef::TzefDataSet &ADS) {
    FLocked = false;
    const auto shown = FBl->OnEditSimpleError;
    if (DisableHandleLockError)
      FBl->OnEditSimpleError = nullptr; // the navigation reports it itself
    const bool ok = FBl->LockKonyveles(ADS.FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger());
    FBl->OnEditSimpleError = shown;
    if (!ok) {
      FLocked = true;
      ZEF_RAISE(zef::EAbort, QString());
    }
  };
  FBl->OnEditSimpleError = [this](const QString &AText) {
    if (ShowMessage)
      ShowMessage(AText);
  };
  // Changes not yet posted are cancelled, not saved, before the move. Codes other than 0, 2 and 3
  // go to the last row; Navigate lets just 0, 2, 3 and 5 through.
  FBl->Navigator.Move = [this](int AButton) {
    zef::TzefDataSet &k = *FKonyvelesek;
    if (k.IsEditing())
      k.Cancel();
    switch (AButton) {
    case 0: k.First(); break;
    case 2: k.Prior(); break;
    case 3: k.Next(); break;
    default: k.Last(); break;
    }
  };
  FBl->Navigator.IsDeleted = [this] {
    return !FKonyvelesek->IsEmpty() && FKonyvelesek->FieldByName(QStringLiteral("TOROLT")).AsInteger() == 1;
  };
  FBl->Navigator.Edit = [this] { return EditKonyveles(); };
  FBl->Navigator.SetDisableHandleLockError = [this](bool AValue) { DisableHandleLockError = AValue; };
}

void Tdm_KONYVELES::BuildKTCsoportok()
{
  FKTCsoportok = MakeQuery(
      "uds_KTCsoportok",
      QStringLiteral("select KCS.*, cast(PK.DEVIZANEM as varchar(3)) as DEVIZANEM_KONYVEL, cast(PB.DEVIZANEM as varchar(3)) "
                     "as DEVIZANEM_BASE, cast(PG.DEVIZANEM as varchar(3)) as DEVIZANEM_KIEGY, cast(P.NEV as varchar(100)) "
                     "as PARTNERNEV, P.PARTNERKOD, P.FIZETESIMOD_ID as PARTNER_FIZETESIMOD_ID\n"
                     "from KONYVELESTETELCSOPORTOK KCS\n"
                     "left join PENZNEMEK PK on PK.PENZNEM_ID = KCS.KONYVELPENZNEM_ID\n"
                     "left join PENZNEMEK PB on PB.PENZNEM_ID = KCS.BASEPENZNEM_ID\n"
                     "left join PENZNEMEK PG on PG.PENZNEM_ID = KCS.KIEGYPENZNEM_ID\n"
                     "left join PARTNEREK P on P.PARTNER_ID = KCS.PARTNER_ID\n"
                     "where KCS.KONYVELES_ID = :KONYVELES_ID\norder by KCS.KONYVELESTETELCSOPORT_ID"),
      "KONYVELESTETELCSOPORT_ID");
  zef::TzefFiredacQuery &q = *FKTCsoportok;
  q.SetSQLInsert(insertSQL("KONYVELESTETELCSOPORTOK", "KONYVELESTETELCSOPORT_ID", kCsoportColumns));
  q.SetSQLModify(modifySQL("KONYVELESTETELCSOPORTOK", "KONYVELESTETELCSOPORT_ID", kCsoportColumns));
  q.SetSQLDelete(QStringLiteral("delete from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = "
                                ":OLD_KONYVELESTETELCSOPORT_ID"));
  q.SetMasterSource(FKonyvelesek.get(), QStringLiteral("KONYVELES_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID"))
        .SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID"))));
    for (const char *f : {"ELKESETTSZAMLA", "KATA_ADOZO", "EVA_ADOZO", "PENZFORGALMI", "SZAMLA_65M"})
      ADS.FieldByName(QString::fromLatin1(f)).SetAsInteger(0);
  };
  // A new entry has to be in the database before a group can refer to it, so a master still being
  // inserted is posted first and then opened for editing again, which lets the user go on typing.
  // The group's link is then copied from the entry, whatever stood there.
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    zef::TzefDataSet &k = *FKonyvelesek;
    if (k.State() == zef::TDataSetState::dsInsert) {
      k.Post();
      k.Edit();
    }
    ADS.FieldByName(QStringLiteral("KONYVELES_ID")).SetValue(k.FieldByName(QStringLiteral("KONYVELES_ID")).Value());
  };
}

// The lines' master is the entry, not the item group, so the data set holds the lines of all the
// entry's groups together. Code that means one group has to compare KONYVELESTETELCSOPORT_ID
// itself, as CurrencyChange and CalcSumOsszeg do.
void Tdm_KONYVELES::BuildTetelek()
{
  const QString select = QStringLiteral(
      "select KT.*, AK.KULCS, cast(AB.AFABONT_AZONOSITO as varchar(4)) as AFABONTAZON, G.GAZDASAGIESEMENY_ID, "
      "G.ARFOLYAM_BASE, G.ARFOLYAM_KONYVEL, G.ARFOLYAM_KIEGY, G.CSOP_MEGNEVEZES, "
      "G.KONYVELESTETELCSOPORT_ID, cast(GE.MEGNEVEZES as varchar(60)) as GAZDESEMMEGNEV, C.KONYVELPENZNEM_ID, "
      "C.BASEPENZNEM_ID, C.KIEGYPENZNEM_ID, C.KEREKITES_HUF, C.KEREKITES_KONYVEL, C.KEREKITES_BASE, C.KEREKITES_KIEGY\n"
      "from KONYVELESTETELEK KT\n"
      "join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = KT.KTETELGAZDESEMCSOPORT_ID\n"
      "join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID\n"
      "left join AFAKULCSOK AK on AK.AFAKULCS_ID = KT.AFAKULCS_ID\n"
      "left join GAZDASAGIESEMENYEK GE on GE.GAZDASAGIESEMENY_ID = G.GAZDASAGIESEMENY_ID\n"
      "left join AFABONTASOK AB on AB.AFABONTAS_ID = KT.AFABONTAS_ID\n");
  FTetelek = MakeQuery("uds_KonyvelesTetelek",
                       select + QStringLiteral("where C.KONYVELES_ID = :KONYVELES_ID\norder by "
                                               "KT.KTETELGAZDESEMCSOPORT_ID, KT.KONYVELESTETEL_ID"),
                       "KONYVELESTETEL_ID");
  zef::TzefFiredacQuery &q = *FTetelek;
  q.SetSQLInsert(insertSQL("KONYVELESTETELEK", "KONYVELESTETEL_ID", kTetelColumns));
  q.SetSQLModify(modifySQL("KONYVELESTETELEK", "KONYVELESTETEL_ID", kTetelColumns));
  q.SetSQLDelete(QStringLiteral("delete from KONYVELESTETELEK where KONYVELESTETEL_ID = :OLD_KONYVELESTETEL_ID"));
  q.SetSQLFetchRow(select + QStringLiteral("where KT.KONYVELESTETEL_ID = :OLD_KONYVELESTETEL_ID"));
  // After a post the row is fetched again with its joins, so the VAT rate and category code shown
  // match the ids just saved. It also means that a joined value typed into the row is replaced by
  // the stored one.
  q.RefreshAfterPost = true;
  q.SetMasterSource(FKonyvelesek.get(), QStringLiteral("KONYVELES_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    for (int i = 0; i < ADS.FieldCount(); ++i)
      ADS.Fields(i).Required = false;
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("KONYVELESTETEL_ID"))
        .SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETEL_ID"))));
    ADS.FieldByName(QStringLiteral("EGYENLEGSZORZO")).SetAsInteger(1);
  };
  // The booking and base amounts become 0 when left empty. OSSZEG_KIEGY is not touched, because
  // null there says that the group has no settlement currency.
  q.BeforePost = [](zef::TzefDataSet &ADS) {
    for (const char *f : {"OSSZEG_KONYVEL", "OSSZEG_BASE"})
      if (ADS.FieldByName(QString::fromLatin1(f)).IsNull())
        ADS.FieldByName(QString::fromLatin1(f)).SetAsCurrency(zef::Currency());
  };
}

// Lookup lists open first and masters before their details, so a detail finds the row it follows.
// uds_AFABONTAS is not opened here: its parameters come from a line, and OpenAfabontas opens it
// when they are known.
void Tdm_KONYVELES::Open()
{
  FStatus->Open();
  FVtsz->Open();
  FAfakulcs->Open();
  FUzletievek->Open();
  FKonyvelesek->Open();
  FKTCsoportok->Open();
  FTetelek->Open();
  FPBankszamlak->Open();
  FPartnerInfo->Open();
}

bool Tdm_KONYVELES::OnlyActive() const { return FKonyvelesek->Conditions().GetActive(QStringLiteral("ONLYACTIVE")); }

void Tdm_KONYVELES::SetOnlyActive(bool AValue)
{
  FKonyvelesek->Conditions().SetActive(QStringLiteral("ONLYACTIVE"), AValue);
}

// Switches on the named filter, whatever its letter case, and the other date filters off. A name
// that is not in the list, an empty one for instance, switches all of them off and so lifts the
// limit on dates within the year.
void Tdm_KONYVELES::FilterDays(const QString &AName)
{
  zef::TzefQueryConditions &c = FKonyvelesek->Conditions();
  c.BeginUpdate();
  for (const QString &n : DateFilterNames())
    c.SetActive(n, n.compare(AName, Qt::CaseInsensitive) == 0);
  c.EndUpdate();
}

// Returns the name of the first exact, case-sensitive match. The list's cursor is moved and not
// put back: it stays on the match or at the end. A closed list or an unknown code gives an empty
// text.
QString Tdm_KONYVELES::GetVTSZMegnevezes(const QString &AAzonosito) const
{
  zef::TzefDataSet &v = *FVtsz;
  if (!v.Active())
    return QString();
  for (v.First(); !v.Eof(); v.Next())
    if (v.FieldByName(QStringLiteral("AZONOSITO")).AsString() == AAzonosito)
      return v.FieldByName(QStringLiteral("MEGNEVEZES_HU")).AsString();
  return QString();
}

QString Tdm_KONYVELES::GetFSZJellegDisplayText(const Variant &AJelleg)
{
  return isNull(AJelleg) ? QString() : TFszJelleg::GetDisplayText(AJelleg.AsInteger());
}

int Tdm_KONYVELES::GetFSZJellegIDPartial(const QString &ASearchString)
{
  return TFszJelleg::GetIDFromText(ASearchString, true);
}

bool Tdm_KONYVELES::ValidateBrowseActions() const
{
  const zef::TzefDataSet &k = *FKonyvelesek;
  return k.Active() && !k.IsEmpty() && k.FieldByName(QStringLiteral("TOROLT")).AsInteger() != 1;
}

// The lock test runs in the list's BeforeEdit, which ends a refused edit with EAbort. That
// exception is expected here and swallowed; the answer is read from FLocked and the state, so an
// edit aborted for another reason also gives false. Other exceptions pass through to the caller.
bool Tdm_KONYVELES::EditKonyveles()
{
  try {
    FKonyvelesek->Edit();
  } catch (const zef::EAbort &) {
  }
  return !FLocked && FKonyvelesek->State() == zef::TDataSetState::dsEdit;
}

// Gathers a snapshot of the current entry, group and lines for the rule object, so it has to be
// asked for again after a change. Without a journal NaploTipus is -1, and missing booking and base
// currencies count as 1. A missing settlement currency stays null because that is a state of its
// own.
TKonyvelesRules Tdm_KONYVELES::Rules() const
{
  TKonyvelesState s;
  s.Elorogzites = FClass == TKonyvelesClass::kcElorogzites;
  s.Locked = FLocked || FBl->IsLocked();
  const zef::TzefDataSet &k = *FKonyvelesek;
  // A new entry counts as a row while it is inserted, also into an empty list.
  if (k.Active() && (!k.IsEmpty() || k.State() == zef::TDataSetState::dsInsert)) {
    s.Deleted = k.FieldByName(QStringLiteral("TOROLT")).AsInteger() == 1;
    s.HasSerial = !k.FieldByName(QStringLiteral("NAPLOSORSZAM")).IsNull();
    const Variant tipus = k.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).Value();
    s.NaploTipus = isNull(tipus) ? -1 : tipus.AsInteger();
  }
  const zef::TzefDataSet &g = *FKTCsoportok;
  s.HasGroup = g.Active() && (!g.IsEmpty() || g.State() == zef::TDataSetState::dsInsert);
  if (s.HasGroup) {
    s.FszJelleg = g.FieldByName(QStringLiteral("FSZJELLEG")).Value();
    s.AfaTipus = g.FieldByName(QStringLiteral("AFATIPUS")).Value();
    s.FizmodID = g.FieldByName(QStringLiteral("FIZETESIMOD_ID")).Value();
    s.KonyvelPenznemID = g.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).IsNull()
                             ? 1
                             : g.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).AsInteger();
    s.BasePenznemID = g.FieldByName(QStringLiteral("BASEPENZNEM_ID")).IsNull()
                          ? 1
                          : g.FieldByName(QStringLiteral("BASEPENZNEM_ID")).AsInteger();
    s.KiegyPenznemID = g.FieldByName(QStringLiteral("KIEGYPENZNEM_ID")).Value();
    const zef::TzefField &kot = g.FieldByName(QStringLiteral("KOTESSZAM"));
    s.HasKotesszam = !kot.IsNull() && !kot.AsString().trimmed().isEmpty();
  }
  s.HasLines = FTetelek->Active() && !FTetelek->IsEmpty();
  return TKonyvelesRules(s);
}

// Lets the business object make the copy in the open transaction and then brings the list to it.
// False means there is no copy: either it was not made, or the list could not find it and it was
// rolled back. On success the copy is still uncommitted.
bool Tdm_KONYVELES::CopyKonyveles(int ID)
{
  const int newId = FBl->CopyKonyveles(ID);
  if (newId < 0)
    return false;
  zef::TzefSQLParam *copy = FParams->Parameters().GetitemByname(QStringLiteral("COPY_KONYVELES_ID"));
  // Must be set before the list is read, or a copy belonging to another year would be missing from
  // the result.
  copy->SetValue(Variant(newId));
  zef::TzefDataSet &k = *FKonyvelesek;
  if (!k.Active())
    k.Open();
  else
    k.Refresh();
  // An active condition, a date filter for example, can hide the copy. It is then taken back with
  // the whole transaction, so no unseen entry is left behind.
  if (k.Locate(QStringLiteral("KONYVELES_ID"), Variant(newId)))
    return true;
  FController->RollbackTransaction(FBl->tr_KONYVELES(), false);
  if (FBl->OnKonyvelesError)
    FBl->OnKonyvelesError(*FBl, QStringLiteral("A másolás sikertelen!"));
  copy->SetValue(k.IsEmpty() ? Variant::Null() : k.FieldByName(QStringLiteral("KONYVELES_ID")).Value());
  return false;
}

// Runs one rule of the group editor. The rule gets a copy of the group's fields plus functions for
// the lookups it may need, works on that copy, and afterwards the differences are written back to
// the entry and the group. The rows are not posted here, which is left to the caller. Without a
// group row nothing happens and ARule is not called.
void Tdm_KONYVELES::KTCsoportChange(const std::function<void(TKTCsoportSzabalyok &)> &ARule)
{
  zef::TzefDataSet &k = *FKonyvelesek;
  zef::TzefDataSet &g = *FKTCsoportok;
  if (!g.Active() || (g.IsEmpty() && g.State() != zef::TDataSetState::dsInsert))
    return;
  Tbl_KONYVELES &bl = *FBl;
  TKTCsoportSzabalyok s;
  for (int i = 0; i < g.FieldCount(); ++i)
    s.Csoport.insert(g.Fields(i).FieldName(), g.Fields(i).Value());
  s.Required = RequiredFields;
  // Loads the journal's type and currency with its id. It serves twice: for the entry's present
  // journal before the rule runs, and as SetNaplo, so that a rule choosing another journal works
  // on with that journal's data. A missing or unknown journal gives type -1 and no currency.
  const auto readNaplo = [&](const Variant &ANaplo) {
    s.NaploID = ANaplo;
    s.NaploTipus = -1;
    s.NaploPenznemID = Variant::Null();
    if (isNull(ANaplo))
      return;
    zef::TzefDataSetPtr n = FController->ExecSQLResult(
        QStringLiteral("select NAPLOTIPUS_ID, PENZNEM_ID from NAPLOK where NAPLO_ID = :ID"), {QStringLiteral("ID")}, {ANaplo},
        FBl->tr_KONYVELES());
    n->First();
    if (!n->IsEmpty()) {
      s.NaploTipus = n->Fields(0).AsInteger();
      s.NaploPenznemID = n->Fields(1).Value();
    }
  };
  if (!FController->IsTransactionActive(FBl->tr_KONYVELES()))
    FController->StartTransaction(FBl->tr_KONYVELES());
  readNaplo(k.Active() && (!k.IsEmpty() || k.State() == zef::TDataSetState::dsInsert)
                ? k.FieldByName(QStringLiteral("NAPLO_ID")).Value()
                : Variant::Null());
  s.SetNaplo = readNaplo;
  s.Bizonylatszam = k.FieldByName(QStringLiteral("BIZONYLATSZAM")).Value();
  s.AfaKoros = Ceg.AfaKoros;
  s.CegPenzforgalmi = Ceg.Penzforgalmi;
  s.BaseCurrencyID = bl.BaseCurrencyID();
  s.TelephelyID = Ceg.TelephelyID;
  s.Inserting = g.State() == zef::TDataSetState::dsInsert;
  s.LastNaploID = bl.LastNaploID();
  s.PrewValue_Bizonylatszam = bl.PrewValue_Bizonylatszam();
  s.SelectedPartner_FizmodID = bl.SelectedPartner_FizmodID;
  s.DisabledPenzForgalmi = bl.DisabledCalcuatePenzForgalmi;
  const Variant konyveles = k.FieldByName(QStringLiteral("KONYVELES_ID")).Value();
  const Variant ev = k.FieldByName(QStringLiteral("UZLETIEV_ID")).Value();
  // NaploID and NaploTipus are read when the rule asks, so a journal the rule has just set already
  // counts; entry and year were taken before the rule.
  s.DefaultDatum = [&] {
    return bl.GetDefaultDatum(ev, s.NaploID, s.NaploTipus, konyveles, FTetelek->Active() && !FTetelek->IsEmpty(),
                              Ceg.KonyvelesDatuma);
  };
  s.FizhatNapok = [this](int AID) -> std::optional<int> {
    zef::TzefDataSetPtr f = FController->ExecSQLResult(
        QStringLiteral("select FIZHAT from FIZETESIMODOK where FIZETESIMOD_ID = :ID"), {QStringLiteral("ID")}, {Variant(AID)},
        FBl->tr_KONYVELES());
    f->First();
    if (f->IsEmpty())
      return std::nullopt;
    return f->Fields(0).AsInteger();
  };
  s.PartnerInfo = [this](int AID) -> std::optional<TPartnerInfo> {
    zef::TzefDataSetPtr p = FController->ExecSQLResult(
        QStringLiteral("select PENZFORGALMI, ADOZASIFORMA_ID, FIZETESIMOD_ID from PARTNEREK where PARTNER_ID = :ID"),
        {QStringLiteral("ID")}, {Variant(AID)}, FBl->tr_KONYVELES());
    p->First();
    if (p->IsEmpty())
      return std::nullopt;
    return TPartnerInfo{p->Fields(0).Value(), p->Fields(1).Value(), p->Fields(2).Value()};
  };
  s.KiegyPenznem = [&bl](const QString &AKot, int APartner, int AFsz) {
    return bl.GetPenznemIDBySzamlaszam(AKot, Variant(APartner), Variant(AFsz));
  };
  s.CheckSzamlaszamExists = [&] {
    bl.CheckSzamlaszamExists(isNull(konyveles) ? 0 : konyveles.AsInteger(), s.Bizonylatszam, s.Get(QStringLiteral("PARTNER_ID")),
                             s.Get(QStringLiteral("FSZJELLEG")), s.Get(QStringLiteral("AFATIPUS")));
  };
  // The decimals depend on the group's nature as well as on the currency, so they have to be
  // worked out again when either changes. Currency 1 stands for HUF; a currency for which the
  // procedure returns no row gets 0 decimals.
  s.UpdateKerekitesek = [&] {
    // The ledger decimals of the group's currencies for its nature.
    const auto tizedes = [&](const Variant &APenznem) {
      zef::TzefDataSetPtr d = FController->ExecSQLResult(
          QStringLiteral("select FOKONYVTIZEDES from SP_DEVIZANEM_FOKONYVTIZEDES(:C, :P, :F)"),
          {QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("F")},
          {k.FieldByName(QStringLiteral("CEG_ID")).Value(), APenznem, Variant(int16_t(s.Int(QStringLiteral("FSZJELLEG"))))},
          FBl->tr_KONYVELES());
      d->First();
      return d->IsEmpty() ? Variant(int16_t(0)) : d->Fields(0).Value();
    };
    s.Set(QStringLiteral("KEREKITES_KONYVEL"), tizedes(s.Get(QStringLiteral("KONYVELPENZNEM_ID"))));
    s.Set(QStringLiteral("KEREKITES_BASE"), tizedes(Variant(bl.BaseCurrencyID())));
    s.Set(QStringLiteral("KEREKITES_HUF"), tizedes(Variant(1)));
  };
  // Works on the stored lines and leaves the transaction open, so rolling back the entry undoes
  // it. The lines already loaded are not read again here.
  s.ClearAfakulcsAndBontas = [&] {
    FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\clearafakulcsandbontas")),
                         {QStringLiteral("KONYVELESTETELCSOPORT_ID")}, {s.Get(QStringLiteral("KONYVELESTETELCSOPORT_ID"))},
                         FBl->tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
  };
  // Controls are not refreshed while the rule and the write-back are under way. If the rule
  // throws, the counter is lowered without a notification and the loaded rows stay as they were,
  // because nothing has been written back yet.
  bl.DisableEditUIChange();
  try {
    ARule(s);
  } catch (...) {
    bl.EnableEditUIChange(false);
    throw;
  }
  // Back into the rows: the entry's journal, the group's changed fields, the memory.
  if (!sameText(s.NaploID, k.FieldByName(QStringLiteral("NAPLO_ID")).Value())) {
    if (k.State() != zef::TDataSetState::dsEdit && k.State() != zef::TDataSetState::dsInsert)
      k.Edit();
    k.FieldByName(QStringLiteral("NAPLO_ID")).SetValue(s.NaploID);
  }
  bool edit = false;
  // Copies back the fields whose value differs. The group goes into edit mode at the first
  // difference, so a rule that changed nothing leaves the row untouched. Keys that are no fields
  // of the data set are skipped.
  for (auto it = s.Csoport.cbegin(); it != s.Csoport.cend(); ++it) {
    zef::TzefField *f = g.FindField(it.key());
    if (!f || sameText(f->Value(), it.value()))
      continue;
    if (!edit && g.State() != zef::TDataSetState::dsEdit && g.State() != zef::TDataSetState::dsInsert)
      g.Edit();
    edit = true;
    f->SetValue(it.value());
  }
  RequiredFields = s.Required;
  bl.SetLastNaploID(s.LastNaploID);
  bl.SetPrewValue_Bizonylatszam(s.PrewValue_Bizonylatszam);
  bl.SelectedPartner_FizmodID = s.SelectedPartner_FizmodID;
  bl.DisabledCalcuatePenzForgalmi = s.DisabledPenzForgalmi;
  bl.EnableEditUIChange(true);
}

// Puts the partner's remembered payment method back into the group being edited. True says the
// field was changed. With 3 remembered and 3 as the partner's own method, a field holding 2
// becomes 3; a field already holding 3, or a partner whose own method is 1, gives false and
// changes nothing.
bool Tdm_KONYVELES::KeepSelectedPartnerFizmod()
{
  zef::TzefDataSet &g = *FKTCsoportok;
  const Variant kept = FBl->SelectedPartner_FizmodID;
  if (isNull(kept) || !g.Active() ||
      (g.State() != zef::TDataSetState::dsEdit && g.State() != zef::TDataSetState::dsInsert))
    return false;
  // Only the method of this group's own partner is kept (not one of another group or entry).
  const zef::TzefField *own = g.FindField(QStringLiteral("PARTNER_FIZETESIMOD_ID"));
  zef::TzefField &f = g.FieldByName(QStringLiteral("FIZETESIMOD_ID"));
  if (!own || !sameText(own->Value(), kept) || sameText(f.Value(), kept))
    return false;
  f.SetValue(kept);
  return true;
}

// Starts the first group of a new entry and fills in its defaults; the entry row itself is not
// made here and must already be there. The empty set has to exist before the defaults run, because
// KTCsoportChange passes it to the rule. The outer counter holds back the notification at the end
// of KTCsoportChange, so the controls are refreshed once.
void Tdm_KONYVELES::NewKonyveles()
{
  Tbl_KONYVELES &bl = *FBl;
  bl.DisableEditUIChange();
  bl.DisabledCalcuatePenzForgalmi = QSet<int>();
  FKTCsoportok->Append();
  KTCsoportChange([](TKTCsoportSzabalyok &S) { S.DefaultDataKTCSoport(); });
  bl.EnableEditUIChange(true);
}

// Adds an empty line to the economic-event group of the current line, so at least one line must
// exist. A line being typed is posted first. The new one has no template line behind it, hence the
// null GAZDASAGIESEMENYTETEL_ID, and its settlement amount is null when Sor gives none.
bool Tdm_KONYVELES::AddDetail()
{
  zef::TzefDataSet &t = *FTetelek;
  if (!t.Active() || t.IsEmpty())
    return false;
  const Variant ge = t.FieldByName(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")).Value();
  if (t.State() == zef::TDataSetState::dsEdit || t.State() == zef::TDataSetState::dsInsert)
    t.Post();
  const TDevizaKor kor = FBl->GazdEsemKeszito().DevizaKor(ge.AsInteger());
  const TSorOsszeg o = TKonyvelesOsszeg::Sor(kor, zef::Currency());
  t.Append();
  t.FieldByName(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")).SetValue(ge);
  t.FieldByName(QStringLiteral("GAZDASAGIESEMENYTETEL_ID")).SetValue(Variant::Null());
  t.FieldByName(QStringLiteral("OSSZEG_KONYVEL")).SetAsCurrency(o.Konyvel);
  t.FieldByName(QStringLiteral("OSSZEG_BASE")).SetAsCurrency(o.Base);
  t.FieldByName(QStringLiteral("OSSZEG_KIEGY")).SetValue(o.Kiegy ? Variant(*o.Kiegy) : Variant::Null());
  t.Post();
  return true;
}

// Deletes the given lines after asking the window; without a handler the answer is no. Group and
// entry are posted before, so their typed values are in the database when the lines are read
// again. The entry is left in edit mode whether or not lines remain, so editing can go on.
bool Tdm_KONYVELES::DeleteDetail(const QList<int> &AKonyvelesTetelIDs)
{
  if (!OnCanDeleteDetail || !OnCanDeleteDetail())
    return false;
  Tbl_KONYVELES &bl = *FBl;
  bl.DisableEditUIChange();
  zef::TzefDataSet &g = *FKTCsoportok;
  zef::TzefDataSet &k = *FKonyvelesek;
  if (g.State() == zef::TDataSetState::dsEdit || g.State() == zef::TDataSetState::dsInsert)
    g.Post();
  if (k.State() == zef::TDataSetState::dsEdit || k.State() == zef::TDataSetState::dsInsert)
    k.Post();
  for (const int id : AKonyvelesTetelIDs)
    FController->ExecSQL(QStringLiteral("delete from KONYVELESTETELEK where KONYVELESTETEL_ID = :ID"), {QStringLiteral("ID")},
                         {Variant(id)}, FBl->tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
  FTetelek->Refresh();
  if (FTetelek->IsEmpty()) {
    // With the last line gone the entry's name and the group's KOTESSZAM are emptied. MakeGazdEsem
    // fills the name just when it is empty, so the next event chosen can name the entry anew.
    k.Edit();
    k.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant::Null());
    if (!g.IsEmpty()) {
      g.Edit();
      g.FieldByName(QStringLiteral("KOTESSZAM")).SetValue(Variant::Null());
      g.Post();
    }
  } else {
    k.Edit();
  }
  bl.EnableEditUIChange(true);
  return true;
}

// Fills a new entry's header. It must run before the group's defaults, because it sets the book
// currency that KTCsoportChange passes on to them. The year is the one used last, or the current
// year when none is remembered.
void Tdm_KONYVELES::DefaultDataKonyveles()
{
  zef::TzefDataSet &k = *FKonyvelesek;
  Tbl_KONYVELES &bl = *FBl;
  if (k.State() != zef::TDataSetState::dsEdit && k.State() != zef::TDataSetState::dsInsert)
    k.Edit();
  k.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(bl.CegID));
  k.FieldByName(QStringLiteral("ELOROGZITES")).SetAsInteger(FClass == TKonyvelesClass::kcElorogzites ? 1 : 0);
  k.FieldByName(QStringLiteral("KONYVELESDATUMA")).SetValue(Variant(zef::TDateTime::FromQDate(QDate::currentDate())));
  k.FieldByName(QStringLiteral("TOROLT")).SetAsInteger(0);
  Variant ev = bl.LastUzletiEvID();
  if (isNull(ev)) {
    ev = FParams->GetitemByname(QStringLiteral("CURRENT_UZLETIEV_ID"))
             ? FParams->GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID"))
             : Variant::Null();
  }
  k.FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(ev);
  // The remembered journal is tied to the year it was used in. When a year is remembered, ev is
  // that year and the journal is kept; when none is, ev came from the parameters and the journal
  // is forgotten.
  if (!sameText(bl.LastUzletiEvID(), ev) || isNull(bl.LastUzletiEvID()))
    bl.SetLastNaploID(Variant::Null());
  if (!isNull(ev))
    bl.SetBaseCurrency(ev.AsInteger());
}

// Maps a currency kind to the names of its currency, decimals and rate fields. An empty name says
// the kind has no such field: HUF has decimals alone and kdtARFOLYAM has nothing. Callers depend
// on this, as CurrencyChange leaves on an empty currency name and CurrencyRateChangeWithData on an
// empty rate name.
void Tdm_KONYVELES::GetPenznemFieldNames(TKonyvelDevType AKind, QString &APenznem, QString &AKerekites,
                                         QString &AArfolyam)
{
  APenznem.clear();
  AKerekites.clear();
  AArfolyam.clear();
  switch (AKind) {
  case TKonyvelDevType::kdtARFOLYAM:
    break;
  case TKonyvelDevType::kdtHUF:
    AKerekites = QStringLiteral("KEREKITES_HUF");
    break;
  case TKonyvelDevType::kdtBASE:
    APenznem = QStringLiteral("BASEPENZNEM_ID");
    AKerekites = QStringLiteral("KEREKITES_BASE");
    AArfolyam = QStringLiteral("ARFOLYAM_BASE");
    break;
  case TKonyvelDevType::kdtKONYVELES:
    APenznem = QStringLiteral("KONYVELPENZNEM_ID");
    AKerekites = QStringLiteral("KEREKITES_KONYVEL");
    AArfolyam = QStringLiteral("ARFOLYAM_KONYVEL");
    break;
  case TKonyvelDevType::kdtKIEGYENLITES:
    APenznem = QStringLiteral("KIEGYPENZNEM_ID");
    AKerekites = QStringLiteral("KEREKITES_KIEGY");
    AArfolyam = QStringLiteral("ARFOLYAM_KIEGY");
    break;
  }
}

// Builds the calculation's input from the columns joined to the current line. Those are as fresh
// as the last read of the lines, so after a rate or currency is changed by SQL the lines must be
// refreshed before this is called. A missing settlement currency stays unset, which means no
// settlement amount, while the other missing currencies count as 1.
TDevizaKor Tdm_KONYVELES::LineKor() const
{
  zef::TzefDataSet &t = *FTetelek;
  const auto i = [&t](const char *AName, int ADefault) {
    const Variant v = t.FieldByName(QString::fromLatin1(AName)).Value();
    return isNull(v) ? ADefault : v.AsInteger();
  };
  const auto r = [&t](const char *AName) { return TRate::FromVariant(t.FieldByName(QString::fromLatin1(AName)).Value()); };
  TDevizaKor kor;
  kor.KonyvelPenznemID = i("KONYVELPENZNEM_ID", 1);
  kor.BasePenznemID = i("BASEPENZNEM_ID", 1);
  if (!t.FieldByName(QStringLiteral("KIEGYPENZNEM_ID")).IsNull())
    kor.KiegyPenznemID = i("KIEGYPENZNEM_ID", 1);
  kor.KerekitesKonyvel = i("KEREKITES_KONYVEL", 0);
  kor.KerekitesBase = i("KEREKITES_BASE", 0);
  kor.KerekitesHuf = i("KEREKITES_HUF", 0);
  if (!t.FieldByName(QStringLiteral("KEREKITES_KIEGY")).IsNull())
    kor.KerekitesKiegy = i("KEREKITES_KIEGY", 0);
  kor.ArfolyamKonyvel = r("ARFOLYAM_KONYVEL");
  kor.ArfolyamBase = r("ARFOLYAM_BASE");
  kor.ArfolyamKiegy = r("ARFOLYAM_KIEGY");
  return kor;
}

// Works out the current line's other amounts from its booking amount, an empty one counting as 0,
// and posts the line. kdtBASE renews the base amount, kdtKIEGYENLITES the settlement amount,
// kdtKONYVELES both. Without a settlement currency that amount is cleared for all kinds, so no old
// value remains.
void Tdm_KONYVELES::CurrencyValueChange(TKonyvelDevType AKind)
{
  zef::TzefDataSet &t = *FTetelek;
  if (!t.Active() || (t.IsEmpty() && t.State() != zef::TDataSetState::dsInsert))
    return;
  const TDevizaKor kor = LineKor();
  if (t.State() != zef::TDataSetState::dsEdit && t.State() != zef::TDataSetState::dsInsert)
    t.Edit();
  const Variant konyvel = t.FieldByName(QStringLiteral("OSSZEG_KONYVEL")).Value();
  const zef::Currency k = isNull(konyvel) ? zef::Currency() : konyvel.AsCurrency();
  if (AKind == TKonyvelDevType::kdtBASE || AKind == TKonyvelDevType::kdtKONYVELES)
    t.FieldByName(QStringLiteral("OSSZEG_BASE")).SetAsCurrency(TKonyvelesOsszeg::BaseOsszeg(kor, k));
  zef::TzefField &kiegy = t.FieldByName(QStringLiteral("OSSZEG_KIEGY"));
  if (!kor.KiegyPenznemID)
    kiegy.SetValue(Variant::Null());
  else if (AKind == TKonyvelDevType::kdtKONYVELES || AKind == TKonyvelDevType::kdtKIEGYENLITES)
    kiegy.SetAsCurrency(*TKonyvelesOsszeg::KiegyOsszeg(kor, k));
  t.Post();
}

// Carries a changed group currency through to the lines. The new decimals go into the group, the
// group is posted, the rate is written to its economic-event groups, the lines are read again, and
// then the lines concerned are recalculated. The order matters: LineKor takes decimals and rates
// from the rows last read, so a calculation before the refresh would use the old ones.
void Tdm_KONYVELES::CurrencyChange(TKonyvelDevType AKind)
{
  QString penznemField, kerekitesField, arfolyamField;
  GetPenznemFieldNames(AKind, penznemField, kerekitesField, arfolyamField);
  zef::TzefDataSet &g = *FKTCsoportok;
  if (penznemField.isEmpty() || !g.Active() || (g.IsEmpty() && g.State() != zef::TDataSetState::dsInsert))
    return;
  Tbl_KONYVELES &bl = *FBl;
  const bool inserting = g.State() == zef::TDataSetState::dsInsert;
  const Variant c = g.FieldByName(penznemField).Value();
  Variant tizedes = Variant::Null();
  if (!isNull(c)) {
    zef::TzefDataSetPtr d = FController->ExecSQLResult(
        QStringLiteral("select FOKONYVTIZEDES from SP_DEVIZANEM_FOKONYVTIZEDES(:C, :P, :F)"),
        {QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("F")},
        {Variant(bl.CegID), c, Variant(int16_t(isNull(g.FieldByName(QStringLiteral("FSZJELLEG")).Value())
                                                    ? 0
                                                    : g.FieldByName(QStringLiteral("FSZJELLEG")).AsInteger()))},
        bl.tr_KONYVELES());
    d->First();
    if (!d->IsEmpty())
      tizedes = d->Fields(0).Value();
  }
  if (g.State() != zef::TDataSetState::dsEdit && !inserting)
    g.Edit();
  // Decimals that could not be found become 0, but stay null for the settlement kind, where null
  // goes with having no settlement currency.
  g.FieldByName(kerekitesField).SetValue(isNull(tizedes) && AKind != TKonyvelDevType::kdtKIEGYENLITES ? Variant(int16_t(0))
                                                                                                     : tizedes);
  // A group still being inserted has no stored row, so there are no event groups to write a rate
  // to; the windows are told the new mask and the row stays unposted.
  if (inserting) {
    NotifyCurrencyMask(AKind);
    return;
  }
  g.Post();
  Variant rate = Variant::Null();
  zef::TzefDataSet &t = *FTetelek;
  if (!isNull(c) && c.AsInteger() != 1) {
    if (t.Active() && !t.IsEmpty() && !t.FieldByName(arfolyamField).IsNull())
      rate = t.FieldByName(arfolyamField).Value();
    else {
      const Variant kelte = g.FieldByName(QStringLiteral("SZ_KELTE")).Value();
      const std::optional<TRate> r =
          bl.GazdEsemKeszito().Arfolyam(c.AsInteger(), isNull(kelte) ? zef::TDateTime() : kelte.AsDateTime());
      if (r)
        rate = r->ToVariant();
    }
  }
  // The field name comes from the fixed table of kinds, never from input.
  FController->ExecSQL(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set %1 = :ARFOLYAM where KONYVELESTETELCSOPORT_ID = "
                                      ":KONYVELESTETELCSOPORT_ID").arg(arfolyamField),
                       {QStringLiteral("ARFOLYAM"), QStringLiteral("KONYVELESTETELCSOPORT_ID")},
                       {rate, g.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value()}, bl.tr_KONYVELES(),
                       zef::TzefTransactionEnd::deNone);
  if (t.Active()) {
    // Both ids are noted before the refresh and the walk move the cursor: the event group narrows
    // the work in bank journals, the line is where the cursor is put back.
    const Variant current = t.IsEmpty() ? Variant::Null() : t.FieldByName(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")).Value();
    const Variant line = t.IsEmpty() ? Variant::Null() : t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
    t.Refresh();
    const bool bank = (!FKonyvelesek->IsEmpty() || FKonyvelesek->State() == zef::TDataSetState::dsInsert) &&
                      !FKonyvelesek->FieldByName(QStringLiteral("NAPLOTIPUS_ID")).IsNull() &&
                      FKonyvelesek->FieldByName(QStringLiteral("NAPLOTIPUS_ID")).AsInteger() == 5;
    const Variant cs = g.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value();
    for (t.First(); !t.Eof(); t.Next()) {
      if (!sameText(t.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value(), cs))
        continue;
      // In a bank journal the recalculation covers the event group the cursor stood on, not the
      // whole item group.
      if (bank && !sameText(t.FieldByName(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")).Value(), current))
        continue;
      CurrencyValueChange(AKind);
    }
    if (!isNull(line))
      t.Locate(QStringLiteral("KONYVELESTETEL_ID"), line);
  }
  NotifyCurrencyMask(AKind);
}

// Takes the rate typed on the current line over to its economic-event group and recalculates that
// group's lines. The rate is read before the line is posted, because the post fetches the row
// again and would bring back the stored rate.
void Tdm_KONYVELES::CurrencyRateChangeWithData(TKonyvelDevType AKind)
{
  QString penznemField, kerekitesField, arfolyamField;
  GetPenznemFieldNames(AKind, penznemField, kerekitesField, arfolyamField);
  zef::TzefDataSet &t = *FTetelek;
  if (arfolyamField.isEmpty() || !t.Active() || t.IsEmpty())
    return;
  const Variant rate = t.FieldByName(arfolyamField).Value();
  QStringList fields{arfolyamField};
  const TDevizaKor kor = LineKor();
  // Fields with the same currency as the booking take the same rate. With booking currency 2, base
  // 1 and settlement 2, the typed booking rate is also written to ARFOLYAM_KIEGY, while
  // ARFOLYAM_BASE stays as it is.
  if (AKind == TKonyvelDevType::kdtKONYVELES) {
    if (kor.BasePenznemID == kor.KonyvelPenznemID)
      fields << QStringLiteral("ARFOLYAM_BASE");
    if (kor.KiegyPenznemID && *kor.KiegyPenznemID == kor.KonyvelPenznemID)
      fields << QStringLiteral("ARFOLYAM_KIEGY");
  }
  const Variant ge = t.FieldByName(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")).Value();
  const Variant line = t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
  if (t.State() == zef::TDataSetState::dsEdit || t.State() == zef::TDataSetState::dsInsert)
    t.Post();
  // Turns each name into an assignment from the same parameter, for example "ARFOLYAM_KONYVEL =
  // :ARFOLYAM, ARFOLYAM_KIEGY = :ARFOLYAM", so one value fills them all.
  for (QString &f : fields)
    f += QStringLiteral(" = :ARFOLYAM");
  FController->ExecSQL(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set %1 where KTETELGAZDESEMCSOPORT_ID = "
                                      ":KTETELGAZDESEMCSOPORT_ID").arg(fields.join(QStringLiteral(", "))),
                       {QStringLiteral("ARFOLYAM"), QStringLiteral("KTETELGAZDESEMCSOPORT_ID")}, {rate, ge},
                       FBl->tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
  t.Refresh();
  // Every line of the event group gets its other amounts again.
  for (t.First(); !t.Eof(); t.Next())
    if (sameText(t.FieldByName(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")).Value(), ge))
      CurrencyValueChange(AKind);
  t.Locate(QStringLiteral("KONYVELESTETEL_ID"), line);
}

// Spreads the current line's settlement rate over all economic-event groups of its item group and
// reads the lines again to show it. No amount is recalculated here, unlike in
// CurrencyRateChangeWithData, which also keeps to one event group.
void Tdm_KONYVELES::KiegyArfolyamChange()
{
  zef::TzefDataSet &t = *FTetelek;
  if (!t.Active() || t.IsEmpty())
    return;
  const Variant line = t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
  FController->ExecSQL(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set ARFOLYAM_KIEGY = :ARFOLYAM where "
                                      "KONYVELESTETELCSOPORT_ID = :KONYVELESTETELCSOPORT_ID"),
                       {QStringLiteral("ARFOLYAM"), QStringLiteral("KONYVELESTETELCSOPORT_ID")},
                       {t.FieldByName(QStringLiteral("ARFOLYAM_KIEGY")).Value(),
                        t.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value()},
                       FBl->tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
  t.Refresh();
  t.Locate(QStringLiteral("KONYVELESTETEL_ID"), line);
}

// Adds up net, VAT and gross over the lines, in the base or the booking currency. Zeros come back
// while a line is being typed, since the walk would disturb it, and also for a group without a
// nature, for nature 3 and for VAT type 20, which the entry list labels as settlement. The cursor
// returns to its line afterwards.
Tdm_KONYVELES::TSumOsszegek Tdm_KONYVELES::CalcSumOsszeg(bool ABase)
{
  TSumOsszegek sum;
  zef::TzefDataSet &g = *FKTCsoportok;
  zef::TzefDataSet &t = *FTetelek;
  if (!g.Active() || g.IsEmpty() || !t.Active() || t.State() != zef::TDataSetState::dsBrowse)
    return sum;
  const Variant f = g.FieldByName(QStringLiteral("FSZJELLEG")).Value();
  const Variant a = g.FieldByName(QStringLiteral("AFATIPUS")).Value();
  if (isNull(f) || f.AsInteger() == 3 || (!isNull(a) && a.AsInteger() == 20))
    return sum;
  const int fsz = f.AsInteger();
  const int ev = FKonyvelesek->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
  const Variant cs = g.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value();
  const Variant line = t.IsEmpty() ? Variant::Null() : t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
  for (t.First(); !t.Eof(); t.Next()) {
    const zef::Currency osszeg = t.FieldByName(ABase ? QStringLiteral("OSSZEG_BASE") : QStringLiteral("OSSZEG_KONYVEL"))
                                     .AsCurrency();
    const bool sajat = sameText(t.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value(), cs);
    const zef::Currency huf = TKonyvelesOsszeg::HufOsszeg(LineKor(), t.FieldByName(QStringLiteral("OSSZEG_KONYVEL")).AsCurrency());
    // A line can hold a debit and a credit account, and each is weighed on its own with side 1 or
    // -1. SumElojel returns the factor: -1 takes a line of 100 off the total its account belongs
    // to, 0 leaves the total alone.
    for (const auto &[field, oldal] : {std::pair{"T_FKVSZ", 1}, std::pair{"K_FKVSZ", -1}}) {
      const QString fkvsz = t.FieldByName(QString::fromLatin1(field)).AsString().trimmed();
      if (fkvsz.isEmpty())
        continue;
      const auto [tipus, afatipus] = FBl->GazdEsemKeszito().SzamlaTipus(ev, fkvsz);
      const int sign = TKonyvelesOsszeg::SumElojel(tipus, afatipus, oldal, fsz);
      if (sign == 0 && (tipus == 0 && afatipus == 0))
        continue;
      zef::Currency *total = nullptr, *hufTotal = nullptr;
      switch (TKonyvelesOsszeg::SumOsztaly(tipus, afatipus)) {
      case TSumOsztaly::soNetto: total = &sum.Netto; hufTotal = &sum.NettoHUF; break;
      case TSumOsztaly::soAfa: total = &sum.AFA; hufTotal = &sum.AFAHUF; break;
      case TSumOsztaly::soBrutto: total = &sum.Brutto; hufTotal = &sum.BruttoHUF; break;
      }
      *total += zef::Currency(sign) * osszeg;
      // The HUF totals take in the current group alone, while the totals above run over the lines
      // of the whole entry.
      if (sajat)
        *hufTotal += zef::Currency(sign) * huf;
    }
  }
  if (!isNull(line))
    t.Locate(QStringLiteral("KONYVELESTETEL_ID"), line);
  return sum;
}

// Adds an economic event that the user names by hand, without a template. A missing handler or a
// cancelled dialog returns false before anything has been changed. The builder is given the
// group's id alone, so entry and group must both be posted before it is called; the lines it makes
// are then read and the last one becomes current.
bool Tdm_KONYVELES::MakeGazdEsemKezi()
{
  Tbl_KONYVELES &bl = *FBl;
  QString name;
  if (!bl.OnGetGazdEsemMegnev || !bl.OnGetGazdEsemMegnev(bl, name))
    return false;
  zef::TzefDataSet &g = *FKTCsoportok;
  zef::TzefDataSet &k = *FKonyvelesek;
  bl.DisableEditUIChange();
  try {
    if (k.State() == zef::TDataSetState::dsInsert) {
      k.Post();
      k.Edit();
    }
    // A bank entry books every further event in an item group of its own, in the
    // currency of the group before.
    const bool bank = !k.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).IsNull() &&
                      k.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).AsInteger() == 5;
    bool hasLines = false;
    if (bank && !g.IsEmpty() && FTetelek->Active()) {
      const Variant cs = g.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value();
      for (FTetelek->First(); !FTetelek->Eof() && !hasLines; FTetelek->Next())
        hasLines = sameText(FTetelek->FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value(), cs);
    }
    if (hasLines) {
      const Variant elozo = g.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).Value();
      if (g.State() == zef::TDataSetState::dsEdit || g.State() == zef::TDataSetState::dsInsert)
        g.Post();
      g.Append();
      KTCsoportChange([](TKTCsoportSzabalyok &S) { S.DefaultDataKTCSoport(); });
      // The defaults may have picked another currency. The group is posted before CurrencyChange,
      // which for a row still being inserted would stop after the masks.
      if (!sameText(g.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).Value(), elozo)) {
        g.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).SetValue(elozo);
        g.Post();
        CurrencyChange(TKonyvelDevType::kdtKONYVELES);
      }
    }
    const Variant csID = g.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value();
    if (g.State() == zef::TDataSetState::dsEdit || g.State() == zef::TDataSetState::dsInsert)
      g.Post();
    if (!sameText(g.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).Value(), csID))
      g.Locate(QStringLiteral("KONYVELESTETELCSOPORT_ID"), csID);
    TGazdEsemKeszito::TReszletek r;
    r.GazdEsemText = Variant(name);
    bl.GazdEsemKeszito().MakeGazdEsemDetailsNew(csID.AsInteger(), r);
    FTetelek->Refresh();
    FTetelek->Last();
  } catch (...) {
    // Notifications are released on errors as well, otherwise the window's controls would no
    // longer follow; the error goes on to the caller.
    bl.EnableEditUIChange(true);
    throw;
  }
  bl.EnableEditUIChange(true);
  return true;
}

// The rate kind uses five decimals, the others the group's decimals and currency code. Without a
// group row it falls back to HUF and 0 decimals. kdtHUF has no currency field, so its code stays
// HUF while the decimals come from KEREKITES_HUF.
QString Tdm_KONYVELES::GetMaskDisplay(TKonyvelDevType AKind)
{
  QString penznem, kerekites, arfolyam;
  GetPenznemFieldNames(AKind, penznem, kerekites, arfolyam);
  QString code = QStringLiteral("HUF");
  int decimals = 5;
  if (AKind != TKonyvelDevType::kdtARFOLYAM) {
    zef::TzefDataSet &g = *FKTCsoportok;
    const bool row = g.Active() && (!g.IsEmpty() || g.State() == zef::TDataSetState::dsInsert);
    const Variant c = row && !penznem.isEmpty() ? g.FieldByName(penznem).Value() : Variant::Null();
    if (!isNull(c)) {
      zef::TzefDataSetPtr d = FController->ExecSQLResult(
          QStringLiteral("select DEVIZANEM from PENZNEMEK where PENZNEM_ID = :ID"), {QStringLiteral("ID")}, {c},
          FBl->tr_KONYVELES());
      d->First();
      if (!d->IsEmpty())
        code = d->Fields(0).AsString();
    }
    const Variant d = row ? g.FieldByName(kerekites).Value() : Variant::Null();
    decimals = isNull(d) ? 0 : d.AsInteger();
  }
  if (DisplayMask)
    return DisplayMask(decimals, code);
  return GetPenznemCache().GetDisplayMask(decimals, 0, zef::TDevType::dtNone, code);
}

QString Tdm_KONYVELES::GetMaskEdit(TKonyvelDevType AKind)
{
  QString penznem, kerekites, arfolyam;
  GetPenznemFieldNames(AKind, penznem, kerekites, arfolyam);
  int decimals = 5;
  if (AKind != TKonyvelDevType::kdtARFOLYAM) {
    zef::TzefDataSet &g = *FKTCsoportok;
    const bool row = g.Active() && (!g.IsEmpty() || g.State() == zef::TDataSetState::dsInsert);
    const Variant d = row ? g.FieldByName(kerekites).Value() : Variant::Null();
    decimals = isNull(d) ? 0 : d.AsInteger();
  }
  if (EditMask)
    return EditMask(decimals, QString());
  return GetPenznemCache().GetEditMask(decimals, 0);
}

// Returns the id that RemoveCurrencyMaskSetupHandler takes. Ids count up from one handler to the
// next, so an old id does not remove a later handler.
int Tdm_KONYVELES::AddCurrencyMaskSetupHandler(TCurrencySetupHandler AHandler)
{
  FMaskHandlers.emplace_back(FNextMaskHandler, std::move(AHandler));
  return FNextMaskHandler++;
}

void Tdm_KONYVELES::RemoveCurrencyMaskSetupHandler(int AID)
{
  std::erase_if(FMaskHandlers, [AID](const auto &AEntry) { return AEntry.first == AID; });
}

// Works the masks out once for all handlers, as the display mask can cost a query, and not at all
// when nobody listens. The loop runs over the list itself, so a handler must not add or remove
// handlers while it is called.
void Tdm_KONYVELES::NotifyCurrencyMask(TKonyvelDevType AKind)
{
  if (FMaskHandlers.empty())
    return;
  const QString display = GetMaskDisplay(AKind), edit = GetMaskEdit(AKind);
  for (const auto &h : FMaskHandlers)
    h.second(AKind, display, edit);
}

void Tdm_KONYVELES::InitCurrenciesMask()
{
  for (const TKonyvelDevType k : {TKonyvelDevType::kdtBASE, TKonyvelDevType::kdtKONYVELES,
                                  TKonyvelDevType::kdtKIEGYENLITES, TKonyvelDevType::kdtHUF})
    NotifyCurrencyMask(k);
}

// Books an economic event from a template into the current entry. The template's values are read
// first, entry and group are then filled and posted, and the builder makes the lines for the
// stored group. False means the template does not exist or the user cancelled the amount dialog,
// which percentage-mode templates open. The two flags say whether the template's nature and VAT
// type may replace the group's own.
bool Tdm_KONYVELES::MakeGazdEsem(int AGazdEsemID, bool AOverWriteFSZJelleg, bool AOverWriteAFATipus)
{
  Tbl_KONYVELES &bl = *FBl;
  zef::TzefDataSet &k = *FKonyvelesek;
  zef::TzefDataSet &g = *FKTCsoportok;
  zef::TzefDataSet &t = *FTetelek;
  const auto editing = [](zef::TzefDataSet &ADS) {
    return ADS.State() == zef::TDataSetState::dsEdit || ADS.State() == zef::TDataSetState::dsInsert;
  };
  const auto edit = [&](zef::TzefDataSet &ADS) {
    if (!editing(ADS))
      ADS.Edit();
  };
  const auto fld = [](zef::TzefDataSet &ADS, const char *AName) -> zef::TzefField & {
    return ADS.FieldByName(QString::fromLatin1(AName));
  };
  if (!FController->IsTransactionActive(bl.tr_KONYVELES()))
    FController->StartTransaction(bl.tr_KONYVELES());
  zef::TzefDataSetPtr e = FController->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Gazdesem\\getgazdeseminfo_sel")),
                                                     {QStringLiteral("GAZDASAGIESEMENY_ID")}, {Variant(AGazdEsemID)},
                                                     bl.tr_KONYVELES());
  e->First();
  if (e->IsEmpty())
    return false;
  const Variant eFsz = fld(*e, "FSZJELLEG").Value(), ePartner = fld(*e, "PARTNER_ID").Value();
  const Variant eFizmod = fld(*e, "FIZETESIMOD_ID").Value(), eAfatipus = fld(*e, "AFATIPUS").Value();
  const Variant ePenznem = fld(*e, "PENZNEM_ID").Value();
  const bool percent = fld(*e, "PERCENTMODE").AsInteger() == 1;
  const QString eName = fld(*e, "MEGNEVEZES").AsString();
  e.reset();

  bl.DisableEditUIChange();
  try {
    // The first event names the entry; a name that is already there is kept.
    if (fld(k, "MEGNEVEZES").AsString().isEmpty()) {
      edit(k);
      fld(k, "MEGNEVEZES").SetValue(Variant(eName));
    }
    if (editing(k)) {
      k.Post();
      k.Edit();
    }
    const Variant naplo = fld(k, "NAPLO_ID").Value();
    int jt = -1;
    Variant naploPenznem = Variant::Null();
    if (!isNull(naplo)) {
      zef::TzefDataSetPtr n = FController->ExecSQLResult(
          QStringLiteral("select NAPLOTIPUS_ID, PENZNEM_ID from NAPLOK where NAPLO_ID = :ID"), {QStringLiteral("ID")}, {naplo},
          bl.tr_KONYVELES());
      n->First();
      if (!n->IsEmpty()) {
        jt = n->Fields(0).AsInteger();
        naploPenznem = n->Fields(1).Value();
      }
    }
    const auto groupLines = [&] {
      if (!t.Active() || g.IsEmpty())
        return false;
      const Variant cs = fld(g, "KONYVELESTETELCSOPORT_ID").Value();
      for (t.First(); !t.Eof(); t.Next())
        if (sameText(fld(t, "KONYVELESTETELCSOPORT_ID").Value(), cs))
          return true;
      return false;
    };
    // Taken once, before a new group may be appended below, because later steps ask about the
    // group the entry stood on at the start.
    const bool hasLines = groupLines();
    const bool sajatPenznem = !isNull(naploPenznem) && naploPenznem.AsInteger() != 0;
    // The currency may change while the group has no lines, in journals other than types 4, 5 and
    // 6, and in types 5 and 6 if the journal has no currency of its own. A type 5 journal with
    // currency 2 is fixed, with null or 0 it is free, and type 4 is fixed in either case.
    const bool penznemChangeable =
        !hasLines && ((jt != 4 && jt != 5 && jt != 6) || ((jt == 5 || jt == 6) && !sajatPenznem));
    Tbl_KONYVELES::TGazdEsemOsszegMegadas d;
    d.PenznemID = fld(g, "KONYVELPENZNEM_ID").Value();
    const Variant tplPenznem = isNull(ePenznem) ? d.PenznemID : ePenznem;
    d.Arfolyam = Variant::Null();
    bool teljidoChangeable = false;
    if (percent) {
      const Variant eft = fld(g, "EFTDATUM").Value();
      d.Datum = isNull(eft) ? zef::TDateTime::FromQDate(QDate::currentDate()) : eft.AsDateTime();
      // The date may be set for a group without lines. A type 5 journal allows it with lines too,
      // because the event then gets a group of its own below.
      teljidoChangeable = !hasLines || jt == 5;
      if (!isNull(ePenznem) && penznemChangeable)
        d.PenznemID = ePenznem;
      d.FszJelleg = eFsz;
      zef::TzefDataSetPtr afa = FController->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Gazdesem\\tetelinfo_afa")),
                                                           {QStringLiteral("GAZDASAGIESEMENY_ID")}, {Variant(AGazdEsemID)},
                                                           bl.tr_KONYVELES());
      afa->First();
      d.Afakulcs = afa->IsEmpty() ? Variant::Null() : afa->FieldByName(QStringLiteral("AFAKULCS")).Value();
      d.PenznemChangeable = penznemChangeable;
      d.TeljidoChangeable = teljidoChangeable;
      // On cancel the group is posted as it stands and the entry keeps the name given above; no
      // lines are made. No handler counts as a cancel.
      if (!bl.OnGazdEsemOsszegMegadasa || !bl.OnGazdEsemOsszegMegadasa(d)) {
        if (editing(g))
          g.Post();
        bl.EnableEditUIChange(true);
        return false;
      }
    }
    if (jt == 5 && hasLines) {
      if (editing(g))
        g.Post();
      g.Append();
      KTCsoportChange([](TKTCsoportSzabalyok &S) { S.DefaultDataKTCSoport(); });
    }
    const Variant csID = fld(g, "KONYVELESTETELCSOPORT_ID").Value();
    edit(g);
    if (teljidoChangeable) {
      fld(g, "EFTDATUM").SetValue(Variant(d.Datum));
      EFTDatumChange();
    }
    bool fszChanged = false;
    if (AOverWriteFSZJelleg && !isNull(eFsz)) {
      fszChanged = !sameText(fld(g, "FSZJELLEG").Value(), eFsz);
      fld(g, "FSZJELLEG").SetValue(eFsz);
    }
    // A missing or zero currency is booked as 1. The decimals are fetched again below if this or
    // the nature changed.
    const Variant penznem = isNull(d.PenznemID) || d.PenznemID.AsInteger() == 0 ? Variant(1) : d.PenznemID;
    const bool penznemChanged = !sameText(fld(g, "KONYVELPENZNEM_ID").Value(), penznem);
    fld(g, "KONYVELPENZNEM_ID").SetValue(penznem);
    if (fszChanged || penznemChanged)
      KTCsoportChange([](TKTCsoportSzabalyok &S) {
        if (S.UpdateKerekitesek)
          S.UpdateKerekitesek();
      });
    NotifyCurrencyMask(TKonyvelDevType::kdtKONYVELES);
    // The template's partner fills an empty field and does not replace one already chosen. The
    // template's payment method is remembered before PartnerChange runs, so it is in place for the
    // follow-up.
    if (!isNull(ePartner) && fld(g, "PARTNER_ID").IsNull()) {
      fld(g, "PARTNER_ID").SetValue(ePartner);
      fld(g, "PARTNER_FIZETESIMOD_ID").SetValue(eFizmod);
      bl.SelectedPartner_FizmodID = eFizmod;
      PartnerChange();
    }
    Variant partnerFkvsz = Variant::Null();
    if (!fld(g, "PARTNER_ID").IsNull()) {
      zef::TzefDataSetPtr p = FController->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Partner\\partnerfkvsz_sel")),
                                                         {QStringLiteral("PARTNER_ID")}, {fld(g, "PARTNER_ID").Value()},
                                                         bl.tr_KONYVELES());
      p->First();
      // Nature 1 in the template takes the partner's account from FKVSZ_VEVO; another nature, or a
      // template without one, takes FKVSZ_SZALLITO.
      if (!p->IsEmpty())
        partnerFkvsz = p->FieldByName(!isNull(eFsz) && eFsz.AsInteger() == 1 ? QStringLiteral("FKVSZ_VEVO")
                                                                            : QStringLiteral("FKVSZ_SZALLITO"))
                           .Value();
    }
    edit(g);
    if (AOverWriteAFATipus && !isNull(eAfatipus))
      fld(g, "AFATIPUS").SetValue(eAfatipus);
    // The template's payment method wins. Without one, a changed nature or an empty method leads
    // to a default: for natures 1 and 2 it is method 1 in a type 6 journal and method 2 elsewhere;
    // for other natures method and partner are both cleared. So nature 1 in a type 5 journal gets
    // 2, and a group with an unchanged nature keeps the method it has.
    if (!isNull(eFizmod)) {
      fld(g, "FIZETESIMOD_ID").SetValue(eFizmod);
    } else if (fszChanged || fld(g, "FIZETESIMOD_ID").IsNull()) {
      const Variant f = fld(g, "FSZJELLEG").Value();
      if (!isNull(f) && (f.AsInteger() == 1 || f.AsInteger() == 2)) {
        fld(g, "FIZETESIMOD_ID").SetValue(Variant(jt == 6 ? 1 : 2));
      } else {
        fld(g, "FIZETESIMOD_ID").SetValue(Variant::Null());
        fld(g, "PARTNER_ID").SetValue(Variant::Null());
      }
    }
    FizmodChange();
    BizonylatszamChange();
    RequiredFields.remove(QStringLiteral("SZ_FIZHAT"));
    if (editing(g))
      g.Post();
    // Brings the cursor back to the group being filled if the post has moved it.
    if (!sameText(fld(g, "KONYVELESTETELCSOPORT_ID").Value(), csID))
      g.Locate(QStringLiteral("KONYVELESTETELCSOPORT_ID"), csID);
    TGazdEsemKeszito::TReszletek r;
    r.GazdEsemID = Variant(AGazdEsemID);
    r.GazdEsemPenznemID = tplPenznem;
    r.Osszeg_Konyvel = d.Osszeg;
    if (!isNull(d.Arfolyam))
      r.Arfolyam_Konyvel = TRate::FromVariant(d.Arfolyam);
    r.PercentMode = percent;
    r.PartnerFKSZ = partnerFkvsz;
    r.PartnerFKVSZ_Overwrite = true;
    r.GYKOD_Munkaszam = d.GYKOD_Munkaszam;
    r.GYKOD_Koltseghely = d.GYKOD_Koltseghely;
    r.GYKOD_Koltsegviselo = d.GYKOD_Koltsegviselo;
    r.GyujtokodToAll = d.GyujtokodToAll;
    bl.GazdEsemKeszito().MakeGazdEsemDetailsNew(csID.AsInteger(), r);
    t.Refresh();
    t.Last();
  } catch (...) {
    // The group is posted even after a failure so that it does not stay in edit mode; what has
    // been done remains in the open transaction and goes if that is rolled back.
    if (editing(g))
      g.Post();
    bl.EnableEditUIChange(true);
    throw;
  }
  bl.EnableEditUIChange(true);
  return true;
}

// Picks the VAT category for a changed rate. AfakulcsBontas decides from the rate, the nature, the
// VAT type and the present category, and can ask the builder's lookup with the line's two
// accounts. The line is not posted here: UpdateAfakulcs does that for VAT type 1, for other types
// it stays in edit mode.
void Tdm_KONYVELES::AfakulcsChange()
{
  zef::TzefDataSet &t = *FTetelek;
  zef::TzefDataSet &g = *FKTCsoportok;
  if (!t.Active() || (t.IsEmpty() && t.State() != zef::TDataSetState::dsInsert))
    return;
  if (t.State() != zef::TDataSetState::dsEdit && t.State() != zef::TDataSetState::dsInsert)
    t.Edit();
  const Variant fsz = g.FieldByName(QStringLiteral("FSZJELLEG")).Value();
  const Variant afatipus = g.FieldByName(QStringLiteral("AFATIPUS")).Value();
  TGazdEsemKeszito &keszito = FBl->GazdEsemKeszito();
  const int ev = FKonyvelesek->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
  const QString tf = t.FieldByName(QStringLiteral("T_FKVSZ")).AsString(), kf = t.FieldByName(QStringLiteral("K_FKVSZ")).AsString();
  const Variant bontas = TKTCsoportSzabalyok::AfakulcsBontas(
      t.FieldByName(QStringLiteral("AFAKULCS_ID")).Value(), fsz, afatipus, t.FieldByName(QStringLiteral("AFABONTAS_ID")).Value(),
      [&](int AKulcs) -> std::optional<Variant> {
        // No lookup and no hit look the same to the rule: both give an empty result, not a Null
        // category.
        if (!keszito.GetAfaBontas)
          return std::nullopt;
        const Variant b = keszito.GetAfaBontas(ev, AKulcs, fsz.AsInteger(), afatipus.AsInteger(), tf, kf);
        if (isNull(b))
          return std::nullopt;
        return b;
      });
  t.FieldByName(QStringLiteral("AFABONTAS_ID")).SetValue(bontas);
  UpdateAfakulcs();
}

// Applies the named statement to the current line, for groups of VAT type 1 alone. A line being
// typed is posted first because the statement works on the stored row; afterwards the lines are
// read again and the cursor goes back to the same one.
void Tdm_KONYVELES::UpdateAfakulcs()
{
  zef::TzefDataSet &t = *FTetelek;
  const Variant a = FKTCsoportok->FieldByName(QStringLiteral("AFATIPUS")).Value();
  if (isNull(a) || a.AsInteger() != 1 || !t.Active() || (t.IsEmpty() && t.State() != zef::TDataSetState::dsInsert))
    return;
  if (t.State() == zef::TDataSetState::dsEdit || t.State() == zef::TDataSetState::dsInsert)
    t.Post();
  const Variant line = t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
  FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\update_afakulcs")), {QStringLiteral("KONYVELESTETEL_ID")},
                       {line}, FBl->tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
  t.Refresh();
  t.Locate(QStringLiteral("KONYVELESTETEL_ID"), line);
}

// Follows a change of the entry's business year. The entry's journal is emptied, and the
// remembered one too if the year differs from the last. The new book currency is loaded before it
// is compared with the group's; on a difference the group takes it and CurrencyChange recalculates
// the base amounts. An empty year changes nothing.
void Tdm_KONYVELES::UzletiEvChange()
{
  zef::TzefDataSet &k = *FKonyvelesek;
  zef::TzefDataSet &g = *FKTCsoportok;
  const Variant ev = k.FieldByName(QStringLiteral("UZLETIEV_ID")).Value();
  if (isNull(ev))
    return;
  Tbl_KONYVELES &bl = *FBl;
  if (!sameText(bl.LastUzletiEvID(), ev))
    bl.SetLastNaploID(Variant::Null());
  bl.SetLastUzletiEvID(ev);
  bl.DisableEditUIChange();
  bl.SetBaseCurrency(ev.AsInteger());
  if (k.State() != zef::TDataSetState::dsEdit && k.State() != zef::TDataSetState::dsInsert)
    k.Edit();
  k.FieldByName(QStringLiteral("NAPLO_ID")).SetValue(Variant::Null());
  if (g.Active() && (!g.IsEmpty() || g.State() == zef::TDataSetState::dsInsert) &&
      !sameText(g.FieldByName(QStringLiteral("BASEPENZNEM_ID")).Value(), Variant(bl.BaseCurrencyID()))) {
    if (g.State() != zef::TDataSetState::dsEdit && g.State() != zef::TDataSetState::dsInsert)
      g.Edit();
    g.FieldByName(QStringLiteral("BASEPENZNEM_ID")).SetValue(Variant(bl.BaseCurrencyID()));
    CurrencyChange(TKonyvelDevType::kdtBASE);
  }
  bl.EnableEditUIChange(true);
}

// Both ends of the year count as inside, and the time of day is ignored: 31 December 14:30 is
// within a year ending on 31 December. An entry without a year gives false, while a year id with
// no stored row gives true.
bool Tdm_KONYVELES::DateIsInBussinesYear(zef::TDateTime ADate)
{
  const Variant ev = FKonyvelesek->FieldByName(QStringLiteral("UZLETIEV_ID")).Value();
  if (isNull(ev))
    return false;
  zef::TzefDataSetPtr d = FController->ExecSQLResult(
      QStringLiteral("select KEZDETE, VEGE from UZLETIEVEK where UZLETIEV_ID = :ID"), {QStringLiteral("ID")}, {ev},
      FBl->tr_KONYVELES());
  d->First();
  if (d->IsEmpty())
    return true;
  const double day = ADate.DatePart();
  return day >= d->Fields(0).AsDateTime().DatePart() && day <= d->Fields(1).AsDateTime().DatePart();
}

// Ties the row to the current line just before it is saved, so the line must already have its key.
void Tdm_KONYVELES::BeforePostMunkaSzamok(zef::TzefDataSet &ADataSet)
{
  ADataSet.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).SetValue(FTetelek->FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value());
}

// Totals one side of the lines by name: a leading T takes lines with a debit account, K those with
// a credit account, and the rest names the amount, as in TOSSZEG_BASE or KOSSZEG_KONYVEL, in any
// letter case. A line of 100 with both accounts adds 100 to each side. An unknown name gives zero.
zef::Currency Tdm_KONYVELES::GetSummary(const QString &AName)
{
  zef::TzefDataSet &t = *FTetelek;
  const QString name = AName.toUpper();
  // A row being typed is not walked over: the value read before stands.
  if (t.State() == zef::TDataSetState::dsInsert || t.State() == zef::TDataSetState::dsEdit)
    return FSummaries.value(name);
  const bool debit = name.startsWith(u'T');
  const QString amount = name.endsWith(QStringLiteral("_BASE")) ? QStringLiteral("OSSZEG_BASE") : QStringLiteral("OSSZEG_KONYVEL");
  if ((!debit && !name.startsWith(u'K')) ||
      (name.mid(1) != QStringLiteral("OSSZEG_BASE") && name.mid(1) != QStringLiteral("OSSZEG_KONYVEL")))
    return zef::Currency();
  zef::Currency sum;
  if (t.Active() && !t.IsEmpty()) {
    const Variant line = t.FieldByName(QStringLiteral("KONYVELESTETEL_ID")).Value();
    for (t.First(); !t.Eof(); t.Next())
      if (!t.FieldByName(debit ? QStringLiteral("T_FKVSZ") : QStringLiteral("K_FKVSZ")).AsString().trimmed().isEmpty())
        sum += t.FieldByName(amount).AsCurrency();
    t.Locate(QStringLiteral("KONYVELESTETEL_ID"), line);
  }
  // Kept for the time a line is being edited; a name not asked for before then gives zero.
  FSummaries.insert(name, sum);
  return sum;
}
