#pragma once
// "Partnerek": the partner register's list window over Tdm_PARTNER; the caption follows
// the data module's role filter.
#include "common/frm_basedbclientsimple.h"

class Tfrm_PARTNEREK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNEREK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  // The caption for a role filter (1 customers, 2 suppliers, 4 carriers, else all).
  static QString CaptionFor(int APartnerTipus);
};
