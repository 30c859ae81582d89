#pragma once
// "Cégek": the firm list over Tdm_CEG. A delete switches the firm inactive (or back when
// inactive firms are shown); the firm dialog edits the focused row.
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_CEG : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_CEG(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_SHOWDELETED = nullptr;
  QAction *a_GOOGLE_ID = nullptr, *a_GOOGLE_ADDRESS = nullptr, *a_GOOGLE_MAP = nullptr;
  void Loaded() override;
  // The delete action's text and question for the focused row.
  QString DeleteText() const;
  // Deletes (switches inactive) or restores the focused firm after the question.
  void DeleteOrRestore();
  // The web search texts of the pop-up actions for the focused row.
  QString SearchText(int AKind) const;
  void ShowOnMap() const; // the firm's address on the map service

private:
  void UpdateDeleteAction();
};
