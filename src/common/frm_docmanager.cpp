/*
 * Hosts the document manager control in a window of its own and answers the questions it raises
 * through callbacks. The constructor creates the control, configures its store and connects the
 * callbacks. A new folder or document then goes through GetFolderData or GetItemData, which both
 * refuse unless IsExistData finds a record to attach to. The binding to that record is kept in the
 * control's store, not here; Clear empties it and HideManager does so while closing the window.
 */
#include "frm_docmanager.h"

#include "frm_docdatadialog.h"
#include "globalconfig.h"

#include "zef/common/dialogs.h"
#include "zef/ui/zefdbedit.h"

#include <QDir>
#include <QInputDialog>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString DmText(const char *AText) { return QString::fromUtf8(AText); }

// On Cancel AName keeps the caller's text and the result is false; an empty text confirmed with OK
// still counts as an answer.
std::function<bool(QString &)> DefaultFolderQuestion()
{
  return [](QString &AName) {
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, DmText("Könvytár"), DmText("Kérem a könyvtár nevét"),
                                               QLineEdit::Normal, AName, &ok);
    if (ok)
      AName = text;
    return ok;
  };
}

} // namespace

// The reference leads to one static function object, so an assignment through it replaces the
// question for every window.
std::function<bool(QString &AName)> &Tfrm_DOCMANAGER::AskFolderName()
{
  static std::function<bool(QString &)> ask = DefaultFolderQuestion();
  return ask;
}

Tfrm_DOCMANAGER::Tfrm_DOCMANAGER(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_DOCMANAGER"));
  setWindowTitle(DmText("Dokumentum menedzser"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  dm_CLIENT = new zef::TzefDocManagerControl(this);
  layout->addWidget(dm_CLIENT);
  zef::TzefDocManager *store = dm_CLIENT->DocManager();
  store->AutoPrepare = false;
  store->FieldUserName = QStringLiteral("NEV");
  store->FieldUserID = QStringLiteral("USER_ID");
  store->FileNameFieldLen = 100;
  store->OriginalFileNameFieldLen = 500;
  store->StoreVersioned = true;
  store->UserID = 0;
  dm_CLIENT->SetDocSort(zef::TDocSort::dsName);
  dm_CLIENT->SetDocSortDirection(zef::TDocSortDirection::sdAscending);
  dm_CLIENT->SetReadOnly(false);
  dm_CLIENT->SetUseNativeIcons(true);
  dm_CLIENT->ButtonBar()->setFixedHeight(35);

  dm_CLIENT->OnGetFolderData = [this](QString &AName, bool &ADone) { GetFolderData(AName, ADone); };
  dm_CLIENT->OnGetItemData = [this](bool ANew, QString &AName, QString &AFile, QString &AComment, QString &AVersion,
                                    bool &ADone) { GetItemData(ANew, AName, AFile, AComment, AVersion, ADone); };
  dm_CLIENT->OnAllowDelete = [](const QString &AName, bool AIsDirectory, bool &ADone) {
    ADone = zef::AskYesNo(
      AIsDirectory ? DmText("Valóban törölni akarja a \"%1\" könyvtárat az összes tartalmával együtt?\r\nA csatolt "
                            "dokumentumok nem kerülnek fizikai törlésre!")
                       .arg(AName)
                   : DmText("valóban törölni akarja a \"%1\" dokumentumot?\r\nA csatolt dokumentum nem kerül fizikai "
                            "törlésre!")
                       .arg(AName));
  };
  dm_CLIENT->OnOpenFile = [](const QString &AFileName, bool &ADone) {
    ADone = zef::AskYesNo(DmText("Megnyitja a mentett fájlt? (%1)").arg(AFileName));
  };
  // The configuration is read at this moment only; if the root or the identifier changes later,
  // this must be called again.
  SetLocalFileStoreRootPath();
  resize(260, 500);
}

// "/srv/docs" with "{AB-12}" gives "/srv/docs/{AB-12}", and a root already ending in either slash
// gets no second one. An empty root gives an empty path, never the bare identifier.
QString Tfrm_DOCMANAGER::StoreRootPath(const QString &ADocumentRoot, const QString &ADatabaseGuid)
{
  if (ADocumentRoot.isEmpty())
    return QString();
  QString root = ADocumentRoot;
  if (!root.endsWith(u'/') && !root.endsWith(u'\\'))
    root += QDir::separator();
  // The identifier names a folder: only its own characters count.
  QString guid;
  // Dots and slashes are dropped, so "../{A1}" becomes "{A1}" and the folder stays directly below
  // the root.
  for (QChar c : ADatabaseGuid)
    if (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'{' || c == u'}')
      guid += c;
  return root + guid;
}

void Tfrm_DOCMANAGER::SetLocalFileStoreRootPath()
{
  const TGlobalConfig &cfg = TGlobalConfig::Instance();
  dm_CLIENT->DocManager()->SetLocalFileStoreRootPath(StoreRootPath(cfg.DocManagerRootPath, cfg.DatabaseGuid));
}

void Tfrm_DOCMANAGER::Clear()
{
  BeginUpdate();
  // The destructor ends the update on every way out, an exception from a setter included, so
  // BeginUpdate is not left without its partner.
  struct TEnd
  {
    Tfrm_DOCMANAGER *F;
    ~TEnd() { F->EndUpdate(); }
  } end{this};
  SetKeyFields(QString());
  SetTableName(QString());
  SetDataSource(nullptr);
}

void Tfrm_DOCMANAGER::HideManager()
{
  hide();
  Clear();
}

bool Tfrm_DOCMANAGER::IsExistData() const
{
  // Either name missing is enough to refuse; after that the source, its data set, an open state
  // and at least one row are needed, tested in this order because the first two may be null.
  if (TableName().isEmpty() || KeyFields().isEmpty())
    return false;
  zef::TzefDataSource *source = DataSource();
  zef::TzefDataSet *ds = source ? source->DataSet() : nullptr;
  return ds && ds->Active() && !ds->IsEmpty();
}

void Tfrm_DOCMANAGER::resizeEvent(QResizeEvent *AEvent)
{
  Tfrm_EBASEDIALOG::resizeEvent(AEvent);
  if (auto *splitter = dm_CLIENT->findChild<QSplitter *>()) {
    // A height of 500 gives 270 below and 230 above. Under 40 the lower part would exceed the
    // whole, so the upper one is held at 0.
    const int bottom = dm_CLIENT->height() / 2 + 20;
    splitter->setSizes({std::max(0, dm_CLIENT->height() - bottom), bottom});
  }
}

void Tfrm_DOCMANAGER::GetFolderData(QString &AFolderName, bool &ADone)
{
  ADone = false;
  if (!IsExistData()) {
    zef::ShowMessageOK(DmText("Nincs mihez dokumentumot csatolni!"), zef::TzefDialogKind::dkWarning);
    return;
  }
  // An unset question counts as a refusal, since calling an empty std::function would throw.
  ADone = AskFolderName() && AskFolderName()(AFolderName);
}

void Tfrm_DOCMANAGER::GetItemData(bool ANew, QString &AName, QString &AFileName, QString &AComment, QString &AVersion,
                                  bool &ADone)
{
  ADone = false;
  if (!IsExistData()) {
    zef::ShowMessageOK(DmText("Nincs mihez dokumentumot csatolni!"), zef::TzefDialogKind::dkWarning);
    return;
  }
  // Execute takes the file before the name, the reverse of the order here. All are QString
  // references, so the compiler would not notice a swap.
  ADone = Tfrm_DOCDATADIALOG::Execute(ANew, AFileName, AName, AComment, AVersion);
}
