/*
 * Lets the user edit the ledger parameters of one business year at a time, from accounts and VAT
 * breakdown codes to closing journals and cash-register data. SelectYear loads a year into FConfig
 * and FillControls shows it; Save collects the controls through WriteBack, stores the year and
 * invalidates its cached copy. The Bindings table drives the account fields in both directions,
 * while the closing ranges are edited in FConfig directly by their table model. FLoading keeps
 * change handlers quiet during filling, and FLastItemIndex holds the loaded year's id, not a list
 * position.
 */
#include "frm_feladassetting.h"

#include "common/common_selector.h"
#include "common/ptgxmltest.h"
#include "registers/chart/common_szamlatukor.h"
#include "registers/firms/dm_naplo.h"
#include "shell/businessyear.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"
#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefuimodules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using zef::Variant;

namespace {

using TGetText = QString &(*)(TFeladasConfig &);

// The account editors: control, page, group caption, caption, value, whether it is checked.
struct TFkszBinding
{
  // Doubles as the widget's object name and as the key in FkszEdits, so it has to be unique and
  // must match the names that ValidateFksz compares.
  const char *Name;
  // Index of the tab, 0 to 4, in the order of pageNames in the constructor. Page 2 is special: its
  // editors are created together with the closing journals, not from this table.
  int Page;
  const char *Group, *Caption;
  // Returns a reference into the configuration, so the same entry serves reading in FillControls
  // and writing in WriteBack.
  TGetText Get;
  // When true, ValidateFksz passes a changed account to CheckFokonyviszam. The four closing and
  // opening accounts on page 2 are false and skip that check.
  bool Check;
};

// The lambda captures nothing, so it converts to the plain function pointer TGetText. The
// configuration arrives as a parameter at each call, which lets one static table serve whichever
// year is loaded.
#define CFG(expr) [](TFeladasConfig &c) -> QString & { return expr; }

// To add an account field, add an entry here: the constructor creates its editor, FillControls
// shows it and WriteBack stores it. A page 2 entry also needs its name in accountOf in the
// constructor, otherwise FkszEdits has no widget for it. Entries sharing page and group caption
// land in one group box.
const std::vector<TFkszBinding> &Bindings()
{
  static const std::vector<TFkszBinding> b = {
      {"be_B_VEVO_HUF", 0, "Vevő", "Belföldi: HUF", CFG(c.Partner->Vevo->Belfoldi->FkvszHUF), true},
      {"be_B_VEVO_DEV", 0, "Vevő", "Belföldi: DEV", CFG(c.Partner->Vevo->Belfoldi->FkvszDEV), true},
      {"be_K_VEVO_HUF", 0, "Vevő", "Külföldi: HUF", CFG(c.Partner->Vevo->Kulfoldi->FkvszHUF), true},
      {"be_K_VEVO_DEV", 0, "Vevő", "Külföldi: DEV", CFG(c.Partner->Vevo->Kulfoldi->FkvszDEV), true},
      {"be_B_SZALLITO_HUF", 0, "Szállító", "Belföldi: HUF", CFG(c.Partner->Szallito->Belfoldi->FkvszHUF), true},
      {"be_B_SZALLITO_DEV", 0, "Szállító", "Belföldi: DEV", CFG(c.Partner->Szallito->Belfoldi->FkvszDEV), true},
      {"be_K_SZALLITO_HUF", 0, "Szállító", "Külföldi: HUF", CFG(c.Partner->Szallito->Kulfoldi->FkvszHUF), true},
      {"be_K_SZALLITO_DEV", 0, "Szállító", "Külföldi: DEV", CFG(c.Partner->Szallito->Kulfoldi->FkvszDEV), true},
      {"be_ARBEV_B_ERT_TERM", 0, "Belföldi árvbevétel", "Termék értékesítéséből",
       CFG(c.Termek->BelfoldiErtekeites->FkvszTermek), true},
      {"be_ARBEV_B_ERT_SZOLG", 0, "Belföldi árvbevétel", "Szolgáltatás értékesítéséből",
       CFG(c.Termek->BelfoldiErtekeites->FkvszSzolgaltatas), true},
      {"be_ARBEV_EXP_ERT_TERM", 0, "Belföldi árvbevétel", "Export termék értékestés",
       CFG(c.Termek->ExportErtekesites->FkvszTermek), true},
      {"be_ARBEV_EXP_ERT_SZOLG", 0, "Belföldi árvbevétel", "Export szolgáltatás értékesítés",
       CFG(c.Termek->ExportErtekesites->FkvszSzolgaltatas), true},
      {"be_ERT_AFA", 0, "ÁFA", "Fizetendő ÁFA", CFG(c.Afa->FkvszErtekesites), true},
      {"be_BESZ_AFA", 0, "ÁFA", "Előzetesen felszámított ÁFA", CFG(c.Afa->FkvszBeszerzes), true},
      {"be_BESZ_TERM", 0, "Beszerzés", "Termék", CFG(c.Termek->Beszerzes->FkvszTermek), true},
      {"be_BESZ_SZOLG", 0, "Beszerzés", "Szolgáltatás", CFG(c.Termek->Beszerzes->FkvszSzolgaltatas), true},
      {"be_ELOLEG_ADOTT", 0, "Speciális", "Előleg (adott)", CFG(c.Specialis->Eloleg->FkvszAdott), true},
      {"be_ELOLEG_KAPOTT", 0, "Speciális", "Előleg (kapott)", CFG(c.Specialis->Eloleg->FFKvszKapott), true},
      {"be_FORDITOTT_AFA", 0, "Speciális", "Fordított ÁFA", CFG(c.Specialis->FkvszForditottAFA), true},
      {"be_KER_VESZT", 0, "Kerekítési különbözet", "Veszteség", CFG(c.Specialis->KerekitesiVeszteseg), true},
      {"be_KER_NYER", 0, "Kerekítési különbözet", "Nyereség", CFG(c.Specialis->KerekitesiNyereseg), true},
      {"be_BANK", 0, "Pénzeszközök", "Bank", CFG(c.Penzeszkozok->Bank), true},
      {"be_PENZTAR", 0, "Pénzeszközök", "Pénztár", CFG(c.Penzeszkozok->Penztar), true},
      {"ed_EREDMENYZAMLAFKVSZ", 2, "Eredményszámlák zárása", "Fksz:", CFG(c.ZarasConfig->EredmenySzamlakFksz), false},
      {"ed_ADOZOTTEREDMENY", 2, "Adózott eredmény ", "Fksz:", CFG(c.ZarasConfig->AdozottEredmenyFksz), false},
      {"ed_MERLEGSZAMLAZARASFKVSZ", 2, "Mérlegszámlák zárása", "Fksz:", CFG(c.ZarasConfig->ZarasFksz), false},
      {"ed_MERLEGSZAMLANYITASFKVSZ", 2, "Mérlegszámlák nyitása", "Fksz:", CFG(c.ZarasConfig->NyitasFksz), false},
      {"be_ARF_VESZT", 3, " Realizált árfolyam", "Veszteség", CFG(c.Specialis->ArfolyamVeszteseg), true},
      {"be_ARF_NYER", 3, " Realizált árfolyam", "Nyereség", CFG(c.Specialis->ArfolyamNyereseg), true},
      {"be_ARF_VESZTNR", 3, " Nem realizált árfolyam", "Veszteség", CFG(c.Specialis->ArfolyamVesztesegNR), true},
      {"be_ARF_NYERNR", 3, " Nem realizált árfolyam", "Nyereség", CFG(c.Specialis->ArfolyamNyeresegNR), true},
      {"ed_OPG_Arbevetel", 4, "Főkönyvi számok", "Árbevétel", CFG(c.Penztargep().ArbevetelFksz), true},
      {"ed_OPG_Vevo", 4, "Főkönyvi számok", "Vevő", CFG(c.Penztargep().VevoFksz), true},
      {"ed_OPG_Penztar", 4, "Főkönyvi számok", "Pénztár", CFG(c.Penztargep().PenztarFksz), true},
      {"ed_OPG_Afa", 4, "Főkönyvi számok", "ÁFA", CFG(c.Penztargep().AFAFksz), true},
      {"ed_OPG_Kerekites", 4, "Főkönyvi számok", "Kerekítés", CFG(c.Penztargep().KerekitesFksz), true},
      {"ed_OPG_FModKeszpenz", 4, "Fizetési módok", "Készpénz fizetési mód",
       CFG(c.Penztargep().FizetesiModFksz->Keszpenz), true},
      {"ed_OPG_FModBankkartya", 4, "Fizetési módok", "Bankkártya fizetési mód",
       CFG(c.Penztargep().FizetesiModFksz->Bankkartya), true},
      {"ed_OPG_FModErzsu", 4, "Fizetési módok", "Erzsébet utalvány (ERZSU)", CFG(c.Penztargep().FizetesiModFksz->Erzsu),
       true},
      {"ed_OPG_FModSzechk", 4, "Fizetési módok", "Széchenyi-kártya (SZÉCHK)", CFG(c.Penztargep().FizetesiModFksz->Szech),
       true},
      {"ed_OPG_FModAjand", 4, "Fizetési módok", "Ajándék utalvány (AJÁND)", CFG(c.Penztargep().FizetesiModFksz->Ajand),
       true},
      {"ed_OPG_FModHuseg", 4, "Fizetési módok", "Hűségkártya (HŰSÉG)", CFG(c.Penztargep().FizetesiModFksz->Huseg), true},
      {"ed_OPG_FModSmart", 4, "Fizetési módok", "Smartcard (SMART)", CFG(c.Penztargep().FizetesiModFksz->Smart), true},
      {"ed_OPG_FModGongy", 4, "Fizetési módok", "Göngyölegjegy (GÖNGY)", CFG(c.Penztargep().FizetesiModFksz->Gongy),
       true},
      {"ed_OPG_FModKupon", 4, "Fizetési módok", "Kupon (KUPON)", CFG(c.Penztargep().FizetesiModFksz->Kupon), true},
      {"ed_OPG_FModEgyeb", 4, "Fizetési módok", "Egyéb esetben (EGYÉB)", CFG(c.Penztargep().FizetesiModFksz->Egyeb),
       true},
  };
  return b;
}
#undef CFG

// The position in these arrays is the operation number used throughout: 0 merging of cost types, 1
// result accounts, 2 after-tax result, 3 closing, 4 opening. FNaplo, be_Naplo, accountOf and the
// journal lists in FillControls and WriteBack follow the same order.
const char *const kNaploNames[5] = {"be_KOLTSEGNEMOSSZEVEZETESNAPLO", "be_EREDMENYSZAMLANAPLO", "be_ADOZOTTEREDMENYNAPLO",
                                    "be_MERLEGZARONAPLO", "be_MERLEGNYITONAPLO"};
const char *const kNaploGroups[5] = {"Költségnemek összevezetése", "Eredményszámlák zárása", "Adózott eredmény ",
                                     "Mérlegszámlák zárása", "Mérlegszámlák nyitása"};

const QString kArfHint = QStringLiteral("Kiválasztás nem lehetséges, mert nincs olyan napló, ahol meg van jelölve az "
                                        "\"Automatikus árfolyam különbözet elszámolás könyveléskor\" paraméter!");
const QString kSavePathNote = QStringLiteral("Csak fejlesztői hibakereshez esetén szükséges megadni!");

std::unique_ptr<zef::TzefDataSet> Named(const QString &AName, const QStringList &ANames = {},
                                        const QList<Variant> &AValues = {})
{
  return ShellSQLStore().ExecSQLResult(AName, false, ANames, AValues);
}

// The breakdown-code columns of the VAT grid choose from the year's codes.
class TBontasDelegate : public QStyledItemDelegate
{
public:
  // Takes a function rather than a list, so the codes are fetched when an editor opens and belong
  // to the year loaded at that moment.
  TBontasDelegate(QObject *AParent, std::function<QList<QPair<QString, QString>>()> ACodes)
      : QStyledItemDelegate(AParent), FCodes(std::move(ACodes))
  {
  }
  QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &, const QModelIndex &AIndex) const override
  {
    // The whole row item is flagged editable, so the limits are enforced here. Columns 0 and 1 get
    // no editor, and neither do the group headings, which carry no row index under Qt::UserRole in
    // column 0.
    if (AIndex.column() < 2 || !AIndex.parent().isValid() || !AIndex.siblingAtColumn(0).data(Qt::UserRole).isValid())
      return nullptr;
    auto *cb = new QComboBox(AParent);
    cb->addItem(QString(), QString());
    for (const auto &c : FCodes())
      cb->addItem(c.first + QStringLiteral(" - ") + c.second, c.first);
    return cb;
  }
  void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override
  {
    auto *cb = static_cast<QComboBox *>(AEditor);
    const int at = cb->findData(AIndex.data(Qt::EditRole).toString());
    cb->setCurrentIndex(at < 0 ? 0 : at);
  }
  void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override
  {
    // Stores the bare code kept as item data, not the visible "code - description" text, because
    // ReadAfabontasEdits takes the cell text as the code.
    AModel->setData(AIndex, static_cast<QComboBox *>(AEditor)->currentData().toString(), Qt::EditRole);
  }

private:
  std::function<QList<QPair<QString, QString>>()> FCodes;
};

} // namespace

// ---- TZarasDataContainer ----

TZarasDataContainer::TZarasDataContainer(TZarasConfig &AConfig, QObject *AParent)
    : QAbstractTableModel(AParent), FConfig(AConfig)
{
}

int TZarasDataContainer::rowCount(const QModelIndex &AParent) const
{
  // A table has no child rows, so a valid parent gives 0; columnCount does the same. The count is
  // read from the configuration each time, with no copy kept here.
  return AParent.isValid() ? 0 : FConfig.FkszList().Count();
}

int TZarasDataContainer::columnCount(const QModelIndex &AParent) const { return AParent.isValid() ? 0 : 5; }

namespace {
// The one place that maps a column to its field, shared by data and setData so that display and
// editing cannot drift apart. It returns a pointer so that setData can write through it, and null
// for a column outside 0 to 4.
QString *ZarasField(TZarasFksz &AItem, int AColumn)
{
  switch (AColumn) {
  case 0:
    return &AItem.Megnevezes;
  case 1:
    return &AItem.ForrasFkszTol;
  case 2:
    return &AItem.ForrasFkszIg;
  case 3:
    return &AItem.KoztesFksz;
  case 4:
    return &AItem.CelFksz;
  }
  return nullptr;
}
} // namespace

QVariant TZarasDataContainer::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
    return {};
  QString *f = ZarasField(*FConfig.FkszList()[AIndex.row()], AIndex.column());
  return f ? QVariant(*f) : QVariant();
}

// Writes straight into the loaded configuration, so an accepted edit is there before Save runs. A
// refused value returns false and leaves the cell as it was.
bool TZarasDataContainer::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (!AIndex.isValid() || ARole != Qt::EditRole)
    return false;
  QString *f = ZarasField(*FConfig.FkszList()[AIndex.row()], AIndex.column());
  if (!f)
    return false;
  // Column 0 is a free name cut to 20 characters. The others hold accounts, which may be empty or
  // digits only: " 511 " is stored as "511", while "51a" is refused.
  QString v = AValue.toString().trimmed();
  if (AIndex.column() == 0)
    v = v.left(20);
  else if (!v.isEmpty() && !QRegularExpression(QStringLiteral("^\\d+$")).match(v).hasMatch())
    return false;
  *f = v;
  Modified = true;
  emit dataChanged(AIndex, AIndex);
  return true;
}

QVariant TZarasDataContainer::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  static const char *const captions[5] = {"Megnevezés", "Főkönyvi számtól", "Főkönyvi számig",
                                          "Átvezetési számlán keresztül", "Főkönyvi számra"};
  // Row headers and other roles go to the base class, which numbers the rows.
  if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 && ASection < 5)
    return QString::fromUtf8(captions[ASection]);
  return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

Qt::ItemFlags TZarasDataContainer::flags(const QModelIndex &AIndex) const
{
  return QAbstractTableModel::flags(AIndex) | Qt::ItemIsEditable;
}

void TZarasDataContainer::AppendRecord() { InsertRecord(rowCount()); }

void TZarasDataContainer::InsertRecord(int ARow)
{
  // Out-of-range positions are pulled in rather than refused. With 3 rows, 7 becomes 3 and the
  // record is added at the end, while -1 becomes 0 and it goes in front. The clamped value must
  // also be the one given to beginInsertRows, since views rely on it.
  const int at = std::clamp(ARow, 0, rowCount());
  beginInsertRows(QModelIndex(), at, at);
  TZarasFksz *item = at >= FConfig.FkszList().Count() ? FConfig.FkszList().Add() : FConfig.FkszList().Insert(at);
  // The new record gets its own id from the configuration; its other fields stay as the list
  // created them until the user fills them in.
  item->ID = FConfig.NextID();
  endInsertRows();
  Modified = true;
}

void TZarasDataContainer::DeleteRecord(int ARow)
{
  if (ARow < 0 || ARow >= rowCount())
    return;
  // The list may change only between the begin and end calls, otherwise attached views keep
  // indexes to a row that is gone.
  beginRemoveRows(QModelIndex(), ARow, ARow);
  FConfig.FkszList().Delete(ARow);
  endRemoveRows();
  Modified = true;
}

// ---- TFkszEdit ----

TFkszEdit::TFkszEdit(QWidget *AParent, bool ACheck) : QWidget(AParent), Check(ACheck)
{
  auto *l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  Edit = new QLineEdit(this);
  // Restricts typing to digits. Text set by code is not held back by a validator, so loaded values
  // appear as they are.
  Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), Edit));
  Edit->setMaximumWidth(140);
  Button = new QToolButton(this);
  Button->setText(QStringLiteral("…"));
  // Without a focus policy, clicking the button does not itself take the focus from the edit, so
  // the click does not end the editing before the picker opens.
  Button->setFocusPolicy(Qt::NoFocus);
  l->addWidget(Edit);
  l->addWidget(Button);
  l->addStretch(1);
  connect(Button, &QToolButton::clicked, this, &TFkszEdit::PickRequested);
}

QString TFkszEdit::text() const { return Edit->text().trimmed(); }

// Also sets Previous, the last accepted value. A loaded account thus counts as accepted and
// ValidateFksz checks it once it differs. Code that wants a new value checked has to write to Edit
// directly, as PickFksz does.
void TFkszEdit::setText(const QString &AText)
{
  Edit->setText(AText);
  Previous = AText;
}

// ---- Tfrm_FeladasSetting ----

Tfrm_FeladasSetting::Tfrm_FeladasSetting(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_FeladasSetting"));
  setWindowTitle(QStringLiteral("Főkönyvi paraméterek beállítása"));
  setSizeGripEnabled(true);
  // The outside services are set up here as replaceable members: the store, the event sender, the
  // account checks, the questions and messages, and the journal selector. Store takes the value of
  // dm_MAIN now, whereas SendEvent looks at it on each call.
  Store = dm_MAIN;
  SendEvent = [](const QString &AName) {
    if (dm_MAIN)
      dm_MAIN->SendEvent(AName);
  };
  // Without dm_DataCommon an account is accepted unchecked; otherwise its verdict and error text
  // are passed on.
  CheckFokonyviszam = [](int AYear, const QString &AFksz, QString &AError) {
    return !dm_DataCommon || dm_DataCommon->CheckFokonyviszam(AYear, AFksz, AError);
  };
  IsElolegAdott = [](int AYear, const QString &AFksz) { return SzamlatukorCache().IsElolegAdott(AYear, AFksz); };
  IsElolegKapott = [](int AYear, const QString &AFksz) { return SzamlatukorCache().IsElolegKapott(AYear, AFksz); };
  Question = [](const QString &AText) { return zef::AskYesNo(AText); };
  Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  SelectNaplo = [](int AYear, int AFilter, int &ANaploID) {
    // The selector takes its year and journal filter from static members, so they are set just
    // before it opens and put back right after. Otherwise the next journal list opened elsewhere
    // would inherit them. Filter 4 offers opening journals, 3 closing ones and anything else all
    // of them.
    Tdm_NAPLO::NextUzletiEvID = Variant(AYear);
    Tdm_NAPLO::NextDataType = AFilter == 4   ? Tdm_NAPLO::TDataType::OnlyNyito
                              : AFilter == 3 ? Tdm_NAPLO::TDataType::OnlyZaro
                                             : Tdm_NAPLO::TDataType::All;
    Variant picked;
    bool modified = false;
    const bool ok = TCommon_Selector::SelectForm<Variant>(TKnowSelectorForm::ksfNaplok, false, picked, modified,
                                                          ANaploID > 0 ? Variant(ANaploID) : Variant::Null());
    Tdm_NAPLO::NextUzletiEvID = Variant::Null();
    Tdm_NAPLO::NextDataType = Tdm_NAPLO::TDataType::All;
    if (!ok || picked.IsNull())
      return false;
    // A selection may come back as an array of key values; its first element is then the journal
    // id. ANaploID changes only on this path, so a cancelled choice leaves the caller's value
    // alone.
    ANaploID = (picked.IsArray() ? picked[0] : picked).AsInteger();
    return true;
  };

  auto *main = new QVBoxLayout(pnl_DIALOG);
  main->setContentsMargins(0, 0, 0, 0);
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Üzleti év:"), pnl_DIALOG));
  cb_UZLETIEVEK = new QComboBox(pnl_DIALOG);
  cb_UZLETIEVEK->setObjectName(QStringLiteral("cb_UZLETIEVEK"));
  cb_UZLETIEVEK->setMinimumWidth(260);
  top->addWidget(cb_UZLETIEVEK);
  top->addStretch(1);
  main->addLayout(top);
  pc_MAIN = new QTabWidget(pnl_DIALOG);
  pc_MAIN->setObjectName(QStringLiteral("pc_MAIN"));
  main->addWidget(pc_MAIN, 1);

  const char *const pageNames[5] = {"Számla -> Főkönyv", "ÁFA bontás", "Főkönyvi paraméterek (zárás, nyitás)",
                                    "Árfolyam különbözet", "Pénztárgép"};
  QWidget *pages[5];
  QVBoxLayout *pageLayouts[5];
  // Each page sits in a scroll area, so its content stays reachable in a small window. The index i
  // is the page number used in the Bindings table and by the tab handler below.
  for (int i = 0; i < 5; ++i) {
    auto *scroll = new QScrollArea(pc_MAIN);
    scroll->setWidgetResizable(true);
    pages[i] = new QWidget(scroll);
    pageLayouts[i] = new QVBoxLayout(pages[i]);
    scroll->setWidget(pages[i]);
    pc_MAIN->addTab(scroll, QString::fromUtf8(pageNames[i]));
  }

  // Account editors, grouped as captioned; page 0 in two columns.
  std::map<QString, QFormLayout *> groups;
  auto *grid0 = new QGridLayout;
  pageLayouts[0]->addLayout(grid0);
  int col0 = 0;
  for (const TFkszBinding &b : Bindings()) {
    // The page number is part of the key, so equal captions on two pages would still give two
    // boxes. The first four entries share "0|Vevő" and land in one form.
    const QString key = QString::number(b.Page) + QLatin1Char('|') + QString::fromUtf8(b.Group);
    QFormLayout *form = groups[key];
    if (!form) {
      auto *g = new QGroupBox(QString::fromUtf8(b.Group), pages[b.Page]);
      form = new QFormLayout(g);
      groups[key] = form;
      if (b.Page == 0) {
        // Fills page 0 left to right in two columns: the third box has col0 = 2 and goes to row 1,
        // column 0.
        grid0->addWidget(g, col0 / 2, col0 % 2);
        ++col0;
      } else if (b.Page != 2) {
        pageLayouts[b.Page]->addWidget(g);
      } else {
        // Page 2 builds its own boxes further down, where journal and account stand side by side,
        // so the box made here is dropped. The null entry sends a later binding with the same key
        // down this path again instead of to a deleted form.
        g->setParent(nullptr);
        delete g;
        groups[key] = nullptr;
        continue;
      }
    }
    // The editor belongs to the group box, the form's parent, and AddFksz registers it under the
    // binding's name.
    TFkszEdit *e = AddFksz(form->parentWidget(), QString::fromLatin1(b.Name), b.Check);
    form->addRow(QString::fromUtf8(b.Caption), e);
  }
  chk_AUTOKP = new QCheckBox(QStringLiteral("Készpénzes számlák automatikus kiegyenlítése"), pages[0]);
  chk_AUTOKP->setObjectName(QStringLiteral("chk_AUTOKP"));
  pageLayouts[0]->addWidget(chk_AUTOKP);
  pageLayouts[0]->addStretch(1);

  // VAT breakdowns.
  tv_AFABONT = new QTreeWidget(pages[1]);
  tv_AFABONT->setObjectName(QStringLiteral("tv_AFABONT"));
  tv_AFABONT->setColumnCount(4);
  tv_AFABONT->setHeaderLabels(
      {QStringLiteral("ÁFA kulcs"), QStringLiteral("Számlára"), QStringLiteral("ÁFA bontás (Termék)"),
       QStringLiteral("ÁFA bontás (Szolg.)")});
  // The lambda reads BontasKodok when a cell editor opens, so the tree needs no new delegate after
  // a change of year.
  tv_AFABONT->setItemDelegate(new TBontasDelegate(tv_AFABONT, [this] { return BontasKodok(); }));
  tv_AFABONT->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
  tv_AFABONT->header()->resizeSection(0, 260);
  tv_AFABONT->header()->resizeSection(1, 180);
  tv_AFABONT->header()->resizeSection(2, 150);
  tv_AFABONT->setMinimumHeight(320);
  auto *afaButtons = new QHBoxLayout;
  auto *expand = new QPushButton(QStringLiteral("Csop. kibontás"), pages[1]);
  auto *collapse = new QPushButton(QStringLiteral("Csop. összezárás"), pages[1]);
  connect(expand, &QPushButton::clicked, tv_AFABONT, &QTreeWidget::expandAll);
  connect(collapse, &QPushButton::clicked, tv_AFABONT, &QTreeWidget::collapseAll);
  afaButtons->addWidget(expand);
  afaButtons->addWidget(collapse);
  afaButtons->addStretch(1);
  pageLayouts[1]->addLayout(afaButtons);
  pageLayouts[1]->addWidget(tv_AFABONT, 1);
  auto *elolegForm = new QFormLayout;
  cb_NORMALKAPOTTELOLEG = new QComboBox(pages[1]);
  cb_EUMENTESKAPOTTELOLEG = new QComboBox(pages[1]);
  elolegForm->addRow(QStringLiteral("Kapott előleg (nomál számla):"), cb_NORMALKAPOTTELOLEG);
  elolegForm->addRow(QStringLiteral("Kapott előleg (EU mentes számla):"), cb_EUMENTESKAPOTTELOLEG);
  pageLayouts[1]->addLayout(elolegForm);

  // Closing: the merging ranges, then the five operations.
  auto *zarasBox = new QGroupBox(QStringLiteral("Költségnem összevezetés főkönyvi számainak beállítása"), pages[2]);
  auto *zl = new QVBoxLayout(zarasBox);
  tv_ZARASCONFIG = new QTableView(zarasBox);
  tv_ZARASCONFIG->setObjectName(QStringLiteral("tv_ZARASCONFIG"));
  // Lets eventFilter catch F2 in the grid to open the account picker.
  tv_ZARASCONFIG->installEventFilter(this);
  tv_ZARASCONFIG->setMinimumHeight(200);
  zl->addWidget(tv_ZARASCONFIG);
  auto *zb = new QHBoxLayout;
  auto *add = new QPushButton(QStringLiteral("Új sor"), zarasBox);
  auto *del = new QPushButton(QStringLiteral("Sor törlése"), zarasBox);
  // FZaras does not exist until a year has been loaded, so both row buttons test it first.
  connect(add, &QPushButton::clicked, this, [this] {
    if (FZaras)
      FZaras->AppendRecord();
  });
  connect(del, &QPushButton::clicked, this, [this] {
    if (FZaras && tv_ZARASCONFIG->currentIndex().isValid())
      FZaras->DeleteRecord(tv_ZARASCONFIG->currentIndex().row());
  });
  zb->addWidget(add);
  zb->addWidget(del);
  zb->addStretch(1);
  zl->addLayout(zb);
  pageLayouts[2]->addWidget(zarasBox, 1);
  // Operation 0 has no single account: its accounts are the ranges in the grid above. The other
  // names must match the page 2 entries of Bindings, since these calls are what puts those editors
  // into FkszEdits.
  const char *const accountOf[5] = {nullptr, "ed_EREDMENYZAMLAFKVSZ", "ed_ADOZOTTEREDMENY", "ed_MERLEGSZAMLAZARASFKVSZ",
                                    "ed_MERLEGSZAMLANYITASFKVSZ"};
  auto *opGrid = new QGridLayout;
  for (int op = 0; op < 5; ++op) {
    auto *g = new QGroupBox(QString::fromUtf8(kNaploGroups[op]), pages[2]);
    auto *f = new QHBoxLayout(g);
    f->addWidget(new QLabel(QStringLiteral("Napló:"), g));
    be_Naplo[op] = new QLineEdit(g);
    be_Naplo[op]->setObjectName(QString::fromLatin1(kNaploNames[op]));
    // Journals are chosen through PickNaplo, which checks their type. The field shows the name,
    // while the id is kept in FNaplo.
    be_Naplo[op]->setReadOnly(true);
    f->addWidget(be_Naplo[op], 1);
    auto *pick = new QToolButton(g);
    pick->setText(QStringLiteral("…"));
    connect(pick, &QToolButton::clicked, this, [this, op] { PickNaplo(op); });
    f->addWidget(pick);
    if (accountOf[op]) {
      f->addWidget(new QLabel(QStringLiteral("Fksz:"), g));
      TFkszEdit *e = AddFksz(g, QString::fromLatin1(accountOf[op]), false);
      f->addWidget(e);
    }
    if (op == 4) {
      auto *info = new QToolButton(g);
      info->setObjectName(QStringLiteral("btn_SarvoEleres"));
      info->setText(QStringLiteral("?"));
      info->setToolTip(QStringLiteral("Mérlegszámlák nyitásánál a következő üzleti év naplójából tud választani"));
      connect(info, &QToolButton::clicked, this, [this, info] { Message(info->toolTip()); });
      f->addWidget(info);
    }
    opGrid->addWidget(g, op, 0);
  }
  pageLayouts[2]->addLayout(opGrid);

  // Exchange differences.
  chk_AUTOARFOLYAMDIFFERENCIA = new QCheckBox(QStringLiteral("Automatikus árfolyam különbözet elszámolás könyveléskor"), pages[3]);
  chk_AUTOARFOLYAMDIFFERENCIA->setObjectName(QStringLiteral("chk_AUTOARFOLYAMDIFFERENCIA"));
  // Bound to clicked, which fires on user action and not on setChecked. Loading a year therefore
  // shows no message, and taking the tick back here does not call the handler again. The option
  // needs an exchange-difference journal; without one the tick is removed and the reason shown.
  connect(chk_AUTOARFOLYAMDIFFERENCIA, &QCheckBox::clicked, this, [this](bool AChecked) {
    if (AChecked && FConfig.Specialis->ArfolyamDiffNaploID.IsNull()) {
      chk_AUTOARFOLYAMDIFFERENCIA->setChecked(false);
      Message(kArfHint);
    }
  });
  pageLayouts[3]->addWidget(chk_AUTOARFOLYAMDIFFERENCIA);
  pageLayouts[3]->addStretch(1);

  // Cash-register data.
  auto *opg = new QGroupBox(QStringLiteral("Feladás"), pages[4]);
  auto *of = new QFormLayout(opg);
  cb_OPG_Esn = new QCheckBox(QStringLiteral("Egyszerűsített számlák [ESN]"), opg);
  cb_OPG_SznVbn = new QCheckBox(QStringLiteral("Sztornó és Visszárú bizonylatok [SZN, VBN]"), opg);
  ed_OPG_DefaultName = new QLineEdit(opg);
  ed_OPG_DefaultName->setMaxLength(60);
  ed_OPG_DefaultSimpleUser = new QComboBox(opg);
  ed_OPG_DefaultSimpleUser->setObjectName(QStringLiteral("ed_OPG_DefaultSimpleUser"));
  auto *partnerRow = new QHBoxLayout;
  partnerRow->addWidget(ed_OPG_DefaultSimpleUser, 1);
  auto *partnerPick = new QToolButton(opg);
  partnerPick->setText(QStringLiteral("…"));
  connect(partnerPick, &QToolButton::clicked, this, [this] {
    Variant picked;
    // Cancelling or an empty choice keeps the current partner. Otherwise the list is reloaded with
    // the picked id selected, taking the first element when the selector returns an array.
    if (TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfPartnerek, Variant(), picked) && !picked.IsNull())
      FillPartners((picked.IsArray() ? picked[0] : picked).AsInteger());
  });
  partnerRow->addWidget(partnerPick);
  ed_OPG_SavePath = new QLineEdit(opg);
  ed_OPG_SavePath->setObjectName(QStringLiteral("ed_OPG_SavePath"));
  ed_OPG_SavePath->installEventFilter(this);
  lbl_SavePathNote = new QLabel(kSavePathNote, opg);
  lbl_SavePathNote->installEventFilter(this);
  auto *pathRow = new QHBoxLayout;
  pathRow->addWidget(ed_OPG_SavePath, 1);
  auto *folder = new QToolButton(opg);
  folder->setText(QStringLiteral("…"));
  folder->setToolTip(QStringLiteral("Mappa kiválasztása"));
  connect(folder, &QToolButton::clicked, this, [this] {
    QString dir = ed_OPG_SavePath->text();
    if (zef::SelectDirectoryDialog(dir))
      ed_OPG_SavePath->setText(dir);
    // The note is visible while the path is empty. Buttons that change the path must update it
    // themselves, because eventFilter reacts to focus and mouse events, not to text changes.
    lbl_SavePathNote->setVisible(ed_OPG_SavePath->text().isEmpty());
  });
  auto *clear = new QToolButton(opg);
  clear->setText(QStringLiteral("X"));
  clear->setToolTip(QStringLiteral("Törlés"));
  connect(clear, &QToolButton::clicked, this, [this] {
    ed_OPG_SavePath->clear();
    lbl_SavePathNote->setVisible(true);
  });
  auto *test = new QToolButton(opg);
  test->setText(QStringLiteral("XML teszt"));
  connect(test, &QToolButton::clicked, this, [this] {
    const QStringList files = QFileDialog::getOpenFileNames(this, QString(), ed_OPG_SavePath->text(),
                                                            QStringLiteral("XML fájl (*.xml);;Minden fájl (*)"));
    // The test is a callable supplied from elsewhere; when none is set the button does nothing.
    // The test leaves the settings of this dialog untouched.
    if (files.isEmpty() || !PtgXmlFileTest())
      return;
    QElapsedTimer t;
    t.start();
    QString msg;
    bool ok = false;
    // An exception counts as a failed test and its text becomes the message, so the elapsed time
    // is reported in both outcomes.
    try {
      ok = PtgXmlFileTest()(files, msg);
    } catch (const std::exception &e) {
      msg = QString::fromUtf8(e.what());
    }
    const QString ms = QString::number(t.elapsed());
    if (ok)
      zef::ShowMessageOK(QStringLiteral("XML teszt sikeresen befejezve, ") + ms + QStringLiteral("ms."),
                         zef::TzefDialogKind::dkInformation);
    else
      zef::ShowMessageOK(QStringLiteral("Hibás XML teszt végrehajtás, ") + ms + QStringLiteral("ms!\r\r") + msg,
                         zef::TzefDialogKind::dkError);
  });
  pathRow->addWidget(folder);
  pathRow->addWidget(clear);
  pathRow->addWidget(test);
  of->addRow(cb_OPG_Esn);
  of->addRow(cb_OPG_SznVbn);
  of->addRow(QStringLiteral("Gyűjtők megnevezése:"), ed_OPG_DefaultName);
  of->addRow(QStringLiteral("Alapértelmezett partner:"), partnerRow);
  of->addRow(QStringLiteral("Mentési mappa:"), pathRow);
  of->addRow(QString(), lbl_SavePathNote);
  pageLayouts[4]->insertWidget(0, opg);
  pageLayouts[4]->addStretch(1);
  // Opening the cash-register page fetches the partners again and passes the current id along to
  // be reselected. During loading this is skipped, as FillControls fills the list itself.
  connect(pc_MAIN, &QTabWidget::currentChanged, this, [this](int AIndex) {
    if (AIndex == 4 && !FLoading)
      FillPartners(ed_OPG_DefaultSimpleUser->currentData().toInt());
  });

  // Loaded moves the selection while FLoading is set and then calls SelectYear itself, so the
  // signal must not load the year a second time.
  connect(cb_UZLETIEVEK, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (!FLoading)
      SelectYear(AIndex);
  });
  resize(980, 720);
}

Tfrm_FeladasSetting::~Tfrm_FeladasSetting() = default;

void Tfrm_FeladasSetting::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_FeladasSetting>(QStringLiteral("a_SRVO_FAD_PARAM"), 903, QString(), true);
}

// Creates an account editor and wires it up: the button and F2 lead to PickFksz, the end of typing
// to ValidateFksz. The name becomes the key in FkszEdits, so a second editor with the same name
// would replace the first there. The filter is set on the inner line edit because that is the
// widget receiving the keys.
TFkszEdit *Tfrm_FeladasSetting::AddFksz(QWidget *APage, const QString &AName, bool ACheck)
{
  auto *e = new TFkszEdit(APage, ACheck);
  e->setObjectName(AName);
  e->Edit->setObjectName(AName + QStringLiteral("_edit"));
  e->Edit->installEventFilter(this);
  FkszEdits[AName] = e;
  connect(e, &TFkszEdit::PickRequested, this, [this, e] { PickFksz(e); });
  connect(e->Edit, &QLineEdit::editingFinished, this, [this, AName] { ValidateFksz(AName); });
  return e;
}

// Serves the widgets that installed it: the account edits, the closing grid, the save path and its
// note. Returning true swallows the key; everything else goes on to the base class.
bool Tfrm_FeladasSetting::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_F2) {
    for (auto &[name, e] : FkszEdits)
      if (e->Edit == AWatched) {
        PickFksz(e);
        return true;
      }
    if (AWatched == tv_ZARASCONFIG && FZaras) {
      const QModelIndex at = tv_ZARASCONFIG->currentIndex();
      // Column 0 is the free name and has no account to pick, so F2 there is left to the grid. For
      // the others a temporary line edit carries the value into the picker and back, and setData
      // applies the same digit check as typing. F2 is swallowed even when the picker is cancelled,
      // so no cell editor opens on top.
      if (at.isValid() && at.column() > 0) {
        QLineEdit tmp;
        tmp.setText(at.data().toString());
        if (TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, &tmp, FLastItemIndex))
          FZaras->setData(at, tmp.text(), Qt::EditRole);
        return true;
      }
    }
  }
  // The note acts as a placeholder: hidden while the path has the focus, shown again on leaving it
  // empty. A click on the note moves the focus into the path field.
  if (AWatched == ed_OPG_SavePath && AEvent->type() == QEvent::FocusIn)
    lbl_SavePathNote->setVisible(false);
  if (AWatched == ed_OPG_SavePath && AEvent->type() == QEvent::FocusOut)
    lbl_SavePathNote->setVisible(ed_OPG_SavePath->text().isEmpty());
  if (AWatched == lbl_SavePathNote && AEvent->type() == QEvent::MouseButtonPress)
    ed_OPG_SavePath->setFocus();
  return Tfrm_EBASEBUTTONDIALOG::eventFilter(AWatched, AEvent);
}

void Tfrm_FeladasSetting::Loaded()
{
  Tfrm_EBASEBUTTONDIALOG::Loaded();
  // Held until the year is loaded, so filling the combo box does not run SelectYear through its
  // signal.
  FLoading = true;
  cb_UZLETIEVEK->clear();
  std::unique_ptr<zef::TzefDataSet> ds = Named(QStringLiteral("Ceg\\allbusinessyear"));
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const auto date = [&](const char *AName) {
      return ds->FieldByName(QString::fromLatin1(AName)).Value().AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."));
    };
    cb_UZLETIEVEK->addItem(QStringLiteral("%1 (%2 - %3)")
                               .arg(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString().trimmed(), date("KEZDETE"),
                                    date("VEGE")),
                           ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger());
  }
  // Opens on the current business year, or on the last one listed when that is not found. With no
  // years at all the index becomes -1 and SelectYear returns without loading.
  int at = cb_UZLETIEVEK->findData(BusinessYear().ID());
  if (at < 0)
    at = cb_UZLETIEVEK->count() - 1;
  cb_UZLETIEVEK->setCurrentIndex(at);
  // Called directly rather than left to the signal, which would not fire if the combo box already
  // stood on this index.
  SelectYear(at);
  FLoading = false;
  tv_AFABONT->collapseAll();
  pc_MAIN->setCurrentIndex(0);
  // Nothing has been saved yet, so closing without a save sends no event.
  FChanged = false;
}

void Tfrm_FeladasSetting::SelectYear(int AIndex)
{
  // Has to run before FConfig.Load: the controls still show the old year and FLastItemIndex still
  // names it, so a save goes to the right place. The first load has no old year and asks nothing.
  if (!FLoading && FLastItemIndex > 0)
    SaveWithQuestion();
  if (AIndex < 0 || !Store)
    return;
  const int year = cb_UZLETIEVEK->itemData(AIndex).toInt();
  FConfig.Load(year, *Store);
  FLastItemIndex = year;
  // Saved and restored rather than simply cleared, because Loaded calls this with the flag already
  // set and needs it to stay set afterwards.
  const bool loading = FLoading;
  FLoading = true;
  FillControls();
  FLoading = loading;
}

// An id of 0 or less means no journal chosen and gives an empty name without a query; an id with
// no row gives an empty name as well.
QString Tfrm_FeladasSetting::NaploNev(int ANaploID)
{
  if (ANaploID <= 0)
    return QString();
  std::unique_ptr<zef::TzefDataSet> ds =
      Named(QStringLiteral("Konyveles\\naploinfo_sel"), {QStringLiteral("NAPLO_ID")}, {Variant(ANaploID)});
  return ds->IsEmpty() ? QString() : ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString().trimmed();
}

// Pairs of code and description for the loaded year, taken by column position from the query. It
// queries on each call, so FLastItemIndex must already be the wanted year, which SelectYear
// ensures by setting it before FillControls.
QList<QPair<QString, QString>> Tfrm_FeladasSetting::BontasKodok()
{
  QList<QPair<QString, QString>> r;
  std::unique_ptr<zef::TzefDataSet> ds = Named(QStringLiteral("Feladas\\feladassetting_afabontasok"),
                                               {QStringLiteral("UZLETIEV_ID")}, {Variant(FLastItemIndex)});
  for (ds->First(); !ds->Eof(); ds->Next())
    r.append({ds->Fields(0).AsString().trimmed(), ds->Fields(1).AsString().trimmed()});
  return r;
}

// Shows FConfig in the controls. SelectYear calls it with FLoading set, which keeps ValidateFksz
// and the tab handler from reacting to the values put in here.
void Tfrm_FeladasSetting::FillControls()
{
  // 1. The closing grid on the year's ranges.
  FZaras = std::make_unique<TZarasDataContainer>(*FConfig.ZarasConfig);
  // The model refers to the configuration object it was built on, so each filling makes a new one
  // and hands it to the view.
  tv_ZARASCONFIG->setModel(FZaras.get());
  // At least as wide as each caption needs on this display.
  const int widths[5] = {110, 100, 100, 145, 90};
  for (int i = 0; i < 5; ++i) {
    tv_ZARASCONFIG->resizeColumnToContents(i);
    // The first column gets at least 110 + 20 = 130 pixels; if its caption or contents need 160,
    // it keeps 160.
    tv_ZARASCONFIG->setColumnWidth(i, std::max(widths[i] + 20, tv_ZARASCONFIG->columnWidth(i)));
  }
  // 2. The journals and accounts of the operations.
  const TZarasConfig &z = *FConfig.ZarasConfig;
  const int naplok[5] = {z.OsszevezetesNaploID, z.EredmenySzamlakNaploID, z.AdozottEredmenyNaploID, z.ZarasNaploID,
                         z.NyitasNaploID};
  for (int i = 0; i < 5; ++i) {
    // The chosen ids live in FNaplo until WriteBack copies them into the configuration, so a pick
    // alone does not alter it.
    FNaplo[i] = naplok[i];
    be_Naplo[i]->setText(NaploNev(naplok[i]));
  }
  // 3. Accounts and switches.
  for (const TFkszBinding &b : Bindings())
    FkszEdits[QString::fromLatin1(b.Name)]->setText(b.Get(FConfig));
  chk_AUTOKP->setChecked(FConfig.Penzeszkozok->AutoKPKiegyenlites);
  chk_AUTOARFOLYAMDIFFERENCIA->setChecked(FConfig.Specialis->AutoArfolyamKulonbozet);
  chk_AUTOARFOLYAMDIFFERENCIA->setToolTip(FConfig.Specialis->ArfolyamDiffNaploID.IsNull() ? kArfHint : QString());
  const QList<QPair<QString, QString>> codes = BontasKodok();
  for (QComboBox *cb : {cb_NORMALKAPOTTELOLEG, cb_EUMENTESKAPOTTELOLEG}) {
    cb->clear();
    cb->addItem(QString(), QString());
    for (const auto &c : codes)
      cb->addItem(c.first + QStringLiteral(" - ") + c.second, c.first);
  }
  // A stored code missing from the year's list is added as an entry of its own. Without this the
  // box would fall back to blank and the next WriteBack would erase the code. An empty code
  // selects the blank first entry.
  const auto choose = [](QComboBox *ACb, const QString &ACode) {
    int at = ACb->findData(ACode);
    if (at < 0 && !ACode.isEmpty()) {
      ACb->addItem(ACode, ACode);
      at = ACb->count() - 1;
    }
    ACb->setCurrentIndex(std::max(at, 0));
  };
  choose(cb_NORMALKAPOTTELOLEG, FConfig.Afabontas->NormalKapottElolegBontas);
  choose(cb_EUMENTESKAPOTTELOLEG, FConfig.Afabontas->EUMentesKapottElolegBontas);
  // 4. Every combination the year has not set shows its default.
  FConfig.Afabontas->Assign(TFeladasAfabont::BuiltIn(), true);
  FillAfabontas();
  tv_AFABONT->collapseAll();
  // 5. Cash-register data.
  const TFeladasPenztargep &p = FConfig.Penztargep();
  cb_OPG_Esn->setChecked(p.FDefaultFeladParamESN);
  cb_OPG_SznVbn->setChecked(p.FDefaultFeladParamSZNVBN);
  ed_OPG_DefaultName->setText(p.FDefaultName);
  FillPartners(p.FDefaultSimpleUser);
  ed_OPG_SavePath->setText(p.SavePath);
  lbl_SavePathNote->setVisible(p.SavePath.isEmpty());
  pc_MAIN->setCurrentIndex(0);
}

void Tfrm_FeladasSetting::FillPartners(int ASelected)
{
  ed_OPG_DefaultSimpleUser->clear();
  ed_OPG_DefaultSimpleUser->addItem(QString(), 0);
  try {
    std::unique_ptr<zef::TzefDataSet> ds = Named(QStringLiteral("Feladas\\feladassetting_partner_sel"),
                                                 {QStringLiteral("PARTNER_ID")}, {Variant(ASelected)});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const QString code = ds->FieldByName(QStringLiteral("PARTNERKOD")).AsString().trimmed();
      const QString name = ds->FieldByName(QStringLiteral("NEV")).AsString().trimmed();
      ed_OPG_DefaultSimpleUser->addItem(code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')'),
                                        ds->FieldByName(QStringLiteral("PARTNER_ID")).AsInteger());
    }
  } catch (const zef::Exception &) {
    // Without the partner list only the chosen id is kept.
    if (ASelected > 0)
      ed_OPG_DefaultSimpleUser->addItem(QString::number(ASelected), ASelected);
  }
  // The blank entry carries id 0, so "no partner" is found like any other; an id that is not in
  // the list also ends on the blank entry.
  const int at = ed_OPG_DefaultSimpleUser->findData(ASelected);
  ed_OPG_DefaultSimpleUser->setCurrentIndex(at < 0 ? 0 : at);
}

void Tfrm_FeladasSetting::FillAfabontas()
{
  std::vector<TAfaKulcsSor> keys;
  std::unique_ptr<zef::TzefDataSet> ds = Named(QStringLiteral("Feladas\\feladassetting_afakulcsok"));
  for (ds->First(); !ds->Eof(); ds->Next())
    keys.push_back({ds->Fields(0).AsInteger(), ds->Fields(1).AsString().trimmed(), ds->Fields(2).AsString().trimmed(),
                    ds->Fields(3).AsString().trimmed()});
  // FAfaRows is the working copy behind the tree. Edits return to it in ReadAfabontasEdits and
  // from there to the configuration in AfabontasVisszair.
  FAfaRows = AfabontasSorok(keys, *FConfig.Afabontas);
  tv_AFABONT->clear();
  QTreeWidgetItem *n = nullptr, *k = nullptr, *t = nullptr;
  int ln = 0, lk = 0, lt = 0;
  for (size_t i = 0; i < FAfaRows.size(); ++i) {
    const TAfabontasSor &r = FAfaRows[i];
    // Opens a new heading whenever a level's value differs from the previous row, so rows of one
    // group must follow each other. Clearing the lower level matters: for rows (1,1,2) and (1,2,2)
    // the last value is equal, but the second row still needs its own third-level heading under
    // the new parent.
    if (!n || ln != r.FolyoszamlaTipus) {
      n = new QTreeWidgetItem(tv_AFABONT, {FolyoszamlaTipusText(r.FolyoszamlaTipus)});
      ln = r.FolyoszamlaTipus;
      k = nullptr;
    }
    if (!k || lk != r.SzamlaTipus) {
      k = new QTreeWidgetItem(n, {SzamlaTipusText(r.SzamlaTipus)});
      lk = r.SzamlaTipus;
      t = nullptr;
    }
    if (!t || lt != r.AfaTipus) {
      t = new QTreeWidgetItem(k, {AfaTipusGridText(r.AfaTipus)});
      lt = r.AfaTipus;
    }
    auto *row = new QTreeWidgetItem(t, {r.AfaMegnev, r.Szamlara, r.Termek, r.Szolgaltatas});
    // The index into FAfaRows marks this as a data row. The delegate allows editing by it, and
    // ReadAfabontasEdits finds the row to update with it, so FAfaRows must not be reordered while
    // the tree stands.
    row->setData(0, Qt::UserRole, int(i));
    row->setToolTip(1, r.AfkmLeiras);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
  }
}

void Tfrm_FeladasSetting::ReadAfabontasEdits()
{
  for (QTreeWidgetItemIterator it(tv_AFABONT); *it; ++it) {
    const QVariant at = (*it)->data(0, Qt::UserRole);
    // Headings have no index and are passed over. For data rows, the two editable columns are
    // copied back.
    if (!at.isValid())
      continue;
    TAfabontasSor &r = FAfaRows[size_t(at.toInt())];
    r.Termek = (*it)->text(2).trimmed();
    r.Szolgaltatas = (*it)->text(3).trimmed();
  }
}

// Copies the controls into FConfig without storing anything. The closing ranges are absent because
// their model has already written them there. A new control needs a line both here and in
// FillControls, except account fields, which the Bindings loop covers.
void Tfrm_FeladasSetting::WriteBack()
{
  for (const TFkszBinding &b : Bindings())
    b.Get(FConfig) = FkszEdits[QString::fromLatin1(b.Name)]->text();
  TZarasConfig &z = *FConfig.ZarasConfig;
  z.OsszevezetesNaploID = FNaplo[0];
  z.EredmenySzamlakNaploID = FNaplo[1];
  z.AdozottEredmenyNaploID = FNaplo[2];
  z.ZarasNaploID = FNaplo[3];
  z.NyitasNaploID = FNaplo[4];
  FConfig.Penzeszkozok->AutoKPKiegyenlites = chk_AUTOKP->isChecked();
  FConfig.Specialis->AutoArfolyamKulonbozet = chk_AUTOARFOLYAMDIFFERENCIA->isChecked();
  FConfig.Afabontas->NormalKapottElolegBontas = cb_NORMALKAPOTTELOLEG->currentData().toString();
  FConfig.Afabontas->EUMentesKapottElolegBontas = cb_EUMENTESKAPOTTELOLEG->currentData().toString();
  // The tree has to be read into FAfaRows first, since AfabontasVisszair works from those rows and
  // not from the tree.
  ReadAfabontasEdits();
  AfabontasVisszair(FAfaRows, *FConfig.Afabontas);
  TFeladasPenztargep &p = FConfig.Penztargep();
  p.FDefaultFeladParamESN = cb_OPG_Esn->isChecked();
  p.FDefaultFeladParamSZNVBN = cb_OPG_SznVbn->isChecked();
  p.FDefaultName = ed_OPG_DefaultName->text().left(60);
  p.FDefaultSimpleUser = ed_OPG_DefaultSimpleUser->currentData().toInt();
  p.SavePath = ed_OPG_SavePath->text();
}

// Declining counts as success and returns true with nothing stored. False comes from Save when the
// closing ranges overlap.
bool Tfrm_FeladasSetting::SaveWithQuestion()
{
  if (!Question(QStringLiteral("Menteni szeretné a paramétereket?")))
    return true;
  return Save();
}

bool Tfrm_FeladasSetting::Save()
{
  // Can run before WriteBack because the grid edits these ranges in FConfig directly. On overlap
  // it stops here, with no control copied and nothing stored.
  if (ZarasRangesOverlap(FConfig.ZarasConfig->FkszList())) {
    Message(ZarasRangesOverlapText());
    return false;
  }
  WriteBack();
  FConfig.Save(FLastItemIndex, *Store);
  // Follows the store, so that whoever asks the cache for this year next does not get the earlier
  // values.
  TFeladasConfigCache::Instance().Invalidate(FLastItemIndex);
  FChanged = true;
  // The written-back codes stand again for what the grid shows.
  FConfig.Afabontas->Assign(TFeladasAfabont::BuiltIn(), true);
  return true;
}

// OK offers a save, other results do not. The event tells the rest of the program that parameters
// changed. It depends on FChanged and not on the result, so a save made while switching years is
// announced even if the dialog is then cancelled.
void Tfrm_FeladasSetting::done(int AResult)
{
  if (AResult == zef::mrOk)
    SaveWithQuestion();
  if (FChanged && SendEvent)
    SendEvent(QStringLiteral("FELADASCFG"));
  FChanged = false;
  Tfrm_EBASEBUTTONDIALOG::done(AResult);
}

void Tfrm_FeladasSetting::PickFksz(TFkszEdit *AEdit)
{
  // The picker writes into the inner edit, leaving Previous untouched, so ValidateFksz sees a
  // difference and checks the picked account like a typed one.
  if (TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, AEdit->Edit, FLastItemIndex))
    ValidateFksz(AEdit->objectName());
}

// Accepts or takes back a changed account. An unchanged one, or any during loading, passes without
// a check, and an unknown name returns false. On failure the message is shown, the last accepted
// value returns and the edit gets the focus. On success the new text becomes Previous, so the same
// account is not checked again.
bool Tfrm_FeladasSetting::ValidateFksz(const QString &AName)
{
  auto found = FkszEdits.find(AName);
  if (found == FkszEdits.end())
    return false;
  TFkszEdit *e = found->second;
  const QString text = e->text();
  if (FLoading || text == e->Previous)
    return true;
  QString error;
  // The chain stops at the first reason to accept: a field that needs no check, an empty text or
  // no checker set. The checker is called last and fills the error text.
  bool ok = !e->Check || text.isEmpty() || !CheckFokonyviszam || CheckFokonyviszam(FLastItemIndex, text, error);
  // The two advance-payment fields have a further condition: their account must be of the given or
  // the received advance type in this year's chart. It is tested after the general check passes,
  // so just one message appears.
  if (ok && !text.isEmpty() && AName == QLatin1String("be_ELOLEG_ADOTT") && IsElolegAdott &&
      !IsElolegAdott(FLastItemIndex, text)) {
    ok = false;
    error = QStringLiteral("Megadott főkönyviszám nem adott előleg típusú!");
  }
  if (ok && !text.isEmpty() && AName == QLatin1String("be_ELOLEG_KAPOTT") && IsElolegKapott &&
      !IsElolegKapott(FLastItemIndex, text)) {
    ok = false;
    error = QStringLiteral("Megadott főkönyviszám nem kapott előleg típusú!");
  }
  if (!ok) {
    Message(error);
    e->Edit->setText(e->Previous);
    e->Edit->setFocus();
    return false;
  }
  e->Previous = text;
  return true;
}

// Chooses the journal of one operation. FNaplo and the shown name change together at the end, so a
// cancelled, missing or unsuitable choice keeps the earlier journal.
bool Tfrm_FeladasSetting::PickNaplo(int AOperation)
{
  int year = FLastItemIndex;
  // The opening entries belong to the following year, so its journals are offered. Without such a
  // year there is nothing to choose from and the user is told so.
  if (AOperation == 4) {
    std::unique_ptr<zef::TzefDataSet> ds = Named(QStringLiteral("Feladas\\feladassetting_nextyear"),
                                                 {QStringLiteral("UZLETIEV_ID")}, {Variant(FLastItemIndex)});
    if (ds->IsEmpty()) {
      Message(QStringLiteral("Nem található nyitott üzleti év a nyitó napló kiválasztásához"));
      return false;
    }
    year = ds->Fields(0).AsInteger();
  }
  int naplo = FNaplo[AOperation];
  // Operations 3 and 4 pass their own number as the filter, for closing and opening journals; 0, 1
  // and 2 pass 0 and see all. The choice goes into a local copy first.
  if (!SelectNaplo || !SelectNaplo(year, AOperation == 4 ? 4 : AOperation == 3 ? 3 : 0, naplo))
    return false;
  std::unique_ptr<zef::TzefDataSet> ds =
      Named(QStringLiteral("Konyveles\\naploinfo_sel"), {QStringLiteral("NAPLO_ID")}, {Variant(naplo)});
  // The filter narrows the list, but the type is tested again for the picked journal, since
  // operations 0 to 2 offer all types. An id without a row gets the same message.
  if (ds->IsEmpty() || !ZarasNaploTipusOk(ds->FieldByName(QStringLiteral("NAPLOTIPUS_ID")).AsInteger())) {
    Message(ZarasNaploTipusHibaText());
    return false;
  }
  FNaplo[AOperation] = naplo;
  be_Naplo[AOperation]->setText(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString().trimmed());
  return true;
}
