#pragma once
// The firm's development reserves: each one's limit, currency, formation and expiry dates,
// the amount its assets' corporate-tax parameters take from it and the remainder, and the
// list of those uses.
#include "registers/registerquery.h"

#include "zef/common/currency.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>

namespace zef {
class TzefDataSource;
}

class Tdm_FejlesztesiTartalek : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 774;

  explicit Tdm_FejlesztesiTartalek(QObject *AOwner = nullptr);
  ~Tdm_FejlesztesiTartalek() override;

  zef::TzefFiredacQuery *uds_FejlesztesiTartalek() const { return FQuery.Query.get(); }
  zef::TzefDataSet *uds_Felhasznalas() const;
  zef::TzefDataSource *ds_FejlesztesiTartalek = nullptr, *ds_Felhasznalas = nullptr;
  std::function<QDate()> Today = [] { return QDate::currentDate(); };
  // Called after every opening of the usage list.
  std::function<void()> Outside_FelhasznalasAfterOpen;

  // The usage of the current reserve read again.
  void RefreshFelhasznalas();
  // A reserve may be deleted while nothing of it is used.
  bool CanDelete() const;
  // The expiry of a reserve formed on ADate: the same day four years later (29 February
  // becomes 28 February when that year has none).
  static QDate LejaratDatum(const QDate &AKepzes);
  // The amounts (limit, used, remainder and the usage list's amounts) shown with the
  // ledger decimals of the currency; nothing when that currency's are shown already.
  void UpdateTizedes(int APenznemID);
  int Tizedes() const { return FTizedes; }

private:
  int FUpdateTizedes_PrevPenznemID = -1;
  int FTizedes = 2;
  TRegisterQuery FQuery;
  std::unique_ptr<zef::TzefFiredacQuery> FFelhasznalas;
};

extern QObject *dm_FejlesztesiTartalek;
