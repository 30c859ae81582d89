#pragma once

#include "frame_optionsbase.h"

#include <memory>

class TInvoiceFormatConfig;
class TOptionsPrinterBox;

// "Számla": the installation's invoice printer and customs-tariff summary, the user's
// override, the pro-forma date conversion, the three invoice layouts and the margins.
// Each layout is edited as its format and two languages (a language's value is its
// position + 1, "Magyar" is 1; a second language equal to the first is none).
class Tframe_OPTIONS_INVOICE : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_INVOICE(QWidget *AParent = nullptr);
  ~Tframe_OPTIONS_INVOICE() override;
  void LoadParameters() override;
  void SaveParameters() override;

  struct TLayoutBoxes
  {
    QComboBox *Format = nullptr, *Language1 = nullptr, *Language2 = nullptr;
    QLabel *Summary = nullptr;
  };
  // "%s (%s)": the format's name and the first language, ", " and the second when set.
  static QString LayoutText(const TInvoiceFormatConfig &ALayout, const QStringList &AFormats,
                            const QStringList &ALanguages);

  TOptionsPrinterBox *FirmPrinter, *UserPrinter;
  QComboBox *cb_VTSZ, *cb_FROMPROFORMA;
  QSpinBox *spe_VTSZ;
  QCheckBox *chk_USERINV_OVERRIDE;
  TLayoutBoxes pe_INTERNALFORMATUM, pe_EUFORMATUM, pe_EXPORTFORMATUM;
  QDoubleSpinBox *spe_PageMarginTop, *spe_PageMarginBottom, *spe_ItemsMarginBottom;

private:
  TLayoutBoxes AddLayout(QFormLayout *AForm, const char *AName, const QString &ALabel, int AIndex);
  void ShowLayout(const TLayoutBoxes &ABoxes, const TInvoiceFormatConfig &ALayout);
  void LayoutChanged(int AIndex);
  static TInvoiceFormatConfig &WorkLayout(int AIndex);

  std::unique_ptr<TInvoiceFormatConfig> FLayouts[3];
  QStringList FFormats, FLanguages;
  bool FFilling = false;
};
