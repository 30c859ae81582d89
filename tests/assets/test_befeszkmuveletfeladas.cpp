// The new-operation dialog with "Feladás főkönyvbe": the operation and its posting are one
// transaction through the posting core; a posted operation cannot be undone; a refused
// posting records no operation either.
#include "assets/assetsmodules.h"
#include "assets/befeszkmuvelet.h"
#include "assets/dm_befeszkeszkozok.h"
#include "assets/frm_befeszkdeletemuvelet.h"
#include "assets/frm_befeszkeszkoz.h"
#include "assets/frm_befeszkeszkozmod.h"
#include "assets/frm_befeszknewmuvelet.h"

#include "ecstestsupport.h"
#include "posting/postingtestdb.h"
#include "support/modaldialogs.h"

#include "common/commonwindowtest.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractItemView>
#include <QTabWidget>

namespace {

using zef::Currency;
using zef::Variant;

class BefeszkMuveletFeladasTest : public postingtest::PostingDbTest
{
protected:
  std::unique_ptr<Tdm_BefeszkEszkoz> M;
  QStringList Errors;

  void SetUp() override
  {
    PostingDbTest::SetUp();
    // The operation is today's (the posting refuses a future day): a year around today.
    const QDate start = QDate::currentDate().addDays(-200);
    Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set KEZDETE = '%1', VEGE = '%2' where UZLETIEV_ID = %3")
                            .arg(start.toString(Qt::ISODate), start.addDays(364).toString(Qt::ISODate))
                            .arg(UzletievID));
    Controller->ExecSQL(QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values "
                                       "(1, %1, 1, 'Gépek')")
                            .arg(FirmID));
    M = std::make_unique<Tdm_BefeszkEszkoz>(Controller.get(), FirmID);
    M->Today = [start] { return start; };
    assetstest::NewPlannedAsset(*M, start);
    ASSERT_TRUE(M->PostEszkoz());
    // The asset's accounts of the year for the planned and the extraordinary depreciation.
    for (const int kind : {3, 4})
      Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FKSZ (ID, BEFESZK_TRANZAKCIO_ID, UZLETI_EV_ID, "
                                         "BEFESZK_ESZKOZ_ID, FKSZ_TART, FKSZ_KOV) values (gen_id(GEN_BEFESZK_FKSZ, 1), "
                                         "%1, %2, %3, '5', '161')")
                              .arg(kind)
                              .arg(UzletievID)
                              .arg(M->Eszkoz.ID));
    TAssetsModules::InstallPosting();
  }
  void TearDown() override
  {
    BefeszkFeladasFactory() = nullptr;
    M.reset();
    PostingDbTest::TearDown();
  }

  // "Új értékváltozási művelet" filled as a user fills it: an extraordinary depreciation
  // of 1 000 today, posted into the year's general journal.
  void NewOperation(const QString &ABizonylatszam)
  {
    Tfrm_BefeszkNewMuvelet dlg;
    dlg.ShowError = [this](const QString &AText) { Errors << AText; };
    dlg.Ask = [](const QString &) { return true; };
    dlg.Init(ecsTorvenySZT, QDate::currentDate(), {}, M.get());
    dlg.lcb_Tranzakcio->setCurrentIndex(dlg.lcb_Tranzakcio->findData(int(ecrTervenFelul)));
    QCoreApplication::processEvents(); // the kind's rule runs once the editor has settled
    dlg.edt_Ertek->setText(QStringLiteral("1 000"));
    dlg.mem_Megjegyzes->setPlainText(QStringLiteral("Sérülés"));
    dlg.cbx_Feladas->setChecked(true);
    // The open years with their currency; the year's one general journal is offered.
    EXPECT_EQ(dlg.lcb_UzletiEv->currentData().toInt(), UzletievID);
    EXPECT_TRUE(dlg.lcb_UzletiEv->currentText().endsWith(QStringLiteral("(HUF)")));
    ASSERT_EQ(dlg.lcb_Naplo->count(), 1);
    EXPECT_EQ(dlg.lcb_Naplo->currentData().toInt(), Naplo[0]);
    dlg.edt_Bizonylatszam->setText(ABizonylatszam);
    dlg.Ok();
  }
  int Muveletek() { return Int(QStringLiteral("select count(*) from BEFESZK_ECS_MUVELET where BEFESZK_TRANZAKCIO_ID = 4")); }
};

TEST_F(BefeszkMuveletFeladasTest, APostedOperationIsOneTransactionAndCannotBeUndone)
{
  // The unposted activation before the operation is named in an information box.
  bool informed = false;
  orvena::test::onModal([&informed](QDialog *ADialog) {
    informed = true;
    ADialog->accept();
  });
  NewOperation(QStringLiteral("BEF-1"));
  EXPECT_TRUE(informed);
  ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Muveletek(), 2); // both laws
  // The accounting-law operation's items are posted, each day an entry: the planned
  // depreciation up to the day before, and the extraordinary depreciation itself with its
  // accounts; the activation stays unposted.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = 'BEF-1' and ELOROGZITES = 1")), 2);
  EXPECT_EQ(Value("select list(BEFESZK_TRANZAKCIO_ID) from (select BEFESZK_TRANZAKCIO_ID from BEFESZK_ECS_TETEL where "
                  "KONYVELVE = 2 order by DATUM)")
                .AsString()
                .toStdString(),
            "3,4");
  EXPECT_EQ(Int(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL t join BEFESZK_ECS_MUVELET m on m.ID = "
                               "t.BEFESZK_ECS_MUVELET_ID join KONYVELESTETELEK l on l.KONYVELESTETEL_ID = "
                               "t.KONYVELESTETEL_ID where m.TORVENY = 1 and m.BEFESZK_TRANZAKCIO_ID = 4 and t.KONYVELVE = "
                               "2 and t.EXPLICIT_TETEL = 1 and l.T_FKVSZ = '5' and l.K_FKVSZ = '161' and "
                               "l.OSSZEG_KONYVEL = 1000")),
            1);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL t join BEFESZK_ECS_MUVELET m on m.ID = "
                               "t.BEFESZK_ECS_MUVELET_ID where KONYVELVE <> 0 and (m.TORVENY = 0 or "
                               "m.BEFESZK_TRANZAKCIO_ID = 1)")),
            0);
  EXPECT_EQ(UnbalancedEntries(), 0);

  // Undo of the posted operation is refused and changes nothing.
  Tfrm_BefeszkDeleteMuvelet del;
  del.ShowError = [this](const QString &AText) { Errors << AText; };
  del.Init(M.get());
  del.Ok();
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Errors[0].toStdString(), "A művelet nem vonható vissza, mert tételei már le vannak könyvelve a főkönyvben. "
                                     "Előbb a könyvelést kell törölni.");
  EXPECT_EQ(Muveletek(), 2);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 2);
}

TEST_F(BefeszkMuveletFeladasTest, ARefusedPostingRecordsNoOperation)
{
  // Without accounts for the year the posting refuses, and the operation goes with it.
  Controller->ExecSQL(QStringLiteral("delete from BEFESZK_FKSZ"));
  orvena::test::onModal([](QDialog *ADialog) { ADialog->accept(); });
  NewOperation(QStringLiteral("BEF-2"));
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Errors[0].toStdString(), "Az eszközhöz nincsennek főkönyvi számok megadva az adott üzleti évhez.");
  EXPECT_EQ(Muveletek(), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from KONYVELESEK")), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from BEFESZK_ECS_TETEL where KONYVELVE = 2")), 0);
}

TEST_F(BefeszkMuveletFeladasTest, TheBrowserShowsThePostingAndOpensItsEntry)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  orvena::test::onModal([](QDialog *ADialog) { ADialog->accept(); });
  NewOperation(QStringLiteral("BEF-3"));
  ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  TAssetsModules::Install();
  auto w = zef::ZefuiCreateForm<Tfrm_BefeszkEszkoz>();
  QStringList said;
  w->ShowWarning = [&said](const QString &AText) { said << AText; };
  QList<QPair<QString, int>> opened;
  w->OpenLedgerEntry = [&opened](const QString &AModule, int AID) { opened.append({AModule, AID}); };
  Tdm_BefeszkEszkozok *dm = w->DM();
  ASSERT_TRUE(dm);
  ASSERT_TRUE(dm->uds_Eszkoz()->Locate(QStringLiteral("ID"), Variant(M->Eszkoz.ID)));
  w->pc_Detail->setCurrentWidget(w->ts_TetelSZT);
  zef::TzefDataSet *hist = dm->EcsTetel();
  // Each row's posting state and direction in words, as the cells' hints give them.
  QAbstractItemView *view = w->gr_EcsTetel->View();
  const int col = w->gr_EcsTetel->ColumnByName(QStringLiteral("KONYVELVE"));
  int posted = -1;
  QStringList states;
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    states << w->EcsTetelHint(r, QStringLiteral("KONYVELVE"));
    if (states.last() == QStringLiteral("előrögzítés") && posted < 0)
      posted = r;
  }
  EXPECT_EQ(states.count(QStringLiteral("előrögzítés")), 2) << states.join(u'|').toStdString();
  EXPECT_EQ(states.count(QString()), hist->RecordCount() - 2);
  ASSERT_GE(posted, 0);
  EXPECT_EQ(w->EcsTetelHint(0, QStringLiteral("MOZGAS_IRANY")), QStringLiteral("Értéknővelő")); // the activation
  EXPECT_EQ(w->EcsTetelHint(posted, QStringLiteral("MOZGAS_IRANY")), QStringLiteral("Értékcsökkentő"));
  // A click on the posting cell opens the pre-recorded entry behind it.
  emit view->clicked(view->model()->index(posted, col));
  const int entry = Int(QStringLiteral("select first 1 K.KONYVELES_ID from KONYVELESEK K where K.BIZONYLATSZAM = 'BEF-3' "
                                       "order by K.KONYVELES_ID"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].first, QStringLiteral("Tfrm_ELOROGZITESEK"));
  EXPECT_EQ(opened[0].second, entry);
  // A row without a posting opens nothing; a closed year refuses.
  emit view->clicked(view->model()->index(0, col));
  EXPECT_EQ(opened.size(), 1);
  Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set LEZARVA = 1 where UZLETIEV_ID = %1").arg(UzletievID));
  w->DetailPageChanged();
  emit view->clicked(view->model()->index(posted, col));
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(said, QStringList{QStringLiteral("A könyvelési tétel nem tekinthető meg, mert az üzleti év le van zárva!")});

  // The editor's document numbers are those of the firm's final entries; the asset's own
  // number stays shown. (A closed year takes no change of its entries: opened again.)
  Controller->ExecSQL(QStringLiteral("update UZLETIEVEK set LEZARVA = 0 where UZLETIEV_ID = %1").arg(UzletievID));
  Controller->ExecSQL(QStringLiteral("update KONYVELESEK set ELOROGZITES = 0 where KONYVELES_ID = %1").arg(entry));
  M->Eszkoz.Bizonylatszam = QStringLiteral("SZ-1");
  Tfrm_BefeszkEszkozMod d;
  d.Init(M.get(), false);
  ASSERT_EQ(d.cb_Bizonylatszam->count(), 1);
  EXPECT_EQ(d.cb_Bizonylatszam->itemText(0), QStringLiteral("BEF-3"));
  EXPECT_EQ(d.cb_Bizonylatszam->currentText(), QStringLiteral("SZ-1"));
}

} // namespace
