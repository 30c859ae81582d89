#pragma once
// The business object of ledger entries: recording and posting an entry for good (checks,
// journal serial number in the entry's own transaction), the batch posting of
// pre-recorded entries, storno, copy, delete and the move to another journal. It works on
// stored rows through its own transaction tr_KONYVELES; the editor's data sets post into
// that transaction (OnInternalPostDataSets) before Konyvel checks and commits.
#include "konyvelescheck.h"
#include "naplosorszam.h"

#include "zef/common/variant.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

enum class TKonyvelesClass { kcKonyveles, kcElorogzites };

class Tbl_KONYVELES;

// The follow-ups of a post (exchange-rate differences of settlements, cash settlement of
// cash charges). Each runs after the entry's own commit in a transaction of its own and
// must be idempotent: run again for an entry it already booked, it books nothing more.
// The default does nothing.
class IKonyvelesFollowUps
{
public:
  virtual ~IKonyvelesFollowUps() = default;
  virtual void CalcArfolyamKulonbozet(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam) = 0;
  virtual void MakeKPKiegyenlites(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam) = 0;
};

class Tbl_KONYVELES
{
public:
  // AController null: the main connection.
  explicit Tbl_KONYVELES(TKonyvelesClass AClass, zef::TzefDatabaseController *AController = nullptr);
  ~Tbl_KONYVELES();
  Tbl_KONYVELES(const Tbl_KONYVELES &) = delete;
  Tbl_KONYVELES &operator=(const Tbl_KONYVELES &) = delete;

  TKonyvelesClass KonyvelesClass() const { return FClass; }
  bool IsElorogzites() const { return FClass == TKonyvelesClass::kcElorogzites; }
  zef::TzefDatabaseController *Controller() const { return FController; }
  // The module's transaction (wait, lock time-out 10 s): the editor's rows, Konyvel's commit.
  zef::TzefTransaction *tr_KONYVELES() const { return FTr.get(); }

  // The firm and the entry the editor stands on.
  int CegID = 0;
  int CurrentKonyvelesID = 0;
  // The reverse-charge VAT account the checks use.
  QString UtkozoFKVSZ;

  // Events (none: not assigned).
  std::function<bool(Tbl_KONYVELES &)> OnPostQuestion;
  std::function<bool(Tbl_KONYVELES &)> OnInternalPostDataSets;
  std::function<void(Tbl_KONYVELES &, const QString &)> OnKonyvelesError;
  std::function<void(int)> OnShowNaploSorszam;
  // Change events after commits ("KONYVELES", "ELOROGZITES", "BEFESZK_ECS_TETEL").
  std::function<void(const QString &)> SendEvent;
  // Now, for the error list's date.
  std::function<zef::TDateTime()> Now;
  // Not owned; none: nothing follows a post.
  IKonyvelesFollowUps *FollowUps = nullptr;

  zef::Variant LastNaploID() const { return FLastNaploID; }
  zef::Variant LastUzletiEvID() const { return FLastUzletiEvID; }
  bool IsNeedRefresh_Konyveles() const { return FIsNeedRefresh_Konyveles; }
  int NeedRefresh_KonyvelesID() const { return FNeedRefresh_KonyvelesID; }

  // Posts the entry open in the editor (CurrentKonyvelesID). A final entry is checked and
  // numbered in its own transaction and committed whole; when the number cannot be had
  // (the journal stayed busy through every retry) the whole post is rolled back and
  // OnKonyvelesError says why. A pre-recorded entry is committed even when its check fails.
  bool Konyvel(bool AShowNaploSorszam, bool AShowQuestion);
  // Numbers one final entry in ATransaction (null: tr_KONYVELES), retried on lock
  // conflicts; false after MaxDeadlockAttempts conflicts. Commits nothing.
  bool GenerateNaploSorszam(int AKONYVELES_ID, int &ASorszam, zef::TzefTransaction *ATransaction = nullptr);
  // Posts pre-recorded entries for good, each in a transaction of its own.
  bool ElorogzitesKonyvel(const QList<int> &AKONYVELES_IDS);
  QList<int> StornoKonyveles(const QList<int> &AKONYVELES_IDS);
  // A copy in tr_KONYVELES (not committed); the new id, or -1.
  int CopyKonyveles(int ID);
  void DeleteKonyveles(int AKONYVELES_ID, const QString &ATorlesOka);
  void DeleteElorogzites(int AKONYVELES_ID);
  void ChangeGroupNaplo(const QList<int> &AKONYVELES_IDS, int ANaploID);
  // Takes the edit lock of the entry in tr_KONYVELES (held until it commits or rolls
  // back). An entry another workstation holds: OnEditSimpleError with LockErrorText, false.
  bool LockKonyveles(int AKONYVELES_ID);
  std::function<void(const QString &)> OnEditSimpleError;
  static QString LockErrorText()
  {
    return QStringLiteral("A könyvelési tétel nem szerkeszthető, mert egy másik felhasználó módosítja!");
  }
  static constexpr int LockTimeoutSeconds = 2;

  static constexpr int MaxDeadlockAttempts = 5;
  static constexpr int BatchRetryDelayMs = 100;
  static QString DeadlockText() { return QStringLiteral("Foglalt volt az adatbázis kérem próbálja meg késöbb"); }
  static QString SorszamFailedText()
  {
    return QStringLiteral("A könyvelés nem kapott napló sorszámot, mert a napló foglalt volt. A könyvelés nem "
                          "történt meg, kérem próbálja meg később!");
  }

private:
  void InnerElorogziteskonyvel(const QList<int> &AKONYVELES_IDS, TCheckKonyvelesError &AErrors);
  void RunFollowUps(int AKonyvelesID, bool AShow, bool AKiegyenlites, bool AKp);
  void Event(const QString &AName) const;
  zef::TzefDataSetPtr Named(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues,
                            zef::TzefTransaction *ATr) const;
  void NamedExec(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues,
                 zef::TzefTransaction *ATr) const;
  TCheckKonyvelesError NewErrorList() const;

  TKonyvelesClass FClass;
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  zef::Variant FLastNaploID = zef::Variant::Null(), FLastUzletiEvID = zef::Variant::Null();
  bool FIsNeedRefresh_Konyveles = false;
  int FNeedRefresh_KonyvelesID = 0;
};
