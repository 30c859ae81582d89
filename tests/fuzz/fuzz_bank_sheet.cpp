// The spreadsheet statement readers on an .xls or .xlsx workbook (the first byte picks the kind).
#include "fuzzbankreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  static const TBankKind kinds[] = {bnkUniCredit, bnkUniCreditSpectra, bnkRaiffeisen, bnkKHB,
                                    bnkKHBNet,    bnkMagnet,           bnkCIB,        bnkBarion,
                                    bnkOTP2,      bnkCIBOnline,        bnkCIB20240101};
  const TBankKind kind = kinds[data[0] % (sizeof(kinds) / sizeof(kinds[0]))];
  ReadStatement(kind, "statement.xls", Bytes(data + 1, size - 1));
  return 0;
}
