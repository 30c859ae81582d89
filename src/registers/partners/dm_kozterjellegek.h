#pragma once
// The public-space types (KOZTERJELLEGEK), ordered by name.
#include "registers/registerquery.h"

#include "zef/common/variant.h"

#include <QObject>
#include <functional>

namespace zef {
class TzefDataSource;
}

class Tdm_KOZTERJELLEGEK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 516;

  explicit Tdm_KOZTERJELLEGEK(QObject *AOwner = nullptr);
  Tdm_KOZTERJELLEGEK(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_KOZTERJELLEGEK() override;

  zef::TzefFiredacQuery *uds_KOZTERJELLEGEK() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_KOZTERJELLEGEK() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_KOZTERJELLEGEK = nullptr;
  void Commit() { FQuery.Commit(); }

  // "Ismétlődések kiszűrése": types entered more than once are folded into one and the
  // addresses that used them repointed, by the database, only while nobody else is
  // connected and after the user agreed (a backup is advised); then the registers that
  // hold addresses are told. The number of types removed; -1 when it did not run.
  int DeleteDuplicates();
  // The other users connected to the database, their list in ANames; by default the main
  // data module's (tests put their own in).
  static std::function<int(QString &ANames)> &ConnectedUsers();
  // Where the change events go (none: the main data module's hub).
  std::function<void(const QString &)> OnSendEvent;

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_KOZTERJELLEGEK;
