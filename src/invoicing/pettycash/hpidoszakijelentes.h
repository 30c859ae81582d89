#pragma once
// The periodic cash report's rules: a cash desk's balances over an interval from its
// closed vouchers, the counted amount against the closing balance, the counted amount
// split over the denominations, the forint rounding of the counted amount, the checks
// before printing and the print job of "HP_IDOSZAKI_JELENTES".
#include "invoicing/invoices/szamlaprintjob.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QString>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

struct THPCimlet
{
  int ID = 0;
  int TIPUS = 0;
  QString CALC_TIPUS;
  int ERTEK = 0;
  int MENNYISEG = 0;
  qint64 OSSZEG = 0;
};

struct THPEgyenleg
{
  zef::Currency Nyito, Bevet, Kiadas, Forgalom, Zaro;
};

class THPIdoszakiJelentes
{
public:
  THPIdoszakiJelentes() = delete;
  // Opening balance = the desk's opening balance + the closed vouchers before the
  // interval; receipts and payments inside it, both days included.
  static THPEgyenleg Egyenleg(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr, int APenztarID,
                              zef::TDateTime ATol, zef::TDateTime AIg, zef::Currency ANyitoegyenleg);
  // The difference closing balance - counted amount (its absolute value in AElteres) and
  // its text: "nincs", "többlet" (counted more), "hiány" (counted less).
  static QString ElteresText(zef::Currency AZaro, zef::Currency ATenyleges, zef::Currency &AElteres);
  // A forint amount to the nearest multiple of 5, halves up: trunc((value + 2.5) / 5) * 5.
  static zef::Currency KerekitOtre(zef::Currency AOsszeg);
  // The amount split greedily over the denominations in their order (kind, then value
  // from the largest); a denomination of 0 or less takes no part and gets 0.
  static void Cimletez(zef::Currency AOsszeg, std::vector<THPCimlet> &ACimletek);
  // The denominations of a currency in that order, each counted 0.
  static std::vector<THPCimlet> Cimletek(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                         int APenznemID);
  // The sum of the counted denominations.
  static qint64 CimletOsszeg(const std::vector<THPCimlet> &ACimletek);
  // The denomination table in the report memory table's XML form.
  static QString CimletXml(const std::vector<THPCimlet> &ACimletek);
  // The messages for missing or inconsistent input, each followed by "\r\n"; empty: fine.
  static QString Ellenorzes(const zef::Variant &ATol, const zef::Variant &AIg, const zef::Variant &APenztarID,
                            const zef::Variant &ATenyleges);
  // The report with its variables; AMode rmPrint or rmBrowse.
  static TSzamlaPrintJob PrintJob(int APenztarID, zef::TDateTime ATol, zef::TDateTime AIg, zef::Currency ATenyleges,
                                  const std::vector<THPCimlet> &ACimletek, int ADisplayMode,
                                  zef::report::TReportMode AMode);
};
