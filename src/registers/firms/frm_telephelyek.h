#pragma once
// "Telephelyek": the sites of the current firm by name, for the record picker; nothing is
// edited here (the firm dialog keeps the sites).
#include "common/frm_basedbclientsimple.h"

class Tfrm_TELEPHELYEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  static constexpr int RightCode = -2;
  explicit Tfrm_TELEPHELYEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
};
