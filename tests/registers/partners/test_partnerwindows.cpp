/*
 * Drives the partner windows as a user would, against the test database: the partner dialog, its
 * address frame, the bank account dialog, the merge dialog and the lists. A test usually adds its
 * rows with SQL, opens a window, types or sets fields, and then reads the result back with SQL.
 * Modal questions block the calling code, so a ModalDriver has to exist before the step that
 * raises one; it answers and keeps the texts in Texts. The paste filter tests work on a bare line
 * edit and need no database.
 */
#include "registers/partnermodaldriver.h"
#include "registers/registerstestdb.h"

#include "registers/partners/dm_partner.h"
#include "registers/firms/frame_bankszamla.h"
#include "registers/partners/frame_cim.h"
#include "registers/partners/frm_partneregyesites.h"
#include "registers/partners/frm_partnerek.h"
#include "registers/partners/frm_partnermod.h"
#include "registers/partners/frm_kozterjellegek.h"
#include "registers/partners/frm_partnercimselect.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include <QMenu>
#include <QToolButton>
#include "registers/partners/frm_pbankszamlamod.h"
#include "registers/partners/partnerjelleg.h"
#include "registers/pasteeditfilter.h"
#include "registers/registersmodules.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTabWidget>
#include <QComboBox>
#include <QCheckBox>
#include <QAction>
#include "zef/common/zefexception.h"
#include "zef/ui/zefgrid.h"
#include <QTest>
#include <QTimer>

using zef::Variant;

namespace {

using partnertest::ModalDriver;

// Replaces the content key by key, so that event filters and edit signals see each character;
// setText would bypass the key handling.
void type(QLineEdit *AEdit, const QString &AText)
{
  AEdit->setFocus();
  AEdit->selectAll();
  QTest::keyClick(AEdit, Qt::Key_Delete);
  for (QChar ch : AText) {
    // The event carries the character as text with no key code, because QTest's own key functions
    // go through Latin-1 and would lose letters such as the ő in Győr.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(AEdit, &press);
  }
}

// Types and leaves the editor, as the user does.
void typeAndLeave(QLineEdit *AEdit, const QString &AText)
{
  type(AEdit, AText);
  // The focus does not really move to another widget here, so the signal is raised by hand. The
  // lookups that run on leaving an editor depend on it.
  emit AEdit->editingFinished();
}

// The data module is a member while the dialogs are locals of the tests, so a dialog is destroyed
// before the data it works on.
class PartnerWindowTest : public registerstest::RegistersDbTest
{
protected:
  void SetUp() override
  {
    // Redirects Qt's standard paths to test locations. It comes first so that the set-up steps
    // after it cannot pick up the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    RegistersDbTest::SetUp();
    TRegistersModules::RegisterModules();
    // The configuration object is shared by the whole process, so the value is set again for each
    // test and remains after it.
    TFirmConfig::Instance().Customer_VATNumberExistCheck = true;
  }
  std::unique_ptr<Tdm_PARTNER> DM;
  // Returns a dialog on a partner that is appended but not yet saved. Callers reach the same
  // record through DM, which stays owned by the fixture.
  std::unique_ptr<Tfrm_PARTNERMOD> NewPartnerDialog()
  {
    DM = std::make_unique<Tdm_PARTNER>(Controller.get(), nullptr);
    DM->uds_Partner()->Open();
    // The new row must exist before the dialog is created, so that the dialog finds a record in
    // editing state.
    DM->uds_Partner()->Append();
    // Hands the data module over through a global, so it has to be set right before CreateDialog.
    zef::ZefuiNextDataModule = DM.get();
    auto d = Tfrm_EBASEDBPAGECONTROLDIALOG::CreateDialog<Tfrm_PARTNERMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
    d->DBProperties()->DatabaseController = Controller.get();
    return d;
  }
  // A partner of the demo firm with its central address.
  void AddPartner(int AID, const char *AName, int APType = 1, const char *ATaxNumber = nullptr)
  {
    // The kind is fixed at 3 and the row is not deleted. Names and values are matched by position,
    // and a missing tax number is stored as NULL, not as an empty text.
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PTYPE, JELLEG, TOROLT, ADOSZAM) "
                                       "values (:ID, :CEG, :NEV, :PTYPE, 3, 0, :ADOSZAM)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("PTYPE"),
                         QStringLiteral("ADOSZAM")},
                        {Variant(AID), Variant(FirmID), Variant(QString::fromUtf8(AName)), Variant(APType),
                         ATaxNumber ? Variant(QString::fromUtf8(ATaxNumber)) : Variant::Null()});
    // Written after the partner it refers to. Address type 4 is the central one, which the merge
    // test later finds again under another type.
    Controller->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA) "
                                       "values (gen_id(GEN_PCIM_ID, 1), 4, :ID, 14, '6720', 'Szeged', 'Kárász')"),
                        {QStringLiteral("ID")}, {Variant(AID)});
  }
  QString Text(const QString &ASQL)
  {
    // Trimmed, so that padding of fixed-length columns does not disturb a comparison.
    return Value(ASQL.toUtf8().constData()).AsString().trimmed();
  }
};

// Follows one partner from an empty dialog to the stored rows. Each formatted value is checked in
// its editor first where possible and again in the database, so a failure shows whether typing or
// saving went wrong.
TEST_F(PartnerWindowTest, ANewPartnerIsSavedWithItsAddressAndBankAccount)
{
  std::unique_ptr<Tfrm_PARTNERMOD> d = NewPartnerDialog();
  // Stops the test on a mismatch, because the loop below indexes the list of nine captions by page
  // number.
  ASSERT_EQ(d->PageCount(), 9);
  const QStringList captions = {QStringLiteral("Partner"),        QStringLiteral("Azonosítók"),  QStringLiteral("További címek"),
                                QStringLiteral("Bankszámlák"),    QStringLiteral("Bank import"), QStringLiteral("Kedvezmények"),
                                QStringLiteral("Pénzügy"),        QStringLiteral("Megjegyzés"),  QStringLiteral("Online kapcsolat")};
  for (int i = 0; i < d->PageCount(); ++i)
    EXPECT_EQ(d->pc_DBDIALOG->tabText(i), captions.at(i));
  d->show();
  // When the variable names a folder, pictures of the pages are saved there; otherwise it is empty
  // and that step is skipped.
  const QString screens = qEnvironmentVariable("ORVENA_SCREENS");
  // The bank dialog is filled in as the user would: a pasted giro number, then OK.
  ModalDriver driver(
      d.get(),
      [](QDialog *ADialog) {
        // The handler deals with the bank dialog only. For any other dialog it returns false and
        // leaves the answer to the driver.
        auto *bank = qobject_cast<Tfrm_PBANKSZAMLAMOD *>(ADialog);
        if (!bank)
          return false;
        // The surrounding blanks are part of the test: the 24 digits must end up as
        // 11773016-11111111-00000000.
        QApplication::clipboard()->setText(QStringLiteral(" 117730161111111100000000 "));
        QLineEdit *giro = bank->frame_BANKSZAMLA->me_BANKSZAMLASZAM_GIRO;
        giro->setFocus();
        QTest::keySequence(giro, QKeySequence::Paste);
        type(bank->frame_BANKSZAMLA->ed_BANK, QStringLiteral("OTP Bank"));
        // Pressed after this handler returns, so its question is answered too.
        QTimer::singleShot(0, bank->btn_OK, &QPushButton::click);
        return true;
      },
      QStringLiteral("Módosítja az adatokat?"));
  type(d->Edit(QStringLiteral("NEV")), QStringLiteral("Szegedi Paprika Kft."));
  // A pasted tax number gets its hyphens.
  QApplication::clipboard()->setText(QStringLiteral("12345678223"));
  d->Edit(QStringLiteral("ADOSZAM"))->setFocus();
  // Selecting everything makes the paste replace the content, so the editor holds just the
  // reformatted number.
  d->Edit(QStringLiteral("ADOSZAM"))->selectAll();
  QTest::keySequence(d->Edit(QStringLiteral("ADOSZAM")), QKeySequence::Paste);
  EXPECT_EQ(d->Edit(QStringLiteral("ADOSZAM"))->text(), QStringLiteral("12345678-2-23"));
  // Leaving the postal code fills in the place, which is why ed_HELYSEG is checked without having
  // been typed.
  typeAndLeave(d->frame_KZPCIM->ed_IRSZAM, QStringLiteral("6720"));
  EXPECT_EQ(d->frame_KZPCIM->ed_HELYSEG->text(), QStringLiteral("Szeged"));
  type(d->frame_KZPCIM->ed_UTCA, QStringLiteral("Kárász"));
  type(d->frame_KZPCIM->ed_HAZSZAM, QStringLiteral("5"));
  // Built from the domestic number in the editor: the first eight digits of 12345678-2-23 behind
  // HU.
  d->BuildEUAdoszam();
  EXPECT_EQ(d->Edit(QStringLiteral("EUADOSZAM"))->text(), QStringLiteral("HU12345678"));

  // The fourth page, counted from 0, holds the bank accounts.
  d->pc_DBDIALOG->setCurrentIndex(3);
  // Opens the bank dialog, which the driver above fills in and closes.
  d->findChild<QPushButton *>(QStringLiteral("btn_PB_INSERT"))->click();
  if (!screens.isEmpty()) {
    QDir().mkpath(screens);
    for (int i = 0; i < d->PageCount(); ++i) {
      d->pc_DBDIALOG->setCurrentIndex(i);
      // Lets the page be laid out and painted before it is grabbed; without it the picture could
      // show the previous state.
      QApplication::processEvents();
      d->grab().save(QStringLiteral("%1/partnermod_%2.png").arg(screens).arg(i + 1));
    }
  }
  // On failure the texts of the questions met so far are printed, which shows what stopped the
  // saving.
  ASSERT_TRUE(d->PostData()) << driver.Texts.join(u'|').toStdString();
  // Read after posting, when the record has its final key.
  const QString id = QString::number(DM->uds_Partner()->FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger());
  EXPECT_EQ(Text(QStringLiteral("select NEV from PARTNEREK where PARTNER_ID = ") + id), QStringLiteral("Szegedi Paprika Kft."));
  EXPECT_EQ(Text(QStringLiteral("select ADOSZAM from PARTNEREK where PARTNER_ID = ") + id), QStringLiteral("12345678-2-23"));
  // In SQL, joining with NULL gives NULL, so a single unsaved part would empty the whole text and
  // fail the comparison.
  EXPECT_EQ(Text(QStringLiteral("select IRSZAM || ' ' || HELYSEG || ', ' || UTCA || ' ' || HAZSZAM from PCIMEK "
                                "where CIMTIPUS_ID = 4 and PARTNER_ID = ") + id),
            QStringLiteral("6720 Szeged, Kárász 5"));
  EXPECT_EQ(Text(QStringLiteral("select BANKSZAMLASZAM_GIRO || '/' || BANK from PBANKSZAMLAK where PARTNER_ID = ") + id),
            QStringLiteral("11773016-11111111-00000000/OTP Bank"))
      << driver.Texts.join(u'|').toStdString();
}

// Switches one open dialog through four kinds, so each step must also undo what the previous kind
// set.
TEST_F(PartnerWindowTest, TheKindDecidesTheNameLabelTheTaxNumberAndTheRepresentative)
{
  std::unique_ptr<Tfrm_PARTNERMOD> d = NewPartnerDialog();
  zef::TzefFiredacQuery *p = DM->uds_Partner();
  struct Case
  {
    int Kind;
    bool TaxRequired, RepEnabled, CopyButton;
  };
  // Kind 2 comes first because it alone shows the copy button; kind 0 after it then proves that
  // the button disappears again.
  for (const Case &c : {Case{2, true, true, true}, Case{0, false, false, false}, Case{3, true, true, false},
                        Case{4, false, true, false}}) {
    // Filled again in every round, since kind 0 clears it. Otherwise kinds 3 and 4 would start
    // from an empty value and the last check would say nothing.
    p->FieldByName(QStringLiteral("KEPVISELO")).SetAsString(QStringLiteral("Kiss Anna"));
    p->FieldByName(QStringLiteral("JELLEG")).SetValue(Variant(int16_t(c.Kind)));
    // The kind was set through the field and not in the editor, so the dialog's reaction is called
    // directly.
    d->KindChanged(true);
    SCOPED_TRACE(c.Kind);
    EXPECT_EQ(d->lbl_NEV->text(), PartnerJelleg::NevCimke(c.Kind));
    EXPECT_EQ(p->FieldByName(QStringLiteral("ADOSZAM")).Required, c.TaxRequired);
    EXPECT_EQ(d->Edit(QStringLiteral("KEPVISELO"))->isEnabled(), c.RepEnabled);
    // The dialog is never shown in this test, so isVisible would be false throughout; isVisibleTo
    // tells whether the button would appear with it.
    EXPECT_EQ(d->btn_KEPVISELOCOPY->isVisibleTo(d.get()), c.CopyButton);
    // Kind 0 (a private person) has no representative: the value is cleared.
    EXPECT_EQ(p->FieldByName(QStringLiteral("KEPVISELO")).IsNull(), !c.RepEnabled);
  }
  // With an EU number present, building it changes nothing.
  p->FieldByName(QStringLiteral("ADOSZAM")).SetAsString(QStringLiteral("12345678-1-23"));
  // Differs on purpose from HU12345678, the value the tax number would give, so an overwrite would
  // be noticed.
  p->FieldByName(QStringLiteral("EUADOSZAM")).SetAsString(QStringLiteral("HU99999999"));
  d->BuildEUAdoszam();
  EXPECT_EQ(p->FieldByName(QStringLiteral("EUADOSZAM")).AsString(), QStringLiteral("HU99999999"));
}

TEST_F(PartnerWindowTest, AnotherPartnersTaxNumberIsListedBeforeSaving)
{
  AddPartner(900010, "Régi Adós Kft.", 1, "11111111-2-42");
  // A deleted partner still counts as holder of the number. With the code set to NULL the list has
  // to show the text for a missing code.
  Exec("update PARTNEREK set TOROLT = 1, PARTNERKOD = null where PARTNER_ID = 900010");
  const QString name = QStringLiteral("Régi Adós Kft.");
  std::unique_ptr<Tfrm_PARTNERMOD> d = NewPartnerDialog();
  DM->uds_Partner()->FieldByName(QStringLiteral("ADOSZAM")).SetAsString(QStringLiteral("11111111-2-42"));
  // The exact text of the question. After "a" comes a non-breaking space followed by an ordinary
  // blank, so both must be kept when the text is edited.
  const QString expected = QStringLiteral("Adószám már rögzítve van!\r\nÁllapot (Partnerkód) Partner neve\r\n\r\n- Törölt "
                                          "(<nincs megadva>) ") +
                           name + QStringLiteral("\r\n\r\nFolytatja a\u00A0 rögzítést?");
  {
    // The third argument names a piece of a question that is to be answered with No; without it
    // the driver says Yes. The block ends this driver before the next one starts.
    ModalDriver no(d.get(), {}, QStringLiteral("Folytatja"));
    EXPECT_FALSE(d->ConfirmTaxNumber());
    // Checked with ASSERT because front() on an empty list is undefined.
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_EQ(no.Texts.front(), expected);
  }
  ModalDriver yes(d.get());
  EXPECT_TRUE(d->ConfirmTaxNumber());
  EXPECT_EQ(yes.Texts.size(), 1);
}

// A typed partner type or store chain that is not in its list is offered: No adds nothing,
// Yes adds it for the current firm and chooses it.
TEST_F(PartnerWindowTest, AnUnknownTypeOrChainIsOfferedAndAdded)
{
  std::unique_ptr<Tfrm_PARTNERMOD> d = NewPartnerDialog();
  struct Case
  {
    // The combo's object name, the table behind it, its key column, which is also the partner's
    // field, and the full question.
    const char *Combo, *Table, *Key, *Question;
  } cases[] = {{"lcb_PARTNERTIPUS_ID", "PARTNERTIPUSOK", "PARTNERTIPUS_ID",
                "\"Nagyker\" nem található a partner típusok között!\r\nFelveszi?"},
               {"lcb_UZLETLANC_ID", "UZLETLANCOK", "UZLETLANC_ID",
                "\"Nagyker\" nem található a üzletláncok között!\r\nFelveszi?"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Table);
    auto *combo = d->findChild<zef::TzefDBLookupCombobox *>(QString::fromLatin1(c.Combo));
    ASSERT_NE(combo, nullptr);
    // A combo that is not editable has no line edit, and the steps below would use a null pointer.
    ASSERT_TRUE(combo->isEditable());
    const QString count = QStringLiteral("select count(*) from %1 where MEGNEVEZES = 'Nagyker'").arg(QString::fromLatin1(c.Table));
    {
      ModalDriver no(d.get(), {}, QStringLiteral("Felveszi"));
      combo->lineEdit()->setText(QStringLiteral("Nagyker"));
      // The offer is made on leaving the editor, so setting the text alone would not raise it.
      emit combo->lineEdit()->editingFinished();
      ASSERT_EQ(no.Texts.size(), 1);
      EXPECT_EQ(no.Texts.front(), QString::fromUtf8(c.Question));
      EXPECT_EQ(Value(count.toUtf8().constData()).AsInteger(), 0);
    }
    ModalDriver yes(d.get());
    // The blanks around the name must be removed before it is stored, or the query for 'Nagyker'
    // below would find nothing.
    combo->lineEdit()->setText(QStringLiteral("  Nagyker "));
    emit combo->lineEdit()->editingFinished();
    EXPECT_EQ(yes.Texts.size(), 1);
    const QString added = QStringLiteral("select %1 from %2 where MEGNEVEZES = 'Nagyker' and CEG_ID = %3")
                              .arg(QString::fromLatin1(c.Key), QString::fromLatin1(c.Table))
                              .arg(FirmID);
    // The key of the new row, limited to the current firm. NULL here would mean that nothing was
    // added or that it went to another firm.
    const Variant id = Value(added.toUtf8().constData());
    ASSERT_FALSE(id.IsNull());
    EXPECT_EQ(DM->uds_Partner()->FieldByName(QString::fromLatin1(c.Key)).Value().AsInteger(), id.AsInteger());
    // A name already in the list is simply chosen.
    ModalDriver none(d.get());
    // Lower case on purpose: the search in the list ignores case, so no question comes and the
    // count stays at 1.
    combo->lineEdit()->setText(QStringLiteral("nagyker"));
    emit combo->lineEdit()->editingFinished();
    EXPECT_TRUE(none.Texts.isEmpty());
    EXPECT_EQ(Value(count.toUtf8().constData()).AsInteger(), 1);
  }
}

// The address frame: code and place fill each other, an unknown pair is offered, a new
// public-space type is added from the typed text.
TEST_F(PartnerWindowTest, TheAddressFrameFillsCodeAndPlace)
{
  std::unique_ptr<Tfrm_PARTNERMOD> d = NewPartnerDialog();
  Tframe_CIM *f = d->frame_KZPCIM;
  zef::TzefFiredacQuery *a = DM->uds_KZPCIM();
  // The frame writes into this address record, which must therefore be in editing state already.
  ASSERT_TRUE(a->IsEditing());
  QStringList picked;
  // Takes the place of the selection window: it records the places offered and returns an empty
  // text, which means that nothing was chosen.
  f->HelysegPicker = [&picked](const QStringList &ARows) {
    picked = ARows;
    return QString(); // Cancel
  };
  {
    ModalDriver questions(d.get());
    // A Budapest code fills in the place even though the place was empty before.
    typeAndLeave(f->ed_IRSZAM, QStringLiteral("1055"));
    EXPECT_EQ(a->FieldByName(QStringLiteral("HELYSEG")).AsString(), QStringLiteral("Budapest"));
    EXPECT_TRUE(questions.Texts.isEmpty()); // Budapest: no lookup and no pair question
    // A place with one code overwrites the code there.
    typeAndLeave(f->ed_HELYSEG, QStringLiteral("Győr"));
    // Győr replaces the Budapest code 1055 with its own, so the two fields stay a matching pair.
    EXPECT_EQ(a->FieldByName(QStringLiteral("IRSZAM")).AsString(), QStringLiteral("9021"));
  }
  // Three places share the made-up code 7777, so the frame cannot decide alone and has to call the
  // picker.
  Exec("insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('7777', 'Alsófalu')");
  Exec("insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('7777', 'Felsőfalu')");
  Exec("insert into IRANYITOSZAMOK (IRSZAM, HELYSEG) values ('7777', 'Középfalu')");
  {
    // Cancel in the picker keeps the place; the pair question is asked for it and Yes adds it.
    ModalDriver questions(d.get());
    typeAndLeave(f->ed_IRSZAM, QStringLiteral("7777"));
    // The places are offered in alphabetical order, each once.
    EXPECT_EQ(picked, (QStringList{QStringLiteral("Alsófalu"), QStringLiteral("Felsőfalu"), QStringLiteral("Középfalu")}));
    EXPECT_EQ(a->FieldByName(QStringLiteral("HELYSEG")).AsString(), QStringLiteral("Győr"));
    // Exactly one question: the cancelled choice itself raises none, only the unknown pair of 7777
    // and Győr does.
    ASSERT_EQ(questions.Texts.size(), 1);
    EXPECT_EQ(questions.Texts.front().toStdString(),
              QStringLiteral("Ez az irányítószám (\"7777\") - helység (\"Győr\") páros nem létezik az adatbázisban!\nFelvegyem?")
                  .toStdString());
    EXPECT_EQ(Value("select count(*) from IRANYITOSZAMOK where IRSZAM = '7777' and HELYSEG = 'Győr'").AsInteger(), 1);
  }
  // A new public-space type: blanks add nothing, a word is added and chosen.
  const int before = Value("select count(*) from KOZTERJELLEGEK").AsInteger();
  // Blanks are refused with false. The count checked after the next call, before + 1, also proves
  // that this call stored nothing.
  EXPECT_FALSE(f->AddKozterjelleg(QStringLiteral("   ")));
  ASSERT_TRUE(f->AddKozterjelleg(QStringLiteral("sétány2")));
  EXPECT_EQ(Value("select count(*) from KOZTERJELLEGEK").AsInteger(), before + 1);
  // The new type must be chosen in the address as well, not only added to the table; the combo's
  // text is checked after it.
  EXPECT_EQ(a->FieldByName(QStringLiteral("KOZTERJELLEG_ID")).Value().AsInteger(),
            Value("select KOZTERJELLEG_ID from KOZTERJELLEGEK where MEGNEVEZES = 'sétány2'").AsInteger());
  EXPECT_EQ(f->lcb_KOZTERULET->currentText(), QStringLiteral("sétány2"));
  // Read-only: no control takes the focus.
  f->SetReadOnly(true);
  // Runs over the frame's own list of controls, so one left out of Controls() would not be tested
  // here.
  for (QWidget *w : f->Controls())
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
}

// The merge dialog: its checks in order, required rows stay checked, and the merge runs.
TEST_F(PartnerWindowTest, TheMergeDialogChecksThenMerges)
{
  // Made without NewPartnerDialog, because merging works on stored partners and needs no appended
  // row.
  DM = std::make_unique<Tdm_PARTNER>(Controller.get(), nullptr);
  DM->uds_Partner()->Open();
  // Without a partner to start from the dialog refuses to be created, so the failure comes from
  // the constructor.
  EXPECT_THROW(Tfrm_PartnerEgyesites(DM.get(), 0), EORVENAException);
  AddPartner(900001, "Régi Bt.");
  AddPartner(900002, "Új Bt.");
  // Gives the old partner a row in another table, so the merge has something to move besides the
  // address.
  Exec("insert into PKAPCSOLATTARTOK (PKAPCSOLATTARTO_ID, PARTNER_ID, NEV) values (gen_id(GEN_PKAPCSOLATTARTO_ID, 1), 900001, 'Kiss Anna')");
  // The partners were inserted with SQL behind the data set's back; it has to be reread before the
  // dialog can list them.
  DM->uds_Partner()->Refresh();
  Tfrm_PartnerEgyesites d(DM.get(), 900001);
  ASSERT_EQ(d.lcb_REGI->currentData().toInt(), 900001);
  // Grid row r and Rows()[r] must describe the same reference, which the loop below relies on.
  ASSERT_EQ(d.gr_HIVATKOZASOK->rowCount(), int(d.Rows().size()));
  for (int r = 0; r < d.gr_HIVATKOZASOK->rowCount(); ++r) {
    // A required row cannot be unchecked; an optional one can.
    QTableWidgetItem *check = d.gr_HIVATKOZASOK->item(r, 0);
    // A required row is set back to checked at once, so the state can be read right after the
    // change.
    check->setCheckState(Qt::Unchecked);
    EXPECT_EQ(check->checkState() == Qt::Checked, d.Rows()[size_t(r)].Required) << d.Rows()[size_t(r)].Forras.toStdString();
    check->setCheckState(Qt::Checked);
  }
  struct Case
  {
    int Old, New;
    const char *Message;
  } cases[] = {{0, 900002, "Megszünő partner megadása kötelező"},
               {900001, 0, "Egyesített partner megadása kötelező"},
               {900001, 900001, "A megszünő és az egyesített partner nem egyezhet meg"}};
  for (const Case &c : cases) {
    d.lcb_REGI->setCurrentIndex(d.lcb_REGI->findData(c.Old));
    // Both sides are set for each case, because the previous case leaves its choice in the combos.
    d.lcb_UJ->setCurrentIndex(d.lcb_UJ->findData(c.New));
    try {
      // Must throw before any question is asked, since no driver exists yet to answer one.
      // Reaching the next line counts as a failure.
      d.Save();
      ADD_FAILURE() << c.Message;
    } catch (const EORVENAException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
  d.lcb_REGI->setCurrentIndex(d.lcb_REGI->findData(900001));
  d.lcb_UJ->setCurrentIndex(d.lcb_UJ->findData(900002));
  // Checks all rows, required and optional, so that the contact and the address are both carried
  // over.
  for (int r = 0; r < d.gr_HIVATKOZASOK->rowCount(); ++r)
    d.gr_HIVATKOZASOK->item(r, 0)->setCheckState(Qt::Checked);
  ModalDriver yes(&d);
  ASSERT_TRUE(d.Save());
  // The merge asks once, and the text must warn that it cannot be undone.
  ASSERT_EQ(yes.Texts.size(), 1);
  EXPECT_TRUE(yes.Texts.front().contains(QStringLiteral("A partner egyesítés nem visszavonható művelet.")));
  // The old partner's row is really deleted, not just marked as deleted.
  EXPECT_EQ(Value("select count(*) from PARTNEREK where PARTNER_ID = 900001").AsInteger(), 0);
  EXPECT_EQ(Value("select count(*) from PKAPCSOLATTARTOK where PARTNER_ID = 900002").AsInteger(), 1);
  // The new partner already has a central address of type 4, so the one taken over from the old
  // partner arrives as type 5.
  EXPECT_EQ(Value("select count(*) from PCIMEK where PARTNER_ID = 900002 and CIMTIPUS_ID = 5").AsInteger(), 1);
}

// The list: caption and "all partners" by the role filter, "Visszaállít" on a deleted row.
TEST_F(PartnerWindowTest, TheListFollowsTheRoleFilterAndTheDeletedRow)
{
  // The form works on the process's main connection. With another one there, it would not show the
  // rows inserted here.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddPartner(900021, "Szállító Zrt.", 2);
  AddPartner(900022, "Vevő Kft.", 1);
  // A static member that has to be set before the form is created, as caption and filter follow
  // it. Here 2 selects the suppliers.
  Tdm_PARTNER::PartnerTipus = 2;
  std::unique_ptr<Tfrm_PARTNEREK> w = zef::ZefuiCreateForm<Tfrm_PARTNEREK>();
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Partnerek (szállítók)"));
  EXPECT_TRUE(w->a_ALLTYPES->isVisible());
  Tdm_PARTNER *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  // Counted before the box is ticked, because the same data set shows all partners afterwards.
  const int suppliers = dm->uds_Partner()->RecordCount();
  w->cb_ALLTYPES->setChecked(true);
  // The expected number comes from the table, so the test does not depend on how many partners the
  // demo data holds. Bit 2 of PTYPE marks a supplier, and a partner may have further bits.
  EXPECT_EQ(suppliers, Value("select count(*) from PARTNEREK where TOROLT = 0 and bin_and(PTYPE, 2) > 0").AsInteger());
  EXPECT_EQ(dm->uds_Partner()->RecordCount(), Value("select count(*) from PARTNEREK where TOROLT = 0").AsInteger());
  // Proves that the filter left someone out: the customer with PTYPE 1 appears only in the full
  // list.
  EXPECT_LT(suppliers, dm->uds_Partner()->RecordCount());
  const QString screens = qEnvironmentVariable("ORVENA_SCREENS");
  if (!screens.isEmpty()) {
    w->resize(1200, 600);
    QApplication::processEvents();
    w->grab().save(screens + QStringLiteral("/partnerek.png"));
  }
  Exec("update PARTNEREK set TOROLT = 1 where PARTNER_ID = 900021");
  // The row was marked as deleted by SQL. Showing deleted partners brings it into the list, where
  // Locate can then find it.
  w->cb_TOROLT->setChecked(true);
  ASSERT_TRUE(dm->uds_Partner()->Locate(QStringLiteral("PARTNER_ID"), Variant(900021)));
  // Gives the actions time to follow the new current row before their text and state are read.
  QApplication::processEvents();
  EXPECT_EQ(w->a_DB_DELETE->text(), QStringLiteral("Visszaállít"));
  // A deleted partner cannot be merged, though it can be restored.
  EXPECT_FALSE(w->a_EGYESITES->isEnabled());
  EXPECT_EQ(Tfrm_PARTNEREK::GroupDeleteQuestion(85), QStringLiteral("Valóban törli a kiválasztott 85 db partnert?"));
}

} // namespace

// The paste aids as the editors apply them.
TEST(PartnerPasteFilter, PastesAreReformattedOrDropped)
{
  struct Case
  {
    TPasteEditFilter::TKind Kind;
    const char *Clipboard, *Pasted;
  } cases[] = {
      {TPasteEditFilter::TKind::TaxNumber, "12345678123", "12345678-1-23"},
      {TPasteEditFilter::TKind::TaxNumber, "12345678-1-23", "12345678-1-23"},
      {TPasteEditFilter::TKind::RegNumber, "0109123456", "01-09-123456"},
      {TPasteEditFilter::TKind::Iban, "HU12 1234 5678-1234 5678", "HU12 1234 5678 1234 5678"},
      {TPasteEditFilter::TKind::BankAccount, "123456781234567800000000", "12345678-12345678-00000000"},
      {TPasteEditFilter::TKind::BankAccount, "12", ""},
  };
  for (const Case &c : cases) {
    // A new editor for each case, so its text is nothing but the result of the paste.
    QLineEdit edit;
    TPasteEditFilter::Install(&edit, c.Kind);
    QApplication::clipboard()->setText(QString::fromUtf8(c.Clipboard));
    // Sent as the platform's paste shortcut, so the filter meets the same key event as in a
    // window. The clipboard text "12" is dropped and leaves the editor empty.
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.Pasted)) << c.Clipboard;
  }
}

TEST(PartnerPasteFilter, IbanGetsItsGroupBlanksAsTyped)
{
  QLineEdit edit;
  TPasteEditFilter::Install(&edit, TPasteEditFilter::TKind::Iban);
  // Blanks typed in the right places are kept and not doubled by the automatic ones.
  QTest::keyClicks(&edit, QStringLiteral("HU12 1177 3016 1111 1111 0000 0000"));
  EXPECT_EQ(edit.text(), QStringLiteral("HU12 1177 3016 1111 1111 0000 0000"));
  edit.clear();
  // Without the blanks only the groups after the bank's part get theirs.
  QTest::keyClicks(&edit, QStringLiteral("HU12 1177 3016 1111 111100000000"));
  // After "HU12 1177 3016 1111 1111", 24 characters, the next 0 gets a blank before it; the same
  // happens at 29, before the last group.
  EXPECT_EQ(edit.text(), QStringLiteral("HU12 1177 3016 1111 1111 0000 0000"));
}

// The address search lists every partner's addresses with the names of their partner, type,
// country and public-space type, grouped by partner; choosing is its only action. The
// public-space list offers the duplicate removal under its delete button.
TEST_F(PartnerWindowTest, TheAddressSearchListsEveryAddressAndOnlyPicks)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  // Zeta gets the lower key and is inserted first, so finding Alfa in front shows that the rows
  // are ordered by name and not by key.
  AddPartner(801, "Zeta Kft.");
  AddPartner(802, "Alfa Bt.");
  // A second address for Alfa, of type 3, makes three rows in all and shows that its rows stay
  // together.
  Controller->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, "
                                     "KOZTERJELLEG_ID, HAZSZAM) values (gen_id(GEN_PCIM_ID, 1), 3, 802, 14, '1011', "
                                     "'Budapest', 'Fő', 1, '2.')"));
  auto *info = dynamic_cast<zef::TzefuiModuleInfo *>(zef::zefuiModules().GetItemByName(QStringLiteral("Tfrm_PARTNERCIMSELECT")));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->ActionName.isEmpty());
  auto w = zef::ZefuiCreateForm<Tfrm_PARTNERCIMSELECT>();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Partner cím keresés"));
  zef::TzefDataSet *ds = w->gr_DBCLIENT->DataSet();
  ASSERT_NE(ds, nullptr);
  if (!ds->Active())
    ds->Open();
  QStringList rows;
  for (ds->First(); !ds->Eof(); ds->Next())
    if (ds->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger() >= 801)
      rows << ds->FieldByName(QStringLiteral("PARTNER_NEV")).AsString() + u'|' +
                  ds->FieldByName(QStringLiteral("IRSZAM")).AsString();
  EXPECT_EQ(rows.size(), 3);
  EXPECT_TRUE(rows.first().startsWith(QStringLiteral("Alfa Bt.|"))) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.last().startsWith(QStringLiteral("Zeta Kft.|"))) << rows.join(u'\n').toStdString();
  // The country comes as a name through the join, while the address itself stores only its key.
  EXPECT_FALSE(ds->FieldByName(QStringLiteral("ORSZAG")).AsString().isEmpty());
  EXPECT_FALSE(w->a_DB_INSERT->isEnabled() || w->a_DB_EDIT->isEnabled() || w->a_DB_DELETE->isEnabled());
  EXPECT_EQ(w->seg_MAIN->Action_Edit, nullptr);

  auto k = zef::ZefuiCreateForm<Tfrm_KOZTERJELLEGEK>();
  // Stops here if there is no menu, as the next line reads its actions.
  ASSERT_NE(k->btn_DELETE->menu(), nullptr);
  const QList<QAction *> menu = k->btn_DELETE->menu()->actions();
  ASSERT_EQ(menu.size(), 2);
  // Compares pointers: the menu's first entry is the delete action itself, so it shares that
  // action's text and enabled state.
  EXPECT_EQ(menu[0], k->a_DB_DELETE);
  EXPECT_EQ(menu[1]->text(), QStringLiteral("Ismétlődések kiszűrése"));
  EXPECT_EQ(menu[1]->toolTip(), QStringLiteral("Többszörösen felvitt tételek megszüntetése"));
}
