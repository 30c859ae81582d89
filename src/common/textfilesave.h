#pragma once

// Writes lines as a text file in the system's ANSI code page, without a byte-order mark,
// each line ending with a carriage return and a line feed.

#include <QString>
#include <QStringList>

// False when the file cannot be written.
bool SaveAnsiTextFile(const QString &AFileName, const QString &AText);
bool SaveAnsiLines(const QString &AFileName, const QStringList &ALines);
