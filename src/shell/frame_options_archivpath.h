#pragma once

#include "frame_optionsbase.h"

class TOptionsFolderBox;

// "Arhcív könyvtárak": the folders of database backups, program and document archives
// and the version-change notices.
class Tframe_OPTIONS_ArchivPath : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_ArchivPath(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  // The shared documents folder with a trailing separator: what an empty version-change
  // folder stands for.
  static QString PublicDocumentsFolder();

  TOptionsFolderBox *ed_DBBackupDir, *ed_AppArchivePath, *ed_DocArchivePath, *ed_VersionChangePath;
};
