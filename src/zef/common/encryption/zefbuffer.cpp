/*
 * Implements the byte buffer as checked operations over a single QByteArray. Methods that derive a
 * buffer work on a copy and return it, while SetSize, SetByte and LoadFromStream change the object
 * itself. Range errors are raised before the bytes are touched, through the helpers at the top.
 * Raw pointers carry no length, so there the caller answers for the range. Text comes in either as
 * UTF-16LE code units or as hex digits, and the two give different bytes for the same string.
 */
#include "zefbuffer.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/zefexception.h"

#include <QIODevice>

#include <algorithm>

namespace zef {

namespace {

[[noreturn]] void RaiseOutOfRange(const char *AName)
{
  ZEF_RAISE(EArgumentOutOfRangeException,
            QStringLiteral("Specified argument was out of the range of valid values: %1").arg(QLatin1String(AName)));
}

[[noreturn]] void RaiseNull(const char *AName)
{
  ZEF_RAISE(EZEFArgumentNullException,
            QStringLiteral("Specified argument cannot be nil: %1").arg(QLatin1String(AName)));
}

// A start equal to the size is valid and leaves room only for a count of 0. The count is compared
// with the remaining bytes instead of adding it to the start, which could overflow: at size 10 and
// start 8, a count of 2 passes and 3 raises. The start has to be checked first, as that keeps the
// difference from going negative.
void CheckRange(qsizetype ASize, qsizetype AStartIndex, qsizetype ACount)
{
  if (AStartIndex < 0 || AStartIndex > ASize)
    RaiseOutOfRange("index");
  if (ACount < 0 || ACount > ASize - AStartIndex)
    RaiseOutOfRange("count");
}

// Splits each unit by arithmetic, so the byte order is the same on every platform: U+0150 becomes
// 50 01. A character outside the basic plane is two units and takes four bytes.
QByteArray Utf16Le(const QChar *AChars, qsizetype ACount)
{
  QByteArray out(ACount * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < ACount; ++i) {
    const char16_t u = AChars[i].unicode();
    out[2 * i] = char(u & 0xFF);
    out[2 * i + 1] = char(u >> 8);
  }
  return out;
}

// The result -1 marks a character that is no hex digit; FromHexString relies on it to skip
// separators.
int HexValue(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  return -1;
}

// Raises on unequal sizes instead of cutting to the shorter buffer; two empty buffers give an
// empty one.
template <class Op>
TzefBuffer Bitwise(const TzefBuffer &A, const TzefBuffer &B, Op op)
{
  if (A.Size() != B.Size())
    ZEF_RAISE(EInvalidOpException, QStringLiteral("Buffer size should be the same."));
  QByteArray out(A.Size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < A.Size(); ++i)
    out[i] = char(op(A.Memory()[i], B.Memory()[i]));
  return TzefBuffer(out);
}

} // namespace

TzefBuffer::TzefBuffer(qsizetype ASize)
{
  if (ASize < 0)
    RaiseOutOfRange("size");
  FBytes = QByteArray(ASize, '\0');
}

TzefBuffer::TzefBuffer(const void *ABuffer, qsizetype ACount) : TzefBuffer(ABuffer, 0, ACount) {}

// Copies the bytes, so the caller's memory may go away afterwards. With a count of 0 the pointer
// is not looked at and may be null.
TzefBuffer::TzefBuffer(const void *ABuffer, qsizetype AStartIndex, qsizetype ACount)
{
  if (AStartIndex < 0)
    RaiseOutOfRange("startIndex");
  if (ACount < 0)
    RaiseOutOfRange("count");
  if (ACount > 0) {
    if (!ABuffer)
      RaiseNull("buffer");
    FBytes = QByteArray(static_cast<const char *>(ABuffer) + AStartIndex, ACount);
  }
}

TzefBuffer::TzefBuffer(const QByteArray &ABytes) : FBytes(ABytes) {}

TzefBuffer::TzefBuffer(const QByteArray &ABytes, qsizetype AStartIndex, qsizetype ACount)
{
  CheckRange(ABytes.size(), AStartIndex, ACount);
  FBytes = ABytes.mid(AStartIndex, ACount);
}

// Start and count are in characters, while the buffer gets two bytes for each: start 1 and count 2
// on "ABC" give 42 00 43 00.
TzefBuffer::TzefBuffer(const QChar *AChars, qsizetype AStartIndex, qsizetype ACount)
{
  if (AStartIndex < 0)
    RaiseOutOfRange("startIndex");
  if (ACount < 0)
    RaiseOutOfRange("count");
  if (ACount > 0)
    FBytes = Utf16Le(AChars + AStartIndex, ACount);
}

TzefBuffer::TzefBuffer(const QString &AText) : FBytes(Utf16Le(AText.constData(), AText.size())) {}

TzefBuffer::TzefBuffer(const std::string &ARaw) : FBytes(ARaw.data(), qsizetype(ARaw.size())) {}

TzefBuffer::TzefBuffer(QIODevice *AStream) { LoadFromStream(AStream); }

// Built on the first call and kept until the program ends, so the reference can be held.
const TzefBuffer &TzefBuffer::Empty()
{
  static const TzefBuffer empty;
  return empty;
}

// Skips whatever is not a hex digit and joins the digits in pairs, even across separators: "0x1A,
// 0x2b" gives 1A 2B, and "1 2" gives 12. A last digit without a partner is dropped, so "ABC" gives
// AB.
TzefBuffer TzefBuffer::FromHexString(const QString &AText)
{
  QString text = AText;
  // Must come before the pairing, because the 0 of the prefix is a digit itself: "0x1A" would
  // otherwise pair as 01 and leave the A over.
  text.remove(QStringLiteral("0x"), Qt::CaseInsensitive);
  QByteArray out;
  out.reserve(text.size() / 2);
  int high = -1;
  for (const QChar c : text) {
    const int v = HexValue(c);
    if (v < 0)
      continue;
    if (high < 0) {
      high = v;
    } else {
      out.append(char((high << 4) | v));
      high = -1;
    }
  }
  return TzefBuffer(out);
}

QString TzefBuffer::ConvertToHexString(const void *ABuffer, qsizetype ACount)
{
  return ConvertToHexString(ABuffer, ACount, QString(), QString());
}

// The prefix stands before each byte and the delimiter only between bytes: 0A FF with "0x" and ","
// gives "0x0A,0xFF". The reservation counts one delimiter too many, which costs a little room and
// saves regrowth.
QString TzefBuffer::ConvertToHexString(const void *ABuffer, qsizetype ACount, const QString &APrefix,
                                       const QString &ADelimiter)
{
  static const char digits[] = "0123456789ABCDEF";
  if (ACount < 0)
    RaiseOutOfRange("count");
  QString out;
  const auto *p = static_cast<const uint8_t *>(ABuffer);
  out.reserve(ACount * (2 + APrefix.size() + ADelimiter.size()));
  for (qsizetype i = 0; i < ACount; ++i) {
    if (i > 0)
      out += ADelimiter;
    out += APrefix;
    out += QLatin1Char(digits[p[i] >> 4]);
    out += QLatin1Char(digits[p[i] & 0x0F]);
  }
  return out;
}

QByteArray TzefBuffer::BytesOf(uint8_t AValue, qsizetype ACount)
{
  if (ACount < 0)
    RaiseOutOfRange("count");
  return QByteArray(ACount, char(AValue));
}

uint8_t TzefBuffer::GetByte(const QByteArray &AArray, qsizetype AIndex)
{
  if (AIndex < 0 || AIndex >= AArray.size())
    RaiseOutOfRange("index");
  // Where char is signed, a stored FF reads as -1; the cast makes it 255.
  return uint8_t(AArray.at(AIndex));
}

void TzefBuffer::SetByte(QByteArray &AArray, qsizetype AIndex, uint8_t AValue)
{
  if (AIndex < 0 || AIndex >= AArray.size())
    RaiseOutOfRange("index");
  AArray[AIndex] = char(AValue);
}

TzefBuffer TzefBuffer::Clone() const
{
  TzefBuffer copy;
  // Built from pointer and length, since assigning the array would only share its bytes.
  copy.FBytes = QByteArray(FBytes.constData(), FBytes.size());
  return copy;
}

QByteArray TzefBuffer::Copy(qsizetype AStartIndex, qsizetype ACount) const
{
  CheckRange(Size(), AStartIndex, ACount);
  return FBytes.mid(AStartIndex, ACount);
}

TzefBuffer TzefBuffer::Reverse() const
{
  QByteArray out = FBytes;
  // The non-const begin() detaches the copy, so this buffer keeps its order.
  std::reverse(out.begin(), out.end());
  return TzefBuffer(out);
}

// QByteArray::left would quietly return the whole array for a count that is too large; here that
// raises.
TzefBuffer TzefBuffer::Left(qsizetype ACount) const
{
  if (ACount < 0 || ACount > Size())
    RaiseOutOfRange("count");
  return TzefBuffer(FBytes.left(ACount));
}

TzefBuffer TzefBuffer::Right(qsizetype ACount) const
{
  if (ACount < 0 || ACount > Size())
    RaiseOutOfRange("count");
  return TzefBuffer(FBytes.right(ACount));
}

TzefBuffer TzefBuffer::Mid(qsizetype AStartIndex, qsizetype ACount) const
{
  CheckRange(Size(), AStartIndex, ACount);
  return TzefBuffer(FBytes.mid(AStartIndex, ACount));
}

uint8_t TzefBuffer::First() const
{
  // Calling front() on an empty QByteArray is undefined, hence the check before it.
  if (IsEmpty())
    RaiseOutOfRange("index");
  return uint8_t(FBytes.front());
}

uint8_t TzefBuffer::Last() const
{
  if (IsEmpty())
    RaiseOutOfRange("index");
  return uint8_t(FBytes.back());
}

// Only lengthens: 3 bytes with ASize 5 get two bytes of AValue at the end, while 6 bytes come back
// as they are.
TzefBuffer TzefBuffer::EnsureSize(qsizetype ASize, uint8_t AValue) const
{
  if (Size() >= ASize)
    return *this;
  QByteArray out = FBytes;
  out.append(QByteArray(ASize - Size(), char(AValue)));
  return TzefBuffer(out);
}

bool TzefBuffer::Equals(const TzefBuffer &AOther) const { return FBytes == AOther.FBytes; }
bool TzefBuffer::Equals(const QByteArray &ABytes) const { return FBytes == ABytes; }

bool TzefBuffer::Equals(const void *ABuffer, qsizetype ACount) const
{
  if (ACount != Size())
    return false;
  // The sizes match at this point. Testing for 0 first lets a null pointer stand for an empty
  // buffer.
  return ACount == 0 || std::equal(Memory(), Memory() + ACount, static_cast<const uint8_t *>(ABuffer));
}

// Compares bytes, so case and separators in the text do not matter: "0x0a ff" equals "0AFF". Text
// without a pair of digits equals an empty buffer.
bool TzefBuffer::Equals(const QString &AHexString) const { return Equals(FromHexString(AHexString)); }

void TzefBuffer::LoadFromStream(QIODevice *AStream)
{
  if (!AStream)
    RaiseNull("stream");
  // Reads from the stream's current position, without rewinding, and replaces what the buffer
  // held.
  FBytes = AStream->readAll();
}

void TzefBuffer::SaveToStream(QIODevice *AStream) const
{
  if (!AStream)
    RaiseNull("stream");
  // A short write counts as a failure just like -1. An empty buffer writes nothing and cannot
  // fail.
  if (!FBytes.isEmpty() && AStream->write(FBytes) != FBytes.size())
    ZEF_RAISE(EZEFException, QStringLiteral("Stream write error: %1").arg(AStream->errorString()));
}

QString TzefBuffer::ToString() const { return AnsiToString(FBytes); }

QString TzefBuffer::ToHexString() const { return ConvertToHexString(Memory(), Size()); }

QString TzefBuffer::ToHexString(const QString &APrefix, const QString &ADelimiter) const
{
  return ConvertToHexString(Memory(), Size(), APrefix, ADelimiter);
}

void TzefBuffer::SetSize(qsizetype ASize)
{
  if (ASize < 0)
    RaiseOutOfRange("size");
  const qsizetype old = Size();
  FBytes.resize(ASize);
  // resize() leaves added bytes uninitialized. Cutting 5 bytes to 3 and growing back to 5
  // therefore yields two zeros at the end, not the old values.
  if (ASize > old)
    std::fill(FBytes.begin() + old, FBytes.end(), '\0');
}

uint8_t TzefBuffer::Byte(qsizetype AIndex) const { return GetByte(FBytes, AIndex); }

// Three arguments select the static overload, which checks the index, so this does not call
// itself.
void TzefBuffer::SetByte(qsizetype AIndex, uint8_t AValue) { SetByte(FBytes, AIndex, AValue); }

TzefBuffer operator+(const TzefBuffer &A, const TzefBuffer &B) { return TzefBuffer(A.FBytes + B.FBytes); }

// The size constructor is explicit, so an integer does not turn into a buffer of zeros: A + 5
// appends the single byte 05.
TzefBuffer operator+(const TzefBuffer &A, uint8_t B)
{
  QByteArray out = A.FBytes;
  out.append(char(B));
  return TzefBuffer(out);
}

TzefBuffer operator+(uint8_t A, const TzefBuffer &B)
{
  QByteArray out = B.FBytes;
  out.prepend(char(A));
  return TzefBuffer(out);
}

TzefBuffer operator&(const TzefBuffer &A, const TzefBuffer &B)
{
  return Bitwise(A, B, [](uint8_t x, uint8_t y) { return uint8_t(x & y); });
}

TzefBuffer operator|(const TzefBuffer &A, const TzefBuffer &B)
{
  return Bitwise(A, B, [](uint8_t x, uint8_t y) { return uint8_t(x | y); });
}

// Applying the same B twice restores A: F0 ^ 3C is CC, and CC ^ 3C is F0 again.
TzefBuffer operator^(const TzefBuffer &A, const TzefBuffer &B)
{
  return Bitwise(A, B, [](uint8_t x, uint8_t y) { return uint8_t(x ^ y); });
}

} // namespace zef
