/*
 * Edits one line of an invoice through editors bound to the invoice data module's line dataset.
 * Create puts that dataset into insert or edit mode first, because the constructor already reads
 * the header and the line to fill its lists and apply its rules. A product goes in through
 * SelectTermek, which writes its key and then reloads the units, the classification codes and the
 * warehouse rule that depend on it. The data module's Szolgaltatas flag, service or goods, steers
 * the last two and is shared with the code here through SzolgaltatasChanged. CloseQuery ends the
 * edit: it posts the line when the dialog was accepted and cancels it otherwise.
 */
#include "frm_szamlatetelmod.h"
#include "common/appconfig.h"
#include "szamlafejlecszabalyok.h"

#include "dm_szamla.h"
#include "szamladialoghelpers.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "registers/products/dm_besorolasirend.h"
#include "registers/products/dm_termek.h"
#include "shell/dm_datacommon.h"
#include "registers/money/pricehelpers.h"
#include "zef/common/valueconverters.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>
#include <QTabBar>
#include <QToolButton>

using namespace szamladialog;
using zef::Currency;
using zef::Variant;

namespace {

const QString kOsszKedvezmeny = QStringLiteral("Az összkedvezmény nem lehet nagyobb, mint 100%!");

// A missing field and a null one both read as zero, so a line without a discount counts as 0 % in
// the limit check.
Currency fieldCur(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

} // namespace

// Returns a reference to a function-local static, so a caller can put another picker in place of
// the default one and it stays for later dialogs. TermekID keeps its initial value when nothing
// was chosen, and SelectTermek takes that as "keep the line as it is". Modositva is filled by the
// selector and leads to the question about reloading an unchanged product.
std::function<Tfrm_SZAMLATETELMOD::TTermekValasztas(QWidget *, const Variant &)> &
Tfrm_SZAMLATETELMOD::TermekValasztas()
{
  static std::function<TTermekValasztas(QWidget *, const Variant &)> hook = [](QWidget *, const Variant &ADefault) {
    TTermekValasztas v;
    Variant picked;
    if (TCommon_Selector::SelectForm(TKnowSelectorForm::ksfTermekek, false, picked, v.Modositva, ADefault) &&
        !picked.IsEmpty())
      v.TermekID = picked;
    return v;
  };
  return hook;
}

// Hands out the function object of RegisterFieldPicker itself, so a replacement made here also
// applies to the other users of that picker.
std::function<bool(QWidget *, TKnowSelectorForm, zef::TzefField &, int)> &Tfrm_SZAMLATETELMOD::KodValasztas()
{
  return RegisterFieldPicker();
}

// Builds the editors first and applies the rules afterwards, because ApplyRules and the refresh
// methods touch nearly all of the widgets without checking that they exist. The lists are read
// before the combo boxes, which receive them when created.
Tfrm_SZAMLATETELMOD::Tfrm_SZAMLATETELMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_SZAMLATETELMOD"));
  setWindowTitle(QStringLiteral("Tétel adatainak megadása"));
  // The cast gives null when the dialog runs on another data module or none. The editors are then
  // built without a source and with empty lists, and the methods that need the module check FDm
  // first.
  FDm = dynamic_cast<Tdm_SZAMLA *>(DBProperties()->DataModule());
  pc_DBDIALOG->tabBar()->hide();
  zef::TzefDataSource *src = FDm ? FDm->ds_TETELEK : nullptr;
  auto *form = new QFormLayout(ts_DEFAULT);

  be_CIKKSZAM = Edit(ts_DEFAULT, src, "CIKKSZAM", "be_CIKKSZAM");
  // The filter handles F2, Enter and leaving the editor; the last two start a lookup by the typed
  // number.
  be_CIKKSZAM->installEventFilter(this);
  btn_CIKKSZAM = Gomb(ts_DEFAULT, "btn_CIKKSZAM", QStringLiteral("…"), QStringLiteral("Termék választás a törzsből"));
  connect(btn_CIKKSZAM, &QToolButton::clicked, this, [this] { SelectTermek(true); });
  ed_MEGNEVEZES = Edit(ts_DEFAULT, src, "MEGNEVEZES", "ed_MEGNEVEZES");
  ed_MEGNEVEZES_IDEGEN = Edit(ts_DEFAULT, src, "MEGNEVEZES_IDEGEN", "ed_MEGNEVEZES_IDEGEN");
  ed_MEGNEVEZES_IDEGEN->setToolTip(QStringLiteral("Többnyelvű számla esetén a második nyelvhez tartozó megnevezés"));
  m_MEGJEGYZES = new TRegisterDBMemo(ts_DEFAULT);
  m_MEGJEGYZES->setObjectName(QStringLiteral("m_MEGJEGYZES"));
  m_MEGJEGYZES->Bind(src, QStringLiteral("MEGJEGYZES"));
  m_MEGJEGYZES->setMaximumHeight(60);

  TRegisterDBComboBox::TItems raktarak, meegysegek, afakulcsok, gykod[3];
  if (FDm) {
    // The usable warehouses of one site: the invoice's at the head office, else the current
    // one; the line's own warehouse stays in the list.
    const TFirmConfig &ceg = TFirmConfig::Instance();
    // A header being edited counts even if the dataset reports itself empty, so a new invoice that
    // has not been posted yet still gives its site.
    const zef::TzefField *telephely = FDm->uds_Szamla()->Active() &&
                                              (FDm->uds_Szamla()->IsEditing() || !FDm->uds_Szamla()->IsEmpty())
                                          ? FDm->uds_Szamla()->FindField(QStringLiteral("TELEPHELY_ID"))
                                          : nullptr;
    const Variant site = ceg.CurrentTHKozpont && telephely && !telephely->IsNull() ? telephely->Value()
                                                                                   : Variant(ceg.CurrentTelephelyID);
    // Without a line or a warehouse on it the parameter is null. In SQL a comparison with null is
    // never true, so the "own warehouse" branch then adds no row.
    const zef::TzefField *sajat = FDm->uds_TETELEK()->Active() ? FDm->uds_TETELEK()->FindField(QStringLiteral("RAKTAR_ID"))
                                                               : nullptr;
    // The deleted mark and the site are tested only in the first branch of the condition. A line
    // whose warehouse was deleted or belongs to another site can therefore still show its name.
    raktarak = Items(*FDm,
                     QStringLiteral("select RAKTAR_ID, MEGNEVEZES from RAKTARAK where CEG_ID = :CEG_ID and "
                                    "((coalesce(TOROLT, 0) = 0 and TELEPHELY_ID = :TELEPHELY_ID) or RAKTAR_ID = :RAKTAR_ID) "
                                    "order by MEGNEVEZES"),
                     {QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID"), QStringLiteral("RAKTAR_ID")},
                     {Variant(ceg.CurrentFirmID), site, sajat && !FDm->uds_TETELEK()->IsEmpty() ? sajat->Value() : Variant::Null()});
    meegysegek = Items(*FDm, QStringLiteral("select MEEGYSEG_ID, MEEGYS_ROVID from MEEGYSEGEK order by MEEGYS_ROVID"));
    zef::TzefDataSet &a = *FDm->uds_AFAKULCS();
    if (!a.Active())
      FDm->RefreshAfaKulcsok(); // the rates valid at the invoice's dates
    if (a.Active())
      for (a.First(); !a.Eof(); a.Next())
        afakulcsok.emplace_back(a.FieldByName(QStringLiteral("AFAKULCS_ID")).Value(),
                                a.FieldByName(QStringLiteral("MEGNEVEZES")).AsString());
    // Array index and stored kind differ by one: gykod[0] holds TIPUS 1 for the first code list,
    // gykod[2] holds TIPUS 3. The picker buttons further down pass the same 1, 2, 3.
    for (int k = 0; k < 3; ++k)
      gykod[k] = Items(*FDm, QStringLiteral("select GYUJTOKOD_ID, GYUJTOKOD || ' ' || coalesce(MEGNEVEZES, '') from "
                                            "GYUJTOKODOK where CEG_ID = :CEG_ID and TIPUS = :TIPUS order by GYUJTOKOD"),
                       {QStringLiteral("CEG_ID"), QStringLiteral("TIPUS")},
                       {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(k + 1)});
  }
  // The count includes the line's own warehouse. SetDefaultRaktar uses it to tell whether there is
  // anything to choose between.
  FRaktarDb = int(raktarak.size());
  lcb_RAKTAR = Combo(ts_DEFAULT, src, "RAKTAR_ID", "lcb_RAKTAR", raktarak, true);
  // Tab passes over the warehouse, while a click or the setFocus call in SelectTermek still
  // reaches it.
  lcb_RAKTAR->setFocusPolicy(Qt::ClickFocus);
  // The invoice's currency; the list prices and amounts are shown in its format.
  const zef::TzefDataSet *fej = FDm ? FDm->uds_Szamla() : nullptr;
  // Zero stands for an invoice without a known currency. The amount editors take the currency when
  // they are created, so it has to be known before the first of them.
  const zef::TzefField *penznemMezo = fej && fej->Active() ? fej->FindField(QStringLiteral("PENZNEM_ID")) : nullptr;
  const int penznem = penznemMezo && !penznemMezo->IsNull() ? penznemMezo->AsInteger() : 0;
  ce_SZAMLAOSSZEG = OsszegEdit(ts_DEFAULT, src, "FOGYAR", "ce_SZAMLAOSSZEG", penznem);
  ce_SZAMLAOSSZEG->setToolTip(QStringLiteral("Ctrl+N -> Nettó számolás"));
  ce_SZAMLAOSSZEG->installEventFilter(this);
  pe_OSSZEG = OsszegEdit(ts_DEFAULT, src, "SZLA_AR", "pe_OSSZEG", penznem);
  btn_TERMEKARAK = new QToolButton(ts_DEFAULT);
  btn_TERMEKARAK->setObjectName(QStringLiteral("btn_TERMEKARAK"));
  btn_TERMEKARAK->setText(QStringLiteral("…"));
  btn_TERMEKARAK->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
  // Fills the menu anew at each click, so it shows the prices as they are now. Each action keeps
  // the position of its row, because the walk leaves the dataset's cursor behind the last row;
  // SelectTermekAr walks to that position again. No menu opens when there are no prices.
  connect(btn_TERMEKARAK, &QToolButton::clicked, this, [this] {
    if (!FDm)
      return;
    QMenu menu(this);
    zef::TzefMemTable &ar = *FDm->uds_TERMEKARAK();
    int row = 0;
    if (ar.Active())
      for (ar.First(); !ar.Eof(); ar.Next(), ++row) {
        QAction *a = menu.addAction(ar.FieldByName(QStringLiteral("AR")).AsString() + QStringLiteral("  ") +
                                    ar.FieldByName(QStringLiteral("MEGNEVEZES")).AsString());
        connect(a, &QAction::triggered, this, [this, row] { SelectTermekAr(row); });
      }
    if (!menu.isEmpty())
      menu.exec(pe_OSSZEG->mapToGlobal(QPoint(0, pe_OSSZEG->height())));
  });
  auto *arSor = new QHBoxLayout;
  arSor->addWidget(pe_OSSZEG, 1);
  arSor->addWidget(btn_TERMEKARAK);

  me_KEDVEZMENY = Edit(ts_DEFAULT, src, "KEDVEZMENY", "me_KEDVEZMENY");
  me_KEDVEZMENY->setToolTip(QStringLiteral("Abban az  esetben ha az érték mínusz, felárként értendő."));
  connect(me_KEDVEZMENY, &QLineEdit::editingFinished, this, [this] { ValidateKedvezmeny(); });
  // Not bound to a field: BindSzamlaKedvezmeny writes its text, and it stays disabled because the
  // invoice's discount cannot be changed from the line.
  me_SZAMLAKEDV = new QLineEdit(ts_DEFAULT);
  me_SZAMLAKEDV->setObjectName(QStringLiteral("me_SZAMLAKEDV"));
  me_SZAMLAKEDV->setEnabled(false);
  chk_KEDVEZMENY_ADHATO = Check(ts_DEFAULT, src, "KEDVEZMENY_ADHATO", "chk_KEDVEZMENY_ADHATO",
                                QStringLiteral("Kedvezmény adható"));
  // The invoice's discount applies to the line only while this box is checked, so the shown
  // percentage follows each toggle.
  connect(chk_KEDVEZMENY_ADHATO, &QCheckBox::toggled, this, [this] { BindSzamlaKedvezmeny(); });
  auto *kedvSor = new QHBoxLayout;
  kedvSor->addWidget(me_KEDVEZMENY, 1);
  kedvSor->addWidget(new QLabel(QStringLiteral("+"), ts_DEFAULT));
  kedvSor->addWidget(me_SZAMLAKEDV, 1);
  kedvSor->addWidget(chk_KEDVEZMENY_ADHATO);

  // The pattern below also takes a leading minus, up to twelve whole digits and either separator:
  // -3,5 and 12.2500 pass, 1,23456 does not.
  spe_MENNYISEG = Edit(ts_DEFAULT, src, "MENNYISEG", "spe_MENNYISEG");
  // At most four decimals: a fifth typed digit is not taken.
  spe_MENNYISEG->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^-?\\d{0,12}([.,]\\d{0,4})?$")), spe_MENNYISEG));
  // A quantity may change the prices offered: told once the quantity is typed.
  connect(spe_MENNYISEG, &QLineEdit::editingFinished, this, [this] { CheckTermekArak(); });
  // The classification code in two views of one field: by code and by name.
  cb_BESOROLASIREND_AZON = Combo(ts_DEFAULT, src, "BESOROLASIREND_ID", "cb_BESOROLASIREND_AZON", {}, true);
  // Both views are created empty; RefreshBesorolas at the end of the constructor fills them, once
  // the kind of the line is known.
  cb_BESOROLASIREND_MEGNEV = Combo(ts_DEFAULT, src, "BESOROLASIREND_ID", "cb_BESOROLASIREND_MEGNEV", {}, true);
  btn_BESOROLASIREND = Gomb(ts_DEFAULT, "btn_BESOROLASIREND", QStringLiteral("…"), QStringLiteral("Választás a törzsből"));
  connect(btn_BESOROLASIREND, &QToolButton::clicked, this, [this] { SelectBesorolasirend(); });
  // F2 opens the picker in the code view; Del clears the code in either view.
  cb_BESOROLASIREND_AZON->installEventFilter(this);
  cb_BESOROLASIREND_MEGNEV->installEventFilter(this);
  lcb_MEEGYS = Combo(ts_DEFAULT, src, "MEEGYS_ID", "lcb_MEEGYS", meegysegek, false);
  // The full list is kept because RefreshMeegysegek narrows the combo box to the product's units
  // and needs all of them again when the product changes.
  FMeegysegek = meegysegek;
  // The base quantity: what the quantity in the chosen unit is in the product's base unit.
  ed_MEEGYSALAP = new QLineEdit(ts_DEFAULT);
  ed_MEEGYSALAP->setObjectName(QStringLiteral("ed_MEEGYSALAP"));
  // Computed text that is not stored in the line, so it can be neither typed in nor focused.
  ed_MEEGYSALAP->setReadOnly(true);
  ed_MEEGYSALAP->setFocusPolicy(Qt::NoFocus);
  // The base quantity depends on both the unit and the quantity, so both of them renew it.
  lcb_MEEGYS->OnChosen = [this](int) { ShowMennyisegAlap(); };
  connect(spe_MENNYISEG, &QLineEdit::editingFinished, this, [this] { ShowMennyisegAlap(); });
  ce_NETTO = OsszegEdit(ts_DEFAULT, src, "NETTO", "ce_NETTO", penznem);
  ce_AFA = OsszegEdit(ts_DEFAULT, src, "AFA", "ce_AFA", penznem);
  ce_BRUTTO = OsszegEdit(ts_DEFAULT, src, "BRUTTO", "ce_BRUTTO", penznem);
  cb_AFAKULCS = Combo(ts_DEFAULT, src, "AFAKULCS_ID", "cb_AFAKULCS", afakulcsok, false);
  cb_KADOZAS = Combo(ts_DEFAULT, src, "KULONBOZETI_ADOZAS", "cb_KADOZAS",
                     {{Variant(1), QStringLiteral("Használt cikkek")},
                      {Variant(2), QStringLiteral("Műalkotások")},
                      {Variant(3), QStringLiteral("Gyűjteménydarabok és régiségek")},
                      {Variant(4), QStringLiteral("Utazási irodák")}},
                     true);
  // The choice decides whether the VAT rate may be set, so the rules run again at once.
  cb_KADOZAS->OnChosen = [this](int) { ApplyRules(); };
  ed_MEGRENDSZAM = Edit(ts_DEFAULT, src, "MEGRENDSZAM", "ed_MEGRENDSZAM");
  be_FKVSZ = Edit(ts_DEFAULT, src, "FKVSZ", "be_FKVSZ");
  // The pattern takes digits only and also an empty text, so the ledger account can be cleared.
  be_FKVSZ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), be_FKVSZ));
  ed_NSULY = Edit(ts_DEFAULT, src, "N_SULY", "ed_NSULY");
  ed_BSULY = Edit(ts_DEFAULT, src, "B_SULY", "ed_BSULY");
  chb_KOZV_SZOLGALTATAS = Check(ts_DEFAULT, src, "KOZV_SZOLGALTATAS", "chb_KOZV_SZOLGALTATAS",
                                QStringLiteral("Közvetített szolgáltatás"));
  cb_MUNKASZAM = Combo(ts_DEFAULT, src, "GYKOD_MUNKASZAM_ID", "cb_MUNKASZAM", gykod[0], true);
  cb_KOLTSEGHELY = Combo(ts_DEFAULT, src, "GYKOD_KOLTSEGHELY_ID", "cb_KOLTSEGHELY", gykod[1], true);
  cb_KOLTSEGVISELO = Combo(ts_DEFAULT, src, "GYKOD_KOLTSEGVISELO_ID", "cb_KOLTSEGVISELO", gykod[2], true);
  btn_FKVSZ = Gomb(ts_DEFAULT, "btn_FKVSZ", QStringLiteral("…"), QStringLiteral("Főkönyvi szám választás a törzsből"));
  btn_MUNKASZAM = Gomb(ts_DEFAULT, "btn_MUNKASZAM", QStringLiteral("…"), QStringLiteral("Munkaszám választás a törzsből"));
  btn_KOLTSEGHELY =
      Gomb(ts_DEFAULT, "btn_KOLTSEGHELY", QStringLiteral("…"), QStringLiteral("Költséghely választás a törzsből"));
  btn_KOLTSEGVISELO =
      Gomb(ts_DEFAULT, "btn_KOLTSEGVISELO", QStringLiteral("…"), QStringLiteral("Költségviselő választás a törzsből"));
  {
    // Each picker writes its editor's field; the code kind is 1, 2, 3 in the editors' order.
    const std::tuple<QToolButton *, QWidget *, const char *, TKnowSelectorForm, int> kodok[] = {
        {btn_FKVSZ, be_FKVSZ, "FKVSZ", TKnowSelectorForm::ksfFokonyviszam, 0},
        {btn_MUNKASZAM, cb_MUNKASZAM, "GYKOD_MUNKASZAM_ID", TKnowSelectorForm::ksfGyujtokod, 1},
        {btn_KOLTSEGHELY, cb_KOLTSEGHELY, "GYKOD_KOLTSEGHELY_ID", TKnowSelectorForm::ksfGyujtokod, 2},
        {btn_KOLTSEGVISELO, cb_KOLTSEGVISELO, "GYKOD_KOLTSEGVISELO_ID", TKnowSelectorForm::ksfGyujtokod, 3}};
    // The values are copied into the lambda by name, because the array and the loop's bindings are
    // gone by the time a button is clicked. The event filter goes on the editors so that F2 works
    // in them like their buttons.
    for (const auto &[gomb, editor, field, form, tipus] : kodok) {
      editor->installEventFilter(this);
      connect(gomb, &QToolButton::clicked, this, [this, f = QString::fromLatin1(field), form = form, tipus = tipus] {
        if (!FDm || !FDm->uds_TETELEK()->Active())
          return;
        // The field is looked up at the click and not when the dialog is built, so the picker gets
        // it from the dataset as it is then.
        zef::TzefField &mezo = FDm->uds_TETELEK()->FieldByName(f);
        Guarded(*FDm, [&] { KodValasztas()(this, form, mezo, tipus); });
      });
    }
  }

  Rows(form, {
    {QStringLiteral("Cikkszám:"), WithButtons(be_CIKKSZAM, {btn_CIKKSZAM})},
    {QStringLiteral("Megnevezés:"), ed_MEGNEVEZES},
    {QStringLiteral("Megnevezés (2):"), ed_MEGNEVEZES_IDEGEN},
    {QStringLiteral("Megjegyzés:"), m_MEGJEGYZES},
    {QStringLiteral("Besorolási rend:"), [&] {
       auto *sor = new QWidget(ts_DEFAULT);
       auto *l = new QHBoxLayout(sor);
       l->setContentsMargins(0, 0, 0, 0);
       l->addWidget(WithButtons(cb_BESOROLASIREND_AZON, {btn_BESOROLASIREND}), 1);
       l->addWidget(cb_BESOROLASIREND_MEGNEV, 2);
       return sor;
     }()},
    {QStringLiteral("Kiadó raktár:"), lcb_RAKTAR},
    {QStringLiteral("Nettó eladási ár:"), ce_SZAMLAOSSZEG}
  });
  form->addRow(QStringLiteral("Kedvezmény / Felár:"), kedvSor);
  form->addRow(QStringLiteral("Egységár:"), arSor);
  Rows(form, {
    {QStringLiteral("Mennyiség:"), spe_MENNYISEG},
    {QStringLiteral("Mennyiségi egység:"), [&] {
       auto *sor = new QWidget(ts_DEFAULT);
       auto *l = new QHBoxLayout(sor);
       l->setContentsMargins(0, 0, 0, 0);
       l->addWidget(lcb_MEEGYS, 1);
       l->addWidget(ed_MEEGYSALAP, 1);
       return sor;
     }()},
    {QStringLiteral("ÁFA kulcs:"), cb_AFAKULCS},
    {QStringLiteral("Különbözeti adózás:"), cb_KADOZAS},
    {QStringLiteral("Nettó:"), ce_NETTO},
    {QStringLiteral("ÁFA:"), ce_AFA},
    {QStringLiteral("Bruttó:"), ce_BRUTTO},
    {QStringLiteral("Megrendelés:"), ed_MEGRENDSZAM},
    {QStringLiteral("Főkönyvi sz.:"), WithButtons(be_FKVSZ, {btn_FKVSZ})},
    {QStringLiteral("Nettó súly:"), ed_NSULY},
    {QStringLiteral("Bruttó súly:"), ed_BSULY}
  });
  form->addRow(QString(), chb_KOZV_SZOLGALTATAS);
  Rows(form, {
    {QStringLiteral("Munkaszám:"), WithButtons(cb_MUNKASZAM, {btn_MUNKASZAM})},
    {QStringLiteral("Költséghely:"), WithButtons(cb_KOLTSEGHELY, {btn_KOLTSEGHELY})},
    {QStringLiteral("Költségviselő:"), WithButtons(cb_KOLTSEGVISELO, {btn_KOLTSEGVISELO})}
  });
  // The name captions say the languages of the invoice: the first and the second's country.
  lbl_MEGNEVEZES = qobject_cast<QLabel *>(form->labelForField(ed_MEGNEVEZES));
  // The captions are the labels the form made for the two rows, so they exist only after Rows has
  // added them. The cast gives null if a row has no label, and the block below is then skipped.
  lbl_MEGNEVEZES_IDEGEN = qobject_cast<QLabel *>(form->labelForField(ed_MEGNEVEZES_IDEGEN));
  ed_MEGNEVEZES_IDEGEN->setToolTip(QStringLiteral("Többnyelvű számla esetén a második nyelvhez tartozó megnevezés"));
  if (FDm && FDm->uds_Szamla()->Active() && !FDm->uds_Szamla()->IsEmpty() && lbl_MEGNEVEZES && lbl_MEGNEVEZES_IDEGEN) {
    // Turns a language of the header into its country code: the language key gives CID, and CID
    // gives the code. An unset language or one without CID gives an empty text. The query runs in
    // the invoice's own transaction, which has to stay open for the rest of the editing.
    const auto kod = [this](const char *AField) {
      const zef::TzefField &nyelv = FDm->uds_Szamla()->FieldByName(QString::fromLatin1(AField));
      if (nyelv.IsNull())
        return QString();
      const Variant cid = FDm->Controller()->ExecSQLResult(
          QStringLiteral("select CID from NYELVEK where NYELV_ID = :NYELV_ID"), {QStringLiteral("CID")},
          {QStringLiteral("NYELV_ID")}, {nyelv.Value()}, FDm->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
      return cid.IsNull() || cid.IsEmpty() ? QString() : TSzamlaFejlecSzabalyok::OrszagKod(cid.AsInteger());
    };
    lbl_MEGNEVEZES->setText(TSzamlaFejlecSzabalyok::MegnevezesCimke(kod("NYELV1_ID")));
    lbl_MEGNEVEZES_IDEGEN->setText(TSzamlaFejlecSzabalyok::MegnevezesCimke(kod("NYELV2_ID")));
  }
  // The lists take the row's width; a long warehouse or code name does not widen the dialog
  // beyond its row (the full name shows in the open list).
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  for (QComboBox *c : ts_DEFAULT->findChildren<QComboBox *>()) {
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
  }
  resize(560, 720);
  // Runs before SzolgaltatasChanged below, because SetRaktarRequired reads FHelyesbitoTetel and
  // FReadOnly, and both are set in ApplyRules.
  ApplyRules();
  BindSzamlaKedvezmeny();
  // Must get the same list the VAT combo box was filled with, as the hints are placed by position.
  SetAfakulcsHints(afakulcsok);
  if (FDm && FDm->uds_TETELEK()->Active()) {
    // The line's product decides whether it is a service; a line without a known product is one.
    const zef::TzefField *termek = FDm->uds_TETELEK()->FindField(QStringLiteral("TERMEK_ID"));
    if (!termek || termek->IsNull())
      FDm->Szolgaltatas = true;
    else if (dm_DataCommon)
      FDm->Szolgaltatas = dm_DataCommon->GetSzolgaltatas(termek->AsInteger());
    // Remembers the number shown for the product already on the line, so merely passing through
    // the editor starts no lookup.
    if (termek && !termek->IsNull())
      FTakenCikkszam = be_CIKKSZAM->text().trimmed();
    SzolgaltatasChanged();
  }
  RefreshMeegysegek();
  RefreshBesorolas();
  // The prices offered at opening are the starting point; the first quantity typed is compared
  // with them and not with an empty value, which would report a change that did not happen.
  FLastMD5 = GetTermekArakMD5();
}

// Offers the units TetelMeegysegek allows, in the order of the full list, plus the line's present
// unit, so that an existing value never vanishes from the box. An empty answer means no
// restriction. With units 1 to 5 in the list, 2 and 3 allowed and 5 on the line, the box offers 2,
// 3 and 5.
void Tfrm_SZAMLATETELMOD::RefreshMeegysegek()
{
  if (!FDm)
    return;
  const QList<Variant> sajat = FDm->TetelMeegysegek();
  TRegisterDBComboBox::TItems items;
  const zef::TzefField *most =
      FDm->uds_TETELEK()->Active() ? FDm->uds_TETELEK()->FindField(QStringLiteral("MEEGYS_ID")) : nullptr;
  for (const auto &item : FMeegysegek) {
    bool kell = sajat.isEmpty() || (most && !most->IsNull() && Variant::SameValue(most->Value(), item.first));
    for (const Variant &id : sajat)
      kell = kell || Variant::SameValue(id, item.first);
    if (kell)
      items.push_back(item);
  }
  lcb_MEEGYS->SetItems(items, false);
  // The unit list may have changed together with the product, so the base quantity is computed
  // again.
  ShowMennyisegAlap();
}

void Tfrm_SZAMLATETELMOD::ShowMennyisegAlap()
{
  if (FDm)
    ed_MEEGYSALAP->setText(FDm->MennyisegAlapSzoveg());
}

// Makes a fingerprint of the offered prices from one ",price:name" piece per row. A changed price,
// name or order of rows gives another value, which is how CheckTermekArak notices a change without
// keeping the old list. While the price table is not open the result is empty.
QString Tfrm_SZAMLATETELMOD::GetTermekArakMD5() const
{
  if (!FDm || !FDm->uds_TERMEKARAK()->Active())
    return QString();
  zef::TzefMemTable &ar = *FDm->uds_TERMEKARAK();
  // The walk moves the table's cursor, so the row is remembered and set again after it. A position
  // of zero or less means there is no row to go back to.
  const int aktualis = ar.RecNo();
  QString szoveg;
  for (ar.First(); !ar.Eof(); ar.Next())
    szoveg += QLatin1Char(',') + ar.FieldByName(QStringLiteral("AR")).AsCurrency().ToString() + QLatin1Char(':') +
              ar.FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
  if (aktualis > 0)
    ar.SetRecNo(aktualis);
  return QString::fromLatin1(QCryptographicHash::hash(szoveg.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Tells the user when the prices on offer have changed since the last check. It works only for
// outgoing invoices (IRANY -1) and only speaks when there are at least two prices, as a single one
// leaves nothing to choose.
void Tfrm_SZAMLATETELMOD::CheckTermekArak()
{
  if (!FDm || IntOf(*FDm->uds_Szamla(), "IRANY") != -1 || !FDm->uds_TERMEKARAK()->Active())
    return;
  const QString md5 = GetTermekArakMD5();
  if (FDm->uds_TERMEKARAK()->RecordCount() >= 2 && md5 != FLastMD5)
    FDm->Dialogs.Alert(QStringLiteral("Figyelem!"), QStringLiteral("Az ármenedzser módosította a választható árak listáját!"));
  // Stored whether or not a message was shown, so the same change is not reported twice.
  FLastMD5 = md5;
}

// Puts the description of the exemption behind a VAT rate on that rate's row as a tooltip. The
// index in AItems is used as the row of the combo box, so the two must hold the same rows in the
// same order.
void Tfrm_SZAMLATETELMOD::SetAfakulcsHints(const TRegisterDBComboBox::TItems &AItems)
{
  if (!FDm)
    return;
  // Over the list's rows: the exemption a rate stands for.
  std::unique_ptr<zef::TzefDataSet> ds = FDm->Controller()->ExecSQLResult(
      QStringLiteral("select A.AFAKULCS_ID, M.AFKM_LEIRAS from AFAKULCSOK A join AFAKULCS_MENTESSEG M on "
                     "M.AFAKULCS_MENTESSEG_ID = A.AFAKULCS_MENTESSEG_ID where M.AFKM_LEIRAS is not null"),
      {}, {}, FDm->tr_SZAMLA());
  // The query returns rates in no particular order, so they are keyed by AFAKULCS_ID and looked up
  // for each row of the list. Rates without an exemption text are not in the result and get no
  // tooltip.
  QHash<int, QString> leiras;
  for (ds->First(); !ds->Eof(); ds->Next())
    leiras.insert(ds->Fields(0).AsInteger(), ds->Fields(1).AsString());
  for (int i = 0; i < int(AItems.size()); ++i) {
    const Variant &id = AItems[size_t(i)].first;
    if (!id.IsNull() && leiras.contains(id.AsInteger()))
      cb_AFAKULCS->setItemData(i, leiras.value(id.AsInteger()), Qt::ToolTipRole);
  }
}

// Sets the field's rule and the editor together, so the user is not asked for a warehouse that
// cannot be entered. Outside edit mode, or with the lines closed, neither changes.
void Tfrm_SZAMLATETELMOD::SetRaktarRequired(bool AValue)
{
  if (!FDm || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit || !FDm->uds_TETELEK()->Active())
    return;
  if (zef::TzefField *f = FDm->uds_TETELEK()->FindField(QStringLiteral("RAKTAR_ID")))
    f->Required = AValue;
  // Correcting and read-only lines keep the list disabled even when the warehouse is required;
  // ApplyRules has locked it there and this call must not open it again.
  lcb_RAKTAR->setEnabled(AValue && !FHelyesbitoTetel && !FReadOnly);
}

// Brings the editors in line with the Szolgaltatas flag. While SelectTermek is writing the product
// the warehouse rule is left alone, because SelectTermek sets it itself once the write is over;
// the classification lists are renewed in both cases.
void Tfrm_SZAMLATETELMOD::SzolgaltatasChanged()
{
  if (!FSelectTermek && FDm)
    SetRaktarRequired(!FDm->Szolgaltatas);
  RefreshBesorolas();
}

void Tfrm_SZAMLATETELMOD::RefreshBesorolas()
{
  if (!FDm)
    return;
  // The codes of the line's kind (SZJ for a service, VTSZ for goods) and TESZOR, valid on the
  // issue date; the line's own code stays in the lists.
  const zef::TzefField *kelte =
      FDm->uds_Szamla()->Active() ? FDm->uds_Szamla()->FindField(QStringLiteral("SZ_KELTE")) : nullptr;
  // An unset code is passed as -1 below, a key meant to match no row, so the condition on the own
  // code then adds nothing.
  const zef::TzefField *most =
      FDm->uds_TETELEK()->Active() ? FDm->uds_TETELEK()->FindField(QStringLiteral("BESOROLASIREND_ID")) : nullptr;
  const QStringList names{QStringLiteral("TIPUS"), QStringLiteral("DATUM"), QStringLiteral("SAJAT")};
  // 1 asks for the service codes and 0 for the goods codes; kind 2 is let through by the query for
  // both.
  const QList<Variant> values{Variant(FDm->Szolgaltatas ? 1 : 0),
                              kelte && !kelte->IsNull() ? kelte->Value() : Variant::Null(),
                              most && !most->IsNull() ? most->Value() : Variant(-1)};
  // The condition on the own code stands outside the kind and date tests, so a code that has
  // expired or belongs to the other kind still shows on its line. Without an issue date the date
  // test lets every code of the kind through, and an empty start or end leaves the validity open
  // on that side.
  const QString where = QStringLiteral(
      "from BESOROLASIRENDEK where ((TIPUS = :TIPUS or TIPUS = 2) and (cast(:DATUM as date) is null or "
      "((KEZDETE is null or KEZDETE <= cast(:DATUM as date)) and (VEGE is null or VEGE >= cast(:DATUM as date))))) "
      "or BESOROLASIREND_ID = :SAJAT ");
  // Both lists come from the same condition and the same values and differ only in label and
  // order. A code found in one is therefore also in the other, and the two views can show the same
  // field.
  cb_BESOROLASIREND_AZON->SetItems(
      Items(*FDm,
            QStringLiteral("select BESOROLASIREND_ID, trim(AZONOSITO) || ' (' || "
                           "cast(decode(TIPUS, 1, 'SZJ', 2, 'TESZOR', 'VTSZ') as varchar(6)) || ')' ") + where + QStringLiteral("order by AZONOSITO, TIPUS"),
            names, values),
      true);
  cb_BESOROLASIREND_MEGNEV->SetItems(
      Items(*FDm, QStringLiteral("select BESOROLASIREND_ID, MEGNEVEZES_HU ") + where +
                      QStringLiteral("order by MEGNEVEZES_HU, AZONOSITO"),
            names, values),
      true);
}

// Opens the classification picker limited to the codes valid on the issue date. Nothing happens on
// a read-only line or when the code is locked, which also covers F2, since that goes through the
// same button.
void Tfrm_SZAMLATETELMOD::SelectBesorolasirend()
{
  if (!FDm || FReadOnly || !cb_BESOROLASIREND_AZON->isEnabled() || !FDm->uds_TETELEK()->Active())
    return;
  const zef::TzefField *kelte =
      FDm->uds_Szamla()->Active() ? FDm->uds_Szamla()->FindField(QStringLiteral("SZ_KELTE")) : nullptr;
  // The day is handed over in a static member, which would also limit later uses of that register;
  // this is why it is set back to empty right after the picker.
  Tdm_BESOROLASIREND::ErvenyessegNapja = kelte && !kelte->IsNull() ? kelte->AsDateTime() : zef::TDateTime();
  zef::TzefField &mezo = FDm->uds_TETELEK()->FieldByName(QStringLiteral("BESOROLASIREND_ID"));
  Guarded(*FDm, [&] { KodValasztas()(this, TKnowSelectorForm::ksfBesorolasirendID, mezo, 0); });
  Tdm_BESOROLASIREND::ErvenyessegNapja = zef::TDateTime(); // also when the picker did not take it
  // The chosen code may not have been in the lists yet; loading them again with it as the line's
  // own code makes sure that both views can show it.
  RefreshBesorolas();
}

// Fills an empty warehouse with the default and tells whether the user should still look at it:
// true when none was found or when there are at least two to choose from. With a single warehouse
// filled in the result is false and the focus can go on. A warehouse already on the line is never
// replaced.
bool Tfrm_SZAMLATETELMOD::SetDefaultRaktar()
{
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  zef::TzefField &raktar = t.FieldByName(QStringLiteral("RAKTAR_ID"));
  if (raktar.IsNull()) {
    const TFirmConfig &firm = TFirmConfig::Instance();
    const int telephely = IntOf(*FDm->uds_Szamla(), "TELEPHELY_ID");
    Variant alap;
    // The configured warehouse counts only at the head office and for an invoice of that same
    // site. In other cases, and when none is configured, the main warehouse of the invoice's site
    // is taken.
    if (firm.CurrentTHKozpont && telephely == firm.CurrentTelephelyID && !firm.CurrentFirmWareHouseID.IsNull() &&
        !firm.CurrentFirmWareHouseID.IsEmpty())
      alap = firm.CurrentFirmWareHouseID;
    else if (dm_DataCommon && telephely > 0)
      alap = dm_DataCommon->GetTelephelyFoRaktarID(telephely);
    if (!alap.IsNull() && !alap.IsEmpty())
      raktar.SetValue(alap);
  }
  return raktar.IsNull() || FRaktarDb >= 2;
}

// Puts a product on the line. AGomb is true for the button, F2 and the automatic start, where the
// picker opens in any case; it is false when the typed number is confirmed with Enter or the
// editor is left. The result is true only when the focus was sent to the warehouse, so the caller
// must not move it elsewhere; false covers both a cancelled choice and a product that needs no
// warehouse choice.
bool Tfrm_SZAMLATETELMOD::SelectTermek(bool AGomb)
{
  if (!FDm || FReadOnly || !be_CIKKSZAM->isEnabled())
    return false;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const QString szoveg = be_CIKKSZAM->text().trimmed();
  if (szoveg.isEmpty() && !AGomb)
    return false;
  zef::TzefField &termek = t.FieldByName(QStringLiteral("TERMEK_ID"));
  // Leaving the editor on the number of the product already on the line looks nothing up.
  if (!AGomb && !termek.IsNull() && szoveg == FTakenCikkszam)
    return false;
  // The product register keeps its last group in a static member. The group last used on this data
  // module is put there before the picker opens and read back after a choice, so the next line
  // starts in the same group.
  if (FDm->LASTTERMEKCSOP_ID != 0)
    Tdm_TERMEK::LastTermekcsoportID = FDm->LASTTERMEKCSOP_ID;
  // -1 marks that no product has been taken on this data module yet; the picker then opens without
  // a preset row.
  const Variant utolso = FDm->LASTTERMEK_ID == -1 ? Variant::Null() : Variant(FDm->LASTTERMEK_ID);
  Variant talalt;
  if (!szoveg.isEmpty() && dm_DataCommon)
    talalt = dm_DataCommon->GetTermekIDFromCikkszam(szoveg, TTermekFajta::tfMind);
  // A number that is found is taken without a picker. The button opens the picker on the found
  // product, and an unknown or empty number opens it on the product taken last.
  TTermekValasztas v;
  if (!talalt.IsNull() && !talalt.IsEmpty() && !AGomb)
    v.TermekID = talalt;
  else
    v = TermekValasztas()(this, talalt.IsNull() || talalt.IsEmpty() ? utolso : talalt);
  if (v.TermekID.IsNull() || v.TermekID.IsEmpty()) {
    // Nothing taken: the line keeps its product and its number.
    if (!termek.IsNull() && t.IsEditing())
      be_CIKKSZAM->setText(FTakenCikkszam);
    return false;
  }
  FDm->LASTTERMEKCSOP_ID = Tdm_TERMEK::LastTermekcsoportID;
  // Decides how much is written. A different product is always loaded. The same product is loaded
  // again only if its data were changed in the picker and the user agrees; otherwise the line
  // keeps its values, including any edited by hand.
  const bool ujra = Variant::SameValue(termek.Value(), v.TermekID);
  // With the fingerprint emptied, CheckTermekArak below sees a difference for a new product, so a
  // product with two or more prices on an outgoing invoice is announced.
  if (!ujra)
    FLastMD5.clear();
  bool feltolt = !ujra;
  if (ujra && v.Modositva)
    feltolt = FDm->Dialogs.Confirm(QStringLiteral("Szerenté a megváltoztatott termékadatokkal feltölteni az adott tételt?"));
  const bool ok = Guarded(*FDm, [&] {
    if (!t.IsEditing())
      t.Edit();
    // The warehouse is not required while the product changes, since the old rule belongs to the
    // old product. The rule is set again after the write, even if it failed.
    SetRaktarRequired(false);
    // The flag falls back to its old value when the block is left, also through an exception;
    // otherwise SzolgaltatasChanged would go on skipping the warehouse rule.
    const QScopedValueRollback<bool> writing(FSelectTermek, true);
    if (feltolt && ujra)
      termek.Clear(); // the product's data are read again
    if (feltolt || !ujra)
      termek.SetValue(v.TermekID);
  });
  SetRaktarRequired(!FDm->Szolgaltatas);
  if (!ok)
    return false;
  FDm->LASTTERMEK_ID = v.TermekID.AsInteger();
  RefreshMeegysegek();
  RefreshBesorolas();
  // The number is read back from the line, so the editor shows the product's own number and not
  // what was typed. It is also the value the next visit to the editor is compared with.
  FTakenCikkszam = t.FieldByName(QStringLiteral("CIKKSZAM")).AsString().trimmed();
  be_CIKKSZAM->setText(FTakenCikkszam);
  if (IntOf(h, "IRANY") == -1)
    CheckTermekArak();
  // Lines of an advance invoice count as a service whatever product they carry, so no warehouse is
  // asked for. This has to come before the rule is set for the last time below.
  if (IsTrue(h, "ELOLEG"))
    FDm->Szolgaltatas = true;
  SetRaktarRequired(!FDm->Szolgaltatas);
  // The order of the conditions matters because SetDefaultRaktar also writes the default: it must
  // run only for goods in edit mode. The focus moves only if there is something to choose and the
  // list is open.
  if (DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit && !FDm->Szolgaltatas && SetDefaultRaktar() &&
      lcb_RAKTAR->isEnabled()) {
    // Without the flag, the article number editor losing the focus here would start the same
    // lookup again.
    const QScopedValueRollback<bool> moving(FCikkszamFocus, true);
    lcb_RAKTAR->setFocus();
    return true;
  }
  return false;
}

Tfrm_SZAMLATETELMOD::~Tfrm_SZAMLATETELMOD() = default;

// Shows, hides and locks the editors by the direction and kind of the invoice and by the line
// itself. It runs from the constructor and again when the margin scheme changes. Later blocks may
// reopen what an earlier one locked, which is why those for the margin scheme and the VAT rate
// test FHelyesbitoTetel.
void Tfrm_SZAMLATETELMOD::ApplyRules()
{
  if (!FDm || !FDm->uds_Szamla()->Active() || FDm->uds_Szamla()->IsEmpty())
    return;
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const zef::TzefDataSet &t = *FDm->uds_TETELEK();
  const bool edit = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit;
  const bool kimeno = IntOf(h, "IRANY") == -1;
  const bool onszamla = IsTrue(h, "ONSZAMLA");
  const zef::TzefField *ellen = t.FindField(QStringLiteral("ELLENTETEL_ID"));
  // A correcting line refers to a line of another invoice through ELLENTETEL_ID. On outgoing and
  // self-billed invoices its product, prices, VAT rate and unit are locked, while the quantity
  // stays open here.
  FHelyesbitoTetel = edit && ellen && !ellen->IsNull() && FDm->SzamlaClass == TSzamlaClass::scSzamla &&
                     (kimeno || onszamla);
  if (FHelyesbitoTetel)
    for (QWidget *w : std::initializer_list<QWidget *>{lcb_RAKTAR, be_CIKKSZAM, ce_SZAMLAOSSZEG, me_KEDVEZMENY, pe_OSSZEG,
                                                       btn_TERMEKARAK, chk_KEDVEZMENY_ADHATO, cb_AFAKULCS, lcb_MEEGYS,
                                                       ed_MEGNEVEZES, cb_KADOZAS})
      w->setEnabled(false);
  // Incoming invoices carry no discounts of ours; their VAT and gross are typed as printed.
  const bool bejovo = !kimeno;
  for (QWidget *w : std::initializer_list<QWidget *>{me_KEDVEZMENY, me_SZAMLAKEDV, chk_KEDVEZMENY_ADHATO})
    w->setVisible(!bejovo);
  ce_NETTO->setEnabled(false);
  // VAT and gross can be typed only on an incoming invoice that is not self-billed; the net amount
  // is never typed.
  ce_AFA->setEnabled(bejovo && !onszamla);
  ce_BRUTTO->setEnabled(bejovo && !onszamla);
  ce_SZAMLAOSSZEG->setVisible(kimeno);
  btn_TERMEKARAK->setVisible(kimeno);
  ed_MEGRENDSZAM->setVisible(kimeno && FDm->SzamlaClass == TSzamlaClass::scSzamla);
  // A line drawing on an advance keeps the advance's product, quantity and unit.
  const zef::TzefField *eloleg = t.FindField(QStringLiteral("ELOLEGSZAMLA_ID"));
  if (IsTrue(h, "ELOLEG") || (eloleg && !eloleg->IsNull()))
    for (QWidget *w : std::initializer_list<QWidget *>{be_CIKKSZAM, me_KEDVEZMENY, chk_KEDVEZMENY_ADHATO, spe_MENNYISEG,
                                                       lcb_MEEGYS, cb_BESOROLASIREND_AZON, cb_BESOROLASIREND_MEGNEV,
                                                       btn_BESOROLASIREND})
      w->setEnabled(false);
  cb_KADOZAS->setEnabled(!FHelyesbitoTetel && IntOf(h, "SZAMLATIPUS_ID") == 1);
  const zef::TzefField *kadozas = t.FindField(QStringLiteral("KULONBOZETI_ADOZAS"));
  // Once a margin scheme is chosen the VAT rate is locked, and clearing the scheme opens it again.
  // Correcting lines are left out, or this would undo the lock set on the list above.
  if (!FHelyesbitoTetel)
    cb_AFAKULCS->setEnabled(!kadozas || kadozas->IsNull());
  // A closed invoice's line: only the ledger account and the cost codes stay open.
  const bool zart = IsTrue(h, "LEZARVA") && (kimeno || onszamla) &&
                    (FDm->SzamlaClass == TSzamlaClass::scSzamla || FDm->SzamlaClass == TSzamlaClass::scEloleg);
  // The line becomes read-only on a closed outgoing or self-billed invoice and on one made from a
  // proforma. A closed invoice marked UTOLAGOSROGZITES is excepted as long as NOI_STATUS is empty,
  // and IsSecreter lifts the whole rule. Testing FReadOnly makes the switch happen once, though
  // this method can run again.
  if (((zart && (!IsTrue(h, "UTOLAGOSROGZITES") || (h.FindField(QStringLiteral("NOI_STATUS")) && !h.FindField(QStringLiteral("NOI_STATUS"))->IsNull()))) ||
       !h.FieldByName(QStringLiteral("PROFORMASZAMLA_ID")).IsNull()) &&
      !FReadOnly && !FDm->IsSecreter) {
    FReadOnly = true;
    zef::TzefuiDialogProperties *p = DialogProperties();
    // The handler has to be in place before ReadOnlyControls, which asks it about the controls.
    // The pickers are listed beside their editors, as an open editor with a locked button would be
    // only half usable.
    p->OnReadOnlyControl = [this](zef::TzefuiDialogProperties *, QWidget *AControl, bool &ADone) {
      if (AControl == be_FKVSZ || AControl == cb_MUNKASZAM || AControl == cb_KOLTSEGHELY ||
          AControl == cb_KOLTSEGVISELO || AControl == btn_FKVSZ || AControl == btn_MUNKASZAM ||
          AControl == btn_KOLTSEGHELY || AControl == btn_KOLTSEGVISELO)
        ADone = false;
    };
    p->ReadOnlyControls(ts_DEFAULT);
  }
}

// Shows the invoice's own discount next to the line's, for example "10%" for 10, or nothing when
// the line may not be discounted. The format drops decimals that are zero.
void Tfrm_SZAMLATETELMOD::BindSzamlaKedvezmeny()
{
  if (!FDm || !FDm->uds_Szamla()->Active() || FDm->uds_Szamla()->IsEmpty())
    return;
  me_SZAMLAKEDV->setText(chk_KEDVEZMENY_ADHATO->isChecked() ? zef::FormatFloat(QStringLiteral("0.##"), FDm->KedvezmenyFull().ToLongDouble()) + QLatin1Char('%')
                                                            : QString());
}

// Tests the sum of the two percentages and, when it is over 100, gives the largest line discount
// that still fits. With 30 from the invoice and 80 on the line the sum is 110, so OJavitott
// becomes 70. Exactly 100 is allowed, and a surcharge, being negative, lowers the sum. OJavitott
// is not touched when the result is false.
bool Tfrm_SZAMLATETELMOD::KedvezmenyTulLepi(Currency APlusz, Currency AValue, Currency &OJavitott)
{
  if (APlusz + AValue <= Currency(100))
    return false;
  OJavitott = Currency(100) - APlusz;
  return true;
}

// Corrects a line discount that is too large and returns false once, so the user sees the new
// value before saving. The corrected value brings the sum to 100, so the next check passes. A line
// that is not being edited has nothing to check.
bool Tfrm_SZAMLATETELMOD::ValidateKedvezmeny()
{
  if (!FDm || !FDm->uds_TETELEK()->IsEditing())
    return true;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  // The invoice's discount counts only if the line allows it; otherwise the line's own discount
  // may go up to 100 by itself.
  const Currency plusz = chk_KEDVEZMENY_ADHATO->isChecked() ? FDm->KedvezmenyFull() : Currency();
  Currency javitott;
  if (!KedvezmenyTulLepi(plusz, fieldCur(t, "KEDVEZMENY"), javitott))
    return true;
  FDm->Dialogs.Message(kOsszKedvezmeny);
  t.FieldByName(QStringLiteral("KEDVEZMENY")).SetAsCurrency(javitott);
  return false;
}

// Takes the typed price as gross and stores the net price, worked out with the line's VAT rate.
// The text is used and not the field, because the editor writes its field only when it is left.
void Tfrm_SZAMLATETELMOD::NettoFromBruttoAr()
{
  if (!FDm)
    return;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  // The editor shows the amount grouped while it is not being typed in.
  QString typed = ce_SZAMLAOSSZEG->text().trimmed();
  // Both the plain and the non-breaking space may separate the thousands: "1 270,50" becomes
  // "1270,50" and is read as 1270.50. A text that is not a number leaves the line as it was.
  typed.remove(u' ').remove(QChar(0x00A0));
  const std::optional<Currency> brutto = Currency::Parse(typed, u',');
  if (!brutto)
    return;
  const Variant netto = NettoFromBrutto(Variant(*brutto), t.FieldByName(QStringLiteral("AFAKULCS_ID")).Value());
  if (!t.IsEditing())
    t.Edit();
  t.FieldByName(QStringLiteral("FOGYAR")).SetValue(netto);
}

// ARow counts from zero, as the price menu counts its rows. A position beyond the last row, or an
// empty table, changes nothing.
void Tfrm_SZAMLATETELMOD::SelectTermekAr(int ARow)
{
  if (!FDm)
    return;
  zef::TzefMemTable &ar = *FDm->uds_TERMEKARAK();
  int i = 0;
  for (ar.First(); !ar.Eof() && i < ARow; ar.Next())
    ++i;
  if (ar.Eof())
    return;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  if (!t.IsEditing())
    t.Edit();
  t.FieldByName(QStringLiteral("SZLA_AR")).SetAsCurrency(ar.FieldByName(QStringLiteral("AR")).AsCurrency());
  // The price is selected, so the user can type over it straight away.
  pe_OSSZEG->setFocus();
  pe_OSSZEG->selectAll();
}

// Adds the keys of the editors. A result of true means the key is used up here; everything else
// goes on to the base dialog, including the focus event that starts a lookup.
bool Tfrm_SZAMLATETELMOD::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (F2Gomb(AObject, AEvent,
             {{be_CIKKSZAM, btn_CIKKSZAM},
              {be_FKVSZ, btn_FKVSZ},
              {cb_MUNKASZAM, btn_MUNKASZAM},
              {cb_KOLTSEGHELY, btn_KOLTSEGHELY},
              {cb_KOLTSEGVISELO, btn_KOLTSEGVISELO},
              {cb_BESOROLASIREND_AZON, btn_BESOROLASIREND}}))
    return true;
  if ((AObject == cb_BESOROLASIREND_AZON || AObject == cb_BESOROLASIREND_MEGNEV) && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete &&
      static_cast<QKeyEvent *>(AEvent)->modifiers() == Qt::NoModifier) {
    // The key is used up even when the code is locked, so the combo box never handles it by
    // itself. The field is cleared directly, and both views follow because they are bound to it.
    auto *view = static_cast<QWidget *>(AObject);
    if (FDm && !FReadOnly && view->isEnabled() && FDm->uds_TETELEK()->Active())
      Guarded(*FDm, [this] {
        zef::TzefDataSet &t = *FDm->uds_TETELEK();
        if (!t.IsEditing())
          t.Edit();
        t.FieldByName(QStringLiteral("BESOROLASIREND_ID")).Clear();
      });
    return true;
  }
  if (AObject == be_CIKKSZAM) {
    if (AEvent->type() == QEvent::KeyPress) {
      auto *k = static_cast<QKeyEvent *>(AEvent);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // The lookup, then on to the name unless it sent the user to the warehouse.
        bool raktarra = false;
        {
          // The picker or a message opened by the lookup takes the focus away from the editor. The
          // flag keeps that loss from starting a second lookup inside the first.
          const QScopedValueRollback<bool> moving(FCikkszamFocus, true);
          raktarra = SelectTermek(false);
        }
        if (!raktarra) {
          const QScopedValueRollback<bool> moving(FCikkszamFocus, true);
          ed_MEGNEVEZES->setFocus();
        }
        // Enter must not travel on to the dialog, where it would press the default button.
        return true;
      }
    } else if (AEvent->type() == QEvent::FocusOut && !FCikkszamFocus) {
      // The result is of no use here, since the focus is already moving on; the event itself still
      // goes to the base class.
      SelectTermek(false);
    }
  }
  if (AObject == ce_SZAMLAOSSZEG && AEvent->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(AEvent);
    if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_N) {
      NettoFromBruttoAr();
      return true;
    }
    // Ctrl+B is taken here and has no effect in this editor.
    if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_B)
      return true;
  }
  return Tfrm_EBASEDBPAGECONTROLDIALOG::eventFilter(AObject, AEvent);
}

// Decides whether the dialog may close and ends the edit of the line. A refused discount or a
// failed post keeps it open with the line still being edited, so nothing typed is lost.
bool Tfrm_SZAMLATETELMOD::CloseQuery()
{
  // The dialog asks its own questions and ends the invoice transaction itself.
  if (!zef::Tzefui_frm_BASEDIALOG::CloseQuery())
    return false;
  if (!FDm)
    return true;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  if (result() == 1) {
    // A price or amount editor writes its field when left: one still being typed in (F10)
    // is left first, so the line is saved with what it shows.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f) && qobject_cast<zef::TzefDBCurrencyEdit *>(f))
      f->clearFocus();
    if (!ValidateKedvezmeny())
      return false;
    // A line that is no longer being edited has nothing to save, and the dialog just closes.
    return !t.IsEditing() || Guarded(*FDm, [this] { FDm->TetelPost(); });
  }
  // Cancelling restores an edited line and removes an appended one that was not posted.
  if (t.IsEditing())
    t.Cancel();
  return true;
}

// Builds the dialog for the current line or a new one without showing it. The dataset is switched
// to edit or insert first, as the constructor reads the line and sets its rules from it. Without
// AInsert, an empty dataset is left alone, and a line already being edited goes on with its
// values.
std::unique_ptr<Tfrm_SZAMLATETELMOD> Tfrm_SZAMLATETELMOD::Create(QWidget *AParent, Tdm_SZAMLA &ADm, bool AInsert)
{
  zef::TzefDataSet &t = *ADm.uds_TETELEK();
  if (AInsert)
    t.Append();
  else if (!t.IsEmpty() && !t.IsEditing())
    t.Edit();
  // The data module is handed over in a global, since CreateDialog is not given it as an argument;
  // it has to be set right before the creation.
  zef::ZefuiNextDataModule = &ADm;
  try {
    return CreateDialog<Tfrm_SZAMLATETELMOD>(AParent, zef::TzefuiDialogMode::dmEdit);
  } catch (...) {
    // No dialog exists that could end the edit, so it is dropped here before the error goes on; a
    // half-made new line would otherwise stay in the list.
    if (t.IsEditing())
      t.Cancel();
    throw;
  }
}

// Qt sends this event each time the dialog is shown, for instance after being hidden, and the flag
// lets the first-time setup run once.
void Tfrm_SZAMLATETELMOD::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEDBPAGECONTROLDIALOG::showEvent(AEvent);
  if (FAfterShowDone)
    return;
  FAfterShowDone = true;
  // Once the dialog is on the screen (and what it has queued has run).
  QTimer::singleShot(0, this, [this] { SetupAfterShow(); });
}

// Tells whether the product picker should open by itself: the setting is on, the line is a new one
// in insert state, and it has no product yet. Advance invoices and lines drawing on an advance are
// left out, as their product is not chosen here.
bool Tfrm_SZAMLATETELMOD::AutoTermekValasztas() const
{
  if (!FDm || FReadOnly || !FDm->uds_TETELEK()->Active() || !be_CIKKSZAM->isEnabled())
    return false;
  const zef::TzefDataSet &t = *FDm->uds_TETELEK();
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const zef::TzefField *eloleg = h.FindField(QStringLiteral("ELOLEG"));
  return TAppconfig::Instance().AutoSelectProduct && DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit &&
         t.State() == zef::TDataSetState::dsInsert && t.FieldByName(QStringLiteral("TERMEK_ID")).IsNull() &&
         !(eloleg && !eloleg->IsNull() && eloleg->AsInteger() == 1) &&
         t.FieldByName(QStringLiteral("ELOLEGSZAMLA_ID")).IsNull();
}

// Runs from the event loop after the first show, so the picker opens over a dialog that is already
// visible.
void Tfrm_SZAMLATETELMOD::SetupAfterShow()
{
  // A new line without a product starts with the product picker, as F2 would open it.
  if (AutoTermekValasztas())
    Guarded(*FDm, [this] { SelectTermek(true); });
}

// Runs the dialog modally and destroys it on return. Result 1 is the value CloseQuery takes as a
// request to save, so true means the line was accepted.
bool Tfrm_SZAMLATETELMOD::Execute(QWidget *AParent, Tdm_SZAMLA &ADm, bool AInsert)
{
  std::unique_ptr<Tfrm_SZAMLATETELMOD> d = Create(AParent, ADm, AInsert);
  return d->exec() == 1;
}
