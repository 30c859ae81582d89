/*
 * Runs partner merging, the partner data module, postal-code lookup and the folding of
 * public-space kinds against a real Firebird database, then checks the tables with plain SQL. The
 * fixture creates partners and, for the merge tests, hangs a row of the ceasing partner in the
 * referencing tables. Tables the schema lacks are created in a reduced form and remembered,
 * because later inserts and checks depend on which form is present. Expected counts are exact, so
 * they rely on the keys and rows the fixture inserts and on the ones the schema adds by itself.
 */
#include "registers/registerstestdb.h"

#include "registers/partners/dm_irszam.h"
#include "registers/partners/dm_kozterjellegek.h"
#include "registers/registerui.h"
#include "registers/partners/dm_partner.h"
#include "registers/partners/partneregyesites.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <map>

using zef::Variant;

namespace {

// The tables a merge repoints, with the column that names the partner.
const std::vector<std::pair<const char *, const char *>> kReferences = {
    {"BEFESZK_BERUHAZAS", "SZALLITO_ID"}, {"BEFESZK_ESZKOZ", "SZALLITO_ID"}, {"BEFESZK_ESZKOZ", "KIVITELEZO_ID"},
    {"GAZDASAGIESEMENYEK", "PARTNER_ID"}, {"KIEGYENLITESEK", "PARTNER_ID"}, {"KONYVELESTETELCSOPORTOK", "PARTNER_ID"},
    {"NAPLOK", "PARTNER_ID"},             {"PENZTARBIZONYLATOK", "T_PARTNER_ID"}, {"PUBIZONYLATOK", "PARTNER_ID"},
    {"PARTNERVALTOZATOK", "PARTNER_ID"},  {"PCIMEK", "PARTNER_ID"},           {"PBANKSZAMLAK", "PARTNER_ID"},
    {"SZALLITOLEVELEK", "PARTNER_ID"},    {"SZAMLAK", "PARTNER_ID"},          {"P_TERMEKEK", "PARTNER_ID"},
    {"EGYEDIARAK", "PARTNER_ID"},         {"KAPCSOLT_VALLALKOZASOK", "PARTNER_ID"},
    {"PKAPCSOLATTARTOK", "PARTNER_ID"},   {"P_KEDVEZMENYEK", "PARTNER_ID"},   {"PARTNER_BANKIMPAZON", "PARTNER_ID"}};

// Shared fixture of the partner tests. Run and Count carry the SQL, AddPartner makes the starting
// rows, and FillReferences with RefsTo sets up and measures what a merge has to move. A test that
// fills references must do so before it reads counts or builds the expected list.
class PartnerDbTest : public registerstest::RegistersDbTest
{
protected:
  // The base set-up has to run first. CURRENT_CEG_ID then gets the same FirmID that the inserted
  // rows carry as CEG_ID, so code that filters by the current firm finds them.
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    SetShellCommonParam(QStringLiteral("CURRENT_CEG_ID"), Variant(FirmID));
  }

  // Values bind by generated name: the value at index i belongs to :Pi. One value may therefore
  // serve several places in the text, as in "values (1, :P0, :P0)" with a single-element list.
  int Run(const QString &ASQL, const QList<Variant> &AValues = {})
  {
    QStringList names;
    for (int i = 0; i < AValues.size(); ++i)
      names << QStringLiteral("P%1").arg(i);
    return Controller->ExecSQL(ASQL, names, AValues);
  }
  // Reads the first column of the first row as an integer, so besides count(*) it also fetches a
  // new generator key or a single column such as TOROLT. The statement has to return a row; an
  // aggregate without grouping does so even when nothing matches.
  int Count(const QString &ASQL, const QList<Variant> &AValues = {})
  {
    QStringList names;
    for (int i = 0; i < AValues.size(); ++i)
      names << QStringLiteral("P%1").arg(i);
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL, names, AValues);
    ds->First();
    return ds->Fields(0).Value().AsInteger();
  }
  // A partner with its central address; returns its key.
  int AddPartner(const char *AName, const char *ARemark = nullptr)
  {
    // The key is drawn before the insert because both the partner row and its address need it.
    // RDB$DATABASE holds a single row, so the generator steps exactly once.
    const int id = Count(QStringLiteral("select gen_id(GEN_PARTNER_ID, 1) from RDB$DATABASE"));
    // Without a remark, MEGJEGYZES is stored as NULL rather than as an empty text.
    Run(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, MEGJEGYZES) values (:P0, :P1, :P2, :P3)"),
        {Variant(id), Variant(FirmID), Variant(QString::fromUtf8(AName)),
         ARemark ? Variant(QString::fromUtf8(ARemark)) : Variant::Null()});
    // CIMTIPUS_ID 4 marks the central address, and later checks count on it: the invoice insert
    // looks the address up by this type, and a merge has to leave the remaining partner with just
    // one.
    Run(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA) "
                       "values (gen_id(GEN_PCIM_ID, 1), 4, :P0, 14, '1055', 'Budapest', 'Kossuth')"),
        {Variant(id)});
    return id;
  }
  // Tables of later subsystems, made here in their smallest form when the schema lacks them.
  std::map<QString, bool> FOwnTables;
  // Creates the table only when the system catalogue does not list it. AName must be in upper
  // case, since Firebird stores unquoted names that way and the comparison with RDB$RELATION_NAME
  // is exact.
  void EnsureTable(const char *AName, const char *AColumns)
  {
    const QString name = QString::fromLatin1(AName);
    if (Count(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :P0"), {Variant(name)}) == 0) {
      Controller->ExecSQL(QStringLiteral("create table %1 (%2)").arg(name, QString::fromLatin1(AColumns)));
      // Remembered so that Own can tell the reduced form from the schema's own table, which has
      // other columns and needs other inserts.
      FOwnTables[name] = true;
    }
  }
  // True only for a table that EnsureTable created in this test. A table found in the schema gives
  // false, and so does one EnsureTable was never asked about.
  bool Own(const char *AName) const { return FOwnTables.count(QString::fromLatin1(AName)) > 0; }

  // Sums per column, not per row: an asset naming the partner both as SZALLITO_ID and as
  // KIVITELEZO_ID adds 2 here, while the merge reports it as one row.
  int RefsTo(int APartnerID)
  {
    int total = 0;
    for (const auto &[t, c] : kReferences) {
      // Looking for the column covers a missing table as well as a missing column. Without this
      // test the count below would fail on a schema that lacks either.
      if (Count(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :P0 and "
                               "RDB$FIELD_NAME = :P1"),
                {Variant(QString::fromLatin1(t)), Variant(QString::fromLatin1(c))}) == 0)
        continue;
      total += Count(QStringLiteral("select count(*) from %1 where %2 = :P0").arg(QString::fromLatin1(t), QString::fromLatin1(c)),
                     {Variant(APartnerID)});
    }
    return total;
  }

  // Rows of the ceasing partner in every referencing table; AConflicts adds a product
  // link, a discount, an affiliation and a special-price item that the remaining partner
  // already has.
  void FillReferences(int AOld, int ANew, bool AConflicts)
  {
    // These calls come before any Own test, because Own answers from what they record.
    // EGYEDIARTETELEK is absent from kReferences: it reaches the partner only through EGYEDIAR_ID,
    // so RefsTo does not count its rows.
    EnsureTable("BEFESZK_BERUHAZAS", "ID integer, SZALLITO_ID integer");
    EnsureTable("BEFESZK_ESZKOZ", "ID integer, SZALLITO_ID integer, KIVITELEZO_ID integer");
    EnsureTable("KONYVELESTETELCSOPORTOK", "ID integer, PARTNER_ID integer");
    EnsureTable("PUBIZONYLATOK", "ID integer, PARTNER_ID integer");
    EnsureTable("SZALLITOLEVELEK", "ID integer, PARTNER_ID integer");
    EnsureTable("EGYEDIARTETELEK", "ID integer, EGYEDIAR_ID integer, TERMEK_ID integer, MINDARABSZAM numeric(18,6)");
    const Variant o(AOld), n(ANew), f(FirmID);
    // The four reduced tables share the layout "ID, partner", which is why one insert without
    // column names fits them. It would not fit the schema's own versions, hence the Own test.
    for (const char *t : {"BEFESZK_BERUHAZAS", "KONYVELESTETELCSOPORTOK", "PUBIZONYLATOK", "SZALLITOLEVELEK"})
      if (Own(t))
        Run(QStringLiteral("insert into %1 values (1, :P0)").arg(QString::fromLatin1(t)), {o});
    // One asset row fills both partner columns, the case in which a merge could count or move the
    // same row twice.
    if (Own("BEFESZK_ESZKOZ"))
      Run(QStringLiteral("insert into BEFESZK_ESZKOZ values (1, :P0, :P0)"), {o});
    else { // the fixed-asset schema's own tables: an asset and an investment of the partner
      // The asset below names group 1, so the group is inserted before it.
      Run(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values (1, :P0, 1, 'Gépek')"),
          {f});
      Run(QStringLiteral("insert into BEFESZK_ESZKOZ (ID, CEG_ID, BEFESZK_CSOPORT_ID, TIPUS, MEGNEVEZES_HU, MENNYISEG, "
                         "MEEGYSEG_ID, BESZERZES_DATUMA, BESZERZES_ERTEK, BESZERZES_PENZNEM_ID, BESZERZES_ARFOLYAM, "
                         "BASE_PENZNEM_ID, LELTARI_SZAM_PREFIX, LELTARI_SZAM_POSTFIX, SZALLITO_ID, KIVITELEZO_ID) "
                         "values (1, :P0, 1, 1, 'Gép', 1, 1, current_date, 1, 1, 1, 1, 'EG', 1, :P1, :P1)"),
          {f, o});
    }
    // This form of the investment names asset 1, so it must follow the asset insert in whichever
    // branch made that row.
    if (!Own("BEFESZK_BERUHAZAS"))
      Run(QStringLiteral("insert into BEFESZK_BERUHAZAS (ID, BEFESZK_ESZKOZ_ID, MEGNEVEZES, DATUM, ERTEK, PENZNEM_ID, "
                         "ARFOLYAM, SZALLITO_ID) values (1, 1, 'Beruházás', current_date, 1, 1, 1, :P0)"),
          {o});
    if (!Own("PUBIZONYLATOK")) // the interest letters' own table
      Run(QStringLiteral("insert into PUBIZONYLATOK (PUBIZONYLAT_ID, CEG_ID, EV, BIZONYLATTIPUS_ID, DATUM, PARTNER_ID) "
                         "values (1, :P0, extract(year from current_date), 10, current_date, :P1)"),
          {f, o});
    // The site is borrowed from TELEPHELYEK, with "first 1" keeping it to one note. An insert from
    // a select adds nothing when the source is empty, so at least one site has to exist already.
    if (!Own("SZALLITOLEVELEK")) // the stock documents' own table: a delivery note of the partner
      Run(QStringLiteral("insert into SZALLITOLEVELEK (SZALLITOLEVEL_ID, CEG_ID, EV, IRANY, BIZONYLATTIPUS_ID, "
                         "TELEPHELY_ID, PARTNER_ID, SZ_KELTE, USER_ID) select first 1 1, :P0, extract(year from "
                         "current_date), -1, 4, TELEPHELY_ID, :P1, current_date, 1 from TELEPHELYEK"),
          {f, o});
    // Three rows build on one another: journal, entry, item group. Journal 9001 keeps clear of the
    // cash journal inserted later under key 1, and it names no partner, so it does not raise the
    // NAPLOK count of the ceasing partner.
    if (!Own("KONYVELESTETELCSOPORTOK")) {
      // The ledger's own table: an entry in an existing journal with one item group of the partner.
      Run(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                         "select first 1 9001, :P0, UZLETIEV_ID, 0, 'Vegyes napló' from UZLETIEVEK where CEG_ID = :P0"), {f});
      // Firm and business year are copied from journal 9001, so the entry cannot disagree with the
      // journal it belongs to.
      Run(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, NAPLO_ID, UTOLSOMODUSER_ID, "
                         "UTOLSOMODTIME) select first 1 gen_id(GEN_KONYVELES_ID, 1), N.CEG_ID, N.UZLETIEV_ID, N.NAPLO_ID, 1, "
                         "current_timestamp from NAPLOK N where N.NAPLO_ID = 9001"));
      // The entry's key came from a generator and was not kept, so it is found again as the
      // highest KONYVELES_ID. That holds only while the entry just inserted has the highest key.
      Run(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, "
                         "FSZJELLEG, PARTNER_ID, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, "
                         "KEREKITES_BASE, KEREKITES_KONYVEL) select first 1 gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1), "
                         "(select max(KONYVELES_ID) from KONYVELESEK), T.TELEPHELY_ID, 1, :P0, "
                         "current_date, 1, 1, 0, 0, 0 from TELEPHELYEK T"), {o});
    }

    // A second address of another type. With the one from AddPartner the ceasing partner has two,
    // and after a merge both are expected as type 5 under the remaining partner.
    Run(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, IRSZAM, HELYSEG, UTCA) "
                       "values (gen_id(GEN_PCIM_ID, 1), 6, :P0, '6720', 'Szeged', 'Tisza')"), {o});
    // Both partners get an account flagged D_EFAULT = 1. A merge that merely changed PARTNER_ID
    // would leave the remaining partner with two defaults.
    Run(QStringLiteral("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, D_EFAULT) "
                       "values (gen_id(GEN_PBANKSZAMLA_ID, 1), :P0, '11111111-22222222', 1)"), {o});
    Run(QStringLiteral("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, D_EFAULT) "
                       "values (gen_id(GEN_PBANKSZAMLA_ID, 1), :P0, '33333333-44444444', 1)"), {n});
    Run(QStringLiteral("insert into PARTNER_BANKIMPAZON (BANKIMPAZON_ID, CEG_ID, PARTNER_ID, BANKIMPAZON) "
                       "values (gen_id(GEN_BANKIMPAZON_ID, 1), :P0, :P1, 'ALFA')"), {f, o});
    Run(QStringLiteral("insert into PKAPCSOLATTARTOK (PKAPCSOLATTARTO_ID, PARTNER_ID, NEV) "
                       "values (gen_id(GEN_PKAPCSOLATTARTO_ID, 1), :P0, 'Kiss Anna')"), {o});
    Run(QStringLiteral("insert into KAPCSOLT_VALLALKOZASOK (CEG_ID, PARTNER_ID) values (:P0, :P1)"), {f, o});
    Run(QStringLiteral("insert into KEDVEZMENYEK (KEDVEZMENY_ID, MEGNEVEZES) values (1, 'Törzsvevő')"));
    Run(QStringLiteral("insert into KEDVEZMENYEK (KEDVEZMENY_ID, MEGNEVEZES) values (2, 'Nagyker')"));
    Run(QStringLiteral("insert into P_KEDVEZMENYEK (PARTNER_ID, KEDVEZMENY_ID) values (:P0, 1)"), {o});
    // The products must exist before the links and price items that name them. Product 1 is the
    // one the conflict rows below reuse.
    Run(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, MODOSITOTTA_ID) "
                       "values (1, :P0, 'Csavar', 'CS1', 1)"), {f});
    Run(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, MODOSITOTTA_ID) "
                       "values (2, :P0, 'Anya', 'A1', 1)"), {f});
    Run(QStringLiteral("insert into P_TERMEKEK (P_TERMEK_ID, CEG_ID, PARTNER_ID, TERMEK_ID, MEGNEVEZES) "
                       "values (gen_id(GEN_P_TERMEK_ID, 1), :P0, :P1, 1, 'csavar')"), {f, o});
    // Special prices: a group-0 list on both sides, a group-1 list only on the ceasing
    // side, a group-3 list (moves only when asked).
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID) "
                       "values (101, :P0, 0, 'Régi egyedi', :P1)"), {f, o});
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID) "
                       "values (102, :P0, 1, 'Régi akció', :P1)"), {f, o});
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID) "
                       "values (103, :P0, 3, 'Mennyiségi', :P1)"), {f, o});
    Run(QStringLiteral("insert into EGYEDIARAK (EGYEDIAR_ID, CEG_ID, EGYEDIARCSOPORT_ID, MEGNEVEZES, PARTNER_ID) "
                       "values (201, :P0, 0, 'Új egyedi', :P1)"), {f, n});
    // The positional inserts fit only the reduced item table. Item 1 puts product 1 in list 101
    // and item 2 puts product 2 in list 102, both lists of the ceasing partner.
    if (Own("EGYEDIARTETELEK")) {
      Run(QStringLiteral("insert into EGYEDIARTETELEK values (1, 101, 1, 1)"));
      Run(QStringLiteral("insert into EGYEDIARTETELEK values (2, 102, 2, 5)"));
    }
    // Documents and ledger rows.
    Run(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, PARTNER_ID) "
                       "select 1, :P0, UZLETIEV_ID, 6, 'Pénztár', :P1 from UZLETIEVEK where CEG_ID = :P0"), {f, o});
    // Names journal 1, so it follows that insert. Both take one row per business year of the firm
    // under the fixed key 1, which suits a firm with a single UZLETIEVEK row.
    Run(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                       "NAPLO_ID, UZLETIEV_ID, FSZJELLEG, PARTNER_ID) "
                       "select 1, :P0, 'Bevétel', 6, 1, UZLETIEV_ID, 3, :P1 from UZLETIEVEK where CEG_ID = :P0"), {f, o});
    // The cash voucher below refers to this cash desk by key 1, so the desk comes first.
    Run(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES, PENZTAR_NYITASA) "
                       "select 1, :P0, TELEPHELY_ID, 'Házipénztár', current_date from TELEPHELYEK where CEG_ID = :P0"), {f});
    // The join of sites and business years has no condition between them: one site and one year
    // give one voucher, while two sites would give two rows with the same key 1.
    Run(QStringLiteral("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, "
                       "PENZTAR_ID, IRANY, KELTE, KIALLITO_ID, BASEPENZNEM_ID, T_MEGNEVEZES, T_PARTNER_ID) "
                       "select 1, :P0, T.TELEPHELY_ID, U.UZLETIEV_ID, 1, 1, current_date, 1, 1, 'Alfa', :P1 "
                       "from TELEPHELYEK T, UZLETIEVEK U where T.CEG_ID = :P0 and U.CEG_ID = :P0"), {f, o});
    // The invoice points at the newest stored versions of the partner and its address as well as
    // at the rows themselves. It therefore needs the version rows that exist once AddPartner has
    // run. Selecting the address by type 4 keeps the second address from producing another
    // invoice.
    Run(QStringLiteral("insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLATIPUS_ID, PENZNEM_ID, PARTNER_ID, "
                       "PARTNERVALTOZAT_ID, PCIM_ID, PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, "
                       "FORMATUM_ID, NYELV1_ID, TELEPHELY_ID) "
                       "select 1, :P0, extract(year from current_date), 1, 1, :P1, "
                       "(select max(PARTNERVALTOZAT_ID) from PARTNERVALTOZATOK where PARTNER_ID = :P1), C.PCIM_ID, "
                       "(select max(PCIMVALTOZAT_ID) from PCIMVALTOZATOK where PCIM_ID = C.PCIM_ID), 1, "
                       "current_date, current_date, current_date, (select min(FORMATUM_ID) from FORMATUMOK), "
                       "(select min(NYELV_ID) from NYELVEK), T.TELEPHELY_ID "
                       "from PCIMEK C, TELEPHELYEK T where C.PARTNER_ID = :P1 and C.CIMTIPUS_ID = 4 and T.CEG_ID = :P0"),
        {f, o});
    // Settles invoice 1, so it has to follow the invoice insert. It names the partner directly
    // too, which makes it a reference of its own.
    Run(QStringLiteral("insert into KIEGYENLITESEK (KIEGYENLITES_ID, SZAMLA_ID, DATUM, OSSZEG, PENZNEM_ID, CEG_ID, "
                       "IRANY, PARTNER_ID) values (1, 1, current_date, 100, 1, :P0, 1, :P1)"), {f, o});
    // Each row repeats something the ceasing partner already has: product 1, discount 1 and the
    // affiliation with the same firm. The product link carries a different name on purpose, so
    // that the clash lies in the product and not in the text.
    if (AConflicts) {
      Run(QStringLiteral("insert into P_TERMEKEK (P_TERMEK_ID, CEG_ID, PARTNER_ID, TERMEK_ID, MEGNEVEZES) "
                         "values (gen_id(GEN_P_TERMEK_ID, 1), :P0, :P1, 1, 'CSAVAR M6')"), {f, n});
      Run(QStringLiteral("insert into P_KEDVEZMENYEK (PARTNER_ID, KEDVEZMENY_ID) values (:P0, 1)"), {n});
      Run(QStringLiteral("insert into KAPCSOLT_VALLALKOZASOK (CEG_ID, PARTNER_ID) values (:P0, :P1)"), {f, n});
      // Item 3 in list 201 equals item 1 in list 101: product 1 with the value 1. Moving item 1
      // would double it.
      if (Own("EGYEDIARTETELEK"))
        Run(QStringLiteral("insert into EGYEDIARTETELEK values (3, 201, 1, 1)"));
    }
  }

  // Stands for a user ticking every offered row. The vector is taken by value, so the caller's
  // list keeps its original flags.
  std::vector<TPartnerHivatkozas> SelectAll(std::vector<TPartnerHivatkozas> ARows)
  {
    for (TPartnerHivatkozas &r : ARows)
      r.Selected = true;
    return ARows;
  }
};

} // namespace

// The plain case: nothing collides except the central address, the default account and the group 0
// price list, and every offered kind is chosen. The ceasing partner must end with no reference and
// no row of its own.
TEST_F(PartnerDbTest, MergeMovesEveryReferenceAndDeletesTheCeasingPartner)
{
  const int oldID = AddPartner("Alfa Kft", "régi megjegyzés");
  const int newID = AddPartner("ALFA Kft.", "saját");
  FillReferences(oldID, newID, false);
  // Measured before the merge so that the zero expected afterwards means something. The fixture
  // gives 23: one for each of 16 tables, two for the asset's two columns, two addresses and three
  // price lists.
  const int before = RefsTo(oldID);
  ASSERT_GT(before, 20);

  // The merge works in the data module's transaction, so the module is declared first. Locals are
  // destroyed in reverse order, and the transaction thus outlives the merge object.
  Tdm_PARTNER dm(Controller.get(), nullptr);
  TPartnerEgyesites merge(Controller.get(), dm.tr_PARTNER());
  const std::vector<TPartnerHivatkozas> refs = merge.Hivatkozasok(oldID);
  std::map<QString, TPartnerHivatkozas> byID;
  for (const TPartnerHivatkozas &r : refs)
    byID[r.ID] = r;
  // Every kind of the fixture is offered, required ones first and preselected.
  EXPECT_EQ(byID.size(), 19u);
  // The type 4 address from AddPartner and the type 6 one from FillReferences. The next count, 3,
  // stands for price lists 101, 102 and 103.
  EXPECT_EQ(byID[QStringLiteral("P_PCIMEK")].Darab, 2);
  EXPECT_EQ(byID[QStringLiteral("P_EGYEDIARAK")].Darab, 3);
  if (Own("BEFESZK_ESZKOZ")) {
    EXPECT_EQ(byID[QStringLiteral("P_BEFESZK_ESZKOZ")].Darab, 1); // counted once for both columns
  }
  // Contacts are optional and start unticked, while invoices start ticked. The second test relies
  // on this difference when it passes the list on unchanged.
  EXPECT_FALSE(byID[QStringLiteral("P_PKAPCSOLATTARTOK")].Selected);
  EXPECT_TRUE(byID[QStringLiteral("P_SZAMLAK")].Selected);
  // Only the two ends of the list are compared: a required kind at the front and an optional one
  // at the back.
  EXPECT_TRUE(refs.front().Required);
  EXPECT_FALSE(refs.back().Required);

  // True means that the ceasing partner's row was really deleted. When something still refers to
  // it, the result is false and the row is only flagged.
  EXPECT_TRUE(merge.Execute(oldID, newID, SelectAll(refs)));
  EXPECT_EQ(RefsTo(oldID), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PARTNEREK where PARTNER_ID = :P0"), {Variant(oldID)}), 0);
  // The remaining partner keeps its own central address and default account.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PCIMEK where PARTNER_ID = :P0 and CIMTIPUS_ID = 4"), {Variant(newID)}), 1);
  // Three addresses exist by now. The remaining partner's own one keeps type 4, and the two taken
  // over, formerly types 4 and 6, have both become type 5.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PCIMEK where PARTNER_ID = :P0 and CIMTIPUS_ID = 5"), {Variant(newID)}), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PBANKSZAMLAK where PARTNER_ID = :P0 and D_EFAULT = 1"), {Variant(newID)}), 1);
  // Both accounts survive, so the single default counted above comes from clearing a flag and not
  // from dropping an account.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PBANKSZAMLAK where PARTNER_ID = :P0"), {Variant(newID)}), 2);
  // One list per partner for groups 0 and 1; group 3 moved as asked.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from EGYEDIARAK where PARTNER_ID = :P0 and EGYEDIARCSOPORT_ID = 0"), {Variant(newID)}), 1);
  // The remaining partner had no group 1 list, so this one stems from list 102. In group 0 the
  // opposite holds: it had list 201, and list 101 must not stand beside it.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from EGYEDIARAK where PARTNER_ID = :P0 and EGYEDIARCSOPORT_ID = 1"), {Variant(newID)}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from EGYEDIARAK where PARTNER_ID = :P0 and EGYEDIARCSOPORT_ID = 3"), {Variant(newID)}), 1);
  if (Own("EGYEDIARTETELEK")) {
    // Items are counted through their lists: item 1 came from list 101 and item 2 from list 102.
    // Both must now hang on lists of the remaining partner, even though list 101 itself is not
    // kept beside list 201.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from EGYEDIARTETELEK T join EGYEDIARAK E on E.EGYEDIAR_ID = T.EGYEDIAR_ID "
                                   "where E.PARTNER_ID = :P0"), {Variant(newID)}), 2);
  }
  // Count returns integers only, so the text column is read through a data set.
  const zef::TzefDataSetPtr remark = Controller->ExecSQLResult(
      QStringLiteral("select MEGJEGYZES from PARTNEREK where PARTNER_ID = :P0"), {QStringLiteral("P0")}, {Variant(newID)});
  remark->First();
  // The remaining partner's remark comes first, then a line of 33 dashes, then the ceasing
  // partner's remark, with CR LF between them.
  EXPECT_EQ(remark->Fields(0).Value().AsString(),
            QStringLiteral("saját\r\n") + QString(33, u'-') + QString::fromUtf8("\r\nrégi megjegyzés"));
}

// Two merges of the same pair. The first takes the list as offered, the second takes everything
// that is left; between them they show what stays behind, and why the ceasing partner then
// survives.
TEST_F(PartnerDbTest, MergeKeepsDuplicatesOutAndKeepsAPartnerStillReferred)
{
  const int oldID = AddPartner("Béta Bt");
  const int newID = AddPartner("Béta Bt.");
  FillReferences(oldID, newID, true);
  Tdm_PARTNER dm(Controller.get(), nullptr);
  TPartnerEgyesites merge(Controller.get(), dm.tr_PARTNER());
  // Optional rows left unchosen stay with the ceasing partner, which is then only marked deleted.
  std::vector<TPartnerHivatkozas> refs = merge.Hivatkozasok(oldID);
  // The list goes in with its preset ticks, so the contact is not moved. That one remaining
  // reference is enough to rule out deletion.
  EXPECT_FALSE(merge.Execute(oldID, newID, refs));
  // Reads the TOROLT flag itself rather than a number of rows: 1 means marked as deleted.
  EXPECT_EQ(Count(QStringLiteral("select TOROLT from PARTNEREK where PARTNER_ID = :P0"), {Variant(oldID)}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PKAPCSOLATTARTOK where PARTNER_ID = :P0"), {Variant(oldID)}), 1);
  // Invoices are ticked beforehand, so they move although the partner as a whole could not be
  // deleted.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from SZAMLAK where PARTNER_ID = :P0"), {Variant(newID)}), 1);
  // The product link the remaining partner had wins; no pair is doubled.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from P_TERMEKEK where PARTNER_ID = :P0"), {Variant(newID)}), 1);
  // The ceasing partner's link to product 1 is gone as well. Two links to the same product became
  // one, and none was left behind to hold the old partner.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from P_TERMEKEK where PARTNER_ID = :P0"), {Variant(oldID)}), 0);

  // The rest moves on a second merge with everything chosen; a duplicate special-price
  // item stays in the ceasing partner's list, which then keeps the partner.
  refs = SelectAll(merge.Hivatkozasok(oldID));
  // The list was read again because the first merge has already moved part of the rows. The result
  // is kept and checked further down, since it depends on which form the price item table has.
  const bool deleted = merge.Execute(oldID, newID, refs);
  // Both partners had discount 1 and the same affiliation, so one row of each is right; two would
  // mean that the pair was doubled.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from P_KEDVEZMENYEK where PARTNER_ID = :P0"), {Variant(newID)}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KAPCSOLT_VALLALKOZASOK where PARTNER_ID = :P0"), {Variant(newID)}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PKAPCSOLATTARTOK where PARTNER_ID = :P0"), {Variant(newID)}), 1);
  if (Own("EGYEDIARTETELEK")) {
    // Item 1 of list 101 has a twin in list 201 and is not moved. It holds list 101, and list 101
    // in turn holds the ceasing partner, which is why the merge reports false.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from EGYEDIARTETELEK where EGYEDIAR_ID = 101")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from EGYEDIARTETELEK where EGYEDIAR_ID = 201")), 1);
  }
}

// Covers bad input, the undoing of a merge that fails midway, and the smallest merge possible.
TEST_F(PartnerDbTest, MergeChecksAndRollsBackWhole)
{
  const int oldID = AddPartner("Gamma");
  const int newID = AddPartner("Gamma Zrt.");
  Tdm_PARTNER dm(Controller.get(), nullptr);
  TPartnerEgyesites merge(Controller.get(), dm.tr_PARTNER());
  // A key of 0 counts as not given, and a partner cannot be merged into itself. The selection is
  // empty in these calls, so the message can only come from the check of the keys.
  const struct
  {
    int Old, New;
    const char *Message;
  } checks[] = {{0, newID, "Megszünő partner megadása kötelező"},
                {oldID, 0, "Egyesített partner megadása kötelező"},
                {oldID, oldID, "A megszünő és az egyesített partner nem egyezhet meg"}};
  for (const auto &c : checks) {
    try {
      merge.Execute(c.Old, c.New, {});
      // Reached only when Execute did not throw. ADD_FAILURE notes it and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << c.Message;
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
  // Offered rows of which none is chosen.
  TPartnerHivatkozas optional{QStringLiteral("P_PKAPCSOLATTARTOK"), QStringLiteral("kapcsolattartók"), 1, false, false};
  // The only offered kind is neither required nor ticked, so there would be nothing to do. An
  // empty list is a different matter: the merge of the lone partner below passes one and succeeds.
  EXPECT_THROW(TPartnerEgyesites::CheckSelection({optional}), EORVENAException);

  // A failure inside the block (the remaining partner is gone) undoes every step.
  Run(QStringLiteral("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, D_EFAULT) "
                     "values (gen_id(GEN_PBANKSZAMLA_ID, 1), :P0, '11111111-22222222', 1)"), {Variant(oldID)});
  // Key 999999 is not 0 and differs from the old key, so it passes the checks on the keys, and the
  // failure comes from the database work.
  EXPECT_THROW(merge.Execute(oldID, 999999, merge.Hivatkozasok(oldID)), EORVENAException);
  // The default flag and the central address type are values a merge changes on the rows it takes
  // over, as the first test shows. Finding both unchanged proves that the earlier steps were
  // undone too.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PBANKSZAMLAK where PARTNER_ID = :P0 and D_EFAULT = 1"), {Variant(oldID)}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PCIMEK where PARTNER_ID = :P0 and CIMTIPUS_ID = 4"), {Variant(oldID)}), 1);

  // A partner nothing else refers to merges too.
  const int lone = Count(QStringLiteral("select gen_id(GEN_PARTNER_ID, 1) from RDB$DATABASE"));
  // Inserted directly because AddPartner would also create an address, which is a reference.
  Run(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (:P0, :P1, 'Magányos')"),
      {Variant(lone), Variant(FirmID)});
  // The schema writes a version row on every partner insert, and PARTNERVALTOZATOK is one of the
  // referencing tables. Left in place, it would make the list below non-empty.
  Run(QStringLiteral("delete from PARTNERVALTOZATOK where PARTNER_ID = :P0"), {Variant(lone)});
  EXPECT_TRUE(merge.Hivatkozasok(lone).empty());
  EXPECT_TRUE(merge.Execute(lone, newID, {}));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PARTNEREK where PARTNER_ID = :P0"), {Variant(lone)}), 0);
}

// Checks what the database does by itself, without the data module: partner codes, version rows
// and the procedure that folds kinds of public space.
TEST_F(PartnerDbTest, SchemaAssignsCodesWritesVersionsAndFoldsPublicSpaceDuplicates)
{
  const int a = AddPartner("Első");
  const int b = AddPartner("Második");
  // Returned as text because the column is compared after conversion. toInt gives 0 for anything
  // that is not a number, which the lower limit of 1001 below would catch.
  const auto code = [&](int AID) {
    const zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral("select PARTNERKOD from PARTNEREK where PARTNER_ID = :P0"),
                                                             {QStringLiteral("P0")}, {Variant(AID)});
    ds->First();
    return ds->Fields(0).Value().AsString();
  };
  EXPECT_EQ(code(a).toInt() + 1, code(b).toInt());
  EXPECT_GE(code(a).toInt(), 1001);
  // A version row per change of the data documents keep, none for other columns.
  const int versions = Count(QStringLiteral("select count(*) from PARTNERVALTOZATOK where PARTNER_ID = :P0"), {Variant(a)});
  // One version comes from the partner insert. The address that AddPartner adds afterwards does
  // not create another.
  EXPECT_EQ(versions, 1);
  Run(QStringLiteral("update PARTNEREK set EMAIL = 'x@y.hu' where PARTNER_ID = :P0"), {Variant(a)});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PARTNERVALTOZATOK where PARTNER_ID = :P0"), {Variant(a)}), versions);
  // ADOSZAM belongs to the data a document has to keep, so the count goes from 1 to 2, while the
  // change of EMAIL above left it at 1.
  Run(QStringLiteral("update PARTNEREK set ADOSZAM = '12345678-2-13' where PARTNER_ID = :P0"), {Variant(a)});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PARTNERVALTOZATOK where PARTNER_ID = :P0"), {Variant(a)}), versions + 1);

  // Two more "utca" kinds (case and blanks differ) used by an address and a fiscal
  // representative fold into kind 1.
  Run(QStringLiteral("insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES) values (500, ' Utca')"));
  // Trimmed and put in upper case, ' Utca' and 'UTCA' both equal the existing kind 1, which is the
  // rule the procedure compares by.
  Run(QStringLiteral("insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES) values (501, 'UTCA')"));
  Run(QStringLiteral("update PCIMEK set KOZTERJELLEG_ID = 500 where PARTNER_ID = :P0"), {Variant(a)});
  // The second use sits in another table and column, so repointing the addresses alone would leave
  // this partner with a kind that no longer exists.
  Run(QStringLiteral("update PARTNEREK set PK_KOZTERJELLEG_ID = 501 where PARTNER_ID = :P0"), {Variant(b)});
  // The procedure is called through a select and returns one row. Its TOROLVE column gives the
  // number of kinds removed, here 500 and 501.
  const zef::TzefDataSetPtr r = Controller->ExecSQLResult(QStringLiteral("select TOROLVE from SP_NORMALIZE_KOZTERJELLEG"));
  r->First();
  EXPECT_EQ(r->Fields(0).Value().AsInteger(), 2);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KOZTERJELLEGEK where upper(trim(MEGNEVEZES)) = 'UTCA'")), 1);
  // Count reads the key itself here: the address must now point at kind 1, the kind that was kept.
  EXPECT_EQ(Count(QStringLiteral("select KOZTERJELLEG_ID from PCIMEK where PARTNER_ID = :P0"), {Variant(a)}), 1);
  EXPECT_EQ(Count(QStringLiteral("select PK_KOZTERJELLEG_ID from PARTNEREK where PARTNER_ID = :P0"), {Variant(b)}), 1);
}

// Follows one data module through its deletes, bank accounts and import identifiers. The steps
// build on one another: partner a is deleted and restored, then receives the accounts, and both
// partners return in the group delete at the end.
TEST_F(PartnerDbTest, DataModuleSoftDeleteDefaultAccountAndGroupDelete)
{
  const int a = AddPartner("Alfa");
  const int b = AddPartner("Béta");
  Tdm_PARTNER dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &p = *dm.uds_Partner();
  p.Open();
  // Relies on a database without other partners. It is an ASSERT because the following steps
  // position on these two rows.
  ASSERT_EQ(p.RecordCount(), 2);
  ASSERT_TRUE(p.Locate(QStringLiteral("PARTNER_ID"), Variant(a)));
  // The partner list shows address data in a column of its own; for this fixture it holds just the
  // street.
  EXPECT_EQ(p.FieldByName(QStringLiteral("FULL_CIM")).Value().AsString(), QStringLiteral("Kossuth"));

  // Active list: delete flags the row and it leaves the list.
  p.Delete();
  // The row is still in the table, only flagged. Committing comes before the flag is read back by
  // SQL.
  dm.Commit();
  EXPECT_EQ(p.RecordCount(), 1);
  EXPECT_EQ(Count(QStringLiteral("select TOROLT from PARTNEREK where PARTNER_ID = :P0"), {Variant(a)}), 1);
  // Deleted ones shown: delete restores a deleted row and deletes an active one; both stay.
  dm.SetTOROLT(true);
  // Switching the display of deleted partners is followed by a refresh, after which the flagged
  // partner is back in the list.
  p.Refresh();
  ASSERT_EQ(p.RecordCount(), 2);
  for (const int id : {a, b}) {
    ASSERT_TRUE(p.Locate(QStringLiteral("PARTNER_ID"), Variant(id)));
    // The flag is written, and then EAbort stops the data set from dropping the row from its list.
    // The counts below show both halves: a went from 1 to 0, b from 0 to 1, and two rows are still
    // listed.
    EXPECT_THROW(p.Delete(), zef::EAbort);
  }
  dm.Commit();
  EXPECT_EQ(p.RecordCount(), 2);
  EXPECT_EQ(Count(QStringLiteral("select TOROLT from PARTNEREK where PARTNER_ID = :P0"), {Variant(a)}), 0);
  EXPECT_EQ(Count(QStringLiteral("select TOROLT from PARTNEREK where PARTNER_ID = :P0"), {Variant(b)}), 1);

  // Bank accounts: a bare country code is no IBAN; one default per partner.
  ASSERT_TRUE(p.Locate(QStringLiteral("PARTNER_ID"), Variant(a)));
  zef::TzefFiredacQuery &bank = *dm.uds_BANKSZAMLA();
  // The detail data set may already be open through its link to the partner, so it is opened only
  // when it is not.
  if (!bank.Active())
    bank.Open();
  bank.Append();
  // "HU" alone stands for an IBAN field in which nothing but the country code was entered, and
  // must be treated as empty.
  bank.FieldByName(QStringLiteral("BANKSZAMLASZAM_IBAN")).SetValue(Variant(QStringLiteral("HU")));
  try {
    bank.Post();
    ADD_FAILURE() << "an account without numbers was posted";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("A GIRO vagy az IBAN bankszámlák közül legalább az egyiket adja meg!"));
  }
  // The refused post left the new row open, so the same row is completed and posted without
  // another Append.
  bank.FieldByName(QStringLiteral("BANKSZAMLASZAM_GIRO")).SetValue(Variant(QStringLiteral("11111111-22222222")));
  bank.Post();
  // Posting turned the bare "HU" into NULL; the display text therefore names the GIRO number only.
  EXPECT_TRUE(bank.FieldByName(QStringLiteral("BANKSZAMLASZAM_IBAN")).Value().IsNull());
  EXPECT_EQ(bank.FieldByName(QStringLiteral("BANKSZAMLASZAM")).Value().AsString(),
            QStringLiteral("GIRO: 11111111-22222222"));
  bank.Append();
  bank.FieldByName(QStringLiteral("BANKSZAMLASZAM_IBAN")).SetValue(Variant(QStringLiteral("HU12 1111 2222 3333 4444")));
  bank.Post();
  dm.SetDefault();
  ASSERT_TRUE(bank.Locate(QStringLiteral("BANKSZAMLASZAM_IBAN"), Variant(QStringLiteral("HU12 1111 2222 3333 4444"))));
  // The second call runs on a row located explicitly. Together, the two counts below require
  // exactly one default for the partner, and that it is the IBAN account.
  dm.SetDefault();
  dm.Commit();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PBANKSZAMLAK where PARTNER_ID = :P0 and D_EFAULT = 1"), {Variant(a)}), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PBANKSZAMLAK where PARTNER_ID = :P0 and D_EFAULT = 1 "
                                 "and BANKSZAMLASZAM_IBAN starting with 'HU12'"), {Variant(a)}), 1);

  // Bank-statement identifiers: one pair per firm, named with its owner when taken.
  zef::TzefFiredacQuery &imp = *dm.uds_BankImpAzon();
  imp.Append();
  // An empty identifier is refused. The row stays open, so it can be filled in and posted next.
  EXPECT_THROW(imp.Post(), EORVENAException);
  imp.FieldByName(QStringLiteral("BANKIMPAZON")).SetValue(Variant(QStringLiteral("ALFA KFT")));
  imp.Post();
  dm.Commit();
  // Moving to the other partner makes the new identifier row belong to b, in the same firm. The
  // text already used by a must then be refused.
  ASSERT_TRUE(p.Locate(QStringLiteral("PARTNER_ID"), Variant(b)));
  imp.Append();
  imp.FieldByName(QStringLiteral("BANKIMPAZON")).SetValue(Variant(QStringLiteral("ALFA KFT")));
  try {
    imp.Post();
    ADD_FAILURE() << "a taken identifier was posted";
  } catch (const EORVENAException &e) {
    // Only the start of the message is compared: the owner's name is known here, while what
    // follows the bracket is not set by the test.
    EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Létező banki import azonosító: Alfa ("))) << e.Message().toStdString();
  }
  // Discards the refused row so that no pending insert is left on this data set for the steps that
  // follow.
  imp.Cancel();

  // Group delete: 85 keys run 40 + 40 + 5, bound as parameters.
  std::vector<int> ids{a, b};
  // Together with a and b this makes 85 keys, one number that needs both full batches and a
  // remainder.
  for (int i = 0; i < 83; ++i)
    ids.push_back(AddPartner("Tömeg"));
  // The result is the number of statements run, not of partners: 40 + 40 + 5 makes 3.
  EXPECT_EQ(dm.GroupDelete(ids), 3);
  // Partner b was already deleted and is still counted, so the group delete sets the flag and does
  // not toggle it as the single delete does in the full list.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PARTNEREK where TOROLT = 1")), 85);
  // Exactly 40 keys fill one batch, and no empty second one may follow.
  EXPECT_EQ(dm.GroupDelete(std::vector<int>(ids.begin(), ids.begin() + 40)), 1);
}

TEST_F(PartnerDbTest, NewPartnerGetsFirmDefaultsAndRoleFilterIsOneShot)
{
  AddPartner("Vevő");
  const int supplier = AddPartner("Szállító");
  Run(QStringLiteral("update PARTNEREK set PTYPE = 2 where PARTNER_ID = :P0"), {Variant(supplier)});
  // The role filter is a static value that has to be set before the module is constructed. The
  // constructor takes it over and resets it to 0, so a module created later is not filtered by
  // accident.
  Tdm_PARTNER::PartnerTipus = 2;
  Tdm_PARTNER suppliers(Controller.get(), nullptr);
  EXPECT_EQ(Tdm_PARTNER::PartnerTipus, 0);
  suppliers.uds_Partner()->Open();
  EXPECT_EQ(suppliers.uds_Partner()->RecordCount(), 1);
  // Lifts the filter for this module only. The list changes with the refresh, from the one partner
  // of type 2 to both.
  suppliers.SetAllTypes(true);
  suppliers.uds_Partner()->Refresh();
  EXPECT_EQ(suppliers.uds_Partner()->RecordCount(), 2);
  // Created after the reset, so it lists both partners without any call to SetAllTypes.
  Tdm_PARTNER all(Controller.get(), nullptr);
  all.uds_Partner()->Open();
  EXPECT_EQ(all.uds_Partner()->RecordCount(), 2);

  zef::TzefFiredacQuery &p = *all.uds_Partner();
  p.Append();
  // These values are in place straight after Append, before anything was entered.
  EXPECT_EQ(p.FieldByName(QStringLiteral("JELLEG")).Value().AsInteger(), 3);
  EXPECT_EQ(p.FieldByName(QStringLiteral("CEG_ID")).Value().AsInteger(), FirmID);
  p.FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Új partner")));
  // Type 0 is refused on assignment, not only on posting, and the default from the firm's settings
  // stays in the field, as the next line checks.
  EXPECT_THROW(p.FieldByName(QStringLiteral("PTYPE")).SetValue(Variant(0)), EORVENAException);
  EXPECT_EQ(p.FieldByName(QStringLiteral("PTYPE")).Value().AsInteger(), TFirmConfig::Instance().NewCustomerType);
  zef::TzefFiredacQuery &cim = *all.uds_KZPCIM();
  // Inserting the central address posts the partner first, so that its key exists.
  cim.Append();
  // The name was set before the address was appended; without it the partner could not be posted
  // at this point.
  EXPECT_NE(p.State(), zef::TDataSetState::dsInsert);
  EXPECT_EQ(cim.FieldByName(QStringLiteral("CIMTIPUS_ID")).Value().AsInteger(), 4);
  cim.FieldByName(QStringLiteral("IRSZAM")).SetValue(Variant(QStringLiteral("6720")));
  cim.FieldByName(QStringLiteral("HELYSEG")).SetValue(Variant(QStringLiteral("Szeged")));
  cim.FieldByName(QStringLiteral("UTCA")).SetValue(Variant(QStringLiteral("Tisza")));
  cim.Post();
  // Ends an edit that may still be open on the partner row before the commit.
  p.CheckBrowseMode();
  all.Commit();
  // Joins the two rows through the key, so it proves that the address was saved under the new
  // partner. PARTNERKOD was never set here and must have been assigned on insert.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from PARTNEREK P join PCIMEK C on C.PARTNER_ID = P.PARTNER_ID "
                                 "and C.CIMTIPUS_ID = 4 where P.NEV = 'Új partner' and P.PARTNERKOD is not null")), 1);
}

// The other order from the test above: the address is started while the partner still has no name,
// so both rows are open inserts at once.
TEST_F(PartnerDbTest, NewPartnerWithItsCentralAddressBeforeItIsPosted)
{
  Tdm_PARTNER dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &p = *dm.uds_Partner();
  p.Open();
  p.Append();
  dm.InsertCentralAddress(); // an unnamed partner cannot be posted yet, and is not
  EXPECT_EQ(p.State(), zef::TDataSetState::dsInsert);
  zef::TzefFiredacQuery &cim = *dm.uds_KZPCIM();
  ASSERT_EQ(cim.State(), zef::TDataSetState::dsInsert);
  // The new partner has its key from Append on, so the address can take it over before the partner
  // is in the table.
  EXPECT_EQ(cim.FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger(),
            p.FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger());
  p.FieldByName(QStringLiteral("NEV")).SetValue(Variant(QStringLiteral("Delta Kft.")));
  cim.FieldByName(QStringLiteral("IRSZAM")).SetValue(Variant(QStringLiteral("9021")));
  cim.FieldByName(QStringLiteral("HELYSEG")).SetValue(Variant(QStringLiteral("Győr")));
  cim.FieldByName(QStringLiteral("UTCA")).SetValue(Variant(QStringLiteral("Baross")));
  // The partner is posted before the address, so the row that the address refers to exists first.
  p.Post();
  cim.Post();
  dm.Commit();
  // HELYSEG in the partner list comes from the address, which was posted after the partner; the
  // list must be read again to show it.
  p.Refresh();
  EXPECT_TRUE(p.Locate(QStringLiteral("NEV"), Variant(QStringLiteral("Delta Kft."))));
  EXPECT_EQ(p.FieldByName(QStringLiteral("HELYSEG")).Value().AsString(), QString::fromUtf8("Győr"));
}

// The central address follows the partner lazily: never stale when asked for, and caught
// up by itself once the event loop is idle.
TEST_F(PartnerDbTest, TheCentralAddressCatchesUpWithTheCurrentPartner)
{
  std::map<int, QString> places;
  for (const char *place : {"Pécs", "Eger", "Vác"}) {
    const int id = AddPartner(place);
    // Gives each partner a place of its own in place of the common 'Budapest', so a stale address
    // can be told from the right one. The order of :P1 and :P0 in the text does not matter, as
    // binding goes by name.
    Run(QStringLiteral("update PCIMEK set HELYSEG = :P1 where PARTNER_ID = :P0"), {Variant(id), Variant(QString::fromUtf8(place))});
    places[id] = QString::fromUtf8(place);
  }
  Tdm_PARTNER dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &p = *dm.uds_Partner();
  p.Open();
  // Taken once from the data source, the way a bound control would hold it. Reading through this
  // pointer does not go through uds_KZPCIM(), so the loop below sees only what the event loop
  // brought up to date.
  zef::TzefDataSet *held = dm.ds_KZPCIM->DataSet();
  const auto shown = [&] {
    return held->IsEmpty() ? QString() : held->FieldByName(QStringLiteral("HELYSEG")).Value().AsString();
  };
  for (const auto &[id, place] : places) {
    SCOPED_TRACE(place.toStdString());
    ASSERT_TRUE(p.Locate(QStringLiteral("PARTNER_ID"), Variant(id)));
    // Up to five seconds per partner, in slices of at most 50 ms. The wait ends as soon as the
    // right place shows; running out of time is reported by the comparison after it.
    QDeadlineTimer deadline(5000);
    while (shown() != place && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(shown(), place);
  }
  // Walking the whole list, then reading the address at once.
  for (p.First(); !p.Eof(); p.Next()) {
  }
  p.Last();
  const int last = p.FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger();
  // No events are processed between Last and this call, so the accessor itself has to bring the
  // address up to the current partner.
  zef::TzefFiredacQuery &cim = *dm.uds_KZPCIM();
  ASSERT_FALSE(cim.IsEmpty());
  EXPECT_EQ(cim.FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger(), last);
}

// Looks up a place by code and a code by place, with none, one or several matches, and checks
// which pairs are reported as missing.
TEST_F(PartnerDbTest, PostalCodeAndPlaceFillEachOther)
{
  Run(QString::fromUtf8("insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('2635', 'Vámosmikola')"));
  Run(QString::fromUtf8("insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('7000', 'Alfalu')"));
  Run(QString::fromUtf8("insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('7000', 'Béta')"));
  Run(QString::fromUtf8("insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('7000', 'Gamma')"));
  int picks = 0;
  QStringList offered;
  // Acts as a user who cancels: it returns an empty text, but notes how often it was asked and
  // with which rows.
  const Tdm_IRSZAM::TPicker cancel = [&](const QStringList &ARows) { ++picks; offered = ARows; return QString(); };
  // Budapest needs no row and no lookup.
  EXPECT_EQ(Tdm_IRSZAM::HelysegFor(QStringLiteral("1055"), cancel), QStringLiteral("Budapest"));
  EXPECT_FALSE(Tdm_IRSZAM::PairMissing(QStringLiteral("1055"), QStringLiteral("Budapest")));
  EXPECT_EQ(Tdm_IRSZAM::HelysegFor(QStringLiteral("2635"), cancel), QString::fromUtf8("Vámosmikola"));
  // Neither the Budapest code nor the code with a single place may have asked the picker.
  EXPECT_EQ(picks, 0);
  // Three places: the picker is asked; Cancel gives nothing.
  EXPECT_TRUE(Tdm_IRSZAM::HelysegFor(QStringLiteral("7000"), cancel).isEmpty());
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Alfalu"), QString::fromUtf8("Béta"), QStringLiteral("Gamma")}));
  // Béta has one code only. Had the picker been asked, its empty answer would have made this
  // comparison fail.
  EXPECT_EQ(Tdm_IRSZAM::IrszamFor(QString::fromUtf8("Béta"), cancel), QStringLiteral("7000"));
  // An unknown code gives an empty place, with no exception.
  EXPECT_TRUE(Tdm_IRSZAM::HelysegFor(QStringLiteral("9999"), cancel).isEmpty());
  // An unknown pair is offered and, once inserted, no longer.
  EXPECT_TRUE(Tdm_IRSZAM::PairMissing(QStringLiteral("7000"), QStringLiteral("Delta")));
  // A blank place makes no pair, so nothing is offered for insertion although no such row exists.
  EXPECT_FALSE(Tdm_IRSZAM::PairMissing(QStringLiteral("7000"), QStringLiteral("  ")));
  Tdm_IRSZAM::InsertPair(QStringLiteral("7000"), QStringLiteral("Delta"));
  EXPECT_FALSE(Tdm_IRSZAM::PairMissing(QStringLiteral("7000"), QStringLiteral("Delta")));
}

// "Ismétlődések kiszűrése" from the register: refused with the users' list while others are
// connected, nothing done when the user says no, and otherwise the types folded, the
// addresses repointed, the list read again and the address registers told in order.
TEST_F(PartnerDbTest, PublicSpaceDuplicatesAreRemovedOnlyWhenAloneAndAgreed)
{
  const int a = AddPartner("Alfa");
  Run(QStringLiteral("insert into KOZTERJELLEGEK (KOZTERJELLEG_ID, MEGNEVEZES) values (600, 'utca ')"));
  Run(QStringLiteral("update PCIMEK set KOZTERJELLEG_ID = 600 where PARTNER_ID = :P0"), {Variant(a)});
  // The three hooks are static and shared by the whole program. They are saved here and put back
  // at the end, because the replacements capture locals of this test. The body uses EXPECT and not
  // ASSERT, which would return before the restoring lines.
  const auto oldUsers = Tdm_KOZTERJELLEGEK::ConnectedUsers();
  const auto oldMessage = TRegisterUi::Message();
  const auto oldAsk = TRegisterUi::Ask();
  QStringList told, asked, events;
  int others = 1;
  bool answer = false;
  // Reports the number of other users as its result and their names through the parameter.
  // Changing "others" later switches the answer without replacing the hook.
  Tdm_KOZTERJELLEGEK::ConnectedUsers() = [&](QString &ANames) {
    ANames = others ? QStringLiteral("Felhasználó (1): GEP2 (anna) > anna\r\n") : QString();
    return others;
  };
  TRegisterUi::Message() = [&](const QString &AText) { told << AText; };
  TRegisterUi::Ask() = [&](const QString &AText) {
    asked << AText;
    return answer;
  };
  Tdm_KOZTERJELLEGEK dm(Controller.get(), nullptr);
  dm.OnSendEvent = [&](const QString &AEvent) { events << AEvent; };
  dm.uds_KOZTERJELLEGEK()->Open();
  // Taken with duplicate 600 present, so that the list can be expected one row shorter after the
  // folding.
  const int before = dm.uds_KOZTERJELLEGEK()->RecordCount();
  const auto duplicates = [&] { return Count(QStringLiteral("select count(*) from KOZTERJELLEGEK where KOZTERJELLEG_ID = 600")); };

  // -1 means that nothing was done, both here and after a refusal. The check for other users comes
  // before the question, so "asked" must still be empty.
  EXPECT_EQ(dm.DeleteDuplicates(), -1);
  EXPECT_EQ(told, QStringList{QStringLiteral("A művelet nem hajtható végre, mert más felhasználók is csatlakoznak az "
                                             "adatbázishoz!\r\n\r\nFelhasználó (1): GEP2 (anna) > anna\r\n\r\n"
                                             "Léptesse ki a felhasználókat, majd próbálja újra")});
  EXPECT_TRUE(asked.isEmpty());
  others = 0;
  EXPECT_EQ(dm.DeleteDuplicates(), -1);
  EXPECT_EQ(asked, QStringList{QStringLiteral("A művelet végrehajtása előtt ajánlott adatbázis mentés.\r\n\r\n"
                                              "Ismétlődések kiszűrése?")});
  // After the answer no, kind 600 is still there and no register was notified.
  EXPECT_EQ(duplicates(), 1);
  EXPECT_TRUE(events.isEmpty());
  answer = true;
  // A real run returns the number of kinds removed, here only 600.
  EXPECT_EQ(dm.DeleteDuplicates(), 1);
  EXPECT_EQ(duplicates(), 0);
  // The address must point at the kind that was kept, which is the one with the lowest key among
  // those reading 'UTCA'.
  EXPECT_EQ(Count(QStringLiteral("select K.KOZTERJELLEG_ID from PCIMEK C join KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = "
                                 "C.KOZTERJELLEG_ID where C.PARTNER_ID = :P0 and upper(trim(K.MEGNEVEZES)) = 'UTCA'"),
                  {Variant(a)}),
            Count(QStringLiteral("select min(KOZTERJELLEG_ID) from KOZTERJELLEGEK where upper(trim(MEGNEVEZES)) = 'UTCA'")));
  // The test does not refresh the list itself, so the shorter count shows that the module read it
  // again.
  EXPECT_EQ(dm.uds_KOZTERJELLEGEK()->RecordCount(), before - 1);
  // Compared as a whole list, so a missing, additional or reordered event makes it fail.
  EXPECT_EQ(events, QStringList({QStringLiteral("KOZTERJELLEGEK"), QStringLiteral("CEGEK"), QStringLiteral("TELEPHELYEK"),
                                 QStringLiteral("CEGTAGOK"), QStringLiteral("KAPCSOLT_VALLALKOZASOK"),
                                 QStringLiteral("PKAPCSOLATTARTOK"), QStringLiteral("CIMEK")}));
  Tdm_KOZTERJELLEGEK::ConnectedUsers() = oldUsers;
  TRegisterUi::Message() = oldMessage;
  TRegisterUi::Ask() = oldAsk;
}
