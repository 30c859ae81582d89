// The gzip reader on bytes, on a stream, and on its Base64 text form.
#include "fuzzinput.h"
#include "zef/common/gzip.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  QByteArray bytes = Bytes(data, size);
  Refusable([&] { (void)zef::TGzip::DeCompress(bytes); });
  Refusable([&] {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    zef::TGzip::DeCompress(&in, &out);
  });
  Refusable([&] { (void)zef::TGzip::DeCompress(QString::fromLatin1(bytes), QStringConverter::Utf8); });
  return 0;
}
