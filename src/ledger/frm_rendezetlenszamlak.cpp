/*
 * Lets the user pick unsettled invoices from a database list and hands the choice back to the
 * caller. The static entry points create the dialog, set its mode, nature and filters, call Reopen
 * to load Rows, run it modally and copy the result out after OK. Table row r shows Rows[r], so
 * sorting reorders Rows and redraws the table. Ticks and typed amounts, rates and dates go through
 * Rules into the row, and ShowRow then writes the cells again. FFilling marks writes made by the
 * program, so that the change handlers react to the user alone. In simple and bank mode there is
 * no ticking, and the table's current or selected rows are the result.
 */
#include "frm_rendezetlenszamlak.h"

#include "konyvelesosszeg.h"

#include "common/firmconfig.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefuimodules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {

// The values are the table's column indexes, so their order has to match the header labels set in
// the constructor; cCount, being last, gives the number of columns.
enum TCol { cV, cSzamlaszam, cFizhat, cPartner, cBrutto, cTartozas, cDev, cKiegy, cArfolyam, cDatum, cCount };

// Groups digits with no-break spaces and uses a decimal comma, so 1234.5 with two decimals reads
// "1 234,50". Such text has to lose its spaces before Currency::Parse gets it back.
QString Money(const Currency &A, int ADecimals) { return A.ToString(ADecimals, u',', QChar(0x00A0)); }

// A null or empty date gives an empty cell. The pattern is the one the date column's editor
// parses, final dot included.
QString DateText(const Variant &A)
{
  return A.IsNull() || A.IsEmpty() ? QString() : A.AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."));
}

// Removes both kinds of space, the no-break one that Money and RateText insert and the plain one a
// user types.
QString Compact(QString AText) { return AText.remove(QChar(0x00A0)).remove(u' '); }

// The searchable columns with their captions; the partner's name is the default.
struct TKeresesMezo
{
  int Column;
  const char *Caption;
};
// A column missing from this table cannot become the search field: SetSearchColumn ignores it and
// a right click on its header does nothing.
constexpr TKeresesMezo kKeresesMezok[] = {{cPartner, "Partner neve"},
                                          {cSzamlaszam, "Számlaszám"},
                                          {cFizhat, "Fizetési határidő (Fiz.hat.)"},
                                          {cBrutto, "Bruttó"},
                                          {cTartozas, "Tartozás"}};

// What the window keeps for the rest of the run: the search field and the sort.
struct TKeptLayout
{
  bool Kept = false;
  int SearchColumn = cPartner;
  // -1 means no sort was chosen, and Reopen then leaves the rows in the order the query returned
  // them.
  int SortColumn = -1;
  Qt::SortOrder SortOrder = Qt::AscendingOrder;
};
// The function-local static lives until the program ends and is shared by all windows of this
// class. Constructors read it and destructors write it, so the window destroyed last decides what
// the next one starts with.
TKeptLayout &KeptLayout()
{
  static TKeptLayout layout;
  return layout;
}

// Rounds to five decimals, the same precision RateText displays. Text that is no number gives
// nullopt, which callers have to tell apart from a parsed rate.
std::optional<TRate> ParseRate(const QString &AText)
{
  const std::optional<TRate> r = TRate::Parse(Compact(AText));
  return r ? std::optional<TRate>(r->RoundedHalfEven(5)) : std::nullopt;
}

} // namespace

// The settlement amounts of one ticked row in both currencies, dropped down under its
// "Kiegyenlítés" cell: the entry currency's amount and rate, then the charge currency's
// amount and rate. Enter moves to the next row and closes the pop-up on the last one.
class TKiegyenlitesPopup : public QFrame
{
public:
  // Builds both currency blocks at once and then hides the lines that the rules exclude for this
  // row. The row is remembered by index, and its values are read from the owner's Rows each time
  // they are needed.
  TKiegyenlitesPopup(Tfrm_RENDEZETLENSZAMLAK &AOwner, int ARow)
      : QFrame(&AOwner, Qt::Popup), FOwner(AOwner), FRow(ARow)
  {
    setObjectName(QStringLiteral("pop_KIEGYENLITES"));
    setFrameShape(QFrame::StyledPanel);
    TRendezetlenSor &s = Sor();
    const TRendezetlenSzamlak &rules = FOwner.Rules;
    auto *f = new QFormLayout(this);
    const auto edit = [this](const char *AName) {
      auto *e = new QLineEdit(this);
      e->setObjectName(QString::fromLatin1(AName));
      e->setAlignment(Qt::AlignRight);
      e->setMinimumWidth(140);
      return e;
    };
    auto *bank = new QLabel(QStringLiteral("<b>Kiegyenlítés a bank pénznemében</b>"), this);
    f->addRow(bank);
    ed_OsszegKonyvel = edit("ed_OsszegKonyvel");
    f->addRow(QStringLiteral("Összeg"), ed_OsszegKonyvel);
    ed_ArfolyamKonyvel = edit("ed_ArfolyamKonyvel");
    f->addRow(QStringLiteral("Árfolyam"), ed_ArfolyamKonyvel);
    f->setRowVisible(ed_ArfolyamKonyvel, rules.PopupArfolyamKonyvelVisible());
    auto *eloir = new QLabel(QStringLiteral("<b>Kiegyenlítés az előírás pénznemében</b>"), this);
    f->addRow(eloir);
    ed_OsszegEloir = edit("ed_OsszegEloir");
    f->addRow(QStringLiteral("Összeg"), ed_OsszegEloir);
    ed_ArfolyamEloir = edit("ed_ArfolyamEloir");
    f->addRow(QStringLiteral("Árfolyam"), ed_ArfolyamEloir);
    const bool eloirVisible = rules.PopupEloirVisible(s);
    f->setRowVisible(eloir, eloirVisible);
    f->setRowVisible(ed_OsszegEloir, eloirVisible);
    // The charge currency's rate needs both conditions: its whole block must be visible and the
    // row itself must call for a rate. Otherwise a rate line could stand there without its heading
    // and amount.
    f->setRowVisible(ed_ArfolyamEloir, eloirVisible && TRendezetlenSzamlak::PopupArfolyamEloirVisible(s));
    // editingFinished comes on Enter as well as on loss of focus, so a value is stored however the
    // user leaves the field. returnPressed only adds the step to the next field.
    for (QLineEdit *e : {ed_OsszegKonyvel, ed_ArfolyamKonyvel, ed_OsszegEloir, ed_ArfolyamEloir}) {
      connect(e, &QLineEdit::editingFinished, this, [this, e] { Apply(e); });
      connect(e, &QLineEdit::returnPressed, this, [this, e] { Next(e); });
    }
    Show();
  }

  QLineEdit *ed_OsszegKonyvel, *ed_ArfolyamKonyvel, *ed_OsszegEloir, *ed_ArfolyamEloir;

private:
  // Looks the row up by index on every call instead of keeping a reference, which would dangle if
  // the vector were refilled.
  TRendezetlenSor &Sor() { return FOwner.Rows[size_t(FRow)]; }
  // Gives the editors in tab order without the hidden ones. isHidden reports the explicit hiding
  // done by setRowVisible and therefore works before the pop-up is on screen, where isVisible
  // would be false for all of them.
  QList<QLineEdit *> Visible() const
  {
    QList<QLineEdit *> out;
    for (QLineEdit *e : {ed_OsszegKonyvel, ed_ArfolyamKonyvel, ed_OsszegEloir, ed_ArfolyamEloir})
      if (!e->isHidden())
        out << e;
    return out;
  }
  // The values of the row in the editors ("HUF" after a rate).
  void Show(QLineEdit *AApplied = nullptr)
  {
    const TRendezetlenSor &s = FOwner.Rows[size_t(FRow)];
    const auto money = [](const std::optional<Currency> &A, int ADec) { return A ? Money(*A, ADec) : QString(); };
    // The " HUF" suffix is for display; Apply strips it again before parsing.
    const auto rate = [](const std::optional<TRate> &A) {
      return A ? Tfrm_RENDEZETLENSZAMLAK::RateText(A) + QStringLiteral(" HUF") : QString();
    };
    // What the user is typing into another row is left alone.
    const auto put = [AApplied](QLineEdit *AEdit, const QString &AText) {
      // Changing one field may change the others through the rules, so all of them are refreshed,
      // except those holding typed text not yet applied. The applied editor is always rewritten,
      // and setText clears its modified flag, so later refreshes reach it too.
      if (AEdit == AApplied || !AEdit->isModified())
        AEdit->setText(AText);
    };
    put(ed_OsszegKonyvel, money(s.OsszegKonyvel, FOwner.Rules.KerekitesKonyvel(s)));
    put(ed_ArfolyamKonyvel, rate(s.ArfolyamKonyvel));
    put(ed_OsszegEloir, money(s.OsszegEloir, s.KerekitesEloirNew));
    put(ed_ArfolyamEloir, rate(s.ArfolyamEloir));
  }
  // Takes one editor's text into the row. Rates and amounts are parsed differently, each goes to
  // the setter of its own field, and afterwards both the pop-up and the owner's table are
  // refreshed from the row.
  void Apply(QLineEdit *AEdit)
  {
    // The index is checked before Sor() uses it, because an editingFinished signal may arrive when
    // the owner's list has become shorter.
    if (FRow < 0 || FRow >= int(FOwner.Rows.size()))
      return;
    TRendezetlenSor &s = Sor();
    // "390,50 HUF" loses its space and then its currency code, leaving "390,50" for the parser.
    const QString text = Compact(AEdit->text()).remove(QStringLiteral("HUF"));
    if (AEdit == ed_ArfolyamKonyvel || AEdit == ed_ArfolyamEloir) {
      const std::optional<TRate> r = ParseRate(text);
      // A rate must be positive and differ from the stored one. Without the comparison, merely
      // tabbing through an unchanged field would call the setter and recalculate what depends on
      // it.
      if (r && r->Raw() > 0 && r != (AEdit == ed_ArfolyamKonyvel ? s.ArfolyamKonyvel : s.ArfolyamEloir)) {
        if (AEdit == ed_ArfolyamKonyvel)
          FOwner.Rules.SetPopupArfolyamKonyvel(s, *r);
        else
          FOwner.Rules.SetPopupArfolyamEloir(s, *r);
      }
    } else if (const std::optional<Currency> c = Currency::Parse(text, u',')) {
      // As with the rates, an unchanged amount does not reach the setter. A new one is rounded to
      // the same number of decimals that Show displays for that currency, so the stored and the
      // visible amount agree.
      if (AEdit == ed_OsszegKonyvel && c != s.OsszegKonyvel)
        FOwner.Rules.SetOsszegKonyvel(s, TKonyvelesOsszeg::Round(*c, FOwner.Rules.KerekitesKonyvel(s)));
      else if (AEdit == ed_OsszegEloir && c != s.OsszegEloir)
        TRendezetlenSzamlak::SetOsszegEloir(s, TKonyvelesOsszeg::Round(*c, s.KerekitesEloirNew));
    }
    Show(AEdit); // a text that is no number goes back to the value
    FOwner.RowChanged(FRow);
  }
  // Moving on needs no Apply here, since editingFinished follows the Enter. On the last visible
  // field the value is stored explicitly before close(), so the result does not depend on signals
  // sent while the pop-up is going away.
  void Next(QLineEdit *AEdit)
  {
    const QList<QLineEdit *> v = Visible();
    const qsizetype i = v.indexOf(AEdit);
    if (i < 0 || i + 1 >= v.size()) {
      Apply(AEdit);
      close();
    } else
      v.at(i + 1)->setFocus();
  }

  Tfrm_RENDEZETLENSZAMLAK &FOwner;
  int FRow;
};

// Without a controller from the caller the main one is used. The constructor fills the currency
// list and wires the signals but loads no invoices; that waits for Reopen, after the entry point
// has set mode, nature and filters.
Tfrm_RENDEZETLENSZAMLAK::Tfrm_RENDEZETLENSZAMLAK(QWidget *AOwner, zef::TzefDatabaseController *AController)
  : Tfrm_EBASEBUTTONDIALOG(AOwner),
    FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  setObjectName(QStringLiteral("frm_RENDEZETLENSZAMLAK"));
  setWindowTitle(QStringLiteral("Rendezetlen számlák"));
  btn_OK->setText(QStringLiteral("Választ"));
  auto *l = new QVBoxLayout(pnl_DIALOG);
  auto *search = new QHBoxLayout;
  auto *lbKereses = new QLabel(QStringLiteral("&Keresés"), pnl_DIALOG);
  search->addWidget(lbKereses);
  ed_KERESES = new QLineEdit(pnl_DIALOG);
  lbKereses->setBuddy(ed_KERESES);
  ed_KERESES->setObjectName(QStringLiteral("ed_KERESES"));
  search->addWidget(ed_KERESES, 1);
  l->addLayout(search);

  tb_SECOND = new QToolBar(pnl_DIALOG);
  tb_SECOND->addWidget(new QLabel(QStringLiteral("Jelleg:"), tb_SECOND));
  rb_VEVO = new QRadioButton(QStringLiteral("&Vevő"), tb_SECOND);
  rb_SZALLITO = new QRadioButton(QStringLiteral("&Szállító"), tb_SECOND);
  auto *group = new QButtonGroup(this);
  // The button ids equal the nature values that FSzJelleg returns: 1 for Vevő, 2 for Szállító.
  group->addButton(rb_VEVO, 1);
  group->addButton(rb_SZALLITO, 2);
  rb_VEVO->setChecked(true);
  tb_SECOND->addWidget(rb_VEVO);
  tb_SECOND->addWidget(rb_SZALLITO);
  auto *lbGazdesemeny = new QLabel(QStringLiteral(" &Gazdasági esemény "), tb_SECOND);
  tb_SECOND->addWidget(lbGazdesemeny);
  cb_GAZDESEMENY = new QComboBox(tb_SECOND);
  lbGazdesemeny->setBuddy(cb_GAZDESEMENY);
  cb_GAZDESEMENY->setObjectName(QStringLiteral("cb_GAZDESEMENY"));
  cb_GAZDESEMENY->setMinimumWidth(180);
  tb_SECOND->addWidget(cb_GAZDESEMENY);
  auto *lbEllenorzo = new QLabel(QStringLiteral(" &Ellenörző összeg "), tb_SECOND);
  tb_SECOND->addWidget(lbEllenorzo);
  ed_ELLENORZO = new QLineEdit(tb_SECOND);
  lbEllenorzo->setBuddy(ed_ELLENORZO);
  ed_ELLENORZO->setObjectName(QStringLiteral("ed_ELLENORZO"));
  ed_ELLENORZO->setMaximumWidth(110);
  tb_SECOND->addWidget(ed_ELLENORZO);
  auto *lbPenznem = new QLabel(QStringLiteral(" &Pénznem "), tb_SECOND);
  tb_SECOND->addWidget(lbPenznem);
  cb_PENZNEM = new QComboBox(tb_SECOND);
  lbPenznem->setBuddy(cb_PENZNEM);
  cb_PENZNEM->setObjectName(QStringLiteral("cb_PENZNEM"));
  tb_SECOND->addWidget(cb_PENZNEM);
  auto *lbArfolyam = new QLabel(QStringLiteral(" Ár&folyam "), tb_SECOND);
  tb_SECOND->addWidget(lbArfolyam);
  ed_ARFOLYAM = new QLineEdit(tb_SECOND);
  lbArfolyam->setBuddy(ed_ARFOLYAM);
  ed_ARFOLYAM->setObjectName(QStringLiteral("ed_ARFOLYAM"));
  ed_ARFOLYAM->setClearButtonEnabled(true);
  ed_ARFOLYAM->setMaximumWidth(90);
  tb_SECOND->addWidget(ed_ARFOLYAM);
  l->addWidget(tb_SECOND);

  tb_THIRD = new QToolBar(pnl_DIALOG);
  btn_OSSZESJELOL = new QPushButton(QStringLiteral("Összeset megjelöl"), tb_THIRD);
  btn_OSSZESTOROL = new QPushButton(QStringLiteral("Összes jelölést eltávolít"), tb_THIRD);
  tb_THIRD->addWidget(btn_OSSZESJELOL);
  tb_THIRD->addWidget(btn_OSSZESTOROL);
  l->addWidget(tb_THIRD);

  tv_RENDEZETLEN = new QTableWidget(0, cCount, pnl_DIALOG);
  tv_RENDEZETLEN->setObjectName(QStringLiteral("tv_RENDEZETLEN"));
  tv_RENDEZETLEN->setHorizontalHeaderLabels({QStringLiteral("V"), QStringLiteral("Számlaszám"),
                                             QStringLiteral("Fiz.hat."), QStringLiteral("Partner"),
                                             QStringLiteral("Bruttó"), QStringLiteral("Tartozás"), QStringLiteral("Dev."),
                                             QStringLiteral("Kiegyenlítés"), QStringLiteral("Árfolyam"),
                                             QStringLiteral("Kiegyen. dátum")});
  tv_RENDEZETLEN->horizontalHeaderItem(cFizhat)->setToolTip(QStringLiteral("Fizetési határidő"));
  tv_RENDEZETLEN->horizontalHeaderItem(cDatum)->setToolTip(QStringLiteral("Kiegyenlítés dátuma"));
  tv_RENDEZETLEN->setSelectionBehavior(QAbstractItemView::SelectRows);
  tv_RENDEZETLEN->verticalHeader()->hide();
  tv_RENDEZETLEN->setColumnWidth(cV, 28);
  tv_RENDEZETLEN->setColumnWidth(cPartner, 180);
  l->addWidget(tv_RENDEZETLEN, 1);
  lb_FOOTER = new QLabel(pnl_DIALOG);
  lb_FOOTER->setObjectName(QStringLiteral("lb_FOOTER"));
  lb_FOOTER->setAlignment(Qt::AlignRight);
  l->addWidget(lb_FOOTER);
  resize(900, 520);

  // The currency id is stored as item data, which Rules.Devizanem and SetKonyvelPenznemID search
  // by. Filling comes before currentIndexChanged is connected, so the first item becoming current
  // does not set an entry currency.
  zef::TzefDataSetPtr pn = FController->ExecSQLResult(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID"));
  for (pn->First(); !pn->Eof(); pn->Next())
    cb_PENZNEM->addItem(pn->Fields(1).Value().AsString(), pn->Fields(0).AsInteger());
  // Currency names come from the combo box instead of another query. An id that is not in the list
  // is shown as its number.
  Rules.Devizanem = [this](int APn) {
    const int i = cb_PENZNEM->findData(APn);
    return i < 0 ? QString::number(APn) : cb_PENZNEM->itemText(i);
  };
  // Falls back to a rate of 1, whose raw value is TRate::Scale, when there is no data module or no
  // positive rate for the day. The rules thus get a positive rate in every case.
  Rules.GetArfolyam = [](int APn, zef::TDateTime ADatum) {
    const Variant v = dm_DataCommon ? dm_DataCommon->GetArfolyam(APn, ADatum, true) : Variant::Null();
    const TRate r = TRate::FromVariant(v);
    return r.Raw() > 0 ? r : TRate::FromRaw(TRate::Scale);
  };

  // idClicked is sent for a user's click but not for setChecked, so SetFSzJelleg does not reload
  // the list and its callers have to call Reopen themselves.
  connect(group, &QButtonGroup::idClicked, this, [this](int) { Reopen(); });
  connect(ed_KERESES, &QLineEdit::textChanged, this, &Tfrm_RENDEZETLENSZAMLAK::Locate);
  // Enter in a tool-bar editor goes on to the list.
  for (QLineEdit *e : {ed_ELLENORZO, ed_ARFOLYAM})
    connect(e, &QLineEdit::returnPressed, tv_RENDEZETLEN, qOverload<>(&QWidget::setFocus));
  QHeaderView *header = tv_RENDEZETLEN->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsMovable(false);
  header->setSectionsClickable(true);
  // A click on the current ascending column turns it to descending; any other case starts
  // ascending. The tick column is left out of sorting.
  connect(header, &QHeaderView::sectionClicked, this, [this](int ACol) {
    if (ACol == cV)
      return;
    SortBy(ACol, FSortColumn == ACol && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
  // A right click on a searchable column's header makes it the search field.
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &APos) {
    const int col = header->logicalIndexAt(APos);
    for (const TKeresesMezo &m : kKeresesMezok)
      if (m.Column == col) {
        SetSearchColumn(col);
        ed_KERESES->setFocus();
      }
  });
  tv_RENDEZETLEN->installEventFilter(this);
  // The kept sort is only noted here, as there are no rows yet; Reopen applies it after loading.
  const TKeptLayout &kept = KeptLayout();
  SetSearchColumn(kept.SearchColumn);
  FSortColumn = kept.SortColumn;
  FSortOrder = kept.SortOrder;
  ed_KERESES->setFocus();
  // The guard keeps SetKonyvelPenznemID from being entered again when it selects the combo item
  // itself.
  connect(cb_PENZNEM, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!FFilling)
      SetKonyvelPenznemID(cb_PENZNEM->currentData().toInt());
  });
  // The rule object follows every keystroke. Empty or unreadable text clears the tool bar's rate,
  // so a half-typed value does not leave the previous one in force.
  connect(ed_ARFOLYAM, &QLineEdit::textChanged, this, [this](const QString &AText) {
    const std::optional<TRate> r = TRate::Parse(AText.trimmed());
    Rules.ToolbarArfolyam = AText.trimmed().isEmpty() || !r ? std::nullopt : r;
  });
  // ToggleRow reverses a row's state, so rows already ticked have to be skipped or they would lose
  // their tick. Each row passes through the same rules as a single click and may show its own
  // message.
  connect(btn_OSSZESJELOL, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < int(Rows.size()); ++r)
      if (!Rows[size_t(r)].Checked)
        ToggleRow(r);
  });
  connect(btn_OSSZESTOROL, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < int(Rows.size()); ++r)
      if (Rows[size_t(r)].Checked)
        ToggleRow(r);
  });
  connect(tv_RENDEZETLEN, &QTableWidget::cellClicked, this, [this](int ARow, int ACol) {
    if (ACol == cV && !FSimpleMode)
      ToggleRow(ARow);
  });
  // Outside the editable cells a double click means "choose this one": the row is ticked if it was
  // not, and OK is pressed. On a ticked row the amount and date cells open for editing instead, so
  // the dialog must not close there.
  connect(tv_RENDEZETLEN, &QTableWidget::cellDoubleClicked, this, [this](int ARow, int ACol) {
    if (ACol == cKiegy && !FSimpleMode && Rows[size_t(ARow)].Checked && Rules.OsszegInPopup(Rows[size_t(ARow)])) {
      OpenOsszegPopup(ARow);
      return;
    }
    if ((ACol == cKiegy || ACol == cDatum) && !FSimpleMode && Rows[size_t(ARow)].Checked)
      return; // the cell's own editor
    if (!FSimpleMode && !Rows[size_t(ARow)].Checked)
      ToggleRow(ARow);
    btn_OK->click();
  });
  // Stores what the user typed in the amount or date cell. Writes by ShowRow also raise
  // cellChanged; FFilling stops them here, otherwise the ShowRow below would call this handler
  // again without end.
  connect(tv_RENDEZETLEN, &QTableWidget::cellChanged, this, [this](int ARow, int ACol) {
    if (FFilling || ARow < 0 || ARow >= int(Rows.size()))
      return;
    TRendezetlenSor &s = Rows[size_t(ARow)];
    // Spaces are dropped for dates too, so "2024. 05. 31." becomes "2024.05.31." and fits the
    // strict pattern below.
    const QString text = tv_RENDEZETLEN->item(ARow, ACol)->text().remove(QChar(0x00A0)).remove(u' ');
    if (ACol == cKiegy && s.Checked) {
      if (const std::optional<Currency> c = Currency::Parse(text, u','))
        Rules.SetOsszegKonyvel(s, *c);
    } else if (ACol == cDatum && s.Checked) {
      const QDate d = QDate::fromString(text, QStringLiteral("yyyy.MM.dd."));
      if (d.isValid())
        Rules.SetKiegyenlitesDatuma(s, zef::TDateTime::FromQDate(d));
    }
    // Redrawing from the row also puts the former value back when the text could not be parsed,
    // because the row was then left unchanged.
    ShowRow(ARow);
    UpdateFooter();
  });
  // Cuts the button's existing connections to this dialog first. If one of them accepted the
  // dialog, it would close even when ValidateSelection refuses the selection.
  disconnect(btn_OK, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, [this] {
    if (ValidateSelection())
      accept();
  });
}

Tfrm_RENDEZETLENSZAMLAK::~Tfrm_RENDEZETLENSZAMLAK()
{
  // The layout is saved on destruction, so it is kept after Cancel as well as after OK.
  TKeptLayout &kept = KeptLayout();
  kept.Kept = true;
  kept.SearchColumn = FSearchColumn;
  kept.SortColumn = FSortColumn;
  kept.SortOrder = FSortOrder;
}

// Formats a rate with at least two and at most five decimals. 1234.5 splits into "1234" and "5",
// the fraction is padded to "50", and the result is "1 234,50". No rate gives an empty string.
QString Tfrm_RENDEZETLENSZAMLAK::RateText(const std::optional<TRate> &ARate)
{
  if (!ARate)
    return QString();
  QString t = ARate->RoundedHalfEven(5).ToString();
  // The sign is taken off before grouping, because the loop counts characters: "-123" has four,
  // and a space would land right behind the minus.
  const bool negative = t.startsWith(u'-');
  if (negative)
    t.remove(0, 1);
  QString whole = t.section(u'.', 0, 0), fraction = t.section(u'.', 1);
  while (fraction.size() < 2)
    fraction += u'0';
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
    whole.insert(i, QChar(0x00A0));
  return (negative ? QStringLiteral("-") : QString()) + whole + u',' + fraction;
}

// Accepts only columns listed in kKeresesMezok. For any other the previous search field and its
// placeholder stay as they were.
void Tfrm_RENDEZETLENSZAMLAK::SetSearchColumn(int AColumn)
{
  for (const TKeresesMezo &m : kKeresesMezok)
    if (m.Column == AColumn) {
      FSearchColumn = AColumn;
      ed_KERESES->setPlaceholderText(QString::fromUtf8(m.Caption));
      return;
    }
}

// The first row whose search-field text starts with the typed one, centred in the list.
void Tfrm_RENDEZETLENSZAMLAK::Locate(const QString &AText)
{
  // Spaces are ignored on both sides, so typing "1234" finds a cell reading "1 234,50 EUR". An
  // empty search leaves the current row where it is.
  const QString wanted = Compact(AText);
  if (wanted.isEmpty())
    return;
  for (int r = 0; r < int(Rows.size()); ++r) {
    const QTableWidgetItem *item = tv_RENDEZETLEN->item(r, FSearchColumn);
    if (item && Compact(item->text()).startsWith(wanted, Qt::CaseInsensitive)) {
      tv_RENDEZETLEN->setCurrentCell(r, FSearchColumn);
      tv_RENDEZETLEN->scrollToItem(item, QAbstractItemView::PositionAtCenter);
      return;
    }
  }
}

// Sorts Rows itself and redraws the table, which keeps table rows and vector indexes equal. Ticks
// and amounts travel with their rows. The column and direction are stored so that Reopen can
// repeat the sort on fresh data.
void Tfrm_RENDEZETLENSZAMLAK::SortBy(int AColumn, Qt::SortOrder AOrder)
{
  FSortColumn = AColumn;
  FSortOrder = AOrder;
  const auto key = [this](const TRendezetlenSor &A) -> QVariant {
    // A missing date counts as 0, so undated rows come first in ascending order.
    const auto date = [](const zef::Variant &V) { return V.IsNull() || V.IsEmpty() ? 0.0 : V.AsDateTime().Value(); };
    switch (FSortColumn) {
    case cSzamlaszam: return A.Szamlaszam;
    case cFizhat: return date(A.FizHat);
    // Amounts are compared as raw integers, not as their displayed text, in which "1 000,00" would
    // come before "900,00".
    case cBrutto: return qlonglong(A.Brutto.Raw());
    case cTartozas: return qlonglong(A.Tartozas.Raw());
    case cDev: return A.Devizanem;
    case cKiegy: return qlonglong(A.OsszegKonyvel ? A.OsszegKonyvel->Raw() : 0);
    case cDatum: return A.KiegyenlitesDatuma ? A.KiegyenlitesDatuma->Value() : 0.0;
    default: return A.PartnerNev;
    }
  };
  const int current = CurrentRow();
  // The current invoice is remembered by its id, since its index changes with the sort. 0 stands
  // for no current row and is not searched for afterwards.
  const int currentID = current >= 0 && current < int(Rows.size()) ? Rows[size_t(current)].KonyvelesTetelCsoportID : 0;
  // Descending order tests for Greater instead of reversing the result, so rows with equal keys
  // keep their earlier order in both directions. That lets a user sort by one column and then
  // refine by another.
  std::stable_sort(Rows.begin(), Rows.end(), [&](const TRendezetlenSor &A, const TRendezetlenSor &B) {
    const QVariant a = key(A), b = key(B);
    const QPartialOrdering c = QVariant::compare(a, b);
    return AOrder == Qt::AscendingOrder ? c == QPartialOrdering::Less : c == QPartialOrdering::Greater;
  });
  tv_RENDEZETLEN->horizontalHeader()->setSortIndicatorShown(true);
  tv_RENDEZETLEN->horizontalHeader()->setSortIndicator(AColumn, AOrder);
  ShowRows();
  for (int r = 0; r < int(Rows.size()); ++r)
    if (Rows[size_t(r)].KonyvelesTetelCsoportID == currentID && currentID)
      tv_RENDEZETLEN->setCurrentCell(r, std::max(0, tv_RENDEZETLEN->currentColumn()));
}

// Brings the table to the size of Rows and redraws every row. FFilling ends as false whatever it
// was before, so this must not be called from inside another filling section that still relies on
// it.
void Tfrm_RENDEZETLENSZAMLAK::ShowRows()
{
  FFilling = true;
  tv_RENDEZETLEN->setRowCount(int(Rows.size()));
  for (int r = 0; r < int(Rows.size()); ++r)
    ShowRow(r);
  FFilling = false;
}

// The pop-up calls this after changing a row behind the table's back. The footer is refreshed as
// well, because the row's amount is part of its total.
void Tfrm_RENDEZETLENSZAMLAK::RowChanged(int ARow)
{
  if (ARow >= 0 && ARow < int(Rows.size()))
    ShowRow(ARow);
  UpdateFooter();
}

// Starts editing the settlement amount of a ticked row, in the pop-up when the rules ask for it
// and otherwise in the cell itself. Unticked rows and simple mode are ignored.
void Tfrm_RENDEZETLENSZAMLAK::EditKiegyenlites(int ARow)
{
  if (FSimpleMode || ARow < 0 || ARow >= int(Rows.size()) || !Rows[size_t(ARow)].Checked)
    return;
  tv_RENDEZETLEN->setCurrentCell(ARow, cKiegy);
  if (Rules.OsszegInPopup(Rows[size_t(ARow)]))
    OpenOsszegPopup(ARow);
  else
    tv_RENDEZETLEN->editItem(tv_RENDEZETLEN->item(ARow, cKiegy));
}

QFrame *Tfrm_RENDEZETLENSZAMLAK::OpenOsszegPopup(int ARow)
{
  // At most one pop-up stays open, so two of them cannot edit rows at the same time. Closing also
  // deletes it because of WA_DeleteOnClose.
  if (FPopupWindow)
    FPopupWindow->close();
  auto *popup = new TKiegyenlitesPopup(*this, ARow);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  // visualItemRect is in viewport coordinates while a pop-up is a window placed in screen
  // coordinates, hence the mapping through the viewport and not through the table, whose header
  // would shift it.
  const QRect cell = tv_RENDEZETLEN->visualItemRect(tv_RENDEZETLEN->item(ARow, cKiegy));
  popup->move(tv_RENDEZETLEN->viewport()->mapToGlobal(cell.bottomLeft()));
  popup->show();
  popup->ed_OsszegKonyvel->setFocus();
  popup->ed_OsszegKonyvel->selectAll();
  FPopupWindow = popup;
  return popup;
}

// Handles the list's keys before the table sees them. Returning true consumes a key; what is not
// handled here goes on to the base dialog's filter.
bool Tfrm_RENDEZETLENSZAMLAK::eventFilter(QObject *AObject, QEvent *AEvent)
{
  if (AObject != tv_RENDEZETLEN || AEvent->type() != QEvent::KeyPress)
    return Tfrm_EBASEBUTTONDIALOG::eventFilter(AObject, AEvent);
  auto *k = static_cast<QKeyEvent *>(AEvent);
  const int row = CurrentRow(), col = tv_RENDEZETLEN->currentColumn();
  const bool ticking = !FSimpleMode && row >= 0;
  // In simple mode or without a current row Space is not consumed here. The search branch below
  // excludes it too, so it passes on to the base class.
  if (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier && ticking) {
    ToggleRow(row);
    return true;
  }
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    // In ticking mode Enter on the amount cell opens its editor, or does nothing if the row is not
    // ticked. Anywhere else it presses OK, with the same validation as a mouse click.
    if (ticking && col == cKiegy)
      EditKiegyenlites(row);
    else
      btn_OK->click();
    return true;
  }
  // Typing outside the amount and rate columns goes on in the search edit.
  const QString text = k->text();
  // Ctrl and Alt combinations are left alone so that shortcuts still work, and in the amount and
  // rate columns keys stay with the table. Inserting the character raises textChanged, which runs
  // Locate at once.
  if (!text.isEmpty() && text.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
      col != cKiegy && col != cArfolyam && k->key() != Qt::Key_Space) {
    ed_KERESES->setFocus();
    ed_KERESES->insert(text);
    return true;
  }
  return Tfrm_EBASEBUTTONDIALOG::eventFilter(AObject, AEvent);
}

int Tfrm_RENDEZETLENSZAMLAK::FSzJelleg() const { return rb_SZALLITO->isChecked() ? 2 : 1; }

// Any value other than 2 selects Vevő. The rows are not reloaded, so this belongs before Reopen.
void Tfrm_RENDEZETLENSZAMLAK::SetFSzJelleg(int16_t AJelleg)
{
  (AJelleg == 2 ? rb_SZALLITO : rb_VEVO)->setChecked(true);
}

// Hides the columns that have to do with ticking, and the footer. The flag also blocks ticking by
// click, double click and Space, and makes ValidateSelection pass.
void Tfrm_RENDEZETLENSZAMLAK::SetSimpleMode(bool AValue)
{
  FSimpleMode = AValue;
  for (int c : {cV, cDatum, cKiegy, cDev})
    tv_RENDEZETLEN->setColumnHidden(c, AValue);
  lb_FOOTER->setVisible(!AValue);
}

// Bank mode is simple mode with several rows selectable and a footer totalling them. The footer
// must be shown after SetSimpleMode, which hides it. Each call adds another signal connection, so
// call it once per dialog, and before Reopen, which loads the economic events unless a mode is
// set.
void Tfrm_RENDEZETLENSZAMLAK::SetBankMode()
{
  FBankMode = true;
  SetSimpleMode(true);
  tb_SECOND->hide();
  tb_THIRD->hide();
  tv_RENDEZETLEN->setSelectionMode(QAbstractItemView::MultiSelection);
  lb_FOOTER->setVisible(true);
  connect(tv_RENDEZETLEN, &QTableWidget::itemSelectionChanged, this, [this] { UpdateFooter(); });
}

// Sets the entry currency together with its number of ledger decimals for the current firm, 0 if
// the procedure returns no row. The query runs in FTransaction, so that has to be assigned first.
void Tfrm_RENDEZETLENSZAMLAK::SetKonyvelPenznemID(int APenznemID)
{
  Rules.KonyvelPenznemID = APenznemID;
  zef::TzefDataSetPtr d = FController->ExecSQLResult(
      QStringLiteral("select FOKONYVTIZEDES from SP_DEVIZANEM_FOKONYVTIZEDES(:CEG, :PN, 0)"),
      {QStringLiteral("CEG"), QStringLiteral("PN")}, {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(APenznemID)},
      FTransaction);
  d->First();
  Rules.KonyvelKerekites = d->Eof() ? 0 : d->Fields(0).AsInteger();
  FFilling = true;
  // An id missing from the list leaves the combo box as it is, although Rules already uses the new
  // currency.
  const int i = cb_PENZNEM->findData(APenznemID);
  if (i >= 0)
    cb_PENZNEM->setCurrentIndex(i);
  FFilling = false;
}

// Refills the event list for the current nature and tries to keep the selected event. If that
// event does not belong to the new nature, findData gives -1 and nothing is selected, which
// ValidateSelection treats as having no event. On a first filling the combo box makes the first
// item current by itself.
void Tfrm_RENDEZETLENSZAMLAK::LoadGazdEsemenyek()
{
  const Variant current = cb_GAZDESEMENY->currentData().isValid() ? Variant(cb_GAZDESEMENY->currentData().toInt())
                                                                   : Variant::Null();
  cb_GAZDESEMENY->clear();
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      QStringLiteral("select GAZDASAGIESEMENY_ID, MEGNEVEZES from GAZDASAGIESEMENYEK where CEG_ID = :CEG and "
                     "UZLETIEV_ID = :EV and FSZJELLEG = :F and AFATIPUS = 20 order by MEGNEVEZES"),
      {QStringLiteral("CEG"), QStringLiteral("EV"), QStringLiteral("F")},
      {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(FUzletiEvID), Variant(int16_t(FSzJelleg()))}, FTransaction);
  for (ds->First(); !ds->Eof(); ds->Next())
    cb_GAZDESEMENY->addItem(ds->Fields(1).Value().AsString(), ds->Fields(0).AsInteger());
  if (!current.IsNull())
    cb_GAZDESEMENY->setCurrentIndex(cb_GAZDESEMENY->findData(current.AsInteger()));
}

// Loads the list again with the current nature and filters. Everything ticked or typed before is
// lost, because the rows are built anew and the tick count restarts at 0 to match them.
void Tfrm_RENDEZETLENSZAMLAK::Reopen()
{
  Rules.SelectedCount = 0;
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\rendezetlen_sel")),
      {QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("FSZJELLEG"), QStringLiteral("ALLRENDEZETLEN"),
       QStringLiteral("PENZNEM_ID"), QStringLiteral("PARTNER_ID")},
      {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(int16_t(FSzJelleg())), FAllRendezetlen, FPenznemIDIn,
       FPartnerID},
      FTransaction);
  Rows.clear();
  const auto f = [&](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).Value(); };
  // Null numbers become 0 here and null amounts an empty Currency in the next helper, so the row's
  // plain fields always hold a value.
  const auto i = [&](const char *AName) {
    const Variant v = f(AName);
    return v.IsNull() ? 0 : v.AsInteger();
  };
  const auto m = [&](const char *AName) {
    const Variant v = f(AName);
    return v.IsNull() ? Currency() : v.AsCurrency();
  };
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TRendezetlenSor s;
    s.KonyvelesTetelCsoportID = i("KONYVELESTETELCSOPORT_ID");
    s.KonyvelesID = i("KONYVELES_ID");
    s.PartnerID = f("PARTNER_ID");
    s.PartnerNev = f("PARTNER_NEV").IsNull() ? QString() : f("PARTNER_NEV").AsString();
    s.Szamlaszam = f("SZAMLASZAM").AsString();
    s.Bizonylatszam = f("BIZONYLATSZAM").IsNull() ? QString() : f("BIZONYLATSZAM").AsString();
    s.Brutto = m("BRUTTO");
    s.Kiegyenlitve = m("KIEGYENLITVE");
    s.Tartozas = m("TARTOZAS");
    // A null or 0 currency id becomes 1, the id ShowRow treats as needing no rate.
    s.EloirPenznemID = std::max(1, i("ELOIRPENZNEM_ID"));
    s.DiffPenznemID = std::max(1, i("DIFF_PENZNEM_ID"));
    s.KerekitesEloirNew = i("KEREKITES_ELOIR_NEW");
    s.Kerekites = i("KEREKITES");
    s.KataAdozo = i("KATA_ADOZO") == 1;
    s.FizHat = f("SZ_FIZHAT");
    s.Kelte = f("KELTE");
    s.Devizanem = f("DEVIZANEM").IsNull() ? QString() : f("DEVIZANEM").AsString();
    s.Penznem = f("PENZNEM").IsNull() ? QString() : f("PENZNEM").AsString();
    s.PenznemID = std::max(1, i("PENZNEM_ID"));
    s.Osszeg = m("OSSZEG");
    Rows.push_back(std::move(s));
  }
  // SortBy redraws the table itself, so ShowRows is needed only when there is no sort.
  if (FSortColumn >= 0)
    SortBy(FSortColumn, FSortOrder);
  else
    ShowRows();
  // The entry currency is fixed as soon as a row is ticked, because the settlement amounts of
  // ticked rows are in that currency and the footer adds them up as such.
  cb_PENZNEM->setEnabled(FEnablePenznemChange && Rules.SelectedCount == 0);
  if (!FSimpleMode && !FBankMode)
    LoadGazdEsemenyek();
  UpdateFooter();
}

// Writes one row's values into its cells and creates the cells that do not exist yet. The former
// FFilling is restored instead of cleared, since ShowRows calls this in the middle of its own
// filling.
void Tfrm_RENDEZETLENSZAMLAK::ShowRow(int ARow)
{
  const bool filling = FFilling;
  FFilling = true;
  const TRendezetlenSor &s = Rows[size_t(ARow)];
  const auto set = [&](int ACol, const QString &AText, bool AEditable = false, Qt::Alignment AAlign = Qt::AlignLeft) {
    QTableWidgetItem *item = tv_RENDEZETLEN->item(ARow, ACol);
    if (!item) {
      item = new QTableWidgetItem;
      tv_RENDEZETLEN->setItem(ARow, ACol, item);
    }
    item->setText(AText);
    item->setTextAlignment(AAlign | Qt::AlignVCenter);
    item->setFlags(AEditable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
  };
  set(cV, s.Checked ? QStringLiteral("✔") : QString(), false, Qt::AlignHCenter);
  set(cSzamlaszam, s.Szamlaszam);
  set(cFizhat, DateText(s.FizHat));
  set(cPartner, s.PartnerNev);
  set(cBrutto, Money(s.Brutto, s.KerekitesEloirNew) + u' ' + s.Penznem, false, Qt::AlignRight);
  set(cTartozas, Money(s.Tartozas, s.Kerekites) + u' ' + Rules.Devizanem(s.DiffPenznemID), false, Qt::AlignRight);
  set(cDev, s.Devizanem);
  set(cKiegy, s.OsszegKonyvel ? Money(*s.OsszegKonyvel, Rules.KerekitesKonyvel(s)) : QString(),
      s.Checked && !Rules.OsszegInPopup(s), Qt::AlignRight);
  // One column serves two rates. An entry currency other than 1 shows its own rate; with entry
  // currency 1 a charge in, say, currency 2 shows the charge's rate; if both are 1 the cell stays
  // empty.
  const std::optional<TRate> disp = Rules.KonyvelPenznemID != 1 ? s.ArfolyamKonyvel
                                    : (s.EloirPenznemID != 1 ? s.ArfolyamEloir : std::nullopt);
  set(cArfolyam, RateText(disp), false, Qt::AlignRight);
  set(cDatum, s.KiegyenlitesDatuma ? s.KiegyenlitesDatuma->ToQDate().toString(QStringLiteral("yyyy.MM.dd.")) : QString(),
      s.Checked);
  FFilling = filling;
}

// Ticks or unticks a row through the rules and shows the text Tick returns, if there is one. The
// row, the currency lock and the footer are refreshed afterwards in either case, so they reflect
// what the rules really did.
void Tfrm_RENDEZETLENSZAMLAK::ToggleRow(int ARow)
{
  if (ARow < 0 || ARow >= int(Rows.size()))
    return;
  TRendezetlenSor &s = Rows[size_t(ARow)];
  if (s.Checked)
    Rules.Untick(s);
  else {
    const QString message = Rules.Tick(s);
    if (!message.isEmpty())
      zef::ShowMessageOK(message);
  }
  ShowRow(ARow);
  cb_PENZNEM->setEnabled(FEnablePenznemChange && Rules.SelectedCount == 0);
  UpdateFooter();
}

int Tfrm_RENDEZETLENSZAMLAK::CurrentRow() const { return tv_RENDEZETLEN->currentRow(); }

// Sorted, because the selection model need not return rows from top to bottom. The invoice numbers
// therefore join in list order, and front() is the topmost selected row.
std::vector<int> Tfrm_RENDEZETLENSZAMLAK::SelectedRows() const
{
  std::vector<int> out;
  for (const QModelIndex &i : tv_RENDEZETLEN->selectionModel()->selectedRows())
    out.push_back(i.row());
  std::sort(out.begin(), out.end());
  return out;
}

// In bank mode totals the debts of the selected rows, otherwise the settlement amounts of the
// ticked ones in the entry currency.
void Tfrm_RENDEZETLENSZAMLAK::UpdateFooter()
{
  if (FBankMode) {
    Currency sum;
    QSet<int> currencies;
    const std::vector<int> rows = SelectedRows();
    for (int r : rows) {
      sum += Rows[size_t(r)].Tartozas;
      currencies.insert(Rows[size_t(r)].DiffPenznemID);
    }
    // With nothing selected a zero in HUF is shown. Rows in one currency use that currency's name
    // and the first row's decimals. For mixed currencies the plain sum appears with two decimals
    // and no name: 100 in one and 20 in another gives 120.
    if (rows.empty())
      lb_FOOTER->setText(Money(sum, 0) + QStringLiteral(" HUF"));
    else if (currencies.size() == 1)
      lb_FOOTER->setText(Money(sum, Rows[size_t(rows.front())].Kerekites) + u' ' +
                         Rules.Devizanem(Rows[size_t(rows.front())].DiffPenznemID));
    else
      lb_FOOTER->setText(Money(sum, 2));
    return;
  }
  Currency sum;
  for (const TRendezetlenSor &s : Rows)
    if (s.Checked && s.OsszegKonyvel)
      sum += *s.OsszegKonyvel;
  lb_FOOTER->setText(QStringLiteral("Kiegyenlítés: ") + Money(sum, Rules.KonyvelKerekites) + u' ' +
                     Rules.Devizanem(Rules.KonyvelPenznemID));
}

// Decides whether OK may close the dialog. The ticked rows, the chosen event and the control total
// go to the rules, and a non-empty answer is shown and keeps the dialog open. Simple and bank mode
// pass without a check, as they have no ticks or event.
bool Tfrm_RENDEZETLENSZAMLAK::ValidateSelection()
{
  if (FSimpleMode || FBankMode)
    return true;
  // The pointers lead into Rows, so Rows must not be sorted or reloaded before Validate has used
  // them.
  std::vector<const TRendezetlenSor *> selected;
  for (const TRendezetlenSor &s : Rows)
    if (s.Checked)
      selected.push_back(&s);
  const bool hasEvent = cb_GAZDESEMENY->currentIndex() >= 0;
  bool eventOK = false;
  if (hasEvent) {
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Gazdesem\\checkgazdesemkiegyenlites")),
        {QStringLiteral("CEG_ID"), QStringLiteral("GAZDASAGIESEMENY_ID")},
        {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(cb_GAZDESEMENY->currentData().toInt())}, FTransaction);
    // The query serves as a yes or no test: any returned row means that the event can be used for
    // settlement.
    eventOK = !ds->IsEmpty();
  }
  std::optional<Currency> control;
  if (!ed_ELLENORZO->text().trimmed().isEmpty())
    control = Currency::Parse(ed_ELLENORZO->text().trimmed().remove(u' ').remove(QChar(0x00A0)), u',');
  // The nature is passed only when the event list is completely empty, and 0 otherwise, so the
  // rules can tell "no event exists for this nature" from "none was selected".
  const QString message = TRendezetlenSzamlak::Validate(selected, hasEvent, eventOK, Rules.KonyvelPenznemID, control,
                                                        cb_GAZDESEMENY->count() == 0 ? FSzJelleg() : 0);
  if (message.isEmpty())
    return true;
  zef::ShowMessageOK(message);
  return false;
}

bool Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(int AUzletiEvID, zef::TDateTime ADatum, const Variant &APartnerID,
                                              int16_t AJelleg, zef::TzefTransaction *ATransaction, int &APenznemID,
                                              bool AModosit, bool AMultipleSelection, int &AGazdesemenyID,
                                              std::unique_ptr<QList<TKiegyRecord>> &AKiegyList,
                                              bool AEnabledPenznemChange)
{
  // The order matters: the transaction comes before SetKonyvelPenznemID, which queries in it, the
  // year and nature before Reopen, which loads the events by them, and the event after Reopen,
  // because its list is empty until then.
  Tfrm_RENDEZETLENSZAMLAK f;
  f.FEnablePenznemChange = AEnabledPenznemChange;
  f.Rules.MultipleSelection = AMultipleSelection;
  f.Rules.Modosit = AModosit;
  f.FUzletiEvID = AUzletiEvID;
  f.FTransaction = ATransaction;
  f.SetKonyvelPenznemID(APenznemID);
  f.FPartnerID = APartnerID;
  f.Rules.LastTeljido = ADatum;
  f.SetFSzJelleg(AJelleg == 2 ? 2 : 1);
  f.Reopen();
  if (AGazdesemenyID > 0)
    f.cb_GAZDESEMENY->setCurrentIndex(f.cb_GAZDESEMENY->findData(AGazdesemenyID));
  // The list is emptied before the dialog runs, so after Cancel the caller holds a null pointer,
  // while the currency and the event keep their incoming values.
  AKiegyList.reset();
  if (f.exec() != QDialog::Accepted)
    return false;
  APenznemID = f.Rules.KonyvelPenznemID;
  AGazdesemenyID = f.cb_GAZDESEMENY->currentData().toInt();
  AKiegyList = std::make_unique<QList<TKiegyRecord>>();
  // Only ticked rows are handed over, in the order displayed, each with its own number of
  // decimals.
  for (const TRendezetlenSor &s : f.Rows)
    if (s.Checked)
      AKiegyList->append(TRendezetlenSzamlak::ToKiegyRecord(s, f.Rules.KerekitesKonyvel(s)));
  return true;
}

bool Tfrm_RENDEZETLENSZAMLAK::SelectKotesszam(int16_t AFSZJelleg, Variant &APartnerID, Variant &AKotesszam,
                                              int &AEloirPenznemID, int &aKerekit)
{
  Tfrm_RENDEZETLENSZAMLAK f;
  // The mode is set first, so that Reopen skips the economic events, which this form of the dialog
  // does not show.
  f.SetBankMode();
  f.SetFSzJelleg(AFSZJelleg);
  f.FPartnerID = APartnerID;
  f.FAllRendezetlen = Variant(int16_t(0));
  f.Reopen();
  if (f.Rows.empty()) {
    zef::ShowMessageOK(QStringLiteral("Nincs kiválasztható rendezetlen előírás"), zef::TzefDialogKind::dkError);
    return false;
  }
  if (f.exec() != QDialog::Accepted)
    return false;
  QStringList numbers;
  for (int r : f.SelectedRows())
    numbers << f.Rows[size_t(r)].Szamlaszam;
  // OK without a selection still returns true but leaves all outputs as they came in. Otherwise
  // the invoice numbers are joined by commas, while partner, currency and decimals come from one
  // row: the current one or, failing that, the first selected.
  if (!numbers.isEmpty()) {
    AKotesszam = Variant(numbers.join(u','));
    const int cur = f.CurrentRow() >= 0 ? f.CurrentRow() : f.SelectedRows().front();
    APartnerID = f.Rows[size_t(cur)].PartnerID;
    AEloirPenznemID = f.Rows[size_t(cur)].EloirPenznemID;
    aKerekit = f.Rows[size_t(cur)].KerekitesEloirNew;
  }
  return true;
}

bool Tfrm_RENDEZETLENSZAMLAK::GetEloiras(const Variant &APartnerID, const Variant &AFszJelleg, const Variant &APenznemIDIn,
                                         zef::TzefTransaction *ATransaction, Variant &AKonyvID, Variant &ABizSzam,
                                         Variant &APenznemIDOut, Variant &APenznem, Variant &AKerekites, Variant &AKelte,
                                         Variant &AOsszeg)
{
  // All outputs are cleared at the start, so an empty list or Cancel leaves them null and not with
  // the caller's earlier values.
  AKonyvID = ABizSzam = APenznemIDOut = APenznem = AKerekites = AKelte = AOsszeg = Variant::Null();
  Tfrm_RENDEZETLENSZAMLAK f;
  f.FPenznemIDIn = APenznemIDIn;
  f.SetSimpleMode(true);
  f.tb_SECOND->hide();
  f.tb_THIRD->hide();
  // A null nature counts as 1, Vevő.
  f.SetFSzJelleg(int16_t(AFszJelleg.IsNull() ? 1 : AFszJelleg.AsInteger()));
  f.FPartnerID = APartnerID;
  f.FTransaction = ATransaction;
  f.Reopen();
  if (f.Rows.empty()) {
    zef::ShowMessageOK(QStringLiteral("Nincs kiválasztható rendezetlen előírás"), zef::TzefDialogKind::dkError);
    return false;
  }
  // OK is not enough here: the result is the current row, and without one the call reports no
  // choice.
  if (f.exec() != QDialog::Accepted || f.CurrentRow() < 0)
    return false;
  const TRendezetlenSor &s = f.Rows[size_t(f.CurrentRow())];
  AKonyvID = Variant(s.KonyvelesID);
  ABizSzam = Variant(s.Bizonylatszam);
  APenznemIDOut = Variant(s.PenznemID);
  APenznem = Variant(s.Penznem);
  AKerekites = Variant(s.Kerekites);
  AKelte = s.Kelte;
  AOsszeg = Variant(s.Osszeg);
  return true;
}

void Tfrm_RENDEZETLENSZAMLAK::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_RENDEZETLENSZAMLAK>(QString(), -7000, QString(), true);
}
