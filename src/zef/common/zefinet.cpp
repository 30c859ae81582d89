/*
 * Downloads queued files through one libcurl easy handle. DownloadFiles opens a session if none is
 * open, asks the server for sizes where wanted, then runs one blocking transfer per list entry.
 * For each entry a Transfer on the stack links curl's C callbacks to the object: onHeader keeps
 * the reason text, and the first onWrite calls begin, which judges the status and opens the
 * target. A callback can only tell curl to stop, so it leaves the cause in the Transfer, and
 * DownloadFiles turns that into an exception or a false result once curl has returned.
 */
#include "zefinet.h"

#include "dialogs.h"
#include "modalresults.h"
#include "zefurl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>

#include <exception>

namespace zef {

namespace {

QString cancelText()
{
  return QStringLiteral("A felhasználó megszakította a folyamatot!");
}

struct CurlGlobal
{
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

// The local static is initialised once, even with several threads calling, so curl's global setup
// runs before the first handle exists and its cleanup runs at program exit.
void ensureCurl()
{
  static CurlGlobal global;
}

} // namespace

// State of one request, reached by the callbacks through their userdata pointer. readSize fills in
// just inet and curl: with no body requested it installs no write callback, so begin and fire,
// which dereference item, are not reached from there.
struct TzefInet::Transfer
{
  TzefInet *inet = nullptr;
  CURL *curl = nullptr;
  TzefInetFile *item = nullptr;
  int index = 0;
  int count = 0;
  int totalSize = 0;
  // Points at the counter in DownloadFiles, so the byte total carries on from one file to the next
  // while fileCurrent starts again at 0.
  int *totalCurrent = nullptr;
  int fileCurrent = 0;
  bool started = false;
  bool cancelled = false;
  bool declined = false;
  int statusError = 0;
  QString reason;
  std::unique_ptr<QSaveFile> file;
  // An exception must not unwind through curl's C frames. onWrite parks it here and DownloadFiles
  // rethrows it after curl_easy_perform.
  std::exception_ptr error;

  // Called once the response has begun: checks the status, asks about an existing file,
  // opens the target. False ends the transfer.
  bool begin()
  {
    // Set before any check, so that DownloadFiles does not call begin a second time after a
    // refusal.
    started = true;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    char *scheme = nullptr;
    curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
    const bool http = scheme && (qstricmp(scheme, "http") == 0 || qstricmp(scheme, "https") == 0);
    // Schemes other than HTTP have no HTTP status to judge, so they count as 200, as does a code
    // of 0. Any other HTTP code, even 204 or 206, ends the transfer before the target is touched.
    const int status = (!http || code == 0) ? 200 : int(code);
    if (status != 200) {
      inet->FLastErrorMessage = reason;
      statusError = status;
      return false;
    }
    const QString target = item->LocalFileName();
    if (QFileInfo::exists(target) && item->OverWritePrompt()) {
      // Without an AskOverwrite handler the answer is no, so an existing file is kept.
      const bool yes = inet->AskOverwrite ? inet->AskOverwrite(target) : false;
      if (!yes) {
        if (inet->ShowCancelled)
          inet->ShowCancelled(cancelText());
        declined = true;
        return false;
      }
    }
    const QString dir = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(dir))
      ZEF_RAISE(EInOutError, QStringLiteral("Cannot create directory \"%1\"").arg(dir));
    file = std::make_unique<QSaveFile>(target);
    // With the fallback off, open fails when no temporary file can be created beside the target,
    // instead of writing straight into the target.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly))
      ZEF_RAISE(EInOutError, QStringLiteral("Cannot create file \"%1\". %2").arg(target, file->errorString()));
    fire(TzefInetDownloadState::idsInitFile);
    return true;
  }

  // The handler receives cancelled by reference; onWrite looks at what it left there after each
  // progress event.
  void fire(TzefInetDownloadState state)
  {
    if (inet->OnDownload)
      inet->OnDownload(inet, state, count, index, totalSize, *totalCurrent, item->Size(), fileCurrent,
                       item->Url(), item->LocalFileName(), item->Description(), cancelled);
  }

  // Returning a count other than len makes curl abort with a write error. The 0 returned here
  // therefore means stop, and the reason is in error, declined, statusError or cancelled.
  static size_t onWrite(char *data, size_t size, size_t n, void *userdata)
  {
    auto *t = static_cast<Transfer *>(userdata);
    const size_t len = size * n;
    try {
      if (!t->started && !t->begin())
        return 0;
      // Splits curl's buffer so that progress and cancellation come at least every BlockSize
      // bytes: a buffer of 2500 bytes is written as 1014, 1014 and 472, with three events.
      for (size_t off = 0; off < len;) {
        const size_t chunk = std::min<size_t>(BlockSize, len - off);
        if (t->file->write(data + off, qint64(chunk)) != qint64(chunk))
          ZEF_RAISE(EInOutError, QStringLiteral("Cannot write file \"%1\". %2")
                                     .arg(t->item->LocalFileName(), t->file->errorString()));
        off += chunk;
        t->fileCurrent += int(chunk);
        *t->totalCurrent += int(chunk);
        t->fire(TzefInetDownloadState::idsProgressFile);
        if (t->cancelled)
          return 0;
      }
    } catch (...) {
      t->error = std::current_exception();
      return 0;
    }
    return len;
  }

  static size_t onHeader(char *data, size_t size, size_t n, void *userdata)
  {
    auto *t = static_cast<Transfer *>(userdata);
    const size_t len = size * n;
    const QByteArray line = QByteArray(data, qsizetype(len)).trimmed();
    // Redirects are followed, so several status lines can arrive; each overwrites the reason and
    // the last response wins.
    if (line.startsWith("HTTP/")) {
      // "HTTP/1.1 404 Not Found": the text after the code
      const QList<QByteArray> parts = line.split(' ');
      // For the example, 8 + 3 + 2 = 13 characters are skipped, leaving "Not Found". A line
      // without reason text, such as "HTTP/2 404", has two parts and gives an empty string.
      t->reason = parts.size() > 2 ? QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2)) : QString();
    }
    return len;
  }
};

TzefInet::TzefInet()
{
  ensureCurl();
  AskOverwrite = [](const QString &AFileName) {
    return ShowMessageDialog(QStringLiteral("A fájl %1 már létezik! Felülírja?").arg(AFileName),
                             TzefDialogKind::dkConfirmation,
                             TzefDialogButtons{TzefDialogButton::dbYes, TzefDialogButton::dbNo}) == mrYes;
  };
  ShowCancelled = [](const QString &AText) { ShowMessageOK(AText, TzefDialogKind::dkCustom); };
}

TzefInet::~TzefInet()
{
  CloseInternet();
}

int TzefInet::AddFile(const QString &AUrl, const QString &AUserName, const QString &APassword,
                      const QString &ALocalFileName, bool AOverwritePrompt)
{
  auto item = std::make_unique<TzefInetFile>(AUrl);
  item->SetUserName(AUserName);
  item->SetPassword(APassword);
  item->SetLocalFileName(ALocalFileName);
  item->SetOverWritePrompt(AOverwritePrompt);
  // Copied when the file is added: a later SetReadSizes does not change entries already in the
  // list.
  item->SetReadSize(FReadSizes);
  FFileList.push_back(std::move(item));
  return int(FFileList.size()) - 1;
}

int TzefInet::AddFile(const QString &AUrl, const QString &ALocalFileName, bool AOverwritePrompt)
{
  return AddFile(AUrl, QString(), QString(), ALocalFileName, AOverwritePrompt);
}

void TzefInet::ClearFiles()
{
  FFileList.clear();
}

TzefInetFile *TzefInet::GetInetFile(int Index) const
{
  // The list keeps ownership, so the pointer dies with ClearFiles. An index out of range, negative
  // ones included, throws std::out_of_range.
  return FFileList.at(size_t(Index)).get();
}

// A total set by the caller takes precedence unless it is 0; otherwise the sizes are summed, with
// unknown ones counting as 0.
int32_t TzefInet::TotalSize() const
{
  if (FTotalSize != 0)
    return FTotalSize;
  int32_t sum = 0;
  for (const auto &f : FFileList)
    sum += f->Size();
  return sum;
}

bool TzefInet::GetInetConnectedState(uint32_t &AConnectionType)
{
  AConnectionType = 0;
  const QDir net(QStringLiteral("/sys/class/net"));
  for (const QString &name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (name == QStringLiteral("lo"))
      continue;
    QFile state(net.filePath(name + QStringLiteral("/operstate")));
    if (state.open(QIODevice::ReadOnly) && state.readAll().trimmed() == "up") {
      AConnectionType = 2; // a LAN connection
      return true;
    }
  }
  return false;
}

bool TzefInet::OpenInternet()
{
  uint32_t type = 0;
  if (!GetInetConnectedState(type))
    throw EzefInetException(QStringLiteral("Nincs internet kapcsolat a gépen!"), 3);
  FCurrentUrl.clear();
  FLastErrorMessage.clear();
  if (!FSession) {
    FSession = curl_easy_init();
    if (!FSession) {
      FLastErrorMessage = QStringLiteral("The internet library could not be initialised");
      RaiseError(1);
    }
  }
  return true;
}

void TzefInet::CloseInternet()
{
  if (FSession)
    curl_easy_cleanup(static_cast<CURL *>(FSession));
  FSession = nullptr;
  FCurrentUrl.clear();
  FLastErrorMessage.clear();
}

void TzefInet::CheckError(int ACode)
{
  if (ACode == 0 || ACode == 200)
    return;
  RaiseError(ACode);
}

// Throws for every code, 0 and 200 included; CheckError is the one that lets those two pass.
void TzefInet::RaiseError(int ACode)
{
  const QString suffix = FLastErrorMessage.isEmpty()
                             ? QString()
                             : QStringLiteral("\r\n\r\n\"%1\"").arg(FLastErrorMessage);
  // The item's URL may itself carry credentials, so they are removed before it goes into a
  // message.
  const QString url = TzefUrl::RemoveUserNameAndPassword(FCurrentUrl);
  QString msg;
  switch (ACode) {
  case 2:
    msg = cancelText();
    break;
  case 401:
    msg = QStringLiteral("Nem sikerület bejelentkezni a frissítési oldalra!\r\nOldal: '%1'%2")
              .arg(TzefUrl::ExtractFilePath(url, true), suffix);
    break;
  case 404:
    // Both values go into one arg call, which substitutes in a single pass; with chained calls a
    // "%2F" inside the URL would be taken for the placeholder %2.
    msg = QStringLiteral("Nem található a(z) %1 fájl!%2").arg(QStringLiteral("\"%1\"").arg(url), suffix);
    break;
  default:
    msg = QStringLiteral("Hiba a művelet végrehajtása során!%1").arg(suffix);
  }
  EzefInetException e(msg, ACode);
  e.SetLocation(__FILE__, __LINE__);
  throw e;
}

void TzefInet::setupRequest(const TzefInetFile &item)
{
  CURL *c = static_cast<CURL *>(FSession);
  // Drops the previous request's options, including pointers to its Transfer and error buffer,
  // which are gone by now. Callers must therefore set their callbacks after this method, not
  // before.
  curl_easy_reset(c);
  const QByteArray url = TzefUrl::ReplaceUserNameAndPassword(item.Url(), item.UserName(), item.Password()).toUtf8();
  // curl copies string options, so the local byte arrays may go out of scope before the transfer
  // runs.
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L); // always from the server, no cache
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  if (!CaInfoFile.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(CaInfoFile).constData());
  const QByteArray agent = QCoreApplication::applicationFilePath().section(u'/', -1).toUtf8();
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
}

// Asks for the headers alone and stores the announced length. Failures raise just as in a
// download, so one unreachable file stops the run before any file is fetched.
void TzefInet::readSize(TzefInetFile &item)
{
  CURL *c = static_cast<CURL *>(FSession);
  setupRequest(item);
  Transfer t;
  t.inet = this;
  t.curl = c;
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  FCurrentUrl = item.Url();
  const CURLcode res = curl_easy_perform(c);
  if (res != CURLE_OK) {
    FLastErrorMessage = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(res));
    RaiseError(1);
  }
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  if (code != 0 && code != 200) {
    FLastErrorMessage = t.reason;
    RaiseError(int(code));
  }
  curl_off_t length = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // The size is 32-bit, and 0 stands for unknown: a missing length (-1) and one of 3000000000
  // bytes both become 0.
  item.SetSize(length > 0 && length <= INT32_MAX ? int32_t(length) : 0);
}

bool TzefInet::DownloadFiles()
{
  const bool wasOpen = Active();
  if (!wasOpen)
    OpenInternet();
  // Closes the session on every way out, exceptions included, but leaves one the caller had
  // opened. Closing also clears FLastErrorMessage; the exception already holds its own copy of the
  // text.
  struct CloseGuard
  {
    TzefInet *self;
    bool close;
    ~CloseGuard()
    {
      if (close)
        self->CloseInternet();
    }
  } guard{this, !wasOpen};

  // Must come before TotalSize below, which sums what is stored here.
  for (auto &item : FFileList)
    if (item->ReadSize())
      readSize(*item);

  const int count = int(FFileList.size());
  const int total = TotalSize();
  int totalCurrent = 0;
  if (OnDownload) {
    bool cancel = false;
    OnDownload(this, TzefInetDownloadState::idsInit, count, 0, total, 0, 0, 0, QString(), QString(), QString(), cancel);
  }

  CURL *c = static_cast<CURL *>(FSession);
  for (int i = 0; i < count; ++i) {
    TzefInetFile &item = *FFileList[size_t(i)];
    FCurrentUrl = item.Url();
    setupRequest(item);
    Transfer t;
    t.inet = this;
    t.curl = c;
    t.item = &item;
    t.index = i + 1;
    t.count = count;
    t.totalSize = total;
    t.totalCurrent = &totalCurrent;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode res = curl_easy_perform(c);

    // These checks come before res because a stop requested by onWrite also shows up as a curl
    // error; testing res first would hide the real cause behind a general message.
    if (t.error)
      std::rethrow_exception(t.error);
    if (t.declined)
      return false;
    if (t.statusError)
      RaiseError(t.statusError);
    if (t.cancelled) {
      if (t.file)
        t.file->cancelWriting();
      if (ShowCancelled)
        ShowCancelled(cancelText());
      return false;
    }
    if (res != CURLE_OK) {
      if (t.file)
        t.file->cancelWriting();
      FLastErrorMessage = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(res));
      RaiseError(1);
    }
    // With no body onWrite may not have run, so the status check, the overwrite question and the
    // creation of the empty file happen here.
    if (!t.started) { // an empty body: the response still counts
      if (!t.begin()) {
        if (t.declined)
          return false;
        RaiseError(t.statusError);
      }
    }
    // Only now does the temporary file replace the target. Files committed earlier in the loop
    // stay in place if a later one fails or is cancelled.
    if (!t.file->commit())
      ZEF_RAISE(EInOutError, QStringLiteral("Cannot write file \"%1\". %2").arg(item.LocalFileName(), t.file->errorString()));
  }
  return true;
}

bool TzefInet::DownloadFile(const QString &AUrl, const QString &AUserName, const QString &APassword,
                            const QString &ALocalFileName, bool AOverwritePrompt)
{
  // Discards entries queued earlier with AddFile, so this call fetches just the one file.
  ClearFiles();
  AddFile(AUrl, AUserName, APassword, ALocalFileName, AOverwritePrompt);
  return DownloadFiles();
}

bool TzefInet::DownloadFile(const QString &AUrl, const QString &ALocalFileName, bool AOverwritePrompt)
{
  return DownloadFile(AUrl, QString(), QString(), ALocalFileName, AOverwritePrompt);
}

} // namespace zef
