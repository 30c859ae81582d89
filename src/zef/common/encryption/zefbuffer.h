#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

class QIODevice;

namespace zef {

// The byte buffer every hash and cipher takes and returns. Copies share the bytes
// (QByteArray is implicitly shared) and detach on write, so a copy never changes behind
// its owner's back; Clone() gives an independent copy at once.
class TzefBuffer
{
public:
  TzefBuffer() = default;
  explicit TzefBuffer(qsizetype ASize);                                     // ASize zero bytes
  TzefBuffer(const void *ABuffer, qsizetype ACount);
  TzefBuffer(const void *ABuffer, qsizetype AStartIndex, qsizetype ACount);
  TzefBuffer(const QByteArray &ABytes); // implicit, as the byte-array conversion
  TzefBuffer(const QByteArray &ABytes, qsizetype AStartIndex, qsizetype ACount);
  TzefBuffer(const QChar *AChars, qsizetype AStartIndex, qsizetype ACount); // UTF-16LE code units
  explicit TzefBuffer(const QString &AText);      // UTF-16LE code units, no terminator
  explicit TzefBuffer(const std::string &ARaw);   // the raw bytes as they are
  explicit TzefBuffer(QIODevice *AStream);        // LoadFromStream

  static const TzefBuffer &Empty();

  static TzefBuffer FromHexString(const QString &AText);
  static QString ConvertToHexString(const void *ABuffer, qsizetype ACount);
  static QString ConvertToHexString(const void *ABuffer, qsizetype ACount, const QString &APrefix,
                                    const QString &ADelimiter);
  static QByteArray BytesOf(uint8_t AValue, qsizetype ACount);
  static uint8_t GetByte(const QByteArray &AArray, qsizetype AIndex);
  static void SetByte(QByteArray &AArray, qsizetype AIndex, uint8_t AValue);

  TzefBuffer Clone() const;
  QByteArray Copy(qsizetype AStartIndex, qsizetype ACount) const;
  TzefBuffer Reverse() const;
  TzefBuffer Left(qsizetype ACount) const;
  TzefBuffer Right(qsizetype ACount) const;
  TzefBuffer Mid(qsizetype AStartIndex, qsizetype ACount) const;
  uint8_t First() const;
  uint8_t Last() const;
  TzefBuffer EnsureSize(qsizetype ASize, uint8_t AValue = 0) const;

  bool Equals(const TzefBuffer &AOther) const;
  bool Equals(const QByteArray &ABytes) const;
  bool Equals(const void *ABuffer, qsizetype ACount) const;
  bool Equals(const QString &AHexString) const;

  void LoadFromStream(QIODevice *AStream);
  void SaveToStream(QIODevice *AStream) const;

  const QByteArray &ToBytes() const { return FBytes; }
  QString ToString() const; // the bytes read in the ANSI code page
  QString ToHexString() const;
  QString ToHexString(const QString &APrefix, const QString &ADelimiter) const;

  qsizetype Size() const { return FBytes.size(); }
  void SetSize(qsizetype ASize);
  bool IsEmpty() const { return FBytes.isEmpty(); }
  const uint8_t *Memory() const { return reinterpret_cast<const uint8_t *>(FBytes.constData()); }
  uint8_t *Memory() { return reinterpret_cast<uint8_t *>(FBytes.data()); }
  uint8_t Byte(qsizetype AIndex) const;
  void SetByte(qsizetype AIndex, uint8_t AValue);

  operator QByteArray() const { return FBytes; }

  friend TzefBuffer operator+(const TzefBuffer &A, const TzefBuffer &B);
  friend TzefBuffer operator+(const TzefBuffer &A, uint8_t B);
  friend TzefBuffer operator+(uint8_t A, const TzefBuffer &B);
  friend bool operator==(const TzefBuffer &A, const TzefBuffer &B) { return A.Equals(B); }
  friend bool operator!=(const TzefBuffer &A, const TzefBuffer &B) { return !A.Equals(B); }
  friend TzefBuffer operator&(const TzefBuffer &A, const TzefBuffer &B);
  friend TzefBuffer operator|(const TzefBuffer &A, const TzefBuffer &B);
  friend TzefBuffer operator^(const TzefBuffer &A, const TzefBuffer &B);

private:
  QByteArray FBytes;
};

} // namespace zef
