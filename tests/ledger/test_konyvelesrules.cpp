/*
 * Checks which fields, buttons and requirements an entry allows in a given state. Each test fills
 * a plain TKonyvelesState, builds TKonyvelesRules from it and asks for yes or no answers, so
 * neither a window nor a database is involved. Most tests start from the same customer charge and
 * change only the fields under test, then build the rules object anew after a change.
 */
#include "ledger/konyvelesrules.h"

#include <gtest/gtest.h>

namespace {

using zef::Variant;

// A customer charge: nature 1 and VAT type 1, with everything else at its default, so it has no
// lines and is neither deleted nor locked unless a test says so.
TKonyvelesState charge(int ATipus)
{
  TKonyvelesState s;
  s.NaploTipus = ATipus;
  s.FszJelleg = Variant(int16_t(1));
  s.AfaTipus = Variant(int16_t(1));
  return s;
}

// The rules that depend on the journal type, for a customer charge without lines.
TEST(KonyvelesRules, JournalTypeByField)
{
  // One row per journal type with the expected answers. The VAT column also stands for the date
  // fields checked in the loop, which open and close together with the VAT type.
  struct TRow
  {
    int Tipus;
    bool AfaTipus, Fsz, Partner, Penznem, RequiredEft, Kiegyenlit;
  };
  const TRow rows[] = {
      // type   VAT    nature partner currency EFT    settle-button
      {-1, true, true, true, true, false, false}, {0, true, true, true, true, false, true},
      {1, true, false, true, true, true, false},  {2, true, false, true, true, true, false},
      {3, false, false, false, true, false, false}, {4, false, false, false, false, false, false},
      {5, true, true, true, true, false, true},   {6, true, true, true, true, false, true}};
  for (const TRow &r : rows) {
    const TKonyvelesRules k(charge(r.Tipus));
    EXPECT_EQ(k.EnableAFATipusChange(), r.AfaTipus) << r.Tipus;
    EXPECT_EQ(k.EnableAFADateChange(), r.AfaTipus) << r.Tipus;
    EXPECT_EQ(k.EnableEFTDateChange(), r.AfaTipus) << r.Tipus;
    EXPECT_EQ(k.EnableSZVTTeljido1Change(), r.AfaTipus) << r.Tipus;
    EXPECT_EQ(k.EnableSZVTTeljido2Change(), r.AfaTipus) << r.Tipus;
    EXPECT_EQ(k.EnableFSZJellegChange(), r.Fsz) << r.Tipus;
    EXPECT_EQ(k.EnablePartnerChange(), r.Partner) << r.Tipus;
    EXPECT_EQ(k.EnablePenznemChange(), r.Penznem) << r.Tipus;
    EXPECT_EQ(k.RequiredEFTDate(), r.RequiredEft) << r.Tipus;
    EXPECT_EQ(k.VisibleKiegyenlitButton(), r.Kiegyenlit) << r.Tipus;
    // Only journal types 3 and 4 fall outside this rule, the same two that close the VAT type and
    // the partner.
    EXPECT_EQ(k.Is65MKonyveles(), r.Tipus != 3 && r.Tipus != 4) << r.Tipus;
    EXPECT_TRUE(k.RequiredFIZHat());
    EXPECT_TRUE(k.RequiredSzamlaszam());
  }
}

TEST(KonyvelesRules, DialogRulesFollowDeletedAndLocked)
{
  // The two low bits of the counter run through all combinations: bit 0 is deleted, bit 1 is
  // locked. Either one is enough to switch everything off, so only variant 0 expects true.
  for (int variant = 0; variant < 4; ++variant) {
    TKonyvelesState s = charge(0);
    // Needed for variant 0, since editing a group is refused to an entry without lines, as the end
    // of this test shows.
    s.HasLines = true;
    s.Deleted = variant & 1;
    s.Locked = variant & 2;
    const TKonyvelesRules k(s);
    const bool dialog = variant == 0;
    for (bool v : {k.EnableDialog(), k.EnableButtonOk(), k.EnableButtonOkAnd(), k.EnableButtonOkAndNew(),
                   k.EnableButtonOkAndCopy(), k.EnableAddItem(), k.EnableNewGazdEsem(), k.EnableNewKeziGazdEsem(),
                   k.EnableEditGroup(), k.EnableRecalc(), k.EnableRemoveItem(), k.EnableStorno(), k.EnableStornoAll(),
                   k.EnableDevEgyenleg()})
      EXPECT_EQ(v, dialog) << variant;
  }
  TKonyvelesState s = charge(0);
  EXPECT_TRUE(TKonyvelesRules(s).EnableDialog());
  EXPECT_FALSE(TKonyvelesRules(s).EnableEditGroup()); // without lines
}

TEST(KonyvelesRules, SerialLinesAndCurrencies)
{
  struct TRow { bool Elo, Serial, Lines, UzletiEv, Naplo; };
  // A serial number or lines fix both the business year and the journal. A pre-recorded entry with
  // lines is the exception for the journal only: it may still move to another one, but not to
  // another year.
  const TRow rows[] = {{false, false, false, true, true}, {false, true, false, false, false},
                       {false, false, true, false, false}, {true, false, true, false, true}};
  for (const TRow &r : rows) {
    TKonyvelesState s = charge(0);
    s.Elorogzites = r.Elo;
    s.HasSerial = r.Serial;
    s.HasLines = r.Lines;
    const TKonyvelesRules k(s);
    EXPECT_EQ(k.EnableUzletiEvChange(), r.UzletiEv);
    EXPECT_EQ(k.EnableNaploChange(), r.Naplo);
  }
  // bank journal with a currency of its own, or with lines: the currency is fixed
  TKonyvelesState bank = charge(5);
  bank.NaploPenznemID = Variant(2);
  EXPECT_FALSE(TKonyvelesRules(bank).EnablePenznemChange());
  // A currency key of 0 counts as none, so the journal does not fix the currency.
  bank.NaploPenznemID = Variant(0);
  EXPECT_TRUE(TKonyvelesRules(bank).EnablePenznemChange());
  bank.HasLines = true;
  EXPECT_FALSE(TKonyvelesRules(bank).EnablePenznemChange());
  TKonyvelesState g = charge(0);
  g.HasLines = true;
  // In a general journal lines do not fix the currency of the group, but they do fix it for the
  // economic event.
  EXPECT_TRUE(TKonyvelesRules(g).EnablePenznemChange());
  EXPECT_FALSE(TKonyvelesRules(g).EnablePenznemChangeGazdEsem());

  // a settlement in a HUF entry with a EUR settlement currency
  TKonyvelesState k = charge(5);
  // VAT type 20 is what makes the entry a settlement instead of a charge, and with that the
  // payment method is closed.
  k.AfaTipus = Variant(int16_t(20));
  k.KiegyPenznemID = Variant(2);
  TKonyvelesRules r(k);
  EXPECT_TRUE(r.IsKiegyenlites());
  EXPECT_FALSE(r.IsEloiras());
  EXPECT_FALSE(r.EnableFizetesimodChange());
  EXPECT_TRUE(r.VisibleArfolyamKiegy());
  EXPECT_TRUE(r.VisibleCategoryKiegy());
  // Without a settlement currency there is nothing to convert, so both the rate and its whole
  // category disappear.
  k.KiegyPenznemID = Variant::Null();
  EXPECT_FALSE(TKonyvelesRules(k).VisibleArfolyamKiegy());
  EXPECT_FALSE(TKonyvelesRules(k).VisibleCategoryKiegy());
  // a EUR entry in a HUF year
  TKonyvelesState e = charge(0);
  // The entry currency now differs from HUF while the book currency does not, so only the entry
  // rate is shown; the book category appears because the two currencies differ.
  e.KonyvelPenznemID = 2;
  EXPECT_TRUE(TKonyvelesRules(e).VisibleArfolyamKonyvel());
  EXPECT_FALSE(TKonyvelesRules(e).VisibleArfolyamBase());
  EXPECT_TRUE(TKonyvelesRules(e).VisibleCategoryBase());
  EXPECT_TRUE(TKonyvelesRules(e).IsElteroDevizaBase());
}

TEST(KonyvelesRules, CashChargeAndNatureRules)
{
  // A cash charge needs several things at once: a cash payment method, a journal of type 1 here
  // rather than 0, and an entry that is not pre-recorded. The steps below break one condition at a
  // time and restore it before the next, so each refusal has a single cause.
  TKonyvelesState s = charge(1);
  s.FizmodID = Variant(1);
  s.FizmodKeszpenzes = true;
  EXPECT_TRUE(TKonyvelesRules(s).IsKPEloiras());
  s.Elorogzites = true; // pre-recorded entries settle nothing
  EXPECT_FALSE(TKonyvelesRules(s).IsKPEloiras());
  s.Elorogzites = false;
  s.NaploTipus = 0;
  EXPECT_FALSE(TKonyvelesRules(s).IsKPEloiras());
  s.NaploTipus = 1;
  s.FizmodKeszpenzes = false;
  EXPECT_FALSE(TKonyvelesRules(s).IsKPEloiras());
  TKonyvelesState n = charge(0);
  n.FszJelleg = Variant(int16_t(3));
  EXPECT_FALSE(TKonyvelesRules(n).EnableKotesszamChange());
  EXPECT_FALSE(TKonyvelesRules(n).EnablePartnerChange());
  EXPECT_FALSE(TKonyvelesRules(n).IsEloiras());
  // An unset nature is not treated like nature 3: the partner may still be chosen, though the
  // settled invoice number stays closed in both cases.
  n.FszJelleg = Variant::Null();
  EXPECT_FALSE(TKonyvelesRules(n).EnableKotesszamChange());
  EXPECT_TRUE(TKonyvelesRules(n).EnablePartnerChange());
  TKonyvelesState cash = charge(6);
  EXPECT_TRUE(TKonyvelesRules(cash).IsOnlyKP());
}

} // namespace

// The settlement currency is asked for only of a settlement that names the settled invoice.
TEST(KonyvelesRules, TheSettlementCurrencyIsRequiredOfANamedSettlement)
{
  struct TRow
  {
    int Fsz, Afa;
    bool Kotesszam, Required;
  };
  // Each refused row breaks a single condition: no invoice named, nature 3 instead of customer or
  // supplier, or a VAT type other than 20.
  const TRow rows[] = {{1, 20, true, true},  {2, 20, true, true}, {1, 20, false, false},
                       {3, 20, true, false}, {1, 1, true, false}, {2, 4, true, false}};
  for (const TRow &r : rows) {
    TKonyvelesState s = charge(0);
    s.FszJelleg = Variant(int16_t(r.Fsz));
    s.AfaTipus = Variant(int16_t(r.Afa));
    s.HasKotesszam = r.Kotesszam;
    EXPECT_EQ(TKonyvelesRules(s).RequiredKiegyPenznem(), r.Required) << r.Fsz << "/" << r.Afa << "/" << r.Kotesszam;
  }
}
