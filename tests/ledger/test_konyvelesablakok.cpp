// The two list windows made by the framework on a small ledger: each shows its own commands,
// the day filters choose the rows, the pre-recordings' status menu lists the register, and
// a delete from the window goes through the list's rules; the editor opens from the button
// bar and from a closing's document number; an export carries the currency.
#include "ledgertestdb.h"

#include "ledger/frm_konyvelesek.h"
#include "ledger/frm_konyvelesmod.h"
#include "ledger/frm_zaras.h"
#include "ledger/ledgermodules.h"
#include "ledger/naplosorszam.h"
#include "ledger/zarasmodules.h"

#include "common/commonwindowtest.h"
#include "common/firmconfig.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/uimodaltest.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefui_frm_basedbdialog.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridsearch.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace ledgertest;
using zef::Variant;

// What the entry editor was opened on: the editor itself, its mode, the entry and whether
// the entry was new. It is closed with Cancel.
struct Opened
{
  bool Editor = false;
  zef::TzefuiDialogMode Mode = zef::TzefuiDialogMode::dmEdit;
  int KonyvelesID = 0;
  bool Inserting = false;
};
void Note(std::vector<Opened> &ASeen, QDialog *ADialog)
{
  Opened o;
  if (auto *e = qobject_cast<Tfrm_KonyvelesMod *>(ADialog)) {
    o.Editor = true;
    o.Mode = e->DBProperties()->DialogMode();
    e->Message = [](const QString &) {};
    e->DeferredStart();
    zef::TzefDataSet &k = *e->Module()->uds_Konyvelesek();
    o.Inserting = k.State() == zef::TDataSetState::dsInsert;
    o.KonyvelesID = k.FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger();
  }
  ASeen.push_back(o);
  // Cancel without its question: everything the editor did is rolled back.
  if (auto *e = qobject_cast<Tfrm_KonyvelesMod *>(ADialog))
    e->DBProperties()->CancelAndRollbackDataSets();
  ADialog->done(0);
}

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
    // Recorded: the alert window would take the offscreen activation from later windows.
    NaploSorszamAlertSink() = [](const QString &, const QString &, bool) {};
    TZarasModules::Install();
  }
  void TearDown() override
  {
    NaploSorszamAlertSink() = nullptr;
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
  // The list on the screen with the "Mind" day filter pressed (null when it is not shown).
  template <class W>
  std::unique_ptr<W> ShownWithEveryDay()
  {
    std::unique_ptr<W> w = Window<W>();
    w->resize(1100, 600);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
      return nullptr;
    w->PressDayFilter(QStringLiteral("lb_FLT_FULL"));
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
  // Their tags and pictures: clear -1, new -2, a status its id; each kind its own picture.
  const QList<QAction *> acts = menu.actions();
  EXPECT_EQ(acts[0]->data().toInt(), -1);
  EXPECT_EQ(acts[1]->data().toInt(), -2);
  EXPECT_EQ(acts[3]->data().toInt(), 5);
  for (int i : {0, 1, 3})
    EXPECT_FALSE(acts[i]->icon().isNull()) << i;
  EXPECT_NE(acts[0]->icon().cacheKey(), acts[1]->icon().cacheKey());
  EXPECT_NE(acts[1]->icon().cacheKey(), acts[3]->icon().cacheKey());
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
  // "Új" opens the entry editor on a new entry of the list's class; Cancel leaves nothing.
  const int fin = LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK"));
  std::vector<Opened> seen;
  orvena::test::OnModal([&seen](QDialog *d) { Note(seen, d); });
  f->a_DB_INSERT->setEnabled(true);
  f->a_DB_INSERT->trigger();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].Editor);
  EXPECT_TRUE(seen[0].Inserting);
  EXPECT_EQ(LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK")), fin);
  // A copy is made in the list's transaction and shown in the editor; Cancel rolls it back.
  f->PressDayFilter(QStringLiteral("lb_FLT_FULL"));
  ASSERT_EQ(f->DataModule()->uds_Konyvelesek()->RecordCount(), 1);
  orvena::test::OnModal([&seen](QDialog *d) { Note(seen, d); });
  f->a_DataCopy->setEnabled(true);
  f->a_DataCopy->trigger();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].Editor);
  EXPECT_EQ(LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK")), fin);
}

// Eight pre-recordings; the fifth row, chosen by a click, deleted from the window: the
// seven others are all listed and shown, the sixth now in the fifth place.
TEST_F(KonyvelesAblakTest, DeletingTheFifthRowKeepsTheOthersShown)
{
  for (int i = 1; i <= 8; ++i)
    AddEntry(Naplo[0], true, Variant(QStringLiteral("D-%1").arg(i)), General());
  auto w = ShownWithEveryDay<Tfrm_ELOROGZITESEK>();
  ASSERT_TRUE(w);
  auto *grid = w->findChild<zef::TzefGrid *>();
  ASSERT_NE(grid, nullptr);
  const int col = grid->ColumnByName(QStringLiteral("BIZONYLATSZAM"));
  ASSERT_GE(col, 0);
  QAbstractItemModel *m = grid->View()->model();
  const auto cell = [&](int ARow) { return m->data(m->index(ARow, col)).toString(); };
  ASSERT_EQ(m->rowCount(), 8);
  const QString fifth = cell(4), sixth = cell(5);
  QTest::mouseClick(grid->View()->viewport(), Qt::LeftButton, {}, grid->View()->visualRect(m->index(4, col)).center());
  zef::TzefDataSet &k = *w->DataModule()->uds_Konyvelesek();
  ASSERT_EQ(k.FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString(), fifth);
  w->a_DB_DELETE->setEnabled(true);
  w->a_DB_DELETE->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(LedgerDbTest::Int(QStringLiteral("select count(*) from KONYVELESEK where BIZONYLATSZAM = '%1'").arg(fifth)), 0);
  QStringList shown;
  for (int r = 0; r < m->rowCount(); ++r) {
    EXPECT_FALSE(grid->View()->isRowHidden(r)) << r;
    EXPECT_GT(grid->View()->rowHeight(r), 0) << r;
    shown << cell(r);
  }
  EXPECT_EQ(m->rowCount(), 7);
  EXPECT_EQ(cell(4), sixth);
  shown.sort();
  QStringList stored;
  for (int i = 1; i <= 8; ++i)
    if (QStringLiteral("D-%1").arg(i) != fifth)
      stored << QStringLiteral("D-%1").arg(i);
  EXPECT_EQ(shown.join(u' ').toStdString(), stored.join(u' ').toStdString());
}

// The entries list open while a closing books its entries elsewhere (group names of 46
// characters, as a closing names them after their accounts): the closing's change event
// brings every one of them into the list beside the rows it had.
TEST_F(KonyvelesAblakTest, TheEntriesListShowsWhatAClosingBookedElsewhere)
{
  std::unique_ptr<zef::TzefDBRefreshManager> own;
  if (!zef::RefreshManager())
    own = std::make_unique<zef::TzefDBRefreshManager>();
  for (int i = 1; i <= 7; ++i)
    AddEntry(Naplo[0], false, Variant(QStringLiteral("K-%1").arg(i)), General());
  auto w = ShownWithEveryDay<Tfrm_KONYVELESEK>();
  ASSERT_TRUE(w);
  zef::TzefDataSet &k = *w->DataModule()->uds_Konyvelesek();
  ASSERT_EQ(k.RecordCount(), 7);
  const QString name = QStringLiteral("Egyéb rendkívüli ráfordítások és veszteségek 1").left(46);
  for (const char *b : {"eredményszámlák", "adózott_eredmény", "mérleg_zárása"}) {
    const int id = AddEntry(Naplo[4], false, S(b), General());
    Controller->ExecSQL(QStringLiteral("update KTETELGAZDESEMCSOPORTOK set CSOP_MEGNEVEZES = '%1' where KONYVELESTETELCSOPORT_ID in "
                        "(select KONYVELESTETELCSOPORT_ID from KONYVELESTETELCSOPORTOK where KONYVELES_ID = %2)")
             .arg(name)
             .arg(id));
  }
  zef::RefreshManager()->SendEvent(nullptr, QStringLiteral("KONYVELES"), false);
  QCoreApplication::processEvents();
  auto *grid = w->findChild<zef::TzefGrid *>();
  ASSERT_NE(grid, nullptr);
  QAbstractItemModel *m = grid->View()->model();
  const int col = grid->ColumnByName(QStringLiteral("BIZONYLATSZAM"));
  QStringList shown;
  for (int r = 0; r < m->rowCount(); ++r) {
    EXPECT_FALSE(grid->View()->isRowHidden(r)) << r;
    shown << m->data(m->index(r, col)).toString();
  }
  shown.sort();
  EXPECT_EQ(shown.join(u' ').toStdString(),
            "K-1 K-2 K-3 K-4 K-5 K-6 K-7 adózott_eredmény eredményszámlák mérleg_zárása");
}

TEST_F(KonyvelesAblakTest, TheEditorOpensFromTheButtonBarAndFromAClosingsDocumentNumber)
{
  const int e = AddEntry(Naplo[0], false, S("E-1"), General());
  const int other = AddEntry(Naplo[0], false, S("E-2"), General());
  Exec(QStringLiteral("insert into FK_ZARAS (ID, CEG_ID, UZLETIEV_ID, DATUMTOL, DATUMIG, KONYV_DATUM, TELJES_EV_ZARAS, "
                      "KONYV_ZARAS_ID) values (1, %1, %2, current_date, current_date, current_date, 1, %3)")
           .arg(FirmID)
           .arg(UzletievID)
           .arg(e)
           .toUtf8()
           .constData());

  std::vector<Opened> seen;
  {
    // The bar opens the current entry in view mode.
    auto w = Window<Tfrm_KONYVELESEK>();
    zef::TzefDataSet &k = *w->DataModule()->uds_Konyvelesek();
    ASSERT_TRUE(k.Locate(QStringLiteral("KONYVELES_ID"), Variant(other)));
    orvena::test::OnModal([&seen](QDialog *d) { Note(seen, d); });
    QTest::mouseDClick(w->pnl_ButtonBase, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].Editor);
    EXPECT_EQ(seen[0].Mode, zef::TzefuiDialogMode::dmView);
    EXPECT_EQ(seen[0].KonyvelesID, other);
  }
  {
    // The closing list: the balance-closing column holds its entry's document number as a
    // link, and a click opens the entries list on that entry in edit mode.
    auto z = zef::ZefuiCreateForm<Tfrm_Zaras>();
    z->UzletievID = UzletievID;
    z->ReopenList();
    zef::TzefGrid &g = *z->gr_DBCLIENT;
    ASSERT_EQ(g.Model()->rowCount(), 1);
    const int col = g.ColumnByName(QStringLiteral("BSZ_ZARAS")); // "Mérleg zárás"
    ASSERT_GE(col, 0);
    EXPECT_EQ(g.Column(col).Caption, QStringLiteral("Mérleg zárás"));
    const QModelIndex cell = g.Model()->index(0, col);
    ASSERT_EQ(cell.data().toString(), QStringLiteral("E-1"));
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().underline());
    EXPECT_FALSE(g.Model()->index(0, col - 1).data(Qt::FontRole).value<QFont>().underline());
    z->CellClicked(g.Model()->DataIndex(0), col - 1); // an empty step: nothing opens
    EXPECT_EQ(seen.size(), 1u);
    orvena::test::OnModal([&seen](QDialog *d) { Note(seen, d); });
    z->CellClicked(g.Model()->DataIndex(0), col);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].Editor);
    EXPECT_EQ(seen[1].Mode, zef::TzefuiDialogMode::dmEdit);
    EXPECT_EQ(seen[1].KonyvelesID, e);
  }
}

TEST_F(KonyvelesAblakTest, AnExportShowsTheCurrencyRightAfterTheAmount)
{
  AddEntry(Naplo[0], false, S("E-1"), General());
  auto w = Window<Tfrm_KONYVELESEK>();
  zef::TzefGrid &g = *w->gr_DBCLIENT;
  const int dev = g.ColumnByName(QStringLiteral("DEVIZANEM")), brutto = g.ColumnByName(QStringLiteral("BRUTTO"));
  ASSERT_GE(dev, 0);
  EXPECT_FALSE(g.VisibleColumns().contains(dev));
  // The user moved the currency away from the amount.
  QHeaderView *h = g.View()->horizontalHeader();
  h->moveSection(h->visualIndex(dev), 0);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("konyvelesek.csv"));
  orvena::test::AnswerMessage(QStringLiteral("No"));
  w->DBProperties()->Export(zef::TzefuiExportKind::ekCSV, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList header = QString::fromUtf8(f.readLine()).trimmed().split(u';');
  const qsizetype amount = header.indexOf(QStringLiteral("Összeg"));
  ASSERT_GE(amount, 0) << header.join(u'|').toStdString();
  EXPECT_EQ(header.value(amount + 1), QStringLiteral("Dev."));
  EXPECT_EQ(header.count(QStringLiteral("Dev.")), 1);
  // Hidden again afterwards, and right after the amount from now on.
  EXPECT_FALSE(g.VisibleColumns().contains(dev));
  EXPECT_EQ(h->visualIndex(dev), h->visualIndex(brutto) + 1);
}

TEST_F(KonyvelesAblakTest, TheClosingListSearchesItsRowsAndExportsThem)
{
  const int e = AddEntry(Naplo[0], false, S("E-1"), General());
  for (const auto &[id, teljes] : {std::pair{1, 1}, std::pair{2, 0}})
    Exec(QStringLiteral("insert into FK_ZARAS (ID, CEG_ID, UZLETIEV_ID, DATUMTOL, DATUMIG, KONYV_DATUM, TELJES_EV_ZARAS, "
                        "KONYV_ZARAS_ID) values (%1, %2, %3, current_date, current_date, current_date, %4, %5)")
             .arg(id)
             .arg(FirmID)
             .arg(UzletievID)
             .arg(teljes)
             .arg(teljes ? QString::number(e) : QStringLiteral("null"))
             .toUtf8()
             .constData());
  auto z = zef::ZefuiCreateForm<Tfrm_Zaras>();
  z->UzletievID = UzletievID;
  z->ReopenList();
  const auto rows = [&z] {
    QStringList r;
    for (int i = 0; i < z->gr_DBCLIENT->Model()->rowCount(); ++i)
      r << z->gr_DBCLIENT->Model()->index(i, 0).data().toString();
    r.sort();
    return r;
  };
  ASSERT_EQ(rows(), (QStringList{QStringLiteral("Időszakos zárás"), QStringLiteral("Teljes üzleti év zárása")}));
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    z->resize(1000, 400);
    z->show();
    z->grab().save(keep + QStringLiteral("/ledger-zaras.png"));
  }

  // The local search over the kind moves to the first row starting with the text.
  zef::TzefBarSearchEdit *search = z->DBProperties()->SearchEdit();
  std::unique_ptr<zef::TzefBarSearchEdit> own;
  if (!search) {
    own = std::make_unique<zef::TzefBarSearchEdit>(z.get());
    z->DBProperties()->SetSearchEdit(own.get());
    search = own.get();
  }
  z->seg_ZARAS->UpdateSearchFieldsFromGrid(true);
  EXPECT_TRUE(search->SearchProperties().LocalSearch());
  search->SearchProperties().SetSearchFieldName(QStringLiteral("ZARAS_TIPUS"));
  const zef::TzefDataSet &list = *z->seg_ZARAS->DataSet();
  for (const auto &[text, id] : {std::pair{"Idő", 2}, std::pair{"teljes", 1}, std::pair{"Id", 2}}) {
    search->SetText(QString::fromUtf8(text));
    search->ExecuteSearch();
    EXPECT_EQ(list.FieldByName(QStringLiteral("ID")).AsInteger(), id) << text;
  }
  search->ClearSearch();
  EXPECT_EQ(rows().size(), 2);

  // The export carries every row with the visible columns.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("zarasok.csv"));
  orvena::test::AnswerMessage(QStringLiteral("No"));
  z->DBProperties()->Export(zef::TzefuiExportKind::ekCSV, file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  const QStringList header = text.section(u'\n', 0, 0).trimmed().split(u';');
  EXPECT_TRUE(header.contains(QStringLiteral("Típus")) && header.contains(QStringLiteral("Mérleg zárás")))
      << header.join(u'|').toStdString();
  EXPECT_FALSE(header.contains(QStringLiteral("Könyvelés dátuma")));
  EXPECT_TRUE(text.contains(QStringLiteral("Teljes üzleti év zárása")) && text.contains(QStringLiteral("Időszakos zárás")) &&
              text.contains(QStringLiteral("E-1")));

  // "Törlés" names the focused run; declined, nothing goes.
  ASSERT_TRUE(z->seg_ZARAS->DataSet()->Locate(QStringLiteral("ID"), zef::Variant(1)));
  QStringList asked;
  z->Question = [&asked](const QString &AText) {
    asked << AText;
    return false;
  };
  z->Delete();
  const QString day = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd."));
  EXPECT_EQ(asked, QStringList{QStringLiteral("Valóban törölni akarja a(z) „Teljes üzleti év zárása” (%1 - %1) "
                                              "zárást?\nA zárás könyvelései is törlődnek.")
                                   .arg(day)});
  EXPECT_EQ(rows().size(), 2);

  // "Új" opens the dialog that starts a run.
  int runs = 0;
  z->RunDialog = [&runs](Tfrm_ZarasMod &) {
    ++runs;
    return false;
  };
  z->a_DB_INSERT->setEnabled(true);
  z->a_DB_INSERT->trigger();
  EXPECT_EQ(runs, 1);
}

} // namespace

