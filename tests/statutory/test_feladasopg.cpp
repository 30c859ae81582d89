// The cash-register daily data: the tables the journal days become, the pre-processing,
// and the posting of the records into the ledger.
#include "opgtestdb.h"

namespace opgtest {


TEST_F(OPGPostingTest, TheDaysRecordsEachBecomeOneBalancedEntryAndTheRegisterAdvances)
{
  ASSERT_EQ(Tables.TaxDay.RecordCount(), 1);
  ASSERT_EQ(Tables.DayInvoice.RecordCount(), 3);
  auto p = Posting();
  p->Execute();
  const QStringList docs = {kAPN + QStringLiteral("/0007/Nyugta"), kAPN + QStringLiteral("/0007/Göngyöleg"),
                            kAPN + QStringLiteral("/E1")};
  ExpectConsistent(docs);
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsError), 0);

  // The range 1-10 holds E05: its 50 goes at 0 %, only E20's 30 is exempt.
  EXPECT_EQ(KeyAmount(202), Currency(50));
  EXPECT_EQ(KeyAmount(201), Currency(30));
  // 27 %: the VAT of 127 and of 1270 gross credits 467.
  for (const auto &[doc, vat] : {std::pair{docs[0], 27}, std::pair{docs[2], 270}})
    EXPECT_EQ(Money(QStringLiteral("select sum(T.OSSZEG_KONYVEL) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G "
                                   "on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C "
                                   "on C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on "
                                   "K.KONYVELES_ID = C.KONYVELES_ID where T.K_FKVSZ = '467' and K.BIZONYLATSZAM = '%1'")
                        .arg(doc)
                        .toUtf8()
                        .constData()),
              Currency(vat))
        << doc.toStdString();
  // A general journal: the cash payments (107 of the receipt, 1270 of the invoice) go to the
  // cash account, the card payment stays on the customer side.
  EXPECT_EQ(Money("select sum(OSSZEG_KONYVEL) from KONYVELESTETELEK where T_FKVSZ = '381'"), Currency(1377));
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK where T_FKVSZ = '384'"), 0);
  // Deposit ticket: collectors 200 against the deposit 190, the 10 to rounding.
  EXPECT_EQ(Money("select sum(T.OSSZEG_KONYVEL) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                  "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID where G.CSOP_MEGNEVEZES = 'Göngyöleg: Kerekítés' "
                  "and T.T_FKVSZ = '311' and T.K_FKVSZ = '869'"),
            Currency(10));
  // Totals as nature 3; the invoice with its new customer as nature 1.
  EXPECT_EQ(Int(QStringLiteral("select C.FSZJELLEG from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = "
                               "C.KONYVELES_ID where K.BIZONYLATSZAM = '%1'")
                    .arg(docs[0])),
            3);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELCSOPORTOK C join PARTNEREK P on P.PARTNER_ID = "
                               "C.PARTNER_ID where C.FSZJELLEG = 1 and C.SZAMLASZAM = 'E1' and P.NEV = 'Minta Kft.'")),
            1);
  // The register's last closing and file moved with the posting.
  EXPECT_EQ(RegisterValue("UTOLSO_ZARAS"), 7);
  EXPECT_EQ(RegisterValue("UTOLVFAJL_SZAMA"), 2);
}

TEST_F(OPGPostingTest, RecordsAlreadyInTheLedgerAreSkippedUnlessRepostingIsAsked)
{
  Posting()->Execute();
  ASSERT_EQ(Int("select count(*) from KONYVELESEK"), 3);
  auto again = Posting();
  again->Execute();
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 3);
  EXPECT_EQ(again->Log().CountOf(TLogStatus::lsProcessedWarning), 3);
  EXPECT_EQ(again->Log().CountOf(TLogStatus::lsProcessed), 0);
  auto repost = Posting();
  repost->UjraFelad = true;
  repost->Execute();
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 6);
  EXPECT_EQ(repost->Log().CountOf(TLogStatus::lsProcessed), 3);
}

TEST_F(OPGPostingTest, AFailingRecordIsLeftOutAndMovesNoRegister)
{
  // Without a customer, default partner or journal partner the invoice cannot be posted.
  Read(head() + lon("A12345678", kTSZ, 3) + con(7, kTSZ) +
       receipt("ESN", "E2", kTSZ, su("100", "C"), "100", drc("100")) + nfn(7, "2026-12-01", kTSZ, el("NSF", "1")) + tail());
  ASSERT_EQ(Tables.DayInvoice.RecordCount(), 1);
  auto p = Posting();
  p->Execute();
  EXPECT_EQ(p->Log().CountOf(TLogStatus::lsError), 1);
  EXPECT_EQ(p->Log().InfoOf(kAPN + QStringLiteral("/E2")).toStdString(),
            "Partner nélkül folyószámlás könyvelés nem lehetséges!");
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 0);
  EXPECT_EQ(RegisterValue("UTOLSO_ZARAS"), 6);

  // A default partner that the ledger refuses: the block fails whole, the register's
  // advance with it, while the day's other record is posted and advances it.
  Read(day7());
  TFeladasConfigCache::Instance().Get(UzletievID).Penztargep().FDefaultSimpleUser = 987654;
  Select(2, false);
  Select(0, false);
  auto deposit = Posting();
  deposit->Execute();
  ExpectConsistent({kAPN + QStringLiteral("/0007/Göngyöleg")});
  EXPECT_EQ(RegisterValue("UTOLSO_ZARAS"), 7);

  Read(head() + lon("A12345678", kTSZ, 4) + con(8, kTSZ) +
       receipt("ESN", "E3", kTSZ, su("100", "C"), "100", drc("100")) + nfn(8, "2026-12-02", kTSZ, el("NSF", "1")) + tail());
  auto failing = Posting();
  EXPECT_THROW(failing->Execute(), EFeladasException); // a refused block ends the run
  EXPECT_EQ(failing->Log().CountOf(TLogStatus::lsError), 1);
  EXPECT_EQ(Entries(kAPN + QStringLiteral("/E3")), 0);
  EXPECT_EQ(RegisterValue("UTOLSO_ZARAS"), 7);
  EXPECT_EQ(RegisterValue("UTOLVFAJL_SZAMA"), 2);
}

TEST_F(OPGPostingTest, GroupsFollowTheSignsAndTheJournalKind)
{
  // A negative collector swaps the sides; with a cash journal (type 6) the cash payment
  // makes no group and the card payment does, with any other journal the other way round.
  Read(head() + lon("A12345678", kTSZ, 2) + con(7, kTSZ) +
       receipt("NYN", "N1", kTSZ, su("-127", "C"), "-127", drc("-27", "-100")) + nfn(7, "2026-12-01", kTSZ, el("NSF", "1")) +
       tail());
  struct Case
  {
    int Naplo;
    const char *Payment; // the account of the one payment group
    const char *Amount;
  };
  for (const Case &c : {Case{0, "381", "27"}, Case{6, "384", "100"}}) {
    SCOPED_TRACE(c.Naplo);
    Exec("delete from KONYVELESEK");
    auto p = Posting(c.Naplo);
    p->UjraFelad = true;
    p->Execute();
    ExpectConsistent({kAPN + QStringLiteral("/0007/Nyugta")});
    EXPECT_EQ(Money("select sum(OSSZEG_KONYVEL) from KONYVELESTETELEK where T_FKVSZ = '911'"), Currency(100));
    EXPECT_EQ(Money("select sum(OSSZEG_KONYVEL) from KONYVELESTETELEK where T_FKVSZ = '467'"), Currency(27));
    EXPECT_EQ(Money("select sum(OSSZEG_KONYVEL) from KONYVELESTETELEK where K_FKVSZ = '311'"), Currency(127));
    EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESTETELEK where T_FKVSZ = '311' and K_FKVSZ = '%1'")
                      .arg(QString::fromLatin1(c.Payment))),
              1);
    EXPECT_EQ(Money(QStringLiteral("select sum(OSSZEG_KONYVEL) from KONYVELESTETELEK where K_FKVSZ = '%1'")
                        .arg(QString::fromLatin1(c.Payment))
                        .toUtf8()
                        .constData()),
              *Currency::Parse(QString::fromLatin1(c.Amount)));
    EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK where K_FKVSZ in ('381', '384')"), 1);
  }
}

TEST(OPGDayTables, RecordsAndDayTotalsFromTheJournal)
{
  TPenztargep reg;
  reg.APN = kAPN;
  reg.MEGNEVEZES = QStringLiteral("Bolt 1");
  reg.NULLAAFASE = QStringLiteral("01-10");
  const QByteArray journal = head() + lon("A12345678", kTSZ, 2) + con(7, kTSZ) +
                             receipt("NYN", "N1", kTSZ, su("0", "C"), "0", drc("0")) +
                             receipt("VBN", "V1", kTSZ, su("200", "C"), "200", drc("200"),
                                     customer("Vevő Bt.", "123456789012"), false, "N9") +
                             receipt("SZN", "S1", kTSZ, su("60", "C"), "60", drc("60"), {}, false, "N1") +
                             nfn(7, "2026-12-01", kTSZ, el("NSF", "1")) + tail();
  struct Case
  {
    bool Esn, SznVbn;
    QList<int> Kinds; // the records' kinds in table order
  };
  for (const Case &c : {Case{false, false, {}}, Case{false, true, {3, 4}}, Case{true, true, {3, 4}}}) {
    TPtgData data;
    data.TSZ = QString::fromLatin1(kTSZ);
    data.PXDataArry << file(journal);
    TOPGPreProcessor pre;
    pre.Kinds = OPGRequestedKinds(c.Esn, c.SznVbn);
    pre.RunSingle(reg, data, 1, 2, 0, 2147483647);
    ASSERT_TRUE(pre.Error.isEmpty()) << pre.Error.toStdString();
    TOPGDayTables t;
    t.Build({{&reg, &data}});
    // The receipt total is all zero: no record of it.
    QList<int> kinds;
    for (t.DayInvoice.First(); !t.DayInvoice.Eof(); t.DayInvoice.Next())
      kinds << t.DayInvoice.FieldByName(QStringLiteral("BIZTIPUS")).AsInteger();
    EXPECT_EQ(kinds, c.Kinds);
    ASSERT_EQ(t.TaxDay.RecordCount(), 1);
    EXPECT_EQ(t.TaxDay.FieldByName(QStringLiteral("SUM")).AsCurrency(), Currency(c.SznVbn ? 260 : 0));
    EXPECT_EQ(t.CurrentTaxDay()->FileNum, 2);
    EXPECT_EQ(t.CurrentPenztargep(), &reg);
    EXPECT_TRUE(t.TaxDay.FieldByName(QStringLiteral("INFO")).AsString().startsWith(QStringLiteral("--- A12345678-0007-2026.12.01 ---")));
    if (c.SznVbn) {
      t.DayInvoice.First();
      EXPECT_EQ(t.DayInvoice.FieldByName(QStringLiteral("BIZSZAM")).AsString(), QStringLiteral("V1 (N9)"));
      EXPECT_TRUE(t.DayInvoice.FieldByName(QStringLiteral("VED_INFO")).AsString().contains(QStringLiteral("Vevő Bt.")));
    }
  }
}

TEST(OPGPreProcessor, ErrorsOfOneRegisterAreCollectedAndTheOthersGoOn)
{
  QList<TOPGPreProcessor::TRegister> regs(3);
  regs[0].Penztargep.APN = QStringLiteral("A00000001");
  regs[0].Penztargep.NULLAAFASE = QStringLiteral("1-x"); // no collector list
  regs[1].Penztargep.APN = QStringLiteral("A00000002");  // its download fails
  regs[2].Penztargep.APN = QStringLiteral("A00000003");
  regs[2].Penztargep.UTOLSO_ZARAS = 6;
  regs[2].Penztargep.UTOLVFAJL_SZAMA = 9;
  regs[2].MinAvailableFileNumber = 4;
  regs[2].MaxAvailableFileNumber = 12;
  TOPGPreProcessor pre;
  QStringList asked;
  int pauses = 0;
  pre.Pause = [&] { ++pauses; };
  pre.Download = [&](TPtgData &AData, QString &AMessage) {
    asked << QStringLiteral("%1 %2-%3 %4").arg(AData.APN).arg(AData.FSN_From).arg(AData.FSN_To).arg(AData.TaxDayNum_From);
    if (AData.APN.endsWith(QLatin1Char('2'))) {
      AMessage = QStringLiteral("A szolgáltatás nem érhető el.");
      return false;
    }
    return true;
  };
  std::vector<std::unique_ptr<TPtgData>> list;
  pre.RunAll(regs, list);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(asked, (QStringList{QStringLiteral("A00000002 0-0 1"), QStringLiteral("A00000003 9-12 7")}));
  EXPECT_TRUE(pre.Error.startsWith(QStringLiteral("\r\n\r\nA00000001 adatfeldolgozás hibalista:\r\nA00000001 pénztárgépnek nem "
                                                  "értelmezhető az „E” jelű áfagyűjtő 0% áfás forgalmi gyűjtő adat!")))
      << pre.Error.toStdString();
  EXPECT_TRUE(pre.Error.contains(
      QStringLiteral("\r\n\r\nA00000002 - NAV adatlekérdezés hiba:\r\nA szolgáltatás nem érhető el.")));
  EXPECT_FALSE(pre.Error.contains(QStringLiteral("A00000003")));
}

} // namespace opgtest

namespace opgtest {

TEST_F(OPGPostingTest, ALongHouseNumberIsCutForANewCustomerWithAWarning)
{
  Read(head() + lon("A12345678", kTSZ, 2) + con(7, kTSZ) +
       receipt("ESN", "E1", kTSZ, su("127", "C"), "127", drc("127"), customer("Hosszú Kft.", "123456789012")) +
       nfn(7, "2026-12-01", kTSZ, el("NSF", "1")) + tail());
  auto first = Posting();
  first->Execute();
  const QString doc = kAPN + QStringLiteral("/E1");
  EXPECT_EQ(first->Log().StatusOf(doc), TLogStatus::lsProcessedWarning);
  EXPECT_EQ(first->Log().InfoOf(doc).toStdString(), "Házszám \"|\" jeltől csonkolva: 1234567890|12");
  EXPECT_EQ(Int("select count(*) from PARTNEREK where NEV = 'Hosszú Kft.'"), 1);
  // The customer exists now: posted again, no warning.
  auto again = Posting();
  again->UjraFelad = true;
  again->Execute();
  EXPECT_EQ(again->Log().StatusOf(doc), TLogStatus::lsProcessed) << again->Log().InfoOf(doc).toStdString();
  EXPECT_EQ(Int("select count(*) from PARTNEREK where NEV = 'Hosszú Kft.'"), 1);
  EXPECT_EQ(Entries(doc), 2); // re-posting asked for: a second entry
}

} // namespace opgtest
