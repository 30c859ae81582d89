#pragma once

// The schema-upgrade file: one zlib-compressed script per schema version, in ascending
// version order, behind an 11-byte signature, a version count and a table of
// 32-byte version headers (all integers little-endian):
//   "MultiScript" | int32 N | N x { len byte + 15 text bytes, int64 pos, int64 len } | data
// A file is refused when its script ranges leave the file or overlap one another.

#include "zef/common/zefexception.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefMultiScriptException, EZEFException)

struct TVersionHeader
{
  QString Version;       // at most 15 characters
  int64_t ScriptPos = 0; // from the start of the file
  int64_t ScriptLen = 0; // compressed length
};

class TzefDatabaseMultiScript
{
public:
  static constexpr qsizetype HeaderSize = 15;
  static constexpr qsizetype VersionHeaderSize = 32;
  static constexpr qsizetype MaxVersionLength = 15;
  // The most one script may unpack to: the whole schema of a version is a few hundred
  // kilobytes, so this is far above any real script and far below what hurts.
  static constexpr qsizetype MaxScriptSize = 64 * 1024 * 1024;

  TzefDatabaseMultiScript() = default;
  ~TzefDatabaseMultiScript();
  TzefDatabaseMultiScript(const TzefDatabaseMultiScript &) = delete;
  TzefDatabaseMultiScript &operator=(const TzefDatabaseMultiScript &) = delete;

  const QString &FileName() const { return FFileName; }
  void SetFileName(const QString &value); // closes an open file first
  bool AddCommit() const { return FAddCommit; }
  void SetAddCommit(bool value) { FAddCommit = value; }

  bool Active() const { return FMultiScrpt != nullptr; }
  void SetActive(bool value); // true opens for reading, false closes
  int Count() const { return static_cast<int>(FVersionHeaders.size()); }
  QString FirstVersion() const;
  QString LastVersion() const;
  QFile *MultiScript() const { return FMultiScrpt.get(); }
  const QList<TVersionHeader> &VersionHeaders() const { return FVersionHeaders; }

  void OpenMultiScript(bool AWriteable = false);
  void CreateMultiScript();
  void CloseMultiScript();

  // The scripts of the versions from AFromVersion (empty: the first) to AToVersion
  // (empty: the last), one after the other, written into the stream from its start.
  void ExtractScript(QIODevice &AStream, const QString &AFromVersion, const QString &AToVersion);
  void ExtractScript(const QString &AFileName, const QString &AFromVersion, const QString &AToVersion);
  QByteArray ExtractScriptBytes(const QString &AFromVersion, const QString &AToVersion);

  // Stores the whole stream (from its start) as the script of a new version.
  void AddScript(QIODevice &AStream, const QString &AVersion);
  void AddScript(const QString &AFileName, const QString &AVersion);
  void AddScriptBytes(const QByteArray &AScript, const QString &AVersion);

  // The version after AVersion; the first version when AVersion is not in the table;
  // empty after the last one and for an empty table.
  QString GetNextVersion(const QString &AVersion) const;
  // Index of the entry of a version (empty: the last entry), -1 when there is none.
  int FindVersion(const QString &AVersion) const;

  static QByteArray Compress(const QByteArray &AData);
  static QByteArray Decompress(const QByteArray &AData);

private:
  void ReadTable();
  QByteArray ReadScript(const TVersionHeader &AHeader);
  [[noreturn]] void RaiseCorrupt() const;

  QString FFileName;
  bool FAddCommit = false;
  bool FWriteable = false;
  QList<TVersionHeader> FVersionHeaders;
  std::unique_ptr<QFile> FMultiScrpt;
};

} // namespace zef
