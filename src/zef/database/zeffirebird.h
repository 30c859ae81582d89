#pragma once

#include <QString>

namespace zef {

enum class TFirebirdProtocol { poLocal, poTCP, poSPX, poNetBeui };

// Building and splitting Firebird connection strings ("host/port:path" and the older forms).
class TzefFirebird
{
public:
  // poTCP with an empty host uses "LOCALHOST"; a port other than 0 is written as host/port.
  static QString GetDatabaseFullName(const QString &ADatabase, const QString &AHost, int APort,
                                     TFirebirdProtocol AProtocol);
  // AProtocol receives "Local", "TCPIP", "SPX" or "NetBEUI"; a TCP string without a port
  // reports the server's standard port "3050".
  static void ParseDatabaseName(const QString &ADatabase, QString &AHost, QString &AFileName, QString &APort,
                                QString &AProtocol);
};

} // namespace zef
