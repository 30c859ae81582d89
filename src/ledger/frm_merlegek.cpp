/*
 * Lists a firm's financial statements for a business year and edits them one at a time. The list
 * window owns one data module object, which its read-only detail view and the modal editor both
 * work on, so a flag holds back list reloads while the editor runs. A row change in the list loads
 * that statement's rows into the data module and redraws the detail view. The editor writes each
 * change to the data module and then redraws itself from it, with a second flag silencing its own
 * handlers meanwhile. Leaving the editor saves, restores or deletes the statement, depending on
 * the result and on whether it was created just for that editor.
 */
#include "frm_merlegek.h"

#include "ledgersql.h"
#include "ledgerwindowutils.h"

#include "registers/registerwindowsetup.h"

#include "common/appconfig.h"
#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "common/moduleconfig.h"
#include "shell/businessyear.h"
#include "shell/dm_main.h"
#include "shell/userrights.h"

#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridsearch.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using zef::Currency;
using zef::TzefDialogButton;

namespace {

// The order of the row grid's columns. The header texts, the widths and the cell array in
// FillMerlegSorokGrid follow it by position, so a new column has to go into all of them at the
// same place.
enum TSorCol { scAzon, scSorszam, scMegnev, scElozoev, scElozoevMod, scTargyev, scTargyevMod, scCount };

// A missing figure gives an empty cell, while a stored zero is written as 0, so the two stay
// distinguishable in the grid.
QString Amount(const std::optional<Currency> &AValue)
{
  return AValue ? zef::FormatFloatPattern(QStringLiteral("#,##0"), *AValue) : QString();
}

QDateEdit *DateEdit(QWidget *AParent)
{
  auto *d = new QDateEdit(AParent);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  return d;
}

QTableWidget *Grid(QWidget *AParent, const QStringList &AHeaders)
{
  QTableWidget *g = LedgerRowGrid(AParent, AHeaders);
  // The editor's constructor lets the name column take the spare width instead of the last one.
  g->horizontalHeader()->setStretchLastSection(false);
  return g;
}

// The typed-figure cells of an editable statement carry a green frame while not edited.
class TTargyevModDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Set by RefreshGrid: true only while the statement shown can be edited.
  bool Framed = false;
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    // Both conditions count: the statement must be editable and the cell itself must carry the
    // editable flag, so summary rows get no frame.
    if (!Framed || !(AIndex.flags() & Qt::ItemIsEditable))
      return;
    APainter->save();
    APainter->setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
    // The pen is two pixels wide and centred on the rectangle's edge; the inset of one keeps the
    // whole line inside the cell.
    APainter->drawRect(AOption.rect.adjusted(1, 1, -1, -1));
    APainter->restore();
  }
};

} // namespace

// Rebuilds the grid from the data module's rows. Grid row r is always Sorok()[r], and RefreshGrid
// and TargyevModEdited use the row number as that index, so the grid must not be sorted or
// filtered on its own.
void FillMerlegSorokGrid(QTableWidget &AGrid, const Tdm_MERLEG &ADM)
{
  // Without the block each new item would emit itemChanged, which the editor takes for typed
  // input.
  const QSignalBlocker block(&AGrid);
  const std::vector<TMerlegSor> &sorok = ADM.Sorok();
  // Starts from the statement's own depth and is raised by any deeper row, so the indent computed
  // below cannot become negative.
  int maxLevel = ADM.Merleg().MaxLevel;
  for (const TMerlegSor &s : sorok)
    maxLevel = std::max(maxLevel, s.Szint);
  AGrid.setRowCount(int(sorok.size()));
  for (int r = 0; r < int(sorok.size()); ++r) {
    const TMerlegSor &s = sorok[size_t(r)];
    // The higher the level, the further left the name stands. With a maxLevel of 3, a level 3 row
    // gets no indent, level 2 gets two spaces and level 1 gets four.
    QString name = QString(2 * (maxLevel - s.Szint), u' ') + s.Megnev;
    if (!s.Keplet.isEmpty())
      name += QStringLiteral(" - képlet: ") + s.Keplet;
    const QString cells[scCount] = {s.Azonosito, s.Sorszam, name, Amount(s.Elozoev), Amount(s.ElozoevMod),
                                    Amount(s.Targyev), Amount(s.TargyevMod)};
    for (int c = 0; c < scCount; ++c) {
      auto *item = new QTableWidgetItem(cells[c]);
      // Every cell starts read-only; RefreshGrid adds the editable flag afterwards where typing is
      // allowed.
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      if (c >= scElozoev)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Rows from level 2 up are bold; these are the same rows that RefreshGrid leaves closed to
      // typing.
      if (s.Szint >= 2) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
      }
      // The grid takes over the item and deletes the one that stood in the cell before, so
      // repeated fills do not pile up items.
      AGrid.setItem(r, c, item);
    }
  }
}

// ---- Tfrm_MERLEGMOD ----

Tfrm_MERLEGMOD::Tfrm_MERLEGMOD(Tdm_MERLEG &AModule, QWidget *AOwner, bool ADocked)
    : Tfrm_EBASEBUTTONDIALOG(AOwner), FDM(AModule), FDocked(ADocked)
{
  setObjectName(QStringLiteral("frm_MERLEGMOD"));
  setWindowTitle(QStringLiteral("Adatok megadás"));
  // The editor's questions and warnings go through Ask and Tell. The callers compare the answer
  // with mrYes, mrNo and so on, so a replacement has to return those modal results.
  Ask = [](const QString &AText, zef::TzefDialogButtons AButtons) {
    return zef::ShowMessageDialog(AText, zef::TzefDialogKind::dkConfirmation, AButtons);
  };
  Tell = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  auto *l = new QVBoxLayout(pnl_DIALOG);
  auto *head = new QHBoxLayout;
  auto *form = new QFormLayout;
  de_KEZDETE = DateEdit(pnl_DIALOG);
  de_VEGE = DateEdit(pnl_DIALOG);
  ed_MEGJEGYZES = new QLineEdit(pnl_DIALOG);
  form->addRow(QStringLiteral("Kezdete:"), de_KEZDETE);
  form->addRow(QStringLiteral("Vége:"), de_VEGE);
  form->addRow(QStringLiteral("Megjegyzés:"), ed_MEGJEGYZES);
  head->addLayout(form, 1);
  auto *round = new QHBoxLayout;
  round->addWidget(new QLabel(QStringLiteral("KEREKÍTÉS:"), pnl_DIALOG));
  rg_KEREKITES = new QButtonGroup(this);
  // The number is the button's id in the group and also the value passed to SetKerekites: 0, -3 or
  // -6. An id of -1 could not be used here, because QButtonGroup takes it as a request to assign
  // one itself.
  const std::pair<const char *, int> labels[] = {{"FORINT", 0}, {"EZER", -3}, {"MILLIÓ", -6}};
  for (const auto &[text, tag] : labels) {
    auto *rb = new QRadioButton(QString::fromUtf8(text), pnl_DIALOG);
    rg_KEREKITES->addButton(rb, tag);
    round->addWidget(rb);
  }
  head->addLayout(round);
  l->addLayout(head);
  grd_SOROK = Grid(pnl_DIALOG, {QStringLiteral("Azonosító"), QStringLiteral("#"), QStringLiteral("Megnevezés"),
                                QStringLiteral("Előző év"), QStringLiteral("Előző.é. korrekció"), QStringLiteral("Tárgyév"),
                                QStringLiteral("Tárgyé. felülbírálat")});
  grd_SOROK->setObjectName(QStringLiteral("grd_SOROK"));
  const int widths[scCount] = {70, 45, 420, 110, 120, 110, 130};
  for (int c = 0; c < scCount; ++c)
    grd_SOROK->setColumnWidth(c, widths[c]);
  grd_SOROK->horizontalHeader()->setSectionResizeMode(scMegnev, QHeaderView::Stretch);
  // The view does not take ownership of a delegate, so the grid is given as its parent.
  // RefreshGrid casts this column's delegate back to TTargyevModDelegate, so no other class may be
  // set here.
  grd_SOROK->setItemDelegateForColumn(scTargyevMod, new TTargyevModDelegate(grd_SOROK));
  // The triggers apply to the whole grid; which cell really opens for typing is decided by the
  // item flags set in RefreshGrid.
  grd_SOROK->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  l->addWidget(grd_SOROK, 1);
  btn_UJRASZAMOL = AddLeftButton(QStringLiteral("Újraszámolás"));
  btn_LEZARAS = AddLeftButton(QStringLiteral("Lezárás"));
  btn_NYOMTAT = AddLeftButton(QStringLiteral("Nyomtatás"));
  btn_UJRASZAMOL->setObjectName(QStringLiteral("btn_UJRASZAMOL"));
  btn_LEZARAS->setObjectName(QStringLiteral("btn_LEZARAS"));
  btn_NYOMTAT->setObjectName(QStringLiteral("btn_NYOMTAT"));
  // Docked in the list window, the dialog must be an ordinary child widget; with its dialog flags
  // it would stay a separate window despite its parent. The button panel and all edit triggers go
  // as well.
  if (FDocked) {
    setWindowFlags(Qt::Widget);
    pnl_ButtonsBase->hide();
    // Qt shows the special text when the date equals the minimum, which is what RefreshGrid sets
    // when there is no statement. It has to be a space, since an empty string would switch the
    // feature off.
    for (QDateEdit *d : {de_KEZDETE, de_VEGE})
      d->setSpecialValueText(QStringLiteral(" ")); // no statement: no dates
    ed_MEGJEGYZES->setReadOnly(true);
    grd_SOROK->setEditTriggers(QAbstractItemView::NoEditTriggers);
  } else {
    resize(1100, 720);
  }

  connect(btn_UJRASZAMOL, &QPushButton::clicked, this, [this] {
    if (AskRecalculate())
      Recalculate();
  });
  connect(btn_LEZARAS, &QPushButton::clicked, this, [this] { ShowError([this] { Lezaras(); }); });
  connect(btn_NYOMTAT, &QPushButton::clicked, this, [this] { ShowError([this] { Nyomtatas(); }); });
  connect(de_KEZDETE, &QDateEdit::editingFinished, this, [this] { DateChanged(true); });
  connect(de_VEGE, &QDateEdit::editingFinished, this, [this] { DateChanged(false); });
  connect(rg_KEREKITES, &QButtonGroup::idClicked, this, [this](int AID) { RoundingChanged(AID); });
  // Only typing in the override column counts; changes made by RefreshGrid itself are kept out by
  // FUpdating.
  connect(grd_SOROK, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *AItem) {
    if (!FUpdating && AItem->column() == scTargyevMod)
      TargyevModEdited(AItem->row(), AItem->text());
  });
}

// The modal editor prepares its statement on the first show only. The docked one never does; it is
// filled through ShowCurrent.
void Tfrm_MERLEGMOD::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEBUTTONDIALOG::showEvent(AEvent);
  if (!FPrepared && !FDocked)
    ShowError([this] { Prepare(); });
}

// Runs a step and turns a zef::Exception into a message, then redraws from the data module so the
// screen does not keep values that were not accepted. Other exception types pass through.
void Tfrm_MERLEGMOD::ShowError(const std::function<void()> &AProc)
{
  try {
    AProc();
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    RefreshGrid();
  }
}

// Brings the loaded statement into a state that can be calculated. If its template has changed
// since, the structure is updated first, then the calculation is prepared, and only then are the
// figures recalculated; without a template change the stored figures stay. A closed statement is
// never updated.
void Tfrm_MERLEGMOD::Prepare()
{
  // Set before any work, so a failed preparation is not started again by the next show event.
  FPrepared = true;
  const TMerleg &m = FDM.Merleg();
  setWindowTitle(QStringLiteral("Adatok megadása (%1)").arg(m.SablonMegnev));
  bool updated = false;
  if (FDM.VersionChanged() && !m.Closed()) {
    Tell(QStringLiteral("A beszámolóhoz tartozó sablont megváltoztatták, ezért annak frissítése szükséges!\r\nA "
                        "beszámolóban kézzel módosított adatok törlődnek!"));
    FDM.UpdateSchemaToMerleg(m.ID);
    updated = true;
  }
  FDM.PrepareForCalc();
  if (updated)
    FDM.Recalculate();
  // The accepted period and rounding. DateChanged and RoundingChanged compare new input with these
  // and go back to them when the user declines.
  FKezdete = FDM.Merleg().Kezdete;
  FVege = FDM.Merleg().Vege;
  FKerekites = FDM.Merleg().Kerekites;
  RefreshGrid();
}

// Redraws every field from the data module and sets what may be edited: only an existing, open
// statement outside the docked view. FUpdating is on throughout, so setting the dates and cells
// starts no recalculation.
void Tfrm_MERLEGMOD::RefreshGrid()
{
  FUpdating = true;
  const TMerleg &m = FDM.Merleg();
  const bool editable = !FDocked && m.ID && !m.Closed();
  if (m.ID) {
    de_KEZDETE->setDate(m.Kezdete);
    de_VEGE->setDate(m.Vege);
  } else {
    de_KEZDETE->setDate(de_KEZDETE->minimumDate());
    de_VEGE->setDate(de_VEGE->minimumDate());
  }
  ed_MEGJEGYZES->setText(m.Megjegyzes);
  // A rounding value without a button of its own leaves the present choice as it is.
  if (QAbstractButton *b = rg_KEREKITES->button(m.Kerekites))
    b->setChecked(true);
  for (QWidget *w : std::initializer_list<QWidget *>{de_KEZDETE, de_VEGE, ed_MEGJEGYZES, btn_UJRASZAMOL, btn_LEZARAS})
    w->setEnabled(editable);
  for (QAbstractButton *b : rg_KEREKITES->buttons())
    b->setEnabled(editable);
  btn_OK->setEnabled(editable);
  const int current = grd_SOROK->currentRow();
  FillMerlegSorokGrid(*grd_SOROK, FDM);
  // Must follow the fill, which has just put new read-only items in the grid. Only rows of level 0
  // or 1 take a typed figure, and only in the override column.
  for (int r = 0; r < grd_SOROK->rowCount(); ++r)
    if (editable && FDM.Sorok()[size_t(r)].Szint <= 1)
      grd_SOROK->item(r, scTargyevMod)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
  static_cast<TTargyevModDelegate *>(grd_SOROK->itemDelegateForColumn(scTargyevMod))->Framed = editable;
  // The cursor returns to the row it was on, in the override column, provided that row still
  // exists after the fill.
  if (current >= 0 && current < grd_SOROK->rowCount())
    grd_SOROK->setCurrentCell(current, scTargyevMod);
  FUpdating = false;
}

// Called by the list window after it has put another statement in the data module; an ID of 0
// gives the plain title and an empty form.
void Tfrm_MERLEGMOD::ShowCurrent()
{
  const TMerleg &m = FDM.Merleg();
  setWindowTitle(m.ID ? QStringLiteral("Adatok megadása (%1)").arg(m.SablonMegnev) : QStringLiteral("Adatok megadás"));
  RefreshGrid();
}

// Anything but an explicit Yes counts as a refusal, closing the message box included.
bool Tfrm_MERLEGMOD::AskRecalculate()
{
  return Ask(QStringLiteral("FIGYELEM! Az adatok újraszámolásával a tárgyévi korrekciós beírt adatok elvesznek!\r\nAz előző "
                            "évi adatok nem kerülnek módosításra. Amennyiben szükséges kérjük módosítsa azokat!\r\n\r\n"
                            "Indulhat az adatok újraszámolása?"),
             {TzefDialogButton::dbYes, TzefDialogButton::dbNo}) == zef::mrYes;
}

// Asks nothing itself: the button, DateChanged and RoundingChanged have each asked before they
// call it.
void Tfrm_MERLEGMOD::Recalculate()
{
  ShowError([this] {
    // The typed note is handed over first, because the redraw below fills the field from the data
    // module and would otherwise wipe it.
    FDM.SetMegjegyzes(ed_MEGJEGYZES->text());
    FDM.Recalculate();
  });
  // ShowError redraws only after a failure, so the new figures of a successful run need this call.
  RefreshGrid();
}

void Tfrm_MERLEGMOD::DateChanged(bool AKezdete)
{
  if (FUpdating || FDM.Merleg().Closed())
    return;
  const QDate was = AKezdete ? FKezdete : FVege;
  const QDate now = AKezdete ? de_KEZDETE->date() : de_VEGE->date();
  // editingFinished also comes when the field merely loses focus, so an unchanged date must not
  // bring up the question.
  if (now == was)
    return;
  // The message box takes the focus from the date field, which can emit editingFinished again; the
  // flag keeps that from opening a second question.
  FUpdating = true;
  const bool yes = AskRecalculate();
  FUpdating = false;
  // On a refusal the field goes back to the last accepted date. If the start was changed from
  // 2023.01.01. to 2023.02.01., it shows 2023.01.01. again and nothing is recalculated.
  if (!yes) {
    FUpdating = true;
    (AKezdete ? de_KEZDETE : de_VEGE)->setDate(was);
    FUpdating = false;
    return;
  }
  (AKezdete ? FKezdete : FVege) = now;
  FDM.SetPeriod(FKezdete, FVege);
  Recalculate();
}

void Tfrm_MERLEGMOD::RoundingChanged(int AKerekites)
{
  // Clicking the button that is already selected also arrives here and is dropped by the last
  // comparison.
  if (FUpdating || FDM.Merleg().Closed() || AKerekites == FKerekites)
    return;
  // By now the group has already checked the clicked button, so a refusal has to check the former
  // one again.
  if (!AskRecalculate()) {
    FUpdating = true;
    if (QAbstractButton *b = rg_KEREKITES->button(FKerekites))
      b->setChecked(true);
    FUpdating = false;
    return;
  }
  FKerekites = AKerekites;
  FDM.SetKerekites(AKerekites);
  Recalculate();
}

// Takes a typed override for one row. Spaces and non-breaking spaces are dropped and the comma is
// the decimal sign, so "1 234,5" is read as 1234.5. An empty cell passes on no value at all, which
// is not the same as typing 0. Text that is not a number is reported and the former figure comes
// back.
void Tfrm_MERLEGMOD::TargyevModEdited(int ARow, const QString &AText)
{
  QString text = AText.trimmed();
  text.remove(u' ').remove(QChar(0x00A0));
  std::optional<Currency> value;
  if (!text.isEmpty()) {
    value = Currency::Parse(text, u',');
    if (!value) {
      zef::ShowMessageOK(QStringLiteral("Érvénytelen szám: %1").arg(AText), zef::TzefDialogKind::dkError);
      RefreshGrid();
      return;
    }
  }
  ShowError([&] { FDM.SetTargyevMod(ARow, value); });
  RefreshGrid();
}

void Tfrm_MERLEGMOD::Lezaras()
{
  // The call's result is not looked at, so only an exception can stop the closing here; ShowError
  // around this method then shows it.
  UserRights().CheckUserRight(Tfrm_MERLEGEK::CloseRightCode, TUserRights::rmExecute);
  if (Ask(QStringLiteral("Lezárja %1 típusú beszámolót?\r\nLezárás után további módosítás nem lehetséges!")
            .arg(FDM.BeszameoloTypeStrAz()),
          {TzefDialogButton::dbYes, TzefDialogButton::dbNo}) != zef::mrYes)
    return;
  FDM.SetMegjegyzes(ed_MEGJEGYZES->text());
  bool nyito = false;
  // Decides whether the statement is closed as a base one. If it does not cover the business year,
  // nyito stays false. If it does and there is no earlier full statement, it is true. If there is
  // one, the user chooses: Yes gives true, No gives false, and Cancel leaves the statement open.
  if (FDM.CoversBusinessYear()) {
    nyito = true;
    if (FDM.FirstFullMerleg()) {
      const int answer =
        Ask(QStringLiteral("Az üzleti évben már található egy alap %1 típusú beszámoló!\r\n\r\nÚj alap beszámolót vagy "
                           "korrekciós beszámolót szeretne?\r\nÚj alap esetén válassza az \"Igen\", korrekció esetén a "
                           "\"Nem\" lehetőséget, vagy válassza a \"Mégsem\" gombot, ha nem akarja lezárni a beszámolót!")
              .arg(FDM.BeszameoloTypeStr().toLower()),
            {TzefDialogButton::dbYes, TzefDialogButton::dbNo, TzefDialogButton::dbCancel});
      if (answer == zef::mrYes)
        nyito = true;
      else if (answer == zef::mrNo)
        nyito = false;
      else
        return;
    }
  }
  FDM.Close(nyito);
  // A closed statement must no longer count as one made only for this editor, which a cancel would
  // delete.
  FDM.IsAutoInsert = false;
  if (Ask(QStringLiteral("Nyomtassam %1 típusú beszámolót?").arg(FDM.BeszameoloTypeStrAz()),
          {TzefDialogButton::dbYes, TzefDialogButton::dbNo}) == zef::mrYes)
    FDM.Print(false);
  // Goes straight to the base class: the statement is already closed, so there is nothing left to
  // confirm or save.
  Tfrm_EBASEBUTTONDIALOG::done(zef::mrOk);
}

// An open statement is stored together with its note before it is printed, and a No ends the whole
// step. A closed one is printed at once, which is possible because RefreshGrid leaves this button
// out of those it disables.
void Tfrm_MERLEGMOD::Nyomtatas()
{
  if (!FDM.Merleg().Closed()) {
    if (Ask(QStringLiteral("Figyelmeztetés!\r\n\r\nNyomtatványon csak letárolt adatok jeleníthetőek meg!\r\nA nyomtatvány "
                           "megjelenítés az adatok rögzítésével jár.\r\n\r\nFolytatja az adatrögzítést és a nyomtatvány "
                           "megjelenítését?"),
            {TzefDialogButton::dbYes, TzefDialogButton::dbNo}) != zef::mrYes)
      return;
    FDM.SetMegjegyzes(ed_MEGJEGYZES->text());
    FDM.Save();
    FDM.IsAutoInsert = false; // stored on purpose: a cancel keeps it
  }
  FDM.Print(true);
}

// Returns true if the dialog may go on closing. OK is questioned only when ConfirmPost is set; any
// other result only when ConfirmCancel is set and there is something to lose.
bool Tfrm_MERLEGMOD::ConfirmClose(int AResult)
{
  const TWindowConfig &config = TModuleConfig::WindowConfig();
  const zef::TzefDialogButtons yesNo{TzefDialogButton::dbYes, TzefDialogButton::dbNo};
  if (AResult == zef::mrOk)
    return !config.ConfirmPost || Ask(QStringLiteral("Valóban rögzíti az adatokat?"), yesNo) == zef::mrYes;
  // A statement made for this editor goes with the cancel, so it counts as a change.
  const bool changed = FDM.Modified() || FDM.IsAutoInsert || ed_MEGJEGYZES->text() != FDM.Merleg().Megjegyzes;
  return !config.ConfirmCancel || !changed ||
         Ask(QStringLiteral("Valóban kilép rögzítés nélkül?"), yesNo) == zef::mrYes;
}

// QDialog's accept and reject both end in done, so the saving and discarding here covers the
// buttons and the Esc key alike. Returning without the base call keeps the dialog open.
void Tfrm_MERLEGMOD::done(int AResult)
{
  if (FDocked)
    return; // the list's detail view never closes by itself
  // With no statement loaded, or a closed one, the dialog closes without questions and without
  // touching the stored data.
  const bool open = FDM.Merleg().ID && !FDM.Merleg().Closed();
  if (open && !ConfirmClose(AResult))
    return;
  if (AResult == zef::mrOk && open) {
    try {
      FDM.SetMegjegyzes(ed_MEGJEGYZES->text());
      // The balance check applies only to statements not marked Eredmeny, and it only warns: the
      // save below still runs.
      if (!FDM.Merleg().Eredmeny && !FDM.EszkozForrasEgyezik())
        Tell(QStringLiteral("A mérleg nem zárható le, mert az eszközök és források összege nem egyezik meg!"));
      FDM.Save();
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
      // The dialog stays open after a failed save, so the typed figures are not lost.
      return;
    }
  } else if (AResult != zef::mrOk && open) {
    // Losing focus while the dialog goes away could otherwise bring up the recalculation question.
    // A failed discard is reported below, but the dialog closes all the same.
    FUpdating = true; // quiet from here on
    try {
      if (FDM.IsAutoInsert)
        FDM.Delete(FDM.Merleg().ID); // made for this editor and never saved
      else
        FDM.Open(FDM.Merleg().ID); // back to the stored figures
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
  }
  FDM.IsAutoInsert = false;
  Tfrm_EBASEBUTTONDIALOG::done(AResult);
}

// ---- Tfrm_MERLEGEK ----

namespace {

// The base-statement mark as a check box that the list does not let change.
class TCheckMarkDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  // Only a value of 1 is shown checked; a null reads as 0 and gives an empty box. The text is
  // cleared so the number does not appear beside the box. Group rows keep their normal look, as
  // they hold a caption and not a mark.
  void initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const override
  {
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    if (AIndex.data(zef::TzefGridModel::GroupRowRole).toBool())
      return;
    AOption->features |= QStyleOptionViewItem::HasCheckIndicator;
    AOption->checkState = AIndex.data(Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    AOption->text.clear();
  }
};

} // namespace

QObject *dm_MERLEGLISTA = nullptr;

Tdm_MERLEGLISTA::Tdm_MERLEGLISTA(QObject *AOwner)
    : QObject(AOwner),
      FMerlegek(std::make_unique<TRegisterQuery>(QStringLiteral("tr_MERLEGEK"), QStringLiteral("qry_MERLEGEK"),
                                                 LedgerNamedSql(QStringLiteral("Merleg\\merlegek_sel")),
                                                 QStringLiteral("MERLEG_ID"))),
      FSorok(std::make_unique<TRegisterQuery>(QStringLiteral("tr_MERLEGSOROK"), QStringLiteral("qry_MERLEGSOROK"),
                                              LedgerNamedSql(QStringLiteral("Merleg\\merlegsorok_sel")),
                                              QStringLiteral("MERLEGSOR_ID")))
{
  setObjectName(QStringLiteral("dm_MERLEGLISTA"));
  // The current firm's current year until the window chooses another; all statements.
  zef::TzefFiredacQuery *q = FMerlegek->Query.get();
  q->SetParamValue(QStringLiteral("CEG_ID"), zef::Variant(TFirmConfig::Instance().CurrentFirmID));
  q->SetParamValue(QStringLiteral("UZLETIEV_ID"), zef::Variant(BusinessYear().ID()));
  q->SetParamValue(QStringLiteral("MERLEG_ID"), zef::Variant::Null());
  // No statement is chosen yet. CurrentChanged sets the real key before it opens this query.
  FSorok->Query->SetParamValue(QStringLiteral("MERLEG_ID"), zef::Variant(0));
  ds_MERLEGEK = new zef::TzefDataSource(q, this);
  ds_MERLEGEK->setObjectName(QStringLiteral("ds_MERLEGEK"));
  ds_MERLEGSOROK = new zef::TzefDataSource(FSorok->Query.get(), this);
  ds_MERLEGSOROK->setObjectName(QStringLiteral("ds_MERLEGSOROK"));
  // The first instance takes the global pointer, and the destructor clears it only if it still
  // points to the object being destroyed, so a second instance does not disturb the first.
  if (!dm_MERLEGLISTA)
    dm_MERLEGLISTA = this;
}

Tdm_MERLEGLISTA::~Tdm_MERLEGLISTA()
{
  if (dm_MERLEGLISTA == this)
    dm_MERLEGLISTA = nullptr;
}

zef::TzefFiredacQuery *Tdm_MERLEGLISTA::qry_MERLEGEK() const { return FMerlegek->Query.get(); }
zef::TzefFiredacQuery *Tdm_MERLEGLISTA::qry_MERLEGSOROK() const { return FSorok->Query.get(); }

Tfrm_MERLEGEK::Tfrm_MERLEGEK(QWidget *AOwner)
    : Tfrm_EBASEDBCLIENTMULTI(AOwner), FLista(*this, &Tdm_MERLEGLISTA::qry_MERLEGEK, QStringLiteral("MERLEG_ID"))
{
  setObjectName(QStringLiteral("frm_MERLEGEK"));
  setWindowTitle(QStringLiteral("Beszámolók"));
  FDM = std::make_unique<Tdm_MERLEG>(zef::TZefDBControllers::Instance().MainController());
  FDM->CegID = TFirmConfig::Instance().CurrentFirmID;
  // Kept as a function because the year can change while the window is open; ReopenList asks for
  // it on each reload.
  CurrentYear = [] { return BusinessYear().ID(); };
  FDM->UzletievID = CurrentYear();
  FDM->UserID = TAppconfig::Instance().CurrentUserID;
  FDM->SendEvent = [](const QString &AName) {
    if (dm_MAIN)
      dm_MAIN->SendEvent(AName);
  };
  // Question and RunDialog stand between this window and its modal dialogs, so Delete and
  // RunEditor do not open one directly.
  Question = [](const QString &AText) { return zef::AskYesNo(AText); };
  RunDialog = [](Tfrm_MERLEGMOD &ADialog) { return ADialog.exec() == zef::mrOk; };

  TRegisterListSpec lista;
  lista.DataModuleClass = QStringLiteral("Tdm_MERLEGLISTA");
  lista.SegmentName = QStringLiteral("MERLEGEK");
  lista.DataSourceName = QStringLiteral("ds_MERLEGEK");
  lista.KeyFields = QStringLiteral("MERLEG_ID");
  lista.Columns = {{"MERLEG_ID", QStringLiteral("Azonosító"), 60, false},
                   {"JELLEG", QStringLiteral("E/M"), 40, true, QStringLiteral("Eredmény vagy mérleg")},
                   {"NYITO", QStringLiteral("A"), 30, true, QStringLiteral("Alap beszámoló")},
                   {"MERLEGSABLON_MEGNEV", QStringLiteral("Sablon"), 330},
                   {"KEZDETE", QStringLiteral("Kezdete"), 95},
                   {"VEGE", QStringLiteral("Vége"), 95},
                   {"KESZITETTEUSER", QStringLiteral("Készítette"), 120},
                   {"KESZULT", QStringLiteral("Készült"), 140},
                   {"LEZARTAUSER", QStringLiteral("Lezárta"), 120},
                   {"LEZARVA", QStringLiteral("Lezárva"), 140},
                   {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 200}};
  lista.RightCode = RightCode;
  lista.SearchFields = {{"MERLEGSABLON_MEGNEV", QStringLiteral("Sablon")}};
  lista.SortField = QStringLiteral("LEZARVA");
  lista.Preview.Visible = true;
  lista.Preview.Column = QStringLiteral("MEGJEGYZES");
  seg_MERLEGEK = SetupRegisterList(*this, gr_DBCLIENT, lista);
  seg_MERLEGEK->DocManagerInfo.Enabled = false;
  // The key column is hidden, and this also keeps it out of the column chooser.
  if (const int c = gr_DBCLIENT->ColumnByName(QStringLiteral("MERLEG_ID")); c >= 0)
    gr_DBCLIENT->Model()->Columns()[size_t(c)].VisibleForCustomization = false;
  gr_DBCLIENT->ColumnsChanged();
  if (const int c = gr_DBCLIENT->ColumnByName(QStringLiteral("NYITO")); c >= 0)
    gr_DBCLIENT->View()->setItemDelegateForColumn(c, new TCheckMarkDelegate(gr_DBCLIENT->View()));
  // "Új" and "Módosít" run the window's own steps, not the segment's dialog.
  seg_MERLEGEK->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
  seg_MERLEGEK->OnActionEdit = [](QAction *, bool &AHandled) { AHandled = true; };
  connect(a_DB_INSERT, &QAction::triggered, this, [this] { Insert(); });
  connect(a_DB_EDIT, &QAction::triggered, this, [this] { Edit(); });
  seg_MERLEGEK->OnActionDelete = [this](QAction *, bool &AHandled) {
    AHandled = true;
    Delete();
  };
  a_PRINT = AddRegisterAction(*this, seg_MERLEGEK, "a_PRINT", QStringLiteral("Nyomtatás"), [this] { Print(); });
  // The handler set before is kept and called first; replacing it outright would lose its rules.
  // For edit and delete this one can only restrict further, to an existing open statement, while
  // printing depends solely on there being a current statement.
  auto previous = seg_MERLEGEK->OnValidateAction;
  seg_MERLEGEK->OnValidateAction = [this, previous](zef::TzefuiDataSegment *ASeg, QAction *AAction, bool &AEnabled) {
    if (previous)
      previous(ASeg, AAction, AEnabled);
    const TMerleg m = Current();
    if (AAction == a_DB_EDIT || AAction == a_DB_DELETE)
      AEnabled = AEnabled && m.ID != 0 && !m.Closed();
    else if (AAction == a_PRINT)
      AEnabled = m.ID != 0;
  };
  seg_MERLEGEK->OnDataSegmentDataChange = [this](zef::TzefuiDataSegment *) { CurrentChanged(); };

  // The rows of the current statement; the docked editor shows them.
  seg_MERLEGSOROK = DBProperties()->DataSegments().Add();
  seg_MERLEGSOROK->Name = QStringLiteral("MERLEGSOROK");
  seg_MERLEGSOROK->DataSourceName = QStringLiteral("ds_MERLEGSOROK");
  // The rows are not opened along with the list: CurrentChanged opens them once it knows the
  // statement's key.
  seg_MERLEGSOROK->OpenMainDataSet = false;
  seg_MERLEGSOROK->SetReadOnly(true);

  // The detail page: the editor docked read-only on the current statement.
  pnl_DETAIL = new QWidget(ts_DETAIL);
  pnl_DETAIL->setObjectName(QStringLiteral("pnl_DETAIL"));
  auto *detail = new QVBoxLayout(pnl_DETAIL);
  detail->setContentsMargins(0, 0, 0, 0);
  // The docked view works on the same data module object as the modal editor, which is why
  // CurrentChanged must not load anything while FInDialog is set.
  FDockDialog = new Tfrm_MERLEGMOD(*FDM, pnl_DETAIL, true);
  detail->addWidget(FDockDialog);
  ts_DETAIL->layout()->setContentsMargins(0, 0, 0, 0);
  ts_DETAIL->layout()->addWidget(pnl_DETAIL);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    resize(screen->availableGeometry().size() * 0.8);
}

Tfrm_MERLEGEK::~Tfrm_MERLEGEK() = default;

void Tfrm_MERLEGEK::RegisterModules()
{
  zef::ZefuiRegisterDataModuleOnce<Tdm_MERLEGLISTA>(&dm_MERLEGLISTA);
  zef::ZefuiRegisterModuleOnce<Tfrm_MERLEGEK>("a_SRVO_ANA_MERLEG", RightCode);
}

// The list is loaded before the refresh client exists. The client is created once and reloads the
// list when one of the three named tables is reported as changed.
void Tfrm_MERLEGEK::Loaded()
{
  Tfrm_EBASEDBCLIENTMULTI::Loaded();
  ReopenList();
  seg_MERLEGEK->UpdateSearchFieldsFromGrid(true);
  // The search box starts on the template's name, not on the hidden key before it.
  if (zef::TzefBarSearchEdit *box = DBProperties()->SearchEdit())
    box->SearchProperties().SetSearchFieldName(QStringLiteral("MERLEGSABLON_MEGNEV"));
  if (!rc_MERLEG)
    rc_MERLEG = LedgerRefreshClient(QStringLiteral("rc_MERLEG"), {"MERLEGEK", "MERLEGSOROK", "MERLEGSABLONOK"},
                                    [this] { ReopenList(); });
}

// Gives null when the window has no data module of this type; CurrentChanged then shows the
// statement without rows.
zef::TzefFiredacQuery *Tfrm_MERLEGEK::SorList() const
{
  auto *dm = qobject_cast<Tdm_MERLEGLISTA *>(DBProperties()->DataModule());
  return dm ? dm->qry_MERLEGSOROK() : nullptr;
}

TMerleg Tfrm_MERLEGEK::Current() const { return FLista.Current(&Tdm_MERLEG::MerlegFromRow); }

int Tfrm_MERLEGEK::RowCount() const { return FLista.RowCount(); }

// Updates the detail view itself instead of relying on a notification from the grid. When the same
// statement is already shown, CurrentChanged does no further loading.
bool Tfrm_MERLEGEK::LocateMerleg(int AID)
{
  const bool found = FLista.Locate(AID);
  CurrentChanged();
  return found;
}

// Reloads the list and returns to a given statement; 0 means the row that is current now. That key
// is read before the reopening, while the cursor still stands on it. A year of 0 from CurrentYear
// leaves the former year in force.
void Tfrm_MERLEGEK::ReopenList(int AKeepID)
{
  if (FInDialog)
    return; // the editor's end reloads the list
  if (!FLista.List())
    return;
  const int keep = AKeepID ? AKeepID : Current().ID;
  // The list follows the year chosen in the main window.
  if (const int year = CurrentYear ? CurrentYear() : 0)
    FDM->UzletievID = year;
  FLista.Reopen(keep, {{QStringLiteral("CEG_ID"), zef::Variant(FDM->CegID)},
                       {QStringLiteral("UZLETIEV_ID"), zef::Variant(FDM->UzletievID)},
                       {QStringLiteral("MERLEG_ID"), zef::Variant::Null()}});
  CurrentChanged();
}

// Brings the detail view in line with the current list row. The actions are validated on every
// call, but the rows are read only when the statement's ID differs from the one last shown, so
// repeated notifications cost little.
void Tfrm_MERLEGEK::CurrentChanged()
{
  seg_MERLEGEK->ValidateActions();
  if (FInDialog)
    return; // the editor holds the data module
  const TMerleg m = Current();
  if (m.ID == FLista.ShownID)
    return;
  // Noted before the rows are read, so a further call arriving meanwhile for the same statement
  // returns at once.
  FLista.ShownID = m.ID;
  std::vector<TMerlegSor> sorok;
  if (zef::TzefFiredacQuery *r = SorList()) {
    r->Close();
    r->SetParamValue(QStringLiteral("MERLEG_ID"), zef::Variant(m.ID));
    r->Open();
    for (r->First(); !r->Eof(); r->Next())
      sorok.push_back(Tdm_MERLEG::SorFromRow(*r));
    // The loop has left the query at its end; the segment bound to it should start on the first
    // row.
    r->First();
  }
  FDM->Show(m, std::move(sorok));
  FDockDialog->ShowCurrent();
}

// Runs the modal editor on the statement already loaded in the data module. Both flags are reset
// on every way out, exceptions included. The dialog's result is not needed, because its done has
// by then stored or discarded the changes.
void Tfrm_MERLEGEK::RunEditor(bool AAutoInsert)
{
  const QScopedValueRollback<bool> guard(FInDialog, true);
  FDM->IsAutoInsert = AAutoInsert;
  const auto reset = qScopeGuard([this] { FDM->IsAutoInsert = false; });
  Tfrm_MERLEGMOD dlg(*FDM, this);
  RunDialog(dlg);
}

void Tfrm_MERLEGEK::Insert()
{
  // Declared outside the try block because the reload at the end needs it after an error too; if
  // it is still 0, the list stays on its present row.
  int id = 0;
  try {
    UserRights().CheckUserRight(RightCode, TUserRights::rmInsert);
    int sablon = 0;
    bool modified = false;
    // Leaving the selector without a template ends the step before anything is created, so no
    // reload is needed.
    if (!TCommon_Selector::SelectForm<int>(TKnowSelectorForm::ksfMerlegSablon, false, sablon, modified) || !sablon)
      return;
    {
      // The new statement stays the data module's until its editor has ended.
      const QScopedValueRollback<bool> guard(FInDialog, true);
      id = FDM->CopySchema(sablon);
    }
    if (id)
      RunEditor(true);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  ReopenList(id);
}

// Tests for a missing or closed statement again, whatever state the action is in. Open loads the
// stored statement into the data module, so the editor does not start from the list row's copy.
void Tfrm_MERLEGEK::Edit()
{
  const TMerleg m = Current();
  if (!m.ID || m.Closed())
    return;
  try {
    UserRights().CheckUserRight(RightCode, TUserRights::rmEdit);
    if (!FDM->Open(m.ID))
      return;
    RunEditor(false);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  ReopenList(m.ID);
}

// A closed statement is not deleted. The right is checked before the question, and a No leaves
// without reloading; after an attempted delete the list is reloaded whether or not it succeeded.
void Tfrm_MERLEGEK::Delete()
{
  const TMerleg m = Current();
  if (!m.ID || m.Closed())
    return;
  try {
    UserRights().CheckUserRight(RightCode, TUserRights::rmDelete);
    if (!Question(QStringLiteral("Valóban törölni akarja?")))
      return;
    FDM->Delete(m.ID);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  ReopenList();
}

void Tfrm_MERLEGEK::Print()
{
  const TMerleg m = Current();
  // The stored statement is loaded first, because printing works from the data module and not from
  // the list row. Closed statements can be printed too.
  if (m.ID && FDM->Open(m.ID))
    FDM->Print(false);
}
