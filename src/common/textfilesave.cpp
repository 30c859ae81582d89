/*
 * Writes text in the ANSI code page through QSaveFile, which replaces the target only on commit,
 * so a failed save keeps the old file.
 */
#include "textfilesave.h"

#include "zef/common/ansicodepage.h"

#include <QSaveFile>

bool SaveAnsiTextFile(const QString &AFileName, const QString &AText)
{
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.write(zef::StringToAnsi(AText));
  return f.commit();
}

// The last line ends in CRLF too: "a", "b" gives "a\r\nb\r\n".
bool SaveAnsiLines(const QString &AFileName, const QStringList &ALines)
{
  QString text;
  for (const QString &line : ALines)
    text += line + QStringLiteral("\r\n");
  return SaveAnsiTextFile(AFileName, text);
}
