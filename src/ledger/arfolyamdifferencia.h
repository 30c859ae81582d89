#pragma once
// Exchange-rate differences of open items: finding the realised ones (a foreign-currency
// charge settled at another rate) and booking them, or the unrealised ones (open items
// valued at a date and rate), through the database's procedures. Nothing is kept between
// calls; the booking runs in the caller's transaction.
#include "registers/money/rate.h"

#include "zef/common/variant.h"
#include "zef/common/zefexception.h"

#include <QString>
#include <functional>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

// One difference to book (the columns of the search procedures).
struct TArfolyamDiff
{
  zef::TDateTime OUT_DATUM;
  int OUT_PARTNER_ID = 0;
  QString OUT_KOTESSZAM;
  int16_t OUT_FSZJELLEG = 0;
  zef::Variant OUT_ARFOLYAMNYERESEG = zef::Variant::Null();
  zef::Variant OUT_ARFOLYAMVESZTESEG = zef::Variant::Null();
  TRate OUT_ARFOLYAM;
};

// One booked entry.
struct TArfolyamDiffResult
{
  int OUT_KONYVELES_ID = 0;
  QString OUT_NAPLOMEGNEV;
  int OUT_SORSZAM = 0;
  static TArfolyamDiffResult Create(const QString &ANaploMegnev, int AKonyvelesID, int ASorszam)
  {
    return TArfolyamDiffResult{AKonyvelesID, ANaploMegnev, ASorszam};
  }
};

using TArfolyamDiffResultProc = std::function<void(const TArfolyamDiffResult &)>;

class EArfolyamDiffException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EArfolyamDiffException"; }
};

class TArfolyamDifferencia
{
public:
  TArfolyamDifferencia() = delete;

  // The realised differences of the year (period, date and rate Null: no limit; entry 0:
  // every entry); true when at least one was found. AController null: the main one.
  static bool GetArfolyamDifRecord(int AUzletievID, const zef::Variant &AKezdete, const zef::Variant &AVege,
                                   const zef::Variant &ADatum, const zef::Variant &AArfolyam, int AKonyvelesID,
                                   std::vector<TArfolyamDiff> &ARecords, zef::TzefDatabaseController *AController = nullptr,
                                   zef::TzefTransaction *ATransaction = nullptr);
  // The differences one entry's settlements made.
  static bool GetArfolyamDifRecord(int AUzletievID, int AKonyvelesID, std::vector<TArfolyamDiff> &ARecords,
                                   zef::TzefDatabaseController *AController = nullptr,
                                   zef::TzefTransaction *ATransaction = nullptr);
  // The unrealised differences of the firm's open items in a currency at a date and rate
  // (the unrealised window's query).
  static bool GetNemRealizaltRecord(int ACegID, int APenznemID, zef::TDateTime ADatum, TRate AArfolyam,
                                    std::vector<TArfolyamDiff> &ARecords, zef::TzefDatabaseController *AController = nullptr);

  // True when the year's exchange-difference journal and both accounts are usable;
  // otherwise false, or EArfolyamDiffException with the reason when ARaise.
  static bool CheckNaploAndFkvsz(int AUzletiEvID, const QString &AFkvszVeszteseg, const QString &AFkvszNyereseg,
                                 bool ARaise);

  // Books every record in ATransaction (the caller starts, commits or rolls it back). A
  // record the database finds booked already books nothing and reports nothing.
  static void ArfolyamDiffKonyvel(zef::TzefTransaction *ATransaction, const std::vector<TArfolyamDiff> &ARecords,
                                  int AUzletiEvID, const QString &ANyereseg_FKVSZ, const QString &AVeszteseg_FKVSZ,
                                  bool ARealizalt, const TArfolyamDiffResultProc &AResultProc,
                                  zef::TzefDatabaseController *AController = nullptr);

  // The account check of the chart (0 usable, 1 missing, 2 not postable). Default: the
  // process's chart-of-accounts cache.
  static std::function<int(int AUzletiEvID, const QString &AFkvsz)> CheckKonyvelheto;
  // The logged-in user. Default: the application configuration's.
  static std::function<int()> CurrentUserID;
};
