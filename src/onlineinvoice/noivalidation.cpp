/*
 * Flattens the client's various result objects into one list of validation records.
 * IsResponseValid finds out the result's class at run time, and the helpers turn message lists
 * into records through TNOIValidation::Add. Whether the response is valid is then simply whether
 * the list stayed empty. The end of the code maps queue statuses to display texts and shares
 * nothing with the validation part.
 */
#include "noivalidation.h"

#include "noiresponsetypes.h"

// The position is the status number, so entries must not be reordered. NOIInvoiceStatusName
// repeats the length 8 in its range check and has to change with the array.
const char *const NOIInvoiceStatusNames[8] = {"Érkeztetve",
                                              "Feldolgozás alatt",
                                              "Mentve",
                                              "Befogadva",
                                              "Elutasítva",
                                              "Nincs elküldve",
                                              "Kézzel beküldve (felhasználó)",
                                              "Exception Error"};

namespace {

// Keeps only the low byte of the code before widening it, so the stored ordinal lies between 0 and
// 255.
zef::Variant codeOrdinal(int ACode) { return zef::Variant(int32_t(uint8_t(ACode))); }

void addTechnical(const TNOITechnicalValidationResultTypeList &AList, TValidationRecords &AValidations)
{
  for (const auto &m : AList.Items())
    TNOIValidation::Add(TValidationType::vaTechnical, codeOrdinal(m->ValidationResultCode()),
                        zef::Variant(m->ValidationErrorCode()), m->Message(), AValidations);
}

// The record has no field for the pointer, so its tag, line and value are added to the message,
// each on a line of its own. Tag and value are left out when empty; the line number is written
// whenever there is a pointer.
void addBusiness(const TNOIBusinessValidationResultTypeList &AList, TValidationRecords &AValidations)
{
  for (const auto &m : AList.Items()) {
    QString message = m->Message();
    if (const auto &p = m->Pointer()) {
      if (!p->Tag().isEmpty())
        message += QStringLiteral("\r\nPointer tag: ") + p->Tag();
      message += QStringLiteral("\r\nPointer line: ") + QString::number(p->Line());
      if (!p->Value().isEmpty())
        message += QStringLiteral("\r\nPointer value: ") + p->Value();
    }
    TNOIValidation::Add(TValidationType::vaBusiness, codeOrdinal(m->ValidationResultCode()),
                        zef::Variant(m->ValidationErrorCode()), message, AValidations);
  }
}

// False for a missing result too, so the callers test for that first and report it as a separate
// record.
bool isError(const std::shared_ptr<TNOIBasicResultType> &AResult) { return AResult && AResult->FuncCode() == fcError; }

} // namespace

TValidationRecord TValidationRecord::Create(TValidationType AValidationType, const zef::Variant &AResultCode,
                                            const zef::Variant &AErrorCode, const QString &AMessage)
{
  return TValidationRecord{AValidationType, AResultCode, AErrorCode, AMessage};
}

void TNOIValidation::Add(TValidationType AValidationType, const zef::Variant &AResultCode,
                         const zef::Variant &AErrorCode, const QString &AMessage, TValidationRecords &AValidations)
{
  AValidations.append(TValidationRecord::Create(AValidationType, AResultCode, AErrorCode, AMessage));
}

void TNOIValidation::Add(const TValidationRecords &AFromValidations, TValidationRecords &AValidations)
{
  // Appends to what the target holds, so this overload can gather the records of several
  // responses, which IsResponseValid cannot do because it clears its list.
  AValidations.append(AFromValidations);
}

QString TNOIValidation::ValidationTypeToStr(TValidationType AValidationType)
{
  switch (AValidationType) {
  case TValidationType::vaException:
    return QStringLiteral("Exception");
  case TValidationType::vaGeneralError:
    return QStringLiteral("General error");
  case TValidationType::vaTechnical:
    return QStringLiteral("Technical validation");
  case TValidationType::vaBusiness:
    return QStringLiteral("Business validation");
  case TValidationType::vaLog:
    return QStringLiteral("Log");
  }
  // Reached only by a value outside the enumeration.
  return QString();
}

// The first cast that succeeds decides, so a class derived from another one in this chain must be
// tested before its base. Anything added here needs its place chosen accordingly.
bool TNOIValidation::IsResponseValid(const std::shared_ptr<TNOIInterfaced> &AIntf, TValidationRecords &AValidations)
{
  AValidations.clear();
  const zef::Variant null = zef::Variant::Null();
  if (const auto e = std::dynamic_pointer_cast<TNOIGeneralExceptionResponse>(AIntf)) {
    // Here the function code sits on the response itself, not on a separate result object. Any
    // code other than fcError adds no record, and the response counts as valid.
    if (e->FuncCode() == fcError)
      Add(TValidationType::vaGeneralError, null, zef::Variant(e->ErrorCode()), e->Message(), AValidations);
  } else if (const auto g = std::dynamic_pointer_cast<TNOIGeneralErrorResponse>(AIntf)) {
    if (!g->Result())
      Add(TValidationType::vaException, null, null, QStringLiteral("A válaszból hiányzik az eredmény (result)."),
          AValidations);
    else if (isError(g->Result()))
      Add(TValidationType::vaGeneralError, null, zef::Variant(g->Result()->ErrorCode()), g->Result()->Message(),
          AValidations);
    // Stands outside the chain above, so technical messages are collected whether the result is
    // missing, an error or neither. One message is enough to make the response invalid, whatever
    // its result code.
    if (g->TechnicalValidationMessages())
      addTechnical(*g->TechnicalValidationMessages(), AValidations);
  } else if (const auto x = std::dynamic_pointer_cast<TNOIException>(AIntf)) {
    Add(TValidationType::vaException, null, zef::Variant(x->ExceptionClassName()), x->Message(), AValidations);
  } else if (const auto r = std::dynamic_pointer_cast<TNOIBasicResponseType>(AIntf)) {
    // A basic response's error is filed as vaException, unlike the general error response, which
    // uses vaGeneralError. An empty error code is stored as Null, so users of the record can tell
    // "no code" from a code text.
    if (!r->Result())
      Add(TValidationType::vaException, null, null, QStringLiteral("A válaszból hiányzik az eredmény (result)."),
          AValidations);
    else if (isError(r->Result()))
      Add(TValidationType::vaException, null,
          r->Result()->ErrorCode().isEmpty() ? null : zef::Variant(r->Result()->ErrorCode()), r->Result()->Message(),
          AValidations);
  } else if (const auto t = std::dynamic_pointer_cast<TNOITechnicalValidationResultTypeList>(AIntf)) {
    addTechnical(*t, AValidations);
  } else if (const auto b = std::dynamic_pointer_cast<TNOIBusinessValidationResultTypeList>(AIntf)) {
    addBusiness(*b, AValidations);
  }
  // A null AIntf, or one of a class not named above, matches no branch and so gives true with an
  // empty list.
  return AValidations.isEmpty();
}

// A row without a status counts as not sent; other numbers pass unchecked, and
// NOIInvoiceStatusName gives an empty text for those outside 0-7.
int VariantToInvoiceStatus(const zef::Variant &AValue) { return AValue.IsNull() ? 5 : AValue.AsInteger(); }

QString NOIInvoiceStatusName(int AStatus)
{
  return AStatus >= 0 && AStatus < 8 ? QString::fromUtf8(NOIInvoiceStatusNames[AStatus]) : QString();
}
