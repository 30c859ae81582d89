#pragma once
// The sites of the current firm by name; without the one-shot preset NextKozpont the list
// holds the current site alone.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_TELEPHELY : public QObject
{
  Q_OBJECT
public:
  static bool NextKozpont;

  explicit Tdm_TELEPHELY(QObject *AOwner = nullptr);
  Tdm_TELEPHELY(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_TELEPHELY() override;

  zef::TzefFiredacQuery *uds_TELEPHELY() const { return FQuery.Query.get(); }
  zef::TzefDataSource *ds_TELEPHELY = nullptr;
  bool Kozpont() const { return FKozpont; }

private:
  void Build();
  TRegisterQuery FQuery;
  bool FKozpont = false;
};

extern QObject *dm_TELEPHELY;
