// The advance-settlement numbers: the written-off mark and the deadline posted and
// committed at once (the mark with its change event), the window's actions, and the
// settlement sheet and register printed with the vouchers' amounts.
#include "invoicing/penztartestdb.h"

#include <QCoreApplication>
#include <QTableView>
#include "invoicing/test_dm_szamla_pdf.h"

#include "common/commonwindowtest.h"
#include "invoicing/pettycash/dm_hpelszambizszamok.h"
#include "invoicing/pettycash/frm_hpelszambizszamok.h"
#include "invoicing/invoicingmodules.h"
#include "reports/zefreport.h"
#include "reports/zefreportmanager.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QDateEdit>
#include <QTableView>
#include <QTest>

using invoicingtest::PenztarDbTest;
using zef::Variant;

namespace {

// Each test starts from one settlement number with two closed vouchers on it: a payment of 30 000
// and a receipt of 4 000, so 26 000 is still to be accounted for. SetUp builds them through the
// voucher module; the tests then look at the same rows through the data module, the reports and
// the window.
class HpElszamBizszam : public PenztarDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  int Penztar = 0;
  // Id of the settlement number's row, read from the closed advance; the queries and the print
  // variables below are all keyed on it.
  int Szam = 0;
  void SetUp() override
  {
    PenztarDbTest::SetUp();
    TInvoicingModules::Install();
    Penztar = AddPenztar(QStringLiteral("01"), 1, "100000");
    // An advance of 30 000 handed out on a settlement number, 4 000 of it paid back.
    std::unique_ptr<Tdm_PENZTARBIZONYLAT> m = HpModule();
    // With this switch on, closing a payment also creates its settlement number, which is why the
    // id is read only after the closing.
    m->Elszamolas = true;
    NewVoucher(*m, Penztar, false, "30000");
    EXPECT_TRUE(m->PenztarbizonylatLezar());
    Szam = HpField(*m, "HPELSZAMBIZSZAM_ID").AsInteger();
    m->Elszamolas = false;
    NewVoucher(*m, Penztar, true, "4000");
    // The receipt is tied to the advance's number directly in the table, between its posting and
    // its closing, so that both vouchers appear under one number.
    Controller->ExecSQL(QStringLiteral("update PENZTARBIZONYLATOK set HPELSZAMBIZSZAM_ID = %1 where PENZTARBIZONYLAT_ID = %2")
                            .arg(Szam)
                            .arg(HpID(*m)));
    EXPECT_TRUE(m->PenztarbizonylatLezar());
  }
  // The window tests create their form without naming a connection, so they can run only when the
  // process-wide main controller is this fixture's own. Otherwise they skip instead of checking
  // another database's rows.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
};

TEST_F(HpElszamBizszam, MarkAndDeadlineAreCommittedAtOnce)
{
  ASSERT_GT(Szam, 0);
  // The connection is passed in here, so this test does not depend on which controller is the main
  // one.
  Tdm_HPELSZAMBIZSZAMOK dm(Controller.get());
  QStringList events;
  // Collects the names of the change events, so the test can tell an action that announces itself
  // from one that stays silent.
  dm.SendEvent = [&](const QString &AName) { events << AName; };
  dm.Open();
  ASSERT_EQ(dm.uds_HPELSZAMBIZSZAMOK()->RecordCount(), 1);
  EXPECT_EQ(dm.uds_HPBIZONYLATOK()->RecordCount(), 2);
  // The advance comes first in the voucher list and the repayment after it.
  dm.uds_HPBIZONYLATOK()->First();
  EXPECT_EQ(dm.uds_HPBIZONYLATOK()->FieldByName(QStringLiteral("IRANYTEXT")).AsString(), QStringLiteral("KI"));

  // One call does everything: it posts the mark, commits it and sends a single event that carries
  // the table's name.
  dm.SetKivezetve(true);
  EXPECT_EQ(events, QStringList{QStringLiteral("HPELSZAMBIZSZAMOK")});
  // Another connection sees the committed row.
  auto other = Db.Connect();
  // Reads the first field of the first row over the second connection. Firebird shows a
  // transaction only what others have committed, so a value that was posted but not committed
  // would fail these checks.
  auto seen = [&](const QString &ASQL) {
    zef::TzefDataSetPtr ds = other->ExecSQLResult(ASQL);
    ds->First();
    return ds->Fields(0).Value();
  };
  EXPECT_EQ(seen(QStringLiteral("select KIVEZETVE from HPELSZAMBIZSZAMOK where HPELSZAMBIZSZAM_ID = %1")
                                     .arg(Szam))
                .AsInteger(),
            1);
  dm.SetHatarido(zef::TDateTime::FromQDate(QDate(Year, 12, 20)));
  EXPECT_EQ(events.size(), 1); // no event for the deadline
  EXPECT_EQ(seen(QStringLiteral("select HATARIDO from HPELSZAMBIZSZAMOK where HPELSZAMBIZSZAM_ID = %1")
                                     .arg(Szam))
                .AsDateTime()
                .ToQDate(),
            QDate(Year, 12, 20));

  // The sheet's job is built for the current row and carries that row's id as its variable.
  const TSzamlaPrintJob sheet = dm.ElszamoltatoJob();
  EXPECT_EQ(sheet.Reports, QStringList{QStringLiteral("HP_ELOLEG_ELSZAMOLTATO")});
  EXPECT_EQ(sheet.Caption, QStringLiteral("Kiadott előleg elszámoltató lap"));
  EXPECT_EQ(sheet.Value(QStringLiteral("IN_HPELSZAMBIZSZAM_ID")).AsInteger(), Szam);
  EXPECT_EQ(sheet.Mode, zef::report::TReportMode::rmFloat);
  // The register's job needs no data module instance and carries no variables; the printing test
  // below sets the firm's id on the report itself.
  EXPECT_TRUE(Tdm_HPELSZAMBIZSZAMOK::NyilvantartoJob().Variables.isEmpty());
}

// Runs the two real templates against the test database and looks for the amounts in the text of
// the resulting PDF. The open amount is worked out in the reports: 30 000 - 4 000 = 26 000.
TEST_F(HpElszamBizszam, SheetAndRegisterPrintTheAmounts)
{
  // The number's text is read from the table, so the expected print does not depend on how numbers
  // are formatted.
  const QString szam = Value(QStringLiteral("select BIZONYLATSZAM from HPELSZAMBIZSZAMOK where HPELSZAMBIZSZAM_ID = %1")
                                 .arg(Szam)
                                 .toUtf8()
                                 .constData())
                           .AsString();
  {
    zef::report::TzefReport report;
    ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/HP_ELOLEG_ELSZAMOLTATO.xml")));
    report.DatabaseController = Controller.get();
    report.SetVariable(QStringLiteral("IN_HPELSZAMBIZSZAM_ID"), QString::number(Szam));
    ASSERT_TRUE(report.PrepareReport());
    const QString text = invoicingtest::PdfText(report, QStringLiteral("HP_ELOLEG_ELSZAMOLTATO"));
    // The expected texts follow the sheet downwards: the KI line with 30 000, the BE line with 4
    // 000, then the summary. Both amounts are listed twice because they stand once on a voucher
    // line and once in the summary.
    invoicingtest::ExpectInOrder(text, {QStringLiteral("KIADOTT ELŐLEG ELSZÁMOLTATÓ LAP"), szam, QStringLiteral("KI"),
                                        QStringLiteral("30 000,00"), QStringLiteral("BE"), QStringLiteral("4 000,00"),
                                        QStringLiteral("Kiadott előleg:"), QStringLiteral("30 000,00"),
                                        QStringLiteral("Vissza"), QStringLiteral("4 000,00"),
                                        QStringLiteral("Elszámolandó:"), QStringLiteral("26 000,00")});
  }
  zef::report::TzefReport report;
  ASSERT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/HP_ELOLEG_NYILVANTARTO.xml")));
  report.DatabaseController = Controller.get();
  // The register is selected by firm, not by settlement number.
  report.SetVariable(QStringLiteral("IN_CEG_ID"), QString::number(FirmID));
  ASSERT_TRUE(report.PrepareReport());
  const QString text = invoicingtest::PdfText(report, QStringLiteral("HP_ELOLEG_NYILVANTARTO"));
  invoicingtest::ExpectInOrder(text, {QStringLiteral("ELSZÁMOLÁSRA KIADOTT ELŐLEGEK NYILVÁNTARTÁSA"), szam,
                                      QStringLiteral("30 000,00"), QStringLiteral("4 000,00"),
                                      QStringLiteral("26 000,00"), QStringLiteral("Összesen:")});
}

// Goes through the window's life with data and then without: the lists filled on creation, the two
// print actions, the commands shared by the two grids, and the actions switched off once the list
// is empty.
TEST_F(HpElszamBizszam, WindowListsTheNumbersWithTheirVouchers)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_HPELSZAMBIZSZAMOK> w = zef::ZefuiCreateForm<Tfrm_HPELSZAMBIZSZAMOK>();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Elszámolási bizonylatszámok"));
  Tdm_HPELSZAMBIZSZAMOK *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  // Nothing here opens the data module; creating the form has already loaded both lists.
  EXPECT_EQ(dm->uds_HPELSZAMBIZSZAMOK()->RecordCount(), 1);
  EXPECT_EQ(dm->uds_HPBIZONYLATOK()->RecordCount(), 2);
  EXPECT_TRUE(w->a_PRINT_ELSZAMOLTATO->isEnabled());
  // The preview line is on, but no column of the numbers carries a text: every column is
  // shown and the rows keep one height.
  EXPECT_TRUE(w->gr_DBCLIENT->Preview().Visible);
  EXPECT_EQ(w->gr_DBCLIENT->PreviewColumn(), -1);
  EXPECT_EQ(w->gr_DBCLIENT->VisibleColumns().size(), 3);
  EXPECT_EQ(w->gr_DBCLIENT->View()->rowHeight(0), w->gr_DBCLIENT->CellBandHeight());
  QList<TSzamlaPrintJob> jobs;
  // ReportManager() hands out a reference to a shared handler, so the assignment below replaces it
  // for the whole process. This copy is put back before the first ASSERT on the jobs, because an
  // early return would otherwise leave a handler pointing at the dead local list.
  auto old = Tdm_PENZTARBIZONYLAT::ReportManager();
  Tdm_PENZTARBIZONYLAT::ReportManager() = [&](const TSzamlaPrintJob &AJob) { jobs << AJob; };
  // QAction::trigger does nothing on a disabled action, so the two collected jobs also show that
  // both actions were on.
  w->a_PRINT_ELSZAMOLTATO->trigger();
  w->a_PRINT_NYILVANTARTO->trigger();
  Tdm_PENZTARBIZONYLAT::ReportManager() = old;
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_EQ(jobs[0].Value(QStringLiteral("IN_HPELSZAMBIZSZAM_ID")).AsInteger(), Szam);
  // The vouchers' grid follows the grid commands of the numbers' grid; best fit fits both.
  w->show();
  const bool racs = w->gr_DBCLIENT->View()->showGrid();
  w->a_GR_SHOWGRID->trigger();
  // Pending events are delivered before the grids are compared, so that a change passed on through
  // the event loop has arrived.
  QCoreApplication::processEvents();
  // Makes sure the command really switched the first grid; without it, two untouched grids would
  // pass the comparison that follows.
  ASSERT_NE(w->gr_DBCLIENT->View()->showGrid(), racs);
  EXPECT_EQ(w->tv_HPBIZ->View()->showGrid(), w->gr_DBCLIENT->View()->showGrid());
  const int nev = w->tv_HPBIZ->ColumnByName(QStringLiteral("T_MEGNEVEZES"));
  // The column is squeezed to 5 pixels so that best fit has to widen it visibly.
  w->tv_HPBIZ->View()->setColumnWidth(nev, 5);
  w->a_GR_BESTFIT->trigger();
  QCoreApplication::processEvents();
  EXPECT_GT(w->tv_HPBIZ->View()->columnWidth(nev), 5);
  w->hide();
  EXPECT_EQ(jobs[1].Reports, QStringList{QStringLiteral("HP_ELOLEG_NYILVANTARTO")});
  // An empty list: no prints.
  Exec("update PENZTARBIZONYLATOK set HPELSZAMBIZSZAM_ID = null");
  // The vouchers' references are cleared first, so no voucher is left pointing at a deleted
  // number.
  Exec("delete from HPELSZAMBIZSZAMOK");
  // The dataset still holds the row it loaded earlier, so it is reread before the actions' states
  // are worked out again.
  dm->uds_HPELSZAMBIZSZAMOK()->Refresh();
  w->UpdateActions();
  EXPECT_FALSE(w->a_PRINT_ELSZAMOLTATO->isEnabled());
  EXPECT_FALSE(w->a_PRINT_NYILVANTARTO->isEnabled());
}

// The deadline is edited in its cell: F2 or a double click opens the date editor on the row's
// value, Enter posts and commits it (without an event), Esc leaves it.
TEST_F(HpElszamBizszam, DeadlineIsEditedInPlace)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_HPELSZAMBIZSZAMOK> w = zef::ZefuiCreateForm<Tfrm_HPELSZAMBIZSZAMOK>();
  Tdm_HPELSZAMBIZSZAMOK *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  ASSERT_EQ(dm->uds_HPELSZAMBIZSZAMOK()->RecordCount(), 1);
  QStringList events;
  dm->SendEvent = [&](const QString &AName) { events << AName; };
  const QDate before = dm->uds_HPELSZAMBIZSZAMOK()->FieldByName(QStringLiteral("HATARIDO")).AsDateTime().ToQDate();
  // Takes the deadline from the table instead of the window's dataset, which tells a saved date
  // from one that stands only in the editor.
  auto stored = [&] {
    return Value(QStringLiteral("select HATARIDO from HPELSZAMBIZSZAMOK where HPELSZAMBIZSZAM_ID = %1")
                     .arg(Szam)
                     .toUtf8()
                     .constData())
        .AsDateTime()
        .ToQDate();
  };
  QTableView *view = w->gr_DBCLIENT->View();
  w->gr_DBCLIENT->FocusDataIndex(0);
  // F2 acts on the current cell, so the deadline's column has to be current as well as the row.
  view->setCurrentIndex(view->model()->index(0, w->gr_DBCLIENT->ColumnByName(QStringLiteral("HATARIDO"))));
  QTest::keyClick(view, Qt::Key_F2);
  // The window is not shown in this test, so isVisible() would be false in any case; isVisibleTo()
  // tells whether the editor would be seen if the window were.
  ASSERT_TRUE(w->de_HATARIDO->isVisibleTo(w.get()));
  EXPECT_EQ(w->de_HATARIDO->date(), before);

  // Esc: nothing changes.
  w->de_HATARIDO->setDate(QDate(Year, 11, 30));
  QTest::keyClick(w->de_HATARIDO, Qt::Key_Escape);
  EXPECT_FALSE(w->de_HATARIDO->isVisibleTo(w.get()));
  EXPECT_EQ(stored(), before);

  // Opens the same editor from code and returns whether the editing could start.
  ASSERT_TRUE(w->EditHatarido());
  w->de_HATARIDO->setDate(QDate(Year, 11, 30));
  QTest::keyClick(w->de_HATARIDO, Qt::Key_Return);
  EXPECT_FALSE(w->de_HATARIDO->isVisibleTo(w.get()));
  EXPECT_EQ(stored(), QDate(Year, 11, 30));
  EXPECT_EQ(dm->uds_HPELSZAMBIZSZAMOK()->FieldByName(QStringLiteral("HATARIDO")).AsDateTime().ToQDate(),
            QDate(Year, 11, 30));
  EXPECT_TRUE(events.isEmpty());
  // Enter must also end the dataset's edit state, so that no half-finished change stays on the
  // row.
  EXPECT_FALSE(dm->uds_HPELSZAMBIZSZAMOK()->IsEditing());

  // Without a row there is nothing to edit.
  Exec("update PENZTARBIZONYLATOK set HPELSZAMBIZSZAM_ID = null");
  Exec("delete from HPELSZAMBIZSZAMOK");
  dm->uds_HPELSZAMBIZSZAMOK()->Refresh();
  EXPECT_FALSE(w->EditHatarido());
}

} // namespace
