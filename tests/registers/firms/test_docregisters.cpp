/*
 * Checks the data modules behind the document set-up registers (payment methods, collection codes,
 * deals, number blocks, footers, remarks) against a test database, without opening a window. A
 * typical test puts rows in with Exec or an Add helper of the fixture, opens a module on
 * Controller, works on its query as an editor would and reads the outcome back with Value. Rows
 * are saved in two steps, Post on the query and Commit on the module. Several modules take a
 * static preset such as NextTipus, which must be set before the constructor runs and is used up by
 * it. The static rules and the folder display need no database.
 */
#include "registers/docsetuptestdb.h"

#include "registers/firms/bizonylatszovegek.h"
#include "registers/firms/dm_bizonylattombok.h"
#include "registers/firms/dm_fizetesimod.h"
#include "registers/firms/dm_footer.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/firms/dm_megjegyzes.h"
#include "registers/firms/dm_ugylet.h"

#include "zef/common/currency.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <QDir>
#include <QTemporaryDir>

using zef::Currency;
using zef::Variant;

namespace {

using DocRegisterTest = registerstest::DocSetupDbTest;

// Returns a reference to the field, not a copy of its value, so SetValue through it writes into
// the data set's current row and a read after Locate gives the row found. Latin-1 is enough
// because the column names are plain ASCII.
zef::TzefField &F(zef::TzefDataSet &ADS, const char *AName) { return ADS.FieldByName(QString::fromLatin1(AName)); }

// ---- payment methods --------------------------------------------------------------------------

TEST_F(DocRegisterTest, PaymentMethodDiscountDeadlineAndCashFlag)
{
  Tdm_FIZETESIMOD dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_FIZETESIMOD();
  q.Open();
  q.Append();
  // Append alone has to fill these defaults; the test has set nothing yet. FIZHAT starts as 0 and
  // not as null, and the cash flag is open for change because no invoice can refer to an unsaved
  // row.
  EXPECT_EQ(F(q, "FIZETESIMODTIPUS_ID").AsInteger(), Tdm_FIZETESIMOD::NewTipusID);
  EXPECT_EQ(F(q, "FIZHAT").AsInteger(), 0);
  EXPECT_EQ(F(q, "KP").AsInteger(), 0);
  EXPECT_TRUE(dm.KpEnabled());
  F(q, "MEGNEVEZES").SetValue(Variant(QStringLiteral("Átutalás 30 nap")));
  F(q, "SZAMLARA").SetValue(Variant(QStringLiteral("Átutalás")));
  F(q, "FIZHAT").SetValue(Variant(30));
  EXPECT_TRUE(dm.FizhatEnabled());
  // One typed discount, what the field holds afterwards, and whether the user is told about a
  // correction.
  struct Case
  {
    const char *Entered;
    const char *Stored; // null: empty
    bool Message;
  };
  // The correction happens inside SetValue, before any Post. Entering 0 empties the field without
  // a word, 150 is cut to 100 with a message, and 100 itself is accepted silently, so the limit is
  // inclusive. 12.5 shows that fractions survive.
  for (const Case &c : {Case{"0", nullptr, false}, Case{"150", "100", true}, Case{"12.5", "12.5", false},
                        Case{"100", "100", false}}) {
    SCOPED_TRACE(c.Entered);
    // Messages gathers texts across the passes. Without the clearing, the message of the 150 case
    // would still be there when 12.5 expects an empty list.
    Messages.clear();
    F(q, "KEDVEZMENY").SetValue(Variant(*Currency::Parse(QString::fromLatin1(c.Entered))));
    if (c.Stored)
      EXPECT_EQ(F(q, "KEDVEZMENY").Value().AsCurrency(), *Currency::Parse(QString::fromLatin1(c.Stored)));
    else
      EXPECT_TRUE(F(q, "KEDVEZMENY").IsNull());
    EXPECT_EQ(Messages, c.Message ? QStringList{QStringLiteral("A számla kedvezmény nem lehet nagyobb, mint 100%!")}
                                  : QStringList{});
  }
  // Ticking cash has a side effect on another field: the 30 days entered above drop to 0 at once
  // and the deadline can no longer be edited. Both must hold before Post, since the dialog relies
  // on them while the row is still being edited.
  F(q, "KP").SetValue(Variant(int16_t(1)));
  EXPECT_EQ(F(q, "FIZHAT").AsInteger(), 0);
  EXPECT_FALSE(dm.FizhatEnabled());
  q.Post();
  dm.Commit();
  // The key is looked up in the table by name because the test never assigns one; saving has to
  // supply it, and it must be 100 or higher.
  const int id = Value("select FIZETESIMOD_ID from FIZETESIMODOK where MEGNEVEZES = 'Átutalás 30 nap'").AsInteger();
  EXPECT_GE(id, 100);
  ASSERT_TRUE(q.Locate(QStringLiteral("FIZETESIMOD_ID"), Variant(id)));
  // The type's name was never set by the test. After the commit the row in the list must carry the
  // text that belongs to the default type.
  EXPECT_EQ(F(q, "FIZMODTIPUS_MEGNEV").AsString(), QStringLiteral("Nincs megadva"));
  EXPECT_TRUE(dm.KpEnabled());
  // The list is not reopened between the two KpEnabled calls, so the second answer cannot rest on
  // what was loaded earlier; it has to take the new invoice into account. Once an invoice uses the
  // method, its cash flag is fixed.
  AddInvoice(id);
  EXPECT_FALSE(dm.KpEnabled()); // an invoice uses it now
}

TEST_F(DocRegisterTest, PaymentMethodListShowsLanguageTextsAndCashOnlyOnce)
{
  Exec("insert into NYELVEK (NYELV_ID, MEGNEVEZES) values (50, 'Angol')");
  // PRKEY 1 ties the text to payment method 1, the row that is located further down. The list has
  // to join language and text into one column, here as "Angol: Cash".
  Exec("insert into NYELV_SZOVEGEK (NYELV_ID, TABLE_ID, PRKEY, FIELD_ID, SZOVEG) values (50, 1, 1, 1, 'Cash')");
  // The preset is static and read by the next constructor, so it has to come before the module is
  // created. Set afterwards, it would apply to some later module instead.
  Tdm_FIZETESIMOD::SetNextOnlyKP(true);
  Tdm_FIZETESIMOD cash(Controller.get(), nullptr);
  cash.uds_FIZETESIMOD()->Open();
  // The expected count is asked from the table itself, so the test does not depend on how many
  // payment methods the database was created with.
  EXPECT_EQ(cash.uds_FIZETESIMOD()->RecordCount(), Value("select count(*) from FIZETESIMODOK where KP = 1").AsInteger());
  ASSERT_TRUE(cash.uds_FIZETESIMOD()->Locate(QStringLiteral("FIZETESIMOD_ID"), Variant(1)));
  EXPECT_EQ(F(*cash.uds_FIZETESIMOD(), "NYELVSZOVEGEK").AsString(), QStringLiteral("Angol: Cash"));
  // Nothing resets the preset by hand here. That this second module lists every payment method
  // proves that the first constructor used it up.
  Tdm_FIZETESIMOD all(Controller.get(), nullptr);
  all.uds_FIZETESIMOD()->Open();
  EXPECT_EQ(all.uds_FIZETESIMOD()->RecordCount(), Value("select count(*) from FIZETESIMODOK").AsInteger());
}

// ---- collection codes -----------------------------------------------------------------------

TEST_F(DocRegisterTest, CollectionCodesOfOneKindListAndCreateThatKind)
{
  // One code of kind 1 and one of kind 2, so that a filter on 2 has something to leave out. The
  // keys are drawn from the generator instead of being fixed numbers, which keeps them clear of
  // other keys drawn from it.
  Exec(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, GYUJTOKOD, MEGNEVEZES) values "
                      "(gen_id(GEN_GYUJTOKOD_ID, 1), %1, 1, 'M1', 'Munka')").arg(FirmID));
  Exec(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, GYUJTOKOD, MEGNEVEZES) values "
                      "(gen_id(GEN_GYUJTOKOD_ID, 1), %1, 2, 'K1', 'Iroda')").arg(FirmID));
  // The constructor moves the preset into the module's own filter and puts the static back to 0. A
  // value left behind would narrow the next, unrelated list.
  Tdm_GYUJTOKOD::NextTipus = 2;
  Tdm_GYUJTOKOD centres(Controller.get(), nullptr);
  EXPECT_EQ(Tdm_GYUJTOKOD::NextTipus, 0);
  EXPECT_EQ(centres.Filter_Tipus(), 2);
  zef::TzefFiredacQuery &q = *centres.uds_GYUJTOKOD();
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(F(q, "GYUJTOKOD").AsString(), QStringLiteral("K1"));
  q.Append();
  // A row added to a filtered list must belong to that kind, or it would vanish from the list on
  // the next opening. The kind, its name and the firm are all filled in by Append, before anything
  // is typed.
  EXPECT_EQ(F(q, "TIPUS").AsInteger(), 2);
  EXPECT_EQ(F(q, "TIPUS_MEGNEVEZES").AsString(), QStringLiteral("Költséghely"));
  EXPECT_EQ(F(q, "CEG_ID").AsInteger(), FirmID);
  // With a filter the kind stays locked even when the caller would allow editing (the argument is
  // true); changing it would take the row out of the list it was created in.
  EXPECT_FALSE(centres.TipusEnabled(true));
  F(q, "GYUJTOKOD").SetValue(Variant(QStringLiteral("K2")));
  F(q, "MEGNEVEZES").SetValue(Variant(QStringLiteral("Raktár")));
  q.Post();
  centres.Commit();
  EXPECT_EQ(Value("select TIPUS from GYUJTOKODOK where GYUJTOKOD = 'K2'").AsInteger(), 2);

  struct Case
  {
    int Next, Filter, NewTipus;
  };
  // 0 means no filter, and a kind outside the known ones, such as 7, is treated the same way:
  // Filter_Tipus gives 0 and a new row gets kind 1. With 3 both the filter and the new row's kind
  // are 3. The kind can be edited just when there is no filter and the argument is true.
  for (const Case &c : {Case{0, 0, 1}, Case{7, 0, 1}, Case{1, 1, 1}, Case{3, 3, 3}}) {
    Tdm_GYUJTOKOD::NextTipus = c.Next;
    Tdm_GYUJTOKOD dm(Controller.get(), nullptr);
    EXPECT_EQ(dm.Filter_Tipus(), c.Filter) << c.Next;
    EXPECT_EQ(dm.NewTipus(), c.NewTipus) << c.Next;
    EXPECT_EQ(dm.TipusEnabled(true), c.Filter == 0) << c.Next;
    EXPECT_FALSE(dm.TipusEnabled(false));
  }
}

// ---- deals ------------------------------------------------------------------------------------

TEST_F(DocRegisterTest, DealWithDocumentsIsClosedAndReopenedInsteadOfDeleted)
{
  Exec(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES) values (1, %1, 'U-1', 'Építés')").arg(FirmID));
  Exec(QStringLiteral("insert into UGYLETEK (UGYLET_ID, CEG_ID, UGYLETSZAM, MEGNEVEZES) values (2, %1, 'U-2', 'Üres')").arg(FirmID));
  // The first argument is the payment method and the second the deal's key as text. Deal 1 gets
  // one invoice of the default year and one from three years earlier, deal 2 gets none; the counts
  // below depend on this split.
  AddInvoice(1, QStringLiteral("1"));
  AddInvoice(1, QStringLiteral("1"), Year - 3);
  Tdm_UGYLET dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_UGYLET();
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  ASSERT_TRUE(q.Locate(QStringLiteral("UGYLET_ID"), Variant(1)));
  EXPECT_EQ(F(q, "DARAB").AsInteger(), 2); // every year while the scope is "all"
  ASSERT_TRUE(q.Locate(QStringLiteral("UGYLET_ID"), Variant(2)));
  // A deal without documents has null here and not 0, so code that reads the count must be ready
  // for an empty field.
  EXPECT_TRUE(F(q, "DARAB").IsNull());

  ASSERT_TRUE(q.Locate(QStringLiteral("UGYLET_ID"), Variant(1)));
  // The return value tells whether the row was really removed. Deal 1 has invoices, so the call
  // only sets CLOSED to 1 and answers false. The list drops the row without a reopening by the
  // test, so DeleteCurrent refreshes it too.
  EXPECT_FALSE(dm.DeleteCurrent());
  EXPECT_EQ(Value("select CLOSED from UGYLETEK where UGYLET_ID = 1").AsInteger(), 1);
  EXPECT_EQ(q.RecordCount(), 1); // closed deals are hidden
  // Showing closed deals takes effect at once; the Locate on the next line would fail if the
  // caller had to reopen the query first.
  dm.SetCLOSED(true);
  ASSERT_TRUE(q.Locate(QStringLiteral("UGYLET_ID"), Variant(1)));
  EXPECT_EQ(Tdm_UGYLET::DeleteCaption(F(q, "CLOSED").AsInteger() == 1), QStringLiteral("Visszaállít"));
  // On a closed deal the same call works the other way round and puts CLOSED back to 0. It still
  // answers false, as nothing was deleted, and the button's caption follows the flag of the
  // current row.
  EXPECT_FALSE(dm.DeleteCurrent());
  EXPECT_EQ(Value("select CLOSED from UGYLETEK where UGYLET_ID = 1").AsInteger(), 0);

  ASSERT_TRUE(q.Locate(QStringLiteral("UGYLET_ID"), Variant(2)));
  // Deal 2 has no documents, so this time the row itself goes. One of the two deals is left in the
  // table.
  EXPECT_TRUE(dm.DeleteCurrent());
  EXPECT_EQ(Value("select count(*) from UGYLETEK").AsInteger(), 1);

  // The year is a parameter outside the module, read when the query opens, hence the ReOpen. With
  // the scope narrowed to Year, the invoice from three years before no longer counts and deal 1
  // falls from 2 to 1.
  Params.Parameters().GetitemByname(QStringLiteral("CURRENT_YEAR"))->SetValue(Variant(Year));
  q.ReOpen();
  ASSERT_TRUE(q.Locate(QStringLiteral("UGYLET_ID"), Variant(1)));
  EXPECT_EQ(F(q, "DARAB").AsInteger(), 1); // this year's only
}

// ---- document-number blocks ----------------------------------------------------------------

class BlockTest : public registerstest::DocSetupDbTest
{
protected:
  // Hands back an opened module that the caller owns. The query belongs to the module, so a
  // reference taken from uds_BIZTOMB is valid only while the returned pointer lives.
  std::unique_ptr<Tdm_BIZONYLATTOMBOK> Open()
  {
    auto dm = std::make_unique<Tdm_BIZONYLATTOMBOK>(Controller.get(), nullptr);
    dm->uds_BIZTOMB()->Open();
    return dm;
  }
  // The message of posting the block with these tags, empty when it posted.
  QString PostTags(Tdm_BIZONYLATTOMBOK &ADM, int AID, const Variant &AElotag, const Variant &AUtotag)
  {
    zef::TzefFiredacQuery &q = *ADM.uds_BIZTOMB();
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that gives back a QString.
    EXPECT_TRUE(q.Locate(QStringLiteral("BIZONYLATSZAM_ID"), Variant(AID)));
    q.Edit();
    F(q, "ELOTAG").SetValue(AElotag);
    F(q, "UTOTAG").SetValue(AUtotag);
    try {
      q.Post();
      ADM.Commit();
      return QString();
    } catch (const zef::Exception &e) {
      // A refused Post leaves the data set in edit mode. Cancel drops the rejected tags, so the
      // next case can locate and edit the same block from its last saved state.
      q.Cancel();
      return e.Message();
    }
  }
};

TEST_F(BlockTest, TagsNeedTheYearAndMayNotRepeatAnotherBlock)
{
  const QString needsYear = QStringLiteral("Az \"Számla\" bizonylat típus adatai nem rögzíthetőek, mert az %EV% "
                                           "változónak vagy az előtag vagy az utótag mezőben szerepelnie kell!");
  const QString similar = QStringLiteral("Az \"Számla\" bizonylat típus adatai nem rögzíthetőek, mert hasonlít egy "
                                         "másik bizonylattömb adataihoz.");
  // The block under test is of type 1, the "Számla" named in both messages. The three others are
  // the neighbours it may or may not collide with.
  const int id = AddBlock(1, QStringLiteral("X%EV%"), QString());
  AddBlock(10, QStringLiteral("SZ%EV%"), QString());            // this year, another type
  AddBlock(10, QStringLiteral("KL%EV%"), QString(), Year - 1);  // another year
  AddBlock(10, QStringLiteral("AB%EV%"), QStringLiteral("%EV%")); // this year, with a suffix
  auto dm = Open();
  struct Case
  {
    Variant Elotag, Utotag;
    QString Message;
  };
  // The year placeholder must stand in one of the tags; a null and an empty suffix count the same,
  // and the year written out as digits does not replace it. Repetition is judged without regard to
  // letter case, within one year and across document types, on both tags together: AB%EV% clashes
  // only when its suffix is %EV% too. SZ with the suffix %EV% passes beside SZ%EV%, though the
  // joined texts are equal.
  const Case cases[] = {
      {Variant(QStringLiteral("SZ")), Variant(QStringLiteral("%EV%")), QString()},
      {Variant(QStringLiteral("SZ")), Variant::Null(), needsYear},
      {Variant(QStringLiteral("SZ")), Variant(QStringLiteral("")), needsYear},
      {Variant(QStringLiteral("sz%ev%")), Variant::Null(), similar},
      {Variant(QStringLiteral("SZ")).AsString() + QString::number(Year), Variant::Null(), needsYear},
      {Variant(QStringLiteral("KL%EV%")), Variant::Null(), QString()},
      {Variant(QStringLiteral("AB%EV%")), Variant(QStringLiteral("%EV%")), similar},
      {Variant(QStringLiteral("AB%EV%")), Variant::Null(), QString()},
      {Variant::Null(), Variant(QStringLiteral("%EV%")), QString()},
  };
  // The cases run on one block in turn, so an accepted pair of tags stays in the row and is the
  // starting point of the next case.
  for (const Case &c : cases) {
    SCOPED_TRACE((c.Elotag.AsString() + QLatin1Char('|') + c.Utotag.AsString()).toStdString());
    EXPECT_EQ(PostTags(*dm, id, c.Elotag, c.Utotag), c.Message);
  }
}

TEST_F(BlockTest, SampleNumbersOfTheListAndTheDialog)
{
  struct Case
  {
    const char *Elotag, *Utotag;
    int Sorszam, Hossz;
    const char *Minta;   // the list's, from the current serial
    const char *Example; // the dialog's, from the starting serial 3 and the firm year
  };
  // %Y in the expected texts is replaced by the test's year. A serial is padded with zeros to
  // Hossz but never cut: 7 with length 5 gives 00007, 1234567 stays whole, and length 0 gives a
  // bare 5. The placeholder is recognised in any letter case, and without a prefix the number
  // begins with the hyphen. The list's sample is in capitals, while the dialog's keeps "sz" as
  // given.
  const Case cases[] = {
      {"sz%ev%", nullptr, 7, 5, "SZ%Y-00007/", "sz%Y-00003/"},
      {"A", "%ev%", 1234567, 5, "A-1234567/%Y", "A-00003/%Y"},
      {nullptr, "%EV%", 42, 2, "-42/%Y", "-03/%Y"},
      {"B", "%Ev%X", 5, 0, "B-5/%YX", "B-3/%YX"},
  };
  const QString year = QString::number(Year);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Minta);
    // Each case starts from an empty table, so that blocks of earlier cases cannot get in its way.
    Exec("delete from BIZONYLATSZAMOK");
    // The arguments after the suffix are the year (0 stands for the test's own), the current
    // serial, the starting serial and the number length. The list's sample needs the current
    // serial and the dialog's the starting one, so the two differ here on purpose.
    const int id = AddBlock(1, c.Elotag ? QString::fromLatin1(c.Elotag) : QString(),
                            c.Utotag ? QString::fromLatin1(c.Utotag) : QString(), 0, c.Sorszam, 3, c.Hossz);
    EXPECT_EQ(Value(QStringLiteral("select MINTA from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(id)).AsString(),
              QString::fromLatin1(c.Minta).replace(QStringLiteral("%Y"), year));
    // Example is static and works from its arguments alone, with no row behind it. A null pointer
    // from the table becomes an empty tag through fromLatin1.
    EXPECT_EQ(Tdm_BIZONYLATTOMBOK::Example(QString::fromLatin1(c.Elotag), 3, c.Hossz, QString::fromLatin1(c.Utotag), Year),
              QString::fromLatin1(c.Example).replace(QStringLiteral("%Y"), year));
  }
}

TEST(BlockRules, TagValidationAndActionAvailability)
{
  const QString letter = QStringLiteral("Az adatnak legalább egy betűt is tartalmaznia kell!");
  // Tags of digits, blanks and signs alone are refused, but an empty or blank tag is allowed. "1%"
  // passes without a letter, so a percent sign is enough for the check.
  const std::pair<const char *, bool> tags[] = {{"123", false}, {" 12 ", false}, {"-/", false}, {"%EV%", true},
                                                {"", true},     {"  ", true},     {"A1", true}, {"1%", true}};
  for (const auto &[tag, ok] : tags)
    EXPECT_EQ(Tdm_BIZONYLATTOMBOK::ValidateTag(QString::fromLatin1(tag)), ok ? QString() : letter) << tag;

  struct Case
  {
    bool Lezarva;
    int Kezdo, Sorszam, FirmYear, AppYear, Tipus;
    bool Edit, Clone;
  };
  // A block may be edited while its serial still equals the starting one, and cloned once it has
  // moved on (1 and 5 here). Both need the firm's year to match the application's, and types 18
  // and 19 allow neither. A closed block cannot be cloned. No row permits both actions.
  const Case cases[] = {{false, 1, 1, 2026, 2026, 1, true, false}, {false, 1, 5, 2026, 2026, 1, false, true},
                        {true, 1, 5, 2026, 2026, 1, false, false}, {false, 1, 1, 2025, 2026, 1, false, false},
                        {false, 1, 5, 2025, 2026, 1, false, false}, {false, 1, 1, 2026, 2026, 18, false, false},
                        {false, 1, 5, 2026, 2026, 19, false, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(Tdm_BIZONYLATTOMBOK::EditEnabled(c.Kezdo, c.Sorszam, c.FirmYear, c.AppYear, c.Tipus), c.Edit)
        << c.Sorszam << " " << c.FirmYear << " " << c.Tipus;
    EXPECT_EQ(Tdm_BIZONYLATTOMBOK::CloneEnabled(c.Lezarva, c.Kezdo, c.Sorszam, c.FirmYear, c.AppYear, c.Tipus), c.Clone)
        << c.Sorszam << " " << c.FirmYear << " " << c.Tipus;
  }
}

TEST_F(BlockTest, CloseAndNewOpensTheSuccessorBlock)
{
  struct Case
  {
    const char *Elotag;
    const char *NewElotag; // null: null
  };
  // The successor's prefix gets a 1 at its end. ABCDEFG%EV already has ten characters, so its
  // first letter is dropped to make room and BCDEFG%EV1 is ten long again. A missing prefix stays
  // null.
  for (const Case &c : {Case{"SZ%EV%", "SZ%EV%1"}, Case{"ABCDEFG%EV", "BCDEFG%EV1"}, Case{nullptr, nullptr}}) {
    SCOPED_TRACE(c.Elotag ? c.Elotag : "null");
    Exec("delete from BIZONYLATSZAMOK");
    // Current serial 12 against starting serial 1 makes this a used block, which is what enables
    // cloning and disables editing below.
    const int id = AddBlock(1, c.Elotag ? QString::fromLatin1(c.Elotag) : QString(), QStringLiteral("/K"), 0, 12, 1, 6);
    auto dm = Open();
    EXPECT_TRUE(dm->CloneEnabled());
    EXPECT_FALSE(dm->EditEnabled());
    ASSERT_TRUE(dm->Clone());
    zef::TzefFiredacQuery &q = *dm->uds_BIZTOMB();
    EXPECT_NE(F(q, "BIZONYLATSZAM_ID").AsInteger(), id); // the list stands on the new block
    EXPECT_EQ(Value(QStringLiteral("select LEZARVA from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(id)).AsInteger(), 1);
    // arg fills the lowest-numbered marker first, so the key goes into %1 and %2 stays open. Each
    // sel.arg call below then puts its own column or expression in that place.
    const QString sel = QStringLiteral("select %2 from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1")
                            .arg(F(q, "BIZONYLATSZAM_ID").AsInteger());
    EXPECT_EQ(Value(sel.arg(QStringLiteral("ELOTAG"))).IsNull(), c.NewElotag == nullptr);
    if (c.NewElotag) {
      EXPECT_EQ(Value(sel.arg(QStringLiteral("ELOTAG"))).AsString(), QString::fromLatin1(c.NewElotag));
    }
    // Suffix, number length and document type are carried over from the old block (/K, 6, 1),
    // while the numbering starts again: starting and current serial are both 1 although the old
    // block had reached 12. The new block is open and belongs to the same year.
    EXPECT_EQ(Value(sel.arg(QStringLiteral("UTOTAG || '|' || SORSZAMHOSSZ || '|' || KEZDOSORSZAM || '|' || SORSZAM || "
                                           "'|' || PLD || '|' || LEZARVA || '|' || EV || '|' || BIZONYLATTIPUS_ID")))
                  .AsString(),
              QStringLiteral("/K|6|1|1|2|0|%1|1").arg(Year));
    EXPECT_TRUE(Value(sel.arg(QStringLiteral("HASZNALATBAVETEL"))).IsNull());
    // The answers are the reverse of those before Clone, because the list now stands on a block
    // whose serial equals its starting serial.
    EXPECT_TRUE(dm->EditEnabled());
    EXPECT_FALSE(dm->CloneEnabled());
  }
}

TEST_F(BlockTest, UsedBlockIsNotChangedBehindTheUsersBack)
{
  const int id = AddBlock(1, QStringLiteral("Q%EV%"), QString(), 0, 1, 1, 4);
  auto dm = Open();
  zef::TzefFiredacQuery &q = *dm->uds_BIZTOMB();
  // On an unused block the current serial has to follow the starting one: only KEZDOSORSZAM is set
  // to 100, yet SORSZAM is saved as 100 as well. Otherwise numbering would go on from the old
  // place.
  q.Edit();
  F(q, "KEZDOSORSZAM").SetValue(Variant(100));
  F(q, "SORSZAMHOSSZ").SetValue(Variant(6));
  q.Post();
  dm->Commit();
  EXPECT_EQ(Value(QStringLiteral("select SORSZAM || '/' || KEZDOSORSZAM || '/' || SORSZAMHOSSZ from BIZONYLATSZAMOK "
                                 "where BIZONYLATSZAM_ID = %1").arg(id)).AsString(), QStringLiteral("100/100/6"));
  // Another workstation numbers a document meanwhile.
  Exec(QStringLiteral("update BIZONYLATSZAMOK set SORSZAM = 101 where BIZONYLATSZAM_ID = %1").arg(id));
  // The query has not been reopened, so its row still says 100 for both serials and looks unused.
  // Only the table knows about 101.
  q.Edit();
  F(q, "KEZDOSORSZAM").SetValue(Variant(1));
  // Post has to compare with the table and not with the loaded row. If it went through, the serial
  // would fall back to 1 and numbers already given out could be issued again; the check after
  // Cancel shows that 101 is untouched.
  EXPECT_THROW(q.Post(), EORVENAException);
  q.Cancel();
  EXPECT_EQ(Value(QStringLiteral("select SORSZAM from BIZONYLATSZAMOK where BIZONYLATSZAM_ID = %1").arg(id)).AsInteger(), 101);
}

TEST_F(BlockTest, EveryNumberedDocumentTypeGetsAnOpenBlockOfTheYear)
{
  // The firm numbered goods receipts last year with its own tags; this year it has an
  // invoice block already, and another block of the year uses the default prefix of the
  // transfers.
  AddBlock(7, QStringLiteral("BE"), QStringLiteral("/R%EV%"), Year - 1, 40, 1, 6);
  // An open block of this year for type 1. The procedure must leave it as it is and add no second
  // one beside it.
  const int invoices = AddBlock(1, QStringLiteral("A"), QStringLiteral("%EV%"));
  AddBlock(10, QStringLiteral("RA"), QStringLiteral("%EV%"));
  // Runs the stored procedure for the test's firm and year. It is a lambda because it is called
  // twice: once to create the missing blocks and once to show that a repeat changes nothing.
  const auto fill = [this] {
    Controller->ExecSQL(QStringLiteral("execute procedure SP_BIZONYLATTOMB_POTLAS(:C, :E)"),
                        {QStringLiteral("C"), QStringLiteral("E")}, {Variant(FirmID), Variant(int16_t(Year))});
  };
  fill();
  // Gives prefix|suffix|length|starting serial|serial of the open blocks of one type. list() joins
  // several rows with a semicolon, so a surplus block would show up in the text. The coalesce
  // calls are needed because joining with null makes the whole expression null in SQL.
  const auto block = [this](int ATipus) {
    return Value(QStringLiteral("select list(coalesce(ELOTAG, '') || '|' || coalesce(UTOTAG, '') || '|' || SORSZAMHOSSZ "
                                "|| '|' || KEZDOSORSZAM || '|' || SORSZAM, ';') from BIZONYLATSZAMOK where CEG_ID = %1 "
                                "and EV = %2 and BIZONYLATTIPUS_ID = %3 and LEZARVA = 0")
                     .arg(FirmID).arg(Year).arg(ATipus)).AsString();
  };
  EXPECT_EQ(block(1), QStringLiteral("A|%EV%|5|1|1"));         // kept, none added
  EXPECT_EQ(block(7), QStringLiteral("BE|/R%EV%|6|1|1"));      // last year's tags, from 1
  EXPECT_EQ(block(4), QStringLiteral("SZL|%EV%|5|1|1"));       // never numbered: the default
  // Type 10 already uses RA with the suffix %EV% this year, so the same pair would break the rule
  // against repeated tags. The new block gets the prefix RA11 instead.
  EXPECT_EQ(block(11), QStringLiteral("RA11|%EV%|5|1|1"));     // the default is taken: made unique
  EXPECT_EQ(Value(QStringLiteral("select count(*) from BIZONYLATSZAMOK where CEG_ID = %1 and BIZONYLATTIPUS_ID in (18, 19)")
                      .arg(FirmID)).AsInteger(), 0);           // cash desks keep their own
  // Every other type has exactly one open block of the year, and a second run adds nothing.
  const QString missing = QStringLiteral(
      "select count(*) from BIZONYLATTIPUSOK T where T.BIZONYLATTIPUS_ID not in (18, 19) and (select count(*) from "
      "BIZONYLATSZAMOK B where B.CEG_ID = %1 and B.EV = %2 and B.BIZONYLATTIPUS_ID = T.BIZONYLATTIPUS_ID and "
      "B.LEZARVA = 0) <> 1").arg(FirmID).arg(Year);
  // The query counts the types whose number of open blocks is anything but one, so it catches a
  // type left out as well as one that got two.
  EXPECT_EQ(Value(missing).AsInteger(), 0);
  const int count = Value("select count(*) from BIZONYLATSZAMOK").AsInteger();
  fill();
  EXPECT_EQ(Value("select count(*) from BIZONYLATSZAMOK").AsInteger(), count);
  // The blocks pass the register's own tag rules: a default block can be edited and posted.
  auto dm = Open();
  const int transfers = Value(QStringLiteral("select BIZONYLATSZAM_ID from BIZONYLATSZAMOK where BIZONYLATTIPUS_ID = 11 "
                                             "and EV = %1").arg(Year)).AsInteger();
  // Saving a block with the tags it already has must not be taken for a repeat of another block,
  // so the comparison has to leave out the row itself.
  EXPECT_EQ(PostTags(*dm, transfers, Variant(QStringLiteral("RA11")), Variant(QStringLiteral("%EV%"))), QString());
  EXPECT_NE(invoices, transfers);
}

// ---- footers, remarks and the default texts --------------------------------------------------

TEST_F(DocRegisterTest, DefaultTextsComeFromTheTemplatesOfTheDocumentsFlags)
{
  auto add = [this](const char *ATable, const char *AKey, const char *AText, const char *AName, int ABizonylatra,
                    int ABiztipus) {
    // The first arg call fills four markers in one go: table, key column, text column and
    // generator. The key MEGJEGYZES_ID leads to the generator GEN_MEGJEGYZES_ID. The name is used
    // twice, so "Kp" gets the text "Kp szöveg", which the cases below look for.
    Exec(QStringLiteral("insert into %1 (%2, CEG_ID, MEGNEVEZES, %3, BIZONYLATRA, BIZTIPUS) values "
                        "(gen_id(GEN_%4, 1), %5, '%6', '%6 szöveg', %7, %8)")
             .arg(QString::fromLatin1(ATable), QString::fromLatin1(AKey), QString::fromLatin1(AText),
                  QString::fromLatin1(AKey).chopped(3).append(QStringLiteral("_ID")))
             .arg(FirmID)
             .arg(QString::fromUtf8(AName))
             .arg(ABizonylatra)
             .arg(ABiztipus));
  };
  // BIZONYLATRA is a set of bits: 1 cash, 2 transfer, 4 proforma, 8 EU, 16 export, 32 FAD. In
  // BIZTIPUS bit 1 stands for kind 0 and bit 2 for kind 1, so 3 covers both and 0 neither.
  add("MEGJEGYZESEK", "MEGJEGYZES_ID", "MEGJEGYZES", "Kp", 1, 1);        // cash invoices
  add("MEGJEGYZESEK", "MEGJEGYZES_ID", "MEGJEGYZES", "Külföld", 8 | 16, 3); // EU or export, both kinds
  add("MEGJEGYZESEK", "MEGJEGYZES_ID", "MEGJEGYZES", "Szállító kp", 1, 2);
  add("MEGJEGYZESEK", "MEGJEGYZES_ID", "MEGJEGYZES", "Fordított", 32, 0);  // no kind: never
  add("FOOTEREK", "FOOTER_ID", "FOOTER", "Utalás", 2 | 4, 1);
  using Fl = TCommentAndFooterDataFlag;
  struct Case
  {
    int Kind;
    TCommentAndFooterDataFlags Flags;
    QStringList Remarks, Footers; // empty: Null
  };
  // A template applies when it shares at least one bit with the flags and its kind matches. Cash
  // with EU on kind 0 picks "Kp" (bit 1) and "Külföld" (bit 8). FAD finds nothing, as the only
  // template with bit 32 has no kind, and a transfer of kind 1 gets no footer because "Utalás" is
  // for kind 0 only.
  const Case cases[] = {
      {0, {Fl::cfKp}, {QStringLiteral("Kp szöveg")}, {}},
      {0, {}, {}, {}},
      {0, {Fl::cfNone}, {}, {}},
      {0, {Fl::cfKp, Fl::cfEU}, {QStringLiteral("Kp szöveg"), QStringLiteral("Külföld szöveg")}, {}},
      {1, {Fl::cfKp}, {QStringLiteral("Szállító kp szöveg")}, {}},
      {1, {Fl::cfExport}, {QStringLiteral("Külföld szöveg")}, {}},
      {0, {Fl::cfFAD}, {}, {}},
      {0, {Fl::cfProforma}, {}, {QStringLiteral("Utalás szöveg")}},
      {1, {Fl::cfUtalasos}, {}, {}},
  };
  // Several matching templates come back as one text joined with CR LF. It is split and sorted
  // because their order is not part of what is tested; Null becomes an empty list, so it can be
  // compared like the rest.
  auto parts = [](const Variant &AText) {
    if (AText.IsNull())
      return QStringList{};
    QStringList p = AText.AsString().split(QStringLiteral("\r\n"));
    p.sort();
    return p;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("kind %1, %2 flags").arg(c.Kind).arg(c.Flags.size()).toStdString());
    // Copies, as the cases are const and the expected remarks must be sorted in the same way as
    // the result. No case expects more than one footer, so those need no sorting.
    QStringList remarks = c.Remarks, footers = c.Footers;
    remarks.sort();
    EXPECT_EQ(parts(GetBizonylatMegjegyzes(c.Kind, c.Flags)), remarks);
    EXPECT_EQ(parts(GetBizonylatFooter(c.Kind, c.Flags)), footers);
  }
}

TEST_F(DocRegisterTest, TemplateListsShowTheBitsAndFollowTheKindPreset)
{
  Exec(QStringLiteral("insert into FOOTEREK (FOOTER_ID, CEG_ID, MEGNEVEZES, FOOTER, BIZONYLATRA, BIZTIPUS) values "
                      "(1, %1, 'Számlára', 'Köszönjük!', 1 + 8 + 32, 1)").arg(FirmID));
  Exec(QStringLiteral("insert into FOOTEREK (FOOTER_ID, CEG_ID, MEGNEVEZES, FOOTER, BIZONYLATRA, BIZTIPUS) values "
                      "(2, %1, 'Szállítóra', 'Átvette:', 2, 2)").arg(FirmID));
  // As with the collection codes, the preset is static, has to precede the constructor and is
  // cleared by it. Only footer 2, whose kind is 2, may appear in this list.
  Tdm_FOOTER::NextBTSzallito = true;
  Tdm_FOOTER delivery(Controller.get(), nullptr);
  EXPECT_FALSE(Tdm_FOOTER::NextBTSzallito);
  delivery.uds_FOOTER()->Open();
  ASSERT_EQ(delivery.uds_FOOTER()->RecordCount(), 1);
  EXPECT_EQ(F(*delivery.uds_FOOTER(), "FOOTER_ID").AsInteger(), 2);

  Tdm_FOOTER all(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *all.uds_FOOTER();
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  ASSERT_TRUE(q.Locate(QStringLiteral("FOOTER_ID"), Variant(1)));
  // Strings the eight flag columns together in the order of the names. Footer 1 has 1 + 8 + 32 and
  // kind 1, so KP, EU, FAD and BT_SZAMLA are set, which reads 10010110.
  QString bits;
  for (const char *name : {"KP", "UTALASOS", "PROFORMA", "EU", "EXPORT", "FAD", "BT_SZAMLA", "BT_SZALLITO"})
    bits += QString::number(F(q, name).AsInteger());
  EXPECT_EQ(bits, QStringLiteral("10010110"));

  // A new remark of the firm, saved through the module.
  Tdm_MEGJEGYZES::NextBTSzamla = true;
  Tdm_MEGJEGYZES remarks(Controller.get(), nullptr);
  // The static preset is used up by now, but the module keeps the setting for its own list and can
  // be asked for it.
  EXPECT_TRUE(remarks.BTSzamla());
  zef::TzefFiredacQuery &r = *remarks.uds_MEGJEGYZES();
  r.Open();
  r.Append();
  F(r, "MEGNEVEZES").SetValue(Variant(QStringLiteral("Export")));
  F(r, "MEGJEGYZES").SetValue(Variant(QStringLiteral("Adómentes export.")));
  F(r, "BIZONYLATRA").SetValue(Variant(16));
  F(r, "BIZTIPUS").SetValue(Variant(1));
  r.Post();
  remarks.Commit();
  // EXPORT is never set by the test; it has to come from BIZONYLATRA 16 once the row is saved.
  EXPECT_EQ(F(r, "EXPORT").AsInteger(), 1); // the row is read back with its bits
  EXPECT_EQ(GetBizonylatMegjegyzes(0, {TCommentAndFooterDataFlag::cfExport}).AsString(), QStringLiteral("Adómentes export."));
}

TEST(ShellDisplayPath, FoldersShowWholeAndUnknownOnesAsGiven)
{
  // The folder and what is in it are removed when dir goes out of scope, also when an ASSERT ends
  // the test early.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Mentés/2026")));
  const QString path = dir.path() + QStringLiteral("/Mentés/2026");
  // An existing folder is shown with exactly one closing slash, whether or not it was given with
  // one. The accented name and the second level must come through unchanged.
  EXPECT_EQ(GetShellDisplayPath(path + QLatin1Char('/'), true), path + QLatin1Char('/'));
  EXPECT_EQ(GetShellDisplayPath(path, false), path + QLatin1Char('/'));
  const QString missing = dir.path() + QStringLiteral("/nincs/ilyen");
  // A path that does not exist cannot be known to be a folder, so it comes back as given, with no
  // slash added.
  EXPECT_EQ(GetShellDisplayPath(missing, true), missing);
}

} // namespace
