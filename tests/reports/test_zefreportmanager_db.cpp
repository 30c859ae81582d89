// Catalogue data sets on the embedded database: a parameter restricts another's choices
// through a bound query parameter, and a value with apostrophes and SQL-looking text comes
// back as data, never as SQL. Preparing a template whose SQL takes the parameters.
#include "cataloguefixtures.h"
#include "reportfixtures.h"

#include "support/fbtestdatabase.h"

#include "reports/reportparameters.h"
#include "reports/zefreport.h"
#include "reports/zefreportmanager.h"

#include "zef/database/zefquery.h"
#include "zef/ui/zefdbedit.h"

#include <gtest/gtest.h>

using namespace zef::report;
using orvena::test::FbTestDatabase;
using zef::Variant;

namespace {

// The data set is uds_Partner, its data source asks for uds_partner and Names() for UDS_PARTNER,
// so name lookup has to ignore case. The text parameter's default holds an apostrophe, which makes
// the very first query depend on the value being bound.
const char *const Catalogue = R"(<Reports>
  <Report Name="PARTNER" Title="Partner" File="partner.xml">
    <Datasets><Dataset Name="uds_Partner"><SQL>select PARTNER_ID, NEV from T_PARTNEREK
      where NEV starting with :in_nev order by PARTNER_ID</SQL></Dataset></Datasets>
    <DataSources><DataSource Name="ds_Partner" Dataset="uds_partner"/></DataSources>
    <Parameters>
      <Parameter Name="IN_NEV" Visible="True"><Displaylabel>Név eleje</Displaylabel><DefaultValue>O'Brien</DefaultValue></Parameter>
      <Parameter Name="IN_PARTNER_ID" Visible="True" InFilterText="Text"><Displaylabel>Partner</Displaylabel><Datatype>Integer</Datatype>
        <Editor ClassName="TcxLookupComboBoxProperties">
          <Property Name="Properties.ListSource">DATASOURCE#ds_Partner</Property>
          <Property Name="Properties.KeyFieldNames">PARTNER_ID</Property>
          <Property Name="Properties.ListFieldNames">NEV</Property>
        </Editor></Parameter>
    </Parameters>
  </Report>
</Reports>)";

// Variable values are expressions, so a pair of quotes stands for an empty text. The SQL compares
// the whole name with =, unlike the catalogue's "starting with", so the default, a mere beginning
// of a name, selects no row by itself.
const char *const Template = R"(<report name="PARTNER">
  <variables><variable name="IN_NEV" value="''"/><variable name="IN_PARTNER_ID" value="0"/>
    <variable name="IN_FILTER_TEXT" value="''"/></variables>
  <datasets><dataset name="P"><sql>select NEV from T_PARTNEREK where PARTNER_ID = :IN_PARTNER_ID or NEV = :IN_NEV order by PARTNER_ID</sql></dataset></datasets>
  <page name="Lap"><band type="MasterData" name="Sor" height="5" dataset="P">
    <memo name="Nev" left="0" top="0" width="100" height="5">[&lt;P."NEV"&gt;]</memo></band></page>
</report>)";

// Member order is lifetime order: C comes from Db and M works through C, so M is destroyed first
// and Db last. The callbacks set in SetUp capture this fixture and use C.
struct ManagerDb : ::testing::Test
{
  FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  orvena::test::TCatalogueFolder Folder;
  TzefReportManager M;

  void SetUp() override
  {
    // The parameter store is reached through a free function and outlives a fixture, so values
    // left by an earlier case are cleared first.
    ReportParameters().Clear();
    const char *names[] = {"O'Brien Kft.", "Kovács Bt.", "x' or '1'='1 Zrt."};
    for (int i = 1; i <= 3; ++i)
      C->ExecSQL(QStringLiteral("insert into T_PARTNEREK (PARTNER_ID, PARTNERKOD, NEV) values (:I, :I, :N)"), {"I", "N"},
                 {Variant(i), Variant(QString::fromUtf8(names[i - 1]))});
    M.ReportConfigFile = Folder.Write("db.cfg", Catalogue);
    M.ReportsDirectory = Folder.Dir.path();
    Folder.Write("partner.xml", Template);
    // The SQL arrives with its :in_nev marker still in it and goes into the query unchanged; the
    // value follows as a parameter.
    M.OnCreateDataSet = [this](TzefReportManager *, const QString &AName, const QString &ASQL) {
      auto q = std::make_unique<zef::TzefQuery>(AName, C.get());
      q->SetSQL(ASQL);
      return std::unique_ptr<zef::TzefDataSet>(std::move(q));
    };
    M.OnCreateDataSource = [](TzefReportManager *, const QString &, zef::TzefDataSet *ADataSet) {
      return std::make_unique<zef::TzefDataSource>(ADataSet);
    };
    M.OnInitReport = [this](TzefReport *AReport) { AReport->DatabaseController = C.get(); };
  }
  QStringList Names()
  {
    // Column 1 is NEV, after PARTNER_ID in column 0. The rows come in id order, so the list can be
    // compared as a whole.
    zef::TzefDataSet *ds = M.DataSet("UDS_PARTNER");
    QStringList names;
    for (int i = 0; i < ds->RecordCount(); ++i)
      names << ds->ViewValue(i, 1).AsString();
    return names;
  }
};

}  // namespace

TEST_F(ManagerDb, AParameterRestrictsALookupListThroughABoundValue)
{
  M.AddReport("PARTNER");
  // The default already reached the query as its parameter.
  EXPECT_EQ(Names(), QStringList{"O'Brien Kft."});
  // Names() merely reads rows, so setting the value has to rerun the lookup's query by itself.
  M.SetParamValue("IN_NEV", Variant("K"));
  EXPECT_EQ(Names(), QStringList{QString::fromUtf8("Kovács Bt.")});
  // Spliced into the text this would widen the condition to every row.
  M.SetParamValue("IN_NEV", Variant("x' or '1'='1"));
  EXPECT_EQ(Names(), QStringList{"x' or '1'='1 Zrt."});
  // No name starts with this text, so the bound value gives an empty list; between pasted quotes
  // it would end the literal and open the condition.
  M.SetParamValue("IN_NEV", Variant("' or 1=1 --"));
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(ManagerDb, PreparingBindsTheParametersOfTheTemplatesSql)
{
  M.AddReport("PARTNER");
  // The default name equals no full name, so the single row on the page comes from id 1.
  M.SetParamValue("IN_PARTNER_ID", Variant(1));
  std::unique_ptr<TzefReport> report = M.PrepareReport(false, false);
  ASSERT_NE(report, nullptr) << M.Errors.join('\n').toStdString();
  EXPECT_EQ(orvena::test::PageTexts(report->PreparedPages().Pages.at(0)), QStringList{"O'Brien Kft."});
  // Words inside a filter entry are joined by non-breaking spaces. The variable holds a quoted
  // expression, hence the doubled apostrophes in the expected text.
  const QString nb(QChar(0x00A0));
  // A visible text row counts with its text, the lookup with its list field.
  EXPECT_EQ(report->Variable("IN_FILTER_TEXT"),
            QString::fromUtf8("'<b>Név") + nb + "eleje:</b>" + nb + "O''Brien; <b>Partner:</b>" + nb + "O''Brien" + nb + "Kft.; '");

  // A name that looks like SQL is compared as data: only its own row comes back.
  M.SetParamValue("IN_PARTNER_ID", Variant::Null());
  // With the id null the first half of the condition matches nothing, so the result rests on the
  // name, given in full because the template uses =.
  M.SetParamValue("IN_NEV", Variant("x' or '1'='1 Zrt."));
  report = M.PrepareReport(false, false);
  ASSERT_NE(report, nullptr) << M.Errors.join('\n').toStdString();
  EXPECT_EQ(orvena::test::PageTexts(report->PreparedPages().Pages.at(0)), QStringList{"x' or '1'='1 Zrt."});
}

TEST_F(ManagerDb, AKeyListOfAMultiplePickIsBoundAsOneTextNeverSpliced)
{
  // The form the multiple pickers give ("1,3", one key as " 2 ") matched inside the
  // statement; a list that looks like SQL matches nothing instead of widening the query.
  Folder.Write("lista.xml", R"(<report name="LISTA">
  <variables><variable name="IN_PARTNER_ID_DATAS" value="''"/></variables>
  <datasets><dataset name="P"><sql>select NEV from T_PARTNEREK
    where position(',' || PARTNER_ID || ',' in ',' || replace(cast(:IN_PARTNER_ID_DATAS as varchar(4000)), ' ', '') || ',') > 0
    order by PARTNER_ID</sql></dataset></datasets>
  <page name="Lap"><band type="MasterData" name="Sor" height="5" dataset="P">
    <memo name="Nev" left="0" top="0" width="100" height="5">[&lt;P."NEV"&gt;]</memo></band></page>
</report>)");
  // The statement wraps both sides in commas: 1,3 becomes ,1,3, which holds ,1, and ,3, but not
  // ,2, and the wrapping also keeps 1 from matching 11. Spaces are removed first. The list "1) or
  // (1=1" turns into ,1)or(1=1, where ,1, does not occur.
  struct Case
  {
    const char *List;
    QStringList Names;
  };
  const Case cases[] = {
      {"1,3", {"O'Brien Kft.", "x' or '1'='1 Zrt."}},
      {" 2 ", {QString::fromUtf8("Kovács Bt.")}},
      {"1) or (1=1", {}},
      {"0 or 1=1", {}},
      {"", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.List);
    TzefReport report;
    ASSERT_TRUE(report.LoadFromFile(Folder.Path("lista.xml")));
    report.DatabaseController = C.get();
    // A variable's value is read as an expression, so the list is quoted to arrive as one text.
    report.SetVariable("IN_PARTNER_ID_DATAS", TzefReportManager::QuotedStr(QString::fromUtf8(c.List)));
    ASSERT_TRUE(report.PrepareReport()) << report.Errors().join('\n').toStdString();
    // A list that matches nothing may leave the report without a page, and Pages.at(0) would then
    // throw.
    const QStringList texts =
        report.PreparedPages().Pages.empty() ? QStringList() : orvena::test::PageTexts(report.PreparedPages().Pages.at(0));
    EXPECT_EQ(texts, c.Names);
  }
}
