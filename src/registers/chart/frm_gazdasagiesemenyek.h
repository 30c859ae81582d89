#pragma once
// "Gazdasági események": the business events of the business year over
// Tdm_GAZDASAGIESEMENY (petty-cash events only when opened from petty cash); the detail
// page shows the current event in its editor, read-only.
#include "common/frm_basedbclientmulti.h"

class QAction;
class Tfrm_GAZDASAGIESEMENYMOD;

class Tfrm_GAZDASAGIESEMENYEK : public Tfrm_EBASEDBCLIENTMULTI
{
  Q_OBJECT
public:
  explicit Tfrm_GAZDASAGIESEMENYEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_COPY = nullptr;
  QAction *a_IMPORT = nullptr;
  QWidget *pnl_DETAIL = nullptr; // the detail page's panel that holds the docked editor
  void Loaded() override;
  // The editor docked read-only in the detail page (none in a picker).
  Tfrm_GAZDASAGIESEMENYMOD *DockedDialog() const;

private:
  void Copy();
};
