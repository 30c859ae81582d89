#pragma once
// The deal register's data module: the current firm's deals by number with the count of
// their closed invoices in the year scope; closed deals hidden unless CLOSED is set. A
// deal that documents refer to is closed (or reopened) instead of deleted.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_UGYLET : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 514;

  explicit Tdm_UGYLET(QObject *AOwner = nullptr);
  Tdm_UGYLET(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_UGYLET() override;

  zef::TzefFiredacQuery *uds_UGYLET() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_UGYLET() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_UGYLET = nullptr;

  bool CLOSED() const { return FClosed; }
  void SetCLOSED(bool AValue); // reopens an open list
  // The delete of the current deal: removed when no document refers to it, else its
  // closed flag flipped and committed. True when the row was removed.
  bool DeleteCurrent();
  static QString DeleteCaption(bool AClosed) { return AClosed ? QStringLiteral("Visszaállít") : QStringLiteral("Töröl"); }
  void Commit();

private:
  void Build();
  TRegisterQuery FQuery;
  bool FClosed = false;
};

extern QObject *dm_UGYLET;
