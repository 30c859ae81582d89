/*
 * Runs the dialog of the periodic cash report: for a desk and a period it shows the balances,
 * compares the closing balance with the cash actually counted, and sends the report to print or
 * preview. A change of desk or period goes through RecalculateAll, which reloads the balances and
 * proposes the closing balance as the counted amount. The counted amount and the grid of notes and
 * coins drive each other: TenylegesChanged spreads a typed amount over the grid, CimletChanged
 * sums the grid back into the amount, and flags stop the two from looping. Report checks the input
 * and keeps it for the next opening.
 */
#include "frm_hpidoszakijelentes.h"

#include "dm_penztarbizonylat.h"
#include "penztarsql.h"

#include "common/firmconfig.h"
#include "common/moduleconfig.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {
// Remembered for the rest of the run, for the firm they were entered in.
struct TIdoszakiEmlek
{
  // 0 means that nothing has been remembered yet.
  int CegID = 0;
  // The position in the desk list, not the desk's key, so it relies on the desks being listed in
  // the same order at the next opening.
  int PenztarIndex = -1;
  QDate Tol, Ig;
  QString Tenyleges;
  std::vector<THPCimlet> Cimletek;
  int DisplayMode = 0;
};
// One instance for the whole process, created at first use and shared by every opening of the
// dialog.
TIdoszakiEmlek &idoszakiEmlek()
{
  static TIdoszakiEmlek e;
  return e;
}
// Two decimals, a decimal comma and non-breaking spaces between thousands: 1234.5 becomes "1
// 234,50". Code that reads such a text back has to remove the spaces first.
QString idoszakiPenz(Currency AValue)
{
  return AValue.ToString(2, u',', QChar(0x00A0));
}
QString idoszakiEgesz(qint64 AValue)
{
  return Currency(int64_t(AValue)).ToString(0, u',', QChar(0x00A0));
}
} // namespace

// Builds the controls, connects them, loads the desks and restores the remembered input, in that
// order. Recalculation is suspended while the desks are filled in and while the remembered values
// are set, because each of those steps would otherwise trigger a query of its own.
Tfrm_HPIdoszakiJelentes::Tfrm_HPIdoszakiJelentes(QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_HPIdoszakiJelentes"));
  setWindowTitle(QStringLiteral("Időszaki pénztárjelentés"));
  auto *root = new QVBoxLayout(pnl_DIALOG);
  auto *form = new QFormLayout;
  root->addLayout(form);
  auto *idoszak = new QHBoxLayout;
  de_DatumTol = new QDateEdit(QDate::currentDate(), pnl_DIALOG);
  de_DatumIg = new QDateEdit(QDate::currentDate(), pnl_DIALOG);
  for (QDateEdit *d : {de_DatumTol, de_DatumIg}) {
    d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    d->setCalendarPopup(true);
  }
  idoszak->addWidget(de_DatumTol);
  idoszak->addWidget(new QLabel(QStringLiteral("-"), pnl_DIALOG));
  idoszak->addWidget(de_DatumIg);
  form->addRow(QStringLiteral("Időszak:"), idoszak);
  cb_Penztar = new QComboBox(pnl_DIALOG);
  cb_Penztar->setObjectName(QStringLiteral("cb_Penztar"));
  form->addRow(QStringLiteral("Pénztár:"), cb_Penztar);

  auto *gb = new QGroupBox(QStringLiteral("Pénztár összesítés"), pnl_DIALOG);
  lb_Osszesites = new QLabel(gb);
  auto *gf = new QFormLayout(gb);
  auto ro = [gb]() {
    auto *e = new QLineEdit(gb);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  edt_Nyito = ro();
  edt_Bevet = ro();
  edt_Kiadas = ro();
  edt_Forgalom = ro();
  edt_Zaro = ro();
  // The one amount the user can type; the others are made read-only by the helper above.
  edt_Tenyleges = new QLineEdit(gb);
  edt_Tenyleges->setObjectName(QStringLiteral("edt_Tenyleges"));
  edt_Tenyleges->setAlignment(Qt::AlignRight);
  edt_Elteres = ro();
  lb_ElteresText = new QLabel(gb);
  gf->addRow(QStringLiteral("Nyitó egyenleg:"), edt_Nyito);
  gf->addRow(QStringLiteral("Bevétel:"), edt_Bevet);
  gf->addRow(QStringLiteral("Kiadás:"), edt_Kiadas);
  gf->addRow(QStringLiteral("Forgalom:"), edt_Forgalom);
  gf->addRow(QStringLiteral("Záró egyenleg:"), edt_Zaro);
  gf->addRow(QStringLiteral("Tényleges összeg:"), edt_Tenyleges);
  auto *elteres = new QHBoxLayout;
  elteres->addWidget(edt_Elteres);
  elteres->addWidget(lb_ElteresText);
  gf->addRow(QStringLiteral("Eltérés >"), elteres);
  root->addWidget(gb);

  auto *gc = new QGroupBox(QStringLiteral("Címletezés"), pnl_DIALOG);
  auto *gcl = new QVBoxLayout(gc);
  gr_Cimlet = new QTableWidget(0, 3, gc);
  gr_Cimlet->setObjectName(QStringLiteral("gr_Cimlet"));
  gr_Cimlet->setHorizontalHeaderLabels({QStringLiteral("Címlet"), QStringLiteral("Darab"), QStringLiteral("Összeg")});
  gr_Cimlet->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  // Enter inside the grid is the grid's own (CimletEnter), not a move to the next control.
  ZEFProperties()->ExcludeFromNextControl << gr_Cimlet->objectName();
  gcl->addWidget(gr_Cimlet);
  // The footer: the sum of the counted notes and coins.
  lb_CimletOsszeg = new QLabel(gc);
  lb_CimletOsszeg->setObjectName(QStringLiteral("lb_CimletOsszeg"));
  lb_CimletOsszeg->setAlignment(Qt::AlignRight);
  gcl->addWidget(lb_CimletOsszeg);
  root->addWidget(gc);
  auto *gn = new QGroupBox(QStringLiteral("Nyomtatvány"), pnl_DIALOG);
  auto *gnf = new QFormLayout(gn);
  cb_DisplayMode = new QComboBox(gn);
  cb_DisplayMode->addItems({QStringLiteral("egyszerű"), QStringLiteral("csoportosított"), QStringLiteral("két oszlopos")});
  gnf->addRow(QStringLiteral("Megjelenítés:"), cb_DisplayMode);
  root->addWidget(gn);

  QPushButton *megtekint = AddLeftButton(QStringLiteral("&Megtekint"));
  QPushButton *nyomtat = AddLeftButton(QStringLiteral("&Nyomtat"));
  btn_OK->hide();
  btn_CANCEL->setText(QStringLiteral("Bezár"));
  // A report asked for closes the dialog without the close question.
  connect(megtekint, &QPushButton::clicked, this, [this] {
    // The assignment inside the condition is intended: CloseQuery reads the flag, so it must be
    // set before accept(). When the checks fail it stays false and the dialog remains open.
    if ((FReportAsked = Report(zef::report::TReportMode::rmBrowse)))
      accept();
  });
  connect(nyomtat, &QPushButton::clicked, this, [this] {
    if ((FReportAsked = Report(zef::report::TReportMode::rmPrint)))
      accept();
  });
  connect(de_DatumTol, &QDateEdit::dateChanged, this, [this] { RecalculateAll(); });
  connect(de_DatumIg, &QDateEdit::dateChanged, this, [this] { RecalculateAll(); });
  connect(cb_Penztar, &QComboBox::currentIndexChanged, this, [this] { RecalculateAll(); });
  // textEdited comes from the user's typing and not from setText. Code that sets the amount itself
  // therefore has to call TenylegesChanged afterwards, and can do so without a loop.
  connect(edt_Tenyleges, &QLineEdit::textEdited, this, [this] { TenylegesChanged(false); });
  // Rounding waits until the field is left or Enter is pressed; done at each key it would change
  // the number while it is being typed.
  connect(edt_Tenyleges, &QLineEdit::editingFinished, this, [this] { TenylegesValidate(); });
  connect(gr_Cimlet, &QTableWidget::cellChanged, this, [this](int ARow, int) { CimletChanged(ARow); });

  // The desks of the firm that are not deleted.
  FDisabled_RecalculateAll = true;
  std::unique_ptr<zef::TzefDataSet> p = TPenztarSQL::Rows(zef::TZefDBControllers::Instance().MainController(), nullptr,
                                                          QStringLiteral("Penztar\\idoszakipenztarak"), {}, {});
  for (p->First(); !p->Eof(); p->Next()) {
    // Other methods read this list by position: 0 the desk's key, 1 its currency, 2 the sign for
    // the group title, 3 the opening balance. The balance is kept as text that RecalculateAll
    // parses back, so the two formats must stay in step.
    const QList<QVariant> data{p->FieldByName(QStringLiteral("PENZTAR_ID")).AsInteger(),
                               p->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger(),
                               p->FieldByName(QStringLiteral("JEL")).AsString(),
                               p->FieldByName(QStringLiteral("NYITOEGYENLEG")).AsCurrency().ToString()};
    cb_Penztar->addItem(p->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(), QVariant(data));
  }
  // A single desk is selected at once; with none or several, nothing is selected and the user has
  // to choose.
  cb_Penztar->setCurrentIndex(cb_Penztar->count() == 1 ? 0 : -1);
  FDisabled_RecalculateAll = false;
  // Called by hand, as the selection above was made while recalculation was suspended.
  RecalculateAll();
  const TIdoszakiEmlek &e = idoszakiEmlek();
  if (e.CegID != 0 && e.CegID == TFirmConfig::Instance().CurrentFirmID) {
    FDisabled_RecalculateAll = true;
    cb_Penztar->setCurrentIndex(e.PenztarIndex);
    de_DatumTol->setDate(e.Tol);
    de_DatumIg->setDate(e.Ig);
    cb_DisplayMode->setCurrentIndex(e.DisplayMode);
    FDisabled_RecalculateAll = false;
    RecalculateAll();
    // Comes after RecalculateAll, which has just put the closing balance into this field and reset
    // the counts. Passing true then refreshes the difference without spreading the amount over the
    // remembered counts.
    edt_Tenyleges->setText(e.Tenyleges);
    Cimletek = e.Cimletek;
    TenylegesChanged(true);
    ShowCimletek();
  }
  resize(520, 720);
}

// 0 when no desk is selected, since the empty item data gives an empty list.
int Tfrm_HPIdoszakiJelentes::PenznemID() const
{
  const QList<QVariant> d = cb_Penztar->currentData().toList();
  return d.size() > 1 ? d[1].toInt() : 0;
}

Currency Tfrm_HPIdoszakiJelentes::Zaro() const
{
  return FZaro;
}

// Rebuilds the whole grid from Cimletek. Setting items raises cellChanged too, and without the
// flag CimletChanged would take these writes for user input and call back here.
void Tfrm_HPIdoszakiJelentes::ShowCimletek()
{
  FCimletChanging = true;
  gr_Cimlet->setRowCount(int(Cimletek.size()));
  for (int r = 0; r < int(Cimletek.size()); ++r) {
    const THPCimlet &c = Cimletek[size_t(r)];
    // Values and sums as whole amounts, thousands grouped ("#,##0").
    auto *ertek = new QTableWidgetItem(idoszakiEgesz(c.ERTEK));
    // The value and the sum are locked; the count in the middle column keeps the default flags and
    // is the cell that can be edited.
    ertek->setFlags(ertek->flags() & ~Qt::ItemIsEditable);
    ertek->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *osszeg = new QTableWidgetItem(idoszakiEgesz(c.OSSZEG));
    osszeg->setFlags(osszeg->flags() & ~Qt::ItemIsEditable);
    osszeg->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gr_Cimlet->setItem(r, 0, ertek);
    // Written without thousands separators, because CimletChanged reads the text back with toInt,
    // which would reject them.
    gr_Cimlet->setItem(r, 1, new QTableWidgetItem(QString::number(c.MENNYISEG)));
    gr_Cimlet->setItem(r, 2, osszeg);
  }
  lb_CimletOsszeg->setText(QStringLiteral("Összesen: ") + idoszakiEgesz(THPIdoszakiJelentes::CimletOsszeg(Cimletek)));
  FCimletChanging = false;
}

// Starts everything over for the selected desk and period: a typed amount and the entered counts
// are dropped whenever either changes. Without a desk the fields stay empty and the amount is
// disabled.
void Tfrm_HPIdoszakiJelentes::RecalculateAll()
{
  if (FDisabled_RecalculateAll)
    return;
  const bool van = cb_Penztar->currentIndex() >= 0;
  edt_Tenyleges->setEnabled(van);
  for (QLineEdit *e : {edt_Nyito, edt_Bevet, edt_Kiadas, edt_Forgalom, edt_Zaro, edt_Tenyleges, edt_Elteres})
    e->clear();
  lb_ElteresText->clear();
  // Just the counts and sums are cleared; the list of notes and coins stays, as it may serve the
  // next desk too.
  for (THPCimlet &c : Cimletek) {
    c.MENNYISEG = 0;
    c.OSSZEG = 0;
  }
  if (!van) {
    ShowCimletek();
    return;
  }
  const QList<QVariant> d = cb_Penztar->currentData().toList();
  // The notes and coins and the sign in the title depend on the currency alone, so switching
  // between two desks of the same currency skips the reload.
  if (PenznemID() != FCimletPenznem) {
    // The cast relies on the constructor having created edt_Nyito as a direct child of the group
    // box.
    static_cast<QGroupBox *>(edt_Nyito->parentWidget())
        ->setTitle(QStringLiteral("Pénztár összesítés (") + d.value(2).toString() + u')');
    Cimletek = THPIdoszakiJelentes::Cimletek(zef::TZefDBControllers::Instance().MainController(), nullptr, PenznemID());
    FCimletPenznem = PenznemID();
  }
  const THPEgyenleg e = THPIdoszakiJelentes::Egyenleg(
      zef::TZefDBControllers::Instance().MainController(), nullptr, d.value(0).toInt(),
      TDateTime::FromQDate(de_DatumTol->date()), TDateTime::FromQDate(de_DatumIg->date()),
      *Currency::Parse(d.value(3).toString()));
  edt_Nyito->setText(idoszakiPenz(e.Nyito));
  edt_Bevet->setText(idoszakiPenz(e.Bevet));
  edt_Kiadas->setText(idoszakiPenz(e.Kiadas));
  edt_Forgalom->setText(idoszakiPenz(e.Forgalom));
  edt_Zaro->setText(idoszakiPenz(e.Zaro));
  FZaro = e.Zaro;
  // The counted amount starts equal to the closing balance, so the difference starts at zero. It
  // is written without grouping, which makes it easier to edit.
  edt_Tenyleges->setText(e.Zaro.ToString(2, u','));
  TenylegesChanged(false);
}

// Works out the difference between the closing balance and the counted amount. AFromGrid tells
// that the amount came from the counts or belongs to restored ones, in which case the grid is left
// alone.
void Tfrm_HPIdoszakiJelentes::TenylegesChanged(bool AFromGrid)
{
  QString t = edt_Tenyleges->text().trimmed();
  // Turns the displayed form into what Currency::Parse reads: "12 345,50" becomes "12345.50".
  t.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
  const std::optional<Currency> v = Currency::Parse(t);
  // A half-typed or empty amount clears the difference but leaves the counts as they were.
  if (!v) {
    edt_Elteres->clear();
    lb_ElteresText->clear();
    return;
  }
  Currency elteres;
  const QString text = THPIdoszakiJelentes::ElteresText(Zaro(), *v, elteres);
  edt_Elteres->setText(idoszakiPenz(elteres));
  lb_ElteresText->setText(text);
  // The colour is chosen by comparing the wording, so a change to these words in ElteresText has
  // to be made here too.
  lb_ElteresText->setStyleSheet(text == QStringLiteral("többlet") ? QStringLiteral("color: green;")
                                : text == QStringLiteral("hiány") ? QStringLiteral("color: red;")
                                                                  : QString());
  // Spreading the amount when it came from the grid could replace the notes the user has just
  // counted with another set of the same total.
  if (!AFromGrid) {
    THPIdoszakiJelentes::Cimletez(*v, Cimletek);
    ShowCimletek();
  }
}

// For a desk of currency 1 the finished amount goes through KerekitOtre; other currencies keep
// what was typed. The counts are then spread again to match the adjusted amount.
void Tfrm_HPIdoszakiJelentes::TenylegesValidate()
{
  if (PenznemID() != 1)
    return;
  QString t = edt_Tenyleges->text().trimmed();
  t.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
  const std::optional<Currency> v = Currency::Parse(t);
  if (!v)
    return;
  edt_Tenyleges->setText(THPIdoszakiJelentes::KerekitOtre(*v).ToString(2, u','));
  TenylegesChanged(false);
}

// Takes over an edited count and carries the new total into the counted amount. The flag test
// skips the changes that ShowCimletek makes itself.
void Tfrm_HPIdoszakiJelentes::CimletChanged(int ARow)
{
  if (FCimletChanging || ARow < 0 || ARow >= int(Cimletek.size()))
    return;
  THPCimlet &c = Cimletek[size_t(ARow)];
  bool ok = false;
  const int db = gr_Cimlet->item(ARow, 1) ? gr_Cimlet->item(ARow, 1)->text().toInt(&ok) : 0;
  // Text that is not a number, and a negative count, become 0; ShowCimletek then writes that 0
  // back over what was typed.
  c.MENNYISEG = ok && db > 0 ? db : 0;
  // Widened before multiplying: 200000 pieces of 20000 make 4000000000, more than a 32-bit integer
  // can hold.
  c.OSSZEG = qint64(c.ERTEK) * c.MENNYISEG;
  ShowCimletek();
  edt_Tenyleges->setText(Currency(int64_t(THPIdoszakiJelentes::CimletOsszeg(Cimletek))).ToString(2, u','));
  TenylegesChanged(true);
}

// Returns true once the report has been handed over, which lets the buttons close the dialog.
// After a failed check the messages are shown and nothing is remembered.
bool Tfrm_HPIdoszakiJelentes::Report(zef::report::TReportMode AMode)
{
  const QList<QVariant> d = cb_Penztar->currentData().toList();
  QString t = edt_Tenyleges->text().trimmed();
  t.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
  const std::optional<Currency> v = Currency::Parse(t);
  // A missing desk or an unreadable amount is passed as Null for Ellenorzes to report. The amount
  // is dereferenced further down, so an empty answer must mean that it was readable.
  const QString hibak = THPIdoszakiJelentes::Ellenorzes(
      Variant(TDateTime::FromQDate(de_DatumTol->date())), Variant(TDateTime::FromQDate(de_DatumIg->date())),
      cb_Penztar->currentIndex() < 0 ? Variant::Null() : Variant(d.value(0).toInt()),
      v ? Variant(*v) : Variant::Null());
  if (!hibak.isEmpty()) {
    zef::ShowMessageOK(hibak, zef::TzefDialogKind::dkError);
    return false;
  }
  // Remembered after the checks have passed, so closing the dialog without a report keeps the
  // values of the last one.
  TIdoszakiEmlek &e = idoszakiEmlek();
  e.CegID = TFirmConfig::Instance().CurrentFirmID;
  e.PenztarIndex = cb_Penztar->currentIndex();
  e.Tol = de_DatumTol->date();
  e.Ig = de_DatumIg->date();
  e.Tenyleges = edt_Tenyleges->text();
  e.Cimletek = Cimletek;
  e.DisplayMode = cb_DisplayMode->currentIndex();
  Tdm_PENZTARBIZONYLAT::ReportManager()(THPIdoszakiJelentes::PrintJob(d.value(0).toInt(), TDateTime::FromQDate(e.Tol),
                                                TDateTime::FromQDate(e.Ig), *v, Cimletek, e.DisplayMode, AMode));
  return true;
}

// Enter alternates between opening a count and finishing it: with no editor open it starts one in
// the current row, and with one open it commits and moves down a row, ready for the next Enter.
void Tfrm_HPIdoszakiJelentes::CimletEnter()
{
  const int row = gr_Cimlet->currentRow();
  if (row < 0)
    return;
  // A cell being edited has its editor inside the grid, holding the focus.
  QWidget *focus = QApplication::focusWidget();
  if (focus && focus != gr_Cimlet && focus != gr_Cimlet->viewport() && gr_Cimlet->isAncestorOf(focus)) {
    // Moving the current cell commits the editor (and posts the row through cellChanged).
    const int next = row + 1 < gr_Cimlet->rowCount() ? row + 1 : row;
    // On the last row the move goes to the value column instead, since the current cell has to
    // change for the editor to commit. With 12 rows, row index 4 leads to row 5, column 1, and row
    // index 11 to row 11, column 0.
    gr_Cimlet->setCurrentCell(next, next == row ? 0 : 1);
    return;
  }
  gr_Cimlet->setCurrentCell(row, 1);
  if (QTableWidgetItem *item = gr_Cimlet->item(row, 1))
    gr_Cimlet->editItem(item);
}

bool Tfrm_HPIdoszakiJelentes::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    auto *w = qobject_cast<QWidget *>(AWatched);
    // The ancestor test includes the cell editor, which is a child inside the grid. Returning true
    // keeps the key from the editor and from the dialog's own Enter handling.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && w &&
        (w == gr_Cimlet || gr_Cimlet->isAncestorOf(w))) {
      CimletEnter();
      return true;
    }
  }
  return Tfrm_EBASEBUTTONDIALOG::eventFilter(AWatched, AEvent);
}

// The base class can refuse first. The question is skipped after a report has been sent and when
// the user's options do not ask for it.
bool Tfrm_HPIdoszakiJelentes::CloseQuery()
{
  if (!Tfrm_EBASEBUTTONDIALOG::CloseQuery())
    return false;
  if (FReportAsked || !TModuleConfig::FormOptions().Contains(zef::TzefuiOption::doQuestionOnClose))
    return true;
  return Dialogs.Confirm(QStringLiteral("Bezárja az ablakot?"));
}

// The report buttons end in accept(), so true tells the caller that a report was sent.
bool Tfrm_HPIdoszakiJelentes::Execute()
{
  Tfrm_HPIdoszakiJelentes d;
  return d.exec() == QDialog::Accepted;
}
