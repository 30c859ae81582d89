#pragma once
// "Elszámolási bizonylatszámok": the advance-settlement numbers with their linked vouchers,
// the written-off mark toggled on the row (double click on "K"), and the two prints.
#include "common/frm_basedbclientsimple.h"

class Tdm_HPELSZAMBIZSZAMOK;

class Tfrm_HPELSZAMBIZSZAMOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_HPELSZAMBIZSZAMOK(QWidget *AOwner = nullptr);
  void Loaded() override;
  Tdm_HPELSZAMBIZSZAMOK *DataModule() const;

  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  zef::TzefGrid *tv_HPBIZ = nullptr;
  QAction *a_PRINT_NYILVANTARTO = nullptr;
  QAction *a_PRINT_ELSZAMOLTATO = nullptr;
  void UpdateActions();
};
