#pragma once
// The query parameters of the queried-invoice preload step with their checks, and the
// error rows the step collects.

#include "onlineinvoice/invoicedatasimpletypes.h"
#include "onlineinvoice/restparams.h"
#include "zef/common/datetime.h"

#include <QString>
#include <exception>
#include <vector>

struct TPreloadParams
{
  zef::TDateTime BeginDate = NOIUnsetDate;
  zef::TDateTime EndDate = NOIUnsetDate;
  TInvoiceDirection Direction = TInvoiceDirection::idOutbound;
  TRestParams RestParams;

  void Clear();
  // True when usable; AErrors gets the message of every failed check, joined by CR LF.
  bool IsValid(QString &AErrors) const;
};

struct TNOIErrorRecord
{
  QString ResultCode, ErrorCode, ErrorMessage;
};

void AddNOIError(std::vector<TNOIErrorRecord> &AErrors, const QString &AResultCode, const QString &AErrorCode,
                 const QString &AErrorMessage);
// The exception's class name as the error code and its message; without one "Ismeretlen".
void AddNOIExceptionError(std::vector<TNOIErrorRecord> &AErrors, const QString &AResultCode,
                          const std::exception *AException);
