#pragma once
// The firm's storage locations of fixed assets (BEFESZK_HELY) with their site's name,
// ordered by name; limited to one site's locations and those of no site when asked.
#include "registers/registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_BefeszkHely : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 772;

  explicit Tdm_BefeszkHely(QObject *AOwner = nullptr);
  ~Tdm_BefeszkHely() override;

  zef::TzefFiredacQuery *uds_Hely() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_Local() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_Hely = nullptr;
  // A site's locations and those of no site (0: every location).
  void SetTelephely(int ATelephelyID);

private:
  TRegisterQuery FQuery;
};

extern QObject *dm_BefeszkHely;
