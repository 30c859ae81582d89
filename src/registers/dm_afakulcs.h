#pragma once
// The VAT-rate register's data module: every rate with its country, exemption and
// whether it is valid today, by country, then rate descending. Rates of the home
// country (14) are the schema's and stay as they are; a commit reloads the VAT lists.
#include "registerquery.h"

#include <QObject>

namespace zef {
class TzefDataSource;
}

class Tdm_AFAKULCS : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 220;
  static constexpr int SegmentRightCode = 217;
  static constexpr int ReportRightCode = 218;
  static constexpr int HomeCountryID = 14;

  explicit Tdm_AFAKULCS(QObject *AOwner = nullptr);
  Tdm_AFAKULCS(zef::TzefDatabaseController *AController, QObject *AOwner);
  ~Tdm_AFAKULCS() override;

  zef::TzefFiredacQuery *uds_AFAKULCS() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_AFAKULCS() const { return FQuery.Transaction.get(); }
  zef::TzefDataSource *ds_AFAKULCS = nullptr;

  // Edit and delete are off on the home country's rows.
  static bool EditEnabled(bool AFrameworkEnabled, int AOrszagID)
  {
    return AFrameworkEnabled && AOrszagID != HomeCountryID;
  }
  // The exemption is asked for (and required) only for a 0 % rate of the home country.
  static bool MentessegRequired(double AKulcs, int AOrszagID) { return AKulcs == 0 && AOrszagID == HomeCountryID; }
  // "#0.##%": up to two decimals, an empty value stays empty.
  static QString KulcsText(const zef::Variant &AKulcs);
  // After a commit: the VAT lists forget and reload.
  static void Committed();

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_AFAKULCS;
