/*
 * Takes URL text apart and exchanges its user info through static methods that keep no state, so
 * calls need no order.
 */
#pragma once

#include <QString>

namespace zef {

// Plain text operations on URLs. A "delimiter" is "/", "\" or "?".
class TzefUrl
{
public:
  static QString ExtractFileName(const QString &AUrl);
  // With AKeepHost the scheme and host stay in front of the path; user info is dropped either way.
  static QString ExtractFilePath(const QString &AUrl, bool AKeepHost);
  static QString ExtractHost(const QString &AUrl);
  static QString ExtractProtocol(const QString &AUrl);
  static void ExtractUserNameAnsPassword(const QString &AUrl, QString &AUserName, QString &APassword);
  static QString ExtractUserName(const QString &AUrl);
  static QString ExtractPassword(const QString &AUrl);
  static QString RemoveUserNameAndPassword(const QString &AUrl);
  static QString ReplaceUserNameAndPassword(const QString &AUrl, const QString &AUserName, const QString &APassword);
};

} // namespace zef
