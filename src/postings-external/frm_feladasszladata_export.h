/*
 * Declares a wizard on Tfrm_BASEASYNCWIZARD that collects invoice export settings in its own
 * widgets and hands them out as one TSzlaDataExportParams through Params(). It overrides three
 * hooks of the base: the work itself, the page change and the button click. The finish text and
 * the changed-name flag stay private and are read through const getters.
 */
#pragma once
// "Számla adatok fájlba mentése könyveléshez": the closed invoices of a period written
// into an invoice-data transfer file for another installation's bookkeeping.
#include "szladataexport.h"

#include "common/frm_baseasyncwizard.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfrm_FeladasSzlaData_Export : public Tfrm_BASEASYNCWIZARD
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasSzlaData_Export(QWidget *AOwner = nullptr);
  ~Tfrm_FeladasSzlaData_Export() override;

  // None of these widget pointers has an initialiser, so the constructor must set them before a
  // method reads them.
  QCheckBox *cb_Bejovo, *cb_Kimeno, *cb_Normal, *cb_EUMentes, *cb_Export, *cb_Tavoli, *cb_Felulir, *cb_Tomoritett;
  QRadioButton *rb_Kelte, *rb_Teljesites;
  QDateEdit *ed_Tol, *ed_Ig;
  QLineEdit *ed_FileName;
  QPushButton *btn_Browse, *btn_Intezo;
  QLabel *lbl_SummaryCaptions, *lbl_SummaryValues, *lbl_Finish;

  QString FinishMessage() const { return FFinishMessage; }
  TSzlaDataExportParams Params() const;
  bool ChangedFilename() const { return FChangedFilename; }

protected:
  bool DoAsyncFunction() override;
  void wc_ASYNCFUNCTIONPageChanged() override;
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;

private:
  void paramsChanged();
  void updateNext();
  void fileNameEdited(const QString &AText);
  void fileNameLeft();
  QString FFinishMessage;
  bool FChangedFilename = false;
  bool FSetting = false;
  QString FCurrentFirmName;
  QString FWrittenFile;
};
