#pragma once

#include "zef/common/zefexception.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

class QIODevice;

namespace zef {

ZEF_DECLARE_EXCEPTION(EZCompressionError, Exception)
ZEF_DECLARE_EXCEPTION(EZDecompressionError, Exception)
ZEF_DECLARE_EXCEPTION(EEncodingError, Exception)

// gzip (deflate with the gzip header and trailer, fastest level) over zlib. The text forms
// wrap the gzip bytes in Base64 without line breaks.
class TGzip
{
public:
  static QByteArray Compress(const QByteArray &AInput);
  static QByteArray DeCompress(const QByteArray &AInput); // EZDecompressionError on damaged data
  // The whole input stream from position 0, written at the output's current position.
  static void Compress(QIODevice *AInputStream, QIODevice *AOutputStream);
  static void DeCompress(QIODevice *AInputStream, QIODevice *AOutputStream);
  static QString Compress(const QString &AInput, QStringConverter::Encoding AInputEncoding);
  // EEncodingError when the Base64 text holds invalid characters.
  static QString DeCompress(const QString &AInput, QStringConverter::Encoding AOutputEncoding);
};

} // namespace zef
