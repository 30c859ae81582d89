#pragma once
// Client of the tax authority's online cash-register data service (interface version 1):
// the status list of the firm's cash registers, the download of a numbered range of one
// register's journal files, and the generation of test data. SOAP 1.2 document/literal
// over libcurl (the server's certificate is always verified); a download's files arrive
// as the parts of a multipart answer and are handed one by one to the caller's procedure.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QIODevice;

// The firm's technical user at the service.
class TPTGUser
{
public:
  QString TaxNumber() const { return FTaxNumber; }
  void SetTaxNumber(const QString &AValue) { FTaxNumber = AValue.left(8); } // the taxpayer id only
  QString UserName;
  QString Password; // only its digest is sent
  QString SignKey;

private:
  QString FTaxNumber;
};

struct TPTGSoftware
{
  QString ID, Name, DevName, DevContact, MainVersion;
};

// Receives one attached file of a download, positioned at its start.
using TPTGCashRegisterSaveFile = std::function<void(QIODevice &)>;

struct TPTGCashRegisterStatus
{
  QString APNumber;
  QDateTime LastCommunicationDate; // local time
  QDateTime LastFileDate;          // local time
  int32_t MinAvailableFileNumber = 0;
  int32_t MaxAvailableFileNumber = 0;
  // From one "cashRegisterStatus" element (an xmlNodePtr).
  static TPTGCashRegisterStatus Create(void *AStatusType);
};

// A binary search on a list ordered by an id without regard to case: true when found;
// AIndex is the position found or where the id would go.
template <class T, class TKey>
bool BinarySearchByID(const QList<T> &AArry, const QString &AID, TKey AKey, int &AIndex)
{
  int lo = 0, hi = int(AArry.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = QString::compare(AKey(AArry[mid]), AID, Qt::CaseInsensitive);
    if (c == 0) {
      AIndex = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  AIndex = lo;
  return false;
}

struct TPTGCashRegisterStatusList_Helper
{
  // By APNumber, without regard to case.
  static void Sort(QList<TPTGCashRegisterStatus> &AArry);
  // On a sorted list: true when found; AIndex is the position found or where it would go.
  static bool BinarySearch(const QList<TPTGCashRegisterStatus> &AArry, const QString &AAPNumber, int &AIndex);
};

// One part of a MIME multipart answer: its Content-ID without the angle brackets.
struct TMimePart
{
  QByteArray ContentId;
  QByteArray ContentType;
  QByteArray TransferEncoding; // lower case; empty when the part names none
  QByteArray Body;             // as received
  // The body with its transfer encoding undone (base64, quoted-printable, or as is).
  QByteArray Decoded() const;
};

class TPTGCustomSOAPClient
{
public:
  explicit TPTGCustomSOAPClient(int64_t AStaringRequestID);
  virtual ~TPTGCustomSOAPClient();
  TPTGCustomSOAPClient(const TPTGCustomSOAPClient &) = delete;
  TPTGCustomSOAPClient &operator=(const TPTGCustomSOAPClient &) = delete;

  virtual QString HeaderVersion() const = 0;
  virtual QString RequestVersion() const = 0;

  TPTGUser &User() { return FUser; }
  TPTGSoftware &Software() { return FSoftware; }
  // Each read advances the counter: 15 decimal digits with leading zeros.
  QString RequestID();
  QDateTime RequestTime() const { return FRequestTime; }
  // Stored in UTC with the milliseconds cleared.
  void SetRequestTime(const QDateTime &ALocal);

  QString BaseUrl;
  QString LogFileName;
  bool Logging = false;
  QString CaFile;          // trusted roots (PEM file or hashed folder); empty: the system's
  int TimeoutSeconds = 120;

  // What the last download's answer said of the files not sent.
  bool LastAllFilesSent() const { return FLastAllFilesSent; }
  QString LastFilesNotSentReason() const { return FLastFilesNotSentReason; }

  // The request's header, user and software blocks (with a fresh id and time).
  QString RequestHeaderXml();
  // The digest texts the user block carries (upper-case hexadecimal).
  QString PasswordHash() const;
  QString RequestSignature(const QString &ARequestId) const;

protected:
  struct TAnswer
  {
    bool Ok = false;
    QString Message;
    QByteArray Xml; // the answer's SOAP envelope
  };
  // Posts the body element to BaseUrl + "/" + APath; raises on a transport error or a SOAP
  // fault; hands every attachment to ASaveFile in the order received.
  TAnswer Call(const QString &APath, const QString &ABodyXml, const TPTGCashRegisterSaveFile &ASaveFile);

private:
  void log(const char *AKind, const QByteArray &ABytes) const;
  static QList<QByteArray> AttachedFiles(void *ADoc, const QList<TMimePart> &AParts);
  TPTGUser FUser;
  TPTGSoftware FSoftware;
  int64_t FCounter;
  QDateTime FRequestTime;

protected:
  bool FLastAllFilesSent = true;
  QString FLastFilesNotSentReason;
};

class TPTGClientV1 : public TPTGCustomSOAPClient
{
public:
  using TPTGCustomSOAPClient::TPTGCustomSOAPClient;
  QString HeaderVersion() const override { return QStringLiteral("1.0"); }
  QString RequestVersion() const override { return QStringLiteral("1.0"); }

  bool QueryCashRegisterStatus(const QStringList &AAPNumbers, QList<TPTGCashRegisterStatus> &AStatusList,
                               QString &AMessage);
  bool QueryCashRegisterStatus(QList<TPTGCashRegisterStatus> &AStatusList, QString &AMessage);
  bool QueryCashRegisterStatus(const QString &AAPNumber, QList<TPTGCashRegisterStatus> &AStatusList,
                               QString &AMessage);
  bool QueryCashRegisterFile(const QString &AAPNumber, int AFileStartNumber, int AFileEndNumber,
                             const TPTGCashRegisterSaveFile &ASaveFile, QString &AMessage);
  bool CreateCashRegisterTestData(const QString &AAPNumber, QString &AMessage);
};

// The parts of a MIME multipart body, in order; empty when the content type is not
// multipart or names no boundary.
QList<TMimePart> SplitMultipart(const QByteArray &AContentType, const QByteArray &ABody);

// The exchange log's copy of a message: the password hash and the request signature
// are masked.
QByteArray MaskPtgSecrets(const QByteArray &AMessage);
