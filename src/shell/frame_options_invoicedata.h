#pragma once

#include "frame_optionsbase.h"

#include <utility>
#include <vector>

// "Számla adattartalom": what the invoice shows, and the default payment method.
class Tframe_OPTIONS_INVOICEDATA : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_INVOICEDATA(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  // The payment methods (key, name) by name; by default read on the main connection.
  using TPaymentMethods = std::vector<std::pair<int, QString>>;
  static std::function<TPaymentMethods()> &PaymentMethods();
  // Fills a look-up box and selects the key (none for a key not listed).
  static void FillPaymentMethods(QComboBox *ABox, int AKey);
  // The selected key, -1 when nothing is selected.
  static int SelectedPaymentMethod(const QComboBox *ABox);

  QCheckBox *chk_ShowTermekCikkszam, *chk_SHOWSZOLGCIKKSZAM, *chk_SHOWEAN, *chk_SHOWLINENUMBER, *chk_SHOWUSER,
      *chk_SHOWDISCOUNT, *chk_SHOWMEGRENDELES, *chk_USEIBAN, *chk_FIZHATWORKDAY, *chk_SHOWVATSUMMARY;
  QComboBox *lcb_DEFFIZMOD;
};
