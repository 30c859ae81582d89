#pragma once
// "Árfolyamok": the register's list window over Tdm_ARFOLYAM.
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_ARFOLYAMOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_ARFOLYAMOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_MNB_ARFOLYAM = nullptr;
  // "MNB árfolyamok letöltése": the download on the list's data module, then its message.
  void DownloadRates();
  void Loaded() override;
};
