/*
 * Reads, edits and stores the place of the document files, which is kept in a small Firebird
 * database separate from the main one. LoadServerParams makes the single instance and runs
 * ReadSettings, which opens that database through OpenServer and turns its row into a state, a
 * path and a share. Setup shows those values in the dialog and hands the answer to SaveSettings.
 * Reading leaves a missing database missing, while saving lets OpenServer make it through
 * CreateServerDatabase. Connections are opened for one task and closed again, so between calls
 * only the member fields hold the settings.
 */
#include "frm_documentumserver.h"

#include "appconfig.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/systemhelpers.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString DsText(const char *AText) { return QString::fromUtf8(AText); }

// Owner of the single form; empty until LoadServerParams fills it and again after FreeInstance.
std::unique_ptr<Tfrm_DOCUMENTUMSERVER> &TheInstance()
{
  static std::unique_ptr<Tfrm_DOCUMENTUMSERVER> instance;
  return instance;
}

// Names match in any letter case and the first match wins. A missing parameter and one with an
// empty value both come back empty, so callers cannot tell them apart.
QString ParamOf(const TDocServerConnectionParams &AParams, const QString &AName)
{
  for (const auto &p : AParams)
    if (p.first.compare(AName, Qt::CaseInsensitive) == 0)
      return p.second;
  return QString();
}

QString ErrorOf(const std::exception &AError)
{
  if (auto *e = dynamic_cast<const zef::Exception *>(&AError))
    return e->Message();
  return QString::fromUtf8(AError.what());
}

// The folder the program kept its documents in before: the system's common application
// data folder, "RazozoRIV" and "Documents" below it.
bool IsFormerDefaultFolder(const QString &AFolder)
{
  const QString common = zef::GetSpecialFolderPath(nullptr, zef::CSIDL_COMMON_APPDATA);
  if (common.isEmpty())
    return false;
  // Both sides go through cleanPath, so a trailing slash or a doubled separator does not hide a
  // match.
  const QString former = QDir::cleanPath(QDir(common).filePath(QStringLiteral("RazozoRIV/Documents")));
  return QDir::cleanPath(AFolder) == former;
}

QString ProfileDocumentsFolder()
{
  return QDir(TAppconfig::Instance().AppDataDir).filePath(QStringLiteral("Documents"));
}

// A line editor with a browse button (also F2).
QLineEdit *BrowseEdit(QWidget *AParent, const char *AName, std::function<void()> ABrowse)
{
  auto *ed = new QLineEdit(AParent);
  ed->setObjectName(QString::fromLatin1(AName));
  QAction *browse = ed->addAction(ed->style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse->setObjectName(QString::fromLatin1(AName) + QStringLiteral("_BROWSE"));
  browse->setToolTip(DsText("Tallózás (F2)"));
  QObject::connect(browse, &QAction::triggered, ed, ABrowse);
  // The widget context limits F2 to the editor that has the focus, so the two browse editors of
  // the dialog can share the key.
  auto *key = new QShortcut(QKeySequence(Qt::Key_F2), ed, nullptr, nullptr, Qt::WidgetShortcut);
  QObject::connect(key, &QShortcut::activated, ed, [ed, ABrowse] {
    if (ed->isEnabled())
      ABrowse();
  });
  return ed;
}

QLabel *NoteLabel(QWidget *AParent, const QString &AText)
{
  auto *l = new QLabel(AText, AParent);
  l->setWordWrap(true);
  QFont f = l->font();
  f.setItalic(true);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, Qt::gray);
  l->setPalette(p);
  return l;
}

} // namespace

Tfrm_DOCUMENTUMSERVER::Tfrm_DOCUMENTUMSERVER(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_DOCUMENTUMSERVER"));
  setWindowTitle(DsText("Dokumentum szerver"));
  auto *layout = new QVBoxLayout(this);
  grp_PARAMS = new QGroupBox(DsText("Dokumentum szerver paraméterek"), this);
  layout->addWidget(grp_PARAMS);
  auto *g = new QVBoxLayout(grp_PARAMS);

  rb_LOCALSERVER = new QRadioButton(DsText("Helyi dokumentum szerver"), grp_PARAMS);
  rb_LOCALSERVER->setObjectName(QStringLiteral("rb_LOCALSERVER"));
  // Checked before the toggled signals are connected below: UpdateFieldStates touches both browse
  // editors, and these do not exist yet.
  rb_LOCALSERVER->setChecked(true);
  g->addWidget(rb_LOCALSERVER);
  g->addWidget(NoteLabel(grp_PARAMS, DsText("Abban az esetben válassza ezt az opciót, ha nem hálózatban használja a "
                                            "programot")));
  auto *localForm = new QFormLayout;
  be_PHYSICALPATH = BrowseEdit(grp_PARAMS, "be_PHYSICALPATH", [this] { BrowsePhysicalPath(); });
  localForm->addRow(DsText("Könyvtár:"), be_PHYSICALPATH);
  g->addLayout(localForm);

  // Both radio buttons have grp_PARAMS as parent, which makes Qt treat them as exclusive without a
  // button group.
  rb_NETWORK = new QRadioButton(DsText("Hálózati dokumentum szerver"), grp_PARAMS);
  rb_NETWORK->setObjectName(QStringLiteral("rb_NETWORK"));
  g->addWidget(rb_NETWORK);
  auto *netForm = new QFormLayout;
  ed_SHAREDSERVER = new QLineEdit(grp_PARAMS);
  ed_SHAREDSERVER->setObjectName(QStringLiteral("ed_SHAREDSERVER"));
  ed_SHAREDSERVER->setReadOnly(true);
  netForm->addRow(DsText("Dokumentum szerver:"), ed_SHAREDSERVER);
  be_SHAREDNAME = BrowseEdit(grp_PARAMS, "be_SHAREDNAME", [this] { BrowseSharedName(); });
  be_SHAREDNAME->setEnabled(false);
  netForm->addRow(DsText("Megosztás neve:"), be_SHAREDNAME);
  g->addLayout(netForm);
  g->addWidget(NoteLabel(grp_PARAMS,
                         DsText("Abban ez esetben válassza ezt az opciót, ha hálózatban használja a programot. "
                                "FIGYELEM! Ha nem megfelelően állítja be a megosztás nevét, akkor a hálózatban "
                                "dolgozó többi munkaállomás nem fogja látni a dokumentumokat!")));

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btn_OK = new QPushButton(DsText("Rendben"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_OK->setDefault(true);
  btn_CANCEL = new QPushButton(DsText("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_CANCEL);
  layout->addLayout(buttons);
  // The zef codes are passed to done because Setup compares the dialog's result with zef::mrOk.
  connect(btn_OK, &QPushButton::clicked, this, [this] { done(zef::mrOk); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { done(zef::mrCancel); });
  // A change of choice fires both signals. The second run does no harm, as UpdateFieldStates
  // derives everything from rb_LOCALSERVER.
  connect(rb_LOCALSERVER, &QRadioButton::toggled, this, [this] { UpdateFieldStates(); });
  connect(rb_NETWORK, &QRadioButton::toggled, this, [this] { UpdateFieldStates(); });
  resize(520, sizeHint().height());
}

Tfrm_DOCUMENTUMSERVER::~Tfrm_DOCUMENTUMSERVER() = default;

// Without a main controller, or with one that is not a Firebird controller, the cast gives null
// and the list is empty; OpenServer then reports that there is no database connection.
std::function<TDocServerConnectionParams()> &Tfrm_DOCUMENTUMSERVER::MainConnectionParams()
{
  static std::function<TDocServerConnectionParams()> params = [] {
    auto *main = dynamic_cast<zef::TzefFirebirdController *>(zef::TZefDBControllers::Instance().MainController());
    return main ? main->Connection().Params() : TDocServerConnectionParams();
  };
  return params;
}

std::function<int(Tfrm_DOCUMENTUMSERVER &)> &Tfrm_DOCUMENTUMSERVER::ExecuteDialog()
{
  static std::function<int(Tfrm_DOCUMENTUMSERVER &)> execute = [](Tfrm_DOCUMENTUMSERVER &AForm) {
    return AForm.exec();
  };
  return execute;
}

// Null before the first LoadServerParams or Setup; a pointer taken from here dangles after
// FreeInstance.
Tfrm_DOCUMENTUMSERVER *Tfrm_DOCUMENTUMSERVER::Instance() { return TheInstance().get(); }

void Tfrm_DOCUMENTUMSERVER::FreeInstance() { TheInstance().reset(); }

bool Tfrm_DOCUMENTUMSERVER::LoadServerParams()
{
  if (!TheInstance()) {
    TheInstance() = zef::ZefuiCreateForm<Tfrm_DOCUMENTUMSERVER>();
  }
  TheInstance()->ReadSettings();
  // True only says that the settings could be read. dssNotInitialized and dssPathNotFound also
  // pass, so a caller that needs a usable folder must look at ServerState.
  return TheInstance()->ServerState() != TDocServerState::dssNotFound;
}

QString Tfrm_DOCUMENTUMSERVER::ServerDatabaseName(const QString &AMainDatabase)
{
  return AMainDatabase + QStringLiteral("_DOCUSERVER");
}

// An empty Server parameter means the embedded engine, where the file itself is looked up and
// AOpenError is ignored. With a server named, only the error text can tell, so an empty text gives
// false.
bool Tfrm_DOCUMENTUMSERVER::ServerDatabaseMissing(const TDocServerConnectionParams &AMainParams,
                                                  const QString &AOpenError)
{
  const QString db = ServerDatabaseName(ParamOf(AMainParams, QStringLiteral("Database")));
  if (ParamOf(AMainParams, QStringLiteral("Server")).trimmed().isEmpty())
    return !QFileInfo::exists(db);
  // The server's answer for a database file it cannot find.
  return AOpenError.contains(QStringLiteral("No such file"), Qt::CaseInsensitive) ||
         AOpenError.contains(QStringLiteral("335544344"));
}

void Tfrm_DOCUMENTUMSERVER::CreateServerDatabase(const TDocServerConnectionParams &AMainParams,
                                                 const QString &APhysicalPath, const QString &ASharedName)
{
  zef::TzefFirebirdController controller;
  for (const auto &p : AMainParams)
    controller.Connection().SetParam(p.first, p.second);
  const QString db = ServerDatabaseName(ParamOf(AMainParams, QStringLiteral("Database")));
  // The new database gets WIN1250 as its default character set, while OpenServer connects with
  // UTF8; the engine converts texts between the two.
  controller.CreateDatabase({QStringLiteral("DATABASE"), db, QStringLiteral("USER"),
                             ParamOf(AMainParams, QStringLiteral("User_Name")), QStringLiteral("PASSWORD"),
                             ParamOf(AMainParams, QStringLiteral("Password")), QStringLiteral("PAGE_SIZE"),
                             QStringLiteral("="), QStringLiteral("8192"), QStringLiteral("DEFAULT"),
                             QStringLiteral("CHARACTER"), QStringLiteral("SET"), QStringLiteral("WIN1250"),
                             QStringLiteral("COLLATION"), QStringLiteral("PXW_HUN")});
  // Creation stands outside the try on purpose of order: if it fails, for instance because the
  // file is already there, the removal below is not reached and that file stays.
  try {
    QFile script(QStringLiteral(":/docuserver/docuserver.sql"));
    if (!script.open(QIODevice::ReadOnly))
      ZEF_RAISE(EORVENAException, DsText("A dokumentum szerver adatbázisának szkriptje nem található!"));
    controller.ExecScriptSQL(QString::fromUtf8(script.readAll()), nullptr, true);
    // OpenServer passes two empty texts, so no row is inserted on that path; SaveSettings writes
    // it afterwards.
    if (!APhysicalPath.isEmpty() || !ASharedName.isEmpty())
      controller.ExecSQL(QStringLiteral("insert into DOCUSERVER_PROPS (ID, PHYSICALPATH, SHAREDNAME) "
                                        "values (1, :PHYSICALPATH, :SHAREDNAME)"),
                         {QStringLiteral("PHYSICALPATH"), QStringLiteral("SHAREDNAME")},
                         {zef::Variant(APhysicalPath), zef::Variant(ASharedName)});
  } catch (...) {
    // Disconnected first, because the file cannot be reliably removed while the engine still holds
    // it open.
    controller.SetConnectionActive(false);
    if (ParamOf(AMainParams, QStringLiteral("Server")).trimmed().isEmpty())
      QFile::remove(db); // a half-made file would read as a server without settings
    throw;
  }
  controller.SetConnectionActive(false);
  // Only with the embedded engine is db a file of this machine; with a server named, the path
  // belongs to the server and is left alone here.
  if (ParamOf(AMainParams, QStringLiteral("Server")).trimmed().isEmpty())
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
}

// Gives back an open controller which the caller must close, or null with the reason in AError.
// After a database had to be created, AError may still hold the first failure's text, so success
// is judged by the pointer. FDatabaseMissing is set anew on each call.
std::unique_ptr<zef::TzefFirebirdController> Tfrm_DOCUMENTUMSERVER::OpenServer(QString &AError, bool ACreateMissing)
{
  const TDocServerConnectionParams main = MainConnectionParams() ? MainConnectionParams()() : TDocServerConnectionParams();
  FDatabaseMissing = false;
  if (ParamOf(main, QStringLiteral("Database")).isEmpty()) {
    AError = DsText("Nincs adatbázis kapcsolat!");
    return nullptr;
  }
  auto open = [&]() -> std::unique_ptr<zef::TzefFirebirdController> {
    auto c = std::make_unique<zef::TzefFirebirdController>();
    for (const auto &p : main)
      c->Connection().SetParam(p.first, p.second);
    // These follow the copied parameters because the main list brings its own Database value,
    // which must not be the one used.
    c->Connection().SetParam(QStringLiteral("Database"), ServerDatabaseName(ParamOf(main, QStringLiteral("Database"))));
    c->Connection().SetParam(QStringLiteral("OpenMode"), QStringLiteral("Open"));
    c->Connection().SetParam(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
    c->SetConnectionActive(true);
    return c;
  };
  // The embedded engine would make no file on open, but a missing one is known before.
  if (!ServerDatabaseMissing(main, QString()) || !ParamOf(main, QStringLiteral("Server")).trimmed().isEmpty()) {
    // Reached for an embedded file that exists and for every named server, since a server has to
    // be asked before its file is known to be missing.
    try {
      return open();
    } catch (const std::exception &e) {
      AError = ErrorOf(e);
      FDatabaseMissing = ServerDatabaseMissing(main, AError);
      // Only a missing database may lead on to creation. A wrong password or an unreachable server
      // ends here, even when ACreateMissing is set.
      if (!FDatabaseMissing || !ACreateMissing)
        return nullptr;
    }
  } else {
    FDatabaseMissing = true;
    AError = DsText("A dokumentum szerver adatbázisa (%1) nem létezik.")
               .arg(ServerDatabaseName(ParamOf(main, QStringLiteral("Database"))));
    if (!ACreateMissing)
      return nullptr;
  }
  // Here the database is known to be missing and may be made. The flag is cleared only after
  // creation succeeds, so a failed attempt still shows as missing.
  try {
    CreateServerDatabase(main, QString(), QString());
    FDatabaseMissing = false;
    return open();
  } catch (const std::exception &e) {
    AError = ErrorOf(e);
    return nullptr;
  }
}

void Tfrm_DOCUMENTUMSERVER::ReadSettings()
{
  // Everything is reset first, so that an early return does not leave values of an earlier reading
  // beside the new state.
  FServerState = TDocServerState::dssNotFound;
  FPhysicalPath.clear();
  FSharedName.clear();
  FSharedServer.clear();
  QString error;
  std::unique_ptr<zef::TzefFirebirdController> c = OpenServer(error, false);
  if (!c)
    return;
  try {
    // A Server value of "srv1/3050" gives "srv1": the part after the slash is the port and has no
    // place in a network path. The embedded engine leaves this empty.
    FSharedServer = c->Connection().Param(QStringLiteral("Server")).section(u'/', 0, 0).trimmed();
    // The data set lives inside the try block, so its pointer is gone before the connection is
    // closed below.
    zef::TzefDataSetPtr ds =
      c->ExecSQLResult(QStringLiteral("select PHYSICALPATH, SHAREDNAME from DOCUSERVER_PROPS where ID = 1"));
    if (!ds->IsEmpty()) {
      ds->First();
      FPhysicalPath = ds->FieldByName(QStringLiteral("PHYSICALPATH")).AsString();
      FSharedName = ds->FieldByName(QStringLiteral("SHAREDNAME")).AsString();
      // The order of the tests decides. Two empty texts mean nothing is set up; a share wins over
      // a path and is accepted without looking for it; a local path must be an existing folder
      // other than the former default.
      if (FPhysicalPath.isEmpty() && FSharedName.isEmpty())
        FServerState = TDocServerState::dssNotInitialized;
      else if (!FSharedName.isEmpty())
        FServerState = TDocServerState::dssOk;
      else if (QFileInfo(FPhysicalPath).isDir() && !IsFormerDefaultFolder(FPhysicalPath))
        FServerState = TDocServerState::dssOk;
      else if (QFileInfo(ProfileDocumentsFolder()).isDir()) {
        // The stored folder is gone or is the former default, but the profile's own folder exists,
        // so the setting moves there. It is written back to the row, so the next reading starts
        // from the new path.
        FPhysicalPath = ProfileDocumentsFolder();
        c->ExecSQL(QStringLiteral("update DOCUSERVER_PROPS set PHYSICALPATH = :PHYSICALPATH where ID = 1"),
                   {QStringLiteral("PHYSICALPATH")}, {zef::Variant(FPhysicalPath)});
        FServerState = TDocServerState::dssOk;
      } else
        FServerState = TDocServerState::dssPathNotFound;
    } else {
      // A database made by the program but never saved: nothing is set up yet.
      FServerState = TDocServerState::dssNotInitialized;
    }
  } catch (const std::exception &) {
    // A failed query or update ends in the same state as a database that could not be opened;
    // FDatabaseMissing stays false then, which tells the two apart from a missing one.
    FServerState = TDocServerState::dssNotFound;
  }
  c->SetConnectionActive(false);
}

bool Tfrm_DOCUMENTUMSERVER::SaveSettings(const QString &APhysicalPath, const QString &ASharedName)
{
  QString error;
  // Passing true allows the database to be made, so the first save also works where nothing exists
  // yet.
  std::unique_ptr<zef::TzefFirebirdController> c = OpenServer(error, true);
  if (!c) {
    zef::ShowMessageOK(DsText("Dokumentum szerverhez csatlakozási probléma!\r\n") + error, zef::TzefDialogKind::dkError);
    return false;
  }
  try {
    // Matching on ID with the fixed value 1 overwrites the row or makes it, so repeated saves do
    // not add rows.
    c->ExecSQL(QStringLiteral("update or insert into DOCUSERVER_PROPS (ID, PHYSICALPATH, SHAREDNAME) "
                              "values (1, :PHYSICALPATH, :SHAREDNAME) matching (ID)"),
               {QStringLiteral("PHYSICALPATH"), QStringLiteral("SHAREDNAME")},
               {zef::Variant(APhysicalPath), zef::Variant(ASharedName)});
  } catch (const std::exception &e) {
    // Closed before the message, which waits for the user and would otherwise keep the connection
    // open meanwhile.
    c->SetConnectionActive(false);
    zef::ShowMessageOK(DsText("Dokumentum szerverhez csatlakozási probléma!\r\n") + ErrorOf(e),
                       zef::TzefDialogKind::dkError);
    return false;
  }
  c->SetConnectionActive(false);
  // The fields change only after the write has succeeded; a failed save leaves the earlier
  // settings in force.
  FPhysicalPath = APhysicalPath;
  FSharedName = ASharedName;
  // A chosen local folder that does not exist yet is made, owner-only.
  if (!APhysicalPath.isEmpty() && ASharedName.isEmpty() && !QFileInfo(APhysicalPath).isDir() &&
      QDir().mkpath(APhysicalPath))
    QFile::setPermissions(APhysicalPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (APhysicalPath.isEmpty() && ASharedName.isEmpty())
    FServerState = TDocServerState::dssNotInitialized;
  else
    FServerState = TDocServerState::dssOk;
  return true;
}

void Tfrm_DOCUMENTUMSERVER::FillFields()
{
  // A share is proposed only when nothing is set up and the database is on a named server other
  // than localhost. With "srv1" the dialog opens on the network choice with "Documents"; with the
  // embedded engine it opens on the local one. The proposal stays in the editor, and FSharedName
  // is unchanged until saved.
  QString share = FSharedName;
  if (FServerState == TDocServerState::dssNotInitialized && !FSharedServer.isEmpty() &&
      FSharedServer.toUpper() != QStringLiteral("LOCALHOST"))
    share = QStringLiteral("Documents");
  be_PHYSICALPATH->setText(FPhysicalPath);
  ed_SHAREDSERVER->setText(FSharedServer);
  be_SHAREDNAME->setText(share);
  if (!share.isEmpty())
    rb_NETWORK->setChecked(true);
  else
    rb_LOCALSERVER->setChecked(true);
  // Needed although the radio buttons trigger it too: setChecked on a button that is already
  // checked sends no signal, and the editors would keep their old states.
  UpdateFieldStates();
}

// Keeps one editor enabled and the other disabled and empty. Setup relies on this to decide which
// of the two texts counts.
void Tfrm_DOCUMENTUMSERVER::UpdateFieldStates()
{
  const bool local = rb_LOCALSERVER->isChecked();
  be_PHYSICALPATH->setEnabled(local);
  be_SHAREDNAME->setEnabled(!local);
  if (!local)
    be_PHYSICALPATH->clear();
  else
    be_SHAREDNAME->clear();
}

void Tfrm_DOCUMENTUMSERVER::BrowsePhysicalPath()
{
  QString start = be_PHYSICALPATH->text().trimmed();
  if (start.isEmpty())
    start = ProfileDocumentsFolder();
  // Cancelling gives an empty text, and the editor then keeps what it had.
  const QString chosen = zef::BrowseForFolder(DsText("Válasszon könyvtárat"), zef::BIF_RETURNONLYFSDIRS, start);
  if (!chosen.isEmpty())
    be_PHYSICALPATH->setText(chosen);
}

// Slashes are unified first, so "//SRV/docs/a" with server "srv" gives "docs\a"; the server name
// matches in any letter case.
QString Tfrm_DOCUMENTUMSERVER::ShareFromNetworkPath(const QString &APath, const QString &AServer)
{
  QString path = APath;
  path.replace(u'/', u'\\');
  const QString prefix = QStringLiteral("\\\\") + AServer + u'\\';
  if (path.startsWith(prefix, Qt::CaseInsensitive))
    return path.mid(prefix.size());
  // Another server name is accepted and dropped: in "\\other\docs" the search from position 2
  // skips the leading pair, finds the separator at 7 and returns "docs". "\\other" alone and a
  // local path such as "C:\docs" give an empty text.
  if (path.startsWith(QStringLiteral("\\\\"))) {
    const int slash = path.indexOf(u'\\', 2);
    return slash < 0 ? QString() : path.mid(slash + 1);
  }
  return QString();
}

void Tfrm_DOCUMENTUMSERVER::BrowseSharedName()
{
  // An empty name or localhost stands for this machine, so its computer name takes the place in
  // the network path where browsing starts. The same name is then stripped from the chosen path.
  QString server = ed_SHAREDSERVER->text();
  if (server.isEmpty() || server.toUpper() == QStringLiteral("LOCALHOST"))
    server = zef::GetComputerName();
  const QString chosen =
    zef::BrowseForFolder(DsText("Válasszon könyvtárat"), zef::BIF_RETURNONLYFSDIRS, QStringLiteral("\\\\") + server);
  const QString share = ShareFromNetworkPath(chosen, server);
  // Cancelling, a local folder or a bare server name yields no share, and the present text stays.
  if (!share.isEmpty())
    be_SHAREDNAME->setText(share);
}

void Tfrm_DOCUMENTUMSERVER::Setup()
{
  // An existing instance is not read again; the dialog then shows the values of the last reading
  // or save.
  if (!TheInstance())
    LoadServerParams();
  Tfrm_DOCUMENTUMSERVER &form = *TheInstance();
  form.FillFields();
  if (ExecuteDialog()(form) != zef::mrOk)
    return;
  // A disabled editor counts as empty, so the dialog saves a path or a share but not both.
  const QString path = form.be_PHYSICALPATH->isEnabled() ? form.be_PHYSICALPATH->text().trimmed() : QString();
  const QString share = form.be_SHAREDNAME->isEnabled() ? form.be_SHAREDNAME->text().trimmed() : QString();
  // The result needs no check here, since SaveSettings shows its own error message.
  form.SaveSettings(path, share);
}
