#pragma once
// The advance-settlement numbers of the current firm with the petty-cash vouchers linked
// to each: the deadline and the written-off mark are changed in place, each change
// posted and committed at once; the register and the settlement sheet are printed.
#include "invoicing/invoices/szamlaprintjob.h"

#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSource;
} // namespace zef

class Tdm_HPELSZAMBIZSZAMOK : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 793;
  // AController null: the main connection.
  explicit Tdm_HPELSZAMBIZSZAMOK(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_HPELSZAMBIZSZAMOK() override;

  zef::TzefTransaction *tr_HPELSZAMBIZSZAMOK() const { return FTr.get(); }
  zef::TzefFiredacQuery *uds_HPELSZAMBIZSZAMOK() const { return FSzamok.get(); }
  zef::TzefFiredacQuery *uds_HPBIZONYLATOK() const { return FBizonylatok.get(); }
  zef::TzefDataSource *ds_HPELSZAMBIZSZAMOK = nullptr;
  zef::TzefDataSource *ds_HPBIZONYLATOK = nullptr;

  // Change events after a commit ("HPELSZAMBIZSZAMOK"); none: not sent.
  std::function<void(const QString &)> SendEvent;

  void Open();
  // The written-off mark of the current number: posted, the event sent, committed.
  void SetKivezetve(bool AValue);
  // The deadline of the current number: posted and committed, no event.
  void SetHatarido(zef::TDateTime AValue);
  // The two prints: the settlement sheet of the current number, the register of all.
  TSzamlaPrintJob ElszamoltatoJob() const;
  static TSzamlaPrintJob NyilvantartoJob();

private:
  // The field of the current number set, posted and committed.
  void PostAndCommit(const char *AField, const zef::Variant &AValue);
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  std::unique_ptr<zef::TzefFiredacQuery> FSzamok, FBizonylatok;
};

extern QObject *dm_HPELSZAMBIZSZAMOK;
