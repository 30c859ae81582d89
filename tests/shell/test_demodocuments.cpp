// The demo database as a first run makes it: its books hold every check of db/consistency,
// and its year holds posted and unposted documents of each kind, so the ledger's windows
// have rows on the first day.
#include "shell/demodatabase.h"
#include "shell/programentry.h"
#include "support/consistencychecks.h"
#include "support/fbtestdatabase.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DemoDocuments : public ::testing::Test
{
protected:
  static inline std::unique_ptr<QTemporaryDir> SDir;
  static inline std::unique_ptr<zef::TzefFirebirdController> SDb;

  static void SetUpTestSuite()
  {
    TProgramEntry::PrepareEmbeddedEngine();
    SDir = std::make_unique<QTemporaryDir>();
    const QString path = SDir->filePath(QStringLiteral("demo.fdb"));
    TDemoDatabase::CreateDatabase(
      path, TDemoDatabaseSources::InProgramFolder(QFileInfo(orvena::test::FbTestDatabase::SchemaFile()).absolutePath()));
    SDb = std::make_unique<zef::TzefFirebirdController>();
    SDb->ConnectDatabase({QStringLiteral("CONNECT"), path, QStringLiteral("USER"), QStringLiteral("SYSDBA")});
  }
  static void TearDownTestSuite()
  {
    if (SDb)
      SDb->SetConnectionActive(false);
    SDb.reset();
    SDir.reset();
  }

  static int Count(const char *ASQL)
  {
    zef::TzefDataSetPtr q = SDb->ExecSQLResult(QString::fromUtf8(ASQL));
    return q->Fields(0).AsInteger();
  }
};

TEST_F(DemoDocuments, EveryBookCheckIsCleanOnAFreshDemoDatabase)
{
  const std::vector<orvena::test::TConsistencyFailure> failures = orvena::test::RunConsistencyChecks(*SDb);
  EXPECT_TRUE(failures.empty()) << orvena::test::DescribeConsistencyFailures(failures).toStdString();
}

// Each kind of document once posted (an invoice or voucher linked to a final entry, a stock
// document closed with its movements) and once waiting for it, and the bank statement's
// entry among the pre-recordings.
TEST_F(DemoDocuments, TheYearHoldsPostedAndUnpostedDocumentsOfEachKind)
{
  struct
  {
    const char *What, *Posted, *Unposted;
  } const kinds[] = {
    {"outgoing invoices",
     "select count(*) from SZAMLAK S where S.IRANY < 0 and S.LEZARVA = 1 and exists (select 1 from FELADAS_SZAMLAK L "
     "join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID where L.SZAMLA_ID = S.SZAMLA_ID and K.ELOROGZITES = 0)",
     "select count(*) from SZAMLAK S where S.IRANY < 0 and S.LEZARVA = 1 and not exists (select 1 from FELADAS_SZAMLAK L "
     "where L.SZAMLA_ID = S.SZAMLA_ID)"},
    {"incoming invoices",
     "select count(*) from SZAMLAK S where S.IRANY > 0 and S.LEZARVA = 1 and exists (select 1 from FELADAS_SZAMLAK L "
     "join KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID where L.SZAMLA_ID = S.SZAMLA_ID and K.ELOROGZITES = 0)",
     "select count(*) from SZAMLAK S where S.IRANY > 0 and S.LEZARVA = 1 and not exists (select 1 from FELADAS_SZAMLAK L "
     "where L.SZAMLA_ID = S.SZAMLA_ID)"},
    {"petty-cash vouchers",
     "select count(*) from PENZTARBIZONYLATOK P where P.LEZARVA = 1 and exists (select 1 from FELADAS_HP L join "
     "KONYVELESEK K on K.KONYVELES_ID = L.KONYVELES_ID where L.PENZTARBIZONYLAT_ID = P.PENZTARBIZONYLAT_ID and "
     "K.ELOROGZITES = 0)",
     "select count(*) from PENZTARBIZONYLATOK P where P.LEZARVA = 1 and not exists (select 1 from FELADAS_HP L where "
     "L.PENZTARBIZONYLAT_ID = P.PENZTARBIZONYLAT_ID)"},
    {"stock documents",
     "select count(*) from SZALLITOLEVELEK L where L.LEZARVA = 1 and exists (select 1 from SZALLITOTETELEK T join "
     "KESZLETMOZGASOK M on M.SZALLITOTETEL_ID = T.SZALLITOTETEL_ID where T.SZALLITOLEVEL_ID = L.SZALLITOLEVEL_ID)",
     "select count(*) from SZALLITOLEVELEK L where L.LEZARVA = 0 and L.TOROLT = 0"},
    {"bank statements",
     "select count(*) from BANK_FELADASOK B join KONYVELESEK K on K.KONYVELES_ID = B.KONYVELES_ID join NAPLOK N on "
     "N.NAPLO_ID = K.NAPLO_ID where N.NAPLOTIPUS_ID = 5",
     "select count(*) from BANK_FELADASOK B join KONYVELESEK K on K.KONYVELES_ID = B.KONYVELES_ID where K.ELOROGZITES = 1 "
     "and K.NAPLOSORSZAM is null"},
  };
  for (const auto &k : kinds) {
    EXPECT_GT(Count(k.Posted), 0) << "posted " << k.What;
    EXPECT_GT(Count(k.Unposted), 0) << "unposted " << k.What;
  }
}

// The posted outgoing invoice is a customer's open item, and the bank statement's entry
// settles it; the posted incoming invoice stays open on the supplier's account.
TEST_F(DemoDocuments, TheOpenItemsFollowThePostedInvoicesAndTheStatement)
{
  EXPECT_EQ(Count("select count(*) from FOLYOSZAMLA F join SZAMLAK S on S.SZAMLASZAM = F.SZAMLASZAM and S.PARTNER_ID = "
                  "F.PARTNER_ID where F.FSZJELLEG = 1 and S.IRANY = -1 and F.ELOIRAS_OSSZEG = S.BRUTTO and "
                  "F.KIEGYENLITES_OSSZEG = S.BRUTTO and F.EGYENLEG = 0"),
            1);
  EXPECT_EQ(Count("select count(*) from FOLYOSZAMLA F join SZAMLAK S on S.SZAMLASZAM = F.SZAMLASZAM and S.PARTNER_ID = "
                  "F.PARTNER_ID where F.FSZJELLEG = 2 and S.IRANY = 1 and F.EGYENLEG = S.BRUTTO"),
            1);
  EXPECT_EQ(Count("select count(*) from FOLYOSZAMLA"), 2) << "only the posted invoices open items";
}

// The office server's accounting-law plan: every monthly item up to today is posted into
// its own final entry of the general journal (the year's planned-depreciation accounts of
// the asset, the item's amount and day, booked today, the journal's serial), every later
// one waits; the plan of each law writes off the whole value at 500 a day.
TEST_F(DemoDocuments, TheServersDepreciationIsPostedUpToTodayAndItsLaterItemsWait)
{
  const char *items = "from BEFESZK_ECS_TETEL T join BEFESZK_ECS_MUVELET M on M.ID = T.BEFESZK_ECS_MUVELET_ID join "
                      "BEFESZK_ESZKOZ E on E.ID = M.BEFESZK_ESZKOZ_ID where E.CALC_LELTARI_SZAM = 'EG000002' and "
                      "T.BEFESZK_TRANZAKCIO_ID = 3 and T.INAKTIVALO_MUVELET_ID is null";
  auto count = [&](const QString &AWhere) {
    return Count((QStringLiteral("select count(*) ") + QString::fromUtf8(items) + QStringLiteral(" and ") + AWhere)
                     .toUtf8()
                     .constData());
  };
  EXPECT_EQ(count(QStringLiteral("M.TORVENY = 1")), 48);
  EXPECT_EQ(count(QStringLiteral("M.TORVENY = 0 and T.KONYVELVE <> 0")), 0) << "the tax law's plan is never posted";
  EXPECT_EQ(count(QStringLiteral("M.TORVENY = 1 and (T.KONYVELVE = 2) <> (T.DATUM <= current_date)")), 0)
      << "posted exactly up to today";
  EXPECT_GT(count(QStringLiteral("M.TORVENY = 1 and T.KONYVELVE = 0")), 0);
  const QDate today = QDate::currentDate();
  if (today.day() == today.daysInMonth() || today.month() > 1) {
    EXPECT_GT(count(QStringLiteral("M.TORVENY = 1 and T.KONYVELVE = 2")), 0);
  }

  // A posted item whose line, entry or journal is not the posting's.
  EXPECT_EQ(count(QStringLiteral(
                "T.KONYVELVE = 2 and not exists (select 1 from KONYVELESTETELEK L join KTETELGAZDESEMCSOPORTOK G on "
                "G.KTETELGAZDESEMCSOPORT_ID = L.KTETELGAZDESEMCSOPORT_ID join KONYVELESTETELCSOPORTOK C on "
                "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID join KONYVELESEK K on K.KONYVELES_ID = "
                "C.KONYVELES_ID join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID where L.KONYVELESTETEL_ID = "
                "T.KONYVELESTETEL_ID and L.T_FKVSZ = '571' and L.K_FKVSZ = '148' and L.OSSZEG_BASE = "
                "T.ECS_OSSZEG_VALT and L.OSSZEG_KONYVEL = T.ECS_OSSZEG_VALT and C.EFTDATUM = T.DATUM and C.FSZJELLEG = 3 "
                "and G.CSOP_MEGNEVEZES = (select MEGNEVEZES from BEFESZK_TRANZAKCIO where ID = 3) and K.ELOROGZITES = 0 "
                "and K.NAPLOSORSZAM is not null and K.KONYVELESDATUMA = current_date and K.MEGNEVEZES starting with "
                "'EG000002 - ' and N.NAPLOTIPUS_ID = 0 and (select count(*) from KONYVELESTETELCSOPORTOK C2 join "
                "KTETELGAZDESEMCSOPORTOK G2 on G2.KONYVELESTETELCSOPORT_ID = C2.KONYVELESTETELCSOPORT_ID join "
                "KONYVELESTETELEK L2 on L2.KTETELGAZDESEMCSOPORT_ID = G2.KTETELGAZDESEMCSOPORT_ID where C2.KONYVELES_ID "
                "= K.KONYVELES_ID) = 1)")),
            0);

  for (int law : {0, 1}) {
    zef::TzefDataSetPtr q = SDb->ExecSQLResult(
        QStringLiteral("select sum(T.ECS_OSSZEG_VALT) as OSSZ, max(T.ECS_OSSZEG_HALM) as HALM, sum(iif(T.ECS_OSSZEG_VALT = 500 * "
                       "(datediff(day from T.IDOSZAK_KEZDET to T.DATUM) + 1), 0, 1)) as ROSSZ ") +
        QString::fromUtf8(items) + QStringLiteral(" and M.TORVENY = %1").arg(law));
    EXPECT_EQ(q->Fields(0).AsCurrency(), zef::Currency(730500)) << "law " << law;
    EXPECT_EQ(q->Fields(1).AsCurrency(), zef::Currency(730500)) << "law " << law;
    EXPECT_EQ(q->Fields(2).AsInteger(), 0) << "items not of 500 a day, law " << law;
  }
}

} // namespace
