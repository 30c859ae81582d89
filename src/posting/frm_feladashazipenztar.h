#pragma once
// "Házipénztár feladás a főkönyv modulba": the petty-cash posting's wizard. Besides the
// year it chooses a strict-accounting cash desk, one of the cash journals in the desk's
// currency and the period. It writes final entries, so Next and the run ask the ledger
// entries' right (RightCode, the main window asks it on opening too).
#include "frm_feladas.h"

class QDateEdit;

class Tfrm_FeladasHaziPenztar : public Tfrm_Feladas
{
  Q_OBJECT
public:
  // AController: the connection to work on (the main one when none).
  explicit Tfrm_FeladasHaziPenztar(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  static constexpr int32_t RightCode = 708; // the ledger entries' right
  QComboBox *cb_PENZTARAK = nullptr;
  QDateEdit *de_IDOSZAK_TOL;
  QDateEdit *de_IDOSZAK_IG;

  // EUserRightException when the user lacks RightCode, before any parameter line.
  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void SetFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void LoadNaplok() override;
  void LoadPenztarak();
  // The site whose desks are offered (null at the head office: every site).
  std::function<zef::Variant()> CurrentTelephely;
};
