#pragma once
// The firm's cash desks: the list with its deleted and archived switches, the default
// desk, archiving, the soft delete, the defaults of a new desk and the opening-balance
// rules of the edit dialog. The two number blocks of a desk are made by the database.
#include "invoicing/invoices/szamladialogs.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSet;
class TzefDataSource;
} // namespace zef

class Tdm_PENZTAR : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 791;
  // AController null: the main connection.
  explicit Tdm_PENZTAR(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_PENZTAR() override;

  zef::TzefTransaction *tr_PENZTAR() const { return FTr.get(); }
  zef::TzefFiredacQuery *uds_PENZTAR() const { return FPenztar.get(); }
  zef::TzefDataSource *ds_PENZTAR = nullptr;

  // Deleted, resp. archived desks are listed too.
  bool Torolt() const { return FTorolt; }
  void SetTorolt(bool AValue);
  bool Archivalt() const { return FArchivalt; }
  void SetArchivalt(bool AValue);

  TSzamlaDialogs Dialogs = TSzamlaDialogs::Default();
  std::function<void(const QString &)> SendEvent;
  std::function<zef::TDateTime()> Now;

  void Open();
  void Commit();
  // The closed vouchers of the current desk; 0 for an unsaved one.
  int GetPBCount() const;
  // Makes the current desk the firm's default and reads the list again.
  void SetDefault();
  // Asks, then archives the current desk; true when archived.
  bool Archivalas();
  // The list's delete: toggles the deleted mark of the current desk (a second delete
  // restores it).
  void Torles();

  // What the list offers on the current row.
  bool CanEdit() const;
  bool CanSetDefault() const;
  bool CanDelete() const;

  // The edit dialog's rules.
  // A forint opening balance is a multiple of 5: trunc((value + 2.5) / 5) * 5.
  static zef::Currency NyitoegyenlegKerekites(zef::Currency AValue);
  // An opening balance typed into the current desk: rounded for forint, copied into the
  // closing balance for a new desk or one without closed vouchers.
  void SetNyitoegyenleg(zef::Currency AValue);
  // The earliest opening date of the current desk: 1 January of the smallest year of its
  // receipt blocks; invalid when it has none.
  QDate MinNyitasDatum() const;
  // The typed opening date, or the minimum with the message when it is earlier.
  QDate CheckNyitasDatum(const QDate &ADatum);
  // The OK checks of the dialog, one line each; empty when there is nothing wrong.
  QString OkHibak() const;

private:
  void Build();
  void NewPenztar(zef::TzefDataSet &ADS);
  void BeforePost(zef::TzefDataSet &ADS);
  void Exec(const QString &AName, const zef::Variant &AID);

  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  std::unique_ptr<zef::TzefFiredacQuery> FPenztar;
  bool FTorolt = false, FArchivalt = false;
};

extern QObject *dm_PENZTAR;
