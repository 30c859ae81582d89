/*
 * Builds and drives the dialog that edits one asset held in a data module. The constructor creates
 * the widgets and their wiring, then Init attaches the module, fills the lists and paints the
 * record; until FDM is set the editors have nothing to write to. Editors put their values straight
 * into FDM->Eszkoz or its row lists, the module or TBefeszkEszkozModRules works out what follows,
 * and the Show methods repaint from the module. The shared FUpdating flag tells handlers that a
 * change comes from such a repaint and not from the user. PostData makes the final checks and
 * hands the asset to FDM->PostEszkoz, and the OK button closes the dialog when that succeeds.
 */
#include "frm_befeszkeszkozmod.h"

#include "befeszkwidgets.h"
#include "frm_beruhazasmod.h"
#include "frm_tartozekmod.h"

#include "registers/chart/common_szamlatukor.h"
#include "registers/firms/dm_gyujtokod.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {
// QDateEdit cannot hold "no date", so this day stands for it. dateOf turns it back into an invalid
// QDate, which means that 1 January 1900 itself cannot be entered as a real date.
const QDate kEmptyDate(1900, 1, 1);

// With AAllowEmpty the minimum becomes kEmptyDate. Qt shows the special value text whenever the
// date equals the minimum, so the placeholder day appears as a blank field. setDate later
// recognises such editors by that same minimum, so it must not be changed afterwards.
QDateEdit *dateEdit(QWidget *AParent, const char *AName, bool AAllowEmpty)
{
  auto *d = new QDateEdit(AParent);
  d->setObjectName(QString::fromLatin1(AName));
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  d->setCalendarPopup(true);
  if (AAllowEmpty) {
    d->setMinimumDate(kEmptyDate);
    // A single space is used because Qt takes an empty special value text as "none set" and would
    // then display 1900.01.01.
    d->setSpecialValueText(QStringLiteral(" "));
  }
  return d;
}

QDate dateOf(const QDateEdit *AEdit)
{
  return AEdit->date() == kEmptyDate ? QDate() : AEdit->date();
}

// An invalid date becomes the blank placeholder if the editor was made with AAllowEmpty, and today
// otherwise. For example, a plan with no end date sets de_Vege to 1900.01.01, which is displayed
// as blank and read back by dateOf as invalid.
void setDate(QDateEdit *AEdit, const QDate &ADate)
{
  AEdit->setDate(ADate.isValid() ? ADate : (AEdit->minimumDate() == kEmptyDate ? kEmptyDate : QDate::currentDate()));
}

// The editor itself accepts free text. A caller that needs a number either adds a validator or
// parses the text when editing is finished and reports a bad format.
QLineEdit *numberEdit(QWidget *AParent, const char *AName)
{
  auto *e = new QLineEdit(AParent);
  e->setObjectName(QString::fromLatin1(AName));
  e->setAlignment(Qt::AlignRight);
  return e;
}

QLabel *valueLabel(QWidget *AParent, const char *AName)
{
  auto *l = new QLabel(AParent);
  l->setObjectName(QString::fromLatin1(AName));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFrameShape(QFrame::StyledPanel);
  l->setMinimumWidth(110);
  return l;
}

// The "Új", "Módosít", "Töröl" buttons above a value table, named btn_<AName>Uj and so on,
// as a row added to ALayout.
void valueButtons(QWidget *AParent, QBoxLayout *ALayout, const QString &AName, QPushButton *&AUj,
                  QPushButton *&AModosit, QPushButton *&ATorol)
{
  auto *bb = new QHBoxLayout;
  AUj = new QPushButton(QStringLiteral("Új"), AParent);
  AUj->setObjectName(QStringLiteral("btn_") + AName + QStringLiteral("Uj"));
  AModosit = new QPushButton(QStringLiteral("Módosít"), AParent);
  AModosit->setObjectName(QStringLiteral("btn_") + AName + QStringLiteral("Modosit"));
  ATorol = new QPushButton(QStringLiteral("Töröl"), AParent);
  ATorol->setObjectName(QStringLiteral("btn_") + AName + QStringLiteral("Torol"));
  for (QPushButton *b : {AUj, AModosit, ATorol})
    bb->addWidget(b);
  bb->addStretch();
  ALayout->addLayout(bb);
}

// Whole-row, single selection lets the callers treat currentRow as the one chosen record. The
// table starts without rows, and the Show methods rebuild its content from scratch each time.
QTableWidget *table(QWidget *AParent, const char *AName, const QStringList &AHeaders)
{
  auto *t = new QTableWidget(0, int(AHeaders.size()), AParent);
  t->setObjectName(QString::fromLatin1(AName));
  t->setHorizontalHeaderLabels(AHeaders);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

// Qt makes new items editable, so the flag is removed unless the caller asks for it. This is what
// keeps the investment and accessory tables read-only, as their edit triggers are left at the Qt
// default.
QTableWidgetItem *cell(const QString &AText, bool ARight = false, bool AEditable = false)
{
  auto *i = new QTableWidgetItem(AText);
  if (ARight)
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!AEditable)
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
  return i;
}

// An invalid date gives an empty string, so a missing activation date leaves its label blank. A
// valid one is written like 2024.03.05. with the closing dot.
QString d2s(const QDate &ADate) { return ADate.isValid() ? ADate.toString(QStringLiteral("yyyy.MM.dd.")) : QString(); }
} // namespace

// The message and question hooks are set first, then the pages are built, and the picker buttons
// come last because they attach to combos which the Build methods create. No data is read here;
// that waits for Init.
Tfrm_BefeszkEszkozMod::Tfrm_BefeszkEszkozMod(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkEszkozMod"));
  setWindowTitle(QStringLiteral("Befektetett eszközök"));
  // Errors, questions and child dialogs go through these assignable members, so the methods below
  // do not depend on how a message is shown or a dialog is run.
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  Ask = [](const QString &AText) { return zef::AskYesNo(AText); };
  RunDialog = [](QDialog *ADialog) { return ADialog->exec(); };
  // Returns the chosen date, or nullopt when the user cancels. The editor starts at AMin, or at
  // today when there is no minimum.
  AskAktivalasDate = [this](const QDate &AMin) -> std::optional<QDate> {
    // "Aktiválás": one date, not before the minimum; a wrong date keeps the dialog open.
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Aktiválás"));
    auto *form = new QFormLayout(&d);
    QDateEdit *de = dateEdit(&d, "AKTIVALVA", false);
    de->setDate(AMin.isValid() ? AMin : QDate::currentDate());
    form->addRow(QStringLiteral("Dátum"), de);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégsem"));
    form->addRow(box);
    connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // The minimum is asked from the module again at each OK. An invalid minDate means there is no
    // lower limit, and a date equal to the minimum is accepted. Capturing by reference works
    // because exec below blocks until the dialog is closed, so the locals outlive the handler.
    connect(box, &QDialogButtonBox::accepted, &d, [&] {
      QDate minDate;
      FDM->CheckAktivalasDate(minDate, false);
      if (minDate.isValid() && de->date() < minDate)
        zef::ShowMessageOK(TBefeszkEszkozModRules::AktivalasDateWarning(minDate), zef::TzefDialogKind::dkWarning);
      else
        d.accept();
    });
    if (d.exec() != QDialog::Accepted)
      return std::nullopt;
    return de->date();
  };

  auto *root = new QVBoxLayout(this);
  auto *header = new QGridLayout;
  BuildHeader(this, header);
  root->addLayout(header);
  pc_Main = new QTabWidget(this);
  pc_Main->setObjectName(QStringLiteral("pc_Main"));
  pc_Main->addTab(BuildBeszerzes(), QStringLiteral("&Beszerzés és beruházás"));
  pc_Main->addTab(BuildKiegeszito(), QStringLiteral("&Kiegészítő adatok"));
  pc_Main->addTab(BuildFksz(), QStringLiteral("&Főkönyvi számok és Gyűjtőkódok"));
  pc_Main->addTab(BuildTartozek(), QStringLiteral("Tarto&zékok"));
  pc_Main->addTab(BuildEcs(), QStringLiteral("Terv szerinti értékcsökkenési &definíciók"));
  root->addWidget(pc_Main, 1);
  btn_OK = new QPushButton(QStringLiteral("Rögzít"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_CANCEL);
  root->addLayout(buttons);
  // The dialog is accepted just when PostData reports success. After a failed check it stays open
  // with everything the user entered.
  connect(btn_OK, &QPushButton::clicked, this, [this] {
    if (PostData())
      accept();
  });
  connect(btn_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
  // Must follow the Build calls: the buttons are placed beside combos that do not exist before
  // them.
  AddPickerButtons();
  resize(900, 680);
}

// The record pickers beside the combos: the register's list in selection mode, the
// partner list, the collection-code picker of the combo's kind.
void Tfrm_BefeszkEszkozMod::AddPickerButtons()
{
  // The selection arrives in a separate variable and is copied to AValue when the selector reports
  // success, so false tells the caller that there is nothing to apply.
  PickRecord = [](TKnowSelectorForm AForm, Variant &AValue) {
    Variant picked;
    bool modified = false;
    if (!TCommon_Selector::SelectForm<Variant>(AForm, false, picked, modified, AValue))
      return false;
    AValue = picked;
    return true;
  };
  PickGyujtokod = [](int ATipus, Variant &AValue) { return Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(AValue, ATipus); };
  // The chart selector works on a line edit, so a temporary one carries the current account number
  // in and the chosen one out. It is never shown. The business year restricts which chart is
  // offered.
  PickFokonyviszam = [](int AUzletiEvID, QString &AValue) {
    QLineEdit edit(AValue);
    if (!TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, &edit, AUzletiEvID))
      return false;
    AValue = edit.text().trimmed();
    return true;
  };
  // The development reserve combo is built for one of the two laws, so one of its two entries has
  // no combo and the loop below skips it.
  const struct { QComboBox *Combo; const char *Hint; TKnowSelectorForm Form; } pickers[] = {
      {lcb_Bekerules, "Bekerülés", TKnowSelectorForm::ksfBekerulesiJogcimek},
      {lcb_Besorolasirend, "Besorolási rend", TKnowSelectorForm::ksfBesorolasirendID},
      {lcb_Hely, "Tárolási hely", TKnowSelectorForm::ksfBefeszkHelyseg},
      {Ecs[0].lcb_FejlTart, "Fejlesztési tartalék", TKnowSelectorForm::ksfFejlesztesiTartalek},
      {Ecs[1].lcb_FejlTart, "Fejlesztési tartalék", TKnowSelectorForm::ksfFejlesztesiTartalek},
      {lcb_Szallito, "Partner", TKnowSelectorForm::ksfPartnerek},
      {lcb_Kivitelezo, "Partner", TKnowSelectorForm::ksfPartnerek}};
  // Combo and form are copied into the handler by value because the pickers array is local and is
  // gone by the time a button is clicked. PickRecord is looked up at the click, so a hook that is
  // replaced later takes effect.
  for (const auto &k : pickers)
    if (k.Combo)
      BefeszkAddComboButton(k.Combo, QString::fromUtf8(k.Hint), [this, combo = k.Combo, form = k.Form] {
        PickInto(combo, [this, form](Variant &AValue) { return PickRecord && PickRecord(form, AValue); });
      });
  // The position in this array plus one is the collection code kind: work number 1, cost centre 2,
  // cost bearer 3. Init fills the same three combos with the same numbering, so both arrays must
  // keep this order.
  QComboBox *gy[3] = {lcb_Munkaszam, lcb_Koltseghely, lcb_Koltsegviselo};
  for (int t = 0; t < 3; ++t)
    BefeszkAddComboButton(gy[t], Tdm_GYUJTOKOD::TipusName(t + 1), [this, combo = gy[t], t] {
      PickInto(combo, [this, t](Variant &AValue) { return PickGyujtokod && PickGyujtokod(t + 1, AValue); });
    });
}

// A picked key that differs from the combo's: the list is read again (the picker may have
// made the record) and the key set, which writes it into the asset.
void Tfrm_BefeszkEszkozMod::PickInto(QComboBox *ACombo, const std::function<bool(Variant &)> &APick)
{
  // Nothing can be picked before Init has attached a module, or in view mode.
  if (!FDM || FView)
    return;
  // A key of 0 means that nothing is selected, and the picker receives it as a null value.
  const int current = BefeszkComboValue(ACombo);
  Variant value = current ? Variant(current) : Variant::Null();
  try {
    if (!APick(value) || value.IsNull() || value.IsEmpty() || value.AsInteger() == current)
      return;
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
    return;
  }
  // Refilling moves the combo's index, which would write passing keys into the asset, so FUpdating
  // is raised. The old key is restored before the flag goes back, which makes the final selection
  // a real index change. With current key 5 and picked key 9, the list is reloaded, 5 is set
  // silently, and setting 9 then fires the handler that stores it.
  if (const auto fill = FFill.find(ACombo); fill != FFill.end()) {
    const bool updating = FUpdating;
    FUpdating = true;
    fill->second();
    BefeszkSetComboValue(ACombo, current);
    FUpdating = updating;
  }
  BefeszkSetComboValue(ACombo, value.AsInteger());
}

void Tfrm_BefeszkEszkozMod::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_BefeszkEszkozMod>(QString(), -7000, QString(), true);
}

// Common entry for handlers that may raise. It does nothing during a repaint or without a module,
// treats EAbort as a silent stop and shows the text of other zef exceptions. It does not raise
// FUpdating itself, so AProc may trigger further handlers, as SelectFksz does on purpose.
void Tfrm_BefeszkEszkozMod::Guard(const std::function<void()> &AProc)
{
  if (FUpdating || !FDM)
    return;
  try {
    AProc();
  } catch (const zef::EAbort &) {
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}

// ---------------------------------------------------------------------------------------
// Layout.

void Tfrm_BefeszkEszkozMod::BuildHeader(QWidget *AParent, QGridLayout *AGrid)
{
  edt_Megnevezes = new QLineEdit(AParent);
  edt_Megnevezes->setObjectName(QStringLiteral("edt_Megnevezes"));
  edt_Megnevezes->setMaxLength(80);
  edt_MegnevezesIdegen = new QLineEdit(AParent);
  edt_MegnevezesIdegen->setObjectName(QStringLiteral("edt_MegnevezesIdegen"));
  edt_MegnevezesIdegen->setMaxLength(80);
  edt_Mennyiseg = numberEdit(AParent, "edt_Mennyiseg");
  lcb_Meegyseg = new QComboBox(AParent);
  lcb_Meegyseg->setObjectName(QStringLiteral("lcb_Meegyseg"));
  lcb_Tipus = new QComboBox(AParent);
  lcb_Tipus->setObjectName(QStringLiteral("lcb_Tipus"));
  lcb_Csoport = new QComboBox(AParent);
  lcb_Csoport->setObjectName(QStringLiteral("lcb_Csoport"));
  rb_Egyedi = new QRadioButton(QStringLiteral("Egyedi"), AParent);
  rb_Egyedi->setObjectName(QStringLiteral("rb_Egyedi"));
  rb_Csoportos = new QRadioButton(QStringLiteral("Csoportos"), AParent);
  rb_Csoportos->setObjectName(QStringLiteral("rb_Csoportos"));
  edt_LeltariPrefix = new QLineEdit(AParent);
  edt_LeltariPrefix->setObjectName(QStringLiteral("edt_LeltariPrefix"));
  edt_LeltariPrefix->setMaxLength(30);
  edt_LeltariPrefix->setMaximumWidth(90);
  // The second half of the inventory number is a label because the user cannot change it here;
  // ShowEszkoz fills it from the record.
  lb_LeltariPostfix = new QLabel(AParent);
  lb_LeltariPostfix->setObjectName(QStringLiteral("lb_LeltariPostfix"));
  cbx_Athozott = new QCheckBox(QStringLiteral("Áthozott eszköz"), AParent);
  cbx_Athozott->setObjectName(QStringLiteral("cbx_Athozott"));
  lb_Aktivalas = new QLabel(QStringLiteral("&Aktiválás:"), AParent);
  lb_Aktivalas->setObjectName(QStringLiteral("lb_Aktivalas"));
  btn_Aktivalas = new QPushButton(QStringLiteral("Aktiválás"), AParent);
  btn_Aktivalas->setObjectName(QStringLiteral("btn_Aktivalas"));
  lb_Aktivalas->setBuddy(btn_Aktivalas);
  lb_AktivalvaDatum = new QLabel(AParent);
  lb_AktivalvaDatum->setObjectName(QStringLiteral("lb_AktivalvaDatum"));

  AGrid->addWidget(new QLabel(QStringLiteral("Megnevezés: "), AParent), 0, 0);
  AGrid->addWidget(edt_Megnevezes, 0, 1, 1, 3);
  AGrid->addWidget(new QLabel(QStringLiteral("Idegen név:"), AParent), 1, 0);
  AGrid->addWidget(edt_MegnevezesIdegen, 1, 1, 1, 3);
  AGrid->addWidget(new QLabel(QStringLiteral("Mennyiség:"), AParent), 2, 0);
  auto *menny = new QHBoxLayout;
  menny->addWidget(edt_Mennyiseg);
  menny->addWidget(new QLabel(QStringLiteral("Egység:"), AParent));
  menny->addWidget(lcb_Meegyseg);
  AGrid->addLayout(menny, 2, 1);
  AGrid->addWidget(new QLabel(QStringLiteral("Típus:"), AParent), 2, 2);
  AGrid->addWidget(lcb_Tipus, 2, 3);
  AGrid->addWidget(new QLabel(QStringLiteral("Csoport:"), AParent), 3, 0);
  AGrid->addWidget(lcb_Csoport, 3, 1);
  auto *cs = new QHBoxLayout;
  cs->addWidget(rb_Egyedi);
  cs->addWidget(rb_Csoportos);
  cs->addStretch();
  AGrid->addLayout(cs, 3, 2, 1, 2);
  AGrid->addWidget(new QLabel(QStringLiteral("Leltári szám:"), AParent), 4, 0);
  auto *lsz = new QHBoxLayout;
  lsz->addWidget(edt_LeltariPrefix);
  lsz->addWidget(new QLabel(QStringLiteral("-"), AParent));
  lsz->addWidget(lb_LeltariPostfix);
  lsz->addStretch();
  lsz->addWidget(cbx_Athozott);
  AGrid->addLayout(lsz, 4, 1);
  auto *akt = new QHBoxLayout;
  akt->addWidget(lb_Aktivalas);
  akt->addWidget(btn_Aktivalas);
  akt->addWidget(lb_AktivalvaDatum);
  akt->addStretch();
  AGrid->addLayout(akt, 4, 2, 1, 2);
  AGrid->setColumnStretch(1, 1);
  AGrid->setColumnStretch(3, 1);

  // Plain text fields are copied at each keystroke. Nothing here can raise, so the two conditions
  // of Guard are tested directly. The name is stored untrimmed while it is being typed and
  // PostData trims it.
  connect(edt_Megnevezes, &QLineEdit::textChanged, this, [this](const QString &A) { if (FDM && !FUpdating) FDM->Eszkoz.Megnevezes = A; });
  connect(edt_MegnevezesIdegen, &QLineEdit::textChanged, this,
          [this](const QString &A) { if (FDM && !FUpdating) FDM->Eszkoz.MegnevezesIdegen = A; });
  connect(edt_LeltariPrefix, &QLineEdit::textChanged, this,
          [this](const QString &A) { if (FDM && !FUpdating) FDM->Eszkoz.LeltariPrefix = A.trimmed(); });
  // The quantity is parsed when the editor is left, since a half-typed number need not be valid.
  // On a bad format the raise comes before the assignment, so the record keeps its old quantity.
  // On success the text is rewritten in its normal form and the values that depend on quantity are
  // recalculated.
  connect(edt_Mennyiseg, &QLineEdit::editingFinished, this, [this] {
    Guard([this] {
      const auto v = BefeszkParseMoney(edt_Mennyiseg->text());
      if (!v)
        ZEF_RAISE(EORVENAException, QStringLiteral("A mennyiség formátuma hibás."));
      FDM->Eszkoz.Ertek.Mennyiseg = *v;
      edt_Mennyiseg->setText(BefeszkQuantityText(*v));
      FDM->RecalcEszkozErtek();
      ShowErtekek();
    });
  });
  connect(lcb_Meegyseg, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.MeegysegID = BefeszkComboValue(lcb_Meegyseg); }); });
  connect(lcb_Tipus, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.Tipus = BefeszkComboValue(lcb_Tipus); }); });
  // The module is told about the new group after the key is stored, and the account table is
  // repainted because the account rows may have been changed by it.
  connect(lcb_Csoport, &QComboBox::currentIndexChanged, this, [this] {
    Guard([this] {
      FDM->Eszkoz.CsoportID = BefeszkComboValue(lcb_Csoport);
      FDM->CsoportChanged(FDM->Eszkoz.CsoportID);
      ShowFksz();
    });
  });
  // Wiring one of the two radio buttons is enough. They exclude each other, so choosing "Egyedi"
  // arrives here as rb_Csoportos being switched off. The mode affects both the calculated values
  // and which fields may be edited, hence the two refreshes.
  connect(rb_Csoportos, &QRadioButton::toggled, this, [this](bool AOn) {
    Guard([this, AOn] {
      FDM->Eszkoz.Ertek.Csoportos = AOn;
      FDM->RecalcEszkozErtek();
      ShowErtekek();
      UpdateReadOnlyState();
    });
  });
  // The flag decides whether the brought-forward date and amount appear on the depreciation pages,
  // so their state is worked out again.
  connect(cbx_Athozott, &QCheckBox::toggled, this, [this](bool AOn) {
    Guard([this, AOn] {
      FDM->Eszkoz.Athozott = AOn;
      UpdateEcsControls();
    });
  });
  connect(btn_Aktivalas, &QPushButton::clicked, this, [this] { btn_AktivalasClick(); });
}

// The page is created without a parent; adding it to the tab widget makes the tab widget its
// owner. The other Build methods that return a page work the same way.
QWidget *Tfrm_BefeszkEszkozMod::BuildBeszerzes()
{
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  auto *gb = new QGroupBox(QStringLiteral("Beszerzés"), page);
  auto *g = new QGridLayout(gb);
  de_BeszerzesDatuma = dateEdit(gb, "de_BeszerzesDatuma", false);
  lcb_BeszerzesPenznem = new QComboBox(gb);
  lcb_BeszerzesPenznem->setObjectName(QStringLiteral("lcb_BeszerzesPenznem"));
  lcb_BasePenznem = new QComboBox(gb);
  lcb_BasePenznem->setObjectName(QStringLiteral("lcb_BasePenznem"));
  edt_BeszerzesErtek = numberEdit(gb, "edt_BeszerzesErtek");
  // The number of decimals is passed as a function, so the editor follows FBeszTizedes when
  // another acquisition currency is chosen instead of keeping the value from build time.
  BefeszkAmountEditor(edt_BeszerzesErtek, [this] { return FBeszTizedes; });
  edt_Arfolyam = numberEdit(gb, "edt_Arfolyam");
  lb_Deviza = new QLabel(QStringLiteral("(HUF/HUF)"), gb);
  lb_Deviza->setObjectName(QStringLiteral("lb_Deviza"));
  lcb_Bekerules = new QComboBox(gb);
  lcb_Bekerules->setObjectName(QStringLiteral("lcb_Bekerules"));
  cb_Bizonylatszam = new QComboBox(gb);
  cb_Bizonylatszam->setObjectName(QStringLiteral("cb_Bizonylatszam"));
  // A document number may be chosen from the list or typed freely. What counts is the text, so the
  // handler listens to the edit text and no key is stored.
  cb_Bizonylatszam->setEditable(true);
  cb_Bizonylatszam->lineEdit()->setMaxLength(30);
  lcb_Szallito = new QComboBox(gb);
  lcb_Szallito->setObjectName(QStringLiteral("lcb_Szallito"));
  lcb_Kivitelezo = new QComboBox(gb);
  lcb_Kivitelezo->setObjectName(QStringLiteral("lcb_Kivitelezo"));
  lb_KonyvErtek = valueLabel(gb, "lb_KonyvErtek");
  lb_BeruhazasErtek = valueLabel(gb, "lb_BeruhazasErtek");
  lb_BekerulesErtek = valueLabel(gb, "lb_BekerulesErtek");
  lb_Egysegar = valueLabel(gb, "lb_Egysegar");
  // Places a caption in column c and its editor in c + 1, so c runs 0, 2, 4. For example, row(1,
  // 2, ...) puts the label at (1, 2) and the combo at (1, 3).
  auto row = [&](int r, int c, const char *ACaption, QWidget *AEditor) {
    g->addWidget(new QLabel(QString::fromUtf8(ACaption), gb), r, c);
    g->addWidget(AEditor, r, c + 1);
  };
  row(0, 0, "Beszerzés dátuma:", de_BeszerzesDatuma);
  row(1, 0, "Beszerzési deviza:", lcb_BeszerzesPenznem);
  row(2, 0, "Könyvelési deviza:", lcb_BasePenznem);
  row(3, 0, "Érték:", edt_BeszerzesErtek);
  auto *rate = new QHBoxLayout;
  rate->addWidget(edt_Arfolyam);
  rate->addWidget(lb_Deviza);
  g->addWidget(new QLabel(QStringLiteral("Árfolyam:"), gb), 4, 0);
  g->addLayout(rate, 4, 1);
  row(0, 2, "Bekerülés jogcíme: ", lcb_Bekerules);
  row(1, 2, "Bizonylatszám: ", cb_Bizonylatszam);
  row(2, 2, "Szállító: ", lcb_Szallito);
  row(3, 2, "Kivitelező: ", lcb_Kivitelezo);
  row(0, 4, "Könyvelési érték:", lb_KonyvErtek);
  row(1, 4, "Beruházások:", lb_BeruhazasErtek);
  row(2, 4, "Bekerülés:", lb_BekerulesErtek);
  row(3, 4, "Egységár:", lb_Egysegar);
  v->addWidget(gb);

  auto *gbb = new QGroupBox(QStringLiteral("Beruházás"), page);
  auto *bv = new QVBoxLayout(gbb);
  valueButtons(gbb, bv, QStringLiteral("Beruhazas"), btn_BeruhazasUj, btn_BeruhazasModosit, btn_BeruhazasTorol);
  tv_Beruhazas = table(gbb, "tv_Beruhazas",
                       {QStringLiteral("Dátum"), QStringLiteral("Megnevezés"), QStringLiteral("Érték"),
                        QStringLiteral("Deviza"), QStringLiteral("Árfolyam"), QStringLiteral("Könyv. érték")});
  bv->addWidget(tv_Beruhazas);
  v->addWidget(gbb, 1);

  // The new date is stored before the module is notified, because EszkozBeszerzesChanged works
  // from the record. The labels and the exchange rate are then repainted from the result.
  connect(de_BeszerzesDatuma, &QDateEdit::dateChanged, this, [this](const QDate &ADate) {
    Guard([this, ADate] {
      FDM->Eszkoz.BeszerzesDatuma = ADate;
      FDM->EszkozBeszerzesChanged();
      ShowErtekek();
    });
  });
  // CurrencyRule(true, false) reloads the decimals of the acquisition currency, so it has to run
  // after the new key is in the record and before the amounts are shown for the last time.
  connect(lcb_BeszerzesPenznem, &QComboBox::currentIndexChanged, this, [this] {
    Guard([this] {
      FDM->Eszkoz.Ertek.BeszerzesPenznemID = BefeszkComboValue(lcb_BeszerzesPenznem);
      FDM->EszkozBeszerzesChanged();
      CurrencyRule(true, false);
      ShowErtekek();
    });
  });
  // The decimals of the book currency are stored together with its key before
  // EszkozBeszerzesChanged runs. Otherwise the module would work with the new currency and the old
  // number of decimals.
  connect(lcb_BasePenznem, &QComboBox::currentIndexChanged, this, [this] {
    Guard([this] {
      FDM->Eszkoz.Ertek.BasePenznemID = BefeszkComboValue(lcb_BasePenznem);
      FDM->Eszkoz.Ertek.BaseTizedes = BefeszkFokonyvTizedes(FDM->Controller(), FDM->tr_Local(), FDM->Eszkoz.CegID,
                                                            FDM->Eszkoz.Ertek.BasePenznemID);
      FDM->EszkozBeszerzesChanged();
      CurrencyRule(false, true);
      ShowErtekek();
    });
  });
  // The amount is rounded to the decimals of the acquisition currency before it is stored, and the
  // book values are then derived from the rounded figure. A bad format leaves the stored amount as
  // it was.
  connect(edt_BeszerzesErtek, &QLineEdit::editingFinished, this, [this] {
    Guard([this] {
      const auto v = BefeszkParseMoney(edt_BeszerzesErtek->text());
      if (!v)
        ZEF_RAISE(EORVENAException, QStringLiteral("Az érték formátuma hibás."));
      FDM->Eszkoz.Ertek.BeszerzesErtek = BefeszkRound(*v, FBeszTizedes);
      FDM->RecalcEszkozErtek();
      ShowErtekek();
    });
  });
  connect(edt_Arfolyam, &QLineEdit::editingFinished, this, [this] {
    Guard([this] {
      // Leaving a read-only editor can still end its editing. Without this return, the displayed
      // text, which is limited to four decimals and blank for zero, would be parsed and written
      // over the rate set by the module.
      if (edt_Arfolyam->isReadOnly())
        return;
      const auto v = BefeszkParseMoney(edt_Arfolyam->text());
      if (!v)
        ZEF_RAISE(EORVENAException, QStringLiteral("Az árfolyam formátuma hibás."));
      FDM->Eszkoz.Ertek.BeszerzesArfolyam = *v;
      FDM->RecalcEszkozErtek();
      ShowErtekek();
    });
  });
  connect(lcb_Bekerules, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.BekerulesID = BefeszkComboValue(lcb_Bekerules); }); });
  connect(cb_Bizonylatszam, &QComboBox::editTextChanged, this,
          [this](const QString &A) { if (FDM && !FUpdating) FDM->Eszkoz.Bizonylatszam = A.trimmed(); });
  connect(lcb_Szallito, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.SzallitoID = BefeszkComboValue(lcb_Szallito); }); });
  connect(lcb_Kivitelezo, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.KivitelezoID = BefeszkComboValue(lcb_Kivitelezo); }); });
  // The argument of the three Ertek methods selects the list: 0 for the investments in
  // FDM->Beruhazasok, 1 for the accessories in FDM->Tartozekok.
  connect(btn_BeruhazasUj, &QPushButton::clicked, this, [this] { ErtekUj(0); });
  connect(btn_BeruhazasModosit, &QPushButton::clicked, this, [this] { ErtekModosit(0); });
  connect(btn_BeruhazasTorol, &QPushButton::clicked, this, [this] { ErtekTorol(0); });
  // The double click follows the visibility of the modify button, so hiding the button under the
  // rules or in view mode also closes this way in.
  connect(tv_Beruhazas, &QTableWidget::cellDoubleClicked, this, [this] {
    if (btn_BeruhazasModosit->isVisible())
      ErtekModosit(0);
  });
  return page;
}

QWidget *Tfrm_BefeszkEszkozMod::BuildKiegeszito()
{
  auto *page = new QWidget;
  auto *h = new QHBoxLayout(page);
  auto *f = new QFormLayout;
  lcb_Besorolasirend = new QComboBox(page);
  lcb_Besorolasirend->setObjectName(QStringLiteral("lcb_Besorolasirend"));
  lcb_Hely = new QComboBox(page);
  lcb_Hely->setObjectName(QStringLiteral("lcb_Hely"));
  mem_Megjegyzes = new QPlainTextEdit(page);
  mem_Megjegyzes->setObjectName(QStringLiteral("mem_Megjegyzes"));
  mem_Megjegyzes->setTabChangesFocus(true);
  cbx_Kisvallalkozo = new QCheckBox(QStringLiteral("Kisvállalkozói kedvezmény"), page);
  cbx_Kisvallalkozo->setObjectName(QStringLiteral("cbx_Kisvallalkozo"));
  edt_Gepora = numberEdit(page, "edt_Gepora");
  // At most seven digits keep the later toInt within the range of int, and an empty field is
  // allowed and becomes 0. The year of manufacture below works the same way with four digits.
  edt_Gepora->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), edt_Gepora));
  edt_Vonalkod = new QLineEdit(page);
  edt_Vonalkod->setObjectName(QStringLiteral("edt_Vonalkod"));
  edt_Vonalkod->setMaxLength(13);
  edt_GyartasiEv = numberEdit(page, "edt_GyartasiEv");
  edt_GyartasiEv->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edt_GyartasiEv));
  edt_GyartasiSzam = new QLineEdit(page);
  edt_GyartasiSzam->setObjectName(QStringLiteral("edt_GyartasiSzam"));
  edt_GyartasiSzam->setMaxLength(40);
  f->addRow(QStringLiteral("Besorolási rend:"), lcb_Besorolasirend);
  f->addRow(QStringLiteral("Tárolási hely:"), lcb_Hely);
  f->addRow(QStringLiteral("Megjegyzés:"), mem_Megjegyzes);
  f->addRow(cbx_Kisvallalkozo);
  f->addRow(QStringLiteral("Gépóra:"), edt_Gepora);
  f->addRow(QStringLiteral("Vonalkód:"), edt_Vonalkod);
  f->addRow(QStringLiteral("Gyártási év: "), edt_GyartasiEv);
  f->addRow(QStringLiteral("Gyártási szám:  "), edt_GyartasiSzam);
  h->addLayout(f, 1);
  auto *kv = new QVBoxLayout;
  kv->addWidget(new QLabel(QStringLiteral("Kép:"), page));
  img_Kep = new QLabel(QStringLiteral("Kép betöltése jobb gombbal..."), page);
  img_Kep->setObjectName(QStringLiteral("img_Kep"));
  img_Kep->setAlignment(Qt::AlignCenter);
  img_Kep->setFrameShape(QFrame::StyledPanel);
  img_Kep->setMinimumSize(240, 200);
  // The label emits customContextMenuRequested only under this policy; the picture menu hangs on
  // that signal.
  img_Kep->setContextMenuPolicy(Qt::CustomContextMenu);
  kv->addWidget(img_Kep, 1);
  h->addLayout(kv, 1);

  connect(lcb_Besorolasirend, &QComboBox::currentIndexChanged, this, [this] {
    Guard([this] { FDM->Eszkoz.BesorolasirendID = BefeszkComboValue(lcb_Besorolasirend); });
  });
  connect(lcb_Hely, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.HelyID = BefeszkComboValue(lcb_Hely); }); });
  connect(mem_Megjegyzes, &QPlainTextEdit::textChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.Megjegyzes = mem_Megjegyzes->toPlainText(); }); });
  connect(cbx_Kisvallalkozo, &QCheckBox::toggled, this, [this](bool A) { Guard([this, A] { FDM->Eszkoz.Kisvallalkozo = A; }); });
  // The machine hours are passed on at each keystroke, and the state of the depreciation fields is
  // evaluated again with the new number.
  connect(edt_Gepora, &QLineEdit::textChanged, this, [this](const QString &A) {
    Guard([this, A] {
      FDM->Eszkoz.Gepora = A.toInt();
      UpdateEcsControls();
    });
  });
  connect(edt_Vonalkod, &QLineEdit::textChanged, this, [this](const QString &A) { if (FDM && !FUpdating) FDM->Eszkoz.Vonalkod = A.trimmed(); });
  connect(edt_GyartasiEv, &QLineEdit::textChanged, this, [this](const QString &A) { if (FDM && !FUpdating) FDM->Eszkoz.GyartasiEv = A.toInt(); });
  connect(edt_GyartasiSzam, &QLineEdit::textChanged, this,
          [this](const QString &A) { if (FDM && !FUpdating) FDM->Eszkoz.GyartasiSzam = A.trimmed(); });
  // The menu changes the asset directly, so it is not offered in view mode or before Init.
  // Dismissing the menu returns a null action, which matches neither branch and leaves the picture
  // alone.
  connect(img_Kep, &QLabel::customContextMenuRequested, this, [this](const QPoint &APos) {
    if (FView || !FDM)
      return;
    QMenu menu(this);
    QAction *load = menu.addAction(QStringLiteral("Kép betöltése..."));
    QAction *clear = menu.addAction(QStringLiteral("Kép törlése"));
    QAction *chosen = menu.exec(img_Kep->mapToGlobal(APos));
    if (chosen == load) {
      const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Kép betöltése"), QString(),
                                                        QStringLiteral("Képek (*.png *.jpg *.jpeg *.bmp)"));
      QFile file(name);
      // A cancelled file dialog returns an empty name. In that case, or when the file cannot be
      // opened, the stored picture is kept.
      if (!name.isEmpty() && file.open(QIODevice::ReadOnly)) {
        FDM->Eszkoz.Kep = file.readAll(); // stored as loaded
        ShowEszkoz();
      }
    } else if (chosen == clear) {
      FDM->Eszkoz.Kep.clear();
      ShowEszkoz();
    }
  });
  return page;
}

QWidget *Tfrm_BefeszkEszkozMod::BuildFksz()
{
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  auto *gb = new QGroupBox(QStringLiteral("Főkönyviszámok"), page);
  auto *gv = new QVBoxLayout(gb);
  auto *yh = new QHBoxLayout;
  yh->addWidget(new QLabel(QStringLiteral("Üzleti év:"), gb));
  lcb_UzletiEv = new QComboBox(gb);
  lcb_UzletiEv->setObjectName(QStringLiteral("lcb_UzletiEv"));
  yh->addWidget(lcb_UzletiEv);
  btn_FkszFrissit = new QToolButton(gb);
  btn_FkszFrissit->setObjectName(QStringLiteral("btn_FkszFrissit"));
  btn_FkszFrissit->setText(QStringLiteral("↻"));
  btn_FkszFrissit->setToolTip(QStringLiteral("Eszköz főkönyvi számok frissítése"));
  yh->addWidget(btn_FkszFrissit);
  btn_FkszValaszt = new QToolButton(gb);
  btn_FkszValaszt->setObjectName(QStringLiteral("btn_FkszValaszt"));
  btn_FkszValaszt->setText(QStringLiteral("…"));
  btn_FkszValaszt->setToolTip(QStringLiteral("Főkönyvi szám választása (F2)"));
  // The button must not take the focus, because it acts on the current cell of the account table.
  btn_FkszValaszt->setFocusPolicy(Qt::NoFocus);
  yh->addWidget(btn_FkszValaszt);
  yh->addStretch();
  gv->addLayout(yh);
  tv_Fksz = table(gb, "tv_Fksz", {QStringLiteral("Tranzakció"), QStringLiteral("Fksz. tartozik"), QStringLiteral("Fksz. követel")});
  tv_Fksz->setColumnWidth(0, 260);
  tv_Fksz->setColumnWidth(1, 140);
  gv->addWidget(tv_Fksz);
  v->addWidget(gb, 1);
  auto *gk = new QGroupBox(QStringLiteral("Gyűjtőkódok"), page);
  auto *f = new QFormLayout(gk);
  lcb_Munkaszam = new QComboBox(gk);
  lcb_Munkaszam->setObjectName(QStringLiteral("lcb_Munkaszam"));
  lcb_Koltseghely = new QComboBox(gk);
  lcb_Koltseghely->setObjectName(QStringLiteral("lcb_Koltseghely"));
  lcb_Koltsegviselo = new QComboBox(gk);
  lcb_Koltsegviselo->setObjectName(QStringLiteral("lcb_Koltsegviselo"));
  f->addRow(QStringLiteral("Munkaszám:"), lcb_Munkaszam);
  f->addRow(QStringLiteral("Költséghely:"), lcb_Koltseghely);
  f->addRow(QStringLiteral("Költségviselő:"), lcb_Koltsegviselo);
  v->addWidget(gk);

  // The year is a filter for the table and not a field of the asset, so nothing is written to the
  // record. FUpdating is raised so that refilling the table is not taken for user input.
  connect(lcb_UzletiEv, &QComboBox::currentIndexChanged, this, [this] {
    if (FUpdating)
      return;
    FUpdating = true;
    ShowFksz();
    FUpdating = false;
  });
  // Asks the module to renew this asset's accounts for the chosen year from its current group,
  // then shows the outcome.
  connect(btn_FkszFrissit, &QToolButton::clicked, this, [this] {
    Guard([this] {
      FDM->UpdateFksz(FDM->Eszkoz.ID, BefeszkComboValue(lcb_UzletiEv), FDM->Eszkoz.CsoportID);
      ShowFksz();
    });
  });
  // Fires for typed text and also for text set by SelectFksz. ShowFksz fires it too for each cell
  // it creates, and there FUpdating makes Guard return.
  connect(tv_Fksz, &QTableWidget::cellChanged, this, [this] { Guard([this] { ReadFksz(); }); });
  // The chart of the chosen year for the focused account cell: the button or F2.
  connect(btn_FkszValaszt, &QToolButton::clicked, this, [this] { Guard([this] { SelectFksz(); }); });
  // F2 is normally the edit key of Qt item views; here it opens the chart of accounts instead. The
  // shortcut context limits it to the table and its cell editor, so the key keeps its meaning
  // elsewhere in the dialog.
  auto *f2 = new QAction(tv_Fksz);
  f2->setShortcut(Qt::Key_F2);
  f2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(f2, &QAction::triggered, this, [this] { Guard([this] { SelectFksz(); }); });
  tv_Fksz->addAction(f2);
  connect(lcb_Munkaszam, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.GykodMunkaszamID = BefeszkComboValue(lcb_Munkaszam); }); });
  connect(lcb_Koltseghely, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.GykodKoltseghelyID = BefeszkComboValue(lcb_Koltseghely); }); });
  connect(lcb_Koltsegviselo, &QComboBox::currentIndexChanged, this,
          [this] { Guard([this] { FDM->Eszkoz.GykodKoltsegviseloID = BefeszkComboValue(lcb_Koltsegviselo); }); });
  return page;
}

QWidget *Tfrm_BefeszkEszkozMod::BuildTartozek()
{
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  auto *gb = new QGroupBox(QStringLiteral("Tartozékok"), page);
  auto *gv = new QVBoxLayout(gb);
  valueButtons(gb, gv, QStringLiteral("Tartozek"), btn_TartozekUj, btn_TartozekModosit, btn_TartozekTorol);
  tv_Tartozek = table(gb, "tv_Tartozek",
                      {QStringLiteral("Azonosító"), QStringLiteral("Megnevezés"), QStringLiteral("Mennyiség"),
                       QStringLiteral("Deviza"), QStringLiteral("Érték"), QStringLiteral("Könyv. érték"),
                       QStringLiteral("Árfolyam")});
  gv->addWidget(tv_Tartozek);
  v->addWidget(gb);
  connect(btn_TartozekUj, &QPushButton::clicked, this, [this] { ErtekUj(1); });
  connect(btn_TartozekModosit, &QPushButton::clicked, this, [this] { ErtekModosit(1); });
  connect(btn_TartozekTorol, &QPushButton::clicked, this, [this] { ErtekTorol(1); });
  connect(tv_Tartozek, &QTableWidget::cellDoubleClicked, this, [this] { ErtekModosit(1); });
  return page;
}

// Both pages have to be built before they are added as tabs, because BuildEcsPage creates the Page
// widgets. The signal for tab changes is connected after that, so adding the first tab does not
// trigger it.
QWidget *Tfrm_BefeszkEszkozMod::BuildEcs()
{
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);
  pc_Ecs = new QTabWidget(page);
  pc_Ecs->setObjectName(QStringLiteral("pc_Ecs"));
  BuildEcsPage(ecsTorvenySZT);
  BuildEcsPage(ecsTorvenyTAO);
  pc_Ecs->addTab(Ecs[ecsTorvenySZT].Page, QStringLiteral("&Számviteli törvény szerint"));
  pc_Ecs->addTab(Ecs[ecsTorvenyTAO].Page, QStringLiteral("&Társasági adótörvény szerint"));
  v->addWidget(pc_Ecs, 1);
  cbx_AzonosTorvenyek = new QCheckBox(QStringLiteral("Azonos értékcsökkenési definíció mindkét törvényhez"), page);
  cbx_AzonosTorvenyek->setObjectName(QStringLiteral("cbx_AzonosTorvenyek"));
  v->addWidget(cbx_AzonosTorvenyek);
  lb_CsakAktivalasUtan =
      new QLabel(QStringLiteral("Csak aktiválás után tud értékcsökkenési definíciókat megadni vagy értékcsökkenést tervezni!"), page);
  lb_CsakAktivalasUtan->setObjectName(QStringLiteral("lb_CsakAktivalasUtan"));
  lb_CsakAktivalasUtan->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
  v->addWidget(lb_CsakAktivalasUtan);
  // UpdateEcsControls handles just the law whose tab is open, so switching tabs has to run it for
  // the other one.
  connect(pc_Ecs, &QTabWidget::currentChanged, this, [this] { UpdateEcsControls(); });
  // Listens to clicked and not toggled: setChecked in ShowEszkoz does not emit clicked, so loading
  // an asset never brings up the question about copying.
  connect(cbx_AzonosTorvenyek, &QCheckBox::clicked, this, [this](bool AOn) {
    Guard([this, AOn] {
      FDM->Eszkoz.AzonosTorvenyek = AOn;
      if (AOn && Ask(QStringLiteral("Átmásolja a definíciókat a másik törvényhez is?"))) {
        // FFieldChange marks a copy between the two laws as being under way. EcsChanged and
        // EcsValueChanged do not start a copy of their own while it is set.
        FFieldChange = true;
        TBefeszkEszkozModRules::CopyTervParam(*FDM, GetTorveny());
        FFieldChange = false;
        // Both definitions are posted after the copy, and both pages are repainted, since the law
        // whose tab is closed has changed as well.
        FDM->PostTervParam(ecsTorvenySZT);
        FDM->PostTervParam(ecsTorvenyTAO);
        ShowEcs(ecsTorvenySZT);
        ShowEcs(ecsTorvenyTAO);
      }
      UpdateEcsControls();
    });
  });
  return page;
}

// Builds the same set of controls for either law and fills Ecs[ATorveny] with pointers to them.
// The exceptions are the residual value, which exists for SZT, and the development reserve, which
// exists for TAO. Code that works on both pages must test those pointers first. The suffix keeps
// object names distinct between the two pages.
void Tfrm_BefeszkEszkozMod::BuildEcsPage(int ATorveny)
{
  TEcsPage &p = Ecs[size_t(ATorveny)];
  p.Page = new QWidget;
  const QString sfx = ATorveny == ecsTorvenySZT ? QStringLiteral("_SZT") : QStringLiteral("_TAO");
  auto name = [&sfx](QObject *AObject, const char *ABase) { AObject->setObjectName(QString::fromLatin1(ABase) + sfx); };
  auto *h = new QHBoxLayout(p.Page);
  auto *gb = new QGroupBox(QStringLiteral("Értékcsökkenési terv"), p.Page);
  auto *gv = new QVBoxLayout(gb);
  p.btn_Tervezes = new QPushButton(QStringLiteral("&Értékcsökkenés tervezés"), gb);
  name(p.btn_Tervezes, "btn_Tervezes");
  gv->addWidget(p.btn_Tervezes, 0, Qt::AlignLeft);
  p.tv_Terv = table(gb, "tv_Terv", {QStringLiteral("Időszak"), QStringLiteral("Összeg"), QStringLiteral("Százalék"),
                                     QStringLiteral("Gépóra")});
  name(p.tv_Terv, "tv_Terv");
  p.tv_Terv->setColumnWidth(0, 190);
  gv->addWidget(p.tv_Terv);
  h->addWidget(gb, 1);

  auto *def = new QWidget(p.Page);
  auto *f = new QFormLayout(def);
  p.lcb_Modszer = new QComboBox(def);
  name(p.lcb_Modszer, "lcb_Modszer");
  p.lcb_Gyakorisag = new QComboBox(def);
  name(p.lcb_Gyakorisag, "lcb_Gyakorisag");
  p.de_Kezdet = dateEdit(def, "de_Kezdet", true);
  name(p.de_Kezdet, "de_Kezdet");
  p.cbx_Igazitas = new QCheckBox(QStringLiteral("Igazítás periódus végére"), def);
  name(p.cbx_Igazitas, "cbx_Igazitas");
  f->addRow(QStringLiteral("Leírási módszer:"), p.lcb_Modszer);
  f->addRow(QStringLiteral("Leírási gyakoriság:"), p.lcb_Gyakorisag);
  f->addRow(QStringLiteral("Écs. kezdete:"), p.de_Kezdet);
  f->addRow(p.cbx_Igazitas);
  p.rg_Tipus = new QButtonGroup(def);
  // The position in this list is also the button id, the value stored in LeirasTipus and the index
  // into the rule arrays TipusEnabled and ValueEditable. Position 3, for instance, is
  // "Százalék/év", stored as 3 and edited in edt_Szazalek. Reordering it would change the meaning
  // of stored definitions and must match the same list in UpdateEcsControls.
  const char *const tipusok[5] = {"Évek száma", "Vége dátum", "Összeg/év", "Százalék/év", "Gépóra/év"};
  p.edt_Evek = numberEdit(def, "edt_Evek");
  name(p.edt_Evek, "edt_Evek");
  p.de_Vege = dateEdit(def, "de_Vege", true);
  name(p.de_Vege, "de_Vege");
  p.edt_Osszeg = numberEdit(def, "edt_Osszeg");
  name(p.edt_Osszeg, "edt_Osszeg");
  p.edt_Szazalek = numberEdit(def, "edt_Szazalek");
  name(p.edt_Szazalek, "edt_Szazalek");
  p.edt_Gepora = numberEdit(def, "edt_GeporaPerEv");
  name(p.edt_Gepora, "edt_GeporaPerEv");
  QWidget *values[5] = {p.edt_Evek, p.de_Vege, p.edt_Osszeg, p.edt_Szazalek, p.edt_Gepora};
  for (int k = 0; k < 5; ++k) {
    p.rb_Tipus[size_t(k)] = new QRadioButton(QString::fromUtf8(tipusok[k]), def);
    p.rb_Tipus[size_t(k)]->setObjectName(QStringLiteral("rb_Tipus%1").arg(k) + sfx);
    p.rg_Tipus->addButton(p.rb_Tipus[size_t(k)], k);
    f->addRow(p.rb_Tipus[size_t(k)], values[k]);
  }
  p.de_Athozott = dateEdit(def, "de_Athozott", true);
  name(p.de_Athozott, "de_Athozott");
  p.edt_AthozottErtek = numberEdit(def, "edt_AthozottErtek");
  name(p.edt_AthozottErtek, "edt_AthozottErtek");
  p.lb_Athozott = new QLabel(QStringLiteral("Áthozatal dátum:"), def);
  p.lb_AthozottErtek = new QLabel(QStringLiteral("Áthozott écs.:"), def);
  f->addRow(p.lb_Athozott, p.de_Athozott);
  f->addRow(p.lb_AthozottErtek, p.edt_AthozottErtek);
  // The pointers set in one branch remain unset on the other law's page, and the rest of the class
  // uses them to tell which extra fields a page has.
  if (ATorveny == ecsTorvenySZT) {
    p.edt_Maradvany = numberEdit(def, "edt_Maradvany");
    f->addRow(QStringLiteral("Maradványérték:"), p.edt_Maradvany);
  } else {
    p.lcb_FejlTart = new QComboBox(def);
    p.lcb_FejlTart->setObjectName(QStringLiteral("lcb_FejlTart"));
    p.edt_FejlTartErtek = numberEdit(def, "edt_FejlTartErtek");
    f->addRow(QStringLiteral("Fejlesztési tartalék:"), p.lcb_FejlTart);
    f->addRow(QStringLiteral("Fejl. tart. összeg:"), p.edt_FejlTartErtek);
  }
  // The plan's amounts are in the book currency.
  for (QLineEdit *e : {p.edt_Osszeg, p.edt_AthozottErtek, p.edt_Maradvany, p.edt_FejlTartErtek})
    if (e)
      BefeszkAmountEditor(e, [this] { return FDM ? FDM->Eszkoz.Ertek.BaseTizedes : 2; });
  h->addWidget(def);

  const int law = ATorveny;
  // The second argument tells EcsChanged what was edited: 0 method, 1 frequency, 2 definition
  // type, 3 start date, 4 alignment to period end, 5 brought-forward date and amount, 6 residual
  // value or development reserve.
  connect(p.lcb_Modszer, &QComboBox::currentIndexChanged, this, [this, law] { EcsChanged(law, 0); });
  connect(p.lcb_Gyakorisag, &QComboBox::currentIndexChanged, this, [this, law] { EcsChanged(law, 1); });
  // idClicked reports user clicks only, so the setChecked call in ShowEcs does not come back here.
  connect(p.rg_Tipus, &QButtonGroup::idClicked, this, [this, law] { EcsChanged(law, 2); });
  connect(p.de_Kezdet, &QDateEdit::dateChanged, this, [this, law] { EcsChanged(law, 3); });
  connect(p.cbx_Igazitas, &QCheckBox::toggled, this, [this, law] { EcsChanged(law, 4); });
  connect(p.de_Athozott, &QDateEdit::dateChanged, this, [this, law] { EcsChanged(law, 5); });
  connect(p.edt_AthozottErtek, &QLineEdit::editingFinished, this, [this, law] { EcsChanged(law, 5); });
  // The five defining values have their own handler, because a wrong one has to be cleared and
  // given the focus again.
  for (QLineEdit *e : {p.edt_Evek, p.edt_Osszeg, p.edt_Szazalek, p.edt_Gepora})
    connect(e, &QLineEdit::editingFinished, this, [this, law, e] { EcsValueChanged(law, e); });
  // The end date waits for editingFinished, unlike the other date fields, so the term is not
  // recalculated for each partly typed date. Capturing p by reference is possible because it
  // refers to an element of the Ecs member, which lives as long as the dialog.
  connect(p.de_Vege, &QDateEdit::editingFinished, this, [this, law, &p] { EcsValueChanged(law, p.de_Vege); });
  if (p.edt_Maradvany)
    connect(p.edt_Maradvany, &QLineEdit::editingFinished, this, [this, law] { EcsChanged(law, 6); });
  if (p.lcb_FejlTart) {
    connect(p.lcb_FejlTart, &QComboBox::currentIndexChanged, this, [this, law] { EcsChanged(law, 6); });
    connect(p.edt_FejlTartErtek, &QLineEdit::editingFinished, this, [this, law] { EcsChanged(law, 6); });
  }
  connect(p.btn_Tervezes, &QPushButton::clicked, this, [this] { btn_TervezesClick(); });
  connect(p.tv_Terv, &QTableWidget::cellChanged, this, [this, law](int r, int c) { TervCellChanged(law, r, c); });
  connect(p.tv_Terv, &QTableWidget::currentCellChanged, this, [this, law] {
    // A cell is editable only on a planned row of an individual plan.
    if (FUpdating || !FDM)
      return;
    TEcsPage &pg = Ecs[size_t(law)];
    const int r = pg.tv_Terv->currentRow();
    const auto &terv = FDM->GetTervDS(law);
    // Deleted plan rows are not in the table, so the table row has to be counted among the
    // remaining ones. n grows only for rows whose RecState is not 3: with states 2, 3, 1, table
    // row 1 is the third element. ShowTerv skips rows by the same test.
    int n = -1;
    for (const TEcsTervSor &row : terv)
      if (row.RecState != 3 && ++n == r) {
        const bool ok = !FView && TBefeszkEszkozModRules::TervRowEditable(*FDM, law, row);
        pg.tv_Terv->setEditTriggers(ok ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
        break;
      }
  });
}

// ---------------------------------------------------------------------------------------
// Data.

void Tfrm_BefeszkEszkozMod::Init(Tdm_BefeszkEszkoz *ADM, bool AView)
{
  // The module is kept as a plain pointer and used by the handlers and list fillers, so it must
  // outlive the dialog's use.
  FDM = ADM;
  FView = AView;
  // An ID of 0 marks a new asset. The rules receive this flag, and it also decides which field
  // gets the focus at the end.
  FEditExisting = ADM->Eszkoz.ID != 0;
  zef::TzefDatabaseController *c = ADM->Controller();
  zef::TzefTransaction *tr = ADM->tr_Local();
  const Variant ceg(ADM->Eszkoz.CegID);
  // Filling a combo moves its selection. Without the flag the handlers would write those passing
  // keys over the asset's own values before ShowEszkoz has displayed them.
  FUpdating = true;
  BefeszkFillCombo(lcb_Meegyseg, c, tr, QStringLiteral("select MEEGYSEG_ID, MEGNEVEZES from MEEGYSEGEK order by MEGNEVEZES"),
                   {}, {}, false);
  BefeszkFillCombo(lcb_Tipus, c, tr,
                   QStringLiteral("select ERTEK, MEGNEVEZES from KOD_ERTEK where KOD_TIPUS_ID = 4 order by ERTEK"), {}, {},
                   false);
  BefeszkFillCombo(lcb_Csoport, c, tr,
                   QStringLiteral("select ID, MEGNEVEZES from BEFESZK_CSOPORT where CEG_ID = :CEG order by MEGNEVEZES"),
                   {QStringLiteral("CEG")}, {ceg}, true);
  const QString penznemek = QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by DEVIZANEM");
  BefeszkFillCombo(lcb_BeszerzesPenznem, c, tr, penznemek, {}, {}, false);
  BefeszkFillCombo(lcb_BasePenznem, c, tr, penznemek, {}, {}, false);
  // The lists a record picker can add to are filled again after a pick.
  FFill[lcb_Bekerules] = [this, c, tr, ceg] {
    BefeszkFillCombo(lcb_Bekerules, c, tr,
                     QStringLiteral("select ID, MEGNEVEZES from BEFESZK_BEKERULES where CEG_ID = :CEG order by MEGNEVEZES"),
                     {QStringLiteral("CEG")}, {ceg}, true);
  };
  // Classifications of every kind (customs tariff, product and activity codes); an expired
  // one stays listed while the asset still carries it.
  FFill[lcb_Besorolasirend] = [this, c, tr] {
    // The key is read through FDM each time the list is filled and not captured once, so a refill
    // after a pick keeps the classification the asset has at that moment.
    BefeszkFillCombo(lcb_Besorolasirend, c, tr,
                     QStringLiteral("select BESOROLASIREND_ID, AZONOSITO || ' ' || MEGNEVEZES_HU from BESOROLASIRENDEK "
                                    "where VEGE is null or VEGE >= current_date or BESOROLASIREND_ID = :ID "
                                    "order by TIPUS, AZONOSITO"),
                     {QStringLiteral("ID")}, {Variant(FDM->Eszkoz.BesorolasirendID)}, true);
  };
  FFill[lcb_Hely] = [this, c, tr, ceg] {
    BefeszkFillCombo(lcb_Hely, c, tr,
                     QStringLiteral("select ID, MEGNEVEZES from BEFESZK_HELY where CEG_ID = :CEG order by MEGNEVEZES"),
                     {QStringLiteral("CEG")}, {ceg}, true);
  };
  // Suppliers carry partner-type bit 2, contractors bit 8; the current value stays listed.
  const QString partners = QStringLiteral(
      "select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CEG and ((TOROLT = 0 and "
      "bin_and(coalesce(PARTNERTIPUS_ID, 0), :BIT) = :BIT) or PARTNER_ID = :ID) order by NEV");
  // The bits are tested separately, so a partner can be in both lists: type 10 is 2 + 8 and
  // appears as supplier and contractor, while type 8 appears as contractor only. A null type
  // counts as 0 and matches neither. The asset's current partner is listed even if it is deleted
  // or has lost the bit.
  FFill[lcb_Szallito] = [this, c, tr, ceg, partners] {
    BefeszkFillCombo(lcb_Szallito, c, tr, partners, {QStringLiteral("CEG"), QStringLiteral("BIT"), QStringLiteral("ID")},
                     {ceg, Variant(2), Variant(FDM->Eszkoz.SzallitoID)}, true);
  };
  FFill[lcb_Kivitelezo] = [this, c, tr, ceg, partners] {
    BefeszkFillCombo(lcb_Kivitelezo, c, tr, partners, {QStringLiteral("CEG"), QStringLiteral("BIT"), QStringLiteral("ID")},
                     {ceg, Variant(8), Variant(FDM->Eszkoz.KivitelezoID)}, true);
  };
  const QString gykod = QStringLiteral(
      "select GYUJTOKOD_ID, GYUJTOKOD || ' ' || MEGNEVEZES from GYUJTOKODOK where CEG_ID = :CEG and TIPUS = :TIPUS "
      "order by GYUJTOKOD");
  QComboBox *gy[3] = {lcb_Munkaszam, lcb_Koltseghely, lcb_Koltsegviselo};
  for (int t = 0; t < 3; ++t)
    FFill[gy[t]] = [combo = gy[t], c, tr, ceg, gykod, t] {
      BefeszkFillCombo(combo, c, tr, gykod, {QStringLiteral("CEG"), QStringLiteral("TIPUS")}, {ceg, Variant(t + 1)}, true);
    };
  // Only years that are not closed are offered, in order of their start.
  BefeszkFillCombo(lcb_UzletiEv, c, tr,
                   QStringLiteral("select UZLETIEV_ID, MEGNEVEZES from UZLETIEVEK where CEG_ID = :CEG and LEZARVA = 0 "
                                  "order by KEZDETE"),
                   {QStringLiteral("CEG")}, {ceg}, false);
  // Selects the open year that starts last. With no open year the count is 0 and the index becomes
  // -1, which leaves the combo without a selection.
  lcb_UzletiEv->setCurrentIndex(lcb_UzletiEv->count() - 1);
  for (int law = 0; law < 2; ++law) {
    TEcsPage &p = Ecs[size_t(law)];
    BefeszkFillCombo(p.lcb_Modszer, c, tr,
                     QStringLiteral("select ERTEK, MEGNEVEZES from KOD_ERTEK where KOD_TIPUS_ID = 1 order by ERTEK"), {}, {},
                     false);
    BefeszkFillCombo(p.lcb_Gyakorisag, c, tr,
                     QStringLiteral("select ERTEK, MEGNEVEZES from KOD_ERTEK where KOD_TIPUS_ID = 2 order by ERTEK"), {},
                     {}, false);
    if (QComboBox *ft = p.lcb_FejlTart)
      FFill[ft] = [ft, c, tr, ceg] {
        BefeszkFillCombo(ft, c, tr,
                         QStringLiteral("select ID, MEGNEVEZES from BEFESZK_FEJL_TART where CEG_ID = :CEG "
                                        "order by KEPZES_DATUM desc"),
                         {QStringLiteral("CEG")}, {ceg}, true);
      };
  }
  // Runs each registered filler once for the first load; PickInto runs a single one again later.
  for (auto &fill : FFill)
    fill.second();
  BefeszkFillBizonylatszamok(cb_Bizonylatszam, c, tr, ADM->Eszkoz.CegID);
  // Has to be known before ShowEszkoz, which formats the acquisition amount with these decimals.
  FBeszTizedes = BefeszkFokonyvTizedes(c, tr, ADM->Eszkoz.CegID, ADM->Eszkoz.Ertek.BeszerzesPenznemID);
  // A new asset starts with the first unit and type offered.
  if (!ADM->Eszkoz.MeegysegID && lcb_Meegyseg->count())
    ADM->Eszkoz.MeegysegID = lcb_Meegyseg->itemData(0).toInt();
  // The test looks for the type in the list and not for zero, so a type that is no longer offered
  // is replaced too. If the list holds 1, 2 and 3 and the asset carries 7, it becomes 1.
  if (lcb_Tipus->findData(ADM->Eszkoz.Tipus) < 0 && lcb_Tipus->count())
    ADM->Eszkoz.Tipus = lcb_Tipus->itemData(0).toInt();
  ShowEszkoz();
  FUpdating = false;
  pc_Main->setCurrentIndex(0);
  pc_Ecs->setCurrentIndex(0);
  // The rules run after the first paint, because the currency caption is taken from the combos,
  // which must show the asset's currencies by then.
  CurrencyRule(true, true);
  UpdateReadOnlyState();
  // View mode is applied last so that the rule methods above cannot unlock anything again. Editors
  // are found by type across all pages, while the buttons are named one by one. With btn_OK
  // hidden, the dialog can be left only by cancelling.
  if (FView) {
    for (QWidget *w : findChildren<QWidget *>())
      if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QDateEdit *>(w) ||
          qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QPlainTextEdit *>(w))
        BefeszkSetReadOnly(w, true);
    for (QPushButton *b : {btn_Aktivalas, btn_BeruhazasUj, btn_BeruhazasModosit, btn_BeruhazasTorol, btn_TartozekUj,
                           btn_TartozekModosit, btn_TartozekTorol, btn_OK, Ecs[0].btn_Tervezes, Ecs[1].btn_Tervezes})
      b->hide();
    btn_FkszFrissit->hide();
    btn_FkszValaszt->hide();
    tv_Fksz->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  (FEditExisting ? static_cast<QWidget *>(edt_Megnevezes) : edt_LeltariPrefix)->setFocus();
}

// Repaints the whole dialog from the record. The previous FUpdating value is restored instead of
// being set to false, because Init calls this with the flag already raised. The nested ShowFksz,
// ShowEcs and ShowTerv do the same, so an inner call cannot let handlers through while the outer
// one is still painting.
void Tfrm_BefeszkEszkozMod::ShowEszkoz()
{
  const bool old = FUpdating;
  FUpdating = true;
  const TBefeszkEszkozSor &e = FDM->Eszkoz;
  edt_Megnevezes->setText(e.Megnevezes);
  edt_MegnevezesIdegen->setText(e.MegnevezesIdegen);
  edt_Mennyiseg->setText(BefeszkQuantityText(e.Ertek.Mennyiseg));
  BefeszkSetComboValue(lcb_Meegyseg, e.MeegysegID);
  BefeszkSetComboValue(lcb_Tipus, e.Tipus);
  BefeszkSetComboValue(lcb_Csoport, e.CsoportID);
  (e.Ertek.Csoportos ? rb_Csoportos : rb_Egyedi)->setChecked(true);
  edt_LeltariPrefix->setText(e.LeltariPrefix);
  // The number is padded with zeros to six digits, so 42 is shown as 000042.
  lb_LeltariPostfix->setText(QStringLiteral("%1").arg(e.LeltariPostfix, 6, 10, QLatin1Char('0')));
  cbx_Athozott->setChecked(e.Athozott);
  lb_AktivalvaDatum->setText(d2s(e.Aktivalva));
  de_BeszerzesDatuma->setDate(e.BeszerzesDatuma.isValid() ? e.BeszerzesDatuma : QDate::currentDate());
  BefeszkSetComboValue(lcb_BeszerzesPenznem, e.Ertek.BeszerzesPenznemID);
  BefeszkSetComboValue(lcb_BasePenznem, e.Ertek.BasePenznemID);
  BefeszkSetComboValue(lcb_Bekerules, e.BekerulesID);
  cb_Bizonylatszam->setEditText(e.Bizonylatszam);
  BefeszkSetComboValue(lcb_Szallito, e.SzallitoID);
  BefeszkSetComboValue(lcb_Kivitelezo, e.KivitelezoID);
  BefeszkSetComboValue(lcb_Besorolasirend, e.BesorolasirendID);
  BefeszkSetComboValue(lcb_Hely, e.HelyID);
  // Setting the text resets the cursor and the undo history, so it is done just when the text
  // really differs.
  if (mem_Megjegyzes->toPlainText() != e.Megjegyzes)
    mem_Megjegyzes->setPlainText(e.Megjegyzes);
  cbx_Kisvallalkozo->setChecked(e.Kisvallalkozo);
  // Zero is shown as an empty field, and the handler turns an empty field back into 0, so both
  // directions agree.
  edt_Gepora->setText(e.Gepora ? QString::number(e.Gepora) : QString());
  edt_Vonalkod->setText(e.Vonalkod);
  edt_GyartasiEv->setText(e.GyartasiEv ? QString::number(e.GyartasiEv) : QString());
  edt_GyartasiSzam->setText(e.GyartasiSzam);
  BefeszkSetComboValue(lcb_Munkaszam, e.GykodMunkaszamID);
  BefeszkSetComboValue(lcb_Koltseghely, e.GykodKoltseghelyID);
  BefeszkSetComboValue(lcb_Koltsegviselo, e.GykodKoltsegviseloID);
  // The stored bytes are decoded for display only and scaled to the label without distortion. If
  // there is no picture, or the bytes cannot be decoded, the prompt text takes its place.
  QPixmap pic;
  if (!e.Kep.isEmpty() && pic.loadFromData(e.Kep))
    img_Kep->setPixmap(pic.scaled(img_Kep->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else
    img_Kep->setText(QStringLiteral("Kép betöltése jobb gombbal..."));
  cbx_AzonosTorvenyek->setChecked(e.AzonosTorvenyek);
  ShowErtekek();
  ShowErtekList(0);
  ShowErtekList(1);
  ShowFksz();
  ShowEcs(ecsTorvenySZT);
  ShowEcs(ecsTorvenyTAO);
  FUpdating = old;
}

// Shows the result of the last recalculation. It does not raise FUpdating: this class connects the
// two editors to editingFinished, which setText does not emit, and the rest are labels.
void Tfrm_BefeszkEszkozMod::ShowErtekek()
{
  const TBefeszkEszkozErtek &v = FDM->Eszkoz.Ertek;
  const int d = v.BaseTizedes;
  // While the amount is being edited it is left alone, so a repaint caused by another value does
  // not replace what the user is typing.
  if (!edt_BeszerzesErtek->hasFocus())
    edt_BeszerzesErtek->setText(BefeszkMoneyText(v.BeszerzesErtek, FBeszTizedes));
  edt_Arfolyam->setText(v.BeszerzesArfolyam == 0 ? QString() : v.BeszerzesArfolyam.ToString(4, u','));
  lb_KonyvErtek->setText(BefeszkMoneyText(v.KonyvErtek, d));
  lb_BeruhazasErtek->setText(BefeszkMoneyText(v.BeruhazasErtek, d));
  lb_BekerulesErtek->setText(BefeszkMoneyText(v.BekerulesErtek, d));
  lb_Egysegar->setText(BefeszkMoneyText(v.Egysegar, d));
}

// Rebuilds one of the two value tables. Each cell carries the index of its record in the module's
// vector, because skipped rows make table rows and records differ: if record 1 of three is marked
// deleted, table row 1 belongs to record 2. ErtekModosit and ErtekTorol rely on that index, so the
// table must be rebuilt after any record is added or erased.
void Tfrm_BefeszkEszkozMod::ShowErtekList(int AKind)
{
  QTableWidget *t = AKind == 0 ? tv_Beruhazas : tv_Tartozek;
  const std::vector<TBefeszkErtekSor> &rows = AKind == 0 ? FDM->Beruhazasok : FDM->Tartozekok;
  const int d = FDM->Eszkoz.Ertek.BaseTizedes;
  // Currency codes are taken from the acquisition currency combo, which Init filled with all
  // currencies, so no query is needed per row. An unknown key gives an empty text.
  auto code = [this](int AID) {
    const int i = lcb_BeszerzesPenznem->findData(AID);
    return i >= 0 ? lcb_BeszerzesPenznem->itemText(i) : QString();
  };
  t->setRowCount(0);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TBefeszkErtekSor &r = rows[i];
    if (r.RecState == 3)
      continue; // marked deleted: goes when the asset is saved
    const int n = t->rowCount();
    t->insertRow(n);
    QList<QTableWidgetItem *> cells;
    if (AKind == 0)
      cells = {cell(d2s(r.Datum)), cell(r.Megnevezes), cell(BefeszkMoneyText(r.Ertek, 2), true), cell(code(r.PenznemID)),
               cell(r.Arfolyam.ToString(4, u','), true), cell(BefeszkMoneyText(r.KonyvErtek, d), true)};
    else
      cells = {cell(r.Azonosito), cell(r.Megnevezes), cell(BefeszkQuantityText(r.Mennyiseg), true), cell(code(r.PenznemID)),
               cell(BefeszkMoneyText(r.Ertek, 2), true), cell(BefeszkMoneyText(r.KonyvErtek, d), true),
               cell(r.Arfolyam.ToString(4, u','), true)};
    for (int c = 0; c < cells.size(); ++c) {
      cells[c]->setData(Qt::UserRole, int(i));
      t->setItem(n, c, cells[c]);
    }
  }
}

// FDM->Fksz holds the accounts of several years, and just those of the chosen year are listed. The
// first cell of each row keeps the index into that vector, which ReadFksz uses to find the record
// again.
void Tfrm_BefeszkEszkozMod::ShowFksz()
{
  const bool old = FUpdating;
  FUpdating = true;
  const int ev = BefeszkComboValue(lcb_UzletiEv);
  tv_Fksz->setRowCount(0);
  for (size_t i = 0; i < FDM->Fksz.size(); ++i) {
    const TBefeszkFkszSor &r = FDM->Fksz[i];
    if (r.UzletiEvID != ev || r.RecState == 3)
      continue;
    const int n = tv_Fksz->rowCount();
    tv_Fksz->insertRow(n);
    auto *kind = cell(r.Megnevezes);
    kind->setData(Qt::UserRole, int(i));
    tv_Fksz->setItem(n, 0, kind);
    tv_Fksz->setItem(n, 1, cell(r.FkszTart, false, !FView));
    tv_Fksz->setItem(n, 2, cell(r.FkszKov, false, !FView));
  }
  FUpdating = old;
}

void Tfrm_BefeszkEszkozMod::SelectFksz()
{
  // An account can be picked only for the debit and credit columns, 1 and 2, of a current row. The
  // first column merely names the transaction.
  const int n = tv_Fksz->currentRow(), c = tv_Fksz->currentColumn();
  if (FView || n < 0 || (c != 1 && c != 2) || !PickFokonyviszam)
    return;
  QTableWidgetItem *it = tv_Fksz->item(n, c);
  QString value = it ? it->text().trimmed() : QString();
  // A cancelled pick leaves the cell as it was. Otherwise the text is set while FUpdating is down,
  // so the cell's handler runs inside the current one and checks the number like typed input.
  if (!PickFokonyviszam(BefeszkComboValue(lcb_UzletiEv), value))
    return;
  if (!it) {
    it = cell(QString(), false, true);
    tv_Fksz->setItem(n, c, it);
  }
  it->setText(value); // the cell's change writes it into the account row
}

// Reads all visible rows and not just the changed one, which gives the same result since the other
// cells already equal their records. The row is mapped to its record through the index kept in the
// first cell.
void Tfrm_BefeszkEszkozMod::ReadFksz()
{
  for (int n = 0; n < tv_Fksz->rowCount(); ++n) {
    const int i = tv_Fksz->item(n, 0)->data(Qt::UserRole).toInt();
    TBefeszkFkszSor &r = FDM->Fksz[size_t(i)];
    for (int c = 1; c <= 2; ++c) {
      QTableWidgetItem *it = tv_Fksz->item(n, c);
      const QString v = it ? it->text().trimmed() : QString();
      // An empty account number is valid, as the pattern allows zero digits. The expression is
      // static, so it is compiled once and not for each cell.
      static const QRegularExpression digits(QStringLiteral("^\\d*$"));
      if (!digits.match(v).hasMatch()) {
        // The table is redrawn from the records first, which discards the rejected text, and then
        // the error is raised. The redraw destroys the items, so nothing after it may use the
        // pointer to the cell.
        ShowFksz();
        ZEF_RAISE(EORVENAException, QStringLiteral("A főkönyvi szám csak számjegyekből állhat."));
      }
      (c == 1 ? r.FkszTart : r.FkszKov) = v;
    }
  }
}

// Shows one law's definition and its plan. Zero values are displayed as blanks, so an unused
// definition type does not look filled in. Percentages have four decimals, and amounts have those
// of the book currency.
void Tfrm_BefeszkEszkozMod::ShowEcs(int ATorveny)
{
  const bool old = FUpdating;
  FUpdating = true;
  TEcsPage &p = Ecs[size_t(ATorveny)];
  const TEcsTervParamSor &r = FDM->GetTervParamDS(ATorveny);
  const int d = FDM->Eszkoz.Ertek.BaseTizedes;
  BefeszkSetComboValue(p.lcb_Modszer, r.Modszer);
  BefeszkSetComboValue(p.lcb_Gyakorisag, r.Gyakorisag);
  setDate(p.de_Kezdet, r.KezdetiDatum);
  p.cbx_Igazitas->setChecked(r.IgazitasGyakorisagVegre);
  // LeirasTipus indexes an array of five buttons, so a value outside 0 to 4 is ignored and the
  // selection stays as it was.
  if (r.LeirasTipus >= 0 && r.LeirasTipus < 5)
    p.rb_Tipus[size_t(r.LeirasTipus)]->setChecked(true);
  p.edt_Evek->setText(r.EcsEvek == 0 ? QString() : BefeszkMoneyText(r.EcsEvek, 2));
  setDate(p.de_Vege, r.EcsVegeDatum);
  p.edt_Osszeg->setText(r.EcsOsszegPerEv == 0 ? QString() : BefeszkMoneyText(r.EcsOsszegPerEv, d));
  p.edt_Szazalek->setText(r.EcsSzazalekPerEv == 0 ? QString() : BefeszkMoneyText(r.EcsSzazalekPerEv, 4));
  p.edt_Gepora->setText(r.EcsGeporaPerEv == 0 ? QString() : QString::number(r.EcsGeporaPerEv));
  setDate(p.de_Athozott, r.AthozottEcsDatum);
  p.edt_AthozottErtek->setText(r.AthozottEcsErtek == 0 ? QString() : BefeszkMoneyText(r.AthozottEcsErtek, d));
  if (p.edt_Maradvany)
    p.edt_Maradvany->setText(r.MaradvanyErtek == 0 ? QString() : BefeszkMoneyText(r.MaradvanyErtek, d));
  if (p.lcb_FejlTart) {
    BefeszkSetComboValue(p.lcb_FejlTart, r.FejlTartID);
    p.edt_FejlTartErtek->setText(r.FejlTartErtek == 0 ? QString() : BefeszkMoneyText(r.FejlTartErtek, d));
  }
  ShowTerv(ATorveny);
  FUpdating = old;
}

// Lists the plan rows that are not deleted. Amount, percentage and hours are created as editable
// cells, but whether editing can start is decided by the table's edit triggers.
void Tfrm_BefeszkEszkozMod::ShowTerv(int ATorveny)
{
  const bool old = FUpdating;
  FUpdating = true;
  QTableWidget *t = Ecs[size_t(ATorveny)].tv_Terv;
  t->setRowCount(0);
  const int d = FDM->Eszkoz.Ertek.BaseTizedes;
  for (const TEcsTervSor &r : FDM->GetTervDS(ATorveny)) {
    if (r.RecState == 3)
      continue;
    const int n = t->rowCount();
    t->insertRow(n);
    t->setItem(n, 0, cell(d2s(r.IdoszakKezdet) + QStringLiteral(" > ") + d2s(r.Datum)));
    t->setItem(n, 1, cell(BefeszkMoneyText(r.Osszeg, d), true, true));
    t->setItem(n, 2, cell(BefeszkMoneyText(r.Szazalek, 4), true, true));
    t->setItem(n, 3, cell(r.Gepora.ToString(4, u','), true, true));
    // Rows that carry depreciation brought forward are greyed to set them apart from the planned
    // ones.
    if (r.TranzakcioID == ecrAthozatal)
      for (int c = 0; c < 4; ++c)
        t->item(n, c)->setForeground(QColor(0x80, 0x80, 0x80));
  }
  // Editing is switched off after each rebuild. The handler for a changed current cell switches it
  // on again when the user moves to a row that the rules allow to be edited; during the rebuild
  // itself FUpdating keeps that handler out.
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FUpdating = old;
}

// ---------------------------------------------------------------------------------------
// Rules.

int Tfrm_BefeszkEszkozMod::GetTorveny() const
{
  // Compares page widgets and not tab numbers, so the answer does not depend on the order of the
  // tabs.
  return pc_Ecs->currentWidget() == Ecs[ecsTorvenySZT].Page ? ecsTorvenySZT : ecsTorvenyTAO;
}

// Refreshes what depends on the two currencies: the caption of the rate, whether the rate can be
// edited and, for AAcq, the decimals of the acquisition amount. The decimals are reloaded before
// ShowErtekek, which formats with them.
void Tfrm_BefeszkEszkozMod::CurrencyRule(bool AAcq, bool ABase)
{
  if (!FDM)
    return;
  lb_Deviza->setText(QStringLiteral("(%1/%2)").arg(lcb_BeszerzesPenznem->currentText(), lcb_BasePenznem->currentText()));
  const TBefeszkEszkozModState s = TBefeszkEszkozModRules::EszkozState(*FDM, FEditExisting);
  BefeszkSetReadOnly(edt_Arfolyam, FView || !s.ArfolyamEditable);
  // A rate that the rules fix is locked against typing but the field stays enabled.
  // UpdateReadOnlyState repeats the same pair of calls, so the order must be kept in both places.
  edt_Arfolyam->setEnabled(true);
  if (AAcq)
    FBeszTizedes = BefeszkFokonyvTizedes(FDM->Controller(), FDM->tr_Local(), FDM->Eszkoz.CegID,
                                         FDM->Eszkoz.Ertek.BeszerzesPenznemID);
  if (AAcq || ABase)
    ShowErtekek();
}

// Applies the rules for the asset's main data after anything that can change them, such as
// loading, activation or switching to group handling. View mode overrides the rules everywhere. It
// finishes with the book currency and the depreciation page, whose states are derived separately.
void Tfrm_BefeszkEszkozMod::UpdateReadOnlyState()
{
  if (!FDM)
    return;
  const TBefeszkEszkozModState s = TBefeszkEszkozModRules::EszkozState(*FDM, FEditExisting);
  const bool ro = FView || !s.FoAdatEditable;
  for (QWidget *w : std::initializer_list<QWidget *>{rb_Egyedi, rb_Csoportos, edt_Mennyiseg, lcb_Meegyseg,
                                                     de_BeszerzesDatuma, lcb_BeszerzesPenznem, cbx_Athozott,
                                                     edt_LeltariPrefix, edt_BeszerzesErtek, edt_Gepora})
    BefeszkSetReadOnly(w, ro);
  BefeszkSetReadOnly(edt_Arfolyam, FView || !s.ArfolyamEditable);
  edt_Arfolyam->setEnabled(true);
  btn_FkszFrissit->setVisible(!FView && s.FkszFrissitVisible);
  for (QPushButton *b : {btn_BeruhazasUj, btn_BeruhazasModosit, btn_BeruhazasTorol})
    b->setVisible(!FView && s.BeruhazasGombokVisible);
  btn_Aktivalas->setVisible(!FView && s.AktivalasGombVisible);
  // The button and the activation date replace each other. isVisibleTo is needed because Init runs
  // before the dialog is on screen: isVisible would then be false for the button in any case, and
  // the date would be shown beside it.
  lb_AktivalvaDatum->setVisible(!btn_Aktivalas->isVisibleTo(this));
  lb_Aktivalas->setText(s.AktivalasCaption);
  QFont f = lb_Aktivalas->font();
  f.setPointSize(s.Aktivalt ? 9 : 8);
  lb_Aktivalas->setFont(f);
  lb_AktivalvaDatum->setText(d2s(FDM->Eszkoz.Aktivalva));
  UpdateBasePenznemReadOnly();
  UpdateEcsControls();
}

// Kept apart from UpdateReadOnlyState so that adding or removing an investment or accessory can
// recheck just the book currency.
void Tfrm_BefeszkEszkozMod::UpdateBasePenznemReadOnly()
{
  const TBefeszkEszkozModState s = TBefeszkEszkozModRules::EszkozState(*FDM, FEditExisting);
  BefeszkSetReadOnly(lcb_BasePenznem, FView || !s.BasePenznemEditable);
}

// Applies the rules to the page of the law whose tab is open. In view mode it returns at once,
// since Init has already locked the editors and running the rules could open them again.
void Tfrm_BefeszkEszkozMod::UpdateEcsControls()
{
  if (FView || !FDM)
    return;
  const int law = GetTorveny();
  const TBefeszkEcsState s = TBefeszkEszkozModRules::EcsState(*FDM, law);
  TEcsPage &p = Ecs[size_t(law)];
  lb_CsakAktivalasUtan->setVisible(s.AktivalasUtanLabelVisible);
  cbx_AzonosTorvenyek->setVisible(s.AzonosVisible);
  BefeszkSetReadOnly(cbx_AzonosTorvenyek, !s.AzonosEditable);
  for (QWidget *w : std::initializer_list<QWidget *>{p.lcb_Modszer, p.de_Kezdet, p.de_Athozott, p.edt_AthozottErtek})
    BefeszkSetReadOnly(w, !s.Editable);
  if (p.edt_Maradvany)
    BefeszkSetReadOnly(p.edt_Maradvany, !s.Editable);
  if (p.lcb_FejlTart) {
    BefeszkSetReadOnly(p.lcb_FejlTart, !s.Editable);
    BefeszkSetReadOnly(p.edt_FejlTartErtek, !s.Editable);
  }
  BefeszkSetReadOnly(p.lcb_Gyakorisag, !s.GyakorisagEditable);
  BefeszkSetReadOnly(p.cbx_Igazitas, !s.IgazitasEditable);
  // Same order as the radio buttons in BuildEcsPage, so index k means the same definition type in
  // the widgets and in the rule arrays.
  QWidget *values[5] = {p.edt_Evek, p.de_Vege, p.edt_Osszeg, p.edt_Szazalek, p.edt_Gepora};
  for (int k = 0; k < 5; ++k) {
    p.rb_Tipus[size_t(k)]->setEnabled(s.TipusGroupEnabled && s.TipusEnabled[size_t(k)]);
    BefeszkSetReadOnly(values[k], !s.ValueEditable[size_t(k)]);
    // An editable value is required: marked like the program's required editors.
    values[k]->setStyleSheet(s.ValueEditable[size_t(k)] ? QStringLiteral("background: #fff8dc;") : QString());
  }
  p.btn_Tervezes->setVisible(s.TervezesVisible);
  for (QWidget *w : std::initializer_list<QWidget *>{p.lb_Athozott, p.lb_AthozottErtek, p.de_Athozott, p.edt_AthozottErtek})
    w->setVisible(s.AthozottVisible);
  // The hours column is shown or hidden in both plans, although the rest of this method handles
  // one law.
  for (int l = 0; l < 2; ++l)
    Ecs[size_t(l)].tv_Terv->setColumnHidden(3, !s.GeporaColumnVisible);
}

// Stores one edited part of the definition, lets the module derive what depends on it, posts it,
// brings the other law into line and repaints both pages. AWhat uses the numbers passed by
// BuildEcsPage.
void Tfrm_BefeszkEszkozMod::EcsChanged(int ATorveny, int AWhat)
{
  Guard([&] {
    TEcsPage &p = Ecs[size_t(ATorveny)];
    TEcsTervParamSor &r = FDM->GetTervParamDS(ATorveny);
    // Called before the first field is written, and paired with PostTervParam after the last one.
    FDM->TervParamEditStart(ATorveny);
    switch (AWhat) {
    case 0: {
      const int chosen = BefeszkComboValue(p.lcb_Modszer);
      // The asset's type has a say in the method, so the stored value can differ from the one
      // chosen. The repaint at the end then puts the stored method back into the combo.
      r.Modszer = TBefeszkEszkozModRules::ModszerForTipus(FDM->Eszkoz.Tipus, chosen);
      FDM->TervParamModszerChanged(ATorveny);
      break;
    }
    case 1: r.Gyakorisag = BefeszkComboValue(p.lcb_Gyakorisag); break;
    case 2: r.LeirasTipus = p.rg_Tipus->checkedId(); break;
    case 3:
      r.KezdetiDatum = dateOf(p.de_Kezdet);
      // A new start date affects the term, so the module works out the dependent values before the
      // definition is posted.
      FDM->TervParamFutamidoChanged(ATorveny);
      break;
    case 4: r.IgazitasGyakorisagVegre = p.cbx_Igazitas->isChecked(); break;
    case 5: {
      r.AthozottEcsDatum = dateOf(p.de_Athozott);
      const auto v = BefeszkParseMoney(p.edt_AthozottErtek->text());
      if (!v)
        ZEF_RAISE(EORVENAException, QStringLiteral("Nem megfelelő paraméter!"));
      r.AthozottEcsErtek = BefeszkRound(*v, FDM->Eszkoz.Ertek.BaseTizedes);
      break;
    }
    case 6: {
      // Residual value and development reserve belong to their law only.
      const auto v = BefeszkParseMoney(p.edt_Maradvany ? p.edt_Maradvany->text() : p.edt_FejlTartErtek->text());
      if (!v)
        ZEF_RAISE(EORVENAException, QStringLiteral("Nem megfelelő paraméter!"));
      if (p.edt_Maradvany)
        r.MaradvanyErtek = BefeszkRound(*v, FDM->Eszkoz.Ertek.BaseTizedes);
      else {
        r.FejlTartID = BefeszkComboValue(p.lcb_FejlTart);
        r.FejlTartErtek = BefeszkRound(*v, FDM->Eszkoz.Ertek.BaseTizedes);
      }
      // Returns here on purpose: these values are not copied to the other law, so neither the copy
      // nor the repaint below is needed.
      FDM->PostTervParam(ATorveny);
      return;
    }
    default: break;
    }
    FDM->PostTervParam(ATorveny);
    // The flag is raised around the copy so that a change arriving meanwhile does not start a
    // second copy in the opposite direction.
    if (!FFieldChange) {
      FFieldChange = true;
      TBefeszkEszkozModRules::CopyTervParam(*FDM, ATorveny);
      FFieldChange = false;
    }
    // Both pages are repainted because the copy may have changed the definition whose tab is not
    // open.
    ShowEcs(ecsTorvenySZT);
    ShowEcs(ecsTorvenyTAO);
    UpdateEcsControls();
  });
}

// Takes over one of the five defining values. It has its own error handling instead of Guard,
// because a rejected value must also be cleared and the user led back to the editor.
void Tfrm_BefeszkEszkozMod::EcsValueChanged(int ATorveny, QWidget *AEditor)
{
  // An editor that cannot take the focus is not open to the user, so its text must not be written
  // back.
  if (FUpdating || !FDM || AEditor->focusPolicy() == Qt::NoFocus)
    return;
  TEcsPage &p = Ecs[size_t(ATorveny)];
  TEcsTervParamSor &r = FDM->GetTervParamDS(ATorveny);
  try {
    FDM->TervParamEditStart(ATorveny);
    auto number = [](QLineEdit *AEdit) {
      const auto v = BefeszkParseMoney(AEdit->text());
      // A negative number is refused in the same way as unreadable text, and the message quotes
      // what was typed.
      if (!v || *v < 0)
        ZEF_RAISE(EORVENAException, QStringLiteral("Érvénytelen szám: ") + AEdit->text());
      return *v;
    };
    if (AEditor == p.edt_Evek) {
      const Currency y = number(p.edt_Evek);
      // Caps the number of years before the term is calculated from it: 1000 is still accepted,
      // 1001 is not.
      if (y > 1000)
        ZEF_RAISE(EORVENAException, QStringLiteral("Az 'Évek száma' túl nagy."));
      r.EcsEvek = y;
    } else if (AEditor == p.de_Vege)
      r.EcsVegeDatum = dateOf(p.de_Vege);
    else if (AEditor == p.edt_Osszeg)
      r.EcsOsszegPerEv = number(p.edt_Osszeg);
    else if (AEditor == p.edt_Szazalek)
      r.EcsSzazalekPerEv = number(p.edt_Szazalek);
    else if (AEditor == p.edt_Gepora)
      r.EcsGeporaPerEv = int(number(p.edt_Gepora).Trunc());
    // The module recalculates the term from the value just stored, and only then is the definition
    // posted and copied, so the other law receives the finished result.
    FDM->TervParamFutamidoChanged(ATorveny);
    FDM->PostTervParam(ATorveny);
    if (!FFieldChange) {
      FFieldChange = true;
      TBefeszkEszkozModRules::CopyTervParam(*FDM, ATorveny);
      FFieldChange = false;
    }
    ShowEcs(ecsTorvenySZT);
    ShowEcs(ecsTorvenyTAO);
  } catch (const zef::Exception &e) {
    QString msg = QStringLiteral("Nem megfelelő paraméter!");
    // The extra sentence is chosen by looking for the field's name in the message, which the limit
    // check above contains. Changing that wording would drop the sentence.
    if (e.Message().contains(QStringLiteral("Évek száma")))
      msg += QStringLiteral(" Az 'Évek száma' túlcsordul!");
    msg += QStringLiteral("\r\r") + e.Message();
    ShowError(msg);
    if (auto *le = qobject_cast<QLineEdit *>(AEditor))
      le->clear();
    // If another value was wrong, the years are emptied in the record and on screen too, so a term
    // from an earlier definition does not remain beside the cleared field.
    if (AEditor != p.edt_Evek) {
      r.EcsEvek = 0;
      p.edt_Evek->clear();
    }
    if (AEditor->focusPolicy() != Qt::NoFocus)
      AEditor->setFocus();
  }
}

// Stores an edited plan cell and recalculates the plan from it. Column 0 is the period text and is
// not a value, so it is ignored.
void Tfrm_BefeszkEszkozMod::TervCellChanged(int ATorveny, int ARow, int AColumn)
{
  if (FUpdating || AColumn < 1)
    return;
  Guard([&] {
    std::vector<TEcsTervSor> &terv = FDM->GetTervDS(ATorveny);
    int n = -1;
    for (TEcsTervSor &r : terv) {
      // Counts the rows that are not deleted until the edited table row is reached, matching how
      // ShowTerv lists them.
      if (r.RecState == 3 || ++n != ARow)
        continue;
      // A row the rules protect is left untouched, and the repaint after the loop replaces the
      // typed text with the stored value.
      if (!TBefeszkEszkozModRules::TervRowEditable(*FDM, ATorveny, r))
        break;
      const auto v = BefeszkParseMoney(Ecs[size_t(ATorveny)].tv_Terv->item(ARow, AColumn)->text());
      if (!v)
        ZEF_RAISE(EORVENAException, QStringLiteral("Nem megfelelő paraméter!"));
      // The edited column decides which figure leads the recalculation: 1 the amount, 2 the
      // percentage, 3 the machine hours. The module works out the rest from that one.
      TecsCalcType how = eccByOsszeg;
      if (AColumn == 1)
        r.Osszeg = *v;
      else if (AColumn == 2) {
        r.Szazalek = *v;
        how = eccBySzazalek;
      } else {
        r.Gepora = *v;
        how = eccByGepora;
      }
      FDM->RecalcTervBy(ATorveny, r.ID, how);
      // The loop ends right after the recalculation, so r is not used again even if the module has
      // rearranged the plan's rows.
      break;
    }
    ShowTerv(ATorveny);
    Ecs[size_t(ATorveny)].tv_Terv->setFocus();
  });
}

// With a common definition both laws get a new plan, otherwise just the one whose tab is open.
// Both tables are repainted in either case.
void Tfrm_BefeszkEszkozMod::btn_TervezesClick()
{
  Guard([this] {
    if (FDM->Eszkoz.AzonosTorvenyek) {
      FDM->GenerateTerv(ecsTorvenySZT);
      FDM->GenerateTerv(ecsTorvenyTAO);
    } else
      FDM->GenerateTerv(GetTorveny());
    ShowTerv(ecsTorvenySZT);
    ShowTerv(ecsTorvenyTAO);
  });
}

void Tfrm_BefeszkEszkozMod::btn_AktivalasClick()
{
  // An asset is activated once; a valid activation date makes this a no-op.
  if (!FDM || FDM->Eszkoz.Aktivalva.isValid())
    return;
  QDate minDate;
  FDM->CheckAktivalasDate(minDate, false);
  const std::optional<QDate> date = AskAktivalasDate(minDate);
  if (!date)
    return;
  // Cancelling the date or answering no here leaves the asset unchanged, because the rules are
  // applied only after both steps.
  if (!Ask(QStringLiteral("Az aktiválás után már nem módosíthat az eszköz főbb adatain. Aktiválja?")))
    return;
  Guard([this, &date] {
    TBefeszkEszkozModRules::Aktival(*FDM, *date);
    // Activation closes the main data and opens depreciation planning, so the states of all these
    // controls are worked out again.
    UpdateReadOnlyState();
  });
}

// The child dialog is given mode 3 and index -1 for a new record, where ErtekModosit passes 2 and
// the record's index. It works on the module directly, so after acceptance the list and the totals
// are simply repainted. The unique_ptr deletes the dialog on return even though it has a parent.
void Tfrm_BefeszkEszkozMod::ErtekUj(int AKind)
{
  std::unique_ptr<Tfrm_BefeszkErtekMod> d;
  if (AKind == 0)
    d = std::make_unique<Tfrm_BeruhazasMod>(FDM, 3, -1, this);
  else
    d = std::make_unique<Tfrm_TartozekMod>(FDM, 3, -1, this);
  if (RunDialog(d.get()) == QDialog::Accepted) {
    ShowErtekList(AKind);
    ShowErtekek();
  }
  // A first record can change whether the book currency may still be altered, so that rule is
  // checked again.
  UpdateBasePenznemReadOnly();
}

void Tfrm_BefeszkEszkozMod::ErtekModosit(int AKind)
{
  QTableWidget *t = AKind == 0 ? tv_Beruhazas : tv_Tartozek;
  if (t->currentRow() < 0)
    return;
  // The table row is not the record's position once a deleted record has been skipped, so the
  // index stored in the cell is used.
  const int i = t->item(t->currentRow(), 0)->data(Qt::UserRole).toInt();
  std::unique_ptr<Tfrm_BefeszkErtekMod> d;
  if (AKind == 0)
    d = std::make_unique<Tfrm_BeruhazasMod>(FDM, 2, i, this);
  else
    d = std::make_unique<Tfrm_TartozekMod>(FDM, 2, i, this);
  if (RunDialog(d.get()) == QDialog::Accepted) {
    ShowErtekList(AKind);
    ShowErtekek();
  }
}

// Removes the selected record after a confirmation. How depends on its RecState: 1 is dropped from
// memory at once, while any other is marked 3 and leaves the list on the repaint.
void Tfrm_BefeszkEszkozMod::ErtekTorol(int AKind)
{
  QTableWidget *t = AKind == 0 ? tv_Beruhazas : tv_Tartozek;
  if (t->currentRow() < 0)
    return;
  if (!Ask(AKind == 0 ? QStringLiteral("Valóban törli a kijelölt beruházás rekordot?")
                      : QStringLiteral("Valóban törli a kijelölt tartozék rekordot?")))
    return;
  std::vector<TBefeszkErtekSor> &rows = AKind == 0 ? FDM->Beruhazasok : FDM->Tartozekok;
  const size_t i = size_t(t->item(t->currentRow(), 0)->data(Qt::UserRole).toInt());
  if (rows[i].RecState == 1) {
    // Entered since the asset was opened: simply gone.
    rows.erase(rows.begin() + std::ptrdiff_t(i));
    UpdateBasePenznemReadOnly();
  } else
    rows[i].RecState = 3; // deleted in the database when the asset is saved
  // The totals are recalculated before the repaint. The rebuild of the list is needed for more
  // than display: after erasing record 1 of three, the former record 2 becomes 1, and the indexes
  // stored in the old cells would point to the wrong record.
  FDM->RecalcEszkozErtek();
  ShowErtekList(AKind);
  ShowErtekek();
}

// Returns true only if the module has saved the asset. Errors are shown here and end in false, so
// the caller needs no handling of its own. Outside edit mode there is nothing to save and the
// answer is false.
bool Tfrm_BefeszkEszkozMod::PostData()
{
  if (!FDM || FView)
    return false;
  try {
    // What the user typed last counts even if the editor has not been left.
    FDM->Eszkoz.Megnevezes = edt_Megnevezes->text().trimmed();
    FDM->Eszkoz.MegnevezesIdegen = edt_MegnevezesIdegen->text().trimmed();
    FDM->Eszkoz.LeltariPrefix = edt_LeltariPrefix->text().trimmed();
    // Pressing Enter can trigger OK while the amount still has the focus, before its own handler
    // has stored it. A locked amount is not read back, so the stored figure stays exact.
    if (!edt_BeszerzesErtek->isReadOnly()) {
      const auto v = BefeszkParseMoney(edt_BeszerzesErtek->text());
      if (!v)
        ZEF_RAISE(EORVENAException, QStringLiteral("Az érték formátuma hibás."));
      FDM->Eszkoz.Ertek.BeszerzesErtek = BefeszkRound(*v, FBeszTizedes);
    }
    // The required fields are checked in turn and the first missing one stops the save: the name,
    // the group, then the inventory prefix. The texts were trimmed above, so one made of spaces
    // counts as missing.
    if (FDM->Eszkoz.Megnevezes.isEmpty())
      ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"Megnevezés\" mező megadása kötelező!"));
    if (!FDM->Eszkoz.CsoportID)
      ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"Csoport\" mező megadása kötelező!"));
    if (FDM->Eszkoz.LeltariPrefix.isEmpty())
      ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"Leltári szám\" mező megadása kötelező!"));
    // The first page is opened before saving, so if PostEszkoz fails the user is back at the
    // acquisition data with the message.
    pc_Main->setCurrentIndex(0);
    return FDM->PostEszkoz();
  } catch (const zef::EAbort &) {
    return false;
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
    return false;
  }
}
