#pragma once

#include "frame_optionsbase.h"

class QLabel;
class QTextBrowser;

// "Formátumok": the phone-number rule and the masks of item numbers and partner codes,
// each with a test box.
class Tframe_OPTIONS_FORMATUM : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_FORMATUM(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  // The test box takes the mask typed in the format box (whole text, capitals).
  static void ApplyTestMask(QLineEdit *ATest, const QString &AMask);

  QCheckBox *cb_FixTelFormat, *cb_Cikkszam_NumericSort, *cb_Partnerkod_NumericSort;
  QLineEdit *ed_Telefon_Test, *ed_CikkszamFormat, *ed_CikkszamFormat_Test, *ed_PartnerkodFormat,
      *ed_PartnerkodFormat_Test;
  QTextBrowser *ed_RichInfo;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QList<QWidget *> FItemNumberControls, FCustomerCodeControls;
};
