#pragma once

#include <QString>

namespace zef {

// The texts our own grid, editors, filter dialog and wizards show by themselves. Each has
// an identifier (its context and English text, e.g. "grid|Delete record?"); the program
// replaces them by Hungarian once at start-up, and every later use answers the
// replacement. A string replaced twice keeps the last text.
class TzefResourceStrings
{
public:
  // The current text of an identifier; the identifier's English part when never replaced.
  static QString Text(const QString &AId);
  static void Replace(const QString &AId, const QString &AText);
  static bool IsReplaced(const QString &AId);
};

// Shortcut: TzefResourceStrings::Text(context + "|" + english).
QString ZefuiText(const char *AContext, const char *AEnglish);

// Applies the Hungarian rows (rich-text rows first, then the grid, filter, editor, wizard
// and printing rows, in table order). Runs once; later calls do nothing.
void ApplyControlPackTexts();

} // namespace zef
