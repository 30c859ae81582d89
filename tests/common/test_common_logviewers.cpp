// The message viewer and the line viewer: copy, save (text in the ANSI code page), the
// CSV report, and the busy indicator.
#include "commonwindowtest.h"

#include "common/commonlog.h"
#include "common/frm_logview.h"
#include "common/frm_stringlistviewer.h"

#include "zef/common/ansicodepage.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

using namespace orvena::test;

namespace {

// Gives an empty array when the file can't be opened, so a save that wrote nothing fails a
// comparison with non-empty bytes instead of stopping the test.
QByteArray ReadAll(const QString &AFileName)
{
  QFile f(AFileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the next save dialog with AFileName (empty: cancels it); the dialog's title,
// filter and default suffix go to the out-arguments.
void AnswerSaveDialog(const QString &AFileName, QString *ATitle = nullptr, QString *AFilter = nullptr,
                      QString *ASuffix = nullptr, bool *AConfirmsOverwrite = nullptr,
                      std::function<void()> AThen = {})
{
  // The handler runs after this function has returned, so it captures by copy. The out-arguments
  // are copied as pointers: the caller's variables must live until the dialog has been answered.
  onModal([=](QDialog *d) {
    auto *fd = qobject_cast<QFileDialog *>(d);
    ASSERT_NE(fd, nullptr);
    if (ATitle)
      *ATitle = fd->windowTitle();
    if (AFilter)
      *AFilter = fd->nameFilters().join(u';');
    if (ASuffix)
      *ASuffix = fd->defaultSuffix();
    if (AConfirmsOverwrite)
      *AConfirmsOverwrite = !fd->testOption(QFileDialog::DontConfirmOverwrite);
    // The title, filter and suffix are already filled in at this point, also for a cancelled
    // dialog; AThen runs only on the accepting path.
    if (AFileName.isEmpty()) {
      fd->reject();
      return;
    }
    fd->selectFile(AFileName);
    d->accept(); // QFileDialog::accept, reached through the base
    // Still inside the handler, so AThen can prepare the answer to a message that the saving code
    // shows once the dialog has returned.
    if (AThen)
      AThen();
  });
}

class LogView_Viewer : public ::testing::Test
{
protected:
  TestWindowConfig Settings;
  QTemporaryDir Dir;
  // CRLF between the two lines and none after the last; the expected block count and the saved
  // bytes below build on this.
  const QString Errors = QStringLiteral("SZ-2024/1: nincs főkönyvi szám\r\nSZ-2024/7: árfolyam hiányzik");
};

TEST_F(LogView_Viewer, CopiesTheLinesAndSavesThemAsAnsiText)
{
  auto v = zef::ZefuiCreateForm<Tfrm_LOGVIEW>();
  v->SetContent(Errors, QString());
  EXPECT_EQ(v->mm_ERRORS->document()->blockCount(), 2);
  // An empty second argument means no CSV report, which hides its button. isHidden is used because
  // the form is never shown here, so isVisible would be false for any button.
  EXPECT_TRUE(v->btn_EXCEL->isHidden());

  // Old text goes in first, so the check below can't pass on something the clipboard already held.
  QApplication::clipboard()->setText(QStringLiteral("régi"));
  v->btn_COPY->click();
  // The clipboard text has a bare LF between the lines, although the content was set with CRLF.
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("SZ-2024/1: nincs főkönyvi szám\nSZ-2024/7: árfolyam hiányzik"));
  EXPECT_FALSE(v->mm_ERRORS->textCursor().hasSelection());

  const QString target = Dir.filePath(QStringLiteral("hibak.txt"));
  QString title, filter, suffix;
  // Must come before the click: the dialog is modal, and the click returns only after it has been
  // answered.
  AnswerSaveDialog(target, &title, &filter, &suffix);
  v->btn_SAVE->click();
  EXPECT_EQ(title, QStringLiteral("Hibák mentése fájlba"));
  EXPECT_TRUE(filter.contains(QStringLiteral("*.txt")));
  EXPECT_EQ(suffix, QStringLiteral("txt"));
  const QByteArray bytes = ReadAll(target);
  // Saving ends each line with CRLF, so the last line gains one that Errors doesn't have.
  EXPECT_EQ(bytes, zef::StringToAnsi(QStringLiteral("SZ-2024/1: nincs főkönyvi szám\r\nSZ-2024/7: árfolyam hiányzik\r\n")));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // The text has a single "ő", in "főkönyvi". In UTF-8 it would be the two bytes C5 91 and the
  // count would be 0.
  EXPECT_EQ(bytes.count(char(0xF5)), 1); // "ő" as one CP1250 byte

  // A cancelled dialog writes nothing.
  QFile::remove(target);
  AnswerSaveDialog(QString());
  v->btn_SAVE->click();
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(LogView_Viewer, TheCsvReportHasItsOwnButtonAndFile)
{
  auto v = zef::ZefuiCreateForm<Tfrm_LOGVIEW>();
  const QString csv = QStringLiteral("Bizonylat;Hiba\r\nSZ-2024/1;nincs főkönyvi szám\r\n");
  v->SetContent(Errors, csv);
  EXPECT_FALSE(v->btn_EXCEL->isHidden());
  const QString target = Dir.filePath(QStringLiteral("report.csv"));
  QString title, suffix;
  AnswerSaveDialog(target, &title, nullptr, &suffix);
  v->btn_EXCEL->click();
  EXPECT_EQ(title, QStringLiteral("Feladás report mentése CSV fájlba"));
  EXPECT_EQ(suffix, QStringLiteral("csv"));
  // Unlike the line-by-line text above, the CSV is stored just as it was passed in: it ends with
  // CRLF already and no second one is added.
  EXPECT_EQ(ReadAll(target), zef::StringToAnsi(csv));
}

TEST_F(LogView_Viewer, ShowIsModalTakesCaptionAndSizeAndShowsNothingForNoText)
{
  // Proves that the handler ran; without it, a Show that opened nothing would skip the checks
  // inside and still pass.
  bool shown = false;
  onModal([&](QDialog *d) {
    shown = true;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Feladási hibák"));
    EXPECT_EQ(d->width(), 640);
    auto *v = qobject_cast<Tfrm_LOGVIEW *>(d);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->btn_EXCEL->isHidden());
    // Show blocks until the window closes, so this click is what lets the test go on.
    v->bnt_Close->click();
  });
  Tfrm_LOGVIEW::Show(Errors, QStringLiteral("Feladási hibák"), 640, 0, QStringLiteral("a;b"));
  EXPECT_TRUE(shown);

  Tfrm_LOGVIEW::Show(QString(), QStringLiteral("Üres"), 0, 0); // returns at once
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LogView_Viewer, TheLineViewerIsNotModalSavesALogFileAndFreesItselfOnClose)
{
  // QPointer turns null when the viewer is deleted, which is how the end of the test sees that it
  // freed itself.
  QPointer<Tfrm_StringListViewer> v =
    Tfrm_StringListViewer::ShowStrings(QStringLiteral("Napló"), {QStringLiteral("első sor"), QStringLiteral("második")});
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->isVisible());
  EXPECT_FALSE(v->isModal());
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Napló"));

  const QString target = Dir.filePath(QStringLiteral("futas.log"));
  QString filter, suffix;
  bool confirms = false;
  QString done;
  // The finished message comes after the save dialog closed.
  AnswerSaveDialog(target, nullptr, &filter, &suffix, &confirms,
                   [&done] { AnswerNextMessage(QStringLiteral("OK"), &done); });
  // Runs through both the save dialog and the finished message, so done is filled in when the
  // click returns.
  v->btn_SAVE->click();
  EXPECT_EQ(done, QStringLiteral("Mentés befejeződött!"));
  EXPECT_TRUE(filter.contains(QStringLiteral("*.log")));
  EXPECT_EQ(suffix, QStringLiteral("log"));
  EXPECT_TRUE(confirms);
  EXPECT_EQ(ReadAll(target), zef::StringToAnsi(QStringLiteral("első sor\r\nmásodik\r\n")));

  v->btn_CLOSE->click();
  // Waiting processes events, so a deletion put off to the event loop is seen too. 5000 ms is only
  // the upper limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return v.isNull(); }, 5000));
}

TEST(CommonLog_Indicator, InfoWithoutAnIndicatorShowsOneAndFreeEnablesExactlyTheDisabledWindows)
{
  // The indicator is reached through static functions and outlives a single test, so one left by
  // an earlier test is cleared first.
  TCommonLog::Indicator_Free();
  EXPECT_EQ(TCommonLog::Indicator(), nullptr);
  TCommonLog::Indicator_Info(QStringLiteral("Számlák feldolgozása"));
  ASSERT_NE(TCommonLog::Indicator(), nullptr);
  EXPECT_EQ(TCommonLog::IndicatorText(), QStringLiteral("Számlák feldolgozása"));
  TCommonLog::Indicator_Free();
  TCommonLog::Indicator_Free(); // safe twice
  EXPECT_EQ(TCommonLog::Indicator(), nullptr);

  QWidget owner, other, alreadyDisabled;
  owner.show();
  other.show();
  alreadyDisabled.show();
  // Disabled before the indicator exists. Indicator_Free must leave this window as it was, while
  // it enables the two that Indicator_Create disabled.
  alreadyDisabled.setEnabled(false);
  TCommonLog::Indicator_Create(&owner);
  EXPECT_EQ(TCommonLog::IndicatorText(), QStringLiteral("Kérem várjon türelemmel ..."));
  EXPECT_FALSE(other.isEnabled());
  EXPECT_FALSE(owner.isEnabled());
  // Short waits show nothing; after the delay the indicator appears.
  EXPECT_FALSE(TCommonLog::Indicator()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([] { return TCommonLog::Indicator()->isVisible(); }, 5000));
  // With an indicator already there, Indicator_Info changes its text.
  TCommonLog::Indicator_Info(QStringLiteral("Még egy kicsit"));
  EXPECT_EQ(TCommonLog::IndicatorText(), QStringLiteral("Még egy kicsit"));
  TCommonLog::Indicator_Free();
  EXPECT_TRUE(other.isEnabled());
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_FALSE(alreadyDisabled.isEnabled());
}

} // namespace
