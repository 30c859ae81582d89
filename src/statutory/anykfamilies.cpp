// The form families of the form-filler export: each document kind with its yearly
// exporters and configurations (their views are registered by the wizard's unit).
#include "anyk.h"
#include "anykconfig.h"
#include "anykptgszlah.h"
#include "anykxx65.h"
#include "anykxxa60.h"

namespace {

// Registers the exporter and its configuration under the same type and year, so that the two are
// found together. The pairing matters: the exporters reach their settings by a dynamic_cast of
// Config() to their family's class, which gives null for a configuration of another family.
template <class TExporter, class TConfig>
void registerYear(TRegisteredAnyk &R, const QString &AType, int AYear)
{
  // The factory creates a new exporter on each call and passes ownership to the caller as the base
  // type.
  R.RegisterAnykClass(AType, AYear, [] { return std::unique_ptr<TAnyk>(std::make_unique<TExporter>()); });
  // The year is a parameter of the factory and not captured, so the caller decides which year the
  // configuration gets.
  R.RegisterAnykConfigClass(AType, AYear,
                            [](int AConfigYear) { return std::unique_ptr<TAnykConfig>(std::make_unique<TConfig>(AConfigYear)); });
}

} // namespace

void RegisterAnykFamilies(TRegisteredAnyk &R)
{
  // These keys tie a document to its years; the same string has to be used in both kinds of
  // registration.
  const QString k65 = QStringLiteral("XX65"), kA60 = QStringLiteral("XXA60"), kPtg = QStringLiteral("PTGSZLAH");
  R.RegisterAnyDocument(k65, QStringLiteral("ANYK 65 ÁFA BEVALLÁS"));
  registerYear<TAnyk1565, TAnyk1565Config>(R, k65, 2015);
  registerYear<TAnyk1665, TAnyk1665Config>(R, k65, 2016);
  registerYear<TAnyk1765, TAnyk1765Config>(R, k65, 2017);
  registerYear<TAnyk1865, TAnyk1865Config>(R, k65, 2018);
  registerYear<TAnyk1965, TAnyk1965Config>(R, k65, 2019);
  registerYear<TAnyk2065, TAnyk2065Config>(R, k65, 2020);
  registerYear<TAnyk2165, TAnyk2165Config>(R, k65, 2021);
  registerYear<TAnyk2265, TAnyk2265Config>(R, k65, 2022);
  registerYear<TAnyk2365, TAnyk2365Config>(R, k65, 2023);
  registerYear<TAnyk2465, TAnyk2465Config>(R, k65, 2024);

  R.RegisterAnyDocument(kA60, QStringLiteral("ANYK A60 ÖSSZESÍTŐ NYILATKOZAT"));
  registerYear<TAnyk15A60, TAnyk15A60Config>(R, kA60, 2015);
  registerYear<TAnyk16A60, TAnyk16A60Config>(R, kA60, 2016);
  registerYear<TAnyk17A60, TAnyk17A60Config>(R, kA60, 2017);
  registerYear<TAnyk18A60, TAnyk18A60Config>(R, kA60, 2018);
  registerYear<TAnyk19A60, TAnyk19A60Config>(R, kA60, 2019);
  registerYear<TAnyk20A60, TAnyk20A60Config>(R, kA60, 2020);
  registerYear<TAnyk21A60, TAnyk21A60Config>(R, kA60, 2021);
  registerYear<TAnyk22A60, TAnyk22A60Config>(R, kA60, 2022);
  registerYear<TAnyk23A60, TAnyk23A60Config>(R, kA60, 2023);
  registerYear<TAnyk24A60, TAnyk24A60Config>(R, kA60, 2024);

  R.RegisterAnyDocument(kPtg, QStringLiteral("PTGSZLAH Adatlap"));
  // This form has no yearly versions and is registered under -1. A configuration built with a
  // negative year keeps its default period, as FitPeriodToYear() then returns at once.
  registerYear<TAnykPTGSZLAH, TAnykPTGSZLAHConfig>(R, kPtg, -1);
}
