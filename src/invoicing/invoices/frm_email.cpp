/*
 * Lets the user edit, preview and send a batch of e-mails that an IEmailController holds, then
 * logs the outcome of each. Moving between e-mails stores the edited body first and then loads the
 * next one into the editors, while address and settings edits go straight to the controller.
 * Sending runs in stages: a connection test and a mail merge on the GUI thread, then pool workers
 * that draw e-mail indexes from a shared counter, then a queued EndRun that restores the window
 * and reports. FEmailLog and FWork are indexed like the controller's e-mails and must keep that
 * size during a run. FCancelled is the one stop signal, polled between e-mails.
 */
#include "frm_email.h"

#include "common/editvalidator.h"
#include "registers/templates/frame_richcontrol.h"
#include "shell/dm_datacommon.h"
#include "zef/common/dialogs.h"
#include "zef/common/rtti.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdatapreview.h"
#include "zef/ui/zefemailsender.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using zef::TDateTime;

namespace invoicingemail {

// One line of the result log as the preview shows it.
struct TEmailLogPreviewRow
{
  ZEF_RTTI_RECORD(TEmailLogPreviewRow)
  QString Info;
  // Already the display text from EmailStatusText, not the status value, so the preview column can
  // be a plain string.
  QString Status;
  TDateTime LogTime;
  QString LogMessage;
  friend bool operator==(const TEmailLogPreviewRow &, const TEmailLogPreviewRow &) = default;
};

// Each field is tied to a preview column by name. The names must match those in the TableView of
// DefaultShowLog, so rename a column in both places.
ZEF_RTTI_DEFINE_RECORD(TEmailLogPreviewRow, "invoicing.frm_email")
{
  b.Field(QStringLiteral("Info"), &Self::Info).Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_INFO"));
  b.Field(QStringLiteral("Status"), &Self::Status).Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_STATUS"));
  b.Field(QStringLiteral("LogTime"), &Self::LogTime).Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_LOGTIME"));
  b.Field(QStringLiteral("LogMessage"), &Self::LogMessage)
      .Attr<zef::DataPreviewColumnNameAttribute>(QStringLiteral("col_LOGMESSAGE"));
}

} // namespace invoicingemail

namespace {

// Holds accented characters, so it has to be turned into a QString with fromUtf8. It serves both
// as the log text of each unsent e-mail and as the message after a cancelled run.
const char *const kUserCancel = "Az e-mailek küldését a felhasználó megszakította!";
// Both the thread limit of the pool and the number of tasks a run starts, so all the tasks can run
// side by side and none waits for another to finish.
constexpr int kWorkers = 5;

} // namespace

// ---------------------------------------------------------------------------------------

void TOrvenaEmailNaigator::SetEmailIndex(int AIndex)
{
  // Steps outside 0..count-1 are ignored, and so is a step to the index already shown. OnChange
  // therefore fires only on a real move; with no e-mails it never fires from here, and ShowEmail
  // is not reached.
  if (FEmailCount == 0 || AIndex == FEmailIndex || AIndex < 0 || AIndex >= FEmailCount)
    return;
  FEmailIndex = AIndex;
  if (OnChange)
    OnChange();
}

QString TOrvenaEmailNaigator::InfoText() const
{
  return QStringLiteral("%1/%2").arg(FEmailCount).arg(FEmailIndex + 1);
}

// ---------------------------------------------------------------------------------------

Tfrm_EMAIL::TSenderFactory &Tfrm_EMAIL::SenderFactory()
{
  // A function-local static returned by reference: assigning to it replaces how senders are made
  // for the connection test and the workers alike, because both go through BuildSender.
  static TSenderFactory f = [](const QString &AServer, const QString &AUser, const QString &APassword) {
    return zef::CreateEmailSender(AServer, AUser, APassword);
  };
  return f;
}

// Prepare has to come first, since the constructor already reads GetCount to size the navigator
// and to decide on the template toggle. The result is true when the dialog was accepted, which
// RunEnded does once all e-mails are sent; closing after a partial run gives false.
bool Tfrm_EMAIL::Execute(std::shared_ptr<IEmailController> AController)
{
  AController->Prepare();
  QWidget *owner = QApplication::activeWindow();
  Tfrm_EMAIL w(std::move(AController), owner);
  return w.exec() == QDialog::Accepted;
}

Tfrm_EMAIL::Tfrm_EMAIL(std::shared_ptr<IEmailController> AController, QWidget *AParent)
    : QDialog(AParent), FController(std::move(AController))
{
  setObjectName(QStringLiteral("frm_EMAIL"));
  FPool.setMaxThreadCount(kWorkers);
  // Message, ShowLog and OpenFile are replaceable callbacks holding the default behaviour. The
  // rest of the class reports through them instead of opening dialogs or viewers directly.
  Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };
  ShowLog = [this] { DefaultShowLog(); };
  OpenFile = [](const QString &APath) { QDesktopServices::openUrl(QUrl::fromLocalFile(APath)); };
  Build();
  // Created after Build, so the slots and merge callbacks that may run earlier test
  // FEmailNavigator for null and treat that case as index -1, meaning no e-mail is shown.
  FEmailNavigator = std::make_unique<TOrvenaEmailNaigator>(FController->GetCount());
  FEmailNavigator->OnChange = [this] { ShowEmail(); };
  rc_EMAIL->AddMailMergeController(this);
  // The toggle between the common and the e-mail's own template, only for several e-mails.
  if (FController->GetCount() >= 2) {
    auto *bar = new QToolBar(QStringLiteral("Tools"), rc_EMAIL);
    bar->setObjectName(QStringLiteral("bar_TOOLS"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    FChangeTemplateButton = new QToolButton(bar);
    FChangeTemplateButton->setObjectName(QStringLiteral("btn_CHANGETEMPLATE"));
    FChangeTemplateButton->setCheckable(true);
    bar->addWidget(FChangeTemplateButton);
    // The target state comes from FCustomTemplate, not from the button's own checked state, which
    // Qt has already flipped by the time clicked arrives. UpdateTemplateButton then sets the two
    // equal again.
    connect(FChangeTemplateButton, &QToolButton::clicked, this, [this] { SetCustomTemplate(!FCustomTemplate); });
    static_cast<QVBoxLayout *>(rc_EMAIL->layout())->insertWidget(0, bar);
    // Gives the new button its first text, icon and check state.
    SetCustomTemplate(false);
  }
}

// The workers use this object's controller, log and prepared bodies, so the flag is raised first
// to make them stop after their current e-mail, and the members are released only when the pool is
// idle. Waiting without the flag would hold the window until the whole batch had gone out.
Tfrm_EMAIL::~Tfrm_EMAIL()
{
  FCancelled = true;
  FPool.waitForDone();
  rc_EMAIL->AddMailMergeController(nullptr);
}

void Tfrm_EMAIL::Build()
{
  resize(900, 700);
  auto *root = new QVBoxLayout(this);
  tc_MAIN = new QTabWidget(this);
  tc_MAIN->setObjectName(QStringLiteral("tc_MAIN"));
  root->addWidget(tc_MAIN, 1);

  // E-MAIL ADATOK
  auto *page = new QWidget(tc_MAIN);
  page->setObjectName(QStringLiteral("ts_EMAILADATOK"));
  auto *pl = new QVBoxLayout(page);
  auto *top = new QHBoxLayout;
  li_NAVIGATION = new QWidget(page);
  li_NAVIGATION->setObjectName(QStringLiteral("li_NAVIGATION"));
  li_NAVIGATION->setToolTip(QStringLiteral("Navigáció az e-mailek között"));
  auto *nl = new QHBoxLayout(li_NAVIGATION);
  nl->setContentsMargins(0, 0, 0, 0);
  nl->addWidget(new QLabel(QStringLiteral("Navigáció:"), li_NAVIGATION));
  // Creates one navigation button and binds it to a navigator step. The helper may capture Build's
  // locals by reference because it is used only inside Build; the connected slot lives on after
  // Build returns, so it captures the member pointer by value.
  const auto navButton = [&](const char *AName, const QString &AText, const QString &AHint,
                             void (TOrvenaEmailNaigator::*AStep)()) {
    auto *b = new QToolButton(li_NAVIGATION);
    b->setObjectName(QString::fromLatin1(AName));
    b->setText(AText);
    b->setToolTip(AHint);
    connect(b, &QToolButton::clicked, this, [this, AStep] { NavigatorAction([this, AStep] { (FEmailNavigator.get()->*AStep)(); }); });
    nl->addWidget(b);
    return b;
  };
  btn_FIRST = navButton("btn_FIRST", QStringLiteral("|<"), QStringLiteral("Első"), &TOrvenaEmailNaigator::First);
  btn_PRIOR = navButton("btn_PRIOR", QStringLiteral("<"), QStringLiteral("Előző"), &TOrvenaEmailNaigator::Prior);
  lb_NAVINFO = new QLabel(li_NAVIGATION);
  lb_NAVINFO->setObjectName(QStringLiteral("lb_NAVINFO"));
  nl->addWidget(lb_NAVINFO);
  btn_NEXT = navButton("btn_NEXT", QStringLiteral(">"), QStringLiteral("Következő"), &TOrvenaEmailNaigator::Next);
  btn_LAST = navButton("btn_LAST", QStringLiteral(">|"), QStringLiteral("Utolsó"), &TOrvenaEmailNaigator::Last);
  top->addWidget(li_NAVIGATION);
  top->addStretch(1);
  btn_ATTACHMENTS = new QToolButton(page);
  btn_ATTACHMENTS->setObjectName(QStringLiteral("btn_ATTACHMENTS"));
  btn_ATTACHMENTS->setText(QStringLiteral("Csatolmány"));
  btn_ATTACHMENTS->setPopupMode(QToolButton::MenuButtonPopup);
  btn_ATTACHMENTS->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btn_ATTACHMENTS->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  btn_ATTACHMENTS->setMenu(new QMenu(btn_ATTACHMENTS));
  connect(btn_ATTACHMENTS, &QToolButton::clicked, this, [this] { ViewAttachment(0); });
  top->addWidget(btn_ATTACHMENTS);
  pl->addLayout(top);
  auto *form = new QFormLayout;
  const auto addressEdit = [&](const char *AName, const QString &ALabel, int ATag) {
    auto *e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(AName));
    e->setProperty("Tag", ATag);
    form->addRow(ALabel, e);
    // textEdited reports typing only, not setText, so loading an e-mail does not write its own
    // values back. ATag selects the controller field: 1 recipients, 2 copy, 3 blind copy, anything
    // else the subject.
    connect(e, &QLineEdit::textEdited, this, [this, e, ATag](const QString &AText) {
      const int i = FEmailNavigator ? FEmailNavigator->EmailIndex() : -1;
      if (FLoading || i < 0)
        return;
      switch (ATag) {
      case 1: FController->SetRecipients(i, AText); break;
      case 2: FController->SetCCAddresses(i, AText); break;
      case 3: FController->SetBCCAddresses(i, AText); break;
      default: FController->SetSubject(i, AText); break;
      }
      Q_UNUSED(e);
    });
    return e;
  };
  me_RCPADDRESSES = addressEdit("me_RCPADDRESSES", QStringLiteral("Címzettek:"), 1);
  me_CCADDRESSES = addressEdit("me_CCADDRESSES", QStringLiteral("Másolatot kapnak:"), 2);
  me_BCCADDRESSES = addressEdit("me_BCCADDRESSES", QStringLiteral("Titkos másolatot kapnak:"), 3);
  ed_EMAILSUBJECT = addressEdit("ed_EMAILSUBJECT", QStringLiteral("Levél tárgya:"), 4);
  pl->addLayout(form);
  rc_EMAIL = new Tframe_RICHCONTROL(page);
  rc_EMAIL->setObjectName(QStringLiteral("rc_EMAIL"));
  rc_EMAIL->a_RE_NEW->setVisible(false);
  rc_EMAIL->a_RE_SAVE->setVisible(false);
  pl->addWidget(rc_EMAIL, 1);
  tc_MAIN->addTab(page, QStringLiteral("E-MAIL ADATOK"));

  // BEÁLLÍTÁSOK
  auto *settings = new QWidget(tc_MAIN);
  settings->setObjectName(QStringLiteral("ts_BEALLITASOK"));
  auto *sl = new QVBoxLayout(settings);
  auto *smtp = new QGroupBox(QStringLiteral("SMTP beállítások"), settings);
  auto *sf = new QFormLayout(smtp);
  const auto lineEdit = [this](QWidget *AParent, const char *AName) {
    auto *e = new QLineEdit(AParent);
    e->setObjectName(QString::fromLatin1(AName));
    return e;
  };
  ed_SMTP_SERVER = lineEdit(smtp, "ed_SMTP_SERVER");
  sf->addRow(QStringLiteral("Server:"), ed_SMTP_SERVER);
  spe_SMTP_PORT = new QSpinBox(smtp);
  spe_SMTP_PORT->setObjectName(QStringLiteral("spe_SMTP_PORT"));
  spe_SMTP_PORT->setRange(0, 65535);
  sf->addRow(QStringLiteral("Port:"), spe_SMTP_PORT);
  ed_SMTP_USER = lineEdit(smtp, "ed_SMTP_USER");
  sf->addRow(QStringLiteral("Felhasználó:"), ed_SMTP_USER);
  ed_SMTP_PASSWORD = lineEdit(smtp, "ed_SMTP_PASSWORD");
  ed_SMTP_PASSWORD->setEchoMode(QLineEdit::Password);
  Tdm_DataCommon::AddPasswordViewButton(ed_SMTP_PASSWORD);
  sf->addRow(QStringLiteral("Jelszó:"), ed_SMTP_PASSWORD);
  cb_SMTP_SECURITY = new QComboBox(smtp);
  cb_SMTP_SECURITY->setObjectName(QStringLiteral("cb_SMTP_SECURITY"));
  // The position in this list is the stored security value, and BuildSender casts the same number
  // to TzefEmailSecurityMode. The order 0, 1, 2 must stay in step with that enumeration.
  cb_SMTP_SECURITY->addItems({QStringLiteral("<NINCS>"), QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS")});
  sf->addRow(QStringLiteral("Titkosítás:"), cb_SMTP_SECURITY);
  sl->addWidget(smtp);
  auto *sender = new QGroupBox(QStringLiteral("Küldő adatai"), settings);
  auto *kf = new QFormLayout(sender);
  me_SENDERADDRESS = lineEdit(sender, "me_SENDERADDRESS");
  kf->addRow(QStringLiteral("Küldő e-mail:"), me_SENDERADDRESS);
  ed_SENDERNAME = lineEdit(sender, "ed_SENDERNAME");
  kf->addRow(QStringLiteral("Küldő neve:"), ed_SENDERNAME);
  sl->addWidget(sender);
  sl->addStretch(1);
  tc_MAIN->addTab(settings, QStringLiteral("BEÁLLÍTÁSOK"));
  const auto settingChanged = [this](QLineEdit *AEdit, void (IEmailController::*ASet)(const QString &)) {
    // Unlike textEdited, textChanged also fires for setText. FLoading is thus what keeps
    // LoadSettings from writing values back, while the send button is still re-evaluated on each
    // change.
    connect(AEdit, &QLineEdit::textChanged, this, [this, ASet](const QString &AText) {
      if (!FLoading)
        (FController.get()->*ASet)(AText);
      UpdateSendEnabled();
    });
  };
  settingChanged(ed_SMTP_SERVER, &IEmailController::SetSMTPServer);
  settingChanged(ed_SMTP_USER, &IEmailController::SetSMTPUser);
  settingChanged(ed_SMTP_PASSWORD, &IEmailController::SetSMTPPassword);
  settingChanged(me_SENDERADDRESS, &IEmailController::SetSenderEmail);
  settingChanged(ed_SENDERNAME, &IEmailController::SetSenderName);
  connect(spe_SMTP_PORT, &QSpinBox::valueChanged, this, [this](int AValue) {
    if (!FLoading)
      FController->SetSMTPPort(AValue);
  });
  connect(cb_SMTP_SECURITY, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (!FLoading && AIndex >= 0)
      FController->SetSMTPSecurity(AIndex);
  });

  TEditValidator::AddDef(me_RCPADDRESSES, TValidatorType::vtEMAIL_LIST);
  TEditValidator::AddDef(me_CCADDRESSES, TValidatorType::vtEMAIL_LIST);
  TEditValidator::AddDef(me_BCCADDRESSES, TValidatorType::vtEMAIL_LIST);
  TEditValidator::AddDef(me_SENDERADDRESS, TValidatorType::vtEMAIL);

  // The button row.
  auto *buttons = new QHBoxLayout;
  li_PROGRESS = new QWidget(this);
  li_PROGRESS->setObjectName(QStringLiteral("li_PROGRESS"));
  auto *prl = new QHBoxLayout(li_PROGRESS);
  prl->setContentsMargins(0, 0, 0, 0);
  lb_PROGRESS = new QLabel(li_PROGRESS);
  pb_EMAIL = new QProgressBar(li_PROGRESS);
  pb_EMAIL->setObjectName(QStringLiteral("pb_EMAIL"));
  prl->addWidget(lb_PROGRESS);
  prl->addWidget(pb_EMAIL, 1);
  li_PROGRESS->setVisible(false);
  buttons->addWidget(li_PROGRESS, 1);
  buttons->addStretch();
  a_SENDEMAIL = new QAction(QStringLiteral("E-mail(ek) küldése"), this);
  a_SENDEMAIL->setObjectName(QStringLiteral("a_SENDEMAIL"));
  a_SENDEMAIL->setToolTip(QStringLiteral("E-mailek küldése"));
  connect(a_SENDEMAIL, &QAction::triggered, this, [this] { SendEmails(); });
  a_CLOSE = new QAction(QStringLiteral("Bezár"), this);
  a_CLOSE->setObjectName(QStringLiteral("a_CLOSE"));
  connect(a_CLOSE, &QAction::triggered, this, [this] { reject(); });
  a_CANCELSEND = new QAction(QStringLiteral("Megszakít"), this);
  a_CANCELSEND->setObjectName(QStringLiteral("a_CANCELSEND"));
  a_CANCELSEND->setToolTip(QStringLiteral("E-mail küldés megszakítása"));
  connect(a_CANCELSEND, &QAction::triggered, this, [this] { CancelSend(); });
  btn_SENDMAIL = new QPushButton(a_SENDEMAIL->text(), this);
  btn_SENDMAIL->setObjectName(QStringLiteral("btn_SENDMAIL"));
  btn_SENDMAIL->setToolTip(a_SENDEMAIL->toolTip());
  connect(btn_SENDMAIL, &QPushButton::clicked, a_SENDEMAIL, &QAction::trigger);
  // Keeps the button in step when only the action is switched, as LoadSettings does when there are
  // no e-mails.
  connect(a_SENDEMAIL, &QAction::changed, btn_SENDMAIL, [this] { btn_SENDMAIL->setEnabled(a_SENDEMAIL->isEnabled()); });
  btn_CLOSE = new QPushButton(a_CLOSE->text(), this);
  btn_CLOSE->setObjectName(QStringLiteral("btn_CLOSE"));
  // One button with two roles: it cancels while a run is on and closes otherwise. SendEmails and
  // EndRun change its caption to match.
  connect(btn_CLOSE, &QPushButton::clicked, this, [this] { (FSending ? a_CANCELSEND : a_CLOSE)->trigger(); });
  buttons->addWidget(btn_SENDMAIL);
  buttons->addWidget(btn_CLOSE);
  root->addLayout(buttons);
}

// A window can be shown several times, for instance after being hidden. FShown limits the load to
// the first time, so edits and the log are not reset.
void Tfrm_EMAIL::showEvent(QShowEvent *AEvent)
{
  QDialog::showEvent(AEvent);
  if (!FShown) {
    FShown = true;
    LoadSettings();
  }
}

void Tfrm_EMAIL::LoadSettings()
{
  // Set here as well, so that a direct call before the window appears is not repeated by
  // showEvent.
  FShown = true;
  FCanClose = true;
  setWindowTitle(FController->GetCaption());
  const int count = FController->GetCount();
  // One fresh entry per e-mail, in the controller's order. Later code uses the e-mail index
  // directly on this vector, without a check of its own.
  FEmailLog.assign(size_t(count), TEmailLogRecord());
  for (int i = 0; i < count; ++i)
    FEmailLog[size_t(i)].Info = FController->GetInfo(i);
  li_NAVIGATION->setVisible(count > 1);
  // Must be read before First() below, because ShowEmail puts this text in the editor for an
  // e-mail that has no template of its own.
  FCommonTemplate = FController->GetCommonTemplate();
  FLoading = true;
  ed_SMTP_SERVER->setText(FController->GetSMTPServer());
  spe_SMTP_PORT->setValue(FController->GetSMTPPort());
  ed_SMTP_USER->setText(FController->GetSMTPUser());
  ed_SMTP_PASSWORD->setText(FController->GetSMTPPassword());
  me_SENDERADDRESS->setText(FController->GetSenderEmail());
  ed_SENDERNAME->setText(FController->GetSenderName());
  const int security = FController->GetSMTPSecurity();
  // A stored value outside 0..2 falls back to the first entry, no encryption; BuildSender applies
  // the same rule. A stored 7, for example, is shown as index 0 and sent as esmNone.
  cb_SMTP_SECURITY->setCurrentIndex(security >= 0 && security <= 2 ? security : 0);
  FLoading = false;
  UpdateSendEnabled();
  // Moving to the first e-mail fires OnChange, and that is what fills the editors through
  // ShowEmail.
  FEmailNavigator->First();
  if (count == 0)
    a_SENDEMAIL->setEnabled(false);
}

// The step replaces the editor's content through ShowEmail, so the body being left is stored
// before it. New ways of navigating should go through here too, or unsaved body edits are lost.
void Tfrm_EMAIL::NavigatorAction(const std::function<void()> &AStep)
{
  if (FEmailNavigator->EmailIndex() >= 0)
    StoreShownBody();
  AStep();
}

void Tfrm_EMAIL::UpdateNavigator()
{
  lb_NAVINFO->setText(FEmailNavigator->InfoText());
  btn_FIRST->setEnabled(!FEmailNavigator->IsFirst());
  btn_PRIOR->setEnabled(!FEmailNavigator->IsFirst());
  btn_NEXT->setEnabled(!FEmailNavigator->IsLast());
  btn_LAST->setEnabled(!FEmailNavigator->IsLast());
}

void Tfrm_EMAIL::ShowEmail()
{
  const int i = FEmailNavigator->EmailIndex();
  if (i < 0)
    return;
  FLoading = true;
  me_RCPADDRESSES->setText(FController->GetRecipients(i));
  me_CCADDRESSES->setText(FController->GetCCAddresses(i));
  me_BCCADDRESSES->setText(FController->GetBCCAddresses(i));
  ed_EMAILSUBJECT->setText(FController->GetSubject(i));
  FLoading = false;
  rc_EMAIL->RequestMailMergeData();
  RebuildAttachments(i);
  const QString own = FController->GetTemplate(i);
  // An empty own template means that the e-mail uses the common one. With three e-mails of which
  // only the second has its own text, the editor shows common, own, common.
  rc_EMAIL->SetRTFText(own.isEmpty() ? FCommonTemplate : own);
  // Text set by the program is not a user edit. Without this, StoreShownBody could save the
  // freshly loaded text as a change.
  rc_EMAIL->ClearModifiedFlag();
  FCustomTemplate = !own.isEmpty();
  UpdateTemplateButton();
  UpdateNavigator();
}

void Tfrm_EMAIL::RebuildAttachments(int AIndex)
{
  QMenu *menu = btn_ATTACHMENTS->menu();
  // Qt deletes the actions the menu owns, and their connections go with them, so no entry for the
  // previous e-mail's attachments remains.
  menu->clear();
  const int count = FController->GetAttachmentCount(AIndex);
  btn_ATTACHMENTS->setVisible(count > 0);
  for (int j = 0; j < count; ++j) {
    QAction *a = menu->addAction(style()->standardIcon(QStyle::SP_FileIcon), FController->GetAttachmentName(AIndex, j));
    a->setData(j);
    connect(a, &QAction::triggered, this, [this, j] { ViewAttachment(j); });
  }
  if (count > 0)
    btn_ATTACHMENTS->setText(FController->GetAttachmentName(AIndex, 0));
}

// Writes an edited body to where it came from: the e-mail's own template, or the common text
// shared by all e-mails without one. An unmodified body is not stored, so merely switching to an
// own template and moving on leaves the e-mail on the common one.
void Tfrm_EMAIL::StoreShownBody()
{
  const int i = FEmailNavigator->EmailIndex();
  if (i < 0 || !rc_EMAIL->Modified())
    return;
  if (FCustomTemplate)
    FController->SetTemplate(i, rc_EMAIL->RTFText());
  else
    FCommonTemplate = rc_EMAIL->RTFText();
  rc_EMAIL->ClearModifiedFlag();
}

void Tfrm_EMAIL::SetCustomTemplate(bool AOwn)
{
  const int i = FEmailNavigator ? FEmailNavigator->EmailIndex() : -1;
  // The text is touched only when an e-mail is shown and the mode really changes; otherwise the
  // call just refreshes the flag and the button.
  if (i >= 0 && AOwn != FCustomTemplate) {
    if (AOwn) {
      // What was changed before the switch belongs to the common template.
      if (rc_EMAIL->Modified()) {
        FCommonTemplate = rc_EMAIL->RTFText();
        rc_EMAIL->ClearModifiedFlag();
      }
    } else {
      // Going back to the common template discards the e-mail's own text, because an empty
      // template is the mark for "use the common one". The editor is reloaded to match.
      FController->SetTemplate(i, QString());
      rc_EMAIL->SetRTFText(FCommonTemplate);
      rc_EMAIL->ClearModifiedFlag();
    }
  }
  FCustomTemplate = AOwn;
  UpdateTemplateButton();
}

void Tfrm_EMAIL::UpdateTemplateButton()
{
  if (!FChangeTemplateButton)
    return;
  FChangeTemplateButton->setChecked(FCustomTemplate);
  FChangeTemplateButton->setText(FCustomTemplate ? QStringLiteral("<EGYEDI SABLON>") : QStringLiteral("<KÖZÖS SABLON>"));
  FChangeTemplateButton->setIcon(style()->standardIcon(FCustomTemplate ? QStyle::SP_FileDialogDetailedView
                                                                       : QStyle::SP_FileDialogListView));
  FChangeTemplateButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QFont f = FChangeTemplateButton->font();
  f.setBold(FCustomTemplate);
  FChangeTemplateButton->setFont(f);
}

// Writes the attachment to a temporary file, hands it to OpenFile and returns its path. An empty
// string means nothing was opened: no e-mail shown, empty content, or a failure the user has been
// told about.
QString Tfrm_EMAIL::ViewAttachment(int j)
{
  const int i = FEmailNavigator->EmailIndex();
  if (i < 0)
    return QString();
  QByteArray bytes;
  try {
    FController->GetAttachment(i, j, bytes);
  } catch (const zef::Exception &e) {
    Message(zef::UserTextOf(e));
    return QString();
  }
  if (bytes.isEmpty())
    return QString();
  // A private file of this user (created 0600 under the user's own cache folder) with a
  // unique name: nobody else can read it or put something in its place. It is removed when
  // the window closes.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (folder.isEmpty())
    folder = QDir::homePath() + QStringLiteral("/.cache");
  folder += QStringLiteral("/attachments");
  if (!QDir().mkpath(folder)) {
    Message(QStringLiteral("A csatolmány ideiglenes mappája nem hozható létre: ") + folder);
    return QString();
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The ending is kept so that the desktop can pick a viewer by file type. QFileInfo takes the
  // part after the last dot: "a.tar.gz" gives "gz", while a name without a dot, such as "scan", is
  // treated as pdf.
  QString suffix = QFileInfo(FController->GetAttachmentName(i, j)).suffix();
  if (suffix.isEmpty())
    suffix = QStringLiteral("pdf");
  auto *file = new QTemporaryFile(folder + QStringLiteral("/orvena.tmp.XXXXXX.") + suffix, this);
  // A short write counts as a failure too, and flush brings out errors that buffering would hide
  // until later. The file object is deleted on this path, which also removes the partial file.
  if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
    Message(QStringLiteral("A csatolmány nem írható ki: ") + file->errorString());
    delete file;
    return QString();
  }
  const QString path = file->fileName();
  // Closing releases the handle for the viewer but leaves the file on disk; QTemporaryFile removes
  // it when the object is destroyed, here together with its parent window.
  file->close();
  OpenFile(path);
  return path;
}

std::unique_ptr<zef::TzefDataSet> Tfrm_EMAIL::CreateMailMergeDataSet()
{
  return FController->CreateMergeFields();
}

void Tfrm_EMAIL::FillMailMergeData(zef::TzefDataSet &ADataSet)
{
  const int i = FEmailNavigator ? FEmailNavigator->EmailIndex() : -1;
  if (i >= 0)
    FController->FillMergeData(i, ADataSet);
}

// Server, user, password and sender address are required. The password is not trimmed, since
// blanks may belong to it. Port and recipients are not part of this condition.
bool Tfrm_EMAIL::SendEnabled() const
{
  return !ed_SMTP_SERVER->text().trimmed().isEmpty() && !ed_SMTP_USER->text().trimmed().isEmpty() &&
         !ed_SMTP_PASSWORD->text().isEmpty() && !me_SENDERADDRESS->text().trimmed().isEmpty();
}

void Tfrm_EMAIL::UpdateSendEnabled()
{
  a_SENDEMAIL->setEnabled(SendEnabled() && !FSending);
  btn_SENDMAIL->setEnabled(a_SENDEMAIL->isEnabled());
}

void Tfrm_EMAIL::SetProgress(const QString &ACaption, bool ABar)
{
  lb_PROGRESS->setText(ACaption);
  pb_EMAIL->setVisible(ABar);
  // Painted at once because the connection test that follows blocks the GUI thread, and a normal
  // update would wait until it had finished.
  li_PROGRESS->repaint();
}

void Tfrm_EMAIL::ProgressStep()
{
  ++FProgressIndex;
  pb_EMAIL->setValue(qMin(FProgressIndex, pb_EMAIL->maximum()));
}

void Tfrm_EMAIL::SetLog(int AIndex, TEmailStatus AStatus, const QString &AMessage)
{
  TEmailLogRecord &r = FEmailLog[size_t(AIndex)];
  r.Status = AStatus;
  r.LogMessage = AMessage;
  r.LogTime = TDateTime::FromQDateTime(QDateTime::currentDateTime());
}

std::shared_ptr<zef::IzefEmailSender> Tfrm_EMAIL::BuildSender() const
{
  // Reads the settings from the controller rather than the widgets, so it can also be called on a
  // worker thread. Each call builds a separate sender, and each worker keeps its own for all the
  // e-mails it draws.
  std::shared_ptr<zef::IzefEmailSender> s =
      SenderFactory()(FController->GetSMTPServer(), FController->GetSMTPUser(), FController->GetSMTPPassword());
  const int security = FController->GetSMTPSecurity();
  // A negative port becomes 0 before the cast; otherwise -1 would turn into 4294967295.
  s->SetPort(uint32_t(qMax(0, FController->GetSMTPPort())))
      .SetSecurityMode(security >= 0 && security <= 2 ? zef::TzefEmailSecurityMode(security)
                                                      : zef::TzefEmailSecurityMode::esmNone)
      .SetFromAddress(FController->GetSenderEmail())
      .SetFromName(FController->GetSenderName());
  return s;
}

void Tfrm_EMAIL::SendEmails()
{
  if (FSending || !SendEnabled())
    return;
  // The merge reads FCommonTemplate and the controller's templates, not the editor, so the body on
  // screen has to be stored first or its latest edits would not be sent.
  StoreShownBody();
  const int count = FController->GetCount();
  // An e-mail not sent in an earlier run waits again; a sent one is never sent twice.
  for (TEmailLogRecord &r : FEmailLog)
    if (r.Status != TEmailStatus::esSendOk)
      r.Status = TEmailStatus::esWaitForSend;
  // Begin.
  FSending = true;
  FCancelled = false;
  FProgressIndex = 0;
  FCurrentEmailIndex = -1;
  // One step for the server test, one per e-mail for the merge and one per e-mail for sending.
  // Three e-mails give 2 * 3 + 1 = 7.
  pb_EMAIL->setRange(0, 2 * count + 1);
  pb_EMAIL->setValue(0);
  FCanClose = false;
  // Locking the tabs also keeps the user from changing addresses and settings that the workers
  // read from the controller during the run.
  tc_MAIN->setEnabled(false);
  btn_SENDMAIL->setVisible(false);
  li_PROGRESS->setVisible(true);
  a_CANCELSEND->setEnabled(true);
  btn_CLOSE->setText(a_CANCELSEND->text());
  btn_CLOSE->setToolTip(a_CANCELSEND->toolTip());
  SetProgress(QStringLiteral("Levelező szerver ellenőrzése folyamatban..."), false);
  FServerError.clear();
  try {
    FServerTestOk = BuildSender()->TestConnection(FServerError);
  } catch (const std::exception &e) {
    FServerTestOk = false;
    FServerError = QString::fromUtf8(e.what());
  }
  ProgressStep();
  if (FServerTestOk) {
    SetProgress(QStringLiteral("Előfeldolgozás"), true);
    FWork.assign(size_t(count), TEmailTemp());
    std::vector<bool> failed(size_t(count), false);
    // Takes one e-mail out of the run without stopping the others. The status esException is no
    // longer esWaitForSend, so Worker skips it, and the failed mark keeps the second merge
    // callback from preparing it.
    const auto fail = [this, &failed](int i, const QString &AText) {
      SetLog(i, TEmailStatus::esException, AText);
      failed[size_t(i)] = true;
    };
    try {
      // The first callback supplies the template and data of e-mail i, the second receives its
      // merged HTML. Attachments are loaded there too, so the workers find them ready in FWork,
      // and an e-mail whose attachment fails to load is not sent without it.
      rc_EMAIL->BulkMailMerge(
          count, FEmailNavigator->EmailIndex(), TMailMergeFormat::mfHtml,
          [&](int i, zef::TzefDataSet &ADataSet, QString &ATemplate, bool &AAbort) {
            AAbort = FCancelled;
            if (AAbort || FEmailLog[size_t(i)].Status == TEmailStatus::esSendOk)
              return;
            const QString own = FController->GetTemplate(i);
            ATemplate = own.isEmpty() ? FCommonTemplate : own;
            try {
              FController->FillMergeData(i, ADataSet);
            } catch (const zef::Exception &e) {
              fail(i, e.Message());
            } catch (const std::exception &e) {
              fail(i, QString::fromUtf8(e.what()));
            }
          },
          [&](int i, const QString &AText, bool &AAbort) {
            if (FEmailLog[size_t(i)].Status != TEmailStatus::esSendOk && !failed[size_t(i)]) {
              try {
                FWork[size_t(i)].Body = AText;
                for (int j = 0; j < FController->GetAttachmentCount(i); ++j) {
                  QByteArray bytes;
                  FController->GetAttachment(i, j, bytes);
                  FWork[size_t(i)].Attachments.push_back(bytes);
                }
              } catch (const zef::Exception &e) {
                fail(i, e.Message());
              } catch (const std::exception &e) {
                fail(i, QString::fromUtf8(e.what()));
              }
            }
            ProgressStep();
            AAbort = FCancelled;
          });
    } catch (const zef::Exception &e) {
      // A merge that could not go on: the e-mails not prepared are not sent.
      for (int i = 0; i < count; ++i)
        if (FEmailLog[size_t(i)].Status == TEmailStatus::esWaitForSend && FWork[size_t(i)].Body.isEmpty())
          fail(i, e.Message());
    }
    SetProgress(QStringLiteral("E-mail(ek) küldése"), true);
  }
  if (!FServerTestOk || FCancelled || count == 0) {
    // Queued even though no worker was started, so that SendEmails returns before SendFinished is
    // emitted, just as in a full run.
    QMetaObject::invokeMethod(this, [this] { EndRun(); }, Qt::QueuedConnection);
    return;
  }
  // Set to the full number before the first start. If it were counted up along with the tasks, a
  // quick first worker could bring it to 0 and end the run while others were still to be started.
  FRunningWorkers = kWorkers;
  for (int w = 0; w < kWorkers; ++w)
    FPool.start([this] {
      Worker();
      // The last worker to finish queues EndRun to the GUI thread, where widgets may be touched.
      // Its progress steps were queued to the same object earlier, so they are handled first.
      if (--FRunningWorkers == 0)
        QMetaObject::invokeMethod(this, [this] { EndRun(); }, Qt::QueuedConnection);
    });
}

void Tfrm_EMAIL::Worker()
{
  if (!FServerTestOk || FCancelled)
    return;
  const int count = FController->GetCount();
  // The counter starts at -1, so the first draw gives 0. With three e-mails and five workers, the
  // draws 0, 1 and 2 get work, while 3 and 4 return without building a sender.
  int i = ++FCurrentEmailIndex;
  if (i >= count)
    return;
  std::shared_ptr<zef::IzefEmailSender> sender = BuildSender();
  while (!FCancelled && i < count) {
    // Skips e-mails sent in an earlier run and those that failed in preparation; they still count
    // as a progress step. A worker writes only the log entry of the index it drew, and neither
    // FEmailLog nor FWork is resized before EndRun.
    if (FEmailLog[size_t(i)].Status == TEmailStatus::esWaitForSend) {
      const TEmailTemp &work = FWork[size_t(i)];
      // The sender is reused for the next e-mail, so the recipients and attachments of the
      // previous one must be cleared first.
      sender->ClearMessage();
      sender->AddRecipients(FController->GetRecipients(i))
          .AddCC(FController->GetCCAddresses(i))
          .AddBCC(FController->GetBCCAddresses(i))
          .SetSubject(FController->GetSubject(i))
          .SetBody(work.Body, zef::TzefEmailBodyStyle::ebsHtml);
      for (size_t j = 0; j < work.Attachments.size(); ++j)
        sender->AddAttachment(FController->GetAttachmentName(i, int(j)), work.Attachments[j]);
      QString error;
      const bool ok = sender->Send(error);
      SetLog(i, ok ? TEmailStatus::esSendOk : TEmailStatus::esSendError, ok ? QString() : error);
    }
    QMetaObject::invokeMethod(this, [this] { ProgressStep(); }, Qt::QueuedConnection);
    i = ++FCurrentEmailIndex;
  }
}

void Tfrm_EMAIL::EndRun()
{
  // The last worker queues this call from inside its task, so the task may not have returned yet.
  // FWork is cleared below only once the pool is idle.
  FPool.waitForDone();
  btn_CLOSE->setText(a_CLOSE->text());
  btn_CLOSE->setToolTip(QString());
  btn_SENDMAIL->setVisible(true);
  tc_MAIN->setEnabled(true);
  FCanClose = true;
  li_PROGRESS->setVisible(false);
  // Must precede UpdateSendEnabled, which keeps the send action disabled while FSending is set.
  FSending = false;
  UpdateSendEnabled();
  FWork.clear();
  // A failed server test is checked before cancellation, since nothing was sent in that case. The
  // unsent e-mails get the server's error in the log, but StoreResults is not called on this path.
  if (!FServerTestOk) {
    for (size_t i = 0; i < FEmailLog.size(); ++i)
      if (FEmailLog[i].Status != TEmailStatus::esSendOk)
        SetLog(int(i), TEmailStatus::esSMTPTestError, FServerError);
    ServerTestFailed();
  } else if (FCancelled) {
    for (size_t i = 0; i < FEmailLog.size(); ++i)
      if (FEmailLog[i].Status == TEmailStatus::esWaitForSend)
        SetLog(int(i), TEmailStatus::esUserCancel, QString::fromUtf8(kUserCancel));
    RunCancelled();
  } else {
    RunEnded();
  }
  emit SendFinished();
}

void Tfrm_EMAIL::StoreResults()
{
  try {
    FController->SaveResults(FEmailLog);
  } catch (const zef::Exception &e) {
    Message(QStringLiteral("Az e-mail küldés eredményét nem sikerült tárolni!\r\n\r\n") + e.Message());
    return;
  }
  // Set only after the save succeeded. On a later run the whole log is passed again, and this mark
  // tells the controller which sent e-mails were already stored.
  for (TEmailLogRecord &r : FEmailLog)
    if (r.Status == TEmailStatus::esSendOk)
      r.Processed = true;
}

void Tfrm_EMAIL::RunEnded()
{
  StoreResults();
  // Counts e-mails sent in earlier runs of this window as well. If two of three went out first and
  // a retry sends the last, the count is 3 and the window closes; otherwise it stays open for
  // another try.
  const auto ok = std::count_if(FEmailLog.begin(), FEmailLog.end(),
                                [](const TEmailLogRecord &r) { return r.Status == TEmailStatus::esSendOk; });
  if (ok == FController->GetCount()) {
    Message(QStringLiteral("Minden levél sikeresen elküldésre került!"));
    accept();
  } else {
    ShowLog();
  }
}

void Tfrm_EMAIL::RunCancelled()
{
  StoreResults();
  const bool other = std::any_of(FEmailLog.begin(), FEmailLog.end(),
                                 [](const TEmailLogRecord &r) { return r.Status != TEmailStatus::esUserCancel; });
  // The log is worth showing only when the results differ. For a single e-mail, or when all were
  // cancelled, one message says it all.
  if (FController->GetCount() >= 2 && other)
    ShowLog();
  else
    Message(QString::fromUtf8(kUserCancel));
}

void Tfrm_EMAIL::ServerTestFailed()
{
  Message(QStringLiteral("Hiba a levelezőszerver tesztelése közben!") + QStringLiteral("\r\n\r\n") + FServerError);
}

void Tfrm_EMAIL::CancelSend()
{
  if (!FSending)
    return;
  // Disabling the action makes further clicks on the close button do nothing until EndRun. The
  // flag does not interrupt an e-mail being sent: each worker finishes its current one and then
  // stops.
  a_CANCELSEND->setEnabled(false);
  FCancelled = true;
}

// Esc and the close action both arrive here, so a run in progress cannot be left this way;
// closeEvent guards the window's own close button.
void Tfrm_EMAIL::reject()
{
  if (!FCanClose)
    return;
  QDialog::reject();
}

void Tfrm_EMAIL::closeEvent(QCloseEvent *AEvent)
{
  if (!FCanClose) {
    AEvent->ignore();
    return;
  }
  QDialog::closeEvent(AEvent);
}

void Tfrm_EMAIL::DefaultShowLog()
{
  zef::TzefDataPreview dp_LOG;
  dp_LOG.Caption = QStringLiteral("Az e-mail küldés végeredménye");
  dp_LOG.BorderStyle = zef::TzefFormBorderStyle::bsSizeable;
  dp_LOG.Position = zef::TzefFormPosition::poOwnerFormCenter;
  dp_LOG.Width = 760;
  dp_LOG.Height = 400;
  using zef::TzefFieldType;
  // The first text of each entry is the key matched with the attributes of TEmailLogPreviewRow;
  // the second is the visible heading.
  dp_LOG.TableView = {{QStringLiteral("col_INFO"), QStringLiteral("Információ"), TzefFieldType::ftString, {}, 140},
                      {QStringLiteral("col_STATUS"), QStringLiteral("Státusz"), TzefFieldType::ftString, {}, 110},
                      {QStringLiteral("col_LOGTIME"), QStringLiteral("Idő"), TzefFieldType::ftDateTime, {}, 140},
                      {QStringLiteral("col_LOGMESSAGE"), QStringLiteral("Üzenet"), TzefFieldType::ftString, {}, 340}};
  std::vector<invoicingemail::TEmailLogPreviewRow> rows;
  for (const TEmailLogRecord &r : FEmailLog)
    rows.push_back({r.Info, EmailStatusText(r.Status), r.LogTime, r.LogMessage});
  dp_LOG.Preview(rows);
}
