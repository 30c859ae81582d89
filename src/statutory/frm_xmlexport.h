#pragma once
// "Számla adatainak exportálása XML formátumba": the closed outgoing invoices of a date or
// serial-number interval written as the tax authority's invoice-data file.
#include "szamlaxmlexport.h"

#include "zef/ui/zefui_frm_base.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Tfrm_XMLEXPORT : public zef::Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit Tfrm_XMLEXPORT(QWidget *AOwner = nullptr);
  static void RegisterModule();

  QCheckBox *cb_DATEINTERVAL, *cb_NUMBERINTERVAL;
  QGroupBox *gb_DATEINTERVAL, *gb_NUMBERINTERVAL, *rg_SZLATIP;
  QRadioButton *rb_SZLATIP[5];
  QDateEdit *de_KEZDODATUM, *de_VEGZODATUM;
  QSpinBox *se_KEZDOSORSZAM, *se_VEGZOSORSZAM;
  QProgressBar *pb_EXPORT;
  QLabel *lb_INFO;
  QPushButton *btn_EXPORT;

  zef::Variant KezdoIdo, ZaroIdo, KezdoSzlaszam, ZaroSzlaszam;
  bool EnableChange() const;
  void SetEnableChange(bool AValue);

  // The parameters as the controls give them.
  TSzamlaXmlExportParams Params() const;
  // The file the save dialog proposes: "szamlak_" + the firm's tax base + the interval
  // ("_20260101-20260131" or "_1-25"), in the folder used last in this run, else the
  // documents folder.
  static QString DefaultFileName(const TSzamlaXmlExportParams &AParams, const QString &ATaxBase);
  static QString &LastFolder();
  // The export into AFileName (the save dialog is the caller's); false when cancelled.
  bool RunExport(const QString &AFileName);
  void oe_EXPORT();
  void oe_CANCEL();

protected:
  void closeEvent(QCloseEvent *AEvent) override;
  void reject() override;

private:
  void intervalClicked(int ATag);
  bool FInChange = false;
  bool FRunning = false;
  bool FCancel = false;
};
