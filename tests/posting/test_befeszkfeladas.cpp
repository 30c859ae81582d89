// The posting of fixed-asset operations on the embedded database: one entry per day (per
// operation and day in the batch), one event group and line per item, the marks of the
// posted items, the refusals of the single posting and the log rows of the batch, the
// caller's transaction and the list-only run that keeps nothing, and the wizard.
#include "postingtestdb.h"

#include "posting/befeszkfeladas.h"
#include "posting/frm_feladasbefeszk.h"
#include "shell/arfolyamcache.h"
#include "shell/userrights.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// GoogleTest finds PrintTo through the namespace of the argument's type, so these two stand in the
// global namespace beside QString. Inside the anonymous namespace below they would not be found,
// and a failed comparison would print the strings in a form that is hard to read.
static void PrintTo(const QString &AText, std::ostream *AOut) { *AOut << '"' << AText.toStdString() << '"'; }
static void PrintTo(const QStringList &AList, std::ostream *AOut) { *AOut << AList.join(u'|').toStdString(); }

namespace {

using namespace postingtest;
using zef::Currency;
using zef::Variant;

// The fixed "today" of the postings. An item of 2025-07-01 is therefore in the future, and the
// tests do not depend on the real clock.
const QDate kMa(2025, 6, 30);

// Builds one asset with its accounts in a calendar-year 2025 and offers helpers that add
// operations and items by SQL. Feladas() supplies a posting whose messages and rate question land
// in the fields below, and the Expect helpers then read the outcome back from the tables.
class BefeszkFeladasTest : public PostingDbTest
{
protected:
  int Eszkoz = 0;
  // Messages in the order shown, marked "I:" for information and "W:" for a warning.
  QStringList Said;
  // Counts how often a rate was asked for, whether or not one was given.
  int Picked = 0;
  // The answer to the rate question; while it is empty, the user has picked nothing.
  std::optional<Currency> PickResult;

  void SetUp() override
  {
    PostingDbTest::SetUp();
    // Pins the year to 2025 so that the literal dates of the tests fall inside or outside it as
    // intended.
    Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set KEZDETE = '2025-01-01', VEGE = '2025-12-31' where "
                                       "UZLETIEV_ID = %1")
                            .arg(UzletievID));
    // AddEszkoz writes group 1 as a literal, so this row has to exist before the first asset is
    // added.
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values "
                                       "(1, %1, 1, 'Gépek')")
                            .arg(FirmID));
    // Inventory number 1 in currency 1. The tests see this asset as G-000001.
    Eszkoz = AddEszkoz(1, 1);
    // Accounts of the year for the kinds posted here.
    const struct { int Kind; const char *T, *K; } fksz[] = {
        {1, "161", "3"}, {3, "5", "161"}, {4, "5", "161"}, {8, "3", "161"}, {16, "161", "5"}};
    for (const auto &f : fksz)
      AddFksz(Eszkoz, f.Kind, f.T, f.K);
    // The cache outlives a single test. A rate remembered from an earlier one would answer the
    // lookup, and the rate question would not come.
    GetArfolyamCache().Clear();
  }
  void TearDown() override
  {
    GetArfolyamCache().Clear();
    PostingDbTest::TearDown();
  }

  // APenznem becomes both the purchase and the base currency. QString::arg fills the
  // lowest-numbered marker left, so the calls follow the numbers %1 to %5 and not the places in
  // the text, where %5 comes third.
  int AddEszkoz(int APostfix, int APenznem, int ATipus = 3)
  {
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ESZKOZ")));
    Controller->ExecSQL(
        QStringLiteral("insert into BEFESZK_ESZKOZ (ID, CEG_ID, BEFESZK_CSOPORT_ID, TIPUS, MEGNEVEZES_HU, MENNYISEG, "
                       "MEEGYSEG_ID, BESZERZES_DATUMA, BESZERZES_ERTEK, BESZERZES_PENZNEM_ID, BESZERZES_ARFOLYAM, "
                       "BASE_PENZNEM_ID, LELTARI_SZAM_PREFIX, LELTARI_SZAM_POSTFIX, GYKOD_MUNKASZAM_ID) values "
                       "(%1, %2, 1, %5, 'Gép', 1, 1, '2025-01-01', 1000000, %3, 1, %3, 'G-', %4, null)")
            .arg(id)
            .arg(FirmID)
            .arg(APenznem)
            .arg(APostfix)
            .arg(ATipus));
    return id;
  }
  // One debit and credit pair for an asset, a kind and the test's year. Assets added by a test
  // start without accounts, so the test must call this for each kind it wants posted.
  void AddFksz(int AEszkoz, int AKind, const char *AT, const char *AK)
  {
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, "
                                       "BEFESZK_ESZKOZ_ID, FKSZ_TART, FKSZ_KOV) values (gen_id(GEN_BEFESZK_FKSZ, 1), "
                                       "%1, %2, %3, '%4', '%5')")
                            .arg(AKind)
                            .arg(UzletievID)
                            .arg(AEszkoz)
                            .arg(QString::fromLatin1(AT), QString::fromLatin1(AK)));
  }
  // AEszkoz 0 stands for the fixture's asset. APenznem is the operation's own base currency and is
  // not taken from the asset, so a test can make the two differ.
  int AddMuvelet(int AKind, int AEszkoz = 0, int ATorveny = 1, int APenznem = 1)
  {
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ECS_MUVELET")));
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_ECS_MUVELET (ID, BEFESZK_ESZKOZ_ID, BEFESZK_TRANZAKCIO_ID, "
                                       "TORVENY, BASE_PENZNEM_ID, MEGJEGYZES) values (%1, %2, %3, %4, %5, 'Megjegyzés')")
                            .arg(id)
                            .arg(AEszkoz ? AEszkoz : Eszkoz)
                            .arg(AKind)
                            .arg(ATorveny)
                            .arg(APenznem));
    return id;
  }
  // An item: its kind, date, and the change of gross or of depreciation.
  int AddTetel(int AMuvelet, int AKind, const char *ADatum, const char *ABrutto, const char *AEcs = "0",
               int AExplicit = 1)
  {
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_BEFESZK_ECS_TETEL")));
    // The posting mark and the line id are left out, so a new item counts as unposted. The amounts
    // go into the SQL as they are written and must be valid numerals with a decimal point.
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_ECS_TETEL (ID, BEFESZK_ECS_MUVELET_ID, DATUM, "
                                       "BEFESZK_TRANZAKCIO_ID, MOZGAS_IRANY, BRUTTO_OSSZEG_VALT, ECS_OSSZEG_VALT, "
                                       "EXPLICIT_TETEL) values (%1, %2, '%3', %4, -1, %5, %6, %7)")
                            .arg(id)
                            .arg(AMuvelet)
                            .arg(QString::fromLatin1(ADatum))
                            .arg(AKind)
                            .arg(QString::fromLatin1(ABrutto), QString::fromLatin1(AEcs))
                            .arg(AExplicit));
    return id;
  }

  // Replaces the clock, the message boxes and the rate picker, so nothing waits for a user. The
  // hooks write into the fixture, so what they record outlives the posting object and adds up over
  // several calls.
  std::unique_ptr<TBefeszkFeladas> Feladas()
  {
    auto f = std::make_unique<TBefeszkFeladas>(Controller.get());
    f->Today = [] { return kMa; };
    f->ShowInformation = [this](const QString &AText) { Said << QStringLiteral("I:") + AText; };
    f->ShowWarning = [this](const QString &AText) { Said << QStringLiteral("W:") + AText; };
    f->PickArfolyam = [this](int, const QDate &) {
      ++Picked;
      return PickResult;
    };
    return f;
  }
  // The single posting in a transaction of the test's own, committed when it succeeds.
  void Egyedi(int AMuvelet, const QDate &ADatum = kMa)
  {
    auto tr = Controller->CreateTransaction(QStringLiteral("tr_Test"));
    Controller->StartTransaction(tr.get());
    try {
      // Each call uses a new posting object, so whatever a later call still knows must be kept
      // outside it, as the picked rate is.
      Feladas()->FeladasEgyedi(tr.get(), AMuvelet, ADatum, UzletievID, Naplo[0], QStringLiteral("BEF-1"), false);
    } catch (...) {
      // Rolled back before the exception goes on, so that a test expecting the refusal finds no
      // open transaction and can count the rows.
      Controller->RollbackTransaction(tr.get(), false);
      throw;
    }
    Controller->CommitTransaction(tr.get(), false);
  }

  // KONYVELVE 2 marks a posted item; the tests expect 0 on one that was left.
  int Marked() { return Int(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL where KONYVELVE = 2")); }
  int Entries() { return Int(QStringLiteral("select count(*) from KONYVELESEK")); }
  QString Text(const QString &ASQL)
  {
    // A null result, such as LIST over no rows, becomes an empty string that can be compared
    // directly.
    const Variant v = Value(ASQL.toUtf8().constData());
    return v.IsNull() ? QString() : v.AsString();
  }

  // The posting's promises, as counts of the rows that break them (all must be 0): every
  // marked item names a line of its own amount whose accounts are the item's, every line
  // with an amount belongs to exactly one marked item, and every entry balances.
  void ExpectPostedConsistent(int AMarked)
  {
    EXPECT_EQ(Marked(), AMarked);
    // The gross change is the amount unless it is zero, and then the depreciation change is. An
    // item with gross -1000000 needs a line of -1000000, and one with gross 0 and depreciation
    // 250000 needs a line of 250000.
    EXPECT_EQ(Int(QStringLiteral(
                  "select count(*) from BEFESZK_ECS_TETEL I where I.KONYVELVE = 2 and not exists (select 1 from "
                  "KONYVELESTETELEK L where L.KONYVELESTETEL_ID = I.KONYVELESTETEL_ID and L.OSSZEG_KONYVEL = "
                  "iif(I.BRUTTO_OSSZEG_VALT <> 0, I.BRUTTO_OSSZEG_VALT, I.ECS_OSSZEG_VALT))")),
              0)
        << "a marked item without its line";
    // Zero lines are left out because a zero item gets a line but stays unmarked, so no item names
    // that line.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK L where L.OSSZEG_KONYVEL <> 0 and (select "
                                 "count(*) from BEFESZK_ECS_TETEL I where I.KONYVELESTETEL_ID = L.KONYVELESTETEL_ID) "
                                 "<> 1")),
              0)
        << "a line that is not one item's";
    EXPECT_EQ(Int(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL where KONYVELVE <> 2 and KONYVELESTETEL_ID "
                                 "is not null")),
              0)
        << "an unposted item with a line";
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES <> 1")), 0);
    EXPECT_EQ(UnbalancedEntries(), 0);
  }
  // Counts whole tables, so it holds only while the test has not yet committed a posting.
  void ExpectNothingWritten()
  {
    EXPECT_EQ(Entries(), 0);
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 0);
    EXPECT_EQ(Marked(), 0);
  }
};

// Follows one operation with items of mixed kinds through two postings and checks the entries,
// groups, lines and marks.
TEST_F(BefeszkFeladasTest, SinglePostingMakesAnEntryPerDayAndMarksTheItemsWithAnAmount)
{
  // A removal: the planned depreciation up to it on one day, the gross out and the
  // accumulated depreciation out on the next; a zero item; items never posted.
  const int m = AddMuvelet(8);
  // An item's kind may differ from its operation's: this planned depreciation belongs to a
  // removal. The kind of the item selects the accounts.
  const int terv = AddTetel(m, 3, "2025-04-14", "0", "-2500", 0);
  const int ki = AddTetel(m, 8, "2025-04-15", "-1000000");
  const int nulla = AddTetel(m, 8, "2025-04-15", "0");
  const int halm = AddTetel(m, 16, "2025-04-15", "0", "250000");
  const int maradvany = AddTetel(m, 11, "2025-04-15", "100");
  const int kesobbi = AddTetel(m, 3, "2025-05-31", "0", "-100", 0); // after the posting's date, not its own
  // Same kind, day and amount as ki, but in another operation, so posting m must leave it alone.
  const int tao = AddTetel(AddMuvelet(8, 0, 0), 8, "2025-04-15", "-1000000");
  // The date is an upper limit that includes earlier days, so the item of 04-14 is posted as well
  // and that of 05-31 is not.
  Egyedi(m, QDate(2025, 4, 15));

  EXPECT_TRUE(Said.isEmpty()) << Said.join(u'\n').toStdString();
  ASSERT_EQ(Entries(), 2);
  // LIST has no order of its own, so the inner query sorts first.
  EXPECT_EQ(Text(QStringLiteral("select list(MEGNEVEZES, '|') from (select MEGNEVEZES from KONYVELESEK order by "
                                "KONYVELES_ID)")),
            QStringLiteral("G-000001 - 2025.04.14.|G-000001 - 2025.04.15."));
  // The entries are dated today, 2025-06-30. The item's day appears only in the entry's name.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BEF-1' and NAPLO_ID = %1 and "
                               "KONYVELESDATUMA = '2025-06-30' and UZLETIEV_ID = %2")
                    .arg(Naplo[0])
                    .arg(UzletievID)),
            2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where FSZJELLEG = 3 and AFATIPUS = 1 "
                               "and MEGJEGYZES = 'Megjegyzés'")),
            2);
  // Four groups, for terv, ki, nulla and halm. The text in parentheses is the item's kind, and the
  // planned depreciation goes without it.
  EXPECT_EQ(Text(QStringLiteral("select list(CSOP_MEGNEVEZES, '|') from (select CSOP_MEGNEVEZES from "
                                "KTETELGAZDESEMCSOPORTOK order by KTETELGAZDESEMCSOPORT_ID)"))
                .toStdString(),
            "Terv szerinti értékcsökkenés|Kivezetés (értékesítés) (Kivezetés (értékesítés))|"
            "Kivezetés (értékesítés) (Kivezetés (értékesítés))|"
            "Kivezetés (értékesítés) (Halmozott écs. kivezetése)");
  // The line of nulla, which is written although the item is not marked.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where OSSZEG_KONYVEL = 0")), 1);
  // The amount keeps its sign; the accounts are the kind's, never swapped.
  EXPECT_EQ(Text(QStringLiteral("select T_FKVSZ || '/' || K_FKVSZ || ' ' || cast(OSSZEG_KONYVEL as integer) from "
                                "KONYVELESTETELEK L join BEFESZK_ECS_TETEL I on I.KONYVELESTETEL_ID = "
                                "L.KONYVELESTETEL_ID where I.ID = %1")
                     .arg(ki)),
            QStringLiteral("3/161 -1000000"));
  struct { int Tetel, Konyvelve; } want[] = {{terv, 2}, {ki, 2}, {halm, 2}, {nulla, 0}, {maradvany, 0}, {kesobbi, 0},
                                            {tao, 0}};
  for (const auto &w : want)
    EXPECT_EQ(Int(QStringLiteral("select KONYVELVE from BEFESZK_ECS_TETEL where ID = %1").arg(w.Tetel)), w.Konyvelve)
        << "item " << w.Tetel;
  ExpectPostedConsistent(3);

  // Posted items are never selected again; the zero item is, and again makes only its
  // zero line.
  Egyedi(m, QDate(2025, 4, 15));
  EXPECT_EQ(Entries(), 3);
  // Four lines from the first posting and one more zero line from the second.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), 5);
  ExpectPostedConsistent(3);
}

// The demo firm's asset group as a new demo database gets it: its planned depreciation,
// posted, credits the chart's accumulated-depreciation account and leaves the asset's
// own account at its gross value.
TEST_F(BefeszkFeladasTest, TheDemoGroupCreditsDepreciationToTheAccumulatedDepreciationAccounts)
{
  // The fixture's own rows go first, so the checks below see just what the scripts load. Accounts
  // are deleted before the assets they name, and assets before their group.
  Controller->ExecSQL(QStringLiteral("delete from BEFESZK_FKSZ"));
  Controller->ExecSQL(QStringLiteral("delete from BEFESZK_ESZKOZ"));
  Controller->ExecSQL(QStringLiteral("delete from BEFESZK_CSOPORT"));
  Controller->ExecSQL(QStringLiteral("update CEGEK set ADOSZAM = '12345676-2-41' where CEG_ID = %1").arg(FirmID));
  for (const char *script : {"080_demo_chart.sql", "610_demo_assets.sql"}) {
    QFile f(orvena::test::sourceDir() + QStringLiteral("/db/demo/") + QString::fromLatin1(script));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << script;
    Controller->ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
  }
  // The year comes from the loaded rows, because the scripts need not use the fixture's
  // UzletievID.
  const int ev = Int(QStringLiteral("select first 1 UZLETI_EV_ID from BEFESZK_FKSZ"));
  // Every depreciation kind's credit is a postable account of the chart other than the
  // one the activation debits.
  EXPECT_EQ(Text(QStringLiteral("select list(F.BEFESZK_TRANZAKCIO_ID || ':' || F.FKSZ_TART || '/' || F.FKSZ_KOV, ' ') "
                                "from (select distinct BEFESZK_TRANZAKCIO_ID, FKSZ_TART, FKSZ_KOV from BEFESZK_FKSZ "
                                "order by 1) F")),
            QStringLiteral("1:141/454 3:571/148 4:571/149"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from BEFESZK_FKSZ F where F.BEFESZK_TRANZAKCIO_ID in (3, 4) and not "
                               "exists (select 1 from SZAMLATUKROK S where S.UZLETIEV_ID = F.UZLETI_EV_ID and "
                               "S.JELLEG = 1 and S.FOKONYVISZAMLA in (F.FKSZ_TART, F.FKSZ_KOV))")),
            0);
  // 141 is the account that kind 1 debits in the list above. A credit there would lower the
  // asset's gross value.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from BEFESZK_FKSZ where FKSZ_KOV = '141'")), 0);

  const int naplo = Int(QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID = 0")
                            .arg(ev));
  // The marker takes the column, so the operation's id and the date are both read from the
  // earliest item of kind 3 with TORVENY 1.
  const QString first = QStringLiteral("select first 1 %1 from BEFESZK_ECS_TETEL T join BEFESZK_ECS_MUVELET M on M.ID = "
                                       "T.BEFESZK_ECS_MUVELET_ID where M.TORVENY = 1 and T.BEFESZK_TRANZAKCIO_ID = 3 "
                                       "order by T.DATUM");
  const int muvelet = Int(first.arg(QStringLiteral("M.ID")));
  // The cast gives year-month-day text, which is what ISODate parses.
  const QDate datum = QDate::fromString(Text(first.arg(QStringLiteral("cast(T.DATUM as varchar(10))"))), Qt::ISODate);
  ASSERT_TRUE(datum.isValid());
  auto tr = Controller->CreateTransaction(QStringLiteral("tr_Test"));
  Controller->StartTransaction(tr.get());
  auto f = Feladas();
  // Today is moved to the item's day, so the item cannot be refused as a future one whatever dates
  // the script gives.
  f->Today = [datum] { return datum; };
  // Called directly because Egyedi is tied to the fixture's year and journal.
  f->FeladasEgyedi(tr.get(), muvelet, datum, ev, naplo, QStringLiteral("BEF-DEMO"), false);
  Controller->CommitTransaction(tr.get(), false);
  EXPECT_EQ(Text(QStringLiteral("select T_FKVSZ || '/' || K_FKVSZ || ' ' || cast(OSSZEG_KONYVEL as integer) from "
                      "KONYVELESTETELEK")),
            QStringLiteral("571/148 1095000"));
}

// Each case breaks one condition and expects the matching message, with no rows left behind.
TEST_F(BefeszkFeladasTest, SinglePostingRefusalsLeaveTheCallersTransactionClean)
{
  struct TCase
  {
    const char *Text;
    // Runs inside the loop, so an operation is created just before its own case.
    std::function<int()> Make; // the operation to post
    int Year = 0;                                    // another year key
  };
  const std::vector<TCase> cases = {
      {"Nem könyvelhet jövőbeni tételeket.",
       [this] {
         // 2025-07-01 is one day after the fixed today.
         const int m = AddMuvelet(4);
         AddTetel(m, 4, "2025-07-01", "0", "-100");
         return m;
       }},
      {"A dátumnak az üzleti év kezdeti és vége dátuma közé kell esnie.",
       [this] {
         // One day before the year starts.
         const int m = AddMuvelet(4);
         AddTetel(m, 4, "2024-12-31", "0", "-100");
         return m;
       }},
      {"Az üzleti év devizája nem egyezik az eszköz könyvelési devizájával.",
       [this] {
         // The 0 keeps the fixture's asset in currency 1, and the 2 gives just the operation
         // another currency than the year's.
         const int m = AddMuvelet(4, 0, 1, 2);
         AddTetel(m, 4, "2025-03-01", "0", "-100");
         return m;
       }},
      {"Az eszközhöz nincsennek főkönyvi számok megadva az adott üzleti évhez.",
       [this] {
         // The item has an amount and a valid date, so the missing accounts of kind 5 are what
         // stops it.
         const int m = AddMuvelet(5);
         AddTetel(m, 5, "2025-03-01", "0", "100");
         return m;
       }},
      {"A megadott művelet azonosítóhoz nem találhatóak tételek.",
       [this] {
         // Kind 14 has no accounts either, yet the expected message says that no items were found:
         // such an item is not selected in the first place.
         const int m = AddMuvelet(14);
         AddTetel(m, 14, "2025-03-01", "0", "0");
         return m;
       }},
      {"A megadott üzleti év nem található.", [this] { return AddMuvelet(4); }, -1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Text);
    // The rows are written before the posting's transaction starts, so the rollback below does not
    // remove them. They stay for the later cases, which do not mix with them because each posts
    // its own operation.
    const int m = c.Make();
    auto tr = Controller->CreateTransaction(QStringLiteral("tr_Test"));
    Controller->StartTransaction(tr.get());
    try {
      // The case with year -1 has an operation without items but expects the message about the
      // year, so the year must be checked before the items.
      Feladas()->FeladasEgyedi(tr.get(), m, kMa, c.Year ? c.Year : UzletievID, Naplo[0], QStringLiteral("B"), false);
      ADD_FAILURE() << "not refused";
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Text));
    }
    // The transaction is still the caller's to end. Had the posting committed it, the rows would
    // survive this rollback and be counted next.
    Controller->RollbackTransaction(tr.get(), false);
    ExpectNothingWritten();
  }
  // A good item before a future one of the same operation: the whole posting goes.
  const int m = AddMuvelet(4);
  AddTetel(m, 4, "2025-03-01", "0", "-100");
  // This item lies after today and is refused. In the first test an item after the posting's date,
  // but not after today, is just left unposted.
  AddTetel(m, 4, "2025-07-01", "0", "-100");
  EXPECT_THROW(Egyedi(m), EORVENAException);
  ExpectNothingWritten();
}

// Walks one euro asset through a declined rate, a picked rate and a remembered rate.
TEST_F(BefeszkFeladasTest, EarlierUnpostedItemsAreNamedAndAMissingRateIsAskedFor)
{
  // A euro year and a euro asset; the last rate is three days before the item.
  Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set PENZNEM_ID = 2 where UZLETIEV_ID = %1").arg(UzletievID));
  // February 2025 has 28 days, so 02-26 is three days before 03-01. That is too old to be used,
  // and the question must come.
  Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                                     "(%1, 2, '2025-02-26', 0, 390.5)")
                          .arg(FirmID));
  const int eur = AddEszkoz(2, 2);
  AddFksz(eur, 4, "5", "161");
  // A separate operation that is not posted in this test. Its item of 02-10 is the one named in
  // the message.
  const int regi = AddMuvelet(4, eur, 1, 2);
  AddTetel(regi, 4, "2025-02-10", "0", "-12.5");
  const int m = AddMuvelet(4, eur, 1, 2);
  AddTetel(m, 4, "2025-03-01", "0", "-40");

  // No rate picked: refused, nothing written.
  EXPECT_THROW(
      try { Egyedi(m); } catch (const EORVENAException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Deviza árfolyam megadása nélkül nem folytatható a rögzítés."));
        // Thrown again so that EXPECT_THROW still sees it after the text has been compared.
        throw;
      },
      EORVENAException);
  // An assertion that ends the test, since the next lines index both messages.
  ASSERT_EQ(Said.size(), 2);
  EXPECT_EQ(Said[0], QStringLiteral("I:Az adott eszköznek a következő könyveletlen tétele(i) vannak a most könyvelendő "
                                    "tételek előtt:\r\n\r\n2025.02.10. - Terven felüli értékcsökkenés - -12,50 EUR\r\n"));
  EXPECT_EQ(Said[1], QStringLiteral("W:A(z) \"EUR\" devizához nem található árfolyam a \"2025.03.01.\" napra,\r\nkérem "
                                    "válasszon ki egy árfolyamot a következő ablakban."));
  ExpectNothingWritten();

  // The picked rate is used and remembered: the next posting of that day asks no more.
  PickResult = *Currency::Parse(QStringLiteral("391.25"));
  Egyedi(m);
  // Asked once in the declined attempt and once now.
  EXPECT_EQ(Picked, 2);
  EXPECT_EQ(Value("select ARFOLYAM_KONYVEL from KTETELGAZDESEMCSOPORTOK").AsCurrency(), *PickResult);
  // One marked item: the older one is only reported and not posted along with this.
  ExpectPostedConsistent(1);
  const int m2 = AddMuvelet(4, eur, 1, 2);
  AddTetel(m2, 4, "2025-03-01", "0", "-1");
  Egyedi(m2);
  // The count stands still although Egyedi made a new posting object, so the rate came from
  // outside it.
  EXPECT_EQ(Picked, 2);
  ExpectPostedConsistent(2);
}

// Runs the same batch as a list, then with commit, then once more, over good, failing and
// out-of-range items.
TEST_F(BefeszkFeladasTest, BatchPostsByOperationAndDayLogsFailingItemsAndCommitsOnlyWhenAsked)
{
  // Two operations of one asset on one day, and a second asset whose future item fails
  // between two good items of one operation and day.
  const int a = AddMuvelet(4), b = AddMuvelet(4);
  const int a1 = AddTetel(a, 4, "2025-03-01", "0", "-100");
  const int b1 = AddTetel(b, 4, "2025-03-01", "0", "-200");
  const int masik = AddEszkoz(2, 1);
  // Accounts for kind 3 alone, so the item of kind 5 added below has to fail.
  AddFksz(masik, 3, "5", "161");
  const int c = AddMuvelet(3, masik);
  const int c1 = AddTetel(c, 3, "2025-04-30", "0", "-10");
  // Created between c1 and c2 on purpose: its failure must not take the good items around it
  // along.
  const int jovo = AddTetel(c, 3, "2025-07-31", "0", "-10");
  const int c2 = AddTetel(c, 3, "2025-04-30", "0", "-20");
  const int nincsFksz = AddTetel(AddMuvelet(5, masik), 5, "2025-04-30", "0", "5");
  // It is a future item too, but the date range drops it before it is checked, so it adds no error
  // to the log.
  const int kivul = AddTetel(AddMuvelet(4), 4, "2025-09-01", "0", "-1"); // outside the dates

  QStringList info;
  // The five nulls switch the filters off. The range runs to 08-31, past today, so that the future
  // item of 07-31 is selected and fails.
  const auto run = [&](bool ACommit) {
    auto f = Feladas();
    info.clear();
    f->FeladasCsoportos([&info](const QString &AText) { info << AText; }, Variant::Null(), Variant::Null(),
                        Variant::Null(), Variant::Null(), Variant::Null(), QDate(2025, 1, 1), QDate(2025, 8, 31),
                        UzletievID, Naplo[0], QStringLiteral("BEF-2"), ACommit);
    return f;
  };
  // List only: the log is filled, nothing stays.
  auto f = run(false);
  EXPECT_TRUE(info.contains(QStringLiteral("Feldolgozás alatt: Terven felüli értékcsökkenés")));
  // The two are jovo and nincsFksz. A list-only run finds the same errors as a real one.
  EXPECT_EQ(f->Log().CountOf(TLogStatus::lsError), 2);
  ExpectNothingWritten();

  f = run(true);
  ASSERT_EQ(Entries(), 3);
  // Entries: operation a, operation b (same asset and day), and operation c's day with both
  // of its good items.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK")), 4);
  // The largest entry has two groups, those of c1 and c2. A 3 or more would mean that operations
  // or days had been merged.
  EXPECT_EQ(Int(QStringLiteral("select max(N) from (select count(*) as N from KONYVELESTETELCSOPORTOK C join "
                               "KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID "
                               "group by C.KONYVELES_ID)")),
            2);
  for (const int t : {a1, b1, c1, c2})
    EXPECT_EQ(Int(QStringLiteral("select KONYVELVE from BEFESZK_ECS_TETEL where ID = %1").arg(t)), 2) << t;
  for (const int t : {jovo, nincsFksz, kivul})
    EXPECT_EQ(Int(QStringLiteral("select KONYVELVE from BEFESZK_ECS_TETEL where ID = %1").arg(t)), 0) << t;
  TFeladasLog &log = f->Log();
  // The log names an item by its asset, kind and day: a1 and b1 share one row, c1 and c2 another.
  EXPECT_EQ(log.CountOf(TLogStatus::lsProcessed), 2);
  zef::TzefDataSet &ds = log.DataSet();
  // The cut at 50 characters explains the odd dates below. "G-000002 > " takes 11, the kind 30 and
  // the next separator 3, which leaves 6 for "2025.0". The other kind is 28 long and leaves 8,
  // "2025.07.".
  QStringList errors;
  for (ds.First(); !ds.Eof(); ds.Next())
    if (ds.FieldByName(QStringLiteral("STATUS")).AsInteger() == int(TLogStatus::lsError))
      errors << ds.FieldByName(QStringLiteral("UNIQUE_ID")).AsString() + QStringLiteral(": ") +
                    ds.FieldByName(QStringLiteral("INFO")).AsString();
  // In the order of inventory number and date (the log keeps 50 characters of the name).
  EXPECT_EQ(errors, (QStringList{QStringLiteral("G-000002 > Terven felüli écs. visszaírása > 2025.0: Az "
                                                "eszközhöz nincsennek főkönyvi számok megadva az adott üzleti évhez."),
                                 QStringLiteral("G-000002 > Terv szerinti értékcsökkenés > 2025.07.: Nem könyvelhet "
                                                "jövőbeni tételeket.")}));
  ExpectPostedConsistent(4);

  // A second run finds nothing new to post.
  f = run(true);
  // The two failing items are still unposted and may fail again, but they add no entry.
  EXPECT_EQ(Entries(), 3);
}

// Checks the filters through the list-only log, then the date check and a missing rate in a
// committing run.
TEST_F(BefeszkFeladasTest, BatchFiltersAndItsMissingRateAndDateChecks)
{
  // Type 4 and inventory number 7, against type 3 and number 1 of the fixture's asset, so either
  // filter can tell them apart.
  const int masik = AddEszkoz(7, 1, 4);
  AddFksz(masik, 4, "5", "161");
  const int a = AddTetel(AddMuvelet(4), 4, "2025-03-01", "0", "-100");
  const int b = AddTetel(AddMuvelet(4, masik), 4, "2025-03-01", "0", "-100");
  const int c = AddTetel(AddMuvelet(3), 3, "2025-03-01", "0", "-100");
  struct TCase
  {
    const char *Name;
    Variant Tipus, Tol, Ig, Muvelet;
    // The items the log must name. The runs here are list-only, so nothing is really posted.
    QList<int> Posted;
  };
  // The range 2 to 9 takes in number 7 but not 1. The kind case has only an upper limit of 1,
  // which leaves the first asset, and kind 3 then picks c out of its two items.
  const std::vector<TCase> cases = {
      {"asset type", Variant(4), Variant::Null(), Variant::Null(), Variant::Null(), {b}},
      {"inventory numbers", Variant::Null(), Variant(2), Variant(9), Variant::Null(), {b}},
      {"transaction kind", Variant::Null(), Variant::Null(), Variant(1), Variant(3), {c}},
      {"none", Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), {a, b, c}},
  };
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.Name);
    auto f = Feladas();
    // The empty function turns the progress messages off. With commit false the items stay
    // unposted, so every case starts from the same three.
    f->FeladasCsoportos({}, k.Tipus, Variant::Null(), k.Tol, k.Ig, k.Muvelet, QDate(2025, 1, 1), QDate(2025, 6, 30),
                        UzletievID, Naplo[0], QStringLiteral("B"), false);
    QList<int> got;
    zef::TzefDataSet &ds = f->Log().DataSet();
    for (ds.First(); !ds.Eof(); ds.Next())
      got << ds.FieldByName(QStringLiteral("ID")).AsInteger();
    // The log has its own order. The expected ids ascend because the generator gave them out as a,
    // b, c.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, k.Posted);
  }
  try {
    // The start is a month before the year's, so the whole run is refused and not just logged.
    Feladas()->FeladasCsoportos({}, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                QDate(2024, 12, 1), QDate(2025, 6, 30), UzletievID, Naplo[0], QStringLiteral("B"), true);
    ADD_FAILURE() << "not refused";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A dátumoknak az üzleti év kezdeti és vége dátuma közé kell esnie."));
  }
  ExpectNothingWritten();

  // A foreign-currency item without a rate of the last two days is a log row, no question.
  Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set PENZNEM_ID = 2 where UZLETIEV_ID = %1").arg(UzletievID));
  // The number 20 is used as both ends of the filter below, which keeps the three earlier items
  // out of this run.
  const int eur = AddEszkoz(20, 2);
  AddFksz(eur, 4, "5", "161");
  AddTetel(AddMuvelet(4, eur, 1, 2), 4, "2025-03-01", "0", "-1");
  auto f = Feladas();
  // Commit is on, so an empty result below comes from the failed item and not from a list-only
  // run.
  f->FeladasCsoportos({}, Variant::Null(), Variant::Null(), Variant(20), Variant(20), Variant::Null(), QDate(2025, 1, 1),
                      QDate(2025, 6, 30), UzletievID, Naplo[0], QStringLiteral("B"), true);
  zef::TzefDataSet &ds = f->Log().DataSet();
  ds.First();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("INFO")).AsString(),
            QStringLiteral("Nincs megadva \"EUR\" árfolyam a \"2025.03.01.\" napra."));
  // The batch must not stop to ask; only the single posting does.
  EXPECT_EQ(Picked, 0);
  ExpectNothingWritten();
}

// ---- the wizard ----------------------------------------------------------------------------

class TWizard : public Tfrm_FeladasBefeszk
{
public:
  // Swaps the log window, the error box and the clock for recorders, so the wizard can run without
  // a user.
  explicit TWizard(zef::TzefDatabaseController *AController) : Tfrm_FeladasBefeszk(nullptr, AController)
  {
    ShowLog = [this](const QString &, zef::TzefDataSet *ALog) { LogRows = ALog ? ALog->RecordCount() : -1; };
    ShowError = [this](const QString &AText) { Errors << AText; };
    Today = [] { return kMa; };
  }
  // Nobody is there to answer a question when the wizard is left.
  bool GetQuestionOnCancel() const override { return false; }
  QStringList Errors;
  // Stays -1 when no log is shown, as expected of the run that only posts; otherwise the number of
  // its rows.
  int LogRows = -1;
};

// Drives the wizard from its empty first page to the finish page, once as a list and once as a
// posting.
TEST_F(BefeszkFeladasTest, WizardValidatesRunsAtOnceAndAListOnlyRunSaysNothingWasWritten)
{
  AddTetel(AddMuvelet(4), 4, "2025-03-01", "0", "-100");
  struct TNoUserAgain
  {
    // The user is held outside the test. The destructor resets it even when an ASSERT leaves the
    // function early.
    ~TNoUserAgain() { UserRights().SetUser_ID(0); }
  } noUserAgain;
  UserRights().SetUser_ID(1); // the administrator
  struct TCase
  {
    int Mode;
    int Entries, LogRows;
    const char *Finish;
  };
  // The order matters: listing leaves the single item unposted, so the second case still has it to
  // post.
  const std::vector<TCase> cases = {
      {Tfrm_FeladasBefeszk::fmListazas, 0, 1,
       "A listázás befejeződött, az adatbázisba nem került rögzítésre adat.\r\n\r\n- Feladható: 1"},
      {Tfrm_FeladasBefeszk::fmFeladas, 1, -1, "A feladás befejeződött!\r\n\r\n- Sikeresen rögzítve: 1"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Mode);
    // A new wizard for each case, so the errors and the row count start afresh.
    TWizard w(Controller.get());
    w.show();
    // Nothing is preselected; Next lists every missing value and stays.
    EXPECT_EQ(w.lcb_UzletiEv->currentIndex(), -1);
    EXPECT_EQ(w.rg_FeladasType->checkedId(), int(Tfrm_FeladasBefeszk::fmMindketto));
    w.btn_NEXT->click();
    ASSERT_EQ(w.Errors.size(), 1);
    EXPECT_EQ(w.Errors[0], QStringLiteral("Az alábbi hibák miatt nem indítható a befektetett eszközök feladása: \r\n"
                                          " - Művelet dátumtól mező nincs kitöltve.\r\n"
                                          " - Művelet dátumig mező nincs kitöltve.\r\n"
                                          " - Üzleti év nincs kiválasztva.\r\n"
                                          " - Napló nincs kiválasztva.\r\n"
                                          " - Bizonylatszám mező nincs kitöltve.\r\n"));
    EXPECT_EQ(w.ActivePage(), w.wcp_WELCOME);
    // The year fills the dates: its start, and today as the year ends later; only the
    // year's general journals are offered.
    w.lcb_UzletiEv->setCurrentIndex(w.lcb_UzletiEv->findData(UzletievID));
    EXPECT_EQ(Tfrm_FeladasBefeszk::DateOf(w.de_Datumtol), QDate(2025, 1, 1));
    // The year ends on 12-31, later than today, so today is taken.
    EXPECT_EQ(Tfrm_FeladasBefeszk::DateOf(w.de_Datumig), kMa);
    ASSERT_EQ(w.lcb_Naplo->count(), 1);
    EXPECT_EQ(w.lcb_Naplo->itemText(0), QStringLiteral("VEGYES"));
    w.lcb_Naplo->setCurrentIndex(0);
    w.edt_Bizonylatszam->setText(QStringLiteral("BEF-3"));
    w.rg_FeladasType->button(c.Mode)->setChecked(true);
    // It writes final entries: Next (which runs at once) asks the ledger entries' right.
    UserRights().SetUser_ID(77); // a user without rights
    // Everything is filled in by now, so the missing right is the one reason left for a refusal.
    w.btn_NEXT->click();
    UserRights().SetUser_ID(1);
    ASSERT_EQ(w.Errors.size(), 2);
    EXPECT_EQ(w.Errors[1], QStringLiteral("Önnek nincs jogosultsága végrehajtani a funkciót!"));
    EXPECT_EQ(w.ActivePage(), w.wcp_WELCOME);
    EXPECT_EQ(Entries(), 0);
    // Takes the expected refusal off, so that a size of 1 after the next click proves no further
    // error came.
    w.Errors.removeLast();
    // A screenshot is saved only when the variable names a folder; the checks do not depend on it.
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
      w.grab().save(keep + QStringLiteral("/befeszk-feladas-varazslo.png"));
    w.btn_NEXT->click();
    ASSERT_EQ(w.Errors.size(), 1) << w.Errors.join(u'\n').toStdString();
    // The click only starts the job. The test waits up to 60 seconds and then processes the
    // pending events before it looks at the finish page.
    ASSERT_TRUE(w.WaitForJob(60000));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.ActivePage(), w.wcp_FINISH);
    EXPECT_EQ(w.lb_FINISH->text(), QString::fromUtf8(c.Finish));
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
      w.grab().save(keep + QStringLiteral("/befeszk-feladas-vege-%1.png").arg(c.Mode));
    EXPECT_EQ(w.LogRows, c.LogRows);
    EXPECT_EQ(Entries(), c.Entries);
    // One item makes one entry, so the entry count serves as the number of marked items too.
    ExpectPostedConsistent(c.Entries);
  }
}

} // namespace
