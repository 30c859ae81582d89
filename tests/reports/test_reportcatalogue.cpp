// Reading the report catalogue: every element kind, and the messages of a catalogue that
// is missing, broken or without the report.
#include "cataloguefixtures.h"

#include "reports/ermexception.h"
#include "reports/reportcatalogue.h"
#include "reports/reportfolder.h"
#include "reports/zefreport.h"

#include <gtest/gtest.h>

using namespace zef::report;
using orvena::test::TCatalogueFolder;

// The fixture folder writes a small catalogue, which is read once and then compared field by
// field. Most values must come through just as written, and the lines below show where reading
// changes them and where it does not.
TEST(ReportCatalogue, ReadsEveryElementOfAReport)
{
  TCatalogueFolder folder;
  TReportCatalogue catalogue;
  catalogue.LoadFromFile(folder.Path("catalogue.cfg"));
  // The main file holds just two reports, LISTA and REJTETT. The test of the custom file relies on
  // SAJAT not being among them.
  ASSERT_EQ(catalogue.Reports().size(), 2u);
  const TCatalogueReport *r = catalogue.Find("LISTA");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Title, QString::fromUtf8("Partnerlista"));
  EXPECT_EQ(r->File, "lista.xml");
  EXPECT_TRUE(r->IsPublic());
  EXPECT_TRUE(r->IsExcelEnabled());  // "true" in any case
  EXPECT_TRUE(r->IsPartnerSelect());
  EXPECT_EQ(r->Path.value_or(""), QString::fromUtf8("Törzsadatok"));
  EXPECT_EQ(r->Comment, QString::fromUtf8("A partnerek listája."));
  ASSERT_EQ(r->ReportProperties.size(), 1u);
  EXPECT_EQ(r->ReportProperties[0].Name, "EngineOptions.Copies");
  EXPECT_EQ(r->ReportProperties[0].Value, "2");
  ASSERT_EQ(r->ManagerProperties.size(), 2u);
  EXPECT_EQ(r->ManagerProperties[1].Name, "FORM.windowTitle");
  ASSERT_EQ(r->DataSets.size(), 1u);
  EXPECT_EQ(r->DataSets[0].Name, "uds_Csoport");
  EXPECT_EQ(r->DataSets[0].SQL, "select ID, NEV from CSOPORT");
  ASSERT_EQ(r->DataSources.size(), 1u);
  EXPECT_EQ(r->DataSources[0].Name, "ds_Csoport");
  // The data set is called uds_Csoport above, yet the reference stays in upper case as written.
  // Reading neither folds the case nor resolves the link between the two.
  EXPECT_EQ(r->DataSources[0].Dataset, "UDS_CSOPORT");

  ASSERT_EQ(r->Parameters.size(), 6u);
  const TCatalogueParameter &datum = r->Parameters[0];
  EXPECT_EQ(datum.Name, "IN_DATUM");
  // Flags such as this one are kept as their text and not turned into a bool.
  EXPECT_EQ(datum.Required, "True");
  EXPECT_EQ(datum.TextParamName, "IN_DATUM_TXT");  // trimmed
  EXPECT_EQ(datum.Group.value_or(""), QString::fromUtf8("Időszak"));
  EXPECT_EQ(datum.Comment.value_or(""), QString::fromUtf8("Az időszak első napja."));
  EXPECT_EQ(datum.Datatype.value_or(""), "date");
  // A macro name stays plain text at this stage; reading does not replace it with a date.
  EXPECT_EQ(datum.DefaultValue, "prevmonth_begin");
  ASSERT_TRUE(datum.Editor.has_value());
  EXPECT_EQ(datum.Editor->ClassName, "TcxDateEditProperties");

  // The editor is optional, so this dereference holds only while the second parameter of the
  // fixture has one.
  const TCatalogueEditor &lookup = *r->Parameters[1].Editor;
  EXPECT_EQ(lookup.SelectFirstData, "True");
  ASSERT_EQ(lookup.Properties.size(), 4u);
  EXPECT_EQ(lookup.Properties[0].Value, "DataSource#ds_csoport");
  // The blanks around the names stay in, unlike in TextParamName above, which is trimmed. Code
  // that splits this list has to deal with them.
  EXPECT_EQ(lookup.ClearParameters.value_or(""), " IN_AKTIV , IN_NEV");
  ASSERT_EQ(lookup.Methods.size(), 2u);
  EXPECT_EQ(lookup.Methods[0].Name, "Properties.OnChange");
  EXPECT_EQ(lookup.Methods[0].Method, "CsoportValtozott");

  // Absent attributes and elements read as empty, optional ones as absent.
  const TCatalogueParameter &nev = r->Parameters[5];
  EXPECT_TRUE(nev.Visible.isEmpty());
  EXPECT_FALSE(nev.Group.has_value());
  EXPECT_FALSE(nev.Editor.has_value());
  EXPECT_EQ(nev.DefaultValue, "O'Brien Kft.");

  // Public is exact: "true" does not list the report.
  EXPECT_FALSE(catalogue.Find("REJTETT")->IsPublic());
  EXPECT_EQ(catalogue.Find("lista"), nullptr);  // names are case-sensitive
}

TEST(ReportCatalogue, AReportOnlyInTheCustomFileIsFoundAfterTheMainOne)
{
  TCatalogueFolder folder;
  // ReadReport needs no catalogue object. It looks in the main file first and falls back to the
  // custom one, and hands the report back by value.
  const TCatalogueReport r = TReportCatalogue::ReadReport(folder.Path("catalogue.cfg"), folder.Path("custom.cfg"), "SAJAT");
  EXPECT_EQ(r.Title, QString::fromUtf8("Saját jelentés"));
}

TEST(ReportCatalogue, ErrorsNameTheFileWithItsArticle)
{
  TCatalogueFolder folder;
  const QString main = folder.Path("catalogue.cfg");
  const QString custom = folder.Path("custom.cfg");
  const QString broken = folder.Write("hibas.cfg", "<Reports><Report Name=");
  // Well-formed XML with a foreign root element. It must give the same message as the file that
  // cannot be parsed.
  const QString wrongRoot = folder.Write("rossz.cfg", "<Riportok/>");
  const QString missing = folder.Path("nincs.cfg");
  // Each row holds the two paths, the report name and the full message. The article follows the
  // name: "Az" before the vowel of ISMERETLEN, "A" before NINCS. With two files the message lists
  // both paths. In the last row the main file is fine but lacks the report, so the broken custom
  // file gets read and is the one named.
  struct Case
  {
    QString Main, Custom, Name, Message;
  } cases[] = {
      {"", "", "LISTA", QString::fromUtf8("A konfigurációs állomány nem lett beállítva!")},
      {missing, "", "LISTA", QString::fromUtf8("Nem található a \"%1\" konfigurációs állomány!").arg(missing)},
      {broken, "", "LISTA", QString::fromUtf8("A konfigurációs állomány a \"%1\" nem tölthető be!").arg(broken)},
      {wrongRoot, "", "LISTA", QString::fromUtf8("A konfigurációs állomány a \"%1\" nem tölthető be!").arg(wrongRoot)},
      {main, "", "ISMERETLEN", QString::fromUtf8("Az \"ISMERETLEN\" jelentés nem található a konfigurációs állományban (\"%1\")!").arg(main)},
      {main, custom, "NINCS",
       QString::fromUtf8("A \"NINCS\" jelentés nem található a konfigurációs állományban (\"%1 vagy %2\")!").arg(main, custom)},
      {main, broken, "NINCS", QString::fromUtf8("A konfigurációs állomány a \"%1\" nem tölthető be!").arg(broken)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message.toStdString());
    try {
      TReportCatalogue::ReadReport(c.Main, c.Custom, c.Name);
      // Not fatal, so the remaining cases still run after one that did not throw.
      ADD_FAILURE() << "no exception";
    } catch (const ERMException &e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(ReportCatalogue, EveryEntryOfTheProgramsCatalogueNamesATemplateThatLoads)
{
  const QString folder = zef::report::ReportFolder();
  TReportCatalogue catalogue;
  catalogue.LoadFromFile(folder + "/reports.cfg");
  // An empty catalogue would let the loop below pass without checking anything.
  ASSERT_FALSE(catalogue.Reports().empty());
  QStringList names;
  for (const TCatalogueReport &r : catalogue.Reports()) {
    SCOPED_TRACE(r.Name.toStdString());
    // Tested before the name is added, so a second entry of the same name fails here.
    EXPECT_FALSE(names.contains(r.Name));
    names << r.Name;
    // A fresh report for each entry, so that variables of an earlier template cannot satisfy the
    // check below.
    zef::report::TzefReport report;
    EXPECT_NO_THROW(report.LoadFromFile(folder + "/" + r.File));
    // A parameter needs a way into the template: either a variable of its own name or a text
    // parameter name. One with neither would be asked for and have no effect.
    for (const TCatalogueParameter &p : r.Parameters)
      EXPECT_TRUE(report.HasVariable(p.Name) || !p.TextParamName.isEmpty()) << p.Name.toStdString();
  }
  EXPECT_TRUE(names.contains("SZAMLA_MINTA"));
}
