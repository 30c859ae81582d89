#pragma once
// The code tables of the online invoice service (interface 3.0): each enumeration with the
// texts that travel in the XML, in enumeration order. A text that is not in a table gives
// the out-of-range value -1 (read back as 255 from a one-byte field) instead of an error,
// so a reader keeps an answer that carries a code this program does not know yet.

#include <QString>
#include <cstdint>

enum TNOIFunctionCodeType : uint8_t { fcOk, fcError };
enum TNOISoftwareOperationType : uint8_t { soLocal, soOnlineService };
enum TNOITechnicalResultCodeType : uint8_t { trCritical, trError };
enum TNOIBusinessResultCodeType : uint8_t { brError, brWarn, brInfo };
enum TNOIAnnulmentVerificationStatusType : uint8_t { avsNotVerifiable, avsPending, avsDone, avsRejected };
enum TNOIInvoiceStatusType : uint8_t { isReceived, isProcessing, isSaved, isDone, isABorted };

// The value a text-to-enumeration conversion gives for an unknown text.
constexpr int NOIUnknownCode = -1;

class TNOI
{
public:
  TNOI() = delete;

  static int NOIFunctionCodeType(const QString &AValue);
  static int NOISoftwareOperationType(const QString &AValue);
  static int NOITechnicalResultCodeType(const QString &AValue);
  static int NOIBusinessResultCodeType(const QString &AValue);
  static int NOIAnnulmentVerificationStatusType(const QString &AValue);
  static int NOIInvoiceStatusType(const QString &AValue);

  static QString NOIFunctionCodeTypeToStr(TNOIFunctionCodeType AValue);
  static QString NOISoftwareOperationTypeToStr(TNOISoftwareOperationType AValue);
  static QString NOITechnicalResultCodeTypeToStr(TNOITechnicalResultCodeType AValue);
  static QString NOIBusinessResultCodeTypeToStr(TNOIBusinessResultCodeType AValue);
  static QString NOIInvoiceStatusTypeToStr(TNOIInvoiceStatusType AValue);
  static QString BoolToStr(bool AValue);

  // The position of AValue in ATexts compared without regard to case, or -1.
  static int IndexOfText(const QString &AValue, const char *const *ATexts, int ACount);
};
