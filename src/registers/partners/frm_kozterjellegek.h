#pragma once
// "Közterület jellegek": the register's list window over Tdm_KOZTERJELLEGEK.
#include "common/frm_basedbclientsimple.h"

class Tfrm_KOZTERJELLEGEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_KOZTERJELLEGEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  // "Ismétlődések kiszűrése" in the delete button's menu; allowed where deleting is.
  QAction *a_DELETEDUPLICATE = nullptr;
  void Loaded() override;
};
