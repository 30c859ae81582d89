/*
 * Declares the remarks list window, whose segment is created in the constructor and used again in
 * Loaded.
 */
#pragma once
// "Megjegyzések": the register's list window over Tdm_MEGJEGYZES.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_MEGJEGYZES;
class QCheckBox;

class Tfrm_MEGJEGYZESEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_MEGJEGYZESEK(QWidget *AOwner = nullptr);
  // Null until SetupRegisterList returns it.
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;

private:
  Tdm_MEGJEGYZES *Module() const;
};
