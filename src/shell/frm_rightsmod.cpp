/*
 * Builds and runs a dialog that edits groups, memberships, personal rights and sites through one
 * Tdm_RIGHTS. Clicks and selection changes mostly go through Guarded to an action method, which
 * writes through FRights and then reloads the affected lists. FUserID is the user shared by the
 * second and third pages, while GroupRights and OwnRights are the arrays the two rights trees
 * index by row. TRightsList::Fill emits no list signals, so code that fills a list must run the
 * follow-up itself. The session ends in oe_OK or oe_CANCEL, and EditRights rolls back after any
 * result other than OK.
 */
#include "frm_rightsmod.h"

#include "dm_main.h"
#include "frm_rightselection.h"
#include "userrights.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/unhandledexception.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

using zef::Variant;

namespace {

// In the TRightsList rows kIdRole holds the row's ID. In the site trees it holds UserFirmsID, with
// 0 on firm rows, while kCegRole is set on firm and site rows alike and kSiteRole on site rows
// only.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kCegRole = Qt::UserRole + 2;
constexpr int kSiteRole = Qt::UserRole + 3;

QPushButton *Button(QWidget *AParent, const char *AName, const QString &ACaption)
{
  auto *b = new QPushButton(ACaption, AParent);
  b->setObjectName(QString::fromLatin1(AName));
  // Push buttons in a dialog are auto-default unless told otherwise, so without this Enter could
  // press one of these buttons, a delete button included.
  b->setAutoDefault(false);
  return b;
}

} // namespace

// ---- TRightsList ------------------------------------------------------------------------

TRightsList::TRightsList(const QString &AName, const QString &ACaption, const QString &AEmptyText, QWidget *AParent)
    : QWidget(AParent), FList(new QListWidget(this)), FEmpty(new QLabel(AEmptyText, this))
{
  setObjectName(AName);
  FList->setObjectName(AName + QStringLiteral("_list"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *caption = new QLabel(ACaption, this);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  layout->addWidget(caption);
  layout->addWidget(FList, 1);
  FEmpty->setAlignment(Qt::AlignCenter);
  FEmpty->setStyleSheet(QStringLiteral("color: palette(mid);"));
  layout->addWidget(FEmpty);
  FEmpty->hide();
}

// Replaces the rows but keeps the current ID where it still exists, otherwise the first row
// becomes current. With rows 3, 5, 8 and 5 current, a refill with 3, 8 finds no 5 and lands on 3;
// a refill with 5, 8 stays on 5.
void TRightsList::Fill(const std::vector<TRightsListRow> &ARows)
{
  const int current = CurrentID();
  // The block must cover the whole refill. Clearing would report a changed current item, and
  // setData on an item already in the list emits itemChanged, which for gr_GROUPS leads to
  // RenameGroup.
  const QSignalBlocker block(FList);
  FList->clear();
  for (const TRightsListRow &r : ARows) {
    auto *item = new QListWidgetItem(r.Name, FList);
    item->setData(kIdRole, r.ID);
  }
  FEmpty->setVisible(ARows.empty());
  SelectID(current);
  if (!FList->currentItem() && FList->count() > 0)
    FList->setCurrentRow(0);
}

int TRightsList::CurrentID() const
{
  QListWidgetItem *item = FList->currentItem();
  return item ? item->data(kIdRole).toInt() : 0;
}

// An ID that is not in the list leaves the current row as it was, and Fill depends on that when it
// tests currentItem afterwards. Selecting the row that is already current emits no signal, so
// callers that need a reload must ask for it themselves.
void TRightsList::SelectID(int AID)
{
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->data(kIdRole).toInt() == AID) {
      FList->setCurrentRow(i);
      return;
    }
}

int TRightsList::Count() const
{
  return FList->count();
}

// ---- Tfrm_RIGHTSMOD ---------------------------------------------------------------------

Tfrm_RIGHTSMOD::Tfrm_RIGHTSMOD(Tdm_RIGHTS &ARights, QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner), FRights(ARights)
{
  setObjectName(QStringLiteral("frm_RIGHTSMOD"));
  SetCaption(QStringLiteral("Jogosultság beállítások"));
  resize(980, 660);
  auto *layout = new QVBoxLayout(pnl_DIALOG);
  layout->setContentsMargins(0, 0, 0, 0);
  pc_RIGHTS = new QTabWidget(pnl_DIALOG);
  pc_RIGHTS->setObjectName(QStringLiteral("pc_RIGHTS"));
  layout->addWidget(pc_RIGHTS);

  // Page 1: groups and their rights.
  auto *groups = new QWidget;
  pc_RIGHTS->addTab(groups, QStringLiteral("Felhasználói csoportok és jogosultságaik"));
  auto *groupsLayout = new QHBoxLayout(groups);
  auto *groupSide = new QWidget(groups);
  auto *groupSideLayout = new QVBoxLayout(groupSide);
  groupSideLayout->setContentsMargins(0, 0, 0, 0);
  gr_GROUPS = new TRightsList(QStringLiteral("gr_GROUPS"), QStringLiteral("Csoport"),
                              QStringLiteral("Nincs csoport definiálva"), groupSide);
  gr_GROUPS->List()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  groupSideLayout->addWidget(gr_GROUPS, 1);
  auto *groupButtons = new QHBoxLayout;
  btn_GROUPNEW = Button(groupSide, "btn_GROUPNEW", QStringLiteral("Új csoport"));
  btn_GROUPDELETE = Button(groupSide, "btn_GROUPDELETE", QStringLiteral("Csoport törlése"));
  groupButtons->addWidget(btn_GROUPNEW);
  groupButtons->addWidget(btn_GROUPDELETE);
  groupSideLayout->addLayout(groupButtons);
  groupSide->setMaximumWidth(300);
  groupsLayout->addWidget(groupSide);
  auto *groupTabs = new QTabWidget(groups);
  tl_RIGHTS = new TRightsTree;
  tl_RIGHTS->setObjectName(QStringLiteral("tl_RIGHTS"));
  groupTabs->addTab(tl_RIGHTS->WithSearchPanel(), QStringLiteral("Funkció szin"));
  groupsLayout->addWidget(groupTabs, 1);

  // ARun is captured by value because the connected lambda outlives this call. The action belongs
  // to the dialog and not to the context menu, which is built anew at each request.
  auto action = [this](const char *AName, const QString &ACaption, std::function<void()> ARun) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QString::fromLatin1(AName));
    connect(a, &QAction::triggered, this, [this, ARun] { Guarded(ARun); });
    return a;
  };
  // The flags map the same way for the row, full and column actions: adding passes AEnable true,
  // removing passes both flags false, and inverting passes AInverz true with AEnable false.
  a_R_CUR_ADD = action("a_R_CUR_ADD", QStringLiteral("Aktuális sor jogosultság megadása"),
                       [this] { FullRights(true, true, false); });
  a_R_CUR_REMOVE = action("a_R_CUR_REMOVE", QStringLiteral("Aktuális sor jogosultság törlése"),
                          [this] { FullRights(true, false, false); });
  a_R_CUR_INVERT = action("a_R_CUR_INVERT", QStringLiteral("Aktuális sor jogosultság megfordítása"),
                          [this] { FullRights(true, false, true); });
  a_R_FULL_ADD = action("a_R_FULL_ADD", QStringLiteral("Összes jogultság megadása"),
                        [this] { FullRights(false, true, false); });
  a_R_FULL_REMOVE = action("a_R_FULL_REMOVE", QStringLiteral("Összes jogosultság törlése"),
                           [this] { FullRights(false, false, false); });
  a_R_FULL_INVERT = action("a_R_FULL_INVERT", QStringLiteral("Összes jogosultság megfordítása"),
                           [this] { FullRights(false, false, true); });
  a_R_FULLCOL_ADD = action("a_R_FULLCOL_ADD", QStringLiteral("Összes jogultság megadása az adott oszlopra"),
                           [this] { FullColRights(true, false); });
  a_R_FULLCOL_REMOVE = action("a_R_FULLCOL_REMOVE", QStringLiteral("Összes jogosultság törlése az adott oszlopra"),
                              [this] { FullColRights(false, false); });
  a_R_FULLCOL_INVERT =
    action("a_R_FULLCOL_INVERT", QStringLiteral("Összes jogosultság megfordítása az adott oszlopra"),
           [this] { FullColRights(false, true); });
  tl_RIGHTS->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tl_RIGHTS, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    if (CurrentGroup() <= 0)
      return; // no menu without a current group
    // This is the same bound that FullColRights tests before it does anything. It is evaluated at
    // each opening because the current column may have moved since the last one.
    const bool column = tl_RIGHTS->CurrentBit() >= 4;
    for (QAction *a : {a_R_FULLCOL_ADD, a_R_FULLCOL_REMOVE, a_R_FULLCOL_INVERT})
      a->setEnabled(column);
    QMenu menu(this);
    menu.addActions({a_R_CUR_ADD, a_R_CUR_REMOVE, a_R_CUR_INVERT});
    menu.addSeparator();
    menu.addActions({a_R_FULL_ADD, a_R_FULL_REMOVE, a_R_FULL_INVERT});
    menu.addSeparator();
    menu.addActions({a_R_FULLCOL_ADD, a_R_FULLCOL_REMOVE, a_R_FULLCOL_INVERT});
    // For a widget with a viewport the requested position is in viewport coordinates, so the
    // mapping must start from the viewport and not from the tree.
    menu.exec(tl_RIGHTS->viewport()->mapToGlobal(APos));
  });

  // Page 2: users, their groups and own rights.
  auto *users = new QWidget;
  pc_RIGHTS->addTab(users, QStringLiteral("Felhasználói jogosultságok"));
  auto *usersLayout = new QHBoxLayout(users);
  gr_USERS = new TRightsList(QStringLiteral("gr_USERS"), QStringLiteral("Felhasználó neve"), QString(), users);
  gr_USERS->setMaximumWidth(260);
  usersLayout->addWidget(gr_USERS);
  auto *userRight = new QWidget(users);
  auto *userRightLayout = new QVBoxLayout(userRight);
  userRightLayout->setContentsMargins(0, 0, 0, 0);
  auto *membership = new QHBoxLayout;
  gr_GROUP_AVAIL = new TRightsList(QStringLiteral("gr_GROUP_AVAIL"), QStringLiteral("Rendelkezésre álló csoportok"),
                                   QStringLiteral("Nincs választható csoport"), userRight);
  gr_GROUP_ASSIGNED = new TRightsList(QStringLiteral("gr_GROUP_ASSIGNED"), QStringLiteral("Hozzárendelt csoportok"),
                                      QStringLiteral("Nincs hozzárendelt csoport"), userRight);
  auto *memberButtons = new QVBoxLayout;
  btn_GROUP_ASSIGN = Button(userRight, "btn_GROUP_ASSIGN", QStringLiteral("Hozzárendel"));
  btn_GROUP_UNASSIGN = Button(userRight, "btn_GROUP_UNASSIGN", QStringLiteral("Hozzárendelést töröl"));
  btn_GROUP_ASSIGNALL = Button(userRight, "btn_GROUP_ASSIGNALL", QStringLiteral("Összeset hozzárendel"));
  btn_GROUP_UNASSIGNALL = Button(userRight, "btn_GROUP_UNASSIGNALL", QStringLiteral("Minden hozzárendelést töröl"));
  memberButtons->addStretch(1);
  for (QPushButton *b : {btn_GROUP_ASSIGN, btn_GROUP_UNASSIGN, btn_GROUP_ASSIGNALL, btn_GROUP_UNASSIGNALL})
    memberButtons->addWidget(b);
  memberButtons->addStretch(1);
  membership->addWidget(gr_GROUP_AVAIL, 1);
  membership->addLayout(memberButtons);
  membership->addWidget(gr_GROUP_ASSIGNED, 1);
  userRightLayout->addLayout(membership, 1);
  auto *own = new QGroupBox(QStringLiteral("Egyéni jogosultság felülbírálat"), userRight);
  own->setObjectName(QStringLiteral("pnl_USERRIGHTS"));
  auto *ownLayout = new QVBoxLayout(own);
  auto *ownTabs = new QTabWidget(own);
  tl_UserRights = new TRightsTree;
  tl_UserRights->setObjectName(QStringLiteral("tl_UserRights"));
  ownTabs->addTab(tl_UserRights->WithSearchPanel(), QStringLiteral("Funkció szint"));
  // Ctrl+F: the search panel of the rights tree on the current page.
  auto *search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  // The third page has no rights tree, so the shortcut does nothing there.
  connect(search, &QShortcut::activated, this, [this] {
    if (pc_RIGHTS->currentIndex() == 0)
      tl_RIGHTS->ToggleSearchPanel();
    else if (pc_RIGHTS->currentIndex() == 1)
      tl_UserRights->ToggleSearchPanel();
  });
  ownLayout->addWidget(ownTabs, 1);
  auto *ownButtons = new QHBoxLayout;
  btn_RIGHT_ADD = Button(own, "btn_RIGHT_ADD", QStringLiteral("Jogosultság hozzáadása"));
  btn_RIGHT_DELETE = Button(own, "btn_RIGHT_DELETE", QStringLiteral("Jogosultság törlése"));
  ownButtons->addWidget(btn_RIGHT_ADD);
  ownButtons->addWidget(btn_RIGHT_DELETE);
  ownButtons->addStretch(1);
  ownLayout->addLayout(ownButtons);
  userRightLayout->addWidget(own, 1);
  usersLayout->addWidget(userRight, 1);

  // Page 3: users' firms and sites.
  auto *firms = new QWidget;
  pc_RIGHTS->addTab(firms, QStringLiteral("Felhasználói cégek"));
  auto *firmsLayout = new QHBoxLayout(firms);
  gr_FIRMUSERS = new TRightsList(QStringLiteral("gr_FIRMUSERS"), QStringLiteral("Felhasználó neve"), QString(), firms);
  gr_FIRMUSERS->setMaximumWidth(260);
  firmsLayout->addWidget(gr_FIRMUSERS);
  auto siteTree = [firms](const char *AName, const QString &ACaption) {
    auto *tree = new QTreeWidget(firms);
    tree->setObjectName(QString::fromLatin1(AName));
    tree->setHeaderLabels({ACaption});
    return tree;
  };
  tv_FIRM_AVAIL = siteTree("tv_FIRM_AVAIL", QStringLiteral("Rendelkezésre álló telephelyek"));
  tv_FIRM_ASSIGNED = siteTree("tv_FIRM_ASSIGNED", QStringLiteral("Hozzárendelt telephelyek"));
  auto *siteButtons = new QVBoxLayout;
  btn_SITE_ASSIGN = Button(firms, "btn_SITE_ASSIGN", QStringLiteral("Hozzárendel"));
  btn_FIRM_ASSIGN = Button(firms, "btn_FIRM_ASSIGN", QStringLiteral("Cég hozzárendelése"));
  btn_SITE_UNASSIGN = Button(firms, "btn_SITE_UNASSIGN", QStringLiteral("Hozzárendelést töröl"));
  btn_FIRM_UNASSIGN = Button(firms, "btn_FIRM_UNASSIGN", QStringLiteral("Cég hozzárendelését töröl"));
  btn_SITE_ASSIGNALL = Button(firms, "btn_SITE_ASSIGNALL", QStringLiteral("Összeset hozzárendel"));
  btn_SITE_UNASSIGNALL = Button(firms, "btn_SITE_UNASSIGNALL", QStringLiteral("Minden hozzárendelést töröl"));
  siteButtons->addStretch(1);
  for (QPushButton *b : {btn_SITE_ASSIGN, btn_FIRM_ASSIGN, btn_SITE_UNASSIGN, btn_FIRM_UNASSIGN, btn_SITE_ASSIGNALL,
                         btn_SITE_UNASSIGNALL})
    siteButtons->addWidget(b);
  siteButtons->addStretch(1);
  firmsLayout->addWidget(tv_FIRM_AVAIL, 1);
  firmsLayout->addLayout(siteButtons);
  firmsLayout->addWidget(tv_FIRM_ASSIGNED, 1);

  // The firms page opens only when there is more than one site of active firms.
  pc_RIGHTS->setTabEnabled(2, FRights.ActiveFirmCount() > 1);

  // Takes only methods without parameters. A default argument is not part of a member pointer's
  // type, so AddOwnRight(int) does not fit and is connected with its own lambda below.
  auto click = [this](QPushButton *AButton, void (Tfrm_RIGHTSMOD::*AAction)()) {
    connect(AButton, &QPushButton::clicked, this, [this, AAction] { Guarded([this, AAction] { (this->*AAction)(); }); });
  };
  connect(btn_GROUPNEW, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      NewGroup(QStringLiteral("Új csoport"));
      if (QListWidgetItem *item = gr_GROUPS->List()->currentItem())
        gr_GROUPS->List()->editItem(item);
    });
  });
  click(btn_GROUPDELETE, &Tfrm_RIGHTSMOD::DeleteGroup);
  click(btn_GROUP_ASSIGN, &Tfrm_RIGHTSMOD::AssignGroup);
  click(btn_GROUP_UNASSIGN, &Tfrm_RIGHTSMOD::UnassignGroup);
  click(btn_GROUP_ASSIGNALL, &Tfrm_RIGHTSMOD::AssignAllGroups);
  click(btn_GROUP_UNASSIGNALL, &Tfrm_RIGHTSMOD::UnassignAllGroups);
  connect(btn_RIGHT_ADD, &QPushButton::clicked, this, [this] { Guarded([this] { AddOwnRight(); }); });
  click(btn_RIGHT_DELETE, &Tfrm_RIGHTSMOD::DeleteOwnRight);
  click(btn_SITE_ASSIGN, &Tfrm_RIGHTSMOD::AssignSite);
  click(btn_FIRM_ASSIGN, &Tfrm_RIGHTSMOD::AssignFirm);
  click(btn_SITE_UNASSIGN, &Tfrm_RIGHTSMOD::UnassignSite);
  click(btn_FIRM_UNASSIGN, &Tfrm_RIGHTSMOD::UnassignFirm);
  click(btn_SITE_ASSIGNALL, &Tfrm_RIGHTSMOD::AssignAllSites);
  click(btn_SITE_UNASSIGNALL, &Tfrm_RIGHTSMOD::UnassignAllSites);

  connect(gr_GROUPS->List(), &QListWidget::currentItemChanged, this, [this] { Guarded([this] { GroupChanged(); }); });
  connect(gr_GROUPS->List(), &QListWidget::itemChanged, this, [this](QListWidgetItem *AItem) {
    Guarded([this, AItem] {
      // Surrounding blanks are dropped before the test, so a name of spaces only counts as empty.
      // The exception is raised inside Guarded, which reports it, and RenameGroup is then not
      // called. Longer names are cut to their first 40 characters.
      const QString name = AItem->text().trimmed();
      if (name.isEmpty())
        ZEF_RAISE(EORVENAException, QStringLiteral("A csoport neve nem lehet üres!"));
      FRights.RenameGroup(AItem->data(kIdRole).toInt(), name.left(40));
    });
  });
  // UserChanged moves the current row in both lists, which fires this handler again. The flag
  // stops that echo, which would otherwise start a nested reload for each list moved.
  for (TRightsList *list : {gr_USERS, gr_FIRMUSERS})
    connect(list->List(), &QListWidget::currentItemChanged, this, [this, list] {
      if (!FSyncingUsers)
        Guarded([this, list] { UserChanged(list->CurrentID()); });
    });
  // The row number reported by a tree is an index into the vector it was filled from, so
  // GroupRights and OwnRights must keep the order and size they had at the last Fill. One changed
  // row is posted at a time.
  connect(tl_RIGHTS, &TRightsTree::RowChanged, this,
          [this](int ARow) { Guarded([this, ARow] { FRights.PostGroupRight(GroupRights[size_t(ARow)]); }); });
  connect(tl_UserRights, &TRightsTree::RowChanged, this,
          [this](int ARow) { Guarded([this, ARow] { FRights.PostUserRight(OwnRights[size_t(ARow)]); }); });
  connect(gr_GROUP_AVAIL->List(), &QListWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(gr_GROUP_ASSIGNED->List(), &QListWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(pc_RIGHTS, &QTabWidget::currentChanged, this, [this](int APage) {
    Guarded([this, APage] {
      if (APage == 1)
        RefreshGroupLists();
      else if (APage == 2)
        RefreshSiteLists();
    });
  });

  // Connections from these buttons to this object that already exist are removed first. Otherwise
  // an earlier handler would run next to oe_OK or oe_CANCEL and could close the dialog apart from
  // the commit or rollback.
  disconnect(btn_OK, nullptr, this, nullptr);
  disconnect(btn_CANCEL, nullptr, this, nullptr);
  connect(btn_OK, &QPushButton::clicked, this, &Tfrm_RIGHTSMOD::oe_OK);
  connect(btn_CANCEL, &QPushButton::clicked, this, &Tfrm_RIGHTSMOD::oe_CANCEL);

  // Fill blocks the list's signals, so the first loads of the group and the user are called by
  // hand. These calls are outside Guarded, so an exception here leaves the constructor and the
  // dialog does not open.
  gr_GROUPS->Fill(FRights.Groups());
  GroupChanged();
  const std::vector<TRightsListRow> userRows = FRights.Users();
  gr_USERS->Fill(userRows);
  gr_FIRMUSERS->Fill(userRows);
  UserChanged(gr_USERS->CurrentID());
  // The first GroupChanged had no earlier tree state to restore, so the starting state is set
  // here: everything closed, with the first top-level right current.
  tl_RIGHTS->collapseAll();
  if (tl_RIGHTS->topLevelItemCount() > 0)
    tl_RIGHTS->setCurrentItem(tl_RIGHTS->topLevelItem(0));
}

// Exceptions must not travel through Qt's event loop, so the slots that touch the data run their
// work in here. The action methods themselves do not catch, so a direct caller of AssignGroup, for
// example, gets the exception. The buttons are updated after success and failure alike.
void Tfrm_RIGHTSMOD::Guarded(const std::function<void()> &AAction)
{
  // Statement errors reach the user; the transaction stays open until OK or Cancel.
  try {
    AAction();
  } catch (...) {
    zef::HandleUnhandledException(std::current_exception());
  }
  UpdateButtons();
}

// Carries the tree's state from one group to the next. Going from group 5 to group 7 saves the
// state under 5, loads and fills the rights of 7, then restores the state. At the first call
// FShownGroup is -1, so nothing is saved or restored. The save has to come before the new Fill,
// which replaces the contents it describes.
void Tfrm_RIGHTSMOD::GroupChanged()
{
  const int group = CurrentGroup();
  if (FShownGroup > 0)
    FTreeState = tl_RIGHTS->SaveState();
  GroupRights = group > 0 ? FRights.LoadGroupRights(group) : std::vector<TRightRow>();
  tl_RIGHTS->Fill(&GroupRights);
  if (FShownGroup > 0)
    tl_RIGHTS->RestoreState(FTreeState);
  FShownGroup = group;
}

int Tfrm_RIGHTSMOD::NewGroup(const QString &ADescription)
{
  const int id = FRights.AddGroup(ADescription);
  gr_GROUPS->Fill(FRights.Groups());
  // This runs after Fill has released its signal block, so moving to the new row reaches
  // GroupChanged through currentItemChanged.
  gr_GROUPS->SelectID(id);
  RefreshGroupLists();
  return id;
}

void Tfrm_RIGHTSMOD::DeleteGroup()
{
  const int group = CurrentGroup();
  if (group <= 0 || !zef::AskYesNo(QStringLiteral("Valóban törölni akarja?")))
    return;
  FRights.DeleteGroup(group);
  // The deleted ID is no longer found, so Fill makes the first remaining group current without a
  // signal. GroupChanged must follow, or GroupRights would still hold the rows of the deleted
  // group.
  gr_GROUPS->Fill(FRights.Groups());
  GroupChanged();
  RefreshGroupLists();
}

void Tfrm_RIGHTSMOD::SelectUser(int AUserID)
{
  gr_USERS->SelectID(AUserID);
  // The explicit call is needed when AUserID is already the current row, because SelectID then
  // emits nothing and no reload would start.
  UserChanged(AUserID);
}

// The one place that sets FUserID. It must be set before the three loads below, since each of them
// reads it and none takes the user as a parameter. An ID of 0 or less empties them all without
// asking FRights.
void Tfrm_RIGHTSMOD::UserChanged(int AUserID)
{
  FUserID = AUserID;
  {
    // Both pages show the same user.
    FSyncingUsers = true;
    gr_USERS->SelectID(AUserID);
    gr_FIRMUSERS->SelectID(AUserID);
    FSyncingUsers = false;
  }
  RefreshGroupLists();
  LoadOwnRights();
  RefreshSiteLists();
}

// Each list keeps its own current group if it is still there. After group 4 is assigned it is gone
// from the available list, which falls back to its first row, while the assigned list stays where
// it was.
void Tfrm_RIGHTSMOD::RefreshGroupLists()
{
  gr_GROUP_AVAIL->Fill(FUserID > 0 ? FRights.AvailableGroups(FUserID) : std::vector<TRightsListRow>());
  gr_GROUP_ASSIGNED->Fill(FUserID > 0 ? FRights.AssignedGroups(FUserID) : std::vector<TRightsListRow>());
  // The blocked Fill does not reach the handlers that would update the buttons, so it is done
  // here.
  UpdateButtons();
}

void Tfrm_RIGHTSMOD::LoadOwnRights()
{
  OwnRights = FUserID > 0 ? FRights.LoadUserRights(FUserID) : std::vector<TRightRow>();
  tl_UserRights->Fill(&OwnRights);
  // No tree state is carried over here, unlike in GroupChanged: each load opens the whole tree
  // again.
  tl_UserRights->expandAll();
  UpdateButtons();
}

void Tfrm_RIGHTSMOD::AssignGroup()
{
  const int group = gr_GROUP_AVAIL->CurrentID();
  if (FUserID <= 0 || group <= 0)
    return;
  FRights.AssignGroup(FUserID, group);
  RefreshGroupLists();
}

void Tfrm_RIGHTSMOD::UnassignGroup()
{
  const int group = gr_GROUP_ASSIGNED->CurrentID();
  if (FUserID <= 0 || group <= 0)
    return;
  FRights.UnassignGroup(FUserID, group);
  RefreshGroupLists();
}

void Tfrm_RIGHTSMOD::AssignAllGroups()
{
  // The loop ends when the available list is empty, so it relies on AssignGroup making the list
  // shorter each time. An exception also ends it, and the groups assigned until then stay in the
  // open transaction.
  while (FUserID > 0 && gr_GROUP_AVAIL->Count() > 0) {
    gr_GROUP_AVAIL->List()->setCurrentRow(0);
    AssignGroup();
  }
}

void Tfrm_RIGHTSMOD::UnassignAllGroups()
{
  while (FUserID > 0 && gr_GROUP_ASSIGNED->Count() > 0) {
    gr_GROUP_ASSIGNED->List()->setCurrentRow(0);
    UnassignGroup();
  }
}

void Tfrm_RIGHTSMOD::AddOwnRight(int ARightID)
{
  if (FUserID <= 0)
    return;
  int right = ARightID;
  // A right of 0 means none was given, so the picker is asked. It leaves the value alone when
  // cancelled, and nothing is written then.
  if (!right && !Tfrm_RIGHTSELECTION::SelectRight(FRights, true, right))
    return;
  FRights.AddUserRight(FUserID, right);
  LoadOwnRights();
  // Reloading rebuilds the tree, so the added right is looked up again by its code and not by its
  // row, which may be different now.
  tl_UserRights->SelectRight(right);
}

void Tfrm_RIGHTSMOD::DeleteOwnRight()
{
  const int row = tl_UserRights->CurrentRow();
  // Row and user are checked before the question, so the user is not asked to confirm a deletion
  // that has no target. The upper bound keeps the index inside OwnRights.
  if (FUserID <= 0 || row < 0 || row >= int(OwnRights.size()))
    return;
  if (!zef::AskYesNo(QStringLiteral("Valóban törölni akarja?")))
    return;
  FRights.DeleteUserRight(FUserID, OwnRights[size_t(row)].RightID);
  LoadOwnRights();
}

// Turns flat rows into firms with their sites. The rows need not be sorted by firm: firm 1 site
// 10, firm 2 site 20, firm 1 site 11 gives firm 1 with sites 10 and 11, then firm 2 with 20. A
// firm row is created only together with a site, so it has at least one child.
void Tfrm_RIGHTSMOD::FillSites(QTreeWidget *ATree, const std::vector<TRightsSiteRow> &ARows)
{
  ATree->clear();
  std::map<int, QTreeWidgetItem *> firms;
  for (const TRightsSiteRow &r : ARows) {
    // The map inserts a null pointer for a firm not met before, and the reference lets the new
    // item be stored straight into that slot.
    QTreeWidgetItem *&firm = firms[r.CegID];
    if (!firm) {
      firm = new QTreeWidgetItem(ATree, {r.CegNev});
      firm->setData(0, kCegRole, r.CegID);
      firm->setData(0, kIdRole, 0);
    }
    auto *site = new QTreeWidgetItem(firm, {r.TelephelyID.IsNull() ? QStringLiteral("(minden telephely)")
                                                                    : r.TelephelyNev});
    site->setData(0, kCegRole, r.CegID);
    site->setData(0, kIdRole, r.UserFirmsID);
    // A null TelephelyID stands for all sites of the firm and is kept as an invalid QVariant, so
    // that AssignSite can tell it from a real site code.
    site->setData(0, kSiteRole, r.TelephelyID.IsNull() ? QVariant() : QVariant(r.TelephelyID.AsInteger()));
  }
  // The firm groups are always open.
  ATree->expandAll();
  // Makes the first site current after each refill, so the assign and unassign methods have a
  // target without another click.
  if (ATree->topLevelItemCount() > 0 && ATree->topLevelItem(0)->childCount() > 0)
    ATree->setCurrentItem(ATree->topLevelItem(0)->child(0));
}

void Tfrm_RIGHTSMOD::RefreshSiteLists()
{
  FillSites(tv_FIRM_AVAIL, FUserID > 0 ? FRights.AvailableSites(FUserID) : std::vector<TRightsSiteRow>());
  FillSites(tv_FIRM_ASSIGNED, FUserID > 0 ? FRights.AssignedSites(FUserID) : std::vector<TRightsSiteRow>());
  UpdateButtons();
}

// Site rows have no children, so the child count tells the two levels apart. The result is null
// when the tree has no current item, and callers must test for it.
QTreeWidgetItem *Tfrm_RIGHTSMOD::CurrentSite(QTreeWidget *ATree) const
{
  QTreeWidgetItem *item = ATree->currentItem();
  if (item && item->childCount() > 0)
    item = item->child(0); // a firm row stands for its first site
  return item;
}

void Tfrm_RIGHTSMOD::AssignSite()
{
  QTreeWidgetItem *site = CurrentSite(tv_FIRM_AVAIL);
  if (FUserID <= 0 || !site)
    return;
  const QVariant th = site->data(0, kSiteRole);
  // The validity test has to come before toInt, which would turn an invalid value into 0. Site 12
  // is passed as 12, while the row for all sites is passed as null.
  FRights.AssignSite(FUserID, site->data(0, kCegRole).toInt(), th.isValid() ? Variant(th.toInt()) : Variant::Null());
  RefreshSiteLists();
}

void Tfrm_RIGHTSMOD::AssignFirm()
{
  QTreeWidgetItem *site = CurrentSite(tv_FIRM_AVAIL);
  if (FUserID <= 0 || !site)
    return;
  // The firm code is read from the site row, which carries it too, so it does not matter whether a
  // firm or one of its sites is current.
  FRights.AssignFirm(FUserID, site->data(0, kCegRole).toInt());
  RefreshSiteLists();
}

void Tfrm_RIGHTSMOD::UnassignSite()
{
  QTreeWidgetItem *site = CurrentSite(tv_FIRM_ASSIGNED);
  // UnassignSite identifies the assignment by UserFirmsID alone, without the user, so only an ID
  // above 0 is accepted.
  if (FUserID <= 0 || !site || site->data(0, kIdRole).toInt() <= 0)
    return;
  FRights.UnassignSite(site->data(0, kIdRole).toInt());
  RefreshSiteLists();
}

void Tfrm_RIGHTSMOD::UnassignFirm()
{
  QTreeWidgetItem *site = CurrentSite(tv_FIRM_ASSIGNED);
  if (FUserID <= 0 || !site)
    return;
  FRights.UnassignFirm(FUserID, site->data(0, kCegRole).toInt());
  RefreshSiteLists();
}

void Tfrm_RIGHTSMOD::AssignAllSites()
{
  // Each pass makes the first firm current, CurrentSite turns that into the firm's first site, and
  // AssignSite refills the tree. The item pointers from one pass are therefore invalid in the next
  // and are fetched again.
  while (FUserID > 0 && tv_FIRM_AVAIL->topLevelItemCount() > 0) {
    tv_FIRM_AVAIL->setCurrentItem(tv_FIRM_AVAIL->topLevelItem(0));
    AssignSite();
  }
}

void Tfrm_RIGHTSMOD::UnassignAllSites()
{
  // Relies on each assigned row having a UserFirmsID above 0, because UnassignSite returns without
  // a change otherwise and the count tested here would stay the same.
  while (FUserID > 0 && tv_FIRM_ASSIGNED->topLevelItemCount() > 0) {
    tv_FIRM_ASSIGNED->setCurrentItem(tv_FIRM_ASSIGNED->topLevelItem(0));
    UnassignSite();
  }
}

void Tfrm_RIGHTSMOD::FullRights(bool ACurrentOnly, bool AEnable, bool AInverz)
{
  if (CurrentGroup() <= 0)
    return;
  const int current = tl_RIGHTS->CurrentRow();
  // The right's code is remembered before the refill so that the same right can be made current
  // afterwards. It is 0 when no row is current, which is allowed for the actions on all rows.
  const int right = current >= 0 ? GroupRights[size_t(current)].RightID : 0;
  if (ACurrentOnly && current < 0)
    return;
  const TRightsTree::TState state = tl_RIGHTS->SaveState();
  // The row index limits the change to one right, and -1 stands for all of them. GroupRights is
  // passed along and then shown again, so the tree is filled from the same array.
  FRights.FullRights(GroupRights, ACurrentOnly ? current : -1, AEnable, AInverz);
  tl_RIGHTS->Fill(&GroupRights);
  tl_RIGHTS->RestoreState(state);
  tl_RIGHTS->SelectRight(right);
}

void Tfrm_RIGHTSMOD::FullColRights(bool AEnable, bool AInverz)
{
  const int bit = tl_RIGHTS->CurrentBit();
  if (CurrentGroup() <= 0 || bit < 4)
    return; // only the check-box columns "F" to "NY"
  const TRightsTree::TState state = tl_RIGHTS->SaveState();
  FRights.FullColRights(GroupRights, bit, AEnable, AInverz);
  tl_RIGHTS->Fill(&GroupRights);
  tl_RIGHTS->RestoreState(state);
}

// Derives the states from FUserID and the list contents alone, so it may be called at any time and
// more than once. It reads widgets of all three pages, which must therefore exist before the first
// call.
void Tfrm_RIGHTSMOD::UpdateButtons()
{
  const bool user = FUserID > 0;
  btn_GROUP_ASSIGN->setEnabled(user && gr_GROUP_AVAIL->Count() > 0);
  btn_GROUP_ASSIGNALL->setEnabled(user && gr_GROUP_AVAIL->Count() > 0);
  btn_GROUP_UNASSIGN->setEnabled(user && gr_GROUP_ASSIGNED->Count() > 0);
  btn_GROUP_UNASSIGNALL->setEnabled(user && gr_GROUP_ASSIGNED->Count() > 0);
  btn_RIGHT_ADD->setEnabled(user);
  btn_RIGHT_DELETE->setEnabled(user && !OwnRights.empty());
  const bool avail = user && tv_FIRM_AVAIL->topLevelItemCount() > 0;
  const bool assigned = user && tv_FIRM_ASSIGNED->topLevelItemCount() > 0;
  for (QPushButton *b : {btn_SITE_ASSIGN, btn_FIRM_ASSIGN, btn_SITE_ASSIGNALL})
    b->setEnabled(avail);
  for (QPushButton *b : {btn_SITE_UNASSIGN, btn_FIRM_UNASSIGN, btn_SITE_UNASSIGNALL})
    b->setEnabled(assigned);
  btn_GROUPDELETE->setEnabled(CurrentGroup() > 0);
}

// Does not use Guarded, because a failed commit must also close the dialog, with the Cancel
// result.
void Tfrm_RIGHTSMOD::oe_OK()
{
  try {
    FRights.Commit();
  } catch (...) {
    // Everything was rolled back; the user is told why.
    zef::HandleUnhandledException(std::current_exception());
    done(zef::mrCancel);
    return;
  }
  done(zef::mrOk);
}

void Tfrm_RIGHTSMOD::oe_CANCEL()
{
  FRights.Rollback();
  done(zef::mrCancel);
}

bool Tfrm_RIGHTSMOD::EditRights(Tdm_RIGHTS &ARights)
{
  auto dlg = zef::ZefuiCreateForm<Tfrm_RIGHTSMOD>(ARights);
  const bool ok = dlg->exec() == zef::mrOk;
  // Covers an exec that ends without either button's handler having run. After oe_CANCEL this is a
  // second Rollback in a row, so Tdm_RIGHTS has to accept a repeated call.
  if (!ok)
    ARights.Rollback();
  return ok;
}

void Tfrm_RIGHTSMOD::EditRights()
{
  // Every way in checks the right, not only the menu.
  UserRights().CheckUserRight(Tdm_RIGHTS::RightCode, TUserRights::rmExecute);
  // The dialog keeps only a reference to the data module, so the module is owned here and outlives
  // the dialog, which is destroyed inside the call below.
  std::unique_ptr<Tdm_RIGHTS> rights = Tdm_RIGHTS::CreateForMain();
  EditRights(*rights);
}
