/*
 * Lets the user assign ledger accounts, payment methods and due dates to the queried invoices
 * before they are posted. Prepare builds the rule object FKontir over the caller's invoice list;
 * the grids show that list and pass edits and menu actions to the rules, after which the affected
 * grids are filled again from the invoices. Rows find their invoice or line by an index stored in
 * a cell, since sorting moves them. FFilling keeps a fill from being taken for a user edit.
 * Prepare must run before any fill, and Execute returns true only when the import button passed
 * the rules' check.
 */
#include "frm_kontir.h"

#include "dm_noitetelek.h"
#include "frm_feladasnoiexport.h"
#include "frm_noitetelmod.h"
#include "noifeladas.h"

#include "common/feladasconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "zef/common/dialogs.h"
#include "zef/common/unhandledexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/ui/zefgroupingtableview.h"
#include "zef/ui/zefmenugroupitem.h"
#include "zef/ui/zefui_frm_basedbclient.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardItem>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// The position in the list is the numeric value of TPaymentMethod, so the order here is tied to
// that enum. FillInvoices also uses the list to decide whether a partner's code may be shown.
const QStringList &PaymentCodes()
{
  static const QStringList c{QStringLiteral("TRANSFER"), QStringLiteral("CASH"), QStringLiteral("CARD"),
                             QStringLiteral("VOUCHER"), QStringLiteral("OTHER")};
  return c;
}

// A value outside the list gives an empty text, because value() does not fail on a bad index.
QString PaymentCode(TPaymentMethod AMethod) { return PaymentCodes().value(int(AMethod)); }

QString DateText(zef::TDateTime ADate)
{
  // An unset date becomes an empty cell. The pattern with the closing dot is the first one
  // EditInvoiceCell tries when it reads the cell back.
  return NOIDateIsSet(ADate) ? ADate.ToQDate().toString(QStringLiteral("yyyy.MM.dd.")) : QString();
}

// Null and empty values both become an empty text and blanks at the ends are cut, so account
// numbers can be compared as plain strings in the menus.
QString Text(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString().trimmed(); }

// Amount cells sort by currency, then by value; the others by their text.
template <class TItem>
class TKontirItem : public TItem
{
public:
  TKontirItem(const QString &AText, bool AAmount) : TItem(AText), FAmount(AAmount) {}
  bool operator<(const TItem &AOther) const override
  {
    // Compared as text, "9,00 HUF" would come after "10,00 HUF"; amount cells therefore go through
    // NOIAmountTextLess.
    if (FAmount)
      return NOIAmountTextLess(this->text(), AOther.text());
    return TItem::operator<(AOther);
  }

private:
  bool FAmount;
};

template <class TItem = QTableWidgetItem>
TItem *Cell(const QString &AText, bool AEditable = false, bool AAmount = false)
{
  auto *i = new TKontirItem<TItem>(AText, AAmount);
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (AEditable)
    f |= Qt::ItemIsEditable;
  // The flags are set from scratch, so a cell is read-only unless the caller asks for editing.
  i->setFlags(f);
  if (AAmount)
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return i;
}

// A cell of the invoices grid.
QStandardItem *InvCell(const QString &AText, bool AEditable = false, bool AAmount = false)
{
  return Cell<QStandardItem>(AText, AEditable, AAmount);
}

QString FlagText(bool AValue) { return AValue ? QStringLiteral("✓") : QString(); }

QIcon SourceIcon(TAccNumSource ASource)
{
  QStyle *s = QApplication::style();
  switch (ASource) {
  case TAccNumSource::accPartner: return s->standardIcon(QStyle::SP_DirHomeIcon);
  case TAccNumSource::accSchema: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
  case TAccNumSource::accUser: return s->standardIcon(QStyle::SP_DialogApplyButton);
  case TAccNumSource::accDefault: break;
  }
  // The default source has no icon; MarkSource leaves such cells plain before it would ask for
  // one.
  return QIcon();
}

QString SourceHint(TAccNumSource ASource)
{
  switch (ASource) {
  case TAccNumSource::accPartner: return QStringLiteral("Partner paraméter");
  case TAccNumSource::accSchema: return QStringLiteral("Séma paraméter");
  case TAccNumSource::accUser: return QStringLiteral("Kézzel megadva");
  case TAccNumSource::accDefault: break;
  }
  return QString();
}

template <class TItem>
void MarkSource(TItem *AItem, TAccNumSource ASource)
{
  // A number from the default settings stays unmarked, and so does an empty cell, so bold text and
  // an icon point to a number that came from a partner, a scheme or the user.
  if (ASource == TAccNumSource::accDefault || AItem->text().isEmpty())
    return;
  QFont f = AItem->font();
  f.setBold(true);
  AItem->setFont(f);
  AItem->setIcon(SourceIcon(ASource));
  AItem->setToolTip(SourceHint(ASource));
}

// The grouped table keeps the position within GroupLines()->Values() under this role, apart from
// Qt::UserRole, which holds positions in Items() or Lines() in the other two grids.
const int kGroupKeyRole = Qt::UserRole + 1;

} // namespace

// Fills at most one of the two texts and clears the other. The first matching case wins: out of
// scope, then exemption, then domestic reverse charge, EU invoice, margin scheme and finally the
// plain rate. A line that is both exempt and under reverse charge thus shows its exemption code,
// and a plain line with a percentage of 27 shows "27%" in the VAT column.
void NOILineVatTexts(const TCustomImportInvoiceLine &ALine, QString &AMentes, QString &AAfa)
{
  AMentes.clear();
  AAfa.clear();
  const TVatOutOfScope vos = ALine.VatOutofScope_Case();
  const TVatExemption ve = ALine.VatExemption_Case();
  // An out-of-scope case that is not recognised gets a fixed text, while an unrecognised exemption
  // further down shows the text the line itself carries.
  if (vos == TVatOutOfScope::vosUNKNOWN)
    AMentes = QStringLiteral("ÁTHK");
  else if (vos != TVatOutOfScope::vosNONE)
    AMentes = NOICode(vos);
  else if (ve == TVatExemption::veUNKNOWN)
    AMentes = ALine.VatExemption();
  else if (ve != TVatExemption::veNONE)
    AMentes = NOICode(ve);
  else if (ALine.VatDomesticReverseCharge)
    AAfa = QStringLiteral("FAD");
  else if (ALine.Invoice() && ALine.Invoice()->IsEU())
    AAfa = QStringLiteral("EU");
  else if (ALine.MarginSchemeIndicator != TMarginSchemeIndicator::miNone)
    AAfa = QStringLiteral("K.ÁFA");
  else
    AAfa = QString::number(ALine.VatPercentage) + u'%';
}

// Builds the text that NOIAmountTextLess takes apart again, so the two must change together: two
// decimals, one blank, then the currency code. For example 1234567.5 in HUF becomes "1 234 567,50
// HUF".
QString NOIAmountText(zef::Currency AAmount, const QString &ACurrency)
{
  QLocale hu(QLocale::Hungarian, QLocale::Hungary);
  QString t = hu.toString(double(AAmount.ToLongDouble()), 'f', 2);
  // The locale's group separator is replaced by the no-break space, so the digits stay on one line
  // and the comparison knows which character to remove.
  t.replace(hu.groupSeparator(), QString(QChar(0x00A0)));
  return t + u' ' + ACurrency;
}

// Orders by the last three characters first, so amounts in EUR come before those in HUF whatever
// their size. An empty cell has an empty currency and comes before both.
bool NOIAmountTextLess(const QString &A, const QString &B)
{
  const QString ca = A.right(3), cb = B.right(3);
  if (ca != cb)
    return ca < cb;
  // Cuts the blank and the three-letter code, then the separators. As the text has two decimals,
  // the rest is the amount in hundredths: "1 234 567,50 HUF" gives 123456750. A text that is no
  // number counts as 0, and the lower bound of 0 covers texts shorter than four characters.
  auto number = [](const QString &S) {
    QString n = S.left(std::max<qsizetype>(0, S.size() - 4));
    n.remove(QChar(0x00A0)).remove(u' ').remove(u',').remove(u'.');
    bool ok = false;
    const qlonglong v = n.toLongLong(&ok);
    return ok ? v : 0;
  };
  return number(A) < number(B);
}

// ---- Tfrm_KONTIR -------------------------------------------------------------------------------

Tfrm_KONTIR::Tfrm_KONTIR(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KONTIR"));
  setWindowTitle(QStringLiteral("Számlák kontírozása feladáshoz"));
  BuildWindow();
}

Tfrm_KONTIR::~Tfrm_KONTIR() = default;

// Empty until someone sets it. Execute calls it after Prepare, so the hook gets a window whose
// grids are already filled.
std::function<void(Tfrm_KONTIR &)> &Tfrm_KONTIR::OnBeforeShow()
{
  static std::function<void(Tfrm_KONTIR &)> hook;
  return hook;
}

// Creates the widgets and wires their signals, with no invoice data yet. The handlers read
// FInvoices and FKontir, which Prepare sets later, so the window has to go through Prepare before
// it is used.
void Tfrm_KONTIR::BuildWindow()
{
  auto *main = new QVBoxLayout(this);
  spl_KONTIR = new QSplitter(Qt::Vertical, this);
  spl_KONTIR->setObjectName(QStringLiteral("spl_KONTIR"));
  QSplitter *split = spl_KONTIR;
  gb_SZAMLAK = new QGroupBox(QStringLiteral("SZÁMLÁK"), split);
  gb_SZAMLAK->setObjectName(QStringLiteral("gb_SZAMLAK"));
  auto *il = new QVBoxLayout(gb_SZAMLAK);
  tv_Invoices = new zef::TzefGroupingTableView(0, icInvoiceColumns, gb_SZAMLAK);
  tv_Invoices->setObjectName(QStringLiteral("tv_Invoices"));
  // The labels are matched to columns by position and must follow the ic constants; the hints
  // below are laid out the same way. The two "Partner" columns are icPartner and icPartner2.
  tv_Invoices->setHorizontalHeaderLabels({QStringLiteral("K"), QStringLiteral("Ö"), QStringLiteral("P"),
                                          QStringLiteral("Számlaszám"), QStringLiteral("Partner"),
                                          QStringLiteral("Partner"), QStringLiteral("Főkönyvi szám"), QStringLiteral("Fizetési mód"),
                                          QStringLiteral("Kelte"), QStringLiteral("Telj. idő"),
                                          QStringLiteral("Fiz.határidő"), QStringLiteral("Nettó összeg"),
                                          QStringLiteral("Áfa összeg"), QStringLiteral("Bruttó összeg")});
  const char *invoiceHints[icInvoiceColumns] = {"Kisadózó", "Ön számlázás", "Pénzforgalmi elszámolás", "", "", "", "", "", "",
                                                "Teljesítési idő", "Fizetési határidő", "", "", ""};
  for (int c = 0; c < icInvoiceColumns; ++c)
    tv_Invoices->horizontalHeaderItem(c)->setToolTip(QString::fromUtf8(invoiceHints[c]));
  tv_Invoices->setSelectionBehavior(QAbstractItemView::SelectRows);
  tv_Invoices->setSelectionMode(QAbstractItemView::SingleSelection);
  tv_Invoices->setContextMenuPolicy(Qt::CustomContextMenu);
  tv_Invoices->setSortingEnabled(true);
  tv_Invoices->verticalHeader()->setVisible(false);
  // The second partner column appears only while the grid is grouped by the first one;
  // InvoiceGroupingChanged switches it.
  tv_Invoices->setColumnHidden(icPartner2, true);
  il->addWidget(tv_Invoices->GroupPanel());
  il->addWidget(tv_Invoices);

  gb_TETELEK = new QGroupBox(QStringLiteral("SZÁMLA TÉTELEK"), split);
  gb_TETELEK->setObjectName(QStringLiteral("gb_TETELEK"));
  auto *tl = new QVBoxLayout(gb_TETELEK);
  pc_TETELEK = new QTabWidget(gb_TETELEK);
  pc_TETELEK->setObjectName(QStringLiteral("pc_TETELEK"));
  const QStringList lineHeaders{QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("Megnevezés"),
                                QStringLiteral("Nettó fsz."), QStringLiteral("Áfa fizet fsz."),
                                QStringLiteral("Áfa vissza fsz."), QStringLiteral("Áfa fordít fsz."),
                                QStringLiteral("Áfa%"), QStringLiteral("Mentes"), QStringLiteral("Nettó összeg"),
                                QStringLiteral("Áfa összeg"), QStringLiteral("Bruttó összeg")};
  const char *lineHints[lcLineColumns] = {"Előleg típusú tétel", "Fordított ÁFA", "",
                                          "Nettó összeg főkönyvi szám", "Fizetendő áfa összeg főkönyvi szám",
                                          "Visszaigénylehető áfa főkönyvi szám", "Fordított áfa összeg főkönyvi szám",
                                          "", "", "", "", ""};
  // Both line tables come from here with the same columns, which lets one set of lc constants
  // address the full and the grouped table.
  auto makeLines = [&](QWidget *AParent, const QString &AName) {
    auto *t = new QTableWidget(0, lcLineColumns, AParent);
    t->setObjectName(AName);
    t->setHorizontalHeaderLabels(lineHeaders);
    for (int c = 0; c < lcLineColumns; ++c)
      t->horizontalHeaderItem(c)->setToolTip(QString::fromUtf8(lineHints[c]));
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->setSortingEnabled(true);
    auto *l = new QVBoxLayout(AParent);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(t);
    return t;
  };
  ts_FULL = new QWidget(pc_TETELEK);
  ts_FULL->setObjectName(QStringLiteral("ts_FULL"));
  ts_COLLAPSED = new QWidget(pc_TETELEK);
  ts_COLLAPSED->setObjectName(QStringLiteral("ts_COLLAPSED"));
  tv_InvoiceLines = makeLines(ts_FULL, QStringLiteral("tv_InvoiceLines"));
  tv_InvoiceLines->setContextMenuPolicy(Qt::CustomContextMenu);
  tv_INVOICELINES_GR = makeLines(ts_COLLAPSED, QStringLiteral("tv_INVOICELINES_GR"));
  // The grouped rows are computed from the single lines by FillGroupLines, so accounts are changed
  // in the full table only.
  tv_INVOICELINES_GR->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tv_INVOICELINES_GR->horizontalHeaderItem(lcDescription)->setText(QStringLiteral("Összes tétel-ből átveszi a beállításokat!"));
  pc_TETELEK->addTab(ts_FULL, QStringLiteral("Összes tétel"));
  pc_TETELEK->addTab(ts_COLLAPSED, QStringLiteral("Összevont tételek"));
  tl->addWidget(pc_TETELEK);
  main->addWidget(split, 1);

  auto *buttons = new QHBoxLayout;
  btn_CLOSE = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CLOSE->setObjectName(QStringLiteral("btn_CLOSE"));
  buttons->addWidget(btn_CLOSE);
  buttons->addWidget(new QLabel(QStringLiteral("Kontír:"), this));
  lb_KONTIR = new QLabel(QStringLiteral("Nincs"), this);
  lb_KONTIR->setObjectName(QStringLiteral("lb_KONTIR"));
  buttons->addWidget(lb_KONTIR, 1);
  btn_EXPORT = new QPushButton(QStringLiteral("Exportálás"), this);
  btn_EXPORT->setObjectName(QStringLiteral("btn_EXPORT"));
  buttons->addWidget(btn_EXPORT);
  btn_IMPORT = new QPushButton(QStringLiteral("Importálás folytatása"), this);
  btn_IMPORT->setObjectName(QStringLiteral("btn_IMPORT"));
  buttons->addWidget(btn_IMPORT);
  main->addLayout(buttons);

  connect(btn_CLOSE, &QPushButton::clicked, this, &QDialog::reject);
  // The window closes with accept only if the check passed; otherwise it stays open for
  // corrections.
  connect(btn_IMPORT, &QPushButton::clicked, this, [this] {
    if (btn_IMPORTClick())
      accept();
  });
  connect(btn_EXPORT, &QPushButton::clicked, this, [this] {
    // The export takes plain pointers; the invoices stay owned by the list, which outlives the
    // modal export dialog.
    std::vector<TImportInvoice *> l;
    for (const auto &i : FInvoices->Items())
      l.push_back(i.get());
    // The grouping box of the export starts checked when the grouped tab is in front.
    Tfrm_FELADASNOIEXPORT::Execute(l, pc_TETELEK->currentWidget() == ts_COLLAPSED);
  });
  connect(tv_Invoices, &zef::TzefGroupingTableView::currentCellChanged, this, [this](int ARow, int, int APrev, int) {
    // Moving between cells of one row keeps the invoice, so the line tables are not filled again.
    // During a fill the current row is not meaningful yet, hence the FFilling test.
    if (!FFilling && ARow != APrev)
      InvoiceFocused();
  });
  connect(tv_Invoices, &zef::TzefGroupingTableView::itemChanged, this, [this](QStandardItem *AItem) {
    // itemChanged is also sent when the program sets a cell. Without the FFilling test, marking or
    // refilling a row would count as an edit and start another fill.
    if (!FFilling)
      EditInvoiceCell(AItem->row(), AItem->column(), AItem->text());
  });
  connect(tv_Invoices, &zef::TzefGroupingTableView::GroupingChanged, this, &Tfrm_KONTIR::InvoiceGroupingChanged);
  // While the grid is grouped by partner, the visible partner column is icPartner2. Dragging its
  // edge is passed on, so the grouped column keeps the same width.
  connect(tv_Invoices->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int ASection, int, int ASize) {
    if (ASection == icPartner2 && tv_Invoices->GroupedColumn() == icPartner)
      tv_Invoices->SetGroupedColumnWidth(ASize);
  });
  connect(tv_InvoiceLines, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *AItem) {
    if (!FFilling)
      EditLineCell(AItem->row(), AItem->column(), AItem->text());
  });
  connect(tv_InvoiceLines, &QTableWidget::currentCellChanged, this, [this] { UpdateKontirText(); });
  connect(tv_INVOICELINES_GR, &QTableWidget::currentCellChanged, this, [this] { UpdateKontirText(); });
  connect(pc_TETELEK, &QTabWidget::currentChanged, this, [this] {
    // The grouped rows are made again on each switch to the tab, so they take in account numbers
    // edited on the full tab.
    if (pc_TETELEK->currentWidget() == ts_COLLAPSED)
      FillGroupLines();
    UpdateKontirText();
  });
  connect(tv_Invoices, &QWidget::customContextMenuRequested, this, &Tfrm_KONTIR::ShowInvoiceMenu);
  connect(tv_InvoiceLines, &QWidget::customContextMenuRequested, this, &Tfrm_KONTIR::ShowLineMenu);
  resize(1100, 700);
}

void Tfrm_KONTIR::resizeEvent(QResizeEvent *AEvent)
{
  Tfrm_EBASEDIALOG::resizeEvent(AEvent);
  // The invoices take half of what the button bar and the splitter leave.
  const int h = spl_KONTIR->height() - spl_KONTIR->handleWidth();
  // The second part takes the rest, so an odd height loses no pixel: 601 is split into 300 and
  // 301. This runs on each resize and replaces a splitter position the user had dragged.
  spl_KONTIR->setSizes({h / 2, h - h / 2});
}

// Runs the window modally over the caller's list, which the rules change in place. The result is
// FImport, set only by btn_IMPORTClick, so closing or cancelling gives false.
bool Tfrm_KONTIR::Execute(TOrvenaImportInvoiceList *AImportInvoices, const Variant &AKPNaploFkvsz,
                          const Variant &ANaploFkvsz, TPaymentMethod AEmptyAsPaymentMethod,
                          TGetPreLoadInvoiceInfoEvent AOnInfoEvent)
{
  // The flag is shared by all windows of the class, so it is reset first; after the call it speaks
  // of this run alone.
  PartnerParamsChanged = false;
  Tfrm_KONTIR f;
  // The event must be in place before Prepare, because Prepare fills the invoices grid and that
  // fill asks for the text of invoices without data.
  f.OnGetPreLoadInvoiceInfo = std::move(AOnInfoEvent);
  f.Prepare(AImportInvoices, AKPNaploFkvsz, ANaploFkvsz, AEmptyAsPaymentMethod);
  if (OnBeforeShow())
    OnBeforeShow()(f);
  f.showMaximized();
  f.exec();
  return f.FImport;
}

// Sets up everything the grids need, in an order that matters: database, account settings, scheme
// source and partner writer first, then the rules built over them, then the column layout, and the
// first fill last. Values set beforehand in Database, SemaSource and PartnerWriter are kept, so a
// caller can supply its own.
void Tfrm_KONTIR::Prepare(TOrvenaImportInvoiceList *AImportInvoices, const Variant &AKPNaploFkvsz,
                          const Variant &ANaploFkvsz, TPaymentMethod AEmptyAsPaymentMethod)
{
  FInvoices = AImportInvoices;
  EmptyAsPaymentMethod = AEmptyAsPaymentMethod;
  zef::TzefDatabaseController *db = Database ? Database : zef::TZefDBControllers::Instance().MainController();
  Database = db;
  // UzletievID selects both the settings read from the cache and the schemes. The settings
  // function captures this number by value and asks the cache each time it is called.
  const int year = FInvoices->UzletievID;
  FKontirUtils = std::make_unique<TKontirUtils>(AKPNaploFkvsz, ANaploFkvsz, db, [year]() -> const TFeladasConfig & {
    return TFeladasConfigCache::Instance().Get(year);
  });
  // The source works over the data module FDm, so FDm is created and given its year and type
  // first: "V" for customer invoices, "S" for supplier invoices.
  if (!SemaSource) {
    FDm = std::make_unique<Tdm_NoiTetelek>(db, nullptr);
    FDm->SetUzletievID(year);
    FDm->SetCurrentTipus(FInvoices->VevoSzamlak ? QStringLiteral("V") : QStringLiteral("S"));
    SemaSource = std::make_unique<TNoiTetelekSemaSource>(*FDm);
  }
  if (!PartnerWriter)
    PartnerWriter = NOIPartnerParamWriter(db);
  FKontir = std::make_unique<TKontirRules>(*FInvoices, *FKontirUtils, SemaSource.get(), PartnerWriter);
  FKontir->EmptyAsPaymentMethod = EmptyAsPaymentMethod;

  const bool vevo = FInvoices->VevoSzamlak;
  tv_Invoices->horizontalHeaderItem(icFkvsz)->setToolTip(vevo ? QStringLiteral("Vevő számla összeg főkönyvi száma.")
                                                              : QStringLiteral("Szállítói számla összeg főkönyvi száma."));
  // Deductible and reverse-charge VAT accounts are hidden for customer invoices in both line
  // tables.
  for (QTableWidget *t : {tv_InvoiceLines, tv_INVOICELINES_GR}) {
    t->setColumnHidden(lcAfaVissza2, vevo);
    t->setColumnHidden(lcAfaFord3, vevo);
  }
  // Making the grouped tab current can already call FillGroupLines. No invoice is current at that
  // point of the first run, so the table just stays empty. Without grouping, the tab bar is hidden
  // and the full table is the only view.
  if (FInvoices->OsszevontTetel)
    pc_TETELEK->setCurrentWidget(ts_COLLAPSED);
  else {
    pc_TETELEK->tabBar()->hide();
    pc_TETELEK->setCurrentWidget(ts_FULL);
  }
  // FillInvoices asks the rules about known partners and locked accounts, so the rules have to be
  // prepared first.
  FKontir->Prepare();
  FillInvoices();
}

// The row number says nothing about the position in the list once the grid is sorted, so the
// position is read from the invoice number cell where FillInvoices stored it. Null means that no
// invoice row is current.
Variant Tfrm_KONTIR::CurrentInvoiceIndex() const
{
  const int row = tv_Invoices->currentRow();
  if (row < 0 || !tv_Invoices->item(row, icSzamlaszam))
    return Variant::Null();
  return Variant(tv_Invoices->item(row, icSzamlaszam)->data(Qt::UserRole).toInt());
}

TOrvenaImportInvoice *Tfrm_KONTIR::CurrentInvoice() const
{
  const Variant i = CurrentInvoiceIndex();
  if (i.IsNull() || !FInvoices)
    return nullptr;
  // An entry of another invoice class gives a null pointer; callers treat that like having no
  // current invoice.
  return dynamic_cast<TOrvenaImportInvoice *>(FInvoices->Items()[size_t(i.AsInteger())].get());
}

TImportInvoiceLine *Tfrm_KONTIR::CurrentInvoiceLine() const
{
  TOrvenaImportInvoice *inv = CurrentInvoice();
  const int row = tv_InvoiceLines->currentRow();
  if (!inv || row < 0 || !tv_InvoiceLines->item(row, lcDescription))
    return nullptr;
  const int index = tv_InvoiceLines->item(row, lcDescription)->data(Qt::UserRole).toInt();
  // During a change of invoice the table can still hold rows of the former one, so the stored
  // index is checked against the lines of the current invoice and a position outside them gives
  // null.
  return index >= 0 && size_t(index) < inv->Lines().size() ? inv->Lines()[size_t(index)].get() : nullptr;
}

// The grouped counterpart of CurrentInvoiceLine. The result belongs to the group lines of the
// invoice, which FillGroupLines has created anew, so fetch it again after a fill instead of
// keeping it.
TCustomImportInvoiceLine *Tfrm_KONTIR::CurrentInvoiceGroupLine() const
{
  TOrvenaImportInvoice *inv = CurrentInvoice();
  const int row = tv_INVOICELINES_GR->currentRow();
  if (!inv || row < 0 || !inv->GroupLines() || !tv_INVOICELINES_GR->item(row, lcDescription))
    return nullptr;
  const int index = tv_INVOICELINES_GR->item(row, lcDescription)->data(kGroupKeyRole).toInt();
  const std::vector<TCustomImportInvoiceLine *> lines = inv->GroupLines()->Values();
  return index >= 0 && size_t(index) < lines.size() ? lines[size_t(index)] : nullptr;
}

// Builds the tooltip of the partner cell. An invoice without data shows the text stored in
// PreloadInfo, so FillInvoices has to set that before calling this. A known partner shows its own
// hint followed by the two account parameters of the current direction, leaving out empty ones.
QString Tfrm_KONTIR::PartnerHint(const TOrvenaImportInvoice &AInvoice) const
{
  if (AInvoice.NoData)
    return AInvoice.PreloadInfo;
  const TKnowPartner *kp = FKontir->KnowPartner(AInvoice);
  if (!kp)
    return QStringLiteral("Új partner: ") + AInvoice.GetPartner(false).Name;
  QString h = kp->InfoHint;
  auto add = [&](const char *ALabel, const Variant &AValue) {
    if (!Text(AValue).isEmpty())
      h += QStringLiteral("\r\n") + QString::fromUtf8(ALabel) + Text(AValue);
  };
  if (FInvoices->VevoSzamlak) {
    add("Vevő főkönyvi szám: ", kp->FKVSZ_Vevo);
    add("Árbevétel főkönyvi szám: ", kp->FKVSZ_Arbevetel);
  } else {
    add("Szállító főkönyvi szám: ", kp->FKVSZ_Szallito);
    add("Költség főkönyvi szám: ", kp->FKVSZ_Koltseg);
  }
  return h;
}

// Rebuilds the whole invoices grid from the list and then selects the first row, which also
// refreshes the line tables. It runs after edits and menu actions too, so callers that want
// another row set it again afterwards.
void Tfrm_KONTIR::FillInvoices()
{
  FFilling = true;
  // With sorting on, each cell set in the sort column could move the row, and the next setItem
  // would land in another invoice's row.
  tv_Invoices->setSortingEnabled(false);
  tv_Invoices->setRowCount(0);
  const QColor deleted(0xA0, 0xA0, 0xA0);
  for (size_t i = 0; i < FInvoices->Items().size(); ++i) {
    auto *inv = dynamic_cast<TOrvenaImportInvoice *>(FInvoices->Items()[i].get());
    if (!inv)
      continue;
    const int row = tv_Invoices->rowCount();
    tv_Invoices->insertRow(row);
    const bool data = !inv->NoData;
    const QString cur = inv->CurrencyCode();
    if (!data) {
      // An invoice without data gets today's date as its due date, written into the invoice itself
      // and not just into the cell. The info text is asked for and stored here as well, for
      // PartnerHint below.
      inv->PaymentDate = zef::TDateTime::FromQDate(QDate::currentDate());
      QString info;
      if (OnGetPreLoadInvoiceInfo)
        OnGetPreLoadInvoiceInfo(this, inv->InvoiceNumber, info);
      inv->PreloadInfo = info;
    }
    tv_Invoices->setItem(row, icSmallBusiness, InvCell(data ? FlagText(inv->SmallBusiness) : QString()));
    tv_Invoices->setItem(row, icSelfBilling, InvCell(data ? FlagText(inv->SelfBilling) : QString()));
    tv_Invoices->setItem(row, icCashAccounting, InvCell(data ? FlagText(inv->CashAccounting) : QString()));
    QStandardItem *num = InvCell(inv->InvoiceNumber);
    // The position in Items(), not the row, is kept in this cell. CurrentInvoiceIndex and
    // EditInvoiceCell rely on it, and the two differ after sorting or when an entry was skipped.
    num->setData(int(i), Qt::UserRole);
    tv_Invoices->setItem(row, icSzamlaszam, num);
    QStandardItem *partner = InvCell(data ? inv->GetPartner(false).Name : TNOIFeladas::NoDataText());
    partner->setIcon(QApplication::style()->standardIcon(FKontir->KnowPartner(*inv) ? QStyle::SP_DialogYesButton
                                                                                     : QStyle::SP_MessageBoxQuestion));
    partner->setToolTip(PartnerHint(*inv));
    tv_Invoices->setItem(row, icPartner, partner);
    // An item can sit in only one cell of a model, so the second partner column gets a copy with
    // the same text, icon and tooltip.
    tv_Invoices->setItem(row, icPartner2, partner->clone());
    // The cell can be edited only if the invoice has data and the rules do not lock its gross
    // account.
    QStandardItem *fkvsz = InvCell(data ? Text(inv->GrossAccountNumber) : QString(), data && !FKontir->IsGrossLocked(*inv));
    if (data && (inv->GrossAccNumSource == TAccNumSource::accPartner || inv->GrossAccNumSource == TAccNumSource::accUser))
      MarkSource(fkvsz, inv->GrossAccNumSource);
    tv_Invoices->setItem(row, icFkvsz, fkvsz);
    QString pay = data ? PaymentCode(inv->PaymentMethod) : QString();
    // When the payment method was invalid, the known partner's own method is shown instead,
    // provided its code is one of the five in PaymentCodes. This changes the cell text only and
    // leaves the invoice's PaymentMethod as it was.
    if (data && inv->PaymentMethodInvalid && dm_DataCommon) {
      const TKnowPartner *kp = FKontir->KnowPartner(*inv);
      if (kp && kp->Fizetesimod_ID.IsNumeric()) {
        const QString code = dm_DataCommon->GetNosPaymentMethod(kp->Fizetesimod_ID.AsInteger());
        if (PaymentCodes().contains(code))
          pay = code;
      }
    }
    QStandardItem *payItem = InvCell(pay, data);
    // The warning stays even when the partner's method is shown, since the invoice itself did not
    // give one.
    if (data && inv->PaymentMethodInvalid) {
      payItem->setIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
      payItem->setToolTip(QStringLiteral("A fizetési mód nem volt meghatározva!"));
    }
    tv_Invoices->setItem(row, icPaymentMethod, payItem);
    tv_Invoices->setItem(row, icKelte, InvCell(data ? DateText(inv->InvoiceIssueDate) : QString()));
    tv_Invoices->setItem(row, icTeljido, InvCell(data ? DateText(inv->InvoiceDeliveryDate) : QString()));
    QStandardItem *fizhat = InvCell(DateText(inv->PaymentDate), data);
    // A missing due date is marked as an error on an otherwise editable cell, so the user can find
    // the rows to complete.
    if (data && !NOIDateIsSet(inv->PaymentDate)) {
      fizhat->setIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical));
      fizhat->setToolTip(QStringLiteral("A fizetési határidőt kötelező megadni!"));
    }
    tv_Invoices->setItem(row, icFizhat, fizhat);
    tv_Invoices->setItem(row, icNetto, InvCell(data ? NOIAmountText(inv->InvoiceNetAmount, cur) : QString(), false, true));
    tv_Invoices->setItem(row, icAfa, InvCell(data ? NOIAmountText(inv->InvoiceVatAmount, cur) : QString(), false, true));
    tv_Invoices->setItem(row, icBrutto, InvCell(data ? NOIAmountText(inv->InvoiceGrossAmount, cur) : QString(), false, true));
    // Ticked flag cells repeat the tooltip of their one-letter header. The loop relies on the
    // three flag columns lying next to each other.
    for (int c = icSmallBusiness; c <= icCashAccounting; ++c)
      if (QStandardItem *it = tv_Invoices->item(row, c); it && !it->text().isEmpty())
        it->setToolTip(tv_Invoices->horizontalHeaderItem(c)->toolTip());
    // Rows without data are greyed and lose their edit flag in every column, which needs all cells
    // of the row to be in place first.
    if (!data)
      for (int c = 0; c < icInvoiceColumns; ++c)
        if (QStandardItem *it = tv_Invoices->item(row, c)) {
          it->setForeground(QBrush(deleted));
          it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
  }
  tv_Invoices->setSortingEnabled(true);
  tv_Invoices->resizeColumnsToContents();
  // resizeColumnsToContents has just changed the width of the second partner column, so the
  // grouped width is put back. FFilling is still set here, which keeps the steps above from being
  // handled as edits.
  InvoiceGroupingChanged();
  FFilling = false;
  if (tv_Invoices->rowCount() > 0) {
    tv_Invoices->setCurrentCell(0, icSzamlaszam);
    // Called directly because the signal handler ignores a change that stays in the same row. The
    // line tables must be filled even then, as their contents may have changed.
    InvoiceFocused();
  }
}

// Brings everything below the invoices grid in line with the current invoice. The text of the
// account assignment comes last, since it reads the current rows of the tables filled just before.
void Tfrm_KONTIR::InvoiceFocused()
{
  TOrvenaImportInvoice *inv = CurrentInvoice();
  gb_TETELEK->setTitle(inv ? QStringLiteral("%1 (%2 - %3)")
                                 .arg(QStringLiteral("SZÁMLA TÉTELEK"), inv->InvoiceNumber, inv->GetPartner(false).Name)
                           : QStringLiteral("SZÁMLA TÉTELEK"));
  FillLines();
  FillGroupLines();
  UpdateKontirText();
}

// Fills the full line table from the current invoice and returns the cursor to the same row and
// column numbers, so the user can go on from the same place after an edit. Without a current
// invoice the table stays empty.
void Tfrm_KONTIR::FillLines()
{
  // Read before the rows are removed, because clearing the table also loses the current cell. With
  // no current cell, -1 is raised to 0.
  const int keepRow = std::max(0, tv_InvoiceLines->currentRow());
  const int keepCol = std::max(0, tv_InvoiceLines->currentColumn());
  FFilling = true;
  tv_InvoiceLines->setSortingEnabled(false);
  tv_InvoiceLines->setRowCount(0);
  TOrvenaImportInvoice *inv = CurrentInvoice();
  if (inv) {
    const QString cur = inv->CurrencyCode();
    for (size_t i = 0; i < inv->Lines().size(); ++i) {
      TImportInvoiceLine &l = *inv->Lines()[i];
      const TImportInvoiceExtLine &e = inv->ExtLine(&l);
      const int row = tv_InvoiceLines->rowCount();
      tv_InvoiceLines->insertRow(row);
      tv_InvoiceLines->setItem(row, lcEloleg, Cell(FlagText(l.AdvanceIndicator)));
      tv_InvoiceLines->setItem(row, lcForditott, Cell(FlagText(l.VatDomesticReverseCharge)));
      QTableWidgetItem *desc = Cell(l.LineDescription);
      // The position in Lines() travels with the description cell, so CurrentInvoiceLine and
      // EditLineCell find the line after sorting.
      desc->setData(Qt::UserRole, int(i));
      QString hint;
      if (!e.Schema.isEmpty())
        hint = QStringLiteral("Séma: \"%1\"").arg(e.Schema);
      // The group is shown only when lines are posted grouped. A line in no group says so, which
      // tells the user why it is not summed with others.
      if (FInvoices->OsszevontTetel) {
        if (!hint.isEmpty())
          hint += QStringLiteral("\r\n");
        hint += e.GroupDesc.isEmpty() ? QStringLiteral("Nincs csoportba sorolva!")
                                      : QStringLiteral("Csoport: \"%1\"").arg(e.GroupDesc);
      }
      desc->setToolTip(hint);
      tv_InvoiceLines->setItem(row, lcDescription, desc);
      // The four account numbers of a line lie in four adjacent columns from lcNetto0 in the order
      // net, VAT payable, VAT deductible and reverse-charge VAT. EditLineCell and BuildLineMenu
      // turn a column back into this index by subtracting lcNetto0.
      for (int c = 0; c < 4; ++c) {
        // Editing needs invoice data and the consent of the rules for this one account, so two
        // cells of the same row can differ.
        QTableWidgetItem *a = Cell(Text(l.AccountNumber(c)), !inv->NoData && FKontir->CanEditLineAccount(l, c));
        MarkSource(a, e.GetAccNumSources(c));
        tv_InvoiceLines->setItem(row, lcNetto0 + c, a);
      }
      QString mentes, afa;
      NOILineVatTexts(l, mentes, afa);
      tv_InvoiceLines->setItem(row, lcAfakulcs, Cell(afa));
      tv_InvoiceLines->setItem(row, lcMentes, Cell(mentes));
      tv_InvoiceLines->setItem(row, lcNetto, Cell(NOIAmountText(l.LineNetAmount, cur), false, true));
      tv_InvoiceLines->setItem(row, lcAfa, Cell(NOIAmountText(l.LineVatAmount, cur), false, true));
      tv_InvoiceLines->setItem(row, lcBrutto, Cell(NOIAmountText(l.LineGrossAmount, cur), false, true));
    }
  }
  tv_InvoiceLines->setSortingEnabled(true);
  tv_InvoiceLines->resizeColumnsToContents();
  FFilling = false;
  // The kept row is limited to what is there: row 5 in a table that now has 3 rows becomes row 2.
  if (tv_InvoiceLines->rowCount() > 0)
    tv_InvoiceLines->setCurrentCell(std::min(keepRow, tv_InvoiceLines->rowCount() - 1), keepCol);
}

// Has the invoice group its lines again and shows the result, so the table follows the accounts
// set on the single lines. An invoice without data gets an empty table. FFilling is not needed, as
// no edit handler is connected to this table.
void Tfrm_KONTIR::FillGroupLines()
{
  tv_INVOICELINES_GR->setSortingEnabled(false);
  tv_INVOICELINES_GR->setRowCount(0);
  TOrvenaImportInvoice *inv = CurrentInvoice();
  if (inv && !inv->NoData) {
    inv->CreateGroupLines(NOIAllLineGroupCodes());
    const QString cur = inv->CurrencyCode();
    TImportInvoiceGroupLines *g = inv->GroupLines();
    for (TCustomImportInvoiceLine *l : g ? g->Values() : std::vector<TCustomImportInvoiceLine *>()) {
      const int row = tv_INVOICELINES_GR->rowCount();
      tv_INVOICELINES_GR->insertRow(row);
      tv_INVOICELINES_GR->setItem(row, lcEloleg, Cell(FlagText(l->AdvanceIndicator)));
      tv_INVOICELINES_GR->setItem(row, lcForditott, Cell(FlagText(l->VatDomesticReverseCharge)));
      QTableWidgetItem *desc = Cell(l->LineDescription);
      // Sorting is off during the fill, so the row number equals the position in Values(). It is
      // stored because sorting breaks that match afterwards.
      desc->setData(kGroupKeyRole, row);
      tv_INVOICELINES_GR->setItem(row, lcDescription, desc);
      for (int c = 0; c < 4; ++c)
        tv_INVOICELINES_GR->setItem(row, lcNetto0 + c, Cell(Text(l->AccountNumber(c))));
      QString mentes, afa;
      NOILineVatTexts(*l, mentes, afa);
      tv_INVOICELINES_GR->setItem(row, lcAfakulcs, Cell(afa));
      tv_INVOICELINES_GR->setItem(row, lcMentes, Cell(mentes));
      tv_INVOICELINES_GR->setItem(row, lcNetto, Cell(NOIAmountText(l->LineNetAmount, cur), false, true));
      tv_INVOICELINES_GR->setItem(row, lcAfa, Cell(NOIAmountText(l->LineVatAmount, cur), false, true));
      tv_INVOICELINES_GR->setItem(row, lcBrutto, Cell(NOIAmountText(l->LineGrossAmount, cur), false, true));
    }
  }
  tv_INVOICELINES_GR->setSortingEnabled(true);
  tv_INVOICELINES_GR->resizeColumnsToContents();
}

// Takes the line from the tab in front, so both tables and the tab switch can share this one
// method. Without a current line the label says "Nincs".
void Tfrm_KONTIR::UpdateKontirText()
{
  const TCustomImportInvoiceLine *l = nullptr;
  if (pc_TETELEK->currentWidget() == ts_COLLAPSED)
    l = CurrentInvoiceGroupLine();
  else
    l = CurrentInvoiceLine();
  lb_KONTIR->setText(l ? l->GetKontirStr() : QStringLiteral("Nincs"));
}

void Tfrm_KONTIR::InvoiceGroupingChanged()
{
  const bool byPartner = tv_Invoices->GroupedColumn() == icPartner;
  // Shown again, the column has its old width for a moment: the partner's is read first.
  const int width = tv_Invoices->GroupedColumnWidth();
  tv_Invoices->setColumnHidden(icPartner2, !byPartner);
  if (byPartner)
    tv_Invoices->setColumnWidth(icPartner2, width);
}

// Passes one edited cell of the invoices grid to the rules and returns whether they took the
// value. The grid is filled again in either case: an accepted value may change other cells, and a
// refused one gives way to what the invoice still holds.
bool Tfrm_KONTIR::EditInvoiceCell(int ARow, int AColumn, const QString &AText)
{
  QStandardItem *num = tv_Invoices->item(ARow, icSzamlaszam);
  if (!num)
    return false;
  auto *inv = dynamic_cast<TOrvenaImportInvoice *>(FInvoices->Items()[size_t(num->data(Qt::UserRole).toInt())].get());
  if (!inv)
    return false;
  bool ok = false;
  const QString t = AText.trimmed();
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  switch (AColumn) {
  case icFkvsz:
    // The account number has to consist of digits: "381" goes on to the rules, while "38-1" or an
    // empty text stops at the pattern.
    ok = digits.match(t).hasMatch() && FKontir->SetGrossAccount(*inv, Variant(t));
    break;
  case icPaymentMethod:
    ok = FKontir->SetPaymentMethod(*inv, t);
    break;
  case icFizhat: {
    QDate d = QDate::fromString(t, QStringLiteral("yyyy.MM.dd."));
    // The date is accepted with or without its closing dot, so "2024.03.05." and "2024.03.05" mean
    // the same day. Other forms and impossible days are refused.
    if (!d.isValid())
      d = QDate::fromString(t, QStringLiteral("yyyy.MM.dd"));
    ok = d.isValid() && FKontir->SetPaymentDate(*inv, zef::TDateTime::FromQDate(d));
    break;
  }
  default:
    // Other columns carry no editable value; they return without a message or a refill.
    return false;
  }
  if (!ok && t.isEmpty())
    zef::ShowMessageOK(QStringLiteral("Az adat nem lehet üres!"), zef::TzefDialogKind::dkError);
  const int keep = ARow;
  // This runs inside the grid's own change signal, while the edited item is still in use. Filling
  // at once would delete that item, so the refill waits in the event queue. The row number is set
  // again afterwards, because FillInvoices goes to the first row.
  QMetaObject::invokeMethod(this, [this, keep] {
    FillInvoices();
    tv_Invoices->setCurrentCell(keep, icSzamlaszam);
  }, Qt::QueuedConnection);
  return ok;
}

// The line counterpart of EditInvoiceCell, for the four account columns only. It works on the
// current invoice, as the table shows no other, and finds the line by the index kept in the
// description cell.
bool Tfrm_KONTIR::EditLineCell(int ARow, int AColumn, const QString &AText)
{
  TOrvenaImportInvoice *inv = CurrentInvoice();
  QTableWidgetItem *desc = tv_InvoiceLines->item(ARow, lcDescription);
  if (!inv || !desc || AColumn < lcNetto0 || AColumn > lcAfaFord3)
    return false;
  TImportInvoiceLine &l = *inv->Lines()[size_t(desc->data(Qt::UserRole).toInt())];
  const QString t = AText.trimmed();
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  // The column becomes the account index by subtraction: lcAfaVissza2, the third account column,
  // gives 2.
  const bool ok = digits.match(t).hasMatch() && FKontir->SetLineAccount(*inv, l, AColumn - lcNetto0, Variant(t));
  if (!ok && t.isEmpty())
    zef::ShowMessageOK(QStringLiteral("Az adat nem lehet üres!"), zef::TzefDialogKind::dkError);
  // Deferred for the same reason as in the invoices grid: FillLines removes the item whose change
  // is being reported. The grouped table is filled only if it is in front, since switching to it
  // fills it anyway.
  QMetaObject::invokeMethod(this, [this] {
    FillLines();
    if (pc_TETELEK->currentWidget() == ts_COLLAPSED)
      FillGroupLines();
    UpdateKontirText();
  }, Qt::QueuedConnection);
  return ok;
}

// Both context menus add their entries through here. AProc does the work and AAfter refills the
// grids.
void Tfrm_KONTIR::AddMenuAction(QMenu *AMenu, const char *AName, const QString &ACaption, std::function<void()> AProc,
                                std::function<void()> AAfter)
{
  QAction *a = AMenu->addAction(ACaption);
  a->setObjectName(QString::fromLatin1(AName));
  connect(a, &QAction::triggered, this, [AProc = std::move(AProc), AAfter = std::move(AAfter)] {
    // An exception must not leave a Qt signal handler, so it is reported here. AAfter still runs,
    // so the grids show what the action had changed up to the failure.
    try {
      AProc();
    } catch (...) {
      zef::HandleUnhandledException(std::current_exception());
    }
    AAfter();
  });
}

// Builds the menu for the gross account of the current invoice from scratch, since each entry
// depends on where the number came from and what the partner has stored. An empty menu is a valid
// result that ShowInvoiceMenu does not open. The entries hold a pointer to the invoice, which is
// why the former menu is deleted first.
QMenu *Tfrm_KONTIR::BuildInvoiceMenu()
{
  delete FInvoiceMenu;
  FInvoiceMenu = new QMenu(this);
  TOrvenaImportInvoice *inv = CurrentInvoice();
  if (!inv || inv->NoData || FKontir->IsGrossLocked(*inv))
    return FInvoiceMenu;
  const bool vevo = FInvoices->VevoSzamlak;
  const TKnowPartner *kp = FKontir->KnowPartner(*inv);
  // S is the number the invoice has now, P the one stored for the partner. Both are empty texts
  // when missing.
  const QString S = Text(inv->GrossAccountNumber);
  const QString P = kp ? Text(kp->GetFKVSZ_Brutto(vevo)) : QString();
  // A default number with nothing stored for the partner leaves nothing to restore, store or
  // delete.
  if (inv->GrossAccNumSource == TAccNumSource::accDefault && P.isEmpty())
    return FInvoiceMenu;
  auto section = [&](const QString &ACaption) { zef::TzefMenuGroupItem::AddTo(FInvoiceMenu, ACaption); };
  auto add = [&](const char *AName, const QString &ACaption, std::function<void()> AProc) {
    AddMenuAction(FInvoiceMenu, AName, ACaption, std::move(AProc), [this] {
      const int row = tv_Invoices->currentRow();
      // The fill goes to the first row, so the row is read before it and set again after it.
      FillInvoices();
      tv_Invoices->setCurrentCell(row, icSzamlaszam);
    });
  };
  // With S "3111" set by the user and P "3112", the number can be reset to the default or to P,
  // and P can be changed to S. With both "3111", deleting P is offered instead of changing it.
  // With S from the default and P "3112", only taking over P is left.
  const bool notDefault = inv->GrossAccNumSource != TAccNumSource::accDefault;
  const bool del = kp && P == S && !P.isEmpty();
  const bool change = kp && !del && notDefault;
  const bool setPartner = kp && !P.isEmpty() && P != S;
  if (notDefault || setPartner)
    section(QStringLiteral("Főkönyvi szám visszaállítása"));
  if (notDefault)
    add("a_IN_Fksz_SetBaseDefault",
        QStringLiteral("\"%1\" alapértelmezett főkönyvi szám paraméterre").arg(Text(inv->BaseGrossAccountNumber)),
        [this, inv] { FKontir->Gross_SetBaseDefault(*inv); });
  if (setPartner)
    add("a_IN_Fksz_SetPartnerDefault", QStringLiteral("\"%1\" partnernél megadott főkönyvi szám paraméterre").arg(P),
        [this, inv] { FKontir->Gross_SetPartnerDefault(*inv); });
  // The entries for all rows appear beside their single-row counterpart, and only when the list
  // reports several invoices concerned; the partner variant looks at this customer's invoices.
  const bool all1 = notDefault && FInvoices->IsMany_AccNumSource_NotDefault();
  const bool all2 = setPartner && FInvoices->IsMany_AccNumSource_NotPartner(inv->CustomerID);
  if (all1 || all2)
    section(QStringLiteral("Minden soron főkönyvi szám visszaállítása"));
  if (all1)
    add("a_IN_Fksz_SetBaseDefaultAll", QStringLiteral("Mindent az alapértelmezett főkönyvi számra"), [this] {
      // These entries touch many invoices at once, so they ask first. Answering no changes
      // nothing, and the refill afterwards merely repeats the same contents.
      if (zef::AskYesNo(QStringLiteral("Minden sor esetében visszaállít alapértelmezettre?"),
                        zef::TzefDialogKind::dkConfirmation))
        FKontir->Gross_SetBaseDefaultAll();
    });
  if (all2) {
    const QString name = inv->GetPartner(false).Name;
    add("a_IN_Fksz_SetPartnerDefaultAll",
        QStringLiteral("\"%1\" partnert esetében mindet \"%2\" főkönyvi számra").arg(name, P), [this, inv, name, P] {
          if (zef::AskYesNo(QStringLiteral("\"%1\" partnert esetében mindet visszaállít \"%2\" főkönyvi számra?")
                                .arg(name, P),
                            zef::TzefDialogKind::dkConfirmation))
            FKontir->Gross_SetPartnerDefaultAll(*inv);
        });
  }
  if (change || del)
    section(vevo ? QStringLiteral("Partner \"vevő\" főkönyvi szám paraméter")
                 : QStringLiteral("Partner \"szállító\" főkönyvi szám paraméter"));
  if (del)
    add("a_IN_PartnerFksz_Del", QStringLiteral("\"%1\" főkönyvi szám paraméter törlése").arg(S),
        [this, inv] { FKontir->Gross_PartnerDelete(*inv); });
  if (change)
    add("a_IN_PartnerFksz_Change",
        P.isEmpty() ? QStringLiteral("\"%1\" rögzítése a partner paraméterben").arg(S)
                    : QStringLiteral("\"%1\" főkönyvi számra módosítani a \"%2\" paramétert").arg(S, P),
        [this, inv] { FKontir->Gross_PartnerChange(*inv); });
  return FInvoiceMenu;
}

// Builds the menu of the current line. The account entries depend on AColumn and appear only over
// a filled cell of the four account columns; the scheme entries at the end are offered in any
// column. An invoice without data gets an empty menu.
QMenu *Tfrm_KONTIR::BuildLineMenu(int AColumn)
{
  delete FLineMenu;
  FLineMenu = new QMenu(this);
  TOrvenaImportInvoice *inv = CurrentInvoice();
  TImportInvoiceLine *line = CurrentInvoiceLine();
  if (!inv || !line || inv->NoData)
    return FLineMenu;
  const bool vevo = FInvoices->VevoSzamlak;
  TImportInvoiceExtLine &e = inv->ExtLine(line);
  auto add = [&](const char *AName, const QString &ACaption, std::function<void()> AProc) {
    AddMenuAction(FLineMenu, AName, ACaption, std::move(AProc), [this] {
      FillLines();
      if (pc_TETELEK->currentWidget() == ts_COLLAPSED)
        FillGroupLines();
      UpdateKontirText();
    });
  };
  const int i = AColumn - lcNetto0;
  const bool account = i >= 0 && i < 4;
  const QString v = account ? Text(line->AccountNumber(i)) : QString();
  if (account && !v.isEmpty()) {
    // Copying this number to the other lines is worth offering only if some other line has a
    // different, non-empty number in the same column. Empty ones do not count.
    bool other = false;
    for (const auto &l : inv->Lines())
      if (l.get() != line && !Text(l->AccountNumber(i)).isEmpty() && Text(l->AccountNumber(i)) != v)
        other = true;
    const bool base = e.GetAccNumSources(i) != TAccNumSource::accDefault;
    const TKnowPartner *kp = FKontir->KnowPartner(*inv);
    const QString P = kp ? Text(kp->GetFKVSZ_Netto(vevo)) : QString();
    // The partner's number read here is the net one, so it is offered in the first account column
    // alone, and not when the cell already took its number from the partner.
    const bool partner = i == 0 && !P.isEmpty() && e.GetAccNumSources(0) != TAccNumSource::accPartner;
    const QString sema = Text(e.GetAccNumValuesSchema(i));
    // The scheme's number is offered when there is one and the cell shows something else.
    const bool semaDefault = !sema.isEmpty() && sema != v;
    if (other || base || partner || semaDefault)
      zef::TzefMenuGroupItem::AddTo(FLineMenu, QStringLiteral("\"%1\" oszlop").arg(tv_InvoiceLines->horizontalHeaderItem(AColumn)->toolTip()));
    if (other)
      add("a_LI_ChangeFromCurrent", QStringLiteral("Összes cseréje \"%1\" főkönyvi számra").arg(v),
          [this, inv, line, i] { FKontir->Line_ChangeFromCurrent(*inv, *line, i); });
    if (base)
      add("a_LI_Fksz_SetBaseDefault",
          QStringLiteral("Visszaállítás ") + QStringLiteral("\"%1\" alapértelmezett főkönyvi szám paraméterre")
                                                 .arg(Text(e.GetAccNumValuesDefault(i))),
          [this, inv, line, i] { FKontir->Line_SetBaseDefault(*inv, *line, i); });
    if (partner)
      add("a_LI_Fksz_SetPartnerDefault",
          QStringLiteral("Visszaállítás ") + QStringLiteral("\"%1\" partnernél megadott főkönyvi szám paraméterre").arg(P),
          [this, inv, line] { FKontir->Line_SetPartnerDefault(*inv, *line); });
    if (semaDefault)
      add("a_LI_Fksz_SetShemaDefault",
          QStringLiteral("Visszaállítás ") + QStringLiteral("\"%1\" sablonban megadott főkönyvi szám paraméterre").arg(sema),
          [this, inv, line, i] { FKontir->Line_SetSchemaDefault(*inv, *line, i); });
    if (i == 0 && kp) {
      // Only a number typed by the user can be stored for the partner, and only if it differs from
      // the stored one. Deleting needs a stored number and does not look at the cell.
      const bool change = e.GetAccNumSources(0) == TAccNumSource::accUser && (P.isEmpty() || P != v);
      const bool del = !P.isEmpty();
      if (change || del)
        zef::TzefMenuGroupItem::AddTo(FLineMenu, vevo ? QStringLiteral("Partner \"árbevétel\" főkönyvi szám paraméter")
                                   : QStringLiteral("Partner \"költség\" főkönyvi szám paraméter"));
      if (change)
        add("a_LI_PartnerFksz_Change",
            P.isEmpty() ? QStringLiteral("\"%1\" rögzítése a partner paraméterben").arg(v)
                        : QStringLiteral("\"%1\" főkönyvi számra módosítani a \"%2\" paramétert").arg(v, P),
            [this, inv, line] { FKontir->Line_PartnerChange(*inv, *line); });
      if (del)
        add("a_LI_PartnerFksz_Del", QStringLiteral("\"%1\" főkönyvi szám paraméter törlése").arg(P),
            [this, inv] { FKontir->Line_PartnerDelete(*inv); });
    }
  }
  zef::TzefMenuGroupItem::AddTo(FLineMenu, QStringLiteral("Ismétlődő NAV online számla tétel"));
  add("a_LI_NoiTetel_New", QStringLiteral("Új séma létrehozása"), [this] { SchemeNew(); });
  // Editing and deleting need a scheme that was applied to this line; creating one does not.
  if (!e.Schema.isEmpty()) {
    add("a_LI_NoiTetel_Edit", QStringLiteral("\"%1\" séma módosítása").arg(e.Schema), [this] { SchemeEdit(); });
    add("a_LI_NoiTetel_Del", QStringLiteral("\"%1\" séma törlése").arg(e.Schema), [this] { SchemeDelete(); });
  }
  return FLineMenu;
}

// popup returns at once while the menu stays open, so the menu is kept in a member and is replaced
// when the next one is built.
void Tfrm_KONTIR::ShowInvoiceMenu(const QPoint &APos)
{
  QMenu *m = BuildInvoiceMenu();
  if (!m->actions().isEmpty())
    m->popup(tv_Invoices->viewport()->mapToGlobal(APos));
}

void Tfrm_KONTIR::ShowLineMenu(const QPoint &APos)
{
  // The menu is built from the current cell, so the cell under the mouse is made current first. A
  // click below the last row leaves the current cell alone, and the menu then belongs to that one.
  const QModelIndex at = tv_InvoiceLines->indexAt(APos);
  if (at.isValid())
    tv_InvoiceLines->setCurrentCell(at.row(), at.column());
  QMenu *m = BuildLineMenu(tv_InvoiceLines->currentColumn());
  if (!m->actions().isEmpty())
    m->popup(tv_InvoiceLines->viewport()->mapToGlobal(APos));
}

// To be called after each change of the stored schemes. The event is sent if the main data module
// exists; then the rules apply the schemes to the invoices again before the lines are shown, as
// the tooltips and account numbers come from that result.
void Tfrm_KONTIR::SchemesChanged()
{
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("NOI_KNOWNITEMS"));
  FKontir->ReapplySchemes();
  FillLines();
}

// Opens the scheme editor directly on one record: on a new one when AKey is null, otherwise on the
// record with that key, passed as a bound parameter. Returns whether it was saved.
bool Tfrm_KONTIR::SchemeEditor(zef::TzefuiEditDirectMode AMode, const Variant &AKey,
                               std::function<void(Tfrm_NoiTetelMod &)> APrepare)
{
  // The dialog is created deep inside CreateDirectMode, so it cannot be reached from here. The
  // hook gets hold of it on creation, fixes its type selection and runs the caller's preparation.
  Tfrm_NoiTetelMod::OnNextCreate() = [APrepare](Tfrm_NoiTetelMod &ADialog) {
    ADialog.FixedDataTypeSelect();
    if (APrepare)
      APrepare(ADialog);
  };
  const bool saved =
      AKey.IsNull()
          ? zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_NoiTetelek"),
                                                           QStringLiteral("NOI_KNOWNITEMS"), AMode, QString())
          : zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(
                QStringLiteral("Tfrm_NoiTetelek"), QStringLiteral("NOI_KNOWNITEMS"), AMode,
                QStringLiteral("nki.NOI_KNOWNITEM_ID = :NOI_KNOWNITEM_ID"), {QStringLiteral("NOI_KNOWNITEM_ID")}, {AKey});
  // The hook is shared by the whole class, so it is removed; otherwise a dialog opened from
  // elsewhere would be filled with this line's data.
  Tfrm_NoiTetelMod::OnNextCreate() = nullptr;
  return saved;
}

void Tfrm_KONTIR::SchemeNew()
{
  TImportInvoiceLine *line = CurrentInvoiceLine();
  if (!CurrentInvoice() || !line)
    return;
  const QString tipus = FInvoices->VevoSzamlak ? QStringLiteral("V") : QStringLiteral("S");
  // Text and accounts are copied before the editor opens, so the preset does not depend on the
  // line while the dialog is up.
  const QString text = line->LineDescription;
  const std::array<QString, 4> accounts{Text(line->AccountNumber(0)), Text(line->AccountNumber(1)),
                                        Text(line->AccountNumber(2)), Text(line->AccountNumber(3))};
  if (SchemeEditor(zef::TzefuiEditDirectMode::edmInsert, Variant::Null(),
                   [tipus, text, accounts](Tfrm_NoiTetelMod &ADialog) { ADialog.PresetNewRecord(tipus, text, accounts); }))
    SchemesChanged();
}

Variant Tfrm_KONTIR::CurrentSchemeKey() const
{
  TOrvenaImportInvoice *inv = CurrentInvoice();
  TImportInvoiceLine *line = CurrentInvoiceLine();
  // Null stands for no current line as well as for a line whose scheme key is null; the edit and
  // delete actions stop on it.
  return inv && line ? inv->ExtLine(line).NoiKnowItemID : Variant::Null();
}

void Tfrm_KONTIR::SchemeEdit()
{
  const Variant key = CurrentSchemeKey();
  // With an empty preparation, SchemeEditor only fixes the type selection and leaves the loaded
  // record as it is.
  if (!key.IsNull() && SchemeEditor(zef::TzefuiEditDirectMode::edmEdit, key, {}))
    SchemesChanged();
}

void Tfrm_KONTIR::SchemeDelete()
{
  const Variant key = CurrentSchemeKey();
  // The key is tested first, so no question appears when there is nothing to delete.
  if (key.IsNull() || !zef::AskYesNo(QStringLiteral("Valóban törölni akarja?"), zef::TzefDialogKind::dkConfirmation))
    return;
  // The row by its key, as a bound value.
  Database->ExecSQL(QStringLiteral("delete from NOI_KNOWNITEMS where NOI_KNOWNITEM_ID = :ID"), {QStringLiteral("ID")},
                    {key});
  // The lines still carry the deleted scheme's name and numbers until the schemes are applied
  // again.
  SchemesChanged();
}

// Asks the rules whether the assignment may go on and shows their reason if not. FImport is set
// only after this check, which makes it the one way for Execute to return true.
bool Tfrm_KONTIR::btn_IMPORTClick()
{
  QString error;
  if (!FKontir->CanContinue(error)) {
    zef::ShowMessageOK(error, zef::TzefDialogKind::dkError);
    return false;
  }
  FImport = true;
  return true;
}
