#pragma once
// "Befektetett eszközök csoportjai": the list of the firm's asset groups.
#include "common/frm_basedbclientsimple.h"

#include <functional>

class Tfrm_BefeszkCsoport : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkCsoport(QWidget *AOwner = nullptr);
  static void RegisterModule();
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  // The delete action: refused for a referenced group, asked, deleted; true when deleted.
  bool DeleteCsoport();
  std::function<bool(const QString &)> Ask;
  std::function<void(const QString &)> ShowError;
};
