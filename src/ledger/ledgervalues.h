#pragma once

#include "zef/common/variant.h"

// The few ways the ledger's sources read a field value that may be unset. Empty and Null
// both mean "no value" here: a field never assigned and a database NULL read alike.
namespace ledgervalues {

inline bool isNull(const zef::Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }

inline int intOr(const zef::Variant &AValue, int ADefault = 0) { return isNull(AValue) ? ADefault : AValue.AsInteger(); }

// Two field values alike by their text; two unset values are alike.
inline bool sameText(const zef::Variant &A, const zef::Variant &B)
{
  if (isNull(A) || isNull(B))
    return isNull(A) && isNull(B);
  return A.AsString() == B.AsString();
}

} // namespace ledgervalues
