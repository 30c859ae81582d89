#pragma once

#include "zef/common/zefexception.h"
#include "zef/common/variant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QAction;

// The rights exception: a refused right, firm or site. The application-level handler
// shows its text.
class EUserRightException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EUserRightException"; }
};

// What SetStandardUserRight works on: a list segment's insert, edit and delete actions
// (each may be missing), its list of disabled actions and its exportable-data flag.
struct TUserRightSegment
{
  QAction *InsertAction = nullptr;
  QAction *EditAction = nullptr;
  QAction *DeleteAction = nullptr;
  QList<QAction *> *DisabledActions = nullptr;
  bool *ExportData = nullptr;
};

// What the logged-in user may do: the right values by right code, the firms and the
// firm-site pairs the user may enter. One process-wide object (UserRights()); every
// question about rights goes to it. It only reads the rights; the lists are loaded when
// the user is set and not refreshed while the user stays logged in.
class TUserRights
{
public:
  // Mask bits of a right value.
  static constexpr int32_t rmVisible = 1, rmReadOnly = 2, rmExecute = 4, rmInsert = 8, rmEdit = 16,
                           rmDelete = 32, rmExport = 64, rmPrint = 128;
  static constexpr int32_t AdminUserID = 1;

  TUserRights() = default;
  TUserRights(const TUserRights &) = delete;
  TUserRights &operator=(const TUserRights &) = delete;

  int User_ID() const { return FUser_ID; }
  // Loads the user's rights, firms and sites; nothing happens when the value is the
  // current one. 0 empties everything.
  void SetUser_ID(int AValue);

  // True when every asked bit is set: (value AND mask) = mask.
  static bool RightEnabled(int32_t AValue, int32_t AMask) { return (AValue & AMask) == AMask; }
  bool UserRightEnabled(int32_t ARightID, int32_t AMask) const;
  // Raises EUserRightException "Önnek nincs jogosultsága %s!" with the mask's action word.
  void CheckUserRight(int32_t ARightID, int32_t AMask) const;
  static QString RightActionWord(int32_t AMask);

  bool UserFirmRightEnabled(int ACegID) const;
  bool UserFirmThRightEnabled(int ACegID, int ATelephelyID) const;
  void CheckUserFirmRight(int ACegID) const;
  void CheckUserFirmThRight(int ACegID, const zef::Variant &ATelephelyID) const;

  // The sites the user has in the firm (empty when the user has no row for it); the
  // last firm's answer is kept until the firm or the user changes.
  std::vector<int> GetUserThByFirm(int ACegID);
  // "0" and ",id" for each site: an SQL list that is never empty.
  static QString GetUserThByFirmStr(const std::vector<int> &AThIDs);

  // Empties AList and adds, in the table's order, every report whose code the user may
  // execute.
  void GetVisbledReports(QStringList &AList) const;
  // The fixed pairs of right code and report name.
  static const std::vector<std::pair<int32_t, const char *>> &ReportRights();

  void SetStandardUserRight(int32_t ARightID, const TUserRightSegment &ASegment) const;
  static void RemoveDisabledStdActions(const TUserRightSegment &ASegment);

  // How many times the firm's site list was read (the cache of GetUserThByFirm).
  int SiteQueryCount() const { return FSiteQueryCount; }

private:
  static QString firmThKey(int ACegID, int ATelephelyID)
  {
    return QString::number(ACegID) + QStringLiteral("TH") + QString::number(ATelephelyID);
  }

  int FUser_ID = 0;
  QHash<int32_t, int32_t> FRights;
  QSet<QString> FFirmRights;
  QSet<QString> FFirmThRights;
  // Firms whose USER_FIRMS rows name no site: every site of such a firm may be used.
  QSet<int> FWholeFirms;
  int FLastFirm_ID = -1;
  std::vector<int> FUserThByFirm;
  int FSiteQueryCount = 0;
};

// The process-wide rights object.
TUserRights &UserRights();
