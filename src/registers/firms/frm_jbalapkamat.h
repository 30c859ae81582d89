#pragma once
// "Jegybanki alapkamatok alakulása": the base-rate list over Tdm_JBALAPKAMAT with the
// spreadsheet import.
#include "common/frm_basedbclientsimple.h"

class QAction;

class Tfrm_JBALAPKAMAT : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_JBALAPKAMAT(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_IMPORT = nullptr;
  static const QString ImportFilter;
  // The import of AFileName; the outcome is told to the user. True when it was stored.
  bool ImportFile(const QString &AFileName);
  void Loaded() override;
};
