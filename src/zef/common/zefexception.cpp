/*
 * Keeps the message and its UTF-8 copy in step, so the pointer from what() has lasting storage.
 */
#include "zefexception.h"

namespace zef {

Exception::Exception(QString message)
    : FMessage(std::move(message)), FWhat(FMessage.toUtf8())
{
}

void Exception::SetMessage(const QString &message)
{
  FMessage = message;
  FWhat = message.toUtf8();
}

void Exception::SetLocation(const char *file, int line)
{
  FFile = file;
  FLine = line;
}

} // namespace zef
