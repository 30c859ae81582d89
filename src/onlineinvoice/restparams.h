#pragma once
// A firm's or partner's credentials for the online invoice service.

#include <QString>

struct TRestParams
{
  QString UserName;        // the technical user's login
  QString UserPassword;    // in clear only in memory; the service sees its SHA-512
  QString UserTAXNumber;   // the firm's tax number
  QString UserSignKey;
  QString UserExchangeKey;

  void Clear();
  // Any of the five is empty once blanks and control characters are trimmed.
  bool IsEmpty() const;
  // All five present (untrimmed); else AError lists each missing one on its own line.
  bool IsValid(QString &AError) const;

  friend bool operator==(const TRestParams &, const TRestParams &) = default;
};
