#pragma once
// The business-year register's data module: the current firm's years, open years first,
// newest start first. A new year follows the latest one; the dates and the unique name
// are checked on saving; a delete lets the year's set-up rows go with it.
#include "registers/registerquery.h"

#include "zef/common/datetime.h"

#include <QDate>
#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_UZLETIEV : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 702;
  static constexpr int ReloadYearsMessage = 1035; // the main window reloads the years on it

  explicit Tdm_UZLETIEV(QObject *AOwner = nullptr);
  Tdm_UZLETIEV(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_UZLETIEV() override;

  zef::TzefFiredacQuery *uds_UZLETIEV() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_UZLETIEV() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_UZLETIEV = nullptr;

  // The dates of a new year: the day after the latest year's end to its end plus 12
  // months; without a year the whole of the application's year.
  static std::pair<QDate, QDate> NewYearDates(const QDate &ALastEnd, int AAppYear);
  // Whether entries were posted in the year (its currency is then locked).
  bool HasEntries(int AUzletiEvID) const;
  bool CurrencyEnabled() const; // for the current row
  // Deletes the current year with its set-up rows; a refusal of the database comes back
  // as an EORVENAException with the register's heading.
  void DeleteCurrent();
  static QString DeleteRefusalText(const QString &ADatabaseText);
  void Commit();

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_UZLETIEV;
