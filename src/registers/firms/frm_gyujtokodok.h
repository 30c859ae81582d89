/*
 * Declares the list window; the constructor creates the segment and the document search action,
 * and Loaded needs both to exist.
 */
#pragma once
// "Gyűjtőkódok": the register's list window over Tdm_GYUJTOKOD.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_GYUJTOKOD;
class QCheckBox;

class Tfrm_GYUJTOKODOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_GYUJTOKODOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  // Null until the constructor adds it to the segment.
  QAction *a_BIZONYLATOK = nullptr;

private:
  Tdm_GYUJTOKOD *Module() const;
};
