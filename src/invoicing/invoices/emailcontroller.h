#pragma once
// The contract between the e-mail window and a batch of e-mails of one kind: what the
// window shows and sends comes from an IEmailController. TCustomEmailController keeps the
// SMTP settings of the run (a copy of the current firm's, never written back) and the keys
// of the records to send; a kind of e-mail derives from it.
#include "common/firmconfig.h"
#include "zef/common/datetime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace zef {
class TzefMemTable;
class TzefDataSet;
} // namespace zef

enum class TEmailStatus { esWaitForSend, esSendOk, esSendError, esUserCancel, esSMTPTestError, esException };
QString EmailStatusText(TEmailStatus AStatus);

// One line of the send log per e-mail (same index as the e-mail).
struct TEmailLogRecord
{
  QString Info;                                  // col_INFO
  TEmailStatus Status = TEmailStatus::esWaitForSend; // col_STATUS
  zef::TDateTime LogTime;                        // col_LOGTIME
  QString LogMessage;                            // col_LOGMESSAGE
  bool Processed = false;                        // the result was already stored
};

// i: the 0-based e-mail index; j: the 0-based attachment index.
class IEmailController
{
public:
  virtual ~IEmailController() = default;
  virtual std::unique_ptr<zef::TzefMemTable> CreateMergeFields() = 0;
  virtual void FillMergeData(int i, zef::TzefDataSet &ADataSet) = 0;
  virtual void GetAttachment(int i, int j, QByteArray &ABytes) = 0;
  virtual void SaveResults(const std::vector<TEmailLogRecord> &ALog) = 0;
  virtual void Prepare() = 0;
  // Shows the e-mail window for this controller; true when it closed with OK.
  virtual bool Execute() = 0;
  virtual int GetCount() const = 0;
  virtual QString GetSMTPServer() const = 0;
  virtual int GetSMTPPort() const = 0;
  virtual QString GetSMTPUser() const = 0;
  virtual QString GetSMTPPassword() const = 0;
  virtual int GetSMTPSecurity() const = 0; // 0 none, 1 STARTTLS, 2 SSL/TLS
  virtual QString GetSenderEmail() const = 0;
  virtual QString GetSenderName() const = 0;
  virtual QString GetRecipients(int i) const = 0; // ";"-separated
  virtual QString GetCCAddresses(int i) const = 0;
  virtual QString GetBCCAddresses(int i) const = 0;
  virtual QString GetSubject(int i) const = 0;
  virtual int GetAttachmentCount(int i) const = 0;
  virtual QString GetAttachmentName(int i, int j) const = 0;
  virtual QString GetTemplate(int i) const = 0; // the e-mail's own body; empty: the common one
  virtual QString GetInfo(int i) const = 0;
  virtual QString GetCommonTemplate() const = 0;
  virtual QString GetCaption() const = 0;
  virtual void SetSMTPServer(const QString &AValue) = 0;
  virtual void SetSMTPPort(int AValue) = 0;
  virtual void SetSMTPUser(const QString &AValue) = 0;
  virtual void SetSMTPPassword(const QString &AValue) = 0;
  virtual void SetSMTPSecurity(int AValue) = 0;
  virtual void SetSenderEmail(const QString &AValue) = 0;
  virtual void SetSenderName(const QString &AValue) = 0;
  virtual void SetRecipients(int i, const QString &AValue) = 0;
  virtual void SetCCAddresses(int i, const QString &AValue) = 0;
  virtual void SetBCCAddresses(int i, const QString &AValue) = 0;
  virtual void SetSubject(int i, const QString &AValue) = 0;
  virtual void SetTemplate(int i, const QString &AValue) = 0;
};

class TCustomEmailController : public IEmailController, public std::enable_shared_from_this<TCustomEmailController>
{
public:
  explicit TCustomEmailController(int AKey);
  explicit TCustomEmailController(QList<int> AKeys);

  bool Execute() final;

  QString GetSMTPServer() const override { return FSmtpConfig.SMTPServer; }
  // The stored small integer read as unsigned, so ports above 32767 survive.
  int GetSMTPPort() const override { return int(uint16_t(FSmtpConfig.SMTPPort)); }
  QString GetSMTPUser() const override { return FSmtpConfig.SMTPUser; }
  QString GetSMTPPassword() const override { return FSmtpConfig.SMTPPassword; }
  int GetSMTPSecurity() const override { return int(FSmtpConfig.SMTPSecurity); }
  QString GetSenderEmail() const override { return FSmtpConfig.SMTPSenderEmail; }
  QString GetSenderName() const override { return FSmtpConfig.SMTPSenderName; }
  void SetSMTPServer(const QString &AValue) override { FSmtpConfig.SMTPServer = AValue; }
  void SetSMTPPort(int AValue) override { FSmtpConfig.SMTPPort = int16_t(AValue); }
  void SetSMTPUser(const QString &AValue) override { FSmtpConfig.SMTPUser = AValue; }
  void SetSMTPPassword(const QString &AValue) override { FSmtpConfig.SMTPPassword = AValue; }
  void SetSMTPSecurity(int AValue) override;
  void SetSenderEmail(const QString &AValue) override { FSmtpConfig.SMTPSenderEmail = AValue; }
  void SetSenderName(const QString &AValue) override { FSmtpConfig.SMTPSenderName = AValue; }

  const QList<int> &Keys() const { return FKeys; }
  const TEMailConfig &SmtpConfig() const { return FSmtpConfig; }

protected:
  TEMailConfig FSmtpConfig;
  QList<int> FKeys;
};
