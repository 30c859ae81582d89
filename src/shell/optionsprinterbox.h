#pragma once

// The printer, copies and print-dialog boxes of one printer setting on the options
// pages. The printer list is the system's printers with "Default" first; a stored printer
// the system does not have is kept when nothing else is chosen.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QSpinBox;
class TPrinterConfig;

class TOptionsPrinterBox : public QObject
{
  Q_OBJECT
public:
  // Adds the three rows to AForm; APrefix names the controls ("cb_<prefix>_PRINTER", ...).
  TOptionsPrinterBox(QFormLayout *AForm, const QString &APrefix, int AMaxCopies, QWidget *AParent);

  void Load(const TPrinterConfig &AConfig);
  void Save(TPrinterConfig &AConfig) const;
  // Shows another box's values (the user's boxes while the override is off).
  void ShowAs(const TOptionsPrinterBox &ASource);
  void SetEnabled(bool AEnabled);

  static QStringList PrinterNames();

  QComboBox *Printer;
  QSpinBox *Copy;
  QCheckBox *ShowDialog;

signals:
  void Changed();

private:
  QFormLayout *FForm;
};
