// The invoice posting on the embedded database: closed invoices become one pre-recorded
// entry each, balanced per currency, with one link row; re-posting replaces a posting
// that is still pre-recorded and leaves a final one alone.
#include "postingtestdb.h"
#include "registers/money/afakulcsok.h"

#include "posting/feladastetellist.h"
#include "posting/szamlafeladas.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using namespace postingtest;
using zef::Variant;

namespace {

// Runs the posting on invoices written straight into the tables and reads the entries back as
// short texts. The account numbers in those texts come from SetUp and from the items, so a change
// in SetUp changes the expected lines of nearly every test.
class SzamlaFeladasTest : public PostingDbTest
{
protected:
  void SetUp() override
  {
    PostingDbTest::SetUp();
    AddInvoiceMasterRows();
    // The gross of an outgoing invoice goes on 311 and that of an incoming one on 454, which is
    // how the tests tell the directions apart.
    Exec("update PARTNEREK set FKVSZ_VEVO = '311', FKVSZ_SZALLITO = '454' where PARTNER_ID = 900");
    // Taken by reference so that the accounts are set in the cached configuration itself; a copy
    // would leave the posting without them.
    TFeladasConfig &cfg = TFeladasConfigCache::Instance().Get(UzletievID);
    cfg.Afa->FkvszErtekesites = QStringLiteral("467");
    cfg.Afa->FkvszBeszerzes = QStringLiteral("466");
    // The counter account of computed VAT. It is credited against 466 and debited against 467 with
    // the same amount, so it ends at zero.
    cfg.Specialis->FkvszForditottAFA = QStringLiteral("4791");
  }

  // The defaults make a domestic outgoing invoice in currency 1 at rate 1 that is not paid in
  // cash, so a test names only what differs. Direction is -1 for outgoing and 1 for incoming; type
  // 2 is EU, 3 export and 4 distance services.
  struct TSzla
  {
    int Id;
    int Irany = -1;
    int Tipus = 1;
    int Penznem = 1;
    const char *Arfolyam = "1";
    bool Forditott = false;
    int Fizmod = 2;
    const char *Fizetendo = nullptr; // the gross when not given
    int Jelleg = 1;
    // The ID of the invoice that a storno cancels; 0 is stored as NULL.
    int Ellenszamla = 0;
  };
  // The tests fill this by position, so a new field belongs at the end. BSuly is the gross weight
  // and NSuly the net one; left null they are stored as NULL, and so is a classification of 0.
  struct TTetel
  {
    const char *Netto, *Afa, *Brutto;
    int Afakulcs = AfaKulcs::Afa27;
    const char *Fkvsz = nullptr;
    const char *BSuly = nullptr;
    int Besorolas = 0;
    const char *NSuly = nullptr;
  };

  // A closed invoice of partner 900 dated today with its items; totals from the items.
  void AddSzamla(const TSzla &AS, const std::vector<TTetel> &ATetelek)
  {
    // The invoice goes in open, with LEZARVA 0, because its items follow; closing it is a separate
    // update once they are there.
    Controller->ExecSQL(
        QStringLiteral(
            "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, "
            "SZAMLAJELLEG_ID, SZAMLAVERSION, FORDITOTTAFA, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, "
            "PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, LEZARVA, TELEPHELY_ID, "
            "ELLENSZAMLA_ID) values (:ID, :CEG, extract(year from current_date), :SZAM, :IRANY, 1, :TIPUS, :JELLEG, 2, "
            ":FORD, :PN, :ARF, 900, 0, 900, 0, :FM, current_date, current_date, current_date, 1, 1, 0, :TH, :ELL)"),
        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("SZAM"), QStringLiteral("IRANY"),
         QStringLiteral("TIPUS"), QStringLiteral("JELLEG"), QStringLiteral("FORD"), QStringLiteral("PN"),
         QStringLiteral("ARF"), QStringLiteral("FM"), QStringLiteral("TH"), QStringLiteral("ELL")},
        {Variant(AS.Id), Variant(FirmID), Variant(QStringLiteral("SZ-%1").arg(AS.Id)), Variant(int16_t(AS.Irany)),
         Variant(AS.Tipus), Variant(AS.Jelleg), Variant(int16_t(AS.Forditott ? 1 : 0)), Variant(AS.Penznem),
         Variant(C(AS.Arfolyam)), Variant(AS.Fizmod), Variant(TelephelyID),
         AS.Ellenszamla ? Variant(AS.Ellenszamla) : Variant::Null()});
    zef::Currency brutto;
    // The IDs come from a generator, so they rise in the order of the list. The expected entry
    // lines follow that same order.
    for (const TTetel &t : ATetelek) {
      Controller->ExecSQL(
          QStringLiteral("insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, "
                         "NETTO, AFA, BRUTTO, FKVSZ, B_SULY, N_SULY, BESOROLASIREND_ID) values (gen_id(GEN_SZAMLATETEL_ID, "
                         "1), :SZ, 'Áru', :AK, 1, :N, :A, :B, :FK, :BS, :NS, :BR)"),
          {QStringLiteral("SZ"), QStringLiteral("AK"), QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("B"),
           QStringLiteral("FK"), QStringLiteral("BS"), QStringLiteral("NS"), QStringLiteral("BR")},
          {Variant(AS.Id), Variant(t.Afakulcs), Variant(C(t.Netto)), Variant(C(t.Afa)), Variant(C(t.Brutto)), S(t.Fkvsz),
           t.BSuly ? Variant(C(t.BSuly)) : Variant::Null(), t.NSuly ? Variant(C(t.NSuly)) : Variant::Null(),
           t.Besorolas ? Variant(t.Besorolas) : Variant::Null()});
      brutto = brutto + C(t.Brutto);
    }
    // Closing numbers the lines, which sets the totals again: the payable comes after.
    Controller->ExecSQL(QStringLiteral("update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = %1").arg(AS.Id));
    // Without a payable of its own the invoice owes the sum of its items. Invoice 6 of the
    // rounding test gives 125 against a sum of 127.
    Controller->ExecSQL(QStringLiteral("update SZAMLAK set FIZETENDO = :F where SZAMLA_ID = :ID"),
                        {QStringLiteral("F"), QStringLiteral("ID")},
                        {Variant(AS.Fizetendo ? C(AS.Fizetendo) : brutto), Variant(AS.Id)});
  }

  // Hands out a posting that would take any closed invoice of today. Tests narrow the selection or
  // add a cash journal, a merge name or a lookup before they call Execute.
  std::unique_ptr<TSzamlaFeladas> Feladas(bool AUjra = false)
  {
    auto p = std::make_unique<TSzamlaFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(Naplo[1]);
    // Both ends of the period are today, matching the current_date that the invoices are stored
    // with.
    p->SetDatumTol(zef::Date());
    p->SetDatumIg(zef::Date());
    p->Irany = 0;
    // One bit for each invoice type: 1 + 2 + 4 + 8 selects types 1 to 4. Direction 0 above
    // likewise takes both directions.
    p->SzamlaTipus = 15;
    p->UjraFelad = AUjra;
    p->AfaBontasLookup = nullptr;
    // Payment method 1 counts as cash here; the default of TSzla is 2, so an invoice has to ask
    // for it.
    p->IsKPFizmod = [](int AFizmod) { return AFizmod == 1; };
    return p;
  }

  // The lines of the invoice's entry as "debit/credit amount base" in line order.
  QStringList Lines(int ASzamla)
  {
    // A missing account becomes an empty text, so "311/" is a debit, "/911" a credit and
    // "466/4791" a line with both sides. The group named 'Könyvelés kerekítés' is left out, while
    // a 'Kerekítés' group does show. The order by line ID is what lets tests compare whole lists.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral(
        "select coalesce(T.T_FKVSZ, '') || '/' || coalesce(T.K_FKVSZ, '') || ' ' || cast(T.OSSZEG_KONYVEL as "
        "numeric(18,2)) || ' ' || cast(T.OSSZEG_BASE as numeric(18,2)) from FELADAS_SZAMLAK F join "
        "KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = F.KONYVELES_ID join KTETELGAZDESEMCSOPORTOK G on "
        "G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID join KONYVELESTETELEK T on T.KTETELGAZDESEMCSOPORT_ID "
        "= G.KTETELGAZDESEMCSOPORT_ID where F.SZAMLA_ID = %1 and G.CSOP_MEGNEVEZES <> 'Könyvelés kerekítés' order by "
        "T.KONYVELESTETEL_ID").arg(ASzamla));
    QStringList l;
    for (ds->First(); !ds->Eof(); ds->Next())
      l << ds->Fields(0).Value().AsString();
    return l;
  }
  // AField goes into the SQL as a column name. The query takes the first group without an order,
  // so it suits values that do not differ between the groups of one entry.
  zef::Variant GroupValue(int ASzamla, const char *AField)
  {
    return Value(QStringLiteral("select first 1 C.%1 from FELADAS_SZAMLAK F join KONYVELESTETELCSOPORTOK C on "
                                "C.KONYVELES_ID = F.KONYVELES_ID where F.SZAMLA_ID = %2")
                     .arg(QString::fromLatin1(AField))
                     .arg(ASzamla)
                     .toUtf8()
                     .constData());
  }

  // Each posted invoice has one entry and one link; no entry without a link; every entry
  // balances in entry and book amounts.
  void ExpectConsistent(const QList<int> &AInvoices)
  {
    for (const int s : AInvoices)
      EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_SZAMLAK where SZAMLA_ID = %1").arg(s)), 1) << s;
    // Compares with the whole link table, so the list must name each invoice posted so far. An
    // empty list checks that nothing was posted.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_SZAMLAK")), AInvoices.size());
    // Catches an entry that was left behind when its link was removed or not written.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK K where not exists (select 1 from FELADAS_SZAMLAK F "
                                 "where F.KONYVELES_ID = K.KONYVELES_ID)")),
              0);
    // Summed by entry and currency, a debit adds and a credit subtracts. A line with both accounts
    // cancels itself: 466/4791 with 27 gives 27 - 27 = 0. DK checks the entry amounts and DB the
    // book amounts, with a small tolerance.
    EXPECT_EQ(Int(QStringLiteral(
                  "select count(*) from (select C.KONYVELES_ID, C.KONYVELPENZNEM_ID, "
                  "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) as DK, "
                  "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_BASE)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_BASE)) as DB "
                  "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                  "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                  "G.KONYVELESTETELCSOPORT_ID group by 1, 2) x where abs(x.DK) > 0.00001 or abs(x.DB) > 0.00001")),
              0)
        << "an unbalanced entry";
  }
};

TEST_F(SzamlaFeladasTest, DomesticOutgoingInvoiceAndItsStorno)
{
  AddSzamla({.Id = 1}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}, {"200", "10", "210", AfaKulcs::Afa5, "911"}});
  // The storno: the same items negative, pointing at the invoice it cancels.
  AddSzamla({.Id = 2, .Jelleg = 2, .Ellenszamla = 1}, {{"-100", "-27", "-127", AfaKulcs::Afa27, "911"}});
  auto p = Feladas();
  p->Execute();
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 2);
  ExpectConsistent({1, 2});
  // Each item gives three lines: gross on the partner's account, net on the item's own account and
  // VAT on 467. With no merge name set the two items stay apart, so 311 is debited twice, with 127
  // and 210.
  EXPECT_EQ(Lines(1), (QStringList{"311/ 127.00 127.00", "/911 100.00 100.00", "/467 27.00 27.00", "311/ 210.00 210.00",
                                   "/911 200.00 200.00", "/467 10.00 10.00"}));
  EXPECT_EQ(GroupValue(1, "AFATIPUS").AsInteger(), 1);
  EXPECT_EQ(GroupValue(1, "FSZJELLEG").AsInteger(), 1);
  EXPECT_EQ(GroupValue(1, "MEGNEVEZES").AsString(), QStringLiteral("Feladott számla - SZ-1"));
  EXPECT_EQ(Value("select K.MEGNEVEZES from KONYVELESEK K join FELADAS_SZAMLAK F on F.KONYVELES_ID = K.KONYVELES_ID "
                  "where F.SZAMLA_ID = 1")
                .AsString(),
            QStringLiteral("Feladás OSZ-ból (SZ-1)"));
  // Both entries, the storno's too, are pre-recorded and stand in the default journal, since no
  // cash journal was set.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where ELOROGZITES = 1 and NAPLO_ID = %1").arg(Naplo[1])), 2);
  // The storno: same accounts on the other sides, positive amounts, the cancelled number.
  EXPECT_EQ(Lines(2), (QStringList{"/311 127.00 127.00", "911/ 100.00 100.00", "467/ 27.00 27.00"}));
  // The storno's text also names the invoice it cancels, found through ELLENSZAMLA_ID.
  EXPECT_EQ(Value("select K.MEGNEVEZES from KONYVELESEK K join FELADAS_SZAMLAK F on F.KONYVELES_ID = K.KONYVELES_ID "
                  "where F.SZAMLA_ID = 2")
                .AsString(),
            QStringLiteral("Feladás OSZ-ból (SZ-2) Eredeti szla.: SZ-1"));
}

// More invoices than one read of lines holds, of both directions (so of more than one
// block shape): every entry gets the lines of its own invoice, whichever read brought
// them and whichever block ran them.
TEST_F(SzamlaFeladasTest, LinesReadForManyInvoicesAtOnceGoToTheirOwnEntries)
{
  // Two full reads and a third one of three invoices. The amounts show whose line is whose: item k
  // of invoice i has a gross of 127 * i + 2 * k, and invoice 2 has mod(2, 3) + 1 = 3 items of 256,
  // 258 and 260.
  const int n = 2 * TSzamlaFeladas::TetelekPerRead + 3;
  // invoice i has 1 to 3 items, each of an amount no other item has; every 7th is incoming
  Controller->ExecSQL(
      QStringLiteral(
          "execute block as declare i integer = 1; declare k integer; begin while (i <= %1) do begin "
          "insert into SZAMLAK (SZAMLA_ID, CEG_ID, EV, SZAMLASZAM, IRANY, SZAMLACSOPORT_ID, SZAMLATIPUS_ID, "
          "SZAMLAJELLEG_ID, SZAMLAVERSION, FORDITOTTAFA, PENZNEM_ID, ARFOLYAM, PARTNER_ID, PARTNERVALTOZAT_ID, PCIM_ID, "
          "PCIMVALTOZAT_ID, FIZMOD_ID, SZ_KELTE, SZ_FIZHAT, SZ_TELJIDO, FORMATUM_ID, NYELV1_ID, LEZARVA, TELEPHELY_ID) "
          "values (5000 + :i, %2, extract(year from current_date), 'SZ-' || (5000 + :i), iif(mod(:i, 7) = 0, 1, -1), 1, 1, "
          "1, 2, 0, 1, 1, 900, "
          "0, 900, 0, 2, current_date, current_date, current_date, 1, 1, 0, %3); k = 1; "
          "while (k <= mod(:i, 3) + 1) do begin "
          "insert into SZAMLATETELEK (SZAMLATETEL_ID, SZAMLA_ID, MEGNEVEZES, AFAKULCS_ID, MEEGYS_ID, NETTO, AFA, BRUTTO, "
          "FKVSZ) values (gen_id(GEN_SZAMLATETEL_ID, 1), 5000 + :i, 'Áru', %4, 1, 100 * :i + :k, 27 * :i + :k, "
          "127 * :i + 2 * :k, '911'); k = k + 1; end "
          "update SZAMLAK set LEZARVA = 1 where SZAMLA_ID = 5000 + :i; i = i + 1; end end")
          .arg(n)
          .arg(FirmID)
          .arg(TelephelyID)
          .arg(AfaKulcs::Afa27));
  auto p = Feladas();
  p->Execute();
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), n);
  QList<int> all;
  for (int i = 1; i <= n; ++i)
    all << 5000 + i;
  // The generated IDs run from 5001 to 5000 + n, and each must have exactly one link and a
  // balanced entry.
  ExpectConsistent(all);
  // per invoice: as many gross lines (the partner's) as items, of the items' amounts
  EXPECT_EQ(Int(QStringLiteral(
                "select count(*) from SZAMLAK S "
                "left join (select T.SZAMLA_ID, count(*) as N, sum(T.BRUTTO) as B from SZAMLATETELEK T group by 1) I "
                "on I.SZAMLA_ID = S.SZAMLA_ID "
                "left join (select F.SZAMLA_ID, count(*) as N, sum(L.OSSZEG_KONYVEL) as B from FELADAS_SZAMLAK F join "
                "KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = F.KONYVELES_ID join KTETELGAZDESEMCSOPORTOK G on "
                "G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID join KONYVELESTETELEK L on "
                "L.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID where L.T_FKVSZ = '311' or L.K_FKVSZ = '454' "
                "group by 1) P "
                "on P.SZAMLA_ID = S.SZAMLA_ID "
                "where S.SZAMLA_ID > 5000 and (I.N is distinct from P.N or abs(I.B - P.B) > 0.00001 or P.B is null)")),
            0);
  // The per-invoice check above could miss partner lines that belong to no invoice; comparing the
  // totals closes that gap.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where T_FKVSZ = '311' or K_FKVSZ = '454'")),
            Int(QStringLiteral("select count(*) from SZAMLATETELEK where SZAMLA_ID > 5000")));
  // Invoices whose number divides by seven are incoming, so just their items may be credited to
  // 454.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where K_FKVSZ = '454'")),
            Int(QStringLiteral("select count(*) from SZAMLATETELEK where mod(SZAMLA_ID - 5000, 7) = 0 and SZAMLA_ID > 5000")));
}

// The invoices carry no VAT amount, so the posting works it out from the key: 27% of 100 is 27,
// and 27% of 1000 is 270. It is posted as purchase VAT and as sales VAT, both against 4791.
TEST_F(SzamlaFeladasTest, ReverseChargeInvoicesGetTheComputedVatOnBothSides)
{
  // An incoming EU invoice without VAT of its own, and a domestic reverse-charge one.
  AddSzamla({.Id = 3, .Irany = 1, .Tipus = 2}, {{"100", "0", "100", AfaKulcs::Afa27, "5"}});
  AddSzamla({.Id = 4, .Irany = 1, .Forditott = true}, {{"1000", "0", "1000", AfaKulcs::Afa27, "5"}});
  auto p = Feladas();
  p->Execute();
  ExpectConsistent({3, 4});
  // The gross line equals the net because the supplier charged no VAT; the computed 27 appears in
  // the last two lines alone and does not raise what is owed on 454.
  EXPECT_EQ(Lines(3), (QStringList{"/454 100.00 100.00", "5/ 100.00 100.00", "466/4791 27.00 27.00",
                                   "4791/467 27.00 27.00"}));
  // The EU invoice gets VAT type 3 and the domestic reverse-charge one type 4, though their lines
  // have the same shape. Nature 2 marks the supplier side; outgoing invoices have 1.
  EXPECT_EQ(GroupValue(3, "AFATIPUS").AsInteger(), 3);
  EXPECT_EQ(GroupValue(3, "FSZJELLEG").AsInteger(), 2);
  EXPECT_EQ(Lines(4), (QStringList{"/454 1000.00 1000.00", "5/ 1000.00 1000.00", "466/4791 270.00 270.00",
                                   "4791/467 270.00 270.00"}));
  EXPECT_EQ(GroupValue(4, "AFATIPUS").AsInteger(), 4);
  // The VAT key travels on the net, VAT and reverse-charge lines, not on the gross.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where AFAKULCS_ID = 11")), 6);
}

// Each line keeps two amounts: the first in the invoice's currency, the second multiplied by the
// rate. The gross of 12.70 at 400 becomes 5080.00.
TEST_F(SzamlaFeladasTest, ForeignCurrencyInvoiceCarriesBookAmountsAtItsRate)
{
  AddSzamla({.Id = 5, .Penznem = 2, .Arfolyam = "400"}, {{"10", "2.7", "12.7", AfaKulcs::Afa27, "911"}});
  auto p = Feladas();
  p->Execute();
  ExpectConsistent({5});
  EXPECT_EQ(Lines(5), (QStringList{"311/ 12.70 5080.00", "/911 10.00 4000.00", "/467 2.70 1080.00"}));
  // The group names both currencies: 2 is the one the invoice was written in, 1 the one of the
  // book amounts.
  EXPECT_EQ(GroupValue(5, "KONYVELPENZNEM_ID").AsInteger(), 2);
  EXPECT_EQ(GroupValue(5, "BASEPENZNEM_ID").AsInteger(), 1);
}

// Two cash invoices with the same items, of which only the first has a payable that differs from
// its gross. The difference gets a group of its own; without a difference no such group may
// appear.
TEST_F(SzamlaFeladasTest, CashRoundingOfThePayableBecomesItsOwnGroup)
{
  AddSzamla({.Id = 6, .Fizmod = 1, .Fizetendo = "125"}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}});
  AddSzamla({.Id = 7, .Fizmod = 1}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}});
  auto p = Feladas();
  p->Execute();
  ExpectConsistent({6, 7});
  // The first three lines are the item's. The customer pays 125 instead of 127, so the missing 2
  // is credited to 311 and debited to 869.
  EXPECT_EQ(Lines(6).mid(3), (QStringList{"869/311 2.00 2.00"}));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KTETELGAZDESEMCSOPORTOK where CSOP_MEGNEVEZES = 'Kerekítés'")), 1);
  EXPECT_EQ(Lines(7).size(), 3);
}

// Two invoices alike except for the payment method: the cash one must change both its journal and
// its gross account, the other neither.
TEST_F(SzamlaFeladasTest, CashInvoiceGoesToTheCashJournalWithItsAccount)
{
  const int kp = AddNaplo(QStringLiteral("PÉNZTÁR 2"), 6, QStringLiteral("381"));
  AddSzamla({.Id = 13, .Fizmod = 1}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}});
  AddSzamla({.Id = 14}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}});
  auto p = Feladas();
  // This is what sends cash invoices elsewhere. In the rounding test, where it is not set, a cash
  // invoice stays on 311.
  p->SetKpNaploID(kp);
  p->Execute();
  ExpectConsistent({13, 14});
  // 381 is the account that the new journal was created with; it takes the place of the partner's
  // 311 on the gross line.
  EXPECT_EQ(Lines(13).first(), QStringLiteral("381/ 127.00 127.00"));
  EXPECT_EQ(Lines(14).first(), QStringLiteral("311/ 127.00 127.00"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK K join FELADAS_SZAMLAK F on F.KONYVELES_ID = "
                               "K.KONYVELES_ID where F.SZAMLA_ID = 13 and K.NAPLO_ID = %1").arg(kp)),
            1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK K join FELADAS_SZAMLAK F on F.KONYVELES_ID = "
                               "K.KONYVELES_ID where F.SZAMLA_ID = 14 and K.NAPLO_ID = %1").arg(Naplo[1])),
            1);
}

// Follows one invoice through its states: posted, left alone, replaced while pre-recorded, and
// refused once final. The steps build on each other, so their order matters.
TEST_F(SzamlaFeladasTest, RepostingReplacesAPreRecordedEntryAndLeavesAFinalOne)
{
  AddSzamla({.Id = 8}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}});
  Feladas()->Execute();
  const int first = Value("select KONYVELES_ID from FELADAS_SZAMLAK where SZAMLA_ID = 8").AsInteger();

  // Without re-posting a posted invoice is not selected again.
  auto again = Feladas();
  again->Execute();
  // An empty log means that the invoice was not even selected, which differs from being selected
  // and refused.
  EXPECT_EQ(again->Log().Count(), 0);
  EXPECT_EQ(Value("select KONYVELES_ID from FELADAS_SZAMLAK where SZAMLA_ID = 8").AsInteger(), first);

  // Re-posting: the old link and the old pre-recorded entry go in the same block.
  auto re = Feladas(true);
  re->Execute();
  EXPECT_EQ(re->Log().CountOf(TLogStatus::lsProcessed), 1);
  ExpectConsistent({8});
  const int second = Value("select KONYVELES_ID from FELADAS_SZAMLAK where SZAMLA_ID = 8").AsInteger();
  // A new ID shows that the entry was written afresh and not updated in place; the next check
  // shows that the old one is gone.
  EXPECT_NE(second, first);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where KONYVELES_ID = %1").arg(first)), 0);
  // Three lines and not six: nothing of the first posting is left beside the second.
  EXPECT_EQ(Lines(8).size(), 3);

  // A final entry stays: the invoice is refused by name and nothing changes.
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = %1").arg(second));
  auto fin = Feladas(true);
  fin->Execute();
  // With re-posting on, a final entry does not hide the invoice from the selection. It is picked
  // up and logged with an error, so the user learns why nothing happened.
  EXPECT_EQ(fin->Log().Count(), 1);
  EXPECT_EQ(fin->Log().StatusOf(QStringLiteral("SZ-8")), TLogStatus::lsError);
  EXPECT_EQ(fin->Log().InfoOf(QStringLiteral("SZ-8")),
            QStringLiteral("A számla főkönyvi feladása már végleges, nem adható fel újra."));
  // Without re-posting it is simply not selected.
  auto plain = Feladas();
  plain->Execute();
  EXPECT_EQ(plain->Log().Count(), 0);
  EXPECT_EQ(Value("select KONYVELES_ID from FELADAS_SZAMLAK where SZAMLA_ID = 8").AsInteger(), second);
  // After five runs there is still a single entry, the one from the re-posting.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 1);
}

// Merging is switched on by giving the merged group a name. Items of the same VAT key and account
// are added up, while an item with a weight keeps its own group.
TEST_F(SzamlaFeladasTest, MergingJoinsLikeItemsButNeverWeighedOnes)
{
  // The first two items are alike and merge to 150 net, 40 VAT and 190 gross. The third has their
  // key and account but weighs 3, so it stays alone; the fourth has another VAT key and nothing to
  // merge with.
  AddSzamla({.Id = 9}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}, {"50", "13", "63", AfaKulcs::Afa27, "911"}, {"10", "2.7", "12.7", AfaKulcs::Afa27, "911", "3"},
                        {"20", "1", "21", AfaKulcs::Afa5, "911"}});
  auto p = Feladas();
  // The blanks around the name are deliberate: the group must be stored with the trimmed text.
  p->OsszesitesNeve = QStringLiteral(" Összesen ");
  p->Execute();
  ExpectConsistent({9});
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
      QStringLiteral("select G.CSOP_MEGNEVEZES from KTETELGAZDESEMCSOPORTOK G order by G.KTETELGAZDESEMCSOPORT_ID"));
  QStringList names;
  for (ds->First(); !ds->Eof(); ds->Next())
    names << ds->Fields(0).Value().AsString();
  // The merged group comes first. The two items left over keep their own name, also the last one,
  // which could have merged but had no partner.
  EXPECT_EQ(names, (QStringList{"Összesen", "Áru", "Áru"}));
  EXPECT_EQ(Lines(9).mid(0, 3), (QStringList{"311/ 190.00 190.00", "/911 150.00 150.00", "/467 40.00 40.00"}));
}

// Each of the first two invoices fails on one condition: 10 is not closed and 11 is incoming.
// Invoice 12 meets them all.
TEST_F(SzamlaFeladasTest, SelectionFollowsDirectionTypeAndClosing)
{
  AddSzamla({.Id = 10}, {{"100", "27", "127"}});
  AddSzamla({.Id = 11, .Irany = 1}, {{"100", "27", "127"}});
  AddSzamla({.Id = 12, .Tipus = 3}, {{"100", "0", "100", 10}});
  // AddSzamla closes what it writes, so the invoice has to be opened again here.
  Exec("update SZAMLAK set LEZARVA = 0 where SZAMLA_ID = 10");
  auto p = Feladas();
  p->Irany = -1;
  p->SzamlaTipus = 5; // normal and export
  p->Execute();
  // The check also covers the whole link table, so it proves that 10 and 11 were left out.
  ExpectConsistent({12});
}

// Type 4 coming in with the reverse-charge flag gets the same four lines as a domestic
// reverse-charge purchase: 27% of 500 is 135, posted on both VAT accounts.
TEST_F(SzamlaFeladasTest, AnIncomingDistanceServiceInvoiceIsPostedAsReverseCharge)
{
  AddSzamla({.Id = 20, .Irany = 1, .Tipus = 4, .Forditott = true}, {{"500", "0", "500", AfaKulcs::Afa27, "5"}});
  auto p = Feladas();
  p->Execute();
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsProcessed), 1);
  ExpectConsistent({20});
  EXPECT_EQ(Lines(20), (QStringList{"/454 500.00 500.00", "5/ 500.00 500.00", "466/4791 135.00 135.00",
                                    "4791/467 135.00 135.00"}));
  // The flag decides this: without it an incoming invoice of type 4 would get VAT type 20, as the
  // rules test at the end shows.
  EXPECT_EQ(GroupValue(20, "AFATIPUS").AsInteger(), 4);
  EXPECT_EQ(GroupValue(20, "FSZJELLEG").AsInteger(), 2);
  EXPECT_EQ(GroupValue(20, "SZAMLASZAM").AsString(), QStringLiteral("SZ-20"));
  // Not chosen without the distance-services bit.
  auto other = Feladas(true);
  // 7 is 1 + 2 + 4, so the bit 8 of type 4 is missing. Re-posting is on, which rules out that the
  // invoice is skipped merely because it was posted before.
  other->SzamlaTipus = 7;
  other->Execute();
  EXPECT_EQ(other->Log().Count(), 0);
}

TEST_F(SzamlaFeladasTest, ClassificationAndWeightGoOnTheLinesOfVatTypedAccountsOnly)
{
  // The two classifications differ in TIPUS, 0 and 1; the items below use both to show that the
  // second kind is not taken over.
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) values (9001, 0, 'T-8471', 'Gépek')");
  Exec("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU) values (9002, 1, 'T-62', 'Szolgáltatás')");
  // The gross weight, else the net one; a classification of another kind is not carried.
  AddSzamla({.Id = 21, .Tipus = 2},
            {{"100", "0", "100", AfaKulcs::Afa27, "911", "3.5", 9001, "3"}, {"50", "0", "50", AfaKulcs::Afa27, "911", nullptr, 9001, "2"},
             {"70", "0", "70", AfaKulcs::Afa27, "911", "9", 9002}});
  auto p = Feladas();
  p->Execute();
  ExpectConsistent({21});
  // Reads the whole line table without a filter, which works because this test posts a single
  // invoice.
  zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral(
      "select coalesce(T.T_FKVSZ, '') || '/' || coalesce(T.K_FKVSZ, '') || ' ' || coalesce(T.BESOROLASIREND_ID, '-') || "
      "' ' || coalesce(cast(T.SULYKG as numeric(18,2)), '-') from KONYVELESTETELEK T order by T.KONYVELESTETEL_ID"));
  QStringList l;
  for (ds->First(); !ds->Eof(); ds->Next())
    l << ds->Fields(0).Value().AsString();
  // The first item has both weights and shows the gross 3.50; the second has just the net one and
  // shows 2.00. The third loses its weight of 9 along with its classification. The gross lines on
  // 311 carry neither, and a VAT of zero gives no VAT line.
  EXPECT_EQ(l, (QStringList{"311/ - -", "/911 9001 3.50", "311/ - -", "/911 9001 2.00", "311/ - -", "/911 - -"}));
}

// A lookup stands in for the real one and records its calls. The test checks what it is asked,
// that like questions are asked once, and which line gets which answer.
TEST_F(SzamlaFeladasTest, TheVatBreakdownComesFromTheLookupOncePerKey)
{
  // These are the two IDs that the lookup returns. The single id argument fills all three places
  // of %1 in the text.
  for (const int id : {501, 502})
    Exec(QStringLiteral("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL) values "
                        "(%1, '%1', 'Bontás %1', '2000-01-01')")
             .arg(id)
             .toUtf8()
             .constData());
  // A supplier's reverse-charge invoice of two like items and a customer's invoice.
  AddSzamla({.Id = 22, .Irany = 1, .Forditott = true}, {{"100", "0", "100", AfaKulcs::Afa27, "5"}, {"200", "0", "200", AfaKulcs::Afa27, "5"}});
  AddSzamla({.Id = 23}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}});
  // A domestic sale under reverse charge: no VAT on it, its base still declared.
  AddSzamla({.Id = 24, .Forditott = true}, {{"300", "0", "300", AfaKulcs::Afa27, "911"}});
  QStringList calls;
  auto p = Feladas();
  // The first recorded value is 1 when the year passed is the business year of the posting. A
  // negated key is answered with 502 and a plain one with 501, so the stored lines show which
  // question each answer came from.
  p->AfaBontasLookup = [&](int AYear, int AKulcs, int AJelleg, int AAfatipus, const QString &AT, const QString &AK) {
    calls << QStringLiteral("%1 %2 %3 %4 %5/%6").arg(AYear == UzletievID).arg(AKulcs).arg(AJelleg).arg(AAfatipus).arg(AT, AK);
    return AKulcs < 0 ? Variant(502) : Variant(501);
  };
  p->Execute();
  ExpectConsistent({22, 23, 24});
  // The supplier's net and reverse-charge lines ask with the negated key, its VAT line and
  // the customers' net and VAT lines with the key itself (a sale under reverse charge too),
  // each once, with the invoice's open-item nature and VAT type.
  EXPECT_EQ(calls.join(u';'),
            QStringLiteral("1 -%1 2 4 5/;1 %1 2 4 5/;1 %1 1 1 /911;1 %1 1 4 /911").arg(AfaKulcs::Afa27));
  // Same walk and order as Lines, with the breakdown ID in place of the amounts; a dash means that
  // the line has none.
  const auto bontas = [&](int ASzamla) {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral(
        "select coalesce(T.T_FKVSZ, '') || '/' || coalesce(T.K_FKVSZ, '') || ' ' || coalesce(T.AFABONTAS_ID, '-') from "
        "FELADAS_SZAMLAK F join KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = F.KONYVELES_ID join KTETELGAZDESEMCSOPORTOK "
        "G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID join KONYVELESTETELEK T on "
        "T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID where F.SZAMLA_ID = %1 order by T.KONYVELESTETEL_ID")
                                                           .arg(ASzamla));
    QStringList l;
    for (ds->First(); !ds->Eof(); ds->Next())
      l << ds->Fields(0).Value().AsString();
    return l;
  };
  // Just the four lines of the first item are compared. The second item asks the same questions,
  // and the list of calls above shows that they were not repeated.
  EXPECT_EQ(bontas(22).mid(0, 4), (QStringList{"/454 -", "5/ 502", "466/4791 501", "4791/467 502"}));
  // The VAT line on 467 has the answer that was asked for with account 911: the question uses the
  // item's own account, so net and VAT share one call.
  EXPECT_EQ(bontas(23), (QStringList{"311/ -", "/911 501", "/467 501"}));
  // No VAT line appears, but the net line still gets its breakdown. It needed a call of its own
  // because its VAT type is 4 and not 1.
  EXPECT_EQ(bontas(24), (QStringList{"311/ -", "/911 501"}));
}

TEST_F(SzamlaFeladasTest, ACancelLeavesEachInvoicePostedWholeOrNotAtAll)
{
  // Cancelled while the invoices are read nothing is written; cancelled while they are
  // written the committed ones stay whole and the rest are not written at all.
  struct Case { const char *Name, *Phase, *Szam; QList<int> Posted; };
  // Phase and Szam choose the progress message at which the run is cancelled, and Posted lists
  // what must survive. While reading, the cancel at SZ-32 leaves nothing; while writing, the one
  // at SZ-31 leaves that invoice posted.
  const Case cases[] = {
      {"reading", "Feldolgozás alatt: ", "SZ-32", {}},
      {"writing", "Adatbázisba írás alatt", "SZ-31", {31}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Both cases write invoices 31 to 33 and the checks count whole tables, so the rows of the
    // case before must go first.
    Exec("delete from KONYVELESEK");
    Exec("delete from SZAMLAK");
    for (const int id : {31, 32, 33})
      AddSzamla({.Id = id}, {{"100", "27", "127", AfaKulcs::Afa27, "911"}, {"10", "2.7", "12.7", AfaKulcs::Afa27, "911"}});
    auto p = Feladas();
    QStringList seen;
    p->Execute([&](const QString &AInfo) {
      seen << AInfo;
      // Cancel is called from inside the progress callback, while Execute is still running. Both
      // the phase and the number must match, so a message about the same invoice in another phase
      // does not trigger it.
      if (AInfo.startsWith(QString::fromUtf8(c.Phase)) && AInfo.contains(QString::fromLatin1(c.Szam)))
        p->Cancel();
    });
    // Prints the messages seen, since a changed wording would mean that the cancel was not reached
    // at all.
    EXPECT_TRUE(p->WizardCancelled()) << seen.join(u'\n').toStdString();
    ExpectConsistent(c.Posted);
    // Two items of three lines each make six lines for an invoice; any other number would mean one
    // written in part.
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), c.Posted.size() * 6);
    // A cancelled run must not leave its transaction open.
    EXPECT_FALSE(Controller->IsTransactionActive(p->Transaction()));
    // The log tells which were written: done only after the commit.
    for (const char *szam : {"SZ-31", "SZ-32", "SZ-33"}) {
      // Cuts "SZ-" off, so SZ-31 is looked up as 31 in the list of posted invoices.
      const bool posted = c.Posted.contains(QByteArray(szam).mid(3).toInt());
      if (posted)
        EXPECT_EQ(p->Log().StatusOf(QString::fromLatin1(szam)), TLogStatus::lsProcessed) << szam;
      else
        EXPECT_NE(p->Log().StatusOf(QString::fromLatin1(szam)), TLogStatus::lsProcessed) << szam;
    }
  }
}

TEST(SzamlaFeladasRules, VatTypeAndInvoiceTypeList)
{
  // Direction, type, reverse charge, a further flag and the expected VAT type. For an outgoing
  // invoice of type 1 the flags give 4 and 5, but both together give 20, which also comes out for
  // direction 0. An incoming export with reverse charge is 4, while an outgoing type 4 with it is
  // 1.
  struct { int Irany, Tipus; bool Ford, Hat; int Expected; } cases[] = {
      {-1, 1, false, false, 1}, {-1, 1, true, false, 4}, {-1, 1, false, true, 5}, {-1, 1, true, true, 20},
      {-1, 2, false, false, 3}, {-1, 3, false, false, 2}, {-1, 4, true, false, 1}, {1, 3, true, false, 4},
      {1, 1, false, true, 5},   {1, 1, false, false, 1}, {1, 2, false, false, 3},  {1, 3, false, false, 2},
      {1, 4, false, false, 20}, {0, 1, false, false, 20}};
  for (const auto &c : cases)
    EXPECT_EQ(TSzamlaFeladas::AfaTipus(c.Irany, c.Tipus, c.Ford, c.Hat), c.Expected)
        << c.Irany << " " << c.Tipus << " " << c.Ford << " " << c.Hat;
  // Built without a database, since the functions tested here work from the settings alone.
  TSzamlaFeladas p(nullptr);
  // Bit n stands for type n + 1, counted from bit 0: 5 is 1 + 4 and gives "1, 3". With no known
  // bit set, as in 0 and 16, the list falls back to type 1 and is not empty.
  for (const auto &[bits, text] : std::vector<std::pair<int, const char *>>{
           {1, "1"}, {5, "1, 3"}, {15, "1, 2, 3, 4"}, {8, "4"}, {0, "1"}, {16, "1"}}) {
    p.SzamlaTipus = bits;
    EXPECT_EQ(p.GetSzamlaTipusok(), QString::fromLatin1(text)) << bits;
  }
  // The two settings differ on purpose, so that a mix-up of the filter column and the sort column
  // would show.
  p.DatumJelleg = 1;
  p.OrderIndex = 2;
  EXPECT_EQ(p.GetDatumFieldName(), QStringLiteral("SZ_TELJIDO"));
  EXPECT_EQ(p.GetOrderFieldName(), QStringLiteral("SZ_KELTE"));
}

} // namespace
