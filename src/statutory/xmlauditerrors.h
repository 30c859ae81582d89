#pragma once
// The messages of an audit XML export: errors (the file is then not kept) and warnings,
// each with the journal, serial and document it is about; saved as a spreadsheet.
#include "zef/common/zefexception.h"

#include <QString>
#include <QStringList>
#include <vector>

class EXMLAuditException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EXMLAuditException"; }
};

enum class TErrorKind { ekError, ekWarning };

// "Hiba" / "Figyelmeztetés"
QString ErrorKindText(TErrorKind AKind);

struct TErrorRecord
{
  TErrorKind ErrorKind = TErrorKind::ekError;
  QString NaploNev;
  int NaploSorszam = -1;
  QString Bizonylatszam;
  QString ErrorMsg;

  TErrorRecord() = default;
  TErrorRecord(TErrorKind AKind, const QString &ANaploNev, const QString &ABizonylatszam, const QString &AErrorMsg,
               int ANaploSorszam)
      : ErrorKind(AKind), NaploNev(ANaploNev), NaploSorszam(ANaploSorszam), Bizonylatszam(ABizonylatszam),
        ErrorMsg(AErrorMsg)
  {
  }
  TErrorRecord(TErrorKind AKind, const QString &AErrorMsg) : ErrorKind(AKind), ErrorMsg(AErrorMsg) {}

  // The line of the finish page: "HIBA - message; Napló: …; Naplósorszám: …; Bizonylatszám: …".
  QString DisplayText() const;
};

class TErrorList : public std::vector<TErrorRecord>
{
public:
  void Add(const TErrorRecord &ARecord);
  void Clear();
  int ErrorCount() const { return FErrorCount; }
  int WarningCount() const { return FWarningCount; }
  QStringList DisplayLines() const;

  // One worksheet: the header row, then one row per message (kind, journal, serial as a
  // number, document number, message).
  void SaveToXlsx(const QString &AFileName) const;

private:
  int FErrorCount = 0;
  int FWarningCount = 0;
};
