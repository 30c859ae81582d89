/*
 * Holds one kind of stock document, such as a delivery note, customer order or warehouse transfer,
 * as a header query with its lines as detail, and carries the business rules between their fields.
 * The constructor takes the filters left in the NextFilter globals, builds both queries and
 * connects their events; Open then loads header, lines and VAT keys in that order. A field change
 * goes through OnFejField or OnTetelField, which recalculate dependent fields or post the header
 * and let a stored procedure rework the document. Editing runs in FTr, closing and conversions in
 * FTrWait and the wizard in FTrWizard, so what one of them has to see must first be committed by
 * the other. Printing collects its parameters into a job and passes it to a replaceable report
 * function.
 */
#include "dm_keszlet.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "invoicing/invoices/dm_szamla.h"
#include "invoicing/invoices/keszletkezeles.h"
#include "invoicing/invoices/szamlatetelcalc.h"
#include "registers/money/afa.h"
#include "registers/registerui.h"
#include "reports/frm_reportmanager.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffieldchange.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefwaitclosing.h"
#include "zef/ui/zefdbedit.h"

#include <QDate>
#include <QDateTime>

using zef::Currency;
using zef::Variant;

QObject *dm_KESZLET = nullptr;
// Arguments for the next Tdm_KESZLET to be constructed: the caller sets them just before, and the
// constructor copies them into its own members and resets them.
TSzallevClass NextFilter_SzallevClass = TSzallevClass::scSzallitolevel;
bool NextFilter_LezartBizonylatok = false, NextFilter_Felhasznalhato = false, NextFilter_ArajanlatElfogadva = false;
int NextFilter_PartnerID = 0;

// Must give back the same values as the initialisers above. Without the reset a filter meant for
// one list would also narrow the next one opened.
void ResetNextFilters()
{
  NextFilter_SzallevClass = TSzallevClass::scSzallitolevel;
  NextFilter_LezartBizonylatok = false;
  NextFilter_Felhasznalhato = false;
  NextFilter_ArajanlatElfogadva = false;
  NextFilter_PartnerID = 0;
}

namespace {
// The one database error that TetelMentes turns into a message and a false result; other errors go
// on to the caller.
constexpr intptr_t kStockForeignKey = 335544466;

// The columns that the header's insert and update write. NETTO, AFA, BRUTTO, FIZETENDO, LEZARVA,
// TOROLT and KEDVEZMENY_DISCOUNT are not among them, so a value given to those in the data set
// does not reach the table by posting. A new stored column must be added here, or its edits are
// lost at the next refresh.
const char *const kFejColumns[] = {
    "CEG_ID", "CREATED", "EV", "SZALLITOSZAM", "IRANY", "BIZONYLATTIPUS_ID", "SZAMLATIPUS_ID", "SZAMLAJELLEG_ID",
    "FORDITOTTAFA", "PENZNEM_ID", "ARFOLYAM", "PARTNER_ID", "PCIM_ID", "PSZALLCIM_ID", "PARTNERVALTOZAT_ID",
    "PCIMVALTOZAT_ID", "PSZALLCIMVALTOZAT_ID", "CEGVALTOZAT_ID", "TELEPHELYVALTOZAT_ID", "TELEPHELY_ID", "RAKTAR_ID",
    "FIZETESIMOD_ID", "KEDVEZMENY", "KEDVEZMENY_FIZMOD", "DISCOUNT", "DISCOUNT_VISIBLE", "FORMATUM_ID",
    "PARITAS_ID", "PARITAS_HELYE", "USER_ID", "GY_TERMEK_ID", "UGYLET_ID", "SZ_KELTE", "SZ_SZALLHATARIDO", "EDI",
    "MEGRENDSZAM", "KOMISSIOZOTT", "NYELV1_ID", "NYELV2_ID", "EGYEDI_CANDF", "MEGJEGYZES", "FOOTER",
    "ARAJANLAT_ELFOGADVA", "NINCS_KESZLETKEZELES", "SZ_ORSZAG_ID", "SZ_IRSZAM", "SZ_HELYSEG", "SZ_UTCA",
    "SZ_KOZTERJELLEG_ID", "SZ_HAZSZAM", "SZ_EPULET", "SZ_LEPCSOHAZ", "SZ_EMELET", "SZ_AJTO"};
// The columns that a line's insert and update write; the key is added by insertSQL. Unlike the
// header, a line does store its own NETTO, AFA and BRUTTO, as the Calc methods left them.
const char *const kTetelColumns[] = {
    "SZALLITOLEVEL_ID", "RAKTAR_ID", "TERMEK_ID", "CIKKSZAM", "MEGNEVEZES", "GY_TERMEK_ID", "AFAKULCS_ID",
    "KULONBOZETI_ADOZAS", "FOGYAR", "KEDVEZMENY", "KEDVEZMENY_ADHATO", "SZLA_AR", "MENNYISEG", "MEEGYS_ID",
    "MENNYISEG_ALAP", "MEEGYSALAP_ID", "NETTO", "AFA", "BRUTTO", "PSZALLITOTETEL_ID", "PSZALLITOTETEL_MENNY",
    "EDI_SZLA_AR", "MEGRENDSZAM", "SZALLITMANYOZASISTATUS_ID", "MEGJEGYZES", "NINCS_KESZLETKEZELES",
    "GYKOD_MUNKASZAM_ID", "GYKOD_KOLTSEGHELY_ID", "GYKOD_KOLTSEGVISELO_ID"};

// Names each parameter after its column, so the query can fill it from the field of that name.
// Table T with key ID and columns A and B gives "insert into T (ID, A, B) values (:ID, :A, :B)".
template <size_t N>
QString insertSQL(const char *ATable, const char *AKey, const char *const (&ACols)[N])
{
  QStringList cols{QString::fromLatin1(AKey)}, vals{u':' + QString::fromLatin1(AKey)};
  for (const char *c : ACols) {
    cols << QString::fromLatin1(c);
    vals << u':' + QString::fromLatin1(c);
  }
  return QStringLiteral("insert into %1 (%2) values (%3)")
      .arg(QString::fromLatin1(ATable), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
}
// Table T with key ID and columns A and B gives "update T set A = :A, B = :B where ID = :OLD_ID".
// The key is not in the set list, and the OLD_ parameter finds the row by the key it had before
// the edit.
template <size_t N>
QString modifySQL(const char *ATable, const char *AKey, const char *const (&ACols)[N])
{
  QStringList sets;
  for (const char *c : ACols)
    sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c));
  return QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
      .arg(QString::fromLatin1(ATable), sets.join(QStringLiteral(", ")), QString::fromLatin1(AKey));
}

// The header with what the lists and dialogs show beside its own columns.
const char *const kFejSelect =
    "select S.*, ST.MEGNEVEZES as SZAMLATIPUS, iif(coalesce(S.KEDVEZMENY_FIZMOD, 0) <> 0, 1, 0) as "
    "KEDVEZMENY_FIZMOD_CHECK, cast(null as integer) as MEGJEGYZES_ID, cast(null as integer) as FOOTER_ID, P.NEV, "
    "C.HELYSEG, C.IRSZAM, SC.MEGNEVEZES as SZALLITASINEV, R.MEGNEVEZES, PN.DEVIZANEM, PN.TETELTIZEDES, PN.VALTOEGYSEG, "
    "PN.PENZEGYSEG_ROVID, iif(S.PSZALLCIM_ID is not null, SC.MINRENDELESERTEK, C.MINRENDELESERTEK) as "
    "MINRENDELESERTEK "
    "from SZALLITOLEVELEK S left join SZAMLATIPUSOK ST on ST.SZAMLATIPUS_ID = S.SZAMLATIPUS_ID "
    "left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID left join PCIMEK C on C.PCIM_ID = S.PCIM_ID "
    "left join PCIMEK SC on SC.PCIM_ID = S.PSZALLCIM_ID left join RAKTARAK R on R.RAKTAR_ID = S.RAKTAR_ID "
    "left join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID ";
// Serves three purposes: the list of lines, the field probe in defineFields and the re-reading of
// a single row. It therefore ends before the where clause and holds no parameters. The left joins
// keep a line visible even when its product, warehouse, unit or VAT key is missing.
const char *const kTetelSelect =
    "select T.*, TR.SZOLGALTATAS, TR.SZAMLANEV, R.MEGNEVEZES as RAKTARNEV, ME.MEEGYS_ROVID, "
    "MA.MEEGYS_ROVID as MEEGYSALAP_ROVID, A.KULCS as AFAKULCSOK, G1.GYUJTOKOD as GYKOD_MUNKASZAM_GYUJTOKOD, "
    "G2.GYUJTOKOD as GYKOD_KOLTSEGHELY_GYUJTOKOD, G3.GYUJTOKOD as GYKOD_KOLTSEGVISELO_GYUJTOKOD "
    "from SZALLITOTETELEK T left join TERMEKEK TR on TR.TERMEK_ID = T.TERMEK_ID "
    "left join RAKTARAK R on R.RAKTAR_ID = T.RAKTAR_ID left join MEEGYSEGEK ME on ME.MEEGYSEG_ID = T.MEEGYS_ID "
    "left join MEEGYSEGEK MA on MA.MEEGYSEG_ID = T.MEEGYSALAP_ID left join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID "
    "left join GYUJTOKODOK G1 on G1.GYUJTOKOD_ID = T.GYKOD_MUNKASZAM_ID "
    "left join GYUJTOKODOK G2 on G2.GYUJTOKOD_ID = T.GYKOD_KOLTSEGHELY_ID "
    "left join GYUJTOKODOK G3 on G3.GYUJTOKOD_ID = T.GYKOD_KOLTSEGVISELO_ID ";

// Marks a rule as running for the length of a block and clears the mark on every way out,
// exceptions included. A bool is set to false at the end whatever it was before, so an inner scope
// on the same bool would end the outer one early; an int counts depth and may be nested.
struct TScopeFlag
{
  explicit TScopeFlag(bool &AFlag) : Flag(&AFlag) { AFlag = true; }
  explicit TScopeFlag(int &ADepth) : Depth(&ADepth) { ++ADepth; }
  ~TScopeFlag()
  {
    if (Flag)
      *Flag = false;
    if (Depth)
      --*Depth;
  }
  // A copy would clear the flag or lower the depth a second time when it is destroyed.
  TScopeFlag(const TScopeFlag &) = delete;
  TScopeFlag &operator=(const TScopeFlag &) = delete;
  // Each constructor sets one of the two pointers; the other stays null, which is how the
  // destructor knows what to undo.
  bool *Flag = nullptr;
  int *Depth = nullptr;
};

zef::TzefField &fld(const zef::TzefDataSet &ADS, const char *AName)
{
  return ADS.FieldByName(QString::fromLatin1(AName));
}
// Null reads as 0, so an unset key and the key 0 look the same here. Code that must tell them
// apart asks IsNull on the field.
int intOf(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = fld(ADS, AName);
  return f.IsNull() ? 0 : f.AsInteger();
}
// Only 1 counts as true; null, 0 and any other number are false.
bool boolOf(const zef::TzefDataSet &ADS, const char *AName)
{
  return intOf(ADS, AName) == 1;
}
// Null counts as zero, so a sum of discounts stays a number when one of its parts is not filled.
Currency curOf(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = fld(ADS, AName);
  return f.IsNull() ? Currency() : f.AsCurrency();
}
// Names missing from the data set are passed over, because FindField returns null where no such
// field exists.
void notRequired(zef::TzefDataSet &ADS, std::initializer_list<const char *> ANames)
{
  for (const char *name : ANames)
    if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
      f->Required = false;
}
// The stored columns of ASelect as the data set's fields (read from an empty probe of the
// statement), then the calculated ones; the query would otherwise take only the stored.
void defineFields(zef::TzefDataSet &ADS, zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                  const char *ASelect, std::initializer_list<std::pair<const char *, zef::TzefFieldType>> ACalc)
{
  // The fields are built once. A later open finds them in place and keeps them together with the
  // settings made on them.
  if (ADS.FieldCount() > 0)
    return;
  zef::TzefFiredacQuery probe(QStringLiteral("probe"), AController);
  probe.Transaction = ATr;
  // The condition can not be met, so the probe returns the column list without a row. It works
  // without parameter values because both select texts passed in have none.
  probe.SetSQL(QStringLiteral("select * from (") + QString::fromLatin1(ASelect) + QStringLiteral(") where 1 = 0"));
  probe.Open();
  for (int i = 0; i < probe.FieldCount(); ++i) {
    const zef::TzefField &pf = probe.Fields(i);
    zef::TzefField &f = ADS.AddField(pf.FieldName(), pf.DataType(), pf.Size(), pf.Required);
    f.Precision = pf.Precision;
    f.Scale = pf.Scale;
    f.Origin = pf.Origin;
    f.ReadOnly = pf.ReadOnly;
  }
  // Text fields get a length of 40; the other types need no size.
  for (const auto &[name, type] : ACalc)
    ADS.AddCalcField(QString::fromLatin1(name), type, type == zef::TzefFieldType::ftString ? 40 : 0);
}

// For optional keys passed to the database: 7 stays 7, while 0 and negative values become null.
Variant nullIfZero(int AValue)
{
  return AValue >= 1 ? Variant(AValue) : Variant::Null();
}
} // namespace

// The order matters. The filters are taken over first because the conditions and Kind depend on
// the document class, the transactions must exist before MakeQuery assigns them, and the header
// must be built before the lines that use it as master. Nothing is opened here; the caller does
// that with Open.
Tdm_KESZLET::Tdm_KESZLET(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  FClass = NextFilter_SzallevClass;
  FLezart = NextFilter_LezartBizonylatok;
  FFelhasznalhato = NextFilter_Felhasznalhato;
  FElfogadva = NextFilter_ArajanlatElfogadva;
  FPartnerID = NextFilter_PartnerID;
  ResetNextFilters();

  // Three separate transactions: FTr carries reading and editing, FTrWait the closing and the
  // conversions, FTrWizard the steps of the wizard. Uncommitted changes of one are not visible in
  // the others.
  FTr = FController->CreateTransaction(QStringLiteral("tr_SZALLITOLEVEL"), zef::TzefTransactionKind::tkWrite);
  FTrWait = FController->CreateTransaction(QStringLiteral("tr_WAIT"), zef::TzefTransactionKind::tkWait);
  FTrWizard = FController->CreateTransaction(QStringLiteral("tr_WIZARD"), zef::TzefTransactionKind::tkWait);
  BuildFej();
  BuildTetelek();
  ds_SZALLITOLEVEL = new zef::TzefDataSource(FFej.get(), this);
  ds_SZALLITOLEVEL->setObjectName(QStringLiteral("ds_SZALLITOLEVEL"));
  ds_TETELEK = new zef::TzefDataSource(FTetelek.get(), this);
  ds_TETELEK->setObjectName(QStringLiteral("ds_TETELEK"));
  // VAT keys valid on the day NAP, where a missing start or end means no limit on that side.
  // RefreshAfaKulcsok supplies the day and reopens the query.
  FAfakulcs = MakeQuery("uds_AFAKULCS",
                        QStringLiteral("select A.*, O.MEGNEVEZES as ORSZAG_MEGNEV from AFAKULCSOK A left join ORSZAGOK O "
                                       "on O.ORSZAG_ID = A.ORSZAG_ID where ((A.KEZDETE is null) or (A.KEZDETE <= "
                                       "cast(:NAP as date))) and ((A.VEGE is null) or (A.VEGE >= cast(:NAP as date))) "
                                       "order by A.MEGNEVEZES"),
                        "AFAKULCS_ID");
  FAfakulcs->ReadOnly = true;
  // The stock row of one product in one warehouse of the current firm. RefreshKeszlet moves it
  // along with the current line.
  FKeszlet = MakeQuery("qry_KESZLET",
                       QStringLiteral("select K.* from KESZLETEK K where K.TERMEK_ID = cast(:TERMEK_ID as integer) and "
                                      "K.RAKTAR_ID = cast(:RAKTAR_ID as integer) and K.CEG_ID = :CURRENT_CEG_ID"),
                       "TERMEK_ID;RAKTAR_ID");
  FKeszlet->ReadOnly = true;
  // Added switched off; RefreshAfaKulcsok turns it on while the header has FORDITOTTAFA set, which
  // narrows the keys offered.
  FAfakulcs->Conditions().Add(QStringLiteral("FORDITOTTAFA"),
                              QStringLiteral("(A.ORSZAG_ID = 14) and (A.AFAKULCS_ID <> %1)").arg(AfaKulcs::Export),
                              false);

  zef::TzefFiredacQuery &q = *FFej;
  // Of the kind conditions added in BuildFej, the one that belongs to this module's class is
  // switched on, so the list shows a single document type.
  for (const TSzallevKind &k : SzallevKinds())
    q.Conditions().SetActive(QString::fromLatin1(k.Condition), k.Class == FClass);
  q.Conditions().SetActive(QStringLiteral("LEZARTBIZONYLATOK"), FLezart);
  q.Conditions().SetActive(QStringLiteral("FELHASZNALHATO"), FFelhasznalhato);
  q.Conditions().SetActive(QStringLiteral("ARAJANLAT_ELFOGADVA"), FElfogadva);
  q.Conditions().SetActive(QStringLiteral("PARTNER_ID"), FPartnerID != 0);
  if (q.HasParam(QStringLiteral("PARTNER_ID")))
    q.SetParamValue(QStringLiteral("PARTNER_ID"), nullIfZero(FPartnerID));
  // Deleted documents are hidden at the start; SetDeleted changes this.
  q.Conditions().SetActive(QStringLiteral("ACTIVE"), true);
  const TFirmConfig &firm = TFirmConfig::Instance();
  // At the central site the list spans the sites of the firm, elsewhere it is limited to the
  // current one. The value -1 merely fills the parameter while the condition is off.
  q.Conditions().SetActive(QStringLiteral("TELEPHELY"), !firm.CurrentTHKozpont);
  if (q.HasParam(QStringLiteral("TELEPHELY_ID")))
    q.SetParamValue(QStringLiteral("TELEPHELY_ID"),
                    firm.CurrentTHKozpont ? Variant(-1) : Variant(firm.CurrentTelephelyID));

  // FKeszletkezeles stays null for kinds without stock handling, so its uses test the pointer
  // first.
  if (Kind().Keszletkezeles) {
    FKeszletkezeles = std::make_unique<TKeszletkezeles>(FController, FTr.get());
    FKeszletkezeles->Dialogs = &Dialogs;
    // Without inventory counts there is no date before which a warehouse moves no stock:
    // every line moves stock, so the check decides nothing and writes no flag.
    FKeszletkezeles->Tiltva = !FKeszletkezeles->KeszletTablakLeteznek();
  }
  // The default stock check, kept in a replaceable function. It runs in FTr, the transaction in
  // which the line was just posted, and so sees that line before it is committed.
  CheckKeszlet = [this](bool AMaximum, int ATermekID, int ARaktarID, const Variant &AMennyiseg) {
    if (dm_DataCommon)
      dm_DataCommon->CheckKeszlet(AMaximum, ATermekID, ARaktarID, AMennyiseg, FTr.get());
  };
  // After a closing the stock monitor and the other lists hear of it through the main
  // data module; the owning list window adds its own event inside the transaction.
  SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
  // Runs the closing procedure and leaves the transaction open. SzallitoLezar can then check in
  // the same transaction whether the document was really closed before anything is made final.
  LezarProc = [this](int AID) {
    FController->ExecProc(QStringLiteral("SP_SZALLITOLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                          {QStringLiteral("IN_SZALLITOLEVEL_ID")}, {Variant(AID)}, FTrWait.get(),
                          zef::TzefTransactionEnd::deNone);
  };
}

Tdm_KESZLET::~Tdm_KESZLET() = default;

// Common setup of the module's queries. Reading and writing share FTr, so a row re-read after
// posting shows its new content even before the commit. Conditions, change statements and events
// are added by the caller.
std::unique_ptr<zef::TzefFiredacQuery> Tdm_KESZLET::MakeQuery(const char *AName, const QString &ASQL,
                                                              const char *AKey) const
{
  auto q = std::make_unique<zef::TzefFiredacQuery>(QString::fromLatin1(AName), FController);
  q->SetCommonParams(ShellSQLStore().CommonParams());
  q->SetSQL(ASQL);
  q->KeyFields = QString::fromLatin1(AKey);
  q->Transaction = FTr.get();
  q->UpdateTransaction = FTr.get();
  return q;
}

// Builds the header query with its conditions, change statements and events, then the field
// watcher that feeds OnFejField. The handlers capture this module, which owns the query.
void Tdm_KESZLET::BuildFej()
{
  FFej = MakeQuery("uds_SzallitoLevel",
                   QString::fromLatin1(kFejSelect) +
                       QStringLiteral("where S.CEG_ID = :CURRENT_CEG_ID order by S.SZ_KELTE desc, S.SZALLITOSZAM, "
                                      "S.SZALLITOLEVEL_ID"),
                   "SZALLITOLEVEL_ID");
  zef::TzefFiredacQuery &q = *FFej;
  // One condition for each document kind, all off; the constructor switches on the one it needs.
  for (const TSzallevKind &k : SzallevKinds())
    q.Conditions().Add(QString::fromLatin1(k.Condition),
                       QStringLiteral("S.BIZONYLATTIPUS_ID = %1").arg(k.BizonylatTipusID), false);
  // FELHASZNALHATO keeps documents that are not deleted and have at least one line whose open
  // quantity is above zero. CURRENTANDPREV_YEAR covers the current year and the one before it.
  const std::pair<const char *, const char *> conds[] = {
      {"LEZARTBIZONYLATOK", "S.LEZARVA = 1"},
      {"FELHASZNALHATO", "S.TOROLT = 0 and exists (select 1 from SZALLITOTETELEK T left join "
                         "SP_SZALLITOTETEL_NYITOTT(T.SZALLITOTETEL_ID) N on 1 = 1 where T.SZALLITOLEVEL_ID = "
                         "S.SZALLITOLEVEL_ID and N.OUT_NYITOTT > 0)"},
      {"ACTIVE", "S.TOROLT = 0"},
      {"CURRENT_YEAR", "S.EV = :CURRENT_YEAR"},
      {"CURRENTANDPREV_YEAR", "S.EV between :CURRENT_YEAR - 1 and :CURRENT_YEAR"},
      {"TELEPHELY", "S.TELEPHELY_ID = :TELEPHELY_ID"},
      {"ARAJANLAT_ELFOGADVA", "S.ARAJANLAT_ELFOGADVA = 1"},
      {"PARTNER_ID", "S.PARTNER_ID = :PARTNER_ID"},
  };
  for (const auto &[name, sql] : conds)
    q.Conditions().Add(QString::fromLatin1(name), QString::fromLatin1(sql), false);
  q.SetSQLInsert(insertSQL("SZALLITOLEVELEK", "SZALLITOLEVEL_ID", kFejColumns));
  q.SetSQLModify(modifySQL("SZALLITOLEVELEK", "SZALLITOLEVEL_ID", kFejColumns));
  q.SetSQLDelete(QStringLiteral("delete from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :OLD_SZALLITOLEVEL_ID"));
  // Re-reads one row with the full select, so joined names such as the partner's are renewed
  // together with the stored columns.
  q.SetSQLFetchRow(QString::fromLatin1(kFejSelect) +
                   QStringLiteral("where S.SZALLITOLEVEL_ID = :OLD_SZALLITOLEVEL_ID"));
  q.BeforeOpen = [this](zef::TzefDataSet &ADS) {
    defineFields(ADS, FController, FTr.get(), kFejSelect,
                 {{"KEDVEZMENY_FULL", zef::TzefFieldType::ftCurrency}, {"MINRENDFLAG", zef::TzefFieldType::ftInteger}});
  };
  q.OnCalcFields = [](zef::TzefDataSet &ADS) {
    // The header discount is the sum of its own, the payment mode's and the DISCOUNT part: 5, 2
    // and 3 give 10. KedvezmenyFull adds up the same three fields, and the two must stay alike.
    fld(ADS, "KEDVEZMENY_FULL")
        .SetAsCurrency(curOf(ADS, "KEDVEZMENY") + curOf(ADS, "KEDVEZMENY_FIZMOD") + curOf(ADS, "KEDVEZMENY_DISCOUNT"));
    fld(ADS, "MINRENDFLAG").SetValue(MinRendFlag(fld(ADS, "MINRENDELESERTEK").Value(), curOf(ADS, "NETTO")));
  };
  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // defineFields copied the required marks from the database. These columns come from joins,
    // from the key generator or from the server, so leaving the mark on would refuse a post over
    // fields the user can not fill.
    notRequired(ADS, {"SZALLITOLEVEL_ID", "SZAMLATIPUS", "KEDVEZMENY_FIZMOD_CHECK", "MEGJEGYZES_ID", "FOOTER_ID",
                      "NEV", "HELYSEG", "IRSZAM", "SZALLITASINEV", "MEGNEVEZES", "DEVIZANEM", "TETELTIZEDES",
                      "VALTOEGYSEG", "PENZEGYSEG_ROVID", "MINRENDELESERTEK", "NETTO", "AFA", "BRUTTO", "FIZETENDO",
                      "LEZARVA", "TOROLT", "CREATED", "KEDVEZMENY_DISCOUNT"});
    // A transfer can not do without its source warehouse; for the other classes it is optional.
    // Whether a partner is needed depends on the document kind.
    fld(ADS, "RAKTAR_ID").Required = FClass == TSzallevClass::scRaktariAtadas;
    fld(ADS, "PARTNER_ID").Required = Kind().PartnerRequired;
    // A refusal names the fields by their dialog captions.
    fld(ADS, "PARTNER_ID").SetDisplayLabel(QStringLiteral("Partner neve"));
    fld(ADS, "RAKTAR_ID").SetDisplayLabel(QStringLiteral("Kiadó raktár"));
    fld(ADS, "ARFOLYAM").OnValidate = [](zef::TzefField &, const Variant &ANew) {
      if (!ArfolyamElfogadhato(ANew))
        ZEF_RAISE(EORVENAException, QStringLiteral("Az árfolyam csak nullánál nagyobb szám lehet!"));
    };
    // Once a transfer has lines its source warehouse is fixed. Example: with 3 remembered and
    // lines present, 5 or an empty value is refused, while 3 again passes. A remembered 0 means no
    // warehouse yet, so the first choice is let through.
    fld(ADS, "RAKTAR_ID").OnValidate = [this](zef::TzefField &, const Variant &ANew) {
      if (FClass == TSzallevClass::scRaktariAtadas && FTetelek->Active() && !FTetelek->IsEmpty() &&
          FFejRaktarElotte != 0 && (ANew.IsNull() || ANew.AsInteger() != FFejRaktarElotte))
        ZEF_RAISE(EORVENAException,
                  QStringLiteral("A raktárt nem lehet megváltoztatni, mert a raktárközi mozgásnak már vannak tételei!"));
      // Reached when the value was accepted. The handler gets just the new value, so the accepted
      // one is kept for the next comparison.
      FFejRaktarElotte = ANew.IsNull() ? 0 : ANew.AsInteger();
    };
    if (FKeszletkezeles)
      FKeszletkezeles->SetBizFejDS(&ADS);
  };
  // Forgets the warehouse of the previous document before the defaults of the new one are written;
  // otherwise the check above could compare the two.
  q.BeforeInsert = [this](zef::TzefDataSet &) { FFejRaktarElotte = 0; };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    // While the flag is up OnFejField ignores changes, so the defaults do not start the rules
    // meant for the user's edits.
    const TScopeFlag defaults(FNewRecord);
    NewFej(ADS);
  };
  // Takes the warehouse of the row about to be edited as the basis of the comparison in the
  // validation.
  q.AfterEdit = [this](zef::TzefDataSet &ADS) { FFejRaktarElotte = intOf(ADS, "RAKTAR_ID"); };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    // The header gets its key when it is first posted. A key already present is kept, so posting
    // an edited document does not renumber it.
    if (fld(ADS, "SZALLITOLEVEL_ID").IsNull())
      fld(ADS, "SZALLITOLEVEL_ID")
          .SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_SZALLITOLEVEL_ID"))));
  };
  fc_SZALLITOLEVEL = std::make_unique<zef::TzefFieldChange>();
  fc_SZALLITOLEVEL->DataSource = FFej.get();
  // Only the fields named here reach OnFejField. A new rule there needs its field in this list as
  // well, or it will not run.
  for (const char *f : {"NYELV1_ID", "NYELV2_ID", "TELEPHELY_ID", "MEGJEGYZES", "FOOTER", "PARTNER_ID", "PCIM_ID",
                        "SZAMLATIPUS_ID", "FORDITOTTAFA", "FIZETESIMOD_ID", "KEDVEZMENY", "DISCOUNT", "MEGJEGYZES_ID",
                        "FOOTER_ID"})
    fc_SZALLITOLEVEL->AddField(QString::fromLatin1(f),
                               [this](const QString &AField, const Variant &AOld, const Variant &ANew) {
                                 OnFejField(AField, AOld, ANew);
                               });
  fc_SZALLITOLEVEL->Loaded();
}

// Builds the line query as detail of the header, with the same pattern of statements, events and
// field watcher. FFej must already exist, as it becomes the master and the handlers read it.
void Tdm_KESZLET::BuildTetelek()
{
  FTetelek = MakeQuery("uds_TETELEK",
                       QString::fromLatin1(kTetelSelect) +
                           QStringLiteral("where T.SZALLITOLEVEL_ID = :SZALLITOLEVEL_ID order by T.SZALLITOTETEL_ID"),
                       "SZALLITOTETEL_ID");
  zef::TzefFiredacQuery &q = *FTetelek;
  // The lines follow the current header: its SZALLITOLEVEL_ID fills the parameter of the same
  // name.
  q.SetMasterSource(FFej.get(), QStringLiteral("SZALLITOLEVEL_ID"));
  q.SetSQLInsert(insertSQL("SZALLITOTETELEK", "SZALLITOTETEL_ID", kTetelColumns));
  q.SetSQLModify(modifySQL("SZALLITOTETELEK", "SZALLITOTETEL_ID", kTetelColumns));
  q.SetSQLDelete(QStringLiteral("delete from SZALLITOTETELEK where SZALLITOTETEL_ID = :OLD_SZALLITOTETEL_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kTetelSelect) +
                   QStringLiteral("where T.SZALLITOTETEL_ID = :OLD_SZALLITOTETEL_ID"));
  q.BeforeOpen = [this](zef::TzefDataSet &ADS) {
    defineFields(ADS, FController, FTr.get(), kTetelSelect,
                 {{"KEDVEZMENY_FULL", zef::TzefFieldType::ftCurrency},
                  {"MENNYISEG_ALAPFORMATED", zef::TzefFieldType::ftString},
                  {"ELSZAR", zef::TzefFieldType::ftCurrency}});
  };
  q.OnCalcFields = [this](zef::TzefDataSet &ADS) {
    // The header discount reaches a line just when the line allows discounts. With 10 on the line
    // and 5 on the header the total is 15, or 10 when KEDVEZMENY_ADHATO is not 1. A closed or
    // empty header counts as no discount.
    const Currency fej = FFej->Active() && !FFej->IsEmpty() ? KedvezmenyFull() : Currency();
    fld(ADS, "KEDVEZMENY_FULL").SetAsCurrency(curOf(ADS, "KEDVEZMENY") + (boolOf(ADS, "KEDVEZMENY_ADHATO") ? fej : Currency()));
    fld(ADS, "MENNYISEG_ALAPFORMATED")
        .SetAsString(curOf(ADS, "MENNYISEG_ALAP").ToString(QChar(u',')) + u' ' + fld(ADS, "MEEGYSALAP_ROVID").AsString());
    fld(ADS, "ELSZAR").SetAsCurrency(curOf(ADS, "FOGYAR"));
  };
  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    notRequired(ADS, {"SZALLITOTETEL_ID", "SZOLGALTATAS", "SZAMLANEV", "RAKTARNEV", "MEEGYS_ROVID",
                      "MEEGYSALAP_ROVID", "AFAKULCSOK", "GYKOD_MUNKASZAM_GYUJTOKOD", "GYKOD_KOLTSEGHELY_GYUJTOKOD",
                      "GYKOD_KOLTSEGVISELO_GYUJTOKOD", "KULONBOZETI_ADOZAS", "CIKKSZAM"});
    // Keeps a transfer from moving goods into the warehouse they leave. The check is passed while
    // either of the two warehouses is still empty.
    fld(ADS, "RAKTAR_ID").OnValidate = [this](zef::TzefField &, const Variant &ANew) {
      if (!ANew.IsNull() && !fld(*FFej, "RAKTAR_ID").IsNull() && ANew.AsInteger() == intOf(*FFej, "RAKTAR_ID"))
        ZEF_RAISE(EORVENAException, QStringLiteral("A kiadó és a bevételező raktár nem lehet ugyanaz!"));
    };
    if (FKeszletkezeles)
      FKeszletkezeles->SetTetelDS(&ADS);
  };
  // The header is posted and committed before a line is inserted, since the line refers to it by
  // key. PostSzallitolevel puts the header back into edit mode, so the user can go on changing it.
  q.BeforeInsert = [this](zef::TzefDataSet &) { PostSzallitolevel(true); };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    const TScopeFlag defaults(FNewRecord);
    NewTetel(ADS);
  };
  // CheckTetel runs before the row is sent and can refuse it; TetelUtan runs after the row is
  // stored and can merely warn.
  q.BeforePost = [this](zef::TzefDataSet &ADS) { CheckTetel(ADS); };
  q.AfterPost = [this](zef::TzefDataSet &) { TetelUtan(); };
  q.AfterDelete = [this](zef::TzefDataSet &) { Modified = true; };
  fc_TETELEK = std::make_unique<zef::TzefFieldChange>();
  fc_TETELEK->DataSource = FTetelek.get();
  // These fields drive the line's calculation chain in OnTetelField. BRUTTO is missing because it
  // is the end of the chain and nothing is computed from it.
  for (const char *f : {"TERMEK_ID", "MEEGYS_ID", "AFAKULCS_ID", "FOGYAR", "KEDVEZMENY", "KEDVEZMENY_ADHATO", "SZLA_AR",
                        "MENNYISEG", "MENNYISEG_ALAP", "NETTO", "AFA", "RAKTAR_ID"})
    fc_TETELEK->AddField(QString::fromLatin1(f), [this](const QString &AField, const Variant &AOld,
                                                        const Variant &ANew) { OnTetelField(AField, AOld, ANew); });
  fc_TETELEK->Loaded();
}

// The ACTIVE condition itself is the state; there is no separate flag that could differ from it.
bool Tdm_KESZLET::Deleted() const
{
  return !FFej->Conditions().GetActive(QStringLiteral("ACTIVE"));
}

// With ACTIVE off the list shows deleted documents beside the live ones, not just the deleted. The
// query is not reopened here.
void Tdm_KESZLET::SetDeleted(bool ADeleted)
{
  FFej->Conditions().SetActive(QStringLiteral("ACTIVE"), !ADeleted);
}

// 0 removes the filter. A changed condition alters the statement, so the query is closed first,
// and Open then sets the parameter that belongs to it.
void Tdm_KESZLET::SetFilter_PartnerID(int APartnerID)
{
  FPartnerID = APartnerID;
  FFej->Conditions().SetActive(QStringLiteral("PARTNER_ID"), FPartnerID != 0);
  FFej->Close();
  Open();
}

void Tdm_KESZLET::Open()
{
  // The condition parameters exist once their conditions are part of the statement.
  zef::TzefFiredacQuery &q = *FFej;
  if (q.HasParam(QStringLiteral("PARTNER_ID")))
    q.SetParamValue(QStringLiteral("PARTNER_ID"), nullIfZero(FPartnerID));
  const TFirmConfig &firm = TFirmConfig::Instance();
  if (q.HasParam(QStringLiteral("TELEPHELY_ID")))
    q.SetParamValue(QStringLiteral("TELEPHELY_ID"),
                    firm.CurrentTHKozpont ? Variant(-1) : Variant(firm.CurrentTelephelyID));
  // The header comes first because the lines take their key from it, and the VAT keys come last
  // because they depend on the header's date and FORDITOTTAFA.
  FFej->Open();
  FTetelek->Open();
  RefreshAfaKulcsok();
}

// Shows the document number, or the partner's name while there is no number. Without a current row
// the caption is the document kind followed by a colon.
QString Tdm_KESZLET::GetBizonylatCaption() const
{
  QString id;
  if (FFej->Active() && !FFej->IsEmpty()) {
    id = fld(*FFej, "SZALLITOSZAM").AsString();
    if (id.isEmpty())
      id = fld(*FFej, "NEV").AsString();
  }
  return SzallevCaption(FClass) + QStringLiteral(": ") + id;
}

// The decimals come from the joined currency row. A new header has not been read back yet and may
// have none, in which case 2 is used.
int Tdm_KESZLET::TetelTizedes() const
{
  const zef::TzefField &f = fld(*FFej, "TETELTIZEDES");
  return f.IsNull() ? 2 : f.AsInteger();
}

// The header's share of a line's discount, used by the calculated field and by CalcSzlaAr. It
// needs an open header.
Currency Tdm_KESZLET::KedvezmenyFull() const
{
  return curOf(*FFej, "KEDVEZMENY") + curOf(*FFej, "KEDVEZMENY_FIZMOD") + curOf(*FFej, "KEDVEZMENY_DISCOUNT");
}

// Fills a new header with defaults. OnFejField is silent during this, so the steps it would take,
// such as loading the payment mode's discount and the texts, are called directly at the end.
void Tdm_KESZLET::NewFej(zef::TzefDataSet &ADS)
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  const TSzallevKind &k = Kind();
  fld(ADS, "BIZONYLATTIPUS_ID").SetAsInteger(k.BizonylatTipusID);
  fld(ADS, "CEG_ID").SetAsInteger(firm.CurrentFirmID);
  fld(ADS, "CREATED").SetAsDateTime(zef::TDateTime::FromQDateTime(QDateTime::currentDateTime()));
  fld(ADS, "EV").SetAsInteger(firm.CurrentFirmYear);
  fld(ADS, "TELEPHELY_ID").SetAsInteger(firm.CurrentTelephelyID);
  // The main warehouse of the site becomes the default for new lines; 0 means none. A transfer is
  // left out, because there the line's warehouse is the receiving one.
  if (FClass != TSzallevClass::scRaktariAtadas && dm_DataCommon) {
    const Variant r = dm_DataCommon->GetTelephelyFoRaktarID(firm.CurrentTelephelyID);
    FDefaultRaktar = r.IsNull() || r.IsEmpty() ? 0 : r.AsInteger();
  }
  fld(ADS, "IRANY").SetAsInteger(k.Irany);
  // The firm's warehouse is preset as source of a transfer only when it belongs to the current
  // site; otherwise the user has to choose.
  if (FClass == TSzallevClass::scRaktariAtadas && firm.CurrentFirmWareHouseTelephelyIDAsInt() != 0 &&
      firm.CurrentFirmWareHouseTelephelyIDAsInt() == firm.CurrentTelephelyID)
    fld(ADS, "RAKTAR_ID").SetValue(firm.CurrentFirmWareHouseID);
  fld(ADS, "SZAMLATIPUS_ID").SetAsInteger(1);
  fld(ADS, "SZAMLAJELLEG_ID").SetAsInteger(1);
  fld(ADS, "PENZNEM_ID").SetAsInteger(1);
  fld(ADS, "ARFOLYAM").SetAsCurrency(Currency(1));
  int fizmod = firm.DefaultSzallevFIZMOD_ID();
  // Falls back to payment mode 1 when the configured one is below 1 or CheckFizetesiMod does not
  // accept it. Without the data module nothing can be checked, so 1 is used there too.
  if (fizmod < 1 || !dm_DataCommon || !dm_DataCommon->CheckFizetesiMod(fizmod))
    fizmod = 1;
  fld(ADS, "FIZETESIMOD_ID").SetAsInteger(fizmod);
  fld(ADS, "SZ_KELTE").SetAsDateTime(zef::TDateTime::FromQDate(QDate::currentDate()));
  for (const char *f : {"KEDVEZMENY", "KEDVEZMENY_FIZMOD", "NETTO", "AFA", "BRUTTO", "FIZETENDO"})
    fld(ADS, f).SetAsCurrency(Currency());
  for (const char *f : {"LEZARVA", "FORDITOTTAFA", "TOROLT", "EGYEDI_CANDF", "ARAJANLAT_ELFOGADVA", "EDI",
                        "KOMISSIOZOTT", "CEGVALTOZAT_ID", "TELEPHELYVALTOZAT_ID"})
    fld(ADS, f).SetAsInteger(0);
  fld(ADS, "FORMATUM_ID").SetAsInteger(1);
  // The author is the logged-in user.
  fld(ADS, "USER_ID").SetAsInteger(TAppconfig::Instance().CurrentUserID);
  fld(ADS, "DISCOUNT").SetAsInteger(1);
  fld(ADS, "DISCOUNT_VISIBLE").SetAsInteger(1);
  // Brings the remembered warehouse in line with the default that may have been set above.
  FFejRaktarElotte = intOf(ADS, "RAKTAR_ID");
  fld(ADS, "NYELV1_ID").SetAsInteger(1);
  // The set describes the document at hand, so the flags of the previous one are dropped.
  // SetCommentAndFooter below chooses the texts by what is left in it.
  CAndFDataFags.clear();
  if (FClass == TSzallevClass::scSzallitolevel) {
    CAndFDataFags = {TCommentAndFooterDataFlag::cfKp};
    const TGlobalConfig &g = TGlobalConfig::Instance();
    if (g.DeliveryPrinterConfig) {
      // Only languages 1 to 3 are taken over. With any other setting the first language stays 1
      // and the second stays empty.
      const int l1 = g.DeliveryPrinterConfig->Language1, l2 = g.DeliveryPrinterConfig->Language2;
      if (l1 >= 1 && l1 <= 3)
        fld(ADS, "NYELV1_ID").SetAsInteger(l1);
      if (l2 >= 1 && l2 <= 3)
        fld(ADS, "NYELV2_ID").SetAsInteger(l2);
    }
  }
  // The texts come last, because they depend on the flags set above and on EGYEDI_CANDF, which the
  // defaults put to 0.
  LoadFizModKedvezmeny(fizmod);
  SetCommentAndFooter();
}

// The rules that follow a change of a header field. They run only while the header is edited, and
// not while NewFej writes defaults. Several of them write further fields and so come back here,
// which the running flags keep from going round in circles.
void Tdm_KESZLET::OnFejField(const QString &AField, const Variant &AOld, const Variant &ANew)
{
  zef::TzefDataSet &h = *FFej;
  if (FNewRecord || !h.IsEditing())
    return;
  if (AField == u"NYELV1_ID" || AField == u"NYELV2_ID") {
    // The same language twice makes no bilingual document, so the second one is emptied whichever
    // of the two was changed.
    if (!fld(h, "NYELV1_ID").IsNull() && !fld(h, "NYELV2_ID").IsNull() &&
        intOf(h, "NYELV1_ID") == intOf(h, "NYELV2_ID"))
      fld(h, "NYELV2_ID").Clear();
  } else if (AField == u"TELEPHELY_ID") {
    // The warehouse was chosen for the old site, so it has to be chosen again.
    if (!Variant::SameValue(AOld, ANew))
      fld(h, "RAKTAR_ID").Clear();
  } else if (AField == u"MEGJEGYZES" || AField == u"FOOTER") {
    // A text typed by the user marks the document as having its own texts, and SetCommentAndFooter
    // then leaves them alone. CAndFDataChange is up while the module writes the texts itself, so
    // that does not count as typing.
    if (!CAndFDataChange && !Variant::SameValue(AOld, ANew))
      fld(h, "EGYEDI_CANDF").SetAsInteger(1);
  } else if (AField == u"MEGJEGYZES_ID") {
    if (!ANew.IsNull() && !ANew.IsEmpty())
      StoredText("MEGJEGYZES_ID", "MEGJEGYZES", "megjegyzesek_rfr", "Megjegyzes",
                 QStringLiteral("A bizonylat megjegyzés mezője nem üres! Felülírja az új megjegyzéssel?"), ANew);
  } else if (AField == u"FOOTER_ID") {
    if (!ANew.IsNull() && !ANew.IsEmpty())
      StoredText("FOOTER_ID", "FOOTER", "footerek_rfr", "Footer",
                 QStringLiteral("A bizonylat lábléc mezője nem üres! Felülírja az új lábléccel?"), ANew);
  } else if (AField == u"PARTNER_ID") {
    // PartnerRule posts and refreshes the header, and FPartnerValtozik keeps that from starting
    // the rule again.
    if (!ANew.IsNull() && !ANew.IsEmpty() && !Variant::SameValue(AOld, ANew) && !FPartnerValtozik)
      PartnerRule(ANew.AsInteger());
  } else if (AField == u"PCIM_ID") {
    // The document refers to a fixed version of the address, and the latest one is taken at the
    // moment of choosing.
    if (!ANew.IsNull() && !ANew.IsEmpty() && dm_DataCommon)
      fld(h, "PCIMVALTOZAT_ID").SetAsInteger(dm_DataCommon->GetMaxCimvaltozat(ANew.AsInteger()));
  } else if (AField == u"SZAMLATIPUS_ID" || AField == u"FORDITOTTAFA") {
    if (Variant::SameValue(AOld, ANew))
      return;
    if (AField == u"FORDITOTTAFA" && SetFlag(TCommentAndFooterDataFlag::cfFAD, boolOf(h, "FORDITOTTAFA")))
      SetCommentAndFooter();
    // Both the type and FORDITOTTAFA influence which keys may be offered, so the list is renewed
    // before the lines are reworked.
    RefreshAfaKulcsok();
    if (AField == u"SZAMLATIPUS_ID") {
      const int tipus = intOf(h, "SZAMLATIPUS_ID");
      // Both results are stored before they are tested; calling SetFlag inside the condition would
      // skip the second call when the first returned true. Going from type 2 to 3 clears cfEU,
      // sets cfExport and renews the texts once.
      const bool a = SetFlag(TCommentAndFooterDataFlag::cfEU, tipus == 2);
      const bool b = SetFlag(TCommentAndFooterDataFlag::cfExport, tipus == 3);
      if (a || b)
        SetCommentAndFooter();
    }
    // Only a header already in the table is reworked by the procedure. One still being inserted
    // has no row there and no lines.
    if (h.State() == zef::TDataSetState::dsEdit)
      SzamlaTipusChange();
  } else if (AField == u"FIZETESIMOD_ID") {
    // FKedvezmenyValtozik is up while a procedure rewrites the discounts, and the values it brings
    // back must not count as a new choice of payment mode.
    if (ANew.IsNull() || ANew.IsEmpty() || Variant::SameValue(AOld, ANew) || FKedvezmenyValtozik)
      return;
    // The new discount must be in the header before KedvezmenyChange posts it, because the
    // procedure works from the stored row.
    LoadFizModKedvezmeny(ANew.AsInteger());
    const bool kp = dm_DataCommon && dm_DataCommon->isKPFizmod(ANew.AsInteger());
    const bool a = SetFlag(TCommentAndFooterDataFlag::cfKp, kp);
    const bool b = SetFlag(TCommentAndFooterDataFlag::cfUtalasos, !kp);
    if (a || b)
      SetCommentAndFooter();
    if (h.State() == zef::TDataSetState::dsEdit)
      KedvezmenyChange();
  } else if (AField == u"KEDVEZMENY" || AField == u"DISCOUNT") {
    // DISCOUNT going to or from null is no change of the discount, so the lines are not
    // recalculated for it.
    if (!Variant::SameValue(AOld, ANew) && h.State() == zef::TDataSetState::dsEdit &&
        !(AField == u"DISCOUNT" && (AOld.IsNull() || ANew.IsNull())))
      KedvezmenyChange();
  }
}

void Tdm_KESZLET::StoredText(const char *AIDField, const char *ATextField, const char *AStatement,
                             const char *ACategory, const QString &AQuestion, const Variant &AID)
{
  // Puts a stored comment or footer into the document. With "A" present and "B" stored, a
  // confirmed question gives "B", while a refusal or a missing Confirm handler gives both on
  // separate lines. When replacing is confirmed but the stored text is empty, the old text stays.
  zef::TzefDataSet &h = *FFej;
  const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      ShellSQLStore().GetSQL(QString::fromLatin1(AStatement), QString::fromLatin1(ACategory)),
      {QString::fromLatin1(AIDField)}, {AID}, FTr.get());
  QString stored;
  if (!ds->IsEmpty()) {
    ds->First();
    stored = ds->FieldByName(QString::fromLatin1(ATextField)).AsString();
  }
  const QString old = fld(h, ATextField).AsString();
  QString uj = stored;
  if (!old.isEmpty() && !(Dialogs.Confirm && Dialogs.Confirm(AQuestion)))
    uj = old + QStringLiteral("\r\n") + stored;
  if (!uj.isEmpty()) {
    fld(h, ATextField).SetAsString(uj);
    if (uj != old)
      fld(h, "EGYEDI_CANDF").SetAsInteger(1);
  }
  // The field serves just as a selector. Emptied, it lets the same text be picked again, and the
  // null it sends to OnFejField is ignored there.
  fld(h, AIDField).Clear();
}

// Returns true when the set really changed, so callers renew the texts only then. Setting a flag
// that is already there returns false.
bool Tdm_KESZLET::SetFlag(TCommentAndFooterDataFlag AFlag, bool AOn)
{
  const bool had = CAndFDataFags.count(AFlag) > 0;
  if (AOn)
    CAndFDataFags.insert(AFlag);
  else
    CAndFDataFags.erase(AFlag);
  return had != AOn;
}

// Chooses both texts by the current flags and overwrites what is there, also with an empty text
// when none is found. Documents with their own texts are left out.
void Tdm_KESZLET::SetCommentAndFooter()
{
  zef::TzefDataSet &h = *FFej;
  if (!h.IsEditing() || boolOf(h, "EGYEDI_CANDF"))
    return;
  // Without this flag OnFejField would take the two writes below for typing and set EGYEDI_CANDF,
  // which would stop later automatic changes.
  const TScopeFlag writing(CAndFDataChange);
  const Variant m = GetBizonylatMegjegyzes(1, CAndFDataFags), f = GetBizonylatFooter(1, CAndFDataFags);
  fld(h, "MEGJEGYZES").SetAsString(m.IsNull() || m.IsEmpty() ? QString() : m.AsString());
  fld(h, "FOOTER").SetAsString(f.IsNull() || f.IsEmpty() ? QString() : f.AsString());
}

// Takes over what belongs to the chosen partner: addresses, version, currency, payment mode and
// discounts. The order counts, since the discounts are loaded by a procedure that needs the posted
// header.
void Tdm_KESZLET::PartnerRule(int APartnerID)
{
  zef::TzefDataSet &h = *FFej;
  // Customer orders ask about the credit limit first, through HitelKeret when it is set and
  // through the data module otherwise. On refusal nothing of the partner is taken over.
  if (FClass == TSzallevClass::scVevoiRendeles) {
    const bool ok = HitelKeret ? HitelKeret(APartnerID)
                               : (!dm_DataCommon || dm_DataCommon->CheckPartnerHitelKeret(APartnerID));
    if (!ok)
      return;
  }
  const TScopeFlag running(FPartnerValtozik);
  if (!dm_DataCommon)
    return;
  const zef::TzefDataSetPtr info = dm_DataCommon->GetPartnerInfo(APartnerID);
  if (info->IsEmpty() || info->FieldByName(QStringLiteral("NEV")).AsString().isEmpty())
    return;
  info->First();
  // The delivery address and the address versions of the old partner must not remain beside the
  // new one, whose own values are filled in below where they exist.
  for (const char *f : {"PCIMVALTOZAT_ID", "PSZALLCIM_ID", "PSZALLCIMVALTOZAT_ID"})
    fld(h, f).Clear();
  int szamlazasi = 0, kozponti = 0, szallitasi = 0, elso = 0;
  const zef::TzefDataSetPtr cimek = FController->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("partnercimek_sel"), QStringLiteral("Szallitolevel")),
      {QStringLiteral("PARTNER_ID")}, {Variant(APartnerID)}, FTr.get());
  // Remembers the first address of each needed type and the first of all, in the order of the
  // statement. The main address is then type 5, else type 4, else the first. With 11 of type 6 and
  // 12 of type 4, the main address is 12 and the delivery address 11.
  for (cimek->First(); !cimek->Eof(); cimek->Next()) {
    const int id = cimek->Fields(0).AsInteger(), tipus = cimek->Fields(1).AsInteger();
    if (!elso)
      elso = id;
    if (tipus == 5 && !szamlazasi)
      szamlazasi = id;
    if (tipus == 4 && !kozponti)
      kozponti = id;
    if (tipus == 6 && !szallitasi)
      szallitasi = id;
  }
  const int cim = szamlazasi ? szamlazasi : kozponti ? kozponti : elso;
  if (cim)
    fld(h, "PCIM_ID").SetAsInteger(cim);
  // A delivery address is filled in only where the document demands one; the main address serves
  // when the partner has none of type 6.
  if (fld(h, "PSZALLCIM_ID").Required && (szallitasi || cim))
    fld(h, "PSZALLCIM_ID").SetAsInteger(szallitasi ? szallitasi : cim);
  fld(h, "PARTNERVALTOZAT_ID").SetAsInteger(dm_DataCommon->GetMaxPartnerValtozat(APartnerID));
  const zef::TzefField &penznem = info->FieldByName(QStringLiteral("PENZNEM_ID"));
  if (!penznem.IsNull() && penznem.AsInteger() > 0)
    fld(h, "PENZNEM_ID").SetAsInteger(penznem.AsInteger());
  const zef::TzefField &fizmod = info->FieldByName(QStringLiteral("FIZETESIMOD_ID"));
  // This write runs the payment mode rule in OnFejField, which brings in that mode's discount.
  if (!fizmod.IsNull() && fizmod.AsInteger() > 0)
    fld(h, "FIZETESIMOD_ID").SetAsInteger(fizmod.AsInteger());
  // The posting comes first, because the discount procedure gets nothing but keys and has to find
  // the new partner in the stored header.
  PostSzallitolevel(false);
  LoadPartnerKedvezmenyek();
}

// Runs a procedure that reworks the stored document. The header is posted so that the procedure
// sees the edits, then header and lines are re-read because the server changed them behind the
// data sets, and the header returns to edit mode. Nothing is committed, so the change can still be
// rolled back with the rest of FTr.
void Tdm_KESZLET::ExecOnFej(const QString &ASQL, const QStringList &ANames, const QList<Variant> &AValues)
{
  zef::TzefDataSet &h = *FFej;
  if (h.IsEditing())
    h.Post();
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  FController->ExecSQL(ASQL, ANames, AValues, FTr.get(), zef::TzefTransactionEnd::deNone);
  h.RefreshRecord();
  if (FTetelek->Active())
    FTetelek->Refresh();
  h.Edit();
}

// Recalculates the lines after a changed header discount. The flag blocks a second run while the
// refresh writes new values into the header.
void Tdm_KESZLET::KedvezmenyChange()
{
  if (FKedvezmenyValtozik)
    return;
  const TScopeFlag running(FKedvezmenyValtozik);
  ExecOnFej(QStringLiteral("execute procedure SP_CHANGE_SZL_KEDVEZMENY(:ID)"), {QStringLiteral("ID")},
            {fld(*FFej, "SZALLITOLEVEL_ID").Value()});
}

// The field is written even when no discount is found, since otherwise the percentage of the
// previous payment mode would remain.
void Tdm_KESZLET::LoadFizModKedvezmeny(int AFIZMODID)
{
  Currency k;
  if (dm_DataCommon) {
    const zef::TzefDataSetPtr info = dm_DataCommon->GetFizModInfo(AFIZMODID);
    if (!info->IsEmpty()) {
      info->First();
      if (zef::TzefField *f = info->FindField(QStringLiteral("KEDVEZMENY")); f && !f->IsNull())
        k = f->AsCurrency();
    }
  }
  fld(*FFej, "KEDVEZMENY_FIZMOD").SetAsCurrency(k);
}

void Tdm_KESZLET::LoadPartnerKedvezmenyek()
{
  // While the partner's discounts are loaded, the flag holds back both the payment mode rule and
  // KedvezmenyChange, so the values from the procedure are not recalculated again.
  const TScopeFlag running(FKedvezmenyValtozik);
  ExecOnFej(QStringLiteral("execute procedure SP_PKEDV_TO_SZALLEVKEDV(:P, :ID)"),
            {QStringLiteral("P"), QStringLiteral("ID")},
            {fld(*FFej, "PARTNER_ID").Value(), fld(*FFej, "SZALLITOLEVEL_ID").Value()});
}

// Has the lines reworked for the new invoice type. The flag is sent as 1 or 0, so the procedure
// gets no null for it.
void Tdm_KESZLET::SzamlaTipusChange()
{
  zef::TzefDataSet &h = *FFej;
  ExecOnFej(QStringLiteral("execute procedure SP_CHANGE_SZL_TIPUS(:ID, :T, :F)"),
            {QStringLiteral("ID"), QStringLiteral("T"), QStringLiteral("F")},
            {fld(h, "SZALLITOLEVEL_ID").Value(), fld(h, "SZAMLATIPUS_ID").Value(),
             Variant(boolOf(h, "FORDITOTTAFA") ? 1 : 0)});
}

// Null without a minimum order value, 1 below it and 2 when it is reached. With a minimum of
// 10000, a net of 9999 gives 1 and 10000 gives 2. A minimum under one whole unit, such as 0.5,
// counts as none because only the whole part is tested.
Variant Tdm_KESZLET::MinRendFlag(const Variant &AMinRendelesErtek, Currency ANetto)
{
  const Currency m = AMinRendelesErtek.IsNull() || AMinRendelesErtek.IsEmpty() ? Currency() : AMinRendelesErtek.AsCurrency();
  if (m.Trunc() == 0)
    return Variant::Null();
  return Variant(ANetto >= m ? 2 : 1);
}

// Shared by the field's validation and ArfolyamChange, so both refuse the same values: null,
// empty, zero and negative.
bool Tdm_KESZLET::ArfolyamElfogadhato(const Variant &ARate)
{
  if (ARate.IsNull() || ARate.IsEmpty())
    return false;
  return ARate.AsCurrency() > Currency();
}

// Converts the document to a new rate. Unlike the changes made through ExecOnFej this one is
// committed at once, along with whatever was pending in FTr, so it can not be undone by cancelling
// the edit.
void Tdm_KESZLET::ArfolyamChange(const Variant &AOld, const Variant &ANew)
{
  if (!ArfolyamElfogadhato(ANew))
    ZEF_RAISE(EORVENAException, QStringLiteral("Az árfolyam csak nullánál nagyobb szám lehet!"));
  zef::TzefDataSet &h = *FFej;
  if (!h.IsEditing())
    return;
  PostSzallitolevel(false);
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  // A missing old rate is replaced by the new one; the procedure then gets two equal rates and no
  // difference to convert.
  FController->ExecSQL(QStringLiteral("execute procedure SP_CHANGE_SZL_ARFOLYAM(:ID, :P, :O, :N)"),
                       {QStringLiteral("ID"), QStringLiteral("P"), QStringLiteral("O"), QStringLiteral("N")},
                       {fld(h, "SZALLITOLEVEL_ID").Value(), fld(h, "PENZNEM_ID").Value(),
                        Variant(AOld.IsNull() ? ANew.AsCurrency().ToDouble() : AOld.AsCurrency().ToDouble()),
                        Variant(ANew.AsCurrency().ToDouble())},
                       FTr.get(), zef::TzefTransactionEnd::deNone);
  FController->CommitTransaction(FTr.get(), false);
  // PostSzallitolevel left the header in edit mode with the values from before the procedure. They
  // are dropped before the row is re-read.
  if (h.IsEditing())
    h.Cancel();
  h.RefreshRecord();
  FTetelek->Refresh();
  h.Edit();
}

// Saves the header and goes on editing it. With ACommit the transaction is committed as well,
// which makes the row visible to others. The re-read after posting brings back the values the
// server filled in. An empty header data set is left as it is.
void Tdm_KESZLET::PostSzallitolevel(bool ACommit)
{
  zef::TzefDataSet &h = *FFej;
  if (h.IsEditing()) {
    h.Post();
    h.RefreshRecord();
  }
  if (ACommit && FController->IsTransactionActive(FTr.get()))
    FController->CommitTransaction(FTr.get(), false);
  if (!h.IsEditing() && !h.IsEmpty())
    h.Edit();
}

// Runs a save and returns its result. A foreign key error means that the header is gone, so the
// user is told and false is returned instead of an exception. Other database errors pass through.
bool Tdm_KESZLET::TetelMentes(const std::function<bool()> &APost)
{
  try {
    return APost();
  } catch (const zef::EzefFirebirdException &e) {
    if (!e.HasCode(kStockForeignKey))
      throw;
    if (Dialogs.Message)
      Dialogs.Message(QStringLiteral("A bizonylat fej adatok nem léteznek, lehetséges, hogy törlése került egy másik "
                                     "felhasználó által!"));
    return false;
  }
}

// Saves the current line and keeps it in edit mode. A line not being edited is left untouched.
void Tdm_KESZLET::PostTetel()
{
  if (FTetelek->IsEditing()) {
    // A header deleted meanwhile has been told of; the rule that saves stops silently.
    if (!TetelMentes([this] {
          FTetelek->Post();
          return true;
        }))
      ZEF_RAISE(zef::EAbort, QString());
    FTetelek->Edit();
  }
}

// ---- lines ---------------------------------------------------------------------------

void Tdm_KESZLET::NewTetel(zef::TzefDataSet &ADS)
{
  zef::TzefDataSet &h = *FFej;
  // A line gets its key when it is created, not at posting as the header does.
  fld(ADS, "SZALLITOTETEL_ID")
      .SetAsInteger(int(FController->GetNextGeneratorValue(QStringLiteral("GEN_SZALLITOTETEL_ID"))));
  fld(ADS, "SZALLITOLEVEL_ID").SetValue(fld(h, "SZALLITOLEVEL_ID").Value());
  for (const char *f : {"FOGYAR", "KEDVEZMENY", "SZLA_AR", "NETTO", "AFA", "BRUTTO"})
    fld(ADS, f).SetAsCurrency(Currency());
  // Quantity and base quantity start equal, which fits the factor 1 that holds while no other unit
  // is chosen.
  fld(ADS, "MENNYISEG").SetAsCurrency(Currency(1));
  fld(ADS, "MENNYISEG_ALAP").SetAsCurrency(Currency(1));
  fld(ADS, "KEDVEZMENY_ADHATO").SetAsInteger(1);
  fld(ADS, "MEEGYS_ID").SetAsInteger(1);
  fld(ADS, "NINCS_KESZLETKEZELES").SetAsInteger(0);
  // The warehouse of the previous line is offered again, unless it is the header's own: the
  // validation would refuse that.
  if (FDefaultRaktar > 0 && intOf(h, "RAKTAR_ID") != FDefaultRaktar)
    fld(ADS, "RAKTAR_ID").SetAsInteger(FDefaultRaktar);
  const int tipus = intOf(h, "SZAMLATIPUS_ID");
  // The type of the document decides the VAT key: 3, 2 and 4 each have a fixed one, and other
  // types get the default. TermekRule makes the same choice for those three, so both places must
  // be kept alike.
  fld(ADS, "AFAKULCS_ID")
      .SetAsInteger(tipus == 3   ? AfaKulcs::Export
                    : tipus == 2 ? AfaKulcs::EUMentes
                    : tipus == 4 ? TAFA::c_AFA_TAVOLI()
                                 : TAFA::GetDefaultAFA_ID());
  if (FClass == TSzallevClass::scVevoiRendeles)
    fld(ADS, "SZALLITMANYOZASISTATUS_ID").SetAsInteger(1);
  if (!AutoTermekID.IsNull() && !AutoTermekID.IsEmpty()) {
    // The preset product is good for one line, so it is emptied before use. It is set last,
    // because its rule in OnTetelField writes over defaults given above.
    const Variant id = AutoTermekID;
    AutoTermekID = Variant();
    fld(ADS, "TERMEK_ID").SetValue(id);
  }
}

// Refuses a line with a discounted price but no unit price: SZLA_AR 50 with FOGYAR 0 fails, while
// 0 with 0 passes as a free item.
void Tdm_KESZLET::CheckTetel(zef::TzefDataSet &ADS)
{
  if (curOf(ADS, "SZLA_AR") != Currency() && curOf(ADS, "FOGYAR") == Currency())
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Ha a kedvezményes összeg nagyobb, mint 0, akkor a nettó egységár nem lehet 0!"));
}

// After a stored line, remembers its warehouse for the next one and warns about stock levels.
// Services have no stock and are skipped, as are lines without a product. The line is already
// saved, so a warning does not stop it.
void Tdm_KESZLET::TetelUtan()
{
  zef::TzefDataSet &t = *FTetelek;
  FDefaultRaktar = intOf(t, "RAKTAR_ID");
  Modified = true;
  const int termek = intOf(t, "TERMEK_ID");
  if (termek <= 0 || boolOf(t, "SZOLGALTATAS") || !CheckKeszlet)
    return;
  // The document kind decides which warehouse is looked at. For a minimum it is the line's own or,
  // where goods leave the header's warehouse, that one; for a maximum it is the line's. Without a
  // warehouse there is nothing to check.
  switch (Kind().Figyelmeztetes) {
  case TKeszletFigyelmeztetes::kfMinimum:
    if (FDefaultRaktar > 0)
      CheckKeszlet(false, termek, FDefaultRaktar, Variant(0));
    break;
  case TKeszletFigyelmeztetes::kfMinimumKiadoRaktar:
    if (intOf(*FFej, "RAKTAR_ID") > 0)
      CheckKeszlet(false, termek, intOf(*FFej, "RAKTAR_ID"), Variant(0));
    break;
  case TKeszletFigyelmeztetes::kfMaximum:
    // Stock is kept in the base unit: the line's base quantity is what it adds.
    if (FDefaultRaktar > 0)
      CheckKeszlet(true, termek, FDefaultRaktar, fld(t, "MENNYISEG_ALAP").Value());
    break;
  case TKeszletFigyelmeztetes::kfNincs:
    break;
  }
}

// The calculation chain of a line: quantity or unit gives the base quantity, unit price and
// discount give SZLA_AR, and these two give NETTO, then AFA, then BRUTTO. Each branch calculates
// the next link, so a change anywhere carries through to the end.
void Tdm_KESZLET::OnTetelField(const QString &AField, const Variant &AOld, const Variant &ANew)
{
  // The product put in by a new line's defaults runs its rule; the other defaults do not.
  if (FNewRecord && AField != u"TERMEK_ID")
    return;
  zef::TzefDataSet &t = *FTetelek;
  if (!t.IsEditing())
    return;
  const bool changed = !Variant::SameValue(AOld, ANew);
  if (AField == u"TERMEK_ID") {
    if (changed && !ANew.IsNull() && !ANew.IsEmpty())
      TermekRule(ANew);
  } else if (AField == u"MEEGYS_ID" || AField == u"MENNYISEG") {
    CalcMennyisegAlap();
  } else if (AField == u"MENNYISEG_ALAP") {
    // The price list may depend on the quantity, so it is loaded again for the new base quantity.
    // This happens for kinds where a discounted price can be typed in.
    if (changed && Kind().KedvezmenyesArBevitel)
      LoadTermekArak(fld(t, "TERMEK_ID").Value(), fld(*FFej, "PARTNER_ID").Value(), ANew, fld(*FFej, "SZ_KELTE").Value());
    CalcNetto();
  } else if (AField == u"FOGYAR" || AField == u"KEDVEZMENY") {
    CalcSzlaAr();
  } else if (AField == u"KEDVEZMENY_ADHATO") {
    // Without a header discount the switch makes no difference to the price.
    if (KedvezmenyFull() != Currency())
      CalcSzlaAr();
  } else if (AField == u"SZLA_AR") {
    // Szamol_SzlaAr is up while CalcSzlaAr writes the price, so a price that arrives without it
    // was typed by the user and has to be split into unit price and discount.
    if (changed && !Szamol_SzlaAr && Kind().KedvezmenyesArBevitel)
      TypedPrice();
    CalcNetto();
  } else if (AField == u"NETTO") {
    CalcAfa();
    CalcBrutto();
  } else if (AField == u"AFAKULCS_ID") {
    CalcAfa();
  } else if (AField == u"AFA") {
    CalcBrutto();
  } else if (AField == u"RAKTAR_ID") {
    RefreshKeszlet();
  }
}

// Shows the stock for the current product and warehouse. It is called after either of them
// changes, as the query does not follow the line by itself.
void Tdm_KESZLET::RefreshKeszlet()
{
  if (!FTetelek->Active())
    return;
  zef::TzefFiredacQuery &k = *FKeszlet;
  k.Close();
  // A line still being inserted may be the only one, so an empty data set in edit mode counts as
  // having a line. Without a line the null parameters match no stock row.
  const bool van = !FTetelek->IsEmpty() || FTetelek->IsEditing();
  k.SetParamValue(QStringLiteral("TERMEK_ID"), van ? fld(*FTetelek, "TERMEK_ID").Value() : Variant::Null());
  k.SetParamValue(QStringLiteral("RAKTAR_ID"), van ? fld(*FTetelek, "RAKTAR_ID").Value() : Variant::Null());
  k.Open();
}

// Offers the VAT keys valid on the document's date, or today when there is no document or date.
// The query is closed first because both its condition and its parameter may change.
void Tdm_KESZLET::RefreshAfaKulcsok()
{
  zef::TzefFiredacQuery &a = *FAfakulcs;
  const zef::TzefDataSet &h = *FFej;
  a.Close();
  const bool fad = h.Active() && !h.IsEmpty() && boolOf(h, "FORDITOTTAFA");
  a.Conditions().SetActive(QStringLiteral("FORDITOTTAFA"), fad);
  a.SetParamValue(QStringLiteral("NAP"), h.Active() && !h.IsEmpty() && !fld(h, "SZ_KELTE").IsNull()
                                            ? fld(h, "SZ_KELTE").Value()
                                            : Variant(zef::TDateTime::FromQDate(QDate::currentDate())));
  a.Open();
}

// Fills TermekArak with the product's prices in the document's currency and TermekTorzsAr with the
// one used as reference for a typed price.
void Tdm_KESZLET::LoadTermekArak(const Variant &ATermekID, const Variant &APartnerID, const Variant &AMennyiseg,
                                 const Variant &ADatum)
{
  // Emptied before the first return, so a line without a product does not keep the prices of the
  // previous one.
  TermekArak.clear();
  TermekTorzsAr = Currency();
  if (ATermekID.IsNull() || ATermekID.IsEmpty())
    return;
  const zef::TzefDataSet &h = *FFej;
  const TFirmConfig &firm = TFirmConfig::Instance();
  const int cegPenznem = firm.CurrentFirmCurrencyID > 0 ? firm.CurrentFirmCurrencyID : 1;
  const int penznem = fld(h, "PENZNEM_ID").IsNull() ? cegPenznem : intOf(h, "PENZNEM_ID");
  // The firm currency's rate is looked up only when that currency is not number 1 and the document
  // uses another one. In other cases, or when no rate is found, the starting value stays.
  TRate cegArfolyam = TRate::FromRaw(TRate::Scale);
  if (cegPenznem != 1 && penznem != cegPenznem) {
    const zef::TzefDataSetPtr r = FController->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("arfolyam_sel"), QStringLiteral("Szamla")),
        {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
        {Variant(cegPenznem), Variant(zef::TDateTime::FromQDate(QDate::currentDate()))}, FTr.get());
    if (!r->IsEmpty()) {
      r->First();
      if (!r->Fields(0).IsNull())
        cegArfolyam = TRate::FromVariant(r->Fields(0).Value());
    }
  }
  // A missing date is replaced by today and a missing quantity by 1, so the statement gets usable
  // values from a half-filled line too.
  const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("termekarak_sel"), QStringLiteral("Szamla")),
      {QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("TERMEK_ID"),
       QStringLiteral("DATUM"), QStringLiteral("DARAB")},
      {Variant(firm.CurrentFirmID), APartnerID, ATermekID,
       ADatum.IsNull() || ADatum.IsEmpty() ? Variant(zef::TDateTime::FromQDate(QDate::currentDate())) : ADatum,
       AMennyiseg.IsNull() || AMennyiseg.IsEmpty() ? Variant(Currency(1)) : AMennyiseg},
      FTr.get());
  bool torzs = false;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TTermekAr a;
    a.Tipus = intOf(*ds, "TIPUS");
    a.Megnevezes = fld(*ds, "MEGNEVEZES").AsString();
    a.Ar = Tdm_SZAMLA::TermekArSzamlaPenznemben(curOf(*ds, "FOGYAR"), fld(*ds, "FOGYAR_2").Value(), penznem,
                                                curOf(h, "ARFOLYAM"), cegPenznem, firm.CurrentFirmCurrencyID2,
                                                cegArfolyam);
    // The first price is a stopgap until one with Tipus 0 turns up, and the first such price is
    // then kept. Prices 90 of type 2, 100 of type 0 and 110 of type 0 leave 100.
    if (!torzs && (TermekArak.isEmpty() || a.Tipus == 0))
      TermekTorzsAr = a.Ar;
    torzs = torzs || a.Tipus == 0;
    TermekArak << a;
  }
}

// Fills a line from the chosen product: VAT key, units, price, name and codes. The writes go
// through OnTetelField like the user's own, except while a new line gets its defaults, so the
// order below decides what the calculations find. An unknown product changes nothing in the line.
void Tdm_KESZLET::TermekRule(const Variant &ATermekID)
{
  zef::TzefDataSet &t = *FTetelek;
  const zef::TzefDataSet &h = *FFej;
  LASTTERMEK_ID = ATermekID.AsInteger();
  const zef::TzefDataSetPtr p = FController->ExecSQLResult(
      QStringLiteral("select CIKKSZAM, MEGNEVEZES, SZOLGALTATAS, AFAKULCS_ID, KULONBOZETI_ADOZAS, MEEGYS1_ID, "
                     "MEEGYS2_ID, BESZAR, ELSZAR, KEDVEZMENY_ADHATO, MEGJEGYZES, GYKOD_MUNKASZAM_ID, "
                     "GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID from TERMEKEK where TERMEK_ID = :TERMEK_ID"),
      {QStringLiteral("TERMEK_ID")}, {ATermekID}, FTr.get());
  if (p->IsEmpty())
    return;
  p->First();
  if (Kind().Arlista)
    LoadTermekArak(ATermekID, fld(h, "PARTNER_ID").Value(), fld(t, "MENNYISEG").Value(), fld(h, "SZ_KELTE").Value());
  fld(t, "MEGJEGYZES").SetValue(fld(*p, "MEGJEGYZES").Value());
  // The VAT key by the document's VAT type; the product's own only while valid on its date.
  const int tipus = intOf(h, "SZAMLATIPUS_ID");
  if (tipus == 3 || tipus == 2 || tipus == 4) {
    fld(t, "AFAKULCS_ID").SetAsInteger(tipus == 3 ? AfaKulcs::Export : tipus == 2 ? AfaKulcs::EUMentes : TAFA::c_AFA_TAVOLI());
  } else {
    const zef::TzefDataSetPtr ervenyes = FController->ExecSQLResult(
        QStringLiteral("select count(*) from AFAKULCSOK where AFAKULCS_ID = :ID and (KEZDETE is null or KEZDETE <= "
                       ":NAP) and (VEGE is null or VEGE >= :NAP)"),
        {QStringLiteral("ID"), QStringLiteral("NAP")}, {fld(*p, "AFAKULCS_ID").Value(), fld(h, "SZ_KELTE").Value()},
        FTr.get());
    ervenyes->First();
    // A key no longer valid on the document's date is left empty for the user to choose, and
    // CalcAfa computes nothing until then. Scrapping takes the product's key regardless.
    if (ervenyes->Fields(0).AsInteger() > 0 || FClass == TSzallevClass::scSelejtezes)
      fld(t, "AFAKULCS_ID").SetValue(fld(*p, "AFAKULCS_ID").Value());
    else
      fld(t, "AFAKULCS_ID").Clear();
  }
  fld(t, "KULONBOZETI_ADOZAS").SetValue(fld(*p, "KULONBOZETI_ADOZAS").Value());
  const int me1 = intOf(*p, "MEEGYS1_ID"), me2 = intOf(*p, "MEEGYS2_ID"), me = intOf(t, "MEEGYS_ID");
  fld(t, "MEEGYSALAP_ID").SetAsInteger(me1);
  // When the product of an existing line is changed, its unit is kept if the new product knows it.
  // With product units 1 and 5 a line in 5 stays, while a line in 7 goes to 1. A new line gets the
  // first unit.
  if (t.State() == zef::TDataSetState::dsInsert || (me != me1 && (me2 == 0 || me != me2)))
    fld(t, "MEEGYS_ID").SetAsInteger(me1);
  // The document kind decides where the price comes from. In each case KEDVEZMENY_ADHATO is
  // written before FOGYAR, because the price rule started by FOGYAR reads it to decide on the
  // header discount.
  switch (Kind().ArForras) {
  case TKeszletArForras::akElszar:
    fld(t, "KEDVEZMENY_ADHATO").SetAsInteger(0);
    fld(t, "FOGYAR").SetAsCurrency(curOf(*p, "ELSZAR"));
    break;
  case TKeszletArForras::akBeszar:
    fld(t, "KEDVEZMENY_ADHATO").SetAsInteger(intOf(*p, "KEDVEZMENY_ADHATO"));
    fld(t, "FOGYAR").SetAsCurrency(curOf(*p, "BESZAR"));
    break;
  case TKeszletArForras::akPartnerAr: {
    fld(t, "KEDVEZMENY_ADHATO").SetAsInteger(intOf(*p, "KEDVEZMENY_ADHATO"));
    // The partner's price is asked for with the document's date, currency and rate and the line's
    // quantity. A missing date becomes today and a missing currency 1.
    TSzamlaArKeres k;
    k.Controller = FController;
    k.Transaction = FTr.get();
    k.PartnerID = fld(h, "PARTNER_ID").Value();
    k.TermekID = ATermekID;
    k.Datum = fld(h, "SZ_KELTE").IsNull() ? zef::TDateTime::FromQDate(QDate::currentDate())
                                           : fld(h, "SZ_KELTE").AsDateTime();
    k.Mennyiseg = curOf(t, "MENNYISEG");
    k.PenznemID = fld(h, "PENZNEM_ID").IsNull() ? 1 : intOf(h, "PENZNEM_ID");
    k.Arfolyam = curOf(h, "ARFOLYAM");
    k.Tizedes = TetelTizedes();
    fld(t, "FOGYAR").SetAsCurrency(Tdm_SZAMLA::GetAr()(k));
    break;
  }
  }
  for (const char *f : {"MEGNEVEZES", "GYKOD_MUNKASZAM_ID", "GYKOD_KOLTSEGHELY_ID", "GYKOD_KOLTSEGVISELO_ID", "CIKKSZAM"})
    fld(t, f).SetValue(fld(*p, f).Value());
  // Makes sure the line has a number as its price even when nothing above supplied one.
  if (fld(t, "FOGYAR").IsNull())
    fld(t, "FOGYAR").SetAsCurrency(Currency());
  RefreshKeszlet();
}

// Converts the entered quantity to the product's base unit: 3 boxes with a factor of 12 give 36.
// The factor is 1 when the units are equal or one of them is missing. MeegysSzorzo keeps the
// factor last used.
void Tdm_KESZLET::CalcMennyisegAlap()
{
  zef::TzefDataSet &t = *FTetelek;
  MeegysSzorzo = Currency(1);
  const int me = intOf(t, "MEEGYS_ID"), alap = intOf(t, "MEEGYSALAP_ID");
  if (me != 0 && alap != 0 && me != alap && dm_DataCommon)
    MeegysSzorzo = Currency::FromDouble(dm_DataCommon->GetMeegysSzorzo(intOf(t, "TERMEK_ID"), me));
  fld(t, "MENNYISEG_ALAP").SetAsCurrency(Currency::FromDouble(curOf(t, "MENNYISEG").ToLongDouble() *
                                                                  MeegysSzorzo.ToLongDouble()));
  CalcNetto();
}

void Tdm_KESZLET::CalcSzlaAr()
{
  // TypedPrice sets this while it writes FOGYAR and KEDVEZMENY. Both writes lead here, and
  // recalculating would replace the price the user has just typed.
  if (FixSzlaAr)
    return;
  zef::TzefDataSet &t = *FTetelek;
  // Tells OnTetelField that the coming change of SZLA_AR is computed and not typed.
  const TScopeFlag computing(Szamol_SzlaAr);
  fld(t, "SZLA_AR").SetAsCurrency(TSzamlaTetelCalc::SzlaAr(false, curOf(t, "FOGYAR"), curOf(t, "KEDVEZMENY"),
                                                           boolOf(t, "KEDVEZMENY_ADHATO"), KedvezmenyFull(),
                                                           TetelTizedes()));
  CalcNetto();
}

void Tdm_KESZLET::CalcNetto()
{
  zef::TzefDataSet &t = *FTetelek;
  // The base quantity is used, not the entered one: 3 boxes of 12 are priced as 36 pieces. VAT and
  // gross are recalculated right after, so they do not depend on the NETTO rule being started.
  fld(t, "NETTO").SetAsCurrency(TSzamlaTetelCalc::Netto(curOf(t, "MENNYISEG_ALAP"), curOf(t, "SZLA_AR"), TetelTizedes()));
  CalcAfa();
  CalcBrutto();
}

void Tdm_KESZLET::CalcAfa()
{
  zef::TzefDataSet &t = *FTetelek;
  // Without a key there is no rate, and the VAT amount is left as it stands.
  if (fld(t, "AFAKULCS_ID").IsNull())
    return;
  // With FORDITOTTAFA or invoice type 2 the line is handled as exempt, whatever key it carries.
  const bool mentes = boolOf(*FFej, "FORDITOTTAFA") || intOf(*FFej, "SZAMLATIPUS_ID") == 2;
  const long double kulcs = TAFA::KulcsCurrency(intOf(t, "AFAKULCS_ID"), mentes).ToLongDouble();
  fld(t, "AFA").SetAsCurrency(TSzamlaTetelCalc::Afa(kulcs, mentes, curOf(t, "NETTO"), TetelTizedes()));
}

void Tdm_KESZLET::CalcBrutto()
{
  zef::TzefDataSet &t = *FTetelek;
  fld(t, "BRUTTO").SetAsCurrency(TSzamlaTetelCalc::Brutto(curOf(t, "NETTO"), curOf(t, "AFA"), TetelTizedes()));
}

void Tdm_KESZLET::TypedPrice()
{
  zef::TzefDataSet &t = *FTetelek;
  // The typed price must survive the three writes below, which would otherwise start CalcSzlaAr.
  const TScopeFlag fix(FixSzlaAr);
  const TSzamlaTetelCalc::TTypedPrice p =
      TSzamlaTetelCalc::TypedPrice(false, curOf(t, "SZLA_AR"), Akcio_Visible, TermekTorzsAr);
  fld(t, "FOGYAR").SetAsCurrency(p.Fogyar);
  // The typed price is final, so the header discount must not be taken off it again. It is
  // switched off before the line's own discount is written.
  fld(t, "KEDVEZMENY_ADHATO").SetAsInteger(0);
  fld(t, "KEDVEZMENY").SetAsCurrency(p.Kedvezmeny);
}

// ---- closing, copying, converting ------------------------------------------------------

bool Tdm_KESZLET::SzallitoLezar(bool &OShown)
{
  // OShown tells the caller that the user already knows the reason, so a false result needs no
  // second message.
  OShown = false;
  zef::TzefDataSet &h = *FFej;
  const int id = intOf(h, "SZALLITOLEVEL_ID");
  // Except for transfers, the warehouses of the lines must belong to the document's site. One line
  // that fails the statement is enough to refuse the closing.
  if (FClass != TSzallevClass::scRaktariAtadas) {
    const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("validtelephelyraktar_sel"), QStringLiteral("Szallitolevel")),
        {QStringLiteral("SZALLITOLEVEL_ID")}, {Variant(id)}, FTr.get());
    ds->First();
    if (ds->Fields(0).AsInteger() > 0) {
      if (Dialogs.Message)
        Dialogs.Message(QStringLiteral("A bizonylat nem zárható le, mert vannak olyan tételei, melyek nem a megadott "
                                       "telephely raktáraihoz vannak csatolva!"));
      OShown = true;
      return false;
    }
  }
  // The lines are marked for stock movement by the document's date before anything is committed.
  // The date has to be set first, because the marking depends on it.
  if (FKeszletkezeles && !FKeszletkezeles->Tiltva && FTetelek->Active()) {
    FKeszletkezeles->SetDatum(fld(h, "SZ_KELTE").AsDateTime());
    FKeszletkezeles->LoadItems();
    FKeszletkezeles->SetTetelek_NINCS_KESZLETKEZELES_Field();
  }
  // The closing runs in FTrWait, which sees only committed data, so pending edits are posted and
  // committed first. They stay saved even when the closing then fails.
  if (h.IsEditing())
    h.Post();
  if (FController->IsTransactionActive(FTr.get()))
    FController->CommitTransaction(FTr.get(), false);

  // Tries the closing up to MaxLezarasKiserlet times. The first function closes the document and
  // reports whether it really happened, and the second sends the outer event in the same
  // transaction. A closing that did nothing and a busy database lead to different messages.
  const zef::TzefWaitClosingResult closing = zef::RunClosingInWait(
      FController, FTrWait.get(), MaxLezarasKiserlet,
      [&] {
        LezarProc(id);
        return LezarasMegtortent(id);
      },
      [&] {
        if (SendOuterEvent)
          SendOuterEvent(QString::fromLatin1(Kind().EventName), FTrWait.get());
      });
  if (closing != zef::TzefWaitClosingResult::wcDone) {
    if (Dialogs.Message)
      Dialogs.Message(closing == zef::TzefWaitClosingResult::wcUnrun
                          ? QStringLiteral("A bizonylat lezárása nem sikerült: a bizonylat nem kapott sorszámot, ezért "
                                           "nyitva maradt. Kérem próbálja meg újra!")
                          : QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg "
                                           "újra!"));
    OShown = true;
    return false;
  }
  // Other lists are told only after a successful closing, so they do not reload stock that has not
  // changed.
  if (SendEvent)
    SendEvent(QStringLiteral("KESZLETEK"));
  // Brings in the document number given by the closing, which the printing below uses as caption.
  h.RefreshRecord();
  // Automatic printing of an outgoing delivery note.
  if (FClass == TSzallevClass::scSzallitolevel && intOf(h, "IRANY") == -1) {
    const TUserDeliveryPrinterConfig *u = TAppconfig::Instance().DeliveryPrinterConfig.get();
    const TDeliveryPrinterConfig *g = TGlobalConfig::Instance().DeliveryPrinterConfig.get();
    // A user with PrinterOverride decides alone; otherwise the global setting counts. Without any
    // configuration nothing is printed.
    const bool autoPrint = (u && u->PrinterOverride) ? u->DeliveryAutoPrint : (g && g->DeliveryAutoPrint);
    if (autoPrint)
      Print(id, false, QStringLiteral("SZALLITOLEVEL_HUN"), fld(h, "SZALLITOSZAM").AsString(), false);
  }
  return true;
}

// The procedure may return without an error and still leave the document open, so the row itself
// is tested: LEZARVA must be 1, the document number not blank and SORSZAM filled. It is read in
// FTrWait, because the result is not yet committed there and other transactions can not see it.
bool Tdm_KESZLET::LezarasMegtortent(int ASzallitolevelID)
{
  const zef::TzefDataSetPtr row = FController->ExecSQLResult(
      QStringLiteral("select LEZARVA, SZALLITOSZAM, SORSZAM from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :ID"),
      {QStringLiteral("ID")}, {Variant(ASzallitolevelID)}, FTrWait.get());
  if (row->IsEmpty())
    return false;
  row->First();
  const zef::TzefField &szam = fld(*row, "SZALLITOSZAM");
  return intOf(*row, "LEZARVA") == 1 && !szam.IsNull() && !szam.AsString().trimmed().isEmpty() &&
         !fld(*row, "SORSZAM").IsNull();
}

// Has the document reworked for its format and commits the result. With APostAndEdit the header is
// left in edit mode, otherwise in browse mode. The header is posted first, since the procedure
// gets nothing but the key and must find the new format in the table.
void Tdm_KESZLET::ForamtumChange(bool APostAndEdit)
{
  zef::TzefDataSet &h = *FFej;
  if (!h.Active() || h.IsEmpty())
    return;
  if (APostAndEdit)
    PostSzallitolevel(false);
  else if (h.IsEditing())
    h.Post();
  if (!FController->IsTransactionActive(FTr.get()))
    FController->StartTransaction(FTr.get());
  FController->ExecProc(QStringLiteral("SP_CHANGE_SZL_FORMATUM"), {}, {QStringLiteral("IN_SZALLITOLEVEL_ID")},
                        {fld(h, "SZALLITOLEVEL_ID").Value()}, FTr.get(), zef::TzefTransactionEnd::deNone);
  FController->CommitTransaction(FTr.get(), false);
  h.RefreshRecord();
  if (APostAndEdit)
    h.Edit();
  if (FTetelek->Active()) {
    // Refreshing loses the position, so the key of the current line is kept and looked up again
    // afterwards.
    const Variant hely = FTetelek->IsEmpty() ? Variant::Null() : fld(*FTetelek, "SZALLITOTETEL_ID").Value();
    FTetelek->Refresh();
    if (!hely.IsNull())
      FTetelek->Locate(QStringLiteral("SZALLITOTETEL_ID"), hely);
  }
}

// Copies the current document into the firm's current year, commits it and moves to the copy. A
// failure rolls back and is passed on. False means that the copy exists but the current filters do
// not show it.
bool Tdm_KESZLET::CopyKeszletbizonylat(bool AConvert)
{
  int newID = 0;
  try {
    if (!FController->IsTransactionActive(FTr.get()))
      FController->StartTransaction(FTr.get());
    const Variant r = FController->ExecProc(
        QStringLiteral("SP_COPYSZALLITOLEVEL"), {QStringLiteral("OUT_SZALLITOLEVEL_ID")},
        {QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_EV"), QStringLiteral("IN_CONVERTDATE")},
        {fld(*FFej, "SZALLITOLEVEL_ID").Value(), Variant(TFirmConfig::Instance().CurrentFirmYear),
         Variant(AConvert ? 1 : 0)},
        FTr.get(), zef::TzefTransactionEnd::deNone);
    newID = zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
    FController->CommitTransaction(FTr.get(), false);
  } catch (...) {
    if (FController->IsTransactionActive(FTr.get()))
      FController->RollbackTransaction(FTr.get(), false);
    throw;
  }
  FFej->Refresh();
  return FFej->Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(newID));
}

// Converts a stock document to this module's kind and returns the key of the result. A target of 0
// is passed as null. The transaction is started when needed and left open, so the caller must
// commit it or roll it back.
int Tdm_KESZLET::SzallitoFromSzallito(int ADestSzallito_ID, int ASzallito_ID, bool AConvert)
{
  if (!FController->IsTransactionActive(FTrWait.get()))
    FController->StartTransaction(FTrWait.get());
  const Variant r = FController->ExecProc(
      QStringLiteral("SP_SZALLITOFROMSZALLITO"), {QStringLiteral("OUT_SZALLITOLEVEL_ID")},
      {QStringLiteral("IN_SZALLITOLEVEL_ID"), QStringLiteral("IN_EV"), QStringLiteral("IN_DESTSZALLITOLEVEL_ID"),
       QStringLiteral("IN_BIZONYLATTIPUS_ID"), QStringLiteral("IN_CONVERTDATE")},
      {Variant(ASzallito_ID), Variant(TFirmConfig::Instance().CurrentFirmYear), nullIfZero(ADestSzallito_ID),
       Variant(Kind().BizonylatTipusID), Variant(AConvert ? 1 : 0)},
      FTrWait.get(), zef::TzefTransactionEnd::deNone);
  return zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
}

// The counterpart of SzallitoFromSzallito with an invoice as source. The procedure gets no
// document type, and here too the caller has to end FTrWait.
int Tdm_KESZLET::SzallitoFromSzamla(int ADestSzallito_ID, int ASzamla_ID, bool AConvert)
{
  if (!FController->IsTransactionActive(FTrWait.get()))
    FController->StartTransaction(FTrWait.get());
  const Variant r = FController->ExecProc(
      QStringLiteral("SP_SZALLITOFROMSZAMLA"), {QStringLiteral("OUT_SZALLITOLEVEL_ID")},
      {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_EV"), QStringLiteral("IN_DESTSZALLITOLEVEL_ID"),
       QStringLiteral("IN_CONVERTDATE")},
      {Variant(ASzamla_ID), Variant(TFirmConfig::Instance().CurrentFirmYear), nullIfZero(ADestSzallito_ID),
       Variant(AConvert ? 1 : 0)},
      FTrWait.get(), zef::TzefTransactionEnd::deNone);
  return zef::TzefDatabaseController::GetVarResult(r, 0, 0).AsInteger();
}

bool Tdm_KESZLET::SzallitoWizard(int ANewBiztipID, int ATetelID, Currency AMennyiseg, Variant &ANewSzallevID)
{
  // Handles one line with its quantity. ANewSzallevID goes in empty for the first line and comes
  // back with the target document's key, which the next call passes on so that the lines gather in
  // one document. The transaction stays open for the caller.
  if (!FController->IsTransactionActive(FTrWizard.get()))
    FController->StartTransaction(FTrWizard.get());
  // A document the step makes belongs to the firm's current year, as the conversions'.
  if (ANewSzallevID.IsNull() || ANewSzallevID.IsEmpty())
    FController->ExecSQL(QStringLiteral("execute procedure SP_SET_USERSESSIONCONTEXT(:N, :V)"),
                         {QStringLiteral("N"), QStringLiteral("V")},
                         {Variant(QStringLiteral("FirmConfig\\CurrentFirmYear")),
                          Variant(QString::number(TFirmConfig::Instance().CurrentFirmYear))},
                         FTrWizard.get(), zef::TzefTransactionEnd::deNone);
  const Variant r = FController->ExecProc(
      QStringLiteral("SP_SZALLITO_WIZARD"), {QStringLiteral("OUT_NEW_SZALLITOLEVEL_ID")},
      {QStringLiteral("IN_SZALLITOTETEL_ID"), QStringLiteral("IN_MENNYISEG"), QStringLiteral("IN_NEW_SZALLITOLEVEL_ID"),
       QStringLiteral("IN_NEW_BIZONYLATTIPUS_ID")},
      {Variant(ATetelID), Variant(AMennyiseg), ANewSzallevID.IsEmpty() ? Variant::Null() : ANewSzallevID,
       Variant(ANewBiztipID)},
      FTrWizard.get(), zef::TzefTransactionEnd::deNone);
  ANewSzallevID = zef::TzefDatabaseController::GetVarResult(r, 0, 0);
  return true;
}

// Runs the wizard for a list of lines as a whole: a failure at any line rolls back those before it
// too and is passed on. Returns the key of the document made, or 0 when the list was empty.
int Tdm_KESZLET::SzallitoWizardRun(int ANewBiztipID, const QList<std::pair<int, Currency>> &ATetelek)
{
  Variant id = Variant::Null();
  try {
    for (const auto &[tetel, mennyiseg] : ATetelek)
      SzallitoWizard(ANewBiztipID, tetel, mennyiseg, id);
    FController->CommitTransaction(FTrWizard.get(), true);
  } catch (...) {
    if (FController->IsTransactionActive(FTrWizard.get()))
      FController->RollbackTransaction(FTrWizard.get(), true);
    throw;
  }
  return id.IsNull() ? 0 : id.AsInteger();
}

// ---- printing ---------------------------------------------------------------------------

std::function<void(const TKeszletPrintJob &)> &Tdm_KESZLET::ReportManager()
{
  // Handed out by reference, so assigning another function redirects printing for the whole
  // program. The default shows the report directly.
  static std::function<void(const TKeszletPrintJob &)> f = [](const TKeszletPrintJob &AJob) {
    zef::report::Tfrm_REPORTMANAGER::ShowReportDirect(AJob.Reports, AJob.Pld, AJob.Variables, AJob.Values,
                                                      AJob.Caption, AJob.Mode, AJob.Printer, AJob.ShowDialog);
  };
  return f;
}

// The CID stored for a language, or null when no language is given or it is not in the table.
Variant Tdm_KESZLET::Lcid(const Variant &ANyelvID) const
{
  if (ANyelvID.IsNull() || ANyelvID.IsEmpty())
    return Variant::Null();
  const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      QStringLiteral("select CID from NYELVEK where NYELV_ID = :ID"), {QStringLiteral("ID")}, {ANyelvID}, FTr.get());
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return ds->Fields(0).Value();
}

// Collects the report's parameters as name and value pairs. They are read for the given document
// key and not from the current row, so a document other than the current one can be printed too.
QList<std::pair<QString, Variant>> Tdm_KESZLET::Variables(const QString &AReport, int ASZALLITOLEVEL_ID, int APld,
                                                          bool AExport) const
{
  const TFirmConfig &firm = TFirmConfig::Instance();
  const TFinancialDocConfig *fd = firm.FinancialDocConfig.get();
  QList<std::pair<QString, Variant>> v;
  v << std::pair{QStringLiteral("IN_CEG_ID"), Variant(firm.CurrentFirmID)}
    << std::pair{QStringLiteral("IN_SZALLITOLEVEL_ID"), Variant(ASZALLITOLEVEL_ID)}
    << std::pair{QStringLiteral("IN_PLD"), Variant(APld)};
  // Other reports get just the firm, the document and the number of copies.
  const bool szallitolevel = AReport == u"SZALLITOLEVEL_HUN", egyeb = AReport == u"SZEGYEB";
  if (!szallitolevel && !egyeb)
    return v;
  // Where the configuration is missing, prices are shown.
  v << std::pair{QStringLiteral("IN_DLY_SHOWPRICE"), Variant(fd ? fd->DeliveryShowPrice : true)}
    << std::pair{QStringLiteral("IN_SHOWKEDVEZMENY"), Variant(firm.ShowKedvezmeny)};
  const TGlobalConfig &g = TGlobalConfig::Instance();
  if (szallitolevel) {
    Variant n1 = Variant::Null(), n2 = Variant::Null();
    const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        QStringLiteral("select NYELV1_ID, NYELV2_ID from SZALLITOLEVELEK where SZALLITOLEVEL_ID = :ID"),
        {QStringLiteral("ID")}, {Variant(ASZALLITOLEVEL_ID)}, FTr.get());
    if (!ds->IsEmpty()) {
      ds->First();
      n1 = ds->Fields(0).Value();
      n2 = ds->Fields(1).Value();
    }
    Variant l1 = Lcid(n1);
    // An exported report gets 0 when the first language has no code, while a printed one gets
    // null.
    if (l1.IsNull() && AExport)
      l1 = Variant(0);
    v << std::pair{QStringLiteral("IN_SHOWWEIGHT"), Variant(firm.ShowWeight)}
      << std::pair{QStringLiteral("IN_SHOWUSERKESZLET"), Variant(firm.ShowUserKeszlet)}
      << std::pair{QStringLiteral("IN_REPORTPATH"), Variant(TAppconfig::Instance().ReportsDir)}
      << std::pair{QStringLiteral("IN_LANGUAGE1"), l1} << std::pair{QStringLiteral("IN_LANGUAGE2"), Lcid(n2)}
      << std::pair{QStringLiteral("IN_NYELV1_ID"), n1} << std::pair{QStringLiteral("IN_NYELV2_ID"), n2};
  } else {
    v << std::pair{QStringLiteral("IN_SHOWSZOLGCIKKSZAM"),
                   Variant(g.InvoiceConfig ? g.InvoiceConfig->ShowSzolgCikkszam : true)}
      << std::pair{QStringLiteral("IN_SHOWTERMEKCIKKSZAM"),
                   Variant(g.InvoiceConfig ? g.InvoiceConfig->ShowTermekCikkszam : true)};
  }
  // Added for export jobs alone, so PrintJob does not pass it.
  if (AExport)
    v << std::pair{QStringLiteral("IN_SHOWLINENUMBER"),
                   Variant(g.DeliveryPrinterConfig ? g.DeliveryPrinterConfig->ShowLineNumber : false)};
  return v;
}

// Puts together a print or preview without starting it. A preview uses no printer, asks no dialog
// and counts as one copy.
TKeszletPrintJob Tdm_KESZLET::PrintJob(int ASZALLITOLEVEL_ID, bool APreview, const QString &AReport,
                                       const QString &ACaption, bool AFloating) const
{
  TKeszletPrintJob job;
  const TUserDeliveryPrinterConfig *u = TAppconfig::Instance().DeliveryPrinterConfig.get();
  const TDeliveryPrinterConfig *g = TGlobalConfig::Instance().DeliveryPrinterConfig.get();
  int pld = 1;
  if (!APreview) {
    // The user's printer and number of copies are used when PrinterOverride is set, otherwise the
    // global ones. With neither, the printer name stays empty and one copy is made.
    const TDeliveryPrinterConfig *c = (u && u->PrinterOverride) ? u : g;
    if (c) {
      job.Printer = c->Printer;
      pld = c->Copy;
    }
    // The dialog appears when the global setting asks for it, or the user's does and the override
    // is on.
    job.ShowDialog = (u && u->PrinterOverride && u->ShowPrintDialog) || (g && g->ShowPrintDialog);
  }
  job.Mode = !APreview ? zef::report::TReportMode::rmPrint
                       : (AFloating ? zef::report::TReportMode::rmFloat : zef::report::TReportMode::rmBrowse);
  job.Reports << AReport;
  job.Pld.push_back(int16_t(pld));
  // Names and values go into two parallel lists, so they must be added in pairs.
  for (const auto &[name, value] : Variables(AReport, ASZALLITOLEVEL_ID, pld, false)) {
    job.Variables << name;
    job.Values << value;
  }
  job.Caption = ACaption;
  return job;
}

// The job for exporting the current document in the given mode, with the report that belongs to
// the document kind. It names no printer and counts one copy.
TKeszletPrintJob Tdm_KESZLET::ReportJob(zef::report::TReportMode AReportMode, const QString &AReportCaption) const
{
  TKeszletPrintJob job;
  const QString report = QString::fromLatin1(Kind().Report);
  job.Reports << report;
  job.Pld.push_back(1);
  for (const auto &[name, value] : Variables(report, intOf(*FFej, "SZALLITOLEVEL_ID"), 1, true)) {
    job.Variables << name;
    job.Values << value;
  }
  job.Caption = AReportCaption;
  job.Mode = AReportMode;
  return job;
}

void Tdm_KESZLET::Print(int ASZALLITOLEVEL_ID, bool APreview, const QString &AReport, const QString &ACaption,
                        bool AFloating)
{
  ReportManager()(PrintJob(ASZALLITOLEVEL_ID, APreview, AReport, ACaption, AFloating));
}

// Previews the current document; an empty data set would give the key 0.
void Tdm_KESZLET::Print(bool AFloating)
{
  Print(intOf(*FFej, "SZALLITOLEVEL_ID"), true, QString::fromLatin1(Kind().Report), GetBizonylatCaption(), AFloating);
}

void Tdm_KESZLET::Print(zef::report::TReportMode AReportMode, const QString &AReportCaption)
{
  ReportManager()(ReportJob(AReportMode, AReportCaption));
}
