#pragma once

// Turns the program's change log (changelog.xml) into the version-history page through
// its style sheet (the same name with ".xsl"), with libxslt.

#include <QString>

class TChangeLogRenderer
{
public:
  // AStartDate "yyyy.mm.dd.": releases dated before it are left out (none when empty);
  // ATitle replaces the root's "application" attribute where it has one. An empty result
  // (a blank page) when the style sheet cannot be read; the bare transform of an
  // unreadable change log is no page either. Raises EORVENAException when the transform
  // itself fails.
  static QString Render(const QString &AChangeLogFile, const QString &ATitle, const QString &AStartDate);
  // The style sheet beside a change log.
  static QString StyleSheetOf(const QString &AChangeLogFile);
};
