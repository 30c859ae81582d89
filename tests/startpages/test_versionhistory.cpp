// The version history (change log through its style sheet, the switch-off), the notices
// reader's file names and the about box.
#include "startpages/changelogrenderer.h"
#include "startpages/frm_about.h"
#include "startpages/frm_versionchangeread.h"
#include "startpages/frm_versionhistory.h"

#include "common/appconfig.h"
#include "shell/dmmaintestfixture.h"
#include "zef/common/zefexception.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Three releases, newest first. The middle date, 2024.03.01., serves as the start date on the
// boundary, and the application name "Régi" differs from the name the tests pass in, so a
// replacement can be seen.
const char *const kLog = R"(<?xml version="1.0" encoding="UTF-8"?>
<changelog application="Régi">
  <version number="3" released="2024.05.01."><entry>Harmadik</entry></version>
  <version number="2" released="2024.03.01."><entry>Második</entry></version>
  <version number="1" released="2024.02.29."><entry>Első</entry></version>
</changelog>
)";
// Prints the application attribute as the heading and each version as "released: entry", which is
// why the tests can search the page for whole strings such as "2024.02.29.: Első".
const char *const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/changelog">
    <html><body><h1><xsl:value-of select="@application"/></h1>
      <xsl:for-each select="version"><p><xsl:value-of select="@released"/>: <xsl:value-of select="entry"/></p></xsl:for-each>
    </body></html>
  </xsl:template>
</xsl:stylesheet>
)";

// Each test gets a new folder with a good log and style sheet side by side. Render is given only
// the log's path, so the sheet is the one lying beside it, and a test breaks one case by
// overwriting or removing either file.
class StartPages_ChangeLogFiles : public ::testing::Test
{
protected:
  QTemporaryDir Dir;
  QString Log() const { return Dir.filePath(QStringLiteral("changelog.xml")); }
  // WriteOnly empties an existing file, so a second call with the same name replaces the text
  // written by SetUp. A failed ASSERT leaves only this helper; the calling test runs on.
  void Write(const QString &AName, const QByteArray &AText)
  {
    QFile f(Dir.filePath(AName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AText);
  }
  void SetUp() override
  {
    Write(QStringLiteral("changelog.xml"), kLog);
    Write(QStringLiteral("changelog.xsl"), kSheet);
  }
};

TEST_F(StartPages_ChangeLogFiles, StartDateLeavesOutEarlierReleasesOnly)
{
  // An empty start date filters nothing, so even the oldest release is on the page, and the
  // heading shows the name passed in instead of the log's "Régi".
  const QString all = TChangeLogRenderer::Render(Log(), QStringLiteral("Orvena"), QString());
  EXPECT_TRUE(all.contains(QStringLiteral("2024.02.29.: Első")));
  EXPECT_TRUE(all.contains(QStringLiteral("<h1>Orvena</h1>")));
  // With 2024.03.01. as the start, the release of 2024.02.29. drops out and the other two stay.
  const QString from = TChangeLogRenderer::Render(Log(), QStringLiteral("Orvena"), QStringLiteral("2024.03.01."));
  EXPECT_FALSE(from.contains(QStringLiteral("Első")));
  EXPECT_TRUE(from.contains(QStringLiteral("2024.03.01.: Második"))); // released on the start date: stays
  EXPECT_TRUE(from.contains(QStringLiteral("Harmadik")));
}

TEST_F(StartPages_ChangeLogFiles, RootWithoutApplicationGetsNone)
{
  // The replacement works on a temporary copy, so kLog keeps its attribute for the other tests.
  // Render overwrites an existing attribute but adds none, hence the empty heading although a name
  // is passed in.
  Write(QStringLiteral("changelog.xml"), QByteArray(kLog).replace(" application=\"Régi\"", ""));
  const QString html = TChangeLogRenderer::Render(Log(), QStringLiteral("Orvena"), QString());
  EXPECT_TRUE(html.contains(QStringLiteral("<h1></h1>")));
}

TEST_F(StartPages_ChangeLogFiles, MissingOrUnreadableFilesGiveABlankPage)
{
  // The log breaks off inside a tag and cannot be parsed, while the style sheet is still the good
  // one from SetUp.
  Write(QStringLiteral("changelog.xml"), "<changelog><version");
  EXPECT_TRUE(TChangeLogRenderer::Render(Log(), QStringLiteral("Orvena"), QString()).isEmpty());
  QFile::remove(Dir.filePath(QStringLiteral("changelog.xsl")));
  // The good log is put back, so the second blank page can come only from the missing style sheet.
  Write(QStringLiteral("changelog.xml"), kLog);
  EXPECT_TRUE(TChangeLogRenderer::Render(Log(), QStringLiteral("Orvena"), QString()).isEmpty());
}

TEST_F(StartPages_ChangeLogFiles, StyleSheetMayNotWriteFiles)
{
  const QString target = Dir.filePath(QStringLiteral("kiirt.txt"));
  // The sheet uses the EXSLT document element to write "x" to a path inside the test's own folder,
  // so a file that did get written would vanish with that folder.
  Write(QStringLiteral("changelog.xsl"),
        QStringLiteral("<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                       "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" xmlns:exsl=\"http://exslt.org/common\" "
                       "extension-element-prefixes=\"exsl\"><xsl:template match=\"/\"><exsl:document href=\"%1\">x"
                       "</exsl:document><html/></xsl:template></xsl:stylesheet>")
          .arg(target)
          .toUtf8());
  // A forbidden write is raised as an exception, unlike a missing or malformed file, which gives
  // an empty page. The check after it makes sure that nothing was written before the exception.
  EXPECT_THROW(TChangeLogRenderer::Render(Log(), QStringLiteral("Orvena"), QString()), EORVENAException);
  EXPECT_FALSE(QFileInfo::exists(target));
}

// Points the window's static hooks at this test's files and at a list, so a switch-off is recorded
// as a user and version pair and needs no database.
class StartPages_VersionHistoryWindow : public StartPages_ChangeLogFiles
{
protected:
  QList<std::pair<int, QString>> Disabled;
  std::function<QString()> OldFile;
  std::function<void(int, const QString &)> OldDisable;
  void SetUp() override
  {
    StartPages_ChangeLogFiles::SetUp();
    // The old hooks are copied before they are overwritten, for TearDown to put back.
    OldFile = Tfrm_VERSIONHISTORY::ChangeLogFile();
    OldDisable = Tfrm_VERSIONHISTORY::DisableVersionHistory();
    // The accessors return references to shared functions, so these assignments hold for every
    // window made from here on. The lambdas capture this fixture and must be gone before it is
    // destroyed.
    Tfrm_VERSIONHISTORY::ChangeLogFile() = [this] { return Log(); };
    Tfrm_VERSIONHISTORY::DisableVersionHistory() = [this](int AUser, const QString &AVersion) {
      Disabled.append({AUser, AVersion});
    };
    TAppconfig::Instance().CurrentUserID = 5;
    TAppconfig::Instance().AppVersion = QStringLiteral("1.0.2");
  }
  void TearDown() override
  {
    Tfrm_VERSIONHISTORY::ChangeLogFile() = OldFile;
    Tfrm_VERSIONHISTORY::DisableVersionHistory() = OldDisable;
    TAppconfig::Instance().CurrentUserID = 0;
  }
};

TEST_F(StartPages_VersionHistoryWindow, FromTheMenuNoSwitchOffAndNoMagnifier)
{
  // No start-up request comes before this, so the window opens as it does from the menu.
  auto w = zef::ZefuiCreateForm<Tfrm_VERSIONHISTORY>();
  w->show();
  EXPECT_FALSE(w->ShowOptions());
  // A child is visible only when its window is shown, so without the show() above this would pass
  // for the wrong reason.
  EXPECT_FALSE(w->chk_DISABLESHOW->isVisible());
  ASSERT_TRUE(w->FBrowser);
  EXPECT_TRUE(w->FBrowser->toPlainText().contains(QStringLiteral("Harmadik")));
  EXPECT_FALSE(w->lb_Error);
  EXPECT_FALSE(w->Lens());
  w->chk_DISABLESHOW->setChecked(true); // whatever the box holds
  w->done(2);
  EXPECT_TRUE(Disabled.isEmpty());
}

TEST_F(StartPages_VersionHistoryWindow, AtStartUpTheTickedBoxSwitchesOffThisVersion)
{
  // The request has to be set before the window is created, because it applies to the next window
  // made.
  Tfrm_VERSIONHISTORY::SetStartupRequest();
  auto w = zef::ZefuiCreateForm<Tfrm_VERSIONHISTORY>();
  w->show();
  EXPECT_TRUE(w->ShowOptions());
  EXPECT_TRUE(w->chk_DISABLESHOW->isVisible());
  ASSERT_TRUE(w->Lens());
  EXPECT_TRUE(w->MagnifierActive());
  // Only the width grows, by half, so passing the limit in one direction is enough to turn the
  // magnifier off.
  w->resize(int(w->width() * 1.5), w->height());
  EXPECT_FALSE(w->MagnifierActive()); // more than 1.3 times the first size
  w->chk_DISABLESHOW->setChecked(true);
  w->done(2);
  // ASSERT stops the test here if nothing was recorded, since the next lines index the first
  // element.
  ASSERT_EQ(Disabled.size(), 1);
  EXPECT_EQ(Disabled[0].first, 5);
  EXPECT_EQ(Disabled[0].second, QStringLiteral("1.0.2"));
  // The request was one-shot: the next window is the menu's.
  auto next = zef::ZefuiCreateForm<Tfrm_VERSIONHISTORY>();
  EXPECT_FALSE(next->ShowOptions());
}

TEST_F(StartPages_VersionHistoryWindow, TransformErrorShowsInPlaceOfThePage)
{
  // Both files parse, but the sheet ends its own run with a terminating message. This reaches the
  // error label, where a missing or malformed file would only give an empty page.
  Write(QStringLiteral("changelog.xsl"),
        "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">rossz</xsl:message></xsl:template></xsl:stylesheet>");
  auto w = zef::ZefuiCreateForm<Tfrm_VERSIONHISTORY>();
  EXPECT_FALSE(w->FBrowser);
  ASSERT_TRUE(w->lb_Error);
  // Only the fixed first line is compared; the detail that follows it is left open.
  EXPECT_TRUE(w->lb_Error->text().startsWith(QStringLiteral("Hiba a verziótörténet megjelenítésekor!\r\n")));
}

// The switch-off through the main data module: the same version is not shown again, a new one is.
class StartPages_VersionHistorySwitchOff : public orvena::test::DmMainFixture
{
};

TEST_F(StartPages_VersionHistorySwitchOff, TickedBoxHoldsForThisVersionOnly)
{
  Open();
  QTemporaryDir dir;
  std::function<QString()> oldFile = Tfrm_VERSIONHISTORY::ChangeLogFile();
  // The folder stays empty, so there is no log to show; the test needs only the check box and the
  // way the window closes.
  Tfrm_VERSIONHISTORY::ChangeLogFile() = [&dir] { return dir.filePath(QStringLiteral("changelog.xml")); };
  // The guard is declared after the folder and so runs before it is destroyed, also when an
  // assertion leaves the test early. The hook therefore never keeps a reference to a dead folder.
  auto restore = qScopeGuard([&] { Tfrm_VERSIONHISTORY::ChangeLogFile() = oldFile; });
  TAppconfig::Instance().CurrentUserID = 1;
  TAppconfig::Instance().AppVersion = QStringLiteral("0.1.0");
  EXPECT_FALSE(dm->VersionHistoryIsDisabled(1, QStringLiteral("0.1.0")));
  // Without the request the tick would be ignored on closing, as for a window opened from the
  // menu.
  Tfrm_VERSIONHISTORY::SetStartupRequest();
  {
    // The switch-off hook is not replaced here, so closing stores the flag for user 1 and version
    // 0.1.0, and the data module reads it back after the window is gone.
    auto w = zef::ZefuiCreateForm<Tfrm_VERSIONHISTORY>();
    w->chk_DISABLESHOW->setChecked(true);
    w->done(2);
  }
  EXPECT_TRUE(dm->VersionHistoryIsDisabled(1, QStringLiteral("0.1.0")));
  EXPECT_FALSE(dm->VersionHistoryIsDisabled(1, QStringLiteral("0.2.0")));
  TAppconfig::Instance().CurrentUserID = 0;
}

TEST(StartPages_VersionChangeRead, NoticeFilesRenamedOnceAndListedNewestFirst)
{
  QTemporaryDir dir;
  // Two names lack the blank before the year, one already has it, and two have no year and must
  // stay off the list. Empty files will do, as only the names matter.
  for (const char *name : {"Orvena2023#1.pdf", "Orvena2024#1.pdf", "Orvena 2022#2.pdf", "orvena_egyeb.pdf", "leiras.pdf"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Tfrm_VersionChangeRead::RenameNoticeFiles(dir.path());
  Tfrm_VersionChangeRead::RenameNoticeFiles(dir.path()); // a renamed file no longer matches
  // The year decides before the number after "#": 2022#2 comes last although its number is the
  // highest.
  EXPECT_EQ(Tfrm_VersionChangeRead::NoticeFiles(dir.path()),
            (QStringList{QStringLiteral("Orvena 2024#1.pdf"), QStringLiteral("Orvena 2023#1.pdf"),
                         QStringLiteral("Orvena 2022#2.pdf")}));
  QTemporaryDir empty;
  EXPECT_TRUE(Tfrm_VersionChangeRead::NoticeFiles(empty.path()).isEmpty());
}

TEST(StartPages_VersionChangeRead, EmptyFolderGivesNoSelection)
{
  QTemporaryDir empty;
  // The folder is set before the form is created, because the form fills its list while it is
  // being made.
  TAppconfig::Instance().VerChangePDFPath = empty.path();
  auto w = zef::ZefuiCreateForm<Tfrm_VersionChangeRead>();
  EXPECT_EQ(w->ed_FileList->count(), 0);
  EXPECT_TRUE(w->ZEFProperties()->PDFFileName().isEmpty());
  EXPECT_FALSE(w->btn_OPEN->isEnabled());
  TAppconfig::Instance().VerChangePDFPath.clear();
}

TEST(StartPages_VersionChangeRead, FirstNoticeIsShownBesideTheList)
{
  QTemporaryDir dir;
  for (const char *name : {"Orvena 2023#1.pdf", "Orvena 2024#2.pdf"}) {
    QPdfWriter writer(dir.filePath(QString::fromLatin1(name)));
    // The painter is declared after the writer, so it ends first on each pass and the PDF is
    // finished before the writer goes.
    QPainter painter(&writer);
    painter.drawText(100, 100, QString::fromLatin1(name));
  }
  TAppconfig::Instance().VerChangePDFPath = dir.path();
  auto w = zef::ZefuiCreateForm<Tfrm_VersionChangeRead>();
  ASSERT_EQ(w->ed_FileList->count(), 2);
  EXPECT_EQ(w->ed_FileList->currentRow(), 0);
  // Row 0 is selected without a click and holds the newest notice, 2024, although the 2023 file
  // was written first.
  EXPECT_EQ(w->ZEFProperties()->PDFFileName(), QDir(dir.path()).filePath(QStringLiteral("Orvena 2024#2.pdf")));
  EXPECT_TRUE(w->btn_OPEN->isEnabled());
  // The viewer is found by its object name; its parent being a splitter shows that it sits beside
  // the list.
  auto *viewer = w->findChild<QWidget *>(QStringLiteral("AcroPDF"));
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(qobject_cast<QSplitter *>(viewer->parentWidget()));
  // Moving the selection alone changes the file name; no button is pressed.
  w->ed_FileList->setCurrentRow(1);
  EXPECT_EQ(w->ZEFProperties()->PDFFileName(), QDir(dir.path()).filePath(QStringLiteral("Orvena 2023#1.pdf")));
  TAppconfig::Instance().VerChangePDFPath.clear();
}

TEST(StartPages_About, VersionAndCopyright)
{
  TAppconfig::Instance().AppFullVersion = QStringLiteral("1.0.2.7");
  auto w = zef::ZefuiCreateForm<Tfrm_ABOUT>();
  EXPECT_EQ(w->lb_VERSIONINFO->text(), QStringLiteral("1.0.2.7 verzió"));
  // Only the start is compared, so the rest of the line may change.
  EXPECT_TRUE(w->lb_COPYRIGHT->text().startsWith(QStringLiteral("Copyright ©")));
  EXPECT_TRUE(w->btn_CLOSE->isDefault());
}

} // namespace
