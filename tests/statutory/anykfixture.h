#pragma once
// Field definitions of the tests' own (never shipped): every internal code a test form
// uses, with a made-up form-filler identifier "<page>:<code>" (a run of "XX" on the
// repeatable sheets, so page copies are told apart).
#include "statutory/anyk.h"
#include "support/testsupport.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace anyktest {

struct TDef
{
  QString Form;
  int Code;
  QString Page;
  int Line = 0, Column = 0;
  bool Dynamic = false;
};

inline QString DefLine(const TDef &D)
{
  const QString eazon = D.Dynamic ? QStringLiteral("%1:XX:%2").arg(D.Page).arg(D.Code) : QStringLiteral("%1:%2").arg(D.Page).arg(D.Code);
  return QStringLiteral("%1,%2,Mező %2,N,15,%3,%4,%5,%6,%7")
      .arg(D.Form)
      .arg(D.Code)
      .arg(D.Page)
      .arg(D.Line)
      .arg(D.Column)
      .arg(D.Dynamic ? QStringLiteral("T") : QStringLiteral("F"), eazon);
}

// Codes ACodes of one page, not tied to a line.
inline void AddCodes(std::vector<TDef> &ADefs, const QString &AForm, const QString &APage, const std::vector<int> &ACodes,
                     bool ADynamic = false)
{
  for (const int c : ACodes)
    ADefs.push_back({AForm, c, APage, 0, 0, ADynamic});
}

// A run of sheet rows: first field, step, count, with the offsets used on each row.
inline void AddRows(std::vector<TDef> &ADefs, const QString &AForm, const QString &APage, int AFirst, int AStep, int ACount,
                    const std::vector<int> &AOffsets)
{
  for (int r = 0; r < ACount; ++r)
    for (const int o : AOffsets)
      ADefs.push_back({AForm, AFirst + r * AStep + o, APage, 0, 0, true});
}

inline bool WriteDefinitions(const QString &AFileName, const std::vector<TDef> &ADefs)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  f.write("Nyomtatvany,Kod,Megnevezes,Tipus,Hossz,Lap,Sor,Oszlop,Dinamikus,Eazon\r\n");
  for (const TDef &d : ADefs)
    f.write((DefLine(d) + QStringLiteral("\r\n")).toUtf8());
  return true;
}

inline TAnykFirmData Firm(int ACegID)
{
  TAnykFirmData d;
  d.CegID = ACegID;
  d.Name = QStringLiteral("Minta Kereskedelmi Kft.");
  d.TaxNumber = QStringLiteral("12345678-2-42");
  d.EUTaxNumber = QStringLiteral("HU12345678");
  d.Adoazon = QString();
  d.Address = {QStringLiteral("1111"), QStringLiteral("Budapest"), QStringLiteral("Fő"), QStringLiteral("utca"),
               QStringLiteral("1."), QString(), QString(), QString(), QString()};
  d.PostAddress = {QStringLiteral("1591"), QStringLiteral("Budapest"), QStringLiteral("Pf."), QString(),
                   QStringLiteral("12"), QString(), QString(), QString(), QString()};
  d.ContactName = QStringLiteral("Kovács Anna");
  d.ContactPhone = QStringLiteral("+36 1 234 5678");
  return d;
}

inline QByteArray ReadFile(const QString &AName)
{
  QFile f(AName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares with a golden file of tests/statutory/data; ORVENA_UPDATE_GOLDEN=1 rewrites it.
inline QByteArray Golden(const QString &AName, const QByteArray &AActual)
{
  const QString path = orvena::test::sourceDir() + QStringLiteral("/tests/statutory/data/") + AName;
  if (qEnvironmentVariableIntValue("ORVENA_UPDATE_GOLDEN") == 1) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(AActual);
  }
  return ReadFile(path);
}

} // namespace anyktest
