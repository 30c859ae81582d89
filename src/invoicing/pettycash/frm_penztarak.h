#pragma once
// "Pénztárak": the firm's cash desks over Tdm_PENZTAR, with the default desk and archiving.
#include "common/frm_basedbclientsimple.h"

class QCheckBox;
class Tdm_PENZTAR;

class Tfrm_PENZTARAK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PENZTARAK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_DEFAULT = nullptr;
  QAction *a_PENZTAR_ARCHIVALAS = nullptr;
  QCheckBox *chk_TOROLT = nullptr;
  QCheckBox *chk_ARCHIVALT = nullptr;
  void Loaded() override;

private:
  Tdm_PENZTAR *DataModule() const;
  void UpdateActions();
  void ShowColumn(const char *AField, bool AOn);
};
