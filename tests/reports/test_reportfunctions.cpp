/*
 * Checks the functions that report templates can call, first directly, then through the registry,
 * then from parsed expressions, and at last from a whole prepared report. The registry finds a
 * function by name, checks the number of arguments and converts them before the call. Some
 * functions only pass their arguments on to hooks, and translation depends on a loaded language
 * file; both are state shared by the whole process, so the fixture clears them before and after
 * each test. A test that goes through the registry must fill it first with SetUpRegistry, and a
 * language file must be loaded before a translation is asked for.
 */
#include "reports/reportfunctions.h"
#include "reports/zefreport.h"
#include "reportfixtures.h"

#include "reports/reportexpression.h"
#include "reports/reportfunctionregistry.h"
#include "reports/reporttemplate.h"
#include "support/testsupport.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/variant.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {

// Every test starts with no handlers and no language file, and leaves none behind.
class ReportFunctions : public ::testing::Test
{
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset()
  {
    // An empty hook is what makes a function take its fallback, so assigning {} restores the state
    // of a program that has set no handler. A hook left over from another test would change the
    // results of the fallback test.
    FullCimHook = {};
    DisplayMaskHook = {};
    DisplayMaskDirectHook = {};
    MailParamsHook = {};
    ReleaseReportLanguageFile();
  }

  // Hands the registry the name in upper case and the raw arguments, so counting and converting
  // them is left to the registry. The context is a fresh one for each call, and nothing carries
  // over between calls through it.
  Variant Call(const char *name, const QList<Variant> &args)
  {
    TReportFunctionContext context;
    return FRegistry.Call(QString::fromLatin1(name).toUpper(), args, context);
  }

  // The QFile closes when it goes out of scope, so the bytes are on disk by the time the caller
  // has the path. The file lives as long as FDir, which removes its folder with the fixture.
  QString WriteFile(const QString &name, const QByteArray &bytes)
  {
    const QString path = FDir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // Kept out of SetUp, so the tests that call the C++ functions directly run with an empty
  // registry.
  void SetUpRegistry() { RegisterReportFunctions(FRegistry); }

  TReportFunctionRegistry FRegistry;
  QTemporaryDir FDir;
};

TEST_F(ReportFunctions, RegistersEveryFunctionWithItsDeclaration)
{
  SetUpRegistry();
  struct
  {
    const char *Name;
    const char *Declaration;
  } expected[] = {
      {"GetFullCim", "function GetFullCim(AIrsz. AHelyseg, AUtca, AKozterulet, AHazszam,\r\nAEpulet, ALepcsohaz, "
                     "AEmelet, AAjato: string; AOrszag: string;\r\nANyelv_ID: Integer; Format: Integer): string"},
      {"StringReplace", "function StringReplace(S: string; OldPatter, NewPatter: string)"},
      {"CurrencyToStr",
       "function CurrencyToStr(Currency: Extended; Decimals: byte;MoneyStr, language, dialect: string): string"},
      {"MonthToInt", "function MonthToInt(St: string): integer"},
      {"TimeToStrWithDay", "function TimeToStrWithDay(ATime: Extended): string"},
      {"GetDisplayMask",
       "function GetDisplayMask(ADecimalType: Integer; APENZNEM_ID: Integer; ADevType: Integer; ADec: string): string"},
      {"GetDisplayMaskDirect", "function GetDisplayMaskDirect(ADecimal: Integer; APENZNEM_ID: Integer; ADevType: "
                               "Integer; ADec: string): string"},
      {"Interpreter", "function Interpreter(AID: string; const Local_ID: Integer = 0): string"},
      {"Itp", "function Itp(AID: string; const Local_ID: Integer = 0): string"},
      {"SetReportLanguageFile", "procedure SetReportLanguageFile(const AFileName: string)"},
      {"MaxValue", "function MaxValue(AValue1, AValue2: Double): Double"},
      {"MinValue", "function MinValue(AValue1, AValue2: Double): Double"},
      {"SetMailParams", "Procedure SetMailParams(AAddress, ASubject: string)"},
  };
  // The count is compared as well as the single entries, so a function registered without being
  // added to this table also fails the test.
  EXPECT_EQ(FRegistry.Names().size(), qsizetype(std::size(expected)));
  for (const auto &e : expected) {
    const TReportFunctionEntry *entry = FRegistry.Find(QString::fromLatin1(e.Name));
    // A missing entry has to end the test here, because the lines below read through the pointer.
    ASSERT_NE(entry, nullptr) << e.Name;
    // The declarations are compared character by character, with their line breaks and spelling,
    // so tidying one in the registration code breaks this test.
    EXPECT_EQ(entry->Declaration, QString::fromLatin1(e.Declaration)) << e.Name;
    EXPECT_EQ(entry->Category, QStringLiteral("ZEF")) << e.Name;
    EXPECT_EQ(entry->Description, QString::fromUtf8(QByteArrayView(e.Name) == "SetMailParams"
                                                        ? "E-mail paraméterek beállítása"
                                                        : "Description"))
        << e.Name;
  }
}

TEST_F(ReportFunctions, CallsThroughTheRegistryConvertTheArguments)
{
  SetUpRegistry();
  // The amount may come as a real number, an exact amount or a text.
  EXPECT_EQ(Call("CurrencyToStr", {1234.5, 2, "forint;fillér", "hungarian", ""}).AsString(),
            QStringLiteral("egyezerkettőszázharmincnégy forint ötven fillér"));
  // FromRaw counts in ten-thousandths: 7500 is 0.75, hence zero forint and seventy-five fillér.
  EXPECT_EQ(Call("CurrencyToStr", {zef::Currency::FromRaw(7500), 2, "forint;fillér", "hungarian", ""}).AsString(),
            QStringLiteral("nulla forint hetvenöt fillér"));
  // The amount arrives as text with a sign. With no cents in it the cent part is left out
  // altogether, unlike the whole part, which is written out even when it is zero.
  EXPECT_EQ(Call("CurrencyToStr", {"-15", 2, "euro;cent", "english", ""}).AsString(), QStringLiteral("minus fifteen euro"));
  EXPECT_EQ(Call("MonthToInt", {"MÁRCIUS"}).AsInteger(), 3);
  EXPECT_EQ(Call("StringReplace", {"a-b-c", "-", "+"}).AsString(), QStringLiteral("a+b+c"));
  EXPECT_DOUBLE_EQ(Call("MaxValue", {2, 3.5}).AsDouble(), 3.5);
  EXPECT_DOUBLE_EQ(Call("MinValue", {2, 3.5}).AsDouble(), 2.0);
  // Amounts come back exact; a real number could not hold this one.
  const zef::Currency big = zef::Currency::FromRaw(9223372036854775807LL);
  // This is the largest raw amount, 922337203685477.5807. IdenticalTo is used instead of a
  // comparison of doubles, which would hide a lost last digit or a changed type.
  EXPECT_TRUE(Call("MaxValue", {big, 1}).IdenticalTo(Variant(big)));
  EXPECT_TRUE(Call("MinValue", {-1, -big}).IdenticalTo(Variant(-big)));
  // The text is read with a decimal comma, so "2,5" is two and a half and wins over 1.
  EXPECT_DOUBLE_EQ(Call("MaxValue", {"2,5", 1}).AsDouble(), 2.5);
  EXPECT_EQ(Call("Itp", {"Számla"}).AsString(), QStringLiteral("Számla"));
  // Declared as a procedure, so the call yields an empty Variant. The empty file name loads
  // nothing, which leaves the shared state as Reset made it.
  EXPECT_TRUE(Call("SetReportLanguageFile", {""}).IsEmpty());
}

TEST_F(ReportFunctions, BadCallsStopWithAMessageNamingTheFunction)
{
  SetUpRegistry();
  // The first three cases fail on the number of arguments and the others on converting one.
  // Parameters are numbered from 1 in the messages, and a function with an optional parameter
  // reports a range, as in "1-2". The amount 1e20 is a valid real number but lies beyond what the
  // fixed-point type can hold.
  struct
  {
    const char *Name;
    QList<Variant> Args;
    const char *MessagePart;
  } cases[] = {
      {"MaxValue", {1}, "MaxValue függvény 2 paramétert vár, de 1 paraméterrel"},
      {"Interpreter", {"a", 1, 2}, "Interpreter függvény 1-2 paramétert vár, de 3 paraméterrel"},
      {"GetFullCim", {"1011", "Budapest"}, "GetFullCim függvény 12 paramétert vár"},
      {"MaxValue", {"sok", 1}, "MaxValue függvény 1. paramétere nem olvasható"},
      {"CurrencyToStr", {1e20, 2, "Ft", "hungarian", ""}, "CurrencyToStr függvény 1. paramétere nem olvasható"},
      {"MonthToInt", {Variant(QList<Variant>{1, 2})}, "MonthToInt függvény 1. paramétere nem olvasható"},
  };
  for (const auto &c : cases) {
    try {
      Call(c.Name, c.Args);
      // Reached only when the call did not throw; without it an accepted bad call would pass
      // unnoticed.
      ADD_FAILURE() << c.Name << " accepted a bad call";
    } catch (const EReportError &e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.MessagePart))) << e.Message().toStdString();
    }
  }
  // 16 is readable as a number of decimals, so the conversion of arguments lets it through. The
  // function itself turns it down, and its EConvertError comes out of the registry without being
  // wrapped in an EReportError.
  EXPECT_THROW(Call("CurrencyToStr", {1.5, 16, "Ft", "hungarian", ""}), zef::EConvertError);
}

TEST_F(ReportFunctions, TextDateAndNumberHelpers)
{
  // Actual is computed while the table is being built, so a function that throws fails the test
  // before the first comparison. StringReplace ignores case and goes from left to right without
  // overlaps: in "aaa" the first two letters become "b" and the last one stays. TimeToStrWithDay
  // takes days: 12.75 is 12 days and 0.75 * 24 = 18 hours, and the day part is left out when it is
  // zero.
  struct
  {
    QString Actual;
    QString Expected;
  } cases[] = {
      {StringReplace(QStringLiteral("aXbxcX"), QStringLiteral("X"), QStringLiteral("--")), QStringLiteral("a--bxc--")},
      {StringReplace(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba")},
      // An empty pattern matches nothing rather than every gap between characters.
      {StringReplace(QStringLiteral("abc"), QString(), QStringLiteral("-")), QStringLiteral("abc")},
      {StringReplace(QString(), QStringLiteral("a"), QStringLiteral("b")), QString()},
      {TimeToStrWithDay(1.5), QStringLiteral("1 nap 12:00:00")},
      {TimeToStrWithDay(0.25), QStringLiteral("6:00:00")},
      {TimeToStrWithDay(12.75), QStringLiteral("12 nap 18:00:00")},
      {TimeToStrWithDay(0.0), QStringLiteral("0:00:00")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Actual, c.Expected);

  // Only a whole Hungarian month name counts, in either case. Short forms, the empty text and
  // foreign names give 0, which a caller can tell from the months 1 to 12.
  struct
  {
    const char *Month;
    int Expected;
  } months[] = {{"január", 1}, {"JANUÁR", 1}, {"Október", 10}, {"december", 12}, {"jan.", 0},
                {"jan", 0}, {"", 0}, {"January", 0}};
  for (const auto &m : months)
    EXPECT_EQ(MonthToInt(QString::fromUtf8(m.Month)), m.Expected) << m.Month;

  EXPECT_DOUBLE_EQ(MaxValue(-1.5, -2.5), -1.5);
  EXPECT_DOUBLE_EQ(MinValue(-1.5, -2.5), -2.5);
  EXPECT_DOUBLE_EQ(MaxValue(4, 4), 4);
}

TEST_F(ReportFunctions, HookedFunctionsFallBackWithoutTheirHandler)
{
  SetUpRegistry();
  // Twelve arguments, as the declaration of GetFullCim requires; ten texts and then two integers.
  // With fewer the registry would throw before the fallback is reached.
  const QList<Variant> address = {"1011", "Budapest", "Fő", "utca", "1", "A", "2", "3", "4", "HU", 1038, 2};
  // Without a handler the address and mail functions return a fixed text, while the two mask
  // functions return an empty one.
  EXPECT_EQ(Call("GetFullCim", address).AsString(), QStringLiteral("Only runtime"));
  EXPECT_EQ(Call("SetMailParams", {"a@b.hu", "Számla"}).AsString(), QStringLiteral("Only runtime"));
  EXPECT_EQ(Call("GetDisplayMask", {1, 2, 3, "2"}).AsString(), QString());
  EXPECT_EQ(Call("GetDisplayMaskDirect", {1, 2, 3, "2"}).AsString(), QString());
}

TEST_F(ReportFunctions, HookedFunctionsPassTheirArgumentsInOrder)
{
  SetUpRegistry();
  // The handler joins the fields in the order of the declaration. The neighbouring arguments all
  // differ, so two swapped fields show up in the joined text.
  FullCimHook = [](const TFullCimArgs &a) {
    return QStringList{a.Irsz,   a.Helyseg, a.Utca,   a.Kozterulet,
                       a.Hazszam, a.Epulet,  a.Lepcsohaz, a.Emelet,
                       a.Ajto,   a.Orszag,  QString::number(a.Nyelv_ID), QString::number(a.Format)}
        .join(u'|');
  };
  // The letters M and D tell the two mask hooks apart, so a function wired to the other's hook
  // fails too.
  DisplayMaskHook = [](int a, int b, int c, const QString &d) { return QStringLiteral("M%1%2%3%4").arg(a).arg(b).arg(c).arg(d); };
  DisplayMaskDirectHook = [](int a, int b, int c, const QString &d) { return QStringLiteral("D%1%2%3%4").arg(a).arg(b).arg(c).arg(d); };
  QString mailAddress, mailSubject;
  // The handler holds references to two locals of this test, so it must not be called after the
  // test body ends. TearDown empties the hook before another test can reach it.
  MailParamsHook = [&](const QString &address, const QString &subject) {
    mailAddress = address;
    mailSubject = subject;
  };

  const QList<Variant> address = {"1011", "Budapest", "Fő", "utca", "1", "A", "2", "3", "4", "HU", 1038, 2};
  EXPECT_EQ(Call("GetFullCim", address).AsString(), QStringLiteral("1011|Budapest|Fő|utca|1|A|2|3|4|HU|1038|2"));
  EXPECT_EQ(Call("GetDisplayMask", {1, 2, 3, "x"}).AsString(), QStringLiteral("M123x"));
  EXPECT_EQ(Call("GetDisplayMaskDirect", {4, 5, 6, "y"}).AsString(), QStringLiteral("D456y"));
  // With a handler set the result is an empty text instead of the fallback text. The handler
  // itself returns nothing, so its effect is checked through the two captured strings.
  EXPECT_EQ(Call("SetMailParams", {"vevo@example.hu", "Számla 2026/15"}).AsString(), QString());
  EXPECT_EQ(mailAddress, QStringLiteral("vevo@example.hu"));
  EXPECT_EQ(mailSubject, QStringLiteral("Számla 2026/15"));
}

TEST_F(ReportFunctions, InterpreterWithoutLanguageFileReturnsItsArgument)
{
  // With no file loaded the default language reads as 0, and the text comes back unchanged whether
  // or not a language is named.
  EXPECT_FALSE(ReportLanguageFileLoaded());
  EXPECT_EQ(ReportDefaultLanguageId(), 0);
  EXPECT_EQ(Interpreter(QStringLiteral("Számla")), QStringLiteral("Számla"));
  EXPECT_EQ(Interpreter(QStringLiteral("Számla"), 1033), QStringLiteral("Számla"));
}

TEST_F(ReportFunctions, InterpreterReadsTheLanguageFile)
{
  // A section is named by its language id, and [report] holds the default one. The content mixes
  // in a comment, blank lines, spaces around keys and values, quotes and a repeated key, so each
  // parsing rule has a line that depends on it.
  const QString path = WriteFile(QStringLiteral("nyelv.ini"),
                                 "; comment\r\n[report]\r\nDefaultLCID = 1031\r\n\r\n"
                                 "[1033]\r\nSzámla=Invoice\r\n  Vevő  =  \"Customer \"  \r\nÜres=\r\nSzámla=Second\r\n"
                                 "[1031]\r\nszámla=Rechnung\r\n");
  SetReportLanguageFile(path);
  ASSERT_TRUE(ReportLanguageFileLoaded());
  EXPECT_EQ(ReportDefaultLanguageId(), 1031);
  // A text that can't be translated comes back as it was asked for, so a missing key and a missing
  // section look the same to the caller. An existing key with an empty value gives an empty text
  // instead. The default-language case also crosses letter case, since section 1031 has the key in
  // lower case.
  struct
  {
    const char *Id;
    int Language;
    const char *Expected;
  } cases[] = {
      {"Számla", 1033, "Invoice"},  // the first of two keys wins
      {"SZÁMLA", 1033, "Invoice"},  // keys compare without regard to case
      {"Vevő", 1033, "Customer "},  // trimmed, one pair of quotes off
      {"Üres", 1033, ""},           // a key with an empty value is a translation
      {"Számla", 0, "Rechnung"},    // 0: the default language
      {"Eladó", 1033, "Eladó"},     // no such key
      {"Számla", 1040, "Számla"},   // no such section
  };
  for (const auto &c : cases)
    EXPECT_EQ(Interpreter(QString::fromUtf8(c.Id), c.Language), QString::fromUtf8(c.Expected))
        << c.Id << " " << c.Language;

  // A name that does not exist releases the file loaded before.
  SetReportLanguageFile(FDir.filePath(QStringLiteral("nincs.ini")));
  // After the failed load the state equals that of a program that never loaded a file: no default
  // language and no translations left from the old one.
  EXPECT_FALSE(ReportLanguageFileLoaded());
  EXPECT_EQ(ReportDefaultLanguageId(), 0);
  EXPECT_EQ(Interpreter(QStringLiteral("Számla"), 1033), QStringLiteral("Számla"));
}

TEST_F(ReportFunctions, LanguageFileInTheAnsiCodePageAndWithoutDefault)
{
  // StringToAnsi stores the accented key in the ANSI code page, so the loader must recognise that
  // the bytes are not UTF-8. Otherwise the key would not match the text looked up below.
  const QString path =
      WriteFile(QStringLiteral("ansi.ini"), zef::StringToAnsi(QStringLiteral("[1033]\nFizetendő=Amount due\n")));
  SetReportLanguageFile(path);
  ASSERT_TRUE(ReportLanguageFileLoaded());
  // The file has no [report] section, which leaves the default at 0 although the file itself
  // counts as loaded.
  EXPECT_EQ(ReportDefaultLanguageId(), 0);
  EXPECT_EQ(Interpreter(QStringLiteral("Fizetendő"), 1033), QStringLiteral("Amount due"));
  // Without a default language an id of 0 translates nothing.
  EXPECT_EQ(Interpreter(QStringLiteral("Fizetendő")), QStringLiteral("Fizetendő"));
}

TEST_F(ReportFunctions, ShippedLanguageFileTranslatesInvoiceTexts)
{
  // Reads the file from the source tree, so renaming a key or changing the default language there
  // also needs a change here.
  SetReportLanguageFile(orvena::test::sourceDir() + QStringLiteral("/reports/reportlanguages.ini"));
  ASSERT_TRUE(ReportLanguageFileLoaded());
  EXPECT_EQ(ReportDefaultLanguageId(), 1038);
  EXPECT_EQ(Interpreter(QStringLiteral("Számla")), QStringLiteral("Számla"));
  EXPECT_EQ(Interpreter(QStringLiteral("Számla"), 1033), QStringLiteral("Invoice"));
  EXPECT_EQ(Interpreter(QStringLiteral("Fizetési határidő"), 1031), QStringLiteral("Fälligkeitsdatum"));
}

// Template expressions reach the functions through the registry, with the engine's own
// literal types (fixed-point decimals, integers, texts).
class TRegistryContext : public IReportExpressionContext
{
public:
  // Only a reference to the registry is kept, so the registry must outlive the context. In the
  // test below it belongs to the fixture and does.
  explicit TRegistryContext(const TReportFunctionRegistry &ARegistry) : FRegistry(ARegistry) {}
  // Names, fields and aggregates all give an empty value, so the expressions evaluated with this
  // context can use only literals and function calls.
  Variant NameValue(const QString &) override { return {}; }
  Variant FieldValue(const QString &, const QString &) override { return {}; }
  // The name is passed on without a change of case, unlike in the fixture's Call. The lower-case
  // currencytostr below therefore has to be matched by the expression or the registry.
  Variant CallFunction(const QString &AName, const QList<Variant> &AArgs) override
  {
    TReportFunctionContext context;
    return FRegistry.Call(AName, AArgs, context);
  }
  Variant AggregateValue(const TReportExprNode &) override { return {}; }

private:
  const TReportFunctionRegistry &FRegistry;
};

TEST_F(ReportFunctions, TemplateExpressionsCallTheFunctions)
{
  SetUpRegistry();
  SetReportLanguageFile(WriteFile(QStringLiteral("l.ini"), "[1033]\nSzámla=Invoice\n"));
  TRegistryContext context(FRegistry);
  // The results are used inside larger expressions, which shows that they keep a usable type:
  // MonthToInt gives 8 and 8 * 10 = 80, and 3.5 + 2 is written as "5,5". The amount -0.5 keeps its
  // sign in words although its whole part is zero.
  struct
  {
    const char *Expression;
    const char *Expected;
  } cases[] = {
      {"CurrencyToStr(1234.5, 2, 'forint;fillér', 'hungarian', '')", "egyezerkettőszázharmincnégy forint ötven fillér"},
      {"CurrencyToStr(-0.5, 2, 'forint;fillér', 'Hungarian', '')", "mínusz nulla forint ötven fillér"},
      {"currencytostr(2001, 2, 'euro;cent', 'english', 'us')", "two thousand one euro"},
      {"Itp('Számla', 1033) + ' / ' + Interpreter('Számla')", "Invoice / Számla"},
      {"StringReplace('a-b-c', '-', '')", "abc"},
      {"MonthToInt('AUGUSZTUS') * 10", "80"},
      {"MaxValue(2, 3.5) + MinValue(2, 3.5)", "5,5"}, // decimal comma of the format settings
  };
  for (const auto &c : cases)
    EXPECT_EQ(TReportExpression(QString::fromUtf8(c.Expression)).Evaluate(context).AsString(),
              QString::fromUtf8(c.Expected))
        << c.Expression;
}

} // namespace

TEST_F(ReportFunctions, TemplatesCallTheScriptFunctionsAndTranslateThroughTheLanguageFile)
{
  // The section and key names are in upper case here and must still be found. The escaped bytes
  // are the UTF-8 form of á, so the key is the same text that the template asks for.
  const QString ini = WriteFile(QStringLiteral("nyelv.ini"), QByteArrayLiteral("[REPORT]\nDEFAULTLCID=1033\n[1033]\nSz\xc3\xa1mla=Invoice\n"));
  SetReportLanguageFile(ini);
  // The fixture's registry stays empty in this test. The report object has to bring the script
  // functions itself, as it does in the program.
  TzefReport r;
  r.OnInterpreter = LanguageFileInterpreter; // as the program sets it for every report object
  // The [ITP:...] memo names no language, so the report's default decides which section translates
  // it.
  r.DefaultLanguage = 1033;
  // The first memo holds an expression that calls a function, and the second uses the ITP: form,
  // which goes to OnInterpreter. The band has no data set and is still expected to print once.
  r.Template().LoadFromXml(QByteArrayLiteral(R"(<report name="F"><page name="P">
    <band type="MasterData" name="MD" height="20">
      <memo name="Szoval" left="0" top="0" width="190" height="10">[CurrencyToStr(1234.5, 2, 'forint;fillér', 'hungarian', '')]</memo>
      <memo name="Cim" left="0" top="10" width="190" height="5">[ITP:Számla]</memo>
    </band></page></report>)"),
                           QStringLiteral("f.xml"));
  // The errors collected by the report are printed on failure, since the return value alone
  // doesn't tell which memo was wrong.
  ASSERT_TRUE(r.PrepareReport()) << r.Errors().join(u'\n').toStdString();
  // The page count must be certain before front() is used below, which is undefined on an empty
  // list.
  ASSERT_EQ(r.PreparedPages().PageCount(), 1);
  const QStringList texts = orvena::test::PageTexts(r.PreparedPages().Pages.front());
  EXPECT_TRUE(texts.contains(QStringLiteral("egyezerkettőszázharmincnégy forint ötven fillér"))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Invoice")));
}
