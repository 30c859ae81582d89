#pragma once
// One statement reader of a kind run on the input written as a file; lines left out are
// confirmed so the whole read runs.
#include "fuzzinput.h"

#include "bank/custombankreader.h"

namespace orvena::fuzz {

inline void ReadStatement(TBankKind AKind, const char *AFileName, const QByteArray &ABytes,
                          TBankEncoding AEncoding = beNone)
{
  const QString file = WriteInput(AFileName, ABytes);
  auto reader = TCustomBankReader::CreateBankReader(AKind, QStringLiteral("HUF"));
  if (!reader)
    return;
  if (AEncoding != beNone)
    reader->SetBankEncoding(AEncoding);
  reader->SetConfirmDropped([](const QStringList &) { return true; });
  std::unique_ptr<TBankItemList> list;
  Refusable([&] { reader->Read(file, list); });
  if (list)
    for (int i = 0; i < list->Count(); ++i)
      (void)(*list)[i].Osszeg();
}

} // namespace orvena::fuzz
