#pragma once
// Which online invoice service the process talks to. The software identity and the server
// choice live in TNOIParams (common/noiparams.h), set at start-up from the command line;
// the addresses and the certificate store are installation settings kept here.

#include "common/noiparams.h"

#include <QString>

// Schema version of invoice data.
enum class TNOIVersion { nv1, nv2, nv3 };
// The stored values of TNOIParams::FServer.
enum TNOIServer : int { nsAuto = 0, nsLive = 1, nsTest = 2 };

// The name of the marker file that, next to the program, selects the test service.
inline constexpr const char *NOITestMarkerFileName = "onlineszamla.teszt";

struct TNOIEndpoints
{
  QString LiveURL; // base addresses, path "/invoiceService/v3"
  QString TestURL;
  // Trusted root certificates: a PEM file or a hashed folder; empty: the system's store.
  QString CAFile;
  // Where the marker file is looked for; empty: the folder of the running program file.
  QString ProgramDir;
};

// Process-wide; written at start-up (and by tests), read afterwards.
TNOIEndpoints &NOIEndpoints();

// nsTest: true; nsLive: false; nsAuto: whether the marker file exists now (looked up on
// every call, so creating it switches clients made afterwards).
bool NOIIsTestServer(const TNOIParams &AParams);
// The base address of the chosen service.
QString NOIURL(const TNOIParams &AParams);

QString NOIVersionToStr(TNOIVersion AVersion);
// "1.0", "2.0", "3.0" without regard to case; anything else nv1.
TNOIVersion StrToNOIVersion(const QString &AValue);
