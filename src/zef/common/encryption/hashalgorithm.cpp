/*
 * Feeds bytes, texts, streams and files to a digest that subclasses supply as init, update and
 * final steps. The in-memory overloads end in the pointer-and-count version, and files end in the
 * stream version, which reads piece by piece. Both store the result in fHash and return it, so one
 * object can serve only one computation at a time.
 */
#include "hashalgorithm.h"

#include "zef/common/zefexception.h"

#include <QFile>
#include <QIODevice>

namespace zef {

TzefBuffer THashAlgorithmBase::ComputeHash(const void *AInput, qsizetype ACount)
{
  if (ACount < 0)
    ZEF_RAISE(EArgumentOutOfRangeException,
              QStringLiteral("Specified argument was out of the range of valid values: %1").arg(QStringLiteral("count")));
  HashInit();
  // Empty input skips the update and gives the digest of the empty message; AInput is not read
  // then.
  if (ACount > 0)
    HashUpdate(static_cast<const uint8_t *>(AInput), ACount);
  fHash = HashFinal();
  return fHash;
}

TzefBuffer THashAlgorithmBase::ComputeHash(const QByteArray &AInput) { return ComputeHash(AInput.constData(), AInput.size()); }

TzefBuffer THashAlgorithmBase::ComputeHash(const QByteArray &AInput, qsizetype AStartIndex, qsizetype ACount)
{
  const TzefBuffer range(AInput, AStartIndex, ACount); // checks "index" and "count"
  return ComputeHash(range.Memory(), range.Size());
}

TzefBuffer THashAlgorithmBase::ComputeHash(const QString &AInput)
{
  const TzefBuffer bytes(AInput);
  return ComputeHash(bytes.Memory(), bytes.Size());
}

TzefBuffer THashAlgorithmBase::ComputeHash(const std::string &AInput)
{
  return ComputeHash(AInput.data(), qsizetype(AInput.size()));
}

TzefBuffer THashAlgorithmBase::ComputeHash(QIODevice *AInputStream)
{
  if (!AInputStream)
    ZEF_RAISE(EZEFArgumentNullException,
              QStringLiteral("Specified argument cannot be nil: %1").arg(QStringLiteral("inputStream")));
  HashInit();
  // The buffer need not be filled, because only the n bytes just read are hashed.
  QByteArray chunk(kChunkSize, Qt::Uninitialized);
  for (;;) {
    const qint64 n = AInputStream->read(chunk.data(), kChunkSize);
    if (n < 0)
      ZEF_RAISE(EZEFException, QStringLiteral("Stream read error: %1").arg(AInputStream->errorString()));
    // A read may return less than a full chunk, so a short count does not end the loop.
    if (n == 0)
      break;
    HashUpdate(reinterpret_cast<const uint8_t *>(chunk.constData()), n);
  }
  fHash = HashFinal();
  return fHash;
}

TzefBuffer THashAlgorithmBase::ComputeHashOfFile(const QString &AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot open file \"%1\": %2").arg(AFileName, file.errorString()));
  return ComputeHash(&file);
}

} // namespace zef
