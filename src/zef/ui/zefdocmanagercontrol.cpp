/*
 * Builds a panel that shows a document manager's folders and documents as a tree, with a details
 * table, a version history and a set of actions below. Tree rows hold raw pointers to the
 * manager's entries, and most operations begin by reading the entry of the current row. User
 * actions run through a wrapper that shows exceptions as messages and then recomputes which
 * actions are enabled. Questions to the user go through optional callbacks, and code that waits
 * for an answer finds its entry again by id afterwards. Moves and deletions go to the manager
 * first and to the visible rows second, so an exception leaves the rows as they were.
 */
#include "zefdocmanagercontrol.h"

#include "zef/common/dialogs.h"
#include "zef/common/strutils.h"
#include "zef/common/systemhelpers.h"

#include <QActionGroup>
#include <QDesktopServices>
#include <QUrl>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace zef {

namespace {

// The captions are UTF-8 literals with accented letters, so they have to be decoded explicitly.
QString CtlText(const char *AText) { return QString::fromUtf8(AText); }

// These values are both row numbers of the details table and indexes into kInfoCaptions, so the
// two lists must keep the same order. kInfoRowCount has to stay last: with nine rows before it, it
// equals 9 and sizes the array and the table.
enum TInfoRow { row_NAME, row_CREATED, row_CREATOR, row_COMMENT, row_FILENAME, row_VERSION, row_MD5,
                row_CHECKOUTER, row_CHECKOUTTIME, kInfoRowCount };

const char *const kInfoCaptions[kInfoRowCount] = {"Dokumentum neve", "Csatolás ideje", "Csatolta", "Megjegyzés",
                                                  "Fájl neve", "Verziószám", "MD5", "Kikölcsönözte",
                                                  "Kölcsönzés ideje"};

// Null and empty values are caught before the conversion and give an empty text, so an entry
// without a checkout time shows a blank cell.
QString DateTimeText(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QString();
  return AValue.AsDateTime().ToQDateTime().toString(QStringLiteral("yyyy.MM.dd. hh:mm:ss"));
}

// The library's own Exception carries its text as Message(), so that is preferred; for other
// exceptions what() is read as UTF-8.
QString ErrorText(const std::exception &AError)
{
  if (auto *e = dynamic_cast<const Exception *>(&AError))
    return e->Message();
  return QString::fromUtf8(AError.what());
}

} // namespace

// ---- the tree ----------------------------------------------------------------------------------

TzefDockTree::TzefDockTree(TzefDocManagerControl *AOwner) : QTreeWidget(AOwner), FOwner(AOwner)
{
  setObjectName(QStringLiteral("DocTree"));
  setHeaderHidden(true);
  setColumnCount(1);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  // Drops act on the focused entry, not on a list of dragged rows. That holds only while a single
  // row can be selected.
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Makes the tree emit customContextMenuRequested, which the control answers with its own menu.
  setContextMenuPolicy(Qt::CustomContextMenu);
}

// Finds the entry under APos and asks the control whether the focused entry may go there. Over
// empty space AFolder stays null, which stands for the top level. AFolder can also come back as a
// document, in which case CanMove refuses it, so use it only when the result is true.
bool TzefDockTree::DropTarget(const QPoint &APos, TzefDocumentData *&AFolder) const
{
  AFolder = nullptr;
  QTreeWidgetItem *item = itemAt(APos);
  if (item)
    AFolder = static_cast<TzefDocumentData *>(item->data(0, TzefDocManagerControl::DataRole).value<void *>());
  return FOwner->CanMove(FOwner->FocusedData(), AFolder);
}

// Accepting or ignoring here is what gives the user feedback during the drag; drags from other
// widgets are refused. The same test runs again on the drop.
void TzefDockTree::dragMoveEvent(QDragMoveEvent *AEvent)
{
  TzefDocumentData *folder = nullptr;
  if (AEvent->source() == this && DropTarget(AEvent->position().toPoint(), folder))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void TzefDockTree::dropEvent(QDropEvent *AEvent)
{
  TzefDocumentData *folder = nullptr;
  // The tree moves its own nodes; Qt's item move is never used.
  AEvent->setDropAction(Qt::IgnoreAction);
  // The event is accepted but reports IgnoreAction. If it reported a move, Qt's view would remove
  // the dragged row itself once the drag ended, on top of the move done by MoveEntry.
  AEvent->accept();
  if (AEvent->source() != this || !DropTarget(AEvent->position().toPoint(), folder))
    return;
  // Drops do not pass through the wrapper used for the actions, so exceptions from MoveEntry have
  // to be caught here and must not escape into Qt's event handling.
  try {
    FOwner->MoveEntry(FOwner->FocusedData(), folder);
  } catch (const std::exception &e) {
    ShowMessageOK(ErrorText(e));
  }
}

// ---- the control -------------------------------------------------------------------------------

TzefDocManagerControl::TzefDocManagerControl(QWidget *AParent)
    : QWidget(AParent), FDocManager(new TzefDocManager(this))
{
  // The order of construction matters: the tree, pages and actions must exist before the signals
  // are connected, and the closing calls to SetDocSort, ShowData and UpdateActions use all of
  // them.
  setObjectName(QStringLiteral("dm_CLIENT"));
  resize(260, 500);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Vertical, this);
  layout->addWidget(FSplitter);
  FTree = new TzefDockTree(this);
  FSplitter->addWidget(FTree);
  FBottom = new QWidget(FSplitter);
  FBottom->setObjectName(QStringLiteral("pnl_BOTTOM"));
  FSplitter->addWidget(FBottom);
  // Extra height goes to the tree, while the lower panel keeps its size. The start sizes 270 and
  // 230 add up to the initial height of 500.
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);
  FSplitter->setSizes({270, 230});
  auto *bottom = new QVBoxLayout(FBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  FButtons = new QToolBar(FBottom);
  FButtons->setObjectName(QStringLiteral("ButtonBar"));
  FButtons->setIconSize(QSize(20, 20));
  FButtons->setStyleSheet(QStringLiteral("QToolButton { padding: 1px; }"));
  FButtons->setFixedHeight(29);
  bottom->addWidget(FButtons);
  FPages = new QTabWidget(FBottom);
  FPages->setObjectName(QStringLiteral("pc_DOC"));
  bottom->addWidget(FPages);

  // The table is created without cell items; ShowData adds each one the first time it writes to
  // that row.
  FInfo = new QTableWidget(kInfoRowCount, 1, FPages);
  FInfo->setObjectName(QStringLiteral("DocInfo"));
  FInfo->horizontalHeader()->hide();
  FInfo->horizontalHeader()->setStretchLastSection(true);
  FInfo->verticalHeader()->setMinimumWidth(113);
  FInfo->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList captions;
  for (const char *c : kInfoCaptions)
    captions << CtlText(c);
  FInfo->setVerticalHeaderLabels(captions);
  FPages->addTab(FInfo, CtlText("Dokumentum"));

  FHistory = new QTreeWidget(FPages);
  FHistory->setObjectName(QStringLiteral("HistoryList"));
  FHistory->setRootIsDecorated(false);
  FHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
  // LoadHistory fills these columns by number, and the double-click handler reads the version from
  // column 1, so a change of order must be made in all three places.
  FHistory->setHeaderLabels({QStringLiteral("ID"), CtlText("Ver."), CtlText("Létrehozva"), CtlText("Létrehozta")});
  FHistory->setColumnWidth(0, 1);
  FHistory->setColumnWidth(1, 30);
  FHistory->setColumnWidth(2, 123);
  FPages->addTab(FHistory, CtlText("Verzió történet"));

  Action_NewItem = MakeAction("Action_NewItem", CtlText("Új Dokumentum csatolása"), QStringLiteral("document-new"));
  Action_NewFolder = MakeAction("Action_NewFolder", CtlText("Új könyvtár létrehozása"), QStringLiteral("folder-new"));
  Action_Edit = MakeAction("Action_Edit", CtlText("Módosítás"), QStringLiteral("document-properties"));
  Action_Delete = MakeAction("Action_Delete", CtlText("Törlés"), QStringLiteral("edit-delete"));
  Action_View = MakeAction("Action_View", CtlText("Dokumentum megtekintése"), QStringLiteral("document-open"));
  Action_Save = MakeAction("Action_Save", CtlText("Dokumentum mentése"), QStringLiteral("document-save-as"));
  Action_Print = MakeAction("Action_Print", CtlText("Dokumentum nyomtatása"), QStringLiteral("document-print"));
  Action_CheckOut = MakeAction("Action_CheckOut", CtlText("Dokumentum kikölcsönzése módosításra"),
                               QStringLiteral("go-down"));
  Action_CheckIn = MakeAction("Action_CheckIn", CtlText("Kölcsönzött dokumentum visszahelyezése"),
                              QStringLiteral("go-up"));
  Action_SimpleCheckIn = MakeAction("Action_SimpleCheckIn", CtlText("Kölcsönzés visszavonása"), QString());
  // Action_SimpleCheckIn is left off the button bar, has no icon and is reached through the
  // context menu.
  for (QAction *a : {Action_NewItem, Action_NewFolder, Action_Edit, Action_Delete, Action_View, Action_Save,
                     Action_Print, Action_CheckOut, Action_CheckIn})
    FButtons->addAction(a);

  auto *sortGroup = new QActionGroup(this);
  auto *dirGroup = new QActionGroup(this);
  // Each pair gives the member that receives the new action and its caption. The row position also
  // decides the sort key: row 0 gets tag 1, row 4 gets tag 5, and the tag is cast straight to
  // TDocSort. The enum values, this table and sortNames must therefore stay in the same order.
  const std::pair<QAction **, const char *> sorts[] = {
    {&Action_Sort_Name, "Név szerinti rendezés"},
    {&Action_Sort_FileName, "Fájl név szerinti rendezés"},
    {&Action_Sort_OriginalFileName, "Eredeti fájl név szerinti rendezés"},
    {&Action_Sort_CreationDate, "Létrehozás dátuma szerinti rendezés"},
    {&Action_Sort_Creator, "Létrehozó szerinti rendezés"}};
  static const char *const sortNames[] = {"Action_Sort_Name", "Action_Sort_FileName", "Action_Sort_OriginalFileName",
                                          "Action_Sort_CreationDate", "Action_Sort_Creator"};
  int tag = 1;
  for (const auto &s : sorts) {
    QAction *a = MakeAction(sortNames[tag - 1], CtlText(s.second), QString());
    a->setCheckable(true);
    // SetDocSort compares this number with the chosen sort to decide which action is ticked.
    a->setData(tag);
    sortGroup->addAction(a);
    // The tag is captured by value, so each action keeps its own number while the loop variable
    // moves on. The signal is triggered, not toggled, so the setChecked calls in SetDocSort do not
    // call back into it.
    connect(a, &QAction::triggered, this, [this, tag] { SetDocSort(TDocSort(tag)); });
    *s.first = a;
    ++tag;
  }
  Action_Sort_Asc = MakeAction("Action_Sort_Asc", CtlText("Növekvő sorrend"), QString());
  Action_Sort_Desc = MakeAction("Action_Sort_Desc", CtlText("Csökkenő sorrend"), QString());
  Action_Sort_Asc->setData(0);
  Action_Sort_Desc->setData(1);
  for (QAction *a : {Action_Sort_Asc, Action_Sort_Desc}) {
    a->setCheckable(true);
    dirGroup->addAction(a);
  }
  connect(Action_Sort_Asc, &QAction::triggered, this, [this] { SetDocSortDirection(TDocSortDirection::sdAscending); });
  connect(Action_Sort_Desc, &QAction::triggered, this,
          [this] { SetDocSortDirection(TDocSortDirection::sdDescending); });

  FMenu = new QMenu(this);
  FMenu->addActions({Action_NewItem, Action_NewFolder, Action_Edit, Action_Delete});
  FMenu->addSeparator();
  FMenu->addActions({Action_View, Action_Save, Action_Print});
  FMenu->addSeparator();
  FMenu->addActions({Action_CheckOut, Action_CheckIn, Action_SimpleCheckIn});
  FMenu->addSeparator();
  QMenu *sortMenu = FMenu->addMenu(CtlText("Rendezés"));
  sortMenu->addActions({Action_Sort_Name, Action_Sort_FileName, Action_Sort_OriginalFileName,
                        Action_Sort_CreationDate, Action_Sort_Creator});
  sortMenu->addSeparator();
  sortMenu->addActions({Action_Sort_Asc, Action_Sort_Desc});
  // The position arrives in the coordinates of the tree's viewport, so the viewport has to
  // translate it; mapping through the tree itself would ignore the viewport's offset.
  connect(FTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &APos) { FMenu->popup(FTree->viewport()->mapToGlobal(APos)); });

  // Wraps a piece of work into a slot that reports exceptions through ShowError and refreshes the
  // actions whether or not the work succeeded. AWork is captured by value because the connection
  // outlives this constructor.
  auto guardedUi = [this](const std::function<void()> &AWork) {
    return [this, AWork] {
      try {
        AWork();
      } catch (const std::exception &e) {
        ShowError(ErrorText(e));
      }
      UpdateActions();
    };
  };
  connect(Action_NewItem, &QAction::triggered, this, guardedUi([this] { EditFolderOrItem(false, true); }));
  connect(Action_NewFolder, &QAction::triggered, this, guardedUi([this] { EditFolderOrItem(true, true); }));
  connect(Action_Edit, &QAction::triggered, this, guardedUi([this] {
            if (TzefDocumentData *d = FocusedData())
              EditFolderOrItem(d->Directory, false);
          }));
  connect(Action_Delete, &QAction::triggered, this, guardedUi([this] { DeleteFocused(); }));
  connect(Action_View, &QAction::triggered, this, guardedUi([this] { ViewFocused(); }));
  connect(Action_Save, &QAction::triggered, this, guardedUi([this] { SaveFocused(); }));
  connect(Action_Print, &QAction::triggered, this, guardedUi([this] { PrintFocused(); }));
  connect(Action_CheckOut, &QAction::triggered, this, guardedUi([this] { CheckOutFocused(); }));
  connect(Action_CheckIn, &QAction::triggered, this, guardedUi([this] { CheckInFocused(); }));
  connect(Action_SimpleCheckIn, &QAction::triggered, this, guardedUi([this] { CancelCheckOutFocused(); }));

  // The history is loaded only while its page is open. When another page is showing, the load
  // waits until the user switches, which the currentChanged handler below takes care of.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this] {
    ShowData(FocusedData());
    UpdateActions();
    if (FPages->currentWidget() == FHistory)
      LoadHistory();
  });
  // A double click on a folder does nothing here and is left to the tree, which expands or
  // collapses it.
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, guardedUi([this] {
            if (TzefDocumentData *d = FocusedData(); d && !d->Directory)
              ViewFocused();
          }));
  connect(FPages, &QTabWidget::currentChanged, this, [this] {
    if (FPages->currentWidget() == FHistory)
      LoadHistory();
    UpdateActions();
  });
  // Opens the version of the clicked row, not the current one: column 1 holds the version text
  // that LoadHistory wrote.
  connect(FHistory, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *AItem) {
    try {
      if (TzefDocumentData *d = FocusedData(); d && AItem)
        FDocManager->ExecuteDoc(d, QStringLiteral("Open"), AItem->text(1));
    } catch (const std::exception &e) {
      ShowError(ErrorText(e));
    }
  });
  // When the manager has prepared its data, the whole tree is built anew, and entry pointers taken
  // earlier should not be relied on after that.
  FDocManager->OnAfterPrepareDataSets = [this] { RebuildTree(); };
  SetDocSort(TDocSort::dsName);
  Action_Sort_Asc->setChecked(true);
  ShowData(nullptr);
  UpdateActions();
}

// The callback captures this control. Clearing it first keeps a late call from the manager from
// reaching a control that is being destroyed.
TzefDocManagerControl::~TzefDocManagerControl() { FDocManager->OnAfterPrepareDataSets = {}; }

// Creates an action owned by the control. An empty AIcon ends the method early and gives a
// text-only action.
QAction *TzefDocManagerControl::MakeAction(const char *AName, const QString &ACaption, const QString &AIcon)
{
  auto *a = new QAction(ACaption, this);
  a->setObjectName(QString::fromLatin1(AName));
  a->setToolTip(ACaption);
  if (AIcon.isEmpty())
    return a;
  // The icon theme's picture; without a theme a picture of the style that tells the
  // actions apart.
  static const std::pair<const char *, QStyle::StandardPixmap> fallbacks[] = {
    {"document-new", QStyle::SP_FileIcon},
    {"folder-new", QStyle::SP_FileDialogNewFolder},
    {"document-properties", QStyle::SP_FileDialogDetailedView},
    {"edit-delete", QStyle::SP_TrashIcon},
    {"document-open", QStyle::SP_FileDialogContentsView},
    {"document-save-as", QStyle::SP_DialogSaveButton},
    {"document-print", QStyle::SP_DesktopIcon},
    {"go-down", QStyle::SP_ArrowDown},
    {"go-up", QStyle::SP_ArrowUp}};
  // Starting from the plain file picture means a name missing from the table still gets an icon.
  // For example, "go-up" finds SP_ArrowUp, while an unlisted name keeps SP_FileIcon.
  QStyle::StandardPixmap fallback = QStyle::SP_FileIcon;
  for (const auto &f : fallbacks)
    if (AIcon == QLatin1String(f.first))
      fallback = f.second;
  a->setIcon(QIcon::fromTheme(AIcon, style()->standardIcon(fallback)));
  return a;
}

// The ticks are set on every call, so they also follow a change made from code, but the tree is
// sorted only when the value differs. Choosing the current sort again therefore costs nothing and
// does not fire OnChangeSortParams.
void TzefDocManagerControl::SetDocSort(TDocSort AValue)
{
  const bool changed = FDocSort != AValue;
  FDocSort = AValue;
  for (QAction *a : {Action_Sort_Name, Action_Sort_FileName, Action_Sort_OriginalFileName, Action_Sort_CreationDate,
                     Action_Sort_Creator})
    a->setChecked(a->data().toInt() == int(AValue));
  if (changed)
    SortTree();
}

// Works like SetDocSort: ticks on each call, sorting only on a real change.
void TzefDocManagerControl::SetDocSortDirection(TDocSortDirection AValue)
{
  const bool changed = FDocSortDirection != AValue;
  FDocSortDirection = AValue;
  Action_Sort_Asc->setChecked(AValue == TDocSortDirection::sdAscending);
  Action_Sort_Desc->setChecked(AValue == TDocSortDirection::sdDescending);
  if (changed)
    SortTree();
}

void TzefDocManagerControl::SetReadOnly(bool AValue)
{
  FReadOnly = AValue;
  UpdateActions();
}

// The new setting must be stored before the loop, since UpdateItem picks each icon through
// IconFor, which reads it.
void TzefDocManagerControl::SetUseNativeIcons(bool AValue)
{
  FUseNativeIcons = AValue;
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    UpdateItem(*it);
}

// Ends one level of postponed sorting. With the counter at 2, the first call lowers it to 1 and
// leaves the tree alone; the second reaches 0 and sorts. The counter does not drop below zero, so
// an extra call just sorts again.
void TzefDocManagerControl::EndSortUpdate()
{
  if (FSortUpdate > 0)
    --FSortUpdate;
  if (FSortUpdate == 0)
    SortTree();
}

// Returns null when the tree has no current row. The row stores the entry as void *, made from a
// TzefDocumentData pointer in AddItem, so it must be cast back to exactly that type.
TzefDocumentData *TzefDocManagerControl::FocusedData() const
{
  QTreeWidgetItem *item = FTree->currentItem();
  return item ? static_cast<TzefDocumentData *>(item->data(0, DataRole).value<void *>()) : nullptr;
}

// Searches all rows and compares addresses only, without looking into the entry. The cost grows
// with the size of the tree; null means that the entry has no row.
QTreeWidgetItem *TzefDocManagerControl::ItemOf(const TzefDocumentData *AData) const
{
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->data(0, DataRole).value<void *>() == AData)
      return *it;
  return nullptr;
}

// Does nothing when the entry has no row, so the current row then stays as it is.
void TzefDocManagerControl::FocusData(TzefDocumentData *AData)
{
  if (QTreeWidgetItem *item = ItemOf(AData)) {
    FTree->setCurrentItem(item);
    item->setSelected(true);
  }
}

// Native icons are chosen from the file name alone; the provider is created on first use and then
// shared by all controls.
QIcon TzefDocManagerControl::IconFor(const TzefDocumentData *AData) const
{
  if (FUseNativeIcons) {
    static QFileIconProvider provider;
    if (AData->Directory)
      return provider.icon(QFileIconProvider::Folder);
    return provider.icon(QFileInfo(AData->FileName));
  }
  return AData->Directory ? style()->standardIcon(QStyle::SP_DirIcon) : style()->standardIcon(QStyle::SP_FileIcon);
}

// Brings a row up to date with its entry: text, icon and flags. Rows without an entry are left
// untouched.
void TzefDocManagerControl::UpdateItem(QTreeWidgetItem *AItem)
{
  auto *data = static_cast<TzefDocumentData *>(AItem->data(0, DataRole).value<void *>());
  if (!data)
    return;
  AItem->setText(0, data->Name);
  AItem->setIcon(0, IconFor(data));
  // The flags are replaced as a whole. Documents do not get the drop flag, and without the
  // editable flag a row cannot be renamed in place, so renaming goes through Action_Edit.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (data->Directory)
    flags |= Qt::ItemIsDropEnabled;
  AItem->setFlags(flags);
}

QTreeWidgetItem *TzefDocManagerControl::AddItem(QTreeWidgetItem *AParent, TzefDocumentData *AData)
{
  auto *item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(FTree);
  // The pointer has to be stored before UpdateItem runs, because UpdateItem reads the entry from
  // the row and returns early without it.
  item->setData(0, DataRole, QVariant::fromValue(static_cast<void *>(AData)));
  UpdateItem(item);
  return item;
}

// Throws away the rows and builds them again from the manager's data, then focuses the first
// top-level row.
void TzefDocManagerControl::RebuildTree()
{
  FTree->clear();
  // A std::function is used so the lambda can call itself. The root node gets no row: its children
  // are added with a null parent and become top-level rows, and each later level hangs below the
  // row just created.
  std::function<void(QTreeWidgetItem *, TzefTreeData *)> add = [&](QTreeWidgetItem *AParent, TzefTreeData *ANode) {
    for (int i = 0; i < ANode->ChildCount(); ++i) {
      auto *d = static_cast<TzefDocumentData *>(ANode->GetChildren(i));
      add(AddItem(AParent, d), d);
    }
  };
  add(nullptr, FDocManager->RootData());
  if (FTree->topLevelItemCount() > 0) {
    FTree->setCurrentItem(FTree->topLevelItem(0));
    FTree->topLevelItem(0)->setSelected(true);
  }
  FTree->expandAll();
  // Needed for an empty tree, where no row becomes current and the details must still be blanked.
  ShowData(FocusedData());
  UpdateActions();
}

// Enables each action from three facts: the focused entry, the read-only setting and whether key
// fields are set. Viewing, saving and printing stay available in read-only mode. For a writable
// document that is checked out, Action_CheckOut is off and both check-in actions are on.
void TzefDocManagerControl::UpdateActions()
{
  TzefDocumentData *d = FocusedData();
  const bool doc = d && !d->Directory;
  // Key fields made only of spaces count as none, which blocks adding entries.
  const bool hasKeys = !FDocManager->KeyFields().trimmed().isEmpty();
  Action_NewItem->setEnabled(!FReadOnly && hasKeys);
  Action_NewFolder->setEnabled(!FReadOnly && hasKeys);
  Action_Edit->setEnabled(d && !FReadOnly);
  Action_Delete->setEnabled(d && !FReadOnly);
  Action_View->setEnabled(doc);
  Action_Save->setEnabled(doc);
  Action_Print->setEnabled(doc);
  // The order of the tests matters: doc is true only when d is not null, so it must come before
  // d->CheckedOut().
  Action_CheckOut->setEnabled(!FReadOnly && doc && !d->CheckedOut());
  Action_CheckIn->setEnabled(!FReadOnly && doc && d->CheckedOut());
  Action_SimpleCheckIn->setEnabled(Action_CheckIn->isEnabled());
}

// Fills the details table. A null AData uses the document layout with empty cells. For a folder
// six of the nine rows are hidden, leaving name, creation time and creator.
void TzefDocManagerControl::ShowData(TzefDocumentData *AData)
{
  auto set = [this](int ARow, const QString &AText) {
    auto *item = FInfo->item(ARow, 0);
    if (!item) {
      item = new QTableWidgetItem;
      FInfo->setItem(ARow, 0, item);
    }
    item->setText(AText);
  };
  const bool folder = AData && AData->Directory;
  for (int r : {int(row_COMMENT), int(row_VERSION), int(row_MD5), int(row_CHECKOUTER), int(row_FILENAME),
                int(row_CHECKOUTTIME)})
    FInfo->setRowHidden(r, folder);
  // The first caption depends on the kind of entry. The table owns the header item and deletes the
  // previous one when it is replaced.
  FInfo->setVerticalHeaderItem(row_NAME, new QTableWidgetItem(folder ? CtlText("Könyvtár neve")
                                                                     : CtlText(kInfoCaptions[row_NAME])));
  FPages->setTabVisible(FPages->indexOf(FHistory), !folder);
  if (!AData) {
    for (int r = 0; r < kInfoRowCount; ++r)
      set(r, QString());
    return;
  }
  set(row_NAME, AData->Name);
  set(row_CREATED, DateTimeText(Variant(AData->Created)));
  set(row_CREATOR, AData->Creator);
  set(row_COMMENT, AData->Comment);
  set(row_FILENAME,
      AData->Directory ? QString()
                       : AData->FileName + QStringLiteral("\n(") + GetFileTypeName(AData->FileName) + u')');
  set(row_VERSION, AData->Version);
  set(row_MD5, AData->MD5);
  set(row_CHECKOUTER, AData->CheckOuter.AsString());
  set(row_CHECKOUTTIME, DateTimeText(AData->CheckOutTime));
  // The file name cell has two lines, the name and below it the file type in parentheses, so the
  // row heights must be fitted after the texts are set.
  FInfo->resizeRowsToContents();
}

// Clears the list before any early return, so a folder or an empty selection does not keep showing
// the versions of the previous document.
void TzefDocManagerControl::LoadHistory()
{
  FHistory->clear();
  TzefDocumentData *d = FocusedData();
  if (!d || d->Directory)
    return;
  // The history tree lives only until the end of this method; the rows copy the texts they need
  // and keep no pointer into it.
  std::unique_ptr<TzefHistoryData> history = FDocManager->GetHistoryData(d->DocumentID);
  if (!history)
    return;
  for (int i = 0; i < history->ChildCount(); ++i) {
    auto *h = static_cast<TzefHistoryData *>(history->GetChildren(i));
    auto *item = new QTreeWidgetItem(FHistory);
    item->setText(0, QString::number(h->HistoryID));
    item->setText(1, h->Version);
    item->setText(2, DateTimeText(Variant(h->Created)));
    item->setText(3, h->Creator);
  }
}

// A callback, if set, replaces the message box; the file questions below follow the same pattern.
void TzefDocManagerControl::ShowError(const QString &AText)
{
  if (OnShowMessage)
    OnShowMessage(AText);
  else
    ShowMessageOK(AText, TzefDialogKind::dkCustom);
}

// AFileName carries the proposed name in and the chosen one out; a false result means the user
// gave up. The dialog also gets the proposal's suffix, for example "pdf" for "plan.pdf".
bool TzefDocManagerControl::AskSaveFile(QString &AFileName)
{
  if (OnAskSaveFile)
    return OnAskSaveFile(AFileName);
  return SaveFileDialog(false, AFileName, QString(), QString(), QFileInfo(AFileName).suffix(),
                        CtlText("Minden fájl (*.*)|*.*"));
}

bool TzefDocManagerControl::AskOpenFile(QString &AFileName)
{
  if (OnAskOpenFile)
    return OnAskOpenFile(AFileName);
  return OpenFileDialog(false, AFileName, CtlText("Minden fájl (*.*)|*.*"));
}

// The file is opened only if OnOpenFile sets the flag. Without a callback the flag stays false and
// nothing is opened.
void TzefDocManagerControl::OfferOpen(const QString &AFileName)
{
  bool open = false;
  if (OnOpenFile)
    OnOpenFile(AFileName, open);
  if (open)
    QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
}

// A focused folder takes the new entry itself, while a focused document passes it to its own
// parent. The caller treats null as the top level.
TzefDocumentData *TzefDocManagerControl::FolderForNew() const
{
  TzefDocumentData *d = FocusedData();
  if (!d)
    return nullptr;
  return d->Directory ? d : d->ParentDocument();
}

// Creates or edits an entry, asking for the values through OnGetFolderData or OnGetItemData;
// without the matching callback it does nothing. The loop repeats the question after a failed save
// with the user's last values still filled in. It ends when the user cancels, when the edited
// entry no longer exists or when the work succeeds.
void TzefDocManagerControl::EditFolderOrItem(bool AIsFolder, bool ANew)
{
  if ((AIsFolder && !OnGetFolderData) || (!AIsFolder && !OnGetItemData))
    return;
  TzefDocumentData *focused = FocusedData();
  QString name, fileName, comment, version;
  if (!ANew && focused) {
    name = focused->Name;
    fileName = focused->OriginalFileName;
    comment = focused->Comment;
    version = focused->Version;
  }
  const bool editing = !ANew && focused;
  // The questions may let the tree be read again: the entries are found by their ids.
  const int focusedId = focused ? focused->DocumentID : 0;
  TzefDocumentData *startFolder = FolderForNew();
  const int folderId = startFolder ? startFolder->DocumentID : 0;
  for (;;) {
    bool done = false;
    if (AIsFolder)
      OnGetFolderData(name, done);
    else
      OnGetItemData(ANew, name, fileName, comment, version, done);
    if (!done)
      return;
    // An id of 0 means there was no focused entry. If the edited entry vanished while the question
    // was open, the edit ends without a message.
    focused = focusedId ? FDocManager->FindID(focusedId) : nullptr;
    if (editing && !focused)
      return;
    try {
      // An edit writes back the name and, for a document, the comment; then the existing row and
      // the details are refreshed.
      if (editing) {
        if (AIsFolder)
          FDocManager->UpdateFolder(name, focused->DocumentID);
        else
          FDocManager->UpdateItem(name, comment, focused->DocumentID);
        if (QTreeWidgetItem *item = ItemOf(focused))
          UpdateItem(item);
        ShowData(focused);
      } else {
        // The folder is looked up again as well. If it is gone, the parent becomes null and the
        // new entry is added at the top level.
        TzefDocumentData *folder = folderId ? FDocManager->FindID(folderId) : nullptr;
        const Variant parent = folder ? Variant(folder->DocumentID) : Variant::Null();
        TzefDocumentData *added = AIsFolder ? FDocManager->AddFolder(name, parent)
                                            : FDocManager->AddFile(fileName, name, comment, parent);
        QTreeWidgetItem *item = AddItem(folder ? ItemOf(folder) : nullptr, added);
        // The parent is opened so that the new row is visible before it becomes current.
        if (item->parent())
          item->parent()->setExpanded(true);
        FTree->setCurrentItem(item);
        item->setSelected(true);
      }
      UpdateActions();
      return;
    } catch (const std::exception &e) {
      // Shown here and not passed on, because leaving the method would lose what the user typed;
      // the loop then asks again.
      ShowError(ErrorText(e));
    }
  }
}

// Runs work that changes an entry and refreshes the details and actions afterwards, on success and
// on failure. After a failure it also asks the manager to reload the entry, then passes the
// exception on to the action wrapper, which shows it.
void TzefDocManagerControl::Guarded(TzefDocumentData *AData, const std::function<void()> &AWork)
{
  // Taken before the work starts, because AData may no longer be valid when the work fails.
  const int id = AData->DocumentID;
  try {
    AWork();
  } catch (...) {
    // An error during the reload is dropped on purpose of the rethrow below: the user should see
    // the reason for the first failure.
    try {
      FDocManager->RefreshData(id);
    } catch (...) {
    }
    ShowData(FocusedData());
    UpdateActions();
    throw;
  }
  ShowData(FocusedData());
  UpdateActions();
}

namespace {
// Keeps the characters that IsValidFileNameChar accepts and drops the rest. If ':' is refused,
// "a:b.txt" becomes "ab.txt".
QString ProposedName(const QString &AFileName)
{
  QString result;
  for (QChar c : AFileName)
    if (IsValidFileNameChar(c))
      result += c;
  return result;
}
} // namespace

void TzefDocManagerControl::CheckOutFocused()
{
  TzefDocumentData *d = FocusedData();
  if (!d || d->Directory)
    return;
  Guarded(d, [&] {
    // Runs before the file question, so if it throws, the user is not asked for a target and
    // nothing is checked out.
    FDocManager->StoreAdapter()->Exist(d->FileName, d->DocumentID, true);
    const int id = d->DocumentID;
    QString target = ProposedName(d->FileName);
    // The id is taken before the dialog and the entry is found again after it, since the tree may
    // be rebuilt meanwhile. Cancelling here leaves the document not checked out.
    if (!AskSaveFile(target) || !(d = FDocManager->FindID(id)))
      return;
    // The checkout comes before the copy is written: if it throws, no file is saved that could be
    // mistaken for a borrowed one.
    FDocManager->CheckOut(d->DocumentID);
    UpdateActions();
    FDocManager->Save(d, target);
    OfferOpen(target);
  });
}

// Returns a borrowed document from a file the user picks. The borrower is checked before the
// question, the file after it, and each failed check raises an exception that Guarded passes on.
void TzefDocManagerControl::CheckInFocused()
{
  TzefDocumentData *d = FocusedData();
  if (!d || d->Directory)
    return;
  Guarded(d, [&] {
    if (d->CheckOuterID.AsInteger() != FDocManager->UserID)
      ZEF_RAISE(EDocManagerException, CtlText("Ön nem helyezheti vissza a dokumentumot!\r\nA dokumentumot csak a "
                                              "kölcsönző felhasználó helyezheti vissza!"));
    const int id = d->DocumentID;
    QString file;
    if (!AskOpenFile(file) || !(d = FDocManager->FindID(id)))
      return;
    // A folder fails this test too, not only a missing path.
    if (!QFileInfo(file).isFile())
      ZEF_RAISE(EDocManagerException, CtlText("A fájl (%1) nem található!").arg(file));
    // Only the last part of the path is compared, so the file may lie in any folder. The
    // comparison is case-sensitive: "Plan.doc" does not match "plan.doc".
    if (QFileInfo(file).fileName() != d->FileName)
      ZEF_RAISE(EDocManagerException,
                CtlText("A visszahelyezendő fájl nevének meg kell egyeznie az eredeti fájl nevével (%1)")
                  .arg(d->FileName));
    FDocManager->CheckIn(d->DocumentID, file);
  });
  // Reached only when Guarded did not throw. The focused row has not changed, so no signal would
  // reload the open history page.
  if (FPages->currentWidget() == FHistory)
    LoadHistory();
}

// Uses the CheckIn overload that takes a flag in place of a file name, so no file is asked for.
// With no dialog in between, d does not have to be looked up again.
void TzefDocManagerControl::CancelCheckOutFocused()
{
  TzefDocumentData *d = FocusedData();
  if (!d || d->Directory)
    return;
  Guarded(d, [&] { FDocManager->CheckIn(d->DocumentID, true); });
}

// Saves a copy without checking the document out. Guarded is not used, as the entry is not
// changed; exceptions reach the wrapper around the action.
void TzefDocManagerControl::SaveFocused()
{
  TzefDocumentData *d = FocusedData();
  if (!d || d->Directory)
    return;
  const int id = d->DocumentID;
  QString target = ProposedName(d->FileName);
  if (!AskSaveFile(target) || !(d = FDocManager->FindID(id)))
    return;
  FDocManager->Save(d, target);
  OfferOpen(target);
}

void TzefDocManagerControl::DeleteFocused()
{
  TzefDocumentData *d = FocusedData();
  if (!d)
    return;
  // Deletion is allowed unless OnAllowDelete clears the flag, so without a callback it goes ahead
  // unasked.
  bool allowed = true;
  if (OnAllowDelete)
    OnAllowDelete(d->Name, d->Directory, allowed);
  if (!allowed)
    return;
  // The row is found while d is still valid. It is deleted only after the manager has succeeded,
  // so an exception leaves it in place; deleting it also removes the rows below it.
  QTreeWidgetItem *item = ItemOf(d);
  FDocManager->DeleteFileOrFolder(d->DocumentID, true);
  delete item;
  ShowData(FocusedData());
  UpdateActions();
}

void TzefDocManagerControl::ViewFocused()
{
  if (TzefDocumentData *d = FocusedData(); d && !d->Directory)
    FDocManager->Preview(d);
}

void TzefDocManagerControl::PrintFocused()
{
  if (TzefDocumentData *d = FocusedData(); d && !d->Directory)
    FDocManager->Print(d);
}

// Decides whether a move is possible; a null AFolder means the top level. Refused are moves
// without an entry, in read-only mode, onto a document, or into the folder the entry is already
// in.
bool TzefDocManagerControl::CanMove(TzefDocumentData *AEntry, TzefDocumentData *AFolder) const
{
  if (!AEntry || FReadOnly)
    return false;
  if (AFolder && !AFolder->Directory)
    return false;
  TzefTreeData *currentParent = AEntry->Parent();
  TzefTreeData *target = AFolder ? static_cast<TzefTreeData *>(AFolder) : FDocManager->RootData();
  if (target == currentParent)
    return false;
  // Walks from the target up to the root to keep a folder out of its own subtree. If A holds B and
  // B holds C, moving A onto C visits C, B and then A, and is refused.
  for (TzefTreeData *p = target; p; p = p->Parent())
    if (p == AEntry)
      return false;
  return true;
}

// Moves an entry in three steps: the manager, the data tree, then the rows. It returns false
// without changes when CanMove refuses.
bool TzefDocManagerControl::MoveEntry(TzefDocumentData *AEntry, TzefDocumentData *AFolder)
{
  if (!CanMove(AEntry, AFolder))
    return false;
  // Comes first because it may throw; at that point neither the data tree nor the rows have been
  // touched.
  FDocManager->SetParent(AEntry->DocumentID, AFolder ? Variant(AFolder->DocumentID) : Variant::Null());
  AEntry->Move(AFolder ? static_cast<TzefTreeData *>(AFolder) : FDocManager->RootData());
  QTreeWidgetItem *item = ItemOf(AEntry);
  QTreeWidgetItem *target = AFolder ? ItemOf(AFolder) : nullptr;
  if (item) {
    // The row is detached, not deleted, so its child rows travel with it.
    QTreeWidgetItem *oldParent = item->parent();
    if (oldParent)
      oldParent->removeChild(item);
    else
      FTree->takeTopLevelItem(FTree->indexOfTopLevelItem(item));
    if (target) {
      target->addChild(item);
      target->setExpanded(true);
    } else
      FTree->addTopLevelItem(item);
    item->setExpanded(true);
    // Detached rows lose their expanded state in the view, and detaching also makes another row
    // current; both are put right here.
    FTree->expandAll();
    FTree->setCurrentItem(item);
  }
  SortTree();
  return true;
}

// Returns a negative, zero or positive number in ascending order. A missing entry comes before an
// existing one, and the kind of entry is compared before the chosen key.
int TzefDocManagerControl::CompareNodes(const TzefDocumentData *A, const TzefDocumentData *B) const
{
  if (!A || !B)
    return (A ? 1 : 0) - (B ? 1 : 0);
  if (A->Directory != B->Directory)
    return A->Directory ? 1 : -1; // a document before a folder
  auto text = [](const QString &X, const QString &Y) { return X.compare(Y, Qt::CaseInsensitive); };
  switch (FDocSort) {
  case TDocSort::dsName:
    return text(A->Name, B->Name);
  case TDocSort::dsFileName:
    return text(A->FileName, B->FileName);
  case TDocSort::dsOriginalFileName:
    return text(A->OriginalFileName, B->OriginalFileName);
  case TDocSort::dsCreationDate:
    return A->Created < B->Created ? -1 : (B->Created < A->Created ? 1 : 0);
  case TDocSort::dsCreator:
    return text(A->Creator, B->Creator);
  case TDocSort::dsNone:
    break;
  }
  return 0;
}

// Sorts one level by taking its rows out, ordering them and putting them back, then repeats this
// for each row's children. A null AParent means the top level.
void TzefDocManagerControl::SortChildren(QTreeWidgetItem *AParent)
{
  QList<QTreeWidgetItem *> items;
  if (AParent)
    items = AParent->takeChildren();
  else
    while (FTree->topLevelItemCount() > 0)
      items << FTree->takeTopLevelItem(0);
  const bool descending = FDocSortDirection == TDocSortDirection::sdDescending;
  // The stable sort keeps rows with equal keys in their previous order. Descending tests c > 0
  // instead of reversing the result, so ties keep their order there too. The whole comparison is
  // turned round, which puts folders before documents in descending order.
  std::stable_sort(items.begin(), items.end(), [this, descending](QTreeWidgetItem *X, QTreeWidgetItem *Y) {
    const int c = CompareNodes(static_cast<TzefDocumentData *>(X->data(0, DataRole).value<void *>()),
                               static_cast<TzefDocumentData *>(Y->data(0, DataRole).value<void *>()));
    return descending ? c > 0 : c < 0;
  });
  if (AParent)
    AParent->addChildren(items);
  else
    FTree->addTopLevelItems(items);
  for (QTreeWidgetItem *item : items)
    SortChildren(item);
}

// Sorts the whole tree unless no sort is chosen or sorting is postponed. OnChangeSortParams is
// called after each sort, including those started by a move or by EndSortUpdate.
void TzefDocManagerControl::SortTree()
{
  if (FDocSort == TDocSort::dsNone || IsSortUpdating())
    return;
  // Must be read before sorting, because taking rows out of the tree changes the current one.
  TzefDocumentData *focused = FocusedData();
  // Without this, each change of the current row during the sort would refill the details and
  // perhaps reload the history. The blocker lasts to the end of the method, so restoring the focus
  // is silent too.
  const QSignalBlocker block(FTree);
  SortChildren(nullptr);
  // Rows that were taken out come back collapsed.
  FTree->expandAll();
  if (focused)
    FocusData(focused);
  if (OnChangeSortParams)
    OnChangeSortParams();
}

} // namespace zef
