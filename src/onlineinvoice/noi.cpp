/*
 * Translates between the service's code texts and the enumerations, using one text table per
 * enumeration. A text's index in its table is the enumeration value, so both directions share the
 * same table. Reading ends in the linear search of IndexOfText, writing in a bounds-checked
 * lookup.
 */
#include "noi.h"

#include <iterator>

namespace {

constexpr const char *kFunctionCodes[] = {"OK", "ERROR"};
constexpr const char *kSoftwareOperations[] = {"LOCAL_SOFTWARE", "ONLINE_SERVICE"};
constexpr const char *kTechnicalResultCodes[] = {"CRITICAL", "ERROR"};
// The order must match the enumeration in the header: "WARN" at index 1 is brWarn. The same text
// may have another index elsewhere, as "ERROR" is 0 here but 1 among the technical codes.
constexpr const char *kBusinessResultCodes[] = {"ERROR", "WARN", "INFO"};
constexpr const char *kAnnulmentStatuses[] = {"NOT_VERIFIABLE", "VERIFICATION_PENDING", "VERIFICATION_DONE",
                                              "VERIFICATION_REJECTED"};
constexpr const char *kInvoiceStatuses[] = {"RECEIVED", "PROCESSING", "SAVED", "DONE", "ABORTED"};

// N is deduced from the array, so a lengthened table needs no separate count.
template <std::size_t N>
int noiCodeOf(const QString &AValue, const char *const (&ATexts)[N])
{
  return TNOI::IndexOfText(AValue, ATexts, int(N));
}

// An unknown code kept in a one-byte field arrives as 255, fails the upper bound and gives a null
// string instead of reading past the table.
template <std::size_t N>
QString noiTextOf(int AValue, const char *const (&ATexts)[N])
{
  return AValue >= 0 && AValue < int(N) ? QString::fromLatin1(ATexts[AValue]) : QString();
}

} // namespace

// The whole text must match apart from case: "warn" finds "WARN", but an empty text or one with
// surrounding spaces gives NOIUnknownCode.
int TNOI::IndexOfText(const QString &AValue, const char *const *ATexts, int ACount)
{
  for (int i = 0; i < ACount; ++i)
    if (AValue.compare(QLatin1String(ATexts[i]), Qt::CaseInsensitive) == 0)
      return i;
  return NOIUnknownCode;
}

int TNOI::NOIFunctionCodeType(const QString &AValue) { return noiCodeOf(AValue, kFunctionCodes); }
int TNOI::NOISoftwareOperationType(const QString &AValue) { return noiCodeOf(AValue, kSoftwareOperations); }
int TNOI::NOITechnicalResultCodeType(const QString &AValue) { return noiCodeOf(AValue, kTechnicalResultCodes); }
int TNOI::NOIBusinessResultCodeType(const QString &AValue) { return noiCodeOf(AValue, kBusinessResultCodes); }
int TNOI::NOIAnnulmentVerificationStatusType(const QString &AValue) { return noiCodeOf(AValue, kAnnulmentStatuses); }
int TNOI::NOIInvoiceStatusType(const QString &AValue) { return noiCodeOf(AValue, kInvoiceStatuses); }

QString TNOI::NOIFunctionCodeTypeToStr(TNOIFunctionCodeType AValue) { return noiTextOf(AValue, kFunctionCodes); }
QString TNOI::NOISoftwareOperationTypeToStr(TNOISoftwareOperationType AValue)
{
  return noiTextOf(AValue, kSoftwareOperations);
}
QString TNOI::NOITechnicalResultCodeTypeToStr(TNOITechnicalResultCodeType AValue)
{
  return noiTextOf(AValue, kTechnicalResultCodes);
}
QString TNOI::NOIBusinessResultCodeTypeToStr(TNOIBusinessResultCodeType AValue)
{
  return noiTextOf(AValue, kBusinessResultCodes);
}
QString TNOI::NOIInvoiceStatusTypeToStr(TNOIInvoiceStatusType AValue) { return noiTextOf(AValue, kInvoiceStatuses); }
QString TNOI::BoolToStr(bool AValue) { return AValue ? QStringLiteral("true") : QStringLiteral("false"); }
