#pragma once
// "Pénztárgép módosítása": a cash register's own name and its overrides of the year's
// cash-register posting settings (accounts, collectors' name, default partner, print
// margin, the "E" collectors booked at 0 %).
#include "penztargepoverrides.h"

#include "common/frm_basedbpaneldialog.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zef {
class TzefDBEdit;
}

class Tdm_Penztargep;

class Tfrm_PenztargepMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PenztargepMod(QWidget *AOwner = nullptr);
  void Loaded() override;

  zef::TzefDBEdit *ed_APN = nullptr, *ed_MEGNEVEZES = nullptr, *ed_HARDVERTIPUS = nullptr, *ed_FORMATED_CIM = nullptr;
  std::vector<QLineEdit *> OverrideEdits; // in the order of TPenztargepOverrides::Items()
  QComboBox *cb_DefaultSimpleUser = nullptr;
  QLabel *lbl_DefaultSimpleUser = nullptr;
  QPushButton *btn_PartnerSelect = nullptr;
  QComboBox *cb_ZQQ_MARGO = nullptr;
  QLineEdit *ed_NULLAAFASE = nullptr;

  // The overrides the controls hold now.
  TPenztargepOverrides CurrentOverrides() const;
  // Checks and normalises the collector list; false (with the message) when invalid.
  bool ValidateCollectorList();
  // The year's defaults shown as placeholders (the program reads them from the year's
  // posting settings; tests may set their own before Loaded).
  TPenztargepOverrides YearDefaults;
  bool YearDefaultsSet = false;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void fillPartners(int ASelected);
  void pickAccount(QLineEdit *AEdit);
  Tdm_Penztargep *FDM = nullptr;
};
