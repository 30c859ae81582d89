#pragma once
// "Ügyletek": the register's list window over Tdm_UGYLET.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_UGYLET;
class QCheckBox;

class Tfrm_UGYLETEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_UGYLETEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  QAction *a_BIZONYLATOK = nullptr;
  QAction *a_CLOSED = nullptr; // "A törölt ügyletek megjelenítését is kérem"
  // Deletes a deal without documents; closes or reopens one that has documents.
  void DeleteDeal();

private:
  Tdm_UGYLET *Module() const;
};
