#pragma once

#include "zefbuffer.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QIODevice;

namespace zef {

// A message digest. Texts are digested as their UTF-16LE code units (two bytes per
// character, no terminator); a caller that needs another byte form passes the bytes.
class IHashAlgorithm
{
public:
  virtual ~IHashAlgorithm() = default;
  virtual int32_t HashSize() const = 0; // bits
  virtual TzefBuffer ComputeHash(const QByteArray &AInput) = 0;
  virtual TzefBuffer ComputeHash(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount) = 0;
  virtual TzefBuffer ComputeHash(const void *AInput, qsizetype ACount) = 0;
  virtual TzefBuffer ComputeHash(const QString &AInput) = 0;
  virtual TzefBuffer ComputeHash(const std::string &AInput) = 0; // raw bytes
  virtual TzefBuffer ComputeHash(QIODevice *AInputStream) = 0;   // from its position to its end
  virtual TzefBuffer ComputeHashOfFile(const QString &AFileName) = 0;
};

class ISHA512 : public virtual IHashAlgorithm
{
};
class ISHA3_512 : public virtual IHashAlgorithm
{
};
class IMD5 : public virtual IHashAlgorithm
{
};
class ICRC32 : public virtual IHashAlgorithm
{
public:
  virtual uint32_t CRCValue() const = 0; // the last checksum
};

// The byte feeding shared by every digest; subclasses supply init/update/final.
class THashAlgorithmBase : public virtual IHashAlgorithm
{
public:
  int32_t HashSize() const override { return GetHashSize(); }
  TzefBuffer ComputeHash(const QByteArray &AInput) override;
  TzefBuffer ComputeHash(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount) override;
  TzefBuffer ComputeHash(const void *AInput, qsizetype ACount) override;
  TzefBuffer ComputeHash(const QString &AInput) override;
  TzefBuffer ComputeHash(const std::string &AInput) override;
  TzefBuffer ComputeHash(QIODevice *AInputStream) override;
  TzefBuffer ComputeHashOfFile(const QString &AFileName) override;

  // Streams and files go through in chunks of this size, never whole.
  static constexpr qint64 kChunkSize = qint64(1) << 20;

protected:
  virtual void HashInit() = 0;
  virtual void HashUpdate(const uint8_t *AData, qsizetype ACount) = 0;
  virtual TzefBuffer HashFinal() = 0;
  virtual int32_t GetHashSize() const = 0;

private:
  TzefBuffer fHash; // the last digest
};

} // namespace zef
