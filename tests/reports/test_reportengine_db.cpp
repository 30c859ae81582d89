// Templates whose data sets are SQL on the embedded database: parameters bound from the
// IN_ variables, master/detail by a master field.
#include "reportfixtures.h"

#include "support/fbtestdatabase.h"

#include "reports/zefreport.h"

#include <gtest/gtest.h>

using namespace zef::report;
using orvena::test::FbTestDatabase;
using zef::Variant;

namespace {

// Values of variables and parameters are expressions, which is why the text value of IN_NEV
// carries its own quotes. In the detail query :PARTNER_ID comes from the current master row
// through masterfields, while :LIMIT is computed as IN_MIN_ID * 0, that is 0, and so lets all the
// positive amounts through.
const char *const PartnerTemplate = R"(<report name="PARTNEREK">
  <variables><variable name="IN_MIN_ID" value="2"/><variable name="IN_NEV" value="'%'"/></variables>
  <datasets>
    <dataset name="Partner"><sql>select PARTNER_ID, NEV from T_PARTNEREK
      where PARTNER_ID &gt;= :IN_MIN_ID and NEV like :IN_NEV order by PARTNER_ID</sql></dataset>
    <dataset name="Szamla" master="Partner" masterfields="PARTNER_ID">
      <sql>select SORSZAM, OSSZEG from T_SZAMLAK where PARTNER_ID = :PARTNER_ID and OSSZEG &gt; :LIMIT order by SORSZAM</sql>
      <param name="LIMIT" value="IN_MIN_ID * 0"/></dataset>
  </datasets>
  <page name="P">
    <band type="MasterData" name="PartnerSor" height="6" dataset="Partner">
      <memo name="PNev" left="0" top="0" width="80" height="6">[&lt;Partner."NEV"&gt;]</memo></band>
    <band type="DetailData" name="SzamlaSor" height="5" dataset="Szamla">
      <memo name="SSor" left="10" top="0" width="80" height="5">[&lt;Szamla."SORSZAM"&gt;]: [Format('%2.2n', &lt;Szamla."OSSZEG"&gt;)]</memo></band>
    <band type="ReportSummary" name="Ossz" height="5">
      <memo name="Vegosszeg" left="0" top="0" width="80" height="5" format="numeric" formatstr="%2.2n">[SUM(&lt;Szamla."OSSZEG"&gt;, SzamlaSor)]</memo></band>
  </page></report>)";

// Fills the database with partners and invoices and connects the report to it. The members are
// built in this order because the connection comes from Db, and they are destroyed in reverse:
// first the report, then the connection, then the database.
struct ReportDb : ::testing::Test
{
  FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  TzefReport Report;
  void SetUp() override
  {
    const QStringList names{"I", "N"};
    const char *partners[] = {"Első Kft.", "Második Bt.", "Harmadik Zrt."};
    for (int i = 1; i <= 3; ++i)
      C->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:I, :I, :N)"), names,
                 {Variant(i), Variant(QString::fromUtf8(partners[i - 1]))});
    int sorszam = 0;
    // Partner p gets p invoices with numbers running on: 1 for the first, 2 and 3 for the second,
    // 4 to 6 for the third. Invoice n is worth n × 100 + 0.25.
    for (int p = 1; p <= 3; ++p)
      for (int k = 0; k < p; ++k) {
        ++sorszam;
        C->ExecSQL(QStringLiteral("insert into T_SZAMLAK (SZAMLA_ID, PARTNER_ID, SORSZAM, OSSZEG) values (:S, :P, :S, :O)"),
                   {"S", "P", "O"}, {Variant(sorszam), Variant(p), Variant(*zef::Currency::Parse(QStringLiteral("%1.25").arg(sorszam * 100)))});
      }
    Report.DatabaseController = C.get();
    Report.Template().LoadFromXml(PartnerTemplate, QStringLiteral("partnerek.xml"));
  }
};

}  // namespace

TEST_F(ReportDb, DetailRowsFollowTheirMasterAndVariablesAreBound)
{
  ASSERT_TRUE(Report.PrepareReport());
  // The summary adds up the invoices of both masters: 200.25 + 300.25 + 400.25 + 500.25 + 600.25 =
  // 2001.25. The 100.25 of partner 1 is not in it. Thousands are set apart by a no-break space.
  const QStringList texts = orvena::test::PageTexts(Report.PreparedPages().Pages[0]);
  // Partner 1 is below IN_MIN_ID; invoices 2-3 belong to partner 2, 4-6 to partner 3.
  EXPECT_EQ(texts, (QStringList{"Második Bt.", "2: 200,25", "3: 300,25", "Harmadik Zrt.", "4: 400,25", "5: 500,25",
                                "6: 600,25", "2\u00a0001,25"}));
}

TEST_F(ReportDb, AVariableNeverBecomesSqlText)
{
  // A value that would widen the condition if it were spliced into the statement.
  Report.SetVariable(QStringLiteral("IN_NEV"), QStringLiteral("'x'' or ''1''=''1'"));
  ASSERT_TRUE(Report.PrepareReport());
  // In an expression a doubled quote stands for one, so the value is x' or '1'='1. Bound as a
  // parameter it is just a pattern that no name matches. An empty result is still a successful
  // preparation.
  EXPECT_TRUE(orvena::test::ItemsOf(Report.PreparedPages().Pages[0], QStringLiteral("PNev")).empty());

  Report.SetVariable(QStringLiteral("IN_NEV"), QStringLiteral("'Harm%'"));
  // Lowered to 1 so that the id condition lets all three partners through and the name pattern
  // alone picks Harmadik Zrt.
  Report.SetVariable(QStringLiteral("IN_MIN_ID"), QStringLiteral("1"));
  ASSERT_TRUE(Report.PrepareReport());
  EXPECT_EQ(orvena::test::ItemsOf(Report.PreparedPages().Pages[0], QStringLiteral("PNev")).size(), 1u);
}

TEST_F(ReportDb, AParameterWithoutAValueAndABadStatementAreNamed)
{
  // Removes both variables; the message names the first parameter of the first data set that
  // cannot be filled.
  Report.Template().Variables.clear();
  try {
    Report.PrepareReport();
    FAIL();
  } catch (const EReportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("PARTNEREK: A(z) Partner adathalmaz :IN_MIN_ID paraméterének nincs értéke"));
  }
  // Loading again brings the variables back, so the next error is the unknown table. The
  // replacement works on a temporary copy and leaves PartnerTemplate as it is.
  Report.Template().LoadFromXml(QByteArray(PartnerTemplate).replace("T_SZAMLAK", "T_NINCS"), QStringLiteral("p.xml"));
  try {
    Report.PrepareReport();
    FAIL();
  } catch (const EReportError &e) {
    // Just the beginning is compared: the report, the data set and the failure to open it. What
    // follows the colon is left open.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("PARTNEREK: A(z) Szamla adathalmaz nem nyitható meg: ")))
        << e.Message().toStdString();
  }
}
