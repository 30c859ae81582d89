// The petty-cash posting on the embedded database: one entry per closed voucher with an
// item group per event group, the desk's cash account replaced by the journal's, the cash
// rounding as its own group, one FELADAS_HP row; re-posting replaces a pre-recorded
// posting and refuses a final one.
#include "postingtestdb.h"

#include "posting/hazipenztarfeladas.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using namespace postingtest;
using zef::Variant;

namespace {

// Seeds a cash desk, a journal with its ledger account and two events, posts closed vouchers and
// reads the ledger back. AddBizonylat writes a voucher with its groups and lines, Feladas prepares
// a posting for today and the given journal, and Execute runs it. Lines and ExpectConsistent then
// follow FELADAS_HP, the table that ties a voucher to its entry. The helpers depend on the IDs
// that SetUp stores, so it has to run first. The desk's account is 381 and the journal's 382,
// which makes the replacement of one by the other visible.
class HaziPenztarFeladasTest : public PostingDbTest
{
protected:
  int PenztarID = 0;
  int Eladas = 0, Kiegyenlites = 0;
  int KpNaplo = 0;

  void SetUp() override
  {
    // Must come first: the controller and the firm, site and year IDs used below belong to the
    // base fixture.
    PostingDbTest::SetUp();
    // The ID is drawn separately because the vouchers and the posting refer to it later.
    PenztarID = Value("select gen_id(GEN_PENZTAR_ID, 1) from RDB$DATABASE").AsInteger();
    // The desk is opened 30 days back, so vouchers dated today fall after its opening.
    Controller->ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, "
                                       "PENZNEM_ID, PENZTAR_NYITASA, SZIGORU_SZAMADASU, FOKONYVISZAM) values (%1, %2, %3, "
                                       "'P1', 'Fő pénztár', 1, current_date - 30, 1, '381')")
                            .arg(PenztarID)
                            .arg(FirmID)
                            .arg(TelephelyID));
    // Account 382 is put into the year's chart before the journal that names it is added.
    Controller->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, "
                                       "JELLEG, TIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, "
                                       "'382', 1, 4, 'Pénztár 2')")
                            .arg(FirmID)
                            .arg(UzletievID));
    KpNaplo = AddNaplo(QStringLiteral("PÉNZTÁR 2"), 6, QStringLiteral("382"));
    Eladas = AddEsemeny("Készpénzes eladás", 1, "1");
    // Created without a VAT type, unlike the sale event. In the ledger its group comes out with
    // type 20.
    Kiegyenlites = AddEsemeny("Számla kiegyenlítés", 1, nullptr);
  }

  // A null AAfatipus is stored as a database null, not as 0.
  int AddEsemeny(const char *ANev, int AJelleg, const char *AAfatipus)
  {
    const int id = Value("select gen_id(GEN_GAZDASAGIESEMENY_ID, 1) from RDB$DATABASE").AsInteger();
    // Names and values are parallel lists, so a parameter added to one needs its partner at the
    // same place in the other.
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                       "NAPLOTIPUS_ID, UZLETIEV_ID, FSZJELLEG, AFATIPUS) values (:ID, :CEG, :NEV, 6, :EV, "
                                       ":J, :A)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("EV"),
                         QStringLiteral("J"), QStringLiteral("A")},
                        {Variant(id), Variant(FirmID), S(ANev), Variant(UzletievID), Variant(int16_t(AJelleg)),
                         AAfatipus ? Variant(int16_t(QByteArray(AAfatipus).toInt())) : Variant::Null()});
    return id;
  }

  // T and K go to T_FKVSZ and K_FKVSZ, the debit and credit accounts. Kerekito marks a rounding
  // line in KEREKITO_TETEL. Amounts are text, so no binary fraction gets in.
  struct TSorHP { const char *T, *K, *Osszeg; bool Kerekito = false; };
  // A null Szamlaszam stands for a group that settles no invoice.
  struct TCsopHP { int Esemeny; const char *Nev; const char *Szamlaszam; std::vector<TSorHP> Sorok; };

  // A closed receipt (or payment) of the desk dated today.
  int AddBizonylat(int AIrany, int ATipus, const char *AKerekitve, const std::vector<TCsopHP> &ACsoportok)
  {
    const int id = Value("select gen_id(GEN_PENZTARBIZONYLAT_ID, 1) from RDB$DATABASE").AsInteger();
    // The voucher is written as already closed, with a number made from its own ID. The rounded
    // total comes from the caller and is not computed from the lines, which lets a test create a
    // rounding difference.
    Controller->ExecSQL(
        QStringLiteral("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, UZLETIEV_ID, "
                       "PENZTAR_ID, IRANY, KELTE, BIZONYLATSZAM, OSSZEG_KEREKITVE, KIALLITO_ID, BASEPENZNEM_ID, "
                       "KONYVELPENZNEM_ID, TIPUS, T_MEGNEVEZES, T_PARTNER_ID, LEZARVA) values (:ID, :CEG, :TH, :EV, :P, "
                       ":I, current_date, :SZ, :KER, 7, 1, 1, :T, 'Bevétel', 900, 1)"),
        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("TH"), QStringLiteral("EV"), QStringLiteral("P"),
         QStringLiteral("I"), QStringLiteral("SZ"), QStringLiteral("KER"), QStringLiteral("T")},
        {Variant(id), Variant(FirmID), Variant(TelephelyID), Variant(UzletievID), Variant(PenztarID),
         Variant(int16_t(AIrany)), Variant(QStringLiteral("HP-%1").arg(id)), Variant(C(AKerekitve)), Variant(ATipus)});
    for (const TCsopHP &c : ACsoportok) {
      // Each group gets its ID up front, so that its lines can point to it.
      const int g = Value("select gen_id(GEN_HPTETELGAZDESEMCSOPORT_ID, 1) from RDB$DATABASE").AsInteger();
      Controller->ExecSQL(QStringLiteral("insert into HPTETELGAZDESEMCSOPORTOK (HPTETELGAZDESEMCSOPORT_ID, "
                                         "PENZTARBIZONYLAT_ID, GAZDASAGIESEMENY_ID, CSOP_MEGNEVEZES, OSSZEG_KEREKITVE, "
                                         "ARFOLYAM_BASE, ARFOLYAM_KONYVEL, SZAMLASZAM) values (:G, :B, :E, :N, 0, 1, 1, :SZ)"),
                          {QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("N"),
                           QStringLiteral("SZ")},
                          {Variant(g), Variant(id), Variant(c.Esemeny), S(c.Nev), S(c.Szamlaszam)});
      // :O is used twice, giving the same amount in both currencies, in step with the rates of 1
      // on the group. Lines are inserted in the order given.
      for (const TSorHP &s : c.Sorok)
        Controller->ExecSQL(QStringLiteral("insert into PENZTARBIZONYLATTETELEK (PENZTARBIZONYLATTETEL_ID, "
                                           "PENZTARBIZONYLAT_ID, HPTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, OSSZEG_BASE, "
                                           "OSSZEG_KONYVEL, KEREKITO_TETEL) values (gen_id(GEN_PENZTARBIZONYLATTETEL_ID, "
                                           "1), :B, :G, :T, :K, :O, :O, :R)"),
                            {QStringLiteral("B"), QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("K"),
                             QStringLiteral("O"), QStringLiteral("R")},
                            {Variant(id), Variant(g), S(s.T), S(s.K), Variant(C(s.Osszeg)),
                             Variant(int16_t(s.Kerekito ? 1 : 0))});
    }
    return id;
  }

  // The caller owns the posting and runs Execute itself. AUjra asks for vouchers that have been
  // posted before to be taken again.
  std::unique_ptr<THaziPenztarFeladas> Feladas(int ANaplo, bool AUjra = false)
  {
    auto p = std::make_unique<THaziPenztarFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(ANaplo);
    // Both ends of the period are today, the date AddBizonylat gives its vouchers.
    p->SetDatumTol(zef::Date());
    p->SetDatumIg(zef::Date());
    p->PenztarID = PenztarID;
    p->UjraFelad = AUjra;
    return p;
  }

  // "group name|debit/credit amount" of the voucher's entry, in line order.
  QStringList Lines(int ABiz)
  {
    // Starting from FELADAS_HP means an unposted voucher gives an empty list. A missing account is
    // turned into empty text, because joining a null would make the whole line null. Sorting by
    // the line ID gives the order of writing.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral(
        "select C.MEGNEVEZES || '|' || coalesce(T.T_FKVSZ, '') || '/' || coalesce(T.K_FKVSZ, '') || ' ' || "
        "cast(T.OSSZEG_KONYVEL as numeric(18,2)) from FELADAS_HP F join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = "
        "F.KONYVELES_ID join KTETELGAZDESEMCSOPORTOK G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID join "
        "KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID where F.PENZTARBIZONYLAT_ID = %1 "
        "order by T.KONYVELESTETEL_ID").arg(ABiz));
    QStringList l;
    for (ds->First(); !ds->Eof(); ds->Next())
      l << ds->Fields(0).Value().AsString();
    return l;
  }

  // ABiz has to name all vouchers posted so far, not just the latest, because the tables are
  // counted as a whole.
  void ExpectConsistent(const QList<int> &ABiz)
  {
    // One row per voucher here and the same total below together mean that no other voucher is
    // linked.
    for (const int b : ABiz)
      EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_HP where PENZTARBIZONYLAT_ID = %1").arg(b)), 1) << b;
    EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_HP")), ABiz.size());
    // Finds entries without a voucher, such as an old entry left behind by a re-posting.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK K where not exists (select 1 from FELADAS_HP F "
                                 "where F.KONYVELES_ID = K.KONYVELES_ID)")),
              0);
    EXPECT_EQ(Int(QStringLiteral(
                  "select count(*) from (select C.KONYVELES_ID, C.KONYVELPENZNEM_ID, "
                  "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) as DK "
                  "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                  "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                  "G.KONYVELESTETELCSOPORT_ID group by 1, 2) x where abs(x.DK) > 0.00001")),
              0)
        << "an unbalanced entry";
  }
};

TEST_F(HaziPenztarFeladasTest, VoucherGroupsBecomeItemGroupsWithTheJournalsCashAccount)
{
  // A sale and the settlement of an invoice on one receipt, desk account 381, journal 382.
  const int b = AddBizonylat(1, 2, "2270",
                             {{Eladas, "Eladás", nullptr, {{"381", "911", "1000"}, {"381", "467", "270"}}},
                              {Kiegyenlites, "Kiegyenlítés", "SZ-9", {{"381", "311", "1000"}, {"381", "969", "0.4", true}}}});
  // Posted into the journal of account 382, so each 381 on the voucher has to turn into 382.
  auto p = Feladas(KpNaplo);
  p->Execute();
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 1);
  ExpectConsistent({b});
  // The line of 0.4 marked as rounding is not carried over. The other three add up to 1000 + 270 +
  // 1000 = 2270, the voucher's rounded total, so no rounding group appears either.
  EXPECT_EQ(Lines(b), (QStringList{"Bevétel|382/911 1000.00", "Bevétel|382/467 270.00", "Bevétel|382/311 1000.00"}));
  // One item group for each event group, although the first one holds two lines.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK")), 2);
  // The entry is named after the sale group, while the item groups carry the voucher's own text,
  // "Bevétel".
  EXPECT_EQ(Value("select MEGNEVEZES from KONYVELESEK").AsString(), QStringLiteral("Eladás"));
  // The settlement group: bound to the invoice number, no invoice number, VAT type 20.
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral(
      "select KOTESSZAM, SZAMLASZAM, AFATIPUS, FSZJELLEG, PARTNER_ID from KONYVELESTETELCSOPORTOK order by "
      "KONYVELESTETELCSOPORT_ID"));
  ds->First();
  // The sale group was given no invoice number, so there is nothing to bind it to.
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("KOTESSZAM")).IsNull());
  // Taken over from the sale event, which was created with VAT type 1.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("AFATIPUS")).AsInteger(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger(), 1);
  // The partner that AddBizonylat writes on the voucher.
  EXPECT_EQ(ds->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger(), 900);
  // Sorted by ID, the second row is the settlement group.
  ds->Next();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("KOTESSZAM")).AsString(), QStringLiteral("SZ-9"));
  EXPECT_TRUE(ds->FieldByName(QStringLiteral("SZAMLASZAM")).IsNull());
  EXPECT_EQ(ds->FieldByName(QStringLiteral("AFATIPUS")).AsInteger(), 20);
}

TEST_F(HaziPenztarFeladasTest, SameAccountsStayAndTheCashRoundingIsAGroupOfItsOwn)
{
  // Posted into the journal of the desk's own account: nothing is replaced. A receipt
  // rounded down by 2 is a loss.
  const int napl = AddNaplo(QStringLiteral("PÉNZTÁR 1"), 6, QStringLiteral("381"));
  // The line is 127 and the rounded total 125, so 127 - 125 = 2 is missing from the cash. It is
  // posted as 869/381 2.00, which takes account 381 down to the 125 received.
  const int b = AddBizonylat(1, 1, "125", {{Eladas, "Eladás", nullptr, {{"381", "911", "127"}}}});
  // The counterpart without a difference: line and total are both 127, and no rounding group may
  // appear.
  const int c = AddBizonylat(1, 1, "127", {{Eladas, "Eladás", nullptr, {{"381", "911", "127"}}}});
  auto p = Feladas(napl);
  p->Execute();
  ExpectConsistent({b, c});
  EXPECT_EQ(Lines(b), (QStringList{"Bevétel|381/911 127.00", "Kerekítés|869/381 2.00"}));
  EXPECT_EQ(Lines(c), (QStringList{"Bevétel|381/911 127.00"}));
}

// A partner's voucher is the partner's in the ledger; one whose partner was never picked
// (the name typed by hand) is posted as of no partner, so that its entry can be made final.
TEST_F(HaziPenztarFeladasTest, APartnersVoucherWithoutItsPartnerIsPostedAsOfNoPartner)
{
  // Partner is spliced into the update as it stands, so "null" becomes the SQL keyword. Jelleg is
  // the FSZJELLEG expected in the ledger.
  const struct
  {
    const char *Name, *Partner;
    int Jelleg;
  } cases[] = {{"the partner picked", "900", 1}, {"the name typed", "null", 3}};
  // Collects the vouchers of both rounds, since the ledger is not emptied between them and the
  // consistency check counts all rows.
  QList<int> feladott;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const int b = AddBizonylat(1, 2, "1000", {{Eladas, "Eladás", nullptr, {{"381", "911", "1000"}}}});
    // AddBizonylat gives each voucher partner 900, so the partner is changed afterwards, before
    // the posting reads it.
    Controller->ExecSQL(QStringLiteral("update PENZTARBIZONYLATOK set T_PARTNER_ID = %1 where PENZTARBIZONYLAT_ID = %2")
                            .arg(QString::fromLatin1(c.Partner))
                            .arg(b));
    auto p = Feladas(KpNaplo);
    p->Execute();
    EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 1);
    feladott << b;
    ExpectConsistent(feladott);
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select C.FSZJELLEG, coalesce(C.PARTNER_ID, 0) from KONYVELESTETELCSOPORTOK C join FELADAS_HP F on "
                       "F.KONYVELES_ID = C.KONYVELES_ID where F.PENZTARBIZONYLAT_ID = %1").arg(b));
    // Reading the fields below needs a row, so an empty result ends the test here.
    ASSERT_FALSE(ds->IsEmpty());
    ds->First();
    EXPECT_EQ(ds->Fields(0).AsInteger(), c.Jelleg);
    // The query turns a null partner into 0: kind 3 must come with no partner, kind 1 with 900.
    EXPECT_EQ(ds->Fields(1).AsInteger(), c.Jelleg == 3 ? 0 : 900);
  }
}

TEST_F(HaziPenztarFeladasTest, RepostingReplacesAPreRecordedPostingAndRefusesAFinalOne)
{
  // A payment, so the cash account stands on the credit side and the replacement has to work there
  // too: 5/381 becomes 5/382.
  const int b = AddBizonylat(-1, 1, "500", {{Eladas, "Kifizetés", nullptr, {{"5", "381", "500"}}}});
  // Execute is run on a temporary posting, which lives until the end of this statement.
  Feladas(KpNaplo)->Execute();
  const int first = Value("select KONYVELES_ID from FELADAS_HP").AsInteger();
  auto again = Feladas(KpNaplo);
  again->Execute();
  // Without the re-post flag a posted voucher is not picked up at all, so the log stays empty
  // instead of showing an error.
  EXPECT_EQ(again->Log().Count(), 0);

  auto re = Feladas(KpNaplo, true);
  re->Execute();
  // Still a single link and no entry without a voucher, so the first entry went away together with
  // its link.
  ExpectConsistent({b});
  const int second = Value("select KONYVELES_ID from FELADAS_HP").AsInteger();
  // A different ID proves that a new entry was written and the old one was not simply kept.
  EXPECT_NE(first, second);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
  EXPECT_EQ(Lines(b), (QStringList{"Bevétel|5/382 500.00"}));

  // Final in the ledger: the voucher is refused and nothing is added or removed.
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = %1").arg(second));
  // Runs with the re-post flag on, so it is the final state of the entry that stops the voucher
  // and not the filter seen above.
  auto fin = Feladas(KpNaplo, true);
  fin->Execute();
  // The refusal is logged as an error of the voucher, and Execute still returns normally.
  EXPECT_EQ(fin->Log().CountOf(TLogStatus::lsError), 1);
  EXPECT_EQ(fin->Log().CountOf(TLogStatus::lsProcessed), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
  // The link still points to the entry of the second run, so nothing was removed before the
  // refusal.
  EXPECT_EQ(Value("select KONYVELES_ID from FELADAS_HP").AsInteger(), second);
  // Pins the wording of the refusal text.
  EXPECT_EQ(THaziPenztarFeladas::VeglegesText(),
            QStringLiteral("A bizonylat főkönyvi feladása már végleges, nem adható fel újra."));
}

} // namespace
