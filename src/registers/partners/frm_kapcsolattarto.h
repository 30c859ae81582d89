#pragma once
// "Kapcsolattartó": every contact of the firm's partners with the partner's name; the
// picker of the partner list's contact search (its result is the contact's partner).
#include "common/frm_basedbclientsimple.h"

class Tfrm_KAPCSOLATTARTO : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_KAPCSOLATTARTO(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
