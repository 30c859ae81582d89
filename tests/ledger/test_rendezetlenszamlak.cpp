// The rules of choosing open items: ticking limits, the currency rule, the rates and the
// amounts in both currencies, and the checks of OK.
#include "ledger/rendezetlenszamlak.h"

#include <gtest/gtest.h>

namespace {

using zef::Currency;

Currency C(const char *A) { return *Currency::Parse(QString::fromLatin1(A)); }
TRate R(const char *A) { return *TRate::Parse(QString::fromLatin1(A)); }

TRendezetlenSor Sor(int AKtcs, int AEloirPn, int ADiffPn, const char *ATartozas, int AKerekitesEloir = 0)
{
  TRendezetlenSor s;
  s.KonyvelesTetelCsoportID = AKtcs;
  s.Szamlaszam = QStringLiteral("SZ-%1").arg(AKtcs);
  s.EloirPenznemID = AEloirPn;
  s.DiffPenznemID = ADiffPn;
  s.Tartozas = C(ATartozas);
  s.KerekitesEloirNew = AKerekitesEloir;
  return s;
}

TRendezetlenSzamlak Rules(int AKonyvelPn, int AKerekites)
{
  TRendezetlenSzamlak r;
  r.KonyvelPenznemID = AKonyvelPn;
  r.KonyvelKerekites = AKerekites;
  r.LastTeljido = zef::TDateTime(46000);
  r.GetArfolyam = [](int APn, zef::TDateTime) { return APn == 2 ? R("400.5") : R("1"); };
  r.Devizanem = [](int APn) { return APn == 1 ? QStringLiteral("HUF") : QStringLiteral("EUR"); };
  return r;
}

TEST(RendezetlenSzamlak, EuroChargeFromAForintBank)
{
  TRendezetlenSzamlak r = Rules(1, 0);
  TRendezetlenSor s = Sor(1, 2, 2, "1000.33", 2);
  EXPECT_TRUE(r.Tick(s).isEmpty());
  EXPECT_FALSE(s.ArfolyamKonyvel);
  EXPECT_EQ(*s.ArfolyamEloir, R("400.5"));
  EXPECT_EQ(*s.OsszegKonyvel, C("400632")); // 1000.33 x 400.5 = 400632.165
  EXPECT_EQ(*s.OsszegEloir, C("1000.33"));  // back from the forints at two decimals
  EXPECT_EQ(s.KiegyenlitesDatuma->Value(), 46000);
  EXPECT_EQ(r.SelectedCount, 1);
  // A new date fills the rates again, the amounts stay.
  r.SetKiegyenlitesDatuma(s, zef::TDateTime(46001));
  EXPECT_EQ(r.LastTeljido.Value(), 46001);
  EXPECT_EQ(*s.OsszegKonyvel, C("400632"));
  r.Untick(s);
  EXPECT_EQ(r.SelectedCount, 0);
  EXPECT_FALSE(s.OsszegKonyvel || s.OsszegEloir || s.ArfolyamEloir || s.KiegyenlitesDatuma);
}

TEST(RendezetlenSzamlak, BookBalanceOnlyFromItsOwnCurrency)
{
  // Euro settled, 10 005 HUF open in the book currency: only from a forint entry.
  TRendezetlenSzamlak eur = Rules(2, 2);
  TRendezetlenSor s = Sor(1, 2, 1, "10005", 2);
  EXPECT_EQ(eur.Tick(s), QStringLiteral("A fenmaradó összeget csak HUF devizanemű könyvelésben lehet kiegyenlíteni!"));
  EXPECT_FALSE(s.Checked);
  EXPECT_EQ(eur.SelectedCount, 0);
  TRendezetlenSzamlak huf = Rules(1, 0);
  EXPECT_TRUE(huf.Tick(s).isEmpty());
  EXPECT_EQ(*s.OsszegKonyvel, C("10005"));
  EXPECT_EQ(*s.OsszegEloir, C("0"));
}

TEST(RendezetlenSzamlak, SecondTickRefusedWhenModifyingOrSingle)
{
  struct TCase
  {
    bool Modosit, Multiple;
    const char *Message;
  } cases[] = {{true, true, "Kiegyenlítés módosításakor csak egy előírást lehet kiválasztani!"},
               {false, false, "Vegyes naplóban történő kiegyenlítés esetén csak egy előírást lehet választani!"},
               {false, true, nullptr}};
  for (const TCase &c : cases) {
    TRendezetlenSzamlak r = Rules(1, 0);
    r.Modosit = c.Modosit;
    r.MultipleSelection = c.Multiple;
    TRendezetlenSor a = Sor(1, 1, 1, "100"), b = Sor(2, 1, 1, "200");
    ASSERT_TRUE(r.Tick(a).isEmpty());
    EXPECT_EQ(r.Tick(b), c.Message ? QString::fromUtf8(c.Message) : QString());
    EXPECT_TRUE(a.Checked);
    EXPECT_EQ(b.Checked, c.Message == nullptr);
  }
}

TEST(RendezetlenSzamlak, ToolbarRateAppliesToRowsTickedWhileFilled)
{
  TRendezetlenSzamlak r = Rules(1, 0);
  r.ToolbarArfolyam = R("390");
  TRendezetlenSor a = Sor(1, 2, 2, "10", 2), b = Sor(2, 2, 2, "10", 2);
  r.Tick(a);
  r.ToolbarArfolyam.reset();
  r.Tick(b);
  EXPECT_EQ(*a.ArfolyamEloir, R("390"));
  EXPECT_EQ(*a.OsszegKonyvel, C("3900"));
  EXPECT_EQ(*b.ArfolyamEloir, R("400.5"));
  // Unticking forgets the row's rate.
  r.Untick(a);
  r.Tick(a);
  EXPECT_EQ(*a.ArfolyamEloir, R("400.5"));
  // From a euro entry the tool-bar rate is the entry currency's.
  TRendezetlenSzamlak e = Rules(2, 2);
  e.ToolbarArfolyam = R("395");
  TRendezetlenSor h = Sor(3, 1, 1, "39500");
  e.Tick(h);
  EXPECT_EQ(*h.ArfolyamKonyvel, R("395"));
  EXPECT_FALSE(h.ArfolyamEloir);
  EXPECT_EQ(*h.OsszegKonyvel, C("100"));
}

TEST(RendezetlenSzamlak, ChecksOfOk)
{
  TRendezetlenSor ok = Sor(1, 1, 1, "100");
  ok.OsszegKonyvel = C("100");
  ok.OsszegEloir = C("100");
  TRendezetlenSor noAmount = ok, noEloir = ok, euro = Sor(2, 2, 2, "1", 2);
  noAmount.OsszegKonyvel.reset();
  noEloir.OsszegEloir.reset();
  euro.OsszegKonyvel = C("400");
  euro.OsszegEloir = C("1");
  struct TCase
  {
    std::vector<const TRendezetlenSor *> Rows;
    bool Event, EventOK;
    int Pn;
    std::optional<Currency> Control;
    const char *Message;
  } cases[] = {
      {{&ok}, false, true, 1, {}, "A gazdasági eseményt meg kell adni!"},
      {{&ok}, true, true, 1, {}, nullptr},
      {{&ok, &noAmount}, true, true, 1, {}, "A kiegyenlítés összegét meg kell adni!"},
      {{&noEloir}, true, true, 1, {}, "A kiegyenlítés összegét az előírás pénznemében is meg kell adni!"},
      {{&ok}, true, true, 2, {}, "Az árfolyamot meg kell adni!!"},
      {{&euro}, true, true, 1, {}, "Az árfolyamot a kiegynltés pénzneében is meg kell adni!!"},
      {{}, true, true, 1, {}, "Nem választott kiegyenlítendő számlát!"},
      {{&ok}, true, true, 1, C("0"),
       "A kiválasztott számlák kiegyenlítésének összeg nem egyezik meg az ellenőrző összeggel!"},
      {{&ok}, true, true, 1, C("100"), nullptr},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(TRendezetlenSzamlak::Validate(c.Rows, c.Event, c.EventOK, c.Pn, c.Control),
              c.Message ? QString::fromUtf8(c.Message) : QString());
  // With no settlement event to choose from, the message says which one is missing.
  EXPECT_EQ(TRendezetlenSzamlak::Validate({&ok}, false, false, 1, {}, 2),
            QStringLiteral("A gazdasági eseményt meg kell adni! Az üzleti évben nincs szállító folyószámla jellegű, "
                           "„Kiegyenlítés” áfa típusú gazdasági esemény: vegyen fel egyet a Gazdasági események között."));
  EXPECT_TRUE(TRendezetlenSzamlak::Validate({&ok}, false, false, 1, {}, 1).contains(QStringLiteral("nincs vevő")));
  EXPECT_TRUE(TRendezetlenSzamlak::Validate({&ok}, true, false, 1, {}).startsWith(
      QStringLiteral("A választott gazdasági eseményre nem lehet kiegyenlítést könyvelni")));
}


// The amount pop-up's rules: which rows it shows for each pair of currencies, a rate typed
// there moving the charge-currency amount, a tool-bar rate replaced by the typed one so a
// new settlement date keeps it, and a hand-typed charge amount left as typed.
TEST(RendezetlenSzamlak, AmountPopupRowsAndRates)
{
  const struct
  {
    int Konyvel, Eloir, Diff;
    bool Popup, KonyvelRate, Eloir_, EloirRate;
  } cases[] = {
      {1, 1, 1, false, false, false, false}, // forint from forint: typed in the cell
      {1, 2, 2, true, false, true, true},    // a euro charge from a forint bank
      {1, 2, 1, false, false, true, true},   // its book balance only: forint in its cell
      {2, 2, 2, true, true, false, true},    // euro from euro: one currency
      {2, 1, 1, true, true, true, false},    // a forint charge from a euro bank
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Konyvel << "/" << c.Eloir << "/" << c.Diff);
    const TRendezetlenSzamlak r = Rules(c.Konyvel, 2);
    const TRendezetlenSor s = Sor(1, c.Eloir, c.Diff, "100", 2);
    EXPECT_EQ(r.OsszegInPopup(s), c.Popup);
    EXPECT_EQ(r.PopupArfolyamKonyvelVisible(), c.KonyvelRate);
    EXPECT_EQ(r.PopupEloirVisible(s), c.Eloir_);
    EXPECT_EQ(TRendezetlenSzamlak::PopupArfolyamEloirVisible(s), c.EloirRate);
  }

  TRendezetlenSzamlak r = Rules(1, 0);
  r.ToolbarArfolyam = R("390");
  TRendezetlenSor s = Sor(7, 2, 2, "100", 2);
  ASSERT_TRUE(r.Tick(s).isEmpty());
  EXPECT_EQ(s.ArfolyamEloir, R("390"));
  EXPECT_EQ(s.OsszegKonyvel, C("39000"));
  r.ToolbarArfolyam.reset();
  r.SetPopupArfolyamEloir(s, R("400"));
  EXPECT_EQ(s.OsszegEloir, C("97.5")); // 39 000 Ft at 400 Ft/EUR
  r.SetKiegyenlitesDatuma(s, zef::TDateTime(46010));
  EXPECT_EQ(s.ArfolyamEloir, R("400")) << "the typed rate outlives a new date";
  TRendezetlenSzamlak::SetOsszegEloir(s, C("97"));
  EXPECT_EQ(s.OsszegEloir, C("97"));
  EXPECT_EQ(s.OsszegKonyvel, C("39000"));

  // From a euro bank the entry rate moves the forint charge's amount.
  TRendezetlenSzamlak e = Rules(2, 2);
  TRendezetlenSor f = Sor(8, 1, 1, "40050");
  ASSERT_TRUE(e.Tick(f).isEmpty());
  EXPECT_EQ(f.OsszegKonyvel, C("100")); // 40 050 Ft at the day's 400.5
  e.SetPopupArfolyamKonyvel(f, R("410"));
  EXPECT_EQ(f.OsszegEloir, C("41000"));
}

} // namespace
