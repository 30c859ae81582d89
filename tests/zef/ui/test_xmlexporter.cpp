// The schema-checked XML writer: XSD reading and writing, path lookups, the value check
// of each base type with its log lines, and documents that validate against their XSD.
#include "xmlexportertestschema.h"
#include "zef/common/datetime.h"
#include "zef/ui/zefxmlexporter.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using namespace orvena::test;

namespace {

// Walks the type list by index, so the result keeps the order in which the exporter registered the
// types. The tests compare the whole list, so an extra, missing or doubled type shows up as well
// as a wrong order.
QStringList TypeNames(const TzefXMLExporter &e)
{
  QStringList r;
  for (int i = 0; i < e.TypeCount(); ++i)
    r << e.XMLTypes(i).Name;
  return r;
}

// Dereferences the type lookup and ComplexType() without a check, so the type must name a loaded
// complex type and the index must lie below its Count(). The reference points into the exporter's
// own model. Several tests compare its address with what a lookup returned, and it must not be
// kept across another LoadDefinition.
const TzefXMLComplexElement &Element(const TzefXMLExporter &e, const QString &type, int index)
{
  return e.GetXMLtypeDef(type)->ComplexType()->Element(index);
}

// Gives each test its own temporary directory and an exporter that has already read the invoice
// schema, so a test may change the exporter freely.
class XmlExporterSchema : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a directory or a
    // schema that could not be set up.
    ASSERT_TRUE(Dir.isValid());
    Xsd = LoadInvoiceSchema(Exporter, Dir);
    ASSERT_FALSE(Xsd.isEmpty());
  }
  QTemporaryDir Dir;
  // What LoadInvoiceSchema returned; an empty text counts as a failed load. The validation test
  // hands it to SchemaErrors together with the exported document.
  QString Xsd;
  TzefXMLExporter Exporter;
};

} // namespace

TEST_F(XmlExporterSchema, ReadsTypesInTheOrderOfTheFile)
{
  // Generated types stand where they were first needed: xs:date_tipus and xs:integer_tipus follow
  // szamlak_tipus, whose elements brought them in, and iranyitoszam_tipus4 follows szamla_tipus.
  // XMLTypes(0) below relies on this order.
  EXPECT_EQ(TypeNames(Exporter),
            (QStringList{"szlatipus_tipus", "nev_tipus", "adoszam_tipus", "osszeg_tipus", "netto_tipus", "szamlak",
                         "szamlak_tipus", "xs:date_tipus", "xs:integer_tipus", "szamla_tipus", "iranyitoszam_tipus4",
                         "tetel_tipus"}));
  const TzefXMLSimpleType *szlatipus = Exporter.XMLTypes(0).SimpleType();
  ASSERT_TRUE(szlatipus);
  EXPECT_EQ(szlatipus->BaseType, TzefFieldType::ftInteger);
  EXPECT_EQ(szlatipus->Comment, QStringLiteral("A számla típusa"));
  // The allowed values stay texts in schema order, although the base type is integer.
  EXPECT_EQ(szlatipus->Enumerations, (QStringList{"1", "2", "3", "4", "5", "6"}));
  // Type names are found in any letter case: NEV_TIPUS gives nev_tipus.
  const TzefXMLSimpleType *nev = Exporter.GetXMLtypeDef(QStringLiteral("NEV_TIPUS"))->SimpleType();
  EXPECT_EQ(nev->MaxLength, 100);
  EXPECT_EQ(nev->MinLength, 1);
  const TzefXMLSimpleType *osszeg = Exporter.GetXMLtypeDef(QStringLiteral("osszeg_tipus"))->SimpleType();
  EXPECT_EQ(osszeg->BaseType, TzefFieldType::ftFloat);
  EXPECT_EQ(osszeg->TotalDigits, 15);
  EXPECT_EQ(osszeg->FractionDigits, 2);
  // A user base type passes on its base type (and nothing else).
  const TzefXMLSimpleType *netto = Exporter.GetXMLtypeDef(QStringLiteral("netto_tipus"))->SimpleType();
  EXPECT_EQ(netto->BaseType, TzefFieldType::ftFloat);
  EXPECT_EQ(netto->FractionDigits, 0);
  // A top-level element of a named type is an empty complex type of its name.
  EXPECT_EQ(Exporter.GetXMLtypeDef(QStringLiteral("szamlak"))->ComplexType()->Count(), 0);

  // Elements of one built-in type in different complex types share one generated type.
  EXPECT_EQ(Element(Exporter, "szamlak_tipus", 0).XMLTypeDefName, QStringLiteral("xs:date_tipus"));
  EXPECT_EQ(Element(Exporter, "szamla_tipus", 2).XMLTypeDefName, QStringLiteral("xs:date_tipus"));
  // The generated type is a simple type like a declared one. It is named after the built-in type
  // with _tipus added, so it can be looked up by that name.
  EXPECT_EQ(Exporter.GetXMLtypeDef(QStringLiteral("xs:date_tipus"))->SimpleType()->BaseType, TzefFieldType::ftDate);

  const TzefXMLComplexElement &szlasorszam = Element(Exporter, "szamla_tipus", 1);
  EXPECT_EQ(szlasorszam.Comment, QStringLiteral("A számla sorszáma"));
  // Compares addresses: the element resolves to the registered type object itself and not to a
  // copy, so a change made to the type is seen through each element that uses it.
  EXPECT_EQ(szlasorszam.XMLTypeDef(), Exporter.GetXMLtypeDef(QStringLiteral("nev_tipus")));
  const TzefXMLComplexElement &irsz = Element(Exporter, "szamla_tipus", 4);
  EXPECT_EQ(irsz.XMLTypeDefName, QStringLiteral("iranyitoszam_tipus4"));
  // The pattern is kept as it stands in the schema, without added anchors. MatchToPattern then
  // searches for it anywhere in the value.
  EXPECT_EQ(irsz.XMLTypeDef()->SimpleType()->Pattern, QStringLiteral("[0-9]{4}"));
  EXPECT_EQ(irsz.MinOccurs.Value, 0);
  const TzefXMLComplexElement &szamla = Element(Exporter, "szamlak_tipus", 2);
  // Unbounded is a flag of its own and leaves Value at 1. Code that reads only Value would take
  // this element for one that may occur once, so the flag has to be looked at first.
  EXPECT_TRUE(szamla.MaxOccurs.Unbounded);
  EXPECT_EQ(szamla.MaxOccurs.Value, 1);
  EXPECT_EQ(Element(Exporter, "szamla_tipus", 0).MinOccurs.Value, 1);
}

TEST_F(XmlExporterSchema, FindsElementsByPathNameAndTypeName)
{
  // The path is followed element by element: szamla is element 2 of szamlak_tipus, tetel is
  // element 6 of szamla_tipus, and ertek is element 1 of tetel_tipus, the one expected here.
  const TzefXMLComplexElement *e = Exporter.GetElementFromPath(QStringLiteral("szamlak/szamla/tetel/ertek"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e, &Element(Exporter, "tetel_tipus", 1));
  EXPECT_EQ(Exporter.GetElementFromPath(QStringLiteral("SZAMLAK/Szamla/TETEL/ertek")), e);
  // A path may also start below the root: szamla/kelt gives the same kind of result as a path that
  // begins with szamlak.
  EXPECT_EQ(Exporter.GetElementFromPath(QStringLiteral("szamla/kelt")), &Element(Exporter, "szamla_tipus", 2));
  // An unknown last step gives null, not the deepest element that was still found.
  EXPECT_EQ(Exporter.GetElementFromPath(QStringLiteral("szamlak/szamla/nincs")), nullptr);
  // A path through a simple type leads nowhere.
  EXPECT_EQ(Exporter.GetElementFromPath(QStringLiteral("szamlak/export_datuma/tovabb")), nullptr);
  // The name lookup needs no path and searches inside the complex types, again in any letter case.
  EXPECT_EQ(Exporter.GetElementFromName(QStringLiteral("KELT")), &Element(Exporter, "szamla_tipus", 2));
  // Finds the element that uses the type, not the type itself: tetel_tipus is the type of tetel,
  // element 6 of szamla_tipus.
  EXPECT_EQ(Exporter.GetElementFromTypeName(QStringLiteral("tetel_tipus")), &Element(Exporter, "szamla_tipus", 6));
  EXPECT_EQ(Exporter.GetElementFromName(QStringLiteral("nincs")), nullptr);

  // The path lookup reads RootType at the time of the call. Once it names no known type, even a
  // path that worked before gives null, while the loaded types are still there.
  Exporter.RootType = QStringLiteral("nincs_ilyen");
  EXPECT_EQ(Exporter.GetElementFromPath(QStringLiteral("szamlak/szamla")), nullptr);
}

TEST_F(XmlExporterSchema, SavedSchemaReadsBackWithTheSameModel)
{
  // Set after loading and before saving, so the exporter being saved differs from the one that was
  // read in this one text.
  Exporter.RootComment = QStringLiteral("Számlák exportja");
  const QString saved = Dir.filePath(QStringLiteral("mentett.xsd"));
  Exporter.SaveToXSD(saved);

  // Complex types first, then the simple types (without the generated ones), the root last.
  xmlDocPtr doc = xmlReadFile(QFile::encodeName(saved).constData(), nullptr, XML_PARSE_NOBLANKS);
  ASSERT_TRUE(doc);
  QStringList order;
  // Visits the direct children of the schema element only. XML_PARSE_NOBLANKS has dropped the
  // indentation between them; otherwise whitespace text nodes would appear in the list too.
  for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    xmlChar *name = xmlGetProp(n, BAD_CAST "name"); // the caller's copy
    // An annotation has no name attribute: xmlGetProp gives null, fromUtf8 makes an empty text of
    // it, and the entry reads "annotation:" with nothing after the colon.
    order << QString::fromUtf8(reinterpret_cast<const char *>(n->name)) + u':' +
                 QString::fromUtf8(reinterpret_cast<const char *>(name));
    // Freed only after the text has been copied into the QString above.
    xmlFree(name);
  }
  xmlFreeDoc(doc);
  // The xs:date_tipus and xs:integer_tipus types are absent, since elements can name the built-in
  // types directly. The type made from the postal code's own restriction, iranyitoszam_tipus4, is
  // written as a named type, because its pattern would be lost without it.
  EXPECT_EQ(order, (QStringList{"annotation:", "complexType:szamlak", "complexType:szamlak_tipus",
                                "complexType:szamla_tipus", "complexType:tetel_tipus", "simpleType:szlatipus_tipus",
                                "simpleType:nev_tipus", "simpleType:adoszam_tipus", "simpleType:osszeg_tipus",
                                "simpleType:netto_tipus", "simpleType:iranyitoszam_tipus4", "element:szamlak"}));
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Elektronikus számlák adatai - Utolsó módosítás: 2014.01.29.")));
  // A type without a comment still gets its annotation with an empty documentation element. The
  // compared text includes the line breaks and the indentation of two spaces per level.
  EXPECT_TRUE(text.contains(QStringLiteral("<xs:simpleType name=\"nev_tipus\">\n    <xs:annotation>\n      "
                                           "<xs:documentation/>")));
  // The order of the attributes is part of the comparison: name, type, then minOccurs.
  EXPECT_TRUE(text.contains(QStringLiteral("<xs:element name=\"vevo_adoszam\" type=\"adoszam_tipus\" minOccurs=\"0\"/>")));
  EXPECT_TRUE(text.contains(QStringLiteral("maxOccurs=\"unbounded\"")));

  // Reads the file with a second exporter, so nothing checked below can come from what the first
  // one still holds in memory.
  TzefXMLExporter again;
  again.LoadDefinition(saved);
  EXPECT_EQ(Element(again, "szamla_tipus", 3).MinOccurs.Value, 0);
  EXPECT_TRUE(Element(again, "szamlak_tipus", 2).MaxOccurs.Unbounded);
  EXPECT_EQ(Element(again, "szamla_tipus", 1).Comment, QStringLiteral("A számla sorszáma"));
  // The saved file holds no definition of this type. Loading made it anew from the element's
  // built-in type, just as the first load did.
  EXPECT_EQ(Element(again, "szamla_tipus", 2).XMLTypeDefName, QStringLiteral("xs:date_tipus"));
  const TzefXMLSimpleType *osszeg = again.GetXMLtypeDef(QStringLiteral("osszeg_tipus"))->SimpleType();
  EXPECT_EQ(osszeg->BaseType, TzefFieldType::ftFloat);
  EXPECT_EQ(osszeg->FractionDigits, 2);
  EXPECT_EQ(osszeg->TotalDigits, 15);
  EXPECT_EQ(again.GetXMLtypeDef(QStringLiteral("szlatipus_tipus"))->SimpleType()->Comment,
            QStringLiteral("A számla típusa"));
}

TEST(XmlExporterLoad, ChoicesDateTimesAndBaseNamesWithXs)
{
  QTemporaryDir dir;
  const QString xsd = dir.filePath(QStringLiteral("odd.xsd"));
  ASSERT_TRUE(WriteFile(xsd, OddSchema));
  TzefXMLExporter e;
  e.LoadDefinition(xsd);
  // The same rule of order as for the invoice schema: valaszto_tipus comes first and the built-in
  // types generated for it follow, before the next complex type.
  EXPECT_EQ(TypeNames(e), (QStringList{"boxsize", "meret", "gyoker", "valaszto_tipus", "xs:date_tipus",
                                       "xs:dateTime_tipus", "vegyes_tipus", "xs:string_tipus"}));
  // "boxsize" contains "xs", so it is looked up as a built-in name: integer.
  EXPECT_EQ(e.GetXMLtypeDef(QStringLiteral("meret"))->SimpleType()->BaseType, TzefFieldType::ftInteger);
  EXPECT_EQ(e.GetXMLtypeDef(QStringLiteral("xs:dateTime_tipus"))->SimpleType()->BaseType, TzefFieldType::ftInteger);
  // Inline elements of a top-level element keep no built-in type name.
  EXPECT_EQ(Element(e, "gyoker", 0).XMLTypeDefName, QStringLiteral("valaszto_tipus"));
  EXPECT_EQ(Element(e, "gyoker", 1).XMLTypeDefName, QString());
  const TzefXMLComplexType *choice = e.GetXMLtypeDef(QStringLiteral("valaszto_tipus"))->ComplexType();
  // The alternatives of a choice are read as ordinary elements in their order, so the model holds
  // both of them side by side.
  ASSERT_EQ(choice->Count(), 2);
  EXPECT_EQ(choice->Element(1).Name, QStringLiteral("masik"));
  const TzefXMLComplexType *mixed = e.GetXMLtypeDef(QStringLiteral("vegyes_tipus"))->ComplexType();
  ASSERT_EQ(mixed->Count(), 1);
  EXPECT_TRUE(mixed->Element(0).MaxOccurs.Unbounded); // "Unbounded" in any letter case

  // A missing file leaves the schema empty; a broken one raises; a bad facet ends the load.
  e.LoadDefinition(dir.filePath(QStringLiteral("nincs.xsd")));
  // Loading clears the old schema first: the eight types read above are gone although there was no
  // file to replace them.
  EXPECT_EQ(e.TypeCount(), 0);
  const QString broken = dir.filePath(QStringLiteral("rossz.xsd"));
  ASSERT_TRUE(WriteFile(broken, "<xs:schema"));
  // Written as try and catch instead of EXPECT_THROW because the message is checked as well: it
  // has to carry the path of the file that could not be loaded.
  try {
    e.LoadDefinition(broken);
    ADD_FAILURE() << "no exception";
  } catch (const EzefXMLExporterException &ex) {
    EXPECT_EQ(ex.Message(), QStringLiteral("A schema definiciós fájl [%1] nem tölthető be!").arg(broken));
  }
  EXPECT_EQ(e.TypeCount(), 0);
  // Uses the same path again, now with well-formed XML, so the failure that follows comes from the
  // content of a facet and not from the parser.
  ASSERT_TRUE(WriteFile(broken, R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
    <xs:simpleType name="jo"><xs:restriction base="xs:string"/></xs:simpleType>
    <xs:simpleType name="rossz"><xs:restriction base="xs:string"><xs:maxLength value="sok"/></xs:restriction></xs:simpleType>
    <xs:simpleType name="utana"><xs:restriction base="xs:string"/></xs:simpleType></xs:schema>)"));
  // The facet maxLength has the value "sok", which is no number, and the conversion error reaches
  // the caller.
  EXPECT_THROW(e.LoadDefinition(broken), EConvertError);
  // "rossz" is in the list because a type is registered before its facets are read, and "utana" is
  // missing because the load stopped there. A caller that catches this error is left with a partly
  // loaded schema.
  EXPECT_EQ(TypeNames(e), (QStringList{"jo", "rossz"}));
}

TEST(XmlExporterCheck, EachBaseTypeChecksFormatsAndLogs)
{
  // No XSD is read here. The types are added by hand, which lets each row of the table use just
  // the facets it is about.
  TzefXMLExporter e;
  // Registers a simple type and returns a reference into the exporter, so facets can be set after
  // the type has been added. Each reference is used only until the next type is added, so the test
  // does not rely on addresses staying the same.
  auto simple = [&](const char *name, TzefFieldType base) -> TzefXMLSimpleType & {
    TzefXMLSimpleType &t = *e.AddType(QString::fromLatin1(name), QStringLiteral("TzefXMLSimpleType")).SimpleType();
    t.BaseType = base;
    return t;
  };
  simple("d2", TzefFieldType::ftFloat).FractionDigits = 2;
  simple("d1", TzefFieldType::ftFloat).FractionDigits = 1;
  TzefXMLSimpleType &dtot = simple("dtot", TzefFieldType::ftFloat);
  dtot.FractionDigits = 2;
  // Four digits in all: 123,45 has five, so that row is logged, yet the value is still written as
  // 123.45.
  dtot.TotalDigits = 4;
  TzefXMLSimpleType &dpat = simple("dpat", TzefFieldType::ftFloat);
  dpat.FractionDigits = 1;
  // Allows one digit on each side of the point. The value 9,96 rounds to 10.0, which has two
  // digits before the point and so no longer matches after rounding. The row expects a log line
  // with both values, and 10.0 as the written text.
  dpat.Pattern = QStringLiteral("^[0-9]\\.[0-9]$");
  simple("i", TzefFieldType::ftInteger);
  simple("ip", TzefFieldType::ftInteger).Pattern = QStringLiteral("^[1-6]$");
  simple("s", TzefFieldType::ftString);
  simple("s100", TzefFieldType::ftString).MaxLength = 100;
  simple("smin", TzefFieldType::ftString).MinLength = 3;
  // Without anchors eight digits anywhere are enough, so ab12345678cd passes and abc does not.
  simple("s8", TzefFieldType::ftString).Pattern = QStringLiteral("[0-9]{8}");
  simple("b", TzefFieldType::ftBoolean);
  simple("dt", TzefFieldType::ftDate);
  simple("ts", TzefFieldType::ftDateTime);
  simple("tm", TzefFieldType::ftTime);
  // One moment serves the date, the date with time and the time types. The single-digit month,
  // day, minute and second show that zeros are filled in, and 13 shows the 24-hour clock.
  const TDateTime when = TDateTime::FromQDateTime(QDateTime(QDate(2016, 1, 5), QTime(13, 4, 5)));
  const QString long120(120, u'x');

  struct Case
  {
    const char *Type;
    Variant Value;
    // Decides what a null becomes. When required, numbers give 0, a boolean gives N and dates give
    // 1900-01-01. When not required, the text is empty.
    bool Required;
    // The exact text FormatValue returns. For strings the characters &, <, > and both quotes are
    // dropped, not escaped, while a slash stays: "Kovács & Társa" keeps the two spaces around the
    // lost character.
    QString Written;
    // A logged row does not always mean an empty text: values over TotalDigits or MaxLength are
    // logged and still written whole, while a value that fails its pattern or its base type is
    // written empty.
    QString Logged; // the message of the one log line expected, or empty for none
  };
  // Shared by integers, patterns and dates. The negative integer gets it because only digits are
  // accepted, and a null gets it for the type "ip" but not for "s8", so a null is not exempt from
  // the pattern everywhere.
  const QString mismatch = QStringLiteral("A megadott érték nem illeszkedik a definiált séma értékére!");
  // The message ends with the type's name, so this text fits only the rows of "d2".
  const QString notNumber = QStringLiteral("Nem a típusnak megfelelő paramétert adott meg! Az elem típusa: d2");
  // A comma or a point may separate the decimals, and the result has a point and exactly
  // FractionDigits places: 12 gives 12.00. Halves go away from zero as written in decimal,
  // although a double cannot hold 21.255 or 9.995 exactly: they give 21.26 and 10.00. A carry may
  // add a digit before the point, and 1e5 is no number here.
  const Case cases[] = {
      {"d2", Variant("21.255"), false, "21.26", ""},
      {"d2", Variant("21,2"), false, "21.20", ""},
      {"d2", Variant("12"), false, "12.00", ""},
      {"d2", Variant("12,996"), false, "13.00", ""},
      {"d1", Variant("-12,96"), false, "-13.0", ""},
      {"d2", Variant("12,054"), false, "12.05", ""},
      {"d2", Variant("9,995"), false, "10.00", ""},
      {"d2", Variant("abc"), false, "", notNumber},
      {"d2", Variant("1e5"), false, "", notNumber},
      {"d2", Variant::Null(), true, "0", ""},
      {"d2", Variant::Null(), false, "", ""},
      {"dtot", Variant("123,45"), false, "123.45", "A TotalDigits paraméternél nagyobb a megadott érték!"},
      {"dpat", Variant("9,96"), false, "10.0",
       "Nagyobb értéket adott meg, mint a megengedett paraméter. Az érték levágásra került!  A megadott érték: 9,96 , "
       "A korrigált érték: 10.0"},
      {"i", Variant("42"), false, "42", ""},
      {"i", Variant(int32_t(-5)), false, "", mismatch},
      {"i", Variant::Null(), true, "0", ""},
      {"i", Variant::Null(), false, "", ""},
      {"ip", Variant::Null(), false, "", mismatch},
      {"ip", Variant("7"), false, "", mismatch},
      {"s", Variant("Kovács & Társa"), false, "Kovács  Társa", ""},
      {"s", Variant("<a href='x'>\"b\"</a>"), false, "a href=xb/a", ""},
      {"s", Variant(""), true, "nincs adat", ""},
      {"s8", Variant::Null(), false, "", ""},
      {"s8", Variant("ab12345678cd"), false, "ab12345678cd", ""},
      {"s8", Variant("abc"), false, "", mismatch},
      {"smin", Variant(""), false, "", "A MinLength paraméternél kisebb a megadott érték!"},
      {"s100", Variant(long120), false, long120, "A MaxLength paraméternél nagyobb a megadott érték!"},
      {"b", Variant(true), false, "true", ""},
      {"b", Variant("1"), false, "1", ""},
      {"b", Variant("FALSE"), false, "false", ""},
      {"b", Variant("igen"), false, "", "Csak logikai értéket adhat meg!"},
      {"b", Variant::Null(), true, "N", ""},
      {"b", Variant::Null(), false, "", "Csak logikai értéket adhat meg!"},
      {"dt", Variant(when), false, "2016-01-05", ""},
      {"dt", Variant::Null(), true, "1900-01-01", ""},
      {"dt", Variant::Null(), false, "", ""},
      {"dt", Variant("nem dátum"), false, "", mismatch},
      {"ts", Variant(when), false, "2016-01-05 13:04:05", ""},
      {"ts", Variant::Null(), true, "1900-01-01 00:00:00", ""},
      {"tm", Variant(when), false, "13:04:05", ""},
  };
  for (const Case &c : cases) {
    // The log is never emptied between rows, so each row is measured against its size just before
    // the call.
    const qsizetype before = e.LogInfo().size();
    const QString type = QString::fromLatin1(c.Type);
    EXPECT_EQ(e.FormatValue(QStringLiteral("elem"), type, c.Value, c.Required), c.Written)
        << c.Type << " " << VarToStr(c.Value).toStdString();
    if (c.Logged.isEmpty()) {
      EXPECT_EQ(e.LogInfo().size(), before) << c.Type << " " << VarToStr(c.Value).toStdString();
    } else {
      // An ASSERT, because last() below needs at least one entry. Exactly one new line is
      // expected, not just some.
      ASSERT_EQ(e.LogInfo().size(), before + 1) << c.Type << " " << VarToStr(c.Value).toStdString();
      // Only the end of the line is compared here, since its front repeats the type, node name and
      // value of the row. The whole form is checked once after the loop.
      EXPECT_TRUE(e.LogInfo().last().endsWith(QStringLiteral(" || Hiba típusa: ") + c.Logged)) << e.LogInfo().last().toStdString();
    }
  }
  // The whole form of a log line.
  EXPECT_TRUE(e.LogInfo().contains(QStringLiteral(
      "A Node típusa: d2 || A Node neve: elem || A Node értéke: abc || Hiba típusa: ") + notNumber));
  // A complex type or a type name without a definition gives an empty text, no log.
  e.AddType(QStringLiteral("komplex"), QStringLiteral("TzefXMLComplexType"));
  const qsizetype before = e.LogInfo().size();
  // Required is true, but without a simple type there is no default to fall back on, so the text
  // stays empty.
  EXPECT_EQ(e.FormatValue(QStringLiteral("elem"), QStringLiteral("komplex"), Variant("x"), true), QString());
  EXPECT_EQ(e.FormatValue(QStringLiteral("elem"), QStringLiteral("nincs"), Variant("x"), true), QString());
  EXPECT_EQ(e.LogInfo().size(), before);
}

TEST(XmlExporterCheck, PatternsAreUnanchoredAndEmptyMatchesDoNotCount)
{
  // Five digits contain four in a row, which is enough. XSD itself applies a pattern to the whole
  // value.
  EXPECT_TRUE(TzefXMLExporter::MatchToPattern(QStringLiteral("12345"), QStringLiteral("[0-9]{4}")));
  EXPECT_TRUE(TzefXMLExporter::MatchToPattern(QStringLiteral("bármi"), QString()));
  // The pattern matches an empty text at the start of "abc", but an empty match is not taken as a
  // match.
  EXPECT_FALSE(TzefXMLExporter::MatchToPattern(QStringLiteral("abc"), QStringLiteral("[0-9]*")));
  // A pattern that does not compile gives false and raises nothing.
  EXPECT_FALSE(TzefXMLExporter::MatchToPattern(QStringLiteral("abc"), QStringLiteral("([unclosed")));
  // An empty text contains no character that is not a digit, so it passes. A minus sign does not.
  EXPECT_TRUE(TzefXMLExporter::OnlyNumbers(QString()));
  EXPECT_FALSE(TzefXMLExporter::OnlyNumbers(QStringLiteral("-1")));
}

TEST_F(XmlExporterSchema, WritesValuesByPathFromPositions)
{
  // Both handlers raise the same counter, so the value 2 after EndExport shows that each ran once.
  // They hold a reference to this local variable and run only while the test body is alive.
  int events = 0;
  Exporter.OnAfterBeginExport = [&](TzefXMLExporter *) { ++events; };
  Exporter.OnBeforeEndExport = [&](TzefXMLExporter *) { ++events; };
  Exporter.BeginExport();
  const TDateTime jan5 = TDateTime::FromQDate(QDate(2016, 1, 5));
  // An empty TValueRecord starts the path at the document's root.
  Exporter.AddValue(QStringLiteral("szamlak/export_datuma"), Variant(jan5), TValueRecord(), false);
  // The element exists: a second value is not written.
  Exporter.AddValue(QStringLiteral("szamlak/export_datuma"), Variant(TDateTime::FromQDate(QDate(2020, 2, 2))),
                    TValueRecord(), false);
  // Each null value at the end of a path opens a new group.
  const TValueRecord first = Exporter.AddValue(QStringLiteral("szamlak/szamla"), Variant::Null(), TValueRecord(), false);
  const TValueRecord second = Exporter.AddValue(QStringLiteral("szamlak/szamla"), Variant::Null(), TValueRecord(), false);
  // Both records carry the same path, so the path alone cannot tell the two groups apart: only
  // CurrentNode does.
  EXPECT_NE(first.CurrentNode, second.CurrentNode);
  EXPECT_EQ(first.CurrentPath, QStringLiteral("szamlak/szamla"));
  // The path is given in full from the root even with a position. The record only decides which of
  // the two szamla elements receives the value.
  Exporter.AddValue(QStringLiteral("szamlak/szamla/szlasorszam"), Variant("A-1"), first, false);
  Exporter.AddValue(QStringLiteral("szamlak/szamla/szlasorszam"), Variant("B-2"), second, false);
  // Intermediate elements are made on demand and reused.
  Exporter.AddValue(QStringLiteral("szamlak/szamla/tetel/megnevezes"), Variant("csavar"), second, false);
  // The tetel element made by the call before is found again below the same szamla, so both values
  // end up in one tetel.
  Exporter.AddValue(QStringLiteral("szamlak/szamla/tetel/ertek"), Variant("21.255"), second, false);
  // A path outside the schema is written empty and logged.
  Exporter.AddValue(QStringLiteral("szamlak/szamla/nincs_ilyen"), Variant("x"), first, false);
  // Closes the export and returns the finished document as text.
  const QString xml = Exporter.EndExport();
  EXPECT_EQ(events, 2);
  EXPECT_FALSE(Exporter.Exporting());

  // Compares the whole document, including the indentation and the last line break. The
  // nincs_ilyen element was added last but stands in the first szamla: the position counts, not
  // the order of the calls. The date of 2020 appears nowhere.
  EXPECT_EQ(xml, QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<szamlak xmlns=\"http://schemas.nav.gov.hu/2013/szamla\" "
                     "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                     "  <export_datuma>2016-01-05</export_datuma>\n"
                     "  <szamla>\n"
                     "    <szlasorszam>A-1</szlasorszam>\n"
                     "    <nincs_ilyen/>\n"
                     "  </szamla>\n"
                     "  <szamla>\n"
                     "    <szlasorszam>B-2</szlasorszam>\n"
                     "    <tetel>\n"
                     "      <megnevezes>csavar</megnevezes>\n"
                     "      <ertek>21.26</ertek>\n"
                     "    </tetel>\n"
                     "  </szamla>\n"
                     "</szamlak>\n"));
  // Only the unknown path was logged. Leaving out the second date left no trace in the log.
  ASSERT_EQ(Exporter.LogInfo().size(), 1);
  EXPECT_TRUE(Exporter.LogInfo().first().contains(QStringLiteral("nincs_ilyen")));

  // An element name that is no XML name ends the export with an error.
  Exporter.BeginExport();
  // An XML name must not begin with a digit, so no element can be made from this step.
  EXPECT_THROW(Exporter.AddValue(QStringLiteral("szamlak/1rossz"), Variant("x"), TValueRecord(), false),
               EzefXMLExporterException);
  // EndExport can still be called after the error; its result is not looked at.
  Exporter.EndExport();
}

TEST_F(XmlExporterSchema, DocumentValidatesAgainstItsSchemaDespiteABadValue)
{
  Exporter.BeginExport();
  // The empty position, used for the calls that start at the root.
  const TValueRecord none;
  Exporter.AddValue(QStringLiteral("szamlak/export_datuma"), Variant(TDateTime::FromQDate(QDate(2016, 1, 5))), none, true);
  Exporter.AddValue(QStringLiteral("szamlak/export_szla_db"), Variant(int32_t(1)), none, true);
  const TValueRecord szamla = Exporter.AddValue(QStringLiteral("szamlak/szamla"), Variant::Null(), none, false);
  // The calls follow the order of the elements in szamla_tipus, from szlatipus at 0 to tetel at 6.
  // New elements are put behind the earlier ones of their parent, and the validation below judges
  // the document in that order.
  Exporter.AddValue(QStringLiteral("szamlak/szamla/szlatipus"), Variant("2"), szamla, true);
  Exporter.AddValue(QStringLiteral("szamlak/szamla/szlasorszam"), Variant("Kovács & Fia 2016/1"), szamla, true);
  Exporter.AddValue(QStringLiteral("szamlak/szamla/kelt"), Variant(TDateTime::FromQDate(QDate(2016, 1, 4))), szamla, true);
  // Not eight digits: logged, written empty, which the schema's pattern allows.
  Exporter.AddValue(QStringLiteral("szamlak/szamla/vevo_adoszam"), Variant("1234-5"), szamla, false);
  Exporter.AddValue(QStringLiteral("szamlak/szamla/iranyitoszam"), Variant("1011"), szamla, false);
  Exporter.AddValue(QStringLiteral("szamlak/szamla/netto"), Variant("1000"), szamla, true);
  // Each pass opens a new tetel below the same szamla and passes its record on, so that the name
  // and the value of one line stay together. Without the record of the pass, the two lines could
  // not be told apart.
  for (const char *value : {"21,255", "3"}) {
    const TValueRecord tetel = Exporter.AddValue(QStringLiteral("szamlak/szamla/tetel"), Variant::Null(), szamla, false);
    Exporter.AddValue(QStringLiteral("szamlak/szamla/tetel/megnevezes"), Variant("Árvíztűrő tükörfúrógép"), tetel, true);
    Exporter.AddValue(QStringLiteral("szamlak/szamla/tetel/ertek"), Variant(value), tetel, true);
  }
  const QString xml = Exporter.EndExport();
  // SchemaErrors gives an empty text when the document is valid. The text is turned into UTF-8,
  // which is the encoding its declaration names.
  EXPECT_EQ(SchemaErrors(Xsd, xml.toUtf8()), QString()) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<vevo_adoszam/>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<ertek>21.26</ertek>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<ertek>3.00</ertek>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<szlasorszam>Kovács  Fia 2016/1</szlasorszam>")));
  ASSERT_EQ(Exporter.LogInfo().size(), 1);
  // The log keeps the value as it was given. The document holds only an empty element, so this
  // line is the one place that still shows 1234-5.
  EXPECT_EQ(Exporter.LogInfo().first(),
            QStringLiteral("A Node típusa: adoszam_tipus || A Node neve: vevo_adoszam || A Node értéke: 1234-5 || "
                           "Hiba típusa: A megadott érték nem illeszkedik a definiált séma értékére!"));
}

TEST_F(XmlExporterSchema, ValueTreeFollowsTheTypes)
{
  // Without a parent the call makes a new root in XMLValues and hangs the tree of the type below
  // it.
  Exporter.AddValueType(Exporter.GetXMLtypeDef(QStringLiteral("szamla_tipus")), nullptr);
  ASSERT_EQ(Exporter.XMLValues.size(), 1u);
  const TzefXMLValue &root = *Exporter.XMLValues.front();
  // The root is only a holder: the value for szamla_tipus is its single child, not the root
  // itself.
  ASSERT_EQ(root.SubItems.size(), 1u);
  const TzefXMLValue &szamla = *root.SubItems.front();
  EXPECT_EQ(szamla.XMLType->Name, QStringLiteral("szamla_tipus"));
  // One value for each element of the type, in schema order, so index 6 is again tetel.
  ASSERT_EQ(szamla.SubItems.size(), 7u);
  EXPECT_EQ(szamla.SubItems[6]->XMLType->Name, QStringLiteral("tetel_tipus"));
  // The tree goes down into complex types: the two values are megnevezes and ertek of tetel_tipus.
  EXPECT_EQ(szamla.SubItems[6]->SubItems.size(), 2u);
  // A null type adds nothing, and the tree built before stays as it was.
  Exporter.AddValueType(nullptr, nullptr);
  EXPECT_EQ(root.SubItems.size(), 1u);
}
