#pragma once
// The cash settlement of cash-paid charges: each chosen charge is settled by the
// database's procedure with an entry in a cash journal; a batch runs in one transaction
// of its own, the per-charge refusals are results, not errors.
#include "zef/common/variant.h"

#include <QString>
#include <functional>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

// One selected charge and its outcome.
struct TKPKiegynlitesRecord
{
  int KONYVELES_ID = 0;
  int JELLEG_ID = 0;
  QString SZAMLASZAM;
  QString PARTNERNEV;
  zef::Variant NAPLONEV = zef::Variant::Null();
  zef::Variant NAPLOSORSZAM = zef::Variant::Null();
  QString INFORMATION;
};

// One result row of the procedure.
struct TKPKiegyenlitesResult
{
  bool HasRow = false;
  zef::Variant KonyvelesID = zef::Variant::Null(), Sorszam = zef::Variant::Null(), NaploID = zef::Variant::Null(),
               NaploNev = zef::Variant::Null();
  int ErrorCode = 0; // Null counts as 0
};

class TKPKiegyenlites
{
public:
  TKPKiegyenlites() = delete;

  // The text of a result code (0 to 5); other codes give an empty text.
  static QString ErrorText(int ACode);

  // SP_FK_KPKIEGYENLITES for one charge in ATransaction.
  static TKPKiegyenlitesResult Execute(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATransaction,
                                       int AKonyvelesID, const QString &AKerekitesiVeszteseg,
                                       const QString &AKerekitesiNyereseg);

  // Settles every record in a transaction of its own ("tr_KPKIEGYENLITES"): each record
  // gets its journal, serial number and information text. Commits and sends
  // "KONYVELES", or rolls the whole run back and raises. The number of records that
  // were not refused for a zero amount or a missing cash journal (codes 2 and 4).
  static int Kiegyenlit(zef::TzefDatabaseController &AController, std::vector<TKPKiegynlitesRecord> &ARecords,
                        const QString &AKerekitesiVeszteseg, const QString &AKerekitesiNyereseg,
                        const std::function<void(const QString &)> &ASendEvent);
};
