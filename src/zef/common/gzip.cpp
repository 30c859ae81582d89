/*
 * Packs and unpacks gzip data through two wrappers that each own a zlib stream. The byte and
 * stream forms cut their input into pieces of at most 64 KiB and pass them to Feed, which hands
 * its output to a sink that appends to an array or writes to a device; the text forms go through
 * the byte forms. Compression has to mark its last piece, or the trailer is not written, and
 * decompression has to end with Finish, which detects truncated data. The destructors release
 * zlib's memory when an error is raised midway.
 */
#include "gzip.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace zef {

namespace {

// In zlib, 15 selects the largest window, 32 KiB, and adding 16 selects the gzip wrapper. When
// inflating, this also means that data with a plain zlib header is rejected.
constexpr int kGzipWindowBits = 15 + 16;
// Also bounds each count passed to Feed, so the casts to uInt lose nothing.
constexpr qint64 kChunk = 64 * 1024;

class Deflater
{
public:
  Deflater()
  {
    if (deflateInit2(&FZ, Z_BEST_SPEED, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      ZEF_RAISE(EZCompressionError, QStringLiteral("zlib: deflateInit2 failed"));
  }
  ~Deflater() { deflateEnd(&FZ); }
  // A copy would share zlib's internal state, and both destructors would then release it.
  Deflater(const Deflater &) = delete;
  Deflater &operator=(const Deflater &) = delete;

  // Feeds one piece; AFinish ends the member. Output goes to ASink.
  template <class Sink>
  void Feed(const char *AData, qint64 ACount, bool AFinish, Sink &&ASink)
  {
    // zlib declares next_in without const but does not write through it.
    FZ.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData));
    FZ.avail_in = uInt(ACount);
    char out[kChunk];
    int rc;
    do {
      FZ.next_out = reinterpret_cast<Bytef *>(out);
      FZ.avail_out = uInt(sizeof(out));
      rc = deflate(&FZ, AFinish ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR is let through on purpose: when the output filled exactly, the next round may
      // find nothing to do and report it, which is harmless.
      if (rc == Z_STREAM_ERROR)
        ZEF_RAISE(EZCompressionError, QStringLiteral("zlib: deflate failed"));
      ASink(out, qint64(sizeof(out) - FZ.avail_out));
    } while (FZ.avail_out == 0 || (AFinish && rc != Z_STREAM_END));
  }

private:
  z_stream FZ{};
};

class Inflater
{
public:
  Inflater()
  {
    if (inflateInit2(&FZ, kGzipWindowBits) != Z_OK)
      ZEF_RAISE(EZDecompressionError, QStringLiteral("zlib: inflateInit2 failed"));
  }
  ~Inflater() { inflateEnd(&FZ); }
  Inflater(const Inflater &) = delete;
  Inflater &operator=(const Inflater &) = delete;

  // One piece may end in the middle of a member or hold several, so FDone and FPending carry the
  // state over to the next call.
  template <class Sink>
  void Feed(const char *AData, qint64 ACount, Sink &&ASink)
  {
    FZ.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData));
    FZ.avail_in = uInt(ACount);
    char out[kChunk];
    for (;;) {
      if (FDone) {
        // FDone stays true when a member ends exactly with the piece, so Finish succeeds if no
        // more data comes.
        if (FZ.avail_in == 0)
          break;
        // Another member follows (gzip allows concatenated members); anything that is
        // not one raises below instead of being dropped silently.
        inflateReset(&FZ);
        FDone = false;
      }
      // With the input used up, zlib can still hold output that did not fit the last buffer;
      // FPending forces another round to fetch it.
      if (FZ.avail_in == 0 && !FPending)
        break;
      FZ.next_out = reinterpret_cast<Bytef *>(out);
      FZ.avail_out = uInt(sizeof(out));
      const int rc = inflate(&FZ, Z_NO_FLUSH);
      if (rc == Z_STREAM_END)
        FDone = true;
      else if (rc == Z_BUF_ERROR && FZ.avail_in == 0)
        break; // needs more input
      else if (rc != Z_OK)
        ZEF_RAISE(EZDecompressionError,
                  QStringLiteral("zlib: %1").arg(QString::fromLatin1(FZ.msg ? FZ.msg : "data error")));
      ASink(out, qint64(sizeof(out) - FZ.avail_out));
      FPending = FZ.avail_out == 0; // more output may be waiting
    }
  }

  // Data that stops before the gzip trailer is damaged, not a short success.
  void Finish() const
  {
    if (!FDone)
      ZEF_RAISE(EZDecompressionError, QStringLiteral("zlib: unexpected end of gzip data"));
  }

private:
  z_stream FZ{};
  bool FDone = false;
  bool FPending = false;
};

void WriteOut(QIODevice *AOut, const char *AData, qint64 ACount)
{
  // Feed can pass on an empty piece, which is skipped here. A partial write counts as a failure.
  if (ACount > 0 && AOut->write(AData, ACount) != ACount)
    ZEF_RAISE(Exception, QStringLiteral("Stream write error: %1").arg(AOut->errorString()));
}

void CheckStreams(QIODevice *AIn, QIODevice *AOut)
{
  if (!AIn || !AOut)
    ZEF_RAISE(EZEFArgumentNullException, QStringLiteral("Specified argument cannot be nil: %1")
                                             .arg(AIn ? QStringLiteral("AOutputStream") : QStringLiteral("AInputStream")));
}

} // namespace

QByteArray TGzip::Compress(const QByteArray &AInput)
{
  QByteArray out;
  Deflater d;
  const char *p = AInput.constData();
  qint64 left = AInput.size();
  auto sink = [&out](const char *data, qint64 n) { out.append(data, n); };
  // Runs at least once, so empty input still becomes a complete gzip member. For 150000 bytes the
  // pieces are 65536, 65536 and 18928, and only the last has n == left and finishes.
  do {
    const qint64 n = std::min(left, kChunk);
    d.Feed(p, n, n == left, sink);
    p += n;
    left -= n;
  } while (left > 0);
  return out;
}

QByteArray TGzip::DeCompress(const QByteArray &AInput)
{
  QByteArray out;
  Inflater inf;
  auto sink = [&out](const char *data, qint64 n) { out.append(data, n); };
  for (qint64 pos = 0; pos < AInput.size(); pos += kChunk)
    inf.Feed(AInput.constData() + pos, std::min(kChunk, AInput.size() - pos), sink);
  // Empty input never reaches Feed and raises here, as it holds no member at all.
  inf.Finish();
  return out;
}

void TGzip::Compress(QIODevice *AInputStream, QIODevice *AOutputStream)
{
  CheckStreams(AInputStream, AOutputStream);
  AInputStream->seek(0);
  Deflater d;
  auto sink = [AOutputStream](const char *data, qint64 n) { WriteOut(AOutputStream, data, n); };
  std::vector<char> buf(static_cast<size_t>(kChunk));
  for (;;) {
    const qint64 n = AInputStream->read(buf.data(), kChunk);
    if (n < 0)
      ZEF_RAISE(Exception, QStringLiteral("Stream read error: %1").arg(AInputStream->errorString()));
    // Either sign ends the member. A read of 0 covers an empty input, which still needs the
    // finishing call to get its header and trailer.
    const bool last = n == 0 || AInputStream->atEnd();
    d.Feed(buf.data(), n, last, sink);
    if (last)
      break;
  }
}

// Output is written piece by piece, so when damaged data raises, the part unpacked before it is
// already in the output stream.
void TGzip::DeCompress(QIODevice *AInputStream, QIODevice *AOutputStream)
{
  CheckStreams(AInputStream, AOutputStream);
  AInputStream->seek(0);
  Inflater inf;
  auto sink = [AOutputStream](const char *data, qint64 n) { WriteOut(AOutputStream, data, n); };
  std::vector<char> buf(static_cast<size_t>(kChunk));
  for (;;) {
    const qint64 n = AInputStream->read(buf.data(), kChunk);
    if (n < 0)
      ZEF_RAISE(Exception, QStringLiteral("Stream read error: %1").arg(AInputStream->errorString()));
    if (n == 0)
      break;
    inf.Feed(buf.data(), n, sink);
  }
  inf.Finish();
}

QString TGzip::Compress(const QString &AInput, QStringConverter::Encoding AInputEncoding)
{
  QStringEncoder encoder(AInputEncoding);
  const QByteArray bytes = encoder.encode(AInput);
  // Base64 is plain ASCII, the same in the ANSI code page.
  return QString::fromLatin1(Compress(bytes).toBase64());
}

QString TGzip::DeCompress(const QString &AInput, QStringConverter::Encoding AOutputEncoding)
{
  const auto decoded = QByteArray::fromBase64Encoding(AInput.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Looks at the original text, because toLatin1() has no defined result for characters outside
  // Latin-1. Empty text passes both checks and raises EZDecompressionError further down instead.
  for (const QChar c : AInput)
    if (c.unicode() > 0x7F)
      ZEF_RAISE(EEncodingError, QStringLiteral("Invalid Base64 text."));
  if (!decoded)
    ZEF_RAISE(EEncodingError, QStringLiteral("Invalid Base64 text."));
  QStringDecoder decoder(AOutputEncoding);
  return decoder.decode(DeCompress(decoded.decoded));
}

} // namespace zef
