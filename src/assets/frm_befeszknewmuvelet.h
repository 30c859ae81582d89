#pragma once
// "Új értékváltozási művelet": records one value-changing transaction of the asset of the
// browser under one or both laws. The rules and the recording are TBefeszkNewMuveletLogic's;
// the window binds its controls to them.
#include "assets/befeszkmuvelet.h"

#include "common/frm_ebasedialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class Tfrm_BefeszkNewMuvelet : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkNewMuvelet(QWidget *AOwner = nullptr);
  // ATorveny: the law of the browser tab it was opened from; AKinds: the offered kinds
  // (empty: all the user may choose).
  void Init(int ATorveny, const QDate &ADate, const QList<int> &AKinds, Tdm_BefeszkEszkoz *ADataModule);
  static void RegisterModule();

  // The values the controls hold now.
  TBefeszkNewMuveletAdat Adat() const;
  // OK: checks, records, commits; the dialog closes on success and shows the failure otherwise.
  void Ok();

  QCheckBox *cbx_Tarsasagi, *cbx_Szamviteli, *cbx_Feladas, *cbx_Elonezet;
  QComboBox *lcb_Tranzakcio, *lcb_UzletiEv, *lcb_Naplo;
  QDateEdit *de_Datum;
  QLabel *lb_Ertek;
  QLineEdit *edt_Ertek, *edt_Bizonylatszam;
  QWidget *pnlErtek, *pnlFutamIdo;
  QRadioButton *rg_FutamIdoMarad, *rg_FutamIdoValtoz;
  QPlainTextEdit *mem_Megjegyzes;
  QPushButton *btn_OK, *btn_CANCEL;

  // Error boxes, warnings and questions; the program's message dialogs by default.
  std::function<void(const QString &)> ShowError, ShowWarning;
  std::function<bool(const QString &)> Ask;

private:
  void KindRule();
  void FeladasChanged();
  void LoadNaplok();
  Tdm_BefeszkEszkoz *FDMBefeszkoz = nullptr;
  int FInitialTorveny = 0;
};
