#pragma once

#include "zefexception.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class EzefInetException : public Exception
{
public:
  EzefInetException(const QString &Msg, int AErrorCode) : Exception(Msg), FErrorCode(AErrorCode) {}
  int ErrorCode() const { return FErrorCode; }
  const char *ClassName() const override { return "EzefInetException"; }

private:
  int FErrorCode;
};

// One download item.
class TzefInetFile
{
public:
  explicit TzefInetFile(const QString &AUrl) : FUrl(AUrl) {}

  QString Url() const { return FUrl; }
  void SetUrl(const QString &v) { FUrl = v; }
  QString LocalFileName() const { return FLocalFileName; }
  void SetLocalFileName(const QString &v) { FLocalFileName = v; }
  bool OverWritePrompt() const { return FOverWritePrompt; }
  void SetOverWritePrompt(bool v) { FOverWritePrompt = v; }
  QString UserName() const { return FUserName; }
  void SetUserName(const QString &v) { FUserName = v; }
  QString Password() const { return FPassword; }
  void SetPassword(const QString &v) { FPassword = v; }
  int32_t Size() const { return FSize; }
  void SetSize(int32_t v) { FSize = v; }
  bool ReadSize() const { return FReadSize; }
  void SetReadSize(bool v) { FReadSize = v; }
  QString Description() const { return FDescription; }
  void SetDescription(const QString &v) { FDescription = v; }

private:
  QString FUrl;
  QString FLocalFileName;
  bool FOverWritePrompt = false;
  QString FUserName;
  QString FPassword;
  int32_t FSize = 0;
  bool FReadSize = false;
  QString FDescription;
};

enum class TzefInetDownloadState { idsInit, idsInitFile, idsProgressFile };

class TzefInet;
using TzefInetDonwloadEvent = std::function<void(
    TzefInet *Sender, TzefInetDownloadState AState, int ATotalFileCount, int ACurrentFileIndex, int ATotalSize,
    int ATotalCurrentSize, int AFileTotalSize, int AFileCurrentSize, const QString &AUrl,
    const QString &ALocalFileName, const QString &ADescription, bool &ACancel)>;

// Downloads a list of files over HTTP(S) to local files, with progress events, an
// overwrite question and cancellation. TLS certificates are always verified. A file is
// written under a temporary name and takes its own name only when complete, so a
// cancelled or failed download leaves no truncated target behind.
class TzefInet
{
public:
  static constexpr int BlockSize = 1014;

  TzefInet();
  virtual ~TzefInet();
  TzefInet(const TzefInet &) = delete;
  TzefInet &operator=(const TzefInet &) = delete;

  int AddFile(const QString &AUrl, const QString &AUserName, const QString &APassword,
              const QString &ALocalFileName, bool AOverwritePrompt);
  int AddFile(const QString &AUrl, const QString &ALocalFileName, bool AOverwritePrompt);
  void ClearFiles();
  TzefInetFile *GetInetFile(int Index) const;
  int FileCount() const { return int(FFileList.size()); }

  bool DownloadFiles();
  bool DownloadFile(const QString &AUrl, const QString &AUserName, const QString &APassword,
                    const QString &ALocalFileName, bool AOverwritePrompt);
  bool DownloadFile(const QString &AUrl, const QString &ALocalFileName, bool AOverwritePrompt);

  bool OpenInternet();
  void CloseInternet();
  // True when a network interface other than loopback is up. AConnectionType gets 2 (LAN)
  // then, 0 otherwise.
  virtual bool GetInetConnectedState(uint32_t &AConnectionType);

  bool Active() const { return FSession != nullptr; }
  void *Session() const { return FSession; }
  QString CurrentUrl() const { return FCurrentUrl; }
  QString LastErrorMessage() const { return FLastErrorMessage; }
  int32_t TotalSize() const;
  void SetTotalSize(int32_t v) { FTotalSize = v; }
  bool ReadSizes() const { return FReadSizes; }
  void SetReadSizes(bool v) { FReadSizes = v; }
  TzefInetDonwloadEvent OnDownload;

  // The questions and notices of a download; by default the framework's message dialogs.
  // AskOverwrite gets the file name and answers whether to replace it.
  std::function<bool(const QString &)> AskOverwrite;
  std::function<void(const QString &)> ShowCancelled;

  // Extra certificate authorities to trust besides the system's (a PEM file); empty: none.
  QString CaInfoFile;

  // Raises the download error for a status code (0 and 200 return normally).
  [[noreturn]] void RaiseError(int ACode);
  void CheckError(int ACode);

private:
  struct Transfer;
  void *FSession = nullptr; // the curl handle of the open session
  QString FCurrentUrl;
  QString FLastErrorMessage;
  std::vector<std::unique_ptr<TzefInetFile>> FFileList;
  int32_t FTotalSize = 0;
  bool FReadSizes = false;

  void setupRequest(const TzefInetFile &item);
  void readSize(TzefInetFile &item);
};

} // namespace zef
