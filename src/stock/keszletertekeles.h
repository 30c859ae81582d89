#pragma once

// The stock valuation before the valuation report: the database procedure of each of the
// eight methods, called with the firm, the warehouse and the valuation date, committed
// before the report's own queries read the connection's rows of KESZLETERTEKELES.

#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <QString>

namespace zef {
class TzefDatabaseController;
}

class TKeszletErtekeles
{
public:
  TKeszletErtekeles() = delete;

  static constexpr int MethodCount = 8;

  // "SP_KERT_FIFO" for 1 up to "SP_KERT_BESZAR" for 8; empty for any other number.
  static QString ProcedureName(int AMethod);
  // The valuation type as a method number 1 to 8; anything else (Null, a text that is no
  // whole number, a number outside the eight) raises EORVENAException, so that no
  // procedure name is ever made up from it.
  static int MethodOf(const zef::Variant &AType);
  // The valuation date as a date value: a date (or a day number) as it is; a text only in
  // the program's own fixed forms "yyyy.mm.dd." or ISO, whatever the locale says; anything
  // else raises EORVENAException.
  static zef::TDateTime DateOf(const zef::Variant &ADatum);

  // Checks the type and the date, then runs the method's procedure for the firm and the
  // warehouse (Null: every warehouse of the firm) in a transaction of its own on
  // AController, with the date bound as a timestamp, and commits. A failure rolls back
  // and propagates.
  static void Run(zef::TzefDatabaseController &AController, int AFirmID, const zef::Variant &ARaktarID,
                  const zef::Variant &ADatum, const zef::Variant &AType);

  // Installs Run on the program's main controller and current firm as the reports' stock
  // valuation hook.
  static void InstallReportHook();
};
