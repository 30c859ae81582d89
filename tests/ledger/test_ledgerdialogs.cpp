// The ledger's two dialog layouts: what they show and that they are read-only where they
// must be. With ORVENA_SCREENS set, their pictures are kept in that folder.
#include "ledger/frm_ledgerdialogs.h"

#include "common/commonwindowtest.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Does nothing unless ORVENA_SCREENS holds a folder, so a plain run neither shows nor grabs the
// window here. AName is the file name without its extension.
void Picture(QWidget *AWindow, const char *AName)
{
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    AWindow->show();
    AWindow->grab().save(keep + u'/' + QString::fromLatin1(AName) + QStringLiteral(".png"));
  }
}

TEST(LedgerDialogs, PartnerInvoicesAreAReadOnlyListGroupedByAccountType)
{
  // Stands before the form, so it is destroyed after it and holds for the form's whole life.
  orvena::test::TestWindowConfig config;
  auto d = zef::ZefuiCreateForm<Tfrm_PARTNERSZAMLAK>(nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Partner számlái"));
  EXPECT_EQ(d->btn_VALASZT->text(), QStringLiteral("Választ"));
  // With no edit triggers, neither a key nor a double click opens a cell editor.
  EXPECT_EQ(d->gr_SZAMLAK->View()->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Both keys stay in the grid as columns that can be found by name; only their display is off.
  for (const char *hidden : {"KONYVELESTETEL_ID", "KONYVELES_ID"})
    EXPECT_FALSE(d->gr_SZAMLAK->Column(d->gr_SZAMLAK->ColumnByName(QString::fromLatin1(hidden))).Visible) << hidden;
  const std::pair<int, const char *> groups[] = {{1, "Vevő"}, {2, "Szállító"}, {3, "Bank"}, {4, "Pénztár"}};
  // GroupCaption is static, so the captions are checked without any invoice rows. They are decoded
  // as UTF-8 because of the accented letters, which Latin-1 would split in two.
  for (const auto &[tipus, caption] : groups)
    EXPECT_EQ(Tfrm_PARTNERSZAMLAK::GroupCaption(tipus), QString::fromUtf8(caption));
  Picture(d.get(), "ledger-partnerszamlak");
}

TEST(LedgerDialogs, BankEntryDataShowsTheEntryAndItsCommands)
{
  orvena::test::TestWindowConfig config;
  auto d = zef::ZefuiCreateForm<Tfrm_KONYVELESBANKMOD>(nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Könyvelési adatok megadása"));
  // Searched by type alone, without a name. The assertion has to end the test on null because the
  // next check dereferences the result.
  auto *pages = d->findChild<QTabWidget *>();
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Csoportos könyvelés"));
  QStringList readOnly;
  for (zef::TzefDBEdit *e : d->findChildren<zef::TzefDBEdit *>())
    if (e->isReadOnly())
      readOnly << e->property("FieldName").toString();
  EXPECT_TRUE(readOnly.contains(QStringLiteral("NAPLOSORSZAM")));
  EXPECT_FALSE(readOnly.contains(QStringLiteral("BIZONYLATSZAM")));
  QStringList commands;
  // actions() keeps the toolbar's order and a separator has an empty text, so the comparison below
  // fixes the order too and fails on an added separator.
  for (QAction *a : d->findChild<QToolBar *>(QStringLiteral("tb_TETELEK"))->actions())
    commands << a->text();
  EXPECT_EQ(commands, (QStringList{"Új előírás", "Új jóváírás", "Új terhelés", "Módosít", "Törlés"}));
  QStringList choices;
  for (QRadioButton *r : d->findChildren<QRadioButton *>())
    choices << r->text();
  EXPECT_EQ(choices, (QStringList{"Folyószámlás", "Nem folyószámlás"}));
  Picture(d.get(), "ledger-konyvelesbankmod");
}

} // namespace

#include "ledger/ledgermodules.h"
#include "ledger/naplosorszam.h"
#include "zef/ui/zefalert.h"
#include "zef/ui/zefalertwindow.h"

#include <QApplication>

namespace {

// The program shows the serial number of a finalised entry (and of a batch, and of a cash
// settlement) in an alert window of its own; a failed settlement goes to the red one.
TEST(LedgerDialogs, SerialNumbersAreAnnouncedInTheProgramsAlertWindow)
{
  // InstallAlerts keeps a sink that is already set, so a leftover one has to go first; otherwise
  // the assertion below could pass on the old sink.
  NaploSorszamAlertSink() = nullptr;
  TLedgerModules::InstallAlerts();
  ASSERT_TRUE(NaploSorszamAlertSink());
  // Matches by type and object name whether or not the window is visible; null means that no such
  // window exists yet.
  const auto shown = [](const char *AName) -> zef::TzefAlertWindow * {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *a = dynamic_cast<zef::TzefAlertWindow *>(w); a && a->objectName() == QLatin1String(AName))
        return a;
    return nullptr;
  };
  ShowNaploSorszam(QStringLiteral("Napló sorszám"), QStringLiteral("Vevő számlák"), 17);
  EXPECT_EQ(shown("awm_MAIN"), nullptr); // queued: shown once the caller returns to the loop
  QCoreApplication::processEvents();
  zef::TzefAlertWindow *w = shown("awm_MAIN");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), QStringLiteral("Napló sorszám"));
  EXPECT_EQ(w->Text(), QStringLiteral("17\r\nVevő számlák"));
  EXPECT_EQ(w->CloseDelay(), 3000);
  // Both numbers go in under the same key and name, so they merge into one range: 4 and 6 read "4
  // -> 6" although 5 was never added. The checks use the pointer found above, so the second
  // message has to reuse the first one's window.
  TNaploSorszamDictionary batch;
  batch.AddNaploSorszam(1, QStringLiteral("Pénztár"), 4);
  batch.AddNaploSorszam(1, QStringLiteral("Pénztár"), 6);
  ShowNaploSorszam(QStringLiteral("KP. kiegyenlítés"), batch);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->Caption(), QStringLiteral("KP. kiegyenlítés"));
  EXPECT_EQ(w->Text(), QStringLiteral("4 -> 6\r\nPénztár"));
  ShowCustom(QStringLiteral("KP. kiegyenlítés: Hiba!"), QStringLiteral("Nincs nyitott tétel"));
  QCoreApplication::processEvents();
  ASSERT_NE(zef::SharedAlertWindow(), nullptr);
  EXPECT_EQ(zef::SharedAlertWindow()->Caption(), QStringLiteral("KP. kiegyenlítés: Hiba!"));
  // A sink set before (a test's, a second program part's) is kept.
  bool mine = false;
  NaploSorszamAlertSink() = [&](const QString &, const QString &, bool) { mine = true; };
  TLedgerModules::InstallAlerts();
  ShowNaploSorszam(QStringLiteral("Napló sorszám"), QStringLiteral("Bank"), 1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(mine);
  // The sink holds a reference to the local variable mine, so it has to be cleared before the test
  // returns.
  NaploSorszamAlertSink() = nullptr;
}

} // namespace
