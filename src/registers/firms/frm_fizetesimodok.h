#pragma once
// "Fizetési módok": the register's list window over Tdm_FIZETESIMOD.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_FIZETESIMOD;
class QCheckBox;

class Tfrm_FIZETESIMODOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_FIZETESIMODOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;

private:
  Tdm_FIZETESIMOD *Module() const;
};
