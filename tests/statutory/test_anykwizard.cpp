// The form-filler export parameters (their defaults from the firm and the day), the views'
// checks and the wizard's pages.
#include "anykfixture.h"

#include "statutory/frm_anyk.h"
#include "statutory/statutorymodules.h"

#include "shell/mainactions.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pins the day the configurations take as today for as long as the object lives. It must stand
// before the configuration that derives its period from that day. Two of them must not overlap,
// because whichever is destroyed first empties the provider for both.
struct TToday
{
  explicit TToday(const QDate &ADay) { TAnykConfig::TodayProvider() = [ADay] { return ADay; }; }
  ~TToday() { TAnykConfig::TodayProvider() = nullptr; }
};

// Gives each test its own temporary folder and sets the process-wide settings that the
// configurations read. Those settings live in singletons and outlast a test, so changed values
// have to be put back in TearDown.
class AnykWizardTest : public ::testing::Test
{
protected:
  QTemporaryDir Dir;
  // Filled by the handler that Wire installs. It collects over the whole test, so a test that
  // counts messages in several rounds has to clear it.
  QStringList Messages;
  QString SavedDatDir, SavedLastDir;

  void SetUp() override
  {
    // The values are saved before the lines below overwrite them.
    SavedDatDir = TAppconfig::Instance().AnykDatFilesDir;
    SavedLastDir = TAppconfig::Instance().LastANYKExportDir;
    TAppconfig::Instance().AnykDatFilesDir = Dir.filePath(QStringLiteral("Anyk"));
    TAppconfig::Instance().LastANYKExportDir = Dir.filePath(QStringLiteral("ANYKExport"));
    // Both folders must really exist: the view check refuses a file name whose folder is missing.
    QDir(Dir.path()).mkpath(QStringLiteral("Anyk"));
    QDir(Dir.path()).mkpath(QStringLiteral("ANYKExport"));
    // The eight digits before the first hyphen end up in the default file names, here 12345678.
    TFirmConfig::Instance().CurrentFirmVATNumber = QStringLiteral("12345678-2-42");
    // The value 2 makes the default period quarterly. A test that needs another frequency sets it
    // before it creates its wizard.
    TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID = zef::Variant(2);
  }
  void TearDown() override
  {
    TAppconfig::Instance().AnykDatFilesDir = SavedDatDir;
    TAppconfig::Instance().LastANYKExportDir = SavedLastDir;
    TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID = zef::Variant::Null();
  }

  // Sends the wizard's messages to the Messages list. Call it before the first click that may
  // report something. The handler holds a pointer to the fixture, so the wizard must not outlive
  // the test.
  void Wire(Tfrm_ANYK &W)
  {
    W.ShowMessage = [this](const QString &AText) { Messages << AText; };
  }
  // Saves a picture only when the environment variable names a folder, otherwise it does nothing.
  // The widget is shown only in that case, so no check may depend on it being on the screen.
  void Screen(QWidget &AWidget, const QString &AName)
  {
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
      AWidget.show();
      AWidget.grab().save(keep + u'/' + AName);
    }
  }
};

} // namespace

// Each row gives a day and a payment frequency and expects the kind of period with its first and
// last day. Monthly and quarterly take the last finished period: 10 February 2019 lies in the
// first quarter, so October to December 2018 comes out, across the turn of the year.
TEST(AnykConfig, DefaultPeriodFromTheFirmsVatFrequency)
{
  struct
  {
    QDate Today;
    // 2 is quarterly and 3 is yearly. The values 0, 1 and 7 all lead to monthly, so an unlisted
    // value falls back to monthly too.
    int AfaFizMod;
    TAnykBevallasPeriod Period;
    // The end is the real last day of the month: 31 March 2024 gives 1 to 29 February. For yearly
    // payers the day decides the year: 20 January 2020 still gives 2019, while 2 March 2020
    // already gives 2020.
    QDate Begin, End;
  } cases[] = {
      {QDate(2019, 2, 10), 2, TAnykBevallasPeriod::bpQuarterly, QDate(2018, 10, 1), QDate(2018, 12, 31)},
      {QDate(2019, 8, 31), 2, TAnykBevallasPeriod::bpQuarterly, QDate(2019, 4, 1), QDate(2019, 6, 30)},
      {QDate(2020, 1, 20), 3, TAnykBevallasPeriod::bpYear, QDate(2019, 1, 1), QDate(2019, 12, 31)},
      {QDate(2020, 3, 2), 3, TAnykBevallasPeriod::bpYear, QDate(2020, 1, 1), QDate(2020, 12, 31)},
      {QDate(2024, 1, 15), 0, TAnykBevallasPeriod::bpMonthly, QDate(2023, 12, 1), QDate(2023, 12, 31)},
      {QDate(2024, 3, 31), 1, TAnykBevallasPeriod::bpMonthly, QDate(2024, 2, 1), QDate(2024, 2, 29)},
      {QDate(2024, 3, 31), 7, TAnykBevallasPeriod::bpMonthly, QDate(2024, 2, 1), QDate(2024, 2, 29)},
  };
  for (const auto &c : cases) {
    // Lives for one pass only, so its destructor has emptied the provider before the next row or
    // the data sheet part below sets a new day.
    TToday today(c.Today);
    // The year passed in is that of the day, not of the period: the first row passes 2019 and
    // still expects a period in 2018.
    TAnykxx65Config config(c.Today.year(), c.AfaFizMod);
    EXPECT_EQ(config.Period(), c.Period) << c.Today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(config.PeriodBegin(), c.Begin) << c.Today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(config.PeriodEnd(), c.End) << c.Today.toString(Qt::ISODate).toStdString();
  }
  // The data sheet's default: the previous calendar month.
  TToday today(QDate(2024, 1, 5));
  // This form is not bound to a year, so -1 stands where the others take one.
  TAnykPTGSZLAHConfig ptg(-1);
  EXPECT_EQ(ptg.PeriodBegin(), QDate(2023, 12, 1));
  EXPECT_EQ(ptg.PeriodEnd(), QDate(2023, 12, 31));
}

// Covers the parts of the configurations that need no view: names, the lists offered for choice,
// and the characters for the forms. It runs without the fixture, so it sets the tax number itself.
TEST(AnykConfig, FileNamesKindsAndPeriods)
{
  TFirmConfig::Instance().CurrentFirmVATNumber = QStringLiteral("87654321-1-11");
  // The name is put together from the form's own identifier and the first eight digits of the tax
  // number, without a folder. The view adds the folder later, when it loads the configuration.
  EXPECT_EQ(TAnyk2465Config(2024, 1).GetDefaultFileName(), QStringLiteral("anyk2465_87654321.xml"));
  EXPECT_EQ(TAnyk1565Config(2015, 1).GetDefaultFileName(), QStringLiteral("anyk1565_87654321.xml"));
  EXPECT_EQ(TAnyk19A60Config(2019, 1).GetDefaultFileName(), QStringLiteral("anyk19a60_87654321.xml"));
  EXPECT_EQ(TAnykPTGSZLAHConfig(-1).GetDefaultFileName(), QStringLiteral("anykptgszlah_87654321.xml"));
  TAnyk2465Config c(2024, 1);
  // Until a name is set, GetFileName falls back to the default. After that it returns the given
  // name unchanged, with its folder.
  EXPECT_EQ(c.GetFileName(), QStringLiteral("anyk2465_87654321.xml"));
  c.SetFileName(QStringLiteral("/tmp/sajat.xml"));
  EXPECT_EQ(c.GetFileName(), QStringLiteral("/tmp/sajat.xml"));

  // The same list goes into all four calls below, and each result is compared as a whole. The
  // calls therefore have to replace the content, not append to it.
  QStringList items;
  TAnyk24A60Config a60(2024, 1);
  a60.ValidBevallasJellegStrings(items);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Rendes"), QStringLiteral("Helyesbítés")}));
  a60.ValidBevallasPeriodStrings(items);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Havi"), QStringLiteral("Negyedéves"), QStringLiteral("Féléves"),
                                QStringLiteral("Negyedévesről havira áttérés"), QStringLiteral("Haviról negyedévesre áttérés"),
                                QStringLiteral("Fokozott adóhatósági felügyelet lejártát követő visszalépés")}));
  // An index has a meaning only together with the form that filled the list: 2 is half-yearly
  // here, but yearly for the VAT return below.
  EXPECT_EQ(a60.ValidBevallasPeriodFromIndex(2), TAnykBevallasPeriod::bpHalfYear);
  // The VAT return has self-revision as a third kind, which the summary statement above does not
  // offer.
  c.ValidBevallasJellegStrings(items);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Rendes"), QStringLiteral("Helyesbítés"), QStringLiteral("Önellenőrzés")}));
  c.ValidBevallasPeriodStrings(items);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Havi"), QStringLiteral("Negyedéves"), QStringLiteral("Éves")}));
  EXPECT_EQ(c.ValidBevallasPeriodFromIndex(2), TAnykBevallasPeriod::bpYear);
  // The characters written into the forms.
  const std::pair<TAnykBevallasPeriod, const char *> chars[] = {
      {TAnykBevallasPeriod::bpMonthly, "H"},           {TAnykBevallasPeriod::bpQuarterly, "N"},
      {TAnykBevallasPeriod::bpHalfYear, "F"},          {TAnykBevallasPeriod::bpYear, "E"},
      {TAnykBevallasPeriod::bpQuarterlyTOMonthly, "Á"}, {TAnykBevallasPeriod::bpMonthlyTOQuarterly, "V"},
      {TAnykBevallasPeriod::bpSupervision, "L"}};
  // The expected characters are read as UTF-8 because one of them, "Á", takes two bytes in the
  // table. Read as Latin-1 it would become two characters and never match.
  for (const auto &[p, ch] : chars)
    EXPECT_EQ(TAnykPeriodConfig::BevallasPeriodToChar(p), QString::fromUtf8(ch));
  // A normal return is marked by an empty text, so a caller must not count on getting one
  // character for every kind.
  EXPECT_EQ(TAnykDatePeriodConfig::BevallasJellegToChar(TAnykBevallasJelleg::bjNormal), QString());
  EXPECT_EQ(TAnykDatePeriodConfig::BevallasJellegToChar(TAnykBevallasJelleg::bjOnEllenorzes), QStringLiteral("O"));
}

// Each faulty row breaks one rule and keeps the others, so the expected message can be tied to
// that rule. For example, "start in 2017" ends in February 2018, which leaves only the year of the
// start to complain about.
TEST_F(AnykWizardTest, ViewChecks)
{
  struct
  {
    const char *Name;
    QString File;
    // A default-constructed QDate is invalid and stands for a field left empty. SetPeriod has to
    // carry it through to the check as missing.
    QDate Begin, End;
    QString Message; // empty: passes
  } cases[] = {
      {"all good", Dir.filePath(QStringLiteral("a.xml")), QDate(2018, 1, 1), QDate(2018, 3, 31), QString()},
      {"no name", QStringLiteral("  "), QDate(2018, 1, 1), QDate(2018, 3, 31), QStringLiteral("A fájl nevét meg kell adni!!")},
      {"no such folder", Dir.filePath(QStringLiteral("nincs/a.xml")), QDate(2018, 1, 1), QDate(2018, 3, 31),
       QStringLiteral("Nem létező könyvtárat adott meg a kimeneti fájl nevében!")},
      {"no start", Dir.filePath(QStringLiteral("a.xml")), QDate(), QDate(2018, 3, 31), QStringLiteral("Az időszak kezdetét meg kell adni!")},
      {"no end", Dir.filePath(QStringLiteral("a.xml")), QDate(2018, 1, 1), QDate(), QStringLiteral("Az időszak végét meg kell adni!")},
      {"end before start", Dir.filePath(QStringLiteral("a.xml")), QDate(2018, 3, 1), QDate(2018, 2, 1),
       QStringLiteral("Az időszak kezdete nem lehet nagyobb, mint a vége!")},
      {"start in 2017", Dir.filePath(QStringLiteral("a.xml")), QDate(2017, 12, 1), QDate(2018, 2, 1),
       QStringLiteral("Az időszak kezdetének éve nem 2018!")},
      {"end in 2019", Dir.filePath(QStringLiteral("a.xml")), QDate(2018, 12, 1), QDate(2019, 1, 31),
       QStringLiteral("Az időszak végének éve nem 2018!")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // A new view for each row, so that no text or date is left over from the row before.
    Tframe_ANYK1865CONFIGVIEW v;
    // The year rules compare both ends of the period with this value.
    v.SetYear(2018);
    QStringList shown;
    v.ShowError = [&shown](const QString &AText) { shown << AText; };
    v.be_EXPORTFILENAME->setText(c.File);
    v.SetPeriod(c.Begin, c.End);
    // The return value and the messages have to agree: true comes with no message, false with
    // exactly one. Comparing the whole list also catches a second message for the same fault.
    EXPECT_EQ(v.CheckConfig(), c.Message.isEmpty());
    EXPECT_EQ(shown, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
  }
  // The data sheet accepts a period across years.
  Tframe_ANYKPTGSZLAHCONFIGVIEW ptg;
  // The handler swallows the message, so a refusal would show only in the return value checked
  // below.
  ptg.ShowError = [](const QString &) {};
  ptg.be_EXPORTFILENAME->setText(Dir.filePath(QStringLiteral("p.xml")));
  // The same kind of period, from December 2017 into January 2018, would fail the year rules of
  // the VAT view above.
  ptg.SetPeriod(QDate(2017, 12, 1), QDate(2018, 1, 31));
  EXPECT_TRUE(ptg.CheckConfig());
}

// Follows one configuration through its view and back: load, change the fields, save. A second
// configuration then shows what the save left behind in the application settings.
TEST_F(AnykWizardTest, ViewsLoadAndSaveTheirConfiguration)
{
  TToday today(QDate(2024, 4, 10));
  // Without a second argument the frequency comes from the firm, quarterly in this fixture. With
  // 10 April 2024 as today, that gives the first quarter, starting on 1 January.
  TAnyk2465Config c(2024);
  Tframe_ANYK2465CONFIGVIEW v;
  v.LoadConfig(&c);
  // A name without folder goes to the last export folder.
  EXPECT_EQ(v.be_EXPORTFILENAME->text(), Dir.filePath(QStringLiteral("ANYKExport/anyk2465_12345678.xml")));
  EXPECT_EQ(v.cb_PERIOD->currentText(), QStringLiteral("Negyedéves"));
  EXPECT_EQ(v.cb_JELLEG->currentText(), QStringLiteral("Rendes"));
  EXPECT_EQ(v.PeriodBegin(), QDate(2024, 1, 1));
  EXPECT_EQ(v.GetCaption(), QStringLiteral("ANYK 2465 ÁFA BEVALLÁS"));
  // A second folder, different from the one set up, so that a changed export folder can be
  // recognised.
  QDir(Dir.path()).mkpath(QStringLiteral("masik"));
  v.be_EXPORTFILENAME->setText(Dir.filePath(QStringLiteral("masik/bevallas.xml")));
  // The third kind, self-revision. The index 0 set on the next line is the monthly period.
  v.cb_JELLEG->setCurrentIndex(2);
  v.cb_PERIOD->setCurrentIndex(0);
  v.chk_ART31->setChecked(true);
  v.SetPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
  // Saving has two effects: the fields go into the configuration, and the folder of the file name
  // becomes the application's last export folder.
  v.SaveConfig(&c);
  EXPECT_EQ(c.FileName(), Dir.filePath(QStringLiteral("masik/bevallas.xml")));
  EXPECT_EQ(TAppconfig::Instance().LastANYKExportDir, Dir.filePath(QStringLiteral("masik")));
  EXPECT_EQ(c.BevallasJelleg(), TAnykBevallasJelleg::bjOnEllenorzes);
  EXPECT_EQ(c.Period(), TAnykBevallasPeriod::bpMonthly);
  EXPECT_TRUE(c.Art31B());
  EXPECT_EQ(c.PeriodBegin(), QDate(2024, 3, 1));
  // The next run offers the folder used last.
  TAnyk2465Config next(2024);
  Tframe_ANYK2465CONFIGVIEW v2;
  v2.LoadConfig(&next);
  EXPECT_EQ(v2.be_EXPORTFILENAME->text(), Dir.filePath(QStringLiteral("masik/anyk2465_12345678.xml")));
  // The summary statement's view fills its lists from its own configuration, hence two kinds and
  // six periods, where the VAT return has three of each.
  Tframe_ANYK24A60CONFIGVIEW a60;
  TAnyk24A60Config ca(2024);
  a60.LoadConfig(&ca);
  EXPECT_EQ(a60.cb_JELLEG->count(), 2);
  EXPECT_EQ(a60.cb_PERIOD->count(), 6);
  EXPECT_EQ(a60.GetCaption(), QStringLiteral("ANYK 24A60 ÖSSZESÍTŐ NYILATKOZAT"));
}

// Walks the wizard from the year page to the run page. On the way it is stopped by the missing
// file, continues once the file exists, and finally goes back to choose another year.
TEST_F(AnykWizardTest, TheVatReturnWizardSaysWhichDefinitionsFileIsMissing)
{
  TToday today(QDate(2024, 4, 10));
  Tfrm_ANYK w;
  Wire(w);
  // The document kind has to be set before InitWizard, which builds the first page and its title
  // from it.
  w.SetDocIdent(QStringLiteral("XX65"));
  w.InitWizard();
  EXPECT_TRUE(w.WelcomeVisible());
  EXPECT_EQ(w.lb_WELCOMETITLE->text(), QStringLiteral("ANYK 65 ÁFA BEVALLÁS"));
  // The list holds ten years, and the year of the pinned day is the one selected.
  EXPECT_EQ(w.cb_YEARS->count(), 10);
  EXPECT_EQ(w.cb_YEARS->currentText(), QStringLiteral("2024"));
  w.SetActivePage(w.wcp_WELCOME);
  // Button captions and notes that depend on the page are updated by this handler. The test calls
  // it itself before it looks at them.
  w.wc_ASYNCFUNCTIONPageChanged();
  Screen(w, QStringLiteral("anyk-welcome.png"));
  w.btn_NEXT->click();
  // The configuration is there once Next has left the year page. The test stops here if it is
  // missing, since the rest builds on it.
  ASSERT_NE(w.Config(), nullptr);
  EXPECT_EQ(w.Year(), 2024);
  EXPECT_EQ(w.lb_CONFIGTITLE->text(), QStringLiteral("ANYK 2465 ÁFA BEVALLÁS"));
  EXPECT_EQ(w.ActivePage(), w.wcp_CONFIG);
  w.wc_ASYNCFUNCTIONPageChanged();
  EXPECT_EQ(w.btn_NEXT->text(), QStringLiteral("&Következő"));
  Screen(w, QStringLiteral("anyk-config.png"));
  // Without its definitions file the run page is not reached, and the user learns its name.
  w.btn_NEXT->click();
  EXPECT_EQ(w.ActivePage(), w.wcp_CONFIG);
  // The size is checked with ASSERT because first() on an empty list is undefined.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages.first(), QStringLiteral("Hiányzik a nyomtatvány mezőazonosítóit tartalmazó \"anyk2465.dat\" fájl a(z) \"%1\" "
                                             "könyvtárból, ezért ez az adatszolgáltatás nem készíthető el!")
                                  .arg(QDir::toNativeSeparators(Dir.filePath(QStringLiteral("Anyk")))));
  // With the file the run page comes.
  anyktest::WriteDefinitions(Dir.filePath(QStringLiteral("Anyk/anyk2465.dat")), {});
  // The same wizard is used again: the file is looked for at each click, so nothing has to be
  // reopened after it has been put in place.
  w.btn_NEXT->click();
  EXPECT_EQ(w.ActivePage(), w.wcp_DOSTARTASYNC);
  w.wc_ASYNCFUNCTIONPageChanged();
  EXPECT_EQ(w.btn_NEXT->text(), QStringLiteral("&Adatszolg."));
  Screen(w, QStringLiteral("anyk-run.png"));
  // Another year replaces the configuration and its view.
  w.SetActivePage(w.wcp_WELCOME);
  // An unknown text would give -1 and clear the selection, so 2018 has to be among the ten years
  // offered.
  w.cb_YEARS->setCurrentIndex(w.cb_YEARS->findText(QStringLiteral("2018")));
  // Pointers taken earlier from Config() or ConfigView() must be fetched anew after this call.
  w.SelectYear();
  EXPECT_EQ(w.lb_CONFIGTITLE->text(), QStringLiteral("ANYK 1865 ÁFA BEVALLÁS"));
  EXPECT_EQ(dynamic_cast<Tframe_ANYKCONFIGVIEWDATE *>(w.ConfigView())->Year(), 2018);
}

// A year without its own form version: the first page says which periods the newest
// version fills, and the parameters page proposes one of them, which passes its checks.
TEST_F(AnykWizardTest, AYearWithoutItsVersionProposesAPeriodTheNewestVersionFills)
{
  struct
  {
    const char *Name;
    QDate Today;
    int AfaFizMod; // 1 monthly, 2 quarterly, 3 yearly
    // The proposal is the last period of the newest version's year. On 10 November 2026 a
    // quarterly payer would normally get July to September 2026, but here gets October to December
    // 2024.
    QDate Begin, End;
    bool Note;
  } cases[] = {
      {"quarterly, two years on", QDate(2026, 11, 10), 2, QDate(2024, 10, 1), QDate(2024, 12, 31), true},
      {"monthly, in January", QDate(2025, 1, 20), 1, QDate(2024, 12, 1), QDate(2024, 12, 31), true},
      {"yearly", QDate(2026, 3, 1), 3, QDate(2024, 1, 1), QDate(2024, 12, 31), true},
      {"the version's own year keeps its period", QDate(2024, 8, 5), 1, QDate(2024, 7, 1), QDate(2024, 7, 31), false},
  };
  // Written once for all rows. Without it the second click on Next would stop on the parameters
  // page with a message.
  anyktest::WriteDefinitions(Dir.filePath(QStringLiteral("Anyk/anyk2465.dat")), {});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // The list belongs to the fixture and would carry messages over from the previous row, while
    // each row ends by expecting none.
    Messages.clear();
    TToday today(c.Today);
    // Set before the wizard is created, because the proposed period depends on it.
    TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID = zef::Variant(c.AfaFizMod);
    Tfrm_ANYK w;
    Wire(w);
    w.SetDocIdent(QStringLiteral("XX65"));
    w.InitWizard();
    w.SetActivePage(w.wcp_WELCOME);
    w.wc_ASYNCFUNCTIONPageChanged();
    // isHidden() tells whether the label itself was hidden, so it also works while the wizard is
    // not on the screen. isVisible() would be false in either case.
    EXPECT_EQ(!w.lb_YEARNOTE->isHidden(), c.Note);
    if (c.Note) {
      EXPECT_TRUE(w.lb_YEARNOTE->text().startsWith(QStringLiteral("A nyomtatvány legújabb verziója a 2024. évre szól")))
          << w.lb_YEARNOTE->text().toStdString();
      EXPECT_TRUE(w.lb_YEARNOTE->text().contains(QStringLiteral("2024.01.01. és 2024.12.31.")));
      Screen(w, QStringLiteral("anyk-welcome-newest.png"));
    }
    w.btn_NEXT->click();
    ASSERT_EQ(w.ActivePage(), w.wcp_CONFIG);
    auto *view = dynamic_cast<Tframe_ANYKCONFIGVIEWDATE *>(w.ConfigView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PeriodBegin(), c.Begin);
    EXPECT_EQ(view->PeriodEnd(), c.End);
    if (c.Note)
      Screen(w, QStringLiteral("anyk-config-newest.png"));
    // Nothing was changed on the page, so this click runs the checks on the proposed dates as they
    // are. Reaching the run page without a message shows that they pass.
    w.btn_NEXT->click();
    EXPECT_EQ(w.ActivePage(), w.wcp_DOSTARTASYNC);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  }
}

// The period fields take a date typed digit by digit, as every date field does, also from empty.
TEST_F(AnykWizardTest, ThePeriodFieldsTakeTypedDates)
{
  Tframe_ANYK1865CONFIGVIEW v;
  v.SetYear(2018);
  // The view has to be shown, because the focus and the key presses below work only on a visible
  // field.
  v.show();
  struct
  {
    const char *Name;
    QDate Before;
    int Cursor; // -1: the whole text selected, else the cursor where a click puts it
    // The "\b" in a text is sent as Backspace: "2018039\b15" loses the 9 again and ends as
    // 20180315.
    const char *Typed;
    // The value after the field is left. Eight digits replace the whole date even when the cursor
    // stands at 6, between the two digits of the month in "2018.01.01.". Six digits, or a day such
    // as 31 February, leave the old date.
    QDate After;
  } cases[] = {
      {"over a date", QDate(2018, 1, 1), -1, "20180315", QDate(2018, 3, 15)},
      {"with the separators", QDate(2018, 1, 1), -1, "2018.04.30.", QDate(2018, 4, 30)},
      {"into the empty field", QDate(), -1, "20180601", QDate(2018, 6, 1)},
      {"the cursor inside the month", QDate(2018, 1, 1), 6, "20180520", QDate(2018, 5, 20)},
      {"a digit taken back", QDate(2018, 1, 1), -1, "2018039\b15", QDate(2018, 3, 15)},
      {"too few digits keep the date", QDate(2018, 1, 1), -1, "201803", QDate(2018, 1, 1)},
      {"no such day keeps the date", QDate(2018, 1, 1), -1, "20180231", QDate(2018, 1, 1)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // All rows share the view, so each one first puts back its starting date.
    v.SetPeriod(c.Before, c.Before);
    QDateEdit *e = v.de_PERIODBEGIN;
    e->setFocus();
    if (c.Cursor < 0)
      e->selectAll();
    else
      e->findChild<QLineEdit *>()->setCursorPosition(c.Cursor);
    QTest::keyClicks(e, QString::fromLatin1(c.Typed));
    // Tab leaves the field and so ends the typing. Only then is it decided whether the typed text
    // becomes the date.
    QTest::keyClick(e, Qt::Key_Tab);
    EXPECT_EQ(v.PeriodBegin(), c.After);
  }
  // Esc in the middle keeps the date; the arrows still step it.
  v.SetPeriod(QDate(2018, 1, 1), QDate(2018, 1, 1));
  v.de_PERIODBEGIN->setFocus();
  // While typing is going on, the field shows the bare digits instead of the formatted date.
  // Escape drops them, and both the text and the value are the old ones again.
  QTest::keyClicks(v.de_PERIODBEGIN, QStringLiteral("2019"));
  EXPECT_EQ(v.de_PERIODBEGIN->findChild<QLineEdit *>()->text(), QStringLiteral("2019"));
  QTest::keyClick(v.de_PERIODBEGIN, Qt::Key_Escape);
  EXPECT_EQ(v.de_PERIODBEGIN->findChild<QLineEdit *>()->text(), QStringLiteral("2018.01.01."));
  EXPECT_EQ(v.PeriodBegin(), QDate(2018, 1, 1));
}

// The finish page is brought into its three states by hand, without a real run: error, cancelled,
// done. After that the import is started with a replaced program launcher.
TEST_F(AnykWizardTest, FinishPageAndTheFormFillersImport)
{
  Tfrm_ANYK w;
  Wire(w);
  w.SetDocIdent(QStringLiteral("PTGSZLAH"));
  w.InitWizard();
  // The data sheet has no year page.
  EXPECT_FALSE(w.WelcomeVisible());
  EXPECT_EQ(w.ActivePage(), w.wcp_CONFIG);
  EXPECT_EQ(w.lb_CONFIGTITLE->text(), QStringLiteral("ANYK PTGSZLAH ADATLAP"));
  EXPECT_EQ(w.GetFirstPage(), w.wcp_CONFIG);
  w.wc_ASYNCFUNCTIONPageChanged();
  Screen(w, QStringLiteral("anyk-ptgszlah-config.png"));

  // A failed run: the reason on the finish page, no import offered.
  w.SetDocIdent(QStringLiteral("PTGSZLAH"));
  // Called directly instead of through the button, so the result is there at once. The reason
  // stays in ErrorMessage(), from where the finish page takes it.
  EXPECT_FALSE(w.DoAsyncFunction()); // no definitions file, no database
  EXPECT_FALSE(w.ErrorMessage().isEmpty());
  w.SetActivePage(w.wcp_FINISH);
  w.wc_ASYNCFUNCTIONPageChanged();
  // The heading is fixed and the reason follows after an empty line, so only the beginning is
  // compared.
  EXPECT_TRUE(w.lb_FINISH->text().startsWith(QStringLiteral("HIBA TÖRTÉNT AZ IMPORTÁLÁS SORÁN!\r\n\r\n")));
  EXPECT_TRUE(w.chk_IMPORTNOW->isHidden());
  Screen(w, QStringLiteral("anyk-finish-error.png"));

  // Cancelled.
  w.SetActivePage(w.wcp_DOSTARTASYNC);
  w.wc_ASYNCFUNCTIONPageChanged(); // clears the error
  // Set after the run page has cleared the error, so that cancelling is the only thing left for
  // the finish page to report.
  w.SetCanceled(true);
  w.SetActivePage(w.wcp_FINISH);
  w.wc_ASYNCFUNCTIONPageChanged();
  EXPECT_EQ(w.lb_FINISH->text(), QStringLiteral("AZ ADATSZOLGÁLTATÁST A FELHASZNÁLÓ MEGSZAKÍTOTTA!"));
  EXPECT_TRUE(w.chk_IMPORTNOW->isHidden());

  // Done: the import is offered and started with the file.
  w.SetCanceled(false);
  w.SetActivePage(w.wcp_DOSTARTASYNC);
  w.wc_ASYNCFUNCTIONPageChanged();
  w.SetActivePage(w.wcp_FINISH);
  w.wc_ASYNCFUNCTIONPageChanged();
  // The success text needs no completed run: it appears when there is neither an error nor a
  // cancellation.
  EXPECT_EQ(w.lb_FINISH->text(), QStringLiteral("AZ ADATSZOLGÁLTATÁS SIKERESEN BEFEJEZŐDÖTT!"));
  EXPECT_FALSE(w.chk_IMPORTNOW->isHidden());
  EXPECT_TRUE(w.chk_IMPORTNOW->isChecked());
  Screen(w, QStringLiteral("anyk-finish.png"));

  const QByteArray savedHome = qgetenv("HOME");
  // The import looks for .abevjava/abevjavapath.cfg in the home folder, so the home folder is
  // moved into the temporary one. The old value is put back after the last start.
  qputenv("HOME", Dir.path().toUtf8());
  QString program;
  QStringList arguments;
  // Records the call instead of starting a program. Returning true tells the wizard that the start
  // succeeded.
  w.StartProgram = [&](const QString &AProgram, const QStringList &AArguments, const QString &) {
    program = AProgram;
    arguments = AArguments;
    return true;
  };
  w.StartImport();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages.first(), QStringLiteral("Az azonnali importálás nem lehetséges az ÁNYK programba,mert nem azonosítható be, "
                                             "hogy hol található az ABEVJAVA program!\r\nHiányzik a gépről az "
                                             "\"abevjavapath.cfg\" fájl!"));
  // Without the configuration file the launcher must not be called at all.
  EXPECT_TRUE(program.isEmpty());
  QDir(Dir.path()).mkpath(QStringLiteral(".abevjava"));
  QFile cfg(Dir.filePath(QStringLiteral(".abevjava/abevjavapath.cfg")));
  ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
  cfg.write("abevjava.path=/opt/abevjava\n");
  // Closed before the import starts, so that the written line is in the file when it is read.
  cfg.close();
  w.StartImport();
  qputenv("HOME", savedHome);
  EXPECT_EQ(program, QStringLiteral("/opt/abevjava/abevjava_start.bat"));
  // The command and the file name form a single argument with a space between them, not two list
  // elements.
  EXPECT_EQ(arguments, QStringList{QStringLiteral("cmd:file.import ") + w.Config()->GetFileName()});
}

// The main window's actions reach the wizard through the command "Tfrm_ANYK" with the
// document kind; away from the head office it refuses.
TEST_F(AnykWizardTest, OnlyAtTheHeadOffice)
{
  // Registers the commands, so it has to come before the question whether "Tfrm_ANYK" is known.
  TStatutoryModules::Install();
  ASSERT_TRUE(TMainCommandRegistry::Instance().IsRegistered(QStringLiteral("Tfrm_ANYK")));
  TFirmConfig::Instance().CurrentTHKozpont = false;
  for (const char *kind : {"XX65", "XXA60", "PTGSZLAH"}) {
    QList<zef::Variant> args{zef::Variant(QString::fromLatin1(kind))};
    bool found = false;
    try {
      // Run is expected to throw for each of the three kinds. The line after it is reached only if
      // the wizard was opened.
      TMainCommandRegistry::Instance().Run(QStringLiteral("Tfrm_ANYK"), args, found);
      ADD_FAILURE() << "the wizard opened away from the head office";
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Ez a művelet csak a központi telephelyre bejelentkezve használható"));
    }
  }
}
