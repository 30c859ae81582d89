#pragma once
// The partner-address search's rows: every address of every partner with the partner's
// name and the names of the address type, the country and the public-space type, by
// partner name. Read only.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_PARTNERCIMSELECT : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_PARTNERCIMSELECT(QObject *AOwner = nullptr);
  Tdm_PARTNERCIMSELECT(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_PARTNERCIMSELECT() override;

  zef::TzefFiredacQuery *uds_PARTNERCIM() const { return FQuery.Query.get(); }
  zef::TzefDataSource *ds_PARTNERCIM = nullptr;

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_PARTNERCIMSELECT;
