#pragma once

#include <QString>
#include <QStringList>

namespace zef {

// A statement with its ":NAME" parameters replaced by "?" markers, and the name of each
// marker in order (a name used twice gives two markers). Literals, quoted identifiers and
// comments are left alone; so are the bodies of PSQL blocks, where ":X" is a variable:
// in EXECUTE BLOCK only the header before the top-level AS is scanned, and CREATE/ALTER/
// RECREATE of procedures, triggers, functions and packages are not scanned at all.
struct TzefParsedSQL
{
  QString Sql;
  QStringList Names;
};

TzefParsedSQL ParseSQLParams(const QString &sql);

// True for statements whose text defines PSQL (no parameters are looked for in them).
bool IsPSQLDefinition(const QString &sql);

} // namespace zef
