#pragma once
// "Feladás a KestilSARVO könyvelőprogram felé": the window of the dBASE export (the work
// is TKSExport's).
#include "ksexport.h"

#include "common/frm_ebasebuttondialog.h"
#include "registers/registerreport.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QButtonGroup;

class Tfrm_KSEXPORT : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KSEXPORT(QWidget *AOwner = nullptr);

  QDate Mettol() const;
  void SetMettol(const QDate &AValue);
  QDate Meddig() const;
  void SetMeddig(const QDate &AValue);
  QString Utvonal() const { return FUtvonal; }
  void SetUtvonal(const QString &AValue);
  int CegDB = 0;
  int AktCeg = 1;
  int SorSzam = 0;

  TKSExportParams Params() const;
  // The export of the window's settings; the message it ends with. With
  // "Jelentés készítése a feladott tételekről" the list of the written rows is shown.
  QString btn_STARTClick();
  // The report "FELADAS" over a written FA table (folder and file name).
  static TRegisterReportRequest ListReport(const QString &AFaFileName);
  // How the list reaches the report manager (tests take the request).
  std::function<void(const TRegisterReportRequest &)> PrintReport;

  QDateEdit *de_METTOL, *de_MEDDIG;
  QPushButton *ab_COPYDATUM, *btn_PATH, *btn_START;
  QLineEdit *be_PATH;
  QCheckBox *cb_Vevok, *cb_Szallitok, *cb_Kiegyenlitesek, *cb_Penztar, *cb_Keszlet, *cb_Ber;
  QButtonGroup *rg_GETDATUM, *rg_RENDEZES;
  QCheckBox *chb_FELADATLAN, *chb_REPORT;
  QLabel *lb_STATUSZ;
  QProgressBar *pb_SZAZALEK;

private:
  QString FUtvonal;
};
