// The posting wizard offscreen, with a posting kind of the tests' own: validation, the run
// in the worker, the summary from the log, the log window and cancelling.
#include "postingtestdb.h"

#include "posting/frm_feladas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace postingtest;

// Drives the posting wizard through its real widgets, with a posting kind supplied by the tests.
// TTestWizard fills the wizard's hooks for database, business year, log window and error box with
// lambdas that record what they receive, and hands out a TTestFeladas loaded with the documents of
// the case. The fixture opens the wizard on the test database, and Run takes it from the welcome
// page through the worker to the finish page. The cases then read the finish label, the recorded
// calls and the tables. The hooks are in place before AfterConstruction runs, and the posting type
// is set after it.
class TTestWizard : public Tfrm_Feladas
{
public:
  TTestWizard(zef::TzefDatabaseController *AController, int AYear, std::vector<TTestDokumentum> ADocs)
      : FController(AController), FDocs(std::move(ADocs))
  {
    // Set ahead of AfterConstruction, so that whatever it looks up already goes through the test's
    // controller and year.
    Database = [this] { return FController; };
    CurrentBusinessYearID = [AYear] { return AYear; };
    ShowLog = [this](const QString &ACaption, zef::TzefDataSet *ALog) {
      LogShown << ACaption;
      // -1 tells a log window opened without a data set from an empty log, which gives 0.
      LogRows = ALog ? ALog->RecordCount() : -1;
    };
    ShowError = [this](const QString &AText) { Errors << AText; };
    // Called from this constructor because a virtual call made while the base is being built would
    // not reach the GetFeladasClass below. FDocs and FController are already initialised here.
    AfterConstruction();
    FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffSzamla;
  }
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override
  {
    auto p = std::make_unique<TTestFeladas>(FController);
    // Copied, not moved, so the wizard's own list stays whole if another posting is asked for.
    p->Dokumentumok = FDocs;
    // CancelAfter is read as each document is reported, so a test can still set it after the
    // wizard is built. The lambda keeps a pointer to the wizard, which must therefore outlive the
    // posting.
    p->AfterDocument = [this](int AID) {
      if (AID == CancelAfter)
        Synchronize([this] { DoCancel(); }); // the user's Cancel, in the window's thread
    };
    return p;
  }
  bool GetQuestionOnCancel() const override { return false; }
  // The cast is unchecked and relies on GetFeladasClass above creating nothing but TTestFeladas.
  TTestFeladas &Posting() const { return static_cast<TTestFeladas &>(*FokonyviFeladas()); }

  // A click on a disabled button does nothing, so the page checks that follow also prove the
  // button was enabled.
  void Next() { btn_NEXT->click(); }
  QStringList LogShown, Errors;
  int LogRows = 0;
  // The document ID that triggers the cancel. 0 means no cancel, because Docs numbers from 1.
  int CancelAfter = 0;

private:
  // Borrowed from the fixture's Controller, which has to outlive the wizard.
  zef::TzefDatabaseController *FController;
  std::vector<TTestDokumentum> FDocs;
};

class FeladasWizardTest : public PostingDbTest
{
protected:
  std::unique_ptr<TTestWizard> Wizard(std::vector<TTestDokumentum> ADocs)
  {
    auto w = std::make_unique<TTestWizard>(Controller.get(), UzletievID, std::move(ADocs));
    // The window must be shown, since isVisible is false for the children of a hidden one.
    w->show();
    return w;
  }
  // Next on the welcome page, the run page, and the job's end.
  void Run(TTestWizard &AWizard)
  {
    // A journal name that is not in the list gives -1, which clears the choice, and the wizard
    // then stays on the welcome page.
    AWizard.cb_NAPLOK->setCurrentIndex(AWizard.cb_NAPLOK->findText(QStringLiteral("VEVŐ")));
    AWizard.Next();
    // A failed ASSERT leaves only this helper; the calling test goes on. The collected error texts
    // are printed to explain why the page was refused.
    ASSERT_EQ(AWizard.ActivePage(), AWizard.wcp_DOSTARTASYNC) << AWizard.Errors.join(u'\n').toStdString();
    EXPECT_EQ(AWizard.btn_NEXT->text(), QStringLiteral("&Feladás"));
    AWizard.Next();
    ASSERT_TRUE(AWizard.WaitForJob(60000));
    // Lets events still queued for the window's thread run before the page is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(AWizard.ActivePage(), AWizard.wcp_FINISH);
  }
  // Docs(3) gives the IDs 1, 2, 3 with the numbers W-1, W-2, W-3.
  static std::vector<TTestDokumentum> Docs(int ACount)
  {
    std::vector<TTestDokumentum> d;
    for (int i = 1; i <= ACount; ++i)
      d.push_back(TTestDokumentum{i, QStringLiteral("W-%1").arg(i)});
    return d;
  }
};

TEST_F(FeladasWizardTest, ValidationNamesTheMissingParametersAndKeepsThePage)
{
  // With the year closed the year list is empty, and without a year there are no journals, so one
  // click produces both lines of the message.
  Exec("update UZLETIEVEK set LEZARVA = 1");
  auto w = Wizard(Docs(1));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Főkönyvi feladás"));
  EXPECT_EQ(w->cb_UZLETIEVEK->count(), 0);
  EXPECT_EQ(w->cb_NAPLOK->count(), 0);
  w->Next();
  EXPECT_EQ(w->ActivePage(), w->wcp_WELCOME);
  ASSERT_EQ(w->Errors.size(), 1);
  // The message holds no-break spaces, which look like plain ones in a failure report. One arg
  // call fills both %1 places.
  const QString nbsp(QChar(0x00A0));
  EXPECT_EQ(w->Errors[0], QStringLiteral("Az alábbi hibák miatt nem indítható a Számla%1adatok%1főkönyvi feladása: "
                                         "\r\n\r\n - Nem választott üzleti évet!\r\n - Nem választott naplót!\r\n")
                              .arg(nbsp));
  // Hidden combos are not asked for, and the posting keeps what the subclass set.
  w->cb_UZLETIEVEK->hide();
  w->cb_NAPLOK->hide();
  // The journal goes straight to the posting, because the hidden combo has no choice to give.
  w->FokonyviFeladas()->SetNaploID(Naplo[2]);
  w->Next();
  EXPECT_EQ(w->ActivePage(), w->wcp_DOSTARTASYNC);
  // Returning to the first page has to bring back the caption that the run page changed to
  // "&Feladás".
  w->SetActivePage(w->wcp_WELCOME);
  EXPECT_EQ(w->btn_NEXT->text(), QStringLiteral("&Következő"));
}

TEST_F(FeladasWizardTest, AnotherYearBringsItsOwnJournals)
{
  // Drawn beforehand because the year row and its journal both need the same ID.
  const int next = Value("select gen_id(GEN_UZLETIEV_ID, 1) from RDB$DATABASE").AsInteger();
  Controller->ExecSQL(QStringLiteral("insert into UZLETIEVEK (UZLETIEV_ID, CEG_ID, MEGNEVEZES, KEZDETE, VEGE) values "
                                     "(%1, %2, 'Következő', '%3-01-01', '%3-12-31')")
                          .arg(next)
                          .arg(FirmID)
                          .arg(Year + 1));
  Controller->ExecSQL(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values "
                                     "(gen_id(GEN_NAPLO_ID, 1), %1, %2, 1, 'VEVŐ')")
                          .arg(FirmID)
                          .arg(next));
  auto w = Wizard(Docs(1));
  ASSERT_EQ(w->cb_UZLETIEVEK->count(), 2);
  EXPECT_EQ(w->cb_UZLETIEVEK->currentData().toInt(), UzletievID); // the current year is chosen
  EXPECT_EQ(w->cb_UZLETIEVEK->itemText(1), QStringLiteral("Következő (%1.01.01 - %1.12.31)").arg(Year + 1));
  // The current year has several journals, so none is preselected, unlike the one-journal year
  // below.
  EXPECT_EQ(w->cb_NAPLOK->currentIndex(), -1);
  w->cb_UZLETIEVEK->setCurrentIndex(1);
  ASSERT_EQ(w->cb_NAPLOK->count(), 1); // one journal: chosen at once
  EXPECT_EQ(w->cb_NAPLOK->currentText(), QStringLiteral("VEVŐ"));
  w->cb_UZLETIEVEK->setCurrentIndex(0);
  w->cb_NAPLOK->setCurrentIndex(w->cb_NAPLOK->findText(QStringLiteral("BANK")));
  // Reloading refills the list, and the journal chosen before must still be the chosen one.
  w->ReloadNaplok();
  EXPECT_EQ(w->cb_NAPLOK->currentText(), QStringLiteral("BANK"));
}

TEST_F(FeladasWizardTest, ASuccessfulRunCountsTheLogAndSendsTheEvents)
{
  auto w = Wizard(Docs(5));
  // Pictures are saved only when this variable names a directory; an ordinary run writes none.
  const QString keep = qEnvironmentVariable("ORVENA_SCREENS");
  if (!keep.isEmpty())
    w->grab().save(keep + QStringLiteral("/feladas-1.png"));
  ASSERT_EQ(w->cb_UZLETIEVEK->count(), 1);
  EXPECT_EQ(w->cb_UZLETIEVEK->currentIndex(), 0);
  EXPECT_GE(w->cb_NAPLOK->count(), 7); // every journal of the year, by name
  EXPECT_LT(w->cb_NAPLOK->findText(QStringLiteral("BANK")), w->cb_NAPLOK->findText(QStringLiteral("VEVŐ")));
  Run(*w);
  EXPECT_EQ(w->lb_FINISH->text(), QStringLiteral("A feladás befejeződött!\r\n\r\n- Sikeresen rögzítve: 5"));
  if (!keep.isEmpty())
    w->grab().save(keep + QStringLiteral("/feladas-3.png"));
  EXPECT_EQ(w->LogShown, QStringList{QStringLiteral("Főkönyvi feladás")}); // "Információs ablak megjelenítése"
  EXPECT_EQ(w->LogRows, 5);
  EXPECT_TRUE(w->btn_INFO->isVisible());
  // Passes when Back is hidden, and also when it is visible but disabled.
  EXPECT_FALSE(w->btn_BACK->isVisible() && w->btn_BACK->isEnabled());
  // No FIZETESIMODOK here, since these documents bring no new payment mode; compare the
  // failed-document case below.
  EXPECT_EQ(w->Events(), QStringLiteral("ELOROGZITES;KONYVELESTETELCSOPORTOK;KTETELGAZDESEMCSOPORTOK;KONYVELESTETELEK"));
  EXPECT_EQ(w->Posting().NaploID(), Naplo[1]);
  // The first log call came by itself at the end of the run, the button adds the second.
  w->btn_INFO->click();
  EXPECT_EQ(w->LogShown.size(), 2);
  ExpectPostingConsistent({1, 2, 3, 4, 5});
}

TEST_F(FeladasWizardTest, AFailedDocumentOpensTheLogEvenWhenNotAsked)
{
  std::vector<TTestDokumentum> docs = Docs(3);
  // Document 1 becomes the one failure. Document 3 brings an unknown payment mode, which adds
  // FIZETESIMODOK in front of the events.
  docs[0].Skip = true;
  docs[2].Fizmod = QStringLiteral("Új fizetési mód");
  auto w = Wizard(docs);
  w->cb_REPORT->setChecked(false);
  Run(*w);
  EXPECT_EQ(w->lb_FINISH->text(),
            QStringLiteral("A feladás befejeződött!\r\n\r\n- Sikeresen rögzítve: 2\r\n- Hibás, sikertelen: 1"));
  // One call although the checkbox is off: the failure alone opens the log.
  EXPECT_EQ(w->LogShown.size(), 1);
  EXPECT_TRUE(w->Events().startsWith(QStringLiteral("FIZETESIMODOK;ELOROGZITES")));
  ExpectPostingConsistent({2, 3});
}

// A document the database refuses ends the run: the error on the finish page, the log
// window only on request, the documents before it written.
TEST_F(FeladasWizardTest, ARefusedDocumentEndsTheRunWithTheBlockError)
{
  std::vector<TTestDokumentum> docs = Docs(3);
  docs[1].FailLink = true;
  auto w = Wizard(docs);
  w->cb_REPORT->setChecked(false);
  Run(*w);
  const QString text = w->lb_FINISH->text();
  // Only the start and the end are compared, because the database's own message stands between
  // them.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Hiba történt a feladás során:\r\n\r\nHIBA a kötegelt adatok futtatása "
                                             "közben!\r\n\r\n")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\nBizonylatszám: %1").arg(docs[1].Szam))) << text.toStdString();
  EXPECT_TRUE(w->LogShown.isEmpty());
  // Document 3 is absent too, as the run stopped at document 2.
  ExpectPostingConsistent({docs[0].ID});
}

TEST_F(FeladasWizardTest, NothingToPostAndCancelling)
{
  {
    auto w = Wizard({});
    w->cb_REPORT->setChecked(false);
    Run(*w);
    EXPECT_EQ(w->lb_FINISH->text(), QStringLiteral("A megadott paraméterekkel nem található feladható tétel."));
    EXPECT_TRUE(w->LogShown.isEmpty());
  }
  auto w = Wizard(Docs(3));
  w->CancelAfter = 1;
  Run(*w);
  EXPECT_EQ(w->lb_FINISH->text(), QStringLiteral("Feladást a felhasználó megszakította."));
  EXPECT_FALSE(w->btn_INFO->isVisible());
  EXPECT_TRUE(w->LogShown.isEmpty());
  // Document 1 had been handled when the cancel came, yet no entry remains, whereas a refused
  // document leaves the earlier ones written.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);
}

TEST_F(FeladasWizardTest, AnErrorOfTheRunIsShownOnTheFinishPage)
{
  auto w = Wizard(Docs(1));
  // The lambda only raises, so its return type has to be written out to fit the hook.
  w->FokonyviFeladas()->ConfigSource = [](int) -> TFeladasConfig & {
    ZEF_RAISE(EFeladasException, QStringLiteral("Nincs beállítás"));
  };
  Run(*w);
  EXPECT_EQ(w->lb_FINISH->text(), QStringLiteral("Hiba történt a feladás során:\r\n\r\nNincs beállítás"));
  // ErrorMessage holds the bare text; the heading is added for the label.
  EXPECT_EQ(w->ErrorMessage(), QStringLiteral("Nincs beállítás"));
}

TEST(FeladasWizardText, LongPathsGiveWayFromTheLeft)
{
  // One unit per character makes Max a plain character count, independent of fonts.
  const auto len = [](const QString &A) { return int(A.size()); };
  struct Case
  {
    const char *Path;
    int Max;
    const char *Fitted;
  };
  // At 16 "/.../cc/file.xml" fits exactly, at 13 "/.../file.xml" does, and at 12 the leading slash
  // goes as well. The file name itself is not cut: with a limit of 4 all 8 characters stay.
  for (const Case &c : {Case{"/aa/bb/cc/file.xml", 18, "/aa/bb/cc/file.xml"}, Case{"/aa/bb/cc/file.xml", 16, "/.../cc/file.xml"},
                        Case{"/aa/bb/cc/file.xml", 13, "/.../file.xml"}, Case{"/aa/bb/cc/file.xml", 12, ".../file.xml"},
                        Case{"/aa/bb/cc/file.xml", 4, "file.xml"}, Case{"C:/aa/file.xml", 14, "C:/aa/file.xml"}, Case{"C:/aa/file.xml", 12, ".../file.xml"},
                        Case{"C:/aa/file.xml", 5, "file.xml"}})
    EXPECT_EQ(Tfrm_Feladas::FitPath(QString::fromLatin1(c.Path), len, c.Max).toStdString(), c.Fitted)
        << c.Path << " " << c.Max;
}

} // namespace
