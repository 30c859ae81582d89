#include "zefcommonapp.h"

namespace zef::common::app {

QString GetAppTitle()
{
  return QStringLiteral("Orvena Ügyviteli Rendszer");
}

QString GetAppDeveloperName()
{
  return QStringLiteral("Orvena Szoftverfejlesztő Kft.");
}

QString GetAppAddress()
{
  return QStringLiteral("1117 Budapest, Fehérvári út 1.");
}

QString GetAppEmail()
{
  return QStringLiteral("info@orvena.hu");
}

QString GetAppWebAddress()
{
  return QStringLiteral("https://www.orvena.hu");
}

QString GetAppDeveloperText(int ALanguage)
{
  QString label;
  switch (ALanguage) {
  case 1:
    label = QStringLiteral("Developer");
    break;
  case 2:
    label = QStringLiteral("Entwickler");
    break;
  default:
    label = QStringLiteral("Programfejlesztő");
  }
  QString text = QStringLiteral("@PROGRAMFEJLESZTO@ <b>%1</b> %2,\r\nE-mail:%3, Web:%4");
  text.replace(QStringLiteral("@PROGRAMFEJLESZTO@"), label);
  // One call with four arguments fills %1 to %4 in a single pass, so a percent sign inside a value
  // is never taken for a place.
  return text.arg(GetAppDeveloperName(), GetAppAddress(), GetAppEmail(), GetAppWebAddress());
}

QString GetAppCopyright()
{
  // The copyright line names the year of the first edition, not the current one.
  return QStringLiteral("Copyright © %1 %2").arg(2024).arg(GetAppDeveloperName());
}

QString GetVersionHistoryStart()
{
  return QStringLiteral("2016.03.01.");
}

} // namespace zef::common::app
