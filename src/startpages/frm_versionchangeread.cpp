/*
 * Lists the version-change notices of a folder and shows the selected one as a PDF beside the
 * list. Loaded() settles the folder, renames the files to the spaced form, fills the list and
 * selects the first row; that selection runs ShowItem(), which hands the full path to the base
 * window's PDF properties. The right side of the splitter holds a message label until the base's
 * viewer is first moved into its place.
 */
#include "frm_versionchangeread.h"

#include "common/appconfig.h"
#include "zef/ui/zefuimodules.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

Tfrm_VersionChangeRead::Tfrm_VersionChangeRead(QWidget *AOwner) : Tfrm_EBASEPDFCLIENT(AOwner)
{
  setObjectName(QStringLiteral("frm_VersionChangeRead"));
  SetCaption(QStringLiteral("Verzióváltás értesítők"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(this);
  auto *left = new QWidget(FSplitter);
  auto *ll = new QVBoxLayout(left);
  ll->setContentsMargins(4, 4, 4, 4);
  ed_FileList = new QListWidget(left);
  ed_FileList->setObjectName(QStringLiteral("ed_FileList"));
  ed_FileList->setSelectionMode(QAbstractItemView::SingleSelection);
  ed_FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ed_FileList->setDragEnabled(false);
  ll->addWidget(ed_FileList, 1);
  btn_OPEN = new QPushButton(QStringLiteral("Megnyitás a PDF-olvasóval"), left);
  btn_OPEN->setObjectName(QStringLiteral("btn_OPEN"));
  ll->addWidget(btn_OPEN);
  left->setMinimumWidth(220);
  left->setMaximumWidth(420);
  // The order of adding fixes the splitter's indexes: the list is 0 and the label 1. ShowItem()
  // replaces index 1 by the viewer, so nothing may be put between them.
  FSplitter->addWidget(left);
  lb_EMPTY = new QLabel(FSplitter);
  lb_EMPTY->setAlignment(Qt::AlignCenter);
  lb_EMPTY->setWordWrap(true);
  FSplitter->addWidget(lb_EMPTY);
  // With stretch factors 0 and 1 the list keeps its width when the window grows and the right side
  // takes the extra room.
  FSplitter->setStretchFactor(0, 0);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setSizes({280, 800});
  layout->addWidget(FSplitter, 1);
  connect(ed_FileList, &QListWidget::itemSelectionChanged, this, [this] { ShowItem(); });
  connect(btn_OPEN, &QPushButton::clicked, this, [this] {
    if (!ZEFProperties()->PDFFileName().isEmpty())
      QDesktopServices::openUrl(QUrl::fromLocalFile(ZEFProperties()->PDFFileName()));
  });
  setFocusProxy(ed_FileList);
}

void Tfrm_VersionChangeRead::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_VersionChangeRead>(QStringLiteral("a_HLP_VersionChangeRead"), -7000);
}

QString Tfrm_VersionChangeRead::NoticesFolder()
{
  const QString configured = TAppconfig::Instance().VerChangePDFPath;
  if (!configured.isEmpty())
    return configured;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Puts the blank after the first six characters, so "Orvena2024#1.pdf" becomes "Orvena" + " " +
// "2024#1.pdf". A renamed file no longer fits the pattern, which wants "20" straight after the
// name, so running this at each load is harmless. An already existing target also ends the loop,
// leaving the later files as they are.
void Tfrm_VersionChangeRead::RenameNoticeFiles(const QString &AFolder)
{
  static const QRegularExpression pattern(QStringLiteral("^orvena20..#.*\\.pdf$"), QRegularExpression::CaseInsensitiveOption);
  const QDir dir(AFolder);
  for (const QString &name : dir.entryList(QDir::Files)) {
    if (!pattern.match(name).hasMatch())
      continue;
    const QString target = name.left(6) + u' ' + name.mid(6);
    if (dir.exists(target) || !QFile::rename(dir.filePath(name), dir.filePath(target)))
      return; // a failed rename ends the renaming, as the user cannot do anything about it here
  }
}

QStringList Tfrm_VersionChangeRead::NoticeFiles(const QString &AFolder)
{
  // "orvena*#*.pdf": the name's first part, a '#', then anything.
  static const QRegularExpression mask(QStringLiteral("^orvena.*#.*\\.pdf$"), QRegularExpression::CaseInsensitiveOption);
  QStringList files;
  for (const QString &name : QDir(AFolder).entryList(QDir::Files))
    if (mask.match(name).hasMatch())
      files << name;
  // Compares the names as text in descending order, which puts "Orvena 2025#1.pdf" before "Orvena
  // 2024#3.pdf". Since a blank sorts below a digit, "Orvena2023#1.pdf" would come before both;
  // this is why Loaded() renames first.
  std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
  return files;
}

void Tfrm_VersionChangeRead::Loaded()
{
  Tfrm_EBASEPDFCLIENT::Loaded();
  // FFolder has to be set before a row is selected, because ShowItem() builds the path from it.
  FFolder = NoticesFolder();
  RenameNoticeFiles(FFolder);
  ed_FileList->clear();
  ed_FileList->addItems(NoticeFiles(FFolder));
  // Disabled before the selection below, as setCurrentRow() reaches ShowItem(), which enables the
  // button again. In an empty folder no row is selected and it stays disabled.
  btn_OPEN->setEnabled(false);
  lb_EMPTY->setText(ed_FileList->count() > 0
                      ? QStringLiteral("Válasszon értesítőt a listából.")
                      : QStringLiteral("Nincs verzióváltás értesítő ebben a mappában:\n%1").arg(QDir::toNativeSeparators(FFolder)));
  if (ed_FileList->count() > 0)
    ed_FileList->setCurrentRow(0);
}

void Tfrm_VersionChangeRead::ShowItem()
{
  QListWidgetItem *item = ed_FileList->currentItem();
  if (!item || !item->isSelected())
    return; // a deselection is ignored
  ZEFProperties()->SetPDFFileName(QDir(FFolder).filePath(item->text()));
  btn_OPEN->setEnabled(true);
  // The base puts its viewer into the window's layout; it belongs beside the list.
  if (auto *viewer = findChild<QWidget *>(QStringLiteral("AcroPDF")); viewer && viewer->parentWidget() != FSplitter) {
    // Happens once, since the viewer's parent is the splitter from then on. The new widget
    // inherits the visibility of the one it replaces, so the label must be hidden after the swap
    // and not before. The label remains the splitter's child and is freed with it.
    FSplitter->replaceWidget(1, viewer);
    lb_EMPTY->hide();
  }
}
