#pragma once
// "Pénztárgépek": the firm's cash registers, filled only from the tax authority's service
// ("Letölt"); new rows bold and green, rows the service no longer lists italic and red.
#include "common/frm_basedbclientsimple.h"

class Tfrm_Penztargepek : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_Penztargepek(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_DB_ReadNav = nullptr;
  void Loaded() override;
  // The information text of a refresh's result (low 16 bits added, high 16 bits unknown).
  static QString RefreshResultText(uint32_t AResult);
  static QString RefreshResultText(uint32_t AResult, uint32_t ARestored);
  void a_DB_ReadNavExecute();

private:
  QChar statusOf(int ADataIndex) const;
};
