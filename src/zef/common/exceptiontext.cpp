#include "exceptiontext.h"

#include "zefexception.h"

namespace zef {

namespace {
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
  if (const TExceptionTextTranslator &t = Installed()) {
    const QString text = t(AError);
    if (!text.isEmpty())
      return text;
  }
  if (const auto *own = dynamic_cast<const Exception *>(&AError))
    return own->Message();
  return QString::fromUtf8(AError.what());
}

} // namespace zef
