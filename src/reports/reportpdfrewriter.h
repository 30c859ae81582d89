#pragma once

// Rewrites a finished PDF through qpdf: the document information, and the encryption when a
// password is given. It speaks only standard types and is compiled as C++17 on its own:
// Debian 12's qpdf headers (a JSON class that holds a vector of itself) do not compile as
// C++20 with clang, which the fuzz and sanitizer builds use.

#include <cstddef>
#include <string>

namespace zef::report {

class TReportPdfRewriter
{
public:
  // UTF-8; an empty entry leaves the file's own.
  std::string Title, Author, Subject, Creator;
  // Encryption (AES-256) when either is set.
  std::string UserPassword, OwnerPassword;
  bool AllowPrint = true, AllowModify = true, AllowCopy = true, AllowAnnotate = true;

  // The rewritten file; throws std::exception when qpdf cannot read or write it.
  std::string Rewrite(const char *AData, std::size_t ASize) const;
};

}  // namespace zef::report
