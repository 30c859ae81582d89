#pragma once
// "Befektetett eszközök csoportjai": the edit dialog of one asset group with its default
// accounts per transaction kind in the chosen business year.
#include "common/frm_basedbpaneldialog.h"

#include <functional>
#include <vector>

class QComboBox;
class QTableWidget;
class QToolButton;
class Tdm_BefeszkCsoport;

class Tfrm_BefeszkCsoportMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkCsoportMod(QWidget *AOwner = nullptr);
  void Loaded() override;
  std::vector<QWidget *> Editors; // identifier, name
  QComboBox *lcb_FoCsoport, *lcb_UzletiEv;
  QToolButton *btn_EszkozFrissit;
  QTableWidget *tv_Fksz;
  std::function<bool(const QString &)> Ask;
  std::function<void(const QString &)> ShowError;
  // The main group chosen (0: none).
  void FoCsoportChanged();
  void ShowFksz();
  void EszkozFrissit();

private:
  Tdm_BefeszkCsoport *FDM = nullptr;
  bool FUpdating = false;
};
