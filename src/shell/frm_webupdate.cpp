/*
 * A wizard that looks for a newer program package, downloads it, installs it and may restart the
 * program. Execute is the way in: it stops the invoice agent, can check silently first, and shows
 * the wizard. Inside, btn_NEXTClick picks Search, Download or Install by the active page, and
 * these move on to the next page, while PageChanged adapts the texts and buttons. wu_ORVENA does
 * the package work, and Services holds replaceable functions for everything around it. FBusy keeps
 * the wizard open during download and installation.
 */
#include "frm_webupdate.h"

#include "zef/ui/frm_sqlmonitor.h" // before mainactions.h, whose QPointer needs the type
#include "mainactions.h"
#include "mainwindowhooks.h"

#include "common/appconfig.h"
#include "common/commonformhelpers.h"
#include "common/globalconfig.h"
#include "common/installationsettings.h"

#include "zef/common/dialogs.h"
#include "zef/common/unhandledexception.h"
#include "zef/common/zefapplication.h"
#include "zef/common/zefcontrolpacktexts.h"
#include "zef/common/zefexec.h"
#include "zef/ui/zefwebupdate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

using namespace zef;

namespace {

// The control file has the same name in the download folder and on the server.
const char *const SFileName = "update.ini";
const char *const SUserCancelled =
    "A frissítés folyamatát a felhasználó megszakította, ezért a frissítés nem lett telepítve!";
const char *const SFailed = "A frissítés során problémák merültek fel, ezért a frissítés nem lett telepítve!";
const char *const SBackupCaption = "A frissítés futtatása előtt adatbázis mentés készítése";

// The Hungarian literals are UTF-8; reading them as Latin-1 would garble the accented letters.
QString U(const char *AText) { return QString::fromUtf8(AText); }

// Rows of the table are matched to pages by index alone. Index 2, for example, belongs to
// wcp_3_FOUNDUPDATE and gives Next the caption "&Letöltés". A page added or moved in the
// constructor needs the same change in the table.
struct TPageTexts
{
  const char *Title;
  const char *Description;
  const char *NextCaption;
};

// Title, description and Next caption, in wizard order.
const TPageTexts kPages[] = {
  {"Frissítés keresése", "Nyomja meg a \"Frissítés keresése\" gombot a fríssítés kereséséhez", "&Frissítés keresése"},
  {"Befejezés",
   "A varázsló befejezte a frissítések keresését és nem talált újabb frissítést. Kattintson a \"Befejezés\" gombra a "
   "varázsló befejezéséhez",
   "&Befejezés"},
  {"Felkészülés a letöltésre", "A varázsló új programverziót talált", "&Letöltés"},
  {"Felkészülés a telepítésre", "Nyomja meg a \"Telepít\" gombot a frissítés telepítéséhez", "&Telepítés"},
  {"Befejezés", "A varázsló befejezte a program frissítések telepítését", "&Befejezés"},
  {"Felkészülés a telepítésre", "A varázsló a következő, már letöltött új frissítéseket találta", "&Telepítés"},
};

// Exit codes that mean the user broke the installation off: the installer's own (1, 2,
// 5) and the authentication dialog of the privilege helper dismissed (126).
bool IsCancelExitCode(int ACode) { return ACode == 1 || ACode == 2 || ACode == 5 || ACode == 126; }

QLabel *AddLabel(QWidget *APage, QVBoxLayout *ALayout, const char *AName, const QString &AText,
                 const QString &AStyle = QString(), Qt::Alignment AAlign = Qt::AlignLeft)
{
  auto *l = new QLabel(AText, APage);
  l->setObjectName(QString::fromLatin1(AName));
  l->setWordWrap(true);
  l->setAlignment(AAlign | Qt::AlignVCenter);
  if (!AStyle.isEmpty())
    l->setStyleSheet(AStyle);
  ALayout->addWidget(l);
  return l;
}

QListWidget *AddList(QWidget *APage, QVBoxLayout *ALayout, const char *AName)
{
  auto *list = new QListWidget(APage);
  list->setObjectName(QString::fromLatin1(AName));
  ALayout->addWidget(list, 1);
  return list;
}

const QString kGreen = QStringLiteral("color: green;");
const QString kMaroon = QStringLiteral("color: maroon; font-weight: bold;");
const QString kRed = QStringLiteral("color: red;");

} // namespace

// The defaults are set up on the first call, and the same object is returned by reference
// afterwards, so a replaced function stays in force for the rest of the process. The invoice agent
// functions and Configure get no value here, which is why their users test them first.
TWebUpdateServices &Tfrm_WEBUPDATE::Services()
{
  static TWebUpdateServices s = [] {
    TWebUpdateServices d;
    d.IsConnected = [] {
      TzefInet inet;
      uint32_t kind = 0;
      return inet.GetInetConnectedState(kind);
    };
    d.ShowPlainMessage = [](const QString &AText) { ShowMessageOK(AText, TzefDialogKind::dkCustom); };
    d.HandleError = [](std::exception_ptr AError) { HandleUnhandledException(AError); };
    d.ReportQuietly = [](const QString &AText) {
      qWarning().noquote() << AText;
      // The text goes to the first visible top-level window that has a status bar, for 30 seconds.
      // Without such a window only the log gets it.
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *bar = w->isVisible() ? w->findChild<QStatusBar *>() : nullptr) {
          bar->showMessage(QString(AText).replace(QStringLiteral("\r\n\n"), QStringLiteral(" ")), 30000);
          break;
        }
    };
    // Without a backup hook this returns without doing anything.
    d.Backup = [] {
      TMainWindowHooks &hooks = MainWindowHooks();
      if (!hooks.Backup)
        return;
      TMainBackupOperation operation = TMainBackupOperation::Backup;
      hooks.Backup(operation, false);
    };
    d.RestartApp = [] { TzefApplication::Restart(); };
    d.ShowModal = [](QDialog &AWizard) { return AWizard.exec(); };
    return d;
  }();
  return s;
}

Tfrm_WEBUPDATE::Tfrm_WEBUPDATE(QWidget *AOwner) : QDialog(AOwner)
{
  setObjectName(QStringLiteral("frm_WEBUPDATE"));
  setWindowTitle(QStringLiteral("Orvena szoftver frissítés"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // The component and its settings.
  wu_ORVENA = new TzefWEBUpdate(this);
  wu_ORVENA->setObjectName(QStringLiteral("wu_ORVENA"));
  wu_ORVENA->Signature = QStringLiteral("RazozoRIV");
  wu_ORVENA->UpdateType = TzefUpdateType::utHttpUpdate;
  wu_ORVENA->VersionedDownload = true;
  const TAppconfig &app = TAppconfig::Instance();
  // A configured folder wins over the default. It is kept in FDownloadDir because LocalControlFile
  // has to look in the folder the packages are downloaded to.
  FDownloadDir = app.DownloadDir.isEmpty() ? app.DownloadDirDefault : app.DownloadDir;
  wu_ORVENA->DownloadDir = FDownloadDir;
  // Without an update configuration the server address stays empty, ServerControlFile then returns
  // an empty string, and only the local check has a file name to work with.
  if (const TUpdateConfig *account = TGlobalConfig::Instance().UpdateConfig.get()) {
    wu_ORVENA->UserName = account->UpdateUser;
    wu_ORVENA->Password = account->UpdatePassword;
    FUpdateServer = account->UpdateServer;
  }
  const TInstallationSettings &install = TInstallationSettings::Instance();
  wu_ORVENA->PublicKeyFile = install.UpdatePublicKeyFile;
  wu_ORVENA->InstallerCommand = TzefExec::SplitCommandLine(install.UpdateInstaller);

  // Header over the pages, watermark at the side.
  auto *root = new QVBoxLayout(this);
  auto *header = new QWidget(this);
  header->setObjectName(QStringLiteral("pnl_HEADER"));
  auto *headerLayout = new QVBoxLayout(header);
  lb_TITLE = new QLabel(header);
  lb_TITLE->setObjectName(QStringLiteral("lb_TITLE"));
  lb_TITLE->setStyleSheet(QStringLiteral("font-weight: bold;"));
  lb_DESCRIPTION = new QLabel(header);
  lb_DESCRIPTION->setObjectName(QStringLiteral("lb_DESCRIPTION"));
  lb_DESCRIPTION->setWordWrap(true);
  headerLayout->addWidget(lb_TITLE);
  headerLayout->addWidget(lb_DESCRIPTION);
  root->addWidget(header);

  auto *body = new QHBoxLayout;
  img_WATERMARK = new QLabel(this);
  img_WATERMARK->setObjectName(QStringLiteral("img_WATERMARK"));
  img_WATERMARK->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  img_WATERMARK->setScaledContents(false);
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull())
    img_WATERMARK->setPixmap(icon.pixmap(64, 64));
  body->addWidget(img_WATERMARK);

  wc_WEBUPDATE = new QStackedWidget(this);
  wc_WEBUPDATE->setObjectName(QStringLiteral("wc_WEBUPDATE"));
  body->addWidget(wc_WEBUPDATE, 1);
  root->addLayout(body, 1);

  // Creates a page and returns its layout through the reference, so one variable serves all pages
  // in turn. The order of the calls fixes each page's index, on which kPages and GoOn depend.
  auto page = [this](const char *AName, QVBoxLayout *&ALayout) {
    auto *p = new QWidget(wc_WEBUPDATE);
    p->setObjectName(QString::fromLatin1(AName));
    ALayout = new QVBoxLayout(p);
    wc_WEBUPDATE->addWidget(p);
    return p;
  };
  QVBoxLayout *ly = nullptr;

  wcp_1_SEARCH = page("wcp_1_SEARCH", ly);
  AddLabel(wcp_1_SEARCH, ly, "lb_SEARCHINFO",
           U("A varázsló megvizsgálja, hogy található-e újabb programverzió a frissítési szerverek valamelyikén."));
  pb_SEARCH = new QProgressBar(wcp_1_SEARCH);
  pb_SEARCH->setObjectName(QStringLiteral("pb_SEARCH"));
  pb_SEARCH->setRange(0, 100);
  pb_SEARCH->setValue(0);
  pb_SEARCH->setTextVisible(false);
  ly->addWidget(pb_SEARCH);
  ly->addStretch(1);

  wcp_2_NOTFOUND = page("wcp_2_NOTFOUND", ly);
  ly->addStretch(1);
  AddLabel(wcp_2_NOTFOUND, ly, "lb_NOTFOUND", U("Ön a legfrissebb programverziót használja!"), kGreen, Qt::AlignHCenter);
  ly->addStretch(1);

  wcp_3_FOUNDUPDATE = page("wcp_3_FOUNDUPDATE", ly);
  AddLabel(wcp_3_FOUNDUPDATE, ly, "lb_FOUND1", U("A varázsló a következő új internetes frissítéseket találta"));
  lb_UPDATES1 = AddList(wcp_3_FOUNDUPDATE, ly, "lb_UPDATES1");
  lb_PROGRESSINFO = AddLabel(wcp_3_FOUNDUPDATE, ly, "lb_PROGRESSINFO", U("Letöltési folyamat"));
  pb_DOWNLOAD = new QProgressBar(wcp_3_FOUNDUPDATE);
  pb_DOWNLOAD->setObjectName(QStringLiteral("pb_DOWNLOAD"));
  pb_DOWNLOAD->setRange(0, 100);
  pb_DOWNLOAD->setValue(0);
  ly->addWidget(pb_DOWNLOAD);
  AddLabel(wcp_3_FOUNDUPDATE, ly, "lb_DOWNLOADHINT", U("Nyomja meg a \"Letöltés\" gombot a frissítések letöltéséhez"),
           kMaroon);

  wcp_4_SETUP = page("wcp_4_SETUP", ly);
  AddLabel(wcp_4_SETUP, ly, "lb_DOWNLOADED",
           U("A programfrissítések sikeresen letöltődtek, nyomja meg a \"Telepít\" gombot a frissítés telepítéséhez."),
           kGreen);
  lb_SETUPCOMMENT = AddLabel(
      wcp_4_SETUP, ly, "lb_SETUPCOMMENT",
      U("Amennyiben most futtatja a program frissítéseket, kérem győzödjön meg arról, hogy más felhasználók nem "
        "futtatják a programot.  Amennyiben mások is használják a programot a frissítés közben az a rendszer "
        "összeomlásához vezethet!"),
      QStringLiteral("color: grey; font-style: italic;"));
  lb_POSTINFO = AddLabel(wcp_4_SETUP, ly, "lb_POSTINFO",
                         U("A telepítést később is végrehajthatja a \"Segít->Program frissítések\" menüpontot elindítva. "
                           "Ha nem kívánja telepíteni a programot kattintson a \"Mégsem\" gombra a befejezéshez!"),
                         kMaroon);
  // Each of the two install pages has its own backup box, and btn_NEXTClick passes the one on the
  // active page to Install.
  chk_NET_BACKUPDATABASE = new QCheckBox(U(SBackupCaption), wcp_4_SETUP);
  chk_NET_BACKUPDATABASE->setObjectName(QStringLiteral("chk_NET_BACKUPDATABASE"));
  chk_NET_BACKUPDATABASE->setChecked(true);
  ly->addWidget(chk_NET_BACKUPDATABASE);
  ly->addStretch(1);

  wcp_5_FINISH = page("wcp_5_FINISH", ly);
  ly->addStretch(1);
  lb_FINISHUPDATE = AddLabel(wcp_5_FINISH, ly, "lb_FINISHUPDATE",
                             U("A frissítés sikeresen megtörtént. Ön mostantól kezdve a legfrissebb programverziót "
                               "használja!"),
                             kGreen, Qt::AlignHCenter);
  lb_FAILUREINFO = AddLabel(wcp_5_FINISH, ly, "lb_FAILUREINFO", QString(), kRed);
  // The failure text can hold a file path, so it can be selected and copied.
  lb_FAILUREINFO->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lb_FAILUREINFO->setVisible(false);
  lb_RESTARTINFO =
      AddLabel(wcp_5_FINISH, ly, "lb_RESTARTINFO", U("A program, a varázsló befejeztével újra fog indulni!"), kRed);
  // Stays hidden until Install knows the outcome.
  lb_RESTARTINFO->setVisible(false);
  ly->addStretch(1);

  wcp_6_FOUNDLOCALUPDATE = page("wcp_6_FOUNDLOCALUPDATE", ly);
  AddLabel(wcp_6_FOUNDLOCALUPDATE, ly, "lb_FOUND2", U("A varászló a következő, már letöltött új frissítéseket találta"));
  lb_UPDATES2 = AddList(wcp_6_FOUNDLOCALUPDATE, ly, "lb_UPDATES2");
  AddLabel(wcp_6_FOUNDLOCALUPDATE, ly, "lb_INSTALLHINT", U("Nyomja meg a \"Telepít\" gombot, a telepítés megkezdéséhez"),
           kMaroon);
  chk_LOCAL_BACKUPDATABASE = new QCheckBox(U(SBackupCaption), wcp_6_FOUNDLOCALUPDATE);
  chk_LOCAL_BACKUPDATABASE->setObjectName(QStringLiteral("chk_LOCAL_BACKUPDATABASE"));
  chk_LOCAL_BACKUPDATABASE->setChecked(true);
  ly->addWidget(chk_LOCAL_BACKUPDATABASE);

  // Buttons: Back stays disabled, there is no help.
  auto *buttons = new QHBoxLayout;
  btn_BACK = new QPushButton(ZefuiText("wizard", "&Back"), this);
  btn_BACK->setObjectName(QStringLiteral("btn_BACK"));
  btn_BACK->setEnabled(false);
  btn_NEXT = new QPushButton(this);
  btn_NEXT->setObjectName(QStringLiteral("btn_NEXT"));
  btn_CANCEL = new QPushButton(ZefuiText("wizard", "&Cancel"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  // An auto-default button becomes the default while it has the focus. With this off, Enter keeps
  // meaning Next.
  for (QPushButton *b : {btn_BACK, btn_NEXT, btn_CANCEL})
    b->setAutoDefault(false);
  btn_NEXT->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(btn_BACK);
  buttons->addWidget(btn_NEXT);
  buttons->addWidget(btn_CANCEL);
  root->addLayout(buttons);
  connect(btn_NEXT, &QPushButton::clicked, this, &Tfrm_WEBUPDATE::btn_NEXTClick);
  connect(btn_CANCEL, &QPushButton::clicked, this, &Tfrm_WEBUPDATE::btn_CANCELClick);
  // Connected only after the pages and buttons exist: adding the first page already changes the
  // current index, and PageChanged uses both buttons. The first update is therefore called by hand
  // below.
  connect(wc_WEBUPDATE, &QStackedWidget::currentChanged, this, &Tfrm_WEBUPDATE::PageChanged);

  resize(560, 400);
  PageChanged();
  // Comes last so that the hook can override any setting made above.
  if (Services().Configure)
    Services().Configure(*wu_ORVENA);
}

Tfrm_WEBUPDATE::~Tfrm_WEBUPDATE() = default;

bool Tfrm_WEBUPDATE::RestartApp() const { return wu_ORVENA->Restart(); }

QWidget *Tfrm_WEBUPDATE::ActivePage() const { return wc_WEBUPDATE->currentWidget(); }

// The stacked widget sends no signal when the page is already current, so PageChanged is called
// directly; otherwise the texts and the file list would not be refreshed.
void Tfrm_WEBUPDATE::SetActivePage(QWidget *APage)
{
  if (wc_WEBUPDATE->currentWidget() == APage)
    PageChanged();
  else
    wc_WEBUPDATE->setCurrentWidget(APage);
}

QString Tfrm_WEBUPDATE::PageTitle() const { return lb_TITLE->text(); }
QString Tfrm_WEBUPDATE::PageDescription() const { return lb_DESCRIPTION->text(); }

// Adds the separator only when needed: "/data/upd" and "/data/upd/" both give
// "/data/upd/update.ini". An empty folder gives the bare file name.
QString Tfrm_WEBUPDATE::LocalControlFile() const
{
  QString dir = FDownloadDir;
  if (!dir.isEmpty() && !dir.endsWith(u'/'))
    dir += u'/';
  return dir + QString::fromLatin1(SFileName);
}

QString Tfrm_WEBUPDATE::ServerControlFile() const
{
  // No address set: nothing to ask (the check returns quietly).
  if (FUpdateServer.trimmed().isEmpty())
    return QString();
  return FUpdateServer + u'/' + QString::fromLatin1(SFileName);
}

// Brings the header, buttons and lists in line with the current page. An index outside the table,
// such as -1 for no page, changes nothing.
void Tfrm_WEBUPDATE::PageChanged()
{
  const int index = wc_WEBUPDATE->currentIndex();
  if (index < 0 || index >= int(std::size(kPages)))
    return;
  const TPageTexts &texts = kPages[index];
  lb_TITLE->setText(U(texts.Title));
  lb_DESCRIPTION->setText(U(texts.Description));
  btn_NEXT->setText(U(texts.NextCaption));
  if (ActivePage() == wcp_1_SEARCH)
    btn_NEXT->setFixedWidth(120);
  else {
    // setFixedWidth sets both minimum and maximum, so both have to be reset to let the button
    // follow its caption again.
    btn_NEXT->setMinimumWidth(0);
    btn_NEXT->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  // On these two pages Next only closes the wizard, so there is nothing left to cancel.
  btn_CANCEL->setVisible(ActivePage() != wcp_2_NOTFOUND && ActivePage() != wcp_5_FINISH);
  if (ActivePage() == wcp_3_FOUNDUPDATE)
    FillList(lb_UPDATES1);
  else if (ActivePage() == wcp_6_FOUNDLOCALUPDATE)
    FillList(lb_UPDATES2);
  BringToFront();
}

// Clearing first lets a page be entered repeatedly without listing packages twice.
void Tfrm_WEBUPDATE::FillList(QListWidget *AList)
{
  AList->clear();
  const TzefUpdateFileList &files = wu_ORVENA->UpdateFiles();
  for (int i = 0; i < files.Count(); ++i)
    AList->addItem(files.Items(i).DisplayName());
}

void Tfrm_WEBUPDATE::BringToFront()
{
  // After a silent check the page is set before the window is shown; a hidden window is not
  // raised.
  if (!isVisible())
    return;
  raise();
  activateWindow();
}

// Serves the two steps where the following page is the right one: from the search (index 0) to
// "not found" (1), and from the download (2) to the setup (3). On the last page it does nothing.
void Tfrm_WEBUPDATE::GoOn()
{
  const int next = wc_WEBUPDATE->currentIndex() + 1;
  if (next < wc_WEBUPDATE->count())
    wc_WEBUPDATE->setCurrentIndex(next);
}

// Looks in the download folder first and asks the server only if nothing newer is there, so a
// package that was already downloaded is offered without a new download. With FOnlyNetCheck the
// local step is left out. ARaise passes errors on to the caller; otherwise they are shown as a
// message and the answer is csNoUpdate.
TCheckState Tfrm_WEBUPDATE::CheckNewVersion(bool ARaise)
{
  const QString current = TAppconfig::Instance().AppFullVersion;
  try {
    if (!FOnlyNetCheck) {
      // The address and the type belong together and must both be set before CheckNewPackage. The
      // server check below sets both again.
      wu_ORVENA->ControlFileUrl = LocalControlFile();
      wu_ORVENA->UpdateType = TzefUpdateType::utFileUpdate;
      if (wu_ORVENA->CheckNewPackage(current))
        return FNewVersion = TCheckState::csLocal;
    }
    wu_ORVENA->ControlFileUrl = ServerControlFile();
    wu_ORVENA->UpdateType = TzefUpdateType::utHttpUpdate;
    return FNewVersion = wu_ORVENA->CheckNewPackage(current) ? TCheckState::csInternet : TCheckState::csNoUpdate;
  } catch (const Exception &e) {
    if (ARaise)
      throw;
    if (Services().ShowPlainMessage)
      Services().ShowPlainMessage(e.Message());
  } catch (const std::exception &e) {
    if (ARaise)
      throw;
    if (Services().ShowPlainMessage)
      Services().ShowPlainMessage(QString::fromLocal8Bit(e.what()));
  }
  return FNewVersion = TCheckState::csNoUpdate;
}

// On an error the wizard stays on the search page, so the search can be started again. Otherwise
// FNewVersion, set by CheckNewVersion, selects the next page.
void Tfrm_WEBUPDATE::Search()
{
  try {
    CheckNewVersion(true);
  } catch (...) {
    if (Services().HandleError)
      Services().HandleError(std::current_exception());
    return;
  }
  pb_SEARCH->setTextVisible(true);
  // The check is already finished here and the bar only runs through its range. From 0 to 100 that
  // is 101 steps, so a SearchStepMs of 10 takes about one second; 0 means no pause.
  for (int i = 0; i <= pb_SEARCH->maximum(); ++i) {
    pb_SEARCH->setValue(i);
    // Repaints the bar but holds back clicks and keys, so Next cannot start a second search inside
    // this loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (Services().SearchStepMs > 0)
      QThread::msleep(static_cast<unsigned long>(Services().SearchStepMs));
  }
  pb_SEARCH->setTextVisible(false);
  switch (FNewVersion) {
  case TCheckState::csInternet:
    SetActivePage(wcp_3_FOUNDUPDATE);
    break;
  case TCheckState::csLocal:
    SetActivePage(wcp_6_FOUNDLOCALUPDATE);
    break;
  case TCheckState::csNoUpdate:
    GoOn();
    break;
  }
}

// Receives the totals over all files from the OnDownload handler, sets up the bar at the start,
// names each file as it begins and then follows the received size.
void Tfrm_WEBUPDATE::DownloadProgress(TzefInetDownloadState AState, int ATotalSize, int ATotalCurrentSize,
                                      const QString &AUrl, const QString &ADescription)
{
  Q_UNUSED(AUrl)
  switch (AState) {
  case TzefInetDownloadState::idsInit:
    // A negative total becomes 0. With the range 0 to 0 Qt shows a busy indicator instead of a
    // percentage.
    pb_DOWNLOAD->setRange(0, qMax(ATotalSize, 0));
    pb_DOWNLOAD->setValue(0);
    lb_PROGRESSINFO->setText(U("Letöltési folyamat:"));
    break;
  case TzefInetDownloadState::idsInitFile:
    lb_PROGRESSINFO->setText(U("Letöltési folyamat:") + u' ' + ADescription);
    break;
  case TzefInetDownloadState::idsProgressFile: {
    const int maximum = pb_DOWNLOAD->maximum();
    // Limits the redrawing. The first call finds the counter at 0, moves the bar and sets it to
    // 10; the next ten calls only count down, so the bar moves on every eleventh call. Once the
    // received size reaches the maximum, the bar is updated at once.
    if (FProgressCounter > 0 && ATotalCurrentSize < maximum)
      --FProgressCounter;
    else {
      pb_DOWNLOAD->setValue(qMin(ATotalCurrentSize, maximum));
      FProgressCounter = 10;
    }
    // Raises the window when the received size is an exact multiple of a tenth: with a maximum of
    // 1000 that is 300, but not 350. A maximum below 10 gives a tenth of 0, and the first test
    // then prevents a division by zero.
    const int tenth = maximum / 10;
    if (tenth >= 1 && ATotalCurrentSize % tenth == 0)
      BringToFront();
    break;
  }
  }
  // Keeps the window painted while DownloadPackage is still running. User input is left out, so no
  // button handler starts in the middle of it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Runs the download with a temporary progress handler and moves on only on success. If
// DownloadPackage returns false, the page stays and the download can be started again.
void Tfrm_WEBUPDATE::Download()
{
  FBusy = true;
  FProgressCounter = 0;
  wu_ORVENA->OnDownload = [this](TzefInet *, TzefInetDownloadState AState, int, int, int ATotalSize,
                                 int ATotalCurrentSize, int, int, const QString &AUrl, const QString &,
                                 const QString &ADescription, bool &) {
    DownloadProgress(AState, ATotalSize, ATotalCurrentSize, AUrl, ADescription);
  };
  bool ok = false;
  try {
    ok = wu_ORVENA->DownloadPackage();
    // Written only after the whole download succeeded, because CheckNewVersion later takes this
    // file as the sign of a package waiting in the folder.
    if (ok)
      wu_ORVENA->SaveLocalControlFile(LocalControlFile());
  } catch (...) {
    // Both ways out drop the handler, which holds this wizard's pointer, and clear FBusy. Here
    // this happens before the error is handled, since with FBusy left set the wizard could not be
    // closed.
    wu_ORVENA->OnDownload = {};
    FBusy = false;
    if (Services().HandleError)
      Services().HandleError(std::current_exception());
    return;
  }
  wu_ORVENA->OnDownload = {};
  FBusy = false;
  if (ok)
    GoOn();
}

// Makes the optional backup, runs the package and ends on the finish page whether it worked or
// not. That page's labels are set before the switch.
void Tfrm_WEBUPDATE::Install(QCheckBox *ABackup)
{
  FBusy = true;
  if (ABackup->isChecked() && Services().Backup) {
    try {
      Services().Backup();
    } catch (...) {
      // The backup's own failure does not stop the installation.
      if (Services().HandleError)
        Services().HandleError(std::current_exception());
    }
  }
  int exitCode = 0;
  try {
    FUpdateIsOk = wu_ORVENA->ExecutePackage(exitCode, QCoreApplication::applicationDirPath());
  } catch (...) {
    // An exception counts as a failed installation, so the failure texts below appear and Execute
    // does not restart the program.
    FUpdateIsOk = false;
    if (Services().HandleError)
      Services().HandleError(std::current_exception());
  }
  FBusy = false;

  lb_FAILUREINFO->setVisible(!FUpdateIsOk);
  if (!FUpdateIsOk) {
    // The exit code counts only when the failure was an exit code. With ufExitCode, code 5 gives
    // the "cancelled by the user" text and code 3 the general one; with another kind of failure,
    // code 1 also gives the general one.
    const bool cancelled =
        wu_ORVENA->LastFailure() == TzefUpdateFailure::ufExitCode && IsCancelExitCode(exitCode);
    lb_FINISHUPDATE->setText(U(cancelled ? SUserCancelled : SFailed));
    lb_FINISHUPDATE->setStyleSheet(kRed);
    QString info = wu_ORVENA->LastFailureText();
    // The line break is added only when there is a failure text to separate from the path.
    if (!wu_ORVENA->FailedFile().isEmpty())
      info += (info.isEmpty() ? QString() : QStringLiteral("\n")) +
              U("A letöltött csomag helye: \"%1\"").arg(QDir::toNativeSeparators(wu_ORVENA->FailedFile()));
    lb_FAILUREINFO->setText(info);
  }
  // Execute tests the same two conditions after the wizard closes, so the announced restart and
  // the real one agree.
  lb_RESTARTINFO->setVisible(FUpdateIsOk && RestartApp());
  SetActivePage(wcp_5_FINISH);
}

void Tfrm_WEBUPDATE::btn_NEXTClick()
{
  QWidget *page = ActivePage();
  if (page == wcp_1_SEARCH)
    Search();
  else if (page == wcp_2_NOTFOUND || page == wcp_5_FINISH)
    accept();
  else if (page == wcp_3_FOUNDUPDATE)
    Download();
  else if (page == wcp_4_SETUP)
    Install(chk_NET_BACKUPDATABASE);
  else if (page == wcp_6_FOUNDLOCALUPDATE)
    Install(chk_LOCAL_BACKUPDATABASE);
}

void Tfrm_WEBUPDATE::btn_CANCELClick()
{
  if (!FBusy)
    reject();
}

// accept, reject and the Esc key all end up here, so this one test keeps the wizard open while
// FBusy is set, whichever way the close was asked for.
void Tfrm_WEBUPDATE::done(int AResult)
{
  if (FBusy)
    return;
  QDialog::done(AResult);
}

void Tfrm_WEBUPDATE::closeEvent(QCloseEvent *AEvent)
{
  // The title bar's close button arrives as this event; ignoring it leaves the window open.
  if (FBusy) {
    AEvent->ignore();
    return;
  }
  QDialog::closeEvent(AEvent);
}

// With ASilentCheck the check runs before a window appears, and nothing is shown unless an update
// was found. Otherwise the wizard opens on its search page.
void Tfrm_WEBUPDATE::Execute(bool ASilentCheck, bool AOnlyNetCheck)
{
  TWebUpdateServices &services = Services();
  // The sending agent must not work while the program is replaced; it runs again
  // afterwards, whatever happens.
  const bool agentWasActive = services.InvoiceAgentActive && services.InvoiceAgentActive();
  struct AgentRestart
  {
    bool active;
    // Runs on each return and on an exception. The guard is declared before the wizard, so the
    // wizard is destroyed first and the agent starts after it. An agent that was not active before
    // is left stopped.
    ~AgentRestart()
    {
      // Fetched again because a local class cannot use the enclosing function's local variables.
      TWebUpdateServices &s = Tfrm_WEBUPDATE::Services();
      if (active && s.SetInvoiceAgentActive)
        s.SetInvoiceAgentActive(true);
    }
  } restart{agentWasActive};
  if (agentWasActive && services.SetInvoiceAgentActive)
    services.SetInvoiceAgentActive(false);

  // Being offline ends a silent check before the wizard is built. Without an IsConnected function
  // the check goes ahead.
  if (ASilentCheck && services.IsConnected && !services.IsConnected())
    return;

  // The active window becomes the parent, but the unique_ptr owns the wizard and deletes it at the
  // end of this function.
  auto wizard = std::make_unique<Tfrm_WEBUPDATE>(QApplication::activeWindow());
  wizard->SetOnlyNetCheck(AOnlyNetCheck);
  CenterOnMainForm(wizard.get());
  if (ASilentCheck) {
    TCheckState state = TCheckState::csNoUpdate;
    // Errors of a silent check go to ReportQuietly, so they do not interrupt the user with a
    // dialog.
    try {
      state = wizard->CheckNewVersion(true);
    } catch (const Exception &e) {
      if (services.ReportQuietly)
        services.ReportQuietly(e.Message());
      return;
    } catch (const std::exception &e) {
      if (services.ReportQuietly)
        services.ReportQuietly(QString::fromLocal8Bit(e.what()));
      return;
    }
    if (state == TCheckState::csNoUpdate)
      return;
    // The search has already been done, so the wizard opens directly on the page for the source
    // that had the package.
    wizard->SetActivePage(state == TCheckState::csInternet ? wizard->wcp_3_FOUNDUPDATE
                                                           : wizard->wcp_6_FOUNDLOCALUPDATE);
  }
  if (services.ShowModal)
    services.ShowModal(*wizard);
  else
    wizard->exec();
  // Restarting waits until the modal wizard is closed, so the user sees the finish page first.
  if (wizard->UpdateIsOk() && wizard->RestartApp() && services.RestartApp)
    services.RestartApp();
}

void Tfrm_WEBUPDATE::Register()
{
  // Both arguments are optional and count as false when missing: a single true means a silent
  // check that still looks in the download folder first.
  TMainCommandRegistry::Instance().Register(QStringLiteral("Tfrm_WEBUPDATE"), [](QList<Variant> &AArgs) {
    const bool silent = AArgs.size() > 0 && AArgs.at(0).AsBoolean();
    const bool onlyNet = AArgs.size() > 1 && AArgs.at(1).AsBoolean();
    Execute(silent, onlyNet);
    return Variant();
  });
}

void Tfrm_WEBUPDATE::Unregister() { TMainCommandRegistry::Instance().Unregister(QStringLiteral("Tfrm_WEBUPDATE")); }
