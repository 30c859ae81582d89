/*
 * Resets and checks the query parameters of the preload step and turns failures into error rows.
 * IsValid goes through the credentials and the date range without stopping at the first fault, so
 * one call reports everything that has to be filled in. The two error functions append to a list
 * the caller owns; AddNOIExceptionError picks the code and text from an exception and hands the
 * row to AddNOIError.
 */
#include "preloadparams.h"

#include "zef/common/zefexception.h"

#include <QDate>
#include <QStringList>

void TPreloadParams::Clear()
{
  BeginDate = NOIUnsetDate;
  EndDate = NOIUnsetDate;
  Direction = TInvoiceDirection::idOutbound;
  RestParams.Clear();
}

bool TPreloadParams::IsValid(QString &AErrors) const
{
  QStringList messages;
  // IsEmpty is already true when one credential is missing, so the single tests below find out
  // which.
  if (RestParams.IsEmpty()) {
    const auto blank = [](const QString &s) { return s.trimmed().isEmpty(); };
    if (blank(RestParams.UserTAXNumber))
      messages << QStringLiteral("A cég adószáma hiányzik!");
    if (blank(RestParams.UserName))
      messages << QStringLiteral("A NAV felhasználó nincs megadva!");
    if (blank(RestParams.UserPassword))
      messages << QStringLiteral("A NAV jeleszó nincs megadva!");
    if (blank(RestParams.UserSignKey))
      messages << QStringLiteral("A NAV aláírókulcs nincs megadva!");
    if (blank(RestParams.UserExchangeKey))
      messages << QStringLiteral("A NAV cserekulcs nincs megadva!");
  }
  const bool hasBegin = NOIDateIsSet(BeginDate);
  const bool hasEnd = NOIDateIsSet(EndDate);
  if (!hasBegin)
    messages << QStringLiteral("Nem adta meg az időszak kezdetét!");
  if (!hasEnd)
    messages << QStringLiteral("Nem adta meg az időszak végét!");
  // The range is checked only with both ends set, as a missing end has its own message by now.
  if (hasBegin && hasEnd) {
    const QDate begin = BeginDate.ToQDate();
    const QDate end = EndDate.ToQDate();
    // Equal dates pass, which makes a one-day range valid.
    if (begin > end)
      messages << QStringLiteral("A kezdő dátumnak kisebbnek kell lennie, mint a vége dátumnak!");
    else if (end >= begin.addMonths(12))
      messages << QStringLiteral("A dátum időszak nagyobb mint egy év!");
  }
  // Assigned on success too, so text left in AErrors by an earlier call does not survive.
  AErrors = messages.join(QStringLiteral("\r\n"));
  return messages.isEmpty();
}

void AddNOIError(std::vector<TNOIErrorRecord> &AErrors, const QString &AResultCode, const QString &AErrorCode,
                 const QString &AErrorMessage)
{
  AErrors.push_back(TNOIErrorRecord{AResultCode, AErrorCode, AErrorMessage});
}

void AddNOIExceptionError(std::vector<TNOIErrorRecord> &AErrors, const QString &AResultCode,
                          const std::exception *AException)
{
  if (!AException) {
    AddNOIError(AErrors, AResultCode, QStringLiteral("Ismeretlen"), QString());
    return;
  }
  // Tested before the general case because only this type gives its own class name and a QString
  // message; other exceptions get the fixed code and the text of what().
  if (const auto *e = dynamic_cast<const zef::Exception *>(AException)) {
    AddNOIError(AErrors, AResultCode, QString::fromLatin1(e->ClassName()), e->Message());
    return;
  }
  AddNOIError(AErrors, AResultCode, QStringLiteral("Exception"), QString::fromLocal8Bit(AException->what()));
}
