// The petty-cash windows offscreen: a voucher written through the editor with two items,
// closed and found in the list; what the list allows per voucher; the group delete in
// arrays of 100; the renumbering year; the item dialog's arithmetic and checks.
#include "invoicing/penztartestdb.h"

#include "common/commonwindowtest.h"
#include "invoicing/pettycash/dm_penztarbizonylat.h"
#include "invoicing/pettycash/frm_inserthptetel.h"
#include "invoicing/pettycash/frm_penztarbizonylatmod.h"
#include "invoicing/pettycash/frm_penztarbizonylatok.h"
#include "invoicing/invoicingmodules.h"
#include "registers/registerdbcontrols.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using invoicingtest::PenztarDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Drives the list and the editor with scripted replies. The item dialog, the register picker and
// other dialogs are reached through static hooks that a test replaces, so no window waits for a
// user unless a test opens it on purpose.
class PenztarbizonylatWindow : public PenztarDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
  // The item dialog hook as it was before the test. The replacements capture local variables by
  // reference, so none may stay installed after the test ends.
  std::function<bool(QWidget *, const THPTetelKeres &, THPTetelBevitel &)> FOldItemDialog;
  void SetUp() override
  {
    PenztarDbTest::SetUp();
    TInvoicingModules::Install();
    FOldItemDialog = Tfrm_PENZTARBIZONYLATMOD::ItemDialog();
  }
  void TearDown() override
  {
    Tfrm_PENZTARBIZONYLATMOD::ItemDialog() = FOldItemDialog;
    PenztarDbTest::TearDown();
  }
  // The windows are created without a connection and use the main one. Tests that open them skip
  // when that is not the fixture's, as they would not see its rows.
  bool MainIsOurs() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
  // The voucher list over its own module, whose questions the fixture answers.
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> OpenList(Tdm_PENZTARBIZONYLAT *&ADm)
  {
    std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = zef::ZefuiCreateForm<Tfrm_PENZTARBIZONYLATOK>();
    // Hands the caller the window's own module, or null if there is none, which the callers
    // assert. They keep the window alive as long as they use the pointer.
    ADm = w->DataModule();
    if (ADm)
      Answer(*ADm);
    return w;
  }
  // The editor over the module's current voucher.
  static std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> OpenEditor(Tdm_PENZTARBIZONYLAT &ADm)
  {
    // The module is handed over through a global just before the dialog is created. The editor
    // then shares the list's dataset and works on its current voucher.
    zef::ZefuiNextDataModule = &ADm;
    return Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_PENZTARBIZONYLATMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
  }
  // A new receipt of the desk with a typed payer (no partner), open in its editor.
  static std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> NewTypedReceipt(Tdm_PENZTARBIZONYLAT &ADm, int APenztar)
  {
    ADm.LastPenztarID = Variant(APenztar);
    ADm.IranyAllapot = THPDirectionState::dsBeveteli;
    ADm.uds_PENZTARBIZONYLAT()->Append();
    // A name without a partner or person key is what makes the payer a typed one.
    ADm.uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(QStringLiteral("Kiss Anna"));
    return OpenEditor(ADm);
  }
  // A person of the firm (the persons register's table).
  void AddSzemely(int AID, const char *AKod, const char *ACsaladi, const char *AUto)
  {
    // NEV is not written here although tests read it later: the database supplies the full name
    // from the family and first name.
    Controller->ExecSQL(QStringLiteral("insert into SZEMELYEK_OLD (SZEMELY_ID, CEG_ID, SZEMELYKOD, CSALADINEV, UTONEV1) "
                                       "values (:ID, :CEG, :KOD, :CS, :U)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("KOD"), QStringLiteral("CS"),
                         QStringLiteral("U")},
                        {Variant(AID), Variant(FirmID), Variant(QString::fromUtf8(AKod)),
                         Variant(QString::fromUtf8(ACsaladi)), Variant(QString::fromUtf8(AUto))});
  }
  void Answer(Tdm_PENZTARBIZONYLAT &ADm)
  {
    // Takes the replies from the front of Answers. An empty list means No, so a question nobody
    // planned for is declined and its text can be found in Questions.
    ADm.Dialogs.Confirm = [this](const QString &AText) {
      Questions << AText;
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    ADm.Dialogs.Message = [this](const QString &AText) { Messages << AText; };
    ADm.Today = [this] { return zef::TDateTime::FromQDate(QDate(Year, 6, 15)); };
  }
};

// Covers the whole life of a voucher: appended in the list's module, filled in the editor, closed
// and read back from the table and from the list. List and editor share one module, so a change
// made in one is seen by the other.
TEST_F(PenztarbizonylatWindow, AVoucherWrittenThroughTheEditorIsClosedAndListed)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int penztar = AddPenztar(QStringLiteral("01"), 1, "10000");
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = zef::ZefuiCreateForm<Tfrm_PENZTARBIZONYLATOK>();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Pénztárbizonylatok"));
  Tdm_PENZTARBIZONYLAT *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  Answer(*dm);
  ASSERT_TRUE(dm->uds_PENZTARBIZONYLAT()->Active());
  EXPECT_EQ(dm->uds_PENZTARBIZONYLAT()->RecordCount(), 0);

  // A new receipt, then two items one after the other until the item dialog is cancelled.
  dm->LastPenztarID = Variant(penztar);
  dm->IranyAllapot = THPDirectionState::dsBeveteli;
  dm->uds_PENZTARBIZONYLAT()->Append();
  dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(QStringLiteral("Kiss Anna"));
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  ASSERT_EQ(ed->Module(), dm);
  EXPECT_EQ(ed->lb_IRANY->text(), QStringLiteral("BEVÉTELI PÉNZTÁRBIZONYLAT"));
  EXPECT_TRUE(ed->Editable());
  const char *osszegek[] = {"1000", "500"};
  int hivas = 0;
  QList<THPTetelKeres> keresek;
  Tfrm_PENZTARBIZONYLATMOD::ItemDialog() = [&](QWidget *, const THPTetelKeres &K, THPTetelBevitel &T) {
    keresek << K;
    if (hivas >= 2)
      return false;
    T.GazdEsemID = Variant(EsemenyID);
    T.GazdEsem = Variant(QStringLiteral("Áru eladás"));
    T.Osszeg = C(osszegek[hivas++]);
    return true;
  };
  // Storing without items is refused.
  ExpectRefusal([&] { ed->OkAnd(); }, QStringLiteral("A bizonylat nem rögzíthető, mert nincsenek tételei!"));
  ed->a_NEWTETEL->trigger();
  // Two accepted dialogs and the cancelled one that ends the series make three calls, but two
  // items.
  EXPECT_EQ(keresek.size(), 3);
  EXPECT_TRUE(keresek[0].Beveteli);
  EXPECT_EQ(keresek[0].PenztarID, penztar);
  EXPECT_EQ(dm->uds_HPTETELGAZDESEMCSOPORT()->RecordCount(), 2);
  // The footer adds up the rounded amounts, 1000 + 500, and separates thousands with a
  // non-breaking space.
  EXPECT_EQ(ed->gr_TETELEK->FooterSummaryText(ed->gr_TETELEK->ColumnByName(QStringLiteral("OSSZEG_KEREKITVE"))),
            QStringLiteral("1\u00a0500,00"));
  EXPECT_TRUE(ed->a_NEWTETEL->isEnabled());
  EXPECT_TRUE(ed->a_DELTETEL->isEnabled());
  const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    ed->show();
    ed->grab().save(dir + QStringLiteral("/penztarbizonylatmod.png"));
  }
  // The focused (last) item again: it starts with its own values and is replaced.
  Tfrm_PENZTARBIZONYLATMOD::ItemDialog() = [&](QWidget *, const THPTetelKeres &, THPTetelBevitel &T) {
    // When an item is edited the dialog receives its present values, here the 500 entered last.
    // Leaving them untouched would keep the item as it was.
    EXPECT_EQ(T.Osszeg, C("500"));
    EXPECT_EQ(T.GazdEsemID.AsInteger(), EsemenyID);
    T.Osszeg = C("700");
    return true;
  };
  ASSERT_TRUE(ed->EditTetel());
  EXPECT_EQ(dm->uds_HPTETELGAZDESEMCSOPORT()->RecordCount(), 2);

  // Closing: the checks, the module's question, then numbered and locked for editing.
  Answers = {true};
  // Uses up the one queued Yes.
  ASSERT_TRUE(ed->Lezar());
  EXPECT_FALSE(ed->a_LEZAR->isEnabled());
  const int id = dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("PENZTARBIZONYLAT_ID")).AsInteger();
  EXPECT_EQ(Int(QStringLiteral("select LEZARVA from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(id)), 1);
  // 1000 + 700, as the second item was replaced and not added. With the 10000 the desk started
  // with, the balance becomes 11700.
  EXPECT_EQ(Money(QStringLiteral("select OSSZEG_KEREKITVE from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(id)),
            C("1700"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from HPTETELGAZDESEMCSOPORTOK where PENZTARBIZONYLAT_ID = %1").arg(id)), 2);
  EXPECT_EQ(Egyenleg(penztar), C("11700"));

  // The list shows it; a new voucher in the editor weighs against nothing stored yet.
  ed->NewBizonylat();
  // No stored voucher stands behind a new one, so the balance check has to count its full amount
  // as a change.
  EXPECT_EQ(ed->Ellenorzes().OriginalOsszeg(), Currency());
  EXPECT_TRUE(ed->Editable());
  // Drops the new record before the editor goes and the list is refreshed, so that nothing
  // unposted is left in the shared dataset.
  dm->uds_PENZTARBIZONYLAT()->Cancel();
  ed.reset();
  dm->uds_PENZTARBIZONYLAT()->Refresh();
  ASSERT_TRUE(dm->uds_PENZTARBIZONYLAT()->Locate(QStringLiteral("PENZTARBIZONYLAT_ID"), Variant(id)));
  // The number is the block's prefix with the desk's code, a counter padded to five digits and the
  // year.
  EXPECT_EQ(dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString(),
            QStringLiteral("B-01-00001/%1").arg(Year));
  EXPECT_EQ(dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("ZAROEGYENLEG")).AsCurrency(), C("11700"));
  w->UpdateActions();
  // A closed voucher cannot be closed again. Printing and renumbering remain possible because the
  // desk does not keep strict accounts.
  EXPECT_FALSE(w->a_CLOSE->isEnabled());
  EXPECT_TRUE(w->a_PRINT->isEnabled());
  EXPECT_TRUE(w->a_REORDER->isEnabled());
}

// "Rögzít és BEZÁR" asks its one question (the module's, with the total's warning) and
// closes: the dialog's close finds nothing left to post and does not ask again.
TEST_F(PenztarbizonylatWindow, SaveAndCloseAsksOnce)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int penztar = AddPenztar(QStringLiteral("01"), 1, "0");
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = NewTypedReceipt(*dm, penztar);
  int hivas = 0;
  // Accepts one item of 4500 and cancels the next call, which ends the series started by the
  // action.
  Tfrm_PENZTARBIZONYLATMOD::ItemDialog() = [&](QWidget *, const THPTetelKeres &, THPTetelBevitel &T) {
    if (hivas++ > 0)
      return false;
    T.GazdEsemID = Variant(EsemenyID);
    T.GazdEsem = Variant(QStringLiteral("Áru eladás"));
    T.Osszeg = C("4500");
    return true;
  };
  ed->a_NEWTETEL->trigger();
  ASSERT_EQ(dm->uds_HPTETELGAZDESEMCSOPORT()->RecordCount(), 1);
  // Any further question box is counted and declined (a decline would keep the dialog open).
  QStringList others;
  QTimer watch;
  // A question box would block inside OkAndClose, where the test could not reach it. The timer
  // still fires in the box's event loop, notes its title and rejects it. The editor is left out
  // because it may itself be the active modal window.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto *m = qobject_cast<QDialog *>(QApplication::activeModalWidget()); m && m != ed.get()) {
      others << m->windowTitle();
      m->reject();
    }
  });
  watch.start(20);
  // One Yes only: a second question from the module would find the list empty, get No and stop the
  // closing.
  Answers = {true};
  EXPECT_TRUE(ed->OkAndClose());
  watch.stop();
  EXPECT_TRUE(Answers.isEmpty()) << "the module's question was asked";
  EXPECT_TRUE(others.isEmpty()) << others.join(u'|').toStdString();
  EXPECT_EQ(ed->result(), int(QDialog::Accepted));
  // The voucher was stored once, although both the button and the closing of the dialog can post
  // it.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTAR_ID = %1").arg(penztar)), 1);
}

// Changes the header through its dataset fields, as the bound editors do, and checks what follows
// in other fields, in labels and in the module. The voucher is cancelled at the end, so nothing is
// stored.
TEST_F(PenztarbizonylatWindow, EditorFieldRulesFollowTheDeskAndTheRecordingMode)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // The second desk refers to currency 2, so the row must exist first. Matching on the key updates
  // a currency that is already there instead of failing on a duplicate.
  Exec("update or insert into PENZNEMEK (PENZNEM_ID, DEVIZANEM, PENZEGYSEG_NEVE, PENZEGYSEG_ROVID, VALTOEGYSEG, "
       "TETELTIZEDES, TORZSTIZEDES, FOKONYVTIZEDES) values (2, 'EUR', 'euró', 'E', 2, 2, 2, 2) matching (PENZNEM_ID)");
  const int huf = AddPenztar(QStringLiteral("01"), 1, "1000");
  const int eur = AddPenztar(QStringLiteral("02"), 2, "250");
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  dm->LastPenztarID = Variant(huf);
  dm->uds_PENZTARBIZONYLAT()->Append();
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  zef::TzefDataSet &h = *dm->uds_PENZTARBIZONYLAT();
  // Changing the desk has to bring along its currency and balance, so the book currency turns to
  // 2, the opening balance to 250 and the label to EUR.
  h.FieldByName(QStringLiteral("PENZTAR_ID")).SetAsInteger(eur);
  EXPECT_EQ(h.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).AsInteger(), 2);
  EXPECT_EQ(h.FieldByName(QStringLiteral("NYITOEGYENLEG")).AsCurrency(), C("250"));
  EXPECT_EQ(ed->lb_DEVIZA->text(), QStringLiteral("(EUR)"));

  // Recorded afterwards: the heading says so and the typed number goes when it is switched off.
  h.FieldByName(QStringLiteral("UTOLAGOS")).SetAsInteger(1);
  EXPECT_EQ(ed->lb_IRANY->text(), QStringLiteral("UTÓLAGOS RÖGZÍTÉSŰ BEVÉTELI PÉNZTÁRBIZONYLAT"));
  h.FieldByName(QStringLiteral("BIZONYLATSZAM")).SetAsString(QStringLiteral("KÉZI-1"));
  h.FieldByName(QStringLiteral("UTOLAGOS")).SetAsInteger(0);
  // A number typed by hand belongs to the later recording. Left in place, it would stay on a
  // voucher that gets its number from the desk's block.
  EXPECT_TRUE(h.FieldByName(QStringLiteral("BIZONYLATSZAM")).IsNull());
  h.FieldByName(QStringLiteral("IRANY")).SetAsInteger(-1);
  EXPECT_EQ(ed->lb_IRANY->text(), QStringLiteral("KIADÁSI PÉNZTÁRBIZONYLAT"));
  // A new kind leaves only its own key.
  h.FieldByName(QStringLiteral("T_PARTNER_ID")).SetAsInteger(PartnerID);
  h.FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(QStringLiteral("Vevő Kft."));
  // Going from partner to person empties the partner's key and the name with it, as that name
  // belonged to the old counterparty.
  h.FieldByName(QStringLiteral("TIPUS")).SetAsInteger(1);
  EXPECT_TRUE(h.FieldByName(QStringLiteral("T_PARTNER_ID")).IsNull());
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_MEGNEVEZES")).AsString(), QString());
  // "Elszámolás" belongs to vouchers of persons and tells the module.
  EXPECT_TRUE(ed->chk_ELSZAMOLAS->isEnabled());
  ed->chk_ELSZAMOLAS->setChecked(true);
  EXPECT_TRUE(dm->Elszamolas);
  // Kind 2 is a partner, so the box is cleared by itself and the module's flag follows it.
  h.FieldByName(QStringLiteral("TIPUS")).SetAsInteger(2);
  EXPECT_FALSE(ed->chk_ELSZAMOLAS->isChecked());
  EXPECT_FALSE(dm->Elszamolas);

  // Only open settlement numbers are offered; the chosen one goes onto the stored voucher.
  for (const auto &[id, szam, kivezetve] : {std::tuple{801, "ELSZ-00001/2026", 0}, {802, "ELSZ-00002/2026", 1}})
    Controller->ExecSQL(QStringLiteral("insert into HPELSZAMBIZSZAMOK (HPELSZAMBIZSZAM_ID, CEG_ID, BIZONYLATSZAM, "
                                       "HATARIDO, EV, KIVEZETVE) values (%1, %2, '%3', '%4-07-01', %4, %5)")
                            .arg(id)
                            .arg(FirmID)
                            .arg(QString::fromLatin1(szam))
                            .arg(Year)
                            .arg(kivezetve));
  // The change of kind above emptied the name, so it is entered again.
  h.FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(QStringLiteral("Vevő Kft."));
  // Each change of the box reloads the numbers, which also brings in the rows just inserted by
  // SQL. Unticked it shows both, ticked only 801, the one not written off.
  ed->chk_KIVEZETETLEN->setChecked(false);
  EXPECT_EQ(ed->cb_HPELSZAMBIZSZAM->count(), 2) << "written-off numbers too once the box is cleared";
  ed->chk_KIVEZETETLEN->setChecked(true);
  ASSERT_EQ(ed->cb_HPELSZAMBIZSZAM->count(), 1);
  // With one number on offer it is selected without a click.
  EXPECT_EQ(ed->SelectedHPElszamBizszamID().AsInteger(), 801);
  ed->ValasztHPElszamBizszam();
  EXPECT_EQ(h.FieldByName(QStringLiteral("HPELSZAMBIZSZAM_ID")).AsInteger(), 801);
  EXPECT_EQ(h.FieldByName(QStringLiteral("ELSZNYILVANTARTOSZAM")).AsString(), QStringLiteral("ELSZ-00001/2026"));
  h.Cancel();
}

// The balance check's baseline is taken from each voucher the navigator comes to.
TEST_F(PenztarbizonylatWindow, NavigatorTakesTheBaselineOfEachVoucher)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  // Two payments stored from a desk that starts with 1000. The amounts differ, so a baseline left
  // over from the other voucher would be noticed.
  NewVoucher(*dm, p, false, "800");
  NewVoucher(*dm, p, false, "300");
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  // Navigate(0) comes to the first voucher and Navigate(3) to the last, and the baseline has to
  // follow each time.
  ed->Navigate(0);
  EXPECT_EQ(ed->Ellenorzes().OriginalOsszeg(), C("800"));
  ed->Navigate(3);
  EXPECT_EQ(ed->Ellenorzes().OriginalOsszeg(), C("300"));
  // Raising this one by 1 100 takes the desk 100 below zero: the change counts, not the total.
  dm->uds_PENZTARBIZONYLAT()->Edit();
  // The new item raises the payment from 300 to 1400. Its stored 300 is the baseline, so 1100 is
  // weighed against the desk's 1000.
  dm->InsertTetelek(Variant(EsemenyID), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant(1),
                    Variant(1), Variant::Null(), Variant::Null(), Variant(C("1100")), Variant::Null(),
                    Variant(QStringLiteral("Áru eladás")), false);
  // Moving to another voucher first checks the edited one, so the refusal comes from the navigator
  // itself.
  ExpectRefusal([&] { ed->Navigate(0); },
                QStringLiteral("A bizonylat nem zárható le, mert a pénztár egyenlege nem lehet negatív!"));
  // The refused change is still being edited and has to be dropped before the windows go.
  dm->uds_PENZTARBIZONYLAT()->Cancel();
}

// Needs no main connection, because the module is given the fixture's controller and no window is
// opened.
TEST_F(PenztarbizonylatWindow, GroupDeleteRunsTheCommandPerHundredKeysInOneTransaction)
{
  const int penztar = AddPenztar(QStringLiteral("01"));
  const int szigoru = AddPenztar(QStringLiteral("02"), 1, "0", true);
  // Inserts a bare open voucher by SQL, without items, and returns its key. That is enough for a
  // delete and avoids driving the module hundreds of times.
  auto add = [&](int APenztar) {
    const int id = Int(QStringLiteral("select gen_id(GEN_PENZTARBIZONYLAT_ID, 1) from RDB$DATABASE"));
    Controller->ExecSQL(QStringLiteral("insert into PENZTARBIZONYLATOK (PENZTARBIZONYLAT_ID, CEG_ID, TELEPHELY_ID, "
                                       "UZLETIEV_ID, PENZTAR_ID, IRANY, KELTE, KIALLITO_ID, BASEPENZNEM_ID, T_MEGNEVEZES) "
                                       "values (%1, %2, %3, %4, %5, 1, '%6-05-01', 1, 1, 'X')")
                            .arg(id)
                            .arg(FirmID)
                            .arg(TelephelyID)
                            .arg(UzletievID)
                            .arg(APenztar)
                            .arg(Year));
    return id;
  };
  QList<int> keys;
  for (int i = 0; i < 250; ++i)
    keys << add(penztar);
  const int strict = add(szigoru);
  std::unique_ptr<Tdm_PENZTARBIZONYLAT> m = HpModule();
  // The result is the number of command runs, not of vouchers: 251 keys go in runs of 100, 100 and
  // 51.
  EXPECT_EQ(m->GroupDelete(keys + QList<int>{strict}), 3);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTAR_ID = %1").arg(penztar)), 0);
  // A strict desk's voucher never goes by a group delete.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(strict)), 1);

  // An error rolls the whole group back.
  keys.clear();
  // 120 keys make two runs, of 100 and 20.
  for (int i = 0; i < 120; ++i)
    keys << add(penztar);
  // The last one belongs to a closed period, which the database refuses to touch.
  Controller->ExecSQL(QStringLiteral("insert into PENZTARZARASOK (PENZTARZARAS_ID, PENZTAR_ID, ZARAS) values (701, %1, "
                                     "'%2-05-31')")
                          .arg(penztar)
                          .arg(Year));
  // The voucher that cannot be deleted is in the second run, so the first hundred are already
  // deleted when the error comes. All 120 being there afterwards shows that the runs share one
  // transaction.
  Controller->ExecSQL(QStringLiteral("update PENZTARBIZONYLATOK set PENZTARZARAS_ID = 701 where PENZTARBIZONYLAT_ID = %1")
                          .arg(keys.last()));
  EXPECT_THROW(m->GroupDelete(keys), zef::Exception);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTAR_ID = %1").arg(penztar)), 120);
}

// "Választás a törzsből": a person or partner from its register puts its key and name onto
// the voucher; other kinds have no register to pick from; the authoriser is a person.
TEST_F(PenztarbizonylatWindow, EditorPicksCounterpartyAndAuthoriserFromTheRegisters)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  // The person's key is 71. The name expected further down is the family name and the first name
  // joined by the database.
  AddSzemely(71, "SZ1", "Nagy", "Éva");
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  dm->LastPenztarID = Variant(p);
  dm->uds_PENZTARBIZONYLAT()->Append();
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  zef::TzefDataSet &h = *dm->uds_PENZTARBIZONYLAT();

  // Kept so that the hook can go back at the end; the replacement refers to local variables of
  // this test.
  auto oldPicker = Tfrm_PENZTARBIZONYLATMOD::RecordPicker();
  // What the editor asked for: which register to open and on which record to start.
  struct TCall
  {
    TKnowSelectorForm Form;
    Variant Default;
  };
  QList<TCall> calls;
  Variant answer;
  // Stands in for the register windows. A Null answer plays a cancelled selection, and any other
  // value is returned as the picked key.
  Tfrm_PENZTARBIZONYLATMOD::RecordPicker() = [&](TKnowSelectorForm AForm, const Variant &ADefault, Variant &APicked,
                                                 bool &AModified) {
    calls << TCall{AForm, ADefault};
    AModified = false;
    APicked = answer;
    return !answer.IsNull();
  };

  h.FieldByName(QStringLiteral("TIPUS")).SetAsInteger(1);
  // Visibility is asked relative to the editor, because the editor itself is not shown and
  // isVisible would be false for its children.
  EXPECT_TRUE(ed->btn_TORZSBOL->isVisibleTo(ed.get()));
  answer = Variant(71);
  ed->a_TORZSBOL->trigger();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].Form, TKnowSelectorForm::ksfSzemelyek_Old);
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_SZEMELY_ID")).AsInteger(), 71);
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_MEGNEVEZES")).AsString(), QStringLiteral("Nagy Éva"));
  // The next pick starts on the chosen person; a cancelled pick changes nothing.
  answer = Variant::Null();
  EXPECT_FALSE(ed->ValasztasTorzsbol());
  EXPECT_EQ(calls.last().Default.AsInteger(), 71);
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_MEGNEVEZES")).AsString(), QStringLiteral("Nagy Éva"));

  h.FieldByName(QStringLiteral("TIPUS")).SetAsInteger(2);
  answer = Variant(PartnerID);
  // Picking a partner fills the partner's key and name and leaves the person's key empty, so the
  // voucher names one counterparty.
  ASSERT_TRUE(ed->ValasztasTorzsbol());
  EXPECT_EQ(calls.last().Form, TKnowSelectorForm::ksfPartnerek);
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_PARTNER_ID")).AsInteger(), PartnerID);
  EXPECT_TRUE(h.FieldByName(QStringLiteral("T_SZEMELY_ID")).IsNull());
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_MEGNEVEZES")).AsString(), QStringLiteral("Vevő Kft."));

  // A bank account or a cash desk is not picked from a register.
  h.FieldByName(QStringLiteral("TIPUS")).SetAsInteger(3);
  EXPECT_FALSE(ed->btn_TORZSBOL->isVisibleTo(ed.get()));
  const qsizetype before = calls.size();
  // Both ways in are tried, the action and the method behind it. An unchanged call count shows
  // that no register was opened.
  ed->a_TORZSBOL->trigger();
  EXPECT_FALSE(ed->ValasztasTorzsbol());
  EXPECT_EQ(calls.size(), before);

  answer = Variant(71);
  // The authoriser does not depend on the kind of counterparty: the kind is still 3 here, and the
  // persons' register opens all the same.
  ASSERT_TRUE(ed->UtalvanyozoValasztas());
  EXPECT_EQ(calls.last().Form, TKnowSelectorForm::ksfSzemelyek_Old);
  EXPECT_EQ(h.FieldByName(QStringLiteral("UTALVANYOZO_ID")).AsInteger(), 71);
  EXPECT_EQ(ed->ed_UTALVANYOZO->text(), QStringLiteral("Nagy Éva"));
  answer = Variant::Null();
  // Cancelled: the picker was started on the present authoriser, who stays on the voucher.
  EXPECT_FALSE(ed->UtalvanyozoValasztas());
  EXPECT_EQ(calls.last().Default.AsInteger(), 71);
  EXPECT_EQ(h.FieldByName(QStringLiteral("UTALVANYOZO_ID")).AsInteger(), 71);
  Tfrm_PENZTARBIZONYLATMOD::RecordPicker() = oldPicker;
  h.Cancel();
}

// Moving into the empty item grid of a filled header starts the items at once, one after
// the other until the item dialog is cancelled; not when the header lacks a required
// value, not once there are items, and not when the focus only comes back from a dialog.
TEST_F(PenztarbizonylatWindow, EnteringTheEmptyItemGridStartsTheItems)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  dm->LastPenztarID = Variant(p);
  dm->IranyAllapot = THPDirectionState::dsBeveteli;
  dm->uds_PENZTARBIZONYLAT()->Append();
  dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(QStringLiteral("Kiss Anna"));
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  zef::TzefDataSet &h = *dm->uds_PENZTARBIZONYLAT();
  // calls counts how often the item dialog was opened; confirm is how many more times it accepts
  // before it plays a cancel.
  int calls = 0, confirm = 0;
  Tfrm_PENZTARBIZONYLATMOD::ItemDialog() = [&](QWidget *, const THPTetelKeres &, THPTetelBevitel &T) {
    ++calls;
    if (confirm == 0)
      return false;
    --confirm;
    T.GazdEsemID = Variant(EsemenyID);
    T.GazdEsem = Variant(QStringLiteral("Áru eladás"));
    T.Osszeg = C("100");
    return true;
  };
  // Sends the focus event directly to the grid's view, so the test can choose the reason. The
  // events are then processed because the items may be started from the queue and not inside the
  // handler.
  auto enter = [&](Qt::FocusReason AReason) {
    QFocusEvent e(QEvent::FocusIn, AReason);
    QCoreApplication::sendEvent(ed->gr_TETELEK->View(), &e);
    QCoreApplication::processEvents();
  };

  // Recorded afterwards without its number: the header is not complete.
  h.FieldByName(QStringLiteral("UTOLAGOS")).SetAsInteger(1);
  // With UTOLAGOS set the voucher number has to be typed in. It is missing, so the items must not
  // start.
  enter(Qt::TabFocusReason);
  EXPECT_EQ(calls, 0);
  h.FieldByName(QStringLiteral("UTOLAGOS")).SetAsInteger(0);

  // The focus coming back from a window is no move into the grid.
  enter(Qt::ActiveWindowFocusReason);
  EXPECT_EQ(calls, 0);

  // Two acceptances and the cancel that ends the series: three calls and two items.
  confirm = 2;
  enter(Qt::TabFocusReason);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(dm->uds_HPTETELGAZDESEMCSOPORT()->RecordCount(), 2);
  // The grid is no longer empty, so moving into it opens nothing and the count stays at 3.
  enter(Qt::MouseFocusReason);
  EXPECT_EQ(calls, 3);
  h.Cancel();
}

// The list picks its vouchers in itself: the group delete offers only the open vouchers
// of desks without strict accounts, the batch print any of them; a picker has none of the
// list's own commands.
TEST_F(PenztarbizonylatWindow, GroupDeleteAndBatchPrintPickInTheVoucherList)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // One ordinary and one strict desk. Their open vouchers differ in nothing that matters to the
  // picker except the desk.
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  const int s = AddPenztar(QStringLiteral("02"), 1, "1000", true);
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  NewVoucher(*dm, p, true, "100");
  const int first = HpID(*dm);
  NewVoucher(*dm, p, true, "200");
  const int second = HpID(*dm);
  NewVoucher(*dm, s, true, "300");
  const int strict = HpID(*dm);

  int offered = -1;
  bool ownHidden = false;
  QList<int> pickerKeys;
  // Sets up what happens in the next modal window and so has to come before the action that opens
  // it, as the action returns only after the picker has closed. The keys are captured by value
  // because the handler runs after pick has returned.
  auto pick = [&](const QList<int> &AKeys) {
    orvena::test::onModal([&, AKeys](QDialog *d) {
      auto *picker = qobject_cast<Tfrm_PENZTARBIZONYLATOK *>(d);
      ASSERT_NE(picker, nullptr);
      zef::TzefDataSet *ds = picker->DataModule()->uds_PENZTARBIZONYLAT();
      offered = ds->RecordCount();
      ownHidden = true;
      // Stays true only if each of the list's own commands is both hidden and disabled in the
      // picker.
      for (QAction *a : picker->OwnActions())
        ownHidden = ownHidden && !a->isVisible() && !a->isEnabled();
      pickerKeys.clear();
      for (int i = 0; i < ds->RecordCount(); ++i) {
        // Reads the keys by row without moving the dataset's current record, and marks the wanted
        // rows in the grid.
        const int key = ds->ViewValue(i, ds->FieldByName(QStringLiteral("PENZTARBIZONYLAT_ID")).Index()).AsInteger();
        pickerKeys << key;
        if (AKeys.contains(key))
          picker->gr_DBCLIENT->Model()->SetSelectedIndex(i, true);
      }
      // Accepts the marked rows and closes the picker, which lets the waiting action go on.
      picker->a_DB_SELECT->trigger();
    });
  };

  // Cancelling the question deletes nothing.
  pick({first});
  // The question comes after the selection, and No leaves both vouchers stored.
  Answers = {false};
  w->a_GROUP_DELETE->trigger();
  // The two vouchers of the ordinary desk; the strict desk's one is filtered out before the user
  // can mark it.
  EXPECT_EQ(offered, 2);
  EXPECT_TRUE(ownHidden);
  EXPECT_FALSE(pickerKeys.contains(strict));
  ASSERT_FALSE(Questions.isEmpty());
  EXPECT_EQ(Questions.last(), QStringLiteral("Valóban törölni akarja a kijelölt 1 db bizonylatot?"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTAR_ID = %1").arg(p)), 2);

  pick({first, second});
  Answers = {true};
  w->a_GROUP_DELETE->trigger();
  EXPECT_EQ(Questions.last(), QStringLiteral("Valóban törölni akarja a kijelölt 2 db bizonylatot?"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTAR_ID = %1").arg(p)), 0);
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARBIZONYLATOK where PENZTAR_ID = %1").arg(s)), 1);
  // The switches held for the picker's module only.
  EXPECT_FALSE(Tdm_PENZTARBIZONYLAT::NextOnlyNemSzigoru);
  // Both switches are static. Left on, they would narrow the next voucher module opened anywhere.
  EXPECT_FALSE(Tdm_PENZTARBIZONYLAT::NextOnlyNemPenztarLezart);

  // The batch print offers the strict desk's voucher too and prints what was picked.
  NewVoucher(*dm, p, false, "50");
  const int third = HpID(*dm);
  // Leaves just the batch's job to be counted.
  HpPrintJobs.clear();
  pick({strict, third});
  w->a_PRINT_BATCH->trigger();
  EXPECT_TRUE(pickerKeys.contains(strict));
  // One job covers both vouchers, and its caption gives their number.
  ASSERT_EQ(HpPrintJobs.size(), 1);
  EXPECT_TRUE(HpPrintJobs.first().Caption.endsWith(QStringLiteral("2 db. pénztárbizonylat.")))
      << HpPrintJobs.first().Caption.toStdString();
  QStringList values;
  for (const Variant &v : HpPrintJobs.first().Values)
    values << v.AsString();
  // The test does not depend on which parameter carries the keys: it joins the values and looks
  // for both keys in the text.
  const QString joined = values.join(u'|');
  EXPECT_TRUE(joined.contains(QString::number(strict)) && joined.contains(QString::number(third))) << joined.toStdString();
}

// The direction by its short name; an open voucher shows its amount but no balances.
TEST_F(PenztarbizonylatWindow, ListShowsDirectionNamesAndBalancesOfClosedVouchersOnly)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  NewVoucher(*dm, p, true, "100");
  const int open = HpID(*dm);
  NewVoucher(*dm, p, false, "40");
  const int closed = HpID(*dm);
  Answers = {true};
  // Closes the module's current voucher, which is the payment just made; the receipt stays open.
  dm->Lezar();
  dm->uds_PENZTARBIZONYLAT()->Refresh();
  zef::TzefGrid *g = w->gr_DBCLIENT;
  zef::TzefGridModel *m = g->Model();
  zef::TzefDataSet *ds = dm->uds_PENZTARBIZONYLAT();
  // Returns the text a user would see in the row of the given voucher. Rows are matched by key
  // through DataIndex, so the grid's sort order does not matter. A missing row is reported as a
  // failure instead of passing as an empty text.
  auto cell = [&](int AID, const char *AField) {
    const int key = ds->FieldByName(QStringLiteral("PENZTARBIZONYLAT_ID")).Index();
    for (int r = 0; r < m->rowCount(); ++r)
      if (ds->ViewValue(m->DataIndex(r), key).AsInteger() == AID)
        return m->data(m->index(r, g->ColumnByName(QString::fromLatin1(AField))), Qt::DisplayRole).toString();
    ADD_FAILURE() << "no row " << AID;
    return QString();
  };
  EXPECT_EQ(cell(open, "IRANY"), QStringLiteral("BE"));
  EXPECT_EQ(cell(closed, "IRANY"), QStringLiteral("KI"));
  EXPECT_EQ(cell(open, "NYITOEGYENLEG"), QString());
  EXPECT_EQ(cell(open, "ZAROEGYENLEG"), QString());
  EXPECT_FALSE(cell(open, "OSSZEG_KEREKITVE").isEmpty());
  // Makes sure the closing went through, otherwise the balance checks below would speak about an
  // open voucher.
  ASSERT_EQ(Int(QStringLiteral("select LEZARVA from PENZTARBIZONYLATOK where PENZTARBIZONYLAT_ID = %1").arg(closed)), 1);
  EXPECT_FALSE(cell(closed, "NYITOEGYENLEG").isEmpty());
  EXPECT_FALSE(cell(closed, "ZAROEGYENLEG").isEmpty());
  // The issuer and the authoriser by name, not by key.
  AddSzemely(72, "SZ2", "Tóth", "Ede");
  // Written by SQL behind the dataset, which is why the list is refreshed before the cell is read.
  Exec(QStringLiteral("update PENZTARBIZONYLATOK set UTALVANYOZO_ID = 72 where PENZTARBIZONYLAT_ID = %1")
           .arg(open)
           .toUtf8()
           .constData());
  dm->uds_PENZTARBIZONYLAT()->Refresh();
  EXPECT_EQ(cell(open, "KIALLITO_ID"), Value("select NEV from USERS where USER_ID = 1").AsString());
  EXPECT_EQ(cell(open, "UTALVANYOZO_ID"), Value("select NEV from SZEMELYEK_OLD where SZEMELY_ID = 72").AsString());
  EXPECT_FALSE(cell(open, "UTALVANYOZO_ID").isEmpty());
  // Without an authoriser the cell is empty and shows no key or zero.
  EXPECT_EQ(cell(closed, "UTALVANYOZO_ID"), QString());
  // Null, as on a row without a direction, gives an empty text.
  for (const auto &[irany, text] : {std::pair{Variant(1), "BE"}, {Variant(-1), "KI"}, {Variant::Null(), ""}})
    EXPECT_EQ(Tfrm_PENZTARBIZONYLATOK::IranyText(irany), QString::fromUtf8(text));
}

// The permission rules take a plain record of flags, so each combination is checked without a
// database or a window.
TEST(PenztarbizonylatLista, WhatEachVoucherAllows)
{
  // The seven expectations stand in the order in which they are compared below; a new column has
  // to be added in both places.
  struct Case
  {
    const char *Name;
    THPListaSor Sor;
    bool Lezar, Modosit, Torol, Sztorno, Nyomtat, Masol, Ujra;
  };
  // Fills the flags in the order of its parameters. HasRows is left at its default, since these
  // cases are about an existing row.
  const auto sor = [](bool ALezarva, bool ASzigoru, bool AExport, bool AStorno, bool AStornozott, bool AUtolagos,
                      bool AZart) {
    THPListaSor s;
    s.Lezarva = ALezarva;
    s.Szigoru = ASzigoru;
    s.Exportalt = AExport;
    s.Storno = AStorno;
    s.Stornozott = AStornozott;
    s.Utolagos = AUtolagos;
    s.Penztarzart = AZart;
    return s;
  };
  // Reading the rows: a closing of the desk blocks changing, deleting and reversing but not
  // printing. A sealed voucher can be reversed but not renumbered. Being exported, reversed or a
  // reversal each takes away the delete, and being exported also the copy. One recorded afterwards
  // cannot be printed.
  const Case cases[] = {
      {"open", sor(false, false, false, false, false, false, false), true, true, true, false, true, true, true},
      {"in a cash-desk closing", sor(true, false, false, false, false, false, true), false, false, false, false, true,
       true, true},
      {"sealed", sor(true, true, false, false, false, false, false), false, true, true, true, true, true, false},
      {"sealed and exported", sor(true, true, true, false, false, false, false), false, true, false, true, true, false,
       false},
      {"sealed and reversed", sor(true, true, false, false, true, false, false), false, true, false, true, true, true,
       false},
      {"sealed reversal", sor(true, true, false, true, false, false, false), false, true, false, true, true, true, false},
      {"recorded afterwards", sor(false, false, false, false, false, true, false), true, true, true, false, false, true,
       true},
  };
  for (const Case &c : cases) {
    const THPListaAkciok a = THPListaAkciok::Of(c.Sor);
    EXPECT_EQ(a.Lezar, c.Lezar) << c.Name;
    EXPECT_EQ(a.Modosit, c.Modosit) << c.Name;
    EXPECT_EQ(a.Torol, c.Torol) << c.Name;
    EXPECT_EQ(a.Sztorno, c.Sztorno) << c.Name;
    EXPECT_EQ(a.Nyomtat, c.Nyomtat) << c.Name;
    EXPECT_EQ(a.Masol, c.Masol) << c.Name;
    EXPECT_EQ(a.Ujrasorszamozas, c.Ujra) << c.Name;
  }
  // With no row to work on, the batch print has nothing to offer.
  THPListaSor ures;
  ures.HasRows = false;
  EXPECT_FALSE(THPListaAkciok::Of(ures).CsoportosNyomtatas);

  // The year is what follows the slash, so "B-01-00007/2026" gives 2026; a bare year is taken as
  // it stands.
  EXPECT_EQ(Tfrm_PENZTARBIZONYLATOK::ReorderYear(QStringLiteral("B-01-00007/2026")), 2026);
  EXPECT_EQ(Tfrm_PENZTARBIZONYLATOK::ReorderYear(QStringLiteral("2025")), 2025);
  // An empty text, a year with a letter in it and a number with two slashes are refused instead of
  // renumbering a guessed year.
  for (const char *rossz : {"", "B-01-00007/20x6", "B-01/00007/2026"})
    EXPECT_THROW(Tfrm_PENZTARBIZONYLATOK::ReorderYear(QString::fromLatin1(rossz)), EORVENAException) << rossz;
}

// The item dialog's lists: events that debit cash for a receipt and credit it for a
// payment (the item's own event always), the collection codes of the panel, which opens
// only with a business year and forgets its codes when closed; the rate pickers.
TEST_F(PenztarbizonylatWindow, ItemDialogListsEventsCodesAndPicksRates)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  // The lists tell receipts from payments by the side on which the cash account stands, so 381 is
  // entered as an account of the year before they are loaded.
  Controller->ExecSQL(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, "
                                     "JELLEG, TIPUS, MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '381', "
                                     "1, 4, 'Pénztár')")
                          .arg(FirmID)
                          .arg(UzletievID));
  // Credits 381, which makes it a payment. The event on the next line does not touch 381 at all,
  // so it belongs to neither list by itself.
  const int kiadas = AddEsemeny(QStringLiteral("Anyagbeszerzés"), true, {{"100", "511", "381"}});
  const int atvezetes = AddEsemeny(QStringLiteral("Átvezetés"), true, {{"100", "911", "511"}});
  // Type, code and name in one string: two codes of type 1 and one each of types 2 and 3.
  for (const char *kod : {"1|M1|Alfa munka", "1|M2|Béta munka", "2|K1|Iroda", "3|V1|Vevői"}) {
    const QStringList r = QString::fromUtf8(kod).split(u'|');
    Controller->ExecSQL(QStringLiteral("insert into GYUJTOKODOK (GYUJTOKOD_ID, CEG_ID, TIPUS, GYUJTOKOD, MEGNEVEZES) "
                                       "values (gen_id(GEN_GYUJTOKOD_ID, 1), :CEG, :T, :K, :M)"),
                        {QStringLiteral("CEG"), QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("M")},
                        {Variant(FirmID), Variant(int16_t(r[0].toInt())), Variant(r[1]), Variant(r[2])});
  }
  auto texts = [](const QComboBox *ABox) {
    QStringList t;
    for (int i = 0; i < ABox->count(); ++i)
      t << ABox->itemText(i);
    return t;
  };
  Tfrm_INSERTHPTETEL d;
  struct Case
  {
    bool Beveteli;
    // The event of the item being edited. It is offered even if it does not fit the direction, so
    // that editing an item does not lose its event.
    Variant Modified;
    QStringList Vart;
    int Valasztott; // preselected when it is the only one; 0: none
  };
  for (const Case &c :
       {Case{true, Variant::Null(), {QStringLiteral("Áru eladás")}, EsemenyID},
        Case{false, Variant::Null(), {QStringLiteral("Anyagbeszerzés")}, kiadas},
        Case{false, Variant(atvezetes), {QStringLiteral("Anyagbeszerzés"), QStringLiteral("Átvezetés")}, 0}}) {
    // Set before loading, because the load picks the events by direction.
    d.Beveteli = c.Beveteli;
    d.LoadGazdEsemek(Controller.get(), nullptr, Variant(UzletievID), c.Modified);
    EXPECT_EQ(texts(d.pe_GAZDESEM), c.Vart) << c.Beveteli;
    // Null is compared as 0. In the third case two events are offered and none is chosen.
    EXPECT_EQ(d.SelectedGazdEsemID().IsNull() ? 0 : d.SelectedGazdEsemID().AsInteger(), c.Valasztott);
  }

  d.LoadGyujtokodok(Controller.get(), nullptr);
  // The box starts with an empty entry, so two codes make three lines, and the other two boxes
  // hold two lines each.
  EXPECT_EQ(texts(d.cb_MUNKASZAM), QStringList({QString(), QStringLiteral("M1 - Alfa munka"), QStringLiteral("M2 - Béta munka")}));
  EXPECT_EQ(d.cb_KOLTSEGHELY->count(), 2);
  EXPECT_EQ(d.cb_KOLTSEGVISELO->count(), 2);
  // The three static hooks are saved together and put back at the end of the test.
  auto oldYear = Tfrm_INSERTHPTETEL::BusinessYearActive();
  auto oldCode = Tfrm_INSERTHPTETEL::GyujtokodPicker();
  auto oldRate = Tfrm_INSERTHPTETEL::ArfolyamPicker();
  bool ev = false;
  // Reads the variable by reference, so changing ev switches the answer for the rest of the test.
  Tfrm_INSERTHPTETEL::BusinessYearActive() = [&ev] { return ev; };
  d.SetExpanded(true);
  EXPECT_FALSE(d.Expanded()) << "no business year: the codes cannot be given";
  ev = true;
  d.SetExpanded(true);
  ASSERT_TRUE(d.Expanded());
  // Asks for the hidden flag and not for visibility, since the dialog itself has not been shown.
  EXPECT_FALSE(d.pnl_GYKOD->isHidden());
  if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    d.gb_BASE_DEVIZA->setVisible(true);
    d.show();
    d.grab().save(dir + QStringLiteral("/inserthptetel-gyujtokod.png"));
    d.hide();
  }
  // The picker of a kind starts on the box's code and writes its choice back.
  const int m2 = Int(QStringLiteral("select GYUJTOKOD_ID from GYUJTOKODOK where GYUJTOKOD = 'M2'"));
  QList<int> tipusok;
  // Records the kind that was asked for and picks M2, whatever the box held before.
  Tfrm_INSERTHPTETEL::GyujtokodPicker() = [&](Variant &AValue, int ATipus) {
    tipusok << ATipus;
    AValue = Variant(m2);
    return true;
  };
  d.GyujtokodValasztas(1);
  EXPECT_EQ(tipusok, QList<int>{1});
  EXPECT_EQ(d.Gyujtokod(1).AsInteger(), m2);
  d.cb_KOLTSEGHELY->setCurrentIndex(1);
  d.rb_ALLITEMS->setChecked(true);
  // Closing the panel empties the codes and sets the choice of rows back to its default, so values
  // that can no longer be seen do not reach the item.
  d.SetExpanded(false);
  EXPECT_TRUE(d.Gyujtokod(1).IsNull());
  EXPECT_TRUE(d.Gyujtokod(2).IsNull());
  EXPECT_TRUE(d.rb_OnlyNetto->isChecked());

  // A EUR voucher on forint books: the picked rate replaces the editor's and the base
  // amount follows; F2 in the rate editor opens the picker.
  QList<int> penznemek;
  // Records the currency it was asked about and returns 401.5 as the chosen rate.
  Tfrm_INSERTHPTETEL::ArfolyamPicker() = [&](int APenznemID, zef::TDateTime, Variant &ARate) {
    penznemek << APenznemID;
    ARate = Variant(C("401.5"));
    return true;
  };
  // The voucher is in currency 2 and the books in currency 1. The base amount is then 10 × 401.5 /
  // 1 = 4015, and the rate is shown with four decimals.
  d.PenznemID = Variant(2);
  d.BasePenznemID = Variant(1);
  d.ce_OSSZEG->setText(QStringLiteral("10"));
  d.ce_BASE_ARFOLYAM->setText(QStringLiteral("1"));
  d.ArfolyamValasztas(false);
  EXPECT_EQ(penznemek, QList<int>{2});
  EXPECT_EQ(d.ce_ARFOLYAM->text(), QStringLiteral("401,5000"));
  EXPECT_EQ(Tfrm_INSERTHPTETEL::ReadCurrency(d.ce_BASE_OSSZEG).AsCurrency(), C("4015"));
  // The editor can take the focus and the F2 key only in a shown window.
  d.show();
  d.ce_ARFOLYAM->setFocus();
  QTest::keyClick(d.ce_ARFOLYAM, Qt::Key_F2);
  EXPECT_EQ(penznemek.size(), 2);
  // A rate the desk decides (a disabled editor) is not picked.
  d.ce_ARFOLYAM->setEnabled(false);
  d.ArfolyamValasztas(false);
  EXPECT_EQ(penznemek.size(), 2);
  // Execute makes a dialog of its own; this one is put away first.
  d.hide();

  // Through Execute: the codes of an open panel and where they go come back with the item.
  Variant arf(Currency(1)), basearf(Currency(1)), esemeny, esemenyNev, szamla, szamlaszam, szamlaPenznem, szoveg;
  // The 123 is there to show that a code from an earlier item is not carried over. The other two
  // start as Null.
  Variant munkaszam(123), koltseghely, koltsegviselo;
  Currency osszeg, baseosszeg;
  bool kerekites = false, mindhez = false;
  // Execute blocks in its modal loop, so the user's part is queued beforehand and runs once that
  // loop is going. The business-year hook still answers true, which lets the panel open.
  QTimer::singleShot(0, [&] {
    auto *dlg = qobject_cast<Tfrm_INSERTHPTETEL *>(QApplication::activeModalWidget());
    if (!dlg)
      return;
    EXPECT_TRUE(dlg->lb_GYUJTOKOD->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->Expanded());
    dlg->pe_GAZDESEM->setCurrentIndex(0);
    dlg->ce_OSSZEG->setText(QStringLiteral("2500"));
    // The panel is opened before a code is chosen, because a closed panel hands back no codes.
    dlg->SetExpanded(true);
    dlg->cb_KOLTSEGHELY->setCurrentIndex(1);
    dlg->rb_ALLITEMS->setChecked(true);
    dlg->btn_OK->click();
  });
  ASSERT_TRUE(Tfrm_INSERTHPTETEL::Execute(zef::TDateTime::FromQDate(QDate(Year, 6, 15)), true, false, 0, Variant::Null(),
                                          Variant(1), Variant(1), arf, basearf, esemeny, esemenyNev, szamla, szamlaszam,
                                          szamlaPenznem, szoveg, osszeg, baseosszeg, kerekites, munkaszam, koltseghely,
                                          koltsegviselo, mindhez));
  EXPECT_EQ(esemeny.AsInteger(), EsemenyID);
  EXPECT_EQ(osszeg, C("2500"));
  EXPECT_TRUE(munkaszam.IsNull()) << "the codes are cleared at the start";
  // The second line of the box, after the empty one, is the code K1.
  EXPECT_EQ(koltseghely.AsInteger(), Int(QStringLiteral("select GYUJTOKOD_ID from GYUJTOKODOK where GYUJTOKOD = 'K1'")));
  EXPECT_TRUE(koltsegviselo.IsNull());
  EXPECT_TRUE(mindhez);
  // Put back by hand, because the replacements refer to variables of this test.
  Tfrm_INSERTHPTETEL::BusinessYearActive() = oldYear;
  Tfrm_INSERTHPTETEL::GyujtokodPicker() = oldCode;
  Tfrm_INSERTHPTETEL::ArfolyamPicker() = oldRate;
}

// The site box: a head-office user chooses among the sites of the rights, before any item;
// another site clears the desk and offers that site's desks only. The items' box is framed
// green while it has the focus.
TEST_F(PenztarbizonylatWindow, EditorSiteBoxAndTheDesksOfTheSite)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int gyor = AddFiok(QStringLiteral("Győri telephely"),
                           {QStringLiteral("9021"), QStringLiteral("Győr"), QStringLiteral("Baross"), QStringLiteral("1")});
  const int p1 = AddPenztar(QStringLiteral("01"), 1, "1000");
  const int p2 = AddPenztar(QStringLiteral("GY"), 1, "500");
  // AddPenztar puts each desk on the main site, so the second one is moved to the branch
  // afterwards.
  Exec(QStringLiteral("update PENZTARAK set TELEPHELY_ID = %1 where PENZTAR_ID = %2").arg(gyor).arg(p2).toUtf8().constData());
  // The sites the user has rights on. The hook reads it by reference, and the last part of the
  // test shortens it.
  std::vector<int> jog{TelephelyID, gyor};
  TFirmConfig &firm = TFirmConfig::Instance();
  // The firm's site settings and the rights hook go back however the test ends.
  struct TVissza
  {
    TFirmConfig &Firm;
    int KozpontID, TelephelyID;
    // Copied when the object is created, so the object has to be declared before the hook is
    // replaced.
    std::function<std::vector<int>(int)> Sites = Tfrm_PENZTARBIZONYLATMOD::UserTelephelyek();
    // Runs on a failed ASSERT too, which leaves the test early. The object is declared before the
    // windows and so is destroyed after them.
    ~TVissza()
    {
      Firm.CurrentTHKozpont = true;
      Firm.CurrentTelephelyID = TelephelyID;
      Firm.CurrentTHKozpontID = KozpontID;
      Tfrm_PENZTARBIZONYLATMOD::UserTelephelyek() = Sites;
    }
  } vissza{firm, firm.CurrentTHKozpontID, TelephelyID};
  Tfrm_PENZTARBIZONYLATMOD::UserTelephelyek() = [&jog](int) { return jog; };
  // Later the focus goes into an empty item grid, which can start the items; a dialog that cancels
  // at once keeps that from blocking.
  Tfrm_PENZTARBIZONYLATMOD::ItemDialog() = [](QWidget *, const THPTetelKeres &, THPTetelBevitel &) { return false; };
  // Makes the user's own site the head office, the condition for a choice of sites.
  firm.CurrentTHKozpontID = TelephelyID;

  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  dm->LastPenztarID = Variant(p1);
  dm->uds_PENZTARBIZONYLAT()->Append();
  dm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(QStringLiteral("Kiss Anna"));
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  zef::TzefDataSet &h = *dm->uds_PENZTARBIZONYLAT();
  auto itemTexts = [](QComboBox *ABox) {
    QStringList t;
    for (int i = 0; i < ABox->count(); ++i)
      if (!ABox->itemText(i).isEmpty())
        t << ABox->itemText(i);
    return t;
  };
  EXPECT_EQ(ed->cb_TELEPHELY->count(), 2);
  EXPECT_TRUE(ed->cb_TELEPHELY->isEnabled());
  // With a site to choose, editing starts there, because the site decides which desks can follow.
  EXPECT_EQ(ed->DBProperties()->ActiveControl.data(), ed->cb_TELEPHELY) << "editing starts on the site";
  // A head-office voucher offers every site's desks.
  EXPECT_EQ(itemTexts(ed->cb_PENZTAR), QStringList({QStringLiteral("Pénztár 01"), QStringLiteral("Pénztár GY")}));
  h.FieldByName(QStringLiteral("TELEPHELY_ID")).SetAsInteger(gyor);
  EXPECT_TRUE(h.FieldByName(QStringLiteral("PENZTAR_ID")).IsNull()) << "the desk of the other site stays";
  EXPECT_EQ(itemTexts(ed->cb_PENZTAR), QStringList({QStringLiteral("Pénztár GY")}));
  // Goes back to the first site. The desk has to be set again, since the change of site cleared
  // it.
  h.FieldByName(QStringLiteral("TELEPHELY_ID")).SetAsInteger(TelephelyID);
  h.FieldByName(QStringLiteral("PENZTAR_ID")).SetAsInteger(p1);

  // The items' box is framed while the focus is in it.
  QApplication::setActiveWindow(ed.get());
  ed->show();
  // The frame follows the focus of the grid's inner view, and the events are processed before the
  // style is read.
  ed->gr_TETELEK->View()->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ed->gb_TETELEK->styleSheet().contains(QStringLiteral("#008000"))) << ed->gb_TETELEK->styleSheet().toStdString();
  if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    ed->grab().save(dir + QStringLiteral("/penztarbizonylatmod-telephely.png"));
  }
  ed->ed_UTALVANYOZO->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  // Leaving the grid removes the frame entirely, so no style of its own stays on the box.
  EXPECT_TRUE(ed->gb_TETELEK->styleSheet().isEmpty());
  ed->hide();
  h.Cancel();
  ed.reset();

  // Rights on one site only: nothing to choose.
  jog = {TelephelyID};
  // The sites are read when an editor opens, so the shortened rights show in a new one.
  dm->uds_PENZTARBIZONYLAT()->Append();
  ed = OpenEditor(*dm);
  EXPECT_EQ(ed->cb_TELEPHELY->count(), 1);
  EXPECT_FALSE(ed->cb_TELEPHELY->isEnabled());
  // With nothing to choose the site is skipped and editing starts on the name.
  EXPECT_EQ(ed->DBProperties()->ActiveControl.data(), ed->findChild<QWidget *>(QStringLiteral("ed_T_MEGNEVEZES")));
  dm->uds_PENZTARBIZONYLAT()->Cancel();
  ed.reset();
  // A user of another site: that site, its desks.
  firm.CurrentTHKozpont = false;
  // A branch user gets the branch as the one fixed site, whatever the head office's desks are.
  firm.CurrentTelephelyID = gyor;
  dm->uds_PENZTARBIZONYLAT()->Append();
  ed = OpenEditor(*dm);
  EXPECT_EQ(ed->cb_TELEPHELY->count(), 1);
  EXPECT_FALSE(ed->cb_TELEPHELY->isEnabled());
  EXPECT_EQ(itemTexts(ed->cb_PENZTAR), QStringList({QStringLiteral("Pénztár GY")}));
  dm->uds_PENZTARBIZONYLAT()->Cancel();
  ed.reset();
}

// The name box offers the counterparties of the kind: on a payment to a partner the
// suppliers, on a receipt the customers; a name of the list gives the voucher its key.
TEST_F(PenztarbizonylatWindow, NameBoxOffersTheCounterpartiesOfTheKindAndDirection)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  // PTYPE 2 is a supplier and 3 is both customer and supplier. The third is a deleted supplier,
  // which must not be offered.
  for (const auto &[id, nev, ptype, torolt] : {std::tuple{901, "Szállító Bt.", 2, 0}, {902, "Mindkettő Zrt.", 3, 0},
                                              {903, "Törölt Szállító Kft.", 2, 1}})
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PTYPE, TOROLT) values (%1, %2, "
                                       ":NEV, %3, %4)")
                            .arg(id)
                            .arg(FirmID)
                            .arg(ptype)
                            .arg(torolt),
                        {QStringLiteral("NEV")}, {Variant(QString::fromUtf8(nev))});
  AddSzemely(73, "SZ3", "Kovács", "Béla");
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  dm->LastPenztarID = Variant(p);
  // Set before Append, so the voucher is a payment from the start and the editor opens with the
  // suppliers.
  dm->IranyAllapot = THPDirectionState::dsKiadasi;
  dm->uds_PENZTARBIZONYLAT()->Append();
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  zef::TzefDataSet &h = *dm->uds_PENZTARBIZONYLAT();
  ASSERT_EQ(dm->Tipus(), 2);
  // Sorted by name. The partner that is both appears here and among the customers further down.
  EXPECT_EQ(ed->HPTipusNevek(), QStringList({QStringLiteral("Mindkettő Zrt."), QStringLiteral("Szállító Bt.")}));
  // Letter case does not matter for a match, and the voucher gets the name as the register spells
  // it.
  EXPECT_TRUE(ed->NevValasztva(QStringLiteral("szállító bt.")));
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_PARTNER_ID")).AsInteger(), 901);
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_MEGNEVEZES")).AsString(), QStringLiteral("Szállító Bt."));
  EXPECT_FALSE(ed->NevValasztva(QStringLiteral("Vevő Kft."))) << "a customer is not offered for a payment";
  // A name that is not on the list changes nothing, so the key of the earlier choice stays.
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_PARTNER_ID")).AsInteger(), 901);

  // Changing the direction alone exchanges the list: the supplier goes and the customer comes.
  h.FieldByName(QStringLiteral("IRANY")).SetAsInteger(1);
  EXPECT_EQ(ed->HPTipusNevek(), QStringList({QStringLiteral("Mindkettő Zrt."), QStringLiteral("Vevő Kft.")}));
  h.FieldByName(QStringLiteral("TIPUS")).SetAsInteger(1);
  EXPECT_TRUE(ed->HPTipusNevek().contains(QStringLiteral("Kovács Béla")));
  EXPECT_TRUE(h.FieldByName(QStringLiteral("T_PARTNER_ID")).IsNull()) << "another kind keeps no partner";
  EXPECT_TRUE(ed->NevValasztva(QStringLiteral("Kovács Béla")));
  EXPECT_EQ(h.FieldByName(QStringLiteral("T_SZEMELY_ID")).AsInteger(), 73);
  // Kind 4 is another cash desk, so the list holds the desks' names.
  h.FieldByName(QStringLiteral("TIPUS")).SetAsInteger(4);
  EXPECT_EQ(ed->HPTipusNevek(), QStringList{QStringLiteral("Pénztár 01")});
  h.Cancel();
}

// The list shows its current voucher in the editor docked in the detail page, read-only
// and without commands; the items have their own segment.
TEST_F(PenztarbizonylatWindow, ListDocksTheEditorOnTheCurrentVoucher)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int p = AddPenztar(QStringLiteral("01"), 1, "1000");
  {
    // The vouchers are written by a module of their own that is gone before the list opens, so the
    // list loads them from the database. Each has one item.
    std::unique_ptr<Tdm_PENZTARBIZONYLAT> m = HpModule();
    NewVoucher(*m, p, true, "300");
    NewVoucher(*m, p, false, "100");
  }
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  auto *docked = qobject_cast<Tfrm_PENZTARBIZONYLATMOD *>(w->seg_MAIN->DockDialog());
  ASSERT_NE(docked, nullptr);
  // View mode is what keeps the docked editor from changing the voucher the list stands on.
  EXPECT_EQ(docked->DBProperties()->DialogMode(), zef::TzefuiDialogMode::dmView);
  EXPECT_TRUE(w->ts_DETAIL->isAncestorOf(docked->lb_IRANY));
  EXPECT_TRUE(docked->pnl_BAR->isHidden());
  EXPECT_FALSE(docked->a_NEWTETEL->isEnabled());
  EXPECT_FALSE(docked->a_OK_AND->isEnabled());
  ASSERT_NE(w->seg_TETELEK, nullptr);
  EXPECT_EQ(w->seg_TETELEK->Name, QStringLiteral("PTBIZGAZDESEMCSOPORT"));
  // The item segment has to share the module's item dataset; with one of its own it would not
  // follow the current voucher.
  EXPECT_EQ(w->seg_TETELEK->DataSet(), dm->uds_HPTETELGAZDESEMCSOPORT());
  zef::TzefDataSet &h = *dm->uds_PENZTARBIZONYLAT();
  // Walks the list so that the docked view has to follow each step. The two vouchers have opposite
  // directions, so a heading left from the previous one would be noticed.
  for (h.First(); !h.Eof(); h.Next()) {
    const bool be = h.FieldByName(QStringLiteral("IRANY")).AsInteger() == 1;
    EXPECT_EQ(docked->lb_IRANY->text(), be ? QStringLiteral("BEVÉTELI PÉNZTÁRBIZONYLAT")
                                           : QStringLiteral("KIADÁSI PÉNZTÁRBIZONYLAT"));
    EXPECT_EQ(docked->gr_TETELEK->View()->model()->rowCount(), 1);
    // The expected name is looked up from the voucher's issuer in the database.
    EXPECT_EQ(docked->ed_KIALLITO->text(),
              Value(QStringLiteral("select U.NEV from USERS U join PENZTARBIZONYLATOK B on B.KIALLITO_ID = U.USER_ID "
                                   "where B.PENZTARBIZONYLAT_ID = %1")
                        .arg(h.FieldByName(QStringLiteral("PENZTARBIZONYLAT_ID")).AsInteger())
                        .toUtf8()
                        .constData())
                  .AsString());
    EXPECT_FALSE(docked->ed_KIALLITO->text().isEmpty());
    for (const char *mezo : {"ed_KELTE", "ed_MELLEKLET", "ed_T_MEGNEVEZES", "ed_UTOLAGOS"}) {
      // The fields are searched for in the list's detail panel, because that is where the docked
      // editor's controls live.
      auto *e = w->pnl_DETAIL->findChild<QWidget *>(QString::fromLatin1(mezo));
      ASSERT_NE(e, nullptr) << mezo;
      EXPECT_FALSE(e->isEnabled()) << mezo << " can be changed in the shown-only view";
    }
  }
  if (const QString dir = qEnvironmentVariable("ORVENA_TEST_SCREENS"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    w->resize(1100, 800);
    w->show();
    w->pc_DBCLIENT->setCurrentWidget(w->ts_DETAIL);
    w->grab().save(dir + QStringLiteral("/penztarbizonylatok-reszletek.png"));
    w->pc_DBCLIENT->setCurrentWidget(w->ts_BROWSE);
  }
  // An editor opened over the list puts the docked view's hooks back when it goes.
  h.First();
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = OpenEditor(*dm);
  ed.reset();
  // The second editor worked on the same module. If it had not returned the hooks, the docked
  // heading would still show the first voucher, a receipt.
  h.Last();
  EXPECT_EQ(docked->lb_IRANY->text(), QStringLiteral("KIADÁSI PÉNZTÁRBIZONYLAT"));
}

TEST(PenztarTetelDialog, BaseAmountInvoiceAmountAndChecks)
{
  // These tests have no fixture, so they bring their own way to parse an amount.
  const auto C = [](const char *A) { return *Currency::Parse(QString::fromLatin1(A)); };
  struct Case
  {
    int Penznem, Base;
    const char *Osszeg, *Arfolyam, *BaseArfolyam, *Vart;
  };
  // The rule is amount × rate / base rate: 10 × 400 / 320 = 12.5, and 4000 × 1 / 400 = 10. Without
  // a base rate the product is not divided, so 4000 stays 4000; without an amount the result is 0.
  const Case cases[] = {
      {2, 1, "10", "400", "1", "4000"},         // EUR voucher, forint books
      {1, 2, "4000", "1", "400", "10"},         // forint voucher, EUR books
      {2, 3, "10", "400", "320", "12.5"},       // EUR voucher, another foreign book currency
      {2, 2, "10", "400", "400", "10"},         // same currency
      {2, 1, nullptr, "400", "1", "0"},         // no amount
      {1, 2, "4000", "1", nullptr, "4000"},     // no base rate
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tfrm_INSERTHPTETEL::BaseOsszeg(c.Penznem, c.Base, c.Osszeg ? Variant(C(c.Osszeg)) : Variant::Null(),
                                             Variant(C(c.Arfolyam)),
                                             c.BaseArfolyam ? Variant(C(c.BaseArfolyam)) : Variant::Null()),
              C(c.Vart))
        << c.Penznem << "->" << c.Base;
  // A EUR invoice of 100 at 400 settled from a forint receipt; a negative one counts as positive.
  EXPECT_EQ(Tfrm_INSERTHPTETEL::SzamlaOsszeg(C("100"), 2, C("400"), 1, C("1")), C("40000"));
  // The sign is dropped before the conversion, so -100 also gives 100 × 400 / 1 = 40000.
  EXPECT_EQ(Tfrm_INSERTHPTETEL::SzamlaOsszeg(C("-100"), 2, C("400"), 1, C("1")), C("40000"));
  // The other way round: 40000 × 1 / 400 = 100.
  EXPECT_EQ(Tfrm_INSERTHPTETEL::SzamlaOsszeg(C("40000"), 1, C("1"), 2, C("400")), C("100"));
  EXPECT_EQ(Tfrm_INSERTHPTETEL::SzamlaOsszeg(C("-250"), 2, C("400"), 2, C("400")), C("250"));

  // Without a differing book currency (false) the missing base rate and base amount are no fault.
  EXPECT_TRUE(Tfrm_INSERTHPTETEL::Hibak(Variant(1), Variant(C("10")), Variant(1), Variant(C("1")), false,
                                        Variant::Null(), Variant::Null())
                  .isEmpty());
  // With the flag set both base values are required. A rate of 0 counts as not given. The faults
  // are all listed under one heading, so the user sees them together.
  EXPECT_EQ(Tfrm_INSERTHPTETEL::Hibak(Variant::Null(), Variant::Null(), Variant(2), Variant(C("0")), true,
                                      Variant::Null(), Variant::Null()),
            QStringLiteral("Hiányos adat kitöltés!\r\n\r\nGazdasági esemény megadása kötelező!\r\n\r\nBruttó összeg nincs "
                           "kitöltve!\r\n\r\nDeviza árfolyama nincs megadva!\r\n\r\nKönyvvezetés devizanemének "
                           "árfolyama nincs megadva!\r\n\r\nKönyvvezetés devizanemében megadott összeg nincs "
                           "kitöltve!"));
}

} // namespace

// A settlement of a customer's or supplier's account needs a partner: on a voucher with a
// typed payer an item on such a business event, or one naming an invoice, is refused with
// its reason before anything is added; the event's own partner, or the voucher's, will do.
TEST_F(PenztarbizonylatWindow, ATypedPayerSettlesNoPartnersAccount)
{
  if (!MainIsOurs())
    GTEST_SKIP() << "another connection is the main one in this process";
  const int penztar = AddPenztar(QStringLiteral("01"), 1, "0");
  // Both events credit 311 and work with amounts instead of percents. They are made alike, so the
  // partner given to the second is what tells them apart.
  const int vevo = AddEsemeny(QStringLiteral("Vevő kiegyenlítés"), false, {{"1", "381", "311"}});
  const int vevoSajat = AddEsemeny(QStringLiteral("Vevő kiegyenlítés (partnerrel)"), false, {{"1", "381", "311"}});
  // AddEsemeny stores 3 here; 1 turns the two events into settlements of a partner's account.
  Exec(QStringLiteral("update GAZDASAGIESEMENYEK set FSZJELLEG = 1 where GAZDASAGIESEMENY_ID in (%1, %2)").arg(vevo).arg(vevoSajat).toUtf8().constData());
  Exec(QStringLiteral("update GAZDASAGIESEMENYEK set PARTNER_ID = %1 where GAZDASAGIESEMENY_ID = %2").arg(PartnerID).arg(vevoSajat).toUtf8().constData());
  Tdm_PENZTARBIZONYLAT *dm = nullptr;
  std::unique_ptr<Tfrm_PENZTARBIZONYLATOK> w = OpenList(dm);
  ASSERT_NE(dm, nullptr);
  std::unique_ptr<Tfrm_PENZTARBIZONYLATMOD> ed = NewTypedReceipt(*dm, penztar);
  // What is used as the item's event text too, so it has to appear in the refusal.
  struct Case
  {
    const char *What;
    int Esemeny;
    bool Szamla, VoucherPartner, Accepted;
  };
  // The order matters: the partner set for the last case stays on the voucher, and any case after
  // it would no longer have a typed payer.
  const Case cases[] = {
      {"a customer settlement", vevo, false, false, false},
      {"an invoice on a plain event", EsemenyID, true, false, false},
      {"a plain event", EsemenyID, false, false, true},
      {"a settlement with the event's partner", vevoSajat, false, false, true},
      {"a settlement on the partner's voucher", vevo, true, true, true},
  };
  // Number of items accepted so far. It runs 0, 0, 1, 2, 3 over the cases.
  int items = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    if (c.VoucherPartner) {
      zef::TzefDataSet &h = *dm->uds_PENZTARBIZONYLAT();
      // The items accepted before may have left the voucher posted, and a field can be set only
      // while it is being edited.
      if (!h.IsEditing())
        h.Edit();
      h.FieldByName(QStringLiteral("T_PARTNER_ID")).SetAsInteger(PartnerID);
    }
    // Accepts on each call. NewTetel asks for one item, so unlike the action that goes on until a
    // cancel it ends after this one.
    Tfrm_PENZTARBIZONYLATMOD::ItemDialog() = [&](QWidget *, const THPTetelKeres &, THPTetelBevitel &T) {
      T.GazdEsemID = Variant(c.Esemeny);
      T.GazdEsem = Variant(QString::fromUtf8(c.What));
      T.Osszeg = C("1000");
      // An invoice number on the item is enough to make it a settlement, even on a plain event.
      if (c.Szamla) {
        T.Szamlaszam = Variant(QStringLiteral("SZ-1"));
        T.SzamlaPenznemID = Variant(1);
      }
      return true;
    };
    if (c.Accepted) {
      EXPECT_TRUE(ed->NewTetel());
      ++items;
    } else
      ExpectRefusal([&] { ed->NewTetel(); },
                    QStringLiteral("A(z) „%1” tétel vevő vagy szállító folyószámláját egyenlíti ki, ezért csak "
                                   "partnerre kiállított bizonylaton rögzíthető. Válassza ki a bizonylat partnerét, "
                                   "vagy válasszon nem folyószámlás gazdasági eseményt.")
                        .arg(QString::fromUtf8(c.What)));
    // Compared after refusals too, which shows that the check comes before the item is added.
    EXPECT_EQ(dm->uds_HPTETELGAZDESEMCSOPORT()->RecordCount(), items);
  }
  dm->uds_PENZTARBIZONYLAT()->Cancel();
}
