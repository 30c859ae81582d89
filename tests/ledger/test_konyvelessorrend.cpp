// The books across documents, on the embedded database with the demo chart: each row of
// the table is one sequence a bookkeeper meets (invoice and storno, a partly paid euro
// invoice valued at the year's end and paid in the next year, a deleted settlement, the
// storno of a payment (a euro one with its difference), an account's type changed, writes into a closed year from every path, tick-off pairs that do
// not fit), and after each the shipped checks of the ledger must return no row (the
// fixture's tear-down).
#include "folyoszamlatestdb.h"

#include "ledger/konyvelespontozas.h"
#include "ledger/kpkiegyenlites.h"
#include "registers/chartfixture.h"

#include <QRegularExpression>

#include <functional>

namespace {

using namespace ledgertest;

struct TRateCase
{
  int Fsz;
  const char *Pay1, *Value, *Pay2; // forints for 50 EUR; the rate of the valuation
  const char *Real1, *Unreal, *Real2; // signed: + raises the book value
};

class KonyvelesSorrendTest : public FolyoszamlaTest
{
public:
  // The sequences.
  void SzamlaStorno();
  void FizetesStorno();
  void EuroFizetesStorno() { KiegyenlitesElmarad(true); }
  void KulonbozetStorno();
  void EuroSzamlaEvVegen(const TRateCase &R);
  void EuroVevo() { EuroSzamlaEvVegen({1, "20500", "420", "21500", "500", "1000", "500"}); }
  void EuroSzallito() { EuroSzamlaEvVegen({2, "19500", "380", "18500", "-500", "-1000", "-500"}); }
  void KiegyenlitesTorles() { KiegyenlitesElmarad(false); }
  void KiegyenlitesElmarad(bool AStorno);
  void SzamlatipusValtozas();
  void LezartEv();
  void HibasParositas();

protected:
  using FolyoszamlaTest::Exec;
  using FolyoszamlaTest::Value;
  void Exec(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  Variant Value(const QString &ASQL) { return Value(ASQL.toUtf8().constData()); }

  int Ev1 = 0, Ev2 = 0;
  QDate Vege;
  int Bank2 = 0, Arf2 = 0;

  void SetUp() override
  {
    FolyoszamlaTest::SetUp();
    Ev1 = UzletievID;
    Vege = Value("select VEGE from UZLETIEVEK").AsDateTime().ToQDate();
    Ev2 = int(Controller->GetNextGeneratorValue(QStringLiteral("GEN_UZLETIEV_ID")));
    Exec1(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE, LEZARVA, PENZNEM_ID) "
                         "values (:ID, :CEG, 'Következő', :K, :V, 0, 1)"),
          {"ID", "CEG", "K", "V"}, {Variant(Ev2), Variant(FirmID), D(Vege.addDays(1)), D(Vege.addYears(1))});
    Exec("delete from SZAMLATUKROK");
    registerstest::ApplyDemoChart(*Controller);
    UzletievID = Ev2;
    Bank2 = AddNaplo(QStringLiteral("BANK 2"), 5, QStringLiteral("384"));
    Arf2 = AddNaplo(QStringLiteral("ÁRFOLYAM 2"), 0);
    UzletievID = Ev1;
  }
  // Runs AWork as if the session stood in business year AEv (its journals and settings).
  template <typename F>
  auto InYear(int AEv, F AWork)
  {
    struct TBack
    {
      KonyvelesSorrendTest *T;
      ~TBack()
      {
        T->UzletievID = T->Ev1;
        T->FStore.Naplo = Variant(T->ArfNaplo);
        TFeladasConfigCache::Instance().Clear();
      }
    } back{this};
    UzletievID = AEv;
    FStore.Naplo = Variant(AEv == Ev1 ? ArfNaplo : Arf2);
    TFeladasConfigCache::Instance().Clear();
    return AWork();
  }
  // A euro settlement of a charge through the bank at a rate (forints = euros x rate).
  int PayEuro(int AFsz, const char *ASzamla, const char *AEuro, const char *AHuf, const QDate &ADatum)
  {
    const int naplo = UzletievID == Ev1 ? Naplo[5] : Bank2;
    const TLine l = AFsz == 1 ? TLine{"384", "311", AHuf, AHuf, AEuro} : TLine{"454", "384", AHuf, AHuf, AEuro};
    return Entry(naplo, ADatum, AFsz, Variant::Null(), Txt(ASzamla), 1, Variant(2), {l});
  }
  // Books the records with the demo chart's exchange accounts (977 gain, 877 loss).
  QList<int> BookDemo(const std::vector<TArfolyamDiff> &ARecords, bool ARealizalt)
  {
    QList<int> booked;
    std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_ARFOLYAMDIF"));
    Controller->StartTransaction(tr.get());
    try {
      TArfolyamDifferencia::ArfolyamDiffKonyvel(
          tr.get(), ARecords, UzletievID, QStringLiteral("977"), QStringLiteral("877"), ARealizalt,
          [&](const TArfolyamDiffResult &AR) { booked << AR.OUT_KONYVELES_ID; }, Controller.get());
      Controller->CommitTransaction(tr.get(), true);
    } catch (...) {
      Controller->RollbackTransaction(tr.get(), true);
      throw;
    }
    return booked;
  }
  std::vector<TArfolyamDiff> Valued(const QDate &ADatum, const char *ARate)
  {
    std::vector<TArfolyamDiff> r;
    TArfolyamDifferencia::GetNemRealizaltRecord(FirmID, 2, zef::TDateTime::FromQDate(ADatum), *TRate::Parse(QString::fromLatin1(ARate)),
                                                r, Controller.get());
    return r;
  }
  static Currency Signed(const TArfolyamDiff &AD, int AFsz)
  {
    // a customer's gain or a supplier's loss raises the book value
    const bool gain = !AD.OUT_ARFOLYAMNYERESEG.IsNull();
    const Currency a = (gain ? AD.OUT_ARFOLYAMNYERESEG : AD.OUT_ARFOLYAMVESZTESEG).AsCurrency();
    return gain == (AFsz == 1) ? a : -a;
  }
  // The error text a statement meets; empty when it runs.
  QString Refusal(const std::function<void()> &AWork)
  {
    try {
      AWork();
    } catch (const std::exception &e) {
      return QString::fromUtf8(e.what());
    }
    return QString();
  }
  // An entry's item groups as the entries list shows them: account summary = gross.
  QString Summary(int AKonyvelesID)
  {
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select KONTIR, BRUTTO from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %1 order by 1").arg(AKonyvelesID));
    QStringList out;
    for (ds->First(); !ds->Eof(); ds->Next())
      out << ds->Fields(0).AsString() + QStringLiteral(" = ") + ds->Fields(1).AsCurrency().ToString(0);
    return out.join(u',');
  }
  int Pair(int AKtcs, int ACharge, const char *AOsszeg)
  {
    std::unique_ptr<zef::TzefTransaction> tr = Controller->CreateTransaction(QStringLiteral("tr_PONTOZAS"));
    try {
      const int r = TKonyvelesPontozas::ParositDB(*Controller, tr.get(), AKtcs, ACharge, C(AOsszeg), *TRate::Parse(u"1"));
      Controller->CommitTransaction(tr.get(), true);
      return r;
    } catch (...) {
      if (Controller->IsTransactionActive(tr.get()))
        Controller->RollbackTransaction(tr.get(), true);
      throw;
    }
  }
};

// ---- invoice -> storno -------------------------------------------------------------------

void KonyvelesSorrendTest::SzamlaStorno()
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  // A cash forint invoice: its storno settles it, the cash settlement has nothing left.
  const int kp = Charge(1, "KP-1", "12700", 1, nullptr, Variant(KpFizmod));
  const QList<int> s = bl->StornoKonyveles({kp});
  ASSERT_EQ(s.size(), 1);
  EXPECT_EQ(Acc("EGYENLEG", "KP-1"), C("0"));
  EXPECT_EQ(AccInt("RENDEZETLEN", "KP-1"), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FOLYOSZAMLA where SZAMLASZAM = 'S-KP-1'")), 0)
      << "the storno opened an item of its own";
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FOLYOSZAMLA_KONYVELESCSOPORT where FOLYOSZAMLASTATUS = 1 and "
                                 "KONYVELES_ID = %1")
                      .arg(s[0])),
            1);
  EXPECT_EQ(TKPKiegyenlites::Execute(*Controller, nullptr, kp, QStringLiteral("869"), QStringLiteral("969")).ErrorCode, 3);
  EXPECT_EQ(TKPKiegyenlites::Execute(*Controller, nullptr, s[0], QStringLiteral("869"), QStringLiteral("969")).ErrorCode, 1)
      << "the storno is no cash charge to settle";
  // A supplier's euro invoice reversed: the year-end valuation leaves it out.
  const int eu = Charge(2, "EU-1", "100", 2, "40000");
  bl->StornoKonyveles({eu});
  EXPECT_EQ(Acc("EGYENLEG", "EU-1"), C("0"));
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-1"), C("0"));
  EXPECT_TRUE(Valued(Vege, "420").empty());
  // The storno of the storno brings the invoice back, once; then the cash settlement pays
  // it, its entry listed with its accounts and amount as every entry.
  bl->StornoKonyveles({s[0]});
  EXPECT_EQ(Acc("EGYENLEG", "KP-1"), C("12700"));
  const TKPKiegyenlitesResult kpr = TKPKiegyenlites::Execute(*Controller, nullptr, kp, QStringLiteral("869"), QStringLiteral("969"));
  ASSERT_EQ(kpr.ErrorCode, 0);
  EXPECT_EQ(Acc("EGYENLEG", "KP-1"), C("0"));
  EXPECT_EQ(Summary(kpr.KonyvelesID.AsInteger()), QStringLiteral("T: 381 ; K: 311 = 12700"));
}

// ---- payment -> storno of the payment ----------------------------------------------------

void KonyvelesSorrendTest::FizetesStorno()
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  const int inv = Charge(1, "SZ-1", "50000");
  const int paid = Settle(1, "SZ-1", "30000", 20);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("20000"));
  const QList<int> s = bl->StornoKonyveles({paid});
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("50000")) << "the storno of a payment re-opens what it paid";
  EXPECT_EQ(Acc("KIEGYENLITES_OSSZEG", "SZ-1"), C("0"));
  bl->StornoKonyveles({inv});
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("0"));
}

// A booked difference reversed by its storno: the payment still stands, so the difference
// is proposed again and, booked, brings the paid invoice to zero once more.
void KonyvelesSorrendTest::KulonbozetStorno()
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  Charge(1, "EU-8", "100", 2, "40000");
  const int paid = PayEuro(1, "EU-8", "100", "41000", Kezdete.addDays(30));
  const QList<int> booked = BookDemo(Realised(paid), true);
  ASSERT_EQ(booked.size(), 1);
  bl->StornoKonyveles({booked[0]});
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-8"), C("-1000"));
  std::vector<TArfolyamDiff> d = Realised();
  ASSERT_EQ(d.size(), 1u) << "the reversed difference is not proposed again";
  EXPECT_EQ(d[0].OUT_ARFOLYAMNYERESEG.AsCurrency(), C("1000"));
  EXPECT_EQ(d[0].OUT_DATUM.ToQDate(), Kezdete.addDays(30));
  ASSERT_EQ(BookDemo(d, true).size(), 1);
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-8"), C("0"));
  EXPECT_TRUE(Realised().empty());
}

// ---- invoice -> partial payment -> valuation -> payment (and its mirror) ------------------

void KonyvelesSorrendTest::EuroSzamlaEvVegen(const TRateCase &R)
{
  // 100 EUR at 400 = 40 000 HUF.
  Charge(R.Fsz, "EU-9", "100", 2, "40000");
  const int p1 = PayEuro(R.Fsz, "EU-9", "50", R.Pay1, Kezdete.addDays(40));
  std::vector<TArfolyamDiff> d = Realised(p1);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Signed(d[0], R.Fsz), C(R.Real1));
  const QList<int> booked = BookDemo(d, true);
  ASSERT_EQ(booked.size(), 1);
  EXPECT_EQ(Summary(booked[0]), R.Fsz == 1 ? QStringLiteral("T: 311 ; K: 977 = 500") : QStringLiteral("T: 454 ; K: 977 = 500"));
  // A pre-recorded payment is not in the books: the valuation and the carrying value of
  // the next payment do not count it.
  Entry(Naplo[5], Kezdete.addDays(50), R.Fsz, Variant::Null(), Txt("EU-9"), 1, Variant(2),
          {R.Fsz == 1 ? FolyoszamlaTest::TLine{"384", "311", "4000", "4000", "10"}
                      : FolyoszamlaTest::TLine{"454", "384", "4000", "4000", "10"}},
          Variant::Null(), false);
  d = Valued(Vege, R.Value);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Signed(d[0], R.Fsz), C(R.Unreal));
  ASSERT_EQ(BookDemo(d, false).size(), 1);

  // The other 50 EUR paid in the next year: realised against the valued rate.
  const int p2 = InYear(Ev2, [&] { return PayEuro(R.Fsz, "EU-9", "50", R.Pay2, Vege.addDays(20)); });
  d = InYear(Ev2, [&] { return Realised(p2); });
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Signed(d[0], R.Fsz), C(R.Real2));
  ASSERT_EQ(InYear(Ev2, [&] { return BookDemo(d, true); }).size(), 1);
  Exec("delete from KONYVELESEK where ELOROGZITES = 1"); // nor in the carrying value
  // Fully paid: nothing open in either currency, and the differences are the payments'
  // book amounts less the invoice's.
  EXPECT_EQ(Acc("EGYENLEG", "EU-9"), C("0"));
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-9"), C("0"));
  const Currency diffs = Money("select sum(D.OSSZEG) from FOLYOSZAMLA_ARFDIFF D join KONYVELESEK K on K.KONYVELES_ID = "
                                 "D.KONYVELES_ID where K.TOROLT = 0");
  EXPECT_EQ(diffs, C(R.Pay1) + C(R.Pay2) - C("40000"));
  EXPECT_TRUE(InYear(Ev2, [&] { return Realised(); }).empty());
}

// ---- settlement -> delete, or its storno ---------------------------------------------------

// A euro payment whose difference was booked goes: deleted, or reversed by its storno.
// The difference is proposed for reversal, once, and once booked the invoice stands at
// its own book amount again.
void KonyvelesSorrendTest::KiegyenlitesElmarad(bool AStorno)
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  Charge(1, "EU-5", "100", 2, "40000");
  const int paid = PayEuro(1, "EU-5", "100", "41000", Kezdete.addDays(30));
  ASSERT_EQ(BookDemo(Realised(paid), true).size(), 1);
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-5"), C("0"));
  if (AStorno)
    ASSERT_EQ(bl->StornoKonyveles({paid}).size(), 1);
  else
    bl->DeleteKonyveles(paid, QStringLiteral("rossz bankkivonat"));
  EXPECT_EQ(Acc("EGYENLEG", "EU-5"), C("100"));
  std::vector<TArfolyamDiff> d = Realised();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].OUT_ARFOLYAMVESZTESEG.AsCurrency(), C("1000"));
  EXPECT_EQ(d[0].OUT_DATUM.ToQDate(), Kezdete.addDays(30));
  ASSERT_EQ(BookDemo(d, true).size(), 1);
  EXPECT_EQ(Acc("EGYENLEG", "EU-5"), C("100"));
  EXPECT_EQ(Acc("BASE_EGYENLEG", "EU-5"), C("40000"));
  EXPECT_TRUE(Realised().empty());
  EXPECT_TRUE(BookDemo(d, true).isEmpty()) << "a reversal is booked once";
}

// ---- an account's type changes ----------------------------------------------------------

void KonyvelesSorrendTest::SzamlatipusValtozas()
{
  Charge(1, "SZ-1", "12700");
  Entry(Naplo[1], Kezdete.addDays(5), 1, Txt("SZ-2"), Variant::Null(), 1, Variant::Null(), {{"389", "911", "5000", nullptr, nullptr}});
  EXPECT_EQ(Acc("EGYENLEG", "SZ-2"), C("0")) << "389 is no customer account";
  const auto tipus = [&](const char *AFkvsz, const char *ATipus) {
    Exec(QStringLiteral("update SZAMLATUKROK set TIPUS = %1 where UZLETIEV_ID = %2 and FOKONYVISZAMLA = '%3'")
             .arg(QString::fromLatin1(ATipus))
             .arg(Ev1)
             .arg(QString::fromLatin1(AFkvsz)));
  };
  tipus("311", "null");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("0"));
  EXPECT_EQ(AccInt("RENDEZETLEN", "SZ-1"), 0);
  tipus("311", "1");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("12700"));
  tipus("389", "1");
  EXPECT_EQ(Acc("EGYENLEG", "SZ-2"), C("5000"));
  // The other year's chart is another chart: its change leaves this year's items.
  Exec(QStringLiteral("update SZAMLATUKROK set TIPUS = null where UZLETIEV_ID = %1 and FOKONYVISZAMLA = '311'").arg(Ev2));
  EXPECT_EQ(Acc("EGYENLEG", "SZ-1"), C("12700"));
}

// ---- closed year, written from each path -------------------------------------------------

void KonyvelesSorrendTest::LezartEv()
{
  auto bl = Object(TKonyvelesClass::kcKonyveles);
  const int inv = Charge(1, "SZ-7", "10000", 1, nullptr, Variant(KpFizmod));
  UnpairedSettlement();
  const int unpaired = Int(QStringLiteral("select max(KONYVELESTETELCSOPORT_ID) from KONYVELESTETELCSOPORTOK where "
                                          "AFATIPUS = 20 and KOTESSZAM is null"));
  Charge(1, "EU-7", "100", 2, "40000");
  const int paid = PayEuro(1, "EU-7", "50", "20500", Kezdete.addDays(30));
  const int pre = AddEntry(Naplo[0], true, S("E-1"), General());
  const int pre2 = AddEntry(Naplo[0], true, S("E-2"), General());
  // one that passes the entry checks on the demo chart
  const int pre3 = Entry(Naplo[0], Kezdete.addDays(5), 3, Txt("E-3"), Variant::Null(), 1, Variant::Null(),
                         {{"381", "384", "1000", nullptr, nullptr}}, Variant::Null(), false);
  const int closing = AddEntry(Naplo[4], false, S("ZÁRÁS"), General());
  Exec(QStringLiteral("select OUT_SORSZAM from SP_NAPLOSORSZAMGENERALAS(%1)").arg(closing));
  Exec1(QStringLiteral("insert into FK_ZARAS (ID, CEG_ID, UZLETIEV_ID, DATUMTOL, DATUMIG, KONYV_DATUM, TELJES_EV_ZARAS, "
                         "KONYV_ZARAS_ID) values (gen_id(GEN_FK_ZARAS, 1), :CEG, :EV, :K, :V, :V, 1, :Z)"),
          {"CEG", "EV", "K", "V", "Z"},
          {Variant(FirmID), Variant(Ev1), FolyoszamlaTest::D(Kezdete), FolyoszamlaTest::D(Vege), Variant(closing)});
  const QString year = Value("select MEGNEVEZES from UZLETIEVEK where UZLETIEV_ID = (select min(UZLETIEV_ID) from "
                               "UZLETIEVEK)")
                           .AsString()
                           .trimmed();
  const int entries = Int(QStringLiteral("select count(*) from KONYVELESEK"));
  const int lines = Int(QStringLiteral("select count(*) from KONYVELESTETELEK"));
  Exec(QStringLiteral("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = %1").arg(Ev1));

  const QString text = QStringLiteral("A(z) %1 üzleti év le van zárva, a könyvelései nem módosíthatók!").arg(year);
  const struct
  {
    const char *Path;
    std::function<void()> Write;
  } paths[] = {
      {"a new final entry", [&] { Charge(1, "SZ-8", "1000"); }},
      {"a new pre-recorded entry", [&] { AddEntry(Naplo[0], true, S("E-9"), General()); }},
      {"a changed line", [&] { Exec("update KONYVELESTETELEK set OSSZEG_KONYVEL = 1, OSSZEG_BASE = 1"); }},
      {"a changed item group", [&] { Exec("update KONYVELESTETELCSOPORTOK set MEGNEVEZES = 'x'"); }},
      {"a line of a pre-recording", [&] {
         Exec(QStringLiteral("delete from KONYVELESTETELEK where KTETELGAZDESEMCSOPORT_ID in (select G.KTETELGAZDESEMCSOPORT_ID "
                               "from KTETELGAZDESEMCSOPORTOK G join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                               "G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1)")
                    .arg(pre));
       }},
      {"a deleted final entry", [&] { bl->DeleteKonyveles(inv, QStringLiteral("hiba")); }},
      {"a final entry removed", [&] { Exec(QStringLiteral("delete from KONYVELESEK where KONYVELES_ID = %1").arg(inv)); }},
      {"a pre-recording made final", [&] { Exec(QStringLiteral("update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = %1").arg(pre)); }},
      {"storno", [&] { bl->StornoKonyveles({inv}); }},
      {"a pre-recording posted for good", [&] { bl->ElorogzitesKonyvel({pre3}); }},
      {"a journal change", [&] { bl->ChangeGroupNaplo({pre}, Naplo[1]); }},
      {"cash settlement", [&] { TKPKiegyenlites::Execute(*Controller, nullptr, inv, QStringLiteral("869"), QStringLiteral("969")); }},
      {"realised difference", [&] { BookDemo(Realised(paid), true); }},
      {"unrealised difference", [&] { BookDemo(Valued(Vege, "420"), false); }},
      {"tick-off", [&] { Pair(unpaired, inv, "10000"); }},
  };
  for (const auto &p : paths) {
    SCOPED_TRACE(p.Path);
    Errors.clear();
    QString e = Refusal(p.Write);
    e += Errors.join(u'\n'); // a batch lists its refusals
    // the tick-off refuses before it writes, naming the year too
    EXPECT_TRUE(e.contains(text) || e.contains(QStringLiteral("A kiegyenlítés a(z) %1 lezárt üzleti évben van").arg(year)))
        << e.toStdString();
  }
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), entries);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK")), lines);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where TOROLT = 1 or ELOROGZITES = 0 and KONYVELES_ID in (%1, %2)")
                    .arg(pre)
                    .arg(pre3)),
            0);
  // What stays: a pre-recording is deleted whole, and the closing's own entry is deleted
  // with its run while the year is still closed.
  EXPECT_EQ(Refusal([&] { bl->DeleteElorogzites(pre2); }), QString());
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where KONYVELES_ID = %1").arg(pre2)), 0);
  EXPECT_EQ(Refusal([&] { bl->DeleteKonyveles(closing, QStringLiteral("zárás törlése")); }), QString());
  EXPECT_EQ(Int(QStringLiteral("select TOROLT from KONYVELESEK where KONYVELES_ID = %1").arg(closing)), 1);
  // The next year is open.
  EXPECT_EQ(Refusal([&] { InYear(Ev2, [&] { return PayEuro(1, "EU-7", "0", "0", Vege.addDays(3)); }); }), QString());
}

// ---- tick-off of pairs that do not fit ---------------------------------------------------

void KonyvelesSorrendTest::HibasParositas()
{
  const int inv = Charge(1, "SZ-3", "100000");
  UnpairedSettlement();
  const int ktcs = Int(QStringLiteral("select max(KONYVELESTETELCSOPORT_ID) from KONYVELESTETELCSOPORTOK where AFATIPUS = 20"));
  int preKtcs = 0;
  Entry(Naplo[5], Kezdete.addDays(21), 1, Variant::Null(), Variant::Null(), 1, Variant::Null(),
        {{"384", "311", "100000", nullptr, nullptr}}, Variant::Null(), false, Variant::Null(), Variant::Null(), &preKtcs);
  const int other = 901;
  Exec(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (%1, %2, 'Másik Kft.')").arg(other).arg(FirmID));
  PartnerID = other;
  const int foreign = Charge(1, "SZ-4", "100000");
  PartnerID = 900;
  const int pre = Charge(1, "SZ-5", "100000", 1, nullptr, Variant::Null(), 10, false);
  const int gone = Charge(1, "SZ-6", "100000");
  Exec(QStringLiteral("update KONYVELESEK set TOROLT = 1 where KONYVELES_ID = %1").arg(gone));
  const struct
  {
    const char *Name;
    int Charge;
    const char *Osszeg;
    const char *Message;
  } pairs[] = {
      {"another partner's invoice", foreign, "50000", "A kiegyenlítés partnere nem a(z) SZ-4 számú számla partnere!"},
      {"more than is open", inv, "100001", "nem fér a(z) SZ-3 számú számla nyitott összegébe"},
      {"a pre-recorded invoice", pre, "50000", "A(z) SZ-5 számú számla előírása nem végleges vagy törölt, nem párosítható!"},
      {"a deleted invoice", gone, "50000", "nem létezik!"},
  };
  for (const auto &p : pairs) {
    SCOPED_TRACE(p.Name);
    const QString e = Refusal([&] { Pair(ktcs, p.Charge, p.Osszeg); });
    EXPECT_TRUE(e.contains(QString::fromUtf8(p.Message))) << e.toStdString();
    EXPECT_TRUE(Value(QStringLiteral("select KOTESSZAM from KONYVELESTETELCSOPORTOK where KONYVELESTETELCSOPORT_ID = %1")
                          .arg(ktcs))
                    .IsNull());
  }
  // A settlement that is itself pre-recorded is refused too; the fitting pair is taken.
  EXPECT_TRUE(Refusal([&] { Pair(preKtcs, inv, "40000"); })
                  .contains(QStringLiteral("Csak végleges, nem törölt könyvelés kiegyenlítése párosítható!")));
  const int rest = Pair(ktcs, inv, "40000");
  EXPECT_NE(rest, ktcs);
  EXPECT_EQ(Acc("EGYENLEG", "SZ-3"), C("60000"));
  EXPECT_EQ(Acc("EGYENLEG", "SZ-4"), C("100000"));
  Exec("delete from KONYVELESEK where ELOROGZITES = 1");
}

// The check of a paid invoice's differences finds a difference booked at another amount
// than the invoice's book value leaves to it, and judges an invoice only once its
// differences are booked.
TEST_F(KonyvelesSorrendTest, APaidInvoiceWithAWrongDifferenceIsFound)
{
  const auto check = [&] {
    return orvena::test::RunConsistencyChecks(*Controller, {QStringLiteral("ledger_paid_invoice_differences")});
  };
  Charge(1, "EU-3", "100", 2, "40000");
  const int paid = PayEuro(1, "EU-3", "100", "41000", Kezdete.addDays(30));
  EXPECT_TRUE(check().empty()) << "a difference still to book is not judged";
  const QList<int> booked = BookDemo(Realised(paid), true);
  ASSERT_EQ(booked.size(), 1);
  EXPECT_TRUE(check().empty());
  const auto line = [&](const char *AOsszeg) {
    Exec(QStringLiteral("update KONYVELESTETELEK set OSSZEG_BASE = %1, OSSZEG_KONYVEL = %1 where "
                        "KTETELGAZDESEMCSOPORT_ID in (select G.KTETELGAZDESEMCSOPORT_ID from KTETELGAZDESEMCSOPORTOK G "
                        "join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID "
                        "where C.KONYVELES_ID = %2)")
             .arg(QString::fromLatin1(AOsszeg))
             .arg(booked[0]));
  };
  line("2000"); // the whole carrying value taken against half the invoice, say
  const auto failures = check();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].Row.contains(QStringLiteral("SZAMLASZAM=EU-3"))) << failures[0].Row.toStdString();
  EXPECT_TRUE(failures[0].Row.contains(QRegularExpression(QStringLiteral("MARADEK=1000(\\D|$)")))) << failures[0].Row.toStdString();
  line("1000");
}

struct TSorrend
{
  const char *Name;
  void (KonyvelesSorrendTest::*Run)();
};

class KonyvelesSorrend : public KonyvelesSorrendTest, public ::testing::WithParamInterface<TSorrend>
{
};

TEST_P(KonyvelesSorrend, TheBooksStayRight) { (this->*GetParam().Run)(); }

INSTANTIATE_TEST_SUITE_P(
    Sorrendek, KonyvelesSorrend,
    ::testing::Values(TSorrend{"SzamlaStorno", &KonyvelesSorrendTest::SzamlaStorno},
                      TSorrend{"FizetesStorno", &KonyvelesSorrendTest::FizetesStorno},
                      TSorrend{"EuroFizetesStorno", &KonyvelesSorrendTest::EuroFizetesStorno},
                      TSorrend{"KulonbozetStorno", &KonyvelesSorrendTest::KulonbozetStorno},
                      TSorrend{"EuroVevoEmelkedoArfolyam", &KonyvelesSorrendTest::EuroVevo},
                      TSorrend{"EuroSzallitoEsoArfolyam", &KonyvelesSorrendTest::EuroSzallito},
                      TSorrend{"KiegyenlitesTorles", &KonyvelesSorrendTest::KiegyenlitesTorles},
                      TSorrend{"SzamlatipusValtozas", &KonyvelesSorrendTest::SzamlatipusValtozas},
                      TSorrend{"LezartEv", &KonyvelesSorrendTest::LezartEv},
                      TSorrend{"HibasParositas", &KonyvelesSorrendTest::HibasParositas}),
    [](const ::testing::TestParamInfo<TSorrend> &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
