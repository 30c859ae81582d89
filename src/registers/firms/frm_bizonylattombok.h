#pragma once
// "Bizonylat tömbök": the register's list window over Tdm_BIZONYLATTOMBOK.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_BIZONYLATTOMBOK;
class QCheckBox;

class Tfrm_BIZONYLATTOMBOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BIZONYLATTOMBOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  QAction *a_BT_CLONE = nullptr;
  // "Lezár és új": closes the focused block, opens its successor and edits it.
  void CloneBlock();

private:
  Tdm_BIZONYLATTOMBOK *Module() const;
};
