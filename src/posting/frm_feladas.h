#pragma once
// "Főkönyvi feladás": the base of every posting wizard. The first page chooses the
// business year and the journal; entering the run page validates the parameters; Next
// there runs the posting object of the subclass in the worker (the main connection is the
// run's while the window waits); the finish page counts the log and the log window opens
// when asked or when a document was not posted cleanly.
//
// A subclass gives GetFeladasClass (its posting object), may add parameter lines to
// CheckRequiredFeladasParams, copy its own parameters in SetFeladasParams and route
// journal rows in AddNaploItem.
#include "customfokonyvifeladas.h"

#include "common/frm_baseasyncwizard.h"

#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zef {
class TzefDataSet;
}

class Tfrm_Feladas : public Tfrm_BASEASYNCWIZARD
{
  Q_OBJECT
public:
  explicit Tfrm_Feladas(QWidget *AOwner = nullptr);
  ~Tfrm_Feladas() override;

  // Builds the posting object and fills the lists; called once by the subclass's
  // constructor (the posting object's class is the subclass's).
  void AfterConstruction();

  QLabel *lb_FK_HEADER;
  QComboBox *cb_UZLETIEVEK;
  QComboBox *cb_NAPLOK;
  QCheckBox *cb_UJRAFELAD;
  QCheckBox *cb_REPORT;
  QLabel *lb_FINISH;
  QPushButton *btn_INFO; // "Információs ablak"

  TCustomFokonyviFeladas *FokonyviFeladas() const { return FFokonyviFeladas.get(); }
  const QString &ErrorMessage() const { return FErrorMessage; }
  QString DataRefreshEventName;
  QWidget *CheckRequiredCallPage() const { return FCheckRequiredCallPage; }

  // ---- the operations a subclass builds on ------------------------------------------------
  virtual void CheckRequiredFeladasParams(QStringList &AErrors);
  // EFeladasException "Az alábbi hibák miatt nem indítható a %s feladása: ..." when any.
  virtual void ValidateFeladasParams();
  virtual void SetFeladasParams();
  virtual std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() = 0;
  virtual void AddNaploItem(zef::TzefDataSet &ADataSet);
  virtual void ReloadNaplok();
  virtual void LoadBusinessYears();
  virtual void LoadNaplok();

  // A progress text from the worker.
  void ExternalShowInfo(const QString &AInfo) { ShowInfo(AInfo); }
  void ShowReport();
  static void AddNaploComboItem(QComboBox *ACombo, zef::TzefDataSet &ADataSet);
  static int IndexOfObjectID(const QComboBox *ACombo, int AID);
  // The firm's open business years as "name (start - end)" items with their keys.
  static void FillOpenBusinessYears(QComboBox *ACombo, zef::TzefDatabaseController &ADb, int ACegID);
  // The file a subclass posts: the chooser opens in the folder of APrevFilePath with the
  // filter's first entry; empty when cancelled.
  QString OpenProcessedFile(const QString &APrevFilePath, const QString &AFilter);
  // A path shortened to 80 % of the progress line's width: leading folders give way to
  // ".../", then the drive, the file name stays.
  QString FitAsyncInfoText(const QString &AText) const;
  static QString FitPath(const QString &AText, const std::function<int(const QString &)> &AWidth, int AMaxWidth);
  // The summary of the finish page from the log (see the source for the order).
  QString FinishText() const;

  // The program's state the wizard reads; tests give their own.
  std::function<zef::TzefDatabaseController *()> Database;
  std::function<int()> CurrentBusinessYearID;
  std::function<void(const QString &ACaption, zef::TzefDataSet *ALog)> ShowLog;
  std::function<void(const QString &AText)> ShowError;

protected:
  // The page before which the parameters are checked (the run page by default).
  void SetCheckRequiredCallPage(QWidget *APage) { FCheckRequiredCallPage = APage; }
  bool DoAsyncFunction() override;
  void DoCancel() override;
  bool GetCancelable() const override { return true; }
  bool GetRestartable() const override { return false; }
  void DoAsyncException(std::exception_ptr E) override;
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;
  void BusinessYearChanged();

private:
  void BuildPages();
  QString FErrorMessage;
  std::unique_ptr<TCustomFokonyviFeladas> FFokonyviFeladas;
  QWidget *FCheckRequiredCallPage = nullptr;
  bool FConstructed = false;
};
