#pragma once
// The account-assignment schemes of queried invoices ("Ismétlődő NAV online számla
// tételek"): the rows of the current business year, the groups of the year, the line
// lookup by text fragment and the question before a group's accounts change.

#include "registers/registerquery.h"
#include "registers/registerdbcontrols.h"

#include "zef/common/variant.h"

#include <QObject>
#include <functional>

#include <memory>

namespace zef {
class TzefDataSet;
class TzefDataSource;
class TZefDBRefreshClient;
} // namespace zef

class Tdm_NoiTetelek : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 905;
  static constexpr int WindowRightCode = 908;

  explicit Tdm_NoiTetelek(QObject *AOwner = nullptr);
  Tdm_NoiTetelek(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_NoiTetelek() override;

  zef::TzefFiredacQuery *uds_NoiTetel() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_NoiTetel() const { return FQuery.Transaction.get(); }
  zef::TzefFiredacQuery *uds_NoiTetelGroup() const { return FGroup.Query.get(); }
  zef::TzefDataSource *ds_NoiTetel = nullptr;
  zef::TzefDataSource *ds_NoiTetelGroup = nullptr;
  // The two types: ("S", "Szállító") and ("V", "Vevő").
  static const TRegisterDBComboBox::TItems &TipusItems();
  static QString TipusText(const QString &ATipus);

  // The business year of the rows (the current one unless set before opening).
  int UzletievID() const;
  void SetUzletievID(int AValue) { FUzletievID = AValue; }

  // Only the rows of one type ("V" customer, "S" supplier), longest fragment first and
  // equal lengths alphabetically, as the account assignment looks lines up; an empty
  // type gives back the register's own order (type, then longest first).
  void SetCurrentTipus(const QString &ATipus);

  // Leaves uds_NoiTetel on the first row, in its current order, whose fragment occurs in
  // the upper-cased text; false (after the last row) when none does.
  bool Locate_NoiTetelSZOVEG(const QString &AText);

  // NETTO|AFA_FIZET|AFA_VISSZA|AFA_FORDIT|CSOPORT of the current row.
  QString AccountString() const;
  bool IsNoiTetelOriginal() const;
  const QString &NoiTetelOriginalFksz() const { return FNoiTetelOriginalFksz; }
  // Other rows of the current row's group (same year and type, group name without
  // regard to case) whose accounts differ; an empty value counts as empty on both sides.
  int GroupConflictCount() const;
  bool GroupUpdate() const { return FGroupUpdate; }
  void SetGroupUpdate(bool AValue) { FGroupUpdate = AValue; }

  // Called once with the data set from the next new record.
  std::function<void(zef::TzefDataSet &)> OnNextNewRecord;

  void Commit();
  // A change announced by another workstation: the rows, then the groups when open.
  void RemoteRefresh();
  // After a group's accounts changed: the rows and the group list read again.
  void RefreshGroup();

private:
  void Build();
  TRegisterQuery FQuery;
  TRegisterQuery FGroup;
  std::unique_ptr<zef::TZefDBRefreshClient> Frc_NoiTetel;
  int FUzletievID = -1;
  QString FCurrentTipus;
  QString FNoiTetelOriginalFksz;
  bool FGroupUpdate = false;
};

extern QObject *dm_NoiTetelek;
