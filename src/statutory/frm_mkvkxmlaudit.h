#pragma once
// "Audit XML export (Könyvvizsgálói adatexport)": the wizard of the auditors' XML of the
// ledger (the work is TXMLAuditExport's).
#include "xmlauditexport.h"

#include "common/frm_baseasyncwizard.h"

#include <QElapsedTimer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class Tfrm_MKVKXMLAUDIT : public Tfrm_BASEASYNCWIZARD
{
  Q_OBJECT
public:
  explicit Tfrm_MKVKXMLAUDIT(QWidget *AOwner = nullptr);

  const TBussinesYear *SelectedBusinessYear() const;
  int UzletiEvID() const;
  QString Devizanem() const;
  QDate Kezdete() const;
  QDate Vege() const;
  const TErrorList &Errors() const { return FErrors; }
  QString FileName() const { return FFileName; }

  QComboBox *cb_UZLETIEVEK;
  QLineEdit *be_FILENAME;
  QPushButton *btn_FILENAME;
  QDateEdit *de_KEZDODATUM, *de_VEGZODATUM;
  QCheckBox *cb_Indentation;
  QLabel *lb_ENDINFO;
  QGroupBox *gb_ERRORS;
  QPlainTextEdit *mm_ERRORS;
  QPushButton *btn_SAVEERRORS, *btn_INTEZO;

  void InitWizard() override;
  bool DoAsyncFunction() override;
  void wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled) override;
  void wc_ASYNCFUNCTIONPageChanged() override;
  void btn_SAVEERRORSClick();

private:
  void yearChanged();
  // "Exportálás" without Back on the data-entry page, "Következő" on the run page.
  void WizardButtons();
  std::vector<TBussinesYear> FBussinessYears;
  TErrorList FErrors;
  QString FFileName;
  TXMLAuditExport::TFinishKind FFinish = TXMLAuditExport::TFinishKind::fkSuccess;
  // The progress label is refreshed at most every 250 ms.
  QElapsedTimer FInfoTick;
  QString FInfoText;
};
