#pragma once
// The partner register's data module: the current firm's partners with their central
// address, further addresses, contacts, bank accounts, bank-statement identifiers and
// discounts, all in one write transaction. Delete is a soft delete that toggles TOROLT.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

namespace zef {
class TzefDataSource;
class TzefSQLCommonParams;
class TzefuiDataSegment;
} // namespace zef

class Tdm_PARTNER : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 520;
  // The further addresses and the bank accounts in the list window.
  static constexpr int DetailRightCode = 524;
  static constexpr int KozpontiCimTipus = 4;
  static constexpr int SzamlazasiCimTipus = 5;

  // One-shot presets read (and reset) by the next data module created.
  static int PartnerTipus;
  static bool OnlyAdoszammentesMaganszemely;

  explicit Tdm_PARTNER(QObject *AOwner = nullptr);
  Tdm_PARTNER(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_PARTNER() override;

  zef::TzefFiredacQuery *uds_Partner() const { return FPartner.Query.get(); }
  zef::TzefTransaction *tr_PARTNER() const { return FPartner.Transaction.get(); }
  // The central address and the bank-import identifiers follow the partner lazily: a
  // scroll holds them, and they catch up when the event loop is idle or when read here.
  zef::TzefFiredacQuery *uds_KZPCIM() const { SyncDetails(); return FKzpCim.get(); }
  zef::TzefFiredacQuery *uds_PCIM() const { return FPCim.get(); }
  zef::TzefFiredacQuery *uds_KAPCSOLATTARTO() const { return FKapcsolattarto.get(); }
  zef::TzefFiredacQuery *uds_ALLCONTACTS() const { return FAllContacts.get(); }
  zef::TzefFiredacQuery *uds_BANKSZAMLA() const { return FBankszamla.get(); }
  zef::TzefFiredacQuery *uds_KEDVEZMENYEK() const { return FKedvezmenyek.get(); }
  zef::TzefFiredacQuery *uds_BankImpAzon() const { SyncDetails(); return FBankImpAzon.get(); }
  // Brings the lazily following detail sets to the current partner now.
  void SyncDetails() const;
  zef::TzefSQLCommonParams *cp_PARTNER() const { return FParams.get(); }

  zef::TzefDataSource *ds_PARTNER = nullptr, *ds_KZPCIM = nullptr, *ds_PCIM = nullptr,
                      *ds_KAPCSOLATTARTO = nullptr, *ds_ALLCONTACTS = nullptr, *ds_BANKSZAMLA = nullptr,
                      *ds_KEDVEZMENYEK = nullptr, *ds_BANKIMPAZON = nullptr;

  int Tipus() const { return FPartnerTipus; }
  // Whether every role is listed despite the role filter (the list's "all partners" check).
  void SetAllTypes(bool AValue);
  bool TOROLT() const; // deleted partners are shown too
  void SetTOROLT(bool AValue);
  int Status = 0;

  // A partner being inserted gets its central address row at once (the dialog's
  // address editors write into it); it is posted after the partner.
  void InsertCentralAddress();
  // Makes the current bank account the partner's only default one.
  void SetDefault();
  // Soft-deletes the given partners (the list's group delete), in chunks of GroupChunk
  // keys bound as parameters; returns the number of statements run.
  static constexpr int GroupChunk = 40;
  int GroupDelete(const std::vector<int> &APartnerIDs);

  // The list window's data segments, remembered for the dialog.
  std::vector<zef::TzefuiDataSegment *> DataSeg;

  // Commits the register's transaction when it runs.
  void Commit() { FPartner.Commit(); }

  // The list's kind column: the kind's text, nothing for no kind.
  static QString JellegNevSQL();
  // PARTNEREK columns the register writes, in the data set's order.
  static const QStringList &PartnerColumns();
  // The joined address line of the list: street, public-space type, number, ... door.
  static QString FullCim(const QString &AUtca, const QString &AKozter, const QString &AHazszam,
                         const QString &AEpulet, const QString &ALepcsohaz, const QString &AEmelet,
                         const QString &AAjto);

private:
  void Build();
  std::unique_ptr<zef::TzefFiredacQuery> Detail(const QString &AName, const QString &ASQL, const QString &AKey);
  void PostPartnerIfInserting();
  std::unique_ptr<zef::TzefSQLCommonParams> FParams;
  TRegisterQuery FPartner;
  std::unique_ptr<zef::TzefFiredacQuery> FKzpCim, FPCim, FKapcsolattarto, FAllContacts, FBankszamla, FKedvezmenyek,
      FBankImpAzon;
  int FPartnerTipus = 0;
  bool FOnlyAdoszammentes = false;
  QString FKedvezmenyIns, FKedvezmenyDel;
  void HoldDetails();
  mutable bool FDetailsHeld = false;
  QTimer *FDetailTimer = nullptr;
};

extern QObject *dm_PARTNER;
