#pragma once
// "Akciók": the special-price lists of one kind over Tdm_EGYEDIAR; the kind windows
// (promotions, quantity discounts) set the kind before the data module is made. Lists
// not in force are greyed, those in force whose stored prices no longer follow their
// products red; an open end reads " - határozatlan". "Százalékos árak újraszámolása"
// prices a list's items again; "Nyomtatás" prints the current list.
#include "common/frm_basedbclientsimple.h"

class QAction;
class Tdm_EGYEDIAR;

class Tfrm_EGYEDIAR : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_EGYEDIAR(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_RECALC = nullptr, *a_PRINT = nullptr;
  void Loaded() override;
  Tdm_EGYEDIAR *DataModule() const;

protected:
  // ATipus: the kind code; ARightCode: the list's right.
  Tfrm_EGYEDIAR(QWidget *AOwner, const QString &ATipus, int ARightCode, const QString &ACaption);
};
