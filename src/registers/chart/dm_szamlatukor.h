#pragma once
// The chart-of-accounts register of one business year: the list (with balances on
// request), the automatic sub-account, delete with sub-accounts, the balance transfer
// and the save rules of an account. Everything runs in the module's transaction
// tr_SZAMLATUKOR except the group delete, which commits on its own.
#include "registers/registerquery.h"
#include "registers/registerreport.h"

#include "zef/common/variant.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TFeladasConfig;

namespace zef {
class TzefDataSource;
class TzefDataSet;
} // namespace zef

class Tdm_SZAMLATUKOR : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 704;
  static constexpr int ImportRightCode = 705;
  static constexpr int ChangeBallanceRightCode = 706;

  // One-shot presets, taken (and reset) by the next construction.
  static zef::Variant NextUzletiEvID;
  static bool NextOnlyKonyvelheto;

  explicit Tdm_SZAMLATUKOR(QObject *AOwner = nullptr);
  Tdm_SZAMLATUKOR(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_SZAMLATUKOR() override;

  zef::TzefFiredacQuery *uds_SZAMLATUKOR() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_SZAMLATUKOR() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_SZAMLATUKOR = nullptr;
  zef::TzefSQLCommonParams &cp_SZAMLATUKOR() { return FParams; }

  // The module's year: the one it was made for, else the current business year.
  int UzletiEvID() const;
  bool OnlyKonyvelheto() const { return FOnlyKonyvelheto; }
  const zef::Variant &DevizaPenznemID() const { return FDevizaPenznemID; }
  void SetDevizaPenznemID(const zef::Variant &AValue);
  // The currency code of the business year's book currency (for the column captions).
  QString BaseDevizanem() const;
  // The booking currencies of the year's entries: currency 1 first, then by code.
  std::unique_ptr<zef::TzefDataSet> KonyvelesiPenznemek() const;

  bool Ballance() const { return FBallance; }
  // Swaps the list between the plain and the balance statement, keeping the user's
  // filter and order and the record number.
  void ShowBallance(bool AShow);

  // "" when debit equals credit, else "T: " or "K: " and the absolute difference.
  static QString EgyenlegText(const zef::Variant &AT, const zef::Variant &AK);

  // Whether any ledger line of the year has the account on either side.
  bool Egyenleges(const QString &AFkvsz, int AUzletiEvID) const;
  // False when another account conflicts: the direct parent exists and is postable, or
  // (AJelleg 1) a longer account starting with this number exists.
  bool GetParentKonyvelheto(int ASzamlatukor_ID, const QString &AFkvsz, bool &AParent, QString &AAccount,
                            int AJelleg) const;
  void SzamlatukorChangeEgyenleg(int AFromID, int AToID);

  // The balance transfer between two account numbers of the module's year, after its
  // checks and questions; true when it ran and was committed.
  bool ChangeBallance(const QString &AFrom, const QString &ATo);

  // The automatic sub-account of account AID, in the module's transaction without a
  // commit: the new number, and one line per journal switched to it.
  QString UjAlabontas(int AID, QString &AJournalLines);
  // Commits (retaining) or rolls back the pending sub-account.
  void EndUjAlabontas(bool ACommit);
  // The interactive sub-account on the list's current row; the new number on Yes.
  QString NewAlabontas();

  // Deletes the account and its sub-accounts in a committed transaction of its own;
  // refused (nothing deleted) when ledger lines use any of them.
  void DeleteGroup(int ACegID, int AUzletiEvID, const QString &AFkvsz);

  // The printed chart of a business year ("SZAMLATUKOR"), captioned with the firm's name.
  static TRegisterReportRequest SzamlatukorReport(int AUzletiEvID, const QString &AFirmName);

  // The dialog's save check of the current (edited) row.
  void CheckSave();

  // The posting parameters of the year whose account is AFkvsz, as message lines.
  static QString FeladasParamLines(const TFeladasConfig &AConfig, const QString &AFkvsz);
  // Shows them (and opens the posting settings) when there are any.
  void FeladasParamCheck(const QString &AFkvsz);

  // The interactive steps, replaceable for tests: a Yes/No question, a message, and the
  // picker of a postable account for the balance transfer (its key or Null).
  std::function<bool(const QString &)> Ask;
  std::function<void(const QString &)> Inform;

  // Told when the account to be changed or deleted is held by another user's edit (or by a
  // ledger entry being edited); the change then stops quietly.
  static QString LockText()
  {
    return QStringLiteral("A számlatükör adatait nem lehet módosítani, mert egy másik felhasználó módosítja vagy "
                          "módosítás alatti könyvelést érint!");
  }
  // How long an edit waits for another user's lock on the account before it is told.
  static constexpr int LockTimeoutSeconds = 2;
  std::function<zef::Variant()> PickKonyvelheto;

private:
  void Build();
  void SetListSQL();
  zef::TzefDatabaseController *Controller() const;
  void StartTransaction();
  TRegisterQuery FQuery;
  zef::TzefSQLCommonParams FParams;
  zef::Variant FUzletiEvID;
  bool FOnlyKonyvelheto = false;
  bool FBallance = false;
  zef::Variant FDevizaPenznemID;
};

extern QObject *dm_SZAMLATUKOR;
