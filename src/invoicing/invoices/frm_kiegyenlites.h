#pragma once
// "Kimenő számla kiegyenlítések" and "Bejövő számla kiegyenlítések": the settlements of
// one direction over Tdm_KIEGYENLITES, edited in Tfrm_KIEGYENLITESMODALL.
#include "common/frm_basedbclientsimple.h"

class Tdm_KIEGYENLITES;

class Tfrm_KIEGYENLITES : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_KIEGYENLITES(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  Tdm_KIEGYENLITES *DataModule() const;
  void Loaded() override;

protected:
  // The incoming window sets the direction of its data module first.
  struct TIrany
  {
    int Irany;
  };
  Tfrm_KIEGYENLITES(QWidget *AOwner, TIrany AIrany);
};

class Tfrm_KIEGYENLITESBE : public Tfrm_KIEGYENLITES
{
  Q_OBJECT
public:
  explicit Tfrm_KIEGYENLITESBE(QWidget *AOwner = nullptr);
};
