/*
 * Chooses between the live and test service address from FServer or, in automatic mode, from a
 * marker file, and converts schema versions to and from text.
 */
#include "noiendpoints.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TNOIEndpoints &NOIEndpoints()
{
  static TNOIEndpoints endpoints{QStringLiteral("https://api.onlineszamla.nav.gov.hu/invoiceService/v3"),
                                 QStringLiteral("https://api-test.onlineszamla.nav.gov.hu/invoiceService/v3"),
                                 QString(), QString()};
  return endpoints;
}

bool NOIIsTestServer(const TNOIParams &AParams)
{
  if (AParams.FServer == nsTest)
    return true;
  if (AParams.FServer == nsLive)
    return false;
  // Any FServer value other than live or test ends up here, not just nsAuto.
  QString dir = NOIEndpoints().ProgramDir;
  if (dir.isEmpty())
    dir = QCoreApplication::applicationDirPath();
  // Existence alone decides; the content is not read.
  return QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(NOITestMarkerFileName)));
}

QString NOIURL(const TNOIParams &AParams)
{
  return NOIIsTestServer(AParams) ? NOIEndpoints().TestURL : NOIEndpoints().LiveURL;
}

QString NOIVersionToStr(TNOIVersion AVersion)
{
  switch (AVersion) {
  case TNOIVersion::nv1:
    return QStringLiteral("1.0");
  case TNOIVersion::nv2:
    return QStringLiteral("2.0");
  case TNOIVersion::nv3:
    return QStringLiteral("3.0");
  }
  return QString();
}

TNOIVersion StrToNOIVersion(const QString &AValue)
{
  // Matching goes through NOIVersionToStr, so 3.0 is found but 3 becomes nv1; a new version must
  // join this list.
  for (TNOIVersion v : {TNOIVersion::nv1, TNOIVersion::nv2, TNOIVersion::nv3})
    if (AValue.compare(NOIVersionToStr(v), Qt::CaseInsensitive) == 0)
      return v;
  return TNOIVersion::nv1;
}
