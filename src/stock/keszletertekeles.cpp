/*
 * Runs the stock valuation procedure that a report needs before it reads its rows. The valuation
 * type is turned into a method number and the date into a date value first, and either check
 * raises an exception on bad input. Run then executes the chosen procedure in its own transaction
 * and commits it, so the result is there for the queries that follow. InstallReportHook makes this
 * reachable from the reports, with the main connection and the current firm filled in.
 */
#include "keszletertekeles.h"

#include "common/firmconfig.h"
#include "reports/reportpreparehook.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QDate>

#include <array>

using zef::Variant;

namespace {

// The position is the method number minus one, so the order must not change: method 3 takes index
// 2, SP_KERT_HIFO. A name left out would still compile and leave a null pointer at the end.
const std::array<const char *, TKeszletErtekeles::MethodCount> ProcedureNames{
    "SP_KERT_FIFO", "SP_KERT_LIFO", "SP_KERT_HIFO", "SP_KERT_LOFO",
    "SP_KERT_HALMATLAG", "SP_KERT_CSUATLAG", "SP_KERT_ELSZAR", "SP_KERT_BESZAR"};

}  // namespace

QString TKeszletErtekeles::ProcedureName(int AMethod)
{
  if (AMethod < 1 || AMethod > MethodCount)
    return {};
  return QString::fromLatin1(ProcedureNames[size_t(AMethod - 1)]);
}

// The range is tested on the 64-bit value before it counts as valid: 4294967297 could narrow to 1,
// but is refused. Text is trimmed, so " 3 " gives 3, while "3.5" fails in toInt.
int TKeszletErtekeles::MethodOf(const Variant &AType)
{
  bool ok = false;
  int method = 0;
  if (AType.IsOrdinal()) {
    const qint64 v = AType.AsInt64();
    ok = v >= 1 && v <= MethodCount;
    method = int(v);
  } else if (AType.IsStr()) {
    method = AType.AsString().trimmed().toInt(&ok);
    ok = ok && method >= 1 && method <= MethodCount;
  }
  if (!ok)
    ZEF_RAISE(EORVENAException,
              QStringLiteral("Ismeretlen készletértékelési mód: %1! A mód 1 és %2 közötti szám lehet.")
                  .arg(AType.IsNull() || AType.IsEmpty() ? QStringLiteral("üres") : AType.AsString())
                  .arg(MethodCount));
  return method;
}

// The forms are tried in turn and must match the whole text: "2024.03.05" fails the first for its
// missing final dot and fits the second. An impossible day such as "2024.02.30" fits none and
// raises.
zef::TDateTime TKeszletErtekeles::DateOf(const Variant &ADatum)
{
  if (ADatum.Type() == zef::varDate)
    return ADatum.AsDateTime();
  if (ADatum.IsStr()) {
    const QString text = ADatum.AsString().trimmed();
    for (const QString &format : {QStringLiteral("yyyy.MM.dd."), QStringLiteral("yyyy.MM.dd"), QStringLiteral("yyyy-MM-dd")}) {
      const QDate d = QDate::fromString(text, format);
      if (d.isValid())
        return zef::TDateTime::FromQDate(d);
    }
  }
  ZEF_RAISE(EORVENAException, QStringLiteral("A készletértékelés dátuma hibás vagy hiányzik: \"%1\"!")
                                  .arg(ADatum.IsNull() || ADatum.IsEmpty() ? QString() : ADatum.AsString()));
}

void TKeszletErtekeles::Run(zef::TzefDatabaseController &AController, int AFirmID, const Variant &ARaktarID,
                            const Variant &ADatum, const Variant &AType)
{
  // Both checks come before any database work: a bad value changes nothing.
  const int method = MethodOf(AType);
  const zef::TDateTime datum = DateOf(ADatum);
  // Null and empty both become a bound Null, which stands for all warehouses of the firm.
  const Variant raktar = ARaktarID.IsNull() || ARaktarID.IsEmpty() ? Variant::Null() : Variant(ARaktarID.AsInteger());
  std::unique_ptr<zef::TzefTransaction> tr = AController.CreateTransaction(QStringLiteral("tr_KESZLETERTEKELES"));
  AController.StartTransaction(tr.get());
  try {
    // The name comes from the fixed table above, never from the caller.
    AController.ExecSQL(QStringLiteral("execute procedure %1(:IN_CEG_ID, :IN_RAKTAR_ID, :IN_DATUM)").arg(ProcedureName(method)),
                        {QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_RAKTAR_ID"), QStringLiteral("IN_DATUM")},
                        {Variant(AFirmID), raktar, Variant(datum)}, tr.get(), zef::TzefTransactionEnd::deNone);
    AController.CommitTransaction(tr.get(), true);
  } catch (...) {
    // A failed commit may already have ended the transaction, hence the test before rolling back.
    // The exception goes on to the caller, so a report does not continue on a failed valuation.
    if (AController.IsTransactionActive(tr.get()))
      AController.RollbackTransaction(tr.get(), true);
    throw;
  }
}

void TKeszletErtekeles::InstallReportHook()
{
  // The hook receives the type first while Run takes it last. All three are Variants, so the
  // compiler would not notice a swap. The connection and firm are looked up at each call, not at
  // installation.
  zef::report::StockValuationHook() = [](const Variant &AType, const Variant &ARaktarId, const Variant &ADatum) {
    zef::TzefDatabaseController *main = zef::TZefDBControllers::Instance().MainController();
    if (!main)
      ZEF_RAISE(EORVENAException, QStringLiteral("A készletértékeléshez nincs adatbázis-kapcsolat!"));
    Run(*main, TFirmConfig::Instance().CurrentFirmID, ARaktarId, ADatum, AType);
  };
}
