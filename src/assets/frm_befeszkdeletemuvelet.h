#pragma once
// "Utolsó értékváltozási művelet visszavonása": shows the asset's last operation and
// undoes it under the chosen laws (TBefeszkDeleteMuveletLogic).
#include "assets/befeszkmuvelet.h"

#include "common/frm_ebasedialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

class Tfrm_BefeszkDeleteMuvelet : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkDeleteMuvelet(QWidget *AOwner = nullptr);
  void Init(Tdm_BefeszkEszkoz *ADMBefeszkEszkoz);
  static void RegisterModule();
  void Ok();

  QCheckBox *cbx_Tarsasagi, *cbx_Szamviteli;
  QLabel *lb_Muvelet_DB, *lb_Datum_DB, *lb_Megjegyzes_DB;
  QPushButton *btn_OK, *btn_CANCEL;
  std::function<void(const QString &)> ShowError;

private:
  Tdm_BefeszkEszkoz *FDMBefeszkoz = nullptr;
  std::unique_ptr<TBefeszkDeleteMuveletLogic> FLogic;
};
