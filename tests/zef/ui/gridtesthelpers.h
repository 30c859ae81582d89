#pragma once

// Helpers shared by the grid and list-window tests: the 100 000-row BENCH table,
// reading back an entry of an exported spreadsheet, and filter conditions on a fixed day.

#include "zef/common/zefzipfile.h"
#include "zef/ui/zefgridfilter.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QFile>
#include <QString>

namespace orvena::test {

constexpr int kBenchRows = 100000;

// 100 000 rows of BENCH made on the server: ID 0..99999, NEV "Partner <ID>", OSSZEG
// ID * 1.25, DATUM 2024-01-01 + ID mod 366.
inline void FillBench(zef::TzefDatabaseController &c, int rows = kBenchRows)
{
  c.ExecSQL(QStringLiteral("execute block as declare i integer = 0; begin "
                           "while (i < %1) do begin "
                           "insert into BENCH (ID, NEV, OSSZEG, DATUM) values (:i, 'Partner ' || :i, :i * 1.25, "
                           "dateadd(mod(:i, 366) day to date '2024-01-01')); i = i + 1; end end")
              .arg(rows));
}

// Unpacks a ZIP file (an xlsx) into dir and returns one entry's bytes.
inline QByteArray ReadZipEntry(const QString &zip, const QString &entry, const QString &dir)
{
  zef::TzefZipFile::ExtractToDirectory(zip, dir);
  QFile f(dir + u'/' + entry);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A filter condition in one line.
inline zef::TzefGridFilterCondition Cond(const char *field, zef::TzefGridFilterOperator op, zef::Variant value = {},
                                         zef::Variant value2 = {}, QList<zef::Variant> values = {})
{
  return {QString::fromLatin1(field), op, std::move(value), std::move(value2), std::move(values)};
}

inline zef::Variant Money(int64_t units) { return zef::Variant(zef::Currency::FromRaw(units * 10000)); }

// The date ranges count from a fixed day while this lives.
class FixedToday
{
public:
  explicit FixedToday(zef::TDateTime day) : FOld(zef::GridFilterToday())
  {
    zef::GridFilterToday() = [day] { return day; };
  }
  ~FixedToday() { zef::GridFilterToday() = FOld; }

private:
  std::function<zef::TDateTime()> FOld;
};

} // namespace orvena::test
