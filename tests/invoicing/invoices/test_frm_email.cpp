// The e-mail window's send runs over a controller of plain e-mails and a recording sender:
// a failed address is logged and sent again alone in the next run, a cancelled run keeps
// what was sent and marks the rest as cancelled, one e-mail has no navigator.
#include "invoicing/invoices/emailcontroller.h"
#include "invoicing/invoices/frm_email.h"
#include "registers/templates/common_template.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefemailsender.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// What the recording sender saw and how it answers: an address containing "rossz" fails;
// while Hold is set every send waits until it is released.
struct TPostOffice
{
  std::mutex Lock;
  std::condition_variable Changed;
  QStringList Sent; // "recipients|subject|attachment names"
  int Waiting = 0;
  bool Hold = false;
  void Release()
  {
    std::lock_guard<std::mutex> g(Lock);
    Hold = false;
    Changed.notify_all();
  }
  bool WaitForWaiting(int ACount)
  {
    std::unique_lock<std::mutex> g(Lock);
    return Changed.wait_for(g, std::chrono::seconds(30), [&] { return Waiting >= ACount; });
  }
};

class TRecordingSender : public zef::IzefEmailSender
{
public:
  explicit TRecordingSender(TPostOffice &AOffice) : FOffice(AOffice) {}
  IzefEmailSender &SetPort(uint32_t) override { return *this; }
  IzefEmailSender &SetSecurityMode(zef::TzefEmailSecurityMode) override { return *this; }
  IzefEmailSender &SetSSLVersion(zef::TzefSSLVersion) override { return *this; }
  IzefEmailSender &SetTimeout(uint32_t) override { return *this; }
  IzefEmailSender &SetFromAddress(const QString &) override { return *this; }
  IzefEmailSender &SetFromName(const QString &) override { return *this; }
  IzefEmailSender &AddRecipients(const QString &AText) override { FTo += AText; return *this; }
  IzefEmailSender &AddCC(const QString &) override { return *this; }
  IzefEmailSender &AddBCC(const QString &) override { return *this; }
  IzefEmailSender &SetSubject(const QString &AText) override { FSubject = AText; return *this; }
  IzefEmailSender &SetBody(const QString &AText, zef::TzefEmailBodyStyle) override { FBody = AText; return *this; }
  IzefEmailSender &SetCharSet(const QString &) override { return *this; }
  IzefEmailSender &AddAttachment(const QString &AFileName) override { FFiles << AFileName; return *this; }
  IzefEmailSender &AddAttachment(const QString &AName, QIODevice *) override { FFiles << AName; return *this; }
  IzefEmailSender &AddAttachment(const QString &AName, const QByteArray &) override { FFiles << AName; return *this; }
  IzefEmailSender &ClearAttachments() override { FFiles.clear(); return *this; }
  IzefEmailSender &Clear() override { return ClearMessage(); }
  IzefEmailSender &ClearMessage() override
  {
    FTo.clear();
    FSubject.clear();
    FBody.clear();
    FFiles.clear();
    return *this;
  }
  IzefEmailSender &SetCAInfo(const QString &) override { return *this; }
  IzefEmailSender &SetAllowPlainTextLogin(bool) override { return *this; }
  bool TestConnection(QString &) override { return true; }
  bool Send(QString &AError) override
  {
    std::unique_lock<std::mutex> g(FOffice.Lock);
    ++FOffice.Waiting;
    FOffice.Changed.notify_all();
    FOffice.Changed.wait(g, [&] { return !FOffice.Hold; });
    --FOffice.Waiting;
    if (FTo.contains(QStringLiteral("rossz"))) {
      AError = QStringLiteral("Ismeretlen címzett: ") + FTo;
      return false;
    }
    FOffice.Sent << FTo + u'|' + FSubject + u'|' + FFiles.join(u',') + u'|' + FBody;
    return true;
  }

private:
  TPostOffice &FOffice;
  QString FTo, FSubject, FBody;
  QStringList FFiles;
};

// Plain e-mails "Levél i" to "c<i>@pelda.hu", each with one attachment and its merge row.
class TPlainController : public TCustomEmailController
{
public:
  explicit TPlainController(int ACount) : TCustomEmailController(QList<int>())
  {
    for (int i = 0; i < ACount; ++i)
      FTo << QStringLiteral("c%1@pelda.hu").arg(i);
    FSubject = QStringList(FTo);
    for (int i = 0; i < ACount; ++i)
      FSubject[i] = QStringLiteral("Levél %1").arg(i);
    FOwn = QStringList(FTo);
    for (QString &s : FOwn)
      s.clear();
    FSmtpConfig.SMTPServer = QStringLiteral("smtp.pelda.hu");
    FSmtpConfig.SMTPUser = QStringLiteral("u");
    FSmtpConfig.SMTPPassword = QStringLiteral("p");
    FSmtpConfig.SMTPSenderEmail = QStringLiteral("felado@pelda.hu");
  }
  std::vector<std::vector<TEmailLogRecord>> Saved;

  std::unique_ptr<zef::TzefMemTable> CreateMergeFields() override
  {
    return CreateSzamlaTemplateFields(TTemplate::TTemplateType::ttInvoice);
  }
  void FillMergeData(int i, zef::TzefDataSet &ADataSet) override
  {
    ADataSet.Append();
    ADataSet.FieldByName(QStringLiteral("PARTNERNEV")).SetValue(zef::Variant(QStringLiteral("Partner %1").arg(i)));
    ADataSet.FieldByName(QStringLiteral("SZ_KELTE")).SetValue(zef::Variant(zef::TDateTime(46000)));
    ADataSet.FieldByName(QStringLiteral("SZ_FIZHAT")).SetValue(zef::Variant(zef::TDateTime(46008)));
    ADataSet.FieldByName(QStringLiteral("UGYINTEZO")).SetValue(zef::Variant(QStringLiteral("Ügyintéző")));
    ADataSet.Post();
  }
  void GetAttachment(int i, int, QByteArray &ABytes) override { ABytes = QByteArray("melleklet ") + QByteArray::number(i); }
  void SaveResults(const std::vector<TEmailLogRecord> &ALog) override { Saved.push_back(ALog); }
  void Prepare() override {}
  int GetCount() const override { return int(FTo.size()); }
  QString GetRecipients(int i) const override { return FTo[i]; }
  QString GetCCAddresses(int) const override { return QString(); }
  QString GetBCCAddresses(int) const override { return QString(); }
  QString GetSubject(int i) const override { return FSubject[i]; }
  int GetAttachmentCount(int) const override { return 1; }
  QString GetAttachmentName(int i, int) const override { return QStringLiteral("m%1.pdf").arg(i); }
  QString GetTemplate(int i) const override { return FOwn[i]; }
  QString GetInfo(int i) const override { return FSubject[i]; }
  QString GetCommonTemplate() const override { return QStringLiteral("<p>Kedves {{PARTNERNEV}}!</p>"); }
  QString GetCaption() const override { return QStringLiteral("Levelek"); }
  void SetRecipients(int i, const QString &AValue) override { FTo[i] = AValue; }
  void SetCCAddresses(int, const QString &) override {}
  void SetBCCAddresses(int, const QString &) override {}
  void SetSubject(int i, const QString &AValue) override { FSubject[i] = AValue; }
  void SetTemplate(int i, const QString &AValue) override { FOwn[i] = AValue; }

private:
  QStringList FTo, FSubject, FOwn;
};

class EmailWindow : public ::testing::Test
{
protected:
  TPostOffice Office;
  Tfrm_EMAIL::TSenderFactory Saved;
  QStringList Messages;
  int Logs = 0;

  void SetUp() override
  {
    Saved = Tfrm_EMAIL::SenderFactory();
    Tfrm_EMAIL::SenderFactory() = [this](const QString &, const QString &, const QString &) {
      return std::make_shared<TRecordingSender>(Office);
    };
  }
  void TearDown() override
  {
    Office.Release();
    Tfrm_EMAIL::SenderFactory() = Saved;
  }
  std::unique_ptr<Tfrm_EMAIL> Window(std::shared_ptr<TPlainController> AController)
  {
    auto w = std::make_unique<Tfrm_EMAIL>(AController);
    w->Message = [this](const QString &AText) { Messages << AText; };
    w->ShowLog = [this] { ++Logs; };
    w->OpenFile = [](const QString &) {};
    w->LoadSettings();
    return w;
  }
  static void Run(Tfrm_EMAIL &AWindow, const std::function<void()> &AWhileSending = {})
  {
    QSignalSpy finished(&AWindow, &Tfrm_EMAIL::SendFinished);
    AWindow.SendEmails();
    if (AWhileSending)
      AWhileSending();
    ASSERT_TRUE(finished.count() > 0 || finished.wait(30000));
  }
  static QList<TEmailStatus> Statuses(const Tfrm_EMAIL &AWindow)
  {
    QList<TEmailStatus> s;
    for (const TEmailLogRecord &r : AWindow.EmailLog())
      s << r.Status;
    return s;
  }
};

using S = TEmailStatus;

// Five e-mails, the third to a wrong address: four are sent and stored, the log is shown;
// after the address is corrected the next run sends only the third and closes with OK.
TEST_F(EmailWindow, FailedAddressIsSentAloneInTheNextRun)
{
  auto c = std::make_shared<TPlainController>(5);
  c->SetRecipients(2, QStringLiteral("rossz@"));
  auto w = Window(c);
  Run(*w);
  EXPECT_EQ(Statuses(*w), (QList<S>{S::esSendOk, S::esSendOk, S::esSendError, S::esSendOk, S::esSendOk}));
  EXPECT_EQ(EmailStatusText(w->EmailLog()[2].Status), QStringLiteral("Hiba a küldéskor"));
  EXPECT_EQ(w->EmailLog()[2].LogMessage, QStringLiteral("Ismeretlen címzett: rossz@"));
  EXPECT_EQ(Logs, 1);
  EXPECT_TRUE(Messages.isEmpty());
  ASSERT_EQ(c->Saved.size(), 1u);
  EXPECT_EQ(Office.Sent.size(), 4);
  for (const QString &m : Office.Sent) {
    const QStringList parts = m.split(u'|');
    const QString i = parts[1].mid(6);
    EXPECT_EQ(parts[0], QStringLiteral("c") + i + QStringLiteral("@pelda.hu"));
    EXPECT_EQ(parts[2], QStringLiteral("m") + i + QStringLiteral(".pdf"));
    EXPECT_TRUE(parts[3].contains(QStringLiteral("Kedves Partner ") + i + u'!')) << parts[3].toStdString();
  }
  EXPECT_NE(w->result(), int(QDialog::Accepted));

  c->SetRecipients(2, QStringLiteral("c2@pelda.hu"));
  Office.Sent.clear();
  Run(*w);
  EXPECT_EQ(Office.Sent.size(), 1);
  EXPECT_TRUE(Office.Sent.value(0).startsWith(QStringLiteral("c2@pelda.hu|Levél 2|")));
  ASSERT_EQ(c->Saved.size(), 2u);
  // The second store sees the first run's e-mails as already stored.
  const std::vector<TEmailLogRecord> &second = c->Saved[1];
  EXPECT_TRUE(second[0].Processed);
  EXPECT_FALSE(second[2].Processed);
  EXPECT_EQ(second[2].Status, S::esSendOk);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Minden levél sikeresen elküldésre került!")});
  EXPECT_EQ(w->result(), int(QDialog::Accepted));
}

// Cancel while the five workers are sending: what they had in hand is sent and stored, the
// two e-mails never started are cancelled; the window may not close during the run.
TEST_F(EmailWindow, CancelKeepsWhatWasSent)
{
  auto c = std::make_shared<TPlainController>(7);
  auto w = Window(c);
  {
    std::lock_guard<std::mutex> g(Office.Lock);
    Office.Hold = true;
  }
  Run(*w, [&] {
    ASSERT_TRUE(Office.WaitForWaiting(5));
    EXPECT_TRUE(w->Sending());
    QSignalSpy rejected(w.get(), &QDialog::rejected);
    w->reject(); // refused while sending
    EXPECT_EQ(rejected.count(), 0);
    w->CancelSend();
    EXPECT_FALSE(w->a_CANCELSEND->isEnabled());
    Office.Release();
  });
  EXPECT_EQ(Statuses(*w), (QList<S>{S::esSendOk, S::esSendOk, S::esSendOk, S::esSendOk, S::esSendOk, S::esUserCancel,
                                    S::esUserCancel}));
  EXPECT_EQ(w->EmailLog()[6].LogMessage, QStringLiteral("Az e-mailek küldését a felhasználó megszakította!"));
  ASSERT_EQ(c->Saved.size(), 1u);
  EXPECT_EQ(Office.Sent.size(), 5);
  EXPECT_EQ(Logs, 1) << "several e-mails, some sent: the log";
  EXPECT_FALSE(w->Sending());
}

// One e-mail: no navigator, no template toggle; a cancelled run says so instead of the log,
// and what was sent is stored.
TEST_F(EmailWindow, OneEmailCancelledSaysSo)
{
  auto c = std::make_shared<TPlainController>(1);
  auto w = Window(c);
  EXPECT_FALSE(w->li_NAVIGATION->isVisibleTo(w.get()));
  EXPECT_EQ(w->FChangeTemplateButton, nullptr);
  {
    std::lock_guard<std::mutex> g(Office.Lock);
    Office.Hold = true;
  }
  // Cancelled while its one e-mail is being sent: that one goes, and the run says it was
  // cancelled instead of showing the log.
  Run(*w, [&] {
    ASSERT_TRUE(Office.WaitForWaiting(1));
    w->CancelSend();
    Office.Release();
  });
  EXPECT_EQ(Statuses(*w), QList<S>{S::esSendOk});
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Az e-mailek küldését a felhasználó megszakította!")});
  ASSERT_EQ(c->Saved.size(), 1u);
  EXPECT_EQ(Logs, 0);
}

} // namespace
