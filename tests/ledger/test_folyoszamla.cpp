// The running accounts and what settles them, on the embedded database: partial payments,
// exchange differences realised at settlement and valued at the year's end, the tick-off
// pairing, and the cash settlement with each of its answers. Every scenario ends with the
// zero-row checks of the accounts.
#include "folyoszamlatestdb.h"

#include "ledger/arfolyamdifferencia.h"
#include "ledger/frm_customarfolyamdif.h"
#include "ledger/konyvelesfollowups.h"
#include "ledger/konyvelesosszeg.h"
#include "ledger/konyvelespontozas.h"
#include "ledger/dm_konyveles.h"
#include "ledger/frm_konyvelespontozas.h"
#include "ledger/frm_kpkiegyenlites.h"
#include "ledger/frm_rendezetlenszamlak.h"
#include "ledger/kpkiegyenlites.h"
#include "ledger/openitemsmodules.h"
#include "zef/ui/zefuimodules.h"
#include "shell/dm_datacommon.h"
#include "support/modaldialogs.h"
#include "zef/common/modalresults.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QDateEdit>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>

#include "common/feladasconfig.h"

namespace {

using namespace ledgertest;
using zef::Currency;
using zef::Variant;

// A window's picture under ORVENA_SCREENS, to be looked at.
void KeepPicture(QWidget &AWindow, const char *AName)
{
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    AWindow.show();
    QCoreApplication::processEvents();
    AWindow.grab().save(keep + QStringLiteral("/ledger-%1.png").arg(QString::fromLatin1(AName)));
  }
}


TEST_F(FolyoszamlaTest, ForintInvoicePaidInTwoParts)
{
  Charge(1, "SZ-1", "100000");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("100000"));
  EXPECT_EQ(AccInt("RENDEZETLEN", "SZ-1"), 1);
  Settle(1, "SZ-1", "40000", 20);
  EXPECT_EQ(Acc("KIEGYENLITES_OSSZEG", "SZ-1"), C("40000"));
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("60000"));
  const int second = Settle(1, "SZ-1", "60000", 30);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("0"));
  EXPECT_EQ(Acc("BASE_EGYENLEG", "SZ-1"), C("0"));
  EXPECT_EQ(AccInt("RENDEZETLEN", "SZ-1"), 0);
  EXPECT_EQ(AccInt("ELOIRAS_COUNTER", "SZ-1"), 1);
  EXPECT_EQ(AccInt("KIEGYENLITES_COUNTER", "SZ-1"), 2);
  EXPECT_EQ(Value("select UTOLSO_KIEGYENLITES from FOLYOSZAMLA").AsDateTime().ToQDate(), Kezdete.addDays(30));
  ExpectOpenItemsConsistent();

  // A deleted settlement no longer settles; a changed amount is followed.
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(second));
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("60000"));
  EXPECT_EQ(AccInt("KIEGYENLITES_COUNTER", "SZ-1"), 1);
  Exec("update KONYVELESTETELEK set OSSZEG_KONYVEL = 50000, OSSZEG_BASE = 50000 where T_FKVSZ = '384'");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("50000"));
  // A settlement moved to another invoice leaves the first account.
  Charge(1, "SZ-2", "5000");
  Exec("update KONYVELESTETELCSOPORTOK set KOTESSZAM = 'SZ-2' where KOTESSZAM = 'SZ-1'");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("100000"));
  // ... and a removed item group takes its row with it.
  Exec("delete from KONYVELESTETELCSOPORTOK where SZAMLASZAM = 'SZ-2'");
  EXPECT_EQ(AccInt("ELOIRAS_COUNTER", "SZ-2"), 0);
}

// The upkeep of one more invoice and its payment reads the rows of its own item groups and
// account, however long the partner's history: the records the attachment read for them
// (counted by the engine, not timed) are the same beside 20 and beside 400 earlier paid
// invoices of the partner.
TEST_F(FolyoszamlaTest, UpkeepDoesNotGrowWithThePartnersHistory)
{
  const auto history = [this](int AFrom, int ACount) {
    Controller->ExecSQL(QStringLiteral(
             "execute block as declare i integer = %1; declare k integer; declare c integer; declare g integer; "
             "declare f smallint; begin while (i < %1 + %2) do begin f = 0; while (f < 2) do begin "
             "k = gen_id(GEN_KONYVELES_ID, 1); c = gen_id(GEN_KONYVELESTETELCSOPORT_ID, 1); "
             "g = gen_id(GEN_KTETELGAZDESEMCSOPORT_ID, 1); "
             "insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, KONYVELESDATUMA, "
             "BIZONYLATSZAM, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (:k, %3, %4, 1, %5, current_date, 'H-' || :i, 1, "
             "current_timestamp); "
             "insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
             "PARTNER_ID, SZAMLASZAM, KOTESSZAM, SZ_KELTE, BASEPENZNEM_ID, KONYVELPENZNEM_ID, KEREKITES_HUF, "
             "KEREKITES_BASE, KEREKITES_KONYVEL) values (:c, :k, %6, 1, %7, iif(:f = 0, 'H-' || :i, null), "
             "iif(:f = 1, 'H-' || :i, null), current_date, 1, 1, 0, 0, 0); "
             "insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (:g, :c); "
             "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
             "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :g, iif(:f = 0, '311', '384'), "
             "iif(:f = 0, '911', '311'), 1000, 1000); "
             "f = f + 1; end i = i + 1; end end")
             .arg(AFrom)
             .arg(ACount)
             .arg(FirmID)
             .arg(UzletievID)
             .arg(Naplo[1])
             .arg(TelephelyID)
             .arg(PartnerID));
  };
  const auto reads = [this] {
    return RecordReads("'KONYVELESTETELEK', 'KTETELGAZDESEMCSOPORTOK', 'KONYVELESTETELCSOPORTOK', 'KONYVELESEK', "
                       "'FOLYOSZAMLA', 'FOLYOSZAMLA_KONYVELESCSOPORT', 'SZAMLATUKROK'");
  };
  const auto oneMore = [&](const char *ASzamla) {
    const int before = reads();
    Charge(1, ASzamla, "5000");
    Settle(1, ASzamla, "5000", 20);
    return reads() - before;
  };
  history(0, 20);
  const int small = oneMore("UJ-1");
  history(20, 380);
  const int large = oneMore("UJ-2");
  EXPECT_GT(small, 0);
  EXPECT_LE(large, small + 10) << "reads beside 20 invoices: " << small << ", beside 400: " << large;
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FOLYOSZAMLA where RENDEZETLEN = 0 and ELOIRAS_COUNTER = 1")), 402);
}

// A line on other accounts leaves the charge's open amount alone; a line that comes onto the
// customer account, changes there or leaves it moves the amount. Each step is checked
// against the lines.
TEST_F(FolyoszamlaTest, LinesMoveTheOpenAmountOnlyThroughThePartnerAccount)
{
  const int k = Charge(1, "SZ-1", "100000");
  const int g = Int(QStringLiteral("select G.KTETELGAZDESEMCSOPORT_ID from KTETELGAZDESEMCSOPORTOK G join "
                                   "KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID "
                                   "where C.KONYVELES_ID = %1")
                        .arg(k));
  // a balanced line of its own beside the charge's line, on the bank and revenue accounts
  Exec1(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                       "OSSZEG_KONYVEL, OSSZEG_BASE) values (999001, :G, '384', '911', 500, 500)"),
        {"G"}, {Variant(g)});
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("100000"));
  const struct
  {
    const char *Change, *Egyenleg;
  } steps[] = {
      {"OSSZEG_KONYVEL = OSSZEG_KONYVEL", "100000"},          // no change at all
      {"OSSZEG_KONYVEL = 600, OSSZEG_BASE = 600", "100000"},  // on other accounts only
      {"T_FKVSZ = '311'", "100600"},                          // onto the customer's debit
      {"OSSZEG_KONYVEL = 700, OSSZEG_BASE = 700", "100700"},  // its amount there
      {"T_FKVSZ = '911', K_FKVSZ = '311'", "99300"},          // to the credit side
      {"K_FKVSZ = '384'", "100000"},                          // off it again
  };
  for (const auto &step : steps) {
    Exec(QStringLiteral("update KONYVELESTETELEK set %1 where KONYVELESTETEL_ID = 999001")
             .arg(QString::fromLatin1(step.Change))
             .toUtf8()
             .constData());
    EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C(step.Egyenleg)) << step.Change;
    ExpectOpenItemsConsistent();
  }
  Exec("update KONYVELESTETELEK set K_FKVSZ = '311' where KONYVELESTETEL_ID = 999001");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("99300"));
  Exec("delete from KONYVELESTETELEK where KONYVELESTETEL_ID = 999001");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("100000"));
  ExpectOpenItemsConsistent();
}

// A euro invoice settled from a forint bank at another rate: the difference is realised,
// booked once against the gain or the loss account, and the book balance comes to 0.
TEST_F(FolyoszamlaTest, EuroInvoicePaidAtAnotherRate)
{
  struct TCase
  {
    int Fsz;
    const char *PaidHuf;
    bool Gain;
    const char *Sides;
  } cases[] = {
      {1, "410000", true, "311/969 10000"},  // the customer paid more forints: gain
      {1, "390000", false, "869/311 10000"}, // less: loss
      {2, "410000", false, "869/454 10000"}, // the firm paid the supplier more: loss
      {2, "390000", true, "454/969 10000"},  // less: gain
  };
  int n = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(n);
    const QByteArray szamla = "EU-" + QByteArray::number(++n);
    Charge(c.Fsz, szamla.constData(), "1000", 2, "400000");
    EXPECT_EQ(AccInt("PENZNEM_ID", szamla.constData()), 2);
    const int paid = Settle(c.Fsz, szamla.constData(), c.PaidHuf, 40, 2, "1000");
    EXPECT_EQ(Acc("EGYENLEG", szamla.constData()), C("0"));
    EXPECT_EQ(AccInt("BASE_RENDEZETLEN", szamla.constData()), 1);

    const std::vector<TArfolyamDiff> found = Realised(paid);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].OUT_KOTESSZAM, QString::fromLatin1(szamla));
    EXPECT_EQ(found[0].OUT_FSZJELLEG, c.Fsz);
    EXPECT_EQ(found[0].OUT_ARFOLYAM.ToString(), c.PaidHuf[1] == '1' ? QStringLiteral("410") : QStringLiteral("390"));
    EXPECT_EQ(found[0].OUT_DATUM.ToQDate(), Kezdete.addDays(40));
    const Variant amount = c.Gain ? found[0].OUT_ARFOLYAMNYERESEG : found[0].OUT_ARFOLYAMVESZTESEG;
    EXPECT_EQ(amount.AsCurrency(), C("10000"));
    EXPECT_TRUE((c.Gain ? found[0].OUT_ARFOLYAMVESZTESEG : found[0].OUT_ARFOLYAMNYERESEG).IsNull());

    const QList<int> booked = Book(found, true);
    ASSERT_EQ(booked.size(), 1);
    EXPECT_EQ(Sides(booked[0]), QString::fromLatin1(c.Sides));
    EXPECT_EQ(Int(QStringLiteral("select NAPLO_ID from KONYVELESEK where KONYVELES_ID = %1").arg(booked[0])), ArfNaplo);
    EXPECT_EQ(Acc("BASE_EGYENLEG", szamla.constData()), C("0"));
    // Booking the same records again books nothing, and nothing is found any more.
    EXPECT_TRUE(Book(found, true).isEmpty());
    EXPECT_TRUE(Realised(paid).empty());
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where NAPLO_ID = %1").arg(ArfNaplo)), 4);
  EXPECT_EQ(Int(QStringLiteral("select max(NAPLOSORSZAM) from KONYVELESEK where NAPLO_ID = %1").arg(ArfNaplo)), 4);
}

// The follow-up of a post books the differences of the entry's settlements once, however
// often it runs, and only when the settings ask for it.
TEST_F(FolyoszamlaTest, FollowUpBooksTheDifferenceOnce)
{
  Charge(1, "EU-1", "500", 2, "200000");
  const int paid = Settle(1, "EU-1", "210000", 40, 2, "500");
  TFeladasConfig cfg;
  cfg.Specialis->ArfolyamNyereseg = QStringLiteral("969");
  cfg.Specialis->ArfolyamVeszteseg = QStringLiteral("869");
  cfg.Specialis->ArfolyamDiffNaploID = Variant(ArfNaplo);
  TKonyvelesFollowUps f;
  f.SetConfig([&](int) -> const TFeladasConfig & { return cfg; });
  QStringList shown;
  f.OnShowSorszam = [&](const QString &ACaption, const QString &ANaplo, const QString &AList) {
    shown << ACaption + u'|' + ANaplo + u'|' + AList;
  };
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  f.CalcArfolyamKulonbozet(*bl, paid, true);
  EXPECT_TRUE(shown.isEmpty()) << "nothing unless the settings ask for it";
  cfg.Specialis->AutoArfolyamKulonbozet = true;
  f.CalcArfolyamKulonbozet(*bl, paid, true);
  f.CalcArfolyamKulonbozet(*bl, paid, true);
  EXPECT_EQ(shown, QStringList{QStringLiteral("Árfolyam különbözet|ÁRFOLYAM|1")});
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where NAPLO_ID = %1").arg(ArfNaplo)), 1);
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-1"), C("0"));
}

// The cash follow-up settles a cash charge once: run again (the entry posted again), it
// books nothing and says why.
TEST_F(FolyoszamlaTest, CashFollowUpSettlesOnce)
{
  const int kp = Charge(1, "KP-1", "1000", 1, nullptr, Variant(KpFizmod));
  TFeladasConfig cfg;
  TKonyvelesFollowUps f;
  f.SetConfig([&](int) -> const TFeladasConfig & { return cfg; });
  QStringList shown;
  f.OnShowSorszam = [&](const QString &ACaption, const QString &ANaplo, const QString &AList) {
    shown << ACaption + u'|' + ANaplo + u'|' + AList;
  };
  f.OnShowCustom = [&](const QString &ACaption, const QString &AText) { shown << ACaption + u'|' + AText; };
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  f.MakeKPKiegyenlites(*bl, kp, true);
  EXPECT_TRUE(shown.isEmpty()) << "nothing unless the settings ask for it";
  cfg.Penzeszkozok->AutoKPKiegyenlites = true;
  f.MakeKPKiegyenlites(*bl, kp, true);
  f.MakeKPKiegyenlites(*bl, kp, true);
  f.MakeKPKiegyenlites(*bl, kp, false);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("KP. kiegyenlítés|PÉNZTÁR|1"),
                                QStringLiteral("KP. kiegyenlítés: Hiba!|A könyvelés közben ki lett egyenlítve!")}));
  EXPECT_EQ(Events, (QStringList{QStringLiteral("KONYVELES"), QStringLiteral("KONYVELES")}));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where NAPLO_ID = %1").arg(Naplo[6])), 1);
  EXPECT_EQ(Acc("EGYENLEG", "KP-1"), C("0"));
}

// An open euro charge valued at the year's end; the settlement in the next months
// realises only the difference against the valued amount.
TEST_F(FolyoszamlaTest, YearEndValuationOfAnOpenEuroCharge)
{
  Charge(1, "EU-9", "1000", 2, "400000");
  Charge(1, "HUF-1", "5000"); // a forint charge is never valued
  const QDate valued = Kezdete.addDays(100);
  std::vector<TArfolyamDiff> found;
  ASSERT_TRUE(TArfolyamDifferencia::GetNemRealizaltRecord(FirmID, 2, zef::TDateTime::FromQDate(valued),
                                                          *TRate::Parse(u"420"), found, Controller.get()));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].OUT_KOTESSZAM, QStringLiteral("EU-9"));
  EXPECT_EQ(found[0].OUT_ARFOLYAMNYERESEG.AsCurrency(), C("20000"));
  // Before the charge's date nothing is open.
  std::vector<TArfolyamDiff> none;
  EXPECT_FALSE(TArfolyamDifferencia::GetNemRealizaltRecord(FirmID, 2, zef::TDateTime::FromQDate(Kezdete),
                                                           *TRate::Parse(u"420"), none, Controller.get()));
  const QList<int> booked = Book(found, false);
  ASSERT_EQ(booked.size(), 1);
  EXPECT_EQ(Sides(booked[0]), QStringLiteral("311/969 20000"));
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-9"), C("420000"));
  EXPECT_EQ(Acc("EGYENLEG", "EU-9"), C("1000"));
  EXPECT_TRUE(Book(found, false).isEmpty()) << "a valuation booked twice is booked once";
  EXPECT_FALSE(TArfolyamDifferencia::GetNemRealizaltRecord(FirmID, 2, zef::TDateTime::FromQDate(valued),
                                                           *TRate::Parse(u"420"), none, Controller.get()));
  // A lower rate later: a loss of the difference to the valued amount.
  ASSERT_TRUE(TArfolyamDifferencia::GetNemRealizaltRecord(FirmID, 2, zef::TDateTime::FromQDate(valued.addDays(1)),
                                                          *TRate::Parse(u"415"), none, Controller.get()));
  EXPECT_EQ(none[0].OUT_ARFOLYAMVESZTESEG.AsCurrency(), C("5000"));

  // Paid at 430 after the valuation: 10 000 realised against 420, not 30 000 against 400.
  const int paid = Settle(1, "EU-9", "430000", 200, 2, "1000");
  found = Realised(paid);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].OUT_ARFOLYAMNYERESEG.AsCurrency(), C("10000"));
  ASSERT_EQ(Book(found, true).size(), 1);
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-9"), C("0"));
}

TEST_F(FolyoszamlaTest, ChecksOfTheJournalAndTheAccounts)
{
  struct TCase
  {
    bool Naplo;
    const char *Veszteseg, *Nyereseg, *Message;
  } cases[] = {
      {false, "869", "969", "Nincs napló beállítva az árfolyamkülönbözet elszámoláshoz! A naplót a Naplók törzsben lehet "
                            "kijelölni: „Automatikus árfolyam különbözet elszámolása csak ebben a naplóban”."},
      {true, " ", "nincs", "Az árfolyam veszteség főkönyvi szám nincs beállítva (Főkönyvi paraméterek, „Árfolyam különbözet” lap)"},
      {true, "8888", "969", "Az árfolyam veszteség(8888) főkönyvi szám nem létezik! (Főkönyvi paraméterek, „Árfolyam különbözet” lap)"},
      {true, "3", "969", "Az árfolyam veszteség(3) főkönyvi szám nem könyvelhető! (Főkönyvi paraméterek, „Árfolyam különbözet” lap)"},
      {true, "869", "", "Az árfolyam nyereség főkönyvi szám nincs beállítva (Főkönyvi paraméterek, „Árfolyam különbözet” lap)"},
      {true, "869", "9999", "Az árfolyam nyereség(9999) főkönyvi szám nem létezik! (Főkönyvi paraméterek, „Árfolyam különbözet” lap)"},
      {true, "869", "969", nullptr},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Veszteseg);
    FStore.Naplo = c.Naplo ? Variant(ArfNaplo) : Variant::Null();
    TFeladasConfigCache::Instance().Clear();
    const QString v = QString::fromLatin1(c.Veszteseg), ny = QString::fromLatin1(c.Nyereseg);
    EXPECT_EQ(TArfolyamDifferencia::CheckNaploAndFkvsz(UzletievID, v, ny, false), c.Message == nullptr);
    if (c.Message) {
      try {
        TArfolyamDifferencia::CheckNaploAndFkvsz(UzletievID, v, ny, true);
        ADD_FAILURE() << "no exception";
      } catch (const EArfolyamDiffException &e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
      }
    }
  }
}

// Tick-off capping without a database: a settlement pays no more than it holds, a charge
// is paid no more than it owes across settlements.
TEST(KonyvelesPontozas, CappingInOneAndTwoCurrencies)
{
  const auto C = [](const char *A) { return *Currency::Parse(QString::fromLatin1(A)); };
  const auto R = [](const char *A) { return *TRate::Parse(QString::fromLatin1(A)); };
  TKonyvelesPontozas p;
  p.GetArfolyam = [&](int APenznem, zef::TDateTime) { return APenznem == 2 ? R("400") : R("1"); };
  TPontozasNode huf;
  huf.KtcsID = 10;
  p.AddRoot(huf, C("100000"));
  p.AddRoot(huf, C("300000"));
  p.AddRoot(huf, C("50000"));
  const auto eloiras = [](int AKonyv, int APn, int AKer, const char *AOsszeg) {
    TPontozasEloiras e;
    e.KonyvID = AKonyv;
    e.PenznemID = APn;
    e.Kerekites = AKer;
    e.Osszeg = *Currency::Parse(QString::fromLatin1(AOsszeg));
    return e;
  };
  p.AddEloiras(0, eloiras(1, 1, 0, "60000"));
  EXPECT_EQ(p.Roots[0].Osszeg, C("40000"));
  p.AddEloiras(0, eloiras(2, 1, 0, "70000"));
  EXPECT_EQ(p.Roots[0].Children[1].Osszeg, C("40000"));
  EXPECT_EQ(p.Roots[0].Osszeg, C("0"));
  EXPECT_FALSE(p.CanAdd(0));
  EXPECT_TRUE(p.IsModified);

  // 1 000 EUR against 300 000 HUF at 400: 750 EUR.
  p.AddEloiras(1, eloiras(3, 2, 2, "1000"));
  EXPECT_EQ(p.Roots[1].Children[0].Osszeg, C("750"));
  EXPECT_EQ(p.Roots[1].Osszeg, C("0"));

  // The same charge twice under one settlement; one wholly paid under another.
  EXPECT_THROW(p.AddEloiras(0, eloiras(1, 1, 0, "60000")), EORVENAException);
  EXPECT_THROW(p.AddEloiras(2, eloiras(1, 1, 0, "60000")), EORVENAException);
  // Partly paired under the first settlement (40 000 of 70 000): 30 000 left here.
  p.AddEloiras(2, eloiras(2, 1, 0, "70000"));
  EXPECT_EQ(p.Roots[2].Children[0].Osszeg, C("30000"));
  EXPECT_EQ(p.Roots[2].Osszeg, C("20000"));
  // Typed above the open amount: the open amount, then the caps again.
  EXPECT_EQ(p.SetOsszeg(2, 0, C("90000")), C("30000"));
  EXPECT_EQ(p.SetOsszeg(2, 0, C("10000")), C("10000"));
  EXPECT_EQ(p.Roots[2].Osszeg, C("40000"));
  // A new rate starts from the open amount; a rate of 0 counts as 1.
  p.SetArfolyam(1, 0, R("500"));
  EXPECT_EQ(p.Roots[1].Children[0].Osszeg, C("600"));
  p.DeleteChild(1, 0);
  EXPECT_EQ(p.Roots[1].Osszeg, C("300000"));

  // The pairs in order; a zero part is skipped and said.
  p.SetOsszeg(2, 0, C("0"));
  QStringList pairs;
  int next = 100;
  EXPECT_TRUE(p.Parosit([&](int AKtcs, int AKonyv, Currency AOsszeg, TRate) {
    pairs << QStringLiteral("%1:%2:%3").arg(AKtcs).arg(AKonyv).arg(AOsszeg.ToString(0));
    return next++;
  }));
  EXPECT_EQ(pairs, (QStringList{QStringLiteral("10:1:60000"), QStringLiteral("100:2:40000")}));
}

// A pair the database took is never sent again: after a later pair of the run failed, the
// next run sends the rest only, and the taken pair keeps its part and its place.
TEST(KonyvelesPontozas, APairTakenIsNeverSentAgain)
{
  const auto C = [](const char *A) { return *Currency::Parse(QString::fromLatin1(A)); };
  TKonyvelesPontozas p;
  TPontozasNode root;
  root.KtcsID = 10;
  p.AddRoot(root, C("100000"));
  for (int konyv : {1, 2}) {
    TPontozasEloiras e;
    e.KonyvID = konyv;
    e.Osszeg = C(konyv == 1 ? "60000" : "70000");
    p.AddEloiras(0, e);
  }
  QStringList sent;
  const auto pair = [&](bool AFailSecond) {
    return [&sent, AFailSecond](int AKtcs, int AKonyv, Currency AOsszeg, TRate) {
      if (AFailSecond && AKonyv == 2)
        ZEF_RAISE(EORVENAException, QStringLiteral("Az előírás nem létezik!"));
      sent << QStringLiteral("%1:%2:%3").arg(AKtcs).arg(AKonyv).arg(AOsszeg.ToString(0));
      return AKtcs + 100;
    };
  };
  EXPECT_THROW(p.Parosit(pair(true)), EORVENAException);
  EXPECT_EQ(sent, QStringList{QStringLiteral("10:1:60000")});
  EXPECT_TRUE(p.Roots[0].Children[0].Parositva);
  EXPECT_FALSE(p.Roots[0].Children[1].Parositva);
  // The taken pair can be neither changed nor removed; the other one can.
  EXPECT_EQ(p.SetOsszeg(0, 0, C("1000")), C("60000"));
  p.DeleteChild(0, 0);
  ASSERT_EQ(p.Roots[0].Children.size(), 2u);
  EXPECT_EQ(p.SetOsszeg(0, 1, C("30000")), C("30000"));
  EXPECT_EQ(p.Roots[0].Osszeg, C("10000"));
  sent.clear();
  EXPECT_FALSE(p.Parosit(pair(false)));
  EXPECT_EQ(sent, QStringList{QStringLiteral("110:2:30000")}) << "the rest's item group, the second charge only";
}

// The database's pairing: the settlement becomes the paired part and its rest moves to a
// new item group, returned for the next pair; the running accounts follow.
TEST_F(FolyoszamlaTest, TickOffPairsInTheDatabase)
{
  const int a = Charge(1, "SZ-A", "60000");
  const int b = Charge(1, "SZ-B", "70000");
  int ktcs = 0;
  Entry(Naplo[5], Kezdete.addDays(20), 1, Variant::Null(), Variant::Null(), 1, Variant::Null(),
        {{"384", "311", "100000", nullptr, nullptr}}, Variant::Null(), true, Variant::Null(), Variant::Null(), &ktcs);
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_KONYVELES"));
  const int rest = TKonyvelesPontozas::ParositDB(*Controller, tr.get(), ktcs, a, C("60000"), TRate());
  EXPECT_NE(rest, ktcs);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-A"), C("0"));
  EXPECT_EQ(Money(QStringLiteral("select sum(T.OSSZEG_KONYVEL) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                                 "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID where "
                                 "G.KONYVELESTETELCSOPORT_ID = %1")
                      .arg(rest)
                      .toUtf8()
                      .constData()),
            C("40000"));
  EXPECT_EQ(TKonyvelesPontozas::ParositDB(*Controller, tr.get(), rest, b, C("40000"), TRate()), rest);
  Controller->CommitTransaction(tr.get(), true);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-B"), C("30000"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KOTESSZAM is null and AFATIPUS = 20")), 0);
  // A paired settlement is not paired again.
  EXPECT_ANY_THROW(TKonyvelesPontozas::ParositDB(*Controller, tr.get(), rest, b, C("1"), TRate()));
  Controller->RollbackTransaction(tr.get(), true);

  // Two currencies: 750 EUR of a 1 000 EUR charge paid by 300 000 HUF at 400.
  const int e = Charge(1, "EU-A", "1000", 2, "400000");
  Entry(Naplo[5], Kezdete.addDays(30), 1, Variant::Null(), Variant::Null(), 1, Variant::Null(),
        {{"384", "311", "300000", nullptr, nullptr}}, Variant::Null(), true, Variant::Null(), Variant::Null(), &ktcs);
  EXPECT_EQ(TKonyvelesPontozas::ParositDB(*Controller, tr.get(), ktcs, e, C("750"), *TRate::Parse(u"400")), ktcs);
  Controller->CommitTransaction(tr.get(), true);
  EXPECT_EQ(Acc("EGYENLEG", "EU-A"), C("250"));
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-A"), C("100000"));
}

TEST_F(FolyoszamlaTest, CashSettlementAnswersEachCode)
{
  const QString veszt = QStringLiteral("869"), nyer = QStringLiteral("969");
  const int kp = Charge(1, "KP-1", "12343", 1, nullptr, Variant(KpFizmod));
  const int kpSupplier = Charge(2, "KP-2", "1002", 1, nullptr, Variant(KpFizmod));
  const int transfer = Charge(1, "AT-1", "5000", 1, nullptr, Variant(AtutalasFizmod));
  const int pre = Charge(1, "KP-3", "5000", 1, nullptr, Variant(KpFizmod), 10, false);
  const int zero = Charge(1, "KP-0", "0", 1, nullptr, Variant(KpFizmod));
  const int euro = Charge(1, "KP-EU", "100", 2, "40000", Variant(KpFizmod));
  const int rounding = Charge(1, "KP-R", "1001", 1, nullptr, Variant(KpFizmod));

  std::vector<TKPKiegynlitesRecord> records;
  for (int id : {kp, kpSupplier, transfer, pre, zero, euro, 999999})
    records.push_back(TKPKiegynlitesRecord{id, 1, QString(), QString(), Variant::Null(), Variant::Null(), QString()});
  QStringList events;
  const int counted = TKPKiegyenlites::Kiegyenlit(*Controller, records, veszt, nyer,
                                                  [&](const QString &AName) { events << AName; });
  EXPECT_EQ(events, QStringList{QStringLiteral("KONYVELES")});
  QStringList info;
  for (const TKPKiegynlitesRecord &r : records)
    info << r.INFORMATION;
  EXPECT_EQ(info, (QStringList{TKPKiegyenlites::ErrorText(0), TKPKiegyenlites::ErrorText(0),
                               TKPKiegyenlites::ErrorText(1), TKPKiegyenlites::ErrorText(1),
                               TKPKiegyenlites::ErrorText(2), TKPKiegyenlites::ErrorText(4),
                               TKPKiegyenlites::ErrorText(1)}));
  EXPECT_EQ(counted, 5) << "zero amounts and missing cash journals are not counted";
  EXPECT_EQ(records[0].NAPLONEV.AsString(), QStringLiteral("PÉNZTÁR"));
  EXPECT_EQ(records[0].NAPLOSORSZAM.AsInteger(), 1);
  EXPECT_EQ(records[1].NAPLOSORSZAM.AsInteger(), 2);
  EXPECT_TRUE(records[2].NAPLOSORSZAM.IsNull());
  // 12 343 is paid as 12 345, the customer's 2 over is a rounding gain; the firm pays the
  // supplier 1 000 for 1 002, a gain as well.
  const int settled = Int(QStringLiteral("select KONYVELES_ID from KONYVELESEK where NAPLO_ID = %1 and BIZONYLATSZAM = "
                                         "'KP-1'")
                              .arg(Naplo[6]));
  EXPECT_EQ(Sides(settled), QStringLiteral("381/311 12345,311/969 2"));
  EXPECT_EQ(Sides(Int(QStringLiteral("select KONYVELES_ID from KONYVELESEK where NAPLO_ID = %1 and BIZONYLATSZAM = "
                                     "'KP-2'")
                          .arg(Naplo[6]))),
            QStringLiteral("454/381 1000,454/969 2"));
  EXPECT_EQ(Acc("EGYENLEG", "KP-1"), C("0"));
  EXPECT_EQ(Acc("EGYENLEG", "KP-2"), C("0"));

  // Settled already: 3; a rounding account that is not in the chart: 5, nothing booked.
  std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_KPKIEGYENLITES"));
  Controller->StartTransaction(tr.get());
  EXPECT_EQ(TKPKiegyenlites::Execute(*Controller, tr.get(), kp, veszt, nyer).ErrorCode, 3);
  const TKPKiegyenlitesResult r5 = TKPKiegyenlites::Execute(*Controller, tr.get(), rounding, QStringLiteral("8888"), nyer);
  EXPECT_EQ(r5.ErrorCode, 5);
  EXPECT_TRUE(r5.KonyvelesID.IsNull());
  Controller->CommitTransaction(tr.get(), true);
  EXPECT_EQ(Acc("EGYENLEG", "KP-R"), C("1001"));
  EXPECT_EQ(TKPKiegyenlites::ErrorText(7), QString());
}

// Two workstations settle the same cash charge at once: one books it, the other is told
// it was settled meanwhile, and the charge is settled once.
TEST_F(FolyoszamlaTest, TwoWorkstationsSettleOneChargeOnce)
{
  const int kp = Charge(1, "KP-1", "1000", 1, nullptr, Variant(KpFizmod));
  std::unique_ptr<zef::TzefFirebirdController> other = Db.Connect();
  std::unique_ptr<zef::TzefTransaction> first = Controller->CreateTransaction(QStringLiteral("tr_A"));
  std::unique_ptr<zef::TzefTransaction> second = other->CreateTransaction(QStringLiteral("tr_B"));
  second->Params = {QStringLiteral("write"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                    QStringLiteral("nowait")};
  Controller->StartTransaction(first.get());
  other->StartTransaction(second.get());
  EXPECT_EQ(TKPKiegyenlites::Execute(*Controller, first.get(), kp, QString(), QString()).ErrorCode, 0);
  EXPECT_EQ(TKPKiegyenlites::Execute(*other, second.get(), kp, QString(), QString()).ErrorCode, 3);
  Controller->CommitTransaction(first.get(), true);
  other->CommitTransaction(second.get(), true);
  other->StartTransaction(second.get());
  EXPECT_EQ(TKPKiegyenlites::Execute(*other, second.get(), kp, QString(), QString()).ErrorCode, 3);
  other->CommitTransaction(second.get(), true);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where NAPLO_ID = %1").arg(Naplo[6])), 1);
}

} // namespace

namespace {

// The cash window lists final cash charges of customer and supplier journals that no cash
// journal settled; the list is the window's grid, the selection its records.
TEST_F(FolyoszamlaTest, CashWindowListsTheUnsettledCashCharges)
{
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  const int open = Charge(1, "KP-1", "1000", 1, nullptr, Variant(KpFizmod));
  const int settled = Charge(2, "KP-2", "2000", 1, nullptr, Variant(KpFizmod));
  Charge(1, "AT-1", "3000", 1, nullptr, Variant(AtutalasFizmod));            // not cash
  Charge(1, "KP-3", "4000", 1, nullptr, Variant(KpFizmod), 10, false);       // pre-recorded
  const int deleted = Charge(1, "KP-4", "5000", 1, nullptr, Variant(KpFizmod));
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(deleted));
  Entry(Naplo[5], Kezdete.addDays(10), 1, Txt("KP-5"), Variant::Null(), 1, Variant::Null(),
        {{"311", "911", "6000", nullptr, nullptr}}, Variant(KpFizmod)); // a bank journal's
  std::vector<TKPKiegynlitesRecord> one{{settled, 2, QString(), QString(), Variant::Null(), Variant::Null(), QString()}};
  TKPKiegyenlites::Kiegyenlit(*Controller, one, QString(), QString(), nullptr);

  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\kpkonyveles_sel")),
      {QStringLiteral("CURRENT_UZLETIEV_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")},
      {Variant(UzletievID), D(Kezdete), D(Kezdete.addDays(364))});
  QStringList listed;
  for (ds->First(); !ds->Eof(); ds->Next())
    listed << ds->FieldByName(QStringLiteral("SZAMLASZAM")).Value().AsString() + u'|' +
                  ds->FieldByName(QStringLiteral("JELLEG")).Value().AsString() + u'|' +
                  QString::number(ds->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger() == open);
  EXPECT_EQ(listed, QStringList{QStringLiteral("KP-1|Vevő|1")});
  // Outside the period: nothing.
  ds = Controller->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\kpkonyveles_sel")),
                                 {QStringLiteral("CURRENT_UZLETIEV_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")},
                                 {Variant(UzletievID), D(Kezdete.addDays(11)), D(Kezdete.addDays(364))});
  EXPECT_TRUE(ds->IsEmpty());
}

} // namespace

namespace {

// The open items as the open-items window reads them: open in the charge's currency, or
// (ALLRENDEZETLEN 1 or null) open in the book currency only, with the amounts and the
// decimals of each currency.
TEST_F(FolyoszamlaTest, OpenItemsAsTheWindowReadsThem)
{
  Charge(1, "SZ-1", "100000");
  Settle(1, "SZ-1", "40000", 20);
  Charge(1, "SZ-2", "1000");
  Settle(1, "SZ-2", "1000", 20);                      // settled: never listed
  Charge(1, "EU-1", "1000.5", 2, "400200");
  Settle(1, "EU-1", "410205", 30, 2, "1000.5");       // euro settled, book balance open
  Charge(2, "SZ-3", "5000");                          // another nature
  const auto list = [&](const Variant &AAll, const Variant &APenznem) {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\rendezetlen_sel")),
        {QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("FSZJELLEG"), QStringLiteral("ALLRENDEZETLEN"),
         QStringLiteral("PENZNEM_ID"), QStringLiteral("PARTNER_ID")},
        {Variant(FirmID), Variant(int16_t(1)), AAll, APenznem, Variant(PartnerID)});
    QStringList rows;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const auto f = [&](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).Value(); };
      rows << QStringLiteral("%1 %2 %3 %4 %5/%6 %7/%8 %9")
                  .arg(f("SZAMLASZAM").AsString(), f("BRUTTO").AsCurrency().ToString(2),
                       f("KIEGYENLITVE").AsCurrency().ToString(2), f("TARTOZAS").AsCurrency().ToString(2))
                  .arg(f("ELOIRPENZNEM_ID").AsInteger())
                  .arg(f("DIFF_PENZNEM_ID").AsInteger())
                  .arg(f("KEREKITES_ELOIR_NEW").AsInteger())
                  .arg(f("KEREKITES").AsInteger())
                  .arg(f("PENZNEM").AsString());
    }
    return rows;
  };
  EXPECT_EQ(list(Variant::Null(), Variant::Null()),
            (QStringList{QStringLiteral("EU-1 1000.50 410205.00 -10005.00 2/1 2/2 EUR"),
                         QStringLiteral("SZ-1 100000.00 40000.00 60000.00 1/1 0/0 HUF")}));
  EXPECT_EQ(list(Variant(int16_t(0)), Variant::Null()), QStringList{QStringLiteral("SZ-1 100000.00 40000.00 60000.00 1/1 0/0 HUF")});
  EXPECT_EQ(list(Variant::Null(), Variant(2)), QStringList{QStringLiteral("EU-1 1000.50 410205.00 -10005.00 2/1 2/2 EUR")});
}

} // namespace

namespace {

// The cash window through its buttons: the list, the run with its question, the result
// and the list loaded again without the settled charge.
TEST_F(FolyoszamlaTest, CashWindowSettlesTheSelectedCharges)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  AsUser(1);
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  Charge(1, "KP-1", "1000", 1, nullptr, Variant(KpFizmod));
  Charge(1, "KP-EU", "10", 2, "4000", Variant(KpFizmod)); // no euro cash journal: code 4
  // A reversed cash invoice is settled by its storno: neither is offered.
  Object(TKonyvelesClass::kcKonyveles)->StornoKonyveles({Charge(1, "KP-S", "2000", 1, nullptr, Variant(KpFizmod))});
  Tfrm_KPKIEGYENLITES w;
  EXPECT_EQ(w.de_KEZDETE->date(), Kezdete);
  std::vector<TKPKiegynlitesRecord> result;
  w.OnShowResult = [&](const std::vector<TKPKiegynlitesRecord> &ARecords) { result = ARecords; };
  w.btn_LEVALOGAT->click();
  ASSERT_EQ(w.SelectedRecords().size(), 2u);
  // The gross amount with its row's currency code (the groups' gross amounts are written
  // by the entry's recomputation, which the fixture's charges skip).
  Exec("update KONYVELESTETELCSOPORTOK set BRUTTO = 1000 where SZAMLASZAM = 'KP-1'");
  Exec("update KONYVELESTETELCSOPORTOK set BRUTTO = 10 where SZAMLASZAM = 'KP-EU'");
  w.btn_LEVALOGAT->click();
  {
    zef::TzefGrid &g = *w.gr_KPKIEGYENLITES;
    QStringList cells;
    for (int r = 0; r < g.Model()->rowCount(); ++r)
      cells << g.Model()->index(r, g.ColumnByName(QStringLiteral("SZAMLASZAM"))).data().toString() + u' ' +
                   g.Model()->index(r, g.ColumnByName(QStringLiteral("BRUTTO"))).data().toString();
    cells.sort();
    EXPECT_EQ(cells, (QStringList{QStringLiteral("KP-1 1\u00A0000,00 HUF"), QStringLiteral("KP-EU 10,00 EUR")}));
  }
  ASSERT_EQ(w.SelectedRecords().size(), 2u);
  KeepPicture(w, "kpkiegyenlites");
  orvena::test::onModal([](QDialog *AQuestion) { AQuestion->done(zef::mrYes); });
  w.btn_OK->click();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].INFORMATION, TKPKiegyenlites::ErrorText(0));
  EXPECT_EQ(result[0].NAPLOSORSZAM.AsInteger(), 1);
  EXPECT_EQ(result[1].INFORMATION, TKPKiegyenlites::ErrorText(4));
  // loaded again: only the euro charge is left
  ASSERT_EQ(w.SelectedRecords().size(), 1u);
  EXPECT_EQ(w.SelectedRecords()[0].SZAMLASZAM, QStringLiteral("KP-EU"));
}

// The exchange-difference windows. The unrealised one starts on the euro at the rate of the
// year's last day and follows the currency. "Könyvel" of the realised one: a booking that
// fails leaves nothing and says why, No to the question books nothing, Yes books the three
// selected differences in one run with one message.
TEST_F(FolyoszamlaTest, DifferenceWindowsBookTheSelectedDifferences)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  AsUser(1);
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  for (const char *a : {"877", "977"}) // the settings' default difference accounts
    Exec(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                        "MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, 'Árfolyam')")
             .arg(FirmID)
             .arg(UzletievID)
             .arg(QString::fromLatin1(a))
             .toUtf8()
             .constData());
  const QDate vege = Value("select VEGE from UZLETIEVEK").AsDateTime().ToQDate();
  Exec(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values (%1, 2, '%2', 0, "
                      "401.25)")
           .arg(FirmID)
           .arg(vege.addDays(-5).toString(Qt::ISODate))
           .toUtf8()
           .constData());
  TDataCommonConnection connection;
  connection.Controller = Controller.get();
  connection.CommonParams = &Params;
  Tdm_DataCommon common(connection);
  struct TRestore
  {
    Tdm_DataCommon *Old = dm_DataCommon;
    ~TRestore() { dm_DataCommon = Old; }
  } restore;
  dm_DataCommon = &common;
  {
    Tfrm_ARFOLYAMDIFF_NEMREALIZALT w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Nem realizált árfolyamkülönbözet elszámolás"));
    EXPECT_EQ(w.cb_PENZNEM->currentText(), QStringLiteral("EUR"));
    EXPECT_EQ(w.de_DATUM->date(), vege);
    EXPECT_EQ(w.ce_ARFOLYAM->text(), QStringLiteral("401,25"));
    EXPECT_EQ(w.Arfolyam(), TRate::Parse(u"401.25"));
    w.cb_PENZNEM->setCurrentIndex(w.cb_PENZNEM->findText(QStringLiteral("JPY")));
    EXPECT_EQ(w.ce_ARFOLYAM->text(), QStringLiteral("1")) << "no stored rate: 1";
    w.ce_ARFOLYAM->clear();
    EXPECT_FALSE(w.Arfolyam());
    w.btn_LEVALOGAT->click(); // an empty rate finds nothing
    EXPECT_TRUE(w.SelectedRecords().empty());
    KeepPicture(w, "arfolyamdiff-nemrealizalt");
  }

  for (int n = 1; n <= 3; ++n) {
    const QByteArray szamla = "EU-" + QByteArray::number(n);
    Charge(1, szamla.constData(), "1000", 2, "400000");
    Settle(1, szamla.constData(), "410000", 40 + n, 2, "1000");
  }
  const auto booked = [this] {
    return Int(QStringLiteral("select count(*) from KONYVELESEK where NAPLO_ID = %1").arg(ArfNaplo));
  };
  Tfrm_ARFOLYAMDIFF_REALIZALT w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Realizált árfolyamkülönbözet elszámolás"));
  EXPECT_EQ(w.de_KEZDETE->date(), Kezdete);
  EXPECT_EQ(w.de_VEGE->date(), vege);
  w.btn_LEVALOGAT->click();
  ASSERT_EQ(w.SelectedRecords().size(), 3u);
  // The gains summed under the grid: three times 10 000.
  EXPECT_EQ(w.gr_ARFOLYAMDIF->FooterSummaryText(4).remove(QRegularExpression(QStringLiteral("\\D"))),
            QStringLiteral("30000"));
  KeepPicture(w, "arfolyamdiff-realizalt");
  QStringList shown;
  const auto answer = [&shown](int AAnswer) {
    orvena::test::onModal([&shown, AAnswer](QDialog *AQuestion) {
      if (AAnswer == zef::mrYes)
        orvena::test::onModal([&shown](QDialog *AMessage) {
          QStringList texts;
          for (const QLabel *l : AMessage->findChildren<QLabel *>())
            if (!l->text().isEmpty())
              texts << l->text();
          shown << texts.join(u' ');
          AMessage->accept();
        });
      AQuestion->done(AAnswer);
    });
  };
  // A journal that is gone meanwhile: the procedure refuses, nothing of the run stays.
  FStore.Naplo = Variant(999999);
  answer(zef::mrYes);
  w.btn_OK->click();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("Nincs napló beállítva az árfolyamkülönbözet elszámoláshoz!")))
      << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains(QStringLiteral("EXP_ORVENA_EXCEPTION"))) << "the database's own wording shown";
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_EQ(booked(), 0);
  FStore.Naplo = Variant(ArfNaplo);
  shown.clear();
  answer(zef::mrNo);
  w.btn_OK->click();
  EXPECT_EQ(booked(), 0);
  EXPECT_NE(w.result(), QDialog::Accepted);
  answer(zef::mrYes);
  w.btn_OK->click();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("Árfolyamkülönbözet elszámolás megtörtént!"))) << shown[0].toStdString();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(booked(), 3);
  for (const char *szamla : {"EU-1", "EU-2", "EU-3"})
    EXPECT_EQ(Acc("BASE_EGYENLEG", szamla), C("0")) << szamla;
}

// The row of an invoice number in the open-items window (whatever sort the run left).
int RowOf(const Tfrm_RENDEZETLENSZAMLAK &AWindow, const char *ASzamla)
{
  for (int r = 0; r < int(AWindow.Rows.size()); ++r)
    if (AWindow.Rows[size_t(r)].Szamlaszam == QLatin1String(ASzamla))
      return r;
  return -1;
}

// The tick-off's add button of the first settlement, the charge of that invoice number
// chosen in the open-items window (the list keeps an earlier window's sort).
void PickCharge(Tfrm_KonyvelesPontozas &AWindow, const char *ASzamla)
{
  orvena::test::onModal([ASzamla](QDialog *ADialog) {
    auto *f = qobject_cast<Tfrm_RENDEZETLENSZAMLAK *>(ADialog);
    ASSERT_NE(f, nullptr);
    f->tv_RENDEZETLEN->setCurrentCell(RowOf(*f, ASzamla), 1);
    f->btn_OK->click();
  });
  AWindow.AddEloiras(0);
}

// The open-items window in its simple form: the partner's open charges, one chosen.
TEST_F(FolyoszamlaTest, OpenItemsWindowGivesTheChosenCharge)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  const int a = Charge(1, "SZ-1", "60000");
  Charge(1, "SZ-2", "70000");
  Variant konyv, biz, pn, pnNev, ker, kelte, osszeg;
  orvena::test::onModal([](QDialog *ADialog) {
    auto *w = qobject_cast<Tfrm_RENDEZETLENSZAMLAK *>(ADialog);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Rows.size(), 2u);
    EXPECT_TRUE(w->tv_RENDEZETLEN->isColumnHidden(0)) << "no ticks in the simple form";
    w->tv_RENDEZETLEN->setCurrentCell(RowOf(*w, "SZ-1"), 1);
    w->btn_OK->click();
  });
  ASSERT_TRUE(Tfrm_RENDEZETLENSZAMLAK::GetEloiras(Variant(PartnerID), Variant(int16_t(1)), Variant::Null(), nullptr, konyv,
                                                  biz, pn, pnNev, ker, kelte, osszeg));
  EXPECT_EQ(konyv.AsInteger(), a);
  EXPECT_EQ(osszeg.AsCurrency(), C("60000"));
  EXPECT_EQ(pnNev.AsString(), QStringLiteral("HUF"));
  // Nothing open for suppliers: the error, and no list.
  orvena::test::onModal([](QDialog *ADialog) { ADialog->accept(); });
  EXPECT_FALSE(Tfrm_RENDEZETLENSZAMLAK::GetEloiras(Variant(PartnerID), Variant(int16_t(2)), Variant::Null(), nullptr,
                                                   konyv, biz, pn, pnNev, ker, kelte, osszeg));
  EXPECT_TRUE(konyv.IsNull());
}

// The bank form: charges open in their own currency only, several chosen with their total
// under "Tartozás", and their invoice numbers joined by a comma; nothing open: the error.
TEST_F(FolyoszamlaTest, OpenItemsBankFormGivesTheChosenInvoiceNumbers)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  Charge(1, "SZ-1", "60000");
  Charge(1, "SZ-2", "70000");
  Charge(1, "EU-1", "1000", 2, "400000");
  Settle(1, "EU-1", "410000", 30, 2, "1000"); // the euro is settled, only its book balance is open
  QString footer;
  QStringList listed;
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *w = qobject_cast<Tfrm_RENDEZETLENSZAMLAK *>(ADialog);
    ASSERT_NE(w, nullptr);
    for (const TRendezetlenSor &r : w->Rows)
      listed << r.Szamlaszam;
    for (const char *szamla : {"SZ-2", "SZ-1"})
      w->tv_RENDEZETLEN->selectRow(RowOf(*w, szamla));
    footer = w->lb_FOOTER->text();
    KeepPicture(*w, "rendezetlenszamlak-bank");
    w->btn_OK->click();
  });
  Variant partner = Variant(PartnerID), kotesszam = Variant::Null();
  int penznem = 0, kerekit = -1;
  ASSERT_TRUE(Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(int16_t(1), partner, kotesszam, penznem, kerekit));
  listed.sort();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("SZ-1"), QStringLiteral("SZ-2")}));
  EXPECT_EQ(QString(footer).remove(QRegularExpression(QStringLiteral("\\D"))), QStringLiteral("130000"));
  EXPECT_TRUE(footer.endsWith(QStringLiteral("HUF"))) << footer.toStdString();
  // Joined by a comma without spaces, in the list's order (the run may keep another sort).
  QStringList numbers = kotesszam.AsString().split(u',');
  numbers.sort();
  EXPECT_EQ(numbers, (QStringList{QStringLiteral("SZ-1"), QStringLiteral("SZ-2")})) << kotesszam.AsString().toStdString();
  EXPECT_EQ(partner.AsInteger(), PartnerID);
  EXPECT_EQ(penznem, 1);
  EXPECT_EQ(kerekit, 0);
  // No supplier charge: the error, and false without the list.
  QString error;
  orvena::test::onModal([&error](QDialog *ADialog) {
    for (const QLabel *l : ADialog->findChildren<QLabel *>())
      error += l->text();
    ADialog->accept();
  });
  kotesszam = Variant::Null();
  EXPECT_FALSE(Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(int16_t(2), partner, kotesszam, penznem, kerekit));
  EXPECT_TRUE(error.contains(QStringLiteral("Nincs kiválasztható rendezetlen előírás"))) << error.toStdString();
  EXPECT_TRUE(kotesszam.IsNull());
}

// The full form as a bookkeeper types it: a letter typed in the list goes on in the
// search, Space ticks, Enter on "Kiegyenlítés" drops the amount pop-up down, a rate typed
// there makes the euro amount follow, Enter elsewhere chooses; the sort and the search
// field stay for the next window.
TEST_F(FolyoszamlaTest, OpenItemsFullFormTypedByKeys)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  Charge(1, "SZ-1", "60000");
  Charge(1, "EU-1", "100", 2, "40000");
  const int esemeny = Int(QStringLiteral("select gen_id(GEN_GAZDASAGIESEMENY_ID, 1) from RDB$DATABASE"));
  Exec(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, NAPLOTIPUS_ID, "
                      "UZLETIEV_ID, FSZJELLEG, AFATIPUS) values (%1, %2, 'Vevő kiegyenlítés', 6, %3, 1, 20)")
           .arg(esemeny)
           .arg(FirmID)
           .arg(UzletievID)
           .toUtf8()
           .constData());
  QStringList shown;
  orvena::test::onModal([&shown](QDialog *ADialog) {
    auto *w = qobject_cast<Tfrm_RENDEZETLENSZAMLAK *>(ADialog);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Rows.size(), 2u);
    QTableWidget *t = w->tv_RENDEZETLEN;
    // Sorted by the invoice number, descending: EU-1 below SZ-1.
    w->SortBy(1, Qt::DescendingOrder);
    ASSERT_EQ(w->Rows[0].Szamlaszam, QStringLiteral("SZ-1"));
    t->setFocus();
    t->setCurrentCell(0, 1);
    // A right click on the invoice number's header makes it the search field; "E" typed in
    // the list is typed into the search and finds the euro charge.
    w->SetSearchColumn(1);
    QTest::keyClick(t, Qt::Key_E);
    EXPECT_EQ(w->ed_KERESES->text(), QStringLiteral("e"));
    ASSERT_EQ(t->currentRow(), 1);
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Space);
    TRendezetlenSor &eu = w->Rows[1];
    ASSERT_TRUE(eu.Checked);
    ASSERT_TRUE(eu.OsszegKonyvel && eu.ArfolyamEloir);
    // The forint charge is ticked from the list as well; its amount is typed in its cell.
    t->setCurrentCell(0, 1);
    QTest::keyClick(t, Qt::Key_Space);
    ASSERT_TRUE(w->Rows[0].Checked);
    EXPECT_EQ(w->Rows[0].OsszegKonyvel, C("60000"));
    EXPECT_TRUE(t->item(0, 7)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(t->item(1, 7)->flags() & Qt::ItemIsEditable) << "the euro amount goes through the pop-up";

    // Enter on the euro row's amount: the pop-up, with the charge currency's part.
    t->setCurrentCell(1, 7);
    QTest::keyClick(t, Qt::Key_Return);
    QFrame *popup = w->FPopupWindow;
    ASSERT_NE(popup, nullptr);
    auto *osszeg = popup->findChild<QLineEdit *>(QStringLiteral("ed_OsszegKonyvel"));
    auto *arfKonyvel = popup->findChild<QLineEdit *>(QStringLiteral("ed_ArfolyamKonyvel"));
    auto *eloir = popup->findChild<QLineEdit *>(QStringLiteral("ed_OsszegEloir"));
    auto *arfEloir = popup->findChild<QLineEdit *>(QStringLiteral("ed_ArfolyamEloir"));
    ASSERT_TRUE(osszeg && arfKonyvel && eloir && arfEloir);
    EXPECT_TRUE(arfKonyvel->isHidden()) << "a forint entry has no rate of its own";
    EXPECT_FALSE(arfEloir->isHidden());
    // 40 000 Ft at 400 Ft/EUR is 100 EUR; the euro amount follows the rate.
    const auto type = [](QLineEdit *AEdit, const char *AText) {
      AEdit->setFocus();
      AEdit->selectAll();
      QTest::keyClicks(AEdit, QString::fromUtf8(AText));
      QTest::keyClick(AEdit, Qt::Key_Return);
    };
    type(osszeg, "40000");
    EXPECT_TRUE(eloir->hasFocus());
    type(arfEloir, "400"); // the last row: the pop-up closes
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->FPopupWindow && w->FPopupWindow->isVisible());
    EXPECT_EQ(eu.OsszegKonyvel, C("40000"));
    EXPECT_EQ(eu.ArfolyamEloir, TRate::FromRaw(400 * TRate::Scale));
    EXPECT_EQ(eu.OsszegEloir, C("100"));
    EXPECT_EQ(t->item(1, 8)->text(), QStringLiteral("400,00"));
    // A euro amount typed by hand stays as typed.
    w->OpenOsszegPopup(1);
    eloir = w->FPopupWindow->findChild<QLineEdit *>(QStringLiteral("ed_OsszegEloir"));
    type(eloir, "99");
    EXPECT_EQ(eu.OsszegEloir, C("99"));
    EXPECT_EQ(eu.OsszegKonyvel, C("40000"));
    KeepPicture(*w->FPopupWindow, "rendezetlenszamlak-popup");
    w->FPopupWindow->close();

    w->cb_GAZDESEMENY->setCurrentIndex(0);
    shown << w->lb_FOOTER->text();
    KeepPicture(*w, "rendezetlenszamlak");
    t->setFocus();
    t->setCurrentCell(0, 1);
    QTest::keyClick(t, Qt::Key_Return); // Enter outside the amount: the choice
  });
  int penznem = 1, gazdesemeny = 0;
  std::unique_ptr<QList<TKiegyRecord>> list;
  ASSERT_TRUE(Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(UzletievID, zef::TDateTime::FromQDate(Kezdete.addDays(20)),
                                                       Variant(PartnerID), 1, nullptr, penznem, false, true,
                                                       gazdesemeny, list, true));
  EXPECT_EQ(gazdesemeny, esemeny);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2);
  QStringList got;
  for (const TKiegyRecord &r : *list)
    got << QStringLiteral("%1 %2 %3").arg(r.Kotesszam, r.Osszeg_Konyvel.ToString(2), r.Osszeg_Eloir.ToString(2));
  got.sort();
  EXPECT_EQ(got, (QStringList{QStringLiteral("EU-1 40000.00 99.00"), QStringLiteral("SZ-1 60000.00 60000.00")}));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("100\u00A0000"))) << shown[0].toStdString();

  // The next window sorts and searches as this one was left.
  Tfrm_RENDEZETLENSZAMLAK next;
  next.FPartnerID = Variant(PartnerID);
  next.Reopen();
  EXPECT_EQ(next.SearchColumn(), 1);
  ASSERT_EQ(next.Rows.size(), 2u);
  EXPECT_EQ(next.Rows[0].Szamlaszam, QStringLiteral("SZ-1"));
}

} // namespace

namespace {

// The tick-off window: a forint settlement without its charge, two charges added through
// the open-items window, the second capped, and OK pairing both in the database.
TEST_F(FolyoszamlaTest, TickOffWindowPairsThroughTheDatabase)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  AsUser(1);
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  Charge(1, "SZ-A", "60000");
  Charge(1, "SZ-B", "70000");
  UnpairedSettlement();
  Exec(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (950, %1, 'Másik Kft.')").arg(FirmID)
           .toUtf8()
           .constData());
  Tdm_KONYVELES dm(Controller.get(), &Params);
  Tfrm_KonyvelesPontozas w(nullptr, &dm);
  ASSERT_EQ(w.Tree.Roots.size(), 1u);
  // F2 in the partner filter opens the picker: a cancelled pick changes nothing, a partner
  // picked filters the settlements to that partner's.
  std::vector<Variant> pickedFrom;
  Variant next = Variant::Null();
  w.PickPartner = [&](Variant &AValue) {
    pickedFrom.push_back(AValue);
    if (next.IsNull())
      return false;
    AValue = next;
    return true;
  };
  w.cb_Partner->setFocus();
  QTest::keyClick(w.cb_Partner, Qt::Key_F2);
  ASSERT_EQ(pickedFrom.size(), 1u);
  EXPECT_FALSE(w.cb_Partner->currentData().isValid());
  next = Variant(950);
  QTest::keyClick(w.cb_Partner, Qt::Key_F2);
  EXPECT_EQ(w.cb_Partner->currentData().toInt(), 950);
  EXPECT_TRUE(w.Tree.Roots.empty());
  next = Variant(PartnerID);
  w.btn_Partner->click();
  EXPECT_EQ(pickedFrom.back().AsInteger(), 950) << "the picker starts on the filter's partner";
  ASSERT_EQ(w.Tree.Roots.size(), 1u);
  for (const char *szamla : {"SZ-A", "SZ-B"})
    PickCharge(w, szamla);
  ASSERT_EQ(w.Tree.Roots[0].Children.size(), 2u);
  EXPECT_EQ(w.Tree.Roots[0].Children[1].Osszeg, C("40000"));
  EXPECT_FALSE(w.Tree.CanAdd(0));
  KeepPicture(w, "konyvelespontozas");
  w.btn_OK->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  Controller->CommitTransaction(dm.BusinessLogic().tr_KONYVELES(), true);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-A"), C("0"));
  EXPECT_EQ(Acc("EGYENLEG", "SZ-B"), C("30000"));
  EXPECT_THROW(Tfrm_KonyvelesPontozas(nullptr, nullptr), EORVENAException);
}

// A filter changed after pairs were added asks first: No keeps the tree (the filter shows
// its new value). OK with a zero part skips it and says so; nothing is paired.
TEST_F(FolyoszamlaTest, TickOffWindowAsksBeforeLosingPairsAndSaysWhatItSkips)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  AsUser(1);
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  Charge(1, "SZ-A", "60000");
  UnpairedSettlement();
  Tdm_KONYVELES dm(Controller.get(), &Params);
  Tfrm_KonyvelesPontozas w(nullptr, &dm);
  ASSERT_EQ(w.Tree.Roots.size(), 1u);
  PickCharge(w, "SZ-A");
  ASSERT_EQ(w.Tree.Roots[0].Children.size(), 1u);
  const auto told = [](QString &AText, int AAnswer) {
    orvena::test::onModal([&AText, AAnswer](QDialog *ADialog) {
      for (const QLabel *l : ADialog->findChildren<QLabel *>())
        AText += l->text();
      ADialog->done(AAnswer);
    });
  };
  QString question;
  told(question, zef::mrNo);
  w.cb_Jelleg->setCurrentIndex(1);
  EXPECT_TRUE(question.contains(QStringLiteral("Az eddigi módosítások elvesznek, folytatja?"))) << question.toStdString();
  EXPECT_EQ(w.cb_Jelleg->currentIndex(), 1);
  ASSERT_EQ(w.Tree.Roots[0].Children.size(), 1u) << "No keeps the pairs";
  w.Tree.SetOsszeg(0, 0, C("0"));
  QString info;
  told(info, QDialog::Accepted);
  w.btn_OK->click();
  EXPECT_TRUE(info.contains(TKonyvelesPontozas::SkippedText())) << info.toStdString();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  Controller->CommitTransaction(dm.BusinessLogic().tr_KONYVELES(), true);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-A"), C("60000"));
}

// OK after a pair that failed (the second charge was deleted meanwhile at another
// workstation): the first pair stays committed, the window stays open, and OK once the
// charge is back pairs only the second: the first charge is not paid twice.
TEST_F(FolyoszamlaTest, TickOffWindowAfterAFailedPairSendsOnlyTheRest)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  AsUser(1);
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  Charge(1, "SZ-A", "60000");
  const int b = Charge(1, "SZ-B", "70000");
  UnpairedSettlement();
  Tdm_KONYVELES dm(Controller.get(), &Params);
  Tfrm_KonyvelesPontozas w(nullptr, &dm);
  ASSERT_EQ(w.Tree.Roots.size(), 1u);
  for (const char *szamla : {"SZ-A", "SZ-B"})
    PickCharge(w, szamla);
  ASSERT_EQ(w.Tree.Roots[0].Children.size(), 2u);
  const QString del = QStringLiteral("update KONYVELESEK set TOROLT = %1 where KONYVELES_ID = %2");
  Exec(del.arg(1).arg(b).toUtf8().constData());
  bool told = false;
  orvena::test::onModal([&told](QDialog *ADialog) {
    told = true;
    ADialog->accept();
  });
  w.btn_OK->click();
  EXPECT_TRUE(told) << "the failure is shown";
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_TRUE(w.Tree.Roots[0].Children[0].Parositva);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-A"), C("0"));
  Exec(del.arg(0).arg(b).toUtf8().constData());
  w.btn_OK->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  Controller->CommitTransaction(dm.BusinessLogic().tr_KONYVELES(), true);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-A"), C("0")) << "paid once";
  EXPECT_EQ(Acc("EGYENLEG", "SZ-B"), C("30000"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KOTESSZAM is null and AFATIPUS = 20")), 0);
}

// The windows that book final, numbered entries of open items ask the ledger right
// ("Könyvelés", 711) on opening and on running: a user without it is told so and nothing
// is booked.
TEST_F(FolyoszamlaTest, BookingWindowsAskTheLedgerRight)
{
  ASSERT_EQ(zef::TZefDBControllers::Instance().MainController(), Controller.get());
  Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
  TOpenItemsModules::Install();
  for (const char *name : {"Tfrm_KPKIEGYENLITES", "Tfrm_KonyvelesPontozas", "Tfrm_ARFOLYAMDIFF_REALIZALT",
                           "Tfrm_ARFOLYAMDIFF_NEMREALIZALT"}) {
    SCOPED_TRACE(name);
    const auto *info = dynamic_cast<const zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QString::fromLatin1(name)));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->RightCode, 711);
  }
  Charge(1, "KP-1", "1000", 1, nullptr, Variant(KpFizmod));
  Charge(1, "SZ-A", "60000");
  UnpairedSettlement();
  const int entries = Int(QStringLiteral("select count(*) from KONYVELESEK"));
  AsUser(77); // no rights
  QStringList shown;
  const auto record = [&shown] {
    orvena::test::onModal([&shown](QDialog *ADialog) {
      QString text;
      for (const QLabel *l : ADialog->findChildren<QLabel *>())
        text += l->text();
      shown << text;
      ADialog->accept();
    });
  };
  const QString refused = QStringLiteral("Önnek nincs jogosultsága végrehajtani a funkciót!");
  {
    Tfrm_KPKIEGYENLITES w;
    w.btn_LEVALOGAT->click();
    ASSERT_EQ(w.SelectedRecords().size(), 1u);
    record();
    w.btn_OK->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(refused)) << shown[0].toStdString();
  }
  {
    Tfrm_ARFOLYAMDIFF_REALIZALT w;
    record();
    w.btn_OK->click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(refused)) << shown[1].toStdString();
  }
  Tdm_KONYVELES dm(Controller.get(), &Params);
  record();
  EXPECT_FALSE(Tfrm_KonyvelesPontozas::Execute(&dm)) << "the tick-off does not open";
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[2].contains(refused));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), entries);
  EXPECT_EQ(Acc("EGYENLEG", "KP-1"), C("1000"));
}

} // namespace

namespace {

// The procedures' money: an amount times a six-decimal rate is rounded once, half away
// from zero, as the ledger's own conversion rounds it, with no overflow for a large
// amount; a share of a book value is the whole value for the whole and the part at the
// six-decimal rate of the value otherwise.
TEST_F(FolyoszamlaTest, ProcedureAmountsRoundOnceAsTheLedgerConverts)
{
  const auto arfertek = [&](Currency AOsszeg, TRate AArfolyam, int ATizedes) {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select FN_FK_ARFERTEK(cast(:O as numeric(18,4)), cast(:R as decimal(18,6)), :T) from RDB$DATABASE"),
        {QStringLiteral("O"), QStringLiteral("R"), QStringLiteral("T")},
        {Variant(AOsszeg), AArfolyam.ToVariant(), Variant(int16_t(ATizedes))});
    ds->First();
    return ds->Fields(0).AsCurrency();
  };
  const auto rate = [](const char *A) { return *TRate::Parse(QString::fromLatin1(A)); };
  // Halves, both signs, and the largest amounts a forint ledger meets.
  const struct
  {
    const char *Osszeg, *Arfolyam;
    int Tizedes;
    const char *Vart;
  } cases[] = {
      {"50", "430", 0, "21500"},          {"0.5", "1", 0, "1"},
      {"-0.5", "1", 0, "-1"},             {"1000.5", "400.5", 0, "400700"},
      {"-1000.5", "400.5", 0, "-400700"}, {"0.0001", "0.5", 4, "0.0001"},
      {"0.0001", "0.499999", 4, "0"},     {"12.3456", "1.000001", 2, "12.35"},
      {"99999999.9999", "999.999999", 0, "99999999900"}, {"-99999999.9999", "999.999999", 2, "-99999999899.9"},
      // to tens: the fraction never carries the whole part across a half
      {"1234.9999", "1", -1, "1230"},     {"1235", "1", -1, "1240"},
      {"-1235", "1", -1, "-1240"},        {"246.9", "5", -1, "1230"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Osszeg) + " x " + c.Arfolyam);
    EXPECT_EQ(arfertek(C(c.Osszeg), rate(c.Arfolyam), c.Tizedes), C(c.Vart));
  }
  // Beside the ledger's own conversion over a spread of amounts, rates and decimals.
  uint64_t seed = 20261218;
  const auto next = [&seed](uint64_t AMod) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return int64_t((seed >> 17) % AMod);
  };
  for (int i = 0; i < 200; ++i) {
    const Currency osszeg = Currency::FromRaw((next(2) ? 1 : -1) * next(int64_t(1e13)));
    const TRate arfolyam = TRate::FromRaw(1 + next(int64_t(1e9)));
    const int tizedes = int(next(5));
    SCOPED_TRACE(osszeg.ToString(4).toStdString() + " x " + arfolyam.ToString().toStdString());
    EXPECT_EQ(arfertek(osszeg, arfolyam, tizedes), TKonyvelesOsszeg::Convert(osszeg, arfolyam, TRate(), tizedes));
  }

  const auto arany = [&](const char *AResz, const char *AEgesz, const char *AErtek, int ATizedes) {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select FN_FK_ARANY(cast(:R as numeric(18,4)), cast(:E as numeric(18,4)), cast(:V as numeric(18,4)), "
                       ":T) from RDB$DATABASE"),
        {QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("V"), QStringLiteral("T")},
        {Variant(C(AResz)), Variant(C(AEgesz)), Variant(C(AErtek)), Variant(int16_t(ATizedes))});
    ds->First();
    return ds->Fields(0).AsCurrency();
  };
  EXPECT_EQ(arany("50", "100", "40000", 0), C("20000"));
  EXPECT_EQ(arany("50", "100", "40001", 0), C("20001")) << "20000.5 half away from zero";
  EXPECT_EQ(arany("-50", "100", "40001", 0), C("-20001"));
  EXPECT_EQ(arany("2", "3", "100", 0), C("67"));
  EXPECT_EQ(arany("3", "3", "100.4", 0), C("100")) << "the whole, rounded once";
  EXPECT_EQ(arany("1000.5", "1000.5", "400200.3", 2), C("400200.3"));
  EXPECT_EQ(arany("10", "0", "100", 0), C("0"));
}

} // namespace
