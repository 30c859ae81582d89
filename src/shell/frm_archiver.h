#pragma once

// "Archíválás": packs a folder into a ZIP archive in a small window with a progress bar
// and a cancel button ("Megszakít"). Used for the program environment (without the
// document store when it lies inside the program folder) and for the document store;
// registered as the commands "Tfrm_ARCHIVER.Achive_App" and "Tfrm_ARCHIVER.Achive_Documents".

#include "common/frm_ebasedialog.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class Tfrm_ARCHIVER : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  // What the archiver needs of the program; tests replace members.
  struct THost
  {
    std::function<QString()> AppDir;       // the program folder
    std::function<QString()> DocumentRoot; // the installation's document root; empty: none
    std::function<bool(const QString &AText)> Confirm;
    std::function<void(const QString &AText)> ShowMessage; // the plain message box
    // After each file is added (tests act here, e.g. press Cancel).
    std::function<void(Tfrm_ARCHIVER *AForm, int AFileIndex)> AfterFile;
  };
  static THost &Host();

  explicit Tfrm_ARCHIVER(QWidget *AOwner = nullptr);

  static void Achive_App(const QString &AZipFileName);
  static void Achive_Documents(const QString &AZipFileName);
  // The one packing routine: AFolder with its subfolders into AZipFileName, leaving out
  // the files matching AExcluded. Errors are raised as EORVENAException.
  static void Pack(const QString &ACaption, const QString &AZipFileName, const QString &AFolder,
                   const QStringList &AExcluded);

  // The cancel button: asks, then stops the packing after the current file.
  void btn_CANCELClick();
  bool ArchiveProgress() const { return FArchiveProgress; }
  bool CancelZip() const { return FCancelZip; }

  QLabel *lb_INFO;
  QProgressBar *pb_ARCHIVER;
  QPushButton *btn_CANCEL;

protected:
  bool CloseQuery() override;

private:
  bool FArchiveProgress = false;
  bool FCancelZip = false;
};
