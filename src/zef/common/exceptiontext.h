#pragma once

// What the user reads of an error that ended an operation a window ran (a failed save):
// the application shell installs the translator that turns database errors into its own
// Hungarian texts; without one it is the exception's own message.

#include <QString>
#include <exception>
#include <functional>

namespace zef {

// Returns the text to show, or an empty text to keep the exception's own message.
using TExceptionTextTranslator = std::function<QString(const std::exception &)>;

// Installs ATranslator and returns the previous one.
TExceptionTextTranslator SetExceptionTextTranslator(TExceptionTextTranslator ATranslator);

// The translated text, else the user message of a framework exception (a database error
// worded in Hungarian), else what(); a text other than the technical one logs that one.
QString UserTextOf(const std::exception &AError);

} // namespace zef
