// The delimited statement readers (the first byte picks the kind and the encoding).
#include "fuzzbankreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  static const TBankKind kinds[] = {bnkBudapest, bnkMKB,    bnkOTP,        bnkSberbank, bnkErste,
                                    bnkSimplePay, bnkTakarek, bnkOber,      bnkTakarekWEB, bnkOFSZ,
                                    bnkWise,     bnkMBH,    bnkOTPMod,     bnkErsteGeorgeCsv};
  const uint8_t options = data[0];
  // The low four bits run from 0 to 15 but there are 14 kinds, so the modulo wraps 14 and 15 round
  // to the first two. A byte of 0x2F gives 15 % 14 = 1, bnkMKB, with encoding 2, be1250.
  const TBankKind kind = kinds[(options & 0x0F) % (sizeof(kinds) / sizeof(kinds[0]))];
  static const TBankEncoding encodings[] = {beNone, beAuto, be1250, be852};
  ReadStatement(kind, "statement.csv", Bytes(data + 1, size - 1), encodings[(options >> 4) & 3]);
  return 0;
}
