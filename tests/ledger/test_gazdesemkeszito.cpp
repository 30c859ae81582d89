/*
 * Runs TGazdEsemKeszito against a test ledger and checks the rows it stores, compared as short
 * text. A case sets up a business event with Esemeny or fills in an amount by hand, makes an empty
 * item group with Csoport, calls the maker, then reads the result back with Lines. The maker,
 * Csoport and Rows share the transaction of Bl, so the rows are read where they were written, and
 * TearDown rolls back whatever is still open. Rates and yearly VAT accounts come from callbacks
 * that SetUp installs, which lets a test swap the rate or see which year was asked for.
 */
#include "common/firmconfig.h"
#include "ledgertestdb.h"

#include "ledger/gazdesemkeszito.h"
#include "zef/database/zefdataset.h"

namespace {

using namespace ledgertest;
using zef::Currency;
using zef::Variant;

// Fixture that holds the maker together with the entry module whose transaction it works in. The
// helpers below write templates and groups and turn stored lines into strings.
class GazdEsemKeszitoTest : public LedgerDbTest
{
protected:
  // Supplies the transaction that K is built on, so it is created before K and has to outlive it.
  std::unique_ptr<Tbl_KONYVELES> Bl;
  std::unique_ptr<TGazdEsemKeszito> K;
  // Config hands these out by reference: Ev for UzletievID, Masik for any other year. They are
  // members so that the references stay valid after the callback returns.
  TFeladasConfig Ev, Masik;
  // Every year the maker asks Config for, in call order, repeats included, so a test can check
  // both which year was used and how often.
  QList<int> AskedYears;

  void SetUp() override
  {
    LedgerDbTest::SetUp();
    // The select adds one account 3111 for each row of UZLETIEVEK. The account differs from the
    // 311 used in the templates, so a replaced customer account shows in the lines.
    Exec("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, MEGNEVEZES_HU) "
         "select gen_id(GEN_SZAMLATUKOR_ID, 1), CEG_ID, UZLETIEV_ID, '3111', 1, 1, 'Vevő 2' from UZLETIEVEK");
    Exec("update PARTNEREK set FKVSZ_VEVO = '3111' where PARTNER_ID = 900");
    Bl = Object(TKonyvelesClass::kcElorogzites);
    K = std::make_unique<TGazdEsemKeszito>(*Controller, *Bl->tr_KONYVELES());
    K->CegID = FirmID;
    // The entry's year has its own VAT accounts; any other year's would show in the lines.
    Ev.Afa->FkvszErtekesites = QStringLiteral("467");
    Ev.Afa->FkvszBeszerzes = QStringLiteral("466");
    Ev.Specialis->FkvszForditottAFA = QStringLiteral("4791");
    Masik.Afa->FkvszErtekesites = Masik.Afa->FkvszBeszerzes = Masik.Specialis->FkvszForditottAFA = QStringLiteral("999");
    // The written return type matters: without it the lambda would deduce a plain TFeladasConfig
    // and return a copy instead of Ev or Masik itself.
    K->Config = [this](int AEv) -> const TFeladasConfig & {
      AskedYears << AEv;
      return AEv == UzletievID ? Ev : Masik;
    };
    // Only currency 2 has a rate here, a flat 400 whatever the day. Any other currency gets
    // nullopt, meaning no rate.
    K->GetArfolyam = [](int APenznem, zef::TDateTime) -> std::optional<TRate> {
      if (APenznem == 2)
        return *TRate::Parse(u"400");
      return std::nullopt;
    };
  }
  void TearDown() override
  {
    // The transaction may never have been started or may already have ended, so it is rolled back
    // only when active. This happens while Bl, which supplies it, still exists.
    if (Controller->IsTransactionActive(Bl->tr_KONYVELES()))
      Controller->RollbackTransaction(Bl->tr_KONYVELES(), false);
    // K goes before Bl because it was built on Bl's transaction.
    K.reset();
    Bl.reset();
    LedgerDbTest::TearDown();
  }

  // A business event with lines (debit, credit, value, VAT rate id).
  int Esemeny(int AFsz, bool APercent, std::initializer_list<std::tuple<const char *, const char *, const char *, int>> ASorok,
              const Variant &APenznem = Variant::Null(), const Variant &AMunkaszam = Variant::Null())
  {
    // The id is drawn first because the lines below refer to the event by it and the caller gets
    // it back.
    const int id = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_GAZDASAGIESEMENY_ID")));
    // With APercent the line values are percentages of the amount passed to the maker; without it
    // they are amounts in APenznem. A null APenznem leaves the event without a currency.
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                       "NAPLOTIPUS_ID, UZLETIEV_ID, FSZJELLEG, PERCENTMODE, PENZNEM_ID) values (:ID, :C, "
                                       ":M, 0, :EV, :F, :P, :PN)"),
                        {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("EV"),
                         QStringLiteral("F"), QStringLiteral("P"), QStringLiteral("PN")},
                        {Variant(id), Variant(FirmID), Variant(QStringLiteral("Esemény %1").arg(id)), Variant(UzletievID),
                         Variant(int16_t(AFsz)), Variant(int16_t(APercent ? 1 : 0)), APenznem});
    // An empty account text is handed to S as a null pointer, and VAT rate id 0 is stored as null.
    // AMunkaszam goes onto all lines of the event alike.
    for (const auto &[t, k, e, a] : ASorok)
      Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYTETELEK (GAZDASAGIESEMENYTETEL_ID, "
                                         "GAZDASAGIESEMENY_ID, T_FKVSZ, K_FKVSZ, ERTEK, AFAKULCS_ID, GYKOD_MUNKASZAM_ID) "
                                         "values (gen_id(GEN_GAZDASAGIESEMENYTETEL_ID, 1), :G, :T, :K, :E, :A, :M)"),
                          {QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("E"),
                           QStringLiteral("A"), QStringLiteral("M")},
                          {Variant(id), S(*t ? t : nullptr), S(*k ? k : nullptr), Variant(C(e)),
                           a ? Variant(a) : Variant::Null(), AMunkaszam});
    return id;
  }
  // An item group without lines in a new entry of the journal, in the module's transaction.
  int Csoport(int ANaplo, TCsoport AG, int *AKonyveles = nullptr)
  {
    // AG is a copy, so the caller's group keeps its events. With the list empty, the lines found
    // later come from the maker and not from the set-up.
    AG.Esemenyek.clear();
    const int k = AddEntry(ANaplo, true, Variant::Null(), {AG}, Bl->tr_KONYVELES());
    if (AKonyveles)
      *AKonyveles = k;
    // The entry was given exactly one group, so the first row is the one wanted. The query has to
    // run in the module's transaction, where the entry was added.
    return Rows(QStringLiteral("select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1")
                    .arg(k))
        .first()
        .first()
        .AsInteger();
  }
  // Rows read in the module's transaction.
  QList<QList<Variant>> Rows(const QString &ASQL)
  {
    // Starts the transaction only when it is idle; an open one is reused, so the maker's
    // unfinished work stays visible.
    if (!Controller->IsTransactionActive(Bl->tr_KONYVELES()))
      Controller->StartTransaction(Bl->tr_KONYVELES());
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(ASQL, {}, {}, Bl->tr_KONYVELES());
    QList<QList<Variant>> out;
    // The values are copied into plain lists, so the result does not depend on the data set, which
    // ends with this call.
    for (ds->First(); !ds->Eof(); ds->Next()) {
      QList<Variant> r;
      for (int i = 0; i < ds->FieldCount(); ++i)
        r << ds->Fields(i).Value();
      out << r;
    }
    return out;
  }
  // The lines of an economic-event group as "debit/credit=entry|book|settlement".
  QStringList Lines(int AGe)
  {
    // Ordering by line id gives the order of creation, so expected lists can be compared by
    // position. A missing account prints as nothing and a missing settlement amount as a dash: a
    // debit of 60 on account 5 reads "5/=60|60|-".
    QStringList l;
    for (const auto &r :
         Rows(QStringLiteral("select coalesce(T_FKVSZ, '') as T, coalesce(K_FKVSZ, '') as K, OSSZEG_KONYVEL, "
                             "OSSZEG_BASE, OSSZEG_KIEGY from "
                             "KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID = %1 order by KONYVELESTETEL_ID")
                  .arg(AGe)))
      l << QStringLiteral("%1/%2=%3|%4|%5")
               .arg(r[0].AsString(), r[1].AsString(), r[2].AsCurrency().ToString(), r[3].AsCurrency().ToString(),
                    r[4].IsNull() ? QStringLiteral("-") : r[4].AsCurrency().ToString());
    return l;
  }
  // Currency 1, the default, is the forint. Kiegy is not set here; a case that needs a settlement
  // group sets it itself.
  TCsoport Group(int AFsz, int AAfatipus, int APenznem = 1)
  {
    TCsoport g;
    g.FszJelleg = AFsz;
    g.Afatipus = Variant(int16_t(AAfatipus));
    g.Penznem = APenznem;
    return g;
  }
};

// Without a rate source of its own a line takes the firm's stored rate of its rate kind: the
// latest on or before the day, none before the first.
TEST_F(GazdEsemKeszitoTest, TheDaysRateComesFromTheFirmsStoredRates)
{
  Exec("insert into DEVIZA_KERESKEDOK (DEVKER_ID, MEGNEVEZES) values (7, 'Másik bank')");
  const auto rate = [&](const char *ADatum, int ADevker, const char *AArfolyam) {
    Controller->ExecSQL(QStringLiteral("insert into ARFOLYAMOK (CEG_ID, PENZNEM_ID, DATUM, DEVKER_ID, ARFOLYAM) values "
                                       "(%1, 2, '%2', %3, %4)")
                            .arg(FirmID)
                            .arg(QString::fromLatin1(ADatum))
                            .arg(ADevker)
                            .arg(QString::fromLatin1(AArfolyam)));
  };
  rate("2026-03-01", 0, "390.5");
  rate("2026-03-10", 0, "392.25");
  // This rate of another kind lies between the two of kind 0. If the kind were ignored, day 9
  // would give 999 instead of 390.5.
  rate("2026-03-05", 7, "999");
  // Without the callback the maker has to turn to the stored rates.
  K->GetArfolyam = nullptr;
  // The rates are stored under FirmID, so with CegID at 0 they can be found only through the
  // current firm set below.
  K->CegID = 0;
  const int oldFirm = TFirmConfig::Instance().CurrentFirmID;
  const Variant oldDevker = TFirmConfig::Instance().CurrentFirmArfolyamDevKer;
  TFirmConfig::Instance().CurrentFirmID = FirmID;
  TFirmConfig::Instance().CurrentFirmArfolyamDevKer = Variant::Null(); // no kind set: the default kind 0
  struct
  {
    int Nap;
    const char *Arfolyam;
  } cases[] = {{28, nullptr}, {1, "390.5"}, {9, "390.5"}, {10, "392.25"}, {31, "392.25"}};
  // Day 28 stands for 28 February, before the first rate; the other days are in March. Day 1 hits
  // a rate on its own date, day 9 still takes that of day 1, day 10 switches to the new one, and
  // day 31 keeps it.
  for (const auto &c : cases) {
    const zef::TDateTime nap = c.Nap == 28 ? zef::EncodeDate(2026, 2, 28) : zef::EncodeDate(2026, 3, c.Nap);
    const std::optional<TRate> r = K->Arfolyam(2, nap);
    if (!c.Arfolyam)
      EXPECT_FALSE(r.has_value()) << c.Nap;
    else {
      ASSERT_TRUE(r.has_value()) << c.Nap;
      EXPECT_EQ(*r, *TRate::Parse(QString::fromLatin1(c.Arfolyam))) << c.Nap;
    }
  }
  // With kind 7 current, 20 March takes that kind's rate of 5 March, although kind 0 has a later
  // one on 10 March.
  TFirmConfig::Instance().CurrentFirmArfolyamDevKer = Variant(7);
  EXPECT_EQ(K->Arfolyam(2, zef::EncodeDate(2026, 3, 20)), *TRate::Parse(u"999"));
  EXPECT_EQ(K->Arfolyam(1, zef::EncodeDate(2026, 3, 20)), TRate::FromRaw(TRate::Scale)); // the forint is 1
  TFirmConfig::Instance().CurrentFirmID = oldFirm;
  TFirmConfig::Instance().CurrentFirmArfolyamDevKer = oldDevker;
}

TEST_F(GazdEsemKeszitoTest, TemplateLinesWithRatesAccountsAndCodes)
{
  // Percentage mode, 0 decimals: the side's last line takes the rest of 100.01.
  const int pct = Esemeny(3, true, {{"5", "", "60", 0}, {"5", "", "40", 0}, {"", "384", "100", 0}});
  // The same forint group serves several cases. Each call returns the id of its own economic-event
  // group, so Lines sees only the rows of that call.
  const int cs = Csoport(Naplo[0], Group(3, 1));
  TGazdEsemKeszito::TReszletek r;
  r.GazdEsemID = Variant(pct);
  r.Osszeg_Konyvel = C("100.01");
  int ge = K->MakeGazdEsemDetailsNew(cs, r);
  // 60 % of 100.01 is 60.006, stored as 60. The last debit line gets 100.01 - 60 = 40.01, where
  // its own 40 % would have given 40. The credit side has one line, which takes the whole amount.
  EXPECT_EQ(Lines(ge), (QStringList{"5/=60|60|-", "5/=40.01|40|-", "/384=100.01|100|-"}));

  // An EUR amount template on a HUF group: 10 EUR at 400 on the invoice date.
  const int eur = Esemeny(3, false, {{"5", "384", "10", 0}}, Variant(2));
  // Clearing the whole record keeps the amount and event of the case before from leaking into this
  // one.
  r = {};
  r.GazdEsemID = Variant(eur);
  r.GazdEsemPenznemID = Variant(2);
  // The percentage case above leaves this at its default. It is turned off here so that the
  // template's 10 is read as an amount and not as a share; no amount is passed in r.
  r.PercentMode = false;
  ge = K->MakeGazdEsemDetailsNew(cs, r);
  EXPECT_EQ(Lines(ge), QStringList{"5/384=4000|4000|-"});

  // Half-forint lines of a balanced EUR template at 401 are stored balanced.
  K->GetArfolyam = [](int, zef::TDateTime) -> std::optional<TRate> { return *TRate::Parse(u"401"); };
  // Each 0.5 at 401 is 200.5. Rounded up separately, the two debits would make 402 against a
  // credit of 401, so the second one has to end at 200.
  const int half = Esemeny(3, false, {{"5", "", "0.5", 0}, {"5", "", "0.5", 0}, {"", "384", "1", 0}}, Variant(2));
  // r still carries currency 2 and amount mode from the case before; only the event changes.
  r.GazdEsemID = Variant(half);
  ge = K->MakeGazdEsemDetailsNew(cs, r);
  EXPECT_EQ(Lines(ge), (QStringList{"5/=201|201|-", "5/=200|200|-", "/384=401|401|-"}));
  // Puts the rate of 400 back, which the EUR group below counts on.
  K->GetArfolyam = [](int APenznem, zef::TDateTime) -> std::optional<TRate> {
    return APenznem == 2 ? std::optional<TRate>(*TRate::Parse(u"400")) : std::nullopt;
  };

  // An EUR group: the rates come from the invoice date (book HUF, so the entry rate).
  const int eurCs = Csoport(Naplo[0], Group(3, 1, 2));
  r = {};
  r.GazdEsemID = Variant(pct);
  r.Osszeg_Konyvel = C("10.01");
  ge = K->MakeGazdEsemDetailsNew(eurCs, r);
  // The split is done in EUR with two decimals: 60 % of 10.01 is 6.006, so 6.01, and the rest is
  // 4. At 400 these become 2404 and 1600, which add up to the 4004 of the credit line.
  EXPECT_EQ(Lines(ge), (QStringList{"5/=6.01|2404|-", "5/=4|1600|-", "/384=10.01|4004|-"}));
  const auto rates = Rows(QStringLiteral("select ARFOLYAM_KONYVEL, ARFOLYAM_BASE from KTETELGAZDESEMCSOPORTOK where "
                                         "KTETELGAZDESEMCSOPORT_ID = %1").arg(ge));
  EXPECT_EQ(rates[0][0].AsCurrency(), Currency(400));
  EXPECT_TRUE(rates[0][1].IsNull()) << "the HUF book currency has no rate";

  // Account substitution: a bank-type account becomes the bank journal's own account; a
  // customer account becomes the partner's in a general journal, not without open items.
  const int bankNaplo = AddNaplo(QStringLiteral("BANK 2"), 5, QStringLiteral("384"));
  // One template for three calls: only the journal and the group differ, so any change in the
  // accounts comes from those.
  const int sub = Esemeny(1, true, {{"381", "311", "100", 0}});
  // Makes 381 a bank-type account, the kind that a bank journal replaces with its own. It has to
  // be done before the first call that uses the template.
  Exec("update SZAMLATUKROK set TIPUS = 3 where FOKONYVISZAMLA = '381'");
  r = {};
  r.GazdEsemID = Variant(sub);
  r.Osszeg_Konyvel = C("500");
  r.PartnerFKSZ = Variant(QStringLiteral("3111"));
  // The partner's account and the overwrite flag stay set for all three calls, yet only the
  // general journal with open items applies them.
  r.PartnerFKVSZ_Overwrite = true;
  TCsoport settlement = Group(1, 20);
  settlement.Kiegy = Variant(1);
  // In the bank journal 381 gives way to the journal's 384, while 311 stays despite the overwrite
  // flag.
  ge = K->MakeGazdEsemDetailsNew(Csoport(bankNaplo, settlement), r);
  EXPECT_EQ(Lines(ge), QStringList{"384/311=500|500|500"}) << "a settlement group carries settlement amounts";
  // Here the reverse holds: the general journal has no bank account to put in, so 381 stays, and
  // 311 becomes the partner's 3111.
  ge = K->MakeGazdEsemDetailsNew(Csoport(Naplo[0], Group(1, 1)), r);
  EXPECT_EQ(Lines(ge), QStringList{"381/3111=500|500|-"});
  ge = K->MakeGazdEsemDetailsNew(Csoport(Naplo[0], Group(3, 1)), r);
  EXPECT_EQ(Lines(ge), QStringList{"381/311=500|500|-"});

  // Collection codes from the dialog reach only the lines on a VAT-base account.
  const int codes = Esemeny(1, true, {{"311", "", "100", 9}, {"", "911", "78.74", 9}, {"", "467", "21.26", 9}});
  r = {};
  r.GazdEsemID = Variant(codes);
  r.Osszeg_Konyvel = C("12700");
  r.GYKOD_Munkaszam = Variant(7);
  ge = K->MakeGazdEsemDetailsNew(Csoport(Naplo[1], Group(1, 1)), r);
  // 78.74 % of 12700 is 9999.98, rounded to 10000, and the last credit line takes the remaining
  // 2700.
  EXPECT_EQ(Lines(ge), (QStringList{"311/=12700|12700|-", "/911=10000|10000|-", "/467=2700|2700|-"}));
  // Reads the stored code of each line in creation order, with 0 standing for none.
  const auto munkaszam = [&](int AGe) {
    QStringList l;
    for (const auto &row : Rows(QStringLiteral("select coalesce(GYKOD_MUNKASZAM_ID, 0) from KONYVELESTETELEK where "
                                               "KTETELGAZDESEMCSOPORT_ID = %1 order by KONYVELESTETEL_ID").arg(AGe)))
      l << row[0].AsString();
    return l;
  };
  // All three lines have the same VAT rate id, so it is the account that decides: only 911 gets
  // the code, not the customer line or the VAT line.
  EXPECT_EQ(munkaszam(ge), (QStringList{"0", "7", "0"}));
  r.GyujtokodToAll = true;
  EXPECT_EQ(munkaszam(K->MakeGazdEsemDetailsNew(Csoport(Naplo[1], Group(1, 1)), r)), (QStringList{"7", "7", "7"}));
  // Without codes from the dialog the template's own stay.
  const int own = Esemeny(3, true, {{"5", "384", "100", 0}}, Variant::Null(), Variant(3));
  r = {};
  r.GazdEsemID = Variant(own);
  r.Osszeg_Konyvel = C("1");
  // r carries no code here, so the 3 stored on the template line has to come through.
  EXPECT_EQ(munkaszam(K->MakeGazdEsemDetailsNew(cs, r)), QStringList{"3"});

  // Without a template: one line, no accounts.
  r = {};
  r.Osszeg_Konyvel = C("12.6");
  r.GazdEsemText = Variant(QStringLiteral("Kézi"));
  // With no event id there is nothing to split, so the whole amount goes into a single line,
  // rounded from 12.6 to 13 forints.
  ge = K->MakeGazdEsemDetailsNew(cs, r);
  EXPECT_EQ(Lines(ge), QStringList{"/=13|13|-"});
}

// The settlement procedure books the handed-over open items and empties the hand-over.
TEST_F(GazdEsemKeszitoTest, SettlementOfOpenItemsThroughTheProcedure)
{
  // The open item to settle: 100 net and 27 VAT, hence the 127 in the hand-over record below.
  const int charge = AddEntry(Naplo[1], false, S("SZ-1"), Invoice("SZ-1", "100", "27"));
  const int chargeCs = Int(QStringLiteral("select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1")
                               .arg(charge));
  const int esem = Esemeny(1, true, {{"384", "", "100", 0}, {"", "311", "100", 0}});
  int konyveles = 0;
  const int cs = Csoport(Naplo[5], Group(1, 20), &konyveles);
  TKiegyRecord k;
  k.KonyvelesTetelCsoportID = chargeCs;
  k.PartnerID = Variant(PartnerID);
  k.Kotesszam = QStringLiteral("SZ-1");
  k.Osszeg_Konyvel = C("127");
  k.Osszeg_Eloir = C("127");
  k.EloirDevizanemID = 1;
  // The same item is passed twice on purpose: the first fills the empty group cs, and the second
  // needs a new group in the same entry.
  K->MakeGazdEsemKiegyenlites(konyveles, cs, esem, {k, k}, false, Variant(TelephelyID));
  const auto groups = Rows(QStringLiteral("select C.KONYVELESTETELCSOPORT_ID, C.AFATIPUS, C.KOTESSZAM, C.PARTNER_ID, "
                                          "C.KIEGYPENZNEM_ID, G.KTETELGAZDESEMCSOPORT_ID, G.GAZDASAGIESEMENY_ID from "
                                          "KONYVELESTETELCSOPORTOK C join KTETELGAZDESEMCSOPORTOK G on "
                                          "G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1 "
                                          "order by 1")
                               .arg(konyveles));
  // Must hold before the groups are indexed. The query sorts by group id, so the older group, cs,
  // comes first.
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0][0].AsInteger(), cs) << "the first item goes into the empty group";
  for (const auto &g : groups) {
    EXPECT_EQ(g[1].AsInteger(), 20);
    EXPECT_EQ(g[2].AsString(), QStringLiteral("SZ-1"));
    EXPECT_EQ(g[3].AsInteger(), PartnerID);
    EXPECT_EQ(g[4].AsInteger(), 1);
    EXPECT_EQ(g[6].AsInteger(), esem);
    EXPECT_EQ(Lines(g[5].AsInteger()), (QStringList{"384/=127|127|127", "/311=127|127|127"}));
  }
  // Rows left in the hand-over table would be there for the next call to book again.
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from KIEGYENLITES_TMP")).first().first().AsInteger(), 0);

  // Again with "modify": the group's lines are replaced, not added to.
  K->MakeGazdEsemKiegyenlites(konyveles, groups[1][0].AsInteger(), esem, {k}, true, Variant(TelephelyID));
  // The second group is settled again with a single item, and the entry still has two groups:
  // modifying reuses the given one.
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1").arg(konyveles))
                .first()
                .first()
                .AsInteger(),
            2);

  // A business event without lines is refused and books nothing.
  const int empty = Esemeny(1, true, {});
  // Counts the lines of all entries, not just this one, so a stray line anywhere would show after
  // the refused call.
  const int before = Rows(QStringLiteral("select count(*) from KONYVELESTETELEK")).first().first().AsInteger();
  EXPECT_THROW(K->MakeGazdEsemKiegyenlites(konyveles, cs, empty, {k}, false, Variant(TelephelyID)), std::exception);
  EXPECT_EQ(Rows(QStringLiteral("select count(*) from KONYVELESTETELEK")).first().first().AsInteger(), before);
}

TEST_F(GazdEsemKeszitoTest, VatSplitAndVatGroupOnStoredLines)
{
  const int cs = Csoport(Naplo[1], Group(1, 1));
  TGazdEsemKeszito::TReszletek r;
  r.GazdEsemText = Variant(QStringLiteral("Kézi"));
  r.Osszeg_Konyvel = C("12700");
  const int ge = K->MakeGazdEsemDetailsNew(cs, r);
  const int line = Rows(QStringLiteral("select KONYVELESTETEL_ID from KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID = %1")
                            .arg(ge))
                       .first()
                       .first()
                       .AsInteger();
  // Turns the plain line into a gross sale with both accounts and a VAT rate, the state the split
  // starts from. It runs in the module's transaction, where the line was made.
  Controller->ExecSQL(QStringLiteral("update KONYVELESTETELEK set T_FKVSZ = '311', K_FKVSZ = '911', AFAKULCS_ID = 11 where "
                                     "KONYVELESTETEL_ID = :ID"),
                      {QStringLiteral("ID")}, {Variant(line)}, Bl->tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
  ASSERT_TRUE(K->MakeAfaKonyveles(line));
  // At 27 % the 12700 holds 12700 * 27 / 127 = 2700 of VAT and 10000 net. The original line keeps
  // the customer side and the gross amount; its credit side moves to two new lines, the VAT on the
  // sales account 467 set in SetUp.
  EXPECT_EQ(Lines(ge), (QStringList{"311/=12700|12700|-", "/911=10000|10000|-", "/467=2700|2700|-"}));
  // Exactly one question, for the entry's own year. It is checked before the second call, which
  // could add to the list.
  EXPECT_EQ(AskedYears, QList<int>{UzletievID}) << "the VAT accounts of the entry's year";
  EXPECT_FALSE(K->MakeAfaKonyveles(line)) << "the partner line is no longer one to split";

  // The VAT line moves into a group of its own; a group of VAT lines only stays.
  const int vat = Rows(QStringLiteral("select KONYVELESTETEL_ID from KONYVELESTETELEK where K_FKVSZ = '467' and "
                                      "KTETELGAZDESEMCSOPORT_ID = %1").arg(ge))
                      .first()
                      .first()
                      .AsInteger();
  K->MakeAfaSzetbontas(line, 3);
  // The new group's id is not handed back, so it is looked up through the VAT line, which keeps
  // its own id when it moves.
  const auto moved = Rows(QStringLiteral("select G.CSOP_MEGNEVEZES, G.KONYVELESTETELCSOPORT_ID, G.KTETELGAZDESEMCSOPORT_ID "
                                         "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                                         "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID where "
                                         "T.KONYVELESTETEL_ID = %1").arg(vat));
  EXPECT_EQ(moved[0][0].AsString(), QStringLiteral("ÁFA csoport"));
  // The new group hangs under the same item group, so the entry keeps a single item group with two
  // economic-event groups.
  EXPECT_EQ(moved[0][1].AsInteger(), cs);
  EXPECT_EQ(Lines(ge).size(), 2);
  // The VAT line is now alone in its group. Splitting again must not move it on and leave an empty
  // group behind.
  K->MakeAfaSzetbontas(vat, 1);
  EXPECT_EQ(Lines(moved[0][2].AsInteger()).size(), 1);
}

TEST_F(GazdEsemKeszitoTest, RecalculationAndBookAmountCorrection)
{
  // A hand-made group: gross, net and VAT lines at 27 %; the gross line is edited.
  const int cs = Csoport(Naplo[1], Group(1, 1));
  TGazdEsemKeszito::TReszletek r;
  r.GazdEsemText = Variant(QStringLiteral("Kézi"));
  r.Osszeg_Konyvel = C("1270");
  const int ge = K->MakeGazdEsemDetailsNew(cs, r);
  const int gross = Rows(QStringLiteral("select KONYVELESTETEL_ID from KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID = %1")
                             .arg(ge))
                        .first()
                        .first()
                        .AsInteger();
  // Runs a statement in the module's transaction, so that it reaches the lines made there and K
  // sees the change.
  const auto exec = [&](const QString &ASQL) {
    Controller->ExecSQL(ASQL, {}, {}, Bl->tr_KONYVELES(), zef::TzefTransactionEnd::deNone);
  };
  exec(QStringLiteral("update KONYVELESTETELEK set T_FKVSZ = '311', AFAKULCS_ID = 11 where KONYVELESTETEL_ID = %1").arg(gross));
  exec(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, AFAKULCS_ID, "
                      "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), %1, '911', 9, 1000, 1000)")
           .arg(ge));
  exec(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, AFAKULCS_ID, "
                      "OSSZEG_KONYVEL, OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), %1, '467', 9, 270, 270)")
           .arg(ge));
  // Only the gross line is doubled. The net and VAT lines still hold 1000 and 270, so the group is
  // out of balance until the recalculation.
  exec(QStringLiteral("update KONYVELESTETELEK set OSSZEG_KONYVEL = 2540, OSSZEG_BASE = 2540 where KONYVELESTETEL_ID = %1")
           .arg(gross));
  K->GazdEsemRecalc(gross);
  // The new gross of 2540 holds 2540 * 27 / 127 = 540 of VAT, which leaves 2000 net. Both
  // dependent lines are rewritten and the edited one stays as it is.
  EXPECT_EQ(Lines(ge), (QStringList{"311/=2540|2540|-", "/911=2000|2000|-", "/467=540|540|-"}));

  // A EUR group whose single-line conversions leave the book amounts a forint apart.
  const int eurCs = Csoport(Naplo[0], Group(3, 1, 2));
  Exec("update PENZNEMEK set VALTOEGYSEG = 2 where PENZNEM_ID = 2");
  r = {};
  // The rate is given directly, so the callback's 400 is not used: 10.01 * 400.5 = 4009.005,
  // stored as 4009.
  r.Arfolyam_Konyvel = *TRate::Parse(u"400.5");
  r.Osszeg_Konyvel = C("10.01");
  const int eurGe = K->MakeGazdEsemDetailsNew(eurCs, r);
  exec(QStringLiteral("update KONYVELESTETELEK set T_FKVSZ = '5' where KTETELGAZDESEMCSOPORT_ID = %1").arg(eurGe));
  // Each credit is converted alone: 5 * 400.5 = 2002.5 becomes 2003, and 5.01 * 400.5 = 2006.505
  // becomes 2007. Together they make 4010 against a debit of 4009.
  exec(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, OSSZEG_KONYVEL, "
                      "OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), %1, '384', 5, 2003)").arg(eurGe));
  exec(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, K_FKVSZ, OSSZEG_KONYVEL, "
                      "OSSZEG_BASE) values (gen_id(GEN_KONYVELESTETEL_ID, 1), %1, '384', 5.01, 2007)").arg(eurGe));
  EXPECT_EQ(Lines(eurGe), (QStringList{"5/=10.01|4009|-", "/384=5|2003|-", "/384=5.01|2007|-"}));
  K->BaseOsszegKorrekcio(eurGe);
  // The EUR sides agree, 10.01 against 5 + 5.01, so the forint is only a rounding difference. The
  // debit line takes it up and the credits stay.
  EXPECT_EQ(Lines(eurGe), (QStringList{"5/=10.01|4010|-", "/384=5|2003|-", "/384=5.01|2007|-"}));
  // Entry amounts that do not balance are left alone.
  exec(QStringLiteral("update KONYVELESTETELEK set OSSZEG_KONYVEL = 6 where K_FKVSZ = '384' and OSSZEG_KONYVEL = 5 and "
                      "KTETELGAZDESEMCSOPORT_ID = %1").arg(eurGe));
  // The credits are now 6 + 5.01 = 11.01 EUR against 10.01. A book amount of 1 is so far off that
  // any correction would be seen at once.
  exec(QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = 1 where T_FKVSZ = '5' and KTETELGAZDESEMCSOPORT_ID = %1")
           .arg(eurGe));
  K->BaseOsszegKorrekcio(eurGe);
  EXPECT_EQ(Lines(eurGe).first(), QStringLiteral("5/=10.01|1|-"));
}

} // namespace
