/*
 * Pins down the entry checker: how its error list prints, which message each accounting rule
 * gives, and how a batch of entries is filtered. The report test needs no database and compares
 * the whole text. The other tests write entries through the fixture, run the check on their ids
 * and compare the complete message list, so an extra message fails as surely as an absent one.
 * Journals come from Naplo[], indexed by journal type, and the last test runs one controller
 * several times to show what a run resets.
 */
#include "ledgertestdb.h"

#include "ledger/konyvelescheck.h"
#include "zef/common/sysutils.h"

#include <QDateTime>

namespace {

using namespace ledgertest;

TEST(KonyvelesCheckReport, LayoutAsTheUserSeesIt)
{
  TCheckKonyvelesError list;
  const zef::TDateTime when = zef::TDateTime::FromQDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
  // The clock is replaced before the first error is added, because the list takes its date from
  // Now; with the real clock the expected text could not be fixed.
  list.Now = [when] { return when; };
  TKonyvelesError &a = list.NewError(QStringLiteral("VEVŐ"), QStringLiteral("SZ-1"));
  a.Add(QStringLiteral("A bizonylatszámot kötelező megadni!"));
  a.Add(QStringLiteral("Második"));
  list.NewError(QStringLiteral("BANK"), QStringLiteral("Nem kitöltött"));
  // AddError names no entry, so the message goes to the object created last: it prints as error 1
  // of object 2, not as error 3 of object 1.
  list.AddError(QStringLiteral("Harmadik"));
  const QString rule(80, u'-');
  // The header counts entries and messages separately, here 2 and 3. In the message lines the
  // entry number is padded to six characters and the message number to five, and message numbers
  // restart at 1 for each entry. Lines end in CR LF.
  const QString want = QStringLiteral("Dátum: ") + zef::DateTimeToStr(when) + QStringLiteral("\r\n") +
                       QStringLiteral("Hibás könyvelések száma: 2\r\nHibák száma összesen: 3\r\n") + rule +
                       QStringLiteral("\r\nHiba száma: 1\r\nNapló: VEVŐ\r\nBizonylatszám: SZ-1\r\nHibalista:\r\n"
                                      "     1 /    1) A bizonylatszámot kötelező megadni!\r\n"
                                      "     1 /    2) Második\r\n") +
                       rule +
                       QStringLiteral("\r\nHiba száma: 2\r\nNapló: BANK\r\nBizonylatszám: Nem kitöltött\r\nHibalista:\r\n"
                                      "     2 /    1) Harmadik\r\n");
  EXPECT_EQ(list.ToString(), want);
  EXPECT_TRUE(zef::DateTimeToStr(when).startsWith(QStringLiteral("2026.03.05.")));

  // With no error added the date stays a default TDateTime, and the report still prints its header
  // and one rule line.
  TCheckKonyvelesError empty;
  EXPECT_EQ(empty.ToString(), QStringLiteral("Dátum: ") + zef::DateTimeToStr(zef::TDateTime()) +
                                  QStringLiteral("\r\nHibás könyvelések száma: 0\r\nHibák száma összesen: 0\r\n") + rule +
                                  QStringLiteral("\r\n"));
  // The copy gets no clock of its own, so its equal text and date show that AddFromKonyvelesError
  // carries over the source's date along with its errors.
  TCheckKonyvelesError copy;
  copy.AddFromKonyvelesError(list);
  EXPECT_EQ(copy.ToString(), list.ToString());
  EXPECT_EQ(copy.ErrorDate(), when);
}

class KonyvelesCheckTest : public LedgerDbTest
{
protected:
  // The messages of a failing entry, or {} when it passes.
  QStringList Messages(int AID)
  {
    TCheckKonyvelesError errors;
    TKonyvelesCheckController c(FirmID, nullptr, Controller.get());
    // The reverse-charge row of the table below books on this same account number, so change the
    // two together.
    c.SetUtkozoFKVSZ(QStringLiteral("4791"));
    TKonyvelesCheck check;
    const bool ok = check.Check(c, AID);
    if (ok)
      return {};
    // Guards the front() below: a check that fails without recording exactly one object shows up
    // as a readable mismatch instead of reading an empty list.
    if (c.Errors().ErrorObjectCount() != 1)
      return {QStringLiteral("<no error object>")};
    return c.Errors().Errors().front()->Errors();
  }
};

TEST_F(KonyvelesCheckTest, EachRuleOnItsFixtureEntry)
{
  using V = zef::Variant;
  const auto grp = [](int AF, V AAfa, V APartner, V ASzamla, std::vector<std::vector<TSor>> AE) {
    TCsoport g;
    g.FszJelleg = AF;
    g.Afatipus = AAfa;
    g.Partner = APartner;
    g.Szamlaszam = ASzamla;
    g.Esemenyek = std::move(AE);
    return g;
  };
  const V p(PartnerID), none = V::Null(), normal(int16_t(1)), kiegy(int16_t(20));
  const V sz = S("SZ-9");
  // Tipus picks the journal, Biz is the document number and Want holds the full message list in
  // the order the checker reports it. An empty Want means that the entry must pass.
  struct TCase
  {
    const char *Name;
    int Tipus;
    V Biz;
    std::vector<TCsoport> Groups;
    QStringList Want;
  };
  // Amounts are chosen so that the intended rule speaks. In the debit and credit row 10 and -10
  // sum to zero, so only the empty credit side is reported. In the unbalanced row debit is 10.005
  // + 3 and credit 3 + 10; the difference 0.005 rounds to 0,01 and is reported, while 10.004
  // against 10 leaves 0.004, rounds to nothing and passes. The closing journal accepts even
  // accounts 999 and 3 and a null document number.
  const std::vector<TCase> cases = {
      {"balanced customer invoice passes", 1, S("B1"), Invoice(), {}},
      {"document number required", 0, none, General(), {QStringLiteral("A bizonylatszámot kötelező megadni!")}},
      {"invoice number of a charge", 1, S("B1"), {grp(1, normal, p, none, {{TSor{"311", "911", "100"}}})},
       {QStringLiteral("A folyószámlás előírásoknál a belső számlaszámot kötelező megadni!")}},
      {"unknown and main accounts", 0, S("B1"), {grp(3, none, none, none, {{TSor{"3", "999", "10"}}})},
       {QStringLiteral("Nem könyvelhető főkönyvi szám! (3)"), QStringLiteral("Nem létező főkönyvi szám! (999)")}},
      {"partner of an open item", 0, S("B1"), {grp(1, normal, none, sz, {{TSor{"311", "911", "10"}}})},
       {QStringLiteral("A partner megadása kötelező a folyószámlás könyveléseknél!")}},
      {"debit and credit in each group", 0, S("B1"), {grp(3, none, none, none, {{TSor{"5", nullptr, "10"}, TSor{"384", nullptr, "-10"}}})},
       {QStringLiteral("Tartozik és követel oldalon legalább egy-egy főkönyvi számnak állnia kell!")}},
      {"customer journal needs a customer account", 1, S("B1"), General(),
       {QStringLiteral("Vevő típusú naplóban legalább egy vevő típusú főkönyvi számnak lennie kell, illetve nem "
                       "tartalmazhat szállító típusú főkönyvi számot!")}},
      {"supplier journal, customer nature", 2, S("B1"), {grp(1, normal, p, sz, {{TSor{"161", "454", "10"}}})},
       {QStringLiteral("Szállító típusú napló könyvelésekor a folyószáma jellege nem lehet vevő/")}},
      {"bank journal needs a bank account", 5, S("B1"), {grp(3, none, none, none, {{TSor{"5", "381", "10"}}})},
       {QStringLiteral("Bank naplóban legalább egy bank típusú főkönyvi számnak lennie kell, illetve nem tartalmazhat "
                       "pénztár típusú főkönyvi számot!")}},
      {"cash journal refuses a bank account", 6, S("B1"), {grp(3, none, none, none, {{TSor{"381", "384", "10"}}})},
       {QStringLiteral("Pénztár naplóban legalább egy pénztár típusú főkönyvi számnak lennie kell, illetve nem "
                       "tartalmazhat bank típusú főkönyvi számot!")}},
      {"VAT account needs a VAT type", 0, S("B1"), {grp(3, none, none, none, {{TSor{"5", "467", "10"}}})},
       {QStringLiteral("Az ÁFA típusú főkönyvi szám esetén állítsa be a könyvelés ÁFA típusát!")}},
      {"a VAT rate needs a VAT account", 0, S("B1"), {grp(3, normal, none, none, {{TSor{"5", "384", "10", nullptr, 9}}})},
       {QStringLiteral("ÁFA kulcs megadása esetén a gazdasági esemény csoportnak tartalmaznia kell egy ÁFA típusú "
                       "főkönyvi számot!")}},
      // The keys of no VAT charged (0, 5 NI, 6 AAM, 14 net and VAT together, -19 out of scope)
      // need no VAT account; any other one does.
      {"keys without VAT need no VAT account", 0, S("B1"),
       {grp(3, normal, none, none, {{TSor{"5", "384", "10", nullptr, 5}}}),
        grp(3, normal, none, none, {{TSor{"5", "384", "10", nullptr, 6}}}),
        grp(3, normal, none, none, {{TSor{"5", "384", "10", nullptr, 14}}}),
        grp(3, normal, none, none, {{TSor{"5", "384", "10", nullptr, -19}}})},
       {}},
      {"the exempt key TAM needs a VAT account", 0, S("B1"),
       {grp(3, normal, none, none, {{TSor{"5", "384", "10", nullptr, 7}}})},
       {QStringLiteral("ÁFA kulcs megadása esetén a gazdasági esemény csoportnak tartalmaznia kell egy ÁFA típusú "
                       "főkönyvi számot!")}},
      {"one VAT rate per group", 0, S("B1"),
       {grp(3, normal, none, none, {{TSor{"5", "467", "10", nullptr, 9}, TSor{"467", "5", "10", nullptr, 7}}})},
       {QStringLiteral("Gazdasági esemény csoporton belül csak egy ÁFA kulcs szerepelhet!")}},
      {"reverse-charge lines need their own breakdown", 0, S("B1"),
       {grp(3, normal, none, none, {{TSor{"4791", "466", "10"}}})},
       {QStringLiteral("Gazdasági esemény csoporton belül a fordított áfás főkönyvi számok áfabontásainak különböznie "
                       "kell!")}},
      {"unbalanced entry, rounded to the fillér", 0, S("B1"),
       {grp(3, none, none, none, {{TSor{"5", nullptr, "10.005"}, TSor{"5", "384", "3"}, TSor{nullptr, "384", "10"}}})},
       {QStringLiteral("A tartozik és a követel oldal egyenlege nem egyezik meg!"), QStringLiteral("HUF T: 0,01")}},
      {"a sum below half a fillér is balanced", 0, S("B1"),
       {grp(3, none, none, none, {{TSor{"5", nullptr, "10.004"}, TSor{nullptr, "384", "10"}}})}, {}},
      {"closing journal: only the balance", 4, none, {grp(3, none, none, none, {{TSor{"999", "3", "10"}}})}, {}},
      {"opening journal: accounts and balance", 3, none,
       {grp(3, none, none, none, {{TSor{"999", nullptr, "10"}, TSor{nullptr, "5", "10"}}})},
       {QStringLiteral("Nem létező főkönyvi szám! (999)")}},
  };
  for (const TCase &c : cases) {
    const int id = AddEntry(Naplo[c.Tipus], true, c.Biz, c.Groups);
    QStringList want = c.Want;
    // Drops empty strings, so that a row without messages compares equal to the empty list
    // Messages returns for a passing entry.
    want.removeAll(QString());
    EXPECT_EQ(Messages(id), want) << c.Name;
  }
}

TEST_F(KonyvelesCheckTest, OriginalNumberAndForeignCurrencyRules)
{
  // the same partner and invoice number already booked in another currency
  TCsoport eur = Invoice("SZ-5").front();
  // Only the currency differs from the HUF entry below; partner and invoice number are the same,
  // which is what the rule looks for.
  eur.Penznem = 2;
  AddEntry(Naplo[1], false, S("B0"), {eur});
  const int huf = AddEntry(Naplo[1], true, S("B1"), Invoice("SZ-5"));
  EXPECT_EQ(Messages(huf), QStringList{QStringLiteral("\"Vevő Kft.\" partner \"SZ-5\" számlaszámú HUF devizanemű bizonylata "
                                                      "nem rögzíthető, mert már rögzítve van eltérő devizával EUR is!")});
  TCsoport g = Invoice("SZ-6").front();
  // The blank and the tab around the number must not hide the match: the comparison ignores them
  // and the message shows the trimmed form.
  g.Eredeti = S(" SZ-6\t");
  EXPECT_EQ(Messages(AddEntry(Naplo[1], true, S("B2"), {g})),
            QStringList{QStringLiteral("A belső és eredeti számlaszám nem lehet azonos! [SZ-6]")});
  // a bank settlement of a charge in another currency
  TCsoport k;
  k.FszJelleg = 1;
  k.Afatipus = zef::Variant(int16_t(20));
  k.Partner = zef::Variant(PartnerID);
  // SZ-5 is the number booked above with currency 2, and the group leaves Kiegy unset, so the
  // check asks for the settlement currency.
  k.Kotesszam = S("SZ-5");
  k.Esemenyek = {{TSor{"384", "311", "127"}}};
  EXPECT_EQ(Messages(AddEntry(Naplo[5], true, S("B3"), {k})),
            QStringList{QStringLiteral("Kiegyenlítés esetén a kiegyenlítés pénznemét meg kell adni!")});
  // a journal whose own account the entry leaves out
  const int own = AddNaplo(QStringLiteral("SAJÁT"), 0, QStringLiteral("384"));
  EXPECT_EQ(Messages(AddEntry(own, true, S("B4"), {Invoice().front()})),
            QStringList{QStringLiteral("A napló beállítások szerint a könyvelésnek tartalmaznia kell a 384 főkönyvi számot!")});
  // The same journal accepts General(), so the rule asks for account 384 somewhere in the entry
  // and does not refuse the journal as such.
  EXPECT_TRUE(Messages(AddEntry(own, true, S("B5"), General())).isEmpty());
}

TEST_F(KonyvelesCheckTest, BatchReturnsThePassedIdsOnceAndShowsProgressAboveTwenty)
{
  const int good = AddEntry(Naplo[0], true, S("B1"), General());
  const int bad = AddEntry(Naplo[0], true, zef::Variant::Null(), General());
  TKonyvelesCheckController c(FirmID, nullptr, Controller.get());
  QList<int> passed;
  // One id is repeated and one does not exist: the repeat is returned once, and the unknown id is
  // dropped without an error.
  c.Execute({good, bad, good, 424242}, passed);
  EXPECT_EQ(passed, QList<int>{good});
  EXPECT_EQ(c.Errors().ErrorObjectCount(), 1); // the missing entry adds no error object
  EXPECT_FALSE(c.ProgressShown());
  // All 21 ids are equal, so the progress threshold counts the list as given, before repeats are
  // removed.
  QList<int> many(21, good);
  c.Execute(many, passed);
  EXPECT_TRUE(c.ProgressShown());
  EXPECT_EQ(passed, QList<int>{good});
  // Twenty ids are the largest batch without progress. The flag also falls back to false here, so
  // it describes the latest run, and passed does not grow from run to run.
  many.removeLast();
  c.Execute(many, passed);
  EXPECT_FALSE(c.ProgressShown());
}

} // namespace
