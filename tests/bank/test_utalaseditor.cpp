// The statement-line rows of the posting wizard and their editing: state bits, sides,
// document numbers, the state file, passing a learned partner on, settlements from
// binding numbers, and recurring rules.
#include "bankpostingfakes.h"

#include "bank/utalaseditor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace banktest;
using zef::Currency;

namespace {

// Gives a test an editor with the accounts and lookups its expectations rely on. Env is kept as a
// pointer, so AEnv has to outlive the returned editor. FindPartner, KotesszamPenznem and
// KozlemenySzamlak stay unset here, and a test that needs one assigns it.
TUtalasEditor MakeEditor(TFakeEnv &AEnv)
{
  TUtalasEditor e;
  e.Env = &AEnv;
  e.BankFkvsz = QStringLiteral("384");
  e.UzletievKezdete = QDate(2026, 1, 1);
  e.UzletievVege = QDate(2026, 12, 31);
  // Partner 901 alone has an account of its own, on the customer side. For another partner the
  // result is empty and the editor falls back to DefaultFkvsz, which is why partner 950 is
  // expected on 454 further down.
  e.PartnerFkvsz = [](int APartner) {
    TPartnerFkvsz f;
    if (APartner == 901)
      f.FKVSZ_VEVO = zef::Variant(QStringLiteral("3111"));
    return f;
  };
  // The fallback pair depends on the currency: 311 and 454 when AHUF is true, 312 and 455
  // otherwise.
  e.DefaultFkvsz = [](bool AHUF) {
    TPartnerFkvsz f;
    f.FKVSZ_VEVO = zef::Variant(AHUF ? QStringLiteral("311") : QStringLiteral("312"));
    f.FKVSZ_SZALLITO = zef::Variant(AHUF ? QStringLiteral("454") : QStringLiteral("455"));
    return f;
  };
  // The search is case-sensitive: "KEZELÉSI DÍJ" matches, "Számlavezetési díj" as written does
  // not. AFkvsz is written only when the answer is true.
  e.KnownFkvsz = [](TKnownTerhelesType, const QString &AInfo, const QString &, const QString &, zef::Variant &AFkvsz) {
    if (!AInfo.contains(QStringLiteral("DÍJ")))
      return false;
    AFkvsz = zef::Variant(QStringLiteral("5391"));
    return true;
  };
  return e;
}

// A plain forint line of kind 1, dated inside the business year set by MakeEditor. Partner,
// binding number and both accounts stay empty, so whatever a test later finds in them was put
// there by the test or the editor.
TUtalasRow Line(int ASorszam, const char *AOsszeg, const QString &ANev = {}, const QString &ASzamla = {})
{
  TUtalasRow r;
  r.SORSZAM = ASorszam;
  r.TIPUS = 1;
  r.ERTEKNAP = QDate(2026, 3, 1);
  r.BANK_OSSZEG = M(AOsszeg);
  r.BANK_DEVIZANEM = r.KIEGY_DEVIZANEM = QStringLiteral("HUF");
  r.NEV = ANev;
  r.BANKSZAMLA = ASzamla;
  // The partner passing test looks for the "2026/17" in this text, so changing the narrative
  // breaks its matches.
  r.KOZLEMENY = QStringLiteral("Számla 2026/17 kiegyenlítése");
  return r;
}

} // namespace

// Starts from a row with nothing wrong and alters one thing per case. Equality is checked on the
// whole mask, so an unexpected extra bit fails as well. A warning keeps usKonyvelheto beside its
// own bit; an error replaces it.
TEST(UtalasRows, StatusBits)
{
  const QDate from(2026, 1, 1), to(2026, 12, 31);
  TUtalasRow ok = PartnerRow(1, 1, "100", "A1");
  EXPECT_EQ(UtalasStatus(ok, from, to), int(usKonyvelheto));
  struct Case
  {
    const char *Name;
    std::function<void(TUtalasRow &)> Change;
    int Expected;
  } cases[] = {
      {"no partner", [](TUtalasRow &r) { r.PARTNER_ID.reset(); }, usNincsPartner},
      {"kind 3 needs no partner nor binding", [](TUtalasRow &r) { r.PARTNER_ID.reset(); r.TIPUS = 3; r.KOTESSZAM.clear(); },
       usKonyvelheto},
      {"found by name only: a warning", [](TUtalasRow &r) { r.LOOK_ID = 900; r.LOOK_TIPUS = 8; }, usKonyvelheto | usNevAlapjan},
      {"no value date", [](TUtalasRow &r) { r.ERTEKNAP.reset(); }, usNincsErteknap},
      {"the day after the year", [](TUtalasRow &r) { r.ERTEKNAP = QDate(2027, 1, 1); }, usIdoszakonKivul},
      {"the year's last day", [](TUtalasRow &r) { r.ERTEKNAP = QDate(2026, 12, 31); }, usKonyvelheto},
      {"no accounts", [](TUtalasRow &r) { r.T_FKVSZ.clear(); r.K_FKVSZ.clear(); }, usNincsTFkvsz | usNincsKFkvsz},
      {"no binding number: a warning", [](TUtalasRow &r) { r.KOTESSZAM.clear(); }, usKonyvelheto | usNincsKotesszam},
  };
  for (const Case &c : cases) {
    // A fresh copy for each case, so that one change does not carry over into the next.
    TUtalasRow r = ok;
    c.Change(r);
    EXPECT_EQ(UtalasStatus(r, from, to), c.Expected) << c.Name;
  }
  // Without usKonyvelheto the text opens with the "not postable" line, then gives one line for
  // each bit that is set.
  EXPECT_EQ(UtalasStatusText(usNincsPartner | usNincsKotesszam),
            QStringLiteral("NEM KÖNYVELHETŐ\nPartner nincs megadva\nKötésszám hiányzik"));
}

TEST(UtalasRows, SidesAndDocumentNumbers)
{
  // The first argument is true for the bank's own account and false for the counter account. Money
  // in puts the bank on T and the counter account on K; money out swaps them.
  EXPECT_EQ(GetFkvszSide(true, M("5")), u'T');
  EXPECT_EQ(GetFkvszSide(true, M("-5")), u'K');
  EXPECT_EQ(GetFkvszSide(false, M("5")), u'K');
  EXPECT_EQ(GetFkvszSide(false, M("-5")), u'T');
  // Zero has no direction, and both accounts get T. The zero amount test below shows what this
  // does to a row.
  EXPECT_EQ(GetFkvszSide(true, Currency()), u'T');
  EXPECT_EQ(GetFkvszSide(false, Currency()), u'T');
  EXPECT_EQ(GetBizonylatszam(QStringLiteral("BK-2026/03"), true, 12), QStringLiteral("BK-2026/03-12"));
  EXPECT_EQ(GetBizonylatszam(QStringLiteral("BK-2026/03"), false, 12), QStringLiteral("BK-2026/03"));
  // The 29 characters and "-12" would make 32; the number is cut at 30, so the hyphen is all that
  // remains of the suffix.
  EXPECT_EQ(GetBizonylatszam(QString(29, u'X'), true, 12), QString(29, u'X') + u'-');
}

// Writes two rows and one statement header and reads them back, then checks that a load which
// fails returns false and leaves the caller's rows as they were.
TEST(UtalasRows, StateFileKeepsEveryField)
{
  QTemporaryDir dir;
  // The state file lies beside the statement, with the same base name and the extension json.
  const QString file = UtalasStateFileName(dir.filePath(QStringLiteral("kivonat.csv")));
  EXPECT_EQ(file, dir.filePath(QStringLiteral("kivonat.json")));
  TUtalasRow a = PartnerRow(1, 1, "-1234.56", "A1");
  a.BANK_ARFOLYAM = M("392.1234");
  a.LOOK_ID = 900;
  a.LOOK_TIPUS = 4;
  a.LOOK_TOID = 77;
  a.EMAIL = QStringLiteral("a@b.hu");
  a.NEV = QStringLiteral("Árvíztűrő Kft.");
  a.NINCS_ARFOLYAM = true;
  // The second row sets very little, so the round trip also covers fields that hold no value, such
  // as the partner and the value date.
  TUtalasRow b;
  b.SORSZAM = 2;
  b.TIPUS = 3;
  b.NEM_KONYVELT = true;
  TBankStatementInfo k;
  k.Szamlaszam = QStringLiteral("11773016-11111111-00000000");
  k.Devizanem = QStringLiteral("HUF");
  k.Nyito = M("1000.5");
  k.Zaro = M("-20");
  k.NyitoDatum = zef::Variant(zef::TDateTime::FromQDate(QDate(2026, 3, 1)));
  k.Forgalom = M("-1020.5");
  std::vector<TUtalasRow> in{a, b}, out;
  std::vector<TBankStatementInfo> statements;
  ASSERT_TRUE(SaveUtalasState(file, in, QStringLiteral("HASH-1"), {k}));
  EXPECT_TRUE(UtalasStateExists(file, QStringLiteral("HASH-1")));
  // A new statement saved under the old one's name has another content: no state of it.
  EXPECT_FALSE(UtalasStateExists(file, QStringLiteral("HASH-2")));
  // The hash ties the state to the statement's content. With another hash the load is refused,
  // although the file exists and can be read.
  EXPECT_FALSE(LoadUtalasState(file, QStringLiteral("HASH-2"), out));
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(LoadUtalasState(file, QStringLiteral("HASH-1"), out, &statements));
  // This relies on the row's own comparison. A field added to TUtalasRow is covered only when that
  // comparison includes it and row a or b gives it a value that differs from the default.
  EXPECT_EQ(out, in);
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0].Szamlaszam, k.Szamlaszam);
  EXPECT_EQ(statements[0].Nyito, k.Nyito);
  EXPECT_EQ(statements[0].Zaro, k.Zaro);
  EXPECT_EQ(statements[0].Forgalom, k.Forgalom);
  EXPECT_EQ(statements[0].NyitoDatum.AsDateTime().ToQDate(), QDate(2026, 3, 1));
  // Opening with WriteOnly empties the file first. The new content has the right kind and hash, so
  // the missing amount is what makes the load fail.
  QFile broken(file);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("{\"kind\":\"mem_Utalas\",\"hash\":\"HASH-1\",\"rows\":[{\"SORSZAM\":1}]}");
  broken.close();
  EXPECT_FALSE(LoadUtalasState(file, QStringLiteral("HASH-1"), out)) << "a row without its amount is no state";
  // The rows of the earlier successful load are still there: a failed load does not leave a
  // half-filled list behind.
  EXPECT_EQ(out, in);
  EXPECT_FALSE(LoadUtalasState(dir.filePath(QStringLiteral("nincs.json")), QStringLiteral("HASH-1"), out));
}

// Follows three lines through the fill: a partner found by name, an unknown name that gets the
// default partner, and a bank charge that gets none.
TEST(UtalasEditor, FillFromStatementLines)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  e.Bizonylatszam = QStringLiteral("BK-7");
  e.Alsorszamozas = true;
  e.DefaultPartner = 950;
  // Knows one name, compared exactly. The TIPUS it reports ends up in the row's LOOK_TIPUS, which
  // records how the partner was found.
  e.FindPartner = [](const QString &ANev, const QString &, const QString &, const QString &, TPartnerID &AP) {
    if (ANev != QStringLiteral("Vevő Kft."))
      return false;
    AP.PARTNER_ID = zef::Variant(901);
    AP.TIPUS = 7;
    AP.TO_ID = zef::Variant(901);
    return true;
  };
  TBankItemList items;
  // Builds one item and hands its ownership to the list. AFkvsz is the account the item itself
  // brings and is null unless given.
  const auto add = [&](int16_t AKind, const char *AOsszeg, const QString &ANev, const QString &AKozl,
                       const zef::Variant &AFkvsz = zef::Variant::Null()) {
    auto i = std::make_unique<TBankItem>();
    i->SetTetelTipus(AKind);
    i->SetOsszeg(M(AOsszeg));
    i->SetPartnerNev(ANev);
    i->SetKozlemeny(AKozl);
    i->SetFkvsz(AFkvsz);
    i->SetErteknap(zef::Variant(zef::TDateTime::FromQDate(QDate(2026, 2, 3))));
    items.Add(std::move(i));
  };
  // The runs of spaces are deliberate: the fill shrinks each to a single space.
  add(1, "1000", QStringLiteral("Vevő Kft."), QStringLiteral("SZ-1   és    SZ-2"));
  add(2, "-200", QStringLiteral("Ismeretlen"), QString());
  add(3, "-15", QString(), QStringLiteral("Számlavezetési díj"), zef::Variant(QStringLiteral("5391")));
  e.FillUtalasFromBankItems(items);
  // The checks below index three rows, hence the assertion. The references v, s and k point into
  // e.Rows and would dangle if the vector were resized.
  ASSERT_EQ(e.Rows.size(), 3u);
  const TUtalasRow &v = e.Rows[0];
  EXPECT_EQ(v.BIZONYLATSZAM, QStringLiteral("BK-7-1"));
  EXPECT_EQ(v.KOZLEMENY, QStringLiteral("SZ-1 és SZ-2"));
  EXPECT_EQ(v.PARTNER_ID, 901);
  EXPECT_EQ(v.LOOK_TIPUS, 7);
  EXPECT_EQ(v.T_FKVSZ, QStringLiteral("384"));
  // Money in puts 384 on T, so the counter account goes to K and comes from the customer side.
  EXPECT_EQ(v.K_FKVSZ, QStringLiteral("3111")) << "the partner's own customer account";
  const TUtalasRow &s = e.Rows[1];
  EXPECT_EQ(s.PARTNER_ID, 950) << "the default partner";
  // A default partner was not found by any lookup, so LOOK_ID stays empty.
  EXPECT_FALSE(s.LOOK_ID);
  // Money out puts 384 on K, and the counter account on T comes from the supplier side. Partner
  // 950 has none of its own, so the default 454 is used.
  EXPECT_EQ(s.T_FKVSZ, QStringLiteral("454"));
  EXPECT_EQ(s.K_FKVSZ, QStringLiteral("384"));
  // The settlement carries no sign: -200 becomes 200, and the direction shows in the T and K
  // columns alone.
  EXPECT_EQ(*s.KIEGY_OSSZEG, M("200"));
  const TUtalasRow &k = e.Rows[2];
  EXPECT_EQ(k.TIPUS, 3);
  // The default partner 950 is not given to a line of kind 3.
  EXPECT_FALSE(k.PARTNER_ID);
  EXPECT_EQ(k.T_FKVSZ, QStringLiteral("5391"));
  EXPECT_EQ(k.K_FKVSZ, QStringLiteral("384"));
}

TEST(UtalasEditor, ZeroAmountLineIsNotPostable)
{
  // Both accounts aim at the debit column: the credit column stays empty.
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  e.Rows = {Line(1, "0")};
  // Partner, value date and binding number are all present, so the empty credit account is the gap
  // left in the row.
  e.Rows[0].KOTESSZAM = QStringLiteral("A");
  e.SetPartner(e.Rows[0], 900);
  e.ApplyBankFkvsz();
  EXPECT_EQ(e.Rows[0].T_FKVSZ, QStringLiteral("384"));
  EXPECT_TRUE(e.Rows[0].K_FKVSZ.isEmpty());
  EXPECT_FALSE(e.Status(e.Rows[0]) & usKonyvelheto);
}

// Passes the partner of row 0 on to other rows, first by account number, then by name with
// narrative, then by narrative alone. A row picked by hand has a PARTNER_ID but no LOOK_ID, and
// that is how it is recognised and spared.
TEST(UtalasEditor, PassingALearnedPartnerOn)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  // Rows 0 to 2 have one account number in three spellings, and row 3 has another account. Row 3
  // does share the name of row 0, in capitals, which matters for the second step.
  e.Rows = {Line(1, "100", QStringLiteral("Kis Bt."), QStringLiteral("11773016-12345678")),
            Line(2, "200", QStringLiteral("Más név"), QStringLiteral("1177301612345678")),
            Line(3, "300", QStringLiteral("Kis Bt."), QStringLiteral("117730161234567800000000")),
            Line(4, "400", QStringLiteral("KIS BT."), QStringLiteral("HU42117730161111101800000000"))};
  e.SetPartner(e.Rows[0], 901);
  e.Rows[2].PARTNER_ID = 905; // picked by hand: never taken over
  e.Rows[3].PARTNER_ID = 906; // found by e-mail earlier: a stronger kind takes it over
  e.Rows[3].LOOK_ID = 906;
  e.Rows[3].LOOK_TIPUS = 6;
  int kind = 0;
  // The key drops the hyphen and pads the 16 digits with eight zeros to 24, so short and long
  // spellings compare equal. The kind is returned through the pointer.
  const QString key = TUtalasEditor::BankszamlaKey(e.Rows[0].BANKSZAMLA, &kind);
  EXPECT_EQ(key, QStringLiteral("117730161234567800000000"));
  EXPECT_EQ(kind, 3);
  // The predicate compares keys, not the texts as written. The source row is updated too: it takes
  // kind 3 and identifier 55 as if the lookup had found it.
  e.AssignPartnerToMatchingRows(0, 3, 55, [&](const TUtalasRow &r) { return TUtalasEditor::BankszamlaKey(r.BANKSZAMLA) == key; });
  EXPECT_EQ(e.Rows[0].LOOK_TIPUS, 3);
  EXPECT_EQ(e.Rows[0].LOOK_TOID, 55);
  EXPECT_EQ(e.Rows[1].PARTNER_ID, 901) << "the same number written without hyphens";
  // The accounts follow the partner: the line is money in, so 901's customer account lands on K.
  EXPECT_EQ(e.Rows[1].K_FKVSZ, QStringLiteral("3111"));
  EXPECT_EQ(e.Rows[1].CALC_TIPUS(), 3);
  EXPECT_EQ(e.Rows[2].PARTNER_ID, 905);
  // CALC_TIPUS gives 0 for a partner chosen by hand, although the account key of this row matches.
  EXPECT_EQ(e.Rows[2].CALC_TIPUS(), 0);
  EXPECT_EQ(e.Rows[3].PARTNER_ID, 906) << "another account";

  // The name is compared without regard to case, so "kis bt." reaches "KIS BT." in row 3. The
  // narrative has to contain "2026/17" as well.
  e.AssignNevKozlemeny(0, QStringLiteral("kis bt."), QStringLiteral("2026/17"), 77);
  EXPECT_EQ(e.Rows[3].PARTNER_ID, 901) << "kind 6 gives way to kind 1";
  EXPECT_EQ(e.Rows[3].LOOK_TIPUS, 1);
  EXPECT_EQ(e.Rows[2].PARTNER_ID, 905);
  EXPECT_EQ(e.Rows[1].PARTNER_ID, 901);
  EXPECT_EQ(e.Rows[1].LOOK_TIPUS, 3) << "another name: untouched";

  // Rows are addressed by index here because push_back may move the vector's contents.
  e.Rows.push_back(Line(5, "10", QString()));
  e.Rows.push_back(Line(6, "10", QStringLiteral("Valaki")));
  e.Rows[4].TIPUS = e.Rows[5].TIPUS = 1;
  // Both new rows contain "2026/17". Row 4 has no name and takes the partner; row 5 has one and is
  // left alone.
  e.AssignKozlemeny(0, QStringLiteral("2026/17"), 78);
  EXPECT_EQ(e.Rows[4].PARTNER_ID, 901);
  EXPECT_FALSE(e.Rows[5].PARTNER_ID) << "the narrative-only identifier never reaches a line with a name";
}

// Changes one row step by step and asks after each step which actions are offered. An action needs
// the data it would store, and an assignment is withheld when the row's partner was already found
// in a way that outranks it.
TEST(UtalasEditor, ActionsOfferedByRow)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  TUtalasRow r = Line(1, "100", QStringLiteral("Kis Bt."), QStringLiteral("11773016-12345678"));
  EXPECT_FALSE(e.ActionEnabled(TUtalasAction::AssignPartnerNev, r)) << "no partner";
  r.PARTNER_ID = 901;
  EXPECT_TRUE(e.ActionEnabled(TUtalasAction::AssignPartnerNev, r));
  EXPECT_FALSE(e.ActionEnabled(TUtalasAction::AssignPartnerEmail, r)) << "no e-mail";
  r.LOOK_ID = 901;
  r.LOOK_TIPUS = 5;
  EXPECT_TRUE(e.ActionEnabled(TUtalasAction::AssignPartnerNevKozlemeny, r));
  EXPECT_FALSE(e.ActionEnabled(TUtalasAction::AssignPartnerBankszamla, r)) << "found by kind 5 already";
  EXPECT_TRUE(e.ActionEnabled(TUtalasAction::CopyKozlemeny, r));
  r.TIPUS = 3;
  EXPECT_FALSE(e.ActionEnabled(TUtalasAction::CopyKozlemeny, r));
  // INFO was never filled in this row, while its bank account number was, so of these two rule
  // actions the one based on the account number is offered.
  EXPECT_FALSE(e.ActionEnabled(TUtalasAction::SchCreateInfo, r));
  EXPECT_TRUE(e.ActionEnabled(TUtalasAction::SchCreateBankszamlaszam, r));
}

TEST(UtalasEditor, KindThreeClearsPartnerAndBindingAndTakesTheRule)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  TUtalasRow r = Line(1, "-100");
  // In capitals, so that the KnownFkvsz rule of MakeEditor matches.
  r.INFO = QStringLiteral("KEZELÉSI DÍJ");
  r.KOZLEMENY = QString(100, u'K');
  // Partner and binding number are both filled before the change of kind, otherwise their clearing
  // would prove nothing.
  e.SetPartner(r, 901);
  e.CopyKozlemeny(r);
  // The narrative is copied whole, all 100 characters.
  EXPECT_EQ(r.KOTESSZAM.size(), 100);
  e.SetTipus(r, 3);
  EXPECT_TRUE(r.KOTESSZAM.isEmpty());
  EXPECT_FALSE(r.PARTNER_ID);
  EXPECT_EQ(r.T_FKVSZ, QStringLiteral("5391")) << "the counter side of a debit";
}

TEST(UtalasEditor, SettlementFollowsTheInvoiceCurrency)
{
  TFakeEnv env;
  // Currency 2 is the euro and 1 the forint in these tests; the day's rate is 400 forints to the
  // euro.
  env.Rates[2] = 400;
  TUtalasEditor e = MakeEditor(env);
  e.KotesszamPenznem = [](const QString &ASzamla, int, int) -> std::optional<int> {
    return ASzamla == QLatin1String("E-1") ? 2 : 1;
  };
  TUtalasRow huf = Line(1, "40000");
  huf.PARTNER_ID = 900;
  // PickKotesszam is told the invoice's currency, while SetKotesszam further down gets just the
  // number and has to ask KotesszamPenznem.
  e.PickKotesszam(huf, QStringLiteral("E-1"), 900, 2);
  EXPECT_EQ(huf.KIEGY_DEVIZANEM, QStringLiteral("EUR"));
  // 40000 forints at the day's rate of 400 make 100 euros.
  EXPECT_EQ(*huf.KIEGY_OSSZEG, M("100"));
  EXPECT_TRUE(e.CanEdit(huf, TUtalasEditor::TColumn::KiegyOsszeg));

  TUtalasRow eur = Line(2, "-100");
  eur.BANK_DEVIZANEM = QStringLiteral("EUR");
  // The statement's own rate comes before the day's: 100 × 390 = 39000, where the day's rate would
  // give 40000.
  eur.BANK_ARFOLYAM = M("390");
  eur.PARTNER_ID = 900;
  e.SetKotesszam(eur, QStringLiteral("H-1"));
  EXPECT_EQ(eur.KIEGY_DEVIZANEM, QStringLiteral("HUF"));
  EXPECT_EQ(*eur.KIEGY_OSSZEG, M("39000"));

  TUtalasEditor::SetKiegyOsszeg(eur, M("-38000"));
  EXPECT_EQ(*eur.KIEGY_OSSZEG, M("38000"));
  // An emptied amount is stored as zero, not as a missing value, so reading it through the pointer
  // operator remains valid.
  TUtalasEditor::SetKiegyOsszeg(eur, std::nullopt);
  EXPECT_EQ(*eur.KIEGY_OSSZEG, Currency());
}

// A rule made from row 0 is applied to every row whose INFO contains its text, here without regard
// to case: "díj" also reaches "KÁRTYA DÍJ". "Jóváírás" does not contain it and that row keeps its
// kind.
TEST(UtalasEditor, RecurringRuleAndBankAccount)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  e.Rows = {Line(1, "-10"), Line(2, "-20"), Line(3, "30")};
  e.Rows[0].INFO = QStringLiteral("Számlavezetési díj");
  e.Rows[1].INFO = QStringLiteral("KÁRTYA DÍJ");
  e.Rows[2].INFO = QStringLiteral("Jóváírás");
  for (TUtalasRow &r : e.Rows) {
    // Filled so that the clearing done by the rule can be seen.
    r.KOTESSZAM = QStringLiteral("X");
    r.PARTNER_ID = 900;
  }
  e.ApplyKnownItemScheme(0, QStringLiteral("díj"), QStringLiteral("5391"));
  for (int i : {0, 1}) {
    EXPECT_EQ(e.Rows[size_t(i)].TIPUS, 3);
    EXPECT_EQ(e.Rows[size_t(i)].T_FKVSZ, QStringLiteral("5391"));
    // These rows had no accounts before, so the rule has written the bank's side as well as the
    // counter side.
    EXPECT_EQ(e.Rows[size_t(i)].K_FKVSZ, QStringLiteral("384"));
    EXPECT_FALSE(e.Rows[size_t(i)].PARTNER_ID);
    EXPECT_TRUE(e.Rows[size_t(i)].KOTESSZAM.isEmpty());
  }
  EXPECT_EQ(e.Rows[2].TIPUS, 1);
  e.BankFkvsz = QStringLiteral("3841");
  // The rows hold their own copies of the bank account, so a changed BankFkvsz has to be applied
  // to them. The sign picks the column: K for -10, T for 30.
  e.ApplyBankFkvsz();
  EXPECT_EQ(e.Rows[0].K_FKVSZ, QStringLiteral("3841"));
  EXPECT_EQ(e.Rows[2].T_FKVSZ, QStringLiteral("3841"));
}

TEST(UtalasEditor, PostableCount)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  e.Rows = {PartnerRow(1, 1, "10", "A"), PartnerRow(2, 1, "10", "A")};
  // One day past the year. This row drops out of the count, leaving one line in the year and one
  // postable, hence no message.
  e.Rows[1].ERTEKNAP = QDate(2027, 1, 1);
  EXPECT_EQ(e.PostableMessage(), QString()) << "a line after the year is ignored";
  e.Rows[0].ERTEKNAP = QDate(2027, 1, 2);
  EXPECT_EQ(e.PostableMessage(), QStringLiteral("Nincs könyvelhető tétel az üzleti év időszakán belül"));
  e.Rows = {PartnerRow(1, 1, "10", "A"), PartnerRow(2, 1, "10", "A"), PartnerRow(3, 1, "10", "A")};
  e.Rows[1].PARTNER_ID.reset();
  e.Rows[2].K_FKVSZ.clear();
  // Three lines fall in the year; one lacks its partner and one its credit account, which gives
  // the 3 and 2 of the text.
  EXPECT_EQ(e.PostableMessage(),
            QStringLiteral("A könyvelést nem lehet elkezdeni, mert 3 darab könyvelésből 2 darab könyvelés hiányos vagy rossz "
                           "kitöltésű!"));
}

// A line the bank has not booked is shown but counts neither as postable nor as missing;
// a statement of an account that is not the journal's is refused before any count.
TEST(UtalasEditor, PendingLinesAndTheStatementsAccount)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  e.Rows = {PartnerRow(1, 1, "10", "A"), PartnerRow(2, 1, "10", "A")};
  e.Rows[1].NEM_KONYVELT = true;
  // The missing partner would make this row defective if pending lines were counted.
  e.Rows[1].PARTNER_ID.reset();
  int inYear = 0, postable = 0;
  EXPECT_TRUE(e.CountPostableRows(inYear, postable));
  EXPECT_EQ(inYear, 1);
  EXPECT_TRUE(e.Status(e.Rows[1]) & usNemKonyvelt);
  e.Rows[0].NEM_KONYVELT = true;
  EXPECT_EQ(e.PostableMessage(), QStringLiteral("Nincs könyvelhető tétel az üzleti év időszakán belül"));
  // With a postable row back in place, the messages that follow can come from the account check
  // alone.
  e.Rows[0].NEM_KONYVELT = false;

  TBankStatementInfo k;
  // Without the spaces and the leading HU60 this is the same 24-digit number that the journal
  // forms below lead to.
  k.Szamlaszam = QStringLiteral("HU60 1177 3016 1111 1111 0000 0000");
  e.Kivonatok = {k};
  // The same account in its other written forms is the journal's.
  for (const char *journal : {"11773016-11111111", "11773016-11111111-00000000", "HU60117730161111111100000000"}) {
    e.NaploSzamlak = {QString::fromLatin1(journal)};
    EXPECT_EQ(e.SzamlaHiba(), QString()) << journal;
    EXPECT_EQ(e.PostableMessage(), QString()) << journal;
  }
  // The message quotes the statement's account as it was written and lists the journal's accounts
  // separated by commas.
  e.NaploSzamlak = {QStringLiteral("11773016-99999999"), QStringLiteral("10400000-00000001")};
  const QString mismatch = QStringLiteral("A kivonat bankszámlája (HU60 1177 3016 1111 1111 0000 0000) nem a bank napló "
                                          "bankszámlája (11773016-99999999, 10400000-00000001)! A kivonat nem könyvelhető "
                                          "ebbe a naplóba.");
  EXPECT_EQ(e.SzamlaHiba(), mismatch);
  EXPECT_EQ(e.PostableMessage(), mismatch);
  // A journal without any account is refused too, with a text of its own.
  e.NaploSzamlak.clear();
  EXPECT_TRUE(e.SzamlaHiba().contains(QStringLiteral("nincs ilyen pénznemű bankszámla rögzítve")));
  // A statement that names no account of its own is not compared.
  e.Kivonatok = {TBankStatementInfo{}};
  EXPECT_EQ(e.SzamlaHiba(), QString());

  // The opening balance beside the ledger's.
  k.Nyito = M("1000");
  e.Kivonatok = {k};
  e.FokonyviEgyenleg = M("1000");
  EXPECT_EQ(e.EgyenlegFigyelmeztetes(), QString());
  // The differing balances appear in Hungarian format: a no-break space between thousands and a
  // comma before two decimals.
  e.FokonyviEgyenleg = M("-250.5");
  EXPECT_EQ(e.EgyenlegFigyelmeztetes(), QStringLiteral("FIGYELEM! A kivonat nyitó egyenlege (1\u00A0000,00) eltér a "
                                                       "bankszámla főkönyvi egyenlegétől (-250,50)!"));
}

// The invoice number a narrative names: it must stand on its own, the longest wins, and a
// number two partners share is left to the user.
TEST(UtalasEditor, InvoiceNumberInTheNarrative)
{
  TFakeEnv env;
  TUtalasEditor e = MakeEditor(env);
  std::vector<std::pair<int, QString>> found;
  // Ignores its arguments and returns whatever found holds at the time of the call. It captures by
  // reference, so each case just refills found.
  e.KozlemenySzamlak = [&](const QString &, std::optional<int>, int) { return found; };
  struct Case
  {
    const char *Name, *Kozlemeny;
    std::vector<std::pair<int, QString>> Found;
    int Partner; // 0: none
    const char *Szamla;
  } cases[] = {
      {"the number alone", "SZ-00001/2026 számla kiegyenlítése", {{900, "SZ-00001/2026"}}, 900, "SZ-00001/2026"},
      {"part of a longer number", "SZ-00001/20261 utalás", {{900, "SZ-00001/2026"}}, 0, ""},
      {"the longest first", "Fizetés SZ-10/2026", {{901, "SZ-10/2026"}, {900, "10/2026"}}, 901, "SZ-10/2026"},
      {"lower case", "sz-7 rendezése", {{900, "SZ-7"}}, 900, "SZ-7"},
      {"two partners, one number", "A-15", {{900, "A-15"}, {901, "A-15"}}, 0, ""},
      {"nothing open", "Befizetés", {}, 0, ""},
  };
  for (const Case &c : cases) {
    found = c.Found;
    // In "SZ-00001/20261" the candidate is followed by another digit and is rejected. "SZ-10/2026"
    // also contains "10/2026", and the longer one decides for partner 901. With "A-15" two
    // partners remain, so there is no hit.
    const auto hit = e.KozlemenySzamla(QString::fromUtf8(c.Kozlemeny), std::nullopt, 1);
    EXPECT_EQ(hit.has_value(), c.Partner != 0) << c.Name;
    if (hit) {
      EXPECT_EQ(hit->first, c.Partner) << c.Name;
      EXPECT_EQ(hit->second, QString::fromUtf8(c.Szamla)) << c.Name;
    }
  }
  // Read into rows: an unknown payer gets the invoice's partner, a fee line asks nothing.
  found = {{901, "SZ-7"}};
  TBankItemList list;
  auto pay = std::make_unique<TBankItem>();
  pay->SetTetelTipus(1);
  pay->SetOsszeg(M("500"));
  pay->SetPartnerNev(QStringLiteral("Ismeretlen"));
  pay->SetPartnerBankszamla(QStringLiteral("10400000-00000001"));
  pay->SetKozlemeny(QStringLiteral("SZ-7"));
  list.Add(std::move(pay));
  auto fee = std::make_unique<TBankItem>();
  fee->SetTetelTipus(2);
  fee->SetOsszeg(M("-20"));
  // The narrative does contain the invoice number, but the line has neither a name nor an account.
  // It becomes kind 3 and is not matched to the invoice.
  fee->SetKozlemeny(QStringLiteral("SZ-7 díja"));
  list.Add(std::move(fee));
  // No partner is found in the usual way, so the 901 below can come from the invoice alone.
  e.FindPartner = [](const QString &, const QString &, const QString &, const QString &, TPartnerID &) { return false; };
  e.FillUtalasFromBankItems(list);
  ASSERT_EQ(e.Rows.size(), 2u);
  EXPECT_EQ(e.Rows[0].PARTNER_ID, 901);
  EXPECT_EQ(e.Rows[0].KOTESSZAM, QStringLiteral("SZ-7"));
  EXPECT_EQ(e.Rows[1].TIPUS, 3) << "no counterparty";
  EXPECT_FALSE(e.Rows[1].PARTNER_ID);
  EXPECT_TRUE(e.Rows[1].KOTESSZAM.isEmpty());
}

// The settlement shown in the grid follows the same rule: the invoice's own currency needs
// no rate; another one takes the statement's or the day's rate, and without one the row
// shows no settlement and cannot be posted ("Nincs rögzítve árfolyam").
TEST(UtalasEditor, SettlementWithoutStatementRate)
{
  struct Case
  {
    const char *Name;
    const char *Devizanem;
    int Invoice;
    bool EurRate;
    const char *Expected; // nullptr: refused
  } cases[] = {
      {"EUR line, EUR invoice", "EUR", 2, true, "1000"},
      {"EUR line, HUF invoice, day's rate", "EUR", 1, true, "400000"},
      {"EUR line, HUF invoice, no rate", "EUR", 1, false, nullptr},
      {"HUF line, EUR invoice, no rate", "HUF", 2, false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new environment for each case, so a rate set in one is not still there in the next.
    TFakeEnv env;
    if (c.EurRate)
      env.Rates[2] = 400;
    TUtalasEditor e = MakeEditor(env);
    TUtalasRow row = Line(1, "1000");
    row.BANK_DEVIZANEM = QString::fromLatin1(c.Devizanem);
    row.PARTNER_ID = 900;
    // With both accounts, the partner and the value date given, a missing rate is the one thing
    // that can keep this row from being posted.
    row.T_FKVSZ = QStringLiteral("384");
    row.K_FKVSZ = QStringLiteral("311");
    e.PickKotesszam(row, QStringLiteral("I-1"), 900, c.Invoice);
    // The settlement currency changes to the invoice's even when no rate exists to work out the
    // amount.
    EXPECT_EQ(row.KIEGY_DEVIZANEM, env.Devizanem(c.Invoice));
    if (c.Expected) {
      // BANK_ARFOLYAM is not set, so the day's rate applies: 1000 × 400 = 400000. With equal
      // currencies the 1000 is taken over unchanged.
      EXPECT_EQ(*row.KIEGY_OSSZEG, M(c.Expected));
      EXPECT_FALSE(e.Status(row) & usNincsArfolyam);
    } else {
      // The amount is absent here, not zero, so code reading KIEGY_OSSZEG has to test it first.
      EXPECT_FALSE(row.KIEGY_OSSZEG);
      EXPECT_TRUE(e.Status(row) & usNincsArfolyam);
      EXPECT_FALSE(e.Status(row) & usKonyvelheto);
      EXPECT_TRUE(UtalasStatusText(e.Status(row)).contains(QStringLiteral("Nincs rögzítve árfolyam")));
    }
  }
}
