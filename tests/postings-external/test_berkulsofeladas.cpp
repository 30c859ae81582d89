// The payroll CSV posting: the file is one pre-recorded entry of one line per row; its
// first document number marks it posted, so a second posting is refused, a re-posting
// replaces a pre-recorded entry and never a final one.
#include "kulsofeladasfixture.h"

#include "postings-external/berkulsofeladas.h"
#include "zef/common/ansicodepage.h"

using namespace kulsotest;
using zef::Variant;

namespace {

// Rows gives the sample data, File turns it into a CSV on disk, and Run or RunError posts that
// path. A test changes single rows between the first two steps.
class BerKulsoFeladasTest : public KulsoDbTest
{
protected:
  // The name is fixed, so a second call in a test overwrites the first file. An empty list leaves
  // only the header line.
  QString File(const QStringList &ARows)
  {
    // A payroll program writes the code page of the system.
    return WriteFile(QStringLiteral("ber.csv"),
                     zef::StringToAnsi(QStringLiteral("AZON;KELTE;TELJ;SZAM;MEGN;T;K;OSSZEG;DEV;GYK\r\n") +
                                       ARows.join(QStringLiteral("\r\n"))));
  }
  // The rows differ where the tests need it: the first number names the entry, the second row has
  // a 12-character cost centre, and the third has none. TELJ is empty in all three.
  QStringList Rows()
  {
    return {QStringLiteral("1;2026.03.31;;BER-03;Bérek március;541;471;1000000;HUF;KOZPONT"),
            QStringLiteral("2;2026.03.31;;BER-03A;Járulék;561;473;130000;HUF;TERMELES-ABC"),
            QStringLiteral("3;2026.03.31;;BER-03B;Levonás;471;462;50000;HUF;")};
  }
  // Builds a new poster for each call, so nothing carries over between runs except what is in the
  // database. An exception from Execute passes through to the test; otherwise the poster is
  // returned so that its log can be read.
  std::unique_ptr<TBerKulsoFeladas> Run(const QString &AFile, bool AUjra = false)
  {
    auto p = std::make_unique<TBerKulsoFeladas>(Controller.get());
    p->SetUzletievID(UzletievID);
    p->SetNaploID(Naplo[0]);
    p->UjraFelad = AUjra;
    p->CSVFile = AFile;
    p->Teljido = QDate(2026, 3, 31);
    p->Execute();
    return p;
  }
  // An empty result means that Execute did not throw, not that every row was posted: a bad row
  // shows up only in the log, which this helper discards.
  QString RunError(const QString &AFile, bool AUjra = false)
  {
    try {
      Run(AFile, AUjra);
    } catch (const zef::Exception &e) {
      return e.Message();
    }
    return QString();
  }
};

TEST_F(BerKulsoFeladasTest, FileBecomesOneEntryAndEachRowItsLine)
{
  auto p = Run(File(Rows()));
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 1);
  EXPECT_EQ(Int("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BER-03' and MEGNEVEZES = 'Feladás BÉR CSV (BER-03)' "
                "and KONYVELESDATUMA = '2026-03-31'"),
            1);
  EXPECT_EQ(Lines(QStringLiteral("BER-03")), (QStringList{"541/471 1000000.00", "561/473 130000.00", "471/462 50000.00"}));
  // The group takes its name from the row's MEGN field, while the entry's own name is built from
  // the document number.
  EXPECT_EQ(Int("select count(*) from KONYVELESTETELCSOPORTOK where FSZJELLEG = 3 and AFATIPUS = 20 and EFTDATUM = "
                "'2026-03-31' and MEGNEVEZES = 'Bérek március'"),
            1);
  // Each row's number has its own log row; a cost-centre code over 10 characters is cut.
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("BER-03")), TLogStatus::lsProcessed);
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("BER-03A")), TLogStatus::lsProcessedWarning);
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("BER-03A")), QStringLiteral("Gyűjtőkód levágva: TERMELES-ABC -> TERMELES-A"));
  EXPECT_EQ(Int("select count(*) from GYUJTOKODOK where GYUJTOKOD = 'TERMELES-A' and TIPUS = 2"), 1);
  // This link row is what marks the file as posted, under the number of its first row.
  EXPECT_EQ(Int("select count(*) from FELADAS_BER where BIZONYLATSZAM = 'BER-03'"), 1);
  ExpectNoDanglingKeys();
}

TEST_F(BerKulsoFeladasTest, SecondPostingRefusedRepostingReplacesOnlyAPreRecordedEntry)
{
  const QString file = File(Rows());
  Run(file);
  // Kept to tell a replaced entry from an untouched one: after the re-posting the count is still
  // 1, but the key must differ.
  const int first = Int("select KONYVELES_ID from KONYVELESEK");
  EXPECT_EQ(RunError(file), TBerKulsoFeladas::MarFeladvaText());
  // The empty string shows that the same file goes through once AUjra is set.
  EXPECT_EQ(RunError(file, true), QString());
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 1);
  EXPECT_NE(Int("select KONYVELES_ID from KONYVELESEK"), first);
  EXPECT_EQ(Int("select count(*) from FELADAS_BER"), 1);
  // Made final, the entry stays and the file is not posted over it.
  Exec("update KONYVELESEK set ELOROGZITES = 0");
  // Even with AUjra set, an entry whose ELOROGZITES is 0 is refused, and the counts below show
  // that neither it nor its link was removed.
  EXPECT_EQ(RunError(file, true), TBerKulsoFeladas::VeglegesText());
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 1);
  EXPECT_EQ(Int("select count(*) from FELADAS_BER"), 1);
  // Two users posting the file at once both pass the check; the link's unique key stops the
  // second one's entry.
  Exec("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, NAPLO_ID, ELOROGZITES, TOROLT, UTOLSOMODUSER_ID, "
       "UTOLSOMODTIME) select gen_id(GEN_KONYVELES_ID, 1), CEG_ID, UZLETIEV_ID, NAPLO_ID, 1, 0, UTOLSOMODUSER_ID, "
       "UTOLSOMODTIME from KONYVELESEK");
  // The copied entry has a new key, and max picks that one, so the new link repeats only the
  // number and firm of the existing link. Two entries joined to one link give two rows, which the
  // grouping folds into one insert.
  EXPECT_THROW(Exec("insert into FELADAS_BER (KONYVELES_ID, BIZONYLATSZAM, CEG_ID) select max(K.KONYVELES_ID), "
                    "B.BIZONYLATSZAM, B.CEG_ID from KONYVELESEK K, FELADAS_BER B group by B.BIZONYLATSZAM, B.CEG_ID"),
               zef::Exception);
  EXPECT_EQ(Int("select count(*) from FELADAS_BER"), 1);
}

// A bad amount costs only its own row: the run still ends normally, and the error is in that row's
// log.
TEST_F(BerKulsoFeladasTest, AFailingRowIsDroppedWithItsCostCentreAndAHeaderOnlyFileStops)
{
  QStringList rows = Rows();
  // "sok" stands in the amount field, and UJKOD is a code the other rows do not use, so finding it
  // afterwards would mean the dropped row had left its cost centre behind.
  rows[1] = QStringLiteral("2;2026.03.31;;BER-03A;Járulék;561;473;sok;HUF;UJKOD");
  auto p = Run(File(rows));
  EXPECT_EQ(p->Log().StatusOf(QStringLiteral("BER-03A")), TLogStatus::lsError);
  EXPECT_EQ(p->Log().InfoOf(QStringLiteral("BER-03A")), QStringLiteral("\"sok\" nem értelmezhető összeg!"));
  EXPECT_EQ(Lines(QStringLiteral("BER-03")), (QStringList{"541/471 1000000.00", "471/462 50000.00"}));
  EXPECT_EQ(Int("select count(*) from GYUJTOKODOK where GYUJTOKOD = 'UJKOD'"), 0);
  ExpectNoDanglingKeys();
  Exec("delete from KONYVELESEK");
  // Without data rows the whole run stops with an exception, unlike the single bad row above.
  EXPECT_EQ(RunError(File({})), QStringLiteral("Nincs ennyi (2) adatsor az adatfájlban!"));
}

TEST_F(BerKulsoFeladasTest, ForeignCurrencyPayrollNeedsTheDaysRate)
{
  QStringList rows = Rows();
  // The semicolons in the pattern limit the change to the currency field.
  for (QString &r : rows)
    r.replace(QStringLiteral(";HUF;"), QStringLiteral(";EUR;"));
  // A missing rate is reported in the row's log and does not throw, so Run returns normally here.
  EXPECT_EQ(Run(File(rows))->Log().StatusOf(QStringLiteral("BER-03")), TLogStatus::lsError);
  EXPECT_EQ(Int("select count(*) from KONYVELESEK"), 0) << "no entry without a line";
  // The rate is dated 1 March and the rows 31 March, so an earlier rate has to serve for the later
  // day.
  AddRate(2, "2026-03-01", "400");
  // Run is called without AUjra below, so no link row may remain that would have the file refused
  // as already posted.
  Exec("delete from FELADAS_BER");
  Run(File(rows));
  // OSSZEG_BASE holds the converted amount: 1000000 at a rate of 400 gives 400000000.00.
  EXPECT_EQ(Lines(QStringLiteral("BER-03"), "OSSZEG_BASE").first(), QStringLiteral("541/471 400000000.00"));
}

} // namespace
