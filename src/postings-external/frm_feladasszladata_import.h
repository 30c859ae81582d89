#pragma once
// "Számla feladás a főkönyv modulba": a received invoice-data transfer file, checked to
// belong to the current firm, narrowed to what is to be booked, read and matched against
// this database's master data up to the posting run.
#include "dm_feladasszladata_import.h"
#include "szamlaimportfeladas.h"
#include "szladataimport.h"
#include "frm_feladaskulso.h"

#include "common/frm_baseasyncwizard.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfrm_FeladasSzlaData_Import : public Tfrm_BASEASYNCWIZARD
{
  Q_OBJECT
public:
  explicit Tfrm_FeladasSzlaData_Import(QWidget *AOwner = nullptr);
  ~Tfrm_FeladasSzlaData_Import() override;

  QLineEdit *ed_FileName;
  QPushButton *btn_Info, *btn_Browse;
  QComboBox *cb_UZLETIEVEK, *cb_NAPLOK, *cb_KPNAPLOK, *cb_OsszNeve;
  QCheckBox *cb_SzamlaBejovo, *cb_SzamlaKimeno, *cb_Tipus[4];
  QGroupBox *grpSzamlaTipus, *grpIdoszakJelleg, *rg_ORDER;
  QRadioButton *rb_Kelte, *rb_Teljesites, *rb_Order[3];
  QDateEdit *ed_Tol, *ed_Ig;
  QCheckBox *cb_KPSZAMLAK_KULON, *cb_TetelAllInOne, *cb_Gyujtokodok, *cb_TetelKulsoFKSZ, *cb_UJRAFELAD, *cb_REPORT;
  QLabel *lbl_Finish, *lbl_Run = nullptr;

  // Loads the file, reads its "info" and applies it; errors go to an error dialog.
  void OpenFile(const QString &AFileName);
  const TSzlaDataInfo &FileInfo() const { return FXMLData_Param; }
  TSzlaDataImportParams Params() const;
  QString FinishMessage() const { return FFinishMessage; }
  TFokonyviFeladas_SzamlaImport *Feladas() const { return FFeladas.get(); }
  // The question before a file posted before is posted again.
  TFeladasFajlKerdes FajlKerdes;

protected:
  bool DoAsyncFunction() override;
  void DoCancel() override;
  bool GetCancelable() const override { return true; }
  void wc_ASYNCFUNCTIONPageChanged() override;
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;

private:
  void showParams(const TSzlaDataImportParams &AParams);
  void directionToggled(bool AIncoming, bool AOn);
  void tipusToggled(int AIndex, bool AOn);
  void loadBusinessYears();
  void reloadNaplok();
  void updateNext();
  QByteArray FStream;
  TSzlaDataInfo FXMLData_Param;
  TSzlaDataImportParams FState;
  std::unique_ptr<Tdm_FeladasSzlaData_Import> FDM;
  std::unique_ptr<TFokonyviFeladas_SzamlaImport> FFeladas;
  bool FChange_Disabled = false;
  QString FFinishMessage;
};
