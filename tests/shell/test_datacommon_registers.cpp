// The registers of the later schema scripts on a real database: their keys, generators,
// indexes and fixed rows; the partner lookups of the SQL filter combos; the petty-cash
// voucher lookups; the exchange-rate picker; and the bank-statement identifier check.
#include "common/commonwindowtest.h"
#include "datacommonfixture.h"
#include "dmmaintestfixture.h"

#include "common/common_selector.h"
#include "common/frm_basedbclientsimple.h"
#include "common/moduleconfig.h"
#include "shell/arfolyampickersettings.h"
#include "support/modaldialogs.h"
#include "zef/common/varianthelper.h"
#include "zef/database/zefdberror.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefsqlfilterdatasource.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuiproperties.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zef;
using namespace orvena::test;

namespace {

// The tests write their rows through Admin and then read them back either with plain SQL or
// through the module that Program() builds. Nothing here goes through the program's own editing
// windows, so no change event is sent unless a test sends one itself.
class DataCommon_Registers : public DataCommonTest
{
protected:
  // The statement has to name its result column V, because that is the only field asked for.
  Variant Value(const QString &ASQL) { return Admin->ExecSQLResult(ASQL, {QStringLiteral("V")}); }
  // No count(*) can give -1, so a value that is no number cannot pass for an empty table. The
  // voucher test also uses this to read a single ID.
  int Count(const QString &ASQL) { return TVariantHelper::ToInteger(Value(ASQL), -1); }
  void Exec(const QString &ASQL, const QStringList &ANames = {}, const QList<Variant> &AValues = {})
  {
    Admin->ExecSQL(ASQL, ANames, AValues);
  }
  // Takes the ID from the generator first, so that it can be returned for later rows and lookups.
  // A null AKod is stored as SQL NULL, while an empty but non-null string would be stored as text.
  // JELLEG is fixed at 3, which the name lookup is expected to show as "Belföldi cég".
  int AddPartner(int AFirmID, const QString &ANev, const QString &AKod, int ATorolt = 0)
  {
    const int id = int(Admin->GetNextGeneratorValue(QStringLiteral("GEN_PARTNER_ID")));
    Exec(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD, TOROLT, JELLEG) "
                        "values (:ID, :C, :N, :K, :T, 3)"),
         {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("K"), QStringLiteral("T")},
         {Variant(id), Variant(AFirmID), Variant(ANev), AKod.isNull() ? Variant::Null() : Variant(AKod),
          Variant(ATorolt)});
    return id;
  }
  // A second firm beside FirmID. Partners put under it show whether a lookup stays within the
  // current firm.
  int AddOtherFirm()
  {
    const int id = int(Admin->GetNextGeneratorValue(QStringLiteral("GEN_CEG_ID")));
    Exec(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) values (:ID, 'Másik Kft.', "
                        "'11111111-2-41', 2026)"),
         {QStringLiteral("ID")}, {Variant(id)});
    return id;
  }
};

// Records hold their values by position only, so the field's index comes from the source's own
// column list. If the source does not list the field, indexOf gives -1 and every row yields "?",
// which makes the comparison fail readably instead of indexing out of range.
QStringList Column(const std::vector<TzefSQLFilterCache::TRecord> &ARows, const TZefSQLFilterDataSource &ASource,
                   const QString &AField)
{
  const int i = int(ASource.SelectFieldNames().indexOf(AField));
  QStringList out;
  for (const auto &r : ARows)
    out << (i >= 0 ? r[size_t(i)].AsString() : QStringLiteral("?"));
  return out;
}

} // namespace

TEST_F(DataCommon_Registers, NewDatabaseHasTheTablesKeysGeneratorsAndFixedRows)
{
  // A null generator means that the table has none, and its metadata row must then hold NULL as
  // well. The keys are written without spaces and in key order, since they are compared as one
  // string.
  struct Table { const char *name, *generator, *keys; };
  // Four tables go without a generator: the three link tables keyed by a pair of IDs, and
  // KAMATMODOK, whose IDs 0 to 3 are fixed rows.
  const Table tables[] = {
      {"CEGTAGOK", "GEN_CEGTAG_ID", "CEGTAG_ID"},
      {"CEGKEPVISELOK", "GEN_CEGKEPVISELO_ID", "CEGKEPVISELO_ID"},
      {"KAPCSOLT_VALLALKOZASOK", nullptr, "CEG_ID,PARTNER_ID"},
      {"KEDVEZMENYEK", "GEN_KEDVEZMENY_ID", "KEDVEZMENY_ID"},
      {"SZAMLA_KEDV", nullptr, "SZAMLA_ID,KEDVEZMENY_ID"},
      {"P_KEDVEZMENYEK", nullptr, "PARTNER_ID,KEDVEZMENY_ID"},
      {"P_TERMEKEK", "GEN_P_TERMEK_ID", "P_TERMEK_ID"},
      {"PARTNER_BANKIMPAZON", "GEN_BANKIMPAZON_ID", "BANKIMPAZON_ID"},
      {"EGYEDIARAK", "GEN_EGYEDIAR_ID", "EGYEDIAR_ID"},
      {"KAMATMODOK", nullptr, "KAMATMOD_ID"},
      {"PENZTARZARASOK", "GEN_PENZTARZARAS_ID", "PENZTARZARAS_ID"},
      {"HPELSZAMBIZSZAMOK", "GEN_HPELSZAMBIZSZAM_ID", "HPELSZAMBIZSZAM_ID"},
      {"PENZTARBIZONYLATOK", "GEN_PENZTARBIZONYLAT_ID", "PENZTARBIZONYLAT_ID"},
      {"HPTETELGAZDESEMCSOPORTOK", "GEN_HPTETELGAZDESEMCSOPORT_ID", "HPTETELGAZDESEMCSOPORT_ID"},
      {"PENZTARBIZONYLATTETELEK", "GEN_PENZTARBIZONYLATTETEL_ID", "PENZTARBIZONYLATTETEL_ID"},
  };
  for (const Table &t : tables) {
    const QString name = QString::fromLatin1(t.name);
    // The primary key's columns, in order, as the table-metadata row lists them.
    const Variant cols = Admin->ExecSQLResult(
        QStringLiteral("select trim(S.RDB$FIELD_NAME) as F from RDB$RELATION_CONSTRAINTS C "
                       "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "where C.RDB$RELATION_NAME = :T and C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "order by S.RDB$FIELD_POSITION"),
        {QStringLiteral("F")}, {QStringLiteral("T")}, {Variant(name)});
    // The result can be an array of rows or one plain value, and both shapes end up in pk. For
    // KAPCSOLT_VALLALKOZASOK the rows CEG_ID and PARTNER_ID are joined to "CEG_ID,PARTNER_ID". A
    // table without a primary key leaves pk empty and so fails the comparison.
    QStringList pk;
    if (cols.IsArray() && cols.ArrayCount() > 0 && cols[0].IsArray())
      for (int i = 0; i < cols.ArrayCount(); ++i)
        pk << cols[i][0].AsString();
    else if (!cols.IsNull())
      pk << cols.AsString();
    // The columns come sorted by their position in the index, so a key with the right columns in
    // the wrong order fails too.
    EXPECT_EQ(pk.join(u','), QString::fromLatin1(t.keys)) << t.name;
    // The metadata row is a separate record of the same key, so it is held against the same
    // string: the real constraint and the described one must agree.
    EXPECT_EQ(Admin->ExecSQLResult(QStringLiteral("select PRIMARYKEYS as V from ORVENA_TABLEMETAINFO where TABLE_NAME = :T"),
                                   {QStringLiteral("V")}, {QStringLiteral("T")}, {Variant(name)})
                  .AsString(),
              QString::fromLatin1(t.keys))
        << t.name;
    const Variant gen = Admin->ExecSQLResult(
        QStringLiteral("select GENERATOR_NAME as V from ORVENA_TABLEMETAINFO where TABLE_NAME = :T"),
        {QStringLiteral("V")}, {QStringLiteral("T")}, {Variant(name)});
    if (t.generator) {
      EXPECT_EQ(gen.AsString(), QString::fromLatin1(t.generator)) << t.name;
      // Drawing a value proves that the generator exists in the database and is not merely named
      // in the metadata. It uses up one number, which is why the tests ask for IDs instead of
      // assuming them.
      EXPECT_GT(Admin->GetNextGeneratorValue(QString::fromLatin1(t.generator)), 0) << t.generator;
    } else {
      EXPECT_TRUE(gen.IsNull()) << t.name;
    }
  }
  // The flag is part of the condition, so an index of this name that allows duplicates would give
  // 0 here.
  EXPECT_EQ(Count(QStringLiteral("select count(*) as V from RDB$INDICES where "
                                 "RDB$INDEX_NAME = 'IDX_P_TERMEKEK_PARTNER_TERMEK' and RDB$UNIQUE_FLAG = 1")),
            1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) as V from RDB$RELATION_CONSTRAINTS where "
                                 "RDB$CONSTRAINT_NAME = 'FK_SZAMLAK_KAMATMOD' and RDB$RELATION_NAME = 'SZAMLAK'")),
            1);

  // The interest methods are the kinds the interest letters compute by; invoices default to 2.
  EXPECT_EQ(Count(QStringLiteral("select count(*) as V from KAMATMODOK where KAMATMOD_ID between 0 and 3")), 4);
  // Firebird keeps a column default as source text, keyword included, with the spacing it was
  // typed with. simplified() folds that spacing, so "default   2" still compares equal; the letter
  // case is left as it is.
  EXPECT_EQ(Value(QStringLiteral("select RDB$DEFAULT_SOURCE as V from RDB$RELATION_FIELDS "
                                 "where RDB$RELATION_NAME = 'SZAMLAK' and RDB$FIELD_NAME = 'KAMATMOD_ID'"))
                .AsString()
                .simplified(),
            QStringLiteral("default 2"));
  EXPECT_EQ(Value(QStringLiteral("select MEGNEVEZES as V from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 1")).AsString(),
            QStringLiteral("Számla"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) as V from BIZONYLATTIPUSOK where BIZONYLATTIPUS_ID = 10")), 1);
}

// Runs in two parts: statements the schema has to refuse, then a complete voucher whose dependent
// rows must disappear with its header. A refused statement leaves no row behind, so the IDs used
// there are free again for the second part.
TEST_F(DataCommon_Registers, KeysRefuseWhatTheyMustAndVouchersTakeTheirItemsAlong)
{
  const int alfa = AddPartner(FirmID, QStringLiteral("Alfa Kft."), QStringLiteral("1001"));
  const int termek = int(Admin->GetNextGeneratorValue(QStringLiteral("GEN_TERMEK_ID")));
  Exec(QStringLiteral("insert into TERMEKEK (TERMEK_ID, CEG_ID, MEGNEVEZES, CIKKSZAM, MODOSITOTTA_ID) "
                      "values (:T, :C, 'Csavar', 'CS1', 1)"),
       {QStringLiteral("T"), QStringLiteral("C")}, {Variant(termek), Variant(FirmID)});
  // The key is drawn inside the statement, so each run gets a new P_TERMEK_ID. The second run
  // therefore cannot collide on the primary key, only on the repeated partner and product.
  const QString ptIns = QStringLiteral("insert into P_TERMEKEK (P_TERMEK_ID, CEG_ID, PARTNER_ID, TERMEK_ID, MEGNEVEZES) "
                                       "values (gen_id(GEN_P_TERMEK_ID, 1), :C, :P, :T, 'Anyacsavar')");
  const QStringList ptNames{QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("T")};
  Exec(ptIns, ptNames, {Variant(FirmID), Variant(alfa), Variant(termek)});
  // EXPECT_THROW would only show that something was thrown; here the kind matters too, since a
  // foreign key or check error would also be an EzefFirebirdException. ADD_FAILURE records the
  // failure without throwing, so it does not land in the catch branch.
  try {
    Exec(ptIns, ptNames, {Variant(FirmID), Variant(alfa), Variant(termek)});
    ADD_FAILURE() << "a second name of the product for the same partner was stored";
  } catch (const EzefFirebirdException &e) {
    EXPECT_EQ(e.Kind(), TzefDBErrorKind::dekUniqueKey);
  }

  struct Refused { const char *why; const char *sql; };
  // The values lie just past their limits: 5 where 4 is the last kind, 100.5 where 100 is the
  // most. The voucher takes a real site and business year through its select, so that the cash
  // desk -5 is what is wrong with it. That select must find a row, for with no site or no year
  // nothing would be inserted and nothing thrown.
  const Refused refused[] = {
      {"a delegate kind outside 0..4", "insert into CEGKEPVISELOK (CEGKEPVISELO_ID, CEG_ID, TIPUS) values (1, :C, 5)"},
      {"an ownership above 100 %", "insert into CEGTAGOK (CEGTAG_ID, CEG_ID, MEGNEVEZES, TULAJDONI_HANYAD) "
                                    "values (1, :C, 'Tag', 100.5)"},
      {"a related company that is no partner", "insert into KAPCSOLT_VALLALKOZASOK (CEG_ID, PARTNER_ID) values (:C, -5)"},
      {"a bank identifier of no partner", "insert into PARTNER_BANKIMPAZON (BANKIMPAZON_ID, CEG_ID, PARTNER_ID, "
                                          "BANKIMPAZON) values (1, :C, -5, 'X')"},
      {"a voucher of no cash desk", "insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, "
                                    "UZLETIEV_ID, PENZTAR_ID, IRANY, KELTE, KIALLITO_ID, BASEPENZNEM_ID, T_MEGNEVEZES) "
                                    "select 1, :C, T.TELEPHELY_ID, U.UZLETIEV_ID, -5, 1, current_date, 1, 1, 'X' "
                                    "from TELEPHELYEK T, UZLETIEVEK U where T.CEG_ID = :C and U.CEG_ID = :C"},
  };
  for (const Refused &r : refused)
    EXPECT_THROW(Exec(QString::fromUtf8(r.sql), {QStringLiteral("C")}, {Variant(FirmID)}), EzefFirebirdException)
        << r.why;

  // A voucher with one item and its ledger line: deleting the header (the list's group
  // delete) removes the item and the line too.
  Exec(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES, PENZTAR_NYITASA) "
                      "select 7, :C, TELEPHELY_ID, 'Házipénztár', current_date from TELEPHELYEK where CEG_ID = :C"),
       {QStringLiteral("C")}, {Variant(FirmID)});
  // Header 1 belongs to cash desk 7, inserted just above. The rows that follow refer to it by this
  // fixed ID.
  Exec(QStringLiteral("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, "
                      "PENZTAR_ID, IRANY, KELTE, KIALLITO_ID, BASEPENZNEM_ID, T_MEGNEVEZES) "
                      "select 1, :C, T.TELEPHELY_ID, U.UZLETIEV_ID, 7, 1, current_date, 1, 1, 'Alfa Kft.' "
                      "from TELEPHELYEK T, UZLETIEVEK U where T.CEG_ID = :C and U.CEG_ID = :C"),
       {QStringLiteral("C")}, {Variant(FirmID)});
  // A direction of 0 is refused on update as well as on insert. The failed statement changes
  // nothing, so voucher 1 keeps IRANY 1 for the steps below.
  EXPECT_THROW(Exec(QStringLiteral("update PENZTARBIZONYLATOK set IRANY = 0 where PENZTARBIZONYLAT_ID = 1")),
               EzefFirebirdException);
  // The inserts follow their references: the journal, then the economic event that names journal
  // 1, then the group row that names voucher 1 and event 1, then the item that names voucher 1 and
  // group row 1. Changing the order would leave a row pointing at an ID that does not exist yet.
  Exec(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                      "select 1, :C, UZLETIEV_ID, 6, 'Pénztár' from UZLETIEVEK where CEG_ID = :C"),
       {QStringLiteral("C")}, {Variant(FirmID)});
  Exec(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                      "NAPLO_ID, UZLETIEV_ID, FSZJELLEG) "
                      "select 1, :C, 'Bevétel', 6, 1, UZLETIEV_ID, 3 from UZLETIEVEK where CEG_ID = :C"),
       {QStringLiteral("C")}, {Variant(FirmID)});
  Exec(QStringLiteral("insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, PENZTARBIZONYLAT_ID, "
                      "GAZDASAGIESEMENY_ID, OSSZEG_KEREKITVE) values (1, 1, 1, 100)"));
  Exec(QStringLiteral("insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, PENZTARBIZONYLAT_ID, "
                      "HPTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL) values (1, 1, 1, '381', '911', 100)"));
  // Only the header is deleted by hand, so empty tables afterwards mean that the database removed
  // the rest. The counts cover the whole tables, which works as long as the fixture's own data
  // holds no such rows.
  Exec(QStringLiteral("delete from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = 1"));
  EXPECT_EQ(Count(QStringLiteral("select count(*) as V from HPTETELGAZDESEMCSOPORTOK")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) as V from PENZTARBIZONYLATTETELEK")), 0);
}

// The partners are chosen so that each condition has a row to keep out: Alfa has another first
// letter, Külső starts with K and has a code starting with 1 but belongs to the other firm, Kiss
// has no code, and Kovács has a code starting with 2. They are inserted out of order, so the
// sorting shows as well.
TEST_F(DataCommon_Registers, PartnerLookupsFindTheFirmsPartnersByNameAndByCode)
{
  AddPartner(FirmID, QStringLiteral("Kovács és Társa Bt."), QStringLiteral("2001"));
  const int kuka = AddPartner(FirmID, QStringLiteral("kuka Kft."), QStringLiteral("1002"));
  AddPartner(FirmID, QStringLiteral("Alfa Kft."), QStringLiteral("1001"));
  AddPartner(FirmID, QStringLiteral("Kiss Péter"), QString());
  AddPartner(AddOtherFirm(), QStringLiteral("Külső Kft."), QStringLiteral("1003"));
  auto p = Program();
  TZefSQLFilterDataSource &byName = *p->Module->dsf_Partner;
  TZefSQLFilterDataSource &byCode = *p->Module->dsf_PartnerKod;

  // By name: the slice of the first letter, either case, the current firm only, in name
  // order; the partner's columns as the combos list them.
  std::vector<TzefSQLFilterCache::TRecord> rows;
  // The text is "ko", yet Kiss Péter and kuka Kft. come back too: only the first letter chooses
  // the slice, and narrowing it down to the typed text is not done at this step.
  ASSERT_TRUE(byName.Filter(Variant::Null(), Variant(QStringLiteral("ko")), rows));
  EXPECT_EQ(Column(rows, byName, QStringLiteral("NEV")),
            (QStringList{QStringLiteral("Kiss Péter"), QStringLiteral("Kovács és Társa Bt."), QStringLiteral("kuka Kft.")}));
  // The order counts here, not just the set of names, because records are read by position.
  EXPECT_EQ(byName.SelectFieldNames(),
            (QStringList{QStringLiteral("PARTNER_ID"), QStringLiteral("NEV"), QStringLiteral("PARTNERKOD"),
                         QStringLiteral("TOROLT"), QStringLiteral("PTYPE"), QStringLiteral("ADOSZAM"),
                         QStringLiteral("JELLEGNEV")}));
  // value(0) gives an empty string for an empty list, so a lookup without rows fails the
  // comparison instead of reading past the end.
  EXPECT_EQ(Column(rows, byName, QStringLiteral("JELLEGNEV")).value(0), QStringLiteral("Belföldi cég"));
  // A key alone finds the slice of the partner's own name.
  ASSERT_TRUE(byName.Filter(Variant(kuka), Variant::Null(), rows));
  // kuka Kft. starts with k, so its ID alone brings back the same three K partners as the typed
  // text did.
  EXPECT_EQ(Column(rows, byName, QStringLiteral("NEV")).size(), 3);
  EXPECT_TRUE(byName.FilterSQL().contains(QStringLiteral("order by P.NEV"), Qt::CaseInsensitive));

  // By code: the slice of the code's first character, in code order.
  ASSERT_TRUE(byCode.Filter(Variant::Null(), Variant(QStringLiteral("100")), rows));
  // 1002 was inserted before 1001, so this order comes from the query. Külső's 1003 would fit the
  // slice but belongs to the other firm.
  EXPECT_EQ(Column(rows, byCode, QStringLiteral("PARTNERKOD")), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
  ASSERT_TRUE(byCode.Filter(Variant(kuka), Variant::Null(), rows));
  // kuka's code is 1002, so its key leads to the slice of "1". The same key in the other source
  // led to the slice of "K": each source derives the slice from its own column.
  EXPECT_EQ(Column(rows, byCode, QStringLiteral("NEV")),
            (QStringList{QStringLiteral("Alfa Kft."), QStringLiteral("kuka Kft.")}));
  // No code starts with 9, and Filter reports a slice without rows by returning false.
  EXPECT_FALSE(byCode.Filter(Variant::Null(), Variant(QStringLiteral("9")), rows));
  // The program's sources keep no cache: every slice is read from the server.
  EXPECT_FALSE(byName.Cache().Active());
}

TEST_F(DataCommon_Registers, PartnerChangeEventEmptiesThePartnerLookupCaches)
{
  AddPartner(FirmID, QStringLiteral("Béta Bt."), QStringLiteral("1001"));
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;
  dm.Initialize();
  std::vector<TzefSQLFilterCache::TRecord> rows;
  for (TZefSQLFilterDataSource *ds : {dm.dsf_Partner.get(), dm.dsf_PartnerKod.get()}) {
    // The caches are off by default in these sources, so the test has to switch them on before
    // there is anything for the event to empty.
    ds->Cache().SetActive(true);
    ASSERT_TRUE(ds->Filter(Variant::Null(), Variant(ds == dm.dsf_Partner.get() ? QStringLiteral("B")
                                                                                 : QStringLiteral("1")),
                           rows));
    EXPECT_EQ(ds->Cache().Count(), 1);
  }
  // The count is taken after the first read. Repeating the same filter must leave it unchanged,
  // which is how the test tells an answer from the cache from one read from the server.
  const int readsBefore = dm.dsf_Partner->ServerReads();
  ASSERT_TRUE(dm.dsf_Partner->Filter(Variant::Null(), Variant(QStringLiteral("B")), rows));
  EXPECT_EQ(dm.dsf_Partner->ServerReads(), readsBefore); // from the cache

  // Written straight to the table, the new partner sends no event. Until the next line sends one,
  // the cache still holds the slice without Bodnár.
  AddPartner(FirmID, QStringLiteral("Bodnár Kft."), QStringLiteral("1002"));
  // The event carries the name of the changed table. One event must empty both sources, since a
  // changed partner can affect its name as well as its code.
  p->Hub.SendEvent(nullptr, QStringLiteral("PARTNEREK"), false);
  EXPECT_EQ(dm.dsf_Partner->Cache().Count(), 0);
  EXPECT_EQ(dm.dsf_PartnerKod->Cache().Count(), 0);
  ASSERT_TRUE(dm.dsf_Partner->Filter(Variant::Null(), Variant(QStringLiteral("B")), rows));
  // Exactly one more read: the emptied cache forces the slice to be fetched again, and that fetch
  // brings in the new partner.
  EXPECT_EQ(dm.dsf_Partner->ServerReads(), readsBefore + 1);
  EXPECT_EQ(Column(rows, *dm.dsf_Partner, QStringLiteral("NEV")),
            (QStringList{QStringLiteral("Béta Bt."), QStringLiteral("Bodnár Kft.")}));
}

TEST_F(DataCommon_Registers, PettyCashVoucherLookups)
{
  Exec(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, MEGNEVEZES, PENZTAR_NYITASA) "
                      "select 7, :C, TELEPHELY_ID, 'Házipénztár', current_date from TELEPHELYEK where CEG_ID = :C"),
       {QStringLiteral("C")}, {Variant(FirmID)});
  // Has to run before the earlier year is inserted below. The statement has no condition, so it
  // gives a single ID only while the firm's one business year is the only row.
  const int year = Count(QStringLiteral("select UZLETIEV_ID as V from UZLETIEVEK"));
  const int prevYear = int(Admin->GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
  Exec(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) "
                      "values (:U, :C, 'Előző', '2000-01-01', '2000-12-31')"),
       {QStringLiteral("U"), QStringLiteral("C")}, {Variant(prevYear), Variant(FirmID)});
  // A null szam is stored as SQL NULL, the state of a voucher that has not been closed and so has
  // no number.
  struct Voucher { int id, year, sorszam, lezarva; const char *szam; };
  // Serial numbers run against the IDs: voucher 1 has serial 2 and voucher 2 has serial 1, so a
  // list sorted by ID would come out wrong. Voucher 3 is open, and voucher 4 is closed but belongs
  // to the earlier year.
  const Voucher vouchers[] = {
      {1, year, 2, 1, "PB-00002/E"}, {2, year, 1, 1, "PB-00001/E"}, {3, year, 0, 0, nullptr},
      {4, prevYear, 9, 1, "PB-00009/R"},
  };
  // The site comes from a select over the firm's sites, so the statement inserts one row per site.
  // With a second site the same voucher ID would be inserted twice.
  for (const Voucher &v : vouchers)
    Exec(QStringLiteral("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, "
                        "PENZTAR_ID, IRANY, KELTE, KIALLITO_ID, BASEPENZNEM_ID, T_MEGNEVEZES, SORSZAM, LEZARVA, "
                        "BIZONYLATSZAM) "
                        "select :ID, :C, TELEPHELY_ID, :U, 7, 1, current_date, 1, 1, 'X', :S, :L, :B "
                        "from TELEPHELYEK where CEG_ID = :C"),
         {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("L"),
          QStringLiteral("B")},
         {Variant(v.id), Variant(FirmID), Variant(v.year), Variant(v.sorszam), Variant(v.lezarva),
          v.szam ? Variant(QString::fromLatin1(v.szam)) : Variant::Null()});
  auto p = Program();
  Tdm_DataCommon &dm = *p->Module;

  // Vouchers 1, 2 and 4 count; voucher 3 is left out because it is open.
  EXPECT_EQ(dm.GetPenztarbizonylatCount(7), 3); // the closed ones, of every year
  EXPECT_EQ(dm.GetPenztarbizonylatCount(8), 0);
  // Asks for one year, so voucher 4 drops out as well and two remain, in the order of their
  // numbers and not of their IDs.
  TzefDataSetPtr closed = dm.GetPenztarBizonylatai(7, year);
  QStringList numbers;
  for (closed->First(); !closed->Eof(); closed->Next())
    numbers << closed->FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString();
  EXPECT_EQ(numbers, (QStringList{QStringLiteral("PB-00001/E"), QStringLiteral("PB-00002/E")}));
  EXPECT_EQ(dm.GetPenztarBizonylatai(7, prevYear)->RecordCount(), 1);
  // The argument is the voucher's ID, not its serial number: ID 1 carries serial 2, hence
  // PB-00002/E.
  EXPECT_EQ(dm.GetPenztarBizonylatSzam(1).AsString(), QStringLiteral("PB-00002/E"));
  EXPECT_TRUE(dm.GetPenztarBizonylatSzam(3).IsNull()); // not closed: no number yet
  // An unknown ID also gives null, so a caller cannot tell an open voucher from one that does not
  // exist.
  EXPECT_TRUE(dm.GetPenztarBizonylatSzam(99).IsNull());
}

// ---- the exchange-rate picker -------------------------------------------------------------

static TzefDatabaseController *GRateController = nullptr;

// The exchange-rate register's data module as the register builds it: it takes the
// picker settings when it is created.
class Tdm_TESTARFOLYAM : public QObject
{
  Q_OBJECT
public:
  // Query binds to GRateController in the initializer list, so the fixture must set that pointer
  // before any window creates this module.
  explicit Tdm_TESTARFOLYAM(QObject *AOwner = nullptr)
    : QObject(AOwner), Query(QStringLiteral("uds_ARFOLYAM"), GRateController)
  {
    // Must come before the query parameter is set below, because the currency taken here is what
    // the query is filtered by.
    TArfolyamPickerSettings::Take(TakenGoTo, TakenDatum, TakenPenznem);
    ++Created;
    Last = this;
    Query.SetSQL(QStringLiteral("select PENZNEM_ID, DATUM, ARFOLYAM from ARFOLYAMOK where PENZNEM_ID = :P "
                                "order by DATUM"));
    Query.SetParamValue(QStringLiteral("P"), Variant(TakenPenznem));
    Source = new TzefDataSource(&Query, this);
    // The window finds its data through this object name, so it must match the DataSourceName in
    // Tfrm_ARFOLYAMOK.
    Source->setObjectName(QStringLiteral("ds_ARFOLYAM"));
  }
  // The query is closed while Source still exists; Source is a QObject child and is deleted later
  // by the base destructor. Last is cleared only if it still points here, so a module created in
  // the meantime keeps its entry.
  ~Tdm_TESTARFOLYAM() override
  {
    Query.Close();
    if (Last == this)
      Last = nullptr;
  }
  TzefFiredacQuery Query;
  TzefDataSource *Source;
  // The Taken values and Created are static so that a test can still read them after the picker
  // has closed and its module is gone.
  static inline bool TakenGoTo = false;
  static inline TDateTime TakenDatum;
  static inline int TakenPenznem = -1;
  static inline int Created = 0;
  // Valid only while a module is alive, so it has to be read from inside the open dialog.
  static inline Tdm_TESTARFOLYAM *Last = nullptr;
};
static QObject *dm_TESTARFOLYAM = nullptr;

// The list window the picker opens, tied to its data by strings alone: the class name of the data
// module and the object name of its data source. Renaming either on one side breaks the link at
// run time, not at compile time.
class Tfrm_ARFOLYAMOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_ARFOLYAMOK(QWidget *AOwner = nullptr) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
  {
    TzefuiDBClientProperties *p = DBProperties();
    p->DatabaseController = GRateController;
    p->DataModuleClassName = QStringLiteral("Tdm_TESTARFOLYAM");
    TzefuiDataSegment *s = p->DataSegments().Add();
    s->Name = QStringLiteral("ds_ARFOLYAM");
    s->DataSourceName = QStringLiteral("ds_ARFOLYAM");
    s->SetGrid(gr_DBCLIENT);
    // The date is enough to identify a row, because the query lists the rates of a single
    // currency.
    gr_DBCLIENT->KeyFieldNames = QStringLiteral("DATUM");
    s->Action_Select = a_DB_SELECT;
  }
};

namespace {

// Works on state that outlives a single test: the module registry, the default parameter
// directory, the selector's static members and the picker settings. SetUp notes the old registry
// length and directory before changing them, and TearDown puts them back.
class DataCommon_RatePicker : public DataCommonTest
{
protected:
  void SetUp() override
  {
    DataCommonTest::SetUp();
    GRateController = Admin.get();
    Admin->ExecSQL(QStringLiteral("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE) values (2, 'EUR', 'euró')"));
    Admin->ExecSQL(QStringLiteral("insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE) values (3, 'USD', 'dollár')"));
    // Each string fills the %1 of the statement, while the firm stays a bound parameter. Currency
    // 2 has two rates and currency 3 has one, so a row count of 2 shows that the list was filtered
    // by currency.
    const char *rows[] = {"2, '2025-01-02', 410.5", "2, '2025-01-03', 411.25", "3, '2025-01-02', 390"};
    for (const char *r : rows)
      Admin->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, ARFOLYAM) values (:C, %1)")
                         .arg(QString::fromLatin1(r)),
                     {QStringLiteral("C")}, {Variant(FirmID)});
    // Read before anything is registered, so that TearDown can cut the registry back to exactly
    // this length.
    FRegistered = zefuiModules().Count();
    zefuiModules().RegisterDataModule(ZefuiDataModuleClassOf<Tdm_TESTARFOLYAM>(), &dm_TESTARFOLYAM);
    // Must be registered last: the test of a picker that cannot open removes the final registry
    // entry and expects it to be this window.
    zefuiModules().RegisterModule<Tfrm_ARFOLYAMOK>(QString(), -7000);
    Settings.Config.SaveWindowParams = false;
    FOldParameterDir = ZefuiDefaultParameterDir;
    // Window parameters go to a temporary directory that disappears with the fixture, so a test
    // neither reads nor changes the user's own. The slash is appended because
    // QTemporaryDir::path() has none at its end.
    ZefuiDefaultParameterDir = ParameterDir.path() + u'/';
    TCommon_Selector::BusinessYearExists = nullptr;
    TCommon_Selector::Filter.clear();
    TArfolyamPickerSettings::Reset();
    Tdm_TESTARFOLYAM::Created = 0;
    Tdm_TESTARFOLYAM::TakenPenznem = -1;
  }
  void TearDown() override
  {
    zefuiModules().TruncateTo(FRegistered);
    ZefuiDefaultParameterDir = FOldParameterDir;
    // The pointer is only borrowed from Admin, which belongs to the fixture, and must not be left
    // pointing at it afterwards.
    GRateController = nullptr;
  }
  TestWindowConfig Settings;

private:
  int FRegistered = 0;
  QTemporaryDir ParameterDir;
  QString FOldParameterDir;
};

} // namespace

TEST_F(DataCommon_RatePicker, ThePickedRateComesBackAndTheSettingsHoldForOneOpening)
{
  auto p = Program();
  // Starts at -1, so the later check for 2 rows also fails if the dialog handler never ran.
  int rows = -1;
  // Set up before SelectArfolyam is called, since that call does not return until the dialog
  // closes. The ASSERT inside only leaves the lambda, not the test.
  onModal([&](QDialog *d) {
    auto *w = qobject_cast<Tfrm_ARFOLYAMOK *>(d);
    ASSERT_NE(w, nullptr);
    rows = Tdm_TESTARFOLYAM::Last ? Tdm_TESTARFOLYAM::Last->Query.RecordCount() : -1;
    // The index counts from 0 and the rows are ordered by date, so 1 is 2025-01-03 with the rate
    // 411.25. Taking the first row instead would return 410.5.
    w->gr_DBCLIENT->FocusDataIndex(1);
    w->a_DB_SELECT->trigger();
  });
  Variant rate;
  ASSERT_TRUE(p->Module->SelectArfolyam(2, EncodeDate(2025, 1, 3), rate));
  EXPECT_EQ(rate.AsCurrency(), Currency::Parse(u"411.25").value());
  // The register saw the currency and the day, and the settings are neutral again.
  EXPECT_EQ(Tdm_TESTARFOLYAM::Created, 1);
  EXPECT_TRUE(Tdm_TESTARFOLYAM::TakenGoTo);
  EXPECT_EQ(Tdm_TESTARFOLYAM::TakenPenznem, 2);
  EXPECT_EQ(Tdm_TESTARFOLYAM::TakenDatum, EncodeDate(2025, 1, 3));
  EXPECT_EQ(rows, 2);
  // Checked after the picker has closed: a currency or date left in the settings would steer the
  // next opening of the register, whoever opens it.
  EXPECT_FALSE(TArfolyamPickerSettings::GoToArfolyam);
  EXPECT_EQ(TArfolyamPickerSettings::PenznemID, 0);

  // Cancelled: no rate, the argument untouched.
  onModal([](QDialog *d) { qobject_cast<Tfrm_ARFOLYAMOK *>(d)->a_DB_CANCEL->trigger(); });
  // A marker value: if a cancelled picker wrote anything into its argument, even null, the text
  // would no longer be "x".
  Variant untouched(QStringLiteral("x"));
  EXPECT_FALSE(p->Module->SelectArfolyam(3, EncodeDate(2025, 1, 2), untouched));
  EXPECT_EQ(untouched.AsString(), QStringLiteral("x"));
}

TEST_F(DataCommon_RatePicker, APickerThatCannotOpenLeavesNoSettingsBehind)
{
  // Only the last entry goes, so the data module stays registered. That Created is still 0 at the
  // end shows that the opening failed before any module was built.
  zefuiModules().TruncateTo(zefuiModules().Count() - 1); // the list window is gone
  auto p = Program();
  Variant rate;
  EXPECT_THROW(p->Module->SelectArfolyam(2, EncodeDate(2025, 1, 3), rate), Exception);
  // The settings have to be put back on the exception path too, otherwise the next opening would
  // start with currency 2.
  EXPECT_FALSE(TArfolyamPickerSettings::GoToArfolyam);
  EXPECT_EQ(TArfolyamPickerSettings::PenznemID, 0);
  EXPECT_EQ(Tdm_TESTARFOLYAM::Created, 0);
}

// ---- the bank-statement identifier check of the main data module -----------------------------

namespace {

// Seeds two firms, a live and a deleted partner, and three identifier rows that together cover a
// full pair, a missing identifier and a missing remark. The check under test is called on the main
// data module itself, without the common module.
class DmMain_BankImpAzon : public DmMainFixture
{
protected:
  int Firm = 0, Alfa = 0, Torolt = 0;
  void SetUp() override
  {
    DmMainFixture::SetUp();
    Open();
    TzefDatabaseController &c = dm->fdc_MAIN();
    ApplyDemoFirm(c);
    // Read while the demo firm is the only row in CEGEK. Further down a second firm is added,
    // after which the same statement would match two rows.
    Firm = c.ExecSQLResult(QStringLiteral("select CEG_ID from CEGEK"), {QStringLiteral("CEG_ID")}).AsInteger();
    dm->cp_MAIN().GetitemByname(QStringLiteral("CURRENT_CEG_ID"))->SetValue(Variant(Firm));
    Alfa = AddPartner(Firm, QStringLiteral("Alfa Kft."), QStringLiteral("P1"), 0);
    // Stored with TOROLT set to 1. Its identifier row still blocks others, and the message marks
    // the partner as deleted.
    Torolt = AddPartner(Firm, QStringLiteral("Régi Bt."), QStringLiteral("P2"), 1);
    const int other = int(c.GetNextGeneratorValue(QStringLiteral("GEN_CEG_ID")));
    c.ExecSQL(QStringLiteral("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) "
                             "values (:ID, 'Másik Kft.', '11111111-2-41', 2026)"),
              {QStringLiteral("ID")}, {Variant(other)});
    const int kulso = AddPartner(other, QStringLiteral("Külső Kft."), QStringLiteral("K1"), 0);
    // Row 1 has both parts, row 2 has no identifier and row 3 has no remark and belongs to the
    // other firm.
    AddRow(1, Firm, Alfa, QStringLiteral("ALFA KFT"), QStringLiteral("SZLA"));
    AddRow(2, Firm, Torolt, QString(), QStringLiteral("BERLET"));
    AddRow(3, other, kulso, QStringLiteral("KULSO"), QString());
  }
  int AddPartner(int AFirm, const QString &ANev, const QString &AKod, int ATorolt)
  {
    TzefDatabaseController &c = dm->fdc_MAIN();
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_PARTNER_ID")));
    c.ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD, TOROLT) values (:ID, :C, :N, :K, :T)"),
              {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("K"), QStringLiteral("T")},
              {Variant(id), Variant(AFirm), Variant(ANev), Variant(AKod), Variant(ATorolt)});
    return id;
  }
  void AddRow(int AID, int AFirm, int APartner, const QString &AAzon, const QString &AKozlemeny)
  {
    // Keeps a null string apart from an empty one. Row 2 must really hold NULL, or the case where
    // an empty name matches a missing one would compare two empty texts and prove nothing.
    auto orNull = [](const QString &s) { return s.isNull() ? Variant::Null() : Variant(s); };
    dm->fdc_MAIN().ExecSQL(
        QStringLiteral("insert into PARTNER_BANKIMPAZON (BANKIMPAZON_ID, CEG_ID, PARTNER_ID, BANKIMPAZON, KOZLEMENY) "
                       "values (:ID, :C, :P, :A, :K)"),
        {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("K")},
        {Variant(AID), Variant(AFirm), Variant(APartner), orNull(AAzon), orNull(AKozlemeny)});
  }
};

} // namespace

TEST_F(DmMain_BankImpAzon, AnotherRowOfTheFirmWithTheSamePairIsRefusedWithItsPartner)
{
  // An id of -1 is a row not saved yet. The text in shown is the whole expected message, empty
  // where the pair is accepted.
  struct Case { const char *why; int id; QString azon, kozlemeny; bool ok; QString shown; };
  // The row's own ID is what it may collide with: row 1 saved again under ID 1 passes, while the
  // same pair under -1 is refused. ID 5 matches no stored row, so it is refused by row 2 just as a
  // new one would be.
  const Case cases[] = {
      {"a new row with the pair of Alfa", -1, QStringLiteral("ALFA KFT"), QStringLiteral("SZLA"), false,
       QStringLiteral("Létező banki import azonosító: Alfa Kft. (P1)")},
      {"the row itself, saved again", 1, QStringLiteral("ALFA KFT"), QStringLiteral("SZLA"), true, QString()},
      {"the same name with another remark", -1, QStringLiteral("ALFA KFT"), QStringLiteral("MAS"), true, QString()},
      {"an empty name matches a missing one; the partner is deleted", -1, QStringLiteral(""),
       QStringLiteral("BERLET"), false, QStringLiteral("Létező banki import azonosító: Régi Bt. (P2) TÖRÖLT!")},
      {"a missing name matches a missing one", 5, QString(), QStringLiteral("BERLET"), false,
       QStringLiteral("Létező banki import azonosító: Régi Bt. (P2) TÖRÖLT!")},
      {"another firm's row does not count", -1, QStringLiteral("KULSO"), QString(), true, QString()},
  };
  for (const Case &c : cases) {
    QString shown, title;
    // The answer is prepared before the check runs, because the message box is modal and holds the
    // call until OK is pressed. Accepted pairs get no handler, as no message is expected for them.
    if (!c.ok)
      onModal([&](QDialog *d) {
        shown = d->findChild<QLabel *>(QStringLiteral("Message"))->text();
        title = d->windowTitle();
        d->findChild<QPushButton *>(QStringLiteral("OK"))->click();
      });
    EXPECT_EQ(dm->check_PartnerBankImpAzon(c.id, c.azon, c.kozlemeny), c.ok) << c.why;
    // For an accepted pair both sides are empty strings; for a refused one the text must name the
    // partner that holds the pair, with its code.
    EXPECT_EQ(shown, c.shown) << c.why;
    if (!c.ok) {
      EXPECT_EQ(title, QStringLiteral("Hiba")) << c.why;
    }
  }
}

#include "test_datacommon_registers.moc"
