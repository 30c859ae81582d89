// The ledger to petty-cash transfer on the embedded database: final entries of a cash
// journal become closed vouchers of a desk, linked by FELADAS_HP; the checks stop a run
// before anything is written; a re-transfer replaces the open vouchers, and a run that
// fails or is cancelled leaves the vouchers as they were. The wizard and the report of
// the transferred lines.
#include "postingtestdb.h"

#include "posting/fokonyhpfeladas.h"
#include "posting/frm_fokonyvhpfeladas.h"
#include "reports/reporthelper.h"
#include "reports/zefreport.h"
#include "support/testsupport.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace postingtest;
using ledgertest::TCsoport;
using ledgertest::TSor;
using zef::Variant;

namespace {

// Each test gets its own desk, two business events and one transaction on top of the base fixture.
// Tests post entries with AddKpEntry, transfer them with Feladas and Run, then read the result
// back through Vouchers, Snapshot or plain SQL.
class FokonyHpFeladasTest : public PostingDbTest
{
protected:
  int PenztarID = 0;
  int KpNaplo = 0;
  int Eladas = 0, Vasarlas = 0;
  // Owned here and lent as a raw pointer to the transfers Feladas makes, so several transfers in
  // one test use the same transaction one after another.
  std::unique_ptr<zef::TzefTransaction> Tr;

  void SetUp() override
  {
    // The base set-up comes first because the lines below use its controller, journals and firm
    // keys.
    PostingDbTest::SetUp();
    PenztarID = AddPenztar(QStringLiteral("P1"), QString());
    KpNaplo = Naplo[6];
    Eladas = AddEsemeny("Készpénzes eladás");
    Vasarlas = AddEsemeny("Készpénzes vásárlás");
    Tr = Controller->CreateTransaction(QStringLiteral("tr_FKHPFELADAS"), zef::TzefTransactionKind::tkWait);
  }
  void TearDown() override
  {
    // The transaction was created by Controller, so it is released before the base class tears
    // down its own part.
    Tr.reset();
    PostingDbTest::TearDown();
  }

  // Inserts a desk opened 30 days ago with an opening balance of 1000; the opening date check and
  // the balance sums in the tests depend on both. An empty AFkvsz is stored as null, meaning a
  // desk without an account of its own. Keys come from a generator, so desks made in a row get
  // consecutive ones.
  int AddPenztar(const QString &AKod, const QString &AFkvsz, int APenznem = 1)
  {
    // RDB$DATABASE holds exactly one row, so gen_id advances the generator once.
    const int id = Value("select gen_id(GEN_PENZTAR_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into PENZTARAK (PENZTAR_ID, CEG_ID, TELEPHELY_ID, PENZTARKOD, MEGNEVEZES, "
                                       "PENZNEM_ID, PENZTAR_NYITASA, SZIGORU_SZAMADASU, FOKONYVISZAM, NYITOEGYENLEG) values "
                                       "(:ID, :CEG, :TH, :KOD, :NEV, :PN, current_date - 30, 0, :FK, 1000)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("TH"), QStringLiteral("KOD"),
                         QStringLiteral("NEV"), QStringLiteral("PN"), QStringLiteral("FK")},
                        {Variant(id), Variant(FirmID), Variant(TelephelyID), Variant(AKod),
                         Variant(QStringLiteral("Pénztár ") + AKod), Variant(APenznem),
                         AFkvsz.isEmpty() ? Variant::Null() : Variant(AFkvsz)});
    return id;
  }
  // The event gets journal type 6 and nature 3, the nature that Group uses by default.
  int AddEsemeny(const char *ANev)
  {
    const int id = Value("select gen_id(GEN_GAZDASAGIESEMENY_ID, 1) from RDB$DATABASE").AsInteger();
    Controller->ExecSQL(QStringLiteral("insert into GAZDASAGIESEMENYEK (GAZDASAGIESEMENY_ID, CEG_ID, MEGNEVEZES, "
                                       "NAPLOTIPUS_ID, UZLETIEV_ID, FSZJELLEG) values (:ID, :CEG, :NEV, 6, :EV, 3)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("EV")},
                        {Variant(id), Variant(FirmID), S(ANev), Variant(UzletievID)});
    return id;
  }
  // A final entry of the cash journal; each event group gets the business event given
  // for it (0: none).
  int AddKpEntry(const char *ABizonylatszam, std::vector<TCsoport> AGroups, const std::vector<int> &AEsemenyek = {},
                 int ANaplo = 0)
  {
    // ANaplo 0 stands for the fixture's cash journal. The false marks the entry as final;
    // pre-recorded entries pass true.
    const int k = AddEntry(ANaplo ? ANaplo : KpNaplo, false, S(ABizonylatszam), AGroups);
    // Event groups are read in key order across all item groups, so the position in AEsemenyek
    // counts straight through the entry. For K-10 positions 0 to 2 are the first item group and 3
    // to 4 the second.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        QStringLiteral("select G.KTETELGAZDESEMCSOPORT_ID from KTETELGAZDESEMCSOPORTOK G join KONYVELESTETELCSOPORTOK C on "
                       "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where C.KONYVELES_ID = %1 order by 1")
            .arg(k));
    size_t i = 0;
    // Positions that are missing or 0 keep the group as AddEntry made it. Where an event is set,
    // the group's own name is cleared too, and the voucher group is then expected to show the
    // event's name instead of "Csoport".
    for (ds->First(); !ds->Eof(); ds->Next(), ++i)
      if (i < AEsemenyek.size() && AEsemenyek[i])
        Controller->ExecSQL(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set GAZDASAGIESEMENY_ID = %1, CSOP_MEGNEVEZES = "
                                           "null where KTETELGAZDESEMCSOPORT_ID = %2")
                                .arg(AEsemenyek[i])
                                .arg(ds->Fields(0).AsInteger()));
    return k;
  }
  // The outer vector holds the event groups and each inner vector the posting lines of one of
  // them. Without a partner the vouchers are expected under the "<Nincs>" placeholder.
  static TCsoport Group(std::vector<std::vector<TSor>> AEsemenyek, int AJelleg = 3, Variant APartner = Variant::Null())
  {
    TCsoport g;
    g.FszJelleg = AJelleg;
    g.Partner = APartner;
    g.Esemenyek = std::move(AEsemenyek);
    return g;
  }

  // Prepares a transfer of the cash journal for the last ten days up to today, but does not start
  // it, so a test can still change fields before Run. APenztar 0 means the fixture's desk; AUjra
  // asks for a re-transfer.
  std::unique_ptr<TFokonyHpFeladas> Feladas(bool AUjra = false, int APenztar = 0)
  {
    auto f = std::make_unique<TFokonyHpFeladas>(Controller.get());
    f->CegID = FirmID;
    f->TelephelyID = TelephelyID;
    // The first transfer test looks for this 7 as KIALLITO_ID on the vouchers.
    f->KiallitoID = 7;
    f->UzletievID = UzletievID;
    f->NaploID = KpNaplo;
    f->PenztarID = APenztar ? APenztar : PenztarID;
    f->IdoszakTol = QDate::currentDate().addDays(-10);
    f->IdoszakIg = QDate::currentDate();
    f->Ujrafeladas = AUjra;
    f->SetTransaction(Tr.get());
    // The lambda captures the fixture, so the transfer must not outlive it.
    f->SendEvent = [this](const QString &AName) { Events << AName; };
    return f;
  }
  // Returns the number of posting lines transferred, not of entries or vouchers. It starts at -1
  // so that a count never set cannot pass for 0. Exceptions go through to the caller.
  int Run(TFokonyHpFeladas &AF)
  {
    int count = -1;
    AF.Execute([this](const QString &AInfo) { Infos << AInfo; }, count);
    return count;
  }
  // "direction|partner|group name|debit/credit amount" of the vouchers of an entry, in key order.
  QStringList Vouchers(int AKonyveles)
  {
    // Starts from the links in FELADAS_HP, so a voucher without a link is not seen. The nullable
    // texts are wrapped in coalesce because one null operand would turn the whole concatenated row
    // into null. Each voucher line gives one row, so a group with two lines would show up twice.
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(QStringLiteral(
        "select B.IRANY || '|' || B.T_MEGNEVEZES || '|' || coalesce(G.CSOP_MEGNEVEZES, '') || '|' || "
        "coalesce(T.T_FKVSZ, '') || '/' || coalesce(T.K_FKVSZ, '') || ' ' || cast(T.OSSZEG_KONYVEL as numeric(18,2)) "
        "from FELADAS_HP F join PENZTARBIZONYLATOK B on B.PENZTARBIZONYLAT_ID = F.PENZTARBIZONYLAT_ID join "
        "HPTETELGAZDESEMCSOPORTOK G on G.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID join PENZTARBIZONYLATTETELEK T on "
        "T.HPTETELGAZDESEMCSOPORT_ID = G.HPTETELGAZDESEMCSOPORT_ID where F.KONYVELES_ID = %1 order by "
        "B.PENZTARBIZONYLAT_ID, G.HPTETELGAZDESEMCSOPORT_ID").arg(AKonyveles));
    QStringList l;
    for (ds->First(); !ds->Eof(); ds->Next())
      l << ds->Fields(0).Value().AsString();
    return l;
  }
  // An empty result means the run did not fail, so comparing it with an expected message also
  // catches a missing exception. Other exception types are not caught.
  QString Failure(TFokonyHpFeladas &AF)
  {
    try {
      Run(AF);
    } catch (const zef::Exception &e) {
      return e.Message();
    }
    return QString();
  }
  // What a run may change, to compare before and after a failed one.
  QString Snapshot()
  {
    // Joins the voucher count, the linked voucher keys, the partner count and the balance of the
    // fixture's desk. The keys matter because a replaced voucher leaves the count as it was.
    // list() over no rows is null, hence the coalesce; without it the whole text would be null
    // before the first transfer.
    return V(QStringLiteral("select (select count(*) from PENZTARBIZONYLATOK) || ',' || (select coalesce(cast(list("
                            "PENZTARBIZONYLAT_ID) as varchar(2000)), '') from FELADAS_HP) || ',' || (select count(*) from "
                            "PARTNEREK) || ',' || (select cast(ZAROEGYENLEG as numeric(18,2)) from PENZTARAK where "
                            "PENZTAR_ID = %1) from RDB$DATABASE")
                 .arg(PenztarID))
        .AsString();
  }

  void X(const QString &ASQL) { Controller->ExecSQL(ASQL); }
  // The temporary byte array lives until the end of the full expression, so the pointer stays
  // valid during the call.
  Variant V(const QString &ASQL) { return Value(ASQL.toUtf8().constData()); }
  zef::Currency M(const QString &ASQL) { return Money(ASQL.toUtf8().constData()); }

  // Both lists collect over all runs of a test and are not cleared between them; the re-transfer
  // test relies on that when it counts events.
  QStringList Events, Infos;
};

TEST_F(FokonyHpFeladasTest, CashLinesBecomeClosedReceiptsAndPaymentsLinkedToTheirEntry)
{
  // Debit 100 and credit 30 on the cash account: a receipt of 70; the reverse a payment
  // of 70; equal sides a receipt of 0. A customer's group follows its sums too, while any
  // other nature than 1-3 is a payment.
  struct Case { const char *Szam; TSor Be, Ki; int Jelleg; const char *Expected; };
  // Expected is in the form Vouchers returns. K-2 has 30 in and 100 out, so the net -70 becomes
  // direction -1 with a positive 70.00, not a negative amount.
  const Case cases[] = {
      {"K-1", {"381", "911", "100"}, {"5", "381", "30"}, 3, "1|<Nincs>|Csoport|5/381 70.00"},
      {"K-2", {"381", "911", "30"}, {"5", "381", "100"}, 3, "-1|<Nincs>|Csoport|5/381 70.00"},
      {"K-3", {"381", "911", "50"}, {"5", "381", "50"}, 3, "1|<Nincs>|Csoport|5/381 0.00"},
      {"K-4", {"381", "911", "100"}, {"5", "381", "30"}, 1, "1|Vevő Kft.|Csoport|5/381 70.00"},
  };
  std::vector<int> entries;
  // Only the case of nature 1 gets a partner; the other three have none and must share the
  // placeholder partner.
  for (const Case &c : cases)
    entries.push_back(AddKpEntry(c.Szam, {Group({{c.Be, c.Ki}}, c.Jelleg, c.Jelleg == 1 ? Variant(PartnerID) : Variant::Null())}));
  // An entry of another journal and a pre-recorded one are not transferred.
  AddEntry(Naplo[0], false, S("V-1"), {Group({{TSor{"381", "911", "10"}}})});
  // Same journal and a valid cash line, so only the pre-recorded flag can keep it out.
  AddEntry(KpNaplo, true, S("E-1"), {Group({{TSor{"381", "911", "10"}}})});
  auto f = Feladas();
  // Four entries with two lines each; the two entries above add nothing.
  EXPECT_EQ(Run(*f), 8);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Szam);
    const QStringList v = Vouchers(entries[i]);
    // One group with one line: the cash sides netted, the accounts of the last line.
    EXPECT_EQ(v, QStringList{QString::fromUtf8(cases[i].Expected)});
  }
  EXPECT_EQ(Int("select count(*) from FELADAS_HP"), 4);
  // Closed by the petty-cash closing: numbered from the desk's blocks, made by the
  // transfer, in the desk's balance: 1000 + 70 - 70 + 0 + 70.
  EXPECT_EQ(Int("select count(*) from PENZTARBIZONYLATOK where LEZARVA = 1 and INFROM = 2 and BIZONYLATSZAM is not null "
                "and TIPUS = 2 and KIALLITO_ID = 7"),
            4);
  EXPECT_EQ(M(QStringLiteral("select ZAROEGYENLEG from PENZTARAK where PENZTAR_ID = %1").arg(PenztarID)),
            C("1070"));
  // Three entries needed the placeholder, yet a single partner row is made.
  EXPECT_EQ(Int("select count(*) from PARTNEREK where NEV = '<Nincs>' and PTYPE = 3"), 1);
  EXPECT_EQ(Value("select A.IRSZAM || ' ' || A.HELYSEG || ', ' || A.UTCA || ' ' || A.HAZSZAM from PCIMEK A join PARTNEREK P "
                  "on P.PARTNER_ID = A.PARTNER_ID where P.NEV = '<Nincs>' and A.CIMTIPUS_ID = 4")
                .AsString(),
            QStringLiteral("1055 Budapest, Kossuth Lajos 1-3"));
  // Progress counts entries, so it ends at 4/4 although the run reports 8 lines.
  EXPECT_TRUE(Infos.contains(QStringLiteral("Várjon türelemmel az importálás befejeztéig... (4/4)\r\nKönyvelés biz. sz.: K-4")))
      << Infos.join(u'\n').toStdString();
  // The whole list is compared, so each table name must be sent once per run and in this order.
  EXPECT_EQ(Events, (QStringList{"PENZTARAK", "PENZTARBIZONYLATOK", "PENZTARBIZONYLATTETELEK", "HPTETELGAZDESEMCSOPORTOK"}));

  // A second run finds nothing left to transfer.
  auto again = Feladas();
  // The entries now have their links, and without the re-transfer flag linked entries are passed
  // over.
  EXPECT_EQ(Run(*again), 0);
  EXPECT_EQ(Int("select count(*) from PENZTARBIZONYLATOK"), 4);
  EXPECT_EQ(Int("select count(*) from PARTNEREK where NEV = '<Nincs>'"), 1) << "the placeholder is made once";
}

TEST_F(FokonyHpFeladasTest, ItemGroupsMakeVouchersAndBusinessEventsMakeTheirGroups)
{
  // The apostrophe is here to pass through the SQL text built for the vouchers; it has to come
  // back as O'Neil, single and unescaped.
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (901, %1, 'O''Neil')").arg(FirmID));
  // Item group 1: two event groups of one business event (summed into one voucher group)
  // and one of another; item group 2 (a partner's): two event groups without event (two
  // voucher groups).
  const int k = AddKpEntry("K-10",
                           {Group({{TSor{"381", "911", "100"}}, {TSor{"381", "911", "20"}}, {TSor{"5", "381", "7"}}}),
                            Group({{TSor{"381", "911", "3"}}, {TSor{"381", "911", "4"}}}, 3, Variant(901))},
                           {Eladas, Eladas, Vasarlas, 0, 0});
  auto f = Feladas();
  // Five posting lines, though they end up in only four voucher groups.
  EXPECT_EQ(Run(*f), 5);
  // The direction comes from the whole voucher: 100 + 20 - 7 = 113 is positive, so it is a
  // receipt, and the purchase group inside it keeps direction 1 and shows its 7 as -7.00.
  EXPECT_EQ(Vouchers(k), (QStringList{"1|<Nincs>|Készpénzes eladás|381/911 120.00", "1|<Nincs>|Készpénzes vásárlás|5/381 -7.00",
                                      "1|O'Neil|Csoport|381/911 3.00", "1|O'Neil|Csoport|381/911 4.00"}));
  // One voucher per item group, two for the entry.
  EXPECT_EQ(Int(QStringLiteral("select count(distinct PENZTARBIZONYLAT_ID) from FELADAS_HP where KONYVELES_ID = %1").arg(k)), 2);
  // The voucher header sums its groups; the group text is the entry's number.
  EXPECT_EQ(Money("select min(OSSZEG_KEREKITVE) from PENZTARBIZONYLATOK"), C("7"));
  // The larger header is 120 - 7 = 113, the smaller one 3 + 4 = 7.
  EXPECT_EQ(Money("select max(OSSZEG_KEREKITVE) from PENZTARBIZONYLATOK"), C("113"));
  EXPECT_EQ(Int("select count(*) from HPTETELGAZDESEMCSOPORTOK where SZOVEG = 'K-10'"), 4);
}

TEST_F(FokonyHpFeladasTest, AccountChecksAndTheDesksAccountFilter)
{
  // The journal's account equal to the desk's passes; a journal without account and a
  // desk with one take only the event groups that use the desk's account.
  AddKpEntry("K-20", {Group({{TSor{"381", "911", "100"}}})});
  // Account 382 is added to the chart of accounts before an entry posts to it.
  Controller->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, "
                                     "TIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '382', 1, 4, "
                                     "'Pénztár 2')")
                          .arg(FirmID)
                          .arg(UzletievID));
  // Two event groups on different cash accounts in one entry, so the filter has to split an entry
  // and not just pick whole ones.
  const int k2 = AddKpEntry("K-21", {Group({{TSor{"382", "911", "40"}}, {TSor{"381", "911", "60"}}})});
  const int desk381 = AddPenztar(QStringLiteral("P2"), QStringLiteral("381"));
  auto filtered = Feladas(false, desk381);
  // The line of K-20 and the 60 of K-21 pass; the 40 on account 382 does not.
  EXPECT_EQ(Run(*filtered), 2);
  EXPECT_EQ(filtered->PenztarFkvsz().AsString(), QStringLiteral("381"));
  // A null account on the journal together with one on the desk is what switches the filter on.
  EXPECT_TRUE(filtered->NaploFkvsz().IsNull());
  EXPECT_EQ(Vouchers(k2), (QStringList{"1|<Nincs>|Csoport|381/911 60.00"}));

  // Journal and desk now both name 381. Two equal accounts are accepted, while the next test shows
  // that different ones stop the run.
  X(QStringLiteral("update NAPLOK set FOKONYVISZAM = '381' where NAPLO_ID = %1").arg(KpNaplo));
  AddKpEntry("K-22", {Group({{TSor{"381", "911", "5"}}})});
  auto same = Feladas(false, desk381);
  // K-20 and K-21 are not transferred a second time, so the single line of K-22 is all that
  // counts.
  EXPECT_EQ(Run(*same), 1);
}

TEST_F(FokonyHpFeladasTest, ChecksStopTheRunBeforeAnythingIsWritten)
{
  // A transferable entry, so that a run slipping past a check would write something and change the
  // snapshot.
  AddKpEntry("K-30", {Group({{TSor{"381", "911", "100"}}})});
  const int early = AddKpEntry("K-31", {Group({{TSor{"381", "911", "100"}}})});
  // 40 days back is ten days before the desk's opening. It also lies outside the default ten-day
  // period, so only the case that widens the period to 60 days meets this entry.
  X(QStringLiteral("update KONYVELESTETELCSOPORTOK set SZ_KELTE = current_date - 40 where KONYVELES_ID = %1")
           .arg(early)
           );
  const QString before = Snapshot();
  // Must match the 30 days AddPenztar uses, because the expected message quotes this date.
  const QDate opening = QDate::currentDate().addDays(-30);
  // Set may change the database as well as the transfer. What it changes stays for the cases after
  // it, so the one that gives the journal an account stands last.
  struct Case { const char *Name; std::function<void(TFokonyHpFeladas &)> Set; QString Message; };
  const Case cases[] = {
      {"entry before the desk's opening", [](TFokonyHpFeladas &F) { F.IdoszakTol = QDate::currentDate().addDays(-60); },
       QStringLiteral("Hiba a feladás során!\r\nRészletek: A feladás nem folytatható, mert a következő bizonylat(ok) a "
                      "pénztár nyitási dátuma [%1] elé készült(ek): \r\n\nBizonylatszám: K-31 [kelte: %2]\r\n")
           .arg(opening.toString(QStringLiteral("yyyy.MM.dd")),
                QDate::currentDate().addDays(-40).toString(QStringLiteral("yyyy.MM.dd")))},
      {"no desk", [](TFokonyHpFeladas &F) { F.PenztarID = -1; },
       QStringLiteral("Hiba a feladás során!\r\nRészletek: Nincs pénztár megadva!")},
      {"two accounts", [this](TFokonyHpFeladas &F) {
         // The extra desk and the journal's account are not part of Snapshot, so this preparation
         // does not disturb the comparison with the state before.
         F.PenztarID = AddPenztar(QStringLiteral("P3"), QStringLiteral("382"));
         X(QStringLiteral("update NAPLOK set FOKONYVISZAM = '381' where NAPLO_ID = %1").arg(KpNaplo));
       },
       QStringLiteral("Hiba a feladás során!\r\nRészletek: A kiválasztott naplóban (381) és a pénztárban (382) is van "
                      "beállítva főkönyvi szám! Ebben az esetben törölni kell a kiválasztott pénztár főkönyviszámot!")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    auto f = Feladas();
    c.Set(*f);
    // The full text is compared, so the common heading and the reason must both be there.
    EXPECT_EQ(Failure(*f), c.Message);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(FokonyHpFeladasTest, ReTransferReplacesOpenVouchersAndAFailedRunKeepsTheOldOnes)
{
  const int k1 = AddKpEntry("K-40", {Group({{TSor{"381", "911", "100"}}})});
  // Five days back is still within the transfer's ten-day period; the cash closing further down is
  // dated to the same day.
  X(QStringLiteral("update KONYVELESTETELCSOPORTOK set SZ_KELTE = current_date - 5 where KONYVELES_ID = %1").arg(k1));
  const int k2 = AddKpEntry("K-41", {Group({{TSor{"381", "911", "50"}}})});
  auto first = Feladas();
  ASSERT_EQ(Run(*first), 2);
  // The keys are sorted in a derived table first, so that the two lists can be compared as plain
  // text.
  const QString links = Value("select cast(list(PENZTARBIZONYLAT_ID) as varchar(2000)) from (select PENZTARBIZONYLAT_ID from "
                              "FELADAS_HP order by 1)").AsString();

  // A re-transfer replaces both vouchers; the desk's balance counts each once.
  auto re = Feladas(true);
  EXPECT_EQ(Run(*re), 2);
  EXPECT_EQ(Int("select count(*) from PENZTARBIZONYLATOK"), 2);
  // The count alone would also fit vouchers left untouched; different keys show that new ones were
  // made.
  EXPECT_NE(Value("select cast(list(PENZTARBIZONYLAT_ID) as varchar(2000)) from (select PENZTARBIZONYLAT_ID from FELADAS_HP "
                  "order by 1)").AsString(),
            links);
  // 1000 + 100 + 50. If the old vouchers still counted, the balance would be 1300.
  EXPECT_EQ(M(QStringLiteral("select ZAROEGYENLEG from PENZTARAK where PENZTAR_ID = %1").arg(PenztarID)),
            C("1150"));

  // A voucher block that fails half-way through the run (the second voucher's partner
  // is refused): the old vouchers, links, partners and balance all stay.
  X(QStringLiteral("update KONYVELESTETELCSOPORTOK set PARTNER_ID = %1 where KONYVELES_ID = %2")
           .arg(PartnerID)
           .arg(k2)
           );
  Exec("create exception EXP_TESZT 'Teszt hiba'");
  // The trigger refuses partner 900, which K-41 was just given, so the voucher of K-40 can be
  // written first and the failure comes after it.
  Exec("create trigger TESZT_PB_BI for PENZTARBIZONYLATOK before insert as begin if (new.T_PARTNER_ID = 900) then "
       "exception EXP_TESZT; end");
  // Taken after the partner change and the trigger, so that it differs from the later state only
  // by what the failing run does.
  const QString before = Snapshot();
  // A re-transfer, so the run has old vouchers to replace and its failure has to bring them back.
  auto failing = Feladas(true);
  const QString message = Failure(*failing);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Hiba a feladás során!\r\nRészletek: "))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("Teszt hiba"))) << message.toStdString();
  EXPECT_EQ(Snapshot(), before);
  // One event from each of the three runs so far: the first, the re-transfer and the failing one.
  EXPECT_EQ(Events.count(QStringLiteral("PENZTARBIZONYLATOK")), 3) << "sent after a failure too";

  // Cancelled: nothing happens either.
  Exec("drop trigger TESZT_PB_BI");
  auto cancelled = Feladas(true);
  // Cancelling before the start is enough: the request is not reset by Execute, and the run ends
  // with its own exception type.
  cancelled->Cancel();
  EXPECT_THROW(Run(*cancelled), EFeladasUserInterrupt);
  EXPECT_EQ(Snapshot(), before);

  // A voucher whose cash closing period is closed stays, and its entry is not transferred
  // again; the other entry is.
  const int kept = V(QStringLiteral("select PENZTARBIZONYLAT_ID from FELADAS_HP where KONYVELES_ID = %1").arg(k1)).AsInteger();
  const int zaras = Value("select gen_id(GEN_PENZTARZARAS_ID, 1) from RDB$DATABASE").AsInteger();
  // The closing is created without its date, the voucher is attached to it, and the date that
  // closes the period is set last.
  X(QStringLiteral("insert into PENZTARZARASOK (PENZTARZARAS_ID, PENZTAR_ID) values (%1, %2)").arg(zaras).arg(PenztarID));
  X(QStringLiteral("update PENZTARBIZONYLATOK set PENZTARZARAS_ID = %1 where PENZTARBIZONYLAT_ID = %2").arg(zaras).arg(kept));
  X(QStringLiteral("update PENZTARZARASOK set ZARAS = current_date - 5 where PENZTARZARAS_ID = %1").arg(zaras));
  auto afterClosing = Feladas(true);
  // The returned count is not checked here; the links below show which entry was handled.
  Run(*afterClosing);
  EXPECT_EQ(V(QStringLiteral("select PENZTARBIZONYLAT_ID from FELADAS_HP where KONYVELES_ID = %1").arg(k1))
                .AsInteger(),
            kept);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_HP where KONYVELES_ID = %1").arg(k2)), 1);
  // The partner's name proves that this voucher was made anew, because the earlier one was written
  // before K-41 had a partner.
  EXPECT_EQ(Vouchers(k2), (QStringList{"1|Vevő Kft.|Csoport|381/911 50.00"}));
}

// One voucher block of the builder run against the database: every value lands in its own
// column as given (texts cut to their columns, empty keys null, empty amounts 0), the
// voucher is closed, and a failing block leaves nothing of its voucher.
TEST_F(FokonyHpFeladasTest, AVoucherBlockWritesItsValuesAsGivenOrNothing)
{
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (901, %1, 'O''Neil')").arg(FirmID));
  const int k = AddKpEntry("K-70", {Group({{TSor{"381", "911", "1"}}})});
  THazipenztarBase set;
  // Add returns a reference to the new item inside its parent, so voucher, group and line are
  // filled in place and the one call on v later builds the block for all three levels.
  TPenztarbizonylatokItems &v = set.Add();
  v.KonyvelesID = Variant(k);
  v.CegID = Variant(FirmID);
  v.TelephelyID = Variant(TelephelyID);
  v.UzletievID = Variant(UzletievID);
  v.PenztarID = Variant(PenztarID);
  v.Utolagos = Variant(1); // keeps the number given
  v.Irany = Variant(1);
  v.Kelte = zef::TDateTime::FromQDate(QDate::currentDate());
  // 35 characters, more than the column holds; B and 28 nines are expected back, 29 in all.
  v.Bizonylatszam = QStringLiteral("B") + QString(34, u'9');
  v.Tipus = Variant(2);
  v.T_PartnerID = Variant(901);
  // The quote and the piece that looks like a named parameter must both arrive as plain text. If
  // the colon were read as a parameter, the block would fail or store another value.
  v.T_Megnevezes = QStringLiteral("O'Neil :OSSZEG_BASE");
  v.KiallitoID = Variant(7);
  v.Melleklet = Variant(0);
  // Given as open, yet read back as 1 below, because the block closes the voucher it has written.
  v.Lezarva = Variant(0);
  v.BasePenznemID = 1;
  v.KonyvelPenznemID = 1;
  v.InFrom = Variant(2);
  THptetelgazdesemcsoportokItem &g = v.Add();
  g.GazdasagiesemenyID = Variant(Eladas);
  g.Csop_megnevezes = QStringLiteral("Eladás");
  g.Osszeg_base = g.Osszeg_konyvel = g.Osszeg_kerekitve = C("1234.56");
  // Only the base rate is given. The two other rates stay unset to show that they are stored
  // differently: ARFOLYAM_KONYVEL as 0, ARFOLYAM_KIEGY as null.
  g.Arfolyam_base = C("1");
  TPenztarbizonylattetelekItem &t = g.Add();
  // 15 digits; the account column keeps the first 14.
  t.T_fkvsz = QStringLiteral("381234567890123");
  t.K_fkvsz = QStringLiteral("911");
  t.Osszeg_base = t.Osszeg_konyvel = C("1234.56");

  auto f = Feladas();
  // Execute is bypassed here, so the test has to start and commit the transaction the block runs
  // in.
  Controller->StartTransaction(Tr.get());
  f->ExecuteToDatabase(v.GetExecuteBlockSQL());
  Controller->CommitTransaction(Tr.get(), true);
  // Inner joins over voucher, group, line and link: a row comes back only if all four were written
  // and refer to each other.
  zef::TzefDataSetPtr b = Controller->ExecSQLResult(QStringLiteral(
      "select B.T_MEGNEVEZES, B.BIZONYLATSZAM, B.OSSZEG_BASE, B.OSSZEG_KEREKITVE, B.LEZARVA, B.KIEGYPENZNEM_ID, "
      "B.KEREKITES_KIEGY, B.UTALVANYOZO_ID, G.ARFOLYAM_KONYVEL, G.ARFOLYAM_KIEGY, G.SZAMLASZAM, G.SZOVEG, T.T_FKVSZ, "
      "T.K_FKVSZ, T.KEREKITO_TETEL, T.AFAKULCS_ID, F.KONYVELES_ID, F.USER_ID from PENZTARBIZONYLATOK B join "
      "HPTETELGAZDESEMCSOPORTOK G on G.PENZTARBIZONYLAT_ID = B.PENZTARBIZONYLAT_ID join PENZTARBIZONYLATTETELEK T on "
      "T.HPTETELGAZDESEMCSOPORT_ID = G.HPTETELGAZDESEMCSOPORT_ID join FELADAS_HP F on F.PENZTARBIZONYLAT_ID = "
      "B.PENZTARBIZONYLAT_ID"));
  ASSERT_EQ(b->RecordCount(), 1);
  b->First();
  // Returns the field by reference and reads the current record, so First has to be called before
  // it.
  auto fld = [&](const char *AName) -> const zef::TzefField & { return b->FieldByName(QString::fromLatin1(AName)); };
  EXPECT_EQ(fld("T_MEGNEVEZES").AsString(), QStringLiteral("O'Neil :OSSZEG_BASE"));
  EXPECT_EQ(fld("BIZONYLATSZAM").AsString(), QStringLiteral("B") + QString(28, u'9'));
  EXPECT_EQ(fld("OSSZEG_BASE").AsCurrency(), C("1234.56"));
  EXPECT_EQ(fld("OSSZEG_KEREKITVE").AsCurrency(), C("1234.56"));
  EXPECT_EQ(fld("LEZARVA").AsInteger(), 1);
  // Keys and values never set on the items must be null and not 0, which would look like a real
  // key.
  for (const char *n : {"KIEGYPENZNEM_ID", "KEREKITES_KIEGY", "UTALVANYOZO_ID", "ARFOLYAM_KIEGY", "AFAKULCS_ID"})
    EXPECT_TRUE(fld(n).IsNull()) << n;
  EXPECT_EQ(fld("ARFOLYAM_KONYVEL").AsCurrency(), C("0"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from HPTETELGAZDESEMCSOPORTOK where SZAMLASZAM = '' and SZOVEG = ''")), 1)
      << "an empty text is the empty string";
  EXPECT_EQ(fld("T_FKVSZ").AsString(), QStringLiteral("38123456789012"));
  EXPECT_EQ(fld("KEREKITO_TETEL").AsInteger(), 0);
  EXPECT_EQ(fld("KONYVELES_ID").AsInteger(), k);
  // The link's user is the voucher's KiallitoID, the same 7.
  EXPECT_EQ(fld("USER_ID").AsInteger(), 7);

  // A voucher of a desk that does not exist: the block fails whole.
  v.PenztarID = Variant(-5);
  const int before = Int(QStringLiteral("select count(*) from PENZTARBIZONYLATTETELEK"));
  Controller->StartTransaction(Tr.get());
  EXPECT_THROW(f->ExecuteToDatabase(v.GetExecuteBlockSQL()), zef::Exception);
  // Committed and not rolled back: the counts below show that the failed block itself left nothing
  // for the commit to keep.
  Controller->CommitTransaction(Tr.get(), true);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK")), 1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATTETELEK")), before);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from FELADAS_HP")), 1);
}

// The report of a transfer, printed to PDF and read back.
TEST_F(FokonyHpFeladasTest, TheReportListsTheTransferredVouchers)
{
  Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (901, %1, 'O''Neil')").arg(FirmID));
  // K-50 debits the cash account and K-52's counterpart is not needed: K-51 credits it, so the
  // printed list has both a receipt and a payment.
  AddKpEntry("K-50", {Group({{TSor{"381", "911", "1250"}}}, 3, Variant(901))}, {Eladas});
  AddKpEntry("K-51", {Group({{TSor{"5", "381", "300"}}})}, {Vasarlas});
  auto f = Feladas();
  ASSERT_EQ(Run(*f), 2);

  zef::report::TzefReport report;
  ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/FELADASFOKONYVHP.xml")));
  report.DatabaseController = Controller.get();
  // The count is handed over as a variable, so the printed "Feladott tételek: 2 db" depends on
  // this 2 and not on a query of the test.
  const QList<QPair<QString, Variant>> vars{
      {QStringLiteral("IN_CEGNEV"), Variant(QStringLiteral("Teszt Kft."))},
      {QStringLiteral("IN_CEGADOSZAM"), Variant(QStringLiteral("12345678-2-42"))},
      {QStringLiteral("IN_CEG_ID"), Variant(FirmID)},
      {QStringLiteral("IN_FELADOTTCOUNT"), Variant(2)},
      {QStringLiteral("IN_UZLETIEV_ID"), Variant(UzletievID)},
      {QStringLiteral("IN_NAPLO_ID"), Variant(KpNaplo)},
      {QStringLiteral("IN_DATUMTOL"), Variant(zef::TDateTime::FromQDate(f->IdoszakTol))},
      {QStringLiteral("IN_DATUMIG"), Variant(zef::TDateTime::FromQDate(f->IdoszakIg))},
      {QStringLiteral("IN_PENZTAR_ID"), Variant(PenztarID)}};
  // The variables take expressions, so each value is first turned into expression text; all of
  // them are set before the report is prepared.
  for (const auto &[name, value] : vars)
    report.SetVariable(name, zef::report::TReportHelper::ValueExpression(value));
  ASSERT_TRUE(report.PrepareReport());
  // Only reading the PDF needs the tool. By this point the report has been loaded and prepared, so
  // those steps are checked even where the rest is skipped.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "no pdftotext";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("FELADASFOKONYVHP.pdf"));
  report.ExportToPdf(pdf);
  // When ORVENA_SCREENS names a directory, the PDF is kept there for viewing. QFile::copy does not
  // overwrite, so a copy from an earlier run is removed first.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    QFile::remove(keep + QStringLiteral("/FELADASFOKONYVHP.pdf"));
    QFile::copy(pdf, keep + QStringLiteral("/FELADASFOKONYVHP.pdf"));
  }
  QProcess p;
  // -layout keeps the columns of a row on one text line, and the final "-" sends the text to
  // standard output.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char *s : {"FELADOTT TÉTELEK (FŐKÖNYV - HÁZIPÉNZTÁR)", "Teszt Kft.", "12345678-2-42", "Feladott tételek: 2 db",
                        "O'Neil", "Bevételi", "Kiadási", "K-50", "K-51", "Készpénzes eladás", "Készpénzes vásárlás",
                        "1 250,00", "300,00", "Bizonylatok száma: 2"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// Runs the wizard without dialogs: messages and the report request go through hooks into lists the
// test can read.
class FokonyHpWizardTest : public FokonyHpFeladasTest
{
protected:
  // Holds both the shown messages and the caption of the report, so a single comparison shows that
  // a run gave a report and no message.
  QStringList Messages;
  QStringList ReportVariables;
  QList<Variant> ReportValues;
  // Sets the current firm before the wizard is created, then replaces its outputs. The lambdas
  // write into the fixture, so the window must be gone before the fixture is.
  std::unique_ptr<Tfrm_FOKONYVHPFELADAS> Open()
  {
    TFirmConfig::Instance().CurrentFirmID = FirmID;
    auto w = std::make_unique<Tfrm_FOKONYVHPFELADAS>(nullptr, Controller.get());
    w->ShowMessage = [this](const QString &A) { Messages << A; };
    w->ShowReport = [this](const QString &ACaption, const QStringList &AV, const QList<Variant> &AVal) {
      Messages << ACaption;
      ReportVariables = AV;
      ReportValues = AVal;
    };
    w->Feladas().SendEvent = [this](const QString &A) { Events << A; };
    w->show();
    return w;
  }
};

TEST_F(FokonyHpWizardTest, TheFirstPageChecksAndARunTransfersAndReports)
{
  // Made right after the fixture's desk, so its key is PenztarID + 1, which is how the test finds
  // it in the list below.
  AddPenztar(QStringLiteral("E1"), QString(), 2); // a euro desk
  const int szigoru = AddPenztar(QStringLiteral("S1"), QString());
  X(QStringLiteral("update PENZTARAK set SZIGORU_SZAMADASU = 1 where PENZTAR_ID = %1").arg(szigoru));
  // Gives the journal currency 1, so that the desk with currency 2 conflicts with it.
  X(QStringLiteral("update NAPLOK set PENZNEM_ID = 1 where NAPLO_ID = %1").arg(KpNaplo));
  AddKpEntry("K-60", {Group({{TSor{"381", "911", "100"}}})}, {Eladas});
  auto w = Open();
  EXPECT_EQ(w->cb_UZLETIEVEK->count(), 1);
  EXPECT_EQ(w->FLastUzletievItemIndex, UzletievID);
  EXPECT_EQ(w->cb_PENZTARNAPLOK->count(), 1) << "only the petty-cash journal";
  EXPECT_EQ(w->FLastNaploItemIndex, KpNaplo) << "the only one is chosen";
  // Three desks exist; the one under strict accounting is not offered.
  EXPECT_EQ(w->cb_PENZTARAK->count(), 2);
  // -1 means nothing is chosen. With two desks there is no automatic choice, unlike the single
  // journal above.
  EXPECT_EQ(w->FLastPenztarItemIndex, -1);
  EXPECT_EQ(w->CheckParams(), QStringLiteral("Az alábbi hibák miatt nem indítható a Főkönyv -> Házipénztár feladás: \r\n"
                                             " - Nem válaszott pénztárat!\r\n"));
  w->btn_NEXT->click();
  // The failed check keeps the wizard on its first page and shows one message.
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  ASSERT_EQ(Messages.size(), 1);

  // The euro desk does not go with a forint journal.
  w->cb_PENZTARAK->setCurrentIndex(w->cb_PENZTARAK->findData(PenztarID + 1));
  // The handler is called directly to see its answer: false means the choice was refused, and the
  // remembered desk stays at -1.
  EXPECT_FALSE(w->PenztarChanged());
  EXPECT_EQ(Messages.last(), QStringLiteral("A napló és a pénztár pénzneme különböző!"));
  EXPECT_EQ(w->FLastPenztarItemIndex, -1);
  w->cb_PENZTARAK->setCurrentIndex(w->cb_PENZTARAK->findData(PenztarID));
  EXPECT_TRUE(w->PenztarChanged());
  w->de_TOL->setDate(QDate::currentDate().addDays(-5));
  w->btn_COPYTOTOL->click();
  // The button copies the end date into the start date, so the five-day period has to be set again
  // afterwards.
  EXPECT_EQ(w->de_TOL->date(), w->de_IG->date());
  w->de_TOL->setDate(QDate::currentDate().addDays(-5));
  w->de_IG->setDate(QDate::currentDate());

  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
    w->grab().save(keep + QStringLiteral("/fokonyvhpfeladas-1.png"));
  // Emptied so that the later comparison sees only what the run itself reports.
  Messages.clear();
  w->btn_NEXT->click();
  ASSERT_EQ(w->ActivePage(), w->wcp_DOSTARTASYNC) << Messages.join(u'\n').toStdString();
  // The first click only turns the page; the button now carries the import label, and the next
  // click starts the run.
  EXPECT_EQ(w->btn_NEXT->text(), QStringLiteral("&Importálás"));
  w->btn_NEXT->click();
  ASSERT_TRUE(w->WaitForJob(60000));
  // Handles what the job has left in the event queue, so that the page and its text are up to date
  // before they are read.
  QCoreApplication::processEvents();
  ASSERT_EQ(w->ActivePage(), w->wcp_FINISH);
  EXPECT_EQ(w->ed_InfoFinish->toPlainText(), QStringLiteral("AZ IMPORTÁLÁS SIKERESEN BEFEJEZŐDÖTT!"));
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty())
    w->grab().save(keep + QStringLiteral("/fokonyvhpfeladas-3.png"));
  EXPECT_EQ(Int("select count(*) from FELADAS_HP"), 1);
  ASSERT_EQ(Messages, (QStringList{"Feladott tételek (Főkönyv-Házipénztár)"}));
  // Names and values are parallel lists, and the lookups below use the index of a name to find its
  // value.
  ASSERT_EQ(ReportVariables.size(), ReportValues.size());
  EXPECT_EQ(ReportValues[ReportVariables.indexOf(QStringLiteral("IN_FELADOTTCOUNT"))].AsInteger(), 1);
  EXPECT_EQ(ReportValues[ReportVariables.indexOf(QStringLiteral("IN_PENZTAR_ID"))].AsInteger(), PenztarID);
  EXPECT_EQ(ReportValues[ReportVariables.indexOf(QStringLiteral("IN_NAPLO_ID"))].AsInteger(), KpNaplo);
  EXPECT_TRUE(w->Events().contains(QStringLiteral("PENZTARBIZONYLATOK")));

  // A second run with an error: its text on the finish page, nothing written.
  w->btn_BACK->click();
  ASSERT_EQ(w->ActivePage(), w->wcp_WELCOME);
  w->chb_UJRAFELAD->setChecked(true);
  // Journal 381 and desk 382 trigger the check for two different accounts, which stops the run
  // before it writes.
  Exec("update NAPLOK set FOKONYVISZAM = '381' where NAPLOTIPUS_ID = 6");
  X(QStringLiteral("update PENZTARAK set FOKONYVISZAM = '382' where PENZTAR_ID = %1").arg(PenztarID));
  // Two clicks again: one to pass the first page, one to start.
  w->btn_NEXT->click();
  w->btn_NEXT->click();
  ASSERT_TRUE(w->WaitForJob(60000));
  QCoreApplication::processEvents();
  ASSERT_EQ(w->ActivePage(), w->wcp_FINISH);
  // The messages use \r\n, but the text read back from the edit has plain \n, hence the different
  // line ends here.
  EXPECT_TRUE(w->ed_InfoFinish->toPlainText().startsWith(
      QStringLiteral("HIBA TÖRTÉNT AZ IMPORTÁLÁS SORÁN!\n\nHiba a feladás során!\nRészletek: A kiválasztott naplóban (381)")))
      << w->ed_InfoFinish->toPlainText().toStdString();
  // The earlier link is still there although a re-transfer was asked for, because the check comes
  // before the old vouchers are replaced.
  EXPECT_EQ(Int("select count(*) from FELADAS_HP"), 1);
}

} // namespace
