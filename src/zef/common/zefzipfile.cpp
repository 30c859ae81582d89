/*
 * Packs folders or single files into zip archives through libzip, and reads and unpacks them.
 * CreateFromDirectoryContents collects the files, adds them to the handle in FZip and ends in
 * Close, which does the actual writing; FZip is set only during such a run or after one that
 * raised. PackFile, ReadInfo and ExtractToDirectory work on handles of their own. Extraction
 * checks names, directory and declared sizes first, then unpacks into a temporary folder and moves
 * the result into place.
 */
#include "zefzipfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zef {

namespace {

// Copies the text out, since libzip's string belongs to the handle; call this before discarding
// the handle.
QString ZipError(zip_t *AZip)
{
  return QString::fromUtf8(zip_strerror(AZip));
}

QString ToSlashes(QString APath)
{
  APath.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return APath;
}

// Matches the rest of AName from n against the rest of AMask from m, ignoring case. The whole name
// has to match, and "*" also runs across "/".
bool MatchFrom(const QString &AName, qsizetype n, const QString &AMask, qsizetype m)
{
  // Iterative glob with single back-tracking point: linear for the masks we see.
  qsizetype starM = -1;
  qsizetype starN = 0;
  while (n < AName.size()) {
    if (m < AMask.size() && AMask.at(m) == QLatin1Char('*')) {
      // The star first stands for nothing; its place is kept so that a later mismatch can widen
      // it.
      starM = m++;
      starN = n;
    } else if (m < AMask.size() &&
               (AMask.at(m) == QLatin1Char('?') || AMask.at(m).toCaseFolded() == AName.at(n).toCaseFolded())) {
      ++m;
      ++n;
    } else if (starM >= 0) {
      // Lets the last star take one more character and tries again. With "*b" and "abcb", the
      // match at the first "b" fails on "c", and the star grows until it covers "abc".
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // Stars left at the end may stand for nothing, so "a*" matches "a".
  while (m < AMask.size() && AMask.at(m) == QLatin1Char('*'))
    ++m;
  return m == AMask.size();
}

// An entry name that would escape the target folder.
bool IsUnsafeEntryName(const QString &AName)
{
  // Backslashes are converted first, so "..\x" is caught as well as "../x".
  const QString name = ToSlashes(AName);
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
    return true;
  if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
    return true; // drive letter
  // Whole path parts are compared: "a/../b" is refused, while "a..b" is an ordinary name.
  const QStringList parts = name.split(QLatin1Char('/'));
  return std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p == QLatin1String(".."); });
}

} // namespace

TzefZipFile::~TzefZipFile()
{
  if (FZip)
    zip_discard(FZip); // an unfinished run leaves no half-written archive
}

bool TzefZipFile::MatchesMask(const QString &AName, const QString &AMask) { return MatchFrom(AName, 0, AMask, 0); }

// AFolder has to end in "/", as the full path is made by joining it to AFileName.
bool TzefZipFile::IsExcluded(const QString &AFolder, const QString &AFileName) const
{
  if (FExcludedFileList.isEmpty())
    return false;
  const QString candidate = AFolder + AFileName;
  for (const QString &raw : FExcludedFileList) {
    QString mask = ToSlashes(raw);
    if (!mask.startsWith(FStartingDir)) { // a mask naming the starting folder itself stays absolute
      while (mask.startsWith(QLatin1Char('/')))
        mask.remove(0, 1);
      mask = (mask.contains(QLatin1Char('/')) ? FStartingDir : AFolder) + mask;
    }
    if (MatchesMask(candidate, mask))
      return true;
  }
  return false;
}

QStringList TzefZipFile::CollectFiles(const QString &AZipFileName) const
{
  // Made absolute because the archive name may be relative, while the paths found below are
  // compared in absolute form.
  const QString self = QFileInfo(AZipFileName).absoluteFilePath();
  QStringList files;
  QDirIterator it(FStartingDir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString folder = info.absolutePath() + QLatin1Char('/');
    if (info.absoluteFilePath() == self)
      continue; // never pack the archive into itself
    // The file mask sees only the name, the exclusion list the full path.
    if (!MatchesMask(info.fileName(), FFileMask) || IsExcluded(folder, info.fileName()))
      continue;
    files.append(info.absoluteFilePath());
  }
  // The order in which a disk lists files is not fixed; sorting makes the entry order repeatable.
  files.sort();
  return files;
}

void TzefZipFile::CreateFromDirectoryContents(const QString &AZipFileName, const QString &APathWithMask,
                                              const QStringList &AExcludedFileList, TZipCompressionMethod AMethod)
{
  FExcludedFileList = AExcludedFileList;
  // An earlier run that raised in the loop below leaves its handle open; it is dropped here or in
  // the destructor.
  if (FZip) {
    zip_discard(FZip);
    FZip = nullptr;
  }

  const QString path = ToSlashes(APathWithMask);
  if (QFileInfo(path).isDir()) {
    FStartingDir = QFileInfo(path).absoluteFilePath();
    FFileMask = QStringLiteral("*");
  } else {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    FStartingDir = QFileInfo(cut < 0 ? QStringLiteral(".") : path.left(cut + 1)).absoluteFilePath();
    FFileMask = path.mid(cut + 1);
    // "*.*" means every file, also those without an extension (the DOS rule the masks come from).
    if (FFileMask.isEmpty() || FFileMask == QLatin1String("*.*"))
      FFileMask = QStringLiteral("*");
  }
  // Entry names are cut off by the length of this text. Without the final slash "/data/a.txt"
  // would give "/a.txt", an absolute name that ExtractToDirectory refuses.
  if (!FStartingDir.endsWith(QLatin1Char('/')))
    FStartingDir += QLatin1Char('/');
  if (!QFileInfo(FStartingDir).isDir())
    ZEF_RAISE(EZipException, QStringLiteral("The folder \"%1\" does not exist.").arg(FStartingDir));

  int err = 0;
  FZipFileName = AZipFileName;
  FZip = zip_open(QFile::encodeName(AZipFileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!FZip) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    const QString text = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    ZEF_RAISE(EZipException, QStringLiteral("Cannot create the archive \"%1\": %2").arg(AZipFileName, text));
  }

  // The list is complete before FOnInit, so the handler gets the final number of files.
  const QStringList files = CollectFiles(AZipFileName);
  if (FOnInit)
    FOnInit(this, int(files.size()));

  int index = 0;
  for (const QString &file : files) {
    const QString entry = file.mid(FStartingDir.size());
    QFile probe(file); // fail here, naming the file, rather than at the final write
    if (!probe.open(QIODevice::ReadOnly))
      ZEF_RAISE(EZipException, QStringLiteral("Cannot open file \"%1\": %2").arg(file, probe.errorString()));
    probe.close();
    // libzip only notes the source here and reads the file in zip_close, so the files have to stay
    // in place until Close.
    zip_source_t *src = zip_source_file(FZip, QFile::encodeName(file).constData(), 0, -1);
    if (!src)
      ZEF_RAISE(EZipException, QStringLiteral("Cannot add \"%1\": %2").arg(file, ZipError(FZip)));
    const zip_int64_t idx = zip_file_add(FZip, entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      // zip_file_add takes src over only when it succeeds; after a failure it is still ours to
      // free.
      zip_source_free(src);
      ZEF_RAISE(EZipException, QStringLiteral("Cannot add \"%1\": %2").arg(file, ZipError(FZip)));
    }
    zip_set_file_compression(FZip, zip_uint64_t(idx), AMethod == TZipCompressionMethod::zcDeflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    bool cancel = false;
    if (FOnZipFile)
      FOnZipFile(this, file, ++index, cancel);
    // Cancelling stops adding but still closes normally, so the archive holds the files added so
    // far, including the current one.
    if (cancel)
      break;
  }
  Close();
}

void TzefZipFile::Close()
{
  // Counted before zip_close, which frees the handle when it succeeds.
  const bool empty = zip_get_num_entries(FZip, 0) == 0;
  if (zip_close(FZip) != 0) {
    const QString text = ZipError(FZip);
    // A failed zip_close leaves the handle open, so it has to be discarded, after its error text
    // was read. FZip is cleared before raising, or the destructor would discard it again.
    zip_discard(FZip);
    FZip = nullptr;
    ZEF_RAISE(EZipException, QStringLiteral("Cannot write the archive \"%1\": %2").arg(FZipFileName, text));
  }
  FZip = nullptr;
  if (empty) {
    // libzip writes no file for an archive without entries; write the bare end record
    // so the caller still finds a valid (empty) archive.
    QFile f(FZipFileName);
    static const char eocd[22] = {0x50, 0x4B, 0x05, 0x06};
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(eocd, sizeof(eocd)) != sizeof(eocd))
      ZEF_RAISE(EZipException, QStringLiteral("Cannot write the archive \"%1\": %2").arg(FZipFileName, f.errorString()));
  }
}

namespace {

[[noreturn]] void RaiseDamaged(const QString &AZipFileName, const QString &AWhy)
{
  ZEF_RAISE(EZipException, QStringLiteral("The archive \"%1\" is damaged or was built to mislead: %2.").arg(AZipFileName, AWhy));
}

[[noreturn]] void RaiseTooLarge(const QString &AZipFileName, qint64 AMaxTotalSize)
{
  ZEF_RAISE(EZipException,
            QStringLiteral("The archive \"%1\" would unpack to more than %2 bytes and was refused.").arg(AZipFileName).arg(AMaxTotalSize));
}

// These readers do not check the range: the caller makes sure that the two, four or eight bytes at
// this position are inside b.
quint16 Le16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 Le32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint64 Le64(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint64>(b.constData() + at); }

// Returns fewer bytes than asked near the end of the file and none past it, so callers compare the
// size of the result before using it.
QByteArray ReadAt(QFile &AFile, quint64 APos, qint64 ALen)
{
  if (APos > quint64(AFile.size()) || !AFile.seek(qint64(APos)))
    return {};
  return AFile.read(ALen);
}

// One entry's bytes as the half-open range from Start to End. RawName keeps the undecoded bytes of
// the directory, to be compared with libzip's raw name.
struct EntrySpan
{
  QByteArray RawName;
  quint64 Start = 0; // the local header
  quint64 End = 0;   // past the compressed data
};

// The byte ranges of the entries as the central directory places them. libzip keeps the
// local header offsets to itself, so the directory is walked here; the caller checks that
// it saw the same entries as libzip.
QList<EntrySpan> ReadEntrySpans(const QString &AZipFileName)
{
  QFile f(AZipFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EZipException, QStringLiteral("Cannot open the archive \"%1\": %2").arg(AZipFileName, f.errorString()));
  const quint64 size = quint64(f.size());
  // The end record has 22 bytes and a comment of at most 65535, so it starts within the last 65557
  // bytes.
  const qint64 tailLen = qint64(std::min<quint64>(size, 22 + 0xFFFF));
  const QByteArray tail = ReadAt(f, size - quint64(tailLen), tailLen);
  qsizetype eocd = -1;
  // Searches backwards, so the record nearest the end wins. The comment length must fit into what
  // follows, which rules out most chance signatures. A file below 22 bytes never enters the loop.
  for (qsizetype at = tail.size() - 22; at >= 0; --at)
    if (tail.at(at) == 'P' && tail.mid(at, 4) == QByteArrayLiteral("PK\x05\x06") && at + 22 + Le16(tail, at + 20) <= tail.size()) {
      eocd = at;
      break;
    }
  if (eocd < 0)
    RaiseDamaged(AZipFileName, QStringLiteral("no end record"));
  quint64 count = Le16(tail, eocd + 10);
  quint64 cdSize = Le32(tail, eocd + 12);
  quint64 cdPos = Le32(tail, eocd + 16);
  const quint64 eocdPos = size - quint64(tailLen) + quint64(eocd);
  // The 64-bit locator, when there is one, stands in the 20 bytes right before the end record. It
  // is followed only if a field below is filled with ones, the mark for a value that did not fit.
  const QByteArray loc = eocdPos >= 20 ? ReadAt(f, eocdPos - 20, 20) : QByteArray();
  if ((count == 0xFFFF || cdSize == 0xFFFFFFFF || cdPos == 0xFFFFFFFF) && loc.size() == 20 &&
      loc.startsWith(QByteArrayLiteral("PK\x06\x07"))) {
    const QByteArray e64 = ReadAt(f, Le64(loc, 8), 56);
    if (e64.size() != 56 || !e64.startsWith(QByteArrayLiteral("PK\x06\x06")))
      RaiseDamaged(AZipFileName, QStringLiteral("no 64-bit end record"));
    count = Le64(e64, 32);
    cdSize = Le64(e64, 40);
    cdPos = Le64(e64, 48);
  }
  // Written with a subtraction because cdPos + cdSize could wrap around in 64 bits. A directory
  // entry takes at least 46 bytes, so a directory of 100 bytes can hold no more than 2, which
  // bounds the loop below.
  if (cdPos > size || cdSize > size - cdPos || count > cdSize / 46)
    RaiseDamaged(AZipFileName, QStringLiteral("the directory lies outside the file"));
  const QByteArray cd = ReadAt(f, cdPos, qint64(cdSize));
  if (quint64(cd.size()) != cdSize)
    RaiseDamaged(AZipFileName, QStringLiteral("the directory cannot be read"));

  QList<EntrySpan> spans;
  qsizetype at = 0;
  for (quint64 i = 0; i < count; ++i) {
    if (at + 46 > cd.size() || cd.mid(at, 4) != QByteArrayLiteral("PK\x01\x02"))
      RaiseDamaged(AZipFileName, QStringLiteral("a directory entry is cut short"));
    quint64 comp = Le32(cd, at + 20);
    const quint64 plain = Le32(cd, at + 24);
    const qsizetype nameLen = Le16(cd, at + 28), extraLen = Le16(cd, at + 30), commentLen = Le16(cd, at + 32);
    quint64 offset = Le32(cd, at + 42);
    // Checked before the name and extra field are read, so the readers below stay inside cd.
    if (at + 46 + nameLen + extraLen + commentLen > cd.size())
      RaiseDamaged(AZipFileName, QStringLiteral("a directory entry is cut short"));
    EntrySpan span;
    span.RawName = cd.mid(at + 46, nameLen);
    // The 64-bit sizes and offset stand in the extra field, in this order, for the values
    // the entry marks as too large.
    for (qsizetype x = at + 46 + nameLen, xEnd = x + extraLen; x + 4 <= xEnd;) {
      const quint16 tag = Le16(cd, x), len = Le16(cd, x + 2);
      if (x + 4 + len > xEnd)
        break;
      if (tag == 0x0001) {
        qsizetype v = x + 4;
        // Takes the next 8 bytes only for a field filled with ones, so v moves on just past the
        // values that are present.
        const auto next = [&](quint64 &field) {
          if (field == 0xFFFFFFFF && v + 8 <= x + 4 + len) {
            field = Le64(cd, v);
            v += 8;
          }
        };
        // The plain size is not used further, but has to be stepped over: when it and comp are
        // both marked, comp stands at x + 12, not x + 4.
        quint64 plain64 = plain;
        next(plain64);
        next(comp);
        next(offset);
      }
      x += 4 + len;
    }
    const QByteArray local = ReadAt(f, offset, 30);
    if (local.size() != 30 || !local.startsWith(QByteArrayLiteral("PK\x03\x04")))
      RaiseDamaged(AZipFileName, QStringLiteral("an entry has no header of its own"));
    span.Start = offset;
    // Uses the lengths in the local header, since its extra field may differ in size from the one
    // in the directory.
    span.End = offset + 30 + Le16(local, 26) + Le16(local, 28);
    // comp is compared with size first, so that size - comp cannot go below zero and wrap.
    if (comp > size || span.End > size - comp)
      RaiseDamaged(AZipFileName, QStringLiteral("an entry lies outside the file"));
    span.End += comp;
    spans.append(span);
    at += 46 + nameLen + extraLen + commentLen;
  }
  return spans;
}

// Checks the archive as a whole before anything is written: each entry's bytes are its
// own, and what it declares it unpacks to stays within the limit.
void CheckArchive(zip_t *za, const QString &AZipFileName, qint64 AMaxTotalSize)
{
  QList<EntrySpan> spans = ReadEntrySpans(AZipFileName);
  // Both lists are in directory order here, so index i means the same entry in each. The sort
  // further down must stay after this comparison.
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count != spans.size())
    RaiseDamaged(AZipFileName, QStringLiteral("its directory does not match its entries"));
  quint64 declared = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    // QByteArray(raw) ends at the first zero byte, so a name with a zero byte inside differs and
    // is refused.
    if (!raw || spans[i].RawName != QByteArray(raw))
      RaiseDamaged(AZipFileName, QStringLiteral("its directory does not match its entries"));
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry that states no size adds nothing here; the loop in ExtractToDirectory counts the
    // bytes really unpacked.
    if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
      declared += st.size;
    if (declared > quint64(AMaxTotalSize))
      RaiseTooLarge(AZipFileName, AMaxTotalSize);
  }
  std::sort(spans.begin(), spans.end(), [](const EntrySpan &a, const EntrySpan &b) { return a.Start < b.Start; });
  // Once sorted by Start, an overlap anywhere shows up between two neighbours. Ranges 0 to 100 and
  // 80 to 150 raise, since 80 is below 100; 0 to 100 and 100 to 150 only touch and pass.
  for (qsizetype i = 1; i < spans.size(); ++i)
    if (spans[i].Start < spans[i - 1].End)
      RaiseDamaged(AZipFileName, QStringLiteral("the entries \"%1\" and \"%2\" share bytes")
                                     .arg(QString::fromUtf8(spans[i - 1].RawName), QString::fromUtf8(spans[i].RawName)));
}

// Moves what a finished extraction left in AFrom into ATo, replacing files of the same name.
void MoveInto(const QString &AFrom, const QString &ATo)
{
  const QDir from(AFrom);
  if (!QDir().mkpath(ATo))
    ZEF_RAISE(EZipException, QStringLiteral("Cannot create the folder \"%1\".").arg(ATo));
  for (const QFileInfo &info : from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString target = QDir(ATo).filePath(info.fileName());
    // A folder is merged into one of the same name, so other files there stay. A link is moved as
    // it is and not followed.
    if (info.isDir() && !info.isSymLink()) {
      MoveInto(info.filePath(), target);
      continue;
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
      ZEF_RAISE(EZipException, QStringLiteral("Cannot replace file \"%1\".").arg(target));
    if (!QFile::rename(info.filePath(), target))
      ZEF_RAISE(EZipException, QStringLiteral("Cannot create file \"%1\".").arg(target));
  }
}

// Lets a unique_ptr release a read handle on each way out, including a raise, without writing.
struct TZipDiscard
{
  void operator()(zip_t *AZip) const { zip_discard(AZip); }
};
using TReadArchive = std::unique_ptr<zip_t, TZipDiscard>;

TReadArchive OpenForReading(const QString &AZipFileName, int AFlags)
{
  int err = 0;
  zip_t *za = zip_open(QFile::encodeName(AZipFileName).constData(), ZIP_RDONLY | AFlags, &err);
  if (!za)
    ZEF_RAISE(EZipException, QStringLiteral("Cannot open the archive \"%1\" (libzip error %2).").arg(AZipFileName).arg(err));
  return TReadArchive(za);
}

} // namespace

void TzefZipFile::ExtractToDirectory(const QString &AZipFileName, const QString &ADestDir, qint64 AMaxTotalSize)
{
  ExtractToDirectory(AZipFileName, ADestDir, QString(), AMaxTotalSize);
}

TzefZipFile::TzefZipInfo TzefZipFile::ReadInfo(const QString &AZipFileName)
{
  const TReadArchive archive = OpenForReading(AZipFileName, 0);
  zip_t *za = archive.get();
  TzefZipInfo info;
  int len = 0;
  if (const char *c = zip_get_archive_comment(za, &len, ZIP_FL_ENC_GUESS))
    info.Comment = QString::fromUtf8(c, len);
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // A missing name becomes an empty string, so positions in EntryNames stay equal to entry
    // indexes. The names are not checked as paths here, unlike in ExtractToDirectory.
    const char *raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    info.EntryNames.append(raw ? QString::fromUtf8(raw) : QString());
  }
  return info;
}

void TzefZipFile::PackFile(const QString &AZipFileName, const QString &AFileName, const QString &AEntryName,
                           const QString &AComment, const QString &APassword)
{
  if (IsUnsafeEntryName(AEntryName))
    ZEF_RAISE(EZipException, QStringLiteral("The archive entry \"%1\" has an absolute path or \"..\".").arg(AEntryName));
  const QString finalName = QFileInfo(AZipFileName).absoluteFilePath();
  // The archive grows under a second name in the same folder, so an earlier archive stays whole
  // until the final rename.
  const QString work = finalName + QStringLiteral(".part");
  QFile::remove(work);
  int err = 0;
  zip_t *za = zip_open(QFile::encodeName(work).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za)
    ZEF_RAISE(EZipException, QStringLiteral("Cannot create the archive \"%1\" (libzip error %2).").arg(AZipFileName).arg(err));
  bool closed = false;
  // Cleans up and always raises, so no code after a call to it runs. Callers build the text with
  // ZipError first, while za is still open. Once closed is set the handle is gone and must not be
  // discarded again.
  auto fail = [&](const QString &AText) {
    if (!closed)
      zip_discard(za);
    QFile::remove(work);
    ZEF_RAISE(EZipException, AText);
  };
  zip_source_t *src = zip_source_file(za, QFile::encodeName(AFileName).constData(), 0, -1);
  if (!src)
    fail(QStringLiteral("Cannot add \"%1\": %2").arg(AFileName, ZipError(za)));
  const zip_int64_t idx = zip_file_add(za, AEntryName.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (idx < 0) {
    zip_source_free(src);
    fail(QStringLiteral("Cannot add \"%1\": %2").arg(AFileName, ZipError(za)));
  }
  zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 0);
  // An empty password leaves the entry unencrypted.
  if (!APassword.isEmpty() &&
      zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, APassword.toUtf8().constData()) != 0)
    fail(QStringLiteral("Cannot encrypt \"%1\": %2").arg(AFileName, ZipError(za)));
  const QByteArray comment = AComment.toUtf8();
  // The format stores the comment length in 16 bits, so a longer comment is cut at 65535 bytes.
  if (!comment.isEmpty() && zip_set_archive_comment(za, comment.constData(), zip_uint16_t(std::min<qsizetype>(comment.size(), 0xFFFF))) != 0)
    fail(QStringLiteral("Cannot set the comment of \"%1\": %2").arg(AZipFileName, ZipError(za)));
  if (zip_close(za) != 0)
    fail(QStringLiteral("Cannot write the archive \"%1\": %2").arg(AZipFileName, ZipError(za)));
  closed = true;
  // rename() replaces an earlier file of the name in one step.
  if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(finalName).constData()) != 0)
    fail(QStringLiteral("Cannot create the archive \"%1\".").arg(AZipFileName));
}

void TzefZipFile::ExtractToDirectory(const QString &AZipFileName, const QString &ADestDir, const QString &APassword,
                                     qint64 AMaxTotalSize)
{
  // ZIP_CHECKCONS makes libzip run further consistency checks on opening, which ReadInfo does
  // without.
  const TReadArchive archive = OpenForReading(AZipFileName, ZIP_CHECKCONS);
  zip_t *za = archive.get();
  // Has to be set before the entries are opened, since zip_fopen_index takes the password from the
  // archive.
  if (!APassword.isEmpty())
    zip_set_default_password(za, APassword.toUtf8().constData());

  const zip_int64_t count = zip_get_num_entries(za, 0);
  QStringList names;
  // All names are checked before anything is written, so a bad last entry does not leave earlier
  // ones unpacked. names keeps libzip's order for the loop below.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *raw = zip_get_name(za, zip_uint64_t(i), 0);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    if (IsUnsafeEntryName(name))
      ZEF_RAISE(EZipException,
                QStringLiteral("The archive entry \"%1\" has an absolute path or \"..\" and was refused.").arg(name));
    names.append(ToSlashes(name));
  }
  CheckArchive(za, AZipFileName, AMaxTotalSize);

  const QString destPath = QFileInfo(ADestDir).absoluteFilePath();
  const QString parent = QFileInfo(destPath).absolutePath();
  if (!QDir().mkpath(parent))
    ZEF_RAISE(EZipException, QStringLiteral("Cannot create the folder \"%1\".").arg(parent));
  // Stands next to the destination, so MoveInto can rename instead of copying: "/out/app" gets
  // "/out/.app.unpack-" and a random ending. After a raise in the loop, QTemporaryDir removes it
  // and the destination is untouched.
  QTemporaryDir work(QDir(parent).filePath(QLatin1Char('.') + QFileInfo(destPath).fileName() + QStringLiteral(".unpack-XXXXXX")));
  if (!work.isValid())
    ZEF_RAISE(EZipException, QStringLiteral("Cannot create the folder \"%1\".").arg(ADestDir));
  const QDir dest(work.path());
  qint64 written = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const QString &name = names[i];
    const QString target = QDir::cleanPath(dest.absoluteFilePath(name));
    // An entry ending in "/" is a folder without data.
    if (name.endsWith(QLatin1Char('/'))) {
      if (!dest.mkpath(name))
        ZEF_RAISE(EZipException, QStringLiteral("Cannot create the folder \"%1\".").arg(target));
      continue;
    }
    // Archives need not list their folders, so the parent is made for each file.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
      ZEF_RAISE(EZipException, QStringLiteral("Cannot create the folder \"%1\".").arg(QFileInfo(target).absolutePath()));
    zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
    if (!zf)
      ZEF_RAISE(EZipException, QStringLiteral("Cannot read the archive entry \"%1\": %2").arg(name, ZipError(za)));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      zip_fclose(zf);
      ZEF_RAISE(EZipException, QStringLiteral("Cannot create file \"%1\": %2").arg(target, out.errorString()));
    }
    char buf[64 * 1024];
    zip_int64_t n;
    while ((n = zip_fread(zf, buf, sizeof(buf))) > 0) {
      // written runs over all entries and counts real bytes, because declared sizes can be wrong.
      // The test comes before the write, so no more than AMaxTotalSize bytes reach the disk.
      written += n;
      if (written > AMaxTotalSize) {
        // zf has no owner that frees it, so it is closed by hand before each raise.
        zip_fclose(zf);
        RaiseTooLarge(AZipFileName, AMaxTotalSize);
      }
      if (out.write(buf, n) != n) {
        zip_fclose(zf);
        ZEF_RAISE(EZipException, QStringLiteral("Cannot write file \"%1\": %2").arg(target, out.errorString()));
      }
    }
    zip_fclose(zf);
    // zip_fread gives 0 at the end of the entry and a negative number on an error, such as a wrong
    // checksum.
    if (n < 0)
      ZEF_RAISE(EZipException, QStringLiteral("The archive entry \"%1\" is damaged.").arg(name));
  }
  // Reached only when all entries were unpacked in full.
  MoveInto(work.path(), destPath);
}

} // namespace zef
