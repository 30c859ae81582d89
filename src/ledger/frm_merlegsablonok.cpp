/*
 * Lists the financial statement templates of a firm, shows the focused template's rows in a second
 * grid beside the list, and edits one template in a modal dialog. The list window owns the data
 * module and lends it to the dialog by reference, so both work on the same object. The dialog
 * keeps no rows of its own: its grid is redrawn from EditSorok() after a change, and typed cells
 * go back through PostRow. PrepareEdit has to load those rows before the first redraw. In the list
 * window ReopenList refills the list, and CurrentChanged then brings the second grid into line.
 */
#include "frm_merlegsablonok.h"

#include "ledgersql.h"
#include "ledgerwindowutils.h"

#include "registers/registerwindowsetup.h"

#include "common/firmconfig.h"
#include "shell/dm_main.h"
#include "shell/userrights.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgridsearch.h"
#include "zef/ui/zefmessageform.h"
#include "zef/ui/zeftaskdialog.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Column positions of the editor's grid. They must match the order of the headers passed to Grid()
// in the dialog's constructor, because cells are written and read by these numbers. The list
// window's grid has three columns and uses plain 0 to 2 instead.
enum TCol { cAzon, cSorszam, cMegnev, cKeplet, cCount };

// The last column takes whatever width is left, which is why both callers set widths for the
// columns before it and none for the last.
QTableWidget *Grid(QWidget *AParent, const QStringList &AHeaders)
{
  QTableWidget *g = LedgerRowGrid(AParent, AHeaders);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// The flags are given in full, so a cell without AEditable cannot be opened for typing even where
// the grid allows editing. The grid owns the item once setItem has received it.
QTableWidgetItem *Item(const QString &AText, bool ABold, bool AEditable)
{
  auto *item = new QTableWidgetItem(AText);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | (AEditable ? Qt::ItemIsEditable : Qt::NoItemFlags));
  if (ABold) {
    QFont f = item->font();
    f.setBold(true);
    item->setFont(f);
  }
  return item;
}

// Gives the level that stands at the left margin, from which MerlegSablonSorText measures the
// indent. A template without rows gives 0.
int MaxLevel(const std::vector<TMerlegSablonSor> &ASorok)
{
  int m = 0;
  for (const TMerlegSablonSor &s : ASorok)
    m = std::max(m, s.Szint);
  return m;
}

} // namespace

// Indents by two spaces for each level below AMaxLevel: with a maximum of 3, level 3 gets none,
// level 1 gets 4 and level 0 gets 6. A level above AMaxLevel gets no indent instead of a negative
// count. The formula is added when both it and the format are non-empty, so the editor passes an
// empty format to get the name alone, while " [%1]" turns the formula A+B into "name [A+B]".
QString MerlegSablonSorText(const TMerlegSablonSor &ASor, int AMaxLevel, const QString &AKepletFormat)
{
  QString text = QString(2 * std::max(0, AMaxLevel - ASor.Szint), u' ') + ASor.Megnev;
  if (!ASor.Keplet.isEmpty() && !AKepletFormat.isEmpty())
    text += AKepletFormat.arg(ASor.Keplet);
  return text;
}

// ---- editor ----

Tfrm_MERLEGSABLONMOD::Tfrm_MERLEGSABLONMOD(Tdm_MERLEGSABLONOK &AModule, const TMerlegSablon &ASablon, QWidget *AOwner)
    : Tfrm_EBASEBUTTONDIALOG(AOwner), FDM(AModule), FSablon(ASablon)
{
  setObjectName(QStringLiteral("frm_MERLEGSABLONMOD"));
  setWindowTitle(QStringLiteral("Sablon szerkesztése"));
  td_HIBAK = new zef::TzefTaskDialog(this);
  td_HIBAK->setObjectName(QStringLiteral("td_HIBAK"));
  td_HIBAK->Title = QStringLiteral("Hiba a képletek ellenőrzése során");
  td_HIBAK->Instruction = QStringLiteral("A következő információk alapján javítsa ki a hibákat");
  td_HIBAK->Footer = QStringLiteral("A hiba kijavítás után menthető a sablon!");
  td_HIBAK->CommonButtons = {zef::TzefCommonButton::cbOK};
  auto *lista = td_HIBAK->Contents().Add<zef::TzefcxListViewContentProperties>(QStringLiteral("HIBALISTA"));
  lista->ListColumns = {{QStringLiteral("Azon."), 70},
                        {QStringLiteral("#"), 45},
                        {QStringLiteral("Megnevezés"), 230},
                        {QStringLiteral("Képlet"), 150},
                        {QStringLiteral("Hiba"), 420}};
  lista->Width = 920;
  lista->Height = 260;
  td_HIBAK->Contents().Add<zef::TzefcxButtonContentProperties>(QStringLiteral("MENTES"))->ButtonCaption =
    QStringLiteral("Hibalista mentése");
  // The list is filled from FErrors when the task dialog asks for its items, so FErrors must be
  // set before td_HIBAK runs. The five texts follow the order of ListColumns above.
  td_HIBAK->OnAddListViewItems = [this](const QString &, QTreeWidget *AList) {
    for (const TErrorInfo &e : FErrors)
      AList->addTopLevelItem(new QTreeWidgetItem({e.Azon, e.Sorszam, e.Megnevezes, e.Keplet, e.ErrorText}));
  };
  // The button is recognised by the content name it was added with, so MENTES has to stay the same
  // in both places.
  td_HIBAK->OnButtonClick = [this](const QString &AContent) {
    if (AContent.compare(QStringLiteral("MENTES"), Qt::CaseInsensitive) == 0)
      SaveErrorList();
  };
  // The argument is not used, because the list is read from FErrors. The header takes the name as
  // typed at that moment, which may not be stored yet.
  ShowErrors = [this](const std::vector<TErrorInfo> &) {
    td_HIBAK->Header = ed_MEGNEV->text();
    td_HIBAK->Execute();
  };
  // Replaces whatever name the caller passed with the proposed one; the chosen path comes back in
  // the same variable.
  ChooseErrorFile = [](QString &AFileName) {
    AFileName = QStringLiteral("merlegsablonhibak.csv");
    return zef::SaveFileDialog(false, AFileName, QStringLiteral("csv"), QStringLiteral("csv fájlok (*.csv)|*.csv"));
  };
  AskOpenFile = [](const QString &AText) { return zef::AskYesNo(AText); };
  // Returns the modal result of the pressed button. DeleteRow tells Yes and Yes-to-all apart and
  // takes any other value as a refusal.
  AskDelete = [](const QString &AText) {
    return zef::ShowMessageDialog(AText, zef::TzefDialogKind::dkConfirmation,
                                  {zef::TzefDialogButton::dbYes, zef::TzefDialogButton::dbNo,
                                   zef::TzefDialogButton::dbYesToAll});
  };
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  auto *l = new QVBoxLayout(pnl_DIALOG);
  auto *form = new QFormLayout;
  ed_MEGNEV = new QLineEdit(ASablon.Megnev, pnl_DIALOG);
  // This also cuts a longer name that came with the template to 80 characters, not just typed
  // text.
  ed_MEGNEV->setMaxLength(80);
  ed_MEGJEGYZES = new QLineEdit(ASablon.Megjegyzes, pnl_DIALOG);
  form->addRow(QStringLiteral("Megnevezés:"), ed_MEGNEV);
  form->addRow(QStringLiteral("Megjegyzés:"), ed_MEGJEGYZES);
  l->addLayout(form);
  grd_SOROK = Grid(pnl_DIALOG, {QStringLiteral("Azonosító"), QStringLiteral("#"), QStringLiteral("Megnevezés"),
                                QStringLiteral("Képlet")});
  grd_SOROK->setObjectName(QStringLiteral("grd_SOROK"));
  grd_SOROK->setColumnWidth(cAzon, 80);
  grd_SOROK->setColumnWidth(cSorszam, 50);
  grd_SOROK->setColumnWidth(cMegnev, 460);
  l->addWidget(grd_SOROK, 1);
  btn_UJSOR = AddLeftButton(QStringLiteral("Új sor"));
  btn_SORTORLES = AddLeftButton(QStringLiteral("Sor törlés"));
  resize(980, 700);
  // The rows are loaded into the module first, since RefreshGrid reads them from there. The grid's
  // signals are connected after this first fill, so it is not taken for typing.
  FDM.PrepareEdit(ASablon.ID);
  RefreshGrid(0);
  connect(btn_UJSOR, &QPushButton::clicked, this, &Tfrm_MERLEGSABLONMOD::NewRow);
  connect(btn_SORTORLES, &QPushButton::clicked, this, &Tfrm_MERLEGSABLONMOD::DeleteRow);
  // Setting an item from code fires cellChanged too. FUpdating keeps those signals away from
  // CellEdited, which would otherwise post and redraw in the middle of a redraw.
  connect(grd_SOROK, &QTableWidget::cellChanged, this, [this](int ARow, int ACol) {
    if (!FUpdating)
      CellEdited(ARow, ACol);
  });
  // The delete button follows the focused row, because rows above level 0 cannot be deleted. The
  // bounds are tested since the row is -1 when there is no current cell.
  connect(grd_SOROK, &QTableWidget::currentCellChanged, this, [this](int ARow) {
    const auto &sorok = FDM.EditSorok();
    btn_SORTORLES->setEnabled(ARow >= 0 && ARow < int(sorok.size()) && sorok[size_t(ARow)].Szint == 0);
  });
}

// Rebuilds the grid from the module's rows. ACurrent is the row to focus afterwards; a negative
// value keeps the present one, which is read before the row count changes because shrinking the
// grid can move it.
void Tfrm_MERLEGSABLONMOD::RefreshGrid(int ACurrent)
{
  FUpdating = true;
  const int current = ACurrent >= 0 ? ACurrent : grd_SOROK->currentRow();
  const std::vector<TMerlegSablonSor> &sorok = FDM.EditSorok();
  const int maxLevel = MaxLevel(sorok);
  grd_SOROK->setRowCount(int(sorok.size()));
  for (int r = 0; r < int(sorok.size()); ++r) {
    const TMerlegSablonSor &s = sorok[size_t(r)];
    // On a level 0 row the user may type in all four cells, on a higher row just in the formula.
    const bool bold = s.Szint >= 2, own = s.Szint == 0;
    grd_SOROK->setItem(r, cAzon, Item(s.Azonosito, bold, own));
    grd_SOROK->setItem(r, cSorszam, Item(s.Sorszam, bold, own));
    // An editable name is shown without indent, because CellEdited stores the cell's text as the
    // name. The indented text of the other rows is not read back.
    auto *name = Item(own ? s.Megnev : MerlegSablonSorText(s, maxLevel, QString()), bold, own);
    grd_SOROK->setItem(r, cMegnev, name);
    grd_SOROK->setItem(r, cKeplet, Item(s.Keplet, bold, true));
  }
  // A position past the end is not focused, which also covers a grid that has become empty. The
  // column stays where it was, or becomes 0 when there was none.
  if (current >= 0 && current < grd_SOROK->rowCount())
    grd_SOROK->setCurrentCell(current, std::max(0, grd_SOROK->currentColumn()));
  FUpdating = false;
}

// Posts the row as a whole whichever cell changed, so the column is not needed. It starts from a
// copy of the module's row, which keeps the fields the grid does not show, such as Szint.
void Tfrm_MERLEGSABLONMOD::CellEdited(int ARow, int AColumn)
{
  (void)AColumn;
  if (ARow < 0 || ARow >= int(FDM.EditSorok().size()))
    return;
  TMerlegSablonSor values = FDM.EditSorok()[size_t(ARow)];
  auto text = [this, ARow](int ACol) { return grd_SOROK->item(ARow, ACol) ? grd_SOROK->item(ARow, ACol)->text() : QString(); };
  if (values.Szint == 0) {
    values.Azonosito = text(cAzon);
    values.Sorszam = text(cSorszam);
    values.Megnev = text(cMegnev);
  }
  values.Keplet = text(cKeplet);
  try {
    FDM.PostRow(ARow, values);
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
  // The redraw also runs after a refused post, so the grid shows what the module holds and not
  // what was typed.
  RefreshGrid(ARow);
}

// An empty grid has current row -1, which becomes position 0. InsertRow returns the index of the
// new row, and the focus goes to its first cell so that the identifier can be typed at once.
void Tfrm_MERLEGSABLONMOD::NewRow()
{
  const int at = std::max(0, grd_SOROK->currentRow());
  const int row = FDM.InsertRow(at);
  RefreshGrid(row);
  grd_SOROK->setCurrentCell(row, cAzon);
  grd_SOROK->setFocus();
}

void Tfrm_MERLEGSABLONMOD::DeleteRow()
{
  const int row = grd_SOROK->currentRow();
  // The level is tested again because Ctrl+Delete gets here without the button, which is disabled
  // on such rows.
  if (row < 0 || row >= int(FDM.EditSorok().size()) || FDM.EditSorok()[size_t(row)].Szint != 0)
    return;
  // Yes-to-all is remembered in the dialog object, so later deletions go ahead without a question
  // until this editor is closed.
  if (!FYesToAll) {
    const int answer = AskDelete(QStringLiteral("Valóban törölni akarja?"));
    if (answer == zef::mrYesToAll)
      FYesToAll = true;
    else if (answer != zef::mrYes)
      return;
  }
  try {
    FDM.DeleteRow(row);
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
  // The focus stays at the same position. If index 4 of 5 rows was deleted, min(4, 4 - 1) gives 3.
  // With no rows left the result is -1 and nothing is focused.
  RefreshGrid(std::min(row, int(FDM.EditSorok().size()) - 1));
}

// The module swaps the rows and returns the index to focus, so repeated key presses can carry the
// same row further.
void Tfrm_MERLEGSABLONMOD::MoveRow(bool AUp)
{
  const int row = grd_SOROK->currentRow();
  const int moved = AUp ? FDM.SwapRecordsUp(row) : FDM.SwapRecordsDown(row);
  RefreshGrid(moved);
}

// Row commands from the keyboard: Ctrl+Up and Ctrl+Down move the row, Ctrl+Delete deletes it and
// Insert adds one. These return without calling the base class, which gets the remaining keys.
void Tfrm_MERLEGSABLONMOD::keyPressEvent(QKeyEvent *AEvent)
{
  if (AEvent->modifiers() & Qt::ControlModifier) {
    if (AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Down) {
      MoveRow(AEvent->key() == Qt::Key_Up);
      return;
    }
    if (AEvent->key() == Qt::Key_Delete) {
      DeleteRow();
      return;
    }
  }
  if (AEvent->key() == Qt::Key_Insert) {
    NewRow();
    return;
  }
  Tfrm_EBASEBUTTONDIALOG::keyPressEvent(AEvent);
}

// Works in two stages. Missing required fields are reported first, with the focus put on the row
// concerned; StoreData then either stores the template or returns false with the formula errors. A
// false result keeps the dialog open, because done() stops on it.
bool Tfrm_MERLEGSABLONMOD::Store()
{
  const int incomplete = FDM.FirstIncompleteRow();
  if (incomplete >= 0) {
    ShowError(QStringLiteral("\"Azonosító\" és a \"Megnevezés\" adatokat kötelező megadni!"));
    grd_SOROK->setCurrentCell(incomplete, cAzon);
    return false;
  }
  std::vector<TErrorInfo> errors;
  try {
    if (!FDM.StoreData(ed_MEGNEV->text(), ed_MEGJEGYZES->text(), &errors)) {
      // Set before ShowErrors, because the task dialog's list and SaveErrorList both read this
      // member.
      FErrors = errors;
      ShowErrors(FErrors);
      return false;
    }
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
    return false;
  }
  return true;
}

void Tfrm_MERLEGSABLONMOD::SaveErrorList()
{
  QString file;
  if (!ChooseErrorFile(file))
    return;
  QFile f(file);
  // An existing file is emptied on opening. QFile::write returns -1 on failure, so a failed open
  // and a failed write end in the same message.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Tdm_MERLEGSABLONOK::ErrorListCsv(FErrors)) < 0) {
    ShowError(QStringLiteral("A fájl nem írható: %1").arg(file));
    return;
  }
  // Closing writes out the buffered data, so a program opened on the file next can read it in
  // full.
  f.close();
  if (AskOpenFile(QStringLiteral("Megnyitja a fájl?")))
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// The base class is what closes the dialog, so returning before it keeps the editor open with the
// rows as typed. Any result other than OK passes through without storing.
void Tfrm_MERLEGSABLONMOD::done(int AResult)
{
  if (AResult == zef::mrOk && !Store())
    return;
  Tfrm_EBASEBUTTONDIALOG::done(AResult);
}

// ---- list ----

QObject *dm_MERLEGSABLONLISTA = nullptr;

// The first instance becomes the global dm_MERLEGSABLONLISTA. A second one leaves the pointer
// alone, and the destructor clears it just when it points to the instance being destroyed.
Tdm_MERLEGSABLONLISTA::Tdm_MERLEGSABLONLISTA(QObject *AOwner)
    : QObject(AOwner),
      FQuery(std::make_unique<TRegisterQuery>(QStringLiteral("tr_SABLONOK"), QStringLiteral("qry_SABLONOK"),
                                              LedgerNamedSql(QStringLiteral("Merleg\\sablonok_sel")),
                                              QStringLiteral("MERLEGSABLON_ID")))
{
  setObjectName(QStringLiteral("dm_MERLEGSABLONLISTA"));
  FQuery->Query->SetParamValue(QStringLiteral("CEG_ID"), zef::Variant(TFirmConfig::Instance().CurrentFirmID));
  ds_SABLONOK = new zef::TzefDataSource(FQuery->Query.get(), this);
  ds_SABLONOK->setObjectName(QStringLiteral("ds_SABLONOK"));
  if (!dm_MERLEGSABLONLISTA)
    dm_MERLEGSABLONLISTA = this;
}

Tdm_MERLEGSABLONLISTA::~Tdm_MERLEGSABLONLISTA()
{
  if (dm_MERLEGSABLONLISTA == this)
    dm_MERLEGSABLONLISTA = nullptr;
}

zef::TzefFiredacQuery *Tdm_MERLEGSABLONLISTA::qry_SABLONOK() const { return FQuery->Query.get(); }

Tfrm_MERLEGSABLONOK::Tfrm_MERLEGSABLONOK(QWidget *AOwner)
    : Tfrm_EBASEDBCLIENTSIMPLE(AOwner), FLista(*this, &Tdm_MERLEGSABLONLISTA::qry_SABLONOK, QStringLiteral("MERLEGSABLON_ID"))
{
  setObjectName(QStringLiteral("frm_MERLEGSABLONOK"));
  setWindowTitle(QStringLiteral("Mérleg és eredmény-kimutatás sablonok"));
  // The firm is taken when the window is created, and ReopenList filters the list by this CegID.
  FDM = std::make_unique<Tdm_MERLEGSABLONOK>(zef::TZefDBControllers::Instance().MainController());
  FDM->CegID = TFirmConfig::Instance().CurrentFirmID;
  // dm_MAIN may be null, in which case the event is dropped.
  FDM->SendEvent = [](const QString &AName) {
    if (dm_MAIN)
      dm_MAIN->SendEvent(AName);
  };
  Question = [](const QString &AText) { return zef::AskYesNo(AText); };
  RunDialog = [](Tfrm_MERLEGSABLONMOD &ADialog) { return ADialog.exec() == zef::mrOk; };

  TRegisterListSpec lista;
  lista.DataModuleClass = QStringLiteral("Tdm_MERLEGSABLONLISTA");
  lista.SegmentName = QStringLiteral("MERLEGSABLONOK");
  lista.DataSourceName = QStringLiteral("ds_SABLONOK");
  lista.KeyFields = QStringLiteral("MERLEGSABLON_ID");
  lista.Columns = {{"MERLEGSABLON_ID", QStringLiteral("Azonosító"), 60, false},
                   {"JELLEG", QStringLiteral("Típus"), 50, true, QStringLiteral("Eredmény vagy mérleg")},
                   {"MERLEGSABLON_MEGNEV", QStringLiteral("Megnevezés"), 330},
                   {"MERLEGSABLONTIPUS_MEGNEV", QStringLiteral("Sablon típusa"), 220},
                   {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 200}};
  lista.RightCode = RightCode;
  lista.SearchFields = {{"MERLEGSABLON_MEGNEV", QStringLiteral("Megnevezés")}};
  seg_SABLONOK = SetupRegisterList(*this, lista);
  seg_SABLONOK->DocManagerInfo.Enabled = false;
  a_DB_INSERT->setText(QStringLiteral("Sablon másolása"));
  // "Sablon másolása" and "Módosít" run the window's own steps, not the segment's dialog.
  seg_SABLONOK->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
  seg_SABLONOK->OnActionEdit = [](QAction *, bool &AHandled) { AHandled = true; };
  connect(a_DB_INSERT, &QAction::triggered, this, [this] { Copy(); });
  connect(a_DB_EDIT, &QAction::triggered, this, [this] { Edit(); });
  // Deleting runs from the segment's own handler, so it needs no connection to the triggered
  // signal like the two actions above.
  seg_SABLONOK->OnActionDelete = [this](QAction *, bool &AHandled) {
    AHandled = true;
    Delete();
  };
  // A handler that is already set is kept and called first. The conditions below can switch an
  // action off but not back on, so its refusal stands. The old handler must be saved before the
  // assignment that replaces it.
  auto previous = seg_SABLONOK->OnValidateAction;
  seg_SABLONOK->OnValidateAction = [this, previous](zef::TzefuiDataSegment *ASeg, QAction *AAction, bool &AEnabled) {
    if (previous)
      previous(ASeg, AAction, AEnabled);
    const TMerlegSablon s = Current();
    // Copying needs just a focused template, while changing and deleting also need one that
    // Editable accepts.
    if (AAction == a_DB_INSERT)
      AEnabled = AEnabled && s.ID != 0;
    else if (AAction == a_DB_EDIT || AAction == a_DB_DELETE)
      AEnabled = AEnabled && s.ID != 0 && Tdm_MERLEGSABLONOK::Editable(s);
  };
  seg_SABLONOK->OnDataSegmentDataChange = [this](zef::TzefuiDataSegment *) { CurrentChanged(); };

  // The rows of the focused template beside the list, half of the width.
  pnl_CLIENT->layout()->removeWidget(gr_DBCLIENT);
  auto *split = new QSplitter(Qt::Horizontal, pnl_CLIENT);
  split->setObjectName(QStringLiteral("spl_SOROK"));
  split->addWidget(gr_DBCLIENT);
  auto *right = new QWidget(split);
  auto *rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  lbl_SOROK = new QLabel(right);
  QFont f = lbl_SOROK->font();
  f.setBold(true);
  lbl_SOROK->setFont(f);
  rl->addWidget(lbl_SOROK);
  grd_SOROK = Grid(right, {QStringLiteral("Azonosító"), QStringLiteral("#"), QStringLiteral("Megnevezés")});
  grd_SOROK->setObjectName(QStringLiteral("grd_SOROK"));
  grd_SOROK->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grd_SOROK->setColumnWidth(0, 70);
  grd_SOROK->setColumnWidth(1, 45);
  rl->addWidget(grd_SOROK, 1);
  // The right side already joined the splitter through its parent, so this call moves it to the
  // end and does not add it twice.
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  pnl_CLIENT->layout()->addWidget(split);
  // Takes 80 percent of the usable screen in both directions, for example 1536 x 832 out of 1920 x
  // 1040.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    resize(screen->availableGeometry().size() * 0.8);
}

Tfrm_MERLEGSABLONOK::~Tfrm_MERLEGSABLONOK() = default;

// The list specification in the constructor names the data module class as text, which the
// compiler does not compare with the type registered here.
void Tfrm_MERLEGSABLONOK::RegisterModules()
{
  zef::ZefuiRegisterDataModuleOnce<Tdm_MERLEGSABLONLISTA>(&dm_MERLEGSABLONLISTA);
  zef::ZefuiRegisterModuleOnce<Tfrm_MERLEGSABLONOK>("a_SRVO_MERLEGSABONOK", RightCode);
}

void Tfrm_MERLEGSABLONOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  ReopenList();
  seg_SABLONOK->UpdateSearchFieldsFromGrid(true);
  // The search box starts on the template's name, not on the hidden key before it.
  if (zef::TzefBarSearchEdit *box = DBProperties()->SearchEdit())
    box->SearchProperties().SetSearchFieldName(QStringLiteral("MERLEGSABLON_MEGNEV"));
  // Created once, even if Loaded runs again. A change event for either table reopens the list and
  // tries to keep the focused template.
  if (!rc_SABLONOK)
    rc_SABLONOK = LedgerRefreshClient(QStringLiteral("rc_SABLONOK"), {"MERLEGSABLONOK", "MERLEGSABLONSOROK"},
                                      [this] { ReopenList(); });
}

TMerlegSablon Tfrm_MERLEGSABLONOK::Current() const { return FLista.Current(&Tdm_MERLEGSABLONOK::SablonFromRow); }

int Tfrm_MERLEGSABLONOK::RowCount() const { return FLista.RowCount(); }

// CurrentChanged runs whether or not the ID was found, so the pane beside the list matches the
// focus in both cases.
bool Tfrm_MERLEGSABLONOK::LocateSablon(int AID)
{
  const bool found = FLista.Locate(AID);
  CurrentChanged();
  return found;
}

// Without an ID the focused template's own ID is used, read before the query is reopened. When
// FLista.Reopen returns false the pane is left as it is.
void Tfrm_MERLEGSABLONOK::ReopenList(int AKeepID)
{
  if (FLista.Reopen(AKeepID ? AKeepID : Current().ID, {{QStringLiteral("CEG_ID"), zef::Variant(FDM->CegID)}}))
    CurrentChanged();
}

// The actions are validated before the early return, so they are brought up to date even when the
// focus stays on the same template. ShownID then spares reading the rows again for the template
// already on show. With ID 0 nothing is read and the grid is emptied.
void Tfrm_MERLEGSABLONOK::CurrentChanged()
{
  seg_SABLONOK->ValidateActions();
  const TMerlegSablon s = Current();
  if (s.ID == FLista.ShownID)
    return;
  FLista.ShownID = s.ID;
  lbl_SOROK->setText(s.Megnev);
  const std::vector<TMerlegSablonSor> sorok = s.ID ? FDM->Sorok(s.ID) : std::vector<TMerlegSablonSor>();
  const int maxLevel = MaxLevel(sorok);
  grd_SOROK->setRowCount(int(sorok.size()));
  for (int r = 0; r < int(sorok.size()); ++r) {
    const TMerlegSablonSor &row = sorok[size_t(r)];
    const bool bold = row.Szint >= 2;
    grd_SOROK->setItem(r, 0, Item(row.Azonosito, bold, false));
    grd_SOROK->setItem(r, 1, Item(row.Sorszam, bold, false));
    grd_SOROK->setItem(r, 2, Item(MerlegSablonSorText(row, maxLevel, QStringLiteral(" [%1]")), bold, false));
  }
}

// The copy is made first and edited afterwards, so cancelling the editor leaves the new template
// in place.
void Tfrm_MERLEGSABLONOK::Copy()
{
  const TMerlegSablon s = Current();
  if (!s.ID)
    return;
  try {
    UserRights().CheckUserRight(RightCode, TUserRights::rmInsert);
    if (!Question(QStringLiteral("Lemásolja a sablont?")))
      return;
    const int id = FDM->CopySchema(s.ID);
    if (!id)
      return;
    ReopenList(id);
    // The editor gets the copy's record from the reopened list. If the copy did not get the focus
    // there, no editor is opened, because Current() would be another template.
    if (Current().ID == id) {
      Tfrm_MERLEGSABLONMOD dlg(*FDM, Current(), this);
      RunDialog(dlg);
      ReopenList(id);
    }
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
}

// The list is reopened on the same template whether the editor was accepted or cancelled, since
// the result of RunDialog is not used.
void Tfrm_MERLEGSABLONOK::Edit()
{
  const TMerlegSablon s = Current();
  if (!s.ID || !Tdm_MERLEGSABLONOK::Editable(s))
    return;
  try {
    UserRights().CheckUserRight(RightCode, TUserRights::rmEdit);
    Tfrm_MERLEGSABLONMOD dlg(*FDM, s, this);
    RunDialog(dlg);
    ReopenList(s.ID);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
}

// Answering No returns at once and leaves the list alone. The right is checked before the
// question, so an exception from the check is shown without asking first.
void Tfrm_MERLEGSABLONOK::Delete()
{
  const TMerlegSablon s = Current();
  if (!s.ID || !Tdm_MERLEGSABLONOK::Editable(s))
    return;
  try {
    UserRights().CheckUserRight(RightCode, TUserRights::rmDelete);
    if (!Question(QStringLiteral("Valóban törölni akarja?")))
      return;
    FDM->DeleteSablon(s.ID);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  // Reached after a failed deletion too, so the list is read again in both cases.
  ReopenList();
}
