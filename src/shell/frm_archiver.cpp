/*
 * Packs the program folder or the document store into a ZIP file while a small window shows the
 * progress. Achive_App and Achive_Documents work out the folder and hand it to Pack, which opens
 * the form, drives the writer and feeds its callbacks into the label and the bar. FArchiveProgress
 * is set for the length of the run and blocks closing; FCancelZip carries a confirmed cancel to
 * the writer.
 */
#include "frm_archiver.h"

#include "common/appconfig.h"
#include "common/globalconfig.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/common/zefzipfile.h"
#include "zef/ui/zefui_frm_base_create.h"


#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace zef;

namespace {

QString U(const char *AText) { return QString::fromUtf8(AText); }

// A folder as one absolute path without a trailing separator.
QString CleanFolder(const QString &AFolder)
{
  // Blank input stays empty, which the callers read as no folder; "/srv/app/docs/" becomes
  // "/srv/app/docs".
  return AFolder.trimmed().isEmpty() ? QString() : QDir::cleanPath(QFileInfo(AFolder.trimmed()).absoluteFilePath());
}

} // namespace

Tfrm_ARCHIVER::THost &Tfrm_ARCHIVER::Host()
{
  // Built on the first call and shared by all forms, so a replaced member stays replaced until it
  // is set again.
  static THost host = [] {
    THost h;
    h.AppDir = [] { return TAppconfig::Instance().AppDir; };
    h.DocumentRoot = [] { return TGlobalConfig::Instance().DocManagerRootPath; };
    h.Confirm = [](const QString &AText) { return AskYesNo(AText, TzefDialogKind::dkConfirmation); };
    h.ShowMessage = [](const QString &AText) { ShowMessageOK(AText, TzefDialogKind::dkCustom); };
    return h;
  }();
  return host;
}

Tfrm_ARCHIVER::Tfrm_ARCHIVER(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_ARCHIVER"));
  SetCaption(U("Archíválás"));
  resize(520, 120);
  auto *layout = new QVBoxLayout(this);
  lb_INFO = new QLabel(this);
  lb_INFO->setObjectName(QStringLiteral("lb_INFO"));
  layout->addWidget(lb_INFO);
  pb_ARCHIVER = new QProgressBar(this);
  pb_ARCHIVER->setObjectName(QStringLiteral("pb_ARCHIVER"));
  layout->addWidget(pb_ARCHIVER);
  btn_CANCEL = new QPushButton(U("Megszakít"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  // In a dialog the button would otherwise react to Enter, and a stray key press would ask to
  // cancel.
  btn_CANCEL->setAutoDefault(false);
  layout->addWidget(btn_CANCEL, 0, Qt::AlignRight);
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { btn_CANCELClick(); });
}

void Tfrm_ARCHIVER::btn_CANCELClick()
{
  // Without a Confirm function the click does nothing; outside a run there is nothing to stop.
  if (FArchiveProgress && Host().Confirm && Host().Confirm(U("Megszakítja az archíválást?")))
    FCancelZip = true;
}

bool Tfrm_ARCHIVER::CloseQuery()
{
  if (FArchiveProgress)
    return false;
  return Tfrm_EBASEDIALOG::CloseQuery();
}

void Tfrm_ARCHIVER::Achive_App(const QString &AZipFileName)
{
  const QString app = CleanFolder(Host().AppDir ? Host().AppDir() : QString());
  const QString docs = CleanFolder(Host().DocumentRoot ? Host().DocumentRoot() : QString());
  QStringList excluded;
  if (!docs.isEmpty())
    excluded << docs + QStringLiteral("/*");
  Pack(U("Programkörnyezet archiválása"), AZipFileName, app, excluded);
}

void Tfrm_ARCHIVER::Achive_Documents(const QString &AZipFileName)
{
  const QString docs = CleanFolder(Host().DocumentRoot ? Host().DocumentRoot() : QString());
  if (docs.isEmpty())
    return;
  Pack(U("Dokumentumok archiválása"), AZipFileName, docs, {});
}

void Tfrm_ARCHIVER::Pack(const QString &ACaption, const QString &AZipFileName, const QString &AFolder,
                         const QStringList &AExcluded)
{
  // The writer reads a path that is no folder as a file mask; a missing folder would
  // give an empty archive reported as done.
  if (AFolder.trimmed().isEmpty() || !QFileInfo(AFolder).isDir())
    ZEF_RAISE(EORVENAException, U("Az archiválandó könyvtár nem található: \"%1\"").arg(AFolder));
  auto form = ZefuiCreateForm<Tfrm_ARCHIVER>();
  form->SetCaption(ACaption);
  form->FArchiveProgress = true;
  TzefZipFile zip;
  form->show();
  QApplication::processEvents();
  form->FCancelZip = false;
  Tfrm_ARCHIVER *f = form.get();
  zip.SetOnInit([f](TzefZipFile *, int AFileCount) {
    f->lb_INFO->setText(U("Fájlok felderítése archiváláshoz"));
    // A range of 0 to 0 would turn the bar into a busy indicator, so a count of 0 still gets 0 to
    // 1.
    f->pb_ARCHIVER->setRange(0, std::max(1, AFileCount));
    f->pb_ARCHIVER->setValue(0);
  });
  zip.SetOnZipFile([f](TzefZipFile *, const QString &AFileName, int AFileIndex, bool &ACancel) {
    f->lb_INFO->setText(U("Fájl: ") + AFileName);
    f->pb_ARCHIVER->setValue(AFileIndex);
    f->lb_INFO->repaint();
    f->pb_ARCHIVER->repaint();
    // Handling events here lets a click on the cancel button set FCancelZip while the packing is
    // still going on.
    QApplication::processEvents();
    if (Host().AfterFile)
      Host().AfterFile(f, AFileIndex);
    ACancel = f->FCancelZip;
  });
  try {
    zip.CreateFromDirectoryContents(AZipFileName, AFolder, AExcluded, TZipCompressionMethod::zcDeflate);
  } catch (const Exception &e) {
    // Cleared before close(), since CloseQuery refuses to close while it is set.
    form->FArchiveProgress = false;
    form->close();
    ZEF_RAISE(EORVENAException, e.Message());
  }
  form->FArchiveProgress = false;
  if (Host().ShowMessage)
    Host().ShowMessage(U("Az archíválás befejeződött!"));
  form->close();
}
