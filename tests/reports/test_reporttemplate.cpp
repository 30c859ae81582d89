// Reading templates: a bad file is refused with its file and line, a good one survives a
// round trip through its own XML.
#include "reportfixtures.h"

#include "reports/reporttemplate.h"

#include <gtest/gtest.h>

using namespace zef::report;

// Loads report templates from XML text and from a path, and checks either the EReportError message
// or the template that results. A table of broken documents covers wrong roots, names, values and
// references, each expected to be refused with its file and line. The round trip runs load, save,
// load, save and compares the two saved forms byte for byte before looking at single fields. The
// tests build their own templates, so no state passes between them.
TEST(ReportTemplate, ABadTemplateNamesTheFileTheLineAndTheFault)
{
  struct TCase
  {
    const char *Xml;
    // Matched with contains, after the file prefix is checked apart, so an entry may stop at the
    // line number where the rest is the XML reader's wording.
    const char *Message;
  };
  const TCase cases[] = {
      {"<riport/>", "1. sor: a gyökérelem nem <report>"},
      {"<report>\n<page name=\"P\">\n<band type=\"Fejlec\" name=\"B\"/></page></report>",
       "3. sor: a(z) type jellemző értéke ismeretlen: Fejlec"},
      {"<report>\n<page name=\"P\">\n<band type=\"MasterData\" name=\"B\">\n<memo name=\"M\" width=\"x\"/></band></page></report>",
       "4. sor: a(z) width jellemző nem szám: x"},
      {"<report>\n<page name=\"P\">\n<band type=\"MasterData\" name=\"B\">\n<memo name=\"M\" colour=\"#fff\"/></band></page></report>",
       "4. sor: ismeretlen jellemző colour a <memo> elemen"},
      {"<report>\n<page name=\"P\">\n<band type=\"MasterData\" name=\"B\" dataset=\"Nincs\"/></page></report>",
       "3. sor: ismeretlen adathalmaz: Nincs"},
      {"<report>\n<page name=\"P\">\n<band type=\"GroupHeader\" name=\"G\"/></page></report>",
       "3. sor: a(z) G csoportfejnek nincs feltétele"},
      {"<report>\n<page name=\"P\">\n<band type=\"MasterData\" name=\"B\">\n<memo name=\"B\"/></band></page></report>",
       "4. sor: kétszer használt név: B"},
      {"<report>\n<page name=\"P\">\n<band type=\"MasterData\" name=\"B\">\n<memo name=\"M\" height=\"-3\"/></band></page></report>",
       "4. sor: a(z) height jellemző nem lehet negatív"},
      {"<report>\n<datasets>\n<dataset name=\"D\" master=\"Fo\" masterfields=\"ID\"/></datasets></report>",
       "3. sor: a(z) Fo fő adathalmaz nincs előbb megadva"},
      {"<report>\n<page name=\"P\">\n<band type=\"MasterData\" name=\"B\">\n<memo name=\"M\">szöveg</band></page></report>",
       "4. sor:"},  // unbalanced tags: the XML reader's own message
      {"<report>\n<page name=\"P\" paper=\"B9\"/></report>", "2. sor: ismeretlen papírméret: B9"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Xml);
    TReportTemplate t;
    // A marker put in before the load. The load has to throw, so finding the marker afterwards
    // shows that the name was not overwritten on the way to the fault.
    t.Name = QStringLiteral("MARAD");
    try {
      t.LoadFromXml(QByteArray(c.Xml), QStringLiteral("/sablonok/hibas.xml"));
      // Reached when the load returns without an exception. ADD_FAILURE, unlike FAIL, does not
      // leave the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const EReportError &e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Hibás jelentéssablon: /sablonok/hibas.xml, ")))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message))) << e.Message().toStdString();
    }
    EXPECT_EQ(t.Name, QStringLiteral("MARAD")) << "a bad file changes nothing";
  }
}

TEST(ReportTemplate, AMissingFileIsNamed)
{
  TReportTemplate t;
  try {
    // The path has to name no existing file. The expected message ends with the path and has no
    // line part, because no XML was read.
    t.LoadFromFile(QStringLiteral("/nincs/ilyen.xml"));
    FAIL();
  } catch (const EReportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A jelentéssablon nem nyitható meg: /nincs/ilyen.xml"));
  }
}

TEST(ReportTemplate, SavedXmlReadsBackTheSame)
{
  TReportTemplate t;
  t.LoadFromXml(R"(<report name="R" title="Cím">
    <variables><variable name="IN_X" value="'a''b'"/></variables>
    <datasets><dataset name="Fo"><sql>select 1 from RDB$DATABASE where 1 = :IN_X</sql></dataset>
      <dataset name="Al" master="Fo" masterfields="ID" detailfields="FO_ID"><param name="P" value="2"/></dataset></datasets>
    <page name="Excel1" width="297" height="210" orientation="landscape" left="5" top="6" right="7" bottom="8">
      <band type="MasterData" name="MD" height="5.5" dataset="Fo" stretched="1">
        <memo name="M" left="1" top="2" width="30" height="4" font="DejaVu Serif" size="9" bold="1" italic="1"
              color="#102030" fill="#ffeedd" frame="left,bottom" framecolor="#ff0000" framewidth="0.5"
              halign="right" valign="center" align="left" wordwrap="0" autowidth="1" stretch="max"
              format="numeric" formatstr="%2.2f" gapx="2" gapy="1" hint="Összeg" visible="0">[1 + 2] Ft</memo>
        <line name="L" left="0" top="5" width="30" height="0" color="#00ff00" linewidth="0.3"/>
      </band></page></report>)",
                QStringLiteral("r.xml"));
  const QByteArray saved = t.SaveToXml();
  TReportTemplate again;
  again.LoadFromXml(saved, QStringLiteral("r2.xml"));
  // Compares two saved forms and not the text above, whose layout and attribute order the writer
  // need not follow. An attribute lost already at the first load would be missing from both, which
  // is why single fields are checked below.
  EXPECT_EQ(again.SaveToXml(), saved);
  const TReportObject &m = *again.Pages[0]->Bands[0]->Objects[0];
  EXPECT_EQ(m.Text, QStringLiteral("[1 + 2] Ft"));
  EXPECT_EQ(m.DisplayFormat.FormatStr, QStringLiteral("%2.2f"));
  EXPECT_EQ(m.StretchMode, TStretchMode::smMaxHeight);
  EXPECT_EQ(m.FrameSides, unsigned(fsLeft | fsBottom));
  EXPECT_FALSE(m.Visible);
  // A variable's value is an expression, so it keeps its outer apostrophes and the doubled inner
  // one instead of being reduced to a'b.
  EXPECT_EQ(again.Variables[0].Expression, QStringLiteral("'a''b'"));
  EXPECT_EQ(again.DataSets[1].DetailFields, QStringLiteral("FO_ID"));
  EXPECT_TRUE(again.Pages[0]->Landscape);
}
