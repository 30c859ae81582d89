#pragma once
// The kind table: one row per statement format, indexed by the kind's ordinal.
#include "custombankreader.h"

struct TBankKindInfo
{
  const char *Name;      // UTF-8 display name
  const char *ClassName; // the reader class
  bool CodePageChange;
  bool CodePageAutoDetect;
  TBankEncoding DefaultEncoding;
  TBankReaderFactory Factory;
};

// Null for a kind out of range.
const TBankKindInfo *BankKindInfo(TBankKind AKind);
