#pragma once

// The rights editor's data: groups, memberships, users' firms and sites, and the right
// values of groups and of users' own overrides. Every write runs in the module's own
// transaction tr_RIGHTS on the main connection: Commit keeps all of them (after the
// editing user's rights right is checked again against the stored rights), Rollback
// and destruction discard all of them.

#include "zef/common/variant.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace zef {
class TzefDataSet;
class TzefDatabaseController;
class TzefSQLGroupedStore;
class TzefTransaction;
} // namespace zef

// One right of a rights tree: the right, the group or user it belongs to, and its value.
// Mask is the right's RIGHT_MASK (which bits can be given); Value the given bits.
struct TRightRow
{
  int RightID = 0;
  int ID = 0;
  QString Description;
  int ParentID = -1;
  std::optional<int> Mask;
  int Value = 0;

  bool Has(int ABit) const { return (Value & ABit) != 0; }
  bool Allows(int ABit) const { return !Mask || (*Mask & ABit) != 0; }
};

struct TRightsListRow
{
  int ID = 0;
  QString Name;
};

struct TRightsSiteRow
{
  int UserFirmsID = 0; // 0 for an available site
  int CegID = 0;
  QString CegNev;
  zef::Variant TelephelyID; // null: the whole firm
  QString TelephelyNev;
};

class Tdm_RIGHTS
{
public:
  static constexpr int RightCode = -8; // "Jogosultság beállítása", execute
  static constexpr int Bits[8] = {1, 2, 4, 8, 16, 32, 64, 128};

  Tdm_RIGHTS(zef::TzefDatabaseController &AController, zef::TzefSQLGroupedStore &AStore);
  ~Tdm_RIGHTS();
  Tdm_RIGHTS(const Tdm_RIGHTS &) = delete;
  Tdm_RIGHTS &operator=(const Tdm_RIGHTS &) = delete;

  // Over the main data module's connection and statements.
  static std::unique_ptr<Tdm_RIGHTS> CreateForMain();

  // The transaction: started by the constructor.
  bool Active() const;
  // Checks the rights right of the logged-in user against the stored rights, then
  // commits; a refused check or a failed commit rolls everything back and raises.
  void Commit();
  void Rollback();

  // Whether the logged-in user may edit rights by the rights as stored now (a fresh
  // read, not the values loaded at login).
  bool CurrentUserMayEditRights() const;

  // Page 1: groups and their rights.
  std::vector<TRightsListRow> Groups() const;
  int AddGroup(const QString &ADescription);
  void RenameGroup(int AGroupID, const QString &ADescription);
  void DeleteGroup(int AGroupID);
  std::vector<TRightRow> LoadGroupRights(int AGroupID) const;
  // A value above 0 is stored, 0 deletes the group's row.
  void PostGroupRight(const TRightRow &ARow);

  // Page 2: users, memberships, own rights.
  std::vector<TRightsListRow> Users() const;
  std::vector<TRightsListRow> AvailableGroups(int AUserID) const;
  std::vector<TRightsListRow> AssignedGroups(int AUserID) const;
  void AssignGroup(int AUserID, int AGroupID);
  void UnassignGroup(int AUserID, int AGroupID);
  std::vector<TRightRow> LoadUserRights(int AUserID) const;
  // A new own right is inserted with value 0; an existing one takes the row's value.
  void AddUserRight(int AUserID, int ARightID);
  void PostUserRight(const TRightRow &ARow);
  void DeleteUserRight(int AUserID, int ARightID);
  // Every right, for the right picker.
  std::vector<TRightRow> AllRights() const;

  // Page 3: firms and sites.
  int ActiveFirmCount() const;
  std::vector<TRightsSiteRow> AvailableSites(int AUserID) const;
  std::vector<TRightsSiteRow> AssignedSites(int AUserID) const;
  void AssignSite(int AUserID, int ACegID, const zef::Variant &ATelephelyID);
  void AssignFirm(int AUserID, int ACegID); // every available site of the firm
  void UnassignSite(int AUserFirmsID);
  void UnassignFirm(int AUserID, int ACegID);

  // The bulk changes of a group-rights tree. A row without a mask is left alone; bits
  // its mask lacks are cleared; the others are set, cleared or toggled. Changed rows are
  // posted. AOnly is the one row to change, or -1 for every row.
  void FullRights(std::vector<TRightRow> &ARows, int AOnly, bool AEnable, bool AInverz);
  // One column over every row whose mask has the column's bit.
  void FullColRights(std::vector<TRightRow> &ARows, int ABit, bool AEnable, bool AInverz);
  static int FullValue(const TRightRow &ARow, bool AEnable, bool AInverz);

private:
  std::unique_ptr<zef::TzefDataSet> Open(const QString &AName, const QStringList &ANames,
                                         const QList<zef::Variant> &AValues) const;
  void Exec(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  std::vector<TRightRow> LoadRights(const QString &AName, int AID) const;
  std::vector<TRightsSiteRow> Sites(const QString &AName, int AUserID) const;

  zef::TzefDatabaseController &FController;
  zef::TzefSQLGroupedStore &FStore;
  std::unique_ptr<zef::TzefTransaction> Ftr_RIGHTS;
};
