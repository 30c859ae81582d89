/*
 * Gives the send states their display texts and starts a controller with its own copy of the
 * current firm's SMTP settings and the keys to send.
 */
#include "emailcontroller.h"

#include "frm_email.h"

QString EmailStatusText(TEmailStatus AStatus)
{
  switch (AStatus) {
  case TEmailStatus::esWaitForSend: return QStringLiteral("Küldésre vár");
  case TEmailStatus::esSendOk: return QStringLiteral("Elküldve");
  case TEmailStatus::esSendError: return QStringLiteral("Hiba a küldéskor");
  case TEmailStatus::esUserCancel: return QStringLiteral("Megszakítás");
  case TEmailStatus::esSMTPTestError: return QStringLiteral("SMTP hiba");
  case TEmailStatus::esException: return QStringLiteral("Exception");
  }
  return QString();
}

TCustomEmailController::TCustomEmailController(int AKey) : TCustomEmailController(QList<int>{AKey}) {}

TCustomEmailController::TCustomEmailController(QList<int> AKeys)
    : FSmtpConfig(TFirmConfig::Instance().CurrentFirmEmailConfig), FKeys(std::move(AKeys))
{
}

bool TCustomEmailController::Execute()
{
  // shared_from_this() needs a controller already owned by a std::shared_ptr; otherwise it throws
  // std::bad_weak_ptr.
  return Tfrm_EMAIL::Execute(shared_from_this());
}

void TCustomEmailController::SetSMTPSecurity(int AValue)
{
  // Values outside 0 to 2 become esmNone: 2 is kept, 3 is not.
  FSmtpConfig.SMTPSecurity = AValue >= 0 && AValue <= 2 ? TzefEmailSecurityMode(AValue) : TzefEmailSecurityMode::esmNone;
}
