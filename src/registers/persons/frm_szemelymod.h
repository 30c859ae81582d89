#pragma once
// "Munkavállaló adatainak megadása": one person on three pages ("Személyes", "Kapcsolat",
// "Születési adatok"), the version-bound editors showing the period chosen in "Adatok
// hatályosak:"; "+" starts a new period, "-" removes one (not the initial one).
#include "common/frm_basedbpagecontroldialog.h"

#include <QDate>

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;
class Tdm_SZEMELYEK;
class Tframe_CIM;

class Tfrm_SZEMELYMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_SZEMELYMOD(QWidget *AOwner = nullptr);
  void Loaded() override;

  // Asks the first day of a new period ("HATÁLYOSSÁG"); false when cancelled. Tests
  // answer it.
  static std::function<bool(QDate &ADate)> &AskPeriodStart();

  QComboBox *cb_IDOSZAK = nullptr;
  QToolButton *btn_ADDPERIOD = nullptr, *btn_DELPERIOD = nullptr;
  QLabel *lbl_NEV = nullptr;
  Tframe_CIM *frame_LAKCIM = nullptr, *frame_LEVCIM = nullptr;
  QWidget *ed_EMAIL = nullptr;
  std::vector<QWidget *> PhoneEditors;

  void AddPeriod();
  void DeletePeriod();
  void FillPeriods();

private:
  void PeriodChosen(int AIndex);
  void UpdateName();
  Tdm_SZEMELYEK *FDM = nullptr;
  bool FFilling = false;
};
