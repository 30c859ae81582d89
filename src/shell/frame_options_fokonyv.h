/*
 * Declares the options page for ledger settings, whose event filter serves the multi-line text
 * editor and whose load and save overrides move values between the controls and the configuration
 * being edited.
 */
#pragma once

#include "frame_optionsbase.h"

class QPlainTextEdit;

// "Főkönyv": the ledger's rounding and booking date, balances and document numbers.
class Tframe_OPTIONS_FOKONYV : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_FOKONYV(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  QComboBox *cb_AFAKEREKITES, *cb_KONYVELESDATUMA;
  QCheckBox *chk_BalancesVisibleDefault, *chk_COPYBIZONYLATSZAM, *chk_KEEPBIZONYLATSZAMONNEW,
      *chk_DATEINCURRENCYWINDOW;
  QPlainTextEdit *ed_AdditionalText;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};
