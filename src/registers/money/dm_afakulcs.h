#pragma once
// The VAT-rate register's data module: every rate with its country, exemption and
// whether it is valid today, by country, then rate descending. Rates of the home
// country (14) are the schema's and stay as they are; a commit reloads the VAT lists.
#include "registers/registerquery.h"
#include "registers/registerreport.h"
#include "registers/registerrowstyle.h"

#include <QObject>
#include <memory>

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
  // How the list draws a row of ADataSet (by view index): the default rate in the
  // default-row style, a rate not valid today (ERVENYES not 1) as not used.
  static TRegisterRowStyle RowStyle(const zef::TzefDataSet &ADataSet, int ADataIndex);
  // The hint of a rate or exemption-code cell: the exemption's description, if any.
  static QString CellHint(const zef::TzefDataSet &ADataSet, int ADataIndex, const QString &AFieldName);
  // "Áfasorok listázása": report "AFABONTAS" in browse mode, captioned "ÁFA bontások",
  // for the application's current year (IN_YEAR).
  static TRegisterReportRequest AfabontasReport();
  // The report's rows: the VAT-return breakdowns in force in AYear, each with its linked
  // rates (one row with no rate for a breakdown of every rate), by code.
  static std::unique_ptr<zef::TzefDataSet> AfabontasRows(int AYear);
  // After a commit: the VAT lists forget and reload.
  static void Committed();

private:
  void Build();
  TRegisterQuery FQuery;
};

extern QObject *dm_AFAKULCS;
