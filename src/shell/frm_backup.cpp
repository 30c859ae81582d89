/*
 * Runs a wizard that saves a Firebird database to a backup file or restores it from one, over four
 * pages: operation, file, progress, finish. CanShowPage vets each move and PageShown prepares the
 * page reached. On the progress page NextClicked starts RunOperation, which locks the form and
 * calls DoBackup or DoRestore; these set up a TBackupRestore engine that reports through callbacks
 * and asks FStopRequested whether to stop. The data module, settings and dialogs are reached
 * through the replaceable functions of Host().
 */
#include "frm_backup.h"

#include "dm_main.h"
#include "frm_main.h"

#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/firmconfig.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasemultiscript.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/common/exceptiontext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zef;

namespace {

const char *const kZipInfoBackup = "FIGYELMEZTETÉS: A feldolgozási sebesség miatt itt Zip 2.0 titkosítással vannak a "
                                   "jelszóval védett állományok kódolva!";
const char *const kZipInfoRestore =
  "Külső programmal tömörített, jelszavas mentéseket csak akkor lehetséges itt feldolgozni, ha az Zip 2.0 titkosítási "
  "eljárással van kódolva. Erős, AES titkosítás egyenlőre nem támogatott! Az ilyen mentések kibontása külső "
  "programmal lehetséges.";
const char *const kNoBackupInZip = "A kiválasztott tömörített fájl nem tartalmaz firebird adatbázis mentést, vagy a külső "
                                   "fájlnév nem csak kiterjesztésében tér el a becsomagolt fájl nevétől!";

QString U(const char *AText) { return QString::fromUtf8(AText); }

QString WithSlash(QString ADir)
{
  // An empty folder stays empty; a slash added to it would turn "not set" into the root folder.
  if (!ADir.isEmpty() && !ADir.endsWith(u'/'))
    ADir += u'/';
  return ADir;
}

// Finds the profile to work on in three steps: the active one, the one last used, and the sole one
// if the list has just one entry. With an active index of -1 and no usable last name, a list of
// one gives entry 0, while a list of two gives nullptr. Callers must expect nullptr.
TDatabaseConfigItem *ActiveProfile()
{
  if (!dm_MAIN)
    return nullptr;
  TDatabaseConfiguration &profiles = dm_MAIN->DatabaseConfiguration();
  int index = dm_MAIN->ActiveDatabaseConfigIndex();
  // Before the first login (the start-up's switches) the profile the login offers.
  if (index < 0 || index >= profiles.Count())
    index = profiles.GetConfigIndex(profiles.LastUsedConfigName);
  if ((index < 0 || index >= profiles.Count()) && profiles.Count() == 1)
    index = 0;
  return index >= 0 && index < profiles.Count() ? profiles.GetDatabaseConfig(index) : nullptr;
}

// Binds the wizard to the real program. The functions look at dm_MAIN and frm_MAIN when they are
// called, not when the host is built, so the host may be created before either exists.
Tfrm_BACKUP::THost MakeDefaultHost()
{
  Tfrm_BACKUP::THost h;
  h.Target = [] {
    TDatabaseConfigItem *profile = ActiveProfile();
    return profile ? TBackupTarget::FromProfile(*profile) : TBackupTarget();
  };
  h.Connected = [] { return dm_MAIN && dm_MAIN->Connected(); };
  h.ConnectedUsers = [](QString &ANames) { return dm_MAIN ? dm_MAIN->ConnectedUsers(ANames) : 0; };
  h.CloseModules = [] {
    if (frm_MAIN)
      frm_MAIN->Host().CloseAllModule();
  };
  h.Disconnect = [] {
    if (dm_MAIN)
      dm_MAIN->CloseDatabase();
  };
  h.Reconnect = [] {
    if (!dm_MAIN)
      return;
    QString error;
    // A failed reconnect is only reported; it raises nothing here, which matters because DoRestore
    // calls this from a scope guard.
    if (!dm_MAIN->OpenDatabase(dm_MAIN->ActiveDatabaseConfigIndex(), error) && !error.isEmpty())
      ShowMessageOK(error, TzefDialogKind::dkError);
  };
  h.ScriptVersion = [] {
    const QString file = WithSlash(TAppconfig::Instance().AppDir) + QStringLiteral("orvena_sqlupd.dat");
    // Without the script file the version is a null string, and the restore is started with that.
    if (!QFileInfo::exists(file))
      return QString();
    TzefDatabaseMultiScript scripts;
    scripts.SetFileName(file);
    scripts.OpenMultiScript(false);
    const QString last = scripts.LastVersion();
    scripts.CloseMultiScript();
    return last;
  };
  h.GbakFileName = [] {
    // The tool beside the program wins; else the one the system installed.
    const QString own = WithSlash(TAppconfig::Instance().AppDir) + QStringLiteral("gbak");
    return QFileInfo(own).isExecutable() ? own : QStringLiteral("gbak");
  };
  h.CommentBase = [] {
    TBackupZipComment c;
    const TAppconfig &app = TAppconfig::Instance();
    c.AppVersion = app.AppVersionShort();
    c.UserName = app.CurrentUserName;
    c.DataOwner = TFirmConfig::Instance().CurrentFirmName;
    return c;
  };
  h.Confirm = [](const QString &AText) { return AskYesNo(AText, TzefDialogKind::dkConfirmation); };
  h.ShowMessage = [](const QString &AText) { ShowMessageOK(AText, TzefDialogKind::dkCustom); };
  // The return type is spelled out because a lambda would otherwise return a copy; the destructor
  // writes the new folder through this reference.
  h.BackupDir = []() -> QString & { return TAppconfig::Instance().DBBackupDir; };
  h.SaveSettings = [] { TAppconfig::Instance().Save(); };
  h.ChooseFile = [](bool ARestore, QString &AFileName) {
    // The dialog opens in the folder of the name already entered, or in the default backup folder
    // when the field is empty.
    const QString dir = AFileName.isEmpty() ? TAppconfig::Instance().DBBackupDir : QFileInfo(AFileName).absolutePath();
    if (ARestore)
      return OpenFileDialog(false, AFileName, QStringLiteral("Adatbázis visszatöltés"), dir,
                            U("Lehetséges mentés|*.fbk;*.zip|Firebird mentés|*.fbk|ZIP tömörítés|*.zip"));
    // When saving, the extension of the current name picks the one filter offered, so "a.zip"
    // lists ZIP files and any other name lists .fbk files.
    const bool zip = TBackupRestore::HasExtension(AFileName, QStringLiteral(".zip"));
    return SaveFileDialog(false, AFileName, U("Adatbázis mentés"), dir,
                          zip ? QStringLiteral("zip") : QStringLiteral("fbk"),
                          zip ? U("ZIP tömörítés|*.zip") : U("Firebird mentés|*.fbk"));
  };
  return h;
}

} // namespace

Tfrm_BACKUP::THost &Tfrm_BACKUP::Host()
{
  // One host for the whole program, built on the first call; a member replaced here affects every
  // later use.
  static THost host = MakeDefaultHost();
  return host;
}

// Builds all pages at once. They must be added in the order service, file, progress, finish,
// because NextClicked moves on by adding one to the page index.
Tfrm_BACKUP::Tfrm_BACKUP(QWidget *AOwner) : TMaintenanceWizard(AOwner)
{
  setObjectName(QStringLiteral("frm_BACKUP"));
  SetCaption(U("Adatbázis mentése, visszatöltése"));
  resize(620, 460);

  // ---- service page ----
  auto *service = new QWidget(this);
  service->setObjectName(QStringLiteral("wcp_SERVICE"));
  auto *serviceLayout = new QVBoxLayout(service);
  auto *grpService = new QGroupBox(U("Szervizművelet"), service);
  auto *serviceRadios = new QVBoxLayout(grpService);
  rb_DatabaseSave = new QRadioButton(U("Adatbázis mentés"), grpService);
  rb_DatabaseSave->setObjectName(QStringLiteral("rb_DatabaseSave"));
  rb_DatabaseSave->setChecked(true);
  rb_DatabaseLoad = new QRadioButton(U("Adatbázis visszatöltés"), grpService);
  rb_DatabaseLoad->setObjectName(QStringLiteral("rb_DatabaseLoad"));
  serviceRadios->addWidget(rb_DatabaseSave);
  serviceRadios->addWidget(rb_DatabaseLoad);
  serviceLayout->addWidget(grpService);
  auto *grpInfo = new QGroupBox(U("Információ"), service);
  auto *infoForm = new QFormLayout(grpInfo);
  auto readOnly = [grpInfo](const char *AName) {
    auto *e = new QLineEdit(grpInfo);
    e->setObjectName(QLatin1String(AName));
    e->setReadOnly(true);
    return e;
  };
  ed_SERVER = readOnly("ed_SERVER");
  ed_DATABASE = readOnly("ed_DATABASE");
  ed_PORT = readOnly("ed_PORT");
  infoForm->addRow(U("Szerver:"), ed_SERVER);
  infoForm->addRow(U("Adatbázis:"), ed_DATABASE);
  infoForm->addRow(U("Port:"), ed_PORT);
  serviceLayout->addWidget(grpInfo);
  auto *grpOther = new QGroupBox(U("Egyéb"), service);
  auto *otherLayout = new QVBoxLayout(grpOther);
  cb_ShowLog = new QCheckBox(U("Részletes folyamat információ megjelenítés"), grpOther);
  cb_ShowLog->setObjectName(QStringLiteral("cb_ShowLog"));
  otherLayout->addWidget(cb_ShowLog);
  serviceLayout->addWidget(grpOther);
  serviceLayout->addStretch(1);
  AddPage(service, U("Szervizművelet kiválasztása"),
          U("Kérem válassza ki, hogy adatbázis mentést vagy visszatöltést szeretne készíteni"));

  // ---- file page ----
  auto *filePage = new QWidget(this);
  filePage->setObjectName(QStringLiteral("wcp_BACKUPFILE"));
  auto *fileLayout = new QVBoxLayout(filePage);
  auto *fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(U("Fájl neve:"), filePage));
  be_BACKUPFILENAME = new QLineEdit(filePage);
  be_BACKUPFILENAME->setObjectName(QStringLiteral("be_BACKUPFILENAME"));
  fileRow->addWidget(be_BACKUPFILENAME, 1);
  btn_BACKUPFILENAME = new QToolButton(filePage);
  btn_BACKUPFILENAME->setText(QStringLiteral("..."));
  btn_BACKUPFILENAME->setToolTip(U("Mentési állomány kiválasztása"));
  fileRow->addWidget(btn_BACKUPFILENAME);
  fileLayout->addLayout(fileRow);

  pnl_FileToZip = new QWidget(filePage);
  pnl_FileToZip->setObjectName(QStringLiteral("pnl_FileToZip"));
  auto *zipRow = new QHBoxLayout(pnl_FileToZip);
  zipRow->setContentsMargins(0, 0, 0, 0);
  cb_FileToZip = new QCheckBox(U("Adatbázis mentés tömörítése"), pnl_FileToZip);
  cb_FileToZip->setObjectName(QStringLiteral("cb_FileToZip"));
  zipRow->addWidget(cb_FileToZip);
  fileLayout->addWidget(pnl_FileToZip);

  pnl_Password = new QWidget(filePage);
  pnl_Password->setObjectName(QStringLiteral("pnl_Password"));
  auto *pwForm = new QFormLayout(pnl_Password);
  pwForm->setContentsMargins(0, 0, 0, 0);
  auto *pwRow = new QHBoxLayout;
  ed_Password = new QLineEdit(pnl_Password);
  ed_Password->setObjectName(QStringLiteral("ed_Password"));
  ed_Password->setEchoMode(QLineEdit::Password);
  // The filter swallows blanks typed into the password; see eventFilter.
  ed_Password->installEventFilter(this);
  btn_ShowPassword = new QToolButton(pnl_Password);
  btn_ShowPassword->setObjectName(QStringLiteral("btn_ShowPassword"));
  btn_ShowPassword->setCheckable(true);
  btn_ShowPassword->setText(QStringLiteral("*"));
  pwRow->addWidget(ed_Password, 1);
  pwRow->addWidget(btn_ShowPassword);
  pwForm->addRow(U("Jelszó:"), pwRow);
  lb_PswdReminder = new QLabel(U("Jelszó emlékeztető:"), pnl_Password);
  ed_PswdReminder = new QLineEdit(pnl_Password);
  ed_PswdReminder->setObjectName(QStringLiteral("ed_PswdReminder"));
  pwForm->addRow(lb_PswdReminder, ed_PswdReminder);
  fileLayout->addWidget(pnl_Password);

  pnl_ZipComment = new QWidget(filePage);
  pnl_ZipComment->setObjectName(QStringLiteral("pnl_ZipComment"));
  auto *commentLayout = new QVBoxLayout(pnl_ZipComment);
  commentLayout->setContentsMargins(0, 0, 0, 0);
  commentLayout->addWidget(new QLabel(U("Zip fájl megjegyzés:"), pnl_ZipComment));
  ed_ZipCommentRich = new QTextEdit(pnl_ZipComment);
  ed_ZipCommentRich->setObjectName(QStringLiteral("ed_ZipCommentRich"));
  ed_ZipCommentRich->setReadOnly(true);
  commentLayout->addWidget(ed_ZipCommentRich);
  fileLayout->addWidget(pnl_ZipComment);

  auto note = [filePage](const char *AName, const char *AText) {
    auto *l = new QLabel(U(AText), filePage);
    l->setObjectName(QLatin1String(AName));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
  };
  lb_ZipInfo_Backup = note("lb_ZipInfo_Backup", kZipInfoBackup);
  lb_ZipInfo_Restore = note("lb_ZipInfo_Restore", kZipInfoRestore);
  fileLayout->addWidget(lb_ZipInfo_Backup);
  fileLayout->addWidget(lb_ZipInfo_Restore);
  fileLayout->addStretch(1);
  // These parts depend on the operation and the file, so they start hidden and are shown by
  // PageShown, SetFileToZip or InspectRestoreFile.
  for (QWidget *w : {static_cast<QWidget *>(lb_ZipInfo_Backup), static_cast<QWidget *>(lb_ZipInfo_Restore),
                     pnl_FileToZip, pnl_Password, pnl_ZipComment})
    w->hide();
  AddPage(filePage, U("Mentési állomány megadása"), QString());

  // ---- progress page ----
  auto *progress = new QWidget(this);
  progress->setObjectName(QStringLiteral("wcp_PROGRESS"));
  auto *progressLayout = new QVBoxLayout(progress);
  progressLayout->addWidget(new QLabel(U("Folyamat:"), progress));
  pb_BACKUP = new QProgressBar(progress);
  pb_BACKUP->setObjectName(QStringLiteral("pb_BACKUP"));
  // The engine's progress callback delivers percent, which goes into the bar unchanged.
  pb_BACKUP->setRange(0, 100);
  progressLayout->addWidget(pb_BACKUP);
  progressLayout->addWidget(new QLabel(U("Információ:"), progress));
  mm_LOG = new QPlainTextEdit(progress);
  mm_LOG->setObjectName(QStringLiteral("mm_LOG"));
  mm_LOG->setReadOnly(true);
  mm_LOG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  progressLayout->addWidget(mm_LOG, 1);
  lb_InformationText =
    new QLabel(U("A folyamatjelző nem egyenletes sebességgel változik! Várja meg a folyamat végét!"), progress);
  lb_InformationText->setObjectName(QStringLiteral("lb_InformationText"));
  lb_InformationText->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  lb_InformationText->setWordWrap(true);
  progressLayout->addWidget(lb_InformationText);
  // Title and description stay empty here because PageShown fills them in for a backup or a
  // restore.
  AddPage(progress, QString(), QString());

  // ---- finish page ----
  auto *finish = new QWidget(this);
  finish->setObjectName(QStringLiteral("wcp_FINISH"));
  auto *finishLayout = new QVBoxLayout(finish);
  lb_FINISH = new QLabel(U("A művelet sikeresen befejeződött"), finish);
  lb_FINISH->setObjectName(QStringLiteral("lb_FINISH"));
  lb_FINISH->setAlignment(Qt::AlignCenter);
  lb_FINISH->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
  finishLayout->addWidget(lb_FINISH, 1);
  AddPage(finish, U("Művelet befejezése"), QString());

  // ---- the profile ----
  const TBackupTarget target = Host().Target ? Host().Target() : TBackupTarget();
  ed_SERVER->setText(target.Host);
  ed_DATABASE->setText(target.DatabaseName);
  // A local target shows no port.
  ed_PORT->setText(target.IsLocal() ? QString() : QString::number(target.Port));

  connect(btn_BACKUPFILENAME, &QToolButton::clicked, this, [this] { ChooseFile(); });
  connect(be_BACKUPFILENAME, &QLineEdit::editingFinished, this, [this] { FileNameChanged(); });
  // Ticking the box and calling SetFileToZip directly end in the same code, so the name and the
  // password panel follow either way.
  connect(cb_FileToZip, &QCheckBox::toggled, this, [this](bool AOn) { SetFileToZip(AOn); });
  connect(btn_ShowPassword, &QToolButton::toggled, this, [this](bool APlain) {
    ed_Password->setEchoMode(APlain ? QLineEdit::Normal : QLineEdit::Password);
  });
  connect(ed_Password, &QLineEdit::editingFinished, this,
          [this] { ed_Password->setText(TBackupRestore::TrimPassword(ed_Password->text())); });
  be_BACKUPFILENAME->installEventFilter(this);
  // Sets up the buttons of the first page, which must wait until the widgets that PageShown
  // touches exist.
  PageShown(wcp_SERVICE);
}

Tfrm_BACKUP::~Tfrm_BACKUP()
{
  // The folder of the last file becomes the default backup folder.
  try {
    // Both names stay empty until the file page has been shown, so a wizard closed on the first
    // page leaves the stored folder alone.
    const QString file = IsBackup() ? FBackupFile : FRestoreBackupFile;
    if (!file.isEmpty() && Host().BackupDir) {
      const QString folder = WithSlash(QFileInfo(file).absolutePath());
      QString &stored = Host().BackupDir();
      // Slashes are added on both sides so that "/data/bak" and "/data/bak/" count as equal; the
      // settings are saved only when the folder really changed.
      if (folder.compare(WithSlash(stored), Qt::CaseInsensitive) != 0) {
        stored = folder;
        if (Host().SaveSettings)
          Host().SaveSettings();
      }
    }
  } catch (...) {
    // a settings file that cannot be written must not take the program down here
  }
}

// The radio button is the one source for the chosen operation; FMode by contrast records which
// operation was started.
bool Tfrm_BACKUP::IsBackup() const { return rb_DatabaseSave->isChecked(); }

// Ties the wizard to one operation: the radio button is set, both are locked and the service page
// is skipped. With moSelect the user keeps the choice and starts on the first page.
void Tfrm_BACKUP::FixMode(TMode AMode)
{
  if (AMode == TMode::moSelect)
    return;
  (AMode == TMode::moBackup ? rb_DatabaseSave : rb_DatabaseLoad)->setChecked(true);
  rb_DatabaseSave->setEnabled(false);
  rb_DatabaseLoad->setEnabled(false);
  // The check box for the log sits on the skipped page, so holding Shift and Ctrl when entering
  // the progress page can turn the log on instead.
  FUseHotKey_ShowLog = true;
  SetPageIndex(wcp_BACKUPFILE);
}

// Shows the wizard modally. AMode goes in as the operation to fix and comes back as the form's
// FMode, which DoBackup and DoRestore set; the result tells whether the last operation started ran
// to a good end.
bool Tfrm_BACKUP::Execute(TMode &AMode, bool ANoCheckConnectedUsersOnRestore)
{
  auto form = ZefuiCreateForm<Tfrm_BACKUP>();
  form->NoCheckCOnnectedUsersOnRestore = ANoCheckConnectedUsersOnRestore;
  form->FixMode(AMode);
  form->exec();
  // Read before the function returns, as the form is destroyed with its pointer.
  AMode = form->FMode;
  return form->FFinished;
}

QString Tfrm_BACKUP::CurrentFileName() const { return be_BACKUPFILENAME->text().trimmed(); }

// ---- pages ----------------------------------------------------------------------------------

bool Tfrm_BACKUP::CanShowPage(int AFrom, int ATo)
{
  if (ATo == wcp_PROGRESS && AFrom != wcp_PROGRESS) {
    // Takes over a name whose editingFinished has not fired yet; otherwise the checks below could
    // judge the ZIP content of the previous file.
    FileNameChanged();
    const QString file = CurrentFileName();
    QString refusal;
    // A backup needs just a name. A restore also needs an existing file, and a .zip must hold a
    // backup entry, which InspectRestoreFile has noted in FLastFileNameInZip.
    if (file.isEmpty())
      refusal = U("Kérem adja meg a mentési állomány nevét!");
    else if (!IsBackup() && !QFileInfo(file).isFile())
      refusal = U("A \"%1\" mentési állomány nem található!").arg(file);
    else if (!IsBackup() && TBackupRestore::HasExtension(file, QStringLiteral(".zip")) && FLastFileNameInZip.isEmpty())
      refusal = U(kNoBackupInZip);
    if (!refusal.isEmpty()) {
      FErrorText = refusal;
      if (Host().ShowMessage)
        Host().ShowMessage(refusal);
      return false;
    }
    // Masking first and then comparing demands both keys: Shift alone fails, while Shift, Ctrl and
    // Alt together still pass.
    const bool hotKey = FUseHotKey_ShowLog && (QGuiApplication::queryKeyboardModifiers() &
                                               (Qt::ShiftModifier | Qt::ControlModifier)) ==
                                                (Qt::ShiftModifier | Qt::ControlModifier);
    FCollectLog = cb_ShowLog->isChecked() || hotKey;
    mm_LOG->setVisible(FCollectLog);
    // The hint about the uneven progress bar takes the place of the log when none is collected.
    lb_InformationText->setVisible(!FCollectLog);
  }
  // RunOperation sets FProcessOk, so the finish page opens after a successful run and not by
  // paging forward.
  if (ATo == wcp_FINISH && !FProcessOk)
    return false;
  if (ATo == wcp_SERVICE) {
    // Going back to the first page drops packing, password and reminder, so that nothing entered
    // for one operation slips into the next.
    cb_FileToZip->setChecked(false);
    ed_Password->clear();
    ed_PswdReminder->clear();
    btn_ShowPassword->setChecked(false);
  }
  return true;
}

// Fits the buttons and the content to the page just reached and to the chosen operation. It
// overwrites the file field on the file page and clears the log and the bar on the progress page.
void Tfrm_BACKUP::PageShown(int APage)
{
  const bool backup = IsBackup();
  btn_NEXT->setVisible(APage != wcp_FINISH);
  btn_FINISH->setVisible(APage == wcp_FINISH);
  btn_CANCEL->setVisible(APage != wcp_FINISH);
  btn_BACK->setEnabled(APage != wcp_SERVICE);
  switch (APage) {
  case wcp_SERVICE: btn_NEXT->setText(U("&Következő")); break;
  case wcp_BACKUPFILE:
    lb_PswdReminder->setVisible(backup);
    ed_PswdReminder->setVisible(backup);
    pnl_FileToZip->setVisible(backup);
    if (backup) {
      pnl_ZipComment->hide();
      lb_ZipInfo_Restore->hide();
      // This one moment goes into the proposed file name and later, in DoBackup, into the ZIP
      // comment, so the two agree.
      FLastNewBackupFileNow = QDateTime::currentDateTime();
      be_BACKUPFILENAME->setText(TBackupRestore::DefaultBackupFileName(
        Host().BackupDir ? Host().BackupDir() : QString(), FLastNewBackupFileNow, cb_FileToZip->isChecked()));
      // setText does not fire editingFinished, so the name has to be noted by hand.
      FBackupFile = be_BACKUPFILENAME->text();
      // Called directly because an unchanged check box sends no signal; this shows or hides the
      // password panel to match.
      SetFileToZip(cb_FileToZip->isChecked());
      SetPageDescription(APage, U("Kérem adja meg az állomány nevét, amibe a mentést szeretné készíteni"));
      btn_NEXT->setText(U("Menté&s"));
    } else {
      lb_ZipInfo_Backup->hide();
      // Hidden first; InspectRestoreFile brings the panel back when the archive asks for a
      // password.
      pnl_Password->hide();
      be_BACKUPFILENAME->setText(FRestoreBackupFile);
      // FileNameChanged would skip a name it already knows, so the file is inspected directly and
      // read afresh each time the page is shown.
      InspectRestoreFile();
      SetPageDescription(APage, U("Kérem adja meg az állomány nevét, amelyből a visszatöltést szeretné készíteni"));
      btn_NEXT->setText(U("Visszatölté&s"));
    }
    break;
  case wcp_PROGRESS:
    SetPageTitle(APage, backup ? U("Adatbázis mentés") : U("Adatbázis visszatöltés"));
    SetPageDescription(APage, backup ? U("Kérem kattintson a mentés gombra, a mentés megkezdéséhez")
                                     : U("Kérem kattintson a visszatöltés gombra, a visszatöltés megkezdéséhez"));
    btn_NEXT->setText(backup ? U("Menté&s") : U("Visszatölté&s"));
    mm_LOG->clear();
    pb_BACKUP->setValue(0);
    // The zero timer starts the run after control is back in the event loop, not from inside the
    // page change. By then the user may have left the page or started the run, hence the second
    // look.
    if (AutoStart)
      QTimer::singleShot(0, this, [this] {
        if (PageIndex() == wcp_PROGRESS && !FRunning)
          NextClicked();
      });
    break;
  default: break;
  }
  raise();
  activateWindow();
}

void Tfrm_BACKUP::NextClicked()
{
  // Before the progress page Next just turns the page, and CanShowPage may refuse. On the progress
  // page the same button starts the work, and a failed run stays there so that the reason can be
  // read.
  if (PageIndex() != wcp_PROGRESS) {
    SetPageIndex(PageIndex() + 1);
    return;
  }
  if (RunOperation())
    SetPageIndex(wcp_FINISH);
}

void Tfrm_BACKUP::BackClicked()
{
  // Leaving the progress page in the middle of a run would reset the form under the working
  // engine.
  if (FRunning)
    return;
  // From the finish page the way leads to the first page, so another operation can be started in
  // the same wizard.
  SetPageIndex(PageIndex() == wcp_FINISH ? wcp_SERVICE : PageIndex() - 1);
}

void Tfrm_BACKUP::CancelClicked()
{
  if (FRunning) {
    // Cancel stops the running operation; the wizard stays.
    if (Host().Confirm && Host().Confirm(U("Megszakítja a műveletet?")))
      FStopRequested = true;
    return;
  }
  TMaintenanceWizard::CancelClicked();
}

// Sees the keys of the password and file fields before they do; returning true swallows the key.
bool Tfrm_BACKUP::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // U+00A0 is the no-break space. Pasted text does not arrive as such a key press; TrimPassword
    // deals with it when editing ends.
    if (AWatched == ed_Password && (key->text() == QLatin1String(" ") || key->text() == QString(QChar(0x00A0))))
      return true; // blanks are no password characters
    if (AWatched == be_BACKUPFILENAME && key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
      ChooseFile();
      return true;
    }
  }
  return TMaintenanceWizard::eventFilter(AWatched, AEvent);
}

// ---- the file field -------------------------------------------------------------------------

void Tfrm_BACKUP::ChooseFile()
{
  // The name goes into the dialog as the proposal and comes back as the choice. If the dialog is
  // cancelled or no ChooseFile is set, the field keeps its text.
  QString file = CurrentFileName();
  if (!Host().ChooseFile || !Host().ChooseFile(!IsBackup(), file))
    return;
  be_BACKUPFILENAME->setText(file);
  be_BACKUPFILENAME->setCursorPosition(int(file.size()));
  // Setting the text from code fires no editingFinished, so the check box or the ZIP inspection is
  // updated from here.
  FileNameChanged();
}

// Brings the check box, the extension and the password panel in line with APack. It is reached
// from the box's signal and from PageShown.
void Tfrm_BACKUP::SetFileToZip(bool APack)
{
  // On a mismatch only the box is changed; its signal calls this method again with matching
  // values, and that second call does the work once.
  if (cb_FileToZip->isChecked() != APack) {
    cb_FileToZip->setChecked(APack); // comes back here through the signal
    return;
  }
  const QString ext = APack ? QStringLiteral(".zip") : QStringLiteral(".fbk");
  const QString file = CurrentFileName();
  // Packing turns "a.fbk" into "a.zip" and switching it off turns it back. A name that already
  // fits stays untouched, so FileNameChanged can tick the box without its name being rewritten.
  if (!file.isEmpty() && !TBackupRestore::HasExtension(file, ext)) {
    be_BACKUPFILENAME->setText(TBackupRestore::ChangeExtension(file, ext));
    if (IsBackup())
      FBackupFile = be_BACKUPFILENAME->text();
  }
  if (IsBackup()) {
    pnl_Password->setVisible(APack);
    // The note on the cipher is left out: packed backups are encrypted with AES-256.
    lb_ZipInfo_Backup->hide();
  }
}

// Takes over the name in the field. For a backup the extension steers the packing; for a restore a
// new name has its content looked at.
void Tfrm_BACKUP::FileNameChanged()
{
  const QString file = CurrentFileName();
  if (IsBackup()) {
    const bool zip = TBackupRestore::HasExtension(file, QStringLiteral(".zip"));
    // Typing "a.zip" with the box clear ticks it, and through SetFileToZip the password panel
    // appears.
    if (cb_FileToZip->isChecked() != zip)
      cb_FileToZip->setChecked(zip);
    FBackupFile = file;
    return;
  }
  // Leaving the field without a change does not open the archive again.
  if (file != FRestoreBackupFile) {
    FRestoreBackupFile = file;
    InspectRestoreFile();
  }
}

// Looks into the file chosen for a restore and shows its comment and, where needed, the password
// field. All traces of the previous file are cleared first, so an early return leaves a clean
// state.
void Tfrm_BACKUP::InspectRestoreFile()
{
  // Stays empty for a .zip without a backup inside, and CanShowPage refuses the restore on that
  // sign.
  FLastFileNameInZip.clear();
  const bool zipName = TBackupRestore::HasExtension(FRestoreBackupFile, QStringLiteral(".zip"));
  // The comment panel follows the name alone, the rest follows the content: a file merely named
  // .zip shows an empty comment and no password field.
  pnl_ZipComment->setVisible(zipName);
  ed_ZipCommentRich->clear();
  pnl_Password->hide();
  lb_ZipInfo_Restore->hide();
  const TBackupRestore::TZipInspection zip = TBackupRestore::InspectZip(FRestoreBackupFile);
  if (!zip.IsZip)
    return;
  ed_ZipCommentRich->setPlainText(zip.Comment);
  pnl_Password->setVisible(zip.AskPassword);
  // The reminder is entered while making a backup; a restore has no use for the field.
  lb_PswdReminder->hide();
  ed_PswdReminder->hide();
  // Archives of other programs: the note says which ciphers can be read. AES and the
  // older ZIP cipher are both read here, so the note stays hidden.
  lb_ZipInfo_Restore->hide();
  FLastFileNameInZip = zip.BackupEntry;
}

// ---- operations -----------------------------------------------------------------------------

void Tfrm_BACKUP::AddLog(const QString &ALine)
{
  // Only a repeat of the line directly before is dropped: A, A, B, A is logged as A, B, A.
  if (!FCollectLog || ALine == FLastLogLine)
    return;
  FLastLogLine = ALine;
  mm_LOG->appendPlainText(ALine);
}

// Frames one run: locks the form, calls the backup or the restore, turns a raised Exception into a
// message and a false result, and leaves the reason visible in the log.
bool Tfrm_BACKUP::RunOperation()
{
  // While this is set, Cancel asks to stop the run instead of closing the wizard, and Back does
  // nothing.
  FRunning = true;
  FStopRequested = false;
  FErrorText.clear();
  SetButtonsEnabled(false);
  // Must follow the call that disables the buttons, or the run could not be stopped.
  btn_CANCEL->setEnabled(true); // stops the operation
  SetDisableClose(true);
  // Unlocks the form on every way out, including an exception of a type not caught below.
  auto restore = qScopeGuard([this] {
    FRunning = false;
    SetButtonsEnabled(true);
    SetDisableClose(false);
  });
  bool ok = false;
  try {
    ok = IsBackup() ? DoBackup() : DoRestore();
  } catch (const Exception &e) {
    FErrorText = e.Message();
    AddLog(e.Message());
    if (Host().ShowMessage)
      Host().ShowMessage(zef::UserTextOf(e));
    ok = false;
  }
  // Set before the return because NextClicked then asks for the finish page and CanShowPage reads
  // it.
  FProcessOk = ok;
  if (!ok && !FErrorText.isEmpty()) {
    // A failure is never silent: the log shows why, also when it was not collected.
    mm_LOG->setVisible(true);
    lb_InformationText->hide();
    // With the log collected, the text may already be its last line. Without collecting,
    // FLastLogLine is empty after PrepareRun and the text is added here.
    if (FErrorText != FLastLogLine)
      mm_LOG->appendPlainText(FErrorText);
  }
  return ok;
}

// Clears the traces of an earlier run and connects a fresh engine to the form and the host.
void Tfrm_BACKUP::PrepareRun(TBackupRestore &AEngine)
{
  mm_LOG->clear();
  // Otherwise a first line equal to the last one of the previous run would be missing from the
  // cleared log.
  FLastLogLine.clear();
  pb_BACKUP->setValue(0);
  // Asked for anew rather than taken from the fields on the first page, which were filled when the
  // form was built.
  AEngine.Target = Host().Target ? Host().Target() : TBackupTarget();
  AEngine.GbakFileName = Host().GbakFileName ? Host().GbakFileName() : QStringLiteral("gbak");
  // The callbacks hold this form's pointer. That holds good because the engine is a local of
  // DoBackup or DoRestore and ends before the form does.
  AEngine.OnLog = [this](const QString &ALine) { AddLog(ALine); };
  AEngine.OnProgress = [this](int APercent) { pb_BACKUP->setValue(APercent); };
  // The engine asks this function, so a confirmed Cancel takes effect at its next question, not at
  // once.
  AEngine.StopRequested = [this] { return FStopRequested; };
}

bool Tfrm_BACKUP::DoBackup()
{
  SetPageDescription(wcp_PROGRESS, U("Kérem várjon türelemmel a művelet befejezésére..."));
  // Lets the new description appear before the engine starts its work.
  QApplication::processEvents();

  TBackupRestore engine;
  PrepareRun(engine);

  TBackupZipComment comment = Host().CommentBase ? Host().CommentBase() : TBackupZipComment();
  comment.BackupTime = FLastNewBackupFileNow.isValid() ? FLastNewBackupFileNow : QDateTime::currentDateTime();
  const bool pack = cb_FileToZip->isChecked();
  // Password and reminder are read for a packed backup only; text left in the hidden fields is
  // ignored for a plain one.
  if (pack) {
    comment.Password = TBackupRestore::TrimPassword(ed_Password->text());
    comment.Reminder = ed_PswdReminder->text().trimmed();
  }
  FMode = TMode::moBackup;
  // Reset before the engine runs, so an exception leaves it false even when an earlier run of the
  // same wizard succeeded.
  FFinished = false;
  FFinished = engine.Backup(CurrentFileName(), pack, comment);
  // The text must be fetched here, as the engine is gone once the method returns.
  if (!FFinished)
    FErrorText = engine.ErrorText();
  return FFinished;
}

// Order matters: checks and questions come first, and modules and connection are closed only when
// the restore will really be tried. Each refusal before that returns with nothing changed.
bool Tfrm_BACKUP::DoRestore()
{
  TBackupRestore engine;
  PrepareRun(engine);

  // Noted before disconnecting, since the reconnect at the end depends on how things stood at the
  // start.
  const bool connected = Host().Connected && Host().Connected();
  // Other users block the restore unless the caller of Execute waived the check; without a
  // connection of our own nobody can be asked.
  if (connected && !NoCheckCOnnectedUsersOnRestore && Host().ConnectedUsers) {
    QString names;
    if (Host().ConnectedUsers(names) > 0) {
      FErrorText = U("A visszatöltést nem lehet elkezdeni, mert más felhasználók is csatlakoznak az adatbázishoz!\r\n\n%1"
                     "\r\n\nLéptesse ki a felhasználókat, majd próbálja újra")
                     .arg(names);
      if (Host().ShowMessage)
        Host().ShowMessage(FErrorText);
      return false;
    }
  }
  // Replacing a database asks first; a No changes nothing.
  if (engine.TargetExists() &&
      !(Host().Confirm && Host().Confirm(U("A visszatöltés felülírja a(z) \"%1\" adatbázist, a benne lévő adatok "
                                           "elvesznek!\r\n\nBiztosan folytatja a visszatöltést?")
                                           .arg(engine.Target.DatabaseName)))) {
    // Also reached when no Confirm function is set: without an answer an existing database is not
    // overwritten.
    FErrorText = U("A visszatöltés megszakítva, az adatbázis nem változott.");
    AddLog(FErrorText);
    return false;
  }

  // Modules close while the connection is still there, then the connection itself is dropped.
  if (Host().CloseModules)
    Host().CloseModules();
  if (connected && Host().Disconnect)
    Host().Disconnect();
  // The connection comes back on every way out.
  auto reconnect = qScopeGuard([&] {
    if (connected && Host().Reconnect)
      Host().Reconnect();
  });
  QApplication::processEvents();
  FMode = TMode::moRestore;
  FFinished = false;
  // A missing ScriptVersion function counts like a missing script file: the version passed is
  // empty.
  FFinished = engine.Restore(CurrentFileName(), ed_Password->text(),
                             Host().ScriptVersion ? Host().ScriptVersion() : QString(), true);
  if (!FFinished)
    FErrorText = engine.ErrorText();
  return FFinished;
}
