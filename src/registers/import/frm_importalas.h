#pragma once
// "Adatok importálás": loads a chart of accounts (into the current business year),
// partners or products of the current firm from an .xls, .xlsx or ";"-separated .csv
// file (TRegisterImport). While it runs the buttons are disabled but "Mégsem", which stops
// the run; the window cannot be closed meanwhile.
#include "common/frm_ebasebuttondialog.h"

#include "registerimport.h"

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTextEdit;

class Tfrm_IMPORTALAS : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_IMPORTALAS(QWidget *AOwner = nullptr);

  static QString FileFilter()
  {
    return QStringLiteral("Támogatott fájlok|*.xls;*.xlsx;*.csv|Excel fájlok (*.xls)|*.xls|Kiterjesztett excel fájlok "
                          "(*.xlsx)|*.xlsx|Szöveges excel fájlok (*.csv)|*.csv|Minden fájl|*.*");
  }
  // How the window speaks to the user (tests answer): a plain message, the result with
  // the offer to see the log, and the closing question.
  struct TDialogs
  {
    std::function<void(const QString &)> Message;
    std::function<void(const QString &, const QStringList &)> ResultWithLog;
    std::function<bool(const QString &)> Ask;
    // The business year, firm and user the run imports for.
    std::function<TRegisterImportParams()> Params;
    std::function<void(const QString &)> SendEvent;
  };
  static TDialogs &Dialogs();

  TRegisterImportKind Kind() const;
  void SetKind(TRegisterImportKind AKind);
  QLineEdit *ed_FILENAME = nullptr;
  QProgressBar *pb_FELDOLGOZAS = nullptr;
  QLabel *lbl_FELDOLGOZAS = nullptr;
  QTextEdit *mm_OSZLOPINFO = nullptr;
  bool Running() const { return FRunning; }
  // The OK button's work; the result of the last run.
  void Execute();
  const TRegisterImportResult &LastResult() const { return FLast; }

protected:
  void closeEvent(QCloseEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void BrowseFile();
  void KindChanged();
  QButtonGroup *FKinds = nullptr;
  bool FRunning = false;
  bool FCancel = false;
  TRegisterImportResult FLast;
};
