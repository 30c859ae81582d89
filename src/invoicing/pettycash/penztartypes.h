#pragma once
// Shared kinds of the petty-cash vouchers.
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"

#include <QString>

// The currency columns of a voucher: home currency, base, voucher (book) and settlement.
enum class THPDevType { hpdtHUF, hpdtBASE, hpdtKONYVELES, hpdtKIEGYENLITES };

// Direction of the next new voucher.
enum class THPDirectionState { dsKiadasi, dsBeveteli };

// The rounding mode of a cash desk (KEREKITES): per item or on the total.
constexpr int kPenztarKerekitesTetelenkent = 0;
constexpr int kPenztarKerekitesVegosszesen = 1;

// The document types of the cash desks' number blocks.
constexpr int kBizonylattipusBevetel = 18;
constexpr int kBizonylattipusKiadas = 19;

// A voucher deleted by another workstation while it was posted.
class EOrvenaDeletedHPException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EOrvenaDeletedHPException"; }
};

// A closing that came back without its voucher closed and numbered. The attempt was
// rolled back whole; it may be tried again, and the last failed attempt reaches the user.
class EOrvenaHPLezarasException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EOrvenaHPLezarasException"; }
};

// A value the petty-cash rules treat as not given: Null or Empty.
inline bool HPUres(const zef::Variant &AValue)
{
  return AValue.IsNull() || AValue.IsEmpty();
}
