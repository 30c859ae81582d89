#pragma once

// Where the document store keeps its files: a local folder, or a share of the database
// server for network use. The setting lives in a database of its own beside the main one
// ("<main database>_DOCUSERVER", same server, same account), in the one row of
// DOCUSERVER_PROPS. One instance serves the program; it is made on first use.

#include "frm_ebasedialog.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class QLineEdit;
class QRadioButton;
class QPushButton;
class QGroupBox;

namespace zef {
class TzefFirebirdController;
}

enum class TDocServerState { dssNotFound, dssNotInitialized, dssPathNotFound, dssOk };

using TDocServerConnectionParams = QList<QPair<QString, QString>>;

class Tfrm_DOCUMENTUMSERVER : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_DOCUMENTUMSERVER(QWidget *AOwner = nullptr);
  ~Tfrm_DOCUMENTUMSERVER() override;

  // ---- class operations
  // Makes the instance on the first call, else reads the settings again; false when the
  // document server's database cannot be opened.
  static bool LoadServerParams();
  // The dialog; OK saves (and makes the server's database when it does not exist yet).
  static void Setup();
  static Tfrm_DOCUMENTUMSERVER *Instance();
  static void FreeInstance();

  // The main connection's parameters, copied for the server's database (the main
  // controller's connection unless set); how the dialog runs (exec unless set).
  static std::function<TDocServerConnectionParams()> &MainConnectionParams();
  static std::function<int(Tfrm_DOCUMENTUMSERVER &)> &ExecuteDialog();

  // The server database's name for a main database name ("x.fdb" -> "x.fdb_DOCUSERVER").
  static QString ServerDatabaseName(const QString &AMainDatabase);
  // Makes the server's database beside the main one (the same server or the embedded
  // engine) with its table and, when given, the row; raises on failure.
  static void CreateServerDatabase(const TDocServerConnectionParams &AMainParams, const QString &APhysicalPath,
                                   const QString &ASharedName);
  // Whether the server's database is missing (an embedded file that does not exist, or a
  // server that answers that the file is not there).
  static bool ServerDatabaseMissing(const TDocServerConnectionParams &AMainParams, const QString &AOpenError);

  QString PhySicalPath() const { return FPhysicalPath; }
  QString SharedServer() const { return FSharedServer; }
  QString SharedName() const { return FSharedName; }
  TDocServerState ServerState() const { return FServerState; }
  // Set while the last reading found the database missing (it can be made on request).
  bool DatabaseMissing() const { return FDatabaseMissing; }

  void ReadSettings();
  // Saves both texts; false (with the message shown) when the server cannot be reached.
  bool SaveSettings(const QString &APhysicalPath, const QString &ASharedName);
  // Fills the fields for the dialog (the share proposal included).
  void FillFields();
  void UpdateFieldStates();
  void BrowsePhysicalPath();
  void BrowseSharedName();
  // What follows the server in a chosen network path ("\\srv\docs\a" -> "docs\a").
  static QString ShareFromNetworkPath(const QString &APath, const QString &AServer);

  QGroupBox *grp_PARAMS;
  QRadioButton *rb_LOCALSERVER;
  QRadioButton *rb_NETWORK;
  QLineEdit *be_PHYSICALPATH;
  QLineEdit *ed_SHAREDSERVER;
  QLineEdit *be_SHAREDNAME;
  QPushButton *btn_OK;
  QPushButton *btn_CANCEL;

private:
  std::unique_ptr<zef::TzefFirebirdController> OpenServer(QString &AError, bool ACreateMissing);
  QString FPhysicalPath;
  QString FSharedServer;
  QString FSharedName;
  TDocServerState FServerState = TDocServerState::dssNotFound;
  bool FDatabaseMissing = false;
};
