#pragma once
// The exchange-difference windows: the common base (a parameter area, the grid of the
// differences found, "Leválogatás", "Exportálás excelbe" and "Könyvel") and its two kinds,
// realised differences of a period and unrealised ones of a currency at a date and rate.
#include "arfolyamdifferencia.h"

#include "common/frm_ebasebuttondialog.h"
#include "zef/database/zefdatabasecontroller.h"

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;

namespace zef {
class TzefGrid;
}

class Tfrm_CUSTOMARFOLYAMDIF : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_CUSTOMARFOLYAMDIF(QWidget *AOwner = nullptr);

  QWidget *ly_PARAMS;
  QFormLayout *ParamsLayout;
  QPushButton *btn_LEVALOGAT, *btn_EXPORT;
  zef::TzefGrid *gr_ARFOLYAMDIF;

  bool Realizalt() const { return FRealizalt; }
  // Opens the grid's query.
  virtual void LoadData() = 0;
  void Levalogat();
  void Export();
  void Konyvel();
  std::vector<TArfolyamDiff> SelectedRecords() const;

protected:
  void ShowData(zef::TzefDataSetPtr AQuery);
  int UzletievID() const;
  bool FRealizalt = false;
  zef::TzefDataSetPtr FQuery;
};

class Tfrm_ARFOLYAMDIFF_REALIZALT : public Tfrm_CUSTOMARFOLYAMDIF
{
  Q_OBJECT
public:
  explicit Tfrm_ARFOLYAMDIFF_REALIZALT(QWidget *AOwner = nullptr);
  QDateEdit *de_KEZDETE, *de_VEGE;
  void LoadData() override;
};

class Tfrm_ARFOLYAMDIFF_NEMREALIZALT : public Tfrm_CUSTOMARFOLYAMDIF
{
  Q_OBJECT
public:
  explicit Tfrm_ARFOLYAMDIFF_NEMREALIZALT(QWidget *AOwner = nullptr);
  QDateEdit *de_DATUM;
  QComboBox *cb_PENZNEM;
  QLineEdit *ce_ARFOLYAM; // two decimals; may be left empty
  int PenznemID() const;
  // The rate typed, none while the field is empty.
  std::optional<TRate> Arfolyam() const;
  void RefreshArfolyam();
  void LoadData() override;
};
