/*
 * Works out what an export starts with: its default period, the texts and one-letter codes of
 * declaration kinds and frequencies, and the choices each form family allows. The constructors
 * derive the dates from Today(), not from the year they are given, so FitPeriodToYear() has to run
 * afterwards when the form belongs to a certain year. The list methods and the index methods read
 * the same virtual vectors, which keeps a position in a selection list tied to its value. The
 * firm's settings come from the TFirmConfig singleton.
 */
#include "anykconfig.h"

#include "common/firmconfig.h"

#include <algorithm>

namespace {

QDate monthStart(const QDate &D) { return QDate(D.year(), D.month(), 1); }

} // namespace

// Returned by reference, so assigning to the result replaces the date source for the whole
// process; an empty function means the system date. The local static is created on first use and
// needs no start-up order.
std::function<QDate()> &TAnykConfig::TodayProvider()
{
  static std::function<QDate()> provider;
  return provider;
}

QDate TAnykConfig::Today() { return TodayProvider() ? TodayProvider()() : QDate::currentDate(); }

// A number shorter than 8 characters is returned whole, since left() does not pad.
QString TAnykConfig::FirmTaxBase() { return TFirmConfig::Instance().CurrentFirmVATNumber.left(8); }

// The default is the whole month before today: 2024-03-15 gives 2024-02-01 to 2024-02-29, and a
// day in January gives December of the year before.
TAnykDateConfig::TAnykDateConfig(int AYear) : TAnykConfig(AYear)
{
  const QDate first = monthStart(Today()).addMonths(-1);
  FPeriodBegin = first;
  // Going one month on and one day back finds the last day whatever the length of the month.
  FPeriodEnd = first.addMonths(1).addDays(-1);
}

void TAnykDateConfig::FitPeriodToYear()
{
  const int year = Year();
  // A negative year stands for a form without one. Invalid or reversed dates are left as they are
  // too.
  if (year < 0 || !FPeriodBegin.isValid() || !FPeriodEnd.isValid() || FPeriodEnd < FPeriodBegin)
    return;
  if (FPeriodBegin.year() == year && FPeriodEnd.year() == year)
    return;
  // Counts the calendar months touched, both ends included: 2023-10-01 to 2023-12-31 is 3. The
  // clamp to 12 keeps the moved period inside one year.
  const int months = std::clamp((FPeriodEnd.year() - FPeriodBegin.year()) * 12 + FPeriodEnd.month() - FPeriodBegin.month() + 1, 1, 12);
  // Only the end date decides the direction. For year 2024 a period of 2025-01-01 to 2025-03-31
  // becomes 2024-10-01 to 2024-12-31.
  if (FPeriodEnd.year() > year) {
    FPeriodEnd = QDate(year, 12, 31);
    FPeriodBegin = QDate(year, 12, 1).addMonths(1 - months);
  } else {
    // The opposite case: for year 2025 the month 2024-12 becomes 2025-01-01 to 2025-01-31.
    FPeriodBegin = QDate(year, 1, 1);
    FPeriodEnd = FPeriodBegin.addMonths(months).addDays(-1);
  }
}

QString TAnykDatePeriodConfig::BevallasJellegToStr(TAnykBevallasJelleg AValue)
{
  switch (AValue) {
  case TAnykBevallasJelleg::bjNormal:
    return QStringLiteral("Rendes");
  case TAnykBevallasJelleg::bjHelyesbites:
    return QStringLiteral("Helyesbítés");
  case TAnykBevallasJelleg::bjOnEllenorzes:
    return QStringLiteral("Önellenőrzés");
  }
  return QString();
}

QString TAnykDatePeriodConfig::BevallasJellegToChar(TAnykBevallasJelleg AValue)
{
  switch (AValue) {
  case TAnykBevallasJelleg::bjNormal:
    // A normal declaration has no letter, so its field gets an empty text.
    return QString();
  case TAnykBevallasJelleg::bjHelyesbites:
    return QStringLiteral("H");
  case TAnykBevallasJelleg::bjOnEllenorzes:
    return QStringLiteral("O");
  }
  return QString();
}

void TAnykDatePeriodConfig::ValidBevallasJellegStrings(QStringList &AItems) const
{
  // Filled in the order of ValidBevallasJellegs(), which ValidBevallasJellegFromIndex() relies on
  // to turn a position back into a value.
  AItems.clear();
  for (const TAnykBevallasJelleg j : ValidBevallasJellegs())
    AItems << BevallasJellegToStr(j);
}

TAnykBevallasJelleg TAnykDatePeriodConfig::ValidBevallasJellegFromIndex(int AIndex) const
{
  const std::vector<TAnykBevallasJelleg> v = ValidBevallasJellegs();
  // An index outside the list, such as -1 for no selection, falls back to the normal declaration.
  return AIndex >= 0 && AIndex < int(v.size()) ? v[size_t(AIndex)] : TAnykBevallasJelleg::bjNormal;
}

// Reads the frequency from the current firm, so the firm has to be loaded before the object is
// created.
TAnykPeriodConfig::TAnykPeriodConfig(int AYear) : TAnykPeriodConfig(AYear, FirmAfaFizMod()) {}

TAnykPeriodConfig::TAnykPeriodConfig(int AYear, int AAfaFizMod) : TAnykDatePeriodConfig(AYear)
{
  const QDate today = Today();
  SetPeriodBegin(QDate(today.year(), 1, 1));
  SetPeriodEnd(QDate(today.year(), 12, 31));
  switch (AAfaFizMod) {
  case 2:
    FPeriod = TAnykBevallasPeriod::bpQuarterly;
    break;
  case 3:
    FPeriod = TAnykBevallasPeriod::bpYear;
    break;
  // Takes in 1, the 0 that FirmAfaFizMod() gives for an unset value, and unknown ids.
  default:
    FPeriod = TAnykBevallasPeriod::bpMonthly;
  }
  switch (FPeriod) {
  case TAnykBevallasPeriod::bpMonthly: {
    const QDate first = monthStart(today).addMonths(-1);
    SetPeriodBegin(first);
    SetPeriodEnd(first.addMonths(1).addDays(-1));
    break;
  }
  case TAnykBevallasPeriod::bpQuarterly: {
    // Integer division finds the first month of the running quarter: May gives (4 / 3) * 3 + 1 =
    // 4. Three months back is then January, so the period is January to March.
    const QDate quarter(today.year(), ((today.month() - 1) / 3) * 3 + 1, 1);
    const QDate first = quarter.addMonths(-3);
    SetPeriodBegin(first);
    SetPeriodEnd(first.addMonths(3).addDays(-1));
    break;
  }
  case TAnykBevallasPeriod::bpYear: {
    // In January the year just ended is taken, from February the running one: 2024-01-20 gives
    // 2023, 2024-02-01 gives 2024.
    const int year = today.month() > 1 ? today.year() : today.year() - 1;
    SetPeriodBegin(QDate(year, 1, 1));
    SetPeriodEnd(QDate(year, 12, 31));
    break;
  }
  default:
    break;
  }
}

int TAnykPeriodConfig::FirmAfaFizMod()
{
  const zef::Variant &v = TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID;
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger();
}

QString TAnykPeriodConfig::BevallasPeriodToStr(TAnykBevallasPeriod AValue)
{
  switch (AValue) {
  case TAnykBevallasPeriod::bpMonthly:
    return QStringLiteral("Havi");
  case TAnykBevallasPeriod::bpQuarterly:
    return QStringLiteral("Negyedéves");
  case TAnykBevallasPeriod::bpHalfYear:
    return QStringLiteral("Féléves");
  case TAnykBevallasPeriod::bpYear:
    return QStringLiteral("Éves");
  case TAnykBevallasPeriod::bpQuarterlyTOMonthly:
    return QStringLiteral("Negyedévesről havira áttérés");
  case TAnykBevallasPeriod::bpMonthlyTOQuarterly:
    return QStringLiteral("Haviról negyedévesre áttérés");
  case TAnykBevallasPeriod::bpSupervision:
    return QStringLiteral("Fokozott adóhatósági felügyelet lejártát követő visszalépés");
  }
  return QString();
}

// These letters are a separate set from those of BevallasJellegToChar(): "H" is monthly here but a
// correction there.
QString TAnykPeriodConfig::BevallasPeriodToChar(TAnykBevallasPeriod AValue)
{
  switch (AValue) {
  case TAnykBevallasPeriod::bpMonthly:
    return QStringLiteral("H");
  case TAnykBevallasPeriod::bpQuarterly:
    return QStringLiteral("N");
  case TAnykBevallasPeriod::bpHalfYear:
    return QStringLiteral("F");
  case TAnykBevallasPeriod::bpYear:
    return QStringLiteral("E");
  case TAnykBevallasPeriod::bpQuarterlyTOMonthly:
    return QStringLiteral("Á");
  case TAnykBevallasPeriod::bpMonthlyTOQuarterly:
    return QStringLiteral("V");
  case TAnykBevallasPeriod::bpSupervision:
    return QStringLiteral("L");
  }
  return QString();
}

void TAnykPeriodConfig::ValidBevallasPeriodStrings(QStringList &AItems) const
{
  AItems.clear();
  for (const TAnykBevallasPeriod p : ValidBevallasPeriods())
    AItems << BevallasPeriodToStr(p);
}

TAnykBevallasPeriod TAnykPeriodConfig::ValidBevallasPeriodFromIndex(int AIndex) const
{
  const std::vector<TAnykBevallasPeriod> v = ValidBevallasPeriods();
  // Positions follow ValidBevallasPeriods() of the concrete form, not the enum values; outside the
  // list the answer is monthly.
  return AIndex >= 0 && AIndex < int(v.size()) ? v[size_t(AIndex)] : TAnykBevallasPeriod::bpMonthly;
}

std::vector<TAnykBevallasJelleg> TAnykxx65Config::ValidBevallasJellegs() const
{
  return {TAnykBevallasJelleg::bjNormal, TAnykBevallasJelleg::bjHelyesbites, TAnykBevallasJelleg::bjOnEllenorzes};
}

std::vector<TAnykBevallasPeriod> TAnykxx65Config::ValidBevallasPeriods() const
{
  return {TAnykBevallasPeriod::bpMonthly, TAnykBevallasPeriod::bpQuarterly, TAnykBevallasPeriod::bpYear};
}

std::vector<TAnykBevallasJelleg> TAnykxxA60Config::ValidBevallasJellegs() const
{
  return {TAnykBevallasJelleg::bjNormal, TAnykBevallasJelleg::bjHelyesbites};
}

std::vector<TAnykBevallasPeriod> TAnykxxA60Config::ValidBevallasPeriods() const
{
  return {TAnykBevallasPeriod::bpMonthly,
          TAnykBevallasPeriod::bpQuarterly,
          TAnykBevallasPeriod::bpHalfYear,
          TAnykBevallasPeriod::bpQuarterlyTOMonthly,
          TAnykBevallasPeriod::bpMonthlyTOQuarterly,
          TAnykBevallasPeriod::bpSupervision};
}

QString TAnykPTGSZLAHConfig::GetDefaultFileName() const
{
  // The two-argument arg() replaces both markers in one pass, so a percent sign in the number
  // could not be taken for a marker. The name carries no year.
  return QStringLiteral("anykptgszlah_%1.%2").arg(FirmTaxBase(), QStringLiteral("xml"));
}
