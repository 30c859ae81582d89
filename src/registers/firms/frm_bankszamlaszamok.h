#pragma once
// "Bankszámlaszámok": the current firm's bank accounts over Tdm_BANKSZAMLASZAM.
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_BANKSZAMLASZAMOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BANKSZAMLASZAMOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_DEFAULT = nullptr;
  void Loaded() override;
};
