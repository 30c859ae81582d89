/*
 * Gives each posting test a database in which one journal day is ready to be posted. SetUp adds
 * the register, VAT keys and accounts to the base fixture, then hands the bytes of day7 to Read,
 * which runs the preprocessor and builds the day tables. Select changes which documents are marked
 * in those tables, and Posting returns a poster that points at the same tables. The remaining
 * helpers query the database for what the posting left there. A test can call Read again with
 * another journal before it posts.
 */
#pragma once
// A ledger test database with one cash register (id 31, A12345678, its last closing 6 in
// file 1, the 0 % collectors "1-10"), the posting settings of its year, the VAT keys of
// the exempt and 0 % collectors, and its journal day 7 read into the day tables.
#include "statutory/feladasopg.h"
#include "statutory/opgdaytables.h"

#include "journalfixture.h"
#include "posting/postingtestdb.h"

#include "zef/database/zeffield.h"

#include <gtest/gtest.h>

namespace opgtest {

using namespace journal;
using zef::Currency;
using zef::Variant;

// The same digits go into the journal's elements and into Data.TSZ in Read, so the two agree.
inline const QByteArray kTSZ = "12345678";
inline const QString kAPN = QStringLiteral("A12345678");

// A payment by name and amount, for what the cash and card fields of drc do not cover.
inline QByteArray fe3(const char *AName, const QByteArray &AAmount)
{
  return el("FE3", el("FEN", QByteArray(AName)) + el("FES", AAmount));
}

inline QByteArray customer(const QByteArray &AName, const QByteArray &AHouse = "12")
{
  return el("VED", el("NAM", AName) + el("IRS", "1111") + el("TEL", "Budapest") + el("KZT", "Fő") + el("KZJ", "utca") +
                       el("HSZ", AHouse) + el("ASZ", "12345678"));
}

// Day 7 of register A12345678, closed in journal file 2: receipts with 27 %, the 0 %
// collector E05 (inside the register's range 01-10) and the exempt E20, a deposit ticket
// whose collectors exceed its deposit amount by 10, and a simplified invoice.
inline QByteArray day7()
{
  // N1 is 127 + 50 + 30 = 207, paid 107 in cash and 100 by card. V1 collects 200 against a deposit
  // of 190, the difference of 10. Closing 7 directly follows the register's last closing, 6.
  return head() + lon("A12345678", kTSZ, 2) + con(7, kTSZ) +
         receipt("NYN", "N1", kTSZ, su("127", "C") + su("50", "E05") + su("30", "E20"), "207", drc("107", "100")) +
         receipt("VBN", "V1", kTSZ, su("200", "C"), "200", fe3("GÖNGY", "190"), {}, false, "GJ") +
         receipt("ESN", "E1", kTSZ, su("1270", "C"), "1270", drc("1270"), customer("Minta Kft.")) +
         nfn(7, "2026-12-01", kTSZ, el("NSF", "1")) + tail();
}

class OPGPostingTest : public postingtest::PostingDbTest
{
protected:
  TPenztargep Reg;
  TPtgData Data;
  TOPGDayTables Tables;

  void SetUp() override
  {
    // The base comes first, as the inserts below need its Controller and FirmID.
    PostingDbTest::SetUp();
    // Both keys have rate 0 and differ in id and name, so KeyAmount can tell exempt amounts (201)
    // from 0 % ones (202).
    Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, ORSZAG_ID) values (201, 'Mentes', 'Mentes', 0, 14)");
    Exec("insert into AFAKULCSOK (AFAKULCS_ID, MEGNEVEZES, SZAMLARA, KULCS, ORSZAG_ID) values (202, '0%', '0%', 0, 14)");
    Reg.PENZTARGEP_ID = 31;
    Reg.APN = kAPN;
    Reg.MEGNEVEZES = QStringLiteral("Bolt 1");
    Reg.NULLAAFASE = QStringLiteral("1-10");
    Reg.UTOLSO_ZARAS = 6;
    Reg.UTOLVFAJL_SZAMA = 1;
    // The row repeats the values set in Reg: the preprocessor is given the object, while
    // RegisterValue reads the table. Change both together.
    Controller->ExecSQL(QStringLiteral("insert into PENZTARGEPEK (PENZTARGEP_ID, CEG_ID, APN, MEGNEVEZES, NATSTATUS, "
                                       "UTOLSO_ZARAS, UTOLVFAJL_SZAMA, NULLAAFASE) values (31, %1, 'A12345678', 'Bolt 1', "
                                       "'V', 6, 1, '1-10')")
                            .arg(FirmID));
    // A reference into the shared settings cache, so the assignments below take effect there at
    // once for this business year.
    TFeladasPenztargep &s = TFeladasConfigCache::Instance().Get(UzletievID).Penztargep();
    s.VevoFksz = QStringLiteral("311");
    s.ArbevetelFksz = QStringLiteral("911");
    s.AFAFksz = QStringLiteral("467");
    s.KerekitesFksz = QStringLiteral("869");
    s.FDefaultName.clear();
    s.FDefaultSimpleUser = 0;
    s.FizetesiModFksz->Keszpenz = QStringLiteral("381");
    s.FizetesiModFksz->Bankkartya = QStringLiteral("384");
    s.FizetesiModFksz->Gongy = QStringLiteral("5");
    s.FizetesiModFksz->Egyeb = QStringLiteral("5");
    Read(day7());
  }

  void Read(const QByteArray &AJournal)
  {
    // Clearing first makes a second Read replace the earlier journal instead of adding to it.
    Data.Clear();
    Data.TSZ = QString::fromLatin1(kTSZ);
    Data.PXDataArry << file(AJournal, QStringLiteral("0002.p7b"));
    TOPGPreProcessor pre;
    pre.Kinds = OPGRequestedKinds(true, true);
    pre.RunSingle(Reg, Data, 1, 2, 0, 2147483647);
    // On an error this leaves only Read, before Build, and the calling test goes on with the
    // tables as they were.
    ASSERT_TRUE(pre.Error.isEmpty()) << pre.Error.toStdString();
    Tables.Build({{&Reg, &Data}});
  }

  // ANaplo serves both as the index into Naplo and as the journal type. The poster holds a plain
  // pointer to Tables, so it must not outlive the fixture. The collector keys are read at this
  // moment, so VAT keys have to be inserted before the call.
  std::unique_ptr<TFokonyviFeladasOPG> Posting(int ANaplo = 0)
  {
    auto p = std::make_unique<TFokonyviFeladasOPG>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(Naplo[ANaplo]);
    p->Tables = &Tables;
    p->Naplo.NAPLO_ID = Naplo[ANaplo];
    p->Naplo.NAPLOTIPUS_ID = ANaplo;
    p->CollectorKeys = TOPGCollectorKeys::Read(*Controller);
    return p;
  }

  void Select(int AKind, bool ASelected)
  {
    // Walks all invoices and edits only rows of the given kind; the others keep their mark. The
    // cursor is left at the end.
    for (Tables.DayInvoice.First(); !Tables.DayInvoice.Eof(); Tables.DayInvoice.Next())
      if (Tables.DayInvoice.FieldByName(QStringLiteral("BIZTIPUS")).AsInteger() == AKind) {
        Tables.DayInvoice.Edit();
        Tables.DayInvoice.FieldByName(QStringLiteral("SELECTED")).SetAsBoolean(ASelected);
        Tables.DayInvoice.Post();
      }
  }

  int Entries(const QString &ANumber)
  {
    return Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = '%1'").arg(ANumber));
  }
  // The amount on the ledger lines of a VAT key.
  Currency KeyAmount(int AKey)
  {
    // Adds the amounts whatever side they are on, and gives 0 when the key has no line.
    return Money(QStringLiteral("select coalesce(sum(OSSZEG_KONYVEL), 0) from KONYVELESTETELEK where AFAKULCS_ID = %1")
                     .arg(AKey)
                     .toUtf8()
                     .constData());
  }
  // The cash-register posting writes no link row: each document one entry, every entry
  // balanced per currency, no line without an account.
  void ExpectConsistent(const QStringList &ADocuments)
  {
    for (const QString &d : ADocuments)
      EXPECT_EQ(Entries(d), 1) << d.toStdString();
    // The total must match too, so an entry under a number not in the list also fails.
    EXPECT_EQ(Int("select count(*) from KONYVELESEK"), ADocuments.size());
    // A line with both accounts adds its amount to both sides and cancels out. One-sided lines
    // must offset each other within the entry and currency: 127 debit against 100 and 27 credit
    // gives 0. Posted and base amounts are checked separately.
    EXPECT_EQ(Int("select count(*) from (select C.KONYVELES_ID, C.KONYVELPENZNEM_ID, "
                  "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_KONYVEL)) as DK, "
                  "sum(iif(T.T_FKVSZ is null, 0, T.OSSZEG_BASE)) - sum(iif(T.K_FKVSZ is null, 0, T.OSSZEG_BASE)) as DB "
                  "from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                  "T.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on C.KONYVELESTETELCSOPORT_ID = "
                  "G.KONYVELESTETELCSOPORT_ID group by 1, 2) x where abs(x.DK) > 0.00001 or abs(x.DB) > 0.00001"),
              0)
        << "an unbalanced entry";
    // A line without accounts adds 0 to both sides, so the balance query above cannot notice it.
    EXPECT_EQ(Int("select count(*) from KONYVELESTETELEK where T_FKVSZ is null and K_FKVSZ is null"), 0);
  }
  int RegisterValue(const char *AColumn)
  {
    // SetUp leaves UTOLSO_ZARAS at 6 and UTOLVFAJL_SZAMA at 1, the values to compare with after a
    // posting.
    return Int(QStringLiteral("select %1 from PENZTARGEPEK where PENZTARGEP_ID = 31").arg(QString::fromLatin1(AColumn)));
  }
};


} // namespace opgtest
