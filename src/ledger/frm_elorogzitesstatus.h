#pragma once
// "Előrögzítés státuszok": the list of pre-recording statuses and its edit dialog. A status
// that any entry carries cannot be deleted.
#include "common/frm_basedbclientsimple.h"
#include "common/frm_basedbpaneldialog.h"

#include <vector>

class Tfrm_ElorogzitesStatus : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_ElorogzitesStatus(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  // The delete action: a current status that no entry of any year carries.
  bool CanDelete() const;
};

class Tfrm_ElorogzitesStatusMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_ElorogzitesStatusMod(QWidget *AOwner = nullptr);
  std::vector<QWidget *> Editors; // the name
};
