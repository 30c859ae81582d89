#pragma once

#include "zef/common/strutils.h"

#include <QString>
#include <QStringList>

namespace zef::sqltext {

// Strips #8, LF, CR and blanks (not tabs) from both ends: the trimming every SQL text of
// the database layer goes through (the core string utilities' routine).
using ::zef::TrimBlanks;

// A fragment whose last token is a line comment would swallow whatever follows it:
// such a fragment gets a closing line break.
QString CloseLineComment(const QString &fragment);

// The items of a list (select items, ORDER BY items) split at its commas outside
// parentheses, each trimmed; the last item is always there, empty when the text ends in a
// comma or is empty.
QStringList SplitTopLevelCommas(const QString &text);

// Case-insensitive equality of two names (item, category and parameter names).
inline bool SameText(const QString &a, const QString &b)
{
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace zef::sqltext
