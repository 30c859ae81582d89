/*
 * Keeps a set of versioned scripts packed in one file and gives them back singly or as a run of
 * consecutive versions. Opening a file loads its table into FVersionHeaders, and every lookup by
 * version works on that list, so the lookups find nothing while the file is closed. Extraction
 * opens the file for reading when needed, then seeks, reads and unpacks one script per table
 * entry. Adding a script rebuilds the complete file in memory and writes it back, because each new
 * table entry moves all script data. CloseMultiScript drops the file and the list together, so the
 * two stay in step.
 */
#include "zefdatabasemultiscript.h"

#include "scripttext.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>
#include <zlib.h>

#include <algorithm>

namespace zef {

using namespace scripttext;

namespace {

// Its 11 bytes and the 4-byte count after them make up the 15 bytes of HeaderSize.
const QByteArray Sign = QByteArrayLiteral("MultiScript");

// Cuts the text to the room a table entry has: 1 length byte and 15 text bytes put the script
// position at offset 16 of the entry.
QString CutVersion(const QString &AVersion) { return AVersion.left(TzefDatabaseMultiScript::MaxVersionLength); }

// The width written is that of T, so callers name T explicitly: PutLE<int32_t> appends 4 bytes
// whatever type the argument had.
template <class T>
void PutLE(QByteArray &out, T value)
{
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  out.append(bytes, sizeof(T));
}

// The pointer needs no alignment, which matters for the count at offset 11. The caller must have
// checked that sizeof(T) bytes are there.
template <class T>
T GetLE(const char *p)
{
  return qFromLittleEndian<T>(p);
}

} // namespace

TzefDatabaseMultiScript::~TzefDatabaseMultiScript() = default;

// The loaded table belongs to the old file, so a new name closes it; setting the same name again
// leaves an open file as it is.
void TzefDatabaseMultiScript::SetFileName(const QString &value)
{
  if (value == FFileName)
    return;
  CloseMultiScript();
  FFileName = value;
}

// On a file that is already open, true changes nothing, and a writeable file stays writeable.
void TzefDatabaseMultiScript::SetActive(bool value)
{
  if (value)
    OpenMultiScript(false);
  else
    CloseMultiScript();
}

QString TzefDatabaseMultiScript::FirstVersion() const
{
  return FVersionHeaders.isEmpty() ? QString() : FVersionHeaders.first().Version;
}

QString TzefDatabaseMultiScript::LastVersion() const
{
  return FVersionHeaders.isEmpty() ? QString() : FVersionHeaders.last().Version;
}

void TzefDatabaseMultiScript::RaiseCorrupt() const
{
  ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A(z) %1 fájl sérült, vagy nem frissítő script fájl!").arg(FFileName));
}

// An open file is kept in its present mode, even when AWriteable asks for more. To go from reading
// to writing it has to be closed first, as CreateMultiScript does.
void TzefDatabaseMultiScript::OpenMultiScript(bool AWriteable)
{
  if (FMultiScrpt)
    return;
  if (FFileName.isEmpty())
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("Nincs megadva script fájl!"));
  if (!QFileInfo::exists(FFileName))
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("Nem található a(z) %1 fájl!").arg(FFileName));
  auto file = std::make_unique<QFile>(FFileName);
  if (!file->open(AWriteable ? QIODevice::ReadWrite : QIODevice::ReadOnly))
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A(z) %1 fájl nem nyitható meg: %2").arg(FFileName, file->errorString()));
  // ReadTable works through the member, so the file is handed over before the table is checked. If
  // the check fails, the catch below closes it again, and Active() is false with no partly filled
  // table left.
  FMultiScrpt = std::move(file);
  FWriteable = AWriteable;
  try {
    ReadTable();
  } catch (...) {
    CloseMultiScript();
    throw;
  }
}

// Makes the file open for writing, whatever its state was. An existing file goes through
// OpenMultiScript and its table check, so a file of another kind is refused instead of being
// overwritten.
void TzefDatabaseMultiScript::CreateMultiScript()
{
  if (FMultiScrpt && FWriteable)
    return;
  CloseMultiScript();
  if (FFileName.isEmpty())
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("Nincs megadva script fájl!"));
  if (QFileInfo::exists(FFileName)) {
    OpenMultiScript(true);
    return;
  }
  // The new file stays at zero bytes until a script is added; ReadTable accepts that size as a
  // table without versions.
  auto file = std::make_unique<QFile>(FFileName);
  if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A(z) %1 fájl nem hozható létre: %2").arg(FFileName, file->errorString()));
  FMultiScrpt = std::move(file);
  FWriteable = true;
  FVersionHeaders.clear();
}

void TzefDatabaseMultiScript::CloseMultiScript()
{
  FMultiScrpt.reset();
  FWriteable = false;
  FVersionHeaders.clear();
}

void TzefDatabaseMultiScript::ReadTable()
{
  // A file from elsewhere is checked before it is trusted: signature, a table that
  // fits the file, and every script inside the file.
  FVersionHeaders.clear();
  const qint64 size = FMultiScrpt->size();
  if (size == 0)
    return; // a file just created, without versions
  FMultiScrpt->seek(0);
  const QByteArray header = FMultiScrpt->read(HeaderSize);
  if (header.size() != HeaderSize || !header.startsWith(Sign))
    RaiseCorrupt();
  const int32_t count = GetLE<int32_t>(header.constData() + Sign.size());
  // The product is taken in 64 bits, since a large count times 32 does not fit an int. With a
  // count of 2 the file needs at least 15 + 64 = 79 bytes, and script data may start at 79.
  if (count < 0 || HeaderSize + qint64(count) * VersionHeaderSize > size)
    RaiseCorrupt();
  const QByteArray table = FMultiScrpt->read(qint64(count) * VersionHeaderSize);
  if (table.size() != qsizetype(count) * VersionHeaderSize)
    RaiseCorrupt();
  const qint64 dataStart = HeaderSize + qint64(count) * VersionHeaderSize;
  for (int32_t i = 0; i < count; ++i) {
    const char *p = table.constData() + qsizetype(i) * VersionHeaderSize;
    // Plain char may be signed; without the cast a length byte of 128 or more would turn negative
    // and pass the check below.
    const int len = static_cast<uint8_t>(p[0]);
    if (len > MaxVersionLength)
      RaiseCorrupt();
    TVersionHeader h;
    h.Version = AnsiToString(QByteArray(p + 1, len));
    h.ScriptPos = GetLE<int64_t>(p + 16);
    h.ScriptLen = GetLE<int64_t>(p + 24);
    // The length is compared with what is left after the position, because adding two numbers read
    // from the file could overflow. In a 200-byte file, position 150 allows a length of 50 but not
    // 51; a position past the end leaves a negative rest, which refuses any length.
    if (h.ScriptPos < dataStart || h.ScriptLen < 0 || h.ScriptLen > size - h.ScriptPos)
      RaiseCorrupt();
    FVersionHeaders.append(h);
  }
  // Every script has bytes of its own: headers that share or overlap a range would let a
  // small file unpack the same block again and again.
  QList<TVersionHeader> byPos = FVersionHeaders;
  // Only the copy is sorted by position; FVersionHeaders keeps the table's order, on which the
  // version lookups depend. Once sorted, comparing neighbours is enough: a script at 79 with 40
  // bytes requires the next to start at 119 or later.
  std::sort(byPos.begin(), byPos.end(),
            [](const TVersionHeader &a, const TVersionHeader &b) { return a.ScriptPos < b.ScriptPos; });
  // Equal positions are tested separately, since an empty script sharing its start with another
  // would pass the length test.
  for (qsizetype i = 1; i < byPos.size(); ++i)
    if (byPos[i].ScriptPos == byPos[i - 1].ScriptPos || byPos[i].ScriptPos - byPos[i - 1].ScriptPos < byPos[i - 1].ScriptLen)
      RaiseCorrupt();
}

// Returns the bytes still compressed, so AddScriptBytes can copy them unchanged while
// ExtractScriptBytes unpacks them. A short read counts as a damaged file.
QByteArray TzefDatabaseMultiScript::ReadScript(const TVersionHeader &AHeader)
{
  FMultiScrpt->seek(AHeader.ScriptPos);
  const QByteArray packed = FMultiScrpt->read(AHeader.ScriptLen);
  if (packed.size() != AHeader.ScriptLen)
    RaiseCorrupt();
  return packed;
}

QByteArray TzefDatabaseMultiScript::Compress(const QByteArray &AData)
{
  // compressBound gives the largest size the result can have. compress2 then replaces len with the
  // size really used, and the buffer is cut to it.
  uLongf len = compressBound(static_cast<uLong>(AData.size()));
  QByteArray out(static_cast<qsizetype>(len), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(AData.constData()),
                static_cast<uLong>(AData.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A script tömörítése nem sikerült!"));
  out.resize(static_cast<qsizetype>(len));
  return out;
}

// The unpacked size is not stored anywhere, so the output grows in 16 KB pieces until zlib reports
// the end of the stream. Every way out after inflateInit has to call inflateEnd, or zlib's
// internal state leaks.
QByteArray TzefDatabaseMultiScript::Decompress(const QByteArray &AData)
{
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK)
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A script kicsomagolása nem sikerült!"));
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AData.constData()));
  zs.avail_in = static_cast<uInt>(AData.size());
  QByteArray out;
  char chunk[16384];
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef *>(chunk);
    zs.avail_out = sizeof(chunk);
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A script kicsomagolása nem sikerült!"));
    }
    out.append(chunk, static_cast<qsizetype>(sizeof(chunk) - zs.avail_out));
    // Tested after each piece, so the output exceeds the limit by at most one piece before the
    // script is refused.
    if (out.size() > MaxScriptSize) {
      inflateEnd(&zs);
      ZEF_RAISE(EzefMultiScriptException,
                QStringLiteral("A script kicsomagolva nagyobb %1 MB-nál, a fájl sérült!").arg(MaxScriptSize / (1024 * 1024)));
    }
    // Room left in the piece with no input left means that nothing more can come. A completely
    // filled piece proves nothing, as zlib may still hold output, so the loop runs once more.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      inflateEnd(&zs); // the stream ends before its end marker
      ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A script kicsomagolása nem sikerült!"));
    }
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  return out;
}

// Versions are matched with CompareVersions, not as text. For an empty table the size minus one
// gives the -1 that means not found.
int TzefDatabaseMultiScript::FindVersion(const QString &AVersion) const
{
  if (AVersion.isEmpty())
    return static_cast<int>(FVersionHeaders.size()) - 1;
  for (qsizetype i = 0; i < FVersionHeaders.size(); ++i)
    if (CompareVersions(FVersionHeaders[i].Version, AVersion) == 0)
      return static_cast<int>(i);
  return -1;
}

// With 1.0, 1.1 and 1.2 stored, 1.1 gives 1.2 and 1.2 gives an empty string. An empty AVersion
// stands for the last entry, so it gives an empty string too.
QString TzefDatabaseMultiScript::GetNextVersion(const QString &AVersion) const
{
  const int i = FindVersion(AVersion);
  if (i < 0)
    return FirstVersion();
  if (i + 1 < FVersionHeaders.size())
    return FVersionHeaders[i + 1].Version;
  return QString();
}

void TzefDatabaseMultiScript::ExtractScript(QIODevice &AStream, const QString &AFromVersion, const QString &AToVersion)
{
  // The scripts are gathered before the stream is touched, so an unknown version or a damaged
  // script leaves its content alone.
  const QByteArray data = ExtractScriptBytes(AFromVersion, AToVersion);
  if (!AStream.isSequential())
    AStream.seek(0);
  if (AStream.write(data) != data.size())
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A script nem írható ki: %1").arg(AStream.errorString()));
  // A reused stream keeps nothing of its earlier content past the scripts.
  if (auto *file = qobject_cast<QFileDevice *>(&AStream))
    file->resize(data.size());
  else if (auto *buffer = qobject_cast<QBuffer *>(&AStream))
    buffer->buffer().resize(data.size());
}

void TzefDatabaseMultiScript::ExtractScript(const QString &AFileName, const QString &AFromVersion, const QString &AToVersion)
{
  // Extracted before the target is opened, because opening truncates it.
  const QByteArray data = ExtractScriptBytes(AFromVersion, AToVersion);
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A(z) %1 fájl nem írható: %2").arg(AFileName, file.errorString()));
}

// Opens the file if needed and leaves it open. A start version that lies after the end version
// gives an empty result, not an error.
QByteArray TzefDatabaseMultiScript::ExtractScriptBytes(const QString &AFromVersion, const QString &AToVersion)
{
  OpenMultiScript(false);
  const int first = AFromVersion.isEmpty() ? 0 : FindVersion(AFromVersion);
  if (first < 0)
    ZEF_RAISE(EzefMultiScriptException,
              QStringLiteral("Nem található a(z) %1 verzió a script fájlban %2!").arg(AFromVersion, FFileName));
  // An empty end version in an empty table gives -1 without an error, and the loop then does not
  // run.
  const int last = FindVersion(AToVersion);
  if (last < 0 && !AToVersion.isEmpty())
    ZEF_RAISE(EzefMultiScriptException,
              QStringLiteral("Nem található a(z) %1 verzió a script fájlban %2!").arg(AToVersion, FFileName));
  QByteArray out;
  for (int i = first; i <= last; ++i) {
    // The line break before the commit keeps it out of a line comment that may end the script; the
    // one after it separates the next script.
    out += Decompress(ReadScript(FVersionHeaders[i]));
    if (FAddCommit)
      out += QByteArrayLiteral("\r\nCommit work;");
    out += QByteArrayLiteral("\r\n");
  }
  return out;
}

void TzefDatabaseMultiScript::AddScript(QIODevice &AStream, const QString &AVersion)
{
  if (!AStream.isSequential())
    AStream.seek(0);
  AddScriptBytes(AStream.readAll(), AVersion);
}

void TzefDatabaseMultiScript::AddScript(const QString &AFileName, const QString &AVersion)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
    ZEF_RAISE(EzefMultiScriptException, QStringLiteral("Nem található a(z) %1 fájl!").arg(AFileName));
  AddScript(file, AVersion);
}

// Puts the script at its place in version order and writes the file anew. A version that is
// already stored is refused. A file that was open only for reading is reopened for writing and
// stays open that way.
void TzefDatabaseMultiScript::AddScriptBytes(const QByteArray &AScript, const QString &AVersion)
{
  // Parsed before CreateMultiScript, so a bad version neither creates nor opens a file.
  const Version newVersion = ParseVersion(AVersion); // a malformed version raises here
  const bool wasOpen = Active();
  CreateMultiScript();
  try {
    qsizetype place = FVersionHeaders.size();
    // CompareVersion gives 0 for equal, 1 when its first argument is newer and 2 when its second
    // is. A version newer than the last is simply appended. Adding 1.3 to 1.0, 1.2 and 1.4 takes
    // the loop: 1.0 sets place to 1, 1.2 sets it to 2, and 1.4 leaves it there.
    if (!FVersionHeaders.isEmpty() && CompareVersion(newVersion, ParseVersion(FVersionHeaders.last().Version)) != 1) {
      place = 0;
      for (qsizetype i = 0; i < FVersionHeaders.size(); ++i) {
        const int c = CompareVersion(ParseVersion(FVersionHeaders[i].Version), newVersion);
        if (c == 0)
          ZEF_RAISE(EzefMultiScriptException, QStringLiteral("Ez a verzió %1, már létezik a scriptben!").arg(AVersion));
        if (c == 2)
          place = i + 1;
      }
    }

    // All stored scripts must be in memory before the file is rewritten, because the longer table
    // overwrites the place where the data used to start.
    QList<QByteArray> scripts;
    for (const TVersionHeader &h : std::as_const(FVersionHeaders))
      scripts.append(ReadScript(h));
    TVersionHeader added;
    added.Version = CutVersion(AVersion);
    const QByteArray packed = Compress(AScript);
    added.ScriptLen = packed.size();
    QList<TVersionHeader> headers = FVersionHeaders;
    headers.insert(place, added);
    scripts.insert(place, packed);

    const qsizetype count = headers.size();
    // Data begins right after the enlarged table: with three entries at 15 + 96 = 111, and each
    // script follows the one before without a gap.
    int64_t pos = HeaderSize + int64_t(count) * VersionHeaderSize;
    QByteArray out = Sign;
    PutLE<int32_t>(out, static_cast<int32_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
      headers[i].ScriptPos = pos;
      pos += headers[i].ScriptLen;
      QByteArray text = StringToAnsi(headers[i].Version);
      out.append(static_cast<char>(text.size()));
      // The length byte above holds the size before padding, so ReadTable can leave the zero bytes
      // out of the version.
      text.resize(MaxVersionLength, '\0');
      out.append(text);
      PutLE<int64_t>(out, headers[i].ScriptPos);
      PutLE<int64_t>(out, headers[i].ScriptLen);
    }
    for (const QByteArray &s : std::as_const(scripts))
      out += s;

    // The flush brings out write errors that QFile's buffer would otherwise hide until the file is
    // closed.
    if (!FMultiScrpt->resize(out.size()) || !FMultiScrpt->seek(0) || FMultiScrpt->write(out) != out.size() ||
        !FMultiScrpt->flush())
      ZEF_RAISE(EzefMultiScriptException, QStringLiteral("A(z) %1 fájl nem írható: %2").arg(FFileName, FMultiScrpt->errorString()));
    // Replaced only after the write succeeded; until then the list in memory describes the old
    // table.
    FVersionHeaders = headers;
  } catch (...) {
    // A file opened just for this call is closed again on failure as on success; one the caller
    // had open stays open.
    if (!wasOpen)
      CloseMultiScript();
    throw;
  }
  if (!wasOpen)
    CloseMultiScript();
}

} // namespace zef
