#pragma once
// Where the program meets the online invoice client's results: any result is read into
// validation records (errors, technical and business messages with their pointers), and
// the send queue's statuses get their display texts.

#include "noixmlreader.h"

#include "zef/common/variant.h"

#include <QList>
#include <QString>

enum class TValidationType { vaException, vaGeneralError, vaTechnical, vaBusiness, vaLog };

struct TValidationRecord
{
  TValidationType ValidationType = TValidationType::vaLog;
  zef::Variant ResultCode; // Null, or the ordinal of the validation result code
  zef::Variant ErrorCode;  // the service's code text, the exception class name, or Null
  QString Message;

  static TValidationRecord Create(TValidationType AValidationType, const zef::Variant &AResultCode,
                                  const zef::Variant &AErrorCode, const QString &AMessage);
};
using TValidationRecords = QList<TValidationRecord>;

class TNOIValidation
{
public:
  TNOIValidation() = delete;

  // True when the result gave no record; AValidations is emptied first. Besides the
  // operation results it takes the technical and business message lists of a
  // processing result.
  static bool IsResponseValid(const std::shared_ptr<TNOIInterfaced> &AIntf, TValidationRecords &AValidations);
  static void Add(TValidationType AValidationType, const zef::Variant &AResultCode, const zef::Variant &AErrorCode,
                  const QString &AMessage, TValidationRecords &AValidations);
  static void Add(const TValidationRecords &AFromValidations, TValidationRecords &AValidations);
  static QString ValidationTypeToStr(TValidationType AValidationType);
};

// The send queue's statuses 0-7 as shown to the user.
extern const char *const NOIInvoiceStatusNames[8];
// 5 ("not sent") for Null, else the value as an integer.
int VariantToInvoiceStatus(const zef::Variant &AValue);
QString NOIInvoiceStatusName(int AStatus);
