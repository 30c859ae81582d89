#pragma once
// The firm's acquisition types of fixed assets (BEFESZK_BEKERULES), ordered by name.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_BefeszkBekerules : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 771;

  explicit Tdm_BefeszkBekerules(QObject *AOwner = nullptr);
  ~Tdm_BefeszkBekerules() override;

  zef::TzefFiredacQuery *uds_Bekerules() const { return FQuery.Query.get(); }
  zef::TzefDataSource *ds_Bekerules = nullptr;

private:
  TRegisterQuery FQuery;
};

extern QObject *dm_BefeszkBekerules;
