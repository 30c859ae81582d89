#pragma once
// Exchange rates of the invoice data: the schema allows six decimals, the program's money
// type holds four, so rates are kept here as a count of millionths. Exact decimal text in
// and out, like the money type.

#include "zef/common/currency.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class TInvoiceDataRate
{
public:
  static constexpr int64_t Scale = 1000000;

  constexpr TInvoiceDataRate() = default;
  constexpr TInvoiceDataRate(int value) : FRaw(int64_t(value) * Scale) {}
  // Every four-decimal value is a six-decimal one.
  constexpr TInvoiceDataRate(zef::Currency value) : FRaw(value.Raw() * (Scale / zef::Currency::Scale)) {}

  static constexpr TInvoiceDataRate FromRaw(int64_t raw)
  {
    TInvoiceDataRate r;
    r.FRaw = raw;
    return r;
  }
  // "390.5678", "-1.25": an optional sign, digits, at most one '.'; more than six decimals
  // round half away from zero. Anything else gives no value.
  static std::optional<TInvoiceDataRate> Parse(QStringView text);

  constexpr int64_t Raw() const { return FRaw; }
  // The "0.00####" form the service expects: at least two decimals, at most six, no
  // trailing zeros beyond the second.
  QString ToXMLText() const;
  // Shortest exact text ("390.5", "1").
  QString ToString() const;

  friend constexpr bool operator==(TInvoiceDataRate a, TInvoiceDataRate b) = default;
  friend constexpr auto operator<=>(TInvoiceDataRate a, TInvoiceDataRate b) = default;

private:
  int64_t FRaw = 0;
};
