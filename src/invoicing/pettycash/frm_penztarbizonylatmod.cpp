/*
 * Runs the editor of one petty-cash voucher: its fields, its items and the commands that store,
 * close, print and step between vouchers. The voucher is the current row of uds_PENZTARBIZONYLAT
 * in FDm, its items are in uds_HPTETELGAZDESEMCSOPORT. Field changes arrive in OnField, a move to
 * another voucher in VoucherChanged, which reloads the lists and sets the controls. Items go in
 * through RunItemDialog, which stores the voucher first. OkAnd, PostData and Navigate save by
 * StoreStep, Validate and SaveStep in that order, and FInNavigate keeps the editor's own posts and
 * moves from starting VoucherChanged halfway.
 */
#include "frm_penztarbizonylatmod.h"

#include "dm_penztarbizonylat.h"
#include "frm_inserthptetel.h"
#include "penztarlistak.h"
#include "penztarsql.h"

#include "common/firmconfig.h"
#include "registers/registerdbcontrols.h"
#include "shell/shellsql.h"
#include "shell/userrights.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffieldchange.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {
// The voucher's editors in the order of the form.
enum TEditor : size_t {
  // The values are indexes into FEditors, so they must follow the order of the list given to
  // SetupRegisterForm in the constructor: eKELTE is 5 and KELTE is the sixth entry there. A new
  // field goes into both at the same place.
  eUTOLAGOS, eBIZONYLATSZAM, eIRANY, eTELEPHELY, ePENZTAR, eKELTE, eNYITOEGYENLEG, eTIPUS, eMEGNEVEZES,
  eNYILVANTARTOSZAM, eMELLEKLET, eKEREKITES, eZAROEGYENLEG
};
// Shown only: the balances, the rounding and the register number (set by its own picker).
constexpr TEditor kCsakMutat[] = {eNYITOEGYENLEG, eNYILVANTARTOSZAM, eKEREKITES, eZAROEGYENLEG};

// A flag set for one scope: while the editor moves or stores the voucher itself its
// after-scroll reaction waits, and while the item loop runs it is not started again.
struct TScrollQuiet
{
  // The destructor runs on an exception too, so the flag cannot stay set. It is put to false, not
  // to its earlier value, so a second scope on the same flag inside the first would end the quiet
  // of both.
  bool &B;
  explicit TScrollQuiet(bool &AFlag) : B(AFlag) { B = true; }
  ~TScrollQuiet() { B = false; }
  TScrollQuiet(const TScrollQuiet &) = delete;
  TScrollQuiet &operator=(const TScrollQuiet &) = delete;
};
} // namespace

// The function is handed out by reference, so assigning to it replaces the item dialog for the
// whole program. K carries what the voucher fixes (date, direction, desk, currencies), T what the
// user may change, in and out.
std::function<bool(QWidget *, const THPTetelKeres &, THPTetelBevitel &)> &Tfrm_PENZTARBIZONYLATMOD::ItemDialog()
{
  static std::function<bool(QWidget *, const THPTetelKeres &, THPTetelBevitel &)> f =
      [](QWidget *, const THPTetelKeres &K, THPTetelBevitel &T) {
        // Many of these arguments are Variants, so two swapped ones would still compile; the order
        // has to be compared with the declaration of Execute whenever a field is added.
        return Tfrm_INSERTHPTETEL::Execute(K.Datum, K.Beveteli, K.FixPartner, K.KeszletertekMod, K.PartnerID,
                                           K.PenznemID, K.BasePenznemID, T.Arfolyam, T.BaseArfolyam, T.GazdEsemID,
                                           T.GazdEsem, T.SzamlaID, T.Szamlaszam, T.SzamlaPenznemID, T.Szoveg,
                                           T.Osszeg, T.BaseOsszeg, T.KerekitesTetelenkent, T.Munkaszam,
                                           T.Koltseghely, T.Koltsegviselo, T.GyujtokodToAll, K.PenztarID);
      };
  return f;
}

// The order matters here: the register editors first, then the widgets set beside them, the layout
// that moves them all, the connections, and last the handlers on the module. Without a
// Tdm_PENZTARBIZONYLAT module FDm is null; the window is still built, but the constructor returns
// before anything is hooked or loaded.
Tfrm_PENZTARBIZONYLATMOD::Tfrm_PENZTARBIZONYLATMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZTARBIZONYLATMOD"));
  setWindowTitle(QStringLiteral("Pénztárbizonylat adatainak megadása"));
  FDm = dynamic_cast<Tdm_PENZTARBIZONYLAT *>(DBProperties()->DataModule());
  lb_IRANY = new QLabel(QStringLiteral("PÉNZTÁRBIZONYLAT"), pnl_DBDIALOG);
  lb_IRANY->setObjectName(QStringLiteral("lb_IRANY"));
  QFont f = lb_IRANY->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  lb_IRANY->setFont(f);

  // The two enumerations give the text first and the value second, while the combo box takes the
  // value first, so the pairs are turned round in the loops.
  std::vector<THPIrany::TItem> iranyok;
  THPIrany::LoadItems(iranyok);
  std::vector<THPTipus::TItem> tipusok;
  THPTipus::LoadItems(tipusok);
  TRegisterDBComboBox::TItems irany, tipus;
  for (const auto &[text, value] : iranyok)
    irany.push_back({Variant(value), text});
  for (const auto &[text, value] : tipusok)
    tipus.push_back({Variant(value), text});
  FEditors = SetupRegisterForm(
      *this, FDm ? FDm->ds_PENZTARBIZONYLAT : nullptr,
      {FormCheck("UTOLAGOS", QStringLiteral("Utólagos rögzítésű pénztárbizonylat")),
       FormEdit("BIZONYLATSZAM", QStringLiteral("Bizonylatszám:"), 30), FormCombo("IRANY", QStringLiteral("Irány:"), irany),
       FormCombo("TELEPHELY_ID", QStringLiteral("Telephely:"), {}),
       FormCombo("PENZTAR_ID", QStringLiteral("Pénztár:"), {}, true),
       FormEdit("KELTE", QStringLiteral("Kelte:")), FormEdit("NYITOEGYENLEG", QStringLiteral("Nyitó egyenlege:")),
       FormCombo("TIPUS", QStringLiteral("Típus:"), tipus), FormEdit("T_MEGNEVEZES", QStringLiteral("Megnevezés:"), 100),
       FormEdit("ELSZNYILVANTARTOSZAM", QStringLiteral("Nyílvántartó szám:")),
       FormEdit("MELLEKLET", QStringLiteral("Melléklet:")), FormEdit("OSSZEG_KEREKITES", QStringLiteral("Kerekítés:")),
       FormEdit("ZAROEGYENLEG", QStringLiteral("Záró egyenleg:"))},
      640);
  for (TEditor e : kCsakMutat)
    FEditors[e]->setEnabled(false);
  // The number box and, below, the site start closed. SetEditability and Utolagos open the number
  // for a voucher recorded afterwards, UpdateControls opens the site when the user has a choice.
  FEditors[eBIZONYLATSZAM]->setEnabled(false);
  cb_TELEPHELY = qobject_cast<TRegisterDBComboBox *>(FEditors[eTELEPHELY]);
  cb_PENZTAR = qobject_cast<TRegisterDBComboBox *>(FEditors[ePENZTAR]);
  cb_TELEPHELY->setEnabled(false);
  lb_DEVIZA = new QLabel(QStringLiteral("(HUF)"), pnl_DBDIALOG);
  // "Választás a törzsből" beside the name box (F2) and the authoriser with its own.
  btn_TORZSBOL = new QPushButton(QStringLiteral("Választás a törzsből"), pnl_DBDIALOG);
  btn_TORZSBOL->setObjectName(QStringLiteral("btn_TORZSBOL"));
  a_TORZSBOL = new QAction(QStringLiteral("Választás a törzsből"), this);
  a_TORZSBOL->setObjectName(QStringLiteral("a_TORZSBOL"));
  a_TORZSBOL->setShortcut(QKeySequence(Qt::Key_F2));
  addAction(a_TORZSBOL);
  // The button only triggers the action, so a click and F2 end in the same handler.
  connect(btn_TORZSBOL, &QPushButton::clicked, a_TORZSBOL, &QAction::trigger);
  // The name box offers the counterparties of the voucher's kind; a name taken from the
  // list gives the voucher that counterparty's key.
  auto *nev = qobject_cast<QLineEdit *>(FEditors[eMEGNEVEZES]);
  FNevModel = new QStringListModel(this);
  auto *completer = new QCompleter(FNevModel, this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  // With MatchContains the typed part may stand anywhere in the name: "bt" finds a partner whose
  // name ends in it.
  completer->setFilterMode(Qt::MatchContains);
  nev->setCompleter(completer);
  connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
          [this](const QString &ANev) { NevValasztva(ANev); });
  // textEdited comes from the user's typing only, not from setText, so showing another voucher in
  // the box does not count as choosing a name. A name typed out in full works like one taken from
  // the list.
  connect(nev, &QLineEdit::textEdited, this, [this](const QString &ANev) { NevValasztva(ANev); });
  // The action itself is not disabled along with the button, and its shortcut works without it, so
  // the button's state is asked here. The kind of the voucher is tested once more in
  // ValasztasTorzsbol.
  connect(a_TORZSBOL, &QAction::triggered, this, [this] {
    if (btn_TORZSBOL->isEnabled())
      ValasztasTorzsbol(); // only for the kinds that have a register
  });
  auto *utalv = new QWidget(pnl_DBDIALOG);
  auto *ul = new QHBoxLayout(utalv);
  ul->setContentsMargins(0, 0, 0, 0);
  ed_UTALVANYOZO = new QLineEdit(utalv);
  ed_UTALVANYOZO->setObjectName(QStringLiteral("ed_UTALVANYOZO"));
  ed_UTALVANYOZO->setReadOnly(true);
  btn_UTALVANYOZO = new QPushButton(QStringLiteral("Választás a törzsből"), utalv);
  btn_UTALVANYOZO->setObjectName(QStringLiteral("btn_UTALVANYOZO"));
  ul->addWidget(ed_UTALVANYOZO, 1);
  ul->addWidget(btn_UTALVANYOZO);
  connect(btn_UTALVANYOZO, &QPushButton::clicked, this, [this] { UtalvanyozoValasztas(); });
  // The issuer is the user who wrote the voucher; it is never changed here.
  ed_KIALLITO = new QLineEdit(pnl_DBDIALOG);
  ed_KIALLITO->setObjectName(QStringLiteral("ed_KIALLITO"));
  ed_KIALLITO->setEnabled(false);
  auto *elsz = new QWidget(pnl_DBDIALOG);
  auto *el = new QHBoxLayout(elsz);
  el->setContentsMargins(0, 0, 0, 0);
  chk_ELSZAMOLAS = new QCheckBox(QStringLiteral("Elszámolás"), elsz);
  chk_ELSZAMOLAS->setObjectName(QStringLiteral("chk_ELSZAMOLAS"));
  cb_HPELSZAMBIZSZAM = new QComboBox(elsz);
  cb_HPELSZAMBIZSZAM->setObjectName(QStringLiteral("cb_HPELSZAMBIZSZAM"));
  cb_HPELSZAMBIZSZAM->setToolTip(QStringLiteral("Válasszon az alábbi elszámolási bizonylatszámok közül"));
  chk_KIVEZETETLEN = new QCheckBox(QStringLiteral("A még nem kivezetett bizonylatszámok"), elsz);
  chk_KIVEZETETLEN->setObjectName(QStringLiteral("chk_KIVEZETETLEN"));
  // Checked before its handler is connected, so this does not start a query; the first load of the
  // list is at the end of the constructor.
  chk_KIVEZETETLEN->setChecked(true);
  chk_AKTUALISEV = new QCheckBox(QStringLiteral("Csak az aktuális év"), elsz);
  auto *valaszt = new QPushButton(QStringLiteral("Választ"), elsz);
  el->addWidget(chk_ELSZAMOLAS);
  el->addWidget(cb_HPELSZAMBIZSZAM, 1);
  el->addWidget(chk_KIVEZETETLEN);
  el->addWidget(chk_AKTUALISEV);
  el->addWidget(valaszt);
  // UpdateControls takes the check mark off for a kind other than 1, and that arrives here as
  // well. In the view mode it changes only the box, not the module's flag.
  connect(chk_ELSZAMOLAS, &QCheckBox::toggled, this, [this](bool AOn) {
    if (FDm && DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmView)
      FDm->Elszamolas = AOn;
  });
  connect(chk_AKTUALISEV, &QCheckBox::toggled, this, [this](bool AOn) { LoadHPElszamBizszamok(AOn); });
  connect(chk_KIVEZETETLEN, &QCheckBox::toggled, this,
          [this] { LoadHPElszamBizszamok(chk_AKTUALISEV->isChecked()); });
  connect(valaszt, &QPushButton::clicked, this, [this] { ValasztHPElszamBizszam(); });

  auto *tetelek = new QWidget(pnl_DBDIALOG);
  auto *tl = new QVBoxLayout(tetelek);
  auto *cim = new QLabel(QStringLiteral("PÉNZTÁRBIZONYLAT TÉTELEI"), tetelek);
  cim->setFont(f);
  tl->addWidget(cim);
  auto *tb = new QToolBar(QStringLiteral("Tételek"), tetelek);
  tl->addWidget(tb);
  // Makes a named action and adds it to the window, so its shortcut works wherever the focus is
  // inside it. The name also decides the place: one containing TETEL, such as a_NEWTETEL, goes on
  // the items' toolbar, while the others get their buttons in the bar below.
  auto act = [this, tb](const char *AName, const QString &ACaption, const QString &AHint) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QString::fromLatin1(AName));
    a->setToolTip(AHint);
    addAction(a);
    if (tb && QString::fromLatin1(AName).contains(QStringLiteral("TETEL")))
      tb->addAction(a);
    return a;
  };
  a_NEWTETEL = act("a_NEWTETEL", QStringLiteral("Új tétel"), QStringLiteral("Új pénztárbizonylat tétel (Ins)"));
  a_NEWTETEL->setShortcut(QKeySequence(Qt::Key_Insert));
  a_EDITTETEL = act("a_EDITTETEL", QStringLiteral("Tétel módosítása"), QStringLiteral("Pénztárbizonylat tétel módosítása"));
  a_DELTETEL = act("a_DELTETEL", QStringLiteral("Tétel törlése"), QStringLiteral("Pénztárbizonylat tétel törlése"));
  a_OK_AND = act("a_OK_AND", QStringLiteral("Rögzít"), QStringLiteral("Rögzíti a bizonylatot"));
  a_OK_AND->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  a_OK_AND_NEW = act("a_OK_AND_NEW", QStringLiteral("Rögzít és ÚJ"),
                     QStringLiteral("Rögzíti a bizonylatot és új rögzítésbe kezd"));
  a_OK_AND_NEW->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
  a_LEZAR = act("a_LEZAR", QStringLiteral("Lezár"),
                QStringLiteral("Lezárja a bizonylatot (nem utólagosnál bizonylatszámot generál)"));
  a_LEZAR->setShortcut(QKeySequence(Qt::Key_F5));
  a_LEZAR_AND_NEW = act("a_LEZAR_AND_NEW", QStringLiteral("Lezár és ÚJ"),
                        QStringLiteral("Lezárja a bizonylatot (nem utólagosnál bizonylatszámot generál) és új "
                                       "rögzítésbe kezd"));
  a_LEZAR_AND_NEW->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F10));
  a_NYOMTAT = act("a_NYOMTAT", QStringLiteral("Nyomtat"), QString());

  gr_TETELEK = new zef::TzefGrid(tetelek);
  gr_TETELEK->setObjectName(QStringLiteral("gr_TETELEK"));
  gr_TETELEK->AddColumn(QStringLiteral("CSOP_MEGNEVEZES"), QStringLiteral("Gazdasági esemény (jogcím)")).Width = 220;
  gr_TETELEK->AddColumn(QStringLiteral("SZAMLASZAM"), QStringLiteral("Számlaszám")).Width = 110;
  gr_TETELEK->AddColumn(QStringLiteral("FOKONYVISZAMOK"), QStringLiteral("Főkönyvi számok")).Visible =
      TFirmConfig::Instance().PettyCashConfig().KontirozasMegjelenitese;
  gr_TETELEK->AddColumn(QStringLiteral("OSSZEG_KONYVEL"), QStringLiteral("Összeg")).Width = 100;
  {
    // The footer sums the rounded amounts of the items.
    zef::TzefGridColumn &k = gr_TETELEK->AddColumn(QStringLiteral("OSSZEG_KEREKITVE"),
                                                   QStringLiteral("Kerekített összeg"), QStringLiteral("#,##0.00"));
    k.Width = 110;
    k.FooterSummary = zef::TzefSummaryKind::skSum;
  }
  // The rate column starts hidden; OnField shows it when a desk with a currency other than 1 is
  // chosen.
  gr_TETELEK->AddColumn(QStringLiteral("ARFOLYAM_KONYVEL"), QStringLiteral("Árfolyam")).Visible = false;
  gr_TETELEK->ColumnsChanged();
  gr_TETELEK->SetFooterVisible(true);
  if (FDm)
    gr_TETELEK->SetDataSet(FDm->uds_HPTETELGAZDESEMCSOPORT());
  tl->addWidget(gr_TETELEK);

  auto *bar = new QWidget(pnl_DBDIALOG);
  pnl_BAR = bar;
  auto *bl = new QHBoxLayout(bar);
  btn_OK_AND_CLOSE = new QPushButton(QStringLiteral("Rögzít és BEZÁR"), bar);
  btn_OK_AND_CLOSE->setObjectName(QStringLiteral("btn_OK_AND_CLOSE"));
  btn_OK_AND_CLOSE->setToolTip(QStringLiteral("Rögzíti a bizonylatot és bezárja az ablakot"));
  bl->addWidget(btn_OK_AND_CLOSE);
  // Each button follows its action through QAction::changed. The text is copied too, because
  // SetEditability renames a_OK_AND_NEW for a voucher that cannot be edited; the actions of the
  // later loop keep their text, so there only the enabled state is copied. Cutting two characters
  // off the name turns a_OK_AND into btn_OK_AND.
  for (QAction *a : {a_OK_AND, a_OK_AND_NEW}) {
    auto *b = new QPushButton(a->text(), bar);
    b->setObjectName(QStringLiteral("btn_") + a->objectName().mid(2));
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [a, b] {
      b->setText(a->text());
      b->setEnabled(a->isEnabled());
    });
    bl->addWidget(b);
  }
  const char *navNames[] = {"Első pénztárbizonylat", "Előző pénztárbizonylat", "Következő pénztárbizonylat",
                            "Utolsó pénztárbizonylat"};
  const char *navText[] = {"|<", "<", ">", ">|"};
  // The index is captured by value and is what Navigate takes: 0 first, 1 previous, 2 next, 3
  // last. The tooltips are read as UTF-8 for their accents, the button texts are plain ASCII.
  for (int i = 0; i < 4; ++i) {
    auto *b = new QPushButton(QString::fromLatin1(navText[i]), bar);
    b->setToolTip(QString::fromUtf8(navNames[i]));
    b->setMaximumWidth(40);
    connect(b, &QPushButton::clicked, this, [this, i] { Navigate(i); });
    bl->addWidget(b);
  }
  for (QAction *a : {a_LEZAR, a_LEZAR_AND_NEW, a_NYOMTAT}) {
    auto *b = new QPushButton(a->text(), bar);
    b->setObjectName(QStringLiteral("btn_") + a->objectName().mid(2));
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    bl->addWidget(b);
  }
  // The form the register rows were laid out in takes the heading, the items, the footer
  // and the bar; the picker button sits beside the name, the currency beside the balance.
  QWidget *host = FEditors.empty() ? pnl_DBDIALOG : FEditors.front()->parentWidget();
  if (auto *form = qobject_cast<QFormLayout *>(host->layout())) {
    // The heading moves all rows down by one. That does no harm, since the rows below are looked
    // up by their widget and not by a fixed number.
    form->insertRow(0, lb_IRANY);
    // Puts an extra widget beside an editor already in the form: the row is taken out, the two go
    // into one box and the box returns to the same row with the old label. An editor that is not
    // in the form gives row -1 and is left where it is.
    auto beside = [form, host](QWidget *AEditor, QWidget *AExtra) {
      int row = -1;
      QFormLayout::ItemRole role;
      form->getWidgetPosition(AEditor, &row, &role);
      if (row < 0)
        return;
      const QFormLayout::TakeRowResult taken = form->takeRow(row);
      auto *box = new QWidget(host);
      auto *bl = new QHBoxLayout(box);
      bl->setContentsMargins(0, 0, 0, 0);
      bl->addWidget(AEditor, 1);
      bl->addWidget(AExtra);
      form->insertRow(row, taken.labelItem ? taken.labelItem->widget() : nullptr, box);
      // takeRow leaves the layout items to the caller, so they are deleted here. Deleting an item
      // does not delete its widget, and the label and the editor live on in their new place.
      delete taken.labelItem;
      delete taken.fieldItem;
    };
    beside(FEditors[eMEGNEVEZES], btn_TORZSBOL);
    beside(FEditors[eNYITOEGYENLEG], lb_DEVIZA);
    // The footer: the authoriser, then the attachments, the rounding and the closing balance.
    auto *lab = new QWidget(host);
    auto *grid = new QGridLayout(lab);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Kiállító:"), lab), 0, 0);
    grid->addWidget(ed_KIALLITO, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Utalványozó:"), lab), 0, 2);
    grid->addWidget(utalv, 0, 3, 1, 3);
    // Each editor found takes two columns, its label and itself: 0 and 1, 2 and 3, 4 and 5. The
    // authoriser above spans columns 3 to 5, so both lines end together. An editor missing from
    // the form is passed over without leaving a gap.
    int col = 0;
    for (TEditor e : {eMELLEKLET, eKEREKITES, eZAROEGYENLEG}) {
      int row = -1;
      QFormLayout::ItemRole role;
      form->getWidgetPosition(FEditors[e], &row, &role);
      if (row < 0)
        continue;
      const QFormLayout::TakeRowResult taken = form->takeRow(row);
      if (taken.labelItem && taken.labelItem->widget())
        grid->addWidget(taken.labelItem->widget(), 1, col);
      grid->addWidget(FEditors[e], 1, col + 1);
      delete taken.labelItem;
      delete taken.fieldItem;
      col += 2;
    }
    form->addRow(elsz);
    form->addRow(tetelek);
    form->addRow(lab);
    form->addRow(bar);
  }
  resize(900, 780);

  connect(a_NEWTETEL, &QAction::triggered, this, [this] { NewTetelLoop(); });
  connect(a_DELTETEL, &QAction::triggered, this, [this] { DelTetel(); });
  connect(a_EDITTETEL, &QAction::triggered, this, [this] { EditTetel(); });
  gr_TETELEK->View()->installEventFilter(this);
  // While the items have the focus their box is framed thick and green.
  gb_TETELEK = tetelek;
  gb_TETELEK->setObjectName(QStringLiteral("gb_TETELEK"));
  // The style sheet is set only when the focus enters or leaves the box, not on moves within it,
  // because each setStyleSheet makes Qt style the box and its children again. The selector uses
  // the object name, so the frame is not drawn round the widgets inside.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ANow) {
    const bool benne = ANow && (ANow == gb_TETELEK || gb_TETELEK->isAncestorOf(ANow));
    if (benne == FTetelekFokusz)
      return;
    FTetelekFokusz = benne;
    gb_TETELEK->setStyleSheet(benne ? QStringLiteral("QWidget#gb_TETELEK { border: 3px solid #008000; }") : QString());
  });
  // A double click does not go through the action, so the action's enabled state, which holds the
  // rules for changing an item, is asked by hand.
  connect(gr_TETELEK->View(), &QAbstractItemView::doubleClicked, this, [this] {
    if (a_EDITTETEL->isEnabled())
      EditTetel();
  });
  connect(a_OK_AND, &QAction::triggered, this, [this] { OkAnd(); });
  connect(a_OK_AND_NEW, &QAction::triggered, this, [this] { OkAndNew(); });
  connect(a_LEZAR, &QAction::triggered, this, [this] { Lezar(); });
  connect(a_LEZAR_AND_NEW, &QAction::triggered, this, [this] { LezarAndNew(); });
  connect(a_NYOMTAT, &QAction::triggered, this, [this] { Nyomtat(); });
  connect(btn_OK_AND_CLOSE, &QPushButton::clicked, this, [this] { OkAndClose(); });
  // "Rögzít és BEZÁR" stands for the framework's OK.
  btn_OK->hide();

  if (!FDm)
    return;
  // Needed before the first VoucherChanged, which sets the baseline on it.
  FEllenorzes = std::make_unique<THPBizonylatEllenorzes>(*FDm, FDm->Controller());
  DBProperties()->AddDataSet(FDm->uds_PENZTARBIZONYLAT());
  // The module's handlers are kept and put back when the editor goes.
  FOldAfterScroll = FDm->uds_PENZTARBIZONYLAT()->AfterScroll;
  // The module's own handler runs first, so its work on the new row is done when VoucherChanged
  // reads it. With FInNavigate set the editor's part is left out, and the method that set the flag
  // calls VoucherChanged itself where it is needed.
  FDm->uds_PENZTARBIZONYLAT()->AfterScroll = [this](zef::TzefDataSet &ADS) {
    if (FOldAfterScroll)
      FOldAfterScroll(ADS);
    if (!FInNavigate)
      VoucherChanged();
  };
  FOldChangeIranyCaption = FDm->OnChangeIranyCaption;
  FDm->OnChangeIranyCaption = [this] { lb_IRANY->setText(FDm->IranyCaption()); };
  FOldChangeTipus = FDm->OnChangeTipus;
  FDm->OnChangeTipus = [this] { UpdateControls(); };
  FFieldChange = std::make_unique<zef::TzefFieldChange>();
  FFieldChange->DataSource = FDm->uds_PENZTARBIZONYLAT();
  // Only these fields reach OnField; a new branch there needs its field name here as well.
  for (const char *f : {"TELEPHELY_ID", "PENZTAR_ID", "IRANY", "UTOLAGOS", "TIPUS", "KELTE", "UTALVANYOZO_ID"})
    FFieldChange->AddField(QString::fromLatin1(f), [this](const QString &AField, const Variant &AOld, const Variant &ANew) {
      OnField(AField, AOld, ANew);
    });
  // Goes before VoucherChanged, because UpdateControls opens the site box by the number of sites
  // counted here.
  LoadTelephelyek();
  FilterPenztarak();
  FFieldChange->Loaded();
  LoadHPElszamBizszamok(false);
  // The sites offered in the edit mode are the ones the user has rights on.
  DBProperties()->OnSetDialogMode = [this](zef::TzefuiDBDialogProperties *AProps, zef::TzefuiDialogMode AMode) {
    LoadTelephelyek();
    UpdateControls();
    // Editing starts on the site when it can be chosen, else on the name.
    if (AMode == zef::TzefuiDialogMode::dmEdit)
      AProps->ActiveControl = cb_TELEPHELY->isEnabled() ? static_cast<QWidget *>(cb_TELEPHELY) : FEditors[eMEGNEVEZES];
  };
  // AfterScroll reports only later moves, so the voucher the editor opens on is taken over by
  // hand.
  VoucherChanged();
}

// Replaceable like ItemDialog. LoadTelephelyek also bears an empty function and then treats the
// user as one without rows.
std::function<std::vector<int>(int ACegID)> &Tfrm_PENZTARBIZONYLATMOD::UserTelephelyek()
{
  static std::function<std::vector<int>(int)> f = [](int ACegID) { return UserRights().GetUserThByFirm(ACegID); };
  return f;
}

// Fills the site box and keeps the number of sites for UpdateControls. Outside the edit mode the
// whole query result is offered. For a head-office user with rights on sites 3 and 5, site 4 is
// skipped while editing; with an empty rights list nothing is skipped.
void Tfrm_PENZTARBIZONYLATMOD::LoadTelephelyek()
{
  if (!FDm)
    return;
  const TFirmConfig &firm = TFirmConfig::Instance();
  const bool edit = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit;
  std::vector<int> jog;
  if (edit && firm.CurrentTHKozpont && UserTelephelyek())
    jog = UserTelephelyek()(firm.CurrentFirmID);
  std::unique_ptr<zef::TzefDataSet> rows = TPenztarSQL::Rows(
      FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(), QStringLiteral("Penztar\\hptelephelyek_sel"), {}, {});
  TRegisterDBComboBox::TItems items;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int id = rows->FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger();
    // In the edit mode: a head-office user the sites of the rights (all when the user has
    // no row for the firm), any other user the current site.
    if (edit && firm.CurrentTHKozpont && !jog.empty() && std::find(jog.begin(), jog.end(), id) == jog.end())
      continue;
    if (edit && !firm.CurrentTHKozpont && id != firm.CurrentTelephelyID)
      continue;
    items.push_back({Variant(id), rows->FieldByName(QStringLiteral("CIM")).AsString()});
  }
  FTelephelyDarab = int(items.size());
  cb_TELEPHELY->SetItems(items, false);
}

// The desk query takes one site, and th left unset stands for all of them. If the head office is
// site 1, a head-office user on a voucher of site 4 passes 4, and on a voucher of site 1 or
// without a site passes the unset value. Runs again whenever the site or the voucher changes.
void Tfrm_PENZTARBIZONYLATMOD::FilterPenztarak()
{
  if (!FDm)
    return;
  const TFirmConfig &firm = TFirmConfig::Instance();
  // A head-office user sees every site's desks on a head-office voucher, else those of the
  // voucher's site; any other user those of the current site.
  Variant th;
  if (firm.CurrentTHKozpont) {
    const int v = IntField("TELEPHELY_ID", 0);
    if (v != 0 && v != firm.CurrentTHKozpontID)
      th = Variant(v);
  } else {
    th = Variant(firm.CurrentTelephelyID);
  }
  std::unique_ptr<zef::TzefDataSet> rows =
      TPenztarSQL::Rows(FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(), QStringLiteral("Penztar\\hppenztarak_sel"),
                        {QStringLiteral("TELEPHELY_ID")}, {th});
  TRegisterDBComboBox::TItems items;
  for (rows->First(); !rows->Eof(); rows->Next())
    items.push_back({rows->FieldByName(QStringLiteral("PENZTAR_ID")).Value(),
                     rows->FieldByName(QStringLiteral("MEGNEVEZES")).AsString()});
  cb_PENZTAR->SetItems(items, true);
}

// True needs both a confirmed selector and a key that is not empty, so a caller may write APicked
// without another test. ADefault is the key now in the field, handed to the selector as its
// starting value.
std::function<bool(TKnowSelectorForm, const Variant &, Variant &, bool &)> &Tfrm_PENZTARBIZONYLATMOD::RecordPicker()
{
  static std::function<bool(TKnowSelectorForm, const Variant &, Variant &, bool &)> f =
      [](TKnowSelectorForm AForm, const Variant &ADefault, Variant &APicked, bool &AModified) {
        return TCommon_Selector::SelectForm<Variant>(AForm, false, APicked, AModified, ADefault) && !HPUres(APicked);
      };
  return f;
}

// Loads the names offered in the name box, with the keys kept in FHPTipus in the same order for
// NevValasztva. The old keys are dropped before anything else, so a voucher only shown cannot
// match a name left from an earlier one. For a receipt VEVOK is 1 and SZALLITOK 0, for a payment
// the other way round, so the module's kind and direction must be set before this call.
void Tfrm_PENZTARBIZONYLATMOD::LoadHPTipus()
{
  FHPTipus.clear();
  // A voucher only shown takes no name from the list.
  if (!FDm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView) {
    FNevModel->setStringList({});
    return;
  }
  const int tipus = FDm->Tipus();
  std::unique_ptr<zef::TzefDataSet> rows = TPenztarSQL::Rows(
      FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(), QStringLiteral("Penztarbizonylat\\hptipus_sel"),
      {QStringLiteral("TIPUS"), QStringLiteral("VEVOK"), QStringLiteral("SZALLITOK")},
      {Variant(tipus), Variant(FDm->Beveteli() ? 1 : 0), Variant(FDm->Beveteli() ? 0 : 1)});
  QStringList nevek;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    FHPTipus.push_back({rows->FieldByName(QStringLiteral("ID")).AsInteger(),
                        rows->FieldByName(QStringLiteral("MEGNEVEZES")).AsString()});
    nevek << FHPTipus.back().second;
  }
  FNevModel->setStringList(nevek);
}

QStringList Tfrm_PENZTARBIZONYLATMOD::HPTipusNevek() const
{
  return FNevModel->stringList();
}

// Looks the typed or picked name up in FHPTipus as a whole, without regard to case or outer
// spaces, and writes the key that belongs to it. When two counterparties have the same name the
// first in the list wins. False means that nothing was written.
bool Tfrm_PENZTARBIZONYLATMOD::NevValasztva(const QString &ANev)
{
  if (!FDm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return false;
  const int tipus = FDm->Tipus();
  // The kind serves as an index below, so anything outside 1 to 4 has to stop here.
  if (tipus < 1 || tipus > 4)
    return false;
  const auto it = std::find_if(FHPTipus.begin(), FHPTipus.end(), [&ANev](const auto &AElem) {
    return AElem.second.compare(ANev.trimmed(), Qt::CaseInsensitive) == 0;
  });
  if (it == FHPTipus.end())
    return false;
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  if (!h.IsEditing())
    return false;
  const char *kulcsok[] = {"T_SZEMELY_ID", "T_PARTNER_ID", "T_CEGBANKSZAMLA_ID", "T_PENZTAR_ID"};
  // Kind 2 takes element 1, T_PARTNER_ID. The order of the array is the numbering of the kinds, as
  // in ApplyTipus.
  h.FieldByName(QString::fromLatin1(kulcsok[tipus - 1])).SetAsInteger(it->first);
  // The name is written only when it differs from the register's, for instance to turn a
  // lower-case entry into the stored spelling.
  if (h.FieldByName(QStringLiteral("T_MEGNEVEZES")).AsString() != it->second)
    h.FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(it->second);
  return true;
}

// Picks the counterparty from its register, which only kinds 1 and 2 have here. Unlike
// NevValasztva it may start the edit itself, since it is reached by a command and not by typing in
// the field.
bool Tfrm_PENZTARBIZONYLATMOD::ValasztasTorzsbol()
{
  if (!FDm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return false;
  const int tipus = FDm->Tipus();
  if (tipus != 1 && tipus != 2)
    return false;
  const char *kulcs = tipus == 1 ? "T_SZEMELY_ID" : "T_PARTNER_ID";
  Variant picked;
  bool modified = false;
  if (!RecordPicker()(tipus == 1 ? TKnowSelectorForm::ksfSzemelyek_Old : TKnowSelectorForm::ksfPartnerek, Field(kulcs),
                      picked, modified))
    return false;
  // The picker gives only a key, so the name is read by it. The parameter name is the field name
  // without its "T_": T_PARTNER_ID becomes PARTNER_ID. This comes before Edit, so a record that
  // cannot be found leaves the voucher untouched.
  const Variant nev = TPenztarSQL::Value(
      FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(),
      tipus == 1 ? QStringLiteral("Szemely\\szemelyinfomini_sel") : QStringLiteral("Partner\\partnerinfomini_sel"),
      QStringLiteral("NEV"), {QString::fromLatin1(kulcs).mid(2)}, {picked});
  if (HPUres(nev))
    return false; // the record went meanwhile
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  if (!h.IsEditing())
    h.Edit();
  h.FieldByName(QString::fromLatin1(kulcs)).SetValue(picked);
  h.FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(nev.AsString());
  return true;
}

// A cancelled picker leaves the authoriser as it was. FEditable is tested here in addition to the
// button's state, so a direct call keeps to the same rule.
bool Tfrm_PENZTARBIZONYLATMOD::UtalvanyozoValasztas()
{
  if (!FDm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView || !FEditable)
    return false;
  Variant picked;
  bool modified = false;
  if (!RecordPicker()(TKnowSelectorForm::ksfSzemelyek_Old, Field("UTALVANYOZO_ID"), picked, modified))
    return false;
  TCommon_Selector::WritePicked(FDm->uds_PENZTARBIZONYLAT()->FieldByName(QStringLiteral("UTALVANYOZO_ID")),
                                TAutoEditMode::aeEdit, picked);
  ShowUtalvanyozo();
  return true;
}

// The voucher holds only the keys of the authoriser and the issuer, so both names are looked up
// again each time. It runs on a change of voucher and on a change of UTALVANYOZO_ID.
void Tfrm_PENZTARBIZONYLATMOD::ShowUtalvanyozo()
{
  if (!FDm)
    return;
  ed_UTALVANYOZO->setText(TPenztarSQL::Nev(FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(),
                                           QStringLiteral("Szemely\\szemelyinfomini_sel"), QStringLiteral("SZEMELY_ID"),
                                           Field("UTALVANYOZO_ID")));
  ed_KIALLITO->setText(TPenztarSQL::Nev(FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(),
                                        QStringLiteral("Users\\usernev_sel"), QStringLiteral("USER_ID"),
                                        Field("KIALLITO_ID")));
}

// Starts the entry of items when the user steps into the grid of a voucher that has none yet. A
// stored voucher with items is left alone, as the user may only want to look at them. An empty
// required field also stops it, because the item dialog stores the voucher first.
void Tfrm_PENZTARBIZONYLATMOD::EnterTetelek()
{
  if (!FDm || FInTetelLoop || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView || !a_NEWTETEL->isEnabled())
    return;
  zef::TzefFiredacQuery &h = *FDm->uds_PENZTARBIZONYLAT();
  zef::TzefDataSet &t = *FDm->uds_HPTETELGAZDESEMCSOPORT();
  const bool stored = h.Active() && !h.IsEmpty() && h.State() != zef::TDataSetState::dsInsert;
  if ((stored && t.Active() && !t.IsEmpty()) || h.GetEmptyRequiredField())
    return;
  // The item dialogs take the focus and give it back, which can bring another call here; the test
  // of the flag at the top turns that call away.
  const TScrollQuiet looping(FInTetelLoop); // the flag holds while the loop runs
  NewTetelLoop();
}

bool Tfrm_PENZTARBIZONYLATMOD::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Only a move into the grid starts the items, not the focus coming back from a dialog.
  if (gr_TETELEK && AWatched == gr_TETELEK->View() && AEvent->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(AEvent)->reason();
    // The call is queued so that the focus event is finished before a modal dialog opens. The
    // event itself is not swallowed; it goes on to the base class.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
        reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason)
      QMetaObject::invokeMethod(this, [this] { EnterTetelek(); }, Qt::QueuedConnection);
  }
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}

// Year 0 is passed when the list is not limited to the current year, and AKTIV is 1 while only the
// numbers not yet written off are wanted. The key sits in the item's data. An empty result leaves
// index -1, which SelectedHPElszamBizszamID returns as Null.
void Tfrm_PENZTARBIZONYLATMOD::LoadHPElszamBizszamok(bool AAktualisEv)
{
  cb_HPELSZAMBIZSZAM->clear();
  if (!FDm)
    return;
  const TFirmConfig &firm = TFirmConfig::Instance();
  std::unique_ptr<zef::TzefDataSet> rows = TPenztarSQL::Rows(
      FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(), QStringLiteral("Penztarbizonylat\\hpelszambizszamok_sel"),
      {QStringLiteral("CEG_ID"), QStringLiteral("EV"), QStringLiteral("AKTIV")},
      {Variant(firm.CurrentFirmID), Variant(AAktualisEv ? firm.CurrentFirmYear : 0),
       Variant(chk_KIVEZETETLEN->isChecked() ? 1 : 0)});
  for (rows->First(); !rows->Eof(); rows->Next())
    cb_HPELSZAMBIZSZAM->addItem(rows->FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString(),
                                rows->FieldByName(QStringLiteral("HPELSZAMBIZSZAM_ID")).AsInteger());
  cb_HPELSZAMBIZSZAM->setCurrentIndex(cb_HPELSZAMBIZSZAM->count() > 0 ? 0 : -1);
}

Variant Tfrm_PENZTARBIZONYLATMOD::SelectedHPElszamBizszamID() const
{
  return cb_HPELSZAMBIZSZAM->currentIndex() < 0 ? Variant::Null() : Variant(cb_HPELSZAMBIZSZAM->currentData().toInt());
}

// Puts the chosen settlement number on the voucher by an SQL update and not through the dataset.
void Tfrm_PENZTARBIZONYLATMOD::ValasztHPElszamBizszam()
{
  const Variant id = SelectedHPElszamBizszamID();
  if (!FDm || HPUres(id) || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return;
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  // Pending edits are stored first: the update needs the row in the database, and the re-read
  // after it would otherwise bring back the values from before the edit.
  if (h.IsEditing()) {
    const TScrollQuiet quiet(FInNavigate);
    FDm->PostPenztarbizonylat(false);
  }
  FDm->Controller()->ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Penztarbizonylat\\updatehpelszambizszamid")),
                             {QStringLiteral("HPELSZAMBIZSZAM_ID"), QStringLiteral("PENZTARBIZONYLAT_ID")},
                             {id, Field("PENZTARBIZONYLAT_ID")}, FDm->tr_PENZTARBIZONYLAT(),
                             zef::TzefTransactionEnd::deNone);
  // The dataset knows nothing of the direct update, so the row is read again, and then opened for
  // editing so that the user can go on.
  h.RefreshRecord();
  h.Edit();
}

// Carries a changed field over to what depends on it. In the view mode nothing is written to the
// voucher: the site, desk, kind and date branches do nothing, while the direction, the
// recorded-afterwards flag and the authoriser still refresh what is shown.
void Tfrm_PENZTARBIZONYLATMOD::OnField(const QString &AField, const Variant &AOld, const Variant &ANew)
{
  const bool view = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  if (AField == QLatin1String("UTALVANYOZO_ID")) {
    ShowUtalvanyozo();
    return;
  }
  // The field change reports real changes only.
  (void)AOld;
  if (AField == QLatin1String("TELEPHELY_ID")) {
    // Another site: the desk chosen before may not be one of its own.
    if (!view && !HPUres(ANew)) {
      // Clearing the desk can bring OnField back with a null PENZTAR_ID; the desk branch below
      // takes only a filled key, so that call does nothing.
      if (h.IsEditing() && !HPUres(Field("PENZTAR_ID")))
        h.FieldByName(QStringLiteral("PENZTAR_ID")).SetValue(Variant::Null());
      FilterPenztarak();
    }
    return;
  }
  if (AField == QLatin1String("PENZTAR_ID") && !view && !HPUres(ANew)) {
    // A new desk gives the voucher its currency, opening balance and authoriser.
    std::unique_ptr<zef::TzefDataSet> p =
        TPenztarSQL::Rows(FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(), QStringLiteral("Penztar\\penztarinfo_sel"),
                          {QStringLiteral("PENZTAR_ID")}, {ANew});
    if (p->IsEmpty())
      return;
    p->First();
    const QString dev = p->FieldByName(QStringLiteral("DEVIZANEM")).AsString();
    lb_DEVIZA->setText(QStringLiteral("(%1)").arg(dev.isEmpty() ? QStringLiteral("HUF") : dev));
    const zef::TzefField &pn = p->FieldByName(QStringLiteral("PENZNEM_ID"));
    // A desk without a currency counts as currency 1: the label shows HUF, the voucher books in 1
    // and the rate column stays hidden.
    h.FieldByName(QStringLiteral("KONYVELPENZNEM_ID")).SetAsInteger(pn.IsNull() ? 1 : pn.AsInteger());
    // The desk's closing balance at this moment is what the new voucher opens with.
    h.FieldByName(QStringLiteral("NYITOEGYENLEG")).SetValue(p->FieldByName(QStringLiteral("ZAROEGYENLEG")).Value());
    h.FieldByName(QStringLiteral("UTALVANYOZO_ID")).SetValue(p->FieldByName(QStringLiteral("UTALVANYOZO_ID")).Value());
    gr_TETELEK->Column(gr_TETELEK->ColumnByName(QStringLiteral("ARFOLYAM_KONYVEL"))).Visible =
        !pn.IsNull() && pn.AsInteger() != 1;
    gr_TETELEK->ColumnsChanged();
  } else if (AField == QLatin1String("IRANY")) {
    // An empty direction counts as a receipt, the same default that VoucherChanged uses.
    FDm->SetBeveteli(HPUres(ANew) || ANew.AsInteger() == 1);
    lb_IRANY->setText(FDm->IranyCaption());
    if (!view && FDm->Tipus() == 2)
      LoadHPTipus(); // a receipt lists customers, a payment suppliers
  } else if (AField == QLatin1String("UTOLAGOS")) {
    Utolagos(!HPUres(ANew) && ANew.AsInteger() == 1);
  } else if (AField == QLatin1String("TIPUS") && !view) {
    // SetTipus has to be first, since ApplyTipus and LoadHPTipus both ask the module for the kind.
    // An empty kind counts as 2. The keys are cleared only while the voucher is being edited, so a
    // change of kind met elsewhere does not wipe the counterparty.
    FDm->SetTipus(HPUres(ANew) ? 2 : ANew.AsInteger());
    ApplyTipus(h.IsEditing());
    LoadHPTipus();
  } else if (AField == QLatin1String("KELTE") && !view && h.IsEditing() && !HPUres(ANew)) {
    // The business year follows the voucher's date. When no year is found for the date, the
    // current one from the common parameters is taken.
    const Variant ev = TPenztarSQL::Value(FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(),
                                          QStringLiteral("Szamla\\uzletiev_datum_sel"), QStringLiteral("UZLETIEV_ID"),
                                          {QStringLiteral("DATUM")}, {ANew});
    h.FieldByName(QStringLiteral("UZLETIEV_ID"))
        .SetValue(HPUres(ev) ? TPenztarSQL::CommonParam(QStringLiteral("CURRENT_UZLETIEV_ID")) : ev);
  }
}

// Takes over whether the voucher is recorded afterwards: the module's flag, the heading, the
// number box and whether a number is required. Taking the flag off clears the number only on an
// open voucher being edited; one with LEZARVA 1 keeps the number it has.
void Tfrm_PENZTARBIZONYLATMOD::Utolagos(bool AValue)
{
  FDm->SetUtolagos(AValue);
  lb_IRANY->setText(FDm->IranyCaption());
  if (DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return;
  if (FEditors.size() > 1)
    FEditors[eBIZONYLATSZAM]->setEnabled(AValue && FEditable);
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  // A voucher recorded afterwards carries the number the user typed.
  h.FieldByName(QStringLiteral("BIZONYLATSZAM")).Required = AValue;
  // A voucher numbered at its closing carries no typed number.
  if (!AValue && !Sealed() && h.IsEditing() && IntField("LEZARVA", 0) == 0 &&
      !h.FieldByName(QStringLiteral("BIZONYLATSZAM")).IsNull())
    h.FieldByName(QStringLiteral("BIZONYLATSZAM")).SetValue(Variant::Null());
}

// Empties the name and the keys of the other kinds. With kind 2 T_PARTNER_ID stays, while
// T_SZEMELY_ID, T_CEGBANKSZAMLA_ID and T_PENZTAR_ID become null, so the voucher cannot point at
// two counterparties. FDm->Tipus() must already be the new kind.
void Tfrm_PENZTARBIZONYLATMOD::ApplyTipus(bool AClearKeys)
{
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  if (!AClearKeys)
    return;
  // Only the key of the new kind stays.
  const char *kulcsok[] = {"T_SZEMELY_ID", "T_PARTNER_ID", "T_CEGBANKSZAMLA_ID", "T_PENZTAR_ID"};
  const int tipus = FDm->Tipus();
  h.FieldByName(QStringLiteral("T_MEGNEVEZES")).SetAsString(QString());
  for (int i = 0; i < 4; ++i)
    if (i + 1 != tipus)
      h.FieldByName(QString::fromLatin1(kulcsok[i])).SetValue(Variant::Null());
}

// The handlers set in the constructor hold this window's address, so they must be gone from the
// module before the window is.
Tfrm_PENZTARBIZONYLATMOD::~Tfrm_PENZTARBIZONYLATMOD()
{
  if (!FDm)
    return;
  FDm->uds_PENZTARBIZONYLAT()->AfterScroll = FOldAfterScroll;
  FDm->OnChangeIranyCaption = FOldChangeIranyCaption;
  FDm->OnChangeTipus = FOldChangeTipus;
}

// A field the query does not have reads as Null, like an empty one. FDm is not tested here, so
// callers have to do it.
Variant Tfrm_PENZTARBIZONYLATMOD::Field(const char *AName) const
{
  const zef::TzefField *f = FDm->uds_PENZTARBIZONYLAT()->FindField(QString::fromLatin1(AName));
  return f ? f->Value() : Variant::Null();
}

// ADefault covers a missing field as well as an empty one. Callers rely on this for a new voucher:
// an empty IRANY reads as 1 and an empty TIPUS as 2 in VoucherChanged.
int Tfrm_PENZTARBIZONYLATMOD::IntField(const char *AName, int ADefault) const
{
  const Variant v = Field(AName);
  return HPUres(v) ? ADefault : v.AsInteger();
}

// Sealed needs both marks: closed, and from a desk under strict accounting. LEZARVA 1 with
// SZIGORU_SZAMADASU 0 is not sealed, so such a voucher can still be stored. An empty dataset is
// not sealed either.
bool Tfrm_PENZTARBIZONYLATMOD::Sealed() const
{
  return FDm && !FDm->uds_PENZTARBIZONYLAT()->IsEmpty() && IntField("LEZARVA", 0) == 1 &&
         IntField("SZIGORU_SZAMADASU", 0) == 1;
}

// Brings the whole editor in line with the current row. The module's flag, direction and kind are
// set first because the heading and LoadHPTipus read them back from it, and UpdateControls is last
// because it narrows what SetEditability has opened.
void Tfrm_PENZTARBIZONYLATMOD::VoucherChanged()
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  FDm->SetUtolagos(IntField("UTOLAGOS", 0) == 1);
  FDm->SetBeveteli(IntField("IRANY", 1) == 1);
  FDm->SetTipus(IntField("TIPUS", 2));
  lb_IRANY->setText(FDm->IranyCaption());
  FilterPenztarak();
  LoadHPTipus();
  const bool nyitott = h.IsEmpty() || IntField("LEZARVA", 0) == 0;
  const bool szigoru = IntField("SZIGORU_SZAMADASU", 0) == 1;
  const bool exportalt = !HPUres(Field("INFROM"));
  // An open voucher that was not exported can be edited. Closed or exported, it can be edited only
  // when its desk is not under strict accounting: LEZARVA 1 with SZIGORU_SZAMADASU 0 gives (true,
  // false), open to changes but not to a second closing. INFROM filled in is what marks the
  // export.
  SetEditability(nyitott && !exportalt ? true : !szigoru, nyitott);
  // The balance check weighs each voucher against its own total when the editor came to it.
  FEllenorzes->SetBaseline();
  const Variant deviza = Field("DEVIZANEM");
  lb_DEVIZA->setText(QStringLiteral("(%1)").arg(HPUres(deviza) ? QStringLiteral("HUF") : deviza.AsString()));
  ShowUtalvanyozo();
  UpdateControls();
}

// Opens or closes the editors as a whole and remembers both answers for later. It knows nothing of
// the items, so where some may exist UpdateControls has to follow and close what they fix.
void Tfrm_PENZTARBIZONYLATMOD::SetEditability(bool AEditable, bool AClosable)
{
  FEditable = AEditable;
  FClosable = AClosable;
  // A voucher only shown (the list's docked view) keeps every editor closed.
  const bool view = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  for (QWidget *w : FEditors)
    w->setEnabled(AEditable && !view);
  // The loop above opened these too, so they are closed again after it; the order of the two
  // cannot be turned round.
  for (TEditor e : kCsakMutat)
    FEditors[e]->setEnabled(false);
  FEditors[eBIZONYLATSZAM]->setEnabled(AEditable && FDm->Utolagos());
  // Nor does it offer a command of its own.
  pnl_BAR->setVisible(!view);
  a_LEZAR->setEnabled(!view && AEditable && AClosable);
  a_LEZAR_AND_NEW->setEnabled(!view && AEditable && AClosable);
  a_OK_AND->setEnabled(!view && AEditable);
  // Stays enabled for a voucher that cannot be edited, because a new one can be started from it;
  // the caption then changes to say just that.
  a_OK_AND_NEW->setEnabled(!view);
  a_NYOMTAT->setEnabled(!view);
  btn_OK_AND_CLOSE->setText(AEditable ? QStringLiteral("Rögzít és BEZÁR") : QStringLiteral("BEZÁR"));
  a_OK_AND_NEW->setText(AEditable ? QStringLiteral("Rögzít és ÚJ") : QStringLiteral("ÚJ bizonylat"));
}

// Narrows the controls by the number of items. Direction and desk are fixed by the first item.
// Kind and name are fixed by it only under strict accounting: with two items on an ordinary desk
// they can still be changed. When FEditable is false the editors stay as SetEditability left them.
void Tfrm_PENZTARBIZONYLATMOD::UpdateControls()
{
  if (!FDm)
    return;
  const bool view = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView;
  const int n = FDm->uds_HPTETELGAZDESEMCSOPORT()->Active() ? FDm->uds_HPTETELGAZDESEMCSOPORT()->RecordCount() : 0;
  const bool szigoru = IntField("SZIGORU_SZAMADASU", 0) == 1;
  if (FEditable) {
    FEditors[eIRANY]->setEnabled(!view && n == 0);
    FEditors[ePENZTAR]->setEnabled(!view && n == 0);
    FEditors[eTIPUS]->setEnabled(!view && !(n > 0 && szigoru));
    FEditors[eMEGNEVEZES]->setEnabled(!view && FDm->Tipus() >= 1 && !(n > 0 && szigoru));
  }
  // Only a head-office user chooses the site, among more than one, before any item.
  cb_TELEPHELY->setEnabled(FEditable && !view && n == 0 && TFirmConfig::Instance().CurrentTHKozpont &&
                           FTelephelyDarab > 1);
  btn_TORZSBOL->setVisible(FDm->Tipus() == 1 || FDm->Tipus() == 2);
  btn_TORZSBOL->setEnabled(!view && FEditable && !(n > 0 && szigoru));
  btn_UTALVANYOZO->setEnabled(!view && FEditable);
  chk_ELSZAMOLAS->setEnabled(!view && FDm->Tipus() == 1);
  // Taking the mark off runs the box's toggled handler, which outside the view mode clears the
  // module's Elszamolas as well.
  if (FDm->Tipus() != 1)
    chk_ELSZAMOLAS->setChecked(false);
  a_NEWTETEL->setEnabled(!view && FEditable);
  a_EDITTETEL->setEnabled(!view && FEditable && n > 0);
  a_DELTETEL->setEnabled(!view && FEditable && n > 0);
}

// Currency 1 has the rate 1 without a query. Any other is looked up for the voucher's date in
// KELTE, and when the register gives nothing the result is 1 too, so the caller always gets a
// number.
Variant Tfrm_PENZTARBIZONYLATMOD::Rate(int APenznemID) const
{
  if (APenznemID == 1)
    return Variant(Currency(1));
  const Variant r = TPenztarSQL::Value(FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(),
                                       QStringLiteral("Szamla\\arfolyam_sel"), QStringLiteral("ARFOLYAM"),
                                       {QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
                                       {Variant(APenznemID), Field("KELTE")});
  return HPUres(r) ? Variant(Currency(1)) : r;
}

// Stores the voucher inside its transaction without committing, and puts it back into editing so
// that the user notices nothing. A voucher not being edited has nothing to store and is left
// alone.
void Tfrm_PENZTARBIZONYLATMOD::StoreStep()
{
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  if (!h.IsEditing())
    return;
  FInNavigate = true;
  struct TBack
  {
    // The way back is in a destructor so that it also runs when the post raises. The flag goes
    // down first, then the voucher is opened again, unless it is still being edited or no row is
    // left.
    Tfrm_PENZTARBIZONYLATMOD *W;
    ~TBack()
    {
      W->FInNavigate = false;
      zef::TzefDataSet &d = *W->FDm->uds_PENZTARBIZONYLAT();
      if (!d.IsEditing() && !d.IsEmpty())
        d.Edit();
    }
  } back{this};
  FDm->PostPenztarbizonylat(false);
}

// The one way an item gets into the voucher, for a new item and for a changed one. It stores the
// voucher, gathers what the voucher and its desk fix, runs the dialog, checks the partner and
// inserts. False means the dialog was cancelled or gave no business event, and no item was
// touched; a failed check raises.
bool Tfrm_PENZTARBIZONYLATMOD::RunItemDialog(THPTetelBevitel &AItem, const std::function<void()> &ABeforeInsert)
{
  // The items belong to the voucher's row, so that row has to be in the database before one is
  // added.
  if (!Sealed())
    StoreStep();
  std::unique_ptr<zef::TzefDataSet> p = TPenztarSQL::Rows(
      FDm->Controller(), FDm->tr_PENZTARBIZONYLAT(), QStringLiteral("Penztar\\penztarinfo_sel"),
      {QStringLiteral("PENZTAR_ID")}, {Field("PENZTAR_ID")});
  if (p->IsEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs pénztár megadva!"));
  p->First();
  const zef::TzefField *mod = p->FindField(QStringLiteral("KESZLETERTEK_MOD"));
  THPTetelKeres k;
  k.Datum = Field("KELTE").AsDateTime();
  k.Beveteli = FDm->Beveteli();
  // Kind 2 is the partner voucher, and only there is the dialog held to the voucher's partner.
  k.FixPartner = FDm->Tipus() == 2;
  k.KeszletertekMod = mod && !mod->IsNull() ? mod->AsInteger() : 0;
  k.PenztarID = IntField("PENZTAR_ID", 0);
  k.PartnerID = Field("T_PARTNER_ID");
  const int penznem = IntField("KONYVELPENZNEM_ID", 1);
  const int base = IntField("BASEPENZNEM_ID", 1);
  k.PenznemID = Variant(penznem);
  k.BasePenznemID = Variant(base);
  // Both rates are set at each opening, also for an item being changed, which therefore starts
  // from the rates of the voucher's date and not from the ones it was stored with.
  AItem.Arfolyam = Rate(penznem);
  AItem.BaseArfolyam = Rate(base);
  // A desk with rounding 0 gives true here, any other value false; the dialog gets it as a
  // starting value and may change it.
  AItem.KerekitesTetelenkent = p->FieldByName(QStringLiteral("KEREKITES")).AsInteger() == 0;
  if (!ItemDialog()(this, k, AItem) || HPUres(AItem.GazdEsemID))
    return false;
  // A settlement of a customer's or supplier's account (an invoice, or a business event on
  // the open items) needs the partner whose account it settles: the voucher's, or the
  // event's own. Without one its entry could never be finalised.
  if (HPUres(Field("T_PARTNER_ID"))) {
    zef::TzefDataSetPtr e = FDm->Controller()->ExecSQLResult(
        QStringLiteral("select FSZJELLEG, PARTNER_ID from GAZDASAGIESEMENYEK where GAZDASAGIESEMENY_ID = :ID"),
        {QStringLiteral("ID")}, {AItem.GazdEsemID}, FDm->tr_PENZTARBIZONYLAT());
    e->First();
    // FSZJELLEG 1 or 2 marks a current-account event. Without a partner on the voucher such an
    // event passes only if it has a partner of its own, and an item that names an invoice, by key
    // or by number, is refused in either case.
    const bool folyoszamla = !e->IsEmpty() && !e->FieldByName(QStringLiteral("FSZJELLEG")).IsNull() &&
                             (e->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger() == 1 ||
                              e->FieldByName(QStringLiteral("FSZJELLEG")).AsInteger() == 2);
    const bool eventPartner = !e->IsEmpty() && !e->FieldByName(QStringLiteral("PARTNER_ID")).IsNull();
    if ((folyoszamla && !eventPartner) || !HPUres(AItem.SzamlaID) || !HPUres(AItem.Szamlaszam))
      ZEF_RAISE(EORVENAException,
                QStringLiteral("A(z) „%1” tétel vevő vagy szállító folyószámláját egyenlíti ki, ezért csak partnerre "
                               "kiállított bizonylaton rögzíthető. Válassza ki a bizonylat partnerét, vagy válasszon "
                               "nem folyószámlás gazdasági eseményt.")
                    .arg(AItem.GazdEsem.AsString()));
  }
  // Called after the dialog and all the checks, directly before the insert. EditTetel deletes the
  // old item here, so a cancelled or refused change leaves that item in place.
  if (ABeforeInsert)
    ABeforeInsert();
  FDm->InsertTetelek(AItem.GazdEsemID, AItem.SzamlaID, AItem.Szamlaszam, AItem.SzamlaPenznemID, AItem.Szoveg,
                     k.PenznemID, k.BasePenznemID, AItem.Arfolyam, AItem.BaseArfolyam, Variant(AItem.Osszeg),
                     Variant(AItem.BaseOsszeg), AItem.GazdEsem, AItem.KerekitesTetelenkent, AItem.Munkaszam,
                     AItem.Koltseghely, AItem.Koltsegviselo, AItem.GyujtokodToAll);
  // An item with an invoice counts as one attachment, and DeleteFocusedTetel takes it off again.
  // Changing such an item on a voucher with 3 attachments goes from 3 to 2 and back to 3.
  if (!HPUres(AItem.SzamlaID) || !HPUres(AItem.Szamlaszam)) {
    zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
    if (!h.IsEditing())
      h.Edit();
    h.FieldByName(QStringLiteral("MELLEKLET")).SetAsInteger(IntField("MELLEKLET", 0) + 1);
  }
  FDm->uds_HPTETELGAZDESEMCSOPORT()->Last();
  UpdateControls();
  return true;
}

bool Tfrm_PENZTARBIZONYLATMOD::NewTetel()
{
  if (!FDm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return false;
  THPTetelBevitel t;
  return RunItemDialog(t, {});
}

// Changing an item means inserting a new one and deleting the old, not updating the row. The
// dialog is filled from the focused item; the rates are left out, since RunItemDialog sets them.
bool Tfrm_PENZTARBIZONYLATMOD::EditTetel()
{
  if (!FDm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView ||
      FDm->uds_HPTETELGAZDESEMCSOPORT()->IsEmpty())
    return false;
  zef::TzefDataSet &tetel = *FDm->uds_HPTETELGAZDESEMCSOPORT();
  auto v = [&tetel](const char *AName) { return tetel.FieldByName(QString::fromLatin1(AName)).Value(); };
  THPTetelBevitel t;
  t.GazdEsemID = v("GAZDASAGIESEMENY_ID");
  t.GazdEsem = v("CSOP_MEGNEVEZES");
  t.SzamlaID = v("SZAMLA_ID");
  t.Szamlaszam = v("SZAMLASZAM");
  // The item does not supply the invoice's currency here; it comes from the voucher's
  // KIEGYPENZNEM_ID, and only when the item names an invoice.
  if (!HPUres(t.Szamlaszam))
    t.SzamlaPenznemID = Field("KIEGYPENZNEM_ID");
  t.Szoveg = v("SZOVEG");
  t.Osszeg = HPUres(v("OSSZEG_KONYVEL")) ? Currency() : v("OSSZEG_KONYVEL").AsCurrency();
  // The key is kept because the focus may be on another row by the time the old item goes:
  // RunItemDialog stores the voucher in between, and that reads the items again. Locate finds the
  // row by this key, and if it is no longer there nothing is deleted.
  const Variant key = v("HPTETELGAZDESEMCSOPORT_ID");
  // The old item goes without a question once the new one is confirmed.
  return RunItemDialog(t, [this, key] {
    if (FDm->uds_HPTETELGAZDESEMCSOPORT()->Locate(QStringLiteral("HPTETELGAZDESEMCSOPORT_ID"), key))
      DeleteFocusedTetel();
  });
}

void Tfrm_PENZTARBIZONYLATMOD::NewTetelLoop()
{
  // Items one after the other, until the item dialog is cancelled.
  while (NewTetel()) {
  }
  // The cancelled dialog's store step re-read the items; the last one stays focused.
  if (FDm && FDm->uds_HPTETELGAZDESEMCSOPORT()->Active() && !FDm->uds_HPTETELGAZDESEMCSOPORT()->IsEmpty())
    FDm->uds_HPTETELGAZDESEMCSOPORT()->Last();
}

// Deletes the focused item without asking; the question is left to DelTetel. The invoice number is
// read while the item is still the current row, so the attachment count has to be settled before
// Delete. StoreStep then writes the lowered count to the database.
void Tfrm_PENZTARBIZONYLATMOD::DeleteFocusedTetel()
{
  zef::TzefDataSet &t = *FDm->uds_HPTETELGAZDESEMCSOPORT();
  const zef::TzefField &szamla = t.FieldByName(QStringLiteral("SZAMLASZAM"));
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  // The attachment count never goes below zero.
  if (!szamla.IsNull() && !szamla.AsString().trimmed().isEmpty() && IntField("MELLEKLET", 0) > 0) {
    if (!h.IsEditing())
      h.Edit();
    h.FieldByName(QStringLiteral("MELLEKLET")).SetAsInteger(IntField("MELLEKLET", 0) - 1);
  }
  t.Delete();
  StoreStep();
}

void Tfrm_PENZTARBIZONYLATMOD::DelTetel()
{
  if (!FDm || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmView)
    return;
  if (FDm->uds_HPTETELGAZDESEMCSOPORT()->IsEmpty() || !FDm->Dialogs.Confirm(QStringLiteral("Valóban törölni akarja?")))
    return;
  DeleteFocusedTetel();
  UpdateControls();
}

// Saves after a question. StoreStep comes first so that whatever Validate reads from the database
// already holds the latest edits. Validate's outcome is not looked at, so only an exception from
// it stops the save. A no to the question returns false with the voucher stored but not committed,
// and still open for editing.
bool Tfrm_PENZTARBIZONYLATMOD::OkAnd()
{
  if (!FDm || Sealed())
    return false;
  StoreStep();
  FEllenorzes->Validate();
  if (FDm->Utolagos() && Field("BIZONYLATSZAM").AsString().trimmed().isEmpty())
    ZEF_RAISE(EORVENAException, QStringLiteral("Utólagos rögzítésű bizonylatnál a bizonylatszám megadása kötelező!"));
  if (!FDm->Dialogs.Confirm(FDm->GetCloseQuestion()))
    return false;
  SaveStep();
  return true;
}

void Tfrm_PENZTARBIZONYLATMOD::SaveStep()
{
  // Stored and committed without the editor's own after-scroll reaction.
  const TScrollQuiet quiet(FInNavigate);
  // Unlike StoreStep this commits and does not put the voucher back into editing.
  FDm->PostPenztarbizonylat(true);
}

// Saves like OkAnd but without the question and without the test of the typed number. A sealed
// voucher, or one not being edited, has nothing to save and counts as success.
bool Tfrm_PENZTARBIZONYLATMOD::PostData()
{
  if (!FDm || Sealed() || !FDm->uds_PENZTARBIZONYLAT()->IsEditing())
    return true;
  StoreStep();
  FEllenorzes->Validate();
  SaveStep();
  return true;
}

// A sealed voucher only closes the window. For any other, a no to the save question keeps the
// window open.
bool Tfrm_PENZTARBIZONYLATMOD::OkAndClose()
{
  if (!Sealed() && !OkAnd())
    return false;
  accept();
  return true;
}

bool Tfrm_PENZTARBIZONYLATMOD::OkAndNew()
{
  // A sealed voucher has nothing to save; the editor is only opened up again for the new one.
  // Otherwise a refused save stops here, so a new voucher is not started over an unsaved one.
  if (Sealed())
    SetEditability(true, true);
  else if (!OkAnd())
    return false;
  NewBizonylat();
  return true;
}

// Closes the voucher. It is validated and committed before the module's Lezar is called, so when
// that returns false the voucher is still saved, only not closed. On success the editor is locked
// until VoucherChanged judges the voucher again.
bool Tfrm_PENZTARBIZONYLATMOD::Lezar()
{
  if (!FDm)
    return false;
  StoreStep();
  FEllenorzes->Validate();
  FDm->PostPenztarbizonylat(true);
  if (!FDm->Lezar())
    return false;
  SetEditability(false, false);
  return true;
}

void Tfrm_PENZTARBIZONYLATMOD::LezarAndNew()
{
  Lezar();
  SetEditability(true, true);
  NewBizonylat();
}

void Tfrm_PENZTARBIZONYLATMOD::Nyomtat()
{
  OkAnd();
  FDm->Print(true, true);
}

// Append moves the dataset, so it runs quietly: VoucherChanged would otherwise come before the
// starting state is set to insert. The one call at the end then sets the lists, the defaults for
// the empty fields and the baseline for the new voucher.
void Tfrm_PENZTARBIZONYLATMOD::NewBizonylat()
{
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  {
    const TScrollQuiet quiet(FInNavigate);
    h.Append();
  }
  DBProperties()->SetStartingDBState(zef::TDataSetState::dsInsert);
  VoucherChanged();
}

// AWhere is 0 first, 1 previous, 2 next, and anything else last. The save asks no question, and an
// exception from Validate keeps the editor on the present voucher. The move needs its own quiet
// scope, because StoreStep and SaveStep both leave the flag cleared; VoucherChanged then runs
// once, after the move.
void Tfrm_PENZTARBIZONYLATMOD::Navigate(int AWhere)
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_PENZTARBIZONYLAT();
  // Unless sealed, the voucher is checked and saved before the editor moves on.
  if (!Sealed() && h.IsEditing()) {
    StoreStep();
    FEllenorzes->Validate();
    SaveStep();
  }
  {
    const TScrollQuiet quiet(FInNavigate);
    switch (AWhere) {
    case 0: h.First(); break;
    case 1: h.Prior(); break;
    case 2: h.Next(); break;
    default: h.Last(); break;
    }
  }
  VoucherChanged();
}
