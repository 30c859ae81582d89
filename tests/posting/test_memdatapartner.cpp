// The partner lookup of outside documents: which stored partner a document's loose data
// finds and why, what a created partner looks like in the database, and the partner code a
// new partner gets whatever codes the firm already has.
#include "postingtestdb.h"

#include "posting/memdatapartner.h"
#include "posting/partnerdata.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QElapsedTimer>
#include <QThread>
#include <thread>

namespace {

using namespace postingtest;
using zef::Variant;

// Keeps null and empty apart: a null pointer gives a null value, "" gives an empty text. The cases
// below depend on the difference, and the UTF-8 reading is needed for the accented letters.
Variant V(const char *AText) { return AText ? Variant(QString::fromUtf8(AText)) : Variant::Null(); }

// A partner as the tests want it stored, with null pointers for the numbers it lacks. The address
// defaults equal those of Data(), so partners that don't give their own all live at the same
// address and have to be told apart by number or name.
struct TStored
{
  int ID;
  const char *Nev, *Adoszam, *EU, *O3, *Csop, *Azon;
  const char *Irsz = "1111", *Hely = "Budapest", *Utca = "Fő";
};

// Adds to the database fixture a posting for the firm, a way to store partners directly and a way
// to run documents whose only task is to look a partner up.
class PartnerLookupTest : public PostingDbTest
{
protected:
  std::unique_ptr<TTestFeladas> P;
  void SetUp() override
  {
    // The base has to go first, since the posting and the firm's key used here come from it.
    PostingDbTest::SetUp();
    P = Posting();
    P->Context().CegID = FirmID;
  }
  // Writes the partner and its address by plain SQL, past the code under test. The fixed
  // ADOZASIFORMA_ID 2 and FKVSZ_VEVO 3111 are what the lookup must bring back for a partner it
  // finds. ATorolt of 1 stores the partner as deleted.
  void Store(const TStored &S, int ATorolt = 0)
  {
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, ADOSZAM, EUADOSZAM, "
                                       "ADOSZAM_IDEGEN, CSOPADOSZAM, ADOAZONOSITO, TOROLT, ADOZASIFORMA_ID, "
                                       "FKVSZ_VEVO) values (:I, :C, :N, :H, :E, :O, :CS, :A, :T, 2, '3111')"),
                        {"I", "C", "N", "H", "E", "O", "CS", "A", "T"},
                        {Variant(S.ID), Variant(FirmID), V(S.Nev), V(S.Adoszam), V(S.EU), V(S.O3), V(S.Csop),
                         V(S.Azon), Variant(ATorolt)});
    Controller->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, "
                                       "HELYSEG, UTCA) values (next value for GEN_PCIM_ID, 4, :I, 14, :Z, :H, :U)"),
                        {"I", "Z", "H", "U"}, {Variant(S.ID), V(S.Irsz), V(S.Hely), V(S.Utca)});
  }
  // Builds the loose data a document would bring. Arguments left out give the same address that
  // Store() writes, and the country is HU throughout, even beside a foreign tax number.
  static TPartnerDATA Data(const char *ANev, const char *AAdoszam, const char *AEU, const char *AO3,
                           const char *ACsop = nullptr, const char *AAzon = nullptr, const char *AIrsz = "1111",
                           const char *AHely = "Budapest", const char *AUtca = "Fő")
  {
    TPartnerDATA d;
    d.Create(V(ANev), V(AAdoszam), V(AEU), V(AO3), Variant::Null(), V("HU"), V(AIrsz), V(AHely), V(AUtca),
             Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
             Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null());
    // The group number and the personal identifier are put in directly after Create, which gets
    // null for all that the tests don't vary.
    d.FCsopAdoszam = V(ACsop);
    d.FAdoAzonosito = V(AAzon);
    return d;
  }
  // Posts one test document per partner; each document looks its partner up.
  std::vector<int> Run(std::vector<TPartnerDATA> &AData, TMemData_Partner &APartner)
  {
    std::vector<int> keys;
    for (size_t i = 0; i < AData.size(); ++i)
      P->Dokumentumok.emplace_back(int(i) + 1, QStringLiteral("D-%1").arg(i + 1));
    // Documents are numbered from 1 and the data from 0, hence the subtraction. Last() is the
    // entry of the document in hand, so a partner created here goes along with that entry. The
    // callback refers to locals of this function, so it is usable only until Run returns.
    P->AfterDocument = [&](int AID) { keys.push_back(APartner.GetID(&P->Konyvelesek().Last(), AData[size_t(AID - 1)])); };
    P->Execute();
    return keys;
  }
};

// One stored partner for each way of being recognised, then a table of lookups giving the expected
// key and the reason reported. The lookups pass no entry, so nothing can be created, and an
// unknown partner comes back as 0.
TEST_F(PartnerLookupTest, IdentificationTable)
{
  Store({501, "Hazai Kft.", "12345678-2-41", nullptr, nullptr, nullptr, nullptr});
  Store({502, "EU-s Hazai Kft.", nullptr, "HU87654321", nullptr, nullptr, nullptr});
  // Has no domestic number, only an EU number starting with HU. The eight digits after the prefix
  // are what a domestic number is compared with, so 87654321-1-42 finds this partner.
  Store({503, "Német GmbH", nullptr, "DE123456789", nullptr, nullptr, nullptr});
  Store({504, "Távoli Inc.", nullptr, nullptr, "US-998877", nullptr, nullptr});
  Store({505, "Csoport Zrt.", nullptr, nullptr, nullptr, "17777777-5-44", nullptr});
  Store({506, "Magán Péter", nullptr, nullptr, nullptr, "18888888-5-44", "8123456789"});
  // Carries a group number as well as a personal identifier. The lookup gives both, and the reason
  // reported has to be the personal one.
  Store({507, "Név Szerint Bt.", nullptr, nullptr, nullptr, nullptr, nullptr, "6720", "Szeged", "Kárász"});
  Store({508, "Deleted Kft.", "55555555-2-41", nullptr, nullptr, nullptr, nullptr}, 1);

  // Expected is 0 where no partner may be found. InDB is the stored name reported back when a
  // partner found by its number is spelt differently in the document, and it is empty in the other
  // cases.
  struct TCase
  {
    const char *What;
    TPartnerDATA Data;
    int Expected;
    TPartnerEqualCase Case;
    QString InDB;
  };
  const std::vector<TCase> cases = {
      {"domestic number, other check digits", Data("Hazai Kft.", "12345678-1-42", nullptr, nullptr), 501,
       TPartnerEqualCase::ecAdoszam, {}},
      {"EU number HU + stored domestic number", Data("Hazai Kft.", nullptr, "HU12345678", nullptr), 501,
       TPartnerEqualCase::ecHUadoEU, {}},
      {"domestic number against a stored HU EU number", Data("EU-s Hazai Kft.", "87654321-1-42", nullptr, nullptr), 502,
       TPartnerEqualCase::ecHUadoEU, {}},
      {"EU number, lower case given", Data("Német GmbH", nullptr, "de123456789", nullptr), 503,
       TPartnerEqualCase::ecAdoEU, {}},
      {"third-country number", Data("Távoli Inc.", nullptr, nullptr, "US-998877"), 504, TPartnerEqualCase::ecAdo3O, {}},
      {"group number only", Data("Csoport Zrt.", nullptr, nullptr, nullptr, "17777777-5-44"), 505,
       TPartnerEqualCase::ecAdoCsop, {}},
      {"personal identifier wins over the group number",
       Data("Magán Péter", nullptr, nullptr, nullptr, "18888888-5-44", "8123456789"), 506, TPartnerEqualCase::ecAdoAzon,
       {}},
      {"name in other case found by tax number keeps the stored name",
       Data("HAZAI KFT.", "12345678-2-41", nullptr, nullptr), 501, TPartnerEqualCase::ecAdoszam,
       QStringLiteral("Hazai Kft.")},
      {"name and address, letter case aside", Data("név szerint bt.", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   "6720", "SZEGED", "kárász"),
       507, TPartnerEqualCase::ecNevCim, {}},
      {"a deleted partner is not found", Data("Deleted Kft.", "55555555-2-41", nullptr, nullptr), 0,
       TPartnerEqualCase::ecNone, {}},
      {"nothing matches", Data("Új Kft.", "99999999-2-41", nullptr, nullptr), 0, TPartnerEqualCase::ecNone, {}},
  };
  TMemData_Partner partner(*P);
  for (const TCase &c : cases) {
    // GetID fills in the data it is given, so each case works on a copy and the table stays
    // constant.
    TPartnerDATA d = c.Data;
    EXPECT_EQ(partner.GetID(nullptr, d), c.Expected) << c.What;
    EXPECT_EQ(d.FEqualCase, c.Case) << c.What;
    EXPECT_EQ(d.FMegnevezesInDB, c.InDB) << c.What;
    EXPECT_FALSE(d.FIsNewData) << c.What;
    // A partner that was found brings its stored tax form and customer account along, both as
    // Store() wrote them.
    if (c.Expected) {
      EXPECT_EQ(d.FAdozasiforma_ID.AsInteger(), 2) << c.What;
      EXPECT_EQ(d.FFkvsz_Vevo.AsString(), QStringLiteral("3111")) << c.What;
    }
  }
  // Without an entry nothing is made or remembered.
  TPartnerDATA d = Data("Új Kft.", "99999999-2-41", nullptr, nullptr);
  const int cached = partner.ForAdoszam().Count(), byAddress = partner.ForNevCim().Count();
  EXPECT_EQ(partner.GetID(nullptr, d), 0);
  EXPECT_EQ(partner.ForAdoszam().Count(), cached);
  EXPECT_EQ(partner.ForNevCim().Count(), byAddress);
}

// Posts three documents: a new partner, the same partner with other check digits and another
// address, and a foreign one without an address. The second has to reuse the first one's key, so
// two partners come of three documents.
TEST_F(PartnerLookupTest, NewPartnerIsWrittenOnceInTheFirstDocumentsBlock)
{
  // Read from the table so that the value is one that exists there, whatever rows the test
  // database was filled with.
  const int kind = Int("select max(KOZTERJELLEG_ID) from KOZTERJELLEGEK");
  // The first two agree only in name and in the first eight digits, 24242424, and that is enough
  // for the tax number to identify the partner. The second document's address would not match.
  std::vector<TPartnerDATA> docs{Data("Új Partner Kft.", "24242424-2-13", nullptr, nullptr, nullptr, nullptr, "9000",
                                      "Győr", "Baross"),
                                 Data("Új Partner Kft.", "24242424-1-13", nullptr, nullptr),
                                 Data("Külföldi GmbH", nullptr, "DE777", nullptr, nullptr, nullptr, "", "", "")};
  docs[0].FKozterjellegID = Variant(kind);
  docs[0].FHazszam = V("12/B");
  TMemData_Partner partner(*P);
  const std::vector<int> keys = Run(docs, partner);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_NE(keys[0], keys[2]);
  EXPECT_TRUE(docs[0].FIsNewData);
  EXPECT_FALSE(docs[1].FIsNewData);
  EXPECT_EQ(docs[1].FEqualCase, TPartnerEqualCase::ecAdoszam);
  EXPECT_EQ(P->Log().CountOf(TLogStatus::lsProcessed), 3);
  ExpectPostingConsistent({1, 2, 3});
  // The full number of the first document is stored, and the second one's -1-13 does not replace
  // it. JELLEG is 3 for this domestic partner and 4 for the foreign one checked further down.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PARTNEREK where PARTNER_ID = %1 and NEV = 'Új Partner Kft.' "
                               "and ADOSZAM = '24242424-2-13' and JELLEG = 3 and PTYPE = 15 and ADOZASIFORMA_ID = 1")
                    .arg(keys[0])),
            1);
  // The kind the document gave is kept.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PCIMEK where PARTNER_ID = %1 and CIMTIPUS_ID = 4 and "
                               "KOZTERJELLEG_ID = %2 and HAZSZAM = '12/B' and IRSZAM = '9000' and ORSZAG_ID = 14")
                    .arg(keys[0])
                    .arg(kind)),
            1);
  // A foreign EU number makes a foreign partner; an empty address is written "-".
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PARTNEREK P join PCIMEK C on C.PARTNER_ID = P.PARTNER_ID where "
                               "P.PARTNER_ID = %1 and P.JELLEG = 4 and C.IRSZAM = '-' and C.UTCA = '-' and "
                               "C.KOZTERJELLEG_ID is null")
                    .arg(keys[2])),
            1);
  // The two new partners got consecutive codes of the firm.
  EXPECT_EQ(Int(QStringLiteral("select cast(PARTNERKOD as integer) from PARTNEREK where PARTNER_ID = %1").arg(keys[2])),
            Int(QStringLiteral("select cast(PARTNERKOD as integer) from PARTNEREK where PARTNER_ID = %1").arg(keys[0])) + 1);
  // Only the first document carries the inserts.
  const QStringList blocks = P->ExecutedBlocks();
  ASSERT_EQ(blocks.size(), 3);
  // Asks only that the insert is there at all; that a single row came of it is settled by the
  // count over the table that follows.
  EXPECT_GT(blocks[0].count(QStringLiteral("insert into PARTNEREK")), 0);
  EXPECT_EQ(Int("select count(*) from PARTNEREK where ADOSZAM starting with '24242424'"), 1);
  EXPECT_EQ(blocks[1].count(QStringLiteral("insert into PARTNEREK")), 0);
  EXPECT_EQ(blocks[0].count(QStringLiteral("insert into PCIMEK")), 1);
  EXPECT_FALSE(blocks[0].contains(QStringLiteral("Baross"))) << "texts travel as parameters";
}

// The next code is one more than the highest code made of digits only. Codes with letters, empty
// codes and null ones are passed over, and the result is written without leading zeros, so 00123
// leads to 124.
TEST_F(PartnerLookupTest, NewPartnerCodeAroundItsLimits)
{
  struct TCase
  {
    const char *What;
    std::vector<const char *> Codes; // given to stored partners 601, 602, ...
    const char *Expected;
  };
  // The second case goes beyond 32 bits and the third has 18 digits, which still fits into 64
  // bits, so the sum has to be done in 64 bits. Without any numeric code counting begins at 1.
  const std::vector<TCase> cases = {
      {"leading zeros", {"00123", "A77", "99X"}, "124"},
      {"above the integer range, and an empty code", {"99999999999", "", "12"}, "100000000000"},
      {"eighteen digits", {"123456789012345678", nullptr}, "123456789012345679"},
      {"no numeric code at all", {"ABC", nullptr}, "1"},
  };
  // Counts the rounds. It keeps the stored keys apart, 601, 611, 621 and so on, and makes each
  // round's new partner differ from the earlier ones.
  int doc = 0;
  for (const TCase &c : cases) {
    // Turns every code already there into one with a letter, unique through the key. Otherwise the
    // large numbers of an earlier round would still be the highest in the next.
    Exec("update PARTNEREK set PARTNERKOD = 'X' || PARTNER_ID");
    // Each round posts document 1 again, so the links left by the round before have to go first.
    Exec("delete from TESZT_FELADAS_LINK");
    for (size_t i = 0; i < c.Codes.size(); ++i) {
      const int id = 601 + doc * 10 + int(i);
      Store({id, "Kódos", nullptr, nullptr, nullptr, nullptr, nullptr, "1000", "Kód", "Kód"});
      // The code is set by a separate update because the database's trigger gives one to a partner
      // inserted without it. Only so can a stored partner end up with a null or an empty code.
      Controller->ExecSQL(QStringLiteral("update PARTNEREK set PARTNERKOD = :K where PARTNER_ID = :I"), {"K", "I"},
                          {V(c.Codes[i]), Variant(id)});
    }
    ++doc;
    // A new posting for the round, with the firm set again as in SetUp. The lookup object below is
    // new as well, so nothing remembered from the previous round can answer.
    P = Posting();
    P->Context().CegID = FirmID;
    // The byte arrays behind the pointers live until the end of this full expression, and Data()
    // has turned them into strings by then. Keeping such a pointer for a later statement would
    // leave it dangling.
    std::vector<TPartnerDATA> d{Data(QStringLiteral("Kódot kér %1").arg(doc).toUtf8().constData(), QStringLiteral("3%1333333").arg(doc).toUtf8().constData(), nullptr,
                                     nullptr)};
    TMemData_Partner partner(*P);
    const std::vector<int> keys = Run(d, partner);
    ASSERT_EQ(keys.size(), 1u) << c.What;
    EXPECT_EQ(P->Log().CountOf(TLogStatus::lsProcessed), 1) << c.What;
    // Compared as text, so a padded or differently formatted code would fail even with the right
    // value.
    EXPECT_EQ(Value(QStringLiteral("select PARTNERKOD from PARTNEREK where PARTNER_ID = %1").arg(keys[0]).toUtf8().constData())
                  .AsString(),
              QString::fromLatin1(c.Expected))
        << c.What;
  }
}

TEST_F(PartnerLookupTest, TheNextCodeReadsAsMuchBesideManyPartnersAsBesideFew)
{
  // Both ways a new partner gets its code: the database's trigger for an insert without a
  // code, and the postings' own next-code statement. A bulk import of n partners must not
  // read the firm's partners n times over.
  const auto fill = [this](int AFrom, int ACount) {
    // The upper bound is exclusive: fill(1, 20) writes 1 to 20. Codes are 5000 + i, but every
    // fifth partner gets one with a letter, so the highest number after the first fill is 5019,
    // since 20 is divisible by 5. The rows bring their own codes, so the trigger has none to find.
    Controller->ExecSQL(
        QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin "
                       "insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD) values (100000 + :i, %3, "
                       "'Tömeges ' || :i, iif(mod(:i, 5) = 0, 'T-' || :i, cast(5000 + :i as varchar(20)))); "
                       "i = i + 1; end end")
            .arg(AFrom)
            .arg(AFrom + ACount)
            .arg(FirmID));
  };
  const auto reads = [this] {
    // Sums the records of PARTNEREK read by this connection, in table order and through an index;
    // the coalesce gives 0 while there are no statistics yet. Firebird's monitoring tables show
    // one snapshot for a whole transaction, so two calls give a difference only when they run in
    // separate transactions.
    return Int(QStringLiteral(
        "select coalesce(sum(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) from MON$TABLE_STATS T "
        "join MON$RECORD_STATS R on R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
        "join MON$ATTACHMENTS A on A.MON$STAT_ID = T.MON$STAT_ID and A.MON$ATTACHMENT_ID = current_connection "
        "where T.MON$STAT_GROUP = 1 and T.MON$TABLE_NAME = 'PARTNEREK'"));
  };
  // What one new partner costs in records read, and the code it got, for each of the two ways.
  struct TCost
  {
    int Trigger, Statement;
    QString TriggerCode;
    qint64 StatementCode;
  };
  int n = 0;
  // Measures both ways one after the other. The trigger's partner is already stored when the
  // statement runs, so the statement's code is one higher, 5021 after 5020.
  const auto oneMore = [&] {
    TCost c;
    int before = reads();
    const QString name = QStringLiteral("Kód nélkül %1").arg(++n);
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (:I, :C, :N)"),
                        {"I", "C", "N"}, {Variant(200000 + n), Variant(FirmID), Variant(name)});
    // Taken before the new code is read back by name, because that search reads PARTNEREK itself
    // and would be counted as the trigger's cost. For the same reason the starting count is taken
    // afresh before the second measurement.
    c.Trigger = reads() - before;
    c.TriggerCode = Value(QStringLiteral("select PARTNERKOD from PARTNEREK where NEV = '%1'").arg(name).toUtf8().constData())
                        .AsString();
    before = reads();
    c.StatementCode = Value(QStringLiteral("select %1 from RDB$DATABASE").arg(PartnerNextKodSelect(QString::number(FirmID)))
                                .toUtf8()
                                .constData())
                          .AsInt64();
    c.Statement = reads() - before;
    return c;
  };
  fill(1, 20);
  const TCost small = oneMore();
  // The firm's numeric codes go up to 5019 (every fifth partner has a letter code); the
  // trigger keeps its floor of 1001 only while the codes are lower.
  EXPECT_EQ(small.TriggerCode, QStringLiteral("5020"));
  EXPECT_EQ(small.StatementCode, 5021);
  // Adds numbers 21 to 3020. The last is divisible by 5 and gets a letter code, so the highest
  // numeric code is 8019 and the next two are 8020 and 8021.
  fill(21, 3000);
  const TCost large = oneMore();
  EXPECT_EQ(large.TriggerCode, QStringLiteral("8020"));
  EXPECT_EQ(large.StatementCode, 8021);
  // Ten reads of leeway allow for small differences in the index path. A search through all the
  // firm's partners would add about 3000 and fail clearly.
  EXPECT_LE(large.Trigger, small.Trigger + 10) << "trigger: beside 20 partners " << small.Trigger << ", beside 3000 "
                                               << large.Trigger;
  EXPECT_LE(large.Statement, small.Statement + 10) << "statement: beside 20 partners " << small.Statement
                                                   << ", beside 3000 " << large.Statement;
}

TEST_F(PartnerLookupTest, ACodeAnotherWorkstationCommitsMeanwhileIsTakenOnceMoreWithTheNextCode)
{
  // Another workstation inserts a partner under the code this posting works out as well,
  // and commits only while this posting's insert waits for that key.
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  // A write transaction of the second connection that stays open until the posting is seen
  // waiting. While it is open its partner is invisible to the posting but its key is already
  // taken.
  std::unique_ptr<zef::TzefTransaction> tr =
      other->CreateTransaction(QStringLiteral("tr_MASIK"), zef::TzefTransactionKind::tkWrite);
  other->StartTransaction(tr.get());
  // Uses the same next-code expression as the posting, here with a named parameter for the firm,
  // so both sides arrive at the same number.
  zef::TzefDataSetPtr next = other->ExecSQLResult(
      QStringLiteral("select ") + PartnerNextKodSelect(QStringLiteral(":CEG")) + QStringLiteral(" as KOD from RDB$DATABASE"),
      {QStringLiteral("CEG")}, {Variant(FirmID)}, tr.get());
  next->First();
  const qint64 code = next->Fields(0).Value().AsInt64();
  // With deNone the transaction is left open after the insert. A commit here would let the posting
  // see the partner and simply work out the next code, and the collision would never happen.
  other->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD) values "
                                "(gen_id(GEN_PARTNER_ID, 1), :CEG, 'Másik munkaállomás', :KOD)"),
                 {QStringLiteral("CEG"), QStringLiteral("KOD")}, {Variant(FirmID), Variant(QString::number(code))}, tr.get(),
                 zef::TzefTransactionEnd::deNone);

  std::vector<TPartnerDATA> d{Data("Egyidejű Kft.", "36666666-2-41", nullptr, nullptr)};
  TMemData_Partner partner(*P);
  std::vector<int> keys;
  // The posting will block inside the database, so it needs its own thread while this one watches
  // and then commits. keys, d and partner are shared by reference and must not be touched here
  // before the join.
  std::thread posting([&] { keys = Run(d, partner); });
  // The posting's partner insert is waiting on the other's uncommitted key.
  QElapsedTimer waited;
  waited.start();
  // Tells a real wait from a timeout. The loop gives up after 30 seconds, so a posting that never
  // blocks makes the test fail instead of hanging it.
  bool blocked = false;
  while (!blocked && waited.elapsed() < 30000) {
    // A new transaction for each look, because the monitoring tables stay as they were at the
    // first access within one transaction. A single one for the loop would keep showing the first
    // state.
    std::unique_ptr<zef::TzefTransaction> mon =
        other->CreateTransaction(QStringLiteral("tr_MON"), zef::TzefTransactionKind::tkReadOnly);
    // Looks for a running statement that contains the partner insert. The own connection is left
    // out because the text of this very query contains the searched words too.
    zef::TzefDataSetPtr ds = other->ExecSQLResult(
        QStringLiteral("select count(*) from MON$STATEMENTS S where S.MON$ATTACHMENT_ID <> current_connection and "
                       "S.MON$STATE = 1 and S.MON$SQL_TEXT containing 'insert into PARTNEREK'"),
        {}, {}, mon.get());
    ds->First();
    blocked = ds->Fields(0).AsInteger() > 0;
    other->CommitTransaction(mon.get(), true);
    if (!blocked)
      QThread::msleep(10);
  }
  // Commits after a timeout as well, so the posting is released in either case and the join can
  // return. The key is now taken for good, and the waiting insert has to go on with the following
  // code.
  other->CommitTransaction(tr.get(), true);
  // Has to come before the first ASSERT: that macro leaves the function on failure, and destroying
  // a thread that is still joinable ends the whole program.
  posting.join();
  ASSERT_TRUE(blocked) << "the posting never waited for the other workstation's code";
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(P->Log().CountOf(TLogStatus::lsProcessed), 1) << P->Log().InfoOf(QStringLiteral("D-1")).toStdString();
  // The posting had worked out the same number as the other side, so its partner ends up exactly
  // one above it, and the document still counts as processed.
  EXPECT_EQ(Value(QStringLiteral("select PARTNERKOD from PARTNEREK where PARTNER_ID = %1").arg(keys[0]).toUtf8().constData())
                .AsString(),
            QString::number(code + 1));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PARTNEREK where PARTNERKOD = '%1'").arg(code)), 1);
}

// Checks the data carrier without a database: texts are cut to their lengths, null stays null, and
// the readable summary is put together from the fields.
TEST(PartnerData, SettersCutAndKeepNull)
{
  TPartnerDATA d;
  d.Create(Variant(QString(120, u'ő')), Variant(QStringLiteral("12345678-2-41-99")), Variant::Null(), Variant::Null(),
           Variant::Null(), Variant(QStringLiteral("HUN")), Variant::Null(), Variant(QStringLiteral("Ŵales")),
           Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
           Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
           Variant::Null());
  // 120 characters are cut to 100, counted in characters and not in bytes, as the two-byte letter
  // shows.
  EXPECT_EQ(d.FMegnevezes.AsString(), QString(100, u'ő'));
  // The number keeps its first 13 characters, which drops the surplus -99. The country code is cut
  // in the same way, from HUN to HU.
  EXPECT_EQ(d.FAdoszam.AsString(), QStringLiteral("12345678-2-41"));
  EXPECT_EQ(d.FOrszagKod.AsString(), QStringLiteral("HU"));
  EXPECT_TRUE(d.FEUAdoszam.IsNull());
  EXPECT_EQ(d.FHelyseg.AsString(), QStringLiteral("?ales")) << "reduced to the code page";
  // Either number is enough: the tax number gives true here, Clear() takes it away, and the
  // personal identifier alone brings true back.
  EXPECT_TRUE(d.IsAdoHatAzon());
  d.Clear();
  EXPECT_FALSE(d.IsAdoHatAzon());
  d.FAdoAzonosito = Variant(QStringLiteral("8123456789"));
  EXPECT_TRUE(d.IsAdoHatAzon());
  d.SetMegnevezes(Variant(QStringLiteral("Kis Kft.")));
  d.FPartnerkodInDB = QStringLiteral("77");
  d.FEqualCase = TPartnerEqualCase::ecAdoAzon;
  d.FAdozasiforma_ID = Variant(3);
  d.FPenzforgalmi = Variant(true);
  // The parts of the summary are separated by carriage returns, while the words within the name
  // and the labels checked here are joined by no-break spaces. A search in it with ordinary spaces
  // would therefore miss them.
  const QString info = d.PartnerInfo();
  EXPECT_TRUE(info.startsWith(QStringLiteral("Kis\u00A0Kft.\rPartnerkód:\u00A077"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("\rBeazonosítva: Adóazonosító azonosság alapján.")));
  // Tax form 3 is shown as KATA and the cash-flow flag follows it on the same line, which closes
  // the summary.
  EXPECT_TRUE(info.endsWith(QStringLiteral("\rKATA\u00A0adózó,\u00A0Pénzforgalmi\u00A0adózó"))) << info.toStdString();
}

} // namespace
