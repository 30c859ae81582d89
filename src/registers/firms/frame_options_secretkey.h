#pragma once
// The options page of the firm secrets' key: this workstation's key and the database's
// fingerprint, the export of the key file (to carry it to another workstation) and its
// import (only the database's own key is taken).
#include "shell/frame_optionsbase.h"

#include <functional>

class QLabel;
class QPushButton;

class Tframe_OPTIONS_SECRETKEY : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  // Its place in the options dialog: page 31 under page 1, caption "Titkos adatok kulcsa".
  static constexpr int PageIndex = 31;
  static constexpr int ParentPageIndex = 1;
  static QString PageCaption() { return QStringLiteral("Titkos adatok kulcsa"); }

  explicit Tframe_OPTIONS_SECRETKEY(QWidget *AParent = nullptr);

  void LoadParameters() override { ShowState(); }
  void SaveParameters() override {}

  // The file the export writes or the import reads; empty: cancelled. Tests replace it.
  static std::function<QString(QWidget *, bool /*AExport*/)> &FileChooser();

  // The offer made before the firm choice: when the database's secrets cannot be read here,
  // the question, then the import of the chosen key file; once a run (a database of the
  // run whose key was already offered is not asked again). True when a key was imported.
  static bool OfferImport(QWidget *AParent, const QString &AKeyFileName = QString());
  static void ResetOffer();
  // The offer's question and its messages (tests replace them).
  static std::function<bool(const QString &)> &OfferAsk();
  static std::function<void(const QString &, bool AError)> &OfferTell();

  void ShowState();
  void ExportKey();
  void ImportKey();

  QLabel *lbl_WORKSTATIONKEY = nullptr;
  QLabel *lbl_DATABASEKEY = nullptr;
  QPushButton *btn_EXPORT = nullptr;
  QPushButton *btn_IMPORT = nullptr;
};
