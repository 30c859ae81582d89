#pragma once

// "Jogosultság beállítások": the rights editor. Page 1 the groups and their rights,
// page 2 the users' groups and own rights, page 3 the users' firms and sites. Every
// change is written at once in the editor's transaction; OK commits all of them (the
// editing user's rights right is checked again first), Cancel discards all of them.

#include "dm_rights.h"
#include "rightstree.h"

#include "common/frm_ebasebuttondialog.h"

#include <functional>

class QAction;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTreeWidget;

// A list that says so when it is empty.
class TRightsList : public QWidget
{
  Q_OBJECT
public:
  TRightsList(const QString &AName, const QString &ACaption, const QString &AEmptyText, QWidget *AParent);
  QListWidget *List() const { return FList; }
  void Fill(const std::vector<TRightsListRow> &ARows);
  int CurrentID() const; // 0 when none
  void SelectID(int AID);
  int Count() const;

private:
  QListWidget *FList;
  class QLabel *FEmpty;
};

class Tfrm_RIGHTSMOD : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_RIGHTSMOD(Tdm_RIGHTS &ARights, QWidget *AOwner = nullptr);

  // The editor over the main connection, after the right check; it raises
  // EUserRightException for a user without the rights right.
  static void EditRights();
  // The editor over the given data module; true when OK committed the changes.
  static bool EditRights(Tdm_RIGHTS &ARights);

  QTabWidget *pc_RIGHTS;
  // Page 1.
  TRightsList *gr_GROUPS;
  QPushButton *btn_GROUPNEW, *btn_GROUPDELETE;
  TRightsTree *tl_RIGHTS;
  QAction *a_R_CUR_ADD, *a_R_CUR_REMOVE, *a_R_CUR_INVERT, *a_R_FULL_ADD, *a_R_FULL_REMOVE, *a_R_FULL_INVERT,
      *a_R_FULLCOL_ADD, *a_R_FULLCOL_REMOVE, *a_R_FULLCOL_INVERT;
  // Page 2.
  TRightsList *gr_USERS;
  TRightsList *gr_GROUP_AVAIL, *gr_GROUP_ASSIGNED;
  QPushButton *btn_GROUP_ASSIGN, *btn_GROUP_UNASSIGN, *btn_GROUP_ASSIGNALL, *btn_GROUP_UNASSIGNALL;
  TRightsTree *tl_UserRights;
  QPushButton *btn_RIGHT_ADD, *btn_RIGHT_DELETE;
  // Page 3.
  TRightsList *gr_FIRMUSERS;
  QTreeWidget *tv_FIRM_AVAIL, *tv_FIRM_ASSIGNED;
  QPushButton *btn_SITE_ASSIGN, *btn_FIRM_ASSIGN, *btn_SITE_UNASSIGN, *btn_FIRM_UNASSIGN, *btn_SITE_ASSIGNALL,
      *btn_SITE_UNASSIGNALL;

  std::vector<TRightRow> GroupRights;
  std::vector<TRightRow> OwnRights;

  int CurrentGroup() const { return gr_GROUPS->CurrentID(); }
  int CurrentUser() const { return FUserID; }
  void SelectUser(int AUserID);

  // The actions, also for tests.
  int NewGroup(const QString &ADescription);
  void DeleteGroup();
  void AssignGroup();
  void UnassignGroup();
  void AssignAllGroups();
  void UnassignAllGroups();
  // Adds the right (from the picker when 0) as the user's own with value 0.
  void AddOwnRight(int ARightID = 0);
  void DeleteOwnRight();
  void AssignSite();
  void AssignFirm();
  void UnassignSite();
  void UnassignFirm();
  void AssignAllSites();
  void UnassignAllSites();
  void FullRights(bool ACurrentOnly, bool AEnable, bool AInverz);
  void FullColRights(bool AEnable, bool AInverz);

  void oe_OK();
  void oe_CANCEL();

private:
  void Guarded(const std::function<void()> &AAction);
  void GroupChanged();
  void UserChanged(int AUserID);
  void RefreshGroupLists();
  void RefreshSiteLists();
  void LoadOwnRights();
  void UpdateButtons();
  void FillSites(QTreeWidget *ATree, const std::vector<TRightsSiteRow> &ARows);
  QTreeWidgetItem *CurrentSite(QTreeWidget *ATree) const;

  Tdm_RIGHTS &FRights;
  int FUserID = 0;
  int FShownGroup = -1;
  bool FSyncingUsers = false;
  TRightsTree::TState FTreeState;
};
