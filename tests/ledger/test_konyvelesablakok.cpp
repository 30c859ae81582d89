// The two list windows made by the framework on a small ledger: each shows its own commands,
// the day filters choose the rows, the pre-recordings' status menu lists the register, and
// a delete from the window goes through the list's rules.
#include "ledgertestdb.h"

#include "ledger/frm_konyvelesek.h"
#include "ledger/ledgermodules.h"

#include "common/commonwindowtest.h"
#include "common/firmconfig.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace ledgertest;
using zef::Variant;

class KonyvelesAblakTest : public LedgerDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  QStringList Messages, Questions;
  int OldFirm = 0;

  void SetUp() override
  {
    LedgerDbTest::SetUp();
    Params.Parameters().Add(QStringLiteral("CURRENT_UZLETIEV_ID"), Variant(UzletievID));
    OldFirm = TFirmConfig::Instance().CurrentFirmID;
    TFirmConfig::Instance().CurrentFirmID = FirmID;
    TLedgerModules::Install();
  }
  void TearDown() override
  {
    TFirmConfig::Instance().CurrentFirmID = OldFirm;
    QCoreApplication::processEvents(); // the queued serial-number alerts of the postings
    LedgerDbTest::TearDown();
  }
  template <class W>
  std::unique_ptr<W> Window()
  {
    std::unique_ptr<W> w = zef::ZefuiCreateForm<W>();
    w->Message = [this](const QString &AText) { Messages << AText; };
    w->Confirm = [this](const QString &AText) {
      Questions << AText;
      return true;
    };
    w->YearClosed = [] { return false; };
    if (w->Lista()) {
      w->Lista()->Message = w->Message;
      w->Lista()->Confirm = w->Confirm;
      w->Lista()->YearClosed = w->YearClosed;
    }
    return w;
  }
  static bool Shown(QWidget &AWindow, const char *AButton)
  {
    auto *b = AWindow.findChild<QToolButton *>(QString::fromLatin1(AButton));
    return b && !b->isHidden();
  }
};

TEST_F(KonyvelesAblakTest, EachListShowsItsRowsAndCommands)
{
  const int e = AddEntry(Naplo[0], true, S("E-1"), General());
  AddEntry(Naplo[0], true, S("E-2"), General());
  Exec("update KONYVELESEK set KONYVELESDATUMA = current_date - 40 where BIZONYLATSZAM = 'E-2'");
  Exec("insert into ELOROGZITESSTATUS (ELOROGZITESSTATUS_ID, MEGNEVEZES) values (5, 'Kész')");
  auto w = Window<Tfrm_ELOROGZITESEK>();
  ASSERT_NE(w->DataModule(), nullptr);
  EXPECT_EQ(w->DataModule()->KonyvelesClass(), TKonyvelesClass::kcElorogzites);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Előrögzítések"));
  zef::TzefDataSet &k = *w->DataModule()->uds_Konyvelesek();
  EXPECT_EQ(k.RecordCount(), 1); // "Mai" at start
  w->PressDayFilter(QStringLiteral("lb_FLT_FULL"));
  EXPECT_EQ(k.RecordCount(), 2);
  EXPECT_EQ(w->Lista()->LastFilterDays, QStringLiteral("FLT_FULL"));
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    w->resize(1100, 500);
    w->show();
    w->grab().save(keep + QStringLiteral("/ledger-elorogzitesek.png"));
  }
  EXPECT_TRUE(Shown(*w, "btn_KONYVELES"));
  EXPECT_TRUE(Shown(*w, "btn_GROUPCHANGENAPLO"));
  EXPECT_FALSE(Shown(*w, "btn_Pontozas"));
  ASSERT_NE(w->btn_Statusz, nullptr);

  // The status menu: the two fixed items, the separator, then the register.
  QMenu menu;
  w->BuildStatusMenu(&menu);
  QStringList items;
  for (QAction *a : menu.actions())
    items << a->text();
  EXPECT_EQ(items, (QStringList{"<státusz törlés>", "<új státusz rögzítés>", "Választható státusz:", "Kész"}));
  ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(e)));
  menu.actions().last()->trigger();
  EXPECT_EQ(LedgerDbTest::Int(QStringLiteral("select ELOROGZITESSTATUS_ID from KONYVELESEK where KONYVELES_ID = %1").arg(e)), 5);

  // Delete from the window: the pre-recording's question, then the row is gone for good.
  ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(e)));
  w->a_DB_DELETE->setEnabled(true);
  w->a_DB_DELETE->trigger();
  EXPECT_EQ(Questions.value(0), QStringLiteral("Valóban törli az előrögzített könyvelést a tételeivel együtt?"));
  EXPECT_EQ(LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK where KONYVELES_ID = %1").arg(e)), 0);
  EXPECT_EQ(k.RecordCount(), 1);

  // The other one posted, for the entries list.
  ASSERT_TRUE(Object(TKonyvelesClass::kcElorogzites)->ElorogzitesKonyvel({k.FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger()}));
  auto f = Window<Tfrm_KONYVELESEK>();
  EXPECT_EQ(f->DataModule()->KonyvelesClass(), TKonyvelesClass::kcKonyveles);
  EXPECT_FALSE(Shown(*f, "btn_KONYVELES"));
  EXPECT_FALSE(Shown(*f, "btn_GROUPCHANGENAPLO"));
  EXPECT_TRUE(Shown(*f, "btn_Pontozas"));
  EXPECT_EQ(f->btn_Statusz, nullptr);
  ASSERT_NE(f->chk_Torolt, nullptr);
  // No editor yet: "Új" says so and opens nothing.
  f->a_DB_INSERT->setEnabled(true);
  f->a_DB_INSERT->trigger();
  EXPECT_EQ(Messages.value(0), Tfrm_CUSTOMKONYVELESEK::EditorNotAvailableText());
  // Nor is a copy made that only the editor could post.
  const int fin = LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK"));
  f->PressDayFilter(QStringLiteral("lb_FLT_FULL"));
  ASSERT_EQ(f->DataModule()->uds_Konyvelesek()->RecordCount(), 1);
  f->a_DataCopy->setEnabled(true);
  f->a_DataCopy->trigger();
  EXPECT_EQ(Messages.size(), 2);
  EXPECT_EQ(LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK")), fin);
}

} // namespace
