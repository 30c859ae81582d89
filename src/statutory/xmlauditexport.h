#pragma once
// The audit XML of the ledger: firm data, account parameters, check counts, journals,
// the period, used accounts, partners, recording users, documents and ledger items of a
// date range inside one business year, written forward-only. The items are prepared once
// from a cursor over the ledger lines, counted, checked and written into a spool beside
// the file (the check counts come before the items), which is copied in at the end;
// nothing of the ledger is held in memory beyond one economic-event group.
#include "xmlauditerrors.h"
#include "xmlaudittetelek.h"

#include "zef/common/datetime.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace zef {
class TzefFirebirdController;
class TzefSQLGroupedStore;
} // namespace zef

struct TBussinesYear
{
  int UZLETIEV_ID = -1;
  QString CALC_MEGNEVEZES;
  QString MEGNEVEZES;
  QDate KEZDETE, VEGE;
  QString DEVIZANEM;
};

struct TXMLAuditParams
{
  int CegID = 0;
  TBussinesYear Year;
  QDate Kezdete, Vege;
  QString FileName;
  bool Indentation = false;
  QString ProgramTitle;
  QString ProgramVersion;
  QDateTime Now; // "Letrehozva"; the current time when not set
};

class TXMLAuditExport
{
public:
  zef::TzefFirebirdController *Controller = nullptr;
  zef::TzefSQLGroupedStore *Store = nullptr; // the shell's store when null
  TXMLAuditParams Params;
  // Every progress text; false stops the export (the user cancelled).
  std::function<bool(const QString &)> Progress;

  static constexpr const char *Version = "1.0.1.0";

  // The firm's business years, newest first.
  static std::vector<TBussinesYear> BusinessYears(zef::TzefFirebirdController &AController, zef::TzefSQLGroupedStore *AStore,
                                                  int ACegID);
  // The checks of the welcome page (EXMLAuditException with the first failure); then the
  // file name as it will be written: characters XML text cannot hold become blanks, a name
  // without a folder goes to the documents folder, ".xml" is appended when missing and
  // the folder is made. AInfo receives the notices for the user.
  static QString CheckParams(const QString &AFileName, const TBussinesYear *AYear, const QDate &AKezdete,
                             const QDate &AVege, QStringList *AInfo);
  // Algorithm of the account-number format: the message, empty when it fits.
  static QString CheckFkvsz(const QString &AFkvsz);
  // An account list cut to AMax characters at a comma; ADropped receives what was left out.
  static QString CutAccountList(const QString &AList, int AMax, QString *ADropped);

  // Writes the file; true when every section ran and the user did not cancel. The file is
  // removed when the result is false or an error was listed.
  bool Run();

  const TErrorList &Errors() const { return FErrors; }
  bool Cancelled() const { return FCancelled; }
  int ItemCount() const { return FItemCount; }

  enum class TFinishKind { fkCancelled, fkSuccess, fkWarnings, fkErrors };
  TFinishKind FinishKind() const;
  static QString FinishText(TFinishKind AKind);

private:
  bool Step(const QString &AText);
  TErrorList FErrors;
  bool FCancelled = false;
  int FItemCount = 0;
  QString FLastProgress;
  friend class TXMLAuditRun;
};
