// The report object's hook for unknown names ("ITP:" translations) and its class-level
// language settings.
#include "reportfixtures.h"

#include "reports/reportfunctionregistry.h"
#include "reports/zefreport.h"

#include <gtest/gtest.h>

using namespace zef::report;
using zef::Variant;

namespace {

struct TCall
{
  QString Text;
  int Language;
};

// The handler records its calls and translates by prefixing the language.
TzefReport::TInterpreterEvent Recorder(std::vector<TCall> &ACalls)
{
  return [&ACalls](const QString &AText, Variant &AValue, int ALanguage) {
    ACalls.push_back({AText, ALanguage});
    AValue = Variant(QStringLiteral("L%1:%2").arg(ALanguage).arg(AText));
  };
}

QString Resolve(TzefReport &AReport, const QString &AName)
{
  Variant v;
  AReport.GetUnknownValue(AName, v);
  return v.AsString();
}

// The reports' installation gives every later report object the language file's handler;
// these cases need report objects made without it, whatever ran before them.
class ZefReportTranslation : public ::testing::Test
{
protected:
  void SetUp() override { FSaved = TzefReport::SetClassInterpreter(nullptr); }
  void TearDown() override { TzefReport::SetClassInterpreter(std::move(FSaved)); }

private:
  TzefReport::TInterpreterEvent FSaved;
};

}  // namespace

TEST_F(ZefReportTranslation, WithoutAHandlerTheWholeNameComesBack)
{
  TzefReport r;
  EXPECT_EQ(Resolve(r, QStringLiteral("ITP:Összesen;2")), QStringLiteral("ITP:Összesen;2"));
  // Through an expression of a template, too.
  EXPECT_EQ(r.Calc(QStringLiteral("<ITP:Összesen;2>")).AsString(), QStringLiteral("ITP:Összesen;2"));
}

TEST_F(ZefReportTranslation, TheSelectorChoosesTheLanguage)
{
  struct TCase
  {
    int Default, Second, App;
    const char *Name;
    const char *Result;   // expected value
    int CalledWith;       // language of the handler call; 0 = not called
  };
  const TCase cases[] = {
      // Second language equal to the first: selector 2 gives the empty text.
      {1, 1, 0, "ITP:Számla;2", "", 0},
      {1, 1, 0, "ITP:Számla;1", "L1:Számla", 1},
      {1, 1, 0, "ITP:Számla", "L1:Számla", 1},
      {1, 3, 0, "ITP:Számla;2", "L3:Számla", 3},
      {1, 3, 0, "ITP:Számla;7", "L3:Számla", 3},
      // No first language and the second is the application's: no translation.
      {-1, 5, 5, "ITP:Számla;2", "", 0},
      {-1, 5, 4, "ITP:Számla;2", "L5:Számla", 5},
      // A selector that is not a number asks for the second language.
      {1, 3, 0, "ITP:Számla;x", "L3:Számla", 3},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TCall> calls;
    TzefReport r;
    r.DefaultLanguage = c.Default;
    r.SecondLanguage = c.Second;
    r.AppDefaultLanguage = c.App;
    r.OnInterpreter = Recorder(calls);
    EXPECT_EQ(Resolve(r, QString::fromUtf8(c.Name)), QString::fromUtf8(c.Result));
    if (c.CalledWith == 0) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].Language, c.CalledWith);
      EXPECT_EQ(calls[0].Text, QStringLiteral("Számla"));
    }
  }
}

TEST_F(ZefReportTranslation, AHandlerThatLeavesTheValueGivesTheWholeName)
{
  TzefReport r;
  r.DefaultLanguage = 2;
  r.OnInterpreter = [](const QString &, Variant &, int) {};
  EXPECT_EQ(Resolve(r, QStringLiteral("ITP:Dátum")), QStringLiteral("ITP:Dátum"));
}

TEST_F(ZefReportTranslation, OtherNamesGoToTheValueHandlerOnly)
{
  std::vector<TCall> calls;
  TzefReport r;
  r.DefaultLanguage = 1;
  r.OnInterpreter = Recorder(calls);
  QStringList asked;
  r.OnGetReportValue = [&](TzefReport *ASender, const QString &AName, Variant &AValue) {
    EXPECT_EQ(ASender, &r);
    asked << AName;
    AValue = Variant(int32_t(42));
  };
  EXPECT_EQ(Resolve(r, QStringLiteral("CEG_ID")), QStringLiteral("42"));
  EXPECT_EQ(Resolve(r, QStringLiteral("ITP:Név")), QStringLiteral("L1:Név"));
  EXPECT_EQ(asked, QStringList{QStringLiteral("CEG_ID")});
}

TEST(ZefReportLanguages, OptionsApplyToTheNextReportObjectOnly)
{
  TzefReport::SetAppLanguage(7);
  TzefReport::SetLanguageOptions(2, 3);
  TzefReport first;
  TzefReport second;
  EXPECT_EQ(first.DefaultLanguage, 2);
  EXPECT_EQ(first.SecondLanguage, 3);
  EXPECT_EQ(second.DefaultLanguage, -1);
  EXPECT_EQ(second.SecondLanguage, -1);
  // The application language stays for every object.
  EXPECT_EQ(first.AppDefaultLanguage, 7);
  EXPECT_EQ(second.AppDefaultLanguage, 7);
  TzefReport::SetAppLanguage(0);
}

TEST(ZefReportFunctions, RegisteredFunctionsAreCalledByNameInAnyCase)
{
  auto &registry = TReportFunctionRegistry::Instance();
  TzefReport *seen = nullptr;
  registry.Register(QStringLiteral("Dupla"), [&](const QList<Variant> &AArgs, TReportFunctionContext &AContext) {
    seen = AContext.Report;
    return Variant(AArgs.at(0).AsInt64() * 2);
  });
  TzefReport r;
  EXPECT_EQ(r.Calc(QStringLiteral("DUPLA(21) + dupla(1)")).AsInt64(), 44);
  EXPECT_EQ(seen, &r);
  registry.Unregister(QStringLiteral("dupla"));
  try {
    r.Calc(QStringLiteral("Dupla(1)"));
    FAIL();
  } catch (const EReportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Ismeretlen függvény: DUPLA"));
  }
}
