#pragma once
// "Bizonylat láblécek": the register's list window over Tdm_FOOTER.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_FOOTER;
class QCheckBox;

class Tfrm_FOOTEREK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_FOOTEREK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;

private:
  Tdm_FOOTER *Module() const;
};
