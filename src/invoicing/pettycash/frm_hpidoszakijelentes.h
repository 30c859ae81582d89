#pragma once
// "Időszaki pénztárjelentés": a cash desk's balances over an interval, the counted amount
// typed or counted by denomination, and the report "HP_IDOSZAKI_JELENTES" printed or
// previewed (through the voucher module's report manager). The rules are
// THPIdoszakiJelentes's.
#include "common/frm_ebasebuttondialog.h"

#include "hpidoszakijelentes.h"
#include "invoicing/invoices/szamladialogs.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

class Tfrm_HPIdoszakiJelentes : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_HPIdoszakiJelentes(QWidget *AOwner = nullptr);
  static bool Execute();

  QDateEdit *de_DatumTol, *de_DatumIg;
  QComboBox *cb_Penztar, *cb_DisplayMode;
  QLabel *lb_Osszesites, *lb_ElteresText;
  QLineEdit *edt_Nyito, *edt_Bevet, *edt_Kiadas, *edt_Forgalom, *edt_Zaro, *edt_Tenyleges, *edt_Elteres;
  QTableWidget *gr_Cimlet;
  QLabel *lb_CimletOsszeg; // the grid's footer: the sum of the counted amounts

  void RecalculateAll();
  // The counted amount changed (AFromGrid: by the denomination grid, which is not split again).
  void TenylegesChanged(bool AFromGrid);
  void TenylegesValidate();
  void CimletChanged(int ARow);
  // Checks, remembers and hands the report over; false when the input is incomplete.
  bool Report(zef::report::TReportMode AMode);

  std::vector<THPCimlet> Cimletek;
  // The close question ("Bezárja az ablakot?"); tests put their own in.
  TSzamlaDialogs Dialogs = TSzamlaDialogs::Default();
  // Enter in the denomination grid: a row being edited is posted and the next row comes;
  // a row not being edited starts editing its count.
  void CimletEnter();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  // Closing by other means than a report asks first when the window settings say so.
  bool CloseQuery() override;

private:
  bool FReportAsked = false;
  zef::Currency Zaro() const;
  int PenznemID() const;
  void ShowCimletek();
  bool FDisabled_RecalculateAll = false;
  bool FCimletChanging = false;
  int FCimletPenznem = 0;
  zef::Currency FZaro;
};
