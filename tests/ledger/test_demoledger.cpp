// The demo firm's ledger as the demo scripts leave it: its posting and closing settings
// name only postable accounts of its chart, its journals are preset, each settlement kind
// has its business event, and its year closes with the result of its profit and loss.
#include "registers/registerstestdb.h"

#include "ledger/controllerconfigstore.h"
#include "ledger/dm_zaras.h"

#include "common/feladasconfig.h"
#include "support/consistencychecks.h"
#include "zef/common/serializerxml.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QDir>
#include <QFile>

using zef::Variant;

namespace {

// Builds the demo firm by running its SQL scripts over the base database, then works on the first
// business year found. The helpers look up journals and accounts of that year only, so a test
// needs no fixed IDs.
class DemoLedgerTest : public registerstest::RegistersDbTest
{
protected:
  int UzletievID = 0;
  // The first day of the business year; the tests derive their posting dates and closing periods
  // from it.
  QDate Kezdete;
  // With the demo year's first documents and posted depreciation (the 7xx scripts);
  // without them the figures are the test's own.
  bool Documents = false;

  // The year can be read only after the scripts have run, so the loop comes before the two queries
  // that fill UzletievID and Kezdete.
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    QDir demo(orvena::test::sourceDir() + QStringLiteral("/db/demo"));
    // Sorting by name makes the numeric prefixes decide the order, so a script may build on the
    // rows of those numbered before it.
    for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
      if (name == QStringLiteral("030_demo_firm.sql"))
        continue; // applied by the base
      // Documents is read here, so it has to be set before SetUp runs.
      if (name.startsWith(u'7') && !Documents)
        continue;
      QFile f(demo.filePath(name));
      // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
      // half-built firm.
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
      Controller->ExecScriptSQL(QString::fromUtf8(f.readAll()), nullptr, true);
    }
    UzletievID = Value("select first 1 UZLETIEV_ID from UZLETIEVEK order by UZLETIEV_ID").AsInteger();
    Kezdete = Value("select first 1 KEZDETE from UZLETIEVEK order by UZLETIEV_ID").AsDateTime().ToQDate();
    // Ties user 1 to the connection the tests work over.
    Exec("insert into LOGINLOGS (USER_ID, LOGIN_TIME, CONNECTION_ID) values (1, current_timestamp, current_connection)");
  }

  // With several journals of a type, the one with the lowest ID is taken. The types are numbered
  // as in the fixture of ledgertestdb.h, such as 0 general, 4 closing, 5 bank and 6 cash.
  int Journal(int ATipus)
  {
    return Value(QStringLiteral("select first 1 NAPLO_ID from NAPLOK where UZLETIEV_ID = %1 and NAPLOTIPUS_ID = %2 "
                                "order by NAPLO_ID")
                     .arg(UzletievID)
                     .arg(ATipus)
                     .toUtf8()
                     .constData())
        .AsInteger();
  }
  // True only for an account in this firm's chart for this year with JELLEG 1. An unknown number
  // finds no row, and a heading account is filtered out by JELLEG, so both give false.
  bool Postable(const QString &AFksz)
  {
    return !Value(QStringLiteral("select first 1 1 from SZAMLATUKROK where CEG_ID = %1 and UZLETIEV_ID = %2 and "
                                 "FOKONYVISZAMLA = '%3' and JELLEG = 1")
                      .arg(FirmID)
                      .arg(UzletievID)
                      .arg(AFksz)
                      .toUtf8()
                      .constData())
                .IsNull();
  }

  // A final entry of one item group fulfilled on the given day, numbered in its journal.
  void Post(int ANaplo, const QDate &ADatum, std::initializer_list<std::tuple<const char *, const char *, const char *>> ASorok)
  {
    // All three IDs are drawn first because each lower row has to name the one above it: group to
    // entry, event group to group, line to event group.
    const int k = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELES_ID")));
    const int cs = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KONYVELESTETELCSOPORT_ID")));
    const int ge = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
    // One date serves as the posting date, SZ_KELTE and EFTDATUM, so the entry falls into the same
    // period whichever of them is looked at.
    const Variant d(zef::TDateTime::FromQDate(ADatum));
    Controller->ExecSQL(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, "
                                       "KONYVELESDATUMA, BIZONYLATSZAM, MEGNEVEZES, UTOLSOMODUSER_ID, UTOLSOMODTIME) "
                                       "values (:K, :CEG, :EV, 0, :N, :D, 'B', 'Teszt', 1, current_timestamp)"),
                        {QStringLiteral("K"), QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("N"),
                         QStringLiteral("D")},
                        {Variant(k), Variant(FirmID), Variant(UzletievID), Variant(ANaplo), d});
    // Both currencies are 1, which is why the lines below can store the same amount as entry and
    // book amount.
    Controller->ExecSQL(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, "
                                       "TELEPHELY_ID, FSZJELLEG, SZ_KELTE, EFTDATUM, BASEPENZNEM_ID, KONYVELPENZNEM_ID, "
                                       "KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL) values (:CS, :K, (select first 1 "
                                       "TELEPHELY_ID from TELEPHELYEK), 3, :D, :D, 1, 1, 0, 0, 0)"),
                        {QStringLiteral("CS"), QStringLiteral("K"), QStringLiteral("D")}, {Variant(cs), Variant(k), d});
    Controller->ExecSQL(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, "
                                       "KONYVELESTETELCSOPORT_ID, CSOP_MEGNEVEZES) values (%1, %2, 'Teszt')")
                            .arg(ge)
                            .arg(cs));
    // Each tuple is debit, credit, amount. Both accounts are quoted into the statement, so
    // one-sided lines cannot be written this way, and the amount goes in bare and must be a plain
    // SQL number.
    for (const auto &[t, kk, osszeg] : ASorok)
      Controller->ExecSQL(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, "
                                         "T_FKVSZ, K_FKVSZ, OSSZEG_KONYVEL, OSSZEG_BASE) values "
                                         "(gen_id(GEN_KONYVELESTETEL_ID, 1), %1, '%2', '%3', %4, %4)")
                              .arg(ge)
                              .arg(QString::fromLatin1(t), QString::fromLatin1(kk), QString::fromLatin1(osszeg)));
    // Called for its effect on the entry; the number it returns is not used. It comes last, when
    // the entry is complete with its lines.
    Controller->ExecSQLResult(QStringLiteral("select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(%1)").arg(k));
  }

  // Renders each line as "debit / credit amount", for example "812 / 522 100000", using the book
  // amount. Sorting by line ID gives the order of creation, so comparing with a plain list checks
  // the order as well.
  QStringList Lines(const Variant &AKonyvelesID)
  {
    QStringList r;
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select T.T_FKVSZ, T.K_FKVSZ, T.OSSZEG_BASE from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK "
                       "G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                       "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = :ID order by "
                       "T.KONYVELESTETEL_ID"),
        {QStringLiteral("ID")}, {AKonyvelesID});
    for (ds->First(); !ds->Eof(); ds->Next())
      r << QStringLiteral("%1 / %2 %3").arg(ds->Fields(0).AsString(), ds->Fields(1).AsString(),
                                             ds->Fields(2).AsCurrency().ToString());
    return r;
  }
};

TEST_F(DemoLedgerTest, TheSettingsNameOnlyPostableAccountsOfTheChartAndPresetJournals)
{
  TControllerConfigStore store(Controller.get());
  TFeladasConfig cfg;
  cfg.Load(UzletievID, store);
  const TZarasConfig &z = *cfg.ZarasConfig;
  // The first member is only a label for the failure message; the second is the account number
  // being checked.
  std::vector<std::pair<const char *, QString>> accounts = {
      {"Vevő belföldi HUF", cfg.Partner->Vevo->Belfoldi->FkvszHUF},
      {"Vevő belföldi DEV", cfg.Partner->Vevo->Belfoldi->FkvszDEV},
      {"Vevő külföldi HUF", cfg.Partner->Vevo->Kulfoldi->FkvszHUF},
      {"Vevő külföldi DEV", cfg.Partner->Vevo->Kulfoldi->FkvszDEV},
      {"Szállító belföldi HUF", cfg.Partner->Szallito->Belfoldi->FkvszHUF},
      {"Szállító külföldi DEV", cfg.Partner->Szallito->Kulfoldi->FkvszDEV},
      {"Belföldi termék", cfg.Termek->BelfoldiErtekeites->FkvszTermek},
      {"Belföldi szolgáltatás", cfg.Termek->BelfoldiErtekeites->FkvszSzolgaltatas},
      {"Export termék", cfg.Termek->ExportErtekesites->FkvszTermek},
      {"Export szolgáltatás", cfg.Termek->ExportErtekesites->FkvszSzolgaltatas},
      {"Beszerzés termék", cfg.Termek->Beszerzes->FkvszTermek},
      {"Beszerzés szolgáltatás", cfg.Termek->Beszerzes->FkvszSzolgaltatas},
      {"Fizetendő áfa", cfg.Afa->FkvszErtekesites},
      {"Előzetes áfa", cfg.Afa->FkvszBeszerzes},
      {"Kompenzáció", cfg.Specialis->FkvszKompenzacio},
      {"Adott előleg", cfg.Specialis->Eloleg->FkvszAdott},
      {"Kapott előleg", cfg.Specialis->Eloleg->FkvszKapott()},
      {"Fordított áfa", cfg.Specialis->FkvszForditottAFA},
      {"Kerekítési veszteség", cfg.Specialis->KerekitesiVeszteseg},
      {"Kerekítési nyereség", cfg.Specialis->KerekitesiNyereseg},
      {"Árfolyamveszteség", cfg.Specialis->ArfolyamVeszteseg},
      {"Árfolyamnyereség", cfg.Specialis->ArfolyamNyereseg},
      {"Nem realizált árfolyamveszteség", cfg.Specialis->ArfolyamVesztesegNR},
      {"Nem realizált árfolyamnyereség", cfg.Specialis->ArfolyamNyeresegNR},
      {"Pénztár", cfg.Penzeszkozok->Penztar},
      {"Bank", cfg.Penzeszkozok->Bank},
      {"Eredmény", z.EredmenySzamlakFksz},
      {"Adózott eredmény", z.AdozottEredmenyFksz},
      {"Zárás", z.ZarasFksz},
      {"Nyitás", z.NyitasFksz},
  };
  // The merging targets are a list of variable length in the settings, so they are added to the
  // fixed ones and pass the same two checks.
  for (int i = 0; i < z.FkszList().Count(); ++i)
    accounts.emplace_back("Összevezetés", z.FkszList()[i]->CelFksz);
  for (const auto &[nev, fksz] : accounts) {
    // Checked apart from the chart lookup so that the output tells a setting left empty from one
    // naming an unusable account.
    EXPECT_FALSE(fksz.isEmpty()) << nev;
    EXPECT_TRUE(Postable(fksz)) << nev << ": " << fksz.toStdString();
  }
  // The foreign-currency domestic customer is not the foreign customers' account.
  EXPECT_EQ(cfg.Partner->Vevo->Belfoldi->FkvszDEV, QStringLiteral("311"));

  // The closing's journals are the year's closing journal; no next year, no opening journal.
  const int zaro = Journal(4);
  // Stops the test if the year has no closing journal. Otherwise unset journal settings of 0 could
  // match a missing journal's 0 in the loop below.
  ASSERT_NE(zaro, 0);
  for (int n : {z.OsszevezetesNaploID, z.EredmenySzamlakNaploID, z.AdozottEredmenyNaploID, z.ZarasNaploID})
    EXPECT_EQ(n, zaro);
  EXPECT_EQ(z.NyitasNaploID, 0);
  // Exchange differences go to the general journal, cash settlements to the cash journal.
  EXPECT_EQ(cfg.Specialis->ArfolyamDiffNaploID.AsInteger(), Journal(0));
  EXPECT_EQ(Value(QStringLiteral("select KPKIEGYENLITES from NAPLOK where NAPLO_ID = %1").arg(Journal(6)).toUtf8().constData())
                .AsInteger(),
            1);
  // The VAT breakdown is the program's own.
  TFeladasConfig fresh;
  // fresh is never loaded, so it holds the defaults set in code. Comparing the serialized text
  // covers the whole breakdown without naming its fields.
  const auto xml = [](TFeladasAfabont &A) { return zef::XMLSerialize(&A, false, false, QStringLiteral("iso-8859-2")); };
  EXPECT_EQ(xml(*cfg.Afabontas), xml(*fresh.Afabontas));
}

TEST_F(DemoLedgerTest, EachSettlementKindHasItsBusinessEvent)
{
  // Four combinations, FSZJELLEG 1 and 2 with journal types 5 (bank) and 6 (cash), and each needs
  // an event of its own.
  for (int jelleg : {1, 2})
    for (int tipus : {5, 6}) {
      zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
          QStringLiteral("select T.T_FKVSZ, T.K_FKVSZ from GAZDASAGIESEMENYEK E join GAZDASAGIESEMENYTETELEK T on "
                         "T.GAZDASAGIESEMENY_ID = E.GAZDASAGIESEMENY_ID where E.UZLETIEV_ID = %1 and E.AFATIPUS = 20 and "
                         "E.FSZJELLEG = %2 and E.NAPLOTIPUS_ID = %3")
              .arg(UzletievID)
              .arg(jelleg)
              .arg(tipus));
      // An empty result would let the loop below pass without checking anything, so it ends the
      // test here.
      ASSERT_FALSE(ds->IsEmpty()) << jelleg << "/" << tipus;
      // Both the debit and the credit account of every line must be postable.
      for (ds->First(); !ds->Eof(); ds->Next())
        for (int f : {0, 1})
          EXPECT_TRUE(Postable(ds->Fields(f).AsString())) << ds->Fields(f).AsString().toStdString();
    }
}

// The month and the year-end on the demo firm: rent of 100,000 against sales of 78,900 is
// a loss of 21,100. The period's merging books the rent onto 812, the year's result
// accounts close into 493 and the loss reaches 419 as a debit; the year is closed.
TEST_F(DemoLedgerTest, TheYearClosesWithTheResultOfItsProfitAndLoss)
{
  // Day 41 of the year falls in its second month, inside the two-month period merged below. With a
  // year starting on 1 January it is 10 February.
  const QDate honap = Kezdete.addDays(40);
  // Rent of 100000 with 27000 VAT leaves 127000 owed on 454. Of the two debits, only 522 counts
  // towards the result.
  Post(Journal(2), honap, {{"522", "454", "100000"}, {"466", "454", "27000"}});
  // 27% of 78900 is 21303, so the customer owes 100203. The bank line below pays exactly that and
  // leaves 311 at zero.
  Post(Journal(1), honap, {{"311", "911", "78900"}, {"311", "467", "21303"}});
  Post(Journal(5), honap, {{"384", "311", "100203"}});

  Tdm_Zaras z(Controller.get());
  z.CegID = FirmID;
  z.TelephelyID = Value("select first 1 TELEPHELY_ID from TELEPHELYEK").AsInteger();
  // Answers yes to whatever the closing asks, so it runs without a user.
  z.OnQuestion = [](const QString &) { return true; };
  int period = 0;
  // The period ends on the last day of the second month: from 1 January, two months on is 1 March,
  // less one day the end of February. The merging has to precede the year's closing, because the
  // year's lines expected below start from 812 and no longer from 522.
  ASSERT_TRUE(z.GenerateZaras(UzletievID, false, Kezdete, Kezdete.addMonths(2).addDays(-1), Kezdete.addMonths(2).addDays(-1),
                              unsigned(TZarasMuvelet::zmOsszevezetes), &period));
  int year = 0;
  const QDate vege = Value("select first 1 VEGE from UZLETIEVEK order by UZLETIEV_ID").AsDateTime().ToQDate();
  // The steps are bits combined into one mask, so this one call closes the result accounts,
  // carries the result over and closes the balance. Merging is left out because the period has
  // done it.
  ASSERT_TRUE(z.GenerateZaras(UzletievID, true, Kezdete, vege, vege,
                              unsigned(TZarasMuvelet::zmEredmenySzamlak) | unsigned(TZarasMuvelet::zmAdozottEredmeny) |
                                  unsigned(TZarasMuvelet::zmZaras),
                              &year));
  TZarasRow periodRow, yearRow;
  // Whatever is not the period's closing is taken for the year's. This holds while the two
  // closings made above are the only ones of the year; another would overwrite yearRow.
  for (const TZarasRow &r : z.Zarasok(UzletievID))
    (r.ID == period ? periodRow : yearRow) = r;
  // Konyveles is indexed by closing step: 0 is the merging, 1 the result accounts and 2 the taxed
  // result.
  EXPECT_EQ(Lines(periodRow.Konyveles[0]), QStringList{QStringLiteral("812 / 522 100000")});
  EXPECT_EQ(Lines(yearRow.Konyveles[1]),
            (QStringList{QStringLiteral("493 / 812 100000"), QStringLiteral("911 / 493 78900")}));
  // 493 has received 100000 in debit and 78900 in credit, leaving 21100 in debit. Crediting it
  // with that sum empties it and puts the loss on the debit side of 419.
  EXPECT_EQ(Lines(yearRow.Konyveles[2]), QStringList{QStringLiteral("419 / 493 21100")});
  EXPECT_EQ(Value(QStringLiteral("select LEZARVA from UZLETIEVEK where UZLETIEV_ID = %1").arg(UzletievID).toUtf8().constData())
                .AsInteger(),
            1);
  // Exactly one balance closing entry is expected, and in the closing journal, so a closing that
  // ran twice would fail here too.
  EXPECT_EQ(Value(QStringLiteral("select count(*) from KONYVELESEK where UZLETIEV_ID = %1 and BIZONYLATSZAM = "
                                 "'mérleg_zárása' and NAPLO_ID = %2")
                      .arg(UzletievID)
                      .arg(Journal(4))
                      .toUtf8()
                      .constData())
                .AsInteger(),
            1);
}

class DemoLedgerDocumentsTest : public DemoLedgerTest
{
public:
  // googletest constructs the fixture before calling SetUp, so the flag is in place when the
  // scripts are chosen. Setting it in a SetUp after the base call would be too late.
  DemoLedgerDocumentsTest() { Documents = true; }
};

// The demo year as a new demo database holds it closes with its documents' result: 48,000
// of services invoiced and 10,000 sold for cash less 40,000 of supplies is a profit of
// 18,000, less the depreciation posted up to today, on 419; the bank statement still waiting among the pre-recordings takes no part,
// and the books' checks hold after the closing.
TEST_F(DemoLedgerDocumentsTest, TheDemoYearClosesWithTheResultOfItsDocuments)
{
  Tdm_Zaras z(Controller.get());
  z.CegID = FirmID;
  z.TelephelyID = Value("select first 1 TELEPHELY_ID from TELEPHELYEK").AsInteger();
  z.OnQuestion = [](const QString &) { return true; };
  const QDate vege = Value("select first 1 VEGE from UZLETIEVEK order by UZLETIEV_ID").AsDateTime().ToQDate();
  int year = 0;
  // No merging is run in this test, so the expense accounts are expected to close straight into
  // 493 under their own numbers.
  ASSERT_TRUE(z.GenerateZaras(UzletievID, true, Kezdete, vege, vege,
                              unsigned(TZarasMuvelet::zmEredmenySzamlak) | unsigned(TZarasMuvelet::zmAdozottEredmeny) |
                                  unsigned(TZarasMuvelet::zmZaras),
                              &year));
  TZarasRow yearRow;
  // Picks the closing by its ID, so other closings listed for the year would not disturb the test.
  for (const TZarasRow &r : z.Zarasok(UzletievID))
    if (r.ID == year)
      yearRow = r;
  // The server's monthly depreciation posted up to today: 500 a day from the year's first
  // day to the last month's end that has passed.
  const QDate today = QDate::currentDate();
  // A month's last day counts as passed already. Otherwise going back by the day of the month
  // reaches the end of the month before: 15 March less 15 days is the last day of February.
  QDate honapVege = today.day() == today.daysInMonth() ? today : today.addDays(-today.day());
  // Once the year is over, nothing beyond its last day belongs to it.
  if (honapVege > vege)
    honapVege = vege;
  // Both end days count, hence the + 1: from 1 to 31 January daysTo gives 30, so 31 days make
  // 15500. In the year's first month no month's end has passed, honapVege lies before Kezdete and
  // the amount is 0.
  const qint64 ecs = honapVege < Kezdete ? 0 : 500 * (Kezdete.daysTo(honapVege) + 1);
  QStringList expected{QStringLiteral("493 / 511 40000"), QStringLiteral("911 / 493 10000"),
                       QStringLiteral("912 / 493 48000")};
  // With nothing depreciated yet there is no balance on 571, and so no line to expect.
  if (ecs > 0)
    expected << QStringLiteral("493 / 571 %1").arg(ecs);
  // Both lists are sorted as text, so the test checks which lines exist and not the order in which
  // the closing wrote them.
  expected.sort();
  QStringList eredmeny = Lines(yearRow.Konyveles[1]);
  eredmeny.sort();
  EXPECT_EQ(eredmeny, expected);
  // The sign changes during the year, and with it the sides of the entry. After January, 18000
  // less 15500 is a profit of 2500, expected as 493 / 419 2500. After a 28-day February, 59 days
  // make 29500 and a loss of 11500, expected as 419 / 493 11500.
  const qint64 result = 18000 - ecs;
  EXPECT_EQ(Lines(yearRow.Konyveles[2]),
            QStringList{result >= 0 ? QStringLiteral("493 / 419 %1").arg(result)
                                    : QStringLiteral("419 / 493 %1").arg(-result)});
  // Called without a list of check names, unlike the calls in ledgertestdb.h that pick single
  // ledger checks.
  const auto failures = orvena::test::RunConsistencyChecks(*Controller);
  EXPECT_TRUE(failures.empty()) << orvena::test::DescribeConsistencyFailures(failures).toStdString();
}

} // namespace
