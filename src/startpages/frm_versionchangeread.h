#pragma once

// "Verzióváltás értesítők": the program's version-change notices (PDF files of a shared
// documents folder) in a list on the left, the chosen one in the viewer; a button opens
// it in the system's PDF viewer.

#include "common/frm_ebasedocumentclients.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

class Tfrm_VersionChangeRead : public Tfrm_EBASEPDFCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_VersionChangeRead(QWidget *AOwner = nullptr);
  static void RegisterModule();

  // The folder listed: the configured notices folder, else the shared documents folder.
  static QString NoticesFolder();
  // Gives "Orvena2024#1.pdf"-like files the blank after "Orvena" ("Orvena 2024#1.pdf");
  // errors end the renaming silently.
  static void RenameNoticeFiles(const QString &AFolder);
  // The notice files of a folder, later years first.
  static QStringList NoticeFiles(const QString &AFolder);

  void Loaded() override;
  QListWidget *ed_FileList;
  QPushButton *btn_OPEN;
  QString Folder() const { return FFolder; }

private:
  void ShowItem();
  QSplitter *FSplitter;
  QLabel *lb_EMPTY; // in the viewer's place until a notice is shown
  QString FFolder;
};
