#include "localeformats.h"

#include "sysutils.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace zef {

void SetHungarianFormatSettings()
{
  TFormatSettings &fs = FormatSettings();
  fs.ShortDateFormat = QStringLiteral("yyyy.mm.dd.");
  fs.DateSeparator = u'.';
  fs.ThousandSeparator = QChar(0x00A0);
  fs.DecimalSeparator = u',';
}

uint16_t DateToDayNumber(TDateTime AValue)
{
  const double whole = std::trunc(AValue.Value());
  if (whole == 0.0 || whole > 65535.0 || std::isnan(whole))
    return 0;
  return static_cast<uint16_t>(static_cast<int64_t>(whole) & 0xFFFF);
}

void InitializeLocaleFormats()
{
  // The C library's numeric locale stays "C": the text conversions rely on it.
  FormatSettings() = TFormatSettings(); // the Hungarian locale's settings
  SetHungarianFormatSettings();
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

} // namespace zef

namespace {
void orvenaLocaleStartup()
{
  zef::InitializeLocaleFormats();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(orvenaLocaleStartup)
