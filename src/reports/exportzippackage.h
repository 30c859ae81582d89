#pragma once

// A zip package built in memory (libzip), for the office document formats.

#include <QByteArray>
#include <QString>

#include <deque>

namespace zef::report {

class TExportZipPackage
{
public:
  // Entries in the order they are added; a stored entry is not compressed (the
  // OpenDocument "mimetype" entry must be the first and stored).
  void Add(const QString &AName, const QByteArray &ABytes, bool AStored = false);
  // The package; EReportExportError when libzip refuses.
  QByteArray Bytes() const;

private:
  struct TEntry
  {
    QString Name;
    QByteArray Bytes;
    bool Stored = false;
  };
  std::deque<TEntry> FEntries;
};

} // namespace zef::report
