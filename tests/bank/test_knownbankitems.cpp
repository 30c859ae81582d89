// The learned statement rules: keys, lookups, the save and load cycle of a business
// year, and the named statements over BANK_KNOWNITEMS.
#include "bankexpect.h"

#include "../registers/registerstestdb.h"

#include "bank/knownbankitems.h"
#include "bank/knownbankitemsdbstorage.h"

using zef::Variant;

namespace {

// Records what the store asks of the table.
class FakeStorage : public IKnownBankItemsStorage
{
public:
  // Rows that Load hands out, by year. Load indexes with operator[], so a year with no seeded rows
  // gives an empty list.
  std::map<int, std::vector<Row>> Years;
  // One text per storage call, in call order. The tests compare whole lists, so an extra, lacking
  // or reordered call fails them.
  QStringList Calls;
  // Starts well above the row ids used in the tests, so an id of 100 can only have come from
  // Insert.
  int NextID = 100;

  std::vector<Row> Load(int AUzletiEvID) override
  {
    Calls << QStringLiteral("load %1").arg(AUzletiEvID);
    return Years[AUzletiEvID];
  }
  Variant Insert(const Variant &AUID, int AItemType, const QString &AItemText, const Variant &AFkvsz,
                 int ATerheles) override
  {
    // The logged order is year, item type, text, account, direction. The arg call with two strings
    // fills %3 and %4 in one pass and leaves %5 for the direction.
    Calls << QStringLiteral("insert %1 %2 %3 %4 %5")
               .arg(AUID.AsString())
               .arg(AItemType)
               .arg(AItemText, AFkvsz.AsString())
               .arg(ATerheles);
    return Variant(NextID++);
  }
  void Modify(const Variant &AID, const QString &AItemText, const Variant &AFkvsz) override
  {
    Calls << QStringLiteral("modify %1 %2 %3").arg(AID.AsString(), AItemText, AFkvsz.AsString());
  }
};

// Reads Latin-1, which is enough for account numbers. Accented UTF-8 text has to go through
// fromUtf8, as in lookup.
Variant acc(const char *A)
{
  return Variant(QString::fromLatin1(A));
}

class KnownBankItemsTest : public ::testing::Test
{
protected:
  FakeStorage Storage;
  // The store is shared by the whole process, so one left from before is freed first, while its
  // own storage is still set; freeing can write pending rules.
  void SetUp() override
  {
    TKnownBankItems::InternalFree();
    TKnownBankItems::SetStorage(&Storage);
  }
  // The order matters: freeing the store may still write to Storage, and the pointer is then
  // cleared because Storage dies with the fixture.
  void TearDown() override
  {
    TKnownBankItems::InternalFree();
    TKnownBankItems::SetStorage(nullptr);
  }
  // Returns the account found, or "-" when GetFkvsz reports no match.
  QString lookup(TKnownTerhelesType AType, const char *AInfo, const char *AKozlemeny, const char *AAccount)
  {
    Variant fkvsz;
    if (!KnownBankItems().GetFkvsz(AType, QString::fromUtf8(AInfo), QString::fromUtf8(AKozlemeny),
                                   QString::fromUtf8(AAccount), fkvsz))
      return QStringLiteral("-");
    return fkvsz.AsString();
  }
};

} // namespace

TEST_F(KnownBankItemsTest, KeysAreTrimmedUpperCaseAndAccountChangesMarkStoredRules)
{
  TKnownBankItems &s = KnownBankItems();
  // This overload takes a row id (5) and a year (1). With an id given, the rule counts as already
  // stored, so its state starts as isNone.
  s.AddItem(thTerheles, kiInfo, Variant(5), Variant(1), QStringLiteral(" díj\t"), acc("5391"));
  TKnownBankDictionary &info = s.KnownTerhelesItems().KnownInfoItems();
  ASSERT_EQ(info.Count(), 1);
  EXPECT_EQ(info.Items()[0].first, QStringLiteral("DÍJ"));
  EXPECT_EQ(info.Items()[0].second.State, isNone);
  // The same key with the same account changes nothing, so no needless write becomes due.
  s.AddItem(thTerheles, kiInfo, Variant(5), Variant(1), QStringLiteral("DÍJ"), acc("5391"));
  EXPECT_EQ(info.Items()[0].second.State, isNone);
  s.AddItem(thTerheles, kiInfo, Variant(5), Variant(1), QStringLiteral("díj"), acc("5392"));
  EXPECT_EQ(info.Count(), 1);
  EXPECT_EQ(info.Items()[0].second.State, isModified);
  EXPECT_EQ(info.Items()[0].second.Fkvsz.AsString(), QStringLiteral("5392"));
}

TEST_F(KnownBankItemsTest, LineLookup)
{
  TKnownBankItems &s = KnownBankItems();
  s.AddItem(thJovairas, kiKozlemeny, Variant(1), Variant(1), QStringLiteral("BANKKÖLTSÉG"), acc("5391"));
  s.AddItem(thTerheles, kiBankszamaszam, Variant(2), Variant(1), QStringLiteral("11773016-12345678"), acc("454"));
  s.AddItem(thTerheles, kiKozlemeny, Variant(3), Variant(1), QStringLiteral("számla"), acc("466"));
  // Both this key and the next occur in "havi kezelési díj". This one was added first, so 5392 is
  // found and not 5393.
  s.AddItem(thTerheles, kiInfo, Variant(4), Variant(1), QStringLiteral("DÍJ"), acc("5392"));
  s.AddItem(thTerheles, kiInfo, Variant(5), Variant(1), QStringLiteral("KEZELÉSI DÍJ"), acc("5393"));
  // Has no account and stands before the longer key. Going on past it would give 9, and so would
  // alphabetical order, so the "-" expected below pins down both rules.
  s.AddItem(thJovairas, kiInfo, Variant(6), Variant(1), QStringLiteral("KAMAT"), Variant::Null());
  s.AddItem(thJovairas, kiInfo, Variant(7), Variant(1), QStringLiteral("JÓVÁÍRT KAMAT"), acc("9"));

  EXPECT_EQ(lookup(thJovairas, "", "bankköltség", ""), QStringLiteral("5391"));
  // A rule holds for one direction only.
  EXPECT_EQ(lookup(thTerheles, "", "bankköltség", ""), QStringLiteral("-"));
  // The account rule wins over a narrative that matches too.
  EXPECT_EQ(lookup(thTerheles, "", "Számla 42", "11773016-12345678"), QStringLiteral("454"));
  // With another account number the account rule no longer applies, and "SZÁMLA" found inside the
  // narrative decides.
  EXPECT_EQ(lookup(thTerheles, "", "Számla 42", "11773016-99999999"), QStringLiteral("466"));
  // The first matching key in the store's order decides, whatever its length.
  EXPECT_EQ(lookup(thTerheles, "havi kezelési díj", "", ""), QStringLiteral("5392"));
  // A first match without an account ends the search.
  EXPECT_EQ(lookup(thJovairas, "jóváírt kamat", "", ""), QStringLiteral("-"));
  // A line with all its texts empty matches no rule.
  EXPECT_EQ(lookup(thJovairas, "", "", ""), QStringLiteral("-"));
}

TEST_F(KnownBankItemsTest, YearChangeSavesThenLoadsOnlyTheNewYear)
{
  // A Row holds id, year, direction, item type, text and account. Direction comes before item type
  // here, while Insert takes them the other way round: 1, 0 is a thTerheles rule of kind kiInfo.
  Storage.Years[12] = {{Variant(1), Variant(12), 1, 0, QStringLiteral("DÍJ"), acc("5391")}};
  Storage.Years[13] = {{Variant(2), Variant(13), 0, 1, QStringLiteral("KAMAT"), acc("9871")},
                       // Two rows with one key: the first row's id keeps the later account.
                       {Variant(3), Variant(13), 0, 1, QStringLiteral("kamat "), acc("9872")}};
  TKnownBankItems &s = KnownBankItems();
  s.SetUzletiEvID(12);
  EXPECT_EQ(Storage.Calls, QStringList{QStringLiteral("load 12")});
  // Folds to the loaded key DÍJ, so row 1 changes from 5391 to 5399 and waits in memory for the
  // next save.
  s.AddItem(thTerheles, kiInfo, Variant(1), Variant(12), QStringLiteral("díj"), acc("5399"));
  Storage.Calls.clear();
  // The save has to come before the load, because loading replaces the rules in memory and the
  // change to 5399 would be lost.
  s.SetUzletiEvID(13);
  EXPECT_EQ(Storage.Calls, (QStringList{QStringLiteral("modify 1 DÍJ 5399"), QStringLiteral("load 13")}));
  EXPECT_EQ(s.KnownTerhelesItems().KnownInfoItems().Count(), 0);
  const auto &k = s.KnownJovairasItems().KnownKozlemenyItems().Items();
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0].second.ID.AsInteger(), 2);
  EXPECT_EQ(k[0].second.Fkvsz.AsString(), QStringLiteral("9872"));
  // The merge during loading changed the account from 9871 to 9872, so row 2 is due for saving
  // without any AddItem call.
  EXPECT_EQ(k[0].second.State, isModified);

  Storage.Calls.clear();
  // Year 0 saves what is pending but loads nothing, and the rules of year 13 stay in memory.
  s.SetUzletiEvID(0);
  EXPECT_EQ(Storage.Calls, QStringList{QStringLiteral("modify 2 KAMAT 9872")});
  EXPECT_EQ(s.KnownJovairasItems().KnownKozlemenyItems().Count(), 1);
}

TEST_F(KnownBankItemsTest, LearnedRulesAreWrittenAtOnceAndOnlyOnce)
{
  TKnownBankItems &s = KnownBankItems();
  s.SetUzletiEvID(7);
  Storage.Calls.clear();
  // The overload without a row id writes straight away, using the trimmed upper-case key.
  s.AddItem(thTerheles, kiKozlemeny, Variant(7), QStringLiteral(" nav befizetés "), acc("4621"));
  EXPECT_EQ(Storage.Calls, QStringList{QStringLiteral("insert 7 1 NAV BEFIZETÉS 4621 1")});
  // A reference into the store, so it must not be used after InternalFree below.
  const auto &rec = s.KnownTerhelesItems().KnownKozlemenyItems().Items()[0].second;
  EXPECT_EQ(rec.ID.AsInteger(), 100);
  // Taking over the id from Insert and going back to isNone keeps the later free from inserting
  // the rule a second time.
  EXPECT_EQ(rec.State, isNone);
  Storage.Calls.clear();
  TKnownBankItems::InternalFree();
  EXPECT_TRUE(Storage.Calls.isEmpty());
}

TEST_F(KnownBankItemsTest, DestroyingTheStoreSavesPendingRules)
{
  // A null id marks a rule that has no row yet. It waits in memory, and its insert uses the rule's
  // own year 3, as no year was set on the store.
  KnownBankItems().AddItem(thJovairas, kiInfo, Variant::Null(), Variant(3), QStringLiteral("x"), acc("1"));
  TKnownBankItems::InternalFree();
  EXPECT_EQ(Storage.Calls, QStringList{QStringLiteral("insert 3 0 X 1 0")});
  // The call after the free creates a new store, which starts with year 0.
  EXPECT_EQ(KnownBankItems().UzletiEvID(), 0);
}

namespace {

// Runs the store against the real table through TKnownBankItemsDBStorage, with two business years
// to copy between.
class KnownBankItemsDbTest : public registerstest::RegistersDbTest
{
protected:
  TKnownBankItemsDBStorage Storage;
  int Year2 = 0;
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    TKnownBankItems::InternalFree();
    TKnownBankItems::SetStorage(&Storage);
    const int year1 = Value("select min(UZLETIEV_ID) from UZLETIEVEK").AsInteger();
    // Takes the highest id plus one, so Year2 always differs from Year1. The temporary byte array
    // lives until the whole statement ends, which keeps the constData pointer valid during Exec.
    Exec(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) "
                        "select max(UZLETIEV_ID) + 1, %1, 'Következő', '2099-01-01', '2099-12-31' from UZLETIEVEK")
           .arg(FirmID)
           .toUtf8()
           .constData());
    Year2 = Value("select max(UZLETIEV_ID) from UZLETIEVEK").AsInteger();
    Year1 = year1;
  }
  void TearDown() override
  {
    // Has to run before the base TearDown, since pending rules are written through the database.
    TKnownBankItems::InternalFree();
    TKnownBankItems::SetStorage(nullptr);
    RegistersDbTest::TearDown();
  }
  int Year1 = 0;
};

} // namespace

TEST_F(KnownBankItemsDbTest, RulesRoundTripAndTheYearCopy)
{
  TKnownBankItems &s = KnownBankItems();
  s.SetUzletiEvID(Year1);
  s.AddItem(thTerheles, kiInfo, Variant(Year1), QStringLiteral("díj"), acc("5391"));
  s.AddItem(thJovairas, kiBankszamaszam, Variant(Year1), QStringLiteral("11773016-12345678"), acc("311"));
  EXPECT_EQ(Value("select count(*) from BANK_KNOWNITEMS").AsInteger(), 2);
  EXPECT_EQ(Value("select ITEMTEXT from BANK_KNOWNITEMS where TERHELES = 1").AsString(), QStringLiteral("DÍJ"));
  // The key exists already, so its row gets the new account at once and the count stays at 2.
  s.AddItem(thTerheles, kiInfo, Variant(Year1), QStringLiteral("DÍJ"), acc("5392"));
  EXPECT_EQ(Value("select FKVSZ from BANK_KNOWNITEMS where TERHELES = 1").AsString(), QStringLiteral("5392"));
  EXPECT_EQ(Value("select count(*) from BANK_KNOWNITEMS").AsInteger(), 2);

  // The target year already has the debit rule with another account.
  Exec(QStringLiteral("insert into BANK_KNOWNITEMS (BANK_KNOWNITEMS_ID, UZLETIEV_ID, ITEMTYPE, ITEMTEXT, FKVSZ, TERHELES) "
                      "values (gen_id(GEN_BANK_KNOWNITEMS_ID, 1), %1, 0, 'DÍJ', '1', 1)")
         .arg(Year2)
         .toUtf8()
         .constData());
  // For a key found in both years the source account wins: the target's '1' becomes 5392. The 311
  // rule is added.
  TKnownBankItemsDBStorage::ImportFromBusinessYear(Year1, Year2);
  // Must follow the import, because the store reads the table only when a year is loaded.
  s.SetUzletiEvID(Year2);
  Variant fkvsz;
  EXPECT_TRUE(s.GetInfoFkvsz(thTerheles, QStringLiteral("havi díj"), fkvsz));
  EXPECT_EQ(fkvsz.AsString(), QStringLiteral("5392"));
  EXPECT_TRUE(s.GetBankszamlaFkvsz(thJovairas, QStringLiteral("11773016-12345678"), fkvsz));
  EXPECT_EQ(fkvsz.AsString(), QStringLiteral("311"));
  // One row overwritten and one added make 2; a blind copy would leave 3.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from BANK_KNOWNITEMS where UZLETIEV_ID = %1").arg(Year2).toUtf8().constData())
              .AsInteger(),
            2);
}
