#pragma once
// "Kamatlevelek generálása": picks the invoices settled after their deadline (all
// partners or one, a deadline limit), lists them, and makes their interest letters on the
// interest-letter module it is given, printing them on request.
#include "common/frm_ebasebuttondialog.h"

#include "dm_szamla.h"

#include "zef/common/variant.h"

#include <QList>
#include <functional>

class QDateEdit;
class QLineEdit;
class QTreeWidget;
class QTabWidget;
class Tdm_KAMATLEVEL;

class Tfrm_KAMATLEVELGEN : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KAMATLEVELGEN(Tdm_KAMATLEVEL &AModule, QWidget *AOwner = nullptr);
  // Modal on the module; true when letters were made.
  static bool Execute(QWidget *AParent, Tdm_KAMATLEVEL &AModule);

  int PID() const { return FPID; }
  void SetPID(int AValue);
  QList<zef::Variant> SzamlaIDs() const { return FSZAMLA_ID; }

  QDateEdit *de_DATUM;
  QLineEdit *be_PARTNER;
  QTabWidget *pc_MAIN;
  QTreeWidget *lv_KAMAT;
  QPushButton *btn_LEVALOGATAS;

  // "Leválogatás indítása": the invoice picker with the interest conditions.
  void Levalogatas();
  // OK: asks, generates, offers the print; true when the dialog may close.
  bool Rendben();
  void PartnerValasztas();
  void PartnerTorles();

  // The pickers and questions; tests put in their own.
  std::function<QList<int>(const TSzamlaCreateParams &AParams)> SzamlaValasztas;
  std::function<int()> PartnerPicker;
  std::function<bool(const QString &)> Confirm;
  std::function<void(const QString &)> Message;

private:
  Tdm_KAMATLEVEL &FModule;
  int FPID = 0;
  QList<zef::Variant> FSZAMLA_ID;
};
