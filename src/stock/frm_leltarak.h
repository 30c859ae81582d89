#pragma once
// "Leltárak": the firm's inventory counts with their lines, the new count, the counted
// quantities, closing and the count sheet and list prints.
#include "common/frm_basedbclientmulti.h"

#include <functional>

class Tdm_LELTARAK;
class Tfrm_LELTARMOD;
class Tfrm_LELTARTETELMOD;

class Tfrm_LELTARAK : public Tfrm_EBASEDBCLIENTMULTI
{
  Q_OBJECT
public:
  explicit Tfrm_LELTARAK(QWidget *AOwner = nullptr);
  Tdm_LELTARAK *DataModule() const;
  void Loaded() override;
  void UpdateActions();

  void UjLeltar();
  void Tetelek();
  void Lezar();
  void Torol();

  // The two dialogs, shown modally; tests put in their own run.
  std::function<bool(Tfrm_LELTARMOD &)> UjLeltarDialog;
  std::function<void(Tfrm_LELTARTETELMOD &)> TetelDialog;

  zef::TzefuiDataSegment *seg_LELTARAK = nullptr, *seg_TETELEK = nullptr;
  zef::TzefGrid *gr_TETELEK = nullptr;
  QAction *a_PRINT = nullptr, *a_CLOSE = nullptr, *a_LELTARIV = nullptr;
};
