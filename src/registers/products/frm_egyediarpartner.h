#pragma once
// "Egyedi árak": the special prices of one partner, item by item (Tfrm_EGYEDIARTETELMOD).
// The partner's list has no dialog of its own: it is made with the first item. The
// partner list sets the partner before it opens the window. "Nyomtatás" prints the list.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_EGYEDIAR;

class Tfrm_EGYEDIARPARTNER : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_EGYEDIARPARTNER(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_PRINT = nullptr;
  void Loaded() override;
  Tdm_EGYEDIAR *DataModule() const;
};
