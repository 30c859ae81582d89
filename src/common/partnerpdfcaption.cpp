/*
 * Builds the caption from the trimmed name; a blank name gives "a partner".
 */
#include "partnerpdfcaption.h"

QString PartnerPdfCaption(const QString &APartnerNev)
{
  const QString nev = APartnerNev.trimmed();
  return QStringLiteral("Nyomtatási képek PDF fájlba - %1 elemeit").arg(nev.isEmpty() ? QStringLiteral("a partner") : nev);
}
