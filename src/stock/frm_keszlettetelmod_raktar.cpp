/*
 * Edits one line of a stock document: warehouse, product, quantity with unit, accounting price and
 * collection codes. The editors are bound to the line data set of the data module, and the
 * constructor fills their lists from the document header and the firm. Choosing a product goes
 * through SelectTermek, whether it starts from the button, the keyboard, leaving the article
 * number or the first showing of a new line. A warehouse has to be set before that. On first
 * showing, a closed document turns the dialog read-only except for the collection codes, and the
 * other methods respect that through FReadOnly. Derived dialogs extend the same form and hook in
 * through AfterTermekSelected.
 */
#include "frm_keszlettetelmod_raktar.h"

#include "dm_keszlet.h"
#include "keszletdialoghelpers.h"

#include "common/appconfig.h"
#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "invoicing/invoices/szamladialoghelpers.h"
#include "registers/firms/dm_gyujtokod.h"
#include "registers/products/dm_termek.h"
#include "shell/dm_datacommon.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

using keszletdialog::Guarded;
using keszletdialog::IntOf;
using keszletdialog::Items;
using szamladialog::Combo;
using szamladialog::Edit;
using szamladialog::Gomb;
using szamladialog::WithButtons;
using zef::Variant;

namespace {
// The document kinds that take goods only. SelectTermek narrows the product kind by it, and
// ApplyCikkszamLock holds back the article number until a warehouse is chosen.
bool aruFajta(TSzallevClass AClass)
{
  return AClass == TSzallevClass::scBevetelezes || AClass == TSzallevClass::scRaktariAtadas ||
         AClass == TSzallevClass::scSelejtezes || AClass == TSzallevClass::scEgyebTermekmozgasBe ||
         AClass == TSzallevClass::scEgyebTermekmozgasKi;
}
} // namespace

// Returns a reference to one shared function, so a caller can replace the picker for every dialog
// of this kind. A cancelled picker and an empty choice both come back as null, which SelectTermek
// takes as nothing chosen.
std::function<Variant(const Variant &)> &Tfrm_KESZLETTETELMOD_RAKTAR::TermekValasztas()
{
  static std::function<Variant(const Variant &)> f = [](const Variant &ADefault) {
    Variant picked;
    bool modified = false;
    if (TCommon_Selector::SelectForm(TKnowSelectorForm::ksfTermekek, false, picked, modified, ADefault) &&
        !picked.IsEmpty())
      return picked;
    return Variant::Null();
  };
  return f;
}

// Cuts without rounding: with four decimals "3,14159" becomes "3,1415". The later of the first
// comma and the first dot counts as the decimal sign, so "1.234,56789" becomes "1.234,5678". Text
// without a separator is returned unchanged.
QString Tfrm_KESZLETTETELMOD_RAKTAR::CutDecimals(const QString &AText, int ADecimals)
{
  const qsizetype sep = std::max(AText.indexOf(u','), AText.indexOf(u'.'));
  if (sep < 0 || AText.size() - sep - 1 <= ADecimals)
    return AText;
  return AText.left(sep + 1 + ADecimals);
}

Tfrm_KESZLETTETELMOD_RAKTAR::Tfrm_KESZLETTETELMOD_RAKTAR(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETTETELMOD_RAKTAR"));
  setWindowTitle(QStringLiteral("Tétel adatainak megadás"));
  // Null when the dialog runs on another data module or none. The form is still built then, with
  // empty lists and no data source, and the methods below test for it.
  FDm = qobject_cast<Tdm_KESZLET *>(DBProperties()->DataModule());
  pc_DBDIALOG->tabBar()->hide();
  zef::TzefDataSource *src = FDm ? FDm->ds_TETELEK : nullptr;
  const TSzallevClass kind = FDm ? FDm->Filter_SzallevClass() : TSzallevClass::scRaktariAtadas;
  const bool atadas = kind == TSzallevClass::scRaktariAtadas;
  TRegisterDBComboBox::TItems raktarak, meegysegek, gykod[3];
  if (FDm) {
    const zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
    const zef::TzefDataSet &t = *FDm->uds_TETELEK();
    // May be null; "is distinct from" in the query then still lets the rows through, where a plain
    // "<>" would drop them all.
    const Variant fejRaktar = h.FieldByName(QStringLiteral("RAKTAR_ID")).Value();
    // The line's present warehouse is listed whatever its site or deleted state, so the combo can
    // show it. A line data set that is closed or empty has none.
    const Variant sajat = t.Active() && !t.IsEmpty() ? t.FieldByName(QStringLiteral("RAKTAR_ID")).Value() : Variant::Null();
    // Transfers: the warehouses of every site but the issuing one; the others: those of the
    // document's site but its header warehouse. Deleted ones only when the line has one.
    raktarak = Items(*FDm,
                     QStringLiteral("select R.RAKTAR_ID, R.MEGNEVEZES || iif(%1, ' (' || coalesce(T.MEGNEVEZES, '') || ')', '') "
                                    "from RAKTARAK R left join TELEPHELYEK T on T.TELEPHELY_ID = R.TELEPHELY_ID where "
                                    "R.CEG_ID = :CEG_ID and ((R.TOROLT = 0 and (%1 or R.TELEPHELY_ID = :TELEPHELY_ID) and "
                                    "R.RAKTAR_ID is distinct from cast(:FEJRAKTAR as integer)) or R.RAKTAR_ID = :RAKTAR_ID) "
                                    "order by R.MEGNEVEZES")
                         .arg(atadas ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0")),
                     {QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID"), QStringLiteral("FEJRAKTAR"),
                      QStringLiteral("RAKTAR_ID")},
                     {Variant(TFirmConfig::Instance().CurrentFirmID), h.FieldByName(QStringLiteral("TELEPHELY_ID")).Value(),
                      fejRaktar, sajat});
    meegysegek = Items(*FDm, QStringLiteral("select MEEGYSEG_ID, MEEGYS_ROVID from MEEGYSEGEK order by MEEGYS_ROVID"));
    // Types 1, 2 and 3 land in gykod[0], [1] and [2], which feed the job number, cost centre and
    // cost bearer combos in that order.
    for (int k = 0; k < 3; ++k)
      gykod[k] = Items(*FDm, QStringLiteral("select GYUJTOKOD_ID, GYUJTOKOD || ' ' || coalesce(MEGNEVEZES, '') from "
                                            "GYUJTOKODOK where CEG_ID = :CEG_ID and TIPUS = :TIPUS order by GYUJTOKOD"),
                       {QStringLiteral("CEG_ID"), QStringLiteral("TIPUS")},
                       {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(k + 1)});
  }
  fl_TETEL = new QFormLayout(ts_DEFAULT);
  lcb_RAKTAR = Combo(ts_DEFAULT, src, "RAKTAR_ID", "lcb_RAKTAR", raktarak, true);
  // Choosing a warehouse releases the article number, and clearing it can lock the number again.
  lcb_RAKTAR->OnChosen = [this](int) { ApplyCikkszamLock(); };
  lbl_RAKTAR = new QLabel(atadas ? QStringLiteral("Be. raktár:") : QStringLiteral("Raktár:"), ts_DEFAULT);
  be_CIKKSZAM = Edit(ts_DEFAULT, src, "CIKKSZAM", "be_CIKKSZAM");
  // The filter handles F2, Enter and leaving the field; see eventFilter.
  be_CIKKSZAM->installEventFilter(this);
  btn_CIKKSZAM = Gomb(ts_DEFAULT, "btn_CIKKSZAM", QStringLiteral("…"), QStringLiteral("Termék választás a törzsből"));
  // The discounted levels take a typed number without the picker (their price check runs
  // after the product), the others always pick.
  connect(btn_CIKKSZAM, &QToolButton::clicked, this, [this] { SelectTermek(FGombKenyszerit); });
  ed_MEGNEVEZES = Edit(ts_DEFAULT, src, "MEGNEVEZES", "ed_MEGNEVEZES");
  ed_MEGNEVEZES->setReadOnly(true);
  ed_MEGNEVEZES->setFocusPolicy(Qt::NoFocus);
  spe_MENNYISEG = Edit(ts_DEFAULT, src, "MENNYISEG", "spe_MENNYISEG");
  // At most four decimals: a digit typed beyond them is dropped at once.
  connect(spe_MENNYISEG, &QLineEdit::textEdited, this, [this](const QString &AText) {
    // textEdited comes from typing and not from setText, so putting the cut text back does not
    // start this handler again.
    const QString cut = CutDecimals(AText);
    if (cut != AText) {
      spe_MENNYISEG->setText(cut);
      spe_MENNYISEG->setCursorPosition(int(cut.size()));
    }
  });
  connect(spe_MENNYISEG, &QLineEdit::editingFinished, this, [this] { ShowMennyisegAlap(); });
  lcb_MEEGYS = Combo(ts_DEFAULT, src, "MEEGYS_ID", "lcb_MEEGYS", meegysegek, true);
  lcb_MEEGYS->setFocusPolicy(Qt::ClickFocus);
  lcb_MEEGYS->OnChosen = [this](int) { ShowMennyisegAlap(); };
  ed_MENNYISEG_ALAP = new QLineEdit(ts_DEFAULT);
  ed_MENNYISEG_ALAP->setObjectName(QStringLiteral("ed_MENNYISEG_ALAP"));
  ed_MENNYISEG_ALAP->setReadOnly(true);
  ed_MENNYISEG_ALAP->setFocusPolicy(Qt::NoFocus);
  // Bound to FOGYAR, the same field the priced dialog edits as the unit price.
  ce_ELSZAR = keszletdialog::OsszegEdit(ts_DEFAULT, src, "FOGYAR", "ce_ELSZAR", keszletdialog::PenznemOf(FDm));
  lbl_ELSZAR = new QLabel(QStringLiteral("Elszámoló ár:"), ts_DEFAULT);
  cb_MUNKASZAM = Combo(ts_DEFAULT, src, "GYKOD_MUNKASZAM_ID", "cb_MUNKASZAM", gykod[0], true);
  cb_KOLTSEGHELY = Combo(ts_DEFAULT, src, "GYKOD_KOLTSEGHELY_ID", "cb_KOLTSEGHELY", gykod[1], true);
  cb_KOLTSEGVISELO = Combo(ts_DEFAULT, src, "GYKOD_KOLTSEGVISELO_ID", "cb_KOLTSEGVISELO", gykod[2], true);
  btn_MUNKASZAM = Gomb(ts_DEFAULT, "btn_MUNKASZAM", QStringLiteral("…"), QStringLiteral("Munkaszám választás a törzsből"));
  btn_KOLTSEGHELY =
      Gomb(ts_DEFAULT, "btn_KOLTSEGHELY", QStringLiteral("…"), QStringLiteral("Költséghely választás a törzsből"));
  btn_KOLTSEGVISELO =
      Gomb(ts_DEFAULT, "btn_KOLTSEGVISELO", QStringLiteral("…"), QStringLiteral("Költségviselő választás a törzsből"));
  // Each lambda takes its own copy of the counter when it is created, so the buttons get 1, 2 and
  // 3. The order of the pairs must match the types used for gykod above.
  int tipus = 1;
  for (const auto &[gomb, mezo] : {std::pair{btn_MUNKASZAM, "GYKOD_MUNKASZAM_ID"},
                                   std::pair{btn_KOLTSEGHELY, "GYKOD_KOLTSEGHELY_ID"},
                                   std::pair{btn_KOLTSEGVISELO, "GYKOD_KOLTSEGVISELO_ID"}})
    connect(gomb, &QToolButton::clicked, this, [this, f = QString::fromLatin1(mezo), t = tipus++] {
      if (FDm && FDm->uds_TETELEK()->Active())
        Guarded(*FDm, [&] { Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(FDm->uds_TETELEK()->FieldByName(f), t); });
    });
  auto *mennyiseg = new QHBoxLayout;
  mennyiseg->addWidget(spe_MENNYISEG, 1);
  mennyiseg->addWidget(new QLabel(QStringLiteral("Egység:"), ts_DEFAULT));
  mennyiseg->addWidget(lcb_MEEGYS, 1);
  mennyiseg->addWidget(ed_MENNYISEG_ALAP, 1);
  // Derived dialogs insert their rows by index, so the order of the first four rows must stay:
  // warehouse, article number, name, quantity.
  fl_TETEL->addRow(lbl_RAKTAR, lcb_RAKTAR);
  fl_TETEL->addRow(QStringLiteral("Cikkszám:"), WithButtons(be_CIKKSZAM, {btn_CIKKSZAM}));
  fl_TETEL->addRow(QStringLiteral("Megnevezés:"), ed_MEGNEVEZES);
  fl_TETEL->addRow(QStringLiteral("Mennyiség:"), mennyiseg);
  fl_TETEL->addRow(lbl_ELSZAR, ce_ELSZAR);
  fl_TETEL->addRow(QStringLiteral("Munkaszám:"), WithButtons(cb_MUNKASZAM, {btn_MUNKASZAM}));
  fl_TETEL->addRow(QStringLiteral("Költséghely:"), WithButtons(cb_KOLTSEGHELY, {btn_KOLTSEGHELY}));
  fl_TETEL->addRow(QStringLiteral("Költségviselő:"), WithButtons(cb_KOLTSEGVISELO, {btn_KOLTSEGVISELO}));
  // A failed save on a required field: a product read by the scanner is not used again.
  DBProperties()->OnRequiredError = [this](zef::Tzefui_frm_BASE *, zef::TzefDataSet *, const QString &) {
    if (FDm)
      FDm->AutoTermekID = Variant::Null();
  };
  resize(560, 380);
}

// While locked, the read-only edit also stops the Enter and focus-out lookups in eventFilter. F2
// still clicks the hidden button, and SelectTermek then asks for the warehouse. On a closed
// document nothing is changed here.
void Tfrm_KESZLETTETELMOD_RAKTAR::ApplyCikkszamLock()
{
  if (!FDm || FReadOnly)
    return;
  // Goods are chosen in a warehouse: the article number waits for it.
  const bool lock = aruFajta(FDm->Filter_SzallevClass()) && DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit &&
                    FDm->uds_TETELEK()->Active() && FDm->uds_TETELEK()->FieldByName(QStringLiteral("RAKTAR_ID")).IsNull();
  be_CIKKSZAM->setReadOnly(lock);
  btn_CIKKSZAM->setVisible(!lock);
}

// The base quantity box is a plain edit without binding, so the text has to be copied again after
// each change of quantity, unit or product.
void Tfrm_KESZLETTETELMOD_RAKTAR::ShowMennyisegAlap()
{
  if (!FDm || !FDm->uds_TETELEK()->Active())
    return;
  ed_MENNYISEG_ALAP->setText(FDm->uds_TETELEK()->FieldByName(QStringLiteral("MENNYISEG_ALAPFORMATED")).AsString());
}

// Finds a product for the line and writes it to TERMEK_ID. A typed number is looked up first; the
// picker opens when nothing was found or AForced is set. If "A-100" is found as product 57, false
// stores 57 at once, while true opens the picker on 57. Returns false, with nothing remembered,
// when the warehouse is not set, the choice is cancelled or the write fails.
bool Tfrm_KESZLETTETELMOD_RAKTAR::SelectTermek(bool AForced)
{
  if (!FDm || FReadOnly)
    return false;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  if (t.FieldByName(QStringLiteral("RAKTAR_ID")).IsNull()) {
    FDm->Dialogs.Message(QStringLiteral("A művelet előtt kérem válasza ki a raktárt!"));
    lcb_RAKTAR->setFocus();
    return false;
  }
  // -1 stands for no last product.
  const Variant alap = FDm->LASTTERMEK_ID == -1 ? Variant::Null() : Variant(FDm->LASTTERMEK_ID);
  // The product module keeps its last group in a static, so this document's own group is put there
  // before the picker opens and read back after a successful choice.
  if (FDm->LASTTERMEKCSOP_ID != 0)
    Tdm_TERMEK::LastTermekcsoportID = FDm->LASTTERMEKCSOP_ID;
  const TTermekFajta fajta = aruFajta(FDm->Filter_SzallevClass()) ? TTermekFajta::tfTermek : TTermekFajta::tfMind;
  const QString szoveg = be_CIKKSZAM->text().trimmed();
  // An unknown number leaves talalt empty and kezdo on the last product, so the picker opens
  // there.
  Variant talalt, kezdo = alap;
  // With a last product and nothing typed the picker opens on that product.
  const bool alapbol = !alap.IsNull() && szoveg.isEmpty();
  if (!alapbol) {
    if (!szoveg.isEmpty() && dm_DataCommon)
      talalt = dm_DataCommon->GetTermekIDFromCikkszam(szoveg, fajta);
    if (!talalt.IsNull() && !talalt.IsEmpty())
      kezdo = talalt;
  }
  Variant termek = talalt;
  if (termek.IsNull() || termek.IsEmpty() || AForced) {
    // The filter is a static shared with other users of the product module; it is set just for the
    // picker and put back to tfMind afterwards.
    Tdm_TERMEK::Filter_TermekFajta = fajta;
    termek = TermekValasztas()(kezdo);
    Tdm_TERMEK::Filter_TermekFajta = TTermekFajta::tfMind;
  }
  if (termek.IsNull() || termek.IsEmpty())
    return false;
  // A line that is only being browsed has to enter edit mode before the field can be written.
  const bool ok = Guarded(*FDm, [&] {
    if (!t.IsEditing())
      t.Edit();
    t.FieldByName(QStringLiteral("TERMEK_ID")).SetValue(termek);
  });
  if (!ok)
    return false;
  // Remembered only after the write succeeded, so a refused product does not become the next
  // default.
  FDm->LASTTERMEK_ID = termek.AsInteger();
  FDm->LASTTERMEKCSOP_ID = Tdm_TERMEK::LastTermekcsoportID;
  ShowMennyisegAlap();
  // Last, because overrides read the stored product from the data set.
  AfterTermekSelected();
  return true;
}

bool Tfrm_KESZLETTETELMOD_RAKTAR::PostData()
{
  if (!FDm)
    return Tfrm_EBASEDBPAGECONTROLDIALOG::PostData();
  // The data module runs the inherited save inside its own line save. The qualified call matters:
  // a plain PostData() would dispatch back to this method and recurse.
  return FDm->TetelMentes([this] { return Tfrm_EBASEDBPAGECONTROLDIALOG::PostData(); });
}

bool Tfrm_KESZLETTETELMOD_RAKTAR::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AObject == be_CIKKSZAM) {
    if (AEvent->type() == QEvent::KeyPress) {
      const auto *k = static_cast<QKeyEvent *>(AEvent);
      // Goes through the button, so on a closed document, where the button is disabled, the click
      // does nothing.
      if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
        btn_CIKKSZAM->click();
        return true;
      }
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !be_CIKKSZAM->isReadOnly()) {
        // Enter takes the product and goes on to the quantity.
        if (!be_CIKKSZAM->text().trimmed().isEmpty())
          SelectTermek(false);
        spe_MENNYISEG->setFocus();
        // The key is consumed here, so neither the edit nor the base filter acts on it.
        return true;
      }
    } else if (AEvent->type() == QEvent::FocusOut && !be_CIKKSZAM->isReadOnly() &&
               !be_CIKKSZAM->text().trimmed().isEmpty() && FDm && FDm->uds_TETELEK()->Active() &&
               be_CIKKSZAM->text().trimmed() != FDm->uds_TETELEK()->FieldByName(QStringLiteral("CIKKSZAM")).AsString()) {
      // Reached only when the typed text differs from the stored number, so leaving an untouched
      // field, or one whose product Enter has just taken, starts no second lookup. The event is
      // then passed on, as the edit needs its focus-out.
      SelectTermek(false);
    }
  }
  return Tfrm_EBASEDBPAGECONTROLDIALOG::eventFilter(AObject, AEvent);
}

void Tfrm_KESZLETTETELMOD_RAKTAR::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEDBPAGECONTROLDIALOG::showEvent(AEvent);
  // A dialog can be shown more than once; the start-up steps run the first time only.
  if (FShown || !FDm)
    return;
  FShown = true;
  ShowMennyisegAlap();
  const zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  if (IntOf(h, "LEZARVA") == 1 && DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit) {
    // A closed document's line: only its collection codes change.
    FReadOnly = true;
    // Runs at showing and not in the constructor, so the editors added by derived dialogs exist by
    // now and are disabled as well. OK and Cancel stay usable, so the changed codes can be saved.
    for (QWidget *w : findChildren<QWidget *>())
      if (w != cb_MUNKASZAM && w != cb_KOLTSEGHELY && w != cb_KOLTSEGVISELO && w != btn_MUNKASZAM &&
          w != btn_KOLTSEGHELY && w != btn_KOLTSEGVISELO && w != btn_OK && w != btn_CANCEL &&
          (qobject_cast<QLineEdit *>(w) || qobject_cast<TRegisterDBComboBox *>(w) || qobject_cast<QToolButton *>(w) ||
           qobject_cast<QAbstractButton *>(w)))
        w->setEnabled(false);
    // Skips the warehouse focus and the automatic product choice, which make no sense on a closed
    // document.
    return;
  }
  ApplyCikkszamLock();
  lcb_RAKTAR->setFocus();
  // A new line in a warehouse but without a product starts with the product.
  const zef::TzefDataSet &t = *FDm->uds_TETELEK();
  // The zero timer lets the show event finish before a picker can open on top of the dialog.
  // Having this as its context, it is dropped if the dialog is destroyed first.
  if (TAppconfig::Instance().AutoSelectProduct && t.State() == zef::TDataSetState::dsInsert &&
      !t.FieldByName(QStringLiteral("RAKTAR_ID")).IsNull() && t.FieldByName(QStringLiteral("TERMEK_ID")).IsNull())
    QTimer::singleShot(0, this, [this] { SelectTermek(false); });
}
