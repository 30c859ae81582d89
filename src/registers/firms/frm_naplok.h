/*
 * Declares a list window built on the shared client base, whose main data segment and one extra
 * action are public.
 */
#pragma once
// "Naplók": the register's list window over Tdm_NAPLO.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_NAPLO;
class QCheckBox;

class Tfrm_NAPLOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_NAPLOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  QAction *a_IMPORT = nullptr;

private:
  Tdm_NAPLO *Module() const;
};
