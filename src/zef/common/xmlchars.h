#pragma once

// libxml2 takes names and texts as unsigned bytes; our UTF-8 texts are plain chars.

#include <QByteArray>
#include <libxml/xmlstring.h>

namespace zef {

inline const xmlChar *X(const char *s)
{
  return reinterpret_cast<const xmlChar *>(s);
}

inline const xmlChar *X(const QByteArray &b)
{
  return X(b.constData());
}

} // namespace zef
