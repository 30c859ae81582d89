/*
 * Checks the breakdown table, which answers four numbers (side, kind, type, key) with a pair of
 * codes, and the settings of a year that contain it. A lookup goes to the year's own entries first
 * and then to the shared built-in table, so tests change only objects of their own. Settings
 * travel as XML: a test changes one object, stores or serializes it, loads it into another and
 * compares. Year handling runs against an in-memory store whose counters show when the cache or
 * LoadIf really reads.
 */
#include "common/feladasconfig.h"
#include "registers/money/afakulcsok.h"

#include "zef/common/serializerxml.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>

namespace {

TAFABontasRec Rec(const char *t, const char *s)
{
  return TAFABontasRec::Create(QString::fromLatin1(t), QString::fromLatin1(s));
}

QString configXml(TFeladasConfig &c)
{
  return zef::XMLSerialize(&c, false, false, QStringLiteral("iso-8859-2"));
}

} // namespace

TEST(Common_Afabontas, BuiltInLookupsOfTheTable)
{
  const TFeladasAfabont &b = TFeladasAfabont::BuiltIn();
  EXPECT_EQ(b.EntryCount(), 76);
  struct Case
  {
    int Side, Kind, Type, Key;
    bool Found;
    const char *Termek, *Szolg;
  };
  // The year object is empty here, so these answers come from the built-in table. Keys with
  // opposite signs are separate entries: 24 gives 069, -24 gives 029.
  for (const Case &c : {Case{1, 1, 5, 3, true, "006", "006"},   // fixed-term is asked as normal
                        Case{1, 1, 1, 3, true, "006", "006"},
                        Case{1, 2, 3, -16, true, "003", ""},
                        Case{2, 1, 4, 24, true, "069", "069"},
                        Case{2, 1, 4, -24, true, "029", "029"},
                        Case{2, 3, 2, 11, true, "027", "027"},
                        Case{1, 1, 1, 99, false, "", ""},
                        Case{3, 1, 1, 3, false, "", ""}}) {
    SCOPED_TRACE(testing::Message() << c.Side << "/" << c.Kind << "/" << c.Type << "/" << c.Key);
    TFeladasAfabont year;
    // Filled beforehand to show that a miss empties the record instead of leaving the caller's old
    // codes in it.
    TAFABontasRec r = Rec("x", "y");
    EXPECT_EQ(year.GetAfabontas(c.Side, c.Kind, c.Type, c.Key, r), c.Found);
    EXPECT_EQ(r, Rec(c.Termek, c.Szolg));
  }
  EXPECT_EQ(b.NormalKapottElolegBontas, QStringLiteral("045"));
  EXPECT_EQ(b.EUMentesKapottElolegBontas, QStringLiteral("046"));
}

// A year's copy of the built-in table with breakdowns a user changed on rows of the first
// seed's ids (7: 18 %, 4: AAM and 6: 5 %, which trade places with 4, 9: 27 % on the
// reclaimable side): the changed ones move to the ids those keys have now, the copied ones
// stay, and the old ids answer with the built-in codes again.
TEST(Common_Afabontas, RenumberingMovesOnlyTheChangedEntries)
{
  TFeladasAfabont year;
  // With false the copy replaces the content, so year holds all 76 entries itself and the
  // renumbering has to tell changed ones from mere copies.
  year.Assign(TFeladasAfabont::BuiltIn(), false);
  year.SetAfabontas(1, 1, 1, 7, Rec("996", "996"));
  year.SetAfabontas(1, 1, 1, 4, Rec("997", ""));
  year.SetAfabontas(1, 1, 1, 6, Rec("999", "999"));
  year.SetAfabontas(2, 1, 4, -9, Rec("998", "998"));
  const std::vector<std::pair<int, int>> first(std::begin(AfaKulcs::ElsoSzamozas::Atszamozas),
                                               std::end(AfaKulcs::ElsoSzamozas::Atszamozas));
  // Four entries move: key 7 to 3, 4 to 6, 6 to 4, and -9 to -11, which keeps its sign. Since 4
  // and 6 swap, neither may be written over the other before it has been read.
  EXPECT_EQ(year.RenumberChangedEntries(first), 4);
  struct Case
  {
    int Side, Kind, Type, Key;
    const char *Termek, *Szolg;
  };
  for (const Case &c : {Case{1, 1, 1, 3, "996", "996"}, Case{1, 1, 1, 7, "008", "008"}, // 18 %; TAM's own again
                        Case{1, 1, 1, 6, "997", ""}, Case{1, 1, 1, 4, "999", "999"},     // AAM and 5 % traded
                        Case{2, 1, 4, -11, "998", "998"}, Case{2, 1, 4, -9, "075", "075"}, Case{2, 1, 4, 11, "029", "054"},
                        Case{1, 1, 1, 9, "032", "032"}, Case{1, 1, 1, 11, "007", "007"}}) { // copies stay
    SCOPED_TRACE(testing::Message() << c.Side << "/" << c.Kind << "/" << c.Type << "/" << c.Key);
    TAFABontasRec r;
    year.GetAfabontas(c.Side, c.Kind, c.Type, c.Key, r);
    EXPECT_EQ(r, Rec(c.Termek, c.Szolg));
  }
  // A copy of the built-in table alone has nothing to move.
  TFeladasAfabont copy;
  copy.Assign(TFeladasAfabont::BuiltIn(), false);
  EXPECT_EQ(copy.RenumberChangedEntries(first), 0);
  EXPECT_EQ(copy.EntryCount(), 76);
}

// A value is stored only when it differs from what a lookup would already answer, which keeps the
// year's table down to real changes.
TEST(Common_Afabontas, SetOfTheCurrentValueChangesNothing)
{
  TFeladasAfabont year;
  year.SetAfabontas(1, 1, 1, 3, Rec("006", "006")); // equals the built-in answer
  year.SetAfabontas(1, 1, 1, 500, Rec("", ""));      // empty where nothing exists
  EXPECT_EQ(year.AFA().Count(), 0);
  year.SetAfabontas(1, 1, 1, 3, Rec("ABC", "006"));
  TAFABontasRec r;
  ASSERT_TRUE(year.GetAfabontas(1, 1, 1, 3, r));
  EXPECT_EQ(r, Rec("ABC", "006"));
  year.SetAfabontas(1, 1, 1, 3, Rec("abc", "006")); // compared without regard to case
  ASSERT_TRUE(year.GetAfabontas(1, 1, 1, 3, r));
  EXPECT_EQ(r.Termek, QStringLiteral("ABC"));
}

TEST(Common_Afabontas, DeletingTheLastEntryPrunesEmptyLevels)
{
  TFeladasAfabont year;
  // Both entries share side 3 and part at the kind, so there is one top item with two children.
  // Deleting the first removes only its kind; deleting the second empties the side, which has to
  // vanish as well.
  year.SetAfabontas(3, 1, 6, 7, Rec("900", "901"));
  year.SetAfabontas(3, 2, 6, 7, Rec("902", "903"));
  year.DeleteAfabontas(3, 1, 6, 8); // missing key: no change
  EXPECT_EQ(year.EntryCount(), 2);
  year.DeleteAfabontas(3, 1, 6, 7);
  ASSERT_EQ(year.AFA().Count(), 1);
  EXPECT_EQ(year.AFA().Items(0)->Children().Count(), 1);
  year.DeleteAfabontas(3, 2, 6, 7);
  EXPECT_EQ(year.AFA().Count(), 0);
}

TEST(Common_Afabontas, MergeKeepsOwnCodesAndAddsMissingOnes)
{
  TFeladasAfabont year;
  year.SetAfabontas(1, 1, 1, 3, Rec("OWN", "OWN"));
  year.SetAfabontas(3, 1, 1, 1, Rec("ONLY", "MINE"));
  // With true the entries year already has win and the rest are added: 76 built-in ones plus
  // 3/1/1/1, which the built-in table lacks, make 77, while 1/1/1/3 counts once.
  year.Assign(TFeladasAfabont::BuiltIn(), true);
  TAFABontasRec r;
  ASSERT_TRUE(year.GetAfabontas(1, 1, 1, 3, r));
  EXPECT_EQ(r, Rec("OWN", "OWN"));
  EXPECT_EQ(year.EntryCount(), 77);
  EXPECT_EQ(year.NormalKapottElolegBontas, QStringLiteral("045"));
  year.Assign(TFeladasAfabont::BuiltIn(), false); // replace
  ASSERT_TRUE(year.GetAfabontas(1, 1, 1, 3, r));
  EXPECT_EQ(r, Rec("006", "006"));
  EXPECT_EQ(year.EntryCount(), 76);
}

namespace {

// Keeps each year's XML in memory, so settings saved by one object can be loaded by another. Reads
// counts calls of ReadParameters only, not those for the journal.
class FakeStore : public IFeladasConfigStore
{
public:
  std::map<int, zef::Variant> Rows;
  std::map<int, zef::Variant> Journals;
  int Reads = 0;
  int Writes = 0;
  zef::Variant ReadParameters(int AUzletievID) override
  {
    ++Reads;
    auto it = Rows.find(AUzletievID);
    return it == Rows.end() ? zef::Variant::Null() : it->second;
  }
  zef::Variant ReadArfolyamDiffNaplo(int AUzletievID) override
  {
    auto it = Journals.find(AUzletievID);
    return it == Journals.end() ? zef::Variant::Null() : it->second;
  }
  void WriteParameters(int AUzletievID, const QString &AXml) override
  {
    ++Writes;
    Rows[AUzletievID] = zef::Variant(AXml);
  }
};

} // namespace

TEST(Common_FeladasConfig, YearWithoutSettingsGetsDefaultsWhateverWasLoadedBefore)
{
  FakeStore store;
  {
    TFeladasConfig other;
    other.Partner->Vevo->Belfoldi->FkvszHUF = QStringLiteral("3119");
    // An emptied list must come back empty; it may not be refilled with the seven default ranges
    // on loading.
    other.ZarasConfig->FkszList().Clear();
    other.Save(7, store);
  }
  store.Journals[7] = zef::Variant(42);
  TFeladasConfig cfg;
  cfg.Load(7, store);
  EXPECT_EQ(cfg.Partner->Vevo->Belfoldi->FkvszHUF, QStringLiteral("3119"));
  EXPECT_EQ(cfg.ZarasConfig->FkszList().Count(), 0);
  EXPECT_EQ(cfg.Specialis->ArfolyamDiffNaploID.AsInteger(), 42);
  // The same object still holds year 7, so its values have to be reset: 3119 back to 311, the
  // empty list to seven ranges, the journal id to null.
  cfg.Load(8, store);
  EXPECT_EQ(cfg.UzletievID, 8);
  EXPECT_EQ(cfg.Partner->Vevo->Belfoldi->FkvszHUF, QStringLiteral("311"));
  ASSERT_EQ(cfg.ZarasConfig->FkszList().Count(), 7);
  EXPECT_EQ(cfg.ZarasConfig->FkszList().Items(6)->Megnevezes, QStringLiteral("Értékcsökkenés"));
  EXPECT_EQ(cfg.ZarasConfig->FkszList().Items(6)->CelFksz, QStringLiteral("831"));
  EXPECT_TRUE(cfg.Specialis->ArfolyamDiffNaploID.IsNull());
  const int reads = store.Reads;
  cfg.LoadIf(8, store);
  EXPECT_EQ(store.Reads, reads);
}

TEST(Common_FeladasConfig, RoundTripPlainAndCompressed)
{
  TFeladasConfig a;
  a.Termek->Beszerzes->FkvszSzolgaltatas = QStringLiteral("5299");
  a.Specialis->AutoArfolyamKulonbozet = true;
  a.Afabontas->SetAfabontas(2, 2, 3, 24, Rec("ZZ1", "ZZ2"));
  a.ZarasConfig->NyitasFksz = QStringLiteral("491");
  a.Penztargep().FizetesiModFksz->Szech = QStringLiteral("3891");
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    zef::TzefSerializerXML s;
    s.SetFormated(false);
    s.SetCrypt(compressed);
    const QByteArray bytes = s.SerializeToBytes(&a);
    EXPECT_EQ(bytes.startsWith("ZEFZ"), compressed);
    TFeladasConfig b;
    b.Afabontas->AFA().Clear();
    // The reader is not told which form it gets and has to recognise the compressed one itself.
    zef::TzefSerializerXML r;
    r.DeserializeFromBytes(&b, bytes);
    EXPECT_EQ(b.Termek->Beszerzes->FkvszSzolgaltatas, QStringLiteral("5299"));
    EXPECT_TRUE(b.Specialis->AutoArfolyamKulonbozet);
    EXPECT_EQ(b.ZarasConfig->NyitasFksz, QStringLiteral("491"));
    EXPECT_EQ(b.Penztargep().FizetesiModFksz->Szech, QStringLiteral("3891"));
    EXPECT_EQ(b.Afabontas->EntryCount(), a.Afabontas->EntryCount());
    TAFABontasRec rec;
    ASSERT_TRUE(b.Afabontas->GetAfabontas(2, 2, 3, 24, rec));
    EXPECT_EQ(rec, Rec("ZZ1", "ZZ2"));
    EXPECT_EQ(configXml(b), configXml(a));
  }
}

TEST(Common_FeladasConfig, OldSettingsWithoutCashRegisterPartKeepDefaults)
{
  QString stored;
  {
    TFeladasConfig w;
    w.Afa->FkvszErtekesites = QStringLiteral("4671");
    w.Penztargep().ArbevetelFksz = QStringLiteral("changed");
    stored = w.SaveToXml();
    // Cutting members out of the XML imitates settings saved before those members existed. The
    // assertion below makes sure the cut really hit, or the test would load the changed value
    // instead.
    stored.remove(QRegularExpression(QStringLiteral("<member name=\"FkvszBeszerzes\"[^>]*>[^<]*</member>")));
    stored.remove(QRegularExpression(QStringLiteral("<member name=\"ArbevetelFksz\"[^>]*>[^<]*</member>")));
  }
  ASSERT_FALSE(stored.contains(QStringLiteral("changed")));
  TFeladasConfig cfg;
  // A value no default would have, so its survival shows that a missing member leaves the object's
  // current value alone.
  cfg.Afa->FkvszBeszerzes = QStringLiteral("kept");
  cfg.LoadFromValue(zef::Variant(stored));
  EXPECT_EQ(cfg.Afa->FkvszErtekesites, QStringLiteral("4671"));
  EXPECT_EQ(cfg.Afa->FkvszBeszerzes, QStringLiteral("kept"));
  EXPECT_EQ(cfg.Penztargep().ArbevetelFksz, QStringLiteral("911"));
  EXPECT_EQ(cfg.Penztargep().FDefaultName, QStringLiteral("Pénztárgép árbevétel"));
}

TEST(Common_FeladasConfig, CashRegisterOverwriteTakesOnlyWhatItHolds)
{
  TFeladasPenztargep own;
  own.ArbevetelFksz = QStringLiteral("9119");
  // Empty members mean there is nothing to hand over. Only 9119 is left to take, so year keeps its
  // 3811, its default name and its default cash account.
  own.FDefaultName.clear();
  own.PenztarFksz.clear();
  own.KerekitesFksz.clear();
  own.AFAFksz.clear();
  own.VevoFksz.clear();
  for (auto m : TFeladasPenztargepFizmodFksz::Accounts())
    (*own.FizetesiModFksz).*m = QString();
  const QString xml = own.SaveToXml();

  TFeladasPenztargep year;
  year.PenztarFksz = QStringLiteral("3811");
  year.Overwrite(xml);
  EXPECT_EQ(year.ArbevetelFksz, QStringLiteral("9119"));
  EXPECT_EQ(year.PenztarFksz, QStringLiteral("3811"));
  EXPECT_EQ(year.FDefaultName, QStringLiteral("Pénztárgép árbevétel"));
  EXPECT_EQ(year.FizetesiModFksz->Keszpenz, QStringLiteral("389"));
}

TEST(Common_FeladasConfig, AssignRenumbersClosingRangesAndLeavesCashRegister)
{
  TFeladasConfig src;
  src.Penztargep().ArbevetelFksz = QStringLiteral("X");
  TFeladasConfig dst;
  // Copied ranges get fresh ids from dst's own counter: before to before + 6, leaving before + 7
  // as the next.
  const int before = dst.ZarasConfig->PeekNextID();
  dst.Assign(src);
  ASSERT_EQ(dst.ZarasConfig->FkszList().Count(), 7);
  EXPECT_EQ(dst.ZarasConfig->FkszList().Items(0)->ID, before);
  EXPECT_EQ(dst.ZarasConfig->PeekNextID(), before + 7);
  EXPECT_EQ(dst.Penztargep().ArbevetelFksz, QStringLiteral("911"));
}

TEST(Common_FeladasConfig, CacheKeepsOneObjectPerYear)
{
  FakeStore store;
  TFeladasConfigCache cache(&store);
  TFeladasConfig &y1 = cache.Get(1);
  // Changed only in memory until Save; the later Get(1) must return this same object, so Reads
  // stays at 2.
  y1.Penzeszkozok->Bank = QStringLiteral("3841");
  TFeladasConfig &y2 = cache.Get(2);
  EXPECT_EQ(y2.Penzeszkozok->Bank, QStringLiteral("384"));
  EXPECT_EQ(&cache.Get(1), &y1);
  EXPECT_EQ(store.Reads, 2);
  cache.Save(1);
  EXPECT_EQ(store.Writes, 1);
  // Drops the cached object, so the next Get reads again. 3841 survives because it was saved
  // before; without the Save, year 1 would come back with 384.
  cache.Invalidate(1);
  EXPECT_EQ(cache.Get(1).Penzeszkozok->Bank, QStringLiteral("3841"));
  EXPECT_EQ(store.Reads, 3);
}
