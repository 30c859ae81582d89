#include "exceptiontext.h"

#include "zefexception.h"

#include <QLoggingCategory>

namespace zef {

namespace {
Q_LOGGING_CATEGORY(lcUserErrors, "orvena.errors")

TExceptionTextTranslator &Installed()
{
  static TExceptionTextTranslator translator;
  return translator;
}
} // namespace

TExceptionTextTranslator SetExceptionTextTranslator(TExceptionTextTranslator ATranslator)
{
  TExceptionTextTranslator previous = std::move(Installed());
  Installed() = std::move(ATranslator);
  return previous;
}

QString UserTextOf(const std::exception &AError)
{
  const auto *own = dynamic_cast<const Exception *>(&AError);
  const QString technical = own ? own->Message() : QString::fromUtf8(AError.what());
  QString text;
  if (const TExceptionTextTranslator &t = Installed())
    text = t(AError);
  if (text.isEmpty())
    text = own ? own->UserMessage() : technical;
  // The user reads the worded text; what the engine or the library said goes to the log.
  if (text != technical)
    qCWarning(lcUserErrors).noquote() << (own ? own->ClassName() : "std::exception") << technical;
  return text;
}

} // namespace zef
