#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace zef {

// The one place where exceptions end that escaped work run from the event loop (idle
// procedures, end procedures of background tasks). Qt cannot carry an exception through
// its event loop, so the code that runs such work catches it and hands it here; the
// application shell installs the handler that shows the message or writes the crash report.
using TUnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs AHandler and returns the previous one (empty: the built-in handler, which
// writes the exception's class and text to the diagnostic output).
TUnhandledExceptionHandler SetUnhandledExceptionHandler(TUnhandledExceptionHandler AHandler);

// Hands AException to the installed handler. Never throws: an exception of the handler
// itself goes to the built-in handler.
void HandleUnhandledException(std::exception_ptr AException) noexcept;

// "ClassName: message" of a caught exception, for diagnostics.
QString DescribeException(std::exception_ptr AException);

} // namespace zef
