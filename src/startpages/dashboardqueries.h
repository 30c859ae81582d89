#pragma once

// The statements of the dashboard's information views. Every statement takes the firm
// (:CURRENT_CEG_ID) and the period (:DATUM1, :DATUM2) as parameters; the usage view takes
// the year filter's values. Identifiers spliced in (the chart's reference date) come from
// the fixed list below, never from input.

#include "zef/database/zefdatabasecontroller.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zef {
class TzefSQLCommonParams;
}

enum class TDashBoardReference { SzamlaKelte = 0, FizetesiHatarido = 1, TeljesitesIdeje = 2 };

class TDashBoardQueries
{
public:
  // Finance view.
  static QString IncomingInvoiceList(); // "Bevételi számlák"
  static QString Turnover();            // BEVETEL, KIADAS, EGYENLEG
  static QString Vat();                 // the five-part VAT query
  static QString MonthlyTurnover(TDashBoardReference AReference);
  static QStringList ReferenceTexts();  // "Számla kelte", "Fizetési határidő", "Teljesítés ideje"
  // Sales view.
  static QString TopCustomers();
  static QString TopSellers();
  static QString TopProducts();
  // Usage view; the year conditions as the common parameters switch them.
  static QString LoginLog(bool ACurrentYear, bool ACurrentAndPrevYear);
};

// Runs a view's statement with the firm and period, or the year values, filled in from a
// parameter set (the view's own, chained to the main data module's).
class TDashBoardData
{
public:
  TDashBoardData(zef::TzefDatabaseController &AController, zef::TzefSQLCommonParams &AParams)
    : FController(AController), FParams(AParams)
  {
  }
  zef::TzefDataSetPtr Open(const QString &ASQL) const;

  // The ratio "ARANY": income / expense × 100 to two decimals, a half away from zero; 0
  // when either sum has no whole part.
  static zef::Currency Ratio(zef::Currency ABevetel, zef::Currency AKiadas);

private:
  zef::TzefDatabaseController &FController;
  zef::TzefSQLCommonParams &FParams;
};
