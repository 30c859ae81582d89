#pragma once
// The kinds, results and exceptions every invoice unit shares.
#include "zef/common/zefexception.h"

#include <QString>

// The kind of one invoice module instance; its ordinal + 1 is the group of new rows
// (except advance invoices, which are ordinary invoices of group 1).
enum class TSzamlaClass : int { scSzamla = 0, scProforma = 1, scMinta = 2, scEloleg = 3 };

// A filter that may be off.
enum class TTreeBool : int { tbNotUsed = 0, tbFalse = 1, tbTrue = 2 };

enum class TSzamlaCloseResult : int { scrSuccess, scrUserBreak, scrProblem, scrError, scrSuccessWarning, scrSuccessError };

// A caller's printer, to print without a dialog.
struct TPrinterParams
{
  QString Printer;
  int Pld = 1;
};
using TPPrinterParams = TPrinterParams *;

class EOrvenaDeletedInvoiceException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EOrvenaDeletedInvoiceException"; }
};

class EOrvenaCorrectedQuatityException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EOrvenaCorrectedQuatityException"; }
};
