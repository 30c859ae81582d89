/*
 * Keeps invoices, their lines and their settlements as three linked data sets in one write
 * transaction, tr_SZAMLA. Field watchers turn each edit into the dependent values: a header change
 * posts the header, runs a stored procedure and reprices the lines, and a line change runs from
 * list price through net and VAT to gross. The detail lists count writes to tables so that they
 * are read again only when needed. Lezaras checks a draft, commits it, closes it in a second
 * transaction, tr_WAIT, and then prints and makes the cash voucher.
 */
#include "dm_szamla.h"

#include "keszletkezeles.h"
#include "invoicing/pettycash/penztarbizonylatszamla.h"
#include "szamlafejlecszabalyok.h"
#include "szamlatetelcalc.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "common/printerconfig.h"
#include "reports/frm_reportmanager.h"
#include "registers/money/afa.h"
#include "registers/money/kerekit.h"
#include "registers/partners/partnervalidator.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffieldchange.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefwaitclosing.h"
#include "zef/ui/zefdbedit.h"

#include <QDate>
#include <algorithm>
#include <iterator>
#include <array>
#include <exception>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

QObject *dm_SZAMLA = nullptr;
// Filled by the caller just before it creates a Tdm_SZAMLA; the constructor copies it and puts the
// defaults back, so a second module does not inherit the first one's filters.
TSzamlaCreateParams SzamlaCreateParams;

namespace {
// TetelPost sorts database errors by these codes: the time-out, the deadlock and the lock conflict
// are tried again, while the foreign key error ends the post at once.
constexpr intptr_t kLockTimeout = 335544510;
constexpr intptr_t kDeadlock = 335544336;
constexpr intptr_t kForeignKey = 335544466;
constexpr intptr_t kLockConflict = 335544345;

// The stored columns the header data set writes back.
const char *const kSzamlaColumns[] = {
    "CEG_ID", "CREATED", "EV", "SZAMLASZAM", "IRANY", "SZAMLACSOPORT_ID", "SZAMLATIPUS_ID", "SZAMLAJELLEG_ID",
    "UTOLAGOSROGZITES", "FORDITOTTAFA", "BIZONYLATSZAM_ID", "PENZNEM_ID", "ARFOLYAM", "CEGVALTOZAT_ID",
    "CEGBANKSZAMLA_ID", "CEGBANKSZAMLAVALTOZAT_ID", "PARTNER_ID", "PARTNERVALTOZAT_ID", "PCIM_ID", "PCIMVALTOZAT_ID",
    "PSZCIM_ID", "PSZCIMVALTOZAT_ID", "P_BANKSZAMLA_ID", "FIZMOD_ID", "SZ_KELTE", "SZ_FIZHAT", "SZ_TELJIDO",
    "HATAROZOTT", "SZVT_TELJIDO1", "SZVT_TELJIDO2", "SZ_ELTEROAFATELJIDO", "KEDVEZMENY", "KEDVEZMENY_FIZMOD",
    "DISCOUNT", "DISCOUNT_VISIBLE", "FORMATUM_ID", "NYELV1_ID", "NYELV2_ID", "PARITAS_ID", "PARITAS_HELYE",
    "PROFORMASZAMLA_ID", "USER_ID", "ELOLEG", "KAMATMOD_ID", "KAMATSZAZ", "UGYLET_ID", "PENZFORGALMI", "MEGJEGYZES",
    "FOOTER", "EGYEDI_CANDF", "ONSZAMLA", "TETELTIZEDES", "SHOWDISCOUNT", "SHOWUSER", "SHOWMEGRENDELES",
    "SHOWVATSUMMARYONALLINVOICETYPE", "USEIBANWHENEXISTS", "TELEPHELY_ID", "TELEPHELYVALTOZAT_ID",
    "ADOMENTESSEGIOK_ID", "PENZTAR_ID", "MAGAN"};
// This list feeds both the insert and the update of a line. A field missing from it can be set on
// the data set and shown, but its value is not sent to the database.
const char *const kTetelColumns[] = {
    "SZAMLA_ID", "SAJAT", "TERMEK_ID", "CIKKSZAM", "MEGNEVEZES", "MEGNEVEZES_IDEGEN", "RAKTAR_ID", "AFAKULCS_ID",
    "KULONBOZETI_ADOZAS", "FOGYAR", "KEDVEZMENY", "KEDVEZMENY_ADHATO", "SZLA_AR", "MENNYISEG", "MEEGYS_ID",
    "MENNYISEG_ALAP", "MEEGYSALAP_ID", "NETTO", "AFA", "BRUTTO", "ELLENTETEL_ID", "ELOLEGSZAMLA_ID", "MEGRENDSZAM",
    "FKVSZ", "MEGJEGYZES", "N_SULY", "B_SULY", "KOZV_SZOLGALTATAS", "NINCS_KESZLETKEZELES", "BESOROLASIREND_ID",
    "GYKOD_MUNKASZAM_ID", "GYKOD_KOLTSEGHELY_ID", "GYKOD_KOLTSEGVISELO_ID", "NOS_LINE_NUMBER"};
// NewKiegyenlites fills most of these from the header. As with the other lists, the parameter
// names equal the column names, so a name must match the table and the data set field alike.
const char *const kKiegyenlitesColumns[] = {"SZAMLA_ID",        "PARTNER_ID",   "DATUM",      "ATUTALAS",
                                            "OSSZEG",           "PENZNEM_ID",   "ARFOLYAM",   "CEGBANKSZAMLA_ID",
                                            "BANKTRANAZON",     "MEGJEGYZES",   "CEG_ID",     "SZAMLAARFOLYAM",
                                            "IRANY"};

// With AGenerator, a row without a key takes the generator's next value in the insert,
// which returns it.
template <size_t N>
QString insertSQL(const char *ATable, const char *AKey, const char *const (&ACols)[N], const char *AGenerator = nullptr,
                  const QString &AReturning = QString())
{
  // For the lines the key value becomes coalesce(:SZAMLATETEL_ID, gen_id(GEN_SZAMLATETEL_ID, 1))
  // and the statement ends in a returning clause with the key or the list given in AReturning.
  // Without a generator the key must be in the row already and nothing is returned.
  const QString key = QString::fromLatin1(AKey);
  QStringList cols{key}, vals{AGenerator ? QStringLiteral("coalesce(:%1, gen_id(%2, 1))").arg(key, QString::fromLatin1(AGenerator))
                                         : QLatin1Char(':') + key};
  for (const char *c : ACols) {
    cols << QString::fromLatin1(c);
    vals << QLatin1Char(':') + QString::fromLatin1(c);
  }
  return QStringLiteral("insert into %1 (%2) values (%3)%4")
      .arg(QString::fromLatin1(ATable), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")),
           AGenerator ? QStringLiteral(" returning ") + (AReturning.isEmpty() ? key : AReturning) : QString());
}
template <size_t N>
QString modifySQL(const char *ATable, const char *AKey, const char *const (&ACols)[N])
{
  // The row is found by the key it was read with (:OLD_ plus the key name), and the key itself is
  // not among the columns set, so an update cannot move a row to another key.
  QStringList sets;
  for (const char *c : ACols)
    sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c));
  return QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
      .arg(QString::fromLatin1(ATable), sets.join(QStringLiteral(", ")), QString::fromLatin1(AKey));
}

// The list, the read-back of one row and the closing's check share this text, which lets the row
// read by the closing be handed to the list by column name. Left joins keep an invoice whose
// partner, bank or language row is missing. For NOI_STATUS the coalesce stands inside the
// subselect: a row with an empty status gives 5, no row at all gives Null.
const char *const kSzamlaSelect =
    "select S.*, F.FORM as FORMATUMNEV, FM.KP, FM.MEGNEVEZES as FIZMOD_MEGNEV, PN.DEVIZANEM, "
    "P.NEV, coalesce(PV.NEV, P.NEV) as SZAMLANEV, coalesce(PV.ADOSZAM, P.ADOSZAM) as ADOSZAM, "
    "coalesce(PV.EUADOSZAM, P.EUADOSZAM) as EUADOSZAM, coalesce(PV.JELLEG, P.JELLEG) as PARTNER_JELLEG, "
    "(select coalesce(N.STATUS, 5) from NAVONLINEINVOICE N where N.SZAMLA_ID = S.SZAMLA_ID) as NOI_STATUS, "
    "(select N.WARNINGEXISTS from NAVONLINEINVOICE N where N.SZAMLA_ID = S.SZAMLA_ID) as NOI_WARNINGEXISTS, "
    "cast(null as integer) as MEGJEGYZES_ID, cast(null as integer) as FOOTER_ID, "
    // What the lists show beside the invoice's own columns.
    "E.SZAMLASZAM as ELLENSZAMLASZAM, E.STORNOZOTT as ELLENSZAMLASTORNOZOTT, U.MEGNEVEZES as UGYLET_MEGNEV, "
    "P.PARTNERKOD, P.PARTNERKOD_COMP, P.ROVIDNEV, coalesce(PV.ADOAZONOSITO, P.ADOAZONOSITO) as ADOAZONOSITO, "
    "coalesce(PV.ADOSZAM_IDEGEN, P.ADOSZAM_IDEGEN) as ADOSZAM_IDEGEN, CV.IRSZAM, CV.HELYSEG, "
    // The street part: each part after a blank, an empty part left out (no double blanks).
    "trim(coalesce(trim(CV.UTCA), '') || coalesce(' ' || nullif(trim(KJ.MEGNEVEZES), ''), '') || "
    "coalesce(' ' || nullif(trim(CV.HAZSZAM), ''), '') || coalesce(' ' || nullif(trim(CV.EPULET), ''), '') || "
    "coalesce(' ' || nullif(trim(CV.LEPCSOHAZ), '') || ' lh.', '') || coalesce(' ' || nullif(trim(CV.EMELET), ''), '') || "
    "coalesce(' ' || iif(nullif(trim(CV.EMELET), '') is null, '', '/') || nullif(trim(CV.AJTO), ''), '')) "
    "as CIM_UTCAHSZAM, "
    "(select first 1 X.SZAMLA_ID from SZAMLAK X where X.PROFORMASZAMLA_ID = S.SZAMLA_ID and X.SZAMLAJELLEG_ID <> 2 "
    "and coalesce(X.STORNOZOTT, 0) = 0 order by X.SZAMLA_ID desc) as PROFORMASZAMLAZVA, "
    "(select first 1 X.SZAMLASZAM from SZAMLAK X where X.PROFORMASZAMLA_ID = S.SZAMLA_ID and X.SZAMLAJELLEG_ID <> 2 "
    "and coalesce(X.STORNOZOTT, 0) = 0 order by X.SZAMLA_ID desc) as SZAMLAZOTTSZAMLASZAM, "
    "SE.EMAILSENDED, N1.MEGNEVEZES as NYELV1_MEGNEV, N1.CID as NYELV1_CID, N2.MEGNEVEZES as NYELV2_MEGNEV, "
    "N2.CID as NYELV2_CID, F.MEGNEVEZES as FORMATUM_MEGNEV "
    "from SZAMLAK S "
    "left join FORMATUMOK F on F.FORMATUM_ID = S.FORMATUM_ID "
    "left join FIZETESIMODOK FM on FM.FIZETESIMOD_ID = S.FIZMOD_ID "
    "left join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID "
    "left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID "
    "left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID "
    "left join SZAMLAK E on E.SZAMLA_ID = S.ELLENSZAMLA_ID "
    "left join UGYLETEK U on U.UGYLET_ID = S.UGYLET_ID "
    "left join PCIMVALTOZATOK CV on CV.PCIMVALTOZAT_ID = S.PCIMVALTOZAT_ID "
    "left join KOZTERJELLEGEK KJ on KJ.KOZTERJELLEG_ID = CV.KOZTERJELLEG_ID "
    "left join SZAMLA_EMAIL SE on SE.SZAMLA_ID = S.SZAMLA_ID "
    "left join NYELVEK N1 on N1.NYELV_ID = S.NYELV1_ID "
    "left join NYELVEK N2 on N2.NYELV_ID = S.NYELV2_ID ";

// A column joined in here needs its pair in kTetelKapcsolt. Without one tetelVisszaadas would ask
// for it as a column of SZAMLATETELEK, and the insert of a line would fail.
const char *const kTetelSelect =
    "select T.*, A.KULCS as AFAKULCSOK, A.SZAMLARA, ES.SZAMLASZAM as ELOLEGSZAMLASZAM, ME.MEEGYS_ROVID, "
    "R.MEGNEVEZES as RAKTAR, B.AZONOSITO as BESOROLASIREND, G1.GYUJTOKOD as GYKOD_MUNKASZAM_GYUJTOKOD, "
    "G2.GYUJTOKOD as GYKOD_KOLTSEGHELY_GYUJTOKOD, G3.GYUJTOKOD as GYKOD_KOLTSEGVISELO_GYUJTOKOD "
    "from SZAMLATETELEK T left join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID "
    "left join SZAMLAK ES on ES.SZAMLA_ID = T.ELOLEGSZAMLA_ID "
    "left join MEEGYSEGEK ME on ME.MEEGYSEG_ID = T.MEEGYS_ID "
    "left join RAKTARAK R on R.RAKTAR_ID = T.RAKTAR_ID "
    "left join BESOROLASIRENDEK B on B.BESOROLASIREND_ID = T.BESOROLASIREND_ID "
    "left join GYUJTOKODOK G1 on G1.GYUJTOKOD_ID = T.GYKOD_MUNKASZAM_ID "
    "left join GYUJTOKODOK G2 on G2.GYUJTOKOD_ID = T.GYKOD_KOLTSEGHELY_ID "
    "left join GYUJTOKODOK G3 on G3.GYUJTOKOD_ID = T.GYKOD_KOLTSEGVISELO_ID ";

// The columns kTetelSelect joins to a line, as a line's insert returns them.
const std::pair<const char *, const char *> kTetelKapcsolt[] = {
    {"AFAKULCSOK", "(select A.KULCS from AFAKULCSOK A where A.AFAKULCS_ID = SZAMLATETELEK.AFAKULCS_ID)"},
    {"SZAMLARA", "(select A.SZAMLARA from AFAKULCSOK A where A.AFAKULCS_ID = SZAMLATETELEK.AFAKULCS_ID)"},
    {"ELOLEGSZAMLASZAM", "(select ES.SZAMLASZAM from SZAMLAK ES where ES.SZAMLA_ID = SZAMLATETELEK.ELOLEGSZAMLA_ID)"},
    {"MEEGYS_ROVID", "(select ME.MEEGYS_ROVID from MEEGYSEGEK ME where ME.MEEGYSEG_ID = SZAMLATETELEK.MEEGYS_ID)"},
    {"RAKTAR", "(select R.MEGNEVEZES from RAKTARAK R where R.RAKTAR_ID = SZAMLATETELEK.RAKTAR_ID)"},
    {"BESOROLASIREND",
     "(select B.AZONOSITO from BESOROLASIRENDEK B where B.BESOROLASIREND_ID = SZAMLATETELEK.BESOROLASIREND_ID)"},
    {"GYKOD_MUNKASZAM_GYUJTOKOD",
     "(select G.GYUJTOKOD from GYUJTOKODOK G where G.GYUJTOKOD_ID = SZAMLATETELEK.GYKOD_MUNKASZAM_ID)"},
    {"GYKOD_KOLTSEGHELY_GYUJTOKOD",
     "(select G.GYUJTOKOD from GYUJTOKODOK G where G.GYUJTOKOD_ID = SZAMLATETELEK.GYKOD_KOLTSEGHELY_ID)"},
    {"GYKOD_KOLTSEGVISELO_GYUJTOKOD",
     "(select G.GYUJTOKOD from GYUJTOKODOK G where G.GYUJTOKOD_ID = SZAMLATETELEK.GYKOD_KOLTSEGVISELO_ID)"},
};

// What a line's insert returns: every column the open line list read (the table's own as
// stored, after its triggers) and the joined ones as kTetelSelect joins them.
QString tetelVisszaadas(const zef::TzefDataSet &ALista)
{
  // A stored column such as NETTO becomes SZLAMATETELEK.NETTO, a joined one such as RAKTAR becomes
  // its subselect followed by "as RAKTAR". Names are compared without regard to case, and fields
  // that do not come from the statement are left out.
  QStringList r;
  for (int i = 0; i < ALista.FieldCount(); ++i) {
    const zef::TzefField &f = ALista.Fields(i);
    if (!f.IsDataField())
      continue;
    const auto k = std::find_if(std::begin(kTetelKapcsolt), std::end(kTetelKapcsolt), [&](const auto &AK) {
      return f.FieldName().compare(QLatin1String(AK.first), Qt::CaseInsensitive) == 0;
    });
    r << (k == std::end(kTetelKapcsolt) ? QStringLiteral("SZAMLATETELEK.") + f.FieldName()
                                        : QStringLiteral("%1 as %2").arg(QLatin1String(k->second), QLatin1String(k->first)));
  }
  return r.join(QStringLiteral(", "));
}

// Holds a flag or a depth counter for the duration of a scope, whatever leaves it.
struct TScopeFlag
{
  // The bool form clears the flag on leaving even if it was set before, so nested scopes on one
  // flag would end it early. The int form counts up and down and may be nested.
  explicit TScopeFlag(bool &AFlag) : Flag(&AFlag) { AFlag = true; }
  explicit TScopeFlag(int &ADepth) : Depth(&ADepth) { ++ADepth; }
  ~TScopeFlag()
  {
    if (Flag)
      *Flag = false;
    if (Depth)
      --*Depth;
  }
  TScopeFlag(const TScopeFlag &) = delete;
  TScopeFlag &operator=(const TScopeFlag &) = delete;
  bool *Flag = nullptr;
  int *Depth = nullptr;
};

// Names the data set does not have are passed over, so one list can serve statements that differ
// in a column.
void notRequired(zef::TzefDataSet &ADS, std::initializer_list<const char *> ANames)
{
  for (const char *name : ANames)
    if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
      f->Required = false;
}

// The lock conflict of a no-wait transaction is not covered here; TetelPost tests that code beside
// this function.
bool isDbLock(const zef::EzefFirebirdException &AE)
{
  return AE.HasCode(kLockTimeout) || AE.HasCode(kDeadlock);
}

// Null reads as 0, so a caller that must tell an empty field from a stored 0 has to ask IsNull()
// first, as the exchange rate check in Lezaras does.
int intOf(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() ? 0 : f.AsInteger();
}
// Just the value 1 counts as true; Null, 0 and any other number are false.
bool boolOf(const zef::TzefDataSet &ADS, const char *AName)
{
  return intOf(ADS, AName) == 1;
}
// Null reads as a zero amount, which lets sums such as FIZETENDO minus KIEGYENLITVE work on an
// invoice without settlements.
Currency curOf(const zef::TzefDataSet &ADS, const char *AName)
{
  const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AName));
  return f.IsNull() ? Currency() : f.AsCurrency();
}
QString strOf(const zef::TzefDataSet &ADS, const char *AName)
{
  return ADS.FieldByName(QString::fromLatin1(AName)).AsString();
}
zef::TzefField &fld(const zef::TzefDataSet &ADS, const char *AName)
{
  return ADS.FieldByName(QString::fromLatin1(AName));
}
QString dateText(const Variant &AValue)
{
  return AValue.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd"));
}

// A detail list of the header (lines, settlements). The header's return to browse reads it
// again only when its rows may have changed: another header (or pro-forma) is current, or
// this connection wrote into the list's tables since the list was read (the list's own
// posts, the rate, type and discount procedures, the closing). A header the module has just
// inserted has no rows yet, and they are not asked for. After a row appended through the
// list, when that insert is the only write into the list's tables since the list was read
// (no trigger or procedure wrote another row) and the row sorts last, only that row is read
// back: its defaults, computed and joined columns as stored.
class TSzamlaReszlet : public zef::TzefFiredacQuery
{
public:
  // ATablak names the tables whose writes make the list stale. It holds the joined tables whose
  // changes should show in the list too, not just the table of the rows.
  TSzamlaReszlet(const QString &AName, zef::TzefDatabaseController *AController, QStringList ATablak)
      : zef::TzefFiredacQuery(AName, AController), FTablak(std::move(ATablak))
  {
  }

  // Whether the row at view index AUj comes after the row at AElozo in the statement's order;
  // unset, every insert reads the whole list again.
  std::function<bool(const zef::TzefDataSet &, int AElozo, int AUj)> Utana;
  // The row as the insert left it (the key the statement returned in it), before it joins
  // the list.
  std::function<void(const Row &)> Beszurva;
  // The insert returns every column of the list's statement (its own, the trigger-filled
  // and the joined ones): a row appended alone is not read back.
  bool BeszurasTeljes = false;

  // The header about to be inserted under this key: as long as nothing is written into the
  // list's tables, its rows are none.
  void UjFej(const Variant &ASzamlaID)
  {
    // Called from the header's BeforePost, before the insert runs. Triggers of that insert which
    // write lines or settlements raise the count, and the list is then read in the normal way
    // instead of being shown empty.
    FUjFej = ASzamlaID;
    FUjFejIras = Controller()->RecordWriteCount(FTablak);
  }

protected:
  void DoApplyInsert(Row &ARow) override
  {
    // Cleared before the insert runs, so a failed insert leaves no earlier success behind for
    // MasterChanged to act on.
    FBeszurasIras = -1;
    zef::TzefFiredacQuery::DoApplyInsert(ARow);
    // Runs after the base class has put the returned key into the row, so the module can learn the
    // new line's key before the cursor moves.
    if (Beszurva)
      Beszurva(ARow);
    // The counts only grow: one more than at the read is this insert and nothing else.
    if (FIras >= 0 && Utana && Controller()->RecordWriteCount(FTablak) == FIras + 1)
      FBeszurasIras = FIras + 1;
  }

  void DoOpenRows(std::vector<Row> &ARows) override
  {
    // The count is taken before the rows are read. A write that falls between the two makes the
    // list look stale and costs one more read; taken afterwards, the same write would go
    // unnoticed.
    const int64_t iras = Controller()->RecordWriteCount(FTablak);
    // While the read runs the list counts as unread. If it throws, FIras stays at -1 and the next
    // change of the header reads again.
    FIras = -1;
    FUjFej = Variant();
    FBeszurasIras = -1;
    zef::TzefFiredacQuery::DoOpenRows(ARows);
    // The master values these rows belong to, in the order of the detail fields. MasterChanged
    // compares them with the header's present values to see whether the same header is still
    // current.
    FKulcs.clear();
    for (const QString &f : Reszletmezok())
      FKulcs << (HasParam(f) ? ParamValue(f) : Variant::Null());
    FIras = iras;
  }

  // Takes the cheapest way that still shows the stored rows: nothing when the key and the write
  // count are unchanged, one row after a lone append, an empty list for a header just inserted,
  // and otherwise the full read of the base class. The tests stand in this order because each
  // later one costs more or assumes less.
  void MasterChanged() override
  {
    zef::TzefDataSet *m = MasterSource();
    // A list that is closed, in edit or detached from its master has no settled state to compare,
    // so the base class decides what happens.
    if (!m || !Active() || IsEditing() || MasterSourceIsDisabled()) {
      zef::TzefFiredacQuery::MasterChanged();
      return;
    }
    const QStringList mezok = SplitList(MasterFields());
    const QStringList reszlet = Reszletmezok();
    QList<Variant> kulcs;
    for (const QString &f : mezok)
      kulcs << (m->Active() ? m->FieldByName(f).Value() : Variant::Null());
    // The sizes are compared first because std::equal walks the first list and would run past the
    // end of a shorter FKulcs, which is empty until the list has been read once.
    const bool azonos = kulcs.size() == FKulcs.size() &&
                        std::equal(kulcs.begin(), kulcs.end(), FKulcs.begin(),
                                   [](const Variant &a, const Variant &b) { return Variant::SameValue(a, b); });
    if (FIras >= 0 && azonos && Controller()->RecordWriteCount(FTablak) == FIras)
      return;
    // Suppose the list was read at count 40 and one line was appended: FBeszurasIras is 41. If the
    // count is still 41, nobody else wrote into the tables and the new row is the sole difference.
    if (FBeszurasIras >= 0 && azonos && BeszurtUtolso() && Controller()->RecordWriteCount(FTablak) == FBeszurasIras) {
      const int64_t iras = FBeszurasIras;
      FBeszurasIras = -1;
      // As stored (a trigger may have given it its place in the order, too): what the insert
      // returned, or read back.
      FSorKesz = BeszurasTeljes;
      // RefreshRecord ends in DoRefreshRow, which takes FSorKesz as the sign that the row is
      // already complete. The flag is cleared on both ways out, since a flag left standing would
      // make a later, real re-read do nothing.
      try {
        RefreshRecord();
      } catch (...) {
        FSorKesz = false;
        throw;
      }
      FSorKesz = false;
      // A single row has no predecessor to be compared with. If the stored values place the row
      // before its neighbour, the code falls through to the full read, which puts it in its proper
      // place.
      if (RecordCount() == 1 || Utana(*this, RecordCount() - 2, RecordCount() - 1)) {
        FIras = iras; // reading writes nothing
        Ujraepit();
        return;
      }
    }
    FBeszurasIras = -1;
    // Holds when the current key is the one announced by UjFej and nothing was written into the
    // tables since. The list can then be shown empty without asking the database.
    if (!FUjFej.IsEmpty() && FUjFejIras >= 0 && UjFejKulcsa(mezok, kulcs) &&
        Controller()->RecordWriteCount(FTablak) == FUjFejIras) {
      // Rows of the former header may still be waiting to be fetched; they must not arrive in the
      // list of the new one.
      CancelFetch();
      // The parameters get the new key although no statement runs now, so a later Refresh reads
      // the rows of this header and not those of the former one.
      for (int i = 0; i < mezok.size() && i < reszlet.size(); ++i)
        if (HasParam(reszlet[i]))
          SetParamValue(reszlet[i], kulcs[i]);
      SetAllRows({});
      FKulcs = kulcs;
      // From here the list counts as read at this write count, so the next header change with the
      // same key returns at the first comparison.
      FIras = FUjFejIras;
      FUjFej = Variant();
      // The base class is not called on this path, so the events that a read would send are sent
      // here; the grids and the watchers depend on them.
      Notify_(zef::TzefDataEvent::deDataSetChanged);
      Notify_(zef::TzefDataEvent::deScrolled, CurrentIndex());
      if (AfterScroll)
        AfterScroll(*this);
      return;
    }
    zef::TzefFiredacQuery::MasterChanged();
  }

  bool DoRefreshRow(Row &ARow) override
  {
    // One use per setting: the flag is cleared before returning, so the following refresh goes to
    // the database again.
    if (FSorKesz) {
      FSorKesz = false;
      return true; // the row holds what the insert returned
    }
    return zef::TzefFiredacQuery::DoRefreshRow(ARow);
  }

private:
  bool FSorKesz = false;
  // The appended row stands last in a list of every row as read, in the statement's order.
  bool BeszurtUtolso() const
  {
    // Any of these would make "last in the view" differ from "last in the statement's order": rows
    // not fetched yet, a filter, or a local sort order.
    const int n = RecordCount();
    return !FetchPending() && !Filtered() && IndexFieldNames().isEmpty() && n > 0 && CurrentIndex() == n - 1;
  }

  // The list shown as after a read of all its rows: the same rows in the same order, the
  // cursor on the first.
  void Ujraepit()
  {
    // The values are copied out of the view before SetAllRows replaces the rows, as the view reads
    // from the rows being replaced.
    std::vector<Row> rows(static_cast<size_t>(RecordCount()));
    for (int r = 0; r < RecordCount(); ++r) {
      rows[size_t(r)].reserve(size_t(FieldCount()));
      for (int f = 0; f < FieldCount(); ++f)
        rows[size_t(r)].push_back(ViewValue(r, f));
    }
    SetAllRows(std::move(rows));
    Notify_(zef::TzefDataEvent::deDataSetChanged);
    Notify_(zef::TzefDataEvent::deScrolled, CurrentIndex());
    if (AfterScroll)
      AfterScroll(*this);
  }

  static QStringList SplitList(const QString &AList)
  {
    // "PROFORMASZAMLA_ID;SZAMLA_ID" gives two names. Empty parts are skipped and blanks trimmed,
    // so a trailing semicolon does no harm.
    QStringList r;
    for (const QString &f : AList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      r << f.trimmed();
    return r;
  }
  QStringList Reszletmezok() const { return SplitList(DetailFields()); }
  // The new header's key, every other master field (the pro-forma) empty.
  bool UjFejKulcsa(const QStringList &AMezok, const QList<Variant> &AKulcs) const
  {
    // With the settlements' master fields, the key {Null, 42} matches a new header 42. {17, 42}
    // does not: that invoice was made from pro-forma 17, whose settlements already exist and must
    // be read. A field list without SZAMLA_ID never matches.
    bool talalt = false;
    for (int i = 0; i < AMezok.size(); ++i) {
      if (AMezok[i].compare(QLatin1String("SZAMLA_ID"), Qt::CaseInsensitive) == 0)
        talalt = Variant::SameValue(AKulcs[i], FUjFej);
      else if (!AKulcs[i].IsNull() && !AKulcs[i].IsEmpty())
        return false;
    }
    return talalt;
  }

  QStringList FTablak;
  // Master values of the last read, or of the header that was shown empty without a read.
  QList<Variant> FKulcs;
  int64_t FIras = -1; // the tables' write count at the last read; -1: read again
  // Holds a key just between the post of a new header and the next read or the empty display, both
  // of which clear it.
  Variant FUjFej;
  int64_t FUjFejIras = -1;
  int64_t FBeszurasIras = -1; // the tables' write count right after an insert that alone wrote there
};

// The cast is not checked. It holds for FTetelek and FKiegyenlitesek, which MakeQuery creates with
// a table list; a query made without one is a plain TzefFiredacQuery and must not be passed here.
TSzamlaReszlet &reszlet(zef::TzefFiredacQuery &AQ)
{
  return static_cast<TSzamlaReszlet &>(AQ);
}

// The header list, telling the module of each insert and of each row read back alone.
class TSzamlaFej : public zef::TzefFiredacQuery
{
public:
  using zef::TzefFiredacQuery::TzefFiredacQuery;
  std::function<void(const Row &)> Beszurva, Olvasva;
  // The current row as just read elsewhere (the full header select, by column name): the
  // next RefreshRecord takes it instead of reading the row again.
  void Olvasott(const zef::TzefDataSet &ASor)
  {
    // Copies names and values, so the data set handed in may be destroyed before the row is taken.
    FOlvasott.clear();
    for (int i = 0; i < ASor.FieldCount(); ++i)
      FOlvasott.emplace_back(ASor.Fields(i).FieldName(), ASor.Fields(i).Value());
  }
  // A row handed over but not taken (no current row) is not kept for a later one.
  void OlvasottElvet() { FOlvasott.clear(); }

protected:
  // The callback runs after the insert succeeded; an insert that throws is not reported to the
  // module.
  void DoApplyInsert(Row &ARow) override
  {
    zef::TzefFiredacQuery::DoApplyInsert(ARow);
    if (Beszurva)
      Beszurva(ARow);
  }
  bool DoRefreshRow(Row &ARow) override
  {
    if (!FOlvasott.empty()) {
      // The stored row is swapped out first, so it serves one refresh even if something below
      // throws. Fields are matched by name and must be data fields, because a computed field has
      // no place of its own in the row.
      std::vector<std::pair<QString, Variant>> sor;
      sor.swap(FOlvasott);
      for (const auto &[nev, ertek] : sor)
        if (zef::TzefField *f = FindField(nev))
          if (f->IsDataField())
            ARow[size_t(f->Index())] = ertek;
      return true;
    }
    const bool olvasott = zef::TzefFiredacQuery::DoRefreshRow(ARow);
    // Reported just for a real read of an existing row. A row taken over from Olvasott does not
    // pass here, so it does not count as read back in tr_SZAMLA.
    if (olvasott && Olvasva)
      Olvasva(ARow);
    return olvasott;
  }

private:
  std::vector<std::pair<QString, Variant>> FOlvasott;
};

// Valid for FSzamla alone, which BuildSzamla creates as a TSzamlaFej; the cast is not checked.
TSzamlaFej &fej(zef::TzefFiredacQuery &AQ)
{
  return static_cast<TSzamlaFej &>(AQ);
}
} // namespace

// One function object shared by all modules and returned by reference, so the code that installs a
// default assigns to it. It is empty until then, and a caller must test it before calling.
std::function<bool()> &Tdm_SZAMLA::SendUtolagosDefault()
{
  static std::function<bool()> f;
  return f;
}

std::function<Currency(const TSzamlaArKeres &)> &Tdm_SZAMLA::GetAr()
{
  // The list price of the product, converted into the invoice currency at the invoice
  // rate and rounded to the currency's master-data decimals.
  static std::function<Currency(const TSzamlaArKeres &)> hook = [](const TSzamlaArKeres &AK) {
    // A special price of the partner, promotion or quantity discount wins where the
    // product registers installed their lookup and one applies.
    if (Tdm_DataCommon::EgyediAr) {
      // The lookup gets the firm's two currencies and its price type beside the invoice data, with
      // missing ids passed as 0. A result of zero means that no special price applies and the list
      // price below is used.
      const TFirmConfig &firm = TFirmConfig::Instance();
      TEgyediArRequest r;
      r.PartnerID = AK.PartnerID.IsNull() ? 0 : AK.PartnerID.AsInteger();
      r.TermekID = AK.TermekID.IsNull() ? 0 : AK.TermekID.AsInteger();
      r.Datum = AK.Datum;
      r.Mennyiseg = AK.Mennyiseg;
      r.PenznemID = AK.PenznemID;
      r.Arfolyam = AK.Arfolyam;
      r.Tizedes = AK.Tizedes;
      r.PriceType = int(firm.PriceType);
      r.FirmCurrencyID = firm.CurrentFirmCurrencyID;
      r.FirmCurrencyID2 = firm.CurrentFirmCurrencyID2;
      const Currency special = Tdm_DataCommon::EgyediAr(r, AK.Transaction);
      if (special != Currency())
        return special;
    }
    zef::TzefDataSetPtr ds = AK.Controller->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Szamla\\termekar_sel")), {QStringLiteral("TERMEK_ID")}, {AK.TermekID},
        AK.Transaction);
    // An unknown product gives a price of zero rather than an error.
    if (ds->IsEmpty())
      return Currency();
    Currency ar = curOf(*ds, "FOGYAR");
    // List prices are in currency 1. A price of 1000 on an invoice with rate 400 becomes 2.5, then
    // it is rounded to AK.Tizedes decimals. A zero rate skips the division.
    if (AK.PenznemID != 1 && AK.Arfolyam != Currency())
      ar = ar / AK.Arfolyam;
    return Currency::FromDouble(Kerekit(AK.Tizedes, kmHalfUp, ar.ToLongDouble()));
  };
  return hook;
}

Tdm_SZAMLA::Tdm_SZAMLA(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  // The one-shot record holds for exactly this creation.
  const TSzamlaCreateParams p = SzamlaCreateParams;
  // Reset before anything else is built, so the parameters do not linger even if the rest of the
  // construction throws.
  SzamlaCreateParams = TSzamlaCreateParams();
  SzamlaClass = p.SzamlaClass;
  // Print and MakePenztarbizonylat are replaceable function members. Lezaras goes through them, so
  // another printer or voucher maker can be set after construction, and an empty one leaves the
  // step out.
  Print = [this](int ASzamlaID, const QString &AReport, TPPrinterParams APrinterParams) {
    PrintSzamla(false, true, ASzamlaID, false, false, AReport, GetPrintName(), false, APrinterParams);
  };
  MakePenztarbizonylat = TPenztarbizonylatSzamla::Hook(*this, FController);
  Bejovo = p.Bejovo;
  SzamlazasTiltva = p.SzamlazasTiltva;
  PartnerID = p.PartnerID;
  PenznemID = p.PenznemID;
  Kiegyenlitetlen = p.Kiegyenlitetlen;
  Kiegyenlitetlen_OR_KP = p.Kiegyenlitetlen_OR_KP;
  KimenoHPhoz = p.KimenoHPhoz;
  BejovoHPhoz = p.BejovoHPhoz;
  ElolegSzamlaTipusID = p.ElolegSzamlaTipusID;
  Szamla_Lezarva = p.Szamla_Lezarva;
  ProformaToSzamla = p.ProformaToSzamla;

  // Both transactions must exist before the queries, as MakeQuery stores the pointer to tr_SZAMLA.
  // tr_WAIT is kept apart for the closing, which must not run inside the draft's transaction.
  FTrSzamla = FController->CreateTransaction(QStringLiteral("tr_SZAMLA"), zef::TzefTransactionKind::tkWrite);
  FTrWait = FController->CreateTransaction(QStringLiteral("tr_WAIT"), zef::TzefTransactionKind::tkWait);
  // After a commit or a rollback tr_SZAMLA holds nothing until this connection writes again.
  FTrSzamla->AfterCommit = [this](zef::TzefTransaction &) {
    // Remembers the write count of the whole connection, which Rogzitetlen compares later. The
    // inserted header is forgotten because after the commit other transactions can see and change
    // it, so FejOlvasva may no longer trust its last read.
    FIrasLezarva = FController->RecordWriteCount({});
    FFejBeszurva = Variant();
  };
  FTrSzamla->AfterRollback = FTrSzamla->AfterCommit;
  // The rules ask Ma(), which calls this function, so replacing it moves the date used for new
  // invoices, settlements, rates and the closing's checks.
  Today = [] { return TDateTime::FromQDate(QDate::currentDate()); };
  // Runs in tr_SZAMLA, so the check sees the line that was just saved but not committed. Without
  // the common data module it does nothing.
  CheckKeszlet = [this](int ATermekID, int ARaktarID) {
    if (dm_DataCommon)
      dm_DataCommon->CheckKeszlet(false, ATermekID, ARaktarID, Variant(0), FTrSzamla.get());
  };

  // The header comes first: the line and settlement queries take FSzamla as their master source.
  BuildSzamla();
  BuildTetelek();
  BuildKiegyenlitesek();
  // Lists the VAT rates whose validity overlaps the period from IDOSZAK_TOL to IDOSZAK_IG; an open
  // start or end counts as unlimited. RefreshAfaKulcsok sets the two dates and opens the query, so
  // it stays closed here.
  FAfakulcs = MakeQuery("uds_AFAKULCS",
                        QStringLiteral("select A.*, O.MEGNEVEZES as ORSZAG from AFAKULCSOK A left join ORSZAGOK O on "
                                       "O.ORSZAG_ID = A.ORSZAG_ID where ((A.KEZDETE is null) or (A.KEZDETE <= "
                                       "cast(:IDOSZAK_IG as date))) and ((A.VEGE is null) or (A.VEGE >= "
                                       "cast(:IDOSZAK_TOL as date))) order by iif(A.ORSZAG_ID = 14, 0, 1), "
                                       "A.D_EFAULT desc, A.KULCS desc, A.MEGNEVEZES"),
                        "AFAKULCS_ID");
  FAfakulcs->ReadOnly = true;
  FTermekArak = std::make_unique<zef::TzefMemTable>(QStringLiteral("uds_TERMEKARAK"));
  {
    using zef::TzefFieldType;
    // The order of these fields is the order in which LoadTermekArak lines up the values of each
    // row. A field inserted here without the same change there would shift the prices into the
    // wrong columns.
    zef::TzefMemTable &a = *FTermekArak;
    zef::CreateMemTableField(a, QStringLiteral("TIPUS"), QString(), 0, false, TzefFieldType::ftInteger);
    zef::CreateMemTableField(a, QStringLiteral("FOGYAR"), QString(), 0, false, TzefFieldType::ftCurrency);
    zef::CreateMemTableField(a, QStringLiteral("FOGYAR_2"), QString(), 0, false, TzefFieldType::ftCurrency);
    zef::CreateMemTableField(a, QStringLiteral("KEZDETE"), QString(), 0, false, TzefFieldType::ftDate);
    zef::CreateMemTableField(a, QStringLiteral("VEGE"), QString(), 0, false, TzefFieldType::ftDate);
    zef::CreateMemTableField(a, QStringLiteral("MEGNEVEZES"), QString(), 81, false, TzefFieldType::ftString);
    zef::CreateMemTableField(a, QStringLiteral("AR"), QString(), 0, false, TzefFieldType::ftCurrency);
    zef::CreateMemTableField(a, QStringLiteral("ARFORMATED"), QString(), 0, false, TzefFieldType::ftCurrency);
  }

  zef::TzefFiredacQuery &q = *FSzamla;
  // Switches conditions on and leaves the others alone; they were all registered as inactive in
  // BuildSzamla.
  auto on = [&q](const char *ACond, bool AOn) {
    if (AOn)
      q.Conditions().SetActive(QString::fromLatin1(ACond), true);
  };
  // Indexed by the value of SzamlaClass, so the order of the names must follow the order of that
  // enumeration.
  static const char *const kinds[] = {"SZAMLA", "PROFORMA", "MINTA", "ELOLEG"};
  on(kinds[int(SzamlaClass)], true);
  if (!KimenoHPhoz && !BejovoHPhoz)
    on(Bejovo ? "BEJOVO" : "KIMENO", true);
  // Ids below 1 mean no filter. The same test decides the parameter values further down, and the
  // two have to agree.
  on("PARTNERSZAMLA", PartnerID >= 1);
  on("PENZNEMSZAMLA", PenznemID >= 1);
  on("KIEGYENLITETLEN", Kiegyenlitetlen);
  // The cash desk filters carry their own direction, because they mix invoices of one direction
  // with stornos of the other. That is why KIMENO and BEJOVO stay off for them. With both flags
  // set, the outgoing one wins.
  on("KIMENO_HP_HOZ", KimenoHPhoz);
  on("BEJOVO_HP_HOZ", BejovoHPhoz && !KimenoHPhoz);
  on("ELOLEGSZAMLATIPUS", ElolegSzamlaTipusID >= 1);
  on("LEZARVA_FALSE", Szamla_Lezarva == TTreeBool::tbFalse);
  on("LEZARVA_TRUE", Szamla_Lezarva == TTreeBool::tbTrue);
  on("FIZHATDATUM", double(p.KamatFizhat) != -700000);
  on("KAMATHOZ", p.KamatHoz);
  on("PROFORMATOSZAMLA", ProformaToSzamla);
  const TFirmConfig &firm = TFirmConfig::Instance();
  on("TELEPHELY", !firm.CurrentTHKozpont);
  // A parameter is set just when the statement has it at present, since some of them occur in
  // conditions that may be switched off.
  auto param = [&q](const char *AName, const Variant &AValue) {
    if (q.HasParam(QString::fromLatin1(AName)))
      q.SetParamValue(QString::fromLatin1(AName), AValue);
  };
  param("SZAMLAPARTNER_ID", PartnerID >= 1 ? Variant(PartnerID) : Variant::Null());
  param("SZAMLAPENZNEM_ID", PenznemID >= 1 ? Variant(PenznemID) : Variant::Null());
  param("ELOLEGSZAMLATIPUS_ID", ElolegSzamlaTipusID >= 1 ? Variant(ElolegSzamlaTipusID) : Variant::Null());
  param("KAMATDATUM", Variant(p.KamatFizhat));
  // -1 opens the statement's site test for the head office, which sees the invoices of every site;
  // elsewhere the current site's id restricts the list.
  param("TELEPHELY_ID", firm.CurrentTHKozpont ? Variant(-1) : Variant(firm.CurrentTelephelyID));

  // Created for outgoing invoices and advance invoices. For the other kinds the pointer stays
  // empty, so every use of it in this class has to test it first.
  if (!Bejovo && (SzamlaClass == TSzamlaClass::scSzamla || SzamlaClass == TSzamlaClass::scEloleg))
  {
    FKeszletkezeles = std::make_unique<TKeszletkezeles>(FController, FTrSzamla.get());
    FKeszletkezeles->Dialogs = &Dialogs;
  }
}

Tdm_SZAMLA::~Tdm_SZAMLA() = default;

// A table list asks for a TSzamlaReszlet, which can skip needless reads; without one the query is
// a plain one. The caller of reszlet() relies on this choice.
std::unique_ptr<zef::TzefFiredacQuery> Tdm_SZAMLA::MakeQuery(const char *AName, const QString &ASQL,
                                                             const char *AKey, const QStringList &AReszletTablak) const
{
  return MakeQuery(AReszletTablak.isEmpty()
                       ? std::make_unique<zef::TzefFiredacQuery>(QString::fromLatin1(AName), FController)
                       : std::make_unique<TSzamlaReszlet>(QString::fromLatin1(AName), FController, AReszletTablak),
                   ASQL, AKey);
}

std::unique_ptr<zef::TzefFiredacQuery> Tdm_SZAMLA::MakeQuery(std::unique_ptr<zef::TzefFiredacQuery> q,
                                                             const QString &ASQL, const char *AKey) const
{
  // Reading and writing share tr_SZAMLA, so a list shows the connection's own uncommitted rows and
  // a rollback undoes the work of all of them together.
  q->SetCommonParams(ShellSQLStore().CommonParams());
  q->SetSQL(ASQL);
  q->KeyFields = QString::fromLatin1(AKey);
  q->Transaction = FTrSzamla.get();
  q->UpdateTransaction = FTrSzamla.get();
  return q;
}

void Tdm_SZAMLA::BuildSzamla()
{
  // A Null partner, currency or type parameter switches that filter off inside the statement
  // itself. The casts give the parameters a type even where the comparison is with null. SZAMLA_ID
  // closes the order so that invoices of the same day keep a fixed sequence.
  FSzamla = MakeQuery(std::make_unique<TSzamlaFej>(QStringLiteral("uds_Szamla"), FController), QString::fromLatin1(kSzamlaSelect) +
           QStringLiteral("where S.CEG_ID = :CURRENT_CEG_ID and (cast(:TELEPHELY_ID as integer) = -1 or "
                          "S.TELEPHELY_ID = cast(:TELEPHELY_ID as integer)) "
                          "and (cast(:SZAMLAPARTNER_ID as integer) is null or S.PARTNER_ID = cast(:SZAMLAPARTNER_ID as integer)) "
                          "and (cast(:SZAMLAPENZNEM_ID as integer) is null or S.PENZNEM_ID = cast(:SZAMLAPENZNEM_ID as integer)) "
                          "and (cast(:ELOLEGSZAMLATIPUS_ID as integer) is null or "
                          "S.SZAMLATIPUS_ID = cast(:ELOLEGSZAMLATIPUS_ID as integer)) "
                          "order by S.SZ_KELTE, S.SZAMLA_ID"), "SZAMLA_ID");
  zef::TzefFiredacQuery &q = *FSzamla;
  // Each name can be switched on by itself and the active ones narrow the list together.
  // KIEGYENLITETLEN compares with "differs from", so overpaid invoices count as unsettled as well,
  // and coalesce makes an invoice without settlements count as settled by 0.
  const std::pair<const char *, const char *> conds[] = {
      {"SZAMLA", "S.SZAMLACSOPORT_ID = 1"},
      {"PROFORMA", "S.SZAMLACSOPORT_ID = 2"},
      {"MINTA", "S.SZAMLACSOPORT_ID = 3"},
      // The used amount is compared at the currency's item decimals, not as a whole number.
      {"ELOLEG", "S.ELOLEG = 1 and S.LEZARVA = 1 and S.FIZETENDO <= coalesce(S.KIEGYENLITVE, 0) "
                 "and S.SZAMLAJELLEG_ID <> 2 and coalesce(S.STORNOZOTT, 0) = 0 "
                 "and round(abs(S.NETTO), coalesce(S.TETELTIZEDES, 2)) > "
                 "round(coalesce(S.FELHASZNALTELOLEG, 0), coalesce(S.TETELTIZEDES, 2))"},
      {"KIEGYENLITETLEN", "S.FIZETENDO <> coalesce(S.KIEGYENLITVE, 0) and S.LEZARVA = 1 and S.SZAMLAJELLEG_ID <> 2 "
                          "and coalesce(S.STORNOZOTT, 0) = 0"},
      {"KIEGYENLITETLEN_OR_KP", "((S.FIZETENDO <> coalesce(S.KIEGYENLITVE, 0) and S.LEZARVA = 1 and "
                                "S.SZAMLAJELLEG_ID <> 2 and coalesce(S.STORNOZOTT, 0) = 0) or FM.KP = 1)"},
      {"PARTNERSZAMLA", "S.PARTNER_ID = :SZAMLAPARTNER_ID"},
      {"PENZNEMSZAMLA", "S.PENZNEM_ID = :SZAMLAPENZNEM_ID"},
      {"KIMENO", "S.IRANY = -1"},
      {"BEJOVO", "S.IRANY = 1"},
      {"CURRENT_YEAR", "S.EV = :CURRENT_YEAR"},
      {"TELEPHELY", "S.TELEPHELY_ID = :TELEPHELY_ID"},
      {"KIMENO_HP_HOZ", "S.LEZARVA = 1 and coalesce(S.STORNOZOTT, 0) = 0 and ((S.IRANY = -1 and S.SZAMLAJELLEG_ID <> 2) "
                        "or (S.IRANY = 1 and S.SZAMLAJELLEG_ID = 2)) and (FM.KP = 1 or S.FIZETENDO <> "
                        "coalesce(S.KIEGYENLITVE, 0))"},
      {"BEJOVO_HP_HOZ", "S.LEZARVA = 1 and coalesce(S.STORNOZOTT, 0) = 0 and ((S.IRANY = 1 and S.SZAMLAJELLEG_ID <> 2) "
                        "or (S.IRANY = -1 and S.SZAMLAJELLEG_ID = 2)) and (FM.KP = 1 or S.FIZETENDO <> "
                        "coalesce(S.KIEGYENLITVE, 0))"},
      {"ELOLEGSZAMLATIPUS", "S.SZAMLATIPUS_ID = :ELOLEGSZAMLATIPUS_ID"},
      {"LEZARVA_TRUE", "S.LEZARVA = 1"},
      {"LEZARVA_FALSE", "S.LEZARVA = 0"},
      {"FIZHATDATUM", "S.SZ_FIZHAT < :KAMATDATUM"},
      {"KAMATHOZ", "S.LEZARVA = 1 and coalesce(S.KIEGYENLITVE, 0) >= S.FIZETENDO and S.KAMATLEVEL_ID is null "
                   "and S.SZ_FIZHAT < current_date and S.KAMATMOD_ID is not null and exists (select 1 from "
                   "KIEGYENLITESEK K where K.SZAMLA_ID = S.SZAMLA_ID and K.DATUM > S.SZ_FIZHAT)"},
      {"PROFORMATOSZAMLA", "S.LEZARVA = 1 and S.SZAMLAJELLEG_ID = 1 and coalesce(S.STORNOZOTT, 0) = 0 and "
                           "coalesce(S.KIEGYENLITVE, 0) >= S.FIZETENDO and not exists (select 1 from SZAMLAK X "
                           "where X.PROFORMASZAMLA_ID = S.SZAMLA_ID and X.SZAMLAJELLEG_ID <> 2 and "
                           "coalesce(X.STORNOZOTT, 0) = 0)"},
  };
  // All of them are added inactive; the constructor turns on those that the creation parameters
  // ask for.
  for (const auto &[name, sql] : conds)
    q.Conditions().Add(QString::fromLatin1(name), QString::fromLatin1(sql), false);
  // The header's key is not taken from a generator here: BeforePost has to fill it, because the
  // detail lists must know it before the insert.
  q.SetSQLInsert(insertSQL("SZAMLAK", "SZAMLA_ID", kSzamlaColumns));
  q.SetSQLModify(modifySQL("SZAMLAK", "SZAMLA_ID", kSzamlaColumns));
  // The statement itself leaves a closed invoice alone: with LEZARVA other than 0 it deletes no
  // row.
  q.SetSQLDelete(QStringLiteral("delete from SZAMLAK where SZAMLA_ID = :OLD_SZAMLA_ID and LEZARVA = 0"));
  // Without the list's filters, so a row that no longer meets them, for example after closing, can
  // still be read back and shown.
  q.SetSQLFetchRow(QString::fromLatin1(kSzamlaSelect) + QStringLiteral("where S.SZAMLA_ID = :OLD_SZAMLA_ID"));
  // A header inserted in the open tr_SZAMLA is this connection's alone until the commit: no
  // other transaction sees it, changes it or deletes it.
  fej(q).Beszurva = [this](const zef::TzefDataSet::Row &ARow) {
    // Kept just while tr_SZAMLA is active, since without an open transaction the new header is
    // already visible to others. FejOlvasva uses the key to skip a re-read.
    if (FController->IsTransactionActive(FTrSzamla.get()))
      FFejBeszurva = ARow[size_t(fld(*FSzamla, "SZAMLA_ID").Index())];
  };
  fej(q).Olvasva = [this](const zef::TzefDataSet::Row &ARow) {
    // The key and the write count belong together: the row read here is still as stored while the
    // count for the whole connection has not moved.
    FFejOlvasva = ARow[size_t(fld(*FSzamla, "SZAMLA_ID").Index())];
    FFejOlvasvaIras = FController->RecordWriteCount({});
  };
  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // An outgoing pro-forma is paid by transfer: a cash method is refused as it is typed.
    fld(ADS, "FIZMOD_ID").OnValidate = [this](zef::TzefField &, const Variant &ANew) {
      if (!ANew.IsNull() && !ANew.IsEmpty() && !Bejovo && SzamlaClass == TSzamlaClass::scProforma) {
        if (Fizmod(ANew).Keszpenzes)
          ZEF_RAISE(EORVENAException, QStringLiteral("A proforma bizonylat csak átutalásos lehet!"));
      }
    };
    // Joined columns have no value in a new row, and the totals, the number and the states are not
    // among the written columns. If they were required, a new header could not be posted.
    notRequired(ADS, {"FORMATUMNEV", "KP", "FIZMOD_MEGNEV", "DEVIZANEM", "NEV", "SZAMLANEV", "ADOSZAM",
                             "EUADOSZAM", "PARTNER_JELLEG", "NOI_STATUS", "NETTO", "AFA", "BRUTTO", "FIZETENDO",
                             "KIEGYENLITVE", "SZAMLA_ID", "KEDVEZMENY_DISCOUNT", "FELHASZNALTELOLEG", "SORSZAM",
                             "STORNOZOTT", "LEZARVA", "ELLENSZAMLA_ID", "ELLENSZAMLA_ACTIVE", "KAMATLEVEL_ID", "EVEK",
                             "SZAMLAVERSION", "MEGJEGYZES_ID", "FOOTER_ID", "SZ_TELJIDO", "HATAROZOTT", "SZVT_TELJIDO1", "SZVT_TELJIDO2",
                             "NOI_WARNINGEXISTS", "ELLENSZAMLASZAM", "ELLENSZAMLASTORNOZOTT", "UGYLET_MEGNEV", "PARTNERKOD",
                             "PARTNERKOD_COMP", "ROVIDNEV", "ADOAZONOSITO", "ADOSZAM_IDEGEN", "IRSZAM", "HELYSEG",
                             "CIM_UTCAHSZAM", "PROFORMASZAMLAZVA", "STORNOZASOKA", "SZAMLAZOTTSZAMLASZAM", "EMAILSENDED",
                             "NYELV1_MEGNEV", "NYELV1_CID", "NYELV2_MEGNEV", "NYELV2_CID", "FORMATUM_MEGNEV"});
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    const TScopeFlag defaults(FNewRecord); // the defaults are not edits: the field rules wait
    NewSzamla(ADS);
  };
  // Each edit starts with an empty cache of payment methods, so a change made in the register
  // since the last edit takes effect.
  q.BeforeEdit = [this](zef::TzefDataSet &) { FFizmodok.clear(); };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    // The key is needed before the insert, because the detail lists are told below which header is
    // about to appear.
    if (fld(ADS, "SZAMLA_ID").IsNull())
      fld(ADS, "SZAMLA_ID").SetAsInteger(NextID("GEN_SZAMLA_ID"));
    // Invoices recorded afterwards and incoming ones (not self-billed) belong to the year of
    // their issue date; the others keep the firm year they were written in.
    // A year the user chose in the year dialog stays until the issue date changes.
    if (!fld(ADS, "SZ_KELTE").IsNull() && !boolOf(ADS, "LEZARVA") && IsSzamlaYearModify() &&
        !(FValasztottEv > 0 && intOf(ADS, "EV") == FValasztottEv))
      fld(ADS, "EV").SetAsInteger(fld(ADS, "SZ_KELTE").AsDateTime().ToQDate().year());
    if (ADS.State() == zef::TDataSetState::dsInsert) {
      // Told while the header is still unsaved. The master change that follows the insert then
      // finds the key known and shows both lists empty without a query, provided nothing was
      // written into their tables.
      reszlet(*FTetelek).UjFej(fld(ADS, "SZAMLA_ID").Value());
      reszlet(*FKiegyenlitesek).UjFej(fld(ADS, "SZAMLA_ID").Value());
    }
  };

  // The watcher calls OnSzamlaField with the old and new value of each field named here. A rule
  // added there for another field does not run until the field is listed here too.
  fc_SZAMLA = std::make_unique<zef::TzefFieldChange>();
  fc_SZAMLA->DataSource = FSzamla.get();
  for (const char *f : {"PARTNER_ID", "PCIM_ID", "PSZCIM_ID", "CEGBANKSZAMLA_ID", "PENZNEM_ID", "ARFOLYAM", "FIZMOD_ID", "SZ_KELTE", "SZAMLATIPUS_ID", "FORDITOTTAFA",
                        "KEDVEZMENY", "KEDVEZMENY_FIZMOD", "DISCOUNT", "NYELV1_ID", "NYELV2_ID", "MEGJEGYZES", "FOOTER",
                        "MEGJEGYZES_ID", "FOOTER_ID", "SZ_TELJIDO", "HATAROZOTT", "SZVT_TELJIDO1", "SZVT_TELJIDO2", "SZ_FIZHAT"})
    fc_SZAMLA->AddField(QString::fromLatin1(f), [this](const QString &AField, const Variant &AOld, const Variant &ANew) {
      OnSzamlaField(AField, AOld, ANew);
    });
  fc_SZAMLA->Loaded();
  ds_SZAMLA = new zef::TzefDataSource(FSzamla.get(), this);
  ds_SZAMLA->setObjectName(QStringLiteral("ds_SZAMLA"));
}

void Tdm_SZAMLA::BuildTetelek()
{
  // The table names cover the lines and the registers joined to them: a write of this connection
  // into units or warehouses, say, makes the line list be read again.
  FTetelek = MakeQuery("uds_TETELEK", QString::fromLatin1(kTetelSelect) +
           QStringLiteral("where T.SZAMLA_ID = :SZAMLA_ID order by T.SAJAT, "
                          "coalesce(T.NOS_LINE_NUMBER, T.SZAMLATETEL_ID), T.SZAMLATETEL_ID"), "SZAMLATETEL_ID",
           {QStringLiteral("SZAMLATETELEK"), QStringLiteral("AFAKULCSOK"), QStringLiteral("MEEGYSEGEK"),
            QStringLiteral("RAKTARAK"), QStringLiteral("BESOROLASIRENDEK"), QStringLiteral("GYUJTOKODOK")});
  zef::TzefFiredacQuery &q = *FTetelek;
  // The order of the statement: own flag, line number or key, key.
  reszlet(q).Utana = [](const zef::TzefDataSet &ADS, int AElozo, int AUj) {
    const int sajat = fld(ADS, "SAJAT").Index(), nos = fld(ADS, "NOS_LINE_NUMBER").Index(),
              kulcs = fld(ADS, "SZAMLATETEL_ID").Index();
    // Builds the sort key of both rows and compares them as the statement does: a line with own
    // flag 1, no line number and key 120 becomes {1, 120, 120}, one with line number 5 and key 121
    // becomes {1, 5, 121} and sorts before it.
    std::array<int64_t, 3> k[2];
    const int sorok[2] = {AElozo, AUj};
    for (int i = 0; i < 2; ++i) {
      const Variant s = ADS.ViewValue(sorok[i], sajat), n = ADS.ViewValue(sorok[i], nos),
                    id = ADS.ViewValue(sorok[i], kulcs);
      // Without the own flag or the key the place of the row cannot be told. Returning false makes
      // the caller read the whole list.
      if (s.IsNull() || s.IsEmpty() || id.IsNull() || id.IsEmpty())
        return false;
      k[i] = {s.AsInt64(), n.IsNull() || n.IsEmpty() ? id.AsInt64() : n.AsInt64(), id.AsInt64()};
    }
    return k[0] < k[1];
  };
  q.SetMasterSource(FSzamla.get(), QStringLiteral("SZAMLA_ID"));
  // A new line's key comes from its generator inside the insert, which returns it: a line
  // the list appends has none until it is saved.
  q.SetSQLInsert(insertSQL("SZAMLATETELEK", "SZAMLATETEL_ID", kTetelColumns, "GEN_SZAMLATETEL_ID"));
  reszlet(q).Beszurva = [this](const zef::TzefDataSet::Row &ARow) {
    // CheckTetel stored an empty key for a new line, as the key did not exist then. The returned
    // one replaces it here, and PostTetel and TetelPostUtan find the line by it.
    FPostTetelID = ARow[size_t(fld(*FTetelek, "SZAMLATETEL_ID").Index())];
  };
  q.SetSQLModify(modifySQL("SZAMLATETELEK", "SZAMLATETEL_ID", kTetelColumns));
  q.SetSQLDelete(QStringLiteral("delete from SZAMLATETELEK where SZAMLATETEL_ID = :OLD_SZAMLATETEL_ID"));
  q.SetSQLFetchRow(QString::fromLatin1(kTetelSelect) +
                   QStringLiteral("where T.SZAMLATETEL_ID = :OLD_SZAMLATETEL_ID"));
  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // The insert returns the row as the list's statement reads it: its columns are known
    // once the list was read.
    if (!reszlet(*FTetelek).BeszurasTeljes) {
      // Done once, after the first read. Until then the insert returns the key alone and
      // BeszurasTeljes is false, so an appended row would be read back from the database.
      FTetelek->SetSQLInsert(insertSQL("SZAMLATETELEK", "SZAMLATETEL_ID", kTetelColumns, "GEN_SZAMLATETEL_ID",
                                       tetelVisszaadas(ADS)));
      reszlet(*FTetelek).BeszurasTeljes = true;
    }
    notRequired(ADS, {"AFAKULCSOK", "SZAMLATETEL_ID", "KULONBOZETI_ADOZAS", "SZAMLARA", "ELOLEGSZAMLASZAM",
                      "MEEGYS_ROVID", "RAKTAR", "BESOROLASIREND", "GYKOD_MUNKASZAM_GYUJTOKOD",
                      "GYKOD_KOLTSEGHELY_GYUJTOKOD", "GYKOD_KOLTSEGVISELO_GYUJTOKOD"});
    if (FKeszletkezeles) {
      // The stock checker works on this data set and must be given it after each opening, together
      // with the date by which the lines are judged.
      FKeszletkezeles->SetTetelDS(&ADS);
      // The lines belong to this header: its issue date is the one they are judged by.
      if (!FSzamla->IsEmpty() && !fld(*FSzamla, "SZ_KELTE").IsNull())
        FKeszletkezeles->SetDatum(fld(*FSzamla, "SZ_KELTE").AsDateTime());
    }
  };
  q.BeforeInsert = [this](zef::TzefDataSet &) {
    // A line refers to a stored header, so a header in edit is posted and committed first, with
    // the commit held back while DeferCommit is set. It goes back into edit so the user can go on
    // typing in it.
    if (FSzamla->IsEditing()) {
      PostSzamla(true, true);
      EditSzamla();
    }
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    const TScopeFlag defaults(FNewRecord); // the defaults are not edits: the field rules wait
    NewTetel(ADS);
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) { CheckTetel(ADS); };
  q.BeforeEdit = [this](zef::TzefDataSet &ADS) {
    // Loads the prices of this line's product before the first change. TypedPrice needs
    // TermekTorzsAr, which would otherwise still belong to the line edited before.
    LoadTermekArak(fld(ADS, "TERMEK_ID").Value(), fld(*FSzamla, "PARTNER_ID").Value(), fld(ADS, "MENNYISEG").Value(),
                   fld(*FSzamla, "SZ_KELTE").Value());
  };
  q.AfterPost = [this](zef::TzefDataSet &) { TetelPostUtan(); };
  q.BeforeDelete = [this](zef::TzefDataSet &) { FTetelRetry = 0; };
  q.AfterDelete = [this](zef::TzefDataSet &) {
    // The line with the largest discount may be the one just deleted, so the maximum is computed
    // anew when it is in use.
    if (IsTetelMaxKedvezmenyCalc)
      Calc_TetelMaxKedvezmeny();
  };

  fc_TETELEK = std::make_unique<zef::TzefFieldChange>();
  fc_TETELEK->DataSource = FTetelek.get();
  // NETTO and AFA are watched, so a typed net or VAT amount carries on to the values that follow
  // from it. BRUTTO is the end of the chain and starts nothing.
  for (const char *f : {"TERMEK_ID", "AFAKULCS_ID", "FOGYAR", "KEDVEZMENY", "KEDVEZMENY_ADHATO", "SZLA_AR", "MENNYISEG",
                        "MEEGYS_ID", "MENNYISEG_ALAP", "NETTO", "AFA", "CIKKSZAM", "ELOLEGSZAMLA_ID"})
    fc_TETELEK->AddField(QString::fromLatin1(f), [this](const QString &AField, const Variant &AOld,
                                                        const Variant &ANew) { OnTetelField(AField, AOld, ANew); });
  fc_TETELEK->Loaded();
  ds_TETELEK = new zef::TzefDataSource(FTetelek.get(), this);
  ds_TETELEK->setObjectName(QStringLiteral("ds_TETELEK"));
}

void Tdm_SZAMLA::BuildKiegyenlitesek()
{
  // The settlements of the pro-forma an invoice was made from stand for its own.
  FKiegyenlitesek = MakeQuery("uds_KIEGYENLITESEK", QStringLiteral("select K.*, PN.DEVIZANEM from KIEGYENLITESEK K left join PENZNEMEK PN on "
                          "PN.PENZNEM_ID = K.PENZNEM_ID where K.SZAMLA_ID = coalesce(cast(:PROFORMASZAMLA_ID as integer), cast(:SZAMLA_ID as integer)) "
                          "order by K.DATUM, K.KIEGYENLITES_ID"), "KIEGYENLITES_ID",
                          {QStringLiteral("KIEGYENLITESEK"), QStringLiteral("PENZNEMEK")});
  zef::TzefFiredacQuery &q = *FKiegyenlitesek;
  // Both fields are passed because the statement picks the pro-forma's id when there is one. The
  // names stand in the order in which TSzamlaReszlet splits and compares them.
  q.SetMasterSource(FSzamla.get(), QStringLiteral("PROFORMASZAMLA_ID;SZAMLA_ID"));
  q.SetSQLInsert(insertSQL("KIEGYENLITESEK", "KIEGYENLITES_ID", kKiegyenlitesColumns));
  q.SetSQLModify(modifySQL("KIEGYENLITESEK", "KIEGYENLITES_ID", kKiegyenlitesColumns));
  q.SetSQLDelete(QStringLiteral("delete from KIEGYENLITESEK where KIEGYENLITES_ID = :OLD_KIEGYENLITES_ID"));
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    // The key is filled by NewKiegyenlites and the currency name comes from a join, so neither may
    // block a post.
    notRequired(ADS, {"DEVIZANEM", "KIEGYENLITES_ID"});
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    const TScopeFlag defaults(FNewRecord); // the defaults are not edits: the field rules wait
    NewKiegyenlites(ADS);
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) { CheckKiegyenlites(ADS); };
  // The header's settled amount is the database's: read it again.
  q.AfterPost = [this](zef::TzefDataSet &) {
    // While the header is in edit the re-read is left out and the settled amount stays as it was
    // last read.
    if (!FSzamla->IsEditing())
      FSzamla->RefreshRecord();
  };
  fc_KIEGYENLITES = std::make_unique<zef::TzefFieldChange>();
  fc_KIEGYENLITES->DataSource = FKiegyenlitesek.get();
  fc_KIEGYENLITES->AddField(QStringLiteral("PENZNEM_ID"),
                            [this](const QString &AField, const Variant &AOld, const Variant &ANew) {
                              OnKiegyenlitesField(AField, AOld, ANew);
                            });
  fc_KIEGYENLITES->Loaded();
  ds_KIEGYENLITESEK = new zef::TzefDataSource(FKiegyenlitesek.get(), this);
  ds_KIEGYENLITESEK->setObjectName(QStringLiteral("ds_KIEGYENLITESEK"));
}

void Tdm_SZAMLA::Open()
{
  // The header first, as the two detail lists take their parameters from its current row.
  FSzamla->Open();
  FTetelek->Open();
  FKiegyenlitesek->Open();
}

Variant Tdm_SZAMLA::NamedValue(const QString &AName, const QString &AField, const QStringList &ANames,
                               const QList<Variant> &AValues, zef::TzefTransaction *ATr) const
{
  // Takes the field from the first row. Null can mean that there is no row or that the field is
  // empty; a caller that must tell the two apart uses NamedRows.
  std::unique_ptr<zef::TzefDataSet> ds = NamedRows(AName, ANames, AValues, ATr);
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return ds->FieldByName(AField).Value();
}

std::unique_ptr<zef::TzefDataSet> Tdm_SZAMLA::NamedRows(const QString &AName, const QStringList &ANames,
                                                        const QList<Variant> &AValues, zef::TzefTransaction *ATr) const
{
  // Looks the statement up by name, adds the current firm when the text asks for it and the caller
  // did not pass it, and runs it in tr_SZAMLA unless another transaction is given. Running there
  // lets the rules see what was just posted but not committed.
  const QString sql = ShellSQLStore().GetSQL(AName);
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  QStringList names = ANames;
  QList<Variant> values = AValues;
  // A value passed by the caller is kept. The search goes over the plain text, so the parameter
  // name must be written out in the statement.
  if (sql.contains(QStringLiteral(":CURRENT_CEG_ID"), Qt::CaseInsensitive) &&
      !names.contains(QStringLiteral("CURRENT_CEG_ID"))) {
    names << QStringLiteral("CURRENT_CEG_ID");
    values << Variant(TFirmConfig::Instance().CurrentFirmID);
  }
  return FController->ExecSQLResult(sql, names, values, ATr ? ATr : FTrSzamla.get());
}

// A number drawn here is used up even if the record is cancelled or rolled back, so gaps in the
// keys are normal. If the read gives no row the result is -1.
int Tdm_SZAMLA::NextID(const char *AGenerator) const
{
  // Read in tr_SZAMLA (committed here only when this read started it): a generator ignores
  // transactions, and a read of its own would start and commit one more transaction, a
  // synchronous write, for every new row.
  std::unique_ptr<zef::TzefDataSet> ds = FController->ExecSQLResult(
      QStringLiteral("select gen_id(%1, 1) as ID from RDB$DATABASE").arg(QString::fromLatin1(AGenerator)), {}, {},
      FTrSzamla.get());
  return ds->IsEmpty() ? -1 : int(ds->Fields(0).AsLargeInt());
}

TDateTime Tdm_SZAMLA::Ma() const
{
  return Today();
}

// Reads a payment method once and keeps it, an unknown id too, which stays in the cache with Van
// false. The reference points into the cache, so it must not be held across a step that clears the
// cache: a new invoice, the start of an edit, a partner change or a closing.
const Tdm_SZAMLA::TFizmodAdat &Tdm_SZAMLA::Fizmod(const Variant &AFizmodID) const
{
  // The shared answer for an empty id: it is not found and not cash.
  static const TFizmodAdat nincs;
  if (AFizmodID.IsNull() || AFizmodID.IsEmpty())
    return nincs;
  const int id = AFizmodID.AsInteger();
  auto it = FFizmodok.find(id);
  if (it == FFizmodok.end()) {
    std::unique_ptr<zef::TzefDataSet> fm =
        NamedRows(QStringLiteral("Szamla\\fizmodkp_sel"), {QStringLiteral("FIZMOD_ID")}, {Variant(id)});
    TFizmodAdat a;
    if (!fm->IsEmpty()) {
      fm->First();
      a.Van = true;
      // KP is kept beside Keszpenzes because NewSzamla must tell an empty cash flag, for which the
      // default method is not used, from a stored 0.
      a.KP = fld(*fm, "KP").Value();
      a.Keszpenzes = intOf(*fm, "KP") == 1;
      a.Fizhat = intOf(*fm, "FIZHAT");
      a.Kedvezmeny = fld(*fm, "KEDVEZMENY").Value();
    }
    it = FFizmodok.emplace(id, a).first;
  }
  return it->second;
}

bool Tdm_SZAMLA::IsKP() const
{
  // An invoice without a payment method counts as not cash.
  return Fizmod(fld(*FSzamla, "FIZMOD_ID").Value()).Keszpenzes;
}

void Tdm_SZAMLA::EditSzamla()
{
  if (!FSzamla->IsEditing())
    FSzamla->Edit();
}

void Tdm_SZAMLA::Commit(bool AForce)
{
  // While DeferCommit is set, ordinary commits are swallowed and the work stays in tr_SZAMLA.
  // AForce gets past that, which the closing needs because tr_WAIT can see committed rows alone.
  if (DeferCommit && !AForce)
    return;
  if (FController->IsTransactionActive(FTrSzamla.get()))
    FController->CommitTransaction(FTrSzamla.get(), false);
}

bool Tdm_SZAMLA::Rogzitetlen() const
{
  // Tells whether tr_SZAMLA holds work of its own. With no commit or rollback seen yet,
  // FIrasLezarva is negative and the answer is yes: a needless commit does less harm than a
  // closing that does not see the draft.
  if (!FController->IsTransactionActive(FTrSzamla.get()))
    return false;
  return FIrasLezarva < 0 || FController->RecordWriteCount({}) != FIrasLezarva;
}

void Tdm_SZAMLA::SetSessionContext(const QString &AName, const Variant &AValue)
{
  // The procedure is run with deNone, which neither commits nor rolls back, so the transaction is
  // started here if none is open and remains open afterwards.
  if (!FController->IsTransactionActive(FTrSzamla.get()))
    FController->StartTransaction(FTrSzamla.get());
  FController->ExecSQL(QStringLiteral("execute procedure SP_SET_USERSESSIONCONTEXT(:N, :V)"),
                       {QStringLiteral("N"), QStringLiteral("V")}, {Variant(AName), AValue}, FTrSzamla.get(),
                       zef::TzefTransactionEnd::deNone);
}

// Brings both the database and the display back: open edits are cancelled, the transaction is
// rolled back, then the lists are corrected. The order matters, because a row refreshed before the
// rollback would still show the values being withdrawn.
void Tdm_SZAMLA::RollbackSzamla(bool AInserted)
{
  zef::TzefDataSet &t = *FTetelek;
  zef::TzefDataSet &h = *FSzamla;
  if (t.IsEditing())
    t.Cancel();
  if (h.IsEditing())
    h.Cancel();
  if (FController->IsTransactionActive(FTrSzamla.get()))
    FController->RollbackTransaction(FTrSzamla.get(), false);
  if (h.Active() && !h.IsEmpty()) {
    // A header that was inserted in this transaction no longer exists after the rollback. Reading
    // it back would fail, so it is just taken out of the list.
    if (AInserted)
      h.DeleteRecordLocal();
    else
      h.RefreshRecord();
  }
  if (t.Active())
    t.Refresh();
}

int Tdm_SZAMLA::TetelTizedes() const
{
  // Without a stored value the amounts of the lines are rounded to whole units.
  const zef::TzefField &f = fld(*FSzamla, "TETELTIZEDES");
  return f.IsNull() ? 0 : f.AsInteger();
}

Currency Tdm_SZAMLA::KedvezmenyFull() const
{
  // The three percentages are added and not applied one after another: a partner discount of 5, a
  // payment method discount of 2 and a further one of 3 give 10.
  return curOf(*FSzamla, "KEDVEZMENY") + curOf(*FSzamla, "KEDVEZMENY_FIZMOD") +
         curOf(*FSzamla, "KEDVEZMENY_DISCOUNT");
}

int Tdm_SZAMLA::KiegyenlitvePercent() const
{
  return TSzamlaTetelCalc::KiegyenlitvePercent(curOf(*FSzamla, "FIZETENDO"), curOf(*FSzamla, "KIEGYENLITVE"),
                                               boolOf(*FSzamla, "LEZARVA"));
}

// ---------------------------------------------------------------------------------------
// Header

void Tdm_SZAMLA::NewSzamla(zef::TzefDataSet &ADS)
{
  // Runs with FNewRecord set, so OnSzamlaField returns early and the values that normally follow
  // from a field, such as the payment method discount and the decimals, have to be set here
  // directly.
  FValasztottEv = 0;
  FFizmodok.clear();
  const TFirmConfig &firm = TFirmConfig::Instance();
  const TDateTime ma = Ma();
  ElolegSzamlaID = 0;
  fld(ADS, "MAGAN").SetAsInteger(0);
  fld(ADS, "DISCOUNT").SetAsInteger(1);
  fld(ADS, "CEG_ID").SetAsInteger(firm.CurrentFirmID);
  fld(ADS, "TELEPHELY_ID").SetAsInteger(firm.CurrentTelephelyID);
  fld(ADS, "CREATED").SetAsDateTime(TDateTime::FromQDateTime(QDateTime::currentDateTime()));
  fld(ADS, "ONSZAMLA").SetAsInteger(0);
  // Must be 0 before SetCommentAndFooter runs at the end: that method leaves the texts alone when
  // the flag says that they are the user's own.
  fld(ADS, "EGYEDI_CANDF").SetAsInteger(0);
  fld(ADS, "EV").SetAsInteger(firm.CurrentFirmYear);
  fld(ADS, "CEGVALTOZAT_ID").SetAsInteger(0);
  fld(ADS, "TELEPHELYVALTOZAT_ID").SetAsInteger(0);
  fld(ADS, "DISCOUNT_VISIBLE").SetAsInteger(1);
  fld(ADS, "KAMATMOD_ID").SetAsInteger(2);
  fld(ADS, "SZAMLAVERSION").SetAsInteger(2);
  fld(ADS, "STORNOZOTT").SetAsInteger(0);
  fld(ADS, "KEDVEZMENY_DISCOUNT").SetAsCurrency(Currency());
  fld(ADS, "IRANY").SetAsInteger(Bejovo ? 1 : -1);
  // The first three classes become groups 1, 2 and 3, the numbers that the list conditions SZAMLA,
  // PROFORMA and MINTA look for. An advance invoice belongs to group 1 and is told apart by its
  // ELOLEG flag.
  fld(ADS, "SZAMLACSOPORT_ID").SetAsInteger(SzamlaClass == TSzamlaClass::scEloleg ? 1 : int(SzamlaClass) + 1);
  fld(ADS, "SZAMLATIPUS_ID").SetAsInteger(1);
  fld(ADS, "SZAMLAJELLEG_ID").SetAsInteger(1);
  fld(ADS, "UTOLAGOSROGZITES").SetAsInteger(0);
  fld(ADS, "FORDITOTTAFA").SetAsInteger(0);
  fld(ADS, "PENZNEM_ID").SetAsInteger(firm.CurrentFirmCurrencyID > 0 ? firm.CurrentFirmCurrencyID : 1);
  fld(ADS, "CEGBANKSZAMLA_ID")
      .SetValue(NamedValue(QStringLiteral("Szamla\\defaultcegbankszamla_sel"), QStringLiteral("CEGBANKSZAMLA_ID"), {}, {}));
  // The three dates start out equal. The payment term is not added here; it comes in when the
  // payment method or the issue date is changed.
  fld(ADS, "SZ_KELTE").SetAsDateTime(ma);
  fld(ADS, "SZ_FIZHAT").SetAsDateTime(ma);
  fld(ADS, "SZ_TELJIDO").SetAsDateTime(ma);
  fld(ADS, "HATAROZOTT").SetAsInteger(0);
  // Method 1 unless the class or the firm says otherwise. A pro-forma gets 2, and the firm's
  // default is used when it still exists and its cash flag is filled.
  int fizmod = 1;
  if (SzamlaClass == TSzamlaClass::scProforma)
    fizmod = 2;
  else if (firm.DefaultFIZMOD_ID() > 0 && !Fizmod(Variant(firm.DefaultFIZMOD_ID())).KP.IsNull())
    fizmod = firm.DefaultFIZMOD_ID();
  fld(ADS, "FIZMOD_ID").SetAsInteger(fizmod);
  // The watcher is silent while the defaults are written, so the discount of the chosen method is
  // loaded by a direct call.
  LoadFizModKedvezmeny(fizmod);
  for (const char *f : {"KEDVEZMENY", "NETTO", "AFA", "BRUTTO", "FIZETENDO"})
    fld(ADS, f).SetAsCurrency(Currency());
  fld(ADS, "SHOWUSER").SetAsInteger(!Bejovo && firm.ShowUser ? 1 : 0);
  fld(ADS, "SHOWDISCOUNT").SetAsInteger(firm.ShowDiscount ? 1 : 0);
  fld(ADS, "SHOWMEGRENDELES").SetAsInteger(!Bejovo && firm.ShowMegrendeles ? 1 : 0);
  fld(ADS, "SHOWVATSUMMARYONALLINVOICETYPE").SetAsInteger(firm.ShowVatSummaryOnAllInvoice ? 1 : 0);
  fld(ADS, "USER_ID").SetAsInteger(TAppconfig::Instance().CurrentUserID);
  // Not among the written columns, so this shows the new invoice as open on the screen, while the
  // stored value is the database's.
  fld(ADS, "LEZARVA").SetAsInteger(0);
  // A value already present is kept; 1 is the fallback for the layout and for the first language.
  if (fld(ADS, "FORMATUM_ID").IsNull())
    fld(ADS, "FORMATUM_ID").SetAsInteger(1);
  if (fld(ADS, "NYELV1_ID").IsNull())
    fld(ADS, "NYELV1_ID").SetAsInteger(1);
  const Variant pf = firm.CurrentFirmPENZFORGALMI;
  fld(ADS, "PENZFORGALMI").SetAsInteger(!pf.IsNull() && !pf.IsEmpty() && pf.AsBoolean() ? 1 : 0);
  fld(ADS, "USEIBANWHENEXISTS").SetAsInteger(firm.UseIBANWhenExists ? 1 : 0);
  fld(ADS, "TETELTIZEDES")
      .SetValue(NamedValue(QStringLiteral("Szamla\\penznemtizedes_sel"), QStringLiteral("TETELTIZEDES"),
                           {QStringLiteral("PENZNEM_ID")}, {fld(ADS, "PENZNEM_ID").Value()}));
  // A one-shot request of the caller: it marks this one invoice as an advance and is taken back at
  // once, so the next new invoice is an ordinary one.
  if (Eloleg) {
    fld(ADS, "ELOLEG").SetAsInteger(1);
    Eloleg = false;
  } else
    fld(ADS, "ELOLEG").SetAsInteger(0);
  // The starting set of text flags for these two classes. FIZMOD_ID changes swap the cash and
  // transfer flags later, and FORDITOTTAFA and SZAMLATIPUS_ID add or remove their own.
  if (!Bejovo && SzamlaClass == TSzamlaClass::scSzamla)
    CAndFDataFags = {TCommentAndFooterDataFlag::cfKp};
  else if (!Bejovo && SzamlaClass == TSzamlaClass::scProforma)
    CAndFDataFags = {TCommentAndFooterDataFlag::cfUtalasos, TCommentAndFooterDataFlag::cfProforma};
  SetCommentAndFooter();
}

bool Tdm_SZAMLA::TeljidoKovetiFizhatot() const
{
  // Collects what the shared rule needs: the fixed-term flag, the performance date or an empty
  // one, and the firm's setting, which counts as off when the configuration is absent.
  const zef::TzefDataSet &h = *FSzamla;
  const zef::TzefField &teljido = fld(h, "SZ_TELJIDO");
  const TFirmConfig &firm = TFirmConfig::Instance();
  return TSzamlaFejlecSzabalyok::TeljidoKovetiFizhatot(
      boolOf(h, "HATAROZOTT"), teljido.IsNull() ? QDate() : teljido.AsDateTime().ToQDate(),
      firm.FinancialDocConfig && firm.FinancialDocConfig->FizhatTeljidoHatarozott);
}

void Tdm_SZAMLA::SyncTeljidoWithFizhat()
{
  zef::TzefDataSet &h = *FSzamla;
  if (!h.IsEditing() || !TeljidoKovetiFizhatot())
    return;
  // Writes just when the dates differ, so an equal date does not mark the header as changed.
  const zef::TzefField &fizhat = fld(h, "SZ_FIZHAT");
  if (!fizhat.IsNull() && !Variant::SameValue(fld(h, "SZ_TELJIDO").Value(), fizhat.Value()))
    fld(h, "SZ_TELJIDO").SetValue(fizhat.Value());
}

// The rules behind the header's fields. The old and new values come from the watcher. Several
// rules post the header, run a procedure and return it to edit, so code after such a call must not
// rely on field values read before it.
void Tdm_SZAMLA::OnSzamlaField(const QString &AField, const Variant &AOld, const Variant &ANew)
{
  // Stands before the FNewRecord test on purpose: a year chosen by hand holds for one issue date,
  // and a date set as a default ends it as well.
  if (AField == u"SZ_KELTE")
    FValasztottEv = 0;
  if (FNewRecord)
    return;
  // These fields decide which VAT rates may be offered, so the list is read again before the
  // field's own rule runs.
  if (AField == u"SZAMLATIPUS_ID" || AField == u"FORDITOTTAFA" || AField == u"SZ_TELJIDO" ||
      AField == u"HATAROZOTT" || AField == u"SZVT_TELJIDO1" || AField == u"SZVT_TELJIDO2")
    if (!Variant::SameValue(AOld, ANew))
      RefreshAfaKulcsok();
  zef::TzefDataSet &h = *FSzamla;
  const bool editing = h.IsEditing();
  // inEdit is narrower than editing: it leaves out a header still being inserted, which has no
  // stored lines to be repriced.
  const bool inEdit = h.State() == zef::TDataSetState::dsEdit;
  const bool changed = !Variant::SameValue(AOld, ANew);
  // The due date has nothing else to do and returns here. A change of the issue date goes on to
  // its own rule below, which moves the due date too.
  if (AField == u"SZ_FIZHAT" || AField == u"HATAROZOTT" || AField == u"SZ_KELTE") {
    if (editing && changed)
      SyncTeljidoWithFizhat();
    if (AField == u"SZ_FIZHAT")
      return;
  }
  if (AField == u"PARTNER_ID") {
    if (!editing || !changed)
      return;
    fld(h, "PCIMVALTOZAT_ID").Clear();
    ReloadPartnerData(ANew);
    // Just a notice, given for ordinary invoices of group 1. It changes nothing, and an advance
    // invoice does not ask, since it does not use up other advances.
    if (!ANew.IsNull() && intOf(h, "SZAMLACSOPORT_ID") == 1 && !boolOf(h, "ELOLEG")) {
      const Variant db = NamedValue(QStringLiteral("Szamla\\elolegexists"), QStringLiteral("DB"),
                                    {QStringLiteral("CEG_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("IRANY")},
                                    {fld(h, "CEG_ID").Value(), ANew, fld(h, "IRANY").Value()});
      if (!db.IsNull() && db.AsInteger() > 0)
        Dialogs.Message(QStringLiteral("A választott partnernek fel nem használt előleg számlái vannak!"));
    }
  } else if (AField == u"PCIM_ID" || AField == u"PSZCIM_ID") {
    // While ReloadPartnerData fills the header it sets the address and its version itself, so the
    // rule stays out of its way.
    if (!editing || ANew.IsNull() || PartnerIDChanged)
      return;
    fld(h, AField == u"PCIM_ID" ? "PCIMVALTOZAT_ID" : "PSZCIMVALTOZAT_ID")
        .SetValue(NamedValue(QStringLiteral("Szamla\\cimvaltozat_sel"), QStringLiteral("PCIMVALTOZAT_ID"),
                             {QStringLiteral("PCIM_ID")}, {ANew}));
  } else if (AField == u"CEGBANKSZAMLA_ID") {
    if (!editing || !changed)
      return;
    // The version must always belong to the account, so an emptied account empties it too instead
    // of leaving the former one.
    if (ANew.IsNull())
      fld(h, "CEGBANKSZAMLAVALTOZAT_ID").Clear();
    else
      fld(h, "CEGBANKSZAMLAVALTOZAT_ID")
          .SetValue(NamedValue(QStringLiteral("Ceg\\maxcegbankszamlavaltozat_sel"),
                               QStringLiteral("CEGBANKSZAMLAVALTOZAT_ID"), {QStringLiteral("CEGBANKSZAMLA_ID")}, {ANew}));
  } else if (AField == u"PENZNEM_ID") {
    if (!changed || !editing)
      return;
    // Without a currency there are no decimals to look up; 0 is stored and the advance check is
    // not made.
    if (ANew.IsNull()) {
      fld(h, "TETELTIZEDES").SetAsInteger(0);
      return;
    }
    const Variant db = NamedValue(QStringLiteral("Szamla\\elolegtetel_exist"), QStringLiteral("DB"),
                                  {QStringLiteral("SZAMLA_ID"), QStringLiteral("PENZNEM_ID")},
                                  {fld(h, "SZAMLA_ID").Value(), ANew});
    // The lines that use an advance tie the invoice to the advance's currency. The former currency
    // is put back and the rule ends before the decimals of the refused one are loaded.
    if (!db.IsNull() && db.AsInteger() > 0) {
      Dialogs.Message(QStringLiteral("Előleg felhasználás esetén csak azonos pénznem használható!"));
      fld(h, "PENZNEM_ID").SetValue(AOld);
      return;
    }
    fld(h, "TETELTIZEDES")
        .SetValue(NamedValue(QStringLiteral("Szamla\\penznemtizedes_sel"), QStringLiteral("TETELTIZEDES"),
                             {QStringLiteral("PENZNEM_ID")}, {ANew}));
  } else if (AField == u"ARFOLYAM") {
    // Example: the rate was 380 and 0.5 is typed. 380 is remembered and the field set to 1, which
    // calls this rule again with the new value 1. That second call takes 380 as the old rate, so
    // the lines are converted once, from 380 to 1.
    if (!ANew.IsNull() && inEdit && ANew.AsCurrency() < Currency(1)) {
      // The items go from the rate before the typed one to 1 when the watcher comes back.
      if (FArfolyamElotte.IsEmpty())
        FArfolyamElotte = AOld;
      fld(h, "ARFOLYAM").SetAsCurrency(Currency(1));
      return;
    }
    const Variant old = FArfolyamElotte.IsEmpty() ? AOld : FArfolyamElotte;
    FArfolyamElotte = Variant();
    if (inEdit && !Variant::SameValue(old, ANew))
      ChangeArfolyam(old, ANew);
  } else if (AField == u"FIZMOD_ID") {
    if (!editing)
      return;
    // The dates and the discount follow even when the same method is set again, as its data in the
    // register may have changed. The texts and the repricing below wait for a real change.
    if (!ANew.IsNull()) {
      SetFizetesiHatTeljido();
      LoadFizModKedvezmeny(ANew.AsInteger());
    }
    if (changed) {
      TCommentAndFooterDataFlags f = CAndFDataFags;
      // Exactly one of the cash and transfer flags stays in the set; the others are kept. The
      // texts are loaded again just when the set really differs.
      f.erase(TCommentAndFooterDataFlag::cfKp);
      f.erase(TCommentAndFooterDataFlag::cfUtalasos);
      f.insert(IsKP() ? TCommentAndFooterDataFlag::cfKp : TCommentAndFooterDataFlag::cfUtalasos);
      if (f != CAndFDataFags) {
        CAndFDataFags = f;
        SetCommentAndFooter();
      }
      if (inEdit)
        RecalcSzamlaKedvezmeny();
    }
  } else if (AField == u"SZ_KELTE") {
    if (editing && !ANew.IsNull())
      SetFizetesiHatTeljido();
    // The lines' stock flags follow the new date against each warehouse's last inventory.
    if (inEdit && changed && !ANew.IsNull() && FKeszletkezeles && FTetelek->Active() && KeszletezhetoProforma()) {
      // The checker needs the date before it loads the items and the loaded items before it can
      // set the flags. The header is then posted and committed, and taken back into edit.
      FKeszletkezeles->SetDatum(ANew.AsDateTime());
      FKeszletkezeles->LoadItems();
      FKeszletkezeles->SetTetelek_NINCS_KESZLETKEZELES_Field();
      PostSzamla(true, true);
      EditSzamla();
    }
  } else if (AField == u"SZAMLATIPUS_ID") {
    // The layout and the languages are set while the header is still in edit. SetSzamlaTipus posts
    // it and returns it to edit, and the tax number rules are judged last, on the final type.
    if (editing && !ANew.IsNull() && changed) {
      SetSzamlaFormatumFromParam(ANew.AsInteger());
      SetSzamlaTipus(false);
      SetFADRequireds();
    }
  } else if (AField == u"FORDITOTTAFA") {
    if (!editing || !changed)
      return;
    // For type 1 the reverse charge changes the VAT of the lines, so the type procedure runs
    // again. The argument true keeps it from touching the text flags, which are handled below.
    if (intOf(h, "SZAMLATIPUS_ID") == 1)
      SetSzamlaTipus(true);
    TCommentAndFooterDataFlags f = CAndFDataFags;
    if (!ANew.IsNull() && ANew.AsInteger() == 1)
      f.insert(TCommentAndFooterDataFlag::cfFAD);
    else
      f.erase(TCommentAndFooterDataFlag::cfFAD);
    if (f != CAndFDataFags) {
      CAndFDataFags = f;
      SetCommentAndFooter();
    }
    SetFADRequireds();
  } else if (AField == u"KEDVEZMENY" || AField == u"KEDVEZMENY_FIZMOD") {
    // Skipped while a partner is being applied: that method writes both discounts and reprices the
    // lines once at its end.
    if (inEdit && changed && !PartnerIDChanged)
      RecalcSzamlaKedvezmeny();
  } else if (AField == u"DISCOUNT") {
    // Needs both values, so filling an empty field does not start a repricing.
    if (inEdit && !AOld.IsNull() && !ANew.IsNull() && changed)
      RecalcSzamlaKedvezmeny();
  } else if (AField == u"NYELV1_ID" || AField == u"NYELV2_ID") {
    // A second language equal to the first is emptied, whichever of the two was changed.
    if (editing && !fld(h, "NYELV1_ID").IsNull() && Variant::SameValue(fld(h, "NYELV1_ID").Value(), fld(h, "NYELV2_ID").Value()))
      fld(h, "NYELV2_ID").Clear();
  } else if (AField == u"MEGJEGYZES_ID" || AField == u"FOOTER_ID") {
    if (!editing || ANew.IsNull())
      return;
    // The two pick fields are not stored: the statement gives them as null and they just name a
    // template whose text is copied into MEGJEGYZES or FOOTER.
    const bool remark = AField == u"MEGJEGYZES_ID";
    const char *target = remark ? "MEGJEGYZES" : "FOOTER";
    const Variant sablon = NamedValue(remark ? QStringLiteral("Megjegyzes\\megjegyzesek_rfr")
                                             : QStringLiteral("Footer\\footerek_rfr"),
                                      QString::fromLatin1(target), {AField}, {ANew});
    const QString regi = strOf(h, target);
    QString uj = sablon.IsNull() || sablon.IsEmpty() ? QString() : sablon.AsString();
    if (!regi.isEmpty() &&
        !Dialogs.Confirm(remark ? QStringLiteral("A bizonylat megjegyzés mezője nem üres! Felülírja az új megjegyzéssel?")
                                : QStringLiteral("A bizonylat lábléc mezője nem üres! Felülírja az új lábléccel?")))
      uj = regi + QStringLiteral("\r\n") + uj;
    // With "A" in the field and template "B", Yes gives "B" and No gives "A", a line break and
    // "B". The scope flag tells the rule of the text field that the program is writing and not the
    // user.
    if (!uj.isEmpty()) {
      const TScopeFlag writing(CAndFDataChange);
      fld(h, target).SetAsString(uj);
    }
    if (uj != regi)
      fld(h, "EGYEDI_CANDF").SetAsInteger(1);
    // The pick field is emptied so that the same template can be chosen again. This calls the rule
    // once more with Null, which returns at once.
    fld(h, remark ? "MEGJEGYZES_ID" : "FOOTER_ID").Clear();
  } else if (AField == u"MEGJEGYZES" || AField == u"FOOTER") {
    // Text typed by the user marks the remark and footer as individual, and SetCommentAndFooter
    // then leaves them alone.
    if (editing && !CAndFDataChange && changed)
      fld(h, "EGYEDI_CANDF").SetAsInteger(1);
  }
}

void Tdm_SZAMLA::ReloadPartnerData(const Variant &APARTNER_ID)
{
  // Writing the partner's defaults fires the header's rules, and one of those could lead back
  // here; the flag stops a second run inside the first.
  if (PartnerIDChanged)
    return;
  zef::TzefDataSet &h = *FSzamla;
  // The partner's payment method is read once for the rules it starts.
  FFizmodok.clear();
  {
    // Set for the inner block alone. It is cleared before the post and the repricing below, and
    // also on each early return.
    const TScopeFlag applying(PartnerIDChanged);
    // The former partner's addresses go first, so no early return can leave them on an invoice of
    // the new partner.
    for (const char *f : {"PCIM_ID", "PCIMVALTOZAT_ID", "PSZCIM_ID", "PSZCIMVALTOZAT_ID"})
      fld(h, f).Clear();
    if (APARTNER_ID.IsNull() || APARTNER_ID.IsEmpty())
      return;
    // A partner whose debt reached its credit limit: the user decides whether its defaults
    // come onto the invoice at all.
    if (!Bejovo && intOf(h, "IRANY") == -1 && SzamlaClass == TSzamlaClass::scSzamla && dm_DataCommon &&
        !dm_DataCommon->CheckPartnerHitelKeret(APARTNER_ID.AsInteger()))
      return;
    std::unique_ptr<zef::TzefDataSet> p =
        NamedRows(QStringLiteral("Szamla\\partneradat_sel"), {QStringLiteral("PARTNER_ID")}, {APARTNER_ID});
    if (p->IsEmpty() || strOf(*p, "NEV").isEmpty())
      return;
    const bool bejovo = intOf(h, "IRANY") == 1;
    // The address first: every later rule may post the header, which needs it.
    Akcio_Visible = boolOf(*p, "AKCIO_VISIBLE");
    // From here the partner row supplies every default. Versions are written together with their
    // ids, as the address rule that would look them up is silent while PartnerIDChanged is set.
    fld(h, "PARTNERVALTOZAT_ID").SetAsInteger(intOf(*p, "PARTNERVALTOZAT_ID"));
    if (!fld(*p, "PCIM_ID").IsNull()) {
      fld(h, "PCIM_ID").SetValue(fld(*p, "PCIM_ID").Value());
      fld(h, "PCIMVALTOZAT_ID").SetAsInteger(intOf(*p, "PCIMVALTOZAT_ID"));
    }
    if (!fld(*p, "FIZETESIMOD_ID").IsNull()) {
      const Variant fizmod = fld(*p, "FIZETESIMOD_ID").Value();
      const bool cash = Fizmod(fizmod).Keszpenzes;
      // A cash method is not put on an outgoing pro-forma: the field's validation would raise an
      // error, and choosing the partner would fail. The invoice keeps the method it has.
      if (!(cash && !bejovo && SzamlaClass == TSzamlaClass::scProforma))
        fld(h, "FIZMOD_ID").SetValue(fizmod);
    }
    fld(h, "KEDVEZMENY").SetAsCurrency(curOf(*p, "KEDVEZMENY"));
    fld(h, "P_BANKSZAMLA_ID").SetValue(fld(*p, "PBANKSZAMLA_ID").Value());
    if (bejovo)
      fld(h, "PENZFORGALMI").SetAsInteger(boolOf(*p, "PENZFORGALMI") ? 1 : 0);
    // Fires the currency rule, which may refuse the change because of a used advance and put the
    // former currency back.
    if (!fld(*p, "PENZNEM_ID").IsNull())
      fld(h, "PENZNEM_ID").SetValue(fld(*p, "PENZNEM_ID").Value());
  }
  // The partner's named discounts, and every line priced with the new discounts. The header
  // was just posted and re-read: it goes back into edit after the discounts, not before, as
  // a post of it unchanged would only write and read it once more. A header inserted by
  // this post has no lines yet.
  const bool uj = h.State() == zef::TDataSetState::dsInsert;
  // A header inserted just now exists: the re-read after the discounts is the only one.
  PostSzamla(false, false, !uj);
  // A header that was inserted by the post above has no lines, so the repricing is left out for
  // it.
  PartnerKedvezmenyekSzamlara(!uj);
}

// Gives the days on which a VAT rate must be valid. Without a fixed term it is the performance
// date alone. With a term from 1 October and a performance date of 31 October, an end of 30
// November is cut to 31 October, while an end of 20 October is kept. A start on or after the
// performance date again leaves that single day.
std::pair<TDateTime, TDateTime> Tdm_SZAMLA::AfaKulcsIdoszak(bool AHatarozott, TDateTime ATeljido,
                                                            const Variant &AIdoszakTol, const Variant &AIdoszakIg)
{
  if (!AHatarozott || AIdoszakTol.IsNull() || AIdoszakTol.IsEmpty())
    return {ATeljido, ATeljido};
  const TDateTime tol = AIdoszakTol.AsDateTime();
  if (tol >= ATeljido)
    return {ATeljido, ATeljido};
  if (!AIdoszakIg.IsNull() && !AIdoszakIg.IsEmpty() && AIdoszakIg.AsDateTime() >= ATeljido)
    return {tol, ATeljido};
  return {tol, AIdoszakIg.IsNull() || AIdoszakIg.IsEmpty() ? ATeljido : AIdoszakIg.AsDateTime()};
}

void Tdm_SZAMLA::RefreshAfaKulcsok()
{
  zef::TzefDataSet &h = *FSzamla;
  zef::TzefFiredacQuery &a = *FAfakulcs;
  // Closed before the checks, so a header without a performance date leaves no list of rates from
  // an earlier one.
  a.Close();
  if (h.IsEmpty() || fld(h, "SZ_TELJIDO").IsNull())
    return;
  const auto [tol, ig] = AfaKulcsIdoszak(boolOf(h, "HATAROZOTT"), fld(h, "SZ_TELJIDO").AsDateTime(),
                                         fld(h, "SZVT_TELJIDO1").Value(), fld(h, "SZVT_TELJIDO2").Value());
  a.SetParamValue(QStringLiteral("IDOSZAK_TOL"), Variant(tol));
  a.SetParamValue(QStringLiteral("IDOSZAK_IG"), Variant(ig));
  if (boolOf(h, "FORDITOTTAFA") && intOf(h, "SZAMLATIPUS_ID") == 1) {
    // For a reverse charge invoice of type 1 the list keeps the rates of country 14 without the
    // export rate. The callback is set before the filter is turned on and removed after it is
    // turned off, so the filter never runs without it.
    a.OnFilterRecord = [](zef::TzefDataSet &ADS) {
      return intOf(ADS, "ORSZAG_ID") == 14 && intOf(ADS, "AFAKULCS_ID") != AfaKulcs::Export;
    };
    a.SetFiltered(true);
  } else {
    a.SetFiltered(false);
    a.OnFilterRecord = nullptr;
  }
  a.Open();
}

void Tdm_SZAMLA::AdjustBankszamlaToDevizanem()
{
  zef::TzefDataSet &h = *FSzamla;
  const Variant b = NamedValue(QStringLiteral("Ceg\\cbankszamlabydeviza"), QStringLiteral("CEGBANKSZAMLA_ID"),
                               {QStringLiteral("PENZNEM_ID"), QStringLiteral("TELEPHELY_ID")},
                               {fld(h, "PENZNEM_ID").Value(), fld(h, "TELEPHELY_ID").Value()});
  // No account in this currency, or the right one already chosen: the header is not put into edit
  // and the user gets no notice.
  if (b.IsNull() || Variant::SameValue(b, fld(h, "CEGBANKSZAMLA_ID").Value()))
    return;
  EditSzamla();
  fld(h, "CEGBANKSZAMLA_ID").SetValue(b);
  // The notice is optional. The account itself has been changed by now, whether or not an alert
  // function is set.
  if (Dialogs.Alert)
    Dialogs.Alert(QStringLiteral("Bankszámla módosítás!"),
                  QStringLiteral("Deviza alapján a bankszámlaszám automatikusan módosítva"));
}

void Tdm_SZAMLA::SetFizetesiHatTeljido()
{
  zef::TzefDataSet &h = *FSzamla;
  // Needs both the method and the issue date. A method that is no longer in the register leaves
  // the dates as they are.
  if (fld(h, "FIZMOD_ID").IsNull() || fld(h, "SZ_KELTE").IsNull())
    return;
  const TFizmodAdat &fm = Fizmod(fld(h, "FIZMOD_ID").Value());
  if (!fm.Van)
    return;
  const QDate kelte = fld(h, "SZ_KELTE").AsDateTime().ToQDate();
  // An issue date of 10 March and a term of 8 days give 18 March. Setting the field may also move
  // the performance date through SyncTeljidoWithFizhat.
  fld(h, "SZ_FIZHAT").SetAsDateTime(TDateTime::FromQDate(kelte.addDays(fm.Fizhat)));
  // Stands after the due date, so for a cash invoice the issue date has the last word on the
  // performance date.
  if (fm.Keszpenzes)
    fld(h, "SZ_TELJIDO").SetValue(fld(h, "SZ_KELTE").Value());
}

void Tdm_SZAMLA::SetCommentAndFooter()
{
  zef::TzefDataSet &h = *FSzamla;
  // Individual texts are not overwritten when the payment method or the type changes.
  if (boolOf(h, "EGYEDI_CANDF"))
    return;
  const TScopeFlag writing(CAndFDataChange);
  // The firm's templates, read in tr_SZAMLA rather than in a transaction of their own each.
  QStringList names;
  QList<Variant> values;
  // The flag set is turned into the parameters of the template query, so the caller has to bring
  // CAndFDataFags up to date before calling.
  BizonylatSzovegParams(0, CAndFDataFags, names, values);
  // Both texts in one read.
  std::unique_ptr<zef::TzefDataSet> szovegek =
      NamedRows(QStringLiteral("Megjegyzes\\bizonylat_getcommentsandfooters"), names, values);
  const Variant m = szovegek->IsEmpty() ? Variant::Null() : fld(*szovegek, "GETMEGJEGYZES").Value();
  const Variant f = szovegek->IsEmpty() ? Variant::Null() : fld(*szovegek, "GETFOOTER").Value();
  // A template that is not found empties the field, so the text of an earlier flag set does not
  // stay on the invoice.
  fld(h, "MEGJEGYZES").SetAsString(m.IsNull() || m.IsEmpty() ? QString() : m.AsString());
  fld(h, "FOOTER").SetAsString(f.IsNull() || f.IsEmpty() ? QString() : f.AsString());
}

void Tdm_SZAMLA::SetFADRequireds()
{
  zef::TzefDataSet &h = *FSzamla;
  // Just records which number will be needed: the EU one for a reverse charge invoice of type 2,
  // the domestic one for the other reverse charge types. No error is raised here.
  const bool fad = boolOf(h, "FORDITOTTAFA");
  const bool eu = fad && intOf(h, "SZAMLATIPUS_ID") == 2;
  if (zef::TzefField *f = h.FindField(QStringLiteral("EUADOSZAM")))
    f->Required = false; // joined: checked on closing, not by the post
  FadEuRequired = eu;
  FadAdoszamRequired = fad && !eu;
}

void Tdm_SZAMLA::SetSzamlaTipus(bool AOnlySzTipusChange)
{
  // Posts the header so that the procedure finds it stored in the same transaction, lets it change
  // the type of the lines, then prices them again. On return the header is in edit in every case,
  // as the field rules that call this expect.
  zef::TzefDataSet &h = *FSzamla;
  if (h.IsEditing())
    PostSzamla(false, false);
  FController->ExecProc(QStringLiteral("SP_CHANGE_SZ_TIPUS"), {},
                        {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_SZAMLATIPUS_ID"),
                         QStringLiteral("IN_FORDITOTTAFA")},
                        {fld(h, "SZAMLA_ID").Value(), fld(h, "SZAMLATIPUS_ID").Value(),
                         Variant(int16_t(boolOf(h, "FORDITOTTAFA") ? 1 : 0))},
                        FTrSzamla.get(), zef::TzefTransactionEnd::deNone);
  // Reads the lines the procedure changed, computes the own ones again and reads the header with
  // its new totals.
  RecalcTetelek();
  if (!AOnlySzTipusChange) {
    TCommentAndFooterDataFlags f = CAndFDataFags;
    // The EU and export flags exclude each other, so both are removed before the one for the
    // present type is added. A type other than 2 or 3 leaves neither.
    f.erase(TCommentAndFooterDataFlag::cfEU);
    f.erase(TCommentAndFooterDataFlag::cfExport);
    const int tipus = intOf(h, "SZAMLATIPUS_ID");
    if (tipus == 2)
      f.insert(TCommentAndFooterDataFlag::cfEU);
    else if (tipus == 3)
      f.insert(TCommentAndFooterDataFlag::cfExport);
    if (f != CAndFDataFags) {
      // SetCommentAndFooter writes header fields, so the header must be in edit first; the
      // repricing has just left it posted.
      EditSzamla();
      CAndFDataFags = f;
      SetCommentAndFooter();
    }
  }
  EditSzamla();
}

void Tdm_SZAMLA::ChangeArfolyam(const Variant &AOld, const Variant &ANew)
{
  zef::TzefDataSet &h = *FSzamla;
  // A header being inserted has no lines to convert, so the rate is simply stored with it.
  if (h.State() != zef::TDataSetState::dsEdit)
    return;
  zef::TzefField &arf = fld(h, "ARFOLYAM");
  // The rate may be empty for the moment, for instance when the user has just cleared it, and this
  // post must still go through. The former requirement is restored both after the post and on an
  // error.
  const bool req = arf.Required;
  arf.Required = false;
  try {
    PostSzamla(false, false);
  } catch (...) {
    arf.Required = req;
    throw;
  }
  arf.Required = req;
  // The procedure gets doubles, or Null for an empty rate, which is not the same as a rate of 0.
  auto asDouble = [](const Variant &v) { return v.IsNull() || v.IsEmpty() ? Variant::Null() : Variant(v.AsCurrency().ToDouble()); };
  FController->ExecProc(QStringLiteral("SP_CHANGE_SZ_ARFOLYAM"), {},
                        {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_PENZNEM_ID"),
                         QStringLiteral("IN_OLDARFOLYAM"), QStringLiteral("IN_NEWARFOLYAM")},
                        {fld(h, "SZAMLA_ID").Value(), fld(h, "PENZNEM_ID").Value(), asDouble(AOld), asDouble(ANew)},
                        FTrSzamla.get(), zef::TzefTransactionEnd::deNone);
  RecalcTetelek();
  EditSzamla();
}

void Tdm_SZAMLA::LoadFizModKedvezmeny(int AFIZMODID)
{
  // A method without a discount writes 0 and so removes the discount of the method chosen before.
  const Variant k = Fizmod(Variant(AFIZMODID)).Kedvezmeny;
  fld(*FSzamla, "KEDVEZMENY_FIZMOD").SetAsCurrency(k.IsNull() || k.IsEmpty() ? Currency() : k.AsCurrency());
}

void Tdm_SZAMLA::LoadPartnerKedvezmenyek(const Variant &, const Variant &)
{
  // The arguments are not used: the partner and the invoice are taken from the header, which
  // therefore has to be posted first.
  if (FSzamla->IsEditing())
    PostSzamla(false, false);
  PartnerKedvezmenyekSzamlara(true);
}

void Tdm_SZAMLA::PartnerKedvezmenyekSzamlara(bool ATetelek)
{
  zef::TzefDataSet &h = *FSzamla;
  FController->ExecProc(QStringLiteral("SP_PKEDV_TO_SZLAKEDV"), {},
                        {QStringLiteral("IN_PARTNER_ID"), QStringLiteral("IN_SZAMLA_ID")},
                        {fld(h, "PARTNER_ID").Value(), fld(h, "SZAMLA_ID").Value()}, FTrSzamla.get(),
                        zef::TzefTransactionEnd::deNone);
  // The procedure writes discounts that the header's own statements do not send, such as
  // KEDVEZMENY_DISCOUNT. They have to be read back before the lines are priced, because
  // KedvezmenyFull adds them up.
  h.RefreshRecord();
  if (ATetelek)
    RecalcTetelek(true);
  EditSzamla();
}

void Tdm_SZAMLA::RecalcSzamlaKedvezmeny()
{
  zef::TzefDataSet &h = *FSzamla;
  // The header goes through post, procedure, re-read and edit; with the controls off the screen
  // does not follow these steps. They are switched on again on both ways out, or the form would
  // stay frozen after an error.
  h.DisableControls();
  try {
    PostSzamla(false, false);
    FController->ExecProc(QStringLiteral("SP_CHANGE_SZ_KEDVEZMENY"), {}, {QStringLiteral("IN_SZAMLA_ID")},
                          {fld(h, "SZAMLA_ID").Value()}, FTrSzamla.get(), zef::TzefTransactionEnd::deNone);
    // Brings in the discount as the procedure left it, before RecalcTetelek works with it.
    h.RefreshRecord();
    RecalcTetelek();
    EditSzamla();
  } catch (...) {
    h.EnableControls();
    throw;
  }
  h.EnableControls();
}

// Prices each own line again with the present discounts, rate and VAT, and stores it. The caller
// runs its procedure first. AFejFrissitve says that the header was read after that procedure,
// which saves a read when there are no lines.
void Tdm_SZAMLA::RecalcTetelek(bool AFejFrissitve)
{
  zef::TzefDataSet &t = *FTetelek;
  if (FSzamla->IsEditing())
    PostSzamla(false, false);
  // The procedures change lines in the database behind the list, so it is read again before
  // anything is computed from it.
  t.Refresh();
  if (t.IsEmpty()) {
    // Without lines the header's totals did not move since a re-read the caller just made.
    if (!AFejFrissitve)
      FSzamla->RefreshRecord();
    return;
  }
  const zef::TBookmark b = t.GetBookmark();
  for (t.First(); !t.Eof(); t.Next()) {
    // Just own lines are computed here; the others keep the amounts they were stored with.
    if (!boolOf(t, "SAJAT"))
      continue;
    t.Edit();
    // Price first, then net, because the net is computed from the price. The net step carries on
    // to VAT and gross by itself.
    CalcTetelSzlaAr();
    CalcTetelNetto();
    t.Post();
  }
  // The bookmark may have become invalid through the posts; the cursor then stays where the loop
  // ended.
  if (t.BookmarkValid(b))
    t.GotoBookmark(b);
  // The header's totals are not computed here, so the ones in the database are read after the last
  // line is stored.
  FSzamla->RefreshRecord();
}

// ---------------------------------------------------------------------------------------
// Items

void Tdm_SZAMLA::NewTetel(zef::TzefDataSet &ADS)
{
  zef::TzefDataSet &h = *FSzamla;
  fld(ADS, "SZAMLA_ID").SetValue(fld(h, "SZAMLA_ID").Value());
  // Until a product is chosen a line counts as a service: it needs no stock check, and its base
  // unit follows its unit.
  Szolgaltatas = true;
  fld(ADS, "KOZV_SZOLGALTATAS").SetAsInteger(0);
  const int tipus = intOf(h, "SZAMLATIPUS_ID");
  // The invoice type decides the VAT rate a line starts with; types other than 2, 3 and 4 take the
  // default rate. Choosing a product or an advance replaces it.
  int afa = tipus == 3   ? AfaKulcs::Export
            : tipus == 2 ? AfaKulcs::EUMentes
            : tipus == 4 ? TAFA::c_AFA_TAVOLI()
                         : TAFA::GetDefaultAFA_ID();
  // On an advance invoice the word "Előleg" is filled in because CheckTetel refuses a line without
  // it. The rate found for the invoice so far is kept for the next line.
  if (boolOf(h, "ELOLEG")) {
    fld(ADS, "MEGNEVEZES").SetAsString(QStringLiteral("Előleg"));
    const Variant first = NamedValue(QStringLiteral("Szamla\\elolegszamla_info"), QStringLiteral("AFAKULCS_ID"),
                                     {QStringLiteral("SZAMLA_ID")}, {fld(h, "SZAMLA_ID").Value()});
    if (!first.IsNull() && !first.IsEmpty())
      afa = first.AsInteger();
  }
  fld(ADS, "AFAKULCS_ID").SetAsInteger(afa);
  for (const char *f : {"FOGYAR", "KEDVEZMENY", "SZLA_AR", "NETTO", "AFA", "BRUTTO"})
    fld(ADS, f).SetAsCurrency(Currency());
  fld(ADS, "KEDVEZMENY_ADHATO").SetAsInteger(1);
  // A quantity of 1 in both units matches the factor of 1 in MeegysSzorzo until a unit is chosen.
  fld(ADS, "MENNYISEG").SetAsCurrency(Currency(1));
  fld(ADS, "MENNYISEG_ALAP").SetAsCurrency(Currency(1));
  fld(ADS, "MEEGYS_ID").SetAsInteger(1);
  fld(ADS, "SAJAT").SetAsInteger(1);
  // No stock movement by default. CheckTetel sets the flag for incoming invoices from the
  // warehouse; on outgoing ones the stock checker deals with it.
  fld(ADS, "NINCS_KESZLETKEZELES").SetAsInteger(1);
  if (FKeszletkezeles && !fld(h, "SZ_KELTE").IsNull())
    FKeszletkezeles->SetDatum(fld(h, "SZ_KELTE").AsDateTime());
  // The request is taken back before the field is set, since setting it starts ElolegLevonas.
  // OnTetelField lets this field and TERMEK_ID through even while the defaults are written.
  if (ElolegSzamlaID != 0) {
    const int id = ElolegSzamlaID;
    ElolegSzamlaID = 0;
    fld(ADS, "ELOLEGSZAMLA_ID").SetAsInteger(id);
  }
  if (!AutoTermekID.IsNull() && !AutoTermekID.IsEmpty()) {
    const Variant id = AutoTermekID;
    AutoTermekID = Variant();
    fld(ADS, "TERMEK_ID").SetValue(id);
  }
}

// The rules form a chain: list price or discount gives SZLA_AR, that gives NETTO, then AFA and
// BRUTTO. Quantity enters through MENNYISEG_ALAP. Each setter fires the watcher for the next
// field, and the Calc methods also call the next step directly for the case where a value did not
// change.
void Tdm_SZAMLA::OnTetelField(const QString &AField, const Variant &AOld, const Variant &ANew)
{
  if (FNewRecord && AField != u"TERMEK_ID" && AField != u"ELOLEGSZAMLA_ID")
    return;
  zef::TzefDataSet &t = *FTetelek;
  if (!t.IsEditing())
    return;
  const bool changed = !Variant::SameValue(AOld, ANew);
  if (AField == u"TERMEK_ID") {
    if (changed)
      TermekRule(ANew);
  } else if (AField == u"AFAKULCS_ID") {
    CalcTetelAFA();
  } else if (AField == u"FOGYAR" || AField == u"KEDVEZMENY") {
    CalcTetelSzlaAr();
  } else if (AField == u"KEDVEZMENY_ADHATO") {
    // Whether the header discount may be applied matters just when there is one.
    if (KedvezmenyFull() != Currency())
      CalcTetelSzlaAr();
  } else if (AField == u"SZLA_AR") {
    // Tells a price typed by the user from one computed by CalcTetelSzlaAr, which holds
    // Szamol_SzlaAr while it writes. The typed one is turned back into a list price and discount;
    // the net follows in both cases.
    if (changed && !Szamol_SzlaAr)
      TypedPrice();
    CalcTetelNetto();
  } else if (AField == u"MENNYISEG" || AField == u"MEEGYS_ID") {
    CalcMennyisegAlap();
  } else if (AField == u"MENNYISEG_ALAP") {
    // A price may depend on the quantity, so the price list is read again for the new one. The
    // price already on the line is not replaced.
    if (changed)
      LoadTermekArak(fld(t, "TERMEK_ID").Value(), fld(*FSzamla, "PARTNER_ID").Value(), ANew,
                     fld(*FSzamla, "SZ_KELTE").Value());
    CalcTetelNetto();
  } else if (AField == u"NETTO") {
    CalcTetelAFA();
    CalcTetelBrutto();
  } else if (AField == u"AFA") {
    CalcTetelBrutto();
  } else if (AField == u"CIKKSZAM") {
    // Emptying the article number also takes the product off the line. Otherwise the line would
    // keep a product that its number no longer shows.
    if (fld(t, "CIKKSZAM").AsString().isEmpty() && !fld(t, "TERMEK_ID").IsNull())
      fld(t, "TERMEK_ID").Clear();
  } else if (AField == u"ELOLEGSZAMLA_ID") {
    if (changed && !ANew.IsNull())
      ElolegLevonas(ANew);
  }
}

void Tdm_SZAMLA::CalcTetelSzlaAr()
{
  // While TypedPrice stores the list price and discount, their rules lead here. Computing now
  // would overwrite the price the user has just typed.
  if (FixSzlaAr)
    return;
  zef::TzefDataSet &t = *FTetelek;
  const TScopeFlag computing(Szamol_SzlaAr);
  // The incoming direction is passed because the calculation treats purchase prices by a rule of
  // its own. The result is rounded to the decimals of the invoice currency.
  fld(t, "SZLA_AR").SetAsCurrency(TSzamlaTetelCalc::SzlaAr(Bejovo || intOf(*FSzamla, "IRANY") == 1,
                                                           curOf(t, "FOGYAR"), curOf(t, "KEDVEZMENY"),
                                                           boolOf(t, "KEDVEZMENY_ADHATO"), KedvezmenyFull(),
                                                           TetelTizedes()));
}

void Tdm_SZAMLA::CalcTetelNetto()
{
  zef::TzefDataSet &t = *FTetelek;
  // The base quantity is used and not the typed one, so a price per piece stays right when the
  // line is entered in boxes.
  fld(t, "NETTO").SetAsCurrency(TSzamlaTetelCalc::Netto(curOf(t, "MENNYISEG_ALAP"), curOf(t, "SZLA_AR"), TetelTizedes()));
  // The watcher does not see a value that did not change; the dependants follow anyway.
  CalcTetelAFA();
  CalcTetelBrutto();
}

void Tdm_SZAMLA::CalcTetelAFA()
{
  zef::TzefDataSet &t = *FTetelek;
  // Without a VAT rate the amount is left as it is.
  if (fld(t, "AFAKULCS_ID").IsNull())
    return;
  // Reverse charge and type 2 count as exempt, and the flag goes both into the choice of the rate
  // and into the calculation.
  const bool mentes = boolOf(*FSzamla, "FORDITOTTAFA") || intOf(*FSzamla, "SZAMLATIPUS_ID") == 2;
  const long double kulcs = TAFA::KulcsCurrency(intOf(t, "AFAKULCS_ID"), mentes).ToLongDouble();
  fld(t, "AFA").SetAsCurrency(TSzamlaTetelCalc::Afa(kulcs, mentes, curOf(t, "NETTO"), TetelTizedes()));
}

void Tdm_SZAMLA::CalcTetelBrutto()
{
  zef::TzefDataSet &t = *FTetelek;
  fld(t, "BRUTTO").SetAsCurrency(TSzamlaTetelCalc::Brutto(curOf(t, "NETTO"), curOf(t, "AFA"), TetelTizedes()));
}

void Tdm_SZAMLA::TypedPrice()
{
  zef::TzefDataSet &t = *FTetelek;
  const TScopeFlag fixed(FixSzlaAr);
  // The calculation returns the list price, and a discount just when that has to change. It knows
  // the master price, so LoadTermekArak must have run for this product before.
  const auto r = TSzamlaTetelCalc::TypedPrice(Bejovo || intOf(*FSzamla, "IRANY") == 1, curOf(t, "SZLA_AR"),
                                              Akcio_Visible, TermekTorzsAr);
  fld(t, "FOGYAR").SetAsCurrency(r.Fogyar);
  if (r.KedvezmenyChanged) {
    fld(t, "KEDVEZMENY_ADHATO").SetAsInteger(r.KedvezmenyAdhato ? 1 : 0);
    fld(t, "KEDVEZMENY").SetAsCurrency(r.Kedvezmeny);
  }
}

void Tdm_SZAMLA::ElolegLevonas(const Variant &AElolegID)
{
  // Fills a line that takes an earlier advance off the invoice. If the advance gives no row the
  // line is left as it was.
  zef::TzefDataSet &t = *FTetelek;
  std::unique_ptr<zef::TzefDataSet> e =
      NamedRows(QStringLiteral("Szamla\\elolegszamla_info"), {QStringLiteral("SZAMLA_ID")}, {AElolegID});
  if (e->IsEmpty())
    return;
  // The advance has to be deducted in full, so the header discounts are switched off for this line
  // before a price is computed.
  fld(t, "KEDVEZMENY_ADHATO").SetAsInteger(0);
  fld(t, "MEGNEVEZES").SetAsString(QStringLiteral("Előleg"));
  if (!fld(*e, "AFAKULCS_ID").IsNull())
    fld(t, "AFAKULCS_ID").SetValue(fld(*e, "AFAKULCS_ID").Value());
  fld(t, "FKVSZ").SetValue(fld(*e, "FKVSZ").Value());
  // Just what is left of the advance is offered: the net of the advance invoice and the part
  // already used go into the calculation. The quantity of -1 below turns the positive price into a
  // deduction.
  fld(t, "FOGYAR").SetAsCurrency(TSzamlaTetelCalc::ElolegMaradek(curOf(*e, "NETTO"), curOf(*e, "FELHASZNALTELOLEG")));
  fld(t, "MENNYISEG").SetAsCurrency(Currency(-1));
  fld(t, "MENNYISEG_ALAP").SetAsCurrency(Currency(-1));
  // Called directly because the watcher rules for price and quantity are silent while a new line's
  // defaults are written.
  CalcTetelSzlaAr();
  CalcTetelNetto();
}

// Fills the line from the product register and then prices it. An empty or unknown product changes
// nothing on the line beyond LASTTERMEK_ID.
void Tdm_SZAMLA::TermekRule(const Variant &ATermekID)
{
  zef::TzefDataSet &t = *FTetelek;
  zef::TzefDataSet &h = *FSzamla;
  if (ATermekID.IsNull() || ATermekID.IsEmpty())
    return;
  LASTTERMEK_ID = ATermekID.AsInteger();
  std::unique_ptr<zef::TzefDataSet> p =
      NamedRows(QStringLiteral("Szamla\\termekar_sel"), {QStringLiteral("TERMEK_ID")}, {ATermekID});
  if (p->IsEmpty())
    return;
  const bool bejovo = Bejovo || intOf(h, "IRANY") == 1;
  // Set before the units are written, as CalcMennyisegAlap reads it when the unit changes.
  Szolgaltatas = boolOf(*p, "SZOLGALTATAS");
  fld(t, "CIKKSZAM").SetValue(fld(*p, "CIKKSZAM").Value());
  const QString szlanev = strOf(*p, "SZAMLANEV");
  // The product's separate invoice name is preferred, and the register name stands in when that is
  // empty.
  fld(t, "MEGNEVEZES").SetAsString(szlanev.isEmpty() ? strOf(*p, "MEGNEVEZES") : szlanev);
  fld(t, "FKVSZ").SetValue(fld(*p, bejovo ? "FKVSZ_KOLTSEG" : "FKVSZ").Value());
  fld(t, "KOZV_SZOLGALTATAS").SetAsInteger(boolOf(*p, "KOZV_SZOLGALTATAS") ? 1 : 0);
  fld(t, "N_SULY").SetValue(fld(*p, "N_SULY").Value());
  fld(t, "B_SULY").SetValue(fld(*p, "B_SULY").Value());
  // The product's own rate is translated by invoice type, so a product with a normal rate can get
  // another rate on an export or EU invoice.
  fld(t, "AFAKULCS_ID").SetAsInteger(TAFA::GetAfaKulcsID(intOf(*p, "AFAKULCS_ID"), intOf(h, "SZAMLATIPUS_ID")));
  fld(t, "KEDVEZMENY_ADHATO").SetAsInteger(boolOf(*p, "KEDVEZMENY_ADHATO") ? 1 : 0);
  if (!fld(*p, "MEEGYS1_ID").IsNull()) {
    // The product's first unit serves as both the unit and the base unit, so the factor between
    // them is 1 until the user picks another unit.
    fld(t, "MEEGYS_ID").SetValue(fld(*p, "MEEGYS1_ID").Value());
    fld(t, "MEEGYSALAP_ID").SetValue(fld(*p, "MEEGYS1_ID").Value());
  }
  // Comes before the price is set: TermekTorzsAr has to belong to the new product if the user then
  // types a price over the one found.
  LoadTermekArak(ATermekID, fld(h, "PARTNER_ID").Value(), fld(t, "MENNYISEG").Value(), fld(h, "SZ_KELTE").Value());
  if (bejovo) {
    // On an incoming invoice the purchase price is taken as stored, without the partner prices or
    // the currency conversion of GetAr.
    fld(t, "FOGYAR").SetAsCurrency(curOf(*p, "BESZAR"));
  } else {
    // Everything the price hook may need, with tr_SZAMLA so that it reads what this module sees. A
    // missing currency is passed as 1, for which the hook does not convert.
    TSzamlaArKeres k;
    k.Controller = FController;
    k.Transaction = FTrSzamla.get();
    k.PartnerID = fld(h, "PARTNER_ID").Value();
    k.TermekID = ATermekID;
    k.Datum = fld(h, "SZ_KELTE").AsDateTime();
    k.Mennyiseg = curOf(t, "MENNYISEG");
    k.PenznemID = fld(h, "PENZNEM_ID").IsNull() ? 1 : intOf(h, "PENZNEM_ID");
    k.Arfolyam = curOf(h, "ARFOLYAM");
    k.Tizedes = TetelTizedes();
    // The price found is the list price the discounts work from.
    fld(t, "FOGYAR").SetAsCurrency(GetAr()(k));
  }
  CalcTetelSzlaAr();
  CalcTetelNetto();
}

// The last checks before a line is written. Any of them raises an exception, which stops the post
// and leaves the line in edit.
void Tdm_SZAMLA::CheckTetel(zef::TzefDataSet &ADS)
{
  zef::TzefDataSet &h = *FSzamla;
  // Empty for a new line, whose key comes from the insert; the Beszurva callback then fills it in.
  FPostTetelID = fld(ADS, "SZAMLATETEL_ID").Value();
  // An incoming invoice has no stock checker to clear the new line's flag: goods bought
  // into a warehouse come into stock as it is closed, a line without one moves nothing.
  if (Bejovo && !FKeszletkezeles)
    fld(ADS, "NINCS_KESZLETKEZELES").SetAsInteger(fld(ADS, "RAKTAR_ID").IsNull() ? 1 : 0);
  // Just an own line of a correcting invoice that points to an original line is compared with that
  // line's quantity. If the original is gone there is nothing to compare.
  if (intOf(h, "SZAMLAJELLEG_ID") == 3 && boolOf(ADS, "SAJAT") && !fld(ADS, "ELLENTETEL_ID").IsNull()) {
    const Variant eredeti = NamedValue(QStringLiteral("Szamla\\tetelmennyiseg_sel"), QStringLiteral("MENNYISEG"),
                                       {QStringLiteral("SZAMLATETEL_ID")}, {fld(ADS, "ELLENTETEL_ID").Value()});
    if (!eredeti.IsNull())
      if (auto hiba = TSzamlaTetelCalc::HelyesbitoMennyisegHiba(eredeti.AsCurrency(), curOf(ADS, "MENNYISEG")))
        ZEF_RAISE(EOrvenaCorrectedQuatityException, *hiba);
  }
  if ((boolOf(h, "ELOLEG") || !fld(ADS, "ELOLEGSZAMLA_ID").IsNull()) &&
      !strOf(ADS, "MEGNEVEZES").toUpper().contains(QStringLiteral("ELŐLEG")))
    ZEF_RAISE(EORVENAException, QStringLiteral("Előleg számla esetén a tételnek tartalmaznia kell az előleg szót!"));
  if (curOf(ADS, "SZLA_AR") != Currency() && curOf(ADS, "FOGYAR") == Currency())
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Ha a kedvezményes összeg nagyobb, mint 0, akkor a nettó egységár nem lehet 0!"));
  // A typed article number must be the number of the line's own product in the register.
  const QString cikkszam = strOf(ADS, "CIKKSZAM").trimmed();
  if (!cikkszam.isEmpty()) {
    // The same number may occur more than once in the firm's register. The order puts the lowest
    // TOROLT value first and then the lowest key, and just that product is accepted for the
    // number.
    std::unique_ptr<zef::TzefDataSet> termek = FController->ExecSQLResult(
        QStringLiteral("select first 1 TERMEK_ID, MEGNEVEZES from TERMEKEK where CEG_ID = :CEG_ID and CIKKSZAM = :CIKKSZAM "
                       "order by TOROLT, TERMEK_ID"),
        {QStringLiteral("CEG_ID"), QStringLiteral("CIKKSZAM")}, {fld(h, "CEG_ID").Value(), Variant(cikkszam)},
        FTrSzamla.get());
    if (termek->IsEmpty())
      ZEF_RAISE(EORVENAException, QStringLiteral("Ilyen cikkszámú termék nincs a terméktörzsben: ") + cikkszam);
    termek->First();
    // A line with an article number but without a product is refused here too, as Null does not
    // equal the id found.
    if (!Variant::SameValue(termek->Fields(0).Value(), fld(ADS, "TERMEK_ID").Value())) {
      const QString bekezdes = QStringLiteral("\r\n\r\n");
      ZEF_RAISE(EORVENAException,
                QStringLiteral("Ezen a cikkszámon %1[%2 - %3]%4 nem ez a termék található a terméktörzsben: %5%6")
                    .arg(bekezdes, cikkszam, termek->Fields(1).AsString(), bekezdes, bekezdes,
                         strOf(ADS, "MEGNEVEZES")));
    }
  }
}

void Tdm_SZAMLA::PostTetel()
{
  if (FTetelek->IsEditing()) {
    // The stock check after this one post is left out, since the line goes straight back into
    // edit. TetelPostUtan turns the check on again after a success, and the handler below does it
    // after a failure.
    TetelKeszletEllenorzes = false;
    try {
      TetelPost();
    } catch (...) {
      TetelKeszletEllenorzes = true;
      throw;
    }
    // The saved line goes back into edit, wherever the re-read after an insert left the cursor.
    if (!FPostTetelID.IsNull() && !FPostTetelID.IsEmpty())
      FTetelek->Locate(QStringLiteral("SZAMLATETEL_ID"), FPostTetelID);
    FTetelek->Edit();
  }
}

// ---------------------------------------------------------------------------------------
// Settlements

void Tdm_SZAMLA::NewKiegyenlites(zef::TzefDataSet &ADS)
{
  // Proposes a settlement of the whole open amount in the invoice's currency, dated today.
  // FNewRecord is set meanwhile, so the currency rule does not compute the amount a second time.
  zef::TzefDataSet &h = *FSzamla;
  fld(ADS, "KIEGYENLITES_ID").SetAsInteger(NextID("GEN_KIEGYENLITES_ID"));
  for (const char *f : {"SZAMLA_ID", "PARTNER_ID", "PENZNEM_ID", "CEGBANKSZAMLA_ID", "CEG_ID", "IRANY"})
    fld(ADS, f).SetValue(fld(h, f).Value());
  fld(ADS, "DATUM").SetAsDateTime(Ma());
  fld(ADS, "ATUTALAS").SetAsInteger(1);
  const Variant arf = NamedValue(QStringLiteral("Szamla\\arfolyam_sel"), QStringLiteral("ARFOLYAM"),
                                 {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
                                 {fld(h, "PENZNEM_ID").Value(), Variant(Ma())});
  // A missing rate stays missing: a rate of 1 would pass the remainder off unconverted.
  const Variant a = intOf(h, "PENZNEM_ID") == 1 ? Variant(Currency(1)) : arf;
  // The same rate is taken for the settlement and for the invoice side; OnKiegyenlitesField later
  // changes the first alone and converts with both.
  fld(ADS, "ARFOLYAM").SetValue(a);
  fld(ADS, "SZAMLAARFOLYAM").SetValue(a);
  // With 12,700 payable and 5,000 settled, 7,700 is proposed. An overpaid invoice or a storno
  // gives a negative amount.
  const Currency nyitott = curOf(h, "FIZETENDO") - curOf(h, "KIEGYENLITVE");
  fld(ADS, "OSSZEG").SetAsCurrency(nyitott);
  // The sign of the proposal is kept, and CheckKiegyenlites compares the amount finally typed with
  // it.
  FKiegyenlitesIrany = TSzamlaTetelCalc::KiegyenlitesIrany(nyitott);
}

void Tdm_SZAMLA::OnKiegyenlitesField(const QString &, const Variant &AOld, const Variant &ANew)
{
  if (FNewRecord)
    return;
  zef::TzefDataSet &k = *FKiegyenlitesek;
  zef::TzefDataSet &h = *FSzamla;
  if (!k.IsEditing() || ANew.IsNull() || Variant::SameValue(AOld, ANew))
    return;
  const int uj = ANew.AsInteger();
  const Variant arf = NamedValue(QStringLiteral("Szamla\\arfolyam_sel"), QStringLiteral("ARFOLYAM"),
                                 {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")}, {ANew, Variant(Ma())});
  // Currency 1 has the rate 1 by definition; for others a missing rate leaves the field empty.
  fld(k, "ARFOLYAM").SetValue(uj == 1 ? Variant(Currency(1)) : arf);
  // The amount of a stored settlement is what was really paid, so a change of currency does not
  // compute it again.
  if (k.State() != zef::TDataSetState::dsInsert)
    return;
  const Variant valto = NamedValue(QStringLiteral("Szamla\\penznemtizedes_sel"), QStringLiteral("VALTOEGYSEG"),
                                   {QStringLiteral("PENZNEM_ID")}, {ANew});
  const std::optional<Currency> osszeg = TSzamlaTetelCalc::KiegyenlitesOsszeg(
      curOf(h, "FIZETENDO") - curOf(h, "KIEGYENLITVE"), intOf(h, "PENZNEM_ID"), uj, curOf(k, "SZAMLAARFOLYAM"),
      curOf(k, "ARFOLYAM"), valto.IsNull() ? 0 : valto.AsInteger());
  // No result means that the amount could not be converted. The field is emptied, so the amount in
  // the former currency is not taken for one in the new currency.
  if (osszeg)
    fld(k, "OSSZEG").SetAsCurrency(*osszeg);
  else
    fld(k, "OSSZEG").Clear();
}

void Tdm_SZAMLA::CheckKiegyenlites(zef::TzefDataSet &ADS)
{
  // The direction is checked for a new settlement alone. For a stored one 0 is passed, as
  // FKiegyenlitesIrany belongs to the last proposal and says nothing about an older record.
  const bool uj = ADS.State() == zef::TDataSetState::dsInsert;
  if (const std::optional<QString> hiba =
          TSzamlaTetelCalc::KiegyenlitesHiba(curOf(ADS, "OSSZEG"), uj ? FKiegyenlitesIrany : 0, uj))
    ZEF_RAISE(EORVENAException, *hiba);
}

// ---------------------------------------------------------------------------------------
// Posting

void Tdm_SZAMLA::PostSzamla(bool ACommit, bool AKeszletezes)
{
  PostSzamla(ACommit, AKeszletezes, true);
}

// Saves the header and shows it as stored. AKeszletezes false keeps the stock checker quiet during
// this post, AUjraolvas false leaves the re-read to the caller, and ACommit commits at the end
// unless DeferCommit holds it back.
void Tdm_SZAMLA::PostSzamla(bool ACommit, bool AKeszletezes, bool AUjraolvas)
{
  zef::TzefDataSet &h = *FSzamla;
  // An edit in which nothing changed has nothing to write (as leaving it by browsing would
  // not write it either); the re-read below still shows the row as stored.
  if (h.State() == zef::TDataSetState::dsEdit && !h.Modified())
    h.Cancel();
  if (h.IsEditing()) {
    // The former state is remembered, because a caller may already have switched the checker off.
    // It is put back after the post and also when the post throws.
    const bool tiltva = FKeszletkezeles ? FKeszletkezeles->Tiltva : false;
    if (FKeszletkezeles && !AKeszletezes)
      FKeszletkezeles->Tiltva = true;
    try {
      h.Post();
    } catch (...) {
      if (FKeszletkezeles)
        FKeszletkezeles->Tiltva = tiltva;
      throw;
    }
    if (FKeszletkezeles)
      FKeszletkezeles->Tiltva = tiltva;
  }
  // The re-read brings in what triggers changed, such as totals. It is left out when FejOlvasva
  // can show that the row in memory is still the stored one.
  if (AUjraolvas && !h.IsEmpty() && !FejOlvasva()) {
    // The re-read is the existence check: only when it fails is the row looked for on its own.
    try {
      h.RefreshRecord();
    } catch (const zef::EDatabaseError &) {
      const Variant still = FController->ExecSQLResult(
          QStringLiteral("select SZAMLA_ID from SZAMLAK where SZAMLA_ID = :SZAMLA_ID"), {QStringLiteral("SZAMLA_ID")},
          {QStringLiteral("SZAMLA_ID")}, {fld(h, "SZAMLA_ID").Value()}, FTrSzamla.get(),
          zef::TzefTransactionEnd::deNone);
      // A row that is really gone is reported as deleted by someone else. If it is still there,
      // the read failed for another reason and the original error goes on.
      if (still.IsNull() || still.IsEmpty())
        ZEF_RAISE(EOrvenaDeletedInvoiceException,
                  QStringLiteral("A művelet nem végrehajtható, a számlát valaki törölte!"));
      throw;
    }
  }
  if (ACommit)
    Commit();
}

bool Tdm_SZAMLA::FejOlvasva() const
{
  // Answers yes just when the header was inserted in the still open tr_SZAMLA, was read back
  // since, and this connection has written nothing after that read. Others cannot touch an
  // uncommitted row, so the copy in memory must be right.
  const zef::TzefDataSet &h = *FSzamla;
  if (h.IsEditing() || h.IsEmpty() || FFejOlvasvaIras < 0 || !FController->IsTransactionActive(FTrSzamla.get()))
    return false;
  const Variant id = fld(h, "SZAMLA_ID").Value();
  return !id.IsNull() && !id.IsEmpty() && Variant::SameValue(id, FFejBeszurva) && Variant::SameValue(id, FFejOlvasva) &&
         FController->RecordWriteCount({}) == FFejOlvasvaIras;
}

// ---------------------------------------------------------------------------------------
// Closing

QString Tdm_SZAMLA::GetSzamlaAzonosito() const
{
  const zef::TzefDataSet &h = *FSzamla;
  QString s = QStringLiteral("Partner: ") + strOf(h, "NEV") + QStringLiteral("  ");
  // A numbered invoice is named by its number. A draft has none yet and is described by its amount
  // and currency.
  if (!strOf(h, "SZAMLASZAM").isEmpty())
    return s + QStringLiteral("Számlaszám: ") + strOf(h, "SZAMLASZAM");
  return s + QStringLiteral("Fizetendő: ") + curOf(h, "FIZETENDO").ToString(2, QLatin1Char(','), QChar(0x00A0)) +
         QLatin1Char(' ') + strOf(h, "DEVIZANEM");
}

// Puts the warnings in front of the question: a zero or negative total, and a bank account kept in
// another currency. Nothing is refused here.
QString Tdm_SZAMLA::GetCloseQuestion()
{
  const zef::TzefDataSet &h = *FSzamla;
  QString s;
  const Currency brutto = curOf(h, "BRUTTO");
  if (brutto == Currency())
    s = QStringLiteral("A bizonylat végösszege nulla!");
  else if (brutto < Currency())
    s = QStringLiteral("A bizonylat végösszege kisebb, mint nulla!");
  // Starts as the invoice's own currency, so an invoice without an account, or with one that is
  // not found, gives no warning.
  Variant bankPenznem = fld(h, "PENZNEM_ID").Value();
  if (!fld(h, "CEGBANKSZAMLA_ID").IsNull()) {
    const Variant v = NamedValue(QStringLiteral("Ceg\\cbankszamlainfo_sel"), QStringLiteral("PENZNEM_ID"),
                                 {QStringLiteral("CEGBANKSZAMLA_ID")}, {fld(h, "CEGBANKSZAMLA_ID").Value()});
    if (!v.IsNull())
      bankPenznem = v;
  }
  if (!Variant::SameValue(bankPenznem, fld(h, "PENZNEM_ID").Value())) {
    if (!s.isEmpty())
      s += QStringLiteral("\r\n");
    s += QStringLiteral("Számla devizaneme különbözik a bankszámla devizanemétől!");
  }
  return s.isEmpty() ? QStringLiteral("Valóban lezárja?") : s + QStringLiteral("\r\n\r\nValóban lezárja?");
}

bool Tdm_SZAMLA::PartnerValid(QString &OMessage)
{
  zef::TzefDataSet &h = *FSzamla;
  std::unique_ptr<zef::TzefDataSet> p =
      NamedRows(QStringLiteral("Szamla\\szamla_validate"), {QStringLiteral("SZAMLA_ID"), QStringLiteral("IN_CEGADAT")},
                {fld(h, "SZAMLA_ID").Value(), Variant(int16_t(boolOf(h, "ONSZAMLA") ? 1 : 0))});
  // No row to check counts as valid and leaves the message empty.
  if (p->IsEmpty())
    return true;
  // The tax numbers are trimmed so that a field of blanks counts as empty. For a self-billed
  // invoice the statement gets IN_CEGADAT 1.
  TPartnerValidator v;
  v.Kepviselo = strOf(*p, "KEPVISELO");
  v.Adoszam = strOf(*p, "ADOSZAM").trimmed();
  v.EUAdoszam = strOf(*p, "EUADOSZAM").trimmed();
  v.CsoportAdoszam = strOf(*p, "CSOPADOSZAM").trimmed();
  v.IdegenAdoszam = strOf(*p, "ADOSZAM_IDEGEN").trimmed();
  v.EVallRegSzam = strOf(*p, "VALLIGSZAM").trimmed();
  v.OrszagID = fld(*p, "ORSZAG_ID").Value();
  v.Irsz = strOf(*p, "IRSZAM");
  v.Helyseg = strOf(*p, "HELYSEG");
  v.Utca = strOf(*p, "UTCA");
  v.SetKozterJelleg(strOf(*p, "KOZTERJELLEG"));
  v.Hazszam = strOf(*p, "HAZSZAM");
  v.Epulet = strOf(*p, "EPULET");
  v.Lepcsohaz = strOf(*p, "LEPCSOHAZ");
  v.Emelet = strOf(*p, "EMELET");
  v.Ajto = strOf(*p, "AJTO");
  v.Szamlatipus = fld(h, "SZAMLATIPUS_ID").Value();
  return v.Validate(intOf(*p, "JELLEG"), boolOf(h, "MAGAN"), OMessage, false);
}

bool Tdm_SZAMLA::SzamlaLezar()
{
  QString info, message;
  // The short form for callers without printer settings. A closing with a warning or a voucher
  // error is still a success, so the text is shown and the result is true.
  const TSzamlaCloseResult r = SzamlaLezar(info, message, nullptr);
  switch (r) {
  case TSzamlaCloseResult::scrSuccess:
    return true;
  case TSzamlaCloseResult::scrSuccessWarning:
  case TSzamlaCloseResult::scrSuccessError:
    Dialogs.Message(info.isEmpty() ? message : info + QStringLiteral("\r\n\r\n") + message);
    return true;
  // The user has already answered No to a question, so no further message is shown.
  case TSzamlaCloseResult::scrUserBreak:
    return false;
  default:
    if (!message.isEmpty())
      Dialogs.Message(info.isEmpty() ? message : info + QStringLiteral("\r\n\r\n") + message);
    return false;
  }
}

TSzamlaCloseResult Tdm_SZAMLA::SzamlaLezar(QString &OInvoiceInfo, QString &OMessage, TPPrinterParams PPrinterParams)
{
  return Lezaras(OInvoiceInfo, OMessage, PPrinterParams, 0);
}

// The steps run in a fixed order: checks on the draft, commit, closing in tr_WAIT, re-read, print,
// cash voucher. A refusal before the closing leaves the invoice open. AUjra counts the restarts
// after a closed number block; outside callers start with 0.
TSzamlaCloseResult Tdm_SZAMLA::Lezaras(QString &OInvoiceInfo, QString &OMessage, TPPrinterParams PPrinterParams,
                                       int AUjra)
{
  zef::TzefDataSet &h = *FSzamla;
  OInvoiceInfo.clear();
  OMessage.clear();
  // The payment method as it stands now: the closing's checks must not rest on an older read.
  FFizmodok.clear();
  // Posted with the stock checker on and committed, unless DeferCommit is set; the forced commit
  // before the closing makes up for that.
  if (h.IsEditing())
    PostSzamla(true, true);
  // Taken once for all the checks and the closing, as the header is read again several times
  // below.
  const Variant id = fld(h, "SZAMLA_ID").Value();
  const bool bejovo = intOf(h, "IRANY") == 1;
  const bool kp = IsKP();
  const int tipus = intOf(h, "SZAMLATIPUS_ID");
  const bool fad = boolOf(h, "FORDITOTTAFA");
  const QString adoszam = strOf(h, "ADOSZAM").trimmed();
  const QString euAdoszam = strOf(h, "EUADOSZAM").trimmed();
  const QString euText =
      QStringLiteral("EU mentes értékesítés esetén a kibocsátó cég és a partner közösségi adószámát is meg kell adni!");
  const QString fadText = QStringLiteral("Fordított adózás esetén az üzleti partner adószámát meg kell adni!");
  // Puts the invoice's name and the reason into the two output texts, so each check can refuse in
  // one statement.
  auto refuse = [&](const QString &AText) {
    OInvoiceInfo = GetSzamlaAzonosito();
    OMessage = AText;
    return TSzamlaCloseResult::scrProblem;
  };
  // A No ends the closing with the short text; Yes goes on.
  auto ask = [&](const QString &AText, const QString &AShort) {
    const QString q = GetSzamlaAzonosito() + QStringLiteral("\r\n\r\n") + AText +
                      QStringLiteral("\r\nEnnek ellenére lezárja a bizonylatot?");
    if (Dialogs.Confirm(q))
      return true;
    OMessage = AShort;
    return false;
  };

  // 1.
  if (!bejovo && SzamlaClass == TSzamlaClass::scProforma && kp)
    return refuse(QStringLiteral("A proforma bizonylat csak átutalásos lehet!"));
  // 2. A block whose range another firm of the VAT group also numbers.
  if (!fld(h, "BIZONYLATSZAM_ID").IsNull()) {
    std::unique_ptr<zef::TzefDataSet> cs = NamedRows(QStringLiteral("Bizonylattomb\\csopadoszam_ellenorzes"),
                                                     {QStringLiteral("BIZONYLATSZAM_ID")},
                                                     {fld(h, "BIZONYLATSZAM_ID").Value()});
    if (!cs->IsEmpty()) {
      if (boolOf(*cs, "LEZARVA")) {
        // The invoice's own block was closed meanwhile: the database assigns another one.
        if (AUjra >= MaxBizonylattombUjrakezdes)
          return refuse(QStringLiteral("A bizonylat nem zárható le, mert a bizonylattömbje lezárult, és %1 "
                                       "újrapróbálkozás után sem kapott érvényes bizonylattömböt! Ellenőrizze a "
                                       "\"Rendszer/Bizonylattömbök\" menüpontban a nyitott bizonylattömböket.")
                            .arg(MaxBizonylattombUjrakezdes));
        // The statement assigns a valid block and commits. The header is then read again and the
        // whole check starts over, because the new block may fail in its turn. The limit keeps
        // this from going on without end.
        FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Szamla\\RefreshBizonylatszamID")),
                             {QStringLiteral("SZAMLA_ID")}, {id}, FTrSzamla.get(), zef::TzefTransactionEnd::deCommit);
        h.RefreshRecord();
        return Lezaras(OInvoiceInfo, OMessage, PPrinterParams, AUjra + 1);
      }
      return refuse(QStringLiteral("A bizonylat nem zárható le, mert csoportos adószámmal van rögzítve olyan cég, "
                                   "aminek azonos a bizonylattömb sorszámtartománya!\rCég neve: \"%1\". Bizonylatszám "
                                   "minta: \"%2\".\rMódosítsa, vagy hozzon létre eltérő sorszámtartománnyal új "
                                   "bizonylattömböt a \"Rendszer/Bizonylattömbök\" menüpontban.")
                        .arg(strOf(*cs, "CEGNEV"), strOf(*cs, "MINTA")));
    }
  }
  // 3., 4. Both counts in one read.
  {
    std::unique_ptr<zef::TzefDataSet> tetelek =
        NamedRows(QStringLiteral("Szamla\\validtetelek_sel"), {QStringLiteral("SZAMLA_ID")}, {id});
    // No row means no faulty lines; both counts come from the same row.
    const auto count = [&](const char *AName) { return tetelek->IsEmpty() ? 0 : intOf(*tetelek, AName); };
    if (count("MASIKTELEPHELY") > 0)
      return refuse(QStringLiteral("A bizonylat nem zárható le, mert vannak olyan tételei, melyek nem a megadott "
                                   "telephely raktáraihoz vannak csatolva!"));
    if (count("RAKTARNELKUL") > 0)
      return refuse(QStringLiteral("A bizonylat nem zárható le, mert vannak olyan tételei, melyeknek nem "
                                   "szolgáltatások, és nem lett megadva raktár!"));
  }
  // 5.
  if (intOf(h, "PENZNEM_ID") != 1 && (fld(h, "ARFOLYAM").IsNull() || curOf(h, "ARFOLYAM") == Currency(1))) {
    // An empty rate and a rate of exactly 1 are treated alike for a foreign currency, since 1 is
    // what the module puts in place of a smaller value. It is a question and not a refusal.
    const QString t = QStringLiteral("Figyelem! Az árfolyam nincs megadva!");
    if (!ask(t, t))
      return TSzamlaCloseResult::scrUserBreak;
  }
  const QDate ma = Ma().ToQDate();
  const QDate kelte = fld(h, "SZ_KELTE").AsDateTime().ToQDate();
  if (bejovo) {
    // 6.
    if (tipus == 2 && euAdoszam.isEmpty())
      return refuse(euText);
    if (fad && adoszam.isEmpty())
      return refuse(tipus == 2 ? euText : fadText);
  } else {
    // 7.-10.
    if (kelte > ma && !ask(QStringLiteral("Figyelem! A számla kelte nagyobb, mint az aktuális dátum. Amennyiben "
                                          "lezárja a bizonylatot, akkor korábbi dátumra már nem fog tudni készíteni "
                                          "másik bizonylatot!"),
                           QStringLiteral("Figyelem! A számla kelte nagyobb, mint az aktuális dátum.")))
      return TSzamlaCloseResult::scrUserBreak;
    // Dates are compared as days, so an invoice issued today raises neither this question nor the
    // one before.
    if (kelte < ma) {
      const QString t = QStringLiteral("Figyelem! A számla kelte kisebb, mint az aktuális dátum!");
      if (!ask(t, t))
        return TSzamlaCloseResult::scrUserBreak;
    }
    if (kelte.year() > ma.year() &&
        !ask(QStringLiteral("Figyelem! A számla kelte nem az aktuális évben van. Amennyiben lezárja a bizonylatot, "
                            "akkor korábbi dátumra már nem fog tudni készíteni másik bizonylatot! \r\nHa a következő "
                            "évre szeretne kiállítani számlát, meg kell nyitnia az évet! Ez esetben már csak az új "
                            "évre tud számlát kiállítani."),
             QStringLiteral("Figyelem! A számla kelte nem az aktuális évben van.")))
      return TSzamlaCloseResult::scrUserBreak;
    const QDate telj = fld(h, "SZ_TELJIDO").AsDateTime().ToQDate();
    // More than 15 days: a performance date of 1 March asks for an issue date of 17 March and
    // stays quiet for 16 March. A performance date after the issue date gives a negative number
    // and does not ask.
    if (telj.daysTo(kelte) > 15) {
      const QString t = QStringLiteral("Figyelem! A számla kelte és a teljesítés ideje között több, mint 15 nap telt el! ");
      if (!ask(t, t))
        return TSzamlaCloseResult::scrUserBreak;
    }
    // 11., 12.
    if (fad) {
      if (tipus == 2 && euAdoszam.isEmpty())
        return refuse(euText);
      if (tipus == 1 && adoszam.isEmpty())
        return refuse(fadText);
    }
    if (tipus == 2) {
      // An EU invoice needs both numbers, the firm's own and the partner's, whether or not it is
      // reverse charge.
      const Variant ceg = NamedValue(QStringLiteral("Ceg\\getcegadoszamok_sel"), QStringLiteral("EUADOSZAM"), {}, {});
      if (ceg.IsNull() || ceg.AsString().trimmed().isEmpty() || euAdoszam.isEmpty())
        return refuse(euText);
    }
    // 13.
    if (!CheckUtolagosSzamlaSzam()) {
      OMessage = QStringLiteral("Ez az utólagos számla már rögzítve van!");
      return TSzamlaCloseResult::scrProblem;
    }
  }
  // 14.
  if (!bejovo || boolOf(h, "ONSZAMLA")) {
    QString msg;
    // An installed PartnerCheck replaces the built-in validation altogether. Incoming invoices
    // come here just when they are self-billed.
    if (!(PartnerCheck ? PartnerCheck(*this, msg) : PartnerValid(msg))) {
      OInvoiceInfo = GetSzamlaAzonosito();
      OMessage = msg;
      return TSzamlaCloseResult::scrProblem;
    }
  }
  // 15., 16. The cash desk.
  const TPettyCashConfig &pc = TFirmConfig::Instance().PettyCashConfig();
  const QString penztarKotelezo = QStringLiteral("Automatikus pénztárbizonylat készítésekor a pénztárt kötelező megadni!");
  if (kp && pc.AzonnaliPenztarBizonylatNyomtatas && fld(h, "PENZTAR_ID").IsNull())
    return refuse(penztarKotelezo);
  // Entered for a cash invoice with a desk. The checks follow what the voucher will need: an open
  // desk, an open business year, a balance within the limits and no later closing of the desk.
  if (kp && !fld(h, "PENZTAR_ID").IsNull()) {
    std::unique_ptr<zef::TzefDataSet> p = NamedRows(QStringLiteral("Penztar\\penztarinfo_sel"),
                                                    {QStringLiteral("PENZTAR_ID")}, {fld(h, "PENZTAR_ID").Value()});
    if (p->IsEmpty())
      return refuse(penztarKotelezo);
    // The opening day itself is accepted; just an earlier issue date is refused.
    if (!fld(*p, "PENZTAR_NYITASA").IsNull() && kelte < fld(*p, "PENZTAR_NYITASA").AsDateTime().ToQDate())
      return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint a "
                                   "pénztár nyitási dátuma [%1]!")
                        .arg(dateText(fld(*p, "PENZTAR_NYITASA").Value())));
    std::unique_ptr<zef::TzefDataSet> ev = NamedRows(QStringLiteral("Szamla\\uzletiev_datum_sel"),
                                                     {QStringLiteral("DATUM")}, {fld(h, "SZ_KELTE").Value()});
    if (ev->IsEmpty())
      return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert nincs a rendszerben kiállítás dátuma "
                                   "szerinti üzleti év!"));
    if (boolOf(*ev, "LEZARVA"))
      return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma lezárt üzleti évet érint!"));
    // Brings the desk's balance into the invoice's currency, so that it can be added to the amount
    // payable.
    Currency b = curOf(*p, "ZAROEGYENLEG");
    const int deskPenznem = intOf(*p, "PENZNEM_ID");
    if (deskPenznem != intOf(h, "PENZNEM_ID")) {
      Currency rDesk(1);
      if (deskPenznem != 1) {
        const Variant r = NamedValue(QStringLiteral("Szamla\\arfolyam_sel"), QStringLiteral("ARFOLYAM"),
                                     {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
                                     {Variant(deskPenznem), fld(h, "SZ_KELTE").Value()});
        if (!r.IsNull())
          rDesk = r.AsCurrency();
      }
      const Currency rInv = fld(h, "ARFOLYAM").IsNull() ? Currency(1) : curOf(h, "ARFOLYAM");
      // Through the home currency: a balance of 400,000 in currency 1 and an invoice rate of 400
      // give 1,000.00. A desk with 100 in a currency at 390 gives 97.50 for that invoice.
      b = Currency::FromDouble(Kerekit(2, kmHalfUp, b.ToLongDouble() * rDesk.ToLongDouble() / rInv.ToLongDouble()));
    }
    // IRANY is -1 for outgoing, so the payment is added, and 1 for incoming, so it is taken off.
    // From 1,000 an outgoing 250 leads to 1,250 and an incoming one to 750.
    const Currency n = b + curOf(h, "FIZETENDO") * Currency(-intOf(h, "IRANY"));
    if (n < Currency() && !pc.NegativErtekuPenztar)
      return refuse(QStringLiteral("A bizonylat nem zárható le, mert a pénztár egyenlege nem lehet negatív!"));
    // The limits are compared with the balance after this invoice; an empty limit is not checked.
    if (!fld(*p, "MINIMUM_PENZKESZLET").IsNull() && curOf(*p, "MINIMUM_PENZKESZLET") > n)
      return refuse(QStringLiteral("A pénztár minimum pénzkészlete alá csökkent az egyenleg!"));
    if (!fld(*p, "MAXIMUM_PENZKESZLET").IsNull() && curOf(*p, "MAXIMUM_PENZKESZLET") < n)
      return refuse(QStringLiteral("A pénztár maximum pénzkészlete fölé ment az egyenleg!"));
    const Variant zaras = NamedValue(QStringLiteral("Penztar\\getmaxpenztarzaras"), QStringLiteral("ZARAS"),
                                     {QStringLiteral("PENZTAR_ID")}, {fld(h, "PENZTAR_ID").Value()});
    // The day of the last closing counts as closed: an issue date equal to it is refused.
    if (!zaras.IsNull() && zaras.AsDateTime().ToQDate() >= kelte)
      return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint a "
                                   "pénztár zárási dátuma [%1]!")
                        .arg(dateText(zaras)));
    if (pc.AzonnaliPenztarBizonylatNyomtatas) {
      // Just when a voucher is made at once, as it would get the issue date. A voucher already
      // closed on the same day is no obstacle, a later one is.
      const Variant maxd = NamedValue(QStringLiteral("Penztarbizonylat\\maxpenztarbizonylatdatum"),
                                      QStringLiteral("MAXDATUM"), {QStringLiteral("PENZTAR_ID")},
                                      {fld(h, "PENZTAR_ID").Value()});
      if (!maxd.IsNull() && maxd.AsDateTime().ToQDate() > kelte)
        return refuse(QStringLiteral("A bizonylatot nem lehet lezárni, mert a kiállítás dátuma nem lehet kisebb mint "
                                     "a pénztár legnagyobb lezárt pénztárbizonylat dátuma [%1]!")
                          .arg(dateText(maxd)));
    }
  }

  // 17. The procedure, the change event and the commit in one wait transaction. The draft
  // goes to it committed; a tr_SZAMLA in which this connection wrote nothing since its last
  // commit has nothing to give.
  if (Rogzitetlen())
    Commit(true);
  // The header as the closing left it, read back in the wait transaction.
  std::unique_ptr<zef::TzefDataSet> lezart;
  // Runs the first function in tr_WAIT, at most MaxLezarasKiserlet times, and takes its answer as
  // proof that the closing took place. The second function sends the outer event in the same
  // transaction, so what it writes belongs to the closing.
  const zef::TzefWaitClosingResult closing = zef::RunClosingInWait(
      FController, FTrWait.get(), MaxLezarasKiserlet,
      [&] {
        // Executed, never selected: the procedure changes data.
        const Variant szam = FController->ExecSQLResult(
            QStringLiteral("execute procedure SP_SZAMLALEZAR(:IN_SZAMLA_ID, :IN_SENDUTOLAGOS)"),
            {QStringLiteral("OUT_BIZONYLATSZAM")}, {QStringLiteral("IN_SZAMLA_ID"), QStringLiteral("IN_SENDUTOLAGOS")},
            {id, Variant(int16_t(SendUtolagos ? 1 : 0))}, FTrWait.get(), zef::TzefTransactionEnd::deNone);
        // The returned number alone is not taken as proof: the row is read back and compared
        // before the attempt counts as done.
        return LezarasMegtortent(id, szam, lezart);
      },
      [&] {
        if (SendOuterEvent)
          SendOuterEvent(FTrWait.get());
      });
  // Both failures leave the invoice open and are reported as errors, with different texts: the
  // closing left no trace, or the rows it needed were held by others.
  if (closing == zef::TzefWaitClosingResult::wcUnrun) {
    OInvoiceInfo = GetSzamlaAzonosito();
    OMessage = QStringLiteral("A számla lezárása nem sikerült: a számla nem kapott sorszámot, ezért nyitva "
                              "maradt. Kérem próbálja meg újra!");
    return TSzamlaCloseResult::scrError;
  }
  if (closing == zef::TzefWaitClosingResult::wcBusy) {
    OInvoiceInfo = GetSzamlaAzonosito();
    OMessage = QStringLiteral("A számlát nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg újra!");
    return TSzamlaCloseResult::scrError;
  }
  if (SendEvent)
    SendEvent(QStringLiteral("KESZLETEK"));
  // 18. The header shows the row the closing's read-back read: committed as it was read.
  OMessage.clear();
  // The row handed over is shown instead of another read, but just when the list still stands on
  // the invoice that was closed.
  if (lezart && Variant::SameValue(fld(*lezart, "SZAMLA_ID").Value(), fld(h, "SZAMLA_ID").Value()))
    fej(*FSzamla).Olvasott(*lezart);
  // A handed-over row that was not used must not wait for the next refresh, which could concern
  // another invoice. It is dropped on both ways out.
  try {
    h.RefreshRecord();
  } catch (...) {
    fej(*FSzamla).OlvasottElvet();
    throw;
  }
  fej(*FSzamla).OlvasottElvet();
  TSzamlaCloseResult result = TSzamlaCloseResult::scrSuccess;
  // 19.
  if (const QString w = NavParameterFigyelmeztetes(); !w.isEmpty()) {
    // From here on the invoice is closed for good. What goes wrong can change the result to a
    // warning or an error beside the success, but it cannot undo the closing.
    OInvoiceInfo = GetSzamlaAzonosito();
    OMessage = w;
    result = TSzamlaCloseResult::scrSuccessWarning;
  }
  const int szamlaID = id.AsInteger();
  // 20. A print error waits until the voucher is made: the closed invoice never loses it.
  std::exception_ptr printError;
  if ((!bejovo || boolOf(h, "ONSZAMLA")) && Print) {
    // Incoming invoices are printed just when self-billed. An invoice recorded afterwards already
    // has its printed original, so the user is asked first.
    const bool utolagos = boolOf(h, "UTOLAGOSROGZITES");
    if (!utolagos || Dialogs.Confirm(QStringLiteral("Kinyomtassam az utólagos rögzítésű számlát?"))) {
      try {
        Print(szamlaID, bejovo ? QStringLiteral("SZAMLABE") : strOf(h, "FORMATUMNEV"), PPrinterParams);
      } catch (...) {
        printError = std::current_exception();
      }
    }
  }
  // 21.
  if (kp && !fld(h, "PENZTAR_ID").IsNull() && MakePenztarbizonylat) {
    // Adds to the text of an earlier warning and does not replace it, so the user sees both
    // messages in one.
    auto append = [&](const QString &AText) {
      OMessage = OMessage.isEmpty() ? AText : OMessage + QStringLiteral("; ") + AText;
      OInvoiceInfo = GetSzamlaAzonosito();
    };
    try {
      QString msg;
      // A false answer is a warning with the maker's own message; an exception becomes
      // scrSuccessError below.
      if (!MakePenztarbizonylat(szamlaID, msg, PPrinterParams)) {
        append(msg);
        result = TSzamlaCloseResult::scrSuccessWarning;
      }
    } catch (const zef::Exception &e) {
      QString text = e.Message();
      const int exp = text.indexOf(QStringLiteral(" EXP_"));
      // Cuts the database's exception name off the text: from "error 1 EXP_DESK The desk is
      // closed" just "The desk is closed" remains. If nothing follows the name, the text is empty.
      if (exp >= 0) {
        const int blank = text.indexOf(QLatin1Char(' '), exp + 1);
        text = blank >= 0 ? text.mid(blank + 1) : QString();
      }
      append(QStringLiteral("Probléma a pénztárbizonylat készítésekor: ") + text);
      result = TSzamlaCloseResult::scrSuccessError;
    }
  }
  // The print error is passed on after the voucher step. The caller then gets the exception in
  // place of the result, although the invoice is closed.
  if (printError)
    std::rethrow_exception(printError);
  return result;
}

// Checks the closing by its effect: the row must exist, be marked closed and bear the number that
// the procedure returned. ORow is filled in any case, so the caller has to look at the closing's
// result before using it.
bool Tdm_SZAMLA::LezarasMegtortent(const Variant &AID, const Variant &ASzam, std::unique_ptr<zef::TzefDataSet> &ORow)
{
  const auto text = [](const Variant &AValue) {
    return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString().trimmed();
  };
  // The header list's own row, so that the list shows it without reading it once more.
  ORow = FController->ExecSQLResult(QString::fromLatin1(kSzamlaSelect) + QStringLiteral("where S.SZAMLA_ID = :ID"),
                                    {QStringLiteral("ID")}, {AID}, FTrWait.get());
  zef::TzefDataSet *row = ORow.get();
  if (row->IsEmpty())
    return false;
  row->First();
  if (intOf(*row, "LEZARVA") != 1)
    return false;
  // Trimmed on both sides, so padding of a fixed-length column makes no difference. Two empty
  // numbers are equal, which an incoming invoice may have.
  const QString szam = text(ASzam);
  if (text(fld(*row, "SZAMLASZAM").Value()) != szam)
    return false;
  // An outgoing invoice not recorded afterwards is numbered from its block.
  const bool tombbol = intOf(*row, "IRANY") == -1 && intOf(*row, "UTOLAGOSROGZITES") == 0;
  // An invoice numbered from a block must have both a number and a serial number, so equal but
  // empty numbers are not accepted as a closing.
  return !tombbol || (!szam.isEmpty() && !fld(*row, "SORSZAM").IsNull());
}

// ---------------------------------------------------------------------------------------
// Printing

std::function<void(const TSzamlaPrintJob &)> &Tdm_SZAMLA::ReportManager()
{
  // All printing of this module ends in this one function, so replacing it redirects each print
  // and preview, or lets the finished job be examined.
  static std::function<void(const TSzamlaPrintJob &)> f = [](const TSzamlaPrintJob &AJob) {
    zef::report::Tfrm_REPORTMANAGER::ShowReportDirect(AJob.Reports, AJob.Pld, AJob.Variables, AJob.Values, AJob.Caption, AJob.Mode,
                                         AJob.Printer, AJob.ShowDialog);
  };
  return f;
}

void Tdm_SZAMLA::GetPrinterData(QString &APrinter, int &APld, bool &AShowDialog) const
{
  // Looks for the printer in two steps: the user's own one if its override is switched on for this
  // kind, else the global one. If neither exists, the three outputs keep what the caller put in
  // them.
  const bool proforma = SzamlaClass == TSzamlaClass::scProforma;
  const TPrinterConfig *cfg = nullptr;
  if (const TUserInvoicePrinterConfig *user = TAppconfig::Instance().InvoicePrinterConfig.get())
    if (proforma ? user->ProInvoicePrinterOverride : user->InvoicePrinterOverride)
      cfg = proforma ? user->ProInvoicePrinter.get() : user->InvoicePrinter.get();
  if (!cfg) {
    const TGlobalInvoiceConfig *inv = TGlobalConfig::Instance().InvoiceConfig.get();
    if (inv && inv->InvoicePrinterConfig)
      cfg = proforma ? inv->InvoicePrinterConfig->ProInvoicePrinter.get() : inv->InvoicePrinterConfig->InvoicePrinter.get();
  }
  if (!cfg)
    return;
  APrinter = cfg->Printer;
  APld = cfg->Copy;
  AShowDialog = cfg->ShowPrintDialog;
}

QString Tdm_SZAMLA::GetPrintName() const
{
  const zef::TzefDataSet &h = *FSzamla;
  // A draft has no number yet, so the partner's name stands in the print's title.
  const QString szam = strOf(h, "SZAMLASZAM");
  return QStringLiteral("Szamla ") + (szam.isEmpty() ? strOf(h, "NEV") : szam);
}

QString Tdm_SZAMLA::GetSzamlaFormatum() const
{
  return Bejovo ? QStringLiteral("SZAMLABE") : strOf(*FSzamla, "FORMATUMNEV");
}

TSzamlaPrintJob Tdm_SZAMLA::PrintJob(bool AHiteles, bool ASzamla, int ASZAMLA_ID, bool APreview, bool AORiginal,
                                     const QString &AReport, const QString &ACaption, bool AFloating,
                                     TPPrinterParams PPrinterParams) const
{
  // Puts a print together without sending it. Reports and Pld run side by side, one number of
  // copies for each report, so each added report needs its own entry in both.
  TSzamlaPrintJob job;
  int pld = 0;
  if (ASzamla) {
    job.Reports << AReport;
    // Printer settings passed by the caller replace the configured ones completely, and the
    // configuration is not asked at all.
    if (PPrinterParams) {
      job.Printer = PPrinterParams->Printer;
      pld = PPrinterParams->Pld;
    } else {
      GetPrinterData(job.Printer, pld, job.ShowDialog);
    }
  } else {
    // The delivery note layout carries the same name with an ending. It takes no printer from the
    // configuration, so its number of copies stays 0.
    job.Reports << AReport + QStringLiteral("_SZALL");
  }
  job.Pld.push_back(int16_t(pld));
  using zef::report::TReportMode;
  job.Mode = APreview ? (AFloating ? TReportMode::rmFloat : TReportMode::rmBrowse) : TReportMode::rmPrint;
  job.Caption = ACaption;
  // The customs-tariff summary follows as a second report with its own number of copies.
  // VtszPeldany may ask the user here, for a preview as well.
  if (const int vtsz = VtszPeldany(ASZAMLA_ID); vtsz > 0) {
    job.Reports << QStringLiteral("SZAMLA_VTSZ");
    job.Pld.push_back(int16_t(vtsz));
  }
  FillVariables(job, ASZAMLA_ID, pld, AORiginal, AHiteles);
  return job;
}

void Tdm_SZAMLA::FillVariables(TSzamlaPrintJob &job, int ASZAMLA_ID, int pld, bool AORiginal, bool AHiteles) const
{

  // An unknown language gives an empty locale id.
  const zef::TzefDataSet &h = *FSzamla;
  // Looks up the locale of a header language. An empty language field, as the second one often is,
  // does not start a query.
  auto lcid = [&](const char *AField) -> Variant {
    const Variant nyelv = fld(h, AField).Value();
    if (nyelv.IsNull())
      return Variant(QString());
    const Variant v = NamedValue(QStringLiteral("Szamla\\nyelv_lcid"), QStringLiteral("LCID"), {QStringLiteral("NYELV_ID")},
                                 {nyelv}, FTrSzamla.get());
    return v.IsNull() ? Variant(QString()) : v;
  };
  // Names and values are appended in pairs; the report relies on equal positions in the two lists.
  for (const auto &[name, value] : SzamlaPrintVariables(ASZAMLA_ID, pld, AORiginal, AHiteles, lcid("NYELV1_ID"),
                                                        lcid("NYELV2_ID"))) {
    job.Variables << name;
    job.Values << value;
  }
}

void Tdm_SZAMLA::PrintSzamla(bool AHiteles, bool ASzamla, int ASZAMLA_ID, bool APreview, bool AORiginal,
                             const QString &AReport, const QString &ACaption, bool AFloating,
                             TPPrinterParams PPrinterParams)
{
  ReportManager()(PrintJob(AHiteles, ASzamla, ASZAMLA_ID, APreview, AORiginal, AReport, ACaption, AFloating, PPrinterParams));
}

void Tdm_SZAMLA::PrintPreview(bool AHiteles, bool AFloating)
{
  // Uses the current row of the header list, so the list must stand on the invoice to be shown.
  PrintSzamla(AHiteles, true, fld(*FSzamla, "SZAMLA_ID").AsInteger(), true, false, GetSzamlaFormatum(), GetPrintName(),
              AFloating, nullptr);
}

void Tdm_SZAMLA::PrintDirect(TPPrinterParams PPrinterParams)
{
  PrintSzamla(false, true, fld(*FSzamla, "SZAMLA_ID").AsInteger(), false, false, GetSzamlaFormatum(), GetPrintName(),
              false, PPrinterParams);
}

// ---------------------------------------------------------------------------------------
// Line rules: units, the product's price list, item-post errors, the largest discount

void Tdm_SZAMLA::CalcMennyisegAlap()
{
  // Turns the typed quantity into the product's base unit: 3 boxes with a factor of 12 give 36.
  // Setting the field starts the net calculation through the watcher.
  zef::TzefDataSet &t = *FTetelek;
  // A service has no units of its own in the register, so whatever unit is typed also becomes the
  // base unit and the factor stays 1.
  if (Szolgaltatas)
    fld(t, "MEEGYSALAP_ID").SetValue(fld(t, "MEEGYS_ID").Value());
  const zef::TzefField &egys = fld(t, "MEEGYS_ID");
  const int alap = intOf(t, "MEEGYSALAP_ID");
  // Reset at each call, so the factor of the unit chosen before does not stay when no factor is
  // looked up or found.
  MeegysSzorzo = Currency(1);
  if (!egys.IsNull() && alap != 0 && egys.AsInteger() != alap && !fld(t, "TERMEK_ID").IsNull()) {
    const Variant sz = NamedValue(QStringLiteral("Termek\\termekmeegysorzo_sel"), QStringLiteral("SZORZO"),
                                  {QStringLiteral("TERMEK_ID"), QStringLiteral("MEEGYS_ID")},
                                  {fld(t, "TERMEK_ID").Value(), egys.Value()});
    if (!sz.IsNull() && !sz.IsEmpty())
      MeegysSzorzo = sz.AsCurrency();
  }
  fld(t, "MENNYISEG_ALAP").SetAsCurrency(curOf(t, "MENNYISEG") * MeegysSzorzo);
}

void Tdm_SZAMLA::RefreshPcimValtozat()
{
  zef::TzefDataSet &h = *FSzamla;
  // Works on a header in edit alone, since posting or reopening it is up to the caller.
  if (!h.IsEditing() || fld(h, "PCIM_ID").IsNull())
    return;
  const Variant v = NamedValue(QStringLiteral("Partner\\maxcimvaltozat_sel"), QStringLiteral("PCIMVALTOZAT_ID"),
                               {QStringLiteral("PCIM_ID")}, {fld(h, "PCIM_ID").Value()});
  // An address without a version gets 0 and not Null; the bank account's version, by contrast, is
  // emptied in that case.
  fld(h, "PCIMVALTOZAT_ID").SetValue(v.IsNull() || v.IsEmpty() ? Variant(0) : v);
}

void Tdm_SZAMLA::RefreshCegBankszamlaValtozat()
{
  zef::TzefDataSet &h = *FSzamla;
  if (!h.IsEditing())
    return;
  // Without an account there can be no version, so the field is emptied before any lookup.
  if (fld(h, "CEGBANKSZAMLA_ID").IsNull()) {
    fld(h, "CEGBANKSZAMLAVALTOZAT_ID").Clear();
    return;
  }
  const Variant v = NamedValue(QStringLiteral("Ceg\\maxcegbankszamlavaltozat_sel"),
                               QStringLiteral("CEGBANKSZAMLAVALTOZAT_ID"), {QStringLiteral("CEGBANKSZAMLA_ID")},
                               {fld(h, "CEGBANKSZAMLA_ID").Value()});
  if (v.IsNull() || v.IsEmpty())
    fld(h, "CEGBANKSZAMLAVALTOZAT_ID").Clear();
  else
    fld(h, "CEGBANKSZAMLAVALTOZAT_ID").SetValue(v);
}

QList<Variant> Tdm_SZAMLA::TetelMeegysegek()
{
  QList<Variant> ids;
  const zef::TzefDataSet &t = *FTetelek;
  // Services and lines without a product offer no choice, and the empty list tells the caller so.
  if (!t.Active() || fld(t, "TERMEK_ID").IsNull() || Szolgaltatas)
    return ids;
  std::unique_ptr<zef::TzefDataSet> p = NamedRows(QStringLiteral("Termek\\termekmeegysinfo_sel"),
                                                  {QStringLiteral("TERMEK_ID")}, {fld(t, "TERMEK_ID").Value()});
  if (p->IsEmpty())
    return ids;
  // Keeps the register's order, with the first unit at the front, and leaves out units that are
  // not filled.
  for (const char *f : {"MEEGYS1_ID", "MEEGYS2_ID", "MEEGYS3_ID"})
    if (!fld(*p, f).IsNull())
      ids << fld(*p, f).Value();
  return ids;
}

QString Tdm_SZAMLA::MennyisegAlapSzoveg() const
{
  const zef::TzefDataSet &t = *FTetelek;
  // A new line in edit may be the sole row of a list that still counts as empty, so it is let
  // through.
  if (!t.Active() || (t.IsEmpty() && !t.IsEditing()))
    return QString();
  const zef::TzefField &alap = fld(t, "MENNYISEG_ALAP");
  if (alap.IsNull())
    return QString();
  // Four decimals, then the closing zeros and a bare comma are removed: 12,5000 becomes "12,5" and
  // 3,0000 becomes "3". The comma stops the loop, so zeros of the whole part stay.
  QString szam = alap.AsCurrency().ToString(4, QLatin1Char(','), QLatin1Char(' '));
  while (szam.endsWith(u'0'))
    szam.chop(1);
  if (szam.endsWith(u','))
    szam.chop(1);
  const Variant egyseg = fld(t, "MEEGYSALAP_ID").IsNull()
                             ? Variant::Null()
                             : FController->ExecSQLResult(QStringLiteral("select MEEGYS_ROVID from MEEGYSEGEK where "
                                                                         "MEEGYSEG_ID = :ID"),
                                                          {QStringLiteral("MEEGYS_ROVID")}, {QStringLiteral("ID")},
                                                          {fld(t, "MEEGYSALAP_ID").Value()}, FTrSzamla.get(),
                                                          zef::TzefTransactionEnd::deNone);
  return egyseg.IsNull() || egyseg.IsEmpty() ? szam : szam + u' ' + egyseg.AsString().trimmed();
}

Currency Tdm_SZAMLA::TermekArSzamlaPenznemben(Currency AFogyar, const Variant &AFogyar2, int ASzamlaPenznem,
                                              Currency ASzamlaArfolyam, int ACegPenznem, int ACegPenznem2,
                                              TRate ACegPenznemArfolyam)
{
  // No conversion for the firm's own currency. For its second currency the stored second price is
  // taken when there is one, as it was set by hand and a converted one would differ.
  if (ASzamlaPenznem == ACegPenznem)
    return AFogyar;
  if (ACegPenznem2 > 0 && ASzamlaPenznem == ACegPenznem2 && !AFogyar2.IsNull() && !AFogyar2.IsEmpty())
    return AFogyar2.AsCurrency();
  // Without a price or an invoice rate nothing can be converted; zero is returned, which also
  // avoids dividing by zero.
  if (AFogyar == Currency() || ASzamlaArfolyam == Currency())
    return Currency();
  // Into the home currency, then into the invoice's, each step to four decimals.
  const long double hazai = Kerekit(4, kmHalfUp, AFogyar.ToLongDouble() * ACegPenznemArfolyam.ToLongDouble());
  // Example: a price of 10 with a firm rate of 400 is 4000 in the home currency, and at an invoice
  // rate of 380 it becomes 10.5263.
  return Currency::FromDouble(Kerekit(4, kmHalfUp, hazai / ASzamlaArfolyam.ToLongDouble()));
}

// Fills the in-memory price list of a product for a partner, a day and a quantity, each price also
// in the invoice's currency, and notes the master price in TermekTorzsAr. An empty product empties
// the list.
void Tdm_SZAMLA::LoadTermekArak(const Variant &ATermekID, const Variant &APartnerID, const Variant &AMennyiseg,
                                const Variant &ADatum)
{
  zef::TzefMemTable &a = *FTermekArak;
  const bool volt = a.Active() && !a.IsEmpty();
  // Remembers which kind of price the user stood on, so the cursor can return to it after the rows
  // are replaced.
  const Variant tipus = volt ? fld(a, "TIPUS").Value() : Variant();
  std::vector<zef::TzefDataSet::Row> rows;
  // Cleared first, so a product without prices does not keep the master price of the one before.
  TermekTorzsAr = Currency();
  if (!ATermekID.IsNull() && !ATermekID.IsEmpty()) {
    const zef::TzefDataSet &h = *FSzamla;
    const TFirmConfig &firm = TFirmConfig::Instance();
    const int cegPenznem = firm.CurrentFirmCurrencyID > 0 ? firm.CurrentFirmCurrencyID : 1;
    const int szamlaPenznem = fld(h, "PENZNEM_ID").IsNull() ? cegPenznem : intOf(h, "PENZNEM_ID");
    // The raw value Scale stands for a rate of 1, which is right for the home currency. Another
    // rate is looked up just when the firm's currency is foreign and differs from the invoice's.
    TRate cegArfolyam = TRate::FromRaw(TRate::Scale);
    if (cegPenznem != 1 && szamlaPenznem != cegPenznem) {
      const Variant r = NamedValue(QStringLiteral("Szamla\\arfolyam_sel"), QStringLiteral("ARFOLYAM"),
                                   {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
                                   {Variant(cegPenznem), Variant(Ma())});
      if (!r.IsNull())
        cegArfolyam = TRate::FromVariant(r);
    }
    std::unique_ptr<zef::TzefDataSet> ds = NamedRows(
        QStringLiteral("Szamla\\termekarak_sel"),
        {QStringLiteral("PARTNER_ID"), QStringLiteral("TERMEK_ID"), QStringLiteral("DATUM"), QStringLiteral("DARAB")},
        {APartnerID, ATermekID, ADatum.IsNull() || ADatum.IsEmpty() ? Variant(Ma()) : ADatum,
         AMennyiseg.IsNull() || AMennyiseg.IsEmpty() ? Variant(Currency(1)) : AMennyiseg});
    bool torzs = false;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const Currency ar = TermekArSzamlaPenznemben(curOf(*ds, "FOGYAR"), fld(*ds, "FOGYAR_2").Value(), szamlaPenznem,
                                                   curOf(h, "ARFOLYAM"), cegPenznem, firm.CurrentFirmCurrencyID2,
                                                   cegArfolyam);
      // In the order of the fields created in the constructor; the last two columns both hold the
      // converted price.
      rows.push_back({fld(*ds, "TIPUS").Value(), fld(*ds, "FOGYAR").Value(), fld(*ds, "FOGYAR_2").Value(),
                      fld(*ds, "KEZDETE").Value(), fld(*ds, "VEGE").Value(), fld(*ds, "MEGNEVEZES").Value(),
                      Variant(ar), Variant(ar)});
      // The list price of the master data; without one the first row stands for it.
      if (!torzs && (rows.size() == 1 || intOf(*ds, "TIPUS") == 0))
        TermekTorzsAr = ar;
      // With rows of the types 3, 0 and 2, the first row gives a provisional price, the second
      // replaces it as the master price and sets torzs, and the third no longer changes it.
      torzs = torzs || intOf(*ds, "TIPUS") == 0;
    }
  }
  // The rows are replaced and the cursor put back while the controls are off, so a grid does not
  // jump to the first row in between.
  a.DisableControls();
  a.LoadRows(std::move(rows));
  if (!tipus.IsEmpty())
    a.Locate(QStringLiteral("TIPUS"), tipus);
  a.EnableControls();
}

void Tdm_SZAMLA::Calc_TetelMaxKedvezmeny()
{
  zef::TzefDataSet &t = *FTetelek;
  // Starts from zero, so an invoice without lines, or with surcharges as negative discounts, gives
  // 0.
  Currency legnagyobb;
  if (t.Active() && !t.IsEmpty()) {
    const zef::TBookmark b = t.GetBookmark();
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next())
      legnagyobb = std::max(legnagyobb, curOf(t, "KEDVEZMENY"));
    // The loop moves the user's cursor, so it is put back before the controls are switched on
    // again.
    if (t.BookmarkValid(b))
      t.GotoBookmark(b);
    t.EnableControls();
  }
  // Half-even rounding to two decimals: 12.345 becomes 12.34 and 12.355 becomes 12.36.
  TetelMaxKedvezmeny = KerekitCurrency(2, kmHalfEven, legnagyobb);
}

void Tdm_SZAMLA::TetelPost()
{
  zef::TzefDataSet &t = *FTetelek;
  // Counts the repeats of this one post. With MaxTetelZarolasUjra repeats allowed, the post is
  // tried at most one time more than that.
  FTetelRetry = 0;
  for (;;) {
    try {
      // A failed post leaves the line in edit, so the same values can be posted again in the next
      // round.
      t.Post();
      return;
    } catch (const zef::EzefFirebirdException &e) {
      // The header the line refers to is gone, so trying again cannot help. The user is told, and
      // EAbort ends the operation without a second message.
      if (e.HasCode(kForeignKey)) {
        Dialogs.Message(QStringLiteral("A számla fej adatok nem léteznek, lehetséges, hogy törlése került egy másik "
                                       "felhasználó által!"));
        ZEF_RAISE(zef::EAbort, QString());
      }
      // A no-wait conflict, a time-out and a deadlock are all a row another one holds.
      if (!e.HasCode(kLockConflict) && !isDbLock(e))
        throw;
      // Usually the stock row the database writes for the line: another workstation holds it.
      if (FTetelRetry >= MaxTetelZarolasUjra) {
        Dialogs.Message(QStringLiteral("A tétel módosítása nem sikerült, mert a készletet nem lehet felírni!\r\n"
                                       "Próbálja meg egy később újra rögzíteni a tételt!\r\n\n") +
                        e.Message());
        ZEF_RAISE(zef::EAbort, QString());
      }
      // The loop goes on at once, without a pause of its own.
      ++FTetelRetry;
    }
  }
}

void Tdm_SZAMLA::TetelPostUtan()
{
  zef::TzefDataSet &t = *FTetelek;
  zef::TzefDataSet &h = *FSzamla;
  // A wait transaction still open here is finished before the stock is looked at.
  if (FController->IsTransactionActive(FTrWait.get()))
    FController->CommitTransaction(FTrWait.get(), false);
  // The saved line as stored: after an insert the detail is read again and the cursor may
  // stand elsewhere.
  auto posted = [&](const char *AName) {
    // Looks the saved line up by its key. Without a key the current row is used. Empty values
    // count as 0, which the tests below take as no product or no warehouse.
    const Variant v = FPostTetelID.IsNull() || FPostTetelID.IsEmpty()
                          ? fld(t, AName).Value()
                          : t.Lookup(QStringLiteral("SZAMLATETEL_ID"), FPostTetelID, QString::fromLatin1(AName));
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
  };
  const int termek = posted("TERMEK_ID"), raktar = posted("RAKTAR_ID");
  // Just goods on an outgoing invoice of the invoice class are checked, with both product and
  // warehouse filled and stock handling not switched off for the line.
  if (TetelKeszletEllenorzes && !Szolgaltatas && SzamlaClass == TSzamlaClass::scSzamla && intOf(h, "IRANY") == -1 &&
      termek > 0 && raktar > 0 && posted("NINCS_KESZLETKEZELES") != 1)
    CheckKeszlet(termek, raktar);
  // PostTetel switches the check off for one post; it is on again for the next one.
  TetelKeszletEllenorzes = true;
  if (IsTetelMaxKedvezmenyCalc)
    Calc_TetelMaxKedvezmeny();
}

bool Tdm_SZAMLA::KeszletezhetoProforma()
{
  const zef::TzefField &pf = fld(*FSzamla, "PROFORMASZAMLA_ID");
  // An invoice not made from a pro-forma can have its stock flags set. One made from it can when
  // the count of the pro-forma's lines that came from delivery notes is zero.
  if (pf.IsNull())
    return true;
  const Variant db = NamedValue(QStringLiteral("Szamla\\getproformatetelszallitobolcount"), QStringLiteral("COUNTER"),
                                {QStringLiteral("SZAMLA_ID")}, {pf.Value()});
  return db.IsNull() || db.IsEmpty() || db.AsInteger() == 0;
}

// ---------------------------------------------------------------------------------------
// Printing: the customs-tariff summary, the report-mode print, layouts and languages

int Tdm_SZAMLA::VtszCount(int ASZAMLA_ID) const
{
  // No row and an empty count both mean that there is nothing to summarise.
  const Variant v = NamedValue(QStringLiteral("Szamla\\szamla_vtszcount"), QStringLiteral("VTSZCOUNT"),
                               {QStringLiteral("SZAMLA_ID")}, {Variant(ASZAMLA_ID)});
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}

int Tdm_SZAMLA::VtszPeldany(int ASZAMLA_ID) const
{
  // Incoming invoices get no summary, so the database is not asked.
  if (Bejovo)
    return 0;
  std::unique_ptr<zef::TzefDataSet> s = NamedRows(QStringLiteral("Szamla\\szamla_vtszcount"),
                                                  {QStringLiteral("SZAMLA_ID")}, {Variant(ASZAMLA_ID)});
  if (s->IsEmpty())
    return 0;
  // Export invoices of the invoice group, normal or correcting; a storno gets none.
  const int jelleg = intOf(*s, "SZAMLAJELLEG_ID");
  if (intOf(*s, "SZAMLACSOPORT_ID") != 1 || intOf(*s, "SZAMLATIPUS_ID") != 3 || (jelleg != 1 && jelleg != 3) ||
      intOf(*s, "IRANY") != -1 || intOf(*s, "VTSZCOUNT") <= 0)
    return 0;
  const TGlobalInvoiceConfig *inv = TGlobalConfig::Instance().InvoiceConfig.get();
  // Without a configuration the summary is printed in one copy without asking. In question mode a
  // missing Confirm function counts as No.
  const TBizConvert mode = inv ? inv->DutyTariff : TBizConvert::bcYes;
  const int copies = inv ? inv->DutyTariffCopy : 1;
  if (mode == TBizConvert::bcYes ||
      (mode == TBizConvert::bcQuestion && Dialogs.Confirm &&
       Dialogs.Confirm(QStringLiteral("Kinyomtatja a vámtarifa összesítőt?"))))
    return copies;
  return 0;
}

TSzamlaPrintJob Tdm_SZAMLA::ReportJob(bool IsHiteles, bool IsSzamla, zef::report::TReportMode AReportMode,
                                      bool DutyTariff_IfExists, const QString &AReportCaption) const
{
  // Unlike PrintJob it takes the invoice from the current row, prints one copy each, asks no
  // question about the tariff summary and leaves the printer unset.
  TSzamlaPrintJob job;
  const int id = fld(*FSzamla, "SZAMLA_ID").AsInteger();
  // An incoming invoice keeps its own report here too: the layout is the issuer's.
  job.Reports << GetSzamlaFormatum() + (IsSzamla ? QString() : QStringLiteral("_SZALL"));
  job.Pld.push_back(1);
  // Here the summary depends on the caller's wish and on there being tariff numbers; the invoice's
  // type and the configured mode are not looked at.
  if (DutyTariff_IfExists && VtszCount(id) > 0) {
    job.Reports << QStringLiteral("SZAMLA_VTSZ");
    job.Pld.push_back(1);
  }
  job.Mode = AReportMode;
  job.Caption = AReportCaption;
  FillVariables(job, id, 1, false, IsHiteles);
  return job;
}

void Tdm_SZAMLA::PrintReport(bool IsHiteles, bool IsSzamla, zef::report::TReportMode AReportMode,
                             bool DutyTariff_IfExists, const QString &AReportCaption)
{
  ReportManager()(ReportJob(IsHiteles, IsSzamla, AReportMode, DutyTariff_IfExists, AReportCaption));
}

void Tdm_SZAMLA::GetPrinterData_HP(QString &APrinter, int &APld, bool &AShowDialog) const
{
  // With user settings present EffectivePettyCashPrinter decides between them and the global ones;
  // without them the global printer is taken. If that is missing the outputs are left as they
  // were.
  const TPettyCashPrinterConfig &global = TGlobalConfig::Instance().PettyCashPrinterConfig();
  const TUserPettyCashPrinterConfig *user = TAppconfig::Instance().PettyCashPrinterConfig.get();
  const TPrinterConfig *cfg = user ? &EffectivePettyCashPrinter(*user, global) : global.PettyCashPrinter.get();
  if (!cfg)
    return;
  APrinter = cfg->Printer;
  APld = cfg->Copy;
  AShowDialog = cfg->ShowPrintDialog;
}

void Tdm_SZAMLA::SetSzamlaFormatumFromParam(int ASzamlaTipus)
{
  TFinancialDocConfig *fin = TFirmConfig::Instance().FinancialDocConfig.get();
  if (!fin)
    return;
  // Types 2 and 3 have a layout setting of their own; each other type uses the domestic one.
  std::unique_ptr<TInvoiceFormatConfig> &slot =
      ASzamlaTipus == 2 ? fin->FormInvoiceEU : ASzamlaTipus == 3 ? fin->FormInvoiceEXP : fin->FormInvoiceInternal;
  // A missing setting is created in the firm's configuration object itself, so the defaults and
  // the language corrections below stay there for the rest of the session.
  if (!slot)
    slot = std::make_unique<TInvoiceFormatConfig>();
  TInvoiceFormatConfig &f = *slot;
  if (f.Language1 == 0)
    f.Language1 = 1;
  // The same rule as in the header: the second language must differ from the first, and 0 means
  // none and is stored as Null.
  if (f.Language2 == f.Language1)
    f.Language2 = 0;
  // The configuration counts layouts from 0 and the table from 1, so value 0 becomes FORMATUM_ID
  // 1.
  const Variant formatum(int(f.Format) + 1);
  const Variant nyelv1 = f.Language1 == 0 ? Variant::Null() : Variant(f.Language1);
  const Variant nyelv2 = f.Language2 == 0 ? Variant::Null() : Variant(f.Language2);
  zef::TzefDataSet &h = *FSzamla;
  // A header in edit gets the values in its fields and they are saved with it. Otherwise they are
  // written by a statement straight to the stored row, which is then read again.
  if (h.IsEditing()) {
    fld(h, "FORMATUM_ID").SetValue(formatum);
    fld(h, "NYELV1_ID").SetValue(nyelv1);
    fld(h, "NYELV2_ID").SetValue(nyelv2);
    return;
  }
  if (h.IsEmpty())
    return;
  FController->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Szamla\\szamla_formatum_upd")),
                       {QStringLiteral("FORMATUM_ID"), QStringLiteral("NYELV1_ID"), QStringLiteral("NYELV2_ID"),
                        QStringLiteral("SZAMLA_ID")},
                       {formatum, nyelv1, nyelv2, fld(h, "SZAMLA_ID").Value()}, FTrSzamla.get(),
                       zef::TzefTransactionEnd::deNone);
  h.RefreshRecord();
}

void Tdm_SZAMLA::ForamtumChange(bool APostAndEdit)
{
  zef::TzefDataSet &h = *FSzamla;
  // Applies a changed layout through the procedure. With APostAndEdit the header is posted before
  // and put back into edit after it; without it the caller must see to the post.
  h.DisableControls();
  try {
    if (APostAndEdit)
      PostSzamla(false, false);
    // The procedure runs with deNone, so an open transaction is needed; after a commit there may
    // be none.
    if (!FController->IsTransactionActive(FTrSzamla.get()))
      FController->StartTransaction(FTrSzamla.get());
    FController->ExecProc(QStringLiteral("SP_CHANGE_SZ_FORMATUM"), {}, {QStringLiteral("IN_SZAMLA_ID")},
                          {fld(h, "SZAMLA_ID").Value()}, FTrSzamla.get(), zef::TzefTransactionEnd::deNone);
    // The procedure changes the stored header and perhaps its lines, so both are read again, the
    // header first.
    h.RefreshRecord();
    if (APostAndEdit)
      EditSzamla();
    zef::TzefDataSet &t = *FTetelek;
    if (t.Active()) {
      // The line position is kept by number, not by key, and restored just when the list is still
      // long enough.
      const int sor = t.RecNo();
      t.DisableControls();
      t.Refresh();
      if (sor > 0 && sor <= t.RecordCount())
        t.SetRecNo(sor);
      t.EnableControls();
    }
  } catch (...) {
    h.EnableControls();
    throw;
  }
  h.EnableControls();
}
