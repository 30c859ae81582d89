// The report memory table: field definitions, loading from our XML form (quoted or not),
// refusing a text that is not in it, and a report reading the loaded rows.
#include "reportfixtures.h"

#include "reports/reporttemplate.h"
#include "reports/zeffrxmemtable.h"
#include "reports/zefreport.h"

#include <gtest/gtest.h>

using namespace zef::report;
using zef::TzefFieldType;
using zef::Variant;

namespace {

// Exercises TzefFRXMemTable by itself and as the rows behind a report. Three of the tests start
// from this text, whose second row leaves out AR and NAP on purpose. Text goes in through
// LoadFromXML and comes back through SaveToXML, while field definitions can also be set without
// rows. A report reaches the table either because RegisterOn ties it to a data set name before
// preparation, or because the template holds a memtable element of its own.
const char *const Data = R"(<memtable>
  <fields>
    <field name="NEV" type="String" size="40"/>
    <field name="DB" type="Integer"/>
    <field name="AR" type="Currency" precision="4"/>
    <field name="NAP" type="Date"/>
  </fields>
  <rows>
    <row NEV="Alma" DB="3" AR="120.5" NAP="2024-03-31"/>
    <row NEV="Körte" DB="1"/>
  </rows>
</memtable>)";

}  // namespace

TEST(ReportMemTable, LoadsFieldsAndRowsFromXmlQuotedOrNot)
{
  TzefFRXMemTable plain(QStringLiteral("MEM"));
  plain.LoadFromXML(QString::fromUtf8(Data));
  EXPECT_EQ(plain.GetFieldList(), (QStringList{"NEV", "DB", "AR", "NAP"}));
  // A definition compares by name, type, size and precision. An attribute not given counts as 0:
  // NEV has size 40 and precision 0, AR size 0 and precision 4.
  EXPECT_EQ(plain.ZEFFieldDefs().Item(0), (TzefFieldDef{"NEV", TzefFieldType::ftString, 40, 0}));
  EXPECT_EQ(plain.ZEFFieldDefs().Item(2), (TzefFieldDef{"AR", TzefFieldType::ftCurrency, 0, 4}));
  ASSERT_EQ(plain.RecordCount(), 2);
  plain.First();
  EXPECT_EQ(plain.FieldValues("AR").AsCurrency().ToString(), "120.5");
  EXPECT_EQ(plain.FieldValues("NAP").AsDateTime().ToQDate(), QDate(2024, 3, 31));
  plain.Next();
  EXPECT_EQ(plain.FieldValues("NEV").AsString(), QString::fromUtf8("Körte"));
  // The second row has no AR attribute, and the missing value reads as null, not as zero.
  EXPECT_TRUE(plain.FieldValues("AR").IsNull());

  // As a text report variable arrives: in apostrophes, inner ones doubled.
  const QString withQuote = QString::fromUtf8(Data).replace("Alma", "Al'ma");
  TzefFRXMemTable quoted(QStringLiteral("MEM"));
  // The inner apostrophes are doubled before the outer pair is added; the other way round the
  // outer pair would be doubled as well. The name travels as Al''ma and must come out as Al'ma.
  // The text is copied first because replace changes the string it is called on.
  quoted.LoadFromXML(QLatin1Char('\'') + QString(withQuote).replace("'", "''") + QLatin1Char('\''));
  quoted.First();
  EXPECT_EQ(quoted.FieldValues("NEV").AsString(), "Al'ma");

  // What it writes reads back the same.
  TzefFRXMemTable copy(QStringLiteral("MEM"));
  copy.LoadFromXML(quoted.SaveToXML());
  EXPECT_EQ(copy.ZEFFieldDefs(), quoted.ZEFFieldDefs());
  ASSERT_EQ(copy.RecordCount(), 2);
  copy.First();
  EXPECT_EQ(copy.FieldValues("NEV").AsString(), "Al'ma");
  EXPECT_EQ(copy.FieldValues("NAP").AsDateTime().ToQDate(), QDate(2024, 3, 31));
}

TEST(ReportMemTable, TextNotInTheFormLeavesTheTableAsItWas)
{
  TzefFRXMemTable table(QStringLiteral("MEM"));
  // Good content goes in first, so a table left alone can be told from one that a failed load has
  // emptied.
  table.LoadFromXML(QString::fromUtf8(Data));
  const char *const bad[] = {
      "<memtable><fields><field name=\"X\" type=\"Nincs\"/></fields></memtable>",
      "<memtable><fields><field name=\"X\" type=\"Integer\"/></fields><rows><row X=\"abc\"/></rows></memtable>",
      "<memtable><fields><field name=\"X\"/></fields><rows><row Y=\"1\"/></rows></memtable>",
      "<memtable><rows/></memtable>",
      "<table/>",
      "<memtable><fields><field name=\"X\"/>",
  };
  for (const char *text : bad) {
    SCOPED_TRACE(text);
    // The texts fail at different depths: an unknown type, a value that is no integer, an
    // attribute naming no field, no fields at all, a wrong root and an unclosed element. One table
    // takes them all in turn, so a trace of any failure would show in the two checks that follow.
    EXPECT_THROW(table.LoadFromXML(QString::fromUtf8(text)), EReportError);
    EXPECT_EQ(table.GetFieldList(), (QStringList{"NEV", "DB", "AR", "NAP"}));
    EXPECT_EQ(table.RecordCount(), 2);
  }
}

TEST(ReportMemTable, FieldDefinitionsDefaultsMovesAndStoredForm)
{
  TzefFieldDefs defs;
  defs.Add();
  // Add returns a reference to the new definition, which is changed in place. Its name is left
  // alone and comes from its position, here Field1.
  defs.Add().DataType = TzefFieldType::ftString;
  defs.Add().Name = "HARMADIK";
  EXPECT_EQ(defs.Item(0), (TzefFieldDef{"Field0", TzefFieldType::ftInteger, 0, 0}));
  EXPECT_EQ(defs.Item(1).Name, "Field1");
  defs.Move(0, -1);  // the first cannot go up
  EXPECT_EQ(defs.Item(0).Name, "Field0");
  // Swaps the first two. The names move with their definitions and are not numbered again, so the
  // order becomes Field1, Field0, HARMADIK.
  defs.Move(1, -1);
  EXPECT_EQ(defs.Item(0).Name, "Field1");
  defs.Move(2, +1);  // nor the last down
  EXPECT_EQ(defs.Item(2).Name, "HARMADIK");

  TzefFRXMemTable table(QStringLiteral("MEM"));
  table.SetZEFFieldDefs(defs);
  TzefFRXMemTable again(QStringLiteral("MEM"));
  // The stored form carries the definitions from one table to another; neither table has been
  // given a row.
  again.SetFieldDefinitions(table.FieldDefinitions());
  EXPECT_EQ(again.ZEFFieldDefs(), defs);
  EXPECT_EQ(again.FieldNames(), (QStringList{"Field1", "Field0", "HARMADIK"}));
  // Setting the definitions is enough to open the table.
  EXPECT_TRUE(again.Active());
}

TEST(ReportMemTable, LocateIsExactAndAReportReadsTheRows)
{
  TzefFRXMemTable table(QStringLiteral("MEM"));
  table.LoadFromXML(QString::fromUtf8(Data));
  // Letter case counts: alma does not find Alma.
  EXPECT_FALSE(table.Locate("NEV", Variant("alma")));
  EXPECT_TRUE(table.Locate("NEV", Variant("Alma")));
  // A row added by hand after loading, with NEV alone filled. It must count after Post and later
  // show up in the report as its third line.
  table.Append();
  table.FieldByName("NEV").SetValue(Variant("Szilva"));
  table.Post();
  EXPECT_EQ(table.RecordCount(), 3);

  TzefReport report;
  // The data set element gives just a name; the rows come from the table registered below under
  // the same name, MEM. In the memo the square brackets enclose an expression and the angle
  // brackets, escaped for XML, a field of a data set.
  report.Template().LoadFromXml(R"(<report name="M"><datasets><dataset name="MEM"/></datasets><page name="P">
    <band type="MasterData" name="Sor" height="5" dataset="MEM">
      <memo name="Nev" left="0" top="0" width="50" height="5">[&lt;MEM."NEV"&gt;]</memo></band></page></report>)");
  table.RegisterOn(report);
  ASSERT_TRUE(report.PrepareReport());
  EXPECT_EQ(orvena::test::PageTexts(report.PreparedPages().Pages.at(0)),
            (QStringList{"Alma", QString::fromUtf8("Körte"), "Szilva"}));
  // Removes the rows and keeps the four field definitions.
  table.EmptyDataSet();
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.FieldCount(), 4);
}

TEST(ReportMemTable, ATemplatesOwnMemTableReadsItsRowsOrTheVariablesText)
{
  // The variable attribute ties the table to IN_MEM, which may carry a whole memtable text. Until
  // such a text is set, the rows written here are used.
  const QByteArray xml = R"(<report name="M">
  <variables><variable name="IN_MEM" value="''"/></variables>
  <datasets><memtable name="MEM" variable="IN_MEM">
    <fields><field name="NEV" type="String" size="20"/></fields>
    <rows><row NEV="Alma"/><row NEV="Körte"/></rows></memtable></datasets>
  <page name="P"><band type="MasterData" name="Sor" height="5" dataset="MEM">
    <memo name="Nev" left="0" top="0" width="50" height="5">[&lt;MEM."NEV"&gt;]</memo></band></page></report>)";
  TzefReport report;
  report.Template().LoadFromXml(xml);
  ASSERT_TRUE(report.PrepareReport());
  EXPECT_EQ(orvena::test::PageTexts(report.PreparedPages().Pages.at(0)), (QStringList{"Alma", QString::fromUtf8("Körte")}));

  // A quoted text handed in the variable replaces the template's rows; written and read
  // back, the template keeps its table.
  report.SetVariable("IN_MEM", R"('<memtable><fields><field name="NEV" type="String"/></fields><rows><row NEV="O''Neill"/></rows></memtable>')");
  // The same report object is prepared a second time and must read the variable anew. The name
  // goes in as O''Neill inside the quoted text and is printed as O'Neill.
  ASSERT_TRUE(report.PrepareReport());
  EXPECT_EQ(orvena::test::PageTexts(report.PreparedPages().Pages.at(0)), QStringList{"O'Neill"});

  TzefReport again;
  // Saved after the variable has replaced the rows for a preparation. Alma and Körte still come
  // back, so the replacement did not reach the template itself.
  again.Template().LoadFromXml(report.Template().SaveToXml());
  again.SetVariable("IN_MEM", "''");
  ASSERT_TRUE(again.PrepareReport());
  EXPECT_EQ(orvena::test::PageTexts(again.PreparedPages().Pages.at(0)), (QStringList{"Alma", QString::fromUtf8("Körte")}));

  // Content not in the memory table's form stops loading with the template's message.
  TzefReport bad;
  try {
    // The unknown type that the table refuses in its own test is met here while a template loads,
    // so the message has to begin with the template's prefix.
    bad.Template().LoadFromXml(R"(<report name="B"><datasets><memtable name="MEM"><fields><field name="X" type="Nincs"/></fields></memtable></datasets></report>)");
    ADD_FAILURE() << "no exception";
  } catch (const EReportError &e) {
    EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Hibás jelentéssablon:"))) << e.Message().toStdString();
  }
}
