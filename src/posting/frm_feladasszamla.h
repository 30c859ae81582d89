#pragma once
// "Számla feladás a főkönyv modulba": the invoice posting's wizard. Besides the year and
// journal it chooses the directions, invoice types, the date the period is read by, the
// order, the cash journal of cash invoices and the merging of items.
#include "frm_feladas.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QRadioButton;

class Tfrm_FeladasSzamla : public Tfrm_Feladas
{
  Q_OBJECT
public:
  // AController: the connection to work on (the main one when none).
  explicit Tfrm_FeladasSzamla(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  QCheckBox *cb_SZAMLA_BEJOVO;
  QCheckBox *cb_SZAMLA_KIMENO;
  QGroupBox *cg_SZAMLA_TIPUS;
  QList<QCheckBox *> SzamlaTipusItems; // tags 1, 2, 4, 8
  QButtonGroup *rg_DATUM_JELLEG;
  QButtonGroup *rg_ORDER;
  QDateEdit *de_IDOSZAK_TOL;
  QDateEdit *de_IDOSZAK_IG;
  QCheckBox *cb_KPSZAMLAK_KULON;
  QComboBox *cb_NAPLOK_KP;
  QCheckBox *cb_TetelAllInOne;
  QComboBox *cb_TetelAllInOne_Name;

  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;
  void ReloadNaplok() override;
  void LoadNaplok() override;

  // The merge names typed in this program run, shared by every instance.
  static QStringList &RememberedNames();

private:
  void KpChanged();
  void AllInOneChanged();
  QLabel *lb_NAPLOK_KP;
  QLabel *lb_TetelAllInOne_Name;
};
