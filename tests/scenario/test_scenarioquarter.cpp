// A trading firm's quarter through the program: every month's invoices written, closed,
// cancelled and posted through the modules, and after every month the books' checks and
// the generator's own figures against the ledger.
#include "scenario/scenarioyear.h"
#include "scenario/scenarioyearend.h"
#include "support/consistencychecks.h"
#include "support/fbtestdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using orvena::scenario::TScenarioSize;
using orvena::scenario::TScenarioYear;

namespace {

std::string Describe(const orvena::scenario::TKulcsOsszegek &AO)
{
  std::string s;
  for (const auto &[k, v] : AO)
    s += (std::get<0>(k) < 0 ? "out " : "in ") + std::to_string(std::get<1>(k)) + " pn " + std::to_string(std::get<2>(k)) +
         ": " + v.Netto.ToString().toStdString() + " / " + v.Afa.ToString().toStdString() + "\n";
  return s;
}

std::string Describe(const std::map<std::pair<int, int>, zef::Currency> &AK)
{
  std::string s;
  for (const auto &[k, v] : AK)
    s += "product " + std::to_string(k.first) + " warehouse " + std::to_string(k.second) + ": " + v.ToString().toStdString() +
         "\n";
  return s;
}

std::string Describe(const std::map<int, zef::Currency> &AP)
{
  std::string s;
  for (const auto &[k, v] : AP)
    s += "partner " + std::to_string(k) + ": " + v.ToString().toStdString() + "\n";
  return s;
}

std::string Describe(const std::map<std::pair<QString, int>, zef::Currency> &AB)
{
  std::string s;
  for (const auto &[k, v] : AB)
    s += k.first.toStdString() + " partner " + std::to_string(k.second) + ": " + v.ToString().toStdString() + "\n";
  return s;
}

std::string Describe(const std::map<std::pair<int, int>, orvena::scenario::TOsszeg> &AO)
{
  std::string s;
  for (const auto &[k, v] : AO)
    s += (k.first < 0 ? "sales " : "purchases ") + std::to_string(k.second) + ": " + v.Netto.ToString().toStdString() +
         " / " + v.Afa.ToString().toStdString() + "\n";
  return s;
}

std::string Describe(const std::map<orvena::scenario::TTetelKulcs, zef::Currency> &AT)
{
  std::string s;
  for (const auto &[k, v] : AT)
    s += (std::get<0>(k) == 1 ? "customer " : "supplier ") + std::to_string(std::get<1>(k)) + " " +
         std::get<2>(k).toStdString() + ": " + v.ToString().toStdString() + "\n";
  return s;
}

std::string Describe(const std::map<orvena::scenario::TTetelKulcs, std::pair<zef::Currency, zef::Currency>> &AT)
{
  std::string s;
  for (const auto &[k, v] : AT)
    s += (std::get<0>(k) == 1 ? "customer " : "supplier ") + std::to_string(std::get<1>(k)) + " " +
         std::get<2>(k).toStdString() + ": " + v.first.ToString().toStdString() + " / " + v.second.ToString().toStdString() +
         "\n";
  return s;
}

// The accounts whose debits or credits differ between the two.
std::string Describe(const std::map<QString, std::pair<zef::Currency, zef::Currency>> &AFile,
                     const std::map<QString, std::pair<zef::Currency, zef::Currency>> &ALedger)
{
  std::set<QString> accounts;
  for (const auto &m : {AFile, ALedger})
    for (const auto &[k, v] : m)
      accounts.insert(k);
  std::string s;
  for (const QString &k : accounts) {
    const auto f = AFile.find(k), l = ALedger.find(k);
    const auto file = f == AFile.end() ? std::pair<zef::Currency, zef::Currency>() : f->second;
    const auto ledger = l == ALedger.end() ? std::pair<zef::Currency, zef::Currency>() : l->second;
    if (file != ledger)
      s += k.toStdString() + ": file " + file.first.ToString().toStdString() + " / " + file.second.ToString().toStdString() +
           ", ledger " + ledger.first.ToString().toStdString() + " / " + ledger.second.ToString().toStdString() + "\n";
  }
  return s;
}

TEST(ScenarioQuarter, EveryMonthsBooksHoldWhatTheDocumentsSay)
{
  orvena::test::FbTestDatabase db;
  std::unique_ptr<zef::TzefFirebirdController> c = db.Connect();
  if (!c)
    GTEST_SKIP() << "no test database";
  TScenarioSize size; // a quarter: 3 × (80 outgoing + 20 incoming + a final invoice, a reverse-charge sale, a storno and a correction)
  TScenarioYear year(*c, size);
  ASSERT_NO_THROW(year.SetUp());
  // After a month's posting: the books' checks, and the generator's figures against the ledger.
  const auto checkBooks = [&](int AMonth) {
    EXPECT_TRUE(year.PostingProblems.isEmpty()) << year.PostingProblems.join(u'\n').toStdString();
    year.PostingProblems.clear();
    const auto failures = orvena::test::RunConsistencyChecks(*c);
    EXPECT_TRUE(failures.empty()) << orvena::test::DescribeConsistencyFailures(failures).toStdString();
    EXPECT_EQ(year.Ledger(AMonth), year.Expected(AMonth))
        << "ledger:\n" << Describe(year.Ledger(AMonth)) << "generator:\n" << Describe(year.Expected(AMonth));
    EXPECT_EQ(year.Keszlet(), year.ExpectedKeszlet());
    // an EU purchase's VAT: input and output, both the invoice's net at its key
    EXPECT_EQ(year.KozossegiAfa(AMonth), std::make_pair(year.ExpectedKozossegiAfa(AMonth), year.ExpectedKozossegiAfa(AMonth)));
    EXPECT_EQ(year.KeszletErtek(AMonth), year.ExpectedKeszletErtek(AMonth))
        << "valuation:\n" << Describe(year.KeszletErtek(AMonth)) << "generator:\n" << Describe(year.ExpectedKeszletErtek(AMonth));
    EXPECT_EQ(year.PenztarEgyenleg(), year.ExpectedPenztarEgyenleg());
    EXPECT_EQ(year.PenztarFokonyv(), year.ExpectedPenztarFokonyv());
    EXPECT_EQ(year.BankFokonyv(), year.ExpectedBankFokonyv());
    {
      const auto [euro, forint] = year.DevizaBankFokonyv();
      const auto [vartEuro, vartForint] = year.ExpectedDevizaBankFokonyv();
      EXPECT_EQ(std::make_pair(euro, forint), std::make_pair(vartEuro, vartForint))
          << "the euro account: ledger " << euro.ToString().toStdString() << " EUR, " << forint.ToString().toStdString()
          << " Ft; generator " << vartEuro.ToString().toStdString() << " EUR, " << vartForint.ToString().toStdString() << " Ft";
    }
    EXPECT_EQ(year.EszkozFokonyv(), year.ExpectedEszkoz());
    EXPECT_EQ(year.LedgerArfolyamKulonbozet(), year.ExpectedArfolyamKulonbozet())
        << "ledger:\n" << Describe(year.LedgerArfolyamKulonbozet()) << "generator:\n"
        << Describe(year.ExpectedArfolyamKulonbozet());
    EXPECT_FALSE(year.ExpectedArfolyamKulonbozet().empty());
    EXPECT_EQ(year.LedgerVevoEgyenleg(), year.ExpectedVevoEgyenleg())
        << "ledger:\n" << Describe(year.LedgerVevoEgyenleg()) << "generator:\n" << Describe(year.ExpectedVevoEgyenleg());
    // per invoice: a storno is an item of its own (its original's number its reference), so
    // both stay open until they are ticked off
    EXPECT_FALSE(year.ExpectedNyitott().empty());
    EXPECT_EQ(year.Nyitott(), year.ExpectedNyitott())
        << "running accounts:\n" << Describe(year.Nyitott()) << "generator:\n" << Describe(year.ExpectedNyitott());
    // The VAT return of every month by its documents' VAT dates: a later posting (the
    // stornos', the delivery notes' invoices) changes the month its documents' VAT belongs to.
    for (int m = 1; m <= 12; ++m) {
      const auto found = year.Bevallas(m), expected = year.ExpectedBevallas(m);
      EXPECT_EQ(found, expected) << "the VAT return of month " << m << " after posting month " << AMonth << "\nreturn:\n"
                                 << Describe(found) << "generator:\n" << Describe(expected);
    }
    EXPECT_FALSE(year.ExpectedBevallas(AMonth).empty());
  };
  QTemporaryDir statements; // the generator's camt.053 files
  for (int month = 1; month <= size.Months; ++month) {
    SCOPED_TRACE("month " + std::to_string(month));
    ASSERT_NO_THROW(year.RunMonth(month, statements.path()));
    checkBooks(month);
  }
  // The stornos and the delivery notes' invoices bear the day they were made on: that
  // month's posting takes them; a count of the warehouse (a shortage and a surplus) can be
  // made on that day only, no document of it may be later.
  const QDate today = QDate::currentDate();
  if (today.year() == year.Year && today.month() > size.Months) {
    SCOPED_TRACE("the stornos' month");
    ASSERT_NO_THROW(year.WriteLeltar(today));
    ASSERT_NO_THROW(year.PostMonth(today.month()));
    checkBooks(today.month());
  }
  // The year-end: the open euro items valued, the months and the year closed, the
  // statements made, the next year opened; the books' checks after each step.
  {
    SCOPED_TRACE("year-end");
    orvena::scenario::TScenarioYearEnd end(year, *c, size.Months);
    ASSERT_NO_THROW(end.SetUp());
    const auto checks = [&](const char *AStep) {
      const auto failures = orvena::test::RunConsistencyChecks(*c);
      EXPECT_TRUE(failures.empty()) << AStep << ": " << orvena::test::DescribeConsistencyFailures(failures).toStdString();
    };
    // The VAT return's rows of the year against the year's documents.
    EXPECT_EQ(end.Bevallas(), end.VartBevallas())
        << "return:\n" << Describe(end.Bevallas()) << "generator:\n" << Describe(end.VartBevallas());
    orvena::scenario::TScenarioYearEnd::TErtekeles e;
    ASSERT_NO_THROW(e = end.Ertekeles());
    EXPECT_FALSE(e.Vart.empty()) << "no open euro item differs at the year-end rate";
    EXPECT_EQ(e.Talalt, e.Vart) << "program:\n" << Describe(e.Talalt) << "generator:\n" << Describe(e.Vart);
    EXPECT_EQ(e.NemvartTetelek, 0);
    EXPECT_EQ(e.NemKonyveltRealizalt, 0);
    EXPECT_EQ(e.Tetelek, int(e.Vart.size()));
    EXPECT_EQ(e.Egyenleg, e.VartEgyenleg) << "the euro items do not stand at their year-end value\nledger:\n"
                                          << Describe(e.Egyenleg) << "generator:\n" << Describe(e.VartEgyenleg);
    checks("valuation");
    ASSERT_NO_THROW(end.Zaras());
    checks("closing");
    // the carry-over's opening entry is the next year's and holds the balance-sheet accounts,
    // each once (so the check of its balances against the closed year's compares something)
    EXPECT_EQ(orvena::scenario::IntOf(
                  *c, QStringLiteral("select count(*) from FK_ZARAS Z join KONYVELESEK K on K.KONYVELES_ID = "
                                     "Z.KONYV_NYITAS_ID and K.UZLETIEV_ID = %1 and K.ELOROGZITES = 0 join "
                                     "KONYVELESTETELCSOPORTOK C on C.KONYVELES_ID = K.KONYVELES_ID join KTETELGAZDESEMCSOPORTOK "
                                     "G on G.KONYVELESTETELCSOPORT_ID = C.KONYVELESTETELCSOPORT_ID join KONYVELESTETELEK T on "
                                     "T.KTETELGAZDESEMCSOPORT_ID = G.KTETELGAZDESEMCSOPORT_ID where Z.UZLETIEV_ID = %2 and "
                                     "Z.TELJES_EV_ZARAS = 1 and (T.T_FKVSZ in ('311', '384') or T.K_FKVSZ = '454')")
                          .arg(end.KovetkezoEvID)
                          .arg(year.UzletievID)),
              3);
    orvena::scenario::TScenarioYearEnd::TBeszamolo b;
    ASSERT_NO_THROW(b = end.Beszamolo());
    EXPECT_NE(b.Eszkozok, zef::Currency());
    EXPECT_EQ(b.Eszkozok, b.Forrasok);
    EXPECT_TRUE(b.Egyezik);
    EXPECT_NE(b.AdozottEredmeny, zef::Currency());
    EXPECT_EQ(b.AdozottEredmeny, end.ZarasEredmeny()) << "the P&L's result is not the one the closing booked";
    checks("statements");
    // The year's invoices exported for the outside bookkeeping program and read back.
    QTemporaryDir dir;
    orvena::scenario::TScenarioYearEnd::TDbase d;
    ASSERT_NO_THROW(d = end.Dbase(dir.path()));
    // every invoice the year closed: the months' and the machine's, and the delivery notes'
    EXPECT_EQ(d.Exportalt, year.InvoiceCount() + year.SzallitoSzamlak());
    EXPECT_TRUE(d.Hianyzo.isEmpty()) << d.Hianyzo.join(u' ').toStdString();
    EXPECT_TRUE(d.Tobbszor.isEmpty()) << d.Tobbszor.join(u' ').toStdString();
    EXPECT_TRUE(d.Idegen.isEmpty()) << d.Idegen.join(u' ').toStdString();
    EXPECT_TRUE(d.Kiegyensulyozatlan.isEmpty()) << d.Kiegyensulyozatlan.join(u'\n').toStdString();
    EXPECT_NE(d.KimenoForint, zef::Currency());
    EXPECT_EQ(d.KimenoForint, d.VartKimenoForint);
    checks("dBASE export");
  }
  // The year's audit XML: every final entry and line once, the same sums as the ledger.
  {
    SCOPED_TRACE("audit XML");
    QTemporaryDir dir;
    const TScenarioYear::TAudit a = year.AuditXml(dir.filePath(QStringLiteral("audit.xml")));
    EXPECT_TRUE(a.Ok) << a.Errors.toStdString();
    EXPECT_EQ(a.Bizonylatok, a.LedgerBizonylatok);
    EXPECT_EQ(a.EllenorzesBiz, a.Bizonylatok);
    EXPECT_EQ(a.EllenorzesTet, a.Tetelek);
    EXPECT_GE(a.Tetelek, a.Bizonylatok * 2);
    EXPECT_EQ(a.Osszeg, a.LedgerTartozik);
    EXPECT_EQ(a.Osszeg, a.LedgerKovetel);
    // every final line and item group once, nothing else, each account's debits and credits the ledger's
    EXPECT_EQ(a.TobbszorTetel, 0);
    EXPECT_EQ(a.IdegenTetel, 0);
    EXPECT_EQ(a.TobbszorBizonylat, 0);
    EXPECT_EQ(a.IdegenBizonylat, 0);
    EXPECT_EQ(a.HianyzoBizonylat, 0);
    EXPECT_FALSE(a.LedgerSzamlak.empty());
    EXPECT_EQ(a.Szamlak, a.LedgerSzamlak) << Describe(a.Szamlak, a.LedgerSzamlak);
  }
  // a month: the outgoing and incoming, a final invoice, a sale under reverse charge, a storno, a correction; and the machine's
  EXPECT_EQ(year.InvoiceCount(), size.Months * (size.OutgoingPerMonth + size.IncomingPerMonth + 4) + 1);
  size_t szallitolevelek = 0; // each delivery note got its invoice
  for (int month = 1; month <= size.Months; ++month)
    for (const auto &k : year.PlanKeszlet(month))
      szallitolevelek += k.Fajta == orvena::scenario::TKeszletFajta::Szallitolevel;
  EXPECT_EQ(size_t(year.SzallitoSzamlak()), szallitolevelek);
  // ORVENA_SCENARIO_KEEP names a file the quarter's database is copied to (for
  // orvena_consistency or a look with isql-fb).
  if (const QString keep = qEnvironmentVariable("ORVENA_SCENARIO_KEEP"); !keep.isEmpty()) {
    c.reset();
    QFile::remove(keep);
    EXPECT_TRUE(QFile::copy(db.Path(), keep)) << keep.toStdString();
  }
}

// The same seed plans the same year on another database; another seed another year.
TEST(ScenarioQuarter, TheGeneratorIsDeterministic)
{
  orvena::test::FbTestDatabase db1, db2, db3;
  std::unique_ptr<zef::TzefFirebirdController> c1 = db1.Connect(), c2 = db2.Connect(), c3 = db3.Connect();
  if (!c1 || !c2 || !c3)
    GTEST_SKIP() << "no test database";
  TScenarioYear a(*c1, TScenarioSize{}), b(*c2, TScenarioSize{}), other(*c3, TScenarioSize{.Seed = 7});
  ASSERT_NO_THROW(a.SetUp());
  ASSERT_NO_THROW(b.SetUp());
  ASSERT_NO_THROW(other.SetUp());
  const auto key = [](const std::vector<orvena::scenario::TTervSzamla> &AP) {
    QStringList l;
    for (const auto &s : AP) {
      QString t = QString::number(int(s.Fajta)) + u' ' + QString::number(s.Partner) + u' ' + s.Kelte.toString(Qt::ISODate) +
                  u' ' + QString::number(s.Eredeti);
      for (const auto &r : s.Sorok)
        t += QStringLiteral(" %1x%2@%3").arg(r.Mennyiseg).arg(r.Ar).arg(int(r.Kulcs));
      l << t;
    }
    return l;
  };
  for (int month : {1, 2, 12})
    EXPECT_EQ(key(a.Plan(month)), key(b.Plan(month))) << month;
  EXPECT_NE(key(a.Plan(2)), key(a.Plan(3)));
  EXPECT_NE(key(a.Plan(2)), key(other.Plan(2)));
}

} // namespace
