#pragma once

#include "zeffdcustomquery.h"
#include "zefqueryconditions.h"
#include "zefsqlcommonparams.h"

#include <array>
#include <memory>

namespace zef {

// The six update statements, in their stored order.
enum class TzefModifySQLKind { mskInsert, mskModify, mskDelete, mskLock, mskUnlock, mskFetchRow };

// The query component of every data module. Its executed text is rebuilt from a saved base
// text plus the common WHERE part (fed by its switchable conditions), a filter part and an
// order part; shared parameters are filled in before it opens, and a change of them
// reopens it. Values reach the text only as ":NAME" parameters: the parts are checked as
// fragments and joined as "(old) and (new)", so an OR of one part never escapes it.
class TzefFiredacQuery : public TzefFDCustomQuery, public IZefParamChange, public IZefConditionChangeQuery
{
public:
  explicit TzefFiredacQuery(QString name = QString(), TzefDatabaseController *controller = nullptr);
  ~TzefFiredacQuery() override;

  // Loading a stored component: the text is rebuilt once at the end.
  void BeginLoad() { ++FLoadCount; }
  void EndLoad();
  bool Loading() const { return FLoadCount > 0; }

  TzefQueryConditions &Conditions() { return *FConditions; }
  const TzefQueryConditions &Conditions() const { return *FConditions; }

  TzefSQLCommonParams *CommonParams() const { return FCommonParams; }
  void SetCommonParams(TzefSQLCommonParams *AValue);

  // The common WHERE part: the stored text, or, while none is stored, the WHERE clause of
  // the current text.
  QString CommonWhere() const;
  void SetCommonWhere(const QString &AValue);
  QString FilterSQL() const override { return FFilterSQL; }
  void SetFilterSQL(const QString &AValue) override;
  // The ORDER BY list: the stored one, or the current text's.
  QString OrderSQL() const override;
  void SetOrderSQL(const QString &AValue) override;

  void CreateFinalSQL();
  void SaveSQL() { FBaseSQL = SQL(); }
  void RestoreSQL();
  bool SQLSaved() const { return !FBaseSQL.isEmpty(); }
  const QString &BaseSQL() const { return FBaseSQL; }

  // Update statements; the write-back statements of the query follow them.
  QString ModifySQL(TzefModifySQLKind AKind) const { return FModifySQLS[size_t(AKind)]; }
  void SetModifySQL(TzefModifySQLKind AKind, const QString &AValue);
  void SetSQLInsert(const QString &AValue) { SetModifySQL(TzefModifySQLKind::mskInsert, AValue); }
  void SetSQLModify(const QString &AValue) { SetModifySQL(TzefModifySQLKind::mskModify, AValue); }
  void SetSQLDelete(const QString &AValue) { SetModifySQL(TzefModifySQLKind::mskDelete, AValue); }
  void SetSQLLock(const QString &AValue) { SetModifySQL(TzefModifySQLKind::mskLock, AValue); }
  void SetSQLUnlock(const QString &AValue) { SetModifySQL(TzefModifySQLKind::mskUnlock, AValue); }
  void SetSQLFetchRow(const QString &AValue) { SetModifySQL(TzefModifySQLKind::mskFetchRow, AValue); }
  // Whether an update object stands behind the query (some statement is not blank).
  bool HasUpdateObject() const { return FHasUpdateObject; }

  bool RefreshAfterPost = false;
  bool KeepRecordForSort = false; // stored with the component only

  // The first empty required field's name ("" when none). ARaise: EZEFRequiredException
  // "A(z) "%s" mező megadása kötelező!" with the field's caption; else the same text in a message dialog.
  QString CheckRequiredFields(bool ARaise);
  // In the edit and insert states the first empty required field, else null.
  TzefField *GetEmptyRequiredField() const;

  // How many times the executed text was rebuilt with a change (for callers that cache
  // what they derived from it).
  int RebuildCount() const { return FRebuildCount; }

  // IZefConditionChangeQuery
  void SetConditionSQL(const QString &ASQL) override { SetCommonWhere(ASQL); }
  TzefComponentState GetComponentState() const override;

  // IZefParamChange
  void ParamsChanged(TzefSQLCommonParams *ASender) override;
  void ParamsDestroyed(TzefSQLCommonParams *ASender) override;

protected:
  void DoOpenRows(std::vector<Row> &rows) override;
  void DoCheckRequired() override;
  void DoAfterPost() override;

private:
  TzefField *FirstEmptyRequiredField() const;
  bool HasControlledCondition() const;
  bool UsesSharedParam() const;
  void ApplyControlledConditions();
  void FillSharedParams();
  // Sets a rebuilt text unless it equals the current one (trimmed); saves the base first.
  void ChangeText(const QString &AText);

  std::unique_ptr<TzefQueryConditions> FConditions;
  TzefSQLCommonParams *FCommonParams = nullptr;
  QString FBaseSQL, FCommonWhere, FFilterSQL, FOrderSQL;
  std::array<QString, 6> FModifySQLS;
  bool FHasUpdateObject = false;
  int FLoadCount = 0;
  int FRebuildCount = 0;
};

} // namespace zef
