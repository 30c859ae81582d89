/*
 * Builds and splits Firebird connection strings in four forms: a bare path, host:path, host@path
 * and the network-share form with backslashes. Parsing finds where the file name starts and tells
 * the form by the character just before it.
 */
#include "zeffirebird.h"

namespace zef {

QString TzefFirebird::GetDatabaseFullName(const QString &ADatabase, const QString &AHost, int APort,
                                          TFirebirdProtocol AProtocol)
{
  QString host = AHost;
  if (AProtocol == TFirebirdProtocol::poTCP) {
    // Only the TCP form fills in a missing host and carries a port: "srv" with 3051 becomes
    // "srv/3051" before the path is added.
    if (host.isEmpty())
      host = QStringLiteral("LOCALHOST");
    if (APort != 0)
      host += u'/' + QString::number(APort);
  }
  switch (AProtocol) {
  case TFirebirdProtocol::poLocal: return ADatabase;
  case TFirebirdProtocol::poTCP: return host + u':' + ADatabase;
  case TFirebirdProtocol::poSPX: return host + u'@' + ADatabase;
  case TFirebirdProtocol::poNetBeui: return QStringLiteral("\\\\") + host + u'\\' + ADatabase;
  }
  return ADatabase;
}

namespace {

// "host/port" or "host@port" split at ASeparator; without a usable separator the port
// is the server's standard one.
void splitHostPort(const QString &AText, QChar ASeparator, QString &AHost, QString &APort)
{
  // A separator at the very end counts as no port: "srv/" gives the host "srv" and port 3050.
  const qsizetype sep = AText.indexOf(ASeparator);
  if (sep >= 0 && sep != AText.size() - 1) {
    AHost = AText.left(sep);
    APort = AText.mid(sep + 1);
  } else {
    AHost = sep >= 0 ? AText.left(sep) : AText;
    APort = QStringLiteral("3050");
  }
}

} // namespace

void TzefFirebird::ParseDatabaseName(const QString &ADatabase, QString &AHost, QString &AFileName, QString &APort,
                                     QString &AProtocol)
{
  // Index of the file name's first character; -1 means that no host was found. "@" is looked for
  // before ":", so the drive colon in "srv@C:\db" does not split the text.
  qsizetype start = -1;
  if (ADatabase.startsWith(QLatin1String("\\\\"))) {
    const qsizetype bs = ADatabase.indexOf(u'\\', 2);
    if (bs >= 0)
      start = bs + 1;
  } else if (const qsizetype at = ADatabase.indexOf(u'@'); at >= 0) {
    start = at + 1;
  } else if (const qsizetype colon = ADatabase.indexOf(u':'); colon >= 0) {
    // "C:\..." is a local drive letter, not a host
    if (colon != ADatabase.size() - 1 && ADatabase.at(colon + 1) != u'\\')
      start = colon + 1;
  }
  if (start < 0) {
    AHost.clear();
    APort.clear();
    AProtocol = QStringLiteral("Local");
    AFileName = ADatabase;
    return;
  }
  const QChar before = ADatabase.at(start - 1);
  if (before == u':') {
    AProtocol = QStringLiteral("TCPIP");
    splitHostPort(ADatabase.left(start - 1), u'/', AHost, APort);
  } else if (before == u'@') {
    AProtocol = QStringLiteral("SPX");
    AHost = ADatabase.left(start - 1);
    APort.clear();
  } else {
    AProtocol = QStringLiteral("NetBEUI");
    // Skips the two leading backslashes and stops before the one ahead of the file name: for
    // "\\srv\db" start is 6, and three characters from index 2 give "srv".
    splitHostPort(ADatabase.mid(2, start - 1 - 2), u'@', AHost, APort);
  }
  AFileName = ADatabase.mid(start);
}

} // namespace zef
