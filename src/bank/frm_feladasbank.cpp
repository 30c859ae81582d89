/*
 * Imports a bank statement file and hands its rows to ledger posting through a wizard: parameters
 * on wcp_WELCOME, an editable grid on wcp_UTALAS, then posting on wcp_DOSTARTASYNC. FEditor owns
 * the rows and the parameters that shape them, FModel shows them in the grid, and FUtalasOpen
 * tells whether rows are loaded. Changing the bank, file, encoding, business year or default
 * partner calls CloseUtalas, and entering the grid page calls LoadUtalasData, which does nothing
 * while rows are open. On the posting page SetFeladasParams saves the rows, splits them by open
 * items and passes their address to the posting object.
 */
#include "frm_feladasbank.h"

#include "bankfeladasenv.h"
#include "banksql.h"
#include "custombankreader.h"
#include "frm_bankknownitemmod.h"
#include "knownbankitems.h"
#include "partnerid.h"
#include "rendezetlendictionary.h"
#include "utalaseditordb.h"

#include "common/common_selector.h"
#include "ledger/frm_rendezetlenszamlak.h"
#include "ledger/naplocaches.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/partners/bankimpazonform.h"
#include "shell/dm_main.h"
#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using zef::Variant;

namespace {
const QString NoFile = QStringLiteral("<Nincs kiválaszott fájl>");

QToolButton *EllipsisButton(QWidget *AParent, const QString &AName)
{
  auto *b = new QToolButton(AParent);
  b->setObjectName(AName);
  b->setText(QStringLiteral("..."));
  return b;
}

// The edit takes all spare width through its stretch of 1, and AButton may be null. The returned
// layout has no parent yet, so the caller must add it to another layout.
QHBoxLayout *Row(QWidget *AEdit, QWidget *AButton)
{
  auto *h = new QHBoxLayout;
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(AEdit, 1);
  if (AButton)
    h->addWidget(AButton);
  return h;
}
} // namespace

Tfrm_FELADASBANK::Tfrm_FELADASBANK(QWidget *AOwner, zef::TzefDatabaseController *AController) : Tfrm_Feladas(AOwner)
{
  // Replaces the database provider before anything below asks for it; with a null controller the
  // inherited one stays. The lambda keeps the bare pointer, so the controller must outlive this
  // form.
  if (AController)
    Database = [AController] { return AController; };
  setObjectName(QStringLiteral("frm_FELADASBANK"));
  setWindowTitle(QStringLiteral("Banki tételek importálása"));
  Ask = [](const QString &AText) { return zef::AskYesNo(AText, zef::TzefDialogKind::dkConfirmation); };
  Inform = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  // The build order is fixed: BuildGridPage creates wcp_UTALAS, which SetCheckRequiredCallPage
  // needs below, and BuildActions connects to the table and its fixed view.
  BuildParameterPage();
  BuildGridPage();
  BuildActions();
  SetCheckRequiredCallPage(wcp_UTALAS);
  SetAutoStart(true);
  AfterConstruction();
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffBank;
  const int ceg = FokonyviFeladas()->Context().CegID;
  zef::TzefDatabaseController *db = Database();
  FEnv = std::make_unique<TBankFeladasDBEnv>(*db, ceg);
  FEditor.Env = FEnv.get();
  ConnectUtalasEditor(FEditor, *FEnv, *db, ceg, [this]() -> TFeladasConfig & { return FokonyviFeladas()->FeladasConfig(); });
  // The currency list of the register.
  zef::TzefDataSetPtr pn = BankNamedResult(*db, ceg, QStringLiteral("Bank\\penznemek_sel"), {}, {});
  for (pn->First(); !pn->Eof(); pn->Next())
    cb_PENZNEM->addItem(pn->Fields(0).AsString());
  // YearChanged runs NaploChanged, which looks up a currency in cb_PENZNEM, so the currency list
  // has to be filled by now. The year signal is connected last, so index changes made during
  // construction cannot start YearChanged too early. That is also why it is called once by hand.
  LoadPartners();
  YearChanged();
  connect(cb_UZLETIEVEK, &QComboBox::currentIndexChanged, this, [this] { YearChanged(); });
}

// Rows are saved only from the parameter and grid pages. For the posting page SetFeladasParams
// does the saving itself, before the split, so saving again here would replace the user's rows
// with the split ones.
Tfrm_FELADASBANK::~Tfrm_FELADASBANK()
{
  // The rows as the user left them, and the rules learned in the grid, are kept.
  if (ActivePage() == wcp_WELCOME || ActivePage() == wcp_UTALAS)
    SaveUtalasState();
  TKnownBankItems::InternalFree();
}

// ---- pages ------------------------------------------------------------------------------------

void Tfrm_FELADASBANK::BuildParameterPage()
{
  // The welcome page must already have a QVBoxLayout holding at least its first item, because the
  // warnings go in at positions 1 and 2. With another layout type the cast gives null and the
  // inserts below would fail.
  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  auto *warn = new QLabel(QStringLiteral("Az importálás megkezdése előtt ellenőrizze a céget amelyben dolgozik! Mivel a "
                                         "CSV fájl nem tartalmaz a kiállító azonosítására vonatkozó adatot, így az "
                                         "importálás bármely cégbe megtörténhet!"),
                          wcp_WELCOME);
  warn->setWordWrap(true);
  page->insertWidget(1, warn);
  auto *red = new QLabel(QStringLiteral("FIGYELMEZTETÉS! Ha a letöltött fájlt excelben megnyitja és rámenti, akkor az "
                                        "excel megváltoztatja annak adattartalmát és a feldolgozás nem valós adatokat "
                                        "rögzít vagy hibára futhat!"),
                         wcp_WELCOME);
  red->setWordWrap(true);
  red->setStyleSheet(QStringLiteral("color: red;"));
  page->insertWidget(2, red);

  auto *header = new QLabel(QStringLiteral("Banki tétel importálási beállítások"), wcp_WELCOME);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  // Position count() - 1 is just ahead of the layout's last item. With 4 items the header goes in
  // at 3 and the old last item moves to 4; the form is added below the header in the same way.
  page->insertWidget(page->count() - 1, header);
  auto *form = new QFormLayout;
  cb_BANK = new QComboBox(wcp_WELCOME);
  cb_BANK->setObjectName(QStringLiteral("cb_BANK"));
  cb_BANK->setMaxVisibleItems(15);
  QList<std::pair<QString, int>> kinds;
  for (int k = 0; k < BankKindCount; ++k)
    kinds.append({TCustomBankReader::GetKindName(TBankKind(k)), k});
  // Sorting by name makes the list position differ from the bank kind. The kind therefore travels
  // as item data, and BankKind reads it from there, not from the index.
  std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
  for (const auto &[name, kind] : kinds)
    cb_BANK->addItem(name, kind);
  // A combo box selects its first item as soon as one is added, so the choice is cleared to make
  // the user pick a bank.
  cb_BANK->setCurrentIndex(-1);
  form->addRow(QStringLiteral("Bank:"), cb_BANK);

  be_CSVPATH = new QLineEdit(NoFile, wcp_WELCOME);
  be_CSVPATH->setObjectName(QStringLiteral("be_CSVPATH"));
  be_CSVPATH->setReadOnly(true);
  btn_CSVPATH = EllipsisButton(wcp_WELCOME, QStringLiteral("btn_CSVPATH"));
  // The file row stays locked until BankChanged, since the file filter depends on the chosen bank.
  be_CSVPATH->setEnabled(false);
  btn_CSVPATH->setEnabled(false);
  form->addRow(QStringLiteral("Importálandó fájl:"), Row(be_CSVPATH, btn_CSVPATH));

  lb_CharCode = new QLabel(QStringLiteral("Karakter kódolás:"), wcp_WELCOME);
  cb_CharCode = new QComboBox(wcp_WELCOME);
  cb_CharCode->setObjectName(QStringLiteral("cb_CharCode"));
  // beAuto is not offered in this list; the checkbox beside it stands for it, and LoadUtalasData
  // passes it to the reader.
  for (const TBankEncoding e : {be1250, be852, beUtf8})
    cb_CharCode->addItem(BankEncodingName(e), int(e));
  cb_CharCode->setCurrentIndex(-1);
  cb_CharCodeAutoDetect = new QCheckBox(QStringLiteral("Automatikus észlelés"), wcp_WELCOME);
  cb_CharCodeAutoDetect->setObjectName(QStringLiteral("cb_CharCodeAutoDetect"));
  lb_CharCode->setEnabled(false);
  cb_CharCode->setEnabled(false);
  cb_CharCodeAutoDetect->setEnabled(false);
  auto *cc = new QHBoxLayout;
  cc->addWidget(cb_CharCode, 1);
  cc->addWidget(cb_CharCodeAutoDetect);
  form->addRow(lb_CharCode, cc);

  ed_BIZONYLATSZAM = new QLineEdit(wcp_WELCOME);
  ed_BIZONYLATSZAM->setObjectName(QStringLiteral("ed_BIZONYLATSZAM"));
  ed_BIZONYLATSZAM->setMaxLength(30);
  form->addRow(QStringLiteral("Banki bizonylatszám:"), ed_BIZONYLATSZAM);

  be_BANKFKVSZ = new QLineEdit(wcp_WELCOME);
  be_BANKFKVSZ->setObjectName(QStringLiteral("be_BANKFKVSZ"));
  btn_BANKFKVSZ = EllipsisButton(wcp_WELCOME, QStringLiteral("btn_BANKFKVSZ"));
  btn_BANKFKVSZ->setToolTip(QStringLiteral("Főkönyvi szám választás a törzsből"));
  cb_PENZNEM = new QComboBox(wcp_WELCOME);
  cb_PENZNEM->setObjectName(QStringLiteral("cb_PENZNEM"));
  auto *bf = Row(be_BANKFKVSZ, btn_BANKFKVSZ);
  bf->addWidget(cb_PENZNEM);
  form->addRow(QStringLiteral("Bank napló Fkvsz / pénznem:"), bf);

  chk_EGYSORBA = new QCheckBox(QStringLiteral("Könyvelés egy sorba történjen"), wcp_WELCOME);
  chk_EGYSORBA->setObjectName(QStringLiteral("chk_EGYSORBA"));
  chk_EGYSORBA->setChecked(true);
  chk_ALSORSZAMOZAS = new QCheckBox(QStringLiteral("Bank bizonylatszám alsorszámozása"), wcp_WELCOME);
  chk_ALSORSZAMOZAS->setObjectName(QStringLiteral("chk_ALSORSZAMOZAS"));
  chk_ALSORSZAMOZAS->setToolTip(QStringLiteral("Minden bank tétel sor külön napló sorszámra fog kerülni"));
  form->addRow(QString(), chk_EGYSORBA);
  form->addRow(QString(), chk_ALSORSZAMOZAS);

  cb_UNKNOWNPARTNER = new QComboBox(wcp_WELCOME);
  cb_UNKNOWNPARTNER->setObjectName(QStringLiteral("cb_UNKNOWNPARTNER"));
  cb_UNKNOWNPARTNER->setToolTip(QStringLiteral("A nem beazonosított partnereket erre a partnerre kérem azonosítani"));
  form->addRow(QStringLiteral("Nem beazonosított partner:"), cb_UNKNOWNPARTNER);
  page->insertLayout(page->count() - 1, form);

  // activated fires only for a choice made by the user, so setting the index from code does not
  // run these two handlers. YearChanged calls NaploChanged itself for that reason.
  connect(cb_NAPLOK, &QComboBox::activated, this, [this] { NaploChanged(); });
  connect(cb_BANK, &QComboBox::activated, this, [this] { BankChanged(); });
  connect(btn_CSVPATH, &QToolButton::clicked, this, [this] { SelectFile(); });
  // Unlike activated, this signal also fires when code moves the index, so the encoding set by
  // BankChanged or AutoDetectToggled closes the rows too.
  connect(cb_CharCode, &QComboBox::currentIndexChanged, this, [this] { CloseUtalas(); });
  connect(cb_CharCodeAutoDetect, &QCheckBox::toggled, this, [this](bool AOn) { AutoDetectToggled(AOn); });
  // textEdited reports typing only. SetBankFKVSZ writes the field with setText, which would call
  // back into itself if textChanged were used.
  connect(be_BANKFKVSZ, &QLineEdit::textEdited, this, [this](const QString &AText) { SetBankFKVSZ(AText); });
  connect(btn_BANKFKVSZ, &QToolButton::clicked, this, [this] { SelectBankFkvsz(); });
  connect(cb_UNKNOWNPARTNER, &QComboBox::currentIndexChanged, this, [this] {
    const int id = cb_UNKNOWNPARTNER->currentData().toInt();
    // The blank first entry carries 0 and means no default partner, while an entry with ID 12
    // gives 12. The rows are closed so that the next load starts with the new default.
    FEditor.DefaultPartner = id > 0 ? std::optional<int>(id) : std::nullopt;
    CloseUtalas();
  });
}

void Tfrm_FELADASBANK::BuildGridPage()
{
  wcp_UTALAS = new QWidget(wc_ASYNCFUNCTION);
  wcp_UTALAS->setObjectName(QStringLiteral("wcp_UTALAS"));
  wc_ASYNCFUNCTION->insertWidget(1, wcp_UTALAS);
  auto *v = new QVBoxLayout(wcp_UTALAS);
  auto *title = new QLabel(QStringLiteral("<b>Fájl beolvasása és a könyvelési paraméterek beállítása</b><br>Kérem "
                                          "állítsa be a szükséges adatokat"),
                           wcp_UTALAS);
  auto *top = new QHBoxLayout;
  top->addWidget(title, 1);
  btn_MUVELETEK = new QPushButton(QStringLiteral("Műveletek"), wcp_UTALAS);
  btn_MUVELETEK->setObjectName(QStringLiteral("btn_MUVELETEK"));
  top->addWidget(btn_MUVELETEK);
  v->addLayout(top);
  // The statement's own account against the journal's, its balances beside the ledger's.
  lb_KIVONAT = new QLabel(wcp_UTALAS);
  lb_KIVONAT->setObjectName(QStringLiteral("lb_KIVONAT"));
  lb_KIVONAT->setTextFormat(Qt::RichText);
  lb_KIVONAT->setWordWrap(true);
  lb_KIVONAT->hide();
  v->addWidget(lb_KIVONAT);
  tv_UTALAS = new TBandedTableView(wcp_UTALAS);
  tv_UTALAS->setObjectName(QStringLiteral("tv_UTALAS"));
  tv_UTALAS->setContextMenuPolicy(Qt::CustomContextMenu);
  tv_UTALAS->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  tv_UTALAS->SetBands({{QStringLiteral("Könyvelési adatok"), TUtalasModel::colSORSZAM, TUtalasModel::colKIEGY_OSSZEG, true},
                       {QStringLiteral("Import adatok"), TUtalasModel::colINFO, TUtalasModel::colB_ARFOLYAM, false}});
  // The fixed columns are a separate view with its own key events. Both views need the filter for
  // F2 to work on either side.
  tv_UTALAS->installEventFilter(this);
  tv_UTALAS->FixedView()->installEventFilter(this);
  v->addWidget(tv_UTALAS, 1);
  FModel = std::make_unique<TUtalasModel>(FEditor);
  auto *delegate = new TUtalasDelegate(*FModel, tv_UTALAS);
  // The delegate asks CellButtons which buttons a cell has and returns the ID of the clicked one
  // to CellButtonClick, so the two must use the same IDs.
  delegate->CellButtons = [this](const QModelIndex &AIndex) { return CellButtons(AIndex); };
  delegate->OnCellButton = [this](const QModelIndex &AIndex, int AId) { CellButtonClick(AIndex, AId); };
  tv_UTALAS->setItemDelegate(delegate);
  FModel->OnPartnerChanged = [this](int ARow) { PartnerMenuForRow(ARow); };
}

void Tfrm_FELADASBANK::BuildActions()
{
  // Creates an action, stores it in the member passed by reference and connects its handler.
  // Adding it to the form as well lets its shortcut work while no menu is open.
  const auto make = [this](QAction *&AAction, const char *AName, const char *ACaption, auto AHandler) {
    AAction = new QAction(QString::fromUtf8(ACaption), this);
    AAction->setObjectName(QString::fromLatin1(AName));
    connect(AAction, &QAction::triggered, this, AHandler);
    addAction(AAction);
  };
  // Wraps a row handler so that it runs only with a valid current row. The column is remembered
  // before Reload and the cell set again afterwards: starting from row 4, column 6, the cursor
  // ends on row 4, column 6.
  const auto withRow = [this](auto AFn) {
    return [this, AFn] {
      const int r = CurrentRow();
      if (r < 0)
        return;
      const int col = tv_UTALAS->currentIndex().column();
      AFn(r);
      FModel->Reload();
      tv_UTALAS->setCurrentIndex(FModel->index(r, col));
    };
  };
  make(a_AssignPartnerNevKozlemeny, "a_AssignPartnerNevKozlemeny",
       "Név és Közlemény hozzárendelése partnerhez (Banki import azonosító)", [this] { AssignNevKozlemeny(false); });
  make(a_AssignPartnerKozlemeny, "a_AssignPartnerKozlemeny",
       "Csak közlemény hozzárendelése partnerhez (Banki import azonosító)", [this] { AssignNevKozlemeny(true); });
  make(a_AssignPartnerBankszamla, "a_AssignPartnerBankszamla", "Bankszámlaszám hozzárendelése partnerhez",
       withRow([this](int r) { FEditor.AssignBankszamla(r, TBankPartnerIdentifier(Database(), FokonyviFeladas()->Context().CegID)); }));
  make(a_AssignPartnerEmail, "a_AssignPartnerEmail", "Email hozzárendelése partnerhez",
       withRow([this](int r) { FEditor.AssignEmail(r, TBankPartnerIdentifier(Database(), FokonyviFeladas()->Context().CegID)); }));
  make(a_AssignPartnerNev, "a_AssignPartnerNev", "Csak név hozzárendelése partnerhez (Banki import azonosító)",
       withRow([this](int r) { FEditor.AssignNev(r, TBankPartnerIdentifier(Database(), FokonyviFeladas()->Context().CegID)); }));
  // The empty handler is intended: choosing this entry keeps the partner as entered and stores no
  // identifier for it.
  make(a_AssignPartnerManual, "a_AssignPartnerManual", "Kézzel megadott", [] {});
  make(a_COPYKOZLEMENY, "a_COPYKOZLEMENY", "&Közlemény rovat másolása a kötésszámba",
       withRow([this](int r) { FEditor.CopyKozlemeny(FEditor.Rows[size_t(r)]); }));
  a_COPYKOZLEMENY->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  make(a_SCH_CREATEINFO, "a_SCH_CREATEINFO", "Információs séma létrehozása", [this] { CreateScheme(0); });
  make(a_SCH_CREATEKOZLEMENY, "a_SCH_CREATEKOZLEMENY", "Közlemény séma létrehozása", [this] { CreateScheme(1); });
  make(a_SCH_CREATEBANKSZAMLASZAM, "a_SCH_CREATEBANKSZAMLASZAM", "Bankszámlaszám séma létrehozása",
       [this] { CreateScheme(2); });
  make(a_LoadData, "a_LoadData", "Adatok &újrafeldolgozása", [this] {
    // Without an Ask callback the answer counts as no, so the rows stay as they are.
    if (!Ask || !Ask(QStringLiteral("Adatok újrafeldolgozásával a kézzel megadott adatok elvesznek! Folytatja?")))
      return;
    // The rows must be closed first, because LoadUtalasData returns at once while they are open.
    CloseUtalas();
    LoadUtalasData();
  });
  a_LoadData->setShortcut(QKeySequence(Qt::Key_F5));

  pm_UTALAS = new QMenu(this);
  pm_UTALAS->setObjectName(QStringLiteral("pm_UTALAS"));
  pm_UTALAS->addActions({a_AssignPartnerNevKozlemeny, a_AssignPartnerKozlemeny, a_AssignPartnerBankszamla,
                         a_AssignPartnerEmail, a_AssignPartnerNev});
  pm_UTALAS->addSeparator();
  pm_UTALAS->addAction(a_COPYKOZLEMENY);
  pm_UTALAS->addSeparator();
  pm_UTALAS->addActions({a_SCH_CREATEINFO, a_SCH_CREATEKOZLEMENY, a_SCH_CREATEBANKSZAMLASZAM});
  pm_UTALAS->addSeparator();
  pm_UTALAS->addAction(a_LoadData);
  pm_PartnerID = new QMenu(this);
  pm_PartnerID->setObjectName(QStringLiteral("pm_PartnerID"));
  // These are the same action objects as in pm_UTALAS, so one call of UpdateActions sets the state
  // in both menus.
  pm_PartnerID->addActions({a_AssignPartnerManual, a_AssignPartnerNevKozlemeny, a_AssignPartnerKozlemeny,
                            a_AssignPartnerBankszamla, a_AssignPartnerEmail, a_AssignPartnerNev});
  connect(pm_UTALAS, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  connect(pm_PartnerID, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  connect(btn_MUVELETEK, &QPushButton::clicked, this, [this] { pm_UTALAS->popup(QCursor::pos()); });
  connect(tv_UTALAS, &QTableView::customContextMenuRequested, this,
          [this](const QPoint &APos) { pm_UTALAS->popup(tv_UTALAS->viewport()->mapToGlobal(APos)); });
  QTableView *fixed = tv_UTALAS->FixedView();
  // The position arrives in the coordinates of the view that sent it, so the fixed view maps it
  // through its own viewport. Using the main table's viewport would open the menu in the wrong
  // place.
  connect(fixed, &QTableView::customContextMenuRequested, this,
          [this, fixed](const QPoint &APos) { pm_UTALAS->popup(fixed->viewport()->mapToGlobal(APos)); });
  UpdateActions();
}

void Tfrm_FELADASBANK::UpdateActions()
{
  const bool onGrid = ActivePage() == wcp_UTALAS && FUtalasOpen;
  const int r = onGrid ? CurrentRow() : -1;
  const std::pair<QAction *, TUtalasAction> list[] = {
      {a_AssignPartnerNevKozlemeny, TUtalasAction::AssignPartnerNevKozlemeny},
      {a_AssignPartnerKozlemeny, TUtalasAction::AssignPartnerKozlemeny},
      {a_AssignPartnerBankszamla, TUtalasAction::AssignPartnerBankszamla},
      {a_AssignPartnerEmail, TUtalasAction::AssignPartnerEmail},
      {a_AssignPartnerNev, TUtalasAction::AssignPartnerNev},
      {a_AssignPartnerManual, TUtalasAction::AssignPartnerManual},
      {a_COPYKOZLEMENY, TUtalasAction::CopyKozlemeny},
      {a_SCH_CREATEINFO, TUtalasAction::SchCreateInfo},
      {a_SCH_CREATEKOZLEMENY, TUtalasAction::SchCreateKozlemeny},
      {a_SCH_CREATEBANKSZAMLASZAM, TUtalasAction::SchCreateBankszamlaszam},
      {a_LoadData, TUtalasAction::LoadData}};
  // Reloading needs only the open grid; the other actions also need a row. The r >= 0 test comes
  // before the index into Rows, so -1 never reaches it.
  for (const auto &[action, kind] : list)
    action->setEnabled(onGrid && (kind == TUtalasAction::LoadData ||
                                  (r >= 0 && FEditor.ActionEnabled(kind, FEditor.Rows[size_t(r)]))));
  a_AssignPartnerEmail->setVisible(FEditor.HasEmail());
}

int Tfrm_FELADASBANK::CurrentRow() const
{
  // Gives -1 both when no cell is current and when the cell lies beyond the end of the rows: with
  // 3 rows, index 2 is returned and index 3 becomes -1. Callers index Rows directly, so they must
  // test for a negative value first.
  const QModelIndex i = tv_UTALAS->currentIndex();
  return i.isValid() && i.row() < int(FEditor.Rows.size()) ? i.row() : -1;
}

void Tfrm_FELADASBANK::PartnerMenuForRow(int ARow)
{
  // The menu's actions work on the current row, so the changed row has to become current before
  // the menu opens.
  tv_UTALAS->setCurrentIndex(FModel->index(ARow, TUtalasModel::colPARTNER_ID));
  // Shifting the menu by 10 pixels puts its corner above and left of the pointer: at (300, 200) it
  // opens at (290, 190), with the pointer already inside it.
  pm_PartnerID->popup(QCursor::pos() - QPoint(10, 10));
}

// ---- parameters ---------------------------------------------------------------------------------

void Tfrm_FELADASBANK::LoadPartners()
{
  // Clearing and refilling the list would otherwise fire currentIndexChanged, whose handler
  // replaces the default partner and closes the rows.
  const QSignalBlocker block(cb_UNKNOWNPARTNER);
  cb_UNKNOWNPARTNER->clear();
  cb_UNKNOWNPARTNER->addItem(QString(), 0);
  FModel->PartnerNames.clear();
  FModel->PartnerDetails.clear();
  zef::TzefDataSetPtr ds =
      BankNamedResult(*Database(), FokonyviFeladas()->Context().CegID, QStringLiteral("Bank\\partnerek_sel"), {}, {});
  const auto text = [&ds](const char *AField) {
    const zef::TzefField &f = ds->FieldByName(QString::fromLatin1(AField));
    return f.IsNull() ? QString() : f.AsString();
  };
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const int id = ds->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger();
    const QString name = ds->FieldByName(QStringLiteral("NEV")).AsString();
    FModel->PartnerNames.insert(id, name);
    FModel->PartnerDetails.insert(id, TUtalasModel::TPartnerDetail{text("KOD"), text("NAV_AZONOSITO")});
    cb_UNKNOWNPARTNER->addItem(name, id);
  }
  cb_UNKNOWNPARTNER->setCurrentIndex(0);
}

void Tfrm_FELADASBANK::YearChanged()
{
  // Open rows belong to the previous year, so they are closed before the year changes, even if no
  // year is selected afterwards.
  CloseUtalas();
  if (cb_UZLETIEVEK->currentIndex() < 0)
    return;
  FokonyviFeladas()->SetUzletievID(cb_UZLETIEVEK->currentData().toInt());
  zef::TzefDataSetPtr ds = Database()->ExecSQLResult(
      QStringLiteral("select KEZDETE, VEGE, PENZNEM_ID from UZLETIEVEK where UZLETIEV_ID = :UZLETIEV_ID"),
      {QStringLiteral("UZLETIEV_ID")}, {Variant(UzletievID())});
  if (!ds->IsEmpty()) {
    ds->First();
    FEditor.UzletievKezdete = ds->FieldByName(QStringLiteral("KEZDETE")).AsDateTime().ToQDate();
    FEditor.UzletievVege = ds->FieldByName(QStringLiteral("VEGE")).AsDateTime().ToQDate();
    const zef::TzefField &p = ds->FieldByName(QStringLiteral("PENZNEM_ID"));
    // A year without its own currency is given currency ID 1.
    FUzletievPenznemID = p.IsNull() ? 1 : p.AsInteger();
  }
  // The journal step comes last because SetBankFKVSZ may fall back to an account from the
  // configuration of the year just set.
  NaploChanged();
}

void Tfrm_FELADASBANK::NaploChanged()
{
  FokonyviFeladas()->SetNaploID(cb_NAPLOK->currentData().toInt());
  QString fkvsz, penznem;
  if (cb_NAPLOK->currentIndex() >= 0) {
    // The left join keeps a journal that has no currency, so its account is still found and the
    // currency comes back empty.
    zef::TzefDataSetPtr ds =
        Database()->ExecSQLResult(QStringLiteral("select N.FOKONYVISZAM, P.DEVIZANEM from NAPLOK N left join PENZNEMEK P "
                                                 "on P.PENZNEM_ID = N.PENZNEM_ID where N.NAPLO_ID = :NAPLO_ID"),
                                  {QStringLiteral("NAPLO_ID")}, {Variant(cb_NAPLOK->currentData().toInt())});
    if (!ds->IsEmpty()) {
      ds->First();
      fkvsz = ds->Fields(0).AsString().trimmed();
      penznem = ds->Fields(1).AsString().trimmed();
    }
  }
  // A journal with its own account fixes the bank account and locks the field; without one the
  // user may enter it. This has to precede SetBankFKVSZ, which skips its question when the field
  // is disabled.
  be_BANKFKVSZ->setEnabled(fkvsz.isEmpty());
  btn_BANKFKVSZ->setEnabled(fkvsz.isEmpty());
  FEditor.BankFkvszEnabled = fkvsz.isEmpty();
  SetBankFKVSZ(fkvsz);
  // An empty currency is taken as HUF. A currency missing from the list gives index -1, which
  // leaves nothing selected.
  cb_PENZNEM->setCurrentIndex(cb_PENZNEM->findText(penznem.isEmpty() ? QStringLiteral("HUF") : penznem));
}

void Tfrm_FELADASBANK::SetBankFKVSZ(const QString &AValue)
{
  QString v = AValue.trimmed();
  // An empty value falls back to the bank account configured for the year, so FEditor.BankFkvsz
  // can hold an account while the field itself looks blank.
  if (v.isEmpty() && UzletievID() > 0)
    v = FokonyviFeladas()->FeladasConfig().Penzeszkozok->Bank.trimmed();
  const bool changed = v != FEditor.BankFkvsz;
  FEditor.BankFkvsz = v;
  // While the user types, AValue equals the field's text, so the field is not rewritten and the
  // cursor stays put. If the user deletes everything and the configured account is 384, the editor
  // takes 384 at once, but the field stays blank as long as it has the focus.
  if (be_BANKFKVSZ->text().trimmed() != AValue.trimmed() || (AValue.trimmed().isEmpty() && !be_BANKFKVSZ->hasFocus()))
    be_BANKFKVSZ->setText(v);
  // Only open rows need rewriting. A locked field, where the journal dictates the account,
  // rewrites them without asking; otherwise the user decides. Answering no keeps the accounts in
  // the rows, although FEditor.BankFkvsz has already changed.
  if (changed && FUtalasOpen &&
      (!be_BANKFKVSZ->isEnabled() || (Ask && Ask(QStringLiteral("A bank főkönyvi száma megváltozott! Átrjam?"))))) {
    FEditor.ApplyBankFkvsz();
    FModel->Reload();
  }
}

void Tfrm_FELADASBANK::SelectBankFkvsz()
{
  if (UzletievID() <= 0)
    return;
  be_BANKFKVSZ->setText(be_BANKFKVSZ->text().trimmed());
  // Text set by code does not fire textEdited, so the picked account is passed on by hand.
  if (TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, be_BANKFKVSZ, UzletievID()))
    SetBankFKVSZ(be_BANKFKVSZ->text());
}

int Tfrm_FELADASBANK::BankKind() const { return cb_BANK->currentIndex() < 0 ? -1 : cb_BANK->currentData().toInt(); }

QString Tfrm_FELADASBANK::BankFileFilter() const { return BankFileFilter(BankKind()); }

QString Tfrm_FELADASBANK::BankFileFilter(int AKind)
{
  // Each filter is a list of caption and pattern pairs separated by bars. No selected bank (-1)
  // and a few listed kinds offer every file, and a kind not named here gets the CSV filter, so a
  // new bank with another format needs its own case.
  switch (AKind) {
  case bnkUniCredit:
  case bnkUniCreditSpectra:
  case bnkRaiffeisen:
  case bnkKHB:
  case bnkKHBNet:
  case bnkMagnet:
  case bnkCIB:
  case bnkBarion:
  case bnkOTP2: return QStringLiteral("Excel állományok|*.xls;*.xlsx|Minden állomány|*.*");
  case -1:
  case bnkOber:
  case bnkTakarekWEB:
  case bnkCIBOnline:
  case bnkCIB20240101: return QStringLiteral("Minden állomány|*.*");
  case bnkOTPMod: return QStringLiteral("Lehetséges CSV állományok|*.dat;*.csv;*.csf|Minden állomány|*.*");
  case bnkElectra: return QStringLiteral("Electra számlakivonat formátum|*.stm|Minden állomány|*.*");
  case bnkCamt053:
  case bnkGranitXml: return QStringLiteral("XML fájl típus|*.xml|Minden állomány|*.*");
  default: return QStringLiteral("CSV állományok|*.csv|Minden állomány|*.*");
  }
}

// The leading :: selects the free function. Without it the method would call itself without end.
QString Tfrm_FELADASBANK::GetFkvszSide(bool ABank, zef::Currency AOsszeg) const { return ::GetFkvszSide(ABank, AOsszeg); }

void Tfrm_FELADASBANK::BankChanged()
{
  be_CSVPATH->setEnabled(true);
  btn_CSVPATH->setEnabled(true);
  // The chosen file belonged to the previous bank's format, so it must be picked again.
  be_CSVPATH->setText(NoFile);
  CloseUtalas();
  const int k = BankKind();
  const bool change = k >= 0 && TCustomBankReader::IsCodePageChange(TBankKind(k));
  lb_CharCode->setEnabled(change);
  cb_CharCode->setEnabled(change);
  // Selects the bank's default encoding where the user may change it. Otherwise the index is -1
  // and LoadUtalasData leaves the reader's own encoding in force.
  cb_CharCode->setCurrentIndex(change ? cb_CharCode->findData(int(TCustomBankReader::GetDefaultBankEncoding(TBankKind(k))))
                                      : -1);
  {
    // Without the blocker, unticking would run AutoDetectToggled, which would put back the
    // encoding remembered for the earlier bank over the default just selected.
    const QSignalBlocker block(cb_CharCodeAutoDetect);
    cb_CharCodeAutoDetect->setChecked(false);
  }
  cb_CharCodeAutoDetect->setEnabled(k >= 0 && TCustomBankReader::IsCodePageAutoDetect(TBankKind(k)));
}

void Tfrm_FELADASBANK::AutoDetectToggled(bool AOn)
{
  CloseUtalas();
  if (AOn) {
    // The state is recorded before the controls are disabled, so that switching off can restore
    // it. With index 2 enabled, switching on shows -1 and locks the list, and switching off brings
    // back index 2 and unlocks it.
    FCharCodeWasEnabled = cb_CharCode->isEnabled();
    FRememberedCharCode = cb_CharCode->currentIndex();
    lb_CharCode->setEnabled(false);
    cb_CharCode->setEnabled(false);
    cb_CharCode->setCurrentIndex(-1);
  } else {
    cb_CharCode->setCurrentIndex(FRememberedCharCode);
    lb_CharCode->setEnabled(FCharCodeWasEnabled);
    cb_CharCode->setEnabled(FCharCodeWasEnabled);
  }
}

void Tfrm_FELADASBANK::SelectFile()
{
  // The placeholder text is not a path, so the file dialog gets an empty string in its place.
  const QString current = be_CSVPATH->text() == NoFile ? QString() : be_CSVPATH->text();
  const QString file = OpenProcessedFile(current, BankFileFilter());
  // Cancelling or picking the same file again keeps the open rows and the edits in them.
  if (file.isEmpty() || file == current)
    return;
  be_CSVPATH->setText(file);
  CloseUtalas();
}

void Tfrm_FELADASBANK::CheckRequiredFeladasParams(QStringList &AErrors)
{
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
  // Tests the editor's value, not the field, so an account taken from the year's configuration is
  // accepted even if the field is blank.
  if (FEditor.BankFkvsz.trimmed().isEmpty())
    AErrors << QStringLiteral(" - A banki főkönyvi száma nincs megadva!");
  if (BankKind() < 0)
    AErrors << QStringLiteral(" - Nincs bank kiválasztva");
  if (ed_BIZONYLATSZAM->text().trimmed().isEmpty())
    AErrors << QStringLiteral(" - A banki bizonylat száma nincs megadva!");
  const QString file = be_CSVPATH->text();
  if (file.isEmpty() || file == NoFile)
    AErrors << QStringLiteral(" - Nincs megadva CSV fájl!");
  else if (!QFileInfo::exists(file))
    AErrors << QStringLiteral(" - A CSV fájl nem található!");
}

void Tfrm_FELADASBANK::SetFeladasParams()
{
  Tfrm_Feladas::SetFeladasParams();
  // Open rows are refreshed only when the document number or the sub-numbering has changed. Going
  // back and forth between the pages with the same values leaves them alone.
  if (FEditor.Bizonylatszam != ed_BIZONYLATSZAM->text().trimmed() || FEditor.Alsorszamozas != chk_ALSORSZAMOZAS->isChecked()) {
    FEditor.Bizonylatszam = ed_BIZONYLATSZAM->text().trimmed();
    FEditor.Alsorszamozas = chk_ALSORSZAMOZAS->isChecked();
    if (FUtalasOpen) {
      FEditor.RefreshFromParameters();
      FModel->Reload();
    }
  }
  FEditor.PenznemHUF = cb_PENZNEM->currentText().isEmpty() || cb_PENZNEM->currentText() == QLatin1String("HUF");
  // The rest prepares the posting itself and must not run when the parameters are merely taken
  // over on leaving the first page.
  if (ActivePage() != wcp_DOSTARTASYNC)
    return;
  // Has to come before SplitByOpenItems, which is given FEditor.Rows itself; saved later, the
  // state file would hold the split rows.
  SaveUtalasState();
  // Posted again: what the earlier posting settled is spread over the invoices anew.
  FEnv->SetUjrafeladas(cb_UJRAFELAD->isChecked() ? FFileHash : QString(), FEditor.Bizonylatszam);
  // Relies on FEnv already knowing whether this is a repeated posting and under which document
  // number, hence the call just before it.
  SplitByOpenItems(FEditor.Rows, *FEnv);
  // The cast holds because GetFeladasClass creates a TBankFeladas.
  auto *p = static_cast<TBankFeladas *>(FokonyviFeladas());
  // Only the address is handed over, so FEditor.Rows must stay alive and unchanged while the
  // posting uses it.
  p->DataSet = &FEditor.Rows;
  p->Egysoros = chk_EGYSORBA->isChecked();
  p->FajlHash = FFileHash;
  p->Kivonatszam = FEditor.Bizonylatszam;
  p->UzletievKezdete = FEditor.UzletievKezdete;
  p->UzletievVege = FEditor.UzletievVege;
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FELADASBANK::GetFeladasClass()
{
  return std::make_unique<TBankFeladas>(Database());
}

void Tfrm_FELADASBANK::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &t = ADataSet.FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  // Only journals with NAPLOTIPUS_ID 5 reach the list; a null or different type is left out.
  if (!t.IsNull() && t.AsInteger() == 5)
    Tfrm_Feladas::AddNaploItem(ADataSet);
}

// ---- the rows ----------------------------------------------------------------------------------

QString Tfrm_FELADASBANK::FileHash(const QString &AFileName)
{
  // Returns the SHA-256 of the content as 64 upper-case hex digits, or an empty string when the
  // file cannot be opened. The file name plays no part, so a copy with the same bytes has the same
  // hash.
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(&f);
  return QString::fromLatin1(h.result().toHex().toUpper());
}

void Tfrm_FELADASBANK::FillUtalasFromBankItems(const TBankItemList &AItems)
{
  FEditor.FillUtalasFromBankItems(AItems);
  // Set only after the fill has finished, so an exception during it leaves the rows closed. An
  // empty list still counts as open.
  FUtalasOpen = true;
}

void Tfrm_FELADASBANK::LoadUtalasData()
{
  // Coming back to the grid with open rows keeps everything the user has edited.
  if (FUtalasOpen)
    return;
  KnownBankItems().SetUzletiEvID(UzletievID());
  // Cleared first, so a load that fails shows no statement data from the previous file.
  FEditor.Kivonatok.clear();
  const QString file = be_CSVPATH->text();
  FFileHash = FileHash(file);
  const QString state = UtalasStateFileName(file);
  bool loaded = false;
  // A state file is offered only for the content it was saved for.
  if (UtalasStateExists(state, FFileHash) && Ask &&
      Ask(QStringLiteral("Megnyitja az állományt az utolsó állapot szerint?"))) {
    if (LoadUtalasState(state, FFileHash, FEditor.Rows, &FEditor.Kivonatok)) {
      // The saved rows may carry an older document number or numbering mode, so the current
      // parameters are applied to them.
      FEditor.RefreshFromParameters();
      FUtalasOpen = loaded = true;
    } else if (Inform) {
      // loaded stays false here, so the block below goes on to read the original file.
      Inform(QStringLiteral("Nem lehet betölteni az utolsó állapot szerint!\rAz eredeti állomány kitöltetlenül jelenik meg!"));
    }
  }
  if (!loaded && BankKind() >= 0) {
    std::unique_ptr<TCustomBankReader> reader =
        TCustomBankReader::CreateBankReader(TBankKind(BankKind()), cb_PENZNEM->currentText());
    // Automatic detection comes first, then a selected encoding. For a bank with a fixed encoding
    // neither applies and the reader keeps its own.
    if (cb_CharCodeAutoDetect->isChecked())
      reader->SetBankEncoding(beAuto);
    else if (cb_CharCode->isEnabled() && cb_CharCode->currentIndex() >= 0)
      reader->SetBankEncoding(TBankEncoding(cb_CharCode->currentData().toInt()));
    // Lines whose amount cannot be read are listed to the user before they are left out. The
    // answer is no when there is nobody to ask.
    reader->SetConfirmDropped([this](const QStringList &ADropped) {
      return Ask && Ask(QStringLiteral("Az alábbi sorok összege nem olvasható, ezek kimaradnak:\r\n") +
                        ADropped.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nFolytatja?"));
    });
    try {
      std::unique_ptr<TBankItemList> list;
      if (reader->Read(file, list) && list) {
        tv_UTALAS->setModel(nullptr);
        FEditor.Kivonatok = list->Statements;
        FillUtalasFromBankItems(*list);
      }
    } catch (const zef::Exception &e) {
      if (ShowError)
        ShowError(zef::UserTextOf(e));
    }
  }
  // Runs even when nothing was loaded, because it also clears the previous check and hides its
  // label.
  LoadKivonatEllenorzes();
  FModel->Reload();
  tv_UTALAS->SetColumnVisible(TUtalasModel::colEMAIL, FEditor.HasEmail());
  tv_UTALAS->SetColumnVisible(TUtalasModel::colB_ARFOLYAM, FEditor.HasArfolyam());
  a_AssignPartnerEmail->setVisible(FEditor.HasEmail());
  raise();
}

void Tfrm_FELADASBANK::LoadKivonatEllenorzes()
{
  FEditor.NaploSzamlak.clear();
  FEditor.FokonyviEgyenleg.reset();
  if (FUtalasOpen) {
    const int ceg = FokonyviFeladas()->Context().CegID;
    const QString devizanem = cb_PENZNEM->currentText().isEmpty() ? QStringLiteral("HUF") : cb_PENZNEM->currentText();
    zef::TzefDataSetPtr ds = BankNamedResult(*Database(), ceg, QStringLiteral("Bank\\cegbankszamlak_sel"),
                                             {QStringLiteral("DEVIZANEM")}, {Variant(devizanem)});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const QString giro = ds->Fields(0).AsString().trimmed(), iban = ds->Fields(1).AsString().trimmed();
      if (!giro.isEmpty())
        FEditor.NaploSzamlak << giro;
      // The IBAN is added only when its key differs from that of the domestic number. One account
      // written in both forms is thus listed once, while an IBAN standing alone is still kept.
      if (!iban.isEmpty() && (giro.isEmpty() || TUtalasEditor::SzamlaKulcs(iban) != TUtalasEditor::SzamlaKulcs(giro)))
        FEditor.NaploSzamlak << iban;
    }
    // The ledger's balance of the bank account before the statement's first day.
    if (FEditor.Kivonatok.size() == 1 && FEditor.Kivonatok.front().Nyito && !FEditor.BankFkvsz.isEmpty()) {
      // The statement's first day is its opening date or, without one, the earliest value date
      // among the rows. Rows dated 5 March, 3 March and none give 3 March. If no row has a date
      // either, the ledger balance is not looked up.
      std::optional<QDate> first;
      const zef::Variant &d = FEditor.Kivonatok.front().NyitoDatum;
      if (!d.IsNull())
        first = d.AsDateTime().ToQDate();
      else
        for (const TUtalasRow &r : FEditor.Rows)
          if (r.ERTEKNAP && (!first || *r.ERTEKNAP < *first))
            first = r.ERTEKNAP;
      // An ID of zero or below means no usable currency, and the balance query is then skipped.
      const int penznem = FEnv->PenznemID(devizanem);
      if (first && penznem > 0) {
        zef::TzefDataSetPtr e = BankNamedResult(
            *Database(), ceg, QStringLiteral("Bank\\fokonyviegyenleg"),
            {QStringLiteral("FKVSZ"), QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM"), QStringLiteral("UZLETIEV_ID")},
            {Variant(FEditor.BankFkvsz), Variant(penznem), Variant(zef::TDateTime::FromQDate(*first)), Variant(UzletievID())});
        if (!e->IsEmpty()) {
          e->First();
          FEditor.FokonyviEgyenleg = e->Fields(0).Value().AsCurrency();
        }
      }
    }
  }
  ShowKivonat();
}

// Builds the label as HTML. Each text is escaped before it gets markup or is joined with line
// breaks, so a < coming from the statement shows as a character and does not act as a tag.
void Tfrm_FELADASBANK::ShowKivonat()
{
  QStringList lines;
  const QStringList sajat = StatementAccounts(FEditor.Kivonatok);
  if (!sajat.isEmpty())
    lines << QStringLiteral("A kivonat bankszámlája: %1; a bank napló bankszámlája: %2")
                 .arg(sajat.join(QStringLiteral(", ")),
                      FEditor.NaploSzamlak.isEmpty() ? QStringLiteral("nincs rögzítve")
                                                     : FEditor.NaploSzamlak.join(QStringLiteral(", ")))
                 .toHtmlEscaped();
  for (const TBankStatementInfo &k : FEditor.Kivonatok) {
    // A statement with neither balance has no line; if just one is missing, a dash stands in its
    // place.
    if (!k.Nyito && !k.Zaro)
      continue;
    QString t = QStringLiteral("Nyitó egyenleg: %1; záró egyenleg: %2")
                    .arg(k.Nyito ? BankMoneyText(*k.Nyito) : QStringLiteral("-"), k.Zaro ? BankMoneyText(*k.Zaro) : QStringLiteral("-"));
    // The ledger balance belongs to one statement's first day and is looked up only for a single
    // statement, so it is not shown beside several.
    if (FEditor.Kivonatok.size() == 1 && FEditor.FokonyviEgyenleg)
      t += QStringLiteral("; a bankszámla (%1) főkönyvi egyenlege: %2").arg(FEditor.BankFkvsz, BankMoneyText(*FEditor.FokonyviEgyenleg));
    lines << t.toHtmlEscaped();
  }
  for (const QString &w : {FEditor.SzamlaHiba(), FEditor.EgyenlegFigyelmeztetes()})
    if (!w.isEmpty())
      lines << QStringLiteral("<span style=\"color:red\"><b>%1</b></span>").arg(w.toHtmlEscaped());
  lb_KIVONAT->setText(lines.join(QStringLiteral("<br>")));
  lb_KIVONAT->setVisible(!lines.isEmpty());
}

void Tfrm_FELADASBANK::SaveUtalasState()
{
  const QString file = be_CSVPATH->text();
  // With no rows there is nothing worth keeping, and returning here leaves an existing state file
  // as it was.
  if (!FUtalasOpen || FEditor.Rows.empty() || file.isEmpty() || file == NoFile)
    return;
  QString error;
  // The :: selects the free function that writes the file, not this method. The hash is the one
  // taken at loading, so if the statement file changes later, this state is not offered for the
  // new content.
  if (!::SaveUtalasState(UtalasStateFileName(file), FEditor.Rows, FFileHash, FEditor.Kivonatok, &error) && Inform)
    Inform(QStringLiteral("Az állapot nem menthető: ") + error);
}

// ---- page flow ------------------------------------------------------------------------------------

void Tfrm_FELADASBANK::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_WELCOME) {
    try {
      // A failure here marks the click as handled, which keeps the wizard on the first page. On
      // success the base class carries out the page change.
      SetFeladasParams();
    } catch (const zef::Exception &e) {
      AHandled = true;
      if (ShowError)
        ShowError(zef::UserTextOf(e));
      return;
    }
  } else if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_UTALAS) {
    // Marked as handled at once, because this branch turns the page itself. Each early return
    // therefore leaves the user on the grid to correct the data. The focus moves before the checks
    // so that they see the value typed last.
    AHandled = true;
    tv_UTALAS->setFocus(); // commits an open editor
    try {
      ValidateFeladasParams();
    } catch (const zef::Exception &e) {
      if (ShowError)
        ShowError(zef::UserTextOf(e));
      return;
    }
    // An empty message means that the rows can be posted; any other text is the reason shown to
    // the user.
    const QString why = FEditor.PostableMessage();
    if (!why.isEmpty()) {
      if (ShowError)
        ShowError(why);
      return;
    }
    SetActivePage(wcp_DOSTARTASYNC);
    return;
  }
  Tfrm_Feladas::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_FELADASBANK::wc_ASYNCFUNCTIONPageChanged()
{
  Tfrm_Feladas::wc_ASYNCFUNCTIONPageChanged();
  const bool grid = ActivePage() == wcp_UTALAS;
  btn_MUVELETEK->setVisible(grid);
  if (grid) {
    if (!isMaximized())
      showMaximized();
    // The rows are loaded before the model is attached, so the view starts with complete data.
    LoadUtalasData();
    tv_UTALAS->setModel(FModel.get());
    // setModel gives the view a new selection model, so this connection has to be made again each
    // time the grid is entered.
    connect(tv_UTALAS->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
    // Repeated although LoadUtalasData does the same, because that call returns early when the
    // rows are already open.
    tv_UTALAS->SetColumnVisible(TUtalasModel::colEMAIL, FEditor.HasEmail());
    tv_UTALAS->SetColumnVisible(TUtalasModel::colB_ARFOLYAM, FEditor.HasArfolyam());
    tv_UTALAS->FitColumns();
    // The binding-number column shows an invoice number whole beside its two buttons.
    QTableView *fixed = tv_UTALAS->FixedView();
    // The width is a sample number plus two buttons and 8 pixels. If the sample took 98 pixels and
    // a button 20, the minimum would be 98 + 40 + 8 = 146: a column of 120 would be widened, one
    // of 160 left alone.
    const int kotes = fixed->fontMetrics().horizontalAdvance(QStringLiteral("SZ-000000/0000 ")) +
                      2 * TCellButtonDelegate::MaxButtonWidth + 8;
    if (fixed->columnWidth(TUtalasModel::colKOTESSZAM) < kotes)
      fixed->setColumnWidth(TUtalasModel::colKOTESSZAM, kotes);
    tv_UTALAS->setFocus();
  } else {
    // Away from the grid the view has no model, so it does not read the rows while the posting
    // page prepares them.
    tv_UTALAS->setModel(nullptr);
    if (isMaximized())
      showNormal();
  }
  UpdateActions();
}

bool Tfrm_FELADASBANK::eventFilter(QObject *AObject, QEvent *AEvent)
{
  // F2 on a binding number picks open items, on an account cell picks from the chart.
  if ((AObject == tv_UTALAS || AObject == tv_UTALAS->FixedView()) && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_F2) {
    const int col = tv_UTALAS->currentIndex().column();
    if (col == TUtalasModel::colKOTESSZAM) {
      // F2 is also the key that opens a cell editor in this table. Returning true suppresses that
      // here, while other columns still edit on F2.
      SelectKotesszam();
      return true;
    }
    if (col == TUtalasModel::colT_FKVSZ || col == TUtalasModel::colK_FKVSZ) {
      SelectGridFkvsz();
      return true;
    }
  }
  return Tfrm_Feladas::eventFilter(AObject, AEvent);
}

// ---- grid actions -------------------------------------------------------------------------------

void Tfrm_FELADASBANK::AssignNevKozlemeny(bool AOnlyKozlemeny)
{
  const int r = CurrentRow();
  // An identifier can be stored only for a known partner, so a row without one is left alone.
  if (r < 0 || !FEditor.Rows[size_t(r)].PARTNER_ID)
    return;
  TUtalasRow &row = FEditor.Rows[size_t(r)];
  // A one-row table in memory carries the values into the dialog and back. It is declared before
  // the data source and the dialog, so it is destroyed after both.
  zef::TzefMemTable t;
  zef::CreateMemTableField(t, QStringLiteral("BANKIMPAZON"), QStringLiteral("Azonosító név"), 100, !AOnlyKozlemeny,
                           zef::TzefFieldType::ftString);
  zef::CreateMemTableField(t, QStringLiteral("KOZLEMENY"), QStringLiteral("Közlemény töredék"), 100, true,
                           zef::TzefFieldType::ftString);
  t.CreateDataSet();
  t.Append();
  t.FieldByName(QStringLiteral("BANKIMPAZON")).SetValue(AOnlyKozlemeny ? Variant::Null() : Variant(row.NEV));
  t.FieldByName(QStringLiteral("KOZLEMENY")).SetValue(Variant(row.KOZLEMENY));
  zef::TzefDataSource src(&t);
  std::unique_ptr<QDialog> d = BankImpAzonForm::Create(
      &src, 500, AOnlyKozlemeny ? BankImpAzonForm::TMode::OnlyAnnouncement : BankImpAzonForm::TMode::ReadOnlyName);
  if (d->exec() != QDialog::Accepted)
    return;
  // Completes the appended record once the dialog has been accepted, before its values are read.
  t.Post();
  const QString name = AOnlyKozlemeny ? QString() : t.FieldByName(QStringLiteral("BANKIMPAZON")).AsString().trimmed();
  const QString fragment = t.FieldByName(QStringLiteral("KOZLEMENY")).AsString().trimmed();
  // Both values are trimmed first, so a fragment of blanks alone becomes empty and nothing is
  // stored. The name is required only when it takes part in the identifier.
  if (fragment.isEmpty() || (!AOnlyKozlemeny && name.isEmpty()))
    return;
  if (dm_MAIN && !dm_MAIN->check_PartnerBankImpAzon(-1, name, fragment))
    return;
  // The database gets the upper-case forms, while the editor below receives the text as typed
  // together with the ID returned in the first column.
  zef::TzefDataSetPtr ds = BankNamedResult(
      *Database(), FokonyviFeladas()->Context().CegID, QStringLiteral("Partner\\bankimpazon_ins"),
      {QStringLiteral("PARTNER_ID"), QStringLiteral("BANKIMPAZON"), QStringLiteral("KOZLEMENY")},
      {Variant(*row.PARTNER_ID), Variant(TUtalasEditor::Upper(name)), Variant(TUtalasEditor::Upper(fragment))});
  ds->First();
  const int id = ds->Fields(0).AsInteger();
  if (AOnlyKozlemeny)
    FEditor.AssignKozlemeny(r, fragment, id);
  else
    FEditor.AssignNevKozlemeny(r, name, fragment, id);
  AddEvent(QStringLiteral("BANKIMPAZON"));
  FModel->Reload();
}

void Tfrm_FELADASBANK::CreateScheme(int AKind)
{
  const int r = CurrentRow();
  if (r < 0)
    return;
  const TUtalasRow &row = FEditor.Rows[size_t(r)];
  // AKind is 0 for the information text, 1 for the announcement and 2 for the bank account. It is
  // also cast to TKnownBankItemKind below, so these numbers must match the order of that
  // enumeration.
  QString text = AKind == 0 ? row.INFO : AKind == 1 ? row.KOZLEMENY : row.BANKSZAMLA;
  // Passing false asks for the side opposite the bank account, so the rule is proposed with the
  // counter account already in the row.
  const QString counter = row.Fkvsz(::GetFkvszSide(false, row.BANK_OSSZEG));
  Variant fkvsz = counter.isEmpty() ? Variant::Null() : Variant(counter);
  if (!Tfrm_BankKnownItemMod::Execute(TUtalasEditor::Terheles(row), UzletievID(), TKnownBankItemKind(AKind), text, fkvsz))
    return;
  // Execute has put the confirmed values into text and fkvsz, so the scheme is applied with what
  // the user accepted, not with what was proposed.
  FEditor.ApplyKnownItemScheme(AKind, text, fkvsz.IsStr() ? fkvsz.AsString() : QString());
  FModel->Reload();
}

void Tfrm_FELADASBANK::SelectKotesszam()
{
  const int r = CurrentRow();
  if (r < 0)
    return;
  TUtalasRow &row = FEditor.Rows[size_t(r)];
  // Only rows of type 1 or 2 can be matched to an open item; for others the call does nothing.
  if (row.TIPUS != 1 && row.TIPUS != 2)
    return;
  Variant partner = row.PARTNER_ID ? Variant(*row.PARTNER_ID) : Variant::Null(), kotes;
  int penznem = 0, kerekit = 0;
  if (!Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(int16_t(row.TIPUS), partner, kotes, penznem, kerekit) || kotes.IsNull())
    return;
  // The picker may return another partner than the row had, so the partner is passed on with the
  // binding number. A currency of 0 means none was given and becomes an empty optional.
  FEditor.PickKotesszam(row, kotes.AsString(), partner.AsInteger(), penznem > 0 ? std::optional<int>(penznem) : std::nullopt);
  FModel->RowChanged(r);
}

std::vector<TCellButton> Tfrm_FELADASBANK::CellButtons(const QModelIndex &AIndex) const
{
  // Cells that cannot be edited get no buttons, so a click cannot change what typing could not.
  if (!AIndex.isValid() || !(FModel->flags(AIndex) & Qt::ItemIsEditable))
    return {};
  switch (AIndex.column()) {
  case TUtalasModel::colKOTESSZAM:
    return {{cbCopyKozlemeny, QStringLiteral("«"), QStringLiteral("Közlemény rovat másolása a kötésszámba")},
            {cbSelectKotesszam, QStringLiteral("…"), QStringLiteral("Rendezetlen előírás választása")}};
  case TUtalasModel::colT_FKVSZ:
  case TUtalasModel::colK_FKVSZ:
    return {{cbSelectFkvsz, QStringLiteral("…"), QStringLiteral("Fökönyvi szám választás a törzsből")}};
  default: return {};
  }
}

void Tfrm_FELADASBANK::CellButtonClick(const QModelIndex &AIndex, int AId)
{
  // The handlers below work on the current cell, so the clicked one must become current first.
  tv_UTALAS->setCurrentIndex(AIndex);
  switch (AId) {
  // Going through the action applies its enabled state too: triggering a disabled action does
  // nothing.
  case cbCopyKozlemeny: a_COPYKOZLEMENY->trigger(); break;
  case cbSelectKotesszam: SelectKotesszam(); break;
  case cbSelectFkvsz: SelectGridFkvsz(); break;
  default: break;
  }
}

void Tfrm_FELADASBANK::SelectGridFkvsz()
{
  const QModelIndex i = tv_UTALAS->currentIndex();
  if (!i.isValid() || !(FModel->flags(i) & Qt::ItemIsEditable))
    return;
  // The picker works on a line edit, so a temporary one carries the account in and out. The result
  // goes through the model's setData, the same route as a typed value.
  QLineEdit edit(i.data(Qt::EditRole).toString());
  if (TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, &edit, UzletievID()))
    FModel->setData(i, edit.text(), Qt::EditRole);
}
