// The periodic cash report and the cash-desk closing dialogs offscreen: the figures shown,
// the counted amount rounded and split into denominations, the report handed over, the
// values remembered for the next opening in the same firm; the closing dialog's choice.
#include "invoicing/penztartestdb.h"

#include "common/commonwindowtest.h"
#include "invoicing/pettycash/frm_hpidoszakijelentes.h"
#include "invoicing/pettycash/frm_penztarzaras.h"

#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using invoicingtest::PenztarDbTest;
using zef::Variant;

namespace {

// Adds a full set of forint denominations and a print recorder of its own to the petty-cash
// database.
class IdoszakiDialog : public PenztarDbTest
{
protected:
  // The window settings the dialogs read; one test switches the close question on in its Config.
  orvena::test::TestWindowConfig WindowConfig;
  std::function<void(const TSzamlaPrintJob &)> FOld;
  QList<TSzamlaPrintJob> Jobs;
  void SetUp() override
  {
    PenztarDbTest::SetUp();
    // The base SetUp has already put its own recorder in, and that one is saved here. TearDown
    // must therefore restore this one first and let the base restore the earlier one.
    FOld = Tdm_PENZTARBIZONYLAT::ReportManager();
    Tdm_PENZTARBIZONYLAT::ReportManager() = [this](const TSzamlaPrintJob &AJob) { Jobs << AJob; };
    // Listed from the largest down, in the order the tests expect of the grid: row 0 is 20000 and
    // row 1 is 10000. TIPUS is 0 from 500 upwards and 1 below.
    const int ertekek[] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5};
    for (int e : ertekek)
      Controller->ExecSQL(QStringLiteral("insert into CIMLET (ID, PENZNEM_ID, TIPUS, ERTEK) values "
                                         "(gen_id(GEN_CIMLET, 1), 1, %1, %2)")
                              .arg(e >= 500 ? 0 : 1)
                              .arg(e));
  }
  void TearDown() override
  {
    Tdm_PENZTARBIZONYLAT::ReportManager() = FOld;
    PenztarDbTest::TearDown();
  }
  // The dialogs are created without a connection, so they work on the main one. If that is another
  // database the fixture's rows would not be there, and the tests skip.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
};

TEST_F(IdoszakiDialog, ShowsTheFiguresSplitsTheCountAndRemembers)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "10000");
  std::unique_ptr<Tdm_PENZTARBIZONYLAT> m = HpModule();
  // Three closed vouchers around the period: 5000 received before it, 3000 received on its first
  // day and 1000 paid on its last. Both end days count as part of the period.
  for (const auto &[bevetel, osszeg, nap] :
       {std::tuple{true, "5000", QDate(Year, 2, 10)}, {true, "3000", QDate(Year, 3, 1)}, {false, "1000", QDate(Year, 3, 31)}}) {
    NewVoucher(*m, p, bevetel, osszeg, false, nap);
    ASSERT_TRUE(m->PenztarbizonylatLezar());
  }
  Exec(QStringLiteral("update PENZTARAK set NYITOEGYENLEG = 10000 where PENZTAR_ID = %1").arg(p).toUtf8().constData());

  auto d = std::make_unique<Tfrm_HPIdoszakiJelentes>();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Időszaki pénztárjelentés"));
  ASSERT_EQ(d->cb_Penztar->count(), 1);
  EXPECT_EQ(d->cb_Penztar->currentIndex(), 0); // the only desk is chosen
  d->de_DatumTol->setDate(QDate(Year, 3, 1));
  d->de_DatumIg->setDate(QDate(Year, 3, 31));
  // Opening is 10000 + 5000 = 15000, turnover 3000 - 1000 = 2000 and closing 17000. The shown
  // figures group thousands with a non-breaking space, which the expected texts must contain.
  EXPECT_EQ(d->edt_Nyito->text(), QStringLiteral("15\u00a0000,00"));
  EXPECT_EQ(d->edt_Forgalom->text(), QStringLiteral("2\u00a0000,00"));
  EXPECT_EQ(d->edt_Zaro->text(), QStringLiteral("17\u00a0000,00"));
  EXPECT_EQ(d->lb_ElteresText->text(), QStringLiteral("nincs"));

  // A forint count is rounded to 5 when the editor is left, then split.
  d->edt_Tenyleges->setText(QStringLiteral("12342"));
  // Called directly in place of leaving the editor. 12342 becomes 12340, and 17000 - 12340 leaves
  // a shortage of 4660. The editable field shows its amount without a thousands separator.
  d->TenylegesValidate();
  EXPECT_EQ(d->edt_Tenyleges->text(), QStringLiteral("12340,00"));
  EXPECT_EQ(d->lb_ElteresText->text(), QStringLiteral("hiány"));
  EXPECT_EQ(d->edt_Elteres->text(), QStringLiteral("4\u00a0660,00"));
  // The pieces must add up to the rounded count, for example 10000 + 2000 + 200 + 100 + 2 × 20 =
  // 12340.
  EXPECT_EQ(THPIdoszakiJelentes::CimletOsszeg(d->Cimletek), 12340);
  EXPECT_EQ(d->gr_Cimlet->item(1, 1)->text(), QStringLiteral("1")); // one 10 000 note
  EXPECT_EQ(d->gr_Cimlet->item(1, 0)->text(), QStringLiteral("10\u00a0000"));
  EXPECT_EQ(d->lb_CimletOsszeg->text(), QStringLiteral("Összesen: 12\u00a0340"));

  // A count typed in the grid becomes the counted amount without being split again.
  d->gr_Cimlet->item(0, 1)->setText(QStringLiteral("1"));
  // One 20000 note on top of 12340 gives 32340, which is 15340 more than the expected 17000, so
  // the label turns from shortage to surplus.
  EXPECT_EQ(d->edt_Tenyleges->text(), QStringLiteral("32340,00"));
  EXPECT_EQ(d->lb_ElteresText->text(), QStringLiteral("többlet"));
  EXPECT_EQ(d->gr_Cimlet->item(1, 1)->text(), QStringLiteral("1"));

  // The report goes to the hook and not to a printer. The job must carry the desk, the counted
  // amount after the grid edit, and the denominations as XML.
  ASSERT_TRUE(d->Report(zef::report::TReportMode::rmBrowse));
  ASSERT_EQ(Jobs.size(), 1);
  EXPECT_EQ(Jobs[0].Reports, QStringList{QStringLiteral("HP_IDOSZAKI_JELENTES")});
  EXPECT_EQ(Jobs[0].Value(QStringLiteral("IN_PENZTAR_ID")).AsInteger(), p);
  EXPECT_EQ(Jobs[0].Value(QStringLiteral("IN_TENYLEGES_OSSZEG")).AsCurrency(), C("32340"));
  EXPECT_TRUE(Jobs[0].Value(QStringLiteral("IN_CIMLET_XML")).AsString().contains(QStringLiteral("ERTEK=\"20000\" MENNYISEG=\"1\"")));

  // Opened again in the same firm: the last values.
  d.reset();
  auto again = std::make_unique<Tfrm_HPIdoszakiJelentes>();
  // A second dialog, made after the first was destroyed, starts with the period, the amount and
  // the grid counts of the first one.
  EXPECT_EQ(again->de_DatumTol->date(), QDate(Year, 3, 1));
  EXPECT_EQ(again->edt_Tenyleges->text(), QStringLiteral("32340,00"));
  EXPECT_EQ(again->gr_Cimlet->item(0, 1)->text(), QStringLiteral("1"));
}

// Enter in the denomination grid: on a row not being edited it starts editing the count;
// on the row being edited it posts it and moves to the next row. Closing other than by a
// report asks first when the window settings say so.
TEST_F(IdoszakiDialog, EnterInTheDenominationGridAndTheCloseQuestion)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddPenztar(QStringLiteral("01"), 1, "0");
  auto d = std::make_unique<Tfrm_HPIdoszakiJelentes>();
  ASSERT_EQ(d->cb_Penztar->currentIndex(), 0);
  ASSERT_GT(d->gr_Cimlet->rowCount(), 2);
  d->show();
  // Focus is given only inside the active window, and focusWidget would otherwise return null for
  // a window shown offscreen.
  QApplication::setActiveWindow(d.get());
  d->gr_Cimlet->setFocus();
  // Starts in the denomination column, so the test also sees Enter move over to the count in
  // column 1.
  d->gr_Cimlet->setCurrentCell(0, 0);
  QTest::keyClick(d->gr_Cimlet, Qt::Key_Return);
  auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "Enter on a row starts editing its count";
  EXPECT_TRUE(d->gr_Cimlet->isAncestorOf(editor));
  EXPECT_EQ(d->gr_Cimlet->currentColumn(), 1);
  editor->setText(QStringLiteral("2"));
  // The key goes to the cell editor, as it would from the keyboard. It stores the 2 and moves the
  // current row from 0 to 1 without opening an editor there.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(d->Cimletek[0].MENNYISEG, 2);
  EXPECT_EQ(d->gr_Cimlet->currentRow(), 1);
  EXPECT_EQ(QApplication::focusWidget(), d->gr_Cimlet) << "the next row is not being edited yet";
  // The counted amount is the grid's sum (the counts of an earlier opening included).
  EXPECT_EQ(d->edt_Tenyleges->text(),
            zef::Currency(int64_t(THPIdoszakiJelentes::CimletOsszeg(d->Cimletek))).ToString(2, u','));
  // Two notes of 20000 make 40000. It is a lower bound because counts remembered from an earlier
  // dialog may be in the other rows.
  EXPECT_GE(THPIdoszakiJelentes::CimletOsszeg(d->Cimletek), 40000);
  // Pictures are saved only when this variable names a folder; a normal run skips the block.
  if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    d->grab().save(dir + QStringLiteral("/hpidoszakijelentes.png"));
  }

  QStringList kerdesek;
  bool valasz = false;
  d->Dialogs.Confirm = [&](const QString &AText) {
    kerdesek << AText;
    return valasz;
  };
  d->reject(); // the window settings ask nothing
  EXPECT_TRUE(kerdesek.isEmpty());
  // The reject above closed the first dialog, so the next part needs a fresh one with its own
  // question hook.
  d = std::make_unique<Tfrm_HPIdoszakiJelentes>();
  d->Dialogs.Confirm = [&](const QString &AText) {
    kerdesek << AText;
    return valasz;
  };
  // Switched on after the dialog was created and still obeyed, so the option is looked up when the
  // dialog closes.
  WindowConfig.Config.FormOptions.Include(::TzefuiOption::doQuestionOnClose);
  d->show();
  d->reject();
  EXPECT_EQ(kerdesek, QStringList{QStringLiteral("Bezárja az ablakot?")});
  EXPECT_TRUE(d->isVisible()) << "No keeps the dialog open";
  // The hook reads this variable by reference, so the same dialog gets a Yes at the next attempt.
  valasz = true;
  d->reject();
  EXPECT_FALSE(d->isVisible());
  // A report asked for closes it without the question.
  kerdesek.clear();
  d = std::make_unique<Tfrm_HPIdoszakiJelentes>();
  d->Dialogs.Confirm = [&](const QString &AText) {
    kerdesek << AText;
    return false;
  };
  d->show();
  // The button is found by its caption. Any question would be answered No and keep the dialog
  // open, so its closing shows that none was asked.
  for (QPushButton *b : d->findChildren<QPushButton *>())
    if (b->text() == QStringLiteral("&Megtekint"))
      b->click();
  EXPECT_TRUE(kerdesek.isEmpty());
  EXPECT_FALSE(d->isVisible());
  // The dialogs that were rejected handed over no report; the one job comes from the button.
  EXPECT_EQ(Jobs.size(), 1);
}

TEST_F(IdoszakiDialog, ClosingDialogOffersTheOpenPeriods)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "10000");
  std::unique_ptr<Tdm_PENZTARBIZONYLAT> m = HpModule();
  // One closed voucher of March 10 is what the dialog has to work with. It then offers March 31 as
  // the closing date and accepts none before March 10.
  NewVoucher(*m, p, true, "1000", false, QDate(Year, 3, 10));
  ASSERT_TRUE(m->PenztarbizonylatLezar());
  Tfrm_PENZTARZARAS d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Pénztár zárása"));
  ASSERT_EQ(d.cb_PENZTARAK->count(), 1);
  EXPECT_EQ(d.pnl_CountClosed->text(), QStringLiteral("1"));
  EXPECT_EQ(d.de_ZARAS_DATUM->date(), QDate(Year, 3, 31));
  EXPECT_EQ(d.de_ZARAS_DATUM->minimumDate(), QDate(Year, 3, 10));
  EXPECT_TRUE(d.btn_OK->isEnabled());
  EXPECT_EQ(d.lb_INFO->text(), QStringLiteral("FIGYELEM! Zárást követően az alá tartozó bizonylat nem törölhető, nem "
                                              "módosítható!"));
  if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    d.show();
    d.grab().save(dir + QStringLiteral("/penztarzaras.png"));
    d.hide();
  }
  // The dialog's closing object has its own question and message hooks. They are replaced before
  // the closing starts, since a real message box would wait for a user.
  d.Zaras.Dialogs.Confirm = [](const QString &) { return true; };
  d.Zaras.Dialogs.Message = [this](const QString &AText) { Messages << AText; };
  EXPECT_TRUE(d.ZarasInditasa());
  // Once its voucher belongs to a closing the desk has nothing more to close, so it leaves the
  // box.
  EXPECT_EQ(d.cb_PENZTARAK->count(), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARZARASOK where ZARAS is not null")), 1);
}

} // namespace
