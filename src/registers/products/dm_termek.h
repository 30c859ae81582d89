#pragma once
// The product register's data module: the current firm's products of the selected group
// and every group below it, the firm's group tree and the stock rows of a product, all in
// one write transaction. Field rules (invoice name, VAT rate and margin-scheme kind, unit
// multipliers), the defaults and copy of a new product, the gross prices and the soft
// delete live here, so every window that edits products follows them.
#include "registers/money/afakulcsok.h"
#include "registers/registerquery.h"

#include "shell/dm_datacommon.h"

#include "zef/common/variant.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zef {
class TzefDataSource;
class TzefSQLCommonParams;
} // namespace zef

// What the product picker returns in multi-select mode, in this field order.
struct TDataTermek
{
  int TERMEK_ID = 0;
  QString CIKKSZAM;
  int64_t CIKKSZAM_COMP = 0;
  QString MEGNEVEZES;
  bool TOROLT = false;
  bool SZOLGALTATAS = false;
};

class Tdm_TERMEK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 530;
  static constexpr int GroupRightCode = 531;
  static constexpr int MatchRightCode = 508;
  static constexpr int MarginSchemeAfaID = AfaKulcs::Kulonbozeti;

  // One-shot presets read (and reset) by the next data module created.
  static TTermekFajta Filter_TermekFajta;
  static bool Filter_NoProductSet;
  static int Filter_NotInEgyediAr;
  // The group selected when the last module was destroyed (0: none yet).
  static int LastTermekcsoportID;

  explicit Tdm_TERMEK(QObject *AOwner = nullptr);
  Tdm_TERMEK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_TERMEK() override;

  zef::TzefFiredacQuery *uds_Termek() const { return FTermek.Query.get(); }
  zef::TzefFiredacQuery *uds_TERMCSOP() const { return FCsoport.get(); }
  zef::TzefFiredacQuery *uds_KESZLET() const { return FKeszlet.get(); }
  zef::TzefTransaction *tr_TERMEK() const { return FTermek.Transaction.get(); }
  zef::TzefSQLCommonParams *cp_Termek() const { return FParams.get(); }
  zef::TzefDataSource *ds_TERMEK = nullptr, *ds_TERMCSOP = nullptr, *ds_KESZLET = nullptr;

  TTermekFajta TermekFajta() const { return FFajta; }
  // Deleted products are shown too (the inverse of the ACTIVE condition).
  bool TOROLT() const;
  void SetTOROLT(bool AValue);
  // Parent of the next new group.
  zef::Variant PARENT_ID;
  // The next insert copies the current product.
  bool Termek_IsCopyData = false;
  // The last post was an insert.
  bool FNewTermek = false;

  // Opens the groups (locating the group remembered from the last module) and so the
  // products of the selected group.
  void OpenGroups();
  // The selected group's key (Null without groups).
  zef::Variant SelectedGroup() const;
  bool SelectGroup(const zef::Variant &AGroupID);

  // Stock rows are open exactly while at least one user asked for them.
  void OpenKeszlet(bool AOpen);
  int KeszletUsers() const { return FOKeszlet; }

  // Moves one product into a group, committed at once.
  void DragTermek(const zef::Variant &ATarget, const zef::Variant &ATermekID);
  // Gives a group a new parent, committed at once; a null parent does nothing.
  void DragTermekCsoport(const zef::Variant &ANewParent, const zef::Variant &AGroupID);
  // Whether a group may be dropped onto ATarget, and products of ASourceGroup onto it.
  bool CanDropGroup(const zef::Variant &ATarget, const zef::Variant &AGroupID) const;
  bool CanDropProducts(const zef::Variant &ATarget, const zef::Variant &ASourceGroup) const;
  // Deletes a user group: its products go to its parent (the unclassified group when the
  // parent is the root); one transaction, rolled back whole on failure.
  void DeleteGroup(const zef::Variant &AGroupID);
  bool IsRootGroup(const zef::Variant &AGroupID) const;
  bool IsUnclassifiedGroup(const zef::Variant &AGroupID) const;

  // A new group (AGroupID Null) below AParent, or a group's new name, committed at once.
  void SaveGroup(const zef::Variant &AGroupID, const zef::Variant &AParent, const QString &AName);
  // Saves the product being edited or inserted and goes on editing it.
  void PostTermek();

  // Bulk delete/restore: toggles TOROLT of each product (sorted by numeric article
  // number, then the text); an error of one product is logged and the run goes on; the
  // successful ones are committed. Returns the log lines ("<article> <kind> <action>"
  // or the error).
  struct TBulkLog
  {
    QString Text;
    bool Error = false;
  };
  std::vector<TBulkLog> GroupDelete(std::vector<TDataTermek> AProducts);
  static void SortForGroupDelete(std::vector<TDataTermek> &AProducts);

  // Gross price at a VAT rate (factor 1 + rate / 100), four decimals, not rounded further.
  static zef::Variant Brutto(const zef::Variant &ANetto, const zef::Variant &AAfakulcsID);

  // TERMEKEK columns the register writes, in the data set's order.
  static const QStringList &TermekColumns();
  void Commit() { FTermek.Commit(); }

private:
  void Build();
  void BuildGroups();
  void EnsureGroups();
  void BuildKeszlet();
  void Remember(zef::TzefDataSet &ADS);
  QString CurrencyCode(int APenznemID) const;
  void ApplyFieldRules(zef::TzefDataSet &ADS);
  // AWork in the module's transaction, committed (retaining) or rolled back whole.
  void InTransaction(const std::function<void()> &AWork);
  void Exec(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues);
  std::unique_ptr<zef::TzefSQLCommonParams> FParams;
  TRegisterQuery FTermek;
  std::unique_ptr<zef::TzefFiredacQuery> FCsoport, FKeszlet;
  TTermekFajta FFajta = TTermekFajta::tfMind;
  bool FNoProductSet = false;
  int FNotInEgyediAr = 0;
  int FOKeszlet = 0;
  std::vector<zef::Variant> FCopyData;
  bool FInRule = false;
};

extern QObject *dm_TERMEK;
