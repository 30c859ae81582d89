#pragma once
// "Fejlesztési tartalék": the firm's development reserves above, the assets that use the
// current one below; printed as "BEFESZK_FEJLESZTESITARTALEK".
#include "common/frm_basedbclientsimple.h"
#include "registers/registerreport.h"

#include <functional>

class QLabel;

class Tfrm_FejlesztesiTartalek : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_FejlesztesiTartalek(QWidget *AOwner = nullptr);
  static void RegisterModule();
  void Loaded() override;
  zef::TzefuiDataSegment *segment_01 = nullptr;
  zef::TzefGrid *gr_Felhasznalas = nullptr;
  QLabel *lb_FelhasznalasOsszeg = nullptr;
  QAction *a_prn_Megtekint = nullptr, *a_prn_Nyomtat = nullptr, *a_prn_SaveToExel = nullptr, *a_prn_SaveToPdf = nullptr;
  void Print(int AReportMode);
  std::function<void(const TRegisterReportRequest &)> PrintReport;
};
