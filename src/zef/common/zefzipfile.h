#pragma once

#include "zef/common/zefexception.h"

#include <QString>
#include <QStringList>

#include <functional>

typedef struct zip zip_t;

namespace zef {

enum class TZipCompressionMethod { zcStored, zcDeflate };

ZEF_DECLARE_EXCEPTION(EZipException, Exception)

// Packs the files of a folder tree that match a mask, leaving out exclusion masks, into a
// ZIP archive (libzip); and unpacks an archive, refusing entries that would land outside
// the target folder.
class TzefZipFile
{
public:
  using TzefZipFileInitEvent = std::function<void(TzefZipFile *Sender, int AFileCount)>;
  using TzefZipFileEvent = std::function<void(TzefZipFile *Sender, const QString &AFileName, int AFileIndex, bool &ACancel)>;

  TzefZipFile() = default;
  ~TzefZipFile();
  TzefZipFile(const TzefZipFile &) = delete;
  TzefZipFile &operator=(const TzefZipFile &) = delete;

  // APathWithMask: a folder and a file mask ("/data/*.xml"); a folder ending in a
  // delimiter, or naming an existing folder, packs every file. Masks use '*' and '?' and
  // ignore letter case; both '/' and '\' separate folders. An exclusion mask without a
  // folder part applies in every folder, one with a folder part is relative to the
  // starting folder. The archive is written when the run ends (also after a cancel, with
  // the files added so far); errors raise.
  void CreateFromDirectoryContents(const QString &AZipFileName, const QString &APathWithMask,
                                   const QStringList &AExcludedFileList, TZipCompressionMethod AMethod);

  // The most an archive may unpack to unless the caller says otherwise.
  static constexpr qint64 DefaultMaxExtractSize = qint64(4) << 30;

  // Unpacks every entry under ADestDir. Refused before anything is written, naming the
  // entry where there is one: an entry with an absolute path, a drive letter or a ".."
  // component; an archive whose directory disagrees with its entries, or whose entries
  // share bytes; one that declares more than AMaxTotalSize bytes. One that turns out to
  // unpack to more is refused while it is read. The entries are unpacked into a folder of
  // their own beside ADestDir and moved into place only when all of them are whole, so a
  // refused archive leaves the target folder as it was.
  static void ExtractToDirectory(const QString &AZipFileName, const QString &ADestDir,
                                 qint64 AMaxTotalSize = DefaultMaxExtractSize);

  // The same, with the password of encrypted entries (empty: none).
  static void ExtractToDirectory(const QString &AZipFileName, const QString &ADestDir, const QString &APassword,
                                 qint64 AMaxTotalSize = DefaultMaxExtractSize);

  // The archive's comment and its entry names in directory order; raises when the file
  // is no readable archive. Needs no password: names and comment are not encrypted.
  struct TzefZipInfo
  {
    QString Comment;
    QStringList EntryNames;
  };
  static TzefZipInfo ReadInfo(const QString &AZipFileName);

  // Packs one file into a new archive as AEntryName (Deflate), with AComment as the
  // archive's comment; a non-empty APassword encrypts the entry with AES-256. The archive
  // is written under a name of its own and renamed onto AZipFileName only when complete,
  // so a failure leaves no half archive there (and an earlier file of that name as it was).
  static void PackFile(const QString &AZipFileName, const QString &AFileName, const QString &AEntryName,
                       const QString &AComment, const QString &APassword);

  // The platform's file-mask rule: '*' any run of characters, '?' one, case ignored.
  static bool MatchesMask(const QString &AName, const QString &AMask);

  const TzefZipFileInitEvent &OnInit() const { return FOnInit; }
  void SetOnInit(TzefZipFileInitEvent AValue) { FOnInit = std::move(AValue); }
  const TzefZipFileEvent &OnZipFile() const { return FOnZipFile; }
  void SetOnZipFile(TzefZipFileEvent AValue) { FOnZipFile = std::move(AValue); }

  const QString &StartingDir() const { return FStartingDir; }
  const QString &FileMask() const { return FFileMask; }

private:
  QStringList CollectFiles(const QString &AZipFileName) const;
  bool IsExcluded(const QString &AFolder, const QString &AFileName) const;
  void Close();

  QStringList FExcludedFileList;
  QString FStartingDir;
  QString FFileMask;
  TzefZipFileInitEvent FOnInit;
  TzefZipFileEvent FOnZipFile;
  zip_t *FZip = nullptr;
  QString FZipFileName;
};

} // namespace zef
