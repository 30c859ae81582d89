#pragma once
// "Partnerek": the partner register's list window over Tdm_PARTNER; the caption follows
// the data module's role filter.
#include "common/frm_basedbclientsimple.h"

class QCheckBox;
class Tdm_PARTNER;

class Tfrm_PARTNEREK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNEREK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  // The caption for a role filter (1 customers, 2 suppliers, 4 carriers, else all).
  static QString CaptionFor(int APartnerTipus);
  Tdm_PARTNER *DataModule() const;
  QCheckBox *cb_ALLTYPES = nullptr, *cb_TOROLT = nullptr;
  QAction *a_GROUPDELETE = nullptr, *a_ETIKETT = nullptr, *a_SEACRHCONTACT = nullptr, *a_EGYESITES = nullptr,
          *a_CEGTAR = nullptr, *a_TERMEKMEGFELELTETES = nullptr;
  // The actions' work (the buttons and the tests call these).
  void GroupDelete();
  void Etikett();
  // The current partner's partner-product links in a window of their own.
  void TermekMegfeleltetes();
  void SearchContact();
  void Egyesites();
  void CegtarLookup();
  // Text of the group-delete question.
  static QString GroupDeleteQuestion(int ACount);

  void UpdateDeleteCaption();
  QAction *a_ALLTYPES = nullptr; // the "all partners" check on the bar
};
