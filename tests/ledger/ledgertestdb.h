/*
 * Sets up a small ledger in the registers' test database and lets tests fill it and verify it. An
 * entry is described by nested plain structs, groups holding event groups holding lines, and the
 * fixture writes them top down into four linked tables. These inserts bypass the business object,
 * which a test creates separately, so prepared data does not depend on the code being tested. The
 * IDs gathered during setup feed the later inserts, so the base setup has to run first. Helpers
 * that take a controller fall back to the fixture's own when it is null, which lets a test work
 * over a second connection.
 */
#pragma once
// The registers' test database with a ledger set up: a chart of accounts of the firm's
// business year (customers, suppliers, bank, cash, VAT and its bases, a main account),
// one journal of each type, a customer partner; entries written straight into the tables,
// and the zero-row checks every lifecycle test ends with.
#include "registers/registerstestdb.h"

#include "ledger/bl_konyveles.h"
#include "support/consistencychecks.h"
#include "zef/database/zeffield.h"

#include <QDate>
#include <gtest/gtest.h>

namespace ledgertest {

// One line of a test entry: debit, credit, entry and book amounts, VAT rate.
struct TSor
{
  // A null account is stored as SQL null, which makes the line one-sided. With both accounts
  // given, the one row carries debit and credit and so balances by itself.
  const char *T = nullptr, *K = nullptr;
  // Amounts are text and go through C(). A null Base means the book amount equals Osszeg: "100"
  // with Base "40000" stores 100 and 40000, "100" alone stores 100 twice.
  const char *Osszeg = "0", *Base = nullptr;
  // 0 stands for no rate and is stored as null.
  int Afakulcs = 0;
};

// One item group of a test entry.
struct TCsoport
{
  int FszJelleg = 3;
  zef::Variant Afatipus = zef::Variant::Null();
  zef::Variant Partner = zef::Variant::Null();
  zef::Variant Szamlaszam = zef::Variant::Null();
  // The group's entry currency. AddEntry always writes 1 as the base currency and derives
  // KEREKITES_KONYVEL from this field: 0 for currency 1, otherwise 2.
  int Penznem = 1;
  std::vector<std::vector<TSor>> Esemenyek; // economic-event groups with their lines
  zef::Variant Kotesszam = zef::Variant::Null();
  zef::Variant Eredeti = zef::Variant::Null();
  zef::Variant Fizmod = zef::Variant::Null();
  zef::Variant Kiegy = zef::Variant::Null(); // settlement currency
};

class LedgerDbTest : public registerstest::RegistersDbTest
{
protected:
  int UzletievID = 0, TelephelyID = 0;
  // Indexed by NAPLOTIPUS_ID, so Naplo[1] is the customers' journal, Naplo[5] the bank's and
  // Naplo[6] the cash journal.
  int Naplo[7] = {};
  // Has to stay equal to the PARTNER_ID written as a literal in SetUp, since Invoice refers to the
  // partner through this field.
  int PartnerID = 900;

  // The order matters: the base makes the connection, the business year's ID is read next, and the
  // accounts and journals are then inserted under that year.
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    UzletievID = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
    TelephelyID = Value("select TELEPHELY_ID from TELEPHELYEK").AsInteger();
    AddCurrencies();
    // The chart starts empty, so an account exists only if the table below names it.
    Exec("delete from SZAMLATUKROK");
    // Tipus and Afa are pieces of SQL, not values: they are put into the statement unquoted, so
    // "null" becomes a real null and "3" a number. The row for 467 thus gets JELLEG 1, TIPUS null
    // and AFATIPUS 3. Account 3 is the one with JELLEG 0, a heading rather than an account to post
    // to.
    struct { const char *Szam; int Jelleg; const char *Tipus, *Afa; } accounts[] = {
        {"3", 0, "null", "null"},   {"311", 1, "1", "null"}, {"454", 1, "2", "null"}, {"384", 1, "3", "null"},
        {"381", 1, "4", "null"},    {"911", 1, "null", "1"}, {"467", 1, "null", "3"}, {"161", 1, "null", "2"},
        {"466", 1, "null", "4"},    {"869", 1, "6", "null"}, {"969", 1, "5", "null"}, {"5", 1, "null", "null"},
        {"4791", 1, "null", "4"}};
    for (const auto &a : accounts)
      Controller->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, "
                                         "JELLEG, TIPUS, AFATIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), "
                                         "%1, %2, '%3', %4, %5, %6, 'Számla %3')")
                              .arg(FirmID)
                              .arg(UzletievID)
                              .arg(QString::fromLatin1(a.Szam))
                              .arg(a.Jelleg)
                              .arg(QString::fromLatin1(a.Tipus), QString::fromLatin1(a.Afa)));
    // The position is the journal type written to NAPLOTIPUS_ID, so reordering the names would
    // change which type each journal gets.
    const char *names[] = {"VEGYES", "VEVŐ", "SZÁLLÍTÓ", "NYITÓ", "ZÁRÓ", "BANK", "PÉNZTÁR"};
    for (int t = 0; t < 7; ++t)
      Naplo[t] = AddNaplo(QString::fromUtf8(names[t]), t);
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (900, %1, 'Vevő Kft.')")
                            .arg(FirmID));
    // Ties user 7 to this connection through current_connection. A second controller has a
    // connection of its own and gets no such row here.
    Exec("insert into LOGINLOGS (USER_ID, LOGIN_TIME, CONNECTION_ID) values (7, current_timestamp, current_connection)");
  }
  void TearDown() override { RegistersDbTest::TearDown(); }

  // The ID is drawn from the generator before the insert so that it can be returned. An empty
  // AFkvsz is stored as null, not as an empty account number.
  int AddNaplo(const QString &ANev, int ATipus, const QString &AFkvsz = QString(),
               zef::TzefDatabaseController *AC = nullptr)
  {
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    c.ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, FOKONYVISZAM) "
                             "values (:ID, :CEG, :EV, :T, :NEV, :FKVSZ)"),
              {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("T"),
               QStringLiteral("NEV"), QStringLiteral("FKVSZ")},
              {zef::Variant(id), zef::Variant(FirmID), zef::Variant(UzletievID), zef::Variant(ATipus), zef::Variant(ANev),
               AFkvsz.isEmpty() ? zef::Variant::Null() : zef::Variant(AFkvsz)});
    return id;
  }

  // Only a null pointer becomes SQL null; other text is read as UTF-8.
  static zef::Variant S(const char *AText) { return AText ? zef::Variant(QString::fromUtf8(AText)) : zef::Variant::Null(); }

  // Writes an entry with its groups and lines in the transaction (null: committed at once).
  int AddEntry(int ANaplo, bool AElorogzites, const zef::Variant &ABizonylatszam, const std::vector<TCsoport> &AGroups,
               zef::TzefTransaction *ATr = nullptr, zef::TzefDatabaseController *AC = nullptr)
  {
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    // Within a caller's transaction nothing is ended here, so the caller can still roll the whole
    // entry back. Without one, each insert is told to commit by itself, and a failure halfway
    // leaves the rows already written.
    const zef::TzefTransactionEnd end = ATr ? zef::TzefTransactionEnd::deNone : zef::TzefTransactionEnd::deCommit;
    // Generators stand outside transaction control, so a rolled back entry leaves a gap in the
    // IDs. Tests should use the returned ID and not count on consecutive ones.
    const int id = int(c.GetNextGeneratorValue(QStringLiteral("GEN_KONYVELES_ID")));
    // The insert names no NAPLOSORSZAM, although ExpectLedgerConsistent demands a number of every
    // final entry and none of a pre-recorded one.
    c.ExecSQL(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, "
                             "KONYVELESDATUMA, BIZONYLATSZAM, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:ID, "
                             ":CEG, :EV, :E, :N, current_date, :B, 'Teszt', 1, current_timestamp)"),
              {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("E"), QStringLiteral("N"),
               QStringLiteral("B")},
              {zef::Variant(id), zef::Variant(FirmID), zef::Variant(UzletievID), zef::Variant(int16_t(AElorogzites ? 1 : 0)),
               zef::Variant(ANaplo), ABizonylatszam},
              ATr, end);
    for (const TCsoport &g : AGroups) {
      const int cs = int(c.GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID")));
      // The invoice totals are fixed at 100, 27 and 127 whatever the lines add up to. They agree
      // with Invoice called with its default amounts; a test passing others must not rely on these
      // three columns.
      c.ExecSQL(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, "
                               "FSZJELLEG, AFATIPUS, PARTNER_ID, SZAMLASZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, "
                               "KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL, KOTESSZAM, EREDETISZAMLA_SZAMA, "
                               "FIZETESIMOD_ID, SZAMLA_NETTO, SZAMLA_AFA, SZAMLA_BRUTTO, KIEGYPENZNEM_ID) values (:CS, :ID, :TH, :F, "
                               ":A, :P, :SZ, current_date, 1, :PN, 0, 0, :KK, :KOT, :ER, :FM, 100, 27, 127, :KG)"),
                {QStringLiteral("CS"), QStringLiteral("ID"), QStringLiteral("TH"), QStringLiteral("F"), QStringLiteral("A"),
                 QStringLiteral("P"), QStringLiteral("SZ"), QStringLiteral("PN"), QStringLiteral("KK"),
                 QStringLiteral("KOT"), QStringLiteral("ER"), QStringLiteral("FM"), QStringLiteral("KG")},
                {zef::Variant(cs), zef::Variant(id), zef::Variant(TelephelyID), zef::Variant(int16_t(g.FszJelleg)),
                 g.Afatipus, g.Partner, g.Szamlaszam, zef::Variant(g.Penznem), zef::Variant(int16_t(g.Penznem == 1 ? 0 : 2)),
                 g.Kotesszam, g.Eredeti, g.Fizmod, g.Kiegy},
                ATr, end);
      for (const std::vector<TSor> &e : g.Esemenyek) {
        const int ge = int(c.GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
        c.ExecSQL(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID, "
                                 "CSOP_MEGNEVEZES) values (:G, :CS, 'Csoport')"),
                  {QStringLiteral("G"), QStringLiteral("CS")}, {zef::Variant(ge), zef::Variant(cs)}, ATr, end);
        // Lines take their IDs from the generator in the order given, so sorting by
        // KONYVELESTETEL_ID returns them as the test wrote them.
        for (const TSor &s : e)
          c.ExecSQL(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, "
                                   "K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE, AFAKULCS_ID) values "
                                   "(gen_id(GEN_KONYVELESTETEL_ID, 1), :G, :T, :K, :O, :B, :AK)"),
                    {QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("O"),
                     QStringLiteral("B"), QStringLiteral("AK")},
                    {zef::Variant(ge), S(s.T), S(s.K), zef::Variant(C(s.Osszeg)), zef::Variant(C(s.Base ? s.Base : s.Osszeg)),
                     s.Afakulcs ? zef::Variant(s.Afakulcs) : zef::Variant::Null()},
                    ATr, end);
      }
    }
    return id;
  }

  // A balanced customer invoice: 311 / 911 net and 311 / 467 VAT.
  std::vector<TCsoport> Invoice(const char *ASzamlaszam = "SZ-1", const char *ANet = "100", const char *AVat = "27")
  {
    TCsoport g;
    g.FszJelleg = 1;
    g.Afatipus = zef::Variant(int16_t(1));
    g.Partner = zef::Variant(PartnerID);
    g.Szamlaszam = S(ASzamlaszam);
    // Both lines debit 311, so the customer owes 127 with the default amounts, against 100 on 911
    // and 27 on 467. The VAT is not computed from the net: a caller changing ANet has to pass a
    // matching AVat.
    g.Esemenyek = {{TSor{"311", "911", ANet}, TSor{"311", "467", AVat}}};
    return {g};
  }
  // A balanced general entry 5 / 311 without open items.
  std::vector<TCsoport> General(const char *AOsszeg = "1000")
  {
    TCsoport g;
    // One row debits 5 and credits 384 with the same amount. The group keeps the default FszJelleg
    // 3 and has no partner or invoice number.
    g.Esemenyek = {{TSor{"5", "384", AOsszeg}}};
    return {g};
  }

  // AText has to be a valid amount, as the parsed result is dereferenced directly.
  static zef::Currency C(const char *AText) { return *zef::Currency::Parse(QString::fromLatin1(AText)); }
  // Null counts as zero, so a sum over no rows can be compared like any other amount. A test that
  // must tell a missing value from a zero has to use Value.
  zef::Currency Money(const char *ASQL)
  {
    const zef::Variant v = Value(ASQL);
    return v.IsNull() ? zef::Currency() : v.AsCurrency();
  }
  int Int(const QString &ASQL)
  {
    const zef::Variant v = Value(ASQL.toUtf8().constData());
    return v.IsNull() ? 0 : v.AsInteger();
  }

  // Records this connection has read so far from the tables named (quoted, comma
  // separated): what an operation reads is the difference around it.
  int RecordReads(const char *ATables)
  {
    // Firebird keeps these counters per attachment (MON$STAT_GROUP 1), so reads made through a
    // second controller are not included. A table not yet read has no row, hence the coalesce to
    // 0. The monitoring tables show a snapshot fixed at their first use in a transaction, so the
    // readings before and after an operation need separate transactions to differ.
    return Int(QStringLiteral(
                   "select coalesce(sum(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) from MON$TABLE_STATS T "
                   "join MON$RECORD_STATS R on R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                   "join MON$ATTACHMENTS A on A.MON$STAT_ID = T.MON$STAT_ID and A.MON$ATTACHMENT_ID = current_connection "
                   "where T.MON$STAT_GROUP = 1 and T.MON$TABLE_NAME in (%1)")
                   .arg(QString::fromLatin1(ATables)));
  }

  // The invariants of the ledger, as counts of the rows that break them (all must be 0).
  void ExpectLedgerConsistent(zef::TzefDatabaseController *AC = nullptr)
  {
    // The checks are EXPECTs, so one broken rule does not hide the others. They see what the
    // chosen connection sees; rows another connection has not committed are not among them.
    zef::TzefDatabaseController &c = AC ? *AC : *Controller;
    // The shipped checks of the ledger, then the ones below.
    const auto failures = orvena::test::RunConsistencyChecks(
        c, {QStringLiteral("ledger_entries_balance"), QStringLiteral("ledger_openitems_equal_charges_less_settlements"),
            QStringLiteral("ledger_no_open_item_for_reversed_document"), QStringLiteral("ledger_paid_invoice_differences")});
    EXPECT_TRUE(failures.empty()) << orvena::test::DescribeConsistencyFailures(failures).toStdString();
    // For queries that always return one row with one number, as select count(*) does.
    const auto count = [&c](const char *ASQL) {
      zef::TzefDataSetPtr ds = c.ExecSQLResult(QString::fromUtf8(ASQL));
      ds->First();
      return ds->Fields(0).AsInteger();
    };
    // Every final entry balances per currency in entry and book amounts.
    EXPECT_EQ(count("select count(*) from (select C.KONYVELES_ID, C.KONYVELPENZNEM_ID, "
                    "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) as DK, "
                    "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_BASE)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_BASE)) as DB "
                    "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                    "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                    "G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID where "
                    "K.ELOROGZITES = 0 group by 1, 2) x where abs(x.DK) > 0.00001 or abs(x.DB) > 0.00001"),
              0)
        << "unbalanced final entries";
    // Every final entry has its number; every pre-recorded none.
    EXPECT_EQ(count("select count(*) from KONYVELESEK where ELOROGZITES = 0 and NAPLOSORSZAM is null"), 0)
        << "final entries without a number";
    // Numbers are given only to final entries; a numbered pre-recording would take a place in the
    // journal's sequence.
    EXPECT_EQ(count("select count(*) from KONYVELESEK where ELOROGZITES = 1 and NAPLOSORSZAM is not null"), 0);
    // No number twice in a journal, and the counter at the highest number given.
    EXPECT_EQ(count("select count(*) from (select NAPLO_ID, NAPLOSORSZAM from KONYVELESEK where NAPLOSORSZAM is not "
                    "null group by 1, 2 having count(*) > 1)"),
              0);
    // A journal without numbered entries must have its counter at 0, which the coalesce supplies.
    // The gap check below compares count with maximum: 1, 2, 4 gives 3 against 4 and fails. It
    // depends on the duplicate check above, because 1, 3, 3 gives 3 against 3 and would pass it
    // alone.
    EXPECT_EQ(count("select count(*) from NAPLOSORSZAMOK S where S.SORSZAM <> coalesce((select max(K.NAPLOSORSZAM) "
                    "from KONYVELESEK K where K.NAPLO_ID = S.NAPLO_ID), 0)"),
              0)
        << "a counter apart from its numbers";
    // The numbers of a journal are 1..n without a gap.
    EXPECT_EQ(count("select count(*) from (select NAPLO_ID, count(*) as N, max(NAPLOSORSZAM) as M from KONYVELESEK "
                    "where NAPLOSORSZAM is not null group by 1) where N <> M"),
              0)
        << "a gap in the serial numbers";
    // The groups' stored totals equal their lines (where computed).
    EXPECT_EQ(count("select count(*) from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = "
                    "C.KONYVELES_ID where K.ELOROGZITES = 0 and C.BRUTTO is not null and abs(C.BRUTTO - coalesce((select "
                    "sum(T.OSSZEG_KONYVEL * T.EGYENLEGSZORZO) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G "
                    "on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID where G.KONYVELESTETELCSOPORT_ID = "
                    "C.KONYVELESTETELCSOPORT_ID and T.T_FKVSZ is not null), 0)) > 0.00001"),
              0)
        << "group totals apart from their lines";
    // The kept per-account sums equal the lines.
    const auto sums = orvena::test::RunConsistencyChecks(c, {QStringLiteral("ledger_sums_equal_lines")});
    EXPECT_TRUE(sums.empty()) << orvena::test::DescribeConsistencyFailures(sums).toStdString();
  }

  // A business object of the class on a connection, with its errors recorded.
  std::unique_ptr<Tbl_KONYVELES> Object(TKonyvelesClass AClass, zef::TzefDatabaseController *AC = nullptr)
  {
    // The caller owns the object, but its callbacks capture the fixture, so it must not outlive
    // the test.
    auto bl = std::make_unique<Tbl_KONYVELES>(AClass, AC ? AC : Controller.get());
    bl->CegID = FirmID;
    bl->OnKonyvelesError = [this](Tbl_KONYVELES &, const QString &AText) { Errors << AText; };
    bl->SendEvent = [this](const QString &AName) { Events << AName; };
    return bl;
  }
  // Shared by all objects made through Object and never cleared here, so messages of several
  // objects follow each other in the order they came. Each test starts with empty lists, since
  // googletest builds a new fixture for it.
  QStringList Errors, Events;
};

} // namespace ledgertest
