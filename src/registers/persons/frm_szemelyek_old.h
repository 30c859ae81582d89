#pragma once
// "Személyek": the older persons register over Tdm_SZEMELYEK_OLD, and its dialog
// "Személy adatainak megadása" whose header shows the name as it is typed.
#include "common/frm_basedbclientsimple.h"
#include "common/frm_basedbpaneldialog.h"

class QLabel;

class Tfrm_SZEMELYEK_OLD : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_SZEMELYEK_OLD(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};

class Tfrm_SZEMELYMOD_OLD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_SZEMELYMOD_OLD(QWidget *AOwner = nullptr);
  ~Tfrm_SZEMELYMOD_OLD() override;
  void Loaded() override;
  QLabel *lbl_NEV = nullptr;
  std::vector<zef::TzefDBEdit *> Editors; // in the order of the form
  void UpdateName();
};
