#pragma once
// The addresses of the outside web services the registers call, with a time limit per
// call. HTTPS addresses by default; read from "orvena.ini" in the program folder
// (section "SERVICES"), a missing key keeps the default.
#include <QString>

class TRegisterServiceSettings
{
public:
  static constexpr const char *kDefaultMNBArfolyamUrl = "https://www.mnb.hu/arfolyamok.asmx";
  static constexpr const char *kDefaultCheckVatUrl = "https://ec.europa.eu/taxation_customs/vies/services/checkVatService";

  TRegisterServiceSettings() = default;
  explicit TRegisterServiceSettings(const QString &AIniFile);

  QString MNBArfolyamUrl = QString::fromLatin1(kDefaultMNBArfolyamUrl);
  QString CheckVatUrl = QString::fromLatin1(kDefaultCheckVatUrl);
  int TimeoutSeconds = 60;
  // The public company-registry web site ("CegtarUrl", "CegtarJogiUrl": its legal notice).
  QString CegtarUrl = QStringLiteral("https://www.e-cegjegyzek.hu");
  QString CegtarJogiUrl = QStringLiteral("https://www.e-cegjegyzek.hu/?impresszum");

  static TRegisterServiceSettings &Instance();
  static void SetInstance(const TRegisterServiceSettings &ASettings);
};
