#pragma once
// The register of pre-recording statuses (ELOROGZITESSTATUS) with how often each is used:
// USEDCOUNT counts the entries of the current business year that carry it, ISUSED tells
// whether any entry of any year does (such a status cannot be deleted).
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_ElorogzitesStatus : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 516;
  explicit Tdm_ElorogzitesStatus(QObject *AOwner = nullptr);
  ~Tdm_ElorogzitesStatus() override;
  static QString SelectSQL();

  zef::TzefFiredacQuery *uds_ElorogzitesStatus() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_ElorogzitesStatus() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_ElorogzitesStatus = nullptr;

private:
  TRegisterQuery FQuery;
};

extern QObject *dm_ElorogzitesStatus;
