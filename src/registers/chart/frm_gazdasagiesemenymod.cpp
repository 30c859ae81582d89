/*
 * Edits one business event together with its debit and credit lines: the header fields come from a
 * form specification, the lines box is laid out by hand under them. The constructor makes the
 * header and then calls BuildLines(), which connects the line editors, buttons, save hooks and the
 * line observer. Line commands go through LineAction() and header choices through
 * ApplyHeaderRules(); both end in RefreshLineState(), which the observer also reaches by a queued
 * call. FRefreshQueued is shared by the observer and that refresh, so that reading the lines
 * doesn't ask for another refresh. In a list's detail page Dokkol() replaces the observer with a
 * view that follows the shown event.
 */
#include "frm_gazdasagiesemenymod.h"

#include "registers/money/afatipus.h"
#include "registers/registerpickers.h"
#include "common_szamlatukor.h"
#include "dm_gazdasagiesemeny.h"
#include "fszjelleg.h"

#include "common/common_selector.h"
#include "common/dokkoltnezet.h"

#include "zef/common/dialogs.h"
#include "zef/common/valueconverters.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/common/exceptiontext.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using zef::Variant;

namespace {
// The line fields with a picker: the accounts and the collection codes of the three kinds.
struct TLinePicker
{
  // Field is what the picker fills, Column is the grid column showing it. They agree for the
  // accounts but not for the codes: GYKOD_MUNKASZAM_ID holds the id, MUNKASZAMKOD shows the code.
  const char *Field, *Column, *Caption, *Button, *Hint;
  TKnowSelectorForm Form;
  // 0 for the accounts. 1 to 3 filters GYUJTOKODOK by TIPUS and, less one, is the index of the
  // lookup in BuildLines().
  int Tipus;
};
// BuildLines() and eventFilter() match these rows by position with their own arrays of buttons, so
// a row added or moved here must be added or moved there too.
const TLinePicker kLinePickers[] = {
    {"T_FKVSZ", "T_FKVSZ", "Tartozik", "btn_T_FKVSZ", "Főkönyvi szám választás a törzsből",
     TKnowSelectorForm::ksfFokonyviszam, 0},
    {"K_FKVSZ", "K_FKVSZ", "Követel", "btn_K_FKVSZ", "Főkönyvi szám választás a törzsből",
     TKnowSelectorForm::ksfFokonyviszam, 0},
    {"GYKOD_MUNKASZAM_ID", "MUNKASZAMKOD", "Munkaszám", "btn_MUNKASZAM", "Munkaszám választás a törzsből",
     TKnowSelectorForm::ksfGyujtokod, 1},
    {"GYKOD_KOLTSEGHELY_ID", "KOLTSEGHELYKOD", "Költséghely", "btn_KOLTSEGHELY", "Költséghely választás a törzsből",
     TKnowSelectorForm::ksfGyujtokod, 2},
    {"GYKOD_KOLTSEGVISELO_ID", "KOLTSEGVISELOKOD", "Költségviselő", "btn_KOLTSEGVISELO",
     "Költségviselő választás a törzsből", TKnowSelectorForm::ksfGyujtokod, 3}};
} // namespace

// Any change of the lines refreshes the totals once control is back in the event loop:
// the sums walk the lines, which must not happen in the middle of a post or a scroll.
class Tfrm_GAZDASAGIESEMENYMOD::TLineObserver : public zef::IzefDataSetObserver
{
public:
  // The form and the dataset are held by reference and must outlive the observer. It is registered
  // exactly as long as it exists, so resetting FObserver is enough to stop the notifications.
  TLineObserver(Tfrm_GAZDASAGIESEMENYMOD &AForm, zef::TzefDataSet &ADataSet) : FForm(AForm), FDataSet(ADataSet)
  {
    FDataSet.AddObserver(this);
  }
  ~TLineObserver() override { FDataSet.RemoveObserver(this); }
  void DataEvent(zef::TzefDataEvent, int) override
  {
    // One queued refresh serves a whole burst: ten events from one scroll lead to a single call.
    // Events raised while RefreshLineState() runs are dropped here as well.
    if (FForm.FRefreshQueued)
      return;
    FForm.FRefreshQueued = true;
    // With the form as context object Qt discards the queued call if the form is destroyed first.
    // LineAction() ends in RefreshLineState(), which lowers the flag again even when
    // LineKeyChange() fails with a zef::Exception.
    QMetaObject::invokeMethod(
        &FForm, [form = &FForm] { form->LineAction([form] { form->FDM->LineKeyChange(); }); }, Qt::QueuedConnection);
  }

private:
  Tfrm_GAZDASAGIESEMENYMOD &FForm;
  zef::TzefDataSet &FDataSet;
};

Tfrm_GAZDASAGIESEMENYMOD::Tfrm_GAZDASAGIESEMENYMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_GAZDASAGIESEMENYMOD"));
  setWindowTitle(QStringLiteral("Gazdasági esemény adatainak megadása"));
  // May be null: the form is then laid out without data, and the methods that need the module
  // return at once.
  FDM = qobject_cast<Tdm_GAZDASAGIESEMENY *>(DBProperties()->DataModule());
  if (FDM && FDM->Penztar_Type())
    setWindowTitle(windowTitle() + QStringLiteral(" pénztárban"));
  TRegisterDBComboBox::TItems jellegek, afatipusok;
  std::vector<TFszJelleg::TItem> j;
  TFszJelleg::LoadItems(j);
  // The lists give text before code while the combo items want the key first, hence the swap.
  for (const auto &[text, code] : j)
    jellegek.emplace_back(Variant(code), text);
  std::vector<TAFATipus::TItem> a;
  TAFATipus::LoadItems(a);
  for (const auto &[text, code] : a)
    afatipusok.emplace_back(Variant(code), text);
  // Petty cash keeps its events in petty-cash journals only.
  const TRegisterDBComboBox::TItems naplotipusok =
      FDM ? FDM->NaplotipusItems()
          : TRegisterDBComboBox::ItemsOfSQL(
                QStringLiteral("select NAPLOTIPUS_ID, MEGNEVEZES from NAPLOTIPUSOK order by NAPLOTIPUS_ID"));
  // The code below takes the editors by index in the order of these specifications, from 0 for
  // MEGNEVEZES to 9 for LEIRAS. A field put in between shifts all indexes after it, and the static
  // casts don't check the type.
  const std::vector<QWidget *> w = SetupRegisterForm(
      *this, FDM ? FDM->ds_GAZDESEM : nullptr,
      {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 60),
       FormCombo("NAPLOTIPUS_ID", QStringLiteral("Napló típus:"), naplotipusok),
       FormCombo("NAPLO_ID", QStringLiteral("Napló:"), {}, true),
       FormCombo("FSZJELLEG", QStringLiteral("Főkönyvi jelleg:"), jellegek),
       FormCombo("AFATIPUS", QStringLiteral("ÁFA típus:"), afatipusok, true),
       FormComboSQL("PARTNER_ID", QStringLiteral("Partner:"),
                    QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CURRENT_CEG_ID and "
                                   "coalesce(TOROLT, 0) = 0 order by NEV"),
                    true),
       FormComboSQL("FIZETESIMOD_ID", QStringLiteral("Fizetési mód:"),
                    QStringLiteral("select FIZETESIMOD_ID, MEGNEVEZES from FIZETESIMODOK order by MEGNEVEZES"), true),
       FormCheck("PERCENTMODE", QStringLiteral("Százalékos értékek")),
       FormComboSQL("PENZNEM_ID", QStringLiteral("Pénznem:"),
                    QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID"), true),
       FormEdit("LEIRAS", QStringLiteral("Leírás:"))},
      640);
  // LEIRAS has to stay last: BuildLines() starts the tab order of the lines at Editors.back().
  Editors = {static_cast<zef::TzefDBEdit *>(w[0]), static_cast<zef::TzefDBEdit *>(w[9])};
  cb_NAPLOTIPUS = static_cast<TRegisterDBComboBox *>(w[1]);
  cb_NAPLO = static_cast<TRegisterDBComboBox *>(w[2]);
  cb_FSZJELLEG = static_cast<TRegisterDBComboBox *>(w[3]);
  cb_AFATIPUS = static_cast<TRegisterDBComboBox *>(w[4]);
  cb_PARTNER = static_cast<TRegisterDBComboBox *>(w[5]);
  cb_FIZETESIMOD = static_cast<TRegisterDBComboBox *>(w[6]);
  chk_PERCENTMODE = static_cast<TRegisterDBCheckBox *>(w[7]);
  cb_PENZNEM = static_cast<TRegisterDBComboBox *>(w[8]);
  // A chosen journal type, nature or VAT type: the rules of the header, the journals of
  // the type, the value column's format.
  cb_NAPLOTIPUS->OnChosen = [this](int) { ApplyHeaderRules(true); };
  cb_FSZJELLEG->OnChosen = [this](int) { ApplyHeaderRules(false); };
  cb_AFATIPUS->OnChosen = cb_FSZJELLEG->OnChosen;
  cb_PENZNEM->OnChosen = cb_FSZJELLEG->OnChosen;
  connect(chk_PERCENTMODE, &QCheckBox::clicked, this, [this] { ApplyHeaderRules(false); });
  // Must come last: it uses Editors and applies the header rules, which touch the combos assigned
  // above.
  BuildLines(FDM);
}

Tfrm_GAZDASAGIESEMENYMOD::~Tfrm_GAZDASAGIESEMENYMOD() = default;

// Lays out the grid, the current line's editors, the buttons and the automatic row, then sets the
// tab order. The wiring to the data follows only after the check for a module, and the header
// rules come at the end because they need all these widgets.
void Tfrm_GAZDASAGIESEMENYMOD::BuildLines(Tdm_GAZDASAGIESEMENY *ADM)
{
  auto *form = qobject_cast<QFormLayout *>(pnl_DBDIALOG->layout());
  auto *box = new QGroupBox(QStringLiteral("Tételek"), pnl_DBDIALOG);
  box->setObjectName(QStringLiteral("grp_TETELEK"));
  auto *l = new QVBoxLayout(box);
  zef::TzefDataSource *lines = ADM ? ADM->ds_GazdEsemenyTetelek : nullptr;

  gr_TETELEK = new zef::TzefGrid(box);
  gr_TETELEK->setObjectName(QStringLiteral("gr_TETELEK"));
  const std::pair<const char *, QString> columns[] = {{"T_FKVSZ", QStringLiteral("Tartozik")},
                                                      {"K_FKVSZ", QStringLiteral("Követel")},
                                                      {"ERTEK", QStringLiteral("Érték")},
                                                      {"AFAKULCSNEV", QStringLiteral("ÁFA")},
                                                      {"AFABONTAZON", QStringLiteral("ÁFA bontás")},
                                                      {"MUNKASZAMKOD", QStringLiteral("Munkaszám")},
                                                      {"KOLTSEGHELYKOD", QStringLiteral("Költséghely")},
                                                      {"KOLTSEGVISELOKOD", QStringLiteral("Költségviselő")}};
  for (const auto &[field, caption] : columns) {
    zef::TzefGridColumn &c = gr_TETELEK->AddColumn(QString::fromLatin1(field), caption);
    // Wide enough for the caption plus 30 pixels, but at least 90: a caption of 50 pixels gives
    // 90, one of 100 gives 130.
    c.Width = std::max(90, gr_TETELEK->fontMetrics().horizontalAdvance(caption) + 30);
    // A starting format only; ApplyHeaderRules() replaces it with the one from ErtekFormat().
    if (QByteArray(field) == "ERTEK")
      c.DisplayFormat = QStringLiteral("#,##0.00");
    if (QByteArray(field) == "AFAKULCSNEV")
      c.Width = 150;
  }
  // Widths and formats were set directly on the columns, so the grid is told once, after the loop.
  gr_TETELEK->ColumnsChanged();
  gr_TETELEK->setMinimumHeight(150);
  // A short list in the order of entry: no grouping, filter row or sort of its own.
  gr_TETELEK->SetGroupPanelVisible(false);
  gr_TETELEK->SetFilterRowVisible(false);
  if (lines)
    gr_TETELEK->SetDataSet(lines->DataSet());
  gr_TETELEK->SetSort({});
  l->addWidget(gr_TETELEK, 1);

  // The current line's editors.
  auto *edits = new QGridLayout;
  ed_T_FKVSZ = RegisterTextEdit(box, lines, "T_FKVSZ", 15);
  ed_K_FKVSZ = RegisterTextEdit(box, lines, "K_FKVSZ", 15);
  ed_ERTEK = RegisterTextEdit(box, lines, "ERTEK", 18);
  zef::TzefDatabaseController *c =
      ADM && ADM->uds_GAZDESEM() ? ADM->uds_GAZDESEM()->Controller() : nullptr;
  // Rates of country 14 come first, then the other countries by name, with the higher KULCS first
  // inside a country. The list of cb_AUTO_AFAKULCS repeats this order, so change the two together.
  lcb_AFAKULCS_ID = RegisterLookup(box, lines, "AFAKULCS_ID", c,
                                   QStringLiteral("select K.AFAKULCS_ID, K.MEGNEVEZES from AFAKULCSOK K "
                                                  "left join ORSZAGOK O on O.ORSZAG_ID = K.ORSZAG_ID "
                                                  "order by iif(K.ORSZAG_ID = 14, 0, 1), O.MEGNEVEZES, K.KULCS desc, "
                                                  "K.SZAMLARA"),
                                   QStringLiteral("MEGNEVEZES"));
  // This list has no query of its own: it shows the rows that FDM->OpenAfaBontas() loaded last,
  // and RefreshLineState() reloads them for the current line's rate.
  lcb_AFABONTAS_ID = new zef::TzefDBLookupCombobox(box);
  lcb_AFABONTAS_ID->setObjectName(QStringLiteral("lcb_AFABONTAS_ID"));
  lcb_AFABONTAS_ID->Properties()->SetKeyFieldNames(QStringLiteral("AFABONTAS_ID"));
  lcb_AFABONTAS_ID->Properties()->SetListFieldNames(QStringLiteral("MEGNEVEZES"));
  if (ADM) {
    lcb_AFABONTAS_ID->Properties()->SetListSource(ADM->ds_AFABONTAS);
    lcb_AFABONTAS_ID->Bind(lines, QStringLiteral("AFABONTAS_ID"));
  }
  // The pickers beside the accounts and the codes; the codes list those of their kind.
  QToolButton **buttons_[] = {&btn_T_FKVSZ, &btn_K_FKVSZ, &btn_MUNKASZAM, &btn_KOLTSEGHELY, &btn_KOLTSEGVISELO};
  // Addresses of the member pointers, so that the loop fills the members themselves; both arrays
  // follow the order of kLinePickers.
  zef::TzefDBLookupCombobox **codes[] = {&lcb_MUNKASZAM, &lcb_KOLTSEGHELY, &lcb_KOLTSEGVISELO};
  for (size_t p = 0; p < std::size(kLinePickers); ++p) {
    const TLinePicker &k = kLinePickers[p];
    *buttons_[p] = RegisterEditorButton(box, k.Button, QStringLiteral("…"), QString::fromUtf8(k.Hint));
    connect(*buttons_[p], &QToolButton::clicked, this,
            [this, form = k.Form, field = QString::fromLatin1(k.Field), tipus = k.Tipus] { Pick(form, field, tipus); });
    // Only the codes get a lookup. For KOLTSEGHELY Tipus is 2, which fills codes[1] and lists the
    // rows with TIPUS = 2; the id column takes the name of the bound field.
    if (k.Tipus > 0)
      *codes[k.Tipus - 1] = RegisterLookup(
          box, lines, k.Field, c,
          QStringLiteral("select GYUJTOKOD_ID as %1, cast(GYUJTOKOD || ' - ' || MEGNEVEZES as varchar(100)) as "
                         "MEGNEVEZES from GYUJTOKODOK where TIPUS = %2 and CEG_ID = :CURRENT_CEG_ID order by GYUJTOKOD")
              .arg(QString::fromLatin1(k.Field))
              .arg(k.Tipus),
          QStringLiteral("MEGNEVEZES"));
  }
  const std::pair<QString, QWidget *> cells[] = {
      {QStringLiteral("Tartozik:"), RegisterEditorRow(ed_T_FKVSZ, {btn_T_FKVSZ})},
      {QStringLiteral("Követel:"), RegisterEditorRow(ed_K_FKVSZ, {btn_K_FKVSZ})},
      {QStringLiteral("Érték:"), ed_ERTEK},
      {QStringLiteral("ÁFA:"), lcb_AFAKULCS_ID},
      {QStringLiteral("ÁFA bontás:"), lcb_AFABONTAS_ID},
      {QStringLiteral("Munkaszám:"), RegisterEditorRow(lcb_MUNKASZAM, {btn_MUNKASZAM})},
      {QStringLiteral("Költséghely:"), RegisterEditorRow(lcb_KOLTSEGHELY, {btn_KOLTSEGHELY})},
      {QStringLiteral("Költségviselő:"), RegisterEditorRow(lcb_KOLTSEGVISELO, {btn_KOLTSEGVISELO})}};
  // eventFilter() needs the key presses of these editors for F2; Insert and Ctrl+Delete are
  // handled from them as well.
  for (QWidget *editor : std::initializer_list<QWidget *>{ed_T_FKVSZ, ed_K_FKVSZ, lcb_MUNKASZAM, lcb_KOLTSEGHELY,
                                                          lcb_KOLTSEGVISELO})
    editor->installEventFilter(this);
  int i = 0;
  for (const auto &[label, editor] : cells) {
    // Three label and editor pairs to a row, each pair taking two columns: the fifth cell, i = 4,
    // lands in row 1 with its label in column 2 and its editor in column 3.
    const int row = i / 3, col = (i % 3) * 2;
    auto *lbl = new QLabel(label, box);
    lbl->setBuddy(editor);
    edits->addWidget(lbl, row, col);
    edits->addWidget(editor, row, col + 1);
    ++i;
  }
  // Only the editor columns stretch, the third of them twice as much as the others.
  edits->setColumnStretch(1, 1);
  edits->setColumnStretch(3, 1);
  edits->setColumnStretch(5, 2);
  l->addLayout(edits);

  auto *buttons = new QHBoxLayout;
  auto button = [&](QPushButton *&AButton, const char *AName, const QString &AText) {
    AButton = new QPushButton(AText, box);
    AButton->setObjectName(QString::fromLatin1(AName));
    buttons->addWidget(AButton);
  };
  button(btn_TETEL_UJ, "btn_TETEL_UJ", QStringLiteral("Új sor"));
  button(btn_TETEL_TOROL, "btn_TETEL_TOROL", QStringLiteral("Sor törlése"));
  // The automatic lines' VAT rate and breakdown: chosen here, not stored with the event.
  cb_AUTO_AFAKULCS = new QComboBox(box);
  cb_AUTO_AFAKULCS->setObjectName(QStringLiteral("cb_AUTO_AFAKULCS"));
  // The blank first item carries an invalid QVariant, which the code below and LoadAutoAfabontas()
  // read as no rate chosen.
  cb_AUTO_AFAKULCS->addItem(QString(), QVariant());
  if (zef::TzefDatabaseController *lc = ADM && ADM->uds_GAZDESEM() ? ADM->uds_GAZDESEM()->Controller() : nullptr) {
    // Read once while the form is built, so a rate stored later shows up only in a newly made
    // form.
    zef::TzefDataSetPtr k = lc->ExecSQLResult(
        QStringLiteral("select K.AFAKULCS_ID, K.MEGNEVEZES from AFAKULCSOK K left join ORSZAGOK O on O.ORSZAG_ID = "
                       "K.ORSZAG_ID order by iif(K.ORSZAG_ID = 14, 0, 1), O.MEGNEVEZES, K.KULCS desc, K.SZAMLARA"),
        {}, {});
    for (k->First(); !k->Eof(); k->Next())
      cb_AUTO_AFAKULCS->addItem(k->Fields(1).AsString(), k->Fields(0).AsInteger());
  }
  cb_AUTO_AFABONTAS = new QComboBox(box);
  cb_AUTO_AFABONTAS->setObjectName(QStringLiteral("cb_AUTO_AFABONTAS"));
  // Stays disabled until LoadAutoAfabontas() finds a chosen rate.
  cb_AUTO_AFABONTAS->setEnabled(false);
  cb_AUTO_AFABONTAS->setMinimumContentsLength(12);
  buttons->addStretch(1);
  lbl_OSSZESEN = new QLabel(box);
  lbl_OSSZESEN->setObjectName(QStringLiteral("lbl_OSSZESEN"));
  buttons->addWidget(lbl_OSSZESEN);
  l->addLayout(buttons);
  // The automatic lines on a row of their own.
  auto *auto_ = new QHBoxLayout;
  auto_->addWidget(new QLabel(QStringLiteral("ÁFA kulcs:"), box));
  auto_->addWidget(cb_AUTO_AFAKULCS, 1);
  auto_->addWidget(new QLabel(QStringLiteral("ÁFA bontás:"), box));
  auto_->addWidget(cb_AUTO_AFABONTAS, 1);
  btn_AUTOTETEL = new QPushButton(QStringLiteral("Automatikus tételek"), box);
  btn_AUTOTETEL->setObjectName(QStringLiteral("btn_AUTOTETEL"));
  btn_AUTOTETEL->setToolTip(QStringLiteral("Százalékos eseménynél az áfakulcs megadása után: a partner, a nettó és "
                                           "az áfa tételek"));
  auto_->addWidget(btn_AUTOTETEL);
  l->addLayout(auto_);
  if (form)
    form->addRow(box);

  // Each call links two neighbours, so a new control must be put between the two calls it
  // separates. The chain runs from the last header editor to the OK button.
  QWidget::setTabOrder(Editors.back(), gr_TETELEK);
  QWidget::setTabOrder(gr_TETELEK, ed_T_FKVSZ);
  QWidget::setTabOrder(ed_T_FKVSZ, ed_K_FKVSZ);
  QWidget::setTabOrder(ed_K_FKVSZ, ed_ERTEK);
  QWidget::setTabOrder(ed_ERTEK, lcb_AFAKULCS_ID);
  QWidget::setTabOrder(lcb_AFAKULCS_ID, lcb_AFABONTAS_ID);
  QWidget::setTabOrder(lcb_AFABONTAS_ID, lcb_MUNKASZAM);
  QWidget::setTabOrder(lcb_MUNKASZAM, lcb_KOLTSEGHELY);
  QWidget::setTabOrder(lcb_KOLTSEGHELY, lcb_KOLTSEGVISELO);
  QWidget::setTabOrder(lcb_KOLTSEGVISELO, btn_TETEL_UJ);
  QWidget::setTabOrder(btn_TETEL_UJ, btn_TETEL_TOROL);
  QWidget::setTabOrder(btn_TETEL_TOROL, cb_AUTO_AFAKULCS);
  QWidget::setTabOrder(cb_AUTO_AFAKULCS, cb_AUTO_AFABONTAS);
  QWidget::setTabOrder(cb_AUTO_AFABONTAS, btn_AUTOTETEL);
  QWidget::setTabOrder(btn_AUTOTETEL, btn_OK);
  // The lines' editors and the grid's eight columns need the width.
  setMinimumWidth(900);
  // Adds 370 pixels for the lines but stops at 800: a height of 300 becomes 670, one of 500
  // becomes 800 instead of 870.
  resize(900, std::min(800, height() + 370));

  // Without a module the form is only laid out; nothing below is connected.
  if (!ADM)
    return;
  zef::TzefFiredacQuery *ds = ADM->uds_GazdEsemenyTetelek();
  // If Append() throws, the focus stays where it was and LineAction() reports the error.
  connect(btn_TETEL_UJ, &QPushButton::clicked, this, [this, ds] {
    LineAction([this, ds] {
      ds->Append();
      ed_T_FKVSZ->setFocus();
    });
  });
  connect(btn_TETEL_TOROL, &QPushButton::clicked, this, [this, ds] {
    LineAction([ds] {
      // A new line not yet posted is dropped without a question; only deleting a posted line asks
      // first.
      if (ds->State() == zef::TDataSetState::dsInsert) {
        ds->Cancel();
        return;
      }
      if (ds->Active() && !ds->IsEmpty() && zef::AskYesNo(QStringLiteral("Valóban törölni akarja?")))
        ds->Delete();
    });
  });
  // The signal comes only from the user's own choice, not from code. Choosing the same rate again
  // also fires it and so clears the chosen breakdown.
  connect(cb_AUTO_AFAKULCS, &QComboBox::activated, this, [this] { LoadAutoAfabontas(); });
  connect(btn_AUTOTETEL, &QPushButton::clicked, this, [this, ds] {
    LineAction([this, ds] {
      const QVariant key = cb_AUTO_AFAKULCS->currentData();
      // Both checks raise before the lines are touched, so a refusal leaves a half-typed line as
      // it was.
      if (!key.isValid())
        ZEF_RAISE(EORVENAException, QStringLiteral("Előbb válasszon ÁFA kulcsot!"));
      const Variant rate(key.toInt());
      const QVariant chosen = cb_AUTO_AFABONTAS->currentData();
      // An unchosen breakdown is passed on as Null, not as a key of 0.
      const Variant bontas = chosen.isValid() ? Variant(chosen.toInt()) : Variant::Null();
      // A supplier's reverse-charge and EU events need the breakdown for their VAT lines.
      const zef::TzefFiredacQuery *ev = FDM->uds_GAZDESEM();
      const auto code = [ev](const char *AName) {
        const zef::TzefField &f = ev->FieldByName(QString::fromLatin1(AName));
        return f.IsNull() ? 0 : f.AsInteger();
      };
      // Nature 2 with VAT type 3 or 4 is refused while the breakdown is blank; nature 1 with type
      // 3 passes. Null header fields count as 0 and don't match.
      if (code("FSZJELLEG") == 2 && (code("AFATIPUS") == 3 || code("AFATIPUS") == 4) && (bontas.IsNull() || bontas.IsEmpty()))
        ZEF_RAISE(EORVENAException, QStringLiteral("Fordított és EU ÁFA esetén, ha a folyószámla jellege \"Szállító\", meg "
                                                   "kell adni az ÁFA bontást!"));
      // The chosen rate belongs to the automatic line, not to a half-typed one.
      if (ds->State() == zef::TDataSetState::dsInsert)
        ds->Cancel();
      FDM->InsertAutoTetel(rate, bontas);
    });
  });
  // Opened before the observer is attached, so that the opening itself queues no refresh.
  if (!ds->Active() && ADM->uds_GAZDESEM()->Active())
    ds->Open();
  FObserver = std::make_unique<TLineObserver>(*this, *ds);
  // Insert appends a line, Ctrl+Delete deletes the focused one.
  gr_TETELEK->installEventFilter(this);
  // Key presses go to the item view that has the focus, not to the grid around it, so the inner
  // views are watched too.
  for (QAbstractItemView *v : gr_TETELEK->findChildren<QAbstractItemView *>())
    v->installEventFilter(this);
  DBProperties()->OnAfterAddDataSets = [this, ds](zef::Tzefui_frm_BASE *) {
    // The lines are posted and cancelled with the event, in its transaction; the save
    // check runs before the event itself is posted.
    DBProperties()->AddDataSet(ds);
  };
  // A rolled-back save leaves the lines as stored: those posted in the transaction are
  // read again with the event.
  zef::TzefuiDBOptions db = DBProperties()->DBOptions();
  db.Include(zef::TzefuiDBOption::dudRefreshAfterRollback);
  DBProperties()->SetDBOptions(db);
  // Only the lines are given the full reading; for the other datasets AMethod keeps the value it
  // came with.
  DBProperties()->OnGetRollbackRefreshMethod = [ds](zef::TzefuiDBDialogProperties *, zef::TzefDataSet *ADataSet,
                                                    zef::TzefRefreshMethod &AMethod) {
    if (ADataSet == ds)
      AMethod = zef::TzefRefreshMethod::rmFull;
  };
  // The lines belong to the dialog's datasets too, so the comparison keeps the check to the
  // event's own post.
  DBProperties()->OnBeforePost = [this](zef::Tzefui_frm_BASE *, zef::TzefDataSet *ADS) {
    if (ADS == FDM->uds_GAZDESEM())
      FDM->CheckBeforeSave();
  };
  // The read-only states depend on ViewMode(), so they are worked out again whenever the dialog's
  // mode is set.
  DBProperties()->OnSetDialogMode = [this](zef::TzefuiDBDialogProperties *, zef::TzefuiDialogMode) {
    ApplyHeaderRules(true);
  };
  ApplyHeaderRules(true);
  RefreshLineState();
}

bool Tfrm_GAZDASAGIESEMENYMOD::ViewMode() const
{
  return DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
}

// Makes a read-only editor follow the event shown by a list. It works once: without a module,
// outside view mode or when already docked it returns and leaves the observer in place.
void Tfrm_GAZDASAGIESEMENYMOD::Dokkol()
{
  if (!FDM || FDokkolt || !ViewMode())
    return;
  // The shown event's lists follow the list's row; the lines are only shown here, so the
  // line observer of the editor goes (the editor opened from the list has its own).
  FObserver.reset();
  // The callback opens the lines if the event is open and they aren't, then applies the header
  // rules with the journals, since the next event may have another journal type. A set FDokkolt
  // also marks the docking as done.
  FDokkolt = std::make_unique<TDokkoltNezet>(*FDM->uds_GAZDESEM(), pnl_DBDIALOG, [this] {
    zef::TzefFiredacQuery *ds = FDM->uds_GazdEsemenyTetelek();
    if (!ds->Active() && FDM->uds_GAZDESEM()->Active())
      ds->Open();
    ApplyHeaderRules(true);
  });
}

// Brings the header in line with the event's current values and the dialog's mode, then refreshes
// the line state. AJournals tells whether the journal list is loaded again as well.
void Tfrm_GAZDASAGIESEMENYMOD::ApplyHeaderRules(bool AJournals)
{
  if (!FDM)
    return;
  const bool view = ViewMode();
  // The shown journal needs its name in view mode too.
  if (AJournals)
    cb_NAPLO->SetItems(FDM->NaploItems(), true);
  cb_NAPLO->setReadOnly(view);
  // A true flag allows editing, and view mode overrules it. The payment mode has no flag of its
  // own and follows that of the partner.
  const TGazdEsemFejSzabaly r = FDM->FejSzabaly();
  cb_FSZJELLEG->setReadOnly(view || !r.FszJelleg);
  cb_AFATIPUS->setReadOnly(view || !r.AfaTipus);
  cb_PARTNER->setReadOnly(view || !r.Partner);
  cb_FIZETESIMOD->setReadOnly(view || !r.Partner);
  // After a change of nature or VAT type the breakdowns are loaded in any case. On a call with
  // journals they are loaded only if a rate is chosen, as there is nothing to list without one.
  if (!AJournals || cb_AUTO_AFAKULCS->currentData().isValid())
    LoadAutoAfabontas();
  const TGazdEsemErtekFormat f = FDM->ErtekFormat();
  // The value column is found by its field name, not its position, and the grid is told only if
  // the format really differs.
  for (int i = 0; i < gr_TETELEK->ColumnCount(); ++i)
    if (zef::TzefGridColumn &c = gr_TETELEK->Column(i); c.FieldName == QStringLiteral("ERTEK") && c.DisplayFormat != f.DisplayFormat) {
      c.DisplayFormat = f.DisplayFormat;
      gr_TETELEK->ColumnsChanged();
    }
  RefreshLineState();
}

// Tries the picker key first, then the line shortcuts, and leaves the rest to the base class.
// Returning true stops the key from reaching the watched widget.
bool Tfrm_GAZDASAGIESEMENYMOD::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // F2: the picker of the editor, or of the grid's current column.
  if (PressEditorButton(AWatched, AEvent, Qt::Key_F2,
                        {{ed_T_FKVSZ, btn_T_FKVSZ},
                         {ed_K_FKVSZ, btn_K_FKVSZ},
                         {lcb_MUNKASZAM, btn_MUNKASZAM},
                         {lcb_KOLTSEGHELY, btn_KOLTSEGHELY},
                         {lcb_KOLTSEGVISELO, btn_KOLTSEGVISELO}}))
    return true;
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_F2 &&
      static_cast<QKeyEvent *>(AEvent)->modifiers() == Qt::NoModifier && AWatched == gr_TETELEK->View()) {
    // The column is -1 when no cell is current; the field name then stays empty and matches no
    // picker.
    const int column = gr_TETELEK->View()->currentIndex().column();
    const QString field = column >= 0 && column < gr_TETELEK->ColumnCount() ? gr_TETELEK->Column(column).FieldName : QString();
    QToolButton *const buttons[] = {btn_T_FKVSZ, btn_K_FKVSZ, btn_MUNKASZAM, btn_KOLTSEGHELY, btn_KOLTSEGVISELO};
    for (size_t p = 0; p < std::size(kLinePickers); ++p)
      if (field == QLatin1String(kLinePickers[p].Column)) {
        // On a picker column F2 is used up even if the button is disabled, so the item view
        // doesn't take it as its own edit key.
        if (buttons[p]->isEnabled())
          buttons[p]->click();
        return true;
      }
  }
  // The state of the new-line button decides for both shortcuts, deletion included. The watched
  // object isn't tested, so they work from each filtered widget.
  if (AEvent->type() == QEvent::KeyPress && btn_TETEL_UJ->isEnabled()) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
      btn_TETEL_UJ->click();
      return true;
    }
    // Ctrl is required because plain Delete erases text in the editors.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
      btn_TETEL_TOROL->click();
      return true;
    }
  }
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}

// Borrows the module's single breakdown query: opens it for the automatic rate, copies the rows
// into the combo, and lets RefreshLineState() open it again for the current line. Without that
// last step the line's lookup would offer the breakdowns of the automatic rate.
void Tfrm_GAZDASAGIESEMENYMOD::LoadAutoAfabontas()
{
  // A new rate, nature or VAT type: the breakdowns valid for them, none chosen yet.
  cb_AUTO_AFABONTAS->clear();
  cb_AUTO_AFABONTAS->addItem(QString(), QVariant());
  const QVariant key = cb_AUTO_AFAKULCS->currentData();
  // With no rate the combo keeps only its blank item, is disabled, and the query isn't touched.
  cb_AUTO_AFABONTAS->setEnabled(key.isValid());
  if (!FDM || !key.isValid())
    return;
  zef::TzefFiredacQuery *ev = FDM->uds_GAZDESEM();
  // Gives 0 for a null field and when there is no event to read. A new event still being entered
  // counts as one, even if the dataset reports itself empty.
  const auto code = [ev](const char *AName) {
    if (!ev->Active() || (ev->IsEmpty() && !ev->IsEditing()))
      return 0;
    const zef::TzefField &f = ev->FieldByName(QString::fromLatin1(AName));
    return f.IsNull() ? 0 : f.AsInteger();
  };
  FDM->OpenAfaBontas(key.toInt(), code("FSZJELLEG"), code("AFATIPUS"));
  zef::TzefFiredacQuery *b = FDM->uds_AFABONTAS();
  if (b->Active())
    for (b->First(); !b->Eof(); b->Next())
      cb_AUTO_AFABONTAS->addItem(b->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                 b->FieldByName(QStringLiteral("AFABONTAS_ID")).AsInteger());
  // The lines' own list goes back to the current line's rate.
  RefreshLineState();
}

// Runs a command on the lines, shows a zef::Exception as an error message, and refreshes the state
// in both cases. Exceptions of other types pass through and skip the refresh.
void Tfrm_GAZDASAGIESEMENYMOD::LineAction(const std::function<void()> &AAction)
{
  try {
    AAction();
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  RefreshLineState();
}

// Works out what depends on the lines and the header: the totals, the breakdowns offered for the
// current line, and whether automatic lines can be asked for.
void Tfrm_GAZDASAGIESEMENYMOD::RefreshLineState()
{
  if (!FDM)
    return;
  // The sums walk the lines; what that walk reports is no change to refresh for.
  FRefreshQueued = true;
  // Lowers the flag on every way out, exceptions included; left up, it would keep the observer
  // silent. A refresh queued earlier still runs afterwards.
  struct TDone
  {
    bool &Flag;
    ~TDone() { Flag = false; }
  } done{FRefreshQueued};
  zef::TzefFiredacQuery *ds = FDM->uds_GazdEsemenyTetelek();
  zef::TzefFiredacQuery *ev = FDM->uds_GAZDESEM();
  const bool editing = ds->Active() && ds->IsEditing();
  // Summing walks through the lines and would have to leave one that is being edited, so the label
  // keeps its last totals until that line is posted or cancelled.
  if (!editing) {
    // The sides' totals in the value column's format.
    const QString format = FDM->ErtekFormat().DisplayFormat;
    auto money = [this, &format](const char *AName) {
      return zef::FormatFloatPattern(format, FDM->GetSummary(QString::fromLatin1(AName)));
    };
    lbl_OSSZESEN->setText(QStringLiteral("Tartozik: %1   Követel: %2").arg(money("THUFOSSZEG"), money("KHUFOSSZEG")));
  }
  auto code = [ev](const char *AName) {
    if (!ev->Active() || (ev->IsEmpty() && !ev->IsEditing()))
      return 0;
    const zef::TzefField &f = ev->FieldByName(QString::fromLatin1(AName));
    return f.IsNull() ? 0 : f.AsInteger();
  };
  // 0 stands for no rate. A line being entered counts even if the dataset is otherwise empty.
  int rate = 0;
  if (ds->Active() && (editing || !ds->IsEmpty()) && !ds->FieldByName(QStringLiteral("AFAKULCS_ID")).IsNull())
    rate = ds->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger();
  // Also called with rate 0, so that the list is asked for anew when the current line has no rate.
  FDM->OpenAfaBontas(rate, code("FSZJELLEG"), code("AFATIPUS"));
  // Automatic lines need an event in percent mode and a dialog that isn't in view mode.
  btn_AUTOTETEL->setEnabled(code("PERCENTMODE") == 1 && !ViewMode());
}

// Lets the user choose an account or code for AField of the current line; ATipus is the kind of
// code, 0 for accounts. In view mode or with the lines closed nothing happens.
void Tfrm_GAZDASAGIESEMENYMOD::Pick(TKnowSelectorForm AForm, const QString &AField, int ATipus)
{
  if (!FDM || ViewMode() || !FDM->uds_GazdEsemenyTetelek()->Active())
    return;
  // The lambda runs before LineAction() returns, so it may hold the parameters by reference.
  LineAction([&] {
    zef::TzefFiredacQuery *ds = FDM->uds_GazdEsemenyTetelek();
    // With no line yet, one is started to receive the chosen value.
    if (ds->IsEmpty() && !ds->IsEditing())
      ds->Append();
    // The accounts come from the chart of the event's own year.
    if (AForm == TKnowSelectorForm::ksfFokonyviszam)
      TCommon_Szamlatukor::NextUzletiEvID = FDM->uds_GAZDESEM()->FieldByName(QStringLiteral("UZLETIEV_ID")).Value();
    // The year for the accounts was left in a static above, because the picker call has no
    // argument for it. An EAbort from the picker is caught here, so it ends the choice without an
    // error message.
    try {
      RegisterFieldPicker()(this, AForm, ds->FieldByName(AField), ATipus);
    } catch (const zef::EAbort &) {
    }
  });
}
