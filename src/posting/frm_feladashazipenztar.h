#pragma once
// "Házipénztár feladás a főkönyv modulba": the petty-cash posting's wizard. Besides the
// year it chooses a strict-accounting cash desk, one of the cash journals in the desk's
// currency and the period.
#include "frm_feladas.h"

class QDateEdit;

class Tfrm_FeladasHaziPenztar : public Tfrm_Feladas
{
  Q_OBJECT
public:
  // AController: the connection to work on (the main one when none).
  explicit Tfrm_FeladasHaziPenztar(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  QComboBox *cb_PENZTARAK = nullptr;
  QDateEdit *de_IDOSZAK_TOL;
  QDateEdit *de_IDOSZAK_IG;

  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void LoadNaplok() override;
  void LoadPenztarak();
  // The site whose desks are offered (null at the head office: every site).
  std::function<zef::Variant()> CurrentTelephely;
};
