/*
 * Holds the choices of one export in a chain of classes, each level adding a group of settings:
 * file name and year, then dates, then declaration kind, then frequency. The form families at the
 * end of the chain supply the lists of valid choices, and the yearly classes add just a default
 * file name. Constructors fill in defaults and the setters store values unchecked, so keeping
 * dates, frequency and year in step is up to the caller. An exporter reads the finished object
 * through a pointer to the base class.
 */
#pragma once
// The parameters of one form-filler export: file name, period, declaration kind and
// frequency, options. They live for one wizard run.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum class TAnykBevallasJelleg { bjNormal, bjHelyesbites, bjOnEllenorzes };
// The numeric values are not positions in a selection list. For the A60 forms index 3 is
// bpQuarterlyTOMonthly, whose enum value is 4, so indexes have to go through
// ValidBevallasPeriodFromIndex().
enum class TAnykBevallasPeriod {
  bpMonthly,
  bpQuarterly,
  bpHalfYear,
  bpYear,
  bpQuarterlyTOMonthly,
  bpMonthlyTOQuarterly,
  bpSupervision
};

class TAnykConfig
{
public:
  explicit TAnykConfig(int AYear) : FYear(AYear) {}
  // Virtual because the registered factories hand out the yearly classes as
  // std::unique_ptr<TAnykConfig>.
  virtual ~TAnykConfig() = default;

  QString FileName() const { return FFileName; }
  void SetFileName(const QString &AValue) { FFileName = AValue; }
  int Year() const { return FYear; }
  virtual QString GetDefaultFileName() const { return QStringLiteral("anykexport.xml"); }
  // A name that was set wins. Otherwise the default is worked out anew on each call and never
  // stored, so setting an empty name brings the default back.
  QString GetFileName() const { return FFileName.isEmpty() ? GetDefaultFileName() : FFileName; }

  // The day the defaults are computed from (the current date unless a test sets it).
  static std::function<QDate()> &TodayProvider();
  static QDate Today();
  // The firm's tax number in default file names (the first 8 characters).
  static QString FirmTaxBase();

private:
  QString FFileName;
  // Fixed at construction; a negative value means the form is not tied to a year.
  int FYear;
};

class TAnykDateConfig : public TAnykConfig
{
public:
  // The year is just passed on to the base; the dates come from the current day and may lie in
  // another year.
  explicit TAnykDateConfig(int AYear);
  QDate PeriodBegin() const { return FPeriodBegin; }
  QDate PeriodEnd() const { return FPeriodEnd; }
  // No check against the end date is made here or in SetPeriodEnd(). FitPeriodToYear() leaves a
  // reversed pair untouched.
  void SetPeriodBegin(const QDate &AValue) { FPeriodBegin = AValue; }
  void SetPeriodEnd(const QDate &AValue) { FPeriodEnd = AValue; }
  // A form version fills only the periods of its own year: a default period outside it
  // becomes the period of the same length at the nearer end of that year.
  void FitPeriodToYear();

private:
  // Both days belong to the period.
  QDate FPeriodBegin, FPeriodEnd;
};

// Adds the declaration kind. Abstract, since the valid kinds differ between form families.
class TAnykDatePeriodConfig : public TAnykDateConfig
{
public:
  using TAnykDateConfig::TAnykDateConfig;
  TAnykBevallasJelleg BevallasJelleg() const { return FBevallasJelleg; }
  void SetBevallasJelleg(TAnykBevallasJelleg AValue) { FBevallasJelleg = AValue; }
  QString BevallasJellegChar() const { return BevallasJellegToChar(FBevallasJelleg); }
  // The order of the result is the order shown to the user, and the index methods depend on it.
  // Reordering an override changes what a given position means.
  virtual std::vector<TAnykBevallasJelleg> ValidBevallasJellegs() const = 0;

  static QString BevallasJellegToStr(TAnykBevallasJelleg AValue);
  static QString BevallasJellegToChar(TAnykBevallasJelleg AValue);
  void ValidBevallasJellegStrings(QStringList &AItems) const;
  TAnykBevallasJelleg ValidBevallasJellegFromIndex(int AIndex) const;

private:
  TAnykBevallasJelleg FBevallasJelleg = TAnykBevallasJelleg::bjNormal;
};

// Adds the frequency of the declaration, which also decides the default dates at construction.
class TAnykPeriodConfig : public TAnykDatePeriodConfig
{
public:
  // The default period from the firm's VAT payment frequency (AAfaFizMod: 1 monthly,
  // 2 quarterly, 3 yearly, anything else monthly), then its dates.
  TAnykPeriodConfig(int AYear, int AAfaFizMod);
  explicit TAnykPeriodConfig(int AYear);
  TAnykBevallasPeriod Period() const { return FPeriod; }
  // Changes the frequency alone. The dates were computed in the constructor and stay as they were,
  // so a caller that switches from monthly to quarterly has to set them as well.
  void SetPeriod(TAnykBevallasPeriod AValue) { FPeriod = AValue; }
  QString PeriodChar() const { return BevallasPeriodToChar(FPeriod); }
  // Follows the same rule as ValidBevallasJellegs(): position in the result equals position in the
  // list.
  virtual std::vector<TAnykBevallasPeriod> ValidBevallasPeriods() const = 0;

  static QString BevallasPeriodToStr(TAnykBevallasPeriod AValue);
  static QString BevallasPeriodToChar(TAnykBevallasPeriod AValue);
  void ValidBevallasPeriodStrings(QStringList &AItems) const;
  TAnykBevallasPeriod ValidBevallasPeriodFromIndex(int AIndex) const;
  // The firm's VAT payment frequency id (0 when none).
  static int FirmAfaFizMod();

private:
  // Both constructors end in the one that sets this from the payment frequency, so the initial
  // value never outlives construction.
  TAnykBevallasPeriod FPeriod = TAnykBevallasPeriod::bpMonthly;
};

class TAnykxx65Config : public TAnykPeriodConfig
{
public:
  using TAnykPeriodConfig::TAnykPeriodConfig;
  bool Art31B() const { return FArt31B; }
  // When set, the exporter lists partner invoices whatever their VAT amount, and a partner is no
  // longer skipped for having nothing above the limit.
  void SetArt31B(bool AValue) { FArt31B = AValue; }
  std::vector<TAnykBevallasJelleg> ValidBevallasJellegs() const override;
  std::vector<TAnykBevallasPeriod> ValidBevallasPeriods() const override;

private:
  bool FArt31B = false;
};

class TAnykxxA60Config : public TAnykPeriodConfig
{
public:
  using TAnykPeriodConfig::TAnykPeriodConfig;
  std::vector<TAnykBevallasJelleg> ValidBevallasJellegs() const override;
  std::vector<TAnykBevallasPeriod> ValidBevallasPeriods() const override;
};

// Derives from the date level directly, so it has no declaration kind or frequency, just a period.
class TAnykPTGSZLAHConfig : public TAnykDateConfig
{
public:
  using TAnykDateConfig::TAnykDateConfig;
  QString GetDefaultFileName() const override;
};

// One class per year, for the default file name ("anyk2465_12345678.xml").
#define ORVENA_ANYK_YEAR_CONFIG(Class, Base, Prefix)                                                                  \
  class Class : public Base                                                                                          \
  {                                                                                                                  \
  public:                                                                                                            \
    using Base::Base;                                                                                                \
    QString GetDefaultFileName() const override                                                                      \
    {                                                                                                                \
      return QStringLiteral(Prefix "_%1.%2").arg(FirmTaxBase(), QStringLiteral("xml"));                             \
    }                                                                                                                \
  };

// Prefix has to be a string literal, because it is joined to "_%1.%2" by the preprocessor inside
// QStringLiteral. The inherited constructors keep the defaults of the base. A further year needs a
// line here and a registerYear() call in anykfamilies.cpp.
ORVENA_ANYK_YEAR_CONFIG(TAnyk1565Config, TAnykxx65Config, "anyk1565")
ORVENA_ANYK_YEAR_CONFIG(TAnyk1665Config, TAnykxx65Config, "anyk1665")
ORVENA_ANYK_YEAR_CONFIG(TAnyk1765Config, TAnykxx65Config, "anyk1765")
ORVENA_ANYK_YEAR_CONFIG(TAnyk1865Config, TAnykxx65Config, "anyk1865")
ORVENA_ANYK_YEAR_CONFIG(TAnyk1965Config, TAnykxx65Config, "anyk1965")
ORVENA_ANYK_YEAR_CONFIG(TAnyk2065Config, TAnykxx65Config, "anyk2065")
ORVENA_ANYK_YEAR_CONFIG(TAnyk2165Config, TAnykxx65Config, "anyk2165")
ORVENA_ANYK_YEAR_CONFIG(TAnyk2265Config, TAnykxx65Config, "anyk2265")
ORVENA_ANYK_YEAR_CONFIG(TAnyk2365Config, TAnykxx65Config, "anyk2365")
ORVENA_ANYK_YEAR_CONFIG(TAnyk2465Config, TAnykxx65Config, "anyk2465")
ORVENA_ANYK_YEAR_CONFIG(TAnyk15A60Config, TAnykxxA60Config, "anyk15a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk16A60Config, TAnykxxA60Config, "anyk16a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk17A60Config, TAnykxxA60Config, "anyk17a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk18A60Config, TAnykxxA60Config, "anyk18a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk19A60Config, TAnykxxA60Config, "anyk19a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk20A60Config, TAnykxxA60Config, "anyk20a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk21A60Config, TAnykxxA60Config, "anyk21a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk22A60Config, TAnykxxA60Config, "anyk22a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk23A60Config, TAnykxxA60Config, "anyk23a60")
ORVENA_ANYK_YEAR_CONFIG(TAnyk24A60Config, TAnykxxA60Config, "anyk24a60")
#undef ORVENA_ANYK_YEAR_CONFIG
