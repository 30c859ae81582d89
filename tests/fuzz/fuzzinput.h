#pragma once

// What the fuzz targets share: the input as bytes and text, and a private folder for the
// readers that take a file. A reader may refuse an input with one of the program's own
// errors; anything else (a crash, a sanitizer report, another exception) is a finding.

#include "zef/common/zefexception.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace orvena::fuzz {

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
  return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString Text(const uint8_t *data, size_t size) { return QString::fromUtf8(Bytes(data, size)); }

// One folder for the whole run, emptied of nothing: each target writes the same names.
inline const QTemporaryDir &WorkDir()
{
  static const QTemporaryDir dir;
  return dir;
}

inline QString WriteInput(const char *name, const QByteArray &bytes)
{
  const QString path = WorkDir().filePath(QString::fromLatin1(name));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(bytes);
  return path;
}

// Runs a reader on one input, letting the program's own errors pass as refusals.
template <class F>
void Refusable(F &&reader)
{
  try {
    reader();
  } catch (const zef::Exception &) {
  }
}

} // namespace orvena::fuzz
