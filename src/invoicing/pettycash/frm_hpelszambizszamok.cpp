/*
 * Shows the settlement numbers in a list, with a second grid below it for the vouchers linked to
 * them, and lets two fields be changed directly in the row. SetupRegisterList builds the list from
 * a specification, and Loaded then opens the data module and binds the second grid. A double click
 * on the mark writes it through the data module at once. The deadline goes through one hidden date
 * editor that is laid over the cell, and EditHatarido, CommitHatarido and CancelHatarido open and
 * close it for both mouse and keyboard.
 */
#include "frm_hpelszambizszamok.h"

#include "dm_hpelszambizszamok.h"
#include "dm_penztarbizonylat.h"

#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QTableView>

Tfrm_HPELSZAMBIZSZAMOK::Tfrm_HPELSZAMBIZSZAMOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_HPELSZAMBIZSZAMOK"));
  setWindowTitle(QStringLiteral("Elszámolási bizonylatszámok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_HPELSZAMBIZSZAMOK");
  spec.SegmentName = QStringLiteral("HPELSZAMBIZSZAMOK");
  spec.DataSourceName = QStringLiteral("ds_HPELSZAMBIZSZAMOK");
  spec.KeyFields = QStringLiteral("HPELSZAMBIZSZAM_ID");
  spec.Columns = {{"KIVEZETVE", QStringLiteral("K"), 24, true, QStringLiteral("Kivezetve")},
                  {"BIZONYLATSZAM", QStringLiteral("Bizonylatszám"), 150},
                  {"HATARIDO", QStringLiteral("Határidő"), 90}};
  spec.RightCode = Tdm_HPELSZAMBIZSZAMOK::RightCode;
  spec.DisplayFieldOnEdit = QStringLiteral("BIZONYLATSZAM");
  spec.Events = {QStringLiteral("HPELSZAMBIZSZAMOK"), QStringLiteral("PENZTARBIZONYLATOK")};
  spec.SearchFields = {{"BIZONYLATSZAM", QStringLiteral("Bizonylatszám")}};
  // The preview line is on, but no column of the numbers carries a text: no line is drawn
  // and the rows keep one height.
  spec.Preview = {true, QString()};
  // Must run before the rest of the constructor: the added print actions need seg_MAIN, and the
  // layout, the date editor and the event filter all use gr_DBCLIENT.
  seg_MAIN = SetupRegisterList(*this, spec);
  // Hiding the two actions would still leave them attached to the segment, so they are detached
  // from it as well.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  a_DB_INSERT->setVisible(false);
  a_DB_EDIT->setVisible(false);

  tv_HPBIZ = new zef::TzefGrid(this);
  tv_HPBIZ->setObjectName(QStringLiteral("tv_HPBIZ"));
  const struct { const char *Field; const char *Caption; int Width; } cols[] = {
      {"LEZARVA", "L", 24},     {"IRANYTEXT", "Irány", 40},         {"BIZONYLATSZAM", "Bizonylatszám", 130},
      {"KELTE", "Kelte", 85},   {"OSSZEG_KEREKITVE", "Összeg", 100}, {"DEVIZANEM", "Dev.", 40},
      {"T_MEGNEVEZES", "Megnevezés", 200}};
  // The captions hold accented letters and are decoded as UTF-8; the field names are plain ASCII.
  for (const auto &c : cols)
    tv_HPBIZ->AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Caption)).Width = c.Width;
  tv_HPBIZ->ColumnsChanged();
  if (QLayout *l = gr_DBCLIENT->parentWidget() ? gr_DBCLIENT->parentWidget()->layout() : nullptr) {
    l->addWidget(new QLabel(QStringLiteral("Kapcsolódó pénztárbizonylatok"), this));
    l->addWidget(tv_HPBIZ);
  }

  a_PRINT_NYILVANTARTO = AddRegisterAction(*this, seg_MAIN, "a_PRINT_NYILVANTARTO",
                                           QStringLiteral("Nyilvántartás nyomtatása"), [] {
                                             Tdm_PENZTARBIZONYLAT::ReportManager()(
                                                 Tdm_HPELSZAMBIZSZAMOK::NyilvantartoJob());
                                           });
  a_PRINT_ELSZAMOLTATO = AddRegisterAction(*this, seg_MAIN, "a_PRINT_ELSZAMOLTATO",
                                           QStringLiteral("Elszámoltató lap nyomtatása"), [this] {
                                             if (Tdm_HPELSZAMBIZSZAMOK *dm = DataModule())
                                               Tdm_PENZTARBIZONYLAT::ReportManager()(dm->ElszamoltatoJob());
                                           });
  // The vouchers' grid follows the numbers' grid: after every grid command it takes its
  // view and selection options, and the best fit fits both.
  for (QAction *a : {a_GR_BESTFIT, a_GR_SHOWGRID, a_GR_SHOWHEADERS, a_GR_SHOWINDICATOR, a_GR_INVERTSELECTION,
                     a_GR_SHOWSUMMARYFOOTER, a_GR_SHOWGROUPPANEL, a_GR_FILTER})
    connect(a, &QAction::triggered, this, [this, a] { SyncHPBiz(a == a_GR_BESTFIT); }, Qt::QueuedConnection);
  // A child of the viewport, so that the cell rectangle EditHatarido sets as its geometry counts
  // from the same origin as the cells.
  de_HATARIDO = new QDateEdit(gr_DBCLIENT->View()->viewport());
  de_HATARIDO->setObjectName(QStringLiteral("de_HATARIDO"));
  de_HATARIDO->setCalendarPopup(true);
  de_HATARIDO->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  de_HATARIDO->hide();
  de_HATARIDO->installEventFilter(this);
  // editingFinished also comes when the focus leaves the editor, so clicking elsewhere commits the
  // date. The visibility test drops the signal that hiding the editor can itself raise, which
  // would otherwise commit a second time or undo an Esc.
  connect(de_HATARIDO, &QDateEdit::editingFinished, this, [this] {
    if (de_HATARIDO->isVisible())
      CommitHatarido();
  });
  gr_DBCLIENT->View()->installEventFilter(this);
  // "K" toggles the written-off mark of the row at once; "Határidő" opens its editor.
  connect(gr_DBCLIENT->View(), &QTableView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    Tdm_HPELSZAMBIZSZAMOK *dm = DataModule();
    if (dm && AIndex.column() == gr_DBCLIENT->ColumnByName(QStringLiteral("HATARIDO"))) {
      EditHatarido();
      return;
    }
    if (!dm || AIndex.column() != gr_DBCLIENT->ColumnByName(QStringLiteral("KIVEZETVE")))
      return;
    // A null mark counts as not written off: null or 0 sets it, any other value clears it.
    const zef::TzefField &k = dm->uds_HPELSZAMBIZSZAMOK()->FieldByName(QStringLiteral("KIVEZETVE"));
    dm->SetKivezetve(k.IsNull() || k.AsInteger() == 0);
  });
}

// Copies one way, from the numbers' grid to the vouchers' grid. The connections to the grid
// commands are queued, so the options are read after the command's direct handlers have changed
// them.
void Tfrm_HPELSZAMBIZSZAMOK::SyncHPBiz(bool ABestFit)
{
  QTableView *bal = gr_DBCLIENT->View();
  QTableView *jobb = tv_HPBIZ->View();
  jobb->setShowGrid(bal->showGrid());
  jobb->horizontalHeader()->setVisible(bal->horizontalHeader()->isVisible());
  jobb->verticalHeader()->setVisible(bal->verticalHeader()->isVisible());
  jobb->setSelectionMode(bal->selectionMode());
  jobb->setSelectionBehavior(bal->selectionBehavior());
  if (ABestFit) {
    // The fitted widths are written back to the column definitions as well, so that the grid's own
    // widths agree with what the view shows.
    jobb->resizeColumnsToContents();
    for (int i = 0; i < tv_HPBIZ->ColumnCount(); ++i)
      tv_HPBIZ->Column(i).Width = jobb->columnWidth(i);
  }
}

// Null when there is no data module or it is of another class; callers test the result before
// using it.
Tdm_HPELSZAMBIZSZAMOK *Tfrm_HPELSZAMBIZSZAMOK::DataModule() const
{
  return qobject_cast<Tdm_HPELSZAMBIZSZAMOK *>(DBProperties()->DataModule());
}

// The date comes from the dataset's current record but the position from the grid's focused row,
// so both must stand on the same number. The result also tells eventFilter whether F2 was used up.
bool Tfrm_HPELSZAMBIZSZAMOK::EditHatarido()
{
  Tdm_HPELSZAMBIZSZAMOK *dm = DataModule();
  zef::TzefDataSet *ds = dm ? dm->uds_HPELSZAMBIZSZAMOK() : nullptr;
  const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("HATARIDO"));
  if (!ds || !ds->Active() || ds->IsEmpty() || col < 0 || gr_DBCLIENT->FocusedRow() < 0)
    return false;
  const zef::TzefField &f = ds->FieldByName(QStringLiteral("HATARIDO"));
  // An empty deadline is offered as today. Confirming it stores today, because CommitHatarido
  // skips the write for an equal date only when the field already had a value.
  de_HATARIDO->setDate(f.IsNull() ? QDate::currentDate() : f.AsDateTime().ToQDate());
  const QModelIndex cell = gr_DBCLIENT->View()->model()->index(gr_DBCLIENT->FocusedRow(), col);
  de_HATARIDO->setGeometry(gr_DBCLIENT->CellRect(cell));
  de_HATARIDO->show();
  de_HATARIDO->setFocus();
  return true;
}

void Tfrm_HPELSZAMBIZSZAMOK::CommitHatarido()
{
  // Hidden before anything else, so that an editingFinished caused by the focus leaving finds the
  // editor invisible and does not come back here.
  de_HATARIDO->hide();
  Tdm_HPELSZAMBIZSZAMOK *dm = DataModule();
  zef::TzefDataSet *ds = dm ? dm->uds_HPELSZAMBIZSZAMOK() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty() || !de_HATARIDO->date().isValid())
    return;
  const zef::TzefField &f = ds->FieldByName(QStringLiteral("HATARIDO"));
  const zef::TDateTime uj = zef::TDateTime::FromQDate(de_HATARIDO->date());
  // Compared by calendar day, so a time of day in the stored value is not a change and causes no
  // write.
  if (!f.IsNull() && f.AsDateTime().ToQDate() == de_HATARIDO->date())
    return;
  dm->SetHatarido(uj);
  gr_DBCLIENT->View()->setFocus();
}

// The order matters: giving the focus to the grid while the editor is still visible would raise
// editingFinished and commit the date being abandoned.
void Tfrm_HPELSZAMBIZSZAMOK::CancelHatarido()
{
  de_HATARIDO->hide();
  gr_DBCLIENT->View()->setFocus();
}

// Watches the date editor and the list's view. Esc and Enter are consumed here, before the editor
// handles them itself; F2 is consumed when an editor was opened and otherwise goes on to the view.
bool Tfrm_HPELSZAMBIZSZAMOK::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(AEvent);
    if (AWatched == de_HATARIDO && (key->key() == Qt::Key_Escape)) {
      CancelHatarido();
      return true;
    }
    if (AWatched == de_HATARIDO && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      CommitHatarido();
      return true;
    }
    if (AWatched == gr_DBCLIENT->View() && key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier &&
        gr_DBCLIENT->View()->currentIndex().column() == gr_DBCLIENT->ColumnByName(QStringLiteral("HATARIDO")))
      return EditHatarido();
  }
  return Tfrm_EBASEDBCLIENTSIMPLE::eventFilter(AWatched, AEvent);
}

void Tfrm_HPELSZAMBIZSZAMOK::UpdateActions()
{
  Tdm_HPELSZAMBIZSZAMOK *dm = DataModule();
  const bool rows = dm && dm->uds_HPELSZAMBIZSZAMOK()->Active() && !dm->uds_HPELSZAMBIZSZAMOK()->IsEmpty();
  a_PRINT_ELSZAMOLTATO->setEnabled(rows);
  a_PRINT_NYILVANTARTO->setEnabled(rows);
  // Can switch delete off but never on, so it has to run after the segment has set the action's
  // state, as Loaded does with ValidateActions.
  a_DB_DELETE->setEnabled(a_DB_DELETE->isEnabled() && rows);
}

void Tfrm_HPELSZAMBIZSZAMOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  if (Tdm_HPELSZAMBIZSZAMOK *dm = DataModule()) {
    // Set before Open, so the data module can already send change events through the segment while
    // it opens. The callback holds this window and must not be called after the window is gone.
    dm->SendEvent = [this](const QString &AName) { seg_MAIN->SendEvent(AName); };
    dm->Open();
    tv_HPBIZ->SetDataSet(dm->uds_HPBIZONYLATOK());
  }
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
  UpdateActions();
}
