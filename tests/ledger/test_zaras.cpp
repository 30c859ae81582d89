// The period and year closing: the step chain over balances in memory, and closing runs on
// a small year in the database (golden entries, rollback of a failing run, delete and re-run).
#include "ledgertestdb.h"

#include "ledger/dm_zaras.h"
#include "ledger/frm_zaras.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QRadioButton>

using zef::Variant;

namespace {

// Bounds are compared as text, character by character, so length matters only when one number is a
// prefix of the other. "5811" falls in ["5", "59") because "58" sorts before "59", while "599"
// falls out because it is "59" with more behind it. An empty bound leaves that side open, and
// equal bounds such as "51" to "51" give an empty range.
TEST(MerlegItem, RangesAreHalfOpenInTextOrder)
{
  struct
  {
    const char *Fksz, *From, *To;
    bool In;
  } cases[] = {
      {"58", "5", "59", true},  {"5811", "5", "59", true}, {"59", "5", "59", false}, {"5", "5", "59", true},
      {"6", "5", "59", false},  {"49", "5", "59", false},  {"599", "5", "59", false}, {"1", "", "5", true},
      {"9", "5", "", true},     {"4", "", "", true},       {"51", "51", "51", false},
  };
  for (const auto &c : cases) {
    // The id and the amount are the same in each case, so the account number and the two bounds
    // alone decide the outcome.
    TMerlegItem i(1, QString::fromLatin1(c.Fksz), zef::Currency(1));
    EXPECT_EQ(i.InFkszRange(QString::fromLatin1(c.From), QString::fromLatin1(c.To)), c.In)
        << c.Fksz << " in [" << c.From << ", " << c.To << ")";
  }
}

// Each step of the chain hands its list to the next through this merge: an item with a target
// account moves onto it, items that then share an account are summed, and an item without a target
// stays where it is.
TEST(MerlegList, GroupAndResetMergesIntoTheEarliestItemOfAnAccount)
{
  TMerlegList l;
  l.Add(std::make_unique<TMerlegItem>(1, QStringLiteral("811"), zef::Currency(100)));
  l.Add(std::make_unique<TMerlegItem>(2, QStringLiteral("911"), zef::Currency(-30)));
  l.Add(std::make_unique<TMerlegItem>(3, QStringLiteral("311"), zef::Currency(5)));
  l[0].CelFksz = QStringLiteral("493");
  l[1].CelFksz = QStringLiteral("493");
  l[1].KoztesFksz = QStringLiteral("59");
  // 811 with 100 and 911 with -30 both aim at 493, so they become one item of 100 - 30 = 70. The
  // 311 item has no target and keeps its account and its 5.
  l.GroupAndReset();
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0].ForrasFksz, QStringLiteral("493"));
  EXPECT_EQ(l[0].Egyenleg, zef::Currency(70));
  // The merged item keeps the chart id of the first item that went into it, here the id of 811,
  // although its account number is now 493.
  EXPECT_EQ(l[0].SzamlatukorID, 1);
  // Target and intermediate account must be empty again after the merge. Left in place, they would
  // send the balance on once more in the next step.
  EXPECT_TRUE(l[0].CelFksz.isEmpty());
  EXPECT_TRUE(l[0].KoztesFksz.isEmpty());
  EXPECT_EQ(l[1].ForrasFksz, QStringLiteral("311"));
  // Sorting is by plain text and stable: "493" before "5", equal accounts keep their order.
  l.Add(std::make_unique<TMerlegItem>(4, QStringLiteral("5"), zef::Currency(1)));
  // This second 311 is added after the merge, so it stays an item of its own. Sorting reorders
  // items but does not sum them, which is why both ids 3 and 5 are still found below.
  l.Add(std::make_unique<TMerlegItem>(5, QStringLiteral("311"), zef::Currency(2)));
  l.DoSort();
  EXPECT_EQ(l[0].SzamlatukorID, 3);
  EXPECT_EQ(l[1].SzamlatukorID, 5);
  EXPECT_EQ(l[2].ForrasFksz, QStringLiteral("493"));
  EXPECT_EQ(l[3].ForrasFksz, QStringLiteral("5"));
  // With two items on one account Find returns the first in list order, which after the stable
  // sort is the one added earlier.
  EXPECT_EQ(l.Find(QStringLiteral("311"))->SzamlatukorID, 3);
  EXPECT_EQ(l.Find(QStringLiteral("999")), nullptr);
}

// RunSteps is static and hands each step to a callback, so the order and the balances of the chain
// can be checked here without a database. The callback records what a real run would write.
TEST(ZarasSteps, APeriodClosingNeverWritesTheBalanceClosingOrTheOpening)
{
  TZarasConfig cfg;
  cfg.EredmenySzamlakFksz = QStringLiteral("493");
  cfg.AdozottEredmenyFksz = QStringLiteral("419");
  cfg.ZarasFksz = QStringLiteral("492");
  cfg.NyitasFksz = QStringLiteral("491");
  // The steps get a journal and an account each, so a step missing from the record is missing
  // because of the kind of closing and not because of its settings.
  cfg.OsszevezetesNaploID = cfg.EredmenySzamlakNaploID = cfg.AdozottEredmenyNaploID = cfg.ZarasNaploID =
      cfg.NyitasNaploID = 1;
  // Both kinds of closing ask for all operations. Leaving out the balance closing and the opening
  // is therefore the doing of the period flag, not of the operation mask.
  for (bool teljes : {false, true}) {
    TMerlegList l;
    // The balances add up to zero, 70 + 30 - 100, as they do in a balanced ledger: debit balances
    // are positive and credit balances negative.
    l.Add(std::make_unique<TMerlegItem>(1, QStringLiteral("384"), zef::Currency(70)));
    l.Add(std::make_unique<TMerlegItem>(2, QStringLiteral("811"), zef::Currency(30)));
    l.Add(std::make_unique<TMerlegItem>(3, QStringLiteral("911"), zef::Currency(-100)));
    QStringList written;
    Tdm_Zaras::RunSteps(l, cfg, ZarasMindenMuvelet, teljes, [&](TZarasMuvelet AOp, const TMerlegList &AList) {
      written << ZarasBizonylatszam(AOp);
      // At this step the list must hold 384 untouched and a single item on 493. A failing ASSERT
      // in the lambda leaves only the lambda, so the chain goes on and the order check below still
      // runs.
      if (AOp == TZarasMuvelet::zmAdozottEredmeny) {
        // The two result accounts arrive merged on the result account: 30 - 100.
        ASSERT_EQ(AList.Count(), 2);
        EXPECT_EQ(AList.Find(QStringLiteral("493"))->Egyenleg, zef::Currency(-70));
      }
    });
    const QStringList expected = teljes ? QStringList{QStringLiteral("összevezetés"), QStringLiteral("eredményszámlák"),
                                                      QStringLiteral("adózott_eredmény"), QStringLiteral("mérleg_zárása"),
                                                      QStringLiteral("mérleg_nyitása")}
                                        : QStringList{QStringLiteral("összevezetés"), QStringLiteral("eredményszámlák"),
                                                      QStringLiteral("adózott_eredmény")};
    EXPECT_EQ(written, expected) << teljes;
  }
}

// A firm-year in the database: opening, turnover and the closing's settings.
class ZarasDbTest : public ledgertest::LedgerDbTest
{
protected:
  // Id of the year that follows the closed one. The inherited UzletievID is the year being closed,
  // and the opening entry is booked into this one.
  int NextYear = 0;
  QDate Kezdete, Vege;
  // The first three journals belong to the year being closed, KovNyitoNaplo to the next year. A
  // step has to book into a journal of the year its entry belongs to.
  int ZaroNaplo = 0, NyitoNaplo = 0, VegyesNaplo = 0, KovNyitoNaplo = 0;
  std::unique_ptr<Tdm_Zaras> Z;
  // Texts the closing asked through OnQuestion, so a test can check both that a question came and
  // that none did.
  QStringList Questions;

  // Builds two consecutive years with the same chart, books a small turnover in the first and
  // stores the closing's settings in that year's row. The tests derive their expected amounts from
  // these entries, so a change here shifts the golden figures below.
  void SetUp() override
  {
    // The base fixture comes first, since the connection, the firm, the year and the journals used
    // below are all inherited from it.
    LedgerDbTest::SetUp();
    // This query and the next have no year filter, so they must run while the table still holds a
    // single year, before the second one is inserted.
    Kezdete = Value("select KEZDETE from UZLETIEVEK").AsDateTime().ToQDate();
    Vege = Value("select VEGE from UZLETIEVEK").AsDateTime().ToQDate();
    // The next year's id is drawn after the closed year's, which is what lets later queries pick
    // the closed year by min(UZLETIEV_ID) and the next one by max. It starts the day after Vege
    // and is stored as open.
    NextYear = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
    Controller->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, "
                                       "PENZNEM_ID) values (:ID, :CEG, 'Következő', :K, :V, 0, 1)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("K"), QStringLiteral("V")},
                        {Variant(NextYear), Variant(FirmID), Variant(zef::TDateTime::FromQDate(Vege.addDays(1))),
                         Variant(zef::TDateTime::FromQDate(Vege.addYears(1)))});
    // The chart is replaced by a known set of 13 accounts in both years. Accounts such as 812 and
    // 999 are left out on purpose of this list, and tests below use them as numbers the chart does
    // not know.
    Exec("delete from SZAMLATUKROK");
    for (const char *a : {"311", "384", "413", "419", "454", "491", "492", "493", "521", "529", "59", "811", "911"}) {
      AddAccount(UzletievID, a);
      AddAccount(NextYear, a);
    }
    VegyesNaplo = Naplo[0];
    ZaroNaplo = Naplo[4];
    NyitoNaplo = Naplo[3];
    // The opening needs a journal of the next year. A later test puts the closed year's opening
    // journal into the settings instead and expects a refusal.
    KovNyitoNaplo = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_NAPLO_ID")));
    Controller->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) "
                                       "values (:ID, :CEG, :EV, 3, 'NYITÓ')"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("EV")},
                        {Variant(KovNyitoNaplo), Variant(FirmID), Variant(NextYear)});
    // Opening of the year, then its turnover.
    Final(NyitoNaplo, {{"384", "491", "1000"}, {"491", "413", "1000"}});
    // Each line is debit account, credit account, amount. With the opening above, the balances
    // come to 311: 500 - 300 = 200, 384: 1000 - 50 + 300 = 1250, 413: -1000, 454: -300, 521: 200,
    // 529: 100, 811: 50 and 911: -500, which sum to zero; 491 nets to zero by itself.
    Final(VegyesNaplo, {{"311", "911", "500"}});
    Final(VegyesNaplo, {{"521", "454", "200"}, {"529", "454", "100"}});
    Final(VegyesNaplo, {{"811", "384", "50"}});
    Final(VegyesNaplo, {{"384", "311", "300"}});
    // Neither a pre-recorded nor a deleted entry counts.
    AddEntry(VegyesNaplo, true, S("ELO"), One({{"521", "384", "7777"}}));
    // The entry is made final first and marked deleted afterwards, so it keeps the journal number
    // it was given. The amounts 7777 and 8888 are far from the rest, so counting either entry
    // would show at once.
    const int torolt = Final(VegyesNaplo, {{"529", "384", "8888"}});
    Controller->ExecSQL(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(torolt));
    // Must follow the entries above, because it fills the date only where it is still empty.
    SetEftDatum();

    TFeladasConfig cfg;
    TZarasConfig &z = *cfg.ZarasConfig;
    // The list is emptied first so that the range added below is the only merging rule of the
    // tests.
    z.FkszList().Clear();
    TZarasFksz *r = z.FkszList().Add();
    r->ID = z.NextID();
    r->Megnevezes = QStringLiteral("Költségnemek");
    // The range runs from "5" up to but not including "59". It takes in 521 and 529 and leaves out
    // 59, the account the amounts pass through on their way to 811; 521 with 200 becomes T 59 / K
    // 521 and then T 811 / K 59.
    r->ForrasFkszTol = QStringLiteral("5");
    r->ForrasFkszIg = QStringLiteral("59");
    r->KoztesFksz = QStringLiteral("59");
    r->CelFksz = QStringLiteral("811");
    z.OsszevezetesNaploID = VegyesNaplo;
    z.EredmenySzamlakFksz = QStringLiteral("493");
    z.EredmenySzamlakNaploID = ZaroNaplo;
    z.AdozottEredmenyFksz = QStringLiteral("419");
    z.AdozottEredmenyNaploID = ZaroNaplo;
    z.ZarasFksz = QStringLiteral("492");
    z.ZarasNaploID = ZaroNaplo;
    z.NyitasFksz = QStringLiteral("491");
    // The one step that books into another year, hence the next year's journal.
    z.NyitasNaploID = KovNyitoNaplo;
    // The settings go into the year's PARAMETERS column, and the closing picks them up from there.
    // A test that wants other settings has to save them again, since changing a local config has
    // no effect by itself.
    SaveConfig(cfg);

    Z = std::make_unique<Tdm_Zaras>(Controller.get());
    Z->CegID = FirmID;
    Z->TelephelyID = TelephelyID;
    Z->UserID = 7;
    // Questions are recorded and answered with yes, so a run is not stopped by one unless a test
    // installs another answer.
    Z->OnQuestion = [this](const QString &AText) {
      Questions << AText;
      return true;
    };
    Z->SendEvent = [this](const QString &AName) { Events << AName; };
  }

  // The chart name is made of the number, "Számla 521" for 521. The closing names its item groups
  // after the account, so these names come back in the golden lines.
  void AddAccount(int AYear, const char *AFksz)
  {
    Controller->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, "
                                       "JELLEG, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, "
                                       "'Számla %3')")
                            .arg(FirmID)
                            .arg(AYear)
                            .arg(QString::fromLatin1(AFksz)));
  }

  // Overwrites the whole parameter document of the closed year, so the config passed in has to be
  // complete: either built from scratch or loaded from the same column and then changed.
  void SaveConfig(TFeladasConfig &ACfg)
  {
    Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set PARAMETERS = :P where UZLETIEV_ID = :ID"),
                        {QStringLiteral("P"), QStringLiteral("ID")}, {Variant(ACfg.SaveToXml()), Variant(UzletievID)});
  }

  // Wraps the lines into one group with a single event. Lines passed together therefore share an
  // event group, which matters where the trial balance leaves out whole groups.
  std::vector<ledgertest::TCsoport> One(std::vector<ledgertest::TSor> ASorok)
  {
    ledgertest::TCsoport g;
    g.Esemenyek = {std::move(ASorok)};
    return {g};
  }
  // Adds a final entry and gives it the next number of its journal. SetUp makes five of them in
  // VegyesNaplo, the deleted one included, so the first closing entry in that journal gets number
  // 6.
  int Final(int ANaplo, std::vector<ledgertest::TSor> ASorok)
  {
    const int id = AddEntry(ANaplo, false, S("B"), One(std::move(ASorok)));
    Controller->ExecSQLResult(QStringLiteral("select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(%1)").arg(id));
    return id;
  }
  // Day 40 of the year is the common fulfilment date of the test entries. Groups that already have
  // a date keep it, so a test can call this again after adding entries of its own.
  void SetEftDatum()
  {
    Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = :D where EFTDATUM is null"),
                        {QStringLiteral("D")}, {Variant(zef::TDateTime::FromQDate(Kezdete.addDays(40)))});
  }

  // The lines of an entry, one text per line: "group name | debit / credit amount".
  QStringList Lines(const Variant &AKonyvelesID)
  {
    // A null id is a step that the run did not write. It gives an empty list, so the results of
    // steps that ran and steps that did not can be compared alike.
    QStringList r;
    if (AKonyvelesID.IsNull())
      return r;
    // Ordering by the ids of group and line gives the order of writing, so the golden texts check
    // the sequence of the lines as well as their content.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select G.CSOP_MEGNEVEZES, T.T_FKVSZ, T.K_FKVSZ, T.OSSZEG_BASE, T.OSSZEG_KONYVEL from "
                       "KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                       "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                       "G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = :ID order by G.KTETELGAZDESEMCSOPORT_ID, "
                       "T.KONYVELESTETEL_ID"),
        {QStringLiteral("ID")}, {AKonyvelesID});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      // Both amount columns of a line must agree; the text below shows just one of them, so a
      // difference has to be caught here.
      EXPECT_EQ(ds->Fields(3).AsCurrency(), ds->Fields(4).AsCurrency());
      r << QStringLiteral("%1 | %2 / %3 %4")
               .arg(ds->Fields(0).AsString(), ds->Fields(1).AsString(), ds->Fields(2).AsString(),
                    ds->Fields(3).AsCurrency().ToString());
    }
    return r;
  }
  // Puts the header and group fields of an entry into one text, so a single comparison covers them
  // all. The year appears as "zárt" for the closed year and "köv" for any other, which keeps
  // generated year ids out of the expected texts.
  QString Header(const Variant &AKonyvelesID)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select K.BIZONYLATSZAM, K.MEGNEVEZES, K.UZLETIEV_ID, K.NAPLO_ID, K.NAPLOSORSZAM, K.ELOROGZITES, "
                       "C.EFTDATUM, C.FSZJELLEG, C.KONTIR, C.BRUTTO from KONYVELESEK K join KONYVELESTETELCSOPORTOK C "
                       "on C.KONYVELES_ID = K.KONYVELES_ID where K.KONYVELES_ID = :ID"),
        {QStringLiteral("ID")}, {AKonyvelesID});
    // The join gives a row per item group and only the first is read, which is enough for an entry
    // with one item group.
    ds->First();
    return QStringLiteral("%1 %2 ev=%3 n=%4 #%5 e=%6 %7 f=%8 [%9] %10")
        .arg(ds->Fields(0).AsString(), ds->Fields(1).AsString())
        .arg(ds->Fields(2).AsInteger() == UzletievID ? QStringLiteral("zárt") : QStringLiteral("köv"))
        .arg(ds->Fields(3).AsInteger())
        .arg(ds->Fields(4).AsInteger())
        .arg(ds->Fields(5).AsInteger())
        .arg(ds->Fields(6).Value().AsDateTime().ToQDate().toString(Qt::ISODate))
        .arg(ds->Fields(7).AsInteger())
        .arg(ds->Fields(8).AsString())
        .arg(ds->Fields(9).AsCurrency().ToString());
  }

  // Balances of the closed year over its final, not deleted entries.
  zef::Currency Balance(const char *AFksz, int AYear = 0)
  {
    const QString sql = QStringLiteral(
        "select coalesce(sum(iif(T.T_FKVSZ = :F, T.OSSZEG_BASE, 0)) - sum(iif(T.K_FKVSZ = :F, T.OSSZEG_BASE, 0)), 0) "
        "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
        "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
        "G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on K.KONYVELES_ID = C.KONYVELES_ID where K.UZLETIEV_ID = :EV "
        "and K.ELOROGZITES = 0 and K.TOROLT = 0");
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(sql, {QStringLiteral("F"), QStringLiteral("EV")},
                                                       {Variant(QString::fromLatin1(AFksz)),
                                                        Variant(AYear ? AYear : UzletievID)});
    ds->First();
    return ds->Fields(0).AsCurrency();
  }
  int Count(const QString &ASQL) { return Int(ASQL); }
  // Counts over both years, so a full run adds five: four entries in the closed year and the
  // opening in the next.
  int LiveEntries() { return Count(QStringLiteral("select count(*) from KONYVELESEK where TOROLT = 0 and ELOROGZITES = 0")); }

  // Runs a closing over the whole year, posted on its last day. That date lies inside the year, so
  // the posting-date question does not come up.
  int RunFull(TZarasMuveletek AOps = ZarasMindenMuvelet)
  {
    int id = 0;
    EXPECT_TRUE(Z->GenerateZaras(UzletievID, true, Kezdete, Vege, Vege, AOps, &id));
    return id;
  }
  // Reads the run back from the database by its id. If it is not there, the failure is recorded
  // and an empty row returned, so the calling test goes on.
  TZarasRow Row(int AID)
  {
    for (const TZarasRow &r : Z->Zarasok(UzletievID))
      if (r.ID == AID)
        return r;
    ADD_FAILURE() << "no run " << AID;
    return {};
  }
  // One list per step, in the order of the chain: 0 merging, 1 result accounts, 2 taxed result, 3
  // balance closing, 4 opening.
  std::vector<QStringList> Golden(const TZarasRow &ARow)
  {
    std::vector<QStringList> g;
    for (const Variant &v : ARow.Konyveles)
      g.push_back(Lines(v));
    return g;
  }
};

TEST_F(ZarasDbTest, AFullYearClosingWritesTheFiveGoldenEntries)
{
  const int id = RunFull();
  const TZarasRow row = Row(id);
  EXPECT_TRUE(row.TeljesEv);
  const std::vector<QStringList> expected = {
      // Cost types through 59 onto 811.
      {"Számla 521 | 59 / 521 200", "Számla 521 | 811 / 59 200", "Számla 529 | 59 / 529 100",
       "Számla 529 | 811 / 59 100"},
      // The result accounts merged: 811 = 50 + 300, 911 a credit balance.
      {"Számla 811 | 493 / 811 350", "Számla 911 | 911 / 493 500"},
      {"Számla 493 | 493 / 419 150"},
      {"Számla 311 | 492 / 311 200", "Számla 384 | 492 / 384 1250", "Számla 413 | 413 / 492 1000",
       "Számla 419 | 419 / 492 150", "Számla 454 | 454 / 492 300"},
      // Named after the target account in the next year's chart.
      {"Számla 311 | 311 / 491 200", "Számla 384 | 384 / 491 1250", "Számla 413 | 491 / 413 1000",
       "Számla 419 | 491 / 419 150", "Számla 454 | 491 / 454 300"},
  };
  // The amounts follow from one another. 493 receives 350 in debit and 500 in credit, so 150 goes
  // on to 419. The balance closing then puts 200 + 1250 = 1450 on the debit side of 492 and 1000 +
  // 150 + 300 = 1450 on its credit side, and the opening mirrors the same five balances against
  // 491.
  const std::vector<QStringList> got = Golden(row);
  // Steps are compared one by one so that a failure names the step by its index.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(got[i], expected[i]) << "step " << i;

  const QString end = Vege.toString(Qt::ISODate);
  const QString next = Vege.addDays(1).toString(Qt::ISODate);
  // The gross amount is the sum of all lines, 200 + 200 + 100 + 100 = 600. The text in brackets
  // lists each debit and credit account once, in sorted order, although 59 and 811 occur in two
  // lines.
  EXPECT_EQ(Header(row.Konyveles[0]).toStdString(), QStringLiteral("összevezetés összevezetés ev=zárt n=%1 #6 e=0 %2 f=3 "
                                                     "[T: 59, 811 ; K: 521, 529, 59] 600")
                                          .arg(VegyesNaplo)
                                          .arg(end).toStdString());
  // The first entry in the closing journal, hence number 1. Its gross amount is 350 + 500 = 850.
  EXPECT_EQ(Header(row.Konyveles[1]).toStdString(),
            QStringLiteral("eredményszámlák eredményszámlák ev=zárt n=%1 #1 e=0 %2 f=3 [T: 493, 911 ; K: 493, 811] 850")
                .arg(ZaroNaplo)
                .arg(end).toStdString());
  EXPECT_EQ(Header(row.Konyveles[4]).left(40).toStdString(),
            QStringLiteral("mérleg_nyitása mérleg_nyitása ev=köv n=%1 #1 e=0 %2").arg(KovNyitoNaplo).arg(next).left(40).toStdString());
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID)), 1);

  // Zero-row checks: every closed account is at zero, the balance-closing account holds
  // the rest, which is zero too; the result went into the taxed result and from there to
  // the closing.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from SZAMLATUKROK S where S.UZLETIEV_ID = %1 and "
                                 "S.FOKONYVISZAMLA not in ('492', '491') and exists (select 1 from KONYVELESTETELEK T "
                                 "where T.T_FKVSZ = S.FOKONYVISZAMLA or T.K_FKVSZ = S.FOKONYVISZAMLA)")
                      .arg(UzletievID)),
            13 - 2);
  // The count above shows that all 11 of these accounts occur in lines, so a zero here means that
  // the account was closed and not that it was never booked.
  for (const char *a : {"311", "384", "413", "419", "454", "493", "521", "529", "59", "811", "911"})
    EXPECT_EQ(Balance(a), zef::Currency()) << a;
  EXPECT_EQ(Balance("492"), zef::Currency());
  // The next year opens with the closed balances.
  EXPECT_EQ(Balance("384", NextYear), zef::Currency(1250));
  // The profit of 150 arrives in the next year as a credit balance, hence the minus sign.
  EXPECT_EQ(Balance("419", NextYear), zef::Currency(-150));
  EXPECT_EQ(Balance("491", NextYear), zef::Currency());
  ExpectLedgerConsistent();
  EXPECT_TRUE(Events.contains(QStringLiteral("FK_ZARAS")));
  EXPECT_TRUE(Events.contains(QStringLiteral("UZLETIEVEK")));
  EXPECT_TRUE(Questions.isEmpty());
}

// The trial balance holds every account whose balance is not zero, with the balance an
// independent sum of its lines gives: one-sided lines count on their one side, an account
// that nets to zero (the opening account) and the event groups of an earlier closing
// (touching the closing account) are left out, and an account outside the chart counts
// like any other (without a chart id).
TEST_F(ZarasDbTest, TheTrialBalanceHoldsEveryAccountWithABalance)
{
  // One-sided lines: 25 goes to the debit of 311 and 25 to the credit of 911, without a counter
  // account. With the 40 booked against 999 below, 311 comes to 200 + 25 + 40 = 265 and 911 to
  // -525.
  Final(VegyesNaplo, {{"311", nullptr, "25"}, {nullptr, "911", "25"}});
  const int korai = Final(VegyesNaplo, {{"311", "999", "40"}});
  // Both lines share an event group. The second does not touch 492 itself but drops out with the
  // first; otherwise 311 would show 260 instead of 265 and 454 would show -295.
  const int zaro = Final(ZaroNaplo, {{"492", "384", "60"}, {"454", "311", "5"}});
  SetEftDatum();
  // Moves this one entry from day 40 to day 10, which the period check at the end relies on.
  Controller->ExecSQL(QStringLiteral("update KONYVELESTETELCSOPORTOK set EFTDATUM = :D where KONYVELES_ID = :ID"),
                      {QStringLiteral("D"), QStringLiteral("ID")},
                      {Variant(zef::TDateTime::FromQDate(Kezdete.addDays(10))), Variant(korai)});

  TMerlegList list;
  // LoadMerleg is called directly here, so the year's settings have to be loaded first. A normal
  // run goes through GenerateZaras instead.
  Z->Config().Load(UzletievID, *Z->ConfigStore);
  // Two invalid dates mean no date limit, so the whole year is read.
  Z->LoadMerleg(UzletievID, QDate(), QDate(), list);
  QStringList got;
  for (int i = 0; i < list.Count(); ++i)
    got << QStringLiteral("%1 %2").arg(list[i].ForrasFksz, list[i].Egyenleg.ToString());
  EXPECT_EQ(got, (QStringList{"311 265", "384 1250", "413 -1000", "454 -300", "521 200", "529 100", "811 50",
                              "911 -525", "999 -40"}));
  // Id 0 marks an account the chart does not hold, while its balance still counts.
  EXPECT_EQ(list.Find(QStringLiteral("999"))->SzamlatukorID, 0);
  EXPECT_NE(list.Find(QStringLiteral("311"))->SzamlatukorID, 0);
  // Each item against the lines themselves, with the closing's group taken out.
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(zaro));
  // Balance knows nothing of closing groups and would count the 60 and the 5, so the closing entry
  // is marked deleted before the two sums are compared.
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(list[i].Egyenleg, Balance(list[i].ForrasFksz.toLatin1().constData())) << list[i].ForrasFksz.toStdString();
  EXPECT_EQ(Balance("491"), zef::Currency());

  // A period: only the item groups fulfilled in it.
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set TOROLT = 0 where KONYVELES_ID = %1").arg(zaro));
  // Day 39 ends the period one day before the common date, so only the entry moved to day 10 is
  // inside. The list held nine items before and holds two now: loading replaces its content and
  // does not add to it.
  Z->LoadMerleg(UzletievID, Kezdete, Kezdete.addDays(39), list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].ForrasFksz, QStringLiteral("311"));
  EXPECT_EQ(list[0].Egyenleg, zef::Currency(40));
  EXPECT_EQ(list[1].ForrasFksz, QStringLiteral("999"));
  EXPECT_EQ(list[1].Egyenleg, zef::Currency(-40));
}

// A closing books only accounts of the chart of the year it books into, and its result
// counts every account that holds lines: the merging into an account the chart lacks,
// the closing of lines that sit on such an account and an opening into a next year that
// lacks an account are each refused before anything is written, naming the account;
// once the chart holds it, the taxed result is the year's whole result.
TEST_F(ZarasDbTest, NoStepBooksOutsideTheChartAndTheResultCountsEveryAccount)
{
  TFeladasConfig cfg;
  cfg.LoadFromValue(Value("select PARAMETERS from UZLETIEVEK where UZLETIEV_ID = (select min(UZLETIEV_ID) from UZLETIEVEK)"));
  TZarasFksz &range = *cfg.ZarasConfig->FkszList()[0];
  // The range "52" to "53" still takes in 521 and 529. Without an intermediate account they go
  // straight to 812, which is in neither year's chart.
  range.ForrasFkszTol = QStringLiteral("52");
  range.ForrasFkszIg = QStringLiteral("53");
  range.KoztesFksz.clear();
  range.CelFksz = QStringLiteral("812");
  SaveConfig(cfg);
  int entries = Count(QStringLiteral("select count(*) from KONYVELESEK"));
  // Expects a refusal that names both the account and the step, and then checks that no entry, no
  // run and no closed flag was left behind. The entry count is captured by reference, so a test
  // entry added later only needs the counter raised.
  const auto refused = [&](bool ATeljes, TZarasMuveletek AOps, const QString &AFksz, const QString &AStep) {
    SCOPED_TRACE(AFksz.toStdString());
    try {
      Z->GenerateZaras(UzletievID, ATeljes, Kezdete, Vege, Vege, AOps);
      ADD_FAILURE() << "accepted";
    } catch (const EORVENAException &e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("A(z) %1 főkönyvi szám nem szerepel").arg(AFksz)))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(AStep)) << e.Message().toStdString();
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from KONYVELESEK")), entries);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from FK_ZARAS")), 0);
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID)), 0);
  };
  // The period's merging would book T 812 / K 521 and 529.
  refused(false, unsigned(TZarasMuvelet::zmOsszevezetes), QStringLiteral("812"), QStringLiteral("Költségnemek összevezetése"));
  // Lines already on 812 (an entry typed before the account was removed) count in the
  // result; closing them would book K 812.
  Final(VegyesNaplo, {{"812", "384", "100"}});
  SetEftDatum();
  // The entry on 812 was added by the test itself, so the expected count goes up with it.
  ++entries;
  // Without the merging step, 812 can only come up through its own balance of 100, which the
  // closing of the result accounts would book as K 812.
  refused(true, ZarasMindenMuvelet & ~unsigned(TZarasMuvelet::zmOsszevezetes), QStringLiteral("812"),
          QStringLiteral("Eredményszámlák zárása"));
  AddAccount(UzletievID, "812");
  AddAccount(NextYear, "812");
  // The next year lacks an account the opening books.
  Exec("delete from SZAMLATUKROK where FOKONYVISZAMLA = '454' and UZLETIEV_ID <> (select min(UZLETIEV_ID) from UZLETIEVEK)");
  // The account is missing only from the year the opening books into. The refusal still has to
  // come before the four earlier steps write anything.
  refused(true, ZarasMindenMuvelet, QStringLiteral("454"), QStringLiteral("Mérlegszámlák nyitása"));
  AddAccount(NextYear, "454");

  // 911 -500 against 521 200, 529 100, 811 50 and 812 100: a profit of 50.
  const int id = RunFull();
  const TZarasRow row = Row(id);
  // Without an intermediate account each cost account gives one line, not two as in the golden
  // run.
  EXPECT_EQ(Lines(row.Konyveles[0]),
            (QStringList{"Számla 521 | 812 / 521 200", "Számla 529 | 812 / 529 100"}));
  EXPECT_EQ(Lines(row.Konyveles[2]), QStringList{"Számla 493 | 493 / 419 50"});
  EXPECT_EQ(Balance("419", NextYear), zef::Currency(-50));
  EXPECT_EQ(Balance("812"), zef::Currency());
  ExpectLedgerConsistent();
}

// The run is committed whole before the lists follow it: a list that fails to reread is
// a warning, never the run's failure.
TEST_F(ZarasDbTest, AListFailingAfterTheCommitIsNoFailureOfTheRun)
{
  QStringList notices;
  Z->OnNotice = [&](const QString &AText) { notices << AText; };
  // Raises for one event name only and lets the others pass, which is why exactly one notice is
  // expected.
  Z->SendEvent = [](const QString &AName) {
    if (AName == QStringLiteral("KONYVELES"))
      ZEF_RAISE(zef::EZEFException, QStringLiteral("string right truncation"));
  };
  int id = 0;
  EXPECT_TRUE(Z->GenerateZaras(UzletievID, true, Kezdete, Vege, Vege, ZarasMindenMuvelet, &id));
  EXPECT_NE(id, 0);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains(QStringLiteral("string right truncation")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from FK_ZARAS")), 1);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID)), 1);
}

TEST_F(ZarasDbTest, DeleteRemovesExactlyTheRunsEntriesAndAReRunGivesTheSame)
{
  Final(VegyesNaplo, {{"384", "311", "1"}}); // a later turnover entry stays untouched
  SetEftDatum();
  const int before = LiveEntries();
  const int first = RunFull();
  // The lines are taken from the first run and not from fixed texts, because the extra entry moves
  // the balances: 384 is 1251 and 311 is 199 here.
  const std::vector<QStringList> golden = Golden(Row(first));
  EXPECT_EQ(LiveEntries(), before + 5);

  Z->DeleteZaras(first);
  EXPECT_EQ(LiveEntries(), before);
  // Deleting keeps the entries as rows: they are marked, renamed and given a reason. The entry
  // deleted in SetUp has only the mark set, so it is not among the five.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KONYVELESEK where TOROLT = 1 and MEGNEVEZES = 'Törölt' and "
                                 "TORLESOKA = 'zárás törlése'")),
            5);
  // The run's own row, unlike its entries, is really removed, and the year is open again. Both are
  // needed for the second run below to be accepted.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from FK_ZARAS")), 0);
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID)), 0);

  const int second = RunFull();
  EXPECT_EQ(Golden(Row(second)), golden);
  EXPECT_EQ(LiveEntries(), before + 5);
  ExpectLedgerConsistent();
}

TEST_F(ZarasDbTest, AFailingStepLeavesNoEntryOfTheRun)
{
  const int before = Count(QStringLiteral("select count(*) from KONYVELESEK"));
  // Fails at the first, a middle and the last step. In the later two cases earlier steps have
  // already written their entries, so the rollback has something to undo.
  for (TZarasMuvelet failAt : {TZarasMuvelet::zmOsszevezetes, TZarasMuvelet::zmAdozottEredmeny, TZarasMuvelet::zmNyitas}) {
    // The step is captured by value, because the hook stays installed after the loop variable of
    // this pass is gone.
    Z->BeforeWriteStep = [failAt](TZarasMuvelet AOp) {
      if (AOp == failAt)
        ZEF_RAISE(zef::EZEFException, QStringLiteral("lemez megtelt"));
    };
    EXPECT_THROW(Z->GenerateZaras(UzletievID, true, Kezdete, Vege, Vege, ZarasMindenMuvelet), zef::Exception);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from KONYVELESEK")), before) << ZarasBizonylatszam(failAt).toStdString();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from FK_ZARAS")), 0);
    EXPECT_EQ(Int(QStringLiteral("select LEZARVA from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID)), 0);
    // Journal numbers have to roll back with the entries. When the taxed result or the opening
    // fails, the result accounts entry has already drawn a number here, and keeping it would leave
    // a gap.
    EXPECT_EQ(Count(QStringLiteral("select coalesce(max(SORSZAM), 0) from NAPLOSORSZAMOK where NAPLO_ID = %1").arg(ZaroNaplo)), 0);
  }
  // With the hook removed, a full run on the same data must succeed, so the failed runs left
  // nothing that blocks it.
  Z->BeforeWriteStep = nullptr;
  RunFull();
  ExpectLedgerConsistent();
}

TEST_F(ZarasDbTest, PeriodClosingsAndLaterTaxedResult)
{
  // A period closing of the result accounts only; the year stays open.
  int id = 0;
  const QDate mid = Kezdete.addMonths(6);
  // The balance closing and the opening are asked for as well. A period closing passes over them
  // without an error, and their entry ids stay null in the row read back below.
  ASSERT_TRUE(Z->GenerateZaras(UzletievID, false, Kezdete, mid, mid,
                               unsigned(TZarasMuvelet::zmEredmenySzamlak) | unsigned(TZarasMuvelet::zmZaras) |
                                   unsigned(TZarasMuvelet::zmNyitas),
                               &id));
  TZarasRow row = Row(id);
  EXPECT_FALSE(row.TeljesEv);
  EXPECT_FALSE(row.Konyveles[1].IsNull());
  EXPECT_TRUE(row.Konyveles[3].IsNull());
  EXPECT_TRUE(row.Konyveles[4].IsNull());
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID)), 0);
  // Without merging 521 and 529 go to the result account each.
  EXPECT_EQ(Lines(row.Konyveles[1]),
            (QStringList{"Számla 521 | 493 / 521 200", "Számla 529 | 493 / 529 100", "Számla 811 | 493 / 811 50",
                         "Számla 911 | 911 / 493 500"}));

  // An overlapping period may not repeat the operation...
  try {
    // From day 10 to the year's end this shares days with the first run, which went up to the
    // sixth month, and it asks for the same operation.
    Z->GenerateZaras(UzletievID, false, Kezdete.addDays(10), Vege, Vege, unsigned(TZarasMuvelet::zmEredmenySzamlak));
    ADD_FAILURE() << "overlap accepted";
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A dátumok átfedésben vannak egy vagy több, már meglévő művelettel"));
  }
  // ...but the taxed result may follow: the earlier closing entry touches the result
  // account and is left out of the balances, which still show the result on 493.
  ASSERT_TRUE(Z->GenerateZaras(UzletievID, false, Kezdete.addDays(10), Vege, Vege,
                               unsigned(TZarasMuvelet::zmAdozottEredmeny), &id));
  // Only the taxed result is written in this run, yet its amount is the whole result: 200 + 100 +
  // 50 - 500 = -150, a profit of 150.
  EXPECT_EQ(Lines(Row(id).Konyveles[2]), QStringList{"Számla 493 | 493 / 419 150"});
  // A full-year closing may do what a period closing did.
  RunFull(unsigned(TZarasMuvelet::zmEredmenySzamlak));
  ExpectLedgerConsistent();
}

TEST_F(ZarasDbTest, ParameterChecksStopBeforeAnythingIsWritten)
{
  // A single valid operation, so that each case below fails on the one parameter it spoils and not
  // on the mask.
  const auto one = unsigned(TZarasMuvelet::zmEredmenySzamlak);
  struct
  {
    int Year;
    QDate Tol, Ig, Konyv;
    TZarasMuveletek Ops;
    const char *Text;
  } cases[] = {
      {0, Kezdete, Vege, Vege, one, "Üzleti év megadása kötelező"},
      {999999, Kezdete, Vege, Vege, one, "Üzleti év nem található"},
      {UzletievID, QDate(), Vege, Vege, one, "Kezdő dátum megadása kötelező"},
      {UzletievID, Kezdete, QDate(), Vege, one, "Vége dátum megadása kötelező"},
      {UzletievID, Vege, Kezdete, Vege, one, "A kezdő dátumnak korábbinak kell lennie a vége dátumnál"},
      {UzletievID, Kezdete, Vege, QDate(), one, "Könyvelési dátum megadása kötelező"},
      {UzletievID, Kezdete.addDays(-1), Vege, Vege, one, "A kezdő dátum nem lehet korábbi az üzleti év kezdeténél"},
      {UzletievID, Kezdete, Vege.addDays(1), Vege, one, "A vége dátum nem lehet későbbi az üzleti év végénél"},
      {UzletievID, Kezdete, Vege, Vege, 0, "Legalább egy könyvelési műveletet kötelező megadni"},
  };
  for (const auto &c : cases) {
    try {
      Z->GenerateZaras(c.Year, false, c.Tol, c.Ig, c.Konyv, c.Ops);
      ADD_FAILURE() << c.Text;
    } catch (const EORVENAException &e) {
      // The whole text is compared, so each case proves which check stopped it, not just that one
      // did.
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Text));
    }
  }
  // Journals and accounts of the steps.
  TFeladasConfig cfg;
  // The settings are loaded back from the closed year, so everything apart from the two changes
  // below stays as SetUp saved it.
  cfg.LoadFromValue(Value("select PARAMETERS from UZLETIEVEK where UZLETIEV_ID = (select min(UZLETIEV_ID) from UZLETIEVEK)"));
  cfg.ZarasConfig->EredmenySzamlakFksz.clear();
  cfg.ZarasConfig->NyitasNaploID = NyitoNaplo; // a journal of the closed year, not of the next
  SaveConfig(cfg);
  const struct
  {
    TZarasMuvelet Op;
    const char *Text;
  } journals[] = {
      {TZarasMuvelet::zmEredmenySzamlak, "Nincs megadva eredmény napló vagy nem érvényes naplóra hivatkozik és/vagy "
                                         "hibás/hiányzó főkönyvi szám, a zárás nem végrehajtható"},
      {TZarasMuvelet::zmNyitas, "Nincs megadva nyitás napló vagy nem érvényes naplóra hivatkozik és/vagy hibás/hiányzó "
                                "főkönyvi szám, a zárás nem végrehajtható"},
  };
  // Both settings are wrong at the same time, but each run asks for one step and is refused for
  // that step's own settings.
  for (const auto &j : journals) {
    try {
      Z->GenerateZaras(UzletievID, true, Kezdete, Vege, Vege, unsigned(j.Op));
      ADD_FAILURE() << j.Text;
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(j.Text) +
                                 QStringLiteral(" (Főkönyvi paraméterek, „Főkönyvi paraméterek (zárás, nyitás)” lap)"));
    }
  }
  // The opening needs an open next year.
  Exec("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = (select max(UZLETIEV_ID) from UZLETIEVEK)");
  try {
    // The opening journal in the settings is still the wrong one, yet the message is about the
    // year: the search for an open next year comes before the check of the journal.
    Z->GenerateZaras(UzletievID, true, Kezdete, Vege, Vege, unsigned(TZarasMuvelet::zmNyitas));
    ADD_FAILURE();
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nem található nyitott üzleti év a mérleg nyitáshoz"));
  }
  // A No to the posting-date question stops silently.
  Z->OnQuestion = [this](const QString &AText) {
    Questions << AText;
    return false;
  };
  // Posting three days past the year's end brings the question. A refusal by the user is reported
  // by the return value false, with no exception.
  EXPECT_FALSE(Z->GenerateZaras(UzletievID, true, Kezdete, Vege, Vege.addDays(3), unsigned(TZarasMuvelet::zmOsszevezetes)));
  EXPECT_EQ(Questions, QStringList{QStringLiteral("A könyvelés dátuma túlmutat a megadott üzleti éven, folytatja?")});
  EXPECT_EQ(Count(QStringLiteral("select count(*) from FK_ZARAS")), 0);
  // SetUp writes its entries under the document numbers "B" and "ELO" alone, so any other number
  // would come from a closing.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM <> 'B' and BIZONYLATSZAM <> 'ELO'")), 0);
}

TEST_F(ZarasDbTest, TheDialogFollowsTheYearAndItsKind)
{
  {
    Tfrm_ZarasMod dlg(*Z);
    // Error texts are collected instead of being shown, so the test can read them and is not held
    // up by a message.
    dlg.ShowError = [this](const QString &AText) { Errors << AText; };
    // Both years are open; the last one is chosen, for its full length.
    ASSERT_EQ(dlg.lcb_UzletiEv->count(), 2);
    EXPECT_EQ(dlg.lcb_UzletiEv->currentIndex(), 1);
    EXPECT_TRUE(dlg.rb_TeljesEv->isChecked());
    // Index 0 is the earlier year, the one with the turnover. For a full-year closing the dates
    // come from the year and cannot be edited.
    dlg.ChooseYear(0);
    EXPECT_EQ(dlg.de_Datumtol->date(), Kezdete);
    EXPECT_EQ(dlg.de_Datumig->date(), Vege);
    EXPECT_FALSE(dlg.de_Datumtol->isEnabled());
    EXPECT_TRUE(dlg.cb_Zaras->isEnabled());
    EXPECT_TRUE(dlg.cb_Nyitas->isEnabled());
    // A period: up to today inside the year; the balance closing and opening go.
    dlg.cb_Zaras->setChecked(true);
    // The dialog's idea of today is set to a fixed day, so the proposed end of the period does not
    // depend on when the test runs.
    dlg.Today = Kezdete.addDays(100);
    dlg.rb_Idoszak->setChecked(true);
    EXPECT_EQ(dlg.de_Datumig->date(), Kezdete.addDays(100));
    EXPECT_TRUE(dlg.de_Datumtol->isEnabled());
    EXPECT_FALSE(dlg.cb_Zaras->isEnabled());
    // The box was ticked before the switch, so this shows that it is cleared as well as disabled.
    // A tick left on a disabled box would still ask for the step.
    EXPECT_FALSE(dlg.cb_Zaras->isChecked());
    EXPECT_FALSE(dlg.cb_Nyitas->isEnabled());
    // A full-year balance closing without the opening: the year is closed but still listed.
    dlg.rb_TeljesEv->setChecked(true);
    dlg.de_KonyvDatum->setDate(Vege);
    // The balance closing has to be ticked again here, because switching to a period cleared it.
    // The opening is left out so that it can follow in a run of its own.
    for (QCheckBox *c : {dlg.cb_Osszevezetes, dlg.cb_EredmenySzamlak, dlg.cb_AdozottEredmeny, dlg.cb_Zaras})
      c->setChecked(true);
    // Saves a picture of the dialog only when the environment variable names a folder; a normal
    // run skips this.
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
      dlg.show();
      dlg.grab().save(keep + QStringLiteral("/ledger-zarasmod.png"));
    }
    ASSERT_TRUE(dlg.Rogzit());
    EXPECT_TRUE(Errors.isEmpty());
    // Running it again overlaps.
    EXPECT_FALSE(dlg.Rogzit());
    EXPECT_EQ(Errors, QStringList{QStringLiteral("A dátumok átfedésben vannak egy vagy több, már meglévő művelettel")});
  }
  // A new dialog reads the list of years afresh. The closed year is still in it because its
  // opening is outstanding, and the opening is the one step it still offers.
  Tfrm_ZarasMod dlg(*Z);
  ASSERT_EQ(dlg.lcb_UzletiEv->count(), 2);
  dlg.ChooseYear(0);
  EXPECT_FALSE(dlg.rb_TeljesEv->isEnabled());
  EXPECT_FALSE(dlg.rb_Idoszak->isEnabled());
  EXPECT_FALSE(dlg.cb_EredmenySzamlak->isEnabled());
  EXPECT_FALSE(dlg.cb_Zaras->isEnabled());
  EXPECT_TRUE(dlg.cb_Nyitas->isEnabled());
  // The opening follows in a run of its own; afterwards the year is no longer listed.
  dlg.cb_Nyitas->setChecked(true);
  ASSERT_TRUE(dlg.Rogzit());
  // One year is left, the next one. Closed and opened onward, the first year has no step left to
  // run.
  EXPECT_EQ(Tfrm_ZarasMod(*Z).lcb_UzletiEv->count(), 1);
  EXPECT_EQ(Balance("384", NextYear), zef::Currency(1250));
  ExpectLedgerConsistent();
}

TEST_F(ZarasDbTest, TwoWorkstationsClosingTheSameYearWriteOneRun)
{
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  // Declared after its connection, so it is destroyed before it. It has no hook of its own, so the
  // run started from inside the first one does not nest any further.
  Tdm_Zaras second(other.get());
  second.CegID = FirmID;
  second.TelephelyID = TelephelyID;
  // Both runs share this thread: the first cannot go on until the second returns, so the second
  // has to give up waiting for the lock. One second keeps that wait short.
  second.LockTimeoutSeconds = 1;
  bool secondFailed = false;
  const TZarasMuveletek ops = ZarasMindenMuvelet & ~unsigned(TZarasMuvelet::zmNyitas); // the year stays listed
  // While the first run is writing, the second workstation closes the same year.
  Z->BeforeWriteStep = [&](TZarasMuvelet AOp) {
    // The second run starts once, before the first step is written, while the first run's
    // transaction is still open.
    if (AOp != TZarasMuvelet::zmOsszevezetes)
      return;
    try {
      second.GenerateZaras(UzletievID, true, Kezdete, Vege, Vege, ops);
    } catch (const zef::Exception &) {
      // Any database or program exception counts here, since the second run is stopped by the
      // running transaction. The precise message is checked further down, once the first run has
      // committed.
      secondFailed = true;
    }
  };
  RunFull(ops);
  EXPECT_TRUE(secondFailed);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from FK_ZARAS")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'összevezetés'")), 1);
  // Once the first has committed, the second is refused by the overlap.
  try {
    second.GenerateZaras(UzletievID, true, Kezdete, Vege, Vege, ops);
    ADD_FAILURE();
  } catch (const EORVENAException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A dátumok átfedésben vannak egy vagy több, már meglévő művelettel"));
  }
  ExpectLedgerConsistent();
}

} // namespace
