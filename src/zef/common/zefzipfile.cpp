#include "zefzipfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>

namespace zef {

namespace {

QString ZipError(zip_t *AZip)
{
  return QString::fromUtf8(zip_strerror(AZip));
}

QString ToSlashes(QString APath)
{
  APath.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return APath;
}

bool MatchFrom(const QString &AName, qsizetype n, const QString &AMask, qsizetype m)
{
  // Iterative glob with single back-tracking point: linear for the masks we see.
  qsizetype starM = -1;
  qsizetype starN = 0;
  while (n < AName.size()) {
    if (m < AMask.size() && AMask.at(m) == QLatin1Char('*')) {
      starM = m++;
      starN = n;
    } else if (m < AMask.size() &&
               (AMask.at(m) == QLatin1Char('?') || AMask.at(m).toCaseFolded() == AName.at(n).toCaseFolded())) {
      ++m;
      ++n;
    } else if (starM >= 0) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < AMask.size() && AMask.at(m) == QLatin1Char('*'))
    ++m;
  return m == AMask.size();
}

// An entry name that would escape the target folder.
bool IsUnsafeEntryName(const QString &AName)
{
  const QString name = ToSlashes(AName);
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
    return true;
  if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
    return true; // drive letter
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
  const QString self = QFileInfo(AZipFileName).absoluteFilePath();
  QStringList files;
  QDirIterator it(FStartingDir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString folder = info.absolutePath() + QLatin1Char('/');
    if (info.absoluteFilePath() == self)
      continue; // never pack the archive into itself
    if (!MatchesMask(info.fileName(), FFileMask) || IsExcluded(folder, info.fileName()))
      continue;
    files.append(info.absoluteFilePath());
  }
  files.sort();
  return files;
}

void TzefZipFile::CreateFromDirectoryContents(const QString &AZipFileName, const QString &APathWithMask,
                                              const QStringList &AExcludedFileList, TZipCompressionMethod AMethod)
{
  FExcludedFileList = AExcludedFileList;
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
    zip_source_t *src = zip_source_file(FZip, QFile::encodeName(file).constData(), 0, -1);
    if (!src)
      ZEF_RAISE(EZipException, QStringLiteral("Cannot add \"%1\": %2").arg(file, ZipError(FZip)));
    const zip_int64_t idx = zip_file_add(FZip, entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(src);
      ZEF_RAISE(EZipException, QStringLiteral("Cannot add \"%1\": %2").arg(file, ZipError(FZip)));
    }
    zip_set_file_compression(FZip, zip_uint64_t(idx), AMethod == TZipCompressionMethod::zcDeflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    bool cancel = false;
    if (FOnZipFile)
      FOnZipFile(this, file, ++index, cancel);
    if (cancel)
      break;
  }
  Close();
}

void TzefZipFile::Close()
{
  const bool empty = zip_get_num_entries(FZip, 0) == 0;
  if (zip_close(FZip) != 0) {
    const QString text = ZipError(FZip);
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

void TzefZipFile::ExtractToDirectory(const QString &AZipFileName, const QString &ADestDir)
{
  int err = 0;
  zip_t *za = zip_open(QFile::encodeName(AZipFileName).constData(), ZIP_RDONLY, &err);
  if (!za)
    ZEF_RAISE(EZipException, QStringLiteral("Cannot open the archive \"%1\" (libzip error %2).").arg(AZipFileName).arg(err));
  struct Closer
  {
    zip_t *z;
    ~Closer() { zip_discard(z); }
  } closer{za};

  const zip_int64_t count = zip_get_num_entries(za, 0);
  QStringList names;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *raw = zip_get_name(za, zip_uint64_t(i), 0);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    if (IsUnsafeEntryName(name))
      ZEF_RAISE(EZipException,
                QStringLiteral("The archive entry \"%1\" has an absolute path or \"..\" and was refused.").arg(name));
    names.append(ToSlashes(name));
  }

  const QDir dest(ADestDir);
  if (!dest.mkpath(QStringLiteral(".")))
    ZEF_RAISE(EZipException, QStringLiteral("Cannot create the folder \"%1\".").arg(ADestDir));
  for (zip_int64_t i = 0; i < count; ++i) {
    const QString &name = names[i];
    const QString target = QDir::cleanPath(dest.absoluteFilePath(name));
    if (name.endsWith(QLatin1Char('/'))) {
      if (!dest.mkpath(name))
        ZEF_RAISE(EZipException, QStringLiteral("Cannot create the folder \"%1\".").arg(target));
      continue;
    }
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
      if (out.write(buf, n) != n) {
        zip_fclose(zf);
        ZEF_RAISE(EZipException, QStringLiteral("Cannot write file \"%1\": %2").arg(target, out.errorString()));
      }
    }
    zip_fclose(zf);
    if (n < 0)
      ZEF_RAISE(EZipException, QStringLiteral("The archive entry \"%1\" is damaged.").arg(name));
  }
}

} // namespace zef
